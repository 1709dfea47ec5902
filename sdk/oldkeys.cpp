// The old-style support library's keyboard and window list: the X
// server's key map and its top-level windows, reached through libX11
// loaded on first use (a bundle links the SDK alone).

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <mutex>

#include "sdk/oldlib.h"

namespace {

// The few Xlib calls used, by their C signatures.
using XDisplay = void;
using XWindow = unsigned long;
using OpenDisplay = XDisplay* (*)(const char*);
using QueryKeymap = int (*)(XDisplay*, char[32]);
using DefaultRoot = XWindow (*)(XDisplay*);
using QueryTree = int (*)(XDisplay*, XWindow, XWindow*, XWindow*, XWindow**, unsigned int*);
using FetchName = int (*)(XDisplay*, XWindow, char**);
using Free = int (*)(void*);

constexpr char kXlib[] = "libX11.so.6";
constexpr int kKeyCodes = 128;
// X key codes are the kernel's input codes plus 8.
constexpr int kXOffset = 8;
constexpr uint8_t kNoKey = 0;

// The kernel input code of each key code (0: no key has it).
constexpr uint8_t kInputCodes[kKeyCodes] = {
    30, 31, 32, 33, 35, 34, 44, 45,     // 0: a s d f h g z x
    46, 47, 86, 48, 16, 17, 18, 19,     // 8: c v (102nd) b q w e r
    21, 20, 2, 3, 4, 5, 7, 6,           // 16: y t 1 2 3 4 6 5
    13, 10, 8, 12, 9, 11, 27, 24,       // 24: = 9 7 - 8 0 ] o
    22, 26, 23, 25, 28, 38, 36, 40,     // 32: u [ i p return l j '
    37, 39, 43, 51, 53, 49, 50, 52,     // 40: k ; \ , / n m .
    15, 57, 41, 14, kNoKey, 1, 126, 125,  // 48: tab space ` backspace - escape right command, command
    42, 58, 56, 29, 54, 100, 97, kNoKey,  // 56: shift caps option control, right shift option control
    kNoKey, 83, kNoKey, 55, kNoKey, 78, kNoKey, 69,  // 64: keypad . * + clear
    kNoKey, kNoKey, kNoKey, 98, 96, kNoKey, 74, kNoKey,  // 72: keypad / enter -
    kNoKey, 117, 82, 79, 80, 81, 75, 76,  // 80: keypad = 0 1 2 3 4 5
    77, 71, kNoKey, 72, 73, kNoKey, kNoKey, kNoKey,  // 88: keypad 6 7 8 9
    63, 64, 65, 61, 66, 67, kNoKey, 87,  // 96: F5 F6 F7 F3 F8 F9 F11
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, 68, kNoKey, 88,  // 104: F10 F12
    kNoKey, kNoKey, 110, 102, 104, 111, 62, 107,  // 112: help (insert) home page-up delete F4 end
    60, 109, 59, 105, 106, 108, 103, kNoKey,  // 120: F2 page-down F1 left right down up
};

struct xlib {
  void* module = nullptr;
  XDisplay* display = nullptr;
  QueryKeymap queryKeymap = nullptr;
  DefaultRoot defaultRoot = nullptr;
  QueryTree queryTree = nullptr;
  FetchName fetchName = nullptr;
  Free free = nullptr;
};

std::mutex sXMutex;

// The display the support library keeps open for the process (null without
// one), with its calls.
xlib* x() {
  static xlib sX;
  static bool sTried = false;
  if (sTried) return sX.display ? &sX : nullptr;
  sTried = true;
  sX.module = dlopen(kXlib, RTLD_NOW | RTLD_LOCAL);
  if (!sX.module) return nullptr;
  auto open = reinterpret_cast<OpenDisplay>(dlsym(sX.module, "XOpenDisplay"));
  sX.queryKeymap = reinterpret_cast<QueryKeymap>(dlsym(sX.module, "XQueryKeymap"));
  sX.defaultRoot = reinterpret_cast<DefaultRoot>(dlsym(sX.module, "XDefaultRootWindow"));
  sX.queryTree = reinterpret_cast<QueryTree>(dlsym(sX.module, "XQueryTree"));
  sX.fetchName = reinterpret_cast<FetchName>(dlsym(sX.module, "XFetchName"));
  sX.free = reinterpret_cast<Free>(dlsym(sX.module, "XFree"));
  if (!open || !sX.queryKeymap || !sX.defaultRoot || !sX.queryTree || !sX.fetchName || !sX.free) return nullptr;
  sX.display = open(nullptr);
  return sX.display ? &sX : nullptr;
}

}  // namespace

bool KEYDOWN(int16_t keyCode) {
  if (keyCode < 0 || keyCode >= kKeyCodes || kInputCodes[keyCode] == kNoKey) return false;
  std::lock_guard lock(sXMutex);
  xlib* l = x();
  if (!l) return false;
  char keys[32] = {};
  l->queryKeymap(l->display, keys);
  const int code = kInputCodes[keyCode] + kXOffset;
  return (static_cast<uint8_t>(keys[code / 8]) >> (code % 8) & 1) != 0;
}

void* windowbyname(const char* name) {
  if (!name) return nullptr;
  std::lock_guard lock(sXMutex);
  xlib* l = x();
  if (!l) return nullptr;
  XWindow root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!l->queryTree(l->display, l->defaultRoot(l->display), &root, &parent, &children, &count)) return nullptr;
  // The tree lists the top-level windows from the back to the front.
  XWindow found = 0;
  for (unsigned int i = count; i-- > 0 && !found;) {
    char* title = nullptr;
    if (l->fetchName(l->display, children[i], &title) && title) {
      if (std::strcmp(title, name) == 0) found = children[i];
      l->free(title);
    }
  }
  if (children) l->free(children);
  return reinterpret_cast<void*>(found);
}
