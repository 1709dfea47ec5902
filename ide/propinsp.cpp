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
#include "platform/cursor.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/editcmds.h"
#include "fields/fldhelps.h"
#include "fields/tqfextcomp.h"
#include "ide/checkboxlist.h"
#include "ide/classbrowser.h"
#include "ide/compstore.h"
#include "ide/designctx.h"
#include "ide/designsel.h"
#include "ide/ebrowser.h"
#include "ide/iconpagestree.h"
#include "ide/shortcutedit.h"
#include "ide/fieldorder.h"
#include "ide/multilinebox.h"
#include "ide/selecticon.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "ide/propbrowser.h"
#include "ide/propcurline.h"
#include "ide/propedit.h"
#include "ide/propformat.h"
#include "core/text/locdata.h"
#include "ide/proppickers.h"
#include "ide/proppopups.h"
#include "ide/propvalue.h"
#include "plugins/compindex.h"
#include "ide/proptable.h"
#include "ide/selobjwnd.h"
#include "library/fonttab.h"
#include "ide/tqfmmenumod.h"
#include "library/tqiappfmt.h"
#include "menus/messwind.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/storedpict.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/tqprintrep.h"
#include "platform/wndtheme.h"
#include "plugins/compmanager.h"
#include "windows/ownwindow.h"
#include "windows/wrprops.h"

tqfPropertyInspector* gPropInspector = nullptr;

namespace {

// The page setup line; the lines that show parts of a page setup, shown
// again after it changed.
constexpr short kAnumPageSetup = 134;
constexpr short kPageSetupLines[] = {134, 165, 166, 167, 170, 178, 179, 1119, 1120, 1152};
// The standard message that tells windows a page setup changed.
constexpr int32_t kMsgPageSetupChanged = 36;

// The page setup dialog for the preferences' default page setup, or for a
// report class's own: true when the user confirmed a change. The print
// interface is open around it and its errors are shown.
bool pagesetup(tqitemref* shown) {
  if (dynamic_cast<tqiRootprefs*>(shown) != nullptr) {
    PRIopen();
    uchar accepted = 0;
    const uint32_t err = xPRIopenPageSetupDialog(nullptr, &accepted);
    PRIclose();
    if (err != 0) PRIshowError(err);
    if (err != 0 || !accepted) return false;
    tqfld::stdMessAll(kMsgPageSetupChanged, 0, 0);
    return true;
  }
  const auto* cls = dynamic_cast<tqiAppfmt*>(shown);
  if (cls == nullptr || cls->fmttype() != kFmtReport) return false;
  PRIopen();
  PRIpageSetup* setup = nullptr;
  bool taken = false;
  uint32_t err = 0;
  if (tqprintRep::classpagesetup(cls->fref(), setup)) {
    // A class that keeps none starts from the default.
    if (setup == nullptr) err = static_cast<uint32_t>(PRIgetPageSetup(nullptr, setup));
    uchar accepted = 0;
    if (setup != nullptr && err == 0) err = xPRIopenPageSetupDialog(setup, &accepted);
    if (err == 0 && accepted) taken = tqprintRep::setclasspagesetup(cls->fref(), setup);
  }
  PRIdestroyPageSetup(setup);
  PRIclose();
  if (err != 0) PRIshowError(err);
  if (taken) {
    if (tqfld* field = FLDfieldOfItem(shown)) field->WndProc(tqfld::kStdMessage + kMsgPageSetupChanged, 0, 0);
  }
  return taken;
}

// The background picture line, and the standard message that tells the
// class's field its picture changed.
constexpr short kAnumBackPicture = 1072;
constexpr int32_t kMsgBackPictureChanged = 37;

// The picture of a file the user chooses, as a shared colour picture:
// false when none was chosen or no picture reached the clipboard.
bool picturefromfile(fldval& picture) {
  const picturepaster paste = picturefilepaster();
  if (paste == nullptr || paste(1) != 0) return false;
  // A PNG file goes onto the clipboard as a colour picture.
  const fmtty format = pictureOnClipboard()                            ? kClipFmtPicture
                       : isClipbardFormatAvail(kClipFmtColourPicture) ? kClipFmtColourPicture
                                                                      : 0;
  ownedhandle data;
  if (format == 0 || getClipboard(format, nullptr, data.h, 0, nullptr, 1) != 0 || data.h.used() <= 0) return false;
  std::vector<uint8_t> bytes(data.h.data(), data.h.data() + data.h.used());
  GDIconvToSharedPict(bytes, false, true);
  // The class keeps the picture's data as a binary value.
  picture.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  return true;
}

// The device whose output file a destination text line of the
// preferences chooses (0: the line has none).
int32_t outputdevice(short attribute) {
  switch (attribute) {
    case 90: return kDevDisk;
    case 91: return kDevTextFile;
    case 92: return kDevBase;
    default: return 0;
  }
}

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
constexpr int32_t kCellInset = 4;
// The tabs' captions: 21200 plus the tab kind.
constexpr int32_t kResTabCaptions = 21200;
// The clipboard format of copied properties and its messages.
constexpr fmtty kClipProperties = 27;
constexpr int32_t kMsgClipboardNotSet = 4065, kMsgBadPropertyList = 15016;
// A value the object did not take; the kind of a calculation.
constexpr int32_t kMsgNotAssigned = 5098;
// The icon pages a class or tree list uses.
constexpr short kAnumIconPages = 948;
// A menu line's shortcut keys, its own and those of two other platforms.
constexpr short kAnumShortcut = 900, kAnumShortcut2 = 901, kAnumShortcut3 = 984;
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





// Whether attribute n names a method: its help text shows a call of it.
bool ismethod(short n) {
  str255 all;
  rstr(attnums::kAnumTextBase + n, all, kCsetPlatform);
  const std::string text(all.view());
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return true;
  const std::string name = text.substr(0, colon);
  return text.find(name + "(", colon) != std::string::npos;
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

tqitemref* attitem(const tqfPropertyInspector::object& o, short n) {
  tqitemref* item = o.item->getitemref(0, 1);
  if (item == nullptr) return nullptr;
  tqitemref* copy = item->dup(nullptr);
  if (copy == nullptr) return nullptr;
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

// The name the component gives its property n (minus the line of its
// element table).
std::string componentname(EXTCompItem* library, short n) {
  std::string text;
  if (library == nullptr || !library->getElementName(-n, text, 1, 0, nullptr)) return {};
  return idedialog::platform(str255(text.c_str(), kCsetNative));
}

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

}  // namespace

// --- the property list ---

tqfPropertyList::tqfPropertyList(FLDcreateStruct* create, tqfPropertyInspector* inspector)
    : tqfExplist(create), mInspector(inspector) {}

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

std::string tqfPropertyList::shownvalue(const propline& p,
                                       const std::vector<std::pair<std::string, int32_t>>& choices) {
  const auto number = static_cast<int32_t>(std::strtol(p.value.c_str(), nullptr, 10));
  if (p.value.empty()) return choicetext(p, choices);
  if (p.kind == kPropKindColour) return colourname(number);
  if (p.kind == kPropKindSet) return setvaluetext(p.anum, number);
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
  const std::vector<propline>& rows = mInspector->lines();
  const int32_t line = current();
  const propline* p = line >= 1 && line <= static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(line - 1)] : nullptr;
  if (p == nullptr || p->anum != mCurrentLine->attribute() || line != mCurrentLine->line()) {
    // What was typed for the row before goes to it first.
    if (mCurrentLine->changed() && mCurrentLine->row() != nullptr) mCurrentLine->checkForSave(mCurrentLine->line());
    mCurrentLine->setchanged(false);
    p = line >= 1 && line <= static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(line - 1)] : nullptr;
    if (p != nullptr) mCurrentLine->setPropTypeControl(line, *p);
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
  mChecking = false;
}

bool tqfPropertyList::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect box = idedialog::client(hwnd);
  const std::vector<propline>& props = mInspector->lines();
  dlgdraw::listbox(ps->dc, box, std::vector<std::string>(props.size()), firstshown() - 1, current() - 1, false);
  theme::line(ps->dc, box.left + mSeparatorX, box.top, box.left + mSeparatorX, box.bottom, kSeparator);
  bool others = false;
  for (int32_t line = firstshown(); line <= static_cast<int32_t>(props.size()); ++line) {
    const qrect r = dlgdraw::listrow(box, line - 1, firstshown() - 1);
    if (r.top > box.bottom) break;
    others = others || line != current();
    const propline& p = props[static_cast<size_t>(line - 1)];
    theme::line(ps->dc, r.left, r.bottom, r.right, r.bottom, kSeparator);
    dlgdraw::text(ps->dc, r.left + kCellInset, r.top + 2, p.name, dlgdraw::kFontSize,
                  p.assignable ? dlgdraw::kText : kGreyText);
    const int32_t x = r.left + mSeparatorX + kCellInset;
    const auto options = mInspector->choices(p);
    if (paintedkind(p.kind) && !p.value.empty() && !(p.kind == kPropKindIcon && p.value == "0")) {
      // A colour, pattern or line style shows its swatch before its text.
      qrect swatch{r.top + 3, x, r.bottom - 3, x + 24};
      const auto value = static_cast<int32_t>(std::strtol(p.value.c_str(), nullptr, 10));
      paintvalueswatch(ps->dc, swatch, p.kind, value);
      dlgdraw::text(ps->dc, x + 30, r.top + 2, shownvalue(p, options));
    } else {
      std::string shown = shownvalue(p, options);
      const size_t room = static_cast<size_t>(std::max(4, (r.right - x) / 7));
      if (shown.size() > room) shown = shown.substr(0, room - 1) + "\xC9";
      dlgdraw::text(ps->dc, x, r.top + 2, shown);
    }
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
  const std::vector<propline>& props = mInspector->lines();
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
  const uint32_t answer = tqfExplist::WndProc(hwnd, msg, wParam, lParam, extra);
  // The wheel scrolls the rows, and the list may change its size: the
  // current line goes with its row.
  if (msg == kWMmouseWheel || msg == kWMposChanged) checkPropertyField();
  return answer;
}

intptr_t tqfPropertyList::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgContextLine && contextlineof(wParam, lParam) == designctx::kUseAsContext)
    return designctx::useinspected() ? 1 : 0;
  if (message == tqfSelectObj::kMsgClassChosen) {
    const short anum = mPickingFor;
    mPickingFor = 0;
    if (wParam == 1 && lParam != 0 && anum != 0) {
      fldval v;
      v.setchar(*reinterpret_cast<const str255*>(lParam), 0);
      mInspector->assign(anum, v);
    }
    return 1;
  }
  return tqfExplist::WndProc(message, wParam, lParam);
}

// --- the inspector ---

tqfPropertyInspector::tqfPropertyInspector() : tqwfld(kKind) {
  setWind(new tqwnd(this, startrect(), kWindowStyle, 0));
  gPropInspector = this;
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(idedialog::text(kResTitle));
  makefields();
  mWnd->tofront(1, 1);
  updateStatus();
}

tqfPropertyInspector::~tqfPropertyInspector() {
  if (gPropInspector == this) gPropInspector = nullptr;
  deleteownwindow(this);
}

void tqfPropertyInspector::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  const qrect client = idedialog::client(hwnd());
  FLDcreateStruct s = idedialog::child(this, kStatus, 1067, qrect{client.top, client.left, client.top + kStatusHeight - 1, client.right});
  idedialog::place(new tqfCBRstatus(&s), s);
  FLDcreateStruct t = idedialog::child(this, kTabs, tqfExptoolbar::kKind,
                                       qrect{client.top + kStatusHeight, client.left,
                                             client.top + kStatusHeight + tqfExptoolbar::kHeight - 1, client.right});
  idedialog::place(new tqfCBRtoolbar(&t), t);
  FLDcreateStruct l = idedialog::child(this, kList, tqfPropertyList::kKind,
                                       qrect{client.top + kStatusHeight + tqfExptoolbar::kHeight, client.left,
                                             client.bottom, client.right}, 1);
  idedialog::place(new tqfPropertyList(&l, this), l);
}

void tqfPropertyInspector::setstatus(const strxxx& text) {
  mStatusText = text;
  if (auto* bar = dynamic_cast<tqfCBRstatus*>(findChild(kStatus, 0, kAnyLevel))) bar->settext(idedialog::platform(text));
}

void tqfPropertyInspector::add(const locptype& loc, tqappfile* library, tqitemref* item, uchar clearfirst) {
  // Within a batch the start cleared already: every item of it stays.
  if (clearfirst && !mAdding) mObjects.clear();
  if (item == nullptr) {
    if (!mAdding) rebuild();
    return;
  }
  tqitemref* copy = item->dup(nullptr);
  if (copy == nullptr) return;
  object o;
  o.library = library;
  // The values are read later, when the method that handed the item may
  // have ended: the location keeps only its library.
  o.loc.setfref(library ? library : loc.app, 0);
  fldval name;
  item->fullname(loc, name, 0, 0, 1);
  if (!name.isnull()) name.getchar(o.name, 0);
  o.item->setitemref(copy, 1);
  mObjects.push_back(std::move(o));
  if (!mAdding) rebuild();
}

void tqfPropertyInspector::clear() {
  mObjects.clear();
  mOwner = nullptr;
  rebuild();
  updateStatus();
}

void tqfPropertyInspector::startAdd(uchar clearfirst) {
  if (clearfirst) mObjects.clear();
  mAdding = true;
}

void tqfPropertyInspector::endAdd() {
  mAdding = false;
  rebuild();
  updateStatus();
}

void tqfPropertyInspector::updateStatus() {
  str255 text;
  rstr(mObjects.size() == 1 ? kResOneObject : kResObjects, text);
  text.insertstr(str255(std::to_string(mObjects.size()).c_str(), kCsetNative));
  setstatus(text);
}

void tqfPropertyInspector::updateAll() {
  ++mRedraws;
  mRedrawLines.clear();
  mForcedLines.clear();
  readvalues();
  showlines();
}

void tqfPropertyInspector::updateAnum(short attribute, uchar force) {
  mRedrawLines.push_back(attribute);
  if (force) mForcedLines.push_back(attribute);
  if (anyline(attribute) == nullptr) return;
  readvalues();
  showlines();
}

bool tqfPropertyInspector::getvalue(size_t o, short anum, fldval& value) const {
  if (o >= mObjects.size()) return false;
  tqitemref* att = attitem(mObjects[o], anum);
  if (att == nullptr) return false;
  const bool got = att->value(mObjects[o].loc, 127, 0, nullptr, 0, value, 0);
  delete att;
  return got;
}

std::vector<short> inspectorproperties(tqitemref* item, EXTCompItem*& library) {
  library = nullptr;
  const short* table = item ? item->attnumtable() : nullptr;
  // The table's count is made on first use: a lookup counts it.
  if (table && table[0] == 0) attnums::ensureCounted(const_cast<short*>(table));
  const short count = table ? table[0] : 0;
  std::vector<int16_t> entries(table ? table + 1 : nullptr, table ? table + 1 + count : nullptr);
  // A component's object has the component's table: the standard
  // attributes it keeps and its own properties (negative numbers).
  EXTCompElement* element = nullptr;
  if (item != nullptr && componentevents(nullptr, item, library, element))
    entries = element->getAttributeTable(library, static_cast<uint8_t>(item->kind()), entries);
  // The name first, then the table's own attributes (a component's
  // method lies below minus the method base: no line), no methods.
  std::vector<short> numbers{attnums::kName, attnums::kDesc};
  for (const int16_t n : entries)
    if ((n > attnums::kLastCommon && !ismethod(n)) || (n < 0 && n > -kAttnumMethodBase && library != nullptr))
      numbers.push_back(n);
  return numbers;
}

std::string inspectorpropertyname(EXTCompItem* library, short n) {
  return n < 0 ? componentname(library, n) : anumname(n);
}

void tqfPropertyInspector::rebuild() {
  mLines.clear();
  if (!mObjects.empty()) {
    tqitemref* first = mObjects[0].item->getitemref(0, 1);
    EXTCompItem* library = nullptr;
    const std::vector<short> numbers = inspectorproperties(first, library);
    for (short n : numbers) {
      // Two objects never share a component's property.
      if (n < 0 && mObjects.size() > 1) continue;
      propline p;
      p.anum = n;
      p.name = inspectorpropertyname(library, n);
      p.kind = gGetPropsRow(n).opcode;
      // A component's property falls under the tab its descriptor names
      // (the component tab unless its type says another).
      p.tab = n < 0 ? EXTgetPropertyTable(library, n).tab : gGetPropsRow(n).tab;
      bool everyone = true;
      for (size_t o = 0; o < mObjects.size() && everyone; ++o) {
        fldval v;
        everyone = getvalue(o, n, v);
        if (everyone && o == 0) p.type = v.gettype();
      }
      // A list shows only as the events it holds; the page setup, held as
      // a row, shows for its picker.
      const bool picked = n == kAnumPageSetup || n == kAnumBackPicture;
      if (!everyone || (p.type == ::kList && n != kAttEvents && !picked) ||
          (!picked && (p.type == 0 || p.type == kRow || p.type == kItemref || p.type == kBinary || p.type == kPicture)))
        continue;
      mLines.push_back(std::move(p));
    }
  }
  readvalues();
  showlines();
}

void tqfPropertyInspector::readvalues() {
  for (propline& p : mLines) {
    std::string shown;
    bool assignable = true;
    for (size_t o = 0; o < mObjects.size(); ++o) {
      fldval v;
      getvalue(o, p.anum, v);
      // A constant of a line's list is kept as its number, which the list
      // names.
      const std::string t =
          v.gettype() == fftConstant && !choices(p).empty() ? std::to_string(v.getlong()) : valuetext(v);
      if (o == 0) shown = t;
      else if (t != shown) shown.clear();
      tqitemref* item = mObjects[o].item->getitemref(0, 1);
      fldval can;
      if (item == nullptr ||
          !item->value(p.anum, attnums::kCanAssign, 0, mObjects[o].loc, kBoolean, 0, nullptr, 0, can, 0) ||
          can.isnull() || can.getbool() == 0)
        assignable = false;
    }
    p.value = shown;
    p.assignable = assignable;
  }
}

std::vector<uchar> tqfPropertyInspector::tabs() const {
  std::vector<uchar> out;
  for (const propline& p : mLines)
    if (std::find(out.begin(), out.end(), p.tab) == out.end()) out.push_back(p.tab);
  std::sort(out.begin(), out.end());
  return out;
}

void tqfPropertyInspector::settab(uchar tab) {
  if (tab == mTab) return;
  mTab = tab;
  if (auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel))) list->setcurrent(0);
  showlines();
}

std::vector<expformfields::menuline> tqfPropertyInspector::toolbarmenu() {
  std::vector<menuline> out;
  for (uchar t : tabs()) {
    std::string caption = idedialog::text(kResTabCaptions + t);
    if (const size_t tilde = caption.find('~'); tilde != std::string::npos) caption.resize(tilde);
    out.push_back(menuline{t, caption, t != mTab});
  }
  return out;
}

void tqfPropertyInspector::showlines() {
  auto* list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  if (list == nullptr) return;
  // A tab no line falls under any more gives way to the first one.
  const std::vector<uchar> present = tabs();
  if (!present.empty() && std::find(present.begin(), present.end(), mTab) == present.end()) mTab = present.front();
  mShown.clear();
  for (const propline& p : mLines)
    if (p.tab == mTab) mShown.push_back(p);
  if (tqfld* strip = findChild(kTabs, 0, kAnyLevel)) strip->inval(nullptr);
  // The row that was current stays so; with none, the first row is.
  const int32_t current = std::max<int32_t>(1, list->current());
  std::vector<std::string> names;
  for (const propline& p : mShown) names.push_back(p.name);
  list->setlines(std::move(names));
  list->setcurrent(std::min<int32_t>(current, static_cast<int32_t>(mShown.size())));
  list->inval(nullptr);
  list->checkPropertyField();
}

const propline* tqfPropertyInspector::anyline(short anum) const {
  for (const propline& p : mLines)
    if (p.anum == anum) return &p;
  return nullptr;
}

bool tqfPropertyInspector::selectanum(short anum) {
  const propline* p = anyline(anum);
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
  for (const object& o : mObjects) {
    tqitemref* att = attitem(o, anum);
    if (att == nullptr) continue;
    setrterror(0);
    fldval v(value);
    const bool taken = assignto(att, o.loc, v);
    delete att;
    int32_t err = getrterror();
    if (err == 0 && !taken) err = refusalof(o.loc, gGetPropsRow(anum).opcode, value);
    if (err != 0) {
      str255 text;
      rstr(err, text);
      idedialog::message(static_cast<int32_t>(err), text);
      readvalues();
      showlines();
      return false;
    }
    // The class is written: its editors and the browsers hear of it.
    if (tqiAppfmt* cls = tqiAppfmt::classof(o.item->getitemref(0, 1))) {
      tqfMmenumod::objectChanged(cls->fref(), anum, 0);
      informChangedClass(cls->fref());
    }
  }
  // The name of an object is also the name it is listed by.
  if (anum == attnums::kName) {
    for (object& o : mObjects) {
      fldval name;
      if (tqitemref* item = o.item->getitemref(0, 1)) item->fullname(o.loc, name, 0, 0, 1);
      if (!name.isnull()) name.getchar(o.name, 0);
    }
    updateStatus();
  }
  readvalues();
  showlines();
  return true;
}

int16_t tqfPropertyInspector::copyProperties() {
  if (mObjects.size() != 1 || mLines.empty()) return 0;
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
  for (const propline& p : mLines) {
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
  if (mObjects.empty()) return 0;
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
    const propline* known = anyline(anum);
    if (known == nullptr || !known->assignable) continue;
    // A value a property refuses is passed over; the others are pasted.
    for (const object& o : mObjects) {
      tqitemref* att = attitem(o, anum);
      if (att == nullptr) continue;
      fldval v(value);
      att->setvalue(o.loc, v, 0);
      delete att;
      if (tqiAppfmt* cls = tqiAppfmt::classof(o.item->getitemref(0, 1))) tqfMmenumod::objectChanged(cls->fref(), anum, 0);
    }
  }
  for (const object& o : mObjects)
    if (tqiAppfmt* cls = tqiAppfmt::classof(o.item->getitemref(0, 1))) informChangedClass(cls->fref());
  readvalues();
  showlines();
  return 0;
}

std::vector<std::pair<std::string, int32_t>> tqfPropertyInspector::choices(const propline& line) const {
  // A component's property of constants offers the component's.
  EXTCompItem* library = nullptr;
  EXTCompElement* element = nullptr;
  short first = 0, last = 0;
  if (line.anum < 0 && !mObjects.empty() && line.kind != kPropKindSet &&
      componentevents(nullptr, mObjects[0].item->getitemref(0, 1), library, element) &&
      EXTgetPropertyTable(library, line.anum).valueFunction != kValExtSet &&
      componentconstants(library, line.anum, first, last))
    return constantchoices(first, last);
  return choicesfor(line);
}

ffttype tqfPropertyInspector::objectlist(short anum, std::vector<std::pair<std::string, int32_t>>& entries) const {
  entries.clear();
  if (mObjects.empty()) return 0;
  const object& o = mObjects[0];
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
  const propline p = mShown[static_cast<size_t>(list->current() - 1)];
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

bool tqfPropertyInspector::editablerow(tqfPropertyList*& list, propline& p) {
  list = dynamic_cast<tqfPropertyList*>(findChild(kList, 0, kAnyLevel));
  if (list == nullptr || list->current() < 1 || list->current() > static_cast<int32_t>(mShown.size())) return false;
  p = mShown[static_cast<size_t>(list->current() - 1)];
  if (p.assignable) return true;
  bellp();
  return false;
}

void tqfPropertyInspector::editcurrent() {
  tqfPropertyList* list = nullptr;
  propline p;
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

bool tqfPropertyInspector::haslist(const propline& p) const {
  // Colours, patterns and line styles have pickers of their own.
  if (p.kind == kPropKindColour || p.kind == kPropKindPattern || p.kind == kPropKindLineStyle) return false;
  if (!choices(p).empty() || languageline(p.anum) || p.anum == kAnumFont) return true;
  // A list the object gives of its values (the classes a property names);
  // the superclass has its dialog.
  std::vector<std::pair<std::string, int32_t>> listed;
  return p.anum != kAnumSuperclass && objectlist(p.anum, listed) == ::kList && !listed.empty();
}

bool tqfPropertyInspector::haspicker(const propline& p) const {
  if (p.type == kBoolean || haslist(p)) return true;
  if (p.kind == kPropKindColour || p.kind == kPropKindPattern || p.kind == kPropKindLineStyle || p.kind == kPropKindSet)
    return true;
  if (p.anum == kAnumSuperclass || tqfSelectIconDlg::filterfor(p.anum) >= 0 || tqfMultilineBox::edits(p.anum) ||
      p.anum == kAnumShortcut || p.anum == kAnumShortcut2 || p.anum == kAnumShortcut3 || p.anum == kAnumIconPages ||
      p.anum == kAnumFormat || p.anum == kAnumInputMask || p.anum == kAnumBackPicture || p.anum == kAnumPageSetup ||
      outputdevice(p.anum) != 0 || p.anum == tqfSelectWebBrowser::kAttribute || p.anum == kAttEvents)
    return true;
  if (p.anum == kAttOrder && mObjects.size() > 1) return true;
  if (short first = 0, last = 0; setlistrange(p.anum, first, last)) return true;
  if (p.anum < 0 && !mObjects.empty()) {
    // A component's set property.
    tqitemref* const shown = mObjects[0].item->getitemref(0, 1);
    auto* const component = dynamic_cast<tqfBaseExtcomp*>(shown != nullptr ? FLDfieldOfItem(shown) : nullptr);
    EXTCompItem* library = nullptr;
    EXTCompElement* element = nullptr;
    short first = 0, last = 0;
    if (componentevents(component, shown, library, element) && componentsetrange(library, p.anum, first, last))
      return true;
  }
  return isquorvel() && mObjects.size() == 1 &&
         ebrowser::proppopupmethod(p.anum, str255(p.name.c_str(), kCsetNative)) != nullptr;
}

void tqfPropertyInspector::pickcurrent() {
  tqfPropertyList* list = nullptr;
  propline p;
  if (!editablerow(list, p)) return;
  if (p.anum == kAnumSuperclass && mObjects.size() == 1 && mObjects[0].library != nullptr) {
    // The superclass is picked from the library's classes.
    tqiAppfmt* cls = tqiAppfmt::classof(mObjects[0].item->getitemref(0, 1));
    list->mPickingFor = p.anum;
    const fmtref self = cls ? cls->fref() : fmtref{nullptr, 0};
    tqfSelectObj::doSelectObjectDlg(mObjects[0].library, list, p.value, 0, 0, cls ? &self : nullptr, 0, 0);
    return;
  }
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
  if (tqfSelectIconDlg::filterfor(p.anum) >= 0 && !mObjects.empty() && list->haswindow()) {
    // An icon or cursor is picked from the pages of the icon sources.
    const qrect cell = list->valuecellonscreen(list->current());
    new tqfSelectIconDlg(p.anum, mObjects[0].library, qpoint{cell.bottom + 1, cell.left});
    return;
  }
  if (tqfMultilineBox::edits(p.anum) && !mObjects.empty() && list->haswindow()) {
    // Lines of text are edited in a window of their own below the line,
    // every line of the value in it (the inspector's line shows them run
    // together).
    fldval value;
    const std::string text = getvalue(0, p.anum, value) ? valuetext(value) : p.value;
    const qrect cell = list->valuecellonscreen(list->current());
    new tqfMultilineBox(p.anum, text, qpoint{cell.bottom + 1, cell.left});
    return;
  }
  if ((p.anum == kAnumShortcut || p.anum == kAnumShortcut2 || p.anum == kAnumShortcut3) && list->haswindow()) {
    // The shortcut is the key pressed in a small window below the line.
    const qrect cell = list->valuecellonscreen(list->current());
    new tqfShortcut(p.anum, p.value, qpoint{cell.bottom + 1, cell.left});
    return;
  }
  if (p.anum == kAttOrder && mObjects.size() > 1 && list->haswindow()) {
    // Several fields of a design numbered at once, in reading order from a
    // number: a small window below the line (none for fewer than two
    // selected).
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->wfld != nullptr && static_cast<void*>(w->wfld) == mOwner &&
          (w->gnum == kEditWindow || w->gnum == kEditRemoteForm)) {
        const qrect cell = list->valuecellonscreen(list->current());
        if (tqfFieldOrder::open(w->wfld, qpoint{cell.bottom + 1, cell.left}) != nullptr) return;
      }
  }
  if (p.anum == kAnumIconPages && !mObjects.empty() && list->haswindow()) {
    // The icon pages are ticked in a tree of their own below the line.
    const qrect cell = list->valuecellonscreen(list->current());
    new tqfIconPagesTreeLines(p.anum, mObjects[0].library, p.value, qpoint{cell.bottom + 1, cell.left});
    return;
  }
  if ((p.anum == kAnumFormat || p.anum == kAnumInputMask) && !mObjects.empty() && list->haswindow()) {
    // A format is typed, or picked from the library's tables of formats
    // of the field's format mode, in the format window below the line.
    fldval mode;
    const int32_t kind = p.anum == kAnumFormat && getvalue(0, kAnumFormatMode, mode) ? mode.getlong() : 0;
    const qrect cell = list->valuecellonscreen(list->current());
    new tqfFormatting(p.anum, kind, mObjects[0].library, p.value, qpoint{cell.bottom + 1, cell.left});
    return;
  }
  tqitemref* const shown = mObjects.empty() ? nullptr : mObjects[0].item->getitemref(0, 1);
  auto* const component = dynamic_cast<tqfBaseExtcomp*>(shown != nullptr ? FLDfieldOfItem(shown) : nullptr);
  // Only a component's object lists events (the same number is a remote
  // form's setting).
  EXTCompItem* library = nullptr;
  EXTCompElement* element = nullptr;
  const bool events = p.anum == kAttEvents && componentevents(component, shown, library, element);
  // A component's set property: a set list of the component's constants.
  short setfirst = 0, setlast = 0;
  const bool componentset = p.anum < 0 && componentevents(component, shown, library, element) &&
                            componentsetrange(library, p.anum, setfirst, setlast);
  // A remote form class's events line is a set of the form's events.
  const tqiAppfmt* const cls = p.anum == kAttEvents ? dynamic_cast<tqiAppfmt*>(shown) : nullptr;
  const bool formevents = cls != nullptr && cls->fmttype() == kFmtRemoteForm;
  if (short first = 0, last = 0;
      (events || formevents || componentset || setlistrange(p.anum, first, last)) && p.assignable &&
      shown != nullptr && list->haswindow()) {
    if (formevents) first = last = popupProperties::kRangeFormEvents;
    if (componentset) first = setfirst, last = setlast;
    // Sets of constants or bits, and a component's events, are checked in
    // a list under the line as wide as the rest of the inspector's list.
    const qrect cell = list->valuecellonscreen(list->current());
    qrect whole{};
    WNDgetWindowRect(list->hwnd(), &whole);
    const qpoint at{cell.bottom + 1, cell.left};
    const int32_t width = whole.right - cell.left + 4;
    fldval value;
    if (!getvalue(0, p.anum, value)) value.setlong(0);
    if (events) {
      new popupProperties(p.anum, at, width, component, shown, value);
    } else if (first == popupPropDropStyle::kFirst) {
      // A component's field takes only "any field".
      if (component != nullptr && component->component() != nullptr && component->component()->loaded())
        first = last = popupPropDropStyle::kAnyField;
      new popupPropDropStyle(p.anum, at, width, first, last, value.getlong());
    } else {
      new popupProperties(p.anum, at, width, first, last, value.getlong());
    }
    return;
  }
  if ((p.kind == kPropKindColour || p.kind == kPropKindPattern || p.kind == kPropKindLineStyle) && list->haswindow()) {
    // Colours, patterns and line styles are picked in a pop-up under the
    // line, open on the value.
    const qrect cell = list->valuecellonscreen(list->current());
    const qpoint at{cell.bottom + 1, cell.left};
    const auto value = static_cast<int32_t>(std::strtoll(p.value.c_str(), nullptr, 10));
    if (p.kind == kPropKindColour)
      new popupPropColor(p.anum, mObjects.empty() ? nullptr : mObjects[0].library, value, at);
    else if (p.kind == kPropKindPattern)
      new popupPropPattern(p.anum, value, at);
    else
      new popupPropLinestyle(p.anum, value, at);
    return;
  }
  if (p.anum == kAnumBackPicture) {
    // A report class's background picture from a picture file.
    const auto* cls = dynamic_cast<tqiAppfmt*>(shown);
    fldval picture;
    if (cls != nullptr && cls->fmttype() == kFmtReport && picturefromfile(picture) && assign(p.anum, picture)) {
      if (tqfld* field = FLDfieldOfItem(shown)) field->WndProc(tqfld::kStdMessage + kMsgBackPictureChanged, 0, 0);
      updateAnum(p.anum);
    }
    return;
  }
  if (p.anum == kAnumPageSetup) {
    if (pagesetup(shown)) {
      for (const short anum : kPageSetupLines) updateAnum(anum);
    }
    return;
  }
  if (const int32_t device = outputdevice(p.anum); device != 0) {
    // The output file of the destination's text lines: chosen by the
    // print layer for the line's device, the destination's own device
    // kept.
    PRIdestParmStruct& dest = gPriCurDest();
    const int32_t kept = dest.mDevice;
    dest.mDevice = device;
    if (xPRIbrowseOutput(&dest, nullptr, nullptr)) updateAnum(p.anum);
    dest.mDevice = kept;
    return;
  }
  if (p.anum == tqfSelectWebBrowser::kAttribute && list->haswindow()) {
    // The web browser is typed, picked from those installed or chosen
    // with the file dialog in a window below the line.
    const qrect cell = list->valuecellonscreen(list->current());
    const qpoint at{cell.bottom + 1, cell.left};
    new tqfSelectWebBrowser(&at);
    return;
  }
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

void doPropInspector(const locptype& loc, void* owner, tqappfile* library, tqitemref* item, uchar clear) {
  if (!gPropInspector) new tqfPropertyInspector();
  gPropInspector->add(loc, library, item, clear);
  gPropInspector->setowner(owner);
  if (!gPropInspector->adding()) gPropInspector->updateStatus();
}

void gPropertyInspectorStartAdd(uchar clear) {
  if (!gPropInspector) new tqfPropertyInspector();
  gPropInspector->startAdd(clear);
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
