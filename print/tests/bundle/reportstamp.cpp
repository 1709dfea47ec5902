// A test library of components for reports: a stamp that fills its
// area with its colour ($colour), in its window and, while a report
// prints, where the report places it, counting both ($paints, $printed);
// it asks its field whether it is a report's object ($inreport).
// It asks to be drawn again as a background object does (the host's call
// for it) whenever its colour is assigned, through its field or at design
// time. A second stamp builds on the picture field and draws nothing of
// its own. A third adds print objects of its own while a report prints.
// Each logs the print messages it hears (reportstamp_log).

#include <cstdint>
#include <string>

#include "sdk/zemrasdk.h"

namespace {

enum : int16_t { kResLibrary = 1000, kResStamp = 2000, kResPictureStamp, kResOwnStamp };
constexpr int16_t kComponents = 3;
// The field each builds on in the low six bits: the plain component
// field, the picture.
constexpr int16_t kFlagsStamp = 1, kFlagsPictureStamp = 0x80 | 2;
enum : int32_t { kPropColour = 1, kPropPaints, kPropPrinted, kPropInReport };
const ECOproperty kProperties[] = {
    {kPropColour, 4000, kExtTypeInteger, 0, 0, 0, 0},
    {kPropPaints, 4001, kExtTypeInteger, 0, 0, 0, 0},
    {kPropPrinted, 4002, kExtTypeInteger, 0, 0, 0, 0},
    {kPropInReport, 4003, kExtTypeInteger, 0, 0, 0, 0},
};
constexpr int16_t kPropertyCount = sizeof kProperties / sizeof kProperties[0];
// Green reads the same either way round.
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kTextColourBrush = 0;
constexpr uint32_t kMsgPaint = 15;
// The control message a component asks its field with, and its code
// asking whether the field is a report's object.
constexpr uint32_t kMsgControl = 1025;
constexpr uintptr_t kAskInReport = 30034;
// A report's run asks whether the object is drawn off screen first and
// whether it adds its own print objects, then has it add them.
constexpr uint32_t kMsgPrintOffscreen = 0x240000, kMsgPrintAddsOwn = 0x340000, kMsgPrintOwn = 0x320000;

std::string& printlog() {
  static std::string log;
  return log;
}

struct stamp {
  int32_t colour = kGreen;
  int32_t paints = 0;
};
// Drawn while a report printed, by any stamp.
int32_t gPrinted = 0;

stamp* find(EXTCompInfo* eci, HWNDstruct* window) { return static_cast<stamp*>(ECOfindObject(eci, window)); }

void fill(HDCstruct* dc, qrect r, int32_t colour) {
  GDIsetTextColor(dc, GDIgetRealColor(static_cast<uint32_t>(colour)));
  GDIfillRect(dc, &r, GDIgetStockBrush(kTextColourBrush));
}

intptr_t property(HWNDstruct* window, uint32_t message, EXTCompInfo* eci, stamp* s) {
  const int32_t id = eci->parms ? eci->parms->id : 0;
  if (message == kCompCanAssign) return id == kPropColour ? 1 : 0;
  if (message == kCompSetProperty) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
    if (!s || id != kPropColour || !p || !p->value) return 0;
    s->colour = EXTfldval(p->value).getLong();
    ECOinvalBackObj();
    return 1;
  }
  EXTfldval v;
  if (id == kPropInReport)
    v.setLong(static_cast<int32_t>(WNDsendMessage(window, kMsgControl, kAskInReport, 0)));
  else
    v.setLong(id == kPropColour ? (s ? s->colour : 0) : id == kPropPaints ? (s ? s->paints : 0) : gPrinted);
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
  return 1;
}

}  // namespace

ZEMRA_EXPORT intptr_t ReportStampProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                      EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  stamp* s = find(eci, window);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, kComponents);
    case kCompComponentInfo:
      if (wParam == 1) return ECOreturnCompID(gInstLib, eci, kResStamp, kFlagsStamp);
      if (wParam == 3) return ECOreturnCompID(gInstLib, eci, kResOwnStamp, kFlagsStamp);
      return wParam == 2 ? ECOreturnCompID(gInstLib, eci, kResPictureStamp, kFlagsPictureStamp) : 0;
    // Drawn off screen first, each; the third adds its own, in a made
    // field of its own (its window and stamp there).
    case kMsgPrintOffscreen: printlog() += "offscreen;"; return 1;
    case kMsgPrintAddsOwn:
      printlog() += lParam != 0 ? "asked;" : "asked without objects;";
      return eci->compid == kResOwnStamp ? 1 : 0;
    case kMsgPrintOwn:
      printlog() += window != nullptr && s != nullptr && lParam != 0 ? "own;" : "own without a field;";
      return 1;
    case kCompProperties: return ECOreturnProperties(gInstLib, eci, kProperties, kPropertyCount);
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: return property(window, message, eci, s);
    case kCompDesignSet:
      // Taken, and shown at once.
      ECOinvalBackObj();
      return 0;
    case kCompConstruct:
      if (!s) ECOinsertObject(eci, window, new stamp());
      return 1;
    case kCompDestruct: delete static_cast<stamp*>(ECOremoveObject(eci, window)); return 1;
    case kCompPaintObject: {
      const auto* ps = reinterpret_cast<const WNDpaintStruct*>(lParam);
      if (!s || !ps || !ps->dc) return 0;
      ++gPrinted;
      fill(ps->dc, qrect{ps->top, ps->left, ps->bottom, ps->right}, s->colour);
      return 1;
    }
    case kMsgPaint:
      if (s) {
        ++s->paints;
        WNDpaintStruct ps;
        WNDbeginPaint(window, &ps);
        if (ps.dc) {
          qrect all;
          WNDgetClientRect(window, &all);
          fill(ps.dc, all, s->colour);
        }
        WNDendPaint(window, &ps);
        return 1;
      }
      break;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}

// The print messages heard since the last call, which empties it.
ZEMRA_EXPORT const char* reportstamp_log() {
  static std::string taken;
  taken = printlog();
  printlog().clear();
  return taken.c_str();
}
