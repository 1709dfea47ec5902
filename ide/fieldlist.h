#pragma once
// The field list window the window and report class editors share: a
// floating window whose tree shows the class of one editor, re-aimed as
// editors come forward and emptied when its editor closes; its settings
// (icons, data view, column widths, place), its context commands and the
// title that names the class.

#include <cstdint>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "fields/tqwfld.h"
#include "library/fmtref.h"

class nodeItem;
class printClass;
class qmenu;
class tqfFlTree;

class tqfFieldList : public tqwfld {
 public:
  // The context commands.
  enum : int32_t { kCmdModify = 997, kCmdIcons = 998, kCmdMethods = 999, kCmdSaveSettings = 1000,
                   kCmdExpandAll = 1001, kCmdDataView = 1002, kCmdPrint = 1003 };
  // The context menu (the line texts of the icon editor hold the number
  // 14800 here).
  static constexpr int32_t kContextMenu = 14760;
  // The settings: field icons, the data view's column widths, the data
  // view.
  static constexpr int32_t kSettingIcons = 1000, kSettingWidths = 1001, kSettingDataView = 1002;
  static constexpr int32_t kTreeField = 1;

  ~tqfFieldList() override;
  void windowDeleted() override;

  tqfFlTree* tree() const { return mTree; }
  tqwfld* editor() const { return mEditor; }
  CFGgroup group() const { return mGroup; }
  // Shows editor's class (null: none). Nothing changes for the editor
  // shown unless restoreExpansion, which keeps the open nodes open.
  void load(tqwfld* editor, bool restoreExpansion);
  // The title: without a class, or naming the class shown.
  void title(str255& out) const;
  void setWindowTitle();
  // A context command; false when it did not run.
  virtual bool doLocMenu(int32_t command);
  // Prints the tree under the window's title; 0 or the print error (shown).
  uint32_t print() const;
  // One line of the printed tree: its icon and name (offset levels further
  // in), and a data line's columns; 0 or the print error.
  static uint32_t printNode(printClass& printer, const nodeItem& node, int16_t offset);
  // The class shown and its name; the class type.
  virtual void className(str255& out) const = 0;
  virtual short classType() const = 0;

  // The class an editor designs (a window editor's or a class editor's);
  // empty for any other field.
  static fmtref classOf(const tqwfld* editor);

  // A field's design selection changed: the list that shows its editor
  // marks its line.
  static void fieldSelected(tqwfld* editor, tqfld* field);

  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The list's window coming to the front shows the front-most editor of
  // its kind.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // Shows the front-most editor of the list's kind, if any.
  void reaim();

 protected:
  tqfFieldList(int32_t kind, CFGgroup group, int32_t title, int32_t titleOfClass);
  // The tree placed in the window's place for it; the settings read, the
  // kept place taken, the editor loaded and the window brought forward.
  void finishConstruct(tqfFlTree* tree, FLDcreateStruct& create, tqwfld* editor);
  // The creation record of the tree's field.
  FLDcreateStruct treeRecord();
  virtual bool shows(const tqwfld* editor) const { return editor != nullptr && editor == mEditor; }
  // Whether a window of that number holds an editor the list shows.
  virtual bool editorWindow(int32_t gnum) const = 0;
  // The methods of the context menu's field (null: the class's).
  virtual bool openMethods(tqfld* field) = 0;

  tqfFlTree* mTree = nullptr;
  CFGgroup mGroup;
  int32_t mTitle, mTitleOfClass;
  tqwfld* mEditor = nullptr;
  bool mLoaded = false;
};
