// The menu side of event commands: the idle pass disposes of menus no
// longer used, brings the bar in step and, with the main window, its top
// toolbar. The main window takes its own mouse events.

#include "menus/menuevents.h"

#include "engine/tqcmd.h"
#include "menus/dockwindow.h"
#include "menus/mbarwindow.h"
#include "menus/qmenu.h"

namespace {

// The runtime's idle event (an event of the window layer and runtime, not
// the field event of that number).
constexpr int32_t kRuntimeIdleEvent = 38;

// The event is never taken: the runtime and the machine layer still see it.
tqcmd* menulayer(tqcEv* ev) {
  if (ev != nullptr && ev->code == kRuntimeIdleEvent) {
    qmenu::checkdispose();
    qmenu::mbardraw(0);
    // The main window's top toolbar follows the toolbar instances.
    if (menubarwindow::current() != nullptr) dockwindow::refresh();
  }
  return nullptr;
}

}  // namespace

void installmenulayer() { tqcEv::smLayers[tqcEv::kLayerMenu] = menulayer; }
