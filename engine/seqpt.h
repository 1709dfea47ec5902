#pragma once
// A method place: the class, the method (group and number), the instance
// level it runs in and a line of it, as the debugger keeps its points and
// instances find the methods of their events (engine/seqpt.cpp).

#include <cstdint>

#include "platform/types.h"

class set255;
class superinst;
class tqappfile;

// Where an object's custom attributes live: the class of the level that
// holds them and the method place (group and method; zero when not known).
struct seqpt {
  tqappfile* app = nullptr;
  int32_t cls = 0;
  short group = 0;
  short method = 0;
  superinst* level = nullptr;  // the instance level it runs in (null: not known)
  // A line of the method (the debugger's points): its byte offset (0
  // before the first line) and the breakpoint flags it carries.
  int32_t offset = 0;
  uchar onetime = 0;
  uchar disabled = 0;

  // Adds the event codes the method handles (emptied first with clear);
  // nothing for a pointer that names no class.
  void getfccodeset(set255& codes, uchar clear) const;
};
