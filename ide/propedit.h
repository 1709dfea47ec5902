#pragma once
// The entry the IDE's lists edit a value in place with (a class name in
// the class browser, a font in the change-fonts dialog): Return, Enter or
// Tab take the text, Escape gives it up; the owner hears which. In the
// property inspector it is the text edit of the current line: typing marks
// the value changed, Return assigns it (a calculation checked first), the
// arrows move to the next row (a changed value assigned first), and a value
// too long for it is typed in its grow-to-fit pop-up.

#include <functional>
#include <string>

#include "core/iface/locptype.h"
#include "fields/tqfedit.h"

class tqwfld;
class propCurrentLine;
class tqfPEdit;

class tqfPropEdit : public tqfEdit {
 public:
  // The room the text leaves before the pop-up opens for it.
  static constexpr int32_t kGrowRoom = 19;
  // done(true) takes the text, done(false) gives it up.
  tqfPropEdit(FLDcreateStruct* create, std::function<void(bool)> done);
  // The text edit of the inspector's current line.
  tqfPropEdit(FLDcreateStruct* create, propCurrentLine* line);
  ~tqfPropEdit() override;
  // The entry helps with notation at loc: control-space offers the names
  // that can follow what is typed.
  void setnotation(const locptype& loc) {
    mNotation = true;
    mLoc = loc;
  }
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // Text pasted or inserted into the current line's edit (standard
  // messages 8 and 44) is assigned at once, a calculation only when valid.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfEdit::WndProc;
  // Left for another field or window (not its own pop-up), a changed
  // value is assigned when it is a valid calculation or no calculation.
  void killFocus() override;
  propCurrentLine* currentline() const { return mLine; }
  // The open grow-to-fit pop-up (null: none), and its going.
  tqfPEdit* grow() const { return mGrow; }
  void growgone(tqfPEdit* grow) {
    if (mGrow == grow) mGrow = nullptr;
  }
  // Whether the text is wider than the edit leaves room for.
  bool outgrows() const;
  // Opens the grow-to-fit pop-up on the text, the selection kept.
  tqfPEdit* opengrow();
  // The value's calculation is checked: false, its error selected (and
  // shown unless quiet), when it is invalid.
  bool checkcalc(bool quiet);
  // Frees the text kept for undo, when there is one: the list has drawn
  // other rows, and the text belongs to the row it was typed for.
  void clearUndo() {
    if (hasundo()) dropundo();
  }

 private:
  bool linekey(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods);
  std::function<void(bool)> mDone;
  propCurrentLine* mLine = nullptr;
  tqfPEdit* mGrow = nullptr;
  // The pop-up is being made (it takes the focus) or a leave is assigning.
  bool mOpening = false, mLeaving = false;
  bool mNotation = false;
  locptype mLoc;
};

// Opens an entry over a rectangle of a window field's window with text
// selected, the current field with the keys (a press that led here no
// longer holds the mouse); null when it could not be made.
tqfPropEdit* openPropEdit(tqwfld* top, int32_t number, const qrect& r, const std::string& text,
                          std::function<void(bool)> done);
