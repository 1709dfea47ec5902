// The object records of window and report classes as the class notation
// works on them: lengths in the user's unit, the lines of a report class,
// and the attributes of report records beyond their identity.

#include "windows/wrrecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "fields/stdfields.h"
#include "fields/tqfbarea.h"
#include "fields/tqfcheck.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfgroupbox.h"
#include "fields/tqfld.h"
#include "fields/tqfpicture.h"
#include "fields/tqfpoplist.h"
#include "fields/tqfpopmenu.h"
#include "fields/tqftabstrip.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/attval.h"
#include "library/classobjs.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "windows/tqfwrfmt.h"
#include "library/fonttab.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "windows/wrlink.h"
#include "plugins/compmanager.h"
#include "windows/tqfsubwin.h"
#include "windows/wrcomp.h"
#include "windows/wrfmt.h"
#include "windows/wrprops.h"
#include "windows/wrsections.h"

namespace wrrec {

namespace {
// Field types 0 to 63 are fields; from 64 on, background objects.
constexpr int32_t kFirstBackgroundType = 64;

// The record types that have no class of their own to name them: the
// fields, the text object (the first background type), the report's
// section, ad-hoc line and line objects.
constexpr int32_t kEntryType = 0, kPushType = 3, kListType = 5, kClasslessType = 10, kComplexGridType = 12,
                  kMultiLineType = 16, kTreeListType = 20, kStringGridType = 21, kCheckListType = 22,
                  kTabPaneType = 23, kIconArrayType = 25, kDataGridType = 26, kPagePaneType = 27,
                  kHeadedListType = 30, kPaletteType = 32;
constexpr int32_t kTypeText = kFirstBackgroundType, kLineType = 70, kTypeTextObject = 74, kSectionRecord = 80,
                  kTypeAdhocLine = 81;
}  // namespace

crbtype* recordof(appfmt& fmt, short n, uchar forChange) { return wrfmt::listcrb(fmt, n, forChange, forChange); }

crbtype* heldrecord(appfmt& fmt, short n, uchar forChange) { return wrfmt::listcrb(fmt, n, forChange, 0); }

}  // namespace wrrec

crbtype* wrfmt::listcrb(appfmt& fmt, short number, uchar write, uchar extend) {
  if (write && !extend && fmt.getfldcrb(number, 0) == nullptr) return nullptr;
  const int32_t line = number >= kFirstBackground ? number - kFirstBackground : number;
  return convrec::definitionrow(fmt.getfldcrb(number, write), line, convrec::objectdef(), convrec::kObjColumns);
}

namespace wrrec {

bool setgroup(appfmt& fmt, short n, int64_t id) {
  crbtype* head = wrhead::head(fmt);
  if (head == nullptr || id < 0) return false;
  const int64_t last = head->getlong(convrec::kHeadMaxGroup);
  if (id > last + 1 || id > INT32_MAX) return false;
  crbtype* record = heldrecord(fmt, n, 1);
  if (record == nullptr) return false;
  wrfmt::setGroup(static_cast<int32_t>(id), record);
  fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
  if (id > last) {
    head->setlong(convrec::kHeadMaxGroup, static_cast<int32_t>(id));
    wrhead::headchanged(fmt, head, convrec::kHeadMaxGroup);
  }
  return true;
}

bool store(const fmtref& cls) {
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  // A temporary class lives only in memory: it keeps the change there.
  if (lib == nullptr || (!lib->istempfmt(cls.cls) && lib->save(cls.cls, nullptr) != 0)) return false;
  fmtref(cls).redrawmods(1);
  return true;
}

short addreportobject(const fmtref& cls, int32_t type, short kind, int32_t line, double left, double height,
                      double width) {
  constexpr int32_t kSection = 80;
  constexpr short kPlaces = 3;
  classobjects* const objects = getclassobjects(kFmtReport);
  if (objects == nullptr || cls.cls == 0) return 0;
  // The type, a section's kind, the line, then left, height and width.
  fldval values[6];
  short count = 0;
  values[count++].setlong(type);
  if (type == kSection) values[count++].setlong(kind);
  values[count++].setlong(line);
  for (const double length : {left, height, width}) values[count++].setnum(length, kPlaces);
  fldval* parms[6] = {};
  for (short k = 0; k < count; ++k) parms[k] = &values[k];
  tqitemref item;
  locptype at;
  at.set(cls);
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), static_cast<short>(-count));
  return objects->add(&item, cls, 0, 1, vp);
}

namespace {

// The field style of record made of to, copied from from, as mode says.
void carrystyle(appfmt& to, appfmt& from, short made, stylemode mode) {
  if (mode == stylemode::kept) return;
  crbtype* record = recordof(to, made, 1);
  if (record == nullptr) return;
  if (mode == stylemode::carried)
    wrlinkstyle::embedStyle(from.getapp(), record);
  else
    wrlinkstyle::takeBackStyle(to.getapp(), record);
}

}  // namespace

short copyOneLine(appfmt& to, appfmt& from, short n, stylemode mode) {
  crbtype* model = recordof(from, n, 0);
  if (model == nullptr) return 0;
  short err = 0;
  auto row = std::make_unique<crbtype>(model, err);
  if (err != 0) return 0;
  // A background object goes last among to's objects.
  const bool object = n >= kFirstBackground;
  const short made = object ? static_cast<short>(kFirstBackground + to.getbfldcnt() + 1) : to.insertfld(0);
  lsttype* list = made != 0 ? to.getfldcrb(made, 1) : nullptr;
  if (list == nullptr) return 0;
  to.setfldident(made, newident(to));
  fldval definition;
  definition.setcrbptr(row.release(), 1);
  list->putcval(object ? made - kFirstBackground : made, kFldColDefinition, definition);
  if (object) {
    carrystyle(to, from, made, mode);
    to.setalt(kFmtColBackground);
    return made;
  }
  str255 name, other;
  from.getfldname(n, name);
  bool clash = name.empty();
  for (short k = 1, count = to.getownfldcnt(); k <= count && !clash; ++k)
    if (k != made) {
      to.getfldname(k, other);
      clash = other.compare(name) == 0;
    }
  if (clash) to.setdefaultfldname(made);
  else to.setfldname(made, name);
  carrystyle(to, from, made, mode);
  to.setalt(kFmtColFields);
  return made;
}

void correctGroupIDs(appfmt& cls, appfmt& header, bool background) {
  crbtype* const head = wrhead::head(header);
  if (head == nullptr) return;
  const short count = background ? cls.getbfldcnt() : cls.getownfldcnt();
  const short base = background ? static_cast<short>(kFirstBackground) : 0;
  const auto groupof = [&](short n) {
    return wrfmt::isOfGroup(recordof(cls, static_cast<short>(base + n), 0));
  };
  const auto setgroup = [&](short n, int32_t id) {
    if (crbtype* const record = recordof(cls, static_cast<short>(base + n), 1)) wrfmt::setGroup(id, record);
  };
  // The ids still to renumber are first turned negative, so that an old
  // id that equals a new one is not taken for it.
  bool any = false;
  for (short n = 1; n <= count; ++n)
    if (const int32_t id = groupof(n); id != 0) {
      setgroup(n, -std::abs(id));
      any = true;
    }
  if (!any) return;
  int32_t next = static_cast<int32_t>(head->getlong(convrec::kHeadMaxGroup)) + 1;
  for (short n = 1; n <= count; ++n) {
    const int32_t old = groupof(n);
    if (old >= 0) continue;
    for (short m = n; m <= count; ++m)
      if (groupof(m) == old) setgroup(m, next);
    ++next;
  }
  head->setlong(convrec::kHeadMaxGroup, next);
  wrhead::headchanged(header, head, convrec::kHeadMaxGroup);
}

namespace {
marginguard gMarginGuard = nullptr;
}  // namespace

void setmarginguard(marginguard guard) { gMarginGuard = guard; }

bool marginok(const fmtref& cls, short attribute, int32_t value) {
  return gMarginGuard == nullptr || gMarginGuard(cls, attribute, value);
}

// Centimetres are first rounded to whole hundredths of a millimetre, the
// finest step three decimals of a centimetre show.
void ctomeas(int32_t stored, double& out) {
  if (measureincm())
    out = static_cast<double>(std::lround(static_cast<double>(stored) * 254.0 / 100.0)) / 1000.0;
  else
    out = static_cast<double>(stored) / 1000.0;
}

bool cfmmeas(double value, int32_t& stored, bool allowNegative) {
  constexpr double kMost = 30000.0;
  double t = value * 1000.0;
  if (measureincm()) t = t * 100.0 / 254.0;
  if (!std::isfinite(t) || t > kMost || t < (allowNegative ? -kMost : 0.0)) {
    stored = -1;
    return false;
  }
  stored = static_cast<int32_t>(std::lround(t));
  return true;
}

namespace {

constexpr int32_t kLastReportLine = 1000;

int32_t lineof(appfmt& fmt, short n) {
  crbtype* record = recordof(fmt, n, 0);
  return record != nullptr ? static_cast<int32_t>(record->getlong(convrec::kObjTop)) : 0;
}

}  // namespace

void insertline(appfmt& fmt, int32_t line) {
  if (fmt.getfmtty() != kFmtReport) return;
  for (short n = fmt.getownfldcnt(); n >= 1; --n) {
    const int32_t at = lineof(fmt, n);
    if (at > kLastReportLine) {
      fmt.deletefld(n);
    } else if (at >= line && at < kLastReportLine) {
      recordof(fmt, n, 1)->setlong(convrec::kObjTop, at + 1);
    }
  }
  fmt.setalt(kFmtColFields);
}

void deletelines(appfmt& fmt, int32_t first, int32_t last) {
  if (last < first || fmt.getfmtty() != kFmtReport) return;
  for (short n = fmt.getownfldcnt(); n >= 1; --n) {
    const int32_t at = lineof(fmt, n);
    if (at > last)
      recordof(fmt, n, 1)->setlong(convrec::kObjTop, at - (last - first + 1));
    else if (at >= first)
      fmt.deletefld(n);
  }
  fmt.setalt(kFmtColFields);
}

namespace {

constexpr short kColSectionType = 22;

// The section type of record n; -1 when it is no section.
int32_t sectiontype(appfmt& fmt, short n) {
  crbtype* r = recordof(fmt, n, 0);
  if (r == nullptr || r->getlong(convrec::kObjType) != kSectionRecord) return -1;
  return static_cast<int32_t>(r->getlong(kColSectionType));
}

}  // namespace

int32_t lineno(appfmt& fmt, short n, bool relative) {
  int32_t line = lineof(fmt, n);
  if (!relative) return line;
  // The nearest section at or above the record in the list.
  for (short m = n; m >= 1; --m)
    if (sectiontype(fmt, m) >= 0) return line - lineof(fmt, m);
  return line;
}

int32_t adhocline(crbtype* record) {
  constexpr short kColAdhocValue = 27;
  return record != nullptr && record->getlong(convrec::kObjType) == kTypeAdhocLine
             ? static_cast<int32_t>(record->getlong(kColAdhocValue))
             : 0;
}

int32_t getsectype(crbtype* record) {
  return record != nullptr && record->getlong(convrec::kObjType) == kSectionRecord
             ? static_cast<int32_t>(record->getlong(kColSectionType))
             : 0;
}

int16_t checksections(appfmt& fmt, int32_t& last) {
  last = kSecNone;
  if (fmt.getfmtty() != kFmtReport) return 0;
  std::vector<bool> seen;
  for (short n = 1; n <= fmt.getownfldcnt(); ++n) {
    const int32_t type = sectiontype(fmt, n);
    if (type < 0) continue;
    last = type;
    if (type == kSecPositioned) continue;
    if (type >= static_cast<int32_t>(seen.size())) seen.resize(static_cast<size_t>(std::max(type, 0)) + 1, false);
    if (type >= 0 && seen[static_cast<size_t>(type)]) return kErrSectionTwice;
    seen[static_cast<size_t>(type)] = true;
    if (type == kSecEnd) break;
  }
  auto has = [&](int32_t t) { return t < static_cast<int32_t>(seen.size()) && seen[static_cast<size_t>(t)]; };
  if (!has(kSecRecord)) return kErrNoRecordSection;
  if (!has(kSecTotals)) return kErrNoTotalSection;
  return 0;
}

void initsectyp(appfmt& fmt, short n) {
  if (sectiontype(fmt, n) < 0) return;
  // The row a record is read into serves one record at a time: the one to
  // change is taken again at the end.
  const int32_t line = lineof(fmt, n);
  int32_t above = kSecNone, aboveline = -1;
  for (short m = 1; m < n; ++m) {
    const int32_t type = sectiontype(fmt, m);
    if (type < 0 || type == kSecPositioned) continue;
    const int32_t at = lineof(fmt, m);
    if (at < line && at >= aboveline) {
      above = type;
      aboveline = at;
    }
  }
  int32_t next = above + 1;
  if (above == kSecNone || above == kSecHeader || above == kSecGroupStart || above == kSecEnd) next = kSecRecord;
  else if (above == kSecRecord) next = kSecTotals;
  else if (above == kSecTotals) next = kSecEnd;
  if (crbtype* r = recordof(fmt, n, 1)) r->setlong(kColSectionType, next);
  fmt.setalt(kFmtColFields);
}

bool sectionkindof(fldval& v, short& kind) {
  // The constants of the section kinds, 1 to 26 in order.
  constexpr short kFirstSectionConst = 200, kLastSectionConst = 226;
  uchar known = 0;
  const int32_t given = v.getlong(kFirstSectionConst, kLastSectionConst, &known);
  if (!known || given < kSecHeading || given > kSecPositioned) return false;
  kind = static_cast<short>(given);
  return true;
}

namespace {

constexpr short kColFloatOffset = 8;
constexpr int32_t kMinorBase = 100;
constexpr int32_t kKeyLineShift = 65536;

// The first free line below at, else the nearest free one above; -1 when
// every line is taken.
int32_t freeline(const std::vector<bool>& taken, int32_t at) {
  for (int32_t l = at + 1; l <= kLastReportLine; ++l)
    if (!taken[static_cast<size_t>(l)]) return l;
  for (int32_t l = at - 1; l >= 0; --l)
    if (!taken[static_cast<size_t>(l)]) return l;
  return -1;
}

}  // namespace

bool checkfmt(appfmt& fmt, short& keep, bool byPosition) {
  if (fmt.getfmtty() != kFmtReport) return false;
  const short count = fmt.getownfldcnt();
  bool changed = false;
  std::vector<bool> taken(static_cast<size_t>(kLastReportLine) + 1, false);
  auto setline = [&](short n, int32_t line, bool clearfloat) {
    if (crbtype* r = recordof(fmt, n, 1)) {
      r->setlong(convrec::kObjTop, line);
      if (clearfloat) r->setlong(kColFloatOffset, 0);
      changed = true;
    }
  };
  // Each section claims its line.
  for (short n = 1; n <= count; ++n) {
    if (sectiontype(fmt, n) < 0) continue;
    int32_t line = std::clamp(lineof(fmt, n), 0, kLastReportLine);
    if (taken[static_cast<size_t>(line)]) {
      const int32_t to = freeline(taken, line);
      if (to < 0) continue;
      setline(n, to, false);
      line = to;
    }
    taken[static_cast<size_t>(line)] = true;
  }
  // The sort keys.
  std::vector<int64_t> keys(static_cast<size_t>(count) + 1, 0);
  for (short n = 1; n <= count; ++n) {
    crbtype* r = recordof(fmt, n, 0);
    if (r == nullptr) continue;
    const int32_t type = static_cast<int32_t>(r->getlong(convrec::kObjType));
    const int32_t left = static_cast<int32_t>(r->getlong(convrec::kObjLeft));
    int32_t line = std::clamp(static_cast<int32_t>(r->getlong(convrec::kObjTop)), 0, kLastReportLine);
    int64_t minor = 0;
    if (type == kSectionRecord) {
      minor = 1;
    } else if (type != kTypeAdhocLine) {
      if (taken[static_cast<size_t>(line)]) {
        const int32_t to = freeline(taken, line);
        if (to >= 0) {
          setline(n, to, true);
          line = to;
        }
      }
      if (type < kFirstBackgroundType || type == kTypeText || type == kTypeTextObject || byPosition) {
        minor = static_cast<int64_t>(left) + kMinorBase;
      } else {
        minor = n;
        for (int32_t l = line; l >= 0; --l)
          if (taken[static_cast<size_t>(l)]) {
            line = l;
            break;
          }
      }
    }
    keys[static_cast<size_t>(n)] = static_cast<int64_t>(line) * kKeyLineShift + minor;
  }
  // A quicksort on the keys, each exchange exchanging the list's lines.
  lsttype* list = fmt.getfldcrb(1, 1);
  if (list == nullptr || count < 2) return changed;
  auto exchange = [&](short a, short b) {
    if (a == b) return;
    std::swap(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    list->swaplines(a, b);
    if (keep == a) keep = b;
    else if (keep == b) keep = a;
  };
  std::vector<std::pair<short, short>> pending{{1, count}};
  while (!pending.empty()) {
    auto [low, high] = pending.back();
    pending.pop_back();
    if (low >= high) continue;
    const int64_t pivot = keys[static_cast<size_t>((low + high) / 2)];
    short i = low, j = high;
    while (i <= j) {
      while (keys[static_cast<size_t>(i)] < pivot) ++i;
      while (keys[static_cast<size_t>(j)] > pivot) --j;
      if (i <= j) exchange(i++, j--);
    }
    pending.emplace_back(low, j);
    pending.emplace_back(i, high);
  }
  fmt.setalt(kFmtColFields);
  return changed;
}

bool bringtofrontback(appfmt& fmt, bool front, bool allTheWay, std::vector<bool> selected, short& keep) {
  const bool report = fmt.getfmtty() == kFmtReport;
  // A window class's fields keep their order: only its background
  // objects are reordered.
  const short base = report ? 0 : kFirstBackground;
  lsttype* list = fmt.getfldcrb(static_cast<short>(base + 1), 1);
  if (list == nullptr) return false;
  const int32_t count = list->linecnt();
  selected.resize(static_cast<size_t>(count) + 1, false);
  bool moved = false;
  // Line from moves to line to, the lines between shifting by one.
  auto move = [&](int32_t from, int32_t to) {
    list->rotatelines(from, to, from < to ? 1 : 0);
    const bool was = selected[static_cast<size_t>(from)];
    selected.erase(selected.begin() + from);
    selected.insert(selected.begin() + to, was);
    const int32_t k = keep - base;
    if (k == from) keep = static_cast<short>(base + to);
    else if (from < to && k > from && k <= to) --keep;
    else if (from > to && k >= to && k < from) ++keep;
    moved = true;
  };
  if (!front) {
    int32_t slot = 1;
    for (int32_t i = 1; i <= count; ++i) {
      if (!selected[static_cast<size_t>(i)]) continue;
      const int32_t to = allTheWay ? slot : std::max(i - 1, slot);
      if (to < i) move(i, to);
      slot = std::max(slot, to) + 1;
    }
  } else {
    int32_t slot = count;
    for (int32_t i = count; i >= 1; --i) {
      if (!selected[static_cast<size_t>(i)]) continue;
      const int32_t to = allTheWay ? slot : std::min(i + 1, slot);
      if (to > i) move(i, to);
      slot = std::min(slot, to) - 1;
    }
  }
  fmt.setalt(report ? kFmtColFields : kFmtColBackground);
  // The fields of open windows hear that the order of what is drawn moved.
  if (moved && !report) tqfld::stdMessAll(tqfld::kStdOrderChanged, 0, 0);
  return moved;
}

namespace {


// Record columns the report attributes use besides those the conversion
// names.
constexpr short kColPen = 19;
constexpr short kColOffset = 8;
constexpr short kColPageMode = 23;
constexpr short kColStartMode = 24;
constexpr short kColPageDistance = 25;
constexpr short kColStartDistance = 26;
constexpr short kColPrintHeight = 62;
constexpr short kColResolution = 63;
constexpr short kColBorderColour = 31;
constexpr short kColTextColour = 32;
constexpr short kObjFlags2 = 13;

constexpr int32_t kPositionedSection = kSecPositioned;
// The page heading prints on every page; its first-page option is stored
// inverted (set means "not on the first page"). The page footer stores it
// as read. Only these two take the option.
constexpr int32_t kPageHeaderSection = kSecHeader;
constexpr int32_t kPageFooterSection = kSecFooter;
// First flag word: floating (option 22), has a total.
constexpr int32_t kFloatingBit = 26;
constexpr int32_t kTotalBit = 20;
// The greatest button style and border style.
constexpr int32_t kMostButtonStyle = 8;
constexpr int32_t kMostBorderStyle = 12;
// A height from -1 to -10 is a number of text lines.
constexpr int32_t kMostLines = 10;
constexpr int32_t kLastLine = 1000;

bool istext(int32_t type) { return type == 0 || type == 64 || type == 74; }

// A positioned section takes its fill and border from the section it is
// placed in: it refuses the colours, the pattern and the pen.
bool takeskind(int32_t type, int32_t section, attribtype kind) {
  if (type != kSectionRecord || section != kPositionedSection) return true;
  return !(kind == attkind::kForeColour || kind == attkind::kBackColour || kind == attkind::kBorderColour || kind == attkind::kTextColour ||
           kind == attkind::kPattern || kind == attkind::kLine);
}

// An option of a flag word: the attribute, the word (1 or 2), the bit,
// whether it reads inverted, and the only field types that take it (none
// listed: every type).
struct flagbit {
  short attribute;
  short word;
  short bit;
  bool inverted;
  int32_t types[3];
  short typecount;
};

constexpr flagbit kFlags[] = {
    {446, 1, 0, true, {}, 0},    {448, 1, 2, false, {}, 0},  {452, 1, 5, false, {}, 0},
    {455, 1, 8, false, {}, 0},   {462, 1, 12, false, {}, 0}, {552, 1, 20, false, {}, 0},
    {553, 1, 21, false, {}, 0},  {554, 1, 22, false, {}, 0}, {555, 1, 23, false, {}, 0},
    {556, 1, 24, false, {}, 0},  {557, 1, 25, false, {}, 0}, {565, 1, 26, false, {0, 64, 74}, 3},
    {563, 1, 27, false, {}, 0},  {780, 1, 28, false, {}, 0}, {471, 2, 2, false, {}, 0},
    {566, 2, 7, false, {0, 64, 74}, 3}, {567, 2, 8, true, {}, 0},
    {915, 2, 15, false, {0, 6, 14}, 3}, {1022, 2, 25, false, {}, 0}, {1071, 2, 27, false, {}, 0},
};

const flagbit* flagof(short a) {
  for (const flagbit& f : kFlags)
    if (f.attribute == a) return &f;
  return nullptr;
}

bool typetakes(const flagbit& f, int32_t type) {
  if (f.typecount == 0) return true;
  for (short k = 0; k < f.typecount; ++k)
    if (f.types[k] == type) return true;
  return false;
}

// Attribute values: the attribute, its kind and the record column the
// kind is stored in.
struct kindattr {
  short attribute;
  attribtype kind;
  short column;
};

constexpr kindattr kKinds[] = {
    {416, attkind::kBackColour, convrec::kObjBackground},
    {464, attkind::kForeColour, convrec::kObjForeground},
    {720, attkind::kBorderColour, kColBorderColour},
    {721, attkind::kTextColour, kColTextColour},
    {417, attkind::kPattern, convrec::kObjBorder},
    {469, attkind::kLine, kColPen},
    {465, attkind::kFont, convrec::kObjFont},
    {466, attkind::kSize, convrec::kObjFont},
    {564, attkind::kExtra, convrec::kObjFont},
    {467, attkind::kStyle, 17},
    {468, attkind::kJust, 18},
};

const kindattr* kindof(short a) {
  for (const kindattr& k : kKinds)
    if (k.attribute == a) return &k;
  return nullptr;
}

// The justification older libraries kept for what is now option 63 of a
// report record (second flag word, bit 27): it reads as left, and giving
// it stores left and turns the option on.
constexpr int32_t kOldJust = 3;
constexpr int32_t kOldJustBit = 27;

// The value an attribute kind takes from a number given for it, and the
// number it reads as; false for a value outside its range.
bool kindvalue(attribtype kind, bool section, int32_t given, uint32_t& stored) {
  switch (kind) {
    case attkind::kPattern:
      if (given < 0 || given > 15) return false;
      stored = static_cast<uint32_t>(section ? 15 - given : given);
      return true;
    case attkind::kLine:
    case attkind::kFont:
      if (given < 1 || given > 16) return false;
      stored = static_cast<uint32_t>(given - 1);
      return true;
    case attkind::kSize:
      if (given < 0 || given > 255) return false;
      stored = static_cast<uint32_t>(given);
      return true;
    case attkind::kExtra:
      if (given < 0 || given > 72) return false;
      stored = static_cast<uint32_t>(given);
      return true;
    case attkind::kStyle:
      if (given < 0 || given > 31) return false;
      stored = static_cast<uint32_t>(given);
      return true;
    case attkind::kJust:
      if (given < 0 || given > 9) return false;
      stored = static_cast<uint32_t>(given == kOldJust ? 0 : given);
      return true;
    default:
      stored = static_cast<uint32_t>(given);
      return true;
  }
}

int32_t kindread(attribtype kind, bool section, uint32_t word) {
  attval v;
  v.cfromx(kind, word);
  switch (kind) {
    case attkind::kPattern: return section ? 15 - v.pat() : v.pat();
    case attkind::kLine: return static_cast<int32_t>(v.value()) + 1;
    case attkind::kFont: return v.font() + 1;
    case attkind::kSize: return v.size();
    case attkind::kExtra: return static_cast<int32_t>(v.value());
    case attkind::kStyle: return v.sty();
    case attkind::kJust: return v.jst() == kOldJust ? 0 : v.jst();
    default: return static_cast<int32_t>(v.value());
  }
}

}  // namespace

bool lookread(short a, bool section, uint32_t word, int32_t& value) {
  const kindattr* kind = kindof(a);
  if (kind == nullptr) return false;
  value = kindread(kind->kind, section, word);
  return true;
}

bool lookassign(short a, bool section, int32_t given, uint32_t& word) {
  const kindattr* kind = kindof(a);
  uint32_t value = 0;
  if (kind == nullptr || !kindvalue(kind->kind, section, given, value)) return false;
  attval(kind->kind, value).ctox(kind->kind, word);
  return true;
}

uint32_t reportfontword(tqappfile* lib, const qfnt& font) {
  uint32_t word = 0;
  attval(lib, true, font).ctox(attkind::kFontSizeExtra, word);
  return word;
}

qfnt reportfont(tqappfile* lib, uint32_t word) {
  attval packed;
  packed.cfromx(attkind::kFontSizeExtra, word);
  return packed.fnt(lib, true);
}

short reportfontentry(tqappfile* lib, const strxxx& name) { return tqfld::gFindFont(lib, name, true); }

namespace {

// Lengths: how each is stored and which column holds it.
enum class unit { thousandths, points, line };

struct lengthattr {
  short attribute;
  short column;
  unit stored;
  bool sectiononly;
};

constexpr lengthattr kLengths[] = {
    {402, convrec::kObjLeft, unit::thousandths, false},
    {404, convrec::kObjWidth, unit::thousandths, false},
    {403, convrec::kObjHeight, unit::points, false},
    {550, convrec::kObjTop, unit::line, false},
    {551, kColOffset, unit::points, false},
    {560, kColPageDistance, unit::thousandths, false},
    {562, kColStartDistance, unit::thousandths, false},
    {1066, kColPrintHeight, unit::thousandths, true},
};

const lengthattr* lengthof(short a) {
  for (const lengthattr& l : kLengths)
    if (l.attribute == a) return &l;
  return nullptr;
}

int32_t pointstothou(int32_t points) { return points * 1000 / 72; }
int32_t thoutopoints(int32_t thou) { return (thou * 72 + 500) / 1000; }

// Section settings: the attribute, its column and its greatest value.
struct sectionattr {
  short attribute;
  short column;
  int32_t most;
};

constexpr sectionattr kSections[] = {
    {558, convrec::kObjSection, 29},
    {559, kColPageMode, 9},
    {561, kColStartMode, 9},
};

int32_t bitof(crbtype& record, short word, short bit) {
  const auto w = static_cast<uint32_t>(record.getlong(word == 1 ? static_cast<short>(convrec::kObjFlags) : kObjFlags2));
  return static_cast<int32_t>((w >> bit) & 1u);
}

void setbit(crbtype& record, short word, short bit, bool on) {
  const short column = word == 1 ? static_cast<short>(convrec::kObjFlags) : kObjFlags2;
  auto w = static_cast<uint32_t>(record.getlong(column));
  w = on ? (w | (1u << bit)) : (w & ~(1u << bit));
  record.setlong(column, static_cast<int32_t>(w));
}

void readlength(const lengthattr& l, crbtype& record, int32_t type, fldval& result) {
  const auto stored = static_cast<int32_t>(record.getlong(l.column));
  if (l.stored == unit::line) {
    result.setlong(stored);
    return;
  }
  int32_t v = stored + lineextent(type, l.attribute);
  if (l.stored == unit::points) {
    if (v < 0 && l.attribute == 403) {
      // A height in text lines reads as the lines in the record's font.
      attval size;
      size.cfromx(attkind::kSize, static_cast<uint32_t>(record.getlong(convrec::kObjFont)));
      v = -v * (size.size() + 2);
    }
    v = pointstothou(v);
  }
  double out = 0;
  ctomeas(v, out);
  result.setnum(out, 3);
}

// Stores a length given in the user's unit; false when it is refused.
bool assignlength(const lengthattr& l, crbtype& record, int32_t type, int32_t section, fldval& given) {
  double x = 0;
  short dp = 0;
  uchar ok = 1;
  given.getnum(x, dp, &ok);
  if (!ok) return false;
  if (l.stored == unit::line) {
    if (x < 0 || x > kLastLine || x != std::floor(x)) return false;
    record.setlong(l.column, static_cast<int32_t>(x));
    return true;
  }
  if (l.attribute == 403 && istext(type) && x < 0 && x >= -kMostLines) {
    // A number of text lines.
    record.setlong(l.column, static_cast<int32_t>(std::lround(x)));
    return true;
  }
  const bool negative = (type == kLineType && l.attribute == 404) ||
                        (l.attribute == 562 && section == kPositionedSection);
  int32_t t = 0;
  if (!cfmmeas(x, t, negative)) return false;
  record.setlong(l.column, (l.stored == unit::points ? thoutopoints(t) : t) - lineextent(type, l.attribute));
  // Giving a floating offset makes the object floating.
  if (l.attribute == 551) setbit(record, 1, kFloatingBit, true);
  return true;
}

// The object data as text (444, and 1065, a section's print condition).
constexpr int32_t kPictureObject = 72;
constexpr int32_t kBackgroundField = 19;
constexpr int32_t kStartSection = kSecNone;
constexpr int32_t kEndSection = kSecEnd;
constexpr short kCalcFlag = 2;

bool ispicture(crbtype& record, int32_t type) {
  return type == kPictureObject || (type == kBackgroundField && record.getlong(convrec::kObjStyle) == kPictureObject);
}

// The low six bits of an element's kind code tell its data.
constexpr int32_t kElementKindBits = 0x3f;

// The data kind of the component a record names; 16 when the library or
// its control is not installed.
short componentkind(crbtype& record) {
  wrcomp::binding b;
  return kindofelement(wrcomp::findcomponent(record, b) ? b.element->kind() : -1);
}

}  // namespace

int32_t lineextent(int32_t type, short attribute) {
  return type == kLineType && (attribute == kAttHeight || attribute == kAttWidth) ? 1 : 0;
}

short kindofelement(int32_t elementKind) {
  if (elementKind < 0) return kTokPlainText;
  switch (elementKind & kElementKindBits) {
    case 2:
    case 3: return kTokCalc;
    case 4:
    case 5:
    case 6: return kTokSquare;
    case 7: return kTokCalcParm;
    default: return kTokPlainText;
  }
}

short getdataty(crbtype& record, int32_t type) {
  // A subwindow holds its class and parameters as a parameter list.
  constexpr short kTokSubwindowList = 9;
  switch (type) {
    case kEntryType: return bitof(record, 1, kCalcFlag) != 0 ? kTokCalc : kTokSquare;
    case checkrec::kTypeCheck:
    case checkrec::kTypeRadio:
    case kPushType:
    case tqfUpopmenu::kType: return kTokSquare;
    case kListType:
    case tqfUpicture::kType:
    case kComplexGridType:
    case kCheckListType:
    case kHeadedListType:
    case kSectionRecord: return kTokCalc;
    case tqfUDroplist::kType:
    case tqfUpoplist::kType:
    case tqfUComboBox::kType: return kTokCalcParm;
    case kClasslessType:
    case kTypeText: return kTokWindowSquare;
    case tqfSubwindow::kFieldType: return kTokSubwindowList;
    case kComponentType: return componentkind(record);
    default: return kTokPlainText;
  }
}

void cleardata(crbtype& record) {
  fldval none;
  none.setnull(fftCalculation, 0);
  record.putfval(convrec::kObjData, none);
}

namespace {

// What a new record of a type starts with besides what all share.
constexpr auto kSystemColour = static_cast<int32_t>(wrprops::kDefaultColour);
constexpr int32_t kWindowColour = 0x80000033, kListBackColour = 0x80000005,
                  kListTextColour = 0x80000008;
constexpr short kColPattern = 20, kColTextStyle = 17, kColJust = 18, kColDropLines = 35;
constexpr int32_t kCentred = 2;
constexpr int32_t kPushButtonFlags = 0x0600;
constexpr int32_t kVerticalScroll = 0x4000, kBothScrolls = 0x6000;
constexpr int32_t kBackObjectFieldStyle = 73;
constexpr int32_t kDropListLines = 5;
// The pen of a new record: one pixel wide, solid.
constexpr int32_t kPenWidth = 1;
constexpr int16_t kPenSolid = 0;

using rowvalues = std::vector<std::pair<short, int32_t>>;
struct startvalues {
  const char* text;      // shown by the field, none when null
  int32_t border;        // the 3D kind, column 42
  int32_t width, height;  // its own size, none when 0
  // The properties its field class keeps in the row of column 3, by
  // column (a column not named holds 0).
  rowvalues row;
};
constexpr int32_t kBorder = 2;


startvalues sv(const char* text, int32_t border, int32_t width = 0, int32_t height = 0, rowvalues row = {}) {
  return startvalues{text, border, width, height, std::move(row)};
}

startvalues startvaluesof(int32_t type) {
  switch (type) {
    case checkrec::kTypeCheck: return sv("Checkbox", 0);
    case checkrec::kTypeRadio: return sv("Radio button", 0);
    case kPushType: return sv("Push button", kBorder);
    case tqfUbuttonArea::kType: case kComponentType: return sv(nullptr, 0);
    case kListType: case tqfUpicture::kType: case kHeadedListType: return sv(nullptr, kBorder, 150, 150);
    case tqfUpopmenu::kType: case tqfUpoplist::kType: return sv(nullptr, 8);
    case kComplexGridType:
      return sv(nullptr, kBorder, 0, 0,
              {{2, 20}, {3, 20}, {4, 20}, {5, 20}, {12, 3}, {13, 3}, {14, 3}, {15, 3},
               {17, kSystemColour}, {18, kSystemColour}, {19, kSystemColour}, {21, 15}});
    case tqfScrollBox::kType: return sv(nullptr, 4);
    case tqfUTabStrip::kType:
      return sv("Tab1,Tab2", 0, 0, 0,
              {{1, kSystemColour}, {2, kSystemColour}, {3, kSystemColour}, {4, kSystemColour},
               {5, 1}, {6, 1}, {7, 5}, {8, 5}});
    case kTreeListType:
      return sv(nullptr, kBorder, 150, 150, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 613}, {7, 8}, {8, 12}});
    case kStringGridType: return sv(nullptr, kBorder, 150, 150, {{2, 1}, {3, 100}, {4, 16}, {5, 16}, {6, 3}});
    case kCheckListType: return sv(nullptr, kBorder, 150, 150, {{1, 0}});
    case kTabPaneType: case kPagePaneType: return sv(nullptr, kBorder, 200, 150);
    case tqfGroupBox::kType: return sv("Group Box", 6);
    case kIconArrayType: return sv(nullptr, kBorder, 150, 150);
    case kDataGridType: return sv(nullptr, kBorder, 150, 150, {{2, 1}, {3, 100}, {4, 16}, {5, 2}, {6, 3}});
    case kPaletteType: return sv(nullptr, kBorder, 150, 350);
    default: return sv(nullptr, kBorder);
  }
}

void putrow(crbtype& record, const rowvalues& row) {
  if (row.empty()) return;
  std::vector<fldval> values(static_cast<size_t>(row.back().first));
  for (fldval& v : values) v.setlong(0);
  for (const auto& [column, value] : row) values[static_cast<size_t>(column - 1)].setlong(value);
  FLDputrow(&record, convrec::kObjStyle, values);
}

}  // namespace

int32_t newident(appfmt& fmt) {
  crbtype* head = tqfWrfmt::classhead(fmt);
  int32_t ident = tqfWrfmt::classlastident(fmt) + 1;
  if (ident < tqfWrfmt::kFirstIdent) ident += tqfWrfmt::kFirstIdent;
  if (head != nullptr) {
    head->setlong(tqfWrfmt::kHeadLastIdent, ident);
    fmt.setalt(kFmtColHeader);
  }
  return ident;
}

void setDefaultFieldValues(crbtype& record, int32_t type, int32_t link, qrect rect, const locptype& loc,
                           bool defaultSize) {
  const startvalues start = startvaluesof(type);
  record.setlong(convrec::kObjType, type);
  record.setlong(convrec::kObjLink, link);
  record.setlong(kColPattern, type >= kFirstBackgroundType ? 1 : 0);
  record.setlong(convrec::kObjForeground, kSystemColour);
  record.setlong(convrec::kObjBackground, kSystemColour);
  switch (type) {
    case kPushType:
      record.setlong(convrec::kObjFlags, static_cast<int32_t>(record.getlong(convrec::kObjFlags)) | kPushButtonFlags);
      record.setlong(kColJust, kCentred);
      break;
    case tqfUDroplist::kType: case tqfUComboBox::kType: record.setlong(kColDropLines, kDropListLines); break;
    case kComplexGridType:
      record.setlong(convrec::kObjForeground, kWindowColour);
      record.setlong(convrec::kObjBackground, kWindowColour);
      break;
    case tqfUTabStrip::kType: record.setlong(convrec::kObjBackground, kWindowColour); break;
    case kBackgroundField:
      record.setlong(convrec::kObjStyle, kBackObjectFieldStyle);
      record.setlong(convrec::kObjForeground, kListBackColour);
      record.setlong(convrec::kObjBackground, kListBackColour);
      break;
    case kIconArrayType:
      record.setlong(convrec::kObjForeground, kListTextColour);
      record.setlong(convrec::kObjBackground, kListBackColour);
      break;
    default: break;
  }
  putrow(record, start.row);
  if (type == tqfUTabStrip::kType || type == kIconArrayType) record.setlong(kColPattern, 1);
  if (defaultSize && start.width != 0) {
    rect.right = rect.left + start.width;
    rect.bottom = rect.top + start.height;
  }
  record.setlong(convrec::kObj3DKind, start.border);
  record.setlong(kColPen, tqfld::lineStyleOfPen(kPenWidth, kPenSolid, false, false));
  record.setlong(convrec::kObjColour31, kSystemColour);
  if (start.text != nullptr) {
    fldval text;
    if (text.toksetcalc(loc, 0, kCsetNative, reinterpret_cast<const uchar*>(start.text),
                        static_cast<int32_t>(std::strlen(start.text))) == 0)
      record.putfval(convrec::kObjData, text);
  }
  record.setlong(convrec::kObjLeft, rect.left);
  record.setlong(convrec::kObjTop, rect.top);
  if (type == kLineType) {
    record.setlong(convrec::kObjWidth, rect.right);
    record.setlong(convrec::kObjHeight, rect.bottom);
  } else {
    record.setlong(convrec::kObjWidth, rect.right - rect.left + 1);
    record.setlong(convrec::kObjHeight, rect.bottom - rect.top + 1);
  }
  uint32_t font = 0;
  attval(loc.app, false, xFONTstandardFont(tqfld::kStandardFieldFont)).ctox(attkind::kFontSizeExtra, font);
  record.setlong(convrec::kObjFont, static_cast<int32_t>(font));
  record.setlong(kColTextStyle, 0);
  record.setlong(convrec::kObjColour32, kSystemColour);
  int32_t scrolls = 0;
  switch (type) {
    case kListType: case kMultiLineType: scrolls = kVerticalScroll; break;
    case tqfUpicture::kType: case kComplexGridType: case tqfScrollBox::kType: case kIconArrayType:
    case kHeadedListType: scrolls = kBothScrolls; break;
    default: break;
  }
  if (scrolls != 0) record.setlong(convrec::kObjFlags, static_cast<int32_t>(record.getlong(convrec::kObjFlags)) | scrolls);
}

namespace {

// The kind of calculation the object data of a record is: the kind it was
// stored with, else the one its field type starts with.
short datakind(crbtype& record, int32_t type) {
  fldval* v = nullptr;
  record.getfvalp(convrec::kObjData, v, 0);
  if (v != nullptr && !v->isnull() && !v->isempty() && v->gettype() == fftCalculation) {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v->getcalc(kind, tokens, n, lock);
    return kind;
  }
  return getdataty(record, type);
}

// Reads, assigns or asks about the object data of a record as text; an
// empty text clears it, one that does not tokenise is refused.
bool textattrib(const fmtref& cls, crbtype& record, int32_t type, int32_t section, short a, short b,
                fldval* given, fldval& result, bool& changed) {
  const bool none = ispicture(record, type) ||
                    (a == kAttPrintIf && type == kSectionRecord && (section == kStartSection || section == kEndSection));
  locptype at;
  at.set(cls);
  if (b == kOpCanAssign) {
    result.setlong(none ? 0 : 1);
    return true;
  }
  if (b == kOpGet) {
    fldval* v = nullptr;
    record.getfvalp(convrec::kObjData, v, 0);
    const std::string text = none ? std::string() : calcvaluetext(at, v);
    result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    return true;
  }
  if (none || given == nullptr) {
    result.setlong(0);
    return true;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = kCsetNative;
  hptrlock lock;
  given->getchar(p, n, lock, cs, 0);
  fldval calc;
  if (n <= 0) {
    calc.setnull(fftCalculation, 0);
  } else if (calc.toksetcalc(at, datakind(record, type), cs, p, n) != 0) {
    result.setlong(0);
    return true;
  }
  record.putfval(convrec::kObjData, calc);
  changed = true;
  return true;
}

}  // namespace

}  // namespace wrrec

bool wrfmt::calcAttrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c,
                       valpasstype& vp, fldval& result) {
  using namespace wrrec;
  constexpr short kAttCalculation = kAttLineCalc, kAttPicture = 445;
  constexpr int32_t kListFieldType = 7;
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  if (a != kAttListData && a != kAttCalculation && a != kAttText && a != kAttFieldText && a != kAttPicture &&
      a != kAttPrintIf)
    return false;
  // The new value is read before the record (see reportattrib).
  fldval given;
  const bool have = b == kOpAssign && item != nullptr && item->getparmval(1, vp, given);
  classholder h(cls);
  if (h.get() == nullptr) return false;
  appfmt& fmt = *h.get();
  const bool back = number > kFirstBackground;
  crbtype* record = heldrecord(fmt, number, b == kOpAssign);
  if (record == nullptr) return false;
  const auto type = static_cast<int32_t>(record->getlong(convrec::kObjType));
  // A list field's own data, and a picture object's picture, are not text.
  if (a == kAttListData && type != kListFieldType) return false;
  if (a == kAttPicture && ispicture(*record, type)) return false;
  bool changed = false;
  if (!textattrib(cls, *record, type, -1, kAttText, b, have ? &given : nullptr, result, changed)) return false;
  if (changed) {
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    result.setlong(store(cls) ? 1 : 0);
  }
  return true;
}

namespace wrrec {

bool reportattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  const lengthattr* length = lengthof(a);
  const flagbit* flag = length == nullptr ? flagof(a) : nullptr;
  const kindattr* kind = length == nullptr && flag == nullptr ? kindof(a) : nullptr;
  const sectionattr* sect = nullptr;
  for (const sectionattr& s : kSections)
    if (s.attribute == a) sect = &s;
  constexpr short kAttTotal = 535;
  constexpr short kAttFloating = 565;
  constexpr short kAttObjectGroup = kAttGroupOf;
  const bool text = a == kAttText || a == kAttPrintIf;
  if (length == nullptr && flag == nullptr && kind == nullptr && sect == nullptr && a != kAttTotal && !text &&
      a != kAttObjectGroup && a != kAttLocked && a != kAttBorderKind)
    return false;
  // The new value is read before the record: reading it may reach other
  // records of this class, and the class keeps one buffer for the record
  // read last, so a record taken before would then stand for another.
  fldval given;
  const bool have = b == kOpAssign && item != nullptr && item->getparmval(1, vp, given);
  classholder h(cls);
  // Report records are lines of the fields list alone.
  if (h.get() == nullptr || number >= kFirstSuperField) return false;
  appfmt& fmt = *h.get();
  crbtype* record = heldrecord(fmt, number, b == kOpAssign);
  if (record == nullptr) return false;
  const auto type = static_cast<int32_t>(record->getlong(convrec::kObjType));
  const int32_t section = type == kSectionRecord ? static_cast<int32_t>(record->getlong(convrec::kObjSection)) : -1;

  if (text) {
    bool changed = false;
    if (!textattrib(cls, *record, type, section, a, b, have ? &given : nullptr, result, changed)) return false;
    if (changed) {
      fmt.setalt(kFmtColFields);
      result.setlong(store(cls) ? 1 : 0);
    }
    return true;
  }
  // Buttons keep a button style in the column others keep a border style
  // in; a positioned section has neither.
  const bool button = type >= 1 && type <= 3;
  if (a == kAttBorderKind && type == kSectionRecord && section == kPositionedSection) {
    if (b == kOpAssign) return false;
    result.setlong(0);
    return true;
  }
  // Whether the record takes the attribute at all.
  bool takes = true;
  if (length != nullptr)
    takes = !length->sectiononly || type == kSectionRecord;
  else if (flag != nullptr)
    takes = typetakes(*flag, type);
  else if (kind != nullptr)
    takes = takeskind(type, section, kind->kind);
  else if (sect != nullptr)
    takes = type == kSectionRecord;
  if (b == kOpCanAssign) {
    bool can = takes;
    if (flag != nullptr && a == 462) can = can && record->getlong(kColResolution) == 0;
    if (flag != nullptr && a == 780) can = can && (section == kPageHeaderSection || section == kPageFooterSection);
    result.setlong(can ? 1 : 0);
    return true;
  }
  // Only text floats by choice: every other object keeps its offset.
  if (!takes && flag != nullptr && a == kAttFloating && b == kOpGet) {
    result.setlong(1);
    return true;
  }
  if (!takes) return false;
  // The first-page option of the first-page section reads inverted.
  const bool inverted = flag != nullptr && (flag->inverted || (a == 780 && section == kPageHeaderSection));

  // A locked record keeps its attribute values.
  const bool locked = wrfmt::isLocked(record);
  if (b == kOpGet) {
    if (a == kAttBorderKind) {
      const auto v = static_cast<int32_t>(record->getlong(convrec::kObj3DKind));
      result.setlong(button && (v == 2 || v == 3) ? 1 : v);
    } else if (a == kAttObjectGroup) {
      result.setlong(wrfmt::isOfGroup(record));
    } else if (a == kAttLocked) {
      result.setlong(locked ? 1 : 0);
    } else if (length != nullptr) {
      readlength(*length, *record, type, result);
    } else if (flag != nullptr) {
      const int32_t on = bitof(*record, flag->word, flag->bit);
      result.setlong(inverted ? 1 - on : on);
    } else if (kind != nullptr) {
      result.setlong(kindread(kind->kind, type == kSectionRecord,
                              static_cast<uint32_t>(record->getlong(kind->column))));
    } else if (sect != nullptr) {
      result.setlong(static_cast<int32_t>(record->getlong(sect->column)));
    } else {
      result.setlong(wrfmt::gettotalattribs(record));
    }
    return true;
  }

  bool done = have;
  if (done && a == kAttBorderKind) {
    const int32_t v = given.getlong();
    done = v >= 0 && v <= (button ? kMostButtonStyle : kMostBorderStyle);
    if (done) record->setlong(convrec::kObj3DKind, button && (v == 2 || v == 3) ? 1 : v);
  } else if (done && a == kAttObjectGroup) {
    done = setgroup(fmt, number, given.getlong());
  } else if (done && a == kAttLocked) {
    wrfmt::setLock(given.getlong() != 0, record);
  } else if (done && length != nullptr) {
    done = assignlength(*length, *record, type, section, given);
  } else if (done && flag != nullptr) {
    const bool on = given.getlong() != 0;
    const short was = getdataty(*record, type);
    setbit(*record, flag->word, flag->bit, inverted ? !on : on);
    // Data of the kind the record no longer takes goes.
    if (getdataty(*record, type) != was) cleardata(*record);
    // An object no longer floating has no offset.
    if (a == 565 && !on) record->setlong(kColOffset, 0);
  } else if (done && kind != nullptr) {
    uint32_t value = 0;
    done = !locked && kindvalue(kind->kind, type == kSectionRecord, given.getlong(), value);
    if (done) {
      auto word = static_cast<uint32_t>(record->getlong(kind->column));
      attval(kind->kind, value).ctox(kind->kind, word);
      record->setlong(kind->column, static_cast<int32_t>(word));
      if (kind->kind == attkind::kJust && given.getlong() == kOldJust) setbit(*record, 2, kOldJustBit, true);
    }
  } else if (done && sect != nullptr) {
    const int32_t v = given.getlong();
    done = v >= 0 && v <= sect->most;
    if (done) {
      // A positioned section that becomes another kind with the plain
      // colours loses the pattern it was given as a part of its section.
      constexpr int32_t kPlain = static_cast<int32_t>(0x80000031);
      if (a == 558 && section == kPositionedSection && v != kPositionedSection &&
          record->getlong(convrec::kObjForeground) == kPlain && record->getlong(convrec::kObjBackground) == kPlain)
        record->setlong(convrec::kObjBorder, 0);
      record->setlong(sect->column, v);
    }
  } else if (done) {
    const int32_t v = given.getlong();
    done = v >= 0 && v <= 5;
    if (done) {
      wrfmt::settotalattribs(record, v);
      setbit(*record, 1, kTotalBit, v != 0);
    }
  }
  if (done) {
    fmt.setalt(kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

namespace {
constexpr short kColSecondFlags = 13;
constexpr int32_t kSecondNewColours = 1 << 4, kFirstBit1 = 1 << 1;
constexpr int32_t kComplexGrid = 12;
}  // namespace

bool isoldcolorfield(crbtype& record) { return (record.getlong(kColSecondFlags) & kSecondNewColours) == 0; }

void setoldcolorfield(crbtype& record) {
  record.setlong(kColSecondFlags, static_cast<int32_t>(record.getlong(kColSecondFlags)) & ~kSecondNewColours);
}

void converttonewcolorscheme(crbtype& record) {
  record.setlong(kColSecondFlags, static_cast<int32_t>(record.getlong(kColSecondFlags)) | kSecondNewColours);
  const auto type = static_cast<int32_t>(record.getlong(convrec::kObjType));
  if (type != 0) record.setlong(convrec::kObjFlags, static_cast<int32_t>(record.getlong(convrec::kObjFlags)) & ~kFirstBit1);
  if (type == kComplexGrid) {
    fldval empty;
    empty.setcalc(datakind(record, type), nullptr, 0);
    record.putfval(convrec::kObjData, empty);
  }
}

}  // namespace wrrec
