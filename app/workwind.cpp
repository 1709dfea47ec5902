// The state of the working message, kept apart from the shell's other state
// because every layer opens, advances and closes it through the service.

#include "app/workwind.h"

#include <mutex>

#include "core/text/strxxx.h"

namespace {
struct workstate {
  bool shown = false;
  int32_t message = 0;
  int64_t progress = 0;
  bool breakAllowed = false;
  std::string text;   // in the internal character set
  std::string title;
};

std::string textof(const strxxx* s) { return s ? std::string(s->view()) : std::string(); }
// Guarded by sWorkLock: opened and advanced by whichever stack holds the
// execution turn, and by the main thread while it waits for asynchronous
// methods to stop.
std::mutex sWorkLock;
workstate sWork;
}  // namespace

void workopen(uchar breakAllowed, int32_t messageNumber, const strxxx* text, const strxxx* title) {
  std::lock_guard<std::mutex> g(sWorkLock);
  sWork.shown = true;
  sWork.message = messageNumber;
  sWork.progress = 0;
  sWork.breakAllowed = breakAllowed != 0;
  sWork.text = textof(text);
  sWork.title = textof(title);
}

void worktext(const strxxx& text, const strxxx* title) {
  std::lock_guard<std::mutex> g(sWorkLock);
  if (!sWork.shown) return;
  sWork.text = textof(&text);
  sWork.title = textof(title);
}

bool workshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.shown;
}

void workadvance(int32_t step) {
  std::lock_guard<std::mutex> g(sWorkLock);
  if (sWork.shown) sWork.progress += step;
}

void workshut() {
  std::lock_guard<std::mutex> g(sWorkLock);
  sWork = workstate{};
}

int32_t workmessagenumber() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.shown ? sWork.message : 0;
}

std::string worktextshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.text;
}

std::string worktitleshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.title;
}

int64_t workprogress() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.progress;
}

bool workbreakallowed() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.breakAllowed;
}
