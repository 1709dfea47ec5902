#pragma once
// Shared colour pictures: the 40-byte header and its byte order (stored
// pictures keep every number big-endian; `SwapPixmap` turns the header
// between that order and the machine's, the same call both ways), the
// header's reading, and the run-length compression of their pixel data.

#include <cstdint>
#include <vector>

struct SharedColorPicture {
  uint16_t size;        // 40
  uint8_t marker1;      // 204
  uint8_t marker2;      // 16
  uint16_t rowBytes;    // bytes per row of the pixel data
  int16_t top, left, bottom, right;  // bounds (exclusive right and bottom)
  uint16_t pixelType;   // 0 indexed, 16 direct
  uint16_t pixelSize;   // bits per pixel
  uint16_t cmpCount;    // components
  uint16_t cmpSize;     // bits per component
  uint16_t ctSize;      // colour table bytes (entries * 8 + 8): where the pixel data starts
  uint32_t pixLength;   // pixel data bytes
  uint16_t compressed;  // 1: the pixel data is run-length compressed
  uint16_t spare;
  uint32_t reserved1;
  uint32_t reserved2;
};
static_assert(sizeof(SharedColorPicture) == 40, "the stored header is 40 bytes");

// Stored pictures begin with a 16-byte header whose byte 1 is the kind; the
// shared colour picture header follows it.
inline constexpr int kPictHeader = 16;
inline constexpr int kPictBody = kPictHeader + static_cast<int>(sizeof(SharedColorPicture));  // 56
inline constexpr uint8_t kPictKindColour = 5;
inline constexpr uint8_t kPictKindPng = 10;

void SwapPixmap(SharedColorPicture& pm);

// The header of a kind 5 picture read into machine order, with where its
// pixel data lies (after the colour table); read is false when the picture
// is not kind 5 or its header and pixel data do not fit its bytes.
struct GDIcolourHeader {
  SharedColorPicture pm{};
  int32_t pixels = 0;  // offset of the pixel data in the picture
  int32_t length = 0;  // pixel data bytes

  bool read(const uint8_t* data, int32_t n);
  // Writes the header back in stored order at its place in a picture.
  void write(uint8_t* picture) const;
};

// Puts the system colours (3D face, shadow and highlight, window, window
// text) in for the five marker colours of a kind 5 picture's colour table
// (entries 255 down to 1; entry 0 stays); a system colour of pure white
// goes in as 0xEEEE grey. False when the bytes hold no kind 5 picture.
bool GDIreplaceMarkerColours(uint8_t* picture, int32_t length);

// The run-length compression of pixel data: runs, each opened by a control
// byte n: 0-127 copy the next n + 1 bytes; 129-255 repeat the next byte
// 257 - n times; 128 ends. Compressing fails when the stream would be
// longer than its input before the end byte.
bool GDIcompressRuns(const uint8_t* in, int32_t n, std::vector<uint8_t>& out);
// Decodes at most inlength bytes into expected bytes (zero where the stream
// leaves them); false when it would write more than expected or runs past
// inlength before its end.
bool GDIexpandRuns(const uint8_t* in, int32_t inlength, int32_t expected, std::vector<uint8_t>& out);
