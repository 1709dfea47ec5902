// The default tree lines editor: its tree's context menu and commands,
// the editor's buttons, OK and Cancel, and the window that edits a node's
// ident.

#include "fields/tqfdeftreelines.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/resources.h"
#include "fields/fldevent.h"
#include "fields/tqfedit.h"
#include "fields/screenplace.h"
#include "fields/tqfpush.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndresource.h"

namespace {

// Lays out a tree beside a column of buttons and turns button clicks, menu items and the pickers'
// answers into changes of the tree's nodes. The node a menu or the ident window works on is kept
// by its seed id and looked up again at each use, because it may be deleted while a picker or
// window is open. The edited lines leave through onSave on OK or when another window comes to the
// front, and a done flag lets only the first save or cancel take effect. The ident window is a
// heap object that registers itself as the single open one and deletes itself with its window.
constexpr int32_t kResNewLine = 14380, kResNewAtLevel = 14381, kResNewChild = 14382, kResClear = 14385;
// The texts of the menu items (1201 to 1208) and of the buttons (2 to 8).
constexpr int32_t kResMenuFirst = 14401, kResButtonFirst = 14409;
constexpr int32_t kButtonHeight = 20, kButtonWidth = 124, kGap = 6;

// The text is converted to the platform's character set first, because the std::string returned
// carries no character set of its own.
std::string resource(int32_t n) {
  str255 s;
  rstr(n, s);
  if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
  return std::string(s.view());
}

// A resource text with its "$" replaced by a number.
std::string withnumber(int32_t n, int32_t value) {
  // Only the first "$" is replaced: with 12, "a $ b" becomes "a 12 b". A text without one comes
  // back unchanged.
  std::string t = resource(n);
  if (const size_t at = t.find('$'); at != std::string::npos) t.replace(at, 1, std::to_string(value));
  return t;
}

}  // namespace

// ---------------------------------------------------------------- the tree

bool tqfDefTreeList::openMenu(int32_t line) {
  // A line without a node resets the kept id to 0, so a later command cannot act on the node of an
  // earlier menu.
  nodeItem* n = nodeAt(line);
  mMenuNode = n ? n->seedId : 0;
  return n != nullptr;
}

// Texts and item ids run in the same order, so an id's distance from kItemExpandable picks its
// text: the second item takes 14402. The result is empty when the menu's node is gone.
std::vector<tqfDefTreeList::menuitem> tqfDefTreeList::menuItems() {
  std::vector<menuitem> items;
  nodeItem* n = menuNode();
  if (n == nullptr) return items;
  for (int32_t id = kItemExpandable; id <= kItemNoIdent; id++) {
    std::string text = resource(kResMenuFirst + id - kItemExpandable);
    if (id == kItemNoIcon) text = withnumber(kResMenuFirst + id - kItemExpandable, n->iconId);
    if (id == kItemNoIdent) text = withnumber(kResMenuFirst + id - kItemExpandable, n->ident);
    // The editable mark follows kStoredEditable, not kEditable, which this editor turns on by
    // itself for the nodes it adds.
    const bool checked = (id == kItemExpandable && n->expandable()) ||
                         (id == kItemEditable && (n->nodeFlags2 & nodeItem::kStoredEditable));
    items.push_back(menuitem{id, text, checked});
  }
  return items;
}

// Items that finish at once break out to the shared end, which redraws the node and forgets it.
// The ident, icon and colour items return early instead, because their change comes later.
void tqfDefTreeList::menuCommand(int32_t item) {
  nodeItem* n = menuNode();
  if (n == nullptr) {
    mMenuNode = 0;
    return;
  }
  switch (item) {
    case kItemExpandable: n->setflag(nodeItem::kExpandable, !n->expandable()); break;
    case kItemEditable: n->setflag2(nodeItem::kStoredEditable, !(n->nodeFlags2 & nodeItem::kStoredEditable)); break;
    case kItemDefaultColour: n->textColour = nodeItem::kDefaultColour; break;
    case kItemNoIcon: n->setIcon(0); break;
    case kItemNoIdent: n->ident = 0; break;
    case kItemIdent: {
      // The ident window at the bottom left of the node's text on the
      // screen; the node stays the menu's until it closes.
      const int32_t line = isNodeVisible(n);
      // A node out of view has no text box, so an empty rectangle stands in for it.
      qrect r = line > 0 ? getTextBoxForNode(line, n) : qrect{};
      if (haswindow()) WNDmapWindowRect(hwnd(), kHWNDscreen, &r);
      // No pointer is kept here: the window registers itself and is deleted when its window goes.
      new tqfNodeIdent(this, n, qpoint{r.bottom, r.left});
      return;
    }
    // The colour and icon pickers answer with message 1025, the node kept
    // for the answer.
    case kItemIcon:
      // When the chooser does not open, no answer will come, so the kept node is dropped here and
      // not in WndProc.
      if (iconchooser::open(this, getApp()) == nullptr) {
        bellp();
        mMenuNode = 0;
      }
      return;
    case kItemColour: {
      // At the bottom left of the node's text on the screen.
      const int32_t line = isNodeVisible(n);
      qrect r = line > 0 ? getTextBoxForNode(line, n) : qrect{};
      if (haswindow()) WNDmapWindowRect(hwnd(), kHWNDscreen, &r);
      if (colourchooser::open(this, getApp(), static_cast<int32_t>(n->textColour), qpoint{r.bottom, r.left}) == nullptr) {
        bellp();
        mMenuNode = 0;
      }
      return;
    }
    default: break;
  }
  invalTreeNode(n);
  mMenuNode = 0;
}

// The chosen colour or icon id arrives in lParam. The answer counts as handled even when the node
// was deleted while the picker was open; then nothing changes.
intptr_t tqfDefTreeList::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgTree && (wParam == kCodeColourChosen || wParam == kCodeIconChosen)) {
    if (nodeItem* n = menuNode()) {
      if (wParam == kCodeColourChosen) n->textColour = static_cast<uint32_t>(lParam);
      else n->setIcon(static_cast<int32_t>(lParam));
      invalTreeNode(n);
    }
    mMenuNode = 0;
    return 1;
  }
  return tqfTreeList::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- the editor

tqfDefaultTreeLines::tqfDefaultTreeLines(FLDcreateStruct* create) : tqfld(create) {}

tqfld* tqfDefaultTreeLines::button(int32_t number) {
  for (tqfld* c = firstchild(); c; c = c->nextsibling())
    if (c->fieldnumber() == number) return c;
  return nullptr;
}

// The window must exist first, since the layout is worked out from its client area. The result is
// false without a window or as soon as the tree or a button fails its setup.
bool tqfDefaultTreeLines::build(const qlist& lines, const tqfTreeList* model) {
  if (!haswindow()) return false;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  // With a client right edge of 500 the tree ends at 364 and the buttons run from 370 to 494.
  const int32_t treeRight = client.right - kButtonWidth - 2 * kGap;
  FLDcreateStruct t;
  t.parent = this;
  t.insertafter = lastchild();
  t.fieldnumber = kTree;
  t.rect = qrect{client.top + kGap, client.left + kGap, client.bottom - kGap, treeRight};
  t.style = kWSvisible | kWSvScroll;
  t.border = WNDborderStruct(1);
  mTree = new tqfDefTreeList(&t);
  // The defaults come before the model's settings, which override them; with no model they stand.
  mTree->setDefaults();
  mTree->setTextSpec(textspec());
  mTree->setBackgroundFill(0, 0, 0xFFFFFF);
  if (model) {
    mTree->extraFlag2 = model->extraFlag2;
    mTree->extraFlag1 = model->extraFlag1;
    mTree->showIcons = model->showIcons;
    mTree->expandBoxPosition = model->expandBoxPosition;
    mTree->defaultIconId = model->defaultIconId;
    mTree->expandBoxIconId = model->expandBoxIconId;
    mTree->indent = model->indent;
    mTree->extraLineSpacing = model->extraLineSpacing;
  }
  if (!mTree->setup(&t)) return false;
  for (int32_t n = kNewLine; n <= kCancel; n++) {
    FLDcreateStruct b;
    b.parent = this;
    b.insertafter = lastchild();
    b.fieldnumber = n;
    // Each button starts 26 below the one before, so the third lies 6 + 2 * 26 = 58 below the
    // client top. Its bottom edge is inclusive, hence the height less 1.
    const int32_t top = client.top + kGap + (n - kNewLine) * (kButtonHeight + kGap);
    b.rect = qrect{top, treeRight + kGap, top + kButtonHeight - 1, client.right - kGap};
    b.style = kWSvisible;
    auto* push = new tqfPush(&b);
    push->setTextSpec(textspec());
    if (!push->setup(&b)) return false;
    push->setlabel(resource(kResButtonFirst + n - kNewLine));
  }
  qlist given = lines;
  if (given.isvalid() && given.linecnt() > 0) {
    mTree->clearTree();
    // The count passed leaves out five of the list's columns: a list of 8 columns gives 3.
    mTree->setList(nullptr, given, static_cast<int16_t>(given.colcnt() - 5), 5, true, 0);
    mTree->calcHorzScroll();
    mTree->setUpScrollRange(1);
  } else {
    // A missing or empty list starts the tree with one node, so there is a current line to work
    // from. The node can be edited here, while its editable menu item starts unchecked.
    nodeItem* n = mTree->addNewItem(resource(kResNewLine), 0, 0, false, nullptr, 0, nullptr, nullptr, false);
    n->setflag(nodeItem::kExpanded, true);
    n->setflag(nodeItem::kEditable, true);
    n->setflag2(nodeItem::kStoredEditable, false);
    mTree->setcline(1, 1, 0, 0);
  }
  given = static_cast<lsttype*>(nullptr);  // the caller keeps its list
  return true;
}

// Commands work on the tree's current node, and the focus then goes back to the tree. Those that
// need a current node and find none return early and leave the focus where it is.
void tqfDefaultTreeLines::command(int32_t number) {
  if (mTree == nullptr) return;
  nodeItem* current = mTree->getCurrentNode();
  switch (number) {
    case kNewLine:
    case kNewAtLevel:
    case kNewChild: {
      if (number == kNewAtLevel && current == nullptr) return;
      // A new line has no parent, a new node at the level shares the current node's parent, and a
      // new child goes under the current node. Without a current node a new child also gets no
      // parent and is added like a new line.
      nodeItem* parent = number == kNewAtLevel ? current->parentNode : number == kNewChild ? current : nullptr;
      // A collapsed parent is opened first, so that the child gets a visible line to be selected
      // and edited on.
      if (number == kNewChild && current && !current->expanded())
        if (const int32_t line = mTree->isNodeVisible(current)) mTree->expandCollapseNode(line, false);
      const int32_t text = number == kNewLine ? kResNewLine : number == kNewAtLevel ? kResNewAtLevel : kResNewChild;
      nodeItem* n = mTree->addNewItem(resource(text), 0, 0, false, parent, 0, nullptr, nullptr, false);
      n->setflag(nodeItem::kExpanded, true);
      n->setflag(nodeItem::kEditable, true);
      // The line is asked for after the insertion; 0 means the node is not shown, and then
      // selecting and editing are skipped.
      const int32_t line = mTree->isNodeVisible(n);
      mTree->calcHorzScroll();
      mTree->setUpScrollRange(1);
      if (line) mTree->setcline(line, 1, 0, 0);
      mTree->inval(nullptr);
      if (line) mTree->createEditNode(line, n, 1);
      break;
    }
    case kDelete: {
      if (current == nullptr) return;
      const int32_t c = mTree->curLine();
      int32_t after = 0;
      if (c >= 2) {
        after = c - 1;
      } else if (mTree->lineCnt() > 1) {
        mTree->setcline(0, 0, 0, 0);
        after = c;
      }
      mTree->deleteNode(current, false, false, false);
      mTree->setcline(std::min(after, mTree->lineCnt()), 1, 0, 0);
      mTree->inval(nullptr);
      break;
    }
    case kClear:
      // Without a confirm callback nothing is cleared.
      if (confirm && confirm(resource(kResClear))) {
        mTree->clearTree();
        mTree->inval(nullptr);
      }
      break;
    default: break;
  }
  tqfld::setCurField(mTree);
}

void tqfDefaultTreeLines::save() {
  if (mDone) return;
  // Set before the callbacks run, so that an event they cause cannot save or close a second time.
  mDone = true;
  if (mTree) {
    qlist lines;
    lines.clear(listVariable);
    mTree->getList(nullptr, lines, true, false);
    if (onSave) onSave(lines);
    lines = qnil;
  }
  if (onClose) onClose();
}

void tqfDefaultTreeLines::cancel() {
  if (mDone) return;
  mDone = true;
  if (onClose) onClose();
}

// Only clicks of direct children count, and only while no replacement command is set. The event is
// passed on to the base class in either case.
void tqfDefaultTreeLines::sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) {
  (void)wrapped;
  if (replacement == nullptr && from && from->parent() == this && code == kEvClick) {
    const int32_t n = from->fieldnumber();
    if (n == kOk) save();
    else if (n == kCancel) cancel();
    else if (n >= kNewLine && n <= kClear) command(n);
  }
  // Another window brought forward keeps the changes.
  if (replacement == nullptr && code == kEvToFront && from && from->getWField() != getWField()) save();
  tqfld::sendp(from, code, wrapped, key, replacement);
}

// ---------------------------------------------------------------- the ident window

namespace {

// Returns a reference so that the constructor and destructor can set the pointer; it is null while
// no ident window is open.
tqfNodeIdent*& identwindow() {
  static tqfNodeIdent* open = nullptr;
  return open;
}

// The window's resource: the entry field of the ident above OK and Cancel.
constexpr int16_t kResEdit = 2023, kResPush = 2017;
constexpr int32_t kIdentHeight = 70, kIdentWidth = 200;
constexpr int32_t kResOkText = 19514, kResCancelText = 19515;

// Describes the window in memory. Edges are inclusive, so a width of 200 ends at 199, and a right
// edge of kIdentWidth - 9 = 191 leaves 8 free, as much as at the left.
WNDresourceControl identresource() {
  WNDresourceControl window;
  window.bounds = qrect{0, 0, kIdentHeight - 1, kIdentWidth - 1};
  const auto control = [&](int32_t id, int16_t type, qrect r, const std::string& title) {
    WNDresourceControl c;
    c.id = id;
    c.type = type;
    c.bounds = r;
    c.title = title;
    window.children.push_back(c);
  };
  control(tqfNodeIdent::kIdentField, kResEdit, qrect{8, 8, 27, kIdentWidth - 9}, "");
  control(tqfNodeIdent::kCancelButton, kResPush, qrect{40, 28, 59, 103}, resource(kResCancelText));
  control(tqfNodeIdent::kOkButton, kResPush, qrect{40, 112, 59, kIdentWidth - 9}, resource(kResOkText));
  return window;
}

// A whole number: an optional sign and digits, nothing else.
bool wholenumber(const std::string& text, int32_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return false;
  // strtol skips leading blanks, so " 12" would pass the test above; this refuses it. "+7" gives
  // 7, "12a" fails already on its end, and value is left alone on failure.
  if (text.find_first_not_of("+-0123456789") != std::string::npos) return false;
  value = static_cast<int32_t>(n);
  return true;
}

}  // namespace

// The tree is remembered with its unique id and the node by its seed id, as both may go while the
// window is open.
tqfNodeIdent::tqfNodeIdent(tqfTreeList* tree, nodeItem* node, const qpoint& topleft)
    : tqwfld(kResource), mTree(tree), mTreeUnique(tree ? tree->uniqueid() : 0), mNode(node ? node->seedId : 0) {
  // A window still open is closed before this one registers, so at most one is registered at a
  // time.
  if (tqfNodeIdent* open = identwindow(); open != nullptr && open->getwnd() != nullptr) open->getwnd()->wclose(1, 0);
  identwindow() = this;
  // Its top left at the point, pulled back onto the screen at the right,
  // and at the bottom as long as that leaves its top on the screen.
  const WNDresourceControl description = identresource();
  qrect r{topleft.v, topleft.h, topleft.v + description.bounds.bottom, topleft.h + description.bounds.right};
  FLDkeepOnScreen(r);
  setWind(new tqwnd(this, r, tqwnd::kKindModal, 0));
  // The description is written out as resource bytes and read back, so that the ordinary resource
  // loader creates the fields. They are loaded only when both the reading and the window's setup
  // succeed.
  const std::vector<uint8_t> bytes = WNDwriteResource(description, 0, 0);
  uchar ok = 0;
  WNDresource made(bytes.data(), bytes.size(), ok);
  if (ok && setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    made.loadFields(this, hwnd());
  }
  if (auto* edit = dynamic_cast<tqfEdit*>(field(kIdentField)); edit != nullptr && node != nullptr) {
    edit->settext(std::to_string(node->ident));
    // The whole number is selected, so typing replaces it.
    edit->setSelection(0, INT16_MAX);
    tqfld::setCurField(edit);
  }
  if (mWnd != nullptr) mWnd->tofront(1, 1);
}

// The registration is cleared only if it is still this window's own. The links between field and
// window are cut in both directions before the window is deleted, so its teardown does not come
// back to this object.
tqfNodeIdent::~tqfNodeIdent() {
  if (identwindow() == this) identwindow() = nullptr;
  if (tqwnd::isValid(mWnd)) {
    tqwnd* w = mWnd;
    mWnd = nullptr;
    w->wfld = nullptr;
    delete w;
  }
}

tqfNodeIdent* tqfNodeIdent::find() { return identwindow(); }

tqfld* tqfNodeIdent::field(int32_t number) {
  for (tqfld* c = firstchild(); c; c = c->nextsibling())
    if (c->fieldnumber() == number) return c;
  return nullptr;
}

// The unique id tells the tree from another field later created at the same address; null when the
// tree or the node is gone.
nodeItem* tqfNodeIdent::node() {
  return tqfld::isValid(mTree, mTreeUnique) ? mTree->findNodeBySeedId(mNode) : nullptr;
}

// OK, cancel, close and another window coming forward all close the window, but only OK stores the
// ident. A text that is no whole number closes it with the ident unchanged.
void tqfNodeIdent::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement != nullptr ||
      (code != kEvOK && code != kEvCancel && code != kEvWindowToFront && code != kEvClose && code != kEvCanClose)) {
    tqwfld::sendc(code, key, replacement);
    return;
  }
  int32_t ident = 0;
  auto* edit = dynamic_cast<tqfEdit*>(field(kIdentField));
  if (code == kEvOK && edit != nullptr && wholenumber(edit->gettext(), ident))
    if (nodeItem* n = node()) {
      n->ident = ident;
      mTree->inval(static_cast<const qrect*>(nullptr));
    }
  // Closing can end in windowDeleted, which deletes this object, so nothing may use it after this
  // call.
  wClose(0, 1);
}

void tqfNodeIdent::sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && code == kEvClick && tqfld::isValid(from) && from->parent() == this &&
      (from->fieldnumber() == kOkButton || from->fieldnumber() == kCancelButton)) {
    // The click becomes an OK or cancel event. The return follows directly because the object may
    // be gone by then.
    sendc(from->fieldnumber() == kOkButton ? kEvOK : kEvCancel, key, replacement);
    return;
  }
  tqwfld::sendp(from, code, wrapped, key, replacement);
}

void tqfNodeIdent::windowDeleted() {
  // Cleared first, so that the destructor does not delete a window that is already going. The
  // object must have been made with new.
  mWnd = nullptr;
  delete this;
}
