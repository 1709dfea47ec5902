#pragma once
// The context menu of a design: the lines every design window has (group,
// lock, delete, the arrange and order submenus), enabled and checked from
// what is selected, the menu popped up and the line picked run; and the
// window class editor's own menu built on them.

#include <cstdint>
#include <functional>

#include "platform/screen.h"

class qmenu;
struct FLDeditFlags;
struct FLDfileState;
class tqfld;
class tqitemref;
class tqfWndMod;
struct fmtref;
struct HWNDstruct;

namespace designmenu {

// The design lines' commands: the arrange submenu's lines run 501 to 511,
// the order submenu's 601 to 604.
enum : int32_t { kGroup = 1, kLock = 2, kDelete = 3, kProperties = 5, kArrange = 4186, kOrder = 4212 };

// What is selected, as the design lines ask: the objects (a group counting
// once), every object, the locked and the inherited ones among them,
// whether they share one parent, and whether they are exactly one group.
struct selection {
  int32_t all = 0, exact = 0, locked = 0, inherited = 0;
  bool sameParent = true, oneGroup = false;
};

// Enables and checks the design lines of menu for the selection; a line
// the menu does not hold is passed over.
void setDesignLocMenu(qmenu& menu, const selection& s);
// Pops menu up at a point of hwnd (its client coordinates), closes it, and
// runs the line picked: false when none was picked or run refused it.
bool popup(qmenu& menu, HWNDstruct* hwnd, const qpoint& at, const std::function<bool(int32_t)>& run);
// The events pop-up's refusals: several objects selected, an object the
// superclass defines, an object that has no events pop-up.
enum : int32_t { kMsgSeveralSelected = 22563, kMsgInheritedObject = 22564, kMsgNoEvents = 22565 };
// Shows message text number message.
void refuse(int32_t message);
// The IDE browser's events pop-up for item, below the window frame
// (from the top of the usable screen) at its left edge.
void popupevents(tqitemref* item, HWNDstruct* frame);

// The window class editor's menu (4166): its views and class lines, the
// field numbers line naming the window classes' editor-context property,
// the events line of a designer class, and the design lines for its
// selection; a read-only class can neither lock, show rulers nor show
// events.
inline constexpr int32_t kWindowMenu = 4166;
void windowmenu(tqfWndMod& editor, qmenu& menu);
// A right press on field of the editor's design (the editor itself for
// the window's own area; screen coordinates): a field not selected is
// selected alone, unless it holds fields and control is up, and the menu
// opens.
bool rightclick(tqfWndMod& editor, tqfld* field, const qpoint& screen, uint16_t modifiers);
// The lines of the menu the editor's own commands do not run: the
// properties, the one selected field's methods, the class of the one
// selected subwindow, the superclass (the class that defines the one
// selected field, or with none selected the class's superclass), each
// opened in its editor, and the order lines that move a field one place
// (over a whole group); the group line groups the selection under a new
// group id of the class, or ungroups it when it is one group already; the
// lock line locks the selection, or unlocks it when all of it is locked;
// the events line shows the events pop-up of the one selected field (of
// the class with none selected). False for any other.
bool windowcommand(tqfWndMod& editor, int32_t command);

// The File menu's state in the window class editor (window message 1038
// with 1): save and revert while the class has changes not saved, both
// named by the class; print named by the selection (the one selected
// object's name, the text of 4160 for several); properties.
void setDesignFileMenu(FLDfileState& state, tqfWndMod& editor);
// The Edit menu's state (1038 with 2), r being the class read-only: undo
// unless r with a step to undo; cut unless r with a selection of one
// parent, none locked; copy a selection of one parent, none inherited;
// paste unless r with fields on the clipboard; clear unless r with a
// selection none locked; select all when the design has a field.
void setDesignEditMenu(FLDeditFlags& flags, tqfWndMod& editor);
// The File menu's commands (1039 with 1): 1 save, 2 print, 3 revert
// (after question 4002), 4 the property inspector; and the Edit menu's
// (1039 with 2): 1 undo, 2 cut, 3 paste, 4 copy, 5 clear, 6 select all.
// True when run.
inline constexpr int32_t kFileMenuKind = 1, kEditMenuKind = 2;
bool designFileCommand(tqfWndMod& editor, int32_t command);
bool designEditCommand(tqfWndMod& editor, int32_t command);

// What the class editors' File menus share: the properties of what is
// designed shown (the general command 66), and the revert question
// (4002) asked: true for yes.
void showProperties();
bool askRevert();

// A class editor's File menu lines: save, print and revert take the
// texts of the resources given with the class's name at their "$", save
// and revert are enabled while the class has changes not saved, print and
// the properties always.
void classfilestate(FLDfileState& state, const fmtref& cls, int32_t saveres, int32_t printres, int32_t revertres);

}  // namespace designmenu
