// The DUDA component of the sticks library: a line whose two ends bounce
// around the field, drawn with a fading trail of its last ten places and
// moved on by a window timer every 70 milliseconds; its one property turns
// the trail's cycling through red, green and blue on and off.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "sdk/zemrasdk.h"

namespace {

enum : int16_t { kResLibrary = 1000, kResDuda = 2000, kResCycling = 4000 };
constexpr int32_t kPropCycling = 1;
const ECOproperty kStixProperties[] = {{kPropCycling, kResCycling, kExtTypeBoolean, 0, 0, 0, 0}};

constexpr uint32_t kMsgPaint = 15;
constexpr uint32_t kMsgEraseBackground = 20;
constexpr uint32_t kMsgTimer = 275;
constexpr int16_t kCompFlags = kExtKindField | kExtKindWindow;
constexpr intptr_t kInterfaceVersion = 0x10001;

constexpr uint32_t kTimerId = 100;
constexpr uint32_t kTimerMs = 70;
// The extended style bit the field's window gets (window long -20).
constexpr int32_t kLongExStyle = -20;
constexpr intptr_t kExStyleBit = 0x40000;

constexpr int32_t kBlackPen = 0;
constexpr int32_t kTextColourBrush = 0;
constexpr uint8_t kNumberFlag = 1;

constexpr int kStickRoom = 50;
// The trail length in use, which has to stay within kStickRoom because addDuda writes behind the
// last stick without checking.
constexpr uint16_t kTrailLimit = 10;
constexpr int16_t kStartStep = 2;
constexpr int32_t kNewestShade = 255;
// Ten sticks run from 255 down to 255 - 9 * 25 = 30. A trail of more than eleven would take the
// shade below 0, so the limit and this fall have to be changed together.
constexpr int32_t kShadeFall = 25;
// The colour phase: red, green and blue for a third each.
constexpr uint16_t kPhaseThird = 80;
// The phase advances by one per drawing, so at 70 milliseconds a tick the 240 phases last about 17
// seconds.
constexpr uint16_t kPhases = 3 * kPhaseThird;

// One stick: first end vertical, horizontal, second end vertical,
// horizontal.
struct sDudaPoint {
  int32_t v1 = 0;
  int32_t h1 = 0;
  int32_t v2 = 0;
  int32_t h2 = 0;
};

// Keeps the trail in sticks, oldest first, with count telling how many are in use. updateDuda is
// the one entry for drawing: it drops the oldest stick, adds a new one and draws them all, for a
// timer tick and a paint message alike.
class tqfDuda {
 public:
  explicit tqfDuda(HWNDstruct* w) : window(w) {
    WNDsetWindowLong(window, kLongExStyle, WNDgetWindowLong(window, kLongExStyle) | kExStyleBit);
  }
  intptr_t attributeSupport(uint32_t message, EXTCompInfo* eci);
  void updateDuda(HDCstruct* dc);

 private:
  void wipeOldest(HDCstruct* dc);
  void createNewDuda();
  void addDuda();
  void drawDuda(HDCstruct* dc);
  uint32_t shadeColour(int32_t shade) const;

  HWNDstruct* window;
  std::array<sDudaPoint, kStickRoom> sticks{};
  uint16_t limit = kTrailLimit;
  uint16_t count = 0;
  qrect area;
  int16_t h1Step = 0;
  int16_t v1Step = 0;
  int16_t h2Step = 0;
  int16_t v2Step = 0;
  uint16_t colourPhase = 0;
  uint8_t colourCycling = 1;
};

int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }

intptr_t tqfDuda::attributeSupport(uint32_t message, EXTCompInfo* eci) {
  if (message == kCompCanAssign) return 1;
  if (message == kCompGetProperty) {
    EXTfldval v;
    if (calledid(eci) == kPropCycling) v.setLong(colourCycling);
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  // No repaint is asked for, since the next timer tick draws in the new colours anyway.
  if (calledid(eci) == kPropCycling) colourCycling = static_cast<uint8_t>(EXTfldval(p->value).getLong() & 0xFF);
  return 1;
}

// The oldest stick drawn over in one-pixel black.
void tqfDuda::wipeOldest(HDCstruct* dc) {
  HPENstruct* before = GDIselectPen(dc, GDIgetStockPen(kBlackPen));
  GDIsetTextColor(dc, 0);
  GDIsetBkColor(dc, 0);
  const sDudaPoint& s = sticks[0];
  GDImoveTo(dc, s.h1, s.v1);
  GDIlineTo(dc, s.h2, s.v2);
  GDIselectPen(dc, before);
}

// A coordinate from the platform's generator, from 0 to the area's extent
// from low to high (0 for an area without one).
int32_t within(int32_t low, int32_t high) {
  // Both ends count: 0 to 199 gives a span of 200 and remainders from 0 to 199.
  const int32_t span = high - low + 1;
  const int value = std::rand();
  return span > 0 ? static_cast<int16_t>(value % span) : 0;
}
int16_t localPart(int tm::*part) {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  return static_cast<int16_t>(local ? local->*part : 0);
}

// Places the first stick at random, seeding from the clock's seconds for the first end and from
// its minutes for the second. Equal seeds give equal numbers, so the place depends on these two
// and the field's size.
void tqfDuda::createNewDuda() {
  sDudaPoint& s = sticks[0];
  std::srand(static_cast<unsigned>(localPart(&tm::tm_sec)));
  s.h1 = within(area.left, area.right);
  s.v1 = within(area.top, area.bottom);
  std::srand(static_cast<unsigned>(localPart(&tm::tm_min)));
  s.h2 = within(area.left, area.right);
  s.v2 = within(area.top, area.bottom);
  h1Step = v1Step = h2Step = v2Step = kStartStep;
  count = 1;
}

// A coordinate outside [0, edge] turns its step back.
void bounce(int32_t at, int32_t edge, int16_t& step) {
  // The coordinate itself is kept; the turned step acts from the next stick on. With edge 100 and
  // step 2 an end runs 98, 100, 102 and then back to 100.
  if (at < 0 || at > edge) step = static_cast<int16_t>(-step);
}

// Needs at least one stick to start from and a free place after it; updateDuda sees to both before
// calling.
void tqfDuda::addDuda() {
  const sDudaPoint& last = sticks[count - 1];
  sDudaPoint& s = sticks[count];
  s.h1 = last.h1 + h1Step;
  s.v1 = last.v1 + v1Step;
  s.h2 = last.h2 + h2Step;
  s.v2 = last.v2 + v2Step;
  bounce(s.h1, area.right, h1Step);
  bounce(s.v1, area.bottom, v1Step);
  bounce(s.h2, area.right, h2Step);
  bounce(s.v2, area.bottom, v2Step);
  ++count;
}

uint32_t tqfDuda::shadeColour(int32_t shade) const {
  const auto value = static_cast<uint32_t>(shade);
  // With cycling off the trail stays red, as red is the lowest byte of a colour. The same shade
  // 255 moved up by 8 bits is full green, by 16 bits full blue.
  if (!colourCycling || colourPhase < kPhaseThird) return value;
  return colourPhase < 2 * kPhaseThird ? value << 8 : value << 16;
}

void tqfDuda::drawDuda(HDCstruct* dc) {
  if (count == 0) return;
  int32_t shade = kNewestShade;
  // Goes from the newest stick back to the oldest, so the shade falls with age.
  for (int i = count - 1; i >= 0; --i, shade -= kShadeFall) {
    HPENstruct* pen = GDIcreatePen(1, shadeColour(shade), 0);
    HPENstruct* before = GDIselectPen(dc, pen);
    const sDudaPoint& s = sticks[static_cast<size_t>(i)];
    GDImoveTo(dc, s.h1, s.v1);
    GDIlineTo(dc, s.h2, s.v2);
    // The pen has to be out of the context before it is deleted.
    GDIselectPen(dc, before);
    GDIdeletePen(pen);
  }
  // Advances even with cycling off, so switching it on picks up wherever the phase has got to.
  colourPhase = static_cast<uint16_t>((colourPhase + 1) % kPhases);
}

void tqfDuda::updateDuda(HDCstruct* dc) {
  // Read anew at every update, so the ends bounce at the current edges after the window is
  // resized.
  WNDgetClientRect(window, &area);
  // Updates do not clear the field, so the stick about to be dropped has to be painted over. This
  // must come before the shift below, which overwrites sticks[0].
  if (count == limit) wipeOldest(dc);
  if (count == 0) {
    createNewDuda();
  } else {
    if (count == limit) {
      // Moves the trail down one place, making the second oldest stick sticks[0] and freeing the
      // last place for addDuda.
      for (int i = 1; i < count; ++i) sticks[static_cast<size_t>(i - 1)] = sticks[static_cast<size_t>(i)];
      --count;
    }
    addDuda();
  }
  ECOexcludeToolTipRect(window, dc);
  drawDuda(dc);
  // Number and knobs are drawn last so that the lines do not run over them.
  if (ECOisShowNumber(window)) ECOdrawNumberEx(window, dc, kNumberFlag);
  ECOdrawMultiKnobs(window, dc);
}

tqfDuda* find(EXTCompInfo* eci, HWNDstruct* window) { return static_cast<tqfDuda*>(ECOfindObject(eci, window)); }

// A second construct message for the window keeps the object it has.
intptr_t construct(HWNDstruct* window, EXTCompInfo* eci) {
  if (!find(eci, window)) ECOinsertObject(eci, window, new tqfDuda(window));
  WNDsetTimer(window, kTimerId, kTimerMs, nullptr);
  WNDinvalidateRect(window, nullptr);
  return 1;
}

intptr_t destruct(HWNDstruct* window, EXTCompInfo* eci) {
  // The timer stops before its object is deleted. A tick that finds no object goes to the default
  // procedure.
  WNDkillTimer(window, kTimerId);
  delete static_cast<tqfDuda*>(ECOremoveObject(eci, window));
  return 1;
}

intptr_t erase(HWNDstruct* window, uintptr_t wParam) {
  // The erase message carries its device context in wParam; returning 1 reports the background as
  // done.
  auto* dc = reinterpret_cast<HDCstruct*>(wParam);
  qrect r;
  WNDgetClientRect(window, &r);
  GDIfillRect(dc, &r, GDIgetStockBrush(kTextColourBrush));
  return 1;
}

}  // namespace

ZEMRA_EXPORT intptr_t GenericWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                     EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kMsgPaint:
      if (tqfDuda* d = find(eci, window)) {
        WNDpaintStruct ps;
        WNDbeginPaint(window, &ps);
        if (ps.dc) d->updateDuda(ps.dc);
        WNDendPaint(window, &ps);
        return 1;
      }
      break;
    case kMsgEraseBackground: return erase(window, wParam);
    case kMsgTimer:
      if (tqfDuda* d = find(eci, window)) {
        // A tick comes outside any paint message, so the context is borrowed from the window and
        // has to be given back. Without one this step is skipped, and the trail moves on at the
        // next tick.
        if (HDCstruct* dc = WNDstartDraw(window)) {
          d->updateDuda(dc);
          WNDendDraw(window, dc);
        }
        return 0;
      }
      break;
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return wParam == 1 ? ECOreturnCompID(gInstLib, eci, kResDuda, kCompFlags) : 0;
    case kCompProperties: return ECOreturnProperties(gInstLib, eci, kStixProperties, 1);
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: {
      tqfDuda* d = find(eci, window);
      return d ? d->attributeSupport(message, eci) : 0;
    }
    case kCompIcon: return eci->compid == kResDuda ? ECOreturnIcon(gInstLib, eci, 1) : 0;
    case kCompConstruct: return construct(window, eci);
    case kCompDestruct: return destruct(window, eci);
    case kCompVersion: return kInterfaceVersion;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
