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
    std::vector<std::string> buttons;  // a question's answers; empty for a plain message
    int answer = -1;                   // the answer given to a question
};

class MessageBox {
public:
    using Presenter = std::function<void(const std::string& title, const std::string& message)>;
    // Shows a question and returns the index of the button pressed, or
    // `fallback` when the box could not be shown or was closed unanswered.
    using QuestionPresenter = std::function<int(const std::string& title, const std::string& question,
                                                const std::vector<std::string>& buttons, int fallback)>;

    // Shows (or records) the message; returns when the player closed it.
    static void show(const std::string& message, const std::string& title);
    // Installed by the window backend; none = record and log only.
    static void setPresenter(Presenter presenter);
    // Asks `question` with one button per answer and returns the index of
    // the answer given (it waits for the player). Without a question
    // presenter (headless) the question is recorded and `fallback` is the
    // answer; so is any index outside the buttons.
    static int ask(const std::string& question, const std::string& title, const std::vector<std::string>& buttons,
                   int fallback);
    static void setQuestionPresenter(QuestionPresenter presenter);
    static const std::vector<MessageRecord>& records();
    static void clearRecords();
};

}  // namespace engine
