// The notation item of a tree list's node: its own attributes, adding,
// moving and removing its children, and its full name.

#include "fields/tqitreenode.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "fields/complexvals.h"
#include "fields/tqftreelist.h"
#include "library/instance.h"

namespace {

using cplx::paramlong;
using cplx::paramtext;

// The node's own attributes, in the order the item lists them.
enum : short {
  kAttFullName = 3, kAttFindIdent = 41, kAttFirst = 42, kAttAdd = 44,
  kAttAddBefore = 45, kAttAddAfter = 46, kAttRemove = 49, kAttCount = 53, kAttNodeSelected = 463,
  kAttEditable = 474, kAttOpenIcon = 571, kAttColour = 721, kAttDeleteAll = 755,
  kAttExpandable = 756, kAttParent = 762, kAttExpand = 763, kAttCollapse = 764, kAttExpanded = 765,
  kAttNodeNumber = 766, kAttLevel = 768, kAttTag = 1032, kAttInactive = 1033,
};
// nonodeattrib searches this list too: an attribute left out of it is passed to the base class
// once the node is gone, instead of getting the fixed answers.
constexpr short kOwnAnums[] = {kAttName, kAttFullName, kAttFindName, kAttFindIdent, kAttIcon, kAttExpandable,
                               kAttColour, kAttIdent, kAttDeleteAll, kAttAdd, kAttRemove,
                               kAttNodeNumber, kAttParent, kAttExpanded, kAttExpand, kAttCollapse, kAttLevel,
                               kAttOpenIcon, kAttEditable, kAttFirst, kAttCount, kAttAddBefore, kAttAddAfter,
                               tqiTreeNode::kAttColumnData, kAttTag, kAttInactive, kAttNodeSelected, kAttSelected};

short* table() {
  static short* t = attnums::newtable(kOwnAnums, static_cast<int>(std::size(kOwnAnums)));
  return t;
}

// The flag bits of the first flags byte that an assignment of exactly 1
// sets (any other value clears them), with whether the line is redrawn.
struct flagbit {
  short att;
  uchar bit;
  bool redraw;
};
constexpr flagbit kFlagBits[] = {{kAttEditable, nodeItem::kEditable, false},
                                 {kAttOpenIcon, nodeItem::kAltIcon, true},
                                 {kAttExpandable, nodeItem::kExpandable, false}};

// Null means that the attribute is not a plain flag, and nodeattrib then goes on to its switch.
const flagbit* flagof(short a) {
  for (const flagbit& f : kFlagBits)
    if (f.att == a) return &f;
  return nullptr;
}

void settextresult(fldval& result, const std::string& text) { cplx::settext(result, text); }

// The node of a tree node item given as parameter n, whatever its tree.
// The item lives while held does: a parameter evaluated for the call may
// be its only reference.
tqiTreeNode* paramitem(tqitemref* item, valpasstype& vp, short n, fldval& held) {
  if (!item->getparmval(n, vp, held) || held.gettype() != kItemref) return nullptr;
  return dynamic_cast<tqiTreeNode*>(held.getliveitem());
}

// The instance of the class that hosts the tree list; null when none.
appinst* hostinstance(tqfTreeList* tree) {
  tqfld* const host = tree->getWrfmtField(0, 0);
  locptype loc;
  return host != nullptr && host->getLocp(loc, 0) ? loc.getinst() : nullptr;
}

// The high byte goes first whatever the machine's own order: 0x01020304 is stored as 01 02 03 04.
// The shifts work on the unsigned value, so negative numbers are split by their bit pattern.
void putbig(uchar* at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; i++) at[i] = static_cast<uchar>(u >> (24 - 8 * i));
}
// The reverse of putbig. Collecting in an unsigned value keeps the shifts free of signed overflow,
// and the last cast brings negatives back: FF FF FF FE reads as -2.
int32_t getbig(const uchar* at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; i++) u = (u << 8) | at[i];
  return static_cast<int32_t>(u);
}

// The initialiser is run for its effect: it hands fromtoken to the token reader, which has no
// direct tie to this class. The flag's value is not used.
const bool gReaderSet = [] {
  nottokens::readtreenode = &tqiTreeNode::fromtoken;
  return true;
}();

// The whole field drawn again with its scroll range.
void refresh(tqfTreeList* tree) {
  tree->setUpScrollRange(1);
  tree->inval(nullptr);
}

}  // namespace

tqiTreeNode::tqiTreeNode(tqfTreeList* tree, int32_t seed, tqitemref* parent, int32_t* ident)
    : tqitemref(static_cast<itemtype>(kTreeNodeItem), parent, 0, table(), ident),
      mTree(tree),
      mTreeUnique(tree ? tree->uniqueid() : 0),
      mSeed(seed) {}

tqiTreeNode::~tqiTreeNode() = default;

// The item keeps the node's seed number and not the node pointer, so each later use has to find
// the node again through the tree.
tqiTreeNode* tqiTreeNode::make(tqfTreeList* tree, nodeItem* node, tqitemref* parent) {
  if (!tqfld::isValid(tree) || !nodeItem::isValid(node)) return nullptr;
  return new tqiTreeNode(tree, node->seedId, parent, nullptr);
}

tqfTreeList* tqiTreeNode::gettree() const { return tqfld::isValid(mTree, mTreeUnique) ? mTree : nullptr; }

// The tree is searched on each call, so a node deleted in the meantime gives null and not a stale
// pointer. Don't keep the result across a call that may delete nodes.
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

// Items are equal when they name the same seed in the same tree. Whether the node still exists is
// not asked, so two items for one deleted node still compare equal.
bool tqiTreeNode::isequal(const locptype&, tqitemref* other) {
  auto* node = other && other->kind() == kind() ? dynamic_cast<tqiTreeNode*>(other) : nullptr;
  return node != nullptr && node->mTree == mTree && node->mTreeUnique == mTreeUnique && node->mSeed == mSeed;
}

bool tqiTreeNode::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c == 0 && a == 0) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);
  tqfTreeList* const tree = gettree();
  nodeItem* const node = tree ? tree->findNodeBySeedId(mSeed) : nullptr;
  // Exactly one of the two handlers is asked, by whether the node still exists. False from either
  // means no answer here, and the base class gets its turn.
  if (node != nullptr ? nodeattrib(tree, node, a, b, vp, result) : nonodeattrib(a, b, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiTreeNode::nonodeattrib(short a, short b, fldval& result) {
  // Gets answer 0, assignments 1 with no effect, finds an empty item and
  // adds 0; the name, inactive flag and column data give no answer.
  switch (a) {
    case kAttFindName:
    case kAttFindIdent:
      if (b == 2) return false;
      result.setempty(kItemref, 0);
      return true;
    case kAttAdd:
    case kAttAddBefore:
    case kAttAddAfter:
      if (b != kOpGet) return false;
      result.setlong(0);
      return true;
    case kAttTag:
      if (b != kOpGet) break;
      result.setnull(kCharacter, 0);
      return true;
    // These leave before the general rule below, which would otherwise answer 0 to a read and 1 to
    // an assignment because they are in the list.
    case kAttFullName:
    case kAttFirst:
    case kAttExpand:
    case kAttCollapse:
      return false;
    default:
      break;
  }
  const bool own = std::find(std::begin(kOwnAnums), std::end(kOwnAnums), a) != std::end(kOwnAnums);
  if (!own) return false;
  if (b == kOpAssign || b == kOpCanAssign) {
    // The level is the one attribute that says it can't be assigned, as it does for a live node;
    // an assignment to it still answers 1 here.
    result.setlong(a == kAttLevel && b == kOpCanAssign ? 0 : 1);
    return true;
  }
  if (b != kOpGet || a == kAttName || a == kAttInactive || a == kAttColumnData) return false;
  result.setlong(0);
  return true;
}

// Whether an attribute can be assigned is settled first, then the plain flags, then the rest one
// by one. The later parts can therefore treat any operation other than a read or an assignment as
// unanswered. A true return means that result holds the answer, even when that answer is 0 or an
// empty item.
bool tqiTreeNode::nodeattrib(tqfTreeList* tree, nodeItem* node, short a, short b, valpasstype& vp, fldval& result) {
  const auto answernode = [&](nodeItem* n) {
    // No node gives an empty item and still counts as an answer, so a search without a match is
    // not passed on to the base class.
    if (tqiTreeNode* made = n ? make(tree, n, nullptr) : nullptr) result.setitemref(made, 1);
    else result.setempty(kItemref, 0);
    return true;
  };
  const auto done = [&](int32_t answer) {
    result.setlong(answer);
    return true;
  };
  if (b == kOpCanAssign) {
    // Keep this list in step with the assignment branches below: an attribute made assignable
    // there but missing here would not report that it can be assigned.
    switch (a) {
      case kAttName: case kAttIdent: case kAttIcon: case kAttNodeSelected: case kAttSelected: case kAttEditable:
      case kAttOpenIcon: case kAttColour: case kAttExpandable: case kAttColumnData: case kAttTag: case kAttInactive:
        return done(1);
      case kAttLevel:
        return done(0);
      default:
        return false;
    }
  }
  if (const flagbit* f = flagof(a)) {
    if (b == kOpGet) return done((node->nodeFlags & f->bit) != 0 ? 1 : 0);
    if (b != kOpAssign) return false;
    int32_t v = 0;
    paramlong(this, vp, 1, v);
    node->setflag(f->bit, v == 1);
    if (f->redraw) tree->invalTreeNode(node);
    return done(1);
  }
  switch (a) {
    case kAttName:
      if (b == kOpGet) {
        settextresult(result, node->text);
        return true;
      }
      if (b != kOpAssign) return false;
      // Names are cut to the same length here, in the search by name and in addchild, so a longer
      // name is searched for in the form in which it was stored.
      node->text = paramtext(this, vp, 1).substr(0, kMostName);
      tree->invalTreeNode(node);
      return done(1);
    case kAttFullName:
      return fullname(tree, node, result);
    case kAttIdent:
      if (b == kOpGet) return done(node->ident);
      if (b != kOpAssign) return false;
      paramlong(this, vp, 1, node->ident);
      return done(1);
    case kAttFindName:
    case kAttFindIdent: {
      if (b == 2) return false;
      if (a == kAttFindName) {
        const std::string name = paramtext(this, vp, 1).substr(0, kMostName);
        // An empty name is not searched for and gives the empty item, so nodes without text can't
        // be found this way.
        return answernode(name.empty() ? nullptr : node->findNodeByName(name, false, false));
      }
      int32_t ident = 0;
      paramlong(this, vp, 1, ident);
      nodeItem* found = node->findNodeByIdent(ident, false);
      answernode(found);
      // answernode must have run first, because the mark goes on the item it has just placed in
      // result. token1 later passes the mark on through bynumber().
      if (found != nullptr) result.getliveitem()->setbynumber(1);
      return true;
    }
    case kAttFirst:
      // A node without children returns false and leaves the answer to the base class, unlike the
      // searches, which give an empty item. The test also guards front(), which needs a non-empty
      // list.
      if (b != kOpGet || node->children.empty()) return false;
      return answernode(node->children.front());
    case kAttAdd:
    case kAttAddBefore:
    case kAttAddAfter:
      return b == kOpGet && addchild(tree, node, a, vp, result);
    case kAttRemove: {
      if (b != kOpGet) return false;
      fldval held;
      tqiTreeNode* given = paramitem(this, vp, 1, held);
      // Only a live node of this tree goes; nothing behind another
      // tree's back.
      nodeItem* gone = given != nullptr && given->gettree() == tree ? given->getnode() : nullptr;
      if (gone != nullptr) {
        int32_t neighbour = 0;
        paramlong(this, vp, 2, neighbour);
        tree->deleteNode(gone, false, true, neighbour != 0);
        // The caller may still hold this item after the node has gone. With the tree pointer
        // cleared, gettree and getnode give null, so it can't reach another node through the old
        // seed.
        given->mTree = nullptr;
        given->mSeed = 0;
      }
      refresh(tree);
      // The answer is 1 even when the parameter named no node of this tree and nothing was
      // removed.
      return done(1);
    }
    case kAttCount:
      return b == kOpGet && done(node->nodeCount());
    case kAttIcon:
      if (b == kOpGet) return done(node->iconId);
      if (b != kOpAssign) return false;
      // An unreadable parameter or the icon the node already has changes nothing and saves the
      // redraw, yet the assignment still answers 1.
      if (int32_t v = 0; paramlong(this, vp, 1, v) && v != node->iconId) {
        node->setIcon(v);
        tree->invalTreeNode(node);
      }
      return done(1);
    case kAttNodeSelected:
    case kAttSelected: {
      // The result serves as both test and line number: 0 means that the node has no line in the
      // list. Such a node reads as not selected, and an assignment to it leaves the list alone but
      // answers 1.
      const int32_t line = tree->isNodeVisible(node);
      if (b == kOpGet) return done(line != 0 && tree->list().islinesel(line, 0) ? 1 : 0);
      if (b != kOpAssign) return false;
      if (line != 0) {
        tree->list().selline(line, 1, 0);
        tree->invalTreeNode(node);
      }
      return done(1);
    }
    case kAttColour:
      if (b == kOpGet) return done(static_cast<int32_t>(node->textColour));
      if (b != kOpAssign) return false;
      if (int32_t v = 0; paramlong(this, vp, 1, v)) {
        node->textColour = static_cast<uint32_t>(v);
        tree->invalTreeNode(node);
      }
      return done(1);
    case kAttDeleteAll:
      if (b != kOpGet) return false;
      tree->clearAllNodes(node);
      tree->inval(nullptr);
      return done(1);
    case kAttParent:
      if (b != kOpGet) return false;
      // A top-level node answers the number 0 and not an empty item, so callers walking upwards
      // must expect both types.
      if (node->parentNode == nullptr) return done(0);
      return answernode(node->parentNode);
    case kAttExpand:
    case kAttCollapse: {
      // A node already in the wanted state returns false: expanding an expanded node is not
      // handled here.
      if (b != kOpGet || node->expanded() == (a == kAttExpand)) return false;
      // The tree gets the same arguments for expanding and collapsing, so the state test above is
      // what makes it go the wanted way. A node without a line has nothing on show to open or
      // close, and only its flag is set.
      if (const int32_t line = tree->isNodeVisible(node)) tree->expandCollapseNode(line, false);
      else node->setflag(nodeItem::kExpanded, a == kAttExpand);
      result.setempty(kCharacter, 0);
      return true;
    }
    case kAttExpanded:
      return b == kOpGet && done(node->expanded() ? 1 : 0);
    case kAttNodeNumber:
      return b == kOpGet && done(node->seedId);
    case kAttLevel:
      return b == kOpGet && done(node->level);
    case kAttColumnData:
      if (b == kOpGet) {
        // The flag keeps a node that was never given column data apart from one given an empty
        // text: the first has no answer, the second is converted like other data.
        if (!node->hasColumnData) return false;
        tqfTreeList::convertTabSepToList(&node->columnData, result);
        return true;
      }
      if (b != kOpAssign) return false;
      if (fldval v; getparmval(1, vp, v)) {
        // A list gives its first line's columns; a text is taken as the
        // tab-separated form itself.
        std::string data;
        if (v.gettype() == kList || v.gettype() == kRow) tqfTreeList::convertListToTabSep(v, data);
        else data = cplx::textof(v);
        node->columnData = data;
        node->hasColumnData = true;
        tree->invalTreeNode(node);
      }
      return done(1);
    case kAttTag:
      if (b == kOpGet) {
        // A tag that was never set reads as a null character value, the same answer a node that
        // has gone gives.
        if (node->tagValue) {
          result = *node->tagValue;
          result.makemine1();
        } else {
          result.setnull(kCharacter, 0);
        }
        return true;
      }
      if (b != kOpAssign) return false;
      if (fldval v; getparmval(1, vp, v)) {
        v.makemine1();
        node->tagValue = std::make_unique<fldval>(v);
      }
      return done(1);
    case kAttInactive: {
      if (b == kOpGet) return done(node->disabled() ? 1 : 0);
      if (b != kOpAssign) return false;
      int32_t v = 0;
      paramlong(this, vp, 1, v);
      // The state is compared before and after, so the line is redrawn only on a real change. Any
      // value but 0 disables, unlike the flags in kFlagBits: assigning 5 to a disabled node leaves
      // it disabled and draws nothing.
      const bool was = node->disabled();
      node->setflag2(nodeItem::kDisabled, v != 0);
      if (was != node->disabled()) tree->invalTreeNode(node);
      return done(1);
    }
    default:
      return false;
  }
}

// Adds a new child or moves an existing node here, depending on whether the parameter at first
// holds an item. For a new child the name, ident and column data follow one another: parameters 1,
// 2 and 3 for 44, but 2, 3 and 4 for 45 and 46. The result is the placed node's item, or 0 when
// there is none.
bool tqiTreeNode::addchild(tqfTreeList* tree, nodeItem* node, short a, valpasstype& vp, fldval& result) {
  // 45 and 46 take the child to go before or after as parameter 1; the
  // rest follows it.
  const short first = a == kAttAdd ? 1 : 2;
  // 0 stands for no particular place. It remains when no anchor is given, when the anchor belongs
  // to another tree or when it isn't found under this node.
  int32_t position = 0;
  fldval held;
  if (a != kAttAdd)
    if (tqiTreeNode* anchor = paramitem(this, vp, 1, held); anchor != nullptr && anchor->gettree() == tree)
      if (nodeItem* at = anchor->getnode()) {
        position = node->findNodeLine(at);
        // The test for 0 keeps an anchor that wasn't found from turning into position 1.
        if (position != 0 && a == kAttAddAfter) position += 1;
      }
  // With a count of 5, an anchor at 3 gives 3 for 45 and 4 for 46. An anchor at 5 gives 6 for 46,
  // which is past the end and becomes 0, as if no anchor had been named.
  if (position > node->nodeCount()) position = 0;
  nodeItem* placed = nullptr;
  if (fldval v; getparmval(first, vp, v) && v.gettype() == kItemref) {
    // A node item: its node moves here, when it is a live node of this
    // tree and not this node or one above it.
    auto* moving = dynamic_cast<tqiTreeNode*>(v.getliveitem());
    nodeItem* moved = moving != nullptr && moving->gettree() == tree ? moving->getnode() : nullptr;
    // Putting a node under itself or under one of its own descendants would make the branch its
    // own ancestor. The refusal comes before anything is detached, so the tree stays as it was.
    if (moved == nullptr || moved == node || moved->isChild(node)) {
      result.setlong(0);
      return true;
    }
    const bool wasExpanded = moved->expanded();
    // The second argument is true here but false for a removal. The node is read and handed back
    // to the tree right after this call, so it has to survive being taken out.
    tree->deleteNode(moved, true, true, false);
    tree->addNewItem(moved->text, moved->ident, moved->iconId, moved->editable(), node, position, nullptr, moved,
                     true);
    if (wasExpanded) {
      // The flag is cleared first so that the tree expands the node from the collapsed state at
      // its new line.
      moved->setflag(nodeItem::kExpanded, false);
      if (const int32_t line = tree->isNodeVisible(moved)) tree->expandCollapseNode(line, true);
    }
    placed = moved;
  } else {
    int32_t ident = 0;
    paramlong(this, vp, static_cast<short>(first + 1), ident);
    std::string data;
    fldval given;
    const bool withData = getparmval(static_cast<short>(first + 2), vp, given);
    if (withData) {
      if (given.gettype() == kList || given.gettype() == kRow) tqfTreeList::convertListToTabSep(given, data);
      else data = cplx::textof(given);
    }
    // Without the parameter the tree gets a null pointer, with an empty text a pointer to an empty
    // string, so it can tell missing column data from empty data.
    placed = tree->addNewItem(paramtext(this, vp, first).substr(0, kMostName), ident, 0, false, node, position,
                              withData ? &data : nullptr, nullptr, true);
  }
  refresh(tree);
  // When nothing was placed, make returns null and the caller gets the number 0 in place of an
  // item.
  if (tqiTreeNode* made = make(tree, placed, nullptr)) result.setitemref(made, 1);
  else result.setlong(0);
  return true;
}

bool tqiTreeNode::fullname(tqfTreeList* tree, nodeItem* node, fldval& result) {
  // The tree list's own name in its open window, then the node names
  // from the top-level ancestor down. Without an open window there is
  // nothing to name it by (no error: a read must not end the program).
  tqfld* const host = tree->getWndopenField(0);
  locptype loc;
  appinst* const inst = host != nullptr && host->getLocp(loc, 0) ? loc.getinst() : nullptr;
  if (inst == nullptr) return false;
  // The notation item is owned here and freed on every way out of the method.
  std::unique_ptr<tqitemref> field(inst->getFieldNotation(tree->udnumber()));
  if (field == nullptr) {
    result.setempty(kCharacter, 0);
    return true;
  }
  field->getLocp(loc, 0);
  field->fullname(loc, result, 1, 1, 0);
  std::string name = cplx::textof(result);
  // When the field gives no name, the result stays as the field left it and no node path is added.
  if (name.empty()) return true;
  std::string path;
  for (const nodeItem* at = node; at != nullptr; at = at->parentNode)
    path = at->parentNode != nullptr ? "." + at->text + path : at->text + path;
  if (!path.empty()) settextresult(result, name + "." + path);
  return true;
}

// The token holds three numbers of four bytes each: the instance's ident, the field number of the
// tree and the node's seed. fromtoken reads them at the same offsets, so both must change
// together.
bool tqiTreeNode::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  // A node that has gone keeps its number: the token then reads as
  // nothing, as a reference to a gone item does.
  tqfTreeList* const tree = anum() == 0 ? gettree() : nullptr;
  appinst* const inst = tree != nullptr ? hostinstance(tree) : nullptr;
  // The base class writes the token when anum() is not 0, when the tree has gone or when no
  // instance hosts it.
  if (inst == nullptr) return tqitemref::token1(loc, capacity, buf, len);
  uchar bytes[nottokens::kTreeNodeLength];
  putbig(bytes, inst->ident());
  putbig(bytes + 4, tree->udnumber());
  putbig(bytes + 8, mSeed);
  return nottokens::addtoken(loc, capacity, buf, len, ntyTreeNode, bytes, nottokens::kTreeNodeLength, implied(),
                             bynumber());
}

// Turns a token back into an item. Data of any other length, an unknown instance, field number 0
// or a seed the tree no longer has gives null, which the caller must expect.
tqitemref* tqiTreeNode::fromtoken(const uchar* data, int32_t datalen) {
  if (data == nullptr || datalen != nottokens::kTreeNodeLength) return nullptr;
  appinst* const inst = appinst::findfromunq(getbig(data));
  const int32_t number = getbig(data + 4), seed = getbig(data + 8);
  if (inst == nullptr || number == 0) return nullptr;
  for (tqfld* f : tqfld::livelist()) {
    auto* tree = dynamic_cast<tqfTreeList*>(f);
    // The field number alone is not enough, since another instance may have a tree list with the
    // same number; the host must match as well.
    if (tree == nullptr || tree->udnumber() != number || hostinstance(tree) != inst) continue;
    nodeItem* const node = tree->findNodeBySeedId(seed);
    // The first tree that matches settles the matter: if its node has gone, no further field is
    // tried.
    return node != nullptr ? make(tree, node, nullptr) : nullptr;
  }
  return nullptr;
}
