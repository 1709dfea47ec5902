// The toolbar class editor's window: the design toolbar of the menus layer
// drawn in it and handed its presses and keys, the window sized to the
// tools, the File menu's lines and commands, and new tools placed where a
// component lands.

#include "ide/tqftooledit.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "ide/compstore.h"
#include "ide/designmenu.h"
#include "ide/ebrowser.h"
#include "ide/fmtprint.h"
#include "ide/propinsp.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "menus/menumsg.h"
#include "menus/tooledit.h"
#include "menus/toolgroupinst.h"
#include "menus/tooleditwindow.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100;
// Where the window opens, and the room above and below the tools.
constexpr qpoint kOpensAt{90, 140};
constexpr int32_t kMargin = 8;
// The local menu's message, the File menu's kind (its messages are the
// fields' kMsgEditState and kMsgEditCommand), its texts and lines.
constexpr int32_t kMsgLocalCommand = tqcLocmenu::kLocmenuMessage;
constexpr intptr_t kFileMenu = 1;
constexpr int32_t kResSave = 6070, kResPrint = 6071, kResRevert = 6072;
enum : int32_t { kFileSave = 1, kFilePrint, kFileRevert, kFileProperties };
// The note shown before a first editor opens, the caption of its box that
// stops it, and the setting that the box sets.
constexpr int32_t kMsgInheritedEvents = 22566;
constexpr int32_t kMsgOpening = 5052, kResDontShowAgain = 15024, kCfgNoOpeningNote = 1003;
// The key that opens methods (F8).
constexpr vchar kKeyMethods = static_cast<vchar>(vkF1 + 7);

}  // namespace

namespace {

// The store's toolbar components, let go over a toolbar class editor, make
// tools where they land; other drags go to the handler installed before.
compStoreDropHandler sOtherStoreDrops = nullptr;
bool droptool(tqwnd* target, const qpoint& desktop, const compStoreDrag& drag) {
  auto* editor = target != nullptr ? dynamic_cast<tqfToolEdit*>(target->wfld) : nullptr;
  if (editor == nullptr) return sOtherStoreDrops != nullptr && sOtherStoreDrops(target, desktop, drag);
  if (drag.fieldkind != kCSTtoolKind || compStoreEntryOfDrag(drag) == nullptr || !editor->haswindow()) return false;
  qpoint at = desktop;
  WNDmapWindowPoint(kHWNDdesktop, editor->hwnd(), &at);
  return editor->dropcomponent(drag.fieldtype, at);
}

const bool kTakesToolDrops = (sOtherStoreDrops = setCompStoreDropHandler(droptool), true);

}  // namespace

tqfToolEdit::tqfToolEdit(const fmtref& cls) : tqfFmtref(kKind, kDocumentStyle, 0, cls) {
  std::unique_ptr<tooleditor> editor;
  if (mRegError == 0) mRegError = tooleditor::open(cls, editor);
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  // Where the window setup was last saved, else the default place; its
  // width is the least the window keeps.
  qrect place{kOpensAt.v, kOpensAt.h, kOpensAt.v + tooleditwindow::kHeight + 2 * kMargin - 1,
              kOpensAt.h + kLeastWidth - 1};
  CFGgetConfigRect(cfgToolbarClassEditor, place);
  mOpenedWidth = std::max(place.right - place.left + 1, kLeastWidth);
  place.right = place.left + mOpenedWidth - 1;
  setupownwindow(place, name);
  if (editor == nullptr) return;
  mDesign = std::make_unique<tooleditwindow>(
      std::move(editor), hwnd(), [this](int32_t width, int32_t height) { sizewindow(width, height); },
      [this] {
        qrect r;
        getwnd()->getwrect(r);
        CFGsetConfigRect(cfgToolbarClassEditor, r);
      });
  mDesign->setevents([this] { showevents(); });
}

tqfToolEdit::~tqfToolEdit() {
  if (mRegError == 0) dosave(1);
  // What the inspector shows for the editor goes with it.
  gPropertyInspectorClearAll(this);
  mDesign.reset();
}

int16_t tqfToolEdit::open(const fmtref& cls) {
  if (!cls.isprivate() && find(cls) == nullptr) opening();
  return openclasseditor<tqfToolEdit>(cls);
}

void tqfToolEdit::opening() {
  int32_t quiet = 0;
  CFGgetConfigLong(cfgToolbarClassEditor, kCfgNoOpeningNote, quiet, 0);
  if (quiet != 0) return;
  // Whatever the answer, the editor opens; only the box counts.
  bool ticked = false;
  str255 note;
  rstr(kMsgOpening, note);
  noyesBox(kMsgOpening, note, 0, kResDontShowAgain, ticked);
  if (ticked) CFGsetConfigLong(cfgToolbarClassEditor, kCfgNoOpeningNote, 1);
}

tqfToolEdit* tqfToolEdit::find(const fmtref& cls) { return findclasseditor<tqfToolEdit>(cls); }

void tqfToolEdit::sizewindow(int32_t width, int32_t height) {
  tqwnd* const w = getwnd();
  if (w == nullptr) return;
  qrect r;
  w->getwrect(r);
  const int32_t wide = std::max(mOpenedWidth, width + kRightRoom);
  const int32_t high = height + 2 * kMargin;
  if (r.right - r.left + 1 == wide && r.bottom - r.top + 1 == high) return;
  w->setwrect(qrect{r.top, r.left, r.top + high - 1, r.left + wide - 1}, 1);
  if (haswindow()) WNDmoveWindow(hwnd(), 0, 0, wide, high, 1);
}

int16_t tqfToolEdit::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

void tqfToolEdit::redraw(tqappfile*, int32_t) {
  if (mDesign == nullptr || mRedrawing) return;
  mRedrawing = true;
  tooleditor& editor = mDesign->editor();
  const int32_t selected = editor.selected();
  editor.rebuild();
  editor.select(0);
  editor.select(selected);
  mDesign->refresh();
  mRedrawing = false;
}

// ---------------------------------------------------------------- the File menu

void tqfToolEdit::filestate(FLDfileState& state) const {
  designmenu::classfilestate(state, mRef, kResSave, kResPrint, kResRevert);
}

bool tqfToolEdit::filecommand(int32_t command) {
  if (!tqappfile::isvalid(mRef.app)) return false;
  switch (command) {
    case kFileSave: return dosave(1) == 0;
    case kFilePrint: return fmtprint::print(mRef, this, 0);
    case kFileRevert: {
      if (!designmenu::askRevert()) return false;
      // The changes not saved go; the design shows the class as stored.
      mRef.app->release(mRef.cls);
      if (mDesign) mDesign->editor().select(0);
      redraw(mRef.app, mRef.cls);
      return true;
    }
    case kFileProperties: designmenu::showProperties(); return true;
    default: return false;
  }
}

void tqfToolEdit::showselection(bool always) {
  if (mDesign == nullptr || gPropInspector == nullptr) return;
  const tooleditor& editor = mDesign->editor();
  if (!always && editor.selected() == mShownSelection) return;
  mShownSelection = editor.selected();
  locptype loc;
  loc.setfref(mRef.app, 0);
  fmtref owner;
  short number = 0;
  // An inherited tool cannot be changed here: the inspector is given no
  // item of the superclass that defines it, and shows the class.
  const bool own = editor.definedin(owner, number) && owner.app == mRef.app && owner.cls == mRef.cls;
  std::unique_ptr<tqitemref> item;
  if (own) item.reset(tqiAppfmtobj::make(loc, owner, kFmtToolbar, number, 0, nullptr, 0));
  else item.reset(tqiAppfmt::make(loc, mRef, kFmtToolbar, nullptr, 0));
  if (item != nullptr) doPropInspector(loc, this, mRef.app, item.get(), 1);
}

void tqfToolEdit::showevents() {
  fmtref owner;
  short number = 0;
  const tooleditor& editor = mDesign->editor();
  if (!editor.definedin(owner, number) || number == 0) return;
  // A superclass's tool has its events set in that class.
  if (owner.app != mRef.app || owner.cls != mRef.cls) {
    str255 text;
    rstr(kMsgInheritedEvents, text);
    okText(kMsgInheritedEvents, text);
    return;
  }
  locptype loc;
  loc.setfref(mRef.app, 0);
  const std::unique_ptr<tqitemref> item(tqiAppfmtobj::make(loc, owner, kFmtToolbar, number, 0, nullptr, 0));
  // The browser's pop-up shows below the tool, from the top of the usable
  // screen.
  const auto& tools = editor.tools();
  const auto at = std::find_if(tools.begin(), tools.end(),
                               [&](const tooleditor::tool& t) { return t.unique == editor.selected(); });
  const auto k = static_cast<size_t>(at - tools.begin());
  qrect r = k < mDesign->rects().size() ? mDesign->rects()[k] : qrect{0, 0, 0, 0};
  qpoint corner{r.bottom, r.left};
  if (haswindow()) WNDmapWindowPoint(hwnd(), kHWNDscreen, &corner);
  qrect screen{};
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  ebrowser::popupevents(item.get(), corner.v - screen.top, corner.h);
}

// ---------------------------------------------------------------- drops

bool tqfToolEdit::dropcomponent(int32_t tooltype, const qpoint& at) {
  if (mDesign == nullptr || mReadOnly || tooltype < kToolSeparator || tooltype > kToolPatternPicker) return false;
  tooleditor& editor = mDesign->editor();
  const int32_t made = editor.inserttool(mDesign->insertplace(at), tooltype);
  if (made == 0) return false;
  editor.select(made);
  mDesign->refresh();
  bringtofront();
  showselection();
  return true;
}

// ---------------------------------------------------------------- the window

bool tqfToolEdit::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr || mDesign == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  mDesign->draw(ps->dc, client);
  return true;
}

bool tqfToolEdit::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (mDesign == nullptr || point == nullptr) return true;
  const bool done = designmouse(msg, *point);
  showselection();
  return done;
}

bool tqfToolEdit::designmouse(unsigned msg, const qpoint& at) {
  const qpoint* point = &at;
  mDesign->setreadonly(mReadOnly);
  switch (msg) {
    case kWMlButtonDown:
    case kWMrButtonDown:
      if (mDesign->press(*point, msg == kWMrButtonDown) && (mDesign->widening() != 0 || mDesign->moving() != 0) &&
          haswindow())
        WNDsetCapture(hwnd(), kCaptureMouse);
      return true;
    case kWMlButtonDblClk:
      // On a tool its methods, elsewhere the class's.
      if (const int32_t tool = mDesign->toolat(*point); tool != 0) {
        mDesign->editor().select(tool);
        mDesign->refresh();
        mDesign->openmethods(true);
      } else {
        mDesign->openmethods(false);
      }
      return true;
    case kWMmouseMove: mDesign->drag(point->h); return true;
    case kWMlButtonUp:
      if (mDesign->release() && haswindow() && WNDhasCapture(hwnd(), kCaptureMouse))
        WNDreleaseCapture(kCaptureMouse);
      return true;
    default: return true;
  }
}

bool tqfToolEdit::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr || mDesign == nullptr) return false;
  const bool done = designkey(*k);
  showselection();
  return done;
}

bool tqfToolEdit::designkey(const qkey& key) {
  const qkey* k = &key;
  mDesign->setreadonly(mReadOnly);
  if (k->getvchar() == kKeyMethods) {
    // Shift with it: the selected tool's methods (a beep for none or a
    // separator); alone the class's.
    if (!k->isshift()) mDesign->openmethods(false);
    else if (!mDesign->openmethods(true)) bellp();
    return true;
  }
  switch (k->getvchar()) {
    case vkLeft: return mDesign->key(tooleditwindow::editkey::previous);
    case vkRight: return mDesign->key(tooleditwindow::editkey::next);
    case vkDelete: return mDesign->key(tooleditwindow::editkey::erase);
    case vkReturn:
    case vkEnter:
      // The selected tool's methods, or the class's with none selected.
      mDesign->openmethods(mDesign->editor().selected() != 0);
      return true;
    default: return false;
  }
}

intptr_t tqfToolEdit::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgEditState && wParam == kFileMenu && lParam != 0) {
    filestate(*reinterpret_cast<FLDfileState*>(lParam));
    return 1;
  }
  if (message == kMsgEditCommand && wParam == kFileMenu) return filecommand(static_cast<int32_t>(lParam)) ? 1 : 0;
  if (message == kMsgLocalCommand && lParam != 0 && mDesign != nullptr) {
    mDesign->setreadonly(mReadOnly);
    mDesign->command(*reinterpret_cast<const int32_t*>(lParam));
    return 1;
  }
  return tqfFmtref::WndProc(message, wParam, lParam);
}
