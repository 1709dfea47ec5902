// A sample library of non-visual objects, made with the component SDK
// alone: the object kind Counter keeps a value that its methods change.
// Each instance of the object in the program gets a counter of its own
// (made at construct, copied with the instance, freed at destruct); its
// properties are read and assigned through the notation, and its methods
// take optional parameters and one by reference. The library also has a
// function of its own, $twice, called through the library's notation.
// Built with SAMPLE_HOST_COPIES, a copy's counter is left as made: its
// properties then reach it from the host alone.

#include <cstdio>

#include "sdk/zemrasdk.h"

namespace {

// Resource numbers (Localizable.strings of the bundle).
enum : int16_t {
  kResLibrary = 1000,
  kResCounter = 1001,
  kResGroup = 1002,
  kResValue = 4001,
  kResStep = 4002,
  kResLabel = 4003,
  kResDirection = 4004,
  kResIncrement = 5001,
  kResReset = 5002,
  kResDescribe = 5003,
  kResTake = 5004,
  kResAmount = 6001,
  kResPrefix = 6002,
  kResTarget = 6003,
  kResTwice = 5101,
  kResNumber = 6004,
  kResFirstConstant = 7001,
  kResLastConstant = 7002,
};

enum : int32_t { kObjCounter = 1 };
enum : int32_t { kPropValue = 1, kPropStep = 2, kPropLabel = 3, kPropDirection = 4 };
enum : int32_t { kMethIncrement = 101, kMethReset = 102, kMethDescribe = 103, kMethTake = 104 };
enum : int32_t { kFuncTwice = 201 };
// The object id a call of the library's own functions carries.
constexpr int32_t kLibraryFunctions = -1;
// The values of the constants kCounterUp and kCounterDown.
enum : int32_t { kUp = 1, kDown = 2 };

const ECOproperty kProperties[] = {
    {kPropValue, kResValue, kExtTypeInteger, 0, 0, 0, 0},
    {kPropStep, kResStep, kExtTypeInteger, 0, 0, 0, 0},
    {kPropLabel, kResLabel, kExtTypeCharacter, 0, 0, 0, 0},
    {kPropDirection, kResDirection, kExtTypeInteger, 0, 0, kResFirstConstant, kResLastConstant},
};

ECOparam kIncrementParams[] = {{kResAmount, kExtTypeInteger, kParamOptional, 0}};
ECOparam kDescribeParams[] = {{kResPrefix, kExtTypeCharacter, 0, 0}};
ECOparam kTakeParams[] = {{kResTarget, kExtTypeInteger, kParamByReference, 0}};

const ECOmethodEvent kMethods[] = {
    {kMethIncrement, kResIncrement, kExtTypeInteger, 1, kIncrementParams, 0, 0},
    {kMethReset, kResReset, kExtTypeNone, 0, nullptr, 0, 0},
    {kMethDescribe, kResDescribe, kExtTypeCharacter, 1, kDescribeParams, 0, 0},
    {kMethTake, kResTake, kExtTypeInteger, 1, kTakeParams, 0, 0},
};

ECOparam kTwiceParams[] = {{kResNumber, kExtTypeInteger, 0, 0}};
const ECOmethodEvent kFunctions[] = {{kFuncTwice, kResTwice, kExtTypeInteger, 1, kTwiceParams, 0, 0}};

const ECOobject kObjects[] = {{kObjCounter, kResCounter, 0, kResGroup}};

struct counter {
  int32_t value = 0;
  int32_t step = 1;
  int32_t direction = kUp;
  str255 label;
};

// The property or method a notation call is for: the id on its first
// record.
int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }

counter* find(EXTCompInfo* eci, intptr_t instance) {
  return static_cast<counter*>(ECOfindNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(instance)));
}

void result(EXTCompInfo* eci, EXTfldval& value) { ECOaddParam(eci, &value, 0, 0, 0, kParmResult); }

void resultlong(EXTCompInfo* eci, int32_t n) {
  EXTfldval value;
  value.setLong(n);
  result(eci, value);
}

// Parameter n as a value the caller gave; null when absent.
EXTfldval* param(EXTCompInfo* eci, int n, EXTfldval& holder) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, n);
  if (!p || !p->value) return nullptr;
  holder.setFldVal(p->value);
  return &holder;
}

intptr_t getproperty(EXTCompInfo* eci, counter* c) {
  switch (calledid(eci)) {
    case kPropValue: resultlong(eci, c->value); return 1;
    case kPropStep: resultlong(eci, c->step); return 1;
    // The library's constants reach it as their numbers.
    case kPropDirection: resultlong(eci, c->direction); return 1;
    case kPropLabel: {
      EXTfldval value;
      value.setChar(c->label, 0);
      result(eci, value);
      return 1;
    }
    default: return 0;
  }
}

intptr_t setproperty(EXTCompInfo* eci, counter* c) {
  EXTfldval holder;
  EXTfldval* v = param(eci, 1, holder);
  if (!v) return 0;
  switch (calledid(eci)) {
    case kPropValue: c->value = v->getLong(); return 1;
    case kPropStep: c->step = v->getLong(); return 1;
    case kPropLabel: v->getChar(c->label); return 1;
    case kPropDirection: {
      const int32_t d = v->getLong();
      if (d != kUp && d != kDown) return 0;
      c->direction = d;
      return 1;
    }
    default: return 0;
  }
}

intptr_t callmethod(EXTCompInfo* eci, counter* c) {
  EXTfldval holder;
  switch (calledid(eci)) {
    case kMethIncrement: {
      EXTfldval* amount = param(eci, 1, holder);
      const int32_t by = amount ? amount->getLong() : c->step;
      c->value += c->direction == kDown ? -by : by;
      resultlong(eci, c->value);
      return 1;
    }
    case kMethReset:
      c->value = 0;
      return 1;
    case kMethDescribe: {
      EXTfldval* prefix = param(eci, 1, holder);
      str255 text;
      if (prefix) prefix->getChar(text);
      char tail[48];
      std::snprintf(tail, sizeof tail, "=%d", static_cast<int>(c->value));
      text.concat(str255(": "));
      text.concat(c->label);
      text.concat(str255(tail));
      EXTfldval value;
      value.setChar(text, 0);
      result(eci, value);
      return 1;
    }
    case kMethTake: {
      EXTfldval* target = param(eci, 1, holder);
      const int32_t was = c->value;
      if (target) {
        target->setLong(was);
        ECOsetParameterChanged(eci, 1);
      }
      c->value = 0;
      resultlong(eci, was);
      return 1;
    }
    default: return 0;
  }
}

intptr_t callfunction(EXTCompInfo* eci) {
  if (calledid(eci) != kFuncTwice) return 0;
  EXTfldval holder;
  EXTfldval* number = param(eci, 1, holder);
  resultlong(eci, number ? 2 * number->getLong() : 0);
  return 1;
}

intptr_t objectmessage(uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  if (eci->compid != kObjCounter) return 0;
  switch (message) {
    case kCompConstruct: {
      // Made with the instance (wParam 1); the construct method itself
      // changes nothing here.
      if (wParam == 1 && !find(eci, lParam))
        ECOinsertNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(lParam), new counter);
      return 1;
    }
    case kCompDestruct: {
      if (wParam == 1)
        delete static_cast<counter*>(ECOremoveNVObject(ECOlibInstance(eci), static_cast<uintptr_t>(lParam)));
      return 1;
    }
    case kCompObjectCopy: {
#ifndef SAMPLE_HOST_COPIES
      auto* pair = reinterpret_cast<EXTobjectCopy*>(lParam);
      counter* from = pair ? find(eci, reinterpret_cast<intptr_t>(pair->source)) : nullptr;
      counter* to = pair ? find(eci, reinterpret_cast<intptr_t>(pair->copy)) : nullptr;
      if (from && to) *to = *from;
#endif
      return 1;
    }
    case kCompGetProperty:
    case kCompSetProperty:
    case kCompCallMethod:
    case kCompCanAssign: {
      counter* c = find(eci, lParam);
      if (!c) return 0;
      if (message == kCompGetProperty) return getproperty(eci, c);
      if (message == kCompSetProperty) return setproperty(eci, c);
      if (message == kCompCanAssign) return 1;
      return callmethod(eci, c);
    }
    default: return 0;
  }
}

}  // namespace

ZEMRA_EXPORT intptr_t SampleObjectsProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                        EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kCompLoadFlags: return kExtLibObjectLists;
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 0);
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompConstPrefix: return 0;
    case kCompObjects: return ECOreturnObjects(gInstLib, eci, kObjects, 1);
    case kCompConstants: return ECOreturnConstants(gInstLib, eci, kResFirstConstant, kResLastConstant);
    case kCompProperties:
      if (eci->compid != kObjCounter) return 0;
      return ECOreturnProperties(gInstLib, eci, kProperties, sizeof kProperties / sizeof kProperties[0]);
    case kCompMethods:
      if (eci->compid != kObjCounter) return 0;
      return ECOreturnMethodEvents(gInstLib, eci, kMethods, sizeof kMethods / sizeof kMethods[0]);
    case kCompFunctions: return ECOreturnMethodEvents(gInstLib, eci, kFunctions, 1);
    case kCompConstruct:
    case kCompDestruct:
    case kCompObjectCopy:
    case kCompGetProperty:
    case kCompSetProperty:
    case kCompCallMethod:
    case kCompCanAssign:
      if (message == kCompCallMethod && eci->compid == kLibraryFunctions) return callfunction(eci);
      return objectmessage(message, wParam, lParam, eci);
    default:
      return WNDdefWindowProc(window, message, wParam, lParam, eci);
  }
}
