// The native tab control: a row of tabs centred along the top of the field
// over a striped pane. A click on an enabled tab sends event 5000 with the
// tab's number; the methods choose the current tab through a property. The
// control can adopt another window of the form as its pane's contents.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/zemrasdk.h"

namespace {

// Splits a comma-separated list of names into tabs, centres them, draws them as one bevelled row
// and turns a press and release on the same tab into an event. OSXCtrlWndProc answers the
// program's questions about the component and keeps one clOSXTabs for each window, whose wndProc
// hands messages on to the property, mouse and drawing methods. buildTabs makes the tab vector and
// ends with calcTabs, which works out the row's offset and width; hit testing and painting both
// rely on these. The children of an adopted window each get a clPane that paints the stripes
// behind them.
constexpr int32_t kComponent = 1001;
enum : int16_t { kResLibrary = 1000, kResComponent = 1001, kResDefaultNames = 7000, kResTabParam = 4000 };
constexpr int16_t kCompFlags = kExtKindField | kExtKindWindow;
constexpr intptr_t kInterfaceVersion = 0x10001;
// The numbers run on from 2000 and fill the first two columns of the table below, so a property
// put in the middle would renumber those after it.
enum : int32_t { kPropNames = 2000, kPropCurrent, kPropVisible, kPropEnabled, kPropCodes, kPropChild, kPropAssign };
constexpr int32_t kClickEvent = 5000;
constexpr int32_t kHiddenFlag = 0x2000, kChildFlag = 0x800;
// Boolean values as the program stores them.
constexpr int16_t kBoolFalse = 1, kBoolTrue = 2;

const ECOproperty kTabsProps[] = {
    {kPropNames, kPropNames, kExtTypeCharacter, 0, 0, 0, 0},   {kPropCurrent, kPropCurrent, kExtTypeInteger, 0, 0, 0, 0},
    {kPropVisible, kPropVisible, kExtTypeBoolean, 0, 0, 0, 0}, {kPropEnabled, kPropEnabled, kExtTypeBoolean, 0, 0, 0, 0},
    {kPropChild, kPropChild, kExtTypeInteger, kChildFlag, 0, 0, 0},
    {kPropCodes, kPropCodes, kExtTypeCharacter, kHiddenFlag, 0, 0, 0},
    {kPropAssign, kPropAssign, kExtTypeInteger, 0, 0, 0, 0}};
ECOparam kTabsParams[] = {{kResTabParam, kExtTypeInteger, 0, 0}};
const ECOmethodEvent kTabsEvents[] = {{kClickEvent, kClickEvent, 0, 1, kTabsParams, 0, 0}};

constexpr uint32_t kMsgDestroy = 2, kMsgPaint = 15, kMsgErase = 20, kMsgPosChanged = 71, kMsgMinMax = 72;
constexpr uint32_t kMsgMouseMove = 512, kMsgLeftDown = 513, kMsgLeftUp = 514;
constexpr uint32_t kMsgEraseInfo = 0x7001;
constexpr int32_t kLongTheme = -22;
constexpr intptr_t kThemePane = 256;

// Colours: the pane's stripes, the system colours of texts and separators.
constexpr uint32_t kStripeBack = 0xE7E7E7, kStripeFore = 0xEFEFEF;
constexpr int16_t kStripePattern = 6;
constexpr uint32_t kTextColour = 0x8000001E, kHiddenText = 0x80000029, kDisabledText = 0x80000025;
constexpr uint32_t kSeparator = 0x8000002C;
// The bevel buttons drawn as rounded rectangles: face, pressed face, frame.
constexpr uint32_t kFace = 0xFAFAFA, kCurrentFace = 0xB4B4B4, kPressedFace = 0x9A9A9A, kFrame = 0x8C8C8C;
constexpr uint32_t kWellFrame = 0xA8A8A8;
constexpr int32_t kRound = 5, kButtonRound = 8;
constexpr int32_t kTextColourBrush = 0;

// The record of the erase details message: two colours, a pattern, a theme.
struct tabEraseInfo {
  uint32_t first;
  uint32_t second;
  int16_t pattern;
  uint32_t theme;
};

// number counts from 1 and is the tab's index in the vector plus one. width already includes the
// margin on both sides. A hidden tab keeps its place and number, but takes no room in the row
// outside design mode.
struct tabInfoStruct {
  int32_t number = 0;
  std::string name;
  int32_t width = 0;
  uint8_t visible = 1;
  uint8_t enabled = 1;
  uint8_t pressed = 0;
};

int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }
qrect clientOf(HWNDstruct* w) {
  qrect r{};
  WNDgetClientRect(w, &r);
  return r;
}
// A colour with the top bit set stands for a system colour and is looked up first: 0x8000001E goes
// through GDIgetRealColor, while 0xE7E7E7 is used as it is.
uint32_t real(uint32_t colour) { return colour & 0x80000000u ? GDIgetRealColor(colour) : colour; }
void fillWith(HDCstruct* dc, qrect r, uint32_t colour) {
  GDIsetTextColor(dc, real(colour));
  GDIfillRect(dc, &r, GDIgetStockBrush(kTextColourBrush));
}

// The pane's pattern: two rows of the background colour, two of the
// foreground colour, over the rectangle (rounded or not).
void fillPattern(HDCstruct* dc, qrect r, bool rounded) {
  if (r.right < r.left || r.bottom < r.top) return;
  GDIsetTextColor(dc, kStripeBack);
  if (rounded)
    GDIfillRoundRect(dc, &r, kRound, kRound, GDIgetStockBrush(kTextColourBrush));
  else
    GDIfillRect(dc, &r, GDIgetStockBrush(kTextColourBrush));
  const int32_t inset = rounded ? 2 : 0;
  // The area already has the background colour, so only the other bands are drawn. With top 10 and
  // bottom 17 these are rows 12 to 13 and 16 to 17; a band that would pass the bottom is cut to
  // one row. In a rounded pane a band touching the last two rows, here 16 to 17, is drawn in by 2
  // at each side to keep clear of the corners.
  for (int32_t y = r.top + 2; y <= r.bottom; y += 4) {
    qrect band{y, r.left + ((y < r.top + inset || y + 1 > r.bottom - inset) ? inset : 0), std::min(y + 1, r.bottom),
               r.right - ((y < r.top + inset || y + 1 > r.bottom - inset) ? inset : 0)};
    fillWith(dc, band, kStripeFore);
  }
}

class clOSXTabs;

// The procedure put in front of each child window of an adopted pane: it
// gives the child the pane's stripes behind it.
class clPane final : public EXTwndProc {
 public:
  // The earlier procedure is read in the initialiser list, before the body installs this object.
  // The other way round, previous would be the object itself and calls to it would come back here.
  clPane(HWNDstruct* w, clOSXTabs* owner) : window(w), tabs(owner), previous(WNDgetProcInst(w)) {
    WNDsetProcInst(window, this);
  }
  uint32_t WndProc(HWNDstruct* w, unsigned message, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

 private:
  ~clPane() = default;
  HWNDstruct* window;
  clOSXTabs* tabs;
  void* previous;
};

uint32_t clPane::WndProc(HWNDstruct* w, unsigned message, unsigned long wParam, unsigned long lParam,
                         unsigned long extra) {
  // The window paints with the theme that the erase step put on, and the theme is taken off again
  // afterwards.
  if (message == kMsgPaint) {
    const uint32_t answer = WNDcallProcInst(previous, w, message, wParam, lParam, extra);
    WNDsetRedraw(w, 0);
    WNDsetWindowLong(w, kLongTheme, 0);
    WNDsetRedraw(w, 1);
    return answer;
  }
  // wParam carries the drawing context. The stripes replace the window's own erasing, so previous
  // is not called; the theme set here stays on until the next paint message takes it off.
  if (message == kMsgErase) {
    fillPattern(reinterpret_cast<HDCstruct*>(wParam), clientOf(w), false);
    WNDsetRedraw(w, 0);
    WNDsetWindowLong(w, kLongTheme, kThemePane);
    WNDsetRedraw(w, 1);
    return 0;
  }
  // The window's own procedure handles the message as if alone.
  WNDsetProcInst(w, previous);
  const uint32_t answer = WNDcallProcInst(previous, w, message, wParam, lParam, extra);
  // The window's own procedure was put back above, so the object is no longer installed and can be
  // deleted. The answer is held in a local and no member is touched after the delete. Installing
  // the object again here would leave the window with a dangling procedure.
  if (message == kMsgDestroy) {
    delete this;
    return answer;
  }
  WNDsetProcInst(w, this);
  return answer;
}

class clOSXTabs {
 public:
  explicit clOSXTabs(HWNDstruct* w) : window(w) {
    RESloadString(gInstLib, kResDefaultNames, names);
    if (ECOisDesign(window)) flags |= kDesign;
  }
  intptr_t wndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);
  void rebuild() { buildTabs(); }

 private:
  static constexpr uint8_t kLoading = 1, kDesign = 2;
  bool loading() const { return flags & kLoading; }
  bool design() const { return flags & kDesign; }
  // Layout, hit testing and painting all ask this, which keeps their positions equal. In design
  // mode hidden tabs count as drawn, so they can still be seen there.
  bool drawn(const tabInfoStruct& t) const { return t.visible || design(); }

  void buildTabs();
  void calcTabs();
  std::string tabCodes() const;
  tabInfoStruct* tabOfNumber(int32_t n);
  qrect strip() const;
  tabInfoStruct* findTab(qpoint at);
  void hiliteTab(tabInfoStruct& t, uint8_t on, bool now);
  void updateTabProps();

  intptr_t property(uint32_t message, EXTCompInfo* eci);
  intptr_t setProperty(int32_t id, EXTfldval& value);
  intptr_t propSetCurTab(int32_t n, bool invalidate);
  intptr_t propSetChild(int32_t number);
  intptr_t mouse(uint32_t message, qpoint at);
  void eraseBackGround(HDCstruct* dc);
  void paint(HDCstruct* dc);

  str255 names;
  // Flag letters waiting for the next buildTabs, which applies them once and empties the string.
  // Reading the codes property gives the flags the tabs have now, not these.
  std::string codes;
  HWNDstruct* window;
  HWNDstruct* child = nullptr;
  int32_t childNumber = 0;
  std::vector<tabInfoStruct> tabs;
  int32_t first = -1, last = -1;  // indexes of the first and last drawn tab
  // Points into the vector above and is good only until that is rebuilt, which is why buildTabs
  // sets it to null.
  tabInfoStruct* pressed = nullptr;
  int32_t current = 1;
  // The tab whose flags the visible and enabled properties read and change. Choosing a different
  // current tab moves it along, while setting it alone leaves the current tab as it was.
  int32_t assign = 1;
  int32_t tabHeight = 22;
  int32_t margin = 12;
  // Left edge of the row in client coordinates; it can turn negative when the tabs are wider than
  // the window.
  int32_t offset = 0;
  int32_t totalWidth = 0;
  uint8_t flags = 0;
};

void clOSXTabs::buildTabs() {
  // While properties are loading, names and codes may come in either order, so nothing is built
  // until the end, when both are there.
  if (loading()) return;
  tabs.clear();
  pressed = nullptr;
  const std::string text(reinterpret_cast<const char*>(names.chars()), names.len());
  if (!text.empty()) {
    HDCstruct* dc = GDIgetTempDC();
    // paint creates its font with the same arguments. The two must stay alike, or the texts no
    // longer fit the widths measured here.
    HFONTstruct* font = dc ? GDIcreateFont(&fntSystem, 0, 16) : nullptr;
    HFONTstruct* before = font ? GDIselectFont(dc, font) : nullptr;
    size_t from = 0;
    for (int32_t n = 1;; ++n) {
      const size_t comma = text.find(',', from);
      tabInfoStruct t;
      t.number = n;
      // The names "A,B," give three tabs, the last with an empty name, since the loop ends only
      // when no comma is left. A name is cut at 80 bytes.
      t.name = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from).substr(0, 80);
      const int32_t w = font && !t.name.empty()
                            ? GDItextWidth(dc, reinterpret_cast<uint8_t*>(t.name.data()),
                                           static_cast<int16_t>(t.name.size()))
                            : 0;
      // An empty name, or a missing font, still leaves a tab of twice the margin, 24 pixels.
      t.width = w + 2 * margin;
      tabs.push_back(t);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    if (font) {
      GDIselectFont(dc, before);
      GDIdeleteFont(font);
    }
  }
  // The codes: D disables, H hides, ';' moves on to the next tab.
  size_t at = 0;
  // With ";D;HD" the first tab stays as it is, the second is disabled and the third is both hidden
  // and disabled. Letters for tabs past the last one are dropped.
  for (char c : codes) {
    if (c == ';') {
      ++at;
    } else if (at < tabs.size()) {
      if (c == 'D') tabs[at].enabled = 0;
      if (c == 'H') tabs[at].visible = 0;
    }
  }
  codes.clear();
  calcTabs();
}

void clOSXTabs::calcTabs() {
  totalWidth = 0;
  // These two skip hidden tabs at the ends, because paint rounds the row's corners at them. With
  // no tab drawn both stay -1, which paint and findTab test for.
  first = last = -1;
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (!drawn(tabs[i])) continue;
    totalWidth += tabs[i].width;
    if (first < 0) first = static_cast<int32_t>(i);
    last = static_cast<int32_t>(i);
  }
  const qrect c = clientOf(window);
  // Both edges belong to the client area, hence the added 1: an area from 0 to 299 and tabs of 120
  // in all give (300 - 120) / 2 = 90.
  offset = ((c.right - c.left + 1) - totalWidth) / 2;
}

// The reverse of the reading in buildTabs: three tabs, the second hidden and disabled, give
// ";HD;;".
std::string clOSXTabs::tabCodes() const {
  std::string out;
  for (const tabInfoStruct& t : tabs) {
    if (!t.visible) out += 'H';
    if (!t.enabled) out += 'D';
    out += ';';
  }
  return out;
}

tabInfoStruct* clOSXTabs::tabOfNumber(int32_t n) {
  for (tabInfoStruct& t : tabs)
    if (t.number == n) return &t;
  return nullptr;
}

qrect clOSXTabs::strip() const {
  const qrect c = clientOf(window);
  return qrect{c.top, offset, c.top + tabHeight - 1, offset + totalWidth - 1};
}

// The pointer returned goes into the vector and does not outlast a rebuild. The widths are added
// up as in paint, so both have to skip the same tabs.
tabInfoStruct* clOSXTabs::findTab(qpoint at) {
  const qrect s = strip();
  if (first < 0 || at.v < s.top || at.v > s.bottom || at.h < s.left || at.h > s.right) return nullptr;
  int32_t left = offset;
  for (int32_t i = first; i <= last; ++i) {
    tabInfoStruct& t = tabs[static_cast<size_t>(i)];
    if (!drawn(t)) continue;
    // A few pixels at the edges belong to no tab, so a click on a join hits neither neighbour: a
    // tab 50 wide at 90 answers from 92 to 136.
    if (at.v >= s.top + 2 && at.v <= s.bottom - 2 && at.h >= left + 2 && at.h < left + t.width - 3) return &t;
    left += t.width;
  }
  return nullptr;
}

// The whole strip is invalidated, not just this tab. With now set the repaint comes before the
// return, so the pressed look keeps up with the mouse.
void clOSXTabs::hiliteTab(tabInfoStruct& t, uint8_t on, bool now) {
  t.pressed = on;
  qrect s = strip();
  WNDinvalidateRect(window, &s);
  if (now) WNDupdateWindow(window);
}

// The inspector shows the flags of the tab chosen by assign, so they are out of date once another
// tab is chosen.
void clOSXTabs::updateTabProps() {
  if (!design()) return;
  ECOupdatePropInsp(window, kPropVisible);
  ECOupdatePropInsp(window, kPropEnabled);
}

intptr_t clOSXTabs::propSetCurTab(int32_t n, bool isCurrent) {
  int32_t& target = isCurrent ? current : assign;
  // While loading, the tabs of the stored names are not built yet, so the number is taken without
  // a range check. An unchanged number needs no repaint.
  if (n == target || loading()) {
    target = n;
    return 1;
  }
  // Only the range is checked; a hidden or disabled tab can be chosen by number too.
  if (n < 1 || n > static_cast<int32_t>(tabs.size())) return 0;
  if (isCurrent) {
    current = assign = n;
    WNDinvalidateRect(window, nullptr);
  } else {
    assign = n;
  }
  updateTabProps();
  return 1;
}

// The window methods know by the number adopted into the pane.
intptr_t clOSXTabs::propSetChild(int32_t number) {
  if (loading()) return 1;
  HWNDstruct* w = number ? WNDwindowOfNumber(static_cast<uint32_t>(number)) : nullptr;
  if (!w || w == window) return 0;
  child = w;
  childNumber = number;
  qrect r{};
  // The rectangle is read and mapped to this window's coordinates before the parent changes, so
  // that the move afterwards keeps the window where it stood. Width and height add 1 because the
  // edges are inclusive.
  WNDgetWindowRect(w, &r);
  WNDmapWindowRect(nullptr, window, &r);
  WNDsetParent(w, window);
  WNDmoveWindow(w, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 0);
  WNDsetWindowLong(w, kLongTheme, 0);
  // Only direct children get a clPane; windows nested deeper keep their own procedure. The pointer
  // is not kept here, since each clPane deletes itself when its window is destroyed.
  for (HWNDstruct* c = WNDgetWindow(w, kWNDfirstChild); c; c = WNDgetWindow(c, kWNDnextSibling)) {
    WNDsetWindowLong(c, kLongTheme, 0);
    new clPane(c, this);
  }
  return 1;
}

intptr_t clOSXTabs::setProperty(int32_t id, EXTfldval& value) {
  switch (id) {
    case kPropNames:
      value.getChar(names);
      // Codes waiting for this rebuild apply; without them the present
      // flags are kept by position.
      if (!loading() && codes.empty()) codes = tabCodes();
      buildTabs();
      if (!loading()) WNDinvalidateRect(window, nullptr);
      return 1;
    case kPropCurrent: return propSetCurTab(value.getLong(), true);
    case kPropAssign: return propSetCurTab(value.getLong(), false);
    case kPropVisible:
    case kPropEnabled: {
      tabInfoStruct* t = tabOfNumber(assign);
      if (!t) return 0;
      (id == kPropVisible ? t->visible : t->enabled) = value.getLong() != 0 ? 1 : 0;
      if (!loading()) {
        // Hiding or showing a tab changes the row's width and so its offset; enabling changes only
        // a colour and needs no new layout.
        if (id == kPropVisible) calcTabs();
        WNDinvalidateRect(window, nullptr);
      }
      return 1;
    }
    case kPropCodes: {
      str255 text;
      value.getChar(text);
      // Only stored: the letters take effect with the next build, at the end of loading or when
      // names are assigned. Outside loading the codes therefore have to come before their names.
      codes.assign(reinterpret_cast<const char*>(text.chars()), text.len());
      return 1;
    }
    case kPropChild: return propSetChild(value.getLong());
    default: return 0;
  }
}

intptr_t clOSXTabs::property(uint32_t message, EXTCompInfo* eci) {
  const int32_t id = calledid(eci);
  if (message == kCompCanAssign) return 1;
  if (message == kCompGetProperty) {
    EXTfldval v;
    switch (id) {
      case kPropNames: v.setChar(names); break;
      case kPropCurrent: v.setLong(current); break;
      case kPropAssign: v.setLong(assign); break;
      case kPropVisible:
      case kPropEnabled: {
        const tabInfoStruct* t = tabOfNumber(assign);
        // When assign matches no tab the answer is false, not a failure.
        v.setBool(t && (id == kPropVisible ? t->visible : t->enabled) ? kBoolTrue : kBoolFalse);
        break;
      }
      case kPropCodes: {
        const std::string c = tabCodes();
        v.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(c.data())), static_cast<int32_t>(c.size()));
        break;
      }
      case kPropChild: v.setLong(childNumber); break;
      default: return 0;
    }
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  if (message != kCompSetProperty) return 0;
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  EXTfldval value(p->value);
  return setProperty(id, value);
}

intptr_t clOSXTabs::mouse(uint32_t message, qpoint at) {
  tabInfoStruct* over = findTab(at);
  // From here on a disabled tab counts as no tab, so it can neither be pressed nor complete a
  // click.
  if (over && !over->enabled) over = nullptr;
  switch (message) {
    case kMsgLeftDown:
      if (!over) return 0;
      // With the capture, moves and the release come here even after the mouse has left the
      // window, so the press can be ended.
      WNDsetCapture(window, kWNDcaptureMouse);
      pressed = over;
      hiliteTab(*over, 1, true);
      return 1;
    case kMsgMouseMove:
      if (!WNDhasCapture(window, kWNDcaptureMouse)) return over || pressed ? 1 : 0;
      // The tab pressed first loses its pressed look when the mouse slides off and regains it on
      // return; other tabs passed on the way do not light up. The comparison saves a repaint on
      // moves that change nothing.
      if (pressed && pressed->pressed != (over == pressed ? 1 : 0)) hiliteTab(*pressed, over == pressed ? 1 : 0, true);
      return 1;
    case kMsgLeftUp: {
      if (!WNDhasCapture(window, kWNDcaptureMouse)) return over || pressed ? 1 : 0;
      WNDreleaseCapture(kWNDcaptureMouse);
      tabInfoStruct* was = pressed;
      pressed = nullptr;
      if (was) hiliteTab(*was, 0, false);
      if (was && over == was && !design()) {
        EXTfldval number;
        number.setLong(was->number);
        // Sent last, with the number copied and pressed already cleared: a method of the event may
        // assign names, and the rebuild would leave was pointing at a tab that is gone.
        ECOsendEvent(window, kClickEvent, &number, 1, kExtEventNow);
      }
      return 1;
    }
    default: return 0;
  }
}

void clOSXTabs::eraseBackGround(HDCstruct* dc) {
  qrect client = clientOf(window);
  WNDdrawThemeBackground(window, dc, &client, kWNDthemeInherited);
  qrect pane = client;
  // The frame starts half a tab down, 11 pixels, so the row of tabs lies across its top edge.
  // Without tabs the pane fills the client area.
  if (!tabs.empty()) pane.top += tabHeight / 2;
  HPENstruct* pen = GDIcreatePen(1, kWellFrame, 0);
  HPENstruct* before = GDIselectPen(dc, pen);
  GDIframeRoundRect(dc, &pane, kRound, kRound);
  GDIselectPen(dc, before);
  GDIdeletePen(pen);
  if (pane.top > client.top) {
    qrect above{client.top, client.left, pane.top - 1, client.right};
    WNDdrawThemeBackground(window, dc, &above, kWNDthemeInherited);
  }
  fillPattern(dc, qrect{pane.top + 2, pane.left + 2, pane.bottom - 2, pane.right - 2}, true);
}

// The tabs as one row of rounded bevel buttons: each drawn in its own
// clip, so that only the ends of the row are round and the joins straight.
void clOSXTabs::paint(HDCstruct* dc) {
  if (first < 0) return;
  const qrect s = strip();
  HFONTstruct* font = GDIcreateFont(&fntSystem, 0, 16);
  HFONTstruct* beforeFont = font ? GDIselectFont(dc, font) : nullptr;
  const int32_t textTop = s.top + ((s.bottom - s.top + 1) - GDIfontHeight(dc)) / 2;
  HPENstruct* framePen = GDIcreatePen(1, kFrame, 0);
  HPENstruct* sepPen = GDIcreatePen(1, real(kSeparator), 0);
  HPENstruct* beforePen = GDIselectPen(dc, framePen);
  int32_t left = offset;
  for (int32_t i = first; i <= last; ++i) {
    tabInfoStruct& t = tabs[static_cast<size_t>(i)];
    if (!drawn(t)) continue;
    const qrect r{s.top, left, s.bottom, left + t.width - 1};
    qrect b{r.top + 1, r.left, r.bottom - 1, r.right};
    qrect c = r;
    // At an inner join the button reaches 16 pixels past the tab and the clip cuts it, so the
    // round corner there does not show. With more tabs to its right, a first tab from 90 to 139
    // has its button from 90 to 155 in a clip from 82 to 139: round at the left, straight at the
    // right.
    if (i == first)
      c.left -= 8;
    else
      b.left -= 16;
    if (i == last)
      c.right += 8;
    else
      b.right += 16;
    // Intersecting can only narrow a clip, so the clip of the tab before has to go first, or this
    // tab would be cut away.
    GDIclearClip(dc);
    GDIintersectClipRect(dc, &c);
    const uint32_t face = t.pressed ? kPressedFace : t.number == current ? kCurrentFace : kFace;
    GDIsetTextColor(dc, face);
    GDIfillRoundRect(dc, &b, kButtonRound, kButtonRound, GDIgetStockBrush(kTextColourBrush));
    GDIselectPen(dc, framePen);
    GDIframeRoundRect(dc, &b, kButtonRound, kButtonRound);
    if (i != last) {
      GDIselectPen(dc, sepPen);
      GDImoveTo(dc, r.right, b.top + 2);
      GDIlineTo(dc, r.right, b.bottom - 2);
    }
    // Hidden outranks disabled; that colour comes up only in design mode, where hidden tabs are
    // drawn.
    const uint32_t ink = !t.visible ? kHiddenText : !t.enabled ? kDisabledText : kTextColour;
    GDIsetTextColor(dc, real(ink));
    if (!t.name.empty())
      GDIdrawText(dc, r.left + margin, textTop, reinterpret_cast<uint8_t*>(t.name.data()),
                  static_cast<int16_t>(t.name.size()), 0);
    GDIclearClip(dc);
    left += t.width;
  }
  GDIselectPen(dc, beforePen);
  GDIdeletePen(framePen);
  GDIdeletePen(sepPen);
  if (font) {
    GDIselectFont(dc, beforeFont);
    GDIdeleteFont(font);
  }
}

intptr_t clOSXTabs::wndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  switch (message) {
    case kMsgMouseMove:
    case kMsgLeftDown:
    case kMsgLeftUp: {
      const auto packed = static_cast<uint32_t>(lParam);
      qpoint at;
      // The row is in the low half and the column in the high half. The 16-bit casts keep the
      // sign: while the mouse is captured, a low half of 0xFFFB reads as -5, above the window, and
      // not as 65531.
      at.v = static_cast<int16_t>(packed & 0xFFFF);
      at.h = static_cast<int16_t>(packed >> 16);
      return mouse(message, at);
    }
    case kMsgPaint: {
      WNDpaintStruct ps;
      WNDbeginPaint(window, &ps);
      if (ps.dc) paint(ps.dc);
      WNDendPaint(window, &ps);
      return 1;
    }
    case kMsgErase: eraseBackGround(reinterpret_cast<HDCstruct*>(wParam)); return 1;
    case kMsgPosChanged: {
      const auto* pos = reinterpret_cast<const EXTwindowPos*>(lParam);
      // A move alone leaves the centring right; only a new size calls for a new offset.
      if (pos && !(pos->flags & kPosNoSize)) {
        calcTabs();
        WNDinvalidateRect(window, nullptr);
      }
      return 1;
    }
    case kMsgMinMax:
      if (auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam)) {
        // The limits are only ever raised: tabs of 120 ask for at least 120 + 24 = 144 across, and
        // the height for 3 * 22 = 66.
        if (info->minTrackH < totalWidth + 2 * margin) info->minTrackH = totalWidth + 2 * margin;
        if (info->minTrackV < 3 * tabHeight) info->minTrackV = 3 * tabHeight;
      }
      return 0;
    case kMsgEraseInfo:
      if (auto* info = reinterpret_cast<tabEraseInfo*>(lParam)) *info = tabEraseInfo{kStripeBack, kStripeFore,
                                                                                     kStripePattern, 0};
      return 1;
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: return property(message, eci);
    case kCompLoadObject:
      // A low byte of 0 opens the loading, another value ends it. The flag must be cleared before
      // buildTabs, which does nothing while it is set.
      if ((wParam & 0xFF) == 0) {
        flags |= kLoading;
      } else {
        flags &= static_cast<uint8_t>(~kLoading);
        buildTabs();
      }
      return WNDdefWindowProc(window, message, wParam, lParam, eci);
    case kCompCallMethod: return 0;
    default: return WNDdefWindowProc(window, message, wParam, lParam, eci);
  }
}

clOSXTabs* find(EXTCompInfo* eci, HWNDstruct* window) { return static_cast<clOSXTabs*>(ECOfindObject(eci, window)); }

}  // namespace

ZEMRA_EXPORT intptr_t OSXCtrlWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                     EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  const bool ours = eci && eci->compid == kComponent;
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return (wParam & 0xFFFF) == 1 ? ECOreturnCompID(gInstLib, eci, kResComponent, kCompFlags) : 0;
    // The 7 here and the 1 for the events are the lengths of the tables above and have to change
    // with them.
    case kCompProperties: return ours ? ECOreturnProperties(gInstLib, eci, kTabsProps, 7) : 0;
    case kCompEvents: return ours ? ECOreturnMethodEvents(gInstLib, eci, kTabsEvents, 1) : 0;
    case kCompMethods:
    case kCompFunctions: return 0;
    case kCompIcon: return ours ? ECOreturnIcon(gInstLib, eci, kResComponent) : 0;
    case kCompConstruct:
      // A field's stored properties come without the loading messages of
      // a background object: the default names make the first tabs.
      if (ours && !find(eci, window)) {
        auto* tabs = new clOSXTabs(window);
        ECOinsertObject(eci, window, tabs);
        tabs->rebuild();
      }
      return 1;
    case kCompDestruct:
      // The object is registered with the program from ECOinsertObject until this call hands it
      // back, and with it the duty to delete it.
      if (ours) delete static_cast<clOSXTabs*>(ECOremoveObject(eci, window));
      return 0;
    case kCompVersion: return kInterfaceVersion;
    case kCompLoadFlags:
    case kCompUnload: return WNDdefWindowProc(window, message, wParam, lParam, eci);
    default: break;
  }
  if (clOSXTabs* tabs = ours ? find(eci, window) : nullptr) return tabs->wndProc(message, wParam, lParam, eci);
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
