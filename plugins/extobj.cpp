// Objects of external component libraries: their binding, the messages of
// their life, their notation, and the names in the separator form.

#include "plugins/extobj.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/dmvars.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/interror.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/tqiappinst.h"
#include "platform/errors.h"
#include "plugins/compattrib.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "sql/objects/sessionlist.h"

namespace {

constexpr size_t kMaxName = 80;
// The columns of a level's stored row this level fills: the class, and
// the level's own data.
constexpr short kStoredClass = 1;
constexpr short kStoredInfo = 3;
constexpr short kReadProperty = 0;
constexpr short kAssignProperty = 9;
constexpr int32_t kStoredTextLength = 100000000;

std::string platformtext(const strxxx& s) {
  str255 t(s);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

// The location the construct, destruct and copy messages carry: the
// calling thread's current one.
locptype currentloc() { return threadDMvars::current().currloc; }

class maker final : public extobjectmaker {
 public:
  int16_t domethod(objectinst* inst, strxxx* name, EXTCompInfo* info, uint8_t mode) override {
    return gObjInstdoMethod(inst, name, info, mode);
  }
  objectinst* make(const strxxx& name) override {
    EXTCompItem* item = nullptr;
    int32_t id = 0, line = 0;
    if (!findExtLib(name, item, id, line, 0, 0)) return nullptr;
    return new (std::nothrow) extobjectinst(item, id, line);
  }
};
maker sMaker;

int32_t qlistlines(lsttype* list) { return qlist(list).linecnt(); }
const bool kInstalled = (setextobjectmaker(&sMaker), true);

// A method called for a component: run at once and waited for, or queued
// on the current stack; the internal errors of a call without a method
// stack and of one that found no method.
constexpr uint8_t kDoMethodWait = 1;
constexpr uint8_t kDoMethodQueue = 2;
constexpr int16_t kErrDoMethodNoStack = 1;
constexpr int16_t kErrDoMethodNotDone = 2;
constexpr int32_t kMaxMethodParams = 20;

// The values of a component call's parameters 1 to n, in number order, into
// params (at most kMaxMethodParams); their count.
int32_t callparams(EXTCompInfo* info, fldval** params) {
  int32_t count = 0;
  while (info && count < kMaxMethodParams) {
    tag_EXTParamInfo* p = info->findParam(static_cast<uint8_t>(count + 1));
    if (!p || !p->value) break;
    params[count++] = p->value;
  }
  return count;
}

// A method of a class level of the instance, called on the current stack:
// queued below what it holds (mode 2) or pushed to run when the stack
// next executes (any other mode but 1). False when no level has a method of
// that name.
bool deferclassmethod(tqcSstack* stack, objectinst* inst, const strxxx& name, EXTCompInfo* info, uint8_t mode) {
  fldval* params[kMaxMethodParams] = {};
  const int32_t count = callparams(info, params);
  for (superinst* level = inst; level; level = level->getnext()) {
    const fmtref cls = level->getfref();
    if (!fmtref::isvalid(cls)) continue;
    const short method = instfmt(cls).fastfindname(0, name);
    if (method < 0) continue;
    auto* run = new (std::nothrow) tqcSeqn(level, cls, 0, 0, method);
    if (run == nullptr) merror();
    std::unique_ptr<tqitemref> item(tqiAppinst::make(inst));
    valpasstype vp(item.get(), inst->getloc(), reinterpret_cast<uchar*>(params), -count);
    run->setmessage(1, &vp);
    // The call runs after this one has returned: its values are its own.
    run->safeparameters();
    if (mode == kDoMethodQueue)
      stack->queue1(run, nullptr);
    else
      stack->push(run);
    return true;
  }
  return false;
}

// Calls the method name of the classes of level as a method running at the
// level's location would, with the call's parameters; the result goes into
// the call's parameter 0 (into a value of its own when the call has none, so
// that the call's parameters stay as they were). True when done.
bool callbyname(objectinst* level, const strxxx& name, EXTCompInfo* info) {
  tag_EXTParamInfo* resultrec = info ? info->findParam(kParmResult) : nullptr;
  fldval scratch;
  fldval* result = resultrec && resultrec->value ? resultrec->value : &scratch;
  fldval* params[kMaxMethodParams] = {};
  const int32_t count = callparams(info, params);
  fldval method;
  method.setchar(name, 0);
  return level->customattrib(nullptr, 0, &method, 0, &level->getloc(), reinterpret_cast<uchar*>(params), -count,
                             result);
}

// The binding of an instance's own level: its own, or that of the component
// object its class's superclass names.
instExtObj* ownbinding(objectinst* inst) {
  instExtObj* binding = EXTbindingOf(inst);
  if (binding == nullptr && inst->extsuper() != nullptr) binding = EXTbindingOf(inst->extsuper());
  return binding;
}

}  // namespace

// ---------------------------------------------------------------- names

bool findExtLib(const strxxx& given, EXTCompItem*& item, int32_t& objectId, int32_t& line, uint8_t anycase,
                uint8_t libraryOnly) {
  item = nullptr;
  objectId = line = 0;
  if (!gEXTCompManager || given.empty() || given[1] != sepch) return false;
  const std::string name = platformtext(given);
  const char sep = static_cast<char>(sepch);
  // 2.
  const size_t second = name.find(sep, 1);
  std::string libname = name.substr(1, second == std::string::npos ? std::string::npos : second - 1);
  if (libname.size() > kMaxName) libname.resize(kMaxName);
  EXTCompItem* lib = gEXTCompManager->find(libname, 1, 1, anycase);
  if (!lib) return false;
  // 3.
  lib->makeUsable();
  // 4.
  if (second == std::string::npos) {
    if (!libraryOnly) return false;
    item = lib;
    return true;
  }
  // 5.
  const std::string object = name.substr(second + 1);
  int32_t first = 0, last = 0;
  if (!lib->getObjectLns(0, first, last)) return false;
  std::string prefix;
  for (int32_t at = first; at <= last; ++at) {
    std::string group;
    if (lib->getData(at, group) && !group.empty()) prefix = group + "\\";
    std::string element;
    lib->getElementName(at, element, 1, 0);
    if (prefix + element == object) {
      item = lib;
      objectId = lib->getIdFromListLn(at);
      line = at;
      return true;
    }
  }
  return false;
}

void instExtObj::getname(std::string& text, EXTCompItem* item, int32_t line) {
  text.clear();
  if (!item) return;
  const char sep = static_cast<char>(sepch);
  text = std::string(1, sep) + item->libname();
  if (line == 0) return;
  int32_t first = 0, last = 0;
  item->getObjectLns(0, first, last);
  std::string prefix;
  for (int32_t at = line; at >= first && at >= 1; --at) {
    std::string group;
    if (item->getData(at, group) && !group.empty()) {
      prefix = group + "\\";
      break;
    }
  }
  std::string element;
  item->getElementName(line, element, 1, 0);
  text += std::string(1, sep) + prefix + element;
}

// ---------------------------------------------------------------- the binding

instExtObj::instExtObj(objectinst* owner, EXTCompItem* item, int32_t objectId, int32_t line)
    : mId(objectId), mLine(line), mItem(item), mOwner(owner) {
  loadExt(owner);
}

instExtObj::instExtObj(objectinst* owner, instExtObj* source, objectinst* sourceLevel)
    : mId(source->mId),
      mLine(source->mLine),
      mItem(source->component()),
      mOwnIndex(source->mOwnIndex ? source->mOwnIndex->dup() : nullptr),
      mOwner(owner),
      mConstructedByMethod(source->mConstructedByMethod),
      mDestructedByMethod(source->mDestructedByMethod) {
  loadExt(owner);
  if (EXTCompItem* item = component()) {
    EXTobjectCopy pair{sourceLevel, owner};
    const locptype loc = currentloc();
    EXTCompInfo info(item, &loc, &loc, mId);
    item->call(nullptr, kCompObjectCopy, 0, reinterpret_cast<intptr_t>(&pair), &info);
  }
}

instExtObj::~instExtObj() {
  mTag = 0;
  delete mOwnIndex;
  if (EXTCompItem* item = component()) item->unload(0);
}

EXTCompItem* instExtObj::component() const {
  return mItem && gEXTCompManager && gEXTCompManager->isItem(mItem) ? mItem : nullptr;
}

void instExtObj::loadExt(objectinst* level) {
  EXTCompItem* item = component();
  if (!item) return;
  if (!item->load()) {
    mItem = nullptr;
    return;
  }
  item->makeUsable();
  constructDestruct(level, currentloc(), false, false);
}

intptr_t instExtObj::constructDestruct(objectinst* level, const locptype& loc, bool destroy, bool byMethod) {
  EXTCompItem* item = component();
  if (level != mOwner || !item) return 0;
  EXTCompInfo info(item, &loc, &loc, mId);
  const intptr_t answer = item->call(nullptr, destroy ? kCompDestruct : kCompConstruct, byMethod ? 0 : 1,
                                     reinterpret_cast<intptr_t>(mOwner), &info);
  if (byMethod) (destroy ? mDestructedByMethod : mConstructedByMethod) = 1;
  return answer;
}

bool instExtObj::getExtInfo(EXTCompItem*& item, int32_t& id, int32_t& line, EXTobjectIndex*& index) {
  item = component();
  id = mId;
  line = mLine;
  index = mOwnIndex ? mOwnIndex : item ? item->buildObjIndex(mId, mLine, 0, reinterpret_cast<intptr_t>(mOwner)) : nullptr;
  return true;
}

bool instExtObj::customattrib(objectinst* level, tqitemref* item, fldval* name, int16_t attnum, int16_t op,
                              int16_t sub, valpasstype& vp, fldval& result) {
  EXTCompItem* comp = component();
  if (!comp) return false;
  if (attnum == kMsgConstruct || attnum == kMsgDestruct) {
    constructDestruct(level, vp.location ? *vp.location : currentloc(), attnum == kMsgDestruct, true);
    return false;
  }
  if (!item) return false;
  if (!mConstructedByMethod) constructDestruct(level, vp.location ? *vp.location : currentloc(), false, true);
  EXTCompItem* it = nullptr;
  int32_t id = 0, line = 0;
  EXTobjectIndex* index = nullptr;
  getExtInfo(it, id, line, index);
  if (gEXTCompManager && vp.location) gEXTCompManager->setReportAppFile(vp.location->app);
  EXTattribCall call;
  call.item = comp;
  call.id = id;
  call.index = index;
  call.lparam = reinterpret_cast<intptr_t>(mOwner);
  call.instance = mOwner;
  call.item2 = item;
  call.name = name;
  call.attnum = attnum;
  call.request = op;
  call.sub = sub;
  const bool handled = gEXTattrib(call, vp, result);
  if (gEXTCompManager) gEXTCompManager->setReportAppFile(nullptr);
  return handled;
}

bool instExtObj::resetDetails(fldval* properties, fldval* methods) {
  EXTCompItem* item = component();
  if (!item) return false;
  delete mOwnIndex;
  mOwnIndex = new EXTobjectIndex(EXTCompManager::newList(), true);
  int32_t firstMethod = 0;
  for (int pass = 0; pass < 2; ++pass) {
    fldval* v = pass == 0 ? properties : methods;
    if (!v) continue;
    const int32_t before = qlistlines(mOwnIndex->table());
    item->buildComponentLst(mOwnIndex->table(), *v, pass == 0 ? kElemProperties : kElemMethods);
    const int32_t after = qlistlines(mOwnIndex->table());
    if (after > before) {
      mOwnIndex->addLines(before + 1, after, pass == 1);
      if (pass == 1) firstMethod = before + 1;
    }
  }
  mOwnIndex->setFirstMethodLine(firstMethod);
  return true;
}

bool instExtObj::isSQLsession() {
  EXTCompItem* item = component();
  return item && item->isSQLsession();
}

void instExtObj::share(objectinst* copy) {
  ++mUses;
  sendSqlObjectCopyMessage(copy, false);
}

void instExtObj::sendSqlObjectCopyMessage(objectinst* level, bool deleting) {
  EXTCompItem* item = component();
  if (!item) return;
  EXTsqlObjectCopy pair{level, mOwner};
  const locptype loc = currentloc();
  EXTCompInfo info(item, &loc, &loc, mId);
  item->call(nullptr, kCompSQLObjectCopy, deleting ? 1 : 0, reinterpret_cast<intptr_t>(&pair), &info);
}

bool instExtObj::canDeleteInst(objectinst* level) {
  if (level != mOwner || mUses.load() == 1) return true;
  mDeletePending = 1;
  return false;
}

void instExtObj::maybeDelete(instExtObj* binding, objectinst* level) {
  objectinst* owner = binding->mOwner;
  if (level != owner && binding->isSQLsession()) binding->sendSqlObjectCopyMessage(level, true);
  const int32_t before = binding->mUses--;
  if (before == 1) {
    // The last use: the owner's destruct messages, then the binding goes.
    if (level == owner) {
      const locptype loc = currentloc();
      if (binding->mConstructedByMethod && !binding->mDestructedByMethod)
        binding->constructDestruct(level, loc, true, true);
      binding->constructDestruct(level, loc, true, false);
    }
    delete binding;
    return;
  }
  if (before == 2 && binding->mDeletePending.exchange(0) != 0) {
    // Only the owner is left, and it was let go while copies shared it:
    // its instance goes now (or back to its pool).
    objectinst* top = owner->extholder() != nullptr ? owner->extholder() : owner;
    top->deleteOrReuse();
  }
}

// ---------------------------------------------------------------- the instance

extobjectinst::extobjectinst(EXTCompItem* item, int32_t objectId, int32_t line)
    : mBinding(new (std::nothrow) instExtObj(this, item, objectId, line)) {}

extobjectinst::extobjectinst(extobjectinst* source) : objectinst(source) {
  instExtObj* from = source->mBinding;
  if (from == nullptr) return;
  if (from->isSQLsession()) {
    // The copies of a session object talk to the one object the binding's
    // owner made.
    mBinding = from;
    from->share(this);
    return;
  }
  mBinding = new (std::nothrow) instExtObj(this, from, source);
  if (mBinding == nullptr) return;
  // The new object starts with the source's properties.
  fldval info;
  source->getInstanceInfo(info);
  setInstanceInfo(info);
}

extobjectinst::~extobjectinst() {
  if (mBinding) instExtObj::maybeDelete(mBinding, this);
}

objectinst* extobjectinst::duplicate() { return new (std::nothrow) extobjectinst(this); }

bool extobjectinst::customattrib(tqitemref* item, short field, fldval* name, short attnum, const locptype* loc,
                                 uchar* params, int32_t paramLen, fldval* result) {
  if (mBinding && (attnum == kMsgConstruct || attnum == kMsgDestruct)) {
    valpasstype vp(item, loc ? *loc : getloc(), params, paramLen);
    fldval scratch;
    mBinding->customattrib(this, item, name, attnum, 0, 0, vp, result ? *result : scratch);
  }
  return objectinst::customattrib(item, field, name, attnum, loc, params, paramLen, result);
}

bool extobjectinst::customattrib(tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                                 valpasstype& block, fldval& result) {
  if (objectinst::customattrib(item, field, name, attnum, op, sub, block, result)) return true;
  return mBinding && mBinding->customattrib(this, item, name, attnum, op, sub, block, result);
}

bool extobjectinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  // A property or method the component declares under a built-in name is
  // the component's.
  constexpr short kLastCommon = 59;
  if (mBinding && attnum > kLastCommon && mBinding->customattrib(this, item, nullptr, attnum, op, sub, block, result))
    return true;
  return objectinst::attrib(item, attnum, op, sub, block, result);
}

void extobjectinst::getname(strxxx& name) {
  std::string text;
  if (mBinding) instExtObj::getname(text, mBinding->component(), mBinding->line());
  str255 s(text.c_str(), kCsetPlatform);
  name = s;
}

crbtype* extobjectinst::todisk(uchar withClass) {
  crbtype* row = objectinst::todisk(withClass);
  if (row == nullptr || mBinding == nullptr || mBinding->component() == nullptr) return row;
  str255 name;
  getname(name);
  fldval v;
  v.setchar(name, 0);
  row->putfval(kStoredClass, v, 1, 0);
  fldval info;
  getInstanceInfo(info);
  if (!info.isempty()) row->putfval(kStoredInfo, info, 1, 0);
  return row;
}

// The stored form of a level's component object is its binding's.
void extobjectinst::getInstanceInfo(fldval& value) {
  if (mBinding) mBinding->getInstanceInfo(this, value);
}

void instExtObj::getInstanceInfo(objectinst* level, fldval& value) {
  EXTCompItem* item = nullptr;
  int32_t id = 0, line = 0;
  EXTobjectIndex* index = nullptr;
  if (!level || !getExtInfo(item, id, line, index) || !item || !index || !index->properties()) return;
  short err = 0;
  auto* list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  if (list == nullptr) merror();
  std::unique_ptr<tqitemref> self(tqiAppinst::make(level));
  std::vector<std::unique_ptr<fldval>> values;
  int32_t propDisplayEntry = 0;
  for (int32_t position = 0; index->properties()->nextindex(position, propDisplayEntry);) {
    std::string text;
    if (!index->getString(propDisplayEntry, text, true, false) || text.empty()) continue;
    fldval property;
    property.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    fldval got;
    valpasstype vp(self.get(), level->getloc(), nullptr, valpasstype::kEmptyList);
    if (!customattrib(level, self.get(), &property, 0, kReadProperty, 0, vp, got)) continue;
    finfotype type;
    type.type = got.gettype();
    // A text column as long as any text (its length limit would cut it).
    if (type.type == kCharacter) type.length = kStoredTextLength;
    short col = 0;
    fldfnxn none;
    str255 colname(text.c_str(), kCsetPlatform);
    if (list->addcol(col, none, type, nullptr, &colname, 0) != 0) continue;
    // (A value's copy borrows its data: each is kept by a value of its own.)
    values.push_back(std::make_unique<fldval>());
    values.back()->makefrom(got);
  }
  int32_t at = 0;
  if (!values.empty() && list->insline(at) == 0)
    for (short col = 1; col <= static_cast<short>(values.size()); ++col) list->putcval(at, col, *values[col - 1]);
  value.setlist(list, 1, 0);
}

intptr_t extobjectinst::componentmessage(uint32_t message, void* wparam, const locptype& loc) {
  EXTCompItem* item = mBinding ? mBinding->component() : nullptr;
  if (!item) return 0;
  EXTCompInfo info(item, &loc, &loc, mBinding->objectId());
  return item->call(nullptr, message, reinterpret_cast<uintptr_t>(wparam), reinterpret_cast<intptr_t>(this), &info);
}

void extobjectinst::setInstanceInfo(fldval& value) {
  if (mBinding) mBinding->setInstanceInfo(this, value);
}

void instExtObj::setInstanceInfo(objectinst* level, fldval& value) {
  lsttype* props = value.gettype() == kList ? value.getlist(0, 1, 0) : nullptr;
  if (!level || props == nullptr || props->linecnt() < 1) return;
  std::unique_ptr<tqitemref> item(tqiAppinst::make(level));
  for (short col = 1; col <= props->colcnt(); ++col) {
    str255 property;
    props->getcol(col, 0, property);
    fldval cell, named, result;
    props->getcval(1, col, 127, 255, cell);
    named.setchar(property, 0);
    fldval* parms[1] = {&cell};
    valpasstype vp(item.get(), level->getloc(), reinterpret_cast<uchar*>(parms), -1);
    level->customattrib(item.get(), 0, &named, 0, kAssignProperty, 0, vp, result);
  }
}

EXTcompFldInfo* instExtObj::fldinfo(objectinst* level) {
  EXTCompItem* library = component();
  if (library == nullptr || level == nullptr) return nullptr;
  if (mRecord == nullptr) {
    mRecord = std::make_unique<EXTcompFldInfo>();
    mRecord->ownerKind = EXTcompFldInfo::kOwnerInstance;
  }
  mRecord->instance = level;
  mRecord->owner = level;
  mRecord->component = library;
  mRecord->object = mId;
  mRecord->line = mLine;
  return mRecord.get();
}

namespace {
// The record of a SQL object's item (its instance item, kind 52, or its
// session's or statement's, 94 and 95): kept by the object's binding to
// its component.
EXTcompFldInfo* sqlobjectrecord(void* object, bool, tqitemref* item) {
  if (object != nullptr || item == nullptr) return nullptr;
  const auto kind = item->kind();
  if (kind != itemkinds::kAppinstItem && kind != itemkinds::kSessionItem && kind != itemkinds::kStatementItem)
    return nullptr;
  objectinst* inst = gGetSqlObject(item);
  instExtObj* binding = inst != nullptr ? EXTbindingOf(inst) : nullptr;
  return binding != nullptr ? binding->fldinfo(inst) : nullptr;
}
const bool kRecordsFound = (addfldinfofinder(&sqlobjectrecord), true);
}  // namespace

instExtObj* EXTbindingOf(objectinst* inst) {
  auto* ext = dynamic_cast<extobjectinst*>(inst);
  return ext ? ext->binding() : nullptr;
}

// ---------------------------------------------------------------- methods by name

int16_t gObjInstdoMethod(objectinst* inst, strxxx* name, EXTCompInfo* info, uint8_t mode) {
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  if (stack == nullptr) {
    gReportInternalError("objinst", kErrDoMethodNoStack, 0);
    return 1;
  }
  if (!inst || !name) {
    gReportInternalError("objinst", kErrDoMethodNotDone, 0);
    return 1;
  }
  // A stack that runs while it is not the executing one (in continuous
  // mode) leaves that mode and waits for its turn, so that the method runs
  // on the executing stack.
  if (tqcSstack::getExecutingStack() != stack) stack->setContinuousThread(0, 0);
  // A component object bound below an object class that subclasses it
  // answers through the instance that holds it: the methods a subclass
  // defines are that instance's.
  while (inst->extholder() != nullptr) inst = inst->extholder();
  str255 n(*name);
  n.convcset(kCsetNative);
  if (mode != kDoMethodWait && deferclassmethod(stack, inst, n, info, mode)) return 0;
  // At once: a method of the classes or, failing that, of the component
  // object of the instance's own level.
  bool ok = mode == kDoMethodWait && callbyname(inst, n, info);
  if (!ok) {
    instExtObj* binding = ownbinding(inst);
    ok = binding != nullptr && binding->doExtMethod(inst, &n, info);
  }
  if (!ok) gReportInternalError("objinst", kErrDoMethodNotDone, 0);
  return ok ? 0 : 1;
}

int16_t instExtObj::doMethod(objectinst* level, strxxx* name, EXTCompInfo* info, uint8_t mode) {
  return gObjInstdoMethod(level, name, info, mode);
}

bool instExtObj::doExtMethod(objectinst* level, strxxx* name, EXTCompInfo* info) {
  if (level == nullptr || name == nullptr) return false;
  tag_EXTParamInfo* resultrec = info ? info->findParam(kParmResult) : nullptr;
  fldval scratch;
  fldval* result = resultrec && resultrec->value ? resultrec->value : &scratch;
  fldval* params[kMaxMethodParams] = {};
  const int32_t count = callparams(info, params);
  str255 n(*name);
  n.convcset(kCsetNative);
  fldval method;
  method.setchar(n, 0);
  // The call goes to the level's own item, which a component object's
  // methods are addressed through.
  return level->callattrib(&method, 0, params, static_cast<short>(count), level->getloc(), *result);
}
