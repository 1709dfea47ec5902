// The design side of fields being designed, installed when the program
// loads: a press on a field picks it up and, while the button is held, the
// field draws the outline it would have where the mouse takes it; it moves
// there once, when the button is released. The arrow keys move it a pixel
// at a time. Each move is one step of its window's undo list. Every other
// click and key of a field being designed is taken, so that a design never
// acts as a live window. Before any field, the class editors have the
// design-switch shortcut: it runs the window of the class editor in front,
// or opens the editor of the class of the window in front.

#include "core/text/strxxx.h"
#include "core/util/designmove.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/compstore.h"
#include "ide/designsel.h"
#include "ide/propinsp.h"
#include "ide/tqffmtref.h"
#include "ide/tqfmmenumod.h"
#include "ide/wndmod.h"
#include "menus/qmenu.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {

// The design-switch shortcut, a menu line's shortcut, and the editor's
// context command it gives a window class editor: open the class as a
// running window (a remote form editor tests its form).
constexpr int32_t kResDesignSwitch = 4184;
constexpr int32_t kLocmenuRunClass = 27;
// Fields that keep the shortcut while they hold the mouse capture.
constexpr int32_t kIconArrayKind = 1056;
constexpr uint16_t kShortcutFlags = qkey::kShift | qkey::kOption | qkey::kControl | qkey::kPlatform | qkey::kVirtual;

// A context-menu command for a class editor's window, run when its turn
// on the stack comes: the editor hears it as its context-menu message while
// it is still the field it was made for.
class designlocmenu final : public tqcLocmenu {
 public:
  designlocmenu(tqfld* editor, int32_t command)
      : tqcLocmenu(editor, command, 0, 0), mUnique(editor != nullptr ? editor->uniqueid() : 0) {}
  void exec() override {
    if (tqfld::isValid(field, mUnique) && field->haswindow()) {
      int32_t command = parms[0];
      WNDsendMessage(field->hwnd(), kMsgLocalCommand, 0, reinterpret_cast<unsigned long>(&command));
    }
    delete this;
  }
  tqcmd* dup() const override { return new designlocmenu(field, parms[0]); }

 private:
  static constexpr unsigned kMsgLocalCommand = tqcLocmenu::kLocmenuMessage;
  int32_t mUnique;
};

class designside final : public flddesignservice {
 public:
  bool click(tqfld* field, HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point) override {
    if (!tqfld::isValid(field)) return false;
    qpoint at = point ? *point : qpoint{0, 0};
    if (WNDisValid(hwnd)) WNDmapWindowPoint(hwnd, kHWNDscreen, &at);
    // A window class editor's design has the selection's own handling.
    if (tqfWndMod* editor = editorof(field)) return editor->designMouse(field, msg, at, k ? k->flags : 0);
    switch (msg) {
      case kWMlButtonDown:
        designrulers::clearRulerMousePosition();
        mField = field;
        mUnique = field->uniqueid();
        mStart = at;
        mMoved = false;
        mShown = false;
        return true;
      case kWMmouseMove:
        designrulers::mouseAt(field->getWrfmtField(), at);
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
  void inspectorline(short attribute) override { gPropertyInspectorUpdateAnum(attribute); }

  void rulersforgetmouse(tqfld*) override { designrulers::clearRulerMousePosition(); }
  void paintgrid(tqfld* container, HWNDstruct* hwnd, WNDpaintStruct* ps) override {
    if (!tqfld::isValid(container) || !(container->state(2) & tqfld::kState2Design)) return;
    if (tqfWndMod* editor = editorof(container)) editor->paintGrid(hwnd, ps);
  }
  void rulerpositions(FLDdragDrop* drag, bool show) override {
    if (show)
      designrulers::showRulerPositions(drag);
    else
      designrulers::hideRulerPositions(drag);
  }

  // A field that is so already is as the method asked: true either way.
  bool selectfield(tqwfld* top, tqfld* field, bool on) override {
    designsel::selectField(top, field, on);
    return true;
  }
  void resetknobs(tqfld* host, bool updateInspector) override {
    if (tqfld* top = host ? host->getWField() : nullptr)
      designsel::resetDesignKnobs(dynamic_cast<tqwfld*>(top), updateInspector);
  }
  bool setudnumber(tqwfld* top, tqfld* field, short number) override {
    return designsel::setUdNumber(top, field, number);
  }
  // A field dropped under another parent takes its place there by its
  // number, as renumbering places it.
  bool abovefield(tqfld* parent, tqfld* field, tqfld*& above) override {
    above = parent->getAboveField(static_cast<int16_t>(field->udnumber()));
    return true;
  }
  // The class's editors rebuild their lists of its objects, keeping their
  // places.
  void renamed(tqwfld* top, tqfld*) override {
    if (auto* editor = dynamic_cast<tqfFmtref*>(top)) tqfMmenumod::objectChanged(editor->getfref(), 0, -1);
  }

  bool classeditorkey(qkey* k) override {
    if (k == nullptr || !capturekeeps()) return false;
    qkey typed = *k;
    uppc(typed);
    convformenu(typed);
    const qkey& shortcut = designswitch();
    if (shortcut.character == 0 && shortcut.flags == 0) return false;
    if (typed.character != shortcut.character || (typed.flags & kShortcutFlags) != (shortcut.flags & kShortcutFlags))
      return false;
    tqwnd* const front = frontwindow();
    if (front != nullptr && front->gnum == kEditMethods) return false;
    // Without a method stack the switch cannot run: the key is not taken.
    tqcSstack* const stack = tqcSstack::getStackForCurrentThread();
    if (stack == nullptr) return false;
    WNDreleaseCapture(kCaptureMouse);
    if (front != nullptr && (front->gnum == kEditWindow || front->gnum == kEditRemoteForm) && front->wfld != nullptr)
      stack->push(new designlocmenu(front->wfld, kLocmenuRunClass));
    else
      stack->push(new tqcGnum(kGnumModifyTopClass));
    return true;
  }

  bool key(tqfld* field, HWNDstruct*, unsigned msg, qkey* k) override {
    if (!tqfld::isValid(field) || k == nullptr) return false;
    if (msg != kWMkeyDown) return true;
    if (tqfWndMod* editor = editorof(field)) return editor->doDesignKey(*k);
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

  // The component store's fields drop into a window class editor's
  // design as new fields.
  bool designdragdrop(tqfld* top, HWNDstruct*, unsigned long sub, unsigned long lParam, uint32_t& result) override {
    auto* editor = dynamic_cast<tqfWndMod*>(top);
    return editor != nullptr && editor->storeDrop(sub, reinterpret_cast<void*>(lParam), result);
  }
  // The class's notation asks the editor open on it for the field of an
  // object first.
  tqfld* classeditorfield(const fmtref& cls, int32_t ident) override {
    tqfWndMod* editor = tqfWndMod::find(cls);
    if (editor == nullptr) return nullptr;
    for (tqfld* at = nullptr; editor->belowChild(at, 1, 0);)
      if (at->fieldnumber() == ident) return at;
    return nullptr;
  }

 private:
  // The window class editor a field (or its top field) is designed in.
  static tqfWndMod* editorof(tqfld* field) {
    if (auto* editor = dynamic_cast<tqfWndMod*>(field)) return editor;
    return dynamic_cast<tqfWndMod*>(field->getWrfmtField());
  }
  // While a window holds the mouse capture, only a hot field, an icon
  // array or a field of a tool group lets the shortcut through.
  static bool capturekeeps() {
    HWNDstruct* const held = WNDgetCapture(kCaptureMouse);
    if (held == nullptr) return true;
    tqfld* const f = tqfld::getValidField(held);
    if (f == nullptr) return false;
    if (f->isHot() || f->kind() == kIconArrayKind) return true;
    tqwfld* const group = f->getWrfmtField();
    return group != nullptr && group->kind() == tqfld::kToolGroupKind;
  }
  // The shortcut, read from its menu line the first time it is wanted
  // (and again while it reads as no key).
  static const qkey& designswitch() {
    static qkey shortcut;
    if (shortcut.character == 0 && shortcut.flags == 0) {
      str255 line;
      rstr(kResDesignSwitch, line);
      int32_t id = 0, submenu = 0;
      uchar style = 0;
      qmenu::convrstr(0, line, id, shortcut, style, submenu, nullptr);
    }
    return shortcut;
  }
  // The front window, passing over the component store and the property
  // inspector (twice at most).
  static tqwnd* frontwindow() {
    tqwnd* w = nullptr;
    if (!tqwnd::nextWindow(w)) return nullptr;
    for (int passed = 0; passed < 2 && w != nullptr; passed++) {
      if (w->gnum != tqfComponentStore::kKind && w->gnum != tqfPropertyInspector::kKind) break;
      if (!tqwnd::nextWindow(w)) return nullptr;
    }
    return w;
  }

  bool held(tqfld* field) const { return mField == field && tqfld::isValid(field) && field->uniqueid() == mUnique; }

  // Moves the field's window; the first move of a gesture keeps the old
  // place in the undo list.
  void move(tqfld* field, int32_t dv, int32_t dh) {
    if ((dv == 0 && dh == 0) || !field->haswindow()) return;
    HWNDstruct* const frame = field->frameHwnd();
    if (!mMoved) {
      if (tqwfld* top = field->getWrfmtField(); top && top != field) top->saveUndoPlace(field, tqwfld::kActMoved);
      mMoved = true;
    }
    DSGNmoveSizeInfoStruct m = record(field, dv, dh);
    WNDsendMessage(frame, tqfld::kMsgDesign, tqfld::kDesignMoveSize, reinterpret_cast<unsigned long>(&m));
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
  // (drawn inverting: drawn again, it goes), over the windows of the other
  // fields within its parent.
  static void feedback(tqfld* field, DSGNmoveSizeInfoStruct& m) {
    tqwfld* const top = field->getWrfmtField();
    if (!field->haswindow() || top == nullptr || !top->haswindow()) return;
    HDCstruct* const dc = WNDstartDrawOver(top->hwnd(), m.parent ? m.parent : top->hwnd());
    field->WndProc(field->hwnd(), tqfld::kMsgDesign, tqfld::kDesignFeedback, reinterpret_cast<unsigned long>(&m),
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
