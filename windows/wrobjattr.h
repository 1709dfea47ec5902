// What the files that answer the attributes of window and report class
// records share (private to windows/): the attribute and column numbers
// they have in common, the record held while a worker runs, and the
// attribute workers the class object groups of wrfmtobjs.cpp ask in turn
// (wrobjattribs.cpp, wrobjsettings.cpp, wrobjcomplex.cpp).

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "fields/tqfld.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "windows/wrrecords.h"

namespace wrobjattr {

constexpr int32_t kComplexGrid = 12;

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

// A record's border styles: "no border" (the constant before the edge
// styles) to the last edge style. No border is one of them, as it is for
// the field the record makes, so that it reads as itself and assigns.
constexpr short kNoBorderConstant = tqfld::kNoEdgeStyleConstant;

constexpr int32_t kLineType = 70;

using wrrec::kBackComponentType;
using wrrec::kComponentType;

constexpr int32_t kPictureType = 6;

// Attributes of a record besides its name and ident.
// A name a record cannot take: longer than it keeps.
constexpr int16_t kErrBadName = 1546;
constexpr short kAttNumber = kAttOrder;
constexpr short kAttType = kAttFieldType;
constexpr short kAttIsBack = 442;
constexpr short kAttData = kAttDataName;
// The field style a record takes (by name), kept by number in column 47.
constexpr short kObjFieldStyle = 47;
// The data name of an object record.
constexpr short kObjData = 9;
// The choices an attribute offers.
// Bounds of window records; a negative height from -10 is a number of
// text lines.
constexpr int32_t kMostCoordinate = 30000;
constexpr int32_t kMostLines = 10;

constexpr int32_t kPictureObject = 72;

// Flags that say when they can be assigned: 1014 only on picture
// objects, 462 only while the record has no resolution (column 63), the
// docked flag (attcodes.h) only on a field whose floating edges (kind 10,
// column 21) are beyond the plain ones.
constexpr short kAttPictureOnly = kAttTiled, kAttHasResolution = 462;

constexpr int32_t kBackObjectField = 19;

// Plain columns of window records, their numbers named in attcodes.h:
// the automatic tab value (519), the drag icon (549), a picture's entry
// name (931, pictures only, at most 15 characters), the group (722: the
// ident of another record, or none) and the lock (723).

constexpr int32_t kHeadedList = 30, kTreeList = 20, kStringGrid = 21, kDataGrid = 26, kTabStrip = 18,
                  kIconArray = 25, kCheckList = 22, kEntryType = 0, kPictureField = 6;

constexpr uint32_t b(int n) { return 1u << n; }


// Where a record sits and what it is: the item of the record that holds
// it (473: none when it sits in the window itself, as a report's records
// all do), its part of a complex grid that holds it (472, a constant of
// kGridNone on) and its column there (291); whether an entry field takes
// two lines (518: in a window high enough for two lines of its font, in a
// report not of the one line of height -1); 10 reads true, and 754 cannot
// be assigned.
constexpr short kAttSelfTrue = kAttCanAssign, kAttNoAssign = 754, kAttGridColumn = 291;
constexpr short kFirstGridPart = 360, kLastGridPart = 364;

constexpr short kAttColumnNames = kAttHeadings, kAttTabTexts = 831, kAttObjectText = kAttText;

// The workers: each answers the attributes it knows of record number of
// class cls (a, b and c as the notation asks them) and returns false for
// any other, which the next worker is asked.
bool swapfields(appfmt& fmt, const fmtref& cls, short a, short b);
bool assignedvalue(tqitemref* item, short op, valpasstype& vp, fldval& v);
locptype classloc(const fmtref& cls);
bool recordattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                  valpasstype& vp, fldval& result);
bool flagattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                valpasstype& vp, fldval& result);
bool valueattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                 valpasstype& vp, fldval& result);
bool settingattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                   valpasstype& vp, fldval& result);
bool columnattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result);
bool userinfo(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
              fldval& result);
bool setrowcolumn(crbtype& record, short col, fldval& value);
fldval rowcolumn(crbtype& record, short col);
bool rowattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
               fldval& result);
short textcalckind(const fmtref& cls);
void tokenisetooltip(fldval& tooltip, const fmtref& cls);
bool tipandclassattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                fldval& result);
bool packedattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result);
bool fieldclassattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                      fldval& result);
bool placeattrib(const fmtref& cls, short number, bool window, short a, short b, short c, fldval& result);
bool namesattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                 fldval& result);
bool gridcolumnattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                      fldval& result);
bool eventsattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result);
bool componentnamed(const fmtref& cls, short number);
bool componentnamedattrib(tqitemref* item, const fmtref& cls, short number, const fldval& name, short a,
                          valpasstype& vp, fldval& result);
bool componentnumberattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c,
                           valpasstype& vp, fldval& result);
bool designerattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                    fldval& result);
bool gridgroupattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                     fldval& result);
bool descriptionattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result);
bool picturelistattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result);
bool wholeattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                 fldval& result);
bool typeattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result);
bool paneattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                fldval& result);
int32_t gridlines(crbtype& grid);
bool gridformatattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c,
                      valpasstype& vp, fldval& result);

}  // namespace wrobjattr
