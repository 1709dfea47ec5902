// The report run's life: made with its instance, the instance constructed,
// the run ended and destroyed with the instance.

#include "print/tqprintrep.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "library/instlib.h"
#include "print/repinst.h"

namespace {

// The live runs. Runs are made and ended on any method stack; the list is
// only read under its lock.
std::mutex gRunsLock;
std::vector<const tqprintRep*>& runs() {
  static std::vector<const tqprintRep*> all;
  return all;
}

// The error of a construction that failed.
constexpr int16_t kErrConstructFailed = 1;

}  // namespace

tqprintRep::tqprintRep(const fmtref& cls, strxxx* name) : mClass(cls) {
  {
    std::lock_guard<std::mutex> hold(gRunsLock);
    runs().push_back(this);
  }
  mInstance = new repinst(this, cls, name);
}

tqprintRep::~tqprintRep() {
  {
    std::lock_guard<std::mutex> hold(gRunsLock);
    auto& all = runs();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }
  if (repinst* inst = mInstance) {
    mInstance = nullptr;
    inst->mRun = nullptr;
    delete inst;
  }
}

bool tqprintRep::isvalid(const tqprintRep* run) {
  if (run == nullptr) return false;
  std::lock_guard<std::mutex> hold(gRunsLock);
  const auto& all = runs();
  return std::find(all.begin(), all.end(), run) != all.end();
}

tqprintRep* tqprintRep::repstart(int16_t& err, const fmtref& cls, strxxx* name, uchar construct, const locptype* loc,
                                 uchar* parmData, int32_t parmLen) {
  err = 0;
  auto* run = new tqprintRep(cls, name);
  repinst* inst = run->mInstance;
  if (construct && inst != nullptr) {
    const int32_t ident = inst->ident();
    fldval done;
    const bool constructed = parmData != nullptr && loc != nullptr
                                 ? inst->construct(*loc, parmData, parmLen, done, 0)
                                 : inst->construct(inst->getloc(), nullptr, 0, done, 0);
    // A construction that failed leaves the run to whatever ends it; one
    // that closed the instance has ended the run already.
    if (!constructed || !appinst::isvalid(inst, ident, 1, 0)) {
      err = kErrConstructFailed;
      return nullptr;
    }
  }
  return run;
}

int16_t tqprintRep::end(uchar destructInstance) {
  const int16_t err = mError;
  mError = 0;
  mEnded = 1;
  if (destructInstance && mInstance != nullptr) mInstance->destruct(mInstance->getflags() & appinst::kWithFields);
  return err;
}

bool tqprintRep::repfinish(uchar, uchar destructInstance, uchar askInstance) {
  // A run being ended (its instance's destruct method asking to close it,
  // say) is ended once.
  if (mEnded) return false;
  if (askInstance && mInstance != nullptr && !mInstance->canclose(1, currenttask(), 0)) return false;
  end(destructInstance);
  delete this;
  return true;
}
