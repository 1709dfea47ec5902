#pragma once
// The class list window (1710) of the export and import windows: the file
// classes or report classes of the window's library to fill the field list
// from, or the open libraries to switch the window to. Its state and
// choice; the report classes' record sections are read by the print layer
// through a service it installs when the program is loaded.

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/fldfnxn.h"

class expwindow;
class strxxx;
class tqappfile;
struct classref;
struct locptype;

// What the export dialogs need of the print layer: the data fields of a
// report class's record section, in order, and its main file.
class reportfieldsservice {
 public:
  virtual ~reportfieldsservice() = default;
  // The field objects (object kind 0) of cls whose data is a file class
  // field, from the first record section on (positioned sections left
  // out) up to the next other section, read at loc; mainfile the class's
  // main file (none: fn 0). False when the class cannot be read (built-in:
  // no report classes can be read).
  virtual bool recordfields(const classref& cls, const locptype& loc, std::vector<fldfnxn>& fields,
                            fldfnxn& mainfile);
};
// Installs the service (null: the built-in one); answers the previous one.
reportfieldsservice* setreportfieldsservice(reportfieldsservice* service);

class classlistwindow {
 public:
  // What the list holds.
  enum : int16_t { kReportClasses = 0, kFileClasses = 1, kExportLibraries = 2, kImportLibraries = 3 };

  // The list of parent's library (or of the open libraries) in a mode.
  classlistwindow(expwindow* parent, tqappfile* lib, int16_t mode);

  expwindow* parent() const { return mParent; }
  int16_t mode() const { return mMode; }
  // 17001 (file classes), 17002 (report classes) or 17011 (libraries).
  std::string title() const;
  // The names to choose from, in their order.
  const std::vector<std::string>& names() const { return mNames; }
  // The current line (1 when the window opens).
  short current = 1;
  // Accept, or a double click on a line: name must be a class of the
  // list's kind in the library (or an open library), else false (the bell
  // sounds). Otherwise the field list is emptied and filled from the class
  // (a file class: its key first, its named fields, the keys of its
  // connected files; a report class: its record section's fields, its main
  // file) or the parent switches to the library; the order field becomes
  // the list's first index of the main file, and true.
  bool accept(const strxxx& name);

 private:
  bool fillfromreport(const strxxx& name);
  expwindow* mParent;
  tqappfile* mLib;
  int16_t mMode;
  std::vector<std::string> mNames;
};
