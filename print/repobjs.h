#pragma once
// The objects of a report class as a report run reads them: one record per
// object with its type, line, geometry, data name, calculation, numbered
// options, font, justification and, for a section marker, its section kind
// and placement settings. A run reads its class once, in line order.

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/fmtref.h"
#include "platform/fonts.h"
#include "platform/types.h"
#include "print/repfill.h"
#include "windows/wrsections.h"

struct locptype;
class crbtype;

// Object types of report classes.
enum : short {
  kRepField = 0,
  kRepPictureField = 6,
  kRepComponentField = 14,
  kRepText = 64,
  kRepRoundRect = 68,
  kRepOval = 69,
  kRepLine = 70,
  kRepRect = 71,
  kRepPicture = 72,
  kRepBorder = 73,
  kRepFieldNoWrap = 74,
  kRepComponent = 75,
  kRepSection = 80,
};


// The numbered options a run reads.
enum : short {
  kOptHidden = 12,
  kOptTotalled = 13,
  kOptCalculated = 14,
  kOptNoRepeat = 16,
  kOptSuppressLine = 17,
  kOptSuppressSection = 18,
  kOptParentheses = 20,
  kOptThousands = 21,
  kOptFloating = 22,
  kOptNullText = 25,
  kOptRecordSpacing = 35,
  kOptFirstPage = 36,  // header: not on page 1; footer: on page 1 too
  kOptFixedWidth = 37,
  kOptSlides = 38,
  kOptKeepSaved = 61,
  kOptKeepCounting = 62,
  kOptWraps = 63,
};

// An external component object's own record (its library, control and
// the property values it keeps): each copy of the object takes a copy of
// it, so a value changed on one copy leaves the others as they were.
class repcomponent {
 public:
  repcomponent();
  repcomponent(const repcomponent& other);
  repcomponent& operator=(const repcomponent& other);
  repcomponent(repcomponent&& other) noexcept;
  repcomponent& operator=(repcomponent&& other) noexcept;
  ~repcomponent();
  // Keeps a copy of a class's record of the object.
  void keep(crbtype* record);
  // Keeps a new record naming a component library and a control.
  void name(fldval library, fldval control);
  crbtype* get() const { return mRecord.get(); }

 private:
  std::unique_ptr<crbtype> mRecord;
};

struct wrinfotype {
  int32_t ident = 0;
  short field = 0;  // the class's field number of the object
  str255 name;      // the object's name in the class (empty: none)
  short type = 0;
  short line = 0;
  int32_t offset = 0;  // floating: points below the line's top
  int32_t left = 0;    // thousandths of an inch
  int32_t width = 0;   // thousandths of an inch
  int32_t height = 0;  // points; a text of 0 or less: minus its lines
  fldfnxn data;
  short calckind = 0;
  std::vector<uchar> calc;  // the tokens of the object data
  std::bitset<256> options;
  qfnt font;
  bool hasfont = false;
  uchar style = 0;
  uchar just = 0;
  uint32_t textcolour = 0;  // 0: the device's own
  int32_t totalfn = 0;  // 1 sum ... 5 maximum; 0 not set
  // Data fields: the display format (stored form; empty: none) and its
  // mode (0 number, 1 date, 2 boolean, 3 character).
  str255 format;
  int32_t formatmode = 0;
  // Section markers.
  short section = 0;
  short pagemode = 0;
  short posmode = 0;
  int32_t keep = 0;       // thousandths of an inch
  int32_t posoffset = 0;  // thousandths of an inch
  int32_t fixedheight = 0;
  // Section markers but positioned ones: the section's fill and border
  // (hasfill); shapes: their fill, colours and pen.
  bool hasfill = false;
  repfill fill;
  // External component objects.
  repcomponent component;

  bool opt(short n) const { return n > 0 && n < 256 && options.test(static_cast<size_t>(n)); }
  bool issection() const { return type == kRepSection; }
  bool isshape() const {
    return type == kRepRoundRect || type == kRepOval || type == kRepLine || type == kRepRect || type == kRepBorder;
  }
  bool isdata() const { return type <= kRepText || type == kRepFieldNoWrap; }
};

// The class's objects in line order (section markers first on their
// line, the class's order otherwise). Field references are read at loc.
class repobjects {
 public:
  // 0, or the error of reading the class.
  short read(const fmtref& cls, const locptype& loc);
  std::vector<wrinfotype> objs;  // index 0 unused
  // The class's setting: while exporting, sections and objects with their
  // own print method are called.
  bool callPrintOnExport = false;
  // The page's background fill and border, and where they go (255 none,
  // else as getPageFillInfo gives).
  uchar pageFillMode = 255;
  repfill pageFill;
  // The page's background picture: its data (none when the class has no
  // picture), its alignment, resolutions (dots per inch) and offsets
  // (thousandths of an inch).
  bool hasPagePicture = false;
  fldval pagePicture;
  int32_t pictAlign = 0, pictHres = 72, pictVres = 72, pictH = 0, pictV = 0;
  // Leaves out the objects of these identifiers.
  void leaveout(const std::vector<int32_t>& idents);
  // The index of an object by ident; 0 when none.
  int32_t findident(int32_t ident) const;
  int32_t count() const { return static_cast<int32_t>(objs.size()) - 1; }

 private:
  void readPagePicture(crbtype* head);
};

// Measures in print units: points and thousandths of an inch.
int32_t repPointsToUnits(int32_t points);
int32_t repThouToUnits(int32_t thou);
