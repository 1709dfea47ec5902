// A test library of components that build on built-in fields: a check box,
// a radio button, a push button, a picture and an icon array. Each field's
// object counts the window messages it is given (property $messages) and
// passes them on to its field; the icon array's draws each entry's text as
// a red band and leaves the icons to the field, keeping what the last
// drawing record said (properties $entry, $current, $selected, $small and
// $dragimage).

#include <cstdint>

#include "sdk/zemrasdk.h"

namespace {

enum : int16_t {
  kResLibrary = 1000,
  kResCheck = 2000,
  kResRadio,
  kResPush,
  kResPicture,
  kResIcons,
};
// The component flags: the field each builds on in the low six bits.
constexpr int16_t kBuiltFlag = 0x80;
constexpr int16_t kFlagsCheck = kBuiltFlag | 5, kFlagsRadio = kBuiltFlag | 6, kFlagsPush = kBuiltFlag | 4,
                  kFlagsPicture = kBuiltFlag | 2, kFlagsIcons = kBuiltFlag | 8;
constexpr int16_t kComponents = 5;

enum : int32_t { kPropMessages = 1, kPropEntry, kPropCurrent, kPropSelected, kPropSmall, kPropDragImage };
const ECOproperty kProperties[] = {
    {kPropMessages, 4000, kExtTypeInteger, 0, 0, 0, 0}, {kPropEntry, 4001, kExtTypeInteger, 0, 0, 0, 0},
    {kPropCurrent, 4002, kExtTypeInteger, 0, 0, 0, 0},  {kPropSelected, 4003, kExtTypeInteger, 0, 0, 0, 0},
    {kPropSmall, 4004, kExtTypeInteger, 0, 0, 0, 0},    {kPropDragImage, 4005, kExtTypeInteger, 0, 0, 0, 0},
};
constexpr int16_t kPropertyCount = sizeof kProperties / sizeof kProperties[0];
constexpr uint32_t kRed = 0x0000FF;
// The stock brush that fills with the text colour.
constexpr int32_t kTextColourBrush = 0;

struct builtobject {
  int32_t messages = 0;
  int32_t entry = 0, current = 0, selected = 0, small = 0, dragimage = 0;
  int32_t member(int32_t property) const {
    switch (property) {
      case kPropMessages: return messages;
      case kPropEntry: return entry;
      case kPropCurrent: return current;
      case kPropSelected: return selected;
      case kPropSmall: return small;
      case kPropDragImage: return dragimage;
      default: return 0;
    }
  }
};

builtobject* find(EXTCompInfo* eci, HWNDstruct* window) {
  return static_cast<builtobject*>(ECOfindObject(eci, window));
}

intptr_t property(uint32_t message, EXTCompInfo* eci, builtobject* o) {
  if (message != kCompGetProperty) return 1;
  EXTfldval v;
  v.setLong(o ? o->member(eci->parms ? eci->parms->id : 0) : 0);
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
  return 1;
}

intptr_t drawtext(builtobject* o, const EXTIconArrayInfo* info) {
  if (!o || !info) return 0;
  o->entry = info->line;
  o->current = info->current;
  o->selected = info->selected;
  o->small = info->smallIcons;
  o->dragimage = info->dragImage;
  qrect r;
  r.top = info->partTop;
  r.left = info->partLeft;
  r.bottom = info->partBottom;
  r.right = info->partRight;
  const uint32_t was = GDIgetTextColor(info->dc);
  GDIsetTextColor(info->dc, GDIgetRealColor(kRed));
  GDIfillRect(info->dc, &r, GDIgetStockBrush(kTextColourBrush));
  GDIsetTextColor(info->dc, was);
  return 1;
}

int16_t flagsof(uintptr_t n) {
  static const int16_t kFlags[] = {kFlagsCheck, kFlagsRadio, kFlagsPush, kFlagsPicture, kFlagsIcons};
  return n >= 1 && n <= kComponents ? kFlags[n - 1] : 0;
}

}  // namespace

ZEMRA_EXPORT intptr_t BuiltOnProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                  EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  builtobject* o = find(eci, window);
  if (o && message < kCompLibraryInfo) ++o->messages;
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, kComponents);
    case kCompComponentInfo:
      return flagsof(wParam) ? ECOreturnCompID(gInstLib, eci, static_cast<int16_t>(kResCheck + wParam - 1),
                                               flagsof(wParam))
                             : 0;
    case kCompProperties: return ECOreturnProperties(gInstLib, eci, kProperties, kPropertyCount);
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: return property(message, eci, o);
    case kCompConstruct:
      if (!o) ECOinsertObject(eci, window, new builtobject());
      return 1;
    case kCompDestruct: delete static_cast<builtobject*>(ECOremoveObject(eci, window)); return 1;
    case kCompDrawEntryText:
      return eci->compid == kResIcons ? drawtext(o, reinterpret_cast<const EXTIconArrayInfo*>(lParam)) : 0;
    case kCompDrawEntryIcon: return 0;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
