#pragma once
// The window-format field: a window field whose fields are made from the
// object records of a window class, with the walk over those fields, the
// event handler methods an event of one of them tries in turn, and the
// answers the method engine asks of fields through its services (the
// handlers of a field's events and their default actions, and redrawing
// the fields that show a field or variable). The open window instance
// (tqfWndopen) is one.
//
// A field is made for each record of the class's field list with its
// user field number, the field or variable it shows and its method
// number, placed in the container its record names: the field class of
// its type (entry and masked entry fields, check boxes, radio buttons,
// push buttons, button areas, pictures, pop-up menus and lists, drop
// lists, combo boxes, scroll and group boxes, tab strips, report fields,
// subwindows, component fields and background objects), a plain field
// for the types whose class is not built yet (lists, multi-line entry
// fields, complex grids, tab and page panes, tree lists, grids, icon
// arrays and headed lists among them; a complex grid's takes the grid's
// kind). A grid nested in a complex grid, and a complex grid or subwindow
// below too many fields, is made as the error field of its message.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "fields/rowpaint.h"
#include "fields/tqwfld.h"
#include "library/fmtref.h"
#include "platform/types.h"

class appfmt;
class edvarstype;
class strxxx;
class tqcFld;
class tqcmd;
class appinst;
class crbtype;
class lsttype;
class superinst;
class tqfToolGroup;
class tqitemref;
class valpasstype;
struct locptype;

// The containers of its class a field moves into once made (not yet its
// parents while the class's fields are made), and the complex grids among
// them.
struct wrenclosure {
  int32_t fields = 0;
  int32_t grids = 0;
};

class tqfWrfmt : public tqwfld {
 public:
  // Handler kinds: a field's (or the window's) event method, a control
  // method that receives the events of the fields below it.
  static constexpr short kEventMethod = 300;
  static constexpr short kControlMethod = 301;
  // The stage of the handler walk after which nothing is left.
  static constexpr short kLastStage = 6;
  // Idents of objects made while the window is open start above this.
  static constexpr int32_t kFirstIdent = 1000;
  // The class header's column of the last ident the class handed out.
  static constexpr short kHeadLastIdent = 2;
  // The error a field shows in place of a complex grid inside a complex
  // grid, or of a string or data grid inside one.
  static constexpr int16_t kErrGridInGrid = 4078;

  tqfWrfmt(int32_t kind, const fmtref& cls);

  const fmtref& getfref() const { return mRef; }
  // The library of the class shown (null for an empty reference).
  tqappfile* hostlibrary() const override { return mRef.app; }
  // The instance whose methods the events of the fields run; null when
  // there is none.
  virtual appinst* getwinst() const { return nullptr; }

  // Makes the fields of the class's field list (line n: user field number
  // n), their data names read at loc. Records the field list does not
  // hold, and a class that cannot be read, make none.
  void makeFields(const locptype& loc);
  // The container of each record of a class's field list (index n: record
  // n; 0: the window itself), as the open window places its fields: a link
  // to no record, to itself, or one that would put a field inside itself
  // is none. Index 0 is unused.
  static std::vector<short> containers(appfmt& fmt);
  // Adds a field of field type type (a field type, not a background
  // object's nor a component's) at top, left with height and width (0:
  // a small default) inside container (null: the window) after its last
  // field, while the window is open: the class is not changed. It takes
  // the number after every field's and a default name, and shows its data.
  // Null when the type cannot be made, no number is left or no instance
  // runs in this window format (a subwindow that shows no class). With a
  // field next given (a field directly in the container) the new field
  // goes just before it in the order of the fields, or just after it with
  // after; a field elsewhere makes none. firstflags are the low bits of
  // its record's first flag word (bit 0 hides it, bit 1 disables it). An
  // external component (type 14) is made of the component library and
  // control name (none when they name no installed field component).
  tqfld* addfield(tqfld* container, int32_t type, int32_t top, int32_t left, int32_t height, int32_t width,
                  const locptype& loc, tqfld* next = nullptr, bool after = false, uint32_t firstflags = 0,
                  const fldval* library = nullptr, const fldval* control = nullptr);
  // The same for a field made from what an item names: a copy of a field
  // of an open window, as it is now, or a field of a window class's
  // record; it runs that field's methods. Null, too, for an item that
  // names neither.
  tqfld* addcopy(tqfld* container, tqitemref* item, tqfld* next = nullptr, bool after = false);
  // A copy of a field of the window (a drop that duplicates fields): made
  // from the model's record of the class with what the model is now, under
  // parent at r (parent's window coordinates), with the number and name a
  // field added gets. Null when no number is left or no instance runs.
  tqfld* duplicateField(tqfld* model, tqfld* parent, const qrect& r) override;
  // A field's data name converted in the window's location: a token
  // (a binary value) to the text of what it names, a text to its token (an
  // empty text: the token of no name), or the token given taken as name
  // with the old one's token given back.
  bool fnxnException(fldfnxn& name, short mode, fldval& value) override;
  tqfld* makecomponentobject(const fmtref& cls, short number, int32_t ident, const strxxx& name, crbtype* record,
                             tqfld* parent, const locptype& loc) override;
  // The field after f among the fields directly in the window, in the
  // order they were made (from null the first); false (f null) after the
  // last. A subwindow is followed by its own fields, walked the same way;
  // the fields inside other containers are not visited. Every field of the
  // window's tree (not those of its subwindows) is belowChild(f, 1, 0).
  bool nextall(tqfld*& f);
  // The field of unique number unique among this field and every field
  // below it, those of the subwindows inside (at any depth, in containers
  // too) included; null when none.
  tqfld* findunique(int32_t unique);
  // The field of user field number n; null when none. The fields of a
  // subwindow inside are the subwindow's.
  tqfld* fldfromnum(short n);
  // The field of number: a number from 1000 on is a field's ident (its
  // record's, or the fresh one of a field made while the window is open),
  // found among the fields of the class level inst runs at (see
  // wantedlevel); a smaller one is a user field number. Null when none.
  tqfld* getfld(int32_t number, superinst* inst);
  // Where the methods of window's field of user field number field live
  // (its method number), for the instance that runs them; false when the
  // window has no such field. setwseqn moves them.
  static bool getwseqn(tqfWrfmt* window, short field, int32_t& place);
  static void setwseqn(tqfWrfmt* window, short field, int32_t place);
  // The item of window's field of number (as getfld finds it for inst),
  // named in inst's location and owned by the caller; null without one.
  static tqitemref* fieldnotation(tqfWrfmt* window, appinst* inst, short number);
  // The field whose name in the class is name (case ignored), in the
  // order of nextall; among fields of several class levels the one of the
  // level wanted wins (see preferlevel). Null when none.
  tqfld* findfieldbyname(const strxxx& name) override { return findfld(name, nullptr); }
  // The same, the level wanted that of inst when inst is a level of this
  // window's instance, else the instance's own class (0).
  tqfld* findfld(const strxxx& name, superinst* inst);
  // Whether field's name is name (case ignored); a field with no name is
  // named by its field number (its ident).
  bool namedas(const tqfld* field, const strxxx& name) const;
  // The class level wanted by a lookup at inst (see findfld).
  short wantedlevel(const superinst* inst) const;
  // Whether a field of class level candidate found by name replaces the
  // one of level best found before, the level wanted being wanted (a
  // field of that level wins at once): the nearest level above the one
  // wanted is preferred, and only without one the lowest level below.
  static bool preferlevel(short candidate, short best, short wanted);
  // Every field shows its data again.
  void setdata(uchar redraw);
  static constexpr uchar kState4ListLine = kFLDstate4ListLine;
  // Parameter n of a notation call as a data name, resolved where this
  // window format's methods run, else where the window format around it
  // runs, and so on outward; false (name empty) when none resolves it.
  bool getparmval(tqitemref* item, short n, valpasstype& vp, fldfnxn& name);
  // The field a notation item names: an open window's item its window, a
  // field item its field; null for any other item.
  static tqfld* getNotationField(tqitemref* item);
  // Makes the field an item names current (a window's item names the
  // window itself), or the field it tabs to when it cannot be current: the
  // event that does so is pushed on the running stack. False when neither
  // field exists.
  static bool makecurrent(tqitemref* item);
  // A background object of a type (a background object's or a text's, not
  // a component's), or a copy of one an item names, added to holder while
  // the window runs: made from a record of its own with a fresh ident, at
  // its place among the holder's
  // objects, once a container holder consents; a height or width of 0 is
  // 16 (a line's stays 0). Null without an instance.
  tqbobj* createbobj(tqfld* holder, const newbobj& asked) override;
  // The record a background object added takes: the copied object's, or
  // a new one of the type and place asked; null for none.
  std::unique_ptr<crbtype> bobjrecord(const newbobj& asked);
  // The object leaves holder's objects, a container holder told first.
  bool deletebobj(tqfld* holder, tqbobj* object) override;
  // The window a method at loc runs in: the subwindow or window of its
  // instance, else the top window (null when none is open).
  static tqfWrfmt* getcurwrfmt(const locptype& loc);
  // The window format whose fields an instance's are: the subwindow of a
  // subwindow's instance, the window of a window's; null for any other.
  static tqfWrfmt* formatofinst(appinst* inst);
  // The number of an event's field (number, of window format wf) as the
  // current window of loc sees it: number when wf is that window, else the
  // number of the field directly below it on the way up from wf (an event
  // inside a subwindow is one of the subwindow field); 0 when wf is not a
  // field or not inside that window.
  static int32_t getedwcfldno(const locptype& loc, int32_t number, tqfWrfmt* wf);
  // Old-style enter-data handling of event for field: when the event has
  // an old-style completion that the field accepts or that ends the wait,
  // fills vars for it (setedvars) and answers true; handled says whether
  // the event counts as handled.
  bool oldedwc(tqfld* field, const tqcFld& event, edvarstype& vars, uchar& handled);
  // Fills vars for an event of type and code of field number of window
  // wf, with text and a copy of cmd, and starts it. useCurrent: the
  // current field is the event's field (the event's own goes in second
  // place); withName: the text is the name of the field's data; inGrid:
  // the field lies in a complex grid.
  // The user field number of field and, in wf, the window-format field
  // it lies in (the nearest above it); a field in none gives its field
  // number and wf null, no field 0 and wf null.
  static int32_t numfromfld(tqfld* field, tqfWrfmt*& wf);
  static void setedvars(edvarstype& vars, int32_t type, int32_t code, tqfWrfmt* wf, short number,
                        const strxxx& text, tqfld* field, const tqcmd* cmd, bool useCurrent, bool withName,
                        bool inGrid);
  // Whether field is this field or one of its fields (a window-format
  // field inside it among them, whose own fields are not).
  bool ownfield(tqfld* field);
  // The notation item of field (a field of this window, or the window
  // itself: the open window's item); the caller owns it. Null for a field
  // of no window. screen: as tqwfld::makeNotation.
  tqitemref* makeNotation(const locptype& loc, tqfld* field, const qpoint* screen = nullptr) override;
  // The same as the notation of a current object asks for it. A field of
  // a tool group is the group (a drop list, combo box or font box without
  // a point: the group at the field's top left corner), except that with
  // current it stays itself while the group has no current tool. With
  // checkPrivate, the fields of a window whose instance is private to
  // another task are named as no window holds them: a tool group's by the
  // group's toolbar instance, any other by nothing (null).
  tqitemref* makeNotation(const locptype& loc, tqfld* field, bool checkPrivate, bool current,
                          const qpoint* screen = nullptr);

  // The attributes of field (a field of this window) that its item is
  // asked for: the operation op (get, assign, can assign) of attribute,
  // sub-item extra, the call's parameters in vp. True when answered
  // (value set); the item answers what is left.
  bool fldattrib(tqitemref* item, tqfld* field, short attribute, short op, short extra, valpasstype& vp,
                 fldval& value);

  // The list field shows (its data names a list), null when none; a
  // subwindow shows none of its own.
  static lsttype* shownlist(tqfld* field);
  // The list data names, null when it names none.
  static lsttype* listof(fldfnxn& data);

  // The next event handler of an event of field (a field of this window or
  // the window field itself); stage starts at 0 and is 6 once nothing is
  // left. inst receives the level that runs it, cls its class, group and
  // method where it is, kind 300 or 301, fieldNumber the user field number
  // the handler is told (0: none). True when one was found. The order: a
  // field's event method, its container's control method, the window's
  // control method, the task's control method; for the window itself its
  // event method, then the task's control method. Control methods of the
  // window and the task take only the events their event lines name.
  bool getEventHandler(int32_t code, tqfld* field, superinst*& inst, fmtref& cls, short& fieldNumber,
                       short& group, short& method, short& kind, short& stage);
  // The same walk for an event of a toolbar's group of tools w (field: w
  // or a field of it), whose methods its instance runs. For w itself:
  // nothing unless a tool's event runs (w has the tool's method list
  // then), else its event method as a field, told the tool's ident, then
  // its own control method for the events its lines name. For a field
  // of w: its event method; then, when its container is a field inside w,
  // that container's control method, or for a drop list, combo box or
  // font box directly in w the group's control method (told the tool's
  // ident) and nothing after (any other field directly in w has no
  // container stage); then the control methods of the open window the
  // group is in and of the task.
  static bool toolgroupEventHandler(tqfToolGroup* w, int32_t code, tqfld* field, superinst*& inst, fmtref& cls,
                                    short& fieldNumber, short& group, short& method, short& kind, short& stage);

  // Sends the fields below this one their construct messages (destruct
  // clear) or their destruct messages through inst, each container's
  // fields before the container when constructing and after it when
  // destructing; constructing goes from the last field made to the
  // first, destructing from the first to the last. A subwindow's content
  // goes through its own instance. The walk stops when inst goes (false
  // then).
  bool constructfields(appinst* inst, uchar destruct);
  // Removes field (a field of this window's class, a subwindow among them,
  // not one of a subwindow's own fields) while the window is open: a
  // container it is in (other than this field) hears that it goes, it and
  // the fields inside it (a subwindow's contents, those it keeps aside
  // too) hear their destruct messages, then it goes, taking its name with
  // it (the fields numbered after it move one number down). The class is
  // not changed. False, nothing done, for any other field.
  bool deletefld(tqfld* field);
  // A fresh ident for an object made while the window is open: one above
  // the last handed out. The count starts, when the fields are made, at
  // the last ident the class handed out, and never below 1000; the class
  // itself is not changed.
  int32_t nextident() override;
  int32_t lastident() const { return mLastIdent; }
  // The last ident a class has handed out: its header's count, raised to
  // the largest ident its records hold (a class made without the count
  // has some).
  static int32_t classlastident(appfmt& fmt);
  // The class's header row (null when it keeps none), the counter's home.
  static crbtype* classhead(appfmt& fmt);
  // The record of fmt (the class the window shows) field was made from:
  // the one of its ident, or in a class whose records carry none the one
  // of its user field number; 0 for a field of no record of fmt (one
  // added while the window is open, one of a superclass).
  static short classrecord(appfmt& fmt, const tqfld* field);

  // A press on the field's own window (active, not read-only, not in
  // design) takes the mouse; the release while it has it is the field's
  // click, a double click its double click. The rest is a plain field's.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

  // Whether the window format works for lib, so that it closes with it:
  // lib holds its class or one of the class's first nine superclasses, or
  // a subwindow in it needs lib.
  bool needsApp(const tqappfile* lib) const override;

  // The scroll range of the field's window reaches the lowest and the
  // rightmost of its fields' windows (where they stand unscrolled) and of
  // its background objects, in steps of the scroll unit; in design one
  // page more. Nothing without a window or for a subwindow in design.
  void updatescrollrange();
  // A field's window that moved (1040) and the window's own size or place
  // (71) bring the scroll range up to date. A change of size of a window
  // with a background picture (71) repaints the window whole. 1042, the
  // container protocol's question for the window's own background objects,
  // puts the array into wParam's target (a BOBJarray*) and their count into
  // lParam's (a size_t), answering 1; a null target is left alone.
  // In design, kMsgFieldItem (1044) gives the class's object item of the
  // field in lParam (wParam 0), or of the first selected field at or
  // below it, the window itself when lParam is none (wParam 1).
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqwfld::WndProc;
  static constexpr unsigned kMsgBackObjects = 1042;
  // The object item of a field of this window in design, in the class
  // that defines it (a design wrapper's: the background object's of this
  // class); null for a field that is not one of the class's. The caller
  // owns it.
  tqitemref* designitem(tqfld* field);
  // The object item of the first selected field at or below below (the
  // window's when below is none or not of this window), in design.
  tqitemref* selecteditem(tqfld* below);
  // The class that defines field, and the level of the instance that runs
  // it (null without an instance): this window's for its own fields, the
  // levels of the field's class level up for an inherited one (by its
  // method place's level with methods set). False when there is no such
  // level.
  bool getFieldClass(uchar methods, const tqfld* field, superinst*& inst, fmtref& cls) const;
  // The number of field's record in the class that defines it; 0 when it
  // cannot be told.
  short definednumber(const tqfld* field) const;
  bool inheritedname(const tqfld* field, str255& name) const override;

  // Whether painting hwnd goes through one buffer that erases, paints the
  // field and then its background objects: only its own window, and only
  // when it has background objects or a background picture (a skin).
  bool paintsoffscreen(HWNDstruct* hwnd) const;
  // Such a window erases nothing here (its painting does); any other is
  // erased as a plain field within the area being drawn (nothing, false,
  // when there is none).
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  // Painted off screen: the part of the client the update needs is
  // erased, the skin drawn over it, the field painted and then every
  // background object, the first added first (those after lie on top).
  // Any other window paints as a plain field.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 protected:
  // The item of what holds field of this window: its container, or, for a
  // field directly in a subwindow, the subwindow; null for a field
  // directly in an open window. In design the class's object item of it,
  // as the window-format field it lies in gives it (kMsgFieldItem). The
  // caller owns it.
  tqitemref* containeritem(const locptype& loc, tqfld* field);
  // The background objects in field (this window's own for itself) and in
  // every field below it are painted at the next pass.
  void redrawobjects(tqfld* field);
  // The class shown changes (a subwindow's): its fields are made again.
  void setfref(const fmtref& cls) { mRef = cls; }

 private:
  // The number and the default name of a field added while the window is
  // open (0: none left).
  int32_t freenumber(appfmt& fmt);
  static str255 newname(appfmt& fmt, int32_t number);
  // What each record of fmt moves into (index n: record n), by the
  // containers in gives.
  static std::vector<wrenclosure> enclosures(appfmt& fmt, const std::vector<short>& in);
  // Makes the field of user field number n and ident from record (null:
  // a plain field) under parent after the sibling after, named name. A
  // class editor's inherited field gives its inherited number: it keeps
  // that in place of a user number (line n of fmt still gives its method
  // owner). A field within containers of its class (while the class's
  // fields are made) counts them among the fields above it: a complex grid
  // or subwindow too deep, or a grid inside a complex grid, is made as the
  // error field of its message.
  tqfld* make1fld(appfmt& fmt, short n, int32_t ident, crbtype* record, tqfld* parent, tqfld* after,
                  const strxxx& name, const locptype& loc, int32_t inherited = 0, wrenclosure within = {});
  // Makes a field from record while the window runs: the number after
  // every field's, a fresh ident and a default name, inside container
  // (this window or a field in it) after the sibling after. A container
  // other than the window holds the record's link and is asked first (a
  // field that holds no children refuses: null), and hears of the field
  // once made. The field runs its methods from a method list of its own,
  // holding a copy of group from of class methods (none: an empty list);
  // it shows its data and hears its construct message. A record of
  // methods' class in another library is refiled first (inlibrary). Null
  // when no number is left or no field is made.
  tqfld* create1fld(appfmt& fmt, crbtype* record, tqfld* container, tqfld* after, const locptype& loc,
                    const fmtref& methods = fmtref{}, short from = 0);
  // A record of what model is now (over its class record when it is a
  // field of this window); null when none can be made.
  std::unique_ptr<crbtype> modelrecord(appfmt& fmt, tqfld* model);
  // The record a field made from an item takes, with the class and the
  // group of the methods it runs (see addcopy).
  struct fieldsource {
    std::unique_ptr<crbtype> record;
    fmtref methods;
    short from = 0;
  };
  bool sourceof(tqitemref* item, fieldsource& source);
  // Where a field added to container goes (see addfield): its owner, null
  // when it cannot go there, and in place the sibling it follows.
  tqfld* addplace(tqfld* container, tqfld* next, bool after, tqfld*& place);
  // A record of model that names no variable takes the one of the record
  // model was made from, in the class that defines it; nothing for a
  // model of no record (one added while its window is open).
  static void takedataname(tqfld* model, crbtype* record);
  // What waits to be painted in field's window (this window's for
  // itself) is painted now.
  void paintnow(tqfld* field);
  // The ident count starts at the class's last ident.
  void startidents(appfmt& fmt);
  // Field old (a field of this window) gives way to a field made from
  // record with its number, name and place, which runs a copy of group
  // from of class methods as a field made while the window runs does;
  // false, old kept, when no field can be made.
  // A record of methods' class (the class it comes from) in another
  // library names the file classes there by their numbers: it is made
  // anew with this library's numbers for the same names first.
  bool replacefield(tqfld* old, crbtype* record, const fmtref& methods = fmtref{}, short from = 0);
  // A copy of record, of a class of library source, whose references to
  // the file classes of source name this library's file classes of the
  // same names: a one-record view of source notes the names of the file
  // classes the record uses and, moved into this library, turns them into
  // this library's numbers. Null when a view cannot be made.
  std::unique_ptr<crbtype> refiled(crbtype* record, tqappfile* source);
  // Record as this library names its file classes: record itself when
  // methods' class (the one it comes from) is of this library or none,
  // else its refiled copy, which moved keeps. Null when none is made.
  crbtype* inlibrary(crbtype* record, const fmtref& methods, std::unique_ptr<crbtype>& moved);
  // Record, of methods' class (another class than this window's), names
  // that class's variables: this window's class takes over those it lacks
  // and the record names this class's. Its running instance has no
  // storage for the new ones (a field naming one shows nothing); the next
  // instance has. False when they cannot be merged.
  bool takevariables(crbtype* record, const fmtref& methods);
  // Field f, just made while the window runs, takes a method list of its
  // own holding a copy of group from of class methods, shows its data and
  // hears its construct message; false when a construct method removed it.
  bool startfield(tqfld* f, const fmtref& methods, short from);
  // Field f hears that it goes: its container first, then f and the fields
  // inside it their destruct messages. False when that removed it already.
  bool retirefield(tqfld* f);
  // The class and method group the methods of model live in, for its own
  // window's instance; false when it has none there.
  static bool modelmethods(tqfld* model, fmtref& methods, short& from);

  // The class row the fields were made from when the superclasses'
  // fields are merged into it (the instance's); null otherwise.
  crbtype* fieldsrow() const;

  fmtref mRef;
  int32_t mLastIdent = kFirstIdent;
  // While the class's fields are made: the subwindows made, with their
  // names, which build what they show once every field is in its
  // container (so that the containers above count in their nesting).
  std::vector<std::pair<class tqfSubwindow*, str255>>* mUnbuilt = nullptr;
};
