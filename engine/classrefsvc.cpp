// The built-in answers of the class reference service (no class is known)
// and its slot.

#include "engine/classrefsvc.h"

#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "engine/method/handlers.h"

namespace {

serviceslot<classrefservice>& slot() {
  static serviceslot<classrefservice> s;
  return s;
}

}  // namespace

void classrefservice::fullname(const classref&, strxxx& name) { name.clear(); }
bool classrefservice::findfullname(classref&, const strxxx&, tqappfile*, short*, uchar) { return false; }
bool classrefservice::hasinstances(short) { return false; }
bool classrefservice::isreadonly(const classref&) { return false; }
bool classrefservice::canprint(const classref&) { return false; }
bool classrefservice::isquorvel(const classref&) { return false; }
int16_t classrefservice::command(classref&, short, strxxx*) { return kErrCmdUnavailable; }
int16_t classrefservice::protect(classref&) { return kErrCmdUnavailable; }
bool classrefservice::print(const fmtref*, int32_t) { return false; }
void classrefservice::redraw(classref&) {}
bool classrefservice::redrawsoff() { return false; }
void classrefservice::setredrawsoff(bool) {}
int16_t classrefservice::binary(const classref&, handle&) { return kErrCmdUnavailable; }
bool classrefservice::definitionbinary(tqappfile*, rdeftype*, handle&) { return false; }
bool classrefservice::editnotcheckedout() { return false; }
void classrefservice::seteditnotcheckedout(bool) {}
int32_t classrefservice::superclass(const tqappfile*, int32_t) { return 0; }
void classrefservice::setsuperclass(tqappfile*, int32_t, int32_t) {}
void classrefservice::fileclass(tqappfile*, int32_t, classref&) {}
void classrefservice::iconlibrarychanged(tqappfile*) {}
tqitemref* classrefservice::makemethoditem(const locptype&, const classref&, short, short) { return nullptr; }
tqitemref* classrefservice::makeindexitem(const locptype&, const classref&, short) { return nullptr; }

classrefservice& classrefs() { return slot().get(); }
classrefservice* setclassrefservice(classrefservice* service) { return slot().set(service); }
