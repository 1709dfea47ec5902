// Finding, choosing and starting web browsers over the desktop entries of
// the freedesktop specifications and the process table.

#include "server/browser.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "server/webtext.h"

// Finds installed browsers by reading desktop entries, resolves them to executables and starts one
// with a document. An open request takes the browser it was given, else the configured one, else
// the only one installed or the user's choice from several, and at last xdg-open. Starts go
// through one launch step, which a replaceable launcher can take over from the real process spawn.
// The launcher and the prompt are shared by the whole process.
extern char** environ;

namespace {

constexpr int32_t kItemBrowser = 1;

std::mutex sLock;
browserlauncher sLauncher;
browserprompt sPrompt = nullptr;

bool spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the spawn call. The list must end with
  // a null pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The browser lives on; its end is not waited for.
  return true;
}

bool launch(const std::vector<std::string>& argv) {
  browserlauncher l;
  {
    // The launcher is copied under the lock and called after its release. A launcher that itself
    // called setBrowserLauncher would otherwise block on the mutex, which is not recursive.
    std::lock_guard<std::mutex> g(sLock);
    l = sLauncher;
  }
  return l ? l(argv) : spawn(argv);
}

bool executable(const std::string& path) {
  struct stat st {};
  // Directories can carry the execute permission too, so the regular file test is needed to keep
  // them out.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A program name found on the path (a name with a slash is taken as it is).
std::string onpath(const std::string& name) {
  if (name.find('/') != std::string::npos) return executable(name) ? name : std::string();
  // An unset PATH falls back to two standard folders, while one set to an empty string gives no
  // folders and so no match. The first folder holding an executable of that name wins.
  const char* p = std::getenv("PATH");
  std::stringstream dirs(p ? p : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && executable(d + "/" + name)) return d + "/" + name;
  return {};
}

// The program of a desktop entry and whether it opens web pages or HTML.
struct entry {
  std::string program;
  bool browser = false;
};
entry readentry(const std::string& path) {
  entry e;
  std::ifstream in(path);
  bool main = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') {
      // Only the main group counts; other groups, such as those for extra actions, may have Exec
      // lines of their own that would replace the program.
      main = line == "[Desktop Entry]";
      continue;
    }
    if (!main) continue;
    if (line.rfind("Exec=", 0) == 0) {
      std::string exec = line.substr(5);
      // Arguments and field codes are dropped: "foo %u" is looked up as "foo". A program that is
      // not found leaves the field empty.
      const size_t space = exec.find(' ');
      e.program = onpath(space == std::string::npos ? exec : exec.substr(0, space));
    }
    // The closing ";" is part of the match, so an entry listing only "x-scheme-handler/https;"
    // does not count through its "http" beginning.
    if (line.rfind("MimeType=", 0) == 0)
      e.browser = line.find("x-scheme-handler/http;") != std::string::npos ||
                  line.find("text/html;") != std::string::npos;
  }
  return e;
}

}  // namespace

// An empty launcher brings back the real spawn.
void setBrowserLauncher(browserlauncher launcher) {
  std::lock_guard<std::mutex> g(sLock);
  sLauncher = std::move(launcher);
}

// The user's own folder comes first and the system folders follow in their listed order;
// webBrowsers keeps this order in its result. Variables set to an empty string are treated as
// unset for both XDG names.
std::vector<std::string> desktopEntryFolders() {
  std::vector<std::string> out;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home) {
    out.emplace_back(home);
  } else if (const char* h = std::getenv("HOME")) {
    out.push_back(std::string(h) + "/.local/share");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::stringstream s(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  for (std::string d; std::getline(s, d, ':');)
    if (!d.empty()) out.push_back(d);
  return out;
}

std::vector<std::string> webBrowsers() {
  std::vector<std::string> out;
  for (const std::string& folder : desktopEntryFolders()) {
    const std::string apps = folder + "/applications";
    DIR* d = ::opendir(apps.c_str());
    if (!d) continue;
    std::vector<std::string> names;
    while (dirent* de = ::readdir(d)) {
      const std::string n = de->d_name;
      if (n.size() > 8 && n.compare(n.size() - 8, 8, ".desktop") == 0) names.push_back(n);
    }
    ::closedir(d);
    // readdir gives no fixed order, so sorting keeps the result the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      const entry e = readentry(apps + "/" + n);
      // Duplicates are judged by the resolved program, so two entries that both run /usr/bin/foo
      // give one browser. This matters to gOpenWebBrowser, which picks without asking when the
      // list has exactly one.
      if (e.browser && !e.program.empty() && std::find(out.begin(), out.end(), e.program) == out.end())
        out.push_back(e.program);
    }
  }
  return out;
}

void gLoadWebBrowserList(qlist& list) {
  for (const std::string& path : webBrowsers()) {
    str255 t;
    webtext::toplatform(path, t);
    list.insline(0, &t, 0);
  }
}

bool gFindWebBrowser(const std::string& browserPath, int32_t& pid) {
  pid = 0;
  std::string wanted;
  // wanted stays empty when the browser cannot be resolved. That matches no process, as links with
  // no text are skipped below.
  GetBrowserInfo(browserPath, wanted);
  DIR* d = ::opendir("/proc");
  if (!d) return false;
  bool found = false;
  while (dirent* de = ::readdir(d)) {
    const std::string n = de->d_name;
    // Process folders in /proc have purely numeric names; the rest is other kernel data.
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) continue;
    char target[4096];
    // readlink does not end its result with a zero, so one byte is held back for it. It fails for
    // processes whose link may not be read, and these are passed over.
    const ssize_t len = ::readlink(("/proc/" + n + "/exe").c_str(), target, sizeof target - 1);
    if (len <= 0) continue;
    target[len] = 0;
    if (wanted == target || browserPath == target) {
      pid = std::atoi(n.c_str());
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// executable is left untouched when nothing is found, and callers use this: gOpenWebBrowser puts
// the unresolved name in first, so that name is still tried.
void GetBrowserInfo(const std::string& appPath, std::string& executable) {
  if (appPath.size() > 8 && appPath.compare(appPath.size() - 8, 8, ".desktop") == 0) {
    const entry e = readentry(appPath);
    if (!e.program.empty()) executable = e.program;
    return;
  }
  const std::string p = onpath(appPath);
  if (!p.empty()) executable = p;
}

browserprompt setBrowserPrompt(browserprompt prompt) {
  // The former prompt is returned so that a caller can put it back later.
  const browserprompt before = sPrompt;
  sPrompt = prompt;
  return before;
}

// Returns 0 once the start succeeded, else the number of the message already shown to the user. A
// browser passed in bypasses the configuration and does not change it.
int32_t gOpenWebBrowser(const std::string& browserPath, const std::string& document) {
  std::string browser = browserPath;
  if (browser.empty()) {
    str255 chosen;
    CFGgetConfigString(cfgWebBrowser, kItemBrowser, chosen, str255());
    browser = webtext::utf8(chosen);
    if (browser.empty()) {
      const std::vector<std::string> all = webBrowsers();
      // Exactly one installed: it becomes the chosen one without asking.
      if (all.size() == 1) {
        browser = all.front();
        str255 t;
        webtext::toplatform(browser, t);
        CFGsetConfigString(cfgWebBrowser, kItemBrowser, t);
        CFGsave();
      } else if (all.size() > 1 && sPrompt != nullptr) {
        // Several: the user chooses, and the choice is read back.
        sPrompt();
        // If the prompt stored no choice, browser stays empty and xdg-open is tried below.
        CFGgetConfigString(cfgWebBrowser, kItemBrowser, chosen, str255());
        browser = webtext::utf8(chosen);
      }
    }
  }
  std::vector<std::string> argv;
  if (!browser.empty()) {
    std::string program = browser;
    GetBrowserInfo(browser, program);
    // The document is an argument of its own, and the spawn uses no shell, so spaces or "&" in an
    // address reach the browser unchanged.
    argv = {program, document};
  } else if (!onpath("xdg-open").empty()) {
    argv = {"xdg-open", document};
  }
  if (argv.empty()) {
    str255 t;
    rstr(kMsgNoBrowser, t);
    okText(kMsgNoBrowser, t);
    return kMsgNoBrowser;
  }
  if (!launch(argv)) {
    str255 t;
    rstr(kMsgBrowserFailed, t);
    okText(kMsgBrowserFailed, t);
    return kMsgBrowserFailed;
  }
  return 0;
}

// Uses the same launch step as the browser, so a launcher that was set receives these starts too.
bool startProgram(const std::vector<std::string>& argv) { return launch(argv); }

std::string programOnPath(const std::string& name) { return onpath(name); }
