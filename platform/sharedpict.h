#pragma once
// The 40-byte header of a shared colour picture and its byte order. Stored
// pictures keep every number big-endian; `SwapPixmap` turns the header
// between that order and the machine's (the same call does both ways).

#include <cstdint>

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
