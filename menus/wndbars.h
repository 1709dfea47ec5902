#pragma once
// The menu bar and toolbar of an open window instance. The menu bar holds
// instances of the menus its window's class lists, opened for the window
// and in its task, and shows their titles left to right; a press on a
// title pops its lines up under it and runs the line chosen. The toolbar
// holds tool group instances of the window's toolbar classes, each shown
// as a tool group field with a tool button per tool; a click on an
// enabled tool sends its click event to the group's instance. Both close what they hold
// when the window closes (with the destruct methods when the window's
// ran) and, at the latest, when they are deleted.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tqcmd.h"
#include "fields/tqfld.h"
#include "fields/tqfpopmenu.h"
#include "fields/tqftoolbar.h"
#include "menus/menutrack.h"
#include "menus/qmenu.h"

class menuinst;
class tqfToolGroup;
class toolgroupinst;
struct fmtref;

class tqfWndMenubar : public tqfld, public menubarhost {
 public:
  static constexpr int32_t kKind = 1045;
  // The most titles a bar shows.
  static constexpr int16_t kMostTitles = 24;
  // The development environment's menu numbers, which each bar keeps
  // records of its own of.
  static constexpr int32_t kFirstIdeMenu = 21000, kLastIdeMenu = 21999;
  // The design's context menu of program menus, and the message its
  // lines send: a program menu goes on the bar or comes off it.
  static constexpr int32_t kProgramMenusMenu = 256;
  static constexpr unsigned kMsgToggleProgramMenu = tqcLocmenu::kLocmenuMessage;
  // The message a development environment's menu of the bar sends its
  // window as it is about to open (the menu's number in wParam, the menu
  // in lParam): the window sets its lines.
  // It is the message a pop-up menu field sends its parent (its menu in
  // lParam; the answer says whether the menu may open).
  static constexpr unsigned kMsgMenuOpening = tqfPopmenu::kMsgMayPopup;

  explicit tqfWndMenubar(FLDcreateStruct* create);
  // Menus still held close without their destruct methods.
  ~tqfWndMenubar() override;

  // The bar's own number, given when it is made and never again in the
  // run; an id of the development environment's menus opened for this bar
  // carries it in its high 16 bits, other ids are as they stand.
  int32_t barnumber() const { return mBarNumber; }
  int32_t getMenuIdForBar(int32_t id) const;
  // Opens the menus of a comma-separated list of menu numbers (each read
  // from at most 15 characters) onto the bar, those of the development
  // environment tagged with the bar's number.
  void addmenus(const std::string& numbers);

  // Adds a menu at the end of the bar, disabled or not; false (the caller
  // keeps it) when the bar is full.
  bool addmenu(menuinst* menu, uchar disabled);
  // Adds the program menu of that number at the end of the bar; false
  // when the bar is full or holds it already.
  bool addprogram(int32_t number);
  // Closes every menu of the bar (destruct: their destruct methods run).
  void removeAllMenus(uchar destruct);
  // The live menu instances of the bar, left to right.
  std::vector<menuinst*> menus() const;
  // The titles on the bar: live menus and program menus. Positions count
  // them as they stand: a title whose menu closed holds no place.
  int16_t count() const;
  // The menu instance of title n (from 1); null for a program menu.
  menuinst* menuat(int16_t n) const;
  // The position (from 1) of the live menu of class cls, or of the
  // program menu of that number; 0 when none.
  int16_t position(const fmtref& cls) const;
  int16_t programposition(int32_t number) const;
  // Moves the menu at from to to, both held to 1..count (0 or less is 1).
  void setPosn(int16_t from, int16_t to);
  // Closes a menu of the bar (its destruct method runs) and takes its
  // title off the bar, the titles after it moving up; false when the menu
  // is not on the bar.
  bool delMenu(menuinst* menu);
  // Takes title n off the bar (its menu instance closes); false when
  // there is none.
  bool delMenu(int16_t n);
  // A menu of the bar closes by itself: its title goes, the titles after
  // it moving up, and the bar draws again.
  void menugone(const menuinst* menu);
  // Whether title n (from 1) takes clicks, and enabling or disabling it.
  bool isMenuEnabled(int16_t n) const;
  void enable(int16_t n, uchar on);
  // The title under a point of the bar's client area, 0 when none.
  int16_t ptToMenu(const qpoint& point);
  // The text title n shows.
  std::string titletext(int16_t n) const;
  // Pops title n's menu up under the title and runs the command of the
  // line chosen; false when the title is not there, disabled, or nothing
  // was chosen. While it is open, the mouse on another title, or Left and
  // Right, open that title's menu instead; a disabled title ends it.
  bool popmenu(int16_t n);
  // The title (from 0) under a point of the screen, -1 for none.
  int32_t titleat(const qpoint& global) const override;
  // The title whose menu shows, drawn selected (0: none); the bar is
  // drawn again at once.
  int16_t opentitle() const { return mOpenTitle; }
  void setopentitle(int16_t n);
  // The window's list of menus as the bar shows them: a menu class by its
  // name (with its library's name before a dot when it is not the
  // window's library's), a program menu by "*" and its name (its number
  // where the program gives it none); names the bar could not open
  // follow.
  std::string rebuildMenuList() const;

  // Whether the bar is a window class editor's, where the developer adds,
  // reorders and removes its menus.
  bool designing() const;
  // Menu classes dragged from the class browser and let go at a point of
  // the screen over the bar: those not on the bar go in before the title
  // under the point (after the last past them all). False, nothing
  // changed, outside the editor or when none is a menu class.
  bool dropclasses(const std::vector<fmtref>& classes, const qpoint& screen);
  // The editor's menu bar under a point of the screen (null: none).
  static tqfWndMenubar* designbarat(const qpoint& screen);
  // A design drag of a title: the title dragged (0: none) and where it
  // would go (the title it would stand before, count + 1 past the last;
  // 0 off the bar).
  int16_t draggedtitle() const { return mDragTitle; }
  int16_t insertposition() const { return mInsertAt; }

  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The command of the line of an enabled title's menu whose shortcut the
  // key is, the titles asked left to right; null for none.
  tqcmd* shortcut(const qkey& key);
  // A key that is a shortcut of the bar's menus runs that line's command
  // through the current method stack, while the bar shows and takes input.
  bool needsKey(const qkey& key) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The bar never takes the focus.
  void setFlags() override;
  // The window's edge style of its menu bar: 0 none; 1 one line along the
  // bottom, 3 and 6 two lines (in system colours 52 and 21, or 52 and 54),
  // drawn by the bar as its own border below its titles.
  void setstyleborder(int32_t style) override;
  // The height the edge takes from the bar's bottom.
  static int32_t edgewidth(int32_t style);

  // The names openmenus found nothing for, kept for the window's list.
  void setunopened(std::vector<std::string> names) { mUnopened = std::move(names); }
  // The window's menu list (899): read as it was last given (or as a
  // design change of the bar left it); a different text closes the bar's
  // menus and opens those it names. 1 either way.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  void setmenulist(const std::string& names) { mMenuList = names; }

 private:
  struct title {
    menuinst* inst = nullptr;
    int32_t ident = 0;    // the instance's unique number
    int32_t program = 0;  // a program menu's number (0: an instance)
    qmenu menu;           // a program menu's record
    int32_t left = 0, right = 0;
    bool disabled = false;
  };
  // The titles' edges from their texts.
  void layout();
  void closemenus(uchar destruct);
  menuinst* live(const title& t) const;
  bool shown(const title& t) const { return t.program != 0 || live(t) != nullptr; }
  // The record title t's lines are in.
  qmenu record(const title& t) const;
  // Takes off the titles whose menus closed, so that a title's place on
  // the bar is its position.
  void prune();
  // The design: a press, a move and the release of a title drag; the
  // context menu of program menus; a program menu on or off the bar.
  void designpress(const qpoint& at);
  void designmove(const qpoint& at);
  void designrelease(const qpoint& at);
  void designcontext(const qpoint& at);
  void toggleprogram(int32_t number);
  // A change of the design: the window's list and the inspector follow.
  void designchanged();
  // Opens a menu class as an instance in design onto the bar.
  bool openindesign(const fmtref& cls);

  std::vector<title> mTitles;
  std::vector<std::string> mUnopened;
  std::string mMenuList;
  int32_t mBarNumber = 0;
  int16_t mDragTitle = 0;
  int16_t mInsertAt = 0;
  // A press on a disabled title holds the mouse: moved on to an enabled
  // title, it opens that title's menu.
  bool mDisabledPress = false;
  int16_t mOpenTitle = 0;
  qpoint mPressAt{0, 0};
  // The next bar's number, taken as a bar is made with its window: on the
  // main thread, which alone makes windows.
  static int32_t mNextMenuInstanceNumber;
};

// A window's toolbar: a toolbar field whose groups show the window's tool
// group instances, one tool button per tool of each, which sends the
// tool's click event to its instance.
class tqfWndToolbar : public tqfToolbar {
 public:
  explicit tqfWndToolbar(FLDcreateStruct* create);
  // Tool groups still held close without their destruct methods.
  ~tqfWndToolbar() override;

  // Adds a group showing a tool group instance before the group of the
  // instance before (null, or one not on the bar: at the end of the bar).
  void addgroup(toolgroupinst* group, toolgroupinst* before = nullptr);
  // Closes a tool group instance of the bar (its destruct method runs) and
  // takes its group off; false when it is not on the bar.
  bool removegroup(toolgroupinst* group);
  // Makes the tools of a group of the bar afresh from its instance's own
  // copy of its class: a tool button per tool.
  void loadtools(tqfToolGroup* group, toolgroupinst* inst);
  // Closes every tool group of the bar (destruct: their destruct methods
  // run).
  void removeAllToolgroups(uchar destruct);
  // The live tool group instances of the bar, left to right.
  std::vector<toolgroupinst*> groups() const;
  // Whether a group of the toolbar class cls is on the bar.
  bool shows(const fmtref& cls) const;
  // The tool under a point of the bar's client area: its group and
  // number; false when none.
  bool toolAt(const qpoint& point, toolgroupinst*& group, int16_t& tool);

  // In the window class editor the developer reorders the window's
  // toolbar classes by dragging their groups along the bar: a group let go
  // before another goes before it, one let go past the last goes to the
  // end, and one dragged off the bar leaves the window's list. The list
  // changes (and the groups are opened again from it) only when the order
  // differs.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // Where a drop at a point of the bar's client area goes: the index of the
  // group it goes before, or the count of groups past the last.
  int32_t getDropPos(const qpoint& point) const;
  // The list of names after the group at index from is dropped before the
  // group at index to (the count of names: at the end); the names as they
  // were when that changes nothing.
  static std::vector<std::string> movedname(std::vector<std::string> names, size_t from, size_t to);
  // The name a group's class takes in the window's list: its plain name in
  // the window's own library, else its full name (empty for no group).
  std::string groupname(const tqfToolGroup* group) const;
  // The insert line of a design drag (the index of the group it stands
  // before; -1: none shows).
  int32_t insertline() const { return mInsertLine; }
  // Classes dragged from the class browser and let go at a point of the
  // screen over the bar: those that are toolbar classes the bar does not
  // show yet go into the window's list before the group under the point
  // (after the last past them all). False, nothing changed, outside the
  // editor or when none is such a class.
  bool dropclasses(const std::vector<fmtref>& classes, const qpoint& screen);
  // The editor's toolbar under a point of the screen (null: none).
  static tqfWndToolbar* designbarat(const qpoint& screen);
  // A press on the bar or one of its groups (a point of window from): in
  // the editor it may start a drag of the group under it, and the design
  // takes no other part in it. False outside the editor.
  bool designpress(HWNDstruct* from, const qpoint& at);
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfToolbar::WndProc;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Whether the bar is a window class editor's, which reorders its groups.
  bool designing() const;

 private:
  void closegroups(uchar destruct);
  // The window's list becomes names, and its groups open again from it;
  // the property inspector shows the list afresh.
  void setnames(const std::vector<std::string>& names);
  void showinsertline(int32_t index);
  // The name a class takes in the window's list: plain in the window's
  // own library, else its full name.
  std::string classname(const fmtref& cls) const;
  // The group a design drag moves (null: none), by its unique number.
  tqfToolGroup* draggedgroup() const;
  int32_t mDragged = 0;
  int32_t mInsertLine = -1;
};
