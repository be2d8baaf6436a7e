// FaultVfs: a test-only SQLite VFS that wraps the default one and makes the disk misbehave on
// command. While it lives it is the process's default VFS, so the library's own sqlite3_open goes
// through it. It can fail chosen calls (open, read, write, sync, lock, truncate, delete), serve
// every file read-only as a medium that cannot be written would, and lose power: every write not
// yet synced is thrown away, the way a machine that loses power loses its page cache, and every
// later call fails until the power comes back.
//
// Header-only so that each test file of the suite can include it; one instance at a time.
#ifndef EXPERIMENTATION_TESTS_RELIABILITY_FAULT_VFS_H
#define EXPERIMENTATION_TESTS_RELIABILITY_FAULT_VFS_H

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include <sqlite3.h>

namespace experimentation {
namespace testing {

// The file-system calls that can be made to fail. Write, Sync, Truncate and Delete change what is
// on the disk; power loss strikes at one of them.
enum class VfsCall { Open, Read, Write, Sync, Lock, Truncate, Delete };

inline const char* VfsCallName(VfsCall call) {
    switch (call) {
        case VfsCall::Open:
            return "open";
        case VfsCall::Read:
            return "read";
        case VfsCall::Write:
            return "write";
        case VfsCall::Sync:
            return "sync";
        case VfsCall::Lock:
            return "lock";
        case VfsCall::Truncate:
            return "truncate";
        case VfsCall::Delete:
            break;
    }
    return "delete";
}

// The error a failing call reports unless the test names another.
inline int DefaultErrorFor(VfsCall call) {
    switch (call) {
        case VfsCall::Open:
            return SQLITE_CANTOPEN;
        case VfsCall::Read:
            return SQLITE_IOERR_READ;
        case VfsCall::Write:
            return SQLITE_IOERR_WRITE;
        case VfsCall::Sync:
            return SQLITE_IOERR_FSYNC;
        case VfsCall::Lock:
            return SQLITE_IOERR_LOCK;
        case VfsCall::Truncate:
            return SQLITE_IOERR_TRUNCATE;
        case VfsCall::Delete:
            break;
    }
    return SQLITE_IOERR_DELETE;
}

inline bool ChangesTheDisk(VfsCall call) {
    return call == VfsCall::Write || call == VfsCall::Sync || call == VfsCall::Truncate ||
           call == VfsCall::Delete;
}

class FaultVfs {
public:
    // Registers the wrapper as the default VFS, over the one that was the default.
    FaultVfs() : real_(sqlite3_vfs_find(nullptr)) {
        vfs_.iVersion = real_->iVersion < 3 ? real_->iVersion : 3;
        vfs_.szOsFile = static_cast<int>(RealOffset() + static_cast<std::size_t>(real_->szOsFile));
        vfs_.mxPathname = real_->mxPathname;
        vfs_.zName = "experimentation-fault";
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultVfs::OpenFile;
        vfs_.xDelete = &FaultVfs::DeleteFile;
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Real(v)->xAccess(Real(v), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), name, size, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return Real(v)->xDlOpen(Real(v), name); };
        vfs_.xDlError = [](sqlite3_vfs* v, int size, char* out) { Real(v)->xDlError(Real(v), size, out); };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* handle, const char* symbol) {
            return Real(v)->xDlSym(Real(v), handle, symbol);
        };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* handle) { Real(v)->xDlClose(Real(v), handle); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xRandomness(Real(v), size, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int micros) { return Real(v)->xSleep(Real(v), micros); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return Real(v)->xCurrentTime(Real(v), out); };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xGetLastError(Real(v), size, out);
        };
        if (vfs_.iVersion >= 2) {
            vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
                return Real(v)->xCurrentTimeInt64(Real(v), out);
            };
        }
        if (vfs_.iVersion >= 3) {
            vfs_.xSetSystemCall = [](sqlite3_vfs* v, const char* name, sqlite3_syscall_ptr call) {
                return Real(v)->xSetSystemCall(Real(v), name, call);
            };
            vfs_.xGetSystemCall = [](sqlite3_vfs* v, const char* name) {
                return Real(v)->xGetSystemCall(Real(v), name);
            };
            vfs_.xNextSystemCall = [](sqlite3_vfs* v, const char* name) {
                return Real(v)->xNextSystemCall(Real(v), name);
            };
        }

        methods_.iVersion = 1;  // no shared memory, no memory mapping: the rollback journal only
        methods_.xClose = &FaultVfs::Close;
        methods_.xRead = &FaultVfs::Read;
        methods_.xWrite = &FaultVfs::Write;
        methods_.xTruncate = &FaultVfs::Truncate;
        methods_.xSync = &FaultVfs::Sync;
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            if (Owner(f).poweredOff_) return SQLITE_IOERR_FSTAT;
            return RealFile(f)->pMethods->xFileSize(RealFile(f), size);
        };
        methods_.xLock = &FaultVfs::Lock;
        methods_.xUnlock = [](sqlite3_file* f, int level) {
            return RealFile(f)->pMethods->xUnlock(RealFile(f), level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return RealFile(f)->pMethods->xCheckReservedLock(RealFile(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* argument) {
            if (Owner(f).poweredOff_) return SQLITE_IOERR;
            return RealFile(f)->pMethods->xFileControl(RealFile(f), op, argument);
        };
        methods_.xSectorSize = [](sqlite3_file* f) {
            return RealFile(f)->pMethods->xSectorSize(RealFile(f));
        };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return RealFile(f)->pMethods->xDeviceCharacteristics(RealFile(f));
        };
        sqlite3_vfs_register(&vfs_, 1);
    }

    // Makes the wrapped VFS the default again. REQUIRES: no connection still open through this one.
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Arms one fault, replacing any armed before: the calls of that kind after the first `after`
    // from now fail with code (0: the usual error of the kind), only the first of them unless
    // persistent.
    void FailCall(VfsCall call, int after, int code = 0, bool persistent = false) {
        rule_ = Rule{call, after, code != 0 ? code : DefaultErrorFor(call), persistent, 0};
        fired_ = false;
    }
    // Arms a power cut: the call that changes the disk after the first `after` from now finds the
    // power gone. Everything not synced by then is lost and every later call fails until Heal.
    void CutPowerAt(int after) {
        cutAfter_ = after;
        diskChanges_ = 0;
        fired_ = false;
    }
    // Serves every named file read-only from the next open on, or normally again.
    void SetReadOnlyMedium(bool readOnly) { readOnly_ = readOnly; }
    // Disarms every fault and brings the power back.
    void Heal() {
        rule_.reset();
        cutAfter_.reset();
        poweredOff_ = false;
    }

    // Whether the armed fault or power cut has struck since it was armed.
    bool Fired() const { return fired_; }
    bool PoweredOff() const { return poweredOff_; }
    // Failed calls and power cuts over the object's life.
    long Injected() const { return injected_; }
    long Calls(VfsCall call) const {
        auto it = calls_.find(call);
        return it != calls_.end() ? it->second : 0;
    }

    // Called at the start of every failable call, before any fault; the crash test ends its
    // process from here.
    std::function<void(VfsCall)> beforeCall;

private:
    struct Rule {
        VfsCall call;
        int after;
        int code;
        bool persistent;
        int seen;
    };
    // SQLite allocates szOsFile bytes for each file: this header, then the wrapped VFS's file.
    struct File {
        sqlite3_file base;
        FaultVfs* owner;
    };

    static constexpr std::size_t RealOffset() {
        return (sizeof(File) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
               alignof(std::max_align_t);
    }
    static sqlite3_vfs* Real(sqlite3_vfs* vfs) { return static_cast<FaultVfs*>(vfs->pAppData)->real_; }
    static FaultVfs& Owner(sqlite3_file* file) { return *reinterpret_cast<File*>(file)->owner; }
    static sqlite3_file* RealFile(sqlite3_file* file) {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset());
    }

    // SQLITE_OK to let the call through, or the error it reports instead.
    int Check(VfsCall call) {
        ++calls_[call];
        if (beforeCall) beforeCall(call);
        if (poweredOff_) return DefaultErrorFor(call);
        if (cutAfter_ && ChangesTheDisk(call) && diskChanges_++ == *cutAfter_) {
            LosePower();
            return DefaultErrorFor(call);
        }
        if (rule_ && rule_->call == call && rule_->seen++ >= rule_->after && (rule_->persistent || !fired_)) {
            fired_ = true;
            ++injected_;
            return rule_->code;
        }
        return SQLITE_OK;
    }

    // Keeps what a tracked file held when it was last synced, before its first change since.
    void RememberDurableImage(sqlite3_file* file) {
        auto path = paths_.find(file);
        if (path == paths_.end() || durable_.count(path->second) != 0) return;
        sqlite3_file* real = RealFile(file);
        sqlite3_int64 size = 0;
        std::string image;
        if (real->pMethods->xFileSize(real, &size) == SQLITE_OK && size > 0) {
            image.resize(static_cast<std::size_t>(size));
            if (real->pMethods->xRead(real, image.data(), static_cast<int>(size), 0) != SQLITE_OK)
                image.clear();
        }
        durable_[path->second] = image;
    }

    // Puts every file back as it was at its last sync.
    void LosePower() {
        poweredOff_ = true;
        fired_ = true;
        ++injected_;
        for (const auto& [path, image] : durable_) {
            const auto file = std::filesystem::u8path(path);
            std::error_code ignored;
            if (!std::filesystem::exists(file, ignored)) continue;
            {
                std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                out.write(image.data(), static_cast<std::streamsize>(image.size()));
            }
            std::filesystem::resize_file(file, image.size(), ignored);
        }
        durable_.clear();
    }

    static int OpenFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FaultVfs& self = *static_cast<FaultVfs*>(vfs->pAppData);
        file->pMethods = nullptr;
        reinterpret_cast<File*>(file)->owner = &self;
        const int injected = self.Check(VfsCall::Open);
        if (injected != SQLITE_OK) return injected;
        if (self.readOnly_ && name != nullptr) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        sqlite3_file* real = RealFile(file);
        real->pMethods = nullptr;
        const int rc = self.real_->xOpen(self.real_, name, real, flags, outFlags);
        if (rc != SQLITE_OK) {
            if (real->pMethods != nullptr) real->pMethods->xClose(real);
            return rc;
        }
        file->pMethods = &self.methods_;
        // Temporary files vanish with the process anyway; only named, lasting files are tracked.
        if (name != nullptr && (flags & SQLITE_OPEN_DELETEONCLOSE) == 0) self.paths_[file] = name;
        return SQLITE_OK;
    }

    static int DeleteFile(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
        FaultVfs& self = *static_cast<FaultVfs*>(vfs->pAppData);
        const int injected = self.Check(VfsCall::Delete);
        if (injected != SQLITE_OK) return injected;
        const int rc = self.real_->xDelete(self.real_, name, syncDirectory);
        // A deletion is taken as durable at once: the file's lost writes go with it.
        if (rc == SQLITE_OK) self.durable_.erase(name);
        return rc;
    }

    static int Close(sqlite3_file* file) {
        FaultVfs& self = Owner(file);
        self.paths_.erase(file);
        return RealFile(file)->pMethods->xClose(RealFile(file));
    }

    static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
        const int injected = Owner(file).Check(VfsCall::Read);
        if (injected != SQLITE_OK) return injected;
        return RealFile(file)->pMethods->xRead(RealFile(file), buffer, amount, offset);
    }

    static int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
        FaultVfs& self = Owner(file);
        const int injected = self.Check(VfsCall::Write);
        if (injected != SQLITE_OK) return injected;
        self.RememberDurableImage(file);
        return RealFile(file)->pMethods->xWrite(RealFile(file), buffer, amount, offset);
    }

    static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
        FaultVfs& self = Owner(file);
        const int injected = self.Check(VfsCall::Truncate);
        if (injected != SQLITE_OK) return injected;
        self.RememberDurableImage(file);
        return RealFile(file)->pMethods->xTruncate(RealFile(file), size);
    }

    static int Sync(sqlite3_file* file, int flags) {
        FaultVfs& self = Owner(file);
        const int injected = self.Check(VfsCall::Sync);
        if (injected != SQLITE_OK) return injected;
        const int rc = RealFile(file)->pMethods->xSync(RealFile(file), flags);
        auto path = self.paths_.find(file);
        if (rc == SQLITE_OK && path != self.paths_.end()) self.durable_.erase(path->second);
        return rc;
    }

    static int Lock(sqlite3_file* file, int level) {
        const int injected = Owner(file).Check(VfsCall::Lock);
        if (injected != SQLITE_OK) return injected;
        return RealFile(file)->pMethods->xLock(RealFile(file), level);
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::optional<Rule> rule_;
    std::optional<int> cutAfter_;
    int diskChanges_ = 0;
    bool poweredOff_ = false;
    bool readOnly_ = false;
    bool fired_ = false;
    long injected_ = 0;
    std::map<VfsCall, long> calls_;
    std::map<const sqlite3_file*, std::string> paths_;
    // Each tracked file changed since its last sync, with what it held then.
    std::map<std::string, std::string> durable_;
};

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_RELIABILITY_FAULT_VFS_H
