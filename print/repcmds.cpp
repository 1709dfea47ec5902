// The report commands of the method language: the parameters of the next
// report (record source, export format, margins, columns, copies, the
// text destinations' page size), printing a whole report or
// one record at a time through a report instance, making a report class
// current and its page setup the default, sending text to the text file or
// the port, opening and closing the printer, printing a saved job; and the
// actions that undo their changes when the running method ends. Installed
// in the command dispatch table when the program is loaded.

#include <cstring>
#include <string>
#include <vector>

#include "core/data/parmitems.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/number.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "engine/impexp/impdev.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/reportclass.h"
#include "engine/method/sqctype.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/fonttab.h"
#include "library/instance.h"
#include "library/recentclasses.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/prisave.h"
#include "print/pritextdev.h"
#include "print/repinst.h"
#include "print/repparms.h"
#include "print/repprint.h"
#include "print/tqprintrep.h"

namespace {

// Command numbers.
enum : int32_t {
  kOpNothing = 151,
  kOpClassPageSetup = 156,
  kOpReportClass = 187,
  kOpStartReport = 200,
  kOpPrintRecord = 201,
  kOpEndReport = 202,
  kOpPrintReport = 203,
  kOpTextToFile = 206,
  kOpTextToPort = 207,
  kOpOpenPrinter = 227,
  kOpClosePrinter = 228,
  kOpJobFromFile = 1831,
  kOpJobFromValue = 1832,
};

// Codes of the actions at the end of the running method.
enum : int32_t {
  kTermPort = 3,
  kTermPageSetup = 156,
  kTermReportClass = 187,
  kTermDestination = 189,
  kTermTextFile = 192,
  kTermImportFile = 197,
  kTermReport = 200,
};

// The report parameter commands.
enum : int32_t {
  kOpMainList = 103,
  kOpExportFormat = 208,
  kOpLeftMargin = 209,
  kOpTopMargin = 210,
  kOpBottomMargin = 211,
  kOpCopies = 212,
  kOpRecordSpacing = 213,
  kOpColumns = 214,
  kOpColumnWidth = 215,
  kOpMainFile = 216,
  kOpLinesPerPage = 217,
  kOpCharsPerLine = 218,
  kOpPageSetup = 219,
  kOpRightMargin = 1830,
};

constexpr int16_t kErrNotAList = 2865;
constexpr int16_t kErrNoFileClass = 8139;
constexpr int16_t kErrBadCount = 8165;
constexpr int16_t kErrBadFormatName = 8166;
constexpr int32_t kFirstFormatName = 10001;
constexpr int32_t kMostCount = 1000;
constexpr int32_t kMostColumns = 6;

constexpr int16_t kErrNoClass = 8114;
constexpr int16_t kErrPrinterOpen = 1287;
constexpr int16_t kErrPrinterClosed = 1288;
constexpr uint32_t kPriErrNoJobData = 6;
// Results from this number on are message numbers and so the command's
// error; smaller ones leave only the flag false.
constexpr int32_t kFirstMessage = 100;
// The class command that makes a report class the current one.
constexpr short kCmdCurrentReport = 33;

threadGMvars& gmv() { return threadGMvars::current(); }
void setflag(bool on) { gmv().flag = on ? 1 : 0; }
bool hasclass(const fmtref& cls) { return cls.app != nullptr || cls.cls != 0; }

int16_t addterm(const locptype& loc, int32_t code, int32_t value, const void* data, int32_t length);

// The instance name of the line and the construction parameters that follow
// it (empty when there are none).
void nameandparms(sqctype& line, const locptype& loc, str255& name, std::vector<uchar>& parms) {
  name.setlen(0);
  line.evalsqs(loc, name);
  line.parmsafterfirst(parms);
}

// 156: the current report class's page setup becomes the default one for
// the rest of the method.
int16_t classpagesetup(const locptype& loc) {
  setflag(false);
  const fmtref cls = gmv().repclass;
  if (!hasclass(cls)) return 0;
  PRIopen();
  PRIpageSetup* own = nullptr;
  int16_t err = 0;
  if (!tqprintRep::classpagesetup(cls, own)) {
    err = kErrNoClass;
  } else if (own != nullptr) {
    PRIpageSetup* inforce = nullptr;
    if (loc.seqn != nullptr && PRIgetPageSetup(nullptr, inforce) == 0) {
      err = addterm(loc, kTermPageSetup, 0, &inforce, static_cast<int32_t>(sizeof inforce));
      if (err != 0) PRIdestroyPageSetup(inforce);
    }
    if (err == 0 && PRIsetPageSetup(own) == 0) setflag(true);
    PRIdestroyPageSetup(own);
  }
  PRIclose();
  return err;
}

// 187: the class the line names becomes the current report class.
int16_t reportclass(sqctype& line, const locptype& loc) {
  fmtref context;
  loc.getfref(context);
  fmtref cls;
  short number = 0;
  const int16_t r = line.getfrefline2(1, context, loc, cls, number, 0, 0, kFmtReport, 0, 0);
  if (r == 1) return kErrNoClass;
  if (r != 0) return r;
  const fmtref current = gmv().repclass;
  if (loc.seqn != nullptr && (current.app != cls.app || current.cls != cls.cls)) {
    if (const int16_t err = addterm(loc, kTermReportClass, 0, &current, static_cast<int32_t>(sizeof current)))
      return err;
  }
  fmtref target = cls;
  target.dofcmd(kCmdCurrentReport, nullptr);
  setRecmenu(kRecDesign, cls);
  return 0;
}

// 200: a report instance that prints the records it is given.
int16_t startreport(sqctype& line, const locptype& loc) {
  grttype& parms = gRepParms();
  const fmtref cls = gmv().repclass;
  if (!hasclass(cls)) return kErrNoReportClass;
  if (const int32_t err = gPriTestDestOpen(gPriCurDest().mDevice)) return static_cast<int16_t>(err);
  if (!line.sqfl(3)) gRepTotals();
  if (line.sqfl(1))
    parms.flags |= grttype::kDialog;
  else
    parms.flags &= static_cast<uchar>(~grttype::kDialog);
  str255 name;
  std::vector<uchar> construction;
  nameandparms(line, loc, name, construction);
  repinst* inst = nullptr;
  const int16_t err = repinst::open(cls, name.empty() ? nullptr : &name, 1, &loc,
                                    construction.empty() ? nullptr : construction.data(),
                                    static_cast<int32_t>(construction.size()), &inst);
  setflag(err == 0);
  if (loc.seqn != nullptr && inst != nullptr) return addterm(loc, kTermReport, inst->ident(), nullptr, 0);
  return 0;
}

// The report instance a line names: by name, else the location's own,
// else the newest.
repinst* namedreport(sqctype& line, const locptype& loc) {
  str255 name;
  line.evalsqs(loc, name);
  if (!name.empty()) return repinst::find(loc, name, 1);
  if (auto* own = dynamic_cast<repinst*>(loc.inst)) return own;
  repinst* newest = nullptr;
  repinst::next(newest, 0);
  return newest;
}

// 203: a whole report, as the options ask.
int16_t printreport(sqctype& line, const locptype& loc) {
  const fmtref cls = gmv().repclass;
  if (!hasclass(cls)) return kErrNoReportClass;
  if (const int32_t err = gPriTestDestOpen(gPriCurDest().mDevice)) return static_cast<int16_t>(err);
  const bool prompt = line.sqfl(1), search = line.sqfl(2), others = line.sqfl(3);
  str255 name;
  std::vector<uchar> construction;
  nameandparms(line, loc, name, construction);
  const int16_t r = doRepprint(others ? 1 : 0, cls, search ? 1 : 0, prompt ? 1 : 0, name.empty() ? nullptr : &name,
                               1, &loc, construction.empty() ? nullptr : construction.data(),
                               static_cast<int32_t>(construction.size()));
  setflag(r == 0);
  return r >= kFirstMessage ? r : static_cast<int16_t>(0);
}

// 206 and 207: a line of text to the open text file or port.
int16_t sendtext(sqctype& line, const locptype& loc, int32_t device) {
  if (const int32_t err = gPriIsDestOpen(device)) return static_cast<int16_t>(err);
  fldval value;
  line.evalsqs(0, loc, value);
  uchar* text = nullptr;
  int32_t length = 0;
  hptrlock lock;
  value.getchar(kCsetPlatform, text, length, lock, 0);
  const int32_t r = gPriTransmit(device, nullptr, text, text != nullptr ? length : 0, line.sqfl(1) ? 1 : 0, 0);
  setflag(r == 0);
  return r >= kFirstMessage ? static_cast<int16_t>(r) : static_cast<int16_t>(0);
}

// 227 and 228: the printer held open across jobs, and closed again.
int16_t openprinter() {
  setflag(false);
  if (gPriIsDestOpen(kDevPrinter) == 0) return kErrPrinterOpen;
  const int32_t r = gPriOpenDest(kDevPrinter);
  setflag(r == 0);
  gPriSetDest(kDevPrinter);
  return static_cast<int16_t>(r);
}

int16_t closeprinter() {
  setflag(false);
  if (gPriIsDestOpen(kDevPrinter) != 0) return kErrPrinterClosed;
  gPriCloseDest(kDevPrinter);
  gPriSetDest(kDevPrinter);
  setflag(true);
  return 0;
}

// 1831 and 1832: a saved job printed to the current destination.
int16_t printsavedjob(sqctype& line, const locptype& loc, bool fromValue) {
  PRIopen();
  PRIparmStruct parms;
  parms.dest = &gPriCurDest();
  str255 title(gRepParms().title);
  if (!title.empty()) parms.title = &title;
  uint32_t err = 0;
  if (fromValue) {
    fldfnxn ref;
    line.sqfd(loc, ref);
    fldval* stored = nullptr;
    if (ref.isempty1() || !dmcGetfvalp(ref, stored) || stored == nullptr)
      err = kPriErrNoJobData;
    else
      err = PRIloadJob(&parms, *stored);
  } else {
    std::string name;
    line.evalsqs(loc, name);
    err = PRIloadJob(&parms, PRIospath(name));
  }
  PRIclose();
  if (err == 0) return 0;
  setflag(false);
  return static_cast<int16_t>(gPriDoError(err));
}

// 208: the export format of a name (matched without case); empty, none.
int16_t exportformat(const str255& text) {
  grttype& parms = gRepParms();
  if (text.empty()) {
    parms.flags &= static_cast<uchar>(~grttype::kExport);
    parms.expformat = 0;
    return 0;
  }
  str255 want(text);
  upps(want);
  for (int32_t n = kFirstFormatName;; ++n) {
    str255 name;
    rstr(n, name);
    if (name.empty()) return kErrBadFormatName;
    upps(name);
    if (name.view() == want.view()) {
      parms.flags |= grttype::kExport;
      parms.expformat = static_cast<int16_t>(n - kFirstFormatName + 1);
      return 0;
    }
  }
}

// A length in centimetres (cm) or inches, in print units.
int32_t lengthof(const str255& text, bool cm) {
  double x = 0;
  short dp = 0;
  valx(text, x, dp);
  const bool was = measureincm();
  setmeasureincm(cm);
  int32_t thou = 0;
  PRIconvFromCMorINCH(x, thou);
  setmeasureincm(was);
  return repThouToUnits(thou);
}

}  // namespace

int16_t sqcRepparmsCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  grttype& parms = gRepParms();
  str255 text;
  if (line.sqc != kOpMainList) line.evalsqs(loc, text);
  switch (line.sqc) {
    case kOpMainList: {
      fldfnxn ref;
      line.sqfdchain(loc, ref);
      if (!ref.isempty1()) {
        finfotype info;
        if (!dmcGetftyp(ref, info, nullptr) || info.type != kList) return kErrNotAList;
      }
      parms.flags |= grttype::kFromList;
      parms.mainlist = ref;
      return 0;
    }
    case kOpExportFormat: return exportformat(text);
    case kOpLeftMargin: parms.lmargin = lengthof(text, line.sqfl(1)); return 0;
    case kOpTopMargin: parms.tmargin = lengthof(text, line.sqfl(1)); return 0;
    case kOpBottomMargin: parms.bmargin = lengthof(text, line.sqfl(1)); return 0;
    case kOpRightMargin: parms.rmargin = lengthof(text, line.sqfl(1)); return 0;
    case kOpRecordSpacing: parms.recspacing = lengthof(text, line.sqfl(1)); return 0;
    case kOpColumnWidth: parms.colwidth = lengthof(text, line.sqfl(1)); return 0;
    case kOpCopies:
    case kOpColumns:
    case kOpLinesPerPage:
    case kOpCharsPerLine: {
      int32_t n = 0;
      if (!vali(text, n) || n < 0 || n > kMostCount) return kErrBadCount;
      PRIdestParmStruct& dest = gPriCurDest();
      switch (line.sqc) {
        case kOpCopies: parms.copies = static_cast<int16_t>(n); break;
        case kOpColumns:
          if (n > kMostColumns) return kErrBadCount;
          parms.ncolumns = static_cast<int16_t>(n);
          if (n > 0)
            parms.flags |= grttype::kColumns;
          else
            parms.flags &= static_cast<uchar>(~grttype::kColumns);
          break;
        case kOpLinesPerPage:
          dest.mLinesPerPage = static_cast<int16_t>(n);
          if (n > 0 && line.sqfl(1))
            dest.mFlags |= PRIdestParmStruct::kFormFeed;
          else
            dest.mFlags &= static_cast<uchar>(~PRIdestParmStruct::kFormFeed);
          break;
        default: dest.mCharsPerLine = static_cast<int16_t>(n); break;
      }
      return 0;
    }
    case kOpMainFile: {
      if (text.empty()) {
        parms.mainfile = fldfnxn();
        return 0;
      }
      // The file class without a channel: the report reads the records
      // where the class reads them when it prints (the data file it is
      // bound fixed to, else the current one). A channel kept here would
      // outlive the data file it names.
      fldfnxn file;
      if (!sqctype::getfn(loc, text, file, 0)) return kErrNoFileClass;
      parms.mainfile = file;
      return 0;
    }
    case kOpPageSetup: setflag(gPriDoPageSetup(nullptr)); return 0;
    default: return 0;
  }
}

int16_t sqcReportCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  switch (line.sqc) {
    case kOpNothing: return 0;
    case kOpClassPageSetup: return classpagesetup(loc);
    case kOpReportClass: return reportclass(line, loc);
    case kOpStartReport: return startreport(line, loc);
    case kOpPrintRecord:
    case kOpEndReport: {
      repinst* inst = namedreport(line, loc);
      tqprintRep* run = inst != nullptr ? inst->run() : nullptr;
      if (run == nullptr) {
        setflag(false);
        return 0;
      }
      // The error of a run that ends here is recorded (gPriDoError) and
      // the flag says so; the method goes on, as it does for a record.
      if (line.sqc == kOpPrintRecord)
        setflag(run->printrecord(1));
      else
        setflag(run->endprint(1) == 0);
      return 0;
    }
    case kOpPrintReport: return printreport(line, loc);
    case kOpTextToFile: return sendtext(line, loc, kDevTextFile);
    case kOpTextToPort: return sendtext(line, loc, kDevPort);
    case kOpOpenPrinter: return openprinter();
    case kOpClosePrinter: return closeprinter();
    case kOpJobFromFile: return printsavedjob(line, loc, false);
    case kOpJobFromValue: return printsavedjob(line, loc, true);
    default: return kErrBadCommand;
  }
}

int16_t sqcReportTerm(const locptype&, tqcSstack*, int32_t code, int32_t value, uchar* data, int32_t length) {
  switch (code) {
    case kTermPort:
    case kTermTextFile: {
      const int32_t device = code == kTermPort ? kDevPort : kDevTextFile;
      if (PRIisDeviceOpen(device)) gPriCloseDest(device);
      break;
    }
    case kTermImportFile: gImportCloseDev(kImpFile); break;
    case kTermPageSetup: {
      PRIpageSetup* saved = nullptr;
      if (length != static_cast<int32_t>(sizeof saved) || data == nullptr) break;
      std::memcpy(&saved, data, sizeof saved);
      PRIopen();
      PRIsetPageSetup(saved);
      PRIdestroyPageSetup(saved);
      PRIclose();
      break;
    }
    case kTermReportClass: {
      fmtref saved;
      if (length != static_cast<int32_t>(sizeof saved) || data == nullptr) break;
      std::memcpy(&saved, data, sizeof saved);
      // A library closed meanwhile leaves nothing to go back to.
      if (!hasclass(saved))
        setcurrentreport(gmv(), saved);
      else if (tqappfile::isvalid(saved.app))
        saved.dofcmd(kCmdCurrentReport, nullptr);
      break;
    }
    case kTermDestination: {
      gPriSetDest(value);
      if ((value == kDevPreview || value == kDevScreen) && length == 1 && data != nullptr) {
        PRIdestParmStruct& d = gPriCurDest();
        d.mFlags2 = static_cast<uchar>((d.mFlags2 & ~0x03) | (data[0] & 0x03));
      }
      break;
    }
    case kTermReport: {
      auto* inst = dynamic_cast<repinst*>(appinst::findfromunq(value));
      if (inst != nullptr && inst->run() != nullptr) inst->run()->endprint(1);
      break;
    }
    default: break;
  }
  return 0;
}

namespace {

int16_t addterm(const locptype& loc, int32_t code, int32_t value, const void* data, int32_t length) {
  return loc.seqn->addterm(&sqcReportTerm, code, value, static_cast<const uchar*>(data), length, 1, nullptr);
}

const bool gInstalled =
    (installsqcgroup(sqcReport, sqcReportCommand), installsqcgroup(sqcRepparms, sqcRepparmsCommand), true);

}  // namespace
