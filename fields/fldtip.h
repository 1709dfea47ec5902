#pragma once
// The tooltip of fields: a small window with a field's tip text that opens
// when the mouse has rested over the field for a moment (at once when a
// tip closed just before), and closes when the mouse leaves the field, a
// key is pressed or a button goes down; and the scroll tip a field shows
// while its scroll box is dragged.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "platform/screen.h"

struct HWNDstruct;
class tqfld;

// The record of a scroll tip (message 1055 to the scrolling field's own
// window): the scroll message (276 or 277), the text a field that answers
// fills, the position shown (the scroll position + 1).
struct FLDscrollTip {
  uint32_t message = 0;
  str255 text;
  int32_t position = 0;
};

class FLDtip {
 public:
  // The timer a field's window runs while a tip waits to open, and how long
  // it waits.
  static constexpr unsigned kTimerId = 2;
  static constexpr unsigned long kDelayMs = 500;
  // A tip that closed at most this many ticks ago opens again at once.
  static constexpr uint32_t kReopenTicks = 30;
  // The tip shows this far below and right of the mouse.
  static constexpr int32_t kOffset = 12;

  // The mouse moved over the field (a point of its window): a shown tip
  // stays while the mouse is in its field, else closes; a field with a tip
  // gets its tip timer, or its tip at once after one closed just before.
  static void mouseMoved(tqfld* field, HWNDstruct* hwnd, const qpoint& point);
  // The field's tip timer fired: the tip opens while its window is still
  // the one on top.
  static void timer(tqfld* field, HWNDstruct* hwnd);
  // Every mouse and key message of a field's window is told here: a key
  // down, a press (or a window starting to move) closes a shown tip and
  // stops a waiting one, and no new tip opens for that field while the
  // mouse stays where the tip was. Other messages leave the tip.
  static void checkClose(unsigned msg);
  // Closes the tip; a new one may open anywhere.
  static void close();
  // Closes the tip and forgets that one closed just before: the next tip
  // waits for its timer again.
  static void reset();
  // The field is going: its tip goes with it.
  static void forget(const tqfld* field);
  // Shows text as the scroll tip at a global point (empty: none).
  static void showScrollTip(const strxxx& text, const qpoint& global);

  // Whether a tip shows, its text, the area it covers (global) and the
  // field's rectangle it belongs to (global).
  static bool shown();
  static const std::string& text();
  static qrect area();
  static qrect fieldarea();
  static tqfld* owner();
};
