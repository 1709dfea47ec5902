// The headed list box: its columns and their boundaries, the heading's
// painting, presses and resizes, the lines drawn cell by cell, and the
// notation of its headings and widths.

#include "fields/tqfhlist.h"

#include <algorithm>
#include <cstring>
#include <cassert>
#include <cstdlib>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "fields/fldtipmsg.h"
#include "fields/stdfields.h"
#include "library/convrecords.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/tqfeditlistcol.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdibuttons.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {
// The bar numbers passed to the window layer's scroll position and range calls; scroll() picks
// between them by the message.
constexpr short kBarHorizontal = 0, kBarVertical = 1;
// The heading painter's flags: a list heading, pressed, selected (the
// sort column), reversed, without indicator.
constexpr uint32_t kHeadList = 0x20, kHeadPressed = 0x01, kHeadSelected = 0x40, kHeadReversed = 0x200,
                   kHeadNoIndicator = 0x400, kHeadHot = 0x2000;
// The heading is 17 pixels high up to this font size, else the heading
// font's height (bold for a bold heading) and 6.
constexpr int16_t kSmallHeadingFont = 13;
constexpr int32_t kSmallHeading = 17, kHeadingPad = 6;
// The event parameter of a column number.
constexpr short kParmColumn = 23;
constexpr short kAttColumnCount = 758, kAttColumnsShown = 1101, kAttColumnsHideable = 1102;
// The column count outside design too, a column's alignment and setting
// it (methods, the alignments as constants of their group), the sort
// indicator (a method).
constexpr short kAttColumnCountAlways = 623, kAttColumnAlign = 598, kAttSetColumnAlign = 599, kAttSortIndicator = 1104;
constexpr short kFirstJstConstant = 170, kLastJstConstant = 172;
// The methods giving a cell's text and opening its editor.
constexpr short kAttCellText = 265, kAttEditCell = 279;
// Where the columns' alignments apply (constants 1070 to 1073), and a
// heading's own style bits (a method).
constexpr short kAttJstMode = 914, kAttHeadingStyle = 952;
constexpr short kFirstJstModeConstant = 1070, kLastJstModeConstant = 1073;
constexpr uint8_t kHeadingStyleBits = 0x07;
// The heading text colour that stands for the field's text colour.
constexpr uint32_t kDefaultHeadingText = 0x80000031;
// The default width a column takes.
constexpr int32_t kLeastDefaultWidth = 5, kMostDefaultWidth = 500;
// Heading names and cell texts share this inset, so a left-aligned name starts at the same offset
// from its column's boundary as the texts below it.
constexpr int32_t kCellInset = 2;
// Separates the cells of a line's text; a cell that has no text still needs its tab, or the cells
// after it move one column to the left.
constexpr char kTab = '\t';
// The colour of the heading text and the column lines.
constexpr uint32_t kRuleColour = 0x80000010;

// Reads the leading decimal number and ignores what follows it, so "12x" gives 12. Text without a
// leading number gives 0, which the callers take as a width of no pixels.
int32_t readnumber(const std::string& s) {
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  return end == s.c_str() ? 0 : static_cast<int32_t>(n);
}
// The result has one item more than there are separators: "a,,b" gives three items with an empty
// one in the middle, and empty text gives one empty item. Callers may therefore count on at least
// one item.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1) out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}
// An item of a list of column settings, its blanks stripped.
std::string trimmed(const std::string& s) {
  // Blanks are the one character stripped, at both ends; text made up of blanks comes back empty,
  // which the callers treat as an item left out.
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}
}  // namespace

// Each column starts without an alignment of its own and so follows the field's justification.
// Asking for the hot state here is what lets trackHot() light a heading, since it tests needsHot()
// first.
tqfHList::tqfHList(FLDcreateStruct* create) : tqfListField(kKind, create) {
  mColumnJst.fill(kJstOwn);
  setNeedsHot(1);
}

// The heading's height is worked out before the base's setup, so whatever that setup does already
// finds the height that suits the font.
bool tqfHList::setup(FLDcreateStruct* create) {
  heightfromfont();
  return tqfListField::setup(create);
}

void tqfHList::heightfromfont() {
  // A font above the small size is measured with the bold style added for a bold heading, since
  // the bold face can be taller. With ascent 14, descent 4 and leading 0 the heading becomes 14 +
  // 4 + 0 + 6 = 24 pixels high.
  const GDItextSpecStruct& spec = textspec();
  if (spec.font.size <= kSmallHeadingFont) {
    mHeadingHeight = kSmallHeading;
    return;
  }
  const FontInfo info = xFONTgetFontInfo(spec.font, static_cast<uchar>(spec.style | (mBoldHeading ? kStyleBold : 0)));
  mHeadingHeight = info.ascent + info.descent + info.leading + kHeadingPad;
}

// ---------------------------------------------------------------- columns

void tqfHList::setColumnNames(const std::string& text) {
  // Replaces every column from text such as "Name,10+City+". With a "W" 9 pixels wide and a
  // default width of 100, Name gets 10 * 9 = 90 pixels and City 100, so the boundaries become 0,
  // 90 and 190. The boundaries are cleared first because addHeadingColumn() builds each one on the
  // one before it.
  mColumns.clear();
  mBounds.fill(0);
  const GDItextSpecStruct& spec = textspec();
  // Widths in this notation count "W" characters of the field's font; at least 1 keeps a font
  // without a measurable "W" from turning all given widths into 0.
  const int32_t unit = std::max(GDIcharWidth('W', &spec), 1);
  size_t from = 0;
  // Every heading ends with "+"; text after the last is ignored.
  for (size_t plus; (plus = text.find('+', from)) != std::string::npos; from = plus + 1) {
    // The limit of 80 characters covers the name together with its comma and width, so a comma
    // beyond it is not seen and the column takes the default width.
    std::string name = text.substr(from, std::min<size_t>(plus - from, 80));
    int32_t width = mDefaultWidth;
    if (const size_t comma = name.find(','); comma != std::string::npos) {
      const std::string number = name.substr(comma + 1);
      // Nothing after the comma keeps the default width, while text that is not a number reads as
      // 0.
      if (!number.empty()) width = readnumber(number) * unit;
      name.erase(comma);
    }
    addHeadingColumn(name, static_cast<int16_t>(width));
  }
  if (haswindow()) inval(nullptr);
}

void tqfHList::addHeadingColumn(const std::string& name, int16_t width) {
  // Columns beyond the limit are dropped silently; mBounds and mColumnJst are fixed arrays, so
  // this test also keeps the index below inside them. Loops that add columns up to a count must
  // check that count against kMostColumns first, or they would not end.
  if (columnCount() >= kMostColumns) return;
  column c;
  c.name = name;
  c.width = std::max<int16_t>(width, 0);
  // The first column carries the current mark, which is drawn as the selected heading while there
  // is no sort column.
  if (mColumns.empty()) c.flags |= kCurrent;
  mColumns.push_back(c);
  const auto n = static_cast<size_t>(columnCount());
  // Column k lies between mBounds[k] and mBounds[k + 1], and mBounds[0] is 0, so n columns have n
  // + 1 boundaries. Widths of 50 and 70 give 0, 50 and 120.
  mBounds[n] = mBounds[n - 1] + c.width;
}

// Rebuilds the boundaries from the widths and must follow a change of width, visibility or column
// count, since painting, hit tests and saving read mBounds. A hidden column adds nothing: widths
// 50, hidden and 70 give 0, 50, 50 and 120.
void tqfHList::colVisChanged() {
  for (int32_t k = 0; k < columnCount(); k++) {
    const column& c = mColumns[static_cast<size_t>(k)];
    mBounds[static_cast<size_t>(k + 1)] = mBounds[static_cast<size_t>(k)] + ((c.flags & kVisible) ? c.width : 0);
  }
  // Without a window the boundaries are all there is to update; with one, the horizontal extent
  // has changed as well, so the scroll range is set before the repaint.
  if (!haswindow()) return;
  setUpScrollRange(1);
  inval(nullptr);
}

// Gives the index from 0 of the rightmost visible column, or -1 if all are hidden or there are
// none. Callers use it as the end of their loops and to tell whether there is anything to press or
// draw.
int32_t tqfHList::lastVisibleColumn() const {
  for (int32_t k = columnCount() - 1; k >= 0; k--)
    if (mColumns[static_cast<size_t>(k)].flags & kVisible) return k;
  return -1;
}

// Takes x in content coordinates, scroll offset included, and gives k for the boundary between
// columns k - 1 and k. With boundaries 0, 50 and 120 a point near 50 gives 1 and a point near 120
// gives -1. Where hidden columns make boundaries coincide, the lowest number is returned.
int32_t tqfHList::findColumnSeparator(int32_t x) const {
  const int32_t last = lastVisibleColumn();
  // The right end of the last visible column is not a separator.
  for (int32_t k = 1; k <= last; k++)
    if (std::abs(x - mBounds[static_cast<size_t>(k)]) <= kSeparatorSlop) return k;
  return -1;
}

// Takes x in content coordinates. A column owns the pixels after its left boundary up to and
// including its right one: with 0, 50, 50 and 120, x = 50 is column 0 and x = 51 is column 2, as
// the hidden column 1 spans nothing. Points past the end go to the last visible column, whose
// button is drawn out to the window's side; with no visible column the result is -1.
int32_t tqfHList::columnatx(int32_t x) const {
  const int32_t last = lastVisibleColumn();
  for (int32_t k = 0; k <= last; k++)
    if (mBounds[static_cast<size_t>(k)] < x && x <= mBounds[static_cast<size_t>(k + 1)]) return k;
  return last;
}

// One item per column in column order, such as "1,0,1" for three columns with the middle one
// hidden. setvisibilitytext() reads the same form.
std::string tqfHList::visibilitytext() const {
  std::string out;
  for (const column& c : mColumns) out += std::string(out.empty() ? "" : ",") + ((c.flags & kVisible) ? "1" : "0");
  return out;
}

// An empty text shows all columns. Otherwise a column whose item is blank or absent keeps its
// state, and items beyond the last column are ignored: "0,,1" hides the first, leaves the second
// and shows the third. An item other than 0 or 1 ends the reading with false, while the items
// before it stay applied.
bool tqfHList::setvisibilitytext(const std::string& text) {
  if (text == visibilitytext()) return true;
  const std::string before = visibilitytext();
  bool ok = true;
  if (text.empty()) {
    for (int32_t k = 0; k < columnCount(); k++) setColVis(k, true);
  } else {
    const std::vector<std::string> items = split(text, ',');
    for (size_t k = 0; k < items.size() && static_cast<int32_t>(k) < columnCount(); k++) {
      const std::string item = trimmed(items[k]);
      if (item.empty()) continue;
      if (item != "1" && item != "0") {
        ok = false;
        break;
      }
      setColVis(static_cast<int32_t>(k), item == "1");
    }
  }
  if (visibilitytext() != before) colVisChanged();
  return ok;
}

// Lists the numbers, counted from 1, of the columns the user may show and hide: "1,3" when the
// first and third are marked.
std::string tqfHList::hideabletext() const {
  std::string out;
  for (int32_t k = 0; k < columnCount(); k++)
    if (mColumns[static_cast<size_t>(k)].flags & kHideable) out += (out.empty() ? "" : ",") + std::to_string(k + 1);
  return out;
}

// Either the whole list is taken or the marks stay as they were. Marks are cleared at the start
// and set again item by item, so the old ones are kept aside for an item that turns out to be
// wrong.
bool tqfHList::sethideabletext(const std::string& text) {
  if (text == hideabletext()) return true;
  std::vector<uchar> kept;
  for (column& c : mColumns) {
    kept.push_back(c.flags & kHideable);
    c.flags &= static_cast<uchar>(~kHideable);
  }
  // Puts back just the hideable bit, leaving the other flags alone, and returns false so that the
  // checks below can refuse in one statement.
  const auto restore = [&] {
    for (size_t k = 0; k < mColumns.size(); k++)
      mColumns[k].flags = static_cast<uchar>((mColumns[k].flags & ~kHideable) | kept[k]);
    return false;
  };
  // The loop above has already cleared the marks, which is what an empty text asks for.
  if (text.empty()) return true;
  for (const std::string& raw : split(text, ',')) {
    const std::string item = trimmed(raw);
    // Only digits, at most four of them, reach the conversion below, so it can neither meet a sign
    // nor overflow.
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || item.size() > 4) return restore();
    const int32_t n = std::atoi(item.c_str());
    // A column without a name cannot be marked, as the heading's menu leaves out such columns and
    // would offer no line for it.
    if (n < 1 || n > columnCount() || mColumns[static_cast<size_t>(n - 1)].name.empty()) return restore();
    mColumns[static_cast<size_t>(n - 1)].flags |= kHideable;
  }
  return true;
}

// Takes the column's number from 1, as the menu gives it, and refuses columns that are not marked
// hideable even though the menu lists them.
bool tqfHList::togglecolumn(int32_t number) {
  if (number < 1 || number > columnCount() || !(mColumns[static_cast<size_t>(number - 1)].flags & kHideable))
    return false;
  const int32_t k = number - 1;
  setColVis(k, !(mColumns[static_cast<size_t>(k)].flags & kVisible));
  // An open property inspector shows the column visibility afresh.
  idetools().inspectorupdate(kAttColumnsShown);
  return true;
}

// A request over the shown heading opens the menu of columns, provided at least one column is
// hideable. Other requests, and those where the menu could not be opened, go to the base.
int32_t tqfHList::contextMenuRequest(FLDcontextMenuRequest& request) {
  const bool onheading = !mHeadingHidden && request.point.v >= 0 && request.point.v < mHeadingHeight;
  const bool any = std::any_of(mColumns.begin(), mColumns.end(), [](const column& c) { return c.flags & kHideable; });
  if (!onheading || !any || !haswindow()) return tqfListField::contextMenuRequest(request);
  std::vector<fldmenuservice::menuline> lines;
  for (int32_t k = 0; k < columnCount(); k++) {
    const column& c = mColumns[static_cast<size_t>(k)];
    if (c.name.empty()) continue;
    // The line's id is the column number from 1, which leaves 0 to mean that nothing was picked.
    lines.push_back(fldmenuservice::menuline{k + 1, c.name, (c.flags & kHideable) != 0, (c.flags & kVisible) != 0});
  }
  bool opened = false;
  const int32_t picked = fldmenusvc().popuplines(kMenuColumns, hwnd(), request.point, lines, opened);
  if (!opened) return tqfListField::contextMenuRequest(request);
  if (picked != 0) togglecolumn(picked);
  // Once the menu has been open the request is settled, whether or not a line was picked.
  return kCtxNone;
}

void tqfHList::setColVis(int32_t k, bool visible) {
  if (k < 0 || k >= columnCount()) return;
  column& c = mColumns[static_cast<size_t>(k)];
  // Besides saving work this protects the saved width: hiding a hidden column again would
  // overwrite savedWidth with the current width of 0.
  if (((c.flags & kVisible) != 0) == visible) return;
  // Hiding keeps the width to give back.
  if (visible) {
    // A column 70 pixels wide holds width 0 and savedWidth 70 while hidden, and gets its 70 back
    // here. widthstext() and setwidthstext() rely on this split to reach the width of a hidden
    // column.
    c.width = c.savedWidth;
    c.savedWidth = 0;
    c.flags |= kVisible;
  } else {
    c.savedWidth = c.width;
    c.width = 0;
    c.flags &= static_cast<uchar>(~kVisible);
  }
  colVisChanged();
}

void tqfHList::setColumnJst(int32_t k, uchar jst) {
  // The limit is the array's size and not the present column count, because alignments are kept
  // apart from the columns: one stays in place when its column is removed and applies again to a
  // new column at that position. Repainting is left to the caller.
  if (k >= 0 && k < kMostColumns) mColumnJst[static_cast<size_t>(k)] = jst;
}

// Sets what the heading indicates and nothing more; the lines are not put in another order here. A
// k outside the columns, such as -1, takes the indicator away.
void tqfHList::setSortColumn(int32_t k, bool reversed) {
  mSortColumn = k >= 0 && k < columnCount() ? k : -1;
  mSortReversed = reversed;
  invalheading();
}

// Unnamed columns at the end are left out, while those in between keep their comma: the names A,
// none, C and none give "A,,C".
std::string tqfHList::headingstext() const {
  int32_t used = columnCount();
  while (used > 0 && mColumns[static_cast<size_t>(used - 1)].name.empty()) used--;
  std::string out;
  for (int32_t k = 0; k < used; k++) out += (k ? "," : "") + mColumns[static_cast<size_t>(k)].name;
  return out;
}

// A hidden column reports the width it will have when shown again, so reading the widths and
// assigning them back loses nothing.
std::string tqfHList::widthstext() const {
  std::string out;
  for (int32_t k = 0; k < columnCount(); k++) {
    const column& c = mColumns[static_cast<size_t>(k)];
    out += (k ? "," : "") + std::to_string((c.flags & kVisible) ? c.width : c.savedWidth);
  }
  return out;
}

// The number of columns stays as it is; surplus items are ignored and columns without one take the
// default width.
bool tqfHList::setwidthstext(const std::string& text) {
  if (text == widthstext()) return true;
  const std::vector<std::string> parts = split(text, ',');
  for (int32_t k = 0; k < columnCount(); k++) {
    const std::string part = static_cast<size_t>(k) < parts.size() ? parts[static_cast<size_t>(k)] : std::string();
    // With three columns and a default width of 100, "50,,-4" gives 50, 100 and 0.
    const auto w = static_cast<int16_t>(std::max(part.empty() ? mDefaultWidth : readnumber(part), 0));
    // The width of a hidden column goes into savedWidth. Writing it to width would break the rule
    // that a hidden column's width is 0, which headingmouse() uses to pass over it.
    column& c = mColumns[static_cast<size_t>(k)];
    if (c.flags & kVisible) c.width = w;
    else c.savedWidth = w;
  }
  colVisChanged();
  return true;
}

namespace {

constexpr char kEsc = 27;
// The escape with this code moves on to a numbered column; processEscapeAndExtractNextCol()
// returns its column and does not copy it as part of the cell's text.
constexpr uchar kEscColumnJump = 7;
// A unit of an escape's payload in text form: 8 hexadecimal digits and
// "#".
constexpr size_t kTextUnit = 9, kUnitDigits = 8;
// The payload an escape takes after its code: bytes in binary form, units
// in text form.
struct escapepayload {
  size_t bytes, units;
};
// Sizes exclude the escape character and the code itself. Code 12 is followed by 4 bytes in binary
// form, or by 2 units, 18 characters, in text form. A code not listed takes no payload, so the
// text right after it is read as ordinary characters.
escapepayload payloadof(uchar code) {
  switch (code) {
    case 1: case 3: case 4: case 5: case 8: case 9: case 10: case 13: return {4, 1};
    case 2: return {1, 1};
    case 6: return {6, 1};
    case 11: return {2, 1};
    case 12: return {4, 2};
    default: return {0, 0};
  }
}

}  // namespace

// Expects pos at an escape character and moves it past the whole escape, by at least one
// character, which the callers' loops need in order to end. Returns the column, counted from 0, of
// a jump and -1 for other escapes; those are appended to out, a jump is not.
int32_t tqfHList::processEscapeAndExtractNextCol(const std::string& text, size_t& pos, bool textForm,
                                                 std::string* out) {
  const size_t start = pos;
  // An escape character at the very end has no code; it is consumed without being copied.
  if (++pos >= text.size()) {
    pos = text.size();
    return -1;
  }
  const auto code = static_cast<uchar>(text[pos++]);
  if (code == kEscColumnJump) {
    if (textForm) {
      // Only with its "#" is it a jump; the digits are the column.
      if (pos + kTextUnit <= text.size() && text[pos + kUnitDigits] == '#') {
        // For "00000003#" the result is column 3. If the form is wrong, the escape and its code
        // are consumed as an escape without payload, and the characters after them count as text.
        const std::string digits = text.substr(pos, kUnitDigits);
        if (digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
          pos += kTextUnit;
          return static_cast<int32_t>(std::stoul(digits, nullptr, 16));
        }
      }
    } else if (pos + sizeof(uint16_t) <= text.size()) {
      // The number is copied out byte by byte because it can stand at any position in the text,
      // where reading it directly as a 16-bit value could be misaligned.
      uint16_t column = 0;
      std::memcpy(&column, text.data() + pos, sizeof(column));
      pos += sizeof(column);
      return column;
    } else {
      // At the end of the text it is skipped.
      pos = text.size();
      return -1;
    }
  } else {
    const escapepayload p = payloadof(code);
    // A payload cut off by the end of the text must not carry pos beyond the end.
    pos = std::min(text.size(), pos + (textForm ? p.units * kTextUnit : p.bytes));
  }
  if (out) out->append(text, start, pos - start);
  return -1;
}

std::string tqfHList::getLineForSearch(int32_t line) {
  std::string text = tqfListField::getLineForSearch(line);
  // In styled lines the cells run together for the search: "ab" and "cd" in neighbouring cells are
  // searched as "abcd". Other lines keep their tabs.
  if (options() & kStyledText) std::erase(text, kTab);
  return text;
}

// Both line and column count from 1; a nonzero strip removes the escapes from the result.
std::string tqfHList::getEditText(int32_t line, int32_t column, uchar strip) {
  return cellOfText(getLine(line), column, (options() & kStyledText) != 0, strip);
}

std::string tqfHList::cellOfText(const std::string& text, int32_t column, bool textForm, uchar strip) {
  constexpr size_t kMostText = 255;
  // Columns are numbered from 1 in the parameter but from 0 in jumps. For column 2 of three cells
  // a, b and c, target is 1: the first loop stops after the first tab and the second collects b.
  const int32_t target = column - 1;
  // The cell's start: past column - 1 tabs, or where a jump into the
  // column leads (other jumps count as no tab).
  size_t pos = 0;
  for (int32_t tabs = 0; pos < text.size() && tabs < target;) {
    if (text[pos] == kEsc) {
      // Escapes are stepped over as a whole because code 9 and bytes of a binary payload can equal
      // the tab character, and would be counted as cell ends otherwise.
      if (processEscapeAndExtractNextCol(text, pos, textForm, nullptr) == target) break;
      continue;
    }
    if (text[pos++] == kTab) tabs++;
  }
  // Up to the next tab, or a jump elsewhere (one into this column at the
  // start is stepped over).
  std::string out;
  while (pos < text.size() && text[pos] != kTab) {
    if (text[pos] != kEsc) {
      out += text[pos++];
      continue;
    }
    // A copy of the position is tried first, so that a jump elsewhere can end the cell before any
    // of it is taken.
    size_t at = pos;
    std::string escape;
    const int32_t jump = processEscapeAndExtractNextCol(text, at, textForm, &escape);
    // A jump ends the cell unless it leads into this same column and nothing has been collected
    // yet.
    if (jump >= 0 && (!out.empty() || jump != target)) break;
    out += escape;
    pos = at;
  }
  // Stripping comes before the limit so that the 255 characters are all text; without it the
  // escapes count towards them.
  if (strip) out = stripEscapes(out);
  if (out.size() > kMostText) out.resize(kMostText);
  return out;
}

// ---------------------------------------------------------------- painting

int32_t tqfHList::scrolloffset() const {
  // The bar's position starts at 1, so position 1 means an offset of 0, and position 4 with a
  // scroll unit of 8 pixels means (4 - 1) * 8 = 24. Content x less this offset is window x. A
  // field without a window counts as not scrolled.
  long pos = 1;
  if (haswindow()) WNDgetScrollPos(hwnd(), kBarHorizontal, &pos);
  return (static_cast<int32_t>(pos) - 1) * scrollunit(0);
}

void tqfHList::invalheading() {
  if (!haswindow() || mHeadingHidden) return;
  qrect r;
  WNDgetClientRect(hwnd(), &r);
  // Rectangles here include their right and bottom pixels, hence the - 1.
  r.bottom = r.top + mHeadingHeight - 1;
  inval(&r);
}

// Draws one heading button in window coordinates; k = -1 draws an empty one, used when no column
// is visible. Callers must pass either -1 or a valid column index.
void tqfHList::drawHeadingButton(HDCstruct* dc, qrect r, int32_t k) {
  uint32_t flags = kHeadList;
  const column* c = k >= 0 ? &mColumns[static_cast<size_t>(k)] : nullptr;
  if (c && (c->flags & kPressed)) flags |= kHeadPressed;
  if (c && k == mSortColumn) flags |= kHeadSelected | (mSortReversed ? kHeadReversed : 0);
  else flags |= kHeadNoIndicator;
  // The current heading is shown as selected only while headings can be clicked and no sort column
  // is set, so the two marks do not appear side by side.
  if (c && mHeadingClickable && mSortColumn < 0 && (c->flags & kCurrent)) flags |= kHeadSelected;
  if (c && k == mHotColumn) flags |= kHeadHot;
  qrect button = r;
  GDIdrawHeadingButton(dc, &button, 0, 0, flags);
  if (c == nullptr || c->name.empty()) return;
  // The heading font: the field's, bold for a bold heading, with the
  // column's own style bits; in the heading's text colour (the field's
  // for the default).
  GDItextSpecStruct spec = textspec();
  spec.style = static_cast<uint8_t>(spec.style | (mBoldHeading ? kStyleBold : 0) | c->headingStyle);
  if (mHeadingTextColour != kDefaultHeadingText) spec.colour = mHeadingTextColour;
  GDIstartText(dc, &spec);
  qrect area{r.top, r.left + kCellInset, r.bottom, r.right - kCellInset};
  // The indicator takes 20 pixels at the right of a wide enough heading.
  if (!(flags & kHeadNoIndicator) && area.right - area.left > 30) area.right -= 20;
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t th = info.ascent + info.descent + info.leading;
  const uchar own = mColumnJst[static_cast<size_t>(k)];
  // The column's own alignment counts for the heading only in the modes that include it;
  // drawSingleLine() makes the same choice for the lines with its own modes.
  const bool aligns = mJstMode == kAlignBoth || mJstMode == kAlignHeadingOnly;
  const qjst jst = own == kJstOwn || !aligns ? spec.justification : own;
  const auto* text = reinterpret_cast<const uchar*>(c->name.data());
  const auto n = static_cast<int16_t>(c->name.size());
  const int32_t tw = GDItextWidth(text, n, &spec);
  // The x is worked out here, which is why the text is drawn below as left-aligned. In an area
  // from 2 to 101 a name 40 pixels wide starts at 2, centred at 2 + (100 - 40) / 2 = 32, or on the
  // right at 101 - 40 - 2 = 59.
  int32_t x = area.left;
  if (jst == kJstRight) x = area.right - tw - 2;
  else if (jst == kJstCentre) x = area.left + (area.right - area.left + 1 - tw) / 2;
  // The clip keeps a long name out of the neighbouring heading and off the indicator. The old clip
  // has to come back, or the next buttons would be cut to this one's area.
  qrect saved{};
  GDIgetClipRect(dc, &saved);
  GDIintersectClipRect(dc, &area);
  GDIsetTextColor(dc, GDIresolveColor(spec.colour));
  GDIdrawText(dc, x, r.top + (r.bottom - r.top + 1 - th) / 2, text, n, kJstLeft);
  GDIsetClipRect(dc, &saved);
  GDIendText(dc, &spec);
}

void tqfHList::paintHeading(HWNDstruct* hwnd, HDCstruct* dc) {
  qrect client;
  WNDgetClientRect(hwnd, &client);
  const qrect strip{client.top, client.left, client.top + mHeadingHeight - 1, client.right};
  const int32_t last = lastVisibleColumn();
  if (last < 0) {
    drawHeadingButton(dc, strip, -1);
    return;
  }
  // Boundaries are in content coordinates, while the heading is drawn in the window; it scrolls
  // sideways with the lines and stays put when they scroll up or down.
  const int32_t offset = scrolloffset();
  for (int32_t k = 0; k <= last; k++) {
    qrect r{strip.top, mBounds[static_cast<size_t>(k)] - offset + client.left, strip.bottom,
            mBounds[static_cast<size_t>(k + 1)] - offset + client.left - 1};
    // The last column's button reaches the heading's right side.
    if (k == last && r.right < strip.right) r.right = strip.right;
    // A hidden column has coinciding boundaries and so its right side lies one pixel before its
    // left, such as 50 to 49. Columns scrolled out on either side are passed over too.
    if (r.right < r.left || r.right < strip.left || r.left > strip.right) continue;
    drawHeadingButton(dc, r, k);
  }
}

// Paints from back to front: the heading, the empty area or the lines through the base, then the
// selection band on top, where the lines cannot cover it.
bool tqfHList::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  // The heading is drawn only when the area to paint reaches into it.
  if (!mHeadingHidden && ps->paint.top < mHeadingHeight) paintHeading(hwnd, ps->dc);
  GDIendText(ps->dc, &spec);
  // The lines below the heading; with none, their area keeps the field's
  // background.
  if (lineCnt() == 0 && !(state(2) & kState2Design)) {
    qrect client;
    WNDgetClientRect(hwnd, &client);
    client.top += linestop();
    if (client.top <= client.bottom) eraseBackGroundRect(hwnd, ps->dc, client);
  }
  const bool painted = tqfListField::paint(hwnd, ps);
  if (mBandSelecting && mBandShown) {
    // The band in the window: content coordinates less the scrolls.
    const int32_t dy = linestop() - (topline() - 1) * lineheight(), dx = -scrolloffset();
    theme::frame(ps->dc, qrect{mBandRect.top + dy, mBandRect.left + dx, mBandRect.bottom + dy, mBandRect.right + dx},
                 GDIresolveColor(kRuleColour));
  }
  return painted;
}

// Draws a line in layers: highlight, cell texts, column lines, focus frame. A line beyond the last
// is drawn without text but still gets its column lines.
void tqfHList::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  // With a selection column only its text shows the line selected.
  const bool onecolumn = mSelectColumn > 0 && mSelectColumn <= columnCount();
  if (hilite && onecolumn && line <= lineCnt()) {
    // The rectangle covers the cell's text and not the whole column; an empty cell has no width
    // and shows no highlight.
    const qrect t = getOneColRect(line);
    if (t.right > t.left) theme::fill(dc, qrect{r.top, r.left + t.left, r.bottom, r.left + t.right}, GDIresolveColor(kHiliteColour));
  } else if (hilite) {
    theme::fill(dc, r, GDIresolveColor(kHiliteColour));
  }
  const std::string text = line <= lineCnt() ? getLine(line) : std::string();
  const GDItextSpecStruct& spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t fh = info.ascent + info.descent + info.leading;
  const int32_t last = lastVisibleColumn();
  const bool textForm = (options() & kStyledText) != 0;
  for (int32_t k = 0; k <= last && !text.empty(); k++) {
    // The column's pixels run from its left boundary to one before the next, so a hidden column
    // ends before it starts and is skipped below.
    const int32_t left = r.left + mBounds[static_cast<size_t>(k)];
    const int32_t right = r.left + mBounds[static_cast<size_t>(k + 1)] - 1;
    // The cell's text, column jumps followed: drawn with its escapes,
    // placed by its text without them.
    const std::string styled = cellOfText(text, k + 1, textForm, 0);
    const std::string cell = textForm ? stripEscapes(styled) : styled;
    if (right < left || styled.empty()) continue;
    const uchar own = mColumnJst[static_cast<size_t>(k)];
    const bool aligns = mJstMode == kAlignBoth || mJstMode == kAlignLinesOnly;
    const qjst jst = own == kJstOwn || !aligns ? spec.justification : own;
    const auto* p = reinterpret_cast<const uchar*>(cell.data());
    const auto n = static_cast<int16_t>(cell.size());
    int32_t x = left + kCellInset;
    if (jst != kJstLeft) {
      // Measured without escapes, as they take no room. In a column from 0 to 99 a text 40 pixels
      // wide is right-aligned at 99 - 2 - 40 + 1 = 58 and so ends at 97; centred it starts at 30.
      const int32_t w = GDItextWidth(p, n, &spec);
      x = jst == kJstRight ? right - kCellInset - w + 1 : left + (right - left + 1 - w) / 2;
    }
    // With a selection column its cell alone changes to the highlight's text colour, since the
    // other cells keep the plain background.
    const bool lit = onecolumn ? hilite && k + 1 == mSelectColumn : hilite;
    qrect clip{r.top, std::max(left, 0), r.bottom, right};
    qrect saved{};
    // Each cell is clipped to its column, so a long text stops at the boundary; the old clip is
    // restored for the next cell.
    GDIgetClipRect(dc, &saved);
    GDIintersectClipRect(dc, &clip);
    drawLineText(dc, x, r.top + (r.bottom - r.top + 1 - fh) / 2, styled, lit ? hiliteTextColor() : spec.colour);
    GDIsetClipRect(dc, &saved);
  }
  if (mColumnLines) {
    // A line stands on the last pixel before a boundary. The loop starts at 1 and ends at the left
    // boundary of the last visible column, so neither outer side gets one.
    for (int32_t k = 1; k <= last; k++) {
      const int32_t x = r.left + mBounds[static_cast<size_t>(k)] - 1;
      // Dotted: every other pixel, continuing from line to line.
      for (int32_t y = r.top + ((r.top & 1) ? 1 : 0); y <= r.bottom; y += 2)
        theme::fill(dc, qrect{y, x, y, x}, GDIresolveColor(kRuleColour));
    }
  }
  if (line == shownCurLine() && hasfocus()) {
    qrect f = r;
    drawFocusRect(hwnd(), dc, &f, 1);
  }
}

// ---------------------------------------------------------------- the mouse

bool tqfHList::headingmouse(unsigned msg, qkey* key, const qpoint& p, uchar mayRunMethods) {
  const int32_t x = p.h + scrolloffset();
  switch (msg) {
    case kWMlButtonDown:
    case kWMlButtonDblClk: {
      if (mUserSizable || (state(2) & kState2Design)) {
        // Boundaries are tried before buttons, so a press near one resizes even when the headings
        // can be clicked.
        if (const int32_t j = findColumnSeparator(x); j > 0) {
          // The nearest column with a width left of the boundary (with
          // shift, at or right of it).
          int32_t k = -1;
          if (key && key->isshift()) {
            // Columns of width 0, hidden ones among them, are passed over, because their
            // boundaries coincide with the one pressed and there would be nothing to see being
            // sized.
            for (int32_t i = j; i < columnCount() && k < 0; i++)
              if (mColumns[static_cast<size_t>(i)].width > 0) k = i;
          } else {
            for (int32_t i = j - 1; i >= 0 && k < 0; i--)
              if (mColumns[static_cast<size_t>(i)].width > 0) k = i;
          }
          if (k < 0) return true;
          mTracked = k;
          mResizing = true;
          // The least x the drag can reach: a column that starts at 50 keeps at least kMinResize
          // pixels, however far left the mouse goes.
          mTrackMinX = mBounds[static_cast<size_t>(k)] + kMinResize;
          // Shift-resizing the right column moves its left boundary.
          if (k >= j) mTrackMinX = mBounds[static_cast<size_t>(j - 1)] + kMinResize;
          mTrackStartX = mTrackX = x;
          // Capture is taken only if the left button is down at this moment. The tracking in
          // mouse() runs under capture and ends with the release.
          if (WNDmouseLeftButtonDown()) WNDsetCapture(hwnd(), kCaptureMouse);
          return true;
        }
      }
      // Headings that cannot be clicked still use up the press, so it does not go on to the lines.
      if (!mHeadingClickable || lastVisibleColumn() < 0) return true;
      mTracked = columnatx(x);
      mResizing = false;
      mPressedInside = true;
      // The pressed flag lives in the column, where drawHeadingButton() reads it; mTracked
      // remembers which column must have it cleared at the release.
      mColumns[static_cast<size_t>(mTracked)].flags |= kPressed;
      invalheading();
      if (WNDmouseLeftButtonDown()) WNDsetCapture(hwnd(), kCaptureMouse);
      return true;
    }
    default:
      return false;
  }
  (void)mayRunMethods;
}

// Ends the lit heading and gives back the capture that trackHot() took. Without a hot heading it
// does nothing, so a capture held for a resize or the band is left alone.
void tqfHList::dropHot() {
  if (mHotColumn < 0) return;
  mHotColumn = -1;
  if (isHot()) {
    setHot(0);
    if (haswindow() && WNDhasCapture(hwnd(), kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
  }
  invalheading();
}

// Follows the mouse over the heading while nothing is pressed, and returns true if the move is
// used up. Capture is held for as long as a heading is lit, because the move that leaves the
// window has to arrive here to put the light out.
bool tqfHList::trackHot(const qpoint& point, bool captured) {
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const bool overHeading = !mHeadingHidden && point.v >= 0 && point.v < mHeadingHeight && point.h >= client.left &&
                           point.h <= client.right;
  if (mHotColumn >= 0 && captured) {
    // Leaving the heading ends it; another heading takes it on.
    if (!overHeading) {
      dropHot();
      return false;
    }
    const int32_t k = columnatx(point.h + scrolloffset());
    if (k != mHotColumn) {
      mHotColumn = k;
      invalheading();
    }
    return true;
  }
  // A capture that does not belong to a lit heading means that something else follows the mouse,
  // so nothing is lit then.
  if (captured || !overHeading || !mHeadingClickable || lastVisibleColumn() < 0 || !needsHot()) return false;
  mHotColumn = columnatx(point.h + scrolloffset());
  setHot(1);
  WNDsetCapture(hwnd(), kCaptureMouse);
  invalheading();
  return true;
}

// Order decides who gets a message: the hot heading, a press or resize under way, a new press in
// the heading, the selection band, and last the base's handling of the lines.
bool tqfHList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (hwnd != this->hwnd() || point == nullptr) return tqfListField::mouse(hwnd, msg, key, point, mayRunMethods);
  // A press anywhere, or a right press, drops the hot heading first.
  if (msg == kWMlButtonDown || msg == kWMlButtonDblClk || msg == kWMrButtonDown) dropHot();
  if (msg == kWMmouseMove && mTracked < 0 && trackHot(*point, WNDhasCapture(hwnd, kCaptureMouse))) return true;
  // Asked afresh, because dropHot() or trackHot() may just have released the capture.
  const bool captured = WNDhasCapture(hwnd, kCaptureMouse);
  if (mTracked >= 0 && captured && (msg == kWMmouseMove || msg == kWMlButtonUp)) {
    const int32_t x = point->h + scrolloffset();
    column& c = mColumns[static_cast<size_t>(mTracked)];
    if (mResizing) {
      // Moves only record the position, limited on the left; the column gets its new width at the
      // release.
      mTrackX = std::max(x, mTrackMinX);
      if (msg == kWMmouseMove) return true;
      WNDreleaseCapture(kCaptureMouse);
      // The change in width is the distance from the press. A column of 80 pressed at x = 120 and
      // released at 150 becomes 110; with shift the left side of the right column moves, and it
      // becomes 50.
      const int32_t d = mTrackX - mTrackStartX;
      const int32_t k = mTracked;
      // Tracking ends before the event below, so a method that runs there finds no resize in
      // progress. For the same reason c, which refers into mColumns, is not used after the event:
      // a method could change the columns.
      mTracked = -1;
      mResizing = false;
      if (d != 0) {
        // A shift-resize of the right column takes from its left side.
        const bool right = key && key->isshift() && findColumnSeparator(mTrackStartX) <= k;
        c.width = static_cast<int16_t>(std::max(c.width + (right ? -d : d), 0));
        colVisChanged();
      }
      fldval number;
      number.setlong(k + 1);
      if (mayRunMethods) doFieldEdwc(kEvColumnResized, this, key, kParmColumn, &number);
      return true;
    }
    // The area in which the press counts, x in content coordinates. The last visible column
    // reaches as far as a point can, matching its button, which is drawn out to the window's side.
    const qrect pressed{0, mBounds[static_cast<size_t>(mTracked)], mHeadingHeight - 1,
                        mTracked == lastVisibleColumn() ? INT16_MAX : mBounds[static_cast<size_t>(mTracked + 1)]};
    const bool inside = x >= pressed.left && x <= pressed.right && point->v >= 0 && point->v <= pressed.bottom;
    // The button follows the mouse in and out while it is held, and is repainted only when that
    // changes.
    if (inside != mPressedInside) {
      mPressedInside = inside;
      c.flags = static_cast<uchar>(inside ? c.flags | kPressed : c.flags & ~kPressed);
      invalheading();
    }
    if (msg == kWMmouseMove) return true;
    WNDreleaseCapture(kCaptureMouse);
    c.flags &= static_cast<uchar>(~kPressed);
    // The current-heading mark moves to the pressed column, inside or not.
    for (column& other : mColumns) other.flags &= static_cast<uchar>(~kCurrent);
    c.flags |= kCurrent;
    invalheading();
    // The index is kept for the event because mTracked has to be cleared before any method runs.
    const int32_t k = mTracked;
    mTracked = -1;
    // Released inside, the heading stays hot while the mouse is over it.
    if (inside && needsHot()) {
      mHotColumn = k;
      setHot(1);
      WNDsetCapture(hwnd, kCaptureMouse);
    }
    // In a field of a user window the click is an event for its methods, with the column's number
    // from 1; in other fields it goes out as an edit message.
    if (inside && (state(3) & kState3UserDefined)) {
      if (mayRunMethods) {
        fldval number;
        number.setlong(k + 1);
        doFieldEdwc(kEvHeadingClick, this, key, kParmColumn, &number);
      }
    } else if (inside) {
      // Here lParam is a plain column number and not the record that other edit messages carry.
      WndProc(kMsgEdit, kEdHeadingClicked, k + 1);
    }
    return true;
  }
  if (!mHeadingHidden && point->v < mHeadingHeight && !(state(2) & kState2Design) &&
      headingmouse(msg, key, *point, mayRunMethods))
    return true;
  if (bandmouse(msg, key, *point, mayRunMethods)) return true;
  return tqfListField::mouse(hwnd, msg, key, point, mayRunMethods);
}

void tqfHList::setselectcolumn(int32_t column) {
  if (column == mSelectColumn) return;
  // Columns count from 1; 0 means that there is no selection column and lines are highlighted
  // across their whole width.
  mSelectColumn = std::max<int32_t>(column, 0);
  inval(nullptr);
}

qpoint tqfHList::tocontent(const qpoint& p) const {
  const int32_t v = p.v - linestop() + (topline() - 1) * lineheight();
  return qpoint{static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)),
                static_cast<int16_t>(std::clamp<int32_t>(p.h + scrolloffset(), INT16_MIN, INT16_MAX))};
}

qrect tqfHList::getOneColRect(int32_t line) {
  const int32_t h = lineheight();
  qrect r{(line - 1) * h, 0, line * h - 1, 0};
  if (mSelectColumn < 1 || mSelectColumn > columnCount()) return r;
  r.left = mBounds[static_cast<size_t>(mSelectColumn - 1)];
  const std::vector<std::string> cells = split(line >= 1 && line <= lineCnt() ? getLine(line) : std::string(), kTab);
  const std::string cell =
      static_cast<size_t>(mSelectColumn - 1) < cells.size() ? cells[static_cast<size_t>(mSelectColumn - 1)] : std::string();
  if (cell.empty()) {
    r.right = r.left;
    return r;
  }
  const int32_t w = GDItextWidth(reinterpret_cast<const uchar*>(cell.data()), static_cast<int16_t>(cell.size()), &textspec());
  // The text's width and 4 pixels more, but never beyond the column's last pixel.
  r.right = std::min(r.left + w + 4, mBounds[static_cast<size_t>(mSelectColumn)] - 1);
  return r;
}

// Scrolls the list when the band's pointer is outside the lines' area, and returns the point moved
// back to one pixel past the edge. Callers convert that point only after the scroll, so the band
// grows as far as the newly shown lines.
qpoint tqfHList::bandscroll(const qpoint& p) {
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const int32_t top = client.top + linestop();
  qpoint q = p;
  long v = 1, h = 1;
  WNDgetScrollPos(hwnd(), kBarVertical, &v);
  WNDgetScrollPos(hwnd(), kBarHorizontal, &h);
  const int32_t row = std::max(lineheight(), 1), unit = std::max(scrollunit(0), 1);
  long nv = v, nh = h;
  // Beyond an edge the list scrolls towards the pointer, a step or more;
  // the point stands a pixel past that edge.
  if (q.v < top) {
    // The further out the pointer, the larger the step: with 14 pixels a line, 30 pixels above the
    // lines scroll 30 / 14 = 2 lines and 5 pixels scroll 1.
    nv -= std::max(1, (top - q.v) / row);
    q.v = static_cast<int16_t>(top - 1);
  } else if (q.v > client.bottom) {
    nv += std::max(1, (q.v - client.bottom) / row);
    q.v = static_cast<int16_t>(client.bottom + 1);
  }
  if (q.h < client.left) {
    nh -= std::max(1, (client.left - q.h) / unit);
    q.h = static_cast<int16_t>(client.left - 1);
  } else if (q.h > client.right) {
    nh += std::max(1, (q.h - client.right) / unit);
    q.h = static_cast<int16_t>(client.right + 1);
  }
  // Limits a position to the bar's range, which starts at 1 at the lowest; an empty range leaves 1
  // as the only position.
  const auto clamped = [this](short bar, long pos) {
    long lo = 1, hi = 1, page = 0;
    WNDgetScrollRange(hwnd(), bar, &lo, &hi, &page);
    return std::clamp(pos, std::max(lo, 1L), std::max({hi, lo, 1L}));
  };
  nv = clamped(kBarVertical, nv);
  nh = clamped(kBarHorizontal, nh);
  // Going through this class's scroll() also has the heading repainted, and a position already at
  // its limit causes no scroll at all.
  if (nv != v) scroll(hwnd(), kWMvScroll, kSBthumbPosition, nv, 1);
  if (nh != h) scroll(hwnd(), kWMhScroll, kSBthumbPosition, nh, 1);
  return q;
}

// Decides whether the band takes in a line: it must cover the text's full width and either its
// whole height or at least 2 pixels from above or below. For a text from 14 to 27, a band from 0
// to 15 qualifies and one from 0 to 14 does not; nor does one that lies wholly within, such as 16
// to 20.
bool tqfHList::qualifies(int32_t line, const qrect& band) {
  const qrect t = getOneColRect(line);
  if (t.right <= t.left || band.left > t.left || band.right < t.right) return false;
  constexpr int32_t kReach = 2;
  const bool spans = band.top <= t.top && band.bottom >= t.bottom;
  const bool fromabove = band.top < t.top && band.bottom >= t.top + kReach - 1;
  const bool frombelow = band.bottom > t.bottom && band.top <= t.bottom - kReach + 1;
  return spans || fromabove || frombelow;
}

// Selects lines by dragging a frame over the texts of the selection column. The press records the
// origin in content coordinates, so it stays with its line while the list scrolls; each move
// redraws the frame and adjusts the selection, and the release raises the click event.
bool tqfHList::bandmouse(unsigned msg, qkey* key, const qpoint& p, uchar mayRunMethods) {
  if (mBandSelecting && WNDhasCapture(hwnd(), kCaptureMouse) && (msg == kWMmouseMove || msg == kWMlButtonUp)) {
    if (msg == kWMlButtonUp) {
      WNDreleaseCapture(kCaptureMouse);
      mBandSelecting = mBandShown = false;
      inval(nullptr);
      // The click event, at once.
      if (mayRunMethods) raiseFieldEvent(kEvClick, this, key, nullptr, 0, mayRunMethods);
      return true;
    }
    const qpoint at = tocontent(bandscroll(p));
    // The previous band is needed to find the lines that the pointer has just left.
    const qrect old = mBandRect;
    const bool wasShown = mBandShown;
    mBandRect = qrect{std::min(mBandOrigin.v, at.v), std::min(mBandOrigin.h, at.h), std::max(mBandOrigin.v, at.v),
                      std::max(mBandOrigin.h, at.h)};
    if (!wasShown || mBandRect.top != old.top || mBandRect.left != old.left || mBandRect.bottom != old.bottom ||
        mBandRect.right != old.right) {
      const int32_t h = std::max(lineheight(), 1);
      // Maps a content y to a line number from 1, kept within the list: at 14 pixels a line y = 31
      // gives 31 / 14 + 1 = 3.
      const auto lineat = [&](int32_t y) { return std::clamp(y / h + 1, 1, std::max(lineCnt(), 1)); };
      // Only lines that the old or the new band touches can change, so the others are not looked
      // at.
      const int32_t first = lineat(std::min(old.top, mBandRect.top)), last = lineat(std::max(old.bottom, mBandRect.bottom));
      int32_t lastSelected = 0;
      for (int32_t line = first; line <= last && line <= lineCnt(); line++) {
        const bool now = qualifies(line, mBandRect);
        // A line is deselected only if the old band had taken it in and the new one does not.
        if (wasShown && !now && qualifies(line, old) && isLineSelected(line)) selectLine(line, 0);
        if (now) {
          if (!isLineSelected(line)) selectLine(line, 1);
          lastSelected = line;
        }
      }
      // The lowest line in the band becomes the current line; a band without lines leaves the
      // current line alone.
      if (lastSelected != 0) setcline(lastSelected, 1, 0, 0);
      inval(nullptr);
    }
    mBandShown = true;
    return true;
  }
  // A band needs a selection column and multiple selection, and starts only below the heading of a
  // field that is neither read-only nor being designed.
  if (msg != kWMlButtonDown || mSelectColumn < 1 || mSelectColumn > columnCount() || !multiple() ||
      (state(2) & kState2Design) || p.v < linestop() || isReadOnly())
    return false;
  const qpoint at = tocontent(p);
  const int32_t line = lineNumberFromPoint(p);
  if (line >= 1) {
    const qrect t = getOneColRect(line);
    // A press on the text itself is an ordinary click on the line and is left to the base.
    if (at.h >= t.left && at.h <= t.right && t.right > t.left) return false;
  }
  // Outside the pressed line's text in the selection column: a band.
  mBandSelecting = true;
  mBandShown = false;
  mBandOrigin = at;
  // The band starts as a single point and is not painted before the first move sets mBandShown.
  mBandRect = qrect{at.v, at.h, at.v, at.h};
  WNDsetCapture(hwnd(), kCaptureMouse);
  // The selection starts empty, so the lines selected during the drag are those the band has taken
  // in.
  setAllSelected(0);
  inval(nullptr);
  return true;
}

bool tqfHList::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  long before = 0;
  // The position is compared before and after, because a request at the end of the range may move
  // nothing and then needs no repaint.
  WNDgetScrollPos(hwnd, msg == kWMvScroll ? kBarVertical : kBarHorizontal, &before);
  const bool done = tqfListField::scroll(hwnd, msg, code, position, notify);
  long after = 0;
  WNDgetScrollPos(hwnd, msg == kWMvScroll ? kBarVertical : kBarHorizontal, &after);
  if (after != before && !mHeadingHidden) {
    // The window's scroll moved the heading with the lines: the heading is
    // drawn again, and the line slot it was moved into.
    qrect r;
    WNDgetClientRect(hwnd, &r);
    // With a heading of 17 pixels and a scroll of 3 lines of 14, the repaint covers the 17 pixels
    // and the 42 below them. The distance is taken without its sign, so both directions repaint
    // the same height; a sideways scroll needs the heading only.
    r.bottom = msg == kWMvScroll ? r.top + mHeadingHeight + static_cast<int32_t>(std::labs(after - before)) * lineheight()
                                 : r.top + mHeadingHeight - 1;
    inval(&r);
  }
  return done;
}

// ---------------------------------------------------------------- editing in place

bool tqfHList::editText(int32_t line, int32_t column) {
  // Opens one editor at a time across all lists, since open() belongs to the editor's class. Line
  // and column count from 1, and a hidden column cannot be edited.
  if (!haswindow() || tqfEditListColumn::open() != nullptr || line < 1 || line > lineCnt() || column < 1 ||
      column > columnCount() || (mColumns[static_cast<size_t>(column - 1)].flags & kVisible) == 0)
    return false;
  // One record passes through the messages below: the first may refuse the edit, the second fills
  // in the text, and the last can still change the cell's rectangle.
  tqfEditListColumn::commit record{line, column, std::string()};
  if (WndProc(kMsgEdit, kEdMayEdit, reinterpret_cast<intptr_t>(&record)) == 0) return false;
  WndProc(kMsgEdit, kEdGetText, reinterpret_cast<intptr_t>(&record));
  // The editor holds at most the list's most characters to edit.
  const auto most = static_cast<size_t>(std::max<int16_t>(mMaxEditChars, 0));
  if (most > 0 && record.text.size() > most) record.text.resize(most);
  // The scroll must come first, as the line's rectangle and the offset below depend on what is in
  // view.
  scrollToLine(line, 0, 0);
  // Over the cell, in the field's window.
  qrect cell = getLineRect(line);
  const int32_t offset = scrolloffset();
  cell.left = mBounds[static_cast<size_t>(column - 1)] - offset;
  cell.right = mBounds[static_cast<size_t>(column)] - offset - 1;
  record.cell = cell;
  WndProc(kMsgEdit, kEdAboutToEdit, reinterpret_cast<intptr_t>(&record));
  // Read back because the receiver of the message may have changed it.
  cell = record.cell;
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.rect = cell;
  c.style = kWSvisible;
  c.border = WNDborderStruct(1);
  // The editor reports back to this field with the two message codes given here, which WndProc()
  // below answers.
  auto* editor = new tqfEditListColumn(&c, this, kEdAccept, kEdEnded, line, column);
  if (most > 0) editor->setMaxChars(static_cast<int32_t>(most));
  editor->setTextSpec(textspec());
  editor->setBackgroundFill(0, 0, 0xFFFFFF);
  if (!editor->setup(&c)) {
    // After a failed setup the editor is still this method's to delete, and mEditLine keeps its
    // value, so no edit appears to be open.
    delete editor;
    return false;
  }
  // Set before the editor starts, because the messages that accept the text and end the edit take
  // their line and column from here.
  mEditLine = line;
  mEditColumn = column;
  editor->start(record.text, kEditLines, cell.right - cell.left + 1, cell.right - cell.left + 1);
  return true;
}

intptr_t tqfHList::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgEdit) return tqfListField::WndProc(message, wParam, lParam);
  // Not every edit message carries a record: a heading click sends a column number in lParam. The
  // pointer must therefore be used only in the cases that are sent one.
  auto* record = reinterpret_cast<tqfEditListColumn::commit*>(lParam);
  // A field of a user window asks its methods (events 69 to 71); the
  // method of event 70 writes the text into the list.
  const bool user = (state(3) & kState3UserDefined) != 0;
  const bool design = (state(2) & kState2Design) != 0;
  // Raises an event with line and column as its parameters, and the text as a third one if there
  // is any; the method's answer becomes the message's result.
  const auto event = [this](int32_t code, int32_t line, int32_t column, const std::string* text) {
    fldval l, c, t;
    l.setlong(line);
    c.setlong(column);
    if (text) t.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text->data()), static_cast<int32_t>(text->size()), 0);
    return doFieldEdwc(code, this, nullptr, kParmLine, &l, kParmColumnNumber, &c, text ? kParmText : 0,
                       text ? &t : nullptr);
  };
  switch (wParam) {
    case kEdMayEdit:
      // Outside user windows the edit is allowed straight away, while in design it is refused.
      if (!user) return 1;
      if (design || record == nullptr) return 0;
      return event(kEvMayEdit, record->line, record->column, nullptr);
    case kEdGetText:
      if (record) record->text = getEditText(record->line, record->column, 1);
      return 0;
    case kEdAccept:
      if (!user || record == nullptr) return 1;
      return event(kEvAcceptText, mEditLine, mEditColumn, &record->text);
    case kEdEnded: {
      // The line is kept aside because the members are cleared before the repaint; the event still
      // sees them, as it is raised first.
      const int32_t line = mEditLine;
      const intptr_t answer = user ? event(kEvEditEnded, mEditLine, mEditColumn, nullptr) : 1;
      mEditLine = mEditColumn = 0;
      invalLines(line, line);
      return answer;
    }
    default:
      return tqfListField::WndProc(message, wParam, lParam);
  }
}

// Fills the tip for a cell whose text is cut off, placing it over the cell itself. Everything
// else, the heading included, is left to the base's tips.
uint32_t tqfHList::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                           unsigned long extra) {
  // A cell whose text fits within this many pixels gets no tip.
  constexpr int32_t kTipSlack = 5;
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0 || h != hwnd() || (mNoCellTips && !mForceCellTips) ||
      lineCnt() == 0)
    return tqfListField::WndProc(h, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  const qpoint p{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)};
  const int32_t line = p.v >= linestop() ? lineNumberFromPoint(p) : 0;
  if (line == 0) return tqfListField::WndProc(h, msg, wParam, lParam, extra);
  const int32_t offset = scrolloffset();
  const int32_t k = columnatx(p.h + offset);
  const std::string text = celltext(line, k + 1);
  qrect client;
  WNDgetClientRect(h, &client);
  const int32_t left = mBounds[static_cast<size_t>(k)] - offset;
  const int32_t edge = mBounds[static_cast<size_t>(k + 1)] - offset - 1;
  // The cell's visible right side: the last column reaches to the window's side, and a column that
  // runs beyond the window is cut there.
  const int32_t right = k == lastVisibleColumn() || edge > client.right ? client.right : edge;
  const int32_t width = text.empty() ? 0
                                     : GDItextWidth(reinterpret_cast<const uchar*>(text.data()),
                                                    static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)),
                                                    &textspec());
  // For a cell from 0 to 99 the limit is 99 - 0 - 5 = 94: a text of 93 pixels gets no tip of its
  // own, one of 94 does.
  if (text.empty() || width < right - left - kTipSlack) return tqfListField::WndProc(h, msg, wParam, lParam, extra);
  const qrect r = getLineRect(line);
  tip->text = str255(static_cast<short>(std::min<size_t>(text.size(), 255)), text.data(), kCsetPlatform);
  tip->rect = qrect{r.top, left, r.bottom, right};
  tip->h = left;
  tip->v = r.top;
  tip->filled = 1;
  return 0;
}

// ---------------------------------------------------------------- the field record

namespace {
// A one-column list of values, as the record's lists are kept.
fldval columnlist(const std::vector<fldval>& values, ffttype type) {
  short err = 0;
  auto* def = new rdeftype(err);
  finfotype info;
  info.type = type;
  info.subtype = 0;
  // Types that need a length, such as text, get the greatest one, so that no value is cut when
  // stored.
  if (info.needsfln()) info.length = finfotype::kMaxVarLength;
  def->setfinfo(1, info);
  auto* list = new lsttype(listVariable, def, 1, 0, err);
  for (size_t i = 0; i < values.size(); i++) {
    int32_t n = 0;
    list->insline(n);
    fldval v = values[i];
    list->putcval(n, 1, v);
  }
  fldval out;
  out.setlist(list, 1, 0);
  return out;
}
// The values of a one-column list in column col of a record's own row.
std::vector<fldval> listvalues(crbtype* row, short col) {
  std::vector<fldval> out;
  fldval v;
  FLDgetrowvalue(row, tqfHList::kColOwnRow, col, v);
  // A value that is no list gives an empty result, from which makefld() falls back to its
  // defaults.
  lsttype* list = v.gettype() == kList ? v.getlist(0, 1, 0) : nullptr;
  for (int32_t i = 1; list != nullptr && i <= list->linecnt(); i++) {
    fldval cell;
    list->getcval(i, 1, 127, 255, cell);
    out.push_back(cell);
  }
  return out;
}
}  // namespace

// Builds the field from its class record; without a row it keeps the constructor's values and has
// no columns. The column numbers read here must match the order in which udSaveField() writes its
// values.
tqfHList* tqfHList::makefld(crbtype* row, FLDcreateStruct& create, const locptype&) {
  auto* f = new tqfHList(&create);
  if (row == nullptr) return f;
  const auto get = [row](short col) { return FLDgetrowlong(row, kColOwnRow, col); };
  // A count of 0 becomes 1, and the rest is kept between 1 and the limit, so a record always
  // yields at least one column.
  const int32_t count = std::clamp(get(1) == 0 ? 1 : get(1), 1, static_cast<int32_t>(kMostColumns));
  f->mDefaultWidth = static_cast<int16_t>(get(2) == 0 ? 100 : get(2));
  const auto flags = static_cast<uint32_t>(get(3));
  f->mHeadingClickable = (flags & kRecClickable) != 0;
  f->mColumnLines = (flags & kRecColumnLines) != 0;
  f->mUserSizable = (flags & kRecSizable) != 0;
  f->mBoldHeading = (flags & kRecBold) != 0;
  f->mHeadingHidden = (flags & kRecHidden) != 0;
  f->mNoCellTips = (flags & kRecNoTips) != 0;
  f->setoption(kRowLines, (flags & kRecRowLines) != 0);
  // The colours count only if the record's flags say that they were stored; otherwise the field
  // keeps those it was created with. udSaveField() sets both flags.
  if (flags & kRecHeadColour) f->mHeadingColour = static_cast<uint32_t>(get(7));
  if (flags & kRecHeadTextColour) f->mHeadingTextColour = static_cast<uint32_t>(get(8));
  const auto most = static_cast<uint32_t>(get(6));
  // As an unsigned number a negative value is far above 255, so it too becomes 0, which leaves the
  // cells uneditable.
  f->mMaxEditChars = static_cast<int16_t>(most > 255 ? 0 : most);
  f->setextraspacing(static_cast<int16_t>(get(9)));
  std::vector<fldval> bounds = listvalues(row, 4), names = listvalues(row, 5);
  for (int32_t k = 0; k < count; k++) {
    str255 name;
    if (static_cast<size_t>(k) < names.size()) {
      fldval n = names[static_cast<size_t>(k)];
      n.getchar(name, 0);
      if (name.cset() != kCsetPlatform) name.convcset(kCsetPlatform);
    }
    // Widths from the boundaries (the first is 0); without them the default.
    int32_t width = f->mDefaultWidth;
    // A width is the distance between neighbouring boundaries: 0, 50 and 120 give 50 and 70.
    // Boundaries that run backwards give a width of 0.
    if (static_cast<size_t>(k + 1) < bounds.size())
      width = bounds[static_cast<size_t>(k + 1)].getlong() - bounds[static_cast<size_t>(k)].getlong();
    f->addHeadingColumn(std::string(name.view()), static_cast<int16_t>(std::max(width, 0)));
  }
  return f;
}

void tqfHList::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  // The base writes its columns first, and the object's type is set after it so that this class's
  // type is the one that stays.
  tqfListField::udSaveField(row);
  row->setlong(convrec::kObjType, kFieldType);
  uint32_t flags = kRecHeadColour | kRecHeadTextColour;
  if (mHeadingClickable) flags |= kRecClickable;
  if (mColumnLines) flags |= kRecColumnLines;
  if (mUserSizable) flags |= kRecSizable;
  if (mBoldHeading) flags |= kRecBold;
  if (mHeadingHidden) flags |= kRecHidden;
  if (options() & kRowLines) flags |= kRecRowLines;
  if (mNoCellTips) flags |= kRecNoTips;
  std::vector<fldval> bounds, names;
  // There is one boundary more than there are columns, hence <=; without the last one the final
  // column would be read back with the default width.
  for (int32_t k = 0; k <= columnCount(); k++) {
    fldval b;
    b.setlong(mBounds[static_cast<size_t>(k)]);
    bounds.push_back(b);
  }
  for (const column& c : mColumns) {
    fldval n;
    n.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(c.name.data()), static_cast<int32_t>(c.name.size()), 0);
    names.push_back(n);
  }
  // The values stand in the order in which makefld() reads columns 1 to 9: values[0] is its column
  // 1, the count, and values[8] its column 9, the extra spacing.
  std::vector<fldval> values(9);
  values[0].setlong(columnCount());
  values[1].setlong(mDefaultWidth);
  values[2].setlong(static_cast<int32_t>(flags));
  values[3] = columnlist(bounds, kInteger);
  values[4] = columnlist(names, kCharacter);
  values[5].setlong(mMaxEditChars);
  values[6].setlong(static_cast<int32_t>(mHeadingColour));
  values[7].setlong(static_cast<int32_t>(mHeadingTextColour));
  values[8].setlong(extraspacing());
  FLDputrow(row, kColOwnRow, values);
}

// ---------------------------------------------------------------- notation

namespace {

// A setting of the headed list answered by number: its value as a number,
// and taking one (false: refused, nothing changed).
struct hlistsetting {
  short attribute;
  int32_t (*get)(const tqfHList&);
  bool (*set)(tqfHList&, int32_t);
};

}  // namespace

bool tqfHList::settingsattrib(tqitemref* item, short attribute, short operation, valpasstype& params,
                              fldval& result) {
  // Simple settings share one table, so a new one needs only its number and its two functions. The
  // lambdas capture nothing, as they have to convert to plain function pointers.
  static const hlistsetting kSettings[] = {
      {266, [](const tqfHList& f) { return f.mColumnLines ? 1 : 0; },
       [](tqfHList& f, int32_t v) { f.mColumnLines = v != 0; f.inval(nullptr); return true; }},
      {267, [](const tqfHList& f) { return f.mUserSizable ? 1 : 0; },
       [](tqfHList& f, int32_t v) { f.mUserSizable = v != 0; return true; }},
      {268, [](const tqfHList& f) { return f.mBoldHeading ? 1 : 0; },
       [](tqfHList& f, int32_t v) { f.mBoldHeading = v != 0; f.invalheading(); return true; }},
      {269, [](const tqfHList& f) { return f.mHeadingClickable ? 1 : 0; },
       [](tqfHList& f, int32_t v) { f.mHeadingClickable = v != 0; f.invalheading(); return true; }},
      // Values above 255 become 255; 0 and below leave the cells uneditable.
      {276, [](const tqfHList& f) { return static_cast<int32_t>(f.mMaxEditChars); },
       [](tqfHList& f, int32_t v) {
         // The lower limit keeps the conversion to 16 bits from turning a large negative number
         // into a positive one.
         f.mMaxEditChars = static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, 255));
         return true;
       }},
      {287, [](const tqfHList& f) { return static_cast<int32_t>(f.mHeadingColour); },
       [](tqfHList& f, int32_t v) { f.mHeadingColour = static_cast<uint32_t>(v); f.invalheading(); return true; }},
      {741, [](const tqfHList& f) { return static_cast<int32_t>(f.mDefaultWidth); },
       [](tqfHList& f, int32_t v) {
         // A refused width leaves the old one in place; an accepted one is used for columns added
         // later and does not resize those that exist.
         if (v < kLeastDefaultWidth || v > kMostDefaultWidth) return false;
         f.mDefaultWidth = static_cast<int16_t>(v);
         return true;
       }},
      {818, [](const tqfHList& f) { return static_cast<int32_t>(f.mHeadingTextColour); },
       [](tqfHList& f, int32_t v) { f.mHeadingTextColour = static_cast<uint32_t>(v); f.invalheading(); return true; }},
      {993, [](const tqfHList& f) { return f.mHeadingHidden ? 1 : 0; },
       [](tqfHList& f, int32_t v) {
         f.mHeadingHidden = v != 0;
         // Showing or hiding the heading changes the room left for the lines, so the scroll range
         // is set again before the repaint.
         f.setUpScrollRange(1);
         f.inval(nullptr);
         return true;
       }},
      {1084, [](const tqfHList& f) { return (f.options() & kRowLines) ? 1 : 0; },
       [](tqfHList& f, int32_t v) { f.setRowLines(v != 0); return true; }},
      {1103, [](const tqfHList& f) { return f.mNoCellTips ? 1 : 0; },
       [](tqfHList& f, int32_t v) { f.mNoCellTips = v != 0; return true; }},
      {1086, [](const tqfHList& f) { return f.mSelectColumn; },
       [](tqfHList& f, int32_t v) { f.setselectcolumn(v); return true; }},
  };
  // Reads a numeric parameter and leaves v untouched when it is missing, so callers can set a
  // default first and ignore the result.
  const auto number = [&](short n, int32_t& v) {
    fldval given;
    if (item == nullptr || !item->getparmval(n, params, given)) return false;
    v = given.getlong();
    return true;
  };
  for (const hlistsetting& s : kSettings) {
    if (s.attribute != attribute) continue;
    if (operation == kOpGet) result.setlong(s.get(*this));
    else if (operation == kOpCanAssign) result.setlong(1);
    else if (operation == kOpAssign) {
      int32_t v = 0;
      if (!number(1, v)) return false;
      modified(1);
      result.setlong(s.set(*this, v) ? 1 : 0);
    } else {
      return false;
    }
    return true;
  }
  // The cell methods cannot be assigned.
  if (operation == kOpCanAssign && (attribute == kAttCellText || attribute == kAttEditCell)) {
    result.setlong(0);
    return true;
  }
  switch (attribute) {
    case kAttColumnCountAlways:
      // The column count, also outside design.
      if (operation == kOpGet) result.setlong(columnCount());
      else if (operation == kOpCanAssign) result.setlong(1);
      else if (operation == kOpAssign) {
        int32_t n = 0;
        if (!number(1, n)) return false;
        // A count out of range is answered with 0, meaning not done, and true, meaning that the
        // attribute was handled.
        if (n < 1 || n > kMostColumns) {
          result.setlong(0);
          return true;
        }
        modified(1);
        while (columnCount() > n) mColumns.pop_back();
        while (columnCount() < n) addHeadingColumn(std::string(), mDefaultWidth);
        // Needed even when columns were only removed, as the scroll range and the picture still
        // follow the old columns.
        colVisChanged();
        result.setlong(1);
      } else {
        return false;
      }
      return true;
    case kAttColumnAlign: {
      if (operation != kOpGet) return false;
      int32_t c = 0;
      if (!number(1, c) || c < 1 || c > columnCount()) {
        result.setlong(0);
        return true;
      }
      const uchar jst = mColumnJst[static_cast<size_t>(c - 1)];
      // A column without its own alignment reports the field's, so the answer is an actual
      // alignment in either case.
      result.setconstant(kFirstJstConstant, kLastJstConstant, jst == kJstOwn ? textspec().justification : jst);
      return true;
    }
    case kAttSetColumnAlign: {
      if (operation != kOpGet) return false;
      int32_t c = 0;
      fldval given;
      uchar ok = 0;
      int32_t jst = 0;
      // The first parameter is read first because a missing item makes it fail, and the item is
      // then not used for the second. If either is missing, ok stays 0 and the call is refused.
      if (number(1, c) && item->getparmval(2, params, given)) jst = given.getlong(kFirstJstConstant, kLastJstConstant, &ok);
      if (!ok || c < 1 || c > columnCount()) {
        result.setlong(0);
        return true;
      }
      setColumnJst(c - 1, static_cast<uchar>(jst));
      inval(nullptr);
      result.setlong(1);
      return true;
    }
    case kAttJstMode: {
      if (operation == kOpGet) {
        result.setconstant(kFirstJstModeConstant, kLastJstModeConstant, mJstMode);
      } else if (operation == kOpCanAssign) {
        result.setlong(1);
      } else if (operation == kOpAssign) {
        fldval given;
        uchar ok = 0;
        int32_t mode = 0;
        if (item != nullptr && item->getparmval(1, params, given))
          mode = given.getlong(kFirstJstModeConstant, kLastJstModeConstant, &ok);
        // Giving the present mode again succeeds but neither marks the field as modified nor
        // repaints it.
        if (ok && mode != mJstMode) {
          modified(1);
          mJstMode = static_cast<uchar>(mode);
          inval(nullptr);
        }
        result.setlong(ok ? 1 : 0);
      } else {
        return false;
      }
      return true;
    }
    case kAttHeadingStyle: {
      if (operation != kOpGet) return false;
      int32_t c = 0, bits = 0;
      if (!number(1, c) || c < 1 || c > columnCount()) {
        result.setlong(0);
        return true;
      }
      column& col = mColumns[static_cast<size_t>(c - 1)];
      // With the column alone the method reports its style bits; with a second parameter it sets
      // them.
      if (!number(2, bits)) {
        result.setlong(col.headingStyle);
        return true;
      }
      col.headingStyle = static_cast<uchar>(bits & kHeadingStyleBits);
      invalheading();
      result.setlong(1);
      return true;
    }
    case kAttCellText: {
      if (operation != kOpGet) return false;
      // The parameters may be left out: the defaults are the current line, the first column and
      // text without escapes.
      int32_t line = shownCurLine(), column = 1, strip = 1;
      number(1, line);
      number(2, column);
      number(3, strip);
      std::string text;
      // Columns count from 1, so the last one allowed is the index of the last visible column plus
      // 1. Outside these limits the answer is an empty text.
      if (line >= 1 && line <= lineCnt() && column >= 1 && column <= lastVisibleColumn() + 1) {
        text = getEditText(line, column, strip != 0 ? 1 : 0);
      }
      result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
      return true;
    }
    case kAttEditCell: {
      if (operation != kOpGet) return false;
      int32_t column = 1, current = 0;
      number(1, column);
      number(2, current);
      // A nonzero second parameter makes this field the current one first, since the test below
      // refuses to edit in any other.
      if (current != 0 && tqfld::smCurField != this) {
        setCurField(this);
        checkCurField(0, 0, 0);
      }
      const int32_t line = shownCurLine();
      // The editor opens only with a positive character limit and on a current line; in a list
      // with multiple selection that line must be selected too.
      const bool ok = mMaxEditChars > 0 && tqfld::smCurField == this && line >= 1 &&
                      (!multiple() || isLineSelected(line)) && column >= 1 && column <= lastVisibleColumn() + 1 &&
                      editText(line, column);
      result.setlong(ok ? 1 : 0);
      return true;
    }
    case kAttSortIndicator: {
      if (operation != kOpGet) return false;
      int32_t c = 0, reversed = 0;
      number(1, c);
      // The direction matters only with a column; without parameters, or with 0, setSortColumn()
      // gets -1 and the indicator goes away.
      if (c > 0) number(2, reversed);
      if (c < 0 || c > columnCount()) {
        result.setlong(0);
        return true;
      }
      setSortColumn(c - 1, reversed != 0);
      result.setlong(1);
      return true;
    }
    default: return false;
  }
}

// Answers both column lists, the shown and the hideable ones, which differ only in the pair of
// functions that read and write the text.
bool tqfHList::columnsattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result) {
  const bool shown = attribute == kAttColumnsShown;
  if (operation == kOpGet) {
    const std::string text = shown ? visibilitytext() : hideabletext();
    result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    return true;
  }
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (operation != kOpAssign) return tqfListField::udAttrib(item, attribute, operation, 0, params, result);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return false;
  // Stays empty unless the value is text, and both functions below take an empty text as valid.
  std::string given;
  if (v.gettype() == kCharacter) {
    str255 text;
    v.getchar(text, 0);
    if (text.cset() != kCsetPlatform) text.convcset(kCsetPlatform);
    given.assign(text.view());
  }
  // A value that is no text shows every column (and marks none).
  const bool ok = shown ? setvisibilitytext(given) : sethideabletext(given);
  // The result tells whether the list was accepted; false is returned only if the request itself
  // could not be handled.
  result.setlong(ok ? 1 : 0);
  return true;
}

bool tqfHList::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                        fldval& result) {
  // The column lists come first and apply outside design only; the table and methods of
  // settingsattrib() follow, then the headings, widths and column count below, and what is left
  // goes to the base.
  if (subItem == 0 && (attribute == kAttColumnsShown || attribute == kAttColumnsHideable) &&
      !(state(2) & kState2Design))
    return columnsattrib(item, attribute, operation, params, result);
  if (subItem == 0 && settingsattrib(item, attribute, operation, params, result)) return true;
  if (subItem != 0 || (attribute != kAttHeadings && attribute != kAttWidths && attribute != kAttColumnCount))
    return tqfListField::udAttrib(item, attribute, operation, subItem, params, result);
  if (operation == kOpGet) {
    if (attribute == kAttColumnCount) result.setlong(columnCount());
    else {
      const std::string text = attribute == kAttHeadings ? headingstext() : widthstext();
      result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    }
    return true;
  }
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (operation != kOpAssign) return tqfListField::udAttrib(item, attribute, operation, subItem, params, result);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return false;
  // Marked before the value is examined, so the field counts as modified even if the count turns
  // out to be out of range.
  modified(1);
  if (attribute == kAttColumnCount) {
    const int32_t n = v.getlong();
    if (n < 1 || n > kMostColumns) return false;
    while (columnCount() > n) mColumns.pop_back();
    while (columnCount() < n) addHeadingColumn(std::string(), mDefaultWidth);
    // The boundaries, scroll range and picture have to follow the new number of columns.
    colVisChanged();
    result.setlong(1);
    return true;
  }
  str255 text;
  v.getchar(text, 0);
  if (text.cset() != kCsetPlatform) text.convcset(kCsetPlatform);
  const std::string given(text.view());
  if (attribute == kAttWidths) setwidthstext(given);
  else {
    // Names are dealt out to the existing columns and do not change their number: with three
    // columns "A,B" names two and clears the third, while a fourth name would be ignored.
    const std::vector<std::string> names = split(given, ',');
    for (int32_t k = 0; k < columnCount(); k++)
      mColumns[static_cast<size_t>(k)].name =
          static_cast<size_t>(k) < names.size() ? names[static_cast<size_t>(k)].substr(0, 80) : std::string();
    invalheading();
  }
  result.setlong(1);
  return true;
}
