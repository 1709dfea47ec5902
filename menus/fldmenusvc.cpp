// The menus layer's side of fields' context menus, installed when the
// program loads: a field's context menu is an unlisted instance of the
// menu class its name gives (in the field's library, or in the open
// library a leading library name and separator name), popped up at the
// point and closed afterwards, the chosen line's command handed back; and
// the development environment's menus of resource numbers popped up over
// a field's window, with a text put into some of their lines, for the
// local menu commands of the editors that open them; and the menu bar's
// command for a key no field took.

#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "core/util/resources.h"
#include "fields/editcmds.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "menus/toolbars.h"
#include "library/convtext.h"
#include "library/fmtref.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"
#include "platform/hwnd.h"

namespace {

// A live instance of a handle, null once it went.
menuinst* live(void* menu) {
  auto* inst = static_cast<menuinst*>(menu);
  return inst && superinst::isvalid(inst) ? inst : nullptr;
}

// The open library of a name, null when none is open under it.
tqappfile* openlibrary(const strxxx& name) {
  for (tqappfile* lib : openlibs::all()) {
    const str255 shown(lib->getinternalname());
    if (!shown.empty() && shown.compare(name, 1) == 0) return lib;
  }
  return nullptr;
}

// A copy of an item for an event's parameter, empty without one.
void copyitem(const tqitemref* from, fldval& item) {
  if (from == nullptr) item.setempty(kCharacter, 0);
  else item.setitemref(from->dup(nullptr), 1);
}

class fieldmenus final : public fldmenuservice {
 public:
  tqcmd* menubarkey(const qkey& key) override { return qmenu::mbarkey(key); }
  bool showtoolgroups(bool show) override {
    if (gTLBmanager == nullptr) return false;
    return show ? gTLBmanager->restoreToolgroups() : gTLBmanager->hideToolgroups();
  }
  int32_t open(tqfld* field, tqappfile* lib, const strxxx& name, tqfld* top, void*& menu) override {
    menu = nullptr;
    str255 classname(name);
    // A library's name and the separator before the class's name choose
    // that open library.
    const short sep = name.pos(convtext::separator(), kCsetNative);
    if (sep > 1 && sep < name.len()) {
      str255 libname(name);
      libname.deleet(sep, static_cast<short>(libname.len() - sep + 1));
      if (tqappfile* other = openlibrary(libname)) {
        lib = other;
        classname.deleet(1, sep);
      }
    }
    tqappfileStd* store = lib ? tqappfileStd::openstore(lib) : nullptr;
    int32_t number = 0;
    fmtty type = 0;
    if (store == nullptr || !classdir(store).find(classname, number, type, 1, 0) || type != kFmtMenu)
      return kCtxAskParent;
    locptype loc;
    loc.setfref(lib, 0);
    // One instance a window: named from the class and the window's top
    // field, of the field's task.
    str255 instname(classname);
    if (top) appinst::createuniquename(kFmtMenu, top->uniqueid(), instname);
    appinst* const task = field ? field->getTask() : nullptr;
    // The instance knows the window's top field and the item of the user
    // field it opens for, from its construction on.
    menuinst::owner by;
    by.top = top;
    if (auto* wtop = dynamic_cast<tqwfld*>(top); wtop != nullptr && field != nullptr) {
      tqfld* const user = field->getUdField();
      by.field = wtop->makeNotation(locptype{}, user ? user : field);
    }
    menuinst* made = nullptr;
    const int16_t failed =
        menuinst::open(fmtref{lib, number}, &instname, menuinst::kUnlisted, 1, &loc, nullptr, 0, &made, task, &by);
    delete by.field;
    if (failed != 0 || made == nullptr) return kCtxAskParent;
    menu = made;
    return kCtxOpened;
  }
  void menuitem(void* menu, fldval& item) override {
    menuinst* inst = live(menu);
    copyitem(inst ? inst->getnotation() : nullptr, item);
  }
  void fielditem(void* menu, fldval& item) override {
    menuinst* inst = live(menu);
    copyitem(inst ? inst->ownerfield() : nullptr, item);
  }
  tqcmd* popup(void* menu, const qpoint& global) override {
    menuinst* inst = live(menu);
    tqfld* field = tqfld::smLastContextMenu;
    if (inst == nullptr || !tqfld::isValid(field) || !field->haswindow()) return nullptr;
    qpoint at = global;
    WNDmapWindowPoint(kHWNDscreen, field->hwnd(), &at);
    // The instance's lines are built into its record before it shows.
    qmenu shown(inst->platformmenu());
    shown.rebuild();
    const int32_t picked = shown.popup(field->hwnd(), at);
    mhantype* r = qmenu::record(shown.index());
    const int16_t line = picked != 0 && r ? r->findline(picked) : 0;
    tqcmd* command = line != 0 && superinst::isvalid(inst) ? mbarcmd(r, line, qkey{}, 0) : nullptr;
    shown.close(0, 0);
    return command;
  }
  void close(void* menu) override {
    if (menuinst* inst = live(menu)) inst->close(1, 0, 0);
  }

  int32_t popuplines(int32_t resno, HWNDstruct* hwnd, const qpoint& at, const std::vector<menuline>& lines,
                     bool& opened) override {
    qmenu menu;
    opened = !lines.empty() && menu.open(resno, resno);
    if (!opened) {
      menu.close(0, 0);
      return 0;
    }
    for (const menuline& l : lines)
      menu.addline(l.id, str255(l.text.c_str(), kCsetPlatform), qkey(), l.enabled ? 1 : 0, l.checked ? 1 : 0, 0, 0);
    const int32_t picked = menu.popup(hwnd, at);
    menu.close(0, 0);
    return picked;
  }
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

// An entry field's edit context menu: the lines of menu 19900 (Undo,
// Cut, Copy, Paste, Clear, Select All), each enabled as the field's edit
// state says, and for a multi-line field a separator and the line of
// string 19909, enabled while the field is editable. And a data grid
// cell's menu: with the editor's edit state the lines of the
// Edit menu it can run (their ids the context menu's line numbers) and a
// separator first, then the line of string 20651 for command 3500.
class editmenus final : public fldeditmenuview {
 public:
  int32_t popup(tqfld* field, const qpoint& global, const FLDeditFlags& flags, uchar withExtraLine,
                bool& shown) override {
    shown = false;
    if (!tqfld::isValid(field) || !field->haswindow()) return 0;
    qmenu menu;
    menu.open(kEditMenuNumber, kEditMenuNumber);
    for (const lineflag& l : kLineFlags) menu.enable(l.line, flags.on[l.flag]);
    if (withExtraLine) {
      menu.addline(0, str255(), qkey{}, 0, 0, 0, 0);
      int32_t id = 0;
      menu.addline(kCtxLineExtra, linetext(kEditMenuExtraLine, id), qkey{}, flags.on[FLDeditFlags::kEditable], 0,
                   0, 0);
    }
    return popupover(menu, field, global, shown);
  }
  int32_t popupcell(tqfld* field, const qpoint& global, const FLDeditFlags* flags, bool& shown) override {
    shown = false;
    if (!tqfld::isValid(field) || !field->haswindow()) return 0;
    qmenu menu;
    menu.open(kCellMenuNumber, str255());
    menu.clear();
    if (flags) {
      for (const editline& l : kEditLines) addline(menu, l.text, l.flag < 0 || flags->on[l.flag]);
      menu.addline(0, str255(), qkey{}, 0, 0, 0, 0);
    }
    int32_t id = 0;
    menu.addline(kCellMenuCommand, linetext(kCellMenuLineText, id), qkey{}, 1, 0, 0, 0);
    return popupover(menu, field, global, shown);
  }

 private:
  // The context menu's lines and the edit state each needs, in line order.
  struct lineflag {
    int32_t line;
    int flag;
  };
  static constexpr lineflag kLineFlags[] = {
      {kCtxLineUndo, FLDeditFlags::kUndo},   {kCtxLineCut, FLDeditFlags::kCut},
      {kCtxLineCopy, FLDeditFlags::kCopy},   {kCtxLinePaste, FLDeditFlags::kPaste},
      {kCtxLineClear, FLDeditFlags::kClear}, {kCtxLineSelectAll, FLDeditFlags::kSelectAll}};
  // Pops menu up over the field's window at a screen point and closes it:
  // the id of the line picked.
  static int32_t popupover(qmenu& menu, tqfld* field, const qpoint& global, bool& shown) {
    qpoint at = global;
    WNDmapWindowPoint(kHWNDscreen, field->hwnd(), &at);
    shown = true;
    const int32_t picked = menu.popup(field->hwnd(), at);
    menu.close(0, 0);
    return picked;
  }
  // The Edit menu's strings of Undo, Cut, Copy, Paste, Clear and Select
  // All with the edit state each needs (-1: a separator).
  struct editline {
    int32_t text;
    int flag;
  };
  static constexpr editline kEditLines[] = {{166, FLDeditFlags::kUndo}, {0, -1},
                                            {168, FLDeditFlags::kCut},  {169, FLDeditFlags::kCopy},
                                            {170, FLDeditFlags::kPaste}, {171, FLDeditFlags::kClear},
                                            {0, -1},                    {173, FLDeditFlags::kSelectAll}};
  // A line string's text, its id (when it carries one) in id.
  static str255 linetext(int32_t res, int32_t& id) {
    str255 text;
    rstr(res, text);
    int32_t submenu = 0;
    qkey key;
    uchar style = 0;
    qmenu::convrstr(1, text, id, key, style, submenu, nullptr);
    return text;
  }
  static void addline(qmenu& menu, int32_t res, bool enabled) {
    int32_t id = 0;
    const str255 text = res != 0 ? linetext(res, id) : str255();
    menu.addline(id, text, qkey{}, res != 0 && enabled ? 1 : 0, 0, 0, 0);
  }
};

fieldmenus gFieldMenus;
editmenus gEditMenus;
const bool kInstalled = (setfldmenuservice(&gFieldMenus), setfldeditmenuview(&gEditMenus), true);

}  // namespace
