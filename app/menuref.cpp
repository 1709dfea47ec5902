// Menu line references: reading standard menu lines from their string
// resources, and the text and reference of lines of standard menus and of
// methods of menu classes.

#include "app/menuref.h"

#include "core/util/resources.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "menus/qmenu.h"

namespace {

// One line of a standard menu: its display text and command number.
bool stdline(int32_t menu, short line, str255& text, int32_t& command) {
  text.clear();
  command = 0;
  const int32_t first = stdresno(menu);
  if (first == 0 || line < 0) return false;
  // Every string up to the line must exist: an empty one ends the menu.
  for (short k = 0; k <= line; ++k) {
    rstr(first + k, text);
    if (text.empty()) return false;
  }
  // The title carries no command number: its text is shown as it is.
  convrstr(line == 0 ? 0 : 1, text, command);
  return true;
}

short reffor(int32_t command) { return command > 0 ? static_cast<short>(command + kMenuRefBase) : 0; }

bool isstdmenu(int32_t n) { return n >= kStdMenuFirst && n <= kStdMenuLast; }

// Line n of a menu class: the text of field n of its class row (lines are
// numbered from 1); false past the last.
bool menuclassline(const fmtref& menu, short n, strxxx& text) {
  text.clear();
  if (n < 1 || n > classlib().fieldcount(menu.app, menu.cls, 0)) return false;
  classlib().menulinetext(menu.app, menu.cls, n, text);
  return true;
}

}  // namespace

int32_t stdresno(int32_t menu) { return qmenu::stdresno(menu); }

void convrstr(uchar numbered, strxxx& text, int32_t& command) {
  // Titles (numbered clear) are shown as they are.
  command = 0;
  if (!numbered) return;
  qkey key;
  uchar style = 0;
  int32_t submenu = 0;
  qmenu::convrstr(1, text, command, key, style, submenu, nullptr);
}

bool stdlinetoref(const fmtref& menu, short line, short& ref, strxxx& text) {
  ref = 0;
  str255 t;
  int32_t command = 0;
  if (menu.app != nullptr || !isstdmenu(menu.cls) || !stdline(menu.cls, line, t, command)) {
    text.clear();
    return false;
  }
  text.set(t);
  ref = reffor(command);
  return true;
}

bool getmenulinetext(uchar lines, const fmtref& menu, short line, strxxx& text, short& ref) {
  text.clear();
  ref = 0;
  if (line > kMenuRefBase) {
    ref = line;
    for (int32_t m = kStdMenuFirst; m <= kStdMenuLast; ++m) {
      str255 t;
      int32_t command = 0;
      for (short k = 1; stdline(m, k, t, command); ++k) {
        if (reffor(command) == line) {
          text.set(t);
          return true;
        }
      }
    }
    return false;
  }
  if (menu.app != nullptr && lines) {
    if (!menuclassline(menu, line, text)) return false;
    ref = line;
    return true;
  }
  if (menu.app != nullptr) {
    instfmt methods(menu);
    if (line < 0 || line >= methods.getscnt(0)) return false;
    methods.getseqnname(0, line, text);
    methods.setsqnum(0, line);
    const uchar* bytes = nullptr;
    int32_t length = 0;
    ref = methods.getseqncomms(bytes, length) && length > 0 ? line : 0;
    return true;
  }
  return stdlinetoref(menu, line, ref, text);
}

bool getmenulinetext(const fmtref& menu, short line, strxxx& text, short& ref) {
  return getmenulinetext(0, menu, line, text, ref);
}

bool nextmenulinetext(uchar lines, const fmtref& menu, short& line, strxxx& text, short& ref) {
  line = line < 0 ? 0 : static_cast<short>(line + 1);
  text.clear();
  ref = 0;
  if (menu.app != nullptr && lines) {
    if (line == 0) line = 1;
    for (; menuclassline(menu, line, text); ++line) {
      if (!text.empty()) {
        ref = line;
        return true;
      }
    }
  } else if (menu.app != nullptr) {
    instfmt methods(menu);
    for (; line < methods.getscnt(0); ++line) {
      methods.getseqnname(0, line, text);
      methods.setsqnum(0, line);
      const uchar* bytes = nullptr;
      int32_t length = 0;
      const bool haslines = methods.getseqncomms(bytes, length) && length > 1;
      if (!text.empty()) {
        ref = line;
        return true;
      }
      if (haslines) return true;
    }
  } else if (isstdmenu(menu.cls)) {
    str255 t;
    int32_t command = 0;
    for (; stdline(menu.cls, line, t, command); ++line) {
      if (command != 0 && !t.empty()) {
        text.set(t);
        ref = reffor(command);
        return true;
      }
    }
  }
  line = -1;
  text.clear();
  ref = 0;
  return false;
}
