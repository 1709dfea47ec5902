// The methods of a class seen as a whole: standard names of field methods,
// the whole-class check, a method's opening comments, the list of methods
// run on the client, and class methods run as custom attributes. A file of
// its own because these walk every group of a class through the view.

#include "core/iface/openlibs.h"
#include "engine/method/instfmt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/calchead.h"
#include "engine/calc/tokens.h"
#include "engine/classrefsvc.h"
#include "engine/livelevels.h"
#include "engine/method/aparr.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"

namespace {

// Class types with a standard field-method name.
constexpr short kTypeWindow = 2;
constexpr short kTypeReport = 3;
constexpr short kTypeMenu = 5;
constexpr short kTypeToolbar = 8;
constexpr short kTypeRemoteForm = 33;
constexpr short kFieldEventAttrib = 300;
constexpr short kReportFieldAttrib = 789;

// Groups of fields: the first list, the superclass fields with methods of
// their own.
constexpr short kLastField = 8191;
constexpr short kFirstSuperField = 8192;

// Variable scopes whose definitions the class keeps.
constexpr int32_t kClassVars = 121;
constexpr int32_t kInstVars = 126;

// Texts: the name of an unnamed method ("method 3"), the heading of a
// method's comments (the class's full name in place of "$").
constexpr int32_t kTxtMethodName = 22319;
constexpr int32_t kTxtCommentsHeading = 25229;

// The custom-attribute nesting limit was reached.
constexpr int16_t kErrCustomNesting = 1065;
// The second attribute of a custom attribute's variant.
constexpr short kVariantAttrib = 9;
// The construct message: its method's reversal records go to the instance.
constexpr short kConstructAttrib = 302;

// Columns of the client method list.
constexpr short kClientCols = 10;
// The most superclass levels followed (a chain longer than this, or one
// that comes back to a class, is cut there).
constexpr int32_t kMaxLevels = 64;

// The name of an attribute in the internal set.
void attribname(short att, str255& name) {
  attnums::getanumtext(att, name);
  name.convcset(kCsetNative);
}

}  // namespace

short instfmt::stdfldprocattrib(short classtype) {
  switch (classtype) {
    case kTypeWindow:
    case kTypeMenu:
    case kTypeToolbar:
    case kTypeRemoteForm:
      return kFieldEventAttrib;
    case kTypeReport:
      return kReportFieldAttrib;
    default:
      return 0;
  }
}

short instfmt::getfldcount(uchar second) const {
  if (!hasclass()) return 0;
  return std::max<short>(0, classlib().fieldcount(mRef.app, mRef.cls, second));
}

// ---------------------------------------------------------------- standard names

bool instfmt::checkfldproc(short field, bool create) {
  const short att = stdfldprocattrib(gettype());
  if (att == 0 || field < 1 || field > kLastField) return false;
  const short count = getscnt(field);
  bool needs = false;
  if (create && field > getfldcount(0)) {
    needs = true;
  } else if (count == 0) {
    needs = true;
  } else if (count == 1) {
    str255 name;
    getseqnname(field, 0, name);
    needs = name.empty();
  }
  if (!needs) return false;
  const short g = mGroup, n = mMethod;
  str255 name;
  attribname(att, name);
  setsqnum(field, 0);
  setseqnname(name);
  if (count == 0) setseqnorder(field, 0, 1);
  setsqnum(g, n);
  return true;
}

void instfmt::checkfieldmethods() {
  const short att = stdfldprocattrib(gettype());
  if (att == 0) return;
  str255 name;
  attribname(att, name);
  const short g = mGroup, n = mMethod;
  for (short f = 1, last = getfldcount(0); f <= last; ++f) {
    if (getscnt(f) == 0) continue;
    // A damaged index would keep the old name's item: rebuilt from the
    // names first.
    setprocindex(f, handle());
    handle rebuilt;
    getprocindex(f, rebuilt, false);
    rebuilt.alloc(0);
    setsqnum(f, 0);
    setseqnname(name);
  }
  setsqnum(g, n);
}

void instfmt::checkseqnname() {
  if (mMethod == kNoMethod) return;
  str255 name;
  getseqnname(name);
  if (!name.empty()) return;
  const short att = mMethod == 0 && mGroup >= 1 && mGroup <= kLastField ? stdfldprocattrib(gettype()) : 0;
  if (att != 0) {
    attribname(att, name);
  } else {
    rstr(kTxtMethodName, name, kCsetNative);
    str255 number(std::to_string(mMethod + 1).c_str(), kCsetNative);
    name.concat(' ', kCsetNative);
    name.concat(number);
  }
  setseqnname(name);
}

// ---------------------------------------------------------------- the whole-class check

int16_t instfmt::check(bool saveAfter) {
  if (!hasclass()) return 0;
  bool rebuilt = false;
  for (int32_t scope : {kClassVars, kInstVars}) {
    if (rdeftype* def = getvardef(scope)) {
      def->buildnameind();
      rebuilt = true;
    }
  }
  const short g0 = mGroup, n0 = mMethod;
  auto group = [&](short g, bool second) {
    const short count = getscnt(g);
    if (second) {
      bool named = false;
      for (short i = 0; i < count && !named; ++i) {
        str255 name;
        getseqnname(g, i, name);
        named = !name.empty();
      }
      if (!named) {
        // Methods a superclass field keeps in this class without a single
        // name cannot be reached: the field's methods are dropped.
        for (short i = 0; i < count; ++i) setempty(g, i);
        checkscnt(g);
        setprocindex(g, handle());
        rebuilt = rebuilt || count > 0;
        return;
      }
    }
    for (short i = 0; i < count; ++i) {
      setsqnum(g, i);
      if (getlocvars() == nullptr) continue;
      // Stored definitions are never changed in place (runs may hold
      // them): a copy gets the new index and is stored in its place.
      seqnrec rec;
      getseqnrec(rec, 1);
      if (rec.locvars != nullptr) {
        rec.locvars->buildnameind();
        setseqnrec(rec, 1);
        rebuilt = true;
      }
    }
    if (!second && g != 0 && count == 1) {
      str255 name;
      getseqnname(g, 0, name);
      if (name.empty() && checkfldproc(g, false)) rebuilt = true;
    }
    if (count > 0) {
      setprocindex(g, handle());
      handle index;
      getprocindex(g, index, false);
      index.alloc(0);
      rebuilt = true;
    }
  };
  group(0, false);
  for (short f = 1, last = std::min<short>(getfldcount(0), kLastField); f <= last; ++f) group(f, false);
  const short supers = std::min<short>(getfldcount(1), kLastField);
  for (short f = 1; f <= supers; ++f) group(static_cast<short>(kFirstSuperField + f), true);
  setsqnum(g0, n0);
  if (rebuilt && saveAfter) return classlib().save(mRef.app, mRef.cls);
  return 0;
}

// ---------------------------------------------------------------- comments

bool instfmt::addcommentline(const locptype& loc, const strxxx& text, seqnrec1& out, short& next) {
  handle tokens;
  int32_t es = 0, ee = 0;
  bool stored = false;
  if (tokcalc(loc, kCalcText, text.cset(), text.chars(), text.len(), tokens, es, ee) == 0) {
    sqctype1 line(kSqcComment);
    line.setsqs(0, kCalcText, tokens.data(), tokens.used());
    uchar changed = 0;
    stored = out.setsqc(next, line, changed) == 0;
    if (stored) ++next;
  }
  tokens.alloc(0);
  return stored;
}

void instfmt::getComments(short g, short n, bool withHeading, seqnrec1& out) {
  out = qnil;
  short next = 1;
  if (withHeading && mRef.app != nullptr && mRef.cls != 0) {
    str255 name;
    classlib().getname(mRef.app, mRef.cls, name);
    if (name.empty()) getclassname(mRef, name);
    str255 text;
    rstr(kTxtCommentsHeading, text, kCsetNative);
    text.insertstr(name);
    locptype loc;
    loc.app = mRef.app;
    loc.cls = mRef.cls + locptype::kClassBase;
    addcommentline(loc, text, out, next);
  }
  seqnrec1 rec;
  getseqnrec1(g, n, rec);
  for (short i = 1, last = rec.getccnt(); i <= last; ++i) {
    sqctype line;
    rec.getsqc(i, line);
    if (line.getsqc() != kSqcComment) break;
    uchar changed = 0;
    if (out.setsqc(next, line, changed) != 0) break;
    ++next;
  }
  out.checksqlen();
}

// ---------------------------------------------------------------- client methods

namespace {

// The attribute number of a name part ("$" first) among all attributes.
short partattrib(const uchar* p, int32_t n) {
  if (n < 2 || p[0] != '$') return 0;
  return attnums::findatt(kCsetNative, p, n, attnums::attnumall0);
}

// A new list with the columns of one level's client methods.
lsttype* newlevellist() {
  qlist l;
  if (l.clear(listVariable) != 0) return nullptr;
  for (short col = 1; col <= kClientCols; ++col) {
    finfotype type;
    switch (col) {
      case 1: type.type = kCharacter; type.length = 255; break;
      case 3: type.type = kBinary; break;
      case 4: type.type = fftRecordDefinition; break;
      case 5: type.type = kCharacter; type.length = 255; break;
      default: type.type = kInteger; break;
    }
    if (l.addcol(col, type, nullptr) != col) {
      l = qnil;
      return nullptr;
    }
  }
  return l.getlist();
}

}  // namespace

int16_t instfmt::makeClientMethodsList(lsttype*& list) {
  // The levels: this class, then its superclasses in the same library.
  std::vector<int32_t> levels;
  for (int32_t cls = mRef.cls; cls != 0 && static_cast<int32_t>(levels.size()) < kMaxLevels;) {
    if (std::find(levels.begin(), levels.end(), cls) != levels.end()) break;
    if (!classexists(classref{mRef.app, cls})) break;
    levels.push_back(cls);
    cls = classrefs().superclass(mRef.app, cls);
  }
  qlist out(list);
  if (list == nullptr) {
    if (out.clear(listVariable) != 0) return 1109;
    list = out.getlist();
  }
  const short wantcols = static_cast<short>(2 + levels.size());
  for (short col = out.colcnt() + 1; col <= wantcols; ++col) {
    finfotype type;
    type.type = col <= 2 ? kInteger : kList;
    if (out.addcol(col, type, nullptr) != col) return 1109;
  }
  if (levels.empty()) return 0;

  classlibrary& lib = classlib();
  // Lines that a level gave methods to (their column 1 is set then).
  std::vector<bool> given;
  const short fields = std::min<short>(lib.fieldcount(mRef.app, mRef.cls, 0), kLastField);
  for (short k = 0; k <= fields; ++k) {
    str255 fieldname;
    if (k != 0) lib.fieldname(mRef.app, mRef.cls, k, fieldname);
    for (size_t level = 0; level < levels.size(); ++level) {
      const int32_t cls = levels[level];
      short g = -1;
      if (k == 0) {
        g = 0;
      } else if (level == 0) {
        const int32_t owner = lib.methodowner(mRef.app, cls, k);
        if ((owner >> 16) == 0) g = static_cast<short>(owner & 0xFFFF);
      } else if (!fieldname.empty()) {
        const short first = lib.fieldcount(mRef.app, cls, 0);
        for (short f = 1; f <= first && g < 0; ++f) {
          str255 n;
          lib.fieldname(mRef.app, cls, f, n);
          if (n.compare(fieldname, 1) == 0) g = f;
        }
        const short second = lib.fieldcount(mRef.app, cls, 1);
        for (short f = 1; f <= second && g < 0; ++f) {
          str255 n;
          lib.fieldname(mRef.app, cls, static_cast<short>(kFirstSuperField + f), n);
          if (n.compare(fieldname, 1) == 0) g = static_cast<short>(kFirstSuperField + f);
        }
      }
      if (g < 0) continue;
      instfmt view(classref{mRef.app, cls});
      lsttype* methods = nullptr;
      for (short m = 0, count = view.getscnt(g); m < count; ++m) {
        if (!view.isClientExec(g, m)) continue;
        str255 name;
        view.getseqnname(g, m, name);
        if (name.empty()) continue;
        if (methods == nullptr && (methods = newlevellist()) == nullptr) return 1109;
        qlist ml(methods);
        const int32_t line = ml.insline(0, nullptr, 0);
        if (line <= 0) {
          ml = qnil;
          return 1109;
        }
        // The name up to the separator, without a trailing "()".
        short len = name.len();
        const uchar* p = name.chars();
        if (len >= 3 && p[len - 2] == '(' && p[len - 1] == ')') len = static_cast<short>(len - 2);
        short firstlen = len;
        for (short i = 0; i < len; ++i)
          if (p[i] == sepch) {
            firstlen = i;
            break;
          }
        fldval cell;
        str255 shown;
        shown.copy(name, 1, firstlen);
        cell.setchar(shown, 0);
        ml.putcval(line, 1, cell);
        view.setsqnum(g, m);
        const uchar* bytes = nullptr;
        int32_t size = 0;
        view.getseqncomms(bytes, size);
        cell.setbinary(kBinary, bytes, size, 0);
        ml.putcval(line, 3, cell);
        if (rdeftype* def = view.getlocvars()) {
          cell.setrdef(def, 0);
          ml.putcval(line, 4, cell);
        }
        cell.setlong(partattrib(p, firstlen));
        ml.putcval(line, 7, cell);
        cell.setlong(firstlen < len ? partattrib(p + firstlen + 1, len - firstlen - 1) : 0);
        ml.putcval(line, 8, cell);
        cell.setlong(m + 1);
        ml.putcval(line, 9, cell);
        cell.setlong(g);
        ml.putcval(line, 10, cell);
      }
      if (methods != nullptr) {
        while (out.linecnt() < k + 1)
          if (out.insline(0, nullptr, 0) <= 0) {
            qlist drop(methods);
            drop = qnil;
            return 1109;
          }
        const int32_t line = k + 1;
        fldval lv;
        lv.setlist(methods, 1, 0);
        out.putcval(line, static_cast<short>(level + 3), lv);
        fldval cell;
        cell.setlong(static_cast<int32_t>(level));
        if (given.size() <= static_cast<size_t>(k)) given.resize(k + 1, false);
        if (!given[k]) {
          given[k] = true;
          out.putcval(line, 1, cell);
        }
        out.putcval(line, 2, cell);
      }
      if (g >= 1 && g <= kLastField) break;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- custom attributes

bool instfmt::findattrib(short g, const strxxx* name, short attnum, short mode, short operation,
                         attribmethod& found) const {
  found = attribmethod();
  if (name == nullptr && attnum <= 59) return false;
  if (mode == 0 && operation == 0) {
  } else if (mode == 9 && operation == 0) {
    found.variant = true;
  } else if ((mode == 9 && operation == 11) || (mode == 10 && operation == 0)) {
    found.variant = found.test = true;
  } else if (mode == 11 && operation == 0) {
    found.test = true;
  } else {
    return false;
  }
  const short second = found.variant ? kVariantAttrib : 0;
  found.n = name != nullptr ? findname(g, *name, second, false, &found.plainform)
                            : findattribno(g, attnum, second, &found.plainform);
  return found.n != kNoMethod;
}

bool instfmt::customattrib(tqitemref* item, superinst* inst, short field, short g, fldval* name, short attnum,
                           short mode, short operation, valpasstype& parms, fldval& result, int16_t& err) {
  err = 0;
  str255 text;
  if (name != nullptr) name->getchar(text, 0);
  attribmethod found;
  if (!findattrib(g, name != nullptr ? &text : nullptr, attnum, mode, operation, found)) return false;
  return runattrib(item, inst, field, g, name, attnum, found, parms, result, err);
}

namespace {
// Messages that call each other without end stop at the nesting limit
// with an error, never with a value that looks like an answer. The line
// that called fails with it, as on an error of the called method: left
// only in the thread's error, the run that made the call went on, and a
// start-up that opened its own library again ended at this depth without
// a word.
[[gnu::noinline]] void refusenesting(tqcSstack* stack, int16_t& err) {
  err = kErrCustomNesting;
  str255 text;
  rstr(kErrCustomNesting, text);
  setrterror(kErrCustomNesting);
  threadGMvars::current().seterror(kErrCustomNesting, text);
  if (stack->looprun != nullptr) stack->setpending(kErrCustomNesting + 100000);
}
}  // namespace

[[gnu::hot]] bool instfmt::runattrib(tqitemref* item, superinst* inst, short field, short g, fldval* name, short attnum,
                        const attribmethod& method, valpasstype& parms, fldval& result, int16_t& err) {
  err = 0;
  const short n = method.n;
  const bool variant = method.variant;
  const short second = variant ? kVariantAttrib : 0;
  if (method.test) {
    result.setlong(1);
    return true;
  }
  const bool haslist = parms.parmlen != 0;
  if (!((!variant && !method.plainform) || haslist)) {
    result.setlong(0);
    return true;
  }
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  // Without a method stack on this thread (the stacks are not started)
  // nothing can run the method.
  if (stack == nullptr) return false;
  if (threadGMvars::current().customcnt >= maxcustomcnt) [[unlikely]] {
    refusenesting(stack, err);
    return true;
  }
  const bool here = stack == static_cast<tqcSstack*>(mainStack) || gettype() != kTypeWindow ||
                    stack->inCriticalBlock();
  // The commonest message, to a method that returns a value of its own
  // parameters at once, sent again from the line the loop runs now: no run
  // is made.
  if (here && !variant && attnum != kConstructAttrib &&
      tqcSeqn::runbaremessage(stack, inst, mRef, g, n, parms, result)) {
    parms.setmessage(item, name, attnum, second);
    return true;
  }
  return runattribrun(item, inst, field, g, name, attnum, method, parms, result, err, stack, here);
}

[[gnu::noinline]] bool instfmt::runattribrun(tqitemref* item, superinst* inst, short field, short g, fldval* name,
                                             short attnum, const attribmethod& method, valpasstype& parms,
                                             fldval& result, int16_t& err, tqcSstack* stack, bool here) {
  const short n = method.n;
  const bool variant = method.variant;
  const short second = variant ? kVariantAttrib : 0;
  threadGMvars& gm = threadGMvars::current();
  ++gm.customcnt;
  // Run here, the run kept by this stack from the method's last call, with
  // its lines and local variables; one the main stack runs for a thread is
  // made anew (the main stack's kept runs are its own thread's).
  auto* run = tqcSeqn::make(here ? stack : nullptr, inst, mRef, field, g, n);
  parms.setmessage(item, name, attnum, second);
  run->setmessage(1, &parms);
  if (attnum == kConstructAttrib && !variant && islivelevel(inst)) {
    // The records of the run are kept by the whole instance (its top level),
    // whichever level's class had the method.
    if (appinst* whole = instances().whole(inst)) run->setterminst(whole, instances().instident(whole));
  }
  if (here) {
    // The run whose line calls, when a line calls (the run the stack's loop
    // is running now); called from outside any run, nothing takes an error.
    tqcSeqn* const caller = stack->looprun;
    stack->push(run);
    int32_t code = 0;
    str255 text;
    stack->exec1(run, &result, code, text);
    if (code >= 100000) code -= 100000;
    err = static_cast<int16_t>(code);
    // A run that failed (its parameters could not be worked out, or a line
    // of it failed) answers empty, never with a value it had set before it
    // failed, and leaves its error pending for the line that called it,
    // which then fails as it would on an error of its own: the answer never
    // goes on as though the call had succeeded. What the failed run left
    // recorded on the transaction is that same error: it goes with the
    // pending one, never to fail a later line.
    if (code > 0) {
      result.setempty(fftAnyChar, 0);
      if (caller != nullptr) {
        stack->setpending(code + 100000);
        if (tqtrans* trans = threadDMvars::current().currtrans) trans->clearerr();
      }
    }
  } else {
    // A window-class method called from a thread stack runs on the main
    // stack; the thread waits for it in its turns.
    uchar done = 0;
    run->completion = &done;
    run->resultholder = &result;
    mainStack->push(run);
    tqcMstack::wakeup();
    while (!done) {
      if (!stack->maybeYield(1)) yieldExecutingThread();
    }
  }
  if (!openlibs::isopen(mRef.app)) mRef = classref();
  --gm.customcnt;
  return true;
}
