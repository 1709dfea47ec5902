// The check-box list: its lines checked as they are selected, drawing
// their boxes, its field record and its notation attributes.

#include "ide/checkboxlist.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "fields/complexvals.h"
#include "fields/editcmds.h"
#include "fields/fldevent.h"
#include "fields/stdfields.h"
#include "library/convrecords.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdibuttons.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

constexpr short kAttCheckIcon = kAttIcon, kAttEnableColumn = 933;
// The bits of an icon id that name the picture (the others its size).
constexpr uint32_t kIconIdBits = 0x0FFFFFFF;
// A line's text starts after its box and this gap.
constexpr int32_t kTextGap = 4;
constexpr unsigned kWMlButtonDownMsg = 513, kWMlButtonDblClkMsg = 515;
constexpr short kBarHorizontal = 0;
// The drawn box's side within its cell, and a disabled line's text colour.
constexpr int32_t kBoxSide = 13, kDialogSpacing = 5;
constexpr uint32_t kDisabledText = 0x80000011u;
// The heading button under the box's cell: its line and face colours,
// and no sort indicator.
constexpr uint32_t kHeaderLine = 0x80000015u, kHeaderFace = 0x80000033u, kHeadingNoIndicator = 0x400;
// The program's check picture, and the room after a check icon.
constexpr int32_t kDefaultCheckIcon = 1642, kIconGap = 5;

}  // namespace

tqfCheckBoxList::tqfCheckBoxList(FLDcreateStruct* create) : tqfUList(kKind, create) {
  setoption(kMultipleSelect, true);
  // Room for the boxes between the lines; a window's field takes its
  // record's spacing.
  setextraspacing(kDialogSpacing);
}

tqfld* tqfCheckBoxList::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc) {
  auto* list = new tqfCheckBoxList(&create);
  list->fromrecord(record, create, loc);
  // Its lines' checks are its selection: always of several.
  list->setoption(kMultipleSelect, true);
  if (record != nullptr) {
    list->mCheckIcon = static_cast<uint32_t>(FLDgetrowlong(record, kColRow, kRowIcon));
    list->mEnableColumn = static_cast<int16_t>(FLDgetrowlong(record, kColRow, kRowEnable));
    list->setextraspacing(FLDgetrowlong(record, kColRow, kRowSpacing));
  }
  return list;
}

void tqfCheckBoxList::udSaveField(crbtype* record) {
  if (record == nullptr) return;
  tqfUList::udSaveField(record);
  saveowncolumns(record);
}

void tqfCheckBoxList::saveowncolumns(crbtype* record) {
  record->setlong(convrec::kObjType, kFieldType);
  std::vector<fldval> row(3);
  row[kRowIcon - 1].setlong(static_cast<int32_t>(mCheckIcon));
  row[kRowEnable - 1].setlong(mEnableColumn);
  row[kRowSpacing - 1].setlong(extraspacing());
  FLDputrow(record, kColRow, row);
}

bool tqfCheckBoxList::udAttrib(tqitemref* item, short attribute, short operation, short subItem,
                               valpasstype& params, fldval& result) {
  if (subItem != 0 || (attribute != kAttCheckIcon && attribute != kAttEnableColumn))
    return tqfUList::udAttrib(item, attribute, operation, subItem, params, result);
  const bool icon = attribute == kAttCheckIcon;
  if (operation == kOpGet) {
    result.setlong(icon ? static_cast<int32_t>(mCheckIcon) : mEnableColumn);
    return true;
  }
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (operation != kOpAssign) return tqfUList::udAttrib(item, attribute, operation, subItem, params, result);
  int32_t value = 0;
  cplx::paramlong(item, params, 1, value);
  if (!icon && value < 0) {
    result.setlong(0);
    return true;
  }
  modified(1);
  if (icon) mCheckIcon = (static_cast<uint32_t>(value) & kIconIdBits) == 0 ? 0 : static_cast<uint32_t>(value);
  else mEnableColumn = static_cast<int16_t>(value);
  inval(nullptr);
  result.setlong(1);
  return true;
}

void tqfCheckBoxList::setlines(const std::vector<line>& lines) {
  clear();
  for (const line& l : lines) {
    const int32_t n = insertLine(lineCnt() + 1, l.text, l.value);
    selectLine(n, l.ticked ? 1 : 0);
  }
  setUpScrollRange(1);
  inval(nullptr);
}

std::vector<tqfCheckBoxList::line> tqfCheckBoxList::boxes() {
  std::vector<line> out;
  for (int32_t n = 1; n <= lineCnt(); ++n) out.push_back(line{getLine(n), getLineValue(n), isLineSelected(n)});
  return out;
}

void tqfCheckBoxList::tick(int32_t n, bool on) {
  if (n < 1 || n > lineCnt()) return;
  selectLine(n, on ? 1 : 0);
  invalLines(n, n);
}

void tqfCheckBoxList::tickall(bool on) {
  setAllSelected(on ? 1 : 0);
  inval(nullptr);
}

int32_t tqfCheckBoxList::setvalue() {
  int32_t value = 0;
  for (int32_t n = 1; n <= lineCnt(); ++n)
    if (isLineSelected(n)) value |= getLineValue(n);
  return value;
}

bool tqfCheckBoxList::lineIsEnabled(int32_t n) {
  if (n < 1 || n > lineCnt()) return false;
  if (mEnableColumn == 0 || mEnableColumn > list().colcnt()) return true;
  fldval cell;
  list().getcval(n, mEnableColumn, kInteger, 0, cell);
  return cell.getlong() != 0;
}

void tqfCheckBoxList::clickInIcon(int32_t n) {
  if (n < 1 || n > lineCnt()) return;
  const bool state = !isLineSelected(n);
  aboutToSelectLine(n, state);
  tick(n, state);
}

void tqfCheckBoxList::clicked(int32_t n) {
  if (state(2) & kState2Design) return;
  qkey none;
  (void)n;
  raiseFieldEvent(kEvClick, this, &none, nullptr, 0, 1);
}

bool tqfCheckBoxList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if ((msg == kWMlButtonDownMsg || msg == kWMlButtonDblClkMsg) && point != nullptr && hwnd == this->hwnd() &&
      isActive() && !isReadOnly() && !(state(2) & kState2Design)) {
    const int32_t n = lineNumberFromPoint(*point);
    if (n >= 1 && n <= lineCnt()) {
      // The checks are the selection: a press on a line's text only makes
      // it current, one in its box checks or unchecks it; a disabled line
      // takes neither.
      if (!lineIsEnabled(n)) return true;
      long hpos = 1;
      WNDgetScrollPos(hwnd, kBarHorizontal, &hpos);
      const int32_t shift = (static_cast<int32_t>(hpos) - 1) * scrollunit(0);
      const bool inbox = point->h + shift < mIconColumn;
      if (inbox) clickInIcon(n);
      setcline(n, 1, 1, 0);
      if (inbox) clicked(n);
      return true;
    }
  }
  return tqfUList::mouse(hwnd, msg, k, point, mayRunMethods);
}

bool tqfCheckBoxList::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && k->getpchar() == ' ' && !k->isoption() && !k->iscontrol() &&
      !k->isshift() && !isReadOnly()) {
    const int32_t n = curLine();
    if (n >= 1 && lineIsEnabled(n)) {
      clickInIcon(n);
      clicked(n);
    }
    return true;
  }
  return tqfUList::key(hwnd, msg, k, mayRunMethods);
}

intptr_t tqfCheckBoxList::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  constexpr intptr_t kEditMenuSelectAll = 6;
  if (message == kMsgEditState && wParam == kEditStateOfEditMenu && lParam != 0) {
    // The list's own lines first.
    tqfUList::WndProc(message, wParam, lParam);
    reinterpret_cast<FLDeditFlags*>(lParam)->on[FLDeditFlags::kSelectAll] = 1;
    return 1;
  }
  if (message == kMsgEditCommand && wParam == kEditStateOfEditMenu && lParam == kEditMenuSelectAll) {
    tickall(true);
    if (lineCnt() > 0) clicked(0);
    return 1;
  }
  return tqfUList::WndProc(message, wParam, lParam);
}

void tqfCheckBoxList::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t n, bool hilite) {
  (void)hilite;  // the check is the selection: a checked line is not highlighted
  const std::string text = n <= lineCnt() ? getLine(n) : std::string();
  if (text.empty()) return;
  const bool enabled = lineIsEnabled(n);
  const bool checked = isLineSelected(n);
  const GDItextSpecStruct& spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t fh = info.ascent + info.descent + info.leading;
  GDIsetTextColor(dc, GDIresolveColor(enabled ? spec.colour : kDisabledText));
  GDIdrawText(dc, r.left + kBoxWidth + kTextGap, r.top + (r.bottom - r.top + 1 - fh) / 2,
              reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(text.size()), kJstLeft);
  drawcheck(dc, r, checked, enabled);
}

void tqfCheckBoxList::drawcheck(HDCstruct* dc, const qrect& r, bool checked, bool enabled) {
  const qrect cell{r.top, r.left, r.bottom, r.left + kBoxWidth - 1};
  if (mHeader) {
    // The box's cell over a heading button.
    qrect button = cell;
    GDIdrawHeadingButton(dc, &button, kHeaderLine, kHeaderFace, kHeadingNoIndicator);
  }
  if (mCheckIcon == 0) {
    mIconColumn = kBoxCell;
    const int32_t side = std::min<int32_t>(kBoxSide, r.bottom - r.top - 1);
    const int32_t top = r.top + (r.bottom - r.top + 1 - side) / 2;
    const int32_t left = r.left + (kBoxWidth - side) / 2;
    qrect box{top, left, top + side - 1, left + side - 1};
    unsigned long state = checked ? kThemeStateOn : 0;
    if (!enabled) state |= kThemeStateInactive;
    if (WNDdrawThemeControl(hwnd(), dc, kThemeCheckBox, state, &box) != 0) return;
  }
  // The icon's picture in the line's state (the program's check picture
  // when the theme drew no box), centred in its cell.
  const int32_t id = mCheckIcon != 0 ? static_cast<int32_t>(mCheckIcon) : kDefaultCheckIcon;
  qrect bounds{0, 0, 0, 0};
  tqappfile* const library = getApp(nullptr);
  if (!GDIdrawManagedPicture(dc, id, bounds, 0, 0, false, false, library, nullptr)) return;
  const int32_t w = bounds.right - bounds.left + 1;
  if (mCheckIcon != 0) mIconColumn = w + kIconGap;
  const qrect place{r.top, r.left, r.bottom, r.left + std::max(w, kBoxWidth) - 1};
  GDIdrawManagedIcon(dc, id, place, checked ? 1 : 0, !enabled, kJstCentre, kJstCentre, library);
}

namespace {

// A user window's field of type 22 is a check-box list.
// (A class attribute's save writes only its own columns.)
const bool kInstalled = (FLDinstallStandardField(tqfCheckBoxList::kFieldType, tqfCheckBoxList::makefld,
                                                 FLDsaveOwnColumns<tqfCheckBoxList>),
                         true);

}  // namespace
