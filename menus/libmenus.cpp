// The open-libraries menu, built from the list of open libraries.

#include "menus/libmenus.h"

#include "library/appfile.h"
#include "library/applist.h"
#include "menus/qmenu.h"

void buildOpenLibmenu(qmenu& menu) {
  int32_t id = kOpenLibLineFirst;
  tqappfile* lib = nullptr;
  // Private libraries are listed too.
  while (gNextApp(lib) && id <= kOpenLibLineLast) {
    str255 name;
    lib->getappname(name, 0);
    menu.addline(id++, name, qkey{}, 1, 0, 0, 0);
  }
}

void rebuildOpenLibsMenu() {
  qmenu libs;
  libs.open(kMenuOpenLibraries, static_cast<int32_t>(0));
  qmenu file;
  if (file.open(kMenuFile)) file.rebuild();
}
