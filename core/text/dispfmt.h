#pragma once
// Display formats: short texts that say how a value is shown.
//
// A number format gives digit positions, grouping, decimals, exponent,
// percent, sign handling and padding; a text format gives character
// positions, alignment, truncation and case; a boolean format says which
// words or letters stand for true and false. Sections are separated by ';'
// (positive, negative, zero, null; non-empty, empty; true, false, null) and
// each may name a colour for the caller to draw the result with. A format is
// compiled once into fixed-size sections and then applied to any number of
// values.
//
// A compiled section holds its items in a text of at most 160 bytes: a
// literal character is a backslash followed by the character, a format code
// is the code itself, the padding position is 'p' and a scaling comma of a
// number section is '>'.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

class fldval;
class handle;
using ffttype = int32_t;

// Format modes: which grammar a format follows.
enum : int32_t {
  kFmtModeNumber = 0,     // numbers and integers
  kFmtModeDate = 1,       // dates (the date format syntax)
  kFmtModeBoolean = 2,    // booleans
  kFmtModeCharacter = 3,  // character values
};

// Error codes of format parsing.
inline constexpr int32_t kErrFmtExpSign = 5087;    // exponent code not followed by '+' or '-'
inline constexpr int32_t kErrFmtExpDigits = 5088;  // exponent without exponent digit positions
inline constexpr int32_t kErrFmtExpInt = 5089;     // exponent with other than one integer digit position
inline constexpr int32_t kErrFmtComma = 5090;      // grouping comma in a wrong place
inline constexpr int32_t kErrFmtColour = 5091;     // unknown colour name
inline constexpr int32_t kErrFmtChar = 5092;       // character the section does not accept
inline constexpr int32_t kErrFmtTooLong = 5097;    // format text of 81 characters or more

// The longest format text that is parsed, and the room of a compiled section.
inline constexpr int kFmtMaxLength = 80;
inline constexpr int kFmtTextSize = 160;

// The format mode of a data type: 3 character, 2 boolean, 1 date, 0 number
// and integer, -1 for every other type.
int32_t convffttofmtmode(ffttype t);
// The data type of a format mode; fftNone for an unknown mode.
ffttype convfmtmodetofft(int32_t mode);

// Reads a zero-terminated format text.
class FormatRead {
 public:
  explicit FormatRead(const uchar* text) : mPtr(text) {}
  // The current character, after first moving on by one when reading has
  // started and the reader is not at the terminating zero.
  uchar GetNextToken();
  // Copies the characters after the current one, up to the next double
  // quote, apostrophe or terminating zero, into buffer (zero-terminated, at
  // most size - 1 characters kept) and gives that terminator, on which the
  // reader then stands.
  uchar GetLiteral(uchar* buffer, int32_t size);
  // Reads a colour name from after the current '[' up to ']' or the end of
  // the text and gives its colour; 0 for a name that is no colour.
  int32_t GetColor();
  const uchar* GetFormatPtr() const { return mPtr; }

 private:
  const uchar* mPtr;
  uchar mStarted = 0;
};

// Writes a result into a byte buffer of a given capacity, or appends to a
// string (in the platform character set) up to its capacity. A character
// that does not fit sets the overflow flag and is dropped.
class FormatWrite {
 public:
  explicit FormatWrite(strxxx& s);
  FormatWrite(uchar* buffer, int32_t capacity);
  void AppendCh(uchar c);
  // Inserts at a position not beyond the characters written; at the end it
  // appends, beyond it nothing happens.
  void InsertCh(uchar c, int32_t pos);
  int32_t CurrentIndex() const { return mIndex; }
  // True when nothing overflowed.
  bool EndWrite() const { return !mOverflow; }

 private:
  uchar mStringMode;
  strxxx* mString;
  uchar* mBuffer;
  int32_t mCapacity;
  int32_t mIndex;
  uchar mOverflow = 0;
};

// One compiled section. The kinds of format derive from it.
class GenFmtSec {
 public:
  GenFmtSec() = default;
  GenFmtSec(const GenFmtSec&) = delete;
  GenFmtSec& operator=(const GenFmtSec&) = delete;

  // Stores a format code that marks a position of the section.
  virtual void AddSpecial(uchar c);
  // Takes a character of the section's own grammar; false when the character
  // is not part of it. The reader stands on the character.
  virtual bool ParseSpecific(uchar c, FormatRead& rd);
  // Decides, after a section has been read without error, whether it is valid.
  virtual bool CheckValid();

  // Reads one section up to ';' or the end of the text; true when valid.
  bool ParseSection(FormatRead& rd);
  bool FmtSecEmpty() const { return mLength == 0; }
  int32_t FmtSecColor() const { return mColour; }
  // The localised text of the section's error, with its character in place
  // of the first '$'.
  void GetErrorStr(strxxx& s) const;
  // Appends a character as an escaped literal.
  void AddLiteral(uchar c);
  // Records an error unless the section already holds one.
  void SetFmtError(int32_t code, uchar ch);

  int32_t error() const { return mError; }
  uchar errorChar() const { return mErrorChar; }
  uchar fill() const { return mFill; }
  bool overflow() const { return mOverflow != 0; }
  int16_t length() const { return mLength; }
  const uchar* text() const { return mText; }

 protected:
  // Appends one code byte; false (and overflow) when it does not fit.
  bool StoreCode(uchar c);
  // The number of bytes of the item at index i (2 for an escaped literal).
  int ItemSize(int i) const { return mText[i] == '\\' && i + 1 < mLength ? 2 : 1; }

  int32_t mError = 0;
  uchar mErrorChar = 0;
  int32_t mColour = 0;
  uchar mFill = 0;
  uchar mOverflow = 0;
  int16_t mLength = 0;
  uchar mText[kFmtTextSize] = {};
};

// A section of a number format.
class NumFmtSec final : public GenFmtSec {
 public:
  void AddSpecial(uchar c) override;
  bool ParseSpecific(uchar c, FormatRead& rd) override;
  bool CheckValid() override;

  // The value v (its magnitude is shown) printed into out; minus adds a
  // minus sign. False when the value cannot be shown.
  bool NumFmtValue(int32_t v, strxxx& out, uchar minus) const;
  bool NumFmtValue(double x, strxxx& out, uchar minus) const;

  int16_t scale() const { return mScale; }
  bool percent() const { return mPercent != 0; }
  int16_t intDigits() const { return mIntDigits; }
  int16_t decDigits() const { return mDecDigits; }
  int16_t commas() const { return mCommas; }
  int16_t expDigits() const { return mExpDigits; }
  bool hasExponent() const { return mHasExponent != 0; }
  bool exponentSign() const { return mExponentSign != 0; }

 private:
  bool CheckCommas();
  bool CheckFloat();
  // The digit texts of a magnitude: integer and decimal digits, and the
  // exponent as its sign followed by its digits. False when it cannot be shown.
  bool ExtractDigits(double x, strxxx& ints, strxxx& decs, strxxx& exp) const;
  void ExtractDigits(int64_t v, strxxx& ints) const;
  bool NumFmtPrint(const strxxx& ints, const strxxx& decs, const strxxx& exp, strxxx& out, uchar minus) const;

  int16_t mScale = 0;
  uchar mPercent = 0;
  int16_t mIntDigits = 0;
  int16_t mDecDigits = 0;
  int16_t mCommas = 0;
  int16_t mLastSpecial = -1;  // index of the last code other than ','; -1 none
  uchar mHasPoint = 0;
  uchar mHasExponent = 0;
  uchar mExponentSign = 0;
  int16_t mExpDigits = 0;
};

// A section of a text format.
class TxtFmtSec final : public GenFmtSec {
 public:
  bool ParseSpecific(uchar c, FormatRead& rd) override;
  bool CheckValid() override;

  // The n characters of data printed into out (capacity bytes); gives the
  // number of bytes written.
  int32_t TxtFmtValue(const uchar* data, int32_t n, uchar* out, int32_t capacity) const;
  // c in the section's case, in the platform character set.
  uchar MapCase(uchar c) const;

  int16_t positions() const { return mPositions; }
  bool upper() const { return mUpper != 0; }
  bool lower() const { return mLower != 0; }
  bool leftAlign() const { return mLeftAlign != 0; }
  bool truncate() const { return mTruncate != 0; }

 private:
  int16_t mPositions = 0;
  uchar mUpper = 0;
  uchar mLower = 0;
  uchar mLeftAlign = 0;
  uchar mTruncate = 0;
};

// A section of a boolean format.
class BolFmtSec final : public GenFmtSec {
 public:
  bool ParseSpecific(uchar c, FormatRead& rd) override;
  bool CheckValid() override;

  // The boolean state (2 true, 1 false, other: neither) printed into out.
  bool BolFmtValue(short state, strxxx& out) const;
  // The localised words for state 2 or 1; any other state gives empty text.
  static void TFString(short state, str80& word);
  static void YesNoString(short state, str80& word);
  static void OnOffString(short state, str80& word);

  int16_t codes() const { return mCodes; }

 private:
  int16_t mCodes = 0;
};

// A number format: positive, negative, zero and null sections.
class NumberFormat {
 public:
  explicit NumberFormat(const strxxx& format);
  ~NumberFormat();
  NumberFormat(const NumberFormat&) = delete;
  NumberFormat& operator=(const NumberFormat&) = delete;

  bool FormatValid(strxxx& message) const;
  bool FormatValue(int32_t v, strxxx& out, uchar isNull, int32_t& colour) const;
  bool FormatValue(double x, strxxx& out, uchar isNull, int32_t& colour) const;
  // The section a value of that kind uses; fellBack is set when a negative
  // value falls back on the positive section.
  NumFmtSec* GetNumFmt(uchar negative, uchar zero, uchar isNull, uchar& fellBack) const;

  bool isEmpty() const { return mEmpty != 0; }
  bool isValid() const { return mValid != 0; }
  bool isTooLong() const { return mTooLong != 0; }
  const NumFmtSec* section(int i) const { return i >= 0 && i < 4 ? mSections[i] : nullptr; }

 private:
  uchar mEmpty = 1;
  uchar mValid = 1;
  uchar mTooLong = 0;
  NumFmtSec* mSections[4] = {};
};

// A text format: sections for a value with characters and for an empty one.
class TextFormat {
 public:
  explicit TextFormat(const strxxx& format);
  ~TextFormat();
  TextFormat(const TextFormat&) = delete;
  TextFormat& operator=(const TextFormat&) = delete;

  bool FormatValid(strxxx& message) const;
  bool FormatValue(const uchar* data, int32_t n, uchar* out, int32_t capacity, int32_t& outLength, uchar isEmpty,
                   int32_t& colour) const;

  bool isEmpty() const { return mEmpty != 0; }
  bool isValid() const { return mValid != 0; }
  bool isTooLong() const { return mTooLong != 0; }
  const TxtFmtSec* section(int i) const { return i >= 0 && i < 2 ? mSections[i] : nullptr; }

 private:
  uchar mEmpty = 1;
  uchar mValid = 1;
  uchar mTooLong = 0;
  TxtFmtSec* mSections[2] = {};
};

// A boolean format: true, false and null sections.
class BoolFormat {
 public:
  explicit BoolFormat(const strxxx& format);
  ~BoolFormat();
  BoolFormat(const BoolFormat&) = delete;
  BoolFormat& operator=(const BoolFormat&) = delete;

  bool FormatValid(strxxx& message) const;
  // state: 2 true, 1 false, 0 empty.
  bool FormatValue(short state, strxxx& out, int32_t& colour) const;

  bool isEmpty() const { return mEmpty != 0; }
  bool isValid() const { return mValid != 0; }
  bool isTooLong() const { return mTooLong != 0; }
  const BolFmtSec* section(int i) const { return i >= 0 && i < 3 ? mSections[i] : nullptr; }

 private:
  uchar mEmpty = 1;
  uchar mValid = 1;
  uchar mTooLong = 0;
  BolFmtSec* mSections[3] = {};
};

// Renders a value through a format of a mode into out. formatted says
// whether the format was applied (else out holds the value's plain text);
// colour is the colour of the section used, 0 for none. The value is
// converted in place as needed: pass a value that may change.
void getchar(fldval& value, strxxx& out, const strxxx& format, int32_t mode, uchar& formatted, int32_t& colour,
             uchar zeroEmpty);
// The same into a handle (used length = the result's length), in the
// character set cs (always the platform set); a character value with a text
// format is not limited to 255 characters.
void getchar(fldval& value, handle& out, uchar& cs, const strxxx& format, int32_t mode, uchar& formatted,
             int32_t& colour, uchar zeroEmpty);
