#pragma once
// The decoded lines of a method kept with it for runs that did not ask for
// the fast form: every call of a method used to copy its stored lines and
// read each line's operands from their stored bytes again. Kept apart from
// the fast forms' index, so that keeping a method's lines decoded never
// turns its runs into fast-form runs.
//
// A method's entry is dropped whenever its fast form would be released (the
// method or its class is stored, renumbered, dropped, or its library
// closed); runs that hold the old lines keep them until they end.

#include <memory>

#include "core/iface/appfile.h"
#include "engine/method/sqctype.h"

class rdeftype;
class tqFastseqn;
class tqappfile;

struct decodedmethod {
  std::shared_ptr<tqFastseqn> form;            // the lines, decoded once
  std::shared_ptr<const rdeftype> locals;      // the class's local definitions (null: none)
};

// The decoded lines of a method, made on first use. Only touched by the
// stack that holds the execution turn (see threadCritical).
decodedmethod decodedlines(const fmtref& cls, short owner, short method);
// Drops the entries of a method, of a class, of a library, or all of them.
void dropdecoded(const fmtref& cls, short owner, short method);
void dropdecoded(const fmtref& cls);
void dropdecoded(const tqappfile* app);
void dropdecoded();

// While a decoded line runs, the location its main parameter is compiled
// for (fastcalclocp), restored however the line ends.
struct calclocscope {
  explicit calclocscope(const locptype* loc) : saved(fastcalclocp) { fastcalclocp = loc; }
  ~calclocscope() { fastcalclocp = saved; }
  calclocscope(const calclocscope&) = delete;
  calclocscope& operator=(const calclocscope&) = delete;
  const locptype* saved;
};
