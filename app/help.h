#pragma once
// Help: the help file of a library or of the development environment, and
// the context help that the help tool's task shows. Old help files (names
// holding ".HLP") belong to an outside help viewer that this platform does
// not have: asking one answers that the help was not shown.

#include <cstdint>

#include "core/text/strxxx.h"

class tqappfile;

// The help context of a place: its context number (old help), the library
// whose help applies (null: the development environment's), the place
// asked for, and five texts: two passed on to the help task, the help
// file, the page, and one more passed on.
struct hlpContextInfo {
  int32_t context = 0;
  tqappfile* library = nullptr;
  uchar pointvalid = 0;
  int16_t pointh = 0, pointv = 0;  // the place, in the coordinates of the window asked
  str255 text[5];
  void setEmpty();
};

class tqhelp {
 public:
  // The development environment's help file: text 24000, with folder set
  // inside the program's folder under text 24001.
  static void getIDEHelpName(str255& name, uchar folder);
  // The full help file name of a library (its help property up to the
  // first ";"), or of the name given when lib is null: a name N becomes the
  // file N.ohf in a folder N of the help folder; one with a folder path
  // stays in that folder; an old help file name is kept as it is.
  static void getAPPHelpName(tqappfile* lib, str255& name);
  static bool isOldHelp(const strxxx& name);
  // Shows the help of a context through the help tool's task (its $help
  // method gets the five texts, the page with ".htm" added); true when the
  // task was asked. Nothing is shown without a help file name or without
  // a help tool.
  static bool newOpenContextHelp(hlpContextInfo& info);
  // The outside viewer of old help files: none here, so false.
  static bool oldOpenContextHelp(const strxxx& file, int32_t context);
  static bool windowContext(const strxxx& file, int32_t context);
  static bool popupContext(const strxxx& file, int32_t context);
  static bool contents(const strxxx& file);
  static bool quit(const strxxx& file);
};
