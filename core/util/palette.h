#pragma once
// The program's fixed palette of 256 colours and a library's colour map,
// which turns the colour numbers of old class data and of notation into
// palette indexes. Colours are 0x00BBGGRR; a value with the top bit set
// names a system colour of the drawing layer.
//
// Kept below the library and calculation layers because both use them: the
// library loads and saves its map, a calculation function packs colours.

#include <cstdint>

class ZemraPalette {
 public:
  static constexpr int kEntries = 256;
  static constexpr int32_t kFirstText = 23950;  // 32 texts of 8 colours, 6 hex digits each
  static constexpr int kTexts = 32;

  // Fills the palette from the texts of the resource catalogue.
  void loadfixedpalette();
  // Entry i, -1 outside 0-255.
  int32_t getcolor(int32_t i) const;
  // The entry equal to colour, else the nearest by the sum of the byte
  // differences of the exclusive or (the first on a tie).
  int32_t findindexfromcolor(uint32_t colour) const;
  static uint32_t rgbfunction(int32_t red, int32_t green, int32_t blue) {
    return (static_cast<uint32_t>(red) & 0xFF) | (static_cast<uint32_t>(green) << 8 & 0xFF00) |
           (static_cast<uint32_t>(blue) << 16 & 0xFF0000);
  }
  // Entries 8i to 8i + 7 from text i: three pairs of upper-case hex digits
  // per colour (red, green, blue); an empty text leaves its entries.
  void settext(int i, const char* text, int length);

 private:
  uint32_t mColors[kEntries] = {};
};

// The palette of the run, loaded on first use and never changed after.
const ZemraPalette& currentpalette();

class colormap {
 public:
  static constexpr int kEntries = 272;
  static constexpr int kBytes = 2 + 2 * kEntries;  // 546: header word and the entries
  static constexpr uint32_t kNoColour = 0xFFFFFFFF;

  // A new map is all zeros.
  colormap() = default;

  // The colour of colour number c (entry c + 1) through the palette;
  // kNoColour (-1) outside 1-271 or for an entry that holds no index.
  uint32_t getcolorfromind(int32_t c) const;
  // The colour of a colour constant (2001-2016); 0 for any other number.
  static uint32_t getcolorconstant(int32_t constant);
  // Entry c + 1 becomes the nearest palette index of the constant's colour.
  void setcolorconstant(int32_t constant, int32_t c);
  // Entries 1 to 16 the nearest palette indexes of the colours, entries 17
  // to 272 the palette indexes 0 to 255 in order.
  void setdefault(const uint32_t (&colours)[16]);
  void clear();
  void swapcolorentries();

  // Entry n (1-272) as stored; 0 outside.
  uint16_t entry(int n) const { return n >= 1 && n <= kEntries ? mEntries[n - 1] : 0; }
  void setentry(int n, uint16_t v) {
    if (n >= 1 && n <= kEntries) mEntries[n - 1] = v;
  }
  uint16_t header() const { return mHeader; }
  // The stored form in the machine's byte order: the header word then the
  // entries; from copies at most kBytes over the start of the map.
  void to(unsigned char* out) const;
  void from(const unsigned char* in, int length);

 private:
  uint16_t mHeader = 0;
  uint16_t mEntries[kEntries] = {};
};
