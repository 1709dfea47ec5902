#pragma once
// The editor of a tree list's default lines: a tree list in which the
// developer adds, removes, renames and arranges nodes and sets each node's
// flags, icon, ident and text colour through its context menu, with
// buttons for a new line, a new line at the current level, a new child,
// delete and clear, and OK and Cancel. On OK (or when another window is
// brought forward) the tree goes back as default lines in their flat
// form; Cancel drops every change.

#include <cstdint>
#include <functional>
#include <string>

#include "core/data/qlist.h"
#include "fields/choosers.h"
#include "fields/evcodes.h"
#include "fields/tqftreelist.h"
#include "fields/tqwfld.h"

class tqfDefTreeList : public tqfTreeList {
 public:
  // The items of the context menu.
  enum : int32_t {
    kItemExpandable = 1201,
    kItemEditable = 1202,
    kItemColour = 1203,
    kItemDefaultColour = 1204,
    kItemIcon = 1205,
    kItemNoIcon = 1206,
    kItemIdent = 1207,
    kItemNoIdent = 1208,
  };
  // Message 1025: a colour (100) or an icon (101) chosen for the menu node.
  static constexpr intptr_t kCodeColourChosen = 100, kCodeIconChosen = iconchooser::kCodeChosen;

  explicit tqfDefTreeList(FLDcreateStruct* create) : tqfTreeList(create) {}
  // The menu is about the node of a line (false: no node there); the
  // texts of its items, with the checks of the two flags.
  bool openMenu(int32_t line);
  nodeItem* menuNode() { return findNodeBySeedId(mMenuNode); }
  struct menuitem {
    int32_t id;
    std::string text;
    bool checked;
  };
  std::vector<menuitem> menuItems();
  // An item chosen from the menu.
  void menuCommand(int32_t item);
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfTreeList::WndProc;

 private:
  int32_t mMenuNode = 0;  // the seed id of the menu's node
};

// The small window in which the editor edits a node's ident: an entry
// field with the ident as a number, OK and Cancel. OK takes a whole number
// as the node's ident; a text that is none, Cancel and closing the window
// leave the ident as it was; the window closes in every case.
class tqfNodeIdent : public tqwfld {
 public:
  // The window's resource, and its fields.
  static constexpr int32_t kResource = 668;
  enum : int32_t { kIdentField = 10, kOkButton = 1, kCancelButton = 2 };

  // Opens the window for a node of tree, its top left at a point of the
  // screen (pulled back onto the screen at its right and bottom).
  tqfNodeIdent(tqfTreeList* tree, nodeItem* node, const qpoint& topleft);
  ~tqfNodeIdent() override;
  tqfNodeIdent(const tqfNodeIdent&) = delete;
  tqfNodeIdent& operator=(const tqfNodeIdent&) = delete;
  // The window open now, or null.
  static tqfNodeIdent* find();
  tqfld* field(int32_t number);

  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) override;
  void windowDeleted() override;

 private:
  // The node, found again by its seed in its tree while both live.
  nodeItem* node();
  tqfTreeList* mTree;
  int32_t mTreeUnique;
  int32_t mNode;
};

class tqfDefaultTreeLines : public tqfld {
 public:
  // The buttons' field numbers.
  enum : int32_t { kTree = 1, kNewLine = 2, kNewAtLevel = 3, kNewChild = 4, kDelete = 5, kClear = 6, kOk = 7, kCancel = 8 };
  static constexpr int32_t kEvClick = ::kEvClick, kEvToFront = 7;

  explicit tqfDefaultTreeLines(FLDcreateStruct* create);
  // Makes the tree and the buttons in the field's window, the tree showing
  // the lines given (in their flat default-lines form; none: one new line
  // ready to be named); display settings taken from model when given.
  bool build(const qlist& lines, const tqfTreeList* model);
  tqfDefTreeList* tree() { return mTree; }
  tqfld* button(int32_t number);
  // The buttons' work: 2 to 6.
  void command(int32_t number);
  // The tree back in the flat form, to onSave; then onClose.
  void save();
  void cancel();
  // Given by the one who opens the editor: the new default lines, the
  // close of its window, and the clear question (no answer: no clear).
  std::function<void(qlist&)> onSave;
  std::function<void()> onClose;
  std::function<bool(const std::string&)> confirm;
  void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) override;

 private:
  tqfDefTreeList* mTree = nullptr;
  bool mDone = false;
};
