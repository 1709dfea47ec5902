// Parsing an input mask into its pattern, and the validity of a mask.

#include "core/text/editmask.h"

#include <cstring>

#include "core/util/resources.h"

EditMask::EditMask(const strxxx& mask, uchar numeric) { SetNewMask(mask, numeric); }

void EditMask::SetNewMask(const strxxx& mask, uchar numeric) {
  mNumeric = numeric;
  SetupMask(mask);
}

uchar EditMask::DisplayPH(uchar placeholder, uchar display) const {
  if (display) return display;
  if (mNumeric) return '0';
  if (mShowKinds) return placeholder == '#' ? '#' : '@';
  return '_';
}

void EditMask::NewPattern() {
  mOverflow = 0;
  mKeepLiterals = 0;
  mShowKinds = 0;
  mPlaceholders = 0;
  mPatLength = 0;
  std::memset(mPattern, 0, sizeof mPattern);
  mMaskLength = 0;
  std::memset(mMaskText, 0, sizeof mMaskText);
}

void EditMask::AddPlaceCh(uchar type, uchar display) {
  if (mPatLength >= kPatternSize - 1) {
    mOverflow = 1;
    return;
  }
  mPattern[mPatLength++] = type;
  mPattern[mPatLength++] = DisplayPH(type, display);
  mPlaceholders++;
}

void EditMask::AddLiteral(uchar c) {
  if (c == 0) return;
  if (mPatLength > kPatternSize - 2) {
    mOverflow = 1;
    return;
  }
  mPattern[mPatLength++] = '\\';
  mPattern[mPatLength++] = c;
}

void EditMask::AddCharClass(uchar display) {
  const int16_t start = mPatLength;
  const uchar head[3] = {'C', DisplayPH('C', display), 0};
  for (uchar b : head) {
    if (mPatLength >= kPatternSize) {
      mOverflow = 1;
      break;
    }
    mPattern[mPatLength++] = b;
  }
  if (mOverflow) return;
  const int n = ExpandClass();
  if (n > 0) {
    mPattern[start + 2] = static_cast<uchar>(n);
    mPlaceholders++;
  } else {
    mPatLength = start;
  }
}

int EditMask::ExpandClass() {
  int n = 0;
  mCursor++;  // past the opening quote
  while (mCursor < mMaskLength && mMaskText[mCursor] != '"') {
    const uchar low = mMaskText[mCursor];
    uchar high = low;
    // x-y is a range; a "-" before the closing quote or the end is a member.
    if (mCursor + 2 < mMaskLength && mMaskText[mCursor + 1] == '-' && mMaskText[mCursor + 2] != '"') {
      high = mMaskText[mCursor + 2];
      mCursor += 2;
    }
    if (mPatLength > kPatternSize - 2) {
      mOverflow = 1;
      break;
    }
    mPattern[mPatLength++] = low;
    mPattern[mPatLength++] = high;
    n++;
    mCursor++;
  }
  // The cursor stands on the closing quote (or the end); the caller moves past it.
  return n;
}

void EditMask::SetupMask(const strxxx& mask) {
  mSeparators = 0;
  mNoPlaceholders = 1;
  mValid = 1;
  mError = 0;
  mErrorChar = 0;
  mCursor = 0;
  if (mask.len() > kTextSize) {
    mValid = 0;
    mError = kErrMaskTooLong;
    return;
  }
  NewPattern();
  str255 text;
  text.assign(mask);
  if (text.cset() != kCsetPlatform) text.convcset(kCsetPlatform);
  mMaskLength = text.len() < kTextSize ? text.len() : static_cast<int16_t>(kTextSize);
  std::memcpy(mMaskText, text.chars(), static_cast<size_t>(mMaskLength));
  uchar display = mNumeric ? '0' : 0;
  while (mValid && mCursor < mMaskLength) {
    const uchar c = current();
    switch (c) {
      case '#':
      case '@':
      case 'A':
      case 'N':
      case 'a':
      case 'n':
        AddPlaceCh(c, display);
        break;
      case '"':
        AddCharClass(display);
        break;
      case '\\':
        if (mCursor + 1 < mMaskLength) AddLiteral(mMaskText[++mCursor]);
        break;
      case '*':
      case ',':
        mSeparators = 1;
        AddLiteral(c);
        break;
      case '>':
        if (mCursor + 1 >= mMaskLength) break;  // at the very end: no effect
        mCursor++;
        if (current() == '>' && mPlaceholders == 0)
          mShowKinds = 1;
        else
          display = current();
        break;
      case '^':
        mKeepLiterals = 1;
        break;
      case '0':
      case '9':
      case '[':
      case ']':
      case '{':
      case '}':
        mValid = 0;
        mError = kErrMaskReserved;
        mErrorChar = c;
        break;
      default:
        AddLiteral(c);
        break;
    }
    mCursor++;
    if (mOverflow && mValid) {
      mValid = 0;
      mError = kErrMaskOverflow;
    }
  }
  mCursor = 0;
  mNoPlaceholders = mPlaceholders == 0 ? 1 : 0;
  if (mValid && mNoPlaceholders) {
    mValid = 0;
    mError = kErrMaskNoPlace;
  }
}

uchar EditMask::MaskValid(strxxx& message) const {
  if (mValid) return 1;
  if (mError) {
    rstr(mError, message);
    if (mErrorChar) message.insertstr(str15(mErrorChar, kCsetPlatform));
  }
  return 0;
}
