// A sample visual component, made with the component SDK alone: a gauge
// field that shows a value between 0 and a maximum. Each field of the
// component gets a gauge of its own, kept by the field's window; its
// properties are read and assigned through the notation of the field, its
// method adds to the value, and it sends its field the event evFull when
// the value reaches the maximum. It paints itself through the program's
// drawing services when the program gives it a device context to paint in.
// A gauge may also be a background object of a window: it is then drawn
// into the rectangle the program gives, over whatever lies behind it.
// The sealed gauge is the same gauge, except that while its class is
// designed it keeps the class's own attributes (place, size, name and the
// rest) from being assigned, and reads none of them.

#include <cstdio>

#include "sdk/zemrasdk.h"

namespace {

enum : int16_t {
  kResLibrary = 1000,
  kResPrefix = 1003,
  kResGauge = 2000,  // the component's name and id
  kResSealedGauge = 2001,
  kResValue = 4001,
  kResMaximum = 4002,
  kResCaption = 4003,
  kResStyle = 4004,
  kResFull = 4005,
  kResCaptionFont = 4006,
  kResBump = 5001,
  kResIsDesign = 5002,
  kResAmount = 6001,
  kResEvFull = 8001,
  kResEvValue = 8101,
  kResFirstConstant = 7001,
  kResLastConstant = 7002,
};

enum : int32_t { kPropValue = 1, kPropMaximum = 2, kPropCaption = 3, kPropStyle = 4, kPropFull = 5, kPropCaptionFont = 6 };
// The flag of a property whose value is an entry of the font table.
enum : int32_t { kMethBump = 101, kMethIsDesign = 102 };
enum : int32_t { kEventFull = 1 };
enum : int32_t { kBar = 1, kDial = 2 };

// The window message of painting.
constexpr uint32_t kMsgPaint = 15;

const ECOproperty kProperties[] = {
    {kPropValue, kResValue, kExtTypeInteger, 0, 0, 0, 0},
    {kPropMaximum, kResMaximum, kExtTypeInteger, 0, 0, 0, 0},
    {kPropCaption, kResCaption, kExtTypeCharacter, 0, 0, 0, 0},
    {kPropStyle, kResStyle, kExtTypeInteger, 0, 0, kResFirstConstant, kResLastConstant},
    {kPropFull, kResFull, kExtTypeBoolean, 0, 0, 0, 0},
    {kPropCaptionFont, kResCaptionFont, kExtTypeInteger, kExtFontProperty, 0, 0, 0},
};
ECOparam kBumpParams[] = {{kResAmount, kExtTypeInteger, kParamOptional, 0}};
const ECOmethodEvent kMethods[] = {
    {kMethBump, kResBump, kExtTypeInteger, 1, kBumpParams, 0, 0},
    {kMethIsDesign, kResIsDesign, kExtTypeBoolean, 0, nullptr, 0, 0},
};
ECOparam kFullParams[] = {{kResEvValue, kExtTypeInteger, 0, 0}};
const ECOmethodEvent kEvents[] = {{kEventFull, kResEvFull, 0, 1, kFullParams, 0, 0}};

struct gauge {
  int32_t value = 0;
  int32_t maximum = 100;
  int32_t style = kBar;
  int32_t captionfont = 1;
  str255 caption;
};

int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }

gauge* find(EXTCompInfo* eci, HWNDstruct* window) { return static_cast<gauge*>(ECOfindObject(eci, window)); }

void resultlong(EXTCompInfo* eci, int32_t n) {
  EXTfldval value;
  value.setLong(n);
  ECOaddParam(eci, &value, 0, 0, 0, kParmResult);
}

void resultbool(EXTCompInfo* eci, bool on) {
  EXTfldval value;
  value.setBool(on ? 2 : 1);
  ECOaddParam(eci, &value, 0, 0, 0, kParmResult);
}

EXTfldval* param(EXTCompInfo* eci, int n, EXTfldval& holder) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, n);
  if (!p || !p->value) return nullptr;
  holder.setFldVal(p->value);
  return &holder;
}

// The value changed: the field is told when it reached the maximum.
void changed(HWNDstruct* window, gauge* g, int32_t was) {
  if (g->value >= g->maximum && was < g->maximum) {
    EXTfldval v;
    v.setLong(g->value);
    ECOsendEvent(window, kEventFull, &v, 1, kExtEventNow);
  }
  WNDinvalidateRect(window, nullptr);
}

// Stock brush 0 fills with the text colour.
constexpr int32_t kTextColourBrush = 0;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The gauge drawn in all.
void draw(HDCstruct* dc, qrect all, gauge* g) {
  HBRUSHstruct* brush = GDIgetStockBrush(kTextColourBrush);
  GDIsetTextColor(dc, kWhite);
  GDIfillRect(dc, &all, brush);
  qrect bar = all;
  const int32_t span = all.right - all.left;
  const int32_t shown = g->value < g->maximum ? (g->value > 0 ? g->value : 0) : g->maximum;
  bar.right = all.left + span * shown / g->maximum;
  GDIsetTextColor(dc, kBlack);
  GDIfillRect(dc, &bar, brush);
  GDIframeRect(dc, &all);
  if (g->caption.len()) GDIdrawText(dc, all.left + 2, all.top + 2, g->caption.chars(), g->caption.len(), 0);
}

void paint(HWNDstruct* window, gauge* g) {
  WNDpaintStruct ps;
  WNDbeginPaint(window, &ps);
  if (ps.dc) {
    qrect all;
    WNDgetClientRect(window, &all);
    draw(ps.dc, all, g);
  }
  WNDendPaint(window, &ps);
}

intptr_t getproperty(EXTCompInfo* eci, gauge* g) {
  switch (calledid(eci)) {
    case kPropValue: resultlong(eci, g->value); return 1;
    case kPropMaximum: resultlong(eci, g->maximum); return 1;
    case kPropStyle: resultlong(eci, g->style); return 1;
    case kPropCaptionFont: resultlong(eci, g->captionfont); return 1;
    case kPropFull: resultbool(eci, g->value >= g->maximum); return 1;
    case kPropCaption: {
      EXTfldval value;
      value.setChar(g->caption, 0);
      ECOaddParam(eci, &value, 0, 0, 0, kParmResult);
      return 1;
    }
    default: return 0;
  }
}

// A caption font is one of the entries of a font table.
bool fontentry(int32_t entry) { return entry >= 1 && entry <= 16; }

intptr_t setproperty(HWNDstruct* window, EXTCompInfo* eci, gauge* g) {
  EXTfldval holder;
  EXTfldval* v = param(eci, 1, holder);
  if (!v) return 0;
  const int32_t was = g->value;
  switch (calledid(eci)) {
    case kPropValue: g->value = v->getLong(); break;
    case kPropMaximum:
      if (v->getLong() <= 0) return 0;
      g->maximum = v->getLong();
      break;
    case kPropCaption: v->getChar(g->caption); break;
    case kPropStyle:
      if (v->getLong() != kBar && v->getLong() != kDial) return 0;
      g->style = v->getLong();
      break;
    case kPropCaptionFont:
      if (!fontentry(v->getLong())) return 0;
      g->captionfont = v->getLong();
      break;
    default: return 0;
  }
  changed(window, g, was);
  return 1;
}

// The components of the library: the gauge, then the sealed gauge.
constexpr int16_t kComponents = 2;
bool isgauge(int32_t compid) { return compid == kResGauge || compid == kResSealedGauge; }

// A design message about one of the class's own attributes (no property
// of the gauge's) to the sealed gauge: refused.
bool sealedclassattribute(EXTCompInfo* eci) { return eci->compid == kResSealedGauge && calledid(eci) == 0; }

// At design time, with no gauge made, the class object's stored values
// are kept by the program: the gauge only consents. Its value-reached
// flag is never assigned and reads 0 (a gauge being designed is never
// full), and the values a gauge would refuse are refused.
intptr_t designcanassign(EXTCompInfo* eci) { return calledid(eci) == kPropFull || sealedclassattribute(eci) ? 1 : 0; }
intptr_t designget(EXTCompInfo* eci) { return calledid(eci) == kPropFull || sealedclassattribute(eci) ? 1 : 0; }

intptr_t designset(EXTCompInfo* eci) {
  if (sealedclassattribute(eci)) return 1;
  EXTfldval holder;
  EXTfldval* v = param(eci, 1, holder);
  if (!v) return 1;
  switch (calledid(eci)) {
    case kPropFull: return 1;
    case kPropMaximum: return v->getLong() <= 0 ? 1 : 0;
    case kPropStyle: return v->getLong() != kBar && v->getLong() != kDial ? 1 : 0;
    case kPropCaptionFont: return fontentry(v->getLong()) ? 0 : 1;
    default: return 0;
  }
}

// The styles a gauge takes, named, each with its value.
intptr_t valuelist(EXTCompInfo* eci) {
  if (calledid(eci) != kPropStyle) return 0;
  // The value takes the list; the wrapper goes at the end of the call.
  EXTqlist styles(kListTexts);
  for (int16_t res = kResFirstConstant; res <= kResLastConstant; ++res) {
    str255 text;
    RESloadString(gInstLib, res, text);
    // The constant's name: its declaration up to the first colon.
    if (const int16_t colon = text.pos(':'); colon > 0) text.deleet(colon, static_cast<int16_t>(text.len() - colon + 1));
    styles.insertRow(0, &text, res - kResFirstConstant + kBar);
  }
  EXTfldval value;
  value.setList(&styles, 1);
  ECOaddParam(eci, &value, 0, 0, 0, kParmResult);
  return 1;
}

intptr_t callmethod(HWNDstruct* window, EXTCompInfo* eci, gauge* g) {
  EXTfldval holder;
  switch (calledid(eci)) {
    case kMethBump: {
      EXTfldval* amount = param(eci, 1, holder);
      const int32_t was = g->value;
      g->value += amount ? amount->getLong() : 1;
      resultlong(eci, g->value);
      changed(window, g, was);
      return 1;
    }
    case kMethIsDesign: resultbool(eci, ECOisDesign(window)); return 1;
    default: return 0;
  }
}

}  // namespace

ZEMRA_EXPORT intptr_t SampleGaugeProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                      EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, kComponents);
    case kCompComponentInfo:
      return ECOreturnCompID(gInstLib, eci, wParam == kComponents ? kResSealedGauge : kResGauge, kExtKindField);
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompConstPrefix: return ECOreturnConstPrefix(gInstLib, eci, kResPrefix);
    case kCompConstants: return ECOreturnConstants(gInstLib, eci, kResFirstConstant, kResLastConstant);
    case kCompProperties:
      return isgauge(eci->compid)
                 ? ECOreturnProperties(gInstLib, eci, kProperties, sizeof kProperties / sizeof kProperties[0])
                 : 0;
    case kCompMethods:
      return isgauge(eci->compid)
                 ? ECOreturnMethodEvents(gInstLib, eci, kMethods, sizeof kMethods / sizeof kMethods[0])
                 : 0;
    case kCompEvents:
      return isgauge(eci->compid)
                 ? ECOreturnMethodEvents(gInstLib, eci, kEvents, sizeof kEvents / sizeof kEvents[0])
                 : 0;
    case kCompConstruct:
      if (!find(eci, window)) ECOinsertObject(eci, window, new gauge);
      return 1;
    case kCompDestruct:
      delete static_cast<gauge*>(ECOremoveObject(eci, window));
      return 1;
    case kCompCanAssign:
      return calledid(eci) != kPropFull ? 1 : 0;
    case kCompDesignCanAssign: return designcanassign(eci);
    case kCompDesignSet: return designset(eci);
    case kCompDesignGet: return designget(eci);
    case kCompValueList: return valuelist(eci);
    case kCompGetProperty:
    case kCompSetProperty:
    case kCompCallMethod: {
      gauge* g = find(eci, window);
      if (!g) return 0;
      if (message == kCompGetProperty) return getproperty(eci, g);
      if (message == kCompSetProperty) return setproperty(window, eci, g);
      return callmethod(window, eci, g);
    }
    case kCompPaintObject:
      // A background object: its paint record gives where.
      if (gauge* g = find(eci, window); g && wParam == kCompBackgroundObject && lParam) {
        const auto* ps = reinterpret_cast<const WNDpaintStruct*>(lParam);
        draw(ps->dc, qrect{ps->top, ps->left, ps->bottom, ps->right}, g);
        return 1;
      }
      return 0;
    case kCompObjectOpaque:
      return wParam == kCompBackgroundObject ? 1 : 0;
    case kMsgPaint:
      if (gauge* g = find(eci, window)) {
        paint(window, g);
        return 1;
      }
      return WNDdefWindowProc(window, message, wParam, lParam, eci);
    default:
      return WNDdefWindowProc(window, message, wParam, lParam, eci);
  }
}
