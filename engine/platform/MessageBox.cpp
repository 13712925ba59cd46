/*
 * Passes messages and questions to replaceable presenter callbacks and keeps a record of each in
 * one shared state. A message is recorded and logged before its presenter runs, while a question
 * is recorded once its answer is settled.
 */
#include "engine/platform/MessageBox.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

struct MessageBoxState {
    MessageBox::Presenter presenter;
    MessageBox::QuestionPresenter questionPresenter;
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

int MessageBox::ask(const std::string& question, const std::string& title, const std::vector<std::string>& buttons,
                    int fallback) {
    MessageBoxState& s = state();
    int answer = s.questionPresenter ? s.questionPresenter(title, question, buttons, fallback) : fallback;
    // With two buttons, 0 and 1 stand, while -1 or 2 becomes the fallback. The fallback itself is
    // not range-checked.
    if (answer < 0 || answer >= static_cast<int>(buttons.size())) answer = fallback;
    s.records.push_back({title, question, buttons, answer});
    return answer;
}

void MessageBox::setQuestionPresenter(QuestionPresenter presenter) {
    state().questionPresenter = std::move(presenter);
}

// Refers to the live list, so a later show(), ask() or clearRecords() can invalidate references to
// its elements.
const std::vector<MessageRecord>& MessageBox::records() { return state().records; }

void MessageBox::clearRecords() { state().records.clear(); }

}  // namespace engine
