// What the debugger's engine asks of the development environment: a stop
// shown in a method editor with its debugger pane, the standard messages
// to every field, design mode through the shell, the stop key read from
// the event queue, and the windows the debugger's commands open.

#include <SDL2/SDL.h>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/debugger.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "fields/fldevent.h"
#include "fields/tqfld.h"
#include "ide/dbgkeys.h"
#include "ide/dbgpane.h"
#include "ide/dbgsetcalc.h"
#include "ide/fvalwindow.h"
#include "ide/methedit.h"
#include "ide/tqfvlist.h"
#include "ide/tracewindow.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "platform/hwnd.h"
#include "platform/locale.h"
#include "platform/oswindow.h"
#include "platform/userbreak.h"
#include "platform/xactivate.h"
#include "platform/tqwnd.h"
#include "server/browser.h"
#include "server/taskinst.h"

void sBrowserToFront() {
  constexpr int32_t kItemBrowser = 1;
  str255 chosen;
  CFGgetConfigString(cfgWebBrowser, kItemBrowser, chosen, str255());
  int32_t pid = 0;
  if (!chosen.empty() && gFindWebBrowser(std::string(chosen.view()), pid)) OSactivateProcessWindow(pid);
}

void sAppToFront() {
  for (OSwindow* w : OSwindow::all())
    if (w->visible()) {
      w->takefocus();
      return;
    }
}

namespace {

// A press on the debugger pane's stop button.
bool onStopButton(const SDL_MouseButtonEvent& b) {
  OSwindow* w = b.button == SDL_BUTTON_LEFT ? OSwindow::fromid(b.windowID) : nullptr;
  if (w == nullptr) return false;
  const qrect r = w->bounds();
  qpoint g{r.top + b.y, r.left + b.x};
  HWNDstruct* h = nullptr;
  unsigned short hit = 0;
  if (!xWNDgetWindowFromPt(&h, &hit, &g, 0) || hit != kHTclient) return false;
  return isstopbutton(tqfld::fromHwnd(h));
}

// A press on the stop button while code runs records a stop, as the stop
// key does.
bool stopClicked(const SDL_MouseButtonEvent& b) {
  if (!onStopButton(b)) return false;
  qdebugger::testesc(1);
  return true;
}

tqfMethodEditor* sDebugEditor = nullptr;
// Ticks between two looks at the event queue for the stop key.
constexpr uint32_t kStopKeyTicks = 20;
constexpr int32_t kGnumNewEditor = 1902, kGnumTraceWindow = 1909;
// The question before leaving the debugged instance ("$": its name), and
// the editor's command that inserts a line.
constexpr int32_t kAskDetach = 25150, kCmdNewLine = 2213;

class debuggeranswers : public debuggerservice {
 public:
  void showpoint(const seqpt& pt, tqcSeqn* cmd, uchar prominent, uchar noreuse) override {
    (void)cmd;
    if (!pt.app || !tqappfile::isvalid(pt.app)) return;
    const fmtref cls{pt.app, pt.cls};
    tqfMethodEditor* editor = openMethodEditor(cls, pt.group, pt.method);
    if (editor == nullptr) return;
    if (!noreuse || sDebugEditor == nullptr) sDebugEditor = editor;
    if (prominent) editor->switchpalettemode(tqfMethodEditor::kPaletteDebugger, false);
    const short line = editor->lineatoffset(pt.offset);
    if (line > 0) editor->setcf1(line);
    editor->refreshmarks();
    if (prominent) {
      editor->getwnd()->tofront(1, 1);
      editor->WndProc(tqfld::kStdMessage + kDbgMsgStopShown, 0, 0);
    }
  }
  void broadcast(int32_t code, intptr_t a, intptr_t b) override { tqfld::stdMessAll(code, a, b); }
  void apptofront() override { sAppToFront(); }
  void browsertofront(superinst* inst) override {
    if (inst != nullptr && superinst::isvalid(inst) && inst->gettype() == kInstRemoteForm) sBrowserToFront();
  }
  void stopped() override {
    taskinst::checkdebugstop();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTEDITING_EXT);
    SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
  }
  void showhidden() override {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->gnum == tqwnd::kWindowInstance && !w->isvisible()) w->setvisible(1);
  }
  // While a window paints, methods pass unseen and nothing is shown.
  bool painting() override { return gHwndInPaint(); }
  bool stopkey() override {
    // The queue is read at most every 20 ticks: events are pumped in, not
    // dispatched, and a stop key taken out.
    static uint32_t last = 0;
    const uint32_t now = TickCount();
    if (now - last < kStopKeyTicks) return false;
    last = now;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    SDL_PumpEvents();
    SDL_Event events[16];
    const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < n; ++i) {
      if (teststopev(events[i].key)) {
        SDL_FlushEvent(SDL_KEYDOWN);
        return true;
      }
    }
    // Or the first press waiting is on the stop button.
    SDL_Event press;
    if (SDL_PeepEvents(&press, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN) == 1 &&
        onStopButton(press.button)) {
      SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
      return true;
    }
    return false;
  }
  void buildmode(uchar mode) override {
    if (buildmodehook hook = getbuildmodehook()) hook(mode, 0, 1);
    else gDesignMode = mode;
  }
  bool editorpoint(seqpt& pt, tqcSeqn*& cmd) override {
    cmd = nullptr;
    if (sDebugEditor == nullptr || !sDebugEditor->debugpoint(pt)) return false;
    tqcSeqn* shown = qdebugger::stkcmd;
    if (shown && shown->cref.app == pt.app && shown->cref.cls == pt.cls && shown->owner == pt.group &&
        shown->method == pt.method)
      cmd = shown;
    return true;
  }
  void sendtable(const seqpt* pt) override {
    if (sDebugEditor != nullptr)
      sDebugEditor->WndProc(tqfld::kStdMessage + tqfld::kStdDebugMethodTables, reinterpret_cast<intptr_t>(pt), 0);
  }
  bool haseditor() override { return sDebugEditor != nullptr; }
  void editorcommand(int16_t number, intptr_t arg) override {
    if (sDebugEditor == nullptr) {
      if (number == kDbgDetach || number == kDbgDebugInst) bellp();
      return;
    }
    if (number < 3000) sDebugEditor->command(number);
    switch (number) {
      case kDbgEditKeys: gEditDebuggerKeys(sDebugEditor); break;
      case kDbgWindowSetup: sDebugEditor->storelayout(); break;
      case kDbgShowWatchTool: sDebugEditor->showvariables(!sDebugEditor->variablesshown()); break;
      case kDbgShowTool: sDebugEditor->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEtoggle); break;
      case kDbgReadOnly: sDebugEditor->setdebugreadonly(!sDebugEditor->isreadonly()); break;
      case kDbgDebugInst: {
        auto* inst = reinterpret_cast<superinst*>(arg);
        if (!superinst::isvalid(inst)) bellp();
        else sDebugEditor->setdebuginst(inst);
        break;
      }
      case kDbgDetach: detach(*sDebugEditor); break;
      case kDbgEntryCommand:
        if (tqfld* entry = sDebugEditor->entry()) tqfld::setCurField(entry);
        sDebugEditor->command(kCmdNewLine);
        break;
      default: break;
    }
  }
  // Leaves the editor's instance: asked first; the stack stopped and the
  // instance closed. Nothing to leave, or the built-in task, beeps.
  static void detach(tqfMethodEditor& editor) {
    str255 question;
    rstr(kAskDetach, question);
    if (!haveInst(&question, &editor)) {
      bellp();
      return;
    }
    appinst* whole = appinst::wholeof(editor.debuginst());
    if (!noyesText(kAskDetach, question, 1)) return;
    editor.setdebuginst(nullptr);
    qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
    if (appinst::isvalid(whole, 0, 0, 0)) whole->close(1, 0, 0);
  }
  void selectbreakpoint(const seqpt& pt) override {
    if (sDebugEditor != nullptr) sDebugEditor->selectBreakpoint(pt);
  }
  void newbreakpoint(int32_t n) override {
    if (sDebugEditor && sDebugEditor->debugpane()) sDebugEditor->debugpane()->setnewbreak(n);
  }
  void windowcommand(int32_t number) override {
    if (number == kGnumTraceWindow) doDbtlist(0);
    if (number == kGnumNewEditor && sDebugEditor == nullptr) return;
  }
  void setcalcdialog(const fldfnxn& ref) override { doDbsetcalc(ref); }
  void valuewindow(const fldfnxn& ref, int32_t which) override {
    if (which == 113) doFval(ref, 0, 0, 0, 0, 0);
    else doVlist(ref, 0, 0);
  }
};

const bool gInstalled = [] {
  static debuggeranswers answers;
  setdebuggerservice(&answers);
  setstopclickhook(stopClicked);
  return true;
}();

}  // namespace

tqfMethodEditor* whdebug() { return sDebugEditor; }

void setwhdebug(tqfMethodEditor* editor, bool on) {
  if (on) sDebugEditor = editor;
  else if (sDebugEditor == editor) sDebugEditor = nullptr;
}
