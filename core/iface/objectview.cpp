// The slot of the object service and its built-in answers: no instance is
// live, none is made, and a reference names nothing.

#include "core/iface/objectview.h"

#include <cstring>

#include "core/iface/clientsvc.h"
#include "core/util/service.h"

namespace {
serviceslot<objectservice> gSlot;
}  // namespace

objectservice& objects() { return gSlot.get(); }
objectservice* setobjectservice(objectservice* service) { return gSlot.set(service); }

bool objectservice::islive(const objectinst*) { return false; }
superinst* objectservice::level(objectinst*) { return nullptr; }
bool objectservice::bound(const objectinst*) { return false; }
objectinst* objectservice::make(const strxxx&, tqappfile*, short& err) {
  err = kErrNotSupported;
  return nullptr;
}
// Stored bytes make nothing: they stay as they are.
objectinst* objectservice::fromdisk(const locptype&, const uchar*, int32_t, short& err) {
  err = 0;
  return nullptr;
}
// No instance is live to copy.
objectinst* objectservice::duplicate(objectinst*, short& err) {
  err = 0;
  return nullptr;
}
int32_t objectservice::disklen(objectinst*) { return 0; }
void objectservice::todisk(objectinst*, handle&) {}
void objectservice::release(objectinst*) {}
void objectservice::name(objectinst*, strxxx&) {}
bool objectservice::constructed(objectinst*) { return false; }
void objectservice::construct(objectinst*, const locptype&, fldval*) {}
void objectservice::setconstructparm(objectinst*, fldval&) {}
void objectservice::setobjecttask(objectinst*, fldfnxn&) {}
void objectservice::setholder(objectinst*, fldfnxn&, tqitemref*, uchar) {}
objectref* objectservice::makeref(objectinst*, uchar) { return nullptr; }
objectinst* objectservice::refinst(const objectref*) { return nullptr; }
void objectservice::freeref(objectref*) {}
bool objectservice::initlist(lsttype*, const strxxx&, tqappfile*, fldval*, uchar) { return false; }
void objectservice::initheldlist(lsttype*, fldval*, uchar) {}
void objectservice::flatten(const objectref*, uchar* bytes) { std::memset(bytes, 0, 8); }
objectref* objectservice::unflatten(const uchar*) { return nullptr; }
