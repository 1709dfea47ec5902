// Object instances (objectinst): making, duplicating and deleting them, their
// stored form, and the construction parameter they keep.

#include "library/objectinst.h"
#include "engine/notation/attcodes.h"
#include "library/objectpools.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/clientsvc.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "engine/method/aparr.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/instlib.h"
#include "library/objectfmt.h"
#include "library/objectref.h"
#include "library/tqiappfmt.h"
#include "platform/errors.h"

namespace {

// Whether the object class asks for its objects to run on copies of it.
bool selfcontainedclass(const fmtref& cls) {
  short err = 0;
  objectfmt fmt(cls, &err);
  return err == 0 && fmt.getSelfcontained();
}

// A temporary copy of a class in its library, with the class's superclass;
// the copy holds the one load it is made with.
bool copyclass(const fmtref& cls, fmtref& copy) {
  copy = fmtref{};
  tqappfileStd* store = tqappfileStd::openstore(cls.app);
  handle bytes;
  if (store == nullptr || store->classbytes(cls.cls, bytes) != 0) return false;
  fmtref super;
  str255 named;
  const bool hassuper = instsuperclass(cls, super, named) && fmtref::isvalid(super);
  fmtref made{cls.app, 0};
  const int16_t err = made.createtemp(bytes, hassuper ? &super : nullptr, nullptr);
  bytes.alloc(0);
  if (err != 0 || made.cls == 0) return false;
  copy = made;
  return true;
}

// The objects whose construction is under way, each with its unique
// number. Construct methods that make objects of their own class nest
// their constructions; how deep is counted among these few, not by a walk
// of every live instance, which made each new object cost as much as all
// the objects alive, so that making many of them took time growing with
// the square of their number. Touched inside the shared-data critical
// region.
struct underway {
  objectinst* object;
  int32_t unique;
  const void* entry;  // the entry's owner, which takes it out again
};
std::vector<underway>& constructions() {
  static auto* list = new std::vector<underway>;
  return *list;
}

// Enters an object among those under construction for as long as it lives.
class constructing {
 public:
  explicit constructing(objectinst* object) {
    threadCritical crit;
    constructions().push_back({object, object->ident(), this});
  }
  ~constructing() {
    threadCritical crit;
    std::vector<underway>& list = constructions();
    for (size_t i = list.size(); i-- > 0;)
      if (list[i].entry == this) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  constructing(const constructing&) = delete;
  constructing& operator=(const constructing&) = delete;
};

// The objects held in list cells whose methods are running. A list keeps
// one line in values at a time: when a method of a cell's object reads
// another line of the same list (itself or through a method it calls), the
// line it runs on is written out to its stored form and the cell lets go
// of its instance. The instance the method runs on stays until the
// outermost of its calls ends, and then goes back to its line, what the
// method did after the read with it. Touched inside the shared-data
// critical region.
struct cellrun {
  objectinst* object;
  int32_t calls;             // calls of its methods under way
  bool letgo;                // its cell let go of it meanwhile
  std::vector<uchar> form;   // the stored form its line kept then
};
std::vector<cellrun>& cellruns() {
  static auto* list = new std::vector<cellrun>;
  return *list;
}
// How many entries the list has, read without the region: most calls find
// none and go on at once.
std::atomic<int32_t> gCellRuns{0};

bool isrunning(objectinst* object) {
  if (gCellRuns.load(std::memory_order_acquire) == 0) return false;
  threadCritical crit;
  for (const cellrun& run : cellruns())
    if (run.object == object) return true;
  return false;
}

std::vector<uchar> storedform(objectinst* object) {
  ownedhandle form;
  object->todisk(form.h);
  const auto* at = static_cast<const uchar*>(form.h.data());
  return std::vector<uchar>(at, at + (at != nullptr ? form.h.used() : 0));
}

// Marks a held object let go of by its cell, with the stored form its line
// keeps: true when it is held, and so stays.
bool keptwhilerunning(objectinst* object) {
  if (!isrunning(object)) return false;
  std::vector<uchar> form = storedform(object);
  threadCritical crit;
  for (cellrun& run : cellruns())
    if (run.object == object) {
      run.letgo = true;
      run.form = std::move(form);
      return true;
    }
  return false;
}

void forgetrunning(objectinst* object) {
  if (gCellRuns.load(std::memory_order_acquire) == 0) return;
  threadCritical crit;
  std::vector<cellrun>& list = cellruns();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].object == object) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      gCellRuns.fetch_sub(1, std::memory_order_release);
      return;
    }
}

// Whether a cell holds what the line was given when its object was let go
// of: the same stored form, or an instance made from it and not changed.
bool holdsform(fldval& value, const std::vector<uchar>& form) {
  if (value.gettype() != kObject) return false;
  if (value.getkind() == fvObject) {
    objectinst* there = value.getobjectinst();
    return there != nullptr && storedform(there) == form;
  }
  uchar* at = nullptr;
  int32_t n = 0;
  hptrlock lock;
  value.getbinary(at, n, lock);
  return n >= 0 && static_cast<size_t>(n) == form.size() && (n == 0 || std::memcmp(at, form.data(), form.size()) == 0);
}

// An object its cell let go of while its method ran goes back to the line
// it ran on, in place of what the line kept of it, when the line keeps
// that still (not moved, changed or removed since); else it goes.
void putback(objectinst* object, tqitemref* cell, int32_t line, const std::vector<uchar>& form) {
  fldval* value = tqitemref::liveident(cell) != 0 ? listnotation::cellforupdate(cell, line) : nullptr;
  if (value != nullptr && holdsform(*value, form)) {
    value->setobject(object, 1);
    return;
  }
  object->deleteOrReuse();
}

// Holds an object for one call of its methods: the first call made through
// a list cell enters it among the running ones, nested calls count, and the
// end of the outermost puts it back when its cell let go of it.
class runningincell {
 public:
  runningincell(objectinst* object, tqitemref* item) : mObject(object) {
    const bool cell = item != nullptr && item->kind() == itemkinds::kListelemItem;
    if (!cell && gCellRuns.load(std::memory_order_acquire) == 0) return;
    {
      threadCritical crit;
      for (cellrun& run : cellruns())
        if (run.object == object) {
          ++run.calls;
          mHeld = true;
          return;
        }
    }
    if (!cell) return;
    mLine = listnotation::cellline(item);
    if (mLine == 0) return;
    threadCritical crit;
    cellruns().push_back({object, 1, false, {}});
    gCellRuns.fetch_add(1, std::memory_order_release);
    mHeld = true;
    mCell = item;
  }
  ~runningincell() {
    if (!mHeld) return;
    bool letgo = false;
    std::vector<uchar> form;
    {
      threadCritical crit;
      std::vector<cellrun>& list = cellruns();
      size_t i = 0;
      while (i < list.size() && list[i].object != mObject) ++i;
      // The object went some other way (deleted outright).
      if (i == list.size()) return;
      if (--list[i].calls > 0) return;
      letgo = list[i].letgo;
      form = std::move(list[i].form);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      gCellRuns.fetch_sub(1, std::memory_order_release);
    }
    if (letgo) putback(mObject, mCell, mLine, form);
  }
  runningincell(const runningincell&) = delete;
  runningincell& operator=(const runningincell&) = delete;

 private:
  objectinst* mObject;
  tqitemref* mCell = nullptr;
  int32_t mLine = 0;
  bool mHeld = false;
};

}  // namespace

static extobjectmaker& extmaker();

objectinst::objectinst() = default;

objectinst::objectinst(const fmtref& cls, strxxx* name, crbtype* diskRow)
    : appinst(cls, name, diskRow, kInstObject, nullptr) {
  // An object of a self-contained class runs on a copy of the class of its
  // own; a copy that cannot be made leaves it on the class.
  bindextsuper(nullptr);
  if (!fmtref::isvalid(mRef) || mRef.app->istempfmt(mRef.cls)) return;
  fmtref copy;
  if (selfcontainedclass(mRef) && copyclass(mRef, copy)) runonown(mRef, copy, 1);
}

// The component object at the end of the class chain: the last level's
// superclass named in the separator form. A copy takes a duplicate of the
// source's (a session object's copy shares its session).
void objectinst::bindextsuper(objectinst* from) {
  if (from != nullptr) {
    if (from->mExtSuper != nullptr) mExtSuper = from->mExtSuper->duplicate();
  } else {
    superinst* last = this;
    while (last->getnext() != nullptr) last = last->getnext();
    fmtref super;
    str255 named;
    if (fmtref::isvalid(last->getfref()) && !instsuperclass(last->getfref(), super, named) && named.len() > 0 &&
        named[1] == sepch)
      mExtSuper = extmaker().make(named);
  }
  if (mExtSuper != nullptr) mExtSuper->mExtHolder = this;
}

bool objectinst::customattrib(tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                              valpasstype& block, fldval& result) {
  runningincell running(this, item);
  if (appinst::customattrib(item, field, name, attnum, op, sub, block, result)) return true;
  if (mExtSuper == nullptr) return false;
  // The class levels come before the component: a method of theirs named
  // after an attribute the component answers overrides it, also when the
  // call names the attribute by a number their methods are not known by.
  if (name == nullptr && attnum > 0) {
    str255 text;
    attnums::getanumtext(attnum, text);
    fldval named;
    named.setchar(text, 0);
    if (text.len() > 1 && appinst::customattrib(item, field, &named, 0, op, sub, block, result)) return true;
  }
  return mExtSuper->customattrib(item, field, name, attnum, op, sub, block, result);
}

// A copy has the source's class and levels; it counts as constructed. The
// copy of a self-contained object shares the source's copy of the class.
objectinst::objectinst(objectinst* source) : appinst(source, nullptr) {
  bindextsuper(source);
  if (source->mConstructParm) {
    fldval copy = *source->mConstructParm;
    setconstructparm(copy);
  }
  if (source->mSelfContained && fmtref::isvalid(source->mOwnClass)) {
    std::shared_ptr<crbtype> row;
    tqappfileStd* store = tqappfileStd::openstore(source->mOwnClass.app);
    if (store != nullptr && store->load(source->mOwnClass.cls, row, 1) == 0) {
      mOwnClass = source->mOwnClass;
      mCopiedFrom = source->mCopiedFrom;
      mSelfContained = 1;
    }
  }
}

void objectinst::runonstoredclass() {
  if (!fmtref::isvalid(mRef) || !mRef.app->istempfmt(mRef.cls)) return;
  // The class was made for this object with one load, which the object
  // holds like any copy of its own.
  mCopiedFrom = mRef;
  mOwnClass = mRef;
  mSelfContained = 1;
}

int32_t objectinst::extUseCount() const { return mExtSuper != nullptr ? mExtSuper->extUseCount() : 1; }

bool objectinst::candelete() { return mExtSuper == nullptr || mExtSuper->candelete(); }

void objectinst::setInstanceInfo(fldval&) {}

intptr_t objectinst::componentmessage(uint32_t, void*, const locptype&) { return 0; }

objectinst::~objectinst() {
  forgetrunning(this);
  if (mExtSuper != nullptr) {
    mExtSuper->mExtHolder = nullptr;
    mExtSuper->deleteOrReuse();
  }
  releaseown();
  delete mConstructParm;
}

fmtref objectinst::countedclass() const { return mSelfContained ? mCopiedFrom : mRef; }

void objectinst::runonown(const fmtref& source, const fmtref& copy, uchar keepvalues) {
  // Values the instance already holds (read back from a stored row) stay
  // with keepvalues: the copy has the same variables.
  crbtype* before = keepvalues ? getivars() : nullptr;
  mCopiedFrom = source;
  mRef = copy;
  chainchanged();
  mLoc = locptype(this, copy);
  mOwnClass = copy;
  mSelfContained = 1;
  crbtype* after = getivars();
  if (before != after) copyivars(before, after);
}

void objectinst::releaseown() {
  const fmtref own = mOwnClass;
  mOwnClass = fmtref{};
  mSelfContained = 0;
  if (!fmtref::isvalid(own)) return;
  tqappfileStd* store = tqappfileStd::openstore(own.app);
  if (store == nullptr) return;
  store->unload(own.cls);
  // Nobody else runs on the copy: it goes.
  bool unused = false;
  {
    threadCritical crit;
    aparritem* item = aparr().findfmthan(own.app, own.cls, nullptr);
    unused = item == nullptr || item->loadcount == 0;
  }
  if (unused) store->release(own.cls);
}

objectinst* objectinst::make(const strxxx& name, tqappfile* lib, short& err) {
  err = 0;
  if (name.len() == 0) return nullptr;
  fmtref cls;
  short type = 0;
  if (cls.findfromfullname(name, lib, &type, 0) && type == kInstObject) {
    auto* inst = new (std::nothrow) objectinst(cls, nullptr, nullptr);
    if (!inst) merror();
    return inst;
  }
  // An object of an external component library (the separator form).
  if (objectinst* ext = makeexternal(name)) return ext;
  // Any other name makes an instance without a class that reports the
  // class missing whenever it is used.
  auto* inst = new (std::nothrow) objectinst();
  if (!inst) merror();
  str255 text;
  setinsterror(kErrObjectClassMissing, name, &text);
  inst->seterrcode(kErrObjectClassMissingHere, &text);
  return inst;
}

bool objectinst::construct(const locptype& loc, uchar* params, int32_t paramLen, fldval& result, uchar withFields) {
  if (mRef.app != nullptr) {
    // An instance of a class constructed more than three times over
    // (construct methods making instances of their own class) stops there.
    // Self-contained objects each run on a copy of their own: they count
    // by the class they were copied from, or their construct methods could
    // make objects of their class without end.
    int32_t nested = 0;
    {
      threadCritical crit;
      const fmtref counted = countedclass();
      for (const underway& at : constructions()) {
        // One that went while its construction ran counts no more.
        if (!superinst::isvalid(at.object, at.unique) || (at.object->getflags() & kConstructing) == 0) continue;
        const fmtref other = at.object->countedclass();
        if (other.app == counted.app && other.cls == counted.cls) ++nested;
      }
    }
    if (nested > 3) {
      str255 name, text;
      mRef.getfullname(name);
      setinsterror(kErrObjectTooDeep, name, &text);
      seterrcode(kErrObjectTooDeepHere, &text);
      return true;
    }
  }
  std::optional<constructing> entered;
  if (mRef.app != nullptr) entered.emplace(this);
  // Without parameters of its own the construction takes the parameter the
  // instance keeps, at the instance's own location.
  if (mConstructParm != nullptr && (params == nullptr || paramLen == 0 || paramLen == valpasstype::kEmptyList)) {
    fldval* parms[] = {mConstructParm};
    return appinst::construct(getloc(), reinterpret_cast<uchar*>(parms), -1, result, withFields);
  }
  return appinst::construct(loc, params, paramLen, result, withFields);
}

objectinst* objectinst::makeduplicate(objectinst* source, short& err) {
  err = 0;
  if (!source) return nullptr;
  if ((source->getflags() & kConstructed) == 0) {
    fldval ignored;
    source->construct(source->getloc(), nullptr, 0, ignored, 0);
  }
  objectinst* copy = source->duplicate();
  if (!copy) merror();
  return copy;
}

objectinst* objectinst::duplicate() { return new (std::nothrow) objectinst(this); }

namespace {
extobjectmaker sNoMaker;
extobjectmaker* sMaker = &sNoMaker;
}  // namespace

objectinst* extobjectmaker::make(const strxxx&) { return nullptr; }

int16_t extobjectmaker::domethod(objectinst*, strxxx*, EXTCompInfo*, uint8_t) { return 1; }

extobjectmaker* setextobjectmaker(extobjectmaker* maker) {
  extobjectmaker* before = sMaker == &sNoMaker ? nullptr : sMaker;
  sMaker = maker ? maker : &sNoMaker;
  return before;
}

static extobjectmaker& extmaker() { return *sMaker; }

int16_t objectinst::doMethod(strxxx* name, EXTCompInfo* info, uint8_t mode) {
  return extmaker().domethod(this, name, info, mode);
}

objectinst* objectinst::makeexternal(const strxxx& name) {
  objectinst* made = name.len() > 0 && name[1] == sepch ? extmaker().make(name) : nullptr;
  if (made != nullptr) made->standalone();
  return made;
}

void objectinst::standalone() {
  mType = kInstObject;
  choosetask(nullptr);
}

objectinst* objectinst::makefromdisk(const locptype&, const uchar* bytes, int32_t length, short& err) {
  err = 0;
  return static_cast<objectinst*>(appinst::makefromdisk(nullptr, bytes, length, 1));
}

void objectinst::deleteOrReuse() {
  // A cell's object whose method runs stays until the method ends.
  if (keptwhilerunning(this)) return;
  // A pool member waiting in its pool stays with the pool.
  if (mPoolMember && !mAssigned) return;
  // One whose binding copies still share waits for the last of them (which
  // lets go of it again).
  if (!candelete()) return;
  // A lent-out member goes back to its pool.
  if (mPoolMember && mAssigned && sessionpools().returnToPool(this)) return;
  instDestroyNotify watch(this);
  doDestruct();
  // The destruct method may have let go of the instance itself.
  if (watch.alive()) delete this;
}

void objectinst::doDestruct() {
  if (mDestructDone) return;
  mDestructDone = 1;
  // Only an instance that references were made to is told it goes: one
  // held by value is copied with every copy of its value, and no copy was
  // ever sent the construct message. Either way what the construct method
  // did reversibly is undone (the destruct sequence has done so already).
  if (mReferenced) {
    instDestroyNotify watch(this);
    appinst::destruct(0);
    if (!watch.alive()) return;
  }
  undoconstruct();
}

void objectinst::destruct(uchar) {
  // Component objects, whose destruct method runs here, come with the
  // component host; any other object only counts as destructed.
  mFlags |= kDestructed;
}

void objectinst::forceclose(uchar) {
  if (mFlags & kClosing) return;
  mFlags |= kClosing;
  instDestroyNotify watch(this);
  doDestruct();
  if (!watch.alive()) return;
  clearclass();
  releaseown();
}

bool objectinst::canclose(uchar, appinst*, uchar) { return true; }

bool objectinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  if (appinst::attrib(item, attnum, op, sub, block, result)) return true;
  if (sub != 0) return false;
  // A self-contained object may move onto a copy of another object class.
  if (attnum == kAttCclass && mSelfContained && (op == 9 || op == 10)) {
    result.setlong(op == 10 || switchclass(item, block) ? 1 : 0);
    return true;
  }
  if (op != 0) return false;
  switch (attnum) {
    case kAttSelfContained:
      result.setlong(mSelfContained ? 1 : 0);
      return true;
    case kAttEditorData: {
      short err = 0;
      objectfmt cls(mRef, &err);
      if (err) return false;
      cls.getEditorData(result);
      return true;
    }
    case kAttReference:
      // Only an object something has referred to answers a reference; the
      // answer is a reference of its own, not the first one, which may be
      // gone.
      if (mFirstRef == nullptr) {
        result.setempty(fftObjectReference, 0);
      } else {
        auto* ref = new (std::nothrow) objectref(this, 1);
        if (!ref) merror();
        result.setobjref(ref, 1);
      }
      return true;
    case kAttMakeSchema:
      // A session object fills a schema class from a server table.
      return isSQLsession() && sqlschemas().makeschema(this, item, block, result);
    default:
      return false;
  }
}

int32_t objectinst::getdisklen() { return appinst::getdisklen(mSelfContained); }

namespace {
// The stored form is the record of the row the instance writes its columns
// into: its bytes are handed to put, and the row goes.
template <class Put>
void recordbytes(crbtype* row, Put put) {
  if (!row) return;
  row->recunset(0, 0);
  hptr at;
  int32_t len = 0;
  row->getrec(at, len);
  if (at.han && len > 0) put(static_cast<const uchar*>(at.address()), len);
  delete row;
}
}  // namespace

// (The row is the level's own: an object of a component library writes its
// own.)
crbtype* objectinst::storedrow() { return static_cast<superinst*>(this)->todisk(mSelfContained); }

void objectinst::todisk(uchar* bytes) {
  recordbytes(storedrow(),
              [&](const uchar* data, int32_t len) { std::memcpy(bytes, data, static_cast<std::size_t>(len)); });
}

void objectinst::todisk(handle& form) {
  form.alloc(0);
  recordbytes(storedrow(), [&](const uchar* data, int32_t len) {
    if (!form.alloc(len)) merror();
    std::memcpy(form.data(), data, static_cast<std::size_t>(len));
    form.setused(len);
  });
}

void objectinst::setconstructparm(fldval& value) {
  // The first parameter given stays.
  if (mConstructParm) return;
  mConstructParm = new (std::nothrow) fldval;
  if (!mConstructParm) merror();
  *mConstructParm = value;
  mConstructParm->makemine1();
}

bool objectinst::switchclass(tqitemref* item, valpasstype& block) {
  fldval param;
  if (item == nullptr || !item->getparmval(1, block, param)) return false;
  tqiAppfmt* cls = tqiAppfmt::classof(param.getliveitem());
  if (cls == nullptr || cls->fmttype() != kFmtObject || !fmtref::isvalid(cls->fref())) return false;
  fmtref copy;
  if (!copyclass(cls->fref(), copy)) return false;
  const fmtref source = cls->fref();
  releaseown();
  runonown(source, copy, 0);
  // The variables the instance and its class have are now the copy's.
  dmcFfmtchanged(mLoc, 126);
  dmcFfmtchanged(mLoc, 121);
  return true;
}

void objectinst::setobjecttask(fldfnxn& ref) {
  // An object in a task's, an instance's or a method's variables works for
  // the task of the instance that holds it, whichever task was current
  // when it was made.
  const int32_t fn = ref.getfn1();
  if (fn != kFnTaskVar && fn != kFnInstVar && fn != kFnLocalVar) return;
  appinst* holder = ref.loc.getinst();
  if (holder == nullptr || holder == this) return;
  if (superinst* task = holder->gettask()) settask(task, holder->gettaskcls());
}

void objectinst::setfnxn(fldfnxn& ref, tqitemref* item, uchar adopt) {
  // The object's own item is not made the holder's: a variable's item
  // does not answer the object's instance variables and attributes
  // ($thisinst.total, $thisinst.$attcount in the object's methods), and
  // the variable may be gone while the object lives on (a method's local
  // variable holding a reference).
  if (item != nullptr && adopt) delete item;
  // The first holder that names the object keeps it.
  if (mBound) return;
  mBound = 1;
  setobjecttask(ref);
  appinst* holder = ref.loc.getinst();
  if (holder != nullptr && holder != this) {
    mHolder = holder;
    mHolderIdent = holder->ident();
  }
}

appinst* objectinst::getCwind() {
  if (mHolder == nullptr || !superinst::isvalid(mHolder, mHolderIdent) || mHolder->gettype() != kInstWindow)
    return nullptr;
  return mHolder->getCwind();
}

bool objectinst::isvalid(tqappfile* lib) { return tqappfile::isvalid(lib); }
