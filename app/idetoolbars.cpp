// Setting up the development environment's tool groups at start-up.

#include "app/idetoolbars.h"

#include "core/util/config.h"
#include "menus/toolbars.h"

void setupToolBar() {
  if (gTLBmanager == nullptr) return;
  for (int16_t i = 0; i < kIdeToolgroupCount; ++i) {
    const int32_t group = kIdeToolgroupFirst + kIdeToolgroupStep * i;
    int32_t shown = 1;
    CFGgetConfigLong(cfgIdeToolbars, kIdeToolgroupItemFirst + i, shown, 1);
    if (shown == 0 || gTLBmanager->findToolgroup(group) >= 0) continue;
    gTLBmanager->addToolGroup(0, group);
    // The standard group's buttons that need a library follow the
    // libraries once that group has its tool objects; the groups here are
    // names on a toolbar and have none yet.
  }
}
