// The notation item of a session pool, and the making of pools from the
// class item of an object class (attribute 982).

#include "sql/objects/sessionpoolitem.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "core/text/machine.h"
#include "engine/stacks.h"
#include "platform/userbreak.h"
#include "library/appfile.h"
#include "library/instlib.h"
#include "library/objectinst.h"
#include "library/objectpools.h"
#include "library/objectref.h"
#include "library/tqiappfmt.h"
#include "sql/objects/sessionpool.h"
#include "sql/tables/tableinst.h"

namespace {

constexpr short kAttValue = attnums::kOwnValue;
constexpr short kAttBorrow = 920;
constexpr short kAttBorrowRef = 1077;
// How often a waiting borrower looks again, and tests for a user break.
constexpr auto kRetry = std::chrono::milliseconds(5);
constexpr int32_t kBreakTicks = 20;

std::string parmtext(tqitemref* item, valpasstype& vp, short i) {
  if (item->getparmcount(vp) < i) return {};
  fldval v;
  item->getparmval(i, vp, v);
  return textof(v);
}

}  // namespace

bool makepoolfromparms(const std::string& cls, tqappfile* lib, tqitemref* item, valpasstype& vp, fldval& result) {
  fldval count;
  item->getparmval(2, vp, count);
  const locptype loc = vp.location ? *vp.location : locptype{};
  tqSessionpool* p = tqSessionpool::makepool(loc, parmtext(item, vp, 1), count.getlong(), cls, lib,
                                             parmtext(item, vp, 3), parmtext(item, vp, 4), parmtext(item, vp, 5),
                                             parmtext(item, vp, 6));
  result.setitemref(p ? tqiSessionpool::make(p, nullptr, 0) : nullptr, p ? 1 : 0);
  return p != nullptr;
}

short tqiSessionpool::attnum0[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,   13, 14, 15, 12,
                                   31,  16,  17,  18,  19,  28,  20,  21,  22,  23,  24,   25, 26, 27, 42, 47,
                                   40,  41,  44,  45,  46,  49,  50,  51,  53,  52,  830,  54, 690, 57, 920, 988,
                                   989, 1077, 0};

tqiSessionpool::tqiSessionpool(tqSessionpool* pool, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kSessionpoolItem, parent, anum, attnum0, check), mPool(pool) {}

tqiSessionpool* tqiSessionpool::make(tqSessionpool* pool, tqitemref* parent, short anum) {
  return new tqiSessionpool(pool, parent, anum, nullptr);
}

tqitemref* tqiSessionpool::dup1(int32_t* check) const {
  auto* copy = new tqiSessionpool(mPool, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiSessionpool::isequal(const locptype&, tqitemref* other) {
  return other != nullptr && other->kind() == kind() && static_cast<tqiSessionpool*>(other)->mPool == mPool;
}

tqSessionpool* tqiSessionpool::pool() const {
  for (tqSessionpool* p = nullptr; tqSessionpool::next(p);)
    if (p == mPool) return p;
  return nullptr;
}

bool tqiSessionpool::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqSessionpool* p = pool();
  if (p == nullptr) return tqitemref::value1(a, b, c, vp, result);
  const locptype loc = vp.location ? *vp.location : locptype{};
  switch (a) {
    case kAttValue:
      if (b != 0) break;
      result.setitemref(dup(nullptr), 1);
      return true;
    case kAttName:
      if (b != 0) break;
      result.setchar(str255(p->name().c_str(), kCsetNative), 0);
      return true;
    case kAttPoolSize:
      if (c != 0) break;
      if (b == 0) {
        result.setlong(p->getCount(kAttPoolSize));
        return true;
      }
      if (b == kOpAssign) {
        fldval v;
        getparmval(1, vp, v);
        result.setlong(p->setCount(loc, v.getlong()) == 0 ? 1 : 0);
        return true;
      }
      if (b == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      break;
    case kAttInUse:
      if (b != 0) break;
      result.setlong(p->getCount(kAttInUse));
      return true;
    case kAttBorrow:
    case kAttBorrowRef: {
      if (b != 0 || !hasparms(vp)) break;
      fldval wait;
      getparmval(1, vp, wait);
      // The wait is in seconds; the pool is asked again until it passes.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(wait.getlong() > 0 ? wait.getlong() : 0);
      objectinst* got = p->assignFromPool();
      tqcSstack* stack = tqcSstack::getStackForCurrentThread();
      while (!got && std::chrono::steady_clock::now() < until) {
        // A user break ends the wait; between tries other stacks run, so
        // that one of them can give a member back.
        if (timedesc(1, kBreakTicks, 0)) break;
        if (stack == nullptr || !stack->maybeYield(0)) std::this_thread::sleep_for(kRetry);
        got = p->assignFromPool();
      }
      if (!got) {
        result.setempty(a == kAttBorrow ? kObject : fftObjectReference, 0);
        return true;
      }
      if (a == kAttBorrow)
        result.setobject(got, 1);
      else
        result.setobjref(new objectref(got, 1), 1);
      return true;
    }
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

namespace {

// The superclasses an object class may have before its chain reaches the
// component object.
constexpr int kMaxSuperSteps = 10;

// Whether the object class's chain of superclasses ends in a session
// object of a database access module (named in the separator form).
bool sessionclass(const fmtref& cls) {
  fmtref at = cls;
  for (int step = 0; step < kMaxSuperSteps && fmtref::isvalid(at); ++step) {
    fmtref super;
    str255 named;
    instsuperclass(at, super, named);
    if (fmtref::isvalid(super)) {
      at = super;
      continue;
    }
    if (named.len() == 0 || named[1] != sepch) return false;
    short err = 0;
    objectinst* probe = objectinst::make(named, cls.app, err);
    const bool session = probe != nullptr && probe->isSQLsession();
    if (probe) probe->deleteOrReuse();
    return session;
  }
  return false;
}

// Pools made from the class item of an object class whose superclass is a
// session object: parameters name, count, host, user, password and the
// initialisation method.
class poolmaker final : public poolmakerservice {
 public:
  bool makepool(const fmtref& cls, tqitemref* item, valpasstype& vp, fldval& result) override {
    if (!sessionclass(cls)) {
      result.setitemref(nullptr, 0);
      return true;
    }
    // The class by its name in its own library.
    str255 full;
    cls.app->getname(cls.cls, full);
    full.convcset(kCsetNative);
    makepoolfromparms(std::string(full.view()), cls.app, item, vp, result);
    return true;
  }
};

const bool kInstalled = [] {
  static poolmaker maker;
  setpoolmakerservice(&maker);
  return true;
}();

}  // namespace
