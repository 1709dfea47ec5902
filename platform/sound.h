#pragma once
// The alert sound: a short tone played through SDL's audio on the desktop
// the program shows its windows on. Without a desktop (or when no audio
// device opens) the caller falls back to the terminal's bell.

#include <cstdint>
#include <vector>

namespace ossound {

// The samples of the alert tone at a rate (one channel, signed 16 bits):
// a tone faded in and out so that it starts and ends without a click.
std::vector<int16_t> alerttone(int rate);

// Queues the alert tone on the program's audio device, opened on first use
// and kept open; false when no device opens (then it is not tried again).
bool queuealert();

// Waits until the queued alert has been played (tests; nothing when no
// device is open).
void drainalert();

// Closes the device, so that the next alert opens it anew (tests).
void closealert();

}  // namespace ossound
