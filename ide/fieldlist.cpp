// The field list window: its making, loading and title, its settings,
// context commands and printed tree, and the messages it passes to the
// editor it shows.
#include "ide/fieldlist.h"

#include <algorithm>

#include "core/util/resources.h"
#include "fields/editcmds.h"
#include "platform/hwnd.h"
#include "ide/fltree.h"
#include "ide/idedialog.h"
#include "ide/repfieldlist.h"
#include "ide/tqffmtref.h"
#include "ide/wfieldlist.h"
#include "platform/tqwnd.h"
#include "print/prijob.h"
#include "print/prilist.h"
#include "windows/ownwindow.h"
#include "windows/tqfwrfmt.h"

namespace {

// Keeps a tree in its own window in step with one editor: load empties the tree, notes the new
// editor and fills the tree again when the virtual shows accepts that editor. mEditor and mLoaded
// are the shared state that lets a repeated load return at once and that fieldSelected checks
// before it marks a line. A derived class constructs this base first and then hands its tree to
// finishConstruct, which applies the settings before the first load. Bringing the window to the
// front runs WndProc, then reaim, then load. Printing walks the nodes of the same tree.
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
// The window's place when none is kept: right of the editors.
constexpr qrect kDefaultPlace{80, 620, 80 + 420 - 1, 620 + 280 - 1};
// The printed tree's column headings and layout.
constexpr int32_t kPrintHeadings = 14347, kPrintLayout = 14348;
// The print columns: the name, then a data line's four columns.
constexpr int16_t kPrintColumns = 5;

}  // namespace

// The tree is left to finishConstruct because load reaches shows and className, virtual calls that
// cannot arrive in the derived class while this constructor runs.
tqfFieldList::tqfFieldList(int32_t kind, CFGgroup group, int32_t title, int32_t titleOfClass)
    : tqwfld(kind), mGroup(group), mTitle(title), mTitleOfClass(titleOfClass) {
  setWind(new tqwnd(this, kDefaultPlace, kWindowStyle, 0));
  setupInWindow();
}

tqfFieldList::~tqfFieldList() {
  // mTree is already null when windowDeleted led here, so the contents are not cleared a second
  // time.
  if (mTree != nullptr) mTree->clearContents(false, true);
  deleteownwindow(this);
}

// The window's pointer back to this object is cut first and mTree is set to null for the
// destructor's sake. The delete must stay last, as no member may be touched after it.
void tqfFieldList::windowDeleted() {
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  if (mTree != nullptr) mTree->clearContents(false, true);
  mTree = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

// Without a window the tree gets a fixed area 400 high and 280 wide, since the sides are inclusive
// and run top, left, bottom, right.
FLDcreateStruct tqfFieldList::treeRecord() {
  const qrect client = haswindow() ? idedialog::client(hwnd()) : qrect{0, 0, 399, 279};
  FLDcreateStruct t = idedialog::child(this, kTreeField, tqfTreeList::kKind, client);
  t.style |= kWSscrollBars;
  return t;
}

void tqfFieldList::finishConstruct(tqfFlTree* tree, FLDcreateStruct& create, tqwfld* editor) {
  // With no window the tree is kept as it was passed, not placed.
  mTree = static_cast<tqfFlTree*>(haswindow() ? idedialog::place(tree, create) : tree);
  if (mTree != nullptr) {
    mTree->takeDefaults();
    // Missing settings are on.
    int32_t icons = 1, dataview = 1;
    CFGgetConfigLong(mGroup, kSettingIcons, icons, 1);
    CFGgetConfigLong(mGroup, kSettingDataView, dataview, 1);
    // Each setting maps to one bit: icons 0 and data view 1 leave just kOptDataView set. The bits
    // are set before load below, so the first filling already finds them.
    mTree->options = static_cast<uchar>((icons ? tqfFlTree::kOptIcons : 0) | (dataview ? tqfFlTree::kOptDataView : 0));
    mTree->extraLineSpacing = icons ? tqfFlTree::kSpacingIcons : tqfFlTree::kSpacingPlain;
  }
  // A kept place (any side not 0) is taken, at the window's own size.
  qrect kept{};
  CFGgetConfigRect(mGroup, kept);
  if ((kept.top | kept.left | kept.bottom | kept.right) != 0 && getwnd() != nullptr) {
    // Only the top left corner comes from the settings. A kept top of 100 and left of 50 give
    // bottom 100 + 499 - 80 = 519 and right 50 + 899 - 620 = 329.
    const qrect place{kept.top, kept.left, kept.top + kDefaultPlace.bottom - kDefaultPlace.top,
                      kept.left + kDefaultPlace.right - kDefaultPlace.left};
    getwnd()->setwrect(place, 1);
  }
  load(editor, false);
  setWindowTitle();
  if (getwnd() != nullptr) getwnd()->tofront(1, 1);
}

void tqfFieldList::load(tqwfld* editor, bool restoreExpansion) {
  // mLoaded is part of the test so that an editor shows turned down before is tried again.
  if (!restoreExpansion && mLoaded && editor == mEditor) return;
  if (mTree != nullptr && (mEditor != nullptr || mLoaded)) {
    // The open nodes must be noted before clearContents takes the nodes away.
    if (restoreExpansion) mTree->saveExpanded();
    mTree->clearContents(editor == nullptr, editor != nullptr);
  }
  // Set before shows is asked, because its default accepts only the editor equal to mEditor; the
  // title reads mEditor too.
  mEditor = editor;
  mLoaded = false;
  setWindowTitle();
  if (mTree != nullptr && shows(editor)) {
    mTree->loadFields(editor, restoreExpansion);
    mLoaded = true;
  }
}

void tqfFieldList::title(str255& out) const {
  rstr(mEditor != nullptr ? mTitleOfClass : mTitle, out);
  if (mEditor == nullptr) return;
  str255 name;
  className(name);
  out.insertstr(name);
}

void tqfFieldList::setWindowTitle() {
  str255 text;
  title(text);
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(idedialog::platform(text));
}

// A null editor fails both casts and so also ends at the empty reference.
fmtref tqfFieldList::classOf(const tqwfld* editor) {
  if (const auto* cls = dynamic_cast<const tqfFmtref*>(editor)) return cls->getfref();
  if (const auto* window = dynamic_cast<const tqfWrfmt*>(editor)) return window->getfref();
  return fmtref{};
}

void tqfFieldList::fieldSelected(tqwfld* editor, tqfld* field) {
  tqfFieldList* list = nullptr;
  if (editor == nullptr) return;
  if (editor->kind() == tqfld::kWindowEditorKind || editor->kind() == tqfld::kRemoteFormEditorKind)
    list = tqfWindowFieldList::smWindowFieldList;
  else if (editor->kind() == kEditReport)
    list = tqfReportFieldList::smReportFieldList;
  // The list may be closed, empty or showing another editor of the same kind; the change is then
  // dropped.
  if (list != nullptr && list->mLoaded && list->mEditor == editor && list->mTree != nullptr)
    list->mTree->fieldSelected(field);
}

bool tqfFieldList::doLocMenu(int32_t command) {
  if (mTree == nullptr) return false;
  switch (command) {
    case kCmdIcons: mTree->doShowFieldIconsCmd(); return true;
    case kCmdModify: mTree->modifyContextLine(); return true;
    case kCmdMethods: return mEditor != nullptr && openMethods(mTree->contextField());
    case kCmdSaveSettings: {
      CFGsetConfigLong(mGroup, kSettingIcons, (mTree->options & tqfFlTree::kOptIcons) ? 1 : 0);
      CFGsetConfigLong(mGroup, kSettingDataView, (mTree->options & tqfFlTree::kOptDataView) ? 1 : 0);
      if (tqwnd* w = getwnd(); tqwnd::isValid(w)) {
        // The whole rectangle is saved, though finishConstruct takes only its top and left.
        qrect r{};
        w->getwrect(r);
        CFGsetConfigRect(mGroup, r);
      }
      std::vector<short> widths;
      // A width is the distance between neighbouring edges: edges 0, 120 and 200 give 120 and 80.
      for (int16_t c = 1; c <= mTree->columnCount(); ++c)
        widths.push_back(static_cast<short>(mTree->edge(c) - mTree->edge(static_cast<int16_t>(c - 1))));
      if (!widths.empty()) CFGsetConfigArray(mGroup, kSettingWidths, widths.data(), static_cast<short>(widths.size()));
      return CFGsave() == 0;
    }
    case kCmdExpandAll: mTree->expandAllNodes(true); return true;
    case kCmdDataView: {
      mTree->options ^= tqfFlTree::kOptDataView;
      tqwfld* shown = mEditor;
      // Calling load here would not do: for the editor already loaded, without restoreExpansion,
      // it returns at once. So the tree is emptied and filled directly, and mLoaded stays false
      // unless loadFields has run.
      mTree->clearContents(true, false);
      mLoaded = false;
      if (shown != nullptr && shows(shown)) {
        mTree->loadFields(shown, false);
        mLoaded = true;
      }
      return true;
    }
    case kCmdPrint: return print() == 0;
    default: return false;
  }
}

uint32_t tqfFieldList::print() const {
  str255 heading;
  title(heading);
  uint32_t error = 0;
  // The printer belongs to its job, which deletes it when it ends.
  auto* job = new printClass(&heading, error, 0, 1);
  if (error != 0) {
    job->end(0);
    PRIshowError(error);
    return error;
  }
  if (const int32_t err = job->start(&heading); err != 0) {
    PRIshowError(static_cast<uint32_t>(err));
    return static_cast<uint32_t>(err);
  }
  printClass& printer = *job;
  // A third is added to the line height in whole numbers, so 13 becomes 17.
  printer.setLineHeight(printer.lineHeight() + printer.lineHeight() / 3);
  str255 headings, layout;
  rstr(kPrintHeadings, headings);
  rstr(kPrintLayout, layout);
  printer.setColumns(&headings, &layout, 1);
  uint32_t err = 0;
  // Without a tree the list is empty and the job ends with no lines printed.
  const std::vector<nodeItem*> nodes = mTree != nullptr ? mTree->allNodes() : std::vector<nodeItem*>{};
  // Data lines ahead of the first field's line print under the root's own
  // line, one level further in.
  int16_t offset = 0;
  // A first node without a field means data lines lead the list. The root is printed above them
  // and offset stays 1 until the first field's node sets it back to 0.
  if (!nodes.empty() && mTree->fieldof(nodes.front()) == nullptr && mTree->root() != nullptr) {
    err = printNode(printer, *mTree->root(), 0);
    printer.newLine();
    offset = 1;
  }
  for (size_t n = 0; n < nodes.size() && err == 0; ++n) {
    // A line that stands for a field follows an empty one.
    if (mTree->fieldof(nodes[n]) != nullptr) {
      printer.newLine();
      offset = 0;
    }
    err = printNode(printer, *nodes[n], offset);
    printer.newLine();
  }
  // The job is ended even after a failed line, since ending it is what frees the printer. The
  // line's error takes precedence over the result of ending.
  const int32_t ended = job->end(1);
  if (err != 0) PRIshowError(err);
  return err != 0 ? err : static_cast<uint32_t>(ended);
}

uint32_t tqfFieldList::printNode(printClass& printer, const nodeItem& node, int16_t offset) {
  // The line's positions moved for the page by its level (and the
  // offset); the printer places what follows each.
  const std::string text = tqfFlTree::printedText(node.text, node.level + offset);
  str255 line(text.c_str(), kCsetNative);
  uint32_t err = printer.printOneColumn(&line, 0, 0);
  if (!node.hasColumnData) return err;
  // A data line's row (a tab before each of its columns) fills the print
  // columns after the name.
  size_t at = node.columnData.find('\t');
  // For a row of tab, A, tab, B the cells are A in column 1 and B in column 2. Two tabs in a row
  // give an empty cell that still takes its column, and cells past column 4 are left out.
  for (int16_t column = 1; err == 0 && at != std::string::npos && column < kPrintColumns; ++column) {
    const size_t next = node.columnData.find('\t', at + 1);
    const std::string cell = node.columnData.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    str255 value(cell.c_str(), kCsetNative);
    err = printer.printOneColumn(&value, column, 0);
    // After the last cell next is npos, which ends the loop.
    at = next;
  }
  return err;
}

// The editor can go away while the list is open, so messages are passed on only while isValid
// accepts it; otherwise the base class handles them.
intptr_t tqfFieldList::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The File and Edit menus act on the editor while the list is in front.
  if ((message == kMsgEditState || message == tqfld::kMsgEditCommand) && tqfld::isValid(mEditor))
    return mEditor->WndProc(message, wParam, lParam);
  return tqwfld::WndProc(message, wParam, lParam);
}

uint32_t tqfFieldList::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  // A wParam of 0 means the window is being deactivated, when the list must keep what it shows.
  if (msg == kWMncActivate && wParam != 0) reaim();
  return tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

// Stops at the first window that fits. If its editor is the one already loaded, load returns at
// once and the tree keeps its state; if no window fits, the present contents stay.
void tqfFieldList::reaim() {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (w == getwnd() || !editorWindow(w->gnum) || w->wfld == nullptr) continue;
    load(w->wfld, false);
    return;
  }
}
