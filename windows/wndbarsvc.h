#pragma once
// What an open window's own menu bar and toolbar show, from the layer of
// menus above: the bar fields themselves, the menu instances of the
// class's menus in the menu bar and the tool group instances of its
// toolbar classes in the toolbar, all belonging to the window and closed
// with it. The built-in answers make bare bars that show nothing and open
// nothing.

#include <cstdint>
#include <vector>

#include "platform/types.h"

class appinst;
struct fmtref;
class strxxx;
class tqitemref;
class tqfld;
class tqfWndopen;
struct FLDcreateStruct;

class wndbarservice {
 public:
  virtual ~wndbarservice() = default;
  // The field of a window's menu bar (create's field number
  // tqfWndopen::kMenuBarIdent) or toolbar (kToolbarIdent), made under
  // create's parent and not yet set up; built-in: a bare field.
  virtual tqfld* makebar(FLDcreateStruct* create);
  // Opens into the window's menu bar an instance of each menu class that
  // names lists (comma-separated; "*" and a number names a class by its
  // number), in the window's task, enabled unless disabled is set. Names
  // that name no menu class are passed over. Built-in: none opens.
  virtual void openmenus(tqfWndopen* window, tqfld* bar, const strxxx& names, uchar disabled);
  // Closes every menu instance of the bar (destruct: their destruct
  // methods run).
  virtual void removemenus(tqfld* bar, uchar destruct);
  // Opens into the window's toolbar a tool group instance of each toolbar
  // class names lists (comma-separated) that the bar does not show yet;
  // names is rewritten with the names kept: those opened or already shown
  // and those that name no class; a class of another type is dropped.
  // design: the groups are disabled. Built-in: names stays as it is.
  virtual void opentoolgroups(tqfWndopen* window, tqfld* bar, strxxx& names, uchar design);
  // Closes every tool group instance of the bar (destruct: their destruct
  // methods run).
  virtual void removetoolgroups(tqfld* bar, uchar destruct);
  // The menu instances of the window's menu bar, left to right. Built-in:
  // none.
  virtual std::vector<appinst*> barmenus(tqfld* bar);
  // The tool group instances of the window's toolbar, left to right.
  // Built-in: none.
  virtual std::vector<appinst*> bargroups(tqfld* bar);
  // The notation item of a menu of the window's menu bar under parent
  // (which it then owns); null (parent freed) when none can be made.
  virtual tqitemref* makemenuitem(tqfWndopen* window, appinst* menu, tqitemref* parent);
  // The tool group instances of the window, in the order of the program's
  // list of open toolbar instances. Built-in: none.
  virtual std::vector<appinst*> windowgroups(tqfWndopen* window);

  // What adding a menu came to.
  enum class added { member, full, none };
  // Puts a menu of the menu class cls on the window's menu bar (made when
  // the window has none) at position (from 1; 0: the end): a menu of cls
  // already there is moved (0 moving it to the front) rather than opened
  // again. member: the menu in member; full: the bar holds its most menus;
  // none: nothing was added. Built-in: none.
  virtual added addmenu(tqfWndopen* window, const fmtref& cls, int32_t position, appinst*& member);
  // Closes a menu of the window's menu bar and takes it off; false when
  // it is not there. Built-in: false.
  virtual bool removemenu(tqfWndopen* window, appinst* menu);
  // Opens a tool group instance of the toolbar class cls into the
  // window's toolbar before the group of the instance before (null: at the
  // end); null when the window has no toolbar or none was opened.
  // Built-in: null.
  virtual appinst* addtoolgroup(tqfWndopen* window, const fmtref& cls, appinst* before);
  // Closes a tool group instance of the window's toolbar and takes its
  // group off; false when it is not there. Built-in: false.
  virtual bool removetoolgroup(tqfWndopen* window, appinst* group);
  // Puts the program's standard menu on its menu bar (on) or takes it off
  // (a window of a class with style flag A shows it while it is open).
  // Built-in: nothing.
  virtual void standardmenu(bool on);
};
wndbarservice* setwndbarservice(wndbarservice* service);
wndbarservice& wndbarsvc();
