// The built-in answers of the system table service (no table is kept) and
// its slot.

#include "engine/notation/systablesvc.h"

#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "engine/method/handlers.h"

namespace {

// Local to the function so that it exists at the first call, even one made while other files'
// static objects are still being set up.
serviceslot<systableservice>& slot() {
  static serviceslot<systableservice> s;
  return s;
}

}  // namespace

// The answer without a table is UINT32_MAX and not 0, so callers have to test for it before using
// the number as a colour.
uint32_t systableservice::colour(const tqappfile*, int32_t) { return UINT32_MAX; }
void systableservice::setcolour(tqappfile*, int32_t, uint32_t) {}
colormap* systableservice::colourmap(tqappfile*) { return nullptr; }
int16_t systableservice::savecolours(tqappfile*) { return kErrCmdUnavailable; }
int16_t systableservice::savecolourmap(tqappfile*) { return kErrCmdUnavailable; }
void systableservice::dateformat(tqappfile*, int32_t, str255& text) { text.clear(); }
void systableservice::setdateformat(tqappfile*, int32_t, const strxxx&) {}
int16_t systableservice::savedateformats(tqappfile*) { return kErrCmdUnavailable; }
// The text keeps what the caller put in it, whereas dateformat empties its own.
void systableservice::format(const tqappfile*, short, short, str255&) {}
void systableservice::setformat(tqappfile*, short, short, const strxxx&) {}
int16_t systableservice::saveformats(tqappfile*, short) { return kErrCmdUnavailable; }
bool systableservice::validformat(const strxxx&, short, strxxx& error) {
  // Refused with an empty message: callers must go by the bool and not by whether error holds
  // text.
  error.clear();
  return false;
}
bool systableservice::validmask(const strxxx&, strxxx& error) {
  error.clear();
  return false;
}
bool systableservice::fontinstalled(bool, const strxxx&) { return false; }
int16_t systableservice::savefonts(tqappfile*, bool) { return kErrCmdUnavailable; }
libfonttable* systableservice::fonttable(tqappfile*, bool) { return nullptr; }
int16_t systableservice::putblock(tqappfile*, const strxxx&, const uchar*, int32_t) { return kErrCmdUnavailable; }
int16_t systableservice::getblock(tqappfile*, const strxxx&, std::vector<uchar>& block) {
  // Emptied so that bytes of an earlier read cannot pass for this block. The 1 differs from the
  // error of putblock, so test for nonzero.
  block.clear();
  return 1;
}

systableservice& systables() { return slot().get(); }
systableservice* setsystableservice(systableservice* service) { return slot().set(service); }
