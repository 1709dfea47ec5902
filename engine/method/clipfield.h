#pragma once
// Field data through the clipboard: copy, cut, paste and clear of the value
// of a field or variable, the clipboard commands (sqcClip, handlers.h), and
// what they ask of the field framework (the current field, field events,
// redrawing). A file of its own because the commands, the Edit menu and
// the fields share these operations.

#include <cstdint>

#include "platform/types.h"

class fldfnxn;
struct locptype;
using ffttype = int32_t;

// Field event codes the clipboard operations send.
inline constexpr short kFieldEvCopy = 101;
inline constexpr short kFieldEvPaste = 102;
inline constexpr short kFieldEvClear = 103;
inline constexpr short kFieldEvEditMenu = 106;

// What the field framework does for field clipboard work. The fields layer
// installs it; the built-in one has no current field and no window to
// redraw in (there is none until the window layer exists).
class clipfieldservice {
 public:
  virtual ~clipfieldservice() = default;
  // True when there is a current field.
  virtual bool hascurrent();
  // True when the current field takes entry (its state has bit 0x10 set and
  // bit 0x02 clear): it copies, pastes and clears its own selection.
  virtual bool takesentry();
  // Delivers a field event to the current field.
  virtual void sendevent(short code);
  // The reference of the current field's data (emptied when it has none).
  virtual void datareference(fldfnxn& ref);
  // Redraws the fields that show a reference, in the front window or, with
  // allwindows, in every open window.
  virtual void redraw(fldfnxn& ref, uchar allwindows);
};

// Installs the field service (null: the built-in one); answers the previous one.
clipfieldservice* setclipfieldservice(clipfieldservice* service);

// Redraws every field that shows the field or variable ref: in the top
// window instance, or with allWindows in every open window (the field
// service walks the windows and their fields, child fields included).
// Called by whatever changed the value.
void sqcredrawfield(fldfnxn& ref, uchar allWindows);

// True when the data of the referenced field can go through the clipboard;
// type gives its type. Booleans and lists cannot (special set), binary
// cannot (special clear); a reference that names no field cannot either.
bool fieldisclipboardcompatible(fldfnxn& ref, ffttype& type, uchar& special);
// The current field's part in an Edit menu command (101 copy, 102 paste,
// 103 clear): true when the command is done (a field that takes entry did
// it on its own selection, or there is nothing to do it on: the flag is then
// cleared); false with ref set to the current field's data reference, which
// the caller goes on with.
bool editmenucommand(short code, fldfnxn& ref);
// Copies (cut: for a cut) the field's value to the clipboard; the outcome is
// the running thread's flag.
void copyfield(fldfnxn& ref, const locptype& loc, uchar cut);
// Sets the field to an empty value and, with redraw, redraws it; the outcome
// is the flag.
void clearfield(fldfnxn& ref, uchar redraw, uchar allwindows);
// Pastes the clipboard into the field. The field changes only when the
// clipboard could be read: a failed read leaves it as it was.
void pastefield(fldfnxn& ref, const locptype& loc, uchar redraw, uchar allwindows);
// Sets the flag to whether the clipboard holds data the field can take.
void testpastefield(fldfnxn& ref);
