#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The three kinds of value the store keeps.
enum class PrefKind { Int, Float, Text };

// Name of a kind as the store file and the command line spell it: "int", "float", "text".
const char* PrefKindName(PrefKind kind);
// Kind from its name; nullopt for anything else.
std::optional<PrefKind> PrefKindFromName(std::string_view name);

// The persistent key-value store of the game (32-bit ints, 32-bit floats, texts) on SQLite.
// Reads and writes happen on the frame thread against memory; writes reach the file when
// Flush() is called, on the commit timer, when the app goes to the background and at Close().
// The disk write itself runs on a writer thread, so the frame thread never waits on SQLite.
class PrefStore {
public:
    // Seconds after the first unsaved write when the commit timer writes it out.
    static constexpr float kCommitInterval = 2.0f;

    // One stored value.
    struct Entry {
        PrefKind kind = PrefKind::Int;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string textValue;
        bool dirty = false;  // written since it was last handed to the writer
    };

    // A store that lives in memory until Open() is called.
    PrefStore();
    // A store opened on `dataDir` (see Open).
    explicit PrefStore(const std::string& dataDir);
    // Commits and closes (see Close).
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // The store of this process; the runtime opens it with the data directory.
    static PrefStore& Instance();

    // Opens `dataDir`/prefs.db (empty: DefaultDataDir()), creating the directory and the file.
    // A damaged file is moved aside and the store starts empty. A file that can be read but not
    // written (a read-only folder, a full disk) is read once: its values are used and writes
    // stay in memory (IsReadOnly). A directory where no file can be made leaves the store in
    // memory. Returns true when the store is on disk.
    bool Open(const std::string& dataDir);
    // Commits every pending write synchronously, stops the writer and closes the file; the
    // values stay readable in memory. Returns false when some write could not be stored.
    bool Close();
    // True while a store file is open for writing (false for a store in memory only).
    bool IsOnDisk() const { return db_ != nullptr; }
    // True when the values came from a store file that cannot be written; writes stay in memory.
    bool IsReadOnly() const { return readOnly_; }
    // The store file's path (empty when in memory only).
    const std::string& FilePath() const { return path_; }

    // Whether the key holds a value of any kind.
    bool HasKey(std::string_view key) const;
    // The key's kind, or nullopt when absent.
    std::optional<PrefKind> KindOf(std::string_view key) const;
    // Reads a value; the default when the key is absent or holds another kind.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    // Writes a value (kept in memory until the next commit); a key may change kind.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // Every key, sorted.
    std::vector<std::string> Keys() const;
    // Reads a key as a scenario value of kind "int", "float" or "text"; false when absent or
    // of another kind.
    bool ReadValue(std::string_view kind, std::string_view key, Value& out) const;

    // Hands every unsaved write to the writer thread and returns at once.
    void Flush();
    // The app goes to the background: commit now.
    void OnBackground() { Flush(); }
    // Advances the commit timer by `dt` real seconds (PrefsSystem calls it once a frame);
    // also reports the writer's failures to the log.
    void Tick(float dt);

    // Writes waiting for the writer or kept back after a failure (tests).
    int PendingWrites() const;
    // Blocks until the writer has finished what it was handed (tests and tools only).
    void WaitForWriter();
    // The same for at most `timeoutMs` (the app going to the background); false on time-out.
    bool WaitForWriter(int timeoutMs);
    // Test hook: an in-memory store (never opened on disk) forgets every value, as a fresh install.
    void ForgetAllForTest();
    // Test hook: while set, every disk write fails as an I/O error would.
    void FailWritesForTest(bool fail) { failWrites_ = fail; }
    // How long a disk write waits for another process that holds the file (default 2000 ms);
    // past that the write fails and is retried later.
    void SetBusyTimeout(int ms);

private:
    struct Write {
        std::string key;
        PrefKind kind = PrefKind::Int;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string textValue;
    };
    // A list of writes whose slots (and their strings) are reused from one flush to the next.
    struct Batch {
        std::vector<Write> items;
        size_t count = 0;
        Write& Add();
        void Reset() { count = 0; }
    };
    using Map = std::map<std::string, Entry, std::less<>>;

    Map::value_type& Slot(std::string_view key);
    int OpenFile(const std::string& path, std::string& why, int& rc);
    int OpenFileReadOnly(const std::string& path, std::string& why, int& rc);
    int OpenConnection(const std::string& path, const char* uriQuery, std::string& why, int& rc);
    void CloseConnection();
    bool LoadRows(const std::string& path, std::string& why, int& rc);
    static bool MoveAside(const std::string& path, std::string& aside);
    void StartWriter();
    void StopWriter();
    void WriterLoop();
    bool WriteBatch(const Batch& retained, const Batch& fresh, std::string& why);
    int WriteOnce(const Batch& retained, const Batch& fresh, std::string& why);
    void MergeInto(Batch& retained, const Batch& fresh);
    void ReportWriterState();
    // Frame thread: gives the flushed writes to the writer (when `wait` is false, only if the
    // lock is free at once).
    void HandOver(bool wait);

    Map entries_;
    std::vector<Map::value_type*> dirtyList_;
    Batch outbox_;                  // flushed, not yet handed to the writer
    bool handOverPending_ = false;  // a flush (or a retry) waits to be handed over
    float sinceFirstDirty_ = 0.0f;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int busyTimeoutMs_ = 2000;
    bool readOnly_ = false;

    // Shared with the writer thread, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Batch inbox_;        // handed over by Flush, not yet taken
    bool kick_ = false;  // the writer has work (or a retry) to do
    bool stop_ = false;
    bool busy_ = false;           // the writer is writing a batch
    bool writerWaiting_ = false;  // the writer sleeps until woken (it is not polling)
    size_t inFlight_ = 0;
    std::string lastError_;

    // Writer thread only.
    Batch work_;
    Batch retained_;  // writes that failed, retried with the next batch

    std::thread writer_;
    std::atomic<bool> failWrites_{false};
    std::atomic<bool> retryWanted_{false};
    std::atomic<int> keptBack_{0};  // writes kept back after a failure
    std::atomic<int> failures_{0};  // failed disk writes so far
    int reportedFailures_ = 0;      // frame thread: failures already seen
    bool failureReported_ = false;  // frame thread: a warning went out for the current failure
};

}  // namespace eng
