#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// The file layer under the store: SQLite's own, passed through a thin layer
// that tests can make fail (a full disk, a read-only folder). Without faults
// every call goes straight to the default layer.
// ---------------------------------------------------------------------------
constexpr const char* kFileLayerName = "sugarlane-store";

struct FileFaultState {
    std::atomic<int> writesBeforeFull{-1};
    std::atomic<bool> readOnly{false};
};
FileFaultState& fileFaults() {
    static FileFaultState state;
    return state;
}

SettingsStore::FlushObserver& flushObserver() {
    static SettingsStore::FlushObserver observer;
    return observer;
}

void tellObserver(SettingsStore::FlushStep step, bool written = false) {
    if (flushObserver()) flushObserver()(step, written);
}

// Our file record, with the default layer's record right behind it.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
FaultFile* asFault(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }

int faultClose(sqlite3_file* f) { return asFault(f)->real()->pMethods->xClose(asFault(f)->real()); }
int faultRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return asFault(f)->real()->pMethods->xRead(asFault(f)->real(), buf, n, at);
}
int faultWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    std::atomic<int>& left = fileFaults().writesBeforeFull;
    int now = left.load();
    while (now > 0 && !left.compare_exchange_weak(now, now - 1)) {
    }
    if (now == 0) return SQLITE_FULL;
    tellObserver(SettingsStore::FlushStep::Write);
    return asFault(f)->real()->pMethods->xWrite(asFault(f)->real(), buf, n, at);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return asFault(f)->real()->pMethods->xTruncate(asFault(f)->real(), size);
}
int faultSync(sqlite3_file* f, int flags) {
    tellObserver(SettingsStore::FlushStep::Sync);
    return asFault(f)->real()->pMethods->xSync(asFault(f)->real(), flags);
}
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return asFault(f)->real()->pMethods->xFileSize(asFault(f)->real(), size);
}
int faultLock(sqlite3_file* f, int level) { return asFault(f)->real()->pMethods->xLock(asFault(f)->real(), level); }
int faultUnlock(sqlite3_file* f, int level) { return asFault(f)->real()->pMethods->xUnlock(asFault(f)->real(), level); }
int faultCheckReservedLock(sqlite3_file* f, int* out) {
    return asFault(f)->real()->pMethods->xCheckReservedLock(asFault(f)->real(), out);
}
int faultFileControl(sqlite3_file* f, int op, void* arg) {
    return asFault(f)->real()->pMethods->xFileControl(asFault(f)->real(), op, arg);
}
int faultSectorSize(sqlite3_file* f) { return asFault(f)->real()->pMethods->xSectorSize(asFault(f)->real()); }
int faultDeviceCharacteristics(sqlite3_file* f) {
    return asFault(f)->real()->pMethods->xDeviceCharacteristics(asFault(f)->real());
}

// Version 1: the store keeps a rollback journal and needs neither shared
// memory nor memory-mapped reads.
const sqlite3_io_methods kFaultMethods = {
    1,          faultClose,         faultRead,         faultWrite,          faultTruncate,     faultSync,
    faultFileSize, faultLock,       faultUnlock,       faultCheckReservedLock, faultFileControl, faultSectorSize,
    faultDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int faultOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (fileFaults().readOnly.load()) flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    FaultFile* ours = asFault(file);
    const int rc = real->xOpen(real, name, ours->real(), flags, outFlags);
    // SQLite calls xClose only when pMethods is set.
    ours->base.pMethods = ours->real()->pMethods ? &kFaultMethods : nullptr;
    return rc;
}

// The layer, registered once (not as the default) over SQLite's default one.
sqlite3_vfs* faultLayer() {
    static sqlite3_vfs* layer = [] {
        static sqlite3_vfs ours;
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        ours = *real;
        ours.pNext = nullptr;
        ours.zName = kFileLayerName;
        ours.szOsFile = static_cast<int>(sizeof(FaultFile)) + real->szOsFile;
        ours.pAppData = real;
        ours.xOpen = faultOpen;
        sqlite3_vfs_register(&ours, 0);
        return &ours;
    }();
    return layer;
}

// Stored kinds. Integers and booleans share the `ival` column.
enum class Kind : int { Integer = 0, Boolean = 1, Bytes = 2 };

struct Value {
    Kind kind = Kind::Integer;
    int64_t number = 0;
    std::vector<uint8_t> bytes;
};

// Bumped when the table layout changes; a file with another version is set aside.
constexpr int kSchemaVersion = 1;
// How long to wait for another process holding the file before giving up.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " ival INTEGER NOT NULL DEFAULT 0,"
    " blob BLOB)";

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return nullptr;
    return Statement(st);
}

// Why an open failed: a damaged file is set aside, a busy one is left alone.
enum class OpenFault { None, Damaged, Busy, Unwritable };

struct OpenResult {
    OpenFault fault = OpenFault::None;
    std::string reason;
};

bool isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

OpenResult failure(sqlite3* db, int code, const char* what) {
    OpenResult r;
    r.fault = isBusy(code) ? OpenFault::Busy : OpenFault::Damaged;
    r.reason = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return r;
}

bool execute(sqlite3* db, const char* sql, int* code = nullptr) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code) *code = rc;
    return rc == SQLITE_OK;
}

std::optional<int64_t> singleInteger(sqlite3* db, const char* sql, int& code) {
    Statement st = prepare(db, sql);
    if (!st) {
        code = sqlite3_errcode(db);
        return std::nullopt;
    }
    code = sqlite3_step(st.get());
    if (code != SQLITE_ROW) return std::nullopt;
    code = SQLITE_OK;
    return sqlite3_column_int64(st.get(), 0);
}

// Runs an integrity pragma; false when it could not run (code says why),
// otherwise `verdict` is its first line ("ok" for a sound file).
bool checkVerdict(sqlite3* db, const char* pragma, std::string& verdict, int& code) {
    const Statement check = prepare(db, pragma);
    if (!check) {
        code = sqlite3_errcode(db);
        return false;
    }
    code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    verdict = text ? text : "?";
    code = SQLITE_OK;
    return true;
}

// The column names and order our table must have.
bool hasExpectedColumns(sqlite3* db) {
    Statement st = prepare(db, "PRAGMA table_info(settings)");
    if (!st) return false;
    const char* expected[] = {"key", "kind", "ival", "blob"};
    int i = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        if (i >= 4 || !name || std::string(name) != expected[i]) return false;
        ++i;
    }
    return i == 4;
}

std::string timestampForName() {
    const std::time_t t = static_cast<std::time_t>(WallClock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &utc);
    return buffer;
}

// Moves the file (and any journal beside it, which belongs to the damaged
// file and must not be replayed into a new one) to "<file>.damaged-<time>".
// Returns the new name, or "" when the rename failed.
std::string setAside(const std::string& path) {
    const std::string stem = path + ".damaged-" + timestampForName();
    std::string target = stem;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = stem + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, target + suffix, ignored);
    }
    return target;
}

int clampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

struct SettingsStore::Impl {
    std::string path;
    Database db;
    std::map<std::string, Value> values;
    // Changes not yet written: a value to store, or nullopt to delete the key.
    std::map<std::string, std::optional<Value>> pending;
    bool openAttempted = false;
    // The player has been told the progress lives in memory only (said once).
    bool memoryOnlyReported = false;

    OpenResult openFile(const std::string& filePath);
    OpenResult loadAll();
    void set(const std::string& key, Value v) {
        values[key] = v;
        pending[key] = std::move(v);
    }
    bool writePending();
};

OpenResult SettingsStore::Impl::openFile(const std::string& filePath) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(filePath.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, faultLayer()->zName);
    Database candidate(raw);
    if (rc != SQLITE_OK) return failure(raw, rc, "cannot open");
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    int code = SQLITE_OK;
    // The first read of the header tells a database from any other file.
    const auto tables = singleInteger(raw, "SELECT count(*) FROM sqlite_master", code);
    if (!tables) return failure(raw, code, "not a settings database");
    // The quick check reads every page; the full one also compares each index
    // with its table, which the quick one skips.
    std::string verdict;
    if (!checkVerdict(raw, "PRAGMA quick_check(1)", verdict, code)) return failure(raw, code, "integrity check failed");
    if (verdict != "ok") return {OpenFault::Damaged, "integrity check failed: " + verdict};
    if (!checkVerdict(raw, "PRAGMA integrity_check(1)", verdict, code)) return failure(raw, code, "integrity check failed");
    if (verdict != "ok") {
        // The pages are sound, only an index disagrees with its table (a
        // write would then land beside the old row and be lost): the table
        // holds every value, so the index is rebuilt from it.
        std::string after;
        if (!execute(raw, "REINDEX", &code) || !checkVerdict(raw, "PRAGMA integrity_check(1)", after, code) || after != "ok")
            return {OpenFault::Damaged, "integrity check failed: " + verdict};
        log::error("settings store %s: rebuilt an index that disagreed with its table (%s); nothing was lost",
                   filePath.c_str(), verdict.c_str());
    }

    const auto version = singleInteger(raw, "PRAGMA user_version", code);
    if (!version) return failure(raw, code, "cannot read schema version");
    if (*tables == 0) {
        // Rollback journal with full sync: a committed flush is on disk
        // before COMMIT returns, and a killed writer's journal is rolled
        // back at the next open.
        if (!execute(raw, "PRAGMA journal_mode=DELETE", &code) || !execute(raw, kCreateTable, &code) ||
            !execute(raw, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), &code)) {
            return failure(raw, code, "cannot create the settings table");
        }
    } else if (*version != kSchemaVersion || !hasExpectedColumns(raw)) {
        return {OpenFault::Damaged, "wrong schema (version " + std::to_string(*version) + ")"};
    }
    if (!execute(raw, "PRAGMA synchronous=FULL", &code)) return failure(raw, code, "cannot set synchronous");
    db = std::move(candidate);
    return loadAll();
}

OpenResult SettingsStore::Impl::loadAll() {
    values.clear();
    Statement st = prepare(db.get(), "SELECT key, kind, ival, blob FROM settings");
    if (!st) return failure(db.get(), sqlite3_errcode(db.get()), "cannot read settings");
    int rc = SQLITE_OK;
    int skipped = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const int kind = sqlite3_column_int(st.get(), 1);
        if (!key || kind < 0 || kind > 2) {
            ++skipped;
            continue;
        }
        // The key whole, with its length: a damaged row whose key holds a NUL
        // byte read up to the NUL would stand for another key, whose deletes
        // and writes then never reach it and come back at the next start.
        const std::string wholeKey(key, static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
        Value v;
        v.kind = static_cast<Kind>(kind);
        v.number = sqlite3_column_int64(st.get(), 2);
        if (v.kind == Kind::Bytes) {
            const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(st.get(), 3));
            const int n = sqlite3_column_bytes(st.get(), 3);
            if (blob && n > 0) v.bytes.assign(blob, blob + n);
        }
        values.emplace(wholeKey, std::move(v));
    }
    if (rc != SQLITE_DONE) {
        values.clear();
        return failure(db.get(), rc, "cannot read settings");
    }
    if (skipped > 0) log::error("settings store %s: ignored %d rows of unknown kind", path.c_str(), skipped);
    return {};
}

bool SettingsStore::Impl::writePending() {
    if (pending.empty()) return true;
    if (!db) return false;
    auto reportFailure = [this] {
        // A full disk or a held lock fails every flush the same way: say it once.
        const std::string reason = sqlite3_errmsg(db.get());
        log::errorOnce("settings-write:" + path + ":" + reason,
                       "settings store " + path + ": write failed (" + reason + "); changes are kept for the next flush");
    };
    if (!execute(db.get(), "BEGIN IMMEDIATE")) {
        reportFailure();
        return false;
    }
    Statement upsert = prepare(db.get(), "INSERT OR REPLACE INTO settings(key, kind, ival, blob) VALUES(?, ?, ?, ?)");
    Statement remove = prepare(db.get(), "DELETE FROM settings WHERE key = ?");
    bool ok = upsert && remove;
    for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
        sqlite3_stmt* st = it->second ? upsert.get() : remove.get();
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        if (it->second) {
            const Value& v = *it->second;
            sqlite3_bind_int(st, 2, static_cast<int>(v.kind));
            sqlite3_bind_int64(st, 3, v.number);
            if (v.kind == Kind::Bytes) {
                sqlite3_bind_blob(st, 4, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(st, 4);
            }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    upsert.reset();
    remove.reset();
    if (ok && execute(db.get(), "COMMIT")) {
        pending.clear();
        return true;
    }
    reportFailure();
    execute(db.get(), "ROLLBACK");
    return false;
}

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

SettingsStore::SettingsStore() : m_impl(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() { close(); }

bool SettingsStore::open(const std::string& filePath) {
    close();
    m_impl->openAttempted = true;
    m_impl->memoryOnlyReported = false;
    m_impl->path = filePath;
    m_impl->values.clear();
    m_impl->pending.clear();
    if (filePath.empty()) {
        log::error("settings store: no file; progress is kept in memory only");
        m_impl->memoryOnlyReported = true;
        return false;
    }
    try {
        std::error_code ec;
        const fs::path parent = fs::path(filePath).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);

        OpenResult r = m_impl->openFile(filePath);
        if (r.fault == OpenFault::None && sqlite3_db_readonly(m_impl->db.get(), "main") == 1) {
            // The saved progress is read; what changes from here on lives in memory.
            m_impl->db.reset();
            m_impl->memoryOnlyReported = true;
            log::error("settings store %s is read-only; progress is read but changes are kept in memory only", filePath.c_str());
            return false;
        }
        if (r.fault == OpenFault::None) return true;
        m_impl->db.reset();
        m_impl->values.clear();
        if (r.fault == OpenFault::Damaged && fs::exists(filePath, ec)) {
            const std::string aside = setAside(filePath);
            if (aside.empty()) {
                log::error("settings store %s is damaged (%s) and cannot be moved aside; starting from defaults in memory",
                           filePath.c_str(), r.reason.c_str());
                m_impl->memoryOnlyReported = true;
                return false;
            }
            log::error("settings store %s is damaged (%s); moved to %s, starting from defaults", filePath.c_str(),
                       r.reason.c_str(), aside.c_str());
            r = m_impl->openFile(filePath);
            if (r.fault == OpenFault::None) {
                m_impl->values.clear();
                return true;
            }
            m_impl->db.reset();
        }
        m_impl->values.clear();
        log::error("settings store %s unusable (%s); progress is kept in memory only", filePath.c_str(),
                   r.reason.c_str());
        m_impl->memoryOnlyReported = true;
        return false;
    } catch (const std::exception& e) {
        m_impl->db.reset();
        m_impl->values.clear();
        log::error("settings store %s: %s; progress is kept in memory only", filePath.c_str(), e.what());
        m_impl->memoryOnlyReported = true;
        return false;
    }
}

void SettingsStore::openInMemory() {
    close();
    m_impl->openAttempted = true;
    m_impl->memoryOnlyReported = true;
    m_impl->path.clear();
    m_impl->values.clear();
    m_impl->pending.clear();
}

void SettingsStore::close() {
    if (m_impl->db) flush();
    m_impl->db.reset();
}

void SettingsStore::ensureDefaultOpen() const {
    if (m_impl->openAttempted) return;
    // Reads before any open() still see the saved progress.
    const_cast<SettingsStore*>(this)->open(FileUtils::getInstance().getWritablePath() + "settings.db");
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    ensureDefaultOpen();
    const auto it = m_impl->values.find(key);
    if (it == m_impl->values.end() || it->second.kind == Kind::Bytes) return defaultValue;
    return clampToInt(it->second.number);
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    ensureDefaultOpen();
    const auto it = m_impl->values.find(key);
    if (it == m_impl->values.end() || it->second.kind == Kind::Bytes) return defaultValue;
    return it->second.number != 0;
}

std::vector<uint8_t> SettingsStore::getDataForKey(const std::string& key) const {
    ensureDefaultOpen();
    const auto it = m_impl->values.find(key);
    if (it == m_impl->values.end() || it->second.kind != Kind::Bytes) return {};
    return it->second.bytes;
}

std::map<std::string, SettingsStore::Stored> SettingsStore::values() const {
    ensureDefaultOpen();
    std::map<std::string, Stored> out;
    for (const auto& [key, v] : m_impl->values) {
        const Stored::Kind kind = v.kind == Kind::Bytes     ? Stored::Kind::Bytes
                                  : v.kind == Kind::Boolean ? Stored::Kind::Boolean
                                                            : Stored::Kind::Integer;
        out.emplace(key, Stored{kind, v.number, v.bytes});
    }
    return out;
}

bool SettingsStore::hasKey(const std::string& key) const {
    ensureDefaultOpen();
    return m_impl->values.count(key) != 0;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    ensureDefaultOpen();
    m_impl->set(key, Value{Kind::Integer, value, {}});
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    ensureDefaultOpen();
    m_impl->set(key, Value{Kind::Boolean, value ? 1 : 0, {}});
}

void SettingsStore::setDataForKey(const std::string& key, const std::vector<uint8_t>& value) {
    ensureDefaultOpen();
    m_impl->set(key, Value{Kind::Bytes, 0, value});
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    ensureDefaultOpen();
    m_impl->values.erase(key);
    m_impl->pending[key] = std::nullopt;
}

bool SettingsStore::flush() {
    ensureDefaultOpen();
    if (m_impl->pending.empty()) return true;
    if (!m_impl->db) {
        if (m_impl->memoryOnlyReported) return false;
        log::errorOnce("settings-memory:" + m_impl->path,
                       "settings store " + m_impl->path + " is not open; changes stay in memory");
        return false;
    }
    tellObserver(FlushStep::Begin);
    bool written = false;
    try {
        written = m_impl->writePending();
    } catch (const std::exception& e) {
        log::error("settings store %s: write failed: %s", m_impl->path.c_str(), e.what());
    }
    tellObserver(FlushStep::End, written);
    return written;
}

void SettingsStore::setFlushObserverForTests(FlushObserver observer) { flushObserver() = std::move(observer); }

const std::string& SettingsStore::getFilePath() const { return m_impl->path; }

void SettingsStore::setFileFaultsForTests(FileFaults faults) {
    fileFaults().writesBeforeFull.store(faults.writesBeforeFull);
    fileFaults().readOnly.store(faults.readOnly);
}

}  // namespace engine
