// The RIDU component: a colour gradient from a start colour to an end
// colour across a field or a background object, down or across, in
// either sense. The gradient is at most 64 colour steps; each step the
// display shows closes a band, and each band is dithered from the colour
// before it to its own with 8 by 8 patterns of rising density.

#include <algorithm>
#include <cstdint>

#include "sdk/zemrasdk.h"

namespace {

enum : int32_t {
  kResLibrary = 1000,
  kResRidu = 2000,  // the component's name and id
  kResStart = 4000,
  kResEnd = 4001,
  kResDirection = 4002,
  kResFirstConstant = 7000,
  kResLastConstant = 7003,
};
enum : int32_t { kPropStart = 1, kPropEnd = 2, kPropDirection = 3 };

// Property flags: a colour; one of the component's constants.
constexpr int32_t kFlagColour = 0x01000000;
constexpr int32_t kFlagConstant = 0x00040000;

const ECOproperty kWashProperties[] = {
    {kPropStart, kResStart, kExtTypeInteger, kFlagColour, 0, 0, 0},
    {kPropEnd, kResEnd, kExtTypeInteger, kFlagColour, 0, 0, 0},
    {kPropDirection, kResDirection, kExtTypeInteger, kFlagConstant, 0, kResFirstConstant, kResLastConstant},
};

constexpr uint32_t kMsgEraseBackground = 20;
constexpr uint32_t kMsgPaint = 15;
constexpr intptr_t kLoadFlags = 0x1001;
// The kind flags of the component (a field) answered with its id.
constexpr int16_t kCompFlags = kExtKindField | kExtKindWindow;

// Colours the component starts with (system colours).
constexpr uint32_t kDefaultStart = 0x80000026;
constexpr uint32_t kDefaultEnd = 0x8000001E;

// The gradient's steps and the patterns' count and side.
constexpr int32_t kSteps = 64;
constexpr int32_t kPatterns = 64;
constexpr int32_t kLeastStripe = 2;

// Stock brush 0 fills with the text colour.
constexpr int32_t kTextColourBrush = 0;

struct ridu {
  uint32_t start = kDefaultStart;
  uint32_t end = kDefaultEnd;
  bool isField = true;
  int32_t direction = 0;
  bool down() const { return direction == 0 || direction == 1; }
  bool reversed() const { return direction == 1 || direction == 3; }
};

// A colour of 16 bits a component, as the platform keeps it.
struct rgb16 {
  uint16_t c[3] = {0, 0, 0};
};

rgb16 toPlatform(uint32_t colour) {
  const uint32_t real = GDIgetRealColor(colour);
  rgb16 out;
  for (int k = 0; k < 3; ++k) out.c[k] = static_cast<uint16_t>(((real >> (8 * k)) & 0xFF) * 257);
  return out;
}

uint32_t toColour(const rgb16& p) {
  return static_cast<uint32_t>(p.c[0] >> 8) | (static_cast<uint32_t>(p.c[1] >> 8) << 8) |
         (static_cast<uint32_t>(p.c[2] >> 8) << 16);
}

// Pattern p (1 to 64) sets the p cells of lowest rank in an 8 by 8
// ordered-dither matrix: pattern 1 one cell, pattern 64 every cell.
int32_t ditherRank(int32_t x, int32_t y) {
  int32_t rank = 0;
  for (int bit = 0; bit < 3; ++bit) {
    const int32_t xb = (x >> bit) & 1, yb = (y >> bit) & 1;
    rank |= ((xb ^ yb) << (5 - 2 * bit)) | (yb << (4 - 2 * bit));
  }
  return rank;
}
bool patternBit(int32_t pattern, int32_t x, int32_t y) { return ditherRank(x & 7, y & 7) < pattern; }

// A rectangle filled with a pattern: set cells in colour on, clear cells
// in colour off; runs of one colour along each row in one fill.
void fillPattern(HDCstruct* dc, const qrect& r, int32_t pattern, uint32_t on, uint32_t off) {
  HBRUSHstruct* brush = GDIgetStockBrush(kTextColourBrush);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    int32_t x = r.left;
    while (x < r.right) {
      const bool set = patternBit(pattern, x, y);
      int32_t run = x + 1;
      while (run < r.right && patternBit(pattern, run, y) == set) ++run;
      qrect cells{y, x, y + 1, run};
      GDIsetTextColor(dc, set ? on : off);
      GDIfillRect(dc, &cells, brush);
      x = run;
    }
  }
}

bool meets(const qrect& a, const qrect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// One band dithered from its colour before to the new one in stripes of
// at least two pixels, pattern 1 first.
void doDither(HDCstruct* dc, const ridu& r, uint32_t fresh, uint32_t before, const qrect& band) {
  const int32_t length = r.down() ? band.bottom - band.top + 1 : band.right - band.left + 1;
  int32_t stripes = kPatterns, step = 1;
  double stripe = static_cast<double>(length) / stripes;
  while (stripe < kLeastStripe && stripes > 1) {
    stripes /= 2;
    step *= 2;
    stripe = static_cast<double>(length) / stripes;
  }
  const auto cut = static_cast<int32_t>(stripe) + 1;
  double offset = 0;
  for (int32_t k = 0; k < stripes; ++k) {
    qrect s = band;
    const auto at = static_cast<int32_t>(offset);
    if (r.down()) {
      s.top = band.top + at;
      s.bottom = std::min(s.top + cut, band.bottom);
    } else {
      s.left = band.left + at;
      s.right = std::min(s.left + cut, band.right);
    }
    fillPattern(dc, s, step * k + 1, fresh, before);
    offset += stripe;
  }
}

void paint(HDCstruct* dc, const ridu& r, qrect area) {
  if (!dc) return;
  const uint32_t textColour = GDIgetTextColor(dc);
  // 2. The rectangle one pixel wider at the right and the bottom.
  qrect all = area;
  all.right += 1;
  all.bottom += 1;
  const int32_t length = r.down() ? all.bottom - all.top + 1 : all.right - all.left + 1;
  const double stepLength = static_cast<double>(length) / kSteps;
  // 3-4. The colours and their increments.
  const rgb16 first = toPlatform(r.reversed() ? r.end : r.start);
  const rgb16 last = toPlatform(r.reversed() ? r.start : r.end);
  int16_t increment[3];
  for (int k = 0; k < 3; ++k) increment[k] = static_cast<int16_t>((last.c[k] - first.c[k]) / kSteps);
  // 5-6. The bands.
  int32_t bandStart = r.down() ? all.top : all.left;
  int32_t bandEnd = bandStart + 1;
  rgb16 band = first, current = first;
  double accumulated = 0;
  for (int32_t i = 1; i <= kSteps; ++i) {
    accumulated += stepLength;
    for (int k = 0; k < 3; ++k) current.c[k] = static_cast<uint16_t>(current.c[k] + increment[k]);
    bool changes = i == kSteps;
    for (int k = 0; k < 3 && !changes; ++k) changes = (current.c[k] >> 12) != (band.c[k] >> 12);
    if (!changes) continue;
    bandEnd += static_cast<int32_t>(accumulated) + 1;
    qrect rect = all;
    if (r.down()) {
      rect.top = bandStart;
      rect.bottom = std::min(bandEnd, all.bottom);
    } else {
      rect.left = bandStart;
      rect.right = std::min(bandEnd, all.right);
    }
    if (meets(rect, area)) doDither(dc, r, toColour(current), toColour(band), rect);
    bandStart = bandEnd - 1;
    band = current;
    accumulated = 0;
  }
  // 7. The context's colour as it was.
  GDIsetTextColor(dc, textColour);
}

int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }

uint32_t identOf(uintptr_t wParam) { return (wParam & kCompBackgroundObject) ? kIdentBackground : 0; }

ridu* find(EXTCompInfo* eci, HWNDstruct* window, uintptr_t wParam) {
  return static_cast<ridu*>(ECOfindObject(eci, window, identOf(wParam)));
}

intptr_t attributeSupport(uint32_t message, HWNDstruct* window, EXTCompInfo* eci, ridu& r) {
  if (message == kCompCanAssign) return 1;
  if (message == kCompGetProperty) {
    EXTfldval v;
    switch (calledid(eci)) {
      case kPropStart: v.setLong(static_cast<int32_t>(r.start)); break;
      case kPropEnd: v.setLong(static_cast<int32_t>(r.end)); break;
      case kPropDirection: v.setLong(r.direction); break;
      default: break;
    }
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  const int32_t value = EXTfldval(p->value).getLong();
  switch (calledid(eci)) {
    case kPropStart: r.start = static_cast<uint32_t>(value); break;
    case kPropEnd: r.end = static_cast<uint32_t>(value); break;
    case kPropDirection: r.direction = value; break;
    default: break;
  }
  if (r.isField) WNDinvalidateRect(window, nullptr);
  else ECOinvalBackObj();
  return 1;
}

}  // namespace

ZEMRA_EXPORT intptr_t GenericWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                     EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return wParam == 1 ? ECOreturnCompID(gInstLib, eci, kResRidu, kCompFlags) : 0;
    case kCompCanRun: return 0;
    case kCompProperties: return ECOreturnProperties(gInstLib, eci, kWashProperties, 3);
    case kCompConstants: return ECOreturnConstants(gInstLib, eci, kResFirstConstant, kResLastConstant);
    case kCompLoadFlags: return kLoadFlags;
    case kCompIcon: return eci->compid == kResRidu ? ECOreturnIcon(gInstLib, eci, 1) : 0;
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompConstruct:
      if (!find(eci, window, wParam)) {
        auto* r = new ridu;
        r->isField = !(wParam & kCompBackgroundObject);
        ECOinsertObject(eci, window, r, identOf(wParam));
      }
      return 1;
    case kCompDestruct:
      delete static_cast<ridu*>(ECOremoveObject(eci, window, identOf(wParam)));
      return 1;
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: {
      ridu* r = find(eci, window, wParam);
      return r ? attributeSupport(message, window, eci, *r) : 0;
    }
    case kMsgEraseBackground:
    case kCompObjectOpaque: return 1;
    case kCompPaintObject:
      if (ridu* r = find(eci, window, wParam); r && lParam) {
        const auto* ps = reinterpret_cast<const WNDpaintStruct*>(lParam);
        paint(ps->dc, *r, qrect{ps->top, ps->left, ps->bottom, ps->right});
      }
      return 1;
    case kMsgPaint:
      if (ridu* r = find(eci, window, 0)) {
        WNDpaintStruct ps;
        WNDbeginPaint(window, &ps);
        qrect area;
        WNDgetClientRect(window, &area);
        paint(ps.dc, *r, area);
        WNDendPaint(window, &ps);
        return 1;
      }
      break;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
