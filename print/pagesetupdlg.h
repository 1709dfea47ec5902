#pragma once
// The page setup dialog: the user changes a page setup (the current one or
// one a class keeps). Without a window layer the user answers through a
// seam; with nobody to answer the dialog is cancelled. Windows are not yet
// told that a setup they show changed: standard messages to every window
// come with the window layer.

#include <cstdint>

#include "platform/types.h"

struct PRIpageSetup;

// Test seam: the user of the dialog, changing the setup shown; true for
// OK. Null: nobody answers (Cancel). Answers the previous one.
using pagesetupanswer = bool (*)(PRIpageSetup& shown);
pagesetupanswer setpagesetupanswer(pagesetupanswer answer);

// The dialog on setup (null: the current page setup). The print interface
// must be open, else 21. accepted is set when the user confirmed: setup,
// or the current page setup, then holds what was chosen. 0, or the error
// of a current page setup that refuses what was chosen (not accepted).
uint32_t xPRIopenPageSetupDialog(PRIpageSetup* setup, uchar* accepted);

// Opens the print interface around the dialog; an error becomes the
// runtime error (gPriDoError). True when the user confirmed.
bool gPriDoPageSetup(PRIpageSetup* setup);
