#pragma once
// The creation record of a background object made from its record (a
// field's creation record with the object's ident and user info), and the
// compression of the colour pictures picture objects store, which the
// application shell provides when the program is loaded.

#include <cstdint>
#include <string>

#include "fields/tqfld.h"

class fldval;
class handle;

// Columns and bits of an object's record that more than one file reads
// (others are named in convrecords.h).
namespace bobjrec {
inline constexpr short kColBobjKind = 3;  // of a field record of type 19
inline constexpr short kColLineFlags = 13;
inline constexpr short kColStyle = 17, kColJustification = 18, kColLine = 19, kColPattern = 20, kColFloat = 21;
inline constexpr short kColPen = 31, kColTextColour = 32, kColBorderStyle = 42;
// A component object's library and control names.
inline constexpr short kColCompLibrary = 45, kColCompControl = 46;
// Bits of the line-flags column: hidden; a line's border; a picture not
// cached, tiled.
inline constexpr uint32_t kHiddenBit = 0x1, kLineBorderBit = 0x400;
inline constexpr uint32_t kPictureNoCacheBit = 0x100000, kPictureTiledBit = 0x400000;
// Bits of the line-flags column: inherited from a superclass; not enabled
// in design.
inline constexpr uint32_t kInheritedBit = 0x40, kDisabledInDesignBit = 0x800000;
// The creation record's design flag.
inline constexpr uchar kCreateDesign = 0x01;
}  // namespace bobjrec

struct BOBJcreateStruct : FMTcreateStruct {
  int32_t ident = 0;
  const fldval* userinfo = nullptr;  // null: none
};

// What compresses and expands a stored colour picture in place (false,
// the picture unchanged, for one of another kind or already in the form
// asked). The built-in codec changes nothing and says so.
struct BOBJpictureCodec {
  bool (*compress)(handle& picture) = nullptr;
  bool (*uncompress)(handle& picture) = nullptr;
};
// Installs codec; the previous one.
BOBJpictureCodec BOBJsetPictureCodec(const BOBJpictureCodec& codec);
// The picture bytes compressed (for storing) or expanded (as read), in
// place; false when the codec left them as they were.
bool BOBJcompressPicture(std::string& bytes);
bool BOBJuncompressPicture(std::string& bytes);
