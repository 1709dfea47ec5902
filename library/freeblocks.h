#pragma once
// The free-block check of a data file as the development environment runs
// it: in single-user mode, with a working message and the watch cursor,
// reporting the block count or the engine's refusal. The IDE operation and
// the data file browser's command share it; each says where the messages
// go and whether the user is asked first.

#include <cstdint>
#include <functional>

class strxxx;
class tqchan;

// say(message, text): a message to report (text null: the message's own
// text). ask, when given, is asked once single-user mode is had; false
// stops. Answers the engine's code (0: no problem), or -1 when the check
// did not run: a read-only file (1593 said), single-user mode refused (1278
// said) or the user said no.
int16_t checkfreeblocksreported(tqchan* chan, const std::function<void(int32_t, const strxxx*)>& say,
                                const std::function<bool()>& ask);
