// The system clipboard of a display, through SDL2: text goes to the
// display's clipboard, where other programs see it; the other flavours
// (pictures, the program's own flavours) stay with the program, valid while
// the display's clipboard still holds the text written with them. SDL2
// carries text only, so pictures are the program's own too.

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/clipboard.h"
#include "platform/oswindow.h"
#include "platform/xerrors.h"

namespace {

class sdlclipboard : public clipsystem {
 public:
  bool clear() override {
    std::lock_guard<std::mutex> g(mLock);
    mWriting.clear();
    mOpen = true;
    return true;
  }
  bool put(clipflavour flavour, const std::string& bytes) override {
    std::lock_guard<std::mutex> g(mLock);
    if (!mOpen) return false;
    mWriting[flavour] = bytes;
    return true;
  }
  bool finish() override {
    std::lock_guard<std::mutex> g(mLock);
    if (!mOpen) return false;
    mOpen = false;
    auto text = mWriting.find(kClipText);
    // The display's clipboard always changes, so that no other program's
    // text stays beside the program's own flavours.
    const std::string shown = text != mWriting.end() ? text->second : std::string();
    if (SDL_SetClipboardText(shown.c_str()) != 0) {
      mWriting.clear();
      return false;
    }
    mOwn.swap(mWriting);
    mWriting.clear();
    mOwnText = shown;
    return true;
  }
  void abandon() override {
    std::lock_guard<std::mutex> g(mLock);
    mWriting.clear();
    mOpen = false;
  }
  bool get(clipflavour flavour, std::string& bytes) override {
    std::lock_guard<std::mutex> g(mLock);
    bytes.clear();
    if (flavour == kClipText) {
      if (!SDL_HasClipboardText()) return false;
      char* t = SDL_GetClipboardText();
      if (t == nullptr) return false;
      bytes = t;
      SDL_free(t);
      return true;
    }
    if (!stillours()) return false;
    auto it = mOwn.find(flavour);
    if (it == mOwn.end()) return false;
    bytes = it->second;
    return true;
  }
  bool has(clipflavour flavour) override {
    std::lock_guard<std::mutex> g(mLock);
    if (flavour == kClipText) return SDL_HasClipboardText() == SDL_TRUE;
    return stillours() && mOwn.count(flavour) != 0;
  }

 private:
  // The program's own flavours belong with the text written beside them:
  // once another program has put something else there, they are gone.
  bool stillours() {
    if (mOwn.empty()) return false;
    char* t = SDL_GetClipboardText();
    const bool same = t != nullptr && mOwnText == t;
    if (t != nullptr) SDL_free(t);
    if (!same) mOwn.clear();
    return same;
  }

  std::mutex mLock;
  std::map<clipflavour, std::string> mOwn, mWriting;
  std::string mOwnText;
  bool mOpen = false;
};

// A display the program can reach: not the offscreen or dummy drivers,
// which have no clipboard of a desktop.
bool hasdisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    return false;
  return OSdisplaynamed();
}

}  // namespace

bool startsystemclipboard() {
  if (!hasdisplay()) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  xerrors::install();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return false;
  static sdlclipboard* system = new sdlclipboard;
  setclipboardsystem(system);
  return true;
}
