// What the records of window and report classes (the fields of a window
// class, the objects and sections of a report class) answer the class
// item's objects group and the class object items: the group holds the
// records that lie in no other (a record inside a container belongs to the
// container's group), found by ident and by name (case ignored), walked in
// record order, named and deleted; a window class's fields added (also in
// a container's place: a page, a complex grid's part and column), a report
// class's objects and sections added and its lines inserted and deleted;
// each record's field type, number (a window field's place in the tab
// order), background flag, data name and user information, and a window
// record's bounds (a report record's other attributes are in
// wrrecords.cpp). A window class's background objects are a group of their
// own. The attribute workers the groups ask are in wrobjattribs.cpp,
// wrobjsettings.cpp and wrobjcomplex.cpp (shared through wrobjattr.h).

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "fields/fieldstyles.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tblconvert.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "library/appfmt.h"
#include "library/attval.h"
#include "library/appstore.h"
#include "library/classobjs.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "plugins/compmanager.h"
#include "plugins/comppict.h"
#include "windows/wrprops.h"
#include "windows/rformfmt.h"
#include "windows/wrcomp.h"
#include "windows/wrfmt.h"
#include "windows/wrfmtobjs.h"
#include "windows/wrobjattr.h"
#include "windows/wrlink.h"
#include "windows/tqfwrfmt.h"
#include "windows/wrorder.h"
#include "windows/wrrecords.h"

using namespace wrobjattr;

namespace {

// The low half of an object link names the container's record.
constexpr int32_t kLinkRecordMask = 0xFFFF;

// Field types whose records hold records of their own: complex grid,
// scroll box, tab pane, group box, page pane.
bool holdsrecords(int32_t type) { return type == kComplexGrid || type == 17 || type == 23 || type == 24 || type == 27; }

// The method groups a and b of a class whose methods are held in memory
// change places, as their lines did.
void swapgroups(const fmtref& cls, short a, short b) {
  if (!instfmt::isheld(cls)) return;
  instfmt view(cls);
  std::vector<instfmt::storedmethod> ma, mb;
  std::vector<uchar> ia, ib;
  const bool hasa = view.getgroup(a, ma, ia);
  const bool hasb = view.getgroup(b, mb, ib);
  if (hasb)
    view.setgroup(a, std::move(mb), ib);
  else if (hasa)
    view.dropgroup(a);
  if (hasa)
    view.setgroup(b, std::move(ma), ia);
  else if (hasb)
    view.dropgroup(b);
}

// Gives every field record and background object the link map makes of
// its link (the whole column, and the record it names); a record whose
// link stays is not opened for change.
template <class Map>
void relink(appfmt& fmt, Map&& map) {
  std::vector<short> numbers;
  for (short k = 1, last = fmt.getownfldcnt(); k <= last; ++k) numbers.push_back(k);
  for (short k = 1, last = fmt.getbfldcnt(); k <= last; ++k) numbers.push_back(static_cast<short>(kFirstBackground + k));
  for (short k : numbers) {
    crbtype* record = recordof(fmt, k, 0);
    if (record == nullptr) continue;
    const int32_t link = static_cast<int32_t>(record->getlong(convrec::kObjLink));
    const int32_t now = map(link, link & kLinkRecordMask);
    if (now != link) recordof(fmt, k, 1)->setlong(convrec::kObjLink, now);
  }
}

// Field records a and b change places with their methods and groups;
// the links are left as they are.
bool swaprecords(appfmt& fmt, const fmtref& cls, short a, short b) {
  if (a == b) return true;
  lsttype* list = fmt.getfldcrb(a, 1);
  if (list == nullptr) return false;
  list->swaplines(a, b);
  if (fmt.udMethod(a) == b) fmt.udMethod(a, a);
  if (fmt.udMethod(b) == a) fmt.udMethod(b, b);
  swapgroups(cls, a, b);
  fmt.setalt(kFmtColFields);
  fmt.setalt(kFmtColBackground);
  return true;
}

}  // namespace

namespace wrobjattr {

// Field records a and b change places (their tab order) with their
// methods; links to either follow it.
bool swapfields(appfmt& fmt, const fmtref& cls, short a, short b) {
  if (!swaprecords(fmt, cls, a, b)) return false;
  if (a == b) return true;
  wrfmt::swapobjlnks(fmt, a, b);
  return true;
}

}  // namespace wrobjattr

bool wrdelete::deleet(appfmt& fmt, short n) {
  if (n > kFirstBackground) {
    const short line = static_cast<short>(n - kFirstBackground);
    lsttype* list = line <= fmt.getbfldcnt() ? fmt.getfldcrb(n, 1) : nullptr;
    if (list == nullptr || list->delline(line) != 0) return false;
    fmt.setalt(kFmtColBackground);
    return true;
  }
  if (n < 1 || !fmt.deletefld(n)) return false;
  // A link to a record after it names it by its new number; a link to it
  // goes with its position, so that no record lands in another container.
  relink(fmt, [&](int32_t link, int32_t to) {
    return to < n ? link : to == n ? 0 : (link & ~kLinkRecordMask) | (to - 1);
  });
  fmt.setalt(kFmtColFields);
  fmt.setalt(kFmtColBackground);
  return true;
}

namespace {

int deleetwalk(appfmt& fmt, bool selectedOnly) {
  // A window class's walk visits every record whatever is selected, so
  // each record it visits is asked here: deleting the selected records
  // must not delete the others.
  const bool askeach = selectedOnly && fmt.getfmtty() != kFmtReport;
  int total = 0;
  for (int pass = 1; pass > 0; total += pass) {
    pass = 0;
    // Each step goes back from the number just deleted.
    for (short n = wrorder::prev(fmt, 0, selectedOnly); n != 0; n = wrorder::prev(fmt, n, selectedOnly))
      if ((!askeach || wrfmt::issel(fmt, n)) && wrdelete::deleet(fmt, n)) ++pass;
  }
  return total;
}

}  // namespace

int wrdelete::deleetall(appfmt& fmt) { return deleetwalk(fmt, false); }
int wrdelete::deleetsel(appfmt& fmt) { return deleetwalk(fmt, true); }

bool wrrec::movefield(appfmt& fmt, const fmtref& cls, short from, short to) {
  const short count = fmt.getownfldcnt();
  if (from < 1 || from > count || to < 1 || to > count) return false;
  // One place at a time, so that each step is an exchange of neighbours;
  // the links follow once the record is in its place.
  const short step = to > from ? 1 : -1;
  for (short at = from; at != to; at = static_cast<short>(at + step))
    if (!swaprecords(fmt, cls, at, static_cast<short>(at + step))) return false;
  checkObjLnks(fmt, false, from, to, from < to);
  checkObjLnks(fmt, true, from, to, from < to);
  return true;
}

void wrrec::checkObjLnks(appfmt& fmt, bool objects, short a, short b, bool down) {
  const short lo = std::min(a, b), hi = std::max(a, b);
  const short count = objects ? fmt.getbfldcnt() : fmt.getownfldcnt();
  const short base = objects ? static_cast<short>(kFirstBackground) : 0;
  for (short k = 1; k <= count; ++k) {
    const auto n = static_cast<short>(base + k);
    crbtype* record = recordof(fmt, n, 0);
    if (record == nullptr) continue;
    short r = 0, place = 0;
    wrfmt::getobjlnk(r, place, record);
    if (r < lo || r > hi) continue;
    // The moved record's old place names its new one; the records between
    // moved one place towards the gap it left.
    const auto now = static_cast<short>(down ? (r == lo ? hi : r - 1) : (r == hi ? lo : r + 1));
    wrfmt::setobjlnk(now, place, recordof(fmt, n, 1));
  }
}

namespace {

// Adding records to a window class: the values of the call are the field
// type (a constant) and the bounds top, left, height and width.
constexpr short kDescAddRecord = 1910;
constexpr short kAddValues = 5;
// An external component's type is followed by the names of its library
// and control. The most values an add takes: the place inside a container
// (a complex grid's part and column), then the type, the two names and the
// bounds.
constexpr short kComponentNames = 2;
constexpr short kMostPlaceValues = 2;
constexpr short kMostAddValues = kMostPlaceValues + kAddValues + kComponentNames;
// The second flag word: records made now take the new colour scheme. The
// first: window records start with the options of bits 7 and 10.
constexpr short kObjFlags2 = 13;
constexpr int32_t kNewColours = 0x10;
constexpr int32_t kNewWindowFlags = 0x480;
constexpr int32_t kFirstIdent = tqfWrfmt::kFirstIdent;
// A record that is 0 wide or high gets this size (lines keep their end).
constexpr int32_t kDefaultSize = 16;
// Field types below this are fields, from it background objects; an
// external component (of either kind) is added with the names of its
// library and control.
constexpr int32_t kFirstBackType = 64;
constexpr int32_t kLastBackType = 79;
// The most records either list of a window class holds, and the most a
// report class holds: a full list takes no more, with its error. A
// window's two limits are the library's field numbering, which methods
// and their stored lines use to name fields: its own fields 1 to 8191,
// its superclass's fields 8192 to 16383, its background objects from
// 16384 up to 24575 and fields made at run time above that. A record
// past them could not be named.
constexpr int32_t kMostRecords = kFirstSuperField - 1;
constexpr int32_t kMostBackRecords = kFirstRuntimeField - kFirstBackground - 1;
constexpr int32_t kErrFieldsFull = 4060;
constexpr int32_t kErrBackFull = 4075;
constexpr int32_t kMostReportRecords = 3000;
constexpr int32_t kErrReportFull = 5056;
// Report classes: sections and ad-hoc lines, lines 0 to 1000, the kinds
// of section a new one takes.
constexpr int32_t kSectionType = 80;
// A background object's fill pattern, and the pattern of its background
// colour alone.
constexpr short kColBackPattern = 20;
constexpr int32_t kSolidBackPattern = 1;
// The standard font slot a new report object is set in: the 10-point
// sans font (the slot of a report's default field font names no font or
// size here, and a theme font has no size to count text lines by).
constexpr int kReportFieldFont = 25;
constexpr int32_t kAdhocType = 81;
constexpr int32_t kLastReportLine = 1000;
// A new section is the width of a page, of no height of its own.
constexpr int32_t kNewSectionHeight = -1;
constexpr int32_t kNewSectionWidth = 2160;
// First flag word: calculated data (bit 2), and floating in its report
// line (bit 26).
constexpr int32_t kCalculatedFlag = 0x4;
constexpr int32_t kFloatingFlag = 0x4000000;

// The field type a value names: a field-type constant, or the value of
// one; false for anything else (a constant of another group among them).
bool fieldtypeof(fldval& v, int32_t& type) {
  uchar ok = 0;
  type = v.getlong(tqfld::kFirstTypeConstant, tqfld::kLastTypeConstant, &ok);
  return ok != 0;
}

// The values of a call from parameter first on (at most kAddValues, the
// absent ones 0); false without the first, or (typed) when the first
// names no field type.
bool addvalues(tqitemref* item, valpasstype& vp, short first, int32_t (&values)[kAddValues], bool typed = true) {
  const short given = item->getparmcount(vp);
  for (short k = 0; k < kAddValues; ++k) {
    values[k] = 0;
    fldval v;
    if (first + k > given || !item->getparmval(static_cast<short>(first + k), vp, v)) {
      if (k == 0) return false;
    } else if (k == 0 && typed) {
      if (!fieldtypeof(v, values[k])) return false;
    } else {
      values[k] = v.getlong();
    }
  }
  return true;
}

// The values of a call adding an external component (type 14, or 75 in
// a background group): after the type come the names of its library and
// control, then the bounds. False when the call gives no such names or
// names no installed component of the group's kind.
bool componentvalues(tqitemref* item, valpasstype& vp, short first, int32_t (&values)[kAddValues], fldval& library,
                     fldval& control) {
  if (item->getparmcount(vp) < first + kComponentNames + kAddValues - 1) return false;
  if (!item->getparmval(static_cast<short>(first + 1), vp, library) ||
      !item->getparmval(static_cast<short>(first + 2), vp, control))
    return false;
  library.makemine1();
  control.makemine1();
  const int32_t type = values[0];
  if (!addvalues(item, vp, static_cast<short>(first + kComponentNames), values, false)) return false;
  values[0] = type;
  // The component must be installed, and of the group's kind.
  return wrcomp::namesinstalled(library, control, type == kBackComponentType);
}

// A new component record takes the names of its library and control and
// the values its component starts with.
void namecomponent(appfmt& fmt, short n, fldval& library, fldval& control, const locptype& loc) {
  crbtype* record = recordof(fmt, n, 1);
  if (record == nullptr) return;
  record->putfval(tqfBaseExtcomp::kColLibrary, library);
  record->putfval(tqfBaseExtcomp::kColComponent, control);
  wrcomp::gInitExtField(fmt, n, loc);
}

using wrrec::newident;

// The descriptions of an objects group's methods: its add methods by the
// container they add into (the class itself counts as the plain kind of
// container), its remove one for all.
constexpr short kDescRemoveRecord = 1907;
constexpr short kPlainContainer = 255;
constexpr char kAddMethod = ',';

// The description of the add methods (with remove: of the remove) of the
// objects group of class cls inside container (0: the class's own; back:
// its background group); 0 for a container of no kind that describes its
// adds.
short groupdescof(const fmtref& cls, short container, bool back, bool remove) {
  if (remove) return kDescRemoveRecord;
  int32_t type = kPlainContainer;
  if (container > 0) {
    classholder c(cls);
    crbtype* record = c.get() != nullptr ? recordof(*c.get(), container, 0) : nullptr;
    if (record == nullptr) return 0;
    type = static_cast<int32_t>(record->getlong(convrec::kObjType));
  }
  // A remote form's background objects have descriptions of their own.
  const bool formback = back && instfmt(cls).gettype() == kFmtRemoteForm;
  return wrorder::insertdescrno(static_cast<short>(type), kAddMethod, false, formback);
}

// The calculated flag a new record of a type takes: on for the types
// whose data is a calculation by default (a picture's is not its own).
int32_t newcalculated(crbtype& record, int32_t type) {
  return type != kPictureType && wrrec::getdataty(record, type) == 1 ? kCalculatedFlag : 0;
}

// Fills the record of a new record of a type with its bounds.
void fillrecord(crbtype& record, const int32_t (&values)[kAddValues]) {
  const int32_t type = values[0];
  record.setlong(convrec::kObjType, type);
  record.setlong(convrec::kObjTop, values[1]);
  record.setlong(convrec::kObjLeft, values[2]);
  record.setlong(convrec::kObjHeight, values[3] == 0 && type != kLineType ? kDefaultSize : values[3]);
  record.setlong(convrec::kObjWidth, values[4] == 0 && type != kLineType ? kDefaultSize : values[4]);
  record.setlong(convrec::kObjLink, 0);
  record.setlong(kObjFlags2, static_cast<int32_t>(record.getlong(kObjFlags2)) | kNewColours);
  record.setlong(convrec::kObjFlags, static_cast<int32_t>(record.getlong(convrec::kObjFlags)) | kNewWindowFlags |
                                         newcalculated(record, type));
}

// A new window record takes the values its type starts with, its bounds
// as fillrecord stored them.
void startvalues(crbtype& record, int32_t link, const fmtref& cls) {
  const auto type = static_cast<int32_t>(record.getlong(convrec::kObjType));
  qrect r;
  r.top = static_cast<int32_t>(record.getlong(convrec::kObjTop));
  r.left = static_cast<int32_t>(record.getlong(convrec::kObjLeft));
  const auto width = static_cast<int32_t>(record.getlong(convrec::kObjWidth));
  const auto height = static_cast<int32_t>(record.getlong(convrec::kObjHeight));
  // A line keeps its end point where others keep their size.
  r.right = type == kLineType ? width : r.left + width - 1;
  r.bottom = type == kLineType ? height : r.top + height - 1;
  locptype at;
  at.set(cls);
  wrrec::setDefaultFieldValues(record, type, link, r, at, false);
}

}  // namespace

namespace wrobjattr {

// The value an assignment gives (false for other operations or without
// one). Workers read it before their record: reading it may reach other
// records.
bool assignedvalue(tqitemref* item, short op, valpasstype& vp, fldval& v) {
  return op == kOpAssign && item != nullptr && item->getparmval(1, vp, v);
}

locptype classloc(const fmtref& cls) {
  locptype at;
  at.set(cls);
  return at;
}

}  // namespace wrobjattr

bool wrfmt::insertparms(appfmt& fmt, short container, short& first, tqitemref* item, valpasstype& vp,
                        int32_t& link) {
  if (container <= 0) {
    link = 0;
    return true;
  }
  if (container > fmt.getownfldcnt()) return false;
  crbtype* record = recordof(fmt, container, 0);
  if (record == nullptr) return false;
  switch (static_cast<int32_t>(record->getlong(convrec::kObjType))) {
    case 17:
    case 24:
      link = container;
      return true;
    case 23:
    case 27: {
      fldval v;
      if (first > item->getparmcount(vp) || !item->getparmval(first, vp, v) || v.getlong() < 1) return false;
      link = container + (v.getlong() << 16);
      ++first;
      return true;
    }
    case kComplexGrid: {
      fldval part, column;
      if (first + 1 > item->getparmcount(vp) || !item->getparmval(first, vp, part) ||
          !item->getparmval(static_cast<short>(first + 1), vp, column))
        return false;
      // The part is one of the grid part constants (or the value of one).
      uchar ok = 0;
      const int32_t p = part.getlong(kFirstGridPart, kLastGridPart, &ok);
      if (!ok) return false;
      // A grid without a list of grid lines takes columns 0 to 2.
      const int32_t lines = gridlines(*record);
      const int32_t at = column.getlong();
      if (at < 0 || at > (lines < 0 ? 2 : lines + 1)) return false;
      link = container + (p << 16) + (at << 24);
      first = static_cast<short>(first + 2);
      return true;
    }
    default:
      return false;
  }
}

namespace {

// The background objects of a window class, numbered by their line of the
// background list. They have no names of their own.
class backrecords : public classobjects {
 public:
  int32_t count(const fmtref& cls) override {
    classholder c(cls);
    return c.get() ? c->getbfldcnt() : -1;
  }
  int32_t ident(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getbfldcnt()) return 0;
    return c->getfldident(static_cast<short>(kFirstBackground + n));
  }
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = false;
    return findident(cls, n);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    classholder c(cls);
    return c.get() ? c->findbfld(ident) : static_cast<short>(0);
  }
  short findname(const fmtref&, const strxxx&) override { return 0; }
  short first(const fmtref& cls) override { return next(cls, 0); }
  short next(const fmtref& cls, short n) override {
    for (short at = static_cast<short>(n + 1), last = static_cast<short>(count(cls)); at <= last; ++at)
      if (containerof(cls, at) == 0) return at;
    return 0;
  }
  // The field record a background object lies in; none when its link
  // names no field record.
  short containerof(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getbfldcnt()) return 0;
    crbtype* record = recordof(*c.get(), static_cast<short>(kFirstBackground + n), 0);
    if (record == nullptr) return 0;
    const int32_t to = wrfmt::getobjlnknum(record, static_cast<short>(kFirstBackground + n));
    return to >= 1 && to <= c->getownfldcnt() ? static_cast<short>(to) : static_cast<short>(0);
  }
  std::vector<short> containersof(const fmtref& cls) override {
    classholder c(cls);
    if (c.get() == nullptr) return {0};
    const short count = c->getbfldcnt(), fields = c->getownfldcnt();
    std::vector<short> in(static_cast<size_t>(count) + 1, 0);
    for (short n = 1; n <= count; ++n) {
      crbtype* record = recordof(*c.get(), static_cast<short>(kFirstBackground + n), 0);
      const int32_t to = wrfmt::getobjlnknum(record, static_cast<short>(kFirstBackground + n));
      if (to >= 1 && to <= fields) in[static_cast<size_t>(n)] = static_cast<short>(to);
    }
    return in;
  }
  // Nothing links to a background object.
  bool remove(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getbfldcnt()) return false;
    return wrdelete::deleet(*c.get(), static_cast<short>(kFirstBackground + n)) && store(cls);
  }
  bool addable(short& desc, short& least, short& greatest) const override {
    desc = kDescAddRecord;
    least = 1;
    greatest = kMostAddValues;
    return true;
  }
  short groupdesc(const fmtref& cls, short container, bool remove) const override {
    return groupdescof(cls, container, true, remove);
  }
  // A background object of the class itself before line position (0: at
  // the end), or inside a container.
  short add(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) override {
    return addwith(item, cls, 0, position, first, vp);
  }
  short addinside(tqitemref* item, const fmtref& cls, short container, short position, short first,
                  valpasstype& vp) override {
    return addwith(item, cls, container, position, first, vp);
  }
  bool objattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                 fldval& result) override {
    const auto number = static_cast<short>(kFirstBackground + n);
    return componentnumberattrib(item, cls, number, a, b, c, vp, result) ||
           userinfo(item, cls, number, a, b, c, vp, result) ||
           designerattrib(item, cls, number, a, b, c, vp, result) ||
           recordattrib(item, cls, number, true, a, b, c, vp, result) ||
           flagattrib(item, cls, number, true, a, b, c, vp, result) ||
           valueattrib(item, cls, number, true, a, b, c, vp, result) ||
           settingattrib(item, cls, number, true, a, b, c, vp, result) ||
           columnattrib(item, cls, number, a, b, c, vp, result) ||
           rowattrib(item, cls, number, a, b, c, vp, result) ||
           placeattrib(cls, number, true, a, b, c, result) ||
           wholeattrib(item, cls, number, a, b, c, vp, result) ||
           wrfmt::calcAttrib(item, cls, number, a, b, c, vp, result);
  }
  bool hasnamed(const fmtref& cls, short n) override {
    return componentnamed(cls, static_cast<short>(kFirstBackground + n));
  }
  bool namedattrib(tqitemref* item, const fmtref& cls, short n, const fldval& name, short a, short, valpasstype& vp,
                   fldval& result) override {
    return componentnamedattrib(item, cls, static_cast<short>(kFirstBackground + n), name, a, vp, result);
  }

 private:
  static short addwith(tqitemref* item, const fmtref& cls, short container, short position, short first,
                       valpasstype& vp) {
    if (item == nullptr) return 0;
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    appfmt& fmt = *c.get();
    int32_t link = 0;
    if (!wrfmt::insertparms(fmt, container, first, item, vp, link)) return 0;
    int32_t values[kAddValues];
    if (!addvalues(item, vp, first, values)) return 0;
    // A component among the background objects is one of their kind.
    if (values[0] == kComponentType) values[0] = kBackComponentType;
    if (values[0] < kFirstBackType || values[0] > kLastBackType) return 0;
    fldval library, control;
    if (values[0] == kBackComponentType && !componentvalues(item, vp, first, values, library, control)) return 0;
    const short count = fmt.getbfldcnt();
    if (count >= kMostBackRecords) {
      setrterror(kErrBackFull);
      return 0;
    }
    const int32_t ident = newident(fmt);
    short n = static_cast<short>(count + 1);
    if (position >= 1 && position <= count) {
      lsttype* list = fmt.getfldcrb(static_cast<short>(kFirstBackground + 1), 1);
      if (list == nullptr || list->lstexp(count + 1, position) != 0) return 0;
      n = position;
    } else if (fmt.getfldcrb(static_cast<short>(kFirstBackground + n), 1) == nullptr) {
      return 0;
    }
    const auto number = static_cast<short>(kFirstBackground + n);
    fmt.setfldident(number, ident);
    crbtype* record = recordof(fmt, number, 1);
    if (record == nullptr) return 0;
    fillrecord(*record, values);
    startvalues(*record, link, cls);
    if (values[0] == kBackComponentType) namecomponent(fmt, number, library, control, classloc(cls));
    fmt.setalt(kFmtColBackground);
    return store(cls) ? n : static_cast<short>(0);
  }
};

template <size_t N>
bool isoneof(short a, const short (&list)[N]) {
  return std::find(std::begin(list), std::end(list), a) != std::end(list);
}

// What the open class editor's field of a record answers, asked first
// while an editor has the class open: a report editor is not asked for the
// record's name, ident, type, text, section size and user information.
constexpr short kReportOwnAttribs[] = {1, 25, 441, 1065, 1066, 1091};
bool editorattrib(tqitemref* item, const fmtref& cls, short n, bool window, short a, short b, short c,
                  valpasstype& vp, fldval& result) {
  if (cls.app == nullptr || cls.cls == 0) return false;
  if (!window && isoneof(a, kReportOwnAttribs)) return false;
  int32_t ident = 0;
  {
    classholder h(cls);
    if (h.get() == nullptr || n < 1) return false;
    ident = h->getfldident(n);
  }
  tqfld* const field = ident != 0 ? flddesignsvc().classeditorfield(cls, ident) : nullptr;
  return field != nullptr && field->udAttribStyle(item, a, b, c, vp, result);
}

// The attributes a component record answers for itself, and those the
// program gives every component of a window class (of a remote form
// class, fewer); a remote form component's colour.
constexpr short kSubCanRun = 11;
// The attributes every item has, which no component is asked about.
constexpr short kLastCommonAttrib = 59;
constexpr short kOwnObjectAttribs[] = {1, 441, 861, 862, 1091};
constexpr short kWindowHostAttribs[] = {465, 466, 721, 467, 468, 499, 498, 903, 905, 409, 410, 494, 759, 760, 887};
constexpr short kFormHostAttribs[] = {465, 466, 467, 468, 887};
constexpr short kAttFormColour = kAttTextColour;
class formatrecords : public classobjects {
 public:
  formatrecords(classobjects* back, bool window) : mBack(back), mWindow(window) {}

  int32_t count(const fmtref& cls) override {
    classholder c(cls);
    return c.get() ? c->getownfldcnt() : -1;
  }
  int32_t ident(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getownfldcnt()) return 0;
    return c->getfldident(n);
  }
  // Fields are asked for by ident, and the item is written by it; in a
  // window class a number below the first ident is the field record of
  // that number, and the item is written by its number.
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = false;
    if (!mWindow || n >= kFirstIdent) return findident(cls, n);
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getownfldcnt()) return 0;
    numbered = true;
    return static_cast<short>(n);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    classholder c(cls);
    return c.get() ? c->findfld(ident) : static_cast<short>(0);
  }
  short findname(const fmtref& cls, const strxxx& name) override {
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    str255 want = name;
    want.convcase(1);
    const std::vector<short> in = tqfWrfmt::containers(*c.get());
    for (short n = 1, last = c->getownfldcnt(); n <= last; ++n) {
      str255 own;
      c->getfldname(n, own);
      own.convcase(1);
      if (own.view() == want.view() && in[static_cast<size_t>(n)] == 0) return n;
    }
    return 0;
  }
  short first(const fmtref& cls) override { return next(cls, 0); }
  short next(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    const std::vector<short> in = tqfWrfmt::containers(*c.get());
    for (short at = static_cast<short>(n + 1), last = c->getownfldcnt(); at <= last; ++at)
      if (in[static_cast<size_t>(at)] == 0) return at;
    return 0;
  }
  classobjects* background() override { return mBack; }
  bool holds(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getownfldcnt()) return false;
    crbtype* record = recordof(*c.get(), n, 0);
    return record != nullptr && holdsrecords(static_cast<int32_t>(record->getlong(convrec::kObjType)));
  }
  // As the open window places its fields.
  short containerof(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getownfldcnt()) return 0;
    return tqfWrfmt::containers(*c.get())[static_cast<size_t>(n)];
  }
  std::vector<short> containersof(const fmtref& cls) override {
    classholder c(cls);
    return c.get() != nullptr ? tqfWrfmt::containers(*c.get()) : std::vector<short>{0};
  }
  bool remove(const fmtref& cls, short n) override {
    classholder c(cls);
    return c.get() != nullptr && n >= 1 && n <= c->getownfldcnt() && wrdelete::deleet(*c.get(), n) && store(cls);
  }
  // Fields are added to a window class's own objects group, objects and
  // sections to a report class's.
  bool addable(short& desc, short& least, short& greatest) const override {
    desc = kDescAddRecord;
    least = 1;
    greatest = kMostAddValues;
    return true;
  }
  short groupdesc(const fmtref& cls, short container, bool remove) const override {
    return groupdescof(cls, container, false, remove);
  }
  // A field before record position (0: at the end), in the window or
  // inside a container, given its default name; links to the records
  // after it follow them.
  short add(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) override {
    return addwith(item, cls, 0, position, first, vp);
  }
  short addinside(tqitemref* item, const fmtref& cls, short container, short position, short first,
                  valpasstype& vp) override {
    return addwith(item, cls, container, position, first, vp);
  }
  short addwith(tqitemref* item, const fmtref& cls, short container, short position, short first,
                valpasstype& vp) {
    if (item == nullptr) return 0;
    if (!mWindow) return container == 0 ? addreport(item, cls, position, first, vp) : static_cast<short>(0);
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    appfmt& fmt = *c.get();
    int32_t link = 0;
    if (!wrfmt::insertparms(fmt, container, first, item, vp, link)) return 0;
    int32_t values[kAddValues];
    if (!addvalues(item, vp, first, values)) return 0;
    if (values[0] < 0 || values[0] >= kFirstBackType) return 0;
    fldval library, control;
    if (values[0] == kComponentType && !componentvalues(item, vp, first, values, library, control)) return 0;
    if (fmt.getownfldcnt() >= kMostRecords) {
      setrterror(kErrFieldsFull);
      return 0;
    }
    const int32_t ident = newident(fmt);
    const short n = fmt.insertfld(position);
    if (n == 0) return 0;
    if (n < fmt.getownfldcnt()) {
      for (short k = 1, last = fmt.getownfldcnt(); k <= last; ++k)
        if (k != n) raiselink(fmt, k, n);
      for (short k = 1, last = fmt.getbfldcnt(); k <= last; ++k)
        raiselink(fmt, static_cast<short>(kFirstBackground + k), n);
    }
    fmt.setfldident(n, ident);
    crbtype* record = recordof(fmt, n, 1);
    if (record == nullptr) return 0;
    fillrecord(*record, values);
    // A container after the new record is one further on now.
    if ((link & kLinkRecordMask) >= n) ++link;
    startvalues(*record, link, cls);
    fmt.setdefaultfldname(n);
    if (values[0] == kComponentType) namecomponent(fmt, n, library, control, classloc(cls));
    fmt.setalt(kFmtColFields);
    return store(cls) ? n : static_cast<short>(0);
  }
  // The class's editor, while one has the class open, answers first by its
  // field of the record; then a component record's component consents to
  // what the class answers for it.
  bool objattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                 fldval& result) override {
    if (editorattrib(item, cls, n, mWindow, a, b, c, vp, result)) return true;
    if (componentconsents(item, cls, n, a, b, c, vp, result)) return true;
    return ownattrib(item, cls, n, a, b, c, vp, result);
  }
  bool ownattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                 fldval& result) {
    return (mWindow && componentnumberattrib(item, cls, n, a, b, c, vp, result)) ||
           fieldlistname(cls, n, a, b, c, result) || userinfo(item, cls, n, a, b, c, vp, result) ||
           designerattrib(item, cls, n, a, b, c, vp, result) || descriptionattrib(cls, n, a, b, c, result) ||
           (mWindow && paneattrib(item, cls, n, a, b, c, vp, result)) || objattrib1(item, cls, n, a, b, c, vp, result) ||
           objattrib2(item, cls, n, a, b, c, vp, result) || objattrib3(item, cls, n, a, b, c, vp, result);
  }
  // The record's identity, order, data and place, and its flags.
  bool objattrib1(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
    return recordattrib(item, cls, n, mWindow, a, b, c, vp, result) ||
           (!mWindow && (wrrec::reportattrib(item, cls, n, a, b, c, vp, result) ||
                         placeattrib(cls, n, false, a, b, c, result))) ||
           flagattrib(item, cls, n, mWindow, a, b, c, vp, result);
  }
  // Its attribute values (colours, font, border, ...) and settings.
  bool objattrib2(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
    return valueattrib(item, cls, n, mWindow, a, b, c, vp, result) ||
           settingattrib(item, cls, n, mWindow, a, b, c, vp, result);
  }
  // The settings of a window record's field type: grids and their
  // columns, lists, names, events, the field class, the whole record.
  bool objattrib3(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
    return mWindow && (gridgroupattrib(item, cls, n, a, b, c, vp, result) ||
                       picturelistattrib(cls, n, a, b, c, result) || columnattrib(item, cls, n, a, b, c, vp, result) ||
                       rowattrib(item, cls, n, a, b, c, vp, result) ||
                       tipandclassattrib(item, cls, n, a, b, c, vp, result) ||
                       packedattrib(item, cls, n, a, b, c, vp, result) ||
                       fieldclassattrib(item, cls, n, a, b, c, vp, result) ||
                       placeattrib(cls, n, true, a, b, c, result) ||
                       namesattrib(item, cls, n, a, b, c, vp, result) ||
                       gridcolumnattrib(item, cls, n, a, b, c, vp, result) ||
                       eventsattrib(item, cls, n, a, b, c, vp, result) ||
                       wholeattrib(item, cls, n, a, b, c, vp, result) ||
                       typeattrib(cls, n, a, b, c, result) ||
                       wrfmt::calcAttrib(item, cls, n, a, b, c, vp, result) ||
                       gridformatattrib(item, cls, n, a, b, c, vp, result));
  }
  // A component record's component (of a window, remote form or report
  // class, asked through an object item of that class) is asked about the
  // class's attributes other than those the class keeps for every object
  // and those the program itself gives components: it may refuse an assignment or that
  // one be made, and may read in the class's place. Not while it is being
  // asked already.
  bool componentconsents(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                         fldval& result) {
    static bool asking = false;
    if (asking || (c != 0 && c != kSubCanRun) || a <= kLastCommonAttrib || tqiAppfmtobj::of(item, cls) == nullptr)
      return false;
    const bool form = instfmt(cls).gettype() == kFmtRemoteForm;
    if (isoneof(a, kOwnObjectAttribs) || (form ? isoneof(a, kFormHostAttribs) : isoneof(a, kWindowHostAttribs)))
      return false;
    if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
    classholder h(cls);
    crbtype* record = h.get() != nullptr ? recordof(*h.get(), n, 0) : nullptr;
    if (record == nullptr) return false;
    const auto type = static_cast<int32_t>(record->getlong(convrec::kObjType));
    wrcomp::binding bound;
    if ((type != kComponentType && type != kBackComponentType) ||
        !wrcomp::loadExtAttrib(*record, bound, tqiAppfmtobj::of(item, cls)))
      return false;
    fldval given;
    const bool have = assignedvalue(item, b, vp, given);
    if (b == kOpAssign && have && wrcomp::consent(bound, *record, kCompDesignSet, &given, nullptr) != 0) {
      result.setlong(0);
      return true;
    }
    asking = true;
    const bool answered = ownattrib(item, cls, n, a, b, c, vp, result);
    asking = false;
    if (!answered) return false;
    // The class's own answer may read its records again (an object's place
    // reads its containers), which makes the record read above anew: the
    // component is asked on the record as it is now.
    record = recordof(*h.get(), n, 0);
    if (record == nullptr) return true;
    if (b == kOpCanAssign && result.getlong() != 0 &&
        wrcomp::consent(bound, *record, kCompDesignCanAssign, nullptr, nullptr) != 0)
      result.setlong(0);
    // A remote form's colour is the class's own answer.
    if (b == kOpGet && !(form && a == kAttFormColour)) {
      fldval back;
      bool gave = false;
      if (wrcomp::consent(bound, *record, kCompDesignGet, &result, &back, &gave) == 1) result.setlong(0);
      if (gave) {
        result = back;
        result.makemine1();
      }
    }
    return true;
  }
  bool hasnamed(const fmtref& cls, short n) override { return mWindow && componentnamed(cls, n); }
  bool namedattrib(tqitemref* item, const fmtref& cls, short n, const fldval& name, short a, short, valpasstype& vp,
                   fldval& result) override {
    return mWindow && componentnamedattrib(item, cls, n, name, a, vp, result);
  }
  // Report lines inserted before a line or deleted from it.
  bool lines(const fmtref& cls, bool insert, int32_t line, int32_t count) override {
    if (mWindow || line < 0 || line > kLastReportLine || count < 1) return false;
    classholder c(cls);
    if (c.get() == nullptr) return false;
    if (insert) {
      for (int32_t k = 0; k < count && k <= kLastReportLine; ++k) wrrec::insertline(*c.get(), line);
    } else {
      wrrec::deletelines(*c.get(), line, std::min(kLastReportLine, line + count - 1));
    }
    return store(cls);
  }

 private:
  // A link of record k to a record from `from` on names the record that
  // moved one down.
  static void raiselink(appfmt& fmt, short k, short from) {
    crbtype* record = recordof(fmt, k, 0);
    if (record == nullptr) return;
    short to = 0, place = 0;
    wrfmt::getobjlnk(to, place, record);
    if (to < from) return;
    wrfmt::setobjlnk(static_cast<short>(to + 1), place, recordof(fmt, k, 1));
  }

  // An object or section of a report class before record position (0: at
  // the end): the type, a section its kind (as a run's $add takes it), then
  // its line, left, height and width, lengths in the user's unit and a text
  // object's height from -1 to -10 in lines. A section is a page wide.
  static short addreport(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) {
    double values[kAddValues] = {};
    const short given = item->getparmcount(vp);
    fldval typed;
    int32_t named = 0;
    if (first > given || !item->getparmval(first, vp, typed) || !fieldtypeof(typed, named)) return 0;
    values[0] = named;
    short kind = 0;
    if (named == kSectionType) {
      fldval v;
      if (!item->getparmval(++first, vp, v) || !wrrec::sectionkindof(v, kind)) return 0;
    }
    for (short k = 1; k < kAddValues; ++k) {
      fldval v;
      if (first + k > given || !item->getparmval(static_cast<short>(first + k), vp, v)) continue;
      short dp = 0;
      uchar ok = 1;
      v.getnum(values[k], dp, &ok);
      if (!ok) return 0;
    }
    const auto type = static_cast<int32_t>(values[0]);
    if (!reporttype(type)) return 0;
    const double line = values[1];
    if (line < 0 || line > kLastReportLine || line != std::floor(line)) return 0;
    int32_t left = 0, width = 0, height = 0;
    if (!wrrec::cfmmeas(values[2], left) || !wrrec::cfmmeas(values[4], width, type == kLineType)) return 0;
    const bool text = type == 0 || type == 64 || type == 74;
    if (text && values[3] < 0 && values[3] >= -kMostLines) {
      height = static_cast<int32_t>(std::lround(values[3]));
    } else {
      int32_t thou = 0;
      if (!wrrec::cfmmeas(values[3], thou)) return 0;
      height = (thou * 72 + 500) / 1000;
    }
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    appfmt& fmt = *c.get();
    if (fmt.getownfldcnt() >= kMostReportRecords) {
      setrterror(kErrReportFull);
      return 0;
    }
    const int32_t ident = newident(fmt);
    const short n = fmt.insertfld(position);
    if (n == 0) return 0;
    fmt.setfldident(n, ident);
    crbtype* record = recordof(fmt, n, 1);
    if (record == nullptr) return 0;
    record->setlong(convrec::kObjType, type);
    record->setlong(convrec::kObjTop, static_cast<int32_t>(line));
    record->setlong(convrec::kObjLeft, left);
    record->setlong(convrec::kObjWidth, type == kSectionType ? kNewSectionWidth : width);
    record->setlong(convrec::kObjHeight, type == kSectionType ? kNewSectionHeight : height);
    record->setlong(convrec::kObjLink, 0);
    // Its colours are left to the defaults (a colour of 0 is black: a new
    // shape would print filled black).
    for (short column : {convrec::kObjForeground, convrec::kObjBackground, convrec::kObjColour31, convrec::kObjColour32})
      record->setlong(column, static_cast<int32_t>(wrprops::kDefaultColour));
    // A background object is filled with its background colour, as one a
    // window class is given.
    if (type >= kFirstBackType && type != kSectionType && type != kAdhocType)
      record->setlong(kColBackPattern, kSolidBackPattern);
    // Fields and text objects show text: they start in the report's font.
    if (type < kFirstBackType || text) {
      uint32_t font = 0;
      attval(fmt.getfref().app, true, xFONTstandardFont(kReportFieldFont)).ctox(attkind::kFontSizeExtra, font);
      record->setlong(convrec::kObjFont, static_cast<int32_t>(font));
    }
    record->setlong(kObjFlags2, static_cast<int32_t>(record->getlong(kObjFlags2)) | kNewColours);
    record->setlong(convrec::kObjFlags, static_cast<int32_t>(record->getlong(convrec::kObjFlags)) |
                                            (wrorder::isfloat(record) ? kFloatingFlag : 0) |
                                            newcalculated(*record, type));
    if (type == kSectionType) record->setlong(convrec::kObjSection, kind);
    if (type < kFirstBackType) fmt.setdefaultfldname(n);
    // The class is put in order again: the new record may move off a
    // section's line and take another place among the records.
    short keep = n;
    wrrec::checkfmt(fmt, keep, false);
    fmt.setalt(kFmtColFields);
    return store(cls) ? keep : static_cast<short>(0);
  }
  // The types of objects a report class holds: fields, background objects,
  // sections and ad-hoc lines; external components are made through the
  // component manager.
  static bool reporttype(int32_t type) {
    if (type == kComponentType || type == kBackComponentType) return false;
    return (type >= 0 && type <= 32 && type != 10 && type != 31) || type == 64 || (type >= 68 && type <= 74) ||
           type == kSectionType || type == kAdhocType;
  }
  classobjects* mBack;
  bool mWindow;
};

// The fields of a remote form class are those of a window class, and a
// field given a data name also keeps the short name of what it shows in
// its record's column 3, where the web client reads it.
class remoteformrecords : public formatrecords {
 public:
  explicit remoteformrecords(classobjects* back) : formatrecords(back, true) {}
  bool objattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                 fldval& result) override {
    if (!formatrecords::objattrib(item, cls, n, a, b, c, vp, result)) return false;
    if (a == kAttData && b == kOpAssign && c == 0 && result.getlong() != 0) keepshortname(cls, n);
    return true;
  }

 private:
  static constexpr short kObjShortName = 3;
  static void keepshortname(const fmtref& cls, short n) {
    classholder h(cls);
    if (h.get() == nullptr) return;
    crbtype* record = recordof(*h.get(), n, 1);
    if (record == nullptr) return;
    fldfnxn data;
    const locptype at = classloc(cls);
    record->getfnxn(kObjData, at, data);
    str255 name;
    if (!data.isempty1()) {
      data.resolve(0);
      dmcGetname(data, 0, name);
    }
    // Set in place: the column holds other kinds for other field types
    // (a style code, a grid's format row), and a store would convert.
    fldval* held = nullptr;
    record->getfvalp(kObjShortName, held, 1);
    if (held == nullptr) return;
    held->setchar(name, 0);
    h->setalt(kFmtColFields);
    store(cls);
  }
};

}  // namespace

namespace {

// The records of this class's type, when the class's type keeps its
// object records as a window, report or remote form class does.
formatrecords* recordsof(fmtty type) { return dynamic_cast<formatrecords*>(getclassobjects(type)); }

}  // namespace

bool wrfmt::objattrib1(tqitemref* item, short n, short a, short b, short c, valpasstype& vp, fldval& result) {
  formatrecords* records = recordsof(getfmtty());
  return records != nullptr && records->objattrib1(item, getfref(), n, a, b, c, vp, result);
}

bool wrfmt::objattrib2(tqitemref* item, short n, short a, short b, short c, valpasstype& vp, fldval& result) {
  formatrecords* records = recordsof(getfmtty());
  return records != nullptr && records->objattrib2(item, getfref(), n, a, b, c, vp, result);
}

bool wrfmt::objattrib3(tqitemref* item, short n, short a, short b, short c, valpasstype& vp, fldval& result) {
  formatrecords* records = recordsof(getfmtty());
  return records != nullptr && records->objattrib3(item, getfref(), n, a, b, c, vp, result);
}

bool wrfmt::objattrib(tqitemref* item, short n, short a, short b, short c, valpasstype& vp, fldval& result) {
  classobjects* objects = getclassobjects(getfmtty());
  if (objects == nullptr || getfref().app == nullptr || getfref().cls <= 0) return false;
  if (n <= kFirstBackground) return objects->objattrib(item, getfref(), n, a, b, c, vp, result);
  classobjects* back = objects->background();
  return back != nullptr && back->objattrib(item, getfref(), static_cast<short>(n - kFirstBackground), a, b, c, vp, result);
}

namespace {

const bool kInstalled = [] {
  static backrecords windowback;
  static formatrecords windowfields(&windowback, true);
  static formatrecords reportobjects(nullptr, false);
  static remoteformrecords remoteformfields(&windowback);
  setclassobjects(kFmtWindow, &windowfields);
  setclassobjects(kFmtReport, &reportobjects);
  setclassobjects(kFmtRemoteForm, &remoteformfields);
  rformfmt::install();
  wrfmt::install();
  return true;
}();

}  // namespace
