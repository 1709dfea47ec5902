// The menu class editor: the menu's lines (its own and those it inherits)
// read from and written into the class, the trial installation, the
// context menu, and the window's drawing, clicks and typing.

#include "ide/menuedit.h"

#include <algorithm>
#include <memory>
#include <iterator>
#include <utility>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/data/lsttype.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "ide/designmenu.h"
#include "ide/fmtprint.h"
#include "ide/idedialog.h"
#include "ide/menueditfields.h"
#include "ide/propinsp.h"
#include "ide/tqfmmenumod.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "menus/calctext.h"
#include "menus/classlines.h"
#include "menus/menuinst.h"
#include "menus/menufmt.h"
#include "menus/menumsg.h"
#include "menus/menutrack.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/wrrecords.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100;
constexpr qrect kPlace{80, 120, 439, 479};
constexpr unsigned kMsgLocalCommand = tqcLocmenu::kLocmenuMessage;
// The class commands that install a menu class's menu and remove it.
constexpr int16_t kClassInstallMenu = 50, kClassRemoveMenus = 51;
// The class commands that open a class's editor and its methods.
constexpr int16_t kClassOpenEditor = 60, kClassMethods = 62;
// The File menu's state and commands, and its lines; an inherited line's
// events are set in the class that defines it.
constexpr int32_t kMsgMenuState = kMsgEditState, kMsgMenuRun = tqfld::kMsgEditCommand, kFileMenu = 1;
enum : int32_t { kFileSave = 1, kFilePrint, kFileRevert, kFileProperties };
constexpr int32_t kResSave = 6090, kResPrint = 6091, kResRevert = 6092, kMsgInheritedEvents = 22580;
// The methods key (F8).
constexpr vchar kKeyMethods = static_cast<vchar>(vkF1 + 7);
// The window's layout: the title bar, then one row per line.
constexpr int32_t kTitleHeight = 22, kMargin = 8;
// The bar's and the list's field numbers.
constexpr int32_t kBarField = 1, kListField = 2;
// The window is at least this wide and high.
constexpr int32_t kLeastSide = 200;
// The question before a line is deleted.
constexpr int32_t kAskDeleteLine = 6298;
// The design message's code of the class's read-only state.
constexpr unsigned long kDesignReadOnly = 41;

}  // namespace

tqfMenuEdit::tqfMenuEdit(const fmtref& cls) : tqfFmtref(kKind, kDocumentStyle, 0, cls) {
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  // The place and the quick typing option the store keeps.
  qrect kept{};
  CFGgetConfigRect(cfgMenuClassEditor, kept);
  setupownwindow(kept.right > kept.left && kept.bottom > kept.top ? kept : kPlace, name);
  int32_t quick = 1;
  CFGgetConfigLong(cfgMenuClassEditor, kItemQuickTyping, quick, 1);
  mQuickTyping = quick != 0;
  makefields();
  rebuild();
}

void tqfMenuEdit::makefields() {
  if (!haswindow()) return;
  const int32_t right = kMargin + kWidth - 1;
  FLDcreateStruct b = idedialog::child(this, kBarField, tqfDesignMenubar::kKind,
                                       qrect{kMargin, kMargin, kMargin + kTitleHeight - 2, right});
  mBar = dynamic_cast<tqfDesignMenubar*>(idedialog::place(new tqfDesignMenubar(&b, this), b));
  if (mBar != nullptr) {
    mBar->addMenu(mRef);
    mBar->setCurMenu(1);
  }
  FLDcreateStruct l = idedialog::child(this, kListField, tqfMenuList::kKind,
                                       qrect{kMargin + kTitleHeight, kMargin, kMargin + kTitleHeight + 2 * dlgdraw::kRowHeight, right});
  mList = dynamic_cast<tqfMenuList*>(idedialog::place(new tqfMenuList(&l, this), l));
}

tqfMenuEdit::~tqfMenuEdit() {
  if (mRegError == 0) dosave(1);
}

int16_t doMenuEdit(const fmtref& cls) { return openclasseditor<tqfMenuEdit>(cls); }

tqfMenuEdit* tqfMenuEdit::find(const fmtref& cls) { return findclasseditor<tqfMenuEdit>(cls); }

void tqfMenuEdit::rebuild() {
  mCombined.reset();
  mOwn.clear();
  classholder c(mRef);
  if (c.get() == nullptr) return;
  mCombined.reset(c->makeCombinedClass());
  short err = 0;
  appfmt combined(mCombined.get(), 0, mRef.app, &err);
  if (err != 0) return;
  for (short n = 1, count = combined.getfldcnt(0); n <= count; ++n) {
    fmtref owner;
    short number = 0;
    uchar inherited = 0;
    const bool known = c->getDesignFldno(combined, n, owner, number, inherited);
    mOwn.push_back(known && !inherited ? number : short{0});
  }
  mCurrent = std::clamp<short>(mCurrent, 0, static_cast<short>(mOwn.size() + 1));
  if (mList != nullptr) mList->resizeMenu();
}

void tqfMenuEdit::redraw(tqappfile*, int32_t) {
  rebuild();
  // A title assigned meanwhile is placed anew.
  if (mBar != nullptr) mBar->updateTitle();
  invalidate();
}

short tqfMenuEdit::linecount() { return static_cast<short>(mOwn.size()); }

bool tqfMenuEdit::lineowner(short n, fmtref& owner, short& number) {
  classholder c(mRef);
  if (c.get() == nullptr || mCombined == nullptr || n < 1 || n > linecount()) return false;
  short err = 0;
  appfmt combined(mCombined.get(), 0, mRef.app, &err);
  uchar inherited = 0;
  return err == 0 && c->getDesignFldno(combined, n, owner, number, inherited);
}

crbtype* tqfMenuEdit::linerow(short n) {
  if (mCombined == nullptr || n < 1 || n > linecount()) return nullptr;
  short err = 0;
  appfmt combined(mCombined.get(), 0, mRef.app, &err);
  if (err != 0) return nullptr;
  return convrec::definitionrow(combined.getfldcrb(n, 0), n, convrec::menulinedef(), convrec::kLineColumns);
}

std::string tqfMenuEdit::linetext(short n) {
  crbtype* rec = linerow(n);
  if (rec == nullptr) return {};
  // A calculated text reads its names in the class that owns the line.
  fmtref owner = mRef;
  short number = 0;
  if (lineinherited(n)) lineowner(n, owner, number);
  fldval text;
  getcalctext(rec, convrec::kLineText, owner, text);
  str255 t;
  text.getchar(t, 0);
  return platformtext(t);
}

bool tqfMenuEdit::lineenabled(short n) {
  crbtype* rec = linerow(n);
  return rec != nullptr && rec->getlong(convrec::kLineEnabled) != 0;
}

short tqfMenuEdit::classplace(short n) const {
  for (size_t k = static_cast<size_t>(std::max<short>(n, 1) - 1); k < mOwn.size(); ++k)
    if (mOwn[k] != 0) return mOwn[k];
  return 0;
}

short tqfMenuEdit::placeofown(short number) const {
  for (size_t k = 0; k < mOwn.size(); ++k)
    if (mOwn[k] == number) return static_cast<short>(k + 1);
  return 0;
}

void tqfMenuEdit::setcurrent(short n) {
  mCurrent = std::clamp<short>(n, 0, static_cast<short>(linecount() + 1));
  mTyping.active = false;
  invalidate();
  updatePropertyInspector();
}

void tqfMenuEdit::updatePropertyInspector() {
  // The open inspector shows the current line (the menu itself when none
  // is) for this editor.
  if (gPropInspector == nullptr) return;
  const std::unique_ptr<tqitemref> item(notationItem(mList, true));
  if (item == nullptr) return;
  locptype loc;
  loc.setfref(mRef.app, mRef.cls);
  doPropInspector(loc, this, mRef.app, item.get(), 1);
}

std::string tqfMenuEdit::titleof(const fmtref& menu) {
  if (!tqappfile::isvalid(menu.app)) return {};
  str255 t;
  {
    classholder c(menu);
    fldval title;
    crbtype* head = c.get() != nullptr ? menufmt(*c.get(), menu).line(0, 0) : nullptr;
    if (head != nullptr) getcalctext(head, convrec::kLineText, menu, title);
    if (!title.isnull()) title.getchar(t, 0);
  }
  // A menu without a title of its own shows its name.
  if (t.empty()) menu.app->getname(menu.cls, t);
  return platformtext(t);
}

namespace {

// Whether a menu record's title (line 0's text) is empty.
bool notitle(appfmt& fmt, const fmtref& cls) {
  crbtype* head = menufmt(fmt, cls).line(0, 0);
  if (head == nullptr) return true;
  fldval title;
  getcalctext(head, convrec::kLineText, cls, title);
  str255 t;
  if (!title.isnull()) title.getchar(t, 0);
  return t.empty();
}

}  // namespace

bool tqfMenuEdit::titleinherited() {
  // The title the class shows is its superclass's while its own is empty.
  classholder c(mRef);
  if (c.get() == nullptr || mCombined == nullptr || !notitle(*c.get(), mRef)) return false;
  short err = 0;
  appfmt combined(mCombined.get(), 0, mRef.app, &err);
  return err == 0 && !notitle(combined, mRef);
}

bool tqfMenuEdit::setTitleText(const strxxx& text) {
  if (mReadOnly || titleinherited()) return false;
  {
    classholder c(mRef);
    if (c.get() == nullptr) return false;
    crbtype* head = menufmt(*c.get(), mRef).line(0, 1);
    if (head == nullptr || !putdesigntext(head, convrec::kLineText, mRef, text)) return false;
    c->setalt(kFmtColHeader);
  }
  rebuild();
  if (mBar != nullptr) mBar->updateTitle();
  invalidate();
  gPropertyInspectorUpdateAnum(kAttTitle);
  return true;
}

short tqfMenuEdit::insertLine(const strxxx& text, short position) {
  if (mReadOnly) return 0;
  short n = 0;
  {
    classholder c(mRef);
    if (c.get() == nullptr) return 0;
    // The line's values as a call gives them: its text, enabled.
    fldval t, on;
    t.setchar(text, 0);
    on.setlong(1);
    fldval* parms[2] = {&t, &on};
    tqitemref item;
    locptype at;
    at.set(mRef);
    valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -2);
    n = addclassline(*c.get(), mRef, false, &item, position > 0 ? classplace(position) : 0, 1, vp);
  }
  rebuild();
  invalidate();
  return n != 0 ? placeofown(n) : 0;
}

bool tqfMenuEdit::setLineText(short n, const strxxx& text) {
  if (mReadOnly || lineinherited(n) || n < 1 || n > linecount()) return false;
  {
    classholder c(mRef);
    const short own = mOwn[static_cast<size_t>(n - 1)];
    if (c.get() == nullptr) return false;
    crbtype* rec =
        convrec::definitionrow(c->getfldcrb(own, 1), own, convrec::menulinedef(), convrec::kLineColumns);
    if (rec == nullptr || !putdesigntext(rec, convrec::kLineText, mRef, text)) return false;
    c->setalt(kFmtColFields);
  }
  rebuild();
  invalidate();
  return true;
}

bool tqfMenuEdit::deleteLine(short n) {
  if (mReadOnly || lineinherited(n) || n < 1 || n > linecount()) return false;
  {
    classholder c(mRef);
    if (c.get() == nullptr || !c->deletefld(mOwn[static_cast<size_t>(n - 1)])) return false;
  }
  rebuild();
  if (mCurrent > linecount() + 1) mCurrent = static_cast<short>(linecount() + 1);
  invalidate();
  return true;
}

bool tqfMenuEdit::moveLine(short from, short to) {
  if (mReadOnly || lineinherited(from) || from < 1 || from > linecount()) return false;
  const short own = mOwn[static_cast<size_t>(from - 1)];
  // Onto an own line: its place; onto an inherited one or past the end:
  // before the class's next own line, or last.
  short place = to >= 1 && to <= linecount() ? mOwn[static_cast<size_t>(to - 1)] : 0;
  if (place == 0) {
    place = classplace(to);
    const auto owncount = static_cast<short>(std::count_if(mOwn.begin(), mOwn.end(), [](short k) { return k != 0; }));
    if (place == 0) place = owncount;
    else if (own < place) --place;
  }
  bool moved = false;
  {
    classholder c(mRef);
    if (c.get() == nullptr) return false;
    moved = wrrec::movefield(*c.get(), mRef, own, place);
  }
  rebuild();
  invalidate();
  return moved;
}

int16_t tqfMenuEdit::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

void tqfMenuEdit::buildContentMenu(qmenu& menu) {
  menu.open(kContextMenu, kContextMenu);
  // The events line is the edition's own classes'.
  if (!mRef.isQUorvelClass()) menu.delline(kCmdEvents);
  if (menuinst::find(mRef, 0) != nullptr) {
    str255 text;
    rstr(kResRemoveLine, text);
    menu.setid(kCmdInstall, kCmdRemove);
    menu.settext(kCmdRemove, text);
  }
  const bool writable = !mReadOnly;
  const bool online = mCurrent >= 1 && mCurrent <= linecount();
  const bool hastext = online && !linetext(mCurrent).empty();
  menu.enable(kCmdInsert, writable ? 1 : 0);
  menu.enable(kCmdDelete, writable && online && !lineinherited(mCurrent) ? 1 : 0);
  menu.enable(kCmdLineMethods, hastext ? 1 : 0);
  menu.enable(kCmdEvents, hastext ? 1 : 0);
  menu.enable(kCmdOpenOwner, online && lineinherited(mCurrent) ? 1 : 0);
  menu.check(kCmdQuickTyping, mQuickTyping ? 1 : 0);
}

std::vector<tqfMenuEdit::contextline> tqfMenuEdit::contextmenu() {
  qmenu menu;
  buildContentMenu(menu);
  std::vector<contextline> lines;
  for (int16_t k = 1, count = menu.countlines(0); k <= count; ++k)
    if (const int32_t id = menu.getid(k); id != 0) lines.push_back({id, menu.isenabled(id), menu.ischecked(id)});
  menu.close(0, 0);
  return lines;
}

bool tqfMenuEdit::openContextMenu(const qpoint& at) {
  if (!haswindow()) return false;
  qmenu menu;
  buildContentMenu(menu);
  const int32_t picked = menu.popup(hwnd(), at);
  menu.close(0, 0);
  return picked != 0 && localCommand(picked);
}

bool tqfMenuEdit::localCommand(int32_t command) {
  switch (command) {
    case kCmdInstall: {
      dosave(1);
      str255 name;
      mRef.app->getname(mRef.cls, name);
      return mRef.dofcmd(kClassInstallMenu, &name) == 0;
    }
    case kCmdRemove: return mRef.dofcmd(kClassRemoveMenus, nullptr) == 0;
    case kCmdInsert: return insertLine(str255(), mCurrent == 0 ? 1 : mCurrent <= linecount() ? mCurrent : 0) != 0;
    case kCmdDelete: return deleteLine(mCurrent);
    case kCmdQuickTyping: mQuickTyping = !mQuickTyping; return true;
    case kCmdLineMethods: return openLineMethods();
    case kCmdClassMethods: dosave(0); return mRef.dofcmd(kClassMethods, nullptr) == 0;
    case kCmdSaveSetup: saveSetup(); return true;
    case kCmdGlobal: designmenu::showProperties(); return true;
    case kCmdEvents: showevents(); return true;
    case kCmdOpenOwner: {
      // The class that owns an inherited line opens in its editor; an own
      // line has nothing above it to open.
      fmtref owner;
      short number = 0;
      if (!lineinherited(mCurrent) || !lineowner(mCurrent, owner, number)) {
        bellp();
        return false;
      }
      return owner.dofcmd(kClassOpenEditor, nullptr) == 0;
    }
    default: return false;
  }
}

uint32_t tqfMenuEdit::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  if (msg == kMsgLocalCommand && lParam != 0) return localCommand(*reinterpret_cast<const int32_t*>(lParam)) ? 1 : 0;
  if (msg == tqfld::kMsgFieldItem && extra != 0) {
    *reinterpret_cast<tqitemref**>(extra) = notationItem(reinterpret_cast<tqfld*>(lParam), wParam != 0);
    return 1;
  }
  if (msg == tqfld::kMsgDesign && wParam == kDesignReadOnly) {
    // The class's read-only state switched: nothing of it changes here
    // while it is read-only.
    setreadonly(lParam != 0);
    invalidate();
    return 1;
  }
  if (msg == kWMposChanged && h == hwnd() && mList != nullptr) {
    // A new size: the scroll bar follows.
    const auto* pos = reinterpret_cast<const WNDwindowPosStruct*>(lParam);
    if (pos == nullptr || !(pos->flags & kSWPnoSize)) updateScrollbars();
  }
  if (msg == kWMminMax && lParam != 0) {
    auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam);
    info->mintrackh = kLeastSide;
    info->mintrackv = kLeastSide;
    return 0;
  }
  return tqfFmtref::WndProc(h, msg, wParam, lParam, extra);
}

int32_t tqfMenuEdit::getMaxHeight() {
  qrect client{0, 0, -1, -1}, list{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  if (mList != nullptr && mList->haswindow()) WNDgetWindowRect(mList->hwnd(), &list);
  return std::max(client.bottom - client.top + 1, kMargin + kTitleHeight + (list.bottom - list.top + 1) + kMargin);
}

void tqfMenuEdit::updateScrollbars() {
  if (!haswindow()) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const int32_t shown = client.bottom - client.top + 1, content = getMaxHeight();
  const unsigned long style = WNDgetWindowLong(hwnd(), kLongStyle);
  const bool scrolls = shown < content;
  // The bar goes with the menu at its start again.
  if (!scrolls && (style & kWSvScroll)) scroll(hwnd(), kWMvScroll, kSBthumbPosition, 1, 0);
  if (scrolls != ((style & kWSvScroll) != 0))
    WNDsetWindowLong(hwnd(), kLongStyle, scrolls ? style | kWSvScroll : style & ~static_cast<unsigned long>(kWSvScroll));
  if (scrolls) {
    setScrollAmount(1, 1);
    WNDsetScrollRange(hwnd(), 1, 1, content, shown, 1);
  }
}

qrect tqfMenuEdit::linerect(short n) const {
  // The list's row, where the list stands in the window.
  qrect r = mList != nullptr ? mList->linerect(n) : qrect{};
  r.top += kMargin + kTitleHeight;
  r.bottom += kMargin + kTitleHeight;
  r.left += kMargin;
  r.right += kMargin;
  return r;
}

void tqfMenuEdit::invalidate() {
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  for (tqfld* f : {static_cast<tqfld*>(mBar), static_cast<tqfld*>(mList)})
    if (f != nullptr && f->haswindow()) f->inval(nullptr);
}

tqitemref* tqfMenuEdit::notationItem(tqfld* field, bool current) {
  locptype loc;
  loc.setfref(mRef.app, mRef.cls);
  short line = 0;
  if (field != nullptr && field == mList) {
    if (current) {
      line = mCurrent;
    } else if (mList->haswindow()) {
      qpoint at = tqfld::smLastMouseEventPoint;
      WNDmapWindowPoint(kHWNDscreen, mList->hwnd(), &at);
      line = mList->lineat(at);
    }
  }
  fmtref owner;
  short number = 0;
  if (line >= 1 && line <= linecount() && lineowner(line, owner, number) && number > 0) {
    if (mList != nullptr) return mList->lineitem(loc, owner, number, line);
    if (tqitemref* item = tqiAppfmtobj::make(loc, owner, kFmtMenu, number, 0, nullptr, 0)) return item;
  }
  return tqiAppfmt::make(loc, mRef, kFmtMenu, nullptr, 0);
}

bool tqfMenuEdit::linechecked(short n) {
  crbtype* rec = linerow(n);
  return rec != nullptr && rec->getlong(convrec::kLineChecked) != 0;
}

bool tqfMenuEdit::linecascade(short n) {
  short err = 0;
  if (mCombined == nullptr || n < 1 || n > linecount()) return false;
  appfmt combined(mCombined.get(), 0, mRef.app, &err);
  return err == 0 && menufmt(combined, mRef).hascascade(n);
}

qkey tqfMenuEdit::lineshortcutkey(short n) {
  short err = 0;
  if (mCombined == nullptr || n < 1 || n > linecount()) return {};
  appfmt combined(mCombined.get(), 0, mRef.app, &err);
  return err == 0 ? menufmt(combined, mRef).getShortCut(n, 0) : qkey{};
}

std::string tqfMenuEdit::lineshortcut(short n) { return shortcuttext(lineshortcutkey(n)); }

bool tqfMenuEdit::storeTyped() {
  // On the empty line past the last (or with no line current) the text
  // makes a new line at the end, which is current from then on.
  if (mCurrent >= 1 && mCurrent <= linecount()) return setLineText(mCurrent, mTyping.text);
  const short made = insertLine(mTyping.text);
  if (made == 0) return false;
  mCurrent = made;
  invalidate();
  return true;
}

bool tqfMenuEdit::typechar(uchar c) {
  if (mCurrent >= 1 && mCurrent <= linecount() && lineinherited(mCurrent)) {
    bellp();
    return true;
  }
  // A fresh line's text is replaced by what is typed.
  if (!mTyping.active) mTyping.text.clear();
  if (mTyping.text.len() >= kMostTyped) return false;
  mTyping.active = true;
  mTyping.typechar(c);
  storeTyped();
  return true;
}

bool tqfMenuEdit::backspace() {
  if (mCurrent < 1 || mCurrent > linecount()) return true;
  if (lineinherited(mCurrent)) {
    bellp();
    return true;
  }
  if (!mTyping.active) {
    // A fresh line: its own text, less its last character.
    mTyping.text = str255(linetext(mCurrent).c_str(), kCsetPlatform);
    if (mTyping.text.empty()) return true;
    mTyping.active = true;
  } else if (mTyping.text.empty()) {
    // Typed away to nothing: the line goes, without a question.
    mTyping.active = false;
    deleteLine(mCurrent);
    return true;
  }
  mTyping.back();
  storeTyped();
  return true;
}

short tqfMenuEdit::insertMenuLine(short at) {
  if (mReadOnly) return 0;
  const short made = insertLine(str255(), at >= 1 && at <= linecount() ? at : 0);
  if (made != 0) setcurrent(made);
  return made;
}

bool tqfMenuEdit::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  // The window's own area, beside the bar and the list: a right press
  // opens the context menu, a double click the class's methods.
  if (point == nullptr) return true;
  if (msg == kWMrButtonDown) {
    openContextMenu(*point);
  } else if (msg == kWMlButtonDblClk) {
    localCommand(kCmdClassMethods);
  }
  return true;
}

namespace {

// The program's own save, close and quit keys, learnt from their menu
// lines at the first key the list reads (empty until then): they always
// reach the menu bar.
qkey sMENsaveKey{}, sMENcloseTopKey{}, sMENquitKey{};

void learnprogramkeys() {
  static bool learnt = false;
  if (learnt) return;
  learnt = true;
  constexpr int32_t kSaveLine = 104, kCloseLine = 193, kQuitLine = 200;
  for (const auto& [line, key] : {std::pair<int32_t, qkey*>{kSaveLine, &sMENsaveKey}, {kCloseLine, &sMENcloseTopKey},
                                  {kQuitLine, &sMENquitKey}}) {
    str255 text;
    rstr(line, text);
    int32_t id = 0, submenu = 0;
    uchar style = 0;
    qmenu::convrstr(1, text, id, *key, style, submenu, nullptr);
    if (key->character != 0) uppc(*key);
  }
}

bool programkey(const qkey& k) {
  learnprogramkeys();
  qkey up = k;
  uppc(up);
  constexpr uint16_t kModifiers = qkey::kShift | qkey::kOption | qkey::kControl;
  const qkey* const keys[] = {&sMENsaveKey, &sMENcloseTopKey, &sMENquitKey};
  return std::any_of(std::begin(keys), std::end(keys), [&](const qkey* p) {
    return p->character != 0 && p->character == up.character && (p->flags & kModifiers) == (up.flags & kModifiers) &&
           p->getpchar() != 0;
  });
}

}  // namespace

bool tqfMenuEdit::setLineShortcut(short n, const qkey& key) {
  if (mReadOnly || n < 1 || n > linecount() || lineinherited(n)) return false;
  int32_t value = 0;
  if (!menufmt::qkeyToKeyValue(key, value, true)) return false;
  bool done = false;
  {
    classholder c(mRef);
    if (c.get() == nullptr) return false;
    menufmt lines(*c.get(), mRef);
    const short number = mOwn[static_cast<size_t>(n - 1)];
    done = lines.setShortCut(number, key, 0);
    // The other platforms' slots take it too where they can.
    if (done)
      for (short slot : {short{1}, short{2}}) lines.setShortCut(number, key, slot);
  }
  rebuild();
  invalidate();
  return done;
}

bool tqfMenuEdit::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  if (programkey(*k)) return false;
  // With quick typing a key with command held on a line is its shortcut.
  if (mQuickTyping && !mReadOnly && k->iscontrol() && mCurrent >= 1 && mCurrent <= linecount() &&
      k->getvchar() != kKeyMethods) {
    qkey shortcut = *k;
    if (shortcut.isoption()) convformenu(shortcut);
    int32_t value = 0;
    if (menufmt::qkeyToKeyValue(shortcut, value, true)) {
      if (lineinherited(mCurrent)) bellp();
      else setLineShortcut(mCurrent, shortcut);
      return true;
    }
  }
  if (k->getvchar() == kKeyMethods) {
    // With shift the current line's methods (a beep when it has none to
    // open), else the class's.
    if (!k->isshift()) {
      localCommand(kCmdClassMethods);
      return true;
    }
    for (const contextline& l : contextmenu())
      if (l.command == kCmdLineMethods && l.enabled) {
        localCommand(kCmdLineMethods);
        return true;
      }
    bellp();
    return true;
  }
  switch (k->getvchar()) {
    case vkReturn: case vkEnter:
      // A new line after the current one (the first with none current).
      insertMenuLine(mCurrent == 0 ? short{1} : static_cast<short>(mCurrent + 1));
      return true;
    case vkUp: case vkDown:
      setcurrent(std::max<short>(1, static_cast<short>(mCurrent + (k->getvchar() == vkUp ? -1 : 1))));
      return true;
    case vkDelete:
      // Deleting a line asks first (No the default).
      if (mCurrent < 1 || mCurrent > linecount() || lineinherited(mCurrent) || mReadOnly) {
        bellp();
        return true;
      }
      if (noyesWithIcon(kAskDeleteLine, 1)) deleteLine(mCurrent);
      return true;
    case vkBackspace:
      if (!mQuickTyping || mReadOnly) return false;
      return backspace();
    default: break;
  }
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  if (c < ' ' || k->iscontrol()) return false;
  // Without quick typing a space is swallowed and the rest pass on.
  if (!mQuickTyping || mReadOnly) return c == ' ';
  return typechar(c);
}

// ---------------------------------------------------------------- commands

int16_t tqfMenuEdit::getCurSfldno(short line, fmtref& owner, short& methodLine) {
  constexpr int16_t kNoLine = 1;
  if (line < 1 || line > linecount()) return kNoLine;
  owner = mRef;
  methodLine = mOwn[static_cast<size_t>(line - 1)];
  if (lineinherited(line) && !lineowner(line, owner, methodLine)) return kNoLine;
  return 0;
}

bool tqfMenuEdit::openLineMethods() {
  if (mCurrent < 1 || mCurrent > linecount() || linetext(mCurrent).empty()) return false;
  fmtref owner;
  short number = 0;
  if (getCurSfldno(mCurrent, owner, number) != 0) return false;
  dosave(0);
  return doMenumod(owner, number, -1) != nullptr;
}

void tqfMenuEdit::showevents() {
  fmtref owner;
  short number = 0;
  if (mCurrent < 1 || mCurrent > linecount() || !lineowner(mCurrent, owner, number)) return;
  if (lineinherited(mCurrent)) {
    designmenu::refuse(kMsgInheritedEvents);
    return;
  }
  locptype loc;
  loc.setfref(mRef.app, 0);
  const std::unique_ptr<tqitemref> item(tqiAppfmtobj::make(loc, owner, kFmtMenu, number, 0, nullptr, 0));
  if (item != nullptr && haswindow()) designmenu::popupevents(item.get(), hwnd());
}

void tqfMenuEdit::saveSetup() {
  if (haswindow()) {
    qrect place;
    WNDgetWindowRect(hwnd(), &place);
    CFGsetConfigRect(cfgMenuClassEditor, place);
  }
  CFGsetConfigLong(cfgMenuClassEditor, kItemQuickTyping, mQuickTyping ? 1 : 0);
  CFGsave();
}

intptr_t tqfMenuEdit::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgMenuState && wParam == kFileMenu && lParam != 0) {
    designmenu::classfilestate(*reinterpret_cast<FLDfileState*>(lParam), mRef, kResSave, kResPrint, kResRevert);
    return 1;
  }
  if (message == kMsgMenuRun && wParam == kFileMenu) {
    switch (lParam) {
      case kFileSave: return dosave(1) == 0 ? 1 : 0;
      case kFilePrint: dosave(1); return fmtprint::print(mRef, this, 0) ? 1 : 0;
      case kFileRevert:
        if (!designmenu::askRevert()) return 0;
        // The changes not saved go; the view shows the class as stored.
        if (tqappfile::isvalid(mRef.app)) mRef.app->release(mRef.cls);
        redraw(mRef.app, mRef.cls);
        return 1;
      case kFileProperties: designmenu::showProperties(); return 1;
      default: return 0;
    }
  }
  return tqfFmtref::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- dragging lines

short tqfMenuEdit::copyLine(tqfMenuEdit& from, short n, short position) {
  fmtref owner;
  short number = 0;
  if (mReadOnly || !from.lineowner(n, owner, number) || number == 0) return 0;
  short made = 0;
  {
    classholder c(mRef), s(owner);
    if (c.get() == nullptr || s.get() == nullptr) return 0;
    made = copyclassline(*c.get(), mRef, position > 0 ? classplace(position) : 0, *s.get(), owner, number);
  }
  rebuild();
  invalidate();
  return made != 0 ? placeofown(made) : 0;
}

short tqfMenuEdit::dragLine() const { return mList != nullptr ? mList->dragLine() : short{0}; }

short tqfMenuEdit::dropLine() const { return mList != nullptr ? mList->dropLine() : short{0}; }

bool tqfMenuEdit::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                           uchar mayRunMethods) {
  if (msg == kMsgDragDrop && mList != nullptr && mList->haswindow()) return mList->dragDrop(mList->hwnd(), msg, wParam, lParam, mayRunMethods);
  return tqfFmtref::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}
