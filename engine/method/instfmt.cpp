// The methods of a class: the store of classes of open libraries, and the
// instfmt view over it (method slots, names, descriptions, order, method
// records, lookup by name and the class's variable definitions).

#include "engine/method/instfmt.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/util/interror.h"
#include "data/vartables.h"
#include "engine/method/fastseqn.h"
#include "engine/method/seqnrec.h"
#include "platform/errors.h"

namespace {

// Variable scopes a class keeps definitions of.
constexpr int32_t kClassVars = 121;
constexpr int32_t kTaskVars = 125;
constexpr int32_t kInstVars = 126;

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

struct methodslot {
  str255 name;
  int32_t flags = 0;
  std::vector<uchar> lines;
  rdefptr locals;
  str255 desc;
  int32_t order = 0;

  bool isempty(bool testName) const { return lines.size() <= 1 && (!testName || name.empty()); }
  void empty() {
    name.clear();
    desc.clear();
    lines.clear();
    locals.reset();
  }
};

using methodgroup = std::vector<methodslot>;

struct classslot {
  short type = kClassTypeCode;
  str255 name;
  std::map<short, methodgroup> groups;
};

using storekey = std::pair<const tqappfile*, int32_t>;

struct classstore {
  std::mutex lock;
  std::map<storekey, std::unique_ptr<classslot>> classes;
};

// The map is guarded by its lock. The contents of a class, and the life of a
// classslot found through it, are only touched by the stack that holds the
// execution turn (see threadCritical).
classstore& store() {
  static classstore* s = new classstore;
  return *s;
}

// The class of a reference while its library is open; null otherwise.
classslot* findslot(const fmtref& ref) {
  if (ref.cls <= 0 || !tqappfile::isvalid(ref.app)) return nullptr;
  classstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.classes.find({ref.app, ref.cls});
  return it == s.classes.end() ? nullptr : it->second.get();
}

methodgroup* findgroup(const fmtref& ref, short g, bool create) {
  classslot* c = findslot(ref);
  if (c == nullptr) return nullptr;
  auto it = c->groups.find(g);
  if (it != c->groups.end()) return &it->second;
  if (!create) return nullptr;
  return &c->groups[g];
}

methodslot* findmethod(const fmtref& ref, short g, short n) {
  if (n < 0) return nullptr;
  methodgroup* grp = findgroup(ref, g, false);
  if (grp == nullptr || n >= static_cast<short>(grp->size())) return nullptr;
  return &(*grp)[n];
}

// The group made to hold method n (extended with empty slots).
methodslot* makemethod(const fmtref& ref, short g, short n) {
  if (n < 0 || n > kMaxMethodNumber) return nullptr;
  methodgroup* grp = findgroup(ref, g, true);
  if (grp == nullptr) return nullptr;
  if (n >= static_cast<short>(grp->size())) grp->resize(n + 1);
  return &(*grp)[n];
}

// A name in the internal character set, at most 255 characters.
void internalname(const strxxx& in, str255& out) {
  out.assign(in);
  out.convcset(kCsetNative);
}

locptype classloc(const fmtref& ref) {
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

instfmt::instfmt(const fmtref& ref) : mRef(ref) {}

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
    // The methods from n on have new numbers: fast copies made under the
    // old numbers are stale.
    tqFastseqn::releaseall(mRef);
  }
  setsqnum(g, n);
  return n;
}

void instfmt::setempty(short g, short n) {
  if (methodslot* m = findmethod(mRef, g, n)) {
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
  m->name.assign(n);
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

// ---------------------------------------------------------------- records

namespace {

// Fills a record from a slot (null: the empty record).
void readrecord(const methodslot* m, seqnrec& rec, uchar withLocals) {
  rec = qnil;
  if (m != nullptr && !m->lines.empty()) {
    const int32_t n = static_cast<int32_t>(m->lines.size());
    if (!rec.block.alloc(n + 100)) merror();
    std::memcpy(rec.block.data(), m->lines.data(), n);
    rec.block.setused(n);
    rec.size = n;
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

// ---------------------------------------------------------------- lookup

short instfmt::fastfindname(short g, const strxxx& name) const {
  if (name.empty()) return kNoMethod;
  const methodgroup* grp = findgroup(mRef, g, false);
  if (grp == nullptr) return kNoMethod;
  str255 n;
  internalname(name, n);
  for (size_t i = 0; i < grp->size(); i++) {
    const methodslot& m = (*grp)[i];
    if (!m.name.empty() && m.name.compare(n, 1) == 0) return static_cast<short>(i);
  }
  return kNoMethod;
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
  if (findslot(mRef) == nullptr) return 1;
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
  if (cls <= 0 || !tqappfile::isvalid(app)) return 1;
  auto c = std::make_unique<classslot>();
  c->type = type;
  internalname(name, c->name);
  classstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  s.classes[{app, cls}] = std::move(c);
  return 0;
}

int16_t instfmt::createtempfmt(tqappfile* app, short type, const fmtref* source, fmtref& out) {
  out = fmtref();
  if (!tqappfile::isvalid(app)) return 1;
  int32_t cls = kFirstTempClass;
  {
    classstore& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    while (s.classes.count({app, cls}) != 0) cls++;
    auto c = std::make_unique<classslot>();
    c->type = type;
    s.classes[{app, cls}] = std::move(c);
  }
  out.app = app;
  out.cls = cls;
  if (source != nullptr && classexists(*source)) {
    if (source->app == app) app->setsuperclass(cls, app->getsuperclass(source->cls));
    instfmt from(*source);
    instfmt to(out);
    for (int32_t fileno : {kClassVars, kInstVars, kTaskVars}) {
      rdeftype* def = from.getvardef(fileno);
      if (def == nullptr) continue;
      if (const int16_t err = to.setvardef(fileno, def); err != 0) {
        release(out);
        out = fmtref();
        return err == 1 ? 1109 : err;
      }
    }
  }
  return 0;
}

void instfmt::release(const fmtref& ref) {
  std::unique_ptr<classslot> gone;
  {
    classstore& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.classes.find({ref.app, ref.cls});
    if (it == s.classes.end()) return;
    gone = std::move(it->second);
    s.classes.erase(it);
  }
  tqFastseqn::releaseall(ref);
  if (tqappfile::isvalid(ref.app)) ref.app->setsuperclass(ref.cls, 0);
}

bool instfmt::findclass(const tqappfile* app, const strxxx& name, int32_t& cls) {
  cls = 0;
  if (name.empty() || !tqappfile::isvalid(app)) return false;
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
  if (!tqappfile::isvalid(app)) return false;
  classstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.classes.upper_bound({app, cls > 0 ? cls : 0});
  if (it == s.classes.end() || it->first.first != app || it->first.second >= kFirstTempClass) return false;
  cls = it->first.second;
  return true;
}

void instfmt::getclassname(const fmtref& ref, strxxx& name) {
  const classslot* c = findslot(ref);
  if (c)
    name.assign(c->name);
  else
    name.clear();
}

bool instfmt::classexists(const fmtref& ref) { return findslot(ref) != nullptr; }

void instfmt::closeapp(const tqappfile* app) {
  std::vector<std::unique_ptr<classslot>> gone;
  {
    classstore& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto it = s.classes.lower_bound({app, INT32_MIN}); it != s.classes.end() && it->first.first == app;) {
      gone.push_back(std::move(it->second));
      it = s.classes.erase(it);
    }
  }
  tqFastseqn::releaseall(const_cast<tqappfile*>(app));
}
