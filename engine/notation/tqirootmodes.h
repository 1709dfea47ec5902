#pragma once
// The modes item tqiRootmodes (item kind 3), the root's attribute 75:
// through it methods read and set the running program's modes, the
// per-thread switches of the running method stack, the application's
// switches, the limit of nested custom attribute calls and the size of the
// screen. It holds no state; every attribute reads or writes state that
// other parts of the program own, and any two modes items are equal.

#include <cstdint>

#include "core/iface/tqitemref.h"

class tqiRootmodes : public tqitemref {
 public:
  static constexpr short kModesAnum = 75;

  static short attnum0[];

  tqiRootmodes(tqitemref* parent, short attnum, int32_t* check);
  ~tqiRootmodes() override;

  // A new root's attribute item 75.
  static tqitemref* makegroup();
  static tqiRootmodes* make(const locptype& loc, tqitemref* parent, short attnum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // Installing a tool (168), the start-up operations (176), the tool calls
  // and IDE operations (177); engine/notation/ideops.cpp.
  bool processIdeCall(short a, valpasstype& vp, fldval& result);
};
