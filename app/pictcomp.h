#pragma once
// Services on stored colour pictures: the run-length compression of their
// pixel data (as class records and icon pages keep it), the replacement of
// marker colours by system colours (so icons follow the user's appearance),
// and the placing of a picture inside a frame.
//
// Compressed stream: runs, each opened by a control byte n: 0-127 copy the
// next n + 1 bytes; 129-255 repeat the next byte 257 - n times; 128 ends.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/screen.h"
#include "platform/sharedpict.h"

// The header of a kind 5 picture (platform/sharedpict.h) read from and
// written to a picture's handle.
struct colourpicture : GDIcolourHeader {
  using GDIcolourHeader::read;
  bool read(const handle& picture);
  void write(handle& picture) const;
};

// Compresses n bytes into out (resized to the stream, end byte included, and
// its used length set). False when the stream would not be shorter than the
// input plus its control bytes, that is longer than n before the end byte.
bool compressImage(const uchar* bytes, int32_t n, handle& out);
// Decodes a stream of at most inlength bytes into out, sized to expected
// bytes (used length expected; bytes the stream leaves unset are zero).
// False when the stream would write more than expected or runs past
// inlength before its end.
bool uncompressImage(const uchar* bytes, int32_t inlength, int32_t expected, handle& out);

// The same on a whole kind 5 picture in place: the pixel data is replaced by
// its stream (or the stream by the pixel data) and the header's compressed
// flag and pixel length follow. False, with the picture unchanged, for other
// kinds, for a picture already in the asked form, or a header that does not
// fit the picture's bytes.
bool compressImage(handle& picture);
bool uncompressImage(handle& picture);

// Replaces the five marker colours of a kind 5 picture's colour table
// (entries from 1 up; entry 0 never) by the system colours they stand for.
// False when there is no picture to change.
bool replaceWithSysColors(handle& picture);

// Fits or aligns frame (inclusive rectangle, changed in place) to a picture
// of the given bounds. scale: with keepprop the frame shrinks along one axis
// so the picture scaled by the smaller ratio fills it (false without
// keepprop, or for an empty picture). Otherwise alignment's low four bits
// place it across (1 centre, 2 right) unless keephor, bits 4-7 down (1
// centre, 2 bottom) unless keepvert, and the frame takes the picture's size.
bool GDIalignPicture(qrect& frame, const qrect& picture, int32_t alignment, bool scale, bool keepprop, bool keephor,
                     bool keepvert);
