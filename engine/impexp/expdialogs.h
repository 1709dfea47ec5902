#pragma once
// The export and import commands of the menus (1700 export data, 1820
// import data) and the windows they open, as their state: the export
// window, the import format window that picks the format before the file
// is chosen, and the import window made once the file is open; and the
// export's file choice, which asks for the file to export into and runs
// the export through the print layer's text file device.

#include <cstdint>

#include "core/text/strxxx.h"
#include "engine/impexp/expwindow.h"

class tqappfile;

// The import format window (1820): the format list with its format, and
// whether the file dialog shows files of every type.
class impformatwindow {
 public:
  explicit impformatwindow(tqappfile* lib) : mLib(lib) {}
  tqappfile* library() const { return mLib; }
  // A line of the format list chosen.
  void choose(efmttype format);
  bool showall = false;
  // Accept, or a double click: an importer for the format in insert mode,
  // its file chosen and opened (doGimpdata); then the import window
  // opens and this window closes. 0, 1 when the file dialog was
  // cancelled (the window stays), or the error shown.
  int16_t accept();

 private:
  tqappfile* mLib;
};

// The export window (1700) or the format window (1820) for a library:
// with a data file open, the window opens (or, open already, stays and
// is the one answered); without one, the commands to open the data file
// (52) and then this one again go onto the main stack, once: when the
// data file still is not open after that, nothing opens. 0, or 1109.
int16_t doExpdata(tqappfile* lib);
int16_t doImpdata(tqappfile* lib);

// The open windows (null: none).
expwindow* exportwindow();
impformatwindow* formatwindow();
expwindow* importwindow();
// Their drawn forms (expforms.h; null: none drawn).
class expform;
expform* exportform();
expform* formatform();
expform* importform();
expform* classlistform();
// Closes a window: its state goes and its form hides at once (the window
// layer deletes the form's window between events).
void closeexportwindow();
void closeformatwindow();
void closeimportwindow();

// The class list window (1710) of the export or import window parent, for
// its library lib in a mode (classlistwindow): another one open closes
// first. 0, or 1109.
class classlistwindow;
int16_t doLexpdata(expwindow* parent, tqappfile* lib, int16_t mode);
classlistwindow* classlist();
void closeclasslist();
// A line of the class list chosen (accept, or a double click): when the
// list takes it, the class list window closes and its parent shows the
// field list (and title) again (standard message 11). False when it was
// refused (the bell).
bool chooseclass(const strxxx& name);
// The form of the export or import window (null: none drawn).
expform* formof(const expwindow* window);

// A library is closing: the windows that work for it close (drawn or
// not). The drawn windows left hear of it as every window does, with
// standard message 28.
void expdialogsclose(tqappfile* closing);

// Saves the drawn rectangle of the export or import window (configuration
// group 24 or 25) and the configuration: 0, or the error of saving it.
int16_t saveexpwindowrect(const expwindow* window);

// The export's file choice: asks for the file (title 17008, the name of
// string 441 proposed), makes the print layer's text file device write
// it, gives the device to the exporter (which owns it then) and exports
// all. 0 when done, or after an error of 100 or more was shown; 1 on
// Cancel or a break; the open's error when the file cannot be opened.
// The exporter is deleted and the stack's destination restored on every
// way out.
int16_t doGexpdata(tqexport* exporter);
