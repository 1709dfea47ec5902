#pragma once
// The select-object dialog's window (window kind 6009): the tree of object
// classes and component objects (plugins/selectobj.h) drawn as a tree list
// (field 1) and the check box that puts the library's name in front of a
// class name (field 2). A click makes a line current, a click on a line's
// mark opens or closes its node (so do the right and left arrow keys, and
// a double click on a line that names nothing), a double click on a line
// that names something or Return chooses it; the
// chosen name goes to the field that opened the dialog (field message
// 1025 with 1 and the name), and the window hides (the dialog of a
// component library's own names, made for one use, closes). A line's
// tooltip is its class's description or its component's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fields/fldwndmsgs.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"

class EXTselectObjects;
struct EXTselNode;
class tqappfile;
struct fmtref;
class tqfSelectObj;

// The tree list: one line per node whose ancestors are open, indented by
// its depth, a node with children marked open ("-") or closed ("+"); a
// click on the mark opens or closes the node.
class tqfSelObjectTree : public tqfExplist {
 public:
  static constexpr int32_t kKind = 1073;
  explicit tqfSelObjectTree(FLDcreateStruct* create);
  // Shows the tree with the node current (null: none).
  void showtree(const EXTselNode& root, const EXTselNode* current);
  // The node of a line (from 1), and the line of a node (0: not shown).
  EXTselNode* nodeat(int32_t line) const;
  int32_t lineof(const EXTselNode* node) const;
  // The text of a node's line.
  static std::string linetext(const EXTselNode& node, int32_t depth);
  // The rectangle of a line's mark in the field's window (empty: none).
  qrect markrect(int32_t line) const;
  // A line's tip: a class's description, the text after ":" of a
  // component's name (empty: none).
  std::string tiptext(int32_t line) const;
  // The tooltip request (1035) is answered with the tip of the line under
  // the point, the line's rectangle its area.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The arrow keys right and left open and close the current line's node;
  // Return chooses it.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A context click on the tree shows the dialog's menu.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;

 private:
  void addlines(const EXTselNode& node, int32_t depth, std::vector<std::string>& lines);
  // Opens or closes a node and shows the tree again.
  void toggle(EXTselNode* node, bool open);
  std::vector<EXTselNode*> mRows;
  std::vector<int32_t> mDepths;
};

class tqfSelectObj : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kWindowKind = 6009;
  enum : int32_t { kTree = 1, kPrefix = 2 };
  // The field message the target receives: wParam 1, lParam the chosen
  // name (a str255*, null when nothing is sent).
  static constexpr int32_t kMsgClassChosen = fldwndmsgs::kMsgClassOwn;

  // Opens the dialog for a library (null: none is opened) with the target
  // field, the current name (the library's filter in component-library
  // mode), a place (-1: where it is; 0 and 0: centred), the class left out
  // and whether session objects get their statement entry. The dialog
  // opened outside component-library mode is made once and reused.
  static tqfSelectObj* doSelectObjectDlg(tqappfile* lib, tqfld* target, const std::string& name, int32_t left,
                                         int32_t top, const fmtref* excluded, uint8_t componentMode,
                                         uint8_t statements);
  // The reused dialog (null: none); the main thread's, as the dialog.
  static tqfSelectObj* smSelectObj;

  EXTselectObjects& model() const { return *mModel; }
  tqfSelObjectTree* tree() const;
  tqfExpcheck* prefix() const;
  // Shows the model's tree and check box as they are now.
  void showmodel();
  // Sends the current node's name to the target (or, unless send, nothing).
  void setClass(bool send);

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  // 72: the width the window opened at is its smallest.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // 1031: command 1012 keeps the window's place in the configuration,
  // 1013 builds the tree again keeping the current line; 1036 (lParam the
  // point in the dialog's window, 0: its top left corner) shows the
  // context menu of the two, 1 when it showed.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // Closing sends the target nothing (the window and the dialog go; the
  // next opening makes the reused dialog again).
  bool closeInstance(uchar ask) override;
  void windowDeleted() override;

 private:
  tqfSelectObj(EXTselectObjects* model, bool owned);
  ~tqfSelectObj() override;
  void place(int32_t left, int32_t top);
  // Pops the context menu up at a point of the window and runs the
  // command picked; false when no menu could show.
  bool contextmenu(const qpoint& at);
  // Shows the model: the tree, the check box, the window in front.
  void refresh();
  // The choice made: the window hides, or closes in component-library mode.
  void done();

  EXTselectObjects* mModel;
  std::unique_ptr<EXTselectObjects> mOwned;  // component-library mode: the model is the dialog's own
  tqfld* mTarget = nullptr;
  int32_t mTargetId = 0;  // the target's unique id when it was given
  int32_t mOpenWidth = 0;
  bool mChosen = false;  // closing after a choice: the target has its name
};

// The dialog that holds a tree: its window field when that is a
// select-object dialog (window kind 6009), else null.
tqfSelectObj* sGetSelectObj(tqfld* tree);
