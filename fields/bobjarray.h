#pragma once
// Arrays of background objects as their owners keep them (the window's
// field its own, a container field those that lie inside it): adding and
// deleting, saving into a class, floating, the region of those that hide
// what is behind them, style requests; and the objects of the container
// fields of an open window, painted in the container's window and moving
// with it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hwnd.h"
#include "platform/screen.h"

class appfmt;
class crbtype;
class qrgn;
class tqappfile;
class tqbobj;
class tqfld;
class tqwfld;
class HDCstruct;
struct subwindowstyle;
struct WNDpaintStruct;

using BOBJarray = std::vector<std::unique_ptr<tqbobj>>;

namespace bobjarray {

// A new object at position (negative or past the end: the end).
tqbobj* addBobj(int32_t position, BOBJarray& array);
// Deletes the object at index: the new count, or 0 (nothing done) for an
// index out of range.
int32_t deleteBobj(int32_t index, BOBJarray& array);
// Writes every object of the class's own (inheritance word 0) into fmt, a
// new background record each (an object in design its own record), with
// link as its container link and its ident.
void saveBobjs(appfmt& fmt, const BOBJarray& array, int32_t link);
// The same for one object (a background-object field's in design).
void saveBobj(appfmt& fmt, tqbobj& object, int32_t link);
// Adds the areas of the shown objects painted into hwnd that hide what is
// behind them (texts, rectangles, borders and labels with a fill) to
// region: true when one was added.
bool getEraseExcludeRgn(HWNDstruct* hwnd, const BOBJarray& array, qrgn& region);
// The objects painted into hwnd follow its change of size (the record
// of a window whose size changes, message 70) by their float edges:
// nothing for a move only, or a window that keeps its children in place.
void floatBobjs(HWNDstruct* hwnd, const WNDwindowPosStruct& pos, BOBJarray& array);
// Passes a style request to every object of the style number (and of
// lib, when given): true when one answered non-zero.
bool fieldStyles(uint32_t request, int32_t number, const BOBJarray& array, const tqappfile* lib);

// --- objects inside containers ---
// The objects of container (null: none held); made when make is set.
BOBJarray* contained(const tqfld* container, bool make);
// Forgets the objects of every container under window (not those of a
// window-format field inside it, a subwindow, which are its own).
void forgetContained(const tqfld* window);
// Makes the object of record inside container (its place is in the
// window's coordinates and is kept in the container's): null when the
// record is no usable object's. In a subwindow (style not null) its
// floating edges move by the subwindow's size difference.
tqbobj* makeContained(tqfld* container, crbtype* record, tqappfile* lib, const subwindowstyle* style = nullptr);
// The objects of field (a container) follow its window's change of size.
void floatContained(tqfld* field, HWNDstruct* hwnd, const WNDwindowPosStruct& pos);
// Where the window of the container an object lies in (an object with a
// window of its own: its field) stands in its window's coordinates,
// unscrolled (0, 0 for any other object): the object's rectangle is kept
// in the container's coordinates, its record's in the window's.
qpoint containedOffset(const tqbobj& object);
// Moves the object's rectangle by sign times the offset.
void moveby(tqbobj& o, const qpoint& by, int32_t sign);
// Paints the objects of field (a container) into its window.
void paintContained(tqfld* field, WNDpaintStruct* ps);
// The objects of a container that lie under point (the container's
// window coordinates), topmost first.
std::vector<tqbobj*> hitContained(const tqfld* container, const qpoint& point);

// While it lives, an object inside a container has its rectangle in the
// window's coordinates (as notation gives and takes it); redrawn after
// when it moved.
class windowplace {
 public:
  explicit windowplace(tqbobj& object);
  ~windowplace();
  windowplace(const windowplace&) = delete;
  windowplace& operator=(const windowplace&) = delete;

 private:
  tqbobj& mObject;
  qpoint mOffset;
  qrect mBefore;
};

// While it lives, erasing field's window leaves the opaque objects it
// paints (its own for the window's field, or those inside it) alone.
class eraseexclusion {
 public:
  eraseexclusion(tqfld* field, HWNDstruct* hwnd, HDCstruct* dc);
  ~eraseexclusion();
  eraseexclusion(const eraseexclusion&) = delete;
  eraseexclusion& operator=(const eraseexclusion&) = delete;

 private:
  HDCstruct* mDc = nullptr;
  std::unique_ptr<qrgn> mSaved;
};

}  // namespace bobjarray
