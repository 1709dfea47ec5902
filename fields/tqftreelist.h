#pragma once
// The tree list: a list field whose lines are the shown nodes of a tree
// (each top-level node, and below an expanded node its children), drawn
// with their indent, expand box, icon, text and column texts under a
// heading strip of sizable columns; expanding and collapsing with their
// events, hot tracking, in-place editing of node texts and column texts,
// the exchange of nodes with lists in the flat and packed layouts, the
// class record of window classes (field type 20) and the notation.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "fields/fldwndmsgs.h"
#include "fields/nodeitem.h"
#include "fields/tqflistfield.h"

class crbtype;
class EXTselectObjects;
struct EXTselNode;
class FLDdragDrop;
class tqfEditListColumn;

class tqfTreeList : public tqfListField {
 public:
  static constexpr int32_t kKind = 1039;
  static constexpr int32_t kFieldType = 20;
  static constexpr int32_t kThemeTriangle = 613;
  static constexpr int32_t kDefaultIcon = 620;
  static constexpr int16_t kMostColumns = 30;
  static constexpr size_t kMostColumnName = 80;
  static constexpr int32_t kHorzUnit = 8;
  // Field events.
  static constexpr int32_t kEvExpand = 54, kEvCollapse = 55, kEvExpandCollapsed = 59, kEvIconClick = 60,
                           kEvNodeEdited = 61, kEvEditClosed = 62, kEvColumnClick = 78, kEvColumnEdited = 79,
                           kEvColumnClosed = 80, kEvCurrent = 5;
  // The codes of message 1025 the field sends itself (and its editor sends).
  static constexpr int32_t kMsgTree = fldwndmsgs::kMsgClassOwn;
  enum : intptr_t {
    kCodeApply = 2,
    kCodeExpand = 3,
    kCodeCollapse = 4,
    kCodeNodeGone = 5,
    kCodeChanged = 6,
    kCodeIcon = 7,
    kCodeEdited = 8,
    kCodeClosed = 9,
    kCodeColumnClick = 16,
    kCodeColumnClosed = 17,
    kCodeColumnEdited = 18,
  };
  // Hot tracking modes (the constants of group 1456 to 1460, from 0).
  static constexpr int32_t kHotOn = 2;

  explicit tqfTreeList(FLDcreateStruct* create);
  ~tqfTreeList() override;
  bool setup(FLDcreateStruct* create) override;
  void setDefaults() override;

  // --- members of the stored settings ---
  uchar extraFlag1 = 1, extraFlag2 = 1, showIcons = 1, sortChildren = 0, sortIgnoresCase = 0;
  int32_t expandBoxIconId = kThemeTriangle, expandBoxPosition = 1, defaultIconId = kDefaultIcon;
  uchar defaultEditable = 0;
  int32_t nextIdent = 0;
  int16_t indent = 0;
  int32_t leftMargin = 6;
  int32_t extraLineSpacing = 0;
  uint32_t disabledTextColour = 0x80000011u;
  int32_t iconHiliteMode = 0;
  uchar styledText = 0;
  uchar headingHidden = 1, headingBold = 0, userSizableColumns = 1, columnLines = 0, columnsSetUp = 0,
        hiliteWholeRow = 1;
  uint32_t headingBackColour = 0x80000033u, headingTextColour = 0x80000031u;
  int16_t defaultColumnWidth = 0;
  int16_t columnAlignMode = 0;
  int32_t hotMode = 0;
  int32_t nextSeedId = 1;
  qlist defaultLines;  // owned
  bool hasDefaultLines = false;
  std::vector<int32_t> savedColumnEdges;

  // --- lookup ---
  // The node of a shown line (null for none).
  nodeItem* nodeAt(int32_t line);
  // The node's shown line, 0 when it is not shown.
  int32_t isNodeVisible(const nodeItem* node);
  nodeItem* getCurrentNode();
  nodeItem* getRootNode() { return mTops.empty() ? nullptr : mTops.front(); }
  nodeItem* getLastRootNode() { return mTops.empty() ? nullptr : mTops.back(); }
  int16_t rootNodeCount() const { return static_cast<int16_t>(mTops.size()); }
  const std::vector<nodeItem*>& tops() const { return mTops; }
  // The line of the top-level node holding node (direction 45), or of the
  // next top-level node below its lines; 0 when none.
  int32_t getRootNodeInsertPoint(int16_t direction, nodeItem* node);
  nodeItem* findNodeByIdent(nodeItem* node, int32_t ident, bool recursive);
  nodeItem* findNodeByName(nodeItem* node, const std::string& text, bool recursive, bool ignoreCase);
  nodeItem* findNodeByTag(nodeItem* node, const fldval& value, bool recursive);
  nodeItem* findNodeBySeedId(int32_t seed);
  // The deepest level below node less its level; without one the tree's.
  int16_t countNodesDeep(nodeItem* node, bool recursive);
  int32_t countAllNodes() const { return nodeItem::countAllNodes(mTops); }
  std::string getLine(int32_t line) override;

  // --- building ---
  nodeItem* addNewItem(const std::string& text, int32_t ident, int32_t iconId, bool editable, nodeItem* parent,
                       int32_t position, const std::string* columnData, nodeItem* existing, bool keepCurrent);
  void addNewNode(nodeItem* node, nodeItem* parent, int32_t position, nodeItem* moved);
  // The shown lines below an expanded node (excluded's not counted).
  static void countSiblingsExpanedItems(const nodeItem* node, int32_t& count, const nodeItem* excluded);
  // The user's expand or collapse of the line's node, with its events:
  // 1 when it changed.
  int32_t expandCollapseNode(int32_t line, bool noExpandEvent);
  void expandAllNodes(bool expand);
  // Removes the node (deleted unless keepObject), its lines taken away;
  // the current line moves to a neighbour with selectNeighbour.
  void deleteNode(nodeItem* node, bool keepObject, bool keepCurrent, bool selectNeighbour);
  void clearAllNodes(nodeItem* node);
  void clearTree();
  // The sample nodes of a tree in a design: two top-level nodes, the
  // second with four children, and a third.
  nodeItem* initTreeList();
  // Moves node under parent (null: to the top level at position);
  // false when that would put it under itself.
  bool moveNode(nodeItem* node, nodeItem* parent, int32_t position);
  // A node of this tree is being destroyed.
  void nodeGoes(nodeItem* node);

  // --- display ---
  int32_t rowheight() const { return lineheight(); }
  int32_t headingheight() const { return headingHidden ? 0 : mHeadingHeight; }
  int16_t columnCount() const { return static_cast<int16_t>(mColumns.size()); }
  struct column {
    std::string name;
    int16_t width = 0;
    uchar pressed = 0;
    uchar align = 15;  // 15: the field's own alignment
  };
  const column& columnat(int16_t c) const { return mColumns[static_cast<size_t>(c - 1)]; }
  void setColumnName(int16_t c, const std::string& name) { mColumns[static_cast<size_t>(c - 1)].name = name.substr(0, kMostColumnName); }
  void setColumnAlign(int16_t c, uchar a) { mColumns[static_cast<size_t>(c - 1)].align = a; }
  // Edge 0 is column 1's left; edge n the right end.
  int32_t edge(int16_t i) const { return mEdges[static_cast<size_t>(i)]; }
  void setEdge(int16_t i, int32_t x) { mEdges[static_cast<size_t>(i)] = x; }
  void addHeadingColumn(const std::string& name, int16_t width);
  // Names each ending with "+", optionally ",width" in widths of "W".
  void setColumnNames(const std::string& names);
  void clearOldColumnNames();
  void resetColumnWidths();
  void setUpInitialColConditions();
  void saveUserDefinedCols();
  void restoreUserDefinedCols();
  // The inner edge within 3 pixels of x, -1 for none.
  int16_t findColumnSeparator(int32_t x) const;
  qrect getExpandCollapseBoxForNode(int32_t line, const nodeItem* node);
  qrect getTextBoxForNode(int32_t line, const nodeItem* node);
  qrect getTextBoxForCol(int32_t line, const nodeItem* node, int16_t column, bool measure);
  qrect getNodeIconBox(int32_t line, const nodeItem* node);
  void calcHorzScroll();
  void doSetScrollRangeAndAmount(uchar redraw);
  int32_t widestLine() const { return mWidestLine; }
  void invalTreeNode(const nodeItem* node);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

  // --- input ---
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The expand timer of a drag resting over a collapsed node.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // A drag over a line: its collapsed node expands once the drag has
  // rested there 750 milliseconds (line 0: the drag left).
  static constexpr unsigned kDropTimer = 1000;
  static constexpr unsigned long kDropDelay = 750;
  void dropOver(int32_t line);
  // The drag value of a drag of data out of the tree: an item reference
  // to the field; false when its window makes none.
  bool setDragValueToItem(FLDdragDrop& drag);
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  void doSetHot(int32_t mode, bool force);
  nodeItem* hotNode() const { return mHotNode; }
  nodeItem* eventNode() const { return mEventNode; }
  const std::string& editText() const { return mEditText; }
  int16_t clickedColumn() const { return mClickedColumn; }
  // Opens the in-place editor on the node's text (column 1), a column, or
  // its ident (column 0, a whole number).
  bool createEditNode(int32_t line, nodeItem* node, int16_t column);
  void deleteEditNode();
  tqfEditListColumn* editor() const { return mEditor; }

  // --- exchange with lists ---
  // Flat: level columns, the column data list column (withColumnData),
  // then icon, ident, editable, flags and colour.
  void getList(nodeItem* start, qlist& list, bool defaultLinesMode, bool withColumnData);
  void getListDataPacked(nodeItem* start, qlist& list);
  void setList(nodeItem* parent, qlist& list, int16_t levels, int16_t definitionColumns, bool defaultLinesMode,
               int16_t columnDataColumn);
  void setListDataPacked(nodeItem* parent, qlist& list);
  // The selected nodes below start's parent (the shown lines for none),
  // their seed ids appended in order.
  void createSelectedNodeList(std::vector<nodeItem*>& out, nodeItem* start, bool recursive);
  static void convertListToTabSep(const fldval& source, std::string& text);
  static void convertTabSepToList(const std::string* text, fldval& result);

  // --- the class record and the notation ---
  static tqfTreeList* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void udSaveField(crbtype* row) override;
  void setDefaultTree(qlist lines);
  static void getDefaultLines(crbtype* settings, fldval& result);
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 protected:
  int32_t linestop() const override { return headingheight(); }
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;
  // A tree marks a drop between its lines with one black line.
  void drawDropMark(HDCstruct* dc, const qrect& r) override;

 private:
  friend class nodeItem;
  friend struct tqfTreeListMethods;  // the methods of attribMethods (treelistattr.cpp)
  void registerNode(nodeItem* node);
  // Lines inserted after line for the nodes, or count lines removed after.
  void insertLines(int32_t after, const std::vector<nodeItem*>& nodes);
  void removeLines(int32_t after, int32_t count);
  // The node's shown descendants in order (expanded branches only).
  static void shownBelow(const nodeItem* node, std::vector<nodeItem*>& out, const nodeItem* excluded);
  int32_t collapseNode(int32_t line, nodeItem* node);
  // The field event of a 1025 code; true unless refused.
  bool treeEvent(int32_t code, nodeItem* node);
  void paintHeading(HDCstruct* dc, const qrect& client);
  int32_t hoff();
  int32_t columnAtX(int32_t x) const;
  void measureLine(const nodeItem* node);
  int32_t textwidth(const std::string& text);
  // Writes node's row of the flat layout at row.
  void writeNode(const nodeItem* node, int16_t levels, int16_t base, qlist& list, int32_t row, bool defaultLinesMode,
                 bool withColumnData);
  int16_t prepareList(nodeItem* start, qlist& list, bool withDefinitions, bool withColumnData);
  bool attribSettings(short attribute, short operation, valpasstype& params, tqitemref* item, fldval& result);
  bool attribMethods(short attribute, valpasstype& params, tqitemref* item, fldval& result);
  // The development environment's tree of object classes (method 247):
  // 1 fills the tree (its nodes with their icons on request), 2 finds a
  // name's node, 0 gives a node's class name.
  void objectTree(valpasstype& params, tqitemref* item, fldval& result);
  void addObjectNodes(const EXTselNode& from, nodeItem* parent, bool icons);
  // The nodes' line opened and made current (ancestors opened first).
  void showObjectNode(const EXTselNode* node);
  std::unique_ptr<EXTselectObjects> mObjects;
  std::vector<const EXTselNode*> mObjectNodes;  // by node ident - 1
  std::string mObjectsLibrary;                 // the name of the tree's library
  void redrawAll();

  std::unordered_map<int32_t, nodeItem*> mBySeed;
  std::vector<nodeItem*> mTops;
  std::vector<column> mColumns;
  std::vector<int32_t> mEdges{0};
  int32_t mHeadingHeight = 0;
  int32_t mWidestLine = 0;
  nodeItem* mHotNode = nullptr;
  nodeItem* mEventNode = nullptr;
  nodeItem* mPendingNode = nullptr;
  nodeItem* mEditNode = nullptr;
  std::string mEditText;
  int16_t mClickedColumn = 0;
  bool mInExpandCollapse = false;
  bool mExpandingAll = false;
  int32_t mDropLine = 0;
  int32_t mClickedSeed = 0;  // the node last clicked in hot tracking
  bool mDropTimerOn = false;
  tqfEditListColumn* mEditor = nullptr;
  int32_t mEditorUnique = 0;
  // A column edge being dragged in the heading.
  int16_t mDragColumn = -1;
  int32_t mDragStartX = 0, mDragMinX = 0;
  locptype mLoc;
};
