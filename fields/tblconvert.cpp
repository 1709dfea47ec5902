// The complex grid's format record definitions, and the conversion of the
// grid data of older libraries.

#include "fields/tblconvert.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/util/encodings.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/colortables.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "platform/errors.h"

namespace {

using namespace convrec;

constexpr uint32_t kDefaultColour = 0x80000031u;
constexpr int32_t kScrollBox = 17;
constexpr short kEmptyCalcKind = 255;
constexpr int32_t kBlockAt = 36;   // a block is read from calculations longer than this
constexpr int32_t kBlockHead = 38; // bytes of the block before its column entries
constexpr int32_t kEntryBytes = 20;
constexpr int32_t kMemberLink = 29;  // column of a member: its grid, part and column

// The result is signed, so bytes holding 0xFFFF come back as -1; readblock relies on this to turn
// away a negative entry count.
int16_t word(const uchar* p) {
  unsigned short v = 0;
  cfmxwordC(p, v);
  return static_cast<int16_t>(v);
}
int32_t longword(const uchar* p) {
  int32_t v = 0;
  cfmxlongC(p, v);
  return v;
}

// Keeps only the low 16 bits, read as signed: a column holding 65535 gives -1.
int16_t col16(crbtype* r, short c) { return static_cast<int16_t>(r->getlong(c)); }

void emptycalc(crbtype* r, short column) {
  fldval v;
  v.setcalc(kEmptyCalcKind, nullptr, 0);
  r->putfval(column, v);
}

// The format record held in the grid record's column 3, made there when the
// column holds none.
crbtype* formatof(crbtype* rec) {
  fldval* v = nullptr;
  rec->getfvalp(kObjStyle, v, 1);
  if (!v) return nullptr;
  // A row already held is reused only when rowin accepts it for this definition; anything else in
  // the column is replaced by a new row.
  if (v->getkind() == fvRowBuffer)
    if (crbtype* row = rowin(v, tblformatdef(), kTblColumns)) return row;
  short err = 0;
  auto* row = new (std::nothrow) crbtype(tblformatdef(), 0, 0, err);
  if (!row) merror();
  if (err) {
    delete row;
    return nullptr;
  }
  row->initrec(0);
  // The row is not deleted here once the value has it, and the caller goes on writing through the
  // returned pointer.
  v->setcrbptr(row, 1);
  return row;
}

struct gridline {
  int32_t kind, position, style;
  uint32_t colour;
};

// The grid-lines list of the format record as the lines given, in order of
// position.
void setgridlines(crbtype* format, std::vector<gridline> lines) {
  // convertLinkedField stops at the first line beyond a member, so the list must ascend. Lines at
  // the same position keep the order they had in the block.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const gridline& a, const gridline& b) { return a.position < b.position; });
  fldval* v = nullptr;
  format->getfvalp(kTblGridLines, v, 1);
  lsttype* list = v && v->getkind() == fvList ? v->getlist(0, 1, 0) : nullptr;
  if (!list) {
    short err = 0;
    list = new (std::nothrow) lsttype(listVariable, tblgridlinedef(), 0, 1, err);
    if (!list) merror();
    if (err) {
      delete list;
      return;
    }
    v->setlist(list, 1, 0);
  }
  // Surplus lines go from the end and missing ones are added, so a reused list ends with exactly
  // the lines given. If it cannot grow, nothing is written to it.
  const auto count = static_cast<int32_t>(lines.size());
  while (list->linecnt() > count) list->delline(list->linecnt());
  if (list->linecnt() < count && list->lstexp(count, 0) != 0) return;
  for (int32_t k = 1; k <= count; ++k) {
    const gridline& g = lines[static_cast<size_t>(k - 1)];
    fldval cell;
    cell.setlong(g.kind);
    list->putcval(k, kGridLineKind, cell);
    cell.setlong(g.position);
    list->putcval(k, kGridLinePosition, cell);
    cell.setlong(g.style);
    list->putcval(k, kGridLineStyle, cell);
    cell.setlong(static_cast<int32_t>(g.colour));
    list->putcval(k, kGridLineColour, cell);
  }
}

// Step 3: the geometry from the old block. A block that does not fit in the
// calculation (a length or entry count past its end) is passed over like a
// calculation too short to hold one.
void readblock(const uchar* p, int32_t n, bool rowheading, crbtype* format, const tqappfile* lib) {
  if (n <= kBlockAt) return;
  // Held in 64 bits so that the sums below cannot overflow when the stored length is near the
  // 32-bit limit.
  const int64_t skip = longword(p);
  if (skip < 0 || 4 + skip + kBlockHead > n) return;
  const uchar* b = p + 4 + skip;
  const int64_t room = n - 4 - skip;
  const int16_t entries = word(b + 36);
  // With n = 100 and skip = 10 the block starts at byte 14 and has 86 bytes of room: two entries
  // need 78 and pass, three need 98 and are refused. Later reads of entries depend on this check.
  if (entries < 0 || kBlockHead + int64_t{entries} * kEntryBytes > room) return;
  format->setlong(kTblHeaderLine, longword(b + 18));
  format->setlong(kTblHeadingLine, longword(b + 22));
  format->setlong(kTblRowsLine, longword(b + 26));
  // The three words are running bottom edges, so each height is a difference: 20, 35 and 52 give
  // heights of 20, 15 and 17.
  const int16_t y1 = word(b + 30), y2 = word(b + 32), y3 = word(b + 34);
  format->setlong(kTblHeaderHeight, y1);
  format->setlong(kTblHeadingHeight, y2 - y1);
  format->setlong(kTblRowHeight, y3 - y2);
  for (short c : {kTblHeaderBorder, kTblHeadingBorder, kTblRowHeadBorder}) format->setlong(c, 255);
  // The element type is spelled out because a braced list mixing an enumerator with a plain number
  // has no type the loop could deduce.
  for (short c : std::initializer_list<short>{kTblRowsBorder, 16}) format->setlong(c, 0);
  for (short c : std::initializer_list<short>{kTblHeaderFill, kTblHeadingFill, kTblRowHeadFill, 20})
    format->setlong(c, static_cast<int32_t>(kDefaultColour));
  if (entries == 0) return;
  struct entry {
    int32_t style;
    int32_t colour;
    int16_t x;
    int32_t flag;
  };
  auto entryat = [&](int k) {
    const uchar* e = b + kBlockHead + k * kEntryBytes;
    return entry{longword(e), longword(e + 4), word(e + 12), longword(e + 16)};
  };
  int first = 0;
  int32_t w = 0;
  // With a row heading, entry 0 is its right edge and not a grid line, and the other positions are
  // counted from it: x values of 50, 120 and 200 give a width of 50 and lines at 70 and 150.
  if (rowheading) {
    const entry head = entryat(0);
    w = head.x;
    format->setlong(kTblRowHeadWidth, head.x);
    format->setlong(kTblRowHeadLine, head.style);
    format->setlong(kTblRowHeadColour, static_cast<int32_t>(convColor(lib, head.colour, 0)));
    first = 1;
    if (entries == 1) return;
  }
  std::vector<gridline> lines;
  for (int k = first; k < entries; ++k) {
    const entry e = entryat(k);
    // Kind 6 is 4 and 2 together: a line in the rows area that also divides the headings.
    lines.push_back({e.flag == 1 ? 6 : 4, e.x - w, e.style, convColor(lib, e.colour, 0)});
  }
  setgridlines(format, std::move(lines));
}

}  // namespace

// Built on the first call and shared by all later ones, so callers must not delete it.
rdeftype* tblformatdef() {
  static rdeftype* def =
      columnsdef(kTblColumns, "F", [](short n) -> ffttype { return n == kTblGridLines ? kList : kInteger; });
  return def;
}

rdeftype* tblgridlinedef() {
  static rdeftype* def = columnsdef(kGridLineColumns, "L", [](short) -> ffttype { return kInteger; });
  return def;
}

crbtype* sGetFldInfo(appfmt* cls, short number) {
  const bool background = number > kFirstBackground;
  const int32_t line = background ? number - kFirstBackground : number;
  if (line < 1 || line > (background ? cls->getbfldcnt() : cls->getownfldcnt())) return nullptr;
  fldval* list = cls->getfvalp(background ? kFmtColBackground : kFmtColFields, 1);
  if (!list || list->isnull() || list->isempty()) return nullptr;
  return definitionrow(list->getlist(0, 1, 0), line, objectdef(), kObjColumns);
}

// The old flag columns are read before anything is written, since the block, the new flags and the
// cleared bits all depend on them. Members come last because their placing needs the finished
// heights and grid lines. True is also returned when the format record or its copy cannot be made,
// so it means only that the record was found.
bool convertTableData(short number, appfmt* cls, tqappfile* lib) {
  crbtype* rec = sGetFldInfo(cls, number);
  if (!rec) return false;
  const auto old12 = static_cast<uint32_t>(rec->getlong(kObjFlags));
  const auto old13 = static_cast<uint32_t>(rec->getlong(13));
  // 2. Not a grid of rows at all: a scroll box.
  if (old13 & (1u << 5)) {
    // A scroll box gets no format record, and its members keep their positions.
    rec->setlong(kObjType, kScrollBox);
    emptycalc(rec, kObjData);
    return true;
  }
  crbtype* format = formatof(rec);
  if (!format) return true;
  // 3. The geometry; 6. the calculation written again as it was.
  fldval* data = nullptr;
  rec->getfvalp(kObjData, data, 0);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t length = 0;
  // The tokens are copied out while the lock is held, because they are needed after it ends, both
  // for the block and for writing the column again.
  std::vector<uchar> kept;
  if (data && data->gettype() == fftCalculation && !data->isempty()) {
    hptrlock lock;
    data->getcalc(kind, tokens, length, lock);
    if (tokens && length > 0) kept.assign(tokens, tokens + length);
  }
  // An empty vector may give a null pointer, but its length of 0 makes readblock return before
  // reading.
  readblock(kept.data(), static_cast<int32_t>(kept.size()), (old12 & (1u << 30)) != 0, format, lib);
  // 4. The flag word from the old bits; 5. those bits go.
  int32_t flags = 0;
  if (old13 & 1u) flags |= kTblShowHeader;
  if (old13 & 2u) flags |= kTblShowHeadings;
  flags |= kTblRowPitch;  // column 13 bit 5 is clear here
  if (old12 & (1u << 30)) flags |= kTblShowRowHead;
  if (old12 & (1u << 31)) flags |= kTblTabOn;
  if (old12 & (1u << 29)) flags |= kTblEnterRows;
  // Example: bits 30 and 31 of old12 with bits 0 and 1 of old13 give 1 + 2 + 4 + 8 + 32 = 47.
  format->setlong(kTblFlags, flags);
  // With these bits gone a second run would find the flags off and shift the members again, so a
  // grid must be converted only once.
  rec->setlong(kObjFlags, static_cast<int32_t>(old12 & ~((1u << 29) | (1u << 30) | (1u << 31))));
  rec->setlong(13, static_cast<int32_t>(old13 & ~(1u | 2u | (1u << 5))));
  // These are columns of the grid's own record, not the fill columns with the same numbers in the
  // format record.
  for (short c : std::initializer_list<short>{17, 18, 19}) rec->setlong(c, static_cast<int32_t>(kDefaultColour));
  if (kept.empty()) {
    emptycalc(rec, kObjData);
  } else {
    fldval again;
    again.setcalc(kind, kept.data(), static_cast<int32_t>(kept.size()));
    rec->putfval(kObjData, again);
  }
  // 7. The members, through a copy of the format record: reading another
  // record of the class moves the list's current line, and the grid's
  // record and the rows it holds go with it.
  short err = 0;
  crbtype copy(err);
  if (err || copy.dup(format, 1) != 0) return true;
  auto members = [&](short from, short count) {
    for (short k = 0; k < count; ++k) {
      crbtype* m = sGetFldInfo(cls, static_cast<short>(from + k));
      // Only the low 16 bits name the grid; the part and column bits above them are ignored here
      // and rewritten by the call.
      if (m && (m->getlong(kMemberLink) & 0xFFFF) == number) convertLinkedField(&copy, m, number);
    }
  };
  members(1, cls->getownfldcnt());
  members(kFirstBackground + 1, cls->getbfldcnt());
  return true;
}

// Heights of 20, 15 and 17 put a top of 40 in the rows area, 5 down. Comparing top + 1 counts a
// member one pixel above an area as inside it, with a top of -1: a top of 34 is in the rows, 33 in
// the headings. As t is at least 1, an area of height 0 takes no members.
void convertLinkedField(crbtype* format, crbtype* member, short number) {
  int32_t x = col16(member, kObjLeft), y = col16(member, kObjTop);
  if (x < 0) x = 0;
  int32_t t;
  if (y < 0) {
    y = 0;
    t = 1;
  } else {
    t = y + 1;
  }
  const int32_t h = col16(format, kTblHeaderHeight), l = col16(format, kTblHeadingHeight),
                r = col16(format, kTblRowHeight);
  int32_t part;
  if (t >= h + l + r) {
    part = kTblPartNone;
    y -= h + l + r;
  } else if (t >= h + l) {
    part = kTblPartRows;
    y -= h + l;
  } else if (t < h) {
    part = kTblPartHeader;
  } else {
    part = kTblPartHeading;
    y -= h;
  }
  // Column 0 stands for the row heading, and for members in the header or below the first row.
  int32_t column = 0;
  if (part == kTblPartHeading || part == kTblPartRows) {
    const int32_t w = col16(format, kTblRowHeadWidth);
    if (w <= x + 1) {
      fldval* v = nullptr;
      format->getfvalp(kTblGridLines, v, 0);
      lsttype* lines = v && v->getkind() == fvList ? v->getlist(0, 1, 0) : nullptr;
      const int32_t count = lines ? lines->linecnt() : 0;
      int32_t before = 0;
      // Assumed until a line beyond the member is found; without grid lines this makes column 1.
      column = count + 1;
      for (int32_t k = 1; k <= count; ++k) {
        fldval p;
        lines->getcval(k, kGridLinePosition, kInteger, 0, p);
        const auto position = static_cast<int16_t>(p.getlong());
        // With a row heading of 50 and lines at 70 and 150, the edges are 120 and 200. A left of
        // 130 passes the first and stops at the second: column 2, and 130 - (50 + 70) = 10. A left
        // of 210 passes both: column 3, also 10.
        if (w + position > x + 1) {
          column = k;
          break;
        }
        before = position;
      }
      x -= w + before;
    }
  }
  member->setlong(kObjLeft, x);
  member->setlong(kObjTop, y);
  // Column 2, part 4 and grid 5 pack to 0x02040005. The grid number stays in the low 16 bits,
  // where convertTableData looks for it.
  member->setlong(kMemberLink, column * (1 << 24) + part * (1 << 16) + number);
}
