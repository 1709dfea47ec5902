// The class-editor command: the class editor, method editor or instance it
// opens by number; and the answers the class commands get from the
// editors (running a number at once, closing editor windows, the method
// manager), installed when the program is loaded.

#include "ide/tqcfmtref.h"

#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/method/handlers.h"
#include "ide/classbrowser.h"
#include "ide/farwindow.h"
#include "ide/filemod.h"
#include "ide/fmttabdialogs.h"
#include "ide/menuedit.h"
#include "ide/methedit.h"
#include "ide/methmanager.h"
#include "ide/repfieldlist.h"
#include "ide/wfieldlist.h"
#include "ide/querymod.h"
#include "ide/repmod.h"
#include "ide/schemamod.h"
#include "ide/srchmod.h"
#include "ide/tqffmtref.h"
#include "ide/tqftooledit.h"
#include "ide/tqfmmenumod.h"
#include "ide/tqfvlist.h"
#include "ide/wndmod.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/classeditors.h"
#include "library/objectfmt.h"
#include "library/wsindex.h"
#include "platform/cursor.h"
#include "platform/tqwnd.h"
#include "print/pricurdest.h"
#include "print/repparms.h"
#include "print/repprint.h"
#include "windows/wndopen.h"
#include "windows/wrfmt.h"

namespace {

constexpr intptr_t kCursorWatch = 3;
constexpr int16_t kErrClassPrivate = 1551;
constexpr int16_t kErrNoSuchClass = 230;

// Class-editor numbers that are not editor windows.
constexpr int32_t kOpenInstance = 700;
constexpr int32_t kPrintReport = 900;
constexpr int32_t kOpenTask = 10050;
constexpr int32_t kEditTask = 10000;
constexpr int32_t kEditCode = 10100;
constexpr int32_t kEditTable = 10102;
constexpr int32_t kEditObject = 10103;
constexpr int32_t kMenuTitleBar = 684;

}  // namespace

tqcFmtref::tqcFmtref(int32_t n, const fmtref& cls) : tqcmd(kCmdFmtref), number(n), cref(cls) {}

tqcFmtref::tqcFmtref(int32_t n, const fmtref& cls, int32_t dest)
    : tqcmd(kCmdFmtref), number(n), cref(cls), printdest(dest) {}

tqcmd* tqcFmtref::dup() const { return new tqcFmtref(number, cref, printdest); }

int16_t tqcFmtref::run() {
  doSetCursor(kCursorWatch);
  if (!fmtref::isvalid(cref)) return kErrNoSuchClass;
  switch (number) {
    case kOpenInstance:
      // An instance of a window class, as the class command that opens one.
      return cref.dofcmd(20, nullptr);
    case kEditMethods: case kEditTask: case kEditCode: case kEditTable:
      return openMethodEditor(cref, str255(), str255());
    case kEditObject: {
      // An object class that names an editor of its own is designed by that
      // add-in, which is not built; any other shows its methods.
      short err = 0;
      objectfmt fmt(cref, &err);
      str255 editor;
      if (!err) fmt.getEditor(editor);
      if (editor.len() > 0) return kErrCmdUnavailable;
      return openMethodEditor(cref, str255(), str255());
    }
    case kEditWindow:
      return doWndmod(cref);
    case kEditRemoteForm:
      return doRemoteFormMod(cref);
    case kEditFile:
      return doFilemod(cref);
    case kEditMenu:
      return doMenuEdit(cref);
    case kEditReport:
      return doRepmod(cref);
    case kEditSchema:
      return doSchemamod(cref);
    case kEditSearch:
      return doSrchmod(cref);
    case kEditQuery:
      return doQuerymod(cref);
    case kEditToolbar:
      return tqfToolEdit::open(cref);
    case kPrintReport: {
      // The report state starts afresh, so the run takes the settings the
      // class stores; it prints on the destination the command carries for
      // the time it prints.
      gRepParms() = qnil;
      const int32_t was = gPriCurDest().mDevice;
      const bool other = printdest != 0 && printdest != was;
      if (other) gPriSetDest(printdest);
      const int16_t err = doRepprint(1, cref, 0, 1, nullptr, 1, nullptr, nullptr, 0);
      if (other) gPriSetDest(was);
      return err;
    }
    case kOpenTask: case kMenuTitleBar:
      // Task instances of this command and the menu editor's design menu
      // bar are not built.
      return kErrCmdUnavailable;
    default:
      return kFmtrefBeep;
  }
}

void tqcFmtref::exec() {
  const int16_t r = run();
  delete this;
  if (r == kFmtrefBeep) {
    bellp();
  } else if (r > 99) {
    str255 text;
    if (r == 101 && !errstring.empty())
      text.assign(errstring);
    else
      rstr(r, text);
    okText(r, text);
  }
}

int16_t doTopwndmod() {
  tqfWndopen* front = nullptr;
  if (!tqfWndopen::next(front)) return 1;
  const fmtref& cls = front->getinst()->getfref();
  // The development environment's own libraries are not designed.
  if (!tqfClassBrowser::lists(cls.app)) return 0;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  return tqcFmtref(type == kFmtRemoteForm ? kEditRemoteForm : kEditWindow, cls).run();
}

void closeLibraryEditors(tqappfile* lib) {
  std::vector<tqwfld*> found;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (tqfFmtref* editor = tqfFmtref::ofwindow(w); editor && (!lib || editor->needsApp(lib))) found.push_back(editor);
    if (tqfWndMod* design = tqfWndMod::ofwindow(w); design && (!lib || design->getfref().app == lib))
      found.push_back(design);
    if (tqfMethodManager* m = tqfMethodManager::ofwindow(w); m && (!lib || m->needsApp(lib))) found.push_back(m);
    if (tqfVlist* v = tqfVlist::ofwindow(w); v && (!lib || v->getref().loc.app == lib)) found.push_back(v);
    if (auto* t = dynamic_cast<tqfChangetables*>(w->wfld); t && (!lib || t->needsApp(lib))) found.push_back(t);
  }
  for (tqwfld* f : found) {
    // A design not yet written goes into its class first, as when its
    // window closes.
    if (auto* design = dynamic_cast<tqfWndMod*>(f)) design->dosave(1);
    delete f;
  }
}

namespace {

class classeditoranswers : public classeditorservice {
 public:
  void instanceclosing(appinst* inst) override { tqfMethodEditor::clearInstance(inst); }
  int16_t exec(int32_t number, const fmtref& cls) override {
    tqcFmtref command(number, cls);
    const int16_t r = command.run();
    if (r == kFmtrefBeep) {
      bellp();
      return 0;
    }
    return r;
  }
  void closeeditors(const fmtref& cls, bool design, bool method) override {
    std::vector<tqfFmtref*> found;
    tqfFmtref* at = nullptr;
    // Every class of a library: the walk over all classes, kept to the
    // library's.
    const fmtref walk = cls.cls == 0 ? fmtref{} : cls;
    while (next(at, walk, design ? 1 : 0, method ? 1 : 0))
      if (cls.app == nullptr || at->getfref().app == cls.app) found.push_back(at);
    for (tqfFmtref* editor : found) editor->close();
    if (!design) return;
    // The window class editors write their design into the class first.
    std::vector<tqfWndMod*> designs;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (tqfWndMod* d = tqfWndMod::ofwindow(w);
          d && (cls.app == nullptr || d->getfref().app == cls.app) && (cls.cls == 0 || d->getfref().cls == cls.cls))
        designs.push_back(d);
    for (tqfWndMod* d : designs) d->wClose(1, 0);
  }
  int16_t editmethod(const fmtref& cls, short group, short method) override {
    // A private class is refused with its message, not shown here.
    if (cls.isprivate()) return cls.fcmderr(kErrClassPrivate);
    return openMethodEditor(cls, group, method) ? 0 : 1;
  }
  void classrenamed(const fmtref& cls) override {
    for (tqfFmtref* at = nullptr; next(at, cls, 1, 1);) at->settitle();
    if (tqfWndMod* design = tqfWndMod::find(cls)) design->settitle();
    tqfWindowFieldList::classRenamed(cls);
    tqfReportFieldList::classRenamed(cls);
    tqfFindAndReplace::informClassChanged(cls, false);
  }
  void sharepictures(const fmtref& cls) override { wrfmt::sharepictures(cls); }
  bool usedbywindows(const fmtref& cls) override {
    // Window instances and the window and report design windows: each
    // uses the class it shows.
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
      if (w->gnum != tqwnd::kWindowInstance && w->gnum != kEditWindow && w->gnum != kEditReport) continue;
      const fmtref shown = classofwindow(w);
      if (shown.app == cls.app && shown.cls == cls.cls) return true;
    }
    return false;
  }
  void classdeleted(const fmtref& cls) override {
    std::vector<tqfMethodManager*> found;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (tqfMethodManager* m = tqfMethodManager::ofwindow(w);
          m && m->getfref().app == cls.app && m->getfref().cls == cls.cls)
        found.push_back(m);
    for (tqfMethodManager* m : found) delete m;
    tqfFindAndReplace::informClassChanged(cls, true);
  }
  int16_t openmethodmanager(const fmtref& cls) override { return openMethManager(cls); }
  int16_t doVlist(const fldfnxn& ref) override { return ::doVlist(ref, 0, 0); }
};

// The web-service index opens the place an error names: a schema class in
// its editor (the column is selected by the schema editor, which comes
// with it), any other class in the method editor at the method and item.
class wseditoranswers : public wseditorservice {
 public:
  int16_t openForEdit(const fmtref& cls, const strxxx& method, const strxxx& item) override {
    fmtty type = 0;
    if (tqappfile::isvalid(cls.app)) cls.app->getty(cls.cls, type);
    if (type == kFmtSchema) return tqcFmtref(kEditSchema, cls).run();
    return openMethodEditor(cls, method, item);
  }
};

const bool kInstalled = [] {
  setclasseditorservice(new classeditoranswers);
  setwseditorservice(new wseditoranswers);
  return true;
}();

}  // namespace
