// The runtime's current error code, one word for the whole process, and the
// development flag (off in the shipped program).

#include "app/qrtime.h"

#include <atomic>

namespace {

// One method stack executes at a time; the atomic only keeps readers on
// other threads (the debugger, the event loop) from tearing the word.
std::atomic<int32_t> gErrcode{0};

}  // namespace

void qrtime::seterrcode(int32_t code) { gErrcode.store(code, std::memory_order_relaxed); }

int32_t qrtime::geterrcode() { return gErrcode.load(std::memory_order_relaxed); }

bool qrtime::isdevelopment() { return false; }

int16_t qrtime::Start(StartParms& parms) { return qbuild::Start(parms); }
