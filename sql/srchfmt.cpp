// Search classes: reading and writing their lines (the comparison list of a
// field line included), putting the connector levels in order, and the
// items of the data manager's search that the lines give.

#include "sql/srchfmt.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/method/findtable.h"
#include "engine/method/instfmt.h"
#include "engine/notation/classlinks.h"
#include "engine/notation/linktab.h"
#include "library/appfile.h"
#include "library/convrecords.h"
#include "library/instance.h"

namespace {

// Columns of a line's definition row.
enum : short {
  kLineType = 1,
  kLineField = 2,
  kLineValue = 3,
  kLineTitle = 4,
  kLineFormat = 5,
  kLineNumber = 6,
  kLineOptions = 7,
  kLineComment = 8,
  kLineLevel = 9,
  kLineColumns = 9,
};

// Header cells: the initialised marker (written by the first opening), the
// query flag, and build options that only the first opening writes.
enum : short {
  kHeadQuery = 2,
  kHeadBuildFlag = 4,
  kHeadBuildLimit = 5,
  kHeadColumns = 5,
};
// Written to the header beside the build flag when a class is first opened; the code here does not
// read it back.
constexpr int32_t kFirstBuildLimit = 100000;

rdeftype* headdef() {
  static rdeftype* def = heldfmt::makerowdef({kInteger, kInteger, kInteger, kInteger, kInteger});
  return def;
}

// Search items the lines give.
enum : short {
  kStepAlways = 30,
  kStepCalc = 31,
  kStepAnd = 40,
  kStepOr = 41,
  kStepOpen = 43,
  kStepClose = 45,
  kStepStart = 47,
  kStepEnd = 48,
};

constexpr short kKindValue = 0;
constexpr short kKindCalc = 1;
constexpr short kKindList = 7;
constexpr short kKindText = 16;
// The item kinds of the data manager: a plain value, a calculation.
constexpr short kSearchPlain = 16;
constexpr short kSearchCalc = 1;
constexpr uchar kListTag = 13;
// The length byte of a list item also counts the code and kind bytes, so 250 value bytes give 252,
// which still fits in one byte.
constexpr size_t kMaxListValue = 250;
// Lies outside the levels that normalise assigns, which start at 0, so get1level can tell "no
// connector" from level 0.
constexpr short kNotConnector = -999;

// Logical comparison types 10 to 23 and their codes.
constexpr short kCodes[] = {11, 13, 14, 20, 23, 24, 22, 16, 21, 15, 1, 3, 2, 4};

rdeftype* linedef() {
  static rdeftype* def = convrec::columnsdef(kLineColumns, "Q", [](short n) -> ffttype {
    switch (n) {
      case kLineField: return kFieldreference;
      case kLineValue: return fftCalculation;
      case kLineTitle: case kLineFormat: case kLineComment: return kCharacter;
      case kLineNumber: case kLineLevel: return kNumber;
      default: return kInteger;
    }
  });
  return def;
}

// Of the codes in kCodes, 20 to 24 fall in this range. Comparisons with these codes on one field
// are joined by OR in buildsrchgrp; others are joined by AND.
bool isorcode(short code) { return code >= 20 && code <= 29; }
bool isconnector(short type) { return type == kSrchLineAnd || type == kSrchLineOr; }

// The items of a comparison list: code, value kind and value bytes.
struct listitem {
  short code = 0;
  short kind = 0;
  std::vector<uchar> value;
};

// The bytes are a count, then for each item a tag of 13, a length, a code, a kind and the value;
// the length covers code, kind and value. So 1 13 4 11 0 65 66 is one item with code 11, kind 0
// and the value bytes 65 66. A malformed item ends the reading, and the items before it are still
// returned.
std::vector<listitem> readlist(const uchar* p, int32_t n) {
  std::vector<listitem> out;
  if (!p || n < 1) return out;
  const int32_t count = p[0];
  int32_t at = 1;
  // The count byte is not relied on alone: four more bytes must be present before the tag, length,
  // code and kind are read.
  for (int32_t i = 0; i < count && at + 4 <= n; ++i) {
    if (p[at] != kListTag) break;
    const int32_t len = p[at + 1];
    if (len < 2 || at + 2 + len > n) break;
    listitem item;
    item.code = p[at + 2];
    item.kind = p[at + 3];
    item.value.assign(p + at + 4, p + at + 2 + len);
    out.push_back(std::move(item));
    at += 2 + len;
  }
  return out;
}

// Writes a list of exactly one item. A value of 3 bytes gives 8 bytes in all with a length byte of
// 5; value bytes past 250 are cut off without an error.
std::vector<uchar> writelist(short code, short kind, const std::vector<uchar>& value) {
  const size_t len = std::min(value.size(), kMaxListValue);
  std::vector<uchar> out(5 + len);
  out[0] = 1;
  out[1] = kListTag;
  out[2] = static_cast<uchar>(len + 2);
  out[3] = static_cast<uchar>(code);
  out[4] = static_cast<uchar>(kind);
  std::copy_n(value.begin(), len, out.begin() + 5);
  return out;
}

// Column 3 of a line: kind and bytes.
void readvalue(crbtype* row, short& kind, std::vector<uchar>& bytes) {
  // Both results are reset first, so a null or empty cell reads as kind 0 with no bytes.
  kind = 0;
  bytes.clear();
  fldval v;
  row->getfval(kLineValue, fftCalculation, 0, v);
  if (v.isnull() || v.isempty()) return;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getcalc(kind, p, n, lock);
  if (p && n > 0) bytes.assign(p, p + n);
}

void writevalue(crbtype* row, short kind, const std::vector<uchar>& bytes) {
  fldval v;
  v.setcalc(kind, bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size()));
  row->putfval(kLineValue, v);
}

// One comparison of a run of lines.
struct entry {
  short code = 0;
  bool orcode = false;
  short group = 0;
  fldfnxn field;
  short kind = 0;
  std::vector<uchar> value;
  int32_t key = 0;
};

// Sends items to one search and remembers the first error. After that add sends nothing and
// returns the same error, so the builders can issue a whole sequence of steps and look at err()
// once at the end.
class itemsink {
 public:
  explicit itemsink(handle& search) : mSearch(search) {}
  int16_t add(short kind, fldfnxn* field = nullptr, fldval* value = nullptr, uchar flag = 0, short n = 0) {
    if (mErr) return mErr;
    mErr = dmcAddsearchitem(mSearch, kind, field, value, flag, n);
    return mErr;
  }
  int16_t err() const { return mErr; }
  // An error met by steps sent elsewhere stops this sink too.
  int16_t stop(int16_t err) {
    if (!mErr) mErr = err;
    return mErr;
  }

 private:
  handle& mSearch;
  int16_t mErr = 0;
};

}  // namespace

void qinfotype::qtptext(strxxx& text) const {
  // The entry of the comparison texts ("$" between entries) of each line
  // type: calculation, AND, OR, then the comparisons in their type order.
  static constexpr short kEntries[] = {0, 0, 8, 0, 9, 10, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18};
  constexpr int32_t kComparisonTexts = 6001;
  text.setlen(0);
  if (type < 0 || type >= static_cast<short>(sizeof kEntries / sizeof kEntries[0]) || kEntries[type] == 0) return;
  str255 all;
  rstr(kComparisonTexts, all);
  const std::string_view texts = all.view();
  size_t from = 0;
  for (short n = 1; n < kEntries[type]; ++n) {
    const size_t at = texts.find('$', from);
    if (at == std::string_view::npos) {
      text.set("???", kCsetNative);
      return;
    }
    from = at + 1;
  }
  // The last entry has no separator after it and runs to the end of the text.
  const size_t end = texts.find('$', from);
  const std::string entry(texts.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
  text.set(entry.c_str(), kCsetNative);
}

// Types outside the comparison range give 0, which setqinfo takes as "not a comparison". Type 10
// gives the first code, 11, and type 20, at index 10, gives 1.
short srchcomparisoncode(short type) {
  if (type < kSrchLineFirstComparison || type > kSrchLineLastComparison) return 0;
  return kCodes[type - kSrchLineFirstComparison];
}

// The reverse of srchcomparisoncode: code 1 stands at index 10 and gives type 20. An unknown code
// gives 0, and getqinfo then leaves the line as a plain field line.
short srchlogicaltype(short code) {
  for (short i = 0; i < static_cast<short>(sizeof kCodes / sizeof kCodes[0]); ++i)
    if (kCodes[i] == code) return static_cast<short>(kSrchLineFirstComparison + i);
  return 0;
}

srchfmt::srchfmt(const fmtref& cls, short* error) : heldfmt(cls, kFmtSearch, error) {
  if (!mRow) return;
  const short err = initialisehead(head(), {{kHeadBuildFlag, 1}, {kHeadBuildLimit, kFirstBuildLimit}});
  if (error) *error = err;
}

// Opens a record given as bytes. The base receives only the library, so the class reference is set
// here for location() to name the class. The header is not initialised on this path; buildcurrent
// takes its bytes from a class opened by the other constructor, which has done that.
srchfmt::srchfmt(handle& record, const fmtref& cls, short* error) : heldfmt(record, cls.app, kFmtSearch, error) {
  mRef = cls;
}

crbtype* srchfmt::head() { return headwith(headdef(), kHeadColumns); }

locptype srchfmt::location() const {
  locptype at;
  at.setfref(mRef.app, mRef.cls);
  return at;
}

bool srchfmt::isquery() {
  crbtype* h = head();
  return h && h->getlong(kHeadQuery) != 0;
}

// A missing row counts as empty, and so does a field line that names no field, even if it still
// holds a value. Lines of other types count as used. save relies on this to decide which lines at
// the end may go.
bool srchfmt::isempty(short n) {
  crbtype* row = linerow(n, 0);
  const short type = row ? static_cast<short>(row->getlong(kLineType)) : static_cast<short>(kSrchLineEmpty);
  if (type == kSrchLineEmpty) return true;
  if (type != kSrchLineField) return false;
  fldfnxn f;
  row->getfnxn(kLineField, location(), f);
  return f.isempty1();
}

// Stops at the first line whose field has this name and makes it current; without a match the
// cursor becomes 0. Whether case matters is asked of the library.
bool srchfmt::findDataName(const strxxx& name) {
  const locptype at = location();
  const uchar nocase = tqclientsvc::ignfldcase(mRef.app) ? 1 : 0;
  const short count = getfcnt(0);
  for (short n = 1; n <= count; ++n) {
    crbtype* row = linerow(n, 0);
    if (!row) continue;
    fldfnxn f;
    row->getfnxn(kLineField, at, f);
    str255 its;
    if (f.isempty1() || !tqclientsvc::getname(f, 0, 0, its)) continue;
    if (its.compare(name, nocase) == 0) {
      mLine = n;
      return true;
    }
  }
  mLine = 0;
  return false;
}

namespace {

// The characters of a value.
std::vector<uchar> charsof(const fldval& text) {
  fldval copy(text);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (!copy.isnull()) copy.getchar(kCsetNative, p, n, lock, 0);
  return p && n > 0 ? std::vector<uchar>(p, p + n) : std::vector<uchar>{};
}

void settextof(const std::vector<uchar>& bytes, fldval& text) {
  text.setchar(kCsetNative, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
}

}  // namespace

// Only the last path can fail, when a calculation's tokens cannot be turned back into text. In a
// query class the stored bytes are given unchanged, even if they are a comparison list.
bool srchfmt::valuetext(const qinfotype& line, fldval& text) {
  if (isquery()) {
    // The value as it is stored, whatever its kind.
    crbtype* row = linerow(mLine, 0);
    short kind = 0;
    std::vector<uchar> bytes;
    if (row) readvalue(row, kind, bytes);
    settextof(bytes, text);
    return true;
  }
  if (line.kind != kKindCalc || line.value.empty()) {
    settextof(line.value, text);
    return true;
  }
  return calcsvc::untokcalc(location(), kKindCalc, line.value.data(), static_cast<int32_t>(line.value.size()),
                            text) == 0;
}

// Turns text into the bytes a line stores for this kind. An empty calculation is accepted and
// gives no tokens, while a kind other than value, text or calculation is refused. On failure out
// keeps its old contents, so callers can give up without having changed the line.
bool srchfmt::tokens(const locptype& at, short kind, const fldval& text, std::vector<uchar>& out) {
  std::vector<uchar> chars = charsof(text);
  // Constants and texts are kept as their characters.
  if (kind == kKindValue || kind == kKindText || (kind == kKindCalc && chars.empty())) {
    out = std::move(chars);
    return true;
  }
  if (kind != kKindCalc) return false;
  ownedhandle made;
  int32_t errstart = 0, errend = 0;
  if (tokcalc(at, kKindCalc, kCsetNative, chars.data(), static_cast<int32_t>(chars.size()), made.h, errstart,
              errend) != 0)
    return false;
  out.assign(made.h.data(), made.h.data() + made.h.used());
  return true;
}

bool srchfmt::getvaluetext(fldval& text) {
  if (!linerow(mLine, 0)) return false;
  qinfotype line;
  getqinfo(line);
  return valuetext(line, text);
}

// With asCalc false the line keeps its present kind, so new text for a calculation is tokenised
// again rather than stored as a constant. Text that does not tokenise returns false before
// setqinfo runs, and the line stays as it was.
bool srchfmt::setvaluetext(const fldval& text, bool asCalc) {
  if (!linerow(mLine, 0)) return false;
  qinfotype line;
  getqinfo(line);
  // A text line's value is its text.
  const short kind = line.type == kSrchLineText ? kKindText : asCalc ? kKindCalc : line.kind;
  std::vector<uchar> value;
  if (!tokens(location(), kind, text, value)) return false;
  line.value = std::move(value);
  line.kind = kind;
  // calc has to agree with kind: setqinfo works out the kind to store from the type and calc, and
  // drops the value when line.kind differs.
  line.calc = kind == kKindCalc ? 1 : 0;
  setqinfo(line);
  return true;
}

bool srchfmt::fieldnamed(const uchar* text, int32_t n, fldfnxn& field) {
  int32_t errpos = 0, errlen = 0;
  return field.setfromname(location(), kCsetNative, text, n, errpos, errlen, 0) == 0 && !field.isempty1();
}

void srchfmt::getfieldname(strxxx& name) {
  name.setlen(0);
  crbtype* row = linerow(mLine, 0);
  if (!row) return;
  fldfnxn f;
  row->getfnxn(kLineField, location(), f);
  if (!f.isempty1()) tqclientsvc::getname(f, 0, 0, name);
}

// An empty name clears the field. A name that does not resolve returns false before the line is
// touched.
bool srchfmt::setfieldname(const fldval& name) {
  if (!linerow(mLine, 0)) return false;
  const std::vector<uchar> chars = charsof(name);
  fldfnxn field;
  if (!chars.empty() && !fieldnamed(chars.data(), static_cast<int32_t>(chars.size()), field)) return false;
  qinfotype line;
  getqinfo(line);
  line.field = field;
  setqinfo(line);
  return true;
}

// Fields and calculations travel as text and are resolved again at this class's location, rather
// than being copied as references and tokens. Only what setqinfo writes is carried over: title,
// format, number, options and level of the target line stay.
bool srchfmt::copyline(srchfmt& from, short n) {
  if (!linerow(mLine, 0) || n < 1 || n > from.getfcnt(0)) return false;
  // The readers of the source work on its current line, so its cursor is borrowed and put back
  // below.
  const short saved = from.mLine;
  from.mLine = n;
  qinfotype line;
  from.getqinfo(line);
  str255 name;
  from.getfieldname(name);
  fldval text;
  const bool untokenised = line.kind != kKindCalc || line.value.empty() ||
                           calcsvc::untokcalc(from.location(), kKindCalc, line.value.data(),
                                              static_cast<int32_t>(line.value.size()), text) == 0;
  from.mLine = saved;
  // The source's field reference is dropped first. A name that does not resolve here therefore
  // leaves the line without a field, and the copy still succeeds.
  line.field = fldfnxn();
  fldfnxn here;
  if (!name.empty() && fieldnamed(name.chars(), name.len(), here)) line.field = here;
  if (line.kind == kKindCalc && !line.value.empty()) {
    std::vector<uchar> value;
    // A calculation that cannot be carried over becomes an empty value; the method still returns
    // true.
    if (!untokenised || !tokens(location(), kKindCalc, text, value)) value.clear();
    line.value = std::move(value);
  }
  setqinfo(line);
  return true;
}

// A line number below 1 gives null. This is how the methods for the current line come to do
// nothing, or to return empty results, while the cursor is 0.
crbtype* srchfmt::linerow(short n, uchar forChange) {
  if (!mRow || n < 1) return nullptr;
  lsttype* lines = getfldcrb(n, forChange);
  return convrec::definitionrow(lines, n, linedef(), kLineColumns);
}

short srchfmt::storedtype(short n) {
  crbtype* row = linerow(n, 0);
  return row ? static_cast<short>(row->getlong(kLineType)) : static_cast<short>(kSrchLineEmpty);
}

short srchfmt::levelof(short n) {
  crbtype* row = linerow(n, 0);
  if (!row) return 0;
  fldval v;
  row->getfval(kLineLevel, kNumber, 0, v);
  return static_cast<short>(v.getlong());
}

void srchfmt::setlevelof(short n, short level) {
  crbtype* row = linerow(n, 1);
  if (!row) return;
  fldval v;
  v.setlong(level);
  row->putfval(kLineLevel, v);
  setalt(kFmtColFields);
}

// A number outside 1 to kMaxLines clears the cursor instead of keeping the old one.
void srchfmt::setnum(short n) {
  if (n < 1 || n > kMaxLines || !mRow) {
    mLine = 0;
    return;
  }
  // Reaching the line's list extends it to the line.
  getfldcrb(n, getfcnt(0) < n ? 1 : 0);
  mLine = n;
}

bool srchfmt::next() {
  if (mLine + 1 <= getfcnt(0)) {
    ++mLine;
    return true;
  }
  mLine = 0;
  return false;
}

// With lastused the count ends at the last line whose stored type is not empty. This is looser
// than isempty: a field line without a field still counts here.
short srchfmt::getfcnt(uchar lastused) {
  const short count = getfldcnt(0);
  if (!lastused) return count;
  for (short n = count; n >= 1; --n)
    if (storedtype(n) != kSrchLineEmpty) return n;
  return 0;
}

void srchfmt::insert(short type, short limit) {
  if (!mRow) return;
  lsttype* lines = fieldlist(kFmtColFields, 1);
  setalt(kFmtColFields);
  // When there are more lines than limit, lines are deleted from the end to leave room for the new
  // one: with 12 lines and a limit of 10, three go, and the insertion brings the count from 9 to
  // 10.
  if (lines->linecnt() > limit)
    while (lines->linecnt() > limit - 1 && lines->linecnt() > 0) lines->delline(lines->linecnt());
  // The new line goes before the current one. Without a current line, or when the cut above
  // removed it, it goes at the end.
  const int32_t at = mLine >= 1 && mLine <= lines->linecnt() ? mLine : lines->linecnt() + 1;
  if (lines->lstexp(lines->linecnt() + 1, at)) return;
  mLine = static_cast<short>(at);
  if (crbtype* row = linerow(mLine, 1)) row->setlong(kLineType, type);
}

void srchfmt::clearformat() {
  if (!mRow) return;
  lsttype* lines = fieldlist(kFmtColFields, 1);
  while (lines->linecnt() > 0) lines->delline(lines->linecnt());
  setalt(kFmtColFields);
  mLine = 0;
}

// The cursor is cleared even when nothing is deleted, so the caller must choose a line again
// afterwards.
bool srchfmt::deleteline(short n) {
  mLine = 0;
  if (!mRow || n < 1 || n > getfcnt(0)) return false;
  fieldlist(kFmtColFields, 1)->delline(n);
  setalt(kFmtColFields);
  return true;
}

// Gives the current line in the form callers work with. A field line that holds a comparison list
// appears as a line of the comparison's own type: an item with code 1 comes back as type 20 with
// that item's value and kind. Only the first item is looked at.
void srchfmt::getqinfo(qinfotype& line) {
  line = qinfotype{};
  crbtype* row = linerow(mLine, 0);
  if (!row) return;
  locptype at{};
  at.app = mRef.app;
  line.type = static_cast<short>(row->getlong(kLineType));
  row->getfnxn(kLineField, at, line.field);
  if (line.type == kSrchLineText) {
    // A text line keeps its text where other lines keep their comment.
    fldval text;
    row->getfval(kLineComment, kCharacter, 0, text);
    str255 chars;
    if (!text.isnull()) text.getchar(chars, 0);
    const std::string_view t = chars.view();
    line.value.assign(t.begin(), t.end());
    line.kind = kKindText;
    return;
  }
  short kind = 0;
  readvalue(row, kind, line.value);
  // Without value bytes the stored kind is ignored and chosen from the line type, so a new
  // calculation line already reads as a calculation.
  if (line.value.empty()) kind = line.type == kSrchLineCalc ? kKindCalc : kKindValue;
  if (line.type == kSrchLineField && kind == kKindList) {
    const std::vector<listitem> items = readlist(line.value.data(), static_cast<int32_t>(line.value.size()));
    if (!items.empty())
      if (const short type = srchlogicaltype(items[0].code)) {
        line.type = type;
        line.value = items[0].value;
        line.kind = items[0].kind;
        line.calc = items[0].kind == kKindCalc ? 1 : 0;
        return;
      }
  }
  line.kind = kind;
  line.calc = kind == kKindCalc ? 1 : 0;
}

// The reverse of getqinfo. A comparison type is not stored as such: the row gets the field type,
// and the comparison goes into a list of one item. Type 20 is thus written as a field line whose
// item has code 1. Callers that change kind must keep calc in step, or the value is lost.
void srchfmt::setqinfo(const qinfotype& line) {
  crbtype* row = linerow(mLine, 1);
  if (!row) return;
  setalt(kFmtColFields);
  locptype at{};
  at.app = mRef.app;
  const short kind = line.type == kSrchLineCalc || line.calc ? kKindCalc : kKindValue;
  // A value of another kind than the one stored is not kept.
  const std::vector<uchar> none;
  const std::vector<uchar>& value = line.kind == kind ? line.value : none;
  fldfnxn field = line.field;
  if (const short code = srchcomparisoncode(line.type)) {
    row->setlong(kLineType, kSrchLineField);
    row->setfnxn(kLineField, at, field);
    writevalue(row, kKindList, writelist(code, kind, value));
    return;
  }
  row->setlong(kLineType, line.type);
  // A text line returns before the field and value cells are written, and its text is cut at 255
  // bytes.
  if (line.type == kSrchLineText) {
    str255 chars;
    chars.set(line.value.data(), static_cast<short>(std::min<size_t>(line.value.size(), 255)), kCsetNative);
    fldval text;
    text.setchar(chars, 0);
    row->putfval(kLineComment, text);
    return;
  }
  row->setfnxn(kLineField, at, field);
  writevalue(row, kind, value);
}

namespace {

// The tokens of a calculation through a link table; true with the new
// tokens in place when they changed.
bool relink(const locptype& loc, std::vector<uchar>& tokens, linktabtype& table) {
  if (tokens.empty()) return false;
  uchar changed = 0;
  handle out;
  ::applylinktab(loc, kKindCalc, tokens.data(), static_cast<int32_t>(tokens.size()), table, changed, out);
  const bool any = changed && !out.isnull();
  if (any) tokens.assign(out.data(), out.data() + out.used());
  out.alloc(0);
  return any;
}

}  // namespace

// Carries renumbered links into field references and calculations, first in the lines and then in
// the class's instance format. Rows are first read without asking for a changeable one, so a class
// whose links did not move is not marked as altered by the loop.
short srchfmt::applylinktab(linktabtype& table, uchar) {
  if (!mRow) return 0;
  locptype at;
  at.setfref(mRef.app, mRef.cls);
  const short count = getfcnt(0);
  for (short n = 1; n <= count; ++n) {
    crbtype* row = linerow(n, 0);
    if (row == nullptr || row->getlong(kLineType) == kSrchLineText) continue;
    bool changed = false;
    fldfnxn field;
    row->getfnxn(kLineField, at, field);
    if (!field.isempty1()) {
      uchar moved = 0;
      ::applylinktab(at, field, table, moved);
      changed = moved != 0;
    }
    short kind = 0;
    std::vector<uchar> value;
    readvalue(row, kind, value);
    bool valuechanged = false;
    if (kind == kKindCalc) {
      valuechanged = relink(at, value, table);
    } else if (kind == kKindList) {
      // A comparison list: its one comparison's calculation.
      std::vector<listitem> items = readlist(value.data(), static_cast<int32_t>(value.size()));
      // Only a list with a single calculation is relinked; it is then packed again, since new
      // tokens can have another length.
      if (items.size() == 1 && items[0].kind == kKindCalc && relink(at, items[0].value, table)) {
        value = writelist(items[0].code, items[0].kind, items[0].value);
        valuechanged = true;
      }
    }
    // Constants are kept as their text, which names nothing.
    if (!changed && !valuechanged) continue;
    // The row is fetched again, this time for change, before anything is written to it.
    row = linerow(n, 1);
    if (row == nullptr) continue;
    if (changed) row->setfnxn(kLineField, at, field);
    if (valuechanged) writevalue(row, kind, value);
    setalt(kFmtColFields);
  }
  mLine = 0;
  if (mRef.cls <= 0 || !tqappfile::isvalid(mRef.app)) return 0;
  return instfmt(mRef).applylinktab(table, 1);
}

short srchfmt::get1level() { return isconnector(storedtype(mLine)) ? levelof(mLine) : kNotConnector; }

void srchfmt::set1level(short level) {
  if (isconnector(storedtype(mLine))) setlevelof(mLine, level);
}

// A line that is not a connector lies one level below the deeper of the nearest connectors on
// either side. Between connectors of level 0 and 2 it answers 3; with no connectors at all it
// answers 1.
short srchfmt::getlevel() {
  if (isconnector(storedtype(mLine))) return levelof(mLine);
  const short count = getfcnt(0);
  short after = 0, before = 0;
  for (short n = static_cast<short>(mLine + 1); n <= count; ++n)
    if (isconnector(storedtype(n))) {
      after = levelof(n);
      break;
    }
  for (short n = static_cast<short>(mLine - 1); n >= 1; --n)
    if (isconnector(storedtype(n))) {
      before = levelof(n);
      break;
    }
  return static_cast<short>(1 + std::max(after, before));
}

void srchfmt::gettext(short cell, strxxx& text) { celltext(linerow(mLine, 0), cell, text); }

void srchfmt::settext(short cell, const strxxx& text) {
  crbtype* row = linerow(mLine, 1);
  if (!row) return;
  setalt(kFmtColFields);
  setcelltext(row, cell, text);
}

bool srchfmt::getoption(int32_t bit) {
  crbtype* row = linerow(mLine, 0);
  return row && (row->getlong(kLineOptions) & bit) != 0;
}

void srchfmt::setoption(int32_t bit, bool on) {
  crbtype* row = linerow(mLine, 1);
  if (!row) return;
  setalt(kFmtColFields);
  const int32_t kept = row->getlong(kLineOptions) & ~bit;
  row->setlong(kLineOptions, on ? kept | bit : kept);
}

int32_t srchfmt::getnumber() {
  crbtype* row = linerow(mLine, 0);
  if (!row) return 0;
  fldval v;
  row->getfval(kLineNumber, kNumber, 0, v);
  return v.getlong();
}

// Only the run of empty lines at the end is removed. Empty lines between used ones keep their
// place, so the numbers of the used lines do not change.
short srchfmt::save(uchar doSave) {
  if (mRow) {
    lsttype* lines = fieldlist(kFmtColFields, 0);
    bool cut = false;
    while (lines && lines->linecnt() > 0 && isempty(static_cast<short>(lines->linecnt()))) {
      lines->delline(lines->linecnt());
      cut = true;
    }
    if (cut) setalt(kFmtColFields);
  }
  return heldfmt::save(doSave);
}

// Treats the connectors of a range as a binary tree. The one with the lowest level becomes the
// root at parent + 1, and the lines on either side of it are handled the same way one level
// deeper. Levels 5 and 2 become 1 and 0: the second connector is the root, and the first lies
// below it on the left.
void srchfmt::normalise(short first, short last, short parent) {
  if (last < first) return;
  short root = 0;
  short rootlevel = 0;
  for (short n = first; n <= last; ++n) {
    if (!isconnector(storedtype(n))) continue;
    short level = levelof(n);
    if (level < 0 || level < parent) {
      level = parent < 0 ? 0 : parent;
      setlevelof(n, level);
    }
    // The >= lets the later of two equal connectors win, so equal levels group from the left.
    // Levels 0 and 0 become 1 and 0, which reads as (A and B) and C.
    if (!root || rootlevel >= level) {
      root = n;
      rootlevel = level;
    }
  }
  if (!root) return;
  if (rootlevel > parent + 1) {
    setlevelof(root, static_cast<short>(parent + 1));
  } else if (rootlevel == parent) {
    // The root has the same level as the connector above it, so the whole range moves down by one.
    // Raising all its connectors together keeps their order relative to each other for the
    // recursion.
    for (short n = first; n <= last; ++n)
      if (isconnector(storedtype(n))) setlevelof(n, static_cast<short>(levelof(n) + 1));
  }
  normalise(first, static_cast<short>(root - 1), static_cast<short>(parent + 1));
  normalise(static_cast<short>(root + 1), last, static_cast<short>(parent + 1));
}

void srchfmt::normalise() {
  const short saved = mLine;
  normalise(1, getfcnt(0), -1);
  mLine = saved;
}

// Walks the lines once and turns the connector levels into brackets. For A, AND at level 1, B, AND
// at level 0, C, the steps are start, open, A, and, B, close, and, C, end, where A, B and C each
// stand for a bracketed group from buildsrchgrp.
int16_t srchfmt::buildsrchhan(const locptype& location, handle& search, int16_t currentflag) {
  if (search) dmcDisposesearch(search);
  search = qnil;
  // The bracket counting below needs the levels put in order first. This writes to the record,
  // which is why buildcurrent works on a copy.
  normalise();
  itemsink items(search);
  if (items.add(kStepStart) == 0 && currentflag >= 0)
    threadGMvars::current().srchflag = static_cast<uchar>(currentflag);
  short depth = 0;
  short runfirst = 0;
  short runlast = 0;
  auto flushrun = [&]() -> int16_t {
    if (items.err()) return items.err();
    // A connector needs something on each side, so a side without lines gets the kStepAlways item.
    // A class with no usable lines gives start, this item and end.
    if (!runfirst) return items.add(kStepAlways);
    return items.stop(buildsrchgrp(location, search, runfirst, runlast));
  };
  const short count = getfcnt(0);
  for (short n = 1; n <= count && !items.err(); ++n) {
    const short type = storedtype(n);
    // Empty and text lines are passed over without ending a run, so comparisons on either side of
    // a remark still belong to one group.
    if (type == kSrchLineEmpty || type == kSrchLineText) continue;
    if (!isconnector(type)) {
      if (!runfirst) runfirst = n;
      runlast = n;
      continue;
    }
    const short level = levelof(n);
    // Brackets open before the run and close after it: a connector deeper than the last takes the
    // run in front of it into the new bracket, and a shallower one ends its bracket behind that
    // run.
    for (short i = depth; i < level; ++i) items.add(kStepOpen);
    flushrun();
    for (short i = level; i < depth; ++i) items.add(kStepClose);
    items.add(type == kSrchLineAnd ? kStepAnd : kStepOr);
    runfirst = runlast = 0;
    depth = level;
  }
  flushrun();
  // The last connector may lie deeper than 0, and its brackets are still open after the final run.
  // For levels 0 and 1 one bracket is closed here.
  for (short i = 0; i < depth; ++i) items.add(kStepClose);
  items.add(kStepEnd);
  return items.err();
}

// Gives the items for one run of lines without connectors. Comparisons are collected, sorted and
// joined by AND, with the OR comparisons on one field sharing a bracket; calculation lines follow.
// With field A under codes 20 and 21 and field B under code 11, the result is open, B, and, open,
// A, or, A, close, close.
int16_t srchfmt::buildsrchgrp(const locptype& location, handle& search, short first, short last) {
  std::vector<entry> entries;
  std::vector<short> calcs;
  short groups = 0;
  for (short n = first; n <= last; ++n) {
    crbtype* row = linerow(n, 0);
    if (!row) continue;
    const short type = static_cast<short>(row->getlong(kLineType));
    if (type == kSrchLineCalc) {
      calcs.push_back(n);
      continue;
    }
    if (type != kSrchLineField) continue;
    fldfnxn field;
    row->getfnxn(kLineField, location, field);
    short group = 0;
    for (const entry& e : entries)
      if (e.field.equal(field, 0)) {
        group = e.group;
        break;
      }
    // Lines on the same field share a group number wherever they stand in the run; a new field
    // takes the next number.
    if (!group) group = ++groups;
    short kind = 0;
    std::vector<uchar> bytes;
    readvalue(row, kind, bytes);
    if (kind != kKindList) continue;
    for (listitem& item : readlist(bytes.data(), static_cast<int32_t>(bytes.size()))) {
      entry e;
      e.code = item.code;
      e.orcode = isorcode(item.code);
      e.group = group;
      e.field = field;
      e.kind = item.kind;
      e.value = std::move(item.value);
      // The upper half holds the group, raised by 16000 for OR comparisons, and the lower half the
      // order of collection. So the AND comparisons of all fields sort before the OR ones, the OR
      // ones lie together by field, and ties keep line order. The OR comparison at index 3 in
      // group 2 gets (16002 << 16) + 3.
      e.key = ((group + (e.orcode ? 16000 : 0)) << 16) + static_cast<int32_t>(entries.size());
      entries.push_back(std::move(e));
    }
  }
  std::sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return a.key < b.key; });

  itemsink items(search);
  items.add(kStepOpen);
  if (entries.empty() && calcs.empty()) items.add(kStepAlways);
  bool orbracket = false;
  bool emitted = false;
  short previous = 0;
  for (entry& e : entries) {
    // An OR bracket covers a single field, so a change of group closes it, and the next comparison
    // is then joined by AND.
    if (emitted && e.group != previous && orbracket) {
      items.add(kStepClose);
      orbracket = false;
    }
    if (emitted) items.add(orbracket ? kStepOr : kStepAnd);
    if (!orbracket && e.orcode) {
      items.add(kStepOpen);
      orbracket = true;
    }
    // A calculation goes as its tokens, a constant as its text.
    fldval value;
    if (e.kind == kKindCalc) {
      value.setbinary(kBinary, e.value.data(), static_cast<int32_t>(e.value.size()), 0);
    } else {
      str255 chars;
      chars.set(e.value.data(), static_cast<short>(std::min<size_t>(e.value.size(), 255)), kCsetNative);
      value.setchar(chars, 0);
    }
    items.add(e.code, &e.field, e.value.empty() ? nullptr : &value, 0,
              e.kind == kKindCalc ? kSearchCalc : kSearchPlain);
    emitted = true;
    previous = e.group;
  }
  if (orbracket) items.add(kStepClose);
  for (short n : calcs) {
    crbtype* row = linerow(n, 0);
    short kind = 0;
    std::vector<uchar> bytes;
    readvalue(row, kind, bytes);
    if (emitted) items.add(kStepAnd);
    // A calculation line is not tied to a field, so the reference passed with its tokens carries
    // only the location they are read in.
    fldfnxn at;
    at.set(location, 0, 0);
    fldval tokens;
    tokens.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    items.add(kStepCalc, &at, &tokens, 1, kSearchPlain);
    emitted = true;
  }
  items.add(kStepClose);
  return items.err();
}

namespace {

// The current search class's search for the data commands, built over a
// copy of the class record: 1 when the class is not a search class, 1109
// when the copy cannot be made.
int16_t buildcurrent(const classref& cls, const locptype& location, handle& out, int16_t currentflag) {
  short err = 0;
  handle bytes;
  {
    // The inner block ends the loaded object once its bytes are taken, before the copy is opened
    // from them. The levels rewritten during the build then change only the copy, not the
    // library's class.
    srchfmt loaded(cls, &err);
    if (err) return 1;
    if (!loaded.getfmthan(bytes)) return kErrClassNoMemory;
  }
  srchfmt copy(bytes, cls, &err);
  bytes = qnil;
  if (err) return err;
  return copy.buildsrchhan(location, out, currentflag);
}

}  // namespace

void installsearchclasses() { setsearchclassbuilder(&buildcurrent); }

namespace {

// Before main runs: the finds use a search class made current.
const bool kInstalled = (installsearchclasses(), true);

}  // namespace

namespace {

// Converting a library's classes: a search class applies the link table
// through its class object; other kinds go to the answer installed before.
class searchlinks final : public classlinkservice {
 public:
  // True means the class was dealt with here, not that it went well: a search class that fails to
  // open also returns true, with the reason in err. The class is saved only when the links were
  // applied without an error.
  bool applylinks(const fmtref& cls, short type, linktabtype& table, int16_t& err) override {
    if (type != kFmtSearch) return previous ? previous->applylinks(cls, type, table, err) : false;
    short open = 0;
    srchfmt fmt(cls, &open);
    err = open;
    if (open != 0) return true;
    err = fmt.applylinktab(table, 0);
    if (err == 0) err = fmt.save(1);
    return true;
  }
  classlinkservice* previous = nullptr;
};

const bool gLinksInstalled = [] {
  // Static, because the address given to setclasslinkservice is used after this initialiser has
  // returned. The service returned by that call is kept as previous, and classes of other types
  // are passed on to it.
  static searchlinks links;
  links.previous = setclasslinkservice(&links);
  return true;
}();

}  // namespace
