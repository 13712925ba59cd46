/*
 * Drives the SettingsStore singleton against a real SQLite file in a temporary folder. Values are
 * set in memory and reach the file at flush() or close(), so the tests compare what the store
 * answers with what a second connection finds on disk. From there they break things: a locked
 * file, a killed process, damaged or foreign files, a full disk, and a place that cannot be
 * written. After each fault they check which values survive, whether the old file was moved aside,
 * and how many log lines were written. The fixture closes the store and clears the faults between
 * tests.
 */
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        path = dir.file("settings.db");
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone.
        log::setSink([this](const std::string& line) { logLines.push_back(line); });
        // Messages that are said once are remembered for the whole process; forgetting them lets
        // this test see its own first line.
        log::resetOnce();
    }
    void TearDown() override {
        // Faults go first, because close() writes pending values and should meet a working file.
        // The sink goes last, so lines logged while closing still have a place to go.
        SettingsStore::setFileFaultsForTests({});
        store().close();
        log::setSink(nullptr);
    }
    static SettingsStore& store() { return SettingsStore::getInstance(); }

    // Returns bare file names, without the folder. rfind with position 0 matches at the start
    // alone, so this is a prefix test.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) found.push_back(name);
        }
        return found;
    }

    testing::TempDir dir;
    std::string path;
    std::vector<std::string> logLines;
};

TEST_F(SettingsStoreTest, ValuesSurviveFlushCloseAndReopen) {
    ASSERT_TRUE(store().open(path));
    // Zero bytes at the start and in the middle, and bytes above 0x7f, would be cut short or
    // altered if the data passed through text.
    const std::vector<uint8_t> bytes = {0x00, 0xff, 0x10, 0x00, 0x7f, 0x80, 0x01, 0x02};
    store().setIntegerForKey("Coins", 50);
    store().setIntegerForKey("Negative", -123456);
    store().setIntegerForKey("Max", INT_MAX);
    store().setIntegerForKey("Min", INT_MIN);
    store().setBoolForKey("BGM", false);
    store().setBoolForKey("rateok", true);
    store().setDataForKey("time_rate", bytes);
    store().setDataForKey("empty", {});
    ASSERT_TRUE(store().flush());
    store().close();

    ASSERT_TRUE(store().open(path));
    // The defaults passed from here on differ from what was stored where they are given, so a lost
    // value cannot pass for a kept one.
    EXPECT_EQ(store().getIntegerForKey("Coins", 7), 50);
    EXPECT_EQ(store().getIntegerForKey("Negative"), -123456);
    EXPECT_EQ(store().getIntegerForKey("Max"), INT_MAX);
    EXPECT_EQ(store().getIntegerForKey("Min"), INT_MIN);
    EXPECT_FALSE(store().getBoolForKey("BGM", true));
    EXPECT_TRUE(store().getBoolForKey("rateok", false));
    EXPECT_EQ(store().getDataForKey("time_rate"), bytes);
    // An empty value and an absent key both read as no bytes; hasKey tells them apart.
    EXPECT_TRUE(store().hasKey("empty"));
    EXPECT_TRUE(store().getDataForKey("empty").empty());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SettingsStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
    ASSERT_TRUE(store().open(path));
    store().setDataForKey("blob", {1, 2, 3});
    store().setIntegerForKey("number", 5);
    struct Case {
        const char* key;
        int intDefault;
        bool boolDefault;
        int expectedInt;
        bool expectedBool;
    };
    // A stored 5 reads as the integer 5 and as true. A key of the wrong kind behaves like an
    // absent one, and the default comes back.
    const Case cases[] = {
        {"absent", 150, true, 150, true},
        {"absent", -1, false, -1, false},
        {"blob", 2, true, 2, true},  // bytes are not a number
        {"number", 0, false, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store().getIntegerForKey(c.key, c.intDefault), c.expectedInt);
        EXPECT_EQ(store().getBoolForKey(c.key, c.boolDefault), c.expectedBool);
    }
    EXPECT_TRUE(store().getDataForKey("absent").empty());
    EXPECT_TRUE(store().getDataForKey("number").empty());
    EXPECT_FALSE(store().hasKey("absent"));
}

// Reads one integer straight from the file through a second connection
// (read-write when it may have to roll a left-over journal back).
std::optional<int64_t> integerOnDisk(const std::string& path, const std::string& key,
                                     int openFlags = SQLITE_OPEN_READONLY) {
    // SQLite may hand out a handle even when opening fails, so the close below runs on both paths.
    // A missing file, table or row ends in nullopt.
    sqlite3* db = nullptr;
    std::optional<int64_t> result;
    if (sqlite3_open_v2(path.c_str(), &db, openFlags, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT ival FROM settings WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) result = sqlite3_column_int64(st, 0);
        }
        // The statement has to go before the connection: sqlite3_close refuses while one is still
        // open.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

TEST_F(SettingsStoreTest, WritesReachTheFileOnlyAtFlush) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("kept", 1);
    ASSERT_TRUE(store().flush());
    store().setIntegerForKey("kept", 2);
    store().setIntegerForKey("pending", 3);
    // Reads see the pending values at once, although the file still holds 1 for "kept" and nothing
    // for "pending".
    EXPECT_EQ(store().getIntegerForKey("kept"), 2);
    EXPECT_EQ(store().getIntegerForKey("pending"), 3);
    EXPECT_EQ(integerOnDisk(path, "kept"), 1);
    EXPECT_EQ(integerOnDisk(path, "pending"), std::nullopt);

    // A deletion waits for the flush like a write does; after it the row is gone from the file,
    // not just set to zero.
    store().deleteValueForKey("kept");
    EXPECT_FALSE(store().hasKey("kept"));
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(integerOnDisk(path, "kept"), std::nullopt);
    EXPECT_EQ(integerOnDisk(path, "pending"), 3);
}

TEST_F(SettingsStoreTest, AFailedFlushKeepsTheChangesForTheNextOne) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("Coins", 10);
    ASSERT_TRUE(store().flush());

    // Another connection holds the file locked for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store().setIntegerForKey("Coins", 20);
    // The failed flush returns false and logs one line, and the value in memory stays 20.
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(store().getIntegerForKey("Coins"), 20);
    EXPECT_EQ(logLines.size(), 1u);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Nothing is set again before this call, so the 20 can only come from the changes kept after
    // the failure.
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(integerOnDisk(path, "Coins"), 20);
}

TEST_F(SettingsStoreTest, CloseFlushesPendingWrites) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("LS1", 3);
    // There is no flush before the close, so the value survives only if close() writes it.
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("LS1"), 3);
}

// Writes "a" and "b" together in every flush, forever, and reports each
// flushed round on `pipeFd`. Never returns.
[[noreturn]] void writeRoundsForever(const std::string& path, int pipeFd) {
    SettingsStore& s = SettingsStore::getInstance();
    // _exit leaves without running the exit handlers or writing out the buffers copied from the
    // parent, and keeps the child out of the test runner. The codes 3, 4 and 5 tell a failed open,
    // flush and report apart in the parent's message.
    if (!s.open(path)) _exit(3);
    for (int round = 1;; ++round) {
        s.setIntegerForKey("a", round);
        s.setIntegerForKey("b", round);
        if (!s.flush()) _exit(4);
        // Reported after the flush has succeeded, so a number in the pipe stands for a round that
        // must be on disk.
        if (write(pipeFd, &round, sizeof round) != sizeof round) _exit(5);
        // Written after the flush: lost by the kill, never half-visible.
        s.setIntegerForKey("a", -1);
    }
}

TEST_F(SettingsStoreTest, FlushedWritesSurviveSigkill) {
    // An open SQLite connection must not be carried across a fork, so the store is closed first
    // and the child opens its own.
    store().close();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(fds[0]);
        writeRoundsForever(path, fds[1]);
    }
    // The parent's copy of the writing end has to be closed, or the reading loop after the kill
    // would wait for ever instead of reaching the end of the pipe.
    close(fds[1]);
    // Let a few rounds land, then kill it wherever it is, likely inside a flush.
    int lastReported = 0;
    int round = 0;
    // Waits for up to five reports. If the child gives up early, the pipe closes and the loop
    // ends, and the check for the signal below fails.
    for (int i = 0; i < 5 && read(fds[0], &round, sizeof round) == sizeof round; ++i) lastReported = round;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Once the child has been waited for, the pipe can gain no more numbers, so draining it gives
    // the final count.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    // Rounds the child flushed before the kill but did not report yet.
    while (read(fds[0], &round, sizeof round) == sizeof round) lastReported = round;
    close(fds[0]);
    ASSERT_GE(lastReported, 1);

    ASSERT_TRUE(store().open(path));
    const int a = store().getIntegerForKey("a", 0);
    const int b = store().getIntegerForKey("b", 0);
    EXPECT_EQ(a, b) << "a flush is all or nothing";
    EXPECT_GE(a, lastReported) << "a reported flush was lost";
    // The child may be killed between a flush and its report. If 5 was the last report, the file
    // may hold 5 or 6, but not 7.
    EXPECT_LE(a, lastReported + 1);
    // A journal left by the kill is ordinary recovery and must not be taken for damage.
    EXPECT_TRUE(filesStartingWith("settings.db.damaged").empty());
    EXPECT_TRUE(logLines.empty());
}

// A file that cannot be opened gives an empty string, which is why the damage test asserts that
// its bytes are not empty.
std::string readFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One way to spoil a store. The function has to leave a file that is not empty at the path, and
// the name becomes part of the test's name.
struct DamageCase {
    const char* name;
    void (*damage)(const std::string& path);
};

// Longer than a page, so the file is refused for its content and not for being short.
void garbage(const std::string& path) { writeFile(path, std::string("this is not a database\n") + std::string(5000, 'x')); }

// The length 16 takes in the zero byte that ends the SQLite signature. With one more byte the file
// has 17, far short of the 100 that the header needs.
void truncatedHeader(const std::string& path) { writeFile(path, std::string("SQLite format 3\0", 16) + "\x10"); }

// Creates the database if there is none. It uses a connection of its own, so the store should be
// closed on that path.
void runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A real database, but of someone else's layout.
void foreignSchema(const std::string& path) { runSql(path, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"); }

// Our table name with columns of another layout.
void wrongColumns(const std::string& path) {
    runSql(path, "CREATE TABLE settings(key TEXT, value TEXT); PRAGMA user_version=1;");
}

// Our layout from a version this build does not know.
void unknownVersion(const std::string& path) {
    runSql(path,
           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER NOT NULL "
           "DEFAULT 0, blob BLOB); INSERT INTO settings VALUES('key5', 0, 5, NULL); PRAGMA user_version=7;");
}

void corruptPages(const std::string& path) {
    // Writes 2000 keys through the store itself, so that the file is a true one with several
    // pages. It must be closed before its bytes are changed from outside.
    SettingsStore& s = SettingsStore::getInstance();
    s.open(path);
    for (int i = 0; i < 2000; ++i) s.setIntegerForKey("key" + std::to_string(i), i);
    s.flush();
    s.close();
    // Overwrite whole b-tree pages after the first, keeping the file header intact.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    // Bytes 4096 to 16383 are overwritten. Opening for both reading and writing keeps the rest of
    // the file, where writing alone would empty it.
    f.seekp(4096);
    const std::string junk(3 * 4096, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

class DamagedStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndStartsFromDefaults) {
    GetParam().damage(path);
    // Taken before the store opens the file, to be compared with the copy that is moved aside.
    const std::string originalBytes = readFile(path);
    ASSERT_FALSE(originalBytes.empty());
    // A damage function may use the store, so lines from that time are dropped before the count
    // below.
    logLines.clear();

    // Damage is not a failure to open: the old file makes way and a new one takes its place.
    EXPECT_TRUE(store().open(path));
    // Two of the damaged files were written with key5 = 5. Getting 42 shows that nothing is
    // salvaged from them.
    EXPECT_EQ(store().getIntegerForKey("key5", 42), 42);
    EXPECT_EQ(store().getIntegerForKey("Coins", 50), 50);

    const auto aside = filesStartingWith("settings.db.damaged-");
    // Exactly one file moved aside, and the log names it, so a user can find the old data.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(dir.file(aside[0])), originalBytes) << "the damaged file is kept as it was";
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("damaged"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find(aside[0]), std::string::npos) << logLines[0];

    // The fresh store works and persists.
    store().setIntegerForKey("Coins", 60);
    ASSERT_TRUE(store().flush());
    // Closing and opening again makes the answer come from the new file and not from memory.
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("Coins"), 60);
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedStoreTest,
                         ::testing::Values(DamageCase{"Garbage", garbage}, DamageCase{"TruncatedHeader", truncatedHeader},
                                           DamageCase{"CorruptPages", corruptPages},
                                           DamageCase{"ForeignSchema", foreignSchema},
                                           DamageCase{"WrongColumns", wrongColumns},
                                           DamageCase{"UnknownVersion", unknownVersion}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsStoreTest, AnIndexThatDisagreesWithItsTableIsRebuiltAndNothingIsLost) {
    // Sound pages, but the key index lacks a row: the quick check passes, and
    // a write to that key used to land beside the old row and be lost.
    fs::copy_file(SUGARLANE_SOURCE_DIR "/fuzz/corpus/settings/index_missing_row.db", path);
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("Coins"), 120);
    EXPECT_EQ(store().getIntegerForKey("LS1"), 3);
    // (The file also holds a row of an unknown kind, which has its own line.)
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines[0].find("rebuilt"), std::string::npos) << logLines[0];
    // Writing the five keys tests the rebuilt index: had a row been missed, the write would make a
    // second row and the old value could return after the reopen.
    for (const char* key : {"Coins", "BGM", "AvailableLevelIndex", "LS1", "time_rate"}) {
        SCOPED_TRACE(key);
        store().setIntegerForKey(key, 77);
    }
    ASSERT_TRUE(store().flush());
    store().close();
    ASSERT_TRUE(store().open(path));
    for (const char* key : {"Coins", "BGM", "AvailableLevelIndex", "LS1", "time_rate"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store().getIntegerForKey(key), 77);
    }
    // A repair keeps the file where it is, unlike the cases of DamagedStoreTest.
    EXPECT_TRUE(filesStartingWith("settings.db.damaged").empty());
}

TEST_F(SettingsStoreTest, AKeyHoldingANulByteIsNotTakenForItsStart) {
    // A damaged row "LS1\0..." once read as "LS1": deleting LS1 then deleted
    // nothing in the file, and the value came back at the next open.
    ASSERT_TRUE(store().open(path));
    // The first flush creates the table that the statement below inserts into.
    store().setIntegerForKey("Coins", 5);
    ASSERT_TRUE(store().flush());
    store().close();
    // The bytes spell LS1, then a zero byte and two more. Read as C text the key would end at the
    // zero and look like LS1.
    runSql(path, "INSERT INTO settings(key, kind, ival) VALUES(CAST(x'4C533100FF0B' AS TEXT), 0, 3)");

    ASSERT_TRUE(store().open(path));
    // The longer key must not answer for the short one, even before LS1 has been written.
    EXPECT_FALSE(store().hasKey("LS1"));
    store().setIntegerForKey("LS1", 2);
    ASSERT_TRUE(store().flush());
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("LS1"), 2);
    // The value is set, saved and read back first, so there is a real row to delete. The reopen
    // below then shows that no row gives the value back.
    store().deleteValueForKey("LS1");
    ASSERT_TRUE(store().flush());
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_FALSE(store().hasKey("LS1"));
    EXPECT_EQ(store().getIntegerForKey("Coins"), 5);
}

TEST_F(SettingsStoreTest, ManyKeysLoadInOneOpen) {
    ASSERT_TRUE(store().open(path));
    // Levels 0 to 2100 with two keys each make 4202 rows.
    for (int level = 0; level <= 2100; ++level) {
        store().setIntegerForKey("LS" + std::to_string(level), level % 4);
        store().setIntegerForKey("LH" + std::to_string(level), level * 10);
    }
    ASSERT_TRUE(store().flush());
    store().close();
    ASSERT_TRUE(store().open(path));
    // Steps of 97 sample 22 levels across the range. Level 97, for example, must give 97 % 4 = 1
    // and 970. The default -1 is not among the stored values, so a missing key shows.
    for (int level = 0; level <= 2100; level += 97) {
        SCOPED_TRACE(level);
        EXPECT_EQ(store().getIntegerForKey("LS" + std::to_string(level), -1), level % 4);
        EXPECT_EQ(store().getIntegerForKey("LH" + std::to_string(level), -1), level * 10);
    }
}

TEST_F(SettingsStoreTest, UnusableLocationRunsInMemory) {
    // A regular file where the folder should be: no one, not even root, can create the store there.
    writeFile(dir.file("not-a-folder"), "x");
    // A false result does not make the store unusable: values are still set and read in memory,
    // and flush goes on returning false.
    EXPECT_FALSE(store().open(dir.file("not-a-folder") + "/settings.db"));
    store().setIntegerForKey("x", 9);
    EXPECT_EQ(store().getIntegerForKey("x"), 9);
    EXPECT_FALSE(store().flush());
    EXPECT_FALSE(logLines.empty());
    EXPECT_EQ(readFile(dir.file("not-a-folder")), "x") << "nothing is moved aside when the file never existed";
}

// What a fresh start would read from the file as it stands now (the process
// killed at this moment): the file and its journal copied aside and opened by
// a connection that may roll a left-over journal back.
std::optional<int64_t> integerAfterRestart(const std::string& path, const std::string& key) {
    // The copy goes into a folder of its own, so recovery changes the copy and leaves the file
    // under test as it was.
    const testing::TempDir copy;
    std::error_code ec;
    fs::copy_file(path, copy.file("settings.db"), ec);
    // SQLite finds a journal by the database name plus "-journal", so the copy has to keep that
    // pairing. Without the journal a half-written file would be read as it stands.
    if (fs::exists(path + "-journal")) fs::copy_file(path + "-journal", copy.file("settings.db-journal"), ec);
    return integerOnDisk(copy.file("settings.db"), key, SQLITE_OPEN_READWRITE);
}

TEST_F(SettingsStoreTest, AFullDiskAtAnyWriteKeepsTheLastGoodStoreAndTheGameGoesOn) {
    ASSERT_TRUE(store().open(path));
    store().setIntegerForKey("Coins", 10);
    ASSERT_TRUE(store().flush());
    // At 4096 bytes a page this value needs at least five, so a flush makes enough writes for the
    // fault to strike at different stages.
    const std::vector<uint8_t> big(20000, 0x5a);  // the file must grow: several pages and journal writes
    int failedFlushes = 0;
    bool storedUnderFault = false;
    // The disk fills after 0, 1, 2, ... writes of the flush, until it fits.
    for (int writes = 0; writes < 200 && !storedUnderFault; ++writes) {
        SCOPED_TRACE(writes);
        // With writes = 0 the first write already fails; with each round one more gets through,
        // until a flush succeeds and ends the loop.
        SettingsStore::setFileFaultsForTests({writes, false});
        store().setIntegerForKey("Coins", 20);
        store().setIntegerForKey("LS1", 3);
        store().setDataForKey("big", big);
        storedUnderFault = store().flush();
        EXPECT_EQ(store().getIntegerForKey("Coins"), 20) << "the game reads on from memory";
        // The fault is lifted before the file is read and before the retry, which needs to write.
        SettingsStore::setFileFaultsForTests({});
        if (!storedUnderFault) {
            ++failedFlushes;
            // The set values were 20 and 3, so 10 and nothing here show that no part of the broken
            // flush remains.
            EXPECT_EQ(integerAfterRestart(path, "Coins"), 10) << "the last good store";
            EXPECT_EQ(integerAfterRestart(path, "LS1"), std::nullopt);
            ASSERT_TRUE(store().flush()) << "space again: the kept changes are written";
        }
        // Whether the flush passed under the fault or on the retry, the file must now hold the
        // same values.
        EXPECT_EQ(integerOnDisk(path, "Coins"), 20);
        EXPECT_EQ(integerOnDisk(path, "LS1"), 3);
        // Back to the good store for the next case.
        store().setIntegerForKey("Coins", 10);
        store().deleteValueForKey("LS1");
        store().deleteValueForKey("big");
        ASSERT_TRUE(store().flush());
    }
    // The loop ended because a flush fitted, not because it ran out of its 200 rounds.
    EXPECT_TRUE(storedUnderFault);
    EXPECT_GT(failedFlushes, 2);
    // Log memory is reset in SetUp and not in the loop, so one line has to stand for all the
    // failed flushes.
    ASSERT_EQ(logLines.size(), 1u) << "a full disk is said once";
    EXPECT_NE(logLines[0].find("full"), std::string::npos) << logLines[0];
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("Coins"), 10);
    EXPECT_TRUE(filesStartingWith("settings.db.damaged").empty()) << "a full disk never damages the store";
}

TEST_F(SettingsStoreTest, AReadOnlyOrMissingPlacePlaysInMemoryAndSaysSoOnce) {
    struct Case {
        const char* name;
        bool fileExists;
        int coinsRead;  // what the store reads at open
    };
    const Case cases[] = {{"read-only store file", true, 10}, {"no store file and none can be made", false, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The cases share one path, so what the first left behind is removed. A file that is not
        // there is no error here.
        fs::remove(path, ec);
        logLines.clear();
        log::resetOnce();
        if (c.fileExists) {
            // The file is made while writing still works; close() puts the 10 into it.
            ASSERT_TRUE(store().open(path));
            store().setIntegerForKey("Coins", 10);
            store().close();
        }
        SettingsStore::setFileFaultsForTests({-1, true});
        // Open returns false in both cases, yet a file that can be read is still read: 10 comes
        // from it, and 50 is the default when there is none.
        EXPECT_FALSE(store().open(path));
        EXPECT_EQ(store().getIntegerForKey("Coins", 50), c.coinsRead);
        store().setIntegerForKey("Coins", 30);
        EXPECT_FALSE(store().flush());
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(store().getIntegerForKey("Coins", 50), 30) << "progress goes on in memory";
        // Closed while the fault still holds. Lifted earlier, the pending 30 could reach the file,
        // and the check for 10 below would fail.
        store().close();
        SettingsStore::setFileFaultsForTests({});
        // The open, the two flushes and the close together may log one line.
        EXPECT_EQ(logLines.size(), 1u) << "said once";
        EXPECT_EQ(fs::exists(path), c.fileExists);
        if (c.fileExists) {
            EXPECT_EQ(integerOnDisk(path, "Coins"), 10) << "the file is left as it was";
        }
        EXPECT_TRUE(filesStartingWith("settings.db.damaged").empty());
    }
}

}  // namespace
}  // namespace engine
