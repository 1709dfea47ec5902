// Field styles: the style table the server sent with the form, an object's
// style found by name, and the parts a style line sets applied to the
// object: its font (the look it is drawn with), its colours, pattern and
// theme, its border, and the custom properties the style's descriptors
// name.

#include <memory>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "platform/fonts.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"

namespace {

// Columns of a style line and of its data's line 1.
constexpr short kStyleNumber = 1, kStyleName = 2, kStyleParts = 4, kStyleData = 5, kStyleDescriptors = 9;
constexpr short kDataApplies = 1, kDataFontName = 2, kDataFontSize = 3, kDataFontStyle = 4, kDataJustify = 5,
                kDataTextColour = 7, kDataForeColour = 8, kDataBackColour = 9, kDataPattern = 10, kDataTheme = 11,
                kDataBorderColour = 12, kDataBorderStyle = 13, kDataCustom = 14;
enum : uint32_t {
  kPartFontName = 0x1,
  kPartFontSize = 0x2,
  kPartFontStyle = 0x4,
  kPartJustify = 0x8,
  kPartTextColour = 0x10,
  kPartForeColour = 0x20,
  kPartBackColour = 0x40,
  kPartPattern = 0x80,
  kPartTheme = 0x100,
  kPartBorderColour = 0x200,
  kPartBorderStyle = 0x400,
  kPartCustom = 0x08000000,
};
// A descriptor whose value is made from its position.
constexpr int32_t kKindPositional = 11;
constexpr int32_t kPositionStep = 512;

constexpr uint32_t kTextParts = kPartFontName | kPartFontSize | kPartFontStyle | kPartJustify | kPartTextColour;

fldval cell(lsttype* list, int32_t line, short column) { return wire::get(list, line, column); }

// The font parts a style line names, over a text description.
void applyTextParts(lsttype* d, uint32_t parts, GDItextSpecStruct& spec) {
  if (parts & kPartFontName) spec.font.font = xFONTgetFontNumber(wire::text(d, 1, kDataFontName));
  if (parts & kPartFontSize) spec.font.size = static_cast<int16_t>(wire::getlong(d, 1, kDataFontSize));
  if (parts & kPartFontStyle) spec.style = static_cast<uint8_t>(wire::getlong(d, 1, kDataFontStyle));
  if (parts & kPartJustify) spec.justification = wire::getlong(d, 1, kDataJustify);
  if (parts & kPartTextColour) spec.colour = static_cast<uint32_t>(wire::getlong(d, 1, kDataTextColour));
}

}  // namespace

bool tTWEXinst::gGetStyleName(int32_t number, std::string& name) const {
  for (int32_t line = 1; mStyles && line <= mStyles->linecnt(); ++line)
    if (wire::getlong(mStyles.get(), line, kStyleNumber) == number) {
      name = wire::text(mStyles.get(), line, kStyleName);
      return true;
    }
  return false;
}

bool tTWEXinst::gGetStyleId(const std::string& name, int32_t& number) const {
  for (int32_t line = 1; mStyles && line <= mStyles->linecnt(); ++line)
    if (wire::text(mStyles.get(), line, kStyleName) == name) {
      number = wire::getlong(mStyles.get(), line, kStyleNumber);
      return true;
    }
  return false;
}

std::string tTWEXinst::fontName(int32_t index) const {
  if (index < 0) {
    // -(line + 512 n): column n of the custom row of the style table's
    // line, when its data apply.
    constexpr int32_t kLineSpan = 512, kMostColumn = 64;
    const int32_t line = (-index) % kLineSpan, column = ((-index) / kLineSpan) % kMostColumn;
    if (!mStyles || line < 1 || line > mStyles->linecnt() || column < 1) return std::string();
    fldval data = cell(mStyles.get(), line, kStyleData);
    lsttype* d = !data.isnull() && (data.gettype() == kList || data.gettype() == kRow) ? data.getlist(0, 1, 0) : nullptr;
    if (!d || d->linecnt() < 1 || wire::getlong(d, 1, kDataApplies) == 0) return std::string();
    fldval custom = cell(d, 1, kDataCustom);
    lsttype* row = !custom.isnull() && (custom.gettype() == kList || custom.gettype() == kRow) ? custom.getlist(0, 1, 0)
                                                                                                : nullptr;
    return row && row->linecnt() >= 1 ? wire::text(row, 1, static_cast<short>(column)) : std::string();
  }
  if (!mFonts || index < 1 || index > mFonts->linecnt()) return std::string();
  return wire::text(mFonts.get(), index, 1);
}

lsttype* tTWEXinst::styleData(const std::string& name, uint32_t mask, uint32_t& parts, int32_t& line,
                               fldval& data) const {
  if (!isValid(this) || !mStyles) return nullptr;
  for (line = 1; line <= mStyles->linecnt(); ++line) {
    if (wire::text(mStyles.get(), line, kStyleName) != name) continue;
    parts = static_cast<uint32_t>(wire::getlong(mStyles.get(), line, kStyleParts)) & mask;
    if (parts == 0) return nullptr;
    data = cell(mStyles.get(), line, kStyleData);
    lsttype* d = !data.isnull() && (data.gettype() == kList || data.gettype() == kRow) ? data.getlist(0, 1, 0) : nullptr;
    if (d && d->linecnt() >= 1 && wire::getlong(d, 1, kDataApplies) != 0) return d;
  }
  return nullptr;
}

int32_t tTWEXinst::applyTextStyle(const std::string& name, GDItextSpecStruct& spec) const {
  uint32_t parts = 0;
  int32_t line = 0;
  fldval data;
  lsttype* d = styleData(name, kTextParts, parts, line, data);
  if (!d) return 0;
  applyTextParts(d, parts, spec);
  return 1;
}

namespace {

// The font parts: the look the object is drawn with (its own font
// settings stay as they are); the component gets the object's own text
// description with the parts the style names replaced.
void setFontStyleInfo(tTWEXobj& obj, lsttype* d, uint32_t parts) {
  tTWEXobj::styledlook& k = obj.look;
  if (parts & kPartFontName) k.fontName = wire::text(d, 1, kDataFontName);
  if (parts & kPartFontSize) k.fontSize = wire::getlong(d, 1, kDataFontSize);
  if (parts & kPartFontStyle) k.fontStyle = wire::getlong(d, 1, kDataFontStyle);
  if (parts & kPartJustify) k.justification = wire::getlong(d, 1, kDataJustify);
  if (parts & kPartTextColour) k.textColour = static_cast<uint32_t>(wire::getlong(d, 1, kDataTextColour));
  if ((parts & kTextParts) && obj.ext) {
    GDItextSpecStruct spec;
    obj.ownTextSpec(spec);
    applyTextParts(d, parts, spec);
    obj.ext->textSpecChanged(spec);
  }
}

// The appearance parts: colours, pattern, theme and border.
void setAppearanceStyleInfo(tTWEXobj& obj, lsttype* d, uint32_t parts) {
  tTWEXobj::styledlook& k = obj.look;
  if (parts & kPartForeColour) k.foreColour = static_cast<uint32_t>(wire::getlong(d, 1, kDataForeColour));
  if (parts & kPartBackColour) k.backColour = static_cast<uint32_t>(wire::getlong(d, 1, kDataBackColour));
  if (parts & kPartPattern) k.pattern = wire::getlong(d, 1, kDataPattern) & 0xFFFF;
  if (parts & kPartTheme) obj.properties[tTWEXobj::kThemeProperty] = std::to_string(wire::getlong(d, 1, kDataTheme));
  if (parts & kPartBorderColour) k.borderColour = static_cast<uint32_t>(wire::getlong(d, 1, kDataBorderColour));
  if (parts & kPartBorderStyle) k.borderStyle = wire::getlong(d, 1, kDataBorderStyle) & 0xFFFF;
}

// The custom properties, by the descriptors of the style's table line.
void setCustomStyleInfo(tTWEXobj& obj, lsttype* styleTable, lsttype* d, int32_t line) {
  const std::vector<uchar> descriptors = wire::bytes(styleTable, line, kStyleDescriptors);
  fldval values = cell(d, 1, kDataCustom);
  lsttype* row =
      !values.isnull() && (values.gettype() == kList || values.gettype() == kRow) ? values.getlist(0, 1, 0) : nullptr;
  for (size_t n = 1; n * 4 <= descriptors.size(); ++n) {
    const uchar* at = descriptors.data() + (n - 1) * 4;
    const int32_t attribute = (at[0] << 8) | at[1], kind = (at[2] << 8) | at[3];
    fldval which, value;
    which.setlong(attribute);
    if (kind == kKindPositional)
      value.setlong(static_cast<int16_t>(-(line + kPositionStep * static_cast<int32_t>(n))));
    else if (row)
      value = wire::get(row, 1, static_cast<short>(n));
    obj.setProperty(which, value);
  }
}

}  // namespace

int32_t tTWEXinst::applyFldStyle(tTWEXobj& obj, const std::string& name, uint32_t mask) {
  uint32_t parts = 0;
  int32_t line = 0;
  fldval data;
  lsttype* d = styleData(name, mask, parts, line, data);
  if (!d) return 0;
  setFontStyleInfo(obj, d, parts);
  setAppearanceStyleInfo(obj, d, parts);
  if (parts & kPartCustom) setCustomStyleInfo(obj, mStyles.get(), d, line);
  return 1;
}
