// The select-object dialog's tree: building it from the open libraries'
// object classes and the component libraries' objects, naming and finding
// its nodes, and the library-prefix check box.

#include "plugins/selectobj.h"

#include <algorithm>

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instlib.h"
#include "platform/ostext.h"
#include "plugins/compcells.h"
#include "plugins/compmanager.h"

namespace {

constexpr int32_t kResLibraryNode = 24960;   // "$" the library's name
constexpr int32_t kResExternalRoot = 24961;
constexpr int32_t kResNoClass = 24962;
constexpr int32_t kResNothing = 24963;
constexpr int32_t kResSessionSuffix = 25197;
constexpr int32_t kResStatement = 25198;
constexpr int32_t kTypeHidden = 0x2000;

std::string sep() { return std::string(1, static_cast<char>(sepch)); }

std::string libnode(const std::string& library) {
  str255 s(extcells::restext(kResLibraryNode).c_str(), kCsetPlatform);
  s.insertstr(str255(library.c_str(), kCsetPlatform));
  return std::string(s.view());
}

bool endsignoringcase(const std::string& text, const std::string& tail) {
  if (tail.empty() || text.size() <= tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (ostext::upperMacRoman(static_cast<unsigned char>(text[text.size() - tail.size() + i])) !=
        ostext::upperMacRoman(static_cast<unsigned char>(tail[i])))
      return false;
  return true;
}

bool isDamSession(EXTCompItem* item, const std::string& name) {
  return item && item->isSQLsession() && endsignoringcase(name, extcells::restext(kResSessionSuffix));
}

std::vector<std::string> splitgroups(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t bs = path.find('\\', start);
    out.push_back(path.substr(start, bs == std::string::npos ? std::string::npos : bs - start));
    if (bs == std::string::npos) break;
    start = bs + 1;
  }
  return out;
}

}  // namespace

EXTselectObjects* EXTselectObjects::smSelectObj = nullptr;
uint8_t EXTselectObjects::smDefaultIncludeLibPrefix = 0;
void (*EXTselectObjects::smChanged)(EXTselectObjects*) = nullptr;

void EXTselectObjects::setCurrent(EXTselNode* node) {
  mCurrent = node;
  if (mFilter.empty()) setIncludeLibPrefixState(nullptr);
}

bool EXTselectObjects::choosable(const EXTselNode* node) {
  return node && (node->kind == kSelNoClass || (node->kind != kSelLibrary && (node->lib || node->comp)));
}

EXTselNode* EXTselNode::add(int32_t k, const std::string& t, tqappfile* l, EXTCompItem* c) {
  auto node = std::make_unique<EXTselNode>();
  node->kind = k;
  node->text = t;
  node->lib = l;
  node->comp = c;
  node->parent = this;
  children.push_back(std::move(node));
  return children.back().get();
}

EXTselNode* EXTselNode::child(const std::string& t) const {
  for (const auto& c : children)
    if (c->text == t) return c.get();
  return nullptr;
}

EXTselectObjects* EXTselectObjects::open(tqappfile* lib, const std::string& name, const fmtref* excluded,
                                         uint8_t componentMode, uint8_t statements) {
  if (!lib) return nullptr;
  if (!componentMode && smSelectObj) {
    smSelectObj->setDetails(false, lib, name, excluded, componentMode, statements);
    return smSelectObj;
  }
  auto* dialog = new EXTselectObjects();
  dialog->setDetails(true, lib, name, excluded, componentMode, statements);
  if (!componentMode) smSelectObj = dialog;
  return dialog;
}

std::unique_ptr<EXTselectObjects> EXTselectObjects::build(tqappfile* lib, const fmtref* excluded) {
  std::unique_ptr<EXTselectObjects> made(new EXTselectObjects());
  made->setDetails(true, lib, std::string(), excluded, 0, 0);
  return made;
}

EXTselectObjects::EXTselectObjects() { live().push_back(this); }

EXTselectObjects::~EXTselectObjects() {
  if (smSelectObj == this) smSelectObj = nullptr;
  std::erase(live(), this);
}

void EXTselectObjects::setDetails(bool full, tqappfile* lib, const std::string& name, const fmtref* excluded,
                                  uint8_t componentMode, uint8_t statements) {
  mFilter = componentMode ? name : std::string();
  mLib = lib;
  mExcluded = excluded ? *excluded : fmtref{};
  mStatements = statements;
  const bool reuse = !full && smSelectObj == this && mFilter.empty();
  addRoots(reuse);
  mCurrent = nullptr;
  if (!mTree.children.empty()) {
    std::string wanted = name;
    if (mFilter.empty() && !wanted.empty() && wanted.find(static_cast<char>(sepch)) == std::string::npos)
      wanted = libraryname(lib) + sep() + wanted;
    findNode(mFilter.empty() ? wanted : std::string());
    setIncludeLibPrefixState(&name);
  } else {
    mTree.add(kSelLibrary, extcells::restext(kResNothing), nullptr, nullptr);
  }
  handleDamStatementObjects(mStatements != 0);
}

void EXTselectObjects::rebuild() {
  const std::string kept = getClass(mCurrent);
  const bool componentMode = !mFilter.empty();
  const fmtref excluded = mExcluded;
  setDetails(true, mLib, componentMode ? mFilter : kept, &excluded, componentMode ? 1 : 0, mStatements);
  if (componentMode) findNode(kept);
}

void EXTselectObjects::addRoots(bool reuse) {
  // The external subtree is parked while the rest is made again.
  EXTselNode* root = reuse ? externalRoot() : nullptr;
  if (root) {
    for (auto it = mTree.children.begin(); it != mTree.children.end(); ++it)
      if (it->get() == root) {
        mParked = std::move(*it);
        mTree.children.erase(it);
        break;
      }
  }
  mTree.children.clear();
  mLibraryNodes = 0;
  if (mFilter.empty()) {
    mTree.add(kSelNoClass, extcells::restext(kResNoClass), nullptr, nullptr);
    addLibObjects();
  }
  if (mParked) {
    mParked->parent = &mTree;
    mTree.children.push_back(std::move(mParked));
    return;
  }
  if (!gEXTCompManager) return;
  EXTselNode* ext = nullptr;
  for (EXTCompItem* it = gEXTCompManager->first(); it; it = it->next()) {
    if (!mFilter.empty() && it->libname() != mFilter) continue;
    int32_t first = 0, last = 0;
    it->makeUsable();
    if (!it->getObjectLns(0, first, last) || first == 0) continue;
    if (!ext) ext = addExternalRoot(extcells::restext(kResExternalRoot));
    addExtLibObjs(it, ext);
  }
}

EXTselNode* EXTselectObjects::addExternalRoot(const std::string& name) {
  return mTree.add(kSelLibrary, name, nullptr, nullptr);
}

void EXTselectObjects::addLibObjects() {
  std::vector<tqappfile*> libs = {mLib};
  for (tqappfile* other : openlibraries())
    if (other != mLib) libs.push_back(other);
  for (tqappfile* lib : libs) {
    if (!lib) continue;
    classdir dir(tqappfileStd::openstore(lib));
    EXTselNode* node = nullptr;
    int32_t number = 0;
    str255 name;
    // Every class but the internal ones (the store keeps no other kind of
    // private class).
    while (dir.next(number, static_cast<fmtty>(kFmtObject), &name, 1, 0) && number != 0) {
      if (lib == mExcluded.app && number == mExcluded.cls) continue;
      if (!node) {
        node = mTree.add(kSelLibrary, libnode(libraryname(lib)), lib, nullptr);
        ++mLibraryNodes;
      }
      str255 text(name);
      text.convcset(kCsetPlatform);
      node->add(kSelClass, std::string(text.view()), lib, nullptr);
    }
  }
}

void EXTselectObjects::addExtLibObjs(EXTCompItem* item, EXTselNode* root) {
  // A library that asks for it lists its objects at the top level.
  constexpr uint16_t kTopLevel = 0x8;
  EXTselNode* under = (item->flags() & kTopLevel) ? &mTree : root;
  int32_t first = 0, last = 0;
  item->getObjectLns(0, first, last);
  EXTselNode* group = nullptr;
  for (int32_t line = first; line >= 1 && line <= last; ++line) {
    std::string name;
    item->getElementName(line, name, 1, 0);
    if (name.empty() || (item->getDataType(line, 0, 0, nullptr, nullptr) & kTypeHidden)) continue;
    const int32_t kind = -(line + 1);
    std::string path;
    if (item->getData(line, path) && !path.empty()) {
      group = under;
      for (const std::string& g : splitgroups(path)) {
        EXTselNode* found = group->child(g);
        group = found ? found : group->add(kind, g, nullptr, item);
      }
    }
    EXTselNode* node = (group ? group : under)->add(kind, name, nullptr, item);
    if (mStatements && isDamSession(item, name)) addDamStatementNode(node);
  }
}

void EXTselectObjects::addDamStatementNode(EXTselNode* session) {
  session->add(kSelStatement, extcells::restext(kResStatement), nullptr, session->comp);
}

EXTselNode* EXTselectObjects::externalRoot() const {
  const std::string text = extcells::restext(kResExternalRoot);
  for (const auto& c : mTree.children)
    if (c->kind == kSelLibrary && !c->lib && c->text == text) return c.get();
  return nullptr;
}

void EXTselectObjects::handleDamStatementObjects(bool add) {
  EXTselNode* root = externalRoot();
  if (!root) return;
  for (auto& c : root->children) {
    if (!isDamSession(c->comp, c->text)) continue;
    if (add && c->children.empty())
      addDamStatementNode(c.get());
    else if (!add && !c->children.empty())
      c->children.erase(c->children.begin());
  }
}

std::string EXTselectObjects::getClass(const EXTselNode* node) const {
  if (!node || node->kind == 3) return {};
  if (node->kind == kSelNoClass) return {};
  if (!node->lib && !node->comp) return {};
  if (node->kind == kSelLibrary) return {};
  // The texts up to the first node of kind 0, outermost first.
  std::vector<const EXTselNode*> chain;
  for (const EXTselNode* at = node; at && at != &mTree && at->kind != kSelLibrary; at = at->parent)
    chain.push_back(at);
  std::reverse(chain.begin(), chain.end());
  std::string joined;
  for (const EXTselNode* at : chain) joined += (joined.empty() ? "" : "\\") + at->text;
  if (node->kind == kSelClass) {
    const bool prefix = mPrefixChecked || node->lib != mLib;
    return prefix ? libraryname(node->lib) + sep() + node->text : node->text;
  }
  if (node->kind == kSelStatement) {
    const size_t bs = joined.find('\\');
    if (bs != std::string::npos) joined.insert(bs, "\\");
  }
  if (!mFilter.empty()) {
    if (joined.find('.') == std::string::npos) return joined;
    const std::string q(dslash.view());
    return q + joined + q;
  }
  return sep() + (node->comp ? node->comp->libname() : std::string()) + sep() + joined;
}

bool EXTselectObjects::findNode(const std::string& name) {
  EXTselNode* found = nullptr;
  if (name.empty()) {
    for (const auto& c : mTree.children)
      if (c->kind == kSelNoClass) found = c.get();
  } else if (name[0] == static_cast<char>(sepch)) {
    EXTselNode* root = externalRoot();
    if (root) root->expanded = true;
    // The library part goes; a group path is walked from the root.
    const size_t second = name.find(static_cast<char>(sepch), 1);
    const std::string rest = second == std::string::npos ? std::string() : name.substr(second + 1);
    std::vector<std::string> parts = splitgroups(rest);
    EXTselNode* at = root ? root : &mTree;
    for (size_t i = 0; at && i + 1 < parts.size(); ++i) {
      EXTselNode* g = at->child(parts[i]);
      if (!g && i == 0) g = mTree.child(parts[i]);
      if (g) g->expanded = true;
      at = g;
    }
    if (at && !parts.empty()) found = at->child(parts.back());
  } else if (mFilter.empty()) {
    const size_t s = name.find(static_cast<char>(sepch));
    if (s != std::string::npos) {
      EXTselNode* lib = mTree.child(libnode(name.substr(0, s)));
      if (lib) {
        lib->expanded = true;
        found = lib->child(name.substr(s + 1));
      }
    } else {
      found = mTree.child(name);
    }
  }
  if (!found) return false;
  for (EXTselNode* up = found->parent; up && up != &mTree; up = up->parent) up->expanded = true;
  mCurrent = found;
  return true;
}

void EXTselectObjects::setIncludeLibPrefixState(const std::string* name) {
  const bool ownclass = mCurrent && mCurrent->kind == kSelClass && mCurrent->lib == mLib;
  if (name && !name->empty() && ownclass)
    smDefaultIncludeLibPrefix = name->find(static_cast<char>(sepch)) != std::string::npos ? 1 : 0;
  if (mCurrent && mCurrent->kind != kSelLibrary && mCurrent->kind != kSelNoClass && mCurrent->lib) {
    mPrefixChecked = ownclass ? smDefaultIncludeLibPrefix != 0 : true;
    mPrefixEnabled = ownclass;
  } else {
    mPrefixChecked = false;
    mPrefixEnabled = false;
  }
}

void EXTselectObjects::setPrefixChecked(bool on) {
  if (!mPrefixEnabled) return;
  mPrefixChecked = on;
  smDefaultIncludeLibPrefix = on ? 1 : 0;
}

std::vector<EXTselectObjects*>& EXTselectObjects::live() {
  static std::vector<EXTselectObjects*> dialogs;
  return dialogs;
}

bool EXTselectObjects::dropLibrary(EXTCompItem* item) {
  // Every node of the library goes: its objects and groups under the
  // external objects root, and those it lists at the top level; the nodes
  // below them (statement entries, objects in groups) are its own too.
  const auto drop = [item](EXTselNode& under) {
    auto& c = under.children;
    const auto from = std::remove_if(c.begin(), c.end(), [item](const auto& n) { return n->comp == item; });
    const bool any = from != c.end();
    c.erase(from, c.end());
    return any;
  };
  if (mCurrent && mCurrent->comp == item) mCurrent = nullptr;
  bool removed = drop(mTree);
  if (EXTselNode* root = externalRoot()) {
    removed = drop(*root) || removed;
    // A root left with nothing goes too, as a new build would not make it.
    if (root->children.empty())
      mTree.children.erase(std::find_if(mTree.children.begin(), mTree.children.end(),
                                        [root](const auto& n) { return n.get() == root; }));
  }
  if (!removed) return false;
  if (mTree.children.empty()) mTree.add(kSelLibrary, extcells::restext(kResNothing), nullptr, nullptr);
  if (mFilter.empty()) setIncludeLibPrefixState(nullptr);
  return true;
}

void EXTselectObjects::eciDeleted(EXTCompItem* item) {
  for (EXTselectObjects* d : live())
    if (d->dropLibrary(item) && smChanged) smChanged(d);
}

void EXTtellDeleted(EXTCompItem* item) { EXTselectObjects::eciDeleted(item); }
