#pragma once
// A SQLite VFS over the default one that fails one chosen call: the Nth
// xWrite, xSync or xTruncate after it is armed returns the chosen error, as a
// full disk or a failing device would. Registered as the default VFS, so the
// Qt driver's connections use it too; every other call passes through.

#include <string>

enum class TFaultCall { Write, Sync, Truncate };

namespace FaultVfs {

// Registers the shim as the default VFS; once per process.
void Install();
// From now on, the nth call (1-based) of that kind fails with code; the
// others of every kind are counted.
void Arm(TFaultCall call, int nth, int code);
// Stops failing; the counts stay readable.
void Disarm();
// Calls of that kind since the last Arm.
int Count(TFaultCall call);
// Whether the armed call has come and failed.
bool Fired();

} // namespace FaultVfs

const char* FaultCallName(TFaultCall call);
