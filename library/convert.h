#pragma once
// Bringing libraries written in older class row formats (3, 4 and 5) up to
// the current one: one class row at a time, or the whole library in a pass
// right after it opens. Apart from the store because it runs only for old
// libraries and reaches every kind of class.
//
// Format versions of a class row (column 2): 0 invalid (1590); 1 and 2 too
// old (1585); 3 and 4 old, their methods and layouts rewritten; 5 only the
// field methods checked; 6 current.
//
// A whole library is never converted in its own file: the open sequence
// copies it beside itself, converts the copy and renames the copy into
// place only when every class could be written (library/appstore.cpp), so
// a conversion that stops leaves the library as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "engine/method/instfmt.h"
#include "platform/types.h"

class appfmt;
class crbtype;
struct locptype;
class fldval;
class lsttype;
class tqappfile;
class tqappfileStd;
struct fmtref;

// Errors and messages of the conversion (texts in resources/core/convert.txt).
inline constexpr int16_t kErrRowInvalid = 1590;      // a class row of format version 0
inline constexpr int16_t kErrRowTooOld = 1585;       // versions 1 and 2
inline constexpr int16_t kErrConvertSave = 1272;     // a converted class could not be written
inline constexpr int16_t kMsgConvertSave = 19245;    // how 1272 is reported
inline constexpr int16_t kMsgConvertFailed = 19244;  // any other error of a class
inline constexpr int16_t kMsgReplacedEmpty = 19248;  // a class too old, replaced by an empty one
inline constexpr int16_t kMsgUnconvertedLines = 9194;  // a class kept lines it could not convert
inline constexpr int16_t kErrLayoutNotBuilt = 19249;   // parts of an old layout wait for subsystems not built

// One thing the conversion could not do for a class: the message number
// and its text with the class's name inserted.
struct convissue {
  int32_t cls = 0;
  str255 name;
  int16_t message = 0;
  std::string text;
};

// The conversion's report and options, process-wide: the issues of the
// last conversion of a library (cleared when one starts), and whether menu
// classes with general methods are split into code classes (off).
std::vector<convissue>& conversionissues();
uchar& makecodeclasses();
// The library whose classes are being converted (null: none): set for its
// scope by the conversion, on the stack that holds the execution turn.
extern tqappfile* convertinglib;

// Writes one issue (the text of message with the class's name inserted)
// to the conversion's report and, naming the class, to the debugger's
// trace log. The report is kept besides the trace log because the trace
// log holds every error of the run, and the open sequence and its callers
// need what this conversion could not do.
void converterror(const fmtref& cls, int16_t message);
void addconvissue(const convissue& issue, const fmtref& cls);
// Shows a progress line: worktext, then the text of message with the
// class name inserted, in the working message.
void doworkmess(short message, const strxxx& classname, const strxxx& worktext);

// Converts one loaded class row of library lib (see the versions above):
// 0 for a current row and after a conversion, 1590, 1585, 1272 when the
// converted class could not be saved, or kErrLayoutNotBuilt (reported,
// nothing written) when its layout needs a service this build lacks. With
// deferpass2 the second method
// pass is left to the whole-library pass.
short convertFormat(tqappfileStd* lib, int32_t number, std::shared_ptr<crbtype>& row, uchar deferpass2);
// The whole-library pass over a library of version 3, 4 or 5 (above 5:
// true at once). converted is set when the file classes were rebuilt.
// False when a converted class could not be written (the pass stopped).
// shown: the name the report and the working message give the library
// (null: its file's; a copy converted beside it passes the original's).
bool convertApp(tqappfileStd* lib, int32_t version, uchar& converted, const strxxx* shown = nullptr);

// --- the start-up task of converted libraries (library/startuptask.cpp) ---
// Makes the start-up task: library variables from the old "#LIBVARS"
// system table (which goes), the old standard menu installed by its first
// method, settings item 36 naming it. Failures leave the library without it.
void createStartupTask(tqappfileStd* lib);
// Ties a class that is not a task to the start-up task (information item 13).
void setdesigntask(const fmtref& cls);

// --- methods and command lines (library/convmethods.cpp) ---
// Turns the method lists of an old row into the current form: the title
// calculation becomes the name (as text), the flags 0, the order position
// m + 1; version 3 also converts the variable definitions. Before the
// method store reads the class.
void convertoldtitles(tqappfileStd* lib, int32_t number, crbtype* row, int32_t version);
// Rewrites every method of the class from the old command set (the class
// is in the method store). 0.
short convertmethods(instfmt& cls, uchar fromVersion4);
// Method numbers of calls become names, help lines comments, and (with
// makeCodeClasses) references to code classes made from menus go to their
// menu classes. True when a method changed.
bool convertmethods_pass2(instfmt& cls, uchar makeCodeClasses);
// The text of a calculation value at a location ("" for none or another
// type).
std::string calcvaluetext(const locptype& loc, fldval* v);
// A group's methods as a method list of the current form (null for none);
// defined with the class rows (library/classrows.cpp).
lsttype* methodlistof(const std::vector<instfmt::storedmethod>& methods);
// Names method 0 of a class's own methods as the construct method and gives
// it one line: command with target as its main parameter (a name list).
void constructcall(instfmt& cls, uint16_t command, const std::string& target);
// Gives method 0 of group the lines (command, parameter kind, parameter
// text) and the name (the method is made when the group has none).
struct callline {
  uint16_t command;
  short kind;
  std::string text;
};
void methodlines(instfmt& cls, short group, const std::string& name, const std::vector<callline>& lines);
// Gives method 0 of group one line: command with target as its main
// parameter of the kind, and names it with the text of notation attribute
// attrib (the method is made when the group has none).
void methodcall(instfmt& cls, short group, short attrib, uint16_t command, short kind, const std::string& target);
// Splits a menu class into a code class (the old name, with its methods and
// variables) and a menu class (renamed by text 19240) calling it. 0, 19242
// (the new name is taken), 19244 (renaming failed) or 1272.
short makecodeclass(tqappfileStd* lib, int32_t menu);

// --- class layouts (library/convlayout.cpp, convwindow.cpp, convmenu.cpp) ---
// The layout steps of a class kind for an old row, before its titles and
// methods are converted: file classes' field definitions (version 3), field
// rows of window, report and search classes nested into their definition
// rows, a menu's lines made from its methods 0 to 20 (madelines set then).
// 0, or kErrLayoutNotBuilt for what this build cannot convert (the class
// is then reported and keeps that part of its old layout).
short convertlayout(tqappfileStd* lib, int32_t number, crbtype* row, uchar fromVersion4, uchar& madelines);
// The steps after the methods are converted: windows and reports give the
// class's method k to field k (version 3) and have their header and
// records brought to the current form; a menu whose lines were made names
// its methods and calls them from its lines; windows, reports, menus and
// search classes of version 3 have their instance variables become class
// variables. 0 or kErrLayoutNotBuilt as above.
short convertlayoutmethods(tqappfileStd* lib, instfmt& cls, uchar fromVersion4, uchar madelines);

// What the conversion of old window and report layouts asks of the layers
// above the library: the field classes convert styled text and the table
// data of complex grids, the report editor names report sections. The
// built-in answers convert nothing (false), and the class is then reported
// as keeping that part of its old layout.
class layoutfieldservice {
 public:
  virtual ~layoutfieldservice() = default;
  // Styled text of an older version (style codes as bytes) in the current
  // form, in place.
  virtual bool newrichtext(std::string& text, tqappfile* lib) {
    (void)text;
    (void)lib;
    return false;
  }
  // The table data of the complex grid in field record number of a window
  // class (its records already nested into field rows).
  virtual bool tabledata(short number, appfmt* cls, tqappfile* lib) {
    (void)number;
    (void)cls;
    (void)lib;
    return false;
  }
};
class sectionnameservice {
 public:
  virtual ~sectionnameservice() = default;
  // The display name of a report section type (empty for a type without
  // one).
  virtual bool sectionname(short type, str255& text) {
    (void)type;
    text.setlen(0);
    return false;
  }
};
// The window layer's measures of a record of an old window class: the
// rectangle it occupied in the old version (left, top, right, bottom), and
// the line height of its font.
class layoutwindowservice {
 public:
  virtual ~layoutwindowservice() = default;
  virtual bool v3rect(crbtype* record, bool anysize, const locptype& loc, int32_t (&rect)[4]) {
    (void)record;
    (void)anysize;
    (void)loc;
    (void)rect;
    return false;
  }
  virtual bool lineheight(crbtype* record, tqappfile* lib, int32_t& height) {
    (void)record;
    (void)lib;
    height = 0;
    return false;
  }
};
// Install the layers' answers (null: the built-in ones); each gives back the
// one installed before.
layoutfieldservice* setlayoutfieldservice(layoutfieldservice* service);
layoutwindowservice* setlayoutwindowservice(layoutwindowservice* service);
sectionnameservice* setsectionnameservice(sectionnameservice* service);
// The service installed now (the built-in one answers no names).
sectionnameservice& sectionnames();

// A colour number of an old row as a colour value: 0 the default colour,
// 1 to 1999 the library's colour table (the default when there is no such
// entry), 2000 and up the system colours from 0x8000001E.
uint32_t oldcolour(const tqappfile* lib, int32_t number);
// The header and records of a window or report class (its row, loaded in
// the method store as cls). 0 or kErrLayoutNotBuilt.
short convertwindowlayout(tqappfileStd* lib, instfmt& cls, crbtype* row, uchar fromVersion4);
// Splits an old menu line title: the part from its last "\" and then each
// trailing "<" and character go to the shortcut text, in that order.
void splitmenutitle(std::string& title, std::string& shortcut);
// The main parameter of the first line of command in a stored method as a
// calculation value (false when there is none). With markeronly the lines
// before it may only be comments and help lines (a submenu marker opens
// its method).
bool methodparm(const std::vector<uchar>& block, uint16_t command, bool markeronly, fldval& out);
// Menu steps before the method titles are read, and after the methods are
// converted (each line's method 0 calls the class method it was made from).
// True when it made the menu's lines.
bool convertmenulines(tqappfileStd* lib, int32_t number, crbtype* row, uchar fromVersion4);
void convertmenumethods(instfmt& cls);
// The menu class made by splitting code class name (false when name is no
// such code class or that menu does not exist).
bool codeclassmenu(tqappfile* app, const std::string& name, std::string& menuname);
// A toolbar class made from the v3.5 toolbar information of a window or
// menu class (column 14 of its row): inserted under the name text 19247
// makes of the class's name, designed in the start-up task, filled and
// saved. 0 when there is no such information; otherwise the toolbar's name
// is given back (made or not: a name taken makes none) and the result is 0,
// or the error of writing the toolbar.
short copyfromv35(tqappfileStd* lib, int32_t source, crbtype* row, std::string& toolbar);
// Submenus of a menu's lines that name a split code class go to its menu
// class. True when a line changed (the row is then marked changed).
bool convertmenucascades(tqappfileStd* lib, int32_t menu);
