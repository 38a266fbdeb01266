/*
 * Puts a shim between SQLite and the platform's default VFS. Install copies the default VFS and
 * swaps in Open, which gives each opened file the shim's method table and keeps the real file
 * right behind it. Write, Truncate and Sync first ask Fault, which counts the call and compares it
 * with what Arm set; the other calls are forwarded uncounted, apart from Fetch and Unfetch, which
 * are answered here. Counters and armed state are process-wide, shared by all connections, so only
 * files opened after Install are covered.
 */
#include "tests/faults/FaultVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>

namespace {

sqlite3_vfs* Base = nullptr;
sqlite3_vfs Shim;

// Indexed by the value of TFaultCall, so a new kind of call needs a larger array.
std::atomic<int> Counts[3];
// -1 equals no TFaultCall value, so nothing fails until Arm.
std::atomic<int> ArmedCall{-1};
std::atomic<int> ArmedNth{0};
std::atomic<int> ArmedCode{SQLITE_OK};
std::atomic<bool> HasFired{false};

// The file as the shim hands it out: its own methods, then the base file.
struct TShimFile {
    sqlite3_file Base;   // pMethods: the shim's
    sqlite3_file* Real;  // the base VFS's file, right behind
};

sqlite3_file* RealOf(sqlite3_file* file)
{
    return reinterpret_cast<TShimFile*>(file)->Real;
}

// The code of the call when it is the armed one.
int Fault(TFaultCall call)
{
    const int kind = static_cast<int>(call);
    // Calls are counted whether or not a fault is armed. Only an exact match fails: after
    // Arm(Write, 3, SQLITE_FULL) the third write fails, and a retry, being the fourth, goes
    // through.
    const int n = ++Counts[kind];
    if (ArmedCall.load() == kind && n == ArmedNth.load()) {
        HasFired = true;
        return ArmedCode.load();
    }
    return SQLITE_OK;
}

int Close(sqlite3_file* file)
{
    sqlite3_file* real = RealOf(file);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return RealOf(f)->pMethods->xRead(RealOf(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    // SQLITE_OK is 0, so only a fault enters the branch, and it returns before the base file is
    // touched.
    if (const int rc = Fault(TFaultCall::Write))
        return rc;
    return RealOf(f)->pMethods->xWrite(RealOf(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (const int rc = Fault(TFaultCall::Truncate))
        return rc;
    return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    if (const int rc = Fault(TFaultCall::Sync))
        return rc;
    return RealOf(f)->pMethods->xSync(RealOf(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    return RealOf(f)->pMethods->xLock(RealOf(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return RealOf(f)->pMethods->xUnlock(RealOf(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return RealOf(f)->pMethods->xSectorSize(RealOf(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return RealOf(f)->pMethods->xShmMap(RealOf(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    RealOf(f)->pMethods->xShmBarrier(RealOf(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag);
}
// No memory-mapped reads: every page goes through xRead.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out)
{
    *out = nullptr;
    // A null page with SQLITE_OK means "not mapped" rather than an error.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*)
{
    return SQLITE_OK;
}

// Entries are positional. Version 3 tells SQLite that the shared-memory methods, which WAL needs,
// and the Fetch pair are present.
const sqlite3_io_methods Methods = {3,        Close,       Read,      Write,    Truncate,
                                    Sync,     FileSize,    Lock,      Unlock,   CheckReservedLock,
                                    FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
                                    ShmBarrier, ShmUnmap,   Fetch,     Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<TShimFile*>(file);
    shim->Real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. So it starts null
    // and follows the base file's pMethods, not rc.
    shim->Base.pMethods = nullptr;
    const int rc = Base->xOpen(Base, name, shim->Real, flags, outFlags);
    if (shim->Real->pMethods)
        shim->Base.pMethods = &Methods;
    return rc;
}

} // namespace

namespace FaultVfs {

void Install()
{
    // A second run would find the shim itself as the default, and Open would then call itself
    // without end.
    if (Base)
        return;
    Base = sqlite3_vfs_find(nullptr);
    Shim = *Base;
    Shim.zName = "fault";
    // SQLite allocates this many bytes per file: the shim's part, then the room that Open hands to
    // the base VFS.
    Shim.szOsFile = static_cast<int>(sizeof(TShimFile)) + Base->szOsFile;
    Shim.xOpen = Open;
    Shim.pNext = nullptr;
    if (sqlite3_vfs_register(&Shim, 1) != SQLITE_OK)
        std::abort();
}

void Arm(TFaultCall call, int nth, int code)
{
    for (auto& count : Counts)
        count = 0;
    HasFired = false;
    ArmedCode = code;
    ArmedNth = nth;
    // Set last, so that coming from the disarmed state no call can match before its number and
    // code are in place.
    ArmedCall = static_cast<int>(call);
}

void Disarm()
{
    // HasFired stays as it is, so Fired can be asked after disarming.
    ArmedCall = -1;
}

int Count(TFaultCall call)
{
    return Counts[static_cast<int>(call)].load();
}

bool Fired()
{
    return HasFired.load();
}

} // namespace FaultVfs

const char* FaultCallName(TFaultCall call)
{
    switch (call) {
    case TFaultCall::Write:
        return "xWrite";
    case TFaultCall::Sync:
        return "xSync";
    case TFaultCall::Truncate:
        return "xTruncate";
    }
    return "";
}
