#pragma once
// The window field: the top field of a window's field tree, the one that
// fills a window of the window manager (tqwnd): its kind, which becomes the
// window's number, the window it fills, closing that window, its showing in
// the desktop modes, the window commands that close several windows, the
// names its fields go by, and the undo list of the window's design changes
// (wfldundo.cpp); and the record complex fields park a field's scroll state
// and data in.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/strxxx.h"
#include "engine/edmode.h"
#include "fields/tqfld.h"

class crbtype;
class lsttype;
class strxxx;
class tqbobj;
struct fmtref;
class tqitemref;
class tqwnd;

// A design change for the window's undo list (the record of design
// message 1037 with 69): the attribute's notation item, the field, the old
// value, the action (1 attribute, 2 moved, 3 resized, 4 moved and resized,
// 5 the whole design state as a binary value), the attribute and its
// parameter, the old place and size, and for a move the parent window the
// field was in.
struct FLDundoRecord {
  tqitemref* item = nullptr;
  tqfld* field = nullptr;
  fldval* old = nullptr;
  int16_t action = 0;
  int16_t attribute = 0;
  int16_t parameter = 0;
  int16_t left = 0, top = 0, width = 0, height = 0;
  HWNDstruct* parentwnd = nullptr;
};

class tqwfld : public tqfld {
 public:
  explicit tqwfld(int32_t kind);
  ~tqwfld() override;

  int32_t fldkind() const { return kind(); }

  // The window field flags: the newest undo step was undone (redo), the
  // field is embedded in another field's window, the wrapped events
  // the field refuses, and that the window is asked to close (its close
  // box's event).
  static constexpr uchar kWfRedo = 0x01, kWfEmbedded = 0x10, kWfRefuseWrapped = 0x20, kWfClosing = 0x40;
  // The three flags of the class's design grid (its header's grid row,
  // values 3, 4 and 5).
  static constexpr uchar kWfGridFirst = 0x08, kWfGridSecond = 0x02, kWfGridThird = 0x04;

  // --- the class's header ---
  // Takes the window's settings from its class's header row: the grid row
  // (column 4: the horizontal and vertical spacing, 0 read as 8, and the
  // three grid flags), the help id (33) and the context menu name (34).
  void applyheader(crbtype* header);
  // Writes them back: the spacings of a report's field (kind 500) in
  // thousandths of an inch; its help id stays. A window field inside
  // another's tree (a subwindow) writes its object record as any field.
  void udSaveField(crbtype* record) override;
  int16_t spacing(bool vertical) const { return vertical ? mSpacingV : mSpacingH; }
  static constexpr int16_t kDefaultSpacing = 8;
  static constexpr int32_t kReportKind = 500;
  uchar& wfflags() { return mWfFlags; }
  // The colour palette of one of the window's component fields (null:
  // none); not owned.
  const void* windowpalette() const { return mExtPalette; }
  void setwindowpalette(const void* palette) { mExtPalette = palette; }
  // The desktop modes (1 design, 2 runtime, 4 both) in which the window
  // shows; 5 when made.
  int16_t desktopmask() const { return mDesktopMask; }
  void setdesktopmask(int16_t mask) { mDesktopMask = mask; }
  // The window shows exactly when its desktop modes and the program's
  // share a bit (not for an embedded field, one without its window, or a
  // window the working area keeps as it is).
  void checkDesktopMode();
  // The window's messages for the whole window: the design messages of
  // the undo list (1037 with 68 clears it, with 69 keeps a change), then
  // the field's own.
  // For a top field that is not embedded also: the size limits (the
  // field's answer, then 0) and the window's activation (134), which every
  // field below hears as message 1051.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // The window's filter of its fields' events: with kWfRefuseWrapped set,
  // an after event that wraps the window coming to the front (7), a menu
  // command (30) or a window event (31) is dropped with a beep (a null
  // event takes its place).
  void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) override;

  // --- the undo list of design changes (one step: all its lines) ---
  // Keeps a change of the record (null: nothing); action 5 replaces the
  // whole step.
  // The Edit menu is told (event 106) whenever the redo state turns:
  // after each undo, and when a new step or clearing ends a redo state.
  void saveUndo(const FLDundoRecord* record);
  // The actions of an undo line: an attribute's old value, a move, a
  // resize, a move with a resize, and a design state (a whole step).
  static constexpr int16_t kActAttribute = 1, kActMoved = 2, kActResized = 3, kActMovedResized = 4,
                           kActDesignState = 5;
  // Keeps field's present place and size as a line of the step (action
  // kActMovedResized or kActResized), so that undoing puts it back.
  void saveUndoPlace(tqfld* field, int16_t action);
  // Undoes the step: each line puts back what it kept and keeps what it
  // replaced, so a second call redoes it; the redo state turns over.
  void doUndo();
  void clearUndo();
  bool canUndo() const { return mLastUndo != 0; }
  int16_t lastUndoAction() const;
  bool redoState() const { return (mWfFlags & kWfRedo) != 0; }
  lsttype* undolist() const { return mUndo.getlist(); }
  static constexpr short kUndoColumns = 11;
  // The window the field fills (null before setWind).
  tqwnd* getwnd() const { return mWnd; }
  // The live window that holds a field (null: none).
  static tqwnd* windowOf(tqfld* f);
  // Attaches the field to w: w's field becomes this one and its window
  // number the field's kind; a new window forgets the remembered current
  // field, and a field that has its window fills it. Nothing for an
  // embedded field.
  void setWind(tqwnd* w);
  // Closes the window the field fills (ask: only when what the window
  // shows agrees; the field hears that it will close first), deleting it
  // now with restart, else between events; true when it closed. False for
  // a field with no window of its own. Kinds of windows that close in a
  // way of their own say how.
  virtual bool wClose(uchar restart, uchar ask);
  // A field event of one of the window's fields runs (on) or is over: a
  // window that can close defers a close asked for meanwhile until it is.
  // The setting before; the base keeps none.
  virtual uchar setnoclose(uchar) { return 0; }
  // Makes the field's own window, once: the root of its window's platform
  // window, filling its content (setRect). True when the field has its
  // window; false without a window or when none came.
  bool setupInWindow();
  // Places the field's window at 0, 0 over the whole content of w (nothing
  // before the field has its window).
  void setRect(tqwnd* w);

  // What the window layer asks and tells the window field as its window
  // closes (through the view the field layer installs at start-up):
  // whether the window may close (ask: what it shows is asked first), that
  // it is about to, and that it is deleted now. The base agrees, and at
  // the deletion forgets the window, which the window layer deletes; a
  // field that owns its window deletes itself (and the window with it).
  virtual bool closeInstance(uchar ask);
  virtual void windowWillClose();
  virtual void windowDeleted();
  // The help request of the whole window: question 5 for a window field
  // with no help context id of its own gives its library and the window's
  // title (the first text); question 2 (a context menu ended) is taken.
  intptr_t helpRequest(HWNDstruct* hwnd, unsigned long question, struct hlpContextInfo* info) override;

  // Closes the windows that close on a window command, from the back, each
  // asked as its close box would (wClose(0, 1)): '/' (47) every window but
  // the top one, '0' (48) every window; tool tips never. A window that
  // refuses, or that cannot close, stays and the others are still asked.
  // Other codes close nothing. 0.
  static int16_t doCloseWindowCommand(int32_t code);

  // The field this window remembers as its current field: the last of its
  // fields that was current (null: none, or it is gone).
  tqfld* getcurfield() const;
  void setcurfield(tqfld* field);
  // The field of the window whose name is name (case ignored); null when
  // none has it. A window field knows no names of its own: the kinds of
  // windows whose fields are named say how.
  virtual tqfld* findfieldbyname(const strxxx& name);
  // The user names of the window's fields: name n is the name of the
  // field whose user field number is n (1 to 16383); empty when it has
  // none. Setting a name answers false for a field of no such number.
  void getUdName(const tqfld* field, str255& name) const;
  // The name of a field a superclass defines, read in that class; false
  // when this kind of window cannot tell (the window's own list holds).
  virtual bool inheritedname(const tqfld* field, str255& name) const {
    (void)field;
    (void)name;
    return false;
  }
  bool setUdName(const tqfld* field, const strxxx& name);
  // The number whose name is name (case ignored); 0 when none.
  short findUdName(const strxxx& name) const;
  // A new field of field's number takes name: past the last name it is
  // put there; otherwise it goes in at that number and the names from it
  // on move one number up. False for a field of no such number.
  bool insUdName(const tqfld* field, const strxxx& name);
  // The name of field's number goes, the names after it moving one number
  // down; outside design mode every field of the window above that number
  // is renumbered one down with them. False when the number has no name.
  bool delUdName(const tqfld* field);
  // Name from moves to number to, the names between closing up; false
  // (nothing moved) when either number has no name.
  bool moveUdName(short from, short to);
  static constexpr int32_t kMostUdNumber = 16383;
  // Room for the names of count user fields (at most the highest user
  // field number): the list grows to count lines, empty names where it
  // had none. 0 (no error).
  short checkUdData(int32_t count);

  // The window's background objects, painted beneath its fields in the
  // order they were added. makebobj makes one from its object record;
  // null (nothing added) for a record that is not a usable background
  // object's: the window opens without it. Made in a subwindow (style
  // not null), its floating edges move by the subwindow's size difference.
  tqbobj* makebobj(crbtype* record, tqappfile* lib, const subwindowstyle* style = nullptr);
  // The background objects of a window class and its superclasses (the
  // most distant first) in the window itself (link 0), in record order, in
  // place of those the field had; each keeps its ident and user info. Text
  // calculations run at loc (the window instance's location), which the
  // field gives from then on to whatever asks where it runs. A subwindow
  // passes its style, whose size difference the floating edges take. The
  // count.
  int32_t makeBobjs(const fmtref& cls, const locptype& loc, const subwindowstyle* style = nullptr);
  bool getLocp(locptype& loc, uchar levels) const override;
  // The notation item of field (a field of this window, or the window
  // itself), which the caller owns; null here: only windows made from a
  // class have items for their fields. screen (screen coordinates, null:
  // none) is the point of the mouse event the item is made for: a field
  // that draws several controls is named as the control under it.
  virtual tqitemref* makeNotation(const locptype& loc, tqfld* field, const qpoint* screen = nullptr);
  tqbobj* addbobj(std::unique_ptr<tqbobj> object);
  // A background object added while the window runs, to holder (this
  // field, or a container field in it), at index place among its objects
  // (negative or past the end: the end, painted over the others).
  struct newbobj {
    int32_t type = 0;
    int32_t top = 0, left = 0, height = 0, width = 0;
    bool flag0 = false;  // bits 0 and 1 of the record's first flag word
    bool flag1 = false;
    int32_t place = -1;
    // In place of the type and place: the item of the object to copy (one
    // of an open window, or a window class's record).
    tqitemref* source = nullptr;
    // An external component's library and control names (type 75).
    const fldval* library = nullptr;
    const fldval* control = nullptr;
  };
  // The object made, or null when none is. A window made from a class
  // makes one; any other window field none.
  virtual tqbobj* createbobj(tqfld* holder, const newbobj& asked) {
    (void)holder, (void)asked;
    return nullptr;
  }
  // Removes object from holder's objects; false when it is none of them.
  virtual bool deletebobj(tqfld* holder, tqbobj* object) {
    (void)holder, (void)object;
    return false;
  }
  size_t bobjCount() const { return mBobjs.size(); }
  tqbobj* bobj(size_t i) const { return i < mBobjs.size() ? mBobjs[i].get() : nullptr; }
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

  // A copy of model made by the window for a drop that duplicates fields,
  // under parent with its window at r (parent's window coordinates); null
  // when the window cannot make fields, as the base cannot.
  virtual tqfld* duplicateField(tqfld* model, tqfld* parent, const qrect& r);
  // Conversions of a field's data name in this window format's location
  // (tqfld::kExcToNotation: a token becomes its text; kExcToStored: a
  // text its token; kExcApply: name takes the token given and value gets
  // the old name's). False when none can be made; a window format that
  // runs no class makes none.
  virtual bool fnxnException(fldfnxn& name, short mode, fldval& value) {
    (void)name;
    (void)mode;
    (void)value;
    return false;
  }
  // The class editor's field of a component object: record of class cls
  // made as a component field numbered number, with its ident and name,
  // under parent; null when the window cannot make fields, as the base
  // cannot.
  virtual tqfld* makecomponentobject(const fmtref& cls, short number, int32_t ident, const strxxx& name,
                                     crbtype* record, tqfld* parent, const locptype& loc);

  // A window's top field never becomes current itself.
  uchar needsCurfld(int32_t code) override;
  // The base's flags; a top field that is not embedded is then never a
  // tab stop and never current: its fields are.
  void setFlags() override;

  // Shows rect (screen coordinates) on the window's design rulers: as a
  // point the mouse position (left -1: none), else the outline of a drag,
  // drawn into dc when one is given. Only the design editors have rulers:
  // the base shows nothing.
  virtual void updateRulerPositions(qrect& rect, uchar isPoint, HDCstruct* dc);
  // Design code 36 asks a field's top field to show marks on its rulers:
  // the mode the second parameter, what it shows the third (a drag, a
  // rectangle with the context to draw it in, or the mouse's point).
  static constexpr unsigned long kDesignRulers = 36;
  // A field of the design took another number (old, new): the class's
  // editor moves its record to match.
  static constexpr unsigned long kDesignRenumbered = 67;
  static constexpr unsigned long kRulersDrag = 1, kRulersRect = 2, kRulersPoint = 3;
  struct rulerrect {
    qrect* rect;
    HDCstruct* dc;
  };

  // The window's default (type 1) or cancel (type 2) button, or the global
  // default (3); a type the window has none of is asked of the field above.
  tqfld* getButton(uint32_t type) override;
  // Gives field the role of type: a field that cannot hold one (not a push
  // button, or a picker) turns the request into making the window's
  // default button the global default. Type 1 with no global default makes
  // the new default button the global one too.
  void setButton(tqfld* field, uint32_t type);
  // 1 when field is the window's default button, 2 its cancel button, 3
  // the global default, else 0.
  int32_t hasButton(tqfld* field);

  // A fresh ident for an object made while the window is open, one no
  // object of the window has; 0 when this window field hands out none (a
  // window without a class).
  virtual int32_t nextident() { return 0; }
  // The code the window was opened with (window instances; 0 otherwise).
  virtual short getmodal() const { return 0; }
  // The window's enter-data mode (kEdmodeOff, kEdmodeEnter, kEdmodeFind
  // for a prompted find, -1 not set yet) and whether the main file had a
  // current record when the mode was last set. Only window instances
  // enter data: the others answer kEdmodeOff.
  virtual edmodetype getedmode() const { return kEdmodeOff; }
  virtual uchar getcurrec() const { return 0; }

  // The window commands.
  static constexpr int32_t kCloseOthers = '/';
  static constexpr int32_t kCloseAll = '0';

 protected:
  tqwnd* mWnd = nullptr;
  // The window's own background objects, as message 1042 hands them out.
  std::vector<std::unique_ptr<tqbobj>>& ownbobjs() { return mBobjs; }

 private:
  // The background objects painted into hwnd follow its change of size
  // by their float edges (nothing for a move only, or a window that keeps
  // its children in place).
  void floatBobjs(HWNDstruct* hwnd, const WNDwindowPosStruct& pos);
  // Event 106 for the window: the Edit menu offers Undo or Redo anew.
  void editMenuChanged();
  // The field of a unique id, this one or one below it; null when gone.
  tqfld* findunique(int32_t unique);
  // Undoes one line of the step; true when a field moved or the design
  // state was swapped.
  bool undoline(int32_t line);

  uchar mWfFlags = 0;
  const void* mExtPalette = nullptr;
  int16_t mSpacingH = kDefaultSpacing, mSpacingV = kDefaultSpacing;
  int16_t mDesktopMask = 5;
  qlist mUndo;
  int16_t mLastUndo = 0;
  std::vector<std::unique_ptr<tqbobj>> mBobjs;
  std::unique_ptr<locptype> mLoc;  // where the window's calculations run, once known
  std::vector<str255> mUdNames;  // index n - 1: the name of user field n
  tqfld* mCurField = nullptr;
  int32_t mCurUnique = 0;  // mCurField's unique id: a field made at its address later is not it
  tqfld* mDefaultButton = nullptr;  // (each kept with its unique id, as mCurField)
  int32_t mDefaultUnique = 0;
  tqfld* mCancelButton = nullptr;
  int32_t mCancelUnique = 0;
};

// A field's scroll state and data parked while a complex field uses the
// field for something else: save, work, restore, each half on its own.
struct tCPLXsaved {
  tqfld* field = nullptr;
  HWNDstruct* hwnd = nullptr;
  fldval data;
  long vpos = 0, hpos = 0;
  long vmin = 0, hmin = 0;
  long vmax = 0, hmax = 0;
  long vpage = 0, hpage = 0;
  static constexpr uchar kHadFocus = 0x01, kDataParked = 0x02, kScrollParked = 0x04;
  uchar flags = 0;

  explicit tCPLXsaved(tqfld* f);
  // Keeps the focus flag, both bars' positions and ranges, then leaves the
  // bars at the field's range starts (clearBasics).
  void doSaveBasics();
  // Both bars get a range of one step from the position, page 1; with
  // clearFocus the field loses its focus flag. Drawn once at the end.
  void clearBasics(long hposition, long vposition, uchar clearFocus);
  void doRestoreBasics();
  // The field's data moves into the record and back.
  void doSaveData();
  void doRestoreData();
};
