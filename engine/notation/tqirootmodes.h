#pragma once
// The modes item tqiRootmodes (item kind 3), the root's attribute 75:
// through it methods read and set the running program's modes, the
// per-thread switches of the running method stack, the application's
// switches, the limit of nested custom attribute calls and the size of the
// screen. It holds no state; every attribute reads or writes state that
// other parts of the program own, and any two modes items are equal.

#include <cstdint>

#include "engine/notation/tqitemref.h"

// The modes' attribute numbers (each one's name and description are the
// resource text 26000 + number).
enum : short {
  kModeInstallTool = 168,
  kModeStartupOp = 176,
  kModeIdeCall = 177,
  kModeLibsOpen = 660,
  kModeBreakOff = 661,
  kModeRuntimeCmdsOff = 662,
  kModeMainFile = 664,
  kModeCurList = 665,
  kModeCurReport = 666,
  kModeCurSearch = 667,
  kModePublish = 668,
  kModeSubscribe = 669,
  kModeAppleEvents = 670,
  kModeCursor = 671,
  kModeCursorLock = 672,
  kModeMaxCustom = 679,
  kModeRefreshClasses = 884,
  kModeCompLibrary = 907,
  kModeEmptyText = 974,
};

class tqiRootmodes : public tqitemref {
 public:
  static constexpr short kModesAnum = 75;

  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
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
  // and IDE operations (177) of the modes item, answered by the library
  // layer's IDE operations (library/ideops.cpp), which install
  // them when the program loads; none installed: not answered.
  using idecalls = bool (*)(tqitemref& modes, short a, valpasstype& vp, fldval& result);
  static void setidecalls(idecalls calls);

  // The width the browser tool gave when first asked (operation 58), -1
  // until then. Only the main thread touches it.
  static int32_t smBrowserWidth;
};

// Program switches the development environment sets through the modes
// item (its IDE operations) for the field layers above: list fields do not
// scroll a line into view while gDisableScrollToView is set, and a data
// grid cell whose class gives no usable line count shows up to
// gGridMaxLines lines of text. Only the main thread touches them.
extern uchar gDisableScrollToView;
inline constexpr short kGridMaxLinesDefault = 5;
extern short gGridMaxLines;
