// The variable list window over its reference: the scope it shows, the
// current row, its title, and opening or finding one.

#include "ide/tqfvlist.h"

#include <algorithm>
#include <cassert>

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/config.h"
#include "data/dmcparms.h"
#include "engine/debugger.h"
#include "ide/fvalwindow.h"
#include "ide/methpanes.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "engine/method/handlers.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr intptr_t kCursorWatch = 3;
constexpr int32_t kDocumentStyle = 0x100;
constexpr int32_t kWidth = 430, kHeight = 260;
constexpr int32_t kGridField = 1, kGridColumns = 5;
// Widths of the name, type, minimum and maximum columns; the value column
// keeps the grid's default width.
constexpr int32_t kColumnWidths[kGridColumns - 1] = {120, 120, 40, 40};
// The headings, one list of the columns' texts.
constexpr int32_t kResHeadings = 20459;
// Configuration item of the window's reuse option (group of the value
// list window).
constexpr int32_t kItemReuse = 1001;

bool isfile(int32_t fn) { return (fn >= 1 && fn <= 99) || (fn >= 256 && fn <= kFnFileLast); }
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
  setWind(new tqwnd(this, windowplace(0, kWidth, kHeight, kWidth, kHeight), kDocumentStyle, 0));
  if (setupInWindow()) {
    qrect client;
    WNDgetClientRect(hwnd(), &client);
    FLDcreateStruct c = panerecord(this, kGridField, client, kWSvScroll, 0);
    mGrid = new tqfFldValuesGrid(&c, this);
    mGrid->setBackgroundFill(0, 0, 0xFFFFFF);
    const bool made = mGrid->setup(&c);
    assert(made);
    (void)made;
    mGrid->fixedCols = 0;
    for (int32_t col = 0; col < kGridColumns - 1; ++col) mGrid->setCellWidth(col, kColumnWidths[col], 0);
  }
  setFnXn(ref, parameters);
}

void tqfVlist::showrows() {
  if (mGrid == nullptr) return;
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
  mGrid->inval(nullptr);
}

intptr_t tqfVlist::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kStdMessage + kDbgMsgValue || message == kStdMessage + kDbgMsgVbreak) showrows();
  return tqwfld::WndProc(message, wParam, lParam);
}

tqfVlist::~tqfVlist() {
  deleteownwindow(this);
}

void tqfVlist::setFnXn(const fldfnxn& ref, uchar parameters) {
  mRef = ref;
  mParameters = parameters;
  setWindowTitle();
  selectRow(ref);
  showrows();
}

void tqfVlist::selectRow(const fldfnxn& ref) { mCurrentRow = ref.xn; }

void tqfVlist::setWindowTitle() {
  // The titles of the variable scopes come with their lists; a file's
  // fields are titled with the file's name.
  mTitle.clear();
  if (!isfile(mRef.fn)) return;
  str255 name;
  if (!dmcGetfilename(mRef, name)) name.assign(str255("???", kCsetNative));
  rstr(kResVlistFileTitle, mTitle);
  mTitle.insertstr(name);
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
std::string valuecell(fldfnxn& ref, bool& readonly) {
  fldval v;
  dmcGetfval(ref, fftAnyChar, 255, v);
  finfotype info;
  tqclientsvc::getfinfo(ref, info, nullptr, 0);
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

std::vector<tqfVlist::valuerow> tqfVlist::rows() const {
  std::vector<valuerow> out;
  rdeftype* def = nullptr;
  if (!dmcGetffmt(mRef.loc, mRef.fn, def) || def == nullptr) return out;
  std::vector<std::pair<short, short>> order;  // (parameter number or 0, column)
  for (short n = 1; n <= def->fldcnt(); ++n) {
    str255 name;
    def->getname(n, name);
    if (name.empty()) continue;
    short flags = 0;
    const short parm = mRef.fn == kFnLocal ? def->getparmno(n, flags) : 0;
    if (mRef.fn == kFnLocal && (mParameters ? parm == 0 : parm != 0)) continue;
    order.emplace_back(parm, n);
  }
  if (mParameters) std::sort(order.begin(), order.end());
  str255 untracked;
  rstr(kNotTracked, untracked);
  for (const auto& [parm, n] : order) {
    (void)parm;
    valuerow row;
    row.ref.set(mRef.loc, mRef.fn, n);
    str255 name;
    def->getname(n, name);
    row.name = std::string(name.view());
    finfotype info;
    def->getfinfo(n, info);
    str255 type;
    ffttext(info, mRef.loc.app, type);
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
    out.push_back(row);
  }
  return out;
}

int16_t tqfVlist::setvalue(int32_t n, const std::string& text) {
  std::vector<valuerow> all = rows();
  if (n < 1 || n > static_cast<int32_t>(all.size())) return 1;
  fldfnxn& ref = all[static_cast<size_t>(n - 1)].ref;
  finfotype info;
  tqclientsvc::getfinfo(ref, info, nullptr, 0);
  if (info.type == kCharacter && text.size() >= static_cast<size_t>(kLongestEditable)) return kErrTooLong;
  fldval v;
  v.setchar(str255(text.c_str(), kCsetNative), 0);
  if (info.type != kCharacter && !v.conv(info.type, info.subtype)) return 1;
  if (dmcPutfval(ref, v) != 0) return 1;
  tqfld::stdMessAll(kDbgMsgValue, reinterpret_cast<intptr_t>(&ref), 0);
  return 0;
}

// ---------------------------------------------------------------- the values grid

tqfFldValuesGrid::tqfFldValuesGrid(FLDcreateStruct* create, tqfVlist* list)
    : tqfStringGrid(create, kGridColumns), mList(list) {
  fixedCols = 0;
  for (int32_t col = 1; col < kValueColumn; ++col) readOnlyColumns.set(static_cast<size_t>(col));
}

void tqfFldValuesGrid::setControlState() {
  tqfStringGrid::setControlState();
  tqfStringGridEdit* e = celleditor();
  if (e == nullptr || currentCol != kValueColumn) return;
  const std::vector<tqfVlist::valuerow> all = mList->rows();
  const int32_t n = currentRow - 1;
  if (n < 1 || n > static_cast<int32_t>(all.size()) || all[static_cast<size_t>(n - 1)].readonly) e->setReadOnly(1);
}

intptr_t tqfFldValuesGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgCellEditor || wParam != kEdValidate) return tqfStringGrid::WndProc(message, wParam, lParam);
  // The cell left: an edit of a value goes into its variable. A refused
  // value is dropped and the cell shows the variable's value again; the
  // move goes on.
  tqfStringGridEdit* e = celleditor();
  if (e == nullptr || !e->loaded || e->isReadOnly() || currentCol != kValueColumn || currentRow < 2) return 1;
  fldval typed;
  e->getData(typed);
  const std::string text = gValueText(typed);
  if (text != cell(currentRow, kValueColumn)) (void)mList->setvalue(currentRow - 1, text);
  mList->showrows();
  return 1;
}

tqfVlist* tqfVlist::ofwindow(tqwnd* w) {
  return windowfieldof<tqfVlist>(w);
}

int16_t doVlist(const fldfnxn& ref, uchar modal, uchar parameters) {
  doSetCursor(kCursorWatch);
  // A modal window holds its caller until it closes: that wait comes with
  // the window layer's event loop.
  if (modal) return kErrCmdUnavailable;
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
  return 0;
}
