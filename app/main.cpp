// The program's entry point: the character maps, the start-up of the
// application object, the libraries given as arguments, the event loop and
// the clean end.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "app/aevents.h"
#include "app/firstlibs.h"
#include "app/helpbar.h"
#include "app/prefs.h"
#include "app/qappn.h"
#include "app/qbase.h"
#include "app/qmain.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/impexp/tqexport.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "library/appstartup.h"
#include "platform/errors.h"
#include "platform/evloop.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/userbreak.h"
#include "platform/ostext.h"
#include "platform/qfile.h"

namespace {

// The most characters a path of the program holds (a 255-character string).
constexpr std::size_t kMaxPath = 255;
constexpr evcode kEvStart = 30;

std::string utf8(const strxxx& s) { return ostext::macRomanToUtf8(s.chars(), s.len()); }

// The absolute form of a path named on the command line, without its "."
// parts and doubled slashes. A ".." stays: the folder before it may be a
// link, and only the system knows the folder it leads to (taken away with
// the name before it, "link/../x.lbs" named another file than the shell's).
// A path that ends in a slash or "." keeps its closing slash, so that it
// still names no plain file.
std::string absolutepath(const char* arg, std::error_code& ec) {
  const std::filesystem::path full = std::filesystem::absolute(arg, ec);
  if (ec) return {};
  std::filesystem::path out;
  for (auto part = full.begin(); part != full.end(); ++part)
    if (*part != ".")
      out /= *part;
    else if (std::next(part) == full.end())
      out /= "";
  return out.string();
}

// The option that runs the libraries without the development environment.
constexpr std::string_view kRuntimeOption = "--runtime";

// What the program takes on its command line. Its options are answered
// before anything starts: an argument that begins with "-" is not taken for
// a library.
const char* const kUsage =
    "usage: zemra [--runtime] [library file ...]\n"
    "Opens each library file in turn and runs its start-up task. With a display the development\n"
    "environment opens too (the class browser) and the program runs until it is quit; without one,\n"
    "or with --runtime, it ends once nothing is left to run.\n"
    "Exit status 0, or 1 when an option is not known, a library did not open, an error stopped a\n"
    "method, a library's changed classes could not be written, the settings file could not be\n"
    "read or written; 130 when an interrupt (Ctrl-C) ended the run, 143 when SIGTERM did.\n"
    "  -h, --help   show this text\n"
    "  --version    show the program's version\n"
    "  --runtime    run the libraries without the development environment\n"
    "  --           ends the options: every argument after it is a library file\n"
    "A library whose name begins with \"-\" is named after \"--\" or with its folder: ./-name.lbs\n";

// The answer to an argument that begins with "-": the usage on the
// standard output for a request of help, or the version when asked (status
// 0), else the option named
// as unknown and the usage on the error stream (status 1, the program's one
// status of failure, as its usage says). -1: not an option.
int option(const char* arg) {
  if (arg[0] != '-') return -1;
  const std::string_view opt(arg);
  if (opt == "-h" || opt == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (opt == "--version") {
    std::printf("zemra %s (%s build)\n", ZEMRA_VERSION, ZEMRA_BUILD_TYPE);
    return 0;
  }
  std::fprintf(stderr, "zemra: unknown option: %s\n%s", arg, kUsage);
  return 1;
}

// Shows the message of a start-up code of 100 or more (smaller codes were
// shown by the step that failed).
int failed(int32_t code) {
  if (code >= 100) {
    str255 text;
    rstr(code, text);
    std::fprintf(stderr, "zemra: start-up failed (%d): %s\n", code, utf8(text).c_str());
  }
  return 1;
}

// The number of the message that says a run was interrupted.
constexpr int32_t kMsgRunInterrupted = 28417;
constexpr int kStatusSignalled = 128;

// Says that the run was interrupted and answers the status of a run ended
// by the signal.
int interruptedstatus() {
  const int sig = interruptsignal();
  str255 text;
  rstr(kMsgRunInterrupted, text);
  text.insertstr(str255(sig == SIGTERM ? "SIGTERM" : "SIGINT", kCsetPlatform));
  std::fprintf(stderr, "zemra: %s\n", utf8(text).c_str());
  return kStatusSignalled + sig;
}

}  // namespace

int main(int argc, char** argv) {
  // A standard stream the program was started without is opened on the
  // null device first: left closed, the first file opened took its number,
  // and the messages written to the stream went into that file (with the
  // error stream closed, into the library the program ran, which could
  // not open again).
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
      return 1;
  // Options are answered before anything starts; "--" ends them.
  int endofoptions = 0;  // where "--" stands, 0 for nowhere
  bool runtimerun = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--") {
      endofoptions = i;
      break;
    }
    if (std::string_view(argv[i]) == kRuntimeOption) {
      runtimerun = true;
      continue;
    }
    if (const int status = option(argv[i]); status >= 0) return status;
  }
  try {
    // The application object first: it stands for the program's static
    // object and is the machine object every later step uses.
    // With a display the program runs in development mode (the class
    // browser opens); without one, or with --runtime, it runs the libraries
    // alone.
    rtflag0 = runtimerun || !OSdisplay() ? 1 : 0;
    qmain& app = gmain();
    // The character maps come first: every later step handles text.
    if (int err = csetclass::initialise()) return failed(err);
    // Library paths given as arguments are documents the system hands over
    // before start-up completes: they open in order once it is done, each
    // with its start-up task.
    int unnamed = 0;
    for (int i = 1; i < argc; ++i) {
      if (i == endofoptions) continue;  // the "--" that ended the options
      if ((endofoptions == 0 || i < endofoptions) && std::string_view(argv[i]) == kRuntimeOption) continue;
      // An empty argument has no absolute form: it names no file.
      std::error_code ec;
      const std::string path = absolutepath(argv[i], ec);
      // The system's text is UTF-8, the program's platform text Mac OS
      // Roman: taken as it was, "café.lbs" was looked for as "cafÃ©.lbs". A
      // character the set lacks leaves a name no file has.
      std::string platform;
      std::size_t lost = 0;
      const bool named = !ec && !path.empty() && ostext::utf8ToMacRoman(path, platform, 0xC0, &lost) && lost == 0;
      if (!named || platform.size() > kMaxPath) {
        // A path holds at most 255 characters of the set. A longer one
        // gets the code a name the system finds too long gets (that of a
        // file that is not there: the program cannot reach it), and says
        // why, since the file may well be there; the others named still
        // open and run.
        if (named) {
          str255 text;
          rstr(kErrFileNotFound, text);
          std::fprintf(stderr, "zemra: %s: %s (%d): its full path has %zu characters, more than the %zu a path holds\n",
                       argv[i], utf8(text).c_str(), kErrFileNotFound, platform.size(), kMaxPath);
        } else {
          messfile(kErrFileNotFound, std::string_view(argv[i]));
        }
        ++unnamed;
        continue;
      }
      app.queueopenapp(str255(platform.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 1, 1);
    }
    StartParms parms;
    parms.argc = argc;
    parms.argv = argv;
    if (int err = app.Start(parms)) return failed(err);

    // Ctrl-C in the terminal stops the running method at its next break
    // test and ends the loop: the libraries and files close as at a quit.
    catchInterrupts();
    (new tqcEv(kEvStart, nullptr))->exec();
    runoutermost(app.loopwork());
    (new tqcEv(kEvQuit, nullptr))->exec();
    aevents::AppleEventTerm();
    helpbar::terminate();
    // Libraries close (writing their settings back) before the program's
    // static objects go.
    app.closeallapp(1, 1);
    app.sweepclosed(1);
    app.endtasks();
    // The sequential export and import end, then the import devices close.
    closeImpexp();
    gImportCloseDev(kImpFile);
    gImportCloseDev(kImpPort);
    // The window layer goes last: its timers, the paint layer, the capture.
    WND_term();
    // A library named on the command line that did not open was reported
    // and the others ran; the status still says that not all of them did.
    // So too for a library whose altered classes could not be written as
    // it closed, and for an error that stopped a method: it was shown and the
    // program went on, but a run that met one did not do all it was told.
    // So too for a settings file that could not be read, made or written:
    // the run went on with the defaults, and its settings were not kept.
    // An interrupt ended the run: it says so, and the status is the shell's
    // for the signal (130 for SIGINT, 143 for SIGTERM).
    if (interrupted()) return interruptedstatus();
    return unnamed > 0 || failedqueuedapps() > 0 || reportederrors() > 0 ||
                   failedcloses() > 0 || CFGfailures() > 0
               ? 1
               : 0;
  } catch (const zmfatal& e) {
    // Every command stack is cleared before the reason is shown; the
    // program then ends with a non-zero status.
    qbase::forceclose();
    const std::string msg = fatalmessage(e);
    std::fprintf(stderr, "zemra: %s\n",
                 ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(msg.data()), msg.size()).c_str());
    // The libraries close here, as at a normal end: left open, the program's
    // static objects closed them after the registries they need had gone
    // (the run ended on a crash instead of its status). A second fatal error
    // while closing leaves the rest as they are.
    try {
      qmain& app = gmain();
      app.closeallapp(1, 1);
      app.sweepclosed(1);
      app.endtasks();
    } catch (const zmfatal&) {
    }
    return 1;
  }
}
