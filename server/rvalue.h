#pragma once
// Remote task values: the self-describing byte form ("flat form") in which a
// web client's method parameters and results travel as base 64 text, and its
// conversions to and from the variant value. A file of its own because the
// bytes come from remote clients: every read is bounded here, in one place.
//
// Flat form of one value: byte 0 the kind, byte 1 zero, then by kind
//
//   kind  meaning      bytes after the first two                 total
//   0     empty        none                                      2
//   1     character    length n (32-bit), n bytes (platform set) n + 6
//   2     binary       as 1                                      n + 6
//   3     picture      as 1                                      n + 6
//   4     boolean      one byte, 1 or 0                          3
//   5     number       the IEEE double, least significant first  10
//   6     list         rows (32-bit), columns (32-bit), then     10 + elements
//   7     row          every element's flat form, row by row
//   8     integer      32-bit                                    6
//   9     date         the stamp's year as a signed 32-bit,      16
//                      then the stamp's other ten bytes
//
// 32-bit integers are most significant byte first. The double is written
// least significant byte first whatever the machine: peers write it in the
// order of the x86 machines they run on, which is this one, so it stays; it
// is fixed rather than following the host, so that a host of the other byte
// order reads the same numbers.
//
// Reading trusts nothing: a length or count that runs past the bytes, a
// negative count, a list whose elements cannot fit in what is left (each
// element takes at least two bytes), more rows or columns than kRVMaxRows
// or kRVMaxColumns, or lists nested deeper than kRVMaxDepth make the whole
// value malformed; the caller's value is then left as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/dates.h"
#include "platform/types.h"

class fldval;
class RVlist;

// Lists nested deeper than this, or with more rows or columns, are refused
// when read (the columns are the list layer's own limit).
inline constexpr int kRVMaxDepth = 32;
inline constexpr int32_t kRVMaxRows = 1000000;
inline constexpr int32_t kRVMaxColumns = 400;

enum RVkind : int32_t {
  rvEmpty = 0,
  rvChar = 1,
  rvBinary = 2,
  rvPicture = 3,
  rvBool = 4,
  rvNumber = 5,
  rvList = 6,
  rvRow = 7,
  rvInteger = 8,
  rvDate = 9,
};

class RVdatavar {
 public:
  RVdatavar();
  ~RVdatavar();
  RVdatavar(const RVdatavar&) = delete;
  RVdatavar& operator=(const RVdatavar&) = delete;

  // Releases what the value owns and makes it empty.
  void clear();
  int32_t kind() const { return mKind; }
  // Bytes held by a kind 1-3 value.
  int32_t length() const { return static_cast<int32_t>(mBytes.size()); }

  // --- setters (each clears the value first) ---
  // Copies the bytes; kind 1, 2 or 3 (another kind is taken as 2).
  void setBin(const uchar* bytes, int32_t length, int32_t kind);
  void setChar(const char* text, int32_t length) { setBin(reinterpret_cast<const uchar*>(text), length, rvChar); }
  void setChar(const char* text);
  void setBool(uchar b);
  void setLong(int32_t v);
  void setReal(double v);
  void setDate(const datestamptype* d);
  // Takes the list; kind 7 when isRow is 1, else 6.
  void setList(RVlist* list, int isRow);

  // --- getters ---
  // Copies min(length, max) bytes of a kind 1-3 value; the count copied.
  int32_t getBin(uchar* dest, int32_t max) const;
  RVlist* getList() const;
  // Convert in place to kind 4, 8, 5 or 9 and give the payload; 0 (null
  // for the date) when the conversion fails.
  uchar getBool();
  int32_t getLong();
  double getReal();
  const datestamptype* getDate();

  // --- conversions in place: 1 on success, 0 with the value unchanged ---
  int conv(uchar kind);
  int convToChar();
  int convToInt();
  int convToNum();

  // --- flat form ---
  int64_t getFlatLen() const;
  // Writes getFlatLen() bytes at out; the position after them.
  uchar* flatten(uchar* out) const;
  // Replaces the value by the one read from [in, end); the position after
  // it, or null (value unchanged) when the bytes are not a whole value.
  const uchar* unflatten(const uchar* in, const uchar* end);

  // --- base 64 ---
  // The base 64 text of the flat form.
  std::string toBase64() const;
  // Decodes and unflattens; false, value unchanged, when the text does not
  // decode or the decoded bytes do not begin with a whole value. Text of
  // white space only decodes to no bytes, which read as the empty value.
  bool fromBase64(const uchar* text, long length);
  // RFC 4648 with padding and no line breaks.
  static std::string encodeBase64(const uchar* bytes, long length);
  // True with the decoded bytes; false when the text is null, empty or does
  // not decode (error, when given: 1 a misplaced "=", 2 a foreign
  // character, 0 otherwise). White space between characters is skipped.
  static bool decodeBase64(const uchar* text, long length, std::vector<uchar>& out, long* error);

  // A deep copy of other (through its flat form).
  void copy(const RVdatavar* other);

  // --- the variant value ---
  // false when the value could not be made (a list the list layer refused
  // gives a null character value and false).
  bool toFldVal(fldval* out) const;
  void fromFldVal(fldval* in);

 private:
  const uchar* readvalue(const uchar* in, const uchar* end, int depth);
  void take(RVdatavar& other);

  int32_t mKind = rvEmpty;
  std::vector<uchar> mBytes;      // kinds 1-3
  std::unique_ptr<RVlist> mList;  // kinds 6 and 7
  datestamptype mDate{};          // kind 9
  uchar mBool = 0;                // kind 4
  int32_t mLong = 0;              // kind 8
  double mReal = 0;               // kind 5
};

class RVlist {
 public:
  // Elements start empty; negative counts are taken as 0.
  RVlist(int32_t rows, int32_t columns);
  ~RVlist() = default;
  RVlist(const RVlist&) = delete;
  RVlist& operator=(const RVlist&) = delete;

  int32_t rows() const { return mRows; }
  int32_t columns() const { return mColumns; }
  // The element at row and column (both from 1), null outside the list.
  RVdatavar* getElement(int32_t row, int32_t column);

 private:
  int32_t mRows;
  int32_t mColumns;
  std::vector<RVdatavar> mElements;  // row after row
};

// Parses a whole number as remote values do: a "-" anywhere (once), digits,
// blanks, control bytes, bytes of 0x80 and above, "," and "+" skipped; any
// other byte, a second "-" or a value beyond 2147483647 fails (value 0, 0).
int intFromStr(const char* text, int length, int& value);
// Writes the decimal form of value, zero-ended; the characters before the zero.
int intToStr(int value, char* out);
