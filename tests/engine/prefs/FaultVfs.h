#pragma once
// A file system for SQLite that can run out of room or refuse writes, for the store tests. It sits
// on the usual one and becomes the default while it lives, so the store opens its file through it
// unchanged. No privileges needed: a small disk and a read-only folder as SQLite meets them.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace prefs_test {

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Room for `bytes` in all: the store file, its journal, its shared-memory index and whatever
    // Fill() stands for (-1: no limit). A write that would go past it fails as a full disk does.
    void SetQuota(int64_t bytes);
    // Other files take `bytes` of the disk (0 frees them).
    void Fill(int64_t bytes);
    // Leaves exactly `bytes` free beside what the files use now.
    void LeaveFree(int64_t bytes);
    // Bytes the files use now (without Fill()).
    int64_t Used() const;
    // Most bytes the files used at once since the last call.
    int64_t TakePeakUse();
    // While set, the folder is read-only: files open for reading only, no file can be made,
    // changed or removed, and SQLite cannot make its shared-memory index.
    void SetReadOnly(bool on);

private:
    struct File;
    static FaultVfs& Of(sqlite3_vfs* vfs) { return *static_cast<FaultVfs*>(vfs->pAppData); }
    static FaultVfs& Of(sqlite3_file* f);
    static sqlite3_file* Real(sqlite3_file* f);
    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags);
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out);
    static int Close(sqlite3_file* f);
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset);
    static int Truncate(sqlite3_file* f, sqlite3_int64 size);
    static int ShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** pp);
    static int ShmUnmap(sqlite3_file* f, int deleteFlag);
    // Takes `grow` more bytes for `key` when there is room; false (nothing taken) when not.
    bool Grow(const std::string& key, int64_t newSize);

    sqlite3_vfs vfs_{};
    sqlite3_vfs* base_ = nullptr;
    sqlite3_io_methods methods_{};
    mutable std::mutex mutex_;
    std::map<std::string, int64_t> sizes_;  // bytes each file takes, by path ("-shm" for the index)
    int64_t used_ = 0, peak_ = 0, filled_ = 0, quota_ = -1;
    bool readOnly_ = false;
};

}  // namespace prefs_test
