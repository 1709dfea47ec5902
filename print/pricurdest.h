#pragma once
// The current report destination of the running method stack, which the
// destination commands choose and every job a method starts copies, and
// the functions that set it, open, close, flush and feed its device, with
// the conversion of a print error into the runtime error a method sees.

#include <cstdint>

#include "print/pridest.h"

// The stack's destination (the defaults of PRIinitDestinationParms until
// it is set). It owns a list of plug-in devices' stored parameters, and
// takes it again whenever its record is left without one.
PRIdestParmStruct& gPriCurDest();

// Makes a device the destination: its window, page range, window rectangle
// and screen options cleared (the user's paged, form feed, line limit and
// page frame settings kept).
void gPriSetDest(int32_t device);
// 0 when the device is open; else 8162 for the port, 8159 for the text
// file, 16 for any other device.
int32_t gPriIsDestOpen(int32_t device);
// 0 when the device need not be opened before use, or is open; else as
// gPriIsDestOpen.
int32_t gPriTestDestOpen(int32_t device);
// Opens a device outside any job with the destination's parameters.
int32_t gPriOpenDest(int32_t device);
void gPriCloseDest(int32_t device);
// With a job, a device that cannot flush counts as flushed.
int32_t gPriFlush(int32_t device, const void* job);
// Raw data to a device that takes data; text (with an end of line and a
// form feed when asked) to one that takes text. Without a job, 2 for a
// device that takes neither. Text for a device that does not take it
// goes into the job's report run as a text object (0 for a job without a
// callback; 2 when the callback is not a report run).
int32_t gPriTransmit(int32_t device, const uchar* data, int32_t length);
int32_t gPriTransmit(int32_t device, const void* job, const uchar* text, int32_t length, uchar endofline,
                     uchar newpage);
// 0 for 0, 3 for a cancel (23); any other code becomes the runtime error
// 100000 + the number of its text's prefix, with the text, and that number
// is the result.
int32_t gPriDoError(uint32_t code);
