#pragma once
// The message switch every object DAM shares: its two objects, their
// properties and methods published, object keys tied to containers, and
// calls routed to the session and statement bases.

#include <cstdint>

#include "sdk/damsta.h"

struct DAMtables {
  int32_t sessionId;
  int32_t statementId;
  const ECOobject* objects;
  const ECOproperty* sessionProps;
  int16_t sessionPropCount;
  const ECOmethodEvent* sessionFuncs;
  int16_t sessionFuncCount;
  const ECOproperty* statementProps;
  int16_t statementPropCount;
  const ECOmethodEvent* statementFuncs;
  int16_t statementFuncCount;
  tqfDAMbaseObj* (*makeSession)(EXTCompInfo* eci);
};

intptr_t DAMentryProc(const DAMtables& t, HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                      EXTCompInfo* eci);
intptr_t DAMdefWindowProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);

// The base rows of the published tables, shared by every DAM.
extern const ECOproperty kDAMSessionProps[27];
extern const ECOmethodEvent kDAMSessionFuncs[16];
extern const ECOproperty kDAMStatementProps[20];
extern const ECOmethodEvent kDAMStatementFuncs[15];
