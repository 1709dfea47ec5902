// The application shell's answers to the notation root's groups and its
// preferences and modes items: opening and closing libraries and data files
// through the open-library layer, the tasks it knows, classes and tools,
// the data file browser, preferences, the report destination and web
// services (one object behind the six services). Installed when the program loads; every answer asks
// the application object made last, and says nothing is there without one.

#include <memory>

#include "app/bmpmanager.h"
#include "app/datadialog.h"
#include "app/help.h"
#include "app/prefs.h"
#include "app/qappn.h"
#include "app/qbase.h"
#include "app/qrtime.h"
#include "app/rtprint.h"
#include "app/textfile.h"
#include "app/timerseq.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/impexp/tqexport.h"
#include "engine/method/datafiles.h"
#include "engine/notation/destsvc.h"
#include "engine/notation/dfbsvc.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/websvc.h"
#include "engine/tstack.h"
#include "fields/tqfld.h"
#include "ide/classbrowser.h"
#include "ide/dfbreorg.h"
#include "ide/dfbrowser.h"
#include "ide/dfbslots.h"
#include "ide/farwindow.h"
#include "ide/filenamecase.h"
#include "ide/selecticon.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstartup.h"
#include "library/classdir.h"
#include "library/fonttab.h"
#include "library/ideops.h"
#include "library/objectfmt.h"
#include "library/recentclasses.h"
#include "library/tqiappfmt.h"
#include "library/wsindex.h"
#include "menus/menumsg.h"
#include "platform/cursor.h"
#include "platform/errors.h"
#include "print/portlist.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"
#include "server/commserver.h"
#include "server/tqitaskopen.h"

namespace {

// The application's switch that keeps fields from setting the cursor.
constexpr short kCursorLock = 672;
// The tool kind of the environment's browser tool.
constexpr short kBrowserTool = qbase::kBrowserTool;
// The preference that has exports write nulls as empty values.
constexpr short kExportNullsAsEmpty = 677;
// The runtime's edition switches as flags of the modes item.
constexpr short kModeAutoPublish = 668, kModeSubscriberUpdates = 669;
// The editor a class names, read through its type's own format; false when
// the class cannot be read.
template <class FORMAT>
bool readeditor(const classref& cls, str255& editor) {
  short error = 0;
  FORMAT fmt(cls, &error);
  if (error != 0) return false;
  fmt.getEditor(editor);
  return true;
}

// The class types that name their editor, each with its reader.
struct editorclass {
  short type;
  bool (*read)(const classref& cls, str255& editor);
};
constexpr editorclass kEditorClasses[] = {
    {kFmtObject, &readeditor<objectfmt>},
    {kFmtRemoteTask, &readeditor<rtaskfmt>},
};

class shellroot final : public rootshellservice,
                        public shellclassservice,
                        public dfbrowserservice,
                        public shellprefservice,
                        public destinationservice,
                        public webshellservice {
 public:
  int16_t openapp(tqappfile*& lib, const strxxx& path, uchar create, const strxxx& internal, const strxxx& user,
                  uchar needuser, uchar frombrowser) override {
    lib = nullptr;
    qappn* app = qappn::shell();
    if (!app) return rootshellservice::openapp(lib, path, create, internal, user, needuser, frombrowser);
    return app->openapp(lib, path, filevref_struct{}, create, 0, 0, &internal, &user, needuser, frombrowser, 0);
  }
  void startup(tqappfile* lib, const locptype& loc, uchar run) override {
    if (qappn::shell()) dostartup(lib, run, run, &loc, nullptr, 0);
  }
  int16_t chooseapp() override {
    qappn* app = qappn::shell();
    if (!app) return rootshellservice::chooseapp();
    tqappfile* lib = nullptr;
    uchar keys = 0;
    const int16_t r = doSelappn(*app, lib, keys, 0, 0, nullptr, nullptr, 1, 1);
    if (lib) dostartup(lib, keys ? 0 : 1, keys ? 0 : 1, nullptr, nullptr, 0);
    return r;
  }
  bool closeapp(tqappfile* lib) override {
    qappn* app = qappn::shell();
    return app && app->isvalid(lib) && app->closeapp(lib, 1) != 0;
  }
  void showmessage(int16_t code) override { mess(code, 1); }
  int16_t opendata(tqchan*& chan, const strxxx& path, uchar create, const strxxx& internal) override {
    chan = nullptr;
    qappn* app = qappn::shell();
    if (!app) return rootshellservice::opendata(chan, path, create, internal);
    return app->opendata(chan, path, create, 0, 0, &internal);
  }
  void closedata(tqchan* chan) override {
    if (qappn* app = qappn::shell(); app && chan) app->closedata(chan, 1);
  }
  void seteditmenu() override { UpdateEditMenu(nullptr); }
  void setfilemenu() override { SetFileMenu(); }
  bool renamedata(tqchan* chan, const strxxx& name) override {
    qappn* app = qappn::shell();
    std::string old;
    if (!app || !dfName(chan, old)) return false;
    str255 wanted(name);
    if (!qappn::gCreateDefaultInternalName(wanted, 1)) return false;
    // The name of an open file: this one's own changes nothing.
    const std::string newname(wanted.view());
    if (tqchan* same = dfFind(newname)) return same == chan;
    if (dfRename(chan, newname) != 0) return false;
    if (!app->rtonly) {
      fldval now, was, answer;
      now.setchar(wanted, 0);
      was.setchar(str255(old.c_str(), kCsetNative), 0);
      qbase::callEnterpriseBrowser(str255("$v4_internalNameChanged", kCsetNative), answer, nullptr, &now, &was,
                                   nullptr, nullptr, kBrowserTool);
    }
    if (tqfDataFileBrowser* browser = tqfDataFileBrowser::find()) browser->newInternalName(chan);
    return true;
  }
  bool renameapp(tqappfile* lib, const strxxx& name) override {
    qappn* app = qappn::shell();
    if (!app || !tqappfile::isvalid(lib)) return false;
    str255 wanted(name);
    if (!qappn::gCreateDefaultInternalName(wanted, 1)) return false;
    // The name of an open library: this one's own changes nothing.
    if (tqappfile* same = app->findapp(wanted)) return same == lib;
    lib->setinternalname(wanted);
    // The tools that show the library's name show the new one.
    tqfClassBrowser::newInternalName(lib);
    if (gFindAndReplace != nullptr) gFindAndReplace->libraryRenamed();
    return true;
  }
  tqitemref* makeclassitem(const locptype& loc, const classref& cls, short type) override {
    return tqiAppfmt::make(loc, cls, static_cast<fmtty>(type), nullptr, 0);
  }
  bool makesclassitemslater() override { return true; }
  tqitemref* makeclassitemlater(const classref& cls, short type) override {
    return tqiAppfmt::makeopened(cls, static_cast<fmtty>(type));
  }
  int32_t editoricon(const classref& cls, short type) override {
    if (!fmtref::isvalid(cls)) return 0;
    for (const editorclass& each : kEditorClasses) {
      if (each.type != type) continue;
      str255 editor;
      if (!each.read(cls, editor) || editor.empty()) return 0;
      tqappfile* lib = nullptr;
      return qbase::getIconFromAddInToolName(editor, lib);
    }
    return 0;
  }
  bool idecaller(const locptype* loc) override {
    return loc && tqappfile::isvalid(loc->app) && loc->app->isidelibrary();
  }
  bool inbrowsertask() override { return classbrowser().inbrowsertask(); }
  bool runtimeonly() override {
    qappn* app = qappn::shell();
    return !app || app->rtonly != 0;
  }

  tqitemref* maketaskitem(appinst* task, tqitemref* parent, short attnum) override {
    return tqiTaskopen::make(task, parent, attnum);
  }
  bool classofitem(tqitemref* item, classref& cls, short& type) override {
    tqiAppfmt* found = tqiAppfmt::classof(item);
    if (!found) return shellclassservice::classofitem(item, cls, type);
    cls = found->fref();
    type = found->fmttype();
    return true;
  }

  bool canchangecheckedout(const fmtref& cls) override { return gCanChangeShowAsCheckedOut(cls); }

  bool classofclassitem(tqiAppfmt* item, classref& cls, short& type) override {
    return classofitem(item, cls, type);
  }

  // The application object's preferences record.
  bool getpref(int32_t item, int32_t& value) override {
    qappn* app = qappn::shell();
    if (!app) return shellprefservice::getpref(item, value);
    value = app->prefs.getLong(item);
    return true;
  }
  bool getpreftext(int32_t item, strxxx& value) override {
    qappn* app = qappn::shell();
    if (!app) return shellprefservice::getpreftext(item, value);
    app->prefs.getString(item, value);
    return true;
  }
  bool setpref(int32_t item, int32_t value) override {
    qappn* app = qappn::shell();
    if (!app) return false;
    const int32_t was = app->prefs.getLong(item);
    app->prefs.setLong(item, value);
    // The units follow a change of the centimetres flag at once, and every
    // window hears of it.
    if (item == cfgPrefOptionFlags && ((was ^ value) & prefCentimetres) != 0) {
      app->measureflag = static_cast<uchar>((value & prefCentimetres) != 0);
      setmeasureincm(app->measureflag != 0);
      tqfld::stdMessAll(tqfld::kStdUnitsChanged, 0, 0);
    }
    return true;
  }
  bool idetoolstext(fldval& result) override {
    qbase::getIdeToolsText(result);
    return true;
  }
  bool gethelpfont(strxxx& text) override {
    gHLPdata().getHelpFontAndSize(text);
    return true;
  }
  bool sethelpfont(const strxxx& text) override {
    if (text.empty()) {
      gHLPdata().setDefaultHelpFont();
    } else {
      HLPfont font;
      tqhelp::extractFontAndSize(text, font);
      gHLPdata().setHelpFont(font);
    }
    return true;
  }
  bool setpreftext(int32_t item, const strxxx& value) override {
    qappn* app = qappn::shell();
    if (!app) return false;
    app->prefs.setString(item, value);
    return true;
  }
  // The runtime's auto-publish and subscriber-update switches.
  static uchar* editionswitch(short anum) {
    if (anum == kModeAutoPublish) return &grtime().autopublish;
    if (anum == kModeSubscriberUpdates) return &grtime().subscriberupdates;
    return nullptr;
  }
  // Flags of the application object that no configuration item keeps:
  // they last as long as the object (a new one starts with them off).
  bool getappflag(short anum, uchar& on) override {
    on = 0;
    // Exports write empty values for nulls: the exporter's own switch.
    if (anum == kExportNullsAsEmpty) {
      on = tqexport::mExportNullsAsEmpty ? 1 : 0;
      return true;
    }
    if (uchar* sw = editionswitch(anum)) {
      on = *sw;
      return true;
    }
    qappn* app = qappn::shell();
    if (!app) return false;
    const auto it = app->appflags.find(anum);
    on = it == app->appflags.end() ? 0 : it->second;
    return true;
  }
  bool setappflag(short anum, uchar on) override {
    if (anum == kExportNullsAsEmpty) {
      tqexport::mExportNullsAsEmpty = on != 0;
      return true;
    }
    if (uchar* sw = editionswitch(anum)) {
      *sw = on ? 1 : 0;
      return true;
    }
    qappn* app = qappn::shell();
    if (!app) return false;
    app->appflags[anum] = on ? 1 : 0;
    return true;
  }
  // The main stack's report destination: its text layout, its switches
  // and its serial port.
  static int32_t* destplace(short anum) {
    rtprintparms& p = qrtime::printparms;
    switch (anum) {
      case kPrefCharsPerInch: return &p.charwidth;
      case kPrefLinesPerInch: return &p.lineheight;
      case kPrefPageLength: return &p.pagelength;
      case kPrefPageWidth: return &p.pagewidth;
      case kPrefPortSpeed: return &p.speed;
      default: return nullptr;
    }
  }
  static uchar* destswitch(short anum) {
    rtprintparms& p = qrtime::printparms;
    switch (anum) {
      case kPrefUsePageLength: return &p.usepagelength;
      case kPrefUsePageWidth: return &p.usepagewidth;
      case kPrefFormFeed: return &p.formfeed;
      case kPrefPageSwitch1: return &p.switch298;
      case kPrefPageSwitch2: return &p.switch299;
      case kPrefDestSwitch1: return &p.option97;
      case kPrefDestSwitch2: return &p.option98;
      default: return nullptr;
    }
  }
  // The fields of the port settings byte: parity (312, two bits),
  // handshake (313, two bits), stop bits (314) and data bits (315).
  static bool portfield(short anum, int32_t& shift, int32_t& mask) {
    switch (anum) {
      case kPrefPortParity: shift = 0; mask = 3; return true;
      case kPrefPortHandshake: shift = 2; mask = 3; return true;
      case kPrefPortStopBits: shift = 4; mask = 1; return true;
      case kPrefPortDataBits: shift = 5; mask = 1; return true;
      default: return false;
    }
  }
  bool getdestvalue(short anum, int32_t& value) override {
    value = 0;
    int32_t shift = 0, mask = 0;
    if (int32_t* at = destplace(anum)) value = *at;
    else if (uchar* on = destswitch(anum)) value = *on;
    else if (portfield(anum, shift, mask)) value = (qrtime::printparms.portbits >> shift) & mask;
    else return false;
    return true;
  }
  bool setdestvalue(short anum, int32_t value) override {
    int32_t shift = 0, mask = 0;
    int32_t& bits = qrtime::printparms.portbits;
    if (int32_t* at = destplace(anum)) *at = value;
    else if (uchar* on = destswitch(anum)) *on = value != 0;
    else if (portfield(anum, shift, mask)) bits = (bits & ~(mask << shift)) | ((value & mask) << shift);
    else return false;
    // The text layout also goes to the stack's current destination, which
    // the print engine lays its text out by.
    if (anum == kPrefCharsPerInch || (anum >= 292 && anum <= 297)) qrtime::printparms.applylayout(gPriCurDest());
    return true;
  }
  static str255* desttext(short anum) {
    rtprintparms& p = qrtime::printparms;
    if (anum >= 90 && anum <= 93) return &p.texts[anum - 90];
    if (anum == kPrefPortName) return &p.portname;
    return anum == kPrefPortProfile ? &p.portprofile : nullptr;
  }
  bool setdestport(const strxxx& name) override {
    rtprintparms& p = qrtime::printparms;
    p.portname.assign(name);
    int32_t number = p.portindex;
    if (gPortNameToNumber(p.portname, &number) == 0) p.portindex = number;
    return true;
  }
  bool portlist(qlist& list) override {
    gBuildPortList(list, 0);
    return true;
  }
  bool profilelist(qlist& list) override {
    gBuildProfileList(list);
    return true;
  }
  bool getdesttext(short anum, strxxx& text) override {
    text.clear();
    str255* at = desttext(anum);
    if (at) text.assign(*at);
    return at != nullptr;
  }
  bool setdesttext(short anum, const strxxx& text) override {
    str255* at = desttext(anum);
    if (at) at->assign(text);
    // The second text is the file the stack's disk destination writes.
    constexpr short kDestFile = 91;
    if (anum == kDestFile) gPriCurDest().mDiskFile.assign(text);
    return at != nullptr;
  }
  bool getdestwindow(qrect& rect, uchar& stacked, uchar& centred) override {
    const rtprintparms& p = qrtime::printparms;
    rect = p.screenrect;
    stacked = p.screenstacked;
    centred = p.screencentred;
    return true;
  }
  bool setdestwindow(const qrect& rect, uchar stacked, uchar centred) override {
    rtprintparms& p = qrtime::printparms;
    p.screenrect = rect;
    p.screenstacked = stacked;
    p.screencentred = centred;
    return true;
  }
  // The destination variable is the value the stack's destination saves a
  // job sent to memory into. Once made it lives as long as the program:
  // destinations copied from the stack's (a running report's) point at it,
  // so clearing the variable empties the value and takes it from the
  // stack's destination, and frees nothing.
  fldval* destvariable(bool make) override {
    std::shared_ptr<fldval>& v = qrtime::printparms.variable;
    if (!v && make) v = std::make_shared<fldval>();
    if (make) gPriCurDest().mTarget = v.get();
    return v.get();
  }
  void cleardestvariable() override {
    if (fldval* v = qrtime::printparms.variable.get()) v->setnull(kCharacter, 0);
    gPriCurDest().mTarget = nullptr;
  }

  bool getzdbserver(strxxx& address) override {
    qappn* app = qappn::shell();
    if (!app) return shellprefservice::getzdbserver(address);
    address.assign(app->zdbserver);
    return true;
  }
  bool setzdbserver(const strxxx& address) override {
    qappn* app = qappn::shell();
    return app && setZDBServer(app->zdbserver, address);
  }
  int16_t togglecasefilenames(tqappfile* library, uchar quiet) override {
    return toggleCaseSensitiveFileNames(library, quiet);
  }
  void helpfilechanged() override { tqhelp::requestHelpMenuRebuild(); }

  uchar installtool(short kind, const strxxx& name, int32_t number, const strxxx& help, uchar flag) override {
    return qbase::installTool(kind, name, number, help, flag);
  }
  appinst* tooltask(short kind) override { return qbase::getToolTask(kind); }
  void callbrowser(const strxxx& method, fldval& answer, fldval* v1, fldval* v2, fldval* v3, fldval* v4,
                   short kind) override {
    qbase::callEnterpriseBrowser(method, answer, nullptr, v1, v2, v3, v4, kind);
  }
  void recordrecent(const classref& cls, uchar method) override {
    setRecmenu(method ? kRecMethods : kRecDesign, cls);
  }
  void recentclasslines(lsttype* list, int32_t first) override { gBuildRecentClassesList(list, first); }
  bool datafilecommand(int32_t command, tqchan* chan, lsttype* list, uchar option) override {
    return dataFileBrowserCommand(nullptr, command, chan, list, option, 0);
  }
  bool datafilerename(int32_t line, const strxxx& name, tqchan* chan, lsttype* list) override {
    return sDFB_newEditText(line, name, chan, list, 0);
  }
  bool datafileunique(tqchan* chan, lsttype* list) override { return sDFB_toggleUniqueBlocks(nullptr, chan, list); }
  bool datafiledelete(tqchan* chan, lsttype* list) override {
    return sDFB_deleteSelectedSlots(nullptr, chan, list, 0);
  }
  bool datafileslots(tqchan* chan, lsttype* list, uchar system) override {
    sDFB_buildSlotList(chan, list, system);
    return true;
  }
  bool datafileprint(lsttype* list) override { return gPrintDFList(list); }

  tqappfile* topapp() override {
    qappn* app = qappn::shell();
    return app ? app->topapp() : nullptr;
  }
  bool getstopwelcome(int32_t& stop) override {
    stop = 0;
    if (!qappn::shell()) return false;
    stop = gWELgetStopWelcome();
    return true;
  }
  bool setstopwelcome(int32_t stop) override { return qappn::shell() && gWELsetStopWelcome(stop) == 0; }

  // The cursor of an id through the picture manager.
  bool setcursorid(uint32_t id, tqappfile* lib) override {
    if (!gBMPmanager) return false;
    CURref* ref = gBMPmanager->getCUR(id, 0, lib);
    // The cursor lock is let go for this one change.
    qappn* app = qappn::shell();
    uchar unlocked = 0;
    uchar& lock = app ? app->appflags[kCursorLock] : unlocked;
    const uchar locked = lock;
    lock = 0;
    doSetCursor(ref && ref != &gDeadCursorRef ? ref->cursor() : 0);
    lock = locked;
    if (ref) ref->release();
    return true;
  }
  uint32_t selecticon(tqappfile* lib) override { return gSelectIconID(lib, 0, 0); }
  int32_t cursorid(intptr_t cursor) override {
    CURref* ref = gBMPmanager ? gBMPmanager->findCURref(cursor) : nullptr;
    return ref && ref != &gDeadCursorRef ? ref->id() : 0;
  }

  // The IDE's operations on a library's web-service index.
  bool webserviceop(int32_t op, tqappfile* lib, const strxxx& name, fldval* parms, short given,
                    fldval& result) override {
    WSindex* index = WSindex::of(lib);
    if (!index) return false;
    auto flag = [&](short i) { return given > i && !parms[i].isnull() && parms[i].getlong() != 0; };
    switch (op) {
      case kIdeOpServiceErrorLog:
        index->getServiceErrorLog(name, result);
        return true;
      case kIdeOpClearServiceErrors: {
        // The IDE empties a service's error log.
        threadCritical crit;
        WSindex::service* s = index->isService(name);
        if (s) s->errors.clear();
        result.setlong(s ? 1 : 0);
        return true;
      }
      case kIdeOpGotoServiceError:
        index->gotoError(name, given > 0 ? parms[0].getlong() : 0, flag(1));
        result.setlong(1);
        return true;
      case kIdeOpNeedNewWsdl:
        index->needNewWSDL(name);
        result.setlong(1);
        return true;
      case kIdeOpRenameServiceLibrary:
        index->renameLibrary(name, lib->getinternalname());
        return true;
      case kIdeOpServiceWsdl:
        if (const int16_t err = index->getWSDL(name, &result, flag(0))) gerror(err);
        return true;
      case kIdeOpServiceSchemas:
        index->getSchemas(name, result);
        return true;
      case kIdeOpServiceList:
        index->getServiceList(result);
        return true;
      case kIdeOpBuildServiceLists:
        index->buildServiceLists();
        return true;
      case kIdeOpServiceMethods:
        index->getServiceMethodList(name, result);
        return true;
      case kIdeOpSetServiceWsdl: {
        fldval wsdl;
        if (given > 0) wsdl = parms[0];
        result.setlong(index->setNewWSDL(name, wsdl, flag(1) ? 1 : 0) ? 1 : 0);
        return true;
      }
      case kIdeOpGotoServiceMethod: {
        str255 method;
        if (given > 0 && !parms[0].isnull()) parms[0].getchar(method, 0);
        WSindex::gotoMethod(lib, method, name);
        return true;
      }
      default:
        return false;
    }
  }
  bool testservicemethod(tqitemref& item, valpasstype& vp, tqappfile* lib, fldval& result) override {
    return rtaskinst::testServiceExecuteMethod(&item, vp, result, lib);
  }
  bool remotetasksaved(const fmtref& cls, bool saved) override {
    WSindex* index = WSindex::of(cls.app);
    if (!index) return false;
    index->remoteTaskSaveOrDelete(cls.cls, saved);
    return true;
  }

  // The web server's listener. It only listens (it is not running in the
  // sense of serving requests, which the web server does not do yet).
  bool haslistener() override { return COMMhasListener(); }
  bool serverstarted() override { return COMMserverStarted(); }
  bool startserver() override { return COMMstartServer(); }
  void needwsdl(uchar newurl) override {
    if (newurl) WSindex::newWebServiceUrl();
    WSindex::needNewWSDLAll();
  }
};

const bool kInstalled = [] {
  auto* shell = new shellroot;
  setrootshellservice(shell);
  setshellclassservice(shell);
  setdfbrowserservice(shell);
  setshellprefservice(shell);
  setdestinationservice(shell);
  setwebshellservice(shell);
  return true;
}();

}  // namespace
