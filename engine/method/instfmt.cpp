// The methods of a class: the store of classes of open libraries, and the
// instfmt view over it (method slots, names, descriptions, order, method
// records, lookup by name and the class's variable definitions).

#include "engine/method/instfmt.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/classref.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/text/machine.h"
#include "core/util/interror.h"
#include "core/util/sets.h"
#include "data/vartables.h"
#include "engine/calc/tokens.h"
#include "engine/classrefsvc.h"
#include "engine/method/aparr.h"
#include "engine/method/decodedseqn.h"
#include "engine/method/fastseqn.h"
#include "engine/method/procindex.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/notation/attnums.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "platform/errors.h"

namespace {

// Variable scopes a class keeps definitions of.
constexpr int32_t kClassVars = 121;
constexpr int32_t kTaskVars = 125;
constexpr int32_t kInstVars = 126;
constexpr int32_t kLocalVars = 127;

// Order positions of methods without one read as this plus the number.
constexpr int32_t kUnsetOrderBase = 16384;
// Internal error sites.
constexpr int32_t kSiteRename = 1;
constexpr int32_t kSiteDesc = 2;
constexpr int32_t kSiteStore = 3;

// A stored local-variable definition is never changed in place: storing
// the method replaces it, so a run that holds the one it started with keeps
// reading it unchanged.
using rdefptr = std::shared_ptr<rdeftype>;

using methodslot = instfmt::storedmethod;

// The stored name index of a group (the procnameindex block), freed with
// the group.
struct indexblock {
  handle h;
  indexblock() = default;
  indexblock(const indexblock&) = delete;
  indexblock& operator=(const indexblock&) = delete;
  ~indexblock() { h.alloc(0); }
  // A stored value with no index in it: rebuilt before the next use.
  bool isempty() const { return !ramindex::hanok(h, procnameindex::kKeylen, procnameindex::kKind); }
};

// A group's methods (line n + 1 of its list holds method n) and its name
// index: one item per named method, the item number being the method number.
struct methodgroup : std::vector<methodslot> {
  indexblock index;
};

struct classslot {
  short type = kClassTypeCode;
  str255 name;
  std::map<short, methodgroup> groups;
  // Changed since it was made, read from its library or last saved.
  bool altered = false;
};

using storekey = std::pair<const tqappfile*, int32_t>;

struct classstore {
  std::mutex lock;
  std::map<storekey, std::unique_ptr<classslot>> classes;
  // Raised under the lock whenever a class leaves the map or is replaced
  // in it: a class found before is still the map's while it stays.
  std::atomic<uint64_t> gone{0};
};

// The map is guarded by its lock. The contents of a class, and the life of a
// classslot found through it, are only touched by the stack that holds the
// execution turn (see threadCritical).
classstore& store() {
  static classstore* s = new classstore;
  return *s;
}

// The classes this thread found last, with the store's count of classes
// gone then: a call looks up its caller's and its callee's class again and
// again.
struct slotmemo {
  storekey key{nullptr, 0};
  classslot* slot = nullptr;
  uint64_t gone = 0;
};
constexpr int kSlotMemos = 2;
thread_local slotmemo tSlotMemos[kSlotMemos];
thread_local int tSlotMemoNext = 0;

classslot* lookup(const classref& ref) {
  classstore& s = store();
  const storekey key{ref.app, ref.cls};
  // Read before the map: a class that goes after this read makes the memo
  // stale, never the other way round.
  const uint64_t gone = s.gone.load(std::memory_order_acquire);
  for (const slotmemo& m : tSlotMemos)
    if (m.slot && m.gone == gone && m.key == key) return m.slot;
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.classes.find(key);
  if (it == s.classes.end()) return nullptr;
  tSlotMemos[tSlotMemoNext] = slotmemo{key, it->second.get(), gone};
  tSlotMemoNext = (tSlotMemoNext + 1) % kSlotMemos;
  return it->second.get();
}

// The class being read from its library by this thread: a lookup of it
// while it is read must not read it again.
thread_local storekey tLoading{nullptr, 0};

// The class of a reference while its library is open; null otherwise. A
// class of a library kept in a file is read from it at its first use.
classslot* findslot(const classref& ref) {
  if (ref.cls <= 0 || !openlibs::isopen(ref.app)) return nullptr;
  if (classslot* c = lookup(ref)) return c;
  if (ref.cls >= kFirstTempClass || tLoading == storekey{ref.app, ref.cls}) return nullptr;
  const storekey before = tLoading;
  tLoading = {ref.app, ref.cls};
  const int16_t err = classlib().loadclass(ref.app, ref.cls);
  tLoading = before;
  return err == 0 ? lookup(ref) : nullptr;
}

// The same for a change: the class is marked altered, and lines kept as its
// methods' bytes are asked again (every change of a class comes here).
classslot* changeslot(const classref& ref) {
  classslot* c = findslot(ref);
  if (c != nullptr) {
    c->altered = true;
    methodschanged();
  }
  return c;
}

methodgroup* findgroup(const classref& ref, short g, bool create) {
  classslot* c = create ? changeslot(ref) : findslot(ref);
  if (c == nullptr) return nullptr;
  auto it = c->groups.find(g);
  if (it != c->groups.end()) return &it->second;
  if (!create) return nullptr;
  return &c->groups[g];
}

methodslot* findmethod(const classref& ref, short g, short n) {
  if (n < 0) return nullptr;
  methodgroup* grp = findgroup(ref, g, false);
  if (grp == nullptr || n >= static_cast<short>(grp->size())) return nullptr;
  return &(*grp)[n];
}

// The group made to hold method n (extended with empty slots).
methodslot* makemethod(const classref& ref, short g, short n) {
  if (n < 0 || n > kMaxMethodNumber) return nullptr;
  methodgroup* grp = findgroup(ref, g, true);  // marks the class altered
  if (grp == nullptr) return nullptr;
  if (n >= static_cast<short>(grp->size())) grp->resize(n + 1);
  return &(*grp)[n];
}

// A name in the internal character set, at most 255 characters.
void internalname(const strxxx& in, str255& out) {
  out.assign(in);
  out.convcset(kCsetNative);
}

// Rebuilds a group's name index from its method names.
void reindex(methodgroup& grp) {
  ramindex::inithan(grp.index.h, procnameindex::kKind);
  procnameindex idx(grp.index.h);
  for (size_t i = 0; i < grp.size(); i++) idx.addname(grp[i].name, static_cast<int32_t>(i));
}

// The group's index, rebuilt first when its stored value holds none.
void ensureindex(methodgroup& grp) {
  if (grp.index.isempty()) reindex(grp);
}

// The method of an index item, or null when the item names no method of
// the group (a stored index is not trusted further than that).
const methodslot* itemmethod(const methodgroup& grp, int32_t n) {
  return n >= 0 && n < static_cast<int32_t>(grp.size()) ? &grp[n] : nullptr;
}

// True when a stored name ends in "()" and equals the searched name
// without it, ignoring case.
bool matchesparens(const str255& stored, const str255& searched) {
  const short n = stored.len();
  if (n < 2 || stored[n - 1] != '(' || stored[n] != ')' || n - 2 != searched.len()) return false;
  str255 bare;
  bare.copy(stored, 1, static_cast<short>(n - 2));
  return bare.compare(searched, 1) == 0;
}

locptype classloc(const classref& ref) {
  locptype loc;
  loc.app = ref.app;
  loc.cls = ref.cls + locptype::kClassBase;
  return loc;
}

rdeftype* copydef(rdeftype* def, int16_t& err) {
  err = 0;
  if (def == nullptr) return nullptr;
  short e = 0;
  auto* copy = new rdeftype(def, e);
  if (e != 0) {
    delete copy;
    err = e;
    return nullptr;
  }
  return copy;
}

}  // namespace

// ---------------------------------------------------------------- the view

instfmt::instfmt() = default;

instfmt::instfmt(const classref& ref) : mRef(ref) {}

instfmt::instfmt(tqappfile* app, int32_t cls) {
  mRef.app = app;
  mRef.cls = cls;
}

bool instfmt::operator==(const instfmt& o) const {
  return mGroup == o.mGroup && mMethod == o.mMethod && mRef.app == o.mRef.app && mRef.cls == o.mRef.cls;
}

bool instfmt::hasclass() const { return findslot(mRef) != nullptr; }

short instfmt::gettype() const {
  const classslot* c = findslot(mRef);
  return c ? c->type : 0;
}

void instfmt::setsqnum(short g, short n) {
  mGroup = g;
  mMethod = (n >= 0 && n <= kMaxMethodNumber) ? n : kNoMethod;
}

short instfmt::getscnt(short g) const {
  const methodgroup* grp = findgroup(mRef, g, false);
  return grp ? static_cast<short>(grp->size()) : 0;
}

void instfmt::checkscnt(short g) {
  methodgroup* grp = findgroup(mRef, g, false);
  if (grp == nullptr) return;
  if (!grp->empty() && grp->back().isempty(true)) changeslot(mRef);
  while (!grp->empty() && grp->back().isempty(true)) grp->pop_back();
}

bool instfmt::isseqnempty(short g, short n, uchar testName) const {
  const methodslot* m = findmethod(mRef, g, n);
  return m == nullptr || m->isempty(testName != 0);
}

short instfmt::findempty(short g) {
  methodgroup* grp = findgroup(mRef, g, true);
  if (grp == nullptr) return kNoMethod;
  int32_t highest = 0;
  short slot = kNoMethod;
  for (size_t i = 0; i < grp->size(); i++) {
    const methodslot& m = (*grp)[i];
    if (m.isempty(true)) {
      if (slot == kNoMethod) slot = static_cast<short>(i);
    } else if (m.order > highest) {
      highest = m.order;
    }
  }
  if (slot == kNoMethod) {
    if (grp->size() > static_cast<size_t>(kMaxMethodNumber)) return kNoMethod;
    grp->emplace_back();
    slot = static_cast<short>(grp->size() - 1);
  }
  (*grp)[slot].order = highest + 1;
  return slot;
}

short instfmt::insert(short g, short n) {
  if (n < 0 || n > kMaxMethodNumber) return kNoMethod;
  methodgroup* grp = findgroup(mRef, g, true);
  if (grp == nullptr) return kNoMethod;
  if (n >= static_cast<short>(grp->size())) {
    grp->resize(n + 1);
  } else {
    grp->insert(grp->begin() + n, methodslot());
    // Names keep finding their moved methods.
    if (!grp->index.isempty()) procnameindex(grp->index.h).incitemno(n, 32000, 1);
    // The methods from n on have new numbers: fast copies made under the
    // old numbers are stale.
    tqFastseqn::releaseall(mRef);
  }
  setsqnum(g, n);
  return n;
}

void instfmt::setempty(short g, short n) {
  if (methodslot* m = findmethod(mRef, g, n)) {
    changeslot(mRef);
    methodgroup* grp = findgroup(mRef, g, false);
    if (!grp->index.isempty()) procnameindex(grp->index.h).delname(m->name, n);
    m->empty();
    tqFastseqn::release(mRef, g, n);
  }
}

// ---------------------------------------------------------------- names

void instfmt::getseqnname(short g, short n, strxxx& name) const {
  const methodslot* m = findmethod(mRef, g, n);
  if (m)
    name.assign(m->name);
  else
    name.clear();
}

void instfmt::getseqnname(strxxx& name) const { getseqnname(mGroup, mMethod, name); }

int16_t instfmt::setseqnname(const strxxx& name) {
  if (mMethod == kNoMethod) return 0;
  str255 n;
  internalname(name, n);
  methodslot* m = makemethod(mRef, mGroup, mMethod);
  if (m == nullptr) {
    gReportInternalError(kInstfmtUnit, kSiteRename, 0, &n);
    return 1;
  }
  if (m->name.len() == n.len() && std::memcmp(m->name.chars(), n.chars(), n.len()) == 0) return 0;
  methodgroup& grp = *findgroup(mRef, mGroup, false);
  const bool hadindex = !grp.index.isempty();
  if (hadindex) procnameindex(grp.index.h).delname(m->name, mMethod);
  m->name.assign(n);
  if (hadindex)
    procnameindex(grp.index.h).addname(m->name, mMethod);
  else
    reindex(grp);
  // A remote-task method whose new name cannot be a web-service method
  // stops being one.
  if (gettype() == kClassTypeRemoteTask && !canBeWebServiceMethod(mGroup, mMethod))
    setWebServiceMethodType(mGroup, mMethod, 0, true);
  return 0;
}

void instfmt::getseqndesc(strxxx& desc) const {
  const methodslot* m = findmethod(mRef, mGroup, mMethod);
  if (m)
    desc.assign(m->desc);
  else
    desc.clear();
}

int16_t instfmt::setseqndesc(const strxxx& desc) {
  if (mMethod == kNoMethod) return 0;
  methodslot* m = makemethod(mRef, mGroup, mMethod);
  if (m == nullptr) {
    gReportInternalError(kInstfmtUnit, kSiteDesc, 0, &desc);
    return 1;
  }
  m->desc.assign(desc);
  return 0;
}

int32_t instfmt::getseqnorder(short g, short n) const {
  const methodslot* m = findmethod(mRef, g, n);
  const int32_t order = m ? m->order : 0;
  return order != 0 ? order : kUnsetOrderBase + n;
}

void instfmt::setseqnorder(short g, short n, int32_t position) {
  if (methodslot* m = makemethod(mRef, g, n)) m->order = position;
}

bool instfmt::isClientExec(short g, short n) const {
  const methodslot* m = findmethod(mRef, g, n);
  return m != nullptr && (m->flags & 1) != 0;
}

void instfmt::setClientExec(short g, short n, bool on) {
  if (methodslot* m = makemethod(mRef, g, n)) m->flags = on ? (m->flags | 1) : (m->flags & ~1);
}

// ---------------------------------------------------------------- web-service methods

namespace {

// Attributes a web-service method may not stand for (besides 1 to 60).
constexpr short kNotWebAttribs[] = {13, 61, 62, 77, 88, 86, 84, 89, 983, 1007, 302, 303, 323, 324, 960, 994, 995, 977, 300, 57};

// Words the web-service languages reserve (compared in lower case).
constexpr const char* kReservedWords[] = {
    "abstract", "assert",     "boolean",   "break",        "byte",      "case",         "catch",     "char",
    "class",    "const",      "continue",  "default",      "do",        "double",       "else",      "extends",
    "false",    "final",      "finally",   "float",        "for",       "goto",         "if",        "implements",
    "import",   "instanceof", "int",       "interface",    "list",      "long",         "native",    "new",
    "null",     "package",    "private",   "protected",    "public",    "return",       "short",     "static",
    "strictfp", "super",      "switch",    "synchronized", "this",      "throw",        "throws",    "transient",
    "true",     "try",        "void",      "volatile",     "while",     "createobject", "getobjectvalue",
    "getlasterror", "root"};

constexpr int32_t kWebTypeShift = 16;

}  // namespace

bool instfmt::canBeWebServiceMethod(short g, short n) const {
  if (gettype() != kClassTypeRemoteTask) return false;
  const methodslot* m = findmethod(mRef, g, n);
  if (m == nullptr || m->name.len() < 2 || m->name[1] != '$') return false;
  const procname pn = parseprocname(m->name.chars(), m->name.len());
  if (pn.attrib) {
    if (pn.att >= 1 && pn.att <= 60) return false;
    for (short a : kNotWebAttribs)
      if (pn.att == a) return false;
  }
  str255 word;
  word.copy(m->name, 2, static_cast<short>(m->name.len() - 1));
  word.convcase(0);
  for (const char* r : kReservedWords)
    if (word.view() == r) return false;
  return true;
}

short instfmt::getWebServiceMethodType(short g, short n, bool unchecked) const {
  const methodslot* m = findmethod(mRef, g, n);
  if (m == nullptr || (!unchecked && !canBeWebServiceMethod(g, n))) return 0;
  return static_cast<short>(static_cast<uint32_t>(m->flags) >> kWebTypeShift);
}

bool instfmt::setWebServiceMethodType(short g, short n, short type, bool unchecked) {
  if (type != 0 && !unchecked && !canBeWebServiceMethod(g, n)) return false;
  methodslot* m = makemethod(mRef, g, n);
  if (m == nullptr) return false;
  m->flags = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(type)) << kWebTypeShift) |
                                  (static_cast<uint32_t>(m->flags) & 0xFFFFu));
  return true;
}

int32_t instfmt::getWebServiceMethodIcon(short g, short n, int32_t byDefault) const {
  switch (getWebServiceMethodType(g, n, false)) {
    case 1: return 1692;
    case 2: return 1731;
    case 3: return 1712;
    default: return byDefault;
  }
}

// ---------------------------------------------------------------- records

namespace {

// Fills a record from a slot (null: the empty record).
void readrecord(const methodslot* m, seqnrec& rec, uchar withLocals) {
  if (m != nullptr && !m->lines.empty()) {
    // Straight into the record's block (every call of a method reads its
    // lines), the slack after the lines zero.
    delete rec.locvars;
    rec.locvars = nullptr;
    const int32_t n = static_cast<int32_t>(m->lines.size());
    if (!rec.block.alloc(n + 100)) merror();
    std::memcpy(rec.block.data(), m->lines.data(), n);
    std::memset(rec.block.data() + n, 0, 100);
    rec.block.setused(n);
    rec.size = n;
  } else {
    rec = qnil;
  }
  if (withLocals) {
    short err = 0;
    rdeftype* def = nullptr;
    if (m != nullptr && m->locals)
      def = new rdeftype(m->locals.get(), err);
    else
      def = new rdeftype(err);
    if (err != 0) {
      delete def;
      merror();
    }
    rec.locvars = def;
  }
}

// Rebuilds the editing tables of a record just read.
void indexrecord(seqnrec1& rec) {
  rec.indentsvalid = 0;
  rec.buildsqptr();
}

}  // namespace

void instfmt::getseqnrec(seqnrec& rec, uchar withLocals) {
  readrecord(findmethod(mRef, mGroup, mMethod), rec, withLocals);
}

void instfmt::getseqnrec(seqnrec1& rec, uchar withLocals) {
  readrecord(findmethod(mRef, mGroup, mMethod), rec, withLocals);
  indexrecord(rec);
}

bool instfmt::getseqnrec1(short g, short n, seqnrec1& rec) {
  const methodslot* m = findmethod(mRef, g, n);
  readrecord(m, rec, 1);
  indexrecord(rec);
  return m != nullptr && m->lines.size() > 1;
}

int16_t instfmt::setseqnrec(seqnrec& rec, uchar withLocals) {
  if (mMethod == kNoMethod) return 0;
  methodslot* m = makemethod(mRef, mGroup, mMethod);
  if (m == nullptr) {
    gReportInternalError(kInstfmtUnit, kSiteStore, mMethod);
    return 1;
  }
  const int32_t n = rec.block.isnull() ? 0 : std::max<int32_t>(0, std::min(rec.size, rec.block.size()));
  m->lines.assign(rec.block.data(), rec.block.data() + n);
  if (withLocals) {
    rdeftype* def = rec.locvars;
    if (def != nullptr && def->fldcnt() > 0) {
      int16_t err = 0;
      rdeftype* copy = copydef(def, err);
      if (err != 0) return err;
      m->locals.reset(copy);
    } else {
      m->locals.reset();
    }
  }
  // A compiled fast copy of the method is stale now; the next run loads it
  // again.
  tqFastseqn::release(mRef, mGroup, mMethod);
  return 0;
}

namespace {
// Adds the codes of a stored event list (kind 43) from 1 to 105; an entry
// that runs past the end stops the walk.
void addeventcodes(const uchar* data, int32_t length, setxxx& set) {
  int32_t i = 0;
  while (data != nullptr && i < length) {
    const uchar b = data[i];
    if (b == 0) {
      if (i + 3 > length) return;
      const short c = static_cast<short>((data[i + 1] << 8) | data[i + 2]);
      if (c >= 1 && c <= kLastEventCode) set += c;
      i += 3;
      continue;
    }
    int32_t n = b, start = i + 1;
    if (b == 0xFF) {
      if (i + 3 > length) return;
      n = (data[i + 1] << 8) | data[i + 2];
      start = i + 3;
    }
    i = start + n;
  }
}
}  // namespace

void instfmt::eventcodes(const uchar* data, int32_t length, setxxx& set) { addeventcodes(data, length, set); }

void instfmt::getfccodeset(short g, short n, setxxx& set, bool clearFirst) {
  if (clearFirst) set.zero(set.words());
  seqnrec1 rec;
  bool all = !getseqnrec1(g, n, rec);
  bool anyon = false;
  for (short i = 1, last = rec.getccnt(); !all && i <= last; ++i) {
    sqctype line;
    rec.getsqc(i, line);
    if (line.getsqc() == kOnAllEventsCommand) {
      all = true;
    } else if (line.getsqc() == kOnEventCommand) {
      anyon = true;
      short kind = 0;
      uchar* data = nullptr;
      int32_t len = 0;
      hptrlock lock;
      line.sqs(0, kind, data, len, lock, 0);
      if (kind == kCalcEventList) addeventcodes(data, len, set);
    }
  }
  if (all || !anyon)
    for (short c = 1; c <= kLastEventCode; ++c) set += c;
}

int16_t instfmt::getReturnInfo(int32_t& type, short& subtype, int32_t& length) {
  type = 0;
  subtype = 0;
  length = 0;
  seqnrec1 rec;
  if (!getseqnrec1(mGroup, mMethod, rec)) return kErrReturnUnknown;
  // Names resolve as in a run of the method (its local variables too).
  tqcSeqn scratch(mRef, mGroup, mMethod);
  locptype at = classloc(mRef);
  at.seqn = &scratch;
  at.seqnum = scratch.seqnum();
  at.flags = 1;
  bool have = false, lastgave = false;
  for (short i = 1, last = rec.getccnt(); i <= last; ++i) {
    sqctype line;
    rec.getsqc(i, line);
    if (line.getsqc() != kReturnCommand) continue;
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    line.sqs(0, kind, tokens, len, lock, 0);
    calctoken t, after;
    if (tokens == nullptr || len <= 0 || (readcalctoken(at, tokens, 0, len, t) && t.type == toktype::end)) {
      type = subtype = 0;
      length = 0;
      return kErrReturnEmpty;
    }
    finfotype info;
    // Exactly one field reference: the token, then the end of the stream.
    const int32_t next = t.pos + t.len;
    const bool one = t.type == toktype::fieldRef &&
                     (next >= len || (readcalctoken(at, tokens, next, len, after) && after.type == toktype::end));
    bool known = false;
    if (one && t.file == kLocalVars) {
      // The method's own local variables and parameters.
      known = rec.locvars != nullptr && t.field >= 1 && t.field <= rec.locvars->fldcnt();
      if (known) rec.locvars->getfinfo(t.field, info);
    } else if (one) {
      fldfnxn ref;
      ref.set(at, t.file, t.field);
      known = dmcGetftyp(ref, info, nullptr);
    }
    if (!known) {
      // A calculation: what earlier lines gave no longer decides.
      have = lastgave = false;
      type = subtype = 0;
      length = 0;
      continue;
    }
    if (have && (info.type != type || info.subtype != subtype || info.length != length)) {
      type = subtype = 0;
      length = 0;
      return kErrReturnMixed;
    }
    type = info.type;
    subtype = info.subtype;
    length = info.length;
    have = lastgave = true;
  }
  return lastgave ? 0 : kErrReturnUnknown;
}

bool instfmt::getseqncomms(const uchar*& p, int32_t& length) const {
  const methodslot* m = findmethod(mRef, mGroup, mMethod);
  if (m == nullptr || m->lines.empty()) {
    p = nullptr;
    length = 0;
    return false;
  }
  p = m->lines.data();
  length = static_cast<int32_t>(m->lines.size());
  return true;
}

rdeftype* instfmt::getlocvars() const {
  const methodslot* m = findmethod(mRef, mGroup, mMethod);
  return m ? m->locals.get() : nullptr;
}

std::shared_ptr<const rdeftype> instfmt::sharelocvars() const {
  const methodslot* m = findmethod(mRef, mGroup, mMethod);
  return m ? std::shared_ptr<const rdeftype>(m->locals) : nullptr;
}

std::shared_ptr<const rdeftype> instfmt::getrunrecord(seqnrec& rec) const {
  const methodslot* m = findmethod(mRef, mGroup, mMethod);
  std::shared_ptr<const rdeftype> locals = m ? std::shared_ptr<const rdeftype>(m->locals) : nullptr;
  readrecord(m, rec, locals ? 0 : 1);
  return locals;
}

bool instfmt::samerunrecord(const seqnrec& lines, std::shared_ptr<const rdeftype>& locals) const {
  const methodslot* m = findmethod(mRef, mGroup, mMethod);
  if (m == nullptr || m->lines.empty()) return false;
  const size_t n = m->lines.size();
  if (lines.getsize() != static_cast<int32_t>(n) || std::memcmp(lines.bytes(), m->lines.data(), n) != 0) return false;
  locals = m->locals;
  return true;
}

// ---------------------------------------------------------------- lookup

short instfmt::fastfindname(short g, const strxxx& name) const { return findname(g, name, 0, true, nullptr); }

short instfmt::findattribno(short g, short attnum, short second, bool* flag) const {
  if (flag) *flag = false;
  methodgroup* grp = findgroup(mRef, g, false);
  if (grp == nullptr) return kNoMethod;
  ensureindex(*grp);
  procnameindex idx(grp->index.h);
  if (idx.count() == 0) return kNoMethod;
  int32_t n = idx.findattrib(attnum, second);
  if (itemmethod(*grp, n) != nullptr) {
    if (flag) *flag = second == 0 && attnum >= kFirstEventAttrib && attnum <= kLastEventAttrib;
    return static_cast<short>(n);
  }
  if (flag != nullptr && second == 0) {
    // The "()" form: a method stored as "$attrib()".
    n = idx.findattrib(attnum, -1);
    if (itemmethod(*grp, n) != nullptr) {
      *flag = true;
      return static_cast<short>(n);
    }
  }
  return kNoMethod;
}

bool instfmt::findattrib(short g, short attnum, short second, bool* flag) {
  const short n = findattribno(g, attnum, second, flag);
  if (n == kNoMethod) return false;
  setsqnum(g, n);
  return true;
}

namespace {

// The last method names this thread looked up, each with what it found and
// the count of method changes read before the lookup: a call through
// notation looks the same name up at every level of the instance on every
// call. Keyed by the class and the exact name bytes, so another class (an
// instance given another class, another level, another library) never
// reaches an entry; any change of any class's methods, a class made,
// replaced or gone, raises the count and no entry of before is read again.
struct foundname {
  static constexpr int32_t kMaxLength = 48;
  uint64_t changes = 0;  // never 0 for a kept entry
  const tqappfile* app = nullptr;
  int32_t cls = 0;
  short group = 0;
  short second = 0;
  bool attribforms = false;
  bool askedflag = false;
  bool flag = false;
  short method = kNoMethod;
  int32_t len = 0;
  uchar chars[kMaxLength] = {};

  bool matches(uint64_t now, const classref& ref, short g, short sec, bool forms, bool asked, const str255& n) const {
    return changes == now && app == ref.app && cls == ref.cls && group == g && second == sec &&
           attribforms == forms && askedflag == asked && len == n.len() &&
           std::memcmp(chars, n.chars(), static_cast<size_t>(len)) == 0;
  }
};
// Sets of two entries, a set chosen by the class and the name: a call
// through three levels asks about a dozen names in turn, more than a short
// list kept in order of use holds.
constexpr uint32_t kFoundNameSets = 32;  // the top five bits of the hash
struct foundset {
  foundname way[2];
  uint8_t next = 0;  // the way the next entry of the set goes to
};
thread_local foundset tFoundNames[kFoundNameSets];

foundset& foundsetof(const classref& ref, short g, bool forms, bool asked, const str255& n) {
  uint32_t h = static_cast<uint32_t>(ref.cls) * 31u + static_cast<uint32_t>(g) * 7u +
               static_cast<uint32_t>(n.len()) * 4u + (forms ? 2u : 0u) + (asked ? 1u : 0u);
  for (int32_t i = 0; i < n.len(); ++i) h = h * 131u + n.chars()[i];
  // The high bits of a multiplicative hash: neighbouring classes and the
  // flags spread over the sets.
  return tFoundNames[(h * 2654435761u) >> 27];
}

// The lookup findname keeps the answers of.
short lookupname(const instfmt& view, const classref& ref, short g, str255 n, short second, bool attribforms,
                 bool* flag) {
  procname pn = parseprocname(n.chars(), n.len());
  if (attribforms) {
    if (pn.attrib && !(pn.hassecond && second != 0))
      return view.findattribno(g, pn.att, pn.hassecond || second == 0 ? pn.second : second, flag);
  }
  methodgroup* grp = findgroup(ref, g, false);
  if (grp == nullptr) return kNoMethod;
  if (second != 0) {
    str255 sname;
    attnums::getanumtext(second, sname);
    sname.convcset(kCsetNative);
    n.concat(sepch, kCsetNative);
    n.concat(sname);
    pn = parseprocname(n.chars(), n.len());
  }
  ensureindex(*grp);
  procnameindex idx(grp->index.h);
  idx.setname(n.chars(), pn, 0);
  int32_t pos = -1, item = 0;
  while (idx.nextwithkey(pos, item)) {
    const methodslot* m = itemmethod(*grp, item);
    if (m == nullptr) continue;
    // Names equal without regard to case have equal lengths.
    if (m->name.len() == n.len() && m->name.compare(n, 1) == 0) return static_cast<short>(item);
    if (flag != nullptr && second == 0 && matchesparens(m->name, n)) {
      *flag = true;
      return static_cast<short>(item);
    }
  }
  return kNoMethod;
}

}  // namespace

short instfmt::findname(short g, const strxxx& name, short second, bool attribforms, bool* flag) const {
  if (flag) *flag = false;
  str255 n;
  internalname(name, n);
  if (n.empty()) return kNoMethod;
  // Read before the class is: a change made during the lookup (a class read
  // from its library) leaves the entry stale, never the other way round.
  const uint64_t changes = methodchanges();
  const bool asked = flag != nullptr;
  const bool keep = n.len() <= foundname::kMaxLength;
  foundset* set = keep ? &foundsetof(mRef, g, attribforms, asked, n) : nullptr;
  if (keep) {
    for (const foundname& f : set->way) {
      if (!f.matches(changes, mRef, g, second, attribforms, asked, n)) continue;
      if (flag) *flag = f.flag;
      return f.method;
    }
  }
  const short found = lookupname(*this, mRef, g, n, second, attribforms, flag);
  if (keep) {
    foundname& f = set->way[set->next];
    set->next ^= 1;
    f.changes = changes;
    f.app = mRef.app;
    f.cls = mRef.cls;
    f.group = g;
    f.second = second;
    f.attribforms = attribforms;
    f.askedflag = asked;
    f.flag = flag != nullptr && *flag;
    f.method = found;
    f.len = n.len();
    std::memcpy(f.chars, n.chars(), static_cast<size_t>(n.len()));
  }
  return found;
}

bool instfmt::getprocindex(short g, handle& out, bool create) {
  out.alloc(0);
  methodgroup* grp = findgroup(mRef, g, create);
  if (grp == nullptr) return false;
  ensureindex(*grp);
  if (!out.dup(grp->index.h)) merror();
  return true;
}

void instfmt::setprocindex(short g, const handle& index) {
  methodgroup* grp = findgroup(mRef, g, false);
  if (grp == nullptr) return;
  changeslot(mRef);
  if (index.isnull()) {
    grp->index.h.alloc(0);
  } else if (!grp->index.h.dup(index)) {
    merror();
  }
}

bool instfmt::findseqnname(short g, const strxxx& name) {
  const short n = fastfindname(g, name);
  if (n == kNoMethod) return false;
  setsqnum(g, n);
  return true;
}

// ---------------------------------------------------------------- variables

rdeftype* instfmt::getvardef(int32_t fileno) const {
  if (fileno != kClassVars && fileno != kInstVars && fileno != kTaskVars) return nullptr;
  if (findslot(mRef) == nullptr) return nullptr;
  return vtGetffmt(classloc(mRef), fileno, 0);
}

int16_t instfmt::setvardef(int32_t fileno, rdeftype* def) {
  if (fileno != kClassVars && fileno != kInstVars && fileno != kTaskVars) return 1;
  if (changeslot(mRef) == nullptr) return 1;
  const locptype loc = classloc(mRef);
  rdeftype* mine = vtGetffmt(loc, fileno, 1);
  if (mine == nullptr) return 1;
  if (mine == def) return 0;
  if (def == nullptr) {
    mine->empty();
  } else if (const short err = mine->dup(def); err != 0) {
    return err;
  }
  vtFfmtchanged(loc, fileno);
  return 0;
}

// ---------------------------------------------------------------- the class store

int16_t instfmt::newclass(tqappfile* app, int32_t cls, short type, const strxxx& name) {
  if (cls <= 0 || !openlibs::isopen(app)) return 1;
  auto c = std::make_unique<classslot>();
  c->type = type;
  internalname(name, c->name);
  classstore& s = store();
  std::unique_ptr<classslot> replaced;
  {
    std::lock_guard<std::mutex> g(s.lock);
    std::unique_ptr<classslot>& entry = s.classes[{app, cls}];
    replaced = std::move(entry);
    entry = std::move(c);
    // Counted before a class replaced is freed, which is after the lock goes.
    s.gone.fetch_add(1, std::memory_order_release);
    methodschanged();
  }
  // The fast forms made of a class replaced hold its lines: the next run
  // of a method reads the new class's.
  if (replaced) tqFastseqn::releaseall(classref{app, cls});
  return 0;
}

int16_t instfmt::createtempfmt(tqappfile* app, short type, const classref* source, classref& out) {
  out = classref();
  if (!openlibs::isopen(app)) return 1;
  int32_t cls = kFirstTempClass;
  {
    classstore& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    while (s.classes.count({app, cls}) != 0) cls++;
    auto c = std::make_unique<classslot>();
    c->type = type;
    s.classes[{app, cls}] = std::move(c);
    methodschanged();
  }
  out.app = app;
  out.cls = cls;
  if (source != nullptr && classexists(*source)) {
    if (source->app == app) classrefs().setsuperclass(app, cls, classrefs().superclass(app, source->cls));
    // The copy uses the task variables its source uses: the class array
    // entry of the temporary class names the source's task class.
    classref task;
    locptype at;
    at.app = source->app;
    at.cls = source->cls + locptype::kClassBase;
    at.gettvarsfref(task);
    if (task.cls != 0) {
      aparritem* item = nullptr;
      threadCritical crit;
      aparr().addfmthan(app, cls, nullptr, nullptr, &item);
      if (item) {
        item->loadcount = 1;
        item->taskvars = task;
        item->taskvarsknown = 1;
      }
    }
  }
  // The variables are the source's, or none: a number used by an earlier
  // temporary class may still have that class's definitions.
  const bool copying = source != nullptr && classexists(*source);
  instfmt to(out);
  for (int32_t fileno : {kClassVars, kInstVars, kTaskVars}) {
    rdeftype* def = copying ? instfmt(*source).getvardef(fileno) : nullptr;
    if (def == nullptr && to.getvardef(fileno) == nullptr) continue;
    if (const int16_t err = to.setvardef(fileno, def); err != 0) {
      release(out);
      out = classref();
      return err == 1 ? 1109 : err;
    }
  }
  return 0;
}

void instfmt::release(const classref& ref) {
  // Its row leaves the class array (holders keep theirs), loaded there or not.
  aparr().delfmthan(ref.app, ref.cls, 1);
  std::unique_ptr<classslot> gone;
  {
    classstore& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.classes.find({ref.app, ref.cls});
    if (it == s.classes.end()) return;
    gone = std::move(it->second);
    s.classes.erase(it);
    s.gone.fetch_add(1, std::memory_order_release);
    methodschanged();
  }
  tqFastseqn::releaseall(ref);
  if (openlibs::isopen(ref.app)) classrefs().setsuperclass(ref.app, ref.cls, 0);
}

bool instfmt::findclass(const tqappfile* app, const strxxx& name, int32_t& cls) {
  cls = 0;
  if (name.empty() || !openlibs::isopen(app)) return false;
  if (const int found = classlib().findclass(app, name, cls); found >= 0) return found == 1;
  str255 n;
  internalname(name, n);
  classstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto it = s.classes.lower_bound({app, 0}); it != s.classes.end() && it->first.first == app; ++it) {
    if (!it->second->name.empty() && it->second->name.compare(n, 1) == 0) {
      cls = it->first.second;
      return true;
    }
  }
  return false;
}

bool instfmt::nextclass(const tqappfile* app, int32_t& cls) {
  if (!openlibs::isopen(app)) return false;
  if (const int found = classlib().nextclass(app, cls); found >= 0) return found == 1;
  classstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.classes.upper_bound({app, cls > 0 ? cls : 0});
  if (it == s.classes.end() || it->first.first != app || it->first.second >= kFirstTempClass) return false;
  cls = it->first.second;
  return true;
}

void instfmt::getclassname(const classref& ref, strxxx& name) {
  const classslot* c = findslot(ref);
  if (c)
    name.assign(c->name);
  else
    name.clear();
}

bool instfmt::classexists(const classref& ref) { return findslot(ref) != nullptr; }

bool instfmt::isvalidclass(const classref& ref) { return openlibs::isopen(ref.app) && classexists(ref); }

void instfmt::closeapp(const tqappfile* app) {
  std::vector<std::unique_ptr<classslot>> gone;
  {
    classstore& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto it = s.classes.lower_bound({app, INT32_MIN}); it != s.classes.end() && it->first.first == app;) {
      gone.push_back(std::move(it->second));
      it = s.classes.erase(it);
    }
    s.gone.fetch_add(1, std::memory_order_release);
    methodschanged();
  }
  tqFastseqn::releaseall(const_cast<tqappfile*>(app));
  aparr().delfmthan(const_cast<tqappfile*>(app));
}

// ---------------------------------------------------------------- the class as stored

std::vector<short> instfmt::getgroups() const {
  std::vector<short> out;
  if (const classslot* c = findslot(mRef))
    for (const auto& [g, grp] : c->groups) out.push_back(g);
  return out;
}

bool instfmt::getgroup(short g, std::vector<storedmethod>& methods, std::vector<uchar>& index) const {
  methods.clear();
  index.clear();
  const methodgroup* grp = findgroup(mRef, g, false);
  if (grp == nullptr) return false;
  methods.assign(grp->begin(), grp->end());
  if (!grp->index.isempty()) index.assign(grp->index.h.data(), grp->index.h.data() + grp->index.h.used());
  return true;
}

void instfmt::setgroup(short g, std::vector<storedmethod> methods, const std::vector<uchar>& index) {
  methodgroup* grp = findgroup(mRef, g, true);
  if (grp == nullptr) return;
  // The forms of the numbers the group held before go too, not only of
  // those it holds now.
  const size_t held = std::max(grp->size(), methods.size());
  static_cast<std::vector<methodslot>&>(*grp) = std::move(methods);
  grp->index.h.alloc(0);
  if (!index.empty()) {
    if (!grp->index.h.alloc(static_cast<int32_t>(index.size()))) merror();
    std::memcpy(grp->index.h.data(), index.data(), index.size());
    grp->index.h.setused(static_cast<int32_t>(index.size()));
  }
  for (short n = 0; n <= kMaxMethodNumber && static_cast<size_t>(n) < held; n++) tqFastseqn::release(mRef, g, n);
}

void instfmt::dropgroup(short g) {
  if (mRef.cls <= 0 || !openlibs::isopen(mRef.app)) return;
  classslot* c = lookup(mRef);  // a class not held has no such group
  if (c == nullptr) return;
  auto it = c->groups.find(g);
  if (it == c->groups.end()) return;
  methodschanged();
  for (short n = 0; n <= kMaxMethodNumber && n < static_cast<short>(it->second.size()); n++)
    tqFastseqn::release(mRef, g, n);
  c->groups.erase(it);
}

bool instfmt::isaltered() const {
  const classslot* c = findslot(mRef);
  return c != nullptr && c->altered;
}

void instfmt::setaltered(bool on) {
  if (classslot* c = findslot(mRef)) c->altered = on;
}

std::vector<int32_t> instfmt::alteredclasses(const tqappfile* app) {
  std::vector<int32_t> out;
  classstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto it = s.classes.lower_bound({app, INT32_MIN}); it != s.classes.end() && it->first.first == app; ++it)
    if (it->second->altered) out.push_back(it->first.second);
  return out;
}

bool instfmt::isheld(const classref& ref) { return ref.cls > 0 && openlibs::isopen(ref.app) && lookup(ref) != nullptr; }

void instfmt::setclassname(const classref& ref, const strxxx& name) {
  if (ref.cls <= 0 || !openlibs::isopen(ref.app)) return;
  if (classslot* c = lookup(ref)) internalname(name, c->name);
}
