#include "app/workwind.h"

namespace {
struct workstate {
  bool shown = false;
  int32_t message = 0;
  int64_t progress = 0;
  bool breakAllowed = false;
};
workstate sWork;
}  // namespace

void workwind(tqfld*, uchar breakAllowed, uchar, int32_t messageNumber, strxxx*, int32_t, uchar, strxxx*) {
  sWork.shown = true;
  sWork.message = messageNumber;
  sWork.progress = 0;
  sWork.breakAllowed = breakAllowed != 0;
}

bool isworkwind() { return sWork.shown; }

void workinc(int32_t step, uchar, uchar) {
  if (sWork.shown) sWork.progress += step;
}

void workclose() { sWork = workstate{}; }

int32_t workmessagenumber() { return sWork.shown ? sWork.message : 0; }
int64_t workprogress() { return sWork.progress; }
bool workbreakallowed() { return sWork.breakAllowed; }
