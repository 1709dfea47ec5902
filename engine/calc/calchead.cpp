// The evaluation stack (calchead): its size setting maxcustomcnt, allocating
// and clearing the slots, resizing the stack once the outermost evaluation
// ends (calcheadreserve asks for it), and the thread's own head.

#include "engine/calc/calchead.h"

#include <atomic>
#include <memory>

#include "core/util/fldfnxn.h"
#include "engine/calc/keptchain.h"

int32_t maxcustomcnt = kMaxcustomcntDefault;

int32_t setmaxcustomcnt(int32_t n) {
  if (n < kMaxcustomcntMin) n = kMaxcustomcntMin;
  if (n > kMaxcustomcntMax) n = kMaxcustomcntMax;
  std::atomic_ref<int32_t>(maxcustomcnt).store(n, std::memory_order_relaxed);
  return n;
}

calchead::calchead() {
  spare = qnil;
  allocStack();
}

calchead::~calchead() {
  freeold();
  deleteStack();
  spare = qnil;
}

void calchead::allocStack() {
  int32_t n = calcheadslots();
  // A setting written without setmaxcustomcnt is still kept inside the
  // 16-bit indexes.
  if (n < kMaxcustomcntMin + 2) n = kMaxcustomcntMin + 2;
  if (n > kMaxcustomcntMax + 2) n = kMaxcustomcntMax + 2;
  count = n;
  values = new exfldval[n];
  refobjs = new fldfnxn[n];
  refs = new fldfnxn*[n]();
  kept = new keptchain[n];
}

void calchead::deleteStack() {
  delete[] values;
  delete[] refobjs;
  delete[] refs;
  delete[] kept;
  kept = nullptr;
  values = nullptr;
  refobjs = nullptr;
  refs = nullptr;
  count = 0;
}

void calchead::clear() {
  for (int32_t i = 0; i < count; ++i) {
    values[i] = qnil;
    // A held item is let go; a simple reference is just zeroed.
    refobjs[i].set1(qnil);
    refobjs[i].chan = nullptr;
    refs[i] = nullptr;
    kept[i] = keptchain();
  }
  spare = qnil;
}

void calchead::freeold() {
  delete[] oldvalues;
  delete[] oldrefobjs;
  delete[] oldrefs;
  oldvalues = nullptr;
  oldrefobjs = nullptr;
  oldrefs = nullptr;
}

void calchead::resize() {
  // The caller may still read the latest result from the old arrays.
  freeold();
  oldvalues = values;
  oldrefobjs = refobjs;
  oldrefs = refs;
  values = nullptr;
  refobjs = nullptr;
  refs = nullptr;
  // The kept chains belong to the references just set aside.
  delete[] kept;
  kept = nullptr;
  allocStack();
  top = -1;
  resultindex = 0;
}

void setup_calchead(calchead*& head, uchar make) {
  if (make) {
    head = new calchead;
  } else {
    delete head;
    head = nullptr;
  }
}

void clear_calchead(calchead* head) {
  if (head) head->clear();
}

// The owner made with the head destroys it with the thread.
constinit thread_local calchead* tCalchead = nullptr;

[[gnu::noinline]] calchead* makethreadcalchead() {
  struct owner {
    ~owner() { setup_calchead(tCalchead, 0); }
  };
  thread_local owner o;
  (void)o;
  setup_calchead(tCalchead, 1);
  return tCalchead;
}

fldval* getExtfuncfval() { return threadcalchead()->extresult; }
