// The destination and device commands of the method language: choosing
// where the stack's reports and printed text go (printer, screen,
// preview, clipboard, port, text file), opening and closing the port and
// the text file, and the port's settings. What a command changes for the
// running method is undone when it ends. Installed in the command dispatch
// table when the program is loaded.

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "engine/impexp/impdev.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/method/wnddims.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "platform/qfile.h"
#include "platform/screen.h"
#include "print/pickdest.h"
#include "print/portlist.h"
#include "print/portprofile.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"
#include "print/pritextdev.h"
#include "print/repprint.h"
#include "fields/tqfld.h"
#include "fields/tqfrepfields.h"
#include "windows/wndopen.h"

namespace {

// Destination commands.
enum : int32_t {
  kOpChooseOutput = 2,
  kOpToTextFile = 5,
  kOpToPort = 19,
  kOpToScreen = 70,
  kOpToWindowField = 116,
  kOpToEdition = 137,
  kOpToEditionFile = 179,
  kOpToPrinter = 189,
  kOpToPreview = 190,
  kOpToClipboard = 191,
  kOpToFieldView = 463,
};

// Device commands.
enum : int32_t {
  kOpOpenPort = 3,
  kOpChoosePort = 4,
  kOpCloseTextFile = 6,
  kOpClosePort = 7,
  kOpPortOptions = 8,
  kOpOpenTextFile = 192,
  kOpChooseTextFile = 193,
  kOpOpenImport = 197,
  kOpChooseImport = 198,
  kOpCloseImport = 199,
};

// Codes of the actions at the end of the running method (the report
// commands' own, which undo them).
enum : int32_t {
  kTermPort = 3,
  kTermDestination = 189,
  kTermTextFile = 192,
  kTermImportFile = 197,
};

constexpr int16_t kErrPrinterWasOpen = 1293;
constexpr int16_t kErrNoOutputField = 8186;
constexpr int16_t kErrPortNotOpen = 8162;
constexpr int16_t kErrPortParms = 1243;
// The folder under which volumes that are not mounted appear.
constexpr int16_t kErrNoMemory = 8;

// mFlags: cascade and centre the screen window, frame the pages.
constexpr uchar kCascade = 0x20;
constexpr uchar kCentre = 0x40;
constexpr uchar kFrame = 0x80;
// mFlags2: wait until the screen window is closed, quiet run.
constexpr uchar kWait = PRIdestParmStruct::kScreenWait;
constexpr uchar kQuiet = PRIdestParmStruct::kScreenQuiet;

// Window positions of the open dimensions.
constexpr int32_t kPosCentred = 1;
constexpr int32_t kPosStacked = 2;

void setflag(bool on) { threadGMvars::current().flag = on ? 1 : 0; }

// A device is closed only when open: the port, which no machine here
// opens, would otherwise report its absence on every close.
void closeifopen(int32_t device) {
  if (PRIisDeviceOpen(device)) gPriCloseDest(device);
}

int16_t addterm(const locptype& loc, int32_t code, int32_t value, const uchar* data, int32_t length) {
  if (loc.seqn == nullptr) return 0;
  return loc.seqn->addterm(&sqcReportTerm, code, value, data, length, 1, nullptr);
}

// 70 and 190: the screen window's title, position and options.
void screenoptions(sqctype& line, const locptype& loc) {
  PRIdestParmStruct& d = gPriCurDest();
  str255 text;
  line.evalsqs(loc, text);
  if (!text.empty()) {
    wnd_dims_struct dims;
    str255 rest(text);
    sqctype::getwnddims(rest, dims);
    if (dims.position == kPosStacked) d.mFlags |= kCascade;
    if (dims.position == kPosCentred) d.mFlags |= kCentre;
    qrect r;
    if (dims.getRect(r)) {
      d.mWindowRect[0] = static_cast<int16_t>(r.top);
      d.mWindowRect[1] = static_cast<int16_t>(r.left);
      d.mWindowRect[2] = static_cast<int16_t>(r.bottom);
      d.mWindowRect[3] = static_cast<int16_t>(r.right);
    }
  }
  if (line.sqfl(1))
    d.mFlags |= kFrame;
  else
    d.mFlags &= static_cast<uchar>(~kFrame);
  if (!line.sqfl(3)) d.mFlags2 |= kWait;
  if (line.sqfl(4)) d.mFlags2 |= kQuiet;
}

// A choose dialog, run as a general command after the current line: on
// the main stack only.
int16_t queuechoose(const locptype& loc, tqcSstack* stack, int32_t number) {
  if (!onmainstack(stack)) return kErrNotMainStack;
  setflag(false);
  auto* cmd = new (std::nothrow) tqcGnum(number, loc.app);
  if (cmd == nullptr) return kErrNoMemory;
  if (loc.seqn != nullptr) return loc.seqn->pushblock(cmd, 1);
  gstack->push(cmd);
  return 0;
}

// 3: the port named by the line (blanks trimmed), when there is one.
void openport(sqctype& line, const locptype& loc) {
  str255 name;
  line.evalsqs(loc, name);
  std::string text(name.view());
  const size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  name.set(text.c_str(), kCsetNative);
  PRIdestParmStruct& d = gPriCurDest();
  int32_t number = 0;
  const bool known = gPortNameToNumber(name, &number) == 0;
  d.mPort.mPortNumber = number;
  d.mPort.mPortName.set(name);
  setflag(known && gPriOpenDest(kDevPort) == 0);
}

// A file name a method gives: a colon path becomes the system's path.
void systempath(std::string& name) {
  std::string posix;
  if (qfile::systemname(name, posix) == 0) name = posix;
}

// 192: the text file the line names, in the working folder unless the
// name is a full path.
void opentextfile(sqctype& line, const locptype& loc) {
  std::string name;
  line.evalsqs(loc, name);
  systempath(name);
  std::error_code ec;
  const std::filesystem::path full = name.empty() ? std::filesystem::path() : std::filesystem::absolute(name, ec);
  const std::string path = ec ? name : full.string();
  gPriCurDest().mTextFile.set(path.c_str(), kCsetNative);
  setflag(gPriOpenDest(kDevTextFile) == 0);
}

// 197: the import file the line names, in the working folder unless the
// name is a path. A file that does not open is the runtime's error, with
// its name, and the command goes on.
void openimport(sqctype& line, const locptype& loc) {
  std::string name;
  line.evalsqs(loc, name);
  systempath(name);
  const int16_t err = gImportOpenDev(kImpFile, name, filevref_struct{});
  if (err != 0) {
    str255 text;
    rstr(err, text);
    setrterror(err, text);
  }
  setflag(err == 0);
}

// 8: the open port's settings from a profile.
int16_t portoptions(sqctype& line, const locptype& loc) {
  str255 text;
  line.evalsqs(loc, text);
  tagDCB settings{};
  const bool profile = readPortProfile(text, settings) == 0;
  qport* port = PRIoutputPort::openport();
  if (!PRIisDeviceOpen(kDevPort) || port == nullptr) {
    setflag(false);
    return kErrPortNotOpen;
  }
  portprintsettings print;
  const bool done = port->setportparms(false, text.view(), profile ? &settings : nullptr, print) == 0;
  setflag(done);
  return done ? 0 : kErrPortParms;
}

}  // namespace

namespace {

// 116 and 463: the field of an open window the output goes into (116 by
// its data name, 463 by its name or notation, a screen report field
// only); null when there is none.
tqfld* outputfield(sqctype& line, const locptype& loc) {
  str255 name;
  line.evalsqs(loc, name);
  const bool byDataName = line.sqc == kOpToWindowField;
  tqfld* field = tqfWndopen::getwfldno(byDataName ? 1 : 0, loc, name, 0, 0);
  if (field != nullptr && !byDataName && dynamic_cast<tqfUScreenRep*>(field) == nullptr) return nullptr;
  return field != nullptr && field->hwnd() != nullptr ? field : nullptr;
}

// The destination takes the field's window: no waiting, a quiet run, the
// pages framed as the line or the field asks, and the screen in place of
// the preview when the field shows a screen report.
void intofield(sqctype& line, tqfld* field) {
  auto* report = dynamic_cast<tqfUScreenRep*>(field);
  if (report != nullptr && report->asscreen()) gPriSetDest(kDevScreen);
  PRIdestParmStruct& d = gPriCurDest();
  if (line.sqfl(1) || (report != nullptr && report->pageframes()))
    d.mFlags |= kFrame;
  else
    d.mFlags &= static_cast<uchar>(~kFrame);
  d.mFlags2 = static_cast<uchar>((d.mFlags2 & ~kWait) | kQuiet);
  d.mWindow = field->hwnd();
}

}  // namespace

int16_t sqcDestinationCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  const bool tofield = line.sqc == kOpToWindowField || line.sqc == kOpToFieldView;
  if (PRIisDeviceOpen(kDevPrinter)) {
    setflag(false);
    gPriCloseDest(kDevPrinter);
    return kErrPrinterWasOpen;
  }
  // The field is found before anything changes: a name of none leaves
  // the destination as it was.
  tqfld* field = tofield ? outputfield(line, loc) : nullptr;
  if (tofield && field == nullptr) return kErrNoOutputField;
  PRIdestParmStruct& d = gPriCurDest();
  const int32_t before = d.mDevice;
  const uchar screenbits = static_cast<uchar>(d.mFlags2 & (kWait | kQuiet));
  const bool screen = before == kDevScreen || before == kDevPreview;
  if (const int16_t err = addterm(loc, kTermDestination, before, screen ? &screenbits : nullptr, screen ? 1 : 0))
    return err;
  int32_t device = 0;
  switch (line.sqc) {
    case kOpChooseOutput: {
      const bool ok = gPriDoSelDest();
      setflag(ok);
      if (ok) gPriCurDest().mFlags2 |= kWait;
      return 0;
    }
    case kOpToTextFile: device = kDevTextFile; break;
    case kOpToPort: device = kDevPort; break;
    case kOpToScreen: device = kDevScreen; break;
    case kOpToPreview:
    case kOpToWindowField:
    case kOpToFieldView: device = kDevPreview; break;
    case kOpToPrinter: device = kDevPrinter; break;
    case kOpToClipboard: device = kDevClipboard; break;
    case kOpToEdition:
    case kOpToEditionFile:
      // This platform publishes no editions: the destination stays.
      setflag(false);
      return 0;
    default: return kErrBadCommand;
  }
  gPriSetDest(device);
  if (line.sqc == kOpToScreen || line.sqc == kOpToPreview) screenoptions(line, loc);
  if (tofield) intofield(line, field);
  return 0;
}

int16_t sqcDeviceCommand(sqctype& line, const locptype& loc, tqcSstack* stack) {
  switch (line.sqc) {
    case kOpOpenPort:
    case kOpChoosePort:
      closeifopen(kDevPort);
      if (const int16_t err = addterm(loc, kTermPort, 0, nullptr, 0)) return err;
      if (line.sqc == kOpChoosePort) return queuechoose(loc, stack, kGnumChoosePort);
      openport(line, loc);
      return 0;
    case kOpClosePort: closeifopen(kDevPort); return 0;
    case kOpOpenTextFile:
    case kOpChooseTextFile:
      closeifopen(kDevTextFile);
      if (const int16_t err = addterm(loc, kTermTextFile, 0, nullptr, 0)) return err;
      if (line.sqc == kOpChooseTextFile) return queuechoose(loc, stack, kGnumChooseTextFile);
      opentextfile(line, loc);
      return 0;
    case kOpCloseTextFile: closeifopen(kDevTextFile); return 0;
    case kOpPortOptions: return portoptions(line, loc);
    case kOpOpenImport:
    case kOpChooseImport:
      gImportCloseDev(kImpFile);
      if (const int16_t err = addterm(loc, kTermImportFile, 0, nullptr, 0)) return err;
      if (line.sqc == kOpChooseImport) return queuechoose(loc, stack, kGnumChooseImportFile);
      openimport(line, loc);
      return 0;
    case kOpCloseImport: gImportCloseDev(kImpFile); return 0;
    default: return kErrBadCommand;
  }
}

namespace {

const bool gInstalled =
    (installsqcgroup(sqcDestination, sqcDestinationCommand), installsqcgroup(sqcDevice, sqcDeviceCommand), true);

}  // namespace
