#pragma once
// What the class notation item needs from parts of the library layer and
// above that are not built yet: class inheritance, the header attributes of
// each class type's record, instances and the class formats of windows
// and reports. A file of its own so that those parts install their answers
// here (setclassitemhooks) without touching the item.
//
// Every built-in answer says plainly that nothing was done: requests are
// left unanswered (false), so that they go on to the item base, and
// operations that change a class give kErrCmdUnavailable. None reports
// success.

#include <cstdint>

#include "engine/method/handlers.h"
#include "library/fmtref.h"
#include "platform/types.h"

using fmtty = short;

class appfmt;
class fldval;
class tqiAppfmt;
class valpasstype;

class classitemhooks {
 public:
  virtual ~classitemhooks() = default;

  // --- class inheritance ---
  // Set while a class's inherited parts are being loaded.
  virtual bool inloadinherited();
  // Whether attribute anum of the class is inherited from its superclass.
  // Built in: false (no attribute is marked inherited).
  virtual bool isinherited(const fmtref& cls, short anum);
  // Loads / clears the parts the class inherits; 0 or an error.
  virtual int16_t loadinherited(const fmtref& cls);
  virtual int16_t clearinherited(const fmtref& cls);
  // The inherited-state requests (operation 31) of a header attribute.
  virtual bool inheritedheadattrib(appfmt& fmt, short a, short b, short c, valpasstype& vp, fldval& result);

  // --- the class record's header attributes, by class type ---
  virtual bool headattrib(appfmt& fmt, tqiAppfmt& item, short a, short b, short c, valpasstype& vp,
                          fldval& result);

  // --- instances ---
  // Open (820, 1037, 1167) and find-or-open (922).
  virtual bool openclass(tqiAppfmt& item, short a, valpasstype& vp, fldval& result);
  // New object (920), new object reference (1077), new session pool (982)
  // and the list of instance references (1081) of an object class.
  virtual bool objectmethod(tqiAppfmt& item, short a, valpasstype& vp, fldval& result);

  // --- class formats ---
  // A content group kept by the class format of a window, report or remote
  // form class (attributes 151, 152). The objects of the other class types
  // come from their class formats' answers (library/classobjs.h).
  virtual bool formatgroup(tqiAppfmt& item, short a, short b, short c, valpasstype& vp, fldval& result);
};

// Installs the answers (null: the built-in ones); gives the previous ones.
classitemhooks* setclassitemhooks(classitemhooks* hooks);
classitemhooks& classitem();

// The header attributes of a class type whose record is built above this
// layer: the record's file installs its answer when the program is loaded,
// and the library layer's hooks ask it (cls names the class, vp.item is the
// asking item). Types without an answer leave the request unanswered.
using headattribanswer = bool (*)(const fmtref& cls, short a, short b, short c, valpasstype& vp, fldval& result);
void setheadattribanswer(fmtty type, headattribanswer answer);
headattribanswer getheadattribanswer(fmtty type);
