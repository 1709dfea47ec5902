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
  static constexpr short kAttIdent = 25, kAttColumnData = 1008;
  // An item for node of tree, under parent (copied by the caller).
  static tqiTreeNode* make(tqfTreeList* tree, nodeItem* node, tqitemref* parent);
  ~tqiTreeNode() override;

  // The tree and the node while both live, else null.
  tqfTreeList* gettree() const;
  nodeItem* getnode() const;

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

 private:
  tqiTreeNode(tqfTreeList* tree, int32_t seed, tqitemref* parent, int32_t* ident);
  tqfTreeList* mTree;
  int32_t mTreeUnique;
  int32_t mSeed;
};
