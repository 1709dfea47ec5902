// Text objects of a job: the job's font table, measuring text in print
// units, width from the text, the cut with three full stops, and breaking
// wrapped text into one object per line.

#include <algorithm>
#include <string>

#include "core/text/number.h"
#include "core/text/unicode.h"
#include "core/value/fvbytes.h"
#include "platform/fontmetrics.h"
#include "print/pristore.h"

namespace {

constexpr int32_t kKeyStyle = 1, kKeyTable = 2, kKeyNumber = 3, kKeyName = 4;
constexpr int32_t kKeyShift = 65536;
// The standard font a text without a font of its own prints in.
constexpr int kDefaultFontSlot = 3;

std::string utf8(std::string_view native) {
  std::string out;
  uchar buf[4];
  for (char c : native) {
    const int32_t n = CHRunicode::utf8EncodeChar(sZemraToUnicodeMap[static_cast<uchar>(c)], buf, 0);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  return out;
}

int32_t locatefont(PRIjobStruct* job, int32_t key) {
  for (size_t r = job->fonts.size(); r-- > 0;)
    if (job->fonts[r].key == key) return static_cast<int32_t>(r) + 1;
  return 0;
}

}  // namespace

int16_t PRIfontAddStyle(PRIjobStruct* job, int16_t style, int16_t fonttable, const qfnt& font) {
  if (style & static_cast<int16_t>(0x8000)) return style;
  int32_t key = 0;
  if (style != 0) {
    key = kKeyStyle * kKeyShift + style;
  } else if (fonttable != 0) {
    key = kKeyTable * kKeyShift + fonttable;
  } else if (font.font != 0) {
    key = kKeyNumber * kKeyShift + font.font;
  } else {
    return 0;
  }
  if (const int32_t row = locatefont(job, key)) return static_cast<int16_t>(-row);
  if (style != 0 || fonttable != 0) {
    // The library's field styles and report font tables are not read by
    // the print engine yet: such a text prints in its own font when it
    // has one, else in the standard font.
    if (font.font == 0) return 0;
    key = kKeyNumber * kKeyShift + font.font;
    if (const int32_t row = locatefont(job, key)) return static_cast<int16_t>(-row);
  }
  PRIfontRow row;
  row.key = key;
  row.flags = PRIfontRow::kHasName | PRIfontRow::kHasNumber;
  row.number = font.font;
  row.name = xFONTgetFontName(font.font);
  job->fonts.push_back(row);
  return static_cast<int16_t>(-static_cast<int32_t>(job->fonts.size()));
}

void PRIfontSetSpec(PRIjobStruct* job, int16_t ref, PRItextSpec& spec) {
  if (ref >= 0 || static_cast<size_t>(-ref) > job->fonts.size()) {
    const qfnt standard = xFONTstandardFont(kDefaultFontSlot);
    if (spec.font.font == 0) spec.font = standard;
    if (spec.font.size == 0) spec.font.size = standard.size;
    return;
  }
  PRIfontRow& row = job->fonts[static_cast<size_t>(-ref - 1)];
  const int16_t size = spec.font.size;
  spec.font = qfnt();
  spec.font.size = size;
  if (row.flags & PRIfontRow::kHasNumber) {
    spec.font.font = row.number;
  } else if (row.flags & PRIfontRow::kHasName) {
    row.number = row.name.empty() ? xFONTstandardFont(0).font : xFONTgetFontNumber(row.name);
    row.flags |= PRIfontRow::kHasNumber;
    spec.font.font = row.number;
  }
  if (row.flags & PRIfontRow::kHasSize) spec.font.size = row.size;
  if (row.flags & PRIfontRow::kHasStyle) spec.style = row.style;
  if (row.flags & PRIfontRow::kHasJust) spec.just = row.just;
  if (row.flags & PRIfontRow::kHasColour) spec.colour = row.colour;
  if (spec.font.size == 0) spec.font.size = xFONTstandardFont(kDefaultFontSlot).size;
}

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
    if (zerocmp(x, dp) == 0) object->value->setnum(0, dp);
  }
  return textbytes(*object->value, kCsetNative);
}

// Width and sliding (steps 5 to 7 of preparing a single-line text).
uint32_t prepareline(PRIjobStruct* job, PRIobjectStruct* object, const PRItextSpec& spec) {
  std::string text = objecttext(object);
  qprirect& r = object->pos.rect;
  const qprirect given = r;
  if (object->flags1 & (PRIobjectStruct::k1Slides | PRIobjectStruct::k1WidthFromContent)) {
    const int32_t width = PRItextWidth(job, text, spec);
    if (spec.just == 1) {
      r.left = r.right - width + 1;
    } else if (spec.just == 2) {
      r.left = r.left + (r.right - r.left - width + 1) / 2;
      r.right = r.left + width - 1;
    } else {
      r.right = r.left + width - 1;
    }
    if (object->flags1 & PRIobjectStruct::k1Slides) {
      if (job->slide && job->slide->top != given.top) iPRIendSlide(job, iPRIgetPageCount(job));
      if (!job->slide) {
        job->slide = std::make_unique<PRIslideTable>();
        job->slide->top = given.top;
        job->slide->ref = INT32_MIN;
      }
      PRIslideTable& t = *job->slide;
      if (t.count < 20) t.entries[t.count++] = PRIslideEntry{-1, given, r, spec.just};
    }
  } else if ((object->flags1 & PRIobjectStruct::k1Ellipsis) && !(object->flags2 & PRIobjectStruct::k2Fractional)) {
    const int32_t box = r.width();
    if (text.size() >= 3 && box < PRItextWidth(job, text, spec)) {
      text.replace(text.size() - 3, 3, "...");
      while (PRItextWidth(job, text, spec) > box && text.size() > 4) {
        text.erase(text.size() - 4, 1);
      }
      object->value->setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                             static_cast<int32_t>(text.size()), 0);
    }
  }
  if (object->flags1 & PRIobjectStruct::k1HeightFromContent) r.bottom = r.top + PRItextHeight(job, spec.font) - 1;
  return 0;
}

// The lines of a text laid out in a box: at line ends, and at the last
// space that lets a line fit (a word wider than the box is broken).
std::vector<std::string> breaklines(PRIjobStruct* job, const std::string& text, int32_t box, const PRItextSpec& spec) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string para = text.substr(start, end - start);
    while (PRItextWidth(job, para, spec) > box && para.size() > 1) {
      size_t cut = para.size();
      while (cut > 1 && PRItextWidth(job, para.substr(0, cut), spec) > box) --cut;
      const size_t space = para.rfind(' ', cut);
      const size_t take = space != std::string::npos && space > 0 ? space : cut;
      lines.push_back(para.substr(0, take));
      para.erase(0, space != std::string::npos && space > 0 ? take + 1 : take);
    }
    lines.push_back(para);
    if (end >= text.size()) break;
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
      object->pos.rect.offset(0, moved);
      top += moved;
    }
    lastbottom = line.pos.rect.bottom;
    top += lineheight;
    if (last) break;
  }
  if (heightfromtext) object->pos.rect.bottom = lastbottom;
  return 0;
}

}  // namespace

std::string PRIobjectText(PRIobjectStruct* object) { return objecttext(object); }

uint32_t iPRIinsertTextObject(PRIjobStruct* job, PRIobjectStruct* object) {
  if (object->value == nullptr) return kPriErrNoValue;
  // The text may be cut or converted: work on a copy of the caller's value.
  fldval value = *object->value;
  value.makemine1();
  fldval* callers = object->value;
  object->value = &value;
  const int16_t ref = PRIfontAddStyle(job, object->style, object->fonttable, object->spec.font);
  PRItextSpec spec = object->spec;
  PRIfontSetSpec(job, ref, spec);
  object->style = ref;
  object->fonttable = 0;
  uint32_t err = 0;
  if (object->flags1 & PRIobjectStruct::k1Wrap) {
    err = wraptext(job, object, spec);
  } else {
    err = prepareline(job, object, spec);
    if (err == 0) err = iPRIinsertObject(job, object);
  }
  object->value = callers;
  return err;
}
