// Class inheritance: superclass chains, inheritable header attributes and
// their loading, combined field views of a class and its superclasses, the
// design numbers of combined fields, and inherited report sections.

#include "library/inherit.h"

#include <memory>
#include <new>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/util/handle.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "platform/errors.h"

// Raised by loadingflag for the length of appfmt::loadInherited and put back to its earlier value
// afterwards, so a load started inside another does not lower it early.
uchar inLoadInherited = 0;

namespace {

// The can-do operation doubles as the question whether a class type may inherit an attribute at
// all. kOpCanAssign is the stricter question, as it also needs a superclass.
constexpr short kOpCanInherit = kOpCanDo;
// Bits 16 to 30 of an inheritance word hold the level; the low 15 bits the
// line in the class that defines the row.
constexpr int32_t kLevelMask = 0x7FFF;
constexpr int32_t kLineMask = 0x7FFF;

// Each list: the numbers of a class type, ending with 0.
constexpr short kWindowAttribs[] = {160, 122, 400, 401, 402, 403, 404, 405, 406, 407, 408, 426, 431, 409, 410,
                                    411, 412, 413, 509, 414, 415, 416, 417, 424, 425, 430, 464, 1019, 494, 812,
                                    813, 811, 899, 804, 1100, 212, 1095, 805, 759, 760, 654, 655, 656, 470, 1054,
                                    1055, 1092, 0};
// The report list also drives the section walks below, which pick out the numbers that
// sectiontypeof turns into something other than 0.
constexpr short kReportAttribs[] = {160, 122, 520, 521, 522, 568, 523, 524, 525, 526, 527, 529, 534, 530, 664,
                                    531, 1051, 494, 720, 469, 464, 416, 417, 1070, 1072, 986, 1067, 1068, 1073,
                                    1074, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226,
                                    227, 228, 229, 237, 238, 239, 240, 241, 242, 243, 1056, 1057, 1058, 1059,
                                    1060, 1061, 1062, 1063, 1064, 0};
constexpr short kMenuAttribs[] = {160, 122, 400, 506, 575, 578, 759, 0};
constexpr short kToolbarAttribs[] = {160, 122, 400, 231, 236, 271, 575, 506, 759, 0};
constexpr short kTableAttribs[] = {160, 122, 371, 0};
constexpr short kRemoteFormAttribs[] = {160, 122, 956, 403, 404, 409, 410, 416, 417, 464,
                                        1019, 494, 430, 948, 980, 985, 1045, 1054, 1055, 1134, 0};
constexpr short kOtherAttribs[] = {160, 122, 0};

// Looks at the library pointer alone, so a reference with a library but class number 0 does not
// count as empty. superof therefore has to answer a wholly empty reference when there is no
// superclass.
bool isempty(const fmtref& r) { return r.app == nullptr; }


int32_t readlong(lsttype* l, int32_t line, short col) {
  fldval v;
  l->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

void putlong(lsttype* l, int32_t line, short col, int32_t value) {
  fldval v;
  v.setlong(value);
  l->putcval(line, col, v);
}

str255 readname(lsttype* l, int32_t line) {
  fldval v;
  l->getcval(line, kFldColName, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  return s;
}

// Case is folded in local copies, so the caller's names stay as they were.
bool samename(const strxxx& a, const strxxx& b, bool ignoreCase) {
  if (a.len() != b.len()) return false;
  str255 x = a, y = b;
  if (ignoreCase) {
    x.convcase(1);
    y.convcase(1);
  }
  return x.view() == y.view();
}

// A new line before line at (at the end when past it) holding a copy of
// line m of another list.
void insertcopy(lsttype* into, int32_t at, lsttype* from, int32_t m) {
  // An out of range line means the end: with 4 lines, 0 and 9 both become 5. The list is
  // lengthened before the copy, and a failure to do so is treated as running out of memory.
  if (at < 1 || at > into->linecnt() + 1) at = into->linecnt() + 1;
  if (into->lstexp(into->linecnt() + 1, at)) merror();
  into->copyline(at, from, m);
}

inheritservice builtininherit;
serviceslot<inheritservice>& inheritslot() {
  static serviceslot<inheritservice> slot;
  return slot;
}

}  // namespace

// ---------------------------------------------------------------------------
// Services

bool inheritservice::itemget(appfmt&, fmtty, short, fldval&) { return false; }
bool inheritservice::itemassign(appfmt&, short, fldval&) { return false; }
// Answering false here makes loadInherited assign straight to the class's own header instead of
// going through an open editor.
bool inheritservice::editoropen(const fmtref&) { return false; }
bool inheritservice::editorassign(const fmtref&, short, fldval&) { return false; }
void inheritservice::informswitched(const fmtref&, short, bool, bool) {}
namespace {
// Installed when the program is loaded, then only read.
sectioncopier* gSectionCopier = nullptr;
}  // namespace

// Without an installed copier this answers false, which loadInheritedSections passes on as a
// failed load.
bool inheritservice::copysection(appfmt& report, const fmtref& superclass, short sectiontype, uchar keepIdents,
                                 int32_t depth) {
  return gSectionCopier != nullptr && gSectionCopier->copysection(report, superclass, sectiontype, keepIdents, depth);
}

// Hands back the copier it replaces, so a caller can put that one back later.
sectioncopier* setsectioncopier(sectioncopier* copier) {
  sectioncopier* old = gSectionCopier;
  gSectionCopier = copier;
  return old;
}

inheritservice* setinheritservice(inheritservice* service) { return inheritslot().set(service); }
inheritservice& inheritance() { return inheritslot().get(); }

// ---------------------------------------------------------------------------
// Chains

fmtref superof(const fmtref& cls) {
  // Stays empty for an invalid library, for class number 0 and for a class without a superclass,
  // which is how the chain walks know where to stop.
  fmtref super;
  if (!tqappfile::isvalid(cls.app) || cls.cls == 0) return super;
  // A library with a store fills in a whole reference, so the superclass may lie in another
  // library. The other path gets a bare number and takes it to be in the same library.
  if (tqappfileStd* lib = tqappfileStd::openstore(cls.app)) {
    classdir(lib).getsuperclass(cls.cls, super, nullptr);
    return super.cls != 0 ? super : fmtref{};
  }
  const int32_t n = cls.app->getsuperclass(cls.cls);
  return n != 0 ? fmtref{cls.app, n} : fmtref{};
}

// Entry 0 is the class itself and entry n its superclass at level n, so asking for 10 levels gives
// at most 11 entries. The level numbers in inheritance words are used as indexes into this list.
std::vector<fmtref> classchain(const fmtref& cls, short levels) {
  std::vector<fmtref> chain;
  if (isempty(cls)) return chain;
  chain.push_back(cls);
  fmtref at = cls;
  for (short level = 0; level < levels; ++level) {
    at = superof(at);
    if (isempty(at)) break;
    // A superclass already in the chain ends it without being added again: where A inherits from B
    // and B from A, the chain of A is A, B.
    for (const fmtref& seen : chain)
      if (sameclass(seen, at)) return chain;
    chain.push_back(at);
  }
  return chain;
}

// The two offsets join two separate number ranges into one run of section types: 229 in the first
// range gives 17 and 237 in the second gives 18. The answer 0 means the attribute is no section,
// and callers use it as a filter.
short sectiontypeof(short attribute) {
  if (attribute >= kFirstSectionAttrib && attribute <= kLastSectionAttrib) return static_cast<short>(attribute - 212);
  if (attribute >= kFirstLateSectionAttrib && attribute <= kLastLateSectionAttrib)
    return static_cast<short>(attribute - 219);
  return 0;
}

classholder::classholder(const fmtref& ref) : mRef(ref) {
  tqappfileStd* lib = tqappfileStd::openstore(ref.app);
  if (!lib || ref.cls == 0 || lib->load(ref.cls, mRow, 1) != 0) {
    // The destructor takes a held row as the sign that the class must be unloaded, so a failed
    // load must leave none behind.
    mRow.reset();
    return;
  }
  // The load succeeded but gave no row. The destructor would skip the unload, so it is done here
  // to keep loads and unloads in balance.
  if (!mRow) {
    lib->unload(ref.cls);
    return;
  }
  // A code class's own record stamps and saves its header when first
  // opened; reading a class up a chain must not write to the library, and
  // a code class has nothing else of its own here.
  if (mRow->getlong(kFmtColType) == kFmtCode) {
    mFmt = std::make_unique<appfmt>(ref, mRow.get());
    return;
  }
  // The plain object serves to find out the class type; makenew then builds the object that fits
  // it. If that fails, mFmt is emptied but the row stays held, so the destructor still unloads the
  // class.
  appfmt base(ref, mRow.get());
  short err = 0;
  mFmt.reset(appfmt::makenew(base.getfmtty(), base, &err));
  if (err) mFmt.reset();
}

classholder::~classholder() {
  // mFmt works on the row through a plain pointer, so it has to go before the class is unloaded.
  mFmt.reset();
  if (!mRow) return;
  if (tqappfileStd* lib = tqappfileStd::openstore(mRef.app)) lib->unload(mRef.cls);
}

// ---------------------------------------------------------------------------
// Inheritable attributes

const short* appfmt::inheritedAttributes(fmtty ty) {
  switch (ty) {
    case kFmtWindow: return kWindowAttribs;
    case kFmtReport: return kReportAttribs;
    case kFmtMenu: return kMenuAttribs;
    case kFmtToolbar: return kToolbarAttribs;
    case kFmtTable: return kTableAttribs;
    case kFmtRemoteForm: return kRemoteFormAttribs;
    default: return kOtherAttribs;
  }
}

// Depends on the class type alone and not on whether there is a superclass. The number 0 is
// refused because it ends the lists and means every inherited attribute to loadInherited.
bool appfmt::canInherit(short attribute) {
  if (attribute == 0) return false;
  for (const short* a = inheritedAttributes(getfmtty()); *a; ++a)
    if (*a == attribute) return true;
  return false;
}

bool appfmt::isInherited(short attribute) {
  if (!mRow) return false;
  for (short a : getinherited())
    if (a == attribute) return true;
  return false;
}

// Switching on an attribute that is already listed adds no second entry. Switching one off removes
// it from the list but fetches nothing, so the value loaded earlier stays in the header.
bool appfmt::setInherited(short attribute, uchar on, uchar load) {
  std::vector<short> list = getinherited();
  bool found = false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] != attribute) continue;
    found = true;
    if (!on) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  if (on && !found) list.push_back(attribute);
  // Switching kAttribReplaces212 either on or off also takes kAttribReplacedBy1095 off the list.
  if (attribute == kAttribReplaces212) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] != kAttribReplacedBy1095) continue;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // The list must be stored before the load, because loadInherited reads it back to learn what to
  // fetch and would skip an attribute not yet in it.
  setinherited(list);
  if (on && load) loadInherited(attribute, 0);
  return true;
}

// Marks everything the class type can inherit, then loads it all in one walk up the chain.
void appfmt::initInherited() {
  std::vector<short> list;
  for (const short* a = inheritedAttributes(getfmtty()); *a; ++a) list.push_back(*a);
  setinherited(list);
  loadInherited(0, 0);
}

// Marks as inherited each section that this report lacks but its direct superclass has or itself
// inherits. Nothing is copied here, as setInherited is called with load 0; loadInheritedSections
// does the copying from the marks.
void appfmt::inheritAbsentSections() {
  if (getfmtty() != kFmtReport || isempty(mRef)) return;
  classholder super(superof(mRef));
  if (!super.get()) return;
  locptype loc;
  loc.set(mRef);
  valpasstype none(nullptr, loc, nullptr, 0);
  const auto present = [&](appfmt& fmt, short a) {
    fldval v;
    return fmt.headattrib(nullptr, a, kOpGet, 0, none, v) && v.getlong() != 0;
  };
  for (const short* a = kReportAttribs; *a; ++a) {
    if (sectiontypeof(*a) == 0 || isInherited(*a) || present(*this, *a)) continue;
    if (super->isInherited(*a) || present(*super.get(), *a)) setInherited(*a, 1, 0);
  }
}

void appfmt::clearInherited() { setinherited({}); }

void fmtref::loadInherited() const {
  if (!tqappfile::isvalid(app) || cls == 0) return;
  fmtref super;
  // The superclass is looked up first, so a class with nothing to inherit from is not loaded at
  // all.
  if (!app->getsuperclass(cls, super, nullptr) || super.app == nullptr || super.cls == 0) return;
  classholder held(*this);
  if (held.get()) held->loadInherited(0, 0);
}

namespace {
// Holds inLoadInherited up while values load and lets it down however the
// load ends: a fatal error (memory running out) unwinds through it to the
// main loop, and a flag left up would keep the property inspector and the
// class editors from following changes for good.
class loadingflag {
 public:
  loadingflag() : mWas(inLoadInherited) { inLoadInherited = 1; }
  ~loadingflag() { inLoadInherited = mWas; }
  loadingflag(const loadingflag&) = delete;
  loadingflag& operator=(const loadingflag&) = delete;

 private:
  const uchar mWas;
};
}  // namespace

// Fetches the values of inherited attributes, or of one when attribute is not 0. A list of pending
// attributes is carried up the chain: a class that inherits an attribute itself leaves it pending,
// and the first that does not supplies the value. If C inherits 400 from S and S inherits it from
// T, level 1 passes it on and level 2 assigns T's value to C. Attributes still pending at the end
// keep their present value.
void appfmt::loadInherited(short attribute, short startLevel) {
  if (isempty(mRef) || !mRow) return;
  const std::vector<fmtref> chain = classchain(mRef, kMaxInheritLevels);
  if (chain.size() < 2) return;
  const loadingflag loading;
  const bool wasChanged = mRow->isaltered();
  std::vector<short> pending;
  for (short a : getinherited())
    if (attribute == 0 || a == attribute) pending.push_back(a);
  inheritservice& svc = inheritance();
  // An open editor is used for a single attribute; a load of all of them assigns to the header
  // directly.
  const bool througheditor = attribute != 0 && !pending.empty() && svc.editoropen(mRef);
  const fmtty type = getfmtty();
  locptype loc;
  loc.set(mRef);
  // Level 0 is the class itself, so the search begins one above startLevel, and a negative start
  // counts as 0.
  for (size_t level = static_cast<size_t>(startLevel < 0 ? 0 : startLevel) + 1;
       level < chain.size() && !pending.empty(); ++level) {
    // Whether S may inherit itself depends on its own superclass, which may
    // lie outside the chain (a cycle): then the attribute stays pending and
    // the walk ends with it unresolved.
    const bool hasabove = !isempty(superof(chain[level]));
    classholder s(chain[level]);
    if (!s.get()) break;
    std::vector<short> theirs;
    // A class with no superclass leaves this list empty, so it supplies the value of every pending
    // attribute even if its own list still names some of them.
    if (hasabove) theirs = s->getinherited();
    std::vector<short> still;
    size_t from = 0;
    for (short a : pending) {
      // The search starts after the previous match and wraps round, so
      // lists in the same order are matched in one pass.
      bool inherits = false;
      for (size_t k = 0; k < theirs.size() && !inherits; ++k) {
        const size_t at = (from + k) % theirs.size();
        if (theirs[at] == a) {
          inherits = true;
          from = at + 1;
        }
      }
      if (inherits) {
        still.push_back(a);
        continue;
      }
      fldval value;
      valpasstype none(nullptr, loc, nullptr, 0);
      if (s->headattrib(nullptr, a, kOpGet, 0, none, value)) {
        value.makemine1();
        if (!througheditor || !svc.editorassign(mRef, a, value)) {
          fldval* arg = &value;
          valpasstype one(nullptr, loc, reinterpret_cast<uchar*>(&arg), -1);
          fldval result;
          headattrib(nullptr, a, kOpAssign, 0, one, result);
        }
      } else if (svc.itemget(*s.get(), type, a, value)) {
        // Attributes that headattrib does not answer are read and assigned through the installed
        // service instead.
        value.makemine1();
        svc.itemassign(*this, a, value);
      }
    }
    pending.swap(still);
    if (!hasabove) break;
  }
  // Fetched values do not count as a change to the class, so a row that was unaltered before the
  // load is marked so again. A row altered earlier keeps its mark.
  if (!wasChanged) mRow->setaltered(0);
}

// A false answer means the operation was not handled here and result is untouched. A refused
// switch is still handled: it returns true with 0 in result.
bool appfmt::inheritedHeadAttrib(tqitemref* item, short attribute, short operation, short suboperation,
                                 valpasstype& params, fldval& result) {
  if (operation != kOpInherited) return false;
  const bool can = canInherit(attribute);
  int32_t answer = 0;
  switch (suboperation) {
    case kOpGet:
      answer = isInherited(attribute) ? 1 : 0;
      break;
    case kOpAssign:
      if (can && !isempty(superof(mRef))) {
        fldval v;
        parm1(item, params, v);
        const bool on = v.getlong() != 0;
        setInherited(attribute, on ? 1 : 0, 1);
        // Sent after setInherited has stored the list and loaded the value, so whoever is told can
        // already read the new state.
        inheritance().informswitched(mRef, attribute, on, params.frominspector != 0);
        answer = 1;
      }
      break;
    case kOpCanAssign:
      answer = can && !isempty(superof(mRef)) ? 1 : 0;
      break;
    case kOpCanInherit:
      answer = can ? 1 : 0;
      break;
    default:
      return false;
  }
  result.setlong(answer);
  return true;
}

// ---------------------------------------------------------------------------
// Combined fields

crbtype* appfmt::makeCombinedClass() {
  // Builds a new row from a copy of this class, with the superclass fields merged in. The class's
  // own row is not changed, and the caller owns the row returned.
  if (!mRow) gerror(kErrClassRowNotLoaded);
  ownedhandle bytes;  // the row reads a copy of them
  crbtype* row = nullptr;
  if (!getfmthan(mRow, bytes.h) || fmtcrb(bytes.h, 0, 0, row) != 0 || !row) merror();
  short err = 0;
  appfmt combined(row, 0, mApp, &err);
  if (lsttype* own = combined.fieldlist(kFmtColFields, 1)) {
    for (int32_t i = 1; i <= own->linecnt(); ++i) {
      // Own fields are marked with word 0 and their line number before the merge moves them.
      // getDesignFldno later reads these to get from a combined line back to the original one.
      putlong(own, i, kFldColInherited, 0);
      putlong(own, i, kFldColOwner, i);
    }
  }
  const short order = getinheritedorder();
  // The inherited order is the own line before which superclass fields go. With own fields a, b
  // and superclass fields x, y, order 2 gives a, x, y, b. Order 0 puts them at the start: x, y, a,
  // b.
  short position = order ? order : 1;
  addSuperclassFields(row, position, 1, order == 0 ? 1 : 0);
  return row;
}

short appfmt::makeCombinedClass(fmtref& out) {
  // Cleared first, so on an error the caller holds an empty reference and not an old one.
  out = fmtref{};
  tqappfileStd* lib = tqappfileStd::openstore(mApp);
  if (!lib) return 1;
  std::shared_ptr<crbtype> row(makeCombinedClass());
  fmtref taskvars;
  if (mRef.cls != 0) classdir(lib).gettvarsfref(mRef.cls, taskvars);
  int32_t number = 0;
  const short err = lib->createtempfmt(row, number, nullptr, isempty(taskvars) ? nullptr : &taskvars);
  if (err) return err;
  out = fmtref{mApp, number};
  return 0;
}

void appfmt::addSuperclassFields(crbtype* row, short& position, short level, uchar atStart) {
  if (!row || isempty(mRef) || level < 1 || level > kMaxInheritLevels) return;
  // This class and the superclasses of levels level to 10.
  const std::vector<fmtref> chain = classchain(mRef, static_cast<short>(kMaxInheritLevels - level + 1));
  short err = 0;
  appfmt combined(row, 0, mApp, &err);
  lsttype* ours = combined.fieldlist(kFmtColFields, 1);
  std::unique_ptr<classholder> below;  // the class C whose superclass is merged now
  for (size_t i = 1; i < chain.size(); ++i, ++level) {
    auto s = std::make_unique<classholder>(chain[i]);
    if (!s->get()) return;
    // The type that counts is that of the class directly below the one being merged; in the first
    // pass that is this class, as below is not set yet.
    const fmtty ctype = i == 1 ? getfmtty() : (*below)->getfmtty();
    const int32_t word = static_cast<int32_t>(level) << 16;
    if (ctype == kFmtRemoteForm) {
      if (lsttype* theirs = (*s)->fieldlist(kFmtColBackground, 0)) {
        lsttype* back = combined.fieldlist(kFmtColBackground, 1);
        for (int32_t k = 1; k <= theirs->linecnt(); ++k) {
          insertcopy(back, k, theirs, k);
          putlong(back, k, kFldColInherited, word + k);
        }
      }
    }
    // The position is kept in a short while the list may be shorter than the order asks for;
    // anything out of range becomes the end of the list.
    if (position < 1 || position > ours->linecnt() + 1) position = static_cast<short>(ours->linecnt() + 1);
    const short first = position;
    int32_t count = 0;
    if (lsttype* theirs = (*s)->fieldlist(kFmtColFields, 0)) {
      count = theirs->linecnt();
      for (int32_t k = 1; k <= count; ++k) {
        insertcopy(ours, position, theirs, k);
        putlong(ours, position, kFldColOwner, word + k);
        putlong(ours, position, kFldColInherited, word + k);
        ++position;
      }
    }
    // Where S's own superclass fields go: before S's first field, or before
    // S's field of its inherited order (after all of them for 0).
    if (!atStart) {
      const short order = (*s)->getinheritedorder();
      if (order != 0 && order <= count) position = static_cast<short>(first + order - 1);
    } else {
      // Going back to the first line puts each farther superclass ahead of the nearer one, so the
      // top of the chain comes first.
      position = first;
    }
    // Keeps S loaded for the next pass, which asks for its type.
    below = std::move(s);
  }
}

// ---------------------------------------------------------------------------
// Report sections

bool appfmt::loadInheritedSections(uchar keepIdents) {
  // Having nothing to inherit counts as success. The first section that fails ends the loop with
  // false, and the sections copied before it remain.
  if (getfmtty() != kFmtReport || isempty(mRef)) return true;
  fmtref super = superof(mRef);
  if (isempty(super)) return true;
  for (const short* a = kReportAttribs; *a; ++a) {
    if (sectiontypeof(*a) == 0 || !isInherited(*a)) continue;
    if (!loadOneInheritedSection(super, *a, keepIdents, 0)) return false;
  }
  return true;
}

bool appfmt::loadOneInheritedSection(fmtref& superclass, short attribute, uchar keepIdents, int32_t depth) {
  // The chain is followed at most 10 levels up; a cycle ends it too.
  fmtref at = superclass;
  // Starting with this report makes a chain that leads back to it end as a cycle, before the
  // report could be copied into itself.
  std::vector<fmtref> seen{mRef};
  for (; depth < kMaxInheritLevels; ++depth) {
    for (const fmtref& s : seen)
      if (sameclass(s, at)) return false;
    seen.push_back(at);
    classholder s(at);
    if (!s.get() || s->getfmtty() != kFmtReport) return false;
    const fmtref above = superof(at);
    // Climbs for as long as the superclass inherits the section itself, then copies from the first
    // one that does not, or that has nothing above it. A class on the way that cannot be loaded or
    // is no report makes the whole search fail.
    if (isempty(above) || !s->isInherited(attribute))
      return inheritance().copysection(*this, at, sectiontypeof(attribute), keepIdents, depth);
    at = above;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Rows of a combined view

short appfmt::findfldwithlevel(int32_t ident, short level) {
  if (!mRow) return 0;
  // The sign of ident picks the list: -7 looks for ident 7 among the background lines, 7 among the
  // fields. The answer is a line number, or 0 for no match.
  const bool background = ident < 0;
  lsttype* l = fieldlist(background ? kFmtColBackground : kFmtColFields, 0);
  if (!l) return 0;
  const int32_t want = background ? -ident : ident;
  for (int32_t i = 1; i <= l->linecnt(); ++i) {
    const uint32_t word = static_cast<uint32_t>(readlong(l, i, kFldColInherited));
    const int32_t lv = background ? static_cast<int32_t>(word >> 16) : static_cast<int32_t>((word >> 16) & kLevelMask);
    if (lv == level && readlong(l, i, kFldColIdent) == want) return static_cast<short>(i);
  }
  return 0;
}

short appfmt::findfldwithlevel(const strxxx& name, short level, uchar ignoreCase) {
  if (!mRow) return 0;
  lsttype* l = fieldlist(kFmtColFields, 0);
  if (!l) return 0;
  short best = 0;
  int32_t bestlevel = 0;
  for (int32_t i = 1; i <= l->linecnt(); ++i) {
    if (!samename(readname(l, i), name, ignoreCase != 0)) continue;
    const int32_t lv = (readlong(l, i, kFldColInherited) >> 16) & kLevelMask;
    // An exact level ends the search at once; the ranking below matters when no line with this
    // name has the wanted level.
    if (lv == level) return static_cast<short>(i);
    // Above the wanted level beats below it; on each side the lowest level
    // wins, and the first line on equal levels.
    bool better = best == 0;
    if (!better) {
      const bool above = lv > level, bestabove = bestlevel > level;
      // For wanted level 1 and matches at levels 0, 3 and 2 in that order, 3 replaces 0 for being
      // above, then 2 replaces 3 for being lower, and the line at level 2 is returned.
      better = above != bestabove ? above : lv < bestlevel;
    }
    if (better) {
      best = static_cast<short>(i);
      bestlevel = lv;
    }
  }
  return best;
}

// Translates line n of a combined view into the class that defines the field and its line there.
// On false, owner is empty and number 0.
bool appfmt::getDesignFldno(appfmt& combined, short n, fmtref& owner, short& number, uchar& inherited) {
  owner = fmtref{};
  number = 0;
  inherited = 0;
  if (isempty(mRef)) return false;
  lsttype* l = combined.fieldlist(kFmtColFields, 0);
  if (!l || n < 1 || n > l->linecnt()) return false;
  const int32_t word = readlong(l, n, kFldColInherited);
  if (word == 0) {
    owner = mRef;
    number = static_cast<short>(readlong(l, n, kFldColOwner));
    return true;
  }
  const int32_t level = (word >> 16) & kLevelMask;
  if (level > kMaxInheritLevels) return false;
  const std::vector<fmtref> chain = classchain(mRef, kMaxInheritLevels);
  // The chain is read afresh and may be shorter than when the view was built, so a level it no
  // longer reaches is refused before being used as an index.
  if (level >= static_cast<int32_t>(chain.size())) return false;
  owner = chain[static_cast<size_t>(level)];
  number = static_cast<short>(word & kLineMask);
  inherited = 1;
  return true;
}

// Gives the number by which this class refers to a field of the combined view. An own field has
// its own number; an inherited one is referred to by name, through an entry that is added to this
// class when it has none. The return is 0 for success and an error code otherwise.
short appfmt::getDesignSfldno(appfmt& combined, short n, short& number) {
  number = 0;
  lsttype* l = combined.fieldlist(kFmtColFields, 0);
  if (!l || n < 1 || n > l->linecnt()) return 1;
  if (readlong(l, n, kFldColInherited) <= 0) {
    number = static_cast<short>(readlong(l, n, kFldColOwner));
    return 0;
  }
  const str255 name = readname(l, n);
  if (name.empty()) return kErrSfldNoName;
  const short held = findfld(name, 1, 1);
  if (held) {
    number = held;
    return 0;
  }
  // A new entry identifies the field by nothing but its name, so the name must not occur on
  // another line of the view, upper and lower case being treated alike.
  for (int32_t i = 1; i <= l->linecnt(); ++i)
    if (i != n && samename(readname(l, i), name, true)) return kErrSfldNotUnique;
  number = newInheritedSfldno(name);
  return 0;
}

short appfmt::newInheritedSfldno(const strxxx& name) {
  lsttype* l = fieldlist(kFmtColSuperFields, 1);
  int32_t line = 0;
  for (int32_t i = 1; i <= l->linecnt() && !line; ++i)
    if (readname(l, i).empty()) line = i;
  // Clears what the earlier entry left in its other columns before the line gets its new name.
  if (line) l->clrline(line);
  else line = l->linecnt() + 1;
  const short n = static_cast<short>(kFirstSuperField + line);
  setfldname(n, name);
  return n;
}
