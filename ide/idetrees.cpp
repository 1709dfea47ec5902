// The inheritance tree and notation inspector windows, over one lazy tree
// list.

#include "ide/idetrees.h"
#include "ide/idedialog.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/iface/gmvars.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/builtintask.h"
#include "engine/method/taskshell.h"
#include "engine/notation/attnums.h"
#include "engine/notation/notparse.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "ide/classbrowser.h"
#include "ide/classbrowserlib.h"
#include "ide/dfbrowser.h"
#include "ide/docnotation.h"
#include "ide/ebrowser.h"
#include "ide/idetips.h"
#include "ide/notationdrag.h"
#include "ide/propinsp.h"
#include "ide/repfieldlist.h"
#include "ide/tqffmtref.h"
#include "ide/wfieldlist.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndtheme.h"
#include "ide/cstlibrary.h"
#include "plugins/extobj.h"
#include "windows/ownwindow.h"
#include "windows/tqfwrfmt.h"
#include "windows/tqiwndopen.h"
#include "windows/wndopen.h"

// Runs two windows over one kind of tree list: one shows classes under their superclasses, the
// other notation items with their attributes and members. The list keeps its open lines as a flat
// vector of nodes and asks its owner window for children when a line is opened; selections,
// choices, drags, tips and menus go back to that owner. Each owner starts from a root node with
// setnodes() and expand(1), and on a selection writes the status line and feeds the property
// inspector. Inspector nodes hold duplicated items whose objects may go away, so children() and
// newLineSelected() ask validItem() first.
uchar tqfNotationInspector::smSingleWindowMode = 0;

namespace {

constexpr CFGgroup kTreeSettings = static_cast<CFGgroup>(22);
constexpr CFGgroup kInspectorSettings = static_cast<CFGgroup>(14);
constexpr int32_t kLastInspector = 100;
constexpr int16_t kErrNoWindow = 1249;
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kStatusHeight = 22;
// Pixels: a level's indent, the mark's width, the text's inset.
constexpr int32_t kLevel = 16, kMark = 12, kInset = 4;
// The texts: the trees' titles and roots.
// The inspector's view menu, its settings' items and texts.
constexpr int32_t kViewMenu = 21018, kCfgSingleWindow = 1000, kCfgTips = 1001;
constexpr int32_t kResSingleWindow = 18948, kResTips = 18949, kResSaveSettings = 18939;
// The attribute whose members a group lists through another attribute.
constexpr short kAnumIndirectGroup = 491;
// The inspector's toolbar: root, make root, up one level.
constexpr int32_t kResToolRoot = 18937, kResToolMakeRoot = 18938, kResToolUp = 18950, kResToolProperties = 19022,
                  kResToolPick = 19023;
// The property inspector's window.
constexpr int32_t kPropInspectorWindow = 63;
constexpr int32_t kResTreeTitle = 18932, kResTreeRoot = 18933, kResInspectorTitle = 18934,
                  kResNotationRoot = 18935;
// The deepest the tree opens above a class it selects.
constexpr int32_t kMostDepth = 9;
// The class types whose classes have instances and superclasses.
constexpr fmtty kInheritingTypes[] = {kFmtWindow, kFmtReport, kFmtMenu,       kFmtTask,      kFmtToolbar,
                                      kFmtTable,  kFmtObject, kFmtRemoteTask, kFmtRemoteForm};
constexpr int32_t kCmdOpenEditor = 60, kCmdOpenMethods = 62;
// The class menu's texts.
constexpr int32_t kResMenuModify = 18958, kResMenuMethods = 18972;
// A tree's drag mode that drags its data.
constexpr uchar kDragModeData = 1;
// The class flag that keeps a class from the developer's commands.
constexpr int32_t kClassFlagHidden = 0x1;
// The sides run top, left, bottom, right and are inclusive: 80 to 499 is 420 rows, 660 to 959 is
// 300 columns.
constexpr qrect kTreeRect{80, 660, 80 + 419, 660 + 299};
constexpr qrect kInspectorRect{100, 640, 100 + 459, 640 + 359};





// The window of a tree tool: the tree over a status line.
template <class W>
void maketreewindow(W* w, CFGgroup settings, const qrect& fallback, int32_t title, bool toolbar = false) {
  qrect r;
  CFGgetConfigRect(settings, r);
  // An empty or inverted rectangle from the settings would give a window nobody can see, so the
  // fallback takes its place.
  if (r.right <= r.left || r.bottom <= r.top) r = fallback;
  w->setWind(new tqwnd(w, r, kWindowStyle, 0));
  w->getwnd()->settitle(idedialog::text(title));
  // When the setup fails no child fields are made. tree() then answers null, which the methods
  // that fill the tree test for.
  if (!w->setupInWindow()) return;
  w->setBackgroundFill(0, 0, dlgdraw::kBackground);
  qrect client = idedialog::client(w->hwnd());
  if (toolbar) {
    FLDcreateStruct b = idedialog::child(
        w, tqfNotationInspector::kToolbar, tqfExptoolbar::kKind,
        qrect{client.top, client.left, static_cast<int16_t>(client.top + tqfExptoolbar::kHeight - 1), client.right});
    idedialog::place(new tqfCBRtoolbar(&b), b);
    // The toolbar's bottom is inclusive, hence the - 1 above. Were its height 30, it would cover
    // rows 0 to 29 and the tree would start at row 30.
    client.top = static_cast<int16_t>(client.top + tqfExptoolbar::kHeight);
  }
  FLDcreateStruct t = idedialog::child(w, W::kTree, tqfIdeTree::kKind,
                                       qrect{client.top, client.left, client.bottom - kStatusHeight, client.right}, 1);
  idedialog::place(new tqfIdeTree(&t, w), t);
  // With client.bottom at 299 the tree ends at row 277 and the status line covers 278 to 299,
  // which is kStatusHeight rows.
  FLDcreateStruct s = idedialog::child(w, W::kStatus, 1067,
                                       qrect{client.bottom - kStatusHeight + 1, client.left, client.bottom, client.right});
  idedialog::place(new tqfCBRstatus(&s), s);
}

void setstatus(tqwfld* w, int32_t number, const std::string& text) {
  // A missing field, or one of another class under this number, makes the cast null and the call
  // does nothing.
  if (auto* bar = dynamic_cast<tqfCBRstatus*>(w->findChild(number, 0, tqfld::kAnyLevel))) bar->settext(text);
}

// The class's name qualified by its library.
std::string fullname(const fmtref& cls) {
  str255 name;
  cls.app->getname(cls.cls, name);
  return idedialog::platform(cls.app->getinternalname()) + "." + idedialog::platform(name);
}

// The class must be valid, as its library is asked for name and type without a test. The node
// offers to open before anyone knows whether it has subclasses; expand() withdraws the offer when
// children() finds none.
idetreenode classnode(const fmtref& cls, int32_t depth) {
  idetreenode n;
  n.text = fullname(cls);
  n.depth = depth;
  n.expandable = true;
  n.cls = cls;
  cls.app->getty(cls.cls, n.type);
  return n;
}

// Whether a superclass name names an object class of a loaded external
// component library (".library.object").
bool isextobject(const std::string& name) {
  // Ordinary superclass names are turned away here, before the search through the external
  // libraries. Of that search only the yes or no is used.
  if (name.empty() || name[0] != '.') return false;
  EXTCompItem* item = nullptr;
  int32_t object = 0, line = 0;
  return findExtLib(str255(name.c_str(), kCsetPlatform), item, object, line, 1, 0);
}

idetreenode extobjectnode(const std::string& name, int32_t depth) {
  idetreenode n;
  n.text = name;
  n.depth = depth;
  n.expandable = true;
  n.type = kFmtObject;
  // This flag is what tells the node from the object type's own node: both have type kFmtObject
  // and no class.
  n.extobject = true;
  return n;
}

}  // namespace

// --- the tree list ---

tqfIdeTree::tqfIdeTree(FLDcreateStruct* create, idetreeowner* owner) : tqfExplist(create), mOwner(owner) {
  setdragmode(kDragModeData);
}

void tqfIdeTree::showlines() {
  // Line n of the base list is mNodes[n - 1]. Whatever adds or removes nodes must end with this
  // call, or the base list keeps counting and scrolling over the old lines.
  std::vector<std::string> lines;
  for (const idetreenode& n : mNodes) lines.push_back(n.text);
  setlines(std::move(lines));
}

void tqfIdeTree::setnodes(std::vector<idetreenode> nodes) {
  mNodes = std::move(nodes);
  showlines();
}

void tqfIdeTree::collapse(int32_t line) {
  if (line < 1 || line > static_cast<int32_t>(mNodes.size())) return;
  const size_t at = static_cast<size_t>(line - 1);
  size_t end = at + 1;
  while (end < mNodes.size() && mNodes[end].depth > mNodes[at].depth) ++end;
  mNodes.erase(mNodes.begin() + static_cast<std::ptrdiff_t>(at + 1), mNodes.begin() + static_cast<std::ptrdiff_t>(end));
  mNodes[at].expanded = false;
  showlines();
}

void tqfIdeTree::expand(int32_t line) {
  if (line < 1 || line > static_cast<int32_t>(mNodes.size())) return;
  // Lines already open below the node go first; otherwise a second expand() would insert the same
  // children twice. This also makes every opening ask the owner afresh.
  collapse(line);
  const size_t at = static_cast<size_t>(line - 1);
  if (!mNodes[at].expandable) return;
  // The owner gets a reference into mNodes, so the vector must stay unchanged until children() has
  // returned; the new lines are inserted after that.
  std::vector<idetreenode> kids = mOwner->children(mNodes[at]);
  // The depth is set here for all owners. The inspector's nodes arrive without one, and collapse()
  // and the indent both depend on it.
  for (idetreenode& k : kids) k.depth = mNodes[at].depth + 1;
  mNodes[at].expanded = true;
  // A node with nothing under it no longer offers to open.
  if (kids.empty()) mNodes[at].expandable = false;
  mNodes.insert(mNodes.begin() + static_cast<std::ptrdiff_t>(at + 1), std::make_move_iterator(kids.begin()),
                std::make_move_iterator(kids.end()));
  showlines();
}

void tqfIdeTree::select(int32_t line) {
  if (line < 1 || line > static_cast<int32_t>(mNodes.size())) return;
  // The current line moves before the owner is told, because newLineSelected() reads current() to
  // work out the path of an item that has gone.
  setcurrent(line);
  mOwner->selected(mNodes[static_cast<size_t>(line - 1)]);
}

qrect tqfIdeTree::markrect(int32_t line) const {
  const qrect r = linerect(line);
  // A line out of range or out of view gets an inverted rectangle, which contains no point, so
  // mouse() cannot hit a mark that is not drawn.
  if (r.bottom < r.top || line < 1 || line > static_cast<int32_t>(mNodes.size())) return qrect{0, 0, -1, -1};
  // This must agree with the x that paint() uses. At depth 2 the mark begins 4 + 2 * 16 = 36
  // pixels from the line's left and ends at 47.
  const int32_t left = r.left + kInset + mNodes[static_cast<size_t>(line - 1)].depth * kLevel;
  return qrect{r.top, left, r.bottom, left + kMark - 1};
}

bool tqfIdeTree::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect box = idedialog::client(hwnd);
  // The list box is given one blank text per node, so it deals with the rows and the current line
  // while the indented texts are drawn over it below. Its line numbers start at 0 and the tree's
  // at 1, hence the - 1.
  dlgdraw::listbox(ps->dc, box, std::vector<std::string>(mNodes.size()), firstshown() - 1, current() - 1, false);
  for (int32_t line = firstshown(); line <= static_cast<int32_t>(mNodes.size()); ++line) {
    const qrect r = linerect(line);
    // An inverted rectangle marks the first line below the visible part, so drawing ends there.
    if (r.bottom < r.top) break;
    const idetreenode& n = mNodes[static_cast<size_t>(line - 1)];
    const int32_t x = r.left + kInset + n.depth * kLevel;
    if (n.expandable) dlgdraw::text(ps->dc, x, r.top + 2, n.expanded ? "-" : "+");
    dlgdraw::text(ps->dc, x + kMark, r.top + 2, n.text);
  }
  return true;
}

intptr_t tqfIdeTree::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  constexpr intptr_t kEditCommand = 2, kCopy = 4;
  const int32_t line = current();
  // An empty text means there is nothing to copy, either for want of a current line or because the
  // owner gives none. The edit state then turns Copy off and the command ignores it.
  const std::string text =
      line >= 1 && line <= static_cast<int32_t>(mNodes.size()) ? mOwner->copytext(mNodes[static_cast<size_t>(line - 1)]) : "";
  if (message == kMsgEditState && wParam == kEditStateOfEditMenu && lParam != 0) {
    auto* flags = reinterpret_cast<FLDeditFlags*>(lParam);
    // The tree's lines cannot be edited, so every edit command is switched off before Copy alone
    // is decided.
    for (uchar& on : flags->on) on = 0;
    flags->on[FLDeditFlags::kCopy] = text.empty() ? 0 : 1;
    return 1;
  }
  if (message == kMsgEditCommand && wParam == kEditCommand) {
    // Each step runs only if the one before it succeeded, so the clipboard is not emptied when
    // there is no text to put on it. The message counts as handled either way.
    if (lParam == kCopy && !text.empty() && clipboardclear() && clipboardput(kClipText, text)) clipboardfinish();
    return 1;
  }
  return tqfExplist::WndProc(message, wParam, lParam);
}

uint32_t tqfIdeTree::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0)
    return tqfExplist::WndProc(hwnd, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  const int32_t row = dlgdraw::listhit(idedialog::client(hwnd), static_cast<int32_t>(mNodes.size()), firstshown() - 1,
                                       tip->h, tip->v);
  // A negative row means the pointer is over no line. That and an empty tip leave the request to
  // the base class. Rows count from 0 and linerect() from 1, hence the row + 1 below.
  const std::string text = row < 0 ? std::string() : mOwner->tiptext(mNodes[static_cast<size_t>(row)]);
  if (text.empty()) return tqfExplist::WndProc(hwnd, msg, wParam, lParam, extra);
  return idetips::fillbelow(*tip, text, linerect(row + 1));
}

int32_t tqfIdeTree::contextMenuRequest(FLDcontextMenuRequest& request) {
  // Both coordinates at -1 mark a request made with the keyboard, which has no point. It applies
  // to the current line instead of the one under the mouse.
  const bool fromKeys = request.point.h == -1 && request.point.v == -1;
  int32_t line = current();
  qpoint at = request.point;
  if (!fromKeys) {
    const int32_t row = dlgdraw::listhit(idedialog::client(hwnd()), static_cast<int32_t>(mNodes.size()), firstshown() - 1,
                                         request.point.h, request.point.v);
    line = row < 0 ? 0 : row + 1;
  }
  // A click beside the lines, or a key without a current line, leaves the menu to the parent.
  if (line < 1 || line > static_cast<int32_t>(mNodes.size())) return kCtxAskParent;
  // The line under the mouse must become the current one before its menu opens: the owners'
  // doLocMenu() acts on current(), not on the node passed to contextmenu().
  if (line != current()) select(line);
  // For the keys, under the line at the left of its text.
  if (fromKeys) at = qpoint{static_cast<int16_t>(linerect(line).bottom + 1), static_cast<int16_t>(linerect(line).left)};
  return mOwner->contextmenu(mNodes[static_cast<size_t>(line - 1)], hwnd(), at) ? kCtxFilled : kCtxAskParent;
}

bool tqfIdeTree::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if ((msg == kWMlButtonDown || msg == kWMlButtonDblClk) && point && isActive()) {
    const int32_t row =
        dlgdraw::listhit(idedialog::client(hwnd), static_cast<int32_t>(mNodes.size()), firstshown() - 1, point->h, point->v);
    // A press below the last line is swallowed and the current line stays.
    if (row < 0) return true;
    const int32_t line = row + 1;
    // The mark is tested before the selection, so opening or closing a branch does not report a
    // selection to the owner. A line without a mark falls through and is selected wherever it is
    // pressed.
    if (dlgdraw::inside(markrect(line), point->h, point->v) && mNodes[static_cast<size_t>(row)].expandable) {
      mNodes[static_cast<size_t>(row)].expanded ? collapse(line) : expand(line);
      return true;
    }
    select(line);
    if (msg == kWMlButtonDblClk) mOwner->chosen(mNodes[static_cast<size_t>(row)]);
    // A press on a line that drags holds the mouse: a drag starts once
    // it moves.
    else if (isValid(this) && !mOwner->dragtext(mNodes[static_cast<size_t>(row)], false).empty()) holdMouseForDrag(hwnd);
    return true;
  }
  return tqfExplist::mouse(hwnd, msg, k, point, mayRunMethods);
}

bool tqfIdeTree::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) {
  if (msg != kMsgDragDrop) return tqfExplist::dragDrop(hwnd, msg, wParam, lParam, mayRun);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  const auto textof = [this](int32_t line, bool shift) {
    if (line < 1 || line > static_cast<int32_t>(mNodes.size())) return std::string();
    return mOwner->dragtext(mNodes[static_cast<size_t>(line - 1)], shift);
  };
  switch (wParam) {
    case kDragMayStart:
      // A press alone starts no drag; the answer is given once the mouse has moved.
      return false;
    case kDragMayStartMoved: {
      if (lParam == 0) return false;
      const qpoint at = *reinterpret_cast<const qpoint*>(lParam);
      const int32_t row =
          dlgdraw::listhit(idedialog::client(hwnd), static_cast<int32_t>(mNodes.size()), firstshown() - 1, at.h, at.v);
      // The line is remembered here for the later steps of the drag, with 0 for no line. They use
      // it before current(), so data and image come from the line where the drag began.
      mDragged = row < 0 ? 0 : row + 1;
      return !textof(mDragged, false).empty();
    }
    case kDragSetType: {
      if (!FLDdragDrop::isValid(drag)) return false;
      // Shift is read when the data is set, so it decides the dragged text. The image below uses
      // the text without Shift.
      const std::string text = textof(mDragged != 0 ? mDragged : current(), isshift());
      if (text.empty()) return false;
      drag->setDragType(kDragModeData);
      putNotationDrag(*drag, text);
      return true;
    }
    case kDragMakeImage:
      if (FLDdragDrop::isValid(drag)) {
        const str255 shown(textof(mDragged != 0 ? mDragged : current(), false).c_str(), kCsetPlatform);
        if (!shown.empty() && setDragIcon(hwnd, drag, &shown)) return true;
      }
      break;
    case kDragCanDrop:
      // The tree is a source of drags and accepts no drops.
      return false;
    default:
      break;
  }
  return tqfExplist::dragDrop(hwnd, msg, wParam, lParam, mayRun);
}

bool tqfIdeTree::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqfExplist::key(hwnd, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  const int32_t line = current();
  if (line < 1 || line > static_cast<int32_t>(mNodes.size())) return tqfExplist::key(hwnd, msg, k, mayRunMethods);
  const idetreenode& n = mNodes[static_cast<size_t>(line - 1)];
  // Right on an open node or a leaf, and Left on a closed one, are not handled here and reach the
  // base list at the end.
  if (vk == vkRight && n.expandable && !n.expanded) {
    expand(line);
    return true;
  }
  if (vk == vkLeft && n.expanded) {
    collapse(line);
    return true;
  }
  if (vk == vkReturn || vk == vkEnter) {
    mOwner->chosen(n);
    return true;
  }
  if (vk == vkUp || vk == vkDown) {
    // The arrows are handled here so that every step goes through select() and the owner follows
    // it. On the first or last line the key is consumed without a move.
    const int32_t next = line + (vk == vkUp ? -1 : 1);
    if (next >= 1 && next <= static_cast<int32_t>(mNodes.size())) select(next);
    return true;
  }
  return tqfExplist::key(hwnd, msg, k, mayRunMethods);
}

// --- the inheritance tree ---

tqfInheritanceTree::tqfInheritanceTree() : tqwfld(kKind) {
  maketreewindow(this, kTreeSettings, kTreeRect, kResTreeTitle);
  addroot();
}

tqfInheritanceTree::~tqfInheritanceTree() {
  // selected() gives this object to the property inspector as owner, so its entries are cleared
  // while the pointer is still good.
  gPropertyInspectorClearAll(this);
  deleteownwindow(this);
}

tqfInheritanceTree* tqfInheritanceTree::find() { return findwindowfield<tqfInheritanceTree>(); }

tqfIdeTree* tqfInheritanceTree::tree() const {
  return dynamic_cast<tqfIdeTree*>(const_cast<tqfInheritanceTree*>(this)->findChild(kTree, 0, kAnyLevel));
}

void tqfInheritanceTree::addroot() {
  // Neither class nor type is set, and that is how children() recognises the root.
  idetreenode root;
  root.text = idedialog::text(kResTreeRoot);
  root.expandable = true;
  if (tqfIdeTree* t = tree()) {
    t->setnodes({root});
    t->expand(1);
    t->setcurrent(1);
  }
}

// Handles four kinds of node: the root, a class type, an external object class and a class. The
// root lists the fixed types; the other three walk through the classes of each listed library and
// compare superclasses. Nothing is cached, so opening a node again shows the classes as they are
// then.
std::vector<idetreenode> tqfInheritanceTree::children(const idetreenode& node) {
  std::vector<idetreenode> out;
  if (node.cls.app == nullptr && node.type == 0) {
    // The root: a node per class type whose classes inherit.
    for (fmtty type : kInheritingTypes) {
      idetreenode n;
      n.text = cbrtypes::getClassTypeText(type);
      n.type = type;
      n.expandable = true;
      out.push_back(std::move(n));
    }
    return out;
  }
  // A node can outlive its class, so the class is tested before anything is asked of it.
  if (node.cls.app != nullptr && !fmtref::isvalid(node.cls)) return out;
  const fmtty type = node.extobject ? static_cast<fmtty>(kFmtObject) : node.type;
  const bool typenode = node.cls.app == nullptr && !node.extobject;
  tqappfile* lib = nullptr;
  while (gNextApp(lib)) {
    if (!tqfClassBrowser::lists(lib)) continue;
    int32_t number = 0;
    str255 name;
    // number carries the position of the walk from one call to the next. It has to start at 0 for
    // each library and must not be changed inside the loop.
    while (lib->next(number, type, &name, 0, 1)) {
      fmtref super{nullptr, 0};
      str255 supername;
      // An external object class is named, not found, as superclass.
      const bool found = lib->getsuperclass(number, super, &supername);
      // A top class has no superclass at all. One whose superclass is named but not found still
      // has a name here, and so is not taken for a top class.
      const bool top = found && super.app == nullptr && supername.len() == 0;
      const std::string external = super.app == nullptr ? idedialog::platform(supername) : std::string();
      if (node.extobject) {
        // Under an external object class: the classes it is the superclass of.
        if (external == node.text) out.push_back(classnode(fmtref{lib, number}, node.depth + 1));
        continue;
      }
      if (typenode && isextobject(external)) {
        // An object class of an external component stands once for each
        // class that has it as superclass.
        const bool shown = std::any_of(out.begin(), out.end(),
                                       [&](const idetreenode& n) { return n.extobject && n.text == external; });
        if (!shown) out.push_back(extobjectnode(external, node.depth + 1));
        continue;
      }
      if (!found) continue;
      // Say window class B has superclass A, and A has none: the type's node lists A alone, and B
      // appears when A is opened.
      if ((typenode && top) || (node.cls.app != nullptr && sameclass(super, node.cls)))
        out.push_back(classnode(fmtref{lib, number}, node.depth + 1));
    }
  }
  // The texts begin with the library's name, so classes sort by library first. Equal texts keep
  // the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](const idetreenode& a, const idetreenode& b) { return a.text < b.text; });
  return out;
}

void tqfInheritanceTree::selected(const idetreenode& node) {
  // The root, the types and the external object classes have no class to show. mSelected keeps the
  // last class, which classeschanged() selects again later.
  if (node.cls.app == nullptr || !fmtref::isvalid(node.cls)) {
    setstatus(this, kStatus, node.text);
    return;
  }
  mSelected = node.cls;
  str255 desc;
  node.cls.app->getdesc(node.cls.cls, desc);
  setstatus(this, kStatus, idedialog::platform(desc));
  // A selection feeds a property inspector that is open but does not open one.
  if (gPropInspector == nullptr) return;
  locptype loc;
  loc.setfref(node.cls.app, 0);
  tqitemref* item = tqiAppfmt::make(loc, node.cls, node.type, nullptr, 0);
  doPropInspector(loc, this, node.cls.app, item, 1);
  delete item;
}

std::vector<expformfields::menuline> tqfInheritanceTree::classmenu(const idetreenode& node) {
  // A class whose class flag bit 0 is set is kept from the developer.
  const auto open = [](const fmtref& cls) {
    if (!fmtref::isvalid(cls)) return false;
    // The library is used only once the class has proved valid. Only bit 0 counts: flags of 5 keep
    // the class from the commands, flags of 4 do not.
    return (cls.app->getflag(cls.cls) & kClassFlagHidden) == 0;
  };
  const bool isclass = node.cls.app != nullptr && open(node.cls);
  return {menuline{kCmdEditor, idedialog::text(kResMenuModify), isclass},
          menuline{kCmdMethods, idedialog::text(kResMenuMethods), isclass}};
}

bool tqfInheritanceTree::contextmenu(const idetreenode& node, HWNDstruct* treewindow, const qpoint& at) {
  std::vector<fldmenuservice::menuline> lines;
  for (const menuline& l : classmenu(node)) lines.push_back({l.item, l.text, l.enabled, false});
  bool opened = false;
  const int32_t picked = fldmenusvc().popuplines(kClassMenu, treewindow, at, lines, opened);
  // Two results come back: the picked command, 0 for none, and whether a menu was shown. The
  // second is returned, so a menu dismissed without a choice still counts as handled and the
  // parent is not asked for another.
  if (picked != 0) doLocMenu(picked);
  return opened;
}

bool tqfInheritanceTree::doLocMenu(int32_t command) {
  tqfIdeTree* t = tree();
  const int32_t line = t != nullptr ? t->current() : 0;
  // Without a tree line is 0, so the first test returns before t is used.
  if (line < 1 || line > static_cast<int32_t>(t->nodes().size())) return false;
  // A copy is taken, so the commands below do not depend on the node list, which classeschanged()
  // replaces.
  fmtref c = t->nodes()[static_cast<size_t>(line - 1)].cls;
  if (c.app == nullptr || !fmtref::isvalid(c)) return false;
  if (command == kCmdEditor) showclasserror(c.dofcmd(kCmdOpenEditor, nullptr));
  else if (command == kCmdMethods) showclasserror(c.dofcmd(kCmdOpenMethods, nullptr));
  else return false;
  return true;
}

void tqfInheritanceTree::chosen(const idetreenode& node) {
  if (node.cls.app == nullptr || !fmtref::isvalid(node.cls)) return;
  fmtref c = node.cls;
  showclasserror(c.dofcmd(kCmdOpenEditor, nullptr));
}

void tqfInheritanceTree::select(const fmtref& cls) {
  if (!fmtref::isvalid(cls)) return;
  // The class asked for, also when the tree does not list its library.
  mSelected = cls;
  tqfIdeTree* t = tree();
  if (t == nullptr) return;
  // The chain of superclasses up to the class at the top of its type.
  std::vector<fmtref> chain{cls};
  // For a class C under B under A the chain becomes C, B, A. The limit also ends the walk should
  // superclasses ever lead back to one another.
  for (int32_t depth = 0; depth < kMostDepth; ++depth) {
    fmtref super{nullptr, 0};
    str255 name;
    if (!chain.back().app->getsuperclass(chain.back().cls, super, &name) || super.app == nullptr) break;
    chain.push_back(super);
  }
  fmtty type = 0;
  chain.back().app->getty(chain.back().cls, type);
  int32_t line = t->find([type](const idetreenode& n) { return n.cls.app == nullptr && n.type == type; });
  for (auto c = chain.rbegin(); line > 0 && c != chain.rend(); ++c) {
    if (!t->nodes()[static_cast<size_t>(line - 1)].expanded) t->expand(line);
    line = t->find([&](const idetreenode& n) { return sameclass(n.cls, *c); });
  }
  if (line > 0) t->select(line);
}

void tqfInheritanceTree::classeschanged() {
  ++mChanges;
  const fmtref keep = mSelected;
  tqfIdeTree* t = tree();
  if (t == nullptr) return;
  // The types shown open stay open.
  std::vector<short> open;
  for (const idetreenode& n : t->nodes())
    if (n.cls.app == nullptr && n.type != 0 && n.expanded) open.push_back(n.type);
  // Starting again from the root drops the lines of classes that have gone and picks up new ones.
  // Only the types are reopened below; deeper branches close, except along the path that select()
  // opens to the kept class.
  addroot();
  for (short type : open)
    if (int32_t line = t->find([type](const idetreenode& n) { return n.cls.app == nullptr && n.type == type; }))
      t->expand(line);
  if (fmtref::isvalid(keep)) select(keep);
}

intptr_t tqfInheritanceTree::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kStdMessage + kStdLibraryOpened || message == kStdMessage + kStdLibraryClosed) {
    // The closing library is compared by address alone. The selection is dropped before
    // classeschanged() runs, which would otherwise try to select a class of that library again.
    if (message == kStdMessage + kStdLibraryClosed && mSelected.app == reinterpret_cast<tqappfile*>(wParam))
      mSelected = fmtref{nullptr, 0};
    classeschanged();
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

void tqfInheritanceTree::windowDeleted() {
  // The window's pointer to this object is cleared first, since the object deletes itself below
  // and the window must not go on pointing at it.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  // No member may be touched after this line, by this method or by its caller.
  delete this;
}

int16_t doInheritanceTree(const fmtref* cls) {
  tqfInheritanceTree* tree = tqfInheritanceTree::find();
  // One window serves all requests. An open one comes to the front, and without a class to show it
  // keeps its selection.
  if (tree == nullptr) tree = new tqfInheritanceTree();
  tree->getwnd()->tofront(1, 1);
  if (cls) tree->select(*cls);
  return 0;
}

// --- the notation inspector ---

tqfNotationInspector::tqfNotationInspector(tqitemref* item) : tqwfld(kKind) {
  // The smallest number no open inspector uses.
  for (mNumber = 1;; ++mNumber) {
    // With inspectors 1 and 3 open the new one becomes 2. The search has to run before
    // maketreewindow(), or this inspector's own window would be among those compared.
    bool used = false;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->gnum == kKind && w->wfld && static_cast<tqfNotationInspector*>(w->wfld)->mNumber == mNumber)
        used = true;
    if (!used) break;
  }
  maketreewindow(this, kInspectorSettings, kInspectorRect, kResInspectorTitle, true);
  // Single-window mode is read by the first inspector of the run: once
  // changed it holds for the rest of the run.
  static bool modeRead = false;
  if (!modeRead) {
    int32_t single = smSingleWindowMode;
    CFGgetConfigLong(kInspectorSettings, kCfgSingleWindow, single, smSingleWindowMode);
    smSingleWindowMode = single != 0 ? 1 : 0;
    modeRead = true;
  }
  // Unlike the single-window mode, this setting is read for every new inspector, so a saved change
  // reaches the next window opened. Windows already open keep their own mTips.
  int32_t tips = 0;
  CFGgetConfigLong(kInspectorSettings, kCfgTips, tips, 0);
  mTips = tips != 0;
  // The first inspector keeps the plain title that maketreewindow() gave it.
  if (mNumber > 1) getwnd()->settitle(idedialog::text(kResInspectorTitle) + " " + std::to_string(mNumber));
  addRoot(item);
}

tqfNotationInspector::~tqfNotationInspector() {
  gPropertyInspectorClearAll(this);
  deleteownwindow(this);
}

tqfIdeTree* tqfNotationInspector::tree() const {
  return dynamic_cast<tqfIdeTree*>(const_cast<tqfNotationInspector*>(this)->findChild(kTree, 0, kAnyLevel));
}

void tqfNotationInspector::addRoot(tqitemref* item) {
  // The inspector keeps a duplicate and the caller still owns item, so callers can pass an item
  // that they free right afterwards. A null item, or a failed duplicate, makes the tree start at
  // the notation root.
  tqitemref* copy = item ? item->dup(nullptr) : nullptr;
  if (copy)
    mRoot.setitemref(copy, 1);
  else
    mRoot.setnull(kItemref, 0);
  showroot();
}

void tqfNotationInspector::showroot() {
  tqfIdeTree* t = tree();
  if (t == nullptr) return;
  idetreenode root;
  root.expandable = true;
  if (tqitemref* item = this->root()) {
    locptype loc;
    fldval name;
    item->fullname(loc, name, 0, 0, 1);
    str255 text;
    if (!name.isnull()) name.getchar(text, 0);
    root.text = idedialog::platform(text);
    // An item that is a group of its parent stands for the group: it
    // opens to the members.
    tqitemref* parent = item->validparent();
    if (parent != nullptr && (item->anum() == kAnumIndirectGroup || dgisgroup(parent, item->anum(), loc))) {
      // The node then holds the parent together with the group's number, the same form children()
      // gives its group nodes, so opening it takes the membernodes() path.
      root.group = item->anum();
      root.item->setitemref(parent->dup(nullptr), 1);
    } else {
      root.item->setitemref(item->dup(nullptr), 1);
    }
  } else {
    root.text = idedialog::text(kResNotationRoot);
    // The root line gets a real item as well, because children() lists nothing for a node without
    // one.
    root.item->setitemref(tqiRoot::make(), 1);
  }
  t->setnodes({root});
  t->expand(1);
  t->setcurrent(1);
}

namespace {

// The attribute a group of attribute 491 lists its members through;
// attribute 106 follows an item's own.
constexpr short kAnumIndirectMembers = 492, kAnumExtra = 106;
// The most members of a group a node opens to.
constexpr int32_t kMostMembers = 5000;

// The members of group of item as nodes, in the group's order.
std::vector<idetreenode> membernodes(tqitemref* item, short group, const locptype& loc) {
  std::vector<idetreenode> out;
  tqitemref* copy = item->dup(nullptr);
  const short listed = group == kAnumIndirectGroup ? kAnumIndirectMembers : group;
  // On success the attribute item takes over the copy. When the answer is null the copy still
  // belongs to this function, which is why it is deleted below.
  std::unique_ptr<tqitemref> members(copy ? copy->makeattitem(loc, listed, 0) : nullptr);
  if (!members) {
    delete copy;
    return out;
  }
  std::unique_ptr<tqitemref> member(dgnextmember(members.get(), nullptr, loc));
  // Members past kMostMembers are not listed. A skipped library counts towards the limit too.
  for (int32_t n = 0; member && n < kMostMembers; ++n) {
    // The component store's own library is never listed.
    if (member->kind() == itemkinds::kAppfileItem && gCSTlibrary != nullptr && gCSTlibrary->library() != nullptr) {
      locptype at;
      member->getLocp(at, 0);
      if (at.app == gCSTlibrary->library()) {
        // The following member is found from the current one, so that call must finish before
        // reset() frees the current one; as the argument it does.
        member.reset(dgnextmember(members.get(), member.get(), loc));
        continue;
      }
    }
    fldval name;
    valpasstype vp(member.get(), loc, nullptr, 0);
    idetreenode child;
    // Members offer to open without a look at what they hold, and one without a name is listed
    // with an empty text.
    child.expandable = true;
    if (member->value(attnums::kName, 0, 0, vp, name) && !name.isnull()) {
      str255 text;
      name.getchar(text, 0);
      child.text = idedialog::platform(text);
    }
    // The next member is looked up while this one is still held here, since release() then passes
    // it to the node.
    std::unique_ptr<tqitemref> next(dgnextmember(members.get(), member.get(), loc));
    child.item->setitemref(member.release(), 1);
    out.push_back(std::move(child));
    member = std::move(next);
  }
  return out;
}

}  // namespace

// Decides whether an attribute of an item gets a line. The numbers up to kLastCommon are left out
// for every kind; after that each kind of item has its own exclusions, and a kind without a case
// shows the rest.
bool tqfNotationInspector::includeAnum(tqitemref* item, short anum) {
  if (anum <= attnums::kLastCommon) return false;
  const auto among = [anum](std::initializer_list<short> list) {
    return std::find(list.begin(), list.end(), anum) != list.end();
  };
  const itemtype kind = item->kind();
  // Attribute 106 belongs to the instances.
  if (anum == kAnumExtra)
    return kind == itemkinds::kWndopenItem || kind == itemkinds::kRepinstItem ||
           kind == itemkinds::kTaskopenItem || kind == itemkinds::kMenuinstItem ||
           kind == itemkinds::kToolgroupinstItem || kind == itemkinds::kRemoteTaskopenItem;
  switch (kind) {
    case itemkinds::kRootItem:
      return !among({61, 63, 64, 66, 79, 87, 106, 146, 156, 158, 491, 863});
    case itemkinds::kAppprefsItem:
      return !among({688, 700});
    case itemkinds::kAppfmtobjItem:
    case itemkinds::kWndopenobjItem:
      // Leaves out 479 to 484, both included: 478 and 485 are shown.
      return anum < 479 || anum > 484;
    case itemkinds::kVarItem:
      return anum != kAnumIndirectGroup;
    case itemkinds::kDatafileItem:
      return !among({64, 68});
    case itemkinds::kAppfmtItem: {
      locptype loc;
      item->getLocp(loc, 0);
      fmtty type = 0;
      // The location stores the class number with kClassBase added, so it is taken off before the
      // library is asked. Without a library or class the type stays 0 and the default below
      // excludes nothing more.
      if (loc.app != nullptr && loc.hasclass()) loc.app->getty(loc.cls - locptype::kClassBase, type);
      switch (type) {
        case 1: case 4: case 9: case 12: return !among({147, 150, 153, 156, 157, 159, 230});
        case 2: case 3: case 5: case 8: case 33: return !among({150, 230});
        case 6: case 11: case 32: return !among({150, 151, 230});
        case 7: return !among({147, 150, 151, 159, 230});
        case 10: return !among({150, 151, 159, 230});
        case 13: case 34: return !among({147, 150, 151, 153, 156, 157, 159, 230});
        default: return true;
      }
    }
    default:
      return true;
  }
}

bool tqfNotationInspector::validItem(tqitemref* item) {
  if (item == nullptr) return false;
  // An item is valid when its own object is still there and so is that of every ancestor, which
  // the recursion at the end checks. An attribute of a window instance therefore fails once the
  // window has gone. Kinds without a case here depend on their ancestors alone.
  bool valid = true;
  switch (item->kind()) {
    case itemkinds::kAppfileItem: {
      auto* lib = dynamic_cast<tqiAppfile*>(item);
      valid = lib != nullptr && lib->library() != nullptr;
      break;
    }
    case itemkinds::kWndopenItem: {
      auto* window = dynamic_cast<tqiWndopen*>(item);
      valid = window != nullptr && window->getsvar() != nullptr;
      break;
    }
    case itemkinds::kDatafileItem: {
      auto* file = dynamic_cast<tqiDatafile*>(item);
      valid = file != nullptr && file->channel() != nullptr;
      break;
    }
    case itemkinds::kRepinstItem:
    case itemkinds::kTaskopenItem:
    case itemkinds::kMenuinstItem:
    case itemkinds::kToolgroupinstItem:
    case itemkinds::kRemoteTaskopenItem: {
      auto* inst = dynamic_cast<tqiAppinst*>(item);
      valid = inst != nullptr && inst->level() != nullptr;
      break;
    }
    default:
      break;
  }
  tqitemref* parent = valid ? item->parent() : nullptr;
  return valid && (parent == nullptr || validItem(parent));
}

tqappfile* tqfNotationInspector::getApp(tqitemref* item) {
  if (threadGMvars::current().curtask != gBuiltinTask) taskshell().setdefaulttask(nullptr);
  // The nearest library item decides, beginning with the item itself. An item below no library
  // belongs to the root shell's top library. A library item that has lost its library answers null
  // and the search goes no higher.
  for (tqitemref* i = item; i != nullptr; i = i->parent()) {
    if (i->kind() != itemkinds::kAppfileItem) continue;
    auto* lib = dynamic_cast<tqiAppfile*>(i);
    return lib != nullptr ? lib->library() : nullptr;
  }
  return rootshell().topapp();
}

std::vector<idetreenode> tqfNotationInspector::children(const idetreenode& node) {
  std::vector<idetreenode> out;
  tqitemref* item = node.item->getitemref(0, 1);
  // What has gone has nothing under it.
  if (item == nullptr || !validItem(item)) return out;
  locptype loc;
  // A group node holds the item that owns the group, and its number says which group to list.
  if (node.group != 0) return membernodes(item, node.group, loc);
  short* table = item->attnumtable();
  if (table == nullptr) return out;
  attnums::ensureCounted(table);
  // The first entry is the count, so ensureCounted() must come first. With table[0] at 3, the
  // entries 1 to 3 are copied.
  std::vector<short> anums(table + 1, table + 1 + table[0]);
  // Attribute 106 is offered for every item, and includeAnum() lets it through for instances only.
  anums.push_back(kAnumExtra);
  for (const short anum : anums) {
    if (!includeAnum(item, anum)) continue;
    str255 all;
    rstr(attnums::kAnumTextBase + anum, all, kCsetPlatform);
    const std::string text(all.view());
    // The part before the colon is the attribute's name. A text such as abc:abc(x) repeats the
    // name with a parenthesis and belongs to a method, so it is skipped, as is a text without a
    // colon.
    const size_t colon = text.find(':');
    // Methods have no value to show.
    if (colon == std::string::npos || text.find(text.substr(0, colon) + "(", colon) != std::string::npos) continue;
    if (anum == kAnumIndirectGroup || dgisgroup(item, anum, loc)) {
      // A group opens to its members (attribute 491 shows as a leaf).
      idetreenode n;
      n.text = text.substr(0, colon);
      n.expandable = anum != kAnumIndirectGroup;
      n.group = anum;
      // The node keeps a duplicate of the owning item, not of the group, because membernodes() and
      // getNotationText() start from the owner. If the duplicate fails the line is left out.
      n.item->setitemref(item->dup(nullptr), 1);
      if (n.item->isnull()) continue;
      out.push_back(std::move(n));
      continue;
    }
    tqitemref* copy = item->dup(nullptr);
    tqitemref* att = copy ? copy->makeattitem(loc, anum, 1) : nullptr;
    if (att == nullptr) {
      delete copy;
      continue;
    }
    fldval v;
    const bool got = att->value(loc, 127, 0, nullptr, 0, v, 0);
    idetreenode n;
    // The line starts as the bare name. A simple value adds " = " and its text, which linepath()
    // cuts off again. Lists, rows, binaries, null values and values that could not be read leave
    // the name alone.
    n.text = text.substr(0, colon);
    n.attribute = anum;
    if (got && v.gettype() == kItemref && !v.isnull()) {
      // An object: it opens to its own attributes.
      n.expandable = true;
      if (tqitemref* to = v.getitemref(0, 1)) n.item->setitemref(to->dup(nullptr), 1);
    } else if (got && !v.isnull() && v.gettype() != kList && v.gettype() != kRow && v.gettype() != kBinary) {
      str255 shown;
      v.getchar(shown, 0);
      n.text += " = " + idedialog::platform(shown);
    }
    // The node holds either the object the value refers to or the attribute item itself. In the
    // first case att is no longer needed and is deleted; in the second the node takes it over.
    if (n.item->isnull()) n.item->setitemref(att, 1);
    else delete att;
    out.push_back(std::move(n));
  }
  return out;
}

std::string tqfNotationInspector::getNotationText(const idetreenode& node) {
  tqitemref* item = node.item->getitemref(0, 1);
  if (item == nullptr) return {};
  locptype loc;
  fldval name;
  item->fullname(loc, name, 0, 0, 1);
  str255 text;
  if (!name.isnull()) name.getchar(text, 0);
  std::string shown = idedialog::platform(text);
  // A group node names its group after its item.
  if (node.group != 0) {
    str255 group;
    tqitemref::getanumtext(node.group, group);
    group.convcset(kCsetPlatform);
    // The node's item is the group's owner, so the group's name is added after a separator; the
    // result is the full notation of the group.
    shown += static_cast<char>(sepch) + std::string(group.view());
  }
  return shown;
}

std::string tqfNotationInspector::parentpath(const std::string& path) {
  // The quote standing for a literal double slash is one mark while the
  // path is scanned from its end: a separator between marks is quoted.
  constexpr char kQuoteMark = 5;
  const std::string quote(dslash.view());
  std::string marked = path;
  for (size_t at = 0; !quote.empty() && (at = marked.find(quote, at)) != std::string::npos;)
    marked.replace(at, quote.size(), 1, kQuoteMark);
  bool quoted = false;
  size_t cut = std::string::npos;
  // Take a point as separator and Q as the mark: a.Qb.cQ gives a, because the point between the
  // marks is passed over. A path with no separator outside marks gives an empty text, meaning it
  // has no parent.
  for (size_t i = marked.size(); i-- > 0;) {
    if (marked[i] == kQuoteMark) {
      quoted = !quoted;
    } else if (!quoted && marked[i] == static_cast<char>(sepch)) {
      cut = i;
      break;
    }
  }
  if (cut == std::string::npos) return {};
  std::string parent = marked.substr(0, cut);
  // Each mark becomes the quote again, and the search goes on behind the inserted text so that it
  // is not scanned a second time.
  for (size_t at = 0; (at = parent.find(kQuoteMark, at)) != std::string::npos; at += quote.size())
    parent.replace(at, 1, quote);
  return parent;
}

tqitemref* tqfNotationInspector::moveRootUpOneLevel() {
  tqfIdeTree* t = tree();
  if (t == nullptr || t->nodes().empty()) return nullptr;
  // The step up goes through text: the root line's notation loses its last part and the rest is
  // parsed back into an item. The root itself is not changed here, so toolbarmenu() can call this
  // just to learn whether a parent exists. The caller owns the item returned.
  const std::string parent = parentpath(getNotationText(t->nodes()[0]));
  if (parent.empty()) return nullptr;
  locptype loc;
  str255 text(parent.c_str(), kCsetPlatform);
  tqitemref* result = nullptr;
  int32_t end = text.len(), errstart = 0, errend = 0;
  if (notparse::setfromfullname(nullptr, result, loc, kCsetPlatform, text.chars(), 0, end, nullptr, errstart, errend, 0,
                                1) != 0 ||
      result == nullptr) {
    // A failed parse may still have left an item in result, so it is deleted; deleting null does
    // nothing.
    delete result;
    return nullptr;
  }
  return result;
}

std::string tqfNotationInspector::tiptext(const idetreenode& node) {
  // Lines that stand for neither an attribute nor a group, such as a group's members, have no
  // number and give no tip.
  const short anum = node.attribute != 0 ? node.attribute : node.group;
  if (!mTips || anum == 0) return {};
  str255 all;
  rstr(attnums::kAnumTextBase + anum, all, kCsetPlatform);
  const std::string text(all.view());
  const size_t colon = text.find(':');
  // The tip is the part after the colon of the same catalogue text whose front part children()
  // shows as the name.
  return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

std::string tqfNotationInspector::dragtext(const idetreenode& node, bool shift) {
  const std::string text = getNotationText(node);
  if (!shift) return text;
  const size_t sep = text.rfind(static_cast<char>(sepch));
  // The separator stays in the text: with a point as separator, a.b.c dragged with Shift gives .c.
  return sep == std::string::npos ? text : text.substr(sep);
}

std::vector<expformfields::menuline> tqfNotationInspector::toolbarmenu() {
  std::unique_ptr<tqitemref> up(moveRootUpOneLevel());
  return {menuline{kCmdRoot, idedialog::text(kResToolRoot), true},
          menuline{kCmdMakeRoot, idedialog::text(kResToolMakeRoot), tree() != nullptr && tree()->current() > 1},
          menuline{kCmdUpOneLevel, idedialog::text(kResToolUp), up != nullptr},
          menuline{kCmdPick, idedialog::text(kResToolPick), !mPicking},
          menuline{kCmdProperties, idedialog::text(kResToolProperties), tree() != nullptr && tree()->current() > 0}};
}

namespace {

// What the notation of an item whose object has gone starts with.
constexpr int32_t kResInvalidItem = 14300;

// The IDE's windows that name the item under the mouse themselves: the
// class editors and these.
constexpr int32_t kItemWindows[] = {tqfWindowFieldList::kKind, tqfReportFieldList::kKind, tqfDataFileBrowser::kKind,
                                    tqfClassBrowser::kKind, tqfInheritanceTree::kKind};

// The item a class editor or one of those windows shows at field (owned by
// the caller; null: none, or another window).
tqitemref* itemOfIdeWindow(tqwnd* window, tqfld* field) {
  if (window == nullptr || window->wfld == nullptr) return nullptr;
  uchar design = 0, method = 0, instance = 0;
  const bool editor = isfmtwnd(window, design, method, instance) && (design != 0 || method != 0);
  if (!editor && std::find(std::begin(kItemWindows), std::end(kItemWindows), window->gnum) == std::end(kItemWindows))
    return nullptr;
  tqitemref* made = nullptr;
  // The window is asked through a message that carries the field and the address of made. A window
  // that does not answer leaves made null, which reads as no item.
  window->wfld->WndProc(window->wfld->hwnd(), tqfld::kMsgFieldItem, 0, reinterpret_cast<unsigned long>(field),
                        reinterpret_cast<unsigned long>(&made));
  return made;
}

}  // namespace

tqitemref* tqfNotationInspector::getItemFromMouseOverPt(const qpoint& screen) {
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  // The window search gets a copy of the point, because the unchanged screen point is needed again
  // for the browser below.
  qpoint at = screen;
  if (!WNDgetWindowFromPt(&under, &hit, &at) || under == nullptr) return nullptr;
  tqfld* field = tqfld::fromHwnd(under);
  tqwnd* window = field != nullptr ? tqwfld::windowOf(field) : nullptr;
  auto* format = window != nullptr ? dynamic_cast<tqfWrfmt*>(window->wfld) : nullptr;
  // Only a field on an open window instance has its notation worked out here. Other windows, and
  // the window's own background, are left to itemOfIdeWindow().
  if (format == nullptr || format->getwinst() == nullptr || field == format) return itemOfIdeWindow(window, field);
  tqitemref* item = tqfWrfmt::fieldnotation(format, format->getwinst(), static_cast<short>(field->fieldnumber()));
  if (item == nullptr) return nullptr;
  // A bare item of the toolbar classes names nothing to pick.
  if (item->kind() == 0 && item->anum() == tqiAppfile::kToolbarClasses) {
    delete item;
    return nullptr;
  }
  // Ownership of item passes on here: the called method either returns it or frees it.
  return getItemFromPtInBrowser(screen, field, item);
}

namespace {

// The IDE browser: its task's name and the class of its window.
constexpr char kBrowserTaskName[] = "V40", kBrowserWindowClass[] = "wBrowser";

bool samename(const strxxx& name, const char* want) {
  const str255 w(want, kCsetNative);
  return name.len() == w.len() && name.compare(w, 1) == 0;
}

}  // namespace

tqitemref* tqfNotationInspector::getItemFromPtInBrowser(const qpoint& screen, tqfld* field, tqitemref* item) {
  tqwnd* window = field != nullptr ? tqwfld::windowOf(field) : nullptr;
  auto* open = window != nullptr ? dynamic_cast<tqfWndopen*>(window->wfld) : nullptr;
  wndinst* inst = open != nullptr ? open->getinst() : nullptr;
  auto* task = inst != nullptr && appinst::isvalid(inst) ? dynamic_cast<appinst*>(inst->gettask()) : nullptr;
  if (task == nullptr) return item;
  str255 name;
  task->getname(name);
  if (!samename(name, kBrowserTaskName)) return item;
  // Up to here item went back to the caller unchanged. From here on this function owns it, so it
  // is freed on every later return, also when another window of the browser's task gives null.
  std::unique_ptr<tqitemref> under(item);
  str255 cls;
  const fmtref& ref = inst->getfref();
  if (ref.app != nullptr) ref.app->getname(ref.cls, cls);
  if (!samename(cls, kBrowserWindowClass)) return nullptr;
  qpoint at = screen;
  // The point is turned from screen coordinates into those of the browser's window before it is
  // passed on.
  WNDmapWindowPoint(kHWNDscreen, open->hwnd(), &at);
  // The browser's answer comes without the cursor or the escape test
  // touched while it works.
  const uchar cursor = gDoNotSetCursor, escape = gDoNotDoTestEsc;
  gDoNotSetCursor = 1;
  gDoNotDoTestEsc = 1;
  tqitemref* picked = ebrowser::getref(under.get(), at.h, at.v, tqiWndopen::make(inst, nullptr, 0));
  // The flags go back to their earlier values, not to 0, since a caller may already have set them.
  gDoNotSetCursor = cursor;
  gDoNotDoTestEsc = escape;
  return picked;
}

void tqfNotationInspector::endpick() {
  // Outside a pick this does nothing, so key() can call it for every key press.
  if (!mPicking) return;
  mPicking = false;
  // The capture is released only while it is still this window's; another window may have taken it
  // meanwhile.
  if (WNDgetCapture(kCaptureMouse) == hwnd()) WNDreleaseCapture(kCaptureMouse);
  doSetCursor(kCursorArrow);
  // toolbarmenu() disables the pick command while a pick is running, so the toolbar is drawn again
  // when it ends.
  if (tqfld* bar = findChild(kToolbar, 0, kAnyLevel)) bar->inval(nullptr);
}

bool tqfNotationInspector::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (!mPicking || point == nullptr) return tqwfld::mouse(h, msg, k, point, mayRunMethods);
  qpoint screen = *point;
  // The point is relative to h, while the item may lie under any window, so the lookup uses screen
  // coordinates.
  WNDmapWindowPoint(h, kHWNDscreen, &screen);
  std::unique_ptr<tqitemref> item(getItemFromMouseOverPt(screen));
  if (msg == kWMmouseMove) {
    // The cursor tells whether a release would pick something: an arrow over an item, a cross
    // elsewhere.
    doSetCursor(item ? kCursorArrow : stdcursor::kCross);
    return true;
  }
  if (msg == kWMlButtonUp) {
    endpick();
    // Over no field's item the tree stays as it was.
    if (item) addRoot(item.get());
    return true;
  }
  // Presses and other mouse messages are swallowed during a pick, so they neither select lines nor
  // start drags.
  return true;
}

bool tqfNotationInspector::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  // Any key press ends a pick without changing the root, and the key is then handled as usual.
  if (msg == kWMkeyDown) endpick();
  return tqwfld::key(h, msg, k, mayRunMethods);
}

std::vector<expformfields::menuline> tqfNotationInspector::viewmenu() {
  std::vector<menuline> lines = toolbarmenu();
  lines.push_back(menuline{kCmdSingleWindow, idedialog::text(kResSingleWindow), true});
  lines.push_back(menuline{kCmdTips, idedialog::text(kResTips), true});
  lines.push_back(menuline{kCmdSaveSettings, idedialog::text(kResSaveSettings), true});
  return lines;
}

bool tqfNotationInspector::contextmenu(const idetreenode&, HWNDstruct* treewindow, const qpoint& at) {
  std::vector<fldmenuservice::menuline> lines;
  for (const menuline& l : viewmenu()) {
    // viewmenu() carries no check marks, so the state of the two settings is added here as the
    // menu is opened.
    const bool checked = (l.item == kCmdSingleWindow && smSingleWindowMode != 0) || (l.item == kCmdTips && mTips);
    lines.push_back({l.item, l.text, l.enabled, checked});
  }
  bool opened = false;
  const int32_t picked = fldmenusvc().popuplines(kViewMenu, treewindow, at, lines, opened);
  if (picked != 0) doLocMenu(picked);
  return opened;
}

bool tqfNotationInspector::doLocMenu(int32_t command) {
  // Commands that change the root or begin a pick leave by break, so the toolbar is drawn again
  // with its new enabled states. The settings and the properties command return directly.
  switch (command) {
    case kCmdSingleWindow:
      // This changes the running mode only; the settings file is written by kCmdSaveSettings
      // alone.
      smSingleWindowMode = smSingleWindowMode != 0 ? 0 : 1;
      return true;
    case kCmdTips:
      mTips = !mTips;
      return true;
    case kCmdSaveSettings: {
      qrect r;
      getwnd()->getwrect(r);
      CFGsetConfigRect(kInspectorSettings, r);
      CFGsetConfigLong(kInspectorSettings, kCfgSingleWindow, smSingleWindowMode);
      CFGsetConfigLong(kInspectorSettings, kCfgTips, mTips ? 1 : 0);
      CFGsave();
      return true;
    }
    case kCmdRoot:
      addRoot(nullptr);
      break;
    case kCmdMakeRoot: {
      tqfIdeTree* t = tree();
      const int32_t line = t != nullptr ? t->current() : 0;
      if (line < 1 || line > static_cast<int32_t>(t->nodes().size())) return false;
      // The node is copied because addRoot() replaces the tree's node list while item may still
      // belong to this node.
      const idetreenode node = t->nodes()[static_cast<size_t>(line - 1)];
      tqitemref* item = node.item->getitemref(0, 1);
      if (item == nullptr) return false;
      // A group node's root is the group itself.
      std::unique_ptr<tqitemref> group;
      if (node.group != 0) {
        locptype loc;
        tqitemref* copy = item->dup(nullptr);
        group.reset(copy ? copy->makeattitem(loc, node.group, 0) : nullptr);
        if (!group) {
          delete copy;
          return false;
        }
        item = group.get();
      }
      addRoot(item);
      break;
    }
    case kCmdPick:
      mPicking = true;
      // With the mouse captured, moves and the release reach mouse() even when they happen over
      // other windows, which is where the items to pick are.
      WNDsetCapture(hwnd(), kCaptureMouse);
      doSetCursor(stdcursor::kCross);
      break;
    case kCmdProperties: {
      tqfIdeTree* t = tree();
      const int32_t line = t != nullptr ? t->current() : 0;
      if (line < 1 || line > static_cast<int32_t>(t->nodes().size())) return false;
      if (t->nodes()[static_cast<size_t>(line - 1)].item->getitemref(0, 1) == nullptr) return false;
      // When this inspector was the last owner, the property inspector already follows the
      // selection here and just comes to the front. Otherwise the line is sent again, with true to
      // open it if needed.
      if (gPropInspector == nullptr || gPropertyInspectorGetLastOwner() != this)
        newLineSelected(t->nodes()[static_cast<size_t>(line - 1)], true);
      if (tqwnd* w = tqwnd::findWindowOfgnum(kPropInspectorWindow)) w->tofront(1, 1);
      return true;
    }
    case kCmdUpOneLevel: {
      std::unique_ptr<tqitemref> up(moveRootUpOneLevel());
      if (!up) return false;
      addRoot(up.get());
      break;
    }
    default:
      return false;
  }
  if (tqfld* bar = findChild(kToolbar, 0, kAnyLevel)) bar->inval(nullptr);
  return true;
}

namespace {

// The notation a line of the tree shows: its text after each of its
// ancestors' (the root's the full notation it starts at), separated, a
// shown value left out. It needs no live item.
std::string linepath(tqfIdeTree& t, int32_t line) {
  const std::vector<idetreenode>& nodes = t.nodes();
  std::vector<std::string> parts;
  int32_t depth = std::numeric_limits<int32_t>::max();
  for (int32_t i = line; i >= 1; --i) {
    const idetreenode& n = nodes[static_cast<size_t>(i - 1)];
    if (n.depth >= depth) continue;
    depth = n.depth;
    // A line abc = 20 gives abc. Without " = " the search yields npos and the whole text is kept.
    parts.push_back(n.text.substr(0, n.text.find(" = ")));
  }
  std::string path;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    // A part that already begins with a separator gets no second one.
    if (!path.empty() && !it->empty() && (*it)[0] != static_cast<char>(sepch)) path += static_cast<char>(sepch);
    path += *it;
  }
  return path;
}

}  // namespace

void tqfNotationInspector::selected(const idetreenode& node) { newLineSelected(node, false); }

void tqfNotationInspector::newLineSelected(const idetreenode& node, bool open) {
  tqitemref* item = node.item->getitemref(0, 1);
  if (item == nullptr) return;
  if (!validItem(item)) {
    // The node's object has gone: its notation is marked so, and the
    // property inspector shows nothing of it.
    str255 gone;
    rstr(kResInvalidItem, gone, kCsetPlatform);
    tqfIdeTree* t = tree();
    const std::string path = t != nullptr && t->current() > 0 ? linepath(*t, t->current()) : node.text;
    setstatus(this, kStatus, std::string(gone.view()) + path);
    // Entries that another window put into the property inspector are left alone.
    if (gPropInspector != nullptr && gPropertyInspectorGetLastOwner() == this) gPropertyInspectorClearAll(this);
    return;
  }
  locptype loc;
  // A group node shows the group itself: its attribute item of the item
  // that owns it.
  std::unique_ptr<tqitemref> group;
  if (node.group != 0) {
    tqitemref* copy = item->dup(nullptr);
    group.reset(copy != nullptr ? copy->makeattitem(loc, node.group, 0) : nullptr);
    if (!group) {
      // makeattitem() did not take the copy over, so it is freed here.
      delete copy;
      return;
    }
    item = group.get();
  }
  fldval name;
  item->fullname(loc, name, 0, 0, 1);
  str255 text;
  if (!name.isnull()) name.getchar(text, 0);
  setstatus(this, kStatus, idedialog::platform(text));
  // The inspector works at the item's own location (an instance's for an
  // item below one).
  locptype at;
  item->getLocp(at, 0);
  // A plain selection refreshes a property inspector that is already open; only open makes one
  // appear.
  if (open || gPropInspector != nullptr) doPropInspector(at, this, getApp(item), item, 1, nullptr, 0, 1);
}

void tqfNotationInspector::chosen(const idetreenode& node) {
  if (tqfIdeTree* t = tree()) {
    const int32_t line = t->current();
    // node refers into the list that these calls change, so its flag is read first and node is not
    // used afterwards.
    if (line >= 1 && node.expandable) node.expanded ? t->collapse(line) : t->expand(line);
  }
}

void tqfNotationInspector::windowDeleted() {
  // As in the inheritance tree, the window lets go of this object before the object deletes
  // itself.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

int16_t doNotationInspector(tqitemref* item) {
  tqwnd* open = tqwnd::findWindowOfgnum(tqfNotationInspector::kKind);
  // In single-window mode the open inspector gets the new root. The mode is read from the settings
  // by the first inspector, and until then there is no open window to reuse.
  if (open && tqfNotationInspector::smSingleWindowMode) {
    auto* inspector = static_cast<tqfNotationInspector*>(open->wfld);
    inspector->addRoot(item);
    open->tofront(1, 1);
    return 0;
  }
  int32_t count = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum == tqfNotationInspector::kKind) ++count;
  // With 99 inspectors open the hundredth still opens; with 100 the request is refused and no
  // window is made.
  if (count >= kLastInspector) return kErrNoWindow;
  auto* inspector = new tqfNotationInspector(item);
  inspector->getwnd()->tofront(1, 1);
  return 0;
}
