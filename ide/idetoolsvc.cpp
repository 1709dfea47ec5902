// The development environment's answers to what the modes item's IDE
// operations and the command numbers ask of its tool windows, its class
// browser and component store, installed when the program is loaded.

#include "engine/notation/idebrowsersvc.h"
#include "engine/notation/idesvc.h"
#include "engine/tqcseqn.h"
#include "ide/classbrowser.h"
#include "ide/compstore.h"
#include "ide/compstoretype.h"
#include "ide/dfbrowser.h"
#include "ide/docgen.h"
#include "ide/idetrees.h"
#include "ide/propinsp.h"
#include "ide/segwindow.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "ide/tracewindow.h"
#include "ide/complibwindows.h"
#include "ide/userswindow.h"
#include "library/fmtref.h"
#include "ide/cstlibrary.h"

namespace {

// Forwards what the notation and command code asks to the functions of the tool windows, the class
// browser and the component store, so that those callers need just two service interfaces. One
// object implements both interfaces and holds no state of its own: whether a window is open is
// read at the call, from a global such as gPropInspector or with find(). A static initializer at
// the end registers the object under both interfaces. Beyond plain forwards, some methods convert
// a text, supply a null library or turn a result into another form.
class idetoolanswers final : public idetoolservice, public idebrowserservice {
 public:
  bool inspectoropen() override { return gPropInspector != nullptr; }
  int16_t showinspector() override { return doPropertyInspector(); }
  void inspectstart(uchar clear) override { gPropertyInspectorStartAdd(clear); }
  void inspect(const locptype& loc, void* owner, tqappfile* library, tqitemref* item, uchar clear) override {
    doPropInspector(loc, owner, library, item, clear);
  }
  void inspectend() override { gPropertyInspectorEndAdd(); }
  void inspectclear(void* owner, uchar lastowner) override {
    // With lastowner set, the owner argument is ignored and the clearing applies to the owner the
    // property inspector served last.
    gPropertyInspectorClearAll(lastowner ? gPropertyInspectorGetLastOwner() : owner);
  }
  void inspectorupdateall() override { gPropInspectorUpdateAll(); }
  void inspectorupdate(short attribute, uchar force) override { gPropertyInspectorUpdateAnum(attribute, force); }
  int16_t librarybrowser() override { return tqfClassBrowser::newLibraryBrowser(); }
  bool includescompstore() override { return tqfClassBrowser::smIncludeCompStoreLib != 0; }
  void includecompstore(uchar include) override { tqfClassBrowser::includeCompStoreLib(include); }
  bool uniquename(strxxx& name, tqappfile* library, uchar underscore) override {
    return tqfClassBrowser::createUniqueName(name, library, underscore);
  }
  int32_t instanceopen(const fmtref& cls) override { return tqfClassBrowser::isInstanceOpen(cls); }
  void closeclass(const fmtref& cls) override { tqfClassBrowser::closeClass(cls); }
  int16_t componentstore(uchar follow) override { return doComponentStore(follow); }
  bool wizardlist(fldval& result, int32_t flags) override {
    tqfComponentStore::getWizardList(result, flags);
    return true;
  }
  void wizardclasses(fldval& result, int32_t command, int32_t selector) override {
    sBuildWizardClassList(result, command, selector);
  }
  void compstoretype(const fmtref& cls) override { sOpenCompStoreDialog(cls); }
  bool wizardclass(tqappfile* target, int32_t group, int32_t line, const strxxx& name, int16_t& code) override {
    compDetails details;
    // The return value says only that the request was handled. The outcome is in code, which is 0
    // without any wizard being started when group and line give no component.
    code = getCompDetails(group, line, details) ? sNewClassViaWizard(target, details, name) : 0;
    return true;
  }
  tqcmd* setupclass(const fmtref& cls) override {
    // gCSTlibrary may be null, so it is tested before its library is asked for; the null is passed
    // on.
    return sCallSetUpInClass(cls, gCSTlibrary ? gCSTlibrary->library() : nullptr);
  }
  int16_t inheritancetree(const fmtref* cls) override { return doInheritanceTree(cls); }
  int16_t notationinspector(tqitemref* item) override { return doNotationInspector(item); }
  int16_t topwndmod() override { return doTopwndmod(); }
  void classreadonlychanged(const fmtref& cls) override { gSetReadOnlyClassFlagInDesignWindows(cls); }
  int16_t tracewindow() override { return doDbtlist(0); }
  bool userswindow(tqappfile* library, uchar quiet) override { return tqfModuser::open(library, quiet); }
  int16_t componentlibraries(tqappfile* library) override { return doChangeExtComps(library); }
  int16_t databrowser(uchar runtime) override { return doDataexam(runtime); }
  int16_t segmentwindow(tqchan* chan) override { return doSdataexam2(chan); }
  void tracewindowrenew() override {
    // A closed trace window stays closed: renewing does not open one.
    if (tqfDbtlist* open = tqfDbtlist::find()) open->stdMess11(-1);
  }
  bool documentation(const strxxx& infoPath, uchar book) override {
    // infoPath is const, so a copy is converted to the platform's set for the generator.
    str255 path(infoPath);
    path.convcset(kCsetPlatform);
    gDocumentationGenerator(std::string(path.view()), book);
    return true;
  }
  bool tracewindowopen() override { return tqfDbtlist::find() != nullptr; }
  void tracewindowshow(int32_t line) override {
    if (tqfDbtlist* open = tqfDbtlist::find()) open->stdMess11(line);
  }
  // The result is inverted: true becomes 0 and false becomes 1.
  int16_t traceprint() override { return gPrintTraceLog(traceRows()) ? 0 : 1; }
};

// The constant exists to run the lambda during static initialization. The object is a function
// static because both services keep being reached through its address after the lambda has
// returned.
const bool gInstalled = [] {
  static idetoolanswers answers;
  setidetoolservice(&answers);
  setidebrowserservice(&answers);
  return true;
}();

}  // namespace
