#pragma once
// What a field offers beside its data: the tooltip request a window layer
// tip asks of it, the help context it fills for context help, the context
// menu it opens on a right click (the menus layer opens and pops up menu
// classes for it, through the service below), its hot state while the
// mouse is over a themed field, and the design side's service for fields
// being designed.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "platform/screen.h"
#include "platform/types.h"

class fldval;
class tqappfile;
class tqcmd;
class strxxx;
class tqfld;
class tqitemref;
struct fmtref;
class tqwfld;
class FLDdragDrop;
struct HWNDstruct;
struct WNDpaintStruct;
struct qkey;

// The record of a tooltip request (message 1035 with the question 1): the
// text to show, the point to show it at and the rectangle it belongs to,
// in the coordinates of the window asked; filled set when the field gave
// a tip.
struct FLDtoolTip {
  str255 text;
  int32_t h = 0, v = 0;
  qrect rect{0, 0, -1, -1};
  uchar filled = 0;
};

// The record of a context menu request (message 1036): the field asked,
// the point (the field window's coordinates), the menu opened for it
// (the menus layer's, null until one is) and the flags (bit 0x01: the
// second of two comma-separated menu names is meant).
struct FLDcontextMenuRequest {
  tqfld* field = nullptr;
  qpoint point{0, 0};
  void* menu = nullptr;
  uchar flags = 0;
};

// The answers of a context menu request: no menu and stop, the field
// filled the menu, ask the parent, show the development environment's
// option menu, a menu class instance was opened.
inline constexpr int32_t kCtxNone = 0, kCtxFilled = 1, kCtxAskParent = 2, kCtxOptionMenu = 3, kCtxOpened = 4;

// The menus layer's side of context menus, installed at start-up. Until
// it is, no library has a menu class to open: every request asks the
// parent, and no menu shows.
class fldmenuservice {
 public:
  virtual ~fldmenuservice() = default;
  // Opens the menu class named name (a library's name and the separator
  // before it choose another open library than lib) as the context menu
  // of field in top's window: kCtxOpened with menu set, else kCtxAskParent.
  virtual int32_t open(tqfld* field, tqappfile* lib, const strxxx& name, tqfld* top, void*& menu);
  // The notation item of the open menu (for the context menu event's
  // parameter), empty when it has none.
  virtual void menuitem(void* menu, fldval& item);
  // The notation item of the user field the open menu was opened for (the
  // context menu event's field parameter), empty when it has none.
  virtual void fielditem(void* menu, fldval& item);
  // Pops the menu up at the point (screen coordinates): the command of the
  // line chosen (the caller runs it), null when none was.
  virtual tqcmd* popup(void* menu, const qpoint& global);
  // Closes and frees the menu.
  virtual void close(void* menu);
  // Pops up the development environment's menu of a resource number at a
  // point of hwnd (its client coordinates), the text insert put into the
  // texts of the lines whose ids are given; shown (when given) receives
  // the texts of the menu's lines. The id of the line picked, 0 when none
  // was or no menu could open; opened says whether it did.
  virtual int32_t popupresource(int32_t resno, HWNDstruct* hwnd, const qpoint& at, const strxxx* insert,
                                const std::vector<int32_t>& insertinto, std::vector<std::string>* shown,
                                bool& opened);
  // Pops up a menu of the title of resource resno with the lines given
  // (their ids, texts, enabled and checked states) at a point of hwnd: the
  // id of the line picked, 0 when none was or no menu could open; opened
  // says whether it did.
  struct menuline {
    int32_t id = 0;
    std::string text;
    bool enabled = true, checked = false;
  };
  virtual int32_t popuplines(int32_t resno, HWNDstruct* hwnd, const qpoint& at, const std::vector<menuline>& lines,
                             bool& opened);
  // The command of the menu bar's line whose key is key (the caller runs
  // it and owns it); null when no line of the bar has it, and until the
  // menus layer is installed.
  virtual tqcmd* menubarkey(const qkey& key);
  // Hides every tool group of the toolbars (show false) or shows again
  // those hidden so (true): whether any changed; until the menus layer is
  // installed there are none.
  virtual bool showtoolgroups(bool show);
};
fldmenuservice* setfldmenuservice(fldmenuservice* s);
fldmenuservice& fldmenusvc();

// The field a notation item names (a field of an open window), through
// the view the window layer installs at start-up; null for any other
// item, and for every item until it is installed.
using fielditemview = tqfld* (*)(tqitemref* item);
void setfielditemview(fielditemview view);
tqfld* FLDfieldOfItem(tqitemref* item);

// The class editors' side of fields being designed: selecting, moving and
// sizing them by mouse and keys. Until a class editor installs it, a field
// being designed takes no click or key of the design side.
class flddesignservice {
 public:
  virtual ~flddesignservice() = default;
  // A mouse message (161, 512 to 518) on a field being designed: true when
  // the design side took it.
  virtual bool click(tqfld* field, HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point);
  // A key for a field being designed: true when it was taken.
  virtual bool key(tqfld* field, HWNDstruct* hwnd, unsigned msg, qkey* key);
  // A key down the class editors have before any window's field (the
  // editor of the top window may move its selection by it): true when one
  // took it.
  virtual bool classeditorkey(qkey* key);
  // The property inspector's status line becomes text (empty: cleared);
  // nothing until the class editors' side is installed.
  virtual void statustext(const strxxx& text);
  // A drag sub-message (1033) to the top field of a window in design,
  // with its parameter: the browser is asked first whether a drop can go
  // there (sub-message 4), then the design side's drag handling. True
  // when answered, with its answer in result; the field's own handling
  // takes what neither answers.
  virtual bool browsercandrop(tqfld* top, unsigned long lParam, uint32_t& result);
  virtual bool designdragdrop(tqfld* top, HWNDstruct* hwnd, unsigned long sub, unsigned long lParam,
                              uint32_t& result);
  // The field a designed field dropped into parent follows there, as the
  // design side orders fields by their user field numbers (null: it goes
  // first). False when the design side names none: the field goes last.
  virtual bool abovefield(tqfld* parent, tqfld* field, tqfld*& above);
  // The selection knobs of the fields selected under host are put back
  // over them after a move or an undo; with updateInspector the inspector
  // shows the selection afresh, else only its place. Nothing until the
  // design side is installed.
  virtual void resetknobs(tqfld* host, bool updateInspector);
  // The window scrolls: its design rulers forget where the mouse was.
  virtual void rulersforgetmouse(tqfld* top);
  // A container being designed paints its design's dot grid over its own
  // window, once its fill is drawn. Nothing until the design side is
  // installed.
  virtual void paintgrid(tqfld* container, HWNDstruct* hwnd, WNDpaintStruct* ps);
  // A drag's image shows (show) or goes in design: the rulers of the
  // target's window mark where the dragged outline lies, or no longer.
  virtual void rulerpositions(FLDdragDrop* drag, bool show);
  // A method selects (on) or deselects a field of top's design, the rest
  // of the selection kept: false, nothing changed, until a class editor
  // installs the design side.
  virtual bool selectfield(tqwfld* top, tqfld* field, bool on);
  // A method renumbers a field of top's design (its name goes with it):
  // false when the number cannot be given, and until the design side is
  // installed.
  virtual bool setudnumber(tqwfld* top, tqfld* field, short number);
  // A field of a class editor's design took a new name: the editors of
  // the class hear of it.
  virtual void renamed(tqwfld* top, tqfld* field);
  // The property inspector shows the attribute afresh, as a change of
  // another one changed it too.
  virtual void inspectorline(short attribute);
  // The field of the object of ident ident in the editor that has class
  // cls open, which the class's notation asks first; null when no editor
  // has it open (until a class editor installs the design side, none).
  virtual tqfld* classeditorfield(const fmtref& cls, int32_t ident);
};
flddesignservice* setflddesignservice(flddesignservice* s);
flddesignservice& flddesignsvc();

// The context menu event and its parameter carrying the menu.
inline constexpr int32_t kEvContextMenu = 58;
inline constexpr short kParmMenu = 20;

// The mouse-over values (message 1041 asks a field for the others): the
// point, in the coordinates of the field asked, and the value to fill.
struct FLDmouseOverStruct {
  qpoint point;
  fldval* result;
};
struct locptype;
// The mouse-over value what at point (global; null: the cursor's), into
// result (0 unless a value is found): 1 the notation item of the field
// under the point (or of field), flag passed to its window's notation; 4
// and 5 the horizontal and vertical place in the window's top field; 6
// the value 3 of the field's user field's parent; anything else the
// field's own answer to message 1041. noField uses no field.
void FLDevalMouseOver(const locptype& loc, short what, uchar noField, tqfld* field, fldval& result, qpoint* point,
                      uchar flag);
