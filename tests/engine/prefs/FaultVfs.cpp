/*
 * Registers a default SQLite file system that passes calls on to the previous default one, but
 * keeps its own byte count for named files and can refuse calls as a full or read-only disk would.
 * SQLite enters through the two tables of functions filled in by the constructor; Of() finds the
 * owning object and Real() the underlying file. Growth is booked in Grow() before the real write,
 * truncate or index mapping, while shrinking and removal are booked after the real call. One mutex
 * guards the counters and the read-only flag, and Grow() takes it itself, so callers must have
 * released it.
 */
#include "FaultVfs.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <new>

namespace prefs_test {

// What SQLite allocates for one open file: our record, then the file of the system underneath.
struct FaultVfs::File {
    // Must stay the first member: SQLite hands out a pointer to this base, and the methods cast it
    // straight back to File.
    sqlite3_file base;
    FaultVfs* owner;
    std::string* path;  // null for SQLite's nameless temporary files
};

namespace {

// Rounds the size of our record up to a multiple of 16 so the file underneath starts aligned. With
// 8-byte pointers that is 8 + 16 + 15 = 39, cut down to 32.
constexpr size_t kRealOffset = (sizeof(sqlite3_file) + 2 * sizeof(void*) + 15) & ~size_t{15};

// Calls the same method of the file underneath.
#define FORWARD(method, ...)   \
    sqlite3_file* r = Real(f); \
    return r->pMethods->method(r __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

sqlite3_file* FaultVfs::Real(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
}

FaultVfs& FaultVfs::Of(sqlite3_file* f) {
    return *reinterpret_cast<File*>(f)->owner;
}

FaultVfs::FaultVfs() {
    static_assert(kRealOffset >= sizeof(File));
    // Looked up before this object registers itself; afterwards the default would be this object,
    // and forwarded calls would come back here without end.
    base_ = sqlite3_vfs_find(nullptr);
    assert(base_);
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes for each open file, so one block holds our record and, at
    // kRealOffset, the whole record of the system underneath.
    vfs_.szOsFile = static_cast<int>(kRealOffset) + base_->szOsFile;
    vfs_.mxPathname = base_->mxPathname;
    vfs_.zName = "sc-fault";
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    vfs_.xAccess = Access;
    // The forwarding functions pass base_ rather than v, because the system underneath expects its
    // own sqlite3_vfs.
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
        return Of(v).base_->xFullPathname(Of(v).base_, n, size, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* n) { return Of(v).base_->xDlOpen(Of(v).base_, n); };
    vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { Of(v).base_->xDlError(Of(v).base_, n, out); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* s) { return Of(v).base_->xDlSym(Of(v).base_, h, s); };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { Of(v).base_->xDlClose(Of(v).base_, h); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) { return Of(v).base_->xRandomness(Of(v).base_, n, out); };
    vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Of(v).base_->xSleep(Of(v).base_, us); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) { return Of(v).base_->xCurrentTime(Of(v).base_, t); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
        return Of(v).base_->xGetLastError(Of(v).base_, n, out);
    };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
        return Of(v).base_->xCurrentTimeInt64(Of(v).base_, t);
    };

    methods_.iVersion = 3;
    methods_.xClose = Close;
    methods_.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        FORWARD(xRead, data, amount, offset);
    };
    methods_.xWrite = Write;
    methods_.xTruncate = Truncate;
    methods_.xSync = [](sqlite3_file* f, int flags) { FORWARD(xSync, flags); };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { FORWARD(xFileSize, size); };
    methods_.xLock = [](sqlite3_file* f, int level) { FORWARD(xLock, level); };
    methods_.xUnlock = [](sqlite3_file* f, int level) { FORWARD(xUnlock, level); };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) { FORWARD(xCheckReservedLock, out); };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) { FORWARD(xFileControl, op, arg); };
    methods_.xSectorSize = [](sqlite3_file* f) { FORWARD(xSectorSize); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) { FORWARD(xDeviceCharacteristics); };
    methods_.xShmMap = ShmMap;
    methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) { FORWARD(xShmLock, offset, n, flags); };
    methods_.xShmBarrier = [](sqlite3_file* f) {
        sqlite3_file* r = Real(f);
        r->pMethods->xShmBarrier(r);
    };
    methods_.xShmUnmap = ShmUnmap;
    methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** pp) {
        FORWARD(xFetch, offset, amount, pp);
    };
    methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* p) { FORWARD(xUnfetch, offset, p); };

    // The 1 makes this the default, so connections opened without naming a file system come here.
    sqlite3_vfs_register(&vfs_, 1);
}

FaultVfs::~FaultVfs() {
    // Connections opened through this object must be closed first, since their files still point
    // to its method table and counters.
    sqlite3_vfs_unregister(&vfs_);
}

void FaultVfs::SetQuota(int64_t bytes) {
    std::lock_guard<std::mutex> lk(mutex_);
    quota_ = bytes;
}

// Neither used_ nor peak_ includes these bytes, and nothing is checked here: filling past the
// quota only makes later growth fail.
void FaultVfs::Fill(int64_t bytes) {
    std::lock_guard<std::mutex> lk(mutex_);
    filled_ = bytes;
}

void FaultVfs::LeaveFree(int64_t bytes) {
    std::lock_guard<std::mutex> lk(mutex_);
    // Turns the present use into a fixed limit: with 100 bytes used, 20 filled and 0 to leave, the
    // quota becomes 120. Space released later can be used again.
    quota_ = used_ + filled_ + bytes;
}

int64_t FaultVfs::Used() const {
    std::lock_guard<std::mutex> lk(mutex_);
    return used_;
}

int64_t FaultVfs::TakePeakUse() {
    std::lock_guard<std::mutex> lk(mutex_);
    int64_t p = peak_;
    // Restarts from the present use, not zero, because those files still take up their room.
    peak_ = used_;
    return p;
}

// The flag is read again on each call, so files that were opened for writing earlier are refused
// too.
void FaultVfs::SetReadOnly(bool on) {
    std::lock_guard<std::mutex> lk(mutex_);
    readOnly_ = on;
}

bool FaultVfs::Grow(const std::string& key, int64_t newSize) {
    std::lock_guard<std::mutex> lk(mutex_);
    int64_t& size = sizes_[key];
    // Writing inside the booked size costs nothing, so overwriting still works on a full disk.
    if (newSize <= size) return true;
    int64_t grow = newSize - size;
    // A negative quota means no limit. With 4096 bytes used, nothing filled and a quota of 6000,
    // growing a file from 4096 to 8192 needs 8192 in all and is refused with the counters
    // untouched.
    if (quota_ >= 0 && used_ + filled_ + grow > quota_) return false;
    size = newSize;
    used_ += grow;
    peak_ = std::max(peak_, used_);
    return true;
}

int FaultVfs::Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    FaultVfs& self = Of(vfs);
    auto* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose after a failed open only if pMethods is set. It stays null until the
    // real open succeeds, and the path is allocated after that, so a failure leaves nothing to
    // free.
    file->base.pMethods = nullptr;
    file->owner = &self;
    file->path = nullptr;
    bool readOnly;
    {
        std::lock_guard<std::mutex> lk(self.mutex_);
        readOnly = self.readOnly_;
    }
    if (readOnly && name && (flags & SQLITE_OPEN_READWRITE)) {
        // As on a read-only mount: an existing file opens for reading, a new one cannot be made.
        if (access(name, F_OK) != 0) return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = self.base_->xOpen(self.base_, name, Real(f), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->base.pMethods = &self.methods_;
    if (name) {
        file->path = new std::string(name);
        sqlite3_int64 size = 0;
        Real(f)->pMethods->xFileSize(Real(f), &size);
        std::lock_guard<std::mutex> lk(self.mutex_);
        // A file opened by several connections is counted once: emplace does nothing when the path
        // already has an entry. A file that existed beforehand enters with its present size,
        // without a quota check.
        if (self.sizes_.emplace(*file->path, size).second) self.used_ += size;
        self.peak_ = std::max(self.peak_, self.used_);
    }
    return SQLITE_OK;
}

// The entry in sizes_ stays, because a closed file still takes up disk space.
int FaultVfs::Close(sqlite3_file* f) {
    auto* file = reinterpret_cast<File*>(f);
    sqlite3_file* r = Real(f);
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    delete file->path;
    file->path = nullptr;
    return rc;
}

int FaultVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultVfs& self = Of(vfs);
    {
        std::lock_guard<std::mutex> lk(self.mutex_);
        if (self.readOnly_) return SQLITE_IOERR_DELETE;
    }
    int rc = self.base_->xDelete(self.base_, name, syncDir);
    if (rc == SQLITE_OK) {
        std::lock_guard<std::mutex> lk(self.mutex_);
        // Bytes are given back only after the real delete succeeded, and only for a path that was
        // counted under the same spelling.
        auto it = self.sizes_.find(name);
        if (it != self.sizes_.end()) {
            self.used_ -= it->second;
            self.sizes_.erase(it);
        }
    }
    return rc;
}

int FaultVfs::Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    FaultVfs& self = Of(vfs);
    int rc = self.base_->xAccess(self.base_, name, flags, out);
    std::lock_guard<std::mutex> lk(self.mutex_);
    // Only the question whether the file is writable gets a changed answer; checks for existence
    // keep the real one.
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && self.readOnly_) *out = 0;
    return rc;
}

int FaultVfs::Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    auto* file = reinterpret_cast<File*>(f);
    FaultVfs& self = *file->owner;
    if (file->path) {
        {
            std::lock_guard<std::mutex> lk(self.mutex_);
            if (self.readOnly_) return SQLITE_READONLY;
        }
        // The end of the write is the size the file needs: 4096 bytes at offset 8192 need 12288.
        // Nameless temporary files skip both checks and are not counted.
        if (!self.Grow(*file->path, offset + amount)) return SQLITE_FULL;
    }
    FORWARD(xWrite, data, amount, offset);
}

int FaultVfs::Truncate(sqlite3_file* f, sqlite3_int64 size) {
    auto* file = reinterpret_cast<File*>(f);
    FaultVfs& self = *file->owner;
    if (file->path) {
        std::lock_guard<std::mutex> lk(self.mutex_);
        if (self.readOnly_) return SQLITE_READONLY;
    }
    // Truncating can also lengthen a file, which needs room like a write. For a shorter size
    // Grow() changes nothing, and the release waits until the real call has succeeded.
    if (file->path && !self.Grow(*file->path, size)) return SQLITE_FULL;
    sqlite3_file* r = Real(f);
    int rc = r->pMethods->xTruncate(r, size);
    if (rc == SQLITE_OK && file->path) {
        std::lock_guard<std::mutex> lk(self.mutex_);
        int64_t& now = self.sizes_[*file->path];
        if (size < now) {
            self.used_ -= now - size;
            now = size;
        }
    }
    return rc;
}

int FaultVfs::ShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** pp) {
    auto* file = reinterpret_cast<File*>(f);
    FaultVfs& self = *file->owner;
    if (file->path) {
        {
            // SQLite makes its index beside the store file, which a read-only folder refuses.
            std::lock_guard<std::mutex> lk(self.mutex_);
            if (self.readOnly_) return SQLITE_CANTOPEN;
        }
        // Regions count from 0, so mapping region 1 of 32768 bytes needs an index of 65536.
        // Without extend no new room is booked.
        if (extend && !self.Grow(*file->path + "-shm", static_cast<int64_t>(region + 1) * regionSize))
            return SQLITE_IOERR_SHMSIZE;
    }
    FORWARD(xShmMap, region, regionSize, extend, pp);
}

int FaultVfs::ShmUnmap(sqlite3_file* f, int deleteFlag) {
    auto* file = reinterpret_cast<File*>(f);
    FaultVfs& self = *file->owner;
    sqlite3_file* r = Real(f);
    int rc = r->pMethods->xShmUnmap(r, deleteFlag);
    // Without deleteFlag the index file stays for other connections and remains counted.
    if (deleteFlag && file->path) {
        std::lock_guard<std::mutex> lk(self.mutex_);
        auto it = self.sizes_.find(*file->path + "-shm");
        if (it != self.sizes_.end()) {
            self.used_ -= it->second;
            self.sizes_.erase(it);
        }
    }
    return rc;
}

#undef FORWARD

}  // namespace prefs_test
