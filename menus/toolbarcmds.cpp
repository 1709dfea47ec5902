// The toolbar commands of methods: showing a docked toolbar with its
// display options, hiding one, installing a toolbar class on a toolbar
// ("class/instance/dock constant/h/v", read from the right), removing a
// toolbar instance, and redrawing its tool group.

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqctype.h"
#include "fields/tqftoolgroup.h"
#include "library/appfmt.h"
#include "library/instance.h"
#include "menus/dockwindow.h"
#include "menus/toolbars.h"
#include "menus/textnumber.h"
#include "menus/toolgroupinst.h"
#include "platform/hwnd.h"

namespace {

using listcmd::setflag;

constexpr int16_t kErrNoToolbarClass = 8918;
// The texts of the dock constants 1 to 5 (their names first).
constexpr int32_t kResFirstDock = 31450;
constexpr int32_t kDocks = 5;
constexpr int32_t kMostCoordinate = 32766;
// Option 4 of the redraw: only the drop lists' lines.
constexpr short kOptionListsOnly = 4;

// The docked toolbar a command names (1 to 4), -1 for another number.
int16_t dockednumber(sqctype& line, const locptype& loc) {
  fldval v;
  if (line.evalsqs(0, loc, v) != 0) return -1;
  const int32_t n = v.getlong();
  return n >= 1 && n <= 4 ? static_cast<int16_t>(n - 1) : -1;
}

// 1805: shown, with the line's options 1 to 3 as its display options.
int16_t showtoolbar(sqctype& line, const locptype& loc) {
  const int16_t n = dockednumber(line, loc);
  if (n < 0 || gTLBmanager == nullptr) return 0;
  if (tqfToolbar* bar = gTLBmanager->toolbar(n))
    bar->setOptions(line.sqfl(1) ? 1 : 0, line.sqfl(2) ? 1 : 0, line.sqfl(3) ? 1 : 0, 1);
  gTLBmanager->showToolbar(n);
  setflag(true);
  return 0;
}

// 1806.
int16_t hidetoolbar(sqctype& line, const locptype& loc) {
  const int16_t n = dockednumber(line, loc);
  if (n < 0 || gTLBmanager == nullptr) return 0;
  gTLBmanager->hideToolbar(n);
  setflag(true);
  return 0;
}

std::string trimmedupper(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  std::string out = s.substr(a, b - a);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<uchar>(c)));
  return out;
}

// The dock constant (1 to 5) a part names, 0 for none.
int32_t dockof(const std::string& part) {
  for (int32_t d = 1; d <= kDocks; d++) {
    str255 text;
    rstr(kResFirstDock + d - 1, text);
    std::string name(text.view());
    name = trimmedupper(name.substr(0, name.find(':')));
    if (!name.empty() && name == part) return d;
  }
  return 0;
}

bool coordinate(const std::string& part, int32_t& n) {
  return readwholenumber(part, n) && n >= -kMostCoordinate && n <= kMostCoordinate;
}

// What a toolbar text holds, read from its right: a dock constant (0:
// none), a position (when both coordinates were given), and the class and
// instance names left.
struct toolbartext {
  int32_t dock = 0;
  bool positioned = false;
  int32_t h = 0, v = 0;
  std::string rest;
};

toolbartext parsetoolbartext(std::string text) {
  toolbartext out;
  bool havefirst = false;
  int32_t first = 0;
  for (size_t slash; (slash = text.rfind('/')) != std::string::npos;) {
    const std::string part = trimmedupper(text.substr(slash + 1));
    int32_t n = 0;
    if (!out.positioned && coordinate(part, n)) {
      if (!havefirst) {
        first = n;
        havefirst = true;
      } else {
        out.positioned = true;
        out.v = first;
        out.h = n;
      }
      text.erase(slash);
      continue;
    }
    if (const int32_t d = dockof(part)) {
      out.dock = d;
      text.erase(slash);
    }
    break;
  }
  out.rest = text;
  return out;
}

// 1807: a program toolbar instance opened.
int16_t installtoolbar(sqctype& line, const locptype& loc) {
  std::string whole;
  if (const int16_t err = line.evalsqs(loc, whole)) return err;
  const toolbartext t = parsetoolbartext(whole);
  str255 name(t.rest.c_str(), kCsetNative), instname;
  appinst::parseinstname(name, instname);
  fmtref context;
  loc.getfref(context);
  fmtref cls;
  short number = 0;
  if (sqctype::getfrefline(name, context, loc, cls, number, 0, 0, kFmtToolbar, 0, 0) != 0 || cls.app == nullptr)
    return kErrNoToolbarClass;
  const toolgroupinst* open = instname.empty() ? toolgroupinst::find(cls, 1) : toolgroupinst::find(loc, instname);
  if (open != nullptr) {
    setflag(false);
    return 0;
  }
  std::vector<uchar> parms;
  line.parmsafterfirst(parms);
  toolgroupinst* made = nullptr;
  const int16_t toolbar = t.dock > 0 ? static_cast<int16_t>(t.dock - 1) : static_cast<int16_t>(-1);
  const int16_t r = toolgroupinst::open(cls, instname.empty() ? nullptr : &instname, toolbar, 1, &loc,
                                        parms.empty() ? nullptr : parms.data(), static_cast<int32_t>(parms.size()),
                                        &made);
  if (r == 0 && made != nullptr && t.positioned && gTLBmanager != nullptr) {
    // The group stands where the text asks on its toolbar.
    dockwindow::wantplace(gTLBmanager->findInstance(made), made, qpoint{t.v, t.h});
    dockwindow::refresh();
  }
  setflag(r == 0 && made != nullptr);
  return 0;
}

toolgroupinst* named(sqctype& line, const locptype& loc) {
  str255 name;
  if (line.evalsqs(loc, name) != 0) return nullptr;
  return dynamic_cast<toolgroupinst*>(appinst::find(kFmtToolbar, loc, name, 1));
}

// 1808.
int16_t removetoolbar(sqctype& line, const locptype& loc) {
  toolgroupinst* inst = named(line, loc);
  setflag(inst != nullptr && inst->close(1, 1, 0));
  return 0;
}

// 1809: the group drawn again (its drop lists' lines only with option 4).
int16_t redrawtoolbar(sqctype& line, const locptype& loc) {
  toolgroupinst* inst = named(line, loc);
  if (inst == nullptr) return 0;
  if (tqfToolGroup* group = inst->shown()) {
    if (line.sqfl(kOptionListsOnly)) group->udSetData(1);
    else if (WNDisValid(group->hwnd())) WNDinvalidateRect(group->hwnd(), nullptr);
  }
  setflag(true);
  return 0;
}

using toolbarcommand = int16_t (*)(sqctype& line, const locptype& loc);

int16_t sqcToolbarsCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  static const std::map<uint16_t, toolbarcommand> table = {
      {1805, showtoolbar}, {1806, hidetoolbar}, {1807, installtoolbar}, {1808, removetoolbar}, {1809, redrawtoolbar},
  };
  const auto it = table.find(line.getsqc());
  return it == table.end() ? kErrCmdUnavailable : it->second(line, loc);
}

const bool gInstalled = (installsqcgroup(sqcToolbars, sqcToolbarsCommand), true);

}  // namespace
