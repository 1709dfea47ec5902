// The component library window, the bundle window and the component
// information window: their fields, what each field's event does, and the
// steps that fill them from the component manager.

#include "ide/complibwindows.h"

#include <algorithm>
#include <filesystem>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/util/config.h"
#include "engine/tqcmd.h"
#include "fields/fldhelps.h"
#include "fields/nodeitem.h"
#include "fields/tqficonarray.h"
#include "fields/tqfhlist.h"
#include "ide/idedialog.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/navigate.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "plugins/compicons.h"
#include "plugins/compmanager.h"
#include "plugins/extliblist.h"
#include "sdk/extcomp.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kMargin = idedialog::kButtonMargin, kButtonHeight = idedialog::kButtonHeight;
constexpr int32_t kButtonWidth = 90, kLineHeight = 18, kRadioHeight = 20;
// The library window's size when no place is kept, and the tree's width.
constexpr int32_t kLibWidth = 560, kLibHeight = 380, kTreeWidth = 200;
constexpr int16_t kTreeIndent = 18;
constexpr int32_t kResTitle = 15318;
// The control list's headings (with their widths in characters) and its
// columns.
constexpr int32_t kResColumns = 24974;
// Sizes the width array that makefields reads from the store and saveSetup writes back, so both
// sides agree on how many widths are kept.
constexpr short kCtrlColumns = 2;
// The library's table of component libraries.
constexpr const char* kTableName = "#EXTCOMPLIBS";
// These texts label both the buttons in makefields and the lines in locmenu, so a button and its
// menu line read the same.
constexpr int32_t kResInstall = 24976, kResUninstall = 24968, kResNotLoaded = 24950, kResWithLibrary = 24951,
                  kResAtStartup = 24952;
// The question before a library is removed, the message for a bundle
// outside the component folders, and the one for a bundle that offers no
// library to add or remove.
constexpr int32_t kResAskUninstall = 24992, kResOutsideFolders = 18430, kResNoChanges = 24997;
// The working message while the load kinds are stored.
constexpr int32_t kResStoring = 18431;
// The icons of the tree: a group, a group of the second kind, a usable
// library.
constexpr int32_t kIconGroup = 1652, kIconSecondKind = 1848, kIconUsable = 1757;
// The line of the bundle window that chooses a bundle file.
constexpr int32_t kResChooseFile = 24998;
constexpr int32_t kBundleWidth = 300, kBundleHeight = 240;
// The information window and its service texts.
constexpr int32_t kInfoWidth = 680, kInfoHeight = 420, kInfoListWidth = 180;
constexpr int32_t kResInfoTitle = 24954, kResHelp = 52;
// Indexed directly by element kind in loadServicesList, so the order here must follow the values
// of the property, event and method kinds. Constants are tested for first and take kResConstants
// instead.
constexpr int32_t kResServices[] = {24980, 24981, 24982};
constexpr int32_t kResConstants = 24983;
// The information window's components: each with the components' icon, as
// wide as this text in the small icon view.
constexpr const char* kInfoItemWidthSample = "WWWWWWWWWWWWWW";
constexpr int32_t kIconComponent = 1652;
// The element flag of an element with help.
constexpr int32_t kFlagHasHelp = 0x20000;
// The window message of a local command, and the command that keeps the
// window's place.
constexpr int32_t kMsgLocalCommand = tqcLocmenu::kLocmenuMessage;
constexpr intptr_t kCmdSaveSetup = 1012;
// The titles of the tree's menus: a library's, and a group's or a
// bundle's.
constexpr int32_t kMenuOfLibrary = 14820, kMenuOfGroup = 14830;
// The design message that says a class's read-only state changed, for
// system table classes.
constexpr intptr_t kDesignReadOnly = 41;

// The registry of open library windows. Each window adds itself in its constructor and takes
// itself out in its destructor, so a pointer found here is a window that still exists. The list
// does not own the windows.
std::vector<tqfModExtComps*>& libwindows() {
  static std::vector<tqfModExtComps*> all;
  return all;
}

// A null library is accepted; the name is then converted as str255 constructs it.
std::string libname(tqappfile* lib) {
  str255 name;
  if (lib) lib->getappname(name, 0);
  return idedialog::platform(name);
}

// Replaces just the first "$" of the resource text: "Remove $?" with "Charts" becomes "Remove
// Charts?". A text without "$" comes back unchanged, and a "$" inside the inserted name is not
// expanded again.
std::string inserted(int32_t resource, const std::string& text) {
  std::string s = idedialog::text(resource);
  if (const size_t dollar = s.find('$'); dollar != std::string::npos) s.replace(dollar, 1, text);
  return s;
}

void button(tqwfld* top, int32_t number, const qrect& r, int32_t label) {
  FLDcreateStruct c = idedialog::child(top, number, tqfPush::kKind, r);
  auto* b = new tqfExpbutton(&c);
  b->setlabel(idedialog::text(label));
  idedialog::place(b, c);
}

// The cast down to tqfExplist relies on place handing back the very field it was given.
tqfExplist* listof(tqwfld* top, int32_t number, const qrect& r) {
  FLDcreateStruct c = idedialog::child(top, number, tqfExplist::kKind, r, 1);
  return static_cast<tqfExplist*>(idedialog::place(new tqfExplist(&c), c));
}

// A window field whose window the window layer deleted goes with it.
template <class F>
void goeswithwindow(F* field) {
  // The window's link to the field is cut before the field is deleted, but only while the window
  // is valid and still points to this field; otherwise the link belongs to something else and is
  // left alone.
  if (tqwnd* w = field->getwnd(); tqwnd::isValid(w) && w->wfld == field) w->wfld = nullptr;
  // The qualified call runs the base class's version directly. A virtual call would come back to
  // the override that called this function and recurse without end.
  field->tqwfld::windowDeleted();
  // The callers pass their own this, so nothing of the object may be touched once this returns.
  delete field;
}

// The information window's icon array of components: a click or a key
// that makes another entry current tells the window.
class infocomponents : public tqfIconArray {
 public:
  infocomponents(FLDcreateStruct* create, expformfields* owner) : tqfIconArray(create, 0), mOwner(owner) {}
  // The current entry counted from 1, or 0 while the array has no list yet or no entry is current.
  int32_t current() { return list().getlist() ? list().curline() : 0; }
  // The line is noted before the base class handles the press and compared afterwards, so the
  // owner hears of a change once the new line is already current. A press on the entry that was
  // current sends nothing. The base's result is returned either way.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) override {
    const int32_t before = current();
    const bool r = tqfIconArray::mouse(hwnd, msg, k, point, mayRunMethods);
    if (current() != before) mOwner->fieldevent(this, expformfields::kClick, current());
    return r;
  }
  // Same comparison as in mouse, for moves made from the keyboard; without it the services and
  // elements lists would stay on the previous component.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) override {
    const int32_t before = current();
    const bool r = tqfIconArray::key(hwnd, msg, k, mayRunMethods);
    if (current() != before) mOwner->fieldevent(this, expformfields::kClick, current());
    return r;
  }

 private:
  expformfields* mOwner;
};

// A list of the components' names, each with its icon (columns: icon,
// name).
qlist componentlines(const std::vector<std::string>& names) {
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype icon, text;
  icon.type = kInteger;
  text.type = kCharacter;
  text.length = finfotype::kMaxVarLength;
  l->addcol(1, icon, nullptr);
  l->addcol(2, text, nullptr);
  qlist list(l);
  // Lines count from 1 and follow the order of names, so line n of the array is names[n - 1].
  // currentComponent depends on this to index mComponents.
  int32_t line = 0;
  for (const std::string& name : names) {
    list.insline(++line, nullptr, 0);
    fldval v, t;
    v.setlong(kIconComponent);
    t.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
    list.putcval(line, 1, v);
    list.putcval(line, 2, t);
  }
  return list;
}

// A radio button's or push button's state as the window allows it.
void allow(tqfld* field, bool on) {
  // Callers pass the result of child() unchecked, which is null when makefields could not create
  // the field.
  if (field == nullptr) return;
  field->setActive(on ? 1 : 0);
  field->inval(nullptr);
}

}  // namespace

// A bundle is a folder, hence the folder chooser. When the chooser fails or is not confirmed, the
// result is false and path keeps what it held.
bool GetExtCompFile(std::string& path) {
  tXNavInfo info;
  info.title = idedialog::text(kResChooseFile);
  if (XNavigate(kNavChooseFolder, info, 0) != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return false;
  // Trailing slashes are then cut because loadExtComp takes the last part with filename(), which
  // is empty for a path ending in a slash: "/x/A.bundle/" becomes "/x/A.bundle". A lone "/" is
  // kept by the size test.
  path = info.path + info.name;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return true;
}

// --- the tree ---

tqfXCompTree::tqfXCompTree(FLDcreateStruct* create, tqfModExtComps* owner) : tqfTreeList(create), mOwner(owner) {}

// showIcons is set after the base's defaults so that they cannot undo it.
void tqfXCompTree::setDefaults() {
  tqfTreeList::setDefaults();
  showIcons = 1;
}

void tqfXCompTree::addRoots(const std::vector<EXTcompTreeNode>& roots) {
  // Tree and mItems are emptied together because a node's ident is a position in mItems, counted
  // from 1. A bundle with two libraries followed by a plain group with one gives idents 1, 2, 3
  // for the bundle and its libraries, 0 for the group and 4 for its library. Clearing only one of
  // them would make old idents name other items.
  clearTree();
  mItems.clear();
  for (const EXTcompTreeNode& root : roots)
    if (nodeItem* node = addRootGroup(root)) addComponents(node, root.children);
  expandAllNodes(true);
  inval(nullptr);
}

nodeItem* tqfXCompTree::addRootGroup(const EXTcompTreeNode& root) {
  // Ident 0 marks a group that stands for no item; itemOf turns it into null.
  int32_t ident = 0, icon = kIconGroup;
  if (root.item != nullptr) {
    mItems.push_back(root.item);
    ident = static_cast<int32_t>(mItems.size());
  } else if (!root.children.empty() && root.children.front().item &&
             (root.children.front().item->flags() & kCompSecondKind)) {
    // The first child alone decides this icon, so the libraries gathered under one plain group are
    // expected to be of one kind.
    icon = kIconSecondKind;
  }
  nodeItem* node = addNewItem(root.text, ident, icon, false, nullptr, 0, nullptr, nullptr, true);
  // A bundle shows its own icon: a bitmap the program made for it, not
  // whatever number its library answered.
  if (node != nullptr && root.item != nullptr)
    if (auto* own = static_cast<HPIXMAPstruct*>(root.item->getHandlerIcon()); own != nullptr && EXTpixmapKnown(own))
      node->bitmap = own;
  return node;
}

void tqfXCompTree::addComponents(nodeItem* parent, const std::vector<EXTcompTreeNode>& libraries) {
  // Each item is pushed first, so the size of mItems afterwards is its ident. A library that is
  // not usable gets icon 0 in place of kIconUsable.
  for (const EXTcompTreeNode& lib : libraries) {
    mItems.push_back(lib.item);
    addNewItem(lib.text, static_cast<int32_t>(mItems.size()), lib.usable ? kIconUsable : 0, false, parent, 0,
               nullptr, nullptr, true);
  }
}

// The way back from a node to its item. Null, the ident 0 of a plain group and an ident past the
// end give null.
EXTCompItem* tqfXCompTree::itemOf(const nodeItem* node) const {
  if (node == nullptr || node->ident < 1 || static_cast<size_t>(node->ident) > mItems.size()) return nullptr;
  // mItems holds plain pointers the tree does not own, and an item may be deleted while its node
  // is still shown. The alive test comes before any use of the item, so callers get null for such
  // a node.
  EXTCompItem* item = mItems[static_cast<size_t>(node->ident - 1)];
  return EXTCompItem::alive(item) ? item : nullptr;
}

nodeItem* tqfXCompTree::nodeOf(const EXTCompItem* item) {
  // The search compares pointers and does not read the items. Index i answers to ident i + 1, the
  // numbering addRootGroup and addComponents gave out.
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i] == item) return findNodeByIdent(nullptr, static_cast<int32_t>(i + 1), true);
  return nullptr;
}

// Takes the same way as a line picked in the popup, so runmenu's check for disabled lines applies
// here too.
void tqfXCompTree::doLocMenu(int32_t line) { mOwner->runmenu(line); }

int32_t tqfXCompTree::contextMenuRequest(FLDcontextMenuRequest& request) {
  // The point (-1, -1) stands for a request from the keyboard, which has no mouse position.
  const bool fromKeys = request.point.h == -1 && request.point.v == -1;
  qpoint at = request.point;
  if (fromKeys) {
    const int32_t line = isNodeVisible(getCurrentNode());
    at = qpoint{static_cast<int16_t>(line * lineheight() + linestop()), 0};
  } else if (const int32_t line = lineNumberFromPoint(request.point); line > 0 && nodeAt(line) != getCurrentNode()) {
    // A press on another node makes that node current and reloads the details before the menu is
    // built, because showLocMenu takes its lines and check marks from the current node and
    // mShownKind. A press below the last line leaves the current node as it was.
    setcline(line, 1, 1, 0);
    mOwner->loadCtrlList();
  }
  return mOwner->showLocMenu(at) ? kCtxFilled : kCtxNone;
}

bool tqfXCompTree::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  // The node is compared, not the line number: expanding or collapsing a branch can move the
  // current node to another line without changing what the window must show.
  nodeItem* before = getCurrentNode();
  const bool r = tqfTreeList::mouse(hwnd, msg, k, point, mayRunMethods);
  if (getCurrentNode() != before) mOwner->fieldevent(this, expformfields::kClick, 0);
  return r;
}

bool tqfXCompTree::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  // As with the mouse, the window is told only when the base class really moved to another node.
  nodeItem* before = getCurrentNode();
  const bool r = tqfTreeList::key(hwnd, msg, k, mayRunMethods);
  if (getCurrentNode() != before) mOwner->fieldevent(this, expformfields::kClick, 0);
  return r;
}

// --- the component library window ---

tqfModExtComps* tqfModExtComps::of(const tqappfile* library) {
  // The library pointer is compared and never followed, so the lookup also works with a pointer to
  // a library that has gone. Null is returned when no window is open for it.
  for (tqfModExtComps* w : libwindows())
    if (w->mLibrary == library) return w;
  return nullptr;
}

// The order matters: the window must exist before the title and fields are set, the fields before
// the tree is filled, and the tree before loadCtrlList reads its current node. setReadOnlyControls
// then works from the mShownKind that loadCtrlList left.
tqfModExtComps::tqfModExtComps(tqappfile* library) : tqwfld(kKind), mLibrary(library), mContent(library) {
  libwindows().push_back(this);
  // Only a tqappfileStd is asked for its read-only state; for another kind of library mReadOnly
  // keeps its initial value.
  if (auto* store = dynamic_cast<tqappfileStd*>(library)) mReadOnly = store->isreadonly() != 0;
  // The place it was left at; none kept: centred.
  qrect r;
  CFGgetConfigRect(cfgExtComponentsWindow, r);
  // A rectangle with no width or no height counts as nothing stored.
  const bool kept = r.right > r.left && r.bottom > r.top;
  // The edges are inclusive, hence the - 1: top 80 with height 380 gives bottom 459, and left 120
  // with width 560 gives right 679.
  if (!kept) r = qrect{80, 120, 80 + kLibHeight - 1, 120 + kLibWidth - 1};
  setWind(new tqwnd(this, r, kWindowStyle, 0));
  setTitle();
  makefields();
  loadCompLibList();
  loadCtrlList();
  setReadOnlyControls();
  if (!kept) getwnd()->centreWindow();
  getwnd()->tofront(1, 1);
}

tqfModExtComps::~tqfModExtComps() {
  // Taken out of the registry before the window goes, so tqfModExtComps::of no longer finds a
  // window that is being destroyed.
  std::erase(libwindows(), this);
  deleteownwindow(this);
}

// findChild is not const, which is the reason for the cast. The result is null for a field that
// was never made, and callers have to test for it.
tqfld* tqfModExtComps::child(int32_t number) const {
  return const_cast<tqfModExtComps*>(this)->findChild(number, 0, kAnyLevel);
}

void tqfModExtComps::makefields() {
  // Without a usable window no field is made and mTree stays unset; the other methods therefore
  // test for null fields and a null tree.
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  const qrect client = idedialog::client(hwnd());
  // The bottom row, one button high plus a margin, is left free for OK and Cancel, placed at the
  // end by okcancel.
  const int32_t bottom = client.bottom - kMargin - kButtonHeight;
  FLDcreateStruct t = idedialog::child(this, kTree, tqfTreeList::kKind,
                                       qrect{client.top + kMargin, client.left + kMargin, bottom - kMargin,
                                             client.left + kMargin + kTreeWidth},
                                       1);
  auto* tree = new tqfXCompTree(&t, this);
  // Each level indented past its parent's expand box.
  tree->indent = kTreeIndent;
  tree->addHeadingColumn("", static_cast<int16_t>(kTreeWidth));
  mTree = static_cast<tqfXCompTree*>(idedialog::place(tree, t));
  // Right of the tree: the name, path and state lines (drawn), the
  // components, the load kinds and the install buttons.
  const int32_t left = client.left + 2 * kMargin + kTreeWidth, right = client.right - kMargin;
  // The three lines left free here are those paint draws: name, path and state. Adding a line
  // there means moving this edge down too.
  const int32_t listTop = client.top + kMargin + 3 * kLineHeight;
  // Worked upwards from the bottom: a margin, the install buttons, another margin, then three
  // radio rows. The buttons' top is computed downwards again below as radioTop + 3 * kRadioHeight
  // + kMargin, which puts their lower edge one margin above bottom; the two formulas must change
  // together.
  const int32_t radioTop = bottom - 2 * kMargin - 3 * kRadioHeight - kButtonHeight;
  // The components: two columns, the widths the user left them at.
  FLDcreateStruct l = idedialog::child(this, kCtrlList, tqfHList::kKind, qrect{listTop, left, radioTop - kMargin, right}, 1);
  auto* list = static_cast<tqfHList*>(idedialog::place(new tqfHList(&l), l));
  if (list != nullptr) {
    list->setColumnNames(idedialog::text(kResColumns));
    short widths[kCtrlColumns] = {};
    // The stored widths are used only when the first is above 0; otherwise the widths that come
    // with the heading text stay. setwidthstext takes them as one text, for example "150,90".
    if (CFGgetConfigArray(cfgExtComponentsList, 0, widths, kCtrlColumns) && widths[0] > 0)
      list->setwidthstext(std::to_string(widths[0]) + "," + std::to_string(widths[1]));
    list->setReadOnly(true);
  }
  // A radio button's field number doubles as its load kind: loadCtrlList compares it with
  // mShownKind and fieldevent passes it on to setLoadType. The numbers must therefore stay equal
  // to the kLoad values that runmenu uses.
  for (int32_t kind : {kNotLoaded, kWithLibrary, kAtStartup}) {
    const int32_t row = kind == kNotLoaded ? 0 : kind == kWithLibrary ? 1 : 2;
    const int32_t top = radioTop + row * kRadioHeight;
    // Each button is 2 shorter than its row, which leaves a gap between neighbours.
    FLDcreateStruct c = idedialog::child(this, kind, tqfRadio::kKind, qrect{top, left, top + kRadioHeight - 2, right});
    auto* radio = new tqfExpradio(&c);
    const int32_t label = kind == kNotLoaded ? kResNotLoaded : kind == kWithLibrary ? kResWithLibrary : kResAtStartup;
    // Only the text of kWithLibrary has a place for the library's name.
    radio->setlabel(kind == kWithLibrary ? inserted(label, libname(mLibrary)) : idedialog::text(label));
    idedialog::place(radio, c);
  }
  const int32_t buttons = radioTop + 3 * kRadioHeight + kMargin;
  button(this, kInstall, qrect{buttons, left, buttons + kButtonHeight, left + kButtonWidth}, kResInstall);
  button(this, kUninstall,
         qrect{buttons, left + kButtonWidth + kMargin, buttons + kButtonHeight, left + 2 * kButtonWidth + kMargin},
         kResUninstall);
  idedialog::okcancel(this, kOK, kCancel);
}

void tqfModExtComps::setTitle() {
  str255 title(inserted(kResTitle, libname(mLibrary)).c_str(), kCsetPlatform);
  // adjustTitleForReadOnly changes the title in place, so the title is built from the resource
  // again on each call and not patched, which would let additions pile up.
  tqfFmtref::adjustTitleForReadOnly(mReadOnly, title);
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(std::string(title.view()));
}

void tqfModExtComps::loadCompLibList() {
  // Rebuilding replaces the nodes, so the details on the right may describe a node that is gone.
  // Callers follow this with loadCtrlList or select.
  if (mTree) mTree->addRoots(mContent.loadCompLibList());
}

EXTCompItem* tqfModExtComps::selected() const {
  if (mTree == nullptr) return nullptr;
  nodeItem* node = mTree->getCurrentNode();
  EXTCompItem* item = mTree->itemOf(node);
  // A bundle's own node gives null just like a plain group, so load kinds and removal apply to
  // single libraries only.
  return item && !(item->flags() & kCompBundleOfLibs) ? item : nullptr;
}

bool tqfModExtComps::select(const EXTCompItem* item) {
  nodeItem* node = mTree ? mTree->nodeOf(item) : nullptr;
  if (node == nullptr) return false;
  // A node that is in the tree but not on a visible line cannot be made current by line number;
  // the selection then stays and the result is false.
  const int32_t line = mTree->isNodeVisible(node);
  if (line < 1) return false;
  mTree->setcline(line, 1, 1, 0);
  // The click event is raised by the tree's mouse and key overrides, not by setcline, so the
  // details have to be loaded here.
  loadCtrlList();
  return true;
}

void tqfModExtComps::loadCtrlList() {
  EXTCompItem* item = selected();
  if (auto* list = dynamic_cast<tqfHList*>(child(kCtrlList))) {
    list->clear();
    for (const std::string& line : EXTcompLibsWindow::loadCtrlList(item)) list->insertLine(0, line, 0);
    list->inval(nullptr);
  }
  mNameLine = EXTcompLibsWindow::nameLine(item);
  // Cleared first because the path is fetched only for an item; without this a group would still
  // show the path of the library chosen before it.
  mPathLine.clear();
  if (item) item->getPathFile(mPathLine, 0, 0);
  mStateLine = EXTcompLibsWindow::stateLine(item);
  // Kept as a member because setReadOnlyControls and the check marks of showLocMenu read it later.
  // It must be set before the setReadOnlyControls call below.
  mShownKind = mContent.loadKind(item);
  for (int32_t kind : {kNotLoaded, kAtStartup, kWithLibrary})
    if (auto* radio = dynamic_cast<tqfExpradio*>(child(kind))) radio->check(kind == mShownKind ? 1 : 0);
  setReadOnlyControls();
  // The name, path and state lines are painted by the window itself, so the whole window is
  // redrawn, not just the fields.
  inval(nullptr);
}

void tqfModExtComps::setReadOnlyControls() {
  EXTCompItem* item = selected();
  // kLoadNone means that no load kind applies, as with no library selected, and the radio buttons
  // are then inactive even when the library can be written.
  const bool kinds = !mReadOnly && mShownKind != kLoadNone;
  for (int32_t kind : {kNotLoaded, kAtStartup, kWithLibrary}) allow(child(kind), kinds);
  allow(child(kInstall), !mReadOnly);
  // With nothing selected the button is shown but inactive; for a library that belongs to a bundle
  // it is hidden by the step below.
  allow(child(kUninstall), !mReadOnly && item != nullptr);
  // Only libraries of no bundle can be removed.
  if (tqfld* u = child(kUninstall)) u->setVisible(item == nullptr || item->parent() == nullptr ? 1 : 0);
}

void tqfModExtComps::setReadOnly(bool readonly) {
  mReadOnly = readonly;
  // The read-only state shows in the title as well as in the controls, so both are brought up to
  // date.
  setTitle();
  setReadOnlyControls();
}

void tqfModExtComps::installCompLib() {
  if (mReadOnly || gEXTCompManager == nullptr) return;
  // Collects the bundles that can be asked for libraries. Hidden ones are left out, so they never
  // appear in the choice.
  std::vector<std::string> bundles;
  for (EXTCompItem* it = gEXTCompManager->first(); it; it = it->next())
    if ((it->flags() & kCompBundleOfLibs) && !(it->flags() & kCompHidden)) bundles.push_back(it->libname());
  if (bundles.empty()) {
    // With no bundle to offer, the dialog would hold nothing but its line for choosing a file, so
    // the file chooser is opened directly. The empty name is what selects that path in
    // loadExtComp.
    loadExtComp(std::string());
    return;
  }
  // The pointer is not kept: the dialog deletes itself when its window is deleted, and calls
  // loadExtComp here if a line is chosen.
  new tqfLoadExtCompDlg(std::move(bundles), this, mLibrary);
}

bool tqfModExtComps::loadExtComp(const std::string& name) {
  if (gEXTCompManager == nullptr) return false;
  // Stays null when a bundle supplies the libraries; only a file the user picked makes a single
  // new item that can be selected afterwards.
  EXTCompItem* made = nullptr;
  if (!name.empty()) {
    // The bundle is asked which of its libraries to add or remove.
    EXTCompItem* bundle = gEXTCompManager->find(name, 1, 0, 0);
    // From here on a successful load is matched by the unload below, whatever the bundle answers.
    if (bundle == nullptr || !bundle->load()) return false;
    fldval changes;
    intptr_t answer = 0;
    {
      // The inner block ends the life of info before the bundle is unloaded. The answer's value is
      // moved into changes while info still exists, because it is needed after the block.
      EXTCompInfo info(bundle, nullptr, nullptr, 0);
      answer = bundle->call(nullptr, kCompHandlerChanges, 0, 0, &info);
      if (answer == 1) info.popFldVal(locptype(), 1, changes);
    }
    bundle->unload(0);
    // An answer of 0 means the bundle offers nothing to change and is reported to the user. An
    // answer of 1 brings a list; with another value, or with no list, the function returns false
    // without a message.
    if (answer == 0) {
      idedialog::message(kResNoChanges, str255(inserted(kResNoChanges, name).c_str(), kCsetPlatform));
      return false;
    }
    lsttype* list = answer == 1 ? changes.getlist(0, 0, 0) : nullptr;
    if (list == nullptr || gEXTCompManager->loadHandlerLib(bundle, list) == 0) return false;
  } else {
    std::string path;
    if (!GetExtCompFile(path)) return false;
    // Bundles outside the component folders are never loaded.
    if (!EXTCompManager::inComponentFolder(path)) {
      const std::string file = std::filesystem::path(path).filename().string();
      idedialog::message(kResOutsideFolders, str255(inserted(kResOutsideFolders, file).c_str(), kCsetPlatform));
      return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    int16_t err = 0;
    // The constructor reports failure through err, not by its pointer, so a failed item has to be
    // deleted here. A good one lives on and is used below.
    made = new EXTCompItem(std::filesystem::path(path).filename().string(), &folder, err, 0);
    if (err != 0) {
      delete made;
      return false;
    }
  }
  if (made) {
    EXTCompManager::initDMEventParams(made);
    EXTCompManager::initDMConsts(made);
  }
  // The tree is filled again before select, since nodeOf can only find items that are already in
  // it.
  loadCompLibList();
  if (made) select(made);
  else loadCtrlList();
  // Tells the other windows that the set of components changed; the information window answers by
  // building its list anew.
  tqfld::stdMessAll(kStdComponentsReloaded, tqfLoadExtCompDlg::kKind, 0);
  return true;
}

void tqfModExtComps::uninstallCompLib() {
  EXTCompItem* item = selected();
  // The same conditions that disable or hide the button are tested again, because runmenu can also
  // lead here.
  if (mReadOnly || item == nullptr || item->parent() != nullptr) return;
  // The question is put only for a library with a load count of 0. With a higher count
  // uninstallCompLib is called straight away and its result decides.
  if (item->loadcount() == 0 &&
      !noyesText(kResAskUninstall, str255(inserted(kResAskUninstall, item->libname()).c_str(), kCsetPlatform), 0))
    return;
  // Read before the removal, since the item may no longer exist after uninstallCompLib.
  const bool usable = (item->flags() & kCompUsable) != 0;
  if (!mContent.uninstallCompLib(item)) return;
  // The information window lists elements of usable libraries only, so removing one that is not
  // usable changes nothing there and sends no message.
  if (usable) tqfld::stdMessAll(kStdComponentsReloaded, tqfLoadExtCompDlg::kKind, 0);
  loadCompLibList();
  loadCtrlList();
}

void tqfModExtComps::setLoadType(int16_t kind) {
  if (mReadOnly) return;
  // The details are loaded again only when the kind was accepted, which also puts the radio check
  // back in line with mShownKind.
  if (mContent.setLoadType(selected(), kind)) loadCtrlList();
}

int16_t tqfModExtComps::storeCompLibs() {
  // Each library made usable shows its name in the working message, open
  // while the kinds are stored (one the user already sees is left open).
  const bool wasShown = isworkwind();
  if (!wasShown) {
    str255 text(idedialog::text(kResStoring).c_str(), kCsetPlatform);
    workwind(nullptr, 0, 0, kResStoring, &text, 0, 1, nullptr);
  }
  // The result is held while the other windows are told and the working message is closed, the
  // latter only if it was opened here.
  const int16_t r = mContent.storeCompLibs();
  tqfld::stdMessAll(kStdComponentsReloaded, tqfLoadExtCompDlg::kKind, 0);
  if (!wasShown) workclose();
  return r;
}

// Built afresh from the current selection on each call. showLocMenu uses the lines to fill the
// popup and runmenu to check a command, so both follow one set of rules.
std::vector<expformfields::menuline> tqfModExtComps::locmenu() {
  EXTCompItem* item = selected();
  std::vector<menuline> lines;
  lines.push_back({kMenuInstall, idedialog::text(kResInstall), !mReadOnly});
  // A library inside a bundle gets no line at all for removal, matching the hidden button.
  if (item == nullptr || item->parent() == nullptr)
    lines.push_back({kMenuUninstall, idedialog::text(kResUninstall), !mReadOnly && item != nullptr});
  // A start-up library has no load kind to choose, so its three lines are shown but disabled.
  const bool kinds = !mReadOnly && item != nullptr && !(item->flags() & kCompStartup);
  lines.push_back({kMenuNotLoaded, idedialog::text(kResNotLoaded), kinds});
  lines.push_back({kMenuWithLibrary, inserted(kResWithLibrary, libname(mLibrary)), kinds});
  lines.push_back({kMenuAtStartup, idedialog::text(kResAtStartup), kinds});
  return lines;
}

bool tqfModExtComps::showLocMenu(const qpoint& at) {
  if (mTree == nullptr) return false;
  EXTCompItem* item = selected();
  // The lines of the load kinds are checked as the radio buttons show
  // them (a start-up library shows none).
  std::vector<fldmenuservice::menuline> lines;
  for (const menuline& line : locmenu()) {
    const int16_t kind = line.item == kMenuNotLoaded     ? kLoadNot
                         : line.item == kMenuWithLibrary ? kLoadWithLib
                         : line.item == kMenuAtStartup   ? kLoadAtStartup
                                                         : kLoadNone;
    // The test against kLoadNone is needed because the install and uninstall lines map to it as
    // well: with no library selected mShownKind is kLoadNone too, and both would otherwise be
    // checked.
    lines.push_back({line.item, line.text, line.enabled, kind != kLoadNone && kind == mShownKind});
  }
  // Says whether a menu was shown, which is separate from whether a line was picked.
  // contextMenuRequest needs the former, so closing the menu without a choice still counts as
  // filled.
  bool opened = false;
  const int32_t picked =
      fldmenusvc().popuplines(item ? kMenuOfLibrary : kMenuOfGroup, mTree->hwnd(), at, lines, opened);
  if (picked != 0) runmenu(picked);
  return opened;
}

void tqfModExtComps::saveSetup() {
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) {
    qrect r;
    w->getwrect(r);
    CFGsetConfigRect(cfgExtComponentsWindow, r);
  }
  // The widths are stored only if the list exists and has both columns, so that a list not fully
  // set up cannot replace good values.
  if (auto* list = dynamic_cast<tqfHList*>(child(kCtrlList)); list && list->columnCount() >= kCtrlColumns) {
    const short widths[kCtrlColumns] = {static_cast<short>(list->columnat(0).width),
                                        static_cast<short>(list->columnat(1).width)};
    CFGsetConfigArray(cfgExtComponentsList, 0, widths, kCtrlColumns);
  }
  // One save after both settings writes the window's place and the column widths together.
  CFGsave();
}

void tqfModExtComps::runmenu(int32_t item) {
  // Refuses a line that is in the current menu but disabled. A command that has no line there,
  // such as removing a bundle's library, passes this loop and is stopped by uninstallCompLib
  // itself.
  for (const menuline& line : locmenu())
    if (line.item == item && !line.enabled) return;
  switch (item) {
    case kMenuInstall: installCompLib(); break;
    case kMenuUninstall: uninstallCompLib(); break;
    case kMenuNotLoaded: setLoadType(kLoadNot); break;
    case kMenuWithLibrary: setLoadType(kLoadWithLib); break;
    case kMenuAtStartup: setLoadType(kLoadAtStartup); break;
    default: break;
  }
}

bool tqfModExtComps::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (what == kClose) {
    idedialog::closesoon(this);
    return true;
  }
  if (field == nullptr || what != kClick) return true;
  switch (const int32_t n = field->fieldnumber()) {
    case kTree: loadCtrlList(); break;
    case kInstall: installCompLib(); break;
    case kUninstall: uninstallCompLib(); break;
    case kNotLoaded:
    case kAtStartup:
    // The field number is handed over as the load kind, as arranged in makefields.
    case kWithLibrary: setLoadType(static_cast<int16_t>(n)); break;
    case kOK:
      // The window's place and the column widths are read from the live window and list, so they
      // are saved before the window is told to close.
      saveSetup();
      storeCompLibs();
      idedialog::closesoon(this);
      break;
    case kCancel: idedialog::closesoon(this); break;
    default: break;
  }
  return true;
}

bool tqfModExtComps::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), dlgdraw::kBackground);
  const int32_t left = kMargin * 2 + kTreeWidth;
  int32_t top = kMargin;
  // The lines start 0, 18 and 36 below the first margin and so fit in the 3 * 18 = 54 that
  // makefields leaves above the component list.
  for (const std::string* line : {&mNameLine, &mPathLine, &mStateLine}) {
    dlgdraw::text(ps->dc, left, top, *line);
    top += kLineHeight;
  }
  return true;
}

intptr_t tqfModExtComps::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgLocalCommand && wParam == kCmdSaveSetup) {
    saveSetup();
    return 1;
  }
  if (message == static_cast<int32_t>(kMsgDesign) && wParam == kDesignReadOnly) {
    // lParam carries the new state: nonzero is read-only. The window can therefore change between
    // writable and read-only while it is open.
    setReadOnly(lParam != 0);
    return 1;
  }
  // The pointer is only compared, because the library is going away. Windows for other libraries
  // pass the message on to the base class.
  if (message == kStdMessage + kStdLibraryClosed && reinterpret_cast<tqappfile*>(wParam) == mLibrary) {
    idedialog::closesoon(this);
    return 0;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

bool tqfModExtComps::closeInstance(uchar) { return true; }

// This runs when the window is deleted before its field; when the field is deleted first, the
// destructor's deleteownwindow removes the window. Both directions are needed for the two to go
// together.
void tqfModExtComps::windowDeleted() { goeswithwindow(this); }

// --- the bundle window ---

tqfLoadExtCompDlg::tqfLoadExtCompDlg(std::vector<std::string> names, tqfModExtComps* window, tqappfile* library)
    : tqwfld(kKind), mNames(std::move(names)), mWindow(window), mLibrary(library) {
  setWind(new tqwnd(this, qrect{120, 200, 120 + kBundleHeight - 1, 200 + kBundleWidth - 1}, kWindowStyle, 0));
  getwnd()->settitle(idedialog::text(kResInstall));
  if (setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    const qrect client = idedialog::client(hwnd());
    tqfExplist* l = listof(this, kList,
                           qrect{client.top + kMargin, client.left + kMargin,
                                 client.bottom - 2 * kMargin - kButtonHeight, client.right - kMargin});
    // A copy, because mNames must stay free of the extra line: choose tells a bundle from the file
    // line by comparing the line number with the size of mNames.
    std::vector<std::string> lines = mNames;
    lines.push_back(idedialog::text(kResChooseFile));
    l->setlines(std::move(lines));
    // The first line is current from the start, so OK has something to act on at once.
    l->setcurrent(1);
    idedialog::okcancel(this, kOK, kCancel);
  }
  getwnd()->centreWindow();
  getwnd()->tofront(1, 1);
}

tqfLoadExtCompDlg::~tqfLoadExtCompDlg() { deleteownwindow(this); }

tqfLoadExtCompDlg* tqfLoadExtCompDlg::find() { return findwindowfield<tqfLoadExtCompDlg>(); }

tqfExplist* tqfLoadExtCompDlg::list() const {
  return dynamic_cast<tqfExplist*>(const_cast<tqfLoadExtCompDlg*>(this)->findChild(kList, 0, kAnyLevel));
}

void tqfLoadExtCompDlg::choose() {
  tqfExplist* l = list();
  // The line is read before the dialog is asked to close, while its list certainly exists. The
  // code after closesoon still reads mNames and mWindow, so it depends on closesoon not deleting
  // this object at once.
  const int32_t line = l ? l->current() : 0;
  idedialog::closesoon(this);
  // mWindow may have been closed while the dialog was open. Looking its library up in the registry
  // shows whether it still exists without following the pointer; the null test covers the case
  // where both sides are null.
  if (line < 1 || tqfModExtComps::of(mLibrary) != mWindow || mWindow == nullptr) return;
  mWindow->loadExtComp(static_cast<size_t>(line) <= mNames.size() ? mNames[static_cast<size_t>(line - 1)]
                                                                  : std::string());
}

bool tqfLoadExtCompDlg::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (what == kClose) {
    idedialog::closesoon(this);
    return true;
  }
  if (field == nullptr) return true;
  const int32_t n = field->fieldnumber();
  // A double click on a bundle does the same as OK.
  if ((what == kDoubleClick && n == kList) || (what == kClick && n == kOK)) choose();
  else if (what == kClick && n == kCancel) idedialog::closesoon(this);
  return true;
}

intptr_t tqfLoadExtCompDlg::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kStdMessage + kStdLibraryClosed && reinterpret_cast<tqappfile*>(wParam) == mLibrary) {
    // Cleared at once because the dialog may live a little longer after closesoon, and a choice
    // made in that time must not reach the library window.
    mWindow = nullptr;
    idedialog::closesoon(this);
    return 0;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

void tqfLoadExtCompDlg::groupFieldChanged(uchar became) {
  // Closing this way makes no choice: choose is not called and nothing is loaded.
  if (!became) idedialog::closesoon(this);
}

void tqfLoadExtCompDlg::windowDeleted() { goeswithwindow(this); }

// --- the component information window ---

tqfExtCompsInfo::tqfExtCompsInfo(tqappfile* library) : tqwfld(kKind), mLibrary(library) {
  setWind(new tqwnd(this, qrect{60, 100, 60 + kInfoHeight - 1, 100 + kInfoWidth - 1}, kWindowStyle, 0));
  getwnd()->settitle(idedialog::text(kResInfoTitle));
  makefields();
  // Must come after makefields, since it puts the sorted names into the component array made
  // there.
  loadCompList();
  getwnd()->centreWindow();
  getwnd()->tofront(1, 1);
}

tqfExtCompsInfo::~tqfExtCompsInfo() { deleteownwindow(this); }

tqfExtCompsInfo* tqfExtCompsInfo::find() { return findwindowfield<tqfExtCompsInfo>(); }

void tqfExtCompsInfo::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  const qrect client = idedialog::client(hwnd());
  const int32_t bottom = client.bottom - kMargin;
  // Three columns: the components, then the services above the elements, then the description,
  // which is no field but text drawn by paint. paint works out its left edge from the same margins
  // and widths, so a change here has to be made there as well.
  const int32_t second = client.left + 2 * kMargin + kInfoListWidth;
  const int32_t third = second + kMargin + kInfoListWidth;
  FLDcreateStruct a = idedialog::child(this, kComponents, tqfIconArray::kKind,
                                       qrect{client.top + kMargin, client.left + kMargin, bottom, second - kMargin}, 1);
  auto* array = new infocomponents(&a, this);
  array->setBackgroundFill(0, 0, dlgdraw::kListBack);
  if (auto* comps = static_cast<tqfIconArray*>(idedialog::place(array, a))) {
    const GDItextSpecStruct spec = comps->textspec();
    // The entry width is measured in the array's own font, so it follows the font and is not a
    // fixed number of pixels.
    comps->settextwidth(static_cast<int16_t>(GDItextWidth(reinterpret_cast<const uchar*>(kInfoItemWidthSample),
                                                          static_cast<int16_t>(std::string_view(kInfoItemWidthSample).size()),
                                                          &spec)));
    comps->setSmallIconView(1);
  }
  // The services: at most four lines, and the border.
  const int32_t servicesBottom = client.top + kMargin + 4 * kLineHeight + 6;
  // Four lines of 18 and 6 more make the list 78 high, enough for the four kinds loadServicesList
  // can add: properties, events, methods and constants.
  listof(this, kServices, qrect{client.top + kMargin, second, servicesBottom, third - kMargin});
  listof(this, kElements, qrect{servicesBottom + kMargin, second, bottom, third - kMargin});
  FLDcreateStruct c = idedialog::child(
      this, kHelp, tqfPush::kKind,
      qrect{bottom - kButtonHeight, client.right - kMargin - kButtonWidth, bottom, client.right - kMargin});
  auto* help = new tqfExpbutton(&c);
  help->setlabel(idedialog::text(kResHelp));
  // Hidden until loadText finds that the current element has help.
  if (tqfld* placed = idedialog::place(help, c)) placed->setVisible(0);
}

tqfIconArray* tqfExtCompsInfo::componentarray() const {
  return dynamic_cast<tqfIconArray*>(const_cast<tqfExtCompsInfo*>(this)->findChild(kComponents, 0, kAnyLevel));
}

int32_t tqfExtCompsInfo::currentComponent() const {
  // Gives a position in mComponents counted from 1, or 0 when the array is missing or no entry is
  // current; callers test for both ends before subtracting 1.
  auto* comps = dynamic_cast<infocomponents*>(componentarray());
  return comps ? comps->current() : 0;
}

std::vector<std::string> tqfExtCompsInfo::componentnames() const {
  std::vector<std::string> names;
  for (const component& c : mComponents) names.push_back(c.name);
  return names;
}

tqfExplist* tqfExtCompsInfo::listfield(int32_t number) const {
  return dynamic_cast<tqfExplist*>(const_cast<tqfExtCompsInfo*>(this)->findChild(number, 0, kAnyLevel));
}

void tqfExtCompsInfo::loadCompList() {
  // The entries hold plain pointers to the manager's items, so the list has to be rebuilt whenever
  // the set of components changes; WndProc does this on kStdComponentsReloaded.
  mComponents.clear();
  if (gEXTCompManager != nullptr)
    for (EXTCompItem* it = gEXTCompManager->first(); it; it = it->next()) {
      // Bundles contribute through the libraries they supply, so their own items are skipped, as
      // are libraries that are not usable.
      if (!(it->flags() & kCompUsable) || (it->flags() & kCompBundleOfLibs)) continue;
      int32_t index = 0;
      for (EXTCompElement* e = it->firstElement(); e; e = e->next())
        mComponents.push_back({e->name(), it, ++index, e->id()});
    }
  // Sorted before the array is filled, so that line n and mComponents[n - 1] stay the same
  // component. The stable sort leaves components of equal name in the manager's order.
  std::stable_sort(mComponents.begin(), mComponents.end(),
                   [](const component& a, const component& b) { return a.name < b.name; });
  if (tqfIconArray* comps = componentarray()) {
    comps->setList(componentlines(componentnames()), 1, 1, 2);
    // No component is current after a reload, so the services, elements and description that
    // belonged to the old one are emptied as well.
    comps->list().setcurline(0);
    comps->inval(nullptr);
  }
  mServices.clear();
  mElements.clear();
  mDescription.clear();
  if (tqfExplist* s = listfield(kServices)) s->setlines({});
  if (tqfExplist* e = listfield(kElements)) e->setlines({});
}

void tqfExtCompsInfo::loadServicesList() {
  tqfExplist* services = listfield(kServices);
  if (componentarray() == nullptr || services == nullptr) return;
  const int16_t kept = services->current() > 0 ? mServices[static_cast<size_t>(services->current() - 1)] : -1;
  mServices.clear();
  const int32_t at = currentComponent();
  if (at >= 1 && static_cast<size_t>(at) <= mComponents.size()) {
    const component& c = mComponents[static_cast<size_t>(at - 1)];
    for (int16_t kind : {kElemProperties, kElemEvents, kElemMethods}) {
      // A kind gets a line only when its range of lines is not empty. Lines count from 1, so a
      // range left at 0, 0 means there is none.
      int32_t first = 0, last = 0;
      if (c.item->getElements(c.id, 0, kind, first, last) && first > 0 && last >= first) mServices.push_back(kind);
    }
    int32_t first = 0, last = 0;
    // Constants are asked for without the component's id: they belong to the library, so
    // components of one library share them.
    c.item->getConstantLns(first, last);
    if (first > 0 && last >= first) mServices.push_back(kElemConstants);
  }
  std::vector<std::string> lines;
  int32_t current = 0;
  for (size_t i = 0; i < mServices.size(); ++i) {
    lines.push_back(idedialog::text(mServices[i] == kElemConstants ? kResConstants : kResServices[mServices[i]]));
    if (mServices[i] == kept) current = static_cast<int32_t>(i + 1);
  }
  services->setlines(std::move(lines));
  services->setcurrent(current);
  // Each list refills the next: services fill the elements, and those clear or load the
  // description. When the kept kind is missing, current is 0 and the elements come out empty.
  loadCurServiceList();
}

void tqfExtCompsInfo::loadCurServiceList() {
  mElements.clear();
  mDescription.clear();
  tqfExplist* services = listfield(kServices);
  const int32_t at = currentComponent();
  const int32_t service = services ? services->current() : 0;
  if (at >= 1 && static_cast<size_t>(at) <= mComponents.size() && service >= 1 &&
      static_cast<size_t>(service) <= mServices.size()) {
    const component& c = mComponents[static_cast<size_t>(at - 1)];
    const int16_t kind = mServices[static_cast<size_t>(service - 1)];
    int32_t first = 0, last = 0;
    if (kind == kElemConstants) c.item->getConstantLns(first, last);
    else c.item->getElements(c.id, 0, kind, first, last);
    for (int32_t line = first; line >= 1 && line <= last; ++line)
      mElements.push_back({EXTcompLibsWindow::elementName(c.item, line, kind), line});
  }
  std::vector<std::string> names;
  for (const element& e : mElements) names.push_back(e.name);
  if (tqfExplist* l = listfield(kElements)) {
    l->setlines(std::move(names));
    // No element is current after a refill, so the loadText call below clears the old description
    // and hides the help button.
    l->setcurrent(0);
  }
  loadText();
}

void tqfExtCompsInfo::loadText() {
  mDescription.clear();
  tqfExplist* services = listfield(kServices);
  tqfExplist* elements = listfield(kElements);
  const int32_t at = currentComponent();
  const int32_t service = services ? services->current() : 0;
  const int32_t line = elements ? elements->current() : 0;
  bool help = false;
  // Only the element line is tested against its upper end here: mElements has entries only after
  // loadCurServiceList found the component and the service in range.
  if (at >= 1 && service >= 1 && line >= 1 && static_cast<size_t>(line) <= mElements.size()) {
    const component& c = mComponents[static_cast<size_t>(at - 1)];
    // The library's own line number, not the position in the list, is what the text and the flags
    // are asked with.
    const int32_t row = mElements[static_cast<size_t>(line - 1)].line;
    mDescription = EXTcompLibsWindow::loadText(c.item, row, mServices[static_cast<size_t>(service - 1)]);
    help = (c.item->getElementFlags(row, 0) & kFlagHasHelp) != 0;
  }
  if (tqfld* h = findChild(kHelp, 0, kAnyLevel)) h->setVisible(help ? 1 : 0);
  // The description is painted by the window, so a new text needs a redraw of the window itself.
  inval(nullptr);
}

bool tqfExtCompsInfo::helpShown() const {
  tqfld* h = const_cast<tqfExtCompsInfo*>(this)->findChild(kHelp, 0, kAnyLevel);
  return h != nullptr && h->isVisible(0);
}

void tqfExtCompsInfo::choose(int32_t field, int32_t line) {
  if (tqfIconArray* comps = field == kComponents ? componentarray() : nullptr) {
    comps->selectLine(line, true);
    // Making a line current from code raises no event, so the click is sent by hand and the
    // dependent lists refill just as they do after a real press.
    fieldevent(comps, kClick, line);
    return;
  }
  if (tqfExplist* l = listfield(field)) {
    l->setcurrent(line);
    fieldevent(l, kClick, line);
  }
}

bool tqfExtCompsInfo::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (what == kClose) {
    idedialog::closesoon(this);
    return true;
  }
  if (field == nullptr || what != kClick) return true;
  switch (field->fieldnumber()) {
    case kComponents: loadServicesList(); break;
    case kServices: loadCurServiceList(); break;
    case kElements: loadText(); break;
    case kHelp: {
          tqfExplist* elements = listfield(kElements);
      const int32_t at = currentComponent();
      const int32_t line = elements ? elements->current() : 0;
      if (at < 1 || line < 1 || static_cast<size_t>(line) > mElements.size()) break;
      const component& c = mComponents[static_cast<size_t>(at - 1)];
      // The library has to be loaded before its handler can be called; if that fails, no help is
      // shown. A successful load is matched by the unload after the inner block.
      if (!c.item->load()) break;
      {
        EXTCompInfo info(c.item, nullptr, nullptr, c.id);
        auto* id = new fldval();
        // The handler gets the element's id as its first parameter. The id is looked up from the
        // library's line, since neither the list position nor the line identifies the element to
        // the library.
        id->setlong(c.item->getIdFromListLn(mElements[static_cast<size_t>(line - 1)].line));
        info.pushFldVal(locptype(), 1, id);
        c.item->call(nullptr, kCompHelp, 0, 0, &info);
      }
      c.item->unload(0);
      break;
    }
    default: break;
  }
  return true;
}

bool tqfExtCompsInfo::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect client = idedialog::client(hwnd);
  theme::fill(ps->dc, client, dlgdraw::kBackground);
  // The description right of the lists, its paragraphs wrapped.
  const int32_t left = client.left + 4 * kMargin + 2 * kInfoListWidth;
  // The width left for text between the lists and the right margin; each paragraph is wrapped to
  // it.
  const int32_t width = client.right - kMargin - left;
  int32_t top = client.top + kMargin;
  size_t from = 0;
  // One round per paragraph. For "ab\ncd" the first newline is at 2, so "ab" is drawn and from
  // becomes 3; then no newline is found, "cd" is drawn and the loop ends. A text ending in a
  // newline makes from equal to the size, which substr still accepts and answers with an empty
  // paragraph.
  while (!mDescription.empty() && from <= mDescription.size()) {
    const size_t end = mDescription.find('\n', from);
    const std::string paragraph = mDescription.substr(from, end == std::string::npos ? end : end - from);
    for (const std::string& line : dlgdraw::wraplines(paragraph, width)) {
      dlgdraw::text(ps->dc, left, top, line);
      top += kLineHeight;
    }
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return true;
}

intptr_t tqfExtCompsInfo::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The list is rebuilt before the base class sees the message, so no later step works with
  // entries of libraries that were removed.
  if (message == kStdMessage + kStdComponentsReloaded) loadCompList();
  return tqwfld::WndProc(message, wParam, lParam);
}

void tqfExtCompsInfo::groupFieldChanged(uchar became) {
  if (!became) idedialog::closesoon(this);
}

void tqfExtCompsInfo::windowDeleted() { goeswithwindow(this); }

// --- opening them ---

int16_t doChangeExtComps(tqappfile* library) {
  // A library that is not valid yields 0, the same result as success, and no window opens.
  if (!tqappfile::isvalid(library)) return 0;
  // The window is not opened when the table of component libraries cannot be written; the caller
  // gets the error number to report.
  if (const short err = library->isTableWriteable(str255(kTableName, kCsetNative))) return err;
  // A library has one window at most: if it is open already it is brought to the front and keeps
  // the selection and changes it holds.
  if (tqfModExtComps* open = tqfModExtComps::of(library)) {
    open->getwnd()->tofront(1, 1);
    return 0;
  }
  // The pointer is not stored here, since the constructor enters the window in the registry and
  // the window's own deletion frees it.
  new tqfModExtComps(library);
  return 0;
}

int16_t doExtCompsInformation(tqappfile* library) {
  // There is one information window for the whole program, found without regard to library, so a
  // window already open keeps the library it was opened with.
  if (tqfExtCompsInfo* open = tqfExtCompsInfo::find()) {
    open->getwnd()->tofront(1, 1);
    return 0;
  }
  new tqfExtCompsInfo(library);
  return 0;
}
