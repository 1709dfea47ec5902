#pragma once
// Stored pictures held in the program's handles: the pictures the drawing
// layer makes (platform/storedpict.h) written into a handle. Kind 5
// pictures made here take the program's fixed palette as their colour
// table.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/storedpict.h"

// A picture of a pixmap, made in out, replacing what it held: with topng a
// kind 10 picture, without a kind 5 picture over the fixed palette. False
// when it cannot be made or encoded.
bool GDIpixmapToColorShared(HPIXMAP pm, handle& out, bool topng = true);
// Wraps the bytes of a classic vector picture as a kind 1 picture (16
// bytes longer). False when the handle cannot be made.
bool GDIconvToZemraPict(const uchar* data, int32_t length, handle& out);
