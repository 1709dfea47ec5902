#pragma once
// Tracking a menu record drawn in a window of its own: what the user
// picked (the record and line, a submenu's when the pick was made in one),
// or the neighbouring title of the bar the user went to; and the texts a
// drawn menu line shows (its shortcut, its underlined letter).

#include <cstdint>
#include <string>

#include "core/util/keys.h"
#include "platform/screen.h"

struct HWNDstruct;
class menuinst;
class HDCstruct;
struct GDItextSpecStruct;

struct menupick {
  int16_t record = 0;   // 0: nothing picked
  int16_t line = 0;
  int32_t step = 0;     // -1 or 1: Left or Right asked for the bar's neighbouring title
  int32_t title = -1;   // the bar's title the mouse went to or pressed on (-1: none)
};

// What tracking from the menu bar asks of the bar: the title under a
// global point (-1 for none).
struct menubarhost {
  virtual ~menubarhost() = default;
  virtual int32_t titleat(const qpoint& global) const = 0;
};

// Where tracking from a bar's title i (of count) goes after a pick that
// chose no line: the neighbouring title Left or Right asked for (opened
// with the keys from then on), or the title the mouse went to; -1 when
// the tracking ends.
inline int32_t nexttitle(const menupick& pick, int32_t i, int32_t count, bool& bykeys) {
  if (pick.step != 0) {
    bykeys = true;
    return (i + pick.step + count) % count;
  }
  return pick.title >= 0 && pick.title != i ? pick.title : -1;
}

// Shows record index at a point and waits for the user. With owner the
// point is in owner's client coordinates and the menu is a child window
// of owner's root window, kept inside it; without one the point is global
// and the menu is a top-level window of its own (a bar's menu, a
// submenu). firstmarked: the first pickable line starts marked (a menu
// opened with the keys). A bar (when given) ends the tracking when the
// mouse goes to another of its titles than bartitle, the one it opened.
menupick trackmenu(HWNDstruct* owner, const qpoint& at, int16_t index, bool firstmarked,
                   const menubarhost* bar, int32_t bartitle);

// Pops an open menu instance up at a global point and waits for the
// user: the command of the line picked runs at once; the instance closes
// afterwards. True when a line ran.
bool popupandrun(menuinst* menu, const qpoint& at);

// Paints the menu of record index as it pops up, at the top left of dc,
// line marked (an index among the lines it shows; -1: none) marked; with
// dc null only measures. Answers its size (v height, h width).
qpoint paintmenu(HDCstruct* dc, int16_t index, int32_t marked);

// The text a line shows for its shortcut ("Ctrl+Shift+N", "F5"); empty
// for a line without one.
std::string shortcuttext(const qkey& key);
// The key of a shortcut without its modifiers ("N", "F5"; empty: none).
std::string shortcutkeyname(const qkey& key);
// A line's check mark drawn in rectangle r.
void menucheckmark(HDCstruct* dc, const qrect& r, uint32_t colour);

// The width of the first n bytes of a menu's text in a font (kept once
// measured), and the line under the letter at index at of a text drawn
// from x, at v.
int32_t menutextwidth(const std::string& text, size_t n, const GDItextSpecStruct& spec);
void underlineletter(HDCstruct* dc, const std::string& text, size_t at, int32_t x, int32_t v, uint32_t colour,
                     const GDItextSpecStruct& spec);

// The letter of a text that is underlined: the first letter of it that
// no earlier text took (taken: the letters taken, upper case; the letter
// found is added). npos when none is free.
size_t mnemonicof(const std::string& text, std::string& taken);
