// Object references (objectref): following one to its live instance, their
// eight-byte stored form, and the list of references to instances.

#include "core/iface/objectref.h"

#include <new>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/gmvars.h"
#include "core/iface/objectinst.h"
#include "core/util/encodings.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {
constexpr int32_t kResRefsColumn = 20098;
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
  // instances, so both words name it.
  const int32_t id = inst ? reference->mIdent : 0;
  ctoxlongC(id, bytes);
  ctoxlongC(id, bytes + 4);
}

objectref* objectref::unflatten(const uchar* bytes) {
  const int32_t number = xlongat(bytes);
  const int32_t ident = xlongat(bytes + 4);
  if (number == 0 || number != ident) return nullptr;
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
