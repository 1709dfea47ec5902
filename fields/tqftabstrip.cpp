// Tab strips: the tabs from a comma-separated text, their geometry and
// drawing, the click that changes the current tab through event 43, and the
// user class's record and notation.

#include "fields/tqftabstrip.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "engine/evcodes.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/fieldedwc.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "platform/fontcache.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

// The tab strip's standard font slot and pattern.
constexpr int kTabFont = 2;
constexpr uint16_t kTabPattern = 1;

// The parameter of the tab-selected event (kEvTabSelected) that names the
// tab becoming current.
constexpr short kParmSelectedTab = 13;
// The tab row is the font's height and this much more, and a tip shows
// this far below the row.
constexpr int32_t kTabRowExtra = 2;
constexpr int32_t kTipBelowRow = 8;
// The colours a default colour stands for.
constexpr uint32_t kSelectedFill = 0x80000033;
constexpr uint32_t kUnselectedFill = 0x8000002D;
constexpr uint32_t kTabText = 0x80000011;
constexpr uint32_t kEdgeColour = 0x80000034;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

constexpr short kColType = 2;
constexpr short kColProperties = 3;
constexpr short kColTexts = 11;
// The property row's columns.
constexpr short kPropCount = 9;
constexpr short kPropShowEdge = 5, kPropSpare = 6, kPropMargin = 7, kPropOverlap = 8, kPropCurrent = 9;
// The calculation kind the texts are stored as.
constexpr short kCalcKind = 16;

// Attribute numbers that udAttrib relies on being in sequence: 831 to 839 are tested as one range
// and 864 separately, and the colours 832 to 835 are turned into an array index by subtracting
// kAttSelectedFill.
constexpr short kAttTabs = 831;
constexpr short kAttSelectedFill = 832;
constexpr short kAttUnselectedText = 835;
constexpr short kAttShowEdge = 836;
constexpr short kAttSpare = 837;
constexpr short kAttOverlap = 838;
constexpr short kAttMargin = 839;
constexpr short kAttCurrentTab = 864;

// Colours keep the default marker in the fields and are replaced only while painting, so saving
// and reading attributes still yield the marker and not the colour it stands for.
uint32_t orDefault(uint32_t c, uint32_t def) { return c == tqfld::kColourDefault ? def : c; }

// Copies the characters out while the lock is still in scope, so the result does not depend on the
// value's storage. A null pointer or a length of zero gives an empty string.
std::string textofvalue(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

}  // namespace

tqfTabStrip::tqfTabStrip(FLDcreateStruct* create) : tqfld(kKind, create) {
  if (create) ownerField = create->parent;
  setDefaults();
}

// Drawn over the parent's background, in the tab font; the field base's
// defaults are not taken. The four tab colours start as the strip's own
// defaults and are left alone here: a record's colours, read before the
// record's look is applied, must survive it.
void tqfTabStrip::setDefaults() {
  state(1) |= kState1ParentBackground;
  takedefaulttext(kTabFont, 0, kColourDefault);
  setBackgroundFill(kTabPattern, forecolour(), backcolour());
}

// Outside design mode the two focus bits are recomputed on every call, so a strip that stops being
// read-only becomes a tab stop again. An inactive or designed strip keeps what the base set.
void tqfTabStrip::setFlags() {
  tqfld::setFlags();
  if (!isActive() || (state(2) & kState2Design)) return;
  if (isReadOnly() || (state(1) & kState1NeverCurrent)) state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
  else state(1) &= static_cast<uchar>(~(kState1NotTabStop | kState1CannotBeCurrent));
}

// Appends without touching the current number, so a first tab added this way is not current by
// itself. setupTabsFromString passes 0 for redraw to avoid a repaint for each tab.
void tqfTabStrip::addTab(const std::string& text, uchar redraw) {
  mTabs.push_back(text);
  if (redraw && haswindow()) {
    WNDinvalidateRect(hwnd(), nullptr);
    WNDupdateWindow(hwnd());
  }
}

// Tab numbers start at 1, hence the n - 1. The current number is only clamped, without event 43 or
// a redraw: with three tabs and the third current, removing one leaves 2 current, and removing the
// last remaining tab leaves 0, meaning none.
bool tqfTabStrip::removeTab(int32_t n) {
  if (n < 1 || n > tabcount()) return false;
  mTabs.erase(mTabs.begin() + (n - 1));
  if (mCurrent > tabcount()) mCurrent = tabcount();
  return true;
}

void tqfTabStrip::setupTabsFromString(const std::string& given, uchar keepCurrent) {
  const std::string text = given.substr(0, std::min(given.size(), kMostText));
  // Taken before the reset below, because the keepCurrent branch compares the old number with the
  // new count.
  const int32_t was = mCurrent;
  mTabs.clear();
  mCurrent = 0;
  size_t from = 0;
  // An empty piece between commas becomes an empty tab, but nothing is added after a trailing
  // comma: "a,,b" gives three tabs and "a,b," gives two. An empty text gives none.
  while (from < text.size()) {
    const size_t comma = text.find(',', from);
    addTab(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from), 0);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (keepCurrent) {
    // With tab 3 current, "a,b" has too few tabs, so tab 1 is chosen through the event. With tab 2
    // current, "a,b,c" keeps 2 silently. An empty text takes the other branch and leaves 0.
    if (tabcount() > 0 && tabcount() < was) changeCurrentTab(1);
    else mCurrent = std::min(was, tabcount());
    return;
  }
  mCurrent = tabcount() > 0 ? 1 : 0;
}

std::string tqfTabStrip::getAllTabsAsText() const {
  std::string out;
  for (size_t i = 0; i < mTabs.size(); i++) {
    if (i) out += ',';
    out += mTabs[i];
  }
  // Tabs added singly through addTab can exceed the limit that setupTabsFromString applies to its
  // input, so the joined text is cut here as well.
  return out.substr(0, std::min(out.size(), kMostText));
}

void tqfTabStrip::setCurrentTab(int32_t n) {
  if (n <= tabcount() && n != mCurrent) changeCurrentTab(n);
}

// The number is set first, the event is asked, and a refusal puts the old number back. Redrawing
// and telling the owner come last, so neither happens for a refused change. The range of n is left
// to the callers.
int32_t tqfTabStrip::changeCurrentTab(int32_t n) {
  const int32_t was = mCurrent;
  mCurrent = n;
  // While the event runs the strip already reports the new tab.
  const int32_t self = uniqueid();
  fldval tab;
  tab.setlong(n);
  // When methods may not run, the change counts as agreed and no event is sent. The flag is the
  // one the latest handled click stored in mMayRun.
  const uchar goes = mMayRun ? doFieldEdwc(kEvTabSelected, this, nullptr, kParmSelectedTab, &tab) : 1;
  // The event's method may destroy this strip, and another field could then occupy the same
  // address. Validity and the id taken beforehand are therefore both checked before any member is
  // touched again.
  if (!isValid(this) || uniqueid() != self) return 0;
  if (!goes) {
    mCurrent = was;
    return 0;
  }
  if (haswindow()) WNDredrawWindow(hwnd(), nullptr, nullptr, kRDWinvalidate | kRDWarea);
  // The owner may be gone or have no window, so both are checked before the message is sent.
  if (isValid(ownerField) && ownerField->haswindow())
    WNDsendMessage(ownerField->hwnd(), kMsgTabChanged, 0, static_cast<unsigned long>(n));
  return 1;
}

// The count handed to the drawing layer is 16 bits wide, so the length is clamped before the cast;
// otherwise a very long text could wrap to a negative count. Needs a context with the tab font
// already started.
int32_t tqfTabStrip::textwidth(HDCstruct* dc, int32_t n) {
  const std::string& t = tabtext(n);
  return GDItextWidth(dc, reinterpret_cast<const uchar*>(t.data()),
                      static_cast<int16_t>(std::min<size_t>(t.size(), INT16_MAX)));
}

// The rectangle is cleared first, so every early return leaves it empty. The result is the width
// of the text alone, without the slants. The font must be started before tabspan measures, and the
// text and drawing calls are closed in reverse order.
int32_t tqfTabStrip::getTabRect(int32_t n, qrect* rect) {
  if (rect) *rect = qrect{0, 0, 0, 0};
  if (tabcount() == 0 || n < 1 || n > tabcount() || !haswindow()) return 0;
  HDCstruct* dc = WNDstartDraw(hwnd());
  if (dc == nullptr) return 0;
  GDItextSpecStruct spec = textspec();
  GDIstartText(dc, &spec);
  const int32_t width = tabspan(dc, n, rect);
  GDIendText(dc, &spec);
  WNDendDraw(hwnd(), dc);
  return width;
}

// Each tab's position depends on all the tabs before it, so the texts are measured from tab 1 up
// to n. Painting, clicks and tips all use this geometry and therefore agree. Callers must pass n
// within 1 to tabcount(), since tabtext does not check it.
int32_t tqfTabStrip::tabspan(HDCstruct* dc, int32_t n, qrect* rect) {
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  qrect r{client.top, 0, client.bottom, 0};
  int32_t width = 0;
  for (int32_t i = 1; i <= n; i++) {
    width = textwidth(dc, i);
    if (i == 1) {
      // With margin 5, slant 6, overlap 5 and text widths 40 and 30, tab 1 spans 5 to 57 (5 + 40 +
      // 12). Tab 2 starts at 57 - 5 = 52 and ends at 57 + 30 + 12 - 5 = 94.
      r.left = mLeftMargin;
      r.right = r.left + width + 2 * slant;
    } else {
      r.left = r.right - tabOverlap;
      // r.right still holds the previous tab's right edge here; r.left was derived from it just
      // above, so the two assignments must stay in this order.
      r.right = r.right + width + 2 * slant - tabOverlap;
    }
  }
  if (rect) *rect = r;
  return width;
}

// Reports the erase as done without drawing. The background is filled in paint through the base's
// method, directly before the tabs are drawn over it.
bool tqfTabStrip::eraseBackGround(HWNDstruct*, HDCstruct*) { return true; }

// Fills the slanted shape, outlines it and then draws the text, so each step lies over the one
// before. Points and rectangles take the vertical coordinate first. With a line height of 13, B is
// 15 and U is 2 below the client's top.
void tqfTabStrip::paintTab(HDCstruct* dc, int32_t n, bool selected, const qrect& client, int32_t lineHeight) {
  qrect span;
  const int32_t w = tabspan(dc, n, &span);
  const int32_t s = slant, o = client.left + span.left, T = client.top;
  const int32_t B = T + lineHeight + 2, U = T + 2;
  const uint32_t fill = GDIresolveColor(selected ? orDefault(selectedFillColour, kSelectedFill)
                                                 : orDefault(unselectedFillColour, kUnselectedFill));
  const uint32_t text = GDIresolveColor(orDefault(selected ? selectedTextColour : unselectedTextColour, kTabText));
  // The trapezoid, wider at the top; the current tab reaches the top.
  qpoint pts[4];
  // The current tab's fill starts at T and so covers the two edge rows that paintEdge drew, which
  // makes the tab look joined to the line. Other tabs start at U, just below those rows.
  if (selected) {
    pts[0] = qpoint{T, o};
    pts[1] = qpoint{B, o + s + 1};
    pts[2] = qpoint{B, o + s + w + 1};
    pts[3] = qpoint{T, o + 2 * s + w + 1};
  } else {
    pts[0] = qpoint{U, o};
    pts[1] = qpoint{B, o + s};
    pts[2] = qpoint{B, o + s + w};
    pts[3] = qpoint{U, o + 2 * s + w};
  }
  // The text colour is set to the fill for the polygon, so it has to be set again before the
  // caption is drawn.
  GDIsetTextColor(dc, fill);
  GDIsetForeColor(dc, fill);
  GDIfillPoly(dc, pts, 4);
  theme::line(dc, o, U, o + s, B, kBlack);
  theme::line(dc, o + s, B, o + s + w, B, kBlack);
  theme::line(dc, o + s + w, B, o + 2 * s + w, U, kBlack);
  // A second set of lines one pixel inside the black outline, white on the left and the edge
  // colour at the bottom and right, gives the current tab its raised look.
  if (selected) {
    const int32_t o1 = o + 1;
    const uint32_t edge = GDIresolveColor(kEdgeColour);
    theme::line(dc, o1, U, o1 + s, T + lineHeight + 1, kWhite);
    theme::line(dc, o1 + s, T + lineHeight + 1, o1 + s + w - 2, T + lineHeight + 1, edge);
    theme::line(dc, o1 + s + w - 2, T + lineHeight + 1, o1 + 2 * s + w - 2, U, edge);
  }
  GDIsetTextColor(dc, text);
  const std::string& t = tabtext(n);
  GDIdrawText(dc, o + s + 1, T + 1, reinterpret_cast<const uchar*>(t.data()),
              static_cast<int16_t>(std::min<size_t>(t.size(), INT16_MAX)), kJstLeft);
}

bool tqfTabStrip::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  // The order matters: background, then edge, then tabs, because the current tab must paint over
  // the edge.
  tqfld::eraseBackGround(hwnd, ps->dc);
  if (showEdge) paintEdge(ps->dc, client);
  paintTabs(ps->dc, client);
  return true;
}

void tqfTabStrip::paintEdge(HDCstruct* dc, const qrect& client) {
  // Occupies exactly the two rows T and T + 1; the offset U in paintTab depends on that height.
  theme::line(dc, client.left, client.top, client.right, client.top, GDIresolveColor(kEdgeColour));
  theme::line(dc, client.left, client.top + 1, client.right, client.top + 1, kBlack);
}

void tqfTabStrip::paintTabs(HDCstruct* dc, const qrect& client) {
  GDItextSpecStruct spec = textspec();
  GDIstartText(dc, &spec);
  // The height can be read only once the strip's font is started on the context, and it is read
  // once for all the tabs.
  const int32_t lineHeight = GDIfontPart(dc, kFontPartHeight);
  // The current tab last, over its neighbours.
  for (int32_t n = 1; n <= tabcount(); n++)
    if (n != mCurrent) paintTab(dc, n, false, client, lineHeight);
  // The current number may be 0, and tabtext must not be called with it.
  if (mCurrent >= 1 && mCurrent <= tabcount()) paintTab(dc, mCurrent, true, client, lineHeight);
  GDIendText(dc, &spec);
}

bool tqfTabStrip::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && point && isActive() && !isReadOnly() && !(state(2) & kState2Design)) {
    // Stored before the search because changeCurrentTab takes no such argument and reads the
    // member instead.
    mMayRun = mayRunMethods;
    for (int32_t n = 1; n <= tabcount(); n++) {
      qrect r;
      getTabRect(n, &r);
      // Neighbouring spans overlap, and the current tab is skipped. With spans 5 to 57 and 52 to
      // 94 and tab 1 current, a click at 55 selects tab 2. A click that hits only the current tab
      // goes on to the base.
      if (point->h >= r.left && point->h <= r.right && n != mCurrent) return changeCurrentTab(n) != 0;
    }
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

uint32_t tqfTabStrip::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0 || h != hwnd())
    return tqfld::WndProc(h, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  // The field's own tooltip worked out (tips on, a calculation, not
  // designed) gives every tab's tip at once.
  FLDtoolTip whole;
  // The request runs on a separate structure, so the caller's tip stays unfilled unless a tab with
  // a tip is found under the point.
  whole.h = tip->h;
  whole.v = tip->v;
  toolTipRequest(h, kTipFill, &whole);
  if (!whole.filled || tabcount() == 0) return 0;
  HDCstruct* dc = WNDstartDraw(h);
  if (dc == nullptr) return 0;
  GDItextSpecStruct spec = textspec();
  GDIstartText(dc, &spec);
  const int32_t rowBottom = GDIfontPart(dc, kFontPartHeight) + kTabRowExtra;
  if (tip->v < rowBottom) {
    const std::vector<std::string> tips = splittips(std::string(whole.text.view()));
    // Tips pair with tabs by position; tabs beyond the number of tips get none.
    for (int32_t n = 1; n <= tabcount() && n <= static_cast<int32_t>(tips.size()); n++) {
      qrect span;
      tabspan(dc, n, &span);
      // Both ends count as inside, so where two tabs overlap the lower number wins.
      if (tip->h < span.left || tip->h > span.right) continue;
      tip->text = str255(tips[static_cast<size_t>(n - 1)].c_str(), kCsetPlatform);
      tip->rect = qrect{span.top, span.left, rowBottom, span.right};
      // With a font height of 13 the row ends at 15 and the tip shows at 23. The point was already
      // tested above, so overwriting its vertical part here is harmless to the search.
      tip->v = rowBottom + kTipBelowRow;
      tip->filled = 1;
      break;
    }
  }
  GDIendText(dc, &spec);
  WNDendDraw(h, dc);
  return 0;
}

// "a,,b,c" gives "a,b" and "c". A leading comma gives an empty first tip, while an empty piece at
// the end is dropped.
std::vector<std::string> tqfTabStrip::splittips(const std::string& text) {
  std::vector<std::string> tips;
  std::string tip;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != ',') {
      tip += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == ',') {
      tip += ',';
      i++;
      continue;
    }
    tips.push_back(tip);
    tip.clear();
  }
  if (!tip.empty()) tips.push_back(tip);
  return tips;
}

// ---------------------------------------------------------------- the user class

tqfUTabStrip::tqfUTabStrip(FLDcreateStruct* create) : tqfTabStrip(create) {}

// Without a row the strip keeps its constructor defaults and has no tabs. With one, colours, flags
// and margins are read first, then the texts, then the current number.
tqfUTabStrip* tqfUTabStrip::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfUTabStrip(&create);
  f->mLoc = loc;
  if (row == nullptr) return f;
  const auto prop = [&](short col) { return FLDgetrowlong(row, kColProperties, col); };
  f->selectedFillColour = static_cast<uint32_t>(prop(1));
  f->unselectedFillColour = static_cast<uint32_t>(prop(2));
  f->selectedTextColour = static_cast<uint32_t>(prop(3));
  f->unselectedTextColour = static_cast<uint32_t>(prop(4));
  f->showEdge = prop(kPropShowEdge) == 1 ? 1 : 0;
  f->spareFlag = prop(kPropSpare) == 1 ? 1 : 0;
  f->mLeftMargin = static_cast<int16_t>(prop(kPropMargin));
  f->tabOverlap = static_cast<int16_t>(prop(kPropOverlap));
  fldval* calc = nullptr;
  // calc stays null when the column yields no value; the text is then empty and the strip gets no
  // tabs.
  row->getfvalp(kColTexts, calc, 0);
  fldval text;
  if (calc) FLDevaltextcalc(*calc, loc, false, text);
  f->setupTabsFromString(textofvalue(text), 0);
  const int32_t current = prop(kPropCurrent);
  // Must follow setupTabsFromString, which resets the current tab to 1 and supplies the count to
  // check against. It is set quietly, so building a field sends no event; a stored number out of
  // range leaves tab 1.
  if (current >= 1 && current <= f->tabcount()) f->setcurrentquiet(current);
  return f;
}

void tqfUTabStrip::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  // The base goes first, so a column written by both ends up with the strip's value.
  tqfld::udSaveField(row);
  saveowncolumns(row);
}

void tqfUTabStrip::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  // The order must match the property columns that makefld reads: four colours, then edge, spare
  // flag, margin, overlap and current tab. The colours pass through a signed cast here and are
  // cast back there, which preserves their bits.
  const int32_t values[kPropCount] = {static_cast<int32_t>(selectedFillColour), static_cast<int32_t>(unselectedFillColour),
                                      static_cast<int32_t>(selectedTextColour), static_cast<int32_t>(unselectedTextColour),
                                      showEdge,                          spareFlag,
                                      mLeftMargin,                        tabOverlap,
                                      getCurrentTab()};
  std::vector<fldval> props(kPropCount);
  for (short c = 0; c < kPropCount; c++) props[static_cast<size_t>(c)].setlong(values[c]);
  FLDputrow(row, kColProperties, props);
  const std::string text = getAllTabsAsText();
  fldval calc;
  // If the texts cannot be turned into a calculation, the column is left as it was.
  if (calc.toksetcalc(mLoc, kCalcKind, kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                      static_cast<int32_t>(text.size())) == 0)
    row->putfval(kColTexts, calc);
}

void tqfUTabStrip::udVisChanged() {
  if (state(2) & kState2Design) return;
  setReadOnly(udReadOnly());
  if (haswindow()) setVisible(!udInvisible());
}

bool tqfUTabStrip::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                            fldval& result) {
  // Done before any dispatch, so assignments passed on to the base or to udAttribSupport mark the
  // design as modified too.
  if (operation == kOpAssign && (state(2) & kState2Design)) modified(1);
  if (subItem != 0 || (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign))
    return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  if ((attribute >= kAttFontNumber && attribute <= kAttTextStyle) || attribute == kAttBorderKind)
    return udAttribSupport(item, attribute, operation, subItem, params, result);
  const bool own = (attribute >= kAttTabs && attribute <= kAttMargin) || attribute == kAttCurrentTab;
  if (!own) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  // The order follows attributes 832 to 835: 834 gives index 2, the selected text colour.
  uint32_t* const colours[] = {&selectedFillColour, &unselectedFillColour, &selectedTextColour, &unselectedTextColour};
  if (operation == kOpGet) {
    if (attribute == kAttTabs) {
      const std::string text = getAllTabsAsText();
      result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()),
                     0);
    } else if (attribute >= kAttSelectedFill && attribute <= kAttUnselectedText) {
      result.setlong(static_cast<int32_t>(*colours[attribute - kAttSelectedFill]));
    } else {
      result.setlong(attribute == kAttShowEdge ? showEdge
                     : attribute == kAttSpare  ? spareFlag
                     : attribute == kAttOverlap ? tabOverlap
                     : attribute == kAttMargin  ? mLeftMargin
                                                : getCurrentTab());
    }
    return true;
  }
  fldval v;
  // An assignment without a usable first parameter counts as handled, with a result of 0 and
  // nothing changed.
  if (item == nullptr || !item->getparmval(1, params, v)) {
    result.setlong(0);
    return true;
  }
  switch (attribute) {
    case kAttTabs:
      // Keeps the current number where it still fits, so assigning fewer tabs than that number can
      // run event 43.
      setupTabsFromString(textofvalue(v), 1);
      break;
    case kAttShowEdge:
      showEdge = v.getlong() == 1 ? 1 : 0;
      break;
    case kAttSpare:
      spareFlag = v.getlong() == 1 ? 1 : 0;
      break;
    case kAttOverlap:
      tabOverlap = static_cast<int16_t>(v.getlong());
      break;
    case kAttMargin:
      mLeftMargin = static_cast<int16_t>(v.getlong());
      break;
    case kAttCurrentTab:
      // Returns at once because changeCurrentTab does its own redraw; the other attributes share
      // the inval below.
      setCurrentTab(v.getlong());
      result.setlong(1);
      return true;
    default: {
      // Only 832 to 835 can arrive here, since the range test above and the other cases take the
      // rest; that keeps the index within the array.
      uint32_t& c = *colours[attribute - kAttSelectedFill];
      const auto now = static_cast<uint32_t>(v.getlong());
      if (now != c) {
        c = now;
        udVisChanged();
      }
      break;
    }
  }
  inval(nullptr);
  result.setlong(1);
  return true;
}
