#pragma once
// The notation item of one node of a tree list: it keeps the tree with
// its unique number and the node's seed id (never reused in a tree), so
// that it stands for nothing once the tree or the node is gone (a node
// made later at the same address is not it). It answers the node's ident
// (25) and its column data as a one-row list (1008), both assignable.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class nodeItem;
class tqfTreeList;

class tqiTreeNode : public tqitemref {
 public:
  static constexpr short kAttColumnData = 1008;
  // The longest node name.
  static constexpr size_t kMostName = 255;
  // An item for node of tree, under parent (copied by the caller).
  static tqiTreeNode* make(tqfTreeList* tree, nodeItem* node, tqitemref* parent);
  ~tqiTreeNode() override;

  // The tree and the node while both live, else null.
  tqfTreeList* gettree() const;
  nodeItem* getnode() const;

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // An item of a group-less node is written as the instance's ident, the
  // tree list's field number and the node's number.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;
  // The node such a token names, as a new item; null when it is gone.
  static tqitemref* fromtoken(const uchar* data, int32_t datalen);

 private:
  // One request of the item's own (subquestion 0) on a live node.
  bool nodeattrib(tqfTreeList* tree, nodeItem* node, short a, short b, valpasstype& vp, fldval& result);
  // The requests an item whose node is gone still answers itself.
  bool nonodeattrib(short a, short b, fldval& result);
  bool addchild(tqfTreeList* tree, nodeItem* node, short a, valpasstype& vp, fldval& result);
  bool fullname(tqfTreeList* tree, nodeItem* node, fldval& result);
  tqiTreeNode(tqfTreeList* tree, int32_t seed, tqitemref* parent, int32_t* ident);
  tqfTreeList* mTree;
  int32_t mTreeUnique;
  int32_t mSeed;
};
