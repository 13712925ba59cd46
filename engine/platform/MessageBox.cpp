#include "engine/platform/MessageBox.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

struct MessageBoxState {
    MessageBox::Presenter presenter;
    std::vector<MessageRecord> records;
};

MessageBoxState& state() {
    static MessageBoxState s;
    return s;
}

}  // namespace

void MessageBox::show(const std::string& message, const std::string& title) {
    MessageBoxState& s = state();
    s.records.push_back({title, message});
    // A message box reports a fault in the game's data, so it is logged even
    // when a window shows it.
    log::error("%s: %s", title.c_str(), message.c_str());
    if (s.presenter) s.presenter(title, message);
}

void MessageBox::setPresenter(Presenter presenter) { state().presenter = std::move(presenter); }

const std::vector<MessageRecord>& MessageBox::records() { return state().records; }

void MessageBox::clearRecords() { state().records.clear(); }

}  // namespace engine
