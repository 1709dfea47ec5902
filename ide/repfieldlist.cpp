// The report field list: the one list of the report class editors, what
// the editors tell it, and its lines as the tree holds them.

#include "ide/repfieldlist.h"

#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "ide/fltree.h"
#include "ide/repdesign.h"
#include "ide/repmod.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "menus/qmenu.h"
#include "platform/tqwnd.h"

namespace {

// The titles without and with a class.
constexpr int32_t kTitle = 14754, kTitleOfClass = 14755;

// The list's reload after a change in a report editor, run when the
// general method stack comes to it: the change is over by then, and the
// editor of the class is found again (it may have gone meanwhile).
class listrebuild final : public tqcGnum {
 public:
  listrebuild(const fmtref& cls, bool byClass) : tqcGnum(kGnumReportFieldList, cls.app), mCls(cls), mByClass(byClass) {}
  void exec() override {
    // The library is tested before mCls is used for the lookup, since it may have been closed
    // while this command waited on the stack.
    if (tqappfile::isvalid(mCls.app))
      if (tqfRepMod* editor = tqfRepMod::find(mCls)) tqfReportFieldList::doRebuild(editor, mByClass);
    // The command owns itself: rebuild makes it with new and keeps no pointer to it, so it goes
    // here whether or not an editor was found. Nothing may touch its members after this.
    delete this;
  }
  tqcmd* dup() const override { return new listrebuild(mCls, mByClass); }

 private:
  fmtref mCls;
  bool mByClass;
};

}  // namespace

tqfReportFieldList* tqfReportFieldList::smReportFieldList = nullptr;

tqfReportFieldList::tqfReportFieldList(tqfRepMod* editor) : tqfFieldList(kKind, kGroup, kTitle, kTitleOfClass) {
  // Set before finishConstruct, so that a static function called while the tree is being made or
  // loaded already finds this list.
  smReportFieldList = this;
  FLDcreateStruct t = treeRecord();
  finishConstruct(new tqfRflTree(&t, this), t, editor);
}

tqfReportFieldList::~tqfReportFieldList() {
  // Cleared only while it still points here, so the end of one list cannot unregister another.
  if (smReportFieldList == this) smReportFieldList = nullptr;
}

tqfRepMod* tqfReportFieldList::editor() const { return static_cast<tqfRepMod*>(mEditor); }

// The cast holds because the constructor gives finishConstruct a tqfRflTree; a null mTree stays
// null.
tqfRflTree* tqfReportFieldList::rtree() const { return static_cast<tqfRflTree*>(mTree); }

tqfReportFieldList* tqfReportFieldList::open(tqfRepMod* editor, bool bringToFront) {
  if (smReportFieldList != nullptr) {
    // The editor shown already: its texts are read again.
    if (editor != nullptr && smReportFieldList->mEditor == editor && smReportFieldList->mTree != nullptr)
      smReportFieldList->mTree->updateText();
    smReportFieldList->load(editor, false);
    if (bringToFront && smReportFieldList->getwnd() != nullptr) smReportFieldList->getwnd()->tofront(1, 1);
  } else if (bringToFront) {
    // The result needs no keeping: the constructor puts the new list in smReportFieldList, which
    // is returned below.
    new tqfReportFieldList(editor);
  }
  return smReportFieldList;
}

// An editor the list does not show changes nothing, so closing one of several leaves the list on
// the editor it follows. The list itself is not deleted; it stays with no editor.
void tqfReportFieldList::close(tqfRepMod* editor) {
  if (smReportFieldList != nullptr && smReportFieldList->mEditor == editor) smReportFieldList->load(nullptr, false);
}

void tqfReportFieldList::rebuild(tqfRepMod* editor, bool byClass) {
  if (editor == nullptr) return;
  // Without a method stack (no event loop runs) the list reloads at once.
  tqcSstack* const stack = tqcSstack::getStackForCurrentThread();
  if (stack == nullptr) return doRebuild(editor, byClass);
  // The command carries the class reference and not the editor pointer, which could dangle by the
  // time the command runs.
  stack->push(new listrebuild(editor->getfref(), byClass));
}

void tqfReportFieldList::doRebuild(tqfRepMod* editor, bool byClass) {
  // With the list on editor A, a call for B does nothing, but the same call with byClass loads B
  // in place of A. Here load gets true, where open and close pass false.
  if (smReportFieldList != nullptr && editor != nullptr && (byClass || smReportFieldList->mEditor == editor))
    smReportFieldList->load(editor, true);
}

void tqfReportFieldList::newName(const fmtref& cls, int32_t ident) {
  tqfReportFieldList* list = smReportFieldList;
  tqfRepModClient* shown = list != nullptr && list->editor() != nullptr ? list->editor()->designer() : nullptr;
  // Both library and class must match, as a class number alone says nothing across two libraries.
  if (shown == nullptr || shown->shownclass().app != cls.app || shown->shownclass().cls != cls.cls) return;
  list->rtree()->newName(ident);
}

void tqfReportFieldList::sectionSelectionChanged(tqfRepMod* editor) {
  if (smReportFieldList != nullptr && editor != nullptr && smReportFieldList->mEditor == editor)
    smReportFieldList->rtree()->sectionSelectionChanged();
}

void tqfReportFieldList::sectionCollapsed(tqfRepMod* editor) {
  if (smReportFieldList != nullptr && editor != nullptr && smReportFieldList->mEditor == editor)
    smReportFieldList->rtree()->sectionCollapsed();
}

void tqfReportFieldList::classRenamed(const fmtref& cls) {
  tqfReportFieldList* list = smReportFieldList;
  const tqfRepModClient* shown = list != nullptr && list->editor() != nullptr ? list->editor()->designer() : nullptr;
  if (shown == nullptr || shown->shownclass().app != cls.app || shown->shownclass().cls != cls.cls) return;
  list->setWindowTitle();
  list->mTree->classRenamed();
}

bool tqfReportFieldList::editorWindow(int32_t gnum) const { return gnum == kEditReport; }

// The name stays empty without an editor or designer, or once the library is no longer valid; that
// test comes before app is followed.
void tqfReportFieldList::className(str255& out) const {
  out.clear();
  const tqfRepModClient* shown = editor() != nullptr ? editor()->designer() : nullptr;
  if (shown != nullptr && tqappfile::isvalid(shown->shownclass().app))
    shown->shownclass().app->getname(shown->shownclass().cls, out);
}

short tqfReportFieldList::classType() const {
  constexpr short kReportClass = 3;
  return kReportClass;
}

bool tqfReportFieldList::openMethods(tqfld* field) {
  tqfRepMod* rep = editor();
  if (rep == nullptr) return false;
  // No field, or a line that stands for no object, gives -1 and so opens the class's own methods.
  const int32_t index = field != nullptr ? rtree()->objectof(rtree()->nodeof(field)) : -1;
  if (index < 0) return rep->doLocMenu(tqfRepMod::kCmdClassMethods);
  return rep->openmethods(index);
}

nodeItem* tqfReportFieldList::nodeat(size_t n) const {
  if (mTree == nullptr || mTree->root() == nullptr) return nullptr;
  if (n == 0) return mTree->root();
  const std::vector<nodeItem*> nodes = mTree->allNodes();
  return n <= nodes.size() ? nodes[n - 1] : nullptr;
}

// Each call fills the same mLines again, so a reference kept from an earlier call sees the new
// contents, and its elements may have moved.
const std::vector<tqfReportFieldList::line>& tqfReportFieldList::lines() const {
  mLines.clear();
  nodeItem* root = mTree != nullptr ? mTree->root() : nullptr;
  if (root == nullptr) return mLines;
  const tqfRepModClient* shown = editor() != nullptr ? editor()->designer() : nullptr;
  mLines.push_back(line{0, tqfFlTree::plain(root->text), 0, false, false, root->expanded()});
  for (nodeItem* node : mTree->allNodes()) {
    // The tree counts levels one higher than a line does: a node at level 2 becomes a line at
    // level 1.
    line l{node->level - 1, tqfFlTree::plain(node->text), 0, false, false, node->expanded()};
    // A line without an object, such as the one for objects outside the sections, keeps ident 0
    // and both flags false.
    if (const int32_t index = rtree()->objectof(node); index >= 0 && shown != nullptr) {
      const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(index)];
      l.ident = o.ident;
      l.section = o.section;
      l.inherited = o.inherited();
    }
    mLines.push_back(l);
  }
  return mLines;
}

void tqfReportFieldList::clickline(size_t n, bool shift, bool control) {
  if (nodeItem* node = nodeat(n)) mTree->clickNode(node, shift, control);
}

bool tqfReportFieldList::marked(size_t n) const {
  nodeItem* node = nodeat(n);
  if (node == nullptr) return false;
  // The marks are brought up to date first, as the flag read below could otherwise be out of date.
  rtree()->syncMarks();
  return (node->nodeFlags & tqfFlTree::kMarked) != 0 && (n == 0 || rtree()->objectof(node) >= 0);
}

// A list without a tree or root counts as marked here, though marked(0) is false for it.
bool tqfReportFieldList::rootmarked() const { return mTree == nullptr || mTree->root() == nullptr || marked(0); }

bool tqfReportFieldList::backspace() { return mTree != nullptr && mTree->deleteSelection(); }

bool tqfReportFieldList::doLocMenu(int32_t command) {
  if (command == kCmdExpandAll && mTree != nullptr) {
    doExpandAll();
    return true;
  }
  return tqfFieldList::doLocMenu(command);
}

bool tqfReportFieldList::doLocMenu(int32_t command, size_t n) {
  if (mTree == nullptr) return false;
  qmenu menu;
  // This menu is never shown. Filling it makes line n the one the command acts on, so it must come
  // before doLocMenu.
  mTree->fillContextMenu(nodeat(n), menu);
  return doLocMenu(command);
}

void tqfReportFieldList::contextmenu(size_t n, qmenu& menu) {
  if (mTree != nullptr) mTree->fillContextMenu(nodeat(n), menu);
}

bool tqfReportFieldList::icons() const { return mTree != nullptr && (mTree->options & tqfFlTree::kOptIcons) != 0; }

bool tqfReportFieldList::dataview() const {
  return mTree != nullptr && (mTree->options & tqfFlTree::kOptDataView) != 0;
}

bool tqfReportFieldList::setopen(size_t n, bool on) {
  nodeItem* node = nodeat(n);
  // A line that cannot expand gives false even when asked to close. A node found also means mTree
  // is set.
  if (node == nullptr || !node->expandable()) return false;
  return mTree->setNodeOpen(node, on);
}

void tqfReportFieldList::doExpandAll() {
  if (mTree != nullptr) rtree()->doExpandAll();
}
