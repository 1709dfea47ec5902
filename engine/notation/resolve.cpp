// Resolution: turning a chain that may still hold parts looked up only when
// the path runs (unresolved names, idents, square-bracket texts, parameter
// lists, and context attributes such as the running method or the current
// instance) into a chain of live items, against the location where it runs.
// The chain resolution starts from is never changed; the resolved chain is
// new and belongs to the caller. A chain whose resolution depends on its
// own items only keeps a copy of what it resolved to and hands out copies
// of that while its items stay as they were.

#include <new>
#include <typeinfo>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/appinstsvc.h"
#include "engine/calc/calchead.h"
#include "engine/classtypes.h"
#include "engine/liblistsvc.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/notparse.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/tqiunres.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"

namespace {

// Resolution errors.
constexpr short kErrNoSuchAttribute = 834;
constexpr short kErrNameNotFound = 835;
// The error a failed resolution with the report option becomes.
constexpr int32_t kErrCannotResolve = 25207;
// Codes from here on are resolution errors with a text of their own; those
// below have reported themselves already.
constexpr short kFirstReportedError = 100;
// The containers of an object: its method, class, library, open window
// and instance ($cmethod, $cclass, $clib, $cwind, $cinst).

// Context attributes: resolved to the object they stand for at the moment
// the path runs. The new item carries its own parents.
bool iscontextattribute(short anum) {
  switch (anum) {
    case 61: case 62: case 77: case 84: case 86: case 88: case 89: case 983: case 1007:
      return true;
    default:
      return false;
  }
}

// The method item of the method running at the location, with attribute
// number anum; null when the location runs no method.
tqitemref* runningmethod(const locptype& loc, short anum) {
  tqappfile* lib = nullptr;
  int32_t cls = 0;
  short group = 0, method = 0;
  loc.getlocal(lib, cls, group, method);
  return lib != nullptr ? dmrMakeMethoditem(loc, classref{lib, cls}, group, method, anum) : nullptr;
}

// The items of the context: the instance that called the running method
// (77), the level below the one the method runs in (88), so that a method
// reaches the superclass's version of a method it overrides, the running
// method (61), and the current objects the method stack gives (the event or
// message recipient 62 and 84, the current field 86, the method's field
// 89). Null for the other context attributes and when there is no object:
// the caller then makes a plain item that stands for nothing.
tqitemref* contextitem(const locptype& loc, short anum) {
  constexpr short kThisMethod = 61;
  constexpr short kThisInstance = 77;
  constexpr short kSuperInstance = 88;
  switch (anum) {
    case kThisMethod:
      return runningmethod(loc, anum);
    case kThisInstance:
    case kSuperInstance: {
      superinst* level = nullptr;
      if (anum == kThisInstance)
        level = instances().level(loc.getcallinginst());
      else if ((level = loc.getsuperinst()) != nullptr)
        level = instances().next(level);
      // Without an instance the plain item stands for nothing, as it did.
      return level != nullptr ? dmrMakeAppinst(level, anum) : nullptr;
    }
    case 62: case 84: case 86: case 89: {
      uchar owned = 0;
      tqitemref* found = dmrGetcobj(nullptr, anum, loc, owned);
      // Without one, the plain item stands for nothing (as for 77 and 88).
      if (found == nullptr) return nullptr;
      // One the stack keeps for itself is copied with its chain.
      return owned ? found : found->dup(nullptr);
    }
    default:
      return nullptr;
  }
}

// A container attribute at the top of a path (under the root, hidden or
// shown) names a container of the path itself: the running method, its
// class and library, and the instance and open window it runs in, which
// only the location where the path runs knows. Further down a path it is
// an attribute of the object above, which answers it.
bool containerattop(const tqitemref& item, const tqitemref* parent) {
  if (item.kind() != tqitemref::kPlainItem) return false;
  switch (item.anum()) {
    case kAttCmethod: case kAttCclass: case kAttLibrary: case attnums::kCwind: case attnums::kCinst:
      return parent == nullptr || parent->kind() == tqiRoot::kRootKind;
    default:
      return false;
  }
}

// Whether item, asked of parent, asks the container a container attribute
// further down a path stands for ($cinst.$cclass.$name): the container's
// object answers it, as it does when the attribute is called
// ($cinst.$cclass().$name), so that its name is the class's, not
// "$cclass". Only the questions about the attribute itself stay with it: a
// call of it, its type and parameter counts and whether it can be
// assigned, done or left out (4 to 12), so that $cclass.$assign() still
// gives an instance another class. At the top of a path the container has
// been resolved to its object already.
bool askscontainer(const tqitemref& item, const tqitemref* parent) {
  constexpr short kFirstAttributeQuestion = 4, kLastAttributeQuestion = 12;
  if (parent == nullptr || parent->kind() != tqitemref::kPlainItem) return false;
  switch (parent->anum()) {
    case kAttCmethod: case kAttCclass: case kAttLibrary: case attnums::kCwind: case attnums::kCinst:
      break;
    default:
      return false;
  }
  const tqitemref* above = parent->validparent();
  if (above == nullptr || above->kind() == tqiRoot::kRootKind) return false;
  if (item.kind() == tqiUnresPlist::kKind) return false;
  return item.kind() != tqitemref::kPlainItem || item.anum() < kFirstAttributeQuestion ||
         item.anum() > kLastAttributeQuestion;
}

// The object the container attribute item chain stands for, in its place
// (chain freed): what the attribute gives, asked of the object above, or an
// item for no object when there is none.
tqitemref* containerobject(const locptype& loc, tqitemref* chain) {
  fldval v;
  chain->value(loc, valpasstype::kAnyType, 0, nullptr, 0, v, 0);
  tqitemref* object = v.gettype() == kItemref ? v.getitemref(1, 1) : nullptr;
  delete chain;
  return object != nullptr ? object : new tqitemref;
}

// The running method's class and its type; false without a class.
bool runningclassref(const locptype& loc, classref& cls, fmtty& type) {
  loc.getfref(cls);
  if (!instfmt::isvalidclass(cls)) return false;
  type = 0;
  type = liblist().classtype(cls.app, cls.cls);
  return true;
}

// The class item of the running method's class, a member of its library's
// group of classes; null without a class.
tqitemref* runningclass(const locptype& loc) {
  classref cls;
  fmtty type = 0;
  if (!runningclassref(loc, cls, type)) return nullptr;
  return shellclasses().makeclassitem(loc, cls, type);
}

// Puts item (made without parents) under the running method's class item,
// so that the class and library above answer the container attributes
// item passes up. Item as it is when it has parents or there is no class.
// Most paths through the item never go up to the class (a call of one of
// its methods), so the class item is made only when a walk reaches it,
// where the class service can make it so.
tqitemref* underclass(const locptype& loc, tqitemref* item) {
  if (item == nullptr || item->parentlater() || item->validparent() != nullptr) return item;
  classref cls;
  fmtty type = 0;
  if (!runningclassref(loc, cls, type)) return item;
  if (shellclasses().makesclassitemslater())
    item->setparentlater(cls.app, cls.cls, type);
  else if (tqitemref* made = shellclasses().makeclassitem(loc, cls, type))
    item->setparent(made, 1);
  return item;
}

// The container of the running method that attribute anum names, as an
// item with its own parents; null when there is none (no method, no
// instance, an instance that is not a window), except for the library,
// whose item stands for none without an open library.
tqitemref* runningcontainer(const locptype& loc, short anum) {
  switch (anum) {
    case kAttCmethod:
      return underclass(loc, runningmethod(loc, anum));
    case kAttCclass:
      return runningclass(loc);
    case kAttLibrary:
      return tqiAppfile::make(loc, openlibs::isopen(loc.app) ? loc.app : nullptr, nullptr, anum);
    case attnums::kCwind:
    case attnums::kCinst: {
      // The instance the method runs in names itself (a window instance by
      // its open-window item), as a member of its group.
      superinst* inst = instances().level(loc.getinst());
      if (inst == nullptr) return nullptr;
      if (anum == attnums::kCwind && appinsts().leveltype(inst) != kFmtWindow) return nullptr;
      return underclass(loc, dmrMakeAppinst(inst, 0));
    }
    default:
      return nullptr;
  }
}

// Whether next, the item after a root at the top of a chain, stands for an
// object of the running method's context whatever it is given above it (a
// context attribute, or a container attribute at the top): the root would
// be resolved only for next to free it.
bool dropsroot(const tqitemref& root, const tqitemref& next) {
  return typeid(root) == typeid(tqiRoot) && next.kind() == tqitemref::kPlainItem &&
         (iscontextattribute(next.anum()) || containerattop(next, &root));
}

// The item held in the running thread's slot for a reference name, read
// without changing the slot.
tqitemref* referenceslot(short anum) {
  return anum == tqitemref::kAttParmref ? tqitemref::getparmrefitem() : attgroup::getsendallitem();
}

}  // namespace

bool attgroup::standsfornocontainer(const tqitemref& item) {
  const tqitemref* up = item.validparent();
  return up != nullptr && up->kind() == tqiRoot::kRootKind && containerattop(item, up);
}

bool tqitemref::isresolved1(uchar) const {
  if (mKind >= kFirstUnresolved && mKind <= kLastUnresolved) return false;
  switch (mAnum) {
    case kAttParmref:
    case kAttSendallMember:
      return valparent();
    case 61: case 62: case 77: case 84: case 86: case 88: case 89: case 1007:
      return mKind != kPlainItem;
    case kAttCmethod: case kAttCclass: case kAttLibrary: case attnums::kCwind: case attnums::kCinst:
      return !containerattop(*this, validparent());
    case 983: {
      if (mKind != kPlainItem) return true;
      const tqitemref* up = validparent();
      return up != nullptr && up->kind() == kSessionItem;
    }
    default:
      return true;
  }
}

bool tqitemref::isresolved(uchar flag) const {
  for (const tqitemref* p = this; p != nullptr; p = p->validparent()) {
    if (!p->isresolved1(flag)) return false;
    // A class chain still to be made above is resolved through, and its
    // class item is no container attribute that p would ask.
    if (p->mLater) return true;
    if (askscontainer(*p, p->validparent())) return false;
  }
  return true;
}

tqitemref* tqitemref::resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) {
  if (mKind >= kFirstUnresolved && mKind <= kLastUnresolved) {
    // Only the unresolved item classes know what to look up; an item of
    // such a kind without its class would resolve to itself and stay
    // unresolved for ever.
    error = kErrNameNotFound;
    return nullptr;
  }
  if (mKind == kPlainItem) {
    if ((mAnum == kAttParmref || mAnum == kAttSendallMember) && parent == nullptr) {
      // At the top of a chain a reference name stands for the thread's item.
      tqitemref* held = referenceslot(mAnum);
      if (held != nullptr && liveident(held) != 0) {
        tqitemref* copy = held->dup(nullptr);
        if (copy != nullptr) return copy;
      }
      return new tqitemref;
    }
    if ((mAnum == kAttSessionObject || mAnum == kAttStatementObject) && parent != nullptr &&
        parent->kind() == kVarItem) {
      // A list or row variable's session or statement object is the one its
      // table instance holds, known when the path runs.
      if (tqitemref* held = tableobjects().make(static_cast<tqiVar*>(parent), mAnum)) {
        parent = nullptr;  // the new item owns it now
        return held;
      }
    }
    if (iscontextattribute(mAnum)) {
      // The object the attribute stands for comes from the running method
      // and its instances; what cannot be reached yet stands for no object.
      // The chain passed in is replaced by the item's own.
      delete parent;
      parent = nullptr;
      if (tqitemref* bound = contextitem(loc, mAnum)) return bound;
      return new tqitemref(kPlainItem, nullptr, mAnum);
    }
    if (containerattop(*this, parent)) {
      // The container's own item with its own parents (a library under the
      // group of libraries, a class under its library), so that its groups
      // answer as they do through them; without one, an item for no object.
      delete parent;
      parent = nullptr;
      if (tqitemref* found = runningcontainer(loc, mAnum)) return found;
      // Under the root, the item answers its value as an attribute of the
      // root does: a null reference of the container's kind. With no
      // parent it answered a null character, so that a call of it, such as
      // $cwind() outside a window, became a value item (named "value")
      // rather than the empty item a null reference gives.
      return new tqitemref(kPlainItem, tqiRoot::make(), mAnum);
    }
  }
  if (mAnum != 0 && parent != nullptr) {
    tqitemref* made = parent->makeattitem(loc, mAnum, 1);
    // After an object's $reference (written where the object was not
    // known, as in a method of its class), the attribute is the reference's.
    if (made == nullptr && notparse::followreference(loc, parent)) made = parent->makeattitem(loc, mAnum, 1);
    if (made == nullptr) {
      error = kErrNoSuchAttribute;
      getanumtext(mAnum, errtext);
      return nullptr;
    }
    parent = nullptr;  // the new item owns it now
    return made;
  }
  tqitemref* copy = dup1(nullptr);
  if (copy == nullptr) return nullptr;
  if (parent != nullptr) {
    copy->setparent(parent, 0);
    parent = nullptr;
  }
  return copy;
}

// ---------------------------------------------------------------- the kept resolution
//
// Resolution depends on nothing but the chain itself when every item is a
// plain attribute item or the root, none is a reference name or a context
// attribute, and every item resolved to is a plain item or a root: each
// step is then a copy of the item or the plain attribute item of its number
// under the step before, which the attribute tables alone decide. Such a
// chain keeps, from its second resolution on, the chain it resolved to and
// the fields of each of its items (address, identity, kind, number, table,
// flags). A later call compares these with the chain as it is now (every
// link up, by identity, so a replaced or deleted item is seen) and hands
// out a copy; any difference drops the kept chain and resolves afresh.
// Items whose classes answer makeattitem1 or resolve1 from the state of
// the run (libraries, classes, instances, the location) never qualify, so
// no change there can make a kept chain stale.

struct tqitemref::resolvememo {
  struct level {
    const tqitemref* item;
    int32_t ident;
    itemtype kind;
    short anum;
    short* table;
    uchar implied, bynumber, utf8;
  };
  static constexpr int kMaxLevels = 16;
  level levels[kMaxLevels];  // from the leaf up
  int count = 0;
  tqitemref* resolved = nullptr;  // the chain resolved to (its leaf), owned
  tqitemref* items[kMaxLevels];   // its items from the leaf up
  bool base[kMaxLevels];          // whether each is of the base class itself
};

namespace {

// The classes whose resolution and attribute items depend on nothing but
// the item's own fields.
bool plainclass(const tqitemref* item) {
  const std::type_info& t = typeid(*item);
  return t == typeid(tqitemref) || t == typeid(tqiRoot);
}

}  // namespace

void tqitemref::forgetresolution() const {
  if (mMemo == nullptr) return;
  delete mMemo->resolved;
  delete mMemo;
  mMemo = nullptr;
}

tqitemref* tqitemref::copyresolved(tqitemref* const* items, const bool* base, int count) {
  // From the top down, as resolution makes them.
  tqitemref* chain = nullptr;
  for (int i = count - 1; i >= 0; --i) {
    const tqitemref* from = items[i];
    tqitemref* copy = base[i]
                          ? new tqitemref(from->mKind, nullptr, from->mAnum, from->mTable, nullptr)
                          : from->dup1(nullptr);
    if (copy == nullptr) {
      delete chain;
      return nullptr;
    }
    copy->mAnum = from->mAnum;
    copy->mTable = from->mTable;
    copy->mImplied = from->mImplied;
    copy->mBynumber = from->mBynumber;
    copy->mUtf8 = from->mUtf8;
    if (chain != nullptr) {
      copy->mParent = chain;
      copy->mParentIdent = chain->mIdent;
    }
    chain = copy;
  }
  return chain;
}

bool tqitemref::resolve(const locptype& loc, tqitemref*& result, short& error, str255& errtext) const {
  error = 0;
  errtext.clear();

  if (mMemo != nullptr) {
    const resolvememo& m = *mMemo;
    const tqitemref* p = this;
    int i = 0;
    for (; i < m.count && p != nullptr; ++i, p = p->validparent()) {
      const resolvememo::level& l = m.levels[i];
      if (p != l.item || p->mIdent != l.ident || p->mKind != l.kind || p->mAnum != l.anum || p->mTable != l.table ||
          p->mImplied != l.implied || p->mBynumber != l.bynumber || p->mUtf8 != l.utf8)
        break;
    }
    if (i == m.count && p == nullptr) {
      if (tqitemref* copy = copyresolved(m.items, m.base, m.count)) {
        result = copy;
        return true;
      }
    }
    forgetresolution();
  }

  // The items from the top down, each with the identity it has now, so that
  // an item deleted meanwhile is never called.
  struct step {
    tqitemref* item;
    int32_t ident;
  };
  std::vector<step> steps;
  // Resolution asks the items to resolve themselves into new items; the
  // items themselves are left as they are.
  for (tqitemref* p = const_cast<tqitemref*>(this); p != nullptr; p = p->validparent())
    steps.push_back({p, p->ident()});

  tqitemref* chain = nullptr;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (chain == nullptr && it + 1 != steps.rend() && isvaliditem(it->item, it->ident) &&
        isvaliditem((it + 1)->item, (it + 1)->ident) && dropsroot(*it->item, *(it + 1)->item))
      continue;
    tqitemref* next = nullptr;
    tqitemref* before = chain;
    int32_t beforeident = chain ? chain->ident() : 0;
    if (isvaliditem(it->item, it->ident)) {
      if (askscontainer(*it->item, chain)) {
        chain = containerobject(loc, chain);
        before = chain;
        beforeident = chain->ident();
      }
      next = it->item->resolve1(loc, chain, error, errtext);
    }
    if (next == nullptr) {
      // What is left of the chain built so far is ours to free: the one
      // passed in when still alive, or whatever replaced it.
      if (chain != nullptr) {
        const int32_t ident = chain == before ? beforeident : liveident(chain);
        if (isvaliditem(chain, ident)) delete chain;
      }
      result = new tqitemref;
      return false;
    }
    chain = next;
  }
  result = chain != nullptr ? chain : new tqitemref;
  if (!mResolvedBefore) {
    mResolvedBefore = 1;
    return true;
  }
  // The second resolution: kept when the chain qualifies.
  const int count = static_cast<int>(steps.size());
  if (count > resolvememo::kMaxLevels) return true;
  for (const step& st : steps) {
    const tqitemref* item = st.item;
    if (!isvaliditem(item, st.ident) || !plainclass(item)) return true;
    if (item->mKind >= kFirstUnresolved && item->mKind <= kLastUnresolved) return true;
    if (item->mKind == kPlainItem &&
        (item->mAnum == kAttParmref || item->mAnum == kAttSendallMember || iscontextattribute(item->mAnum) ||
         attnums::isroottask(item->mAnum) || containerattop(*item, item->validparent())))
      return true;
    if (askscontainer(*item, item->validparent())) return true;
  }
  tqitemref* upper[resolvememo::kMaxLevels];
  int n = 0;
  for (tqitemref* r = result; r != nullptr; r = r->validparent()) {
    if (n == count || !plainclass(r)) return true;
    upper[n++] = r;
  }
  if (n != count) return true;
  bool upperbase[resolvememo::kMaxLevels];
  for (int i = 0; i < n; ++i) upperbase[i] = typeid(*upper[i]) == typeid(tqitemref);
  tqitemref* kept = copyresolved(upper, upperbase, n);
  if (kept == nullptr) return true;
  auto* m = new (std::nothrow) resolvememo;
  if (m == nullptr) {
    delete kept;
    return true;
  }
  for (int i = 0; i < count; ++i) {
    const tqitemref* item = steps[static_cast<size_t>(i)].item;
    m->levels[i] = {item,           item->mIdent,    item->mKind,    item->mAnum,
                    item->mTable,   item->mImplied,  item->mBynumber, item->mUtf8};
  }
  m->count = count;
  m->resolved = kept;
  tqitemref* r = kept;
  for (int i = 0; i < count; ++i, r = r->mParent) {
    m->items[i] = r;
    m->base[i] = typeid(*r) == typeid(tqitemref);
  }
  forgetresolution();
  mMemo = m;
  return true;
}

bool tqitemref::resolve(const locptype& loc, tqitemref*& result, uchar report) const {
  short error = 0;
  str255 errtext;
  if (resolve(loc, result, error, errtext)) return true;
  // A caller that only tries something (DMRdisableErrCodeAndText) leaves
  // the current error code and text as they were.
  const calchead* head = tCalchead;
  if (report && error >= kFirstReportedError && !(head && head->noerrtext)) {
    str255 message;
    rstr(kErrCannotResolve, message, kCsetNative);
    message.repwith0();
    fldval name;
    const_cast<tqitemref*>(this)->fullname(loc, name, 1, 0, 1);
    str255 nametext;
    name.getchar(nametext, 0);
    // The path's quoted names keep their quotes in the shown message.
    nametext.keepQuoteMarkers();
    errtext.keepQuoteMarkers();
    str255 codetext;
    rstr(error, codetext, kCsetNative);
    message.insertstr0(nametext);
    message.insertstr0(errtext);
    message.insertstr0(codetext);
    setrterror(kErrCannotResolve, message);
    errstring = message;
  }
  return false;
}
