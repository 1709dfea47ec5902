#pragma once
// The help viewer of old help files (names holding ".HLP"): the platform has
// no outside viewer application, so the program shows them in a window of
// its own, keeping the viewer's commands: 1 shows a context, 2 quits the
// viewer, 3 shows the contents.
//
// An old help file here is text: a line "#n title" starts topic n (n from
// 1), the lines after it up to the next such line are its text. The
// contents are the titles of the topics, in file order.

#include <cstdint>
#include <string>
#include <vector>

class tqwnd;

// The viewer's commands.
enum : int16_t { kHelpShowContext = 1, kHelpQuit = 2, kHelpShowContents = 3 };

namespace helpviewer {

// Carries out a command for a help file (the platform path); true when the
// help was shown (or, for quit, when no viewer is left). A file that
// cannot be read, or a context it has no topic for, shows nothing: false.
bool doCommand(const std::string& file, int16_t command, int32_t context);
// What the viewer shows now: its title and lines (empty when closed).
bool isopen();
tqwnd* window();
const std::string& title();
const std::vector<std::string>& lines();

// The topics of a help file's text: number, title and lines.
struct topic {
  int32_t number = 0;
  std::string title;
  std::vector<std::string> lines;
};
std::vector<topic> parse(const std::string& text);

}  // namespace helpviewer
