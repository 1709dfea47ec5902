// The watch grid of the debugger pane: its rows, their values and change
// marks, the automatic values of the stopped method's lines, editing a
// value in place and the grid's menu.

#include "ide/dbgwatch.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "data/dmcparms.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/calc/calcrec.h"
#include "engine/method/seqnrec.h"
#include "engine/tqcseqn.h"
#include "fields/fldhelps.h"
#include "ide/dbgpane.h"
#include "ide/fvalwindow.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "ide/optclick.h"
#include "menus/qmenu.h"
#include "platform/hwnd.h"

namespace {

constexpr int32_t kResNotValid = 20053, kResNull = 25015;
// The headings (each ended by three digits: its default width).
constexpr int32_t kResNameHeading = 22310, kResValueHeading = 22311;
// The error text's hash variable: its name is the text before the ":".
constexpr int32_t kResErrorText = 16906;
constexpr int32_t kResAutoLine = 20291;
constexpr size_t kLongestValue = 255;

// The sizes are compared first because std::equal takes its length from a alone. The casts to
// unsigned char are needed since tolower is undefined for negative char values.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string errorTextName() {
  str255 t;
  rstr(kResErrorText, t);
  const std::string s(t.view());
  // A text without a colon is returned whole, as find then gives npos.
  return s.substr(0, s.find(':'));
}

// The types a value of which can be edited in place: character, boolean,
// date, number and integer.
bool editableType(int16_t type) {
  return type == kCharacter || type == kBoolean || type == kDate || type == kNumber || type == kInteger;
}

}  // namespace

tqfWatchGrid::tqfWatchGrid(FLDcreateStruct* create) : tqfStringGrid(create, kColumns) {
  int32_t on = 1;
  // With on starting at 1 and 1 passed as the default, a grid with no stored setting starts in
  // automatic mode.
  CFGgetConfigLong(cfgMethodEditor, kAutoItem, on, 1);
  mAuto = on != 0;
  readOnlyColumns.set(kColName);
}

bool tqfWatchGrid::setup(FLDcreateStruct* create) {
  if (!tqfStringGrid::setup(create)) return false;
  fixedCols = 0;
  // Row 1 holds the headings, so one row means no variables. From here on line n is row n + 1 and
  // its mark is mMarks[n - 1]; whatever adds or removes a row must do the same to the marks.
  setrows(1);
  const int32_t res[kColumns] = {kResNameHeading, kResValueHeading};
  for (short col = 1; col <= kColumns; ++col) {
    int16_t width = 0;
    // gridheading also fills width, so it has to run before setCellWidth. Note that setcell counts
    // columns from 1 and setCellWidth from 0.
    setcell(1, col, gridheading(res[col - 1], width, kDefaultWidth));
    setCellWidth(col - 1, width, 0);
  }
  takecolumnedges(*this, kColumnsItem);
  return true;
}

void tqfWatchGrid::setautomatic(bool on) {
  // Clearing first drops the rows of the old mode and resets mRun; otherwise buildAutoValues could
  // find the run unmoved and return without building.
  clearVars();
  mAuto = on;
  CFGsetConfigLong(cfgMethodEditor, kAutoItem, on ? 1 : 0);
  buildList(false);
}

// ---------------------------------------------------------------- rows

std::vector<std::string> tqfWatchGrid::names() {
  std::vector<std::string> out;
  for (int32_t r = 2; r <= rowcount(); ++r) out.push_back(cell(r, kColName));
  return out;
}

uchar tqfWatchGrid::markof(int32_t n) const {
  return n >= 1 && n <= static_cast<int32_t>(mMarks.size()) ? mMarks[static_cast<size_t>(n - 1)]
                                                          : static_cast<uchar>(kUnchanged);
}

void tqfWatchGrid::rowsChanged(bool repaint) {
  if (!repaint) return;
  // The current cell may be on a row that has just gone, so it moves to the headings before the
  // redraw. Callers that change several rows pass false and do this once at the end.
  if (currow() > rowcount()) setCurrentCell(1, kColName, 0, 1);
  if (haswindow()) inval(nullptr);
}

void tqfWatchGrid::addVariable(const std::string& name, bool add, bool repaint) {
  if (name.empty()) return;
  const std::vector<std::string> shown = names();
  const auto at = std::find_if(shown.begin(), shown.end(), [&](const std::string& n) { return sameName(n, name); });
  const bool present = at != shown.end();
  // One test covers both cases with nothing to do: adding a name already shown and removing one
  // that is not.
  if (add == present) return;
  if (add) {
    const int32_t line = static_cast<int32_t>(shown.size()) + 1;
    // The row, its mark and its name must be in place before getVarString, which reads the name
    // from the row and stores only for lines that have a mark. With two names shown, line is 3,
    // the grid grows to 4 rows and the marks to 3.
    setrows(line + 1);
    mMarks.push_back(kUnchanged);
    setcell(line + 1, kColName, name);
    std::string text;
    getVarString(text, line, kFirst, nullptr, nullptr);
  } else {
    // The rows below move up one.
    const int32_t line = static_cast<int32_t>(at - shown.begin()) + 1;
    for (int32_t r = line + 1; r < rowcount(); ++r)
      for (short col = 1; col <= kColumns; ++col) setcell(r, col, cell(r + 1, col));
    mMarks.erase(mMarks.begin() + (line - 1));
    setrows(rowcount() - 1);
  }
  rowsChanged(repaint);
}

void tqfWatchGrid::nameChange(const std::string& name, const std::string& old) {
  const std::vector<std::string> shown = names();
  for (size_t n = 0; n < shown.size(); ++n)
    if (sameName(shown[n], old)) {
      // Index n is row n + 2. Just the name changes here; the stored value and the mark stay until
      // the next refresh.
      setcell(static_cast<int32_t>(n) + 2, kColName, name);
      if (haswindow()) invalRow(static_cast<int32_t>(n) + 2);
      return;
    }
}

void tqfWatchGrid::clearVars() {
  setrows(1);
  mMarks.clear();
  // The automatic values are built afresh next time.
  mRun = nullptr;
  if (currow() > 1) setCurrentCell(1, kColName, 0, 1);
  if (haswindow()) inval(nullptr);
}

void tqfWatchGrid::buildList(bool forget) {
  if (mAuto) {
    // A build that did nothing leaves mRun cleared when forget is set, so the next call does not
    // stop at its check for an unmoved run.
    if (!buildAutoValues(forget) && forget) mRun = nullptr;
  } else {
    std::vector<std::string> watched;
    int16_t pos = 0;
    fldfnxn ref;
    while (qdebugger::nextvbrk(pos, ref)) {
      vbrkpttype e;
      if (!qdebugger::getvbrkpt(ref, e) || !e.watched || !ref.isvalid()) continue;
      str255 name;
      dmcGetname(ref, 0, name);
      watched.emplace_back(name.view());
    }
    // A watch flag cleared elsewhere takes its row away.
    for (const std::string& n : names())
      if (std::none_of(watched.begin(), watched.end(), [&](const std::string& w) { return sameName(w, n); }))
        addVariable(n, false, false);
    // Names already shown are skipped by addVariable, so their rows keep place, value and mark,
    // and new ones go to the end.
    for (const std::string& n : watched) addVariable(n, true, false);
  }
  rowsChanged(true);
  setControlState();
}

// ---------------------------------------------------------------- values

tqcSeqn* tqfWatchGrid::run() const {
  tqcSeqn* shown = qdebugger::stkcmd;
  // The order matters: the run is read through the pointer just when isvalid has accepted it. A
  // null result makes resolve fail and buildAutoValues return false.
  return shown && tqcSeqn::isvalid(shown) && shown->rec ? shown : nullptr;
}

// Reading a watched value only looks: a name that does not resolve, or a
// value that fails to read, leaves the stopped method's #ERRCODE and
// #ERRTEXT as its own error set them.
bool tqfWatchGrid::resolve(const std::string& name, fldfnxn& ref) const {
  DMRdisableErrCodeAndText quiet;
  tqcSeqn* r = run();
  return r && optclick::resolve(name, r->loc, ref) && tqclientsvc::isvalid(ref);
}

// Reads line n's value and, unless code is kRead, stores it and moves the mark on. For a name that
// does not resolve, the text is a message and info is left unfilled, so a caller that uses info
// must resolve the name first, as setControlState does.
bool tqfWatchGrid::getVarString(std::string& text, int32_t n, update code, finfotype* info, bool* null) {
  DMRdisableErrCodeAndText quiet;
  if (null) *null = false;
  const std::string name = cell(n + 1, kColName);
  fldfnxn ref;
  str255 t;
  if (!resolve(name, ref)) {
    rstr(kResNotValid, t);
  } else {
    if (info) tqclientsvc::getfinfo(ref, *info, nullptr, 0);
    fldfnxn end;
    // In automatic mode a reference is followed to what it names.
    fldfnxn& shown = mAuto && dmcGetchain(ref, end, 1) ? end : ref;
    fldval v;
    dmcGetfval(shown, fftAnyChar, static_cast<short>(kLongestValue), v);
    // The null text is for a variable that is itself null and refers to nothing; a reference gets
    // its display text instead.
    if (v.isnull() && &shown == &ref && !dmcGetchain(ref, end, 0)) {
      rstr(kResNull, t);
      if (null) *null = true;
    } else {
      str255 type;
      shown.getDisplayText(shown.loc, type, t);
    }
  }
  text = std::string(t.view());
  if (text.size() > kLongestValue) text.resize(kLongestValue);
  // kRead ends here, with neither cell nor mark touched, so it can be used for comparing and for
  // testing editability.
  if (code == kRead || n < 1 || n > static_cast<int32_t>(mMarks.size())) return false;
  uchar& mark = mMarks[static_cast<size_t>(n - 1)];
  // Compared before setcell overwrites the old text.
  const bool differs = text != cell(n + 1, kColValue);
  setcell(n + 1, kColValue, text);
  // For a value going from 5 to 6, the refresh gives kChanged and true. If it is still 6 at the
  // next, the mark becomes kWasChanged, again with true because the red must be painted away. The
  // one after gives kUnchanged and false. A new row comes with kFirst, so its first value does not
  // count as a change.
  if (code == kRefresh && differs) {
    mark = kChanged;
    return true;
  }
  if (mark == kChanged) {
    mark = kWasChanged;
    return true;
  }
  mark = kUnchanged;
  return false;
}

std::string tqfWatchGrid::linetext(const seqpt& p) {
  str255 point, line;
  qdebugger::getptstr(p, 1, point, &line, 0, 0);
  return std::string(line.view());
}

bool tqfWatchGrid::buildAutoValues(bool forget) {
  DMRdisableErrCodeAndText quiet;
  tqcSeqn* r = run();
  if (r == nullptr) return false;
  const seqpt at = qdebugger::pointof(r);
  // A run made where a freed one was is told apart by its method.
  const bool samemethod = at.app == mPreviousPoint.app && at.cls == mPreviousPoint.cls &&
                          at.group == mPreviousPoint.group && at.method == mPreviousPoint.method;
  // mRun is compared by address and never read through, as the run it points to may be gone.
  if (r == mRun && samemethod && at.offset == mRunOffset) {
    if (forget) mRun = nullptr;
    return false;
  }
  // The previous line counts only while moving forward in one method. Going from offset 40 to 120
  // keeps it; going back from 120 to 40, or into another method, drops it.
  if (!samemethod || at.offset < mPreviousPoint.offset) mPreviousLine.clear();
  mRun = r;
  mRunOffset = at.offset;
  mFocus = false;
  // The current cell leaves the variable rows before any are removed, so it does not end up on a
  // row that now shows another variable.
  setCurrentCell(1, kColValue, 0, 1);
  mFocus = true;
  // The names of the line it stands at, of the next line and of the line
  // it stopped at before.
  std::vector<std::string> texts{linetext(at)};
  // The next line is the one that follows in the stored method, not necessarily the one that runs
  // next. At offset 40 with a length of 12 it is at 52; a length of 0 or less means there is none.
  const int32_t len = checkedlength(r->rec->bytes(), r->rec->getsize(), at.offset);
  if (len > 0) {
    seqpt next = at;
    next.offset = at.offset + len;
    texts.push_back(linetext(next));
  }
  // The old previous line is taken before the next statement replaces it with the current one,
  // kept for the following stop.
  if (!mPreviousLine.empty()) texts.push_back(mPreviousLine);
  mPreviousLine = texts.front();
  mPreviousPoint = at;
  std::vector<std::string> collected;
  for (const std::string& t : texts)
    for (const std::string& n : optclick::startoptdown(t, r->loc))
      if (std::none_of(collected.begin(), collected.end(), [&](const std::string& c) { return sameName(c, n); }))
        collected.push_back(n);
  // Rows whose names are still used stay, with their old value and mark, so that refresh can tell
  // what changed. The error text's row goes here too unless a line names it, and is added again
  // below; its text then counts as a first value, not a change.
  const std::vector<std::string> shown = names();
  for (auto k = shown.rbegin(); k != shown.rend(); ++k)
    if (std::none_of(collected.begin(), collected.end(), [&](const std::string& c) { return sameName(c, *k); }))
      addVariable(*k, false, false);
  for (const std::string& n : collected) {
    fldfnxn ref, end;
    if (resolve(n, ref)) {
      fldfnxn& target = dmcGetchain(ref, end, 1) ? end : ref;
      // Read-only hash variables and constants get no new row. A name that does not resolve does
      // get one, showing the message for names that are not valid.
      if (gIsReadOnlyHashVarOrConstant(target)) continue;
    }
    addVariable(n, true, false);
  }
  // The error text while there is one.
  const std::string error = errorTextName();
  fldfnxn ref;
  fldval v;
  const bool haserror = resolve(error, ref) && dmcGetfval(ref, fftAnyChar, 255, v) == 0 && !gValueText(v).empty();
  // With no error text this takes the row away, even if a line of the method names it.
  addVariable(error, haserror, false);
  return true;
}

void tqfWatchGrid::refresh() {
  DMRdisableErrCodeAndText quiet;
  // The rows are settled before the values are read, since this can add and remove lines.
  if (mAuto) buildAutoValues(false);
  // The debugger tells of one stop more than once: the marks move on at a
  // new stop, and between two only for a value that changed meanwhile.
  const bool newstop = mVersion != qdebugger::ldbtvers;
  mVersion = qdebugger::ldbtvers;
  for (int32_t n = 1; n < rowcount(); ++n) {
    std::string text;
    if (!newstop) {
      getVarString(text, n, kRead, nullptr, nullptr);
      // If one stop is reported twice, an unchanged value is skipped the second time and stays
      // red. Without this its mark would go on to kWasChanged and the red would be lost at once.
      if (text == valueof(n)) continue;
    }
    if (getVarString(text, n, kRefresh, nullptr, nullptr) && haswindow()) invalCell(n + 1, kColValue);
  }
  tqfStringGridEdit* e = celleditor();
  // The cell editor holds its own copy of the text, so it is loaded again; the new value may also
  // be null or of another type, which changes whether it can be edited.
  if (e && e->loaded && currow() > 1 && curcol() == kColValue) {
    loadEditor();
    setControlState();
  }
}

// ---------------------------------------------------------------- editing

void tqfWatchGrid::setControlState() {
  tqfStringGrid::setControlState();
  tqfStringGridEdit* e = celleditor();
  if (e == nullptr) return;
  const int32_t n = currow() - 1;
  // The checks go from cheap to costly. Outside automatic mode, on the heading row or on a row
  // without a name, nothing is resolved.
  bool editable = mAuto && n >= 1 && n < rowcount() && !cell(n + 1, kColName).empty();
  if (editable) {
    finfotype info;
    bool null = false;
    std::string text;
    fldfnxn ref;
    editable = resolve(cell(n + 1, kColName), ref) && !gIsReadOnlyHashVarOrConstant(ref);
    if (editable) {
      getVarString(text, n, kRead, &info, &null);
      editable = !null && editableType(info.type);
    }
  }
  // Editing is just taken away here, never given back; otherwise the state set by the base class
  // stands.
  if (!editable) e->setReadOnly(1);
}

void tqfWatchGrid::setVarData() {
  tqfStringGridEdit* e = celleditor();
  const int32_t n = currow() - 1;
  if (!mAuto || e == nullptr || !e->loaded || e->isReadOnly() || curcol() != kColValue || n < 1) return;
  const std::string name = cell(n + 1, kColName);
  fldval typed;
  e->getData(typed);
  const std::string text = gValueText(typed);
  std::string now;
  // The typed text is compared with the value as it is now, so leaving a cell without editing it
  // writes nothing.
  getVarString(now, n, kRead, nullptr, nullptr);
  fldfnxn ref, end;
  if (text == now || name.empty() || !resolve(name, ref)) return;
  // The write goes to the end of a reference, the variable whose value automatic mode displays.
  fldfnxn& target = dmcGetchain(ref, end, 1) ? end : ref;
  finfotype info;
  tqclientsvc::getfinfo(target, info, nullptr, 0);
  fldval v;
  v.setchar(str255(text.c_str(), kCsetNative), 0);
  // A text that does not convert leaves the variable as it was.
  if (info.type != kCharacter && !v.conv(info.type, info.subtype)) return;
  if (dmcPutfval(target, v) != 0) return;
  // Reached when the write succeeded. With the typed text stored as the row's value, the next
  // refresh does not mark the user's own edit as a change, provided the variable displays as it
  // was typed.
  setcell(n + 1, kColValue, text);
  // The message carries the address of a local, valid just during this call; a receiver that needs
  // the variable later must copy it.
  tqfld::stdMessAll(kDbgMsgValue, reinterpret_cast<intptr_t>(&target), 0);
}

intptr_t tqfWatchGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgCellEditor && wParam == kEdValidate) {
    // The cell left: its edit goes into the variable; among the rows the
    // current cell stays in the value column.
    const int32_t row = static_cast<int32_t>(lParam >> 32), col = static_cast<int32_t>(lParam & 0xFFFFFFFF);
    // lParam holds the row in its upper 32 bits and the column in the lower: 0x300000002 is row 3,
    // column 2. Returning 0 here skips the write.
    if (row > 1 && col != kColValue) return 0;
    setVarData();
    return 1;
  }
  return tqfStringGrid::WndProc(message, wParam, lParam);
}

bool tqfWatchGrid::doDoubleClick() {
  tqfStringGridEdit* e = celleditor();
  const int32_t n = currow() - 1;
  // A value that can be edited in place is left to the editor, and false lets the caller handle
  // the click as usual.
  if (!mAuto || n < 1 || n >= rowcount() || (e && !e->isReadOnly())) return false;
  fldfnxn ref;
  if (!resolve(cell(n + 1, kColName), ref)) return false;
  doFval(ref, 0, 0, 0, 1, 1);
  return true;
}

bool tqfWatchGrid::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDblClk && point) {
    int32_t row = 0, column = 0;
    if (findCell(point, &column, &row) && row > 1) {
      // The clicked cell becomes current first, because doDoubleClick works on the current row and
      // on the editor's state there.
      setCurrentCell(row, kColValue);
      if (doDoubleClick()) return true;
    }
  }
  return tqfStringGrid::mouse(hwnd, msg, key, point, mayRunMethods);
}

uint32_t tqfWatchGrid::getCellForeColor(int32_t row, int32_t col) {
  // Just kChanged is coloured; kWasChanged draws like an unchanged value.
  if (col == kColValue && markof(row - 1) == kChanged) return kChangedColour;
  return tqfStringGrid::getCellForeColor(row, col);
}

// ---------------------------------------------------------------- the menu

void tqfWatchGrid::fillmenu(qmenu& menu) {
  str255 t;
  rstr(kResAutoLine, t);
  menu.addline(kAutoLine, t, qkey{}, 1, mAuto ? 1 : 0, 0, 0);
}

void tqfWatchGrid::menucommand(int32_t line) {
  // Other numbers do nothing, so the popup's result can be passed in unchecked.
  if (line == kAutoLine) setautomatic(!mAuto);
}

int32_t tqfWatchGrid::contextMenuRequest(FLDcontextMenuRequest& request) {
  // The variable under the pointer has its own menu first.
  if (qdebugger::isdebugger && request.point.h >= 0 && optclick::doOptionClick(this, request.point)) return kCtxFilled;
  qmenu menu;
  if (!menu.open(kMenu, str255("", kCsetNative))) return kCtxNone;
  menu.clear();
  fillmenu(menu);
  const int32_t picked = menu.popup(hwnd(), request.point);
  // The menu is closed before the command runs, since the command may clear and rebuild the whole
  // grid.
  menu.close(0, 0);
  menucommand(picked);
  return kCtxFilled;
}
