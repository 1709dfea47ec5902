// The web client's calculation check: which functions, hash variables,
// attributes and externals the client's executor has, walked over the
// examination map of a calculation, of a reference and of a notation chain.

#include "engine/calc/cecheck.h"

#include <cstdlib>

#include "core/iface/dmc.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/calc/funcnames.h"
#include "engine/calc/tokens.h"

namespace {

// The external functions the client has.
constexpr int64_t kClientExternals[] = {200271002, 200271004};
constexpr int kMaxExternalDigits = 15;

bool inranges(short n, std::initializer_list<std::pair<short, short>> ranges) {
  for (const auto& r : ranges)
    if (n >= r.first && n <= r.second) return true;
  return false;
}

void refusal(int32_t res, const strxxx& what, strxxx& errortext) {
  str255 text;
  rstr(res, text, kCsetNative);
  text.insertstr(what);
  errortext = text;
}

// The shown name of a function: its resource text without the group and
// the parameter hint.
str255 functionname(short number) {
  str255 text;
  rstr(30000 + number, text, kCsetNative);
  std::string s(text.view());
  const size_t tilde = s.find('~');
  if (tilde != std::string::npos) s.erase(0, tilde + 1);
  const size_t paren = s.find('(');
  if (paren != std::string::npos) s.erase(paren);
  return str255(s.c_str(), kCsetNative);
}

}  // namespace

bool isFunctionCEvalid(short n) {
  return inranges(n, {{15, 18}, {20, 24}, {26, 38}, {40, 41}, {43, 44}, {58, 79}, {95, 95}, {101, 103},
                      {128, 151}, {154, 155}, {157, 159}, {162, 163}, {174, 175}, {180, 180}, {183, 186},
                      {189, 189}});
}

bool isHashCEvalid(short n) {
  return inranges(n, {{63, 63}, {88, 92}, {100, 101}, {109, 110}, {113, 116}, {118, 118}, {121, 121}, {124, 124},
                      {126, 126}});
}

bool isAnumCEvalid(short n) {
  return inranges(n, {{0, 1},     {4, 6},     {9, 11},    {13, 13},   {24, 26},   {31, 31},   {40, 54},
                      {60, 60},   {62, 62},   {66, 66},   {71, 71},   {77, 77},   {79, 79},   {84, 84},
                      {86, 89},   {132, 132}, {146, 146}, {151, 152}, {300, 303}, {323, 324}, {327, 327},
                      {340, 363}, {441, 441}, {443, 443}, {491, 491}, {507, 507}, {600, 601}, {609, 609},
                      {620, 627}, {629, 639}, {959, 960}, {964, 964}, {1128, 1129}});
}

bool isCEvalid(const locptype& loc, short kind, const uchar* text, int32_t length, strxxx& errortext) {
  if (!text || length <= 0) return true;
  handle map;
  if (examcalc(loc, kind, text, length, map) != 0 || map.isnull()) return true;
  const uchar* cls = map.data();
  // The map marks where a piece of a new kind starts; a function token that
  // follows another one directly shares its mark, so the byte after a
  // function token starts a function too when it carries no mark of its own.
  int32_t afterfunction = -1;
  for (int32_t at = 0; at < length; ++at) {
    const uchar c = cls[at] == 0 && at == afterfunction ? static_cast<uchar>(kExamFunction) : cls[at];
    if (c == kExamFieldRef || c == kExamNotation) {
      fldfnxn ref;
      int32_t end = length;
      if (ref.setfromtoken(loc, text, at, end) && !ref.isCEvalid(errortext)) {
        map.alloc(0);
        return false;
      }
    } else if (c == kExamFunction) {
      short number = text[at];
      int32_t next = at + 1;
      if (text[at] == kTokFuncEscape && at + 2 < length) {
        number = static_cast<short>(text[at + 1] << 8 | text[at + 2]);
        next = at + 3;
      }
      if (number == kTokExternal) {
        int64_t id = 0;
        int digits = 0;
        while (next < length && digits < kMaxExternalDigits && text[next] >= '0' && text[next] <= '9') {
          id = id * 10 + (text[next++] - '0');
          ++digits;
        }
        if (id != kClientExternals[0] && id != kClientExternals[1]) {
          str255 none;
          refusal(kResCeExternal, none, errortext);
          map.alloc(0);
          return false;
        }
      } else if (!isFunctionCEvalid(number)) {
        refusal(kResCeFunction, functionname(number), errortext);
        map.alloc(0);
        return false;
      }
      afterfunction = next;
      at = next - 1;
    }
  }
  map.alloc(0);
  return true;
}

bool isCEvalid(const locptype& loc, short kind, handle& text, strxxx& errortext) {
  if (text.isnull()) return true;
  return isCEvalid(loc, kind, text.data(), text.used(), errortext);
}

bool fldfnxn::isCEvalid(strxxx& errortext) {
  if (irefset()) return getitemref()->isCEvalid(loc, errortext);
  bool ok = false;
  switch (fn) {
    case 0:
    case kFnEventParm:
    case kFnConstant:
    case kFnInstVar:
    case kFnLocalVar:
      ok = true;
      break;
    case kFnHash:
      ok = isHashCEvalid(xn);
      break;
    default:
      break;
  }
  if (ok) return true;
  str255 name;
  dmcGetname(*this, 0, name);
  refusal(kResCeReference, name, errortext);
  return false;
}

bool tqitemref::isCEvalid1(const locptype&, strxxx&) { return true; }

bool tqitemref::isCEvalid(const locptype& at, strxxx& errortext) {
  for (tqitemref* item = this; item;) {
    const short a = item->anum();
    const bool hasparent = item->valparent();
    tqitemref* parent = hasparent ? item->parent() : nullptr;
    // Numbers from 60 on under an unresolved parent or an object with
    // attributes of its own are custom attributes: not the client's to know.
    const bool test = a != 0 && (a < 60 || !parent || (parent->isresolved(0) && !parent->hascustomatt()));
    if (test && !isAnumCEvalid(a)) {
      str255 text;
      getanumtext(a, text);
      refusal(kResCeAttribute, text, errortext);
      return false;
    }
    if (!item->isCEvalid1(at, errortext)) return false;
    item = parent;
  }
  return true;
}
