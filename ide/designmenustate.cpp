// The window class editor's File and Edit menus: their states from the
// class and the selection, and their commands.

#include <string>
#include <utility>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "fields/editcmds.h"
#include "fields/tqfld.h"
#include "ide/designmenu.h"
#include "ide/fmtprint.h"
#include "ide/wndmod.h"
#include "library/appfile.h"
#include "menus/menumsg.h"
#include "platform/clipboard.h"

namespace designmenu {

namespace {

// The print line's name for several selected objects; the revert
// question.
constexpr int32_t kResSeveralSelected = 4160, kResRevertQuestion = 4002;

}  // namespace

void showProperties() {
  tqcmd* properties = new tqcGnum(kGnumShowProperties);
  properties->exec();  // consumed
}

// Flags are only added, never cleared, so a caller reusing a state must reset it first. With no
// valid class, save and revert gain no flag here, while print and properties still do.
void classfilestate(FLDfileState& state, const fmtref& cls, int32_t saveres, int32_t printres, int32_t revertres) {
  str255 name;
  if (tqappfile::isvalid(cls.app)) {
    cls.app->getname(cls.cls, name);
    if (cls.app->isaltered(cls.cls)) state.flags |= FLDfileState::kSave | FLDfileState::kRevert;
  }
  state.flags |= FLDfileState::kPrint | FLDfileState::kProperties;
  // Each pair points at a text inside state, so the loop writes the caller's own strings. The
  // resource is loaded first because it brings the "$" that the name goes into.
  for (const auto& [res, text] : {std::pair<int32_t, str255*>{saveres, &state.save}, {printres, &state.print},
                                  {revertres, &state.revert}}) {
    rstr(res, *text);
    text->insertstr(name);
  }
}

bool askRevert() {
  str255 question;
  rstr(kResRevertQuestion, question);
  return noyesText(kResRevertQuestion, question, 1);
}

namespace {

// The values count on from 1 and are the command numbers received, so reordering the names would
// run the wrong command.
enum : int32_t { kFileSave = 1, kFilePrint, kFileRevert, kFileProperties };
// Paste is 3 and copy is 4 here, not the other way round.
enum : int32_t { kEditUndo = 1, kEditCut, kEditPaste, kEditCopy, kEditClear, kEditSelectAll };

// Adds a blank and the name to the text already there: "Save" and "wMain" give "Save wMain". An
// empty name adds nothing, not even the blank.
void appendname(strxxx& text, const strxxx& name) {
  if (name.empty()) return;
  text.concat(str255(" ", kCsetNative));
  text.concat(name);
}

// An inherited field counts as locked even when its look does not say so.
bool locked(tqfld* f) { return f->lookslocked() || f->classlevel() != 0; }

struct counts {
  size_t all = 0, locked = 0, inherited = 0;
  bool sameParent = true;
};

// Counts field by field, group members included: three fields, one inherited and another locked,
// give all 3, locked 2, inherited 1. An empty selection leaves sameParent true, so callers test
// all as well.
counts countsOf(tqfWndMod& editor) {
  counts c;
  const std::vector<tqfld*> fields = editor.selection();
  c.all = fields.size();
  for (tqfld* f : fields) {
    if (locked(f)) ++c.locked;
    if (f->classlevel() != 0) ++c.inherited;
    c.sameParent = c.sameParent && f->parent() == fields.front()->parent();
  }
  return c;
}

}  // namespace

// Names are appended to the texts the caller put in state, so a second call on the same state
// would append them twice.
void setDesignFileMenu(FLDfileState& state, tqfWndMod& editor) {
  const fmtref& cls = editor.getfref();
  str255 name;
  if (tqappfile::isvalid(cls.app)) {
    cls.app->getname(cls.cls, name);
    if (cls.app->isaltered(cls.cls)) state.flags |= FLDfileState::kSave | FLDfileState::kRevert;
  }
  appendname(state.save, name);
  appendname(state.revert, name);
  const std::vector<tqfld*> fields = editor.selection();
  str255 selected;
  if (fields.size() == 1) editor.getUdName(fields.front(), selected);
  else if (fields.size() > 1) rstr(kResSeveralSelected, selected);
  appendname(state.print, selected);
  state.flags |= FLDfileState::kPrint | FLDfileState::kProperties;
}

// Each flag is assigned either way, so earlier values do not linger. A locked field of the class's
// own stops cut and clear but not copy, which only an inherited one blocks.
void setDesignEditMenu(FLDeditFlags& flags, tqfWndMod& editor) {
  const bool r = editor.isreadonly();
  const counts c = countsOf(editor);
  flags.on[FLDeditFlags::kUndo] = !r && editor.canUndo();
  flags.on[FLDeditFlags::kCut] = !r && c.all > 0 && c.locked == 0 && c.sameParent;
  flags.on[FLDeditFlags::kPaste] = !r && tqfWndMod::fieldOnClipboard();
  flags.on[FLDeditFlags::kCopy] = c.all > 0 && c.inherited == 0 && c.sameParent;
  flags.on[FLDeditFlags::kClear] = !r && c.all > 0 && c.locked == 0;
  flags.on[FLDeditFlags::kSelectAll] = editor.firstchild() != nullptr;
  flags.on[FLDeditFlags::kEditable] = !r;
}

bool designFileCommand(tqfWndMod& editor, int32_t command) {
  switch (command) {
    case kFileSave: return editor.dosave(1) == 0;
    // The save comes before the print, and its result does not decide whether printing goes ahead.
    case kFilePrint: editor.dosave(0); return fmtprint::print(editor.getfref(), &editor, 0);
    case kFileRevert:
      if (!askRevert()) return false;
      editor.revert();
      return true;
    case kFileProperties: showProperties(); return true;
    default: return false;
  }
}

bool designEditCommand(tqfWndMod& editor, int32_t command) {
  // Read-only is tested here too, so a command is refused whatever the menu showed.
  if (editor.isreadonly() && command != kEditCopy && command != kEditSelectAll) return false;
  bool done = false;
  switch (command) {
    case kEditUndo:
      if (!editor.canUndo()) return false;
      editor.doUndo();
      done = true;
      break;
    case kEditCut: done = editor.cutSelected(); break;
    case kEditPaste: done = editor.paste(editor.gridH()); break;
    // Copy and select all return directly, past the menu refresh below.
    case kEditCopy: return editor.copySelected();
    case kEditClear: done = editor.doClear(); break;
    case kEditSelectAll: editor.selectAll(true); return true;
    default: return false;
  }
  // The menus follow what the command changed.
  if (done) SetFileMenu();
  return done;
}

}  // namespace designmenu
