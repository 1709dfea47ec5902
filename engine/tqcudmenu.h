#pragma once
// The menu-line command (command kind 8): the menu layer makes one when the
// user chooses a line of an installed user menu. Executing it runs the
// method behind the line or, in the development environment with shift
// held alone, opens that method for editing. A file of its own because the
// menus, instances and method editor it reaches sit above the engine: it
// asks them through the service declared here.

#include <atomic>
#include <cstdint>

#include "core/iface/classref.h"
#include "core/util/keys.h"
#include "engine/tqcmd.h"
#include "platform/types.h"

class fldval;
class menuinst;

// How many menu-line methods an installed menu is running now (raised
// around its click handling by the stack that runs it; read by any thread).
extern std::atomic<int32_t> gInUserMenuMethod;

class tqcUdmenu : public tqcmd {
 public:
  // A line of a menu class, or of an installed menu (its class is the
  // menu's). Key and disabled state start empty.
  tqcUdmenu(const classref& cls, short line);
  tqcUdmenu(menuinst* menu, short line);

  // Runs the line's method (or opens it for editing), then deletes the
  // command. What the menu layer or the method editor refuses becomes the
  // thread's error.
  void exec() override;
  // The same menu (or class) and line, with the same key and disabled state.
  tqcmd* dup() const override;
  // Sets the line number.
  void setparms(int32_t line, int32_t, int32_t) override;
  void setkey(const qkey& key) override;
  // Disables the command; answers 1.
  uchar setdisable() override;

  // True when choosing the line amounts to running built-in command number
  // number (its method holds nothing but a call of one) and that command is
  // available and enabled now; else false with number 0.
  bool isgnum(int32_t& number);
  // The notation item of the chosen line, empty for a line of a class or
  // of an installed menu that is gone.
  void lineitem(fldval& item) const;

  menuinst* menu;      // the installed menu, or null
  int32_t menuid = 0;  // its unique number: a new menu at a freed one's address is not it
  classref cref;   // the menu class
  int16_t line;    // the chosen line, also the number of the line's method
  qkey key;        // the key state with which the line was chosen
  uchar disabled = 0;

 private:
  // Shift held alone (no control or option) with no function key: the
  // line's method is opened for editing rather than run.
  bool editing() const;
  // The method a line stands for when it is edited or tested: the menu's
  // event method for the line, else owner identifier line, method 0.
  void methodpoint(classref& cls, short& owner, short& method) const;
};

// What a menu-line command asks of the menu layer, the instances and the
// development environment. The menu layer installs it; the built-in one has
// no installed menus, no method editor and no command numbers, and says so
// with kErrCmdUnavailable (or unavailable) rather than pretend.
class menulineservice {
 public:
  virtual ~menulineservice() = default;
  // The class and the unique number of a live installed menu (empty and 0
  // for one that is gone).
  virtual classref menuclass(menuinst* menu);
  virtual int32_t menuident(menuinst* menu);
  // The installed menu of unique number ident handles a click on a line
  // (runs its method in the menu's instance); 0 or an error. A menu that
  // no longer carries ident is gone: nothing runs.
  virtual int16_t doclick(menuinst* menu, int32_t ident, short line);
  // The event method for a line of the menu instance of unique number
  // ident (its class, owner and method); false when it has none or is gone.
  virtual bool eventmethod(menuinst* menu, int32_t ident, short line, classref& cls, short& owner, short& method);
  // Opens a method for editing, unless its class or library is private;
  // 0 or an error. menu and ident name the instance it was chosen in.
  virtual int16_t editmethod(const classref& cls, short owner, short method, menuinst* menu, int32_t ident);
  // True when built-in command number is available and enabled now.
  virtual bool commandavailable(int32_t number);
  // The notation item of line of the installed menu of unique number
  // ident, empty when the menu is gone (the built-in one: always empty).
  virtual void lineitem(menuinst* menu, int32_t ident, short line, fldval& item);
};

// Installs the menu-line service (null: the built-in one); answers the
// previous one.
menulineservice* setmenulineservice(menulineservice* service);
