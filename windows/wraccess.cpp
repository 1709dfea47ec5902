// The typed accessors of a window or report class's records: the columns
// of an object record by what they hold (lock, group, links, help id,
// context menu, tooltip, totals, automatic tab, border, format and mask, component
// name), the class's location, the counts of its records, and the palette
// flag.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "core/text/strxxx.h"
#include "fields/tqfeditmask.h"
#include "fields/tqfstatusbar.h"
#include "library/attval.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "windows/wrfmt.h"
#include "windows/wrobjattr.h"
#include "windows/wrprops.h"

namespace {

constexpr short kObjFlagsSecond = 13;
constexpr uint32_t kLockedBit = 0x40;
constexpr short kObjAutoTab = 30;
constexpr short kObjHelpId = 51, kHeadHelpId = 33;
constexpr short kObjContextMenu = 52, kHeadContextMenu = 34;
constexpr short kObjSubwindowStyle = 44;
constexpr short kObjComponentLibrary = 45, kObjComponentName = 46;
constexpr int32_t kComplexGridType = 12;
constexpr uint32_t kLinkFieldMask = 0xFFFF;
constexpr int kLinkPlaceShift = 16;
constexpr int kByteShift = 8;
constexpr uint32_t kByteMask = 0xFF;

void getchars(crbtype* row, short column, strxxx& out) {
  fldval v;
  row->getfval(column, kCharacter, 0, v);
  v.getchar(out, 0);
}

void putchars(crbtype* row, short column, const strxxx& text) {
  fldval v;
  v.setchar(text, 0);
  row->putfval(column, v);
}

}  // namespace

int32_t wrfmt::getobjlnk(crbtype* record, short own) {
  if (record == nullptr) return 0;
  const int32_t link = record->getlong(convrec::kObjLink);
  return static_cast<short>(static_cast<uint32_t>(link) & kLinkFieldMask) == own ? 0 : link;
}

short wrfmt::getobjlnknum(crbtype* record, short own) {
  short field = 0, place = 0;
  getobjlnk(field, place, record);
  return field == own ? 0 : field;
}

void wrfmt::setobjlnk(short field, short place, crbtype* record) {
  const uint32_t link = (static_cast<uint32_t>(static_cast<uint16_t>(place)) << kLinkPlaceShift) |
                        static_cast<uint16_t>(field);
  record->setlong(convrec::kObjLink, static_cast<int32_t>(link));
}

void wrfmt::swapobjlnks(appfmt& fmt, short a, short b) {
  const auto swapin = [&](short first, short count, short column) {
    for (short n = 1; n <= count; ++n) {
      const auto number = static_cast<short>(first + n);
      short field = 0, place = 0;
      getobjlnk(field, place, listcrb(fmt, number, 0, 0));
      if (field != a && field != b) continue;
      crbtype* record = listcrb(fmt, number, 1, 0);
      if (record == nullptr) continue;
      setobjlnk(field == a ? b : a, place, record);
      fmt.setalt(column);
    }
  };
  if (a == b) return;
  swapin(0, fmt.getownfldcnt(), kFmtColFields);
  swapin(kFirstBackground, fmt.getbfldcnt(), kFmtColBackground);
}

bool wrfmt::isInTable(appfmt& fmt, crbtype* record, short& container, uchar& part, uchar& column) {
  short place = 0;
  getobjlnk(container, place, record);
  part = static_cast<uchar>(static_cast<uint32_t>(place) & kByteMask);
  column = static_cast<uchar>((static_cast<uint32_t>(place) >> kByteShift) & kByteMask);
  if (container <= 0) return false;
  crbtype* holder = listcrb(fmt, container, 0, 0);
  return holder != nullptr && holder->getlong(convrec::kObjType) == kComplexGridType;
}

bool wrfmt::isLocked(crbtype* record) {
  return record != nullptr && (static_cast<uint32_t>(record->getlong(kObjFlagsSecond)) & kLockedBit) != 0;
}

void wrfmt::setLock(bool on, crbtype* record) {
  const auto second = static_cast<uint32_t>(record->getlong(kObjFlagsSecond));
  record->setlong(kObjFlagsSecond, static_cast<int32_t>(on ? second | kLockedBit : second & ~kLockedBit));
}

int32_t wrfmt::isOfGroup(crbtype* record) {
  return record != nullptr ? static_cast<int32_t>(record->getlong(convrec::kObjGroup)) : 0;
}

void wrfmt::setGroup(int32_t value, crbtype* record) { record->setlong(convrec::kObjGroup, value); }

void wrfmt::gethelpid(crbtype* row, fldval& out, bool forWindow) {
  fldval* held = nullptr;
  row->getfvalp(forWindow ? kHeadHelpId : kObjHelpId, held, 0);
  if (held != nullptr) out = *held;
  else out.setlong(0);
}

void wrfmt::sethelpid(crbtype* row, fldval& id, bool forWindow) {
  row->putfval(forWindow ? kHeadHelpId : kObjHelpId, id);
}

void wrfmt::getcontextmenu(crbtype* row, strxxx& out, bool forWindow) {
  getchars(row, forWindow ? kHeadContextMenu : kObjContextMenu, out);
}

void wrfmt::setcontextmenu(crbtype* row, const strxxx& name, bool forWindow) {
  putchars(row, forWindow ? kHeadContextMenu : kObjContextMenu, name);
}

int32_t wrfmt::gettotalattribs(crbtype* record) { return static_cast<int32_t>(record->getlong(convrec::kObjTotal)); }

void wrfmt::settotalattribs(crbtype* record, int32_t kind) { record->setlong(convrec::kObjTotal, kind); }

int32_t wrfmt::getautotabattribs(crbtype* record) { return static_cast<int32_t>(record->getlong(kObjAutoTab)); }

void wrfmt::setautotabattribs(crbtype* record, int32_t value) { record->setlong(kObjAutoTab, value); }

void wrfmt::get3Dattribs(crbtype* record, uchar& kind, int32_t& value) {
  kind = static_cast<uchar>(record->getlong(convrec::kObj3DKind));
  value = static_cast<int32_t>(record->getlong(convrec::kObj3DValue));
}

void wrfmt::set3Dattribs(crbtype* record, uchar kind, int32_t value) {
  record->setlong(convrec::kObj3DKind, kind);
  record->setlong(convrec::kObj3DValue, value);
}

bool wrfmt::hassubwindowstyle(crbtype* record) { return record->getlong(kObjSubwindowStyle) != 0; }

int32_t wrfmt::getformatmode(crbtype* record) {
  int32_t mode = 0;
  tqfEditMask::fmtModeFromCrb(record, mode);
  return mode;
}

void wrfmt::setformatmode(crbtype* record, int32_t mode) { tqfEditMask::fmtModeToCrb(record, mode); }

void wrfmt::getformattingstr(crbtype* record, const locptype& loc, std::string& text) {
  tqfEditMask::fmtStrFromCrb(record, loc, text);
}

void wrfmt::setformattingstr(crbtype* record, const locptype& loc, const std::string& text) {
  tqfEditMask::fmtStrToCrb(record, loc, getformatmode(record), text);
}

void wrfmt::getmaskstr(crbtype* record, const locptype& loc, std::string& text) {
  tqfEditMask::maskStrFromCrb(record, loc, text);
}

void wrfmt::setmaskstr(crbtype* record, const locptype& loc, const std::string& text) {
  tqfEditMask::maskStrToCrb(record, loc, text);
}

void wrfmt::getComponentName(crbtype* record, strxxx& out, bool first) {
  getchars(record, first ? kObjComponentLibrary : kObjComponentName, out);
}

void wrfmt::setComponentName(crbtype* record, const strxxx& name, bool first) {
  putchars(record, first ? kObjComponentLibrary : kObjComponentName, name);
}

void wrfmt::gettooltip(crbtype* record, const fmtref& cls, fldval*& tooltip) {
  tooltip = nullptr;
  record->getfvalp(convrec::kObjTooltip, tooltip, 1);
  if (tooltip != nullptr) wrobjattr::tokenisetooltip(*tooltip, cls);
}

void wrfmt::settooltip(crbtype* record, fldval& calc) { record->putfval(convrec::kObjTooltip, calc); }

locptype wrfmt::getwrfmtlocp(appfmt& fmt) {
  locptype at;
  at.set(fmt.getfref());
  return at;
}

short wrfmt::getlastefldnum(appfmt& fmt) { return fmt.getownfldcnt(); }

short wrfmt::getbfcnt(appfmt& fmt) { return fmt.getfmtty() == kFmtReport ? 0 : fmt.getbfldcnt(); }

short wrfmt::getfcnt(appfmt& fmt) { return static_cast<short>(getlastefldnum(fmt) + getbfcnt(fmt)); }

short wrfmt::lastnum(appfmt& fmt) {
  const short back = getbfcnt(fmt);
  return back > 0 ? static_cast<short>(kFirstBackground + back) : getlastefldnum(fmt);
}

bool wrfmt::GetUsePaletteFlag(appfmt& fmt) {
  return fmt.getfmtty() != kFmtReport && wrprops::getheadlong(fmt, wrprops::kColUsePalette) != 0;
}

void wrfmt::SetUsePaletteFlag(appfmt& fmt, bool on) {
  if (fmt.getfmtty() != kFmtReport) wrprops::setheadlong(fmt, wrprops::kColUsePalette, on ? 1 : 0);
}

void wrfmt::openstatusbar(appfmt* cls, tqfStatusbar* bar) {
  const wrprops::statusbar stored = cls != nullptr ? wrprops::getstatusbar(*cls) : wrprops::statusbar{1, {}};
  bar->setPaneCount(static_cast<int16_t>(std::max<size_t>(stored.panes.size(), 1)), wrprops::kNewPaneWidth,
                    wrprops::kNewPaneFlags);
  for (size_t k = 0; k < stored.panes.size(); ++k) {
    const auto pane = static_cast<int16_t>(k + 1);
    bar->setPaneFlags(pane, stored.panes[k].flags);
    bar->setPaneWidth(pane, stored.panes[k].width);
    bar->setSeparator(pane, stored.panes[k].separator);
  }
  bar->setHelpMsgPane(static_cast<int16_t>(stored.helpPane));
  if (cls == nullptr) return;
  tqappfile* const app = cls->getfref().app;
  if (stored.ownfont) {
    GDItextSpecStruct spec = bar->textspec();
    spec.font = wrprops::statusbarfont(stored).fnt(app, false);
    bar->setTextSpec(spec);
  }
  // The class's style for the bar goes over the font it stores.
  bar->bindstyle(wrprops::getstatusStyleID(*cls), app, app);
}

namespace {
constexpr int32_t kLineType = 70, kAdhocLineType = 81, kTextType = 64;
constexpr int32_t kTextOfOneLine = -1;
int32_t recordtype(crbtype* record) { return record != nullptr ? record->getlong(convrec::kObjType) : -1; }
}  // namespace

bool wrfmt::isline(crbtype* record) { return recordtype(record) == kLineType; }
bool wrfmt::isadhocline(crbtype* record) { return recordtype(record) == kAdhocLineType; }
bool wrfmt::ismultiline(crbtype* record) {
  return recordtype(record) == kTextType && record->getlong(convrec::kObjHeight) != kTextOfOneLine;
}

bool wrfmt::issel(appfmt& fmt, short n) {
  lsttype* list = fmt.getfldcrb(n, 0);
  const short line = n > kFirstBackground ? static_cast<short>(n - kFirstBackground) : n;
  return list != nullptr && list->islinesel(line, 0);
}
