// Menu names: the built-in menus' "*" names from their title strings, and
// the menu classes of a library by their class names.

#include "app/menunames.h"

#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "menus/qmenu.h"

namespace {

// The end-user desktop (mode 2) shows the menu: only those can be named.
bool nameable(int32_t number) {
  // The range test comes first, so the desktop mode is asked only for numbers of built-in menus.
  return number >= kMenuApplication && number <= kMenuHelp && (getStandardDesktopMode(number) & 2) != 0;
}

// "*" and the title after its first "~", without its first "&".
void stdname(int32_t number, str255& name) {
  name.clear();
  str255 title;
  rstr(qmenu::stdresno(number), title);
  const short tilde = title.pos('~', kCsetNative);
  // Positions count from 1, and 0 means not found. A title "x~&File" loses its first two
  // characters here, then the "&", and ends as "*File".
  if (tilde > 0) title.deleet(1, tilde);
  const short amp = title.pos('&', kCsetNative);
  if (amp > 0) title.deleet(amp, 1);
  // A menu without a title gets an empty name, not a bare "*"; findmenuname skips such menus.
  if (title.empty()) return;
  name.set('*', kCsetNative);
  name.concat(title);
}

}  // namespace

void getmenuname(const fmtref& menu, str255& name) {
  name.clear();
  if (menu.app != nullptr) {
    menu.app->getname(menu.cls, name);
    return;
  }
  if (nameable(menu.cls)) stdname(menu.cls, name);
}

// The walk keeps no state of its own: ref is the position, so the caller passes back the ref it
// was last given.
bool nextmenuname(tqappfile* library, fmtref& ref, str255* name, uchar internalok, uchar internalprotok) {
  if (tqappfileStd* store = library ? tqappfileStd::openstore(library) : nullptr) {
    // A ref that belongs to another library, or to none, starts the walk at the first class.
    int32_t number = ref.app == library ? ref.cls : 0;
    str255 found;
    if (classdir(store).next(number, static_cast<fmtty>(kFmtMenu), &found, internalok, internalprotok)) {
      ref = fmtref{library, number};
      if (name) name->set(found);
      return true;
    }
  } else {
    // After menu 103 the search goes on from 104; a ref into a library starts at the first
    // built-in menu.
    for (int32_t n = ref.app == nullptr && ref.cls >= kMenuApplication ? ref.cls + 1 : kMenuApplication;
         n <= kMenuHelp; ++n) {
      if (!nameable(n)) continue;
      ref = fmtref{nullptr, n};
      if (name) stdname(n, *name);
      return true;
    }
  }
  ref = fmtref{};
  if (name) name->clear();
  return false;
}

bool findmenuname(const locptype& location, const strxxx& name, tqappfile* library, fmtref& ref) {
  // Cleared first, so that every failing return leaves ref empty.
  ref = fmtref{};
  if (name.empty()) return false;
  if (name[1] == '*') {
    for (int32_t n = kMenuApplication; n <= kMenuHelp; ++n) {
      if (!nameable(n)) continue;
      str255 shown;
      stdname(n, shown);
      // Both names carry the "*" here. Of two menus with the same title, the lower number wins.
      if (!shown.empty() && shown.compare(name, 1) == 0) {
        ref = fmtref{nullptr, n};
        return true;
      }
    }
    return false;
  }
  if (library != nullptr) {
    tqappfileStd* store = tqappfileStd::openstore(library);
    int32_t number = 0;
    fmtty type = 0;
    // A class of that name but of another type counts as not found.
    if (store && classdir(store).find(name, number, type, 1, 0) && type == kFmtMenu) {
      ref = fmtref{library, number};
      return true;
    }
    return false;
  }
  // The search fills a local reference, so a name that leads to something other than a library's
  // menu class leaves ref cleared.
  fmtref found;
  short type = 0;
  if (found.notationfind(location, name, nullptr, &type, nullptr, nullptr) && type == kFmtMenu && found.app) {
    ref = found;
    return true;
  }
  return false;
}
