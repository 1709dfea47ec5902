// The property inspector's check-box list pop-ups: the set list of an
// attribute's constants or bits, the event list of an object's component,
// the drop-style list, and how each writes its value back.

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/tqcmd.h"
#include "fields/fldhelps.h"
#include "fields/tqfextcomp.h"
#include "ide/checkboxlist.h"
#include "ide/idedialog.h"
#include "ide/propinsp.h"
#include "ide/proppopups.h"
#include "ide/proptable.h"
#include "library/inherit.h"
#include "library/appfmt.h"
#include "library/tqiappfmtobj.h"
#include "menus/qmenu.h"
#include "platform/fontmetrics.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "plugins/compfldinfo.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/compprops.h"
#include "windows/wrcomp.h"
#include "windows/wrrecords.h"

namespace {

constexpr int32_t kMsgMenuCommand = tqcLocmenu::kLocmenuMessage, kMsgContextMenu = 1036;
// The list sits inside the pop-up's border by this much on every side;
// its own border adds 2 above and below its lines.
constexpr int32_t kListInset = 3, kListBorder = 2;
constexpr int16_t kListBorderKind = 2;
constexpr int32_t kBits = 32;
// A line holds the drawn box with a pixel to spare.
constexpr int32_t kLeastLine = 14;
// The platforms of variable-width text: a set that shows nothing when
// none is in it.
constexpr short kAnumTextPlatforms = 1105;
// The texts of the constants: constant n is resource kResConstants + n.
constexpr int32_t kResConstants = 31000;
// The constants of the built-in events.
constexpr short kFirstEventConstant = 900, kLastEventConstant = 1049;

// The name of a constant in the platform's set (empty: none).
std::string constantname(short n) {
  str255 name;
  fldval::getpreconst(n, name);
  return idedialog::platform(name);
}

// The number a text holds (its last run of digits, a minus before them
// kept); 0 when it holds none.
int32_t numberin(const std::string& text) {
  const size_t end = text.find_last_of("0123456789");
  if (end == std::string::npos) return 0;
  size_t start = end;
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  const bool negative = start > 0 && text[start - 1] == '-';
  const int32_t n = std::stoi(text.substr(start, end - start + 1));
  return negative ? -n : n;
}

// The codes a current value of events holds: column 1 of a list's
// lines, or the events a text names.
std::vector<int32_t> codesof(const fldval& current, EXTCompItem* library, EXTCompElement* element) {
  std::vector<int32_t> codes;
  if (current.gettype() == kCharacter && !current.isnull()) {
    str255 text;
    fldval(current).getchar(text, 0);
    return EXTCompItem::eventsFromText(library, element, idedialog::platform(text));
  }
  if (current.gettype() != kList) return codes;
  fldval copy(current);
  lsttype* list = copy.getlist(0, 0, 0);
  if (list == nullptr) return codes;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fldval cell;
    list->getcval(line, 1, kInteger, 0, cell);
    codes.push_back(cell.getlong());
  }
  return codes;
}

}  // namespace

// --- the ranges ---

bool setlistrange(short attribute, short& first, short& last) {
  struct range {
    short attribute, first, last;
  };
  static constexpr range kRanges[] = {
      {577, 781, 783},   {467, 161, 163},   {875, 161, 162},   {876, 161, 162},   {877, 161, 162},
      {878, 161, 162},   {879, 161, 162},   {1118, 1490, 1494}, {1105, 1446, 1455}, {1095, 1430, 1434},
      {246, popupProperties::kRangeBits, popupProperties::kRangeBits},
      {961, popupProperties::kRangeIdeTools, popupProperties::kRangeIdeTools},
      {509, popupPropDropStyle::kFirst, popupPropDropStyle::kLast},
  };
  for (const range& r : kRanges)
    if (r.attribute == attribute) {
      first = r.first;
      last = r.last;
      return true;
    }
  return false;
}

std::string gPROPgetSetText(short attribute, int32_t value) {
  // The range of the attribute's constants, else of its set list.
  short first = 0, last = 0;
  if (!gEnumRange(attribute, first, last) &&
      (!setlistrange(attribute, first, last) || first == popupProperties::kRangeBits ||
       first == popupProperties::kRangeIdeTools))
    return std::to_string(value);
  std::string names;
  for (short n = first; n <= last; ++n) {
    const std::string name = constantname(n);
    if (name.empty()) continue;
    fldval v;
    v.setconstant(n);
    uchar ok = 0;
    const int32_t bits = v.getlong(first, last, &ok);
    if (bits != 0 && (bits & value) != 0) names += (names.empty() ? "" : ",") + name;
  }
  if (names.empty()) {
    if (attribute == kAnumTextPlatforms) return {};
    names = constantname(first);
  }
  return "[" + names + "]";
}

bool componentsetrange(tqitemref* item, short anum, short& first, short& last) {
  first = last = 0;
  const EXTpropDescriptor* descriptor = anum < 0 ? gGetComponentProperty(nullptr, 0, anum, item) : nullptr;
  if (descriptor == nullptr || -anum >= kAttnumMethodBase || descriptor->valueFunction != kValExtSet) return false;
  return componentconstants(item, anum, first, last);
}

bool componentconstants(tqitemref* item, short anum, short& first, short& last) {
  first = last = 0;
  if (anum >= 0 || -anum >= kAttnumMethodBase) return false;
  // The component's own constants (true) or a range of the program's
  // (false, the range kept): either way a range to offer.
  long from = 0, to = 0;
  gGetConstantXN(nullptr, 0, anum, from, to, item);
  if (from <= 0 || to < from) return false;
  first = static_cast<short>(from);
  last = static_cast<short>(to);
  return true;
}

// --- the lines ---

void sAddOneToList(short constant, tqfCheckBoxList* list, short first, short last, int32_t value) {
  const std::string name = constantname(constant);
  if (name.empty() || list == nullptr) return;
  fldval v;
  v.setconstant(constant);
  uchar ok = 0;
  const int32_t lineValue = v.getlong(first, last, &ok);
  const int32_t n = list->insertLine(list->lineCnt() + 1, name, lineValue);
  list->selectLine(n, (lineValue & value) != 0 ? 1 : 0);
}

// --- the set list ---

tqfSetCheckBoxList::tqfSetCheckBoxList(FLDcreateStruct* create, popupProperties* popup)
    : tqfCheckBoxList(create), mPopup(popup) {}

void tqfSetCheckBoxList::aboutToSelectLine(int32_t n, bool state) {
  (void)state;
  if (mPopup == nullptr) return;
  bool clearall = false, redrawall = false;
  mPopup->checkLine(this, n, clearall, redrawall);
  if (clearall) tickall(false);
  if (redrawall) inval(nullptr);
}

bool tqfSetCheckBoxList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if ((msg == kWMlButtonDown || msg == kWMlButtonDblClk) && point != nullptr && hwnd == this->hwnd()) {
    // The list's whole window, its scroll bar with it.
    qrect whole{};
    WNDgetWindowRect(hwnd, &whole);
    qpoint at = *point;
    WNDmapWindowPoint(hwnd, kHWNDdesktop, &at);
    if (at.v < whole.top || at.v > whole.bottom || at.h < whole.left || at.h > whole.right) {
      // A click outside the list keeps what is checked: the value goes back.
      WNDreleaseCapture(kCaptureMouse);
      setValue();
      return true;
    }
  }
  if (msg == kWMrButtonDown && hwnd == this->hwnd()) {
    WndProc(kMsgContextMenu, 0, 0);
    if (this->hwnd() != nullptr) WNDsetCapture(this->hwnd(), kCaptureMouse);
    return true;
  }
  const bool handled = tqfCheckBoxList::mouse(hwnd, msg, k, point, mayRunMethods);
  if (msg == kWMlButtonUp && this->hwnd() != nullptr) WNDsetCapture(this->hwnd(), kCaptureMouse);
  return handled;
}

bool tqfSetCheckBoxList::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && k->getvchar() == vkEscape) {
    // Escape leaves the value as it was.
    if (mPopup != nullptr) mPopup->pickedvalue(nullptr);
    return true;
  }
  const bool handled = tqfCheckBoxList::key(hwnd, msg, k, mayRunMethods);
  if (msg == kWMkeyDown && k != nullptr && k->getvchar() == vkReturn && hasfocus()) setValue();
  return handled;
}

intptr_t tqfSetCheckBoxList::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgContextMenu) {
    if (!haswindow()) return 0;
    qmenu menu;
    if (!menu.open(kMenuCheck, kMenuCheck)) return 0;
    const qrect inside = idedialog::client(hwnd());
    const int32_t picked = menu.popup(hwnd(), qpoint{inside.top, inside.left});
    menu.close(0, 0);
    if (picked != 0) WndProc(kMsgMenuCommand, picked, 0);
    return 1;
  }
  if (message == kMsgMenuCommand) {
    tickall(wParam == kCmdCheckAll);
    return 1;
  }
  return tqfCheckBoxList::WndProc(message, wParam, lParam);
}

void tqfSetCheckBoxList::setValue() {
  if (mPopup != nullptr) mPopup->writeback(tqfCheckBoxList::setvalue());
}

// --- the event list ---

void tqfEventCheckBoxList::setValue() {
  if (popup() == nullptr) return;
  std::vector<int32_t> codes;
  for (int32_t n = 1; n <= lineCnt(); ++n)
    if (isLineSelected(n)) codes.push_back(getLineValue(n));
  fldval v;
  tqfBaseExtcomp::eventList(codes, v);
  popup()->pickedvalue(&v);
}

bool componentevents(tqfld* field, tqitemref* item, EXTCompItem*& library, EXTCompElement*& element) {
  library = nullptr;
  element = nullptr;
  // A component field (given, or the field of the item), else a window
  // class's component object: the component its record names.
  auto* component = dynamic_cast<tqfBaseExtcomp*>(field);
  if (component == nullptr && item != nullptr) component = dynamic_cast<tqfBaseExtcomp*>(FLDfieldOfItem(item));
  const EXTcompFldInfo* record = nullptr;
  if (component != nullptr) record = gGetFldInfo(component, 0, nullptr);
  else if (dynamic_cast<tqiAppfmtobj*>(item) != nullptr) record = gGetFldInfo(nullptr, 0, item);
  if (record == nullptr || record->component == nullptr || record->element == nullptr) return false;
  library = record->component;
  element = record->element;
  return true;
}

void tqfEventCheckBoxList::setObjectEvents(tqfld* field, tqitemref* item, const fldval& current) {
  clear();
  EXTCompItem* library = nullptr;
  EXTCompElement* element = nullptr;
  if (!componentevents(field, item, library, element)) {
    setUpScrollRange(1);
    return;
  }
  for (int32_t r = kResFirstLines; r <= kResFirstLines + 1; ++r) {
    const std::string text = idedialog::text(r);
    insertLine(lineCnt() + 1, text, numberin(text));
  }
  for (int32_t line = element->first(kElemEvents), last = element->last(kElemEvents); line > 0 && line <= last;
       ++line) {
    const int32_t id = library->getIdFromListLn(line);
    std::string name;
    if (id < 0) {
      // A built-in event: the event constant whose value is the id negated.
      short constant = 0;
      if (fldval::ctopreconst(kFirstEventConstant, kLastEventConstant, -id, constant))
        name = constantname(constant);
    } else {
      library->getElementName(line, name, 1, 0);
    }
    insertLine(lineCnt() + 1, name, id);
  }
  const std::vector<int32_t> checked = codesof(current, library, element);
  for (int32_t n = 1; n <= lineCnt(); ++n)
    selectLine(n, std::find(checked.begin(), checked.end(), getLineValue(n)) != checked.end() ? 1 : 0);
  setUpScrollRange(1);
}

// --- the pop-ups ---

popupProperties::popupProperties(short attribute, const qpoint& at, int32_t width, short first, short last,
                                 int32_t value)
    : popupProp(attribute, at, width, 100), mFirst(first), mLast(last), mIsSet(true) {
  makelist(true);
  if (mList == nullptr) return;
  fill(value);
  fit(kMostSetLines);
}

popupProperties::popupProperties(short attribute, const qpoint& at, int32_t width, tqfld* field, tqitemref* item,
                                 const fldval& current)
    : popupProp(attribute, at, width, 100), mIsSet(false) {
  makelist(false);
  if (mList == nullptr) return;
  static_cast<tqfEventCheckBoxList*>(mList)->setObjectEvents(field, item, current);
  fit(kMostEventLines);
}

void popupProperties::makelist(bool isset) {
  const qrect inside = idedialog::client(hwnd());
  const qrect place{inside.top + kListInset, inside.left + kListInset, inside.bottom - kListInset,
                    inside.right - kListInset};
  FLDcreateStruct c = idedialog::child(this, 1, tqfCheckBoxList::kKind, place, kListBorderKind);
  tqfSetCheckBoxList* list = isset ? new tqfSetCheckBoxList(&c, this) : new tqfEventCheckBoxList(&c, this);
  mList = static_cast<tqfSetCheckBoxList*>(idedialog::place(list, c));
}

namespace {
idetoolsview* gIdeTools = nullptr;
}  // namespace

idetoolsview* setidetoolslist(idetoolsview* view) {
  idetoolsview* const before = gIdeTools;
  gIdeTools = view;
  return before;
}

idetoolsview* idetoolslist() { return gIdeTools; }

void popupProperties::writeback(int32_t value) {
  if (mFirst == kRangeIdeTools) {
    // Each line's tool opened or closed as it is checked; the list kept
    // and its line shown anew.
    if (gIdeTools != nullptr) {
      const std::vector<idetoolsview::tool> tools = gIdeTools->tools();
      for (int32_t n = 1; n <= mList->lineCnt() && n <= static_cast<int32_t>(tools.size()); ++n) {
        const bool checked = mList->isLineSelected(n);
        if (checked != tools[static_cast<size_t>(n - 1)].opens) gIdeTools->setopen(n, checked);
      }
      gIdeTools->save();
    }
    const short anum = attribute();
    pickedvalue(nullptr);
    if (gPropInspector != nullptr) gPropInspector->updateAnum(anum);
    return;
  }
  if (mFirst == kRangeAccessMask) {
    // The access bits go back to the file class editor that asked; the
    // inspector's attribute is not assigned.
    if (hasreceiver()) return picked(&value);
    return pickedvalue(nullptr);
  }
  // A list without lines offers no choice: the value stays as it was.
  if (mList->lineCnt() == 0) return pickedvalue(nullptr);
  fldval v;
  v.setlong(value);
  pickedvalue(&v);
}

void popupProperties::fill(int32_t value) {
  if (mFirst == kRangeIdeTools) {
    // One line per IDE tool library, checked while it opens at start-up.
    const std::vector<idetoolsview::tool> tools =
        gIdeTools != nullptr ? gIdeTools->tools() : std::vector<idetoolsview::tool>{};
    for (size_t j = 0; j < tools.size(); ++j) {
      const int32_t n = mList->insertLine(mList->lineCnt() + 1, tools[j].name, static_cast<int32_t>(j + 1));
      mList->selectLine(n, tools[j].opens ? 1 : 0);
    }
    return;
  }
  if (mFirst == kRangeBits || mFirst == kRangeAccessMask) {
    const std::string bit = idedialog::text(kResBit);
    for (int32_t j = 1; j <= kBits; ++j) {
      const auto mask = static_cast<int32_t>(1u << (j - 1));
      const int32_t n = mList->insertLine(mList->lineCnt() + 1, bit + " " + std::to_string(j), mask);
      mList->selectLine(n, (value & mask) != 0 ? 1 : 0);
    }
    return;
  }
  if (mFirst == kRangeFormEvents) {
    // A remote form's own events: each constant's name alone, its line the
    // next bit.
    for (short n = mFirst; n <= mLast; ++n) {
      str255 text;
      fldval::readResourceForConstant(kResConstants + n, text);
      std::string name = idedialog::platform(text);
      name = name.substr(0, name.find(':'));
      const auto bit = static_cast<int32_t>(1u << ((n - mFirst) % kBits));
      const int32_t line = mList->insertLine(mList->lineCnt() + 1, name, bit);
      mList->selectLine(line, (value & bit) != 0 ? 1 : 0);
    }
    return;
  }
  if (mFirst == popupPropDropStyle::kFirst) {
    sAddOneToList(popupPropDropStyle::kAnyField, mList, mFirst, mLast, value);
    for (short n = mFirst; n <= mLast; ++n)
      if (n != popupPropDropStyle::kAnyField) sAddOneToList(n, mList, mFirst, mLast, value);
    return;
  }
  for (short n = mFirst; n <= mLast; ++n) sAddOneToList(n, mList, mFirst, mLast, value);
}

void popupProperties::fit(int32_t most) {
  // Lines of the font's height made even, the box fitting in each.
  const GDItextSpecStruct spec = idedialog::textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  int32_t height = std::max<int32_t>(info.ascent + info.descent + info.leading, kLeastLine);
  height += height % 2;
  mList->setextraspacing(0);
  mList->fixlineheight(height);
  int32_t shown = mList->lineCnt();
  if (shown > most) {
    shown = most;
    mList->setscrollstyle(kWSvScroll);
    if (mList->haswindow())
      WNDsetWindowLong(mList->hwnd(), kLongStyle, WNDgetWindowLong(mList->hwnd(), kLongStyle) | kWSvScroll);
  }
  shown = std::max<int32_t>(shown, 1);
  // The window round the list: its lines, the list's border and the
  // pop-up's inset.
  qrect content;
  getwnd()->getcrect(content);
  content.bottom = content.top + shown * height + 2 * kListBorder + 2 * kListInset - 1;
  keeponscreen(content);
  getwnd()->setcrect(content);
  const qrect inside = idedialog::client(hwnd());
  WNDmoveWindow(mList->hwnd(), inside.left + kListInset, inside.top + kListInset,
                inside.right - inside.left + 1 - 2 * kListInset, shown * height + 2 * kListBorder, 1);
  mList->setUpScrollRange(1);
  mList->setcurrent(mList->lineCnt() > 0 ? 1 : 0);
  getwnd()->tofront(1, 1);
  if (mList->haswindow()) {
    tqfld::setCurField(mList);
    tqfld::setFocusField(mList);
    WNDsetCapture(mList->hwnd(), kCaptureMouse);
  }
}

void popupPropDropStyle::checkLine(tqfSetCheckBoxList* list, int32_t line, bool& clearall, bool& redrawall) {
  // "Any field" goes alone; any other style takes the last line away.
  if (line == 1) {
    clearall = true;
  } else if (list != nullptr && list->lineCnt() > 0) {
    list->tick(list->lineCnt(), false);
  }
  redrawall = true;
}
