#pragma once
// What the callback tables ask of the layers above the plug-in host about
// the component a call is for: the field behind a component window (its
// location, its attributes, its fonts) and the field's default window
// procedure. The field layer installs the answers with its component
// fields; the built-in ones know no component window (no location, no
// attribute, 0).

#include <cstdint>

#include "sdk/extcomp.h"

class EXTCompItem;
class fldval;
class tqfld;
struct locptype;
struct qfnt;

class compcontextservice {
 public:
  virtual ~compcontextservice() = default;
  // The component field of a window (field kind 1052) with its library and
  // component id; null when the window is no component field's.
  virtual tqfld* componentfield(HWNDstruct* window, EXTCompItem*& item, int32_t& compid);
  // The location of the field that owns a component window; false when the
  // window is no component's.
  virtual bool windowlocation(HWNDstruct* window, locptype& loc);
  // Reads (operation 0) or assigns (9) an attribute of the field of a
  // component window (a negative number: the component's property of that
  // line, a positive one: the field's own attribute); the byte answer.
  virtual uint8_t udattrib(HWNDstruct* window, const locptype* loc, int16_t attnum, int16_t op, int16_t index,
                           fldval& value);
  // The font of table entry index (as the plug-in numbers it) of the library
  // of the field of a window, at size; false when there is no such field.
  virtual bool getfont(HWNDstruct* window, qfnt& font, int16_t index, int16_t size);
  // The default handling of a window message by the field of a component
  // window (the standard field it builds on).
  virtual intptr_t defwindowproc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                 EXTCompInfo* eci);
  // The library's record is about to go while it is still loaded: the
  // fields made from it let their components go first.
  virtual void librarygoing(EXTCompItem* item);
};

// Installs the service (null: the built-in one again); answers the one
// installed before.
compcontextservice* setcompcontextservice(compcontextservice* service);
compcontextservice& compcontext();
