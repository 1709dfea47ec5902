#pragma once
// The menu records every menu of the program lives in (the process-wide
// table mhan), the handle qmenu through which code uses one, the built-in
// menus opened by number and filled from their resource strings, and the
// menu bar. There is no platform menu bar: a record's lines with an item
// number are its platform items, and the bar is the list mbardraw makes of
// the installed records, in position order.

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/text/strxxx.h"
#include "core/iface/classref.h"
#include "core/util/keys.h"
#include "platform/screen.h"
#include "platform/types.h"

class tqcmd;
class menuinst;
struct HWNDstruct;

// Menu numbers and resource numbers the menu layer itself knows.
enum : int32_t {
  kMenuApplication = 101,
  kMenuFile = 103,
  kMenuEdit = 105,
  kMenuView = 106,
  kMenuStandard = 107,
  kMenuWindow = 113,
  kMenuOpenLibraries = 114,
  kMenuTools = 115,
  kMenuDesktop = 116,
  kMenuHelp = 117,
  kMenuInstance = 6000,    // the record of a menu instance
  kMenuPlaceholder = 67,   // attached instead of a submenu that would make a cycle
  kResPlaceholder = 260,
  kResMenuAboutLine = 10,  // the application menu's first line without an about method
  kResMenuDevFile = 21130,  // the development File menu's title; its lines follow
  kMenuAfterLast = 2147483647,  // insline: after the last line
  kMenuPosWindow = 499,    // menu 113 always stands here
  kMenuPosHelp = 500,      // menu 117 always stands here
};

// Errors of the menu table.
inline constexpr int32_t kErrMenuTableFull = 1209;

// One line of a record. Line 0 of a record stands for the menu itself.
struct mhanline {
  int32_t id = 0;          // 0 for separators
  int16_t item = 0;        // platform item number, 0 for a hidden line
  qkey key;
  int16_t submenu = 0;     // record index of the submenu
  int32_t helpres = 0;     // the string that holds the line's help text
  tqcmd* cmd = nullptr;    // owned; null: the menu command
  uchar checked = 0;
  uchar disabled = 0;
  uchar noaccess = 0;
  int32_t icon = 0;
  uchar style = 0;         // bits 1 bold, 2 italic, 4 underline
  str255 text;             // the platform item's text
  uchar itemenabled = 1;   // the platform item's enabled state
};

struct mhantype {
  int32_t number = 0;
  menuinst* inst = nullptr;
  int32_t resno = 0;
  str255 title;            // the platform menu's title
  uchar platformenabled = 1;
  int32_t posn = 0;
  int32_t wantposn = 0;
  int16_t next = 0, prev = 0;
  int16_t hierusers = 0;
  int16_t users = 0;
  tqcmd* menucmd = nullptr;  // owned
  uchar keep = 0;
  uchar standard = 0;
  uchar disposing = 0;
  int16_t desktopmode = 0;
  std::bitset<256> subset;   // record indexes reachable as submenus
  std::vector<mhanline> lines = std::vector<mhanline>(1);  // line 0 is the menu

  int16_t linecount() const { return static_cast<int16_t>(lines.size() - 1); }
  // The line number of the first line with that id, 0 when none has it.
  int16_t findline(int32_t id) const;
  // Applies the flags of line (0: the menu) to its platform state.
  void chkenable(int16_t line, uchar queued);
  ~mhantype();
};

// The standard desktop modes of a menu number (a set of modes 1, 2, 4).
int16_t getStandardDesktopMode(int32_t number);

class qmenu {
 public:
  qmenu() = default;
  qmenu(const qmenu& other);
  qmenu& operator=(const qmenu& other);
  ~qmenu();

  // Opening: the record of that number; with a title, created when none
  // exists (6000 always creates) and given to one that does (an empty
  // title keeps its own); with a resource number, a built-in or
  // resource-built menu, rebuilt from its strings.
  bool open(int32_t number);
  bool open(int32_t number, const strxxx& title);
  // A new record of that number even when one exists: a submenu built for
  // the one menu that carries it, so that menus of one number nested in
  // the same menu keep their own lines.
  bool opennew(int32_t number, const strxxx& title);
  bool open(int32_t number, int32_t resno);
  // A new record for a menu instance, built by the instance; its lines'
  // command is the instance's menu-line command.
  bool open(menuinst* inst);
  // The first standard record with a line of that id.
  bool find(int32_t id);
  void close(uchar rebuild = 0, uchar keep = 0);
  void clear();
  static void checkdispose();
  // An instance closes: its records are built here from now on and are
  // freed once no one uses them.
  static void menuinstclosing(menuinst* inst);

  // Lines, addressed by id (0: the menu itself where it applies).
  int16_t insline(int32_t id, int32_t afterid, const strxxx& text, qkey key, uchar enabled, uchar checked,
                  uchar noitem, int32_t iconid);
  int16_t addline(int32_t id, const strxxx& text, qkey key, uchar enabled, uchar checked, uchar noitem,
                  int32_t iconid);
  void delline(int32_t id);
  bool nextline(int32_t& id) const;
  int16_t countlines(uchar platform) const;
  void gettext(int32_t id, strxxx& text) const;
  void settext(int32_t id, const strxxx& text);
  int32_t getid(int16_t line) const;
  void setid(int32_t id, int32_t newid);
  tqcmd* getcmd(int32_t id) const;
  void setcmd(int32_t id, tqcmd* cmd);
  qkey getkey(int32_t id) const;
  void setkey(int32_t id, qkey key);
  void sethelpresource(int32_t id, int32_t resno);
  int32_t gethelpresource(int32_t id) const;
  void seticonid(int32_t id, int32_t iconid);
  uchar getstyle(int32_t id) const;
  void setstyle(int16_t line, int32_t id, uchar style);
  void enable(int32_t id, uchar on);
  bool isenabled(int32_t id) const;
  void check(int32_t id, uchar on);
  bool ischecked(int32_t id) const;
  // Whether the user level lets the user have a line (0: the menu): a
  // line without access shows disabled whatever its own state.
  void setaccess(int32_t id, uchar allowed);
  void sethier(int32_t id, const qmenu& sub);
  bool gethier(int32_t id, qmenu& sub) const;

  // Installation and state.
  void install(int32_t posn);
  int32_t isinstalled() const;
  bool isused() const;
  void checkDesktopMode();
  static void checkDesktopModeAll();
  int16_t getDesktopMode() const;
  void setDesktopMode(int16_t mode);
  void rebuild();
  static void setmenualt();
  // All menus and toolbars disabled by the program (the menus of the
  // Edit, View and find slots and those installed at 300 to 399 stay).
  static void setdisableall(uchar on);
  static bool disableall();
  bool isequal(const qmenu& other) const { return mIndex != 0 && mIndex == other.mIndex; }
  bool isopen() const { return mIndex != 0; }
  int16_t index() const { return mIndex; }
  int32_t number() const;

  // Appends the lines of strings first, first + 1, ... to the first empty
  // one; testcommands: the lines are tested as command numbers.
  void addrstr(int32_t first, uchar testcommands);

  // The title string of a standard menu number (0 for another number).
  static int32_t stdresno(int32_t number);
  // Parses a menu line string in place (text keeps the line's text); see
  // the syntax in qmenu.cpp. withid 0 reads no id; iconid null reads no icon.
  static void convrstr(uchar withid, strxxx& text, int32_t& id, qkey& key, uchar& style, int32_t& submenu,
                       int32_t* iconid);

  // Pops the menu up at a point of hwnd (its client coordinates) and
  // waits for the user: the id of the line picked, 0 when none was (no
  // line enabled, Escape, a press outside, or no display and no event
  // left). from, when given, gets the record index of the menu the line
  // was picked in (this menu's or one of its submenus', 0 for no pick):
  // submenus may have lines of the same ids.
  int32_t popup(HWNDstruct* hwnd, const qpoint& at, int16_t* from = nullptr);

  // The command of the menu line whose shortcut is the key: the bar's
  // menus right to left, then every installed menu and its submenus; null
  // when no enabled line has it.
  static tqcmd* mbarkey(qkey key);
  // The id of this menu's enabled line whose shortcut the key is, 0 when
  // none has it.
  int32_t shortcutline(qkey key) const;

  // Rebuilds the bar when something changed (or force).
  static void mbardraw(uchar force);
  // The records in the bar, left to right, as the last mbardraw left it.
  static std::vector<int16_t> menubar();
  // The chain of installed records, in position order.
  static std::vector<int16_t> installed();
  // The record of an index (null for an empty slot).
  static mhantype* record(int16_t index);
  // How many records are in use.
  static int16_t recordcount();
  static bool menualtset();

  // Reads the menus' resource texts (test seam: null restores the
  // catalogue's rstr).
  using resreader = std::function<void(int32_t number, strxxx& text)>;
  static void setresourcereader(resreader reader);

 private:
  mhantype* rec() const;
  void take(int16_t index);
  void release();
  void create(int32_t number, const strxxx& title);
  void rebuildbuiltin(mhantype& r);

  int16_t mIndex = 0;
  uchar mPopup = 0;
  uchar mContextual = 0;
  uchar mList = 0;
};

// The command for a line of a record (line numbered from 1), or null.
tqcmd* mbarcmd(mhantype* menu, int16_t line, qkey key, uchar disabledchoice);

// What the menus ask of the layers above them: the about method's name, the
// Window menu's lines, the desktop mode for a menu being installed. The
// shell installs it; the built-in answers have no about method and no
// window lines, and never change the mode.
class menushellservice {
 public:
  virtual ~menushellservice() = default;
  // The name of the application's about method; false when none is set.
  virtual bool aboutline(strxxx& name);
  // Fills the Window menu; true when no window is listed.
  virtual bool rebuildwndmenu(qmenu& menu);
  // Lets the application switch its desktop mode to one of a menu's modes
  // before the menu is installed (built-in: the mode stays).
  virtual void testdesktopmode(int16_t modes);
  // Puts built-in menu number back in the bar after a menu instance left
  // its place (built-in: it stays out).
  virtual void installstdmenu(int32_t number);
  // Fills the built-in Help menu (117; built-in: it stays empty).
  virtual void rebuildhelpmenu(qmenu& menu);
  // Puts the development tools' lines at the top of the Tools menu (115)
  // and fills the add-ins submenu (1532; built-in: neither has any).
  virtual void inserttoollines(qmenu& menu);
  virtual void buildaddinsmenu(qmenu& menu);
  // Gives the application menu (101) its preferences line (command 4000)
  // and that line's submenu (built-in: none).
  virtual void rebuildprefsmenu(qmenu& menu);
  // The user level the program runs a library's classes with (built-in:
  // 0, which may use everything).
  virtual int16_t userlevel(const classref& cls);
  // Whether the last search can be repeated (the Edit menu's Find Again
  // line, 3004; built-in: there is no search to repeat).
  virtual bool findagainok();
  // Whether the component store has something to offer the window the
  // user works in: its design context asks for groups of classes or
  // objects (built-in: nothing to offer).
  virtual bool storeoffers();
  // Whether the development environment's class browser can be called
  // (built-in: it cannot).
  virtual bool cancallbrowser();
};
menushellservice* setmenushellservice(menushellservice* service);
menushellservice& menushell();

// Drops every record and the bar (for tests and the end of the program).
void mhanreset();
