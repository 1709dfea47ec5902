#pragma once
// The break test of long list operations: advances the working message's
// progress bar and asks whether the user broke off.

#include "platform/types.h"

// When counter is above 500 and a working message is shown, advances its
// progress bar by counter / 100 and keeps counter mod 100; then answers
// timedesc(breakAllowed, 20, 0).
bool sortesc(short& counter, uchar breakAllowed, uchar workingMessageShown);
