// The program's own viewer of old help files: the file read into topics,
// the topic or the contents shown in a document window, and the quit.

#include "app/helpviewer.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/paintproc.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"
#include "platform/xthread.h"

namespace helpviewer {

namespace {

constexpr int32_t kWidth = 480, kHeight = 360, kMargin = 12, kTop = 12;
constexpr int32_t kViewerWindow = 80002;
constexpr int16_t kTitleSize = 13;
constexpr uchar kBold = 1;

// Draws the lines that show() stored, from the top down; it has no scrolling, so the first row
// that would pass the bottom edge ends the drawing and the rest stay unseen.
class viewerproc final : public paintproc {
 public:
  void paint(HDCstruct* dc) override {
    theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kListBack);
    int32_t y = kTop;
    for (size_t k = 0; k < shown.size(); ++k) {
      if (y + dlgdraw::kRowHeight > kHeight) break;
      // A topic's title stands in bold, larger, above its text.
      const bool title = heading && k == 0;
      dlgdraw::text(dc, kMargin, y, shown[k], title ? kTitleSize : dlgdraw::kFontSize, dlgdraw::kText,
                    title ? kBold : 0);
      // The title's row grows by the difference between the two font sizes, so the larger text
      // does not run into the line below it.
      y += title ? dlgdraw::kRowHeight + kTitleSize - dlgdraw::kFontSize : dlgdraw::kRowHeight;
    }
  }
  std::vector<std::string> shown;
  bool heading = false;
};

// The window procedure is a member of this one static object, so the pointer given to
// doCreateWindow stays good however often the window is closed and made again.
struct viewer {
  tqwnd* window = nullptr;
  HWNDstruct* root = nullptr;
  viewerproc proc;
  std::string title;
};
viewer sViewer;

void close() {
  if (WNDisValid(sViewer.root)) WNDdestroyWindow(sViewer.root);
  if (tqwnd::isValid(sViewer.window)) delete sViewer.window;
  sViewer.window = nullptr;
  sViewer.root = nullptr;
  sViewer.proc.shown.clear();
  sViewer.title.clear();
}

// The text and title are stored before the display check, so lines(), title() and isopen() answer
// even when no window can be made. An existing window is used again with the new content.
void show(const std::string& title, std::vector<std::string> lines, bool heading) {
  sViewer.proc.shown = std::move(lines);
  sViewer.proc.heading = heading;
  sViewer.title = title;
  if (!onMainThread() || !OSvideo()) return;
  if (!tqwnd::isValid(sViewer.window)) {
    WND_init();
    auto* w = new tqwnd(nullptr, qrect{0, 0, kHeight - 1, kWidth - 1}, tqwnd::kKindDocument | tqwnd::kStyleCloseBox, 0);
    w->gnum = kViewerWindow;
    w->centreWindow();
    qrect client{0, 0, kHeight - 1, kWidth - 1};
    sViewer.root = doCreateWindow(nullptr, w->window(), kWSvisible, 0, &sViewer.proc, &client, nullptr);
    sViewer.window = w;
  }
  sViewer.window->settitle(title);
  sViewer.window->tofront(1, 1);
  WNDinvalidateRect(sViewer.root, nullptr);
  wndevents::updateWindows();
}

}  // namespace

std::vector<topic> parse(const std::string& text) {
  std::vector<topic> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "#12 Printing" starts topic 12 with the title "Printing"; a "#" without a digit right after
    // it is ordinary text.
    if (line.size() > 1 && line[0] == '#' && std::isdigit(static_cast<unsigned char>(line[1]))) {
      topic t;
      size_t k = 1;
      // The bound keeps the number inside int32_t: the largest value still multiplied is 99999999,
      // giving at most 999999999. Digits after that fall into the title.
      while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])) && t.number < 100000000)
        t.number = t.number * 10 + (line[k++] - '0');
      while (k < line.size() && line[k] == ' ') ++k;
      t.title = line.substr(k);
      out.push_back(std::move(t));
    } else if (!out.empty()) {
      // Lines ahead of the first topic belong to none and are dropped.
      out.back().lines.push_back(line);
    }
  }
  return out;
}

bool doCommand(const std::string& file, int16_t command, int32_t context) {
  // Quit is handled before the file is opened, so the file name plays no part in it.
  if (command == kHelpQuit) {
    close();
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<topic> topics = parse(text);
  if (topics.empty()) return false;
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  const std::string name = file.substr(file.rfind('/') + 1);
  // Context 0 means the contents whatever the command, so a topic numbered 0 is listed there but
  // cannot be shown by its number.
  if (command == kHelpShowContents || context == 0) {
    std::vector<std::string> titles;
    for (const topic& t : topics) titles.push_back(t.title);
    show(name, std::move(titles), false);
    return true;
  }
  // With duplicate numbers the first topic in file order is shown.
  for (const topic& t : topics)
    if (t.number == context) {
      std::vector<std::string> lines{t.title, ""};
      lines.insert(lines.end(), t.lines.begin(), t.lines.end());
      show(name + " - " + t.title, std::move(lines), true);
      return true;
    }
  return false;
}

bool isopen() { return !sViewer.title.empty(); }
tqwnd* window() { return tqwnd::isValid(sViewer.window) ? sViewer.window : nullptr; }
const std::string& title() { return sViewer.title; }
const std::vector<std::string>& lines() { return sViewer.proc.shown; }

}  // namespace helpviewer
