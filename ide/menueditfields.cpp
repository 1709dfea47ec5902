// The menu class editor's menu bar and line list fields: the titles and
// lines drawn as the menu will show them, and the title or line under a
// point of their windows; clicks, keys and drops handed to the editor.

#include "ide/menueditfields.h"

#include <algorithm>

#include "core/text/strxxx.h"
#include "fields/flddrag.h"
#include "ide/menuedit.h"
#include "ide/menueditpopup.h"
#include "ide/propinsp.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/tqiappfmtobj.h"
#include "engine/classtypes.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "menus/menumsg.h"
#include "menus/menusigns.h"
#include "menus/menutrack.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

// The first title's left, and the room each title takes beside its text.
constexpr int32_t kFirstTitle = 8, kTitleRoom = 16, kTitleText = 8;
constexpr uint32_t kDisabledColour = 0x808080, kSeparatorColour = 0xC8C8C8;
// Where a line's text starts (past its check mark) and how far from the
// right its shortcut ends.
constexpr int32_t kTextLeft = 20, kKeyRight = 5;
// A shortcut's signs stand before its key: the command sign (Ctrl) 14
// pixels, the shift sign 25, and the option sign (Alt) 14 before the last
// sign drawn; the cascade arrow stands 16 pixels in from the right.
constexpr int32_t kCommandBefore = 14, kShiftBefore = 25, kOptionBefore = 14, kCascadeRight = 16;
// A menu line's width beyond its text: the check mark column (or the
// cascade arrow's), the room at its sides, and with a shortcut 32 pixels,
// 14 more with option and 11 more with shift.
constexpr int32_t kCheckColumn = 16, kLineRoom = 26;
constexpr int32_t kShortcutWidth = 32, kOptionWidth = 14, kShiftWidth = 11;
// The list's frame, on both sides together.
constexpr int32_t kListFrame = 4;
// An in-place editor starts this far right of its row's left.
constexpr int32_t kEditLeft = 22;
// A dragged line carries its text as data.
constexpr int32_t kDragModeData = 1;

// A menu line's item: what it is asked goes through the list of the
// editor that shows it while that list is there.
class menulineitem final : public tqiAppfmtobj {
 public:
  menulineitem(const fmtref& owner, short number, tqitemref* parent, tqfMenuList* list, short line)
      : tqiAppfmtobj(owner, kFmtMenu, number, 0, parent, 0, nullptr), mList(list),
        mUnique(list != nullptr ? list->uniqueid() : 0), mLine(line) {}
  tqitemref* dup1(int32_t* ident) const override {
    auto* copy = new menulineitem(fref(), const_cast<menulineitem*>(this)->getfldno(), nullptr, mList, mLine);
    copyflags(copy);
    if (ident != nullptr) *ident = copy->objident();
    return copy;
  }
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override {
    if (tqfld::isValid(mList, mUnique) && !mAsking) {
      mAsking = true;
      const bool answered = mList->udAttrib(this, a, b, c, vp, result);
      mAsking = false;
      return answered;
    }
    return tqiAppfmtobj::value1(a, b, c, vp, result);
  }
  short line() const { return mLine; }

 private:
  tqfMenuList* mList;
  int32_t mUnique;
  short mLine;
  bool mAsking = false;
};

// The properties whose change redraws the line (the first four refresh
// their inspector line too); any other remeasures the menu.
constexpr short kRefreshedProps[] = {467, 900, 901, 984};
constexpr short kRedrawnProps[] = {506, 571};

qrect client(const tqfld& f) {
  qrect r{0, 0, -1, -1};
  if (f.haswindow()) WNDgetClientRect(f.hwnd(), &r);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- the bar

tqfDesignMenubar::tqfDesignMenubar(FLDcreateStruct* create, tqfMenuEdit* editor) : tqfld(create), mEditor(editor) {
  // The keys stay the editor's.
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

bool tqfDesignMenubar::addMenu(const fmtref& menu) {
  if (menucount() >= kMostMenus) return false;
  mMenus.push_back(entry{menu});
  updateTitle();
  return true;
}

void tqfDesignMenubar::setMenu(short n, const fmtref& menu) {
  if (n < 1 || n > menucount()) return;
  mMenus[static_cast<size_t>(n - 1)].menu = menu;
  updateTitle();
}

void tqfDesignMenubar::setCurMenu(short n) {
  mCurrent = n >= 0 && n <= menucount() ? n : short{0};
  if (haswindow()) inval(nullptr);
}

bool tqfDesignMenubar::getCurMenu(fmtref& menu) const {
  if (mCurrent < 1) return false;
  menu = mMenus[static_cast<size_t>(mCurrent - 1)].menu;
  return true;
}

std::string tqfDesignMenubar::titletext(short n) const {
  if (n < 1 || n > menucount()) return {};
  return tqfMenuEdit::titleof(mMenus[static_cast<size_t>(n - 1)].menu);
}

bool tqfDesignMenubar::editTitle() {
  tqfMenuList* list = mEditor->list();
  if (list == nullptr || list->editing() || mEditor->isreadonly() || mEditor->titleinherited() || !haswindow())
    return false;
  // Over the edited menu's title, a pixel wider on every side.
  qrect r;
  if (!getTitleRect(1, r)) return false;
  WNDmapWindowRect(hwnd(), kHWNDscreen, &r);
  r = qrect{r.top - 1, r.left - 1, r.bottom + 1, r.right + 1};
  if (!list->openPopup(r, mEditor->titletext(), 0)) return false;
  inval(nullptr);
  return true;
}

bool tqfDesignMenubar::editingTitle() const {
  const tqfMenuList* list = mEditor->list();
  return list != nullptr && list->popupEdit() != nullptr && list->popupEdit()->line() == 0;
}

void tqfDesignMenubar::updateTitle() {
  int32_t left = kFirstTitle;
  for (short n = 1; n <= menucount(); ++n) {
    entry& e = mMenus[static_cast<size_t>(n - 1)];
    e.left = left;
    e.right = left + dlgdraw::textwidth(titletext(n)) + kTitleRoom;
    left = e.right;
  }
  if (haswindow()) inval(nullptr);
}

bool tqfDesignMenubar::getTitleRect(short n, qrect& r) const {
  if (n < 1 || n > menucount()) return false;
  const entry& e = mMenus[static_cast<size_t>(n - 1)];
  const qrect c = client(*this);
  r = qrect{c.top, e.left, c.bottom, e.right - 1};
  return true;
}

short tqfDesignMenubar::titleat(const qpoint& at) const {
  for (short n = 1; n <= menucount(); ++n)
    if (qrect r; getTitleRect(n, r) && dlgdraw::inside(r, at.h, at.v)) return n;
  return 0;
}

bool tqfDesignMenubar::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The bar, then each title, the current one on its highlight.
  const qrect c = client(*this);
  dlgdraw::listbox(ps->dc, c, {}, 0, -1, false);
  for (short n = 1; n <= menucount(); ++n) drawTitle(ps->dc, n);
  return true;
}

void tqfDesignMenubar::drawTitle(HDCstruct* dc, short n) {
  qrect r;
  if (!getTitleRect(n, r)) return;
  // The title edited in place is the pop-up's.
  if (n == 1 && editingTitle()) return;
  if (n == mCurrent) theme::fill(dc, qrect{r.top + 1, r.left, r.bottom - 1, r.right}, dlgdraw::kSelection);
  dlgdraw::text(dc, r.left + kTitleText, r.top + 2, titletext(n));
}

bool tqfDesignMenubar::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (point == nullptr) return true;
  const short title = titleat(*point);
  if (msg == kWMlButtonDblClk) {
    mEditor->localCommand(tqfMenuEdit::kCmdClassMethods);
    return true;
  }
  if (msg == kWMlButtonDown && title == 1) {
    // The edited menu's title: with no line current it is edited in place,
    // else the menu becomes current with no line.
    if (mEditor->current() == 0 && editTitle()) return true;
    setCurMenu(1);
    mEditor->setcurrent(0);
    return true;
  }
  if (msg == kWMrButtonDown && title == 1 && haswindow() && mEditor->haswindow()) {
    qpoint at = *point;
    WNDmapWindowPoint(hwnd(), mEditor->hwnd(), &at);
    mEditor->openContextMenu(at);
  }
  return true;
}

// ---------------------------------------------------------------- the list

tqfMenuList::tqfMenuList(FLDcreateStruct* create, tqfMenuEdit* editor) : tqfld(create), mEditor(editor) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
  mWidth = measureMenu();
}

qrect tqfMenuList::linerect(short n) const {
  const int32_t top = (n - 1) * dlgdraw::kRowHeight;
  return qrect{top, 0, top + dlgdraw::kRowHeight - 1, mWidth - kListFrame - 1};
}

short tqfMenuList::lineat(const qpoint& at) const {
  for (short n = 1; n <= mEditor->linecount(); ++n)
    if (dlgdraw::inside(linerect(n), at.h, at.v)) return n;
  return 0;
}

tqitemref* tqfMenuList::lineitem(const locptype& loc, const fmtref& owner, short number, short n) {
  tqitemref* group = tqiAppfmtobj::makegroup(loc, owner, kFmtMenu, 0);
  return new menulineitem(owner, number, group, this, n);
}

bool tqfMenuList::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  auto* line = dynamic_cast<menulineitem*>(item);
  if (line == nullptr) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  const bool assigning = operation == kOpAssign || operation == kOpCanAssign;
  if (assigning && mEditor->lineinherited(line->line())) {
    result.setlong(0);
    return true;
  }
  const bool answered = line->value1(attribute, operation, subItem, params, result);
  if (operation != kOpAssign || !answered) return answered;
  // The line shows its new state.
  mEditor->rebuild();
  const auto among = [attribute](const auto& table) {
    return std::find(std::begin(table), std::end(table), attribute) != std::end(table);
  };
  fldval given;
  if (among(kRefreshedProps)) {
    if (item->getparmval(1, params, given) && !given.isnull() && given.getlong() != 0)
      gPropertyInspectorUpdateAnum(attribute, 1);
    inval(nullptr);
  } else if (among(kRedrawnProps)) {
    inval(nullptr);
  } else {
    resizeMenu();
    inval(nullptr);
  }
  return answered;
}

int32_t tqfMenuList::measureMenu() const {
  // The empty line past the last is a line without text or shortcut.
  int32_t widest = kCheckColumn + kLineRoom;
  for (short n = 1; n <= mEditor->linecount(); ++n) {
    const qkey key = mEditor->lineshortcutkey(n);
    int32_t shortcut = 0;
    if (!shortcutkeyname(key).empty())
      shortcut = kShortcutWidth + (key.isoption() ? kOptionWidth : 0) + (key.isshift() ? kShiftWidth : 0);
    widest = std::max(widest, dlgdraw::textwidth(mEditor->linetext(n)) + kCheckColumn + shortcut + kLineRoom);
  }
  return widest + kListFrame;
}

void tqfMenuList::resizeMenu() {
  mWidth = measureMenu();
  if (!haswindow()) return;
  // Every line, the empty one past them, and the frame.
  qrect place;
  WNDgetWindowRect(hwnd(), &place);
  if (mEditor->haswindow()) WNDmapWindowRect(kHWNDscreen, mEditor->hwnd(), &place);
  WNDmoveWindow(hwnd(), place.left, place.top, mWidth, (mEditor->linecount() + 1) * dlgdraw::kRowHeight + kListFrame,
                1);
  mEditor->updateScrollbars();
}

bool tqfMenuList::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The rows' backgrounds (the current one filled), then each line.
  const short count = mEditor->linecount();
  const qrect list = client(*this);
  dlgdraw::listbox(ps->dc, list, std::vector<std::string>(static_cast<size_t>(count + 1)), 0, mEditor->current() - 1, false);
  for (short n = 1; n <= count + 1; ++n) {
    const qrect r = dlgdraw::listrow(list, n - 1, 0);
    // The text of a line edited in place is the pop-up's; the empty line
    // past the last shows nothing.
    if (n > count || (popupEdit() != nullptr && popupEdit()->line() == n)) continue;
    drawSingleLine(ps->dc, n, r);
  }
  return true;
}

void tqfMenuList::drawSingleLine(HDCstruct* dc, short n, const qrect& r) {
  const std::string text = mEditor->linetext(n);
  if (text.empty()) {
    const int32_t v = (r.top + r.bottom) / 2;
    theme::line(dc, r.left + 2, v, r.right - 2, v, kSeparatorColour);
    return;
  }
  // A disabled line is grey; an inherited one in the designer's colour
  // for inherited items, but for the current line on its highlight.
  const uint32_t colour = n == mEditor->current()   ? dlgdraw::kText
                          : mEditor->lineinherited(n) ? tqfld::inheritedColour()
                          : !mEditor->lineenabled(n)  ? kDisabledColour
                                                      : dlgdraw::kText;
  if (mEditor->linechecked(n)) menucheckmark(dc, qrect{r.top + 4, r.left + 5, r.top + 13, r.left + 12}, colour);
  dlgdraw::text(dc, r.left + kTextLeft, r.top + 2, text, dlgdraw::kFontSize, colour);
  if (mEditor->linecascade(n)) {
    menusigns::DrawSICN(dc, r.right - kCascadeRight, r.top, menusigns::kCascade, colour);
    return;
  }
  drawShortcut(dc, mEditor->lineshortcutkey(n), r, colour);
}

void tqfMenuList::drawShortcut(HDCstruct* dc, const qkey& key, const qrect& r, uint32_t colour) {
  const std::string name = shortcutkeyname(key);
  if (name.empty()) return;
  // The key ends where a "W" would; a wider name (a function key) grows
  // to the left, its signs before it.
  const int32_t keyLeft = r.right - kKeyRight - std::max(dlgdraw::textwidth("W"), dlgdraw::textwidth(name));
  dlgdraw::text(dc, keyLeft, r.top + 2, name, dlgdraw::kFontSize, colour);
  int32_t signLeft = keyLeft;
  if (key.iscontrol()) {
    signLeft = keyLeft - kCommandBefore;
    menusigns::DrawSICN(dc, signLeft, r.top, menusigns::kCommand, colour);
  }
  if (key.isshift()) {
    signLeft = keyLeft - kShiftBefore;
    menusigns::DrawSICN(dc, signLeft, r.top, menusigns::kShift, colour);
  }
  if (key.isoption()) menusigns::DrawSICN(dc, signLeft - kOptionBefore, r.top, menusigns::kOption, colour);
}

bool tqfMenuList::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (point == nullptr) return true;
  const short count = mEditor->linecount();
  short pressed = 0;
  for (short n = 1; n <= count + 1; ++n)
    if (dlgdraw::inside(linerect(n), point->h, point->v)) pressed = n;
  switch (msg) {
    case kWMrButtonDown: {
      // The line pressed is current first; the menu opens where it was.
      if (pressed != 0) mEditor->setcurrent(pressed);
      qpoint at = *point;
      if (haswindow() && mEditor->haswindow()) WNDmapWindowPoint(hwnd(), mEditor->hwnd(), &at);
      mEditor->openContextMenu(at);
      return true;
    }
    case kWMlButtonDblClk:
      // A line's methods; beside the lines the class's.
      if (pressed >= 1 && pressed <= count) {
        mEditor->setcurrent(pressed);
        mEditor->localCommand(tqfMenuEdit::kCmdLineMethods);
      }
      return true;
    case kWMlButtonDown:
      if (pressed != 0 && pressed == mEditor->current() && pressed <= count && !mEditor->typing() &&
          point->h > kEditMargin &&
          point->h <= kTextLeft + dlgdraw::textwidth(mEditor->linetext(pressed)) + kEditMargin) {
        editLine(pressed);
        return true;
      }
      if (pressed != 0) mEditor->setcurrent(pressed);
      return true;
    default: return true;
  }
}

tqfMenuList::~tqfMenuList() = default;

tqfPopupEdit* tqfMenuList::popupEdit() const { return mPopup != nullptr && mPopup->isopen() ? mPopup.get() : nullptr; }

bool tqfMenuList::editLine(short n) {
  mPopup.reset();
  if (n < 1 || n > mEditor->linecount() || mEditor->lineinherited(n) || mEditor->isreadonly() || !haswindow())
    return false;
  // The line's row less the check mark's column and a pixel at the foot,
  // on the screen.
  qrect r = linerect(n);
  r.left += kEditLeft;
  r.bottom -= 1;
  WNDmapWindowRect(hwnd(), kHWNDscreen, &r);
  if (!openPopup(r, mEditor->linetext(n), n)) return false;
  inval(nullptr);
  return true;
}

bool tqfMenuList::openPopup(const qrect& screen, const std::string& text, short line) {
  mPopup.reset();
  mPopup = std::make_unique<tqfPopupEdit>(this, screen, text, mEditor->getfref(), line);
  if (mPopup->editor() != nullptr) return true;
  mPopup.reset();
  return false;
}

bool tqfMenuList::key(HWNDstruct*, unsigned msg, qkey* k, uchar mayRunMethods) {
  return mEditor->key(mEditor->hwnd(), msg, k, mayRunMethods);
}

tqfMenuList* tqfMenuList::sourceof(tqfld* source) {
  if (auto* list = dynamic_cast<tqfMenuList*>(source)) return list;
  auto* editor = dynamic_cast<tqfMenuEdit*>(source);
  return editor != nullptr ? editor->list() : nullptr;
}

bool tqfMenuList::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                           uchar mayRunMethods) {
  if (msg != kMsgDragDrop) return tqfld::dragDrop(h, msg, wParam, lParam, mayRunMethods);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  switch (wParam) {
    case kDragMayStart:
    case kDragMayStartMoved:
      mDragLine = lParam != 0 ? lineat(*reinterpret_cast<const qpoint*>(lParam)) : 0;
      return mDragLine != 0;
    case kDragSetType:
      if (!FLDdragDrop::isValid(drag) || mDragLine == 0) return false;
      drag->setDragType(kDragModeData);
      drag->getDragValue(1).setchar(str255(mEditor->linetext(mDragLine).c_str(), kCsetPlatform), 0);
      return true;
    case kDragCanDrop: {
      mDropLine = 0;
      tqfMenuList* from = FLDdragDrop::isValid(drag) ? sourceof(drag->sourcefield) : nullptr;
      if (from == nullptr || mEditor->isreadonly() || from->mDragLine == 0) return false;
      qpoint at = drag->current;
      if (haswindow()) WNDmapWindowPoint(kHWNDscreen, hwnd(), &at);
      mDropLine = lineat(at);
      return !(from == this && mDropLine == mDragLine);
    }
    case kDragDrop: {
      tqfMenuList* from = FLDdragDrop::isValid(drag) ? sourceof(drag->sourcefield) : nullptr;
      if (from == nullptr || mEditor->isreadonly() || from->mDragLine == 0) return false;
      const short line = from->mDragLine;
      from->mDragLine = 0;
      const bool done = from == this ? mEditor->moveLine(line, mDropLine != 0 ? mDropLine
                                                                             : static_cast<short>(mEditor->linecount() + 1))
                                     : mEditor->copyLine(*from->mEditor, line, mDropLine) != 0;
      mDropLine = 0;
      mEditor->bringtofront();
      return done;
    }
    case kDragShowFrame:
    case kDragHideFrame:
      return true;
    default:
      break;
  }
  return tqfld::dragDrop(h, msg, wParam, lParam, mayRunMethods);
}
