#pragma once
// Small helpers for tests that write methods as text over fixture data files:
// command and option names as the method text spells them, the text of
// comment lines, and the field definitions and text values of fixture
// records.

#include <cstdint>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "engine/calc/tokens.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"

namespace methodtext {

// The name a method line spells for command `cmd`.
inline std::string cmdname(unsigned short cmd) {
  sqcinfo info;
  info.set(static_cast<short>(cmd), 0);
  str255 s;
  sqctype::readBuiltInCommandName(static_cast<unsigned short>(info.namenum), s, 1);
  return std::string(s.view());
}

// The text of comment line n of a method record, untokenised at `at`.
inline std::string commenttext(const locptype& at, seqnrec1& rec, short n) {
  sqctype line;
  rec.getsqc(n, line);
  if (line.getsqc() != kSqcComment) return "<not a comment>";
  short kind = 0;
  uchar* data = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, data, len, lock, 0);
  handle out;
  uchar cset = 0;
  const int16_t r = untokcalc(at, kind, data, len, out, cset);
  std::string s = r != 0 ? "<bad>" : std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.used()));
  out.alloc(0);
  return s;
}

// The label of option text `n`.
inline std::string optlabel(int32_t n) {
  str255 s;
  sqstrs::linelabel(n, s);
  return std::string(s.view());
}

inline finfotype ftype(ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  return f;
}

inline void addfield(rdeftype& d, short n, const char* name, const finfotype& f) {
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

inline void puttext(crbtype& row, short field, const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  row.putfval(field, v);
}

}  // namespace methodtext
