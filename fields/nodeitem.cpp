// Tree nodes: construction and destruction, the child list, the searches
// and counts over nodes, the walks the packed list export takes, and the
// pieces of a node's column data.

#include "fields/nodeitem.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "fields/fldpictures.h"
#include "fields/tqftreelist.h"

namespace {

// The live nodes: a destroyed node leaves the set before its memory goes,
// so a stale reference tests invalid without reading freed memory.
std::unordered_set<const nodeItem*>& livenodes() {
  static std::unordered_set<const nodeItem*> live;
  return live;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

nodeItem::nodeItem(tqfTreeList* tree, const std::string& t, int32_t id, int32_t icon, bool expandable,
                   const std::string* data)
    : ownerTree(tree), ident(id), iconId(icon), text(t.substr(0, kMostText)) {
  setflag(kExpandable, expandable);
  if (data) {
    hasColumnData = true;
    columnData = *data;
  }
  livenodes().insert(this);
  takepicture();
}

nodeItem::~nodeItem() {
  livenodes().erase(this);
  validTag = 0;
  droppicture();
  if (ownerTree) ownerTree->nodeGoes(this);
  deleteChildNodes();
}

void nodeItem::takepicture() {
  if (iconId != 0) picture = fieldcursors().picture(static_cast<uint32_t>(iconId), ownerTree ? ownerTree->getApp(nullptr) : nullptr);
}

void nodeItem::droppicture() {
  if (picture != nullptr && !borrowedPicture) fieldcursors().releasepicture(picture);
  picture = nullptr;
  borrowedPicture = false;
}

void nodeItem::setIcon(int32_t id) {
  if (id == iconId) return;
  droppicture();
  iconId = id;
  takepicture();
}

void nodeItem::borrowPicture(void* reference) {
  droppicture();
  picture = reference;
  borrowedPicture = reference != nullptr;
}

bool nodeItem::isValid(const nodeItem* node) {
  return node != nullptr && livenodes().count(node) != 0 && node->validTag == kValidTag;
}

void nodeItem::addChildItem(nodeItem* child, int32_t position) {
  assert(child != nullptr);
  if (ownerTree && ownerTree->sortChildren) {
    const bool nocase = ownerTree->sortIgnoresCase != 0;
    const std::string key = nocase ? upper(child->text) : child->text;
    for (size_t i = 0; i < children.size(); i++) {
      const std::string at = nocase ? upper(children[i]->text) : children[i]->text;
      if (at >= key) {
        position = static_cast<int32_t>(i) + 1;
        break;
      }
    }
  }
  if (position <= 0 || position > static_cast<int32_t>(children.size()))
    children.push_back(child);
  else
    children.insert(children.begin() + (position - 1), child);
}

nodeItem* nodeItem::getChildItem(int32_t n) const {
  return n >= 1 && n <= static_cast<int32_t>(children.size()) ? children[static_cast<size_t>(n - 1)] : nullptr;
}

int32_t nodeItem::findNodeLine(const nodeItem* child) const {
  for (size_t i = children.size(); i > 0; i--)
    if (children[i - 1] == child) return static_cast<int32_t>(i);
  return 0;
}

bool nodeItem::deleteChildItem(nodeItem* child, bool keepObject) {
  const int32_t at = findNodeLine(child);
  if (at == 0) return false;
  children.erase(children.begin() + (at - 1));
  if (!keepObject) delete child;
  return true;
}

void nodeItem::deleteChildNodes() {
  while (!children.empty()) {
    nodeItem* last = children.back();
    children.pop_back();
    delete last;
  }
}

nodeItem* nodeItem::getBaseParent() const {
  if (parentNode == nullptr) return nullptr;
  const nodeItem* at = this;
  while (at->parentNode) at = at->parentNode;
  return const_cast<nodeItem*>(at);
}

bool nodeItem::isChild(const nodeItem* other) const {
  for (const nodeItem* at = other ? other->parentNode : nullptr; at; at = at->parentNode)
    if (at == this) return true;
  return false;
}

void nodeItem::resetIndentLevels(nodeItem* node) {
  // An explicit stack: a deep tree must not exhaust the call stack.
  std::vector<nodeItem*> todo{node};
  while (!todo.empty()) {
    nodeItem* n = todo.back();
    todo.pop_back();
    for (nodeItem* c : n->children) {
      c->level = static_cast<int16_t>(n->level + 1);
      todo.push_back(c);
    }
  }
}

namespace {

// The first node of nodes (depth first, pre-order) that matches.
template <class Match>
nodeItem* search(const std::vector<nodeItem*>& nodes, bool recursive, bool topOnly, const Match& match) {
  for (nodeItem* n : nodes) {
    if (n == nullptr || (topOnly && n->parentNode)) continue;
    if (match(*n)) return n;
    if (recursive && !n->children.empty())
      if (nodeItem* found = search(n->children, true, false, match)) return found;
  }
  return nullptr;
}

}  // namespace

nodeItem* nodeItem::searchByIdent(const std::vector<nodeItem*>& nodes, int32_t id, bool recursive, bool topOnly) {
  return search(nodes, recursive, topOnly, [id](const nodeItem& n) { return n.ident == id; });
}

nodeItem* nodeItem::searchByTag(const std::vector<nodeItem*>& nodes, const fldval& value, bool recursive,
                                bool topOnly) {
  return search(nodes, recursive, topOnly, [&value](const nodeItem& n) {
    return n.tagValue && const_cast<fldval&>(*n.tagValue).compare(const_cast<fldval&>(value), 0) == 0;
  });
}

nodeItem* nodeItem::searchByName(const std::vector<nodeItem*>& nodes, const std::string& t, bool recursive,
                                 bool topOnly, bool ignoreCase) {
  if (t.empty()) return nullptr;
  const std::string key = ignoreCase ? upper(t) : t;
  return search(nodes, recursive, topOnly,
                [&](const nodeItem& n) { return (ignoreCase ? upper(n.text) : n.text) == key; });
}

void nodeItem::countNodesDeep(const std::vector<nodeItem*>& nodes, int16_t& maxLevel, bool recursive) {
  for (const nodeItem* n : nodes) {
    maxLevel = std::max(maxLevel, n->level);
    if (recursive) countNodesDeep(n->children, maxLevel, true);
  }
}

int32_t nodeItem::countAllNodes(const std::vector<nodeItem*>& nodes) {
  int32_t count = 0;
  for (const nodeItem* n : nodes) count += 1 + countAllNodes(n->children);
  return count;
}

void nodeItem::findNodeEnd(nodeItem*& node) {
  while (node && !node->children.empty()) node = node->children.front();
}

namespace {

nodeItem* nextsibling(const nodeItem* node, const std::vector<nodeItem*>& tops) {
  const std::vector<nodeItem*>& among = node->parentNode ? node->parentNode->children : tops;
  const auto at = std::find(among.begin(), among.end(), node);
  if (at == among.end() || at + 1 == among.end()) return nullptr;
  return *(at + 1);
}

}  // namespace

nodeItem* nodeItem::nextAfterSubtree(const nodeItem* node, const std::vector<nodeItem*>& tops) {
  for (const nodeItem* at = node; at; at = at->parentNode)
    if (nodeItem* next = nextsibling(at, tops)) return next;
  return nullptr;
}

nodeItem* nodeItem::getNextNode(const nodeItem* node, bool descend, const std::vector<nodeItem*>& tops) {
  if (node == nullptr) return nullptr;
  if (descend) {
    if (!node->children.empty()) return node->children.front();
    return nextAfterSubtree(node, tops);
  }
  return nextsibling(node, tops);
}

bool nodeItem::getPiece(const std::string& data, int16_t n, std::string& out) {
  if (n < 1) return false;
  size_t start = 0;
  for (int16_t i = 1; i < n; i++) {
    const size_t tab = data.find('\t', start);
    if (tab == std::string::npos) return false;
    start = tab + 1;
  }
  const size_t end = data.find('\t', start);
  out = data.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return true;
}

void nodeItem::setPiece(const std::string& t, int16_t n, std::string& data) {
  if (n < 1) return;
  size_t start = 0;
  for (int16_t i = 1; i < n; i++) {
    const size_t tab = data.find('\t', start);
    if (tab == std::string::npos) {
      // Tabs appended until piece n starts.
      data.append(static_cast<size_t>(n - i), '\t');
      data += t;
      return;
    }
    start = tab + 1;
  }
  const size_t end = data.find('\t', start);
  const std::string after = end == std::string::npos ? std::string() : data.substr(end, kMostText);
  data = data.substr(0, start) + t + after;
}
