#pragma once
// What the open methods of a window class item (open, find-or-open) need
// of the window layer, which lies above the library layer: its open
// command, the open window of a class, and the rectangle of an open
// window. A file of its own so that the window layer installs its answers
// here (setwindowopenservice) without touching the class item.
//
// The built-in answers know no window: opening answers 8261 ("not
// available in this build"), and no window is open.

#include <cstdint>

#include "library/fmtref.h"
#include "platform/screen.h"
#include "platform/types.h"

class strxxx;
class tqitemref;
class valpasstype;
struct locptype;
struct wnd_dims_struct;

class windowopenservice {
 public:
  virtual ~windowopenservice() = default;
  // The window open command: a new window instance of cls named name at
  // the dimensions, at loc, its construct method given params; modal: 0,
  // or the attribute that opens it modal, which holds the caller until the
  // window has closed. 0 and the window's item (owned by the caller; null
  // when the construct method or, for a modal window, anything closed the
  // window), or an error code.
  virtual int16_t open(const locptype& loc, const fmtref& cls, strxxx& name, wnd_dims_struct& dims, uchar* params,
                       int32_t paramLength, short modal, tqitemref*& item);
  // The item (owned by the caller) of the first open window of cls whose
  // close was not deferred, shown in front; null when there is none.
  virtual tqitemref* findopen(const fmtref& cls, valpasstype& vp);
  // The outer rectangle of the open window a window item stands for;
  // false for any other item.
  virtual bool windowrect(tqitemref* item, qrect& rect);
  // Makes the open window a window item stands for the window a sheet or
  // drawer of the dimensions attaches to; false for any other item.
  virtual bool attachto(tqitemref* item, wnd_dims_struct& dims);
  // A window class made just now takes the defaults of a new window (its
  // title, style and colours), a report class those of a new report;
  // built in: it keeps what it was made with.
  virtual void initnewclass(const fmtref& cls);
};

// Installs the service (null: the built-in one); answers the previous one.
windowopenservice* setwindowopenservice(windowopenservice* service);
windowopenservice& windowopener();
