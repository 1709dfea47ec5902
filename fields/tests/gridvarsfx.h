/*
 * While it lives, a fixture answers reads and writes of local variables for the current thread,
 * from a list it builds in its constructor. Reads and writes take the same path: shadowcell is
 * asked first, and only when it finds no cell does getfvalp supply a stored value. Construction
 * replaces the thread's currtrans and the dmc service, and destruction puts both back, so nested
 * fixtures must end in reverse order of creation.
 */
#pragma once
// The list a complex grid test shows: local variable 1 holds a list of
// lines whose columns are made from local variables 2 (a name, "Item n")
// and 3 (a count, 10 n); while a member shows a row those variables read
// and write the list's shadowed line, as the data manager's do.

#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/handle.h"

namespace fieldtest {

inline fldfnxn localvar(int16_t n) {
  fldfnxn r;
  r.fn = kFnLocalVar;
  r.xn = n;
  return r;
}

class gridvars : public dmcservice, public tqtrans {
 public:
  explicit gridvars(int32_t lines) : before(threadDMvars::current().currtrans), service(setdmcservice(this)) {
    list.clear(listVariable);
    finfotype text, number;
    text.type = kCharacter;
    text.length = 40;
    number.type = kInteger;
    number.subtype = 32;
    list.addcol(1, text, nullptr);
    list.addcol(2, number, nullptr);
    fldfnxn name = localvar(2), count = localvar(3);
    // A column's number is one less than its variable's: column 1 reads variable 2, column 2
    // variable 3.
    list.setcol(1, name);
    list.setcol(2, count);
    list.getlist()->lstexp(lines, 0);
    for (int32_t i = 1; i <= lines; i++) {
      fldval t, n;
      const std::string s = "Item " + std::to_string(i);
      t.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
      n.setlong(i * 10);
      list.putcval(i, 1, t);
      list.putcval(i, 2, n);
    }
    list.setcurline(1);
    value.setlist(list.getlist(), 0, 0);
    // Done last, so currtrans points here only once the list and its value are filled.
    threadDMvars::current().currtrans = this;
  }
  ~gridvars() override {
    setdmcservice(service);
    threadDMvars::current().currtrans = before;
    list = qnil;
  }
  gridvars(const gridvars&) = delete;
  gridvars& operator=(const gridvars&) = delete;
  bool getfvalp(fldfnxn& ref, fldval*& out, uchar, uchar, uchar) override {
    // Variable 1 gives the list value, variable 2 gives plain[2], and variable 4 gives null and
    // false.
    out = ref.fn == kFnLocalVar && ref.xn == 1 ? &value : ref.fn == kFnLocalVar && ref.xn <= 3 ? &plain[ref.xn] : nullptr;
    return out != nullptr;
  }
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    lsttype* l = nullptr;
    int32_t line = 0;
    short col = 0;
    if (shadowcell(ref, l, line, col)) {
      l->getcval(line, col, t, sub, out);
      return 0;
    }
    fldval* p = nullptr;
    if (!getfvalp(ref, p, 0, 0, 0)) return 1;
    // The stored value goes out as it is; t and sub count only for a list cell.
    out = *p;
    return 0;
  }
  int16_t putfval(fldfnxn& ref, fldval& v, uchar) override {
    lsttype* l = nullptr;
    int32_t line = 0;
    short col = 0;
    // A write that lands in a cell leaves the plain value of that variable unchanged.
    if (shadowcell(ref, l, line, col)) {
      l->putcval(line, col, v);
      return 0;
    }
    fldval* p = nullptr;
    if (!getfvalp(ref, p, 0, 0, 0)) return 1;
    *p = v;
    return 0;
  }
  int16_t dmcGetfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override { return getfval(ref, t, sub, out); }
  // Calculations are the service's before it.
  int16_t dmcTokcalc(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t n, handle& tokens,
                     int32_t& errstart, int32_t& errlen) override {
    // With no earlier service to pass to, the base class's own version answers.
    return service ? service->dmcTokcalc(loc, kind, cset, text, n, tokens, errstart, errlen)
                   : dmcservice::dmcTokcalc(loc, kind, cset, text, n, tokens, errstart, errlen);
  }
  int16_t dmcUntokcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& text,
                       uchar& cset) override {
    return service ? service->dmcUntokcalc(loc, kind, tokens, n, text, cset)
                   : dmcservice::dmcUntokcalc(loc, kind, tokens, n, text, cset);
  }
  std::string name(int32_t line) {
    fldval v;
    // Reads the given line directly, whichever line is current or shadowed.
    list.getcval(line, 1, kCharacter, 0, v);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  qlist list;
  fldval value;
  // Four slots let the variable's number be the index; slot 1 stays unused because variable 1
  // answers with the list.
  fldval plain[4];
  tqtrans* const before;
  dmcservice* const service;
};

}  // namespace fieldtest
