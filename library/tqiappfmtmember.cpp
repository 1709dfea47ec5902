// The member items of the groups of a class item: made, copied, compared,
// and their name and number.

#include "library/tqiappfmtmember.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "library/tqifilefmtindex.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/text/strxxx.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/tqcseqn.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instlib.h"
#include "library/convrecords.h"
#include "library/filefmt.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtinfo.h"
#include "library/wrhead.h"

namespace {

constexpr short kAttMethodText = 490;
// A method's group of lines, and a line's text.
constexpr short kAttLines = 587;
// The description of the group's add methods.
constexpr short kDescAddLine = 1918;
// Method text that does not build: the text of 25208 names the reason.
constexpr int32_t kErrMethodText = 25208;
constexpr int32_t kLongErrorBase = 100000;
// Bit 0 of a class's flags closes its methods' text to notation, except
// in the method sets an instance made for itself (above 0x5fff).
constexpr int32_t kClassFlagPrivate = 0x1;
constexpr short kLastClassSet = 0x5fff;
constexpr int32_t kMaxMethodText = 100000000;
constexpr char kLineEnd = '\r';

// The common attributes and a method's own.
short* methodattributes() {
  static const short own[] = {kAttMethodText, kAttLines, 491, 492, 916, 1021, 440, 1162, 908};
  constexpr int kOwn = static_cast<int>(sizeof own / sizeof own[0]);
  static short table[1 + attnums::kCommonCount + kOwn + 1] = {0};
  static const bool filled = [] {
    attnums::filltable(table, own, kOwn);
    return true;
  }();
  (void)filled;
  return table;
}

// The common attributes and a line's text.
short* lineattributes() {
  static short table[1 + attnums::kCommonCount + 1 + 1] = {0};
  static const bool filled = [] {
    static const short own[] = {kAttText};
    attnums::filltable(table, own, 1);
    return true;
  }();
  (void)filled;
  return table;
}

// Whether a class closes its methods' text and lines to notation.
bool closedclass(const fmtref& ref) {
  tqappfileStd* lib = fmtref::isvalid(ref) ? clsitem::storeof(ref) : nullptr;
  return lib == nullptr || (classdir(lib).getflag(ref.cls) & kClassFlagPrivate) != 0;
}

// Where the lines of method n of group g show: in a run of the method, so
// that its local variables read by name.
struct methodrun {
  methodrun(const fmtref& ref, short g, short n) : run(ref, g, n), loc(nullptr, ref) {
    loc.seqn = &run;
    loc.seqnum = run.seqnum();
    loc.flags = 1;
  }
  tqcSeqn run;
  locptype loc;
};

// Line i of a method's record as the method editor shows it.
std::string shownline(const fmtref& ref, methodrun& at, seqnrec1& rec, short i) {
  sqctype line;
  rec.getsqc(i, line);
  fldval shown;
  line.getsqstr(ref, at.loc, shown, nullptr, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  shown.getchar(kCsetNative, p, n, lock, 0);
  return n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// Text that does not build into lines: error 25208, its text naming the
// builder's reason.
void refusetext(const strxxx& reason, const valpasstype& vp) {
  str255 why;
  rstr(kErrMethodText, why);
  why.insertstr(reason);
  setrterror(longerrors(vp.location) ? kErrMethodText + kLongErrorBase : kErrMethodText, why);
}

// Text parsed into one command line of a method, in the method's context
// (its record rec); false, with the refusal reported, when it does not.
bool parseline(instfmt& view, seqnrec1& rec, fldval& text, sqctype1& line, const valpasstype& vp) {
  str255 error;
  if (line.setfromtext(text, view, &rec, error)) return true;
  refusetext(error, vp);
  return false;
}

// Stores rec as method n of group g, and the class's editors show it.
bool storelines(fmtref ref, short g, short n, seqnrec1& rec) {
  instfmt view(ref);
  view.setsqnum(g, n);
  if (view.setseqnrec(rec, 1) != 0) return false;
  ref.redrawmods(1);
  return true;
}

}  // namespace

tqiAppfmtproc::tqiAppfmtproc(const fmtref& ref, short g, short n, tqitemref* parent, superinst* inst, short fieldno,
                             int32_t* ident)
    : tqitemref(kAppfmtprocItem, parent, 0, methodattributes(), ident),
      mRef(ref),
      mGroup(g),
      mMethod(n),
      mInst(inst),
      mField(fieldno) {}

tqiAppfmtproc* tqiAppfmtproc::make(const locptype&, const fmtref& ref, short g, short n, tqitemref* parent,
                                   superinst* inst, short fieldno) {
  return new tqiAppfmtproc(ref, g, n, parent, inst, fieldno, nullptr);
}

tqiAppfmtproc* tqiAppfmtproc::of(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kAppfmtprocItem) return nullptr;
  return dynamic_cast<tqiAppfmtproc*>(item);
}

tqitemref* tqiAppfmtproc::dup1(int32_t* ident) const {
  auto* copy = new tqiAppfmtproc(mRef, mGroup, mMethod, nullptr, mInst, mField, ident);
  copyflags(copy);
  return copy;
}

bool tqiAppfmtproc::isequal(const locptype&, tqitemref* other) {
  tqiAppfmtproc* m = of(other);
  return m && m->mRef.app == mRef.app && m->mRef.cls == mRef.cls && m->mGroup == mGroup && m->mMethod == mMethod &&
         m->mInst == mInst;
}

bool tqiAppfmtproc::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // The item's own value (what a parameter or an item variable holding it
  // reads) is a copy of it: the methods group's remove and next need the
  // method item itself, not an empty reference.
  if (b == 0 && c == 0 && (a == 0 || a == 18)) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (b == 0 && c == 0 && a == 25 && fmtref::isvalid(mRef)) {
    result.setlong(mMethod);
    return true;
  }
  if (properties(a, b, c, vp, result)) return true;
  if (a == kAttMethodText && c == 0 && methodtext(b, vp, result)) return true;
  if (a == kAttLines && methodlines(b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiAppfmtproc::methodtext(short b, valpasstype& vp, fldval& result) {
  tqappfileStd* lib = fmtref::isvalid(mRef) ? clsitem::storeof(mRef) : nullptr;
  if (lib == nullptr || mMethod < 0 || mMethod > kMaxMethodNumber) return false;
  const bool open = (classdir(lib).getflag(mRef.cls) & kClassFlagPrivate) == 0;
  switch (b) {
    case 4:
    case 5:
    case 6:
      finfotofval(b, kCharacter, 0, kMaxMethodText, result);
      return true;
    case 10:
    case 11:
      result.setlong(open ? 1 : 0);
      return true;
    case 0:
    case 9:
      if (!open && mGroup <= kLastClassSet) return false;
      if (b == 0)
        gettext(result);
      else
        result.setlong(settext(vp) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

void tqiAppfmtproc::gettext(fldval& result) {
  std::string text;
  seqnrec1 rec;
  if (instfmt(mRef).getseqnrec1(mGroup, mMethod, rec)) {
    methodrun at(mRef, mGroup, mMethod);
    const short count = rec.getccnt();
    for (short i = 1; i <= count; ++i) {
      const std::string shown = shownline(mRef, at, rec, i);
      // A last line that shows nothing is left off.
      if (i > 1 && i == count && shown.empty()) break;
      if (i > 1) text += kLineEnd;
      text += shown;
    }
  }
  result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

bool tqiAppfmtproc::settext(valpasstype& vp) {
  fldval given;
  getparmval(1, vp, given);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  given.getchar(kCsetNative, p, n, lock, 0);
  const std::string text(reinterpret_cast<const char*>(p), n > 0 ? static_cast<size_t>(n) : 0);
  instfmt view(mRef);
  seqnrec1 rec;
  if (!text.empty()) {
    // Built against the method as it is, so that its local variables stay
    // known; a text that does not build leaves it as it was.
    seqnrec1 source;
    view.setsqnum(mGroup, mMethod);
    view.getseqnrec(source, 1);
    fmtref temp;
    str255 message;
    instfmt::buildfault fault;
    int16_t r = instfmt::buildscript(mRef.app, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                     static_cast<int32_t>(text.size()), temp, message, &mRef, &source, nullptr, 0, 0,
                                     &fault);
    // A whole method whose blocks do not close is refused with the
    // structure error, as a line that does not build is.
    if (r == 0 && instfmt::blockerror(temp, message, &fault) != 0) r = 1;
    if (r != 0) {
      if (temp.app != nullptr) instfmt::release(temp);
      // The method the text was meant for, named as a method error names
      // its method (library.class/method), before where it failed.
      str255 reason;
      str255 cls, name;
      mRef.app->getname(mRef.cls, cls);
      view.setsqnum(mGroup, mMethod);
      view.getseqnname(name);
      reason.assign(mRef.app->getinternalname());
      reason.concat(".", kCsetNative);
      reason.concat(cls);
      reason.concat("/", kCsetNative);
      reason.concat(name);
      reason.concat(" ", kCsetNative);
      str255 where;
      instfmt::faulttext(message, fault, where);
      reason.concat(where);
      refusetext(reason, vp);
      return false;
    }
    instfmt built(temp);
    built.getseqnrec1(0, 0, rec);
    view.setsqnum(mGroup, mMethod);
    const int16_t stored = view.setseqnrec(rec, 1);
    // Variables the text made (of the class, its instances) join the
    // class's own.
    if (stored == 0) view.mergefmtvar(built, 0, 0, nullptr);
    instfmt::release(temp);
    if (stored != 0) return false;
  } else {
    view.setsqnum(mGroup, mMethod);
    if (view.setseqnrec(rec, 1) != 0) return false;
  }
  view.setsqnum(mGroup, mMethod);
  view.checkseqnname();
  // A method that runs in the web client keeps the mark only while its
  // lines may run there.
  if (view.isClientExec(mGroup, mMethod)) {
    str255 why;
    locptype at(nullptr, mRef);
    if (!rec.isCEvalid(at, why)) view.setClientExec(mGroup, mMethod, false);
  }
  mRef.redrawmods(1);
  return true;
}

bool tqiAppfmtproc::methodlines(short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  if (mMethod < 0 || mMethod > kMaxMethodNumber || closedclass(mRef)) return false;
  const auto common = [&] {
    // The add methods take one parameter (45 and 46 are not done here).
    group1(kMethodlineItem, 1 | (1 << 8), b != kOpAddBefore && b != kOpAddAfter,
           b == kOpAdd || b == kOpAddBefore || b == kOpAddAfter ? kDescAddLine : 0, kAttLines, b, c, vp, result);
    return true;
  };
  if (c != 0) return common();
  if (b == kOpGroup) {
    tqitemref* copy = dup(nullptr);
    locptype at;
    copy->getLocp(at, 0);
    tqitemref* group = copy->makeattitem(at, kAttLines, 0);
    if (group == nullptr) delete copy;
    result.setitemref(group, 1);
    return true;
  }
  instfmt view(mRef);
  seqnrec1 rec;
  view.getseqnrec1(mGroup, mMethod, rec);
  const short count = rec.getccnt();
  // A line item of this very method given as parameter 1.
  fldval holder;
  const auto given = [&]() -> tqiMethodline* {
    getparmval(1, vp, holder);
    tqiMethodline* m = tqiMethodline::of(holder.getliveitem());
    if (m == nullptr || m->fref().app != mRef.app || m->fref().cls != mRef.cls || m->group() != mGroup ||
        m->method() != mMethod)
      return nullptr;
    return m;
  };
  short n = 0;
  switch (b) {
    case kOpFindName:
    case kOpFindNumber: {
      fldval v;
      getparmval(1, vp, v);
      const int32_t asked = v.isnull() ? 0 : v.getlong();
      if (asked >= 1 && asked <= count) n = static_cast<short>(asked);
      break;
    }
    case kOpFirst:
      if (count >= 1) n = 1;
      break;
    case kOpNext:
      if (tqiMethodline* m = given(); m != nullptr && m->line() + 1 <= count) n = static_cast<short>(m->line() + 1);
      break;
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      // A line at the end; a method holds 240 lines at most.
      if (count >= kMaxMethodLines) return common();
      fldval text;
      getparmval(b == kOpAdd ? 1 : 2, vp, text);
      sqctype1 line;
      if (!parseline(view, rec, text, line, vp)) {
        result.setitemref(nullptr, 0);
        return true;
      }
      uchar changed = 0;
      if (rec.setsqc(static_cast<short>(count + 1), line, changed) != 0 || !storelines(mRef, mGroup, mMethod, rec))
        return common();
      n = static_cast<short>(count + 1);
      break;
    }
    case kOpRemove: {
      tqiMethodline* m = given();
      const bool there = m != nullptr && m->line() >= 1 && m->line() <= count;
      if (there) rec.deleet(m->line());
      result.setlong(there && storelines(mRef, mGroup, mMethod, rec) ? 1 : 0);
      return true;
    }
    default:
      break;
  }
  if (n == 0) return common();
  // Under a copy of the group item the request came through, else of this
  // method item.
  tqitemref* up = vp.item ? vp.item->findparent(kAttLines, kAttLines) : nullptr;
  locptype at;
  at.set(mRef);
  tqiMethodline* found =
      tqiMethodline::make(at, mRef, mGroup, mMethod, n, mInst, mField, (up != nullptr ? up : this)->dup(nullptr));
  if (b == kOpFindNumber) found->setbynumber(1);
  result.setitemref(found, 1);
  return true;
}

tqiMethodline::tqiMethodline(const fmtref& ref, short g, short n, short line, superinst* inst, short fieldno,
                             tqitemref* parent, int32_t* ident)
    : tqitemref(kMethodlineItem, parent, 0, lineattributes(), ident),
      mRef(ref),
      mGroup(g),
      mMethod(n),
      mLine(line),
      mInst(inst),
      mField(fieldno) {}

tqiMethodline* tqiMethodline::make(const locptype& loc, const fmtref& ref, short g, short n, short line,
                                   superinst* inst, short fieldno, tqitemref* parent) {
  if (parent == nullptr) {
    tqiAppfmtproc* method = tqiAppfmtproc::make(loc, ref, g, n, nullptr, inst, fieldno);
    parent = method->makeattitem(loc, kAttLines, 0);
    if (parent == nullptr) parent = method;
  }
  return new tqiMethodline(ref, g, n, line, inst, fieldno, parent, nullptr);
}

tqiMethodline* tqiMethodline::of(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kMethodlineItem) return nullptr;
  return dynamic_cast<tqiMethodline*>(item);
}

tqitemref* tqiMethodline::dup1(int32_t* ident) const {
  auto* copy = new tqiMethodline(mRef, mGroup, mMethod, mLine, mInst, mField, nullptr, ident);
  copyflags(copy);
  return copy;
}

bool tqiMethodline::isequal(const locptype&, tqitemref* other) {
  tqiMethodline* m = of(other);
  if (m == nullptr || m->mLine != mLine || m->mMethod != mMethod || m->mInst != mInst) return false;
  return mInst != nullptr ? m->mField == mField
                          : m->mRef.app == mRef.app && m->mRef.cls == mRef.cls && m->mGroup == mGroup;
}

bool tqiMethodline::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  const bool usable = fmtref::isvalid(mRef) && mMethod >= 0 && mMethod <= kMaxMethodNumber;
  if (c == 0 && a == 0 && b == 0) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (c == 0 && usable && b == 0 && ((a == 1 && anum() == 0) || a == kAttIdent)) {
    if (a == kAttIdent) {
      result.setlong(mLine);
    } else {
      const std::string number = std::to_string(mLine);
      result.setchar(kCsetNative, reinterpret_cast<const uchar*>(number.data()), static_cast<int32_t>(number.size()),
                     0);
    }
    return true;
  }
  if (c == 0 && a == 1 && b >= 4 && b <= 6) {
    finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  if (c == 0 && usable && a == kAttGroup && b == 0) {
    if (tqitemref* group = findparent(kAttLines, kAttLines)) {
      result.setitemref(group, 0);
    } else {
      locptype at;
      at.set(mRef);
      tqiAppfmtproc* method = tqiAppfmtproc::make(at, mRef, mGroup, mMethod, nullptr, mInst, mField);
      tqitemref* made = method->makeattitem(at, kAttLines, 0);
      if (made == nullptr) delete method;
      result.setitemref(made, 1);
    }
    return true;
  }
  if (c == 0 && usable && a == kAttText && linetext(b, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiMethodline::linetext(short b, valpasstype& vp, fldval& result) {
  const bool open = !closedclass(mRef);
  const bool numbered = mLine >= 1 && mLine <= kMaxMethodLines;
  switch (b) {
    case 4:
    case 5:
    case 6:
      finfotofval(b, kCharacter, 0, kMaxMethodText, result);
      return true;
    case 10:
    case 11:
      result.setlong(open ? 1 : 0);
      return true;
    case 0: {
      if (!open) return false;
      std::string text;
      seqnrec1 rec;
      instfmt(mRef).getseqnrec1(mGroup, mMethod, rec);
      if (numbered && mLine <= rec.getccnt()) {
        methodrun at(mRef, mGroup, mMethod);
        text = shownline(mRef, at, rec, mLine);
      }
      result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()),
                     0);
      return true;
    }
    case 9: {
      if (!open || !numbered) return false;
      instfmt view(mRef);
      seqnrec1 rec;
      view.getseqnrec1(mGroup, mMethod, rec);
      fldval text;
      getparmval(1, vp, text);
      sqctype1 line;
      uchar changed = 0;
      result.setlong(parseline(view, rec, text, line, vp) && rec.setsqc(mLine, line, changed) == 0 &&
                             storelines(mRef, mGroup, mMethod, rec)
                         ? 1
                         : 0);
      return true;
    }
    default:
      return false;
  }
}

namespace {

// The attributes of a report class's sort field besides the common ones:
// its field, its four flags and its four interval values.
short* sortattributes() {
  static const short own[] = {443, 540, 541, 542, 543, 544, 545, 546, 547};
  constexpr int kOwn = static_cast<int>(sizeof own / sizeof own[0]);
  static short table[1 + attnums::kCommonCount + kOwn + 1] = {0};
  static const bool filled = [] {
    attnums::filltable(table, own, kOwn);
    return true;
  }();
  (void)filled;
  return table;
}

}  // namespace

tqiClassmember::tqiClassmember(short kind, const fmtref& ref, short n, tqitemref* parent, int32_t* ident)
    : tqitemref(kind, parent, 0,
                kind == kRepfmtsortItem      ? sortattributes()
                : kind == kFilefmtindexItem ? fileindextable()
                                             : nullptr,
                ident),
      mRef(ref),
      mNumber(n) {}

tqiClassmember* tqiClassmember::ofkind(tqitemref* item, short kind) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kind) return nullptr;
  return dynamic_cast<tqiClassmember*>(item);
}

bool tqiClassmember::isequal(const locptype&, tqitemref* other) {
  tqiClassmember* m = ofkind(other, kind());
  return m && m->mRef.app == mRef.app && m->mRef.cls == mRef.cls && m->mNumber == mNumber;
}

template <>
bool tqiFilefmtindex::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (fileindexattrib(*this, mRef, mNumber, a, b, c, vp, result)) return true;
  if (b == 0 && c == 0 && (a == 0 || a == 1 || a == 25)) {
    short err = 0;
    filefmt fmt(mRef, &err);
    const bool there = err == 0 && mNumber >= 1 && mNumber <= fmt.geticnt();
    if (a == 0) {
      // Its own value, what a parameter naming it reads: a new index item
      // while the index is there, so that the group can remove it.
      result.setitemref(there ? make(locptype{}, mRef, mNumber, nullptr) : nullptr, there ? 1 : 0);
      return true;
    }
    if (there) {
      if (a == 25) {
        result.setlong(mNumber);
      } else {
        fmt.setinum(mNumber);
        str255 name;
        fmt.getiname(name);
        result.setchar(name, 0);
      }
      return true;
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}

template <>
bool tqiWndFmtMenus::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  constexpr short kAttWindowMenus = 111;
  str255 name;
  if (c != 0 || !fmtref::isvalid(mRef) || !clsitem::wmenuname(mRef, mNumber, name))
    return tqitemref::value1(a, b, c, vp, result);
  const locptype at(nullptr, mRef);
  switch (a) {
    case 0:
      if (b != 0) break;
      result.setitemref(make(at, mRef, mNumber, nullptr), 1);
      return true;
    case 1:
    case kAttText:
      if (b == 0) result.setchar(name, 0);
      else if (b == kOpCanAssign) result.setlong(1);
      else if (b == kOpAssign) clsitem::answer(result, clsitem::renamewmenu(mRef, mNumber, clsitem::parmtext(*this, vp)));
      else break;
      return true;
    case 25:
      if (b == 0) result.setlong(mNumber);
      else if (b == kOpCanDo) result.setlong(1);
      else break;
      return true;
    case kAttGroup: {
      if (b == kOpCanDo) {
        result.setlong(1);
        return true;
      }
      // The window class's group of menus; what is asked beyond it, it
      // answers.
      tqitemref* group = tqiAppfmt::make(at, mRef, kFmtWindow, nullptr, 0)->makeattitem(at, kAttWindowMenus, 0);
      if (b != 0) return askbeyond(group, b, 0, vp, result);
      result.setitemref(group, 1);
      return true;
    }
    default: break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

namespace {

// Attributes of a sort slot: its field, its four flags (bits 0 to 3 of
// the flags column) and its four interval values, each in its column.
constexpr short kAttFirstFlag = kAttDescending;   // descending, ignore case, new page, subtotals
constexpr short kAttLastFlag = 543;
constexpr short kAttFirstInterval = 544;
constexpr short kAttLastInterval = 547;

// 544 subtotals interval, 545 new-page interval, 546 and 547 their starts.
short intervalcolumn(short a) {
  switch (a) {
    case 544: return convrec::kSortSubInterval;
    case 545: return convrec::kSortPageInterval;
    case 546: return convrec::kSortSubStart;
    default: return convrec::kSortPageStart;
  }
}

// The date interval constants: kNoInterval (value 0) fits every date; a
// date of subtype 0 to 2 takes the day to fiscal year ones (7 to 20), a
// time of day (subtype 6) the second to half day ones (1 to 6).
bool dateintervalfits(int32_t subtype, int32_t v) {
  constexpr int32_t kFirstDayInterval = 7, kLastInterval = 20;
  if (v == 0) return true;
  if (subtype >= 0 && subtype <= 2) return v >= kFirstDayInterval && v <= kLastInterval;
  if (subtype == 6) return v >= 1 && v < kFirstDayInterval;
  return v >= 1 && v <= kLastInterval;
}

}  // namespace

namespace {

// Sort field slot m of class from copied into slot n of class to, its
// field named again in the class it now belongs to; false when a class
// cannot be read or written.
// A report class's sort field n is inherited when the class's inherited
// header attribute of that number is.
constexpr short kOpInherited = 31, kAttSortInheritBase = 1055;

// The class row of a report class as a class record that knows its class
// (its superclass is found through it), loaded while the object lives.
class sortclassrow {
 public:
  explicit sortclassrow(const fmtref& ref) : mLib(clsitem::storeof(ref)), mCls(ref.cls) {
    if (mLib != nullptr && mLib->load(mCls, mRow, 0) == 0 && mRow) mFmt = std::make_unique<appfmt>(ref, mRow.get());
  }
  ~sortclassrow() {
    mFmt.reset();
    if (mRow) mLib->unload(mCls);
  }
  sortclassrow(const sortclassrow&) = delete;
  sortclassrow& operator=(const sortclassrow&) = delete;
  appfmt* fmt() { return mFmt.get(); }
  bool save() {
    mRow->setaltered(1);
    return mLib->save(mCls, nullptr) == 0;
  }

 private:
  tqappfileStd* mLib;
  int32_t mCls;
  std::shared_ptr<crbtype> mRow;
  std::unique_ptr<appfmt> mFmt;
};

// Marks sort field n of the class inherited or its own.
bool marksortinherited(const fmtref& ref, short n, bool on) {
  sortclassrow row(ref);
  appfmt* fmt = row.fmt();
  if (fmt == nullptr) return false;
  const auto att = static_cast<short>(kAttSortInheritBase + n);
  if (fmt->isInherited(att) == on) return true;
  fmt->setInherited(att, on ? 1 : 0, 0);
  return row.save();
}

bool copysortslot(const fmtref& from, short m, const fmtref& to, short n) {
  tqappfileStd* srclib = clsitem::storeof(from);
  tqappfileStd* lib = clsitem::storeof(to);
  if (srclib == nullptr || lib == nullptr) return false;
  std::vector<fldval> cells(convrec::kSortColumns + 1);
  fldfnxn field;
  {
    clsitem::loadedrow src(srclib, from.cls);
    appfmt* fmt = src.fmt();
    lsttype* slots = fmt != nullptr && fmt->getfmtty() == kFmtReport ? wrhead::sortslots(*fmt) : nullptr;
    if (slots == nullptr) return false;
    for (short col = 1; col <= convrec::kSortColumns; ++col)
      slots->getcval(m, col, kAsStoredType, kAsStoredSubtype, cells[col]);
    locptype at;
    at.set(from);
    wrhead::getsort(*fmt, at, m, field);
  }
  str255 name;
  if (!field.isempty1()) dmcGetname(field, 0, name);
  clsitem::loadedrow row(lib, to.cls);
  appfmt* fmt = row.fmt();
  lsttype* slots = fmt != nullptr && fmt->getfmtty() == kFmtReport ? wrhead::sortslots(*fmt) : nullptr;
  if (slots == nullptr) return false;
  for (short col = 1; col <= convrec::kSortColumns; ++col) {
    if (col == convrec::kSortField) continue;
    slots->putcval(n, col, cells[col]);
  }
  locptype at;
  at.set(to);
  fldfnxn here;
  fldval v;
  if (!name.empty() && tqclientsvc::findname(at, name, here, 0)) v.setfnxn(at, here);
  slots->putcval(n, convrec::kSortField, v);
  wrhead::sortschanged(*fmt);
  return row.save() == 0;
}

}  // namespace

template <>
bool tqiRepfmtsort::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == 0 && c == 0 && a == 25) {
    result.setlong(mNumber);
    return true;
  }
  const bool usable = fmtref::isvalid(mRef) && mNumber >= 1 && mNumber <= wrhead::kSortSlots;
  locptype here;
  here.set(mRef);
  if (c == 0 && a == 0 && b == 0) {
    result.setitemref(usable ? make(here, mRef, mNumber, nullptr) : nullptr, usable ? 1 : 0);
    return true;
  }
  if (c == 0 && a == 0 && b >= 4 && b <= 6) {
    finfotofval(b, kItemref, kRepfmtsortItem, 0, result);
    return true;
  }
  if (a == 1 && (b == 0 || (b == 11 && c == 0))) {
    if (b == 11) result.setlong(1);
    else result.setchar(str255(std::to_string(mNumber).c_str(), kCsetNative), 0);
    return true;
  }
  if (c == 0 && a == kAttGroup && (b == 0 || b == 11) && usable) {
    if (b == 11) {
      result.setlong(1);
    } else if (tqitemref* group = findparent(kAttSortGroup, kAttSortGroup)) {
      result.setitemref(group, 0);
    } else {
      tqiAppfmt* cls = tqiAppfmt::make(here, mRef, kFmtReport, nullptr, 0);
      tqitemref* made = cls->makeattitem(here, kAttSortGroup, 0);
      if (made == nullptr) delete cls;
      result.setitemref(made, 1);
    }
    return true;
  }
  if (c == 0 && a == kOpAssign && (b == 0 || b == kOpInherited) && usable) {
    // Another sort field copied over this one; with question 31 it is
    // marked inherited, else its own.
    fldval holder;
    getparmval(1, vp, holder);
    tqiRepfmtsort* from = of(holder.getliveitem());
    if (from != nullptr && fmtref::isvalid(from->mRef) && from->mNumber >= 1 && from->mNumber <= wrhead::kSortSlots) {
      bool done = copysortslot(from->mRef, from->mNumber, mRef, mNumber);
      if (done) done = marksortinherited(mRef, mNumber, b == kOpInherited);
      result.setlong(done ? 1 : 0);
      return true;
    }
  }
  if (c == 0 && a == kOpInherited && usable && parent() != nullptr) {
    // Whether the sort field is inherited: the class's inherited header
    // attribute of its number.
    sortclassrow row(mRef);
    appfmt* fmt = row.fmt();
    if (fmt != nullptr && fmt->inheritedHeadAttrib(parent(), static_cast<short>(kAttSortInheritBase + mNumber),
                                                   kOpInherited, b, vp, result)) {
      if (b == kOpAssign && result.getlong() != 0) row.save();
      return true;
    }
  }
  const bool field = a == kAttDataName;
  const bool flag = a >= kAttFirstFlag && a <= kAttLastFlag;
  const bool interval = a >= kAttFirstInterval && a <= kAttLastInterval;
  const bool valid = fmtref::isvalid(mRef) && mNumber >= 1 && mNumber <= wrhead::kSortSlots;
  if (c != 0 || !valid || !(field || flag || interval)) return tqitemref::value1(a, b, c, vp, result);
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (field && b >= 4 && b <= 6) {
    finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  if (b != kOpGet && b != kOpAssign) return tqitemref::value1(a, b, c, vp, result);
  locptype at;
  at.set(mRef);
  at.stack = vp.location ? vp.location->stack : nullptr;
  // The new value is read before the class: reading it may load others.
  fldval given;
  fldfnxn ref;
  bool have = false;
  if (b == kOpAssign) have = field ? getparmval(1, vp, at, ref) == 0 : getparmval(1, vp, given);
  tqappfileStd* lib = clsitem::storeof(mRef);
  if (lib == nullptr) return tqitemref::value1(a, b, c, vp, result);
  clsitem::loadedrow row(lib, mRef.cls);
  appfmt* fmt = row.fmt();
  lsttype* slots = fmt != nullptr && fmt->getfmtty() == kFmtReport ? wrhead::sortslots(*fmt) : nullptr;
  if (slots == nullptr) return tqitemref::value1(a, b, c, vp, result);
  fldfnxn held;
  wrhead::getsort(*fmt, at, mNumber, held);
  fldval* bits = nullptr;
  slots->getcvalp(mNumber, convrec::kSortFlags, bits, 0);
  const int32_t word = bits != nullptr ? bits->getlong() : 0;
  if (b == kOpGet) {
    if (field) {
      str255 name;
      if (!held.isempty1()) dmcGetname(held, 1, name);
      result.setchar(name, 0);
    } else if (flag) {
      result.setlong((word >> (a - kAttFirstFlag)) & 1);
    } else {
      fldval* cell = nullptr;
      slots->getcvalp(mNumber, intervalcolumn(a), cell, 0);
      double x = 0;
      short dp = 0;
      if (cell != nullptr) cell->getnum(x, dp);
      finfotype info;
      const ffttype type = !held.isempty1() && dmcGetftyp(held, info, nullptr) ? info.type : 0;
      if (type == kNumber)
        result.setnum(x, dp);
      else if (type == kCharacter || type == kDate || type == kSequence || type == kInteger)
        result.setlong(static_cast<int32_t>(x));
      else
        result.setlong(0);
    }
    return true;
  }
  bool done = have;
  if (done && field) {
    fldval v;
    v.setfnxn(at, ref);
    slots->putcval(mNumber, convrec::kSortField, v);
  } else if (done && flag) {
    const int32_t bit = 1 << (a - kAttFirstFlag);
    fldval v;
    v.setlong(given.getlong() != 0 ? (word | bit) : (word & ~bit));
    slots->putcval(mNumber, convrec::kSortFlags, v);
  } else if (done) {
    // What an interval may be depends on the sort field's type.
    finfotype info;
    const ffttype type = !held.isempty1() && dmcGetftyp(held, info, nullptr) ? info.type : 0;
    double x = 0;
    short dp = 0;
    given.getnum(x, dp);
    if (type == kCharacter) {
      done = x == std::floor(x) && x >= 0 && x <= 70;
    } else if (type == kDate) {
      done = given.gettype() == fftConstant && dateintervalfits(info.subtype, given.getlong());
      x = given.getlong();
    } else {
      done = type == kSequence || type == kNumber || type == kInteger;
    }
    if (done) {
      fldval v;
      v.setnum(x, kFloatdp);
      slots->putcval(mNumber, intervalcolumn(a), v);
    }
  }
  if (done) {
    wrhead::sortschanged(*fmt);
    done = row.save() == 0;
  }
  result.setlong(done ? 1 : 0);
  return true;
}

bool tqiAppfmtproc::locp1(locptype& loc, uchar) { return tqiAppfmt::classlocp(loc, mRef, mInst); }

bool tqiMethodline::locp1(locptype& loc, uchar) { return tqiAppfmt::classlocp(loc, mRef, mInst); }

bool tqiClassmember::locp1(locptype& loc, uchar) { return tqiAppfmt::classlocp(loc, mRef, nullptr); }
