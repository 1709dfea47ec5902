// The variables of a class and its methods, through the instfmt view:
// storing the class, instance and task variable definitions, merging and
// pruning them, moving a variable between scopes, usage checks and applying
// link tables to every method of a class. A file of its own because it works
// over whole classes, while instfmt.cpp keeps single methods.

#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/classref.h"
#include "core/iface/dmc.h"
#include "core/iface/libview.h"
#include "core/iface/locptype.h"
#include "core/util/handle.h"
#include "core/util/linktab.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/notation/linktab.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "platform/errors.h"
#include "platform/userbreak.h"

namespace {

constexpr int32_t kClassVars = 121;
constexpr int32_t kTaskVars = 125;
constexpr int32_t kInstVars = 126;
constexpr int32_t kLocalVars = 127;

// Link table modes used here (core/util/linktab.h).
constexpr linktabmode kModeRenumber = 1;
constexpr linktabmode kModeUsage = 3;
constexpr linktabmode kModeRunning = 4;
constexpr linktabmode kModeRetoken = 5;
constexpr linktabmode kModeInstToClass = 6;
constexpr linktabmode kModeInherit = 9;

constexpr int16_t kErrCancelled = 3;
constexpr int16_t kErrNameExists = 1547;

// The texts of the scopes a variable is moved from, the question asked
// before moving it and the refusals while it is used elsewhere.
constexpr int32_t kResMoveQuestion = 2893;
constexpr int32_t kResUsedElsewhere = 2894;
constexpr int32_t kResUsedElsewhereFiltered = 2899;

struct sourcescope {
  int32_t fn;
  int32_t text;
};
// The order in which the other scopes are searched for the name.
constexpr sourcescope kSourceScopes[] = {{kLocalVars, 2361}, {kInstVars, 2362}, {kClassVars, 2369}, {kTaskVars, 25143}};

// Groups that the class keeps no methods for: 8192 is field 0 of the second
// field list, and from 24576 on the objects made at run time for an
// instance.
constexpr short kNoSecondListField = 8192;
constexpr short kFirstRuntimeGroup = 24576;
constexpr short kLastFieldGroup = 8191;

// Field types that carry a class name.
bool hasclassname(ffttype t) { return t == kList || t == kRow || t == kObject; }

// Class types with no instances (so no instance variables): file, search,
// code, schema, query, system table and folder classes.
bool hasinstances(short type) {
  switch (type) {
    case 1:
    case 4:
    case kClassTypeCode:
    case kClassTypeSchema:
    case kClassTypeQuery:
    case 13:
    case 34: return false;
    default: return true;
  }
}

locptype classloc(const classref& ref) {
  locptype loc;
  loc.app = ref.app;
  loc.cls = ref.cls + locptype::kClassBase;
  return loc;
}

// Names compare with or without regard to case as the library says.
uchar nocase(const tqappfile* app) { return libraries().ignorefieldcase(app) ? 1 : 0; }

// A new copy of a definition (an empty one for null); fatal when memory ran
// out.
rdeftype* copyof(rdeftype* def) {
  short err = 0;
  rdeftype* out = def != nullptr ? new (std::nothrow) rdeftype(def, err) : new (std::nothrow) rdeftype(err);
  if (out == nullptr) merror();
  if (err != 0) {
    delete out;
    merror();
  }
  return out;
}

// A location in a method of a class: the class's location with a method
// execution object for the method as its running context, so that its local
// variables are found. The run's variable tables go with it.
struct methodplace {
  tqcSeqn run;
  locptype loc;
  methodplace(const classref& ref, const locptype& base, short group, short method) : run(ref, group, method) {
    loc = base.cls != 0 ? base : classloc(ref);
    loc.seqn = &run;
    loc.seqnum = run.seqnum();
    loc.flags = 1;
  }
  ~methodplace() { vtEndmethod(&run); }
  methodplace(const methodplace&) = delete;
  methodplace& operator=(const methodplace&) = delete;
};

// The class whose task variables a class uses when it is another class
// (false otherwise): a task class holds its own; another class uses those
// of its design task, as the location answers it or as the class array
// entry of the class has it cached from the class record.
bool othertaskclass(const classref& ref, short type, classref& out) {
  out = classref();
  if (type == kClassTypeTask || type == kClassTypeRemoteTask) return false;
  classloc(ref).gettvarsfref(out);
  if (out.app == nullptr) {
    threadCritical crit;
    if (aparritem* entry = aparr().findfmthan(ref.app, ref.cls); entry != nullptr && entry->taskvarsknown)
      out = entry->taskvars;
  }
  return out.app != nullptr && !(out.app == ref.app && out.cls == ref.cls);
}

// Task variables are written into method lines as notation paths that name
// them ($thistask.name), which link tables, working on numbers, do not see.
// So a task variable also counts as used where its name is a word of the
// text of a line (case ignored): an over-estimate, which keeps a variable
// rather than drop one in use.
bool namedword(const uchar* p, int32_t n, const str255& name) {
  const int32_t len = name.len();
  if (len == 0) return false;
  auto fold = [](uchar c) { return c >= 'A' && c <= 'Z' ? static_cast<uchar>(c - 'A' + 'a') : c; };
  auto wordch = [](uchar c) { return c == '_' || c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); };
  for (int32_t i = 0; i + len <= n; ++i) {
    if (i > 0 && wordch(p[i - 1])) continue;
    if (i + len < n && wordch(p[i + len])) continue;
    int32_t k = 0;
    while (k < len && fold(p[i + k]) == fold(name[static_cast<short>(k + 1)])) ++k;
    if (k == len) return true;
  }
  return false;
}

bool namedinlines(instfmt& cls, const str255& name, short skipGroup = -1, short skipMethod = kNoMethod) {
  if (name.empty()) return false;
  const short g0 = cls.getsqgroup(), n0 = cls.getsqnum();
  const locptype loc = classloc(cls.getfref());
  bool found = false;
  seqnrec1 rec;
  for (short g : cls.getgroups()) {
    for (short n = 0, count = cls.getscnt(g); n < count && !found; ++n) {
      if ((g == skipGroup && n == skipMethod) || cls.isseqnempty(g, n, 0)) continue;
      cls.getseqnrec1(g, n, rec);
      for (short k = 1, last = rec.getccnt(); k <= last && !found; ++k) {
        sqctype line;
        rec.getsqc(k, line);
        fldval text;
        line.getsqstr(cls.getfref(), loc, text);
        uchar* p = nullptr;
        int32_t len = 0;
        hptrlock lock;
        text.getchar(kCsetNative, p, len, lock, 0);
        found = p != nullptr && namedword(p, len, name);
      }
    }
    if (found) break;
  }
  cls.setsqnum(g0, n0);
  return found;
}

// The name of task variable number of a class's task variables.
str255 taskvarname(const classref& taskclass, short number) {
  str255 name;
  rdeftype* def = instfmt(taskclass).getvardef(kTaskVars);
  if (def != nullptr && number >= 1 && number <= def->fldcnt()) def->getname(number, name);
  name.convcset(kCsetNative);
  return name;
}

// Whether method (g, n) has anything a link table can reach: lines or local
// variables.
bool hascontent(instfmt& cls, short g, short n) {
  if (!cls.isseqnempty(g, n, 0)) return true;
  cls.setsqnum(g, n);
  const rdeftype* locals = cls.getlocvars();
  return locals != nullptr && locals->fldcnt() > 0;
}

// Applies a table to every method of a group but (skipGroup, skipMethod);
// true when it stopped early (error set). The view's position is kept.
bool visitgroup(instfmt& cls, linktabtype& table, short group, seqnrec1& rec, uchar allowCancel, int16_t& error,
                short skipGroup, short skipMethod) {
  error = 0;
  const short g0 = cls.getsqgroup(), n0 = cls.getsqnum();
  bool stopped = false;
  const short count = cls.getscnt(group);
  for (short n = 0; n < count; ++n) {
    if (allowCancel && testesc(1, 0)) {
      error = kErrCancelled;
      stopped = true;
      break;
    }
    if (group == skipGroup && n == skipMethod) continue;
    if (!hascontent(cls, group, n)) continue;
    cls.getseqnrec1(group, n, rec);
    uchar changed = 0;
    if (table.getmode() == kModeRunning) {
      // The table's work needs the method running.
      methodplace at(cls.getfref(), locptype(), group, n);
      rec.applylinktab(at.loc, table, changed);
    } else {
      rec.applylinktab(classloc(cls.getfref()), table, changed);
    }
    if (!changed) continue;
    rec.checksqlen();
    cls.setsqnum(group, n);
    if (const int16_t err = cls.setseqnrec(rec, 1); err != 0) {
      error = err;
      stopped = true;
      break;
    }
  }
  cls.setsqnum(g0, n0);
  return stopped;
}

// The groups a table is applied to, ascending.
std::vector<short> methodgroups(const instfmt& cls) {
  std::vector<short> out;
  for (short g : cls.getgroups())
    if (g >= 0 && g != kNoSecondListField && g < kFirstRuntimeGroup) out.push_back(g);
  return out;
}

// Applies a table to every method of the class but one (skipGroup -1: none);
// 0 or the error that stopped it.
int16_t visitall(instfmt& cls, linktabtype& table, short skipGroup, short skipMethod) {
  const uchar cancel = isworkwind() ? 1 : 0;
  seqnrec1 rec;
  int16_t err = 0;
  for (short g : methodgroups(cls))
    if (visitgroup(cls, table, g, rec, cancel, err, skipGroup, skipMethod)) return err;
  return 0;
}

// Stores a definition of a scope (the Storing a definition algorithm).
int16_t storedef(instfmt& cls, int32_t fn, rdeftype* def, uchar own, uchar force, bool clearchanged) {
  if (def == nullptr) return 1;
  rdeftype* mine = cls.getvardef(fn);
  // A definition handed over is freed whatever happens (never the class's
  // own one, handed over by mistake).
  struct release {
    rdeftype* def;
    bool free;
    ~release() {
      if (free) delete def;
    }
  } guard{def, own != 0 && def != mine};
  if (!force && !def->changed) return 1;
  if (clearchanged) def->changed = 0;
  if (def->fldcnt() == 0) {
    // Stored as an empty value: the scope is cleared. Class variables are
    // not made for that; the other scopes are.
    if (fn == kClassVars && mine == nullptr) return cls.hasclass() ? 0 : 1;
    return cls.setvardef(fn, nullptr);
  }
  return cls.setvardef(fn, def);
}

// The definition of a scope's image, to tell whether a method changed.
void appendimage(std::vector<uchar>& out, rdeftype* def) {
  if (def == nullptr) return;
  const int32_t n = def->getdisklen();
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n));
  def->todisk(out.data() + at);
}

std::vector<uchar> recordimage(seqnrec1& rec) {
  std::vector<uchar> out;
  if (rec.size > 0 && !rec.block.isnull()) out.assign(rec.bytes(), rec.bytes() + rec.size);
  out.push_back(0xFF);
  appendimage(out, rec.locvars);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- definitions

void instfmt::fmtvarget(rdeftype*& out, uchar copy) const {
  out = getvardef(kClassVars);
  if (copy) out = copyof(out);
}

void instfmt::instvarget(rdeftype*& out, uchar copy) const {
  out = getvardef(kInstVars);
  if (copy) out = copyof(out);
}

void instfmt::taskvarget(rdeftype*& out, uchar copy, uchar create) const {
  out = getvardef(kTaskVars);
  if (out == nullptr && create && hasclass()) out = vtGetffmt(classloc(mRef), kTaskVars, 1);
  if (copy) out = copyof(out);
}

int16_t instfmt::fmtvarput(rdeftype* def, uchar own, uchar force) {
  return storedef(*this, kClassVars, def, own, force, true);
}

int16_t instfmt::instvarput(rdeftype* def, uchar own, uchar force) {
  return storedef(*this, kInstVars, def, own, force, true);
}

int16_t instfmt::taskvarput(rdeftype* def, uchar own, uchar force) {
  return storedef(*this, kTaskVars, def, own, force, false);
}

// ---------------------------------------------------------------- merging and pruning

int16_t instfmt::mergefmtvar(instfmt& other, uchar rename, uchar replace, linktabtype* added) {
  const uchar ignorecase = nocase(mRef.app);
  const locptype otherloc = classloc(other.getfref());
  // One pass: other's variables of scope from into this class's scope to.
  auto pass = [&](int32_t from, int32_t to) -> int16_t {
    rdeftype* theirs = other.getvardef(from);
    if (theirs == nullptr || theirs->fldcnt() == 0) return 0;
    rdeftype* merged = copyof(getvardef(to));
    linktabtype table(kModeRenumber, from);
    const bool changed = merged->mergeflds(theirs, table, rename, ignorecase, replace);
    // The initial values taken over from other follow the merged numbering
    // too: they are renumbered in a copy and copied onto the merged fields
    // that came from other (those added, and those replaced).
    rdeftype* renumbered = copyof(theirs);
    uchar any = 0;
    ::applylinktab(otherloc, renumbered, table, any);
    linktabtype intoclass(kModeInstToClass, kInstVars);
    if (from != to) ::applylinktab(otherloc, renumbered, intoclass, any);
    std::vector<short> fresh;
    for (const linktabtype::newvar& v : table.newvars()) fresh.push_back(static_cast<short>(v.number));
    for (short j = 1, cnt = renumbered->fldcnt(); j <= cnt; ++j) {
      const short p = static_cast<short>(table.get(j));
      if (p <= 0) continue;
      bool tookover = replace != 0;
      for (short f : fresh) tookover = tookover || f == p;
      if (!tookover) continue;
      short kind = 0;
      uchar* tokens = nullptr;
      int32_t len = 0;
      hptrlock lock;
      renumbered->getinitval(j, kind, tokens, len, lock);
      merged->setinitval(p, tokens, tokens != nullptr ? len : 0, kind);
    }
    delete renumbered;
    if (added != nullptr)
      for (const linktabtype::newvar& v : table.newvars()) added->addNewVar(v.name, v.number);
    // Other's methods follow the merged numbering.
    int16_t err = other.applylinktab(table, 1);
    if (err == 0 && from != to) err = other.applylinktab(intoclass, 1);
    if (err != 0) {
      delete merged;
      return err;
    }
    if (changed) {
      if (const int16_t e = storedef(*this, to, merged, 0, 1, to != kTaskVars); e > 1) {
        delete merged;
        return e;
      }
    }
    // Other's methods now refer to the merged definition: it takes it.
    const int16_t e = storedef(other, to, merged, 1, 1, to != kTaskVars);
    return e > 1 ? e : 0;
  };
  if (const int16_t err = pass(kClassVars, kClassVars); err != 0) return err;
  return pass(kInstVars, hasinstances(gettype()) ? kInstVars : kClassVars);
}

int16_t instfmt::checkfmtvar(uchar compact, uchar tasks, uchar classes, uchar instances) {
  const std::pair<int32_t, uchar> scopes[] = {{kClassVars, classes}, {kInstVars, instances}, {kTaskVars, tasks}};
  for (const auto& [fn, selected] : scopes) {
    if (!selected) continue;
    rdeftype* def = getvardef(fn);
    if (def == nullptr || def->fldcnt() == 0) continue;
    linktabtype table(kModeUsage, fn);
    if (const int16_t err = applylinktab(table, 1); err != 0) return err;
    if (fn == kTaskVars) {
      for (short n = 1, cnt = def->fldcnt(); n <= cnt; ++n) {
        if (table.get(n) != 0 || def->isempty(n)) continue;
        str255 name;
        def->getname(n, name);
        name.convcset(kCsetNative);
        if (namedinlines(*this, name)) table.set(n, n);
      }
    }
    rdeftype* pruned = copyof(def);
    uchar changed = 0, renumbered = 0;
    pruned->removeunused(table, compact, changed, renumbered);
    if (!changed) {
      delete pruned;
      continue;
    }
    if (const int16_t err = storedef(*this, fn, pruned, 1, 1, fn != kTaskVars); err > 1) return err;
    // The table now maps old numbers to new ones: the references follow
    // (the initial values of the definition just stored too).
    if (renumbered)
      if (const int16_t err = applylinktab(table, 1); err != 0) return err;
  }
  return 0;
}

int16_t instfmt::checkfmtvar(instfmt& other) {
  for (int32_t fn : {kClassVars, kInstVars, kTaskVars}) {
    rdeftype* theirs = other.getvardef(fn);
    if (theirs == nullptr && getvardef(fn) == nullptr) continue;
    if (const int16_t err = storedef(*this, fn, copyof(theirs), 1, 1, fn != kTaskVars); err > 1) return err;
  }
  return checkfmtvar(0, 1, 1, 1);
}

// ---------------------------------------------------------------- moving a variable

int16_t instfmt::addlocvar(int32_t scopeFilter, const locptype& loc, short group, short method, seqnrec1* rec,
                           int32_t targetFile, short position, uchar flags, strxxx& name, finfotype& type,
                           short& number, uchar& changed, uchar add, uchar failIfExists) {
  changed = 0;
  if (add) number = 0;
  const uchar ignorecase = nocase(mRef.app);
  const bool hasmethod = method >= 0 && method <= kMaxMethodNumber;
  // Without a record of the method being edited, the stored method is read
  // and stored back.
  seqnrec1 stored;
  const bool ownrecord = rec == nullptr && hasmethod;
  if (ownrecord) {
    getseqnrec1(group, method, stored);
    rec = &stored;
  }
  // The method's local variables: its record's; without a method, those of
  // the location's running method.
  methodplace at(mRef, loc, group, hasmethod ? method : 0);
  if (!hasmethod) at.loc = loc;
  auto scopedef = [&](int32_t fn) -> rdeftype* {
    if (fn != kLocalVars) return getvardef(fn);
    return rec != nullptr ? rec->locvars : vtGetffmt(at.loc, kLocalVars, 0);
  };

  // 1 and 2: the name in the target scope, else the scope it moves from.
  int32_t srcfn = 0, srctext = 0;
  short srcxn = 0;
  if (rdeftype* target = scopedef(targetFile); target != nullptr && target->findname(name, srcxn, ignorecase)) {
    if (failIfExists) return kErrNameExists;
    srcxn = 0;
  } else {
    srcxn = 0;
    for (const sourcescope& s : kSourceScopes) {
      if (s.fn == targetFile || (scopeFilter != 0 && s.fn != scopeFilter)) continue;
      rdeftype* def = scopedef(s.fn);
      short n = 0;
      if (def != nullptr && def->findname(name, n, ignorecase)) {
        srcfn = s.fn;
        srcxn = n;
        srctext = s.text;
        break;
      }
    }
  }
  const bool moving = srcfn != 0;
  str255 scopetext;
  if (moving) rstr(srctext, scopetext);

  // 3: a variable becomes a method's local variable only while no other
  // method uses it.
  if (moving && targetFile == kLocalVars && hasmethod) {
    bool used = false;
    if (srcfn != kLocalVars) {
      linktabtype usage(kModeUsage, srcfn);
      if (const int16_t err = visitall(*this, usage, group, method); err != 0) return err;
      // Initial values of the class's variables use it too.
      const locptype cloc = classloc(mRef);
      for (int32_t fn : {kClassVars, kInstVars}) {
        rdeftype* def = getvardef(fn);
        if (def == nullptr || def->fldcnt() == 0) continue;
        rdeftype* scratch = copyof(def);
        uchar ch = 0;
        ::applylinktab(cloc, scratch, usage, ch);
        delete scratch;
      }
      used = usage.get(srcxn) != 0;
      if (!used && srcfn == kTaskVars) {
        // Named in another method, or used by the task-variable class.
        classref taskclass;
        const bool other = othertaskclass(mRef, gettype(), taskclass);
        used = namedinlines(*this, taskvarname(other ? taskclass : mRef, srcxn), group, method);
        if (!used && other) used = instfmt(taskclass).checkIfUsed(kTaskVars, srcxn, 0, kNoMethod);
      }
    }
    if (used) {
      str255 text;
      if (scopeFilter != 0) {
        rstr(kResUsedElsewhereFiltered, text);
        okText(kResUsedElsewhereFiltered, text);
      } else {
        rstr(kResUsedElsewhere, text);
        text.insertstr(scopetext);
        okText(kResUsedElsewhere, text);
      }
      return 1;
    }
  }

  // 4: the user agrees to the move (no is the default).
  if (moving && scopeFilter == 0) {
    str255 question;
    rstr(kResMoveQuestion, question);
    question.insertstr(scopetext);
    question.insertstr(scopetext);
    if (!noyesText(kResMoveQuestion, question, 0)) return 1;
  }

  // 5: the variable keeps the moved one's type.
  rdeftype* srcdef = moving ? scopedef(srcfn) : nullptr;
  if (moving) srcdef->getfinfo(srcxn, type);

  // 6: the data manager adds it.
  if (add) {
    uchar renamed = 0;
    int16_t err = 0;
    if (targetFile == kLocalVars) {
      if (rec != nullptr) {
        // The record's variables are added to through the run's table.
        vtEndmethod(&at.run);
        vtMakeffmt(at.loc, kLocalVars, rec->locvars);
      }
      err = tqclientnames::addlocvar(at.loc, kLocalVars, position, flags, name, type, number, renamed);
      if (err == 0 && rec != nullptr) {
        rdeftype* table = vtGetffmt(at.loc, kLocalVars, 0);
        if (table == nullptr) return 1;
        rdeftype* fresh = copyof(table);
        delete rec->locvars;
        rec->locvars = fresh;
        // The source may be a local variable of the same record only when
        // the target is another scope, so srcdef is not the one replaced.
      }
    } else {
      err = tqclientnames::addlocvar(classloc(mRef), targetFile, position, flags, name, type, number, renamed);
      // The class changed.
      if (err == 0) setvardef(targetFile, getvardef(targetFile));
    }
    if (err != 0) return err;
  }
  if (!moving) {
    if (ownrecord && add && targetFile == kLocalVars) {
      setsqnum(group, method);
      if (const int16_t err = setseqnrec(stored, 1); err != 0) return err;
    }
    return 0;
  }
  if (number <= 0) return 1;

  // 7: the move. The new variable takes the moved one's class name and
  // initial value, and every reference follows it.
  rdeftype* target = scopedef(targetFile);
  if (target == nullptr || number > target->fldcnt()) return 1;
  if (hasclassname(type.type)) {
    str255 cname;
    srcdef->getclass(srcxn, cname, 1);
    target->setclass(number, cname);
  }
  linktabtype retoken(kModeRetoken, srcfn);
  retoken.setretokenvar(srcfn, srcxn, targetFile, number);
  if (rec != nullptr) {
    uchar ch = 0;
    rec->applylinktab(at.loc, retoken, ch);
    if (ch) changed = 1;
  }
  // Other methods: unless the variable was the method's own, and never
  // towards a local variable without a method (other methods cannot refer
  // to it).
  if (srcfn != kLocalVars && (targetFile != kLocalVars || hasmethod)) {
    if (const int16_t err = visitall(*this, retoken, -1, kNoMethod); err != 0) return err;
    changed = 1;
  }
  {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    srcdef->getinitval(srcxn, kind, tokens, len, lock);
    if (tokens != nullptr && len > 0) target->setinitval(number, tokens, len, kind);
  }
  if (targetFile != kLocalVars) setvardef(targetFile, target);
  // The moved variable goes from its scope.
  if (srcfn == kLocalVars) {
    srcdef->clear(srcxn);
  } else {
    rdeftype* emptied = copyof(srcdef);
    emptied->clear(srcxn);
    if (const int16_t err = storedef(*this, srcfn, emptied, 1, 1, srcfn != kTaskVars); err > 1) return err;
  }
  if (ownrecord) {
    setsqnum(group, method);
    if (const int16_t err = setseqnrec(stored, 1); err != 0) return err;
  }
  return 0;
}

// ---------------------------------------------------------------- usage and inheriting

bool instfmt::checkIfUsed(int32_t file, short number, short group, short method) {
  if (number <= 0) return false;
  if (file == kLocalVars) {
    if (method < 0 || method > kMaxMethodNumber) return false;
    seqnrec1 rec;
    getseqnrec1(group, method, rec);
    linktabtype usage(kModeUsage, kLocalVars);
    methodplace at(mRef, locptype(), group, method);
    uchar ch = 0;
    rec.applylinktab(at.loc, usage, ch);
    return usage.get(number) != 0;
  }
  linktabtype usage(kModeUsage, file);
  applylinktab(usage, 1);
  if (usage.get(number) != 0) return true;
  if (file != kTaskVars) return false;
  // A task variable: named in a line of this class, or used by the
  // task-variable class.
  classref taskclass;
  const bool other = othertaskclass(mRef, gettype(), taskclass);
  if (namedinlines(*this, taskvarname(other ? taskclass : mRef, number))) return true;
  return other && instfmt(taskclass).checkIfUsed(kTaskVars, number, group, method);
}

int16_t instfmt::makeInherited(int32_t file, short number) {
  if (file != kClassVars && file != kInstVars) return 1;
  inheritingfn = file;
  inheritingxn = number;
  linktabtype table(kModeInherit, file);
  table.setretokenvar(file, number, 0, 0);
  const int16_t err = applylinktab(table, 1);
  inheritingfn = 0;
  inheritingxn = 0;
  return err;
}

// ---------------------------------------------------------------- link tables over the class

int16_t instfmt::applylinktab(linktabtype& table, uchar direct) {
  // There is no class object of the class's type in this layer to do the
  // work instead (direct or not): the class applies the table itself.
  (void)direct;
  if (const int16_t err = visitall(*this, table, -1, kNoMethod); err != 0) return err;
  const locptype loc = classloc(mRef);
  for (int32_t fn : {kClassVars, kInstVars}) {
    rdeftype* def = getvardef(fn);
    if (def == nullptr || def->fldcnt() == 0) continue;
    rdeftype* work = copyof(def);
    uchar changed = 0;
    ::applylinktab(loc, work, table, changed);
    if (!changed) {
      delete work;
      continue;
    }
    if (const int16_t err = storedef(*this, fn, work, 1, 1, true); err > 1) return err;
  }
  return 0;
}

bool instfmt::doApplyLinkTab(linktabtype& table, short group, seqnrec1& rec, uchar allowCancel, int16_t& error) {
  return visitgroup(*this, table, group, rec, allowCancel, error, -1, kNoMethod);
}

void instfmt::checklocvar(const locptype& loc, uchar compact) {
  const short g0 = mGroup, n0 = mMethod;
  seqnrec1 rec;
  for (short g : methodgroups(*this)) {
    if (g > kLastFieldGroup) break;
    for (short n = 0, count = getscnt(g); n < count; ++n) {
      if (!hascontent(*this, g, n)) continue;
      getseqnrec1(g, n, rec);
      if (rec.locvars == nullptr || rec.locvars->fldcnt() == 0) continue;
      const std::vector<uchar> before = recordimage(rec);
      {
        methodplace at(mRef, loc, g, n);
        rec.checklocvar(at.loc, compact);
      }
      if (recordimage(rec) == before) continue;
      rec.checksqlen();
      setsqnum(g, n);
      setseqnrec(rec, 1);
    }
  }
  setsqnum(g0, n0);
}
