// Parsing an input mask into its pattern, the validity of a mask, the
// characters each position takes, and the mapping of data to display.

#include "core/text/editmask.h"

#include <cstring>

#include "core/text/machine.h"
#include "core/util/resources.h"

namespace {
// A pattern is a run of entries: a literal is a backslash and its character, a plain place is its
// type and display character, and a class is 'C', the display character, a pair count and that
// many low/high byte pairs. The display character is at byte 1 of both kinds of place, which
// dataToDisplay relies on.
constexpr uchar kLiteral = '\\';
constexpr uchar kClass = 'C';
constexpr int kClassHead = 3;
bool isdigit(uchar c) { return c >= '0' && c <= '9'; }
bool issign(uchar c) { return c == '+' || c == '-'; }
}  // namespace

EditMask::EditMask(const strxxx& mask, uchar numeric) { SetNewMask(mask, numeric); }

void EditMask::SetNewMask(const strxxx& mask, uchar numeric) {
  // mNumeric has to be set first, because parsing reads it for the starting display character.
  mNumeric = numeric;
  SetupMask(mask);
}

// An explicit display character wins over the numeric '0', which wins over the kind display; under
// the latter a class or letter place shows as '@' and only a '#' place shows as '#'.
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

// Writes the head with a pair count of 0, lets ExpandClass append the pairs, then patches the
// count in at start + 2. For "a-cx" in quotes the entry becomes C, display, 2, a, c, x, x: seven
// bytes.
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
    // An empty class takes no position, so its head is removed again.
    mPatLength = start;
  }
}

// Expects the cursor on the opening quote and gives the number of pairs stored. A single character
// is stored as a pair with equal ends, so matching needs only a range test.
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
  // The length is bounded again after the character set conversion, so the copy stays within
  // kTextSize.
  mMaskLength = text.len() < kTextSize ? text.len() : static_cast<int16_t>(kTextSize);
  std::memcpy(mMaskText, text.chars(), static_cast<size_t>(mMaskLength));
  // Holds for the places that follow until '>' changes it; 0 leaves the choice to DisplayPH.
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
        // The escaped character is consumed here, so a mask character such as '#' can stand as a
        // literal. A backslash at the very end adds nothing.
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
        // A doubled '>' counts as the kind switch only before the first place; after one, it makes
        // '>' itself the display character.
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
    // Overflow becomes an error after each mask character, which also ends the loop. An error
    // already set for a reserved character is kept.
    if (mOverflow && mValid) {
      mValid = 0;
      mError = kErrMaskOverflow;
    }
  }
  mCursor = 0;
  mNoPlaceholders = mPlaceholders == 0 ? 1 : 0;
  // A mask of literals alone, or an empty one, accepts no data and is therefore invalid.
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

// ---------------------------------------------------------------- matching

int16_t EditMask::PatSize(const uchar* entry) {
  switch (entry[0]) {
    case '#': case '@': case 'A': case 'N': case 'a': case 'n': case kLiteral:
      return 2;
    case kClass:
      return static_cast<int16_t>(kClassHead + 2 * entry[2]);
    // Size 0 marks an unknown entry; the callers that walk the pattern stop on it, as adding it
    // would loop forever.
    default:
      return 0;
  }
}

// Both ends are inclusive and case counts. A pair whose low end is above its high end matches
// nothing.
bool EditMask::IsCharListPh(uchar c, const uchar* entry) {
  for (int i = 0; i < entry[2]; i++)
    if (c >= entry[kClassHead + 2 * i] && c <= entry[kClassHead + 2 * i + 1]) return true;
  return false;
}

// In a numeric mask signs pass as digits, and through this test also at 'N' and 'n' places.
bool EditMask::IsDigitPh(uchar c) const { return isdigit(c) || (mNumeric && issign(c)); }

bool EditMask::IsCharUAlpPh(uchar c) const { return alphach(c, kCsetPlatform) && uppc(c, kCsetPlatform) == c; }

bool EditMask::IsCharUAlnum(uchar c) const { return IsDigitPh(c) || IsCharUAlpPh(c); }

bool EditMask::IsCharAlnum(uchar c) const { return IsDigitPh(c) || alphach(c, kCsetPlatform); }

// May change c: 'A' and 'N' places take a lower-case letter by replacing it with its upper-case
// form, so a typed 'b' comes back as 'B'. The offset must be the start of an entry.
uchar EditMask::MatchOne(int16_t offset, uchar& c) const {
  if (offset < 0 || offset >= mPatLength) return 0;
  const uchar* entry = mPattern + offset;
  const auto upper = [&](bool (EditMask::*test)(uchar) const) {
    if ((this->*test)(c)) return true;
    const uchar u = uppc(c, kCsetPlatform);
    if (u == c || !(this->*test)(u)) return false;
    c = u;
    return true;
  };
  switch (entry[0]) {
    // Outside numeric masks a sign is taken only at pattern offset 0, so a literal ahead of the
    // first '#' rules it out.
    case '#': return isdigit(c) || ((mNumeric || offset == 0) && issign(c));
    case '@': return (c >= 32 && c <= 126) || c >= 128;
    case 'A': return upper(&EditMask::IsCharUAlpPh);
    case 'N': return upper(&EditMask::IsCharUAlnum);
    case 'a': return alphach(c, kCsetPlatform);
    case 'n': return IsCharAlnum(c);
    case kClass: return IsCharListPh(c, entry);
    default: return 0;
  }
}

// Moves at least one entry, then on over literals, and gives mPatLength when no place is left.
int16_t EditMask::NextPlace(int16_t offset) const {
  if (offset >= mPatLength) return offset;
  do {
    const int16_t size = PatSize(mPattern + offset);
    if (size == 0) return mPatLength;
    offset = static_cast<int16_t>(offset + size);
  } while (offset < mPatLength && mPattern[offset] == kLiteral);
  return offset < mPatLength ? offset : mPatLength;
}

// Counts the leading characters of text that fit from offset on. Matching works on a copy, so
// upper-casing does not reach the caller's text, and a 0 byte passes as an empty position.
int32_t EditMask::MatchData(int16_t offset, const uchar* text, int32_t n) const {
  if (offset < mPatLength && mPattern[offset] == kLiteral) offset = NextPlace(offset);
  int32_t passed = 0;
  while (passed < n && offset < mPatLength) {
    uchar c = text[passed];
    if (c != 0 && !MatchOne(offset, c)) break;
    offset = NextPlace(offset);
    passed++;
  }
  return passed;
}

uchar EditMask::validChar(uchar& c, int32_t i) const {
  int16_t offset = dataToPattIndex(i);
  if (offset < mPatLength && mPattern[offset] == kLiteral) offset = NextPlace(offset);
  if (offset >= mPatLength) return 0;
  // A 0 byte is an empty position, which every place takes.
  return c == 0 ? 1 : MatchOne(offset, c);
}

// ---------------------------------------------------------------- data and display

int16_t EditMask::dataToPattIndex(int32_t i) const {
  // Literals are skipped even once i reaches 0, so the result is a place or the end. For ##-##
  // data index 2 passes offsets 0 and 2, then the literal at 4, and gives 6.
  int16_t offset = 0;
  while (offset < mPatLength && (i > 0 || mPattern[offset] == kLiteral)) {
    if (mPattern[offset] != kLiteral) i--;
    const int16_t size = PatSize(mPattern + offset);
    if (size == 0) return mPatLength;
    offset = static_cast<int16_t>(offset + size);
  }
  return offset < mPatLength ? offset : mPatLength;
}

// The same walk, counting entries instead of bytes, since each entry shows as one character: in
// ##-## data index 2 gives display index 3.
int32_t EditMask::dataToDisplayIndex(int32_t i) const {
  int16_t offset = 0;
  int32_t entries = 0;
  while (offset < mPatLength && (i > 0 || mPattern[offset] == kLiteral)) {
    if (mPattern[offset] != kLiteral) i--;
    const int16_t size = PatSize(mPattern + offset);
    if (size == 0) break;
    offset = static_cast<int16_t>(offset + size);
    entries++;
  }
  return entries;
}

// Subtracts the literals up to and including position d. In ##-## display index 3 gives 2; index
// 2, the literal itself, gives 1, the place before it. A literal at the very start gives -1.
int32_t EditMask::displayToDataIndex(int32_t d) const {
  int32_t literals = 0;
  int16_t offset = 0;
  for (int32_t pos = 0; pos <= d && offset < mPatLength; pos++) {
    if (mPattern[offset] == kLiteral) literals++;
    const int16_t size = PatSize(mPattern + offset);
    if (size == 0) break;
    offset = static_cast<int16_t>(offset + size);
  }
  return d - literals;
}

// Gives a display index, not a pattern offset, or -1. Once the mask holds '*' or ',', the point is
// looked for as '*', otherwise as the dpch character: ###,###*## gives 7.
int32_t EditMask::findDpch() const {
  const uchar point = mSeparators ? '*' : dpch;
  int32_t pos = 0;
  for (int16_t offset = 0; offset < mPatLength; pos++) {
    if (mPattern[offset] == kLiteral && mPattern[offset + 1] == point) return pos;
    const int16_t size = PatSize(mPattern + offset);
    if (size == 0) break;
    offset = static_cast<int16_t>(offset + size);
  }
  return -1;
}

// Writes one character per entry without a terminating zero, and gives 0 when the pattern needs
// more than size characters, with the part that fitted left in display. For ##-## with data 12 and
// no display character set, the result is 12-__.
uchar EditMask::dataToDisplay(const uchar* data, int32_t dataLength, uchar* display, int32_t& displayLength,
                              int32_t size) const {
  displayLength = 0;
  int32_t used = 0;
  for (int16_t offset = 0; offset < mPatLength;) {
    if (displayLength >= size) return 0;
    const uchar* entry = mPattern + offset;
    // What the pattern shows (a literal, or the display character of an
    // empty position) has its separators in the locale's form, wherever
    // they stand; typed data shows as typed.
    uchar shown = entry[1];
    if (entry[0] != kLiteral && used < dataLength && data[used]) shown = data[used];
    else if (shown == '*') shown = dpch;
    else if (shown == ',') shown = coch;
    // A 0 byte in the data uses up its place too, so later characters keep their positions.
    if (entry[0] != kLiteral && used < dataLength) used++;
    display[displayLength++] = shown;
    const int16_t step = PatSize(entry);
    if (step == 0) break;
    offset = static_cast<int16_t>(offset + step);
  }
  return 1;
}
