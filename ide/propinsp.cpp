// The property inspector window: its objects, owner, batches and status
// line, the property list with its values read and assigned through
// notation, editing in place and the value lists, and the global functions
// over it.

#include "ide/propinsp.h"
#include "ide/idedialog.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <chrono>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/util/clipbd.h"
#include "core/util/handle.h"
#include "core/util/config.h"
#include "core/text/machine.h"
#include "platform/cursor.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "platform/keyboard.h"
#include "fields/stdfields.h"
#include "fields/tqfextcomp.h"
#include "fields/tqftabpane.h"
#include "plugins/compprops.h"
#include "ide/checkboxlist.h"
#include "ide/classbrowser.h"
#include "ide/compstore.h"
#include "ide/designctx.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "ide/designsel.h"
#include "ide/ebrowser.h"
#include "ide/notationdrag.h"
#include "ide/shortcutedit.h"
#include "ide/multilinebox.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "ide/propcurline.h"
#include "ide/propedit.h"
#include "ide/propformat.h"
#include "core/text/locdata.h"
#include "ide/proppickers.h"
#include "ide/proppopups.h"
#include "ide/propvalue.h"
#include "plugins/compindex.h"
#include "ide/proptable.h"
#include "library/fonttab.h"
#include "ide/tqfmmenumod.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "ide/propdesigntables.h"
#include "menus/messwind.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "plugins/compmanager.h"
#include "windows/ownwindow.h"
#include "windows/wrprops.h"

tqfPropertyInspector* gPropInspector = nullptr;

bool ismethod(short n) {
  str255 all;
  rstr(attnums::kAnumTextBase + n, all, kCsetPlatform);
  const std::string text(all.view());
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return true;
  const std::string name = text.substr(0, colon);
  return text.find(name + "(", colon) != std::string::npos;
}

namespace {

// The page setup and background picture lines: rows that show for their
// pickers.
constexpr short kAnumPageSetup = 134, kAnumBackPicture = 1072;
// A tree list's default lines: a list, shown for its editor.
constexpr short kAnumDefaultLines = 753;

// The inspector's settings.
constexpr CFGgroup kInspectorSettings = static_cast<CFGgroup>(2);
constexpr int32_t kDefaultWidth = 250;
constexpr int32_t kInset = 5;
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kStatusHeight = 20;
// The status line: one object, any other count; the title.
constexpr int32_t kResOneObject = 21234;
constexpr int32_t kResObjects = 21233;
constexpr int32_t kResTitle = 21235;
// The keys of the editor-context properties, by class type.
constexpr std::pair<fmtty, int32_t> kEditorContextKeys[] = {
    {kFmtWindow, tqfPropertyInspector::kCfgWindowContext},
    {kFmtRemoteForm, tqfPropertyInspector::kCfgRemoteFormContext},
    {kFmtReport, tqfPropertyInspector::kCfgReportContext}};
// The locked objects among them (the count in place of "$").
constexpr int32_t kResLocked = 21238;
// The display flags of a property hidden, and hidden in notation mode.
constexpr uint16_t kDisplayHidden = 0x0040, kDisplayHiddenInNotation = Properties::kUndocumented;
// The objects of menu and toolbar classes (kinds itemkinds leaves
// unnamed).
constexpr itemtype kItemMenuClassObject = 61, kItemToolbarClassObject = 72;
// The display flag of a property only one object at a time takes, and the
// property no one assigns.
constexpr uint16_t kDisplayOneObjectOnly = 0x0008;
constexpr short kAnumNeverAssigned = 141;
// A refused value of these is not told: the first still counts as taken.
constexpr short kAnumQuietSuccess = 180, kAnumQuietRefusal = 1161;
// The operation asking a value's display type; the inheritance questions.
constexpr short kOpDisplayType = 30;
enum : short { kInheritCanChange = 1, kInheritIs = 2, kInheritSet = 3, kInheritOverride = 4 };
// A property dragged out carries data (its notation).
constexpr uchar kDragModeData = 1;
// The tab of methods.
constexpr uchar kTabMethods = 9;
// The component properties' tab.
constexpr uchar kTabComponent = 7;
// An object's design lock.
constexpr short kAnumDesignLock = 723;
constexpr int32_t kCellInset = 4;
// The clipboard format of copied properties and its messages.
constexpr fmtty kClipProperties = 27;
constexpr int32_t kMsgClipboardNotSet = 4065, kMsgBadPropertyList = 15016;
// The question pasting asks first (no is the default answer).
constexpr int32_t kAskPasteProperties = 16520;
// A value the object did not take; the kind of a calculation.
constexpr int32_t kMsgNotAssigned = 5098;
// The screen less its reserved strips, from whose top the IDE browser's
// pop-ups are placed.
constexpr uint32_t kScreenUsableArea = kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight;
constexpr short kCalcKind = 1;
constexpr uint32_t kSeparator = 0xC8C8C8, kGreyText = 0x8C8C8C;

// The stored rectangle, else a column at the right edge of the screen.
qrect startrect() {
  qrect r;
  CFGgetConfigRect(kInspectorSettings, r);
  if (r.right <= r.left || r.bottom <= r.top) {
    GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessRight, &r);
    r.top += kInset;
    r.bottom -= kInset;
    r.right -= kInset;
    r.left = r.right - kDefaultWidth;
  }
  return r;
}






// The item of object o's attribute n (owned by the caller), or null.
// Assigns a value to an attribute item as the notation does, answering
// whether the object took it (false: no one answered, or the answer was
// false).
bool assignto(tqitemref* att, const locptype& loc, fldval& value) {
  tqitemref* resolved = nullptr;
  tqitemref* chain = att;
  if (!att->isresolved(0)) {
    if (!att->resolve(loc, resolved, 1) || resolved == nullptr) {
      delete resolved;
      return false;
    }
    chain = resolved;
  }
  fldval* parms[1] = {&value};
  fldval answer;
  const bool taken =
      chain->value(9, 0, 0, loc, valpasstype::kAnyType, 0, reinterpret_cast<uchar*>(parms), -1, answer, 0);
  delete resolved;
  // The answer's integer says whether the value was taken.
  return taken && (answer.isnull() || answer.getlong() != 0);
}

// Why a value was refused: for a property whose value is a calculation,
// the error of the text taken as one at the object's location; else the
// refusal of a value.
int32_t refusalof(const locptype& loc, int16_t kind, const fldval& value) {
  if (kind == kPropKindCalculation && value.gettype() == kCharacter) {
    str255 text;
    fldval(value).getchar(text, 0);
    int32_t first = 0, last = 0;
    int16_t err = 0;
    if (!sValidateCalc(idedialog::platform(text), loc, kCalcKind, first, last, err)) return err;
  }
  return kMsgNotAssigned;
}

tqitemref* attitem(const tqfPropertyInspector::propDisplayObject& o, short n, short group = 0) {
  tqitemref* item = o.item->getitemref(0, 1);
  if (item == nullptr) return nullptr;
  tqitemref* copy = item->dup(nullptr);
  if (copy == nullptr) return nullptr;
  // A group's sub-property is an attribute of the item the group names.
  if (group != 0) {
    tqitemref* child = copy->makeattitem(o.loc, group, 1);
    if (child == nullptr) {
      delete copy;
      return nullptr;
    }
    copy = child;
  }
  tqitemref* att = copy->makeattitem(o.loc, n, 1);
  if (att == nullptr) delete copy;
  return att;
}

// The name of a system attribute (its text up to the description).
std::string anumname(short n) {
  str255 name;
  tqitemref::getanumtext(n, name);
  return idedialog::platform(name);
}

// One question about an attribute of an object: the operation (and its
// sub-operation, with a parameter) asked of the object's item; true when
// the answer is 1.
bool askobject(const tqfPropertyInspector::propDisplayObject& o, short attnum, short operation, short sub,
               fldval* parameter = nullptr) {
  tqitemref* item = o.item->getitemref(0, 1);
  if (item == nullptr) return false;
  fldval* parms[1] = {parameter};
  fldval answer;
  const bool answered =
      item->value(attnum, operation, sub, o.loc, kInteger, 0,
                  parameter != nullptr ? reinterpret_cast<uchar*>(parms) : nullptr, parameter != nullptr ? -1 : 0,
                  answer, 0);
  return answered && !answer.isnull() && answer.getlong() == 1;
}

// The text a value is shown by: blank where the objects differ, a constant
// of a line's list as its number (which the list names).
std::string shownvaluetext(fldval& v, bool constants) {
  if (v.gettype() == kMixedValue) return {};
  return v.gettype() == fftConstant && constants ? std::to_string(v.getlong()) : valuetext(v);
}

}  // namespace

std::string valuetext(fldval& v) {
  if (v.isnull()) return {};
  // A row or a picture's bytes are no text to show (their lines have a
  // picker of their own).
  if (v.gettype() == kRow || v.gettype() == kBinary || v.gettype() == kPicture) return {};
  if (v.gettype() == kList) {
    // A list of codes (a component field's events): its first column's
    // numbers.
    std::string codes;
    lsttype* list = v.getlist(0, 0, 0);
    for (int32_t line = 1; list != nullptr && line <= list->linecnt(); ++line) {
      fldval cell;
      list->getcval(line, 1, kInteger, 0, cell);
      codes += (codes.empty() ? "" : ",") + std::to_string(cell.getlong());
    }
    return codes;
  }
  str255 t;
  v.getchar(t, 0);
  return idedialog::platform(t);
}

// --- the property list ---

tqfPropertyList::tqfPropertyList(FLDcreateStruct* create, tqfPropertyInspector* inspector)
    : tqfExplist(create), mInspector(inspector) {
  setdragmode(kDragModeData);
}

qrect tqfPropertyList::valuecellonscreen(int32_t line) const {
  qrect r = valuecell(line);
  if (haswindow()) WNDmapWindowRect(hwnd(), kHWNDscreen, &r);
  return r;
}

qrect tqfPropertyList::valuecell(int32_t line) const {
  qrect r = linerect(line);
  if (r.bottom < r.top) return r;
  r.left += mSeparatorX + 1;
  return r;
}

std::string gGetPropertyText(const propDisplayEntry& p, const std::vector<std::pair<std::string, int32_t>>& choices) {
  const auto number = static_cast<int32_t>(std::strtol(p.value.c_str(), nullptr, 10));
  if (p.value.empty()) return choicetext(p, choices);
  if (p.kind == kPropKindColour) return sGetColorText(number);
  if (p.kind == kPropKindSet) return gPROPgetSetText(p.anum, number);
  if (p.kind == kPropKindCursor) return cursortext(number);
  return choicetext(p, choices);
}

bool tqfPropertyList::setup(FLDcreateStruct* create) {
  if (!tqfExplist::setup(create)) return false;
  FLDcreateStruct c;
  c.parent = this;
  c.parentwnd = hwnd();
  c.kind = propCurrentLine::kKind;
  c.fieldnumber = 1;
  const qrect first = dlgdraw::listrow(idedialog::client(hwnd()), 0, 0);
  c.rect = qrect{first.top, first.left, first.bottom, first.right};
  mCurrentLine = static_cast<propCurrentLine*>(idedialog::place(new propCurrentLine(&c, this, mInspector), c));
  if (mCurrentLine != nullptr) mCurrentLine->setVisible(0);
  return true;
}

void tqfPropertyList::checkPropertyField() {
  if (mCurrentLine == nullptr || mChecking) return;
  mChecking = true;
  const std::vector<propDisplayEntry>& rows = mInspector->lines();
  const int32_t line = current();
  const propDisplayEntry* p = line >= 1 && line <= static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(line - 1)] : nullptr;
  if (p == nullptr || p->anum != mCurrentLine->attribute() || line != mCurrentLine->line()) {
    newLineSelected(line, mCurrentLine->line());
    p = line >= 1 && line <= static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(line - 1)] : nullptr;
  } else {
    mCurrentLine->reload(*p);
  }
  const qrect r = p != nullptr ? linerect(line) : qrect{0, 0, -1, -1};
  if (r.bottom < r.top || !haswindow() || !mCurrentLine->haswindow()) {
    mCurrentLine->setVisible(0);
  } else {
    qrect now{};
    WNDgetClientRect(mCurrentLine->hwnd(), &now);
    qpoint at{0, 0};
    WNDmapWindowPoint(mCurrentLine->hwnd(), hwnd(), &at);
    const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    if (at.h != r.left || at.v != r.top || now.right - now.left + 1 != width || now.bottom - now.top + 1 != height) {
      WNDmoveWindow(mCurrentLine->hwnd(), r.left, r.top, width, height, 1);
      mCurrentLine->adjustControls();
    }
    mCurrentLine->setVisible(1);
  }
  // The line has read its row's value again.
  mInspector->mEditorStale = false;
  mChecking = false;
}

void tqfPropertyList::newLineSelected(int32_t newLine, int32_t oldLine) {
  if (mCurrentLine == nullptr) return;
  mInspector->mEditorStale = true;
  // What was typed for the row before goes to it first.
  if (!mInspector->objects().empty() && mCurrentLine->changed() && mCurrentLine->row() != nullptr)
    mCurrentLine->checkForSave(oldLine);
  mCurrentLine->setchanged(false);
  const std::vector<propDisplayEntry>& rows = mInspector->lines();
  if (newLine >= 1 && newLine <= static_cast<int32_t>(rows.size()))
    mCurrentLine->setPropTypeControl(newLine, rows[static_cast<size_t>(newLine - 1)]);
}

void sPaintPropInfo(HDCstruct* dc, const qrect& r, const tqfPropertyList* list, int32_t line) {
  const std::vector<propDisplayEntry>& props = list->inspector()->lines();
  if (line < 1 || line > static_cast<int32_t>(props.size())) return;
  const propDisplayEntry& p = props[static_cast<size_t>(line - 1)];
  theme::line(dc, r.left, r.bottom, r.right, r.bottom, kSeparator);
  dlgdraw::text(dc, r.left + kCellInset, r.top + 2, list->inspector()->shownname(p), dlgdraw::kFontSize,
                p.assignable ? dlgdraw::kText : kGreyText);
  const int32_t x = r.left + list->separator() + kCellInset;
  const auto options = list->inspector()->choices(p);
  if (paintedkind(p.kind) && !p.value.empty() && !(p.kind == kPropKindIcon && p.value == "0")) {
    // A colour, pattern or line style shows its swatch before its text.
    qrect swatch{r.top + 3, x, r.bottom - 3, x + 24};
    const auto value = static_cast<int32_t>(std::strtol(p.value.c_str(), nullptr, 10));
    gPaintProperty(p.kind, dc, swatch, value);
    dlgdraw::text(dc, x + 30, r.top + 2, gGetPropertyText(p, options));
  } else {
    std::string shown = gGetPropertyText(p, options);
    const size_t room = static_cast<size_t>(std::max(4, (r.right - x) / 7));
    if (shown.size() > room) shown = shown.substr(0, room - 1) + "\xC9";
    dlgdraw::text(dc, x, r.top + 2, shown);
  }
}

bool tqfPropertyList::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect box = idedialog::client(hwnd);
  const std::vector<propDisplayEntry>& props = mInspector->lines();
  dlgdraw::listbox(ps->dc, box, std::vector<std::string>(props.size()), firstshown() - 1, current() - 1, false);
  theme::line(ps->dc, box.left + mSeparatorX, box.top, box.left + mSeparatorX, box.bottom, kSeparator);
  bool others = false;
  for (int32_t line = firstshown(); line <= static_cast<int32_t>(props.size()); ++line) {
    const qrect r = dlgdraw::listrow(box, line - 1, firstshown() - 1);
    if (r.top > box.bottom) break;
    others = others || line != current();
    sPaintPropInfo(ps->dc, r, this, line);
  }
  // Undo in the edit belongs to the row it was typed for.
  if (others && mCurrentLine != nullptr && mCurrentLine->edit() != nullptr) mCurrentLine->edit()->clearUndo();
  return true;
}

bool tqfPropertyList::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (mCurrentLine != nullptr && k != nullptr && mCurrentLine->checkKeyMessage(hwnd, msg, k, k->isoption())) return true;
  const bool taken = listkey(hwnd, msg, k, mayRunMethods);
  checkPropertyField();
  return taken;
}

bool tqfPropertyList::listkey(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && k->iscontrol()) {
    const uchar ch = k->getpchar();
    if (ch == 'c' || ch == 'C') {
      mInspector->copyProperties();
      return true;
    }
    if (ch == 'v' || ch == 'V') {
      mInspector->pasteProperties();
      return true;
    }
  }
  if (msg == kWMkeyDown && k != nullptr) {
    const vchar vk = k->getvchar();
    if (vk == vkReturn || vk == vkEnter) {
      mInspector->editcurrent();
      return true;
    }
    const uchar c = k->getpchar();
    if (vk == 0 && c > ' ' && c < 127 && !k->iscontrol()) {
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      typeahead(c, static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
      return true;
    }
  }
  return tqfExplist::key(hwnd, msg, k, mayRunMethods);
}

void tqfPropertyList::typeahead(uchar c, uint32_t now) {
  constexpr uint32_t kPauseMs = 1000;
  if (now - mTypedAt > kPauseMs) mTyped.clear();
  mTypedAt = now;
  mTyped += static_cast<char>(std::tolower(c));
  const std::vector<propDisplayEntry>& props = mInspector->lines();
  for (size_t i = 0; i < props.size(); ++i) {
    std::string name = props[i].name.substr(props[i].name.rfind('$') == 0 ? 1 : 0);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (name.compare(0, mTyped.size(), mTyped) != 0) continue;
    setcurrent(static_cast<int32_t>(i) + 1);
    mInspector->fieldevent(this, expformfields::kClick, static_cast<int32_t>(i) + 1);
    return;
  }
}

bool tqfPropertyList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  // The mouse over the rows, not the current line: its button's hover
  // look goes (the line hands the list what is over its name column).
  if (msg == kWMmouseMove && mCurrentLine != nullptr && hwnd == this->hwnd() && point != nullptr) {
    const qrect r = linerect(current());
    if (point->v < r.top || point->v > r.bottom) mCurrentLine->sethover(false);
  }
  if (msg == kWMlButtonDown && mIgnoreNextClick) {
    mIgnoreNextClick = false;
    return true;
  }
  if (point != nullptr && hwnd == this->hwnd() && trackseparator(hwnd, msg, *point)) return true;
  // A click on the rows gives the list the keys (a name typed picks a
  // row); a row that comes up in the edit then hands them on to it.
  if (msg == kWMlButtonDown && isActive()) {
    tqfld::setCurField(this);
    tqfld::setFocusField(this);
  }
  const bool taken = tqfExplist::mouse(hwnd, msg, k, point, mayRunMethods);
  // A press on a name may go on into a drag of its property.
  if (msg == kWMlButtonDown && isValid(this) && point != nullptr && hwnd == this->hwnd() &&
      point->h < idedialog::client(hwnd).left + mSeparatorX - kDragMargin)
    holdMouseForDrag(hwnd);
  checkPropertyField();
  if (msg == kWMlButtonUp && mInspector->mEditPending) {
    mInspector->mEditPending = false;
    mInspector->editcurrent();
  }
  return taken;
}

bool tqfPropertyList::sTrackingSeparator = false;
int32_t tqfPropertyList::sOrigStart = 0;

bool tqfPropertyList::trackseparator(HWNDstruct* hwnd, unsigned msg, const qpoint& at) {
  const qrect box = idedialog::client(hwnd);
  const bool captured = WNDgetCapture(kCaptureMouse) == hwnd;
  const bool near = std::abs(at.h - (box.left + mSeparatorX)) <= kSeparatorGrip;
  if (msg == kWMmouseMove) {
    if (!sTrackingSeparator) {
      if (!captured) doSetCursor(near ? stdcursor::kResizeH : kCursorArrow);
      return false;
    }
    doSetCursor(stdcursor::kResizeH);
    moveseparator(at.h - box.left);
    return true;
  }
  if (msg == kWMlButtonDown) {
    if (!near || captured || sTrackingSeparator) return false;
    sTrackingSeparator = true;
    sOrigStart = mSeparatorX;
    WNDsetCapture(hwnd, kCaptureMouse);
    doSetCursor(stdcursor::kResizeH);
    return true;
  }
  if (msg == kWMlButtonUp && sTrackingSeparator) {
    sTrackingSeparator = false;
    moveseparator(at.h - box.left);
    doSetCursor(kCursorArrow);
    if (captured) WNDreleaseCapture(kCaptureMouse);
    return true;
  }
  return false;
}

void tqfPropertyList::moveseparator(int32_t x) {
  const qrect box = idedialog::client(hwnd());
  const int32_t most = std::max(kSeparatorMarginLeft, box.right - box.left - kSeparatorMarginRight);
  x = std::clamp(x, kSeparatorMarginLeft, most);
  if (x == mSeparatorX) return;
  mSeparatorX = x;
  inval(nullptr);
  if (mCurrentLine != nullptr) mCurrentLine->adjustControls();
}

uint32_t tqfPropertyList::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                  unsigned long extra) {
  if (msg == kMsgToolTip && wParam == kTipFill && lParam != 0 && hwnd == this->hwnd())
    return descriptionTip(*reinterpret_cast<FLDtoolTip*>(lParam)) ? 1 : 0;
  const uint32_t answer = tqfExplist::WndProc(hwnd, msg, wParam, lParam, extra);
  // The wheel scrolls the rows, and the list may change its size: the
  // current line goes with its row.
  if (msg == kWMmouseWheel || msg == kWMposChanged) checkPropertyField();
  return answer;
}

bool tqfPropertyList::descriptionTip(FLDtoolTip& tip) const {
  if (!mInspector->mShowDescriptions || (mCurrentLine != nullptr && mCurrentLine->popup() != nullptr)) return false;
  const std::vector<propDisplayEntry>& rows = mInspector->lines();
  for (int32_t line = firstshown(); line <= static_cast<int32_t>(rows.size()); ++line) {
    const qrect r = linerect(line);
    if (r.bottom < r.top) break;
    if (tip.v < r.top || tip.v > r.bottom || tip.h < r.left || tip.h > r.right) continue;
    const std::string text = mInspector->description(rows[static_cast<size_t>(line - 1)].anum);
    if (text.empty()) return false;
    tip.text.set(text.c_str(), kCsetPlatform);
    tip.rect = r;
    tip.filled = 1;
    return true;
  }
  return false;
}

bool tqfPropertyList::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                               uchar mayRun) {
  if (msg != kMsgDragDrop) return tqfExplist::dragDrop(hwnd, msg, wParam, lParam, mayRun);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  switch (wParam) {
    case kDragMayStart:
      // Only once the mouse moves: a press chooses the row.
      return false;
    case kDragMayStartMoved: {
      if (lParam == 0 || sTrackingSeparator || current() < 1) return false;
      const qpoint& at = *reinterpret_cast<const qpoint*>(lParam);
      return at.h < idedialog::client(hwnd).left + mSeparatorX - kDragMargin;
    }
    case kDragSetType: {
      const std::string text = mInspector->dragtext();
      if (!FLDdragDrop::isValid(drag) || text.empty()) return false;
      drag->setDragType(kDragModeData);
      putNotationDrag(*drag, text);
      return true;
    }
    case kDragMakeImage:
      if (FLDdragDrop::isValid(drag)) {
        const str255 shown(mInspector->dragtext().c_str(), kCsetPlatform);
        if (setDragIcon(hwnd, drag, &shown)) return true;
      }
      break;
    case kDragCanDrop:
      // Nothing drops on the properties.
      return false;
    default:
      break;
  }
  return tqfExplist::dragDrop(hwnd, msg, wParam, lParam, mayRun);
}

int32_t tqfPropertyList::contextMenuRequest(FLDcontextMenuRequest& request) {
  const std::vector<propDisplayEntry>& rows = mInspector->lines();
  int32_t line = 0;
  if (request.point.h == -1 && request.point.v == -1) {
    line = current();
  } else {
    for (int32_t n = firstshown(); n <= static_cast<int32_t>(rows.size()) && line == 0; ++n) {
      const qrect r = linerect(n);
      if (r.bottom < r.top) break;
      if (request.point.v >= r.top && request.point.v <= r.bottom) line = n;
    }
  }
  // Off the lines: the inspector's options.
  if (line < 1 || line > static_cast<int32_t>(rows.size()) || !haswindow()) return kCtxAskParent;
  // The commands act on the line's property, the current line's too.
  mContextLine = line;
  if (line != current()) {
    setcurrent(line);
    checkPropertyField();
  }
  qmenu menu;
  if (!menu.open(kMenuProperty, kMenuProperty)) return kCtxNone;
  prepareContextMenu(menu, line);
  const qrect r = linerect(line);
  const qpoint at = request.point.h == -1 ? qpoint{r.bottom, r.left} : request.point;
  const int32_t picked = menu.popup(hwnd(), at);
  menu.close(0, 0);
  if (picked != 0) WndProc(kMsgContextLine, 0, picked);
  return kCtxFilled;
}

void tqfPropertyList::prepareContextMenu(qmenu& menu, int32_t line) const {
  const propDisplayEntry& p = mInspector->lines()[static_cast<size_t>(line - 1)];
  if (sDoInheritedProps(kInheritCanChange, mInspector, p.anum)) {
    menu.delline(sDoInheritedProps(kInheritIs, mInspector, p.anum) ? kCmdInherit : kCmdOverride);
    menu.delline(kCmdNotInherited);
  } else {
    menu.delline(kCmdOverride);
    menu.delline(kCmdInherit);
    menu.enable(kCmdNotInherited, 0);
  }
  // Shown on the objects only for the fields of a class editor.
  fmtty type = 0;
  const std::vector<tqfPropertyInspector::propDisplayObject>& objects = mInspector->objects();
  tqfld* const field = objects.empty() ? nullptr : objects[0].field;
  tqwfld* const editor =
      field != nullptr && tqfld::isValid(field, objects[0].fieldunique) ? field->getWrfmtField() : nullptr;
  const int32_t kind = editor != nullptr ? editor->fldkind() : 0;
  const fmtref cls = editor != nullptr ? classofwindow(editor->getwnd()) : fmtref{};
  if (fmtref::isvalid(cls)) cls.app->getty(cls.cls, type);
  if (mInspector->mNotationMode || field == editor || designctx::property(type) == 0 ||
      (kind != kEditWindow && kind != kEditRemoteForm && kind != kEditReport)) {
    menu.delline(designctx::kUseAsContext);
    return;
  }
  const bool usable = p.anum > 0 && gGetPropsRow(p.anum).tab != kTabMethods &&
                      (gGetPropsRow(p.anum).display & Properties::kHiddenMode1) == 0;
  menu.enable(designctx::kUseAsContext, usable ? 1 : 0);
  menu.check(designctx::kUseAsContext, p.anum == designctx::property(type) ? 1 : 0);
}

intptr_t tqfPropertyList::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgContextLine && contextlineof(wParam, lParam) == designctx::kUseAsContext)
    return designctx::useinspected() ? 1 : 0;
  if (message == kMsgContextLine &&
      (contextlineof(wParam, lParam) == kCmdOverride || contextlineof(wParam, lParam) == kCmdInherit)) {
    const std::vector<propDisplayEntry>& rows = mInspector->lines();
    const int32_t line = mContextLine >= 1 && mContextLine <= static_cast<int32_t>(rows.size()) ? mContextLine : current();
    if (line < 1 || line > static_cast<int32_t>(rows.size())) return 0;
    mInspector->mEditorStale = true;
    const short anum = rows[static_cast<size_t>(line - 1)].anum;
    const bool inherit = contextlineof(wParam, lParam) == kCmdInherit;
    return sDoInheritedProps(inherit ? kInheritSet : kInheritOverride, mInspector, anum) ? 1 : 0;
  }
  return tqfExplist::WndProc(message, wParam, lParam);
}

// --- the inspector ---

tqfPropertyInspector::tqfPropertyInspector() : tqwfld(kKind) {
  setWind(new tqwnd(this, startrect(), kWindowStyle, 0));
  gPropInspector = this;
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(idedialog::text(kResTitle));
  makefields();
  loadConfig();
  mWnd->tofront(1, 1);
  updateStatus();
}

void tqfPropertyInspector::loadConfig() {
  const auto flag = [](int32_t key) {
    int32_t on = 1;
    CFGgetConfigLong(kInspectorSettings, key, on, 1);
    return on != 0;
  };
  mShowDescriptions = flag(kCmdDescriptions);
  mSorted = flag(kCmdSorted);
  mShowRuntimeProps = flag(kCmdRuntimeProps);
  mIdeTabStyle = flag(kCmdIdeTabs);
  if (mTabPane != nullptr && !mIdeTabStyle) {
    mTabPane->settabflags(mTabPane->tabflags() & ~tqfTabPane::kIdeStyle);
    placelist();
  }
  int32_t separator = tqfPropertyList::kSeparatorX;
  CFGgetConfigLong(kInspectorSettings, kCfgSeparator, separator, tqfPropertyList::kSeparatorX);
  if (auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel))) list->setseparator(separator);
  for (const auto& [type, key] : kEditorContextKeys) {
    int32_t attribute = designctx::property(type);
    CFGgetConfigLong(kInspectorSettings, key, attribute, attribute);
    designctx::setproperty(type, static_cast<short>(attribute));
  }
}

int16_t tqfPropertyInspector::saveConfig() {
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) {
    qrect r;
    w->getwrect(r);
    CFGsetConfigRect(kInspectorSettings, r);
  }
  CFGsetConfigLong(kInspectorSettings, kCmdDescriptions, mShowDescriptions ? 1 : 0);
  CFGsetConfigLong(kInspectorSettings, kCmdSorted, mSorted ? 1 : 0);
  CFGsetConfigLong(kInspectorSettings, kCmdRuntimeProps, mShowRuntimeProps ? 1 : 0);
  CFGsetConfigLong(kInspectorSettings, kCmdIdeTabs, mIdeTabStyle ? 1 : 0);
  if (auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel)))
    CFGsetConfigLong(kInspectorSettings, kCfgSeparator, list->separator());
  // A type with no property of its own named keeps its default.
  for (const auto& [type, key] : kEditorContextKeys)
    CFGsetConfigLong(kInspectorSettings, key, designctx::property(type));
  return CFGsave();
}

void tqfPropertyInspector::prepareOptions(qmenu& menu) const {
  menu.check(kCmdFreeze, mFrozen ? 1 : 0);
  menu.check(kCmdDescriptions, mShowDescriptions ? 1 : 0);
  menu.check(kCmdSorted, mSorted ? 1 : 0);
  menu.check(kCmdRuntimeProps, mShowRuntimeProps ? 1 : 0);
  menu.enable(kCmdRuntimeProps, mNotationMode ? 0 : 1);
  menu.check(kCmdIdeTabs, mIdeTabStyle ? 1 : 0);
  menu.enable(kCmdCopy, !mDisplayTable.empty() && mObjects.size() == 1 ? 1 : 0);
  menu.enable(kCmdPaste, isClipbardFormatAvail(kClipProperties) ? 1 : 0);
}

bool tqfPropertyInspector::optionsCommand(int32_t command) {
  switch (command) {
    case kCmdFreeze: mFrozen = !mFrozen; return true;
    case kCmdSaveConfig: saveConfig(); return true;
    case kCmdDescriptions: mShowDescriptions = !mShowDescriptions; return true;
    case kCmdSorted:
      mSorted = !mSorted;
      rebuildForTab(mTab);
      return true;
    case kCmdRuntimeProps:
      mShowRuntimeProps = !mShowRuntimeProps;
      if (!mObjects.empty()) rebuidAndUpdate(0);
      return true;
    case kCmdIdeTabs:
      mIdeTabStyle = !mIdeTabStyle;
      if (mTabPane != nullptr) {
        const uint32_t flags = mTabPane->tabflags() & ~tqfTabPane::kIdeStyle;
        mTabPane->settabflags(mIdeTabStyle ? flags | tqfTabPane::kIdeStyle : flags);
        placelist();
        mTabPane->inval(nullptr);
      }
      return true;
    case kCmdCopy: copyProperties(); return true;
    case kCmdPaste: pasteProperties(); return true;
    default: return false;
  }
}

intptr_t tqfPropertyInspector::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgOptionsMenu) {
    if (!haswindow()) return 0;
    qmenu menu;
    if (!menu.open(kMenuOptions, kMenuOptions)) return 0;
    prepareOptions(menu);
    const qpoint at = lParam != 0 ? *reinterpret_cast<const qpoint*>(lParam) : qpoint{0, 0};
    const int32_t picked = menu.popup(hwnd(), at);
    menu.close(0, 0);
    if (picked != 0) WndProc(kMsgOptionsCommand, picked, 0);
    return 1;
  }
  if (message == kMsgOptionsCommand && optionsCommand(static_cast<int32_t>(wParam))) return 1;
  return tqwfld::WndProc(message, wParam, lParam);
}

int32_t tqfPropertyInspector::contextMenuRequest(FLDcontextMenuRequest& request) {
  return WndProc(kMsgOptionsMenu, 0, reinterpret_cast<intptr_t>(&request.point)) != 0 ? kCtxFilled : kCtxAskParent;
}

tqfPropertyInspector::~tqfPropertyInspector() {
  if (gPropInspector == this) gPropInspector = nullptr;
  deleteownwindow(this);
}

namespace {

// The inspector's tab pane: a tab the user picks shows its kind's lines.
}  // namespace

void tqfPropertyInspector::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  const qrect client = idedialog::client(hwnd());
  FLDcreateStruct t = idedialog::child(this, kTabs, tqfTabPane::kKind,
                                       qrect{client.top, client.left, client.bottom - kStatusHeight, client.right});
  auto* tabs = new tqfTabPane(&t);
  // Every pane shows the one list; a pane's tab shows once a line falls
  // under its kind.
  for (int16_t n = 1; n <= kPaneRecords; n++) tabs->insertTabPane(0);
  mTabPane = static_cast<tqfTabPane*>(idedialog::place(tabs, t));
  for (int16_t n = 1; mTabPane != nullptr && n <= mTabPane->panecount(); n++) mTabPane->getTabPane(n, false)->pane = &mPane;
  FLDcreateStruct s = idedialog::child(this, kStatus, 1067,
                                       qrect{client.bottom - kStatusHeight + 1, client.left, client.bottom, client.right});
  idedialog::place(new tqfCBRstatus(&s), s);
  if (mTabPane == nullptr) return;
  mTabPane->settabflags(mTabPane->tabflags() | tqfTabPane::kIdeStyle);
  mTabPane->doRecalc();
  FLDcreateStruct l;
  l.parent = mTabPane;
  l.insertafter = mTabPane->lastchild();
  l.parentwnd = mTabPane->hwnd();
  l.fieldnumber = kList;
  l.kind = tqfPropertyList::kKind;
  l.rect = mTabPane->paneRect();
  l.style = kWSvisible;
  l.border = WNDborderStruct(1);
  tqfld* list = idedialog::place(new tqfPropertyList(&l, this), l);
  if (list == nullptr) return;
  mTabPane->movetopane(list, 1);
  mTabPane->setAllPanes(list, true, 1);
  mPane.mListMade = true;
  removeTabs();
}

void PropInspectorPane::loadFields() {
  // The list is made with the window; a tab shown shows its lines.
  if (mListMade) mInspector->tabpicked();
}

void tqfPropertyInspector::placelist() {
  tqfld* list = findChild(kList, 0, kAnyLevel);
  if (mTabPane == nullptr || list == nullptr || !list->haswindow()) return;
  mTabPane->doRecalc();
  const qrect& r = mTabPane->paneRect();
  WNDmoveWindow(list->frameHwnd(), r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 1);
}

void tqfPropertyInspector::setstatus(const strxxx& text) {
  mStatusText = text;
  // The status line is the window's own child: the list's fields have
  // numbers of their own.
  for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling())
    if (auto* bar = dynamic_cast<tqfCBRstatus*>(f); bar != nullptr && f->fieldnumber() == kStatus)
      bar->settext(idedialog::platform(text));
}

void tqfPropertyInspector::showObjectProps(const locptype& loc, tqappfile* library, tqitemref* item, tqfld* field,
                                           uchar clearfirst, uchar undoable) {
  if (mFrozen) return;
  const uchar tabkind = mTab;
  // Within a batch the start cleared already: every item of it stays.
  if (clearfirst && !mInAddBatch) clearObjectsBeingDisplayed();
  if (item == nullptr) {
    if (!mInAddBatch) rebuidAndUpdate(tabkind);
    return;
  }
  tqitemref* copy = item->dup(nullptr);
  if (copy == nullptr) return;
  propDisplayObject o;
  o.library = library;
  o.field = field != nullptr ? field : FLDfieldOfItem(item);
  o.fieldunique = o.field != nullptr ? o.field->uniqueid() : 0;
  o.undoable = undoable != 0;
  // The values are read later, when the method that handed the item may
  // have ended: the location keeps only its library.
  o.loc.setfref(library ? library : loc.app, 0);
  fldval name;
  item->fullname(loc, name, 0, 0, 1);
  if (!name.isnull()) name.getchar(o.name, 0);
  o.item->setitemref(copy, 1);
  mObjects.push_back(std::move(o));
  if (!mInAddBatch) rebuidAndUpdate(tabkind);
}

void tqfPropertyInspector::replaceObjectProps(const locptype& loc, tqitemref* item, tqfld* field, uchar updateNow) {
  if (mObjects.size() > 1 || item == nullptr) return;
  tqitemref* copy = item->dup(nullptr);
  if (copy == nullptr) return;
  if (mObjects.empty()) mObjects.emplace_back();
  propDisplayObject& o = mObjects.front();
  o.item = std::make_shared<fldval>();
  o.item->setitemref(copy, 1);
  o.field = field != nullptr ? field : FLDfieldOfItem(item);
  o.fieldunique = o.field != nullptr ? o.field->uniqueid() : 0;
  if (loc.app != nullptr) o.loc.setfref(loc.app, 0);
  fldval name;
  item->fullname(loc, name, 0, 0, 1);
  o.name = str255();
  if (!name.isnull()) name.getchar(o.name, 0);
  mEditorStale = true;
  readvalues();
  refreshlines();
  if (updateNow && haswindow()) WNDupdateWindow(hwnd());
}

void tqfPropertyInspector::clearObjectsBeingDisplayed() {
  auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  if (list != nullptr && list->currentline() != nullptr) list->currentline()->setchanged(false);
  mObjects.clear();
  removeTabs();
}

void tqfPropertyInspector::clear() {
  mEditorStale = true;
  clearObjectsBeingDisplayed();
  mOwner = nullptr;
  mNotationMode = false;
  rebuidAndUpdate(mTab);
  updateStatus();
}

void tqfPropertyInspector::startAdd(uchar clearfirst) {
  if (mFrozen) return;
  mBatchTab = mTab;
  if (clearfirst) clearObjectsBeingDisplayed();
  mInAddBatch = true;
}

void tqfPropertyInspector::endAdd() {
  if (!mFrozen) {
    mInAddBatch = false;
    rebuidAndUpdate(mBatchTab);
  }
  updateStatus();
}

void tqfPropertyInspector::updateStatus() {
  // The notation inspector writes its own text (the item's notation).
  if (mNotationMode) return;
  str255 text;
  rstr(mObjects.size() == 1 ? kResOneObject : kResObjects, text);
  text.insertstr(str255(std::to_string(mObjects.size()).c_str(), kCsetNative));
  if (const int32_t locked = getLockedObjectCnt(); locked > 0) {
    str255 more;
    rstr(kResLocked, more);
    more.insertstr(str255(std::to_string(locked).c_str(), kCsetNative));
    text.concat(more);
  }
  setstatus(text);
}

void tqfPropertyInspector::getCurrentLinePropNameText(str255& text) {
  text = str255();
  const int32_t line = currentline();
  if (line < 1 || line > static_cast<int32_t>(mShown.size()) || mShown[static_cast<size_t>(line - 1)].name.empty())
    return;
  text.concat(sepch, kCsetNative);
  text.concat(str255(shownname(mShown[static_cast<size_t>(line - 1)]).c_str(), kCsetPlatform));
}

std::string tqfPropertyInspector::dragtext() {
  str255 property;
  getCurrentLinePropNameText(property);
  if (property.empty()) return {};
  std::string name = idedialog::platform(property);
  if (mNotationMode) return name;
  // Outside notation mode the line shows no "$": the notation needs it.
  name.insert(1, "$");
  // One object's property is named from the object, unless Shift is held
  // as the drag starts.
  const bool alone = mObjects.size() != 1 || getkeystate(kKeyShift);
  return (alone ? std::string() : idedialog::platform(mObjects[0].name)) + name;
}

std::string tqfPropertyInspector::description(short anum) const {
  if (mObjects.empty()) return {};
  const propDisplayObject& o = mObjects[0];
  tqitemref* item = o.item->getitemref(0, 1);
  if (item == nullptr) return {};
  if (anum < 0) {
    // The component's element text: the name, then its description.
    tqfld* field = o.field;
    if (mNotationMode && field != nullptr && !tqfld::isValid(field, o.fieldunique)) field = nullptr;
    EXTCompItem* library = nullptr;
    EXTCompElement* element = nullptr;
    std::string text;
    if (!componentevents(field, item, library, element) || library == nullptr ||
        !library->getElementName(-anum, text, 0, 0, nullptr))
      return {};
    const size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : idedialog::platform(str255(text.c_str() + colon + 1, kCsetNative));
  }
  fldval answer;
  if (!item->value(anum, kOpDescription, 0, o.loc, kCharacter, 0, nullptr, 0, answer, 0) || answer.isnull()) return {};
  str255 text;
  answer.getchar(text, 0);
  return idedialog::platform(text);
}

int32_t tqfPropertyInspector::getLockedObjectCnt() const {
  int32_t locked = 0;
  for (size_t o = 0; o < mObjects.size(); ++o) {
    fldval v;
    if (getvalue(o, kAnumDesignLock, v) && !v.isnull() && v.getlong() == 1) ++locked;
  }
  return locked;
}

void tqfPropertyInspector::updateAll() {
  ++mRedraws;
  mRedrawLines.clear();
  mForcedLines.clear();
  readvalues();
  refreshlines();
}

void tqfPropertyInspector::updateAnum(short attribute, uchar force) {
  mRedrawLines.push_back(attribute);
  if (force) mForcedLines.push_back(attribute);
  if (anyline(attribute) == nullptr) return;
  readvalues();
  refreshlines();
}

bool tqfPropertyInspector::getvalue(size_t o, short anum, fldval& value) const {
  if (o >= mObjects.size()) return false;
  tqitemref* att = attitem(mObjects[o], anum, groupof(anum));
  if (att == nullptr) return false;
  const bool got = att->value(mObjects[o].loc, 127, 0, nullptr, 0, value, 0);
  delete att;
  return got;
}

namespace {

// The field kind of a window or remote form class's field object (0: the
// item is none, or a background object).
int32_t designfieldkind(tqitemref* item) {
  auto* object = dynamic_cast<tqiAppfmtobj*>(item);
  if (object == nullptr || object->isback() || (object->fmttype() != kFmtWindow && object->fmttype() != kFmtRemoteForm))
    return 0;
  fldval type;
  const locptype loc;
  if (!object->value(kAttFieldType, 0, 0, loc, kInteger, kLongint, nullptr, 0, type, 0) || type.isnull()) return 0;
  return desobjmaintable::kindoftype(static_cast<int32_t>(type.getlong()));
}

}  // namespace

void keepkindsown(tqitemref* item, std::vector<short>& entries) {
  const int32_t kind = designfieldkind(item);
  if (kind == 0) return;
  std::erase_if(entries, [kind](short n) { return n > 0 && !gDESOBJMaintable.has(kind, n); });
}

std::vector<short> getPropTableForItem(tqitemref* item, EXTCompItem*& library) {
  library = nullptr;
  const short* table = item ? item->attnumtable() : nullptr;
  // The table's count is made on first use: ensureCounted reads it only
  // once the shared tables are built, so it is asked before the count is.
  attnums::ensureCounted(const_cast<short*>(table));
  const short count = table ? table[0] : 0;
  std::vector<int16_t> entries(table ? table + 1 : nullptr, table ? table + 1 + count : nullptr);
  // A component's object has the component's table, as the plug-in layer
  // gives it: the standard attributes of the component kind (a window's,
  // a report's or a background object's) and its own properties
  // (negative numbers).
  EXTCompElement* element = nullptr;
  if (item != nullptr && componentevents(nullptr, item, library, element))
    entries = gGetComponentPropTable(nullptr, 0, item);
  else
    keepkindsown(item, entries);
  // The name first, then the table's own attributes (a component's
  // method lies below minus the method base: no line), no methods.
  std::vector<short> numbers{attnums::kName, attnums::kDesc};
  for (const int16_t n : entries)
    if ((n > attnums::kLastCommon && !ismethod(n)) || (n < 0 && n > -kAttnumMethodBase && library != nullptr))
      numbers.push_back(n);
  return numbers;
}

std::string sPRPgetTextForAttnum(tqitemref* item, short n) {
  if (n >= 0) return anumname(n);
  str255 name;
  gGetComponentPropName(nullptr, 0, n, name, item);
  return idedialog::platform(name);
}

std::string sPRPadjustTextForAttnum(bool notationMode, uint16_t display, std::string name) {
  if (name.size() > 1 && name[1] == ' ') name.erase(1, 1);
  if (!notationMode && !name.empty()) name.erase(0, 1);
  if (display & Properties::kClassLevel)
    name.insert(std::min<size_t>(notationMode ? 1 : 0, name.size()), "::");
  return name;
}

std::string tqfPropertyInspector::shownname(const propDisplayEntry& p) const {
  return sPRPadjustTextForAttnum(mNotationMode, p.anum < 0 ? 0 : gGetPropsRow(p.anum).display, p.name);
}

void tqfPropertyInspector::rebuidAndUpdate(uchar tabKind) {
  rebuildDisplayTable();
  readvalues();
  rebuildForTab(tabKind);
}

void tqfPropertyInspector::rebuildDisplayTable() {
  mDisplayTable.clear();
  mDisplayMode = mObjects.empty() ? 0 : displaymode(mObjects[0].item->getitemref(0, 1));
  if (!mObjects.empty()) {
    tqitemref* first = mObjects[0].item->getitemref(0, 1);
    EXTCompItem* library = nullptr;
    // In notation mode an item standing for a list lists the list's
    // properties and methods.
    std::vector<short> numbers = mNotationMode ? methodpropsfor(first) : std::vector<short>{};
    const bool methodlist = !numbers.empty();
    if (!methodlist) numbers = getPropTableForItem(first, library);
    addDisplayTableEntries(first, numbers, methodlist);
  }
  addAttnumTabs();
}

void tqfPropertyInspector::addDisplayTableEntries(tqitemref* first, const std::vector<short>& numbers, bool methodlist) {
  for (short n : numbers) {
    if (methodlist && n != attnums::kCount) {
      // A list's method (its first and next members too): a line of the
      // methods' tab, never read, which would run it.
      propDisplayEntry p;
      p.anum = n;
      p.name = sPRPgetTextForAttnum(first, n);
      p.tab = kTabMethods;
      p.method = true;
      mDisplayTable.push_back(std::move(p));
      continue;
    }
    if (n > 0 && (gGetPropsRow(n).flags & kFlagGroup)) {
      // A group shows the properties of the item it names, not a line
      // of its own (none in notation mode).
      if (!mNotationMode) addgroup(n, numbers);
      continue;
    }
    // Two objects never share a component's property.
    if ((n < 0 && mObjects.size() > 1) || !shows(n)) continue;
    propDisplayEntry p;
    p.anum = n;
    p.name = sPRPgetTextForAttnum(first, n);
    p.kind = gGetPropsRow(n).opcode;
    // A component's property falls under the tab its descriptor names
    // (the component tab unless its type says another).
    const EXTpropDescriptor* descriptor = n < 0 ? gGetComponentProperty(nullptr, 0, n, first) : nullptr;
    if (n < 0 && descriptor == nullptr) continue;
    // A component's colour, pattern, line style, icon or cursor shows
    // as one.
    if (n < 0 && descriptor->editor != kPropKindSet && paintedkind(descriptor->editor)) p.kind = descriptor->editor;
    p.tab = n < 0 ? descriptor->tab : gGetPropsRow(n).tab;
    const bool everyone = isPropertyInAllObjects(n, p.type);
    // A list shows only as the events it holds; the page setup, held as
    // a row, and a tree list's default lines show for their pickers.
    const bool picked = n == kAnumPageSetup || n == kAnumBackPicture || n == kAnumDefaultLines;
    if (!everyone || (p.type == ::kList && n != kAttEvents && !picked) ||
        (!picked && (p.type == 0 || p.type == kRow || p.type == kItemref || p.type == kBinary || p.type == kPicture)))
      continue;
    mDisplayTable.push_back(std::move(p));
  }
}

void tqfPropertyInspector::addgroup(short group, const std::vector<short>& shown) {
  tqitemref* child = attitem(mObjects[0], group);
  if (child == nullptr) return;
  EXTCompItem* library = nullptr;
  const std::vector<short> members = getPropTableForItem(child, library);
  delete child;
  mBuildingGroup = group;
  for (short n : members) {
    // The object's own property of that number stands for it.
    if (n <= 0 || n == attnums::kName || n == attnums::kDesc || !shows(n) ||
        std::find(shown.begin(), shown.end(), n) != shown.end() || anyline(n) != nullptr)
      continue;
    propDisplayEntry p;
    p.anum = n;
    p.parent = group;
    p.name = sPRPgetTextForAttnum(nullptr, n);
    p.kind = gGetPropsRow(n).opcode;
    p.tab = gGetPropsRow(n).tab;
    // A member missing from one object's group goes, with the members
    // after it.
    if (!isPropertyInAllObjects(n, p.type)) break;
    if (p.type == 0 || p.type == ::kList || p.type == kRow || p.type == kItemref || p.type == kBinary ||
        p.type == kPicture)
      continue;
    mDisplayTable.push_back(std::move(p));
  }
  mBuildingGroup = 0;
}

bool tqfPropertyInspector::isPropertyInAllObjects(short anum, ffttype& type) const {
  type = 0;
  for (size_t o = 0; o < mObjects.size(); ++o) {
    fldval v;
    if (!getvalue(o, anum, v)) return false;
    if (o == 0) type = v.gettype();
  }
  return true;
}

PROPmode tqfPropertyInspector::displaymode(tqitemref* item) {
  if (item == nullptr) return 0;
  switch (item->kind()) {
    case itemkinds::kAppfileItem:
    case itemkinds::kAppfmtItem:
    case itemkinds::kAppfmtobjItem:
    case kItemMenuClassObject:
    case kItemToolbarClassObject:
      return 1;
    case itemkinds::kWndopenobjItem:
    case itemkinds::kAppinstItem:
    case itemkinds::kRepinstobjItem:
    case itemkinds::kToolgroupinstobjItem:
    case itemkinds::kSessionItem:
    case itemkinds::kStatementItem:
    case itemkinds::kDocgenItem:
      return 2;
    default:
      return 0;
  }
}

bool tqfPropertyInspector::shows(short anum) const {
  const uint16_t display = anum < 0 ? 0 : gGetPropsRow(anum).display;
  // Design objects hide what only runs (unless asked to show it outside
  // notation mode); objects that run hide what only a design has.
  if (mDisplayMode == 1 && (display & Properties::kHiddenMode1) && (!mShowRuntimeProps || mNotationMode)) return false;
  if (mDisplayMode == 2 && (display & Properties::kHiddenMode2)) return false;
  return (display & (mNotationMode ? kDisplayHiddenInNotation : kDisplayHidden)) == 0;
}

void tqfPropertyInspector::readvalues() {
  for (propDisplayEntry& p : mDisplayTable) {
    if (p.method) continue;
    fldval v;
    cPropsValueInfo info;
    gGetPropsValue(&v, this, p.anum, &info);
    p.value = shownvaluetext(v, !choices(p).empty());
    p.assignable = info.canAssign && !mObjects.empty();
    p.inherited = info.inherited;
  }
}

void gGetPropsValue(fldval* value, const tqfPropertyInspector* inspector, short attnum, cPropsValueInfo* info) {
  if (info != nullptr) *info = cPropsValueInfo{.wantType = info->wantType};
  if (value == nullptr || inspector == nullptr) return;
  const std::vector<tqfPropertyInspector::propDisplayObject>& objects = inspector->objects();
  if (info != nullptr && objects.size() > 1 && (gGetPropsRow(attnum).display & kDisplayOneObjectOnly))
    info->canAssign = false;
  fldval first;
  bool mixed = false;
  for (size_t o = 0; o < objects.size(); ++o) {
    if (!mixed) {
      fldval v;
      inspector->getvalue(o, attnum, v);
      // Objects are compared as their values show.
      if (o == 0) first = std::move(v);
      else mixed = v.gettype() != first.gettype() || shownvaluetext(v, true) != shownvaluetext(first, true);
    }
    if (info == nullptr) {
      if (mixed) break;
      continue;
    }
    tqitemref* item = objects[o].item->getitemref(0, 1);
    fldval can;
    if (info->canAssign &&
        (attnum == kAnumNeverAssigned || item == nullptr ||
         !item->value(attnum, attnums::kCanAssign, 0, objects[o].loc, kBoolean, 0, nullptr, 0, can, 0) ||
         can.isnull() || can.getbool() == 0))
      info->canAssign = false;
    // An inherited value is the superclass's: it is not assigned here.
    if (!info->inherited && askobject(objects[o], attnum, attnums::kInherited, kOpGet)) {
      info->inherited = true;
      info->canAssign = false;
    }
    if (info->wantType && o == 0 && item != nullptr) {
      fldval type;
      if (item->value(attnum, kOpDisplayType, 0, objects[o].loc, kInteger, 0, nullptr, 0, type, 0) && !type.isnull())
        info->displayType = static_cast<int16_t>(type.getlong());
    }
  }
  if (mixed) value->setnull(kMixedValue, 0);
  else *value = std::move(first);
}

bool sGetPropsDataValue(const tqfPropertyInspector* inspector, int32_t line, fldval& value, uchar* canAssign) {
  if (inspector == nullptr || line < 1 || line > static_cast<int32_t>(inspector->lines().size())) return false;
  cPropsValueInfo info;
  gGetPropsValue(&value, inspector, inspector->lines()[static_cast<size_t>(line - 1)].anum, &info);
  if (canAssign != nullptr) *canAssign = info.canAssign ? 1 : 0;
  return true;
}

bool sDoInheritedProps(short action, tqfPropertyInspector* inspector, short attnum) {
  if (inspector == nullptr || inspector->objects().empty()) return false;
  bool all = true;
  for (const tqfPropertyInspector::propDisplayObject& o : inspector->objects()) {
    switch (action) {
      case kInheritCanChange: all = all && askobject(o, attnum, attnums::kInherited, kOpCanAssign); break;
      case kInheritIs: return askobject(o, attnum, attnums::kInherited, kOpGet);
      case kInheritSet:
      case kInheritOverride: {
        fldval on;
        on.setlong(action == kInheritSet ? 1 : 0);
        all = askobject(o, attnum, attnums::kInherited, kOpAssign, &on) && all;
        break;
      }
      default: return false;
    }
  }
  // The value is now the superclass's, or the class's own.
  if (action == kInheritSet || action == kInheritOverride) inspector->updateAnum(attnum);
  return all;
}

std::vector<uchar> tqfPropertyInspector::tabs() const {
  std::vector<uchar> out;
  for (const tabentry& t : mTabs) out.push_back(t.kind);
  return out;
}

void tqfPropertyInspector::settab(uchar tab) {
  if (tab == mTab) return;
  rebuildForTab(tab);
}

bool tqfPropertyInspector::canAddTab(uchar kind) const {
  return std::none_of(mTabs.begin(), mTabs.end(), [kind](const tabentry& t) { return t.kind == kind; });
}

void tqfPropertyInspector::addNewTab(uchar kind, short anum) {
  mTabs.push_back(tabentry{kind, anum});
  if (mTabPane == nullptr) return;
  const auto n = static_cast<int16_t>(mTabs.size());
  if (n > mTabPane->panecount()) mTabPane->getTabPane(mTabPane->insertTabPane(0), false)->pane = &mPane;
  std::string caption = idedialog::text(kResTabCaptions + (kind >= 1 && kind <= kLastCaptionedTab ? kind : 0));
  // The component tab takes the caption the component gives.
  if (str255 own; kind == kTabComponent && !mObjects.empty()) {
    const propDisplayObject& o = mObjects[0];
    tqfld* field = o.field != nullptr && tqfld::isValid(o.field, o.fieldunique) ? o.field : nullptr;
    if (gGetComponentCustomTab(field, 0, own, o.item->getitemref(0, 1)) && !own.empty())
      caption = idedialog::platform(own);
  }
  std::string tip;
  if (const size_t tilde = caption.find('~'); tilde != std::string::npos) {
    tip = caption.substr(tilde + 1);
    caption.resize(tilde);
  }
  mTabPane->setCaption(n, caption);
  if (TPCpaneInfo* pane = mTabPane->getTabPane(n, false)) {
    locptype at;
    getLocp(at, 0);
    pane->tooltip.clear();
    pane->setToolTipCalcFromText(at, tip);
    pane->tabState = 0;
  }
}

void tqfPropertyInspector::addAttnumTabs() {
  removeTabs();
  for (const propDisplayEntry& p : mDisplayTable)
    if (canAddTab(p.tab)) addNewTab(p.tab, p.anum);
  if (mTabPane == nullptr) return;
  // The rows of tabs may change the pane's place.
  placelist();
  mTabPane->inval(nullptr);
}

void tqfPropertyInspector::removeTabs() {
  mTabs.clear();
  if (mTabPane == nullptr) return;
  // The records stay, hidden: no tab shows.
  for (int16_t n = 1; n <= mTabPane->panecount(); n++)
    if (TPCpaneInfo* pane = mTabPane->getTabPane(n, false)) pane->tabState |= 0x01;
  mTabPane->setTabPane(0, false);
  mTabPane->settabflags(mTabPane->tabflags());
}

void tqfPropertyInspector::showtab() {
  if (mTabPane == nullptr) return;
  int16_t shown = 0;
  for (size_t i = 0; i < mTabs.size(); i++)
    if (mTabs[i].kind == mTab) shown = static_cast<int16_t>(i + 1);
  if (shown != mTabPane->curtab()) mTabPane->setTabPane(shown, false);
  mTabPane->inval(nullptr);
}

void tqfPropertyInspector::tabpicked() {
  const int16_t shown = mTabPane != nullptr ? mTabPane->curtab() : 0;
  if (shown < 1 || shown > static_cast<int16_t>(mTabs.size())) return;
  settab(mTabs[static_cast<size_t>(shown - 1)].kind);
}

void tqfPropertyInspector::rebuildForTab(uchar tab) {
  auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  mEditorStale = true;
  // A tab no line falls under gives way to the first one.
  const std::vector<uchar> present = tabs();
  mTab = present.empty() || std::find(present.begin(), present.end(), tab) != present.end() ? tab : present.front();
  mShown.clear();
  for (const propDisplayEntry& p : mDisplayTable)
    if (p.tab == mTab) mShown.push_back(p);
  if (mSorted) {
    // By name, a "$" and the case not counting.
    const auto key = [](const std::string& name) {
      std::string k = name.substr(!name.empty() && name[0] == '$' ? 1 : 0);
      std::transform(k.begin(), k.end(), k.begin(), [](unsigned char ch) { return std::tolower(ch); });
      return k;
    };
    std::stable_sort(mShown.begin(), mShown.end(),
                     [&](const propDisplayEntry& a, const propDisplayEntry& b) { return key(a.name) < key(b.name); });
  }
  showtab();
  if (list == nullptr) return;
  std::vector<std::string> names;
  for (const propDisplayEntry& p : mShown) names.push_back(shownname(p));
  list->setlines(std::move(names));
  // Every rebuild starts on the first line.
  list->setcurrent(mShown.empty() ? 0 : 1);
  list->inval(nullptr);
  list->checkPropertyField();
}

void tqfPropertyInspector::refreshlines() {
  for (propDisplayEntry& shown : mShown)
    if (const propDisplayEntry* p = anyline(shown.anum)) shown = *p;
  auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  if (list == nullptr) return;
  list->inval(nullptr);
  list->checkPropertyField();
}

const propDisplayEntry* tqfPropertyInspector::anyline(short anum) const {
  for (const propDisplayEntry& p : mDisplayTable)
    if (p.anum == anum) return &p;
  return nullptr;
}

short tqfPropertyInspector::groupof(short anum) const {
  const propDisplayEntry* p = anyline(anum);
  return p != nullptr ? p->parent : mBuildingGroup;
}

bool tqfPropertyInspector::selectAnum(short anum) {
  const propDisplayEntry* p = anyline(anum);
  auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  if (p == nullptr || list == nullptr) return false;
  settab(p->tab);
  list->setcurrent(lineof(anum));
  list->checkPropertyField();
  return true;
}

int32_t tqfPropertyInspector::currentline() {
  auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  return list ? list->current() : 0;
}

int32_t tqfPropertyInspector::lineof(short anum) const {
  for (size_t i = 0; i < mShown.size(); ++i)
    if (mShown[i].anum == anum) return static_cast<int32_t>(i + 1);
  return 0;
}

bool tqfPropertyInspector::assign(short anum, const fldval& value) {
  fldval v(value);
  return gSetPropsValue(&v, this, anum, 1);
}

bool gSetPropsValue(fldval* value, tqfPropertyInspector* inspector, short anum, uchar reportErrors) {
  if (inspector == nullptr || value == nullptr) return false;
  if (anum == kAnumNeverAssigned) return false;
  for (const tqfPropertyInspector::propDisplayObject& o : inspector->mObjects) {
    tqitemref* att = attitem(o, anum, inspector->groupof(anum));
    if (att == nullptr) continue;
    setrterror(0);
    fldval v(*value);
    const bool taken = assignto(att, o.loc, v);
    delete att;
    int32_t err = getrterror();
    if (err == 0 && !taken) err = refusalof(o.loc, gGetPropsRow(anum).opcode, *value);
    if (err != 0) {
      // A value a few properties refuse quietly.
      const bool quiet = !reportErrors || anum == kAnumQuietRefusal || anum == kAnumQuietSuccess;
      if (!quiet) {
        str255 text;
        rstr(err, text);
        idedialog::message(static_cast<int32_t>(err), text);
      }
      inspector->readvalues();
      inspector->refreshlines();
      return anum == kAnumQuietSuccess;
    }
    // The class is written: its editors and the browsers hear of it.
    if (tqiAppfmt* cls = tqiAppfmt::classof(o.item->getitemref(0, 1))) {
      tqfMmenumod::objectChanged(cls->fref(), anum, 0);
      informChangedClass(cls->fref());
    }
  }
  // The name of an object is also the name it is listed by.
  if (anum == attnums::kName) {
    for (tqfPropertyInspector::propDisplayObject& o : inspector->mObjects) {
      fldval name;
      if (tqitemref* item = o.item->getitemref(0, 1)) item->fullname(o.loc, name, 0, 0, 1);
      if (!name.isnull()) name.getchar(o.name, 0);
    }
    inspector->updateStatus();
  }
  inspector->mEditorStale = true;
  inspector->readvalues();
  inspector->refreshlines();
  return true;
}

int16_t tqfPropertyInspector::copyProperties() {
  if (mObjects.size() != 1 || mDisplayTable.empty()) return 0;
  short err = 0;
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  if (err) return err;
  finfotype number, text;
  number.type = kInteger;
  text.type = kCharacter;
  text.length = 100000000;
  list.addcol(1, number, nullptr);
  list.addcol(2, text, nullptr);
  list.addcol(3, text, nullptr);
  for (const propDisplayEntry& p : mDisplayTable) {
    if (!p.assignable || p.anum == attnums::kName) continue;
    fldval value;
    if (!getvalue(0, p.anum, value)) continue;
    int32_t line = 0;
    if (list.insline(line) != 0) break;
    fldval n, name;
    n.setlong(p.anum);
    name.setchar(str255(), 0);
    list.putcval(line, 1, n);
    list.putcval(line, 2, name);
    list.putcval(line, 3, value);
  }
  if (list.linecnt() == 0) return 0;
  std::vector<uchar> flat(static_cast<size_t>(list.getdisklen(0)));
  list.todisk(flat.data(), 0);
  const int16_t code = setClipboard(kClipProperties, nullptr, flat.data(), static_cast<int32_t>(flat.size()), 1, 0);
  if (code) {
    str255 text;
    rstr(kMsgClipboardNotSet, text);
    idedialog::message(kMsgClipboardNotSet, text);
  }
  return code;
}

int16_t tqfPropertyInspector::pasteProperties() {
  if (mObjects.empty() || !noyesWithIcon(kAskPasteProperties, 1)) return 0;
  ownedhandle data;
  if (getClipboard(kClipProperties, nullptr, data.h, 0, nullptr, 0) != 0 || data.h.isnull()) return 0;
  short err = 0;
  lsttype list(nullptr, data.h.data(), data.h.used(), err, 0, nullptr);
  if (err) {
    const int32_t message = err == 1 ? kMsgBadPropertyList : err;
    str255 text;
    rstr(message, text);
    idedialog::message(message, text);
    return err;
  }
  for (int32_t line = 1; line <= list.linecnt(); ++line) {
    fldval n, value;
    list.getcval(line, 1, kInteger, 0, n);
    list.getcval(line, 3, 127, 0, value);
    const auto anum = static_cast<short>(n.getlong());
    const propDisplayEntry* known = anyline(anum);
    if (known == nullptr || !known->assignable) continue;
    // A value a property refuses is passed over; the others are pasted.
    for (const propDisplayObject& o : mObjects) {
      tqitemref* att = attitem(o, anum, groupof(anum));
      if (att == nullptr) continue;
      fldval v(value);
      att->setvalue(o.loc, v, 0);
      delete att;
      if (tqiAppfmt* cls = tqiAppfmt::classof(o.item->getitemref(0, 1))) tqfMmenumod::objectChanged(cls->fref(), anum, 0);
    }
  }
  for (const propDisplayObject& o : mObjects)
    if (tqiAppfmt* cls = tqiAppfmt::classof(o.item->getitemref(0, 1))) informChangedClass(cls->fref());
  readvalues();
  refreshlines();
  return 0;
}

std::vector<std::pair<std::string, int32_t>> tqfPropertyInspector::choices(const propDisplayEntry& line) const {
  // A component's property of constants (not a set) offers the
  // component's.
  if (line.anum < 0 && !mObjects.empty() && line.kind != kPropKindSet) {
    tqitemref* const shown = mObjects[0].item->getitemref(0, 1);
    const EXTpropDescriptor* descriptor = gGetComponentProperty(nullptr, 0, line.anum, shown);
    short first = 0, last = 0;
    if (descriptor != nullptr && descriptor->valueFunction != kValExtSet &&
        componentconstants(shown, line.anum, first, last))
      return constantchoices(first, last);
  }
  return choicesfor(line);
}

ffttype tqfPropertyInspector::objectlist(short anum, std::vector<std::pair<std::string, int32_t>>& entries) const {
  entries.clear();
  if (mObjects.empty()) return 0;
  const propDisplayObject& o = mObjects[0];
  tqitemref* item = o.item->getitemref(0, 1);
  if (item == nullptr) return 0;
  fldval answer;
  bool answered = false;
  if (tqfld* field = FLDfieldOfItem(item)) {
    valpasstype params = item->passing(o.loc, 127, 0, nullptr, 0, 0);
    answered = field->udAttribStyle(item, anum, kOpList, 0, params, answer);
  }
  if (!answered) answered = item->value(anum, kOpList, 0, o.loc, 127, 0, nullptr, 0, answer, 0);
  if (!answered) return 0;
  if (answer.gettype() == kObject) return kObject;
  // The data type, not the inspector's field of that name.
  if (answer.gettype() != ::kList) return 0;
  lsttype* list = answer.getlist(0, 1, 0);
  if (list == nullptr) return 0;
  const bool numbered = list->colcnt() >= 2;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fldval text, number;
    list->getcval(line, 1, kCharacter, 0, text);
    if (numbered) list->getcval(line, 2, kInteger, 0, number);
    str255 t;
    text.getchar(t, 0);
    entries.emplace_back(idedialog::platform(t), numbered ? number.getlong() : 0);
  }
  return ::kList;
}

bool tqfPropertyInspector::stepcurrent(bool forward) {
  auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  if (list == nullptr || list->current() < 1 || list->current() > static_cast<int32_t>(mShown.size())) return false;
  const propDisplayEntry p = mShown[static_cast<size_t>(list->current() - 1)];
  // Colours are picked, not stepped: they are no small numbers here.
  if (!p.assignable || p.value.empty() || p.kind == kPropKindColour) return false;
  if (languageline(p.anum) || p.anum == kAnumFont) {
    // A language steps to the next of the localisation data's, a font to
    // the next the object lists, by name.
    std::vector<std::string> names = gLOCdata().languageNames();
    if (p.anum == kAnumFont) {
      std::vector<std::pair<std::string, int32_t>> fonts;
      objectlist(p.anum, fonts);
      names.clear();
      for (const auto& [name, number] : fonts) names.push_back(name);
    }
    const std::string next = steplanguage(names, p.value, forward);
    if (next.empty()) return false;
    fldval v;
    v.setchar(str255(next.c_str(), kCsetPlatform), 0);
    return assign(p.anum, v);
  }
  const auto options = choices(p);
  // The value shows as its constant's name, or as a number.
  char* end = nullptr;
  const long number = std::strtol(p.value.c_str(), &end, 10);
  const bool numeric = end != nullptr && *end == 0;
  for (size_t i = 0; i < options.size(); ++i) {
    if (numeric ? options[i].second != number : options[i].first != p.value) continue;
    const size_t next = forward ? (i + 1) % options.size() : (i + options.size() - 1) % options.size();
    fldval v;
    v.setlong(options[next].second);
    return assign(p.anum, v);
  }
  return false;
}

bool tqfPropertyInspector::editablerow(tqfPropertyList*& list, propDisplayEntry& p) {
  list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  if (list == nullptr || list->current() < 1 || list->current() > static_cast<int32_t>(mShown.size())) return false;
  p = mShown[static_cast<size_t>(list->current() - 1)];
  if (p.assignable) return true;
  bellp();
  return false;
}

void tqfPropertyInspector::editcurrent() {
  tqfPropertyList* list = nullptr;
  propDisplayEntry p;
  if (!editablerow(list, p)) return;
  if (p.type == kBoolean) {
    fldval v;
    v.setbool(p.value == idedialog::text(kResTrueText) ? 0 : 1, 0);
    assign(p.anum, v);
    return;
  }
  list->checkPropertyField();
  propCurrentLine* line = list->currentline();
  if (line != nullptr && line->row() != nullptr && list->haswindow() && haslist(p)) {
    // A value list opens under the value.
    line->trackButton(line->hwnd(), kWMkeyDown, nullptr, nullptr);
    return;
  }
  if (haspicker(p)) {
    pickcurrent();
    return;
  }
  if (line != nullptr) line->focusedit();
}

bool tqfPropertyInspector::haslist(const propDisplayEntry& p) const {
  // Colours, patterns and line styles have pickers of their own.
  if (p.kind == kPropKindColour || p.kind == kPropKindPattern || p.kind == kPropKindLineStyle) return false;
  if (!choices(p).empty() || languageline(p.anum) || p.anum == kAnumFont) return true;
  // A list the object gives of its values (the classes a property names);
  // the superclass has its dialog.
  std::vector<std::pair<std::string, int32_t>> listed;
  return !picksclass(p.anum) && objectlist(p.anum, listed) == ::kList && !listed.empty();
}

attpicker tqfPropertyInspector::linepicker(const propDisplayEntry& p) const {
  if (p.anum >= 0) return gGetPropPicker(p.anum);
  // A component's property picks by the kind its type gives.
  struct bykind {
    int16_t function;
    attpicker picker;
  };
  static constexpr bykind kByKind[] = {
      {kValColor, gATTNUM_anumColor},         {kValColor256, gATTNUM_anumColor256},
      {kValIconId, gATTNUM_anumIconId},       {kValPattern, gATTNUM_anumPattern},
      {kValFontStyle, gATTNUM_anumFontStyle}, {kValLineStyle, gATTNUM_anumLineStyle},
      {kValCursorId, gATTNUM_anumCursorID},   {kValExtSet, gATTNUM_anumExtSet}};
  const EXTpropDescriptor* descriptor =
      mObjects.empty() ? nullptr : gGetComponentProperty(nullptr, 0, p.anum, mObjects[0].item->getitemref(0, 1));
  if (descriptor == nullptr || -p.anum >= kAttnumMethodBase) return nullptr;
  for (const bykind& k : kByKind)
    if (k.function == descriptor->valueFunction) return k.picker;
  return nullptr;
}

bool tqfPropertyInspector::haspicker(const propDisplayEntry& p) const {
  if (p.type == kBoolean || haslist(p)) return true;
  // The field order numbers two or more fields at once.
  if (const attpicker picker = linepicker(p); picker != nullptr)
    return picker != gATTNUM_anumOrder || mObjects.size() > 1;
  return isquorvel() && mObjects.size() == 1 &&
         ebrowser::proppopupmethod(p.anum, str255(p.name.c_str(), kCsetNative)) != nullptr;
}

void tqfPropertyInspector::pickcurrent() {
  tqfPropertyList* list = nullptr;
  propDisplayEntry p;
  if (!editablerow(list, p)) return;
  if (isquorvel() && mObjects.size() == 1 && haswindow() && list->haswindow() &&
      ebrowser::proppopupmethod(p.anum, str255(p.name.c_str(), kCsetNative)) != nullptr) {
    // The edition's IDE browser shows its own pop-up below the line, from
    // the top of the usable screen.
    const qrect cell = list->valuecellonscreen(list->current());
    qrect screen{};
    GDIgetScreenRect(kScreenUsableArea, &screen);
    if (ebrowser::proppopup(p.anum, str255(p.name.c_str(), kCsetNative), mObjects[0].item->getitemref(0, 1),
                            cell.bottom - screen.top, cell.left, cell.bottom - cell.top + 1))
      return;
  }
  const attpicker picker = linepicker(p);
  if (picker == nullptr || mObjects.empty() || !list->haswindow()) return;
  // The attribute's value editor opens below the line, at the value
  // column, on the value.
  fldval value;
  if (!getvalue(0, p.anum, value)) value.setchar(str255(p.value.c_str(), kCsetPlatform), 0);
  const qrect cell = list->valuecellonscreen(list->current());
  ATTparams params(mObjects[0].library, list, p.anum, 0, &value, static_cast<short>(cell.left),
                   static_cast<short>(cell.bottom + 1));
  callAnumProc(&params, picker, 0);
}

bool tqfPropertyInspector::fieldevent(tqfld* field, int32_t what, int32_t line) {
  if (field == findChild(kList, 0, kAnyLevel)) {
    // A double click steps a list's value; on any other line it edits.
    if (what == kDoubleClick && !stepcurrent(true)) mEditPending = true;
    (void)line;
  }
  return true;
}

void tqfPropertyInspector::groupFieldChanged(uchar became) {
  tqwfld::groupFieldChanged(became);
  if (!became) return;
  // The notation inspector's object may have been a field since closed.
  if (mNotationMode && !mObjects.empty() && mObjects[0].field != nullptr &&
      !tqfld::isValid(mObjects[0].field, mObjects[0].fieldunique)) {
    gPropertyInspectorClearAll(mOwner);
    return;
  }
  tqfPropertyList* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, tqfld::kAnyLevel));
  propCurrentLine* line = list != nullptr ? list->currentline() : nullptr;
  if (line == nullptr || line->edit() == nullptr || line->control() != line->edit() || !line->isVisible(0)) return;
  line->focusedit();
}

void tqfPropertyInspector::windowDeleted() {
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

int16_t doPropertyInspector() {
  if (gPropInspector) {
    gPropInspector->getwnd()->tofront(1, 1);
    return 0;
  }
  new tqfPropertyInspector();
  // Made anew, it shows the selection of the design window in front (the
  // component store passed over).
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (!w->isvisible() || w->gnum == tqfComponentStore::kKind || w->gnum == tqfPropertyInspector::kKind) continue;
    if ((w->gnum == kEditWindow || w->gnum == kEditRemoteForm || w->gnum == kEditReport) && w->wfld != nullptr)
      designsel::setPropertyInspector(w->wfld);
    break;
  }
  return 0;
}

void doPropInspector(const locptype& loc, void* owner, tqappfile* library, tqitemref* item, uchar clear,
                     tqfld* field, uchar undoable, uchar notationMode) {
  if (!gPropInspector) new tqfPropertyInspector();
  gPropInspector->mEditorStale = true;
  gPropInspector->mNotationMode = notationMode != 0;
  gPropInspector->showObjectProps(loc, library, item, field, clear, undoable);
  gPropInspector->setowner(owner);
  if (!gPropInspector->adding()) gPropInspector->updateStatus();
}

void gPropertyInspectorStartAdd(uchar clear) {
  if (!gPropInspector) new tqfPropertyInspector();
  gPropInspector->mEditorStale = true;
  gPropInspector->mNotationMode = false;
  gPropInspector->startAdd(clear);
}

bool gPropertyInspectorNotationMode() { return gPropInspector != nullptr && gPropInspector->mNotationMode; }

void gPropertyInspectorSelectAnum(short attribute) {
  if (gPropInspector == nullptr) return;
  gPropInspector->mEditorStale = true;
  gPropInspector->selectAnum(attribute);
  if (tqwnd* w = gPropInspector->getwnd(); tqwnd::isValid(w)) w->tofront(1, 1);
}

bool gPropertyInspectorRebuild(tqfld* field, tqitemref* item) {
  if (gPropInspector == nullptr) return false;
  gPropInspector->mEditorStale = true;
  const std::vector<tqfPropertyInspector::propDisplayObject>& objects = gPropInspector->objects();
  for (const tqfPropertyInspector::propDisplayObject& o : objects) {
    tqitemref* const shown = o.item->getitemref(0, 1);
    // An item made again for the one object shown (a browser handing its
    // class over after a change) is that object.
    const bool same = item != nullptr && shown != nullptr &&
                      (shown == item || (objects.size() == 1 && shown->isequal(o.loc, item)));
    if ((field == nullptr || o.field != field) && !same) continue;
    // The line of the current property stays current.
    const int32_t line = gPropInspector->currentline();
    const std::vector<propDisplayEntry>& rows = gPropInspector->lines();
    const short anum = line >= 1 && line <= static_cast<int32_t>(rows.size()) ? rows[static_cast<size_t>(line - 1)].anum : 0;
    gPropInspector->startAdd(0);
    gPropInspector->endAdd();
    if (anum != 0) gPropInspector->selectAnum(anum);
    return true;
  }
  return false;
}

void gPropertyInspectorReplaceObject(const locptype& loc, tqitemref* item, tqfld* field, uchar updateNow) {
  if (gPropInspector == nullptr) return;
  gPropInspector->mEditorStale = true;
  gPropInspector->mNotationMode = false;
  gPropInspector->replaceObjectProps(loc, item, field, updateNow);
}

void gPropertyInspectorGetPropertyNameList(tqitemref* item, fldval& value) {
  std::vector<std::string> names;
  EXTCompItem* library = nullptr;
  for (const short n : item != nullptr ? getPropTableForItem(item, library) : std::vector<short>{}) {
    // Runtime-only properties and methods are no names to give.
    const Properties& row = gGetPropsRow(n);
    if (n >= 0 && ((row.display & Properties::kHiddenMode1) || row.opcode == Properties::kOpMethod)) continue;
    std::string name = sPRPgetTextForAttnum(item, n);
    if (name.empty() || (name.size() > 1 && name[1] == ' ')) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  short err = 0;
  auto list = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype text;
  text.type = kCharacter;
  text.length = 255;
  // The column's number comes back: 0 when it could not be added.
  if (err != 0 || list->addcol(1, text, nullptr) == 0) {
    value.setnull(::kList, 0);
    return;
  }
  for (const std::string& name : names) {
    int32_t line = 0;
    if (const short code = list->insline(line); code != 0) {
      value.setnull(::kList, 0);
      setrterror(code);
      return;
    }
    fldval cell;
    cell.setchar(str255(name.c_str(), kCsetPlatform), 0);
    list->putcval(line, 1, cell);
  }
  value.setlist(list.release(), 1, 0);
}

void gPropertyInspectorEndAdd() {
  if (gPropInspector) gPropInspector->endAdd();
}

void gPropertyInspectorClearAll(void* owner) {
  if (gPropInspector && gPropInspector->owner() == owner) gPropInspector->clear();
}

void* gPropertyInspectorGetLastOwner() { return gPropInspector ? gPropInspector->owner() : nullptr; }

void gPropertyInspectorUpdateStatus(const strxxx& text) {
  if (gPropInspector) gPropInspector->setstatus(text);
}

void gPropInspectorUpdateAll() {
  if (gPropInspector) gPropInspector->updateAll();
}

void gPropertyInspectorUpdateAnum(short attribute, uchar force) {
  if (gPropInspector) gPropInspector->updateAnum(attribute, force);
}

namespace {
// A class's notation asks for the lines of the attributes a change reaches.
const bool gRefreshInstalled =
    (wrprops::setinspectorrefresh([](short attribute) { gPropertyInspectorUpdateAnum(attribute); }), true);
}  // namespace
