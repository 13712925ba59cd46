#pragma once
// A modal message box. The window backend shows SDL's message box; headless
// runs record the message (tests read the record) and log it.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MessageRecord {
    std::string title;
    std::string message;
};

class MessageBox {
public:
    using Presenter = std::function<void(const std::string& title, const std::string& message)>;

    // Shows (or records) the message; returns when the player closed it.
    static void show(const std::string& message, const std::string& title);
    // Installed by the window backend; none = record and log only.
    static void setPresenter(Presenter presenter);
    static const std::vector<MessageRecord>& records();
    static void clearRecords();
};

}  // namespace engine
