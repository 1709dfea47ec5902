#pragma once
// The plug-in's own strings, case tables and number texts. A string is the
// program's length-prefixed layout (capacity, character set, length,
// characters and one spare byte), always in the program's character set 2,
// so that a plug-in hands it to the program through the callback tables as
// it stands. Case mapping uses fixed Mac Roman tables of the plug-in's own
// rather than the program's character maps.

#include <cstdint>

class strxxx {
 public:
  strxxx(const strxxx&) = delete;

  // --- content ---
  void assign(const strxxx& other);
  strxxx& operator=(const strxxx& other) {
    assign(other);
    return *this;
  }
  // n bytes (cut to the capacity).
  void setbytes(const uint8_t* bytes, int32_t n);
  void concat(const strxxx& other);
  void concat(uint8_t ch);
  void concat(const strxxx& a, const strxxx& b) {
    concat(a);
    concat(b);
  }
  // Inserts as much of text as fits at position (1 to length + 1).
  void insert(const strxxx& text, int16_t position);
  void insert(uint8_t ch, int16_t position);
  // Removes up to count characters from position (1 to length).
  void deleet(int16_t position, int16_t count);
  // Becomes the part of source from position of at most count characters.
  void copy(const strxxx& source, int16_t position, int16_t count);

  // --- comparing and finding ---
  // The difference of the first differing bytes; with equal beginnings the
  // longer string is greater (1 or -1).
  int16_t compare(const strxxx& other) const;
  // The same without regard to case: -1, 0 or 1.
  int16_t uprCmp(const strxxx& other) const;
  // Positions from 1; 0 when absent (or when either string is empty).
  int16_t pos(uint8_t ch) const;
  int16_t pos(const strxxx& text) const;

  // --- changing case and markers ---
  void upps();
  void convcase(uint8_t upper);
  // The characters followed by a zero byte (the spare byte takes it).
  uint8_t* cString();
  // Every "$" becomes a zero byte.
  void repWith0();
  // Replaces the first "$" (insertStr0: the first zero byte) with text,
  // only when the whole result fits; an empty text just removes the marker.
  void insertStr(const strxxx& text);
  void insertStr0(const strxxx& text);
  // Writes text at column (or, with right, ending just before it), filling
  // the gap with blanks; with asCode appends a tab-stop code instead.
  void justify(const strxxx& text, int16_t column, uint8_t right, uint8_t asCode);

  // --- access ---
  uint8_t capacity() const { return mCap; }
  uint8_t cset() const { return mCset; }
  uint8_t len() const { return mLen; }
  void setLength(int32_t n);
  bool empty() const { return mLen == 0; }
  uint8_t* chars() { return reinterpret_cast<uint8_t*>(this) + 3; }
  const uint8_t* chars() const { return reinterpret_cast<const uint8_t*>(this) + 3; }
  // 1-based character access.
  uint8_t& operator[](int16_t i) { return chars()[i - 1]; }
  uint8_t operator[](int16_t i) const { return chars()[i - 1]; }

  // The character set of every plug-in string.
  static constexpr uint8_t kCset = 2;

 protected:
  explicit strxxx(uint8_t capacity) : mCap(capacity) {}
  ~strxxx() = default;

 private:
  bool replaceMarker(uint8_t marker, const strxxx& text);

  uint8_t mCap;
  uint8_t mCset = kCset;
  uint8_t mLen = 0;
};

// A string of capacity CAP (the storage after the header is CAP + 1 bytes).
template <int CAP>
class strfixed : public strxxx {
  static_assert(CAP >= 1 && CAP <= 255, "a string holds 1 to 255 characters");

 public:
  strfixed() : strxxx(CAP) { mChars[0] = 0; }
  // The one character ch, or empty when it is 0.
  explicit strfixed(uint8_t ch) : strfixed() {
    if (ch) concat(ch);
  }
  strfixed(const strxxx& other) : strfixed() { assign(other); }
  strfixed(const strfixed& other) : strfixed() { assign(other); }
  strfixed(int32_t n, const uint8_t* bytes) : strfixed() { setbytes(bytes, n); }
  strfixed(int32_t n, const char* bytes) : strfixed() { setbytes(reinterpret_cast<const uint8_t*>(bytes), n); }
  // A zero-terminated text, read up to its zero byte or the capacity.
  explicit strfixed(const uint8_t* text) : strfixed() {
    int32_t n = 0;
    while (text && n < CAP && text[n]) ++n;
    setbytes(text, n);
  }
  // A C string, cut to the capacity.
  explicit strfixed(const char* text) : strfixed(reinterpret_cast<const uint8_t*>(text)) {}
  strfixed& operator=(const strxxx& other) {
    assign(other);
    return *this;
  }
  strfixed& operator=(const strfixed& other) {
    assign(other);
    return *this;
  }

 private:
  uint8_t mChars[CAP + 1];
};

using str255 = strfixed<255>;
using str80 = strfixed<80>;
using str31 = strfixed<31>;
using str15 = strfixed<15>;

// Removes leading and/or trailing blanks.
void stripblank(strxxx& text, uint8_t leading, uint8_t trailing);

// Case helpers over the fixed tables (made on first use, freed by
// gStrFreeMem at unload).
void uppC(uint8_t* bytes, int32_t length);
uint8_t uppC(uint8_t ch);
uint8_t lowC(uint8_t ch);
// Compares two byte ranges ignoring case: -1, 0 or 1.
int16_t uprCmp(const uint8_t* a, const uint8_t* b, int32_t length);
void inituprarray();
void initlowarray();
void gStrFreeMem();
// Whether the tables are made (they are made again on their next use).
bool gStrTablesMade();

// The number characters (from the program's localisation items on the
// first call; "." "," "." until then).
extern uint8_t gEXTdpch;   // decimal point
extern uint8_t gEXTcoch;   // thousands separator
extern uint8_t gEXTsepch;  // a further separator no operation reads

// Numbers as text, with the decimal point gEXTdpch and the thousands
// separator gEXTcoch. Decimals of 24 or more mean a floating number.
inline constexpr int16_t kFloatingDecimals = 24;
void qlongToString(int32_t value, strxxx& text);
bool stringToQlong(const strxxx& text, int32_t& value);
void qrealToString(double value, int16_t decimals, strxxx& text, int16_t digits);
bool stringToQreal(const strxxx& text, double& value, int16_t& decimals);
// value times 10 to the power (from - to).
void norm(double& value, int16_t from, int16_t to);

// Resizes a block of the platform allocator, moving it when it must; the
// old block stays valid (and null is answered) when no memory is left.
void* MEMrealloc(void* block, uint32_t size);

// Text at the platform boundary: UTF-8 to the program's character set 2
// (Mac Roman; a character the set lacks becomes 0xC0) and back.
int32_t CHRutf8ToRoman(const uint8_t* utf8, int32_t length, uint8_t* out, int32_t capacity);
int32_t CHRromanToUtf8(const uint8_t* text, int32_t length, uint8_t* out, int32_t capacity);

// Unicode encodings by the program's numbers: 1501 UTF-8, 1502 UTF-16
// big-endian, 1503 (and 1504) little-endian, 1505 UTF-32 big-endian, 1506
// (and 1507) little-endian; any other number keeps the program's bytes.
inline constexpr int16_t kChrEncUtf8 = 1501, kChrEncUtf16BE = 1502, kChrEncUtf16LE = 1503,
                         kChrEncUtf16Host = 1504, kChrEncUtf32BE = 1505, kChrEncUtf32LE = 1506,
                         kChrEncUtf32Host = 1507, kChrEncNative = 1508;
// The bytes needed for length program characters in any encoding, mark
// included.
inline constexpr int32_t CHRencodedCapacity(int32_t length) { return length * 4 + 4; }
// Program characters to an encoding, with its byte-order mark first when
// mark is non-zero (none for the program's own bytes); the bytes written
// (at most capacity; CHRencodedCapacity is always enough).
int32_t CHRconvToUnicodeEncoding(int16_t encoding, const uint8_t* text, int32_t length, uint8_t mark, uint8_t* out,
                                 int32_t capacity);
