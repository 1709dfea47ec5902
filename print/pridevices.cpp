// The screen devices: their flags, and their refusal of the output they
// cannot make yet.

#include "print/pridevices.h"

PRIoutputScreen::PRIoutputScreen(bool paged) {
  mDevice = paged ? kDevPreview : kDevScreen;
  mFlags = static_cast<uchar>((mFlags & ~kCharDevice) | kKeepsPages | kPaged | kAvailable);
}

uint32_t PRIoutputScreen::validateParms(PRIdestParmStruct*) { return kPriErrNoDevice; }

uint32_t PRIoutputScreen::open(PRIjobStruct*, PRIdestParmStruct*) { return kPriErrNoDevice; }
