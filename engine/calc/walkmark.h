#pragma once
// The mark a sender of one message keeps of the walk the thread keeps for
// it: the engine's kept chains (keptchain.h) hold one, and the library's
// instance levels take it back (superinst::sendkept, library/instmsg.cpp).

#include <cstdint>

// Which of the thread's kept walks of messages a sender found for its
// message, and that walk's serial then: while the serial stands, the walk
// kept there is the one found, unchanged.
struct walkmark {
  int slot = -1;
  uint64_t serial = 0;
};
