// Session pools: the list of pools, their members, borrowing and giving
// back under one lock, and the service through which an instance that its
// borrower lets go of comes back.

#include "sql/objects/sessionpool.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqctype.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/fmtref.h"
#include "library/objectinst.h"
#include "library/objectpools.h"
#include "library/objectref.h"
#include "library/tqiappinst.h"

namespace {

// The pools' lock: held by every operation that reads or changes members.
// Recursive, as a logon run while members are made may let a session go.
std::recursive_mutex& lock() {
  static std::recursive_mutex m;
  return m;
}

std::vector<tqSessionpool*>& pools() {
  static std::vector<tqSessionpool*> list;
  return list;
}

bool sameignoringcase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Overwrites a secret before its memory is given back.
void wipe(std::string& s) {
  if (!s.empty()) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  }
  s.clear();
}

}  // namespace

tqSessionpool::tqSessionpool(const locptype& loc, const std::string& name, int32_t count, const std::string& cls,
                             tqappfile* lib, const std::string& host, const std::string& user,
                             const std::string& password, const std::string& init, short& error)
    : mName(name), mClass(cls), mLib(lib), mHost(host), mUser(user), mPassword(password), mInit(init) {
  std::lock_guard guard(lock());
  pools().push_back(this);
  error = addMembers(loc, count);
}

tqSessionpool::~tqSessionpool() {
  std::lock_guard guard(lock());
  while (!mMembers.empty()) {
    destroy(mMembers.back());
    mMembers.pop_back();
  }
  auto& list = pools();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  wipe(mPassword);
}

tqSessionpool* tqSessionpool::makepool(const locptype& loc, const std::string& name, int32_t count,
                                       const std::string& cls, tqappfile* lib, const std::string& host,
                                       const std::string& user, const std::string& password,
                                       const std::string& init) {
  std::lock_guard guard(lock());
  if (count < 0 || name.empty() || find(name)) return nullptr;
  short error = 0;
  auto* pool = new tqSessionpool(loc, name, count, cls, lib, host, user, password, init, error);
  if (error != 0) {
    delete pool;
    return nullptr;
  }
  return pool;
}

tqSessionpool* tqSessionpool::find(const std::string& name) {
  std::lock_guard guard(lock());
  for (tqSessionpool* p : pools())
    if (sameignoringcase(p->mName, name)) return p;
  return nullptr;
}

bool tqSessionpool::next(tqSessionpool*& pool) {
  std::lock_guard guard(lock());
  auto& list = pools();
  auto at = pool ? std::find(list.begin(), list.end(), pool) : list.begin();
  if (pool && at != list.end()) ++at;
  pool = at == list.end() ? nullptr : *at;
  return pool != nullptr;
}

void tqSessionpool::deletepools() {
  std::lock_guard guard(lock());
  while (!pools().empty()) delete pools().front();
}

short tqSessionpool::addMembers(const locptype& loc, int32_t n) {
  std::lock_guard guard(lock());
  const bool logon = !mHost.empty() || !mUser.empty();
  for (int32_t i = 0; i < n; ++i) {
    short err = 0;
    objectinst* inst = objectinst::make(str255(mClass.c_str(), kCsetNative), mLib, err);
    // An object of a class of the library or a session object of a
    // database access module; a name that names neither makes no member.
    const bool usable = inst && (fmtref::isvalid(inst->getfref()) || inst->isSQLsession());
    if (!usable || err > 99) {
      if (inst) inst->deleteOrReuse();
      return 1;
    }
    if (!mInit.empty()) {
      // A member whose initialisation fails does not join the pool.
      if (const short failed = initialise(loc, inst)) {
        inst->deleteOrReuse();
        return failed;
      }
    }
    if (logon) {
      fldval host, user, password, result;
      host.setchar(str255(mHost.c_str(), kCsetNative), 0);
      user.setchar(str255(mUser.c_str(), kCsetNative), 0);
      password.setchar(str255(mPassword.c_str(), kCsetNative), 0);
      fldval* parms[3] = {&host, &user, &password};
      const bool called = inst->callnamed("$logon", parms, 3, loc, result);
      // The password's copy goes with its value; the failing member does
      // not join the pool.
      password.setchar(qnil, 0);
      if (!called || result.getlong() != 1) {
        inst->deleteOrReuse();
        return 1;
      }
    }
    inst->setpoolmember(1);
    // While it sits in the pool the member works for no task of a user.
    if (appinst* task = appinst::builtintask) inst->settask(task, task->getfref().cls);
    mMembers.push_back({inst, false});
  }
  mTarget = static_cast<int32_t>(mMembers.size());
  return 0;
}

void tqSessionpool::destroy(tqSPmember& m) {
  if (m.lent) {
    // The borrower keeps it: no pool takes it back when it lets go.
    m.inst->setpoolmember(0);
    return;
  }
  m.inst->setassigned(0);
  m.inst->setbound(0);
  m.inst->setpoolmember(0);
  m.inst->deleteOrReuse();
}

short tqSessionpool::removeMembers(int32_t target) {
  std::lock_guard guard(lock());
  mTarget = target;
  for (size_t i = 0; i < mMembers.size() && static_cast<int32_t>(mMembers.size()) > mTarget;) {
    if (!mMembers[i].canAssign()) {
      ++i;
      continue;
    }
    destroy(mMembers[i]);
    mMembers.erase(mMembers.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return 0;
}

short tqSessionpool::setCount(const locptype& loc, int32_t size) {
  std::lock_guard guard(lock());
  const auto count = static_cast<int32_t>(mMembers.size());
  if (size < count) return removeMembers(size);
  if (size == count) return 0;
  return addMembers(loc, size - count);
}

int32_t tqSessionpool::membercount() {
  std::lock_guard guard(lock());
  return static_cast<int32_t>(mMembers.size());
}

bool tqSessionpool::tqSPmember::canAssign() const { return !lent && inst->extUseCount() == 1; }

int32_t tqSessionpool::getCount(short attnum) {
  if (attnum == kAttPoolSize) return membercount();
  if (attnum == kAttInUse) return busycount();
  return 0;
}

int32_t tqSessionpool::busycount() {
  std::lock_guard guard(lock());
  return static_cast<int32_t>(
      std::count_if(mMembers.begin(), mMembers.end(), [](const tqSPmember& m) { return !m.canAssign(); }));
}

objectinst* tqSessionpool::assignFromPool() {
  std::lock_guard guard(lock());
  for (tqSPmember& m : mMembers) {
    if (!m.canAssign()) continue;
    m.lent = true;
    m.inst->setassigned(1);
    m.inst->setbound(0);
    return m.inst;
  }
  return nullptr;
}

bool tqSessionpool::returnToPool1(objectinst* inst) {
  std::lock_guard guard(lock());
  for (size_t i = 0; i < mMembers.size(); ++i) {
    tqSPmember& m = mMembers[i];
    if (m.inst != inst) continue;
    inst->setfirstref(nullptr);
    inst->setassigned(0);
    inst->setbound(0);
    if (appinst* task = appinst::builtintask) inst->settask(task, task->getfref().cls);
    m.lent = false;
    if (mTarget < static_cast<int32_t>(mMembers.size())) {
      destroy(m);
      mMembers.erase(mMembers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
  }
  return false;
}

short tqSessionpool::initialise(const locptype& loc, objectinst* inst) {
  // The method named as a class and method ("class.$method", perhaps of
  // another library), resolved where the pool is made.
  str255 text(mInit.c_str(), kCsetNative);
  fmtref context;
  loc.getfref(context);
  fmtref cls;
  short method = -1;
  const int16_t err = sqctype::getfrefline(text, context, loc, cls, method, 1, 0, 0, 0, 0);
  if (err != 0) return err;
  if (method < 0 || !fmtref::isvalid(cls)) return kErrRefFailed;
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  if (stack == nullptr) return 1;
  // The method gets a reference to the member, which it may keep; it does
  // not count as a reference made by a user of the pool.
  fldval ref;
  ref.setobjref(new objectref(inst, 1), 1);
  fldval* parms[1] = {&ref};
  std::unique_ptr<tqitemref> item(tqiAppinst::make(inst));
  valpasstype vp(item.get(), loc, reinterpret_cast<uchar*>(parms), -1);
  auto* run = new tqcSeqn(inst, cls, 0, 0, method);
  run->setmessage(1, &vp);
  stack->push(run);
  int32_t code = 0;
  str255 why;
  fldval result;
  stack->exec1(run, &result, code, why);
  ref.setempty(fftObjectReference, 0);
  inst->setreferenced(0);
  inst->setfirstref(nullptr);
  return code != 0 ? 1 : 0;
}

bool tqSessionpool::returnToPool(objectinst* inst) {
  std::lock_guard guard(lock());
  for (tqSessionpool* p : pools())
    if (p->returnToPool1(inst)) return true;
  return false;
}

namespace {

class poolservice final : public sessionpoolservice {
 public:
  bool returnToPool(objectinst* inst) override { return tqSessionpool::returnToPool(inst); }
};

const bool kInstalled = [] {
  static poolservice service;
  setsessionpoolservice(&service);
  return true;
}();

}  // namespace
