// The variable list window over its reference: the scope it shows, the
// current row, its title, and opening or finding one.

#include "ide/tqfvlist.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/config.h"
#include "core/text/number.h"
#include "data/dmcparms.h"
#include "engine/debugger.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/tqfstatusbar.h"
#include "ide/binaryedit.h"
#include "ide/dbgmenus.h"
#include "ide/optclick.h"
#include "ide/fvalwindow.h"
#include "ide/methcomp.h"
#include "ide/methpanes.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "engine/method/handlers.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "plugins/compattrib.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr intptr_t kCursorWatch = 3;
constexpr int32_t kDocumentStyle = 0x100;
constexpr int32_t kWidth = 430, kHeight = 260;
constexpr int32_t kGridField = 1, kGridColumns = 5;
// The grid's first row under its headings.
constexpr int32_t kFirstValueRow = 2;
// The editor's text colour on the rows of the class's own variables.
constexpr uint32_t kOwnRowTextColour = 0x80000008;
constexpr int32_t kStripField = 3, kStripHeight = 20;
constexpr uint32_t kWindowBack = 0xF0F0F0;
// The tab texts: the scopes of a class, the groups of hash variables.
constexpr int32_t kResScopeTabs = 20415, kResHashTabs = 20416;
// The window titles by scope ("$": the name of what is listed).
constexpr int32_t kResHashTitle = 20049, kResClassTitle = 20050, kResLocalTitle = 20051, kResParmTitle = 20074,
                  kResInstTitle = 20082, kResFileClassTitle = 20084, kResTaskTitle = 20086, kResConstTitle = 20038,
                  kResPropertiesTitle = 20414;
// The superclasses whose variables are listed, at most.
constexpr int16_t kMostSuperLevels = 199;
constexpr uint16_t kConfigGroup = 11;
// Widths of the name, type, minimum and maximum columns; the value column
// keeps the grid's default width.
constexpr int32_t kColumnWidths[kGridColumns - 1] = {120, 120, 40, 40};
// The headings, one list of the columns' texts.
constexpr int32_t kResHeadings = 20459;
// Configuration item of the window's reuse option (group of the value
// list window).
constexpr int32_t kItemReuse = 1001, kItemFullValue = 1000, kItemWrap = 1002, kItemDropSubLists = 1003,
                  kItemQualifiedNames = 1004, kItemByteOrderMark = 1005;
constexpr int32_t kPaneField = 2, kStatusField = 11;

// The scopes the strip's scope tabs switch between.
bool isscope(int32_t fn) { return fn == kFnClassVar || fn == kFnTaskVar || fn == kFnInstVar || fn == kFnLocalVar; }

bool ishash(int32_t fn) { return (fn >= kFnHash && fn <= kFnHashLast) || fn == kFnHashFloat; }

// The same scope: the same place with the item number left out.
bool samescope(const fldfnxn& a, const fldfnxn& b) {
  return a.loc.app == b.loc.app && a.loc.cls == b.loc.cls && a.loc.inst == b.loc.inst && a.fn == b.fn;
}

}  // namespace

tqfVlist::tqfVlist(const fldfnxn& ref, uchar parameters) : tqwfld(kKind) {
  int32_t reuse = 0;
  CFGgetConfigLong(cfgValueList, kItemReuse, reuse, 0);
  mReuse = reuse != 0 ? 1 : 0;
  int32_t full = 0;
  CFGgetConfigLong(cfgValueList, kItemFullValue, full, 0);
  mFullValue = full != 0 ? 1 : 0;
  setWind(new tqwnd(this, windowplace(0, kWidth, kHeight, kWidth, kHeight), kDocumentStyle, 0));
  // The tab strip draws over this background.
  setBackgroundFill(0, 0, kWindowBack);
  if (setupInWindow()) {
    qrect client;
    WNDgetClientRect(hwnd(), &client);
    {
      FLDcreateStruct t = panerecord(this, kToolsField, qrect{0, 0, tqfFvalTools::kHeight - 1, client.right}, 0, 0);
      mTools = new tqfFvalTools(&t, this, {{tqfFvalTools::kMenuTool, tqfFvalDlg::kResMenu},
                                           {kNullTool, tqfFvalDlg::kResMenu + 7, true},
                                           {binaryedit::kNextPage, kResNextPageTool},
                                           {binaryedit::kPrevPage, kResPrevPageTool},
                                           {kBinaryEditorTool, kResBinaryEditorTool}});
      if (!mTools->setup(&t)) mTools = nullptr;
      // The binary editor's tools wait for the binary pane.
      sShowBinaryTools(mTools, false);
    }
    {
      FLDcreateStruct c = panerecord(this, kStripField,
                                     qrect{tqfFvalTools::kHeight, 0, tqfFvalTools::kHeight + kStripHeight - 1,
                                           client.right},
                                     0, 0);
      c.border = WNDborderStruct(0);
      mStrip = new tqfHashTabStrip(&c, this);
      const bool ok = mStrip->setup(&c);
      assert(ok);
      (void)ok;
    }
    FLDcreateStruct c = panerecord(this, kGridField, client, kWSvScroll, 0);
    mGrid = new tqfFldValuesGrid(&c, this);
    mGrid->setBackgroundFill(0, 0, 0xFFFFFF);
    gSetDebuggerWindowFont(mGrid);
    const bool made = mGrid->setup(&c);
    assert(made);
    (void)made;
    mGrid->fixedCols = 0;
    for (int32_t col = 0; col < kGridColumns - 1; ++col) mGrid->setCellWidth(col, kColumnWidths[col], 0);
    FLDcreateStruct p = panerecord(this, kPaneField, qrect{0, 0, kPaneHeight - 1, client.right}, 0, 0);
    mPane = new tqfFval(&p, fldfnxn());
    const bool ok = mPane->setup(&p);
    assert(ok);
    (void)ok;
    mPane->createFields();
    int32_t qualified = 1;
    CFGgetConfigLong(cfgValueList, kItemQualifiedNames, qualified, 1);
    mPane->setqualifiednames(qualified != 0);
    int32_t wrap = 1, drop = 1;
    CFGgetConfigLong(cfgValueList, kItemWrap, wrap, 1);
    CFGgetConfigLong(cfgValueList, kItemDropSubLists, drop, 1);
    mPane->setgridoptions(wrap != 0, drop != 0);
    mPane->updateGrid(false);
    FLDcreateStruct b = panerecord(
        this, kStatusField,
        qrect{static_cast<int16_t>(client.bottom - tqfFvalDlg::kStatusHeight + 1), 0, client.bottom, client.right}, 0,
        0);
    b.border = WNDborderStruct(0);
    mStatus = new tqfStatusbar(&b);
    if (mStatus->setup(&b)) mStatus->setPaneCount(2, kWidth / 2, tqfStatusbar::kNewPaneFlags | tqfStatusbar::kStretch);
  }
  setFnXn(ref, parameters);
}

void tqfVlist::setFullValueFnXn() {
  if (!mFullValue || mPane == nullptr || mGrid == nullptr) return;
  const std::vector<valuerow> all = rows();
  const int32_t n = mGrid->currow() - 1;
  if (n < 1 || n > static_cast<int32_t>(all.size())) return;
  const valuerow& row = all[static_cast<size_t>(n - 1)];
  // A property shows through the object's item; a password never does.
  mPane->setFnXn(row.property > 0 ? propertyref(row) : row.ref, 0);
  // A binary value's editor takes the window's byte order mark option.
  if (tqfFldvalBinary* binary = mPane->binarypane()) {
    int32_t bom = 0;
    CFGgetConfigLong(cfgValueList, kItemByteOrderMark, bom, 0);
    binary->model().setbom(bom != 0);
  }
}

tqfFldvalBinary* tqfVlist::shownbinary() const {
  return mFullValue && mPane && mPane->binarypane() && mPane->currentpane() == tqfFval::kBinaryPane
             ? mPane->binarypane()
             : nullptr;
}

void tqfVlist::layout() {
  if (!haswindow() || mGrid == nullptr || !mGrid->haswindow()) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const bool strip = !tabs().empty();
  const int32_t width = client.right - client.left + 1;
  const int32_t tools = mTools && mTools->haswindow() ? tqfFvalTools::kHeight : 0;
  if (tools > 0) WNDmoveWindow(mTools->frameHwnd(), 0, 0, width, tools, 1);
  if (mStrip && mStrip->haswindow()) {
    mStrip->setVisible(strip);
    if (strip) WNDmoveWindow(mStrip->frameHwnd(), 0, tools, width, kStripHeight, 1);
  }
  const int32_t top = tools + (strip ? kStripHeight : 0);
  const int32_t bar = client.bottom - tqfFvalDlg::kStatusHeight + 1;
  const int32_t bottom = bar - 1 - (mFullValue ? kPaneHeight : 0);
  WNDmoveWindow(mGrid->frameHwnd(), 0, top, width, bottom - top + 1, 1);
  if (mStatus && mStatus->haswindow()) WNDmoveWindow(mStatus->frameHwnd(), 0, bar, width, tqfFvalDlg::kStatusHeight, 1);
  if (mPane && mPane->haswindow()) {
    mPane->setVisible(mFullValue != 0);
    if (mFullValue) {
      WNDmoveWindow(mPane->frameHwnd(), 0, bottom + 1, width, kPaneHeight, 1);
      mPane->layout();
    }
  }
}

void tqfVlist::buildStringGrid() {
  if (mGrid == nullptr) return;
  // The instance's or the run's variables that went are not read.
  mWatch.check(mRef);
  const std::vector<valuerow> all = rows();
  mGrid->setrows(static_cast<int32_t>(all.size()) + 1);
  str255 headings;
  rstr(kResHeadings, headings);
  std::string h(headings.view());
  for (int32_t col = 1; col <= kGridColumns; ++col) {
    const size_t comma = h.find(',');
    mGrid->setcell(1, col, h.substr(0, comma));
    h = comma == std::string::npos ? std::string() : h.substr(comma + 1);
  }
  for (size_t r = 0; r < all.size(); ++r) {
    const valuerow& row = all[r];
    const std::string cells[kGridColumns] = {row.name, row.type, row.minimum, row.maximum, row.value};
    for (int32_t col = 1; col <= kGridColumns; ++col)
      mGrid->setcell(static_cast<int32_t>(r) + 2, col, cells[col - 1]);
  }
  mGrid->refillcurrent();
  mGrid->inval(nullptr);
  updateStatusBar();
}

void tqfVlist::updateStatusBar() {
  // The Null tool follows the current row.
  if (mTools && mTools->haswindow()) mTools->inval(nullptr);
  if (mStatus == nullptr || mGrid == nullptr) return;
  str255 name, type;
  const std::vector<valuerow> all = rows();
  const int32_t n = mGrid->currow() - 1;
  if (n >= 1 && n <= static_cast<int32_t>(all.size())) {
    const valuerow& row = all[static_cast<size_t>(n - 1)];
    fldfnxn ref(row.ref);
    // A property row: its name and type cells.
    if (row.property > 0) {
      name.set(row.name.c_str(), kCsetNative);
      type.set(row.type.c_str(), kCsetNative);
    } else {
      statusof(ref, name, type);
    }
  }
  if (mFullValue && mPane) mPane->binarystatus(type);
  mStatus->setText(1, std::string(name.view()), 0);
  mStatus->setText(2, std::string(type.view()), 0);
}

std::string tqfVlist::statustext(int16_t pane) const { return mStatus ? mStatus->getText(pane) : std::string(); }

uint32_t tqfVlist::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                           unsigned long extra) {
  const uint32_t answer = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  // A window sized anew: the grid, the pane and the bar follow.
  if (msg == kWMposChanged && hwnd == this->hwnd()) layout();
  return answer;
}

intptr_t tqfVlist::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // A modal list keeps the View menu disabled while in front.
  if (message == kMsgDisableViewMenu) {
    const tqwnd* w = getwnd();
    return w != nullptr && (w->stateFlags & tqwnd::kStateModal) != 0 ? 1 : 0;
  }
  // The scope went with its instance or its method's run: the window
  // closes.
  mWatch.check(mRef);
  if (mWatch.gone && haswindow()) {
    mWatch.gone = false;
    const intptr_t r = tqwfld::WndProc(message, wParam, lParam);
    wClose(0, 0);
    return r;
  }
  if (message == kStdMessage + kDbgMsgValue || message == kStdMessage + kDbgMsgVbreak) {
    buildStringGrid();
    // The pane shows a value changed elsewhere again.
    if (mFullValue && mPane && reinterpret_cast<const fldfnxn*>(wParam) != &mPane->getref()) mPane->showField();
  }
  // The variables gone (their library closed, design mode ended the
  // run): the window closes.
  if ((message == kStdMessage + kDbgMsgDesign || message == kStdMessage + kStdLibraryClosed) &&
      (mRef.fn != 0 || mRef.xn != 0) && !mRef.isvalid() && haswindow()) {
    const intptr_t r = tqwfld::WndProc(message, wParam, lParam);
    wClose(0, 0);
    return r;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

void tqfVlist::groupFieldChanged(uchar became) {
  if (!became) {
    if (mFullValue && mPane) saveFldValue();
    else if (mGrid) mGrid->WndProc(tqfStringGrid::kMsgCellEditor, tqfStringGrid::kEdValidate, 0);
    return;
  }
  if (mRef.fn == kFnLocalVar && mRef.loc.liverun() == nullptr) setFnXn(mRef, 0);
  else buildStringGrid();
}

tqfVlist::~tqfVlist() {
  deleteownwindow(this);
}

void tqfVlist::setFnXn(const fldfnxn& ref, uchar parameters) {
  mRef = ref;
  mWatch.note(mRef);
  mParameters = parameters;
  // Local variables of a method that no longer runs: the class's.
  if (mRef.fn == kFnLocalVar && mRef.loc.liverun() == nullptr) {
    mRef.fn = kFnClassVar;
    mRef.xn = 0;
    mParameters = 0;
  }
  if (mRef.fn == kFnHash) mGroup = hashgroup(mRef.xn);
  // A component object of no class has only its properties.
  mProperties = isscope(mRef.fn) && !mRef.loc.hasclass() && getExtObjInst() != nullptr ? 1 : 0;
  settabs();
  setWindowTitle();
  buildStringGrid();
  layout();
  selectRow(ref);
}

void tqfVlist::selectRow(const fldfnxn& ref) {
  mCurrentRow = ref.xn;
  const int32_t row = ref.fn == 0 ? 1 : findFieldInStringGrid(ref);
  setGridRow(row > 0 ? row : kFirstValueRow);
}

void tqfVlist::setGridRow(int32_t n) {
  if (mGrid == nullptr) return;
  mGrid->setCurrentCell(std::min(n, mGrid->rowcount()), kGridColumns, 1, 1);
  mGrid->inval(nullptr);
  setFullValueFnXn();
  updateStatusBar();
}

void tqfVlist::settabs() {
  if (mStrip == nullptr) return;
  std::vector<std::string> all = tabs();
  std::string text;
  for (const std::string& t : all) text += (text.empty() ? "" : ",") + t;
  mStrip->setupTabsFromString(text, 0);
  mStrip->setCurrentTab(std::max(currenttab(), 1));
  mStrip->inval(nullptr);
}

namespace {
// A removed tab's position is -1 and the positions after it move down.
void removetab(int16_t (&positions)[tqfVlist::kTabPositions], int16_t tab) {
  const int16_t at = positions[tab - 1];
  if (at < 0) return;
  positions[tab - 1] = -1;
  for (int16_t& p : positions)
    if (p > at) --p;
}


// The hash variables of each group, in the order listed.
const std::vector<int16_t> kHashItems[tqfVlist::kHashGroups] = {
    {63, 100, 109, 110, 121},
    {124, 125},
    {240, 101, 111, 112, 118, 126, 81, 93},
    {86, 87, 88, 89, 90, 91, 92},
    {102, 103, 104, 117, 120, 231, 232, 233, 234, 235, 236, 237, 238},
    {113, 114, 115, 116},
    [] {
      std::vector<int16_t> v;
      for (int16_t i = 1; i <= 60; ++i) v.push_back(i);
      return v;
    }(),
    {61, 62, 123},
    {64, 65, 66, 67, 68},
};

std::vector<std::string> splitcommas(const str255& text) {
  std::vector<std::string> out;
  std::string t(text.view());
  for (size_t at = 0; at <= t.size();) {
    const size_t comma = t.find(',', at);
    out.push_back(t.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}
}  // namespace

void tqfVlist::scopepositions(int16_t (&positions)[kTabPositions]) const {
  for (int16_t t = 0; t < kTabPositions; ++t) positions[t] = static_cast<int16_t>(t + 1);
  if (!mRef.loc.hasclass()) {
    for (int16_t t = kTabTask; t <= kTabParameters; ++t) removetab(positions, t);
  } else {
    fmtref cls;
    mRef.loc.getfref(cls);
    if (instfmt(cls).gettype() == kClassTypeCode) removetab(positions, kTabInstance);
  }
  if (mRef.loc.liverun() == nullptr) {
    removetab(positions, kTabLocal);
    removetab(positions, kTabParameters);
  }
  // Only a component object has properties to list.
  if (getExtObjInst() == nullptr) removetab(positions, kTabProperties);
}

std::vector<std::string> tqfVlist::tabs() const {
  str255 text;
  if (mRef.fn == kFnHash) return hashgroupnames();
  std::vector<std::string> out;
  if (!isscope(mRef.fn)) return out;
  int16_t positions[kTabPositions];
  scopepositions(positions);
  rstr(kResScopeTabs, text);
  const std::vector<std::string> labels = splitcommas(text);
  for (int16_t t = 1; t <= kTabPositions; ++t)
    if (positions[t - 1] > 0 && static_cast<size_t>(t) <= labels.size()) out.push_back(labels[t - 1]);
  return out;
}

int32_t tqfVlist::currenttab() const {
  if (mRef.fn == kFnHash) return mGroup;
  if (!isscope(mRef.fn)) return 0;
  int16_t positions[kTabPositions];
  scopepositions(positions);
  if (mProperties) return positions[kTabProperties - 1];
  const int16_t tab = mRef.fn == kFnTaskVar    ? kTabTask
                      : mRef.fn == kFnClassVar ? kTabClass
                      : mRef.fn == kFnInstVar  ? kTabInstance
                      : mParameters            ? kTabParameters
                                               : kTabLocal;
  return positions[tab - 1];
}

bool tqfVlist::choosetab(int32_t n) {
  if (mRef.fn == kFnHash) {
    if (n < 1 || n > kHashGroups) return false;
    mGroup = static_cast<int16_t>(n);
  } else {
    if (!isscope(mRef.fn)) return false;
    int16_t positions[kTabPositions];
    scopepositions(positions);
    int16_t tab = 0;
    for (int16_t t = 1; t <= kTabPositions; ++t)
      if (positions[t - 1] == n) tab = t;
    static constexpr int32_t kScopeOfTab[] = {0, kFnTaskVar, kFnClassVar, kFnInstVar, kFnLocalVar, kFnLocalVar};
    if (tab < kTabTask || tab > kTabProperties) return false;
    mProperties = tab == kTabProperties ? 1 : 0;
    if (mProperties) {
      setWindowTitle();
      if (mStrip && mStrip->getCurrentTab() != n) mStrip->setCurrentTab(n);
      buildStringGrid();
      return true;
    }
    mRef.fn = kScopeOfTab[tab];
    mRef.xn = 0;
    mParameters = tab == kTabParameters ? 1 : 0;
    setWindowTitle();
  }
  if (mStrip && mStrip->getCurrentTab() != n) mStrip->setCurrentTab(n);
  buildStringGrid();
  return true;
}

const std::vector<int16_t>& tqfVlist::hashgroupitems(int16_t group) {
  static const std::vector<int16_t> none;
  return group >= 1 && group <= kHashGroups ? kHashItems[group - 1] : none;
}

std::vector<int16_t> tqfVlist::hashgroupnamed(int16_t group, rdeftype* def) {
  std::vector<int16_t> out;
  if (def == nullptr || group < 1 || group > kHashGroups) return out;
  const auto named = [&](int16_t n) {
    str255 name;
    if (n >= 1 && n <= def->fldcnt()) def->getname(n, name);
    return !name.empty();
  };
  for (const int16_t n : hashgroupitems(group))
    if (named(n)) out.push_back(n);
  if (group != 1) return out;
  std::vector<bool> grouped(static_cast<size_t>(def->fldcnt()) + 1, false);
  for (int16_t g = 1; g <= kHashGroups; ++g)
    for (const int16_t n : hashgroupitems(g))
      if (n >= 1 && n <= def->fldcnt()) grouped[static_cast<size_t>(n)] = true;
  for (int16_t n = 1; n <= def->fldcnt(); ++n)
    if (!grouped[static_cast<size_t>(n)] && named(n)) out.push_back(n);
  return out;
}

std::vector<std::string> tqfVlist::hashgroupnames() {
  str255 text;
  rstr(kResHashTabs, text);
  return splitcommas(text);
}

int16_t tqfVlist::hashgroup(int16_t item) {
  for (int16_t g = 1; g <= kHashGroups; ++g)
    for (const int16_t i : hashgroupitems(g))
      if (i == item) return g;
  return 1;
}

int32_t tqfVlist::inheritedstart() const {
  const std::vector<valuerow> all = rows();
  for (size_t n = 0; n < all.size(); ++n)
    if (all[n].inherited) return static_cast<int32_t>(n);
  return -1;
}

int32_t tqfVlist::findFieldInStringGrid(const fldfnxn& ref) const {
  const std::vector<valuerow> all = rows();
  for (size_t n = 0; n < all.size(); ++n)
    if (all[n].ref.equal(ref, 0)) return static_cast<int32_t>(n) + 2;
  return 0;
}

void tqfVlist::setWindowTitle() {
  // A scope's title names its class, instance or running method; a
  // file's, the file. A missing name is "???".
  mTitle.clear();
  str255 name;
  int32_t res = kResVlistFileTitle;
  fmtref cls;
  if (mRef.loc.hasclass()) mRef.loc.getfref(cls);
  auto classname = [&] {
    if (cls.app) cls.app->getname(cls.cls, name);
  };
  auto instname = [&] {
    if (appinst* inst = mRef.loc.getinst()) inst->getname(name);
    if (name.empty()) classname();
  };
  if (mProperties) {
    res = kResPropertiesTitle;
    objectname(name);
  }
  switch (mProperties ? 0 : mRef.fn) {
    case 0: break;
    case kFnHash: res = kResHashTitle; break;
    case kFnConstant: res = kResConstTitle; break;
    case kFnClassVar: res = kResClassTitle, classname(); break;
    case kFnTaskVar: res = kResTaskTitle, instname(); break;
    case kFnInstVar: res = kResInstTitle, instname(); break;
    case kFnRowColumn: res = kResFileClassTitle, instname(); break;
    case kFnLocalVar:
      res = mParameters ? kResParmTitle : kResLocalTitle;
      if (tqcSeqn* run = mRef.loc.liverun()) qdebugger::getptstr(qdebugger::pointof(run), 0, name, nullptr, 0, 0);
      break;
    default:
      if (!dmcGetfilename(mRef, name)) name.clear();
      break;
  }
  if (name.empty()) name.assign(str255("???", kCsetNative));
  rstr(res, mTitle);
  mTitle.insertstr(name);
  if (haswindow()) getwnd()->settitle(std::string(mTitle.view()));
}

namespace {
constexpr int32_t kFnLocal = 127;
constexpr int32_t kNotTracked = 14026;
constexpr int32_t kErrTooLong = 20072;
constexpr int32_t kLongestEditable = 32000;

constexpr int32_t kResNull = 25015;
constexpr int32_t kLongestShown = 255;
// The types whose values the grid edits.
constexpr ffttype kEditableTypes[] = {kCharacter, kBoolean, kDate, kNumber, kInteger, kItemref};

// The value column's text of a variable, and whether the grid cannot edit
// it: a null value shows the null text, a character value too long to edit
// says how long it is, another value its text cut to 255 characters.
// The item an item reference variable holds (null for none).
tqitemref* helditem(fldfnxn& ref) {
  fldval* held = nullptr;
  return dmcGetfvalp(ref, held) && held && held->gettype() == kItemref ? held->getliveitem() : nullptr;
}

// Stores a full name typed for an item reference variable: the item it
// names (an empty item for an empty text); false when it does not parse.
bool storeitemname(fldfnxn& ref, const std::string& text) {
  tqitemref* chain = nullptr;
  if (!text.empty()) {
    int32_t end = static_cast<int32_t>(text.size()), errstart = 0, errend = 0;
    if (tqitemref::setfromfullname(nullptr, chain, ref.loc, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                   0, end, nullptr, errstart, errend, 0) != 0 ||
        chain == nullptr) {
      delete chain;
      return false;
    }
  } else {
    chain = new tqitemref();
  }
  fldval v;
  v.setitemref(chain, 1);
  return tqitemref::setreference(ref.loc, ref, v);
}

std::string valuecell(fldfnxn& ref, bool& readonly) {
  finfotype info;
  gGetFinfoForFnxn(ref, info);
  // An item reference shows the full name of the item it holds.
  if (info.type == kItemref) {
    fldval* held = nullptr;
    readonly = !dmcGetfvalp(ref, held) || held == nullptr || held->isnull() || gIsReadOnlyHashVarOrConstant(ref);
    if (held == nullptr || held->isnull()) {
      str255 null;
      rstr(kResNull, null);
      return std::string(null.view());
    }
    tqitemref* item = helditem(ref);
    if (item == nullptr) return {};
    fldval name;
    item->fullname(ref.loc, name, 0, 0, 1);
    return gValueText(name);
  }
  fldval v;
  dmcGetfval(ref, fftAnyChar, 255, v);
  readonly = v.isnull() || gIsReadOnlyHashVarOrConstant(ref) ||
             std::find(std::begin(kEditableTypes), std::end(kEditableTypes), info.type) == std::end(kEditableTypes);
  str255 t;
  if (v.isnull()) {
    rstr(kResNull, t);
    return std::string(t.view());
  }
  std::string text = gValueText(v);
  if (info.type == kCharacter && text.size() >= static_cast<size_t>(kLongestEditable)) {
    readonly = true;
    rstr(kErrTooLong, t);
    t.insertstr(str255(std::to_string(text.size()).c_str(), kCsetNative));
    return std::string(t.view());
  }
  if (text.size() > kLongestShown) text.resize(kLongestShown);
  return text;
}
}  // namespace

namespace {
bool samename(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Stores the row for column n of def at a location and scope after the
// rows listed so far: the row stored.
tqfVlist::valuerow& setLineInGrid(std::vector<tqfVlist::valuerow>& rows, const locptype& at, int32_t fn, short n,
                                  rdeftype* def, const str255& untracked) {
  tqfVlist::valuerow& row = rows.emplace_back();
  row.ref.set(at, fn, n);
  str255 name;
  def->getname(n, name);
  row.name = std::string(name.view());
  finfotype info;
  def->getfinfo(n, info);
  str255 type;
  ffttext(info, at.app, type);
  row.type = std::string(type.view());
  vbrkpttype e;
  if (qdebugger::getvbrkpt(row.ref, e) && e.range) {
    str255 t;
    qdebugger::getvhanstr(e.min, e.hasmin, 40, t);
    row.minimum = std::string(t.view());
    qdebugger::getvhanstr(e.max, e.hasmax, 40, t);
    row.maximum = std::string(t.view());
  } else {
    row.minimum = row.maximum = std::string(untracked.view());
  }
  row.value = valuecell(row.ref, row.readonly);
  return row;
}

// The named columns of a scope's definition at a location, in order (the
// parameters in their own order, or the locals that are none); inherited
// ones only when no row of that name is listed yet.
void addLinesToGrid(const locptype& at, int32_t fn, uchar parameters, bool inherited, std::vector<tqfVlist::valuerow>& out) {
  rdeftype* def = nullptr;
  if (!dmcGetffmt(at, fn, def) || def == nullptr) return;
  std::vector<std::pair<short, short>> order;  // (parameter number or 0, column)
  for (short n = 1; n <= def->fldcnt(); ++n) {
    str255 name;
    def->getname(n, name);
    if (name.empty()) continue;
    short flags = 0;
    const short parm = fn == kFnLocal ? def->getparmno(n, flags) : 0;
    if (fn == kFnLocal && (parameters ? parm == 0 : parm != 0)) continue;
    if (inherited) {
      const std::string own(name.view());
      if (std::any_of(out.begin(), out.end(), [&](const tqfVlist::valuerow& r) { return samename(r.name, own); }))
        continue;
    }
    order.emplace_back(parm, n);
  }
  if (parameters) std::sort(order.begin(), order.end());
  str255 untracked;
  rstr(kNotTracked, untracked);
  for (const auto& entry : order) setLineInGrid(out, at, fn, entry.second, def, untracked).inherited = inherited;
}
}  // namespace

std::vector<tqfVlist::valuerow> tqfVlist::rows() const {
  if (mProperties) return propertyrows();
  std::vector<valuerow> out;
  if (mRef.fn == kFnHash) {
    // The current group's hash variables that have a name.
    rdeftype* def = nullptr;
    if (!dmcGetffmt(mRef.loc, mRef.fn, def) || def == nullptr) return out;
    str255 untracked;
    rstr(kNotTracked, untracked);
    for (const int16_t item : hashgroupitems(mGroup)) {
      str255 name;
      if (item > def->fldcnt()) continue;
      def->getname(item, name);
      if (!name.empty()) setLineInGrid(out, mRef.loc, mRef.fn, item, def, untracked);
    }
    return out;
  }
  addLinesToGrid(mRef.loc, mRef.fn, mParameters, false, out);
  if (mRef.fn != kFnClassVar && mRef.fn != kFnInstVar && mRef.fn != kFnTaskVar) return out;
  // Then what the superclasses add.
  locptype at = mRef.loc;
  if (mRef.fn == kFnTaskVar && !at.maketasklocp()) return out;
  for (int16_t level = 0; level < kMostSuperLevels && at.nextsuper(1); ++level) addLinesToGrid(at, mRef.fn, 0, true, out);
  return out;
}

namespace {
using extinfo = methcomp::compinfo;
bool extinfoof(objectinst* o, extinfo& info) { return methcomp::infoof(o, info); }

// A property of an object read (kReqValue), asked whether it can take a
// value (kReqCanAssign; value null: any), or assigned (kReqAssign).
fldval propertycall(objectinst* o, const std::string& name, int16_t request, fldval* value) {
  std::unique_ptr<tqitemref> item(tqiAppinst::make(o));
  fldval named, result;
  named.setchar(str255(name.c_str(), kCsetNative), 0);
  fldval* parms[1] = {value};
  valpasstype vp(item.get(), o->getloc(), value ? reinterpret_cast<uchar*>(parms) : nullptr,
                 value ? -1 : valpasstype::kEmptyList);
  o->customattrib(item.get(), 0, &named, 0, request, 0, vp, result);
  return result;
}

// The types whose typed text may name a constant.
constexpr int32_t kConstantTypes[] = {22, 25, 26};
}  // namespace

objectinst* tqfVlist::getExtObjInst() const {
  auto* o = dynamic_cast<objectinst*>(mRef.loc.getinst());
  extinfo info;
  return extinfoof(o, info) ? o : nullptr;
}

void tqfVlist::objectname(str255& name) const {
  name.clear();
  objectinst* o = getExtObjInst();
  if (o == nullptr) return;
  // The component's name for the object, without its library's part.
  const std::string text = methcomp::objectname(o);
  if (text.empty()) o->getname(name);
  else name.set(text.c_str(), kCsetNative);
}

std::vector<tqfVlist::valuerow> tqfVlist::propertyrows() const {
  std::vector<valuerow> out;
  objectinst* o = getExtObjInst();
  extinfo info;
  if (o == nullptr || !extinfoof(o, info) || info.index->properties() == nullptr) return out;
  std::vector<int32_t> lines;
  int32_t position = 0, line = 0;
  while (info.index->properties()->nextindex(position, line)) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  str255 untracked;
  rstr(kNotTracked, untracked);
  // The password property's name, loaded on first use.
  static const str255 gPasswordProp = [] {
    str255 name;
    rstr(kResPasswordProperty, name);
    return name;
  }();
  const bool session = o->isSQLsession();
  for (const int32_t l : lines) {
    valuerow row;
    row.property = l;
    if (!info.index->getString(l, row.name, true, false) || row.name.empty()) continue;
    finfotype type;
    type.type = static_cast<ffttype>(info.item->getDataType(l, 1, 0, nullptr, nullptr, info.index->table()));
    str255 text;
    ffttext(type, nullptr, text);
    row.type = std::string(text.view());
    row.minimum = row.maximum = std::string(untracked.view());
    if (session && samename(row.name, std::string(gPasswordProp.view()))) {
      row.value = gHidePassword;
      row.readonly = row.hidden = true;
    } else {
      fldval v = propertycall(o, row.name, kReqValue, nullptr);
      row.value = gValueText(v);
      if (row.value.size() > kLongestShown) row.value.resize(kLongestShown);
      row.readonly = propertycall(o, row.name, kReqCanAssign, nullptr).getlong() != 1;
    }
    out.push_back(std::move(row));
  }
  return out;
}

bool tqfVlist::currentIsProperty() const {
  if (!mFullValue || mPane == nullptr || mGrid == nullptr) return false;
  const std::vector<valuerow> all = rows();
  const int32_t n = mGrid->currow() - 1;
  return n >= 1 && n <= static_cast<int32_t>(all.size()) && all[static_cast<size_t>(n - 1)].property > 0;
}

bool tqfVlist::saveFldValue() {
  if (mPane == nullptr || mGrid == nullptr) return false;
  const std::vector<valuerow> all = rows();
  const int32_t n = mGrid->currow() - 1;
  // A property takes the pane's text as a value typed into its row.
  if (currentIsProperty()) {
    if (mPane->currentpane() != tqfFval::kTextPane || mPane->textpane() == nullptr) return false;
    const bool stored = setproperty(all[static_cast<size_t>(n - 1)], mPane->textpane()->gettext()) == 0;
    if (stored) buildStringGrid();
    return stored;
  }
  return mPane->saveField(0);
}

fldfnxn tqfVlist::propertyref(const valuerow& row) const {
  fldfnxn ref;
  objectinst* o = getExtObjInst();
  if (o == nullptr || row.property <= 0 || row.hidden || row.name.empty()) return ref;
  tqitemref* item = tqiCustomatt::make(kCsetNative, reinterpret_cast<const uchar*>(row.name.data()),
                                       static_cast<int32_t>(row.name.size()), tqiAppinst::make(o));
  if (item != nullptr) ref.set(o->getloc(), item, 1, 0);
  return ref;
}

void tqfFldValuesGrid::getPropertyValue(objectinst* o, int32_t property, fldval& v) {
  // A constant's name typed for a property that takes constants.
  extinfo info;
  if (!extinfoof(o, info)) return;
  const int32_t type = info.item->getDataType(property, 1, 0, nullptr, nullptr, info.index->table());
  str255 text;
  v.getchar(text, 0);
  int32_t whole = 0;
  if (std::find(std::begin(kConstantTypes), std::end(kConstantTypes), type) != std::end(kConstantTypes) &&
      !vali(text, whole)) {
    fldval constant;
    if (constant.setconstant(text)) v = constant;
  }
}

int16_t tqfVlist::setproperty(const valuerow& row, const std::string& text) {
  objectinst* o = getExtObjInst();
  if (o == nullptr || row.readonly) return 1;
  fldval v;
  v.setchar(str255(text.c_str(), kCsetNative), 0);
  tqfFldValuesGrid::getPropertyValue(o, row.property, v);
  if (propertycall(o, row.name, kReqCanAssign, &v).getlong() == 0) return 1;
  propertycall(o, row.name, kReqAssign, &v);
  return 0;
}

int16_t tqfVlist::setvalue(int32_t n, const std::string& text) {
  std::vector<valuerow> all = rows();
  if (n < 1 || n > static_cast<int32_t>(all.size())) return 1;
  if (all[static_cast<size_t>(n - 1)].property > 0) return setproperty(all[static_cast<size_t>(n - 1)], text);
  fldfnxn& ref = all[static_cast<size_t>(n - 1)].ref;
  finfotype info;
  gGetFinfoForFnxn(ref, info);
  if (info.type == kCharacter && text.size() >= static_cast<size_t>(kLongestEditable)) return kErrTooLong;
  if (info.type == kItemref) {
    if (!storeitemname(ref, text)) return 1;
    afterstore(ref);
    return 0;
  }
  fldval v;
  v.setchar(str255(text.c_str(), kCsetNative), 0);
  if (info.type != kCharacter && !v.conv(info.type, info.subtype)) return 1;
  if (dmcPutfval(ref, v) != 0) return 1;
  afterstore(ref);
  return 0;
}

void tqfVlist::afterstore(fldfnxn& ref) {
  // The other windows that show variables hear of it; this one shows the
  // rows again.
  stdMessAllOptClickWindows(this, kDbgMsgValue, reinterpret_cast<intptr_t>(&ref), 0);
  buildStringGrid();
  if (mFullValue && mPane && !ref.equal(mPane->getref(), 0)) mPane->showField();
}

bool tqfVlist::togglenull() {
  const std::vector<valuerow> all = rows();
  const int32_t n = mGrid ? mGrid->currow() - 1 : 0;
  if (n < 1 || n > static_cast<int32_t>(all.size())) return false;
  if (all[static_cast<size_t>(n - 1)].property > 0) return false;
  fldfnxn ref = all[static_cast<size_t>(n - 1)].ref;
  if (gIsReadOnlyHashVarOrConstant(ref)) return false;
  fldval v;
  dmcGetfval(ref, fftAnyChar, 255, v);
  finfotype info;
  gGetFinfoForFnxn(ref, info);
  // Null becomes empty of the variable's type; a value that is not empty
  // is made null only when the user agrees.
  const bool tonull = !v.isnull();
  if (tonull && !gValueText(v).empty() && !sPromptYesNo(kItemNeverAskNull, kAskMakeNull)) {
    // Refused: the tool the click pressed comes up again.
    sSetNullButtonState(mGrid, false);
    return false;
  }
  fldval stored;
  if (tonull) stored.setnull(kCharacter, 255);
  else stored.setempty(info.type == fftNone ? kCharacter : info.type, info.subtype);
  if (dmcPutfval(ref, stored) != 0) return false;
  afterstore(ref);
  return true;
}

void tqfVlist::setupmenu(qmenu& menu) {
  const auto line = [&](int32_t id, int32_t text, bool enabled, bool checked) {
    str255 t;
    rstr(text, t);
    menu.addline(id, t, qkey{}, enabled ? 1 : 0, checked ? 1 : 0, 0, 0);
    menu.enable(id, enabled ? 1 : 0);
  };
  const auto separator = [&] { menu.addline(0, str255("-", kCsetNative), qkey{}, 0, 0, 0, 0); };
  // The current row's variable (a property row has none here).
  const std::vector<valuerow> all = rows();
  const int32_t n = mGrid ? mGrid->currow() - 1 : 0;
  const bool row = n >= 1 && n <= static_cast<int32_t>(all.size());
  const fldfnxn ref = row ? all[static_cast<size_t>(n - 1)].ref : fldfnxn();
  const bool variable = row && (ref.fn != 0 || ref.item != nullptr);
  // Lines 1 to 7, also while the debugger is closed: the change lines need
  // a type that compares, editing the calculation needs one.
  int32_t number = 1;
  for (const dbgbreakline& l : dbgbreaklines(ref)) {
    const bool ruled = number == 1 || number == 2 || number == 4;
    line(number++, l.text, variable && (!ruled || l.enabled), variable && l.checked);
  }
  separator();
  line(kMenuReuse, tqfFvalDlg::kResMenu + 1, true, mReuse != 0);
  line(kMenuSave, tqfFvalDlg::kResMenu + 2, true, false);
  line(kMenuShowAgain, tqfFvalDlg::kResMenu + 3, true, false);
  separator();
  line(kMenuFullValue, kResFullValueLine, true, mFullValue != 0);
  line(kMenuWrap, tqfFvalDlg::kResMenu + 4, mPane != nullptr, mPane && mPane->wrapcells());
  line(kMenuDropSubLists, tqfFvalDlg::kResMenu + 5, mPane != nullptr, mPane && mPane->dropsublists());
  line(kMenuQualifiedNames, tqfFvalDlg::kResMenu + 6, mPane != nullptr, mPane && mPane->qualifiednames());
  if (tqfFldvalBinary* binary = shownbinary()) binary->setupBinaryMenu(menu);
}

bool tqfVlist::toolenabled(int32_t command) const {
  if (command == binaryedit::kNextPage || command == binaryedit::kPrevPage)
    return mFullValue && gPageToolEnabled(mPane, command);
  // The Null tool: the current row's variable when it can change.
  if (command != kNullTool || mGrid == nullptr) return false;
  const std::vector<valuerow> all = rows();
  const int32_t n = mGrid->currow() - 1;
  if (n < 1 || n > static_cast<int32_t>(all.size())) return false;
  const valuerow& row = all[static_cast<size_t>(n - 1)];
  return row.property == 0 && (row.ref.fn != 0 || row.ref.item != nullptr) && !gIsReadOnlyHashVarOrConstant(row.ref);
}

bool tqfVlist::command(int32_t line) {
  // The menu's lines 1 to 7 are the debugger's lines of a variable's
  // field menu, on the current row.
  static constexpr int32_t kLineReuse = kMenuReuse, kLineSaveSettings = kMenuSave, kLineShowAgain = kMenuShowAgain,
                           kLineFullValue = kMenuFullValue, kLineWrap = kMenuWrap, kLineDropSubLists = kMenuDropSubLists,
                           kLineQualifiedNames = kMenuQualifiedNames;
  if (line >= 1 && line <= 7) {
    const std::vector<valuerow> all = rows();
    const int32_t n = mGrid ? mGrid->currow() - 1 : 0;
    if (n < 1 || n > static_cast<int32_t>(all.size())) return false;
    const fldfnxn& ref = all[static_cast<size_t>(n - 1)].ref;
    qdebugger::selfldmenu(dbgbreaklines(ref)[static_cast<size_t>(line - 1)].command, nullptr, ref);
    buildStringGrid();
    return true;
  }
  switch (line) {
    case kLineReuse: mReuse = mReuse ? 0 : 1; return true;
    case kLineSaveSettings:
      if (haswindow()) {
        qrect place{};
        getwnd()->getwrect(place);
        CFGsetConfigRect(cfgValueList, place);
      }
      CFGsetConfigLong(cfgValueList, kItemReuse, mReuse);
      CFGsetConfigLong(cfgValueList, kItemFullValue, mFullValue);
      if (mPane) {
        CFGsetConfigLong(cfgValueList, kItemQualifiedNames, mPane->qualifiednames() ? 1 : 0);
        CFGsetConfigLong(cfgValueList, kItemWrap, mPane->wrapcells() ? 1 : 0);
        CFGsetConfigLong(cfgValueList, kItemDropSubLists, mPane->dropsublists() ? 1 : 0);
        if (mPane->binarypane())
          CFGsetConfigLong(cfgValueList, kItemByteOrderMark, mPane->binarypane()->model().bom() ? 1 : 0);
      }
      CFGsave();
      return true;
    case kLineShowAgain: buildStringGrid(); return true;
    case kLineFullValue:
      // Leaving the pane stores what it holds first.
      if (mFullValue && mPane) saveFldValue();
      mFullValue = mFullValue ? 0 : 1;
      layout();
      setFullValueFnXn();
      // The page tools go with the pane.
      if (!mFullValue) sShowBinaryTools(mTools, false);
      return true;
    case kLineQualifiedNames:
      // The pane shows its value again with the names as now set.
      if (mPane == nullptr) return false;
      mPane->setqualifiednames(!mPane->qualifiednames());
      return true;
    case kLineWrap:
    case kLineDropSubLists:
      // The pane's list pane takes the option, and the list again when it
      // shows one.
      if (mPane == nullptr) return false;
      mPane->setgridoptions(mPane->wrapcells() != (line == kLineWrap),
                            mPane->dropsublists() != (line == kLineDropSubLists));
      mPane->updateGrid(false);
      return true;
    case kNullTool:
      // With the full value shown, its pane's own Null handling.
      if (fullvalueshown() && mPane != nullptr) return mPane->toggleBetweenNullAndEmpty();
      return togglenull();
    default:
      // The binary editor's lines while it shows the value.
      if (line < binaryedit::kNextPage || line > binaryedit::kSaveFile || shownbinary() == nullptr) return false;
      shownbinary()->binaryCommand(line);
      return true;
  }
}

// ---------------------------------------------------------------- the values grid

tqfHashTabStrip::tqfHashTabStrip(FLDcreateStruct* create, tqfVlist* list)
    : tqfTabStrip(create), mList(list), mListUnique(list ? list->uniqueid() : 0) {
  // The strip hears its own tab changes first.
  setowner(this);
}

intptr_t tqfHashTabStrip::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgTabChanged) return tqfld::WndProc(message, wParam, lParam);
  const int32_t tab = static_cast<int32_t>(lParam);
  if (!tqfld::isValid(mList, mListUnique) || tab == mShown) return 1;
  const int32_t was = mShown;
  mShown = tab;
  if (!mList->choosetab(tab)) {
    mShown = was;
    if (was > 0) setCurrentTab(was);
  }
  return 1;
}

tqfFldValuesGrid::tqfFldValuesGrid(FLDcreateStruct* create, tqfVlist* list)
    : tqfStringGrid(create, kGridColumns), mList(list) {
  fixedCols = 0;
  for (int32_t col = 1; col < kValueColumn; ++col) readOnlyColumns.set(static_cast<size_t>(col));
}

uint32_t tqfFldValuesGrid::getCellTextColor(int32_t row, int32_t col) {
  if (inheritedrow(row, mList->inheritedstart())) return inheritedColour();
  return tqfStringGrid::getCellTextColor(row, col);
}

void tqfFldValuesGrid::setControlState() {
  tqfStringGrid::setControlState();
  tqfStringGridEdit* e = celleditor();
  if (e == nullptr) return;
  // The editor takes the colour of its row: inherited variables in the
  // inherited colour.
  GDItextSpecStruct spec = e->textspec();
  spec.colour = inheritedrow(currentRow, mList->inheritedstart()) ? inheritedColour() : kOwnRowTextColour;
  e->setTextSpec(spec);
  if (currentCol != kValueColumn) return;
  const std::vector<tqfVlist::valuerow> all = mList->rows();
  const int32_t n = currentRow - 1;
  const bool listed = n >= 1 && n <= static_cast<int32_t>(all.size());
  if (!listed || all[static_cast<size_t>(n - 1)].readonly) e->setReadOnly(1);
  // Without the full value shown, the Null tool is down while the row's
  // variable is null (the value pane keeps it otherwise).
  if (mList->fullvalueshown()) return;
  bool null = false;
  if (listed && all[static_cast<size_t>(n - 1)].property == 0) {
    fldfnxn ref = all[static_cast<size_t>(n - 1)].ref;
    fldval v;
    if (ref.fn != 0 || ref.item) dmcGetfval(ref, fftAnyChar, 255, v);
    null = v.isnull();
  }
  sSetNullButtonState(this, null);
}

uchar tqfFldValuesGrid::setCurrentCell(int32_t row, int32_t col, uchar paint, uchar force) {
  const uchar moved = tqfStringGrid::setCurrentCell(row, col, paint, force);
  if (moved) {
    mList->setFullValueFnXn();
    mList->updateStatusBar();
  }
  return moved;
}

tqfStringGridEdit* tqfFldValuesGrid::makeEditor(FLDcreateStruct* create) {
  return new tqfFldValuesGridEdit(create, this, mList);
}

tqfFldValuesGridEdit::tqfFldValuesGridEdit(FLDcreateStruct* create, tqfFldValuesGrid* grid, tqfVlist* list)
    : tqfStringGridEdit(create, grid), mList(list) {}

void tqfFldValuesGridEdit::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  const tqwnd* w = mList->getwnd();
  const bool modal = w != nullptr && (w->stateFlags & tqwnd::kStateModal) != 0;
  const int32_t wrapped = code == kEvAfter ? leavingwraps() : 0;
  if (gRefuseToFront(modal, this, code, wrapped, key, replacement)) return;
  tqfStringGridEdit::sendc(code, key, replacement);
}

void tqfFldValuesGrid::refillcurrent() {
  tqfStringGridEdit* e = celleditor();
  if (e == nullptr || !e->loaded || currentRow < 2 || currentRow > rowcount()) return;
  loadEditor();
  setControlState();
}

intptr_t tqfFldValuesGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgCellEditor || wParam != kEdValidate) return tqfStringGrid::WndProc(message, wParam, lParam);
  // The cell left: an edit of a value goes into its variable. A refused
  // value is dropped and the cell shows the variable's value again; the
  // move goes on.
  if (saveFieldData()) mList->buildStringGrid();
  return 1;
}

bool tqfFldValuesGrid::saveFieldData() {
  tqfStringGridEdit* e = celleditor();
  if (e == nullptr || !e->loaded || e->isReadOnly() || currentCol != kValueColumn || currentRow < 2) return false;
  fldval typed;
  e->getData(typed);
  const std::string text = gValueText(typed);
  if (text != cell(currentRow, kValueColumn)) (void)mList->setvalue(currentRow - 1, text);
  return true;
}

tqfVlist* tqfVlist::ofwindow(tqwnd* w) {
  return windowfieldof<tqfVlist>(w);
}

int16_t doVlist(const fldfnxn& ref, uchar modal, uchar parameters) {
  doSetCursor(kCursorWatch);
  // A modal window: a new one, holding its caller until it closes.
  if (modal) {
    auto* w = new tqfVlist(ref, parameters);
    w->getwnd()->tofront(1, 1);
    gWaitModal(w->getwnd());
    return 0;
  }
  fldfnxn given(ref);
  tqfVlist* found = nullptr;
  if (!ishash(given.fn)) {
    for (tqwnd* w = nullptr; !found && tqwnd::nextWindow(w);)
      if (tqfVlist* v = tqfVlist::ofwindow(w); v && samescope(v->getref(), given)) found = v;
    if (found) found->selectRow(given);
  }
  if (!found) {
    for (tqwnd* w = nullptr; !found && tqwnd::nextWindow(w);)
      if (tqfVlist* v = tqfVlist::ofwindow(w); v && v->getreuse()) found = v;
    if (found) found->setFnXn(given, parameters);
  }
  if (!found) found = new tqfVlist(given, parameters);
  found->getwnd()->tofront(1, 1);
  if (mainStack != nullptr) mainStack->clearblockwaunq(found->getwnd());
  return 0;
}
