#pragma once
// Web browsers: the ones installed (the desktop entries that open web pages
// and HTML files), finding one that runs, opening a document in the chosen
// one (configuration group 506, item 1: the browser's program; when none
// is chosen and exactly one is installed, that one is chosen), and the
// program a desktop entry or a program path stands for. Browsers are
// started directly (the chosen program with the document as its one
// argument, or xdg-open when none is chosen), never through a shell.
//
// The launch goes through a launcher that the tests replace, so that no
// browser is started while they run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class qlist;

// Messages of the browser functions.
inline constexpr int32_t kMsgBrowserFailed = 17281;
inline constexpr int32_t kMsgNoBrowser = 17283;
inline constexpr int32_t kMsgBrowserTimeout = 17284;

// Adds the paths of the installed browsers to a one-column list of texts.
void gLoadWebBrowserList(qlist& list);
// The same as paths (the tests and the function above).
std::vector<std::string> webBrowsers();
// True when a process runs the browser's program, with its process id.
bool gFindWebBrowser(const std::string& browserPath, int32_t& pid);
// Opens the document (a file path or an address) in the browser (empty:
// the chosen one). 0, or the message of the failure (17283 no browser is
// chosen, 17281 it could not be started), which is also shown.
int32_t gOpenWebBrowser(const std::string& browserPath, const std::string& document);
// The prompt that lets the user choose among several installed browsers
// when none is chosen (the development environment's modal browser
// window; it keeps the choice in the configuration): with none, xdg-open
// opens the document. Answers the prompt installed before.
using browserprompt = void (*)();
browserprompt setBrowserPrompt(browserprompt prompt);
// The program a desktop entry's Exec line names (found on the path), or a
// program path itself; executable unchanged when appPath is neither.
void GetBrowserInfo(const std::string& appPath, std::string& executable);

// Starts a program with its arguments; true when it started. The one the
// program uses spawns it; tests install their own (null: that one again).
using browserlauncher = std::function<bool(const std::vector<std::string>& argv)>;
void setBrowserLauncher(browserlauncher launcher);
// Starts a program through the launcher above (the system commands start
// theirs this way too); true when it started.
bool startProgram(const std::vector<std::string>& argv);
// The path of an executable a name stands for: a path with a "/" as it
// is, else the first on PATH; empty when none is executable.
std::string programOnPath(const std::string& name);
// The folders whose "applications" subfolders hold the desktop entries
// (XDG_DATA_HOME and XDG_DATA_DIRS); tests point them elsewhere.
std::vector<std::string> desktopEntryFolders();
