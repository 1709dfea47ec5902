#pragma once
// Testing a remote form class from the development environment: locally,
// as a window of the environment, or in a web browser, for which the
// environment's HTTP listener is started (on the loopback interface, at a
// port the system chooses) and an HTML page for the form is written from a
// template with the listener's port, the library, the class and the window
// size, and opened in the chosen browser.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "library/fmtref.h"

// The modes of a test: ask where (from the class), none, locally; any
// other is in a browser.
inline constexpr int16_t kTestAsk = -2, kTestNone = -1, kTestLocal = 1, kTestBrowser = 0;

// The page written for a class: its name with blanks, backslashes, colons
// and slashes made underscores, and ".htm".
std::string remoteFormPageName(const std::string& className);
// Fills the page (UTF-8): the title between "<title>" and "</title>" is
// titlePrefix and the class name; the text between "// $$Start" and
// "// $$End" becomes the form's variables. Each value is written as a
// script string, its quotes, backslashes and markup characters escaped.
// False, the page unchanged, without both variable markers.
bool fillRemoteFormPage(std::string& page, const std::string& titlePrefix, int32_t width, int32_t height,
                        const std::string& port, const std::string& library, const std::string& className);
// Where the form is tested: 0 in a browser, -1 not at all, else locally.
int16_t gTestRemoteFormLocally(const fmtref& form);
// The environment's HTTP listener listens: 0, or 15936 when it cannot.
int16_t gStartUpServer();
// The port the listener of gStartUpServer uses ("" when none).
std::string testServerPort();
// The listener stops (as the environment closes).
void gStopTestServer();
// Tests the form in a mode; page (may be null or empty) names the page to
// write, which must be an .htm or .html file. 0, or the message shown.
int16_t gTestRemoteForm(const fmtref& form, const str255* page, uchar debuggerCheck, int16_t mode);
