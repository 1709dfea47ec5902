// The state of the working message.

#include "app/workwind.h"

namespace {
struct workstate {
  bool shown = false;
  int32_t message = 0;
  int64_t progress = 0;
  bool breakAllowed = false;
};
// Owned by the main thread: long operations open the message from the
// stack that holds the execution turn, and the event layer reads it there.
workstate sWork;
}  // namespace

void workopen(uchar breakAllowed, int32_t messageNumber) {
  sWork.shown = true;
  sWork.message = messageNumber;
  sWork.progress = 0;
  sWork.breakAllowed = breakAllowed != 0;
}

bool workshown() { return sWork.shown; }

void workadvance(int32_t step) {
  if (sWork.shown) sWork.progress += step;
}

void workshut() { sWork = workstate{}; }

int32_t workmessagenumber() { return sWork.shown ? sWork.message : 0; }
int64_t workprogress() { return sWork.progress; }
bool workbreakallowed() { return sWork.breakAllowed; }
