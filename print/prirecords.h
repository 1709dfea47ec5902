#pragma once
// The records every client of the print engine describes a job in:
// rectangles, page references and positions in print units, the page,
// section and object records of the job interface, the block that starts a
// job and the callback through which the engine talks back; and the
// conversions between print units and pixels.
//
// Print units are micrometres: 10,000 to the centimetre, 25,400 to the
// inch. Screen pixels count 72 to the inch.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/fonts.h"
#include "platform/screen.h"
#include "platform/types.h"

class fldval;
class tqappfile;
struct PRIjobStruct;
struct PRIdestParmStruct;

// A rectangle in print units; right and bottom are inclusive (the width is
// right - left + 1). The empty rectangle is (0, 0, -1, -1).
struct qprirect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;

  qprirect() = default;
  qprirect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  bool isempty() const { return bottom < top || right < left; }
  int32_t width() const { return right - left + 1; }
  int32_t height() const { return bottom - top + 1; }
  void offset(int32_t dx, int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  // This rectangle becomes the overlap (or the span) of a and b; true when
  // it is not empty. The result is stored either way.
  bool intersect(const qprirect& a, const qprirect& b);
  bool unionRect(const qprirect& a, const qprirect& b);
  bool operator==(const qprirect&) const = default;
};

// A page reference: the horizontal page (1 to 8, a column of a page printed
// as several sheets side by side) and the vertical page. (0, 0) is none.
struct qpripage {
  int16_t h = 0;
  int16_t v = 0;
  bool operator==(const qpripage&) const = default;
};

// The coordinate space of a position.
enum ePRIpos : int32_t {
  kPosJob = 0,        // the content areas of all pages laid end to end
  kPosPaper = 1,      // the paper of one page
  kPosPrintable = 2,  // the printable area of one page
  kPosContent = 3,    // the content area of one page
  kPosHeader = 4,
  kPosFooter = 5,
  kPosSection = 6,    // relative to the top left of a section
  // Only as the target of PRIconvPos: an area itself of a page.
  kPosPageInJob = 7,
  kPosPaperArea = 8,
  kPosPrintableArea = 9,
  kPosContentArea = 10,
  kPosHeaderArea = 11,
  kPosFooterArea = 12,
};

struct qpripos {
  qprirect rect;
  qpripage page;
  int32_t section = 0;
  ePRIpos kind = kPosJob;

  qpripos() = default;
  qpripos(int32_t l, int32_t t, int32_t r, int32_t b) : rect(l, t, r, b) {}
  qpripos(int32_t sect, int32_t l, int32_t t, int32_t r, int32_t b)
      : rect(l, t, r, b), section(sect), kind(kPosSection) {}
  qpripos(ePRIpos k, qpripage p, const qprirect& r) : rect(r), page(p), kind(k) {}
  // Kinds must match; kind 6 also compares the section, kinds 1 to 5 the
  // page; then the rectangles.
  bool operator==(const qpripos& o) const;
};

// The geometry of one page; rectangles other than the job rectangle are in
// paper coordinates.
struct PRIpageStruct {
  int32_t pageline = 0;  // the page's number in the job, 0 outside the job
  qpripage page;         // the caller names the page it asks for
  qprirect job{0, 0, 0, 0};
  qprirect paper{0, 0, 0, 0};
  qprirect printable{0, 0, 0, 0};
  qprirect content{0, 0, 0, 0};
  qprirect header{0, 0, 0, 0};
  qprirect footer{0, 0, 0, 0};
};

struct PRIsectionStruct {
  static constexpr uchar kGrowRight = 0x01;
  static constexpr uchar kGrowDown = 0x02;
  static constexpr uchar kFitOnPage = 0x04;

  int32_t ident = 0;
  qpripos pos{0, 0, 0, 0};
  uchar flags = 0;
};

// Object kinds.
enum : int32_t {
  kPriLine = 1,
  kPriRect = 2,
  kPriRoundRect = 3,
  kPriOval = 4,
  kPriBorder = 5,
  kPriBitmap = 51,
  kPriPicture = 52,
  kPriPixmap = 53,
  kPriText = 101,
  kPriPageCount = 102,
  kPriExternal = 201,
};

// A pen and border as an object carries them.
struct PRIborder {
  int16_t style = 0;
  int32_t penwidth = 0;  // points, or print units with units set
  uint16_t penpattern = 0;
  uint32_t pencolour = 0;
  uchar units = 0;
  int32_t inset1 = 0, inset2 = 0, inset3 = 0;
  uint32_t insetcolour = 0;
};

struct PRItextSpec {
  qfnt font;
  uchar style = 0;
  uchar just = 0;  // 0 left, 1 right, 2 centre
  uint32_t colour = 0;
};

struct PRIobjectStruct {
  // Flag byte 1.
  static constexpr uchar k1Slides = 0x01;
  static constexpr uchar k1WidthFromContent = 0x02;
  static constexpr uchar k1HeightFromContent = 0x04;
  static constexpr uchar k1FollowGrowRight = 0x08;
  static constexpr uchar k1FollowGrowDown = 0x10;
  static constexpr uchar k1Wrap = 0x20;
  static constexpr uchar k1Ellipsis = 0x40;
  static constexpr uchar k1Offscreen = 0x80;
  // Flag byte 2.
  static constexpr uchar k2KeepOnPage = 0x01;
  static constexpr uchar k2SectionGrows = 0x02;
  static constexpr uchar k2NumbersAsText = 0x04;
  static constexpr uchar k2Fractional = 0x08;
  static constexpr uchar k2WrappedLine = 0x10;
  static constexpr uchar k2LastLine = 0x20;
  static constexpr uchar k2LineAttr1 = 0x40;
  static constexpr uchar k2LineAttr2 = 0x80;
  // Flag byte 3.
  static constexpr uchar k3LineAttr3 = 0x01;
  static constexpr uchar k3KeepSize = 0x02;
  static constexpr uchar k3Scale = 0x04;
  static constexpr uchar k3NoBoundsTest = 0x08;
  static constexpr uchar k3PageStart = 0x80;

  uint32_t ref = 0;
  int32_t kind = 0;
  int32_t number = 0;
  qpripos pos{0, 0, 0, 0};
  fldval* value = nullptr;  // not owned
  int32_t hres = 0, vres = 0;
  uint16_t fillpattern = 0;
  uint32_t fillfore = 0, fillback = 0;
  PRIborder border;
  int16_t style = 0;      // bit 15: already a reference into the job's font table
  int16_t fonttable = 0;  // an entry of the library's report font table
  PRItextSpec spec;
  uchar flags1 = 0, flags2 = 0, flags3 = 0;
};

// The packed flag word of an object row, and back.
uint32_t PRIpackObjectFlags(const PRIobjectStruct& obj);
void PRIunpackObjectFlags(uint32_t word, PRIobjectStruct& obj);

// The job callback.
class PRIprocClass {
 public:
  virtual int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t wparam, void* lparam) = 0;
  virtual ~PRIprocClass() = default;
};

// Messages to the callback.
enum : uint32_t {
  kPriMsgStartPage = 1,
  kPriMsgPageReady = 17,
  kPriMsgEndPage = 18,
  kPriMsgDrawExternal = 33,
  kPriMsgDestroy = 65,
  kPriCmdPrint = 32817,
  kPriCmdSave = 32818,
  kPriCmdPrintShown = 32819,
  kPriCmdShow = 32820,
  kPriCmdClose = 32821,
  kPriCmdZoom = 32822,
};

using PRIcallbackProc = int32_t (*)(PRIprocClass* owner, PRIjobStruct* job, uint32_t message, uintptr_t wparam,
                                    void* lparam);

struct PRIparmStruct {
  // Option flags.
  static constexpr uchar kHorzPages = 0x01;     // a page may extend over up to 8 horizontal pages
  static constexpr uchar kHeaderEach = 0x02;    // message 17 for every further horizontal page
  static constexpr uchar kFooterEach = 0x04;    // message 18 for every horizontal page
  static constexpr uchar kEjectAtEnd = 0x08;    // every page goes out as soon as it ends

  uint32_t version = 0;
  PRIcallbackProc proc = nullptr;
  PRIjobStruct* job = nullptr;  // out
  tqappfile* library = nullptr;
  PRIdestParmStruct* dest = nullptr;
  const strxxx* title = nullptr;
  PRIprocClass* owner = nullptr;
  int32_t clientvalue = 0;
  uchar options = 0;
};

inline constexpr uint32_t kPriParmVersion = 0x20000;

// Print units are micrometres.
inline constexpr int32_t kPriUnitsPerInch = 25400;

// Pixels to units and back at a resolution (dots per inch), rounded half
// away from zero.
int32_t sPRIconvFrom(int32_t value, int32_t dpi);
int32_t sPRIconvTo(int32_t value, int32_t dpi);
int32_t PRIconvFromScreen(int32_t value);
int32_t PRIconvToScreen(int32_t value);
// A screen rectangle (72 dpi) in print units and back; the sizes are
// converted, so a rectangle survives the way there and back.
void PRIconvRectFromScreen(const qrect& from, qprirect& to);
void PRIconvRectToScreen(const qprirect& from, qrect& to);
