// The design's context menu: the lines every design window has, set from
// the selection; the menu popped up and run; and the window class
// editor's menu with the commands its own do not run.

#include "ide/designmenu.h"

#include <algorithm>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/notation/tqitemref.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/designctx.h"
#include "ide/designsel.h"
#include "ide/ebrowser.h"
#include "ide/tqfmmenumod.h"
#include "ide/wndmod.h"
#include "library/fmtref.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "library/wrhead.h"
#include "core/data/crbtype.h"
#include "library/convrecords.h"
#include "library/appfmt.h"
#include "menus/qmenu.h"
#include "platform/hwnd.h"
#include "windows/tqfsubwin.h"

namespace designmenu {

void setDesignLocMenu(qmenu& menu, const selection& s) {
  const bool anyLocked = s.locked > 0;
  menu.enable(kGroup, !anyLocked && s.exact > 1 && s.sameParent ? 1 : 0);
  menu.check(kGroup, s.exact >= 2 && s.oneGroup && s.inherited == 0 ? 1 : 0);
  menu.enable(kLock, s.all > 0 && s.inherited == 0 ? 1 : 0);
  menu.check(kLock, s.all > 0 && s.all == s.locked && s.inherited == 0 ? 1 : 0);
  menu.enable(kDelete, !anyLocked && s.all > 0 ? 1 : 0);
  menu.enable(kArrange, !anyLocked && s.all > 1 ? 1 : 0);
  menu.enable(kOrder, !anyLocked && s.all > 0 ? 1 : 0);
}

bool popup(qmenu& menu, HWNDstruct* hwnd, const qpoint& at, const std::function<bool(int32_t)>& run) {
  const int32_t picked = menu.popup(hwnd, at);
  menu.close(0, 0);
  return picked != 0 && run(picked);
}

void refuse(int32_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}

void popupevents(tqitemref* item, HWNDstruct* frame) {
  qrect r{};
  WNDgetWindowRect(frame, &r);
  qrect screen{};
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  ebrowser::popupevents(item, r.bottom - screen.top, r.left);
}

namespace {

// The window class editor's own lines.
enum : int32_t { kRulers = 21, kNumbers = 22, kFieldMethods = 24, kSubwindowClass = 26, kOpenAsWindow = 27,
                 kSuperclass = 28, kEvents = 29, kOrderEarlier = 603, kOrderLater = 604 };
// A remote form's line 27 (its text and key) tests the form.
constexpr int32_t kTestFormLine = 4111;
// The menu's group, lock and events lines, kept apart from its other
// lines' strings.
constexpr int32_t kGroupLine = 4163, kLockLine = 4164, kEventsLine = 4165;
// Background objects are numbered from here on; a window's background
// objects have no events pop-up.
constexpr int32_t kFirstBackground = 0x4000;
constexpr int32_t kBackgroundKind = 1064;
// The class command that opens a class in its editor.
constexpr short kClassOpenEditor = 60;
constexpr int16_t kMostFieldNumber = tqwfld::kMostUdNumber;

// Locked: by the developer, or defined in a superclass.
bool locked(tqfld* f) { return f->lookslocked() || f->classlevel() != 0; }

selection selectionOf(tqfWndMod& editor) {
  const std::vector<tqfld*> fields = editor.selection();
  selection s;
  s.all = designsel::countSelected(&editor);
  s.exact = static_cast<int32_t>(fields.size());
  const int32_t group = fields.empty() ? 0 : fields.front()->groupnumber();
  s.oneGroup = group != 0;
  for (tqfld* f : fields) {
    if (locked(f)) s.locked++;
    if (f->classlevel() != 0) s.inherited++;
    s.sameParent = s.sameParent && f->parent() == fields.front()->parent();
    s.oneGroup = s.oneGroup && f->groupnumber() == group;
  }
  return s;
}

// The one field selected (a field, not a background object), or null.
tqfld* oneField(tqfWndMod& editor) {
  const std::vector<tqfld*> fields = editor.selection();
  if (fields.size() != 1) return nullptr;
  const int32_t n = fields.front()->udnumber();
  return n >= 1 && n <= kMostFieldNumber ? fields.front() : nullptr;
}

// The sibling of f (the children of one parent, inherited ones passed
// over) numbered n, or null.
tqfld* siblingNumbered(tqfld* f, int32_t n) {
  tqfld* parent = f->parent();
  if (parent == nullptr) return nullptr;
  for (tqfld* at = parent->firstchild(); at != nullptr; at = at->nextsibling())
    if (at->classlevel() == 0 && at->udnumber() == n) return at;
  return nullptr;
}

// The number a field takes one place earlier (or later): past every
// neighbour on that side that stands in one group with the next, so that
// the field jumps over a whole group.
int16_t onePlace(tqfld* f, bool earlier) {
  const int32_t step = earlier ? -1 : 1;
  int32_t n = f->udnumber() + step;
  for (tqfld* at = siblingNumbered(f, n); at != nullptr;) {
    tqfld* next = siblingNumbered(f, n + step);
    if (next == nullptr || at->groupnumber() == 0 || next->groupnumber() != at->groupnumber()) break;
    n += step;
    at = next;
  }
  return static_cast<int16_t>(n);
}

// The one field selected (a field or a background object), or null.
tqfld* oneSelected(tqfWndMod& editor) {
  const std::vector<tqfld*> fields = editor.selection();
  return fields.size() == 1 ? fields.front() : nullptr;
}

// The class of the one selected subwindow field that is the editor's own.
bool subwindowClass(tqfWndMod& editor, fmtref& cls) {
  auto* sub = dynamic_cast<tqfSubwindow*>(oneSelected(editor));
  return sub != nullptr && sub->classlevel() == 0 && sub->getClass(cls) == 0;
}

// The class the superclass line opens: the one that defines the one
// selected field when a superclass does, else with nothing selected the
// class's superclass.
bool superclassOf(tqfWndMod& editor, fmtref& cls) {
  if (tqfld* f = oneSelected(editor); f != nullptr) {
    superinst* inst = nullptr;
    return f->classlevel() != 0 && editor.getFieldClass(0, f, inst, cls) && cls.cls != 0;
  }
  if (!editor.selection().empty()) return false;
  cls = superof(editor.getfref());
  return cls.app != nullptr && cls.cls != 0;
}

// Puts line id, the text of string resource n, into menu after the line
// afterid (0: at the top).
void insertline(qmenu& menu, int32_t id, int32_t n, int32_t afterid) {
  str255 text;
  rstr(n, text);
  if (!text.empty()) menu.insline(id, afterid, text, qkey{}, 1, 0, 0, 0);
}

// The group line: a new group id of the class for the selection, or none
// when it is exactly one group.
bool groupselection(tqfWndMod& editor) {
  if (editor.selection().size() < 2 || !designsel::doGroup(&editor, editor.getfref())) return false;
  editor.dosave(0);
  return true;
}

// The events line: the class's pop-up with nothing selected, the one
// selected field's when it is the class's own and has events.
bool showevents(tqfWndMod& editor) {
  const std::vector<tqfld*> fields = editor.selection();
  if (designsel::countSelected(&editor) > 1) {
    refuse(kMsgSeveralSelected);
    return false;
  }
  locptype loc;
  loc.setfref(editor.getfref().app, 0);
  const fmtty type = editor.isRemoteForm() ? kFmtRemoteForm : kFmtWindow;
  std::unique_ptr<tqitemref> item;
  HWNDstruct* frame = editor.haswindow() ? editor.hwnd() : nullptr;
  if (fields.empty()) {
    item.reset(tqiAppfmt::make(loc, editor.getfref(), type, nullptr, 0));
  } else {
    tqfld* f = fields.front();
    if (f->classlevel() != 0) {
      refuse(kMsgInheritedObject);
      return false;
    }
    const bool back = f->udnumber() >= kFirstBackground;
    if ((editor.isRemoteForm() && back) || (!editor.isRemoteForm() && f->kind() == kBackgroundKind)) {
      refuse(kMsgNoEvents);
      return false;
    }
    item.reset(tqiAppfmtobj::make(loc, editor.getfref(), type, static_cast<short>(f->udnumber()), back ? 1 : 0,
                                  nullptr, 0));
    if (f->haswindow()) frame = f->hwnd();
  }
  if (item == nullptr || frame == nullptr) return false;
  popupevents(item.get(), frame);
  return true;
}

}  // namespace

void windowmenu(tqfWndMod& editor, qmenu& menu) {
  menu.open(kWindowMenu, kWindowMenu);
  insertline(menu, kGroup, kGroupLine, 0);
  insertline(menu, kLock, kLockLine, kGroup);
  insertline(menu, kEvents, kEventsLine, kSuperclass);
  // The events pop-up is a designer class's.
  if (!editor.getfref().isQUorvelClass()) menu.delline(kEvents);
  {
    // The field numbers line names the property shown.
    str255 text, attribute;
    menu.gettext(kNumbers, text);
    tqitemref::getanumtext(designctx::property(editor.isRemoteForm() ? kFmtRemoteForm : kFmtWindow), attribute);
    if (!text.empty() && !attribute.empty()) {
      text.concat(" ", kCsetNative);
      text.concat(attribute);
      menu.settext(kNumbers, text);
    }
  }
  if (editor.isRemoteForm()) {
    // A remote form is tested where a window class opens.
    str255 text;
    rstr(kTestFormLine, text);
    int32_t id = 0, submenu = 0;
    qkey key{};
    uchar style = 0;
    qmenu::convrstr(0, text, id, key, style, submenu, nullptr);
    if (!text.empty()) {
      menu.settext(kOpenAsWindow, text);
      menu.setkey(kOpenAsWindow, key);
    }
  }
  menu.check(kRulers, editor.rulersShown() ? 1 : 0);
  menu.check(kNumbers, editor.numbersShown() ? 1 : 0);
  menu.enable(kFieldMethods, oneField(editor) != nullptr ? 1 : 0);
  fmtref other;
  menu.enable(kSubwindowClass, subwindowClass(editor, other) ? 1 : 0);
  menu.enable(kSuperclass, superclassOf(editor, other) ? 1 : 0);
  setDesignLocMenu(menu, selectionOf(editor));
  if (editor.isreadonly()) {
    menu.enable(kLock, 0);
    menu.enable(kRulers, 0);
    menu.enable(kEvents, 0);
  }
}

bool rightclick(tqfWndMod& editor, tqfld* field, const qpoint& screen, uint16_t modifiers) {
  if (field != nullptr && field != &editor && !field->isdesignselected()) {
    const bool holds = field->haswindow() && WNDsendMessage(field->hwnd(), tqfld::kMsgDesign,
                                                            tqfld::kDesignTakesFields, 0) != 0;
    if (!holds || (modifiers & qkey::kControl)) {
      if (!(modifiers & qkey::kShift)) editor.selectAll(false);
      designsel::selectField(&editor, field, true);
      designsel::resetDesignKnobs(&editor, true);
    }
  }
  if (!editor.haswindow()) return true;
  qpoint at = screen;
  WNDmapWindowPoint(kHWNDscreen, editor.hwnd(), &at);
  qmenu menu;
  windowmenu(editor, menu);
  popup(menu, editor.hwnd(), at, [&editor](int32_t command) { return editor.contextCommand(command); });
  return true;
}

bool windowcommand(tqfWndMod& editor, int32_t command) {
  switch (command) {
    case kProperties: showProperties(); return true;
    case kFieldMethods: {
      tqfld* f = oneField(editor);
      return f != nullptr && editor.doFieldMethods(f);
    }
    case kSubwindowClass: case kSuperclass: {
      editor.dosave(0);
      fmtref cls;
      const bool found = command == kSubwindowClass ? subwindowClass(editor, cls) : superclassOf(editor, cls);
      return found && cls.dofcmd(kClassOpenEditor, nullptr) == 0;
    }
    case kOrderEarlier: case kOrderLater: {
      std::vector<tqfld*> fields = editor.selection();
      if (command == kOrderLater) std::reverse(fields.begin(), fields.end());
      bool moved = false;
      for (tqfld* f : fields)
        moved = designsel::setUdNumber(&editor, f, onePlace(f, command == kOrderEarlier)) || moved;
      editor.dosave(0);
      return moved;
    }
    case kGroup: return !editor.isreadonly() && groupselection(editor);
    case kLock: {
      const std::vector<tqfld*> fields = editor.selection();
      if (editor.isreadonly() || fields.empty()) return false;
      designsel::lockSelected(&editor, !std::all_of(fields.begin(), fields.end(), locked));
      return true;
    }
    case kEvents: return showevents(editor);
    default: return false;
  }
}

}  // namespace designmenu
