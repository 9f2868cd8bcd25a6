#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <cassert>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/DataDir.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTableSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// What opening a store file came to.
enum class OpenResult { Ok, Corrupt, Unavailable };

// Runs one statement that returns no rows we need.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The first column of every row of `sql` as text; false (with `rc`) when it fails.
bool QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return rc == SQLITE_OK;
}

// Errors that say the file itself is bad (as opposed to busy, locked, read-only or out of space).
bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// Errors of a disk that has no room left (the journal or its index could not grow).
bool IsOutOfSpace(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// A path as a "file:" URI (SQLite reads '?', '#' and '%' in it as URI syntax).
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    if (query) uri += std::string("?") + query;
    return uri;
}

// The journal's own size is kept small: a store of a few kilobytes needs no megabytes of journal,
// and on a nearly full disk the journal is what would fill it.
constexpr int kAutoCheckpointPages = 16;
constexpr int kJournalSizeLimit = 64 * 1024;

// "20261222-230049" in local time, for the name of a file moved aside.
std::string StampNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

const char* PrefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::Text:
            return "text";
    }
    return "int";
}

std::optional<PrefKind> PrefKindFromName(std::string_view name) {
    if (name == "int") return PrefKind::Int;
    if (name == "float") return PrefKind::Float;
    if (name == "text") return PrefKind::Text;
    return std::nullopt;
}

PrefStore::Write& PrefStore::Batch::Add() {
    if (count == items.size()) items.emplace_back();
    return items[count++];
}

PrefStore::PrefStore() = default;

PrefStore::PrefStore(const std::string& dataDir) {
    Open(dataDir);
}

PrefStore::~PrefStore() {
    Close();
}

PrefStore& PrefStore::Instance() {
    static PrefStore store;
    return store;
}

// ---- Opening -----------------------------------------------------------------------------

bool PrefStore::Open(const std::string& dataDir) {
    Close();
    entries_.clear();
    dirtyList_.clear();
    sinceFirstDirty_ = 0.0f;
    retained_.Reset();
    work_.Reset();
    inbox_.Reset();
    outbox_.Reset();
    retryWanted_ = false;
    keptBack_ = 0;
    failures_ = 0;
    reportedFailures_ = 0;
    failureReported_ = false;
    readOnly_ = false;
    path_.clear();

    std::string dir = dataDir.empty() ? DefaultDataDir() : dataDir;
    std::string why;
    if (!EnsureDataDir(dir, why)) {
        LogWarning("prefs: cannot use the data directory " + dir + " (" + why +
                   "); preferences stay in memory for this run");
        return false;
    }
    std::string path = (fs::path(dir) / "prefs.db").string();
    std::error_code ec;
    bool existed = fs::exists(path, ec);
    int rc = SQLITE_OK;
    OpenResult r = static_cast<OpenResult>(OpenFile(path, why, rc));
    bool writeProtected = r == OpenResult::Ok && sqlite3_db_readonly(db_, "main") == 1;
    if (writeProtected) {
        // The file itself refuses writes: what it holds is already read.
        CloseConnection();
        why = "the file is write-protected";
    }
    if (writeProtected || (r == OpenResult::Unavailable && existed)) {
        // A read-only folder or a full disk: the saved values can still be read.
        std::string roWhy;
        int roRc = SQLITE_OK;
        OpenResult ro = writeProtected ? OpenResult::Ok : static_cast<OpenResult>(OpenFileReadOnly(path, roWhy, roRc));
        if (ro == OpenResult::Ok) {
            readOnly_ = true;
            path_ = path;
            LogWarning("prefs: the store file " + path + " can be read but not written (" + why +
                       "); using its saved values and keeping changes in memory for this run");
            return false;
        }
        if (ro == OpenResult::Corrupt) {
            r = ro;
            why = roWhy;
        }
    }
    if (r == OpenResult::Corrupt) {
        std::string aside;
        if (!MoveAside(path, aside)) {
            LogWarning("prefs: the store file " + path + " is unreadable (" + why +
                       ") and cannot be moved aside; preferences stay in memory for this run");
            entries_.clear();
            return false;
        }
        LogWarning("prefs: the store file " + path + " is unreadable (" + why + "); moved it to " + aside +
                   " and starting from defaults");
        entries_.clear();
        r = static_cast<OpenResult>(OpenFile(path, why, rc));
    }
    if (r != OpenResult::Ok) {
        LogWarning("prefs: cannot open the store file " + path + " (" + why +
                   "); preferences stay in memory for this run");
        entries_.clear();
        return false;
    }
    path_ = path;
    StartWriter();
    return true;
}

void PrefStore::CloseConnection() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

int PrefStore::OpenConnection(const std::string& path, const char* uriQuery, std::string& why, int& rc) {
    auto fail = [&](int code, const std::string& what) {
        rc = code;
        why = what;
        if (db_) CloseConnection();
        return static_cast<int>(IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unavailable);
    };
    std::error_code ec;
    bool existed = fs::exists(path, ec);
    if (existed && !fs::is_regular_file(path, ec)) return fail(SQLITE_NOTADB, "not a regular file");

    int flags = uriQuery ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = uriQuery ? FileUri(path, uriQuery) : path;
    rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // A directory that refuses a new file is not a damaged file.
        return fail(existed ? rc : SQLITE_READONLY, msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    return static_cast<int>(OpenResult::Ok);
}

int PrefStore::OpenFile(const std::string& path, std::string& why, int& rc) {
    auto fail = [&](int code, const std::string& what) {
        rc = code;
        why = what;
        if (db_) CloseConnection();
        return static_cast<int>(IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unavailable);
    };
    if (int r = OpenConnection(path, nullptr, why, rc); r != static_cast<int>(OpenResult::Ok)) return r;

    std::vector<std::string> rows;
    if (!QueryTexts(db_, "PRAGMA journal_mode=WAL", rows, rc)) return fail(rc, sqlite3_errmsg(db_));
    if (rows.empty() || rows[0] != "wal")
        LogWarning("prefs: the store file " + path + " could not switch to WAL journal (" +
                   (rows.empty() ? std::string("no answer") : rows[0]) + ")");
    if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    sqlite3_wal_autocheckpoint(db_, kAutoCheckpointPages);
    rows.clear();
    std::string limit = "PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimit);
    if (!QueryTexts(db_, limit.c_str(), rows, rc)) return fail(rc, sqlite3_errmsg(db_));

    rows.clear();
    if (!QueryTexts(db_, "PRAGMA quick_check", rows, rc)) return fail(rc, sqlite3_errmsg(db_));
    if (rows.size() != 1 || rows[0] != "ok")
        return fail(SQLITE_CORRUPT, "integrity check: " + (rows.empty() ? std::string("no answer") : rows[0]));

    // The table: created when missing, refused when it has another layout.
    rows.clear();
    // The key must be the primary key too: without it no value could ever be saved again.
    if (!QueryTexts(db_, "SELECT name || ':' || (pk = 1) FROM pragma_table_info('prefs')", rows, rc))
        return fail(rc, sqlite3_errmsg(db_));
    if (rows.empty()) {
        if ((rc = Exec(db_, kTableSql)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    } else if (rows != std::vector<std::string>{"key:1", "kind:0", "value:0"}) {
        return fail(SQLITE_CORRUPT, "the prefs table has an unexpected layout");
    }
    if ((rc = sqlite3_prepare_v2(db_, kUpsertSql, -1, &upsert_, nullptr)) != SQLITE_OK)
        return fail(rc, sqlite3_errmsg(db_));
    if (!LoadRows(path, why, rc)) return fail(rc, why);
    // The store file gets its pages now (and takes in a journal left by a crash), so that a
    // journal filling a small disk later can be copied into the file without growing it. Passive:
    // another process reading the store does not hold up the start.
    Exec(db_, "PRAGMA wal_checkpoint(PASSIVE)");
    return static_cast<int>(OpenResult::Ok);
}

int PrefStore::OpenFileReadOnly(const std::string& path, std::string& why, int& rc) {
    auto fail = [&](int code, const std::string& what) {
        rc = code;
        why = what;
        if (db_) CloseConnection();
        return static_cast<int>(IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unavailable);
    };
    // Reading a WAL store needs its shared-memory index, which a read-only folder or a full disk
    // may refuse to make. Then the file is read as it stands ("immutable"), but only while no
    // journal holds writes that it does not have yet.
    std::error_code ec;
    bool journalHolds = fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0 && !ec;
    std::vector<std::string> rows;
    bool read = false;
    for (const char* query : {"mode=ro", "immutable=1"}) {
        if (std::string_view(query) == "immutable=1" && journalHolds) break;
        if (int r = OpenConnection(path, query, why, rc); r != static_cast<int>(OpenResult::Ok)) return r;
        rows.clear();
        if (QueryTexts(db_, "PRAGMA quick_check", rows, rc)) {
            read = true;
            break;
        }
        why = sqlite3_errmsg(db_);
        if (IsCorruption(rc)) return fail(rc, why);
        CloseConnection();
    }
    if (!read) return fail(rc, why);
    if (rows.size() != 1 || rows[0] != "ok")
        return fail(SQLITE_CORRUPT, "integrity check: " + (rows.empty() ? std::string("no answer") : rows[0]));
    rows.clear();
    if (!QueryTexts(db_, "SELECT name FROM pragma_table_info('prefs')", rows, rc)) return fail(rc, sqlite3_errmsg(db_));
    if (!rows.empty() && rows != std::vector<std::string>{"key", "kind", "value"})
        return fail(SQLITE_CORRUPT, "the prefs table has an unexpected layout");
    // No table yet: nothing was ever saved.
    if (!rows.empty() && !LoadRows(path, why, rc)) return fail(rc, why);
    CloseConnection();
    return static_cast<int>(OpenResult::Ok);
}

bool PrefStore::LoadRows(const std::string& path, std::string& why, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        const unsigned char* kindText = sqlite3_column_text(st, 1);
        std::optional<PrefKind> parsed;
        if (kindText) parsed = PrefKindFromName(reinterpret_cast<const char*>(kindText));
        int type = sqlite3_column_type(st, 2);
        bool ok = k && parsed.has_value();
        Entry e;
        if (ok) {
            e.kind = parsed.value_or(PrefKind::Int);
            switch (e.kind) {
                case PrefKind::Int: {
                    sqlite3_int64 v = sqlite3_column_int64(st, 2);
                    ok = type == SQLITE_INTEGER && v >= INT32_MIN && v <= INT32_MAX;
                    e.intValue = static_cast<int32_t>(v);
                    break;
                }
                case PrefKind::Float:
                    ok = type == SQLITE_FLOAT || type == SQLITE_INTEGER;
                    e.floatValue = static_cast<float>(sqlite3_column_double(st, 2));
                    break;
                case PrefKind::Text: {
                    ok = type == SQLITE_TEXT;
                    const unsigned char* t = sqlite3_column_text(st, 2);
                    if (t)
                        e.textValue.assign(reinterpret_cast<const char*>(t),
                                           static_cast<size_t>(sqlite3_column_bytes(st, 2)));
                    break;
                }
            }
        }
        if (!ok) {
            ++skipped;
            continue;
        }
        entries_.insert_or_assign(reinterpret_cast<const char*>(k), std::move(e));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        entries_.clear();
        return false;
    }
    rc = SQLITE_OK;
    if (skipped > 0) LogWarning("prefs: ignored " + std::to_string(skipped) + " unreadable value(s) in " + path);
    return true;
}

bool PrefStore::MoveAside(const std::string& path, std::string& aside) {
    std::string base = path + ".corrupt-" + StampNow();
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return false;
    // The journal files belong to the bad file; keep them beside it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec2;
        if (fs::exists(path + suffix, ec2)) fs::rename(path + suffix, aside + suffix, ec2);
        if (ec2) fs::remove(path + suffix, ec2);
    }
    return true;
}

// ---- Closing -----------------------------------------------------------------------------

bool PrefStore::Close() {
    if (!db_) {
        readOnly_ = false;
        path_.clear();
        return true;
    }
    Flush();
    HandOver(true);
    StopWriter();
    bool ok = true;
    if (retained_.count > 0) {
        // One last synchronous try; the values stay readable in memory either way.
        Batch none;
        std::string why;
        if (!WriteBatch(retained_, none, why)) {
            LogWarning("prefs: could not write " + std::to_string(retained_.count) + " value(s) to " + path_ +
                       " before closing (" + why + ")");
            ok = false;
        }
        retained_.Reset();
        keptBack_ = 0;
    }
    CloseConnection();
    path_.clear();
    retryWanted_ = false;
    failureReported_ = false;
    return ok;
}

// ---- Reads and writes ---------------------------------------------------------------------

bool PrefStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::optional<PrefKind> PrefStore::KindOf(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.kind;
}

int32_t PrefStore::GetInt(std::string_view key, int32_t def) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == PrefKind::Int ? it->second.intValue : def;
}

float PrefStore::GetFloat(std::string_view key, float def) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == PrefKind::Float ? it->second.floatValue : def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.kind == PrefKind::Text) return it->second.textValue;
    return std::string(def);
}

PrefStore::Map::value_type& PrefStore::Slot(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirtyList_.push_back(&*it);
    }
    return *it;
}

void PrefStore::SetInt(std::string_view key, int32_t value) {
    Entry& e = Slot(key).second;
    e.kind = PrefKind::Int;
    e.intValue = value;
    e.textValue.clear();
}

void PrefStore::SetFloat(std::string_view key, float value) {
    Entry& e = Slot(key).second;
    e.kind = PrefKind::Float;
    e.floatValue = value;
    e.textValue.clear();
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    Entry& e = Slot(key).second;
    e.kind = PrefKind::Text;
    e.textValue.assign(value);
}

std::vector<std::string> PrefStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (auto& [k, e] : entries_) keys.push_back(k);
    return keys;
}

bool PrefStore::ReadValue(std::string_view kind, std::string_view key, Value& out) const {
    auto k = PrefKindFromName(kind);
    auto it = entries_.find(key);
    if (!k || it == entries_.end() || it->second.kind != *k) return false;
    switch (*k) {
        case PrefKind::Int:
            out = static_cast<int>(it->second.intValue);
            break;
        case PrefKind::Float:
            out = it->second.floatValue;
            break;
        case PrefKind::Text:
            out = it->second.textValue;
            break;
    }
    return true;
}

// ---- Commits ------------------------------------------------------------------------------

void PrefStore::Flush() {
    sinceFirstDirty_ = 0.0f;
    if (!db_) {
        for (auto* kv : dirtyList_) kv->second.dirty = false;
        dirtyList_.clear();
        return;
    }
    ReportWriterState();
    if (dirtyList_.empty() && !retryWanted_ && !handOverPending_) return;
    // The copies go to a list of the frame thread's own: no lock while copying.
    for (auto* kv : dirtyList_) {
        const Entry& e = kv->second;
        Write& w = outbox_.Add();
        w.key.assign(kv->first);
        w.kind = e.kind;
        w.intValue = e.intValue;
        w.floatValue = e.floatValue;
        w.textValue.assign(e.textValue);
        kv->second.dirty = false;
    }
    dirtyList_.clear();
    handOverPending_ = true;
    HandOver(false);
}

void PrefStore::HandOver(bool wait) {
    if (!handOverPending_) return;
    // The writer holds the lock only for a few instructions; when it has it now, the list is
    // handed over at the next frame's Tick instead of waiting here.
    std::unique_lock<std::mutex> lk(mutex_, std::try_to_lock);
    if (!lk.owns_lock()) {
        if (!wait) return;
        lk.lock();
    }
    // Copied into slots the lists keep from one flush to the next (the frame thread's list
    // stays its own, so no slot ever changes hands and nothing allocates once warm); a list the
    // writer has not taken yet is joined, in order.
    for (size_t i = 0; i < outbox_.count; ++i) {
        const Write& from = outbox_.items[i];
        Write& w = inbox_.Add();
        w.key.assign(from.key);
        w.kind = from.kind;
        w.intValue = from.intValue;
        w.floatValue = from.floatValue;
        w.textValue.assign(from.textValue);
    }
    outbox_.Reset();
    kick_ = true;
    const bool sleeping = writerWaiting_;
    lk.unlock();
    handOverPending_ = false;
    // A writer that is busy or polling sees the kick by itself; only a sleeping one is woken.
    if (sleeping) wake_.notify_one();
}

void PrefStore::Tick(float dt) {
    if (!db_) return;
    ReportWriterState();
    HandOver(false);  // a list the last Flush could not hand over
    if (dirtyList_.empty() && !retryWanted_) return;
    sinceFirstDirty_ += dt;
    if (sinceFirstDirty_ >= kCommitInterval) Flush();
}

int PrefStore::PendingWrites() const {
    std::lock_guard<std::mutex> lk(mutex_);
    return static_cast<int>(dirtyList_.size() + outbox_.count + inbox_.count + inFlight_) + keptBack_.load();
}

void PrefStore::SetBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    if (db_) sqlite3_busy_timeout(db_, ms);  // the connection serialises this with the writer
}

void PrefStore::WaitForWriter() {
    HandOver(true);
    wake_.notify_one();  // a polling writer starts at once
    std::unique_lock<std::mutex> lk(mutex_);
    idle_.wait(lk, [&] { return !kick_ && !busy_; });
}

bool PrefStore::WaitForWriter(int timeoutMs) {
    HandOver(true);
    wake_.notify_one();  // a polling writer starts at once
    std::unique_lock<std::mutex> lk(mutex_);
    return idle_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return !kick_ && !busy_; });
}

void PrefStore::ReportWriterState() {
    int failures = failures_.load();
    if (failures != reportedFailures_) {
        reportedFailures_ = failures;
        if (!failureReported_) {
            std::string why;
            {
                std::lock_guard<std::mutex> lk(mutex_);
                why = lastError_;
            }
            LogWarning("prefs: could not write " + std::to_string(keptBack_.load()) + " value(s) to " + path_ + " (" +
                       why + "); keeping them and retrying");
            failureReported_ = true;
        }
    } else if (failureReported_ && keptBack_.load() == 0 && !retryWanted_) {
        Log("prefs: " + path_ + " written again after the earlier failure");
        failureReported_ = false;
    }
}

// ---- Writer thread --------------------------------------------------------------------------

void PrefStore::StartWriter() {
    stop_ = false;
    kick_ = false;
    busy_ = false;
    writer_ = std::thread([this] { WriterLoop(); });
}

void PrefStore::StopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lk(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void PrefStore::WriterLoop() {
    std::unique_lock<std::mutex> lk(mutex_);
    // While the game is saving, the writer looks for a hand-over on its own every kPoll, so
    // that Flush() need not wake it; after kPollsBeforeSleep polls without work it sleeps
    // until woken (the next hand-over wakes it).
    constexpr auto kPoll = std::chrono::milliseconds(50);
    constexpr int kPollsBeforeSleep = 200;  // ten seconds
    int idlePolls = kPollsBeforeSleep;
    const auto ready = [&] { return kick_ || stop_; };
    for (;;) {
        while (!ready()) {
            if (idlePolls < kPollsBeforeSleep) {
                if (!wake_.wait_for(lk, kPoll, ready)) ++idlePolls;
            } else {
                writerWaiting_ = true;
                wake_.wait(lk, ready);
                writerWaiting_ = false;
            }
        }
        idlePolls = 0;
        if (!kick_) break;  // stopping with nothing left to write
        kick_ = false;
        std::swap(inbox_, work_);
        inFlight_ = work_.count;
        busy_ = true;
        lk.unlock();

        std::string why;
        bool ok = WriteBatch(retained_, work_, why);
        if (ok)
            retained_.Reset();
        else
            MergeInto(retained_, work_);
        work_.Reset();

        lk.lock();
        busy_ = false;
        inFlight_ = 0;
        keptBack_ = static_cast<int>(retained_.count);
        retryWanted_ = !ok;
        if (!ok) {
            lastError_ = std::move(why);
            ++failures_;
        }
        idle_.notify_all();
    }
}

void PrefStore::MergeInto(Batch& retained, const Batch& fresh) {
    for (size_t i = 0; i < fresh.count; ++i) {
        const Write& w = fresh.items[i];
        Write* slot = nullptr;
        for (size_t j = 0; j < retained.count && !slot; ++j)
            if (retained.items[j].key == w.key) slot = &retained.items[j];
        if (!slot) slot = &retained.Add();
        *slot = w;
    }
}

bool PrefStore::WriteBatch(const Batch& retained, const Batch& fresh, std::string& why) {
    if (retained.count == 0 && fresh.count == 0) return true;
    if (failWrites_) {
        why = "disk I/O error (simulated)";
        return false;
    }
    int rc = WriteOnce(retained, fresh, why);
    if (rc != SQLITE_OK && IsOutOfSpace(rc)) {
        // The journal itself may be what fills the disk: copy it into the store file, cut it to
        // nothing and try once more. Still full: the values are kept and retried later.
        Exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
        std::string again;
        rc = WriteOnce(retained, fresh, again);
        if (rc != SQLITE_OK) why = again;
    }
    return rc == SQLITE_OK;
}

int PrefStore::WriteOnce(const Batch& retained, const Batch& fresh, std::string& why) {
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return rc;
    }
    for (const Batch* b : {&retained, &fresh}) {
        for (size_t i = 0; i < b->count && rc == SQLITE_OK; ++i) {
            const Write& w = b->items[i];
            sqlite3_bind_text(upsert_, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 2, PrefKindName(w.kind), -1, SQLITE_STATIC);
            switch (w.kind) {
                case PrefKind::Int:
                    sqlite3_bind_int(upsert_, 3, w.intValue);
                    break;
                case PrefKind::Float:
                    sqlite3_bind_double(upsert_, 3, static_cast<double>(w.floatValue));
                    break;
                case PrefKind::Text:
                    sqlite3_bind_text(upsert_, 3, w.textValue.data(), static_cast<int>(w.textValue.size()),
                                      SQLITE_STATIC);
                    break;
            }
            rc = sqlite3_step(upsert_);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(upsert_);
            sqlite3_clear_bindings(upsert_);
        }
    }
    if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        Exec(db_, "ROLLBACK");
    }
    return rc;
}

void PrefStore::ForgetAllForTest() {
    assert(db_ == nullptr && "only an in-memory store may be wiped");
    dirtyList_.clear();
    entries_.clear();
    sinceFirstDirty_ = 0.0f;
}

}  // namespace eng
