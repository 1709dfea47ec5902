// A test library of components that build on built-in fields: a check box,
// a radio button, a push button, a picture and an icon array; and a plain
// component field that keeps its field's data (its primary data, shown
// and assigned as the text of property $primary). Each field's object
// counts the window messages it is given (property $messages) and passes
// them on to its field, and keeps the field events it heard ($heard);
// the picture's keeps the Edit menu command it was
// offered last ($edit), takes only a copy and gives its picture's size
// (400 by 300); the icon array's draws each
// entry's text as a red band and leaves the icons to the field, keeping
// what the last drawing record said (properties $entry, $current,
// $selected, $small and $dragimage). Every component has a property of
// shape constants ($shape, grouped constants behind the library's prefix),
// a method named with and one without a dollar sign, an inspector tab of
// its own, and keeps the property its picker was last asked for ($picked).
// Each keeps the keys and mouse presses its field offered it ($input, "key"
// for a key down, "down v h" for a left press at its point, each with the
// field events heard before it: "key after 152,in") and, while
// $swallow is 1, takes them itself instead of passing them on.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/zemrasdk.h"

namespace {

enum : int16_t {
  kResLibrary = 1000,
  kResCheck = 2000,
  kResRadio,
  kResPush,
  kResPicture,
  kResIcons,
  kResData,
};
// The component flags: the field each builds on in the low six bits.
constexpr int16_t kBuiltFlag = 0x80;
constexpr int16_t kFlagsCheck = kBuiltFlag | 5, kFlagsRadio = kBuiltFlag | 6, kFlagsPush = kBuiltFlag | 4,
                  kFlagsPicture = kBuiltFlag | 2, kFlagsIcons = kBuiltFlag | 8, kFlagsData = 1;
constexpr int16_t kComponents = 6;

enum : int32_t {
  kPropMessages = 1,
  kPropEntry,
  kPropCurrent,
  kPropSelected,
  kPropSmall,
  kPropDragImage,
  kPropPrimary,
  kPropEdit,
  kPropEvents,
  kPropShape,
  kPropPicked,
  kPropSwallow,
  kPropInput,
  kPropPrimaryType,
};
// The shape constants, the methods, the constant prefix and the tab name.
enum : int32_t { kResFirstShape = 5000, kResLastShape = 5002, kResPrefix = 5100, kResTab = 5101 };
constexpr int32_t kComponentConstants = 0x40000;
ECOparam kTellParams[] = {{5201, kExtTypeCharacter, 0, 0}};
const ECOmethodEvent kMethods[] = {{30, 5200, 0, 1, kTellParams, 0, 0}, {31, 5202, 0, 0, nullptr, 0, 0}};
const ECOproperty kProperties[] = {
    {kPropMessages, 4000, kExtTypeInteger, 0, 0, 0, 0}, {kPropEntry, 4001, kExtTypeInteger, 0, 0, 0, 0},
    {kPropCurrent, 4002, kExtTypeInteger, 0, 0, 0, 0},  {kPropSelected, 4003, kExtTypeInteger, 0, 0, 0, 0},
    {kPropSmall, 4004, kExtTypeInteger, 0, 0, 0, 0},    {kPropDragImage, 4005, kExtTypeInteger, 0, 0, 0, 0},
    {kPropPrimary, 4006, kExtTypeCharacter, 0, 0, 0, 0}, {kPropEdit, 4007, kExtTypeInteger, 0, 0, 0, 0},
    {kPropEvents, 4008, kExtTypeCharacter, 0, 0, 0, 0},
    {kPropShape, 4009, kExtTypeInteger, kComponentConstants, 0, kResFirstShape, kResLastShape},
    {kPropPicked, 4010, kExtTypeInteger, 0, 0, 0, 0},
    {kPropSwallow, 4011, kExtTypeInteger, 0, 0, 0, 0},   {kPropInput, 4012, kExtTypeCharacter, 0, 0, 0, 0},
    {kPropPrimaryType, 4013, kExtTypeInteger, 0, 0, 0, 0},
};
constexpr int16_t kPropertyCount = sizeof kProperties / sizeof kProperties[0];
constexpr uint32_t kRed = 0x0000FF;
// The Edit menu's command message (wParam 2, lParam the command: 4 copy).
constexpr uint32_t kMsgEditCommand = 1039;
// The message the documentation generator sends a field named Graph2 as
// it starts a run.
constexpr uint32_t kMsgDocumentationRun = 0x4F0000;
constexpr intptr_t kEditCopy = 4;
// The stock brush that fills with the text colour.
constexpr int32_t kTextColourBrush = 0;

constexpr int32_t kPictureWidth = 400, kPictureHeight = 300;
// The input a field offers: a key down, a left press.
constexpr uint32_t kMsgKeyDown = 256, kMsgLeftDown = 513;

struct builtobject {
  int32_t messages = 0;
  std::vector<uint8_t> primary;
  std::string events;  // the field events heard, comma separated
  std::string input;   // the input offered, comma separated
  int32_t swallow = 0;
  int32_t primarytype = 0;  // the data type of the data given last
  int32_t entry = 0, current = 0, selected = 0, small = 0, dragimage = 0, edit = 0, picked = 0;
  int32_t shape = 2;  // starts round
  int32_t member(int32_t property) const {
    switch (property) {
      case kPropMessages: return messages;
      case kPropEntry: return entry;
      case kPropCurrent: return current;
      case kPropSelected: return selected;
      case kPropSmall: return small;
      case kPropDragImage: return dragimage;
      case kPropEdit: return edit;
      case kPropPicked: return picked;
      case kPropShape: return shape;
      case kPropSwallow: return swallow;
      case kPropPrimaryType: return primarytype;
      default: return 0;
    }
  }
};

builtobject* find(EXTCompInfo* eci, HWNDstruct* window) {
  return static_cast<builtobject*>(ECOfindObject(eci, window));
}

intptr_t property(uint32_t message, uintptr_t wParam, EXTCompInfo* eci, builtobject* o) {
  const int32_t id = eci->parms ? eci->parms->id : 0;
  if (message == kCompCanAssign) return 1;
  if (message == kCompSetProperty) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
    // The picker: the property named, with no value.
    if (o && wParam == 1 && p && !p->value) {
      o->picked = id;
      return 1;
    }
    if (o && id == kPropSwallow && p && p->value) {
      o->swallow = EXTfldval(p->value).getLong();
      return 1;
    }
    // Assigned, the text is the field's data as if the user had typed it.
    if (!o || id != kPropPrimary || !p || !p->value) return 0;
    uint8_t text[255];
    int32_t length = 0;
    EXTfldval(p->value).getChar(sizeof text, text, length);
    o->primary.assign(text, text + length);
    return 1;
  }
  EXTfldval v;
  if (id == kPropPrimary)
    v.setChar(o ? o->primary.data() : nullptr, o ? static_cast<int32_t>(o->primary.size()) : 0);
  else if (id == kPropEvents || id == kPropInput) {
    std::string* text = o ? (id == kPropEvents ? &o->events : &o->input) : nullptr;
    v.setChar(text ? reinterpret_cast<uint8_t*>(text->data()) : nullptr, text ? static_cast<int32_t>(text->size()) : 0);
  }
  else
    v.setLong(o ? o->member(id) : 0);
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
  return 1;
}

// The field's data kept as the component's (the plain field's, the push
// button's and the picture's): set, given, compared (1 the same, 2 not)
// and its length; the type of the value given is kept.
intptr_t primary(uint32_t message, intptr_t lParam, EXTCompInfo* eci, builtobject* o) {
  if (!o || (eci->compid != kResData && eci->compid != kResPush && eci->compid != kResPicture)) return 0;
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  int32_t length = 0;
  const uint8_t* bytes = nullptr;
  std::vector<uint8_t> text(255);
  if (p && p->value) {
    const EXTfldval value(p->value);
    value.getType(o->primarytype);
    if (o->primarytype == kExtTypeCharacter) {
      value.getChar(static_cast<int32_t>(text.size()), text.data(), length);
      bytes = text.data();
    } else {
      bytes = value.getBinaryPtr(length);
    }
  }
  const std::vector<uint8_t> given(bytes, bytes + (bytes ? length : 0));
  switch (message) {
    case kCompSetPrimary: o->primary = given; return 1;
    case kCompComparePrimary: return given == o->primary ? 1 : 2;
    case kCompPrimaryLength:
      if (auto* n = reinterpret_cast<int32_t*>(lParam)) *n = static_cast<int32_t>(o->primary.size());
      return 1;
    default: {
      EXTfldval v;
      if (eci->compid == kResPush)
        v.setChar(o->primary.data(), static_cast<int32_t>(o->primary.size()));
      else
        v.setBinary(kExtTypeBinary, o->primary.data(), static_cast<int32_t>(o->primary.size()));
      ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
      return 1;
    }
  }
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

// A key down or left press offered as input (a key's record, a press's
// point packed vertical low, horizontal high) is kept; answered, while
// the object swallows, as taken (a key 0, a press 1), else -1 to pass on.
intptr_t offered(builtobject* o, uint32_t message, intptr_t lParam) {
  if (!o || (message != kMsgKeyDown && message != kMsgLeftDown)) return -1;
  if (!o->input.empty()) o->input += ",";
  if (message == kMsgKeyDown) {
    o->input += lParam != 0 ? "key" : "key?";
  } else {
    const auto packed = static_cast<uint32_t>(lParam);
    o->input += "down " + std::to_string(packed & 0xFFFF) + " " + std::to_string(packed >> 16);
  }
  o->input += " after " + o->events;
  if (!o->swallow) return -1;
  return message == kMsgKeyDown ? 0 : 1;
}

int16_t flagsof(uintptr_t n) {
  static const int16_t kFlags[] = {kFlagsCheck, kFlagsRadio, kFlagsPush, kFlagsPicture, kFlagsIcons, kFlagsData};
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
    case kCompGetProperty: return property(message, wParam, eci, o);
    case kCompConstants: return ECOreturnConstants(gInstLib, eci, kResFirstShape, kResLastShape);
    case kCompConstPrefix: return ECOreturnConstPrefix(gInstLib, eci, kResPrefix);
    case kCompMethods: return ECOreturnMethodEvents(gInstLib, eci, kMethods, 2);
    case kCompCustomTab: return ECOsetCustomTabName(gInstLib, eci, kResTab) ? 1 : 0;
    case kCompConstruct:
      if (!o) ECOinsertObject(eci, window, new builtobject());
      return 1;
    case kCompDestruct: delete static_cast<builtobject*>(ECOremoveObject(eci, window)); return 1;
    case kCompDrawEntryText:
      return eci->compid == kResIcons ? drawtext(o, reinterpret_cast<const EXTIconArrayInfo*>(lParam)) : 0;
    case kCompDrawEntryIcon: return 0;
    case kCompFieldEvent:
      if (o) o->events += (o->events.empty() ? "" : ",") + std::to_string(wParam);
      break;
    case kMsgCompFocus:
      // Heard among the events: in, out.
      if (o) o->events += std::string(o->events.empty() ? "" : ",") + (wParam ? "in" : "out");
      return 1;
    case kCompFocusBorder:
      // The check box shows the focus border, the others not.
      return eci->compid == kResCheck ? 1 : 0;
    case kMsgDocumentationRun:
      // Heard among the events, by name.
      if (o) o->events += std::string(o->events.empty() ? "" : ",") + "docs";
      return 1;
    case kCompPrimaryChanged:
      // Heard among the events, by name.
      if (o) o->events += std::string(o->events.empty() ? "" : ",") + "data";
      return 1;
    case kMsgEditCommand:
      // The picture's keeps the command it was offered and takes only a copy.
      if (o && eci->compid == kResPicture && wParam == 2) {
        o->edit = static_cast<int32_t>(lParam);
        if (lParam == kEditCopy) return 1;
      }
      break;
    case kCompPictureSize:
      // The picture's own picture is 400 by 300 pixels.
      if (eci->compid != kResPicture || lParam == 0) return 0;
      *reinterpret_cast<qrect*>(lParam) = qrect{0, 0, kPictureHeight - 1, kPictureWidth - 1};
      return 1;
    case kCompSetPrimary:
    case kCompGetPrimary:
    case kCompComparePrimary:
    case kCompPrimaryLength: return primary(message, lParam, eci, o);
    case kMsgKeyDown:
    case kMsgLeftDown:
      if (const intptr_t taken = offered(o, message, lParam); taken >= 0) return taken;
      break;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
