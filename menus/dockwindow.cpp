// The toolbars' strips and floating groups' windows: their tools laid out
// from the built-in groups and instances on each, painted as theme bevel
// buttons, boxes and pickers behind a grip (or title strip) per group,
// their clicks and tips, the dragging of groups between the strips and
// windows, and the growing of floating groups into rows.

#include "menus/dockwindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

#include "core/data/crbtype.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "library/convrecords.h"
#include "library/appfmt.h"
#include "menus/grouprows.h"
#include "menus/mbarwindow.h"
#include "menus/menuinst.h"
#include "menus/menutrack.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "menus/toolobjres.h"
#include "engine/method/gnum.h"
#include "engine/tqcmd.h"
#include "library/instance.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/gdidrag.h"
#include "platform/oswindow.h"
#include "platform/pixmap.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"
#include "windows/wrprops.h"

namespace {

constexpr int16_t kFontSize = 11;
constexpr int32_t kSansFamily = 3;
// A tool is its text's width and 8 on each side; groups stand 10 apart.
constexpr int32_t kToolPad = 8, kToolGap = 2, kGroupGap = 10, kLeftEdge = 4, kToolTop = 3, kLeastTool = 28;
constexpr uint32_t kText = 0x000000, kTextDisabled = 0x909090, kEdge = 0xB4B4B4;

constexpr int16_t kDocks = 5;
constexpr int16_t kTopToolbar = 0, kBottomToolbar = 1, kLeftToolbar = 2, kRightToolbar = 3, kFloatingToolbar = 4;
constexpr int32_t kFloatInset = 40;
std::array<dockwindow*, kDocks> gDocks{};
constexpr unsigned kTipTimer = 2;
constexpr int32_t kTipPad = 4, kTipBelow = 4, kTipMargin = 5;
// A tip closed less than this long ago lets the next one open at once.
constexpr uint32_t kTipReopenMs = 500;
uint32_t gTipClosedAt = 0;
// The toolbar tips preference: bit 0 of this item of the preferences.
constexpr int32_t kItemTipPrefs = 1009, kToolbarTipsBit = 1, kDefaultTipPrefs = 3;

bool toolbartips() {
  int32_t prefs = kDefaultTipPrefs;
  CFGgetConfigLong(cfgPrefs, kItemTipPrefs, prefs, kDefaultTipPrefs);
  return (prefs & kToolbarTipsBit) != 0;
}
constexpr uint32_t kTipBack = 0xFFFFE1, kTipFrame = 0x8A8A8A;
constexpr uint32_t kGripDark = 0x8A8A8A, kGripLight = 0xFFFFFF;
constexpr uint32_t kBoxBack = 0xFFFFFF, kBoxBackDisabled = 0xEEEEEE;
constexpr int32_t kBoxPad = 4;
// A separator is this thick; a menu button's arrow this wide and high,
// this far in from its right side.
constexpr int32_t kSeparator = 5, kArrowWidth = 8, kArrowHeight = 5, kArrowInset = 6;
// A button's icon: small (16 pixels square), this far from the text after it.
constexpr int32_t kIconGap = 4;
// A group dropped on a docked strip starts this far left of (or above) the
// mouse; one floated by a double click stands this far off its strip.
constexpr int32_t kDropOffset = 7, kFloatGap = 2;

// A group of a strip: a built-in group's number, or an instance.
using sourcekey = std::pair<int32_t, const toolgroupinst*>;

// The drag of a group by its grip: the instance, the strip it left, the
// mouse's start and last points and the outline's start and last
// rectangles (screen), and the strip under the mouse.
struct dragstate {
  toolgroupinst* inst = nullptr;
  int32_t builtin = 0;  // or the built-in group dragged
  int16_t from = -1;
  qpoint start, last;
  qrect startrect, lastrect;
  int16_t target = -1;
  bool on = false;
};
dragstate gDrag;

// The growing of a floating group by its grow box: the group, its shapes,
// the one it had and the one the mouse chose.
struct growstate {
  bool on = false;
  sourcekey key;
  std::vector<dockwindow::shape> shapes;
  size_t start = 0, chosen = 0;
  int32_t left = 0;  // the window's left on the screen
};
growstate gGrow;
// Where the floating strip's top left stands once a group was dropped or
// floated onto it; until then it stands near the working area's top right.
bool gFloatPlaced = false;
qpoint gFloatAt;

// Each floating group has a window of its own: a title strip over its
// tools, a grow strip along its longer side when it may be resized. The
// windows, the places they stood and how many tools a row of each holds
// (0: all in one), by group.
std::vector<dockwindow*> gFloats;
std::map<sourcekey, qpoint> gFloatPlaces;
std::map<sourcekey, int32_t> gPerRow;
constexpr int32_t kTitle = 16, kGrowStrip = 6, kGrowBox = 5, kCloseBox = 10;
constexpr uint32_t kTitleBack = 0xD8D8D8, kTitleText = 0x303030;
// A new floating window stands this far below the one before.
constexpr int32_t kFloatStep = 30;

// The place of each group of a top or bottom strip: its row and its start
// along it, by strip and group. A group without one goes where it first
// fits; one dropped onto a strip takes the place it was dropped at.
std::map<std::pair<int16_t, sourcekey>, rowplace> gPlaces;

// What a tool keeps between layouts that its record does not: a built-in
// tool's checked state, and the value a tool that chooses has chosen. A
// built-in tool is keyed by its group's number, an instance's by its
// ident (negated).
struct toolstate {
  bool checked = false;
  int32_t chosen = -1;
  int8_t enabled = -1;  // a built-in tool: -1 as its text says
};
std::map<std::pair<int64_t, short>, toolstate> gStates;
std::pair<int64_t, short> statekey(const dockwindow::tool& t) {
  return {t.builtin != 0 ? int64_t{t.builtin} : -int64_t{t.inst != nullptr ? t.inst->ident() : 0}, t.n};
}

// The kinds of the built-in texts as the kinds of tool of a class.
int32_t builtintype(char kind) {
  switch (kind) {
    case ToolObjResource::kButton: return kToolButton;
    case ToolObjResource::kToggle: return kToolCheck;
    case ToolObjResource::kRadio: return kToolRadio;
    case ToolObjResource::kMenu: return kToolMenu;
    case ToolObjResource::kList: return kToolList;
    case ToolObjResource::kDropList: return kToolDropList;
    case ToolObjResource::kCombo: return kToolCombo;
    case ToolObjResource::kFontCombo: return kToolFontCombo;
    case ToolObjResource::kSizeCombo: return kToolSizeCombo;
    case ToolObjResource::kColourPicker: return kToolColourPicker;
    case ToolObjResource::kLinePicker: return kToolLinePicker;
    case ToolObjResource::kPatternPicker: return kToolPatternPicker;
    default: return kToolSeparator;
  }
}

// The choices of the pickers and the font size box, and the colours the
// colour picker's choices stand for.
constexpr const char* kColourNames[] = {"Black", "White", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta",
                                        "Grey", "Dark grey", "Orange", "Brown"};
// (Colours are written blue, green, red from the high byte down.)
constexpr uint32_t kColours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00A000, 0xFF0000, 0x00FFFF,
                                 0xFFFF00, 0xFF00FF, 0xA0A0A0, 0x505050, 0x0080FF, 0x004080};
constexpr const char* kLineNames[] = {"Hairline", "1 point", "2 points", "3 points", "4 points", "6 points"};
constexpr int32_t kLineWidths[] = {1, 1, 2, 3, 4, 6};
constexpr const char* kPatternNames[] = {"None", "Solid", "Horizontal", "Vertical", "Diagonal", "Cross"};
constexpr const char* kFontSizes[] = {"8", "9", "10", "11", "12", "14", "18", "24", "36"};

template <size_t N>
std::vector<std::string> names(const char* const (&list)[N]) {
  return std::vector<std::string>(std::begin(list), std::end(list));
}

std::vector<std::string> fontfamilies() {
  std::vector<std::string> out;
  for (const XFONTlistEntry* e : xFONTfamilies()) out.push_back(e->name);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// What a tool of a kind chooses from when its own lines are not given.
// The states an icon is drawn in.
constexpr int32_t kIconNormal = 0, kIconPressed = 2;

// The toolbars' display options: a nibble each for the docked strips
// (bits 0 to 3) and the floating groups (4 to 7) of the configuration's
// value: bit 1 shows the tools' texts, bit 2 large (32-pixel) icons, bit 3
// the texts of the tools marked for it only (never on a side strip). By
// default the program's strips show none.
constexpr int32_t kOptionsItem = 1100, kDefaultOptions = 0xF11;
constexpr int32_t kOptionShowText = 0x2, kOptionLargeIcons = 0x4, kOptionSelectiveText = 0x8;
struct displayoptions {
  bool text = false, large = false, selective = false;
};
displayoptions optionsof(int16_t toolbar) {
  int32_t options = kDefaultOptions;
  CFGgetConfigLong(cfgToolbarOptions, kOptionsItem, options, kDefaultOptions);
  const int32_t nibble = toolbar == kFloatingToolbar ? (options >> 4) & 0xF : options & 0xF;
  const bool side = toolbar == kLeftToolbar || toolbar == kRightToolbar;
  return displayoptions{(nibble & kOptionShowText) != 0, (nibble & kOptionLargeIcons) != 0,
                        !side && (nibble & kOptionSelectiveText) != 0};
}
// A tool with a large icon and no text is this wide.
constexpr int32_t kLargeLeastTool = 42;
int32_t rowheightof(int16_t toolbar) {
  return optionsof(toolbar).large ? dockwindow::kLargeHeight : dockwindow::kHeight;
}

}  // namespace

// Measured in a scratch context, the icon takes some room.
bool dockwindow::hasicon(int32_t id, tqappfile* library) {
  if (id == 0) return false;
  HBITMAP scratch = GDIcreateBitmap(1, 1, 32);
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, nullptr);
  dc->selectBitmap(scratch);
  qrect area{0, 0, -1, -1};
  const bool drawer = GDIdrawManagedPicture(dc, id, area, 0, 0, false, false, library, nullptr);
  dc->selectBitmap(nullptr);
  GDIdeleteSurfaceDC(dc);
  GDIdeleteBitmap(scratch);
  return drawer && area.right > area.left && area.bottom > area.top;
}

namespace {

std::vector<std::string> choicesof(int32_t type) {
  switch (type) {
    case kToolFontCombo: return fontfamilies();
    case kToolSizeCombo: return names(kFontSizes);
    case kToolColourPicker: return names(kColourNames);
    case kToolLinePicker: return names(kLineNames);
    case kToolPatternPicker: return names(kPatternNames);
    default: return {};
  }
}

// A field box is at least and at most this wide, this wide for 0.
constexpr int32_t kLeastBox = kToolBoxLeast, kMostBox = kToolBoxMost, kDefaultBox = kToolBoxDefault;
// A picker's sample.
constexpr int32_t kSampleWidth = 16, kSampleHeight = 10;
// The menu the lines of a tool that chooses pop up as.
constexpr int32_t kMenuToolLines = 9300;
// The strips' context menu and its line that opens the toolbar options.
constexpr int32_t kMenuToolbarContext = 22997, kLineToolbarOptions = 1000;

bool samerect(const qrect& a, const qrect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
qrect offset(const qrect& r, int32_t dv, int32_t dh) { return qrect{r.top + dv, r.left + dh, r.bottom + dv, r.right + dh}; }
bool inrect(const qrect& r, const qpoint& p) { return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right; }

// Where a docked strip extent thick stands along its edge of the main
// screen (the sides between the top and bottom strips).
qrect edgeframe(int16_t toolbar, int32_t extent) {
  qrect screen;
  doGetMainScreen(&screen);
  const int32_t below = screen.top + GetThemeMenuBarHeight();
  switch (toolbar) {
    case kTopToolbar: return qrect{below, screen.left, below + extent - 1, screen.right};
    case kBottomToolbar: return qrect{screen.bottom - extent + 1, screen.left, screen.bottom, screen.right};
    default: {
      const int32_t top = below + GDIgetScreenRestriction(1), bottom = screen.bottom - GDIgetScreenRestriction(2);
      const int32_t left = toolbar == kLeftToolbar ? screen.left : screen.right - extent + 1;
      return qrect{top, left, bottom, left + extent - 1};
    }
  }
}


}  // namespace

// The tip's own window: a framed box with the text, on top of the others.
// A text wider than half the screen wraps into lines a third of it wide;
// the box stays on the usable screen.
class dockwindow::tip final : public paintedwindow {
 public:
  // A tip for a tool of a strip at r (screen), placed by tipbox.
  tip(const std::string& text, int16_t toolbar, const qrect& at) {
    const GDItextSpecStruct spec = toolspec();
    qrect screen;
    doGetMainScreen(&screen);
    const int32_t across = screen.right - screen.left + 1;
    int32_t w = menutextwidth(text, text.size(), spec);
    if (w > across / 2) {
      w = across / 3;
      mLines = wrap(text, w, spec);
    } else {
      mLines.push_back(text);
    }
    const int32_t lineheight = GDIfontPart(&spec.font, 0, kFontPartHeight);
    const int32_t width = w + 2 * kTipPad, height = lineheight * static_cast<int32_t>(mLines.size()) + 2 * kTipPad;
    const qrect r = onscreen(tipbox(toolbar, at, qpoint{height, width}));
    mOS = std::make_unique<OSwindow>(r, 0, kOSclassOverlay);
    qrect local{0, 0, height - 1, width - 1};
    WNDborderStruct none;
    mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
    WNDshowTopLevel(mOS.get(), true);
    WNDinvalidateRect(mHwnd, nullptr);
  }
  ~tip() {
    HWNDstruct* const h = mHwnd;
    mHwnd = nullptr;
    if (WNDisValid(h)) WNDdestroyWindow(h);
  }
  OSwindow* os() const { return mOS.get(); }
  size_t lines() const { return mLines.size(); }

  // Words into lines no wider than width (a word wider than that alone on
  // its line).
  static std::vector<std::string> wrap(const std::string& text, int32_t width, const GDItextSpecStruct& spec) {
    std::vector<std::string> out;
    std::string line;
    size_t from = 0;
    while (from < text.size()) {
      size_t end = text.find(' ', from);
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(from, end - from);
      const std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && menutextwidth(longer, longer.size(), spec) > width) {
        out.push_back(line);
        line = word;
      } else {
        line = longer;
      }
      from = end + 1;
    }
    if (!line.empty() || out.empty()) out.push_back(line);
    return out;
  }
  // A box moved onto the usable screen: its right edge 1 pixel inside the
  // right side (its left at least 5 from the left side), its bottom 5
  // above the bottom (its top at least 5 below the top).
  static qrect onscreen(qrect r) {
    qrect area;
    GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &area);
    if (r.right > area.right) {
      const int32_t dh = std::min(r.right - (area.right - 1), r.left - (area.left + kTipMargin));
      if (dh > 0) r = offset(r, 0, -dh);
    }
    if (r.bottom > area.bottom) {
      const int32_t dv = std::min(r.bottom - (area.bottom - kTipMargin), r.top - (area.top + kTipMargin));
      if (dv > 0) r = offset(r, -dv, 0);
    }
    return r;
  }

 private:
  void paint(HDCstruct* dc, const qrect& client) override {
    theme::fill(dc, client, kTipBack);
    theme::frame(dc, client, kTipFrame);
    GDItextSpecStruct spec = toolspec();
    GDIstartText(dc, &spec);
    GDIsetTextColor(dc, kText);
    const int32_t lineheight = GDIfontPart(&spec.font, 0, kFontPartHeight);
    for (size_t k = 0; k < mLines.size(); k++)
      GDIdrawText(dc, kTipPad, kTipPad + static_cast<int32_t>(k) * lineheight,
                  reinterpret_cast<const uchar*>(mLines[k].data()),
                  static_cast<int16_t>(std::min<size_t>(mLines[k].size(), INT16_MAX)), kJstLeft);
    GDIendText(dc, &spec);
  }
  std::vector<std::string> mLines;
  std::unique_ptr<OSwindow> mOS;
};

dockwindow::dockwindow(int16_t toolbar, int32_t builtin, toolgroupinst* inst)
    : mToolbar(toolbar), mBuiltin(builtin), mInst(inst) {}

dockwindow::~dockwindow() {
  closetip();
  show(false);
  unmake();
}

void dockwindow::unmake() {
  HWNDstruct* const h = mHwnd;
  mHwnd = nullptr;
  if (WNDisValid(h)) WNDdestroyWindow(h);
  mOS.reset();
}

dockwindow* dockwindow::current(int16_t toolbar) {
  if (toolbar == kFloatingToolbar) return gFloats.empty() ? nullptr : gFloats.front();
  return toolbar >= 0 && toolbar < kDocks ? gDocks[static_cast<size_t>(toolbar)] : nullptr;
}

const std::vector<dockwindow*>& dockwindow::floaters() { return gFloats; }

void dockwindow::wantplace(int16_t toolbar, const toolgroupinst* inst, const qpoint& at) {
  const sourcekey key{0, inst};
  if (toolbar == kFloatingToolbar) {
    gFloatPlaces[key] = at;
    return;
  }
  if (toolbar < 0 || toolbar > kFloatingToolbar) return;
  const dockwindow* strip = gDocks[static_cast<size_t>(toolbar)];
  const bool side = toolbar == kLeftToolbar || toolbar == kRightToolbar;
  const int32_t across = side ? at.h : at.v, along = side ? at.v : at.h;
  const int32_t laid = strip != nullptr ? (side ? strip->mPitch : strip->mRowHeight) : 0;
  const int32_t pitch = laid > 0 ? laid : kHeight;
  gPlaces[{toolbar, key}] = rowplace{static_cast<int16_t>(std::max(across, 0) / pitch), std::max(along, kLeftEdge)};
}

void dockwindow::close() {
  if (gDrag.on) {
    qrect screen;
    doGetMainScreen(&screen);
    GDIdrawDragSelectRect(&screen, &gDrag.lastrect, 1);
    SDL_CaptureMouse(SDL_FALSE);
  }
  gDrag = dragstate{};
  gFloatPlaced = false;
  gStates.clear();
  gFloatPlaces.clear();
  gPlaces.clear();
  gPerRow.clear();
  for (dockwindow*& d : gDocks) {
    delete d;
    d = nullptr;
  }
  for (dockwindow* d : gFloats) delete d;
  gFloats.clear();
}

bool dockwindow::vertical() const { return mToolbar == kLeftToolbar || mToolbar == kRightToolbar; }

// Where the strip stands: docked along its edge of the main screen (the
// sides between the top and bottom strips), or floating near the working
// area's top right.
qrect dockwindow::frame() const {
  if (mToolbar < kFloatingToolbar) return edgeframe(mToolbar, thickness());
  const qpoint size = floatsize();
  const auto at = gFloatPlaces.find(sourcekey{mBuiltin, mInst});
  if (at != gFloatPlaces.end()) {
    qrect screen;
    doGetMainScreen(&screen);
    const int32_t left = std::clamp(at->second.h, screen.left, std::max(screen.left, screen.right - size.h + 1));
    const int32_t top = std::clamp(at->second.v, screen.top, std::max(screen.top, screen.bottom - size.v + 1));
    return qrect{top, left, top + size.v - 1, left + size.h - 1};
  }
  qrect area;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &area);
  const auto index = static_cast<int32_t>(std::find(gFloats.begin(), gFloats.end(), this) - gFloats.begin());
  const int32_t top = area.top + kFloatInset + index * kFloatStep, right = area.right - kFloatInset;
  return qrect{top, right - size.h + 1, top + size.v - 1, right};
}

qpoint dockwindow::floatsize() const {
  const int32_t h = mExtent, v = kTitle + mRows * mRowHeight;
  if (!mResizable) return qpoint{v, h};
  return h > v - kTitle ? qpoint{v, h + kGrowStrip} : qpoint{v + kGrowStrip, h};
}

// The strip's window stands where frame() says: made again when that moved.
void dockwindow::place() {
  const qrect g = frame();
  const bool shown = mShown;
  if (mOS != nullptr) {
    const qrect b = mOS->bounds();
    if (b.top == g.top && b.left == g.left && b.bottom == g.bottom && b.right == g.right) return;
    show(false);
    unmake();
  }
  mOS = std::make_unique<OSwindow>(g, 0);
  qrect local{0, 0, g.bottom - g.top, g.right - g.left};
  WNDborderStruct none;
  mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
  if (shown) show(true);
}

void dockwindow::show(bool on) {
  if (on == mShown || mOS == nullptr) return;
  mShown = on;
  WNDshowTopLevel(mOS.get(), on);
  // A docked strip keeps its edge of the working area; a floating one none.
  if (mToolbar < kFloatingToolbar)
    GDIrestrictScreenRect(static_cast<short>(mToolbar + 1), on ? thickness() : 0);
  tqwnd::getWorkingRect(tqwnd::smCurrentWorkingRect);
}

void dockwindow::refresh() {
  refreshfloating();
  for (int16_t n = 0; n < kFloatingToolbar; n++) {
    const bool wanted = gTLBmanager != nullptr && gTLBmanager->visibleToolbar(n) &&
                        (!gTLBmanager->instances(n).empty() || !gTLBmanager->groups(n).empty());
    dockwindow*& d = gDocks[static_cast<size_t>(n)];
    if (!wanted && d == nullptr) continue;
    if (d == nullptr) d = new dockwindow(n);
    d->layout();
    d->place();
    d->show(wanted && !d->mTools.empty());
    if (WNDisValid(d->mHwnd)) WNDinvalidateRect(d->mHwnd, nullptr);
  }
}

void dockwindow::refreshfloating() {
  std::vector<sourcekey> wanted;
  if (gTLBmanager != nullptr && gTLBmanager->visibleToolbar(kFloatingToolbar)) {
    for (int32_t g : gTLBmanager->groups(kFloatingToolbar)) wanted.emplace_back(g, nullptr);
    for (toolgroupinst* inst : gTLBmanager->instances(kFloatingToolbar))
      if (superinst::isvalid(inst) && !inst->hidden()) wanted.emplace_back(0, inst);
  }
  // The windows of groups that no longer float go; the others stay, in
  // the order the groups float in.
  std::vector<dockwindow*> kept;
  for (dockwindow* d : gFloats) {
    if (std::find(wanted.begin(), wanted.end(), sourcekey{d->mBuiltin, d->mInst}) == wanted.end())
      delete d;
    else
      kept.push_back(d);
  }
  gFloats.clear();
  for (const sourcekey& key : wanted) {
    auto it = std::find_if(kept.begin(), kept.end(), [&](dockwindow* d) { return sourcekey{d->mBuiltin, d->mInst} == key; });
    dockwindow* d = it != kept.end() ? *it : new dockwindow(kFloatingToolbar, key.first, const_cast<toolgroupinst*>(key.second));
    gFloats.push_back(d);
  }
  for (dockwindow* d : gFloats) {
    d->layout();
    d->place();
    d->show(true);
    if (WNDisValid(d->mHwnd)) WNDinvalidateRect(d->mHwnd, nullptr);
  }
}

void dockwindow::addtools(int32_t builtin, toolgroupinst* inst, int32_t& along, int32_t& widest) {
  const GDItextSpecStruct spec = toolspec();
  std::vector<tool> made;
  if (builtin != 0) {
    const builtingroup g = readbuiltingroup(builtin);
    short n = 0;
    for (const ToolObjResource& r : g.tools) {
      ++n;
      if (!r.known()) continue;  // numbered all the same
      tool t;
      t.builtin = builtin;
      t.n = n;
      t.type = builtintype(r.kind);
      t.text = r.label ? *r.label : std::string();
      t.tip = r.tooltip ? *r.tooltip : std::string();
      t.command = r.command;
      t.icon = r.icon;
      t.menuflag = r.menuflag;
      t.platforms = r.platforms;
      t.enabled = t.type != kToolSeparator;
      if (r.islist()) t.choices = r.kind == ToolObjResource::kFontCombo || r.kind == ToolObjResource::kSizeCombo
                                      ? choicesof(t.type)
                                      : r.lines();
      else if (toolchooses(t.type)) t.choices = choicesof(t.type);
      t.r.right = r.width;  // the box's width until laid out
      made.push_back(std::move(t));
    }
  } else {
    for (short n = 1; n <= inst->toolcount(); n++) {
      tool t;
      t.inst = inst;
      t.n = n;
      str255 text;
      inst->tooltext(n, text);
      t.text = std::string(text.view());
      t.enabled = inst->toolenabled(n);
      t.type = inst->tooltype(n);
      t.checked = inst->toolchecked(n);
      inst->tooltip(n, text);
      t.tip = std::string(text.view());
      if (t.type == kToolList || t.type == kToolDropList || t.type == kToolCombo)
        t.bound = inst->boundlines(n, t.choices, t.chosen);
      if (toolchooses(t.type) && !t.bound) {
        t.choices = inst->toollines(n);
        if (t.choices.empty()) t.choices = choicesof(t.type);
      }
      t.r.right = inst->toolwidth(n);
      t.icon = inst->tooltype(n) <= kToolList ? inst->toolicon(n) : 0;
      t.library = inst->getfref().app;
      t.platforms = inst->tooltextplatforms(n);
      t.blank = inst->toolblank(n);
      made.push_back(std::move(t));
    }
  }
  // A tool with an icon shows its text only when the options say so (with
  // selective text only a tool marked for it); one without shows its text
  // always, or it would show nothing.
  const displayoptions options = optionsof(mToolbar);
  for (tool& t : made) {
    if (t.type == kToolSeparator || t.type > kToolList || !hasicon(t.icon, t.library)) t.icon = 0;
    const bool marked = (t.platforms & toolgroupinst::kSelectiveTextPlatform) != 0;
    if (t.icon != 0 && (!options.text || (options.selective && !marked))) t.text.clear();
    const toolstate st = gStates.count(statekey(t)) != 0 ? gStates[statekey(t)] : toolstate{};
    if (t.builtin != 0) t.checked = st.checked;
    if (t.builtin != 0 && st.enabled >= 0 && t.type != kToolSeparator) t.enabled = st.enabled != 0;
    // A tool bound to a variable shows what the variable holds.
    if (toolchooses(t.type) && !t.bound)
      t.chosen = st.chosen >= 0 && st.chosen < static_cast<int32_t>(t.choices.size()) ? st.chosen
                                                                                      : (t.choices.empty() ? -1 : 0);
    int32_t width = std::max(kLeastTool, menutextwidth(t.text, t.text.size(), spec) + 2 * kToolPad);
    if (t.icon != 0)
      width = t.text.empty() ? (options.large ? kLargeLeastTool : kLeastTool)
                             : std::max(kLeastTool, width + mIconSide + kIconGap);
    if (t.type == kToolMenu || t.type == kToolList) width += kArrowWidth + kArrowInset;
    if (toolholdsfield(t.type)) width = std::clamp(t.r.right != 0 ? t.r.right : kDefaultBox, kLeastBox, kMostBox);
    if (t.type >= kToolColourPicker) width = kToolPad + kSampleWidth + kArrowInset + kArrowWidth + kToolPad;
    if (t.type == kToolSeparator) {
      t.text.clear();
      t.tip.clear();
      t.enabled = false;
      width = kSeparator;
    }
    widest = std::max(widest, width);
    const int32_t size = vertical() ? (t.type == kToolSeparator ? kSeparator : mRowHeight - 2 * kToolTop) : width;
    t.r = vertical() ? qrect{along, kToolTop, along + size - 1, kToolTop + width - 1}
                     : qrect{kToolTop, along, mRowHeight - 1 - kToolTop, along + width - 1};
    along += size + kToolGap;
    mTools.push_back(std::move(t));
  }
}

void dockwindow::layout() {
  const displayoptions options = optionsof(mToolbar);
  mRowHeight = options.large ? kLargeHeight : kHeight;
  mIconSide = options.large ? kLargeIcon : kSmallIcon;
  closetip();
  mHover = -1;
  mTools.clear();
  mGroups.clear();
  mRows = 1;
  if (gTLBmanager == nullptr) return;
  if (mToolbar == kFloatingToolbar) {
    layoutfloating();
    return;
  }
  // The built-in groups first, then the instances.
  std::vector<std::pair<int32_t, toolgroupinst*>> sources;
  for (int32_t g : gTLBmanager->groups(mToolbar)) sources.emplace_back(g, nullptr);
  for (toolgroupinst* inst : gTLBmanager->instances(mToolbar))
    if (superinst::isvalid(inst) && !inst->hidden()) sources.emplace_back(0, inst);
  layoutrows(sources);
}

rowextent dockwindow::rowsextent() const {
  // A top or bottom strip's rows run across the screen, a side strip's
  // columns down its band; a group's span carries the gap after it, which
  // may pass the end.
  qrect screen;
  doGetMainScreen(&screen);
  const qrect side = edgeframe(mToolbar, mRowHeight);
  const int32_t length = vertical() ? side.bottom - side.top + 1 : screen.right - screen.left + 1;
  return rowextent{kLeftEdge, length - 1 + kToolGap + kGroupGap, true};
}

int16_t dockwindow::rowof(const qpoint& p) const {
  if (vertical()) return static_cast<int16_t>(std::clamp(p.h / std::max(mPitch, 1), 0, mRows - 1));
  const int32_t row = std::clamp(p.v / mRowHeight, 0, mRows - 1);
  return static_cast<int16_t>(mToolbar == kBottomToolbar ? mRows - 1 - row : row);
}

// A docked strip: each group at its place in its row (a side strip's
// column; a new group where it first fits), the groups making room for
// each other, the rows no group stands in closed up. A bottom strip's rows
// count from the screen's edge up; a side strip's columns are as wide as
// its widest tool.
void dockwindow::layoutrows(const std::vector<std::pair<int32_t, toolgroupinst*>>& sources) {
  const rowextent extent = rowsextent();
  struct measured {
    sourcekey key;
    size_t firsttool = 0, endtool = 0;
    int32_t length = 0, shown = 0;  // with the gap after it, and without
  };
  std::vector<measured> groups;
  int32_t widest = kLeastTool;
  for (const auto& [builtin, inst] : sources) {
    measured m;
    m.key = sourcekey{builtin, inst};
    m.firsttool = mTools.size();
    int32_t along = kGrip;
    addtools(builtin, inst, along, widest);
    m.endtool = mTools.size();
    m.shown = std::max(kGrip, along - kToolGap);
    m.length = along + kGroupGap;
    groups.push_back(m);
  }
  std::vector<moveGroupStruct> list;
  auto entry = [&](size_t g, const rowplace& p) {
    moveGroupStruct e;
    e.group = static_cast<int32_t>(g);
    e.row = p.row;
    e.start = p.start;
    e.end = p.start + groups[g].length - 1;
    return e;
  };
  // The groups with a place first, in the order they stand, then the new
  // ones where they fit.
  std::vector<size_t> placed, fresh;
  for (size_t g = 0; g < groups.size(); g++)
    (gPlaces.count({mToolbar, groups[g].key}) != 0 ? placed : fresh).push_back(g);
  for (size_t g : placed) {
    const size_t at = moveArrayInsertGroup(list, entry(g, gPlaces[{mToolbar, groups[g].key}]));
    moveArrayMakeRoom(list, at, extent);
  }
  for (size_t g : fresh) {
    int16_t rows = 1;
    for (const moveGroupStruct& e : list) rows = std::max(rows, static_cast<int16_t>(e.row + 1));
    moveArrayInsertGroup(list, entry(g, getInsertPos(list, rows, 0, groups[g].length, extent)));
  }
  removeEmptyRows(list);
  // Only the groups that stand here keep a place on this strip.
  for (auto it = gPlaces.begin(); it != gPlaces.end();)
    it = it->first.first == mToolbar ? gPlaces.erase(it) : std::next(it);
  mRows = 1;
  for (const moveGroupStruct& e : list) {
    gPlaces[{mToolbar, groups[static_cast<size_t>(e.group)].key}] = rowplace{e.row, e.start};
    mRows = std::max(mRows, e.row + 1);
  }
  mExtent = kLeftEdge;
  mPitch = widest + 2 * kToolTop;
  for (const moveGroupStruct& e : list) {
    const measured& m = groups[static_cast<size_t>(e.group)];
    toolgroupinst* const inst = const_cast<toolgroupinst*>(m.key.second);
    if (vertical()) {
      const int32_t left = kToolTop + e.row * mPitch;
      for (size_t i = m.firsttool; i < m.endtool; i++) {
        mTools[i].r = offset(mTools[i].r, e.start, 0);
        mTools[i].r.left = left;
        mTools[i].r.right = left + widest - 1;
      }
      mGroups.push_back(group{inst, m.key.first, qrect{e.start, left, e.start + m.shown - 1, left + widest - 1}});
      continue;
    }
    const int32_t row = mToolbar == kBottomToolbar ? mRows - 1 - e.row : e.row;
    const int32_t dv = row * mRowHeight;
    for (size_t i = m.firsttool; i < m.endtool; i++) mTools[i].r = offset(mTools[i].r, dv, e.start);
    mGroups.push_back(group{inst, m.key.first,
                            qrect{kToolTop + dv, e.start, mRowHeight - 1 - kToolTop + dv, e.start + m.shown - 1}});
    mExtent = std::max(mExtent, e.end + 1);
  }
  if (vertical()) mExtent = mPitch * mRows;
}

int32_t dockwindow::placedrop(int32_t builtin, toolgroupinst* inst, const qrect& outline, const qpoint& mouse) {
  const rowextent extent = rowsextent();
  const qrect b = mOS->bounds();
  const sourcekey dropped{builtin, inst};
  std::vector<moveGroupStruct> list;
  std::vector<sourcekey> keys;
  for (const group& g : mGroups) {
    const sourcekey key{g.builtin, g.inst};
    if (key == dropped) continue;
    const auto p = gPlaces.find({mToolbar, key});
    if (p == gPlaces.end()) continue;
    moveGroupStruct e;
    e.group = static_cast<int32_t>(keys.size());
    e.row = p->second.row;
    e.start = p->second.start;
    e.end = (vertical() ? g.r.bottom : g.r.right) + kToolGap + kGroupGap;
    keys.push_back(key);
    moveArrayInsertGroup(list, e);
  }
  moveGroupStruct e;
  e.group = static_cast<int32_t>(keys.size());
  keys.push_back(dropped);
  // A side strip's outline spans its columns: the mouse picks one.
  e.row = vertical() ? rowof(qpoint{0, mouse.h - b.left}) : rowof(qpoint{outline.top - b.top, 0});
  e.start = vertical() ? outline.top - b.top : outline.left - b.left;
  const int32_t length = vertical() ? outline.bottom - outline.top + 1 : outline.right - outline.left + 1;
  e.end = e.start + length + kToolGap + kGroupGap - 1;
  moveArrayMakeRoom(list, moveArrayInsertGroup(list, e), extent);
  removeEmptyRows(list);
  int32_t index = 0, before = 0;
  for (const moveGroupStruct& m : list) {
    const sourcekey& key = keys[static_cast<size_t>(m.group)];
    gPlaces[{mToolbar, key}] = rowplace{m.row, m.start};
    if (key == dropped) before = index;
    if (key.second != nullptr) index++;
  }
  return before;
}

// A floating group: its title strip across the top, its tools below in
// rows of as many as its shape holds.
void dockwindow::layoutfloating() {
  if (mBuiltin == 0 && !superinst::isvalid(mInst)) return;
  int32_t along = kLeftEdge, widest = kLeastTool;
  addtools(mBuiltin, mInst, along, widest);
  mResizable = mBuiltin != 0 || resizable(mInst);
  const auto per = gPerRow.find(sourcekey{mBuiltin, mInst});
  const int32_t perrow = per != gPerRow.end() && per->second > 0 ? per->second : static_cast<int32_t>(mTools.size());
  int32_t x = kLeftEdge, row = 0, inrow = 0, extent = kLeftEdge + kGrip;
  for (tool& t : mTools) {
    if (inrow == perrow) {
      ++row;
      inrow = 0;
      x = kLeftEdge;
    }
    const int32_t w = t.r.right - t.r.left + 1;
    t.r = qrect{kTitle + row * mRowHeight + kToolTop, x, kTitle + (row + 1) * mRowHeight - 1 - kToolTop, x + w - 1};
    x += w + kToolGap;
    extent = std::max(extent, x - kToolGap + kLeftEdge);
    ++inrow;
  }
  mRows = row + 1;
  mExtent = std::max(extent, titlewidth());
  mGroups.push_back(group{mInst, mBuiltin, qrect{0, 0, kTitle - 1, mExtent - 1}});
}

// The title a floating group shows: its class's title, or the built-in
// group's own.
std::string dockwindow::title() const {
  if (mBuiltin != 0) return readbuiltingroup(mBuiltin).title;
  if (!superinst::isvalid(mInst)) return {};
  str255 text;
  mInst->grouptitle(text);
  return std::string(text.view());
}

int32_t dockwindow::titlewidth() const {
  const std::string t = title();
  return menutextwidth(t, t.size(), toolspec()) + 2 * kToolPad + kCloseBox + kToolPad;
}

bool dockwindow::resizable(toolgroupinst* inst) {
  std::unique_ptr<appfmt> fmt = superinst::isvalid(inst) ? inst->ownclass() : nullptr;
  if (fmt == nullptr) return false;
  crbtype* head = convrec::rowin(fmt->getfvalp(kFmtColHeader, 0), convrec::toolbardef(), convrec::kBarColumns);
  return head != nullptr && head->getlong(convrec::kBarResizable) == 1;
}

qrect dockwindow::closebox() const {
  const int32_t right = mExtent - 1 - (kTitle - kCloseBox) / 2;
  const int32_t top = (kTitle - kCloseBox) / 2;
  return qrect{top, right - kCloseBox + 1, top + kCloseBox - 1, right};
}

qrect dockwindow::growbox() const {
  if (!mResizable || mOS == nullptr) return qrect{-1000, -1000, -999, -999};
  const qrect b = mOS->bounds();
  const int32_t bottom = b.bottom - b.top, right = b.right - b.left;
  return qrect{bottom - kGrowBox, right - kGrowBox, bottom, right};
}

std::vector<dockwindow::shape> dockwindow::resizeshapes(const std::vector<qpoint>& across,
                                                        const std::vector<qpoint>& down,
                                                        const std::vector<bool>& separator, bool canvertical) {
  std::vector<shape> out;
  const auto n = static_cast<int32_t>(across.size());
  int32_t separators = 0, thickness = 0;
  for (int32_t k = 0; k < n; k++)
    if (separator[static_cast<size_t>(k)]) {
      ++separators;
      thickness = std::min(across[static_cast<size_t>(k)].h, across[static_cast<size_t>(k)].v);
    }
  int32_t lastrows = -1;
  for (int32_t k = 1; k <= n; k++) {
    const bool column = k == 1 && n > 1;
    if (column && !canvertical) continue;
    const std::vector<qpoint>& sizes = column ? down : across;
    const int32_t rows = (n + k - 1) / k;
    if (rows == lastrows) continue;
    lastrows = rows;
    int32_t w = 0, h = 0;
    for (int32_t r = 0; r < rows; r++) {
      int32_t rw = 0, rh = 0;
      for (int32_t i = r * k; i < std::min(n, (r + 1) * k); i++) {
        rw += sizes[static_cast<size_t>(i)].h;
        rh = std::max(rh, sizes[static_cast<size_t>(i)].v);
      }
      w = std::max(w, rw);
      h = std::max(h, rh);
    }
    const int32_t height = k == 1 ? h * (rows - separators) + thickness * separators : h * rows;
    const shape made{qpoint{height + 4, w + 4}, k};
    const size_t keep = canvertical ? 2 : 1;
    if (!out.empty() && out.size() >= keep && out.back().size.h == made.size.h)
      out.back() = made;
    else
      out.push_back(made);
  }
  return out;
}

std::vector<dockwindow::shape> dockwindow::shapes() const {
  std::vector<qpoint> across, down;
  std::vector<bool> separator;
  for (const tool& t : mTools) {
    const int32_t w = t.r.right - t.r.left + 1, h = mRowHeight - 2 * kToolTop;
    const bool sep = t.type == kToolSeparator;
    across.push_back(qpoint{h, w});
    down.push_back(sep ? qpoint{kSeparator, w} : qpoint{h, w});
    separator.push_back(sep);
  }
  return resizeshapes(across, down, separator, true);
}

size_t dockwindow::shapeat(const std::vector<shape>& list, int32_t x) {
  for (size_t i = 1; i < list.size(); i++)
    if (x < (list[i - 1].size.h + list[i].size.h) / 2) return i - 1;
  return list.empty() ? 0 : list.size() - 1;
}

// The close box of a floating group's title strip: an instance closes; a
// built-in group of the program goes, and is not opened at the next start.
void dockwindow::startgrow(int32_t x) {
  gGrow = growstate{};
  gGrow.shapes = shapes();
  if (gGrow.shapes.empty()) return;
  gGrow.on = true;
  gGrow.key = sourcekey{mBuiltin, mInst};
  gGrow.left = mOS->bounds().left;
  gGrow.start = gGrow.chosen = shapeat(gGrow.shapes, x);
  const auto per = gPerRow.find(gGrow.key);
  for (size_t k = 0; k < gGrow.shapes.size(); k++)
    if (per != gPerRow.end() && gGrow.shapes[k].perrow == per->second) gGrow.start = gGrow.chosen = k;
  SDL_CaptureMouse(SDL_TRUE);
}

// While growing the mouse chooses the shape nearest it; the release gives
// the group that shape.
bool dockwindow::grow(const SDL_Event& e) {
  if (e.type == SDL_MOUSEMOTION) {
    gGrow.chosen = shapeat(gGrow.shapes, eventpointx(e.motion.windowID, e.motion.x) - gGrow.left);
    return true;
  }
  if (e.type != SDL_MOUSEBUTTONUP) return e.type == SDL_MOUSEBUTTONDOWN;
  gGrow.chosen = shapeat(gGrow.shapes, eventpointx(e.button.windowID, e.button.x) - gGrow.left);
  SDL_CaptureMouse(SDL_FALSE);
  const growstate g = gGrow;
  gGrow = growstate{};
  if (g.chosen != g.start) {
    gPerRow[g.key] = g.shapes[g.chosen].perrow;
    refresh();
  }
  return true;
}

int32_t dockwindow::eventpointx(uint32_t window, int32_t x) {
  for (dockwindow* d : gFloats)
    if (d->mOS != nullptr && d->mOS->id() == window) return d->mOS->bounds().left + x;
  for (dockwindow* d : gDocks)
    if (d != nullptr && d->mOS != nullptr && d->mOS->id() == window) return d->mOS->bounds().left + x;
  return x;
}

void dockwindow::closegroup() {
  static constexpr int32_t kStartGroups[] = {kGroupStandard, kGroupView, kGroupDesktop, kGroupTools};
  static constexpr int32_t kFirstStartKey = 1000;
  if (mBuiltin != 0) {
    const int32_t builtin = mBuiltin;
    for (size_t k = 0; k < std::size(kStartGroups); k++) {
      if (kStartGroups[k] != builtin) continue;
      int32_t on = 1;
      const auto key = static_cast<int32_t>(kFirstStartKey + k);
      CFGgetConfigLong(cfgIdeToolbars, key, on, 1);
      if (on != 0) {
        CFGsetConfigLong(cfgIdeToolbars, key, 0);
        CFGsave();
      }
    }
    gTLBmanager->removeToolGroup(builtin);
  } else if (superinst::isvalid(mInst)) {
    mInst->close(1, 1, 0);
  }
  // This window goes with the refresh: nothing of it is used after.
  refresh();
}

int32_t dockwindow::toolat(int32_t x, int32_t y) const {
  for (size_t i = 0; i < mTools.size(); i++) {
    const qrect& r = mTools[i].r;
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t dockwindow::thickness() const { return vertical() ? mExtent : mRowHeight * mRows; }

int32_t dockwindow::gripat(int32_t x, int32_t y) const {
  if (mToolbar == kFloatingToolbar)
    return !mGroups.empty() && y >= 0 && y < kTitle && !inrect(closebox(), qpoint{y, x}) ? 0 : -1;
  for (size_t i = 0; i < mGroups.size(); i++) {
    qrect r = mGroups[i].r;
    if (vertical())
      r.bottom = r.top + kGrip - 1;
    else
      r.right = r.left + kGrip - 1;
    if (inrect(r, qpoint{y, x})) return static_cast<int32_t>(i);
  }
  return -1;
}

qpoint dockwindow::toscreen(int32_t x, int32_t y) const {
  const qrect b = mOS->bounds();
  return qpoint{b.top + y, b.left + x};
}

// The band of the screen that drops onto a docked toolbar: its strip
// while it shows, else a strip's thickness along its edge.
qrect dockwindow::band(int16_t toolbar) {
  const dockwindow* d = current(toolbar);
  if (d != nullptr && d->mShown && d->mOS != nullptr) return d->mOS->bounds();
  return edgeframe(toolbar, rowheightof(toolbar));
}

// The docked toolbar under a point of the screen, else the floating one.
int16_t dockwindow::toolbarat(const qpoint& screen) {
  for (int16_t n = kTopToolbar; n < kFloatingToolbar; n++)
    if (inrect(band(n), screen)) return n;
  return kFloatingToolbar;
}

bool dockwindow::dragging() { return gDrag.on; }
qrect dockwindow::dragoutline() { return gDrag.lastrect; }

void dockwindow::startdrag(dockwindow* from, int32_t i, const qpoint& at) {
  const group& g = from->mGroups[static_cast<size_t>(i)];
  qpoint tl = from->toscreen(g.r.left, g.r.top), br = from->toscreen(g.r.right, g.r.bottom);
  if (from->mToolbar == kFloatingToolbar) {
    // A floating group's window moves whole.
    const qrect b = from->mOS->bounds();
    tl = qpoint{b.top, b.left};
    br = qpoint{b.bottom, b.right};
  }
  gDrag = dragstate{g.inst, g.builtin, from->mToolbar, at, at, qrect{tl.v, tl.h, br.v, br.h}, {}, from->mToolbar, true};
  gDrag.lastrect = gDrag.startrect;
  // The mouse is the strip's before the outline's window shows, so that
  // its moves are counted from the strip, which stays where it is.
  SDL_CaptureMouse(SDL_TRUE);
  qrect screen;
  doGetMainScreen(&screen);
  GDIdrawDragSelectRect(&screen, &gDrag.startrect, 0);
}

// The outline follows the mouse: on a docked strip one strip thick, the
// group's length along it from just before the mouse; off the strips the
// group's own rectangle moved by the mouse's travel.
void dockwindow::dragto(const qpoint& at) {
  gDrag.last = at;
  gDrag.target = toolbarat(at);
  const qrect& s = gDrag.startrect;
  const bool wasvertical = gDrag.from == kLeftToolbar || gDrag.from == kRightToolbar;
  const int32_t length = wasvertical ? s.bottom - s.top + 1 : s.right - s.left + 1;
  qrect outline;
  if (gDrag.target == kFloatingToolbar) {
    const int32_t dv = at.v - gDrag.start.v, dh = at.h - gDrag.start.h;
    outline = qrect{s.top + dv, s.left + dh, s.bottom + dv, s.right + dh};
  } else {
    outline = band(gDrag.target);
    if (gDrag.target == kLeftToolbar || gDrag.target == kRightToolbar) {
      outline.top = std::max(outline.top, at.v - kDropOffset);
      outline.bottom = outline.top + length - 1;
    } else {
      const int32_t pitch = rowheightof(gDrag.target);
      const int32_t rows = (outline.bottom - outline.top + 1) / pitch;
      outline.top += std::clamp((at.v - outline.top) / pitch, 0, std::max(rows - 1, 0)) * pitch;
      outline.bottom = outline.top + pitch - 1;
      outline.left = std::max(outline.left, at.h - kDropOffset);
      outline.right = outline.left + length - 1;
    }
  }
  if (samerect(outline, gDrag.lastrect)) return;
  qrect screen;
  doGetMainScreen(&screen);
  GDIdrawDragSelectRect(&screen, &outline, 0);
  gDrag.lastrect = outline;
}

// The release: the outline goes, and unless it stands where it started the
// group moves to the strip under the mouse (shown when it was hidden),
// before the group there the mouse is over, or onto the floating strip at
// the outline.
void dockwindow::drop() {
  qrect screen;
  doGetMainScreen(&screen);
  GDIdrawDragSelectRect(&screen, &gDrag.lastrect, 1);
  SDL_CaptureMouse(SDL_FALSE);
  const dragstate d = gDrag;
  gDrag = dragstate{};
  if (samerect(d.lastrect, d.startrect)) return;
  if (d.builtin != 0) {
    // A built-in group goes last on the strip it is dropped on, at the
    // place it was dropped at on a top or bottom one.
    if (d.target == kFloatingToolbar) gFloatPlaces[sourcekey{d.builtin, nullptr}] = qpoint{d.lastrect.top, d.lastrect.left};
    dockwindow* onto = current(d.target);
    if (d.target != kFloatingToolbar && onto != nullptr && onto->mShown)
      onto->placedrop(d.builtin, nullptr, d.lastrect, d.last);
    gTLBmanager->removeToolGroup(d.builtin);
    gTLBmanager->showToolbar(d.target);
    gTLBmanager->addToolGroup(d.target, d.builtin);
    refresh();
    return;
  }
  if (!superinst::isvalid(d.inst)) return;
  if (d.target == kFloatingToolbar) {
    gFloatPlaces[sourcekey{0, d.inst}] = qpoint{d.lastrect.top, d.lastrect.left};
    if (d.from != kFloatingToolbar) gTLBmanager->moveInstance(d.inst, kFloatingToolbar, SIZE_MAX);
  } else {
    dockwindow* onto = current(d.target);
    const bool shown = onto != nullptr && onto->mShown;
    // The strip gives the group the place it was dropped at, the others
    // making room for it.
    size_t index = SIZE_MAX;
    if (shown) {
      // The manager counts the group's own place on the strip it leaves.
      index = static_cast<size_t>(onto->placedrop(0, d.inst, d.lastrect, d.last));
      const std::vector<toolgroupinst*>& there = gTLBmanager->instances(d.target);
      const auto was = static_cast<size_t>(std::find(there.begin(), there.end(), d.inst) - there.begin());
      if (was <= index && was < there.size()) index++;
    }
    gTLBmanager->showToolbar(d.target);
    gTLBmanager->moveInstance(d.inst, d.target, index);
  }
  refresh();
}

// A double click on a grip: a docked group floats (next to its strip, or
// back where it floated last), a floating one docks again where it stood.
void dockwindow::flip(dockwindow* from, int32_t i) {
  toolgroupinst* const inst = from->mGroups[static_cast<size_t>(i)].inst;
  if (const int32_t builtin = from->mGroups[static_cast<size_t>(i)].builtin; builtin != 0) {
    // A built-in group floats, or docks at the top again.
    const int16_t to = from->mToolbar == kFloatingToolbar ? kTopToolbar : kFloatingToolbar;
    gTLBmanager->removeToolGroup(builtin);
    gTLBmanager->showToolbar(to);
    gTLBmanager->addToolGroup(to, builtin);
    refresh();
    return;
  }
  const toolbarManager::place prev = gTLBmanager->previous(inst);
  const bool back = prev.toolbar >= 0 && prev.toolbar != from->mToolbar;
  if (from->mToolbar == kFloatingToolbar) {
    const int16_t to = back ? prev.toolbar : kTopToolbar;
    gTLBmanager->showToolbar(to);
    gTLBmanager->moveInstance(inst, to, back ? prev.index : SIZE_MAX);
    refresh();
    return;
  }
  if (back && prev.toolbar != kFloatingToolbar) {
    gTLBmanager->moveInstance(inst, prev.toolbar, prev.index);
    refresh();
    return;
  }
  const int16_t side = from->mToolbar;
  if (!back) {
    const qrect& g = from->mGroups[static_cast<size_t>(i)].r;
    const qpoint at = from->toscreen(g.left, g.top);
    const qrect bar = from->mOS->bounds();
    qpoint& place = gFloatPlaces[sourcekey{0, inst}];
    switch (side) {
      case kTopToolbar: place = qpoint{bar.bottom + 1 + kFloatGap, at.h}; break;
      case kBottomToolbar: place = qpoint{bar.top - kFloatGap, at.h}; break;
      case kLeftToolbar: place = qpoint{at.v, bar.right + 1 + kFloatGap}; break;
      default: place = qpoint{at.v, bar.left - kFloatGap}; break;
    }
  }
  gTLBmanager->moveInstance(inst, kFloatingToolbar, SIZE_MAX);
  refresh();
  // Above a bottom strip and left of a right one the window ends kFloatGap
  // before it.
  const auto made = std::find_if(gFloats.begin(), gFloats.end(), [&](dockwindow* d) { return d->mInst == inst; });
  if (!back && made != gFloats.end() && (side == kBottomToolbar || side == kRightToolbar)) {
    const qpoint size = (*made)->floatsize();
    qpoint& place = gFloatPlaces[sourcekey{0, inst}];
    if (side == kBottomToolbar) place.v -= size.v;
    else place.h -= size.h;
    refresh();
  }
}

namespace {

// A point of an event in a strip's window on the screen; the drag's own
// strip for a window that is none of them.
qpoint eventpoint(uint32_t window, int32_t x, int32_t y, dockwindow* fallback) {
  for (int16_t n = 0; n < kFloatingToolbar; n++)
    if (dockwindow* d = dockwindow::current(n); d != nullptr && d->oswindow() != nullptr && d->oswindow()->id() == window)
      fallback = d;
  for (dockwindow* d : dockwindow::floaters())
    if (d->oswindow() != nullptr && d->oswindow()->id() == window) fallback = d;
  // Under the mouse the rubber band's own window may take the events.
  if (OSwindow* band = GDIdragSelectWindow(); band != nullptr && band->id() == window) {
    const qrect b = band->bounds();
    return qpoint{b.top + y, b.left + x};
  }
  const qrect b = fallback != nullptr && fallback->oswindow() != nullptr ? fallback->oswindow()->bounds() : qrect{};
  return qpoint{b.top + y, b.left + x};
}

}  // namespace

bool dockwindow::takeany(const SDL_Event& e) {
  if (gDrag.on) {
    dockwindow* const from = current(gDrag.from);
    if (e.type == SDL_MOUSEMOTION) {
      dragto(eventpoint(e.motion.windowID, e.motion.x, e.motion.y, from));
      return true;
    }
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
      // A release the outline's window takes carries the point of the last
      // move, counted from where the outline stood before that move: the
      // outline stands where that move put it.
      const OSwindow* band = GDIdragSelectWindow();
      if (band == nullptr || band->id() != e.button.windowID)
        dragto(eventpoint(e.button.windowID, e.button.x, e.button.y, from));
      drop();
      return true;
    }
    return e.type == SDL_MOUSEBUTTONDOWN;
  }
  if (gGrow.on) return grow(e);
  // A window may go while it takes the event: the list is a copy, and the
  // first that takes it is the last asked.
  std::vector<dockwindow*> all(gDocks.begin(), gDocks.end());
  all.insert(all.end(), gFloats.begin(), gFloats.end());
  for (dockwindow* d : all)
    if (d != nullptr && d->take(e)) return true;
  return false;
}

bool dockwindow::take(const SDL_Event& e) {
  if (mOS == nullptr) return false;
  if (e.type == SDL_MOUSEMOTION) {
    const bool here = mShown && e.motion.windowID == mOS->id();
    hover(here ? toolat(e.motion.x, e.motion.y) : -1);
    return false;
  }
  if (e.type != SDL_MOUSEBUTTONDOWN || !mShown || e.button.windowID != mOS->id()) return false;
  closetip();
  if (e.button.button == SDL_BUTTON_RIGHT) {
    contextmenu(qpoint{e.button.y, e.button.x});
    return true;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return true;
  if (mToolbar == kFloatingToolbar && inrect(closebox(), qpoint{e.button.y, e.button.x})) {
    closegroup();
    return true;
  }
  if (mToolbar == kFloatingToolbar && inrect(growbox(), qpoint{e.button.y, e.button.x})) {
    startgrow(e.button.x);
    return true;
  }
  if (const int32_t g = gripat(e.button.x, e.button.y); g >= 0) {
    if (e.button.clicks >= 2)
      flip(this, g);
    else
      startdrag(this, g, toscreen(e.button.x, e.button.y));
    return true;
  }
  const int32_t i = toolat(e.button.x, e.button.y);
  if (i >= 0) {
    // The click may close the instance: the tools are laid out again, and
    // the tool is a copy.
    const tool t = mTools[static_cast<size_t>(i)];
    if (t.builtin != 0) {
      clickbuiltin(t, static_cast<size_t>(i));
    } else if (t.enabled && superinst::isvalid(t.inst) && t.type == kToolMenu) {
      popmenu(t);
    } else if (t.enabled && superinst::isvalid(t.inst) && toolchooses(t.type)) {
      popchoices(t);
    } else if (t.enabled && superinst::isvalid(t.inst) && !(t.type == kToolRadio && t.checked)) {
      if (t.type == kToolCheck || t.type == kToolRadio) t.inst->setchecked(t.n, !t.checked);
      t.inst->doclick(t.n);
    }
    refresh();
  }
  return true;
}

qpoint dockwindow::popupat(const qrect& r, const qpoint& size) const {
  switch (mToolbar) {
    case kBottomToolbar: return toscreen(r.left, r.top - size.v);
    case kLeftToolbar: return toscreen(r.right, r.top);
    case kRightToolbar: return toscreen(r.left - size.h, r.top);
    default: return toscreen(r.left + 1, r.bottom + 4);
  }
}

// A menu button's menu: the menu class its text names in its instance's
// library, opened in the instance's task and popped up by the button;
// nothing when no menu class has the name.
void dockwindow::popmenu(const tool& t) {
  tqappfile* const lib = t.inst->getfref().app;
  int32_t number = 0;
  short type = 0;
  if (!wrprops::listedclass(lib, str255(t.text.c_str(), kCsetNative), number, type) || type != kFmtMenu) return;
  menuinst* made = nullptr;
  menuinst::open(fmtref{lib, number}, nullptr, menuinst::kUnlisted, 1, nullptr, nullptr, 0, &made, dynamic_cast<appinst*>(t.inst->gettask()));
  if (made == nullptr) return;
  popupandrun(made, popupat(t.r, paintmenu(nullptr, made->platformmenu().index(), -1)));
}

void dockwindow::clickbuiltin(const tool& t, size_t at) {
  if (!t.enabled || t.type == kToolSeparator) return;
  if (t.type == kToolRadio) {
    if (t.checked) return;
    // The radio buttons next to it are its group: only it is checked.
    size_t first = at, last = at;
    while (first > 0 && mTools[first - 1].builtin == t.builtin && mTools[first - 1].type == kToolRadio) --first;
    while (last + 1 < mTools.size() && mTools[last + 1].builtin == t.builtin && mTools[last + 1].type == kToolRadio)
      ++last;
    for (size_t k = first; k <= last; k++) gStates[statekey(mTools[k])].checked = k == at;
  } else if (t.type == kToolCheck) {
    gStates[statekey(t)].checked = !t.checked;
  }
  if (t.type == kToolMenu && t.menuflag) {
    popbuiltinmenu(t);
    return;
  }
  if (toolchooses(t.type)) {
    popchoices(t);
    return;
  }
  runcommand(t);
}

void dockwindow::contextmenu(const qpoint& at) {
  qmenu menu;
  if (!menu.open(kMenuToolbarContext, kMenuToolbarContext)) return;
  const menupick pick = trackmenu(nullptr, toscreen(at.h, at.v), menu.index(), false, nullptr, -1);
  const mhantype* picked = qmenu::record(pick.record);
  const int32_t id = picked != nullptr && pick.line > 0 ? picked->lines[static_cast<size_t>(pick.line)].id : 0;
  if (id != kLineToolbarOptions) return;
  tqcmd* command = new tqcGnum(kGnumIdeToolbars);
  command->exec();  // consumed
}

void dockwindow::runcommand(const tool& t) {
  if (t.command == 0) return;
  tqcmd* command = new tqcGnum(t.command);
  command->exec();  // consumed
}

// Pops a menu up by the tool and gives the record and line picked.
menupick dockwindow::popat(const tool& t, int16_t index) const {
  return trackmenu(nullptr, popupat(t.r, paintmenu(nullptr, index, -1)), index, false, nullptr, -1);
}

void dockwindow::popbuiltinmenu(const tool& t) {
  qmenu menu;
  if (!menu.open(t.command, qmenu::stdresno(t.command))) return;
  const menupick pick = popat(t, menu.index());
  tqcmd* command = pick.record != 0 ? mbarcmd(qmenu::record(pick.record), pick.line, makekey(), 0) : nullptr;
  if (command != nullptr) command->exec();  // consumed
}

void dockwindow::popchoices(const tool& t) {
  if (t.choices.empty()) return;
  // A tool's menu shows at most this many of its lines.
  constexpr size_t kMostChoices = 64;
  qmenu menu;
  menu.open(kMenuToolLines, str255());
  menu.clear();
  for (size_t k = 0; k < std::min(t.choices.size(), kMostChoices); k++) {
    const auto id = static_cast<int32_t>(k + 1);
    menu.addline(id, str255(t.choices[k].c_str(), kCsetNative), qkey{}, 1, static_cast<int32_t>(k) == t.chosen ? 1 : 0,
                 0, 0);
  }
  const menupick pick = popat(t, menu.index());
  const mhantype* picked = qmenu::record(pick.record);
  const int32_t id = picked != nullptr && pick.line > 0 ? picked->lines[static_cast<size_t>(pick.line)].id : 0;
  menu.clear();
  menu.close();
  qmenu::checkdispose();
  if (id == 0) return;
  // A tool bound to a variable sets it (a list's current line, or the
  // line's text); the others keep what they chose.
  if (t.bound && superinst::isvalid(t.inst)) t.inst->setbound(t.n, id - 1);
  else gStates[statekey(t)].chosen = id - 1;
  const bool bound = t.bound;
  if (t.builtin != 0)
    runcommand(t);
  else if (superinst::isvalid(t.inst))
    t.inst->doclick(t.n);
  // The strips show the variable as it now is.
  if (bound) refresh();
}

void dockwindow::setbuiltinenabled(int32_t group, short n, bool on) {
  int8_t& enabled = gStates[std::pair<int64_t, short>{group, n}].enabled;
  const int8_t want = on ? 1 : 0;
  if (enabled == want) return;
  enabled = want;
  // The strip that shows the group draws it again.
  if (gTLBmanager != nullptr && gTLBmanager->findToolgroup(group) >= 0) refresh();
}

int32_t dockwindow::chosen(const tool& t) {
  if (t.bound) return t.chosen;
  const auto it = gStates.find(statekey(t));
  return it != gStates.end() ? it->second.chosen : -1;
}

void dockwindow::hover(int32_t i) {
  if (i == mHover) return;
  closetip();
  mHover = i;
  if (WNDisValid(mHwnd)) WNDinvalidateRect(mHwnd, nullptr);
  if (i < 0 || mTools[static_cast<size_t>(i)].tip.empty() || !toolbartips()) return;
  // Moving on from a tip that just closed, the next shows at once.
  if (gTipClosedAt != 0 && SDL_GetTicks() - gTipClosedAt <= kTipReopenMs)
    showtip();
  else
    WNDsetTimer(mHwnd, kTipTimer, kTipDelayMs, nullptr);
}

void dockwindow::showtip() {
  WNDkillTimer(mHwnd, kTipTimer);
  if (mHover < 0 || mHover >= static_cast<int32_t>(mTools.size())) return;
  const tool& t = mTools[static_cast<size_t>(mHover)];
  const qrect b = mOS->bounds();
  mTipText = t.tip;
  mTip = std::make_unique<tip>(t.tip, mToolbar,
                               qrect{b.top + t.r.top, b.left + t.r.left, b.top + t.r.bottom, b.left + t.r.right});
  wndevents::updateWindows();
}

void dockwindow::closetip() {
  if (WNDisValid(mHwnd)) WNDkillTimer(mHwnd, kTipTimer);
  if (mTip != nullptr) gTipClosedAt = SDL_GetTicks();
  mTip.reset();
  mTipText.clear();
}

qrect dockwindow::tiponscreen(const qrect& r) { return tip::onscreen(r); }

qrect dockwindow::tipbox(int16_t toolbar, const qrect& r, const qpoint& size) {
  switch (toolbar) {
    case kBottomToolbar: {
      // Its bottom left corner kTipBelow above the tool's top left.
      const int32_t bottom = r.top - kTipBelow;
      return qrect{bottom - size.v + 1, r.left, bottom, r.left + size.h - 1};
    }
    case kLeftToolbar: {
      const int32_t left = r.right + kTipBelow;
      return qrect{r.top, left, r.top + size.v - 1, left + size.h - 1};
    }
    case kRightToolbar: {
      // Its top right corner kTipBelow left of the tool's top left.
      const int32_t right = r.left - kTipBelow;
      return qrect{r.top, right - size.h + 1, r.top + size.v - 1, right};
    }
    default: {
      const int32_t top = r.bottom + kTipBelow;
      return qrect{top, r.left, top + size.v - 1, r.left + size.h - 1};
    }
  }
}

GDItextSpecStruct dockwindow::toolspec() {
  GDItextSpecStruct spec;
  spec.font = qfnt{kFontSize, xFONTfamilyFontNumber(kSansFamily), 0, 0, 0};
  spec.colour = kText;
  return spec;
}

size_t dockwindow::tiplines() const { return mTip ? mTip->lines() : 0; }

OSwindow* dockwindow::tipwindow() const { return mTip ? mTip->os() : nullptr; }

uint32_t dockwindow::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  if (msg == kWMtimer && wParam == kTipTimer) {
    showtip();
    return 0;
  }
  return paintedwindow::WndProc(h, msg, wParam, lParam, extra);
}

void dockwindow::paint(HDCstruct* dc, const qrect& client) {
  theme::drawMenuBarBackground(dc, client);
  // The edge that faces the working area; a floating strip is framed.
  switch (mToolbar) {
    case kTopToolbar: theme::line(dc, client.left, client.bottom, client.right, client.bottom, kEdge); break;
    case kBottomToolbar: theme::line(dc, client.left, client.top, client.right, client.top, kEdge); break;
    case kLeftToolbar: theme::line(dc, client.right, client.top, client.right, client.bottom, kEdge); break;
    case kRightToolbar: theme::line(dc, client.left, client.top, client.left, client.bottom, kEdge); break;
    default: theme::frame(dc, client, kEdge); break;
  }
  if (mToolbar == kFloatingToolbar) paintframe(dc, client);
  // A grip: two raised ridges across the strip.
  for (const group& g : mToolbar == kFloatingToolbar ? std::vector<group>{} : mGroups) {
    for (int32_t ridge = 3; ridge <= 5; ridge += 2) {
      if (vertical()) {
        const int32_t y = g.r.top + ridge;
        theme::line(dc, g.r.left + 2, y, g.r.right - 2, y, kGripDark);
        theme::line(dc, g.r.left + 2, y + 1, g.r.right - 2, y + 1, kGripLight);
      } else {
        const int32_t x = g.r.left + ridge;
        theme::line(dc, x, g.r.top + 2, x, g.r.bottom - 2, kGripDark);
        theme::line(dc, x + 1, g.r.top + 2, x + 1, g.r.bottom - 2, kGripLight);
      }
    }
  }
  GDItextSpecStruct spec = toolspec();
  GDIstartText(dc, &spec);
  const int32_t height = GDIfontPart(&spec.font, 0, kFontPartHeight);
  for (size_t index = 0; index < mTools.size(); index++) {
    const tool& t = mTools[index];
    if (t.type == kToolSeparator) {
      // A blank separator is only its space.
      if (t.blank) continue;
      if (vertical()) {
        const int32_t y = (t.r.top + t.r.bottom) / 2;
        theme::line(dc, t.r.left + 2, y, t.r.right - 2, y, kGripDark);
      } else {
        const int32_t x = (t.r.left + t.r.right) / 2;
        theme::line(dc, x, t.r.top + 2, x, t.r.bottom - 2, kGripDark);
      }
      continue;
    }
    if (toolholdsfield(t.type)) {
      paintbox(dc, t, height);
      continue;
    }
    theme::button b;
    b.kind = theme::kSmallBevel;
    b.state = t.enabled ? (t.checked ? theme::kPressed : theme::kActive) : theme::kInactive;
    b.value = t.checked ? 1 : 0;
    // The tool under the mouse shows so.
    if (static_cast<int32_t>(index) == mHover && t.enabled) b.adornment |= theme::kAdornHot;
    theme::drawButton(dc, t.r, b);
    if (t.type >= kToolColourPicker) paintsample(dc, t);
    if (t.type == kToolMenu || t.type == kToolList || t.type >= kToolColourPicker) {
      const int32_t mid = (t.r.top + t.r.bottom) / 2;
      const qrect arrow{mid - kArrowHeight / 2, t.r.right - kArrowInset - kArrowWidth + 1,
                        mid - kArrowHeight / 2 + kArrowHeight - 1, t.r.right - kArrowInset};
      theme::triangle(dc, arrow, theme::arrow::down, t.enabled ? kText : kTextDisabled);
    }
    if (t.type >= kToolColourPicker) continue;
    int32_t textleft = t.r.left + kToolPad;
    if (t.icon != 0) {
      // Before the text, or alone in the middle of a tool without one
      // (left of a menu's arrow); pressed while checked, greyed disabled.
      const int32_t room = t.r.right - t.r.left + 1 -
                           (t.type == kToolMenu || t.type == kToolList ? kArrowWidth + kArrowInset : 0);
      const int32_t left = t.text.empty() ? t.r.left + (room - mIconSide) / 2 : t.r.left + kToolPad;
      const int32_t top = t.r.top + (t.r.bottom - t.r.top + 1 - mIconSide) / 2;
      const qrect box{top, left, top + mIconSide - 1, left + mIconSide - 1};
      GDIdrawManagedIcon(dc, t.icon, box, t.checked ? kIconPressed : kIconNormal, !t.enabled, kJstCentre, kJstCentre,
                         t.library);
      textleft = box.right + 1 + kIconGap;
    }
    GDIsetTextColor(dc, t.enabled ? kText : kTextDisabled);
    const int32_t top = t.r.top + (t.r.bottom - t.r.top + 1 - height) / 2;
    GDIdrawText(dc, textleft, top, reinterpret_cast<const uchar*>(t.text.data()),
                static_cast<int16_t>(std::min<size_t>(t.text.size(), INT16_MAX)), kJstLeft);
  }
  GDIendText(dc, &spec);
}

// A floating group's title strip with its title and close box, and the
// ridges of its grow box.
void dockwindow::paintframe(HDCstruct* dc, const qrect& client) {
  theme::fill(dc, qrect{0, 0, kTitle - 1, client.right}, kTitleBack);
  theme::line(dc, 0, kTitle - 1, client.right, kTitle - 1, kEdge);
  const qrect x = closebox();
  theme::frame(dc, x, kGripDark);
  theme::line(dc, x.left + 2, x.top + 2, x.right - 2, x.bottom - 2, kTitleText);
  theme::line(dc, x.left + 2, x.bottom - 2, x.right - 2, x.top + 2, kTitleText);
  const std::string t = title();
  GDItextSpecStruct spec = toolspec();
  GDIstartText(dc, &spec);
  GDIsetTextColor(dc, kTitleText);
  const int32_t height = GDIfontPart(&spec.font, 0, kFontPartHeight);
  size_t n = t.size();
  while (n > 0 && kToolPad + menutextwidth(t, n, spec) > x.left - kToolPad) --n;
  GDIdrawText(dc, kToolPad, (kTitle - height) / 2, reinterpret_cast<const uchar*>(t.data()), static_cast<int16_t>(n),
              kJstLeft);
  GDIendText(dc, &spec);
  if (!mResizable) return;
  const qrect g = growbox();
  for (int32_t k = 1; k <= 3; k++) theme::line(dc, g.right - 2 * k, g.bottom, g.right, g.bottom - 2 * k, kGripDark);
}

// A tool that holds a field: a white box with the value chosen and the
// arrow that drops its lines.
void dockwindow::paintbox(HDCstruct* dc, const tool& t, int32_t height) {
  theme::fill(dc, t.r, t.enabled ? kBoxBack : kBoxBackDisabled);
  theme::frame(dc, t.r, kEdge);
  const int32_t mid = (t.r.top + t.r.bottom) / 2;
  const qrect arrow{mid - kArrowHeight / 2, t.r.right - kArrowInset - kArrowWidth + 1,
                    mid - kArrowHeight / 2 + kArrowHeight - 1, t.r.right - kArrowInset};
  theme::triangle(dc, arrow, theme::arrow::down, t.enabled ? kText : kTextDisabled);
  if (t.chosen < 0 || t.chosen >= static_cast<int32_t>(t.choices.size())) return;
  const std::string& text = t.choices[static_cast<size_t>(t.chosen)];
  const int32_t room = t.r.right - kArrowInset - kArrowWidth - 2 - (t.r.left + kBoxPad);
  size_t n = text.size();
  const GDItextSpecStruct spec = toolspec();
  while (n > 0 && menutextwidth(text, n, spec) > room) --n;
  GDIsetTextColor(dc, t.enabled ? kText : kTextDisabled);
  GDIdrawText(dc, t.r.left + kBoxPad, t.r.top + (t.r.bottom - t.r.top + 1 - height) / 2,
              reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(n), kJstLeft);
}

// A picker's sample of the value it chose: the colour, the line's
// thickness, or the pattern (a cross of lines for the last).
void dockwindow::paintsample(HDCstruct* dc, const tool& t) {
  const int32_t mid = (t.r.top + t.r.bottom) / 2;
  const qrect box{mid - kSampleHeight / 2, t.r.left + kToolPad, mid - kSampleHeight / 2 + kSampleHeight - 1,
                  t.r.left + kToolPad + kSampleWidth - 1};
  const auto k = static_cast<size_t>(std::max(t.chosen, 0));
  const uint32_t ink = t.enabled ? kText : kTextDisabled;
  switch (t.type) {
    case kToolColourPicker:
      theme::fill(dc, box, kColours[std::min(k, std::size(kColours) - 1)]);
      theme::frame(dc, box, ink);
      break;
    case kToolLinePicker: {
      const int32_t w = kLineWidths[std::min(k, std::size(kLineWidths) - 1)];
      theme::fill(dc, qrect{mid - w / 2, box.left, mid - w / 2 + w - 1, box.right}, ink);
      break;
    }
    default: {
      theme::frame(dc, box, ink);
      const qrect in{box.top + 1, box.left + 1, box.bottom - 1, box.right - 1};
      if (k == 1) theme::fill(dc, in, ink);
      if (k == 2 || k == 5)
        for (int32_t y = in.top + 1; y <= in.bottom; y += 3) theme::line(dc, in.left, y, in.right, y, ink);
      if (k == 3 || k == 5)
        for (int32_t x = in.left + 1; x <= in.right; x += 3) theme::line(dc, x, in.top, x, in.bottom, ink);
      if (k == 4)
        for (int32_t x = in.left - in.bottom + in.top; x <= in.right; x += 3)
          theme::line(dc, std::max(x, in.left), in.top + std::max(in.left - x, 0), std::min(x + in.bottom - in.top, in.right),
                      in.bottom - std::max(x + in.bottom - in.top - in.right, 0), ink);
      break;
    }
  }
}
