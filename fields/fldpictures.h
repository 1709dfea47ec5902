#pragma once
// What fields take from the picture manager, which lives in a layer above
// them: a library's cursors (cursor ids of 28 and above) and the picture
// references a tree node holds through a view the manager's layer
// installs at start-up, and a library's pictures as
// images of their own (a window's skin) through the text engine's picture
// drawer, which the manager installs too.

#include <cstdint>

#include "platform/gdi.h"

class tqappfile;

class fieldcursorservice {
 public:
  virtual ~fieldcursorservice() = default;
  // The cursor with the id among lib's cursors (and the program's) as a
  // made cursor's handle, held until release; 0 when there is none (the
  // built-in view: a library has no cursors).
  virtual intptr_t cursor(uint32_t id, tqappfile* lib);
  // Gives back a handle cursor answered.
  virtual void release(intptr_t handle);
  // A reference to the picture with the id among lib's pictures (and the
  // program's), held (its page kept loaded) until releasepicture; null
  // when there is none (the built-in view: none ever).
  virtual void* picture(uint32_t id, tqappfile* lib);
  virtual void releasepicture(void* reference);
};

// Installs the view (null: the built-in one); answers the one before.
fieldcursorservice* setfieldcursors(fieldcursorservice* view);
fieldcursorservice& fieldcursors();

// The picture with the id among images' pictures (and the program's),
// drawn at its own size with its transparency into a new 32-bit image the
// caller owns; null when no picture has the id.
HPIXMAP FLDdrawnPicture(int32_t id, tqappfile* images);
