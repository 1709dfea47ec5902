// The queue of libraries to open, the first-libraries command, the library
// commands of methods, save all and cycling the class windows.

#include "app/firstlibs.h"

#include <list>
#include <string>
#include <vector>

#include "app/datadialog.h"
#include "app/prefs.h"
#include "app/qappn.h"
#include "app/qrtime.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/appstartup.h"
#include "library/appstore.h"
#include "platform/errors.h"
#include "platform/ostext.h"
#include "platform/qfile.h"
#include "platform/tqwnd.h"
#include "server/taskinst.h"

uchar firstappndone = 0;
// The open-library commands' option 2 (the runtime may convert), set for
// the time of one command. Nothing reads it yet.
static uchar gAPPruntimeCanConvert = 0;
uchar gDisableConversionPrompts = 0;

namespace {

constexpr int16_t kErrMainOnly = 25171;
constexpr int16_t kErrNoPath = 8115;
constexpr int16_t kMsgConvertLibrary = 508;
constexpr int16_t kMsgConvertConfirm = 507;

// A library handed to the program before it was ready.
struct queued {
  str255 path;
  filevref_struct folder;
  uchar closeothers, atstartup, run, openflag;
};
// Filled and emptied on the main thread only.
std::list<queued>& queue() {
  static std::list<queued> q;
  return q;
}

// Queued libraries that did not open, for the program's exit status.
int32_t failedqueued = 0;
// The queued libraries that opened, whose start-ups count for it too (not
// those of the libraries their methods open).
std::vector<std::string>& startedpaths() {
  static std::vector<std::string> paths;
  return paths;
}

// An error opening the library at path.
void showerror(int16_t err, const strxxx& path) {
  if (err) messfile(err, path);
}

// Splits text from its end at parameter delimiters into at most parts + 1
// pieces: out[0] the rest (the path), then the trailing parts in order;
// each stripped of blanks. The text is taken whole: only the path may be
// longer than a short text, and false says that it is, so that no file of
// a path cut short is opened or made.
bool splitfromend(const std::string& text, int parts, str255* out) {
  auto strip = [](std::string s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
  };
  std::string rest = text;
  for (int k = parts; k >= 1; --k) {
    const size_t at = rest.rfind(',');  // the parameter delimiter
    if (at == std::string::npos) break;
    // Shift what is already split one place to make room.
    for (int j = parts; j > 1; --j) out[j] = out[j - 1];
    out[1].set(strip(rest.substr(at + 1)).c_str(), kCsetNative);
    rest.resize(at);
  }
  rest = strip(rest);
  out[0].set(rest.c_str(), kCsetNative);
  return rest.size() <= 255;
}

int16_t openlibrarycommand(qappn& app, sqctype& line, const locptype& loc, tqcSstack* stack, uint16_t op) {
  if (stack && stack != mainStack) return kErrMainOnly;
  const bool keepothers = line.sqfl(1);
  const bool nostartup = line.sqfl(3);
  std::string text;
  line.evalsqs(loc, text);
  str255 parts[3];
  bool fits = true;
  if (op == kSqcChooseLibrary) {
    parts[1].set(text.c_str(), kCsetNative);
  } else {
    if (text.empty()) return kErrNoPath;
    fits = splitfromend(text, op == kSqcOpenLibrary ? 2 : 1, parts);
    parts[2].convcase(1);
  }
  uchar& flag = threadGMvars::current().flag;
  flag = 0;
  // The line's parameter list becomes the start-up task's.
  std::vector<uchar> parms;
  {
    uchar* data = nullptr;
    int32_t len = 0;
    hptrlock lock;
    if (line.hasparmlist(data, len, lock, nullptr) && data && len > 0) parms.assign(data, data + len);
  }
  const uchar* plist = parms.empty() ? nullptr : parms.data();
  const auto plen = static_cast<int32_t>(parms.size());
  if (op != kSqcCreateLibrary) {
    gAPPruntimeCanConvert = line.sqfl(2) ? 1 : 0;
    gDisableConversionPrompts = line.sqfl(4) ? 1 : 0;
  }
  tqappfile* lib = nullptr;
  int16_t err = 0;
  if (op == kSqcChooseLibrary) {
    // The dialog reports its own failures and asks again; Cancel is no
    // error of the command, only the flag stays clear.
    uchar keys = 0;
    const str255 nouser;
    doSelappn(app, lib, keys, keepothers ? 0 : 1, 0, &parts[1], &nouser, 0, 0);
  } else if (!fits) {
    // No library file can have a longer path.
    err = kErrFileNotFound;
  } else {
    err = app.openapp(lib, parts[0], filevref_struct{}, op == kSqcCreateLibrary, keepothers ? 0 : 1, 0, &parts[1],
                      &parts[2], 0, 1, 0);
    flag = err == 0 ? 1 : 0;
  }
  gAPPruntimeCanConvert = 0;
  gDisableConversionPrompts = 0;
  if (lib) {
    if (!keepothers)
      dostartup(lib, 1, nostartup ? 0 : 1, nullptr, plist, plen);
    else
      dostartup(lib, 0, nostartup ? 0 : 1, &loc, plist, plen);
  }
  switch (err) {
    case 0:
      return 0;
    case kErrNoMemory:
    case kErrLibTooOld:
    case kErrLibNotConverted:
    case kErrNameUsed:
      return err;
    default:
      setrterror(err);
      return 0;
  }
}

int16_t closelibrarycommand(qappn& app, sqctype& line, const locptype& loc, tqcSstack* stack) {
  if (stack && stack != mainStack) return kErrMainOnly;
  uchar& flag = threadGMvars::current().flag;
  flag = 0;
  str255 name;
  line.evalsqs(loc, name);
  if (name.empty()) {
    flag = app.closeallapp(0, 0);
  } else if (tqappfile* lib = app.findapp(name)) {
    flag = app.closeapp(lib, 1);
  }
  return 0;
}

}  // namespace

void qappn::queueopenapp(const strxxx& path, filevref_struct folder, uchar closeothers, uchar atstartup, uchar run,
                         uchar openflag) {
  if (!firstappndone) {
    queue().push_back(queued{str255(path), folder, closeothers, atstartup, run, openflag});
    return;
  }
  tqappfile* lib = nullptr;
  const int16_t err = openapp(lib, path, folder, 0, closeothers, atstartup, nullptr, nullptr, 0, 0, atstartup ? 0 : 1);
  if (err) {
    showerror(err, path);
    return;
  }
  dostartup(lib, run, openflag, nullptr, nullptr, 0);
}

void qappn::queuestartuplibrary(const std::string& path) {
  // A path the platform set cannot hold whole names no library.
  std::string platform;
  std::size_t lost = 0;
  if (!ostext::utf8ToMacRoman(path, platform, 0xC0, &lost) || lost != 0 || platform.size() > 255) return;
  queueopenapp(str255(platform.c_str(), kCsetPlatform), filevref_struct{}, 0, 1, 0, 1);
}

int32_t queuedapps() { return static_cast<int32_t>(queue().size()); }

int32_t failedqueuedapps() {
  int32_t failed = failedqueued;
  for (const std::string& path : startedpaths())
    if (startupfailed(str255(path.c_str(), kCsetPlatform))) ++failed;
  return failed;
}

int16_t doFirstappn(qappn& app) {
  const bool option = isoption();
  std::list<queued>& q = queue();
  if (q.empty()) {
    firstappndone = 1;
    if (gstack) gstack->queue(new tqcEv(kEvStarted, nullptr));
    return 0;
  }
  queued rec = q.front();
  q.pop_front();
  // 1. Every library is opened (the IDE tools list that may keep one shut
  // belongs to the development environment). 2.
  app.buildmd = 0;
  taskinst::setdefaulttask(nullptr);
  tqappfile* lib = nullptr;
  const int16_t err = app.openapp(lib, rec.path, rec.folder, 0, rec.closeothers, rec.atstartup, nullptr, nullptr, 0, 0, 0);
  if (err) ++failedqueued;
  if (lib) {
    str255 full;
    lib->getappname(full, 1);
    startedpaths().emplace_back(full.view());
  }
  showerror(err, rec.path);
  // 3. The next record is handled by the next run.
  if (mainStack) mainStack->push(new tqcGnum(kGnumFirstLibraries));
  // 4.
  if (lib) dostartup(lib, rec.run && !option, rec.openflag && !option, nullptr, nullptr, 0);
  return 0;
}

int16_t sqcAppnShell(sqctype& line, const locptype& loc, tqcSstack* stack) {
  qappn* app = qappn::shell();
  if (!app) return kErrCmdUnavailable;
  const auto op = static_cast<uint16_t>(line.getsqc());
  switch (op) {
    case kSqcOpenLibrary:
    case kSqcChooseLibrary:
    case kSqcCreateLibrary:
      return openlibrarycommand(*app, line, loc, stack, op);
    case kSqcCloseLibrary:
      return closelibrarycommand(*app, line, loc, stack);
    default:
      return 0;
  }
}

int16_t doSaveall(qappn& app) {
  tqappfile* lib = nullptr;
  while (app.nextapp(lib))
    if (tqappfileStd* store = tqappfileStd::openstore(lib)) store->saveall();
  return 0;
}

namespace {

bool isclasswindow(tqwnd* w) {
  uchar design = 0, method = 0, instance = 0;
  return isfmtwnd(w, design, method, instance) && (design || method);
}

}  // namespace

int16_t doCyclefmt(uchar previous) {
  tqwnd* const top = tqwnd::topWindow();
  if (top == nullptr) return 0;
  // All windows share one layer here: every window behind the top one is
  // a candidate. Backwards, the walk starts at the back.
  tqwnd* found = nullptr;
  for (tqwnd* w = top; tqwnd::nextWindow(w);) {
    if (!w->isvisible() || !isclasswindow(w)) continue;
    found = w;
    if (!previous) break;
  }
  if (found == nullptr) return 0;
  const bool topisclass = isclasswindow(top);
  found->tofront(1, 0);
  if (!previous && topisclass) top->toback();
  return 0;
}

void convertquestion(short message, const strxxx& fullname, str255& text) {
  rstr(message, text);
  str255 name(fullname);
  // The question and the name together stay within 255 characters: past
  // 250 the name's start gives way to "...".
  if (text.len() + name.len() > 250) {
    const int keep = 255 - text.len() - 3;
    str255 cut("...", kCsetNative);
    if (keep > 0) cut.concat(name.chars() + name.len() - keep, static_cast<short>(keep), name.cset());
    name = cut;
  }
  text.insertstr(name);
}

bool askconvert(short message, const strxxx& fullname) {
  if (gDisableConversionPrompts) return true;
  str255 text;
  convertquestion(message, fullname, text);
  if (!noyesText(message, text, 1)) return false;
  return message != kMsgConvertLibrary || noyesWithIcon(kMsgConvertConfirm, 1);
}

// The file layer does not pass the name of the file it converts.
bool canconvertprompt(short message) { return askconvert(message, str255()); }
