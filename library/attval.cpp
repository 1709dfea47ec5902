// Attribute values: their stored words, defaults and the pen of a line.

#include "library/attval.h"

#include "library/appfile.h"

namespace {

// The three masks don't overlap and together cover all 32 bits, so one part can be replaced
// without touching the others. For example, 0x060C0003 holds font index 3, size 12 and extra 3.
constexpr uint32_t kFontMask = 0x0000FFFF;
constexpr uint32_t kSizeMask = 0x01FF0000;
constexpr uint32_t kExtraMask = 0xFE000000;
constexpr int kSizeShift = 16;
constexpr int kExtraShift = 25;

// The general standard font: what a value of another kind draws with.
constexpr int kStandardSlot = 2;

// The font of entry n of the library's report or window fonts at a size
// and extra leading. Without a library it is the general standard font
// whole: its number alone is a theme id, which read as a plain number
// would name whichever font the process happened to number first.
qfnt entryfont(const tqappfile* lib, bool report, uint32_t n, int16_t size, int16_t extra) {
  qfnt f = xFONTstandardFont(kStandardSlot);
  if (tqappfile::isvalid(lib)) {
    const tqappfile::fonttable& t = lib->getfonttab(report);
    // An index past the table takes the default entry, so a stored word with a large font index
    // never reads outside the numbers.
    f = qfnt{0, t.numbers[n < tqappfile::kFontEntries ? n : static_cast<uint32_t>(t.defentry)], 0, 0, 0};
  }
  f.size = size;
  f.extra = extra;
  return f;
}

}  // namespace

attval::attval(const tqappfile* lib, bool report, const qfnt& font) : mKind(attkind::kFontSizeExtra) {
  mSize = static_cast<uint16_t>(font.size);
  // Without a valid library the index stays 0, but the size taken from the font is kept.
  if (!tqappfile::isvalid(lib)) return;
  const tqappfile::fonttable& t = lib->getfonttab(report);
  // The default entry goes in first, so a search that matches nothing leaves it standing. When a
  // number occurs twice, the lower index wins.
  mValue = static_cast<uint32_t>(t.defentry);
  for (int i = 0; i < 16; i++) {
    if (t.numbers[i] != font.font) continue;
    mValue = static_cast<uint32_t>(i);
    break;
  }
}

qfnt attval::fnt(const tqappfile* lib, bool report) const {
  if (mKind != attkind::kFontSizeExtra) return xFONTstandardFont(kStandardSlot);
  return entryfont(lib, report, mValue & kFontMask, static_cast<int16_t>(mSize),
                   static_cast<int16_t>(report ? mExtra : 0));
}

qfnt attval::fnt(const tqappfile* lib, bool report, int16_t size, int16_t style) const {
  if (mKind != attkind::kFont && mKind != attkind::kFontSizeExtra) return xFONTstandardFont(kStandardSlot);
  return entryfont(lib, report, mValue & kFontMask, size, static_cast<int16_t>(report ? style : 0));
}

// A single kind keeps its number in mValue alone; only the combined kind spreads over three
// fields. Reading a single kind leaves mSize and mExtra as they were.
void attval::cfromx(attribtype kind, uint32_t word) {
  mKind = kind;
  switch (kind) {
    case attkind::kFont:
      mValue = word & kFontMask;
      break;
    case attkind::kSize:
      mValue = (word >> kSizeShift) & 0x1FF;
      break;
    case attkind::kExtra:
      mValue = word >> kExtraShift;
      break;
    case attkind::kFontSizeExtra:
      mExtra = word >> kExtraShift;
      mSize = (word >> kSizeShift) & 0x1FF;
      mValue = word & kFontMask;
      break;
    default:
      mValue = word;
      break;
  }
}

void attval::ctox(attribtype kind, uint32_t& word) const {
  const bool combined = mKind == attkind::kFontSizeExtra;
  switch (kind) {
    case attkind::kFont:
      if (mKind == attkind::kFont || combined) word = (word & ~kFontMask) | (mValue & kFontMask);
      break;
    case attkind::kSize:
      if (mKind == attkind::kSize || combined) {
        const uint32_t size = combined ? mSize : mValue;
        // The mask after the shift stops a size above 511 from spilling into the extra bits.
        word = (word & ~kSizeMask) | ((size << kSizeShift) & kSizeMask);
      }
      break;
    case attkind::kExtra:
      if (mKind == attkind::kExtra || combined) {
        const uint32_t extra = combined ? mExtra : mValue;
        // No mask is needed here: the shift by 25 drops everything above the low seven bits.
        word = (word & ~kExtraMask) | (extra << kExtraShift);
      }
      break;
    case attkind::kFontSizeExtra:
      // Each call checks the value's own kind again, so a plain size 12 written to 0x06090003
      // changes only the size part and gives 0x060C0003.
      ctox(attkind::kFont, word);
      ctox(attkind::kSize, word);
      ctox(attkind::kExtra, word);
      break;
    default:
      if (mKind == kind) word = mValue;
      break;
  }
}

int32_t attval::font() const {
  return mKind == attkind::kFont || mKind == attkind::kFontSizeExtra ? static_cast<int32_t>(mValue & kFontMask) : 0;
}

int32_t attval::size() const {
  if (mKind == attkind::kSize) return static_cast<int32_t>(mValue);
  if (mKind == attkind::kFontSizeExtra) return static_cast<int32_t>(mSize);
  return 10;
}

penspec attval::pen() const {
  penspec p;
  if (mKind != attkind::kLine) return p;
  // Being unsigned, a negative line number becomes a huge one, passes every branch and gets the
  // default pen.
  const uint32_t n = mValue;
  if (n <= 6) {
    p.width = static_cast<int32_t>(n) + 1;
  } else if (n == 7) {
    p.flag = 1;
  } else if (n <= 14) {
    p.style = static_cast<int16_t>(n + 12);
  } else if (n == 15) {
    p.style = 15;
  }
  return p;
}

void attval::setdragdrop(int32_t drag, int32_t drop, uint32_t value) {
  mKind = attkind::kDragDrop;
  // The parts are added, not masked, so value must fit 24 bits and drop must be 0 to 15, or they
  // carry into the part above. Drag -1, drop 2 and value 5 give 0xF2000005.
  mValue = value + (static_cast<uint32_t>(drop) << 24) + (static_cast<uint32_t>(drag) << 28);
}

void attval::getdragdrop(int32_t& drag, int32_t& drop, uint32_t& value) const {
  value = mValue & 0xFFFFFF;
  drop = static_cast<int32_t>((mValue >> 24) & 0xF);
  // The shift is done on the signed number to bring back the sign: 0xF2000005 gives -1, not 15.
  // Drag modes from -8 to 7 survive the round trip.
  drag = static_cast<int32_t>(mValue) >> 28;
}
