#pragma once
// Drag and drop between fields: the one drag under way (FLDdragDrop), its
// source and target, the point it started at and is at now, its type and
// the value being dragged, and the sub-messages of message 1033 through
// which the base field talks to the fields of a drag.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/fldval.h"
#include "platform/hwnd.h"
#include "platform/types.h"
#include "sdk/msgcodes.h"

class FLDedwcParms;
struct GDItextSpecStruct;
class tqfld;

class FLDdragDrop {
 public:
  static constexpr uint32_t kTag = 0x51464452;  // QFDR
  // State flags.
  static constexpr uchar kLeftOrDropped = 0x01, kNewTarget = 0x02, kTargetFrame = 0x10, kMoved = 0x20,
                         kConstrain = 0x40, kNotation = 0x80, kImageMade = 0x04;
  // End flags.
  static constexpr uchar kCancelled = 0x01, kFinished = 0x02;

  FLDdragDrop();
  ~FLDdragDrop();
  FLDdragDrop(const FLDdragDrop&) = delete;
  FLDdragDrop& operator=(const FLDdragDrop&) = delete;

  // True for a live record (never read through a freed one); with a
  // serial, only while it is the very record of that serial (a new record
  // made where a freed one was is not it).
  static bool isValid(const FLDdragDrop* record);
  static bool isValid(const FLDdragDrop* record, uint64_t serial);
  // The record's own number: no two records of a run share one.
  uint64_t serial() const { return mSerial; }

  // An event that carries the record holds it while it runs: its method
  // has the drag's type and value by reference. Ending a held record (a
  // record made with new) makes it no longer valid at once and frees it
  // when the last event holding it is over.
  void hold() { mHolds++; }
  void letGo();
  static void discard(FLDdragDrop* record);

  // The drag type (a field's drag mode; 5 files, 6 other items of the
  // system) and the value dragged (a null character value on first use,
  // or when clear is set).
  void setDragType(int32_t type);
  // The catalogue's drag mode constants, which the drag type is kept as.
  static constexpr short kDragTypeConstFirst = 331, kDragTypeConstLast = 336;
  // The drag type as a number (0 while unset).
  int32_t getDragType() const;
  fldval& getDragValue(uchar clear);
  // The drag type and value as an event method gets them, by reference (a
  // method may change them); a drag without a type gives -1.
  void addParameters(FLDedwcParms& parms);

  uint32_t tag = kTag;
  // The cursor over a target that takes the drop, and elsewhere: the
  // source field's own drop and no-drop cursors, else the arrow and the
  // standard no-drop cursor.
  intptr_t candropcursor = 0;
  intptr_t nodropcursor = 0;
  static constexpr intptr_t kStandardNoDrop = 0x11;
  qpoint start{0, 0};    // screen coordinates
  qpoint current{0, 0};
  qpoint previous{0, 0};  // the current point before the image last moved
  qpoint source{0, 0};   // the start in the source window's coordinates
  qpoint droppoint{0, 0};
  tqfld* sourcefield = nullptr;
  HWNDstruct* sourcewnd = nullptr;
  tqfld* target = nullptr;
  HWNDstruct* targetwnd = nullptr;
  uchar state = 0;
  uchar end = 0;
  // The part of the target the drop goes to, as the target's can-drop
  // answer found it (a grid's row; 0: none).
  int32_t foundpart = 0;
  // The part of the target last reported to it (a new found part leaves
  // and enters the target again).
  int32_t targetpart = 0;
  // The kind of field a drop of a named item on a design makes (0 entry,
  // 1 check box, 5 list, 6 picture; -1: the drag makes none).
  int16_t designkind = -1;
  // Whether the target takes the drop (else it only stands under the
  // mouse: the no-drop cursor shows).
  bool targetcandrop = false;
  // The drag image: a picture of what is dragged (owned) with its
  // rectangle and its offset from the mouse, else the outline of the
  // source window (screen coordinates); and the window layer's image
  // while it shows.
  HBITMAP picture = nullptr;
  HBITMAP mask = nullptr;  // owned; none for an image with alpha
  uchar alpha = 0;
  // Takes a new image (the old one and its mask go).
  void setimage(HBITMAP image, HBITMAP imagemask, uchar withAlpha);
  // Takes a bitmap of width by height drawn on the background colour back
  // as the image: with alpha the background goes clear and the rest shows
  // through by half, else a mask leaves out the background. False when no
  // image could be made (the bitmap is gone either way).
  bool takeimage(HBITMAP bitmap, int32_t width, int32_t height, uint32_t back, uchar withAlpha);
  // The image of dragged lines or entries: a white bitmap of width by one
  // row (and a band of countheight more for the count line with more than
  // one), what draw puts in the row, and in the band the count line ("and
  // 1 more", "and $ more") in spec's colour, italic, centred when asked;
  // its top left at offset from the mouse.
  using rowdrawer = void (*)(void* owner, HDCstruct* dc, const qrect& row);
  bool makeLinesImage(int32_t width, int32_t rowheight, int32_t countheight, int32_t count,
                      const GDItextSpecStruct& spec, bool centred, rowdrawer draw, void* owner, const qpoint& offset);
  // The line (or entry) a drag takes its image from: the line pressed, or
  // with several selectable the pressed one when it is selected and else
  // the first selected; count the lines that go. 0 when there is none.
  using lineselectedfn = bool (*)(void* owner, int32_t line);
  static int32_t draggedLine(int32_t pressed, int32_t lines, bool several, lineselectedfn selected, void* owner,
                             int32_t& count);
  // The count line's resource strings: exactly two, and more (its "$" the
  // number of further ones).
  static constexpr int32_t kResOneMore = 15001, kResMore = 15000;
  qrect picturerect{0, 0, -1, -1};
  qpoint pictureoffset{0, 0};
  qrect outline{0, 0, -1, -1};
  struct GDIdragStruct* image = nullptr;
  // Shows the image at the current point (made the first time), moves it,
  // and ends it.
  void showImage();
  void moveImage();
  // Ends the image; a refused drag's image slides back to where the drag
  // began (slide).
  void endImage(bool slide = false);
  // The text a drag image shows: at most 80 characters, a longer one cut
  // with "..." after them.
  static std::string imageText(const std::string& text);
  static constexpr size_t kMostImageText = 80;

 private:
  fldval mType;
  bool mHasType = false;
  fldval mValue;
  bool mHasValue = false;
  int mHolds = 0;
  bool mDiscarded = false;
  uint64_t mSerial;
  // Ends the drag and leaves the record no longer valid, its type and
  // value kept for the events that still hold it.
  void retire();
};

// The sub-messages of message 1033 (the second parameter is the record
// unless said).
using msgcodes::kMsgDragDrop;
enum : unsigned long {
  kDragMakeImage = 1,   // make the drag image
  kDragDrop = 2,        // drop
  kDragMoveFields = 3,  // the drop moves or duplicates the dragged fields
  kDragCanDrop = 4,     // may the drop go here
  kDragShowFrame = 5,
  kDragHideFrame = 6,
  kDragShowImage = 7,
  kDragHideImage = 8,
  kDragMayStart = 9,    // at button down (second parameter a point)
  kDragMayStartMoved = 10,
  kDragTargetInstead = 11,  // no window took the drop: may this field be its target all the same (second
                            // parameter the window the search stopped at)
  kDragInnerRect = 12,  // the inner rectangle of drag scrolling (a qrect)
  kDragScrollAt = 13,   // drag scroll at a screen point (a qpoint)
  kDragSetType = 14,
  kDragPassOver = 15,   // may the drop pass over this field to its parent
  kDragSearchParent = 16,
  kDragSourceWindow = 18,
  kDragMoveImage = 17,
  kDragMayScroll = 19,  // may the field scroll during a drag
  kDragButtonHeld = 20,   // idle over a button window with control down (or a new one)
  kDragButtonLeft = 21,   // idle again: the button window is let go
  kDragStarted = 22,
  kDragEnded = 23,
};

// The files of a drop from the system as the fields read them: two lists
// of length-prefixed strings (a length byte, then its bytes), the names in
// the platform set and their four-character types, read in step until an
// empty one (or the end of a list).
struct FLDdroppedFiles {
  std::vector<uchar> names;
  std::vector<uchar> types;
  // Adds a file; a name or type too long for a length byte is not cut
  // (that would name another file): false, and nothing is added.
  bool add(std::string_view name, std::string_view type);
  // The file at a position of the lists, moving both past it; false at an
  // empty one or the end of either list.
  bool next(size_t& namePos, size_t& typePos, std::string_view& name, std::string_view& type) const;
  // The window layer's record of a drop in this shape (its names and
  // types zero-ended, a type's four characters and a zero each).
  static FLDdroppedFiles from(const WNDdragFiles& record);
};

// Drop acceptance flags by the kind of the source field.
inline constexpr uint32_t kDropAnyField = 0x4000, kDropNotUserDefined = 0x8000, kDropSystemFiles = 0x10000;
uint32_t FLDdropFlagOfKind(int32_t kind);

// A move of more than this many pixels along either axis starts a drag.
inline constexpr int32_t kDragThreshold = 3;

// Drag scrolling: the mouse held still near the edge of a field that
// scrolls scrolls it a line at a time, at most every this many ticks
// (60ths of a second), from inside the field's rectangle inset by the
// margin.
inline constexpr uint32_t kDragScrollTicks = 6;
inline constexpr int32_t kDragScrollMargin = 8;

// Around a modal dialog: the drag under way is set aside while the dialog
// runs (no drag reaches its fields) and comes back when it ends.
class FLDsaveDragDrop {
 public:
  FLDsaveDragDrop();
  ~FLDsaveDragDrop();
  FLDsaveDragDrop(const FLDsaveDragDrop&) = delete;
  FLDsaveDragDrop& operator=(const FLDsaveDragDrop&) = delete;

 private:
  FLDdragDrop* mSaved;
};
