// The properties of a window class kept in its header row: bounds, style,
// title, background and start field, each read with its range checked.

#include "windows/wrprops.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <iterator>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/calcsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/attval.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/tqiappfmtinfo.h"
#include "library/wrhead.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "fields/fldscale.h"
#include "platform/screen.h"
#include "windows/wrfmt.h"
#include "windows/wrinfo.h"
#include "windows/wrrparm.h"
#include "windows/wrrecords.h"

namespace wrprops {

namespace {

// The style row of column 5: the kind and the stored bits.
constexpr short kStyleKind = 1;
constexpr short kStyleBits = 2;
// Kind 4 is stored as kind 0 with this bit; it reads with booleans 5 and 4
// on and 1, 2 and 6 off.
constexpr uint32_t kKind4Bit = 1u << 11;
// Callers see kind 4 in the low bits of the style word, but setwsty never writes it to the kind
// column. It stores kind 0 plus kKind4Bit, and getwsty puts the 4 back.
constexpr int32_t kKind4 = 4;
// The style flags of the style word and the stored bit of each, in order;
// some are read only when other stored bits are clear.
struct stylebit {
  int32_t word;
  uint32_t stored;
  uint32_t unlessStored;  // read only while these stored bits are clear
};
// The third mask counts on reading only. Storing 0x8400 sets bits 2 and 16, but it reads back as
// 0x400, because bit 2 hides the flag of bit 16.
constexpr stylebit kStyleBitsTable[] = {
    {0x100, 1u << 0, 0},           {0x200, 1u << 1, kKind4Bit},   {0x400, 1u << 2, kKind4Bit},
    {0x800, 1u << 12, 0},          {0x1000, 1u << 13, 0},         {0x2000, 1u << 14, 0},
    {0x4000, 1u << 15, kKind4Bit}, {0x8000, 1u << 16, (1u << 2) | (1u << 15)},
};
// The stored bits of the six booleans.
constexpr uint32_t kBooleanBits[] = {1u << 3, 1u << 4, 1u << 7, 1u << 8, 1u << 9, 1u << 10};
// These two masks are in the caller's flags word, where boolean k is bit k - 1, not in the stored
// word. Booleans 5 and 4 are therefore 0x18, and booleans 1, 2 and 6 are 0x23.
constexpr uint32_t kKind4BooleansOn = (1u << 4) | (1u << 3);   // booleans 5 and 4
constexpr uint32_t kKind4BooleansOff = (1u << 0) | (1u << 1) | (1u << 5);  // 1, 2 and 6
// The kind fills the low four bits of the style word. The table's flags start at 0x100, so kind
// and flags can be combined and split without touching each other.
constexpr int32_t kKindMask = 0x0F;
// Kept in the options column, this bit says that the second colour was set. While it is clear,
// getwbcol answers the default colour whatever the second colour column holds.
constexpr uint32_t kSecondColourBit = 1u << 0;
// Report classes keep the pattern complemented in 4 bits.
constexpr uint32_t kPatternMask = 0x0F;
// The title is a calculation of this kind.
constexpr short kTitleCalc = 1;
// Header column 1 says whether a new class had its defaults (1: a window).
constexpr short kColMade = 1;
// Any value but 0 in the column stops both initnewwindow and initnewreport, so a class gets its
// defaults once.
constexpr int32_t kMadeWindow = 1, kMadeReport = 2;
// A new report's one column, in thousandths of an inch, and the option
// bit of new reports.
constexpr int32_t kNewColumnWidth = 3500;
constexpr uint32_t kOptionNewReport = 0x10000;
// The name of a new method: "method" put into the text of a new one.
constexpr int32_t kTxtNewMethod = 15106, kTxtMethod = 22319;
// Classes stored by versions up to 5 are not made new.
constexpr int32_t kOldClassVersion = 5;
// The style flags a new window class takes: 0x100, 0x200 and 0x2000.
constexpr int32_t kNewWindowStyle = 0x100 | 0x200 | 0x2000;

// Takes 64 bits so that a header value is tested before it is narrowed to 32; narrowed first, a
// huge value could pass as a small one.
bool inbound(int64_t v) { return v >= 0 && v <= kMostBound; }

void changed(appfmt& fmt, crbtype* h, short column) { wrhead::headchanged(fmt, h, column); }

// The style row of the header (made when absent): two integer columns.
constexpr short kStyleColumns = 2;
// The column definition is built on the first call and shared by later ones. Readers pass 0 for
// forChange and writers pass 1. The result is null when the header yields no value, so callers
// test it before use.
crbtype* stylerow(crbtype* h, uchar forChange) {
  static rdeftype* def = convrec::columnsdef(kStyleColumns, "W", [](short) -> ffttype { return kInteger; });
  fldval* v = nullptr;
  h->getfvalp(kColStyle, v, forChange);
  return v ? convrec::rowin(v, def, kStyleColumns) : nullptr;
}

// The grid row of the header (made when absent): five integer columns,
// the two spacings and the three flags (columns 3, 5 and 4).
constexpr short kGridColumns = 5;
// Entry k is the column of grid::flags[k], so flags[1] lives in column 5 and flags[2] in column 4.
// getgrid and setgrid both go through this table, which keeps the two in step.
constexpr short kGridFlagColumns[3] = {3, 5, 4};
crbtype* gridrow(crbtype* h, uchar forChange) {
  static rdeftype* def = convrec::columnsdef(kGridColumns, "G", [](short) -> ffttype { return kInteger; });
  fldval* v = nullptr;
  h->getfvalp(kColGrid, v, forChange);
  return v ? convrec::rowin(v, def, kGridColumns) : nullptr;
}

// One bit of the options column, which the menu bar, toolbar, sheet and second colour settings
// share. Writers must change their own bits and keep the rest.
constexpr uint32_t kStatusBarBit = 1u << 2;
constexpr short kColStatusBarPos = 57;
constexpr short kColStatusFont = 25, kColStatusHelpPane = 26, kColStatusPanes = 27, kColStatusStyle = 39;
// The pane list's columns: the flags, the width and the separator (older
// lists have only the first two).
constexpr short kPaneColumns = 3, kLeastPaneColumns = 2, kPaneFlags = 1, kPaneWidth = 2, kPaneSeparator = 3;

// The header's list of panes (null when it holds none).
lsttype* panelist(crbtype* h) {
  // The list is accepted only when its definition has the flags and width columns, so callers may
  // read those two unchecked. The separator column is not promised, and getstatusbar tests for it
  // itself.
  fldval* v = nullptr;
  h->getfvalp(kColStatusPanes, v, 0);
  lsttype* l = v != nullptr && v->gettype() == kList ? v->getlist(0, 1, 0) : nullptr;
  return l != nullptr && l->getrdef() != nullptr && l->getrdef()->fldcnt() >= kLeastPaneColumns ? l : nullptr;
}

}  // namespace

grid getgrid(appfmt& fmt) {
  const bool report = fmt.getfmtty() == kFmtReport;
  grid g{{false, false, false}, report ? kReportGridH : kWindowGridH, report ? kReportGridV : kWindowGridV};
  crbtype* h = wrhead::head(fmt);
  crbtype* row = h != nullptr ? gridrow(h, 0) : nullptr;
  // A horizontal spacing of 0 or less means that no grid was stored. The vertical spacing and the
  // flags are then ignored too, and the defaults for the class's type are returned whole.
  if (row == nullptr || row->getlong(1) <= 0) return g;
  g.h = static_cast<int32_t>(row->getlong(1));
  g.v = static_cast<int32_t>(row->getlong(2));
  for (int k = 0; k < 3; ++k) g.flags[k] = row->getlong(kGridFlagColumns[k]) != 0;
  return g;
}

// The values are stored unchecked. A grid whose h is 0 or less is written, but getgrid takes it as
// unset and answers the defaults.
void setgrid(appfmt& fmt, const grid& g) {
  crbtype* h = wrhead::head(fmt);
  crbtype* row = h != nullptr ? gridrow(h, 1) : nullptr;
  if (row == nullptr) return;
  row->setlong(1, g.h);
  row->setlong(2, g.v);
  for (int k = 0; k < 3; ++k) row->setlong(kGridFlagColumns[k], g.flags[k] ? 1 : 0);
  changed(fmt, h, kColGrid);
}

bool getstatusbarflag(appfmt& fmt, int32_t* position) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return false;
  // The position is written only when there is a header. Without one the caller's variable keeps
  // what it held, so it should be set beforehand.
  if (position != nullptr) *position = static_cast<int32_t>(h->getlong(kColStatusBarPos));
  return (static_cast<uint32_t>(h->getlong(kColOptions)) & kStatusBarBit) != 0;
}

void setstatusbarflag(appfmt& fmt, bool shown, const int32_t* position) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  const auto options = static_cast<uint32_t>(h->getlong(kColOptions));
  // Only the status bar bit changes; the other settings kept in this column pass through as they
  // were.
  h->setlong(kColOptions, static_cast<int32_t>(shown ? options | kStatusBarBit : options & ~kStatusBarBit));
  changed(fmt, h, kColOptions);
  // A null position keeps the stored one, so the bar can be shown or hidden without moving it.
  if (position == nullptr) return;
  h->setlong(kColStatusBarPos, *position);
  changed(fmt, h, kColStatusBarPos);
}

namespace {
// The font column 25 holds, into bar (nothing when it holds none).
void readstatusfont(crbtype& h, statusbar& bar) {
  const auto word = static_cast<uint32_t>(h.getlong(kColStatusFont));
  // A zero word means no font was stored, and the bar keeps the slot and size it came with.
  // ownfont stays false then, which also keeps setstatuspanes from writing a font.
  if (word == 0) return;
  attval font;
  font.cfromx(attkind::kFontSizeExtra, word);
  bar.fontslot = font.font();
  bar.fontsize = font.size();
  bar.ownfont = true;
}
}  // namespace

statusbar getstatusbar(appfmt& fmt) {
  statusbar bar{1, {statuspane{kNewPaneFlags, kNewPaneWidth}}};
  const tqappfile* lib = fmt.getfref().app;
  // Until a stored font replaces it, the bar uses the default entry of the library's window font
  // table. An invalid library leaves the slot as the bar was made.
  if (tqappfile::isvalid(lib)) bar.fontslot = lib->getfonttab(false).defentry;
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return bar;
  // A class that defines no status bar has the standard one, font and all.
  const int64_t help = h->getlong(kColStatusHelpPane);
  // The help pane column doubles as the mark of a defined bar. 0 means the class has none of its
  // own, so the standard bar made above is returned with defined left as it was.
  if (help == 0) return bar;
  bar.defined = true;
  readstatusfont(*h, bar);
  // A negative value is a defined bar without a help pane and reads as 0. setstatuspanes writes -1
  // for it, since a stored 0 would make the whole bar read as undefined.
  bar.helpPane = help < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(help, kMostPanes));
  bar.panes.clear();
  lsttype* l = panelist(h);
  // A defined bar whose list is absent or unusable comes back with no panes, not with the standard
  // one. A longer list is read up to kMostPanes.
  const int32_t count = l != nullptr ? std::min(l->linecnt(), kMostPanes) : 0;
  const bool separators = l != nullptr && l->getrdef()->fldcnt() >= kPaneSeparator;
  for (int32_t n = 1; n <= count; ++n) {
    fldval flags, width, separator;
    l->getcval(n, kPaneFlags, kInteger, 0, flags);
    l->getcval(n, kPaneWidth, kInteger, 0, width);
    // The third column is read only where the list's definition has it; panes of a two-column list
    // get separator 0.
    if (separators) l->getcval(n, kPaneSeparator, kInteger, 0, separator);
    bar.panes.push_back(statuspane{static_cast<uint32_t>(flags.getlong()), std::max<int32_t>(0, width.getlong()),
                                   separators ? static_cast<int32_t>(separator.getlong()) : 0});
  }
  return bar;
}

attval statusbarfont(const statusbar& bar) {
  attval font(attkind::kFontSizeExtra, static_cast<uint32_t>(bar.fontslot));
  font.setsize(static_cast<uint16_t>(bar.fontsize));
  return font;
}

// Changes the number of panes, the help pane and, when one is given, the font, starting from the
// bar as stored. A null font keeps a font the class already had; a class without one still gets
// none.
void setstatusbar(appfmt& fmt, int32_t panes, int32_t helpPane, const qfnt* font) {
  statusbar bar = getstatusbar(fmt);
  // For an undefined bar getstatusbar supplies the standard pane. It is dropped here so that the
  // panes below are all made from the new-pane values.
  if (!bar.defined) bar.panes.clear();
  // Growing keeps the present panes and adds new ones at the end, and shrinking cuts from the end.
  // With 2 panes stored and 4 asked for, panes 1 and 2 keep their flags and widths. At least one
  // pane remains.
  bar.panes.resize(static_cast<size_t>(std::clamp(panes, 1, kMostPanes)), statuspane{kNewPaneFlags, kNewPaneWidth});
  bar.helpPane = helpPane;
  if (font != nullptr) {
    // The font is turned into a slot of the library's window font table and a size, the form that
    // column 25 keeps.
    const attval stored(fmt.getfref().app, false, *font);
    bar.fontslot = static_cast<int32_t>(stored.font());
    bar.fontsize = stored.size();
    bar.ownfont = true;
  }
  setstatuspanes(fmt, bar);
}

bool setstatuspanes(appfmt& fmt, const statusbar& bar) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return false;
  static rdeftype* def = convrec::columnsdef(kPaneColumns, "P", [](short) -> ffttype { return kInteger; });
  short err = 0;
  // The list is built completely before the header is touched, so a failure returns false with the
  // stored bar unchanged. Until it goes into nested below, each failing path has to delete it.
  auto* l = new lsttype(listFixed, def, 0, 0, err);
  if (err != 0) {
    delete l;
    return false;
  }
  const size_t count = std::min<size_t>(bar.panes.size(), kMostPanes);
  for (size_t k = 0; k < count; ++k) {
    int32_t n = 0;
    if (l->insline(n) != 0) {
      delete l;
      return false;
    }
    // The insertion is followed by taking the last line as the new one, so pane k of the vector
    // ends up in line k + 1.
    n = l->linecnt();
    const statuspane& pane = bar.panes[k];
    fldval flags, width, separator;
    flags.setlong(static_cast<int32_t>(pane.flags));
    width.setlong(pane.width);
    separator.setlong(pane.separator);
    l->putcval(n, kPaneFlags, flags);
    l->putcval(n, kPaneWidth, width);
    l->putcval(n, kPaneSeparator, separator);
  }
  fldval nested;
  nested.setlist(l, 1, 0);
  h->putfval(kColStatusPanes, nested);
  changed(fmt, h, kColStatusPanes);
  // The font is written only when the bar has one of its own. Otherwise the library's default
  // slot, filled in by getstatusbar, would be fixed into the class and no longer follow the
  // library.
  if (bar.ownfont) {
    uint32_t word = 0;
    statusbarfont(bar).ctox(attkind::kFontSizeExtra, word);
    h->setlong(kColStatusFont, static_cast<int32_t>(word));
    changed(fmt, h, kColStatusFont);
  }
  // No help pane is stored as -1 and not 0, because any value but 0 is what makes getstatusbar
  // treat the bar as defined.
  h->setlong(kColStatusHelpPane, bar.helpPane > 0 ? bar.helpPane : -1);
  changed(fmt, h, kColStatusHelpPane);
  return true;
}

int32_t getstatusStyleID(appfmt& fmt) {
  crbtype* h = wrhead::head(fmt);
  return h != nullptr ? static_cast<int32_t>(h->getlong(kColStatusStyle)) : 0;
}

void setstatusStyleID(appfmt& fmt, int32_t id) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  h->setlong(kColStatusStyle, id);
  changed(fmt, h, kColStatusStyle);
}

int32_t getstatusbarht(appfmt& fmt) {
  // The height follows the font column 25 holds, also in a class that
  // defines no bar of its own.
  statusbar bar = getstatusbar(fmt);
  // getstatusbar returns before reading column 25 when the bar is undefined, so the font is read
  // here for that case. For a defined bar it has been read already.
  if (crbtype* h = wrhead::head(fmt); h != nullptr && !bar.defined) readstatusfont(*h, bar);
  return statusbarht(bar, fmt.getfref().app);
}

int32_t statusbarht(const statusbar& bar, const tqappfile* lib) {
  // The font is resolved through the window font table, matching the slot that getstatusbar and
  // setstatusbar put into the bar.
  const qfnt font = statusbarfont(bar).fnt(lib, false);
  return std::min(GDIfontHeight(&font) + kStatusBarMargin, kMostStatusBarHeight);
}

qrect getwbnd(appfmt& fmt) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return {};
  const int64_t left = h->getlong(kColLeft), right = h->getlong(kColRight);
  const int64_t top = h->getlong(kColTop), bottom = h->getlong(kColBottom);
  // One bound out of range, or a pair in the wrong order, discards all four and gives an empty
  // rectangle. openbounds replaces that by the default bounds.
  if (!inbound(left) || !inbound(right) || !inbound(top) || !inbound(bottom) || right < left || bottom < top)
    return {};
  // A qrect is filled as top, left, bottom, right, while the header columns are handled as left,
  // right, top, bottom. Keep the order here when changing either.
  return qrect{static_cast<int32_t>(top), static_cast<int32_t>(left), static_cast<int32_t>(bottom),
               static_cast<int32_t>(right)};
}

bool setwbnd(appfmt& fmt, const qrect& r) {
  // The rectangle is checked before the header is fetched, so a refused one changes nothing. Equal
  // edges are allowed here, although openbounds does not open a window with them.
  if (!inbound(r.left) || !inbound(r.right) || !inbound(r.top) || !inbound(r.bottom) || r.right < r.left ||
      r.bottom < r.top)
    return false;
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return false;
  h->setlong(kColLeft, r.left);
  h->setlong(kColRight, r.right);
  h->setlong(kColTop, r.top);
  h->setlong(kColBottom, r.bottom);
  // The loop relies on the four bound columns being numbered in one run from kColLeft to
  // kColBottom.
  for (short c = kColLeft; c <= kColBottom; ++c) changed(fmt, h, c);
  return true;
}

qrect openbounds(appfmt& fmt) {
  const qrect r = getwbnd(fmt);
  // A rectangle without width or height counts as no bounds at all. With left and right both
  // stored as 100, getwbnd answers them as they are, but the window opens at kDefaultBounds.
  if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return kDefaultBounds;
  return r;
}

namespace {
// The working area a window's place is measured in.
constexpr uint32_t kPlaceScreen = kScreenLessTop | kScreenLessLeft;
}  // namespace

// Turns the class's design bounds into the window's outer rectangle on the screen. The steps are
// scaling, room for scroll bars and the working area's top; windowbounds undoes them in reverse,
// so a change to one needs its match in the other.
qrect windowrect(appfmt* fmt, const tqappfile* lib) {
  qrect b = fmt != nullptr ? openbounds(*fmt) : kDefaultBounds;
  // Scaling comes before the scroll bar room is added. That room is in screen units, and adding it
  // first would scale it along with the bounds.
  FLDscaleToScreen(lib, b, false);
  if (fmt != nullptr) {
    int32_t style = 0;
    uint32_t flags = 0;
    // For a report class getwsty leaves its arguments alone, so the zeros set above mean no scroll
    // bar room.
    getwsty(*fmt, style, flags);
    if (flags & kFlagHScroll) b.bottom += kScrollBarRoom;
    if (flags & kFlagVScroll) b.right += kScrollBarRoom;
  }
  qrect S;
  GDIgetScreenRect(kPlaceScreen, &S);
  // Only the vertical edges move by the working area. With S.top at 40, a scaled top of 10 becomes
  // 50, while left and right stay as scaled.
  return qrect{b.top + S.top, b.left, b.bottom + S.top, b.right};
}

// Takes an outer rectangle back to design bounds. The caller says which scroll bars the window
// has, because their room must come off before the rest is scaled to design units.
qrect windowbounds(const qrect& outer, bool hscroll, bool vscroll, const tqappfile* lib) {
  qrect S;
  GDIgetScreenRect(kPlaceScreen, &S);
  qrect b{outer.top - S.top, outer.left, outer.bottom - S.top, outer.right};
  if (hscroll) b.bottom -= kScrollBarRoom;
  if (vscroll) b.right -= kScrollBarRoom;
  FLDscaleToDesign(lib, b, false);
  return b;
}

void getwsty(appfmt& fmt, int32_t& style, uint32_t& flags) {
  // A report class returns before the zeros below are set, so style and flags keep the caller's
  // values. Callers that may pass a report set them first.
  if (fmt.getfmtty() == kFmtReport) return;
  style = 0;
  flags = 0;
  crbtype* h = wrhead::head(fmt);
  crbtype* row = h ? stylerow(h, 0) : nullptr;
  if (row == nullptr) return;
  const int64_t kind = row->getlong(kStyleKind);
  const auto bits = static_cast<uint32_t>(row->getlong(kStyleBits));
  // A kind outside 0 to kMostKind reads as 0, which keeps a damaged value from spilling into the
  // flag bits of the style word.
  style = kind >= 0 && kind <= kMostKind ? static_cast<int32_t>(kind) : 0;
  for (const stylebit& b : kStyleBitsTable)
    if ((bits & b.stored) && !(bits & b.unlessStored)) style |= b.word;
  for (size_t k = 0; k < std::size(kBooleanBits); ++k)
    if (bits & kBooleanBits[k]) flags |= 1u << k;
  // This comes last because it overrides what the loops read. Stored kind 0 with bits 0x801 gives
  // 0x100 from bit 0, then style 0x104, and booleans 4 and 5 are forced on for flags 0x18.
  if (bits & kKind4Bit) {
    style = (style & ~kKindMask) | kKind4;
    flags = (flags | kKind4BooleansOn) & ~kKind4BooleansOff;
  }
}

// Answers the stored kind and bits without getwsty's range check or kind 4 translation, in the
// form gCanWndHaveStyle takes. Kind 4 appears here as kind 0 with kKind4Bit set.
void getwstybits(appfmt& fmt, int32_t& kind, uint32_t& bits) {
  crbtype* h = wrhead::head(fmt);
  crbtype* row = h ? stylerow(h, 0) : nullptr;
  kind = row ? static_cast<int32_t>(row->getlong(kStyleKind)) : 0;
  bits = row ? static_cast<uint32_t>(row->getlong(kStyleBits)) : 0;
}

// The bits and the kind are the stored ones, as getwstybits gives them, not the style word of
// getwsty. The answer depends on these alone; no header is read.
bool gCanWndHaveStyle(uint32_t bits, int32_t kind, short attribute) {
  constexpr uint32_t kCloseBoxStored = 1u << 0, kMovableStored = 1u << 12;
  const bool kind4 = (bits & kKind4Bit) != 0;
  switch (attribute) {
    case 406: return kind4 || kind == 0 || (kind == 1 && (bits & kMovableStored));
    case 407:
    // Kind 4 is stored as kind 0, so a test of the kind alone would let it through. That is why
    // the bit is excluded here and in the case of 426.
    case 408: return !kind4 && kind == 0;
    case 424: return kind4 || kind == 1;
    // This attribute also needs bit 0, the stored form of style flag 0x100.
    case 426: return !kind4 && kind == 0 && (bits & kCloseBoxStored);
    case 431: return false;
    default: return true;
  }
}

bool setwsty(appfmt& fmt, int32_t style, uint32_t flags) {
  if (fmt.getfmtty() == kFmtReport) return false;
  crbtype* h = wrhead::head(fmt);
  crbtype* row = h ? stylerow(h, 1) : nullptr;
  if (row == nullptr) return false;
  // The stored word is built anew from the arguments, so a caller that wants to change one flag
  // must read style and flags with getwsty, change them and pass both back.
  int32_t kind = style & kKindMask;
  uint32_t bits = 0;
  // The reverse of the translation in getwsty: style 0x104 is stored as kind 0 with bits 0x801.
  // The booleans are stored as given, since reading forces those that kind 4 fixes.
  if (kind == kKind4) {
    kind = 0;
    bits |= kKind4Bit;
  }
  for (const stylebit& b : kStyleBitsTable)
    if (style & b.word) bits |= b.stored;
  for (size_t k = 0; k < std::size(kBooleanBits); ++k)
    if (flags & (1u << k)) bits |= kBooleanBits[k];
  row->setlong(kStyleKind, kind);
  row->setlong(kStyleBits, static_cast<int32_t>(bits));
  // The values were set directly in the row nested in the header's column, so the row is marked
  // altered as well as the header column.
  row->setaltered(1);
  changed(fmt, h, kColStyle);
  return true;
}

void getwtitletext(appfmt& fmt, fldval& text) {
  // The text is emptied first and filled only at the end. A missing header, a title that is no
  // calculation and tokens that cannot be turned back all leave it empty.
  text.setempty(kCharacter, 0);
  crbtype* h = wrhead::head(fmt);
  fldval* calc = nullptr;
  if (h != nullptr) h->getfvalp(kColTitle, calc, 0);
  if (calc == nullptr || calc->gettype() != fftCalculation) return;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  // The tokens belong to the calculation and are reached under the lock, which stays in scope
  // until untokcalc has read them.
  calc->getcalc(kind, tokens, n, lock);
  locptype at;
  at.set(fmt.getfref());
  fldval out;
  if (n > 0 && calcsvc::untokcalc(at, kind, tokens, n, out) == 0) text.makefrom(out);
}

// Stores the text as a title only if it tokenizes as a calculation. The result is 0 when stored, 1
// without a header, and otherwise the tokenizer's error with the old title kept; initnewwindow
// uses that error to try a quoted text.
int16_t toksetwtitle(appfmt& fmt, const locptype& loc, const strxxx& text) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return 1;
  handle tokens;
  int32_t errstart = 0, errlen = 0;
  const int16_t err = dmcTokcalc(loc, kTitleCalc, text.cset(), text.chars(), text.len(), tokens, errstart, errlen);
  if (err != 0) {
    tokens.alloc(0);
    return err;
  }
  fldval calc;
  calc.setcalc(kTitleCalc, tokens.data(), tokens.used());
  tokens.alloc(0);
  h->putfval(kColTitle, calc);
  changed(fmt, h, kColTitle);
  return 0;
}

// The text in quotes (double quotes when it holds a single one) as the
// title; a text holding both keeps the class without a title.
static void quotedtitle(appfmt& fmt, const locptype& at, const strxxx& text) {
  // A plain My window becomes 'My window', and It's open becomes "It's open". With both kinds of
  // quote in the text neither can enclose it, so the function returns before storing.
  const std::string plain(reinterpret_cast<const char*>(text.chars()), static_cast<size_t>(text.len()));
  const char quote = plain.find('\'') == std::string::npos ? '\'' : '"';
  if (plain.find(quote) != std::string::npos) return;
  const std::string quoted = quote + plain + quote;
  str255 calc;
  calc.set(reinterpret_cast<const uchar*>(quoted.data()), static_cast<short>(std::min<size_t>(quoted.size(), 255)),
           text.cset());
  (void)toksetwtitle(fmt, at, calc);
}

bool initnewwindow(appfmt& fmt) {
  crbtype* h = wrhead::head(fmt);
  // A class already marked is left alone, so calling this again cannot overwrite a title or
  // colours that were set later. False means that nothing was changed.
  if (h == nullptr || h->getlong(kColMade) != 0) return false;
  h->setlong(kColMade, kMadeWindow);
  changed(fmt, h, kColMade);
  const fmtref& ref = fmt.getfref();
  // A class number of 0 gives no directory entry to take a name from. The title and the first
  // method are then skipped, but the style and colours below are still set.
  tqappfileStd* lib = ref.cls != 0 ? tqappfileStd::openstore(ref.app) : nullptr;
  if (lib != nullptr) {
    str255 name;
    classdir(lib).getname(ref.cls, name);
    locptype at;
    at.set(ref);
    // The name as the title calculation; a name that is no calculation
    // (most are names of nothing) is the title as a quoted text, so that
    // the window still shows it.
    if (toksetwtitle(fmt, at, name) != 0) quotedtitle(fmt, at, name);
  }
  int32_t style = 0;
  uint32_t flags = 0;
  getwsty(fmt, style, flags);
  // The new flags are added to those already stored, so a kind or flag set before this call
  // survives.
  setwsty(fmt, style | kNewWindowStyle, flags);
  setwbcol(fmt, kDefaultColour, false);
  // Setting the second colour, even to the default, also sets its bit in the options, so from here
  // on getwbcol reads the column itself.
  setwbcol(fmt, kDefaultColour, true);
  setwbpat(fmt, 0);
  // A class made new has its first method ready to be written, named as a
  // new method is.
  if (lib != nullptr && fmt.getversion() > kOldClassVersion) {
    instfmt methods(ref);
    methods.setsqnum(0, 0);
    str255 name, word;
    rstr(kTxtNewMethod, name, kCsetNative);
    rstr(kTxtMethod, word, kCsetNative);
    // The loaded text has a place for a word, and the word for a method goes there before the
    // result is used as the name.
    name.insertstr(word);
    methods.setseqnname(name);
  }
  return true;
}

bool initnewreport(appfmt& fmt) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr || h->getlong(kColMade) != 0) return false;
  h->setlong(kColMade, kMadeReport);
  changed(fmt, h, kColMade);
  rparmtype parms;
  // If the report parameters cannot be read they are left as they are. The class still counts as
  // made, and the option bit below is still set.
  if (wrfmt::getrparm(fmt, parms)) {
    parms.copies = 1;
    parms.columncount = 1;
    parms.colwidth = kNewColumnWidth;
    wrfmt::setrparm(fmt, parms);
  }
  h->setlong(kColOptions, static_cast<int32_t>(static_cast<uint32_t>(h->getlong(kColOptions)) | kOptionNewReport));
  changed(fmt, h, kColOptions);
  return true;
}

uint32_t getwbcol(appfmt& fmt, bool second) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return kDefaultColour;
  // The second colour counts only once setwbcol has set its bit. Before that a column value of 0
  // would look like a real colour, so the default is answered instead.
  if (second)
    return (static_cast<uint32_t>(h->getlong(kColOptions)) & kSecondColourBit)
               ? static_cast<uint32_t>(h->getlong(kColColour2))
               : kDefaultColour;
  return static_cast<uint32_t>(h->getlong(kColColour));
}

// Reads the colour column as it stands, without the second colour's bit that getwbcol consults.
// The two can differ for a class whose second colour was never set.
uint32_t getwbcolID(appfmt& fmt, bool second) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return kDefaultColour;
  return static_cast<uint32_t>(h->getlong(second ? kColColour2 : kColColour));
}

void setwbcol(appfmt& fmt, uint32_t colour, bool second) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  if (!second) {
    h->setlong(kColColour, static_cast<int32_t>(colour));
    changed(fmt, h, kColColour);
    return;
  }
  h->setlong(kColColour2, static_cast<int32_t>(colour));
  // The bit is set together with the value, for without it getwbcol would go on answering the
  // default colour. Both columns are then reported as changed.
  h->setlong(kColOptions, static_cast<int32_t>(static_cast<uint32_t>(h->getlong(kColOptions)) | kSecondColourBit));
  changed(fmt, h, kColColour2);
  changed(fmt, h, kColOptions);
}

uint32_t getwbpat(appfmt& fmt) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return 0;
  const auto stored = static_cast<uint32_t>(h->getlong(kColPattern));
  // For a report, a stored 12 reads as pattern 3 and a stored 15 as pattern 0. setwbpat
  // complements in the same way, so callers see the same numbering for both types of class.
  return fmt.getfmtty() == kFmtReport ? ~stored & kPatternMask : stored & kPatternMask;
}

windowfill getWindowBackgroundColours(appfmt& fmt) {
  constexpr uint32_t kFaceColour = 0x80000033u, kNoColour = 0xFFFFFFFFu;
  constexpr uint32_t kFirstUnset = 0x8000002Eu, kSecondUnset = 0x8000002Fu;
  windowfill fill{getwbcol(fmt, false), getwbcol(fmt, true), static_cast<uint16_t>(getwbpat(fmt))};
  // Two default colours mean the class chose none. The library's window colour then fills both, or
  // the face colour if the library has only the default too, and the pattern goes to 0.
  if (fill.first == kDefaultColour && fill.second == kDefaultColour) {
    tqappfile* lib = fmt.getfref().app;
    const uint32_t own = lib != nullptr ? lib->DefaultWindowColor() : kDefaultColour;
    fill.first = fill.second = own == kDefaultColour ? kFaceColour : own;
    fill.pattern = 0;
    return fill;
  }
  if (fill.first == kNoColour) fill.first = kFirstUnset;
  if (fill.second == kNoColour) fill.second = kSecondUnset;
  return fill;
}

void setwbpat(appfmt& fmt, uint32_t pattern) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  const uint32_t stored = fmt.getfmtty() == kFmtReport ? ~pattern & kPatternMask : pattern & kPatternMask;
  h->setlong(kColPattern, static_cast<int32_t>(stored));
  changed(fmt, h, kColPattern);
}

int32_t GetStartField(appfmt& fmt) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return 0;
  const int64_t n = h->getlong(kColStartField);
  // The number is checked against the class's present field count, so a start field beyond it
  // reads as 0. SetStartField stores without this check.
  return n >= 0 && n <= fmt.getownfldcnt() ? static_cast<int32_t>(n) : 0;
}

void SetStartField(appfmt& fmt, int32_t number) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  h->setlong(kColStartField, number);
  changed(fmt, h, kColStartField);
}

namespace {

// The toolbar's option bits of column 19: the position in bits 3 to 5,
// and the four options.
constexpr int32_t kToolbarShift = 3;
constexpr uint32_t kToolbarPositionBits = 0x7u << kToolbarShift;
// Three bits can hold 0 to 7, but positions above 4 read as 0 unless the caller asks for the raw
// word.
constexpr int32_t kMostToolbarPosition = 4;
struct toolbarbit {
  int32_t word;
  uint32_t stored;
};
constexpr toolbarbit kToolbarBits[] = {{0x80, 1u << 6}, {0x40, 1u << 13}, {0x20, 1u << 14}, {kToolbarDefaults, 1u << 15}};
constexpr uint32_t kUseSheetsBit = 1u << 12;

}  // namespace

// Options 0x50 have position 2 in bits 3 to 5 and bit 6 set, so the word is 0x82. raw leaves only
// the position unchecked; the options read the same either way.
int32_t gettoolbar(appfmt& fmt, bool raw) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return 0;
  const auto options = static_cast<uint32_t>(h->getlong(kColOptions));
  int32_t word = static_cast<int32_t>((options & kToolbarPositionBits) >> kToolbarShift);
  if (!raw && word > kMostToolbarPosition) word = 0;
  for (const toolbarbit& b : kToolbarBits)
    if (options & b.stored) word |= b.word;
  return word;
}

void settoolbar(appfmt& fmt, int32_t word) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  // The old position has to be cleared before the new one is put in, or the bits of both would
  // mix: 1 over 2 would give 3.
  auto options = static_cast<uint32_t>(h->getlong(kColOptions)) & ~kToolbarPositionBits;
  options |= (static_cast<uint32_t>(word) & kToolbarPositionMask) << kToolbarShift;
  const bool defaults = (word & kToolbarDefaults) != 0;
  for (const toolbarbit& b : kToolbarBits) {
    // The defaults option excludes the other three. When it is on, their stored bits are cleared
    // even if the word asks for them.
    const bool on = (word & b.word) != 0 && (b.word == kToolbarDefaults || !defaults);
    options = on ? options | b.stored : options & ~b.stored;
  }
  h->setlong(kColOptions, static_cast<int32_t>(options));
  changed(fmt, h, kColOptions);
}

void gettoolbarName(appfmt& fmt, strxxx& names) {
  names.clear();
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  fldval v;
  h->getfval(convrec::kHeadToolbarName, kCharacter, 0, v);
  v.getchar(names, 0);
}

void settoolbarName(appfmt& fmt, const strxxx& names) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  fldval v;
  v.setchar(names, 0);
  h->putfval(convrec::kHeadToolbarName, v);
  changed(fmt, h, convrec::kHeadToolbarName);
}

bool getUseSheetsFlag(appfmt& fmt) {
  crbtype* h = wrhead::head(fmt);
  return h != nullptr && (static_cast<uint32_t>(h->getlong(kColOptions)) & kUseSheetsBit) != 0;
}

void setUseSheetsFlag(appfmt& fmt, bool on) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  const auto options = static_cast<uint32_t>(h->getlong(kColOptions));
  h->setlong(kColOptions, static_cast<int32_t>(on ? options | kUseSheetsBit : options & ~kUseSheetsBit));
  changed(fmt, h, kColOptions);
}

// A class without a header answers 0, which a caller cannot tell from a stored 0. The value is
// narrowed to 32 bits.
int32_t getheadlong(appfmt& fmt, short column) {
  crbtype* h = wrhead::head(fmt);
  return h != nullptr ? static_cast<int32_t>(h->getlong(column)) : 0;
}

bool getCallPrintOnExport(appfmt& fmt) {
  constexpr int32_t kFlagByte = 0xFF;
  // Only the low byte decides: a column value of 0x100 reads as false.
  return (getheadlong(fmt, kColCallPrintOnExport) & kFlagByte) != 0;
}

int32_t getMinimiseIconId(appfmt& fmt) { return getheadlong(fmt, kColMinimiseIcon) & kMinimiseIconMask; }

// The number is masked on writing as well as on reading, so bits outside the mask never reach the
// column through here.
void setMinimiseIconId(appfmt& fmt, int32_t id) { setheadlong(fmt, kColMinimiseIcon, id & kMinimiseIconMask); }

int32_t getSkinIconId(appfmt& fmt) { return getheadlong(fmt, kColSkinPicture); }

void setSkinIconId(appfmt& fmt, int32_t id) { setheadlong(fmt, kColSkinPicture, id); }

int16_t getSkinAlign(appfmt& fmt) { return static_cast<int16_t>(getheadlong(fmt, kColSkinMode)); }

void setSkinAlign(appfmt& fmt, int16_t mode) { setheadlong(fmt, kColSkinMode, mode); }

// Replaces the whole column. For one that several settings share, such as the options, the caller
// must first merge its bits into the present value, as setmenubarflag does.
void setheadlong(appfmt& fmt, short column, int32_t value) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return;
  h->setlong(column, value);
  changed(fmt, h, column);
}

namespace {

// The picture row's columns.
constexpr short kPictureColumns = 6;
constexpr short kPicMode = 1, kPicHres = 2, kPicVres = 3, kPicLength1 = 4, kPicLength2 = 5, kPicData = 6;
crbtype* picturerow(crbtype* h, uchar forChange) {
  static rdeftype* def = convrec::columnsdef(kPictureColumns, "B", [](short n) -> ffttype {
    return n == kPicData ? kPicture : kInteger;
  });
  fldval* v = nullptr;
  h->getfvalp(kColBackPicture, v, forChange);
  return v ? convrec::rowin(v, def, kPictureColumns) : nullptr;
}

// The attributes and the constants of the picture's mode.
constexpr short kAttPicMode = kAttPictureAlign, kAttPicHres = 1067, kAttPicVres = 1068, kAttPicData = 1072, kAttPicLength1 = 1073,
                kAttPicLength2 = 1074;
constexpr short kFirstModeConstant = 1088, kLastModeConstant = 1098;
// Lengths read with three decimals.
constexpr short kLengthDecimals = 3;

// The bytes of a binary value.
void bytesof(fldval& v, std::vector<uchar>& out) {
  out.clear();
  const int32_t n = v.getbinlen();
  if (n <= 0) return;
  // The buffer is sized by the announced length and then cut to what was really copied, so no
  // filler bytes stay at the end.
  out.resize(static_cast<size_t>(n));
  int32_t copied = 0;
  v.getbinary(n, out.data(), copied);
  out.resize(static_cast<size_t>(std::clamp(copied, 0, n)));
}

}  // namespace

tWHBackPicture getbackpicture(appfmt& fmt) {
  tWHBackPicture p;
  crbtype* h = wrhead::head(fmt);
  crbtype* row = h ? picturerow(h, 0) : nullptr;
  if (row == nullptr) return p;
  p.mode = static_cast<int32_t>(row->getlong(kPicMode));
  // An empty row is a new picture: 72 by 72.
  const int64_t hres = row->getlong(kPicHres), vres = row->getlong(kPicVres);
  // Other values are brought into the range from kLeastDpi to kMostDpi, so a caller never gets a
  // resolution of 0 or below.
  p.hres = hres == 0 ? kLeastDpi : static_cast<int32_t>(std::clamp<int64_t>(hres, kLeastDpi, kMostDpi));
  p.vres = vres == 0 ? kLeastDpi : static_cast<int32_t>(std::clamp<int64_t>(vres, kLeastDpi, kMostDpi));
  p.length1 = static_cast<int32_t>(row->getlong(kPicLength1));
  p.length2 = static_cast<int32_t>(row->getlong(kPicLength2));
  fldval* data = nullptr;
  row->getfvalp(kPicData, data, 0);
  if (data != nullptr) bytesof(*data, p.data);
  return p;
}

void setbackpicture(appfmt& fmt, const tWHBackPicture& p) {
  crbtype* h = wrhead::head(fmt);
  crbtype* row = h ? picturerow(h, 1) : nullptr;
  if (row == nullptr) return;
  row->setlong(kPicMode, p.mode);
  // Resolutions are clamped on storing too, so 0 is written as kLeastDpi. The other numbers go in
  // as given.
  row->setlong(kPicHres, std::clamp(p.hres, kLeastDpi, kMostDpi));
  row->setlong(kPicVres, std::clamp(p.vres, kLeastDpi, kMostDpi));
  row->setlong(kPicLength1, p.length1);
  row->setlong(kPicLength2, p.length2);
  fldval data;
  if (p.data.empty()) data.setempty(kPicture, 0);
  else data.setbinary(kPicture, p.data.data(), static_cast<int32_t>(p.data.size()), 0);
  row->putfval(kPicData, data);
  changed(fmt, h, kColBackPicture);
}

// Answers one attribute of the background picture. False means the attribute or operation is not
// handled here, while a refused assignment returns true with result 0. An assignment reads the
// whole picture, changes one item and stores it all again.
bool backpictureattrib(appfmt& fmt, short a, short op, fldval* value, fldval& result) {
  const bool resolution = a == kAttPicHres || a == kAttPicVres;
  const bool length = a == kAttPicLength1 || a == kAttPicLength2;
  if (a != kAttPicMode && a != kAttPicData && !resolution && !length) return false;
  tWHBackPicture p = getbackpicture(fmt);
  const bool fixedAll = (p.mode & kModeFixedAll) != 0;
  // The mode decides what may be set. With kModeFixedAll neither resolutions nor lengths can be
  // assigned, with kModeFixedLengths the lengths cannot, and the mode and the data always can.
  const bool assignable = a == kAttPicMode || a == kAttPicData || (resolution && !fixedAll) ||
                          (length && !fixedAll && !(p.mode & kModeFixedLengths));
  switch (op) {
    case kOpCanAssign:
      result.setlong(assignable ? 1 : 0);
      return true;
    case kOpList:
      if (a != kAttPicMode) return false;
      attnums::doPropList(result, kFirstModeConstant, kLastModeConstant);
      return true;
    case kOpGet:
      if (a == kAttPicMode) {
        result.setconstant(kFirstModeConstant, kLastModeConstant, p.mode);
      } else if (resolution) {
        result.setlong(a == kAttPicHres ? p.hres : p.vres);
      } else if (length) {
        double shown = 0;
        wrrec::ctomeas(a == kAttPicLength1 ? p.length1 : p.length2, shown);
        result.setnum(shown, kLengthDecimals);
      } else if (p.data.empty()) {
        result.setempty(kBinary, 0);
      } else {
        result.setbinary(kBinary, p.data.data(), static_cast<int32_t>(p.data.size()), 0);
      }
      return true;
    case kOpAssign:
      break;
    default:
      return false;
  }
  // The same condition that answers the question of assigning is applied here, so an item reported
  // as not assignable is also refused when a value is given.
  if (value == nullptr || !assignable) {
    result.setlong(0);
    return true;
  }
  if (a == kAttPicMode) {
    uchar ok = 0;
    // The value is looked up within the range of the mode constants. ok stays 0 for one that is
    // none of them, and the stored mode is kept.
    const int32_t mode = value->getlong(kFirstModeConstant, kLastModeConstant, &ok);
    if (!ok) {
      result.setlong(0);
      return true;
    }
    p.mode = mode;
  } else if (resolution) {
    const int32_t dpi = std::clamp<int32_t>(static_cast<int32_t>(value->getlong()), kLeastDpi, kMostDpi);
    (a == kAttPicHres ? p.hres : p.vres) = dpi;
  } else if (length) {
    int32_t stored = 0;
    double x = 0;
    short dp = 0;
    value->getnum(x, dp);
    // A measurement that cannot be converted is refused before p is changed, so the stored length
    // stays.
    if (!wrrec::cfmmeas(x, stored)) {
      result.setlong(0);
      return true;
    }
    (a == kAttPicLength1 ? p.length1 : p.length2) = stored;
  } else {
    // Binary data, or an empty or null value that clears it; any other
    // type is refused.
    if (value->isnull() || value->isempty()) {
      p.data.clear();
    } else if (value->gettype() == kBinary || value->gettype() == kPicture) {
      bytesof(*value, p.data);
    } else {
      result.setlong(0);
      return true;
    }
  }
  // Reached only when an item was accepted; the refusals above return before anything is written.
  setbackpicture(fmt, p);
  result.setlong(1);
  return true;
}

namespace {

// The icon page list's columns: the source kind and the page name.
constexpr short kIconPageColumns = 2, kIconKind = 1, kIconName = 2;
constexpr int32_t kMostTextGroups = 3;

lsttype* iconpagelist(crbtype* h) {
  fldval* v = nullptr;
  h->getfvalp(kColIconPages, v, 0);
  lsttype* l = v != nullptr && v->gettype() == kList ? v->getlist(0, 1, 0) : nullptr;
  return l != nullptr && l->getrdef() != nullptr && l->getrdef()->fldcnt() >= kIconPageColumns ? l : nullptr;
}

}  // namespace

bool geticonpagestext(appfmt& fmt, std::string& text) {
  text.clear();
  crbtype* h = wrhead::head(fmt);
  lsttype* l = h ? iconpagelist(h) : nullptr;
  // False means there is no usable page list, which differs from true with text of nothing but
  // separators, the answer for an empty list.
  if (l == nullptr) return false;
  std::string groups[kIconGroups];
  for (int32_t n = 1; n <= l->linecnt(); ++n) {
    fldval kind, name;
    l->getcval(n, kIconKind, kInteger, 0, kind);
    l->getcval(n, kIconName, kCharacter, 0, name);
    const int64_t k = kind.getlong();
    // Lines with a source kind outside the groups are skipped, because the kind is used as an
    // index below. Lines without a name are skipped as well, so no empty entries appear between
    // commas.
    if (k < 0 || k >= kIconGroups) continue;
    str255 page;
    name.getchar(page, 0);
    if (page.empty()) continue;
    std::string& g = groups[k];
    if (!g.empty()) g += ',';
    g += std::string(page.view());
  }
  // A ";" after each of the first three groups.
  for (int32_t k = 0; k < kIconGroups; ++k) {
    // Separators are written for empty groups too, so that position identifies the group. Pages A
    // and B of kind 0 and C of kind 2 give "A,B;;C;".
    text += groups[k];
    if (k < kIconGroups - 1) text += ';';
  }
  return true;
}

bool seticonpageslist(appfmt& fmt, fldval& list) {
  lsttype* given = list.gettype() == kList ? list.getlist(0, 1, 0) : nullptr;
  if (given == nullptr || given->getrdef() == nullptr || given->getrdef()->fldcnt() < kIconPageColumns) return false;
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return false;
  // The header gets a copy with data of its own, so later changes to the caller's list do not
  // reach the class.
  fldval copy(list);
  copy.makemine1();
  h->putfval(kColIconPages, copy);
  changed(fmt, h, kColIconPages);
  return true;
}

std::string addpage(const std::string& text, const std::string& page, int32_t group) {
  if (page.empty() || text.find(page) != std::string::npos) return text;
  group = std::clamp(group, 0, kMostTextGroups - 1);
  // The three groups of the text.
  std::string g[kMostTextGroups];
  // The text is split at its first two separators, and whatever follows the second goes to the
  // third group for now. A text without a separator is all first group.
  const size_t first = text.find(';');
  if (first == std::string::npos) {
    g[0] = text;
  } else if (text.compare(0, 2, ";;") == 0) {
    g[2] = text.substr(2);
  } else if (first == 0) {
    const std::string rest = text.substr(1);
    const size_t next = rest.find(';');
    g[1] = rest.substr(0, next);
    if (next != std::string::npos) g[2] = rest.substr(next + 1);
  } else {
    g[0] = text.substr(0, first);
    const size_t second = text.find(';', first + 1);
    g[1] = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) g[2] = text.substr(second + 1);
  }
  // The text form read from a class ends the third group with a ";" and
  // may go on with the user files: they are kept as they stand.
  std::string tail;
  // Adding X to group 1 of "A;;C;D" splits into A, nothing and "C;D". Here C stays in the third
  // group and ";D" becomes the tail, so the result is "A;X;C;D".
  if (const size_t end = g[2].find(';'); end != std::string::npos) {
    tail = g[2].substr(end);
    g[2].erase(end);
  }
  if (!g[group].empty()) g[group] += ',';
  g[group] += page;
  // Joined again: a group after the first starts with its ";" when it or
  // a later one holds names.
  std::string out = g[0];
  // The second separator is needed even when the second group is empty. Adding X to group 2 of "A"
  // has to give "A;;X", since "A;X" would put X into group 1.
  const bool later = !g[2].empty() || !tail.empty();
  if (!g[1].empty() || later) out += ";" + g[1];
  if (later) out += ";" + g[2];
  return out + tail;
}

std::string libraryfont(tqappfile* lib, bool report, int32_t entry) {
  // Entries count from 1, and the range is checked before the table is indexed with entry - 1. An
  // invalid library or entry gives an empty name.
  if (!tqappfile::isvalid(lib) || entry < 1 || entry > kLibraryFonts) return {};
  return xFONTgetFontName(lib->getfonttab(report).numbers[entry - 1]);
}

void libraryfonts(fldval& list, tqappfile* lib, bool report) {
  std::vector<std::pair<std::string, int32_t>> fonts;
  // Entries without a font are passed on with an empty name. namednumbers leaves them out, and the
  // others keep their own entry numbers and are not renumbered.
  for (int32_t entry = 1; entry <= kLibraryFonts; ++entry) fonts.emplace_back(libraryfont(lib, report, entry), entry);
  namednumbers(list, fonts);
}

void namednumbers(fldval& list, const std::vector<std::pair<std::string, int32_t>>& entries) {
  // The value becomes an empty list first, so a failure to set up the lines or columns leaves the
  // caller with a list and not with its old content.
  list.setempty(kList, 0);
  qlist lines;
  if (lines.clear(listVariable) != 0) return;
  finfotype text;
  text.type = kCharacter;
  text.length = finfotype::kMaxVarLength;
  finfotype number;
  number.type = kInteger;
  if (lines.addcol(1, text, nullptr) != 1 || lines.addcol(2, number, nullptr) != 2) return;
  for (const auto& [name, n] : entries) {
    if (name.empty()) continue;
    const int32_t line = lines.insline(0, nullptr, 0);
    // When no further line can be added, the loop stops and the list is returned with the lines it
    // has.
    if (line <= 0) break;
    fldval cell;
    cell.setchar(str255(name.c_str(), kCsetNative), 0);
    lines.putcval(line, 1, cell);
    cell.setlong(n);
    lines.putcval(line, 2, cell);
  }
  list.setlist(lines.getlist(), 1, 0);
}

}  // namespace wrprops

namespace wrprops {

namespace {
constexpr int32_t kMenuBarBit = 1 << 1;
inspectorrefresh gInspectorRefresh = nullptr;

std::string trimmed(const std::string& s) {
  // Only spaces are removed, no tabs or other white space. A text of nothing but spaces gives an
  // empty string, which setwmenus skips.
  const size_t from = s.find_first_not_of(' ');
  if (from == std::string::npos) return std::string();
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}
}  // namespace

namespace {
// Report classes always read false here and are not written by setwindowflag, so their column
// keeps its value. The rulers flag does without this check and works for both types of class.
bool windowflag(appfmt& fmt, short column) { return fmt.getfmtty() != kFmtReport && getheadlong(fmt, column) != 0; }
void setwindowflag(appfmt& fmt, short column, bool on) {
  if (fmt.getfmtty() != kFmtReport) setheadlong(fmt, column, on ? 1 : 0);
}
}  // namespace

bool getanysize(appfmt& fmt) { return windowflag(fmt, kColAnySize); }
void setanysize(appfmt& fmt, bool on) { setwindowflag(fmt, kColAnySize, on); }
bool getrulersflag(appfmt& fmt) { return getheadlong(fmt, kColRulers) != 0; }
void setrulersflag(appfmt& fmt, bool on) { setheadlong(fmt, kColRulers, on ? 1 : 0); }

bool getmenubarflag(appfmt& fmt) { return (getheadlong(fmt, kColOptions) & kMenuBarBit) != 0; }

void setmenubarflag(appfmt& fmt, bool on) {
  const int32_t options = getheadlong(fmt, kColOptions);
  // The options are read and merged first because setheadlong replaces the whole column, status
  // bar and toolbar bits included.
  setheadlong(fmt, kColOptions, on ? options | kMenuBarBit : options & ~kMenuBarBit);
}

std::string getwmenustext(appfmt& fmt) {
  std::string text;
  lsttype* list = wrhead::getwmenus(fmt);
  for (int32_t n = 1; list != nullptr && n <= list->linecnt(); ++n) {
    str255 name;
    // A line for which no name can be answered is left out; one answered with an empty name goes
    // on to the fallback below.
    if (!clsitem::wmenuname(fmt.getfref(), n, name)) continue;
    // "*" and a number that names no menu (its class was deleted, or the
    // library is opened by a version without that built-in menu) reads as
    // it stands, so that storing the text again keeps it.
    if (name.empty()) wrhead::menuline(list, n, name);
    if (name.empty()) continue;
    if (!text.empty()) text += ',';
    text += std::string(name.view());
  }
  return text;
}

bool setwmenus(appfmt& fmt, const std::string& text) {
  lsttype* list = wrhead::makewmenus(fmt);
  if (list == nullptr) return false;
  while (list->linecnt() > 0) list->delline(list->linecnt());
  tqappfileStd* lib = tqappfileStd::openstore(fmt.getfref().app);
  // The condition allows start to equal the length, so that the part after a last comma is handled
  // as well. It is empty then and skipped, and the next start lies past the end.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string name = trimmed(text.substr(start, end - start));
    start = end + 1;
    // Empty parts are ignored, and so are names beyond kMaxMenus; neither makes the call fail.
    if (name.empty() || list->linecnt() >= wrhead::kMaxMenus) continue;
    int32_t number = 0;
    fmtty type = 0;
    fmtref builtin;
    // A name after "*" is sought first among the library's menu classes and then among the
    // built-in menus, and is stored as "*" and the number found. One found in neither place, and
    // one without "*", is stored as written.
    if (name.size() > 1 && name[0] == '*' && lib != nullptr &&
        classdir(lib).find(str255(name.substr(1).c_str(), kCsetNative), number, type, 1, 0) && type == kFmtMenu)
      name = "*" + std::to_string(number);
    else if (name.size() > 1 && name[0] == '*' && builtinmenu(str255(name.c_str(), kCsetNative), builtin))
      name = "*" + std::to_string(builtin.cls);
    const int32_t line = list->linecnt() + 1;
    if (list->lstexp(line, line) != 0) return false;
    fldval v;
    v.setchar(str255(name.c_str(), kCsetNative), 0);
    list->putcval(line, 1, v);
  }
  wrhead::menuschanged(fmt);
  return true;
}

bool listedclass(tqappfile* lib, const strxxx& name, int32_t& number, short& type) {
  tqappfileStd* store = lib != nullptr ? tqappfileStd::openstore(lib) : nullptr;
  if (store == nullptr) return false;
  classdir dir(store);
  const std::string text(str255(name).view());
  // "*12" names class 12 by number. A lone "*", or a "*" followed by anything but digits, is
  // looked up as a name further down.
  if (text.size() > 1 && text[0] == '*' && text.find_first_not_of("0123456789", 1) == std::string::npos) {
    // A number beyond any class's is no class.
    const long long given = std::strtoll(text.c_str() + 1, nullptr, 10);
    // The test comes before the narrowing, because a number too large could otherwise wrap round
    // to that of an existing class.
    if (given > std::numeric_limits<int32_t>::max()) return false;
    number = static_cast<int32_t>(given);
    str255 real;
    dir.getname(number, real);
    // A number without a name in the directory belongs to no class. number has been set by then,
    // so callers should use it only when the result is true.
    if (real.empty()) return false;
    dir.getty(number, type);
    return true;
  }
  return dir.find(str255(name), number, type, 1, 0);
}

uint32_t getwdropvalue(appfmt& fmt) {
  attval a;
  a.cfromx(attkind::kDragDrop, static_cast<uint32_t>(getheadlong(fmt, kColDragDrop)));
  int32_t drag = 0, drop = 0;
  uint32_t value = 0;
  a.getdragdrop(drag, drop, value);
  return value;
}

bool designerproperty(bool designer, crbtype* row, short column, short op, const fldval* given, fldval& result,
                      bool& changed) {
  changed = false;
  if (op != kOpGet && op != kOpAssign && op != kOpCanAssign) return false;
  // The property can be reached only with the designer on and a row present. Without both,
  // assigning is answered with 0, and reading returns true with the result left as it was.
  const bool held = designer && row != nullptr;
  if (op == kOpCanAssign || (op == kOpAssign && !held)) {
    result.setlong(held ? 1 : 0);
    return true;
  }
  if (!held) return true;
  if (op == kOpGet) {
    row->getfval(column, 127, 0, result);
    // A column that holds nothing reads as an empty list, so the caller gets a list in this case
    // too.
    if (result.isnull() || result.isempty()) result.setempty(kList, 0);
    return true;
  }
  if (given == nullptr) return false;
  fldval v = *given;
  // The column gets a value with data of its own. changed then tells the caller that the row was
  // altered, and no header change is reported from here.
  v.makemine1();
  row->putfval(column, v);
  changed = true;
  result.setlong(1);
  return true;
}

void setwdropvalue(appfmt& fmt, uint32_t value) {
  attval a;
  auto word = static_cast<uint32_t>(getheadlong(fmt, kColDragDrop));
  a.cfromx(attkind::kDragDrop, word);
  int32_t drag = 0, drop = 0;
  uint32_t old = 0;
  // The drag and drop modes share the word with the value, so they are read first and put back
  // unchanged beside the new value.
  a.getdragdrop(drag, drop, old);
  a.setdragdrop(drag, drop, value & kDropValueMask);
  a.ctox(attkind::kDragDrop, word);
  setheadlong(fmt, kColDragDrop, static_cast<int32_t>(word));
}

// Returns the function set before, so a caller can put it back later. Null turns refreshing off.
inspectorrefresh setinspectorrefresh(inspectorrefresh refresh) {
  const inspectorrefresh old = gInspectorRefresh;
  gInspectorRefresh = refresh;
  return old;
}

void refreshinspector(std::initializer_list<short> attributes) {
  if (gInspectorRefresh == nullptr) return;
  for (short a : attributes) gInspectorRefresh(a);
}

bool domacpict(HDCstruct* dc, const qrect& r, bool framed, appfmt& fmt, short n) {
  // The frame's pen: solid, one pixel, colour 16.
  constexpr uint32_t kFrameColour = 16;
  constexpr uint16_t kSolid = 0;
  short kind = 0;
  std::string bytes;
  // False means that nothing was drawn: no device, no data for the record, or data that cannot be
  // converted.
  if (dc == nullptr || !wrrec::getwrdata(fmt, n, kind, bytes) || bytes.empty()) return false;
  std::vector<uint8_t> picture;
  if (!GDIconvToZemraPict(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), picture))
    return false;
  GDIdrawPicture(dc, picture.data(), static_cast<int32_t>(picture.size()), kJstLeft, &r, false, false);
  // The frame is drawn after the picture so that it lies on top of it, along the edges of the same
  // rectangle.
  if (framed) {
    HPENstruct* pen = GDIcreatePen(1, kFrameColour, kSolid);
    HPENstruct* was = GDIselectObject(dc, pen);
    GDIframeRect(dc, &r);
    // The earlier pen is selected again before the new one is deleted, because a pen must not be
    // deleted while the device still has it selected.
    GDIselectObject(dc, was);
    GDIdeleteObject(pen);
  }
  return true;
}

}  // namespace wrprops
