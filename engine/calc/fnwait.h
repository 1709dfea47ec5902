#pragma once
// The built-in functions this program does not compute, each with what it
// waits for (a later subsystem, or the web client, which alone computes
// some); the dispatcher answers 1299 for them and for no other function.

#include <cstddef>
#include <cstdint>

// What a function waits for.
enum class fnwait : uint8_t {
  none,              // the function is computed
  webClient,         // computed only by the web client; the server always fails it
  eventLayer,        // the mouse button state the event layer keeps
};

// One function that is not computed.
struct fnwaiting {
  int16_t number;
  fnwait waits;
};

// What function `number` waits for (fnwait::none for every function that is
// computed, and for numbers that name no function).
fnwait fnwaitsfor(int16_t number);
// A short text saying what a function waits for (empty for fnwait::none).
const char* fnwaitreason(fnwait waits);
// The whole table, in function number order.
const fnwaiting* fnwaitingtable(std::size_t& count);
