// The inheritance tree and notation inspector windows.

#include "ide/idetrees.h"

#include "engine/notation/tqitemref.h"
#include "core/util/config.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

uchar tqfNotationInspector::smSingleWindowMode = 0;

namespace {

constexpr CFGgroup kTreeSettings = static_cast<CFGgroup>(22);
constexpr CFGgroup kInspectorSettings = static_cast<CFGgroup>(14);
constexpr int32_t kLastInspector = 100;
constexpr int16_t kErrNoWindow = 1249;

tqwnd* makewindow(tqwfld* fld, CFGgroup settings) {
  qrect r;
  CFGgetConfigRect(settings, r);
  return new tqwnd(fld, r, 0, 0);
}

}  // namespace

tqfInheritanceTree::tqfInheritanceTree() : tqwfld(kKind) { setWind(makewindow(this, kTreeSettings)); }

tqfInheritanceTree::~tqfInheritanceTree() {
  deleteownwindow(this);
}

tqfInheritanceTree* tqfInheritanceTree::find() {
  return findwindowfield<tqfInheritanceTree>();
}

void tqfInheritanceTree::select(const fmtref& cls) {
  if (fmtref::isvalid(cls)) mSelected = cls;
}

int16_t doInheritanceTree(const fmtref* cls) {
  tqfInheritanceTree* tree = tqfInheritanceTree::find();
  if (tree == nullptr) tree = new tqfInheritanceTree();
  tree->getwnd()->tofront(1, 1);
  if (cls) tree->select(*cls);
  return 0;
}

tqfNotationInspector::tqfNotationInspector(tqitemref* item) : tqwfld(kKind) {
  // The smallest number no open inspector uses.
  for (mNumber = 1;; ++mNumber) {
    bool used = false;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->gnum == kKind && static_cast<tqfNotationInspector*>(w->wfld)->mNumber == mNumber) used = true;
    if (!used) break;
  }
  setWind(makewindow(this, kInspectorSettings));
  setroot(item);
}

tqfNotationInspector::~tqfNotationInspector() {
  deleteownwindow(this);
}

void tqfNotationInspector::setroot(tqitemref* item) {
  tqitemref* copy = item ? item->dup(nullptr) : nullptr;
  if (copy)
    mRoot.setitemref(copy, 1);
  else
    mRoot.setnull(kItemref, 0);
}

int16_t doNotationInspector(tqitemref* item) {
  tqwnd* open = tqwnd::findWindowOfgnum(tqfNotationInspector::kKind);
  if (open && tqfNotationInspector::smSingleWindowMode) {
    auto* inspector = static_cast<tqfNotationInspector*>(open->wfld);
    inspector->setroot(item);
    open->tofront(1, 1);
    return 0;
  }
  int32_t count = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum == tqfNotationInspector::kKind) ++count;
  if (count >= kLastInspector) return kErrNoWindow;
  auto* inspector = new tqfNotationInspector(item);
  inspector->getwnd()->tofront(1, 1);
  return 0;
}
