// The method editor's side of the debugger: its pane shown or hidden, the
// point and instance it debugs, breakpoint and stop-line marks, the
// debugger's tabs and flags, and the keys its pane takes.

#include "ide/methedit.h"

#include <algorithm>
#include <vector>

#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "ide/dbgpane.h"
#include "library/instlib.h"

void tqfMethodEditor::showdebug(bool on) {
  if (on == mShowDebug || mDebugPane == nullptr) return;
  // layout() reads mShowDebug to place and reveal the pane, so the flag changes first.
  mShowDebug = on;
  layout();
  if (on) mDebugPane->rebuild(nullptr, nullptr, 0);
}

// False, with pt cleared, when no method is current or it is inherited. The node test is needed
// because convsfldmode answers true for node 0, with method -1. A current line that cannot hold a
// breakpoint still gives true, the offset left at its default.
bool tqfMethodEditor::debugpoint(seqpt& pt) const {
  pt = seqpt{};
  short group = 0, method = -1;
  if (mCurrentNode <= 0 || !convsfldmode(mCurrentNode, group, method)) return false;
  pt.app = mRef.app;
  pt.cls = mRef.cls;
  pt.group = group;
  pt.method = method;
  if (mCurrentLine >= 1 && lineOkForBreak(mCurrentLine))
    pt.offset = tqcSeqn::lineposition(mMethodRecord, mCurrentLine);
  return true;
}

short tqfMethodEditor::lineatoffset(int32_t offset) const {
  for (short n = 1; n <= linecount(); ++n)
    if (tqcSeqn::lineposition(mMethodRecord, n) == offset) return n;
  return 0;
}

void tqfMethodEditor::setmarks() {
  if (mCommsList == nullptr) return;
  dbtabchanged();
  std::vector<uint16_t> marks(static_cast<size_t>(std::max<short>(linecount(), 0)), 0);
  for (short n = 1; n <= static_cast<short>(marks.size()); ++n)
    marks[static_cast<size_t>(n - 1)] = getDbgFlags(n, static_cast<uint16_t>(mMethodRecord.sqdbg[n]));
  mCommsList->setmarks(marks);
}

void tqfMethodEditor::dbtabchanged() {
  short group = 0, method = -1;
  const bool current = mCurrentNode > 0 && convsfldmode(mCurrentNode, group, method);
  if (qdebugger::isdebugger) qdebugger::getdbtable(mRef, mDebugTable);
  if (current) dodflags(group, method, 1, 1);
  else std::fill(std::begin(mMethodRecord.sqdbg), std::end(mMethodRecord.sqdbg), int16_t{0});
}

// Works both ways between the debug table and sqdbg: with read, the table's flags for this method
// go onto its lines; without it, the lines' flags replace the method's marks in the table. A table
// whose current point is in another class counts as none: a read clears the lines and a write
// changes nothing.
void tqfMethodEditor::dodflags(short group, short method, uchar read, uchar compare) {
  int16_t(&lines)[kMaxMethodLines + 1] = mMethodRecord.sqdbg;
  dbtable table(mDebugTable);
  const bool ours = table.valid() && table.head().current.app == mRef.app && table.head().current.cls == mRef.cls;
  if (!qdebugger::isdebugger || mCurrentNode <= 0 || !ours) {
    if (read) std::fill(std::begin(lines), std::end(lines), int16_t{0});
    return;
  }
  const short count = linecount();
  // The place of line n: past the last line, the end of the lines.
  const auto placeof = [&](short n) {
    return tqcSeqn::lineposition(mMethodRecord, std::min<short>(n, static_cast<short>(count + 1)));
  };
  if (read) {
    int16_t before[kMaxMethodLines + 1];
    std::copy(std::begin(lines), std::end(lines), before);
    std::fill(std::begin(lines), std::end(lines), int16_t{0});
    for (int32_t m = 1; m <= table.count(); ++m) {
      const dbtabmark& e = table.mark(m);
      if (e.group != group || e.method != method) continue;
      // The count + 1 place takes a mark at the end of the method. A mark whose offset is no
      // line's start matches nothing and sets no flag.
      for (short n = 1; n <= std::min<short>(static_cast<short>(count + 1), kMaxMethodLines); ++n)
        if (placeof(n) == e.offset) {
          lines[n] = static_cast<int16_t>(e.flags);
          break;
        }
    }
    if (compare && mCommsList != nullptr && !std::equal(std::begin(lines), std::end(lines), before))
      mCommsList->inval(nullptr);
    return;
  }
  // Backwards, so that a removal cannot shift marks still to be visited.
  for (int32_t m = table.count(); m >= 1; --m)
    if (table.mark(m).group == group && table.mark(m).method == method) table.remove(m);
  for (short n = 1; n <= kMaxMethodLines; ++n) {
    if (lines[n] == 0) continue;
    seqpt at;
    at.group = group;
    at.method = method;
    at.offset = placeof(n);
    addbarr(table, at, static_cast<uint16_t>(lines[n]));
  }
}

void tqfMethodEditor::dbtabsend(uchar store, const seqpt* pt) {
  if (!qdebugger::isdebugger) return;
  dbtable table(mDebugTable);
  if (!table.valid()) qdebugger::getdbtable(mRef, mDebugTable);
  short group = 0, method = -1;
  // Flags that moved with their lines in sqdbg go into the table before it is sent. Store 0 sends
  // the table as it stands, as dropmethodmarks needs after removing marks itself.
  if (store && mCurrentNode > 0 && convsfldmode(mCurrentNode, group, method)) dodflags(group, method, 0, 0);
  seqpt here;
  tqcSeqn* cmd = nullptr;
  if (pt) {
    here = *pt;
  } else if (debugpoint(here)) {
    // The stack's command is passed on only when it belongs to the very method current here;
    // otherwise curcmd is null.
    tqcSeqn* shown = qdebugger::stkcmd;
    if (shown && shown->cref.app == here.app && shown->cref.cls == here.cls && shown->owner == here.group &&
        shown->method == here.method)
      cmd = shown;
  }
  // Set even when pt names another class or no method is current, because dodflags accepts the
  // table only when its current point carries this class.
  here.app = mRef.app;
  here.cls = mRef.cls;
  table.head().current = here;
  table.head().curcmd = cmd;
  qdebugger::setdbtable(mDebugTable);
}

void tqfMethodEditor::selectBreakpoint(const seqpt& point) {
  if (mDebugPane) mDebugPane->selectBreakpoint(point);
}

void tqfMethodEditor::refreshmarks() {
  setmarks();
  if (mCommsList) mCommsList->inval(nullptr);
  if (mDebugPane) mDebugPane->lineShown();
}

void tqfMethodEditor::setdebuginst(superinst* inst) {
  if (inst != nullptr && !superinst::isvalid(inst)) inst = nullptr;
  mDebugInstance = inst;
  if (inst != nullptr) mLoc.setinst(inst, mRef.app, mRef.cls);
  else mLoc.setfref(mRef.app, mRef.cls);
}

// The instance may have gone since setdebuginst took it, so its validity is checked on each call.
superinst* tqfMethodEditor::debuginst() const {
  return mDebugInstance != nullptr && superinst::isvalid(mDebugInstance) ? mDebugInstance : nullptr;
}

void tqfMethodEditor::clearInstance(appinst* inst) {
  for (tqfFmtref* at = nullptr; next(at, fmtref{}, 0, 1);) {
    auto* editor = dynamic_cast<tqfMethodEditor*>(at);
    if (editor == nullptr || editor->mDebugInstance == nullptr) continue;
    if (editor->mDebugInstance == inst || appinst::wholeof(editor->mDebugInstance) == inst)
      editor->setdebuginst(nullptr);
  }
}

void tqfMethodEditor::setdebugreadonly(bool on) {
  const bool readonly = on || mRef.isReadOnlyClass();
  // The command palette goes while nothing can be entered, and comes back
  // when the editor is writable again, unless the user hid it meanwhile;
  // a pinned palette stays as it is.
  if (readonly && mShowPalette && !mPalettePinned) {
    showpalette(false);
    // showpalette clears this flag, so it is set after the call. The same clearing, when the
    // palette is switched by hand meanwhile, keeps it from coming back unasked.
    mPaletteHiddenReadOnly = true;
  } else if (!readonly && mPaletteHiddenReadOnly && !mPalettePinned) {
    showpalette(true);
  }
  // The mode is set before the method is shown again, since setcf0 passes it on to the line list
  // and the entry.
  setreadonly(readonly);
  (void)setcf0(mCurrentNode, mCurrentLine);
}

bool tqfMethodEditor::paneKey(tqfld*, const qkey& key) {
  return qdebugger::isdebugger && mDebugPane != nullptr && mDebugPane->debugkey(key);
}
