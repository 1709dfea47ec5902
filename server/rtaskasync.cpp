// Asynchronous methods: a method of a remote task class that a method of
// the main stack calls with command 1846 runs on a method-execution thread
// as a stateless web-service call while the caller goes on; when it ends,
// the calling task's completion method (attribute 1174) runs on the main
// stack with the call's identifier, an error text and the result.

#include <memory>

#include "core/data/lsttype.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "server/rtask.h"
#include "server/taskinst.h"
#include "server/tqlistener.h"
#include "server/wirelist.h"

namespace {

constexpr int16_t kErrTooManyParms = 25275;
constexpr int32_t kResInterrupted = 25277;
constexpr short kCompletionAttrib = 1174;
constexpr int32_t kMostParameters = 32;

class rtAsyncMethod : public tqcAsyncMethod {
 public:
  rtAsyncMethod(const fmtref& c, short m, lsttype* p, int32_t id, appinst* caller, int32_t callerIdent)
      : tqcAsyncMethod(c.app, id), cls(c), method(m), parms(p), caller(caller), callerIdent(callerIdent) {}
  ~rtAsyncMethod() override { delete parms; }

 protected:
  void work(tqcSstack* stack) override;

 private:
  fmtref cls;
  short method;
  lsttype* parms;
  appinst* caller;
  int32_t callerIdent;
};

void rtAsyncMethod::work(tqcSstack*) { rtaskinst::execAsyncMethod(cls, method, parms, id, caller, callerIdent, this); }

class asynchost final : public asyncmethodservice {
 public:
  bool available() override { return gListener && gListener->started(); }
  tqcAsyncMethod* make(const locptype& loc, const classref& cls, short method, uchar* p, int32_t len,
                       int16_t& err) override {
    err = 0;
    std::unique_ptr<tqiRoot> root(tqiRoot::make());
    valpasstype vp(root.get(), loc, p, len);
    // The line's list holds the method first, then the parameters.
    const short items = p && len != 0 ? root->getparmcount(vp) : 0;
    const short count = items > 1 ? static_cast<short>(items - 1) : 0;
    if (count > kMostParameters) {
      err = kErrTooManyParms;
      return nullptr;
    }
    lsttype* row = rtaskinst::sCreateMethodParams();
    for (short i = 1; i <= count; ++i) {
      fldval v;
      root->getparmval(static_cast<short>(i + 1), vp, v);
      v.makemine1();
      wire::set(row, 1, i, v);
    }
    int32_t id = 0;
    {
      threadCritical crit;
      id = tqcAsyncMethod::smNextAsyncCallId++;
    }
    superinst* cur = threadGMvars::current().curtask;
    appinst* caller = cur ? cur->gettop() : nullptr;
    return new rtAsyncMethod(cls, method, row, id, caller, caller ? caller->ident() : 0);
  }
};

const bool kInstalled = (setasyncmethodservice(new asynchost), true);

}  // namespace

void rtaskinst::execAsyncMethod(const fmtref& cls, short method, lsttype* parms, int32_t id, appinst* caller,
                                int32_t callerIdent, tqcAsyncMethod* command) {
  auto* stack = static_cast<tqcSstack*>(command->stack);
  const uchar& cancel = command->cancel;
  threadGMvars& gm = threadGMvars::current();
  superinst* remembered = gm.curtask;
  rtaskinst::copyRowToWebServiceParameters(parms);
  str255 name;
  instfmt(cls).getseqnname(0, method, name);
  if (cancel) return;
  rtaskinst::clearRemoteError();
  bool ok = false, faultSent = false;
  std::string connection, error;
  fldval result;
  const int32_t count = parms ? parms->colcnt() : 0;
  rtaskinst* task = rtaskinst::execWebServiceMethod(ok, faultSent, nullptr, kWSstateless, connection, name, count,
                                                    result, cls, &error);
  rtaskinst::finishWebServiceMethod(ok, task, kWSstateless, cls);
  if (cancel) return;
  {
    threadCritical crit;
    if (stack->cancelAsync) {
      str255 t;
      rstr(kResInterrupted, t);
      t.convcset(kCsetPlatform);
      error.assign(t.view());
      result.setnull(kCharacter, 0);
      stack->cancelAsync = 0;
    }
  }
  if (appinst::isvalid(caller, callerIdent, 1, 0) && tqappfile::isvalid(cls.app)) {
    const fmtref callercls = caller->getfref();
    bool plain = false;
    const short n = callercls.app ? instfmt(callercls).findattribno(0, kCompletionAttrib, 0, &plain) : -1;
    if (n >= 0) {
      // The completion method with its three parameters, copied into the
      // run, on the main stack.
      fldval values[3];
      values[0].setlong(id);
      values[1].setchar(kCsetPlatform, reinterpret_cast<const uchar*>(error.data()),
                        static_cast<int32_t>(error.size()), 0);
      values[2] = result;
      fldval* array[3] = {&values[0], &values[1], &values[2]};
      auto* run = new tqcSeqn(caller, callercls, 0, 0, n);
      // The values are read through an item (the root's): the run's own
      // copy of the parameters takes them before this frame goes.
      std::unique_ptr<tqiRoot> root(tqiRoot::make());
      valpasstype vp(root.get(), caller->getloc(), reinterpret_cast<uchar*>(array), -3);
      run->setmessage(1, &vp);
      run->safeparameters();
      threadCritical crit;
      mainStack->push(run);
      tqcMstack::wakeup();
    }
  }
  gm.curtask = remembered;
}
