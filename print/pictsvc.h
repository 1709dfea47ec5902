#pragma once
// What the print engine needs of the picture manager, which lies above it:
// the bounds of a stored picture and the placing of a picture inside a
// frame, for pictures that take their size from their content and for a
// report's page background. The manager installs its answers
// (setprintpictureservice); the built-in ones say there is no picture to
// size, so such a picture is refused rather than placed at a wrong size.

#include <cstdint>

#include "platform/screen.h"
#include "platform/types.h"

class printpictureservice {
 public:
  virtual ~printpictureservice() = default;
  // The bounds of the picture in data, in its pixels (inclusive right and
  // bottom); false when there is none this program can size.
  virtual bool bounds(const uchar* data, int32_t length, qrect& out);
  // Places frame (screen pixels, inclusive, changed in place) over a
  // picture of the given bounds by alignment, as the picture manager
  // aligns pictures; false when it could not.
  virtual bool align(qrect& frame, const qrect& picture, int32_t alignment);
};

printpictureservice* setprintpictureservice(printpictureservice* service);
printpictureservice& printpictures();
