#pragma once
// Input masks of masked entry fields: a mask text parsed into a compact
// pattern of placeholders, literals and character classes, whether the
// mask is valid (with the message of its error), whether a typed
// character fits a data position, and the mapping between the data (the
// characters typed into placeholders) and the display (the data among
// the mask's literals).
//
// Pattern entries: a placeholder is its character ('#', '@', 'A', 'N', 'a',
// 'n') and its display character; a literal is '\\' and the character; a
// class is 'C', its display character, the number n of ranges and n pairs
// (lowest, highest).

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

// Errors of a mask text.
inline constexpr int32_t kErrMaskReserved = 5093;  // a reserved character ($ in the message)
inline constexpr int32_t kErrMaskTooLong = 5094;   // mask text of 81 characters or more
inline constexpr int32_t kErrMaskOverflow = 5095;  // the pattern does not fit its 160 bytes
inline constexpr int32_t kErrMaskNoPlace = 5096;   // no placeholder

class EditMask {
 public:
  static constexpr int kPatternSize = 160;
  static constexpr int kTextSize = 80;

  // numeric: digit positions also take signs and empty positions show "0".
  EditMask(const strxxx& mask, uchar numeric);
  void SetNewMask(const strxxx& mask, uchar numeric);

  // 1 when the mask parsed without error; otherwise 0 and message holds
  // the error's text (its character at the "$" of reserved characters).
  uchar MaskValid(strxxx& message) const;

  int32_t error() const { return mError; }
  uchar errorChar() const { return mErrorChar; }
  bool keepLiterals() const { return mKeepLiterals != 0; }
  bool showKinds() const { return mShowKinds != 0; }
  bool separators() const { return mSeparators != 0; }
  int16_t placeholders() const { return mPlaceholders; }
  int16_t patternLength() const { return mPatLength; }
  const uchar* pattern() const { return mPattern; }

  // The display character of a placeholder: display, or when it is 0 the
  // default for the placeholder.
  uchar DisplayPH(uchar placeholder, uchar display) const;

  // --- matching ---
  // Whether c fits data position i (a letter may become upper case); a 0
  // byte, an empty position, fits every place of the mask.
  uchar validChar(uchar& c, int32_t i) const;
  // How many leading characters of text fit from the pattern offset on (a
  // 0 byte is an empty position and fits).
  int32_t MatchData(int16_t offset, const uchar* text, int32_t n) const;
  // Whether c fits the entry at the pattern offset.
  uchar MatchOne(int16_t offset, uchar& c) const;
  // The offset of the next entry that is not a literal (or the length).
  int16_t NextPlace(int16_t offset) const;
  bool IsDigitPh(uchar c) const;
  bool IsCharUAlpPh(uchar c) const;
  bool IsCharUAlnum(uchar c) const;
  bool IsCharAlnum(uchar c) const;
  // Whether c lies in one of the ranges of the class entry.
  static bool IsCharListPh(uchar c, const uchar* entry);
  // The size of the entry: 2 for placeholders and literals, 3 + 2n for a
  // class, 0 for anything else.
  static int16_t PatSize(const uchar* entry);

  // --- data and display ---
  // The display text of data: 0 when size was reached before the last
  // entry.
  uchar dataToDisplay(const uchar* data, int32_t dataLength, uchar* display, int32_t& displayLength,
                      int32_t size) const;
  int16_t dataToPattIndex(int32_t i) const;
  int32_t dataToDisplayIndex(int32_t i) const;
  int32_t displayToDataIndex(int32_t d) const;
  // The display position of the decimal point literal, or -1.
  int32_t findDpch() const;

 private:
  void SetupMask(const strxxx& mask);
  void NewPattern();
  void AddPlaceCh(uchar type, uchar display);
  void AddLiteral(uchar c);
  void AddCharClass(uchar display);
  // Reads the class members after the opening quote (the cursor ends on
  // the closing quote or the end) and gives their number.
  int ExpandClass();
  uchar current() const { return mCursor < mMaskLength ? mMaskText[mCursor] : 0; }

  uchar mNoPlaceholders = 1;
  uchar mValid = 1;
  uchar mNumeric = 0;
  uchar mSeparators = 0;
  int32_t mError = 0;
  uchar mErrorChar = 0;
  int32_t mCursor = 0;
  uchar mOverflow = 0;
  int16_t mPatLength = 0;
  uchar mPattern[kPatternSize] = {};
  uchar mKeepLiterals = 0;
  uchar mShowKinds = 0;
  int16_t mPlaceholders = 0;
  int16_t mMaskLength = 0;
  uchar mMaskText[kTextSize] = {};
};
