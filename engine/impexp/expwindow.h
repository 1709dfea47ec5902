#pragma once
// The export window (1700) and the import window (1800) as the state the
// window layer will draw: the shared field list (explist) edited line by
// line with its order field, filled from a file class, checked and run.
// The windows themselves, their toolbars and the class list window come
// with the window layer; the operations here are theirs.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/impexp/tqexport.h"

class tqappfile;

// The dialogs' field list, made on first use.
exportlist& explist();

class expwindow {
 public:
  // The export window for a library, or the import window for an importer
  // whose file is open (the window owns the importer).
  explicit expwindow(tqappfile* lib);
  expwindow(tqappfile* lib, tqexport* importer);
  ~expwindow();
  expwindow(const expwindow&) = delete;
  expwindow& operator=(const expwindow&) = delete;

  bool isimport() const { return mImporter != nullptr; }
  tqexport* importer() const { return mImporter; }
  // The library the window works for, and a location of it.
  tqappfile* library() const { return mLib; }
  const locptype& location() const { return mLoc; }
  // Whether the window works for lib.
  bool needsapp(const tqappfile* lib) const { return lib == mLib; }
  // The toolbar menu's library item is enabled only while more than one
  // library is open.
  static bool libraryitem();
  // Switches the window to the open library of that name (its title
  // follows); the field list is emptied. False when no open library has
  // that name.
  bool resetapp(const strxxx& name);
  // The title (17010/18010 with the library's name, 17014/18011 without).
  std::string title() const;
  // The format names of the format list, until the first empty one.
  static std::vector<std::string> formatnames();
  // The text of a field list line: its number, "*" for the order field
  // (export), and the field's name; empty for an export line whose name is
  // not known ("#???").
  std::string linetext(short line) const;
  short current() const { return mCurrent; }
  // Whether a reference may go into a line of the field list: an empty
  // one, or a field of a file class.
  static bool listable(const fldfnxn& ref);
  // The menu items the toolbar shows, in order (3701 to 3708 or 3801 to
  // 3808, no third item), and whether one can be chosen now (the library
  // item: only while more than one library is open).
  std::vector<int32_t> menuitems() const;
  bool itemenabled(int32_t item) const;
  // Edits a line: what the entry holds goes into the line being edited
  // (an empty reference empties it), with the order box; then line
  // becomes current.
  void edit(short line, const fldfnxn& entry, bool order);
  // The toolbar's menu items (3701 to 3708 for export, 3801 to 3808 for
  // import; numbers up to 2000 are taken as that much more): 0 or an
  // error. Filling from a class and choosing a library open the class list
  // window; the last item saves the window's rectangle (configuration
  // group 24 or 25) and the configuration.
  int16_t menu(int32_t item);
  // Fills the list from a file class: its first indexed field first, its
  // other named fields, then the first indexed field of each file class
  // connected to it; the main file becomes that file, the order field the
  // first index of it. False when no file class has that name.
  bool fillfromfile(const strxxx& name);
  // Field 20: the main file's name; 6201 for a name of no file class.
  int16_t setmainfile(const strxxx& name);
  std::string mainfilename() const;
  // Runs: export (check, then through the text file the print layer has
  // open) or import (check for the mode the update flag gives, then
  // importall). 0, or the message number shown; ran (when given) tells
  // whether the field list passed its check and the exchange ran.
  int16_t run(bool* ran = nullptr);

 private:
  void store(const fldfnxn& entry, bool order);
  tqappfile* mLib = nullptr;
  locptype mLoc;
  tqexport* mImporter = nullptr;
  short mCurrent = 1;
};

// The field list's order field becomes its first line that is an index
// of the main file (none when no line is).
void orderbyfirstindex(exportlist& list);

// Once the import file is open and its header read (doGimpdata): the
// importer's field list becomes the dialogs' and the import window's
// state is made for the library, owning the importer. 0 or 1109.
int16_t doMimpdata(tqexport* importer, tqappfile* lib, expwindow*& window);
