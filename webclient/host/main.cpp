// zemra-webclient URL: the web client's host on Linux. Connects to the
// remote form the address names (http://host:port/library/class), shows it
// in a window and runs until the window closes; --shot FILE writes the
// form as a PNG once it is open and ends; --trust FILE names the SHA-256
// digests (one a line) of the component archives the client may install;
// --components FOLDER the folder of web component bundles (else
// "webcomponents" beside the program).

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/oswindow.h"
#include "webclient/host/hostwindow.h"
#include "webclient/host/webhost.h"
#include "webclient/twexextlib.h"
#include "webclient/twexinst.h"

namespace {
// The framework's texts of the affirmative and negative answers.
constexpr int32_t kTextYes = 31101, kTextNo = 31102;
}  // namespace

int main(int argc, char** argv) {
  std::string url, shot, cache, trust;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) shot = argv[++i];
    else if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc) cache = argv[++i];
    else if (std::strcmp(argv[i], "--trust") == 0 && i + 1 < argc) trust = argv[++i];
    else if (std::strcmp(argv[i], "--components") == 0 && i + 1 < argc) tTWEXextLibManager::setFolder(argv[++i]);
    else url = argv[i];
  }
  if (url.empty()) {
    std::fprintf(stderr, "usage: zemra-webclient [--cache FOLDER] [--trust FILE] [--components FOLDER] [--shot FILE.png] http://host:port/library/class\n");
    return 2;
  }
  webhost host(cache);
  if (!trust.empty()) {
    std::ifstream in(trust);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') host.inst()->trustDigest(line.substr(0, line.find_first_of(" \t")));
  }
  if (!host.start(url)) {
    std::fprintf(stderr, "zemra-webclient: %s\n", host.lastMessage().c_str());
    return 1;
  }
  if (!host.settle(60000) || !host.inst()->currentForm()) {
    std::fprintf(stderr, "zemra-webclient: no form opened: %s\n", host.lastMessage().c_str());
    return 1;
  }
  hostwindow window(host.inst());
  if (!shot.empty()) {
    const bool ok = window.writePng(shot);
    host.stop();
    return ok ? 0 : 1;
  }
  if (!OSvideo()) {
    std::fprintf(stderr, "zemra-webclient: no display\n");
    host.stop();
    return 1;
  }
  window.refresh();
  window.show();
  // The framework's texts and questions (a client method's message boxes)
  // in a box of the display's, over the form's window.
  host.asker = [&](const std::string& title, const std::string& text, bool ask) -> int32_t {
    const std::string yes = twexText(kTextYes), no = twexText(kTextNo);
    const SDL_MessageBoxButtonData questions[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
                                                  {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()}};
    const SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"}};
    const std::string shownTitle = title.empty() ? std::string("zemra") : title;
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, window.window() ? window.window()->sdl() : nullptr,
                                    shownTitle.c_str(), text.c_str(), ask ? 2 : 1, ask ? questions : ok, nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return 0;
    return ask && pressed == 1 ? 1 : 0;
  };
  SDL_StartTextInput();
  for (bool running = true; running;) {
    SDL_Event e;
    while (running && SDL_PollEvent(&e)) running = window.handle(e);
    window.tick();
    if (host.poll()) {
      if (!host.lastMessage().empty()) std::fprintf(stderr, "%s\n", host.lastMessage().c_str());
      window.refresh();
    }
    if (!host.inst()->currentForm()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  host.stop();
  return 0;
}
