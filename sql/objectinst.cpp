// Object instances (objectinst): making, duplicating and deleting them, their
// stored form, and the construction parameter they keep.

#include "core/iface/objectinst.h"

#include <cstring>
#include <new>

#include "core/data/crbtype.h"
#include "core/iface/appfile.h"
#include "core/iface/clientsvc.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

objectinst::objectinst() = default;

objectinst::objectinst(const fmtref& cls, strxxx* name, crbtype* diskRow)
    : appinst(cls, name, diskRow, kInstObject, nullptr) {}

objectinst::objectinst(objectinst* source) {
  if (source && source->mConstructParm) {
    fldval copy = *source->mConstructParm;
    setconstructparm(copy);
  }
}

objectinst::~objectinst() { delete mConstructParm; }

objectinst* objectinst::make(const strxxx&, tqappfile*, short& err) {
  // An object instance is made of instance levels for its class and its
  // superclasses and constructed by its class's methods. Instance levels do
  // not carry classes yet (they come with the library layer's instances),
  // so no instance is made, even of an object class the library holds.
  err = kErrNotSupported;
  return nullptr;
}

objectinst* objectinst::makeduplicate(objectinst* source, short& err) {
  err = 0;
  if (!source) return nullptr;
  auto* copy = new (std::nothrow) objectinst(source);
  if (!copy) merror();
  return copy;
}

objectinst* objectinst::makefromdisk(const locptype&, const uchar* bytes, int32_t length, short& err) {
  err = 0;
  return static_cast<objectinst*>(appinst::makefromdisk(nullptr, bytes, length, 1));
}

void objectinst::deleteOrReuse() {
  // A pool member waiting in its pool stays with the pool.
  if (mPoolMember && !mAssigned) return;
  delete this;
}

int32_t objectinst::getdisklen() { return appinst::getdisklen(0); }

void objectinst::todisk(uchar* bytes) {
  crbtype* row = appinst::todisk(0);
  if (!row) return;
  // The columns written become the record's bytes.
  row->recunset(0, 0);
  hptr at;
  int32_t len = 0;
  row->getrec(at, len);
  if (at.han && len > 0) std::memcpy(bytes, at.address(), static_cast<std::size_t>(len));
  delete row;
}

void objectinst::setconstructparm(fldval& value) {
  if (!mConstructParm) {
    mConstructParm = new (std::nothrow) fldval;
    if (!mConstructParm) merror();
  }
  *mConstructParm = value;
  mConstructParm->makemine1();
}

bool objectinst::isvalid(tqappfile* lib) { return tqappfile::isvalid(lib); }
