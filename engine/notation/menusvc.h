#pragma once
// What the root's groups of installed menus and of installed toolbars need
// of the menu layer: finding and walking the menu instances, installing a
// menu class at a position, closing an installed menu,
// opening or moving a toolbar instance on a docking area, the docking bar
// of each area (shown, flag, display options, the instances docked in it),
// and the notation items of both. A file of its own because the menus sit above the
// notation core and install their answers here (setmenuinstservice,
// settoolbarinstservice).
//
// The built-in answers say there are no menus and no toolbars: nothing is
// found or installed, nothing is removed, no item is made.

#include <cstdint>
#include <vector>

#include "platform/types.h"

class appinst;
class strxxx;
class tqitemref;
class valpasstype;
struct classref;
struct fmtref;
struct locptype;

class menuinstservice {
 public:
  virtual ~menuinstservice() = default;
  // The menu instance of that name the current task may look for at loc
  // (a private one of another task included: the group checks), else null.
  virtual appinst* find(const locptype& loc, const strxxx& name);
  // The installed menu at a position (1 to 200 a standard slot, 201 up the
  // user menus), else null.
  virtual appinst* findposn(int32_t posn);
  // From null the first installed menu, else the next after cursor, in
  // position order; false (and null) at the end.
  virtual bool next(appinst*& cursor);
  // Installs cls at posn: the installed menu of that name (null name: the
  // one named like its class) moves there; else an instance is opened
  // there, constructed at loc with the tokenised parameters (null: none).
  // The instance, or null when none was opened.
  virtual appinst* install(const classref& cls, strxxx* name, int32_t posn, const locptype* loc, uchar* parms,
                           int32_t len);
  // Closes a menu instance, which takes it out of the bar; false when it
  // is none or it refused to close.
  virtual bool remove(appinst* inst);
  // The notation item of a menu instance under parent (which it then
  // owns), at attribute number attnum; null (parent freed) while none can
  // be made.
  virtual tqitemref* makeitem(appinst* inst, tqitemref* parent, short attnum);
};

menuinstservice* setmenuinstservice(menuinstservice* service);
menuinstservice& menuinsts();

// A menu position given as parameter i of a call: a position constant (or
// its name as text) gives its value, a number from 1 to 99 the user menu
// place it names (200 + the number); other numbers as they are, with ok
// clear for them.
int32_t menuposition(tqitemref& item, short i, valpasstype& vp, uchar& ok);

class toolbarinstservice {
 public:
  virtual ~toolbarinstservice() = default;
  // The docking area (1 to 5) a toolbar class first docks in; 1 for
  // anything that is no toolbar class.
  virtual int16_t initialarea(const classref& cls);
  // Docks the toolbar instance of that name in area 1 to 5 when one is
  // open; else opens an instance of cls there, constructed at loc with the
  // tokenised parameters (null: none). The instance, or null.
  virtual appinst* install(const classref& cls, strxxx* name, int16_t area, const locptype* loc, uchar* parms,
                           int32_t len);
  // The notation item of a toolbar instance under parent (which it then
  // owns), at attribute number attnum, made with number (the position a
  // find by ident gave, else 0); null (parent freed) while none can be made.
  virtual tqitemref* makeitem(appinst* inst, short number, tqitemref* parent, short attnum);
  // The notation item of tool n of a toolbar instance, a member of the
  // instance's group of tools; null while none can be made.
  virtual tqitemref* maketoolitem(const locptype& loc, appinst* inst, short n);

  // The docking bar of area 1 to 5: false while the area has none.
  virtual bool hasbar(int16_t area);
  // Whether the bar of the area is shown, and showing or hiding it.
  virtual bool barshown(int16_t area);
  virtual void showbar(int16_t area, bool on);
  // The bar's flag byte.
  virtual uchar barflags(int16_t area);
  virtual void setbarflags(int16_t area, uchar flags);
  // The bar's three display options, its defaults with defaults; false
  // without a bar.
  virtual bool baroptions(int16_t area, uchar options[3], bool defaults);
  // Sets them (redrawn) and marks the bar for repainting with repaint.
  virtual bool setbaroptions(int16_t area, const uchar options[3], bool repaint);
  // The toolbar instances docked in the area, in instance order, without
  // those a window owns.
  virtual std::vector<appinst*> docked(int16_t area);
};

toolbarinstservice* settoolbarinstservice(toolbarinstservice* service);
toolbarinstservice& toolbarinsts();
