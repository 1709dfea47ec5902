// The notation item of a tree list's node.

#include "fields/tqitreenode.h"

#include "core/iface/itemkinds.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "fields/tqftreelist.h"

namespace {

constexpr short kOwnAnums[] = {tqiTreeNode::kAttIdent, tqiTreeNode::kAttColumnData};
constexpr short kOpGet = 0, kOpAssign = 9, kOpCanAssign = 10;

short* table() {
  static short* t = attnums::newtable(kOwnAnums, static_cast<int>(std::size(kOwnAnums)));
  return t;
}

}  // namespace

tqiTreeNode::tqiTreeNode(tqfTreeList* tree, int32_t seed, tqitemref* parent, int32_t* ident)
    : tqitemref(static_cast<itemtype>(kTreeNodeItem), parent, 0, table(), ident),
      mTree(tree),
      mTreeUnique(tree ? tree->uniqueid() : 0),
      mSeed(seed) {}

tqiTreeNode::~tqiTreeNode() = default;

tqiTreeNode* tqiTreeNode::make(tqfTreeList* tree, nodeItem* node, tqitemref* parent) {
  if (!tqfld::isValid(tree) || !nodeItem::isValid(node)) return nullptr;
  return new tqiTreeNode(tree, node->seedId, parent, nullptr);
}

tqfTreeList* tqiTreeNode::gettree() const { return tqfld::isValid(mTree, mTreeUnique) ? mTree : nullptr; }

nodeItem* tqiTreeNode::getnode() const {
  tqfTreeList* const tree = gettree();
  return tree ? tree->findNodeBySeedId(mSeed) : nullptr;
}

tqitemref* tqiTreeNode::dup1(int32_t* ident) const {
  auto* copy = new tqiTreeNode(mTree, mSeed, nullptr, ident);
  copy->mTreeUnique = mTreeUnique;
  copyflags(copy);
  return copy;
}

bool tqiTreeNode::isequal(const locptype&, tqitemref* other) {
  auto* node = other && other->kind() == kind() ? dynamic_cast<tqiTreeNode*>(other) : nullptr;
  return node != nullptr && node->mTree == mTree && node->mTreeUnique == mTreeUnique && node->mSeed == mSeed;
}

bool tqiTreeNode::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  nodeItem* const node = getnode();
  if (c == 0 && node != nullptr && (a == kAttIdent || a == kAttColumnData)) {
    if (b == kOpCanAssign) {
      result.setlong(1);
      return true;
    }
    if (b == kOpGet) {
      if (a == kAttIdent) result.setlong(node->ident);
      else tqfTreeList::convertTabSepToList(node->hasColumnData ? &node->columnData : nullptr, result);
      return true;
    }
    if (b == kOpAssign) {
      fldval v;
      if (getparmval(1, vp, v)) {
        if (a == kAttIdent) {
          node->ident = v.getlong();
        } else {
          // A list gives its first line's columns; a text is taken as the
          // tab-separated form itself.
          std::string data;
          if (v.gettype() == kList || v.gettype() == kRow) {
            tqfTreeList::convertListToTabSep(v, data);
          } else {
            str255 s;
            v.getchar(s, 0);
            data = std::string(s.view());
          }
          node->columnData = data;
          node->hasColumnData = true;
        }
        gettree()->invalTreeNode(node);
      }
      result.setlong(1);
      return true;
    }
  }
  if (b == 0 && c == 0 && a == 0) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}
