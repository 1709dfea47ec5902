#pragma once
// The two tree windows of the IDE: the inheritance tree (window number
// 1520), one window that shows the classes of the open libraries by
// inheritance (under a root, a node per class type, under it the classes
// without a superclass, under each class its subclasses, across libraries)
// and selects the class it is asked to show; and the notation inspector
// (window number 1503), numbered 1 to 100, that browses the notation tree
// from its root or from a notation item (a node per attribute; an
// attribute that is an object opens to its own). Both trees are built
// lazily: a node's children are gathered when it is first opened. A
// selected node goes to the property inspector.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "library/fmtref.h"

class tqappfile;
class tqitemref;
class tqfIdeTree;
struct FLDcontextMenuRequest;

// One line of a tree: its text and depth, whether it opens and is open,
// and what it stands for (a class, a class type, a notation item; the
// item's value is shared: a value that owns an item loses it when moved).
struct idetreenode {
  std::string text;
  int32_t depth = 0;
  bool expandable = false;
  bool expanded = false;
  fmtref cls{nullptr, 0};
  short type = 0;
  std::shared_ptr<fldval> item = std::make_shared<fldval>();
  // A notation node that stands for a group of its item: the group's
  // attribute (0: the node stands for the item itself); an attribute
  // node's attribute (0: none).
  short group = 0;
  short attribute = 0;
  // An inheritance node of an external component's object class: its
  // text the superclass name object classes give it.
  bool extobject = false;
};

// What a tree asks of its window.
class idetreeowner {
 public:
  // The children of a node being opened.
  virtual std::vector<idetreenode> children(const idetreenode& node) = 0;
  // A node became current; a node was opened by a double click or Return.
  virtual void selected(const idetreenode& node) = 0;
  virtual void chosen(const idetreenode& node) = 0;
  // A context click on a node made current (at in the tree's window):
  // true when the owner showed a menu for it.
  // The text a drag out of the tree carries for a node, as notation (with
  // shift only its last part; empty: the node does not drag).
  virtual std::string dragtext(const idetreenode& node, bool shift) {
    (void)node;
    (void)shift;
    return {};
  }
  // The tip of a node (empty: none).
  virtual std::string tiptext(const idetreenode& node) {
    (void)node;
    return {};
  }
  // The text Copy puts on the clipboard for a node (empty: Copy is off).
  virtual std::string copytext(const idetreenode& node) {
    (void)node;
    return {};
  }
  virtual bool contextmenu(const idetreenode& node, HWNDstruct* tree, const qpoint& at) {
    (void)node;
    (void)tree;
    (void)at;
    return false;
  }

 protected:
  ~idetreeowner() = default;
};

// The tree list: one line per node whose ancestors are open, indented by
// its depth, a node that opens marked "+" (closed) or "-" (open). A click
// on the mark, the right and left arrows open and close a node.
class tqfIdeTree : public tqfExplist {
 public:
  static constexpr int32_t kKind = 1039;
  tqfIdeTree(FLDcreateStruct* create, idetreeowner* owner);
  void setnodes(std::vector<idetreenode> nodes);
  const std::vector<idetreenode>& nodes() const { return mNodes; }
  // Opens or closes line (from 1): its children are gathered anew.
  void expand(int32_t line);
  void collapse(int32_t line);
  // The line of the first node a test picks (0: none).
  template <class F>
  int32_t find(F test) const {
    for (size_t i = 0; i < mNodes.size(); ++i)
      if (test(mNodes[i])) return static_cast<int32_t>(i + 1);
    return 0;
  }
  void select(int32_t line);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The line under the click (for the keys, the current line) is made
  // current and its owner's menu shown.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // A drag from a line whose owner gives it a text: the line's text as
  // notation; nothing drops on the tree.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) override;
  // The Edit menu: only Copy, of the current node's text its owner gives.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // A node's tip, as its owner gives it, shown just under its line.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

 private:
  void showlines();
  qrect markrect(int32_t line) const;
  idetreeowner* mOwner;
  std::vector<idetreenode> mNodes;
  int32_t mDragged = 0;  // the line a drag goes out from
};

class tqfInheritanceTree : public tqwfld, public expformfields, public idetreeowner {
 public:
  static constexpr int32_t kKind = 1520;
  enum : int32_t { kStatus = 4, kTree = 3 };
  // The class menu of a line: the class's editor, its methods.
  static constexpr int32_t kClassMenu = 14880, kCmdEditor = 1102, kCmdMethods = 1103;
  tqfInheritanceTree();
  ~tqfInheritanceTree() override;
  // The open tree, or null.
  static tqfInheritanceTree* find();
  // Selects the class (a class that is not valid is not selected): the
  // nodes above it open.
  void select(const fmtref& cls);
  const fmtref& selected() const { return mSelected; }
  // A class was made, renamed or deleted, or its superclass changed: the
  // tree is built again from its root, keeping the class selected.
  void classeschanged();
  int32_t changes() const { return mChanges; }
  tqfIdeTree* tree() const;

  std::vector<idetreenode> children(const idetreenode& node) override;
  void selected(const idetreenode& node) override;
  void chosen(const idetreenode& node) override;
  bool contextmenu(const idetreenode& node, HWNDstruct* tree, const qpoint& at) override;
  // The class menu's lines for a node: the editor for a class that may
  // be opened, the methods for one of a library.
  static std::vector<menuline> classmenu(const idetreenode& node);
  // Runs a class menu command on the current line's class; false when
  // there is none or the command is not the menu's.
  bool doLocMenu(int32_t command);
  bool fieldevent(tqfld*, int32_t, int32_t) override { return true; }
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqwfld::WndProc;
  void windowDeleted() override;

 private:
  void addroot();
  fmtref mSelected;
  int32_t mChanges = 0;
};

// Opens the inheritance tree or brings it forward, selecting cls when
// given. 0.
int16_t doInheritanceTree(const fmtref* cls);

class tqfNotationInspector : public tqwfld, public expformfields, public idetreeowner {
 public:
  static constexpr int32_t kKind = 1503;
  enum : int32_t { kToolbar = 2, kStatus = 4, kTree = 3 };
  // The window's commands: the tree starts again at the notation root,
  // the current node becomes the root, the root moves up one level.
  enum : int32_t { kCmdRoot = 1000, kCmdMakeRoot = 1001, kCmdUpOneLevel = 1009 };
  // Properties shows the current node in the property inspector (opened
  // when closed or showing another's); pick mode holds the mouse until a
  // release over a window's field makes its item the root (a key ends it).
  enum : int32_t { kCmdProperties = 4, kCmdPick = 1008 };
  bool picking() const { return mPicking; }
  // The item of the field of an open window under a point of the screen
  // (owned by the caller; null: none).
  static tqitemref* getItemFromMouseOverPt(const qpoint& screen);
  // The item the IDE browser shows at a point of the screen over field,
  // in place of item (taken): item itself unless the field lies in a
  // window of the browser's task; null over another window of that task;
  // else the browser's answer ("$v4_getref", null without one).
  static tqitemref* getItemFromPtInBrowser(const qpoint& screen, tqfld* field, tqitemref* item);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The view menu's settings: one window at most, node tips, and saving
  // the settings (the window's place, the two options).
  enum : int32_t { kCmdSingleWindow = 1005, kCmdSaveSettings = 1006, kCmdTips = 1007 };
  bool tips() const { return mTips; }
  // The view menu: the three tree commands, then the settings.
  std::vector<menuline> viewmenu();
  bool contextmenu(const idetreenode& node, HWNDstruct* tree, const qpoint& at) override;
  // An inspector whose tree starts at item (null: the notation root),
  // numbered with the smallest number from 1 that no open one uses.
  explicit tqfNotationInspector(tqitemref* item);
  ~tqfNotationInspector() override;
  // Starts the tree at item (null: the notation root).
  void addRoot(tqitemref* item);
  // The item the tree starts at: null for the notation root.
  tqitemref* root() { return mRoot.isnull() ? nullptr : mRoot.getitemref(0, 1); }
  int32_t number() const { return mNumber; }
  tqfIdeTree* tree() const;
  // At most one inspector: a second opening reuses it (main thread).
  static uchar smSingleWindowMode;

  std::vector<idetreenode> children(const idetreenode& node) override;
  void selected(const idetreenode& node) override;
  void chosen(const idetreenode& node) override;
  // A node copies and drags as its full notation; dragged with shift as
  // its last separator and name.
  std::string copytext(const idetreenode& node) override { return getNotationText(node); }
  std::string dragtext(const idetreenode& node, bool shift) override;
  // While tips are on, an attribute or group node's description.
  std::string tiptext(const idetreenode& node) override;
  bool fieldevent(tqfld*, int32_t, int32_t) override { return true; }
  // The toolbar's commands, up one level enabled only when the root has a
  // parent to move to.
  std::vector<menuline> toolbarmenu() override;
  void runmenu(int32_t item) override { doLocMenu(item); }
  void windowDeleted() override;
  // Carries out a command; false for one it does not know or cannot do.
  bool doLocMenu(int32_t command);
  // The item the root's parent path names (owned by the caller): the
  // root's notation up to its last separator outside quoted names; null
  // for a root with none, or a parent that does not resolve.
  tqitemref* moveRootUpOneLevel();
  // A notation path's parent path: up to its last separator outside
  // quoted names (the double-slash quote); empty when there is none.
  static std::string parentpath(const std::string& path);
  // Whether attribute anum of item becomes a node: never the common
  // attributes, nor those an item's kind (a class's, its type) leaves out;
  // attribute 106 only under instances.
  static bool includeAnum(tqitemref* item, short anum);
  // The full notation of a node's item (empty: none).
  static std::string getNotationText(const idetreenode& node);
  // Whether the item's object is still there: a library while open, a
  // window while its instance lives, a data file while its channel is
  // open, another instance while it lives; with a parent, only while the
  // parent is too.
  static bool validItem(tqitemref* item);
  // The library of an item the inspector hands on: the nearest library up
  // its parents (none once closed), else the top library. Outside the
  // built-in task the default task is made current first.
  static tqappfile* getApp(tqitemref* item);

 private:
  void showroot();
  void endpick();
  // A line selected: its notation in the status bar and its item in the
  // property inspector, which open makes when it is closed.
  void newLineSelected(const idetreenode& node, bool open);
  fldval mRoot;
  int32_t mNumber = 0;
  bool mTips = false;
  bool mPicking = false;
};

// Opens a notation inspector on item (null: the notation root), or in
// single-window mode reuses the open one. 0, or 1249 when 100 are open.
int16_t doNotationInspector(tqitemref* item);
