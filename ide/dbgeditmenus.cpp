// The method editor's menus on the debugger's tool strip.

#include "ide/dbgeditmenus.h"

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/debugger.h"
#include "fields/tqfld.h"
#include "ide/dbgpane.h"
#include "ide/methedit.h"
#include "library/fmtref.h"
#include "library/instlib.h"
#include "library/appfile.h"
#include "menus/qmenu.h"
#include "platform/tqwnd.h"

namespace {

// The editor's commands on its menus.
constexpr int32_t kCmdListShown = 2205, kCmdRun = 2211, kCmdNewItem = 2213, kCmdDeleteItem = 2214,
                  kCmdNewLineAfter = 2217, kCmdComment = 2221, kCmdUncomment = 2222, kCmdExpand = 2224,
                  kCmdPalette = 2226, kCmdMethodNumbers = 2239, kCmdMethodManager = 2241, kCmdVariableTips = 2240, kCmdEditGenerated = 2242, kCmdNodeIcons = 2243, kCmdSave = 2253,
                  kCmdRevert = 2254, kCmdPrint = 2255;
// The class lines' submenu: its line is the submenu's resource, five on.
constexpr int32_t kClassLinesMenuOffset = 5;
// The first of the debugger's own command numbers.
constexpr int32_t kFirstDebuggerCommand = 3001;
// The class command that opens the class's design window.
constexpr short kFcmdDesign = 60;

// A string of the menu line syntax read: its text, its id and shortcut
// (when it has them) and the submenu it names.
struct resline {
  str255 text;
  int32_t id = 0, submenu = 0;
  qkey key;
};

resline readline(int32_t res, uchar withid) {
  resline l;
  rstr(res, l.text);
  uchar style = 0;
  qmenu::convrstr(withid, l.text, l.id, l.key, style, l.submenu, nullptr);
  return l;
}

// A line from a string of the menu line syntax, with its id.
void addresline(qmenu& m, int32_t res) {
  const resline l = readline(res, 1);
  if (l.id == 0) return;
  m.addline(l.id, l.text, l.key, 1, 0, 0, 0);
  m.sethelpresource(l.id, res);
  if (l.submenu != 0) {
    qmenu sub;
    sub.open(l.submenu, l.submenu);
    m.sethier(l.id, sub);
    sub.close(0, 0);
  }
}

// Whether the classes of a type have a design window the editor can show.
bool hasdesign(fmtty type) {
  return type == kFmtWindow || type == kFmtReport || type == kFmtMenu || type == kFmtToolbar ||
         type == kFmtRemoteForm;
}

// The editor's state the menus read.
struct editorstate {
  bool onmethods = false;   // the editor is the top window, its method list current
  bool inherited = false;   // the current method is inherited
  bool modifiable = false;  // the editor may change the class
  bool mayedit = false;     // the current place takes a new or deleted item
};

editorstate stateof(tqfMethodEditor& e) {
  editorstate s;
  s.onmethods = tqfMethodEditor::ofwindow(tqwnd::topWindow()) == &e && tqfld::smCurField == e.procslist() &&
                e.procslist() != nullptr;
  s.inherited = e.currentnode() > 0 && e.isinherited(e.currentnode());
  s.modifiable = !e.isreadonly() && tqappfile::isvalid(e.getfref().app) && !e.getfref().isprivate();
  // No method can be made in the list of every field's methods, no line
  // inserted into an inherited method.
  s.mayedit = s.modifiable && !(s.onmethods && e.getgroup() == tqfMethodEditor::kAllFieldsGroup) &&
              !(!s.onmethods && s.inherited);
  return s;
}

void fillmethodmenu(qmenu& m, tqfMethodEditor& e) {
  const editorstate s = stateof(e);
  const int32_t t = s.onmethods ? kResItemTextsMethods : kResItemTextsLines;
  m.settext(kCmdNewItem, readline(t, 0).text);
  m.sethelpresource(kCmdNewItem, t);
  m.settext(kCmdDeleteItem, readline(t + 1, 0).text);
  m.sethelpresource(kCmdDeleteItem, t + 1);
  m.enable(kCmdNewItem, s.mayedit ? 1 : 0);
  for (int32_t id : {kCmdDeleteItem, kCmdComment, kCmdUncomment}) m.enable(id, s.mayedit && !s.inherited ? 1 : 0);
  m.enable(kCmdRun, s.inherited ? 0 : 1);
  m.enable(kCmdNewLineAfter, !s.inherited && s.modifiable ? 1 : 0);
  const tqfld* entry = e.entry();
  m.enable(kCmdExpand, !s.inherited && entry != nullptr && entry->isVisible(0) ? 1 : 0);
  m.check(kDbgReadOnly, s.mayedit ? 0 : 1);
  m.enable(kDbgReadOnly, e.getfref().isReadOnlyClass() ? 0 : 1);
  // The class's file lines: save while the editor holds changes not yet
  // written, revert while the class is valid, print while the method list
  // has methods.
  qmenu file;
  if (!m.gethier(kResClassLines + kClassLinesMenuOffset, file)) return;
  const bool valid = fmtref::isvalid(e.getfref());
  file.enable(kCmdSave, valid && e.changecount() != 0 ? 1 : 0);
  file.enable(kCmdRevert, valid ? 1 : 0);
  file.enable(kCmdPrint, e.nodecount() > 0 ? 1 : 0);
  file.close(0, 0);
}

// Opens the class's design window (after the editor stored its method);
// the bell when the class has none.
void showdesign(tqfMethodEditor& e) {
  e.dosave(0);
  fmtref cls = e.getfref();
  if (!tqappfile::isvalid(cls.app) || cls.dofcmd(kFcmdDesign, nullptr) != 0) bellp();
}

}  // namespace

int32_t dbgeditormenures(fmtty type) {
  if (type == kFmtWindow) return kResEditorMenuWindow;
  if (type == kFmtRemoteForm) return kResEditorMenuForm;
  return kResEditorMenu;
}

void customiseEditMenu(qmenu& m, fmtty type) {
  const bool development = isdevelopment();
  m.addline(0, str255(), qkey{}, 0, 0, 0, 0);
  addresline(m, kResReadOnlyLine);
  if (development) addresline(m, kResClassLines);
  addresline(m, kResDesignLine);
  if (!development || !hasdesign(type)) m.delline(kCmdShowDesign);
}

void methupdatemenu(qmenu& m, tqfMethodEditor& e) {
  m.check(kCmdListShown, e.methodlistshown() ? 1 : 0);
  m.check(kCmdPalette, e.paletteshown() ? 1 : 0);
  m.check(kCmdMethodNumbers, tqfMethodEditor::smShowMethodNumbers ? 1 : 0);
  m.check(kDbgShowWatchTool, e.variablesshown() ? 1 : 0);
  m.check(kDbgShowTool, e.showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEquery) ? 1 : 0);
  m.check(kCmdEditGenerated, tqfMethodEditor::smEditQuorvelCode ? 1 : 0);
  m.check(kCmdVariableTips, tqfMethodEditor::smShowVariableTips ? 1 : 0);
  m.check(kCmdNodeIcons, e.nodeiconsshown() ? 1 : 0);
  m.enable(kCmdMethodManager, instclasstype(e.getfref()) != kFmtCode ? 1 : 0);
}

void dbgfilleditormenu(qmenu& m, int32_t number, tqfMethodEditor* e) {
  const fmtty type = e ? instclasstype(e->getfref()) : static_cast<fmtty>(kFmtNone);
  if (number == kEditorMenu) {
    m.open(kEditorMenu, dbgeditormenures(type));
    customiseEditMenu(m, type);
    if (e) fillmethodmenu(m, *e);
  } else if (number == kEditorOptionsMenu) {
    m.open(kEditorOptionsMenu, kResEditorOptions);
    if (e) methupdatemenu(m, *e);
    if (!isquorvel()) m.delline(kCmdEditGenerated);
    m.enable(kCmdPalette, e && stateof(*e).modifiable ? 1 : 0);
  } else {
    return;
  }
  if (e == nullptr)
    for (int16_t line = 1, count = m.countlines(0); line <= count; ++line)
      if (const int32_t id = m.getid(line); id != 0) m.enable(id, 0);
}

void dbgruneditorline(int32_t id, tqfDebug* pane) {
  tqfMethodEditor* e = pane ? pane->editor() : nullptr;
  if (id <= 0 || e == nullptr) return;
  if (id >= kFirstDebuggerCommand) {
    pane->doDebuggerCommand(static_cast<int16_t>(id));
    return;
  }
  if (id == kCmdShowDesign) showdesign(*e);
  else if (!e->command(id)) bellp();
  e->refreshmarks();
}
