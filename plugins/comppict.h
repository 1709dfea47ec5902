#pragma once
// Picture formats and their conversion: the built-in formats (the shared
// picture, the shared colour picture of 24 bits, of 256 colours and of
// another depth, PNG, and PICT kept as bytes) and the formats component
// libraries convert (a library that declares a format answers messages
// 0x3b0000 to 0x3f0000), the format of a picture value, conversion into
// the program's form and between any two formats, and a picture's size.
//
// Decoding and encoding the program's stored pictures belong to the
// picture manager, above the plug-in host: it installs them here.

#include <cstdint>
#include <string>

#include "core/util/handle.h"

class fldval;
class lsttype;
struct HPIXMAPstruct;
struct qrect;

class picturehostservice {
 public:
  virtual ~picturehostservice() = default;
  // The bounds of a stored picture (inclusive); all zero when it has none.
  virtual void bounds(const uint8_t* data, int32_t length, qrect& out);
  // A shared picture (kinds 5 and 10) as a new 32-bit pixmap; null when
  // it does not decode.
  virtual HPIXMAPstruct* tobitmap(uint8_t* data, int32_t length);
  // A pixmap as a shared colour picture: a PNG one (topng) or one of 256
  // colours; false when it cannot be made.
  virtual bool frombitmap(HPIXMAPstruct* pixmap, handle& out, bool topng);
};
picturehostservice* setpicturehostservice(picturehostservice* service);
picturehostservice& picturehost();

// Positions of the built-in formats (the entries of resource 24969).
enum : int16_t {
  kPictShared = 1,
  kPictShared24 = 2,
  kPictPNG = 3,
  kPictShared256 = 4,
  kPictSharedOther = 5,
  kPictPICT = 6,
};

bool gIsPNG(const uint8_t* data, int32_t length);
// The size of a picture in pixels: false when it cannot be measured.
bool gPictSize(fldval& picture, int32_t& width, int32_t& height);
// Through the manager; empty results without one.
lsttype* gBuildPictList(uint8_t askLibraries, uint8_t addAll);
void gGetPictType(fldval& picture, std::string& name);
bool gPictConvFrom(const std::string& format, fldval& picture, fldval& out);
bool gPictConvTo(const std::string& from, fldval& picture, const std::string& to, fldval& out);
// The built-in format names in position order (from resource 24969).
std::string builtinPictName(int16_t position);
