#pragma once
// A node of a tree list: its text, ident, icon, tab-separated column
// texts, tag value, state flags and its children in display order, with
// the searches, counts and walks over nodes that the tree and its list
// exchange use. Nodes are owned by their parent (top-level nodes by the
// tree); a node reference is checked with isValid before each use, and
// every node carries a seed id unique in its tree, never reused, that
// the tree finds it by.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/value/fldval.h"

class tqfTreeList;
struct HPIXMAPstruct;

class nodeItem {
 public:
  static constexpr uint32_t kValidTag = 0x4E4F4445;  // 'NODE'
  // nodeFlags.
  enum : uchar { kExpandable = 0x01, kExpanded = 0x02, kEditable = 0x04, kAltIcon = 0x10, kIconChecked = 0x20 };
  // nodeFlags2.
  enum : uchar { kDisabled = 0x01, kStoredEditable = 0x02 };
  static constexpr int32_t kCheckBoxIcon = 1642;
  static constexpr uint32_t kDefaultColour = 0x80000031u;
  static constexpr size_t kMostText = 255;

  nodeItem(tqfTreeList* tree, const std::string& text, int32_t ident, int32_t iconId, bool expandable,
           const std::string* columnData);
  // Deletes the children; the owner tree forgets the node.
  ~nodeItem();
  nodeItem(const nodeItem&) = delete;
  nodeItem& operator=(const nodeItem&) = delete;

  // A live node (not null, not destroyed).
  static bool isValid(const nodeItem* node);

  tqfTreeList* ownerTree = nullptr;
  int32_t ident = 0;
  nodeItem* parentNode = nullptr;
  int32_t iconId = 0;
  // The icon's picture reference from the picture manager, released with
  // a new icon and when the node goes, unless borrowed: a picture of
  // another object's, which the node only shows.
  void* picture = nullptr;
  bool borrowedPicture = false;
  // A bitmap another object holds (a component bundle's own icon), drawn
  // in place of the icon; the node never deletes it.
  HPIXMAPstruct* bitmap = nullptr;
  std::string text;
  bool hasColumnData = false;
  std::string columnData;  // one tab before each column's text
  std::unique_ptr<fldval> tagValue;
  std::vector<nodeItem*> children;  // owned
  int16_t level = 1;
  uchar nodeFlags = 0;
  uchar nodeFlags2 = 0;
  uint32_t textColour = kDefaultColour;
  int32_t seedId = 0;

  // A new icon (0: none): a borrowed picture is let go, one of the node's
  // own released, and the new icon's picture taken from the picture
  // manager in the tree's library. Nothing when it is the icon the node
  // has.
  void setIcon(int32_t id);
  // Shows a picture another object holds (the node never releases it).
  void borrowPicture(void* reference);

  bool expanded() const { return (nodeFlags & kExpanded) != 0; }
  bool expandable() const { return (nodeFlags & kExpandable) != 0; }
  bool editable() const { return (nodeFlags & kEditable) != 0; }
  bool disabled() const { return (nodeFlags2 & kDisabled) != 0; }
  void setflag(uchar bit, bool on) { nodeFlags = static_cast<uchar>(on ? nodeFlags | bit : nodeFlags & ~bit); }
  void setflag2(uchar bit, bool on) { nodeFlags2 = static_cast<uchar>(on ? nodeFlags2 | bit : nodeFlags2 & ~bit); }

  // --- the child list ---
  // Inserts child at position (1-based; 0 appends), or with the tree's
  // sorting before the first child whose text is not less than its own.
  void addChildItem(nodeItem* child, int32_t position);
  nodeItem* getChildItem(int32_t n) const;
  nodeItem* getFirstSibling() const { return children.empty() ? nullptr : children.front(); }
  nodeItem* getLastSibling() const { return children.empty() ? nullptr : children.back(); }
  int16_t nodeCount() const { return static_cast<int16_t>(children.size()); }
  // 1-based place of child among the children, 0 when it is none of them.
  int32_t findNodeLine(const nodeItem* child) const;
  // Removes child (deleted unless keepObject); false when it is no child.
  bool deleteChildItem(nodeItem* child, bool keepObject);
  void deleteChildNodes();
  // The top-level ancestor; null for a top-level node.
  nodeItem* getBaseParent() const;
  // Whether other is a descendant.
  bool isChild(const nodeItem* other) const;
  static void resetIndentLevels(nodeItem* node);

  // --- searches (depth first, pre-order) over a list of nodes ---
  static nodeItem* searchByIdent(const std::vector<nodeItem*>& nodes, int32_t ident, bool recursive, bool topOnly);
  static nodeItem* searchByTag(const std::vector<nodeItem*>& nodes, const fldval& value, bool recursive, bool topOnly);
  // An empty text finds nothing.
  static nodeItem* searchByName(const std::vector<nodeItem*>& nodes, const std::string& text, bool recursive,
                                bool topOnly, bool ignoreCase);
  nodeItem* findNodeByIdent(int32_t id, bool recursive) const { return searchByIdent(children, id, recursive, false); }
  nodeItem* findNodeByName(const std::string& t, bool recursive, bool ignoreCase) const {
    return searchByName(children, t, recursive, false, ignoreCase);
  }
  nodeItem* findNodeByTag(const fldval& v, bool recursive) const { return searchByTag(children, v, recursive, false); }
  // The deepest level in the nodes (and below them with recursive) raised
  // into maxLevel.
  static void countNodesDeep(const std::vector<nodeItem*>& nodes, int16_t& maxLevel, bool recursive);
  // The number of nodes in the nodes and every node below them.
  static int32_t countAllNodes(const std::vector<nodeItem*>& nodes);

  // --- walks ---
  // Down through first children to a leaf.
  static void findNodeEnd(nodeItem*& node);
  // The next sibling, else the next sibling of the nearest ancestor that
  // has one; tops: the tree's top-level nodes, for a climb past the top.
  static nodeItem* nextAfterSubtree(const nodeItem* node, const std::vector<nodeItem*>& tops);
  // The node after node in pre-order (descend), or its next sibling.
  static nodeItem* getNextNode(const nodeItem* node, bool descend, const std::vector<nodeItem*>& tops);

  // --- column data pieces (1-based, tab-separated, a leading tab) ---
  static bool getPiece(const std::string& data, int16_t n, std::string& out);
  static void setPiece(const std::string& text, int16_t n, std::string& data);

 private:
  // The icon's own picture taken, and the one held given back.
  void takepicture();
  void droppicture();
  uint32_t validTag = kValidTag;
};
