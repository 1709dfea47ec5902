// sortesc: the break test of long list operations, which also advances the
// working message; kept apart so that list code needs no more than this.

#include "core/data/sortesc.h"

#include "core/iface/appsvc.h"
#include "platform/userbreak.h"

bool sortesc(short& counter, uchar breakAllowed, uchar workingMessageShown) {
  if (counter > 500 && workingMessageShown) {
    workinc(counter / 100, 0, 0);
    counter = static_cast<short>(counter % 100);
  }
  return timedesc(breakAllowed, 20, 0);
}
