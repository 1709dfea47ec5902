#pragma once
// What the window and report class view computes from its records: the
// class an object's class calculation names; its pictures brought into
// the shared format; and for converting the class
// records of older libraries: the pixel rectangle that an object record of
// the previous format version occupied (heights in text lines measured in
// the record's font, icon buttons sized by their icon and text), the
// frames that field types had in that version, and a report class's stored
// report settings as the print engine's report parameters.

#include <cstdint>

#include "platform/fonts.h"
#include "platform/screen.h"
#include "platform/types.h"

class appfmt;
class crbtype;
class fldval;
class grttype;
struct fmtref;
struct locptype;
class tqappfile;

class wrfmt {
 public:
  // The class that an object's class calculation (column 28 of its record)
  // names at a location: the calculation is evaluated there and its text
  // looked up as the name of a class of type. An empty text gives an empty
  // reference and true. A name that gives no class clears out and answers
  // false; a lookup error other than not found (1) goes to error.
  static bool getformatfromdata(const fldval& calc, const locptype& loc, short type, fmtref& out, short* error);
  // Brings the pictures of a class's picture objects (a report's every
  // record, a window's background objects) into the shared format its
  // library's picture-sharing setting asks for (1 colour shared, 2 PNG;
  // 0 none), after the user agrees (asked at the first picture to
  // convert). A picture that does not convert is left as it is. The
  // number converted, or kSharingRefused when the user said no.
  static constexpr int32_t kSharingRefused = -1;
  static int32_t converttoshared(appfmt& fmt, bool report);
  // The same for a class of a library kept in a file, which keeps the
  // pictures converted: the number converted, or kSharingRefused.
  static int32_t sharepictures(const fmtref& cls);
  // The old-version rectangle of an object record of a window (report
  // clear) or report class at a location of its class, unscaled; anysize
  // is the class's any-size flag.
  static qrect getv3rect(crbtype* record, bool report, bool anysize, const locptype& loc);
  // Widens (oneWay false: narrows) a rectangle by the frame a field of the
  // type had in the old version.
  static void adjv3rect(qrect& r, crbtype* record, short type, bool report, bool anysize, bool oneWay,
                        bool bordered, const locptype& loc);
  // The font of an object record (attribute 11); for reports two points
  // larger.
  static qfnt recordfont(crbtype* record, bool report, tqappfile* lib);
  // Fixed adjustments of buttons: a push button, a default push button.
  static void adjrectPush(qrect& r);
  static void adjrectDefPush(qrect& r);
  static void ftPushfix(qrect& r);
  // Fills report parameters from the header row of report class cls: its
  // lengths in print units, columns, copies, export format, record source,
  // flags and the sort lines that name a field, packed from level 1. The
  // title is left as it is. Defined in print/repgrt.cpp, beside the
  // parameters.
  static void setgrt(const fmtref& cls, crbtype* head, grttype& out);
};

// The size of an icon for the old-version rectangle of an icon button,
// from the picture manager, which the application installs. The built-in
// answer has no icon (false).
class wrfmticons {
 public:
  virtual ~wrfmticons() = default;
  // The rectangle an icon of a library reports (an unknown icon: the
  // manager's empty one).
  virtual bool iconrect(uint32_t id, tqappfile* lib, qrect& r) {
    (void)id;
    (void)lib;
    (void)r;
    return false;
  }
};
wrfmticons* setwrfmticons(wrfmticons* icons);
