#pragma once
// The window class editor (window 400) and the remote form class editor
// (window 401): the class shown as its window in design, every field a
// live field the developer selects, moves, sizes, aligns, numbers, cuts,
// copies, pastes and deletes, new fields drawn from the component store,
// and the design written back into the class when the editor saves.
//
// The editor's fields are the design while it is open; the class record
// is brought up to date (saved without writing) before anything reads the
// class, and written to the library when the editor closes or saves. A
// change of the field lists (a field added, pasted or deleted) goes into
// the class and the fields are made again from it, so that numbers,
// idents, names and container links always agree with the class.

#include <cstdint>
#include <vector>

#include "core/util/designmove.h"
#include "core/util/keys.h"
#include "engine/method/aparr.h"
#include "ide/designsel.h"
#include "ide/tqffmtref.h"
#include "windows/wndopen.h"

class FLDdragDrop;
class appfmt;
class fldfnxn;
class fldval;
struct compStoreEntry;
class tqfld;

class tqfWndMod : public tqfWndopen, public classwindow {
 public:
  // kind: kEditWindow or kEditRemoteForm.
  tqfWndMod(const fmtref& cls, int32_t kind);
  ~tqfWndMod() override;
  tqfWndMod(const tqfWndMod&) = delete;
  tqfWndMod& operator=(const tqfWndMod&) = delete;

  // Opens the editor of kind on cls, or brings the one open on it to the
  // front: 0, or the error the class command reports (1551 for a private
  // class, the error of reading the class).
  static int16_t open(int32_t kind, const fmtref& cls);
  // The editor open on cls (window or remote form), or null.
  static tqfWndMod* find(const fmtref& cls);
  // The editor a window is filled by, or null.
  static tqfWndMod* ofwindow(tqwnd* w);
  bool isRemoteForm() const { return fldkind() == kEditRemoteForm; }
  // The class's read-only state as the editor shows it (its title marked,
  // its fields locked); setreadonly takes the class's state afresh.
  bool isreadonly() const { return mCls.isReadOnlyClass(); }
  void setreadonly();
  // The title: the title resource with the library prefix and the class
  // name, marked for a read-only class.
  void settitle();
  // The open field list shows this editor's fields.
  void showInFieldList();
  int16_t regerror() const { return mRegError; }

  // --- the class ---
  // Puts the design into the class record; store: the library writes the
  // class too. 0 or the error of writing. Nothing after a revert.
  int16_t dosave(uchar store);
  // The class changed underneath: the fields are made again from it.
  void rebuild();
  // Forgets every change not saved: the class is read again from the
  // library and the editor shows it afresh.
  void revert();
  void flushclass(tqappfile* app, int32_t cls) override;
  void redraw(tqappfile* app, int32_t cls) override;

  // --- the selection ---
  std::vector<tqfld*> selection();
  void selectAll(bool on);
  // The field of user number n (0: none).
  tqfld* fieldof(int16_t n);

  // --- new fields ---
  // Adds a field (or background object, types 64 and up) of type at r
  // (the window's client coordinates, right and bottom inclusive): with
  // sized the field takes r, else its type's own size from r's top left.
  // It takes the defaults of its type, a fresh ident and its default
  // name, and is selected alone; an external component's store entry
  // names its component. Its number, 0 when none was made.
  int16_t newField(int32_t type, const qrect& r, bool sized, const compStoreEntry* component = nullptr);

  // --- editing the selection (each one undo step where it moves) ---
  // Moves (or, sizing, sizes by the right and bottom) every selected field
  // that is not locked; the top field snaps each move to the grid.
  void moveSelected(int32_t dv, int32_t dh, bool sizing, bool undoStep = true);
  // The arrangement commands: each side asked takes the reference
  // rectangle's (the selection's union); centring and same size.
  void alignSelected(bool left, bool top, bool right, bool bottom);
  void centerSelected(bool vertical);
  void sameSizeSelected(bool height);
  void evenSpaceSelected(bool vertical);
  // Deletes the selected fields: true when any went.
  bool deleteSelected();
  // The Edit menu's Clear: nothing while a selected field is locked;
  // else the selection goes and the first field after it among its
  // siblings that was not selected (else the last before it) is
  // selected. True when anything went.
  bool doClear();
  // The clipboard: the selected fields' records (copy), then deleted
  // (cut); paste adds the clipboard's fields with fresh idents and names
  // that do not clash, placed by offset (pixels) from where they were,
  // and selects them. False when nothing was copied or pasted.
  bool copySelected();
  bool cutSelected();
  bool paste(int32_t offset) { return paste(offset, offset); }
  // Whether the clipboard holds fields a paste takes.
  static bool fieldOnClipboard();
  // Deletes the field or background object whose record has the ident:
  // only its line goes (the fields after it are numbered again by the
  // design); false when neither list has it.
  bool deleteField(int32_t ident);
  bool paste(int32_t dv, int32_t dh);
  // The dot grid over a paint of window (the design's or a container's in
  // it) while it is shown: every step pixels, a step doubled until its
  // dots lie at least 8 apart, moved with the window's scrolling (its
  // offsets less whole steps, getGridScrollAdjust).
  void paintGrid(HWNDstruct* window, WNDpaintStruct* ps);
  void getGridScrollAdjust(HWNDstruct* window, int32_t& horizontal, int32_t& vertical);
  static int32_t gridDrawingStep(int32_t step);
  // Every container field of the design drawn again (the grid changed).
  void invalContainers();
  // The design message's copy and paste of classes (62, 63): a temporary
  // class of the editor's library holding the selected fields and those
  // inside selected containers (inherited ones left out), those in the
  // window moved by the move-size record's top and left, in the
  // clipboard's form when asked (an empty reference: nothing copied; the
  // caller releases it with releaseCompStoreFmtField); and every field
  // and object of such a class added to the design the same way, its
  // fields selected. False when nothing was pasted.
  fmtref copySelectedFields(const DSGNmoveSizeInfoStruct* info, bool clipboardForm);
  bool pasteFields(const fmtref& from, const DSGNmoveSizeInfoStruct* info, bool clipboardForm);
  // Design message 65: the live field of record number (0: of every
  // record that has none yet, the fields made selected); 66: field made
  // again from its record. The field's number (1 for all), 0 for none.
  int32_t createField(int32_t number);
  int32_t createNewFields();
  bool remakeField(tqfld* field);
  // The numbers of the design's fields, containers' before those inside.
  void walkNumbers(std::vector<int16_t>& numbers);
  // The container links (column 29's low word; its high word stays) of
  // copy, made from source with a part of its records numbered from 1: a
  // link to a field copied along names its number in the copy, any other
  // becomes 0 (the record lies in the window).
  static void resetObjLnks(appfmt& source, appfmt& copy);
  // The same for a copy whose fields are copies of the source's fields
  // copied, numbered from 1 in their order (idents of their own).
  static void resetObjLnks(appfmt& copy, const std::vector<short>& copied);
  // The records pasted into cls from object number objects and field
  // number fields to the ends of their lists, from a copy numbered from
  // 1: a link to a container of the copy moves on by base (the field
  // count before the paste); a record of the copied window takes link.
  static void resetObjLnks(appfmt& cls, short base, int32_t link, short objects, short fields);
  // The records from first to the end of its list that lie in the window
  // (those in a container stay) move by offset, side by side: the same
  // value on opposite sides moves, different values size.
  static void adjRects(appfmt& cls, short first, const qrect& offset);
  // The fields show their numbers (else their names).
  void showNumbers(bool on);
  bool numbersShown() const { return (mModFlags & kNumbersShown) != 0; }

  // A context-menu command of the design (message 1031): the arrangement
  // lines 501 to 511, the order lines 601 (first) and 602 (last), delete
  // (3), the rulers (21), field numbers (22), the field list (23), the
  // class methods (25), the class opened as a running window (27), and the
  // lines designmenu::windowcommand runs.
  // False for any other.
  bool localCommand(int32_t command);
  // A line chosen from the context menu: the command runs, and then the
  // Edit menu is brought up to date for the current field (whatever the
  // command did to the selection or the clipboard shows there).
  bool contextCommand(int32_t command);
  // The method editor opens at field's methods, the design saved first
  // (not written): false when none opened.
  bool doFieldMethods(tqfld* field);
  // The number the class keeps field's methods under: its own for the
  // class's field; for an inherited one the holder of its name (made
  // when there is none). 0, the message shown, for an inherited field
  // without a name (25161) or whose name another field shares (25160).
  short methodHolder(tqfld* field);

  // --- the grid ---
  int16_t gridH() const { return spacing(false); }
  int16_t gridV() const { return spacing(true); }
  void setGrid(int16_t h, int16_t v);
  // One step of the grid (2 to 200): false, nothing changed, for any
  // other; the same step changes nothing.
  bool horzGrid(int32_t step);
  bool vertGrid(int32_t step);
  bool showsGrid() const { return (const_cast<tqfWndMod*>(this)->wfflags() & kWfGridFirst) != 0; }
  bool snapsSizes() const { return (const_cast<tqfWndMod*>(this)->wfflags() & kWfGridSecond) != 0; }
  bool snapsMoves() const { return (const_cast<tqfWndMod*>(this)->wfflags() & kWfGridThird) != 0; }
  void setGridFlags(bool show, bool snapSizes, bool snapMoves);
  // Snaps a move or size of field to the grid (design code 19).
  void snapAdjRect(tqfld* field, DSGNmoveSizeInfoStruct& move);
  // The nearest grid position of p with step s: ties go to the lower line.
  static int32_t nearestGrid(int32_t p, int32_t s, int32_t offset = 0);

  // --- mouse and keys of the design ---
  // A mouse message of the design (screen coordinates) on field (this
  // editor for the window's own area): true when taken. A drag moves the
  // selection, or with option held at the press places a copy of it where
  // it is dropped.
  bool designMouse(tqfld* field, unsigned msg, const qpoint& screen, uint16_t modifiers);
  // A key down of the design: the arrow keys move (with control: size) the
  // selection, by the grid with shift; delete and backspace delete it;
  // command with A, C, X and V select all, copy, cut and paste.
  bool doDesignKey(const qkey& key);
  // A drop of the component store on the design (message 1033 sub-codes
  // 4 and 2): the drag names a field type.
  bool storeDrop(unsigned long sub, void* drag, uint32_t& result);
  // The field type a drag from the component store carries, or -1: the
  // drag's source is a field of the store's window (1600) and its value
  // the field type as a number (types 64 and up: background objects).
  static int32_t storeFieldType(void* drag);
  // A drop of a catalog field on the design: the store's entry for the
  // kind of field the item makes (on a remote form the form fields
  // library's component) becomes a new field, its data name the item.
  bool catalogDrop(unsigned long sub, void* drag, uint32_t& result);
  // The data name a drag carries as notation, as a reference (false:
  // none, or not a name this class can use).
  bool draggedref(FLDdragDrop* drag, fldfnxn& ref) const;
  // A tile dragged out of the component store and let go at a point of
  // the desktop over this editor: a new field of the tile's type lands
  // there (its number, 0 for none); a component's entry names its library
  // and control.
  int16_t dropStoreTile(int32_t type, const qpoint& desktop, const compStoreEntry* component = nullptr);
  // A window class let go from the class browser at a point of the desktop
  // over this editor: a subwindow field showing that class lands there
  // (a remote form class in a remote form editor), named by the class's
  // name, with its library's name before a dot when it is another
  // library's. Its number; 0 for none made (another kind of class, the
  // class the editor designs, a read-only class or a place that refuses
  // it).
  int16_t dropWindowClass(const fmtref& cls, const qpoint& desktop);
  // The editor whose window is under a point of the screen, or null.
  static tqfWndMod* editorat(const qpoint& screen);
  // The rectangle a new field of type takes without a size drawn (top
  // and left 1), and placed for a drop at point (client coordinates).
  static qrect getDefaultRect(int32_t type);
  static qrect dropRect(int32_t type, const qpoint& point);
  // The innermost container of the design under a point of the screen
  // (null: none) that is neither selected nor inside a selected field, and
  // whether it refuses a drop there: a new field of fieldtype from the
  // component store, or (-1) the selected fields.
  tqfld* containerat(const qpoint& screen);
  bool refusesdrop(const qpoint& screen, int32_t fieldtype);
  // Fields dropped at a point of the screen go into the container under it
  // (the window itself when there is none), keeping their places on the
  // screen; a field inside another of them goes with it. A complex grid
  // takes each into the cell under it (and a member moved inside it into
  // its new cell); one where no cell is goes to the window. The design is
  // written again when one moved.
  void homeDropped(const std::vector<tqfld*>& fields, const qpoint& screen);

  // The class's attributes the editor answers first: its name (1) and the
  // grid: shown (418),
  // snapping moves (419) and sizes (420), the steps across (421) and down
  // (422). The rest are the window's.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The design messages 62 to 66 (see copySelectedFields, pasteFields,
  // newField, createField, remakeField).
  uint32_t classMessage(unsigned long sub, unsigned long argument, DSGNmoveSizeInfoStruct* info);
  // The notation item of an object of the design (message 1044): the
  // class's for the editor itself, a tool group or toolbar and what has
  // none; its menu bar or status bar property for those; else the object
  // of the outermost subwindow it lies in, or its own (a remote form's
  // objects stand for themselves). The caller's to delete.
  tqitemref* notationItem(tqfld* object);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Closing saves the design into the library.
  bool wClose(uchar restart, uchar ask) override;
  void windowDeleted() override;
  // The rulers along the top and left, shown when the class was last
  // designed with them shown; the design's drags mark them.
  void showRulers(bool on) { mRulers.show(this, on); }
  bool rulersShown() const { return mRulers.shown(); }
  void updateRulerPositions(qrect& rect, uchar isPoint, HDCstruct* dc) override { mRulers.mark(this, rect, isPoint, dc); }
  // The design reads its data names at the class's location.
  const locptype& designloc() const { return mLoc; }

 private:
  // Whether the window's kind (405), a style (406 to 408, 424, 426, 431,
  // as the kind and the bits allow) or a property of the window (411 to
  // 415, 425, 1092; not for a window of kind 4) can be assigned: false
  // for another attribute.
  bool canAssignWindowAttribute(short attribute, bool& can);
  // The window's kind (405) and styles (406 to 408, 424, 426, 431)
  // assigned to the class as its notation assigns them, the design window
  // taking the class's boxes again.
  static bool isWindowStyle(short attribute);
  // The class's own flags (411 to 414), read and assigned in the class.
  static bool isClassFlag(short attribute);
  bool assignWindowStyle(tqitemref* item, short attribute, valpasstype& vp, fldval& result);
  // Attribute 407 got or assigned: the editor's own style407 (turned on
  // only where the window's kind and styles allow it).
  static constexpr short kAttSizes = 407;
  bool sizesAttribute(tqitemref* item, short op, valpasstype& vp, fldval& result);
  // The fields of from (the design copied) at lines pasted into fmt,
  // linked among themselves and placed by the offset: their numbers in
  // pasted.
  // The class variables the pasted records show in from, taken over.
  void carryVariables(const fmtref& from, const std::vector<int16_t>& pasted);
  static void pasteCopy(appfmt& from, const std::vector<short>& lines, appfmt& fmt, int32_t dv, int32_t dh,
                        std::vector<int16_t>& pasted);
  // The two ways a new field is made: from a template of the store
  // library (field number of class source; 0 when it cannot be copied) or
  // with the defaults of its type.
  int16_t templateField(appfmt& fmt, const fmtref& source, short number, const qrect& r, bool sized);
  int16_t defaultField(appfmt& fmt, int32_t type, const qrect& r, bool sized, const compStoreEntry* component);
  static constexpr uchar kNumbersShown = 0x01, kClosingNoSave = 0x02;
  void putgrid(int16_t h, int16_t v, bool show, bool snapSizes, bool snapMoves);
  // A change of the field lists is one undo step: the design state before
  // it is kept, and undoing swaps it with the present one.
  void keepDesignState();
  bool swapDesignState(fldval& kept);
  // The fields made afresh from the class, then those of the numbers
  // given selected.
  void remake(const std::vector<int16_t>& select);
  // The selection's union (client coordinates of the top field's window).
  qrect selectionRect();
  qrect clientRect(tqfld* field);
  void sendMove(tqfld* field, DSGNmoveSizeInfoStruct move);
  void rubberBand(const qpoint& from, const qpoint& to, bool draw);

  fmtref mCls;
  locptype mLoc;
  designrulerpair mRulers;
  int16_t mRegError = 0;
  uchar mModFlags = 0;
  // Whether the class's window may be sized (attribute 407): kept here
  // while the editor is open, its design window being sized regardless,
  // and given to the class when the design is saved.
  bool mStyle407 = true;
  // A press of the design under way.
  struct press {
    tqfld* field = nullptr;
    int32_t unique = 0;
    qpoint start{0, 0};
    qpoint last{0, 0};
    bool dragging = false;
    bool band = false;
    bool bandShown = false;
    // Option held at the press: the drag duplicates the selection.
    bool duplicate = false;
    // When the press came (sixtieths of a second).
    uint32_t ticks = 0;
  } mPress;
};

// A new window class takes the defaults of a new window (title, style,
// the default window colours, no pattern) and its first place (top 30,
// left 55, bottom 190, right 500).
void gInitialNewForm(appfmt& fmt);

// The least distance (pixels, either way) a press must move to drag.
inline constexpr int32_t kDesignDragThreshold = 3;
// A press held this long (sixtieths of a second) drags on any move.
inline constexpr uint32_t kDesignClickTicks = 30;

// The editor of a window class, and of a remote form class, opened on cls
// or brought to the front: 0, or the error the class command reports.
int16_t doWndmod(const fmtref& cls);
int16_t doRemoteFormMod(const fmtref& cls);
