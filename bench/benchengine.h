#pragma once
// The method engine as the benchmarks that run method text set it up: a
// library with one code class whose class variables the methods use,
// method text built into temporary classes, and methods run to their end
// on the main stack.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "engine/calc/names.h"
#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"

namespace benchengine {

// Builds method text with number local variables (name, parameter number; 0
// for none) into method m of a class's own methods; false when it fails.
inline bool storemethod(const fmtref& ref, short m, const std::string& text,
                        std::initializer_list<std::pair<const char*, short>> locals) {
  seqnrec source;
  short err = 0;
  source.locvars = new rdeftype(err);
  short n = 0;
  for (const auto& [name, parm] : locals) {
    ++n;
    source.locvars->setname(n, str255(name, kCsetNative));
    finfotype info;
    info.type = kNumber;
    source.locvars->setfinfo(n, info);
    source.locvars->setparmno(n, parm, 0);
  }
  fmtref temp;
  str255 message;
  if (instfmt::buildscript(ref.app, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                           static_cast<int32_t>(text.size()), temp, message, &ref, &source, nullptr, 0, 0) != 0)
    return false;
  seqnrec1 rec;
  instfmt built(temp);
  built.getseqnrec1(0, 0, rec);
  instfmt::release(temp);
  tqFastseqn::release(ref, 0, m);
  instfmt cls(ref);
  while (cls.getscnt(0) <= m)
    if (cls.insert(0, cls.getscnt(0)) < 0) return false;
  cls.setsqnum(0, m);
  return cls.setseqnrec(rec, 1) == 0;
}

struct engine {
  static constexpr int32_t kClass = 7;

  tqappfile lib;
  fmtref ref;
  locptype cloc;
  bool ready = false;

  // The class with the class variables named, each of its type.
  explicit engine(std::initializer_list<std::pair<const char*, ffttype>> vars) {
    if (csetclass::initialise() != 0) return;
    gxmachine().Start();
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    if (instfmt::newclass(&lib, kClass, kClassTypeCode, str255("bench", kCsetNative)) != 0) return;
    ref = fmtref{&lib, kClass};
    cloc.app = &lib;
    cloc.cls = kClass + locptype::kClassBase;
    for (const auto& [name, type] : vars)
      if (!addvar(cloc, 121, name, type)) return;
    ready = true;
  }

  // Adds a variable of a scope (121 class, 127 local) at a location.
  static bool addvar(const locptype& at, int32_t scope, const char* name, ffttype type = kNumber) {
    finfotype info;
    info.type = type;
    short fieldno = 0;
    uchar renamed = 0;
    str255 n(name, kCsetNative);
    return tqclientnames::addlocvar(at, scope, 0, 0, n, info, fieldno, renamed) == 0;
  }

  // Builds method text into a new temporary class; false when it fails.
  bool build(const std::string& text, fmtref& out) {
    str255 message;
    return instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                static_cast<int32_t>(text.size()), out, message, &ref, nullptr, nullptr, 0,
                                0) == 0;
  }

  // Runs method (0, m) of a class to its end on the main stack, from its
  // stored lines or its fast form; the error code it reports (0: none).
  static int32_t run(const fmtref& cls, short m, bool fast) {
    auto* s = new tqcSeqn(cls, 0, m);
    s->optimise = fast ? 1 : 0;
    mainStack->push(s);
    int32_t code = 0;
    str255 text;
    mainStack->exec1(nullptr, nullptr, code, text);
    return code;
  }
};

// The location of a run of a class's method, where the run's local
// variables (its parameters among them) are declared.
inline locptype runlocation(const fmtref& cls, tqcSeqn& run) {
  locptype at;
  at.app = cls.app;
  at.cls = cls.cls + locptype::kClassBase;
  at.seqn = &run;
  at.flags = 1;
  return at;
}

// The number in class variable name of a class (-1 when it has none).
inline double num(const fmtref& cls, const char* name) {
  locptype at;
  at.app = cls.app;
  at.cls = cls.cls + locptype::kClassBase;
  fldfnxn r;
  if (!tqclientnames::findname(at, str255(name, kCsetNative), r, 0)) return -1;
  fldval v;
  dmcGetfval(r, static_cast<ffttype>(127), 255, v);
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  return x;
}

// Runs method text as method 0 of the engine's class: no error, and (with
// flag) its last line's flag set.
inline bool runtext(engine& e, const std::string& text, bool flag = true) {
  if (!storemethod(e.ref, 0, text, {})) return false;
  threadGMvars::current().flag = 0;
  const int32_t code = engine::run(e.ref, 0, false);
  return code == 0 && (!flag || threadGMvars::current().flag != 0);
}

// A new list of the columns n (integer) and s (character, 40), the rows the
// SQL benchmarks fetch; the caller owns it.
inline lsttype* numbertextlist(short& err) {
  rdeftype def(err);
  def.setname(1, str255("n", kCsetNative));
  def.setname(2, str255("s", kCsetNative));
  finfotype info;
  info.type = kInteger;
  def.setfinfo(1, info);
  info.type = kCharacter;
  info.length = 40;
  def.setfinfo(2, info);
  return new lsttype(listVariable, &def, 0, 1, err);
}

// The lines of a list and the sum of its first column (whole numbers).
inline bool listsum(lsttype* l, int64_t& rows, int64_t& sum) {
  if (!l) return false;
  rows = l->linecnt();
  sum = 0;
  for (int32_t i = 1; i <= rows; ++i) {
    int32_t n = 0;
    if (l->getclong(i, 1, n)) sum += n;
  }
  return true;
}

}  // namespace benchengine
