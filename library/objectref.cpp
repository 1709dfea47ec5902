// Object references (objectref): following one to its live instance, their
// eight-byte stored form, and the list of references to instances.

#include "library/objectref.h"

#include <chrono>
#include <new>
#include <random>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/gmvars.h"
#include "core/util/encodings.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/objectinst.h"
#include "platform/errors.h"

namespace {
constexpr int32_t kResRefsColumn = 20098;

// A number drawn once per run, never 0. Instance idents start again at 1
// in every run, so a reference kept in a data file or a stored list from
// an earlier run carries an ident that some unrelated instance of this run
// may well have; the first word of the stored form is the ident mixed with
// this number, so that such bytes name nothing here.
uint32_t runkey() {
  static const uint32_t key = [] {
    uint32_t k = 0;
    try {
      std::random_device seed;
      k = seed();
    } catch (...) {
    }
    if (k == 0) k = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
    return k;
  }();
  return key;
}
}  // namespace

objectref::objectref(objectinst* instance, uchar check) {
  if (!instance || (check && !appinst::isvalid(instance))) return;
  mInstance = instance;
  mIdent = instance->ident();
  // A pool member lent out is the borrower's: a reference to it does not
  // make it referenced.
  if (!instance->assigned()) instance->setreferenced(1);
  if (!instance->firstref()) instance->setfirstref(this);
}

objectinst* objectref::getInst() const {
  if (!mInstance || !superinst::isvalid(mInstance, mIdent)) return nullptr;
  if (mInstance->poolmember() && !mInstance->assigned()) return nullptr;
  return mInstance;
}

void objectref::flatten(const objectref* reference, uchar* bytes) {
  objectinst* inst = reference ? reference->getInst() : nullptr;
  // The instance's ident is also its number in the registry of live
  // instances; the first word is that number as this run writes it.
  const int32_t id = inst ? reference->mIdent : 0;
  ctoxlongC(id ? static_cast<int32_t>(static_cast<uint32_t>(id) ^ runkey()) : 0, bytes);
  ctoxlongC(id, bytes + 4);
}

objectref* objectref::unflatten(const uchar* bytes) {
  const int32_t ident = xlongat(bytes + 4);
  const auto number = static_cast<int32_t>(static_cast<uint32_t>(xlongat(bytes)) ^ runkey());
  if (ident == 0 || number != ident) return nullptr;
  auto* inst = dynamic_cast<objectinst*>(superinst::find(number));
  if (!inst) return nullptr;
  auto* ref = new (std::nothrow) objectref(inst, 1);
  if (!ref) merror();
  return ref;
}

lsttype* objectref::newListrefsList() {
  short err = 0;
  auto* list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  if (!list) return nullptr;
  if (err) {
    delete list;
    return nullptr;
  }
  finfotype type;
  type.type = fftObjectReference;
  str255 name;
  rstr(kResRefsColumn, name);
  short col = 0;
  fldfnxn none;
  if (list->addcol(col, none, type, nullptr, &name, 0) != 0) {
    delete list;
    return nullptr;
  }
  return list;
}

void objectref::addToListrefsList(lsttype* list, objectinst* instance, uchar currentTaskOnly) {
  // Only referenced instances not private to another task; with the flag,
  // only those of the calling thread's current task.
  if (!list || !instance || !instance->referenced() || instance->checkprivate(0)) return;
  if (currentTaskOnly) {
    threadGMvars* gm = threadGMvars::installed();
    superinst* current = gm != nullptr && superinst::isvalid(gm->curtask) ? gm->curtask : nullptr;
    superinst* task = instance->gettask();
    if (current == nullptr || task == nullptr || task->gettop() != current->gettop()) return;
  }
  int32_t line = 0;
  const short err = list->insline(line);
  if (err) gerror(err);
  auto* ref = new (std::nothrow) objectref(instance, 1);
  if (!ref) merror();
  fldval v;
  v.setobjref(ref, 1);
  list->putcval(line, 1, v);
}
