// Setting the current report class and sort fields of a method stack, and
// the slot of the print engine's service with its built-in answers.

#include "engine/method/reportclass.h"

#include "core/data/cdeftype.h"
#include "core/iface/gmvars.h"
#include "core/util/service.h"

namespace {
serviceslot<reportclassservice> gSlot;
}  // namespace

bool reportclassservice::classmadecurrent(const classref&, std::shared_ptr<stfldtype>&) { return false; }
void reportclassservice::sortfieldsset(const stfldtype*) {}

reportclassservice* setreportclassservice(reportclassservice* service) { return gSlot.set(service); }

void setcurrentreport(threadGMvars& gm, const classref& cls) {
  gm.repclass = cls;
  if (cls.app == nullptr && cls.cls == 0) return;
  gSlot.get().classmadecurrent(cls, gm.sortfields);
}

void setsortfields(threadGMvars& gm, std::shared_ptr<stfldtype> fields) {
  gm.sortfields = std::move(fields);
  gSlot.get().sortfieldsset(gm.sortfields.get());
}
