#pragma once
// The destination dialog: the user chooses where a report goes and with
// which settings (the device, its files, pages and port). The dialog's
// state is destdialog.h's; the user answers through a seam, and with
// nobody to answer the dialog is cancelled.

#include <cstdint>

#include "platform/types.h"

struct PRIdestParmStruct;

// Test seam: the user of the dialog, changing the destination shown
// (parmsonly: only its device's settings are offered, not the device);
// true for OK. Null: nobody answers (Cancel). Answers the previous one.
using destanswer = bool (*)(PRIdestParmStruct& shown, uchar parmsonly);
destanswer setdestanswer(destanswer answer);

// The dialog on parm: 7 for a null record, else 0 once it closed. ok is
// set when the user confirmed settings their device accepts; parm then
// holds them. An OK the device refuses keeps the dialog open: the user is
// asked again.
uint32_t PRIopenDestinationDialog(PRIdestParmStruct* parm, uchar parmsonly, uchar* ok);

// Choosing the report destination of the calling method stack: its device
// is closed when open, the dialog runs on it, and once confirmed the device
// chosen is closed when open and opened when it must be open before use.
// Errors become the runtime error (gPriDoError). True when confirmed.
bool gPriDoSelDest();
