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
// own.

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
#include "windows/wrfmtobjs.h"
#include "windows/wrlink.h"
#include "windows/tqfwrfmt.h"
#include "windows/wrorder.h"
#include "windows/wrrecords.h"

namespace {

// The low half of an object link names the container's record.
constexpr int32_t kLinkRecordMask = 0xFFFF;

constexpr int32_t kComplexGrid = 12;

// Field types whose records hold records of their own: complex grid,
// scroll box, tab pane, group box, page pane.
bool holdsrecords(int32_t type) { return type == kComplexGrid || type == 17 || type == 23 || type == 24 || type == 27; }

using wrrec::recordof;
using wrrec::store;

using wrrec::heldrecord;

// The start every record attribute worker shares: the class held while
// the worker runs and the object record asked of, one the class holds (a
// writer adds none) or, with own, one of the class's own field list. No
// record when the class or the record cannot be had.
class heldobject {
 public:
  heldobject(const fmtref& cls, short number, uchar forChange, bool own = false) : mClass(cls) {
    appfmt* const fmt = mClass.get();
    if (fmt == nullptr) return;
    if (!own)
      mRecord = heldrecord(*fmt, number, forChange);
    else if (number >= 1 && number <= fmt->getownfldcnt())
      mRecord = recordof(*fmt, number, forChange);
  }
  explicit operator bool() const { return mRecord != nullptr; }
  appfmt& fmt() const { return *mClass.get(); }
  crbtype* record() const { return mRecord; }
  int32_t type() const { return static_cast<int32_t>(mRecord->getlong(convrec::kObjType)); }

 private:
  classholder mClass;
  crbtype* mRecord = nullptr;
};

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

// Field records a and b change places (their tab order) with their
// methods; links to either follow it.
bool swapfields(appfmt& fmt, const fmtref& cls, short a, short b) {
  if (a == b) return true;
  lsttype* list = fmt.getfldcrb(a, 1);
  if (list == nullptr) return false;
  list->swaplines(a, b);
  if (fmt.udMethod(a) == b) fmt.udMethod(a, a);
  if (fmt.udMethod(b) == a) fmt.udMethod(b, b);
  relink(fmt, [&](int32_t link, int32_t to) {
    return to != a && to != b ? link : (link & ~kLinkRecordMask) | (to == a ? b : a);
  });
  swapgroups(cls, a, b);
  fmt.setalt(kFmtColFields);
  fmt.setalt(kFmtColBackground);
  return true;
}

}  // namespace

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

// Whether record n's line is selected in its list.
bool selectedrecord(appfmt& fmt, short n) {
  lsttype* list = fmt.getfldcrb(n, 0);
  const short line = n > kFirstBackground ? static_cast<short>(n - kFirstBackground) : n;
  return list != nullptr && list->islinesel(line, 0);
}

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
      if ((!askeach || selectedrecord(fmt, n)) && wrdelete::deleet(fmt, n)) ++pass;
  }
  return total;
}

}  // namespace

int wrdelete::deleetall(appfmt& fmt) { return deleetwalk(fmt, false); }
int wrdelete::deleetsel(appfmt& fmt) { return deleetwalk(fmt, true); }

bool wrrec::movefield(appfmt& fmt, const fmtref& cls, short from, short to) {
  const short count = fmt.getownfldcnt();
  if (from < 1 || from > count || to < 1 || to > count) return false;
  // One place at a time, so that each step is an exchange of neighbours.
  const short step = to > from ? 1 : -1;
  for (short at = from; at != to; at = static_cast<short>(at + step))
    if (!swapfields(fmt, cls, at, static_cast<short>(at + step))) return false;
  return true;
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
// A record's border styles: "no border" (the constant before the edge
// styles) to the last edge style. No border is one of them, as it is for
// the field the record makes, so that it reads as itself and assigns.
constexpr short kNoBorderConstant = tqfld::kNoEdgeStyleConstant;
// A record that is 0 wide or high gets this size (lines keep their end).
constexpr int32_t kDefaultSize = 16;
constexpr int32_t kLineType = 70;
// Field types below this are fields, from it background objects; an
// external component (of either kind) is added with the names of its
// library and control.
constexpr int32_t kFirstBackType = 64;
constexpr int32_t kLastBackType = 79;
using wrrec::kBackComponentType;
using wrrec::kComponentType;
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
constexpr int32_t kAdhocType = 81;
constexpr int32_t kLastReportLine = 1000;
// A new section is a record section the width of a page, of no height of
// its own.
constexpr int32_t kRecordSection = 13;
constexpr int32_t kNewSectionHeight = -1;
constexpr int32_t kNewSectionWidth = 2160;
// First flag word: calculated data (bit 2), and floating in its report
// line (bit 26).
constexpr int32_t kCalculatedFlag = 0x4;
constexpr int32_t kFloatingFlag = 0x4000000;
constexpr int32_t kPictureType = 6;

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
  return type != kPictureType && wrrec::defaultkind(record, type) == 1 ? kCalculatedFlag : 0;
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
  wrrec::setdefaultfieldvalues(record, type, link, r, at, false);
}

// Attributes of a record besides its name and ident.
constexpr short kAttName = 1;
// A name a record cannot take: longer than it keeps.
constexpr int16_t kErrBadName = 1546;
constexpr short kAttNumber = 440;
constexpr short kAttType = 441;
constexpr short kAttIsBack = 442;
constexpr short kAttData = 443;
// The field style a record takes (by name), kept by number in column 47.
constexpr short kAttFieldStyle = 887;
constexpr short kObjFieldStyle = 47;
// The data name of an object record.
constexpr short kObjData = 9;
constexpr short kAttTop = 401;
constexpr short kAttLeft = 402;
constexpr short kAttHeight = 403;
constexpr short kAttWidth = 404;
constexpr short kOpGet = 0;
constexpr short kOpAssign = 9;
constexpr short kOpCanAssign = 10;
// The choices an attribute offers.
constexpr short kOpList = 29;
// Bounds of window records; a negative height from -10 is a number of
// text lines.
constexpr int32_t kMostCoordinate = 30000;
constexpr int32_t kMostLines = 10;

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

// Whether a bound of a window record of a type may take a value.
bool boundok(short a, int32_t type, int32_t v) {
  switch (a) {
    case kAttTop:
    case kAttLeft: return v >= -kMostCoordinate && v <= kMostCoordinate;
    case kAttHeight: return (v >= 0 && v <= kMostCoordinate) || (v < 0 && v >= -kMostLines);
    default: return v >= (type == kLineType ? -kMostCoordinate : 0) && v <= kMostCoordinate;
  }
}

short boundcolumn(short a) {
  switch (a) {
    case kAttTop: return convrec::kObjTop;
    case kAttLeft: return convrec::kObjLeft;
    case kAttHeight: return convrec::kObjHeight;
    default: return convrec::kObjWidth;
  }
}

// The styles of the class's library a record of a type can take: a first
// line for none, then those that suit its field type (a component's, of
// its library and control).
void stylesfor(const fmtref& cls, crbtype& record, int32_t type, fldval& result) {
  STYfieldstyles* const table = gSTYgetStyleTable(cls.app);
  if (type != kComponentType && type != kBackComponentType) {
    STYfieldstyles::stylelist(table, static_cast<int16_t>(type), result);
    return;
  }
  str255 library, control;
  fldval* v = nullptr;
  record.getfvalp(tqfBaseExtcomp::kColLibrary, v, 0);
  if (v != nullptr && v->gettype() == kCharacter) v->getchar(library, 0);
  v = nullptr;
  record.getfvalp(tqfBaseExtcomp::kColComponent, v, 0);
  if (v != nullptr && v->gettype() == kCharacter) v->getchar(control, 0);
  STYfieldstyles::stylelist(table, STYfieldstyles::kComponentField, result, library, control);
}

// The record attributes of record number (background objects from 16385)
// of a window (window set) or report class: its number, its field type,
// whether it is a background object, and the bounds of window records;
// the name of a field record can be assigned. False when not answered.
bool recordattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                  valpasstype& vp, fldval& result) {
  const bool back = number > kFirstBackground;
  const bool bound = window && a >= kAttTop && a <= kAttWidth;
  const bool styled = window && a == kAttFieldStyle;
  if (c != 0 ||
      !(a == kAttName || a == kAttNumber || a == kAttType || a == kAttIsBack || a == kAttData || bound || styled))
    return false;
  if (a == kAttName && b != kOpAssign && b != kOpCanAssign) return false;
  // The field types a record can be.
  if (a == kAttType && b == kOpList) {
    attnums::doPropList(result, tqfld::kFirstTypeConstant, tqfld::kLastTypeConstant);
    return true;
  }
  heldobject held(cls, number, b == kOpAssign);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const int32_t type = held.type();
  switch (b) {
    case kOpList:
      if (!styled) return false;
      stylesfor(cls, *record, type, result);
      return true;
    case kOpGet:
      if (a == kAttNumber) {
        if (back || !window) return false;
        result.setlong(number);
      } else if (a == kAttType) {
        result.setlong(type == kBackComponentType ? kComponentType : type);
      } else if (a == kAttIsBack) {
        result.setlong(back && window ? 1 : 0);
      } else if (a == kAttFieldStyle) {
        str80 name;
        if (STYfieldstyles* t = gSTYgetStyleTable(cls.app))
          t->getStyleName(static_cast<int32_t>(record->getlong(kObjFieldStyle)), name);
        result.setchar(name, 0);
      } else if (a == kAttData) {
        fldfnxn data;
        record->getfnxn(kObjData, classloc(cls), data);
        str255 name;
        if (!data.isempty1()) dmcGetname(data, 0, name);
        result.setchar(name, 0);
      } else {
        result.setlong(static_cast<int32_t>(record->getlong(boundcolumn(a))) + wrrec::lineextent(type, a));
      }
      return true;
    case kOpCanAssign:
      if (a == kAttIsBack) return false;
      if (a == kAttNumber)
        result.setlong(window && !back ? 1 : 0);
      else
        result.setlong(a == kAttType || (a == kAttName && back) ? 0 : 1);
      return true;
    case kOpAssign: {
      if (a != kAttName && a != kAttNumber && a != kAttData && !bound && !styled) return false;
      fldval v;
      bool done = item != nullptr && item->getparmval(1, vp, v);
      // Reading the value may reach other records of the class, and the
      // class keeps one buffer for the record read last: the record is
      // taken again.
      if (done) {
        record = recordof(fmt, number, 1);
        done = record != nullptr;
      }
      if (done && styled) {
        // A style of the class's library by name; an empty name takes none.
        str255 name;
        v.getchar(name, 0);
        stripblank(name, 1, 1);
        STYfieldstyles* t = gSTYgetStyleTable(cls.app);
        const int32_t number = t && !name.empty() ? t->getStyleID(name) : 0;
        done = t != nullptr && (name.empty() || number != 0);
        if (done) record->setlong(kObjFieldStyle, number);
      } else if (done && a == kAttData) {
        // A name of a field or variable at the class; an empty one clears it.
        fldfnxn data;
        const locptype at = classloc(cls);
        done = item->getparmval(1, vp, at, data) == 0;
        if (done) record = recordof(fmt, number, 1);
        done = done && record != nullptr;
        if (done) record->setfnxn(kObjData, at, data);
      } else if (done && a == kAttNumber) {
        // Another place in the tab order: a field record's number.
        const int32_t to = v.getlong();
        done = window && !back && to >= 1 && to <= fmt.getownfldcnt() &&
               swapfields(fmt, cls, number, static_cast<short>(to));
      } else if (done && a == kAttName) {
        // A name too long to keep is refused, and the record keeps its name.
        str255 name;
        done = !back && tqitemref::nametext(v, name);
        if (!back && !done) setrterror(kErrBadName);
        if (done) fmt.setfldname(number, name);
      } else if (done) {
        const int32_t to = v.getlong();
        done = boundok(a, type, to);
        if (done) record->setlong(boundcolumn(a), to - wrrec::lineextent(type, a));
      }
      if (done) {
        fmt.setalt(back ? kFmtColBackground : kFmtColFields);
        done = store(cls);
      }
      result.setlong(done ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

// The flag attributes of object records: each one bit of the first (12)
// or second (13) flag word, read and assigned, some inverted, some for one
// class kind or some field types only.
enum flagrule : uint8_t { kBoth = 0, kWindowsOnly = 1, kReportsOnly = 2 };
struct flagatt {
  short attnum;
  bool second;
  uint8_t bit;
  bool inverted;
  flagrule kind;
  std::initializer_list<int32_t> types;  // empty: every type
};
constexpr int32_t kPictureObject = 72;
const flagatt kFlagAtts[] = {
    {446, false, 0, true, kBoth, {}},     {447, false, 1, false, kBoth, {}},    {506, false, 1, true, kBoth, {}},
    {448, false, 2, false, kBoth, {}},    {450, false, 3, false, kBoth, {}},    {451, false, 4, false, kBoth, {}},
    {452, false, 5, false, kBoth, {}},    {453, false, 6, false, kBoth, {}},    {454, false, 7, false, kBoth, {}},
    {455, false, 8, false, kBoth, {}},    {456, false, 9, false, kBoth, {}},    {457, false, 10, false, kBoth, {}},
    {458, false, 11, false, kBoth, {}},   {462, false, 12, false, kBoth, {}},   {409, false, 13, false, kBoth, {}},
    {410, false, 14, false, kBoth, {}},   {459, false, 17, false, kBoth, {}},   {463, false, 18, false, kBoth, {}},
    {461, false, 19, false, kBoth, {}},   {552, false, 20, false, kBoth, {}},   {553, false, 21, false, kBoth, {}},
    {554, false, 22, false, kBoth, {}},   {555, false, 23, false, kBoth, {}},   {556, false, 24, false, kBoth, {}},
    {557, false, 25, false, kBoth, {}},   {565, false, 26, false, kBoth, {}},   {563, false, 27, false, kBoth, {}},
    {438, false, 29, false, kBoth, {}},   {619, false, 30, false, kBoth, {}},
    {1130, true, 1, false, kWindowsOnly, {}},  {471, true, 2, false, kBoth, {}},
    {1177, true, 3, false, kWindowsOnly, {}},  {566, true, 7, false, kBoth, {0, 64, 74}},
    {567, true, 8, true, kBoth, {}},           {514, true, 9, true, kBoth, {}},
    {449, true, 10, false, kWindowsOnly, {13}}, {536, true, 11, false, kWindowsOnly, {13}},
    {437, true, 13, false, kBoth, {}},         {278, true, 14, false, kBoth, {}},
    {915, true, 15, false, kReportsOnly, {0, 6, 14}},
    {692, true, 16, false, kWindowsOnly, {}},  {693, true, 17, false, kWindowsOnly, {}},
    {694, true, 18, false, kWindowsOnly, {}},  {695, true, 19, false, kWindowsOnly, {}},
    {930, true, 20, true, kWindowsOnly, {6, 72, 19}}, {987, true, 21, false, kBoth, {}},
    {1014, true, 22, false, kBoth, {kPictureObject}}, {1015, true, 23, true, kBoth, {}},
    {1022, true, 25, false, kBoth, {}},        {1042, true, 26, false, kBoth, {13}},
    {1071, true, 27, false, kBoth, {}},        {1087, true, 28, false, kBoth, {13}},
    {1107, true, 29, false, kWindowsOnly, {}}, {1117, true, 31, false, kWindowsOnly, {0, 15, 16, 11, 21, 26}},
};
// What some assignments change besides their bit: the floating offset
// (column 8) with 565 off, bit 30 of the first word with 278 off, second
// bits 10, 13 and 14 with 536; an external component's record marks its
// two flags (456, 457) as its own when it first takes one.
constexpr short kAttScrollTipsShown = 619;
constexpr short kAttFloatOn = 565, kAttScrollTips = 278, kAttSubwindowOwn = 536, kAttCompFirst = 456,
                kAttCompSecond = 457;
constexpr short kObjFloatOffset = 8;
constexpr uint32_t kFirstBit30 = 1u << 30;
constexpr uint32_t kSubwindowClears = (1u << 10) | (1u << 13) | (1u << 14);
constexpr uint32_t kCompOwnFlags = 1u << 31, kCompBit9 = 1u << 9, kCompBit10 = 1u << 10;
// The second flag word's column.
constexpr short kObjFlagsSecond = 13;
// Flags that say when they can be assigned: 1014 only on picture
// objects, 462 only while the record has no resolution (column 63), 438
// only on a field whose floating edges (kind 10, column 21) are beyond
// the plain ones.
constexpr short kAttPictureOnly = 1014, kAttHasResolution = 462, kAttFloats = 438;
constexpr short kObjResolutionColumn = 63, kObjEdgeFloat = 21;
constexpr uint32_t kLastPlainFloat = 16;
constexpr int32_t kBackObjectField = 19;

bool flagattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                valpasstype& vp, fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  const flagatt* f = nullptr;
  for (const flagatt& e : kFlagAtts)
    if (e.attnum == a) f = &e;
  if (f == nullptr || (f->kind == kWindowsOnly && !window) || (f->kind == kReportsOnly && window)) return false;
  heldobject held(cls, number, b == kOpAssign);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  // A picture object is also a background-object field that holds one.
  const bool pictureobject = type == kPictureObject || (type == kBackObjectField && record->getlong(convrec::kObjStyle) == kPictureObject);
  if (a == kAttPictureOnly) {
    if (b == kOpCanAssign) {
      result.setlong(pictureobject ? 1 : 0);
      return true;
    }
    if (!pictureobject) return false;
  } else if (f->types.size() != 0 && std::find(f->types.begin(), f->types.end(), type) == f->types.end()) {
    return false;
  }
  const short column = f->second ? kObjFlagsSecond : static_cast<short>(convrec::kObjFlags);
  const uint32_t bit = 1u << f->bit;
  auto word = static_cast<uint32_t>(record->getlong(column));
  const bool component = type == kComponentType && (a == kAttCompFirst || a == kAttCompSecond) && !f->second;
  if (b == kOpCanAssign) {
    // A record with a resolution keeps its flag of one; the floating
    // flag only for edges that float.
    bool can = true;
    if (a == kAttHasResolution) can = record->getlong(kObjResolutionColumn) == 0;
    if (a == kAttFloats) {
      attval edges;
      edges.cfromx(kAttEdgeFloat, static_cast<uint32_t>(record->getlong(kObjEdgeFloat)));
      can = !back && edges.value() > kLastPlainFloat;
    }
    result.setlong(can ? 1 : 0);
    return true;
  }
  if (b == kOpGet) {
    // A component record that has not taken the two flags reads them on.
    const bool on = component && !(word & kCompOwnFlags) ? true : ((word & bit) != 0) != f->inverted;
    result.setlong(on ? 1 : 0);
    return true;
  }
  fldval v;
  if (item == nullptr || !item->getparmval(1, vp, v)) {
    result.setlong(0);
    return true;
  }
  // Reading the value may reach other records: the record is taken again.
  record = recordof(fmt, number, 1);
  if (record == nullptr) {
    result.setlong(0);
    return true;
  }
  word = static_cast<uint32_t>(record->getlong(column));
  const bool on = (v.getlong() != 0) != f->inverted;
  uint32_t changed = on ? word | bit : word & ~bit;
  if (component && !(word & kCompOwnFlags)) changed |= kCompOwnFlags | (a == kAttCompFirst ? kCompBit10 : kCompBit9);
  if (a == kAttSubwindowOwn) changed &= ~kSubwindowClears;
  if (changed == word) {
    result.setlong(1);
    return true;
  }
  const short kindBefore = wrrec::defaultkind(*record, type);
  record->setlong(column, static_cast<int32_t>(changed));
  // Data of the kind the record no longer takes goes.
  if (wrrec::defaultkind(*record, type) != kindBefore) wrrec::cleardata(*record);
  if (a == kAttFloatOn && !on) record->setlong(kObjFloatOffset, 0);
  if (a == kAttScrollTips && !on)
    record->setlong(convrec::kObjFlags, static_cast<int32_t>(static_cast<uint32_t>(record->getlong(convrec::kObjFlags)) & ~kFirstBit30));
  fmt.setalt(back ? kFmtColBackground : kFmtColFields);
  const bool stored = store(cls);
  // The inspector shows afresh what went with it.
  if (stored && a == kAttScrollTips && !on) flddesignsvc().inspectorline(kAttScrollTipsShown);
  result.setlong(stored ? 1 : 0);
  return true;
}

// The attribute values of object records: colours, pattern, pen, font
// size, text style and floating edges, each an attribute kind kept in a
// column of its own, for the record types the kind applies to.
struct valueatt {
  short attnum;
  attribtype kind;
  short column;
};
constexpr valueatt kValueAtts[] = {
    {416, kAttBackColour, 15}, {464, kAttForeColour, 14}, {720, kAttBorderColour, 31}, {721, kAttTextColour, 32},
    {417, kAttPattern, 20},    {469, kAttLine, 19},       {466, kAttSize, 16},          {467, kAttStyle, 17},
    {470, kAttEdgeFloat, 21},
};
constexpr short kAttPatternValue = 417, kAttPen = 469, kAttFontSize = 466, kAttTextStyle = 467, kAttFloat = 470;
constexpr int32_t kMostPattern = 15, kMostPen = 16, kMostFontSize = 255, kMostTextStyle = 31;
constexpr short kFirstStyleConstant = 160, kLastStyleConstant = 163;
// A record locked against changes of its look: second flag word bit 6.
constexpr uint32_t kLockedBit = 0x40;
constexpr int32_t kReportSection = 80, kReportLine = 81;

// Whether an attribute kind applies to a record of a type.
bool hasattrib(attribtype kind, int32_t type, bool window) {
  if (kind == kAttExtra && window) return false;
  if ((kind == kAttEdgeFloat || kind == 15) && !window) return false;
  if (kind == kAttEdgeFloat) return true;
  const bool lowcolours = kind >= kAttForeColour && kind <= kAttLine;
  switch (type) {
    case 0: return window || !lowcolours;
    case 1: case 2: case 3: return kind != kAttLine;
    case 4: case kReportSection: case kReportLine: return false;
    case 7: case 8: case 9: case 11: return kind != kAttLine && kind != kAttJust;
    case 10: return kind != kAttPattern && kind != kAttLine && kind != kAttJust;
    case 25: return kind != kAttJust;
    case 64: case 74: return kind != kAttLine && (window || kind > kAttPattern);
    case 70: return kind == kAttForeColour || kind == kAttLine || kind == kAttJust || kind == kAttBorderColour;
    case 5: case 6: case 12: case 13: case 30: return true;
    default:
      return (kind >= kAttForeColour && kind <= kAttLine) || kind == kAttJust || kind == kAttBorderColour ||
             kind == kAttTextColour;
  }
}

bool valueattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                 valpasstype& vp, fldval& result) {
  // The floating edges a record can take: a background object fewer.
  if (c == 0 && b == kOpList && a == kAttFloat && window) {
    attnums::doPropList(result, tqfld::kFirstFloatConstant,
                        number > kFirstBackground ? tqfld::kLastWindowFloatConstant : tqfld::kLastFloatConstant);
    return true;
  }
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  const valueatt* att = nullptr;
  for (const valueatt& e : kValueAtts)
    if (e.attnum == a) att = &e;
  if (att == nullptr) return false;
  heldobject held(cls, number, b == kOpAssign);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  if (!hasattrib(att->kind, type, window)) return false;
  const bool section = !window && type == kReportSection;
  const short lastFloat = back ? tqfld::kLastWindowFloatConstant : tqfld::kLastFloatConstant;
  attval stored;
  stored.cfromx(att->kind, static_cast<uint32_t>(record->getlong(att->column)));
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    const auto value = static_cast<int32_t>(stored.value());
    if (a == kAttPatternValue) result.setlong(section ? kMostPattern - (value & kMostPattern) : value & kMostPattern);
    else if (a == kAttPen) result.setlong(value + 1);
    else if (a == kAttFloat) result.setconstant(tqfld::kFirstFloatConstant, lastFloat, value);
    else result.setlong(value);
    return true;
  }
  fldval v;
  bool done = item != nullptr && item->getparmval(1, vp, v);
  int64_t n = done ? v.getlong() : 0;
  if (done && a == kAttTextStyle && (v.gettype() == kCharacter || v.gettype() == fftConstant)) {
    // A text or a constant is one of the style constants.
    uchar ok = 0;
    n = v.getlong(kFirstStyleConstant, kLastStyleConstant, &ok);
    done = ok != 0;
  } else if (done && a == kAttFloat) {
    uchar ok = 0;
    n = v.getlong(tqfld::kFirstFloatConstant, lastFloat, &ok);
    done = ok != 0;
  }
  // Each value in its range: a pattern of 16 or more, a pen outside 1 to
  // 16, a size or style beyond theirs is refused.
  if (done && a == kAttPatternValue) done = n >= 0 && n <= kMostPattern;
  if (done && a == kAttPen) done = n >= 1 && n <= kMostPen;
  if (done && a == kAttFontSize) done = n >= 0 && n <= kMostFontSize;
  if (done && a == kAttTextStyle) done = n >= 0 && n <= kMostTextStyle;
  if (done) record = recordof(fmt, number, 1);
  // A record locked against changes of its look keeps it.
  done = done && record != nullptr && !(static_cast<uint32_t>(record->getlong(kObjFlagsSecond)) & kLockedBit);
  if (done) {
    if (a == kAttPatternValue && section) n = kMostPattern - n;
    if (a == kAttPen) --n;
    uint32_t word = static_cast<uint32_t>(record->getlong(att->column));
    attval(att->kind, static_cast<uint32_t>(n)).ctox(att->kind, word);
    record->setlong(att->column, static_cast<int32_t>(word));
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
    // Whether the record floats as a whole depends on its edges.
    if (done && a == kAttFloat) flddesignsvc().inspectorline(kAttFloats);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The font (465), justification (468), style constant (460), border or
// button style (494, 538) and tab value (250) of object records.
constexpr short kAttFontNumber = 465, kAttJustify = 468, kAttStyleConst = 460,
                kAttBorderStyle = 494, kAttButtonStyle = 538, kAttTabValue = 250;
// Operations: the choices, and the font's name.
constexpr short kOpFontName = 690;
constexpr short kObjJustify = 18, kObjStyleConst = 10, kObjBorderStyle = 42, kObjTabValue = 43;
constexpr int32_t kLibraryFonts = wrprops::kLibraryFonts;
constexpr short kFirstJustify = 170, kLastJustify = 179;
// The justification older libraries kept reads and is given as left (a
// report class's records answer it with theirs, wrrecords.cpp).
constexpr int32_t kOldJustify = 3;
constexpr short kFirstStyleConst = 140, kLastStyleConst = 159;
constexpr short kFirstButtonStyle = 730, kLastButtonStyle = 738;
// Button styles 2 and 3 are read and stored as 1.
constexpr int32_t kButtonStylesAsOne[] = {2, 3};
constexpr int32_t kTabPane = 23, kCheckBoxList = 22;

bool isbutton(int32_t type) { return type >= 1 && type <= 3; }

std::string fontof(tqappfile* lib, bool report, int32_t entry) { return wrprops::libraryfont(lib, report, entry); }

// The entry whose font is named name (case ignored); 0 when none.
int32_t findfont(tqappfile* lib, bool report, const strxxx& name) {
  for (int32_t entry = 1; entry <= kLibraryFonts; ++entry) {
    const std::string font = fontof(lib, report, entry);
    if (!font.empty() && str255(font.c_str(), kCsetNative).compare(name, 1) == 0) return entry;
  }
  return 0;
}

bool settingattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                   valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  if (a != kAttFontNumber && a != kAttJustify && a != kAttStyleConst && a != kAttBorderStyle &&
      a != kAttButtonStyle && a != kAttTabValue)
    return false;
  const bool listing = b == kOpList && (a == kAttFontNumber || a == kAttJustify || a == kAttButtonStyle);
  if (!listing && b != kOpGet && b != kOpAssign && b != kOpCanAssign && !(b == kOpFontName && a == kAttFontNumber))
    return false;
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  if (a == kAttFontNumber && !hasattrib(kAttFont, type, window)) return false;
  if (a == kAttJustify && !hasattrib(kAttJust, type, window)) return false;
  // A tab pane's value is the pane's own attribute, a check-box list's in
  // its row; neither is kept in the record column.
  if (a == kAttTabValue && (type == kTabPane || type == kCheckBoxList)) return false;
  if (listing) {
    if (a == kAttFontNumber) {
      wrprops::libraryfonts(result, cls.app, !window);
    } else if (a == kAttJustify) {
      attnums::doPropList(result, kFirstJustify, kLastJustify);
    } else {
      attnums::doPropList(result, kFirstButtonStyle, kLastButtonStyle);
    }
    return true;
  }
  const short column = a == kAttJustify ? kObjJustify : a == kAttStyleConst ? kObjStyleConst
                       : a == kAttTabValue ? kObjTabValue : a == kAttFontNumber ? static_cast<short>(convrec::kObjFont)
                                                                                : kObjBorderStyle;
  attval font;
  if (a == kAttFontNumber) font.cfromx(kAttFont, static_cast<uint32_t>(record->getlong(column)));
  if (b == kOpFontName) {
    result.setchar(str255(fontof(cls.app, !window, static_cast<int32_t>(font.value()) + 1).c_str(), kCsetNative), 0);
    return true;
  }
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    if (a == kAttJustify && record->getlong(kObjJustify) == kOldJustify) {
      record = recordof(fmt, number, 1);
      if (record == nullptr) return false;
      record->setlong(kObjJustify, 0);
      fmt.setalt(back ? kFmtColBackground : kFmtColFields);
      store(cls);
      // Storing the class may move its records: the record is taken again.
      record = heldrecord(fmt, number, 0);
      if (record == nullptr) return false;
    }
    auto value = static_cast<int32_t>(record->getlong(column));
    switch (a) {
      case kAttFontNumber: result.setlong(static_cast<int32_t>(font.value()) + 1); break;
      case kAttJustify: result.setconstant(kFirstJustify, kLastJustify, value); break;
      case kAttStyleConst: result.setconstant(kFirstStyleConst, kLastStyleConst, value); break;
      case kAttTabValue: result.setlong(value); break;
      default:
        if (isbutton(type)) {
          if (std::find(std::begin(kButtonStylesAsOne), std::end(kButtonStylesAsOne), value) != std::end(kButtonStylesAsOne)) value = 1;
          result.setconstant(kFirstButtonStyle, kLastButtonStyle, value);
        } else {
          result.setconstant(kNoBorderConstant, tqfld::kLastEdgeStyleConstant, value);
        }
    }
    return true;
  }
  fldval v;
  if (item == nullptr || !item->getparmval(1, vp, v)) {
    result.setlong(0);
    return true;
  }
  uchar ok = 0;
  int32_t n = 0;
  switch (a) {
    case kAttFontNumber:
      if (v.gettype() == kCharacter) {
        str255 name;
        v.getchar(name, 0);
        n = findfont(cls.app, !window, name);
        ok = n != 0 || !name.empty() ? 1 : 0;
        // A name that is no font of the table may still be a number.
        if (n == 0) n = v.getlong(&ok);
      } else {
        n = v.getlong(&ok);
      }
      ok = ok && n >= 1 && n <= kLibraryFonts;
      break;
    case kAttJustify: n = v.getlong(kFirstJustify, kLastJustify, &ok); break;
    case kAttStyleConst: n = v.getlong(kFirstStyleConst, kLastStyleConst, &ok); break;
    case kAttTabValue: n = v.getlong(&ok); break;
    default:
      if (isbutton(type)) {
        n = v.getlong(kFirstButtonStyle, kLastButtonStyle, &ok);
        if (std::find(std::begin(kButtonStylesAsOne), std::end(kButtonStylesAsOne), n) != std::end(kButtonStylesAsOne)) n = 1;
      } else {
        // A border style, or one of the older numbering.
        n = v.getlong(kNoBorderConstant, tqfld::kLastEdgeStyleConstant,
                      tqfld::kFirstOldEdgeStyleConstant, tqfld::kLastOldEdgeStyleConstant, &ok);
      }
  }
  // Reading the value may reach other records: the record is taken again.
  record = ok ? recordof(fmt, number, 1) : nullptr;
  bool done = record != nullptr;
  // A record locked against changes of its look keeps its font.
  if (done && a == kAttFontNumber) done = !(static_cast<uint32_t>(record->getlong(kObjFlagsSecond)) & kLockedBit);
  if (done) {
    if (a == kAttFontNumber) {
      uint32_t word = static_cast<uint32_t>(record->getlong(column));
      attval(kAttFont, static_cast<uint32_t>(n - 1)).ctox(kAttFont, word);
      record->setlong(column, static_cast<int32_t>(word));
    } else if (a == kAttJustify && n == kOldJustify) {
      record->setlong(column, 0);
    } else {
      record->setlong(column, n);
    }
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// Plain columns of window records: the automatic tab value (519), the
// drag icon (549), a picture's entry name (931, pictures only, at most 15
// characters), the group (722: the ident of another record, or none) and
// the lock (723).
constexpr short kAttAutoTab = 519, kAttDragIcon = 549, kAttPictureName = 931, kAttGroupOf = 722, kAttLocked = 723;
constexpr short kObjAutoTab = 30, kObjDragIcon = 48, kObjPictureName = 58;
constexpr short kMostPictureName = 15;

bool columnattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  if (a != kAttAutoTab && a != kAttDragIcon && a != kAttPictureName && a != kAttGroupOf && a != kAttLocked)
    return false;
  // The value is read before the record: reading it may reach other records.
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  if (a == kAttPictureName && record->getlong(convrec::kObjType) != kPictureType) return false;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  const uint32_t second = static_cast<uint32_t>(record->getlong(kObjFlagsSecond));
  if (b == kOpGet) {
    switch (a) {
      case kAttPictureName: {
        str255 name;
        fldval* held = nullptr;
        record->getfvalp(kObjPictureName, held, 0);
        if (held != nullptr && held->gettype() == kCharacter) held->getchar(name, 0);
        result.setchar(name, 0);
        break;
      }
      case kAttGroupOf: result.setlong(static_cast<int32_t>(record->getlong(convrec::kObjGroup))); break;
      case kAttLocked: result.setlong((second & kLockedBit) != 0 ? 1 : 0); break;
      default: result.setlong(static_cast<int32_t>(record->getlong(a == kAttAutoTab ? kObjAutoTab : kObjDragIcon)));
    }
    return true;
  }
  bool done = given;
  str255 name;
  if (done && a == kAttPictureName) {
    v.getchar(name, 0);
    done = name.len() <= kMostPictureName;
  }
  const int32_t n = done && a != kAttPictureName ? v.getlong() : 0;
  // A group the class has given out, the next one, or none.
  if (done && a == kAttGroupOf) {
    done = wrrec::setgroup(fmt, number, n) && store(cls);
    result.setlong(done ? 1 : 0);
    return true;
  }
  record = done ? recordof(fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    switch (a) {
      case kAttPictureName: {
        fldval text;
        text.setchar(name, 0);
        record->putfval(kObjPictureName, text);
        break;
      }
      case kAttLocked:
        record->setlong(kObjFlagsSecond, static_cast<int32_t>(n != 0 ? second | kLockedBit : second & ~kLockedBit));
        break;
      default: record->setlong(a == kAttAutoTab ? kObjAutoTab : kObjDragIcon, n);
    }
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The user information kept with record number (background objects from
// 16385): any value, read, assigned (and saved); the property inspector
// shows and takes only the values it can show.
bool userinfo(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
              fldval& result) {
  constexpr short kAttUserInfo = 1091;
  if (a != kAttUserInfo || c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  classholder h(cls);
  if (h.get() == nullptr) return false;
  if (b == kOpCanAssign) {
    fldval info;
    h->getuserinfo(number, info);
    result.setlong(appfmt::canassignuserinfovalue(vp, info) ? 1 : 0);
    return true;
  }
  if (b == kOpGet) {
    h->getuserinfo(number, result);
    appfmt::checkuserinfovalue(vp, result);
    return true;
  }
  fldval v;
  bool done = item != nullptr && item->getparmval(1, vp, v);
  if (done) {
    v.makemine1();
    h->setuserinfo(number, v);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The settings of particular field types: kept in columns of the row in
// record column 3 (a plain value there is the row's one column, as a
// picture keeps its alignment), or in columns of the record itself. Each
// is a number, a text, a bit of a word, a constant of a range, a colour
// valid while its bit of another column is set, a list, or a flag kept
// as 1 or 0.
enum rowkind : uint8_t {
  kRowLong, kRowText, kRowBit, kRowConstant, kRowColour, kRowNotNegative, kRowClamped, kRowRange, kRowList, kRowFlag
};
struct rowatt {
  short attnum;
  std::initializer_list<int32_t> types;
  bool inrecord;     // a column of the record itself, not of its row
  short column;
  rowkind kind;
  uint32_t bit;      // kRowBit: the bit; kRowColour: the bit of column validcol
  bool inverted;
  short first, last;  // kRowConstant, kRowClamped, kRowRange: the range; kRowColour: validcol
  int32_t colourdefault;
};
constexpr int32_t kHeadedList = 30, kTreeList = 20, kStringGrid = 21, kDataGrid = 26, kTabStrip = 18,
                  kIconArray = 25, kCheckList = 22, kEntryType = 0, kPictureField = 6;
// The colours a list takes while it has none of its own.
constexpr int32_t kDefaultRowColour = static_cast<int32_t>(0x80000033), kDefaultFillColour = static_cast<int32_t>(0x80000031);
// The columns the first settings word of headed lists, tree lists and
// grids are kept in.
constexpr short kHeadedFlags = 3, kTreeFlags = 15, kGridFlags = 14;
constexpr uint32_t b(int n) { return 1u << n; }
// The kinds a background-object field holds: the field-type constants
// of the background objects.
constexpr short kAttBackObjectKind = 433;
constexpr short kFirstBackKind = 116, kLastBackKind = 121, kOtherBackKind = 127;
// The name of a record's context menu, one of the library's menu classes.
constexpr short kAttContextMenu = 760;
// The names of an external component's library and control.
constexpr short kAttComponentLibrary = 861, kAttComponentControl = 862;
// A picture's placement in its field.
constexpr short kAttPictureAlign = 986;
const rowatt kRowAtts[] = {
    // Grids: their own settings, the selection, the column count (475).
    {739, {kStringGrid, kDataGrid}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {740, {kStringGrid, kDataGrid}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {741, {kStringGrid, kDataGrid}, false, 3, kRowLong, 0, false, 0, 0, 0},
    {742, {kStringGrid, kDataGrid}, false, 4, kRowLong, 0, false, 0, 0, 0},
    {757, {kStringGrid, kDataGrid}, false, 5, kRowLong, 0, false, 0, 0, 0},
    {758, {kStringGrid, kDataGrid}, false, 6, kRowLong, 0, false, 0, 0, 0},
    {475, {kStringGrid, kDataGrid}, false, 8, kRowLong, 0, false, 0, 0, 0},
    {902, {kStringGrid, kDataGrid}, false, 12, kRowLong, 0, false, 0, 0, 0},
    {904, {kStringGrid, kDataGrid}, false, 13, kRowLong, 0, false, 0, 0, 0},
    {267, {kStringGrid, kDataGrid}, false, kGridFlags, kRowBit, b(0), true, 0, 0, 0},
    {903, {kStringGrid, kDataGrid}, true, 56, kRowFlag, 0, false, 0, 0, 0},
    {905, {kStringGrid, kDataGrid}, true, 57, kRowFlag, 0, false, 0, 0, 0},
    {365, {kDataGrid}, false, 9, kRowLong, 0, false, 0, 0, 0},
    {997, {kDataGrid}, false, 15, kRowLong, 0, false, 0, 0, 0},
    {1114, {kDataGrid}, false, 16, kRowClamped, 0, false, 2, 100, 5},
    {1169, {kDataGrid}, false, 17, kRowBit, b(0), false, 0, 0, 0},
    // Headed lists.
    {741, {kHeadedList}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {758, {kHeadedList}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {276, {kHeadedList}, false, 6, kRowLong, 0, false, 0, 0, 0},
    {269, {kHeadedList}, false, kHeadedFlags, kRowBit, b(0), false, 0, 0, 0},
    {266, {kHeadedList}, false, kHeadedFlags, kRowBit, b(1), false, 0, 0, 0},
    {267, {kHeadedList}, false, kHeadedFlags, kRowBit, b(2), false, 0, 0, 0},
    {268, {kHeadedList}, false, kHeadedFlags, kRowBit, b(3), false, 0, 0, 0},
    {993, {kHeadedList}, false, kHeadedFlags, kRowBit, b(6), false, 0, 0, 0},
    {1084, {kHeadedList}, false, kHeadedFlags, kRowBit, b(7), false, 0, 0, 0},
    {1103, {kHeadedList}, false, kHeadedFlags, kRowBit, b(8), false, 0, 0, 0},
    {287, {kHeadedList, kTreeList}, false, 7, kRowColour, 0x10, false, 3, 0, kDefaultRowColour},
    {818, {kHeadedList, kTreeList}, false, 8, kRowColour, 0x20, false, 3, 0, kDefaultFillColour},
    // Tree lists.
    {745, {kTreeList}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {744, {kTreeList}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {746, {kTreeList}, false, 3, kRowLong, 0, false, 0, 0, 0},
    {747, {kTreeList}, false, 4, kRowConstant, 0, false, 820, 822, 0},
    {748, {kTreeList}, false, 5, kRowLong, 0, false, 0, 0, 0},
    {749, {kTreeList}, false, 6, kRowLong, 0, false, 0, 0, 0},
    {750, {kTreeList}, false, 7, kRowLong, 0, false, 0, 0, 0},
    {751, {kTreeList}, false, 8, kRowLong, 0, false, 0, 0, 0},
    {752, {kTreeList}, false, 9, kRowLong, 0, false, 0, 0, 0},
    {767, {kTreeList}, false, 11, kRowLong, 0, false, 0, 0, 0},
    {758, {kTreeList}, false, 12, kRowLong, 0, false, 0, 0, 0},
    {741, {kTreeList}, false, 13, kRowLong, 0, false, 0, 0, 0},
    {1108, {kTreeList}, false, 19, kRowConstant, 0, false, 1456, 1460, 0},
    {753, {kTreeList}, false, 10, kRowList, 0, false, 0, 0, 0},  // the default lines
    {266, {kTreeList}, false, kTreeFlags, kRowBit, b(0), false, 0, 0, 0},
    {267, {kTreeList}, false, kTreeFlags, kRowBit, b(1), false, 0, 0, 0},
    {268, {kTreeList}, false, kTreeFlags, kRowBit, b(2), false, 0, 0, 0},
    {993, {kTreeList}, false, kTreeFlags, kRowBit, b(5), true, 0, 0, 0},
    {1034, {kTreeList}, false, kTreeFlags, kRowBit, b(7), true, 0, 0, 0},
    // Tab strips, as the tab strip keeps them.
    {832, {kTabStrip}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {833, {kTabStrip}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {834, {kTabStrip}, false, 3, kRowLong, 0, false, 0, 0, 0},
    {835, {kTabStrip}, false, 4, kRowLong, 0, false, 0, 0, 0},
    {836, {kTabStrip}, false, 5, kRowLong, 0, false, 0, 0, 0},
    {837, {kTabStrip}, false, 6, kRowLong, 0, false, 0, 0, 0},
    {839, {kTabStrip}, false, 7, kRowLong, 0, false, 0, 0, 0},
    {838, {kTabStrip}, false, 8, kRowLong, 0, false, 0, 0, 0},
    {864, {kTabStrip}, false, 9, kRowLong, 0, false, 0, 0, 0},
    // Icon arrays.
    {277, {kIconArray}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {276, {kIconArray}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {273, {kIconArray}, false, 3, kRowBit, b(0), false, 0, 0, 0},
    {274, {kIconArray}, false, 3, kRowBit, b(1), false, 0, 0, 0},
    {272, {kIconArray}, false, 3, kRowBit, b(2), false, 0, 0, 0},
    {275, {kIconArray}, false, 3, kRowBit, b(3), false, 0, 0, 0},
    {212, {kIconArray}, false, 3, kRowBit, b(4), false, 0, 0, 0},
    {1075, {kIconArray}, false, 4, kRowLong, 0, false, 0, 0, 0},
    {1076, {kIconArray}, false, 5, kRowLong, 0, false, 0, 0, 0},
    {1080, {kIconArray}, false, 6, kRowLong, 0, false, 0, 0, 0},
    // Check-box lists, entry fields, pictures, background-object fields.
    {250, {kCheckList}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {933, {kCheckList}, false, 2, kRowNotNegative, 0, false, 0, 0, 0},
    {727, {kEntryType}, false, 1, kRowText, 0, false, 0, 0, 0},
    {kAttPictureAlign, {kPictureField}, false, 1, kRowConstant, 0, false, 1088, 1096, 0},
    {kAttBackObjectKind, {kBackObjectField}, true, convrec::kObjStyle, kRowConstant, 0, false,
     tqfld::kFirstTypeConstant, tqfld::kLastTypeConstant, 0},
    // Every type: the theme (1019), the three cursors (880 to 882).
    {1019, {}, true, 59, kRowConstant, 0, false, 1370, 1378, 0},
    {880, {}, true, 53, kRowLong, 0, false, 0, 0, 0},
    {881, {}, true, 54, kRowLong, 0, false, 0, 0, 0},
    {882, {}, true, 55, kRowLong, 0, false, 0, 0, 0},
    // Every type: the top again, the floating offset and the two break
    // counts, each from 0 to the greatest coordinate.
    {550, {}, true, convrec::kObjTop, kRowRange, 0, false, 0, kMostCoordinate, 0},
    {551, {}, true, 8, kRowRange, 0, false, 0, kMostCoordinate, 0},
    {560, {}, true, 25, kRowRange, 0, false, 0, kMostCoordinate, 0},
    {562, {}, true, 26, kRowRange, 0, false, 0, kMostCoordinate, 0},
    // External components: the names of their library and control.
    {kAttComponentLibrary, {kComponentType, kBackComponentType}, true, 45, kRowText, 0, false, 0, 0, 0},
    {kAttComponentControl, {kComponentType, kBackComponentType}, true, 46, kRowText, 0, false, 0, 0, 0},
    // Every type: the help context and the name of the context menu.
    {759, {}, true, 51, kRowLong, 0, false, 0, 0, 0},
    {kAttContextMenu, {}, true, 52, kRowText, 0, false, 0, 0, 0},
};
// A cursor number below this is kept in the high byte of its column.
constexpr int32_t kFirstOwnCursor = 28;
constexpr int kCursorShift = 24;

// A copy of a value borrows its data: the list's copy takes its own.
void owned(std::vector<fldval>& values, const fldval& v) {
  values.emplace_back();
  values.back() = v;
  values.back().makemine1();
}

// The values of the row record column 3 holds, each of its own type; a
// plain value there is the row's one column, none an empty row.
std::vector<fldval> rowof(crbtype& record, bool& plain) {
  std::vector<fldval> values;
  fldval* v = nullptr;
  record.getfvalp(convrec::kObjStyle, v, 0);
  const bool isrow = v != nullptr && (v->gettype() == kRow || (v->gettype() == kList && v->getsubtype() == 1));
  plain = v != nullptr && !isrow && v->gettype() != kList && !v->isnull();
  if (plain) {
    owned(values, *v);
    return values;
  }
  lsttype* list = isrow ? v->getlist(0, 1, 0) : nullptr;
  rdeftype* def = list != nullptr ? list->getrdef() : nullptr;
  const short cols = def != nullptr ? def->fldcnt() : static_cast<short>(0);
  for (short col = 1; col <= cols; ++col) {
    fldval c;
    FLDgetrowvalue(&record, convrec::kObjStyle, col, c);
    owned(values, c);
  }
  return values;
}

// A one-line row of the values, one column each of its own type; false
// when it cannot be made.
bool makerow(std::vector<fldval>& values, fldval& out) {
  qlist row;
  if (row.clear(listVariable) != 0) return false;
  for (size_t k = 0; k < values.size(); ++k) {
    finfotype type;
    type.type = values[k].gettype();
    if (type.type == kCharacter) type.length = finfotype::kMaxVarLength;
    if (row.addcol(static_cast<short>(k + 1), type, nullptr) != static_cast<short>(k + 1)) {
      row = qnil;
      return false;
    }
  }
  if (row.insline(0, nullptr, 0) != 1) {
    row = qnil;
    return false;
  }
  for (size_t k = 0; k < values.size(); ++k) row.putcval(1, static_cast<short>(k + 1), values[k]);
  row.getlist()->setrow(1);
  out.setlist(row.getlist(), 1, 1);
  return true;
}

// Column col of the row of record column 3 takes a value; the row grows
// to hold it (new columns 0), a plain value stays plain in column 1.
// False when the row cannot be made.
bool setrowcolumn(crbtype& record, short col, fldval& value) {
  bool plain = false;
  std::vector<fldval> values = rowof(record, plain);
  if (plain && col == 1) {
    record.putfval(convrec::kObjStyle, value);
    return true;
  }
  while (values.size() < static_cast<size_t>(col)) {
    fldval zero;
    zero.setlong(0);
    values.push_back(zero);
  }
  values[static_cast<size_t>(col - 1)] = value;
  values[static_cast<size_t>(col - 1)].makemine1();
  fldval row;
  if (!makerow(values, row)) return false;
  record.putfval(convrec::kObjStyle, row);
  return true;
}

fldval rowcolumn(crbtype& record, short col) {
  bool plain = false;
  std::vector<fldval> values = rowof(record, plain);
  fldval out;
  out.setlong(0);
  if (col >= 1 && static_cast<size_t>(col) <= values.size()) {
    out = values[static_cast<size_t>(col - 1)];
    out.makemine1();
  }
  return out;
}

const rowatt* rowattof(short a, int32_t type) {
  for (const rowatt& e : kRowAtts)
    if (e.attnum == a && (e.types.size() == 0 || std::find(e.types.begin(), e.types.end(), type) != e.types.end()))
      return &e;
  return nullptr;
}

// A picture's placement (986) is a picture field's, and that of an
// external component whose component data row (column 49) says in its
// first column that it shows a picture.
constexpr int32_t kPictureComponent = 2;
bool picturecomponent(crbtype& record) {
  const auto type = static_cast<int32_t>(record.getlong(convrec::kObjType));
  if (type != kComponentType && type != kBackComponentType) return false;
  fldval* v = nullptr;
  record.getfvalp(convrec::kObjComponentData, v, 0);
  if (v == nullptr || v->isnull() || (v->gettype() != kRow && v->gettype() != kList)) return false;
  fldval first;
  FLDgetrowvalue(&record, convrec::kObjComponentData, 1, first);
  return first.getlong() == kPictureComponent;
}

// The kinds a background-object field can hold, as the names of their
// constants.
void backobjectkinds(fldval& result) {
  attnums::doPropList(result, kFirstBackKind, kLastBackKind);
  lsttype* names = result.gettype() == kList ? result.getlist(0, 1, 0) : nullptr;
  str255 name;
  fldval::getpreconst(kOtherBackKind, name);
  qlist list(names);
  const int32_t line = names != nullptr && !name.empty() ? list.insline(0, nullptr, 0) : 0;
  if (line <= 0) return;
  fldval cell;
  cell.setchar(name, 0);
  list.putcval(line, 1, cell);
}

bool rowattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
               fldval& result) {
  if (c == 0 && b == kOpList && a == kAttBackObjectKind) {
    backobjectkinds(result);
    return true;
  }
  // The context menu is one of the library's menu classes.
  if (c == 0 && b == kOpList && a == kAttContextMenu) {
    attnums::doPropList(result, cls.app, kFmtMenu);
    return true;
  }
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  // The value is read before the record: reading it may reach other records.
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  const rowatt* r = rowattof(a, type);
  if (r == nullptr && a == kAttPictureAlign && picturecomponent(*record)) r = rowattof(a, kPictureField);
  if (r == nullptr) return false;
  const bool background = r->attnum == kAttBackObjectKind;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  auto stored = [&](crbtype& rec) -> fldval {
    if (r->inrecord) {
      fldval out;
      fldval* held = nullptr;
      rec.getfvalp(r->column, held, 0);
      if (held != nullptr) {
        out = *held;
        out.makemine1();
      }
      return out;
    }
    return rowcolumn(rec, r->column);
  };
  fldval now = stored(*record);
  if (b == kOpGet) {
    const int32_t n = now.getlong();
    switch (r->kind) {
      case kRowText: {
        str255 text;
        if (now.gettype() == kCharacter) now.getchar(text, 0);
        result.setchar(text, 0);
        break;
      }
      case kRowBit: result.setlong(((static_cast<uint32_t>(n) & r->bit) != 0) != r->inverted ? 1 : 0); break;
      case kRowConstant: result.setconstant(r->first, r->last, n); break;
      case kRowColour: {
        const bool valid = (static_cast<uint32_t>(rowcolumn(*record, r->first).getlong()) & r->bit) != 0;
        result.setlong(valid ? n : r->colourdefault);
        break;
      }
      case kRowClamped: result.setlong(n == 0 ? r->colourdefault : n); break;
      case kRowFlag: result.setlong(n != 0 ? 1 : 0); break;
      case kRowList:
        // None yet reads as no lines.
        if (now.gettype() == kList) {
          result = now;
          result.makemine1();
        } else {
          result.setempty(kList, 0);
        }
        break;
      default: result.setlong(n);
    }
    return true;
  }
  bool done = given;
  fldval put;
  int32_t n = 0;
  if (done && r->kind == kRowConstant) {
    // A background-object field holds only the kinds of background object.
    uchar ok = 0;
    n = background ? v.getlong(kFirstBackKind, kLastBackKind, kOtherBackKind, kOtherBackKind, &ok)
                   : v.getlong(r->first, r->last, &ok);
    done = ok != 0;
  } else if (done && r->kind == kRowList) {
    // Only a list is taken.
    done = v.gettype() == kList;
  } else if (done && r->kind != kRowText) {
    n = v.getlong();
  }
  if (done) {
    switch (r->kind) {
      case kRowText: {
        str255 text;
        v.getchar(text, 0);
        put.setchar(text, 0);
        break;
      }
      case kRowBit: {
        const bool on = (n != 0) != r->inverted;
        const auto word = static_cast<uint32_t>(now.getlong());
        put.setlong(static_cast<int32_t>(on ? word | r->bit : word & ~r->bit));
        break;
      }
      case kRowNotNegative:
        done = n >= 0;
        put.setlong(n);
        break;
      case kRowRange:
        done = n >= r->first && n <= r->last;
        put.setlong(n);
        break;
      case kRowClamped: put.setlong(std::clamp(n, static_cast<int32_t>(r->first), static_cast<int32_t>(r->last))); break;
      case kRowList:
        put = v;
        put.makemine1();
        break;
      case kRowFlag: put.setlong(n != 0 ? 1 : 0); break;
      default:
        // A cursor of the program's own is kept in the high byte.
        if (r->attnum >= 880 && r->attnum <= 882 && n >= 0 && n < kFirstOwnCursor) n <<= kCursorShift;
        put.setlong(n);
    }
  }
  record = done ? recordof(fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    if (r->inrecord) {
      record->putfval(r->column, put);
    } else {
      done = setrowcolumn(*record, r->column, put);
      // A colour of its own marks the list as having one.
      if (done && r->kind == kRowColour) {
        fldval valid;
        valid.setlong(static_cast<int32_t>(static_cast<uint32_t>(rowcolumn(*record, r->first).getlong()) | r->bit));
        done = setrowcolumn(*record, r->first, valid);
      }
    }
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    // A component named in full takes the values its component starts with;
    // named anew, it keeps none of the values the one before kept.
    if (done && (r->attnum == kAttComponentLibrary || r->attnum == kAttComponentControl)) {
      str255 was, is;
      if (now.gettype() == kCharacter) now.getchar(was, 0);
      put.getchar(is, 0);
      if (was.view() != is.view()) wrcomp::clearstored(*record);
      wrcomp::gInitExtField(fmt, number, classloc(cls));
    }
    done = store(cls) && done;
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The calculations of window records besides their data: the tooltip
// (262) and a subwindow's class name (539), calculations of data kind 16
// in remote form classes and 0 in window classes, read as their text and
// assigned as a text that is tokenised at the class (an empty text takes
// none; one that does not tokenise is refused and the record keeps its
// own). A tooltip an older class kept as plain text reads as that text.
constexpr short kAttTooltip = 262, kAttClassName = 539;
constexpr short kObjClassName = 28;

// The kind of calculation of the tooltip and class name of cls's records:
// that of a field's tooltip in the class.
short textcalckind(const fmtref& cls) { return tqfld::tooltipKind(classloc(cls)); }

// A tooltip an older class kept as plain text, tooltip, becomes that text
// tokenised at cls, or an empty calculation when it does not tokenise. A
// tooltip already a calculation stays as it is.
void tokenisetooltip(fldval& tooltip, const fmtref& cls) {
  if (tooltip.gettype() != kCharacter) return;
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = kCsetNative;
  hptrlock lock;
  tooltip.getchar(p, n, lock, cs, 0);
  fldval calc;
  if (n <= 0 || calc.toksetcalc(classloc(cls), textcalckind(cls), cs, p, n) != 0) calc.setempty(fftCalculation, 0);
  tooltip.makefrom(calc);
}

bool calcattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                fldval& result) {
  if (c != 0 || (a != kAttTooltip && a != kAttClassName)) return false;
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  fldval given;
  const bool have = assignedvalue(item, b, vp, given);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const short column = a == kAttTooltip ? static_cast<short>(convrec::kObjTooltip) : kObjClassName;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  const locptype at = classloc(cls);
  if (b == kOpGet) {
    fldval* v = nullptr;
    record->getfvalp(column, v, 0);
    str255 plain;
    if (v != nullptr && v->gettype() == kCharacter) v->getchar(plain, 0);
    const std::string text = v != nullptr && v->gettype() == kCharacter ? std::string(plain.view()) : calcvaluetext(at, v);
    result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    return true;
  }
  bool done = have;
  fldval calc;
  if (done) {
    uchar* p = nullptr;
    int32_t n = 0;
    uchar cs = kCsetNative;
    hptrlock lock;
    given.getchar(p, n, lock, cs, 0);
    if (n <= 0) calc.setnull(fftCalculation, 0);
    else done = calc.toksetcalc(at, textcalckind(cls), cs, p, n) == 0;
  }
  record = done ? recordof(fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    record->putfval(column, calc);
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// Settings of window records kept packed in a column: the drag-and-drop
// settings (kind 14 in column 34: the mode as a constant, the scope and
// the drop flags), the drop list's height in lines (column 35: 0 or less
// is 5), the two resolutions (column 63, the first in the high half: 0 or
// 72 to 9600; a record with either sets its first flag bit 12), and the
// subwindow style flag (kind 15 in column 44).
constexpr short kAttDragMode = 508, kAttDragScope = 548, kAttDropFlags = 509, kAttDropHeight = 511,
                kAttFirstResolution = 1067, kAttSecondResolution = 1068, kAttSubwindowStyle = 537;
constexpr short kObjDragDrop = 34, kObjDropHeight = 35, kObjResolution = 63, kObjSubwindowStyle = 44;
constexpr short kFirstDragMode = 331, kLastDragMode = 336, kLastChosenDragMode = 334, kLastFormDragMode = 332;
constexpr int32_t kDefaultDropHeight = 5;
constexpr int32_t kLeastResolution = 72, kMostResolution = 9600;
constexpr uint32_t kResolutionFlag = 1u << 12;
constexpr attribtype kAttSubwindowKind = 15;

bool packedattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
  if (c != 0) return false;
  if (a != kAttDragMode && a != kAttDragScope && a != kAttDropFlags && a != kAttDropHeight &&
      a != kAttFirstResolution && a != kAttSecondResolution && a != kAttSubwindowStyle)
    return false;
  const bool listing = b == kOpList && a == kAttDragMode;
  if (!listing && b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  if (listing) {
    // A remote form's fields drag only the first two ways.
    attnums::doPropList(result, kFirstDragMode,
                        instfmt(cls).gettype() == kFmtRemoteForm ? kLastFormDragMode : kLastChosenDragMode);
    return true;
  }
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  const bool drag = a == kAttDragMode || a == kAttDragScope || a == kAttDropFlags;
  attval dd;
  dd.cfromx(kAttDragDrop, static_cast<uint32_t>(record->getlong(kObjDragDrop)));
  int32_t mode = 0, scope = 0;
  uint32_t flags = 0;
  dd.getdragdrop(mode, scope, flags);
  const auto packed = static_cast<uint32_t>(record->getlong(kObjResolution));
  int32_t resolutions[2] = {static_cast<int32_t>(packed >> 16), static_cast<int32_t>(packed & 0xFFFF)};
  attval sub;
  sub.cfromx(kAttSubwindowKind, static_cast<uint32_t>(record->getlong(kObjSubwindowStyle)));
  if (b == kOpGet) {
    switch (a) {
      case kAttDragMode: result.setconstant(kFirstDragMode, kLastDragMode, mode); break;
      case kAttDragScope: result.setlong(scope); break;
      case kAttDropFlags: result.setlong(static_cast<int32_t>(flags)); break;
      case kAttDropHeight: {
        const auto height = static_cast<int32_t>(record->getlong(kObjDropHeight));
        result.setlong(height <= 0 ? kDefaultDropHeight : height);
        break;
      }
      case kAttSubwindowStyle: result.setlong(sub.value() != 0 ? 1 : 0); break;
      default: result.setlong(resolutions[a == kAttFirstResolution ? 0 : 1]);
    }
    return true;
  }
  bool done = given;
  int32_t n = 0;
  if (done && a == kAttDragMode) {
    uchar ok = 0;
    n = v.getlong(kFirstDragMode, kLastDragMode, &ok);
    done = ok != 0;
  } else if (done) {
    n = v.getlong();
  }
  record = done ? recordof(fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    if (drag) {
      if (a == kAttDragMode) mode = n;
      else if (a == kAttDragScope) scope = n;
      else flags = static_cast<uint32_t>(n);
      dd.setdragdrop(mode, scope, flags);
      uint32_t word = static_cast<uint32_t>(record->getlong(kObjDragDrop));
      dd.ctox(kAttDragDrop, word);
      record->setlong(kObjDragDrop, static_cast<int32_t>(word));
    } else if (a == kAttDropHeight) {
      record->setlong(kObjDropHeight, n <= 0 ? kDefaultDropHeight : n);
    } else if (a == kAttSubwindowStyle) {
      uint32_t word = static_cast<uint32_t>(record->getlong(kObjSubwindowStyle));
      attval(kAttSubwindowKind, n != 0 ? 1u : 0u).ctox(kAttSubwindowKind, word);
      record->setlong(kObjSubwindowStyle, static_cast<int32_t>(word));
    } else {
      resolutions[a == kAttFirstResolution ? 0 : 1] = n == 0 ? 0 : std::clamp(n, kLeastResolution, kMostResolution);
      record->setlong(kObjResolution, static_cast<int32_t>((static_cast<uint32_t>(resolutions[0]) << 16) |
                                                           static_cast<uint32_t>(resolutions[1])));
      if (resolutions[0] != 0 || resolutions[1] != 0)
        record->setlong(convrec::kObjFlags,
                        static_cast<int32_t>(static_cast<uint32_t>(record->getlong(convrec::kObjFlags)) | kResolutionFlag));
    }
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
    // The flag of having a resolution goes with the values.
    if (done && (a == kAttFirstResolution || a == kAttSecondResolution))
      flddesignsvc().inspectorline(kAttHasResolution);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// Settings a field class keeps in its own form in the record: a masked
// entry field's format, input mask, format mode and empty flag, a drop
// list's and a combo box's default lines, a combo box's list variable.
// The field is made from the record as a window in design would make it
// and asked; what it accepts it writes back into the record, as a window
// in design saves it, so the class keeps only what the field takes.
struct fieldclassatt {
  short attnum;
  int32_t type;
};
constexpr int32_t kMaskedEntry = 15, kDropList = 8, kComboBox = 11;
constexpr fieldclassatt kFieldClassAtts[] = {
    {724, kMaskedEntry}, {725, kMaskedEntry}, {726, kMaskedEntry}, {927, kMaskedEntry},
    {743, kDropList},    {743, kComboBox},    {435, kComboBox},
};
constexpr uchar kCreateInDesign = 0x01;

bool fieldclassattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                      fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  if (std::none_of(std::begin(kFieldClassAtts), std::end(kFieldClassAtts),
                   [&](const fieldclassatt& e) { return e.attnum == a; }))
    return false;
  heldobject held(cls, number, 0, true);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const auto type = held.type();
  if (std::none_of(std::begin(kFieldClassAtts), std::end(kFieldClassAtts),
                   [&](const fieldclassatt& e) { return e.attnum == a && e.type == type; }))
    return false;
  FLDcreateStruct create;
  create.flags = kCreateInDesign;
  const locptype at = classloc(cls);
  std::unique_ptr<tqfld> field(FLDmakeStandardField(type, record, create, at));
  if (field == nullptr || !field->udAttrib(item, a, b, c, vp, result)) return false;
  if (b != kOpAssign || result.getlong() == 0) return true;
  // Reading the value may have reached other records: the record is taken
  // again for the change.
  record = recordof(fmt, number, 1);
  const bool done = record != nullptr && FLDsaveStandardField(field.get(), record);
  if (done) fmt.setalt(kFmtColFields);
  result.setlong(done && store(cls) ? 1 : 0);
  return true;
}

// Where a record sits and what it is: the item of the record that holds
// it (473: none when it sits in the window itself, as a report's records
// all do), its part of a complex grid that holds it (472, a constant of
// kGridNone on) and its column there (291); whether an entry field takes
// two lines (518: in a window high enough for two lines of its font, in a
// report not of the one line of height -1); 10 reads true, and 754 cannot
// be assigned.
constexpr short kAttSelfTrue = 10, kAttNoAssign = 754, kAttTwoLines = 518, kAttContainerItem = 473,
                kAttGridPart = 472, kAttGridColumn = 291;
constexpr short kFirstGridPart = 360, kLastGridPart = 364;
constexpr int kGridPartShift = 16, kGridColumnShift = 24;
constexpr int32_t kGridPartMask = 0xFF;
constexpr int32_t kLineGap = 2;

constexpr int32_t kOneReportLine = -1;

bool placeattrib(const fmtref& cls, short number, bool window, short a, short b, short c, fldval& result) {
  if (c != 0) return false;
  if (a == kAttNoAssign) {
    if (b != kOpCanAssign) return false;
    result.setlong(0);
    return true;
  }
  if (b != kOpGet || (a != kAttSelfTrue && a != kAttTwoLines && a != kAttContainerItem && a != kAttGridPart &&
                      a != kAttGridColumn))
    return false;
  if (a == kAttSelfTrue) {
    result.setlong(1);
    return true;
  }
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  if (a == kAttTwoLines) {
    attval size;
    size.cfromx(kAttSize, static_cast<uint32_t>(record->getlong(convrec::kObjFont)));
    const auto height = static_cast<int32_t>(record->getlong(convrec::kObjHeight));
    const bool two = type == 0 && (window ? height >= 0 && height >= 2 * (static_cast<int32_t>(size.value()) + kLineGap)
                                          : height != kOneReportLine);
    result.setlong(two ? 1 : 0);
    return true;
  }
  const auto link = static_cast<int32_t>(record->getlong(convrec::kObjLink));
  const short holder = !window ? short{0}
                       : back  ? getclassobjects(kFmtWindow)->background()->containerof(cls, static_cast<short>(number - kFirstBackground))
                               : tqfWrfmt::containers(fmt)[static_cast<size_t>(number)];
  crbtype* outer = holder != 0 ? recordof(fmt, holder, 0) : nullptr;
  const bool ingrid = outer != nullptr && outer->getlong(convrec::kObjType) == kComplexGrid;
  switch (a) {
    case kAttGridPart: result.setconstant(kFirstGridPart, kLastGridPart, ingrid ? (link >> kGridPartShift) & kGridPartMask : 0); break;
    case kAttGridColumn: result.setlong(ingrid ? (link >> kGridColumnShift) & kGridPartMask : 0); break;
    default: {
      tqitemref* made = holder != 0 ? tqiAppfmtobj::make(classloc(cls), cls, instfmt(cls).gettype(), holder, 0, nullptr, 0)
                                    : nullptr;
      result.setitemref(made, made != nullptr ? 1 : 0);
    }
  }
  return true;
}

// The names of a headed list's or tree list's columns (366), kept as a
// one-column list of names in a column of the record's row and given as
// one text with the names apart by ","; a data grid's 366, and a tab
// strip's tab texts (831), are the record's object data as a calculation.
constexpr short kAttColumnNames = 366, kAttTabTexts = 831, kAttObjectText = 444;
constexpr short kHeadedNames = 5, kTreeNames = 14;
constexpr int32_t kMostColumnName = 80;
constexpr char kNameSeparator = ',';

// The names of a list value joined by ","; the empty names at the end
// left out.
std::string joinednames(fldval& value) {
  lsttype* list = value.gettype() == kList ? value.getlist(0, 1, 0) : nullptr;
  qlist names(list);
  std::vector<std::string> all;
  for (int32_t line = 1, count = list != nullptr ? list->linecnt() : 0; line <= count; ++line) {
    fldval cell;
    names.getcval(line, 1, kCharacter, 0, cell);
    str255 text;
    cell.getchar(text, 0);
    all.emplace_back(text.view());
  }
  while (!all.empty() && all.back().empty()) all.pop_back();
  std::string joined;
  for (size_t k = 0; k < all.size(); ++k) joined += (k != 0 ? std::string(1, kNameSeparator) : std::string()) + all[k];
  return joined;
}

// A one-column list of the names of a text split at each ","; false when
// no list can be made.
bool splitnames(const std::string& text, fldval& out) {
  qlist names;
  finfotype type;
  type.type = kCharacter;
  type.length = kMostColumnName;
  if (names.clear(listVariable) != 0 || names.addcol(1, type, nullptr) != 1) return false;
  size_t from = 0;
  for (;;) {
    const size_t to = text.find(kNameSeparator, from);
    const std::string name = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    const int32_t line = names.insline(0, nullptr, 0);
    if (line <= 0) {
      names = qnil;
      return false;
    }
    fldval cell;
    cell.setchar(str255(name.substr(0, kMostColumnName).c_str(), kCsetNative), 0);
    names.putcval(line, 1, cell);
    if (to == std::string::npos) break;
    from = to + 1;
  }
  out.setlist(names.getlist(), 1, 0);
  return true;
}

bool namesattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                 fldval& result) {
  if (c != 0 || (a != kAttColumnNames && a != kAttTabTexts)) return false;
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  fldval given;
  const bool have = assignedvalue(item, b, vp, given);
  heldobject held(cls, number, 0, true);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const auto type = held.type();
  if ((a == kAttTabTexts && type == kTabStrip) || (a == kAttColumnNames && type == kDataGrid))
    return wrrec::dataattrib(item, cls, number, kAttObjectText, b, c, vp, result);
  if (a != kAttColumnNames || (type != kHeadedList && type != kTreeList)) return false;
  const short column = type == kHeadedList ? kHeadedNames : kTreeNames;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    fldval names = rowcolumn(*record, column);
    const std::string text = joinednames(names);
    result.setchar(str255(text.c_str(), kCsetNative), 0);
    return true;
  }
  str255 text;
  if (have) given.getchar(text, 0);
  fldval names;
  if (!have || !splitnames(std::string(text.view()), names)) {
    if (have) merror();
    result.setlong(0);
    return true;
  }
  record = recordof(fmt, number, 1);
  bool done = record != nullptr;
  if (done) {
    done = setrowcolumn(*record, column, names);
    fmt.setalt(kFmtColFields);
    done = store(cls) && done;
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The column definitions of a data grid: a list in column 7 of its row,
// a line for each column the design gave settings (column 1 holds 2,
// column 2 the column's index from 0). The column the settings are asked
// about (1005) is kept for each grid record apart (by library, class and
// record ident), so that one class's grid does not move another's;
// choosing a column that has no line gives it one with the defaults and
// marks the grid's row (its column 11) as having definitions. A setting of
// a column without a line reads 0 (texts are refused) and an assignment
// to it stores nothing.
constexpr short kAttDesignColumn = 1005;
struct gridcolumnatt {
  short attnum;
  short column;
  bool text;
};
constexpr gridcolumnatt kGridColumnAtts[] = {
    {1004, 3, false},  {998, 4, false},   {999, 5, false},   {1000, 6, true},   {1001, 7, false},
    {1002, 8, false},  {1003, 9, false},  {1006, 10, false}, {1017, 11, true},  {1039, 12, false},
    {1040, 13, false}, {1046, 14, false},
};
constexpr short kGridDefinitions = 7, kGridHasDefinitions = 11;
constexpr short kDefinitionColumns = 14;
constexpr int32_t kDefinitionMark = 2, kHasDefinitions = 3;
constexpr int32_t kDefaultColumnWidth = 100;
constexpr int32_t kDefaultColumnColour = static_cast<int32_t>(0x80000031);

// The chosen design column of each data grid, by library, class and field
// ident; a library's choices go with it when it closes, so that one opened
// later at the same address starts with none.
using designcolumnmap = std::map<std::tuple<const tqappfile*, int32_t, int32_t>, int32_t>;
designcolumnmap& designcolumns() {
  static designcolumnmap columns;
  static const bool noticed = [] {
    tqappfile::addclosenotice([](const tqappfile* lib) {
      designcolumnmap& all = designcolumns();
      all.erase(all.lower_bound({lib, INT32_MIN, INT32_MIN}), all.upper_bound({lib, INT32_MAX, INT32_MAX}));
    });
    return true;
  }();
  (void)noticed;
  return columns;
}

// The line of the definitions whose column index is index; 0 when none.
int32_t definitionline(lsttype* list, int32_t index) {
  qlist lines(list);
  for (int32_t line = 1, count = list != nullptr ? list->linecnt() : 0; line <= count; ++line) {
    fldval mark, at;
    lines.getcval(line, 1, kInteger, 0, mark);
    lines.getcval(line, 2, kInteger, 0, at);
    if (mark.getlong() == kDefinitionMark && at.getlong() == index) return line;
  }
  return 0;
}

// A definitions list with the columns of a definition line; null when
// none can be made.
lsttype* newdefinitions() {
  qlist list;
  if (list.clear(listVariable) != 0) return nullptr;
  for (short col = 1; col <= kDefinitionColumns; ++col) {
    finfotype type;
    const bool text = std::any_of(std::begin(kGridColumnAtts), std::end(kGridColumnAtts),
                                  [&](const gridcolumnatt& e) { return e.text && e.column == col; });
    type.type = text ? kCharacter : kInteger;
    if (text) type.length = finfotype::kMaxVarLength;
    if (list.addcol(col, type, nullptr) != col) {
      list = qnil;
      return nullptr;
    }
  }
  return list.getlist();
}

// Adds the line of column index with the defaults; false when it cannot.
bool adddefinition(lsttype* list, int32_t index) {
  qlist lines(list);
  const int32_t line = lines.insline(0, nullptr, 0);
  if (line <= 0) return false;
  const int32_t defaults[kDefinitionColumns] = {kDefinitionMark, index, kDefaultColumnWidth, 0, 0, 0, 1,
                                                kDefaultColumnColour, kDefaultColumnColour, 0, 0,
                                                kDefaultColumnColour, kDefaultColumnColour, 1};
  for (short col = 1; col <= kDefinitionColumns; ++col) {
    if (col == 6 || col == 11) continue;  // the texts start empty
    fldval v;
    v.setlong(defaults[col - 1]);
    lines.putcval(line, col, v);
  }
  return true;
}

bool gridcolumnattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                      fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  const gridcolumnatt* att = nullptr;
  for (const gridcolumnatt& e : kGridColumnAtts)
    if (e.attnum == a) att = &e;
  if (att == nullptr && a != kAttDesignColumn) return false;
  fldval given;
  const bool have = assignedvalue(item, b, vp, given);
  heldobject held(cls, number, 0, true);
  if (!held || held.type() != kDataGrid) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  int32_t& design = designcolumns()[{cls.app, cls.cls, fmt.getfldident(number)}];
  fldval definitions = rowcolumn(*record, kGridDefinitions);
  lsttype* list = definitions.gettype() == kList ? definitions.getlist(0, 1, 0) : nullptr;
  const int32_t line = definitionline(list, design - 1);
  if (b == kOpGet) {
    if (att == nullptr) {
      result.setlong(design);
      return true;
    }
    if (line == 0 && att->text) return false;
    fldval v;
    if (line != 0) qlist(list).getcval(line, att->column, att->text ? kCharacter : kInteger, 0, v);
    if (att->text) {
      str255 text;
      v.getchar(text, 0);
      result.setchar(text, 0);
    } else {
      result.setlong(line != 0 ? v.getlong() : 0);
    }
    return true;
  }
  if (!have) {
    result.setlong(0);
    return true;
  }
  bool changed = false;
  if (att == nullptr) {
    design = given.getlong();
    if (definitionline(list, design - 1) == 0) {
      std::unique_ptr<lsttype> made(list == nullptr ? newdefinitions() : nullptr);
      lsttype* into = list != nullptr ? list : made.get();
      if (into == nullptr || !adddefinition(into, design - 1)) merror();
      if (made) definitions.setlist(made.release(), 1, 0);
      changed = true;
    }
  } else if (line != 0) {
    fldval v;
    if (att->text) {
      str255 text;
      given.getchar(text, 0);
      v.setchar(text, 0);
    } else {
      v.setlong(given.getlong());
    }
    qlist(list).putcval(line, att->column, v);
    changed = true;
  }
  if (!changed) {
    result.setlong(1);
    return true;
  }
  record = recordof(fmt, number, 1);
  bool done = record != nullptr && setrowcolumn(*record, kGridDefinitions, definitions);
  if (done && att == nullptr) {
    fldval marked;
    marked.setlong(kHasDefinitions);
    done = setrowcolumn(*record, kGridHasDefinitions, marked);
  }
  fmt.setalt(kFmtColFields);
  done = store(cls) && done;
  result.setlong(done ? 1 : 0);
  return true;
}

// The events of a window or remote form record (956): the list of the
// events its field receives, with their codes, descriptions and
// parameters (operation 50). Read or assigned as a value only a remote
// form's component records have it: the events the object sends its
// methods, kept with the component's values.
constexpr short kAttEvents = 956, kOpEventList = 50;

bool eventsattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
  if (c != 0 || a != kAttEvents) return false;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet || b == kOpAssign) {
    if (item == nullptr) {
      result.setlong(1);
    } else if (instfmt(cls).gettype() == kFmtRemoteForm) {
      fldval v;
      const bool given = assignedvalue(item, b, vp, v);
      classholder h(cls);
      if (h.get() != nullptr &&
          wrcomp::designevents(*h.get(), number, b, given ? &v : nullptr, false, result,
                               tqiAppfmtobj::of(item, cls)) &&
          b == kOpAssign &&
          !store(cls))
        result.setlong(0);
    }
    return true;
  }
  if (b != kOpEventList) return false;
  heldobject held(cls, number, 0, true);
  if (!held) return false;
  crbtype* record = held.record();
  qlist events;
  tqfld::getEventList(instfmt(cls).gettype(), record, events, 1);
  result.setlist(events.getlist(), 1, 0);
  return true;
}

// A component record answers its component's properties by name: the
// values the record keeps for the component at design time.
bool componentnamed(const fmtref& cls, short number) {
  heldobject held(cls, number, 0);
  wrcomp::binding b;
  return held && wrcomp::findcomponent(*held.record(), b);
}

bool componentnamedattrib(tqitemref* item, const fmtref& cls, short number, const fldval& name, short a,
                          valpasstype& vp, fldval& result) {
  fldval v;
  const bool given = assignedvalue(item, a, vp, v);
  classholder h(cls);
  if (h.get() == nullptr) return false;
  if (!wrcomp::designattrib(*h.get(), number, wrcomp::platformtext(name), a, given ? &v : nullptr, result,
                            tqiAppfmtobj::of(item, cls)))
    return false;
  if (a == kOpAssign && result.getlong() != 0 && !store(cls)) result.setlong(0);
  return true;
}

// A component record's properties by attribute number (minus the line of
// the property in the component's list), as the property inspector asks.
bool componentnumberattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c,
                           valpasstype& vp, fldval& result) {
  if (a >= 0 || c != 0) return false;
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  classholder h(cls);
  if (h.get() == nullptr ||
      !wrcomp::designattrib(*h.get(), number, a, b, given ? &v : nullptr, result, tqiAppfmtobj::of(item, cls)))
    return false;
  if (b == kOpAssign && result.getlong() != 0 && !store(cls)) result.setlong(0);
  return true;
}

// A record's designer property (1035), kept in its column 61 as a class
// keeps its own in its header: only classes of the designer kind hold it.
constexpr short kAttDesigner = 1035, kObjDesigner = 61;

bool designerattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                    fldval& result) {
  if (c != 0 || a != kAttDesigner) return false;
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const bool designer = cls.isQUorvelClass();
  if (b == kOpAssign && designer && given) record = recordof(fmt, number, 1);
  bool changed = false;
  if (!wrprops::designerproperty(designer, record, kObjDesigner, b, given ? &v : nullptr, result, changed))
    return false;
  if (changed) {
    fmt.setalt(number > kFirstBackground ? kFmtColBackground : kFmtColFields);
    if (!store(cls)) result.setlong(0);
  }
  return true;
}

// A complex grid's objects of each of its parts are its one objects
// group (479 to 481) and its one background objects group (482 to 484).
constexpr short kFirstGridGroup = 479, kLastGridGroup = 484, kFirstGridBackGroup = 482;
constexpr short kClassObjects = 151, kClassBackObjects = 152;

bool gridgroupattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                     fldval& result) {
  if (a < kFirstGridGroup || a > kLastGridGroup || item == nullptr) return false;
  {
    heldobject held(cls, number, 0, true);
    if (!held || held.type() != kComplexGrid) return false;
  }
  const bool back = a >= kFirstGridBackGroup;
  const short group = back ? kClassBackObjects : kClassObjects;
  if (b == kOpGet && c == 0) {
    tqitemref* copy = item->dup(nullptr);
    tqitemref* made = copy->makeattitem(classloc(cls), group, 0);
    if (made == nullptr) delete copy;
    result.setitemref(made, made != nullptr ? 1 : 0);
    return true;
  }
  return tqiAppfmt::objectsin(item, cls, instfmt(cls).gettype(), number, back ? 1 : 0, group, b, c, vp, result);
}

// The descriptions (operation 2) a record gives of some attributes in
// place of their own: a report section's first-page option (780), a
// headed or tree list's in-place editing (279) and a tree list's node
// methods (first, add, remove, count), a remote form's redraw (327).
constexpr short kOpDescription = attnums::kDesc;
struct describedatt {
  short attnum;
  int32_t type;  // the field type, or kAnyType
  short text;
};
constexpr int32_t kAnyType = -1, kFormOnly = -2;
constexpr describedatt kDescribed[] = {
    {780, kAnyType, 2015}, {279, kHeadedList, 1959}, {279, kTreeList, 1995}, {42, kTreeList, 1961},
    {44, kTreeList, 1963}, {49, kTreeList, 1965},    {53, kTreeList, 1960},  {327, kFormOnly, 2002},
};

bool descriptionattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result) {
  if (c != 0 || b != kOpDescription) return false;
  heldobject held(cls, number, 0);
  if (!held) return false;
  const int32_t type = held.type();
  const bool form = held.fmt().getfmtty() == kFmtRemoteForm;
  for (const describedatt& d : kDescribed) {
    if (d.attnum != a || (d.type == kFormOnly ? !form : d.type != kAnyType && d.type != type)) continue;
    str255 text;
    attnums::getdescstr(d.text, text);
    result.setchar(text, 0);
    return true;
  }
  return false;
}

// The choices of a picture's entry name (931) and of a data grid column's
// picture format (1017): the picture formats the program and its
// component libraries know, and the entry for all of them.
constexpr short kAttColumnPictureFormat = 1017;

bool picturelistattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result) {
  if (c != 0 || b != kOpList || (a != kAttPictureName && a != kAttColumnPictureFormat)) return false;
  heldobject held(cls, number, 0);
  if (!held) return false;
  const int32_t type = held.type();
  if (type != (a == kAttPictureName ? kPictureType : kDataGrid)) return false;
  if (lsttype* list = gBuildPictList(0, 1)) {
    result.setlist(list, 1, 0);
  } else {
    attnums::doPropListNames(result, {});
  }
  return true;
}

// A record assigned as a whole (attribute 9): parameter 1 is an object
// item of a class of the same kind; this record becomes a copy of that
// one (its name and every column of its record), keeping its own number,
// ident and place in its container. 0 when the item names no such record or the copy
// cannot be made.
constexpr short kAttWhole = 9;

bool wholeattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                 fldval& result) {
  if (a != kAttWhole || b != kOpGet || c != 0) return false;
  fldval given;
  tqitemref* from = item != nullptr && item->getparmval(1, vp, given) && given.gettype() == kItemref
                        ? given.getliveitem()
                        : nullptr;
  auto* source = dynamic_cast<tqiAppfmtobj*>(from);
  const fmtty kind = instfmt(cls).gettype();
  const bool back = number > kFirstBackground;
  bool done = source != nullptr && source->isback() == (back ? 1 : 0) && fmtref::isvalid(source->fref()) &&
              instfmt(source->fref()).gettype() == kind;
  // The source's name and the columns of its record, taken as values of
  // their own before this class's record is read (it may be the same
  // class, which keeps one record buffer).
  str255 name;
  std::vector<fldval> columns;
  if (done) {
    classholder other(source->fref());
    const short at = source->getfldno();
    crbtype* own = other.get() != nullptr && at >= 1 ? recordof(*other.get(), at, 0) : nullptr;
    done = own != nullptr;
    if (done && !source->isback()) other->getfldname(at, name);
    short err = 0;
    std::unique_ptr<crbtype> copy(done ? new crbtype(own, err) : nullptr);
    done = copy != nullptr && err == 0;
    // A plain-text tooltip would be lost in this record's calculation
    // column: it comes as the calculation its text makes.
    const fmtref there = source->fref();
    fldval* tooltip = nullptr;
    if (done) copy->getfvalp(convrec::kObjTooltip, tooltip, 1);
    if (tooltip != nullptr) tokenisetooltip(*tooltip, there);
    // A record of another class names that class's variables (its data
    // name among them): the copy names this class's of the same names,
    // this class taking over the ones it lacks.
    if (done && (there.app != cls.app || there.cls != cls.cls)) done = wrcarryvariables(cls, there, copy.get()) == 0;
    for (short col = 1; done && col <= convrec::kObjColumns; ++col) {
      fldval* held = nullptr;
      copy->getfvalp(col, held, 0);
      columns.emplace_back();
      if (held != nullptr) {
        columns.back() = *held;
        columns.back().makemine1();
      }
    }
  }
  classholder h(cls);
  done = done && h.get() != nullptr;
  appfmt* fmt = h.get();
  crbtype* record = done ? heldrecord(*fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    const int32_t link = static_cast<int32_t>(record->getlong(convrec::kObjLink));
    for (short col = 1; col <= convrec::kObjColumns; ++col)
      if (col != convrec::kObjLink) record->putfval(col, columns[static_cast<size_t>(col - 1)]);
    record->setlong(convrec::kObjLink, link);
    if (!back) fmt->setfldname(number, name);
    fmt->setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The type questions of a window record's attributes (operations 4 to 6:
// type, subtype and length) and the kind of calculation of its texts
// (operation 30): a data name is a character value of 255, a text or
// calculation one of any length, a picture object's data a picture, the
// holder an item.
constexpr short kOpType = 4, kOpSubtype = 5, kOpLength = 6, kOpKind = 30;
constexpr int32_t kDataNameLength = 255, kTextLength = 100000000;
constexpr short kAttListName = 435, kAttListData = 432, kAttCalculation = 436, kAttFieldText = 579,
                kAttPictureData = 445, kAttPrintIf = 1065;

bool typeattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result) {
  if (c != 0 || (b != kOpType && b != kOpSubtype && b != kOpLength && b != kOpKind)) return false;
  const bool dataname = a == kAttData || a == kAttListName;
  const bool data = a == kAttObjectText || a == kAttCalculation || a == kAttFieldText || a == kAttListData ||
                    a == kAttPictureData || a == kAttPrintIf;
  const bool calc = a == kAttTooltip || a == kAttClassName;
  if (!dataname && !data && !calc && a != kAttContainerItem) return false;
  heldobject held(cls, number, 0);
  if (!held) return false;
  crbtype* record = held.record();
  const auto type = held.type();
  const bool picture = type == kPictureObject || (type == kBackObjectField && record->getlong(convrec::kObjStyle) == kPictureObject);
  if (b == kOpKind) {
    if (a == kAttContainerItem) return false;
    const short kind = dataname ? 1
                       : calc   ? textcalckind(cls)
                       : picture ? static_cast<short>(16)
                                 : wrrec::defaultkind(*record, type);
    result.setlong(kind);
    return true;
  }
  if (a == kAttContainerItem) tqitemref::finfotofval(b, kItemref, 0, 0, result);
  else if (a == kAttPictureData && picture) tqitemref::finfotofval(b, kPicture, 0, 0, result);
  else tqitemref::finfotofval(b, kCharacter, 0, dataname ? kDataNameLength : kTextLength, result);
  return true;
}

// Tab panes and page panes keep their settings in the row of column 3:
// the style and option bits (1), the icon-only option of one row of tabs
// (2), the colours of the current tab and of the others (4, 5), the list
// of panes (8: per line the caption and the tooltip as calculations, the
// icon id and, for page panes, the page name) and the pane the class's
// attributes address (9). A tab's style is one of the constants 674 to
// 678, its place one of 679 and 680.
constexpr int32_t kTabPaneType = 23, kPagePaneType = 27;
constexpr short kPaneFlags = 1, kPaneIconsOnly = 2, kPaneCurrentColour = 4, kPaneTabColour = 5, kPaneList = 8,
                kPaneCurrent = 9;
constexpr short kPaneCaption = 1, kPaneTip = 2, kPaneIcon = 3, kPanePage = 4;
constexpr int32_t kMostPanes = 32, kPaneNameLength = 80, kPageNameLength = 255;
constexpr size_t kMostCaption = 255;
constexpr int32_t kResNewPane = 19499;
constexpr char kPaneSeparator = 13;
constexpr short kAttPaneIcon = 250, kAttPaneCurrentColour = 832, kAttPaneTabColour = 833, kAttPaneCount = 797,
                kAttPaneCount2 = 840, kAttPaneCount3 = 866, kAttPaneCaption = 841, kAttPanePlace = 842,
                kAttPaneStyle = 843, kAttPaneIcons = 844, kAttPaneFocus = 845, kAttPaneRows = 846,
                kAttPaneIconsOnly = 847, kAttPaneIconId = 848, kAttPaneTip = 849, kAttPaneNumber = 864,
                kAttPaneNumber2 = 865, kAttPaneCaptions = 928, kAttPaneTips = 929, kAttPageName = 1079;
constexpr short kFirstPanePlace = 679, kLastPanePlace = 680, kFirstPaneStyle = 674, kLastPaneStyle = 678;
constexpr uint32_t kPaneBottom = 0x4, kPaneShowIcons = 0x100, kPaneOneRow = 0x200, kPaneTakesFocus = 0x800,
                   kPaneIdeStyle = 0x10000000, kPaneStyleKeep = 0x0FFFFF0F, kPaneRounded = 0x40,
                   kPaneTriangle = 0x20, kPaneTheme = 0x80;
// The style bits of styles 0 to 4 (1 has none), and the style they read as.
constexpr uint32_t kPaneStyleBits[] = {kPaneIdeStyle, 0, kPaneRounded, kPaneOneRow | kPaneTriangle,
                                       kPaneOneRow | kPaneTheme};

bool paneattnum(short a) {
  switch (a) {
    case kAttPaneCurrentColour: case kAttPaneTabColour: case kAttPaneCount: case kAttPaneCount2:
    case kAttPaneCount3: case kAttPaneCaption: case kAttPanePlace: case kAttPaneStyle: case kAttPaneIcons:
    case kAttPaneFocus: case kAttPaneRows: case kAttPaneIconsOnly: case kAttPaneIconId: case kAttPaneTip:
    case kAttPaneNumber: case kAttPaneNumber2: case kAttPaneCaptions: case kAttPaneTips: case kAttPageName:
      return true;
    default: return false;
  }
}

int32_t panestyle(uint32_t flags) {
  if (flags & kPaneIdeStyle) return 0;
  if (flags & kPaneRounded) return 2;
  if (flags & kPaneTriangle) return 3;
  if (flags & kPaneTheme) return 4;
  return 1;
}

std::string valuetext(fldval v) {
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = kCsetNative;
  hptrlock lock;
  v.getchar(p, n, lock, cs, 0);
  return n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void settext(fldval& v, const std::string& text) {
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

// The pane list of a settings row: the list itself, its number of panes
// (a single-row value is one) and the pane addressed, kept from 1 to that
// number.
struct panes {
  fldval value;
  qlist list;
  int32_t count = 0;
  int32_t current = 1;
};

void panesof(crbtype& record, panes& p) {
  p.value = rowcolumn(record, kPaneList);
  if (p.value.gettype() == kList || p.value.gettype() == kRow) {
    if (lsttype* l = p.value.getlist(0, 1, 0)) {
      p.list = l;
      p.count = p.value.getsubtype() == 1 ? 1 : p.list.linecnt();
    }
  }
  const int32_t c = rowcolumn(record, kPaneCurrent).getlong();
  p.current = c < 1 ? 1 : (c > p.count && p.count > 0 ? p.count : c);
}

// A new pane list of three columns: caption, tooltip and icon id.
bool newpanelist(qlist& list) {
  if (list.clear(listVariable) != 0) return false;
  finfotype text, number;
  text.type = kCharacter;
  text.length = kPageNameLength;
  number.type = kInteger;
  return list.addcol(kPaneCaption, text, nullptr) == kPaneCaption && list.addcol(kPaneTip, text, nullptr) == kPaneTip &&
         list.addcol(kPaneIcon, number, nullptr) == kPaneIcon;
}

// The text of a caption or tooltip cell: its calculation as text, or the
// text a cell holds as plain text.
std::string panecelltext(qlist& list, int32_t line, short col, const locptype& at) {
  if (!list.isvalid() || line < 1 || line > list.linecnt() || col > list.colcnt()) return {};
  fldval* v = nullptr;
  list.getcvalp(line, col, v, 0);
  if (v == nullptr || v->isnull() || v->isempty()) return {};
  if (v->gettype() == kCharacter) return valuetext(*v);
  return calcvaluetext(at, v);
}

// A caption or tooltip given as text, tokenised at the class as a
// calculation of kind 0 (an empty text: none); false when it does not
// tokenise.
bool panecalc(const std::string& text, const locptype& at, fldval& calc) {
  if (text.empty()) {
    calc.setnull(fftCalculation, 0);
    return true;
  }
  return calc.toksetcalc(at, 0, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                         static_cast<int32_t>(text.size())) == 0;
}

// A cell of the pane list takes a value as it is: a caption is kept as a
// calculation in its column of text.
bool putpanecell(qlist& list, int32_t line, short col, const fldval& value) {
  fldval* cell = nullptr;
  list.getcvalp(line, col, cell, 1);
  if (cell == nullptr) return false;
  *cell = value;
  cell->makemine1();
  return true;
}

// The pane list takes a fourth column, the page names: a new list with
// the panes' captions, tooltips and icons.
bool widenpanelist(panes& p) {
  qlist wide;
  finfotype text;
  text.type = kCharacter;
  text.length = kPageNameLength;
  if (!newpanelist(wide) || wide.addcol(kPanePage, text, nullptr) != kPanePage) return false;
  for (int32_t line = 1; line <= p.count; ++line) {
    if (wide.insline(line, nullptr, 0) != line) return false;
    for (short col = kPaneCaption; col <= kPaneIcon && col <= p.list.colcnt(); ++col) {
      fldval* cell = nullptr;
      p.list.getcvalp(line, col, cell, 0);
      if (cell != nullptr && !putpanecell(wide, line, col, *cell)) return false;
    }
  }
  p.value.setlist(wide.getlist(), 1, 0);
  p.list = wide.getlist();
  return true;
}

// The settings row takes the pane list again, and the class is stored.
bool storepanes(appfmt& fmt, const fmtref& cls, short number, panes& p) {
  crbtype* record = recordof(fmt, number, 1);
  if (record == nullptr) return false;
  if (!setrowcolumn(*record, kPaneList, p.value)) return false;
  fmt.setalt(kFmtColFields);
  return store(cls);
}

bool setpanesetting(appfmt& fmt, const fmtref& cls, short number, short col, int32_t n) {
  crbtype* record = recordof(fmt, number, 1);
  if (record == nullptr) return false;
  fldval v;
  v.setlong(n);
  if (!setrowcolumn(*record, col, v)) return false;
  fmt.setalt(kFmtColFields);
  return store(cls);
}

// The number of panes becomes n (1 to 32): new lines take a default
// caption with their number, lines past it go.
bool setpanecount(panes& p, int32_t n) {
  if (!p.list.isvalid()) {
    if (!newpanelist(p.list)) return false;
    p.value.setlist(p.list.getlist(), 1, 0);
  }
  if (n < p.count) return p.list.setfinalline(n) == 0 || p.list.linecnt() == n;
  for (int32_t line = p.list.linecnt() + 1; line <= n; ++line) {
    str255 caption;
    rstr(kResNewPane, caption);
    caption.insertstr(str255(std::to_string(line).c_str(), kCsetNative));
    if (caption.len() > kPaneNameLength) caption.setlen(kPaneNameLength);
    if (p.list.insline(line, nullptr, 0) != line) return false;
    fldval cell;
    cell.setchar(caption, 0);
    p.list.putcval(line, kPaneCaption, cell);
  }
  return true;
}

// The captions (or tooltips) of every pane, each followed by a carriage
// return; assigned from such a text, a pane after the last return
// getting an empty one. False when a piece does not tokenise: the panes
// before it keep theirs.
std::string allpanetexts(panes& p, short col, const locptype& at) {
  std::string all;
  for (int32_t line = 1; line <= p.count; ++line) {
    all += panecelltext(p.list, line, col, at);
    all += kPaneSeparator;
  }
  return all;
}

bool setallpanetexts(panes& p, short col, const std::string& text, const locptype& at) {
  std::string rest = text;
  bool more = true;
  for (int32_t line = 1; line <= p.count; ++line) {
    std::string piece;
    if (more) {
      const size_t cr = rest.find(kPaneSeparator);
      piece = rest.substr(0, cr);
      if (cr == std::string::npos) more = false;
      else rest.erase(0, cr + 1);
    }
    if (col == kPaneCaption && piece.size() > kMostCaption) piece.resize(kMostCaption);
    fldval calc;
    if (!panecalc(piece, at, calc) || !putpanecell(p.list, line, col, calc)) return false;
  }
  return true;
}

// What pane attribute a of a record reads: its settings row's flags, pane
// list and addressed pane given.
bool panevalue(short a, crbtype& record, uint32_t flags, panes& p, const locptype& at, fldval& result) {
  const bool addressed = p.current <= p.count;
  switch (a) {
    case kAttPaneCount:
    case kAttPaneCount2:
    case kAttPaneCount3: result.setlong(p.count); break;
    case kAttPaneNumber:
    case kAttPaneNumber2: result.setlong(p.current); break;
    case kAttPaneCaption: settext(result, panecelltext(p.list, p.current, kPaneCaption, at)); break;
    case kAttPaneTip: settext(result, panecelltext(p.list, p.current, kPaneTip, at)); break;
    case kAttPaneIconId: {
      fldval cell;
      if (addressed) p.list.getcval(p.current, kPaneIcon, kInteger, 0, cell);
      result.setlong(addressed ? cell.getlong() : 0);
      break;
    }
    case kAttPageName: {
      fldval* cell = nullptr;
      if (addressed && p.list.colcnt() >= kPanePage) p.list.getcvalp(p.current, kPanePage, cell, 0);
      settext(result, cell != nullptr && !cell->isnull() ? valuetext(*cell) : std::string());
      break;
    }
    case kAttPaneCaptions: settext(result, allpanetexts(p, kPaneCaption, at)); break;
    case kAttPaneTips: settext(result, allpanetexts(p, kPaneTip, at)); break;
    case kAttPaneCurrentColour: result.setlong(rowcolumn(record, kPaneCurrentColour).getlong()); break;
    case kAttPaneTabColour: result.setlong(rowcolumn(record, kPaneTabColour).getlong()); break;
    case kAttPanePlace: result.setconstant(kFirstPanePlace, kLastPanePlace, (flags & kPaneBottom) ? 1 : 0); break;
    case kAttPaneStyle: result.setconstant(kFirstPaneStyle, kLastPaneStyle, panestyle(flags)); break;
    case kAttPaneIcons: result.setlong((flags & kPaneShowIcons) ? 1 : 0); break;
    case kAttPaneFocus: result.setlong((flags & kPaneTakesFocus) ? 1 : 0); break;
    case kAttPaneRows: result.setlong((flags & kPaneOneRow) ? 0 : 1); break;
    case kAttPaneIconsOnly: {
      const auto only = static_cast<uchar>(rowcolumn(record, kPaneIconsOnly).getlong());
      result.setlong((flags & kPaneOneRow) && only == 1 ? 1 : 0);
      break;
    }
    default: return false;
  }
  return true;
}

// Pane attribute a of record number assigned v: whether it was taken.
bool paneassign(short a, appfmt& fmt, const fmtref& cls, short number, uint32_t flags, panes& p,
                const locptype& at, fldval& v) {
  const bool addressed = p.current <= p.count;
  const bool on = static_cast<uchar>(v.getlong()) == 1;
  const auto setflags = [&](uint32_t now) {
    return now == flags || setpanesetting(fmt, cls, number, kPaneFlags, static_cast<int32_t>(now));
  };
  switch (a) {
    case kAttPaneCount:
    case kAttPaneCount2:
    case kAttPaneCount3: {
      const int32_t n = v.getlong();
      return n >= 1 && n <= kMostPanes && setpanecount(p, n) && storepanes(fmt, cls, number, p);
    }
    case kAttPaneNumber:
    case kAttPaneNumber2: {
      const int32_t n = v.getlong();
      return n >= 1 && n <= p.count && setpanesetting(fmt, cls, number, kPaneCurrent, n);
    }
    case kAttPaneCaption:
    case kAttPaneTip: {
      fldval calc;
      return addressed && panecalc(valuetext(v), at, calc) &&
             putpanecell(p.list, p.current, a == kAttPaneCaption ? kPaneCaption : kPaneTip, calc) &&
             storepanes(fmt, cls, number, p);
    }
    case kAttPaneIconId: {
      fldval id;
      id.setlong(v.getlong());
      return addressed && putpanecell(p.list, p.current, kPaneIcon, id) && storepanes(fmt, cls, number, p);
    }
    case kAttPageName: {
      if (!addressed || (p.list.colcnt() < kPanePage && !widenpanelist(p))) return false;
      std::string name = valuetext(v);
      if (name.size() > static_cast<size_t>(kPageNameLength)) name.resize(kPageNameLength);
      fldval cell;
      settext(cell, name);
      return putpanecell(p.list, p.current, kPanePage, cell) && storepanes(fmt, cls, number, p);
    }
    case kAttPaneCaptions:
    case kAttPaneTips: {
      // A piece that does not tokenise stops the assignment: the panes
      // before it keep what they took, and the answer says it failed.
      const bool taken = setallpanetexts(p, a == kAttPaneCaptions ? kPaneCaption : kPaneTip, valuetext(v), at);
      return storepanes(fmt, cls, number, p) && taken;
    }
    case kAttPaneCurrentColour:
    case kAttPaneTabColour:
      return setpanesetting(fmt, cls, number, a == kAttPaneCurrentColour ? kPaneCurrentColour : kPaneTabColour,
                            v.getlong());
    case kAttPanePlace: {
      // A value of no place (or below, of no style) changes nothing; unlike
      // the open field, the class's record still answers the assignment
      // as taken.
      uchar ok = 0;
      const int32_t place = v.getlong(kFirstPanePlace, kLastPanePlace, &ok);
      return setflags(ok ? (place != 0 ? flags | kPaneBottom : flags & ~kPaneBottom) : flags);
    }
    case kAttPaneStyle: {
      uchar ok = 0;
      const int32_t style = v.getlong(kFirstPaneStyle, kLastPaneStyle, &ok);
      if (!ok) return true;
      if (!setflags((flags & kPaneStyleKeep) | kPaneStyleBits[style])) return false;
      flddesignsvc().inspectorline(kAttPaneRows);
      return true;
    }
    case kAttPaneIcons:
    case kAttPaneFocus: {
      const uint32_t bit = a == kAttPaneIcons ? kPaneShowIcons : kPaneTakesFocus;
      return on == ((flags & bit) != 0) || setflags(flags ^ bit);
    }
    case kAttPaneRows: {
      if (on == ((flags & kPaneOneRow) == 0)) return true;
      const bool done = setflags(flags ^ kPaneOneRow) && (!on || setpanesetting(fmt, cls, number, kPaneIconsOnly, 0));
      flddesignsvc().inspectorline(kAttPaneIconsOnly);
      return done;
    }
    case kAttPaneIconsOnly:
      return !(flags & kPaneOneRow) || setpanesetting(fmt, cls, number, kPaneIconsOnly, v.getlong() != 0 ? 1 : 0);
    default: return false;
  }
}

bool paneattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                fldval& result) {
  if (c != 0) return false;
  // The value is read before the record: reading it may reach other records.
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  const int32_t type = held.type();
  if (type != kTabPaneType && type != kPagePaneType) return false;
  if (a == kAttPaneIcon && type == kTabPaneType) a = kAttPaneIconId;
  if (!paneattnum(a)) return false;
  // What a tab pane alone answers, and a page pane alone.
  if ((a == kAttPaneCaptions || a == kAttPaneTips) && type != kTabPaneType) return false;
  if (a == kAttPageName && type != kPagePaneType) return false;
  const bool listed = a == kAttPaneCount || a == kAttPaneCount2 || a == kAttPaneCount3 || a == kAttPaneCaption ||
                      a == kAttPaneTip || a == kAttPaneNumber || a == kAttPaneNumber2;
  if (b == kOpKind && listed) {
    result.setlong(0);
    return true;
  }
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const auto flags = static_cast<uint32_t>(rowcolumn(*record, kPaneFlags).getlong());
  if (b == kOpCanAssign) {
    int32_t can = 1;
    if (a == kAttPaneRows) can = (flags & (kPaneTriangle | kPaneTheme)) ? 0 : 1;
    if (a == kAttPaneIconsOnly) can = (flags & kPaneOneRow) ? 1 : 0;
    result.setlong(can);
    return true;
  }
  if (b == kOpAssign && !given) return false;
  const locptype at = classloc(cls);
  panes p;
  panesof(*record, p);
  if (b == kOpGet) return panevalue(a, *record, flags, p, at, result);
  result.setlong(paneassign(a, fmt, cls, number, flags, p, at, v) ? 1 : 0);
  return true;
}

// The grid lines a complex grid record's format holds; -1 when it holds
// no list of them.
int32_t gridlines(crbtype& grid) {
  fldval* v = nullptr;
  grid.getfvalp(convrec::kObjStyle, v, 0);
  // A row the class has not read yet is still in its stored form.
  const bool row = v != nullptr && (v->getkind() == fvRowBuffer || v->getkind() == fvRowField);
  crbtype* format = row ? convrec::rowin(v, tblformatdef(), kTblColumns) : nullptr;
  if (format == nullptr) {
    // A format the class made or changed itself is a row value.
    fldval lines = rowcolumn(grid, kTblGridLines);
    lsttype* list = lines.gettype() == kList ? lines.getlist(0, 1, 0) : nullptr;
    return list != nullptr ? list->linecnt() : -1;
  }
  fldval* lines = nullptr;
  format->getfvalp(kTblGridLines, lines, 0);
  lsttype* list = lines != nullptr && lines->getkind() == fvList ? lines->getlist(0, 1, 0) : nullptr;
  return list != nullptr ? list->linecnt() : -1;
}

// A complex grid's format settings, kept in the format row of its
// record's column 3: flags of column 21 (some shown inverted), the resize
// mode (bit 0 of the mode kept inverted in bit 8, bit 1 in bit 10), line
// styles shown one higher than kept, sizes from 0 to 32767 (a row height
// of 0 refused), border styles as constants and colours.
enum gridformatkind : uchar { kGridFlag, kGridFlagInverted, kGridResize, kGridLine, kGridSize, kGridBorder, kGridLong };
struct gridformatatt {
  short attnum;
  gridformatkind kind;
  int32_t column;  // of the format row; the flag's mask for flags
};
constexpr gridformatatt kGridFormatAtts[] = {
    {477, kGridFlag, kTblShowHeader},
    {478, kGridFlag, kTblShowHeadings},
    {476, kGridFlag, kTblShowRowHead},
    {475, kGridFlag, kTblTabOn},
    {474, kGridFlag, kTblEnterRows},
    {1127, kGridFlag, kTblRowHeadSelects},
    {267, kGridFlagInverted, kTblRowHeadFixed},
    {1116, kGridFlagInverted, kTblHeaderFixed},
    {932, kGridResize, kTblResizeLow | kTblResizeHigh},
    {487, kGridLine, kTblHeaderLine}, {488, kGridLine, kTblHeadingLine}, {489, kGridLine, kTblRowsLine},
    {281, kGridLine, kTblRowHeadLine}, {282, kGridLong, kTblRowHeadColour},
    {515, kGridSize, kTblHeaderHeight}, {516, kGridSize, kTblHeadingHeight}, {280, kGridSize, kTblRowHeadWidth},
    {517, kGridSize, kTblRowHeight},   {283, kGridBorder, kTblHeaderBorder}, {284, kGridBorder, kTblHeadingBorder},
    {285, kGridBorder, kTblRowHeadBorder}, {286, kGridBorder, kTblRowsBorder}, {287, kGridLong, kTblHeaderFill},
    {288, kGridLong, kTblHeadingFill}, {289, kGridLong, kTblRowHeadFill},
};
constexpr short kAttRowHeight = 517;
constexpr int32_t kMostGridSize = 32767, kLastLineStyle = 16;
constexpr short kFirstResizeMode = 602, kLastResizeMode = 605;
constexpr auto kResizeLow = static_cast<uint32_t>(kTblResizeLow), kResizeHigh = static_cast<uint32_t>(kTblResizeHigh);

bool gridformatattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c,
                      valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  const gridformatatt* att = nullptr;
  for (const gridformatatt& e : kGridFormatAtts)
    if (e.attnum == a) att = &e;
  if (att == nullptr) return false;
  // The value is read before the record: reading it may reach other records.
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held || held.type() != kComplexGrid) return false;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b != kOpGet && b != kOpAssign) {
    result.setlong(0);
    return true;
  }
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const auto flags = static_cast<uint32_t>(rowcolumn(*record, kTblFlags).getlong());
  const auto bit = static_cast<uint32_t>(att->column);
  if (b == kOpGet) {
    const int32_t stored = att->kind == kGridFlag || att->kind == kGridFlagInverted || att->kind == kGridResize
                               ? 0
                               : rowcolumn(*record, att->column).getlong();
    switch (att->kind) {
      case kGridFlag: result.setlong((flags & bit) ? 1 : 0); break;
      case kGridFlagInverted: result.setlong((flags & bit) ? 0 : 1); break;
      case kGridResize: {
        const int32_t mode = ((flags & kResizeHigh) ? 2 : 0) + ((flags & kResizeLow) ? 0 : 1);
        result.setconstant(kFirstResizeMode, kLastResizeMode, mode);
        break;
      }
      case kGridLine: result.setlong(stored + 1); break;
      case kGridBorder: result.setconstant(kNoBorderConstant, tqfld::kLastEdgeStyleConstant, stored); break;
      default: result.setlong(stored);
    }
    return true;
  }
  if (!given) return false;
  // The value checked before the row is taken for change.
  const int32_t n = v.getlong();
  bool ok = true;
  int32_t put = n;
  uint32_t word = flags;
  switch (att->kind) {
    case kGridFlag: word = n != 0 ? flags | bit : flags & ~bit; break;
    case kGridFlagInverted: word = n != 0 ? flags & ~bit : flags | bit; break;
    case kGridResize: {
      uchar isconst = 0;
      const int32_t mode = v.getlong(kFirstResizeMode, kLastResizeMode, &isconst);
      ok = isconst != 0;
      word = (flags & ~bit) | ((mode & 1) ? 0u : kResizeLow) | ((mode & 2) ? kResizeHigh : 0u);
      break;
    }
    case kGridLine:
      ok = n >= 1 && n <= kLastLineStyle;
      put = n - 1;
      break;
    case kGridSize: ok = n >= 0 && n <= kMostGridSize && !(a == kAttRowHeight && n == 0); break;
    case kGridBorder: {
      uchar isconst = 0;
      put = v.getlong(kNoBorderConstant, tqfld::kLastEdgeStyleConstant, &isconst);
      ok = isconst != 0;
      break;
    }
    default: break;
  }
  const bool inflags = att->kind == kGridFlag || att->kind == kGridFlagInverted || att->kind == kGridResize;
  record = ok ? recordof(fmt, number, 1) : nullptr;
  ok = record != nullptr;
  if (ok) {
    fldval stored;
    stored.setlong(inflags ? static_cast<int32_t>(word) : put);
    ok = setrowcolumn(*record, static_cast<short>(inflags ? kTblFlags : att->column), stored);
  }
  if (ok) {
    fmt.setalt(kFmtColFields);
    ok = store(cls);
  }
  result.setlong(ok ? 1 : 0);
  return true;
}

// The link of a record added inside field record container, from the
// place the call gives in it at parameter first (first moves past it): a
// scroll box or group box takes no place, a tab pane or page pane a page
// from 1, a complex grid a part (none, header, heading or row) and a
// column from 0 to one past its last grid line. False for a place that is
// not valid, or a container of another kind.
bool placein(appfmt& fmt, short container, tqitemref* item, valpasstype& vp, short& first, int32_t& link) {
  if (container < 1 || container > fmt.getownfldcnt()) return false;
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
    const int32_t to = static_cast<int32_t>(record->getlong(convrec::kObjLink)) & kLinkRecordMask;
    return to >= 1 && to <= c->getownfldcnt() ? static_cast<short>(to) : static_cast<short>(0);
  }
  std::vector<short> containersof(const fmtref& cls) override {
    classholder c(cls);
    if (c.get() == nullptr) return {0};
    const short count = c->getbfldcnt(), fields = c->getownfldcnt();
    std::vector<short> in(static_cast<size_t>(count) + 1, 0);
    for (short n = 1; n <= count; ++n) {
      crbtype* record = recordof(*c.get(), static_cast<short>(kFirstBackground + n), 0);
      const int32_t to = record ? static_cast<int32_t>(record->getlong(convrec::kObjLink)) & kLinkRecordMask : 0;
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
           wrrec::dataattrib(item, cls, number, a, b, c, vp, result);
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
    if (container != 0 && !placein(fmt, container, item, vp, first, link)) return 0;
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
constexpr short kAttFormColour = 721;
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
    if (container != 0 && !placein(fmt, container, item, vp, first, link)) return 0;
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
           (mWindow && paneattrib(item, cls, n, a, b, c, vp, result)) ||
           recordattrib(item, cls, n, mWindow, a, b, c, vp, result) ||
           (!mWindow && (wrrec::reportattrib(item, cls, n, a, b, c, vp, result) ||
                         placeattrib(cls, n, false, a, b, c, result))) ||
           flagattrib(item, cls, n, mWindow, a, b, c, vp, result) ||
           valueattrib(item, cls, n, mWindow, a, b, c, vp, result) ||
           settingattrib(item, cls, n, mWindow, a, b, c, vp, result) ||
           (mWindow && (gridgroupattrib(item, cls, n, a, b, c, vp, result) ||
                        picturelistattrib(cls, n, a, b, c, result) || columnattrib(item, cls, n, a, b, c, vp, result) ||
                        rowattrib(item, cls, n, a, b, c, vp, result) ||
                        calcattrib(item, cls, n, a, b, c, vp, result) ||
                        packedattrib(item, cls, n, a, b, c, vp, result) ||
                        fieldclassattrib(item, cls, n, a, b, c, vp, result) ||
                        placeattrib(cls, n, true, a, b, c, result) ||
                        namesattrib(item, cls, n, a, b, c, vp, result) ||
                        gridcolumnattrib(item, cls, n, a, b, c, vp, result) ||
                        eventsattrib(item, cls, n, a, b, c, vp, result) ||
                        wholeattrib(item, cls, n, a, b, c, vp, result) ||
                        typeattrib(cls, n, a, b, c, result) ||
                        wrrec::dataattrib(item, cls, n, a, b, c, vp, result) ||
                        gridformatattrib(item, cls, n, a, b, c, vp, result)));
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
    const int32_t link = static_cast<int32_t>(record->getlong(convrec::kObjLink));
    const int32_t to = link & kLinkRecordMask;
    if (to < from) return;
    recordof(fmt, k, 1)->setlong(convrec::kObjLink, (link & ~kLinkRecordMask) | (to + 1));
  }

  // An object or section of a report class before record position (0: at
  // the end): the type, then its line, left, height and width, lengths in
  // the user's unit and a text object's height from -1 to -10 in lines. A
  // section is a record section a page wide.
  static short addreport(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) {
    double values[kAddValues] = {};
    const short given = item->getparmcount(vp);
    for (short k = 0; k < kAddValues; ++k) {
      fldval v;
      if (first + k > given || !item->getparmval(static_cast<short>(first + k), vp, v)) {
        if (k == 0) return 0;
        continue;
      }
      if (k == 0) {
        int32_t named = 0;
        if (!fieldtypeof(v, named)) return 0;
        values[k] = named;
        continue;
      }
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
    record->setlong(kObjFlags2, static_cast<int32_t>(record->getlong(kObjFlags2)) | kNewColours);
    record->setlong(convrec::kObjFlags, static_cast<int32_t>(record->getlong(convrec::kObjFlags)) |
                                            (wrorder::isfloat(record) ? kFloatingFlag : 0) |
                                            newcalculated(*record, type));
    if (type == kSectionType) record->setlong(convrec::kObjSection, kRecordSection);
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

const bool kInstalled = [] {
  static backrecords windowback;
  static formatrecords windowfields(&windowback, true);
  static formatrecords reportobjects(nullptr, false);
  static remoteformrecords remoteformfields(&windowback);
  setclassobjects(kFmtWindow, &windowfields);
  setclassobjects(kFmtReport, &reportobjects);
  setclassobjects(kFmtRemoteForm, &remoteformfields);
  rformfmt::install();
  wrclassfmt::install();
  return true;
}();

}  // namespace
