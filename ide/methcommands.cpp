// The method editor's commands, by number, through a table of handlers:
// the editor's own (2201-2299) and those of the method list's menu
// (8000-8022); numbers without a handler do nothing.

#include <algorithm>
#include <map>
#include <memory>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "platform/tqwnd.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "engine/classtypes.h"
#include "engine/debugger.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "fields/tqfstatusbar.h"
#include "ide/dbgmenus.h"
#include "ide/dbgpane.h"
#include "ide/methedit.h"
#include "ide/optclick.h"
#include "ide/methexpand.h"
#include "ide/methfontsdlg.h"
#include "ide/methmanager.h"
#include "ide/methunused.h"
#include "ide/methstore.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/instlib.h"
#include "menus/qmenu.h"

namespace {

// Said when lines to be replaced are read-only.
constexpr int32_t kMsgReadOnlyLines = 22562;

using handler = void (*)(tqfMethodEditor&);

// The pane a command that acts on methods or lines acts on: the method
// list when it is the current field, else the lines.
bool onmethods(tqfMethodEditor& e) { return tqfld::smCurField == e.procslist(); }

// Lines cut or copied, as their command text: pasted, each is built again
// in the method it goes to.
std::vector<std::string>& linesclip() {
  static std::vector<std::string> lines;
  return lines;
}

// Methods cut or copied: their names, descriptions, local variables and
// lines as command text; pasted, each is built again in the class it goes
// to.
struct copiedmethod {
  std::string name, desc, text;
  std::shared_ptr<rdeftype> locals;
};

std::vector<copiedmethod>& methodsclip() {
  static std::vector<copiedmethod> methods;
  return methods;
}

bool copymethods(tqfMethodEditor& e) {
  std::vector<copiedmethod> copied;
  for (short node : e.selectednodes()) {
    short g = 0, m = -1;
    if (!e.convsfldmode(node, g, m) || m < 0) continue;
    copiedmethod c;
    c.name = e.nodename(node);
    c.desc = e.methoddesc(node);
    seqnrec1 rec;
    instfmt(e.getfref()).getseqnrec1(g, m, rec);
    methstore::linecontext context(e.getfref(), rec);
    for (short n = 1; n <= rec.getccnt(); ++n) c.text += (n > 1 ? "\r" : "") + context.text(rec, n, nullptr, nullptr);
    if (rec.locvars != nullptr) {
      short err = 0;
      c.locals = std::make_shared<rdeftype>(rec.locvars, err);
      if (err != 0) c.locals.reset();
    }
    copied.push_back(std::move(c));
  }
  if (copied.empty()) {
    bellp();
    return false;
  }
  methodsclip() = std::move(copied);
  return true;
}

void cutmethods(tqfMethodEditor& e) {
  if (!copymethods(e)) return;
  // The last first, so the nodes of the others stay.
  std::vector<short> nodes = e.selectednodes();
  std::sort(nodes.rbegin(), nodes.rend());
  for (short node : nodes)
    if (!e.isinherited(node)) e.deletemethod(node, 0);
}

void pastemethods(tqfMethodEditor& e) {
  if (methodsclip().empty()) {
    bellp();
    return;
  }
  const std::vector<copiedmethod> pasting = methodsclip();
  str255 suffix;
  rstr(22318, suffix);
  for (const copiedmethod& c : pasting) {
    // A name taken gets the suffix, then the numbers 2, 3, ...
    std::string name = c.name;
    auto taken = [&e](const std::string& n) {
      for (short k = 1; k <= e.nodecount(); ++k)
        if (e.nodename(k) == n) return true;
      return false;
    };
    if (taken(name)) {
      const std::string stem = c.name + std::string(suffix.view());
      name = stem;
      for (int k = 2; taken(name); ++k) name = stem + std::to_string(k);
    }
    if (e.newmethod(name) != 0) return;
    seqnrec1 rec;
    if (e.buildmethod(c.text, c.locals.get(), rec) != 0 || e.replacemethod(rec) != 0) return;
    if (!c.desc.empty()) e.setMethodDesc(e.currentnode(), c.desc);
  }
}

void copylines(tqfMethodEditor& e) {
  if (e.currentline() < 1 || e.currentline() > e.linecount()) {
    bellp();
    return;
  }
  linesclip() = {e.linetext(e.currentline())};
}

void save(tqfMethodEditor& e) {
  if (!tqappfile::isvalid(e.getfref().app) || e.getfref().app->istempfmt(e.getfref().cls)) {
    bellp();
    return;
  }
  e.dosave(1);
}

void runmethod(tqfMethodEditor& e) {
  short g = 0, m = -1;
  if (e.currentnode() < 1 || !e.convsfldmode(e.currentnode(), g, m) || m < 0) {
    bellp();
    return;
  }
  e.dosave(0);
  if (mainStack != nullptr) mainStack->push(new tqcSeqn(e.getfref(), g, m));
}

void newitem(tqfMethodEditor& e) {
  if (onmethods(e)) e.newmethod(std::string());
  else e.insertline(std::max<short>(e.currentline(), 1));
}

void deleteitem(tqfMethodEditor& e) {
  if (onmethods(e)) e.deletemethod(e.currentnode(), 1);
  else e.deleteline(e.currentline());
}

void newlineafter(tqfMethodEditor& e) {
  if (e.currentline() < 1 || e.currentline() >= kMaxMethodLines) {
    bellp();
    return;
  }
  e.insertline(static_cast<short>(std::min<int>(e.currentline() + 1, e.linecount() + 1)));
}

// Comments (on) or uncomments the current line.
void commentline(tqfMethodEditor& e, bool on) {
  const short n = e.currentline();
  if (n < 1 || n > e.linecount() || e.isinherited(e.currentnode())) {
    bellp();
    return;
  }
  std::string text = e.linetext(n);
  if (on) {
    e.storeline("# " + text);
    return;
  }
  if (text.empty() || text[0] != '#') {
    bellp();
    return;
  }
  text.erase(0, 1);
  text.erase(0, text.find_first_not_of(' '));
  e.setcf1(n);
  e.storeline(text);
}

void classmethods(tqfMethodEditor& e) {
  if (e.getgroup() != 0) openMethodEditor(e.getfref(), 0, -1);
}

void methodmanager(tqfMethodEditor& e) { openMethManager(e.getfref()); }

void cutlines(tqfMethodEditor& e) {
  copylines(e);
  if (!linesclip().empty()) e.deleteline(e.currentline());
}

void pastelines(tqfMethodEditor& e) {
  if (linesclip().empty()) {
    bellp();
    return;
  }
  // Lines of a generated block are not replaced, nor split by others.
  const short at = std::max<short>(e.currentline(), 1);
  if (e.methodrecord().sqro[at] != 0 || e.insidegenerated(at)) {
    str255 text;
    rstr(kMsgReadOnlyLines, text);
    okText(kMsgReadOnlyLines, text);
    return;
  }
  for (const std::string& text : linesclip()) {
    const short at = std::max<short>(e.currentline(), 1);
    if (at <= e.linecount() && e.insertline(at) != 0) return;
    e.setcf1(at);
    if (e.storeline(text) != 0) return;
  }
}

void newbefore(tqfMethodEditor& e) {
  const short at = e.currentnode();
  e.newmethod(std::string());
  if (at > 0) e.reorderMethods(at);
}

void newafter(tqfMethodEditor& e) { e.newmethod(std::string()); }

void overridemethod(tqfMethodEditor& e) {
  if (!e.doOverride(e.currentnode())) bellp();
}

void inheritmethod(tqfMethodEditor& e) { e.doInherit(e.currentnode()); }

void renamemethod(tqfMethodEditor& e) { e.editname(e.currentnode()); }

// The single selected method's description shown, and, an own one, edited
// in place in the status bar.
void editdescription(tqfMethodEditor& e) {
  e.updateMethodDesc(false);
  if (e.statusbar() == nullptr || !e.descEditable() || !e.statusbar()->editText()) bellp();
}

// The class's test: a window class opens an instance (2201, 2232).
void testclass(tqfMethodEditor& e, short command, bool message) {
  const fmtref cls = e.getfref();
  if (!tqappfile::isvalid(cls.app) || cls.app->istempfmt(cls.cls)) {
    bellp();
    return;
  }
  e.dosave(0);
  fmtref target = cls;
  const int16_t err = target.dofcmd(command, nullptr);
  if (err == 0) return;
  if (!message) {
    bellp();
    return;
  }
  str255 text;
  rstr(err, text);
  okText(err, text);
}

void showmethodnumbers(tqfMethodEditor&) {
  tqfMethodEditor::smShowMethodNumbers = !tqfMethodEditor::smShowMethodNumbers;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (tqfMethodEditor* editor = tqfMethodEditor::ofwindow(w)) editor->dlist0(editor->currentnode());
}

// Generated blocks become editable or protected again in every editor.
void editgenerated(tqfMethodEditor&) {
  tqfMethodEditor::smEditQuorvelCode = !tqfMethodEditor::smEditQuorvelCode;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (tqfMethodEditor* editor = tqfMethodEditor::ofwindow(w)) editor->marklines();
}

// Prints the selected methods (all: every method of the group).
void printmethods(tqfMethodEditor& e, bool all) {
  if (!e.printmethods(all)) bellp();
}

void modifyspec(tqfMethodEditor& e) {
  if (!e.modifyspec()) bellp();
}

const std::map<int32_t, handler>& handlers() {
  static const std::map<int32_t, handler> table = {
      {2201, [](tqfMethodEditor& e) { testclass(e, 66, true); }},
      {2202, save},
      {2203, [](tqfMethodEditor& e) { e.revert(); }},
      {2220, [](tqfMethodEditor& e) { e.showdebug(!e.debugshown()); }},
      {2254, [](tqfMethodEditor& e) { e.revert(); }},
      {2255, [](tqfMethodEditor& e) { printmethods(e, false); }},
      {2205, [](tqfMethodEditor& e) { e.showmethodlist(!e.methodlistshown()); }},
      {2206, modifyspec},
      {2209, [](tqfMethodEditor& e) { printmethods(e, false); }},
      {2210, [](tqfMethodEditor& e) { printmethods(e, true); }},
      {2211, runmethod},
      {2213, newitem},
      {2214, deleteitem},
      {2217, newlineafter},
      {2221, [](tqfMethodEditor& e) { commentline(e, true); }},
      {2222, [](tqfMethodEditor& e) { commentline(e, false); }},
      {2224, [](tqfMethodEditor& e) { tqfExpandCalc::expandcalc(&e); }},
      {2226, [](tqfMethodEditor& e) { e.showpalette(!e.paletteshown()); }},
      {2230, classmethods},
      {2232, [](tqfMethodEditor& e) { testclass(e, 20, false); }},
      {2239, showmethodnumbers},
      {2241, methodmanager},
      {2240, [](tqfMethodEditor&) { tqfMethodEditor::smShowVariableTips = !tqfMethodEditor::smShowVariableTips; }},
      {2242, editgenerated},
      {2243, [](tqfMethodEditor& e) { e.shownodeicons(!e.nodeiconsshown()); }},
      {2250, cutlines},
      {2251, copylines},
      {2252, pastelines},
      {2253, save},
      {2256, newbefore},
      {2257, newafter},
      {2258, cutmethods},
      {2259, [](tqfMethodEditor& e) { copymethods(e); }},
      {2260, pastemethods},
      {2262, [](tqfMethodEditor& e) { tqfMethodEditorFonts::openFontsDialog(&e); }},
      {8000, newafter},
      {8001, [](tqfMethodEditor& e) { e.deletemethod(e.currentnode(), 1); }},
      {8003, overridemethod},
      {8005, inheritmethod},
      {8009, renamemethod},
      {8017, editdescription},
  };
  return table;
}

// Whether a command of the context menus can act now.
bool enabledcommand(tqfMethodEditor& e, int32_t number) {
  const bool own = e.currentnode() > 0 && !e.isinherited(e.currentnode());
  const bool writable = !e.isreadonly() && tqappfile::isvalid(e.getfref().app) && !e.getfref().isprivate();
  const bool line = own && e.currentline() >= 1 && e.currentline() <= e.linecount();
  switch (number) {
    case 8000: return writable;
    case 8001: case 8009: case 8017: return writable && own;
    case 8003: return writable && e.currentnode() > 0 && e.isinherited(e.currentnode());
    case 8005: return writable && own && e.nodename(e.currentnode()).rfind('$', 0) == 0 && e.overrides(e.currentnode());
    case 2213: case 2217: return writable && own;
    case 2214: case 2250: case 2221: case 2222: return writable && line;
    case 2251: return line;
    case 2252: return writable && own && !linesclip().empty();
    case 2211: return own;
    case 2258: return writable && own;
    case 2259: return own;
    case 2260: return writable && !methodsclip().empty();
    case 2206: return line;
    default: return true;
  }
}

// The variable pane's commands, on the variable of the grid's current row
// (its index; none on the blank row).
bool variablecommand(tqfMethodEditor& e, int32_t number, int32_t index) {
  const bool row = index >= 1 && index <= e.variablecount();
  switch (number) {
    case 8000: e.addvariable(std::string()); return true;
    case 8001: if (row) e.deletevariable(index, 1); return true;
    case 8003: if (row) e.overridevariable(index); return true;
    case 8005: if (row) e.inheritvariable(index); return true;
    case 8007: tqfDeleteSelectedVariables::deleteSelectedVariables(&e, false); return true;
    case 8004: if (row) openMethodEditor(e.variableowner(index), 0, -1); return true;
    case 8006: openMethodEditor(e.taskclass(), 0, -1); return true;
    default: return false;
  }
}

bool enabledvariablecommand(tqfMethodEditor& e, int32_t number, int32_t index) {
  const bool writable = !e.isreadonly() && tqappfile::isvalid(e.getfref().app);
  const bool row = index >= 1 && index <= e.variablecount();
  const bool inherited = row && e.isinheritedvariable(index);
  switch (number) {
    case 8000: case 8007: return writable;
    case 8001: case 8005: return writable && row && !inherited;
    case 8003: return writable && inherited;
    // The class that defines the variable, when it is not this one; the
    // task class, when the class has one of its own.
    case 8004: return row && fmtref::isvalid(e.variableowner(index)) && !sameclass(e.variableowner(index), e.getfref());
    case 8006: return fmtref::isvalid(e.taskclass()) && !sameclass(e.taskclass(), e.getfref());
    default: return false;
  }
}

// The variable pane's flags for variable index's field menu.
optclick::varpane varpaneflags(const tqfMethodEditor& e, int32_t index) {
  optclick::varpane flags;
  const fmtref cls = e.getfref();
  const int32_t scope = e.currentscope();
  flags.edits = !e.isreadonly() && tqappfile::isvalid(cls.app);
  flags.inherited = e.isinheritedvariable(index);
  const bool classscope = scope == tqfMethodEditor::kScopeClass || scope == tqfMethodEditor::kScopeTask ||
                          scope == tqfMethodEditor::kScopeInstance;
  const fmtref of = scope == tqfMethodEditor::kScopeTask ? e.taskclass() : cls;
  flags.reinherit = classscope && !flags.inherited && fmtref::isvalid(of) && classchain(of, 2).size() > 1;
  const short type = instfmt(cls).gettype();
  flags.plaintask = scope == tqfMethodEditor::kScopeTask && type != kFmtTask && type != kFmtRemoteTask;
  return flags;
}

}  // namespace

bool tqfMethodEditor::paneMenu(tqfld* pane, const qpoint& at) {
  if (pane == mVarsGrid && pane->haswindow()) return varpanemenu(at);
  // While the debugger is open a method line's menu is the debugger's.
  if (pane == mCommsList && qdebugger::isdebugger && mDebugPane != nullptr && pane->haswindow()) {
    // With the option key, the menu of the name under the pointer.
    if (isoption() && optclick::doOptionClick(pane, at)) return true;
    commlistoptdown(this, mDebugPane, pane->hwnd(), at);
    refreshmarks();
    return true;
  }
  const int32_t number = pane == mProcsList ? kMethodsMenu : pane == mCommsList ? kLinesMenu : 0;
  if (number == 0 || !pane->haswindow()) return false;
  qmenu menu;
  if (!menu.open(number, number)) return false;
  // (Separators have no id.)
  for (int16_t line = 1, count = menu.countlines(0); line <= count; ++line)
    if (const int32_t id = menu.getid(line); id != 0) menu.enable(id, enabledcommand(*this, id) ? 1 : 0);
  // A remote task's methods may be web-service methods.
  const bool webservice = pane == mProcsList && instclasstype(mRef) == kFmtRemoteTask;
  uchar separated = 0;
  if (webservice) addWebServiceMethodMenu(menu, mCurrentNode, separated);
  const int32_t picked = menu.popup(pane->hwnd(), at);
  menu.close(0, 0);
  if (webservice && picked >= kWebServiceTypes && picked < kWebServiceTypes + 4) {
    if (setwebservicetype(mWebServiceNode, static_cast<short>(picked - kWebServiceTypes)) != 0) bellp();
    return true;
  }
  // The command acts on the pane the menu was of.
  if (picked != 0) {
    tqfld::setCurField(pane);
    command(picked);
  }
  return true;
}

bool tqfMethodEditor::varpanemenu(const qpoint& at) {
  // The name of a variable: its field menu, the pane's lines on top.
  int32_t column = 0, row = 0;
  const bool oncell = mVarsGrid->findCell(&at, &column, &row);
  const int32_t index = row - tqfVarsGrid::kHeadingRows;
  fldfnxn var;
  if (oncell && column == tqfVarsGrid::kColName && index >= 1 && index <= variablecount() && variableref(index, var)) {
    const optclick::varpane flags = varpaneflags(*this, index);
    int32_t picked = 0;
    if (optclick::dofldmenu(mVarsGrid, var, at, nullptr, &flags, &picked)) {
      if (picked != 0) variablecommand(*this, picked, index);
      return true;
    }
  }
  // Anywhere else the pane's menu, for no row: a new variable and the
  // variables no method uses, while the scope has a definition.
  qmenu menu;
  if (!menu.open(kVariablesMenu, kVariablesMenu)) return false;
  const bool writable = !isreadonly() && tqappfile::isvalid(mRef.app);
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  const bool defined = def != nullptr;
  if (owned) delete def;
  for (int32_t id : {optclick::kVarDelete, optclick::kVarOverride, optclick::kVarOwnerMethods, optclick::kVarInherit})
    menu.delline(id);
  if (!writable || !defined) {
    menu.delline(optclick::kVarNew);
    menu.delline(optclick::kVarUnused);
  }
  for (int16_t line = 1, count = menu.countlines(0); line <= count; ++line)
    if (const int32_t id = menu.getid(line); id != 0)
      menu.enable(id, defined && enabledvariablecommand(*this, id, 0) ? 1 : 0);
  const int32_t picked = menu.popup(mVarsGrid->hwnd(), at);
  menu.close(0, 0);
  if (picked != 0) variablecommand(*this, picked, 0);
  return true;
}

bool tqfMethodEditor::variableref(int32_t index, fldfnxn& ref) {
  if (index < 1 || index > variablecount()) return false;
  const std::string name = variablecell(index, tqfVarsGrid::kColName);
  // Where the debugger shows a method of this class, its variables there.
  if (qdebugger::stkcmd && tqcSeqn::isvalid(qdebugger::stkcmd) && qdebugger::stkcmd->cref.app == mRef.app &&
      qdebugger::stkcmd->cref.cls == mRef.cls && dbgvariable(name, ref))
    return true;
  locptype loc;
  getLocp(loc);
  return tqclientsvc::findname(loc, str255(name.c_str(), kCsetNative), ref, 0);
}

bool tqfMethodEditor::command(int32_t number) {
  const auto& table = handlers();
  const auto it = table.find(number);
  if (it == table.end()) return false;
  it->second(*this);
  return true;
}
