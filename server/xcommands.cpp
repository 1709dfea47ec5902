// The system commands of methods: the printer, launching programs with
// documents, whether a file opens and whether the program is in the
// background (see xcommands.h).

#include "server/xcommands.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "platform/qfile.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/repprint.h"
#include "server/browser.h"

namespace {

constexpr const char* kDesktopSuffix = ".desktop";

bool exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isfile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool endswith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The program a desktop entry's name or path or a program's path stands
// for (the text itself when nothing better is found).
std::string programof(const std::string& text) {
  std::string entry = text;
  if (!endswith(entry, kDesktopSuffix) && entry.find('/') == std::string::npos) {
    for (const std::string& folder : desktopEntryFolders()) {
      const std::string candidate = folder + "/applications/" + text + kDesktopSuffix;
      if (isfile(candidate)) {
        entry = candidate;
        break;
      }
    }
  }
  std::string program = text;
  GetBrowserInfo(entry, program);
  return program;
}

// --- the commands ---

std::string linetext(sqctype& line, const locptype& loc) {
  std::string text;
  if (line.evalsqs(loc, text) != 0) return {};
  return text;
}

bool hasoption1(sqctype& line) { return line.sqfl(1); }

void setflag(bool on) { threadGMvars::current().flag = on ? 1 : 0; }

// 50: the printer later printing uses; the flag tells whether one was named.
int16_t setprinter(sqctype& line, const locptype& loc) {
  const std::string name = trimmed(linetext(line, loc));
  gRepTotals();
  if (!name.empty()) {
    PRIopen();
    PRIpageSetup* setup = nullptr;
    if (PRIgetPageSetup(nullptr, setup) == 0 && setup) {
      // With option 1 the other items go back to their defaults.
      if (hasoption1(line)) {
        PRIdestroyPageSetup(setup);
        setup = new PRIpageSetup();
      }
      PRIsetPageSetupText(setup, kPagePrinter, str255(name.c_str(), kCsetNative));
      PRIsetPageSetup(setup);
      PRIdestroyPageSetup(setup);
    }
    PRIclose();
  }
  setflag(!name.empty());
  return 0;
}

// 59: the program and its documents; option 1 leaves the program running.
int16_t launchwithdocuments(sqctype& line, const locptype& loc) {
  std::string program, documents;
  const bool found = splitlaunchtext(trimmed(linetext(line, loc)), program, documents);
  setflag(found && sys7launch(program, documents, !hasoption1(line), true));
  return 0;
}

int16_t testfileopens(sqctype& line, const locptype& loc) {
  const std::string path = trimmed(linetext(line, loc));
  if (path.empty()) return kErrNoFilePath;
  qfile f;
  const bool opened = f.open(path, 1, 0) == 0;
  if (opened) f.close();
  setflag(opened);
  return 0;
}

int16_t launchprogram(sqctype& line, const locptype& loc) {
  const std::string text = trimmed(linetext(line, loc));
  setflag(!text.empty() && sys7launch(programof(text), std::string(), false, true));
  return 0;
}

int16_t sqcXcommandCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  switch (line.sqc) {
    case kSqcSetPrinter: return setprinter(line, loc);
    case kSqcLaunch: return launchwithdocuments(line, loc);
    case kSqcSystem71: case kSqcSystem251: setflag(false); return 0;
    case kSqcTestFileExists: return testfileopens(line, loc);
    case kSqcSystem252: setflag(tqwnd::inback()); return 0;
    case kSqcSystem322: case kSqcSystem323: case kSqcSystem324: return launchprogram(line, loc);
    default: return 0;
  }
}

}  // namespace

std::vector<std::string> launchdocuments(const std::string& text, bool several) {
  std::vector<std::string> out;
  std::string rest = text;
  while (!rest.empty()) {
    std::string document = rest;
    rest.clear();
    if (several)
      for (size_t slash = document.find('/'); slash != std::string::npos; slash = document.find('/', slash + 1))
        if (slash > 0 && isfile(trimmed(document.substr(0, slash)))) {
          rest = document.substr(slash + 1);
          document.resize(slash);
          break;
        }
    document = trimmed(document);
    if (document.empty()) break;
    out.push_back(document);
  }
  return out;
}

bool splitlaunchtext(const std::string& text, std::string& program, std::string& documents) {
  program.clear();
  documents.clear();
  if (text.empty()) return false;
  if (text.find('/') == std::string::npos) {
    program = programOnPath(text);
    return !program.empty();
  }
  if (!programOnPath(text).empty()) {
    program = text;
    return true;
  }
  for (size_t slash = text.rfind('/'); slash != std::string::npos && slash > 0; slash = text.rfind('/', slash - 1)) {
    const std::string head = text.substr(0, slash);
    if (head.find('/') == std::string::npos ? !programOnPath(head).empty() : isfile(head) && !programOnPath(head).empty()) {
      program = head.find('/') == std::string::npos ? programOnPath(head) : head;
      documents = text.substr(slash + 1);
      return true;
    }
  }
  return false;
}

bool sys7launch(const std::string& program, const std::string& documents, bool quitAfter, bool several) {
  const std::string exe = program.find('/') == std::string::npos ? programOnPath(program) : program;
  if (exe.empty() || programOnPath(exe).empty()) return false;
  std::vector<std::string> argv{exe};
  for (const std::string& d : launchdocuments(documents, several)) {
    if (!exists(d)) return false;
    argv.push_back(d);
  }
  if (!startProgram(argv)) return false;
  if (quitAfter && gstack) gstack->queue(new tqcGnum(kGnumQuit));
  return true;
}

bool sys7launch(const std::string& program, fldval& documents, bool quitAfter, bool several) {
  std::string text;
  if (documents.gettype() == kCharacter && !documents.isnull()) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    documents.getchar(kCsetNative, p, n, lock, 0);
    if (p && n > 0) text.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  }
  return sys7launch(program, text, quitAfter, several);
}

void installXcommands() {
  static const bool installed = (installsqcgroup(sqcXcommand, sqcXcommandCommand), true);
  (void)installed;
}

namespace {
const bool kXcommandsInstalled = (installXcommands(), true);
}  // namespace
