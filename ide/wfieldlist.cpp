// The window field list: the one list of the window and remote form
// class editors, the changes of the editors' fields it hears of, and its
// lines as the tree holds them.
#include "ide/wfieldlist.h"

#include <string>

#include "core/util/resources.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/fltree.h"
#include "ide/tqffmtref.h"
#include "ide/tqfmmenumod.h"
#include "ide/wndmod.h"
#include "library/appfile.h"
#include "platform/tqwnd.h"

namespace {

// The titles without and with a class.
constexpr int32_t kTitle = 14750, kTitleOfClass = 14751;
// The class command that opens the class's methods.
constexpr int16_t kClassMethods = 62;

// Whether editor is a window's or a remote form's: the editors whose
// fields the list shows.
bool listed(const tqwfld* editor) {
  return editor->kind() == tqfld::kWindowEditorKind || editor->kind() == tqfld::kRemoteFormEditorKind;
}

}  // namespace

tqfWindowFieldList* tqfWindowFieldList::smWindowFieldList = nullptr;

tqfWindowFieldList::tqfWindowFieldList(tqwfld* editor) : tqfFieldList(kKind, kGroup, kTitle, kTitleOfClass) {
  // One list is open at a time: a second one replaces the first.
  smWindowFieldList = this;
  setwindowfieldlistview(this);
  FLDcreateStruct t = treeRecord();
  finishConstruct(new tqfWflTree(&t, this), t, editor);
}

tqfWindowFieldList::~tqfWindowFieldList() {
  if (smWindowFieldList == this) smWindowFieldList = nullptr;
  if (&windowfieldlist() == this) setwindowfieldlistview(nullptr);
}

tqfWflTree* tqfWindowFieldList::wtree() const { return static_cast<tqfWflTree*>(mTree); }

tqfWindowFieldList* tqfWindowFieldList::open(tqwfld* editor, bool bringToFront) {
  if (smWindowFieldList != nullptr) {
    smWindowFieldList->load(editor);
    if (bringToFront && smWindowFieldList->getwnd() != nullptr) smWindowFieldList->getwnd()->tofront(1, 1);
  } else if (bringToFront) {
    new tqfWindowFieldList(editor);
  }
  return smWindowFieldList;
}

void tqfWindowFieldList::close(tqwfld* editor) {
  if (smWindowFieldList && smWindowFieldList->mEditor == editor) smWindowFieldList->load(nullptr);
}

bool tqfWindowFieldList::shows(const tqwfld* editor) const {
  return editor != nullptr && editor == mEditor && listed(editor);
}

void tqfWindowFieldList::className(str255& out) const {
  out.clear();
  const fmtref cls = classOf(mEditor);
  if (tqappfile::isvalid(cls.app)) cls.app->getname(cls.cls, out);
}

short tqfWindowFieldList::classType() const {
  constexpr short kWindowClass = 2, kRemoteFormClass = 33;
  return mEditor != nullptr && mEditor->kind() == tqfld::kRemoteFormEditorKind ? kRemoteFormClass : kWindowClass;
}

bool tqfWindowFieldList::openMethods(tqfld* field) {
  auto* wnd = dynamic_cast<tqfWndMod*>(mEditor);
  if (wnd == nullptr) return false;
  wnd->dosave(0);
  fmtref cls = classOf(wnd);
  if (field != nullptr) return doMenumod(cls, static_cast<short>(field->udnumber()), -1) != nullptr;
  return cls.dofcmd(kClassMethods, nullptr) == 0;
}

void tqfWindowFieldList::setUdName(tqwfld* editor, tqfld* field) {
  if (shows(editor) && mLoaded) wtree()->setUdName(field);
}

void tqfWindowFieldList::insUdName(tqwfld* editor, tqfld* field) {
  if (shows(editor) && mLoaded) wtree()->insUdName(field);
}

void tqfWindowFieldList::delUdName(tqwfld* editor, tqfld* field) {
  if (shows(editor) && mLoaded) wtree()->delUdName(field);
}

void tqfWindowFieldList::setMVdata(tqwfld* editor, tqfld* field) {
  // What the class as a whole shows changed: the tree is read again; a
  // field's change renews its data lines.
  if (!shows(editor)) return;
  if (field == nullptr) tqfFieldList::load(editor, true);
  else if (mLoaded) mTree->setMVdata(field);
}

void tqfWindowFieldList::moveUdName(tqwfld* editor, tqfld* field) {
  if (editor == nullptr || !tqfld::isValid(field)) return;
  if (smWindowFieldList && smWindowFieldList->shows(editor) && smWindowFieldList->mLoaded)
    smWindowFieldList->wtree()->moveUdName(field);
  if (!listed(editor)) return;
  if (const fmtref cls = classOf(editor); cls.app != nullptr) tqfMmenumod::objectChanged(cls, 0, 0);
}

bool tqfWindowFieldList::editorWindow(int32_t gnum) const {
  return gnum == tqfld::kWindowEditorKind || gnum == tqfld::kRemoteFormEditorKind;
}

void tqfWindowFieldList::classRenamed(const fmtref& cls) {
  tqfWindowFieldList* list = smWindowFieldList;
  if (list == nullptr || list->mEditor == nullptr || list->mTree == nullptr) return;
  const fmtref shown = classOf(list->mEditor);
  if (shown.app != cls.app || shown.cls != cls.cls) return;
  list->setWindowTitle();
  list->mTree->classRenamed();
}

size_t tqfWindowFieldList::count() const {
  size_t n = 0;
  if (mTree != nullptr)
    for (nodeItem* node : mTree->allNodes())
      if (mTree->fieldof(node) != nullptr) ++n;
  return n;
}

tqfld* tqfWindowFieldList::fieldof(size_t n) const {
  if (mTree == nullptr) return nullptr;
  for (nodeItem* node : mTree->allNodes())
    if (tqfld* field = mTree->fieldof(node); field != nullptr && n-- == 0) return field;
  return nullptr;
}

void tqfWindowFieldList::clickline(size_t n, bool shift) {
  if (mTree == nullptr || mEditor == nullptr) return;
  tqfld* field = fieldof(n);
  mTree->clickNode(field != nullptr ? mTree->nodeof(field) : mTree->root(), shift, false);
}

bool tqfWindowFieldList::marked(size_t n) const {
  tqfld* field = fieldof(n);
  nodeItem* node = field != nullptr ? mTree->nodeof(field) : nullptr;
  return node != nullptr && (node->nodeFlags & tqfFlTree::kMarked) != 0;
}

bool tqfWindowFieldList::rootmarked() const {
  nodeItem* root = mTree != nullptr ? mTree->root() : nullptr;
  return root == nullptr || (root->nodeFlags & tqfFlTree::kMarked) != 0;
}

tqfld* tqfWindowFieldList::find(const strxxx& name) const {
  if (mTree == nullptr) return nullptr;
  for (nodeItem* node : mTree->allNodes()) {
    tqfld* field = mTree->fieldof(node);
    if (field == nullptr) continue;
    str255 text;
    getNodeText(mEditor, field, text);
    if (text.compare(name, 1) == 0) return field;
  }
  return nullptr;
}

void tqfWindowFieldList::getNodeText(tqwfld* editor, tqfld* field, str255& text) {
  text.clear();
  if (editor) editor->getUdName(field, text);
  if (!text.empty()) return;
  // A background object's ident is its object's.
  const auto* wrapper = dynamic_cast<const tqfBobj*>(field);
  const int32_t ident = wrapper && wrapper->object() ? wrapper->object()->ident : field->fieldnumber();
  const std::string digits = std::to_string(ident);
  text.set(digits.data(), static_cast<short>(digits.size()), kCsetNative);
}
