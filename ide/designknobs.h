#pragma once
// The selection knobs of a design window: eight small child windows around
// the selected fields (two on the ends of a line) that show by their look
// whether the selection is locked or inherited, give the sizing cursors,
// and size every selected field at once when one is dragged. One knob set
// serves the whole program; it follows the design window whose selection
// was placed last.

#include <cstdint>

#include "platform/hwnd.h"
#include "platform/screen.h"

class tqfld;
class tqwfld;

class tqfDesignKnob final : public WNDprocClass {
 public:
  static constexpr uint32_t kValid = 0x514B4E42;  // QKNB
  static constexpr int16_t kKnobCount = 8;
  // The knob indexes: the corners and middles of the top and bottom
  // edges, then the middles of the left and right ones.
  enum : int16_t {
    kTopLeft = 0, kTopMiddle = 1, kTopRight = 2, kBottomLeft = 3, kBottomMiddle = 4, kBottomRight = 5,
    kMiddleLeft = 6, kMiddleRight = 7,
  };
  // A knob is a square of this many pixels a side.
  static constexpr int32_t kKnobSize = 5;

  // The knob of index with its window at rect (parent's client
  // coordinates) under parent, hidden. A window the window layer cannot
  // make is the fatal missing-window error.
  tqfDesignKnob(tqwfld* top, HWNDstruct* parent, qrect* rect, short index);
  // Destroys the knob's window if it still has one.
  ~tqfDesignKnob();
  tqfDesignKnob(const tqfDesignKnob&) = delete;
  tqfDesignKnob& operator=(const tqfDesignKnob&) = delete;

  // Places the knob set around rect (parent's client coordinates, right
  // and bottom inclusive) for top's selection and shows it; a line's rect
  // runs from its start to its end point and may be reversed. Nothing when
  // the set shows the same already. No memory for a knob is the fatal
  // memory error.
  static void setKnobs(tqwfld* top, HWNDstruct* parent, qrect* rect, unsigned char isLine);
  // Shows, hides (the parent repainted where they were), or hides and
  // deletes the knobs.
  static void showKnobs();
  static void hideKnobs();
  static void killKnobs();
  // The knobs in use go just behind field's window (only while shown).
  static void toBack(tqfld* field);
  // True when the knobs' top field has the front window.
  static bool isTopWind();

  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

  // --- what the set shows ---
  static tqfDesignKnob* knob(int16_t index) { return index >= 0 && index < kKnobCount ? smKnobs[index] : nullptr; }
  HWNDstruct* window() const { return mWindow; }
  int16_t index() const { return mIndex; }
  // Not used for the present selection (the six a line leaves): hidden.
  bool idle() const { return mIdle != 0; }
  static bool visible() { return smVisible; }
  static bool locked() { return smLocked; }
  static bool inherited() { return smInherited; }
  static bool isLine() { return smIsLine; }
  // The top field whose selection the knobs show; null when none or gone.
  static tqwfld* topField();
  static const qrect& overallRect() { return smOverallRect; }
  // The cursor number a knob shows: by its index, 22 for a line, the
  // arrow when the selection is locked.
  static intptr_t cursorOf(int16_t index);
  // The square of knob index around rect (right and bottom inclusive).
  static qrect knobRect(const qrect& rect, int16_t index);

  uint32_t tag = kValid;

 private:
  // The knob is dragged from point (its own window's coordinates): every
  // selected field is sized at the release by the sides the knob moves.
  void drag(HWNDstruct* hwnd, qpoint point);
  void paint(HWNDstruct* hwnd);

  HWNDstruct* mWindow = nullptr;
  int16_t mIndex = 0;
  unsigned char mIdle = 0;
  // Where the knob stands, in its parent's client coordinates.
  qrect mRect{0, 0, -1, -1};

  // The one set of knobs and the field they stand on: touched only by the
  // design windows' work, on the main thread.
  static inline tqfDesignKnob* smKnobs[kKnobCount] = {};
  static inline tqwfld* smWfld = nullptr;
  static inline int32_t smWfldUnique = 0;
  static inline bool smVisible = false;
  static inline bool smIsLine = false;
  static inline bool smLocked = false;
  static inline bool smInherited = false;
  static inline qrect smOverallRect{0, 0, 0, 0};
};

// For callers outside the knobs: toBack and hideKnobs.
void gKnobsToback(tqfld* field);
void gHideKnobs();
// True when w is one of the knobs' windows.
bool isKnobWindow(HWNDstruct* w);
