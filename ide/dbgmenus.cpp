// The debugger's menus, filled from the debugger's state.

#include "ide/dbgmenus.h"

#include <string>

#include "core/data/finfotype.h"
#include "core/iface/clientsvc.h"
#include "core/util/resources.h"
#include "engine/debugger.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "ide/dbgeditmenus.h"
#include "ide/dbgpane.h"
#include "ide/methremote.h"
#include "ide/methedit.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "menus/qmenu.h"

namespace {

// The options and their window commands.
constexpr int32_t kOptions[] = {1901, 1903, 1904, 1905, 1906, 1907, 1913};
constexpr int32_t kOptionText = 20140;  // + the window command's last two digits
// Texts of the debugger's lines are this base plus a small offset, so offset 11 is text 20111.
constexpr int32_t kLineText = 20100;
// Below zero, so dbgrunline, which ignores ids up to 0, never runs a separator.
constexpr int32_t kSeparator = -1;
// The web client's debugger: end the client's connection.
constexpr int32_t kDbgEndClient = 3421;
// The go point line's texts without a go point to show.
constexpr int32_t kTextNoGoPoint = 20021, kTextEnterData = 20023;

str255 rtext(int32_t n) {
  str255 s;
  rstr(n, s);
  return s;
}

// Lines are added without a shortcut; willpopup calls the pane's updateMenusForKeys once a menu's
// lines are in place.
void line(qmenu& m, int32_t id, int32_t text, bool enabled, bool checked = false) {
  m.addline(id, rtext(text), qkey{}, enabled ? 1 : 0, checked ? 1 : 0, 0, 0);
}

void separator(qmenu& m) { m.addline(kSeparator, str255("-", kCsetNative), qkey{}, 0, 0, 0, 0); }

std::string pointtext(const seqpt& p) {
  str255 t;
  qdebugger::getptstr(p, 1, t, nullptr, 1, 0);
  return std::string(t.view());
}

// The conditions of the menus.
struct conditions {
  // canresume: execution can go on. atline: the editor gives a usable point. atgopoint: the point
  // is the go point of the selected command. stepout: there is also a command below the selected
  // one.
  bool canresume = false, atline = false, atgopoint = false, stepout = false;
};

conditions workout(tqfDebug* pane) {
  conditions c;
  // The stack of the selected command is used, or the main stack when no command is selected or it
  // has no stack.
  tqcStack* s = qdebugger::stkcmd && qdebugger::stkcmd->stack ? qdebugger::stkcmd->stack : mainStack;
  seqpt pt;
  uchar edwait = 0;
  // getgopt fills edwait, so it has to run before edwait is tested. A method waiting in enter data
  // can be resumed even when the call reports no go point.
  c.canresume = qdebugger::getgopt(s, pt, edwait) || edwait;
  seqpt at;
  c.atline = pane && pane->editor() && pane->editor()->debugpoint(at) && at.offset >= 1;
  // Without a point from the editor the debugger's current point is compared instead, so atgopoint
  // can be true while atline is false.
  if (!c.atline) at = qdebugger::curpt;
  // The same place in another command doesn't count: the go point's command must be the selected
  // one, as happens to matter when a method calls itself.
  c.atgopoint = at.app && at.offset >= 1 && qdebugger::same(at, qdebugger::gopt) && qdebugger::goptcmd == qdebugger::stkcmd;
  c.stepout = c.canresume && qdebugger::stkcmd && qdebugger::stkcmd->next;
  return c;
}

// The line that shows the go point: its text the go point's, or what
// stands for none (a method waiting in enter data, no go point at all);
// enabled while there is a go point.
void showgopointline(qmenu& m) {
  tqcStack* s = qdebugger::stkcmd && qdebugger::stkcmd->stack ? qdebugger::stkcmd->stack : mainStack;
  seqpt pt;
  uchar edwait = 0;
  // Called for edwait alone; whether there is a go point is read from gopt. The enter data text
  // takes precedence over the go point's.
  qdebugger::getgopt(s, pt, edwait);
  const bool any = qdebugger::gopt.app != nullptr;
  const str255 text = edwait ? rtext(kTextEnterData)
                      : any  ? str255(pointtext(qdebugger::gopt).c_str(), kCsetNative)
                             : rtext(kTextNoGoPoint);
  m.addline(kDbgShowGoPoint, text, qkey{}, any ? 1 : 0, 0, 0, 0);
}

// The breakpoint and one-time breakpoint lines for the current point,
// checked by the breakpoint there; whether the point can hold one.
bool breakpointlines(qmenu& m) {
  // findbrk numbers breakpoints from 1 and gives 0 for none, hence the b - 1 below.
  const int32_t b = qdebugger::findbrk(qdebugger::curpt, 0);
  const bool can = qdebugger::curpt.app && qdebugger::curpt.offset >= 1;
  const bool onetime = can && b && qdebugger::brkpts[static_cast<size_t>(b - 1)].onetime;
  // At most one of the two lines is checked: a one-time breakpoint checks its own line and leaves
  // the ordinary one clear.
  line(m, kDbgBreakpoint, kLineText + 11, can, can && b && !onetime);
  line(m, kDbgOneTime, kLineText + 12, can, onetime);
  return can;
}

}  // namespace

void tqfRemoteDbg::fillmenu(qmenu& m, int32_t number) {
  clientMethodPt selected;
  // Without a selected point atgo is false, so set go point stays available while the client is
  // stopped.
  const bool atgo = getSelPt(selected) && selected == mGoPoint;
  if (number == kDebugMenu) {
    const bool on = stopped();
    for (int32_t id : {kDbgGo, kDbgStepInto, kDbgStepOver, kDbgTrace})
      line(m, id, kLineText + (id - kDbgGo) + 1, on);
    line(m, kDbgShowGoPoint, kLineText + 17, on && !atgo);
    line(m, kDbgSetGoPoint, kLineText + 6, on && !atgo, atgo);
    line(m, kDbgReadOnly, kLineText + 18, false, true);
    separator(m);
    line(m, kDbgEndClient, kLineText + 19, on);
    return;
  }
  if (number != kStackMenu) return;
  const int32_t rows = stackrows();
  line(m, kDbgStop, kLineText + 9, rows > 0);
  line(m, kDbgStackUp, kLineText + 13, rows > 0 && mStackLine < rows);
  line(m, kDbgStackDown, kLineText + 14, rows > 0 && mStackLine > 1);
  if (rows == 0) return;
  separator(m);
  for (int32_t n = 1; n <= rows && n <= kStackMenuLines; ++n) {
    clientMethodPt p;
    seqpt at;
    rowpoint(n, p, at);
    m.addline(kFirstStackLine + n, str255(pointtext(at).c_str(), kCsetNative), qkey{}, 1, n == mStackLine ? 1 : 0, 0,
              0);
  }
}

void willpopup(qmenu& m, int32_t number, tqfDebug* pane) {
  // The method editor's own menus.
  if (number == kEditorMenu || number == kEditorOptionsMenu) {
    dbgfilleditormenu(m, number, pane ? pane->editor() : nullptr);
    return;
  }
  // A web client's debugger has lines of its own.
  if (auto* remote = dynamic_cast<tqfRemoteDbg*>(pane ? pane->editor() : nullptr)) {
    remote->fillmenu(m, number);
    return;
  }
  // The editor's point is fresh first.
  seqpt at;
  // This must precede workout() and breakpointlines(), which read curpt; otherwise the lines would
  // describe the previous point.
  if (pane && pane->editor() && pane->editor()->debugpoint(at)) qdebugger::curpt = at;
  const conditions c = workout(pane);
  switch (number) {
    case kDebugMenu:
      line(m, kDbgGo, kLineText + 1, c.canresume);
      line(m, kDbgStepInto, kLineText + 2, c.canresume);
      line(m, kDbgStepOver, kLineText + 3, c.canresume);
      line(m, kDbgTrace, kLineText + 4, c.canresume);
      line(m, kDbgStepOut, kLineText + 5, c.stepout);
      line(m, kDbgSetGoPoint, kLineText + 6, c.atline, c.atgopoint);
      showgopointline(m);
      separator(m);
      line(m, kDbgStop, kLineText + 9, mainStack && !mainStack->empty());
      line(m, kDbgEditKeys, kLineText + 10, pane != nullptr && pane->editor() != nullptr);
      separator(m);
      // The last two digits pick the text: 1901 shows 20141 and 1913 shows 20153. The check mark
      // is the option's present value.
      for (int32_t option : kOptions) line(m, option, kOptionText + option % 100, true, qdebugger::testgnum(option) != 0);
      if (pane)
        pane->updateMenusForKeys(m, 0);
      break;
    case kBreakpointMenu: {
      breakpointlines(m);
      line(m, kDbgClearBreakpoints, kLineText + 7, qdebugger::brkcnt() > 0);
      line(m, kDbgClearVbreaks, kLineText + 8, qdebugger::vbrkcnt() > 0);
      if (pane)
        pane->updateMenusForKeys(m, 5);
      if (qdebugger::brkcnt() > 0) separator(m);
      // Line n has the id kDbgShowBreakpoint + n, from which dbgrunline gets n back. The limit
      // keeps the ids inside the range tested there.
      for (int32_t n = 1; n <= qdebugger::brkcnt() && n <= kMostMenuLines; ++n) {
        const seqpt& p = qdebugger::brkpts[static_cast<size_t>(n - 1)];
        m.addline(kDbgShowBreakpoint + n, str255(pointtext(p).c_str(), kCsetNative), qkey{}, 1, 0, 0,
                  p.onetime ? tqfDBList::kIconOneTime : tqfDBList::kIconBreak);
      }
      break;
    }
    case kLineMenu: {
      const bool can = breakpointlines(m);
      line(m, kDbgSetGoPoint, kLineText + 6, can, c.atgopoint);
      // Going to here needs a usable point, something to resume, and a point other than the go
      // point, where execution already stands.
      line(m, kDbgGoToHere, kLineText + 15, can && c.canresume && !c.atgopoint);
      break;
    }
    case kStackMenu: {
      int32_t k = 0, shown = 0;
      if (mainStack)
        for (tqcmd* cmd = mainStack->top(); cmd && k < kMostMenuLines; cmd = cmd->next) {
          // dbgrunline counts the stack again with these same tests to find the chosen command. A
          // test changed in one place alone would make a line open the wrong method.
          if (cmd->kind != kCmdSeqn || cmd->cancelled) continue;
          auto* s = static_cast<tqcSeqn*>(cmd);
          if (!tqappfile::isvalid(s->cref.app)) continue;
          // The fixed lines wait for the first usable command, so a stack without one leaves the
          // menu empty.
          if (k == 0) {
            line(m, kDbgStackUp, kLineText + 13, false);
            line(m, kDbgStackDown, kLineText + 14, false);
            separator(m);
          }
          ++k;
          const bool current = s == qdebugger::stkcmd;
          if (current) shown = k;
          m.addline(kDbgShowStack + k, str255(pointtext(qdebugger::pointof(s)).c_str(), kCsetNative), qkey{}, 1,
                    current ? 1 : 0, 0, 0);
        }
      if (k > 0) {
        // Enabled only now, since the selected command's place and the total are known after the
        // walk. With the second of three selected both are enabled; when the selected command
        // isn't listed, shown is 0 and neither is.
        m.enable(kDbgStackUp, shown > 1 ? 1 : 0);
        m.enable(kDbgStackDown, shown > 0 && shown < k ? 1 : 0);
      }
      break;
    }
    case kInstanceMenu: {
      tqfMethodEditor* editor = pane ? pane->editor() : nullptr;
      appinst* debugged = editor ? appinst::wholeof(editor->debuginst()) : nullptr;
      // Detach needs a debugged instance other than the built-in task.
      line(m, kDbgDetach, kLineText + 16, debugged != nullptr && debugged != appinst::builtintask);
      dbginstancelines(m, editor, dbginstances(editor));
      break;
    }
    default:
      break;
  }
}

// Instances of the editor's class in its library, at most kMostMenuLines. The position in the
// result becomes the menu line, and dbgrunline builds the list again to turn a line back into an
// instance.
std::vector<appinst*> dbginstances(tqfMethodEditor* editor) {
  std::vector<appinst*> out;
  if (editor == nullptr) return out;
  const fmtref& cls = editor->getfref();
  threadCritical crit;
  // next() moves the position on inside the condition, starting from null. The critical section is
  // held for the whole walk.
  for (appinst* at = nullptr; appinst::next(at, cls.app, 0, 0) && out.size() < static_cast<size_t>(kMostMenuLines);)
    if (at->getfref().cls == cls.cls) out.push_back(at);
  return out;
}

void dbginstancelines(qmenu& m, tqfMethodEditor* editor, const std::vector<appinst*>& instances) {
  // With no instances not even the separator is added.
  if (instances.empty()) return;
  appinst* debugged = editor ? appinst::wholeof(editor->debuginst()) : nullptr;
  separator(m);
  for (size_t k = 0; k < instances.size(); ++k) {
    str255 name;
    instances[k]->getname(name);
    // Counted from 0, unlike breakpoint and stack lines: the first instance has kFirstInstanceLine
    // itself.
    const int32_t id = kFirstInstanceLine + static_cast<int32_t>(k);
    m.addline(id, name, qkey{}, 1, instances[k] == debugged ? 1 : 0, 0, 0);
  }
}

bool dbgopenmenu(qmenu& menu, int32_t number) {
  if (!menu.open(number, str255("", kCsetNative))) return false;
  // Emptied after opening because the fill functions append their lines.
  menu.clear();
  return true;
}

int32_t dbgpopup(int32_t number, tqfDebug* pane, HWNDstruct* hwnd, const qpoint& at) {
  qmenu menu;
  if (!dbgopenmenu(menu, number)) return 0;
  willpopup(menu, number, pane);
  const int32_t picked = menu.popup(hwnd, at);
  // The menu is closed before the command runs. The pick is returned in any case, and dbgrunline
  // ignores one that is 0 or less.
  menu.close(0, 0);
  dbgrunline(number, picked, pane);
  return picked;
}

int32_t commlistoptdown(tqfMethodEditor* editor, tqfDebug* pane, HWNDstruct* hwnd, const qpoint& at) {
  if (editor) setwhdebug(editor, true);
  return dbgpopup(kLineMenu, pane, hwnd, at);
}

// The cases follow willpopup's order: the editor's own menus, then a web client's debugger, then
// the local one. The menu number matters because the id ranges are tested per menu.
void dbgrunline(int32_t number, int32_t id, tqfDebug* pane) {
  if (id <= 0) return;
  if (number == kEditorMenu || number == kEditorOptionsMenu) {
    dbgruneditorline(id, pane);
    return;
  }
  if (auto* remote = dynamic_cast<tqfRemoteDbg*>(pane ? pane->editor() : nullptr)) {
    remote->remotecommand(id, isshift());
    return;
  }
  if (number == kDebugMenu && id >= 1901 && id <= 1913) {
    qdebugger::dognum(nullptr, id);
    return;
  }
  if (number == kBreakpointMenu && id > kDbgShowBreakpoint && id <= kDbgShowBreakpoint + kMostMenuLines) {
    // The breakpoint's number, counted from 1, is passed: the third listed line passes 3.
    qdebugger::command(kDbgShowBreakpoint, id - kDbgShowBreakpoint, 0, 0, nullptr);
    return;
  }
  if (number == kStackMenu && id > kDbgShowStack && id <= kDbgShowStack + kMostMenuLines) {
    int32_t k = 0;
    for (tqcmd* cmd = mainStack ? mainStack->top() : nullptr; cmd; cmd = cmd->next) {
      if (cmd->kind != kCmdSeqn || cmd->cancelled || !tqappfile::isvalid(static_cast<tqcSeqn*>(cmd)->cref.app))
        continue;
      // The count rises for usable commands alone, so cancelled ones between them don't shift the
      // numbering. If the stack has since become shorter, nothing is run.
      if (++k == id - kDbgShowStack) {
        qdebugger::command(kDbgShowStack, reinterpret_cast<intptr_t>(cmd), 0, 0, nullptr);
        return;
      }
    }
    return;
  }
  if (number == kInstanceMenu && id >= kFirstInstanceLine && id < kFirstInstanceLine + kMostMenuLines) {
    const std::vector<appinst*> all = dbginstances(pane ? pane->editor() : nullptr);
    const auto k = static_cast<size_t>(id - kFirstInstanceLine);
    // The index is checked because the list is new and may be shorter than the one shown.
    if (k < all.size() && pane) pane->doDebuggerCommand(kDbgDebugInst, reinterpret_cast<intptr_t>(all[k]));
    return;
  }
  // Fixed lines end up here. The pane runs them when there is one, otherwise the debugger does so
  // directly.
  if (pane) pane->doDebuggerCommand(static_cast<int16_t>(id));
  else qdebugger::command(static_cast<int16_t>(id), 0, 1, 0, nullptr);
}

std::vector<dbgbreakline> dbgbreaklines(const fldfnxn& ref) {
  vbrkpttype e;
  qdebugger::getvbrkpt(ref, e);
  // getfinfo is given a copy, leaving the caller's reference as it was.
  fldfnxn r(ref);
  finfotype info;
  tqclientsvc::getfinfo(r, info, nullptr, 0);
  const bool comparable = info.cancompare();
  // Each row holds command, text, enabled and checked. 3461 and 3462 need a type that can be
  // compared; 3464 is enabled only while calc is set, and 3468 only while range is.
  return {{3461, 20361, comparable, e.onchange != 0}, {3462, 20362, comparable, e.onnext != 0},
          {3463, 20363, true, e.calc != 0},           {3464, 20364, e.calc != 0, false},
          {3465, 20365, true, e.range != 0},          {3466, 20366, true, e.watched != 0},
          {3468, 20367, e.range != 0, false}};
}

void dbgfieldlines(qmenu& m, const fldfnxn& ref) {
  vbrkpttype e;
  qdebugger::getvbrkpt(ref, e);
  const std::vector<dbgbreakline> lines = dbgbreaklines(ref);
  separator(m);
  // Clearing the range follows its texts, when a range was seen.
  for (const dbgbreakline& l : lines)
    if (l.command != 3468) line(m, l.command, l.text, l.enabled, l.checked);
  // Range recording alone isn't enough: at least one bound must have been seen.
  if (e.range && (e.hasmin || e.hasmax)) {
    separator(m);
    line(m, 3468, 20367, true);
    // First the minimum (text 20368, id 3469), then the maximum (20369, 3470). Both lines appear
    // even when one bound is unset; its flag goes to getvhanstr with the value.
    for (int k = 0; k < 2; ++k) {
      str255 v;
      qdebugger::getvhanstr(k == 0 ? e.min : e.max, k == 0 ? e.hasmin : e.hasmax, 40, v);
      str255 t = rtext(20368 + k);
      t.insertstr(v);
      m.addline(3469 + k, t, qkey{}, 1, 0, 0, 0);
    }
  }
}
