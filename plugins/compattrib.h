#pragma once
// Notation of external component objects and library functions: a name
// resolved among the properties and methods a component declares, the
// call record built with the id and the caller's parameters, the
// property or method message sent, changed parameters written back to the
// caller's variables, and the result. Also which external object kind a
// class inherits from.

#include <cstdint>

#include "plugins/compcall.h"

class EXTCompItem;
class EXTobjectIndex;
class fldval;
class strxxx;
class superinst;
class tqitemref;
class valpasstype;
struct fmtref;

// Request codes of the notation core handled here.
inline constexpr int16_t kReqValue = 0;
inline constexpr int16_t kReqDescription = 2;
inline constexpr int16_t kReqAssign = 9;
inline constexpr int16_t kReqCanAssign = 10;
inline constexpr int16_t kReqCanRun = 11;
inline constexpr int16_t kReq30 = 30;

struct EXTattribCall {
  EXTCompItem* item = nullptr;
  int32_t id = 0;                      // object or component id (-1: the library's functions)
  EXTobjectIndex* index = nullptr;     // the names of its properties and methods
  HWNDstruct* window = nullptr;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  superinst* instance = nullptr;       // the instance whose location is the called one, or null
  tqitemref* item2 = nullptr;          // the notation item of the request
  fldval* name = nullptr;              // the name (null: the attribute number's text)
  int16_t attnum = 0;
  int16_t request = 0;
  int16_t sub = 0;
  tag_EXTParamInfo* chain = nullptr;   // a chain of the caller's own (no parameters added)
};

// Answers true when the request was handled, with its result.
bool gEXTattrib(const EXTattribCall& call, valpasstype& vp, fldval& result);

// Writes parameters 1 to count that the library marked changed back to the
// values the caller passed or the variables they name (item: the notation
// item the call was made of).
struct locptype;
void EXTwriteBack(EXTCompInfo& info, tqitemref* item, valpasstype& vp, short count, const locptype& loc);

// The external object kind a class inherits from (its first superclass
// whose name begins with the separator), or an empty name.
void gEXTgetExtClass(const fmtref& cls, strxxx& name);
