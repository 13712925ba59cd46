#pragma once
// Key-value store of integers, booleans and raw bytes (the saved progress),
// in one SQLite file. Reads come from an in-memory copy loaded in one query
// at open; writes go to memory and reach the file at flush(). A flush is one
// transaction, so a flushed write survives the process being killed at any
// moment. A damaged or unreadable file is renamed aside (never deleted) and
// the store starts empty, with one log line. A file that cannot be written
// (a read-only folder, a full disk) keeps its last good contents; the values
// live on in memory and the fault is logged once.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SettingsStore {
public:
    // The process-wide store. Opened at first use at
    // FileUtils::getWritablePath() + "settings.db" unless open() was called.
    static SettingsStore& getInstance();

    // (Re)opens the store on `filePath`, flushing any pending writes first.
    // Returns false when the file could not be used (store then runs in
    // memory, saying so in one line); a read-only file's values are still read.
    // Never throws; a damaged file is moved to "<file>.damaged-<UTC time>".
    bool open(const std::string& filePath);
    // Starts an empty store that lives in memory only, on purpose (a tool's
    // throwaway runs): no file and no message.
    void openInMemory();
    // Flushes and closes the file; the values read stay readable.
    void close();

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    // Empty vector when absent.
    std::vector<uint8_t> getDataForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;

    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setDataForKey(const std::string& key, const std::vector<uint8_t>& value);
    void deleteValueForKey(const std::string& key);

    // Every value as the game reads it now, by key (a recorded run carries
    // the progress it started from).
    struct Stored {
        enum class Kind { Integer, Boolean, Bytes };
        Kind kind = Kind::Integer;
        int64_t number = 0;
        std::vector<uint8_t> bytes;
    };
    std::map<std::string, Stored> values() const;

    // Writes every pending change in one transaction. Returns false (and
    // logs) when the write failed; the changes stay pending.
    bool flush();

    const std::string& getFilePath() const;

    // Test seam: faults of the file system under the store, for the files
    // the store opens from now on (the database and its journal).
    //   writesBeforeFull: that many more writes succeed, then every write
    //     fails as on a full disk (SQLITE_FULL); -1 = no limit.
    //   readOnly: files open read-only, as in a folder the player cannot
    //     write to (a missing file cannot be created).
    struct FileFaults {
        int writesBeforeFull = -1;
        bool readOnly = false;
    };
    static void setFileFaultsForTests(FileFaults faults);

    // Test seam for kill trials: told when a flush with something to write
    // begins, at each write and sync of the files under it, and when it ends
    // (with whether it reached the file). Null removes the observer.
    enum class FlushStep { Begin, Write, Sync, End };
    using FlushObserver = std::function<void(FlushStep step, bool written)>;
    static void setFlushObserverForTests(FlushObserver observer);

    ~SettingsStore();

private:
    SettingsStore();
    // Opens the default file the first time the store is used without open().
    void ensureDefaultOpen() const;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
