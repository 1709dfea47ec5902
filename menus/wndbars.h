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

#include "fields/tqfld.h"
#include "fields/tqftoolbar.h"

class menuinst;
class tqfToolGroup;
class toolgroupinst;
struct fmtref;

class tqfWndMenubar : public tqfld {
 public:
  static constexpr int32_t kKind = 1045;
  // The most titles a bar shows.
  static constexpr int16_t kMostTitles = 24;

  explicit tqfWndMenubar(FLDcreateStruct* create);
  // Menus still held close without their destruct methods.
  ~tqfWndMenubar() override;

  // Adds a menu at the end of the bar, disabled or not; false (the caller
  // keeps it) when the bar is full.
  bool addmenu(menuinst* menu, uchar disabled);
  // Closes every menu of the bar (destruct: their destruct methods run).
  void removeAllMenus(uchar destruct);
  // The live menus of the bar, left to right.
  std::vector<menuinst*> menus() const;
  // The live menus on the bar. Positions count live menus only, as
  // menus() lists them: a title whose menu closed holds no place.
  int16_t count() const { return static_cast<int16_t>(menus().size()); }
  // The position (from 1) of the live menu of class cls, 0 when none.
  int16_t position(const fmtref& cls) const;
  // Moves the menu at from to to, both held to 1..count (0 or less is 1).
  void setPosn(int16_t from, int16_t to);
  // Closes a menu of the bar (its destruct method runs) and takes its
  // title off the bar, the titles after it moving up; false when the menu
  // is not on the bar.
  bool delMenu(menuinst* menu);
  // A menu of the bar closes by itself: its title goes, the titles after
  // it moving up, and the bar draws again.
  void menugone(const menuinst* menu);
  // Whether title n (from 1) takes clicks, and enabling or disabling it.
  bool isMenuEnabled(int16_t n) const;
  void enable(int16_t n, uchar on);
  // The title under a point of the bar's client area, 0 when none.
  int16_t ptToMenu(const qpoint& point);
  // Pops title n's menu up under the title and runs the command of the
  // line chosen; false when the title is not there, disabled, or nothing
  // was chosen.
  bool popmenu(int16_t n);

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

 private:
  struct title {
    menuinst* inst = nullptr;
    int32_t ident = 0;  // the instance's unique number
    int32_t left = 0, right = 0;
    bool disabled = false;
  };
  // The titles' edges from their texts.
  void layout();
  void closemenus(uchar destruct);
  menuinst* live(const title& t) const;
  // Takes off the titles whose menus closed, so that a title's place on
  // the bar is its position.
  void prune();

  std::vector<title> mTitles;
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
