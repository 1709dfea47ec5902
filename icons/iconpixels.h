#pragma once
// Pixel helpers of icon pages shared by the icon store, the image
// operations of open icon files and the icon editor: copies and fills of
// pixmap rectangles, alpha pictures made from the transparent green, the
// stored picture of a page decoded or drawn back into the full layout, and
// the 256-colour picture's compaction.

#include <cstdint>

#include "platform/pixmap.h"
#include "platform/screen.h"

class fldval;

// Copies the pixels of fromRect into toRect (the smaller width and height
// of the two, from each one's top left): 1, 3 or 4 bytes a pixel as they
// are, 4 to 3 keeping the first three, 3 to 4 adding 255; other pairs copy
// nothing. Pixels outside either pixmap are left out. Answers from.
HPIXMAP gCopyHPIXMAPPixels(HPIXMAP from, HPIXMAP to, const qrect& fromRect, const qrect& toRect);
// Copies a rectangle into another of any size (nearest pixel), colour and
// alpha of each pixel, so that the two pixmaps' pixel orders may differ;
// pixels outside either pixmap are left out.
void gStretchPixels(HPIXMAP from, const qrect& src, HPIXMAP to, const qrect& dst);
// Sets every byte of the pixels of a rectangle (inclusive) to value.
void gFillPixMap(HPIXMAP pixmap, const qrect& rect, uchar value);
// A new RGBA bitmap of a picture: the green transparent colour becomes
// transparent (colour 0, alpha 0), every other pixel opaque. The given
// bitmap is deleted.
HBITMAP replaceTransWithAlpha(HBITMAP bitmap);
// A stored page picture as a new 32-bit pixmap of its own size, null when
// there is none or it does not decode.
HBITMAP gDecodePagePicture(const fldval& picture);
// A stored page picture in the full layout: a cell page as a new 960 x 80
// bitmap (white where the page holds no icons), other pages at their own
// size. Null when there is no picture of a free-size or cursor page.
HBITMAP gExpandStoredPage(const fldval& picture, int32_t flags);
// A 256-colour picture stored without run-length compression is compacted
// in place when that makes it shorter; other encodings are left. True when
// it changed.
bool gCompressStoredPicture(fldval& picture);
