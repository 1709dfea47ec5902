// The icon pages editor's sources and the reading and writing of the
// icon pages value.

#include "ide/iconpagestree.h"

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "ide/idedialog.h"
#include "ide/propinsp.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "icons/iconstore.h"
#include "library/appfile.h"
#include "windows/iconpages.h"

namespace iconpages {

namespace {

// The names of the program's and the user icon file: the text after the
// first "~" and before the first ".".
constexpr int32_t kResProgramFile = 3298, kResUserFile = 3299;

// Example: "Icons~user.dat" becomes "user". The dot is looked for only after everything up to the
// tilde is gone, so a dot before the tilde does not cut the name. A text with neither character
// comes back whole.
std::string filename(int32_t resource) {
  str255 text;
  rstr(resource, text);
  std::string s(text.view());
  if (const size_t tilde = s.find('~'); tilde != std::string::npos) s.erase(0, tilde + 1);
  if (const size_t dot = s.find('.'); dot != std::string::npos) s.erase(dot);
  return s;
}

// The names of the pages of an icon store, in stored order.
std::vector<page> pagesof(pagedZemraPic* store) {
  // No store gives no pages rather than an error, so the source can still be shown as a root
  // without children.
  std::vector<page> out;
  if (store == nullptr) return out;
  qlist list;
  list.clear(listText);
  store->buildPageList(list, 0, 0, 0);
  for (int32_t line = 1; line <= list.linecnt(); ++line) {
    str255 name;
    list.getline(line, &name);
    out.push_back(page{std::string(name.view()), false});
  }
  list = qnil;
  return out;
}

// Ticks the page of a name among a source's pages; false for none.
bool tickin(source& s, const std::string& name) {
  // Stops at the first page of that name, so a duplicate name later in the same source stays
  // unticked. A page that was already ticked also counts as found.
  for (page& p : s.pages)
    if (p.name == name) {
      p.ticked = true;
      return true;
    }
  return false;
}

}  // namespace

std::vector<source> sourcesof(tqappfile* library) {
  // The setter hands back the view it replaces, so the current view is read by swapping in null.
  // The second call must follow at once, or the view would stay null for later users.
  wrprops::iconpageview* view = wrprops::seticonpageview(nullptr);
  wrprops::seticonpageview(view);
  std::vector<source> out;
  str255 internal;
  if (library != nullptr) internal = library->getinternalname();
  const struct {
    int32_t kind;
    std::string name;
  } roots[] = {{kLibrary, std::string(internal.view())},
               {kProgramFile, filename(kResProgramFile)},
               {kUserFile, filename(kResUserFile)}};
  for (const auto& r : roots) {
    source s;
    s.kind = r.kind;
    s.name = r.name;
    // Without a view the source is still added, with no pages. The three sources therefore always
    // stand in the order of their kinds.
    if (view != nullptr) s.pages = pagesof(view->pages(r.kind, library, std::string()));
    out.push_back(std::move(s));
  }
  return out;
}

// Reads the text in one pass, collecting a name until a separator ends it. For "a,b;c;;d.x", a and
// b are looked for in group 0, c in group 1, group 2 is empty and d.x falls in group 3. Pages are
// only ever ticked here, never unticked, so ticks already set remain.
void tick(std::vector<source>& sources, const std::string& value) {
  int32_t group = 0;
  std::string name;
  const auto take = [&] {
    if (name.empty()) return;
    if (group < 3) {
      // The first three groups: the library, the program's and the user
      // icon file.
      for (source& s : sources)
        if (s.kind == group) tickin(s, name);
    } else {
      // From group 3 on the kind is not compared: the sources are searched in order and only the
      // first one holding the name gets the tick.
      for (source& s : sources)
        if (tickin(s, name)) break;
    }
    name.clear();
  };
  for (const char ch : value) {
    if (ch == ',' || ch == ';') {
      take();
      // The group stops at 3, so any further ";" merely separates names, as "," does.
      if (ch == ';' && group < 3) ++group;
    } else {
      name += ch;
    }
  }
  // The last name has no separator after it and would be lost without this call.
  take();
}

void ticklist(const std::vector<source>& sources, fldval& value) {
  // The value must be a list before getlist can supply one to fill.
  value.setnull(kList, 0);
  lsttype* list = value.getlist(0, 0, 0);
  if (list == nullptr) return;
  // The order of the two types fixes the columns: the kind goes to column 1 and the name to column
  // 2 below.
  for (const ffttype type : {ffttype{kInteger}, ffttype{kCharacter}}) {
    finfotype info;
    info.type = type;
    info.length = type == kCharacter ? 255 : 0;
    list->addcol(static_cast<short>(list->colcnt() + 1), info, nullptr);
  }
  for (const auto& [kind, name] : ticked(sources)) {
    int32_t line = 0;
    // A failed insert ends the filling; the rows already written stay in the value.
    if (list->insline(line) != 0) break;
    fldval k, n;
    k.setlong(kind);
    n.setchar(str255(name.c_str(), kCsetNative), 0);
    list->putcval(line, 1, k);
    list->putcval(line, 2, n);
  }
}

std::vector<std::pair<int32_t, std::string>> ticked(const std::vector<source>& sources) {
  std::vector<std::pair<int32_t, std::string>> out;
  for (const source& s : sources)
    for (const page& p : s.pages)
      if (p.ticked) out.emplace_back(s.kind, p.name);
  return out;
}

}  // namespace iconpages

// --- the window ---

namespace {

constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kResTitle = 21236;
constexpr int32_t kWidth = 240, kHeight = 300;
constexpr int32_t kTreeField = 1;
constexpr int16_t kIndent = 18;
// A page node's ident: its source's index times this, plus its own.
constexpr int32_t kPerSource = 1000;

}  // namespace

tqfIconPagesTree::tqfIconPagesTree(FLDcreateStruct* create, tqfIconPagesTreeLines* owner)
    : tqfTreeList(create), mOwner(owner) {}

bool tqfIconPagesTree::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && point != nullptr) {
    const int32_t line = lineNumberFromPoint(*point);
    nodeItem* node = line > 0 ? nodeAt(line) : nullptr;
    if (node != nullptr && node->iconId == nodeItem::kCheckBoxIcon) {
      // All four edges of the box count as inside. Clicks beside it, and clicks on the root nodes,
      // which have no check box, go on to the base class for selecting and expanding.
      const qrect box = getNodeIconBox(line, node);
      if (point->h >= box.left && point->h <= box.right && point->v >= box.top && point->v <= box.bottom) {
        mOwner->toggle(node);
        return true;
      }
    }
  }
  return tqfTreeList::mouse(hwnd, msg, k, point, mayRunMethods);
}

bool tqfIconPagesTree::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) {
    if (k->getvchar() == vkReturn || k->getvchar() == vkEnter) {
      // The key counts as handled even when the save is refused and the window stays open. Nothing
      // of the tree is touched after save or cancel, since both can close the window it lives in.
      mOwner->save();
      return true;
    }
    if (k->getvchar() == vkEscape) {
      mOwner->cancel();
      return true;
    }
  }
  return tqfTreeList::key(hwnd, msg, k, mayRunMethods);
}

tqfIconPagesTreeLines::tqfIconPagesTreeLines(short attribute, tqappfile* library, const std::string& value,
                                             const qpoint& at)
    : tqfIconPagesTreeLines(attribute, iconpages::sourcesof(library), value, at) {}

tqfIconPagesTreeLines::tqfIconPagesTreeLines(short attribute, std::vector<iconpages::source> sources,
                                             const std::string& value, const qpoint& at)
    : tqwfld(kKind), mAttribute(attribute), mSources(std::move(sources)) {
  // The rectangle is given as top, left, bottom, right with inclusive ends, hence the - 1. Opened
  // at v 100, h 50 it is 100, 50, 399, 289.
  setWind(new tqwnd(this, qrect{at.v, at.h, at.v + kHeight - 1, at.h + kWidth - 1}, kWindowStyle, 0));
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(idedialog::text(kResTitle));
  if (setupInWindow()) {
    const qrect client = idedialog::client(hwnd());
    FLDcreateStruct t = idedialog::child(this, kTreeField, tqfTreeList::kKind, client);
    auto* tree = new tqfIconPagesTree(&t, this);
    // Each level indented past its parent's expand box and check mark.
    tree->indent = kIndent;
    tree->addHeadingColumn("", static_cast<int16_t>(client.right - client.left));
    mTree = static_cast<tqfIconPagesTree*>(idedialog::place(tree, t));
  }
  // Comes after the tree is placed, because load adds the nodes to mTree. If the setup failed,
  // mTree is still null and load only ticks the sources.
  load(value);
  getwnd()->tofront(1, 1);
  if (mTree != nullptr) tqfld::setCurField(mTree);
}

tqfIconPagesTreeLines::~tqfIconPagesTreeLines() { deleteownwindow(this); }

void tqfIconPagesTreeLines::windowDeleted() {
  // The window must not keep a pointer to this object, which is deleted below. That delete has to
  // stay the last step, and it requires the object to have been created with new.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

void tqfIconPagesTreeLines::load(const std::string& value) {
  iconpages::tick(mSources, value);
  if (mTree == nullptr) return;
  mTree->showIcons = 1;
  for (size_t s = 0; s < mSources.size(); ++s) {
    const iconpages::source& src = mSources[s];
    nodeItem* root = mTree->addNewItem(src.name, static_cast<int32_t>(s) * kPerSource, 0, false, nullptr, 0,
                                       nullptr, nullptr, true);
    if (root == nullptr) continue;
    for (size_t p = 0; p < src.pages.size(); ++p) {
      // The ident counts pages from 1, as the root holds the bare multiple: source 2 has ident
      // 2000 and its first page 2001. This keeps idents distinct for up to 999 pages in a source.
      nodeItem* leaf = mTree->addNewItem(src.pages[p].name, static_cast<int32_t>(s * kPerSource + p + 1),
                                         nodeItem::kCheckBoxIcon, false, root, 0, nullptr, nullptr, true);
      if (leaf != nullptr) leaf->setflag(nodeItem::kIconChecked, src.pages[p].ticked);
    }
  }
  mTree->expandAllNodes(true);
  mTree->inval(nullptr);
}

bool tqfIconPagesTreeLines::toggle(nodeItem* node) {
  if (!nodeItem::isValid(node) || node->parentNode == nullptr) return false;
  // Undoes the numbering of load: 2001 gives source 2 and page 1, which is index 0 in its pages.
  const size_t s = static_cast<size_t>(node->ident / kPerSource);
  const size_t p = static_cast<size_t>(node->ident % kPerSource);
  if (s >= mSources.size() || p < 1 || p > mSources[s].pages.size()) return false;
  iconpages::page& page = mSources[s].pages[p - 1];
  // The sources hold the real state and the node's flag only mirrors it; save reads the sources,
  // not the tree.
  page.ticked = !page.ticked;
  node->setflag(nodeItem::kIconChecked, page.ticked);
  if (mTree != nullptr) mTree->invalTreeNode(node);
  return true;
}

bool tqfIconPagesTreeLines::save() {
  fldval value;
  iconpages::ticklist(mSources, value);
  const bool taken = gPropInspector != nullptr && gPropInspector->assign(mAttribute, value);
  // Closes only when the inspector took the value. With no inspector, or a refusal, the window
  // stays open with its ticks. The result is kept in a local, so no member is read after the
  // close.
  if (taken) getwnd()->wclose(1, 0);
  return taken;
}

void tqfIconPagesTreeLines::cancel() { getwnd()->wclose(1, 0); }
