// The input journal: what reaches the dispatcher is written with its frame
// and comes back out of the file unchanged, at the frame it was given; a
// damaged journal is refused with the line at fault.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/InputJournal.h"
#include "engine/scene/Scene.h"

namespace {

namespace fs = std::filesystem;
using engine::InputEvent;
namespace journal = engine::journal;

// The process id in the name keeps test runs going on at the same time from sharing a file.
std::string tempFile(const char* name) {
    return (fs::temp_directory_path() / (std::string("sugarlane_journal_") + std::to_string(::getpid()) + name)).string();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before it is read.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(InputJournal, RecordsWhatReachesTheDispatcherAndPlaysItBackAtItsFrame) {
    engine::Director::resetForTests();
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    const std::string path = tempFile("round.jsonl");
    std::string error;
    ASSERT_TRUE(journal::startRecording(path, R"({"program":"test"})", error)) << error;
    engine::EventDispatcher* events = director->getEventDispatcher();
    // An event is stored with the number of frames run before it. One loop precedes the first
    // touch, giving frame 1; two more precede the second batch, giving frame 3; the loop before
    // stopRecording makes the end frame 4.
    director->mainLoop();
    events->dispatchTouchBegan(3, {10.25f, 20.1f});  // a float that only nine digits keep
    director->mainLoop();
    director->mainLoop();
    events->dispatchTouchMoved(3, {11.f, 21.f});
    events->dispatchTouchEnded(3, {12.f, 22.f});
    events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    events->dispatchMouseMoved({5.f, 6.f});
    // A resize does not pass through the dispatcher, so it is noted directly in the journal.
    journal::note(InputEvent{0, InputEvent::Kind::Resize, 0, {}, 0, false, 576, 1024});
    director->mainLoop();
    journal::stopRecording();

    auto recording = journal::readRecording(path, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->header, R"({"program":"test"})");
    EXPECT_EQ(recording->endFrame, 4u);
    // An assertion rather than an expectation, because the checks below index up to element 5:
    // three touch events, the key, the mouse move and the resize.
    ASSERT_EQ(recording->events.size(), 6u);
    const InputEvent& began = recording->events[0];
    EXPECT_EQ(began.frame, 1u);
    EXPECT_EQ(began.kind, InputEvent::Kind::TouchBegan);
    EXPECT_EQ(began.id, 3);
    EXPECT_EQ(began.at.x, 10.25f);
    EXPECT_EQ(began.at.y, 20.1f);
    EXPECT_EQ(recording->events[1].frame, 3u);
    EXPECT_EQ(recording->events[3].kind, InputEvent::Kind::Key);
    EXPECT_EQ(recording->events[3].key, int(engine::EventKeyboard::KeyCode::KEY_BACK));
    EXPECT_TRUE(recording->events[3].pressed);
    EXPECT_EQ(recording->events[5].width, 576);
    EXPECT_EQ(recording->events[5].height, 1024);

    // Played back: each event before the frame it was recorded after; window
    // changes go to the host's handler.
    engine::Director::resetForTests();
    // The reset starts a new run with its frame count at zero, so the instance is fetched again
    // and given a scene of its own.
    director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    std::vector<uint64_t> keyFrames;
    auto* keys = engine::EventListenerKeyboard::create();
    // Keeps the frame count at the moment of delivery, which is compared with the frame stored in
    // the journal.
    keys->onKeyPressed = [&](engine::EventKeyboard::KeyCode, engine::Event*) { keyFrames.push_back(director->getTotalFrames()); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    std::vector<InputEvent> changes;
    journal::startReplay(*recording, [&](const InputEvent& e) { changes.push_back(e); });
    // Four loops are needed: the events of frame 3 are delivered once three frames have run, so
    // they arrive in the fourth loop.
    for (int i = 0; i < 4; ++i) director->mainLoop();
    journal::stopReplay();
    EXPECT_EQ(keyFrames, std::vector<uint64_t>{3});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].width, 576);
    // The key listener refers to locals of this test, so the Director it is registered with is
    // reset before they go out of scope.
    engine::Director::resetForTests();
    fs::remove(path);
}

TEST(InputJournal, ADamagedJournalIsRefusedWithItsLine) {
    const std::string header = R"({"program":"test"})";
    struct Case {
        const char* label;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"header not an object", "[1]\n", "line 1"},
        {"not JSON", header + "\n{\"frame\":1,\n", "line 2: not a JSON object"},
        {"no frame", header + "\n{\"event\":\"key\",\"key\":6,\"pressed\":true}\n", "line 2: no frame number"},
        {"unknown event", header + "\n{\"frame\":1,\"event\":\"shake\"}\n", "unknown event"},
        {"touch without a place", header + "\n{\"frame\":1,\"event\":\"touch-began\",\"id\":0}\n", "wrong type"},
        {"resize to nothing", header + "\n{\"frame\":1,\"event\":\"resize\",\"width\":0,\"height\":5}\n", "wrong type"},
        {"frames go backwards",
         header + "\n{\"frame\":9,\"event\":\"background\"}\n{\"frame\":8,\"event\":\"foreground\"}\n", "line 3: frame numbers go backwards"},
    };
    const std::string path = tempFile("bad.jsonl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeText(path, c.text);
        std::string error;
        EXPECT_FALSE(journal::readRecording(path, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A killed run's journal has no end line: it ends after its last event.
    writeText(path, header + "\n{\"frame\":5,\"event\":\"background\"}\n");
    std::string error;
    auto cut = journal::readRecording(path, error);
    ASSERT_TRUE(cut) << error;
    // The end is one past the last event's frame, 5 + 1 = 6. The event at frame 5 is delivered in
    // the sixth loop, so a replay that stopped at 5 would miss it.
    EXPECT_EQ(cut->endFrame, 6u);
    fs::remove(path);
    // A file that does not exist is reported as unreadable, which differs from the message for an
    // empty one.
    EXPECT_FALSE(journal::readRecording(path, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
