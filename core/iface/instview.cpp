// The slot of the instance service and its built-in answers: no instance
// is live, none is made, and there is no built-in task.

#include "core/iface/instview.h"

#include "core/util/service.h"

namespace {
// Holds the service that the two functions below hand out and replace. Since instanceservice
// defines each of its virtual members itself, it can stand in as the built-in service, and an
// installed one inherits these negative answers for members it doesn't override.
serviceslot<instanceservice> gSlot;
}  // namespace

instanceservice& instances() { return gSlot.get(); }
instanceservice* setinstanceservice(instanceservice* service) { return gSlot.set(service); }

bool instanceservice::islive(const appinst*) { return false; }
bool instanceservice::islive(const appinst*, int32_t) { return false; }
classref instanceservice::classof(const superinst*) { return classref{}; }
superinst* instanceservice::next(const superinst*) { return nullptr; }
// The location isn't written here, nor in levellocation, so a caller that reads it afterwards must
// have given it a value first.
void instanceservice::location(appinst*, locptype&) {}
void instanceservice::levellocation(const superinst*, locptype&) {}
superinst* instanceservice::level(appinst*) { return nullptr; }
bool instanceservice::islevel(const superinst*) { return false; }
bool instanceservice::islevel(const superinst*, int32_t) { return false; }
int32_t instanceservice::ident(const superinst*) { return 0; }
int32_t instanceservice::instident(const appinst*) { return 0; }
superinst* instanceservice::task(superinst*) { return nullptr; }
superinst* instanceservice::top(superinst*) { return nullptr; }
appinst* instanceservice::whole(superinst*) { return nullptr; }
// Leaves the text as the caller passed it; it isn't emptied.
void instanceservice::name(appinst*, strxxx&) {}
void instanceservice::setnotation(appinst*, fldfnxn&) {}
bool instanceservice::hasvarstates(superinst*) { return false; }
void instanceservice::markvarstate(superinst*, short, uchar) {}
// False means that nothing was closed, so the instance must not be taken as gone.
bool instanceservice::close(appinst*, uchar, uchar, uchar) { return false; }
// Null is an ordinary result here and in fromdisk: a list can end up without an instance.
appinst* instanceservice::copyfor(lsttype*, appinst*) { return nullptr; }
appinst* instanceservice::fromdisk(lsttype*, const uchar*, int32_t, uchar) { return nullptr; }
crbtype* instanceservice::todisk(appinst*, uchar) { return nullptr; }
superinst* instanceservice::builtintask() { return nullptr; }
