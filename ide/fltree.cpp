// The field list trees: the shared base (building, texts and icons,
// marks, clicks, keys, context menu), the window editors' tree and the
// report editor's tree.
#include "ide/fltree.h"

#include <algorithm>
#include <memory>

#include "core/data/crbtype.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/data/lsttype.h"
#include "engine/calc/fnpriv.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fieldicons.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftabpane.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "ide/classbrowserlib.h"
#include "ide/designsel.h"
#include "ide/ebrowser.h"
#include "ide/fieldlist.h"
#include "ide/methicons.h"
#include "ide/repdesign.h"
#include "ide/repfld.h"
#include "ide/repmod.h"
#include "ide/tqffmtref.h"
#include "ide/wfieldlist.h"
#include "ide/wndmod.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/wrhead.h"
#include "menus/classlines.h"
#include "menus/menufmt.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"
#include "menus/wndbars.h"
#include "platform/hwnd.h"
#include "windows/tqfsubwin.h"
#include "windows/wndopen.h"
#include "windows/wrobjattr.h"

namespace {

// Icons, positions and the lock mark travel inside a node's text as escapes, so one string carries
// both a line's name and its look. Code that needs the bare name has to strip them with plain.
constexpr uchar kEsc = 27;
// The escape codes of node texts: a position, the lock icon, an icon.
constexpr uchar kEscPosition = 3, kEscLock = 8, kEscIcon = 9;
// A position that ends what follows there (printing).
constexpr uchar kEscEnding = 5;
constexpr int32_t kNamePosition = 32;
constexpr int32_t kLockIcon = 2194;
constexpr short kClassWindow = 2, kClassReport = 3, kClassRemoteForm = 33;
// Field kinds the trees treat apart.
constexpr int32_t kKindMenubar = tqfWndMenubar::kKind, kKindSubwindow = tqfSubwindow::kKind,
                  kKindExternal = tqfBaseExtcomp::kKind, kKindToolbarManager = tqfToolbar::kProgramKind,
                  kKindToolGroup = tqfToolGroup::kKind, kKindBackground = tqfBobj::kDesignKind,
                  kKindStatusBar = tqfStatusbar::kKind, kKindSectionMarker = tqfRepSection::kKind,
                  kKindReportBackground = tqfRepFld::kBobjKind;
constexpr int32_t kIconExternal = 1652, kIconStatusBar = 1610, kIconSection = 1824;
// The icons of a data name's line and of a designer property's line.
constexpr int32_t kIconDataName = 1662, kIconDataLine = 1709;
// The icons of a menu's line and of a menu line's.
constexpr int32_t kIconMenu = 1717, kIconMenuLine = 1812, kIconToolGroup = 1667;
// The line of a status bar; the line of a report's objects above its
// first section.
constexpr int32_t kResStatusBar = 14752, kResOutsideSections = 14753;
// The data view's column headings.
constexpr int32_t kResColumns = 14349;
// The report class header's column of the editor's state, and its bit
// that has the editor show the objects' own names in place of their data
// names.
constexpr short kHeadEditorState = 19;
constexpr int32_t kFieldNamesShown = 0x400;
// Report background objects, which have no methods, from this record type on.
constexpr int32_t kFirstBackgroundType = 64;
// The extra indent per level outside the data view.
constexpr int16_t kPlainIndentExtra = 4;
// The drag mode of a drag of data.
constexpr uchar kDragData = 1;
// The vertical scroll bar.
constexpr short kBarVertical = 1;

// A node text's escape: the byte, its code, eight hexadecimal digits and
// "#".
constexpr size_t kEscapeLength = 11;

// Appends one escape of fixed length. The value 32 with the position code gives the escape byte,
// the code 3, "00000020" and "#", eleven bytes in all, which is the length plain and
// rewritepositions skip by.
void escape(std::string& out, uchar code, uint32_t value) {
  uchar hex[9] = {};
  gDMRlongToHex(value, hex);
  out += static_cast<char>(kEsc);
  out += static_cast<char>(code);
  out.append(reinterpret_cast<const char*>(hex), 8);
  out += '#';
}

bool background(const tqfld* f) { return f->kind() == kKindBackground || f->kind() == kKindReportBackground; }

// The nearest tab pane holding field shows the pane it stands on.
void showPaneOf(tqfld* field) {
  // Climbs the parents to the nearest tab pane, then climbs again from the field to find which
  // holder that tab pane counts as one of its panes. The field may sit several levels below the
  // pane, so its direct parent is not enough.
  for (tqfld* holder = field->parent(); holder != nullptr; holder = holder->parent()) {
    auto* tabs = dynamic_cast<tqfTabPane*>(holder);
    if (tabs == nullptr) continue;
    for (tqfld* at = field; at != nullptr && at != holder; at = at->parent())
      if (const int16_t pane = tabs->paneNumber(at); pane > 0) {
        tabs->setTabPane(pane, false);
        if (tabs->haswindow()) WNDinvalidateRect(tabs->hwnd(), nullptr);
        return;
      }
    // The search ends at the nearest tab pane, whether or not a pane was found there; tab panes
    // further out keep the pane they stand on.
    return;
  }
}

}  // namespace

// --- the shared tree ---

tqfFlTree::tqfFlTree(FLDcreateStruct* create, tqfFieldList* owner) : tqfTreeList(create), mOwner(owner) {}

tqfFlTree::~tqfFlTree() = default;

// The base has to set its defaults first, because takeDefaults reads the indent it leaves.
void tqfFlTree::setDefaults() {
  tqfTreeList::setDefaults();
  takeDefaults();
}

// Keeps the base's own indent apart from the one in use. loadFields works out the indent from this
// kept value at each load, so the extra for the plain view is not added again and again.
void tqfFlTree::takeDefaults() {
  mDefaultIndent = indent;
  // Lines are dragged out as data: their fields' notation items.
  setdragmode(kDragData);
  // The icons are drawn from the texts' escapes, not beside them.
  showIcons = 0;
  styledText = 1;
}

tqwfld* tqfFlTree::editor() const { return mOwner != nullptr ? mOwner->editor() : nullptr; }

// Turns a line back into its design field. Lines that stand for no field have ident 0 and give
// null. The kept pointer is checked against the ident it was stored under, so a field deleted
// since also gives null rather than a stale pointer.
tqfld* tqfFlTree::fieldof(const nodeItem* node) const {
  if (!nodeItem::isValid(node) || node->ident <= 0) return nullptr;
  auto it = mFields.find(node->ident);
  return it != mFields.end() && tqfld::isValid(it->second, node->ident) ? it->second : nullptr;
}

// The reverse of fieldof, by the field's unique id. Null when the field has no line, which
// insUdName uses to tell a new field from one already listed.
nodeItem* tqfFlTree::nodeof(const tqfld* field) {
  if (root() == nullptr || !tqfld::isValid(field)) return nullptr;
  return mRoot->findNodeByIdent(field->uniqueid(), true);
}

// Lists the nodes below the root, parents before their children; the root itself is not among
// them. The result holds bare pointers, so it has to be fetched again after a node is deleted, as
// dropGone does.
std::vector<nodeItem*> tqfFlTree::allNodes() const {
  std::vector<nodeItem*> out;
  if (root() == nullptr) return out;
  const auto walk = [&](auto& self, nodeItem* node) -> void {
    for (nodeItem* child : node->children) {
      out.push_back(child);
      self(self, child);
    }
  };
  walk(walk, mRoot);
  return out;
}

std::string tqfFlTree::plain(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape byte with fewer than eleven bytes left from it on is no whole escape and stays in
    // the text as an ordinary character.
    if (static_cast<uchar>(text[i]) == kEsc && i + kEscapeLength <= text.size()) {
      // One less than the escape's length, as the loop's own step adds the last byte.
      i += kEscapeLength - 1;
      continue;
    }
    out += text[i];
  }
  return out;
}

namespace {

// Every position escape of text becomes one ending what follows at
// ending; a position after the last of them (alone: at the start when
// there is none), and with lead >= 0 one at the very start.
std::string rewritepositions(const std::string& text, uint32_t ending, uint32_t after, uint32_t alone, int32_t lead) {
  std::string out;
  size_t last = std::string::npos;
  for (size_t i = 0; i < text.size();) {
    // Escapes of other codes are copied whole, so that a digit or "#" inside one is not looked at
    // as text.
    const bool esc = static_cast<uchar>(text[i]) == kEsc && i + kEscapeLength <= text.size();
    if (esc && static_cast<uchar>(text[i + 1]) == kEscPosition) {
      escape(out, kEscEnding, ending);
      // Remembers the place just behind the newest ending escape. After the loop it is the last
      // one's, where the new position has to go so that it applies to the name following it.
      last = out.size();
      i += kEscapeLength;
      continue;
    }
    const size_t n = esc ? kEscapeLength : 1;
    out.append(text, i, n);
    i += n;
  }
  std::string position;
  if (last != std::string::npos) {
    escape(position, kEscPosition, after);
    out.insert(last, position);
  } else {
    escape(position, kEscPosition, alone);
    out.insert(0, position);
  }
  // Put in last, so that it stands before everything else, the position for a text without escapes
  // included. A lead of 0 is still written; only a negative one leaves it out.
  if (lead >= 0) {
    std::string first;
    escape(first, kEscPosition, static_cast<uint32_t>(lead));
    out.insert(0, first);
  }
  return out;
}

}  // namespace

// Turns a tree text into one for printing, with positions counted in print steps S by level. At
// level 3, a text of icon, position and name becomes: position S, icon, an ending position at 4S,
// position 3S, name. Without a position escape it becomes position S, position 2S, name.
std::string tqfFlTree::printedText(const std::string& text, int32_t level) {
  const auto step = static_cast<uint32_t>(kPrintStep);
  // The top level has no lead and its own values: the general formula would give a lead of minus
  // one step at level 1.
  if (level <= 1) return rewritepositions(text, 2 * step, 2 * step, step, -1);
  const auto l = static_cast<uint32_t>(level);
  return rewritepositions(text, step * l + step, step * l, step * l - step, static_cast<int32_t>(step * l - 2 * step));
}

// The field the context menu was opened on, or null when it has been deleted since. The unique id
// is kept beside the pointer so that this can be told.
tqfld* tqfFlTree::contextField() const {
  return tqfld::isValid(mContextField, mContextUnique) ? mContextField : nullptr;
}

// Opens the line the context menu was opened on for changing. The line itself stands for no field,
// so its parent says what it belongs to: a field's node gives that field's notation item, and
// otherwise the class's own item is made.
void tqfFlTree::modifyContextLine() {
  tqwfld* const top = editor();
  if (!nodeItem::isValid(mContextNode) || top == nullptr) return;
  nodeItem* const parent = mContextNode->parentNode;
  tqfld* const field = nodeItem::isValid(parent) && parent != mRoot ? fieldof(parent) : nullptr;
  const locptype loc = editorLocp();
  std::unique_ptr<tqitemref> item;
  if (field != nullptr) {
    item.reset(top->makeNotation(loc, field));
  } else {
    const fmtref cls = classofwindow(top->getwnd());
    fmtty type = 0;
    if (fmtref::isvalid(cls)) cls.app->getty(cls.cls, type);
    if (fmtref::isvalid(cls)) item.reset(tqiAppfmt::make(loc, cls, type, nullptr, 0));
  }
  // The item stays owned here and is deleted on return. It is null when neither a field's item nor
  // a valid class could be had.
  ebrowser::modifyfield(item.get(), !mContextNode->hasColumnData);
}

// Three kinds have icons of their own and are settled before the kind is turned into a field type.
// A result of 0 means no icon, and nodeText then writes no icon escape.
int32_t tqfFlTree::fieldIcon(tqfld* field) const {
  if (field->kind() == kKindExternal) return kIconExternal;
  if (field->kind() == kKindStatusBar) return kIconStatusBar;
  if (field->kind() == kKindSectionMarker) return kIconSection;
  short type = -1;
  // A background object's field type is its object's kind.
  if (const auto* wrapper = dynamic_cast<const tqfBobj*>(field); wrapper != nullptr && wrapper->object() != nullptr)
    type = wrapper->object()->kind;
  else if (!tqfld::convQftToType(field->kind(), type))
    return 0;
  return ICNfieldIconId(type);
}

// A null field stands for the class itself, which has methods.
bool tqfFlTree::hasMethods(tqfld* field) const {
  return field == nullptr || !(background(field) || field->kind() == kKindStatusBar);
}

std::string tqfFlTree::nodeText(tqfld* field) {
  std::string name = fieldName(field);
  std::string text;
  if (options & kOptIcons) {
    if (const int32_t icon = fieldIcon(field)) escape(text, kEscIcon, static_cast<uint32_t>(icon));
    // Written even when the field has no icon, so that the names of all lines with icons switched
    // on start at the same position.
    escape(text, kEscPosition, kNamePosition);
  }
  text += name;
  // A field locked in design (and not inherited) shows the lock after it.
  if ((options & kOptIcons) && field->classlevel() == 0 && (field->designlook() & tqfld::kLookLocked)) {
    text += ' ';
    escape(text, kEscLock, kLockIcon);
  }
  return text.substr(0, nodeItem::kMostText);
}

std::string tqfFlTree::getRootText() {
  str255 name;
  if (mOwner != nullptr) mOwner->className(name);
  std::string text;
  if (options & kOptIcons) {
    if (const int32_t icon = rootIcon()) escape(text, kEscIcon, static_cast<uint32_t>(icon));
    escape(text, kEscPosition, kNamePosition);
  }
  return text + std::string(name.view());
}

// Stores the field under its unique id before the node exists, so that fieldof can answer for the
// node at once. The report tree replaces this with idents of its own.
int32_t tqfFlTree::identFor(tqfld* field) {
  mFields[field->uniqueid()] = field;
  return field->uniqueid();
}

// Adds one line for a field, at a position counted from 1, with 0 meaning the end. It does not add
// the fields inside it; the caller does that with loadChildFields on the returned node.
nodeItem* tqfFlTree::addFieldNode(tqfld* field, nodeItem* parent, int32_t position) {
  nodeItem* node = addNewItem(nodeText(field), identFor(field), 0, false, parent, position, nullptr, nullptr, true);
  if (node == nullptr) return nullptr;
  node->setflag(kMarked, isSelected(field));
  // A field a superclass defines shows in the designer's inherited colour.
  if (isInherited(field)) node->textColour = tqfld::inheritedColour();
  // Added before the caller loads the child fields, so on a fresh load the data lines stand above
  // the lines of the fields inside.
  addDataNode(node, field);
  return node;
}

// The text of a line that stands for no field, such as a menu or a data line, laid out as nodeText
// lays out a field's, so that both line up.
std::string tqfFlTree::iconText(int32_t icon, const std::string& text) const {
  std::string out;
  if (options & kOptIcons) {
    escape(out, kEscIcon, static_cast<uint32_t>(icon));
    escape(out, kEscPosition, kNamePosition);
  }
  return out + text;
}

locptype tqfFlTree::editorLocp() const {
  locptype loc;
  if (tqwfld* top = editor()) top->getLocp(loc, 0);
  return loc;
}

// Adds the data view's lines below a node: the data name, then the designer property's lines. A
// null field means the class itself, which has no data name line. Outside the data view it does
// nothing, so callers need not ask first.
void tqfFlTree::addDataNode(nodeItem* node, tqfld* field) {
  if (!(options & kOptDataView) || node == nullptr) return;
  const fmtref cls = tqfFieldList::classOf(editor());
  if (cls.app == nullptr) return;
  locptype at;
  at.set(cls);
  // Record 0 means that the field has no record in the class, so there is nothing to read for it.
  const short number = field != nullptr ? recordOf(field) : 0;
  if (field != nullptr && number == 0) return;
  // The field's data name.
  if (field != nullptr)
    if (const std::string name = dataName(field); !name.empty())
      addNewItem(iconText(kIconDataName, name), 0, 0, false, node, 0, nullptr, nullptr, true);
  // The lines of its designer property (the class's: first under the root).
  valpasstype none(nullptr, at, nullptr, 0);
  fldval lines;
  bool answered = false;
  if (field != nullptr) {
    answered = wrobjattr::designerattrib(nullptr, cls, number, kAttDesigner, kOpGet, 0, none, lines);
  } else {
    // The class has to be held while its head attribute is read; when it cannot be had, no lines
    // are added.
    classholder c(cls);
    answered = c.get() != nullptr && c.get()->headattrib(nullptr, kAttDesigner, kOpGet, 0, none, lines);
  }
  // A field's lines go to the end of its node. The class's go in at 1, 2, 3 and so on, ahead of
  // the lines the root already has.
  if (answered) addDataLines(lines, node, field != nullptr);
}

// Adds one tree line for each line of the list. An empty value or one that is no list adds
// nothing.
void tqfFlTree::addDataLines(const fldval& value, nodeItem* node, bool atEnd) {
  lsttype* list = const_cast<fldval&>(value).getlist(0, 1, 0);
  if (list == nullptr || list->linecnt() == 0) return;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    const auto column = [&](short c) {
      fldval v;
      str255 text;
      // A list with fewer columns gives empty text for the missing ones, so the row still has its
      // four cells in place.
      if (c <= list->colcnt()) {
        list->getcval(line, c, kCharacter, 0, v);
        v.getchar(text, 0);
      }
      return std::string(text.view());
    };
    // Shown in the tree's columns: columns 3, 5, 4 and 6 of the line.
    const std::string row = "\t" + column(3) + "\t" + column(5) + "\t" + column(4) + "\t" + column(6);
    // A list line of A, B, C, D, E, F shows A as the line's text and C, E, D, F in the columns; B
    // is not shown. The ident 0 marks the line as one without a field.
    addNewItem(iconText(kIconDataLine, column(1)), 0, 0, false, node, atEnd ? 0 : line, &row, nullptr, true);
  }
}

// Empties the tree and everything that points into it. The texts and scroll position kept by
// saveExpanded are not touched, so calling that first and loadFields with restoreExpansion
// afterwards brings the open lines back.
void tqfFlTree::clearContents(bool redraw, bool quiet) {
  const uchar was = mode();
  // Holds drawing off while the nodes go, and keeps the keep-data setting as it was. The mode
  // saved above is put back in full once the tree is cleared.
  if (quiet) setMode(1, 1, (was & kKeepData) ? 1 : 0);
  clearTree();
  if (quiet) setMode((was & kDeferDraw) ? 1 : 0, (was & kNoRedraw) ? 1 : 0, (was & kKeepData) ? 1 : 0);
  mRoot = nullptr;
  mFields.clear();
  forgetKeys();
  // The context menu's node has been deleted with the rest, so the kept pointers must not outlive
  // it.
  mContextField = nullptr;
  mContextNode = nullptr;
  setcline(0, 0, 0, 0);
  if (redraw && haswindow()) inval(nullptr);
}

// Builds the whole tree for the class shown: settings for the view, the root, then the lines below
// it. It does not empty the tree first, so a tree already loaded needs clearContents before. The
// order of the calls below settles the order of the lines under the root.
void tqfFlTree::loadFields(tqwfld* shown, bool restoreExpansion) {
  if (shown == nullptr || mOwner == nullptr) return;
  // The data view is a designer class's only.
  if (const fmtref cls = tqfFieldList::classOf(shown); cls.app == nullptr || !cls.isQUorvelClass())
    options = static_cast<uchar>(options & ~kOptDataView);
  // The indent has to be set from the view finally in force, so this comes after the data view may
  // have been switched off above.
  indent = (options & kOptDataView) ? mDefaultIndent : static_cast<int16_t>(mDefaultIndent + kPlainIndentExtra);
  extraLineSpacing = (options & kOptIcons) ? kSpacingIcons : kSpacingPlain;
  headingHidden = (options & kOptDataView) ? 0 : 1;
  setDataColumns();
  mRoot = addNewItem(getRootText(), kRootIdent, 0, false, nullptr, 0, nullptr, nullptr, true);
  if (mRoot == nullptr) return;
  mRoot->setflag(nodeItem::kExpandable, true);
  // The root's mark stands for the class itself being chosen, which is so when no field is
  // selected. fieldSelected and syncMarks keep to the same rule.
  mRoot->setflag(kMarked, !anySelected());
  addDataNode(mRoot, nullptr);
  // Menus and tool groups are inserted by position from the top, so they end up above the class's
  // data lines added just before. The fields are appended after them all.
  addMenubars(mRoot);
  addToolbars(mRoot);
  loadChildFields(shown, mRoot);
  // Opened with scrolling held off, so that a large class is drawn once.
  disableScrolling(true);
  // The root is opened before restoreExpanded, so that the lines below it are showing when they
  // are opened in turn.
  setNodeOpen(mRoot, true);
  if (restoreExpansion) restoreExpanded();
  disableScrolling(false);
  // A fresh load starts on the first line; a restored one gets its old scroll position from
  // restoreExpanded instead.
  if (!restoreExpansion) setcline(1, 0, 0, 0);
  if (haswindow()) inval(nullptr);
}

// Sets the columns for the data view, or removes them in the plain view. The widths live in
// mWidths from the first use on, so later loads do not read the settings again.
void tqfFlTree::setDataColumns() {
  if (!(options & kOptDataView)) {
    clearOldColumnNames();
    return;
  }
  str255 names;
  rstr(kResColumns, names);
  setColumnNames(std::string(names.view()));
  // The widths the list's settings keep, taken on first use.
  if (mWidths.empty()) {
    // The columns' present widths are taken first as defaults; the settings are then read over
    // them.
    for (int16_t c = 1; c <= columnCount(); ++c) mWidths.push_back(columnat(c).width);
    if (mOwner != nullptr && !mWidths.empty())
      CFGgetConfigArray(mOwner->group(), tqfFieldList::kSettingWidths, mWidths.data(), static_cast<short>(mWidths.size()));
  }
  int32_t x = 0;
  for (int16_t c = 1; c <= columnCount() && c <= static_cast<int16_t>(mWidths.size()); ++c) {
    // Edges are running sums of the widths: widths of 100, 60 and 40 set the edges at 100, 160 and
    // 200.
    x += mWidths[static_cast<size_t>(c - 1)];
    setEdge(c, x);
  }
}

// Brings a node to the wanted state and returns whether it is in it. A node already there counts
// as done. False means an invalid node or a refusal.
bool tqfFlTree::setNodeOpen(nodeItem* node, bool open) {
  if (!nodeItem::isValid(node)) return false;
  if (node->expanded() == open) return true;
  const int32_t line = isNodeVisible(node);
  if (line > 0 && !node->children.empty()) {
    expandCollapseNode(line, false);
    // The state is read back because the opening can be refused on the way, as the report tree
    // does for a collapsed section.
    return node->expanded() == open;
  }
  // A node without lines below it, or not shown, only takes the flag; a
  // refusal of the tree's owner still holds.
  if (open && WndProc(kMsgTree, kCodeExpand, reinterpret_cast<intptr_t>(node)) == 0) return false;
  node->setflag(nodeItem::kExpanded, open);
  return true;
}

// Updates the mark of one field after its selection changed, without walking the whole tree as
// syncMarks does. Only the root may change with it.
void tqfFlTree::fieldSelected(tqfld* field) {
  nodeItem* node = nodeof(field);
  if (node == nullptr) return;
  const bool marked = isSelected(field);
  node->setflag(kMarked, marked);
  invalTreeNode(node);
  // When the field itself is selected, the root cannot be marked and the other fields need not be
  // asked.
  const bool rootMarked = !marked && !anySelected();
  if (root() != nullptr && ((mRoot->nodeFlags & kMarked) != 0) != rootMarked) {
    mRoot->setflag(kMarked, rootMarked);
    invalTreeNode(mRoot);
  }
}

// Brings every mark in line with the design's selection. Lines without a field are never marked,
// and only lines whose mark changes are redrawn.
void tqfFlTree::syncMarks() {
  if (root() == nullptr) return;
  for (nodeItem* node : allNodes()) {
    tqfld* field = fieldof(node);
    const bool marked = field != nullptr && isSelected(field);
    if (((node->nodeFlags & kMarked) != 0) != marked) {
      node->setflag(kMarked, marked);
      invalTreeNode(node);
    }
  }
  const bool rootMarked = !anySelected();
  if (((mRoot->nodeFlags & kMarked) != 0) != rootMarked) {
    mRoot->setflag(kMarked, rootMarked);
    invalTreeNode(mRoot);
  }
}

void tqfFlTree::setMVdata(tqfld* field) {
  nodeItem* node = field != nullptr ? nodeof(field) : root();
  if (node == nullptr || (field != nullptr && field->kind() == kKindStatusBar)) return;
  // The children are copied because deleting changes the node's own list. Lines for fields have an
  // ident above 0 and stay.
  for (nodeItem* child : std::vector<nodeItem*>(node->children))
    if (child->ident == 0) deleteNode(child, false, true, false);
  addDataNode(node, field);
  doSetScrollRangeAndAmount(0);
  if (haswindow()) inval(nullptr);
}

// Rewrites the root's text and the fields' texts in place, so that nodes, marks and open lines
// stay. The horizontal range is worked out again, as the texts' widths may have changed.
void tqfFlTree::updateText() {
  if (root() == nullptr) return;
  mRoot->text = getRootText();
  for (nodeItem* node : allNodes())
    if (tqfld* field = fieldof(node)) node->text = nodeText(field);
  calcHorzScroll();
  if (haswindow()) inval(nullptr);
}

void tqfFlTree::classRenamed() {
  if (root() == nullptr) return;
  mRoot->text = getRootText();
  invalTreeNode(mRoot);
}

// Icons are part of the texts, so switching them means building the texts anew, not just
// redrawing. The line spacing changes as well, which is why the scroll range is set again.
void tqfFlTree::doShowFieldIconsCmd() {
  options ^= kOptIcons;
  extraLineSpacing = (options & kOptIcons) ? kSpacingIcons : kSpacingPlain;
  WndProc(hwnd(), 1029, 0, 0, 0);
  doSetScrollRangeAndAmount(0);
  updateText();
}

void tqfFlTree::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool) {
  // A line shows the design's selection, not the list's.
  const nodeItem* node = nodeAt(line);
  tqfTreeList::drawSingleLine(dc, r, line, node != nullptr && (node->nodeFlags & kMarked) != 0);
}

// Passes a click on a line to the design. The marks are synced first because clickField goes by
// whether the field was selected before the click, and again afterwards to show the outcome. A
// line without a field changes nothing.
void tqfFlTree::clickNode(nodeItem* node, bool shift, bool control) {
  if (!nodeItem::isValid(node) || editor() == nullptr) return;
  syncMarks();
  if (node == mRoot) clickRoot();
  else if (tqfld* field = fieldof(node)) clickField(field, shift, control, (node->nodeFlags & kMarked) != 0);
  syncMarks();
}

// While held off, scroll messages are swallowed. Letting scrolling go works out both ranges again,
// which catches up with the lines added meanwhile.
void tqfFlTree::disableScrolling(bool on) {
  if (on) {
    options |= kOptNoScrolling;
    return;
  }
  options = static_cast<uchar>(options & ~kOptNoScrolling);
  calcHorzScroll();
  doSetScrollRangeAndAmount(0);
}

bool tqfFlTree::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  if (options & kOptNoScrolling) return true;
  return tqfTreeList::scroll(hwnd, msg, code, position, notify);
}

// The node, the box and the modifier keys are read before the base handles the press, because the
// base may open or close a node and so move the lines under the point.
bool tqfFlTree::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMlButtonDown || point == nullptr) return tqfTreeList::mouse(hwnd, msg, k, point, mayRunMethods);
  const int32_t line = lineNumberFromPoint(*point);
  nodeItem* node = line > 0 ? nodeAt(line) : nullptr;
  // A press on the expand box only opens or closes.
  bool onBox = false;
  if (node != nullptr && !node->children.empty()) {
    const qrect box = getExpandCollapseBoxForNode(line, node);
    // Only the horizontal place is compared, as the line found from the point already settles the
    // vertical one.
    onBox = point->h >= box.left && point->h <= box.right;
  }
  const bool shift = k != nullptr && k->isshift(), control = k != nullptr && k->iscontrol();
  const bool done = tqfTreeList::mouse(hwnd, msg, k, point, mayRunMethods);
  if (node != nullptr && !onBox) clickNode(node, shift, control);
  return done;
}

// Backspace is used up here even when nothing was selected and nothing was deleted; it does not
// reach the base.
bool tqfFlTree::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && k->getvchar() == vkBackspace && editor() != nullptr) {
    deleteSelection();
    return true;
  }
  return tqfTreeList::key(hwnd, msg, k, mayRunMethods);
}

// Remembers what the menu was opened on, for contextField and modifyContextLine, and sets up its
// commands for that line. Outside the data view the Modify command is taken out altogether rather
// than disabled.
void tqfFlTree::fillContextMenu(nodeItem* node, qmenu& menu) {
  mContextField = fieldof(node);
  mContextUnique = mContextField != nullptr ? mContextField->uniqueid() : 0;
  mContextNode = node;
  menu.open(tqfFieldList::kContextMenu, tqfFieldList::kContextMenu);
  const bool isRoot = node != nullptr && node == mRoot;
  const bool methods = node != nullptr && (isRoot || (mContextField != nullptr && hasMethods(mContextField)));
  menu.enable(tqfFieldList::kCmdMethods, methods ? 1 : 0);
  menu.check(tqfFieldList::kCmdIcons, (options & kOptIcons) ? 1 : 0);
  if (!(options & kOptDataView)) {
    menu.delline(tqfFieldList::kCmdModify);
    return;
  }
  // Modify: on lines that stand for no field, below the class or a field
  // of this class's own.
  bool modify = false;
  if (node != nullptr && !methods && nodeItem::isValid(node->parentNode)) {
    tqfld* parent = fieldof(node->parentNode);
    modify = node->parentNode == mRoot || (parent != nullptr && parent->classlevel() == 0 && !background(parent));
  }
  menu.enable(tqfFieldList::kCmdModify, modify ? 1 : 0);
}

// Serves both the mouse and the keyboard. A point of -1, -1 means the keyboard, and the current
// line is used then. Where there is no line, the base takes the request.
int32_t tqfFlTree::contextMenuRequest(FLDcontextMenuRequest& request) {
  const bool fromKeys = request.point.h == -1 && request.point.v == -1;
  int32_t line = fromKeys ? curLine() : lineNumberFromPoint(request.point);
  nodeItem* node = line > 0 ? nodeAt(line) : nullptr;
  if (node == nullptr) return tqfTreeList::contextMenuRequest(request);
  qpoint at = request.point;
  if (fromKeys) at = qpoint{static_cast<int16_t>(line * lineheight() + linestop()), 0};
  // The line becomes the current one before the menu shows, so that what is picked concerns the
  // line the user sees marked as current.
  setcline(line, 1, 1, 0);
  qmenu menu;
  fillContextMenu(node, menu);
  std::vector<fldmenuservice::menuline> lines;
  // Starts from 0 and lets the menu step the id on to its next line until there are none. The
  // texts and states are copied out for the service that shows the menu.
  for (int32_t id = 0; menu.nextline(id);) {
    str255 text;
    menu.gettext(id, text);
    lines.push_back({id, std::string(text.view()), menu.isenabled(id), menu.ischecked(id)});
  }
  bool opened = false;
  const int32_t picked = fldmenusvc().popuplines(tqfFieldList::kContextMenu, hwnd(), at, lines, opened);
  // A pick of 0 means nothing was chosen. The command goes to the owner, which acts for the tree.
  if (picked != 0 && mOwner != nullptr) mOwner->doLocMenu(picked);
  return opened ? kCtxFilled : kCtxNone;
}

bool tqfFlTree::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                         uchar mayRunMethods) {
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  if (msg != kMsgDragDrop || wParam != kDragSetType || !FLDdragDrop::isValid(drag) || editor() == nullptr)
    return tqfTreeList::dragDrop(h, msg, wParam, lParam, mayRunMethods);
  nodeItem* node = getCurrentNode();
  tqfld* field = fieldof(node);
  // Only the class and its fields can be dragged; a data line, menu or tool group has no field, so
  // the drag is refused.
  if (node == nullptr || (node != mRoot && field == nullptr)) return false;
  tqwfld* top = editor();
  const locptype loc = editorLocp();
  // The root drags the class's window itself, other lines their field.
  tqitemref* item = top->makeNotation(loc, field != nullptr ? field : top);
  if (item == nullptr) return false;
  drag->setDragType(kDragData);
  drag->getDragValue(1).setitemref(item, 1);
  return true;
}

// Removes a line but not its entry in mFields. The entry does no harm to lookups, as fieldof
// starts from a node and checks the field as well.
void tqfFlTree::forget(nodeItem* node) {
  if (nodeItem::isValid(node)) deleteNode(node, false, true, false);
}

// --- the window editors' tree ---

std::string tqfWflTree::fieldName(tqfld* field) {
  if (field->kind() == kKindStatusBar) {
    str255 text;
    rstr(kResStatusBar, text);
    return std::string(text.view());
  }
  str255 text;
  tqfWindowFieldList::getNodeText(editor(), field, text);
  return std::string(text.view());
}

std::string tqfWflTree::dataName(tqfld* field) const {
  // The design field answers with the name it has now.
  const fmtref cls = tqfFieldList::classOf(editor());
  locptype at;
  at.set(cls);
  tqitemref item;
  valpasstype none(&item, at, nullptr, 0);
  fldval data;
  str255 text;
  // When the field does not answer, the text stays empty and addDataNode leaves the data name line
  // out.
  if (field->udAttrib(&item, kAttDataName, kOpGet, 0, none, data)) data.getchar(text, 0);
  return std::string(text.view());
}

short tqfWflTree::recordOf(tqfld* field) const {
  // A background object's record lies past the fields'.
  return field->udnumber();
}

int32_t tqfWflTree::rootIcon() const {
  const short type = mOwner != nullptr ? mOwner->classType() : kClassWindow;
  return type == kClassRemoteForm ? cbrtypes::icon(kClassRemoteForm) : cbrtypes::icon(kClassWindow);
}

bool tqfWflTree::isSelected(tqfld* field) const { return field->isdesignselected(); }

bool tqfWflTree::isInherited(tqfld* field) const { return field->classlevel() != 0; }

bool tqfWflTree::anySelected() const { return editor() != nullptr && designsel::countSelected(editor()) > 0; }

// Deselects every field, which leaves the class chosen; the syncMarks that follows in clickNode
// then marks the root. The walk starts from null, and belowChild moves it on to the next field.
void tqfWflTree::clickRoot() {
  tqwfld* top = editor();
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
    if (at->isdesignselected()) designsel::selectField(top, at, false);
}

// A plain click leaves just this field selected, even when it was one of several. With shift or
// control the other fields keep their state and this one is switched: selected if it was not,
// deselected if it was.
void tqfWflTree::clickField(tqfld* field, bool shift, bool control, bool marked) {
  tqwfld* top = editor();
  if (!shift && !control)
    for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
      if (at != field && at->isdesignselected()) designsel::selectField(top, at, false);
  // The pane that holds the field comes forward first.
  showPaneOf(field);
  // A click without shift on the field selected alone keeps it selected.
  const bool alone = !shift && !control && marked;
  designsel::selectField(top, field, alone || !marked);
}

// Returns false with nothing selected, so that no key is sent that the editor could take for
// something else.
bool tqfWflTree::deleteSelection() {
  tqwfld* top = editor();
  if (top == nullptr || designsel::countSelected(top) == 0) return false;
  // The design's own key: the editor deletes its selection.
  const qkey k = makekey(vkBackspace, 0, 0, 0);
  if (auto* wnd = dynamic_cast<tqfWndMod*>(top)) return wnd->doDesignKey(k);
  // The key call wants a key it may change, so it gets a copy.
  qkey sent = k;
  return top->key(top->hwnd(), kWMkeyDown, &sent, 1);
}

// Adds a line for each class field in the container and goes on below each. Fields are gathered
// first and sorted by number, since the order of the windows need not be that of the class.
void tqfWflTree::loadChildFields(tqfld* container, nodeItem* node) {
  // A subwindow's fields are its own class's.
  if (container->kind() == kKindSubwindow && container != editor()) return;
  std::vector<tqfld*> listed;
  const auto collect = [&](auto& self, tqfld* holder) -> void {
    for (tqfld* child = holder->firstchild(); child != nullptr; child = child->nextsibling()) {
      const int32_t kind = child->kind();
      // Skipped together with all they hold; the data view lists menus and tool groups through
      // addMenubars and addToolbars.
      if (kind == kKindMenubar || kind == kKindToolbarManager || kind == kKindToolGroup) continue;
      // Fields not made from the class (a tab pane's panes) add their
      // class fields to the same node.
      if ((child->state(3) & tqfld::kState3UserDefined) || kind == kKindStatusBar) listed.push_back(child);
      else self(self, child);
    }
  };
  collect(collect, container);
  // Being stable, the sort leaves fields with equal numbers in the order they were found, so the
  // first one found is the one kept below. Numbers 3, 1, 3, 0, 0 become 0, 0, 1, 3, 3, and the
  // second 3 gets no line.
  std::stable_sort(listed.begin(), listed.end(), [](tqfld* a, tqfld* b) { return a->udnumber() < b->udnumber(); });
  int16_t last = -1;
  for (tqfld* field : listed) {
    const int16_t number = field->udnumber();
    // Only the first of the fields with one number, but for 0 and 16384.
    if (number == last && number != 0 && number != tqwfld::kMostUdNumber + 1) continue;
    last = number;
    if (nodeItem* child = addFieldNode(field, node, 0)) loadChildFields(field, child);
  }
}

// Lists the menus of the window's menu bar and their lines, in the data view and only while the
// bar is showing. Putting menu n at position n keeps the bar's order and places the menus above
// the root's other lines.
void tqfWflTree::addMenubars(nodeItem* root) {
  if (!(options & kOptDataView) || root == nullptr) return;
  auto* window = dynamic_cast<tqfWndopen*>(editor());
  auto* bar = window != nullptr ? dynamic_cast<tqfWndMenubar*>(window->getmenubarfield()) : nullptr;
  if (bar == nullptr || !bar->haswindow() || !WNDisWindowVisible(bar->hwnd())) return;
  for (int16_t n = 1; n <= bar->count(); ++n) {
    // A menu class by its name, a built-in menu by its title.
    const menuinst* menu = bar->menuat(n);
    const fmtref cls = menu != nullptr ? menu->getfref() : fmtref{};
    str255 name;
    if (tqappfile::isvalid(cls.app)) cls.app->getname(cls.cls, name);
    const std::string text = name.empty() ? bar->titletext(n) : std::string(name.view());
    nodeItem* node = addNewItem(iconText(kIconMenu, text), 0, 0, false, root, n, nullptr, nullptr, true);
    classholder held(cls);
    // A built-in menu has no class to hold, so it gets its own line but none below it.
    if (node == nullptr || held.get() == nullptr) continue;
    appfmt& fmt = *held.get();
    locptype at;
    at.set(cls);
    // The lines of a menu class are numbered from 1, and the same number names the line and reads
    // its designer property.
    const short lines = menufmt(fmt, cls).count();
    for (short line = 1; line <= lines; ++line) {
      str255 lineName;
      fmt.getfldname(line, lineName);
      nodeItem* child =
          addNewItem(iconText(kIconMenuLine, std::string(lineName.view())), 0, 0, false, node, 0, nullptr, nullptr, true);
      valpasstype none(nullptr, at, nullptr, 0);
      fldval designer;
      bool changed = false;
      if (child != nullptr && menulineattrib(nullptr, fmt, cls, line, kAttDesigner, kOpGet, none, designer, changed))
        addDataLines(designer, child, true);
    }
  }
}

// The counterpart of addMenubars for the window's toolbar. It runs after it, so tool groups come
// to stand above the menus.
void tqfWflTree::addToolbars(nodeItem* root) {
  if (!(options & kOptDataView) || root == nullptr) return;
  auto* window = dynamic_cast<tqfWndopen*>(editor());
  auto* bar = window != nullptr ? dynamic_cast<tqfToolbar*>(window->gettoolbarfield()) : nullptr;
  if (bar == nullptr || bar->kind() != tqfToolbar::kWindowKind || !bar->haswindow() || !WNDisWindowVisible(bar->hwnd()))
    return;
  for (tqfToolGroup* group : bar->toolgroups()) {
    const appinst* inst = group->instance();
    const fmtref cls = inst != nullptr ? inst->getfref() : fmtref{};
    str255 name;
    if (tqappfile::isvalid(cls.app)) cls.app->getname(cls.cls, name);
    // Each group goes in at position 1, so a later group stands above the ones before it.
    nodeItem* node = addNewItem(iconText(kIconToolGroup, std::string(name.view())), 0, 0, false, root, 1, nullptr,
                                nullptr, true);
    classholder held(cls);
    if (node == nullptr || held.get() == nullptr) continue;
    appfmt& fmt = *held.get();
    locptype at;
    at.set(cls);
    const short tools = static_cast<short>(group->tools().size());
    for (short tool = 1; tool <= tools; ++tool) {
      str255 toolName;
      fmt.getfldname(tool, toolName);
      const int32_t icon = methicons::ownericon(cls, tool).id;
      nodeItem* child = addNewItem(iconText(icon, std::string(toolName.view())), 0, 0, false, node, 0, nullptr,
                                   nullptr, true);
      valpasstype none(nullptr, at, nullptr, 0);
      fldval designer;
      bool changed = false;
      // Tools are read by the same call as menu lines, with the tool's number in place of the
      // line's.
      if (child != nullptr && menulineattrib(nullptr, fmt, cls, tool, kAttDesigner, kOpGet, none, designer, changed))
        addDataLines(designer, child, true);
    }
  }
}

// Finds the node a field's line belongs under, by the rule loadChildFields uses: holders not made
// from the class, such as a tab pane's panes, are passed over. Null when the field is not within
// the editor or its holder has no line.
nodeItem* tqfWflTree::holderNode(tqfld* field) {
  tqwfld* top = editor();
  for (tqfld* holder = field->parent(); holder != nullptr; holder = holder->parent()) {
    if (holder == top) return root();
    if (holder->state(3) & tqfld::kState3UserDefined) return nodeof(holder);
  }
  return nullptr;
}

// Gives the position, from 1, that keeps the field lines in number order, or 0 for the end. With a
// data line and then fields 2 and 5, field 3 gets position 3: the data line is passed over but
// still counted.
int32_t tqfWflTree::placeFor(nodeItem* holder, tqfld* field) {
  const bool object = field->udnumber() > tqwfld::kMostUdNumber;
  for (size_t i = 0; i < holder->children.size(); ++i) {
    tqfld* at = fieldof(holder->children[i]);
    if (at == nullptr) continue;
    if (at->udnumber() >= field->udnumber() || (at->udnumber() > tqwfld::kMostUdNumber && !object))
      return static_cast<int32_t>(i + 1);
  }
  return 0;
}

// Adds the line of a new field together with those of the fields inside it. A field already listed
// is left as it is, so calling it twice adds no second line.
void tqfWflTree::insUdName(tqfld* field) {
  if (!tqfld::isValid(field) || nodeof(field) != nullptr) return;
  nodeItem* holder = holderNode(field);
  if (holder == nullptr) return;
  if (nodeItem* node = addFieldNode(field, holder, placeFor(holder, field))) loadChildFields(field, node);
  doSetScrollRangeAndAmount(0);
  if (haswindow()) inval(nullptr);
}

// Has to be called while the field still exists, since its node is found by the field's unique id.
// Lines of fields already gone are cleared by dropGone.
void tqfWflTree::delUdName(tqfld* field) {
  if (!tqfld::isValid(field) || field->kind() == kKindStatusBar) return;
  forget(nodeof(field));
  if (haswindow()) inval(nullptr);
}

// Takes the line out and puts it in again, so that holder and place are worked out from the
// field's present parent and number. The old line must go first, as insUdName does nothing for a
// field that has one. A field without a line gets none here.
void tqfWflTree::moveUdName(tqfld* field) {
  dropGone();
  nodeItem* node = nodeof(field);
  if (node == nullptr) return;
  forget(node);
  insUdName(field);
}

// Renews the line's text after a change of name, or adds the line when the field has none yet.
void tqfWflTree::setUdName(tqfld* field) {
  if (!tqfld::isValid(field) || field->kind() == kKindStatusBar) return;
  if (nodeItem* node = nodeof(field)) {
    node->text = nodeText(field);
    invalTreeNode(node);
  } else {
    insUdName(field);
  }
}

// Removes the lines whose fields no longer exist, one a round. The list is fetched anew each time,
// because deleting a node may take others in the list with it. Lines with ident 0 never had a
// field and stay.
void tqfWflTree::dropGone() {
  for (;;) {
    nodeItem* gone = nullptr;
    for (nodeItem* node : allNodes())
      if (node->ident > 0 && fieldof(node) == nullptr) {
        gone = node;
        break;
      }
    if (gone == nullptr) return;
    forget(gone);
  }
}

// --- the report editor's tree ---

tqfRepModClient* tqfRflTree::designer() const {
  auto* rep = dynamic_cast<tqfRepMod*>(editor());
  return rep != nullptr ? rep->designer() : nullptr;
}

// The object's place in the designer's list, found by its field or by its section marker; -1 when
// it is neither. The index holds only as long as the list does not change, so nodes keep a key
// instead.
int32_t tqfRflTree::indexof(const tqfld* field) const {
  const tqfRepModClient* shown = designer();
  if (shown == nullptr || field == nullptr) return -1;
  const std::vector<tqfRepModClient::object>& objects = shown->objects();
  for (size_t i = 0; i < objects.size(); ++i)
    if (static_cast<const tqfld*>(objects[i].field) == field || static_cast<const tqfld*>(objects[i].markerfield) == field)
      return static_cast<int32_t>(i);
  return -1;
}

// Hands out a new ident and keeps the object's key under it: its ident, whether it is a section,
// and its class level. The line thus finds its object again wherever it then stands in the
// designer's list. A field that is no object gets an empty key.
int32_t tqfRflTree::identFor(tqfld* field) {
  const tqfRepModClient* shown = designer();
  const int32_t index = indexof(field);
  objectkey key;
  if (shown != nullptr && index >= 0) {
    const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(index)];
    key = objectkey{o.ident, o.section, o.level};
  }
  mKeys[++mNextIdent] = key;
  return mNextIdent;
}

// All three parts have to match, as the ident alone does not tell an object from one of another
// level or a section from a field.
int32_t tqfRflTree::keyindex(const objectkey& key) const {
  const tqfRepModClient* shown = designer();
  if (shown == nullptr) return -1;
  const std::vector<tqfRepModClient::object>& objects = shown->objects();
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].ident == key.ident && objects[i].section == key.section && objects[i].level == key.level)
      return static_cast<int32_t>(i);
  return -1;
}

tqfld* tqfRflTree::fieldof(const nodeItem* node) const {
  if (!nodeItem::isValid(node) || node->ident <= 0) return nullptr;
  auto it = mKeys.find(node->ident);
  const int32_t index = it != mKeys.end() ? keyindex(it->second) : -1;
  if (index < 0) return nullptr;
  // The designer is there for certain at this point, since keyindex gives -1 without one. For a
  // section the marker is the field the tree works with.
  const tqfRepModClient::object& o = designer()->objects()[static_cast<size_t>(index)];
  return o.section ? static_cast<tqfld*>(o.markerfield) : static_cast<tqfld*>(o.field);
}

// Compares by index in the designer's list, so a section is found by its marker as well as by its
// field. Lines without a field have no key and are passed over.
nodeItem* tqfRflTree::nodeof(const tqfld* field) {
  const int32_t index = indexof(field);
  if (index < 0 || root() == nullptr) return nullptr;
  for (nodeItem* node : allNodes())
    if (auto it = mKeys.find(node->ident); it != mKeys.end() && keyindex(it->second) == index) return node;
  return nullptr;
}

// As fieldof, but gives the object's index, for callers that need the object's state and not its
// field.
int32_t tqfRflTree::objectof(const nodeItem* node) const {
  if (!nodeItem::isValid(node) || node->ident <= 0) return -1;
  auto it = mKeys.find(node->ident);
  return it != mKeys.end() ? keyindex(it->second) : -1;
}

// Reads the data name from the class's record by number, where the window tree asks the field
// itself. Empty when there is no designer, no record or no answer.
std::string tqfRflTree::dataName(tqfld* field) const {
  const tqfRepModClient* shown = designer();
  const short number = recordOf(field);
  if (shown == nullptr || number == 0) return std::string();
  locptype at;
  at.set(shown->displayedclass());
  valpasstype none(nullptr, at, nullptr, 0);
  fldval data;
  str255 text;
  if (wrobjattr::recordattrib(nullptr, shown->displayedclass(), number, false, kAttDataName, kOpGet, 0, none, data))
    data.getchar(text, 0);
  return std::string(text.view());
}

// An unknown field gives 0, on which addDataNode adds nothing.
short tqfRflTree::recordOf(tqfld* field) const {
  const tqfRepModClient* shown = designer();
  const int32_t index = indexof(field);
  return shown != nullptr && index >= 0 ? shown->objects()[static_cast<size_t>(index)].number : 0;
}

int32_t tqfRflTree::rootIcon() const { return cbrtypes::icon(kClassReport); }

int32_t tqfRflTree::fieldIcon(tqfld* field) const {
  if (field->kind() == kKindSectionMarker) return kIconSection;
  const tqfRepModClient* shown = designer();
  const int32_t index = indexof(field);
  if (shown == nullptr || index < 0) return 0;
  const int32_t type = shown->objects()[static_cast<size_t>(index)].type;
  return ICNfieldIconId(type);
}

std::string tqfRflTree::fieldName(tqfld* field) {
  const tqfRepModClient* shown = designer();
  const int32_t index = indexof(field);
  if (shown == nullptr || index < 0) return std::string();
  const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(index)];
  // A section's line reads as its bar's name box does.
  if (o.section) return shown->shownText(o);
  const fmtref& cls = shown->displayedclass();
  // The object's data name, unless the class has its editor show names.
  {
    // The class is held only for this look at its header and let go before dataName reads the same
    // class.
    classholder c(cls);
    crbtype* head = c.get() != nullptr ? wrhead::head(*c.get()) : nullptr;
    if (head != nullptr && (head->getlong(kHeadEditorState) & kFieldNamesShown) != 0) return o.name;
  }
  const std::string data = dataName(field);
  // An object without a data name still shows its own name, so that its line is not blank.
  return data.empty() ? o.name : data;
}

bool tqfRflTree::isInherited(tqfld* field) const {
  const tqfRepModClient* shown = designer();
  const int32_t index = indexof(field);
  return shown != nullptr && index >= 0 && shown->objects()[static_cast<size_t>(index)].inherited();
}

bool tqfRflTree::isSelected(tqfld* field) const {
  const tqfRepModClient* shown = designer();
  const int32_t index = indexof(field);
  return shown != nullptr && index >= 0 && shown->isselected(index);
}

bool tqfRflTree::anySelected() const {
  const tqfRepModClient* shown = designer();
  return shown != nullptr && !shown->selected().empty();
}

void tqfRflTree::clickRoot() {
  if (tqfRepModClient* shown = designer()) shown->selectnone();
}

// Sections and objects are not kept selected together. A section's click is left to its marker, or
// with shift drops a section selection; an object's click first drops any section selection.
void tqfRflTree::clickField(tqfld* field, bool shift, bool control, bool marked) {
  tqfRepModClient* shown = designer();
  const int32_t index = indexof(field);
  if (shown == nullptr || index < 0) return;
  if (shown->objects()[static_cast<size_t>(index)].section) {
    auto* marker = dynamic_cast<tqfRepSection*>(field);
    if (!shift && marker != nullptr) marker->clickOnSection();
    else if (shift && shown->sectionselected()) shown->selectnone();
    return;
  }
  if (shown->sectionselected() || (!shift && !control)) shown->selectnone();
  shown->selectobject(index, !marked);
}

bool tqfRflTree::hasMethods(tqfld* field) const {
  if (field == nullptr) return true;
  const tqfRepModClient* shown = designer();
  const int32_t index = indexof(field);
  if (shown == nullptr || index < 0) return false;
  const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(index)];
  return o.section || o.type < kFirstBackgroundType;
}

bool tqfRflTree::deleteSelection() {
  tqfRepModClient* shown = designer();
  return shown != nullptr && !shown->selected().empty() && shown->doClear();
}

// Builds the report's two levels in one go: the sections under the node, the objects under their
// sections. The container is not used, as the designer's list holds everything.
void tqfRflTree::loadChildFields(tqfld*, nodeItem* node) {
  tqfRepModClient* shown = designer();
  mOutside = nullptr;
  if (shown == nullptr) return;
  // The sections in line order, each with the objects on its lines; the
  // objects above the first section under a line of their own.
  const std::vector<tqfRepModClient::object>& objects = shown->objects();
  std::vector<const tqfRepModClient::object*> sections;
  for (const tqfRepModClient::object& o : objects)
    if (o.section && o.markerfield != nullptr) sections.push_back(&o);
  std::stable_sort(sections.begin(), sections.end(), [](const auto* a, const auto* b) { return a->recline < b->recline; });
  std::vector<nodeItem*> nodes;
  for (const auto* s : sections) {
    // A node that could not be made is stored as null all the same, so that nodes and sections
    // keep the same index for the search below.
    nodes.push_back(addFieldNode(s->markerfield, node, 0));
    if (nodes.back() != nullptr) nodes.back()->setflag(nodeItem::kExpandable, true);
  }
  for (const tqfRepModClient::object& o : objects) {
    if (o.section || o.field == nullptr) continue;
    nodeItem* holder = nullptr;
    for (size_t k = 0; k < sections.size(); ++k)
      if (sections[k]->recline < o.recline) holder = nodes[k];
    if (holder == nullptr) {
      // The outside line is made when the first such object turns up, so a report without any does
      // not show it. It is added after the sections and has ident 0, as it stands for no object.
      if (mOutside == nullptr) {
        str255 text;
        rstr(kResOutsideSections, text);
        mOutside = addNewItem(std::string(text.view()), 0, 0, false, node, 0, nullptr, nullptr, true);
        if (mOutside != nullptr) mOutside->setflag(nodeItem::kExpandable, true);
      }
      holder = mOutside;
    }
    if (holder != nullptr) addFieldNode(o.field, holder, 0);
  }
}

// Whether a node can be opened now. A line that stands for no object needs only to be expandable;
// a section must also be neither hidden nor collapsed in the design.
bool tqfRflTree::mayOpen(const nodeItem* node) const {
  if (!nodeItem::isValid(node) || !node->expandable()) return false;
  const int32_t index = objectof(node);
  const tqfRepModClient* shown = designer();
  if (index < 0 || shown == nullptr) return true;
  const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(index)];
  return !o.section || (!o.hidden && (o.marker.markerFlags() & repmarker::kCollapsed) == 0);
}

// setNodeOpen sends the same message for a node that is not showing, so the refusal holds there
// too.
intptr_t tqfRflTree::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // A collapsed or hidden section's node does not open.
  if (message == kMsgTree && wParam == kCodeExpand && !mayOpen(reinterpret_cast<nodeItem*>(lParam))) return 0;
  return tqfFlTree::WndProc(message, wParam, lParam);
}

void tqfRflTree::sectionSelectionChanged() { syncMarks(); }

// After a section is collapsed in the design, closes its node in the tree. A section opened out
// again is not opened here; doExpandAll or the user does that.
void tqfRflTree::sectionCollapsed() {
  if (root() == nullptr) return;
  syncMarks();
  for (nodeItem* child : mRoot->children)
    if (child->expanded() && !mayOpen(child)) setNodeOpen(child, false);
}

void tqfRflTree::doExpandAll() {
  if (root() == nullptr) return;
  // The root goes first so that the lines below it are showing when they are opened.
  setNodeOpen(mRoot, true);
  for (nodeItem* child : std::vector<nodeItem*>(mRoot->children))
    if (!child->expanded() && mayOpen(child)) setNodeOpen(child, true);
}

// Renews the text of the renamed object's line. An inherited object may carry the same ident, so
// those are passed over and the class's own object is the one taken.
void tqfRflTree::newName(int32_t ident) {
  const tqfRepModClient* shown = designer();
  if (shown == nullptr) return;
  for (nodeItem* node : allNodes()) {
    const int32_t index = objectof(node);
    if (index < 0) continue;
    const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(index)];
    if (o.ident != ident || o.inherited()) continue;
    node->text = nodeText(fieldof(node));
    invalTreeNode(node);
    return;
  }
}

// Keeps the texts of the open lines directly below the root, and the scroll position. Texts are
// kept because the nodes do not outlive a reload. Lines open further down are not kept.
void tqfFlTree::saveExpanded() {
  mOpenTexts.clear();
  if (haswindow()) WNDgetScrollPos(hwnd(), kBarVertical, &mSavedScroll);
  if (root() == nullptr) return;
  for (nodeItem* child : mRoot->children)
    if (child->expanded()) mOpenTexts.push_back(child->text);
}

// Opens the first-level lines whose texts match the kept ones; a line renamed since stays closed.
// The scroll position is set last, once the lines it counts on are open again.
void tqfFlTree::restoreExpanded() {
  if (root() == nullptr) return;
  for (const std::string& text : mOpenTexts)
    if (nodeItem* node = mRoot->findNodeByName(text, false, false)) setNodeOpen(node, true);
  if (haswindow()) WNDsetScrollPos(hwnd(), kBarVertical, mSavedScroll, 1);
}
