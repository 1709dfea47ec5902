// The debugger pane of the method editor: its tool strip, the method stack
// and breakpoint lists, the debugger keys, and the marks of method lines.

#include "ide/dbgpane.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/calcsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/evcodes.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "fields/fldevent.h"
#include "fields/oldedwc.h"
#include "fields/tqfstatusbar.h"
#include "ide/dbgeditmenus.h"
#include "ide/dbgmenus.h"
#include "ide/dbgwatch.h"
#include "ide/idedialog.h"
#include "ide/methedit.h"
#include "ide/methremote.h"
#include "ide/optclick.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/locale.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

// The keys' stored form.
constexpr uint16_t kStoredVirtual = 0x800, kStoredShift = 0x100, kStoredOption = 0x200, kStoredControl = 0x400;
// The default keys: Shift and Command with these letters (0: none).
constexpr uchar kDefaultKeys[9] = {'G', 0, 'X', 'K', 'T', 'B', 'O', 'C', 'F'};
// Colours (0x00BBGGRR) of the icons.
constexpr uint32_t kBreakColour = 0x0000C0, kOneTimeColour = 0x0080FF, kVarColour = 0xC00080, kDisabledColour = 0x909090,
                   kCurrentColour = 0x008000;
constexpr uint32_t kPaneBack = 0xECECEC;
constexpr int32_t kIconWidth = 16;

std::string rs(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

std::string pointtext(const seqpt& p) {
  str255 t;
  qdebugger::getptstr(p, 1, t, nullptr, 1, 0);
  return std::string(t.view());
}

// A small filled (or open) circle, or an arrow, at the left of r.
void drawicon(HDCstruct* dc, const qrect& r, int32_t x, int32_t icon) {
  // Icon 0 stands for no icon and draws nothing. The callers still move on by kIconWidth for the
  // first icon, so the texts of rows with and without an icon line up.
  if (icon == 0) return;
  const int32_t cy = (r.top + r.bottom) / 2;
  if (icon == tqfDBList::kIconCurrent || icon == tqfDBList::kIconLevel) {
    const uint32_t c = icon == tqfDBList::kIconCurrent ? kCurrentColour : kDisabledColour;
    // Two one-pixel diagonals close in on a tip at the right: with cy 20 and x 2, the first pass
    // marks rows 15 and 25 at column 4, and the last marks row 20 at column 9 twice. The bar below
    // then fills rows 19 to 21 from column 4 to 10 as the shaft.
    for (int32_t i = 0; i < 6; ++i) {
      qrect line{static_cast<int16_t>(cy - 5 + i), static_cast<int16_t>(x + 2 + i), static_cast<int16_t>(cy - 5 + i),
                 static_cast<int16_t>(x + 2 + i)};
      qrect line2{static_cast<int16_t>(cy + 5 - i), static_cast<int16_t>(x + 2 + i),
                  static_cast<int16_t>(cy + 5 - i), static_cast<int16_t>(x + 2 + i)};
      theme::fill(dc, line, c);
      theme::fill(dc, line2, c);
    }
    qrect bar{static_cast<int16_t>(cy - 1), static_cast<int16_t>(x + 2), static_cast<int16_t>(cy + 1),
              static_cast<int16_t>(x + 8)};
    theme::fill(dc, bar, c);
    return;
  }
  uint32_t c = kBreakColour;
  if (icon == tqfDBList::kIconOneTime) c = kOneTimeColour;
  if (icon == tqfDBList::kIconVar) c = kVarColour;
  if (icon == tqfDBList::kIconDisabled) c = kDisabledColour;
  theme::fillEllipse(dc, qrect{static_cast<int16_t>(cy - 5), static_cast<int16_t>(x + 2), static_cast<int16_t>(cy + 5),
                               static_cast<int16_t>(x + 12)},
                     c);
}

}  // namespace

// ---------------------------------------------------------------- line marks

std::vector<uint16_t> dbgmarks(const fmtref& cls, short group, short method, const seqnrec& rec, short count) {
  // One entry per method line, line n at index n - 1. A negative count is clamped to 0 first,
  // since cast to size_t it would ask for a huge vector. With the debugger off the zeroes go back
  // as they are, so the caller gets count entries either way.
  std::vector<uint16_t> marks(static_cast<size_t>(std::max<short>(count, 0)), 0);
  if (!qdebugger::isdebugger || count <= 0) return marks;
  // The block is declared before the table that reads it, so it is destroyed after it.
  ownedhandle block;
  qdebugger::getdbtable(cls, block.h);
  const dbtable table(block.h);
  // Table entries hold a position in the method, not a line number, so each entry of this method
  // is matched against the position of every line until one agrees. The flags are or'ed in because
  // two entries may fall on the same line; an entry that matches no line leaves no mark.
  for (int32_t m = 1; m <= table.count(); ++m) {
    const dbtabmark& e = table.mark(m);
    if (e.group != group || e.method != method) continue;
    for (short n = 1; n <= count; ++n)
      if (tqcSeqn::lineposition(rec, n) == e.offset) {
        marks[static_cast<size_t>(n - 1)] |= e.flags;
        break;
      }
  }
  return marks;
}

// ---------------------------------------------------------------- the lists

tqfDBList::tqfDBList(int32_t kind, FLDcreateStruct* create, methpaneowner* owner) : tqfMethList(kind, create, owner) {}

// Keeps mRows and the list's lines in step: line n shows mRows[n - 1], and drawing and
// getBreakInfo depend on that, so rows must not be inserted or removed elsewhere. A selected of 0,
// or one past the last line, selects nothing here.
void tqfDBList::setrows(const std::vector<row>& rows, int32_t selected) {
  mRows = rows;
  clear();
  for (const row& r : mRows) insertLine(0, r.text, r.value);
  setUpScrollRange(0);
  if (selected >= 1 && selected <= lineCnt()) setcline(selected, 0, 1, 0);
  inval(nullptr);
}

void addBmp(int32_t icon, tqfDBList::row& out, const std::string& text) {
  out.icon = icon;
  out.text = text;
}

// A line without a row gets its highlight but no text. Text starts 18 pixels from the left edge
// with one icon column and 34 with two, as only a set icon2 takes up a second column.
void tqfDBList::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  if (hilite) theme::fill(dc, r, GDIresolveColor(kHiliteColour));
  if (line < 1 || line > static_cast<int32_t>(mRows.size())) return;
  const row& shown = mRows[static_cast<size_t>(line - 1)];
  int32_t x = r.left + 2;
  drawicon(dc, r, x, shown.icon);
  x += kIconWidth;
  if (shown.icon2 != 0) {
    drawicon(dc, r, x, shown.icon2);
    x += kIconWidth;
  }
  // Colour 0 means the usual text colour, and a highlighted row ignores its own colour so that it
  // stays readable on the highlight.
  const uint32_t colour = shown.colour != 0 ? shown.colour : dlgdraw::kText;
  dlgdraw::text(dc, x, r.top + 1, shown.text, dlgdraw::kFontSize, hilite ? hiliteTextColor() : colour);
}

// Lists the method runs from the top of the main stack down, leaving out the excluded command, and
// fills mRuns alongside the rows so that runof can turn a clicked line back into its run. Nothing
// is listed while no editor is open for the debugger.
void tqfStackList::rebuild(const tqcmd* excluded) {
  std::vector<row> rows;
  mRuns.clear();
  int32_t selected = 0;
  if (mainStack && debuggerui().haseditor()) {
    for (tqcmd* c = mainStack->top(); c && rows.size() < 41; c = c->next) {
      // Commands passed over here do not count towards the 41 rows, so a row number is a place
      // among the listed runs and not a depth in the stack.
      if (c->kind != kCmdSeqn || c->cancelled || c == excluded) continue;
      auto* s = static_cast<tqcSeqn*>(c);
      if (!tqappfile::isvalid(s->cref.app)) continue;
      row r;
      const bool shown = s == qdebugger::stkcmd;
      addBmp(!shown ? kIconNone : rows.empty() ? kIconCurrent : kIconLevel, r, pointtext(qdebugger::pointof(s)));
      r.value = kDbgShowStack + static_cast<int32_t>(rows.size()) + 1;
      if (shown) selected = static_cast<int32_t>(rows.size()) + 1;
      rows.push_back(r);
      mRuns.push_back(s);
    }
    // With no run to list, a go point still gives one row. Its entry in mRuns is null to keep the
    // two vectors the same length, so paneLine finds no run for it and does nothing.
    if (rows.empty() && qdebugger::gopt.app) {
      row r;
      addBmp(kIconCurrent, r, pointtext(qdebugger::gopt));
      r.value = kDbgShowStack;
      rows.push_back(r);
      mRuns.push_back(nullptr);
      selected = 1;
    }
  }
  setrows(rows, selected);
}

tqcSeqn* tqfStackList::runof(int32_t n) const {
  return n >= 1 && n <= static_cast<int32_t>(mRuns.size()) ? mRuns[static_cast<size_t>(n - 1)] : nullptr;
}

void tqfBreakpointsList::selectBreakpoint(const seqpt& pt) {
  if (const int32_t line = findBreakpoint(pt, nullptr, false, false)) setcline(line, 1, 1, 0);
}

// Gives the 1-based row of a breakpoint, or 0. Line rows are compared with pt even when wantvar is
// set, so a search for a variable passes an empty point. A variable's next-change and change rows
// are not told apart: the first of the two is found.
int32_t tqfBreakpointsList::findBreakpoint(const seqpt& pt, const fldfnxn* ref, bool wantvar, bool wantcalc) {
  for (int32_t row = 1; row <= static_cast<int32_t>(rows().size()); ++row) {
    bool isvar = false, iscalc = false;
    const int32_t n = getBreakInfo(row, isvar, iscalc);
    if (n <= 0) continue;
    if (isvar) {
      if (wantvar && ref && iscalc == wantcalc && ref->equal(qdebugger::vbrkpts[static_cast<size_t>(n - 1)].ref, 0))
        return row;
    } else if (qdebugger::same(qdebugger::brkpts[static_cast<size_t>(n - 1)], pt)) {
      return row;
    }
  }
  return 0;
}

void tqfBreakpointsList::rebuild(const fldfnxn* ref, int32_t action, const seqpt& current, int32_t newbreak) {
  // The breakpoint of the current row, to find again in the new rows.
  bool wasvar = false, wascalc = false;
  const int32_t was = isBrk() ? getBreakInfo(curLine(), wasvar, wascalc) : 0;
  seqpt waspt;
  fldfnxn wasref;
  if (was > 0 && wasvar) wasref = qdebugger::vbrkpts[static_cast<size_t>(was - 1)].ref;
  else if (was > 0) waspt = qdebugger::brkpts[static_cast<size_t>(was - 1)];
  std::vector<row> rows;
  int32_t selected = 0;
  for (int32_t n = 1; n <= qdebugger::brkcnt(); ++n) {
    const seqpt& b = qdebugger::brkpts[static_cast<size_t>(n - 1)];
    row r;
    // Disabled wins over one-time, so a disabled one-time breakpoint shows the disabled icon.
    addBmp(b.disabled ? kIconDisabled : b.onetime ? kIconOneTime : kIconBreak, r, pointtext(b));
    // The value tells the kinds of row apart for getBreakInfo: kBreakBase + n for line breakpoint
    // n, plain n for a change row of variable breakpoint n, and n with kCalcBit for its
    // calculation row.
    r.value = kBreakBase + n;
    rows.push_back(r);
    if (qdebugger::same(b, current)) selected = static_cast<int32_t>(rows.size());
  }
  // Line breakpoints come first and get one row each, so breakpoint number newbreak is also row
  // newbreak. It takes precedence over the editor's current point; a variable row chosen further
  // down takes precedence over both.
  if (newbreak >= 1 && newbreak <= qdebugger::brkcnt()) selected = newbreak;
  for (int32_t n = 1; n <= qdebugger::vbrkcnt(); ++n) {
    vbrkpttype& e = qdebugger::vbrkpts[static_cast<size_t>(n - 1)];
    // Entries with nothing set get no row, which is why a row carries its entry's number instead
    // of relying on its position.
    if (!e.onchange && !e.onnext && !e.calc) continue;
    const int32_t icon = e.disabled ? kIconDisabled : kIconVar;
    str255 name;
    dmcGetname(e.ref, 1, name);
    const bool ours = ref && ref->equal(e.ref, 0);
    // One entry can give three rows. After two line breakpoints, a first variable with all three
    // kinds set takes rows 3, 4 and 5, with the values 1, 1 and 1 with kCalcBit. They share one
    // entry, and so one disabled flag.
    if (e.onnext) rows.push_back(row{std::string(name.view()), icon, kIconOneTime, n});
    if (e.onchange) rows.push_back(row{std::string(name.view()), icon, 0, n});
    // Selects the row just added when this variable caused the last variable break by a change, or
    // when the caller's action was on this variable's change lines. With both change rows present
    // the second is selected. The calculation row below has the same test with its own action
    // numbers, and the last match in the list wins.
    if ((e.onnext || e.onchange) &&
        ((qdebugger::gVBrk && !qdebugger::lastvbrkwascalc && qdebugger::lastvbrk.equal(e.ref, 0)) ||
         (ours && (action == 101 || action == 102 || action == 3461 || action == 3462))))
      selected = static_cast<int32_t>(rows.size());
    if (e.calc) {
      std::string calc;
      // A calculation without tokens shows a fixed text from the resources, so untokcalc is called
      // only with tokens to read.
      if (e.calctokens.empty()) {
        calc = rs(22470);
      } else {
        fldval text;
        calcsvc::untokcalc(e.ref.loc, 1, e.calctokens.data(), static_cast<int32_t>(e.calctokens.size()), text);
        str255 t;
        uchar cut = 0;
        text.fvaltext(200, t, cut, nullptr);
        calc = std::string(t.view());
      }
      rows.push_back(row{std::string(name.view()) + " (" + calc + ")", icon, 0,
                         static_cast<int32_t>(static_cast<uint32_t>(n) | kCalcBit)});
      if ((qdebugger::gVBrk && qdebugger::lastvbrkwascalc && qdebugger::lastvbrk.equal(e.ref, 0)) ||
          (ours && (action == 103 || action == 104 || action == 199 || action == 3463 || action == 3464)))
        selected = static_cast<int32_t>(rows.size());
    }
  }
  const int32_t chosen = selected;
  setrows(rows, selected);
  // Only when no point, new breakpoint or variable claimed the selection does the list go back to
  // the breakpoint that was current before. If that one is gone, nothing is selected.
  if (chosen == 0 && was > 0) {
    if (const int32_t again = findBreakpoint(waspt, &wasref, wasvar, wascalc)) setcline(again, 0, 1, 0);
  }
}

// Undoes the coding of a row's value and returns a 1-based number into brkpts or, with isvar set,
// into vbrkpts; callers subtract 1. kBreakBase + 3 gives 3 with both flags false, and 2 with
// kCalcBit gives 2 with both true. A line outside the rows gives 0, which callers must test before
// indexing.
int32_t tqfBreakpointsList::getBreakInfo(int32_t n, bool& isvar, bool& iscalc) const {
  isvar = iscalc = false;
  if (n < 1 || n > static_cast<int32_t>(rows().size())) return 0;
  auto v = static_cast<uint32_t>(rows()[static_cast<size_t>(n - 1)].value);
  if (v & kCalcBit) {
    iscalc = true;
    // The bit has to go before the value is compared or returned, or it would be taken as part of
    // the breakpoint's number.
    v &= ~kCalcBit;
  }
  if (static_cast<int32_t>(v) > kBreakBase - 1 && !iscalc) return static_cast<int32_t>(v) - kBreakBase;
  isvar = true;
  return static_cast<int32_t>(v);
}

bool tqfBreakpointsList::isBrk() { return curLine() >= 1 && curLine() <= static_cast<int32_t>(rows().size()); }

bool tqfBreakpointsList::isFbrk() {
  bool isvar = false, iscalc = false;
  // getBreakInfo is called for the flag it sets. The comma operator completes that call before
  // isvar is read, and isBrk in front keeps the answer false without a current row.
  return isBrk() && (getBreakInfo(curLine(), isvar, iscalc), isvar);
}

bool tqfBreakpointsList::isCalc() {
  bool isvar = false, iscalc = false;
  return isBrk() && (getBreakInfo(curLine(), isvar, iscalc), iscalc);
}

// Sets the disabled flag of the current row's breakpoint, or of those of all rows. The rows of one
// variable share an entry, so disabling its change row disables its calculation row as well.
void tqfBreakpointsList::enableBreak(bool enable, bool all) {
  bool changed = false;
  const auto apply = [&](int32_t row) {
    bool isvar = false, iscalc = false;
    const int32_t n = getBreakInfo(row, isvar, iscalc);
    if (n <= 0) return;
    uchar& flag = isvar ? qdebugger::vbrkpts[static_cast<size_t>(n - 1)].disabled
                        : qdebugger::brkpts[static_cast<size_t>(n - 1)].disabled;
    // The flag is stored the other way round from enable. Rows already in the wanted state do not
    // count as a change, so the message below goes out once however many rows changed, and not at
    // all if none did.
    if (flag != (enable ? 0 : 1)) {
      flag = enable ? 0 : 1;
      changed = true;
    }
  };
  if (all)
    for (int32_t r = 1; r <= static_cast<int32_t>(rows().size()); ++r) apply(r);
  else if (curLine() > 0)
    apply(curLine());
  if (changed) tqfld::stdMessAll(kDbgMsgBreakpoints, 0, 0);
}

void tqfBreakpointsList::clearBreak(bool all) {
  if (all) {
    qdebugger::command(kDbgClearBreakpoints, 0, 0, 0, nullptr);
    qdebugger::command(kDbgClearVbreaks, 0, 0, 0, nullptr);
    return;
  }
  // Clearing a variable's row drops only the kind it shows: a calculation row keeps the change
  // breaks. The two change kinds go together, so clearing either change row removes both.
  bool isvar = false, iscalc = false;
  const int32_t n = getBreakInfo(curLine(), isvar, iscalc);
  if (n <= 0) return;
  if (isvar) {
    vbrkpttype& e = qdebugger::vbrkpts[static_cast<size_t>(n - 1)];
    if (iscalc) e.calc = 0;
    else e.onchange = e.onnext = 0;
    qdebugger::checkvbrk(n);
    tqfld::stdMessAll(kDbgMsgBreakpoints, 0, 0);
    return;
  }
  // A line breakpoint is cleared by running the command of its own kind at its point. The point is
  // copied, so it does not depend on brkpts while the command runs, and curpt is put back
  // afterwards so that clearing from the list does not move the debugger's current point.
  const seqpt keep = qdebugger::curpt;
  const seqpt p = qdebugger::brkpts[static_cast<size_t>(n - 1)];
  qdebugger::command(p.onetime ? kDbgOneTime : kDbgBreakpoint, 0, 0, 0, &p);
  qdebugger::curpt = keep;
}

namespace {
// The stack list alone again; the editor switched to its debugger palette.
constexpr int32_t kMsgStackOnly = 46, kMsgDebugPalette = 49;
// The breakpoint list's menu lines; the text of line 1 for a variable's row.
enum : int32_t { kLineGoto = 1, kLineDisable, kLineEnable, kLineClear, kLineDisableAll, kLineEnableAll, kLineClearAll };
constexpr int32_t kResBreakLines = 20211, kResEditCalc = 20209;
// The stack list's menu lines.
enum : int32_t { kLineClearStack = 1, kLineCloseInstance = 2 };
constexpr int32_t kResStackLines = 20251;
constexpr int32_t kLastStackLine = 2;

void addline(qmenu& menu, int32_t id, int32_t res, bool enabled) {
  str255 t;
  rstr(res, t);
  menu.addline(id, t, qkey{}, enabled ? 1 : 0, 0, 0, 0);
  menu.enable(id, enabled ? 1 : 0);
}

bool rowdisabled(const tqfBreakpointsList& list, int32_t row) {
  bool isvar = false, iscalc = false;
  const int32_t n = list.getBreakInfo(row, isvar, iscalc);
  if (n <= 0) return false;
  return isvar ? qdebugger::vbrkpts[static_cast<size_t>(n - 1)].disabled != 0
               : qdebugger::brkpts[static_cast<size_t>(n - 1)].disabled != 0;
}
}  // namespace

void tqfBreakpointsList::fillmenu(qmenu& menu, bool webclient) {
  const int32_t current = isBrk() ? curLine() : 0;
  const bool isvar = isFbrk(), iscalc = isCalc();
  // Line 1 goes to a breakpoint's line or edits a calculation row's
  // calculation; a change row has nothing to go to.
  addline(menu, kLineGoto, isvar ? kResEditCalc : kResBreakLines, current && (!isvar || iscalc));
  bool currentenabled = true, nonedisabled = true, noneenabled = true;
  getEnabledStates(currentenabled, nonedisabled, noneenabled);
  // One of disable and enable, as the current row is.
  if (current && !currentenabled) addline(menu, kLineEnable, kResBreakLines + 2, true);
  else addline(menu, kLineDisable, kResBreakLines + 1, current != 0);
  addline(menu, kLineClear, kResBreakLines + 3, current != 0);
  // Each of these two lines is offered only while it has something to do: disabling needs an
  // enabled row, enabling a disabled one. In an empty list both flags stay true, so both lines are
  // greyed.
  addline(menu, kLineDisableAll, kResBreakLines + 4, !noneenabled);
  addline(menu, kLineEnableAll, kResBreakLines + 5, !nonedisabled);
  addline(menu, kLineClearAll, kResBreakLines + 6, haveBrk());
  if (webclient) menu.delline(kLineGoto);
}

// Each row makes one of the two flags false. With rows enabled, disabled, enabled and row 2
// current, all three results are false. Without a current row, current stays true, and fillmenu
// then shows the disable line.
void tqfBreakpointsList::getEnabledStates(bool& current, bool& nonedisabled, bool& noneenabled) {
  current = nonedisabled = noneenabled = true;
  const int32_t count = static_cast<int32_t>(rows().size());
  for (int32_t r = 1; r <= count; ++r) {
    const bool disabled = rowdisabled(*this, r);
    if (r == curLine()) current = !disabled;
    (disabled ? nonedisabled : noneenabled) = false;
  }
}

// Shows the method line of a line breakpoint, or opens the calculation of a calculation row
// through command 3464. A change row has neither, so nothing happens.
void tqfBreakpointsList::doGotoEdit() {
  bool isvar = false, iscalc = false;
  const int32_t n = getBreakInfo(curLine(), isvar, iscalc);
  if (n <= 0) return;
  if (isvar) {
    if (iscalc) qdebugger::selfldmenu(3464, nullptr, qdebugger::vbrkpts[static_cast<size_t>(n - 1)].ref);
  } else {
    qdebugger::command(kDbgShowBreakpoint, n, 0, 0, nullptr);
  }
}

void tqfBreakpointsList::menucommand(int32_t line) {
  switch (line) {
    case kLineGoto:
      // Going to a line or editing leaves the list alone, so this returns before the rebuild that
      // the changing lines need.
      doGotoEdit();
      return;
    case kLineDisable: enableBreak(false, false); break;
    case kLineEnable: enableBreak(true, false); break;
    case kLineClear: clearBreak(false); break;
    case kLineDisableAll: enableBreak(false, true); break;
    case kLineEnableAll: enableBreak(true, true); break;
    case kLineClearAll: clearBreak(true); break;
    default: return;
  }
  rebuild(nullptr, 0, seqpt{}, 0);
}

bool haveInst(str255* text, tqfMethodEditor* editor) {
  // The built-in task counts as no instance, so it cannot be offered for closing. The name goes
  // into the text in both cases, empty when there is no instance.
  appinst* whole = appinst::wholeof(editor ? editor->debuginst() : nullptr);
  if (whole == appinst::builtintask) whole = nullptr;
  if (text) {
    str255 name;
    if (whole) whole->getname(name);
    text->insertstr(name);
  }
  return whole != nullptr;
}

void tqfStackList::fillmenu(qmenu& menu, tqfMethodEditor* editor) {
  addline(menu, kLineClearStack, kResStackLines, haveStk() || qdebugger::gopt.app != nullptr);
  str255 t;
  rstr(kResStackLines + 1, t);
  const bool inst = haveInst(&t, editor);
  menu.addline(kLineCloseInstance, t, qkey{}, inst ? 1 : 0, 0, 0, 0);
  menu.enable(kLineCloseInstance, inst ? 1 : 0);
  // The open instances of the editor's class, to debug one of them.
  mInstances = dbginstances(editor);
  dbginstancelines(menu, editor, mInstances);
}

void tqfStackList::menucommand(int32_t line, tqfMethodEditor* editor) {
  // The editor becomes the debugging one first, so the commands below act for it and not for the
  // one debugged before.
  if (editor) setwhdebug(editor, true);
  if (line == kLineClearStack) {
    qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
  } else if (line == kLineCloseInstance) {
    qdebugger::command(kDbgDetach, 0, 0, 0, nullptr);
  } else if (line >= kFirstInstanceLine && line < kFirstInstanceLine + static_cast<int32_t>(mInstances.size())) {
    appinst* inst = mInstances[static_cast<size_t>(line - kFirstInstanceLine)];
    if (appinst::isvalid(inst, 0, 1, 0))
      qdebugger::command(kDbgDebugInst, reinterpret_cast<intptr_t>(inst), 1, isshift() ? 1 : 0, nullptr);
  }
}

// ---------------------------------------------------------------- the tool strip

tqfDbgTools::tqfDbgTools(FLDcreateStruct* create, tqfDebug* pane) : tqfld(kKind, create), mPane(pane) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
  // The order here is the order on the strip. The stop tool is marked as having its own button: it
  // keeps its place and its state here, but is drawn and clicked through tqfDbgStopButton, which
  // lies over it.
  mTools = {{kDbgGo, 22481},
            {kDbgStepInto, 22482},
            {kDbgStepOver, 22483},
            {kDbgStepOut, 22484},
            {kDbgTrace, 22485},
            {kDbgStop, 22486, true, 0, false, true},
            {kDbgSetGoPoint, 22490},
            {kDbgBreakpoint, 22487, true, kMarkBreak},
            {kDbgOneTime, 22491, true, kMarkOneTime},
            {kOptionsMenuTool, 22492},
            {kMethodMenuTool, 22493},
            {kMenuTool, 22488},
            {kStackMenuTool, 22494},
            {kBreakpointMenuTool, 22495}};
}

// Places are worked out anew on each call from the widths of the texts, so painting, hit testing
// and the stop button's placing agree. The right edge is included: a tool 30 wide at 4 covers 4 to
// 33, and the next starts one gap after 34. An n past the last tool gives an empty rectangle.
qrect tqfDbgTools::toolrect(size_t n) const {
  int32_t x = kToolGap;
  for (size_t k = 0; k < mTools.size(); ++k) {
    const int32_t width = std::max<int32_t>(kToolWidth, dlgdraw::textwidth(rs(mTools[k].text)) + 2 * kToolPadding);
    if (k == n) return qrect{0, static_cast<int16_t>(x), static_cast<int16_t>(tqfDebug::kToolsHeight), static_cast<int16_t>(x + width - 1)};
    x += width + kToolGap;
  }
  return qrect{};
}

// Only the horizontal position counts, as the tools fill the strip's height. A point in a gap
// gives -1.
int32_t tqfDbgTools::hit(const qpoint& p) const {
  for (size_t n = 0; n < mTools.size(); ++n) {
    const qrect r = toolrect(n);
    if (p.h >= r.left && p.h <= r.right) return static_cast<int32_t>(n);
  }
  return -1;
}

int32_t tqfDbgTools::toolof(int16_t command) const {
  for (size_t n = 0; n < mTools.size(); ++n)
    if (mTools[n].command == command) return static_cast<int32_t>(n);
  return -1;
}

void tqfDbgTools::drawtool(HDCstruct* dc, const qrect& b, const tool& t) {
  dlgdraw::button(dc, b, rs(t.text), t.pressed);
  if (t.enabled) return;
  // Greyed over: a disabled tool.
  for (int32_t y = b.top + 3; y < b.bottom - 2; y += 2) {
    qrect line{static_cast<int16_t>(y), static_cast<int16_t>(b.left + 3), static_cast<int16_t>(y),
               static_cast<int16_t>(b.right - 3)};
    theme::fill(dc, line, 0xD8D8D8);
  }
}

bool tqfDbgTools::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kPaneBack);
  for (size_t n = 0; n < mTools.size(); ++n) {
    if (mTools[n].own) continue;
    const qrect at = toolrect(n);
    drawtool(ps->dc, qrect{static_cast<int16_t>(r.top + 2), at.left, static_cast<int16_t>(r.bottom - 2), at.right},
             mTools[n]);
  }
  return true;
}

// Tools act when the button is released. A negative command is a menu number with its sign
// changed, so -1902 would pop up menu 1902, whether or not the tool is enabled. A disabled command
// tool beeps, and the stop tool's place swallows the click.
bool tqfDbgTools::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonUp && point) {
    const int32_t n = hit(*point);
    if (n >= 0 && mTools[static_cast<size_t>(n)].own) return true;
    if (n >= 0 && mTools[static_cast<size_t>(n)].command < 0)
      dbgpopup(-mTools[static_cast<size_t>(n)].command, mPane, hwnd, *point);
    else if (n >= 0 && mTools[static_cast<size_t>(n)].enabled) mPane->doDebuggerCommand(mTools[static_cast<size_t>(n)].command);
    else if (n >= 0) bellp();
    return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// ---------------------------------------------------------------- the stop button

tqfDbgStopButton::tqfDbgStopButton(FLDcreateStruct* create, tqfDebug* pane) : tqfld(kKind, create), mPane(pane) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

bool tqfDbgStopButton::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr || mPane->toolstrip() == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kPaneBack);
  // The button holds no state of its own: enabled and pressed are read from the strip's stop tool,
  // so changing that tool means invalidating both windows, as setToolBarState does.
  const int32_t n = mPane->toolstrip()->toolof(kDbgStop);
  if (n < 0) return true;
  const qrect b{static_cast<int16_t>(r.top + 2), r.left, static_cast<int16_t>(r.bottom - 2), r.right};
  tqfDbgTools::drawtool(ps->dc, b, mPane->toolstrip()->tools()[static_cast<size_t>(n)]);
  return true;
}

bool tqfDbgStopButton::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMlButtonUp || mPane->toolstrip() == nullptr)
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const int32_t n = mPane->toolstrip()->toolof(kDbgStop);
  if (n >= 0 && mPane->toolstrip()->tools()[static_cast<size_t>(n)].enabled) mPane->doDebuggerCommand(kDbgStop);
  else bellp();
  return true;
}

bool gHaveDebugText() { return whdebug() != nullptr && qdebugger::dispstr.len() > 0; }

bool tqfDebug::stackHasEntries() {
  for (tqcmd* c = mainStack ? mainStack->top() : nullptr; c; c = c->next) {
    if (c->kind != kCmdSeqn) continue;
    auto* seqn = static_cast<tqcSeqn*>(c);
    if (seqn->cref.app && tqappfile::isvalid(seqn->cref.app) && seqn->cref.app->getprivate() != nullptr) continue;
    // The browser tool's own methods are not the user's.
    appinst* inst = seqn->getinst();
    appinst* browser = shellclasses().tooltask(kBrowserTool);
    // The first method that gets this far settles the answer; the entries below it are not looked
    // at.
    return !(inst && browser && inst->gettask() == browser);
  }
  return false;
}

bool isstopbutton(const tqfld* field) {
  // The field number alone is not enough, since other parents may use the same number, so the
  // parent's kind is tested too.
  return field && field->fieldnumber() == tqfDebug::kStopField && field->parent() &&
         field->parent()->kind() == tqfDebug::kKind;
}

// ---------------------------------------------------------------- the pane

tqfDebug::tqfDebug(FLDcreateStruct* create, tqfMethodEditor* editor) : tqfld(kKind, create), mEditor(editor) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
  loadKeys(false);
}

namespace {
// A child of the pane made: white behind it, set up in its window.
void madepane(tqfld* f, FLDcreateStruct& c) {
  f->setBackgroundFill(0, 0, 0xFFFFFF);
  const bool ok = f->setup(&c);
  (void)ok;
}
constexpr qrect kNoPlace{0, 0, 10, 10};  // a child's place until the layout
}  // namespace

// The strip is made before the stop button, because the button draws from the strip and has to be
// raised above it. The children start at a placeholder place and get their real one from the
// layout at the end of setupDebugPane.
void tqfDebug::makepanes() {
  {
    // Clipped by the stop button lying over it.
    FLDcreateStruct c = panerecord(this, kToolsField, kNoPlace, kWSclipSiblings, 0);
    mTools = new tqfDbgTools(&c, this);
    madepane(mTools, c);
  }
  {
    FLDcreateStruct c = panerecord(this, kStopField, kNoPlace, 0, 0);
    mStopButton = new tqfDbgStopButton(&c, this);
    madepane(mStopButton, c);
    // Above the strip, which leaves its place empty.
    if (mStopButton->haswindow()) WNDbringWindowToTop(mStopButton->frameHwnd());
  }
  setupDebugPane();
}

void tqfDebug::setupDebugPane() {
  {
    FLDcreateStruct c = panerecord(this, kStackField, kNoPlace, kWSvScroll);
    mStack = new tqfStackList(&c, this);
    madepane(mStack, c);
  }
  {
    FLDcreateStruct c = panerecord(this, kBreaksField, kNoPlace, kWSvScroll);
    mBreaks = new tqfBreakpointsList(&c, this);
    madepane(mBreaks, c);
  }
  {
    FLDcreateStruct c = panerecord(this, kWatchField, kNoPlace, kWSvScroll);
    mWatch = new tqfWatchGrid(&c);
    madepane(mWatch, c);
  }
  // Both come after the last child is made: layout moves the children that exist, and rebuild
  // fills them for the first time.
  layout();
  rebuild(nullptr, nullptr, 0);
}

void tqfDebug::layout() {
  if (!haswindow()) return;
  qrect r;
  WNDgetClientRect(hwnd(), &r);
  // qrect includes its right and bottom edges, hence the + 1 here and in the heights and widths
  // below.
  const int32_t w = r.right - r.left + 1;
  const auto move = [](tqfld* f, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (f && f->haswindow()) WNDmoveWindow(f->frameHwnd(), x, y, std::max(width, 1), std::max(height, 1), 1);
  };
  move(mTools, 0, 0, w, kToolsHeight);
  if (mTools) {
    // Without a stop tool toolof gives -1; index 0 is used then, so the cast cannot turn it into a
    // huge index.
    const qrect stop = mTools->toolrect(static_cast<size_t>(std::max(mTools->toolof(kDbgStop), 0)));
    move(mStopButton, stop.left, 0, stop.right - stop.left + 1, kToolsHeight);
  }
  const int32_t listTop = kToolsHeight + 2;
  const int32_t listHeight = r.bottom - r.top + 1 - listTop;
  // The lists share the width with gaps of 4 between them. At w = 900 the stack list covers 0 to
  // 297, the breakpoints 302 to 597 and the watch list 602 to 899. The watch list is sized from w,
  // so it also takes up what the division by 3 drops.
  const int32_t third = w / 3;
  move(mStack, 0, listTop, third - 2, listHeight);
  move(mBreaks, third + 2, listTop, third - 4, listHeight);
  move(mWatch, 2 * third + 2, listTop, w - 2 * third - 2, listHeight);
}

tqfld* tqfDebug::needsTab(uchar, uchar, uchar) { return nullptr; }

void tqfDebug::sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) {
  // A list of the pane left by a tab: the editor says where the focus
  // goes next, and the tab's command becomes that field's make-current.
  if (replacement == nullptr && mEditor != nullptr && tqfld::isValid(from)) {
    tqcFldCarry event(code, from, &key, 0);
    event.wrapped = wrapped;
    int32_t kind = 0, completion = 0, number = 0;
    qkey k;
    // Only the event after a field, completed by one of the tab keys, moves the focus. A leave by
    // a click or another key passes on to the base class unchanged.
    if (isoldedwc(event, from, kind, completion, number, k) && kind == kOldKindAfter &&
        std::find(std::begin(kTabCompletions), std::end(kTabCompletions), completion) != std::end(kTabCompletions)) {
      const uchar back = completion == kOldBackTab || completion == kOldBackTabPastFirst ? 1 : 0;
      if (tqfld* next = mEditor->needsTab(1, back, 0); next != nullptr && next != from) {
        // (An empty event refuses the leave; the make-current runs next.)
        replacement = new tqcFld(0, nullptr, nullptr, 0);
        queueFieldEvent(kEvMakeCurrent, next, 1);
      }
    }
  }
  tqfld::sendp(from, code, wrapped, key, replacement);
}

bool tqfDebug::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps && ps->dc) theme::fill(ps->dc, idedialog::client(hwnd), kPaneBack);
  return true;
}

void tqfDebug::rebuild(const tqcmd* excluded, const fldfnxn* ref, int32_t action) {
  if (mStack) mStack->rebuild(excluded);
  // The tool states are brought up to date before the breakpoint list is refilled; the editor's
  // current point is fetched afresh and stays empty without an editor.
  checkEnabledCommands();
  seqpt current;
  if (mEditor) mEditor->debugpoint(current);
  if (mBreaks) mBreaks->rebuild(ref, action, current, mNewBreak);
  // The number of a newly made breakpoint selects its row in one rebuild only; left set, it would
  // take the selection again at each later one.
  mNewBreak = 0;
  if (mWatch) mWatch->rebuild();
}

void tqfDebug::checkEnabledCommands() {
  if (!mTools) return;
  // The stack of the run being shown is used when it has one, otherwise the main stack.
  tqcStack* s = qdebugger::stkcmd && qdebugger::stkcmd->stack ? qdebugger::stkcmd->stack : mainStack;
  seqpt pt;
  uchar edwait = 0;
  // getgopt must come first, as it also fills edwait: either a go point or edwait alone allows
  // going on. Stepping out also needs a command below the shown one to return to.
  const bool canresume = qdebugger::getgopt(s, pt, edwait) || edwait;
  const bool stepout = canresume && qdebugger::stkcmd && qdebugger::stkcmd->next;
  for (tqfDbgTools::tool& t : mTools->tools()) {
    switch (t.command) {
      case kDbgGo: case kDbgStepInto: case kDbgStepOver: case kDbgTrace: t.enabled = canresume; break;
      case kDbgStepOut: t.enabled = stepout; break;
      case kDbgStop: t.enabled = mainStack && !mainStack->empty(); break;
      default: break;
    }
  }
  lineShown();
}

void tqfDebug::lineShown() {
  // An inherited method's lines count as none.
  short line = 0;
  if (mEditor && mEditor->currentnode() > 0 && !mEditor->isinherited(mEditor->currentnode()))
    line = mEditor->currentline();
  setToolBarState(line);
}

void tqfDebug::setToolBarState(short n) {
  if (!mTools) return;
  const bool atline = mEditor && n > 0 && mEditor->lineOkForBreak(n);
  // The marks are read only for a line that can take a breakpoint, so elsewhere the tools are
  // neither enabled nor pressed. The go point tool has no mark bit, so it never shows as pressed.
  const uint16_t marks = atline && mEditor->commslist() ? mEditor->commslist()->markof(n) : 0;
  for (tqfDbgTools::tool& t : mTools->tools()) {
    if (t.command != kDbgSetGoPoint && t.command != kDbgBreakpoint && t.command != kDbgOneTime) continue;
    t.enabled = atline;
    t.pressed = atline && (marks & t.mark) != 0;
  }
  mTools->inval(nullptr);
  if (mStopButton) mStopButton->inval(nullptr);
}

void tqfDebug::updateMenusForKeys(qmenu& menu, int first) const {
  // kKeyCommands and mKeys run in parallel, entry n of one belonging to entry n of the other.
  // Starting at first leaves the keys of the commands before it out of the menu.
  for (int n = first; n < 9; ++n) menu.setkey(kKeyCommands[n], mKeys[static_cast<size_t>(n)]);
}

void tqfDebug::dodispalt(uchar, const std::string* text, bool highlight) {
  if (!mEditor || dynamic_cast<tqfRemoteDbg*>(mEditor) != nullptr) return;
  tqfStatusbar* const bar = mEditor->statusbar();
  if (bar == nullptr) return;
  bar->setPaneTextColour(highlight ? statusHighlightColour() : kStatusTextColour);
  bar->setText(1, text ? *text : std::string(qdebugger::dispstr.view()), 0);
  // The edit link belongs to a given, unhighlighted text. Passing 0 otherwise takes it away again,
  // so the debugger's own status never keeps a link from the text before it.
  bar->seteditlink(text != nullptr && !highlight ? tqfMethodEditor::kDescEditLink : 0);
}

// Runs a command for this pane's editor. A web client's editor is asked first, and a command it
// takes goes no further. Otherwise the editor becomes the debugging one before the command runs,
// and its line marks are refreshed after, since the command may have changed them.
void tqfDebug::doDebuggerCommand(int16_t command, intptr_t arg) {
  // A web client's debugger answers the client.
  if (auto* remote = dynamic_cast<tqfRemoteDbg*>(mEditor); remote && remote->remotecommand(command, isshift())) return;
  if (mEditor) setwhdebug(mEditor, true);
  qdebugger::command(command, arg, 1, isshift() ? 1 : 0, nullptr);
  if (mEditor) mEditor->refreshmarks();
}

bool tqfDebug::paneKey(tqfld* pane, const qkey& key) { return mEditor != nullptr && mEditor->paneKey(pane, key); }

void tqfDebug::paneLine(tqfld* pane, int32_t line, bool twice) {
  if (pane == mStack) {
    if (tqcSeqn* s = mStack->runof(line)) doDebuggerCommand(kDbgShowStack, reinterpret_cast<intptr_t>(s));
  } else if (pane == mBreaks) {
    bool isvar = false, iscalc = false;
    // A single click shows the method line of a line breakpoint. A variable's change row does
    // nothing on either click.
    const int32_t n = mBreaks->getBreakInfo(line, isvar, iscalc);
    if (n > 0 && !isvar) doDebuggerCommand(kDbgShowBreakpoint, n);
    // A calculation row double-clicked opens its calculation to edit.
    if (n > 0 && iscalc && twice) {
      mBreaks->doGotoEdit();
      mBreaks->inval(nullptr);
    }
  }
}

bool tqfDebug::paneMenu(tqfld* pane, const qpoint& at) {
  if (pane == nullptr || !pane->haswindow()) return false;
  // Each list has its own menu; the watch list the breakpoint menu.
  qmenu menu;
  const int32_t number = pane == mStack ? tqfStackList::kMenu : pane == mBreaks ? tqfBreakpointsList::kMenu : 0;
  if (number == 0) {
    dbgpopup(kBreakpointMenu, this, pane->hwnd(), at);
  } else if (dbgopenmenu(menu, number)) {
    if (pane == mStack) mStack->fillmenu(menu, mEditor);
    else mBreaks->fillmenu(menu, dynamic_cast<tqfRemoteDbg*>(mEditor) != nullptr);
    const int32_t picked = menu.popup(pane->hwnd(), at);
    // The menu is closed before the chosen line runs, as that line may rebuild the lists or open
    // something else. A result of 0 or less means nothing was chosen.
    menu.close(0, 0);
    if (picked > 0 && pane == mStack) mStack->menucommand(picked, mEditor);
    else if (picked > 0) mBreaks->menucommand(picked);
  }
  if (mEditor) mEditor->refreshmarks();
  return true;
}

// The debugger's messages carry pointers in wParam, and the type depends on the message: a command
// to leave out of the stack list, or a variable's reference with the action in lParam. A sender
// must keep to that pairing; 0 means none. Handled messages still go on to the base class.
intptr_t tqfDebug::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kStdMessage + kDbgMsgStatus:
      dodispalt(0, nullptr, false);
      break;
    case kStdMessage + kDbgMsgBreakpoints:
      rebuild(reinterpret_cast<const tqcmd*>(wParam), nullptr, 0);
      break;
    case kStdMessage + kDbgMsgValue:
      if (mWatch) mWatch->rebuild();
      break;
    case kStdMessage + kMsgStackOnly:
      // Only the stack list again.
      if (mStack) mStack->rebuild(reinterpret_cast<const tqcmd*>(wParam));
      break;
    case kStdMessage + kMsgDebugPalette:
    case kStdMessage + kDbgMsgVbreak:
      if (mWatch) mWatch->rebuild();
      if (mBreaks) {
        seqpt current;
        if (mEditor) mEditor->debugpoint(current);
        // Passes 0 for the new breakpoint and leaves mNewBreak alone, so that number still waits
        // for the next full rebuild.
        mBreaks->rebuild(reinterpret_cast<const fldfnxn*>(wParam), static_cast<int32_t>(lParam), current, 0);
      }
      break;
    default:
      break;
  }
  return tqfld::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- keys

uint16_t tqfDebug::keyvalue(const qkey& k) {
  // Packs a key into 16 bits, the character in the low byte and the flags above it: Shift and
  // Control with G is 0x47 + 0x100 + 0x400 = 0x547. No character and no virtual key gives 0, the
  // stored form of no key, whatever modifiers are held.
  uint16_t v = k.character;
  if (k.flags & qkey::kVirtual) v |= kStoredVirtual;
  if (k.character == 0 && !(k.flags & qkey::kVirtual)) return 0;
  if (k.isshift()) v |= kStoredShift;
  if (k.isoption()) v |= kStoredOption;
  if (k.iscontrol()) v |= kStoredControl;
  return v;
}

qkey tqfDebug::keyfrom(uint16_t v) {
  // The reverse of keyvalue: 0x547 becomes G with Shift and Control again. An empty low byte means
  // no key, even if flag bits are set. The cast to vchar or uchar picks the makekey overload and
  // so keeps virtual keys apart from characters.
  if ((v & 0xFF) == 0) return qkey{};
  const uchar shift = (v & kStoredShift) ? 1 : 0, option = (v & kStoredOption) ? 1 : 0,
              control = (v & kStoredControl) ? 1 : 0;
  if (v & kStoredVirtual) return makekey(static_cast<vchar>(v & 0xFF), shift, option, control);
  return makekey(static_cast<uchar>(v & 0xFF), shift, option, control);
}

void tqfDebug::loadKeys(bool defaults) {
  short stored[9] = {};
  // The stored keys are used as a set when they can be read; asking for defaults, or a failed
  // read, fills all nine from kDefaultKeys, where a 0 leaves the command without a key.
  if (!defaults && CFGgetConfigArray(cfgMethodEditor, kKeysItem, stored, 9)) {
    for (int n = 0; n < 9; ++n) mKeys[n] = keyfrom(static_cast<uint16_t>(stored[n]));
    return;
  }
  for (int n = 0; n < 9; ++n) mKeys[n] = kDefaultKeys[n] ? makekey(kDefaultKeys[n], 1, 0, 1) : qkey{};
}

// Tells whether a key is already a shortcut in the editor's two menus. Each menu is filled as if
// about to be shown, asked for the key, and closed again on both outcomes; a menu that cannot be
// opened is passed over.
bool tqfDebug::findKey(const qkey& k) {
  qkey plain = k;
  plain.keycode = 0;
  for (const int32_t number : {kEditorOptionsMenu, kEditorMenu}) {
    qmenu menu;
    if (!dbgopenmenu(menu, number)) continue;
    willpopup(menu, number, this);
    const bool used = menu.shortcutline(plain) != 0;
    menu.close(0, 0);
    if (used) return true;
  }
  return false;
}

void tqfDebug::saveKeys() {
  short values[9] = {};
  // The keys are stored by position, so reordering the commands would give users' saved keys to
  // other commands.
  for (int n = 0; n < 9; ++n) values[n] = static_cast<short>(keyvalue(mKeys[n]));
  CFGsetConfigArray(cfgMethodEditor, kKeysItem, values, 9);
}

bool tqfDebug::debugkey(const qkey& key) {
  qkey k = key;
  convformenu(k);
  // One press reaches the panes twice (as the window's key message and
  // as the key event the desktop then sends the top window): the same key
  // within the same tick, with no stop in between, is that press again,
  // taken already. (A press in another window is another press.)
  static qkey sLast{};
  static uint32_t sLastTick = 0;
  static int32_t sLastStop = 0, sLastWindow = 0;
  const uint32_t now = TickCount();
  const int32_t window = mEditor && mEditor->getwnd() ? mEditor->getwnd()->waunq : 0;
  // The statics are shared by all panes. The stop number is compared so that a real stop between
  // two presses in one tick lets the second through.
  const bool again = now == sLastTick && sLastStop == qdebugger::ldbtvers && sLastWindow == window &&
                     sLast.character == k.character && sLast.flags == k.flags;
  const uint16_t mods = qkey::kShift | qkey::kOption | qkey::kControl;
  for (int n = 0; n < 9; ++n) {
    const qkey& d = mKeys[n];
    // A command without a key must be passed over, or an incoming key without a character could
    // match it.
    if (d.character == 0) continue;
    // Only the three modifiers and the virtual flag are compared, and other flag bits are ignored.
    // The virtual flag has to agree because a virtual key and a character can have the same
    // number.
    if (d.character == k.character && (d.flags & mods) == (k.flags & mods) &&
        ((d.flags ^ k.flags) & qkey::kVirtual) == 0) {
      if (!again) {
        // The method lines become current first, where the command shows
        // its point.
        if (mEditor && mEditor->commslist()) sendFieldEvent(kEvMakeCurrent, mEditor->commslist(), nullptr, nullptr, 0, 1);
        doDebuggerCommand(kKeyCommands[n]);
      }
      // Recorded after the command, so a stop made by the command itself is already in ldbtvers
      // and the second arrival of this press still matches. The tick is the one at which the press
      // came in. A repeat also returns true, so it is swallowed and not handled as ordinary input.
      sLast = k;
      sLastTick = now;
      sLastStop = qdebugger::ldbtvers;
      sLastWindow = window;
      return true;
    }
  }
  return false;
}

// Looks a name up as the shown method run sees it, so the same name can give another variable when
// another stack line is shown. Without a valid run it returns false.
bool dbgvariable(const std::string& name, fldfnxn& ref) {
  tqcSeqn* shown = qdebugger::stkcmd;
  if (!shown || !tqcSeqn::isvalid(shown)) return false;
  return tqclientsvc::findname(shown->loc, str255(name.c_str(), kCsetNative), ref, 0);
}

// ---------------------------------------------------------------- the variable pane's holder

tqfStubVG::tqfStubVG(FLDcreateStruct* create) : tqfStub(create) {
  if (create != nullptr) create->border.style = kOwnBorder;
}

uint32_t tqfStubVG::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                            unsigned long extra) {
  // One frame serves both the size and the paint message, so the space set aside and the lines
  // drawn agree.
  WNDborderStruct frame(kFrameStyle);
  switch (msg) {
    case kWMborderSize: {
      // The frame's inset on every side but the bottom.
      auto* r = reinterpret_cast<qrect*>(lParam);
      if (r == nullptr) return 1;
      // The inset changes all four sides; putting the saved bottom back leaves the window's
      // contents reaching down to its lower edge.
      const int32_t bottom = r->bottom;
      doInsetBorderRect(h, r, &frame, static_cast<uchar>(wParam != 0));
      r->bottom = static_cast<int16_t>(bottom);
      return 1;
    }
    case kWMborderPaint: {
      auto* dc = reinterpret_cast<HDCstruct*>(wParam);
      auto* r = reinterpret_cast<const qrect*>(lParam);
      if (dc == nullptr || r == nullptr || !haswindow()) return 1;
      // The frame's bottom line falls below the window, so none shows.
      qrect inner{0, 0, 0, 0};
      doInsetBorderRect(h, &inner, &frame, 0);
      qrect drawn = *r;
      // Insetting an empty rectangle gives the frame's thickness as a negative bottom. With a
      // thickness of 2, inner.bottom is -2 and a bottom of 200 becomes 202, outside the window.
      drawn.bottom = static_cast<int16_t>(drawn.bottom - inner.bottom);
      WNDpaintBorder(h, dc, &drawn, &frame);
      return 1;
    }
    case kWMposChanged: {
      // A new size, while the pane shows, is the height it comes back at.
      const auto* pos = reinterpret_cast<const WNDwindowPosStruct*>(lParam);
      auto* editor = dynamic_cast<tqfMethodEditor*>(parent());
      // cy means nothing when the no-size flag is set, so such moves are ignored. Heights up to
      // kLeastKeptHeight are not kept either, so shrinking the pane away does not overwrite the
      // height it should return to.
      if (haswindow() && pos != nullptr && editor != nullptr && !(pos->flags & kSWPnoSize) && pos->cy > kLeastKeptHeight)
        editor->setvarpaneheight(pos->cy);
      return tqfStub::WndProc(h, msg, wParam, lParam, extra);
    }
    default:
      return tqfStub::WndProc(h, msg, wParam, lParam, extra);
  }
}
