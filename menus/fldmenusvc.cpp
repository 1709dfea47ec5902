// The menus layer's side of fields' context menus, installed when the
// program loads: the development environment's menus of resource numbers
// popped up over a field's window, with a text put into some of their
// lines, for the local menu commands of the editors that open them.

#include <string>
#include <vector>

#include "fields/fldhelps.h"
#include "menus/qmenu.h"

namespace {

class fieldmenus final : public fldmenuservice {
 public:
  int32_t popupresource(int32_t resno, HWNDstruct* hwnd, const qpoint& at, const strxxx* insert,
                        const std::vector<int32_t>& insertinto, std::vector<std::string>* shown,
                        bool& opened) override {
    if (shown) shown->clear();
    qmenu menu;
    opened = menu.open(resno, resno) && menu.countlines(1) > 0;
    if (!opened) {
      menu.close(0, 0);
      return 0;
    }
    if (insert)
      for (int32_t id : insertinto) {
        str255 text;
        menu.gettext(id, text);
        if (text.empty()) continue;
        text.insertstr(*insert);
        menu.settext(id, text);
      }
    if (shown)
      if (const mhantype* r = qmenu::record(menu.index()))
        for (int16_t line = 1; line <= r->linecount(); line++)
          if (r->lines[static_cast<size_t>(line)].id != 0) shown->emplace_back(r->lines[static_cast<size_t>(line)].text.view());
    const int32_t picked = menu.popup(hwnd, at);
    menu.close(0, 0);
    return picked;
  }
};

fieldmenus gFieldMenus;
const bool kInstalled = (setfldmenuservice(&gFieldMenus), true);

}  // namespace
