// Text objects of a job: the job's font table, measuring text in print
// units, width from the text, the cut with three full stops, and breaking
// wrapped text into one object per line.

#include <algorithm>
#include <string>

#include "core/text/number.h"
#include "core/text/unicode.h"
#include "core/value/fvbytes.h"
#include "platform/fontmetrics.h"
#include "fields/fieldstyles.h"
#include "library/appfile.h"
#include "print/prifonttab.h"
#include "print/pristore.h"

namespace {

// The standard font a text without a font of its own prints in, and the
// one an empty font name stands for.
constexpr int kDefaultFontSlot = 3;
constexpr int kEmptyNameSlot = 0;
// A reference already (bit 15 of a style number).
constexpr int16_t kStyleIsReference = static_cast<int16_t>(0x8000);

// A native character is a single byte; it is mapped to Unicode and then encoded by itself. UTF-8
// needs at most four bytes for one, the size of buf.
std::string utf8(std::string_view native) {
  std::string out;
  uchar buf[4];
  for (char c : native) {
    const int32_t n = CHRunicode::utf8EncodeChar(sZemraToUnicodeMap[static_cast<uchar>(c)], buf, 0);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  return out;
}

// Packs the kind of source and its number into one key, so that style 5 and table entry 5 do not
// meet. A style goes before a table entry and that before the font: style 5 with table entry 2
// gives the key of style 5. By-name and by-number fonts have separate keys; 0 means that no font
// was named.
int32_t keyof(int16_t style, int16_t fontTable, const qfnt* font) {
  using T = PRIfontTableClass;
  if (style != 0) return T::kKeyStyle * T::kKeyShift + style;
  if (fontTable != 0) return T::kKeyTable * T::kKeyShift + fontTable;
  if (font != nullptr && font->font != 0)
    return ((font->flags & kQfntByName) ? T::kKeyName : T::kKeyNumber) * T::kKeyShift + font->font;
  return 0;
}

// The answer is a row counted from 1, and 0 when there is none. Key 0 is turned away first, since
// it stands for no font.
int32_t findkey(const PRIjobStruct* job, int32_t key) {
  if (job == nullptr || key == 0) return 0;
  for (size_t r = job->fonts.size(); r-- > 0;)
    if (job->fonts[r].key == key) return static_cast<int32_t>(r) + 1;
  return 0;
}

// One item of a field style's line for a platform; false when the style
// has no line for it.
bool styleitem(STYfieldstyles& styles, int32_t line, int16_t platform, short column, fldval& value) {
  return styles.getstyleattr(line, platform, column, value) != 0 && !value.isnull();
}

}  // namespace

// The new size is also the new row's number, counted from 1.
int32_t PRIfontTableClass::append(const PRIfontRow& row) {
  mJob->fonts.push_back(row);
  return static_cast<int32_t>(mJob->fonts.size());
}

int32_t PRIfontTableClass::locateFont(int16_t style, int16_t fontTable, const qfnt* font) const {
  return findkey(mJob, keyof(style, fontTable, font));
}

// Turns a style, table entry or font into a reference, which is the row number made negative: row
// 3 gives -3. Rows are reused, so a font used by many texts is stored once. 0 means no row, and
// setSpec then falls back on the standard font.
int16_t PRIfontTableClass::addStyle(int16_t style, int16_t fontTable, const qfnt* font) {
  // A reference has bit 15 set and comes back as it is, so an object already prepared can pass
  // through again.
  if (style & kStyleIsReference) return style;
  if (mJob == nullptr || keyof(style, fontTable, font) == 0) return 0;
  int32_t row = locateFont(style, fontTable, font);
  if (row == 0 && style != 0) row = addFromStyle(style);
  // The table entry is tried just when no style was given. A style the library lacks goes straight
  // on to the text's own font.
  if (row == 0 && style == 0 && fontTable != 0) row = addFromTable(fontTable);
  if (row == 0 && font != nullptr && font->font != 0) {
    // A style or table entry the library cannot give: the text's own font.
    row = locateFont(0, 0, font);
    if (row == 0) row = addFromFont(*font);
  }
  return static_cast<int16_t>(-row);
}

// 0 without a library or without the style in it, which sends addStyle on to the text's own font.
// Just the current platform's part of the row is filled.
int32_t PRIfontTableClass::addFromStyle(int16_t style) {
  STYfieldstyles* styles = mJob->library != nullptr ? gSTYgetStyleTable(mJob->library) : nullptr;
  const int32_t line = styles != nullptr ? styles->findstyleln(style) : 0;
  if (line == 0) return 0;
  PRIfontRow row;
  row.key = kKeyStyle * kKeyShift + style;
  PRIstyleIntoPlatform(*styles, line, getPlatformRowNumber(), row);
  return append(row);
}

int32_t PRIfontTableClass::addFromTable(int16_t entry) {
  if (mJob->library == nullptr || entry < 1 || entry > tqappfile::kFontEntries) return 0;
  // Entries count from 1 and the array from 0. An entry holding 0 names no font.
  const int16_t number = mJob->library->getfonttab(true).numbers[entry - 1];
  if (number == 0) return 0;
  PRIfontRow row;
  row.key = kKeyTable * kKeyShift + entry;
  // The number is left out on purpose of the flags: setSpec looks it up from the name when the row
  // is first used.
  row.flags = PRIfontRow::kHasName;
  row.own().name = xFONTgetFontName(number);
  return append(row);
}

int32_t PRIfontTableClass::addFromFont(const qfnt& font) {
  PRIfontRow row;
  const bool byname = (font.flags & kQfntByName) != 0;
  row.key = (byname ? kKeyName : kKeyNumber) * kKeyShift + font.font;
  // Name and number are both known here, so setSpec has nothing to look up.
  row.flags = PRIfontRow::kHasName | PRIfontRow::kHasNumber | (byname ? PRIfontRow::kByName : 0);
  row.own().number = font.font;
  row.own().name = xFONTgetFontName(font.font);
  return append(row);
}

// Lays the row's attributes over the spec the object came with. A reference that names no row,
// such as 0 or one past the table, fills in just a missing font or size from the standard font.
void PRIfontTableClass::setSpec(int16_t ref, PRItextSpec& spec) {
  if (ref >= 0 || mJob == nullptr || static_cast<size_t>(-ref) > mJob->fonts.size()) {
    const qfnt standard = xFONTstandardFont(kDefaultFontSlot);
    if (spec.font.font == 0) spec.font = standard;
    if (spec.font.size == 0) spec.font.size = standard.size;
    return;
  }
  // Reference -1 is the first row, so -3 becomes index 2.
  PRIfontRow& row = mJob->fonts[static_cast<size_t>(-ref - 1)];
  PRIfontPlatform& own = row.own();
  const qfnt given = spec.font;
  // The font is built afresh from its number and size. Its old flags are dropped, and the by-name
  // flag is set again below if the row asks for it.
  spec.font = qfnt();
  spec.font.size = given.size;
  spec.font.font = given.font;
  if (row.flags & PRIfontRow::kHasNumber) {
    spec.font.font = own.number;
  } else if (row.flags & PRIfontRow::kHasName) {
    // Looked up by its name once: the number is kept in the row.
    own.number = own.name.empty() ? xFONTstandardFont(kEmptyNameSlot).font : xFONTgetFontNumber(own.name);
    row.flags |= PRIfontRow::kHasNumber;
    spec.font.font = own.number;
  }
  if ((row.flags & (PRIfontRow::kHasNumber | PRIfontRow::kHasName)) && (row.flags & PRIfontRow::kByName))
    spec.font.flags |= kQfntByName;
  // An attribute without its flag was not given by the style, and the object's own value stays in
  // force.
  if (row.flags & PRIfontRow::kHasSize) spec.font.size = own.size;
  if (row.flags & PRIfontRow::kHasStyle) spec.style = own.style;
  if (row.flags & PRIfontRow::kHasJust) spec.just = own.just;
  if (row.flags & PRIfontRow::kHasColour) spec.colour = own.colour;
  if (spec.font.font == 0) spec.font.font = xFONTstandardFont(kDefaultFontSlot).font;
  if (spec.font.size == 0) spec.font.size = xFONTstandardFont(kDefaultFontSlot).size;
}

// Row and platform both count from 1, and platform 0 stands for the current one. On false both
// results are null.
bool PRIfontTableClass::getCrbs(int32_t row, PRIfontRow*& rowOut, PRIfontPlatform*& platformOut, int platform) {
  rowOut = nullptr;
  platformOut = nullptr;
  if (platform == 0) platform = getPlatformRowNumber();
  if (mJob == nullptr || row < 1 || static_cast<size_t>(row) > mJob->fonts.size() || platform < 1 ||
      platform > PRIfontRow::kPlatforms)
    return false;
  rowOut = &mJob->fonts[static_cast<size_t>(row - 1)];
  platformOut = &rowOut->platforms[static_cast<size_t>(platform - 1)];
  return true;
}

// Copies the properties the style's mask names, as far as it has a line for them on that platform.
// The row has one set of flags for its several platforms, and they speak for the own platform, so
// values for another one are stored without a flag.
void PRIstyleIntoPlatform(STYfieldstyles& styles, int32_t line, int platform, PRIfontRow& row) {
  using S = STYfieldstyles;
  const uint32_t mask = static_cast<uint32_t>(styles.getstylehead(line, S::kColMask));
  PRIfontPlatform& to = row.platforms[static_cast<size_t>(platform - 1)];
  const bool own = platform == PRIfontRow::kOwnPlatform;
  const auto platformid = static_cast<int16_t>(platform);
  fldval v;
  if ((mask & S::kPropFont) && styleitem(styles, line, platformid, S::kPlatFont, v)) {
    str255 name;
    v.getchar(name, 0);
    to.name.assign(name.view());
    if (own) row.flags |= PRIfontRow::kHasName;
  }
  const struct {
    uint32_t prop;
    short column;
    int32_t flag;
  } numbers[] = {{S::kPropSize, S::kPlatSize, PRIfontRow::kHasSize},
                 {S::kPropStyle, S::kPlatStyle, PRIfontRow::kHasStyle},
                 {S::kPropJust, S::kPlatJust, PRIfontRow::kHasJust},
                 {S::kPropTextColour, S::kPlatTextColour, PRIfontRow::kHasColour}};
  for (const auto& n : numbers) {
    // A skipped property leaves its flag clear, which makes setSpec keep the object's value.
    if (!(mask & n.prop) || !styleitem(styles, line, platformid, n.column, v)) continue;
    const int32_t value = v.getlong();
    if (n.flag == PRIfontRow::kHasSize) to.size = static_cast<int16_t>(value);
    if (n.flag == PRIfontRow::kHasStyle) to.style = static_cast<uchar>(value);
    if (n.flag == PRIfontRow::kHasJust) to.just = static_cast<uchar>(value);
    if (n.flag == PRIfontRow::kHasColour) to.colour = static_cast<uint32_t>(value);
    if (own) row.flags |= n.flag;
  }
}

// In character cells each byte counts as one cell: 10 bytes with a cell width of 7 give 70.
// Otherwise the text is measured on the screen, with one unit added before the conversion to print
// units.
int32_t PRItextWidth(PRIjobStruct* job, const std::string& text, const PRItextSpec& spec) {
  if (job != nullptr && (job->state & PRIjobStruct::kCharCells))
    return static_cast<int32_t>(text.size()) * job->dest->mCharWidth;
  // One measure: the drawing layer has no separate fractional widths.
  return PRIconvFromScreen(GDItextWidth(utf8(text), spec.font, spec.style) + 1);
}

int32_t PRItextHeight(PRIjobStruct* job, const qfnt& font) {
  if (job != nullptr && (job->state & PRIjobStruct::kCharCells)) return job->dest->mLineHeight;
  return PRIconvFromScreen(GDIfontHeight(&font));
}

namespace {

// The object's text, as printing shows it.
std::string objecttext(PRIobjectStruct* object) {
  if ((object->flags2 & PRIobjectStruct::k2NumbersAsText) &&
      (object->value->gettype() == kNumber || object->value->gettype() == kInteger)) {
    double x = 0;
    short dp = 0;
    object->value->getnum(x, dp);
    // A number that counts as zero at its decimal places is replaced by a plain 0 before it
    // becomes text. This writes into object->value, which for inserted objects is the copy made by
    // iPRIinsertTextObject.
    if (zerocmp(x, dp) == 0) object->value->setnum(0, dp);
  }
  return textbytes(*object->value, kCsetNative);
}

// Width and sliding (steps 5 to 7 of preparing a single-line text).
uint32_t prepareline(PRIjobStruct* job, PRIobjectStruct* object, const PRItextSpec& spec) {
  std::string text = objecttext(object);
  qprirect& r = object->pos.rect;
  // The box as given is kept, because r is changed below and a slide entry records both.
  const qprirect given = r;
  if (object->flags1 & (PRIobjectStruct::k1Slides | PRIobjectStruct::k1WidthFromContent)) {
    const int32_t width = PRItextWidth(job, text, spec);
    // Justification decides which edge stays. For a box from 0 to 99 and a text 40 wide, 1 keeps
    // the right edge and gives 60 to 99, 2 centres it at 30 to 69, and other values keep the left
    // edge and give 0 to 39.
    if (spec.just == 1) {
      r.left = r.right - width + 1;
    } else if (spec.just == 2) {
      r.left = r.left + (r.right - r.left - width + 1) / 2;
      r.right = r.left + width - 1;
    } else {
      r.right = r.left + width - 1;
    }
    if (object->flags1 & PRIobjectStruct::k1Slides) {
      // A slide table serves texts with the same top. One with another top ends the table so far
      // before a new one is started.
      if (job->slide && job->slide->top != given.top) iPRIendSlide(job, iPRIgetPageCount(job));
      if (!job->slide) {
        job->slide = std::make_unique<PRIslideTable>();
        job->slide->top = given.top;
        job->slide->ref = INT32_MIN;
      }
      PRIslideTable& t = *job->slide;
      // The table has room for 20 entries; a further text is still inserted but not recorded here.
      if (t.count < 20) t.entries[t.count++] = PRIslideEntry{-1, given, r, spec.just};
    }
  } else if ((object->flags1 & PRIobjectStruct::k1Ellipsis) && !(object->flags2 & PRIobjectStruct::k2Fractional)) {
    const int32_t box = r.width();
    if (text.size() >= 3 && box < PRItextWidth(job, text, spec)) {
      // The full stops replace the last three characters, then the character in front of them goes
      // until the text fits: "Hello world" becomes "Hello wo...", then "Hello w...". It ends at
      // four characters even if they are still too wide. Texts under three characters are not cut.
      text.replace(text.size() - 3, 3, "...");
      while (PRItextWidth(job, text, spec) > box && text.size() > 4) {
        text.erase(text.size() - 4, 1);
      }
      object->value->setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                             static_cast<int32_t>(text.size()), 0);
    }
  }
  // Edges are inclusive: a top of 100 and a height of 12 give a bottom of 111.
  if (object->flags1 & PRIobjectStruct::k1HeightFromContent) r.bottom = r.top + PRItextHeight(job, spec.font) - 1;
  return 0;
}

// The lines of a text laid out in a box: at line ends, and at the last
// space that lets a line fit (a word wider than the box is broken).
std::vector<std::string> breaklines(PRIjobStruct* job, const std::string& text, int32_t box, const PRItextSpec& spec) {
  std::vector<std::string> lines;
  size_t start = 0;
  // With <= an empty text still gives one empty line, and a text that ends in a line end gives an
  // empty line after it.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string para = text.substr(start, end - start);
    // A single character wider than the box is put on a line by itself; without the size test the
    // loop would not end.
    while (PRItextWidth(job, para, spec) > box && para.size() > 1) {
      size_t cut = para.size();
      while (cut > 1 && PRItextWidth(job, para.substr(0, cut), spec) > box) --cut;
      // The search includes the position just after the part that fits, so a word ending exactly
      // at the edge stays whole. If 8 characters of "one two three" fit, the space at 7 is found,
      // the line is "one two" and "three" is left. A space at position 0 is passed over, as it
      // would give an empty line.
      const size_t space = para.rfind(' ', cut);
      const size_t take = space != std::string::npos && space > 0 ? space : cut;
      lines.push_back(para.substr(0, take));
      para.erase(0, space != std::string::npos && space > 0 ? take + 1 : take);
    }
    lines.push_back(para);
    if (end >= text.size()) break;
    // A carriage return and line feed together count as one line end.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

uint32_t wraptext(PRIjobStruct* job, PRIobjectStruct* object, const PRItextSpec& spec) {
  const std::string text = objecttext(object);
  const int32_t lineheight = PRItextHeight(job, spec.font);
  const std::vector<std::string> lines = breaklines(job, text, object->pos.rect.width(), spec);
  const bool heightfromtext = (object->flags1 & PRIobjectStruct::k1HeightFromContent) != 0;
  int32_t top = object->pos.rect.top;
  int32_t lastbottom = object->pos.rect.top - 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    fldval value;
    value.setchar(kCsetNative, reinterpret_cast<const uchar*>(lines[i].data()), static_cast<int32_t>(lines[i].size()), 0);
    PRIobjectStruct line = *object;
    line.value = &value;
    // A line keeps just these flags of the block. Left in place, the others would make it slide,
    // take its width from its text or be cut with full stops.
    line.flags1 &= PRIobjectStruct::k1FollowGrowRight | PRIobjectStruct::k1FollowGrowDown | PRIobjectStruct::k1Offscreen;
    line.flags2 |= PRIobjectStruct::k2WrappedLine;
    line.pos.rect.top = top;
    line.pos.rect.bottom = top + lineheight - 1;
    const int32_t nexttop = top + lineheight;
    const bool last = i + 1 == lines.size() || (!heightfromtext && nexttop >= object->pos.rect.bottom);
    if (last) line.flags2 |= PRIobjectStruct::k2LastLine;
    const int32_t before = line.pos.rect.top;
    if (const uint32_t err = prepareline(job, &line, spec)) return err;
    line.style = object->style;
    line.fonttable = 0;
    if (const uint32_t err = iPRIinsertObject(job, &line)) return err;
    // A block whose first line moved (to the next page) moves as a whole.
    if (i == 0 && line.pos.rect.top != before) {
      const int32_t moved = line.pos.rect.top - before;
      // The box moves along, so that the test for the last line compares with its new bottom.
      object->pos.rect.offset(0, moved);
      top += moved;
    }
    lastbottom = line.pos.rect.bottom;
    top += lineheight;
    if (last) break;
  }
  // The block's height becomes that of its lines, so the caller finds the true bottom in the
  // object.
  if (heightfromtext) object->pos.rect.bottom = lastbottom;
  return 0;
}

}  // namespace

std::string PRIobjectText(PRIobjectStruct* object) { return objecttext(object); }

// Prepares a text and inserts it as one object, or as one per line when it wraps. The rectangle in
// the caller's object may come back changed, since width, height and a move to another page are
// worked out in it.
uint32_t iPRIinsertTextObject(PRIjobStruct* job, PRIobjectStruct* object) {
  if (object->value == nullptr) return kPriErrNoValue;
  // The text may be cut or converted: work on a copy of the caller's value.
  fldval value = *object->value;
  value.makemine1();
  fldval* callers = object->value;
  object->value = &value;
  PRIfontTableClass fonts(job);
  const int16_t ref = fonts.addStyle(object->style, object->fonttable, &object->spec.font);
  // Fonts are resolved in a copy, so object->spec keeps what the caller gave.
  PRItextSpec spec = object->spec;
  fonts.setSpec(ref, spec);
  // The object goes on with its reference in place of the style and table entry. addStyle returns
  // a reference unchanged, so inserting the same object again uses the same row.
  object->style = ref;
  object->fonttable = 0;
  uint32_t err = 0;
  if (object->flags1 & PRIobjectStruct::k1Wrap) {
    err = wraptext(job, object, spec);
  } else {
    err = prepareline(job, object, spec);
    if (err == 0) err = iPRIinsertObject(job, object);
  }
  // Reached after success and failure alike, as the object must not be left pointing at the local
  // copy.
  object->value = callers;
  return err;
}
