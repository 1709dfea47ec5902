#pragma once
// The tree of a field list window: the class a class editor designs as
// its root line, the class's fields below it nested as in their
// containers (a report's objects under their sections), each line's text
// with its field icon, marks that follow the editor's selection, and the
// clicks, keys and context menu that work on the editor. The window
// editors' tree and the report editor's tree share this base.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fields/tqftreelist.h"

class tqfFieldList;
class tqfRepModClient;
class tqfRepMod;
class tqwfld;
class qmenu;

class tqfFlTree : public tqfTreeList {
 public:
  // The options: field icons shown, the data view, scrolling held off
  // while a load opens the root.
  enum : uchar { kOptIcons = 0x01, kOptDataView = 0x02, kOptNoScrolling = 0x04 };
  // A node shown selected: its field is selected in the editor.
  static constexpr uchar kMarked = 0x10;
  // The root's ident; other lines that stand for no field have 0.
  static constexpr int32_t kRootIdent = -1;
  // The line spacing with and without field icons.
  static constexpr int32_t kSpacingIcons = 8, kSpacingPlain = 2;

  tqfFlTree(FLDcreateStruct* create, tqfFieldList* owner);
  ~tqfFlTree() override;
  void setDefaults() override;
  // The tree's own defaults over the tree list's: the indent noted, the
  // icons drawn from the texts.
  void takeDefaults();

  uchar options = kOptIcons | kOptDataView;
  tqfFieldList* owner() const { return mOwner; }
  nodeItem* root() const { return nodeItem::isValid(mRoot) ? mRoot : nullptr; }
  // The live field a node stands for; null for the root, other lines
  // and fields gone.
  virtual tqfld* fieldof(const nodeItem* node) const;
  // The node of a field; null when it has none.
  virtual nodeItem* nodeof(const tqfld* field);
  // Every node below the root in tree order, closed ones included.
  std::vector<nodeItem*> allNodes() const;
  // A node's text without its icon and position escapes.
  static std::string plain(const std::string& text);
  // A node's text as it prints at level (1 the class's line; the level of
  // a data line ahead of the fields one deeper): the positions of the
  // screen, 20 points a level, moved for the page; every position
  // escape becomes an escape that ends what follows at the level's
  // right, the name placed after the last of them at the level.
  static std::string printedText(const std::string& text, int32_t level);
  // The points a printed level steps in.
  static constexpr int32_t kPrintStep = 20;
  // The field of the last context menu's line (null: the class).
  tqfld* contextField() const;
  // Modify on the last context menu's line: the browser changes what the
  // data line shows of the field above it (of the class, below the root).
  void modifyContextLine();

  // Builds the tree of the editor's class (null: empties it); with
  // restoreExpansion the nodes open before stay open.
  void loadFields(tqwfld* editor, bool restoreExpansion);
  // Holds scrolling off (on), or lets it go on again with the scroll
  // range worked out anew.
  void disableScrolling(bool on);
  void clearContents(bool redraw, bool quiet);
  // The data view's column headings with the kept widths; none outside it.
  void setDataColumns();

  // A field's selection changed in the editor: its mark, and the root's
  // (marked exactly when nothing is selected), follow.
  void fieldSelected(tqfld* field);
  // Every mark from the editor's selection.
  void syncMarks();
  // Icons on or off: texts and line spacing follow.
  void doShowFieldIconsCmd();
  // The data lines of field's node (null: the root's) read again.
  void setMVdata(tqfld* field);
  // Every text read again.
  void updateText();
  void classRenamed();
  // Opens or closes a node (shown or not); true when it is then as asked.
  bool setNodeOpen(nodeItem* node, bool open);

  // The context menu of a node (null: no line), its lines enabled for it;
  // the node's field is remembered for the command.
  void fillContextMenu(nodeItem* node, qmenu& menu);
  // A click on a node, as the user's click on its line.
  void clickNode(nodeItem* node, bool shift, bool control);

  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // A drag from a field's line carries the field's notation item (to the
  // method editor and the notation tools); from the class's line, the
  // editor's.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  using tqfTreeList::WndProc;

  virtual void addMenubars(nodeItem*) {}
  virtual void addToolbars(nodeItem*) {}
  virtual void loadChildFields(tqfld* container, nodeItem* node) = 0;
  // The texts of the root's open children and the scroll position, kept
  // over a reload that restores them.
  void saveExpanded();
  void restoreExpanded();
  // Backspace: the editor deletes its selection; false when nothing went.
  virtual bool deleteSelection() = 0;

 protected:
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;
  // The name a field's line shows, before its icons.
  virtual std::string fieldName(tqfld* field) = 0;
  // The icon of a field's line (0: none).
  virtual int32_t fieldIcon(tqfld* field) const;
  virtual bool isSelected(tqfld* field) const = 0;
  // Whether a superclass defines the field.
  virtual bool isInherited(tqfld* field) const = 0;
  virtual bool anySelected() const = 0;
  virtual void clickRoot() = 0;
  virtual void clickField(tqfld* field, bool shift, bool control, bool marked) = 0;
  // Whether a field (null: the class) has methods to open.
  virtual bool hasMethods(tqfld* field) const;
  // The root's icon.
  virtual int32_t rootIcon() const = 0;
  // The record number of a field's object in the class (0: none).
  virtual short recordOf(tqfld* field) const = 0;
  // A field's data name (empty: none).
  virtual std::string dataName(tqfld* field) const = 0;
  // In the data view: the data lines of field (null: the class) under
  // node: its data name, then the lines of its designer property.
  void addDataNode(nodeItem* node, tqfld* field);
  void addDataLines(const fldval& value, nodeItem* node, bool atEnd);
  // The ident of a new node of field (its unique id, the field noted).
  virtual int32_t identFor(tqfld* field);
  // What the tree keeps of its nodes besides them, as it is cleared.
  virtual void forgetKeys() {}

  // The text of a field's line, its icons put before the name.
  std::string nodeText(tqfld* field);
  std::string getRootText();
  // A line's text with its icon before it while icons show.
  std::string iconText(int32_t icon, const std::string& text) const;
  // A field's node under parent at position (0: the end).
  nodeItem* addFieldNode(tqfld* field, nodeItem* parent, int32_t position);
  void forget(nodeItem* node);
  tqwfld* editor() const;
  // The location of the editor shown (empty: none shown).
  locptype editorLocp() const;

  tqfFieldList* mOwner;
  nodeItem* mRoot = nullptr;
  tqfld* mContextField = nullptr;
  int32_t mContextUnique = 0;
  nodeItem* mContextNode = nullptr;
  int16_t mDefaultIndent = 0;
  std::vector<int16_t> mWidths;
  // The fields of the nodes, by their unique ids.
  std::unordered_map<int32_t, tqfld*> mFields;
  std::vector<std::string> mOpenTexts;
  long mSavedScroll = 1;
};

// The tree of the window and remote form class editors.
class tqfWflTree : public tqfFlTree {
 public:
  using tqfFlTree::tqfFlTree;
  void loadChildFields(tqfld* container, nodeItem* node) override;
  // In the data view: the window's menus in bar order under the root, a
  // menu class's lines under its menu.
  void addMenubars(nodeItem* root) override;
  // In the data view: each tool group of the window's toolbar first under
  // the root (a later group above an earlier one), with its tools.
  void addToolbars(nodeItem* root) override;
  bool deleteSelection() override;
  // A field placed in the design gets its node by its number; one gone
  // loses it; a renumbered one moves; a renamed one gets its text.
  void insUdName(tqfld* field);
  void delUdName(tqfld* field);
  void moveUdName(tqfld* field);
  void setUdName(tqfld* field);
  // Nodes of fields gone (with a container) go.
  void dropGone();

 protected:
  std::string fieldName(tqfld* field) override;
  bool isSelected(tqfld* field) const override;
  bool isInherited(tqfld* field) const override;
  bool anySelected() const override;
  void clickRoot() override;
  void clickField(tqfld* field, bool shift, bool control, bool marked) override;
  int32_t rootIcon() const override;
  short recordOf(tqfld* field) const override;
  std::string dataName(tqfld* field) const override;

 private:
  // The node a field goes under: its container's (the root for the
  // window itself); null when the container has none.
  nodeItem* holderNode(tqfld* field);
  int32_t placeFor(nodeItem* holder, tqfld* field);
};

// The tree of the report class editor: the sections in line order, each
// with the objects on its lines; the objects above the first section
// under a line of their own.
class tqfRflTree : public tqfFlTree {
 public:
  using tqfFlTree::tqfFlTree;
  void loadChildFields(tqfld* container, nodeItem* node) override;
  bool deleteSelection() override;
  // A node's object stays its node when the designer reads its objects
  // again and makes their fields anew: the node keeps the object's ident,
  // whether it is a section and its class level.
  tqfld* fieldof(const nodeItem* node) const override;
  nodeItem* nodeof(const tqfld* field) override;
  // The designer's index of a node's object or section; -1 for none.
  int32_t objectof(const nodeItem* node) const;
  // Whether a node may open: not a section collapsed or hidden.
  bool mayOpen(const nodeItem* node) const;
  // The editor's section selection marked; the nodes of sections
  // collapsed there closed; the root and every section opened.
  void sectionSelectionChanged();
  void sectionCollapsed();
  void doExpandAll();
  // The object with that ident gets its text again.
  void newName(int32_t ident);
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfFlTree::WndProc;

 protected:
  std::string fieldName(tqfld* field) override;
  int32_t fieldIcon(tqfld* field) const override;
  bool isSelected(tqfld* field) const override;
  bool isInherited(tqfld* field) const override;
  bool anySelected() const override;
  void clickRoot() override;
  void clickField(tqfld* field, bool shift, bool control, bool marked) override;
  bool hasMethods(tqfld* field) const override;
  int32_t rootIcon() const override;
  short recordOf(tqfld* field) const override;
  std::string dataName(tqfld* field) const override;

 private:
  tqfRepModClient* designer() const;
  int32_t indexof(const tqfld* field) const;
  int32_t identFor(tqfld* field) override;
  void forgetKeys() override {
    mKeys.clear();
    mOutside = nullptr;
  }
  struct objectkey {
    int32_t ident = 0;
    bool section = false;
    int32_t level = 0;
  };
  int32_t keyindex(const objectkey& key) const;
  std::unordered_map<int32_t, objectkey> mKeys;
  int32_t mNextIdent = 0;
  nodeItem* mOutside = nullptr;
};
