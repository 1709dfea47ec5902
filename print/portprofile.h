#pragma once
// Serial port profile files: the settings record of a serial port kept in
// one of two forms, told apart by their first five bytes. A file of its own
// because the bytes come from a file the user chooses.
//
//   "DeDIV" form:  0   5   "DeDIV"
//                  5   27  read, not used
//                  32  80  the settings record
//   "VTR40" form:  0   5   "VTR40"
//                  5   ..  one stored row: column 1 the text "DeDIV",
//                          column 3 a binary value whose first 80 bytes
//                          are the settings record

#include <cstdint>

#include "platform/serialport.h"
#include "platform/types.h"

class qfile;

// Not a port profile.
inline constexpr int16_t kErrNotPortProfile = -15;

// Reads the settings record of an open port profile file: 0, the file
// layer's read error, kErrNotPortProfile (the record unchanged), or 1
// after an internal error report ("base" 3: no row after the header, the
// value the bytes after it; "base" 4: the row's bytes cannot be read). The
// "VTR40" form copies at most the bytes column 3 holds; the rest of the
// record stays as it was.
int16_t readProfileData(qfile& file, tagDCB& settings);
