// A tiny web component for the web client's tests, made with the SDK
// alone: a counter field whose method $increase adds the amount given
// (1 without one) to its count and returns the new count ($add, named like
// a built-in attribute, does the same); a second
// parameter takes the count before, marked changed, while the amount's
// record is overwritten unmarked. Methods of web components called from
// client methods are tested with it. Made the current field, it asks to
// be told when it leaves it; told so, it adds 100 to its count. Asked for
// its tool tip, it shows its count and places the tip by it (the count is
// the placement). As a container asked for a child's tip, it gives one
// ("child of N") while its count is even and leaves the child its own
// while odd; tips may show while the mouse is captured over it while its
// count is odd. Asked whether it takes a drop, it does while its count is
// odd; it leaves whether a drag starts from it to its object. Told a drop
// on it succeeded, it adds 1000 to its count. While its count is odd it
// carries out a drop it is the source of itself (adding 10000), scrolls by
// itself while a drag hovers near it (adding 10 a step, each time it is
// asked to scroll). At a count of 2 it stops the search for a drop target
// going on to its container. It may be clicked while its count is even.

#include <algorithm>
#include <string>

#include "sdk/zemrasdk.h"

namespace {

enum : int16_t { kResLibrary = 1000, kResCounter = 2000, kResAdd = 5001, kResAddAlso = 5002, kResAmount = 6001, kResBefore = 6002 };
// A field with a window of its own: the store offers it on remote forms.
constexpr uint8_t kWindowFieldKind = kExtKindField | kExtKindWindow;
enum : int32_t { kMethAdd = 101, kMethAddAlso = 102 };
// The framework's notices: the object became the current field (answer
// 1: tell it when it leaves), it leaves it.
constexpr uint32_t kBecameCurrent = 0x4D0000, kLeavingCurrent = 0x4E0000;
constexpr int32_t kLeftBonus = 100;
// The drag message: whether the object takes the drop (code 4); -1 leaves
// a code to the object.
constexpr uint32_t kMsgDrag = 1033;
constexpr uintptr_t kDragPerform = 2, kDragDropped = 3, kDragCanDrop = 4, kDragScroll = 13, kDragSearchParent = 15,
                    kDragMayScroll = 19;
constexpr int32_t kDroppedBonus = 1000, kPerformedBonus = 10000, kScrollStep = 10;
constexpr intptr_t kDragObjects = -1;

ECOparam kAddParams[] = {{kResAmount, kExtTypeInteger, kParamOptional, 0},
                         {kResBefore, kExtTypeInteger, kParamOptional, 0}};
const ECOmethodEvent kMethods[] = {{kMethAdd, kResAdd, kExtTypeInteger, 2, kAddParams, 0, 0},
                                   {kMethAddAlso, kResAddAlso, kExtTypeInteger, 2, kAddParams, 0, 0}};

struct counter {
  int32_t count = 0;
};

int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }
counter* find(EXTCompInfo* eci, HWNDstruct* window) { return static_cast<counter*>(ECOfindObject(eci, window)); }

intptr_t add(EXTCompInfo* eci, counter* c) {
  if (calledid(eci) != kMethAdd && calledid(eci) != kMethAddAlso) return 0;
  tag_EXTParamInfo* amount = ECOfindParamNum(eci, 1);
  EXTfldval given;
  if (amount && amount->value) given.setFldVal(amount->value);
  const int32_t before = c->count;
  c->count += amount && amount->value && !given.isEmpty() ? given.getLong() : 1;
  if (amount && amount->value) {
    EXTfldval scratch(amount->value);
    scratch.setLong(0);
  }
  if (tag_EXTParamInfo* was = ECOfindParamNum(eci, 2); was && was->value) {
    EXTfldval into(was->value);
    into.setLong(before);
    ECOsetParameterChanged(eci, 2);
  }
  EXTfldval result;
  result.setLong(c->count);
  ECOaddParam(eci, &result, 0, 0, 0, kParmResult);
  return 1;
}

}  // namespace

ZEMRA_EXPORT intptr_t WebCounterProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                     EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return ECOreturnCompID(gInstLib, eci, kResCounter, kWindowFieldKind);
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompMethods: return ECOreturnMethodEvents(gInstLib, eci, kMethods, sizeof kMethods / sizeof kMethods[0]);
    case kCompCanRun: return 1;
    case kCompConstruct:
      if (!find(eci, window)) ECOinsertObject(eci, window, new counter);
      return 1;
    case kCompDestruct: delete static_cast<counter*>(ECOremoveObject(eci, window)); return 1;
    case kCompCallMethod:
      if (counter* c = find(eci, window)) return add(eci, c);
      return 0;
    case kMsgCompToolTip:
      if (counter* c = find(eci, window); c && wParam == kTipWhileCaptured) return c->count % 2 ? 1 : 0;
      if (counter* c = find(eci, window); c && wParam == kTipOfChild && lParam) {
        if (c->count % 2) return 0;
        auto* info = reinterpret_cast<TIPinfo*>(lParam);
        const std::string text = "child of " + std::to_string(c->count);
        info->text[0] = static_cast<uint8_t>(text.size());
        std::copy(text.begin(), text.end(), info->text + 1);
        info->show = 1;
        return 1;
      }
      if (counter* c = find(eci, window); c && wParam == kTipOwn && lParam) {
        auto* info = reinterpret_cast<TIPinfo*>(lParam);
        const std::string text = "count " + std::to_string(c->count);
        info->text[0] = static_cast<uint8_t>(text.size());
        std::copy(text.begin(), text.end(), info->text + 1);
        info->placement = static_cast<int16_t>(c->count);
        info->show = 1;
        return 1;
      }
      return 0;
    case kCompCanClick:
      if (counter* c = find(eci, window); c && c->count % 2) return 0;
      return static_cast<intptr_t>(wParam);
    case kMsgDrag:
      if (counter* c = find(eci, window); c && wParam == kDragCanDrop) return c->count % 2 ? 1 : 0;
      if (counter* c = find(eci, window); c && wParam == kDragDropped) {
        c->count += kDroppedBonus;
        return 1;
      }
      if (counter* c = find(eci, window); c && c->count % 2) {
        switch (wParam) {
          case kDragPerform: c->count += kPerformedBonus; return 1;
          case kDragMayScroll: return 1;
          case kDragScroll: c->count += kScrollStep; return 1;
          default: break;
        }
      }
      if (counter* c = find(eci, window); c && c->count == 2 && wParam == kDragSearchParent) return 0;
      return kDragObjects;
    case kBecameCurrent: return 1;
    case kLeavingCurrent:
      if (counter* c = find(eci, window)) c->count += kLeftBonus;
      return 1;
    default: return WNDdefWindowProc(window, message, wParam, lParam, eci);
  }
}
