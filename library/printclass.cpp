// The slot of the class printing service and its built-in answers.

#include "library/printclass.h"

#include "core/util/service.h"

namespace {
serviceslot<classprintservice> gSlot;
}  // namespace

bool classprintservice::print(const fmtref&) { return false; }
bool classprintservice::printseveral(const fmtref*, int32_t) { return false; }

classprintservice* setclassprintservice(classprintservice* service) { return gSlot.set(service); }

bool printclass(const fmtref& cls) { return gSlot.get().print(cls); }
bool printclasses(const fmtref* classes, int32_t count) { return gSlot.get().printseveral(classes, count); }
