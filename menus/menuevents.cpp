// The menu side of event commands. Mouse events in the bar need a bar on
// the screen, which this program does not have; the idle pass works on
// the records alone.

#include "menus/menuevents.h"

#include "engine/tqcmd.h"
#include "menus/qmenu.h"

namespace {

constexpr int32_t kEvIdleUpdate = 38;

// The event is never taken: the runtime and the machine layer still see it.
tqcmd* menulayer(tqcEv* ev) {
  if (ev != nullptr && ev->code == kEvIdleUpdate) {
    qmenu::checkdispose();
    qmenu::mbardraw(0);
  }
  return nullptr;
}

}  // namespace

void installmenulayer() { tqcEv::smLayers[tqcEv::kLayerMenu] = menulayer; }
