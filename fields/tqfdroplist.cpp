// Drop lists: the closed field with its button and current line, the pop-up
// that opens below it with the lines, the mouse and keys of both, the
// type-ahead search, and the user drop list's list variable, record and
// notation.

#include "fields/tqfdroplist.h"
#include "fields/fldtipmsg.h"
#include "fields/fldwndmsgs.h"
#include "fields/tqflistfield.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/data/qlist.h"
#include "data/dmcparms.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/complexvals.h"
#include "fields/evcodes.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/rowpaint.h"
#include "fields/stdfields.h"
#include "fields/tqfedit.h"
#include "fields/tqfpopupwin.h"
#include "fields/tqfpush.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/gdibuttons.h"
#include "platform/gdicolor.h"
#include "platform/locale.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

// The standard font slot of drop lists and combo boxes.
constexpr int kDropFont = 3;

// The hash variable of the current line, whose change is a new current
// line of the list.
constexpr int32_t kCurrentLineHash = 102;

// The drag mode that drags the field's data.
constexpr uchar kDragModeData = 1;

// Asked before the field is scrolled into view; sent before and after its
// list changes.
constexpr unsigned kMsgScrollIntoView = fldwndmsgs::kMsgWindowRect, kMsgListChanging = 1060, kMsgListChanged = 1061;
// A drop list in a tool group: its frame's border without and with the
// focus.
constexpr int16_t kToolBorder = 11, kToolBorderFocused = 12;
// The toolbars that take the keyboard with them: escape leaves no field
// current.
constexpr int32_t kKeylessToolbar = 1071, kKeylessToolbar2 = 1083;
constexpr uint32_t kHiliteColour = 0x8000000D;
constexpr uint32_t kHiliteTextColour = 0x8000000E;
constexpr uint32_t kTextColour = 0x80000008;
// A tool bar's frame whose buttons show hot; in other frames a tool bar's
// drop list shows its button flat.
constexpr int16_t kToolBarFrameHot = 11;
// The line text inset in the pop-up, and the room of a check mark.
constexpr int32_t kLineInset = 3;
constexpr int32_t kCheckRoom = 8;

// A drop list reads the vertical bar's number as its lines' old number.
constexpr short kAttDropLinesOld = kAttVScroll;
constexpr short kAttLineNumber = 622;
constexpr short kAttDefaultLines = 743;
// The enter-data mode in which user fields only show their data.
constexpr int32_t kEnterDataReadOnly = 2;
// The least height; the room a drop list's lines leave beyond the frame.
constexpr int32_t kLeastHeight = 4;
constexpr int32_t kLinesMargin = 3;
constexpr int32_t kMostDropLines = 50;
// The line calculation: its column (its attributes are kAttLineCalc and
// kAttText, the list's variable kAttDataName), and the notation's
// question whether an attribute is a calculation.
constexpr short kColLineCalc = 11;
// The multiple-selection number is a drop list's own stored setting.
constexpr short kAttReserved = kAttMultiSelect;
constexpr short kOpIsCalc = 30;
// The kind of calculation a line's text is worked out by (an expression).
constexpr short kCalcExpression = 1;

bool inrect(const qrect& r, const qpoint& p) {
  return p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The window at the top of a window's tree.
HWNDstruct* rootof(HWNDstruct* h) {
  while (WNDisValid(h) && WNDisValid(WNDgetParent(h))) h = WNDgetParent(h);
  return h;
}

std::string platformtext(strxxx& s) {
  fldval v;
  v.setchar(s, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

}  // namespace

// ---------------------------------------------------------------- the pop-up's list fields

namespace {

// The mouse messages a pop-up's list field hands to its pop-up.
bool popupmouse(unsigned msg) {
  return msg == kWMlButtonDown || msg == kWMlButtonDblClk || msg == kWMmouseMove || msg == kWMlButtonUp;
}

// A list field of the pop-up: no border of its own beyond a plain line,
// every line it shows one of the owner's.
FLDcreateStruct popupcreate(OSwindow* port, const qrect& local, bool bar) {
  FLDcreateStruct c;
  c.port = port;
  c.fieldnumber = 1;
  c.rect = local;
  c.style = kWSvisible | (bar ? kWSvScroll : 0);
  c.border = WNDborderStruct(1);
  return c;
}

}  // namespace

tqfDList::tqfDList(FLDcreateStruct* create, tqfPopupDropList* popup) : tqfPopupListPart(create, popup) {
  setheadinghidden(true);
  setcolumnlines(false);
  setusersizable(false);
  setheadingclickable(false);
  setNeedsHot(0);
}

template <class List>
std::string tqfPopupListPart<List>::getLine(int32_t line) {
  return line >= 1 && line <= this->lineCnt() ? mPopup->linetext(line) : std::string();
}

template <class List>
uint32_t tqfPopupListPart<List>::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                         unsigned long extra) {
  if (h == this->hwnd() && popupmouse(msg)) return mPopup->mouse(msg, WNDunpackPoint(lParam), extra) ? 0 : 1;
  return List::WndProc(h, msg, wParam, lParam, extra);
}

template <class List>
bool tqfPopupListPart<List>::key(HWNDstruct*, unsigned msg, qkey* k, uchar mayRunMethods) {
  return mPopup->ownerkey(msg, k, mayRunMethods);
}

template <class List>
void tqfPopupListPart<List>::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  if (mPopup->owner()->drawopenline(dc, r, line, hilite, line == this->curLine() && this->hasfocus())) return;
  if (mPopup->ownerdrawn()) mPopup->drawline(dc, r, line, hilite);
  else List::drawSingleLine(dc, r, line, hilite);
}

template class tqfPopupListPart<tqfHList>;
template class tqfPopupListPart<tqfListField>;

// ---------------------------------------------------------------- the pop-up

qpoint tqfPopupDropList::smLastTrackPt{};

tqfPopupDropList::tqfPopupDropList(tqfDroplist* owner) : mOwner(owner) {
  smLastTrackPt = qpoint{-1, -1};
  HWNDstruct* const field = owner->hwnd();
  if (!WNDisValid(field)) return;
  // The field's place on the screen.
  qrect fieldRect;
  owner->getPopUpRect(&fieldRect);
  qpoint topLeft{fieldRect.top, fieldRect.left}, bottomRight{fieldRect.bottom, fieldRect.right};
  WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &topLeft);
  WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &bottomRight);
  GDItextSpecStruct spec = owner->textspec();
  HDCstruct* dc = WNDstartDraw(field);
  if (dc) {
    GDIstartText(dc, &spec);
    // The font's line height, made even.
    const int32_t font = GDIfontPart(dc, kFontPartHeight);
    mLineHeight = font + (font & 1);
    GDIendText(dc, &spec);
    WNDendDraw(field, dc);
  }
  if (const int32_t fixed = owner->openlineheight(); fixed > 0) mLineHeight = fixed;
  const int32_t lines = owner->shownlines();
  // An empty list shows no line: only its frame, 2 pixels high.
  mShown = std::max(0, std::min<int32_t>(lines, owner->droplines()));
  mHoverTracks = owner->hover() ? 1 : 0;
  for (tqfld* up = owner->parent(); up != nullptr && !mInComplexGrid; up = up->parent())
    mInComplexGrid = up->kind() == kFLDcomplexGridKind ? 1 : 0;
  // As wide as the widest line (at least the field), below the field or
  // above it when there is no room below, kept on the screen: a frameless
  // window of its own over every other.
  const int32_t width = measure(spec, lines);
  const int32_t height = mShown * mLineHeight + 2;
  const tqfPopupWindow::place at = tqfPopupWindow::getPopupWindowPosition(
      qrect{topLeft.v, topLeft.h, bottomRight.v + 1, bottomRight.h}, width, height);
  mWindow = std::make_unique<OSwindow>(qrect{at.top, at.left, at.top + height - 1, at.left + at.width - 1}, 0,
                                       kOSclassOverlay);
  // More lines than it shows: a vertical scroll bar, in the room the
  // width keeps for it.
  if (!makelist(qrect{0, 0, height - 1, at.width - 1}, lines > mShown)) return;
  // The line it starts on (a combo box's may be none), at the bottom when
  // below the first lines.
  if (const int32_t start = std::clamp(owner->popupline(), 0, mList->lineCnt()); start > 0) {
    mList->setcline(start, 0, 0, 0);
    mList->scrollToLine(start, 0, 0);
  }
  // The list takes no keys of its own (its drop list hands them over):
  // the field's window, where the list was opened, keeps them.
  WNDshowTopLevel(mWindow.get(), true);
  const HWNDwinStruct* const tree = rootof(field)->win;
  OSwindow* const keys = tree != nullptr ? tree->window : nullptr;
  if (OSwindow::isValid(keys)) keys->takefocus();
}

bool tqfPopupDropList::makelist(const qrect& local, bool bar) {
  FLDcreateStruct c = popupcreate(mWindow.get(), local, bar);
  tqfListField* list = nullptr;
  if (mOwner->combolist()) {
    list = new (std::nothrow) tqfComboList(&c, this);
  } else {
    auto* headed = new (std::nothrow) tqfDList(&c, this);
    if (headed) {
      // The columns of a multi-column list as measured, else one as wide
      // as the list.
      if (mColumnWidths.empty()) headed->addHeadingColumn("", static_cast<int16_t>(std::min(local.right - local.left + 1, 20000)));
      for (const int32_t w : mColumnWidths) headed->addHeadingColumn("", static_cast<int16_t>(w));
    }
    list = headed;
  }
  if (list == nullptr) return false;
  // Their lines may hold style escapes.
  list->setoption(tqfListField::kStyledText, true);
  list->setTextSpec(mOwner->textspec());
  list->setBackgroundFill(mOwner->backpattern(), mOwner->forecolour(), mOwner->backcolour());
  list->fixlineheight(mLineHeight);
  mList = list;
  fill();
  if (!list->setup(&c)) {
    mList = nullptr;
    delete list;
    return false;
  }
  return true;
}

void tqfPopupDropList::fill() {
  if (mList == nullptr) return;
  qlist& lines = mList->list();
  const int32_t line = mList->shownCurLine();
  lines.clear(listText);
  str255 none;
  for (int32_t n = mOwner->shownlines(), i = 1; i <= n; i++) lines.insline(0, &none, 0);
  mList->setLocalList(lines, 1);
  mList->setcline(std::min(line, lines.linecnt()), 0, 0, 0);
}

tqfPopupDropList::~tqfPopupDropList() {
  tqfListField* const list = mList;
  mList = nullptr;
  if (list) {
    if (WNDhasCapture(list->hwnd(), kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
    delete list;
  }
  mWindow.reset();
}

HWNDstruct* tqfPopupDropList::hwnd() const { return mList && mList->haswindow() ? mList->hwnd() : nullptr; }

int32_t tqfPopupDropList::curline() const { return mList ? mList->shownCurLine() : 0; }

int32_t tqfPopupDropList::topline() const { return mList ? mList->topline() : 1; }

int32_t tqfPopupDropList::measure(const GDItextSpecStruct& spec, int32_t lines) {
  const int32_t columns = mOwner->multicolumn() ? mOwner->columncount() : 0;
  if (columns > 0) {
    std::vector<std::vector<std::string>> rows;
    for (int32_t line = 1; line <= lines; line++) {
      std::vector<std::string>& row = rows.emplace_back();
      for (short col = 1; col <= columns; col++) row.push_back(mOwner->celltext(line, col));
    }
    return tqfPopupWindow::calcColumnWidths(spec, rows, mColumnWidths);
  }
  std::vector<std::string> texts;
  for (int32_t line = 1; line <= lines; line++) texts.push_back(mOwner->openline(line));
  return tqfPopupWindow::calcWidth(spec, texts);
}

std::string tqfPopupDropList::linetext(int32_t line) {
  if (mColumnWidths.empty()) return mOwner->openline(line);
  std::string text;
  for (size_t i = 0; i < mColumnWidths.size(); i++) {
    if (i) text += '\t';
    text += mOwner->celltext(line, static_cast<short>(i + 1));
  }
  return text;
}

void tqfPopupDropList::setcurline(int32_t line) {
  if (mList == nullptr) return;
  const int32_t count = mList->lineCnt();
  line = std::clamp(line, count > 0 ? 1 : 0, count);
  if (line == curline()) return;
  // A line above the first shown comes in at the top, one below the last
  // at the bottom.
  const bool above = line > 0 && line < topline();
  mList->setcline(line, 1, 0, 0);
  if (line > 0) mList->scrollToLine(line, above ? 1 : 0, 0);
}

void tqfPopupDropList::restoreListLine(int32_t line) {
  if (mList == nullptr) return;
  fill();
  setcurline(line);
  mList->inval(nullptr);
}

void tqfPopupDropList::resetList() {
  if (mInComplexGrid || mList == nullptr) return;
  fill();
  if (lsttype* list = mOwner->list()) list->setcurline(curline());
  mList->inval(nullptr);
}

bool tqfPopupDropList::key(const qkey& k) {
  switch (k.getvchar()) {
    case vkUp:
      setcurline(curline() - 1);
      return true;
    case vkDown:
      setcurline(curline() + 1);
      return true;
    case vkHome:
      setcurline(1);
      return true;
    case vkEnd:
      setcurline(mOwner->shownlines());
      return true;
    case vkReturn:
    case vkEnter:
      // A drop list's list takes enter as any other key.
      if (k.getvchar() == vkEnter && !mOwner->combolist()) return false;
      if (mOwner->combolist() && (k.isoption() || k.iscontrol())) return false;
      choose(1);
      return true;
    default:
      return false;
  }
}

void tqfPopupDropList::choose(uchar mayRun) {
  // Straight to the owner, with what the closing call might do.
  HWNDstruct* const owner = mOwner->hwnd();
  mOwner->WndProc(owner, tqfDroplist::kMsgClosed, static_cast<unsigned long>(curline()), 0,
                  mayRun ? 0 : tqfDroplist::kExtraNoMethods);
}

void tqfPopupDropList::mousemove(const qpoint& p, const qrect& client) {
  const bool held = WNDmouseLeftButtonDown();
  if (!inrect(client, p)) {
    // A combo box's list scrolls while the pointer is dragged beyond it.
    if (held && mOwner->combolist()) {
      if (p.v < client.top) setcurline(std::max(1, topline() - 1));
      else if (p.v > client.bottom) setcurline(topline() + mShown);
    }
    return;
  }
  if (held && !mPressed) {
    // The press that opened the list dragged into it: the line follows the
    // pointer from now on and the release picks, wherever it comes.
    mHoverTracks = 1;
    mIgnoreFirstUp = 0;
  } else if (!held) {
    if (!mHoverTracks) return;
    if (p.h == smLastTrackPt.h && p.v == smLastTrackPt.v) return;
    smLastTrackPt = p;
  }
  if (const int32_t line = mList->lineNumberFromPoint(p)) setcurline(line);
}

void tqfPopupDropList::mouseup(const qpoint& p, bool inside, uchar mayRun) {
  if (mIgnoreFirstUp && inside) mIgnoreFirstUp = 0;
  if (mIgnoreFirstUp) {
    // A combo box's list picks at the next release wherever it is.
    if (mOwner->combolist()) mIgnoreFirstUp = 0;
    return;
  }
  if (const int32_t line = inside ? mList->lineNumberFromPoint(p) : 0) setcurline(line);
  choose(mayRun);
}

bool tqfPopupDropList::mouse(unsigned msg, const qpoint& p, unsigned long extra) {
  if (mList == nullptr) return false;
  const uchar mayRun = (extra & tqfDroplist::kExtraNoMethods) ? 0 : 1;
  qrect client;
  WNDgetClientRect(mList->hwnd(), &client);
  const bool inside = inrect(client, p);
  switch (msg) {
    case kWMmouseMove:
      mousemove(p, client);
      return true;
    case kWMlButtonUp:
      mouseup(p, inside, mayRun);
      return true;
    case kWMlButtonDown:
    case kWMlButtonDblClk:
      // A press outside closes the list as cancelled.
      if (!inside) {
        mOwner->setcancelclose();
        WNDsendMessage(mOwner->hwnd(), tqfDroplist::kMsgClosed, 0, 0);
        return true;
      }
      mPressed = 1;
      if (const int32_t line = mList->lineNumberFromPoint(p)) setcurline(line);
      return true;
    default:
      return false;
  }
}

bool tqfPopupDropList::ownerkey(unsigned msg, qkey* k, uchar mayRunMethods) {
  // The current field hears them as while the list is closed (a combo
  // box's entry part hands them to its combo box).
  tqfld* const cur = tqfld::smCurField;
  tqfld* const to = tqfld::isValid(cur) && cur != mList && cur->haswindow() ? cur : mOwner;
  return to->key(to->hwnd(), msg, k, mayRunMethods);
}

bool tqfPopupDropList::ownerdrawn() const { return mOwner->markslines() || mOwner->openstyled(); }

void tqfPopupDropList::drawline(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  const GDItextSpecStruct& spec = mList->textspec();
  if (hilite) theme::fill(dc, r, GDIresolveColor(kHiliteColour));
  GDIsetTextColor(dc, GDIresolveColor(hilite ? kHiliteTextColour : spec.colour));
  if (mOwner->linechecked(line)) {
    // A check mark before the line.
    const int32_t x = r.left + 2, y = r.top + mLineHeight / 2;
    const uint32_t mark = GDIresolveColor(hilite ? kHiliteTextColour : spec.colour);
    theme::line(dc, x, y, x + 2, y + 3, mark);
    theme::line(dc, x + 2, y + 3, x + 7, y - 3, mark);
  }
  const int32_t x = r.left + kLineInset + (mOwner->markslines() ? kCheckRoom : 0);
  const std::string text = mOwner->openline(line);
  const auto n = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  if (mOwner->openstyled()) {
    GDItextSpecStruct styled = spec;
    if (hilite) styled.colour = kHiliteTextColour;
    // Its escapes are in text form: kind, hexadecimal operand, '#'.
    GDIdrawTextStruct request(dc, x, r.top + 1, reinterpret_cast<const uchar*>(text.data()), n, &styled, nullptr, 0,
                              kTextFormEscapes, mOwner->getApp(nullptr), nullptr);
    GDIdrawTextJst(&request);
  } else {
    GDIdrawText(dc, x, r.top + 1, reinterpret_cast<const uchar*>(text.data()), n, kJstLeft);
  }
}

// ---------------------------------------------------------------- the drop list

tqfPopupDropList* tqfDroplist::sPopupDropList = nullptr;

tqfDroplist::tqfDroplist(FLDcreateStruct* create) : tqfDroplist(kKind, create) {}

tqfDroplist::tqfDroplist(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {
  setDefaults();
  setNeedsHot(1);
}

// The drop list font, plain, in the window text colour; the text area is
// filled as an entry field is (the base field's fill is the window text
// colour).
void tqfDroplist::setDefaults() {
  takedefaulttext(kDropFont, 0, kTextColour);
  setBackgroundFill(tqfEdit::kFillPattern, tqfEdit::kFillFore, tqfEdit::kFillBack);
}

tqfDroplist::~tqfDroplist() {
  if (sPopupDropList && mDropped) {
    delete sPopupDropList;
    sPopupDropList = nullptr;
  }
  if (mOwnsList) delete mList;
}

void tqfDroplist::setList(lsttype* list, uchar owned) {
  if (mOwnsList && mList != list) delete mList;
  const bool fetched = mList != list;
  mList = list;
  mOwnsList = owned;
  if (fetched && mDropped && sPopupDropList != nullptr) sPopupDropList->resetList();
}

void tqfDroplist::addLine(const std::string& text) {
  if (mList == nullptr) {
    short err = 0;
    auto* made = new lsttype(listText, nullptr, err);
    if (err != 0) {
      delete made;
      return;
    }
    setList(made, 1);
  }
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  str255 native;
  v.getchar(native, 0);
  int32_t n = 0;
  mList->insline(0, &native, 0, n);
}

void tqfDroplist::setLines(const std::string& lines) {
  setList(nullptr, 1);
  size_t from = 0;
  while (from < lines.size()) {
    const size_t cr = lines.find('\r', from);
    addLine(lines.substr(from, cr == std::string::npos ? std::string::npos : cr - from));
    if (cr == std::string::npos) break;
    from = cr + 1;
  }
}

int32_t tqfDroplist::linecount() {
  checkList1();
  return mList ? mList->linecnt() : 0;
}

int32_t tqfDroplist::curline() {
  checkList1();
  if (mList == nullptr) return 0;
  const int32_t line = mList->curline();
  return line >= 1 && line <= mList->linecnt() ? line : 0;
}

bool tqfDroplist::haslinecalc() {
  return mLineCalc.gettype() == fftCalculation && !mLineCalc.isempty();
}

void tqfDroplist::setlinecalc(const fldval& calc, const locptype& loc) {
  fldval given(calc);
  mLineCalc.makefrom(given);
  mCalcLoc = loc;
}

void tqfDroplist::readlinecalc(crbtype* row, const locptype& loc) {
  mCalcLoc = loc;
  if (row == nullptr) return;
  fldval* calc = nullptr;
  row->getfvalp(kColLineCalc, calc, 0);
  if (calc != nullptr && calc->gettype() == fftCalculation && !calc->isempty()) setlinecalc(*calc, loc);
}

void tqfDroplist::savelinecalc(crbtype* row) const {
  fldval calc(mLineCalc);
  if (calc.gettype() != fftCalculation || calc.isempty()) return;
  row->putfval(kColLineCalc, calc);
}

bool tqfDroplist::linecalcattrib(tqitemref* item, short attribute, short operation, valpasstype& params,
                                 fldval& result) {
  if (attribute != kAttLineCalc && attribute != kAttText) return false;
  switch (operation) {
    case kOpGet:
      if (!FLDtextcalctext(mLineCalc, mCalcLoc, result)) result.setempty(kCharacter, 0);
      return true;
    case kOpCanAssign:
    case kOpIsCalc:
      result.setlong(1);
      return true;
    case kOpAssign: {
      const bool design = (state(2) & kState2Design) != 0;
      if (design) modified(1);
      fldval v;
      if (item != nullptr && item->getparmval(1, params, v)) {
        str255 text;
        v.getchar(text, 0);
        if (compilelinecalc(text) && !design) udSetData(1);
      }
      result.setlong(1);
      return true;
    }
    default:
      return false;
  }
}

bool tqfDroplist::compilelinecalc(const str255& text) {
  fldval calc;
  if (calc.toksetcalc(mCalcLoc, kCalcExpression, text.cset(), text.chars(), text.len()) != 0) return false;
  mLineCalc.makefrom(calc);
  return true;
}

int32_t tqfDroplist::columncount() {
  return mList && mList->getltyp() != listText ? mList->colcnt() : 0;
}

std::string tqfDroplist::celltext(int32_t line, short column) {
  if (mList == nullptr || line < 1 || line > mList->linecnt()) return std::string();
  fldval* cell = nullptr;
  mList->getcvalp(line, column, cell, 0);
  if (cell == nullptr) return std::string();
  if (cell->isnull()) return tqfEdit::nulltext();
  switch (cell->gettype()) {
    case kCharacter:
    case kBoolean:
    case kDate:
    case kNumber:
    case kInteger:
      return cplx::textof(*cell);
    default:
      return std::string();
  }
}

std::string tqfDroplist::getLine(int32_t line) {
  if (mList == nullptr || line < 1 || line > mList->linecnt()) return std::string();
  if (haslinecalc()) {
    // The line is the list's shadowed line while its calculation runs.
    qlist q(mList);
    shadowlist shadow(q, line, 0);
    fldval text;
    FLDevaltextcalc(mLineCalc, mCalcLoc, false, text);
    str255 shown;
    text.getchar(shown, 0);
    return platformtext(shown);
  }
  str255 text;
  if (mList->getltyp() == listText) {
    int32_t value = 0;
    mList->getline(line, &text, value);
    return platformtext(text);
  }
  fldval v;
  mList->getcval(line, 1, kCharacter, 0, v);
  v.getchar(text, 0);
  return platformtext(text);
}

void tqfDroplist::updateFromCurrentLine() {
  if (!haswindow()) return;
  qrect r;
  WNDgetClientRect(hwnd(), &r);
  r.right -= buttonWidth + buttonGap;
  WNDinvalidateRect(hwnd(), &r);
}

void tqfDroplist::setListCurLine(int32_t line) {
  checkList1();
  if (mList == nullptr) return;
  mList->setcurline(line);
  updateFromCurrentLine();
}

void tqfDroplist::notifyline(uchar mayRunMethods) {
  const qkey k = makekey();
  raiseFieldEvent(kEvClick, this, &k, nullptr, 0, mayRunMethods);
}

void tqfDroplist::drop(uchar open) {
  if ((mDropped != 0) == (open != 0)) return;
  if (open) {
    // Only one drop list of the program is open at a time.
    if (sPopupDropList) return;
    checkList1();
    cancelClose = 0;
    lineAtOpen = curline();
    mDropped = 1;
    sPopupDropList = new (std::nothrow) tqfPopupDropList(this);
    if (sPopupDropList && sPopupDropList->hwnd()) WNDsetCapture(sPopupDropList->hwnd(), kCaptureMouse);
    inval(nullptr);
    return;
  }
  if (haswindow()) WNDsendMessage(hwnd(), kMsgClosed, 0, 0);
  else closed(0);
}

void tqfDroplist::closepopup() {
  mDropped = 0;
  mTracking = 0;
  buttonPressed = 0;
  delete sPopupDropList;
  sPopupDropList = nullptr;
}

void tqfDroplist::closed(int32_t line) {
  closepopup();
  // A list left with no line chosen (an empty one) changes nothing.
  const bool cancelled = cancelClose != 0 || !haswindow() || line <= 0;
  if (mList) {
    if (cancelled) mList->setcurline(lineAtOpen);
    else if (line > 0) mList->setcurline(line);
  }
  cancelClose = 0;
  if (!haswindow()) return;
  inval(nullptr);
  if (!cancelled) notifyline(mMayRun);
}

uint32_t tqfDroplist::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  if (msg == static_cast<unsigned>(kMsgClosed)) {
    // A close while none is open (a second message) changes nothing.
    if (!mDropped) return 1;
    if (extra & kExtraNoMethods) mMayRun = 0;
    closed(static_cast<int32_t>(wParam));
    return 1;
  }
  const bool open = mDropped && sPopupDropList != nullptr;
  switch (msg) {
    case kMsgScrollIntoView:
      // An open list keeps the field where it is.
      if (open) return 0;
      break;
    case kMsgListChanging:
      if (open) mLineBeforeChange = sPopupDropList->curline();
      return 1;
    case kMsgListChanged:
      // The open list shows the new lines at the line it had.
      checkList1();
      if (open) sPopupDropList->restoreListLine(mLineBeforeChange);
      return 1;
    case kMsgToolTip:
      // In a toolbar the tip shows under the tool the mouse is over.
      if (wParam == kTipFill && lParam != 0 && intoolbar()) {
        auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
        const qpoint asked{tip->v, tip->h};
        tqfld::WndProc(h, msg, wParam, lParam, extra);
        if (tip->filled) tqfToolGroup::placefieldtip(this, h, asked, *tip);
        return 0;
      }
      break;
    default:
      break;
  }
  return tqfld::WndProc(h, msg, wParam, lParam, extra);
}

void tqfDroplist::getPopUpRect(qrect* r) { WNDgetWindowRect(hwnd(), r); }

void tqfDroplist::getCurrentLine(int32_t& line, str255& text) {
  line = curline();
  if (line < 1 || line > linecount()) {
    line = 0;
    return;
  }
  text = str255(getLine(line).c_str(), kCsetPlatform);
}

void tqfDroplist::doDrawButton(HDCstruct* dc) {
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  qrect button{client.top + 1, client.right - 1 - buttonWidth, client.bottom - 1, client.right - 1};
  uint32_t flags = buttonPressed ? kBtnPressed : 0;
  if ((!isActive() || isReadOnly()) && !(state(2) & kState2Design)) flags |= kBtnInactive;
  if (intoolbar()) {
    WNDborderStruct frame;
    WNDgetBorderSpec(frameHwnd(), &frame);
    flags |= frame.style == kToolBarFrameHot ? kBtnHot : kBtnToolFrame;
  }
  if (isHot()) flags |= kBtnHot;
  GDIdrawComboButton(dc, &button, flags);
}

bool tqfDroplist::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  checkList1();
  qrect client;
  WNDgetClientRect(hwnd, &client);
  doDrawButton(ps->dc);
  qrect area = client;
  area.right -= buttonWidth + buttonGap;
  area.top += 1;
  area.left += 1;
  area.bottom -= 1;
  area.right -= 1;
  if (area.right < area.left) return true;
  if (state(2) & kState2Design) {
    // Designed, the text area shows the field's design look.
    qrect saved;
    GDIgetClipRect(ps->dc, &saved);
    qrect clip{std::max(area.top, saved.top), std::max(area.left, saved.left), std::min(area.bottom, saved.bottom),
               std::min(area.right, saved.right)};
    GDIsetClipRect(ps->dc, &clip);
    paintDesign(hwnd, ps->dc, &area);
    GDIsetClipRect(ps->dc, &saved);
    return true;
  }
  paintContents(hwnd, ps, &area);
  return true;
}

bool tqfDroplist::closedhilite() const { return hasfocus() && !mDropped; }

void tqfDroplist::paintContents(HWNDstruct* hwnd, WNDpaintStruct* ps, qrect* textArea) {
  (void)hwnd;
  const qrect area = *textArea;
  const bool hilite = closedhilite();
  if (hilite) theme::fill(ps->dc, area, GDIresolveColor(kHiliteColour));
  const int32_t line = curline();
  if (line == 0) {
    if (hilite) GDIdrawFocusRect(ps->dc, &area);
    return;
  }
  const std::string text = getLine(line);
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  const int32_t height = GDIfontPart(ps->dc, kFontPartHeight);
  const int32_t top = area.top + (area.bottom - area.top - height + 1) / 2;
  qrect saved;
  GDIgetClipRect(ps->dc, &saved);
  qrect clip{std::max(area.top, saved.top), std::max(area.left, saved.left), std::min(area.bottom, saved.bottom),
             std::min(area.right, saved.right)};
  GDIsetClipRect(ps->dc, &clip);
  GDIsetTextColor(ps->dc, GDIresolveColor(hilite ? kHiliteTextColour : spec.colour));
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  if (mStyledText) {
    // The text engine draws the line from its top left corner.
    GDItextSpecStruct styled = spec;
    if (hilite) styled.colour = kHiliteTextColour;
    GDIdrawTextStruct request(ps->dc, area.left + 1, top,
                              reinterpret_cast<const uchar*>(text.data()), length, &styled, getApp(nullptr));
    const int32_t width = GDItextWidthJst(&request);
    if (area.right < area.left + 1 + width) {
      // Too wide: the line is cut where "..." still fits, and that shows
      // at the cut.
      static constexpr uchar kEllipsis[] = {'.', '.', '.'};
      const int32_t cut = area.right - GDItextWidth(ps->dc, kEllipsis, sizeof kEllipsis) - 1;
      qrect shown{clip.top, clip.left, clip.bottom, std::min(clip.right, cut - 1)};
      GDIsetClipRect(ps->dc, &shown);
      GDIdrawTextJst(&request);
      GDIsetClipRect(ps->dc, &clip);
      GDIdrawText(ps->dc, cut, top, kEllipsis, sizeof kEllipsis, kJstLeft);
    } else {
      GDIdrawTextJst(&request);
    }
  } else {
    GDIdrawText(ps->dc, area.left + 1, top, reinterpret_cast<const uchar*>(text.data()), length, kJstLeft);
  }
  GDIsetClipRect(ps->dc, &saved);
  GDIendText(ps->dc, &spec);
  // Focused and closed, the highlighted line is framed as the focus.
  if (hilite) GDIdrawFocusRect(ps->dc, &area);
}

bool tqfDroplist::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr || !isActive() || (state(2) & kState2Design))
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  qrect client;
  WNDgetClientRect(hwnd, &client);
  const qrect button{client.top, client.right - buttonWidth, client.bottom, client.right};
  mMayRun = mayRunMethods;
  switch (msg) {
    case kWMlButtonDown: {
      tqfListField::clearSearchBuffer();
      if (sPopupDropList || isReadOnly()) return true;
      if (!inrect(client, *point)) return true;
      if (inrect(button, *point)) {
        // The button shows pressed until the release opens the list.
        mTracking = 1;
        buttonPressed = 1;
        WNDsetCapture(hwnd, kCaptureMouse);
        inval(&button);
        return true;
      }
      drop(1);
      return true;
    }
    case kWMmouseMove:
      if (mTracking && WNDhasCapture(hwnd, kCaptureMouse)) {
        const uchar in = inrect(button, *point) ? 1 : 0;
        if (in != buttonPressed) {
          buttonPressed = in;
          inval(&button);
        }
        return true;
      }
      // In a toolbar the toolbar hears of the move.
      if (!WNDhasCapture(hwnd, kCaptureMouse) && intoolbar())
        return tqfToolGroup::passmove(this, hwnd, key, point, mayRunMethods);
      break;
    case kWMlButtonUp:
      if (mTracking && WNDhasCapture(hwnd, kCaptureMouse)) {
        WNDreleaseCapture(kCaptureMouse);
        const bool open = buttonPressed != 0;
        mTracking = 0;
        buttonPressed = 0;
        inval(&button);
        if (open) drop(1);
        return true;
      }
      break;
    default:
      break;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

bool tqfDroplist::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                           uchar mayRunMethods) {
  if (msg != kMsgDragDrop) return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  const bool dragsdata = !(state(2) & kState2Design) && dragmode() == kDragModeData;
  switch (wParam) {
    case kDragMayStart:
    case kDragMayStartMoved:
      if (mDropped) return false;
      if (dragsdata && isActive() && lParam != 0) {
        qrect client;
        WNDgetClientRect(hwnd, &client);
        const auto* p = reinterpret_cast<const qpoint*>(lParam);
        if (p->h >= client.right - buttonWidth && p->h <= client.right && p->v >= client.top && p->v <= client.bottom)
          return false;
      }
      break;
    case kDragSetType: {
      auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
      if (!dragsdata || mList == nullptr || !FLDdragDrop::isValid(drag)) break;
      drag->setDragType(kDragModeData);
      fldval& value = drag->getDragValue(1);
      value.setlist(mList, 0, 0);
      value.makemine1();
      return true;
    }
    default:
      break;
  }
  return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
}

bool tqfDroplist::listSearch1(const std::vector<std::string>& pieces, bool backwards, bool fromCurrent,
                              uchar mayRunMethods) {
  const int32_t count = linecount();
  for (int32_t line = fromCurrent ? curline() + (backwards ? -1 : 1) : 1; line >= 1 && line <= count;
       line += backwards ? -1 : 1) {
    if (!tqfListField::searchString(getLine(line), pieces)) continue;
    if (line != curline()) {
      setListCurLine(line);
      lineAtOpen = line;
      notifyline(mayRunMethods);
    }
    return true;
  }
  return false;
}

bool tqfDroplist::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqfld::key(hwnd, msg, k, mayRunMethods);
  mMayRun = mayRunMethods;
  const int32_t v = k->getvchar();
  // A tool group's drop list keeps the tab to itself.
  if (v == vkTab && intoolbar()) return true;
  if (mDropped) {
    if (v == vkTab && hasfocus()) {
      if (sPopupDropList) closed(sPopupDropList->curline());
      return tqfld::key(hwnd, msg, k, mayRunMethods);
    }
    if (v == vkEscape) {
      cancelClose = 1;
      drop(0);
      return true;
    }
    if (v == vkLeft || v == vkRight) return true;
    return sPopupDropList ? sPopupDropList->key(*k) : true;
  }
  if (!hasfocus() || !isActive() || k->iscontrol()) return tqfld::key(hwnd, msg, k, mayRunMethods);
  if (v == vkEscape && intoolbar()) {
    givekeyboardback();
    return true;
  }
  if (v == vkDown && k->isoption()) {
    if (!isReadOnly()) drop(1);
    return true;
  }
  if (v == vkUp || v == vkDown) {
    const int32_t count = linecount();
    const int32_t line = curline();
    const int32_t next = v == vkDown ? std::min(line + 1, count) : std::max(line - 1, count > 0 ? 1 : 0);
    if (!isReadOnly() && next != line && next > 0) {
      setListCurLine(next);
      lineAtOpen = next;
      notifyline(mayRunMethods);
    }
    return true;
  }
  if (v == vkBackspace) {
    tqfListField::clearSearchBuffer();
    return tqfld::key(hwnd, msg, k, mayRunMethods);
  }
  if (const uchar c = k->getpchar(); c >= 32 && !k->isoption()) {
    if (isReadOnly()) return true;
    tqfListField::typeahead(c, uniqueid(), nullptr,
                            [&](const std::vector<std::string>& pieces, bool backwards, bool step) {
                              return listSearch1(pieces, backwards, step, mayRunMethods);
                            });
    return true;
  }
  return tqfld::key(hwnd, msg, k, mayRunMethods);
}

bool tqfDroplist::intoolbar() {
  const tqwfld* const group = getWrfmtField();
  return group != nullptr && group->kind() == kToolGroupKind;
}

void tqfDroplist::givekeyboardback() {
  // Some toolbars keep no current field; from any other the keyboard goes
  // back to the front document window's current field.
  const tqfld* const bar = getWrfmtField()->parent();
  tqfld* back = nullptr;
  if (bar == nullptr || (bar->kind() != kKeylessToolbar && bar->kind() != kKeylessToolbar2)) {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->isvisible() && w->layer() == tqwnd::kLayerDocument && w->wfld != nullptr) {
        back = w->wfld->getcurfield();
        break;
      }
  }
  setCurField(back);
  checkCurField(0, 0, 0);
}

void tqfDroplist::settoolborder(int16_t style) {
  if (!haswindow() || !intoolbar()) return;
  WNDborderStruct spec;
  WNDgetBorderSpec(frameHwnd(), &spec);
  spec.style = style;
  WNDsetBorderSpec(frameHwnd(), &spec, 1);
}

void tqfDroplist::setFocus() {
  tqfld::setFocus();
  settoolborder(kToolBorderFocused);
  tqfListField::clearSearchBuffer();
  inval(nullptr);
}

void tqfDroplist::killFocus() {
  if (mDropped) {
    cancelClose = 1;
    drop(0);
  }
  tqfld::killFocus();
  settoolborder(kToolBorder);
  inval(nullptr);
}

void tqfDroplist::setFlags() {
  tqfld::setFlags();
  // A read-only drop list still takes the tab.
  if (isActive() && !(state(2) & kState2Design) && !(state(1) & kState1NeverCurrent))
    state(1) &= static_cast<uchar>(~(kState1NotTabStop | kState1CannotBeCurrent));
  // In a tool group it is never a tab stop.
  if (intoolbar()) state(1) |= kState1NotTabStop;
}

void tqfDroplist::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement != nullptr) return;
  switch (code) {
    case kEvBefore:
      udSetData(1);
      break;
    case kEvAfter:
      tqfListField::clearSearchBuffer();
      break;
    case kEvClick:
      // The fields after it that show its list's current row follow.
      setlocflds(this);
      break;
    case kEvDisabled:
      if (mDropped) {
        cancelClose = 1;
        drop(0);
      }
      break;
    case kEvPress:
      // A press by program clicks the button.
      if (!isReadOnly() && isActive()) drop(1);
      else FLDrefusePress(replacement);
      break;
    default:
      break;
  }
  tqfld::sendc(code, key, replacement);
}

// ---------------------------------------------------------------- the user drop list

tqfUDroplist::tqfUDroplist(FLDcreateStruct* create) : tqfDroplist(create) {}

tqfUDroplist* tqfUDroplist::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfUDroplist(&create);
  f->fromrecord(row, loc);
  return f;
}

void tqfUDroplist::fromrecord(crbtype* row, const locptype& loc) {
  mLoc = loc;
  readlinecalc(row, loc);
  if (row == nullptr) return;
  fldfnxn ref;
  row->getfnxn(kColData, loc, ref);
  setdataname(ref);
  fldval lines;
  row->getfval(kColLines, kCharacter, 0, lines);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  lines.getchar(kCsetPlatform, p, n, lock, 0);
  setDefaultLines(p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : "");
  setstyledtext((static_cast<uint32_t>(row->getlong(kColOptions)) & kOptionStyledText) ? 1 : 0);
  const int32_t drop = row->getlong(kColDropLines);
  setdroplines(static_cast<uint16_t>(drop > 0 && drop <= kMostDropLines ? drop : 0));
}

void tqfUDroplist::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfld::udSaveField(row);
  saveowncolumns(row);
}

void tqfUDroplist::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  fldfnxn ref;
  if (udGetFnXn(ref)) row->setfnxn(kColData, mLoc, ref);
  fldval lines;
  lines.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(mDefaultLines.data()),
                static_cast<int32_t>(mDefaultLines.size()), 0);
  row->putfval(kColLines, lines);
  row->setlong(kColDropLines, droplines() == kDefaultDropLines ? 0 : droplines());
  // The other options stay as they were (a column never set stays so).
  const auto options = static_cast<uint32_t>(row->getlong(kColOptions));
  if (styledtext() != ((options & kOptionStyledText) != 0))
    row->setlong(kColOptions, static_cast<int32_t>(options ^ kOptionStyledText));
  savelinecalc(row);
}

bool tqfDroplist::sizetolines(int32_t n, HWNDstruct* inner, int32_t margin) {
  if (!haswindow()) return false;
  qrect frame, client;
  getHwndRect(&frame);
  WNDgetClientRect(inner ? inner : frameHwnd(), &client);
  int32_t height = n;
  if (n < 0)
    height = -n * GDIfontHeight(&textspec().font) + ((frame.bottom - frame.top) - (client.bottom - client.top)) +
             margin;
  height = std::max(height, kLeastHeight);
  WNDmoveWindow(frameHwnd(), frame.left, frame.top, frame.right - frame.left + 1, height, 1);
  setbounds(top(), left(), height, width());
  return true;
}

void tqfUDroplist::setDefaultLines(const std::string& lines) {
  mDefaultLines = lines;
  setLines(lines);
}

void tqfUDroplist::checkList1() { bindlistvariable(); }

void tqfDroplist::listcolchanged(const fldfnxn& changed, int32_t line, bool wholeList) {
  fldfnxn ref(changed);
  if (ref.fn == kCurrentLineHash) {
    udSetData(1);
    inval(nullptr);
    setlocflds(this);
    return;
  }
  checkList1();
  if (wholeList ? line == 0 : (line != 0 && line == curline())) {
    udSetData(1);
    inval(nullptr);
  }
}

void tqfDroplist::bindlistvariable() {
  fldfnxn ref;
  if (udGetFnXn(ref)) bindlist(ref);
}

void tqfDroplist::bindlist(fldfnxn& ref) {
  fldval* v = nullptr;
  if (!dmcGetfvalp(ref, v) || v == nullptr || v->gettype() != kList) return;
  // The variable's own list, never a copy.
  lsttype* l = v->getlist(0, 1, 0);
  if (l != nullptr && l != list()) setList(l, 0);
}

void tqfUDroplist::udSetData(uchar redraw) {
  checkList1();
  if (redraw) inval(nullptr);
}

void tqfUDroplist::udVisChanged() {
  if (state(2) & kState2Design) return;
  // A drop list picks lines in and out of enter data; only enter-data
  // mode 2 makes it read-only.
  tqwfld* const container = getWrfmtField();
  const bool readOnly = udReadOnly() || (container && container->getedmode() == kEnterDataReadOnly);
  if (readOnly && isdropped()) {
    setcancelclose();
    drop(0);
  }
  setReadOnly(readOnly);
  if (haswindow()) setVisible(!udInvisible());
}

void tqfDroplist::setstyledtext(uchar on) {
  mStyledText = on ? 1 : 0;
  inval(nullptr);
}

bool tqfUDroplist::listvariableattrib(tqitemref* item, short attribute, short operation, valpasstype& params,
                                      fldval& result) {
  if (attribute == kAttStyledText && (operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign)) {
    fldval v;
    if (operation == kOpAssign) {
      modified(1);
      const uchar on = item != nullptr && item->getparmval(1, params, v) && v.getlong() != 0 ? 1 : 0;
      if (on != (styledtext() ? 1 : 0)) setstyledtext(on);
    }
    result.setlong(operation == kOpGet ? styledtext() : 1);
    return true;
  }
  if (attribute == kAttReserved && operation == kOpAssign) {
    // Stored, and the field shown again when it changes.
    fldval v;
    const uchar on = item != nullptr && item->getparmval(1, params, v) && v.getlong() != 0 ? 1 : 0;
    if (on != mReserved) {
      mReserved = on;
      udSetData(1);
    }
    result.setlong(1);
    return true;
  }
  if (attribute != kAttDataName || (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign))
    return false;
  fldfnxn ref;
  if (operation == kOpGet) return FLDdatanametext(this, 0, result);
  if (operation == kOpAssign) {
    modified(1);
    // A name that resolves becomes the list variable; any other clears it.
    // Either way the default lines go.
    const bool named = FLDparmdataname(item, params, mLoc, ref);
    setdataname(ref);
    mDefaultLines.clear();
    if (named) udSetData(1);
    inval(nullptr);
  }
  result.setlong(1);
  return true;
}

bool tqfUDroplist::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                            fldval& result) {
  if (subItem == 0 && linecalcattrib(item, attribute, operation, params, result)) return true;
  if (subItem == 0 && listvariableattrib(item, attribute, operation, params, result)) return true;
  const bool own = subItem == 0 && (attribute == kAttContents || attribute == kAttLineNumber || attribute == kAttDropped ||
                                    attribute == kAttDropLines || attribute == kAttDropLinesOld ||
                                    attribute == kAttDefaultLines || attribute == kAttHeight);
  if (!own || (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign) ||
      (attribute == kAttHeight && operation != kOpAssign))
    return tqfDroplist::udAttrib(item, attribute, operation, subItem, params, result);
  fldfnxn ref;
  const bool named = udGetFnXn(ref);
  if (operation == kOpCanAssign) {
    result.setlong(attribute == kAttDropped ? 0 : attribute == kAttDefaultLines ? (named ? 0 : 1) : 1);
    return true;
  }
  const bool design = (state(2) & kState2Design) != 0;
  if (operation == kOpAssign && design) modified(1);
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  switch (attribute) {
    case kAttDropped:
      if (operation != kOpGet) return tqfDroplist::udAttrib(item, attribute, operation, subItem, params, result);
      result.setlong(isdropped() ? 1 : 0);
      return true;
    case kAttHeight:
      result.setlong(given && sizetolines(v.getlong(), nullptr, kLinesMargin) ? 1 : 0);
      return true;
    case kAttDefaultLines: {
      if (operation == kOpGet) {
        const std::string lines = named ? std::string() : mDefaultLines;
        result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(lines.data()),
                       static_cast<int32_t>(lines.size()), 0);
        return true;
      }
      // A field showing a list variable ignores default lines.
      if (given && !named) {
        str255 text;
        v.getchar(text, 0);
        mDefaultLines = platformtext(text);
        if (!design) {
          setLines(mDefaultLines);
          setListCurLine(1);
        }
      }
      result.setlong(1);
      return true;
    }
    case kAttContents: {
      if (operation == kOpGet) {
        const std::string text = getLine(curline());
        result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                       static_cast<int32_t>(text.size()), 0);
        return true;
      }
      str255 wanted;
      if (given) v.getchar(wanted, 0);
      const std::string text = lower(platformtext(wanted));
      for (int32_t line = 1; line <= linecount(); line++)
        if (lower(getLine(line)) == text) {
          setListCurLine(line);
          result.setlong(1);
          return true;
        }
      result.setlong(0);
      return true;
    }
    case kAttLineNumber:
      if (operation == kOpGet) {
        if (list() != nullptr) result.setlong(curline());
        return true;
      }
      if (given && !design) setListCurLine(v.getlong());
      result.setlong(given ? 1 : 0);
      return true;
    default: {
      if (operation == kOpGet) {
        result.setlong(droplines());
        return true;
      }
      const int32_t n = given ? v.getlong() : 0;
      setdroplines(static_cast<uint16_t>(n >= 1 && n <= kMostDropLines ? n : kDefaultDropLines));
      result.setlong(1);
      return true;
    }
  }
}
