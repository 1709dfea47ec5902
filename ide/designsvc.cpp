// The design side of fields being designed, installed when the program
// loads: a press on a field picks it up and, while the button is held, the
// field draws the outline it would have where the mouse takes it; it moves
// there once, when the button is released. The arrow keys move it a pixel
// at a time. Each move is one step of its window's undo list. Every other
// click and key of a field being designed is taken, so that a design never
// acts as a live window.

#include "core/util/designmove.h"
#include "core/util/keys.h"
#include "fields/fldhelps.h"
#include "ide/propinsp.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"

namespace {

constexpr unsigned kMsgDesign = 1037;
constexpr unsigned long kDesignMoveSize = 6, kDesignFeedback = 7;
constexpr int16_t kUndoMoved = 2;

class designside final : public flddesignservice {
 public:
  bool click(tqfld* field, HWNDstruct* hwnd, unsigned msg, qkey*, qpoint* point) override {
    if (!tqfld::isValid(field)) return false;
    qpoint at = point ? *point : qpoint{0, 0};
    if (WNDisValid(hwnd)) WNDmapWindowPoint(hwnd, kHWNDscreen, &at);
    switch (msg) {
      case kWMlButtonDown:
        mField = field;
        mUnique = field->uniqueid();
        mStart = at;
        mMoved = false;
        mShown = false;
        return true;
      case kWMmouseMove:
        if (held(field)) {
          hideoutline(field);
          mOutline = record(field, at.v - mStart.v, at.h - mStart.h);
          feedback(field, mOutline);
          mShown = true;
        }
        return true;
      case kWMlButtonUp:
        if (held(field)) {
          hideoutline(field);
          move(field, at.v - mStart.v, at.h - mStart.h);
        }
        mField = nullptr;
        return true;
      default:
        return true;
    }
  }

  void statustext(const strxxx& text) override { gPropertyInspectorUpdateStatus(text); }

  bool key(tqfld* field, HWNDstruct*, unsigned msg, qkey* k) override {
    if (!tqfld::isValid(field) || k == nullptr) return false;
    if (msg != kWMkeyDown) return true;
    mMoved = false;
    switch (k->getvchar()) {
      case vkUp: move(field, -1, 0); break;
      case vkDown: move(field, 1, 0); break;
      case vkLeft: move(field, 0, -1); break;
      case vkRight: move(field, 0, 1); break;
      default: break;
    }
    return true;
  }

 private:
  bool held(tqfld* field) const { return mField == field && tqfld::isValid(field) && field->uniqueid() == mUnique; }

  // Moves the field's window; the first move of a gesture keeps the old
  // place in the undo list.
  void move(tqfld* field, int32_t dv, int32_t dh) {
    if ((dv == 0 && dh == 0) || !field->haswindow()) return;
    HWNDstruct* const frame = field->frameHwnd();
    if (!mMoved) {
      if (tqwfld* top = field->getWrfmtField(); top && top != field) {
        qrect was;
        field->getHwndRect(&was);
        FLDundoRecord r;
        r.field = field;
        r.action = kUndoMoved;
        r.left = static_cast<int16_t>(was.left);
        r.top = static_cast<int16_t>(was.top);
        r.parentwnd = WNDgetParent(frame);
        top->saveUndo(&r);
      }
      mMoved = true;
    }
    DSGNmoveSizeInfoStruct m = record(field, dv, dh);
    WNDsendMessage(frame, kMsgDesign, kDesignMoveSize, reinterpret_cast<unsigned long>(&m));
  }

  // The record of a move of the field by dv, dh within its parent window.
  static DSGNmoveSizeInfoStruct record(tqfld* field, int32_t dv, int32_t dh) {
    DSGNmoveSizeInfoStruct m;
    m.top = field->getWrfmtField();
    m.parent = field->haswindow() ? WNDgetParent(field->frameHwnd()) : nullptr;
    m.dtop = dv;
    m.dleft = dh;
    return m;
  }
  // The field draws the outline of a move into its window field's window
  // (drawn inverting: drawn again, it goes).
  static void feedback(tqfld* field, DSGNmoveSizeInfoStruct& m) {
    tqwfld* const top = field->getWrfmtField();
    if (!field->haswindow() || top == nullptr || !top->haswindow()) return;
    HDCstruct* const dc = WNDstartDraw(top->hwnd());
    field->WndProc(field->hwnd(), kMsgDesign, kDesignFeedback, reinterpret_cast<unsigned long>(&m),
                   reinterpret_cast<unsigned long>(dc));
    WNDendDraw(top->hwnd(), dc);
  }
  void hideoutline(tqfld* field) {
    if (mShown) feedback(field, mOutline);
    mShown = false;
  }

  tqfld* mField = nullptr;
  int32_t mUnique = 0;
  qpoint mStart{0, 0};
  bool mMoved = false;
  // The outline drawn last, while it shows.
  DSGNmoveSizeInfoStruct mOutline;
  bool mShown = false;
};

designside gDesignSide;
const bool kInstalled = (setflddesignservice(&gDesignSide), true);

}  // namespace
