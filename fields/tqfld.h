#pragma once
// The field base class: a field's kind and number, its place in the field
// tree of its window (parent, siblings, children), its state flags, the
// validity test that tells a live field from one that is gone, the field or
// variable it shows with the value it shows of it, the number of its
// methods, and its look and helps as its record and the notation set them
// (text settings, border, pattern, float, cursors, tooltip, user info).
// A field is also the window procedure of one child window of the window
// layer (setup makes it): that window's messages become its painting, its
// mouse and key handling and the field events they raise (fldwnd.cpp).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/notation/attops.h"
#include "fields/defaultcolours.h"
#include "fields/fieldstyles.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/types.h"
#include "sdk/msgcodes.h"

class FLDdragDrop;
class handle;
struct FLDdroppedFiles;
struct FLDscrollTip;
struct DSGNmoveSizeInfoStruct;
class crbtype;
class qlist;
struct locptype;
class appinst;
class tqappfile;
class tqcmd;
class tqfld;
class tqitemref;

// What a design drag would drop into a container (design code 29): a new
// field of a type of the component store (fieldtype 0 and up), or the
// fields selected in the design of the top field from (fieldtype -1).
struct DSGNdropQuery {
  int32_t fieldtype = -1;
  tqfld* from = nullptr;
};
class tqwfld;
class tqwnd;
class valpasstype;

// The creation parameters of a field: those of the field itself, and those
// of the window setup makes for it.
struct FLDcreateStruct {
  FLDcreateStruct() = default;
  // A new child of parent, after its last child; with a model (a child of
  // parent), one that takes the model's number and place: after it among
  // the children, over its window's rectangle when it has one.
  FLDcreateStruct(tqfld* parent, tqfld* model);

  uint32_t kind = 0;              // 0: 1025
  int32_t fieldnumber = 0;
  tqfld* parent = nullptr;        // the field to insert under
  tqfld* insertafter = nullptr;   // the sibling to follow; null: first child
  uchar flags = 0;                // 0x01 design mode
  // --- the field's window ---
  tqfld* replace = nullptr;       // a field whose window the new one takes over
  HWNDstruct* parentwnd = nullptr;  // the window the field window is made in
  OSwindow* port = nullptr;       // with no parent window: the top-level window whose root it is
  WNDborderStruct border;         // its first word is the border kind
  uint32_t style = kWSfield;
  uint32_t exstyle = 0;
  int32_t componentid = 0;        // not 0: a component of the parent window
  uint32_t backvalue = 0;         // 254: the parent's background
  qrect rect{0, 0, -1, -1};       // in the parent window's client coordinates
};

// What an enclosing subwindow hands the fields it shows: the text settings
// of those that take their text from it, and how far its fields move with
// the edges their float bits name.
struct subwindowstyle {
  qfnt font;
  uchar style = 0;
  uint32_t colour = 0;
  int32_t hoffset = 0, voffset = 0;
};

// The creation record of a field made from its object record.
struct FMTcreateStruct : FLDcreateStruct {
  static constexpr uchar kAddOffset = 0x01, kRectGiven = 0x02, kSingleField = 0x04;
  uchar fmtflags = 0;
  int16_t udnumber = 0;       // the field's number in its window instance
  int32_t inheritance = 0;    // 0, or the number and class level of an inherited field
  int16_t container = 0;      // the container record the field belongs to (0: the top level)
  qrect offset{0, 0, 0, 0};   // added to the rectangle with kAddOffset
  const subwindowstyle* inherited = nullptr;  // null, or the enclosing subwindow's

  // Moves r, a rectangle the record gives, by the offset (with kAddOffset)
  // and, in a subwindow shown at another size than its class, the edges
  // floats names (0x1 left, 0x2 right, 0x4 top, 0x8 bottom) by the
  // difference: the object stands already floated.
  void offsetrect(qrect& r, uint32_t floats) const;
};

// The record of message 1037 with 26: a child's rectangle to convert, and
// the direction.
struct FLDadjustRect {
  qrect* rect;
  uchar toWindow;
};

class tqfld : public WNDprocClass {
 public:
  // The record may be null. Links the field under the record's parent.
  explicit tqfld(FLDcreateStruct* create);
  // Unlinks the field and destroys its children.
  virtual ~tqfld();
  tqfld(const tqfld&) = delete;
  tqfld& operator=(const tqfld&) = delete;

  // True for a live field; false for null and for a field that is gone.
  static bool isValid(const tqfld* field);
  // Live and still the field that had the unique id (not a new field made
  // where a gone one was).
  static bool isValid(const tqfld* field, int32_t unique) { return isValid(field) && field->mUnique == unique; }

  int32_t kind() const { return mKind; }
  int32_t fieldnumber() const { return mNumber; }
  int32_t uniqueid() const { return mUnique; }
  tqfld* parent() const { return mParent; }
  tqfld* firstchild() const { return mFirstChild; }
  tqfld* lastchild() const { return mLastChild; }
  tqfld* nextsibling() const { return mNext; }
  tqfld* prevsibling() const { return mPrev; }

  // Links the field under parent after the sibling (null: as the first
  // child); with neither the field stands alone.
  void insert(tqfld* parent, tqfld* after);
  // Unlinks the field from its siblings; every ancestor forgets it. The
  // field keeps its parent.
  void remove();

  // The nearest field, this one included, that stands for a field of a
  // user window class; null when none.
  tqfld* getUdField();

  // The descendant of that number (depth first, in sibling order) defined
  // at the class level (kAnyLevel: at any); the insides of subwindows and
  // toolbars are never searched. Null when none, reported (text 1210 with
  // the number) when report is set.
  tqfld* findChild(int32_t number, uchar report, int16_t level);
  static constexpr int16_t kAnyLevel = static_cast<int16_t>(0x8000);
  // The class level the field was defined at (low 15 bits).
  void setclasslevel(int16_t level) { mClassLevel = level; }
  int16_t classlevel() const { return static_cast<int16_t>(mClassLevel & 0x7FFF); }
  // Steps at to the next field below this one in tree order (null at:
  // the first child); children only with descend, a subwindow's only with
  // intoSubwindows too. False (at null) when the walk is back at the top.
  bool belowChild(tqfld*& at, uchar descend, uchar intoSubwindows);
  // The field of the window or of the nearest window above it that has
  // one; null when none.
  static tqfld* getValidField(HWNDstruct* h);

  // The nearest field, this one included, that is a window field (the top
  // of the tree a window holds); null when there is none.
  tqwfld* getWrfmtField();
  // The nearest field that hosts a class of its own (isClassHost), this
  // one included with includeSelf; null when none, error 1066 raised when
  // report is set.
  tqfld* getWrfmtField(uchar report, uchar includeSelf);
  // The kinds of the class editors of window classes and of remote forms.
  static constexpr int32_t kWindowEditorKind = 400, kRemoteFormEditorKind = 401;
  // A class editor (of either kind) or a field that isWrfmtField.
  bool isClassHost() const;
  // The library of the class the field hosts; null when it hosts none (a
  // field that is no class host, or whose class reference is empty).
  virtual tqappfile* hostlibrary() const { return nullptr; }
  // The user field number (the number of the field among its window
  // instance's fields; 0: none) and the descendant of that number, found
  // as findChild finds one at any level.
  int16_t udnumber() const { return mUdNumber; }
  void setudnumber(int16_t number) { mUdNumber = number; }
  tqfld* udFindChild(int16_t number);
  // A class editor's inherited field: the inheritance word of its record
  // (its record number in the class that defines it in the low 15 bits,
  // the class level above); 0 for the class's own fields, which go by
  // their user number.
  int32_t inheritednumber() const { return mInheritedNumber; }
  void setinheritednumber(int32_t word) { mInheritedNumber = word; }
  // A field that stands for one background object in a class editor.
  bool isBobj() const;
  // Whether the field holds fields of its own that it places (a subwindow,
  // a scroll box, a tab pane, a complex grid).
  virtual bool isContainer() const { return false; }
  // Whether the field's window belongs to the development environment: its
  // top field is a window instance whose task is one of its tasks.
  bool isIdeWindow();
  // Whether the field works for lib, so that its window closes with it.
  virtual bool needsApp(const tqappfile* lib) const { (void)lib; return false; }
  // The task of the instance of the nearest class host, this field
  // included; the built-in task when there is none or it has no instance.
  appinst* getTask();
  // The field's task is made the active task, as far as it may be.
  void checkToTop();
  // Told to the group field when the windows of its group are about to
  // close. The base does nothing.
  virtual void groupWillClose() {}
  // The mirror of belowChild: last child, previous sibling, then up.
  bool aboveChild(tqfld*& at, uchar descend, uchar intoSubwindows);
  // The outermost ancestor: the top field of the field's window.
  tqfld* getWField();
  // Whether a direct child has that field number.
  bool isChild(int32_t number) const;
  // Moves the field to be the first child of parent; its window (frame
  // or field window) goes into the parent's field window.
  void setParent(tqfld* parent);
  // Puts next in this field's place: next to it among its siblings, its
  // window just behind this field's, with every button role this field
  // holds; then deletes this field. Nothing for null, a field that is
  // gone, or the field itself.
  void replace(tqfld* next);
  // The field's window (frame or field window) goes into its parent
  // field's window where it stands now on the screen, behind the window
  // there of its nearest earlier sibling: a field linked into a container
  // takes its place among the container's windows. The place the field
  // keeps moves with it, into the parent's coordinates.
  void moveWindowIntoParent();
  // The child after which a field numbered number belongs: the children
  // of one side stand in ascending order (the fields, up to kMostUdNumber,
  // then the background objects), so it is the last child, inherited and
  // unnumbered ones passed over, whose user number is not above number;
  // null when the field belongs first. getAboveHwnd does the same over the
  // children whose window (frame or field window) lies in parent, and
  // gives that child's window.
  tqfld* getAboveField(int16_t number) const;
  HWNDstruct* getAboveHwnd(int16_t number, HWNDstruct* parent) const;
  // A field that hosts a class of its own: a window instance (700), a
  // subwindow (1051), a tool group (1055) or a design tool group (1068).
  bool isWrfmtField() const;
  // The nearest field, this one included, of a window instance (700);
  // null when none, error 1066 raised when report is set.
  tqfld* getWndopenField(uchar report);
  // The nearest field, this one included, of a window class editor (400
  // or 401); null when none.
  tqfld* getWndModField();

  // --- the data the field shows ---
  // The field or variable the field shows; false (out emptied) when it
  // shows none.
  virtual bool udGetFnXn(fldfnxn& out);
  // The field comes to show ref (at its location; empty: nothing).
  void setdataname(const fldfnxn& ref);
  // Shows the data again: the value of the field or variable is read
  // afresh into the field, then its children show theirs. Headless, what a
  // field shows is that value; drawing it (redraw) waits for a display. A
  // field that shows nothing, or whose data cannot be read, shows an empty
  // value.
  virtual void udSetData(uchar redraw);
  // Every child, from the first, shows its data (and its children theirs).
  void childrenSetData(uchar redraw);
  const fldval& getshown() const { return mShown; }

  // The field's method number: bits 0 to 14 the method list (the group of
  // its class that holds its methods), bits 16 to 30 the class level.
  int32_t getmethodnumber() const { return mMethod; }
  void setmethodnumber(int32_t number) { mMethod = number; }

  // State flag bytes 1 to 6.
  uchar& state(int byte) { return mState[byte - 1]; }
  uchar state(int byte) const { return mState[byte - 1]; }

  // --- the current field ---
  // The field that receives keys and edit commands (null: none). Set by
  // window work (main thread); notation reads it on the turn's stack too.
  static tqfld* smCurField;
  // Makes field (null: none) the current field: the old one's parents hear
  // that it lost it, the new one's that it gained it, and its window
  // remembers it as that window's current field. Nothing happens when
  // field is current already. A field told of the change may make another
  // field current: that change finishes the work and this one stops.
  // Answers field.
  static tqfld* setCurField(tqfld* field);
  // The one way the field side brings the Edit menu up to date: event 106
  // for field (null: the current field), which its handlers hear first;
  // the event's default action (doEditMenuEvent) hands it to the menus.
  static void updateEditMenu(tqfld* field);
  // The Edit menu is brought up to date for this field (updateEditMenu):
  // with always, or while it is current; a field the user does not work
  // in changes nothing in the menu.
  void setEditMenu(uchar always);
  // Keeps the current field in line with the top window: with no top
  // window there is none; a current field of another window gives way to
  // the field the top window remembers, or else to the first field of the
  // top window in tab order. With instancesOnly, only a top window that is
  // a window instance is looked at. With sendEvents, the window that comes
  // to the top gets its to-top event (once until another window was on
  // top), else a field that became current its before-field event (once
  // until another field was current). True when the current field changed
  // or an event was sent.
  static uchar checkCurField(uchar checkVisible, uchar instancesOnly, uchar sendEvents);
  static uchar followFocus(uchar checkVisible, uchar result);
  static bool moveFromHidden(tqfld* current);
  static uchar finishCheck(tqwnd* top, uchar checkVisible, uchar sendEvents, uchar result);
  // The top field of the top window as checkCurField last found it (null
  // while that window is minimised or there is none); a new one is told it
  // became it, the old one that it stopped being it. False when field is
  // the group field already. Main thread (window work) only.
  static tqfld* smGroupField;
  static bool setGroupField(tqfld* field);
  virtual void groupFieldChanged(uchar became) { (void)became; }
  // A user field (or one of the fields inside it) was entered and its
  // before-field event has run: what follows it (a grid announces its
  // current cell); nothing in the base.
  virtual void userEntered() {}
  // The field and the fields inside it count as one for the before-field
  // event: its methods hear it only as the first of them is entered.
  static constexpr uchar kState6OneBefore = 0x40;
  // Told to a field's parents when field became (gained) or stopped being
  // the current field; the base passes it on to its own parent.
  virtual void curFieldChanged(tqfld* field, uchar gained);
  // Whether an event of code may make the field current.
  virtual uchar needsCurfld(int32_t code);
  // The first field of this subtree that takes a tab (descend: its
  // children are asked first, in tab order, or backwards with listOrder);
  // null in design mode, when the field's window is not visible, or when
  // none takes one. The third flag is not read.
  virtual tqfld* needsTab(uchar descend, uchar listOrder, uchar unused);
  // The field after start in tab order (null start: the current field, else
  // the top field of the top window): with descend, start's own tab field
  // first; then, outwards from start, the tab fields of its siblings after
  // it (before it with listOrder). Null when the window field is reached
  // with none found. stop is never set yet: it stands for the complex grids
  // that end the search themselves.
  static tqfld* nextTab(tqfld* start, uchar descend, uchar listOrder, uchar& stop);
  // A container that sets the tab order of the fields inside it (a
  // complex grid steps through its rows): nextTab asks it for the field
  // after from, one of its fields, before looking outwards; null passes
  // the search on, stop set ends it without a field. The base sets none.
  virtual bool ownsTabOrder() const { return false; }
  virtual tqfld* nextTabField(tqfld* from, uchar backward, uchar& stop) {
    (void)from;
    (void)backward;
    stop = 0;
    return nullptr;
  }
  // The next field that entering a field gives its before-field event is
  // told again, as if no field had had it yet.
  static void forgetBeforeField();
  // The field has its first before-field event again.
  void forgetHadBefore() { state(2) &= static_cast<uchar>(~kState2HadBefore); }

  // --- button roles ---
  // Only push buttons hold a button role: the default button (type 1) and
  // the cancel button (type 2) of their window, and the one global default
  // button (type 3), kept by window work on the main thread.
  static constexpr int32_t kPushButtonKind = 1032;
  static tqfld* smDefaultButton;
  // While set, the global default button stays (main thread, as above).
  static uchar smDefaultButtonLock;
  // The button of the type of the nearest window field above (type 3: the
  // global default); null when none.
  virtual tqfld* getButton(uint32_t type);
  // What a push button answers: its button mode (1 default, 2 cancel; 0
  // for any other field), whether it is a picker (which holds no role),
  // and whether it shows itself as the default button or pressed.
  virtual int32_t userButtonMode() const { return 0; }
  virtual bool isPicker() const { return false; }
  // A push button that can take the keyboard focus (no other field).
  virtual bool canFocus() const { return false; }
  virtual void setDefaultButton(uchar on, uchar redraw);
  virtual void hilite(uchar on);
  // A push button below root of that mode, enabled and visible, found from
  // the last child back, then inside each child in turn; result is left
  // when it is set already.
  static void findButtonForMode(int32_t mode, tqfld* root, tqfld** result);

  // --- the focus ---
  // The field with the keyboard focus (null: none), normally the current
  // field; set and read by focus and key work on the main thread only.
  static tqfld* smFocusField;
  // Makes field (null: none) the focus field: the old one loses it
  // (killFocus) before its parents hear of it, the new one's parents hear
  // of it before it gains it (setFocus). Nothing while a change is under
  // way, nor when field has the focus already.
  static void setFocusField(tqfld* field);
  // Told to a field's parents when field gained or lost the focus; the
  // base passes it on to its own parent.
  virtual void focusFieldChanged(tqfld* field, uchar gained);
  // The field shows it has the focus (has-focus set), or no longer;
  // gaining it, a field inside another is scrolled into its view.
  // Gaining it, the field's window also comes above its siblings' and,
  // with the focus border option on for a field that shows it, it shows
  // the focus border; losing it, the border and the extra border go and
  // the window goes back behind the window of the sibling it follows.
  virtual void setFocus();
  virtual void killFocus();
  // Told when the field passed the check of being left (it stored its
  // value) but the after event was then discarded: the field stays current
  // and goes on being edited.
  virtual void leaveDiscarded() {}
  // The application's focus border option (start-up sets it; main thread).
  static uchar smFocusBorderOn;
  static constexpr uchar kState5FocusBorder = 0x20;
  bool hasfocus() const { return (state(2) & kState2HasFocus) != 0; }

  // --- events and states ---
  // The field's own handling of an event before its methods run: a field
  // may put a command in replacement that takes the event's place (the
  // caller runs and deletes it). Nothing when replacement is set already.
  // The base has no handling of its own.
  virtual void sendc(int32_t code, const qkey& key, tqcmd*& replacement);
  // A child's event on its way up (from: the field whose event it is;
  // wrapped: the code an after event wraps, else 0). A field that must
  // see its children's events may put a command in replacement to take the
  // event's place. The base does nothing.
  virtual void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement);
  // An event of the field on its way: the field's own handling (sendc),
  // then, unless that took the event's place, its parent's sendp, or for a
  // field without parent its own. value is the event's value.
  void sendEvent(int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement, int32_t value = 0);
  // While an event is on its way through sendEvent, its value (a queued
  // click's position in the text, ...); 0 outside it.
  static int32_t eventvalue();
  // The field brings what it allows in line with its states and its
  // window's enter-data mode. The base does nothing.
  virtual void udVisChanged();
  // The user's read-only (invisible) state of the field or of a field
  // above it.
  bool udReadOnly() const;
  bool udInvisible() const;
  bool isReadOnly() const { return (state(2) & kState2ReadOnly) != 0; }
  void setReadOnly(bool on);

  // The window procedure's messages a field answers headless: 0 for a
  // message the field does not handle. Field kinds answer the Edit menu's
  // command (kMsgEditCommand with wParam 2 and the command in lParam:
  // 1 undo, 2 cut, 3 paste, 4 copy, 5 clear, 6 select all).
  virtual intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam);
  static constexpr int32_t kMsgEditCommand = msgcodes::kMsgMenuCommand;
  // Standard message n reaches a field as field message kStdMessage + n.
  static constexpr int32_t kStdMessage = 0x10000;
  // The standard messages every field hears (stdMessAll), by what sends
  // them; wParam and lParam are the message's two arguments.
  enum eStdMessCode : int32_t {
    // Data was examined, the debugger acted, a search class was edited, or
    // a window class's objects were asked for.
    kStdRefresh = 0,
    kStdDateFormatsChanged = 1,
    // A library's window (2) or report (3) font table changed (wParam its
    // library).
    kStdWindowFontsChanged = 2,
    kStdReportFontsChanged = 3,
    // A field event ran: a click brought a window to the front.
    kStdWindowToFront = 6,
    kStdTextPasted = 8,
    // A library or a field's value was saved, or the build mode changed.
    kStdSaved = 9,
    kStdFoundItem = 10,
    // The trace log changed; an object of a class changed (its editors
    // rebuild their lists of the class's objects).
    kStdObjectChanged = 11,
    // The debugger's message window, breakpoints, method tables, method
    // lines, field menus, build mode and selection.
    kStdDebugMessageWindow = 13,
    kStdDebugBreakpoints = 14,
    kStdDebugMethodTables = 15,
    kStdDebugMethodLines = 16,
    kStdDebugFieldMenus = 17,
    kStdDebugBuildMode = 18,
    kStdBuildMode = 19,  // wParam the new mode
    kStdRuntimeCommand = 20,
    kStdDebugSelection = 21,
    kStdMixedCaseNames = 25,  // wParam the library
    // A field's method was run by a command (27); objects were brought to
    // the front or sent to the back, or a window class's order changed
    // (31).
    kStdFieldMethodRun = 27,
    kStdOrderChanged = 31,
    // A library closed (28) or opened (29), or its private attribute
    // changed (wParam the library).
    kStdLibraryClosed = 28,
    kStdLibraryOpened = 29,
    kStdColourDropped = 34,
    kStdComponentsReloaded = 35,  // wParam 6006 or 0
    kStdPageSetupChanged = 36,
    kStdBackgroundPicture = 37,
    // The preferences changed: the units of measurement (centimetres or
    // inches) among them.
    kStdUnitsChanged = 38,
    // The method editor moved its execution location: the calculation and
    // field-name entry fields take the one it carries (wParam a locptype*).
    kStdLocation = 40,
    // The pictures were loaded again; outside design a field puts its own
    // cursor, when it has one, on its window again.
    kStdReapplyCursor = 41,
    kStdWindowHeaderChanged = 43,
    // The design side copied a line of a class (styles came into a
    // library with a copied field).
    kStdLineCopied = 47,
    // A class is about to go: window instances and the window and report
    // design windows are asked whether they use it.
    kStdClassInUse = 48,
  };
  // The design window messages (the code in wParam) a field being designed
  // sends and hears.
  static constexpr unsigned kMsgDesign = 1037;
  // Window message 28680: a field selected in design has the knobs of its
  // design placed anew.
  static constexpr unsigned kMsgResetKnobs = 28680;
  // Design code 24: the field shows what it shows in design (its number)
  // afresh.
  static constexpr unsigned long kDesignRepaint = 24;
  // Design code 17: does the field take fields dropped into it (a
  // container answers 1; a plain field 0).
  static constexpr unsigned long kDesignTakesFields = 17;
  // Design code 29: does the container refuse what a design drag would
  // drop into it (lParam a DSGNdropQuery): 1 refuses; a container that
  // does not answer takes it.
  static constexpr unsigned long kDesignRefusesDrop = 29;
  // Design codes of the selection and its knobs: the rectangle the knobs
  // go around (3, a line's end points), a move or resize (6) and the
  // outline it draws on the way (7), both with a DSGNmoveSizeInfoStruct;
  // the knobs left the top field (11); is the field a line (28); clear the
  // top field's undo step (68).
  static constexpr unsigned long kDesignKnobRect = 3, kDesignMoveSize = 6, kDesignFeedback = 7,
                                 kDesignKnobsLeft = 11, kDesignIsLine = 28, kDesignClearUndo = 68;
  // The notices a container field hears about its children: window message
  // kMsgContainer with the notice in wParam: the place of a child about to
  // be replaced (1), may a child be made (2), a child was made (3), a child
  // is about to go (6, the field in lParam). A plain field answers 1 to 3
  // with 0 and codes 4 and 5 with -1.
  static constexpr unsigned kMsgContainer = 1043;
  static constexpr unsigned long kContainerPlace = 1, kContainerMayAdd = 2, kContainerObjectMade = 3,
                                 kContainerChildGoes = 6;
  // A child was made from its class record as its window was made (the
  // field in lParam, the record in extra): a container that places its
  // children by their record (a tab pane's panes) takes it where it names.
  static constexpr unsigned long kContainerFromRecord = 7;
  // Window message kMsgFieldItem to the window field of a class editor:
  // the notation item of the field in lParam (wParam 0), made for the
  // caller into the tqitemref* that extra points to (null: none).
  static constexpr unsigned kMsgFieldItem = 1044;
  // A help request (a help context record in the second parameter): 1
  // show a help text, 2 a context menu ended, 3 one starts, 5 the help
  // context.
  static constexpr unsigned kMsgHelpRequest = 1045;
  static constexpr unsigned long kHelpShowText = 1, kHelpMenuEnded = 2, kHelpMenuStarts = 3, kHelpContext = 5;
  // Sends standard message code to every field of every open window, front
  // to back, each window's top field before the fields below it.
  static void stdMessAll(int32_t code, intptr_t wParam, intptr_t lParam);

  // --- the field's window ---
  // Makes the field's window as the record says (once: a field that has
  // its window keeps it): in the record's parent window, as a component of
  // it when the record names one, or taking over the window of the field
  // the record replaces (with its button roles; that field goes). The
  // field becomes the window's procedure. False when no window came.
  virtual bool setup(FLDcreateStruct* create);
  // The look a field has before its record gives more: the erase in the
  // window text colour over the window colour, solid, and the standard
  // field font in the plain style and the window text colour. Each field
  // class gives its own; applying a record starts with them.
  virtual void setDefaults();
  // Whether setup made the window and it is still there.
  bool haswindow() const { return (state(1) & kState1HasWindow) != 0; }
  HWNDstruct* hwnd() const { return mHwnd; }
  // The window that frames the field window, else the field window: what
  // is moved, shown, hidden and destroyed.
  HWNDstruct* frameHwnd() const { return mFrameHwnd ? mFrameHwnd : mHwnd; }
  // The field of a window of the layer (null: the window's procedure is
  // not a live field).
  static tqfld* fromHwnd(HWNDstruct* h);

  // The window layer's messages. Messages a field class does not take go
  // to the base, which maps them to the operations below; field messages
  // (from 1024) first to the headless WndProc above.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

  // Painting: the area of the field window (null: all) needs painting.
  virtual void inval(const qrect* r);
  // Invalidates the field window (client), the frame window with its
  // frame and its window components (frame), and with children the same
  // for every field below. Nothing without the field's window.
  void invalHwnds(uchar client, uchar frame, uchar children);
  // The child windows of the field window drawn on its background (their
  // field uses its parent's, or their background value is the parent's)
  // are redrawn, and theirs below them; a child with both scroll bars is
  // redrawn whole.
  void invalParentEraseChildren();
  // A repaint held back: the client area and or the frame of a visible
  // field are marked to be repainted, and every field above it marked as
  // having a child to repaint; paintInvals turns the marks of the field
  // and those below it into redraws, checkInvals those of every open
  // window.
  void setInval(uchar client, uchar frame);
  void paintInvals();
  static void checkInvals();
  static constexpr uchar kState3ChildInval = 0x10;
  static constexpr uchar kState3ClientInval = 0x20;
  static constexpr uchar kState3FrameInval = 0x40;
  // Paints the field; true when painted. The base paints nothing over its
  // background.
  virtual bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps);
  // The design look of the field in the rectangle (null: the window's
  // client area), moved by the window's scroll: its number while the
  // design shows numbers, else its name (its data name when it has none).
  // Nothing for a background object.
  void paintDesign(HWNDstruct* hwnd, HDCstruct* dc, qrect* r);
  // The field's name in its window class at the top of rect, placed by
  // spec's justification; with useDataName a field without a name shows
  // its data name.
  void paintFieldName(HDCstruct* dc, const qrect& rect, const GDItextSpecStruct& spec, uchar useDataName);
  // The one-pixel dotted grey frame just inside a rectangle that shows
  // where a frameless object lies while it is designed; an inherited
  // object's frame is in the designer's colour for inherited items.
  static void paintGrayFrame(HDCstruct* dc, const qrect* r, uchar inherited = 0);
  // The designer's colour for inherited items (the preferences', resolved).
  static uint32_t inheritedColour();
  // Fills the field's client area with its background (its colours and
  // pattern, or its parent's when it uses the parent's background).
  virtual bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc);
  // The field drawn for a row of a list or grid that is not being edited:
  // the list's current line is the row, and the paint goes where the
  // field's window paints (a grid's paint of its child). The field's own
  // data and state are as before afterwards. The base shows its data
  // afresh through its data name and paints, with a list or without; a
  // class that takes the row from the list paints nothing without one.
  virtual bool paintData(HWNDstruct* hwnd, qlist* list, uchar keepHighlight);
  // What the field shows for a row of list: the list's column for the
  // field's data at the list's current line, else the data's own value.
  // False when the field shows no data.
  bool rowvalue(qlist* list, fldval& out);
  // A data column changed in a line of a list (0: the list as a whole);
  // a field that shows the list's lines brings them up to date. The base
  // does nothing.
  virtual void colChanged(const fldfnxn& changed, int32_t line);
  virtual bool eraseBackGroundRect(HWNDstruct* hwnd, HDCstruct* dc, qrect& r);
  // The erase with the pattern's rows moved down by rowshift pixels (its
  // row at the rectangle's y is the pattern's row y + rowshift); answers
  // the pattern filled, 0 when the erase was a colour or the theme's.
  uint16_t erasePatternRect(HWNDstruct* hwnd, HDCstruct* dc, const qrect& r, int32_t rowshift);
  // The background colour, foreground colour and pattern of the erase.
  virtual void getEraseDetails(uint32_t& back, uint32_t& fore, uint16_t& pattern);
  // The text settings change: the field repaints (message 1029).
  bool setTextSpec(const GDItextSpecStruct& spec);
  // In a subwindow the field takes the subwindow's font, style and text
  // colour, keeping its alignment; elsewhere nothing changes.
  void takesubwindowtext();
  void setBackgroundFill(uint16_t pattern, uint32_t fore, uint32_t back);
  // The window's background value (a theme, or 0 for the field's fill)
  // changes: the window draws with it, and what shows it repaints.
  void setBackValue(uchar value);
  // A stored background value as a field takes it: 0 to 8, anything else
  // 0 (the field's own fill).
  static uchar backValueOf(int32_t stored) {
    constexpr int32_t kMostBackValue = 8;
    return static_cast<uchar>(stored >= 0 && stored <= kMostBackValue ? stored : 0);
  }
  uint16_t backpattern() const { return mBackPattern; }
  // The field data changed: with redraw the field repaints.
  virtual void dataChanged(uchar redraw);

  // --- the field's data ---
  // Each asks the field's window procedure first (1046 set, 1047 get, 1048
  // compare, 1049 length), so that a field class can keep its data itself;
  // unanswered, the base keeps it: what the field shows, as text in the
  // platform set (a picture field's own picture is apart from it). With wParam
  // kDataBytes, 1046 and 1048 find the bytes in the FLDdataBytes at lParam
  // (1046's in the platform set); 1047 with kDataValue fills the fldval at
  // lParam, 1049 the int32_t. The base compares with what 1047 gives.
  struct FLDdataBytes {
    const uchar* bytes;
    int32_t length;
  };
  static constexpr int32_t kMsgSetData = 1046, kMsgGetData = 1047, kMsgCmpData = 1048, kMsgDataLen = 1049;
  // The forms the data messages carry (their wParam): a handle's address,
  // bytes (FLDdataBytes; for 1047 an FLDdataBuffer), a value.
  static constexpr intptr_t kDataHandle = 0, kDataBytes = 1, kDataValue = 2;
  // 1047's buffer: where the bytes go, how many fit, and the count given.
  struct FLDdataBuffer {
    void* buffer;
    int32_t capacity;
    int32_t* length;
  };
  // 1048's answers.
  static constexpr intptr_t kDataEqual = 1, kDataDifferent = 2;
  // The data as a character value in the platform set.
  void getData(fldval& out);
  // The data as a new block of the caller's (its used count the length),
  // and as at most capacity bytes into a buffer with the count copied;
  // both in the platform set, which cset receives.
  void getData(handle& out, uchar& cset);
  void getData(void* buffer, int32_t capacity, int32_t& length, uchar& cset);
  // A block of bytes in a character set becomes the data: the caller gives
  // the block up (a class that keeps its data takes it, else it is freed
  // once its bytes are the field's). A field with its window then hears
  // dataChanged, with 1 only when the check found a change.
  bool setData(uchar cset, handle& block, uchar check);
  // True when the block's bytes in a character set differ from the data.
  bool cmpData(uchar cset, const handle& block);
  // The bytes in a character set become the data; with check nothing
  // happens when cmpData finds them unchanged, else the field hears
  // dataChanged(check) once it has its window.
  bool setData(uchar cset, const uchar* bytes, int32_t length, uchar check);
  bool setData(fldval& value, uchar check);
  // The same with a string: the data cut to the string's capacity, in the
  // platform set; the string's characters in its own set.
  void getData(strxxx& out);
  bool setData(const strxxx& text, uchar check);
  // True when the bytes in a character set differ from the data.
  bool cmpData(uchar cset, const uchar* bytes, int32_t length);
  int32_t dataLen();

  // The field window's rectangle in its parent window's coordinates.
  void getHwndRect(qrect* r) const;
  // A window's rectangle in the screen's coordinates, the ones mouse
  // points and drawing on the screen use (the window layer gives it on the
  // desktop, whose origin may differ).
  static void getScreenRect(HWNDstruct* w, qrect* r);
  // The same in the coordinates of the window of the nearest field above
  // that hosts a class: a field in a container has its place in the window.
  void getPlaceInWindow(qrect* r) const;
  // Where the inside of the field's window (what it paints in, inside its
  // border) begins, in the same coordinates.
  qpoint getInsideInWindow() const;
  // Takes back from a place in the window the scrolls of the fields above
  // this one, up to and including the window's: what stands in the window
  // scrolled becomes the place its record holds.
  void takeBackScrollsAbove(qrect* r) const;
  // The client rectangle of the frame (or field) window in its parent
  // window's coordinates; for a window with no parent, in its port's,
  // from the window rectangle inset by the window's border.
  void getHwndClientRect(qrect* r) const;
  // The row under a point of the field window: the point's vertical
  // coordinate in units plus the vertical scroll position; 0 without the
  // window.
  int32_t getRowOver(const qpoint* point) const;
  // The highlight's colours (system colour indexes) and its fill.
  static uint32_t hiliteColor() { return kHiliteColour; }
  virtual uint32_t hiliteTextColor() const { return kHiliteTextColour; }
  static void hiliteRect(HDCstruct* dc, const qrect* r) { GDIhiliteRect(dc, r); }
  static constexpr uint32_t kHiliteColour = 0x8000000D, kHiliteTextColour = 0x8000000E;
  // The focus frame around rect; with wholeRange it is widened first to
  // the whole horizontal scroll range of the field window.
  void drawFocusRect(HWNDstruct* hwnd, HDCstruct* dc, qrect* rect, uchar wholeRange);
  // The scroll tip of the scroll box dragged (message 1055): a user
  // field's method may fill the tip's text in its scroll tip event. 1 when
  // the tip has a text.
  virtual uint32_t scrollTip(FLDscrollTip& tip);
  // Converts a child's rectangle between the places its record holds and
  // the field window's coordinates (toWindow), which differ while the
  // field's window is scrolled (message 1037 with 26 to the field).
  void adjChildHwndFormatRect(qrect* r, uchar toWindow);
  // A design move or resize (message 1037 with 6): the field's window
  // moves by the record's sides, into the record's parent window when it
  // is another one, and takes the new size when the record says so.
  void designMoveSize(const DSGNmoveSizeInfoStruct& move);
  // A drag's feedback (message 1037 with 7): the outline the field would
  // have after the move is drawn into dc (the window field's window; null:
  // not drawn) and added to the move's outline union.
  void designFeedback(DSGNmoveSizeInfoStruct& move, HDCstruct* dc);
  // The window a design outline of move is drawn in: that of the move's
  // top field, whose window the drawing context was started on (a field of
  // a subwindow draws there too); without one, the window field's. Null
  // when that has no window.
  HWNDstruct* designOutlineWindow(const DSGNmoveSizeInfoStruct& move);
  // Design code 36: the top field shows what the mode names on its
  // rulers. 1.
  uint32_t designRulers(unsigned long mode, unsigned long what);
  // The window field snaps the field's own copy of a design move (message
  // 1037 with 19, the field with it).
  void snapDesignMove(DSGNmoveSizeInfoStruct& move);
  // A rectangle after a design move: moved by the top and left sides, and
  // sized by the bottom and right ones when the move says so.
  static qrect designMoved(qrect r, const DSGNmoveSizeInfoStruct& move);
  // Adds a rectangle (screen coordinates) to a drag's outline union.
  static void addDesignOutline(DSGNmoveSizeInfoStruct& move, const qrect& screen);
  // Whether the field shows: with really, its window and every window
  // above it; else its own visible style.
  bool isVisible(uchar really) const;
  // Shows or hides the field's window; the answer is on, with a window or
  // without.
  uchar setVisible(uchar on);
  // Lays out the child of that field number beside its label (the child
  // numbered 900 more): the label takes the width of its text in the
  // field's text settings and the field follows it 4 pixels on.
  void adjPosn(int32_t number);
  static constexpr int32_t kLabelNumberOffset = 900;
  // The extra border: a window of its own with the border given, around
  // the field's rectangle inset by the border and grown by inset, just
  // behind the field's window in its parent; shown while the field has
  // the focus. False (and no border) without the field's window or a
  // parent window. The old one goes first; clearExBorder takes it away.
  bool setExBorder(WNDprocClass* proc, WNDborderStruct* border, int32_t inset);
  void clearExBorder();
  HWNDstruct* exborder() const { return mExBorder; }
  // Active: enabled (state 2 bit 0x10); a change tells the field's window
  // (1026 enabled, 1027 disabled), which tells its children.
  bool isActive() const { return (state(2) & kState2Active) != 0; }
  void setActive(uchar on);
  // The field no longer takes the keys: it stops being the focus field and
  // the current field.
  void letgo();
  // Recomputes the not-a-tab-stop and cannot-be-current states from
  // active, read-only and the never-current state.
  virtual void setFlags();

  // --- scrolling ---
  // Scrolls the field window's bar of the message (277 vertical, 276
  // horizontal) by the code (0 line back, 1 line forward, 2 and 3 a page,
  // 4 and 5 to position, 6 the start, 7 the end); with notify a user field
  // that sends scroll events gets event 20 or 19. False for code 8.
  virtual bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify);
  // A user field that sends scroll events has its method run at once with
  // event 20 (bar 1, vertical) or 19 (horizontal).
  void notifyScroll(short bar);
  // Scrolls by a scrolling key (up and down, left and right a line, page
  // up and down, the horizontal page keys 23 and 24, home and end); false
  // for any other key. notify as for scroll.
  bool scrollByKey(uchar key, uchar notify);
  // How many units a page of the field window holds (at least 1).
  int32_t pageUnits(uchar vertical) const;
  void setScrollAmount(int32_t horizontal, int32_t vertical);
  // Scrolls rect (in window's coordinates) into view: window's field and
  // then the field of each window above it move their bars, vertical then
  // horizontal, by the least that shows the rectangle (its start when it
  // is taller than the page). Nothing without the field's window.
  void scrollToView(HWNDstruct* window, qrect* rect);
  int32_t scrollunit(uchar vertical) const { return vertical ? mScrollUnitV : mScrollUnitH; }

  // --- mouse and keys ---
  // The field's own handling of a mouse message (a point in the field
  // window's client coordinates) or of a key; true when taken. The base
  // handles a move's repeat and a right click's context menu.
  virtual bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods);
  // Asked of a window's top field when a click lands in the window while
  // another is on top: whether the window comes to the front (toFront)
  // and whether the click goes on to its field (passClick); first: the
  // click is one that may activate. The base: both, except that a click
  // that is not first, in a window that takes no such clicks (no
  // kFloating flag), is not passed while an ordinary window is on top.
  virtual void needsToFront(uchar first, uchar& toFront, uchar& passClick);
  // Tab, shift-tab, return, enter, escape and help for the field (key down
  // only): true when the key raised its event.
  virtual bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods);
  // Whether the field wants a key for itself (a pop-up menu field wants
  // its menu's shortcuts): the first child that wants it answers.
  virtual bool needsKey(const qkey& key) {
    for (tqfld* c = mFirstChild; c; c = c->mNext)
      if (c->needsKey(key)) return true;
    return false;
  }
  // The field's own step when its window constructs (destruct clear) or
  // destructs its fields, before the field's methods for it run.
  virtual void udConstructDestruct(uchar destruct) { (void)destruct; }
  // The key entry of the window layer: a key down goes first to the class
  // editors (unless the program is runtime-only); then the field, then
  // (for a key down) the fields of its window, then its window field are
  // offered the key; a key down none took goes to the menu bar, whose
  // command for it runs as a field event (at once or on the method
  // stack). True when one took it.
  static bool doKey(tqfld* field, HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods);
  // The field's part of it: true when the field or one of its window's
  // fields took the key.
  static bool fieldskey(tqfld* field, HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods);
  // A mouse message on a field being designed (the window procedure's
  // first step for one): while another window is in front, a window being
  // designed there has it through this field's top field, and in front of
  // anything else the clicks go on as clicks; otherwise the design side may
  // take it. True when the message ends here, with result.
  bool designMouse(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, qkey& key, qpoint& point, uint32_t& result);
  // The mouse entered a user-defined field (events 8 and 9).
  void notifyMouseMove();
  // The status events of a user field: 39 enabled, 38 disabled, 41 shown,
  // 40 hidden.
  void notifyStatusEvent(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, uchar mayRunMethods);
  // --- drag and drop ---
  // The mouse messages while a drag may start or is under way, and the
  // drag sub-messages (1033); true when the message was taken.
  virtual bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                        uchar mayRunMethods);
  // Starts a drag from the point (the field window's coordinates): the
  // drag event 13 must accept it. True when a drag is now under way.
  bool startDragDrop(HWNDstruct* hwnd, qkey* key, qpoint* point, uchar mayRunMethods);
  // At a button-down from which a drag may yet start once the mouse has
  // moved, a field that drags and has not taken the mouse for its own use
  // holds it, so that the moves come to its window; the hold ends with
  // the button-up, a cancel by the right button, or the start of the drag.
  void holdMouseForDrag(HWNDstruct* hwnd);
  // The fields selected in this field's design under a parent other than
  // parent are let go, and the knobs show what stays selected.
  void deselectOtherParentsFields(tqfld* parent);
  // Whether this field takes the drop of the drag: active, not being
  // designed, accepting the source's kind (or any field), a user-defined
  // target only from user-defined sources, within the source's scope.
  bool canDrop(HWNDstruct* hwnd, FLDdragDrop* drag, qkey* key, uchar mayRunMethods);
  // The field whose window a drag's target frame goes round: the field,
  // the window instance of a subwindow, the grid of a grid's part.
  tqfld* frameTarget();
  // Draws the target frame round a field window's client area, inverted
  // (drawn again it goes).
  static void invertTargetFrame(tqfld* field);
  bool movedEnoughToDrag(const qpoint& screenPoint) const;
  // Drag scrolling while the mouse rests at a screen point: the field that
  // scrolls (the one under the point or the first field above it that may)
  // scrolls a line towards the edge the point is near; true while one
  // does. It stops when the mouse moves.
  // The drag image of text (null: none) for the drag: the text (cut to
  // 80 characters) in the field's font and text colour on the field's
  // background, shown 8 right of and below the mouse. False when there is
  // nothing to show (the drag then shows the source window's outline).
  // The drag image of the field's icon (its own size, from the picture
  // manager) and the text (at most 80 characters shown) beside it; an
  // icon alone hangs left of the mouse, centred on it. False without
  // either.
  bool setDragIcon(HWNDstruct* hwnd, FLDdragDrop* drag, const strxxx* text);
  static bool dragScroll(const qpoint& screenPoint);
  // The drop of a drag that moves (drag mode 3) or duplicates (4) its
  // source field onto this field: the source moves by the distance the
  // mouse went, into this field's window when it is another; a duplicate
  // is made by the target's window field instead (always across windows).
  // True when the drag was one that moves fields.
  bool moveDroppedFields(FLDdragDrop* drag);
  // A field of another parent becomes this field's child, its window
  // moved into this field's (the containers it leaves and enters told);
  // its place in the new window is the caller's to set.
  void adoptChild(tqfld* field);
  static bool startedDragDropScroll();
  static void stopDragDropScroll();
  // A drag this field started ends with it: the drag goes, the mouse is let
  // go, the arrow shows and no button holds the drag any more.
  void endOwnDrag();
  static uint32_t dragDropScrollTics();
  static void dragDropScrollTics(uint32_t ticks);
  // Sub-message 13 of the field: scroll a line towards the edge the point
  // is near; false when the point is not near an edge the field can
  // scroll towards.
  bool dragScrollAt(HWNDstruct* hwnd, const qpoint& screenPoint);
  // Files dropped from the system (message 563, the stage its first
  // parameter), or other items (message 1071, no record of files): a user
  // field is asked whether it may take them (stage 1, the can-drop event
  // 51) and given them (stage 2, the drop event 18), as the drag value a
  // list of the files' names and types (drag type 5; other items: type 6
  // and no lines). The answer of the event (1: taken), else 1 for the
  // other stages (entering, leaving).
  uint32_t doSystemDragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long stage, const FLDdroppedFiles* files,
                            uchar mayRunMethods);
  uchar dragmode() const { return mDragMode; }
  // The mode a drag from the field has: its own, but a field selected
  // outside design moves (with option down: duplicates) the selection.
  uchar udDragMode() const;
  // The drag modes that move the field itself and that duplicate it.
  static constexpr uchar kDragMovesField = 3, kDragDuplicatesField = 4;
  static bool movesfields(uchar mode) { return mode == kDragMovesField || mode == kDragDuplicatesField; }
  void setdragmode(uchar mode) { mDragMode = mode; }
  // The icon the field's drags show (0: none).
  int32_t dragicon() const { return mDragIcon; }
  void setdragicon(int32_t id) { mDragIcon = id; }
  uchar dragscope() const { return mDragScope; }
  void setdragscope(uchar scope) { mDragScope = scope; }
  uint32_t dropflags() const { return dropFlags; }
  // Flag 0x10000 lets the field's window take files from the system.
  void setdropflags(uint32_t flags);
  // The drag under way (null: none), the button-down point (screen) and
  // whether a drag may still start from it (mouse work: main thread).
  static FLDdragDrop* smDragDrop;
  static qpoint smDownPoint;
  static uchar smDownOK;

  // The user-defined field the mouse was last inside (main thread only).
  static tqfld* smLastMouseEnter;
  // Where the last mouse message a field's window had came: in screen
  // coordinates, or on the desktop as given for a press outside the
  // client area. Main thread only.
  static qpoint smLastMouseEventPoint;
  // Set by tests and benchmarks: field events of the window layer run at
  // once rather than pushed on the method stack. Main thread only.
  static uchar smSendEventsAtOnce;
  // The field whose button-down event was pushed, for a double click that
  // comes before it ran (main thread only).
  static int32_t smClickDiscardedUnq;

  // --- the place of the field ---
  // Its top, left, height and width in its parent (in the units the
  // class's records hold them).
  int32_t top() const { return mTop; }
  int32_t left() const { return mLeft; }
  int32_t height() const { return mHeight; }
  int32_t width() const { return mWidth; }
  void setbounds(int32_t top, int32_t left, int32_t height, int32_t width);
  // The background and foreground colours of its background fill.
  uint32_t backcolour() const { return mBackColour; }
  uint32_t forecolour() const { return mForeColour; }
  void setcolours(uint32_t back, uint32_t fore);
  // The system colour that stands for "keep the default".
  static constexpr uint32_t kColourDefault = 0x80000031;

  // --- the look and helps of the field ---
  // Takes the states, look, helps and cursors of an object record of a
  // window class (its flag words, the columns of its font, text style,
  // alignment, text colour, border, pattern, float, background value,
  // tooltip, help id, context menu and cursors; colours 0x80000031 and a
  // text style 255 keep the defaults), the record's user info, and the
  // library whose font table the font numbers index. A null record takes
  // only the library.
  // A field that takes its text from an enclosing subwindow (column 44)
  // takes the subwindow's font, text style and colour when it is given.
  void applyrecord(crbtype* record, tqappfile* lib, const locptype& loc, fldval* userinfo,
                   const subwindowstyle* inherited = nullptr);
  // The rectangle of an object record in its parent's coordinates: left
  // and top from its columns 4 and 5; a line record (type 70) holds its
  // right and bottom in columns 6 and 7, any other its width and height,
  // a height with bit 0x8000 being that many lines of the field's font
  // (field may be null: the default font). 1 for a height in lines, else 0.
  static int getFormatRect(tqfld* field, crbtype* record, qrect* rect);
  // Writes the field's common properties back into its object record, the
  // reverse of applyrecord and setupFromRecord: its type, flags, drag
  // settings, style, helps, cursors, colours, font, text settings, border,
  // rectangle and float bits or component; field classes add their own.
  // The field is no longer modified.
  virtual void udSaveField(crbtype* record);
  // A field class's own step after the common part of its record
  // (applyrecord) has run, for what that part would overwrite: nothing
  // in the base.
  virtual void recordApplied() {}
  // The standard fonts' slot that is every field's own default.
  static constexpr int kStandardFieldFont = 18;
  // The font and size of a standard font slot, in the given style.
  void takestandardfont(int slot, uint8_t style = 0) {
    GDItextSpecStruct spec = textspec();
    spec.font = xFONTstandardFont(slot);
    spec.style = style;
    setTextSpec(spec);
  }
  // A class's default text: a standard font slot in a style and colour.
  void takedefaulttext(int slot, uint8_t style, uint32_t colour) {
    GDItextSpecStruct spec = textspec();
    spec.colour = colour;
    setTextSpec(spec);
    takestandardfont(slot, style);
  }
  // The font word of an object record (column 16) for a font of the
  // library's font table; storedfont (the entry + 1 it was chosen as, 0:
  // none) names the entry.
  static int32_t fontword(tqappfile* lib, const qfnt& font, uchar storedfont);
  // The field style requests: 1 bind the style of a name (argument: a
  // strxxx*), 2 of a number, 3 give the field the style's properties of a
  // mask, 4 the style of the number (0: any) changed, 5 it was deleted, 6
  // and 7 around saving the field into record (6 takes the style's values
  // off a field whose style gives custom properties, or for no record; 7
  // puts them back, or writes the field's own values into the record), 8
  // the bound style number. 0 without a style library or for another
  // request.
  virtual intptr_t fieldStyles(uint32_t request, intptr_t argument, crbtype* record);
  // Saves the field into its object record with its own values where its
  // style overrides them (requests 6 and 7 around udSaveField).
  void saveStyledField(crbtype* record);
  // Saves one child field of this field as an object record of a store:
  // in design the record of its number, else a new one after the last;
  // its container (column 29), its own columns (with its style's values
  // taken off), its name, ident, user info and methods, then its own
  // children with it as their container. The record's number, 0 when the
  // store has no record for it.
  int32_t udSaveChild(tqfld* child, int32_t container, class FLDrecordStore& store);
  // Saves every child that is the user's and defined at this class level,
  // first to last, with container as their container number.
  virtual void udSaveChildren(int32_t container, FLDrecordStore& store);

  // --- event lists ---
  // The events an object can receive, sorted by name: of a window (2) or
  // remote form (33) field, menu line (5) or toolbar control (8) whose
  // object record is given, else of the class itself (32 a remote task).
  // An external component's field has the events of the standard field
  // its component's kind stands for, and the component's own.
  // withDetails adds each event's code, description and parameters (a
  // list of name, type text and description); else names only.
  static void getEventList(short classType, crbtype* record, qlist& list, uchar withDetails);
  // Gives a list without data its columns: the name, with details also
  // the code, the description and the parameters.
  static void defineEventList(qlist& list, uchar withDetails);
  // Adds an event's line; a code of 0 (or a list of names) names it only.
  // A menu class's events leave out the row parameter. False when no line
  // could be added.
  static bool addEventLine(qlist& list, const strxxx& name, int32_t code, uchar menuClass,
                           const strxxx* description);
  // The same for an event of an external component (component and element
  // given): the parameters the component lists for the event whose id is
  // the negated code, when it lists any, follow the first parameter.
  static bool addEventLine(qlist& list, const strxxx& name, int32_t code, class EXTCompItem* component,
                           class EXTCompElement* element, uchar menuClass, const strxxx* description);
  static bool sAddEventParam(qlist& parameters, const strxxx& name, const strxxx& type,
                             const strxxx& description);
  // Makes the window of a field that took its record (applyrecord): the
  // creation record gets the record's rectangle (unless the creation
  // record's rectangle is given, rectGiven), its visible, disabled and
  // scroll-bar style bits, its float bits or window component, its
  // background value and border, and the parent field's window as the
  // window to make it in; then setup. A field of a window instance is made
  // so. False when no window came (the field stays without one).
  bool setupFromRecord(crbtype* record, FLDcreateStruct& create, uchar rectGiven = 0);
  // The same with the creation record of a field made from its object
  // record: its rectangle given, or moved by its offset rectangle, and by
  // an enclosing subwindow's offsets at the edges that float.
  bool setupFromRecord(crbtype* record, FMTcreateStruct& create);
  // Gives the field's window the border its record gave (applyrecord): a
  // field whose window was made before it took its record.
  void takeRecordBorder();
  // True when the field's window draws the border its record and style
  // give: a subwindow has the border its own settings give, a background
  // object draws its own, and a push button's style is its frame.
  bool drawsRecordBorder() const;

 private:
  // The border the record gave: its kind, the pen of its line style and
  // its colour, with the widths and shadow colour a record's border has.
  WNDborderStruct recordBorder() const;
  // The frame window draws the field's line style.
  void showborderline();
  // The height a border adds to what its frame holds.
  static int32_t borderHeight(WNDborderStruct border);
  bool setupFromRecord(crbtype* record, FLDcreateStruct& create, uchar rectGiven, const FMTcreateStruct* fmt);
  // The window of the nearest field above that hosts a class, in whose
  // coordinates places in the window are counted; null when this field or
  // that one has no window.
  HWNDstruct* placeWindow() const;

 public:
  // The text settings (font, style, justification, text colour).
  const GDItextSpecStruct& textspec() const { return mText; }
  // The font table entry + 1 the font was chosen as; 0 when it was not.
  uchar storedfont() const { return mStoredFont; }
  uchar pattern() const { return static_cast<uchar>(mBackPattern); }
  int16_t borderkind() const { return mBorderKind; }
  // The border style a field style sets and takes back (494): the border
  // kind, for a push button its button style.
  virtual int32_t styleborder() const { return mBorderKind; }
  virtual void setstyleborder(int32_t style) { mBorderKind = static_cast<int16_t>(style); }
  // The border's line style, zero-based: 0-6 solid 1-7 pixels wide, 7 the
  // hairline, 8-14 patterned 1-pixel lines, 15 no line.
  uchar borderline() const { return mBorderLine; }
  uint32_t bordercolour() const { return mBorderColour; }
  // How the field's edges follow its parent's size: 0x1 left, 0x2 right,
  // 0x4 top, 0x8 bottom edge.
  uchar floatbits() const { return mFloat; }
  // The window component the field stands as (0: none).
  int16_t componentid() const { return mComponent; }
  // Cursor ids below this are the standard cursors, kept in the high byte.
  static constexpr uint32_t kStandardCursorLimit = 28;
  static constexpr int kCursorShift = 24;
  // A stored cursor id that names a standard cursor: its number in the
  // high byte and nothing below (any other is a library cursor's id).
  static bool isstandardcursor(uint32_t id) {
    return (id & 0x00FFFFFF) == 0 && (id >> kCursorShift) < kStandardCursorLimit;
  }
  // The cursor (0), no-drop cursor (1) and drop cursor (2): a standard
  // cursor number in the high byte, a cursor id of the library, or 0 for
  // none.
  uint32_t cursor(int which) const { return mCursors[which]; }
  // The cursor to show for it: a standard cursor number or the library
  // cursor's handle; 0 for none.
  intptr_t cursorhandle(int which) const;
  // Makes id (as cursor stores it) cursor which; a library cursor is
  // asked of the picture manager, in lib (null: the field's library).
  // False, the old one kept, when the library has no cursor with the id;
  // with keepid the id is kept all the same, shown and read as no cursor,
  // so that a record read where no cursor can be had saves the id it
  // holds.
  bool setcursor(int which, uint32_t id, tqappfile* lib = nullptr, bool keepid = false);
  // Makes the picture with the id the skin of the field's window, in the
  // window's skin mode: a skin shown already, else the picture of images
  // (null: the field's library) or the program's; 0: no skin. False when
  // there is no such picture or no window.
  bool setskin(int32_t id, tqappfile* images = nullptr);
  int32_t helpid() const { return mHelpId; }
  // The design group the field belongs to (0: none): record column 33.
  int32_t groupnumber() const { return mGroup; }
  void setgroupnumber(int32_t group) { mGroup = group; }
  // Position and size of a grouped field in design (401 to 404, 439):
  // the group's rectangle is read, and a move of the group's first field
  // moves every member by as much. False when the field has no group, is
  // not in design or the attribute is not one of these.
  bool udAttribGroup(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                     fldval& result);
  // The help context id: a number, or a text (at most 255 characters)
  // when the value does not read as an integer. Cleared, it is the number
  // 0.
  void setHelpContextId(const fldval& value);
  void getHelpContextId(fldval& out) const;
  void clearHelpContextId();
  bool helpidistext() const { return (state(4) & kState4HelpIdText) != 0; }
  const str255& contextmenu() const { return mContextMenu; }
  void setcontextmenu(const strxxx& name) { mContextMenu.assign(name); }
  // The tooltip calculation (empty: none) and the user info.
  const fldval& tooltip() const { return mTooltip; }
  // The kind the tooltip is tokenised as: plain text in a remote form
  // class, whose client shows it as it stands, else a calculation; that
  // of the field's class, or of the class at loc.
  static constexpr short kTooltipCalc = 0, kTooltipText = 16;
  short tooltipKind() const;
  static short tooltipKind(const locptype& loc);
  const fldval& userinfo() const { return mUserInfo; }
  // The tooltip becomes a copy of the bytes of a calculation's stored
  // form; null bytes or a length of 0 leave no tooltip.
  void toolTipCalc(const uchar* bytes, short length);
  // The user info: a copy of it (an empty character value when there is
  // none); an empty or null value removes it, any other is copied.
  virtual void getUserinfo(fldval& out) const;
  virtual void setUserinfo(const fldval& value);
  // The context menu name becomes name (empty: none).
  void contextMenu(const strxxx& name);
  // The library the field belongs to: that of the class its nearest class
  // host shows, this field included; a host whose class reference is empty
  // gives way to the class host around it. A field under no class host
  // takes its record's library, else the default.
  virtual tqappfile* getApp(tqappfile* def = nullptr) const;
  // Where the field's calculations run (its tooltip): its parent's
  // location; false (loc left alone) for a field with none. The fields of
  // a window instance answer the instance's.
  virtual bool getLocp(locptype& loc, uchar levels) const;
  // Where what is defined at class level level of the field's window (a
  // superclass's background object) works out its calculations: the
  // field's location moved up that many superclass levels, as far as
  // they reach. False as getLocp.
  bool getLocpAtLevel(locptype& loc, int16_t level) const;

  // --- tooltips, help requests and context menus ---
  // The tooltip request (message 1035): question 1 fills the record (the
  // tooltip calculation worked out as text, the field window's rectangle
  // in hwnd's coordinates, the point moved 12 down and right) when tips
  // are on and the field has a tooltip outside design; 2 answers 1, the
  // others 0.
  intptr_t toolTipRequest(HWNDstruct* hwnd, unsigned long question, struct FLDtoolTip* tip);
  // The colour palette a component field shows its window with (a colour
  // table handle, not owned; null: none, as for every other field).
  virtual const void* extpalette() const { return nullptr; }
  // Whether tooltips show: the window tips option, and for the fields of
  // a toolbar's tool group the tool group tips option (main thread).
  static uchar smToolTipsOn;
  static uchar smToolGroupTipsOn;
  static constexpr int32_t kToolGroupKind = 1055;
  // The tool group as the design side shows it: its tools take no clicks.
  static constexpr int32_t kDesignToolGroupKind = 1068;
  // The help request (message 1045): question 5 fills the help context
  // with the field's help context id (a text id as the page, a number as
  // the context number) and its library; 1 when it did, else 0.
  virtual intptr_t helpRequest(HWNDstruct* hwnd, unsigned long question, struct hlpContextInfo* info);
  // The context menu request (message 1036): kCtxOpened when a menu class
  // of the field's context menu name was opened into the request,
  // kCtxAskParent otherwise (no name, design mode, no such class).
  virtual int32_t contextMenuRequest(struct FLDcontextMenuRequest& request);
  // The context menu of a right click at point (the field window's
  // coordinates): each field from this one up is asked for a menu until
  // one gives it; its context menu event (58) may discard it; the menu
  // pops up and the command of the line chosen is pushed on the current
  // method stack. 1 when a menu was shown, 0 when none was or the field
  // went meanwhile.
  uchar doContextMenu(HWNDstruct* hwnd, const qpoint& point, uchar mayRunMethods);
  // The field whose context menu showed last (main thread only).
  static tqfld* smLastContextMenu;

  // --- hot tracking ---
  // Hot: the mouse is over a field that tracks it and holds the mouse
  // capture. needsHot says whether the field still tracks: false while
  // tracking is suspended, when the field is not enabled or the theme does
  // not track; when the mouse has left the field, it stops being hot, lets
  // the capture go and repaints. Main thread only.
  static uchar smHotTrackingSuspended;
  // While set, no field raises its status events (enabled, disabled,
  // shown, hidden). Main thread only.
  static uchar smStatusEventsSuspended;
  bool isHot();
  virtual bool needsHot();
  void setNeedsHot(uchar on);
  void setHot(uchar on);
  void clearHotState();
  static constexpr uchar kState1Hot = 0x80;
  static constexpr uchar kState2NeedsHot = 0x01;
  // The background value of the field's window (0: its own colours).
  uchar backvalue() const { return mBackValue; }
  // The field style the field is bound to, and the library whose style
  // table the binding refers to (null: none).
  const STYstyleCache& stylebinding() const { return mStyle; }
  tqappfile* stylelibrary() const { return mStyleLib; }
  // Binds the style of a number of the class's library (column 47 of its
  // record) as lib numbers it, and gives the field the style's values: a
  // window calls it once the field has taken its record.
  void bindstyle(int32_t number, tqappfile* lib, tqappfile* classLib);
  // The live fields, in no order.
  static std::vector<tqfld*> livelist();
  // The state bit that lets a field take a justification.
  static constexpr uchar kState4TakesJustification = 0x10;
  // The field's number changes (the window renumbers its fields).
  void setfieldnumber(int32_t n) { mNumber = n; }

  // The notation's constants of the field types, and of the float modes:
  // 180 to 199 for a field, of which a window and a background object take
  // 180 to 188.
  static constexpr short kFirstTypeConstant = 87, kLastTypeConstant = 129;
  static constexpr short kFirstFloatConstant = 180, kLastFloatConstant = 199, kLastWindowFloatConstant = 188;
  // The border styles' constants: 1401 to 1420 (1400 for no border, where
  // a setting takes none), and the older 473 to 483 that still read.
  static constexpr short kNoEdgeStyleConstant = 1400;
  static constexpr short kFirstEdgeStyleConstant = 1401, kLastEdgeStyleConstant = 1420;
  static constexpr short kFirstOldEdgeStyleConstant = 473, kLastOldEdgeStyleConstant = 483;
  // The conversions of line styles and float modes between their stored
  // forms and the pen and window bits. A line style of 16 or more counts
  // as 0; oneBased: 1 to 16.
  static uchar lineStyleOfPen(int32_t width, int16_t pattern, bool hairline, bool oneBased);
  // The stored float code (1 right edge, 2 left and right, 4 bottom, 8 top
  // and bottom) and the window's float bits.
  static uchar convQfltToFloat(uint32_t stored);
  // The float bits a field record's float column gives (0 for a field
  // that stands as a window component).
  static uchar floatOfRecord(crbtype* record);
  static uint32_t convFloatToQflt(uchar bits);
  // The field type of a field kind (0 entry field, 3 push button, ...);
  // false for a kind that has none.
  static bool convQftToType(int32_t kind, short& type);
  // The field kind a field type makes; false (kind left as it was) for a
  // type that has none.
  static bool convTypeToQft(short type, int32_t& kind);
  // What an assignment of a text style gives: one of its constants, or a
  // sum of the style bits below 32; false for anything else.
  static bool textStyleOf(fldval& v, uint8_t& style);
  // What an assignment of a justification gives: one of its constants
  // (3, the value the old form kept, reads as left); false for anything
  // else.
  static bool justificationOf(fldval& v, int32_t& justification);
  static constexpr int32_t kOldJustification = 3;
  // The entry 1 to 16 of the library's window (or report) font table whose
  // name is name (case ignored); 0 when none.
  static short gFindFont(tqappfile* lib, const strxxx& name, bool report = false);
  // Sizes 2 to 255 are valid; 0 only for a theme font drawn by a text
  // engine that sizes them itself, which this one does not.
  static bool gIsFontSizeValid(int32_t size, const qfnt& font);

  // --- notation ---
  // The operations of an attribute request.
  // (the engine's, attops.h)
  static constexpr short kOpGet = ::kOpGet;
  static constexpr short kOpAssign = ::kOpAssign;
  static constexpr short kOpCanAssign = ::kOpCanAssign;
  // The possible values (a list of names), and the value as text (fonts).
  static constexpr short kOpList = ::kOpList;
  // The kind of calculation the attribute's text is tokenised as.
  static constexpr short kOpCalcFlags = 30;
  static constexpr short kOpText = ::kOpText;
  // Answers attribute of the field for the operation (get, assign, can
  // assign): true when answered, result set (for an assignment 1 when it
  // was made, 0 when the value was refused). The new value is parameter 1
  // of item's call. Every assignment first marks the field modified. A
  // sub-item other than 0 asks of a part of the field, which the field
  // classes answer: none of these then apply. Field classes answer their
  // own attributes first and pass the rest here.
  virtual bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                        fldval& result);
  // The user info attribute of an object holding info, got or tested for
  // an assignment: the property inspector shows and takes only the values
  // it can edit; methods read and set any. Always answered.
  static bool userinfoAttrib(short operation, const fldval& info, valpasstype& params, fldval& result);
  // The notation's entry to a field's attributes: the field's style
  // attribute (887: its style's name; assigning a name binds that style)
  // and the guard of its style (an assignment to a property the bound
  // style gives is ignored) first, then udAttrib. True when answered.
  bool udAttribStyle(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                     fldval& result);
  // The field-style and class-editor side of an attribute, for 416, 417,
  // 446, 464 to 469, 494, 506, 508, 514, 549, 720 and 721 (field classes
  // add their own): kExcToNotation turns a stored value into its notation
  // form (a font entry + 1, a constant), kExcToStored checks a notation
  // value and turns it into its stored form (false: refused), kExcApply
  // gives the live field the stored value and hands back the one it had.
  // False for any other attribute.
  static constexpr short kExcToNotation = 1;
  static constexpr short kExcToStored = 2;
  static constexpr short kExcApply = 3;
  virtual bool udException(short operation, short attribute, fldval& value);
  // The attributes a container gives the fields inside it (a complex
  // grid's members their cell and row exceptions): asked by the child's
  // own handling first; false leaves the attribute to the child. The base
  // gives none.
  virtual bool udChildAttrib(tqfld* child, tqitemref* item, short attribute, short operation, valpasstype& params,
                             fldval& result) {
    (void)child;
    (void)item;
    (void)attribute;
    (void)operation;
    (void)params;
    (void)result;
    return false;
  }
  // Whether names that are no attribute's are the field's own (the
  // properties and methods of a component field's component), and their
  // request (a the operation, b its sub-item); the base has none.
  virtual bool udHasComponentAttributes() const { return false; }
  virtual bool udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params,
                                 fldval& result);
  // The attributes many field classes share and answer through this call:
  // scroll bars and their positions, font, size, style, alignment, border
  // kind, text colour, help id, context menu and two property bits. False
  // for any other.
  bool udAttribSupport(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                       fldval& result);
  // The scroll-bar bits (0x100000, 0x200000) udAttribSupport answers, for
  // a field that takes them from elsewhere than its record.
  void setscrollstyle(uint32_t bits) { mWndStyle = (mWndStyle & ~kScrollStyleBits) | (bits & kScrollStyleBits); }
  static constexpr uint32_t kScrollStyleBits = 0x300000;
  // Whether the field has its vertical (else its horizontal) scroll bar.
  bool hasscrollbar(bool vertical) const { return (mWndStyle & (vertical ? 0x200000u : 0x100000u)) != 0; }
  // Set once the field was changed through the notation.
  bool ismodified() const { return (state(3) & kState3Modified) != 0; }
  void modified(uchar on);

  // ------------------------------------------------ design look: numbers, knobs
  // What the class editor shows on a designed field: its number display
  // (show-number, no-number and boxed bits) and, for a field selected in
  // design, its selection state (selected, own knobs, locked).
  static constexpr uchar kLookSelected = 0x01, kLookOwnKnobs = 0x02, kLookLocked = 0x04;
  static constexpr uchar kLookShowNumber = 0x08, kLookNoNumber = 0x10, kLookBoxed = 0x20;
  // The selected mark is the state bit kState2Selected itself, so the look
  // and the state never disagree whoever sets either.
  uchar designlook() const {
    return static_cast<uchar>((mDesignLook & ~kLookSelected) | (isdesignselected() ? kLookSelected : 0));
  }
  void setdesignlook(uchar bits, bool on) {
    if (bits & kLookSelected) setdesignselected(on);
    bits = static_cast<uchar>(bits & ~kLookSelected);
    mDesignLook = static_cast<uchar>(on ? (mDesignLook | bits) : (mDesignLook & ~bits));
  }
  bool isdesignselected() const { return (state(2) & kState2Selected) != 0; }
  // Selects the field in its window's design or lets it go; its window is
  // redrawn when that changes.
  void setdesignselected(bool on);
  // Numbers are displayed: show-number set and no-number clear.
  bool showsnumbers() const { return (mDesignLook & (kLookShowNumber | kLookNoNumber)) == kLookShowNumber; }
  // The field stands for an object of a class that may not be changed (a
  // window's top field: the class it shows).
  void setReadOnlyClass(uchar on) {
    if (on) state(5) |= kState5ReadOnlyClass;
    else state(5) &= static_cast<uchar>(~kState5ReadOnlyClass);
  }
  // Locked, or a field of a read-only class: its knobs show as locked.
  bool lookslocked() const { return (mDesignLook & kLookLocked) || (state(5) & kState5ReadOnlyClass); }
  // The text the design shows on the field: the property its design
  // names (the hook's answer), else its user field number (not its
  // ident); empty for an inherited field.
  std::string getShowPropertyText();
  // The development environment's answer for the property its design
  // windows show: false leaves the number.
  using showpropertyhook = bool (*)(tqfld* field, std::string& text);
  static void setShowPropertyHook(showpropertyhook hook);
  // Paints the shown text into rect (null: the client rectangle of the
  // field's window) in spec (null: the field's own text). Result 0; with
  // no-number set nothing is painted and the result is boxed.
  uchar paintNumber(HDCstruct* dc, qrect* rect, GDItextSpecStruct* spec, uchar boxed);
  // Paints text as the number display does: boxed, on the window colour
  // and in the window text colour, placed by spec's justification; else
  // plain along the rectangle's top.
  static void paintNumberText(HDCstruct* dc, const qrect& rect, const GDItextSpecStruct& spec, std::string_view text,
                              bool boxed);
  // The four 4-pixel corner squares of a selected field in its client
  // rectangle: filled in the knob colour, or framed in it over white when
  // locked.
  static void drawKnobSquares(HDCstruct* dc, const qrect& client, bool locked);
  void drawSelectKnobs(HDCstruct* dc);
  // --------------------------------------------------------------------------

  // State bits used outside the field layer.
  static constexpr uchar kState1HasWindow = 0x01;
  static constexpr uchar kState1ParentBackground = 0x02;
  static constexpr uchar kState1SubwindowText = 0x04;  // follows the subwindow's text
  static constexpr uchar kState1NotTabStop = 0x08;
  static constexpr uchar kState1NeverCurrent = 0x10;
  static constexpr uchar kState1CannotBeCurrent = 0x20;
  static constexpr uchar kState2ReadOnly = 0x02;
  static constexpr uchar kState2Active = 0x10;
  static constexpr uchar kState2EnabledInDesign = 0x20;
  static constexpr uchar kState2HasFocus = 0x04;
  static constexpr uchar kState2HadBefore = 0x08;
  static constexpr uchar kState2Design = 0x40;
  static constexpr uchar kState2Selected = 0x80;  // selected in its window's design
  static constexpr uchar kState3Inherited = 0x02;  // defined in a superclass (shown so in design)
  // A class editor's field that shows numbers; a field made in it takes it.
  static constexpr uchar kState3ShowsNumbers = 0x04;
  static constexpr uchar kState3Modified = 0x08;
  static constexpr uchar kState3UserDefined = 0x80;
  static constexpr uchar kState4UserReadOnly = 0x01;
  static constexpr uchar kState4UserInvisible = 0x02;
  static constexpr uchar kState4HelpIdText = 0x20;
  static constexpr uchar kState5KeyEvents = 0x01;
  static constexpr uchar kState5MouseEvents = 0x02;
  static constexpr uchar kState5RMouseEvents = 0x04;
  static constexpr uchar kState5StatusEvents = 0x08;
  static constexpr uchar kState5ScrollEvents = 0x10;
  static constexpr uchar kState5ReadOnlyClass = 0x80;  // a window field: its class may not be changed

 protected:
  // A field of the kind (the record's kind is not read; the record may be
  // null).
  tqfld(int32_t kind, FLDcreateStruct* create);
  // The ancestor's side of remove: a first or last child that is the field
  // moves to its neighbour.
  virtual void remove(tqfld* field);
  // What the field shows, for field classes whose text is not their data.
  fldval& shown() { return mShown; }
  // A field made in a class editor's field that shows numbers shows them
  // too; under any other parent it does not.
  void takeShowsNumbers();

 private:
  // The states of the record's user flags (column 12: invisible 0x1,
  // read-only 0x2, bit 0x8) and field flags (column 13: inactive 0x200,
  // disabled in design 0x800000, never current 0x20000000, the event
  // switches from 0x10000, and the property bits).
  void applyflags(uint32_t user, uint32_t flags);
  // The base's compare: texts by the character-set comparison, a
  // picture's bytes (or bytes in the neutral set) one by one.
  bool doCmpData(uchar cset, const uchar* bytes, int32_t length);
  // The bytes in a character set stored as the data: the class's when it
  // keeps its own (1046), else the base's, in the platform set.
  void putData(uchar cset, const uchar* bytes, int32_t length);
  // The common attributes of the look and helps (udAttrib's second half):
  // v is the value given to an assignment (given: one was).
  bool udAttribLook(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result,
                    fldval& v, bool given);
  // The lists of possible values (kOpList) and the font's name (kOpText).
  bool udAttribList(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  // The style's side of udAttribStyle: true when the style attribute or
  // the bound style's guard answered.
  bool styleAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                   fldval& result);
  // The first descendant, depth first in sibling order, of that field
  // number at the class level (kAnyLevel: any), or with byUdNumber of that
  // user field number; the insides of subwindows and toolbars are theirs.
  tqfld* findbelow(int32_t number, int16_t level, bool byUdNumber);
  // Assigns a colour attribute (416, 464, 720, 721) from v; the default
  // colour value stands for def.
  void setColor(short attribute, fldval& v, uint32_t def);
  // The field's window takes the place or size just assigned to one of
  // top, left, height or width (attribute 401 to 404).
  void placewindow(short attribute);
  // The rectangle of the field's window in its parent turned into the
  // place and size the class holds (toDesign: the library's scaling and
  // resolution taken back), or back into the window's.
  void designrect(qrect& r, bool toDesign);
  // Whether the field's window can stand where its place and size in its
  // parent say (each side within the window layer's coordinates, which
  // are the port's).
  bool windowcantake();
  // The field's window goes just behind the window, in parentwnd, of the
  // nearest sibling from after back that has one there.
  void stackBehind(HWNDstruct* parentwnd, tqfld* after);
  // The default, cancel and global default button roles this field holds
  // in the window of to go to to.
  void handButtonRoles(tqfld* to);
  // The field's window as the component of parentwnd the record names;
  // when it cannot be made the user is told and there is no window yet.
  void makeComponent(FLDcreateStruct& c, HWNDstruct* parentwnd, uint32_t exstyle);
  // The mouse wheel over the field window (message 522: the turn, below 0
  // towards the user; vertical 1 or 0): a line of the field's bar of that
  // direction, else of the bar of the field of the window around it, and
  // the keys go back to the top window.
  void wheel(HWNDstruct* hwnd, unsigned long turn, unsigned long vertical, unsigned long extra);
  // The cursor of the field's window: the arrow while designed, else the
  // field's own standard cursor when it has one.
  void putcursor();

 private:
  static constexpr int32_t kDefaultKind = 1025;
  // The system colours a field's fill takes when none is chosen.
  static constexpr uint32_t kDefaultBackColour = 0x80000008;
  static constexpr uint32_t kDefaultForeColour = 0x80000005;
  static constexpr uint32_t kDefaultTextColour = 0x80000008;
  static constexpr uint32_t kDefaultBorderColour = 0x80000006;
  HWNDstruct* mHwnd = nullptr;
  HWNDstruct* mFrameHwnd = nullptr;
  HWNDstruct* mExBorder = nullptr;
  uchar mDesignLook = 0;  // the design look's bits (kLook...)
  uint16_t mBackPattern = 0;      // the fill's pattern: the record's 0-15, or a field's own
  int16_t mClassLevel = 0;
  int16_t mUdNumber = 0;
  int32_t mInheritedNumber = 0;
  static constexpr int16_t kLevelMask = 0x7FFF;
  static constexpr int32_t kSubwindowKind = 1051;
  static constexpr int32_t kToolbarKind = 1071;
  static constexpr int16_t kErrNoSuchField = 1210;
  int32_t mScrollUnitH = 8;
  int32_t mScrollUnitV = 8;
  int32_t mKind;
  int32_t mNumber;
  int32_t mUnique;
  tqfld* mParent = nullptr;
  tqfld* mPrev = nullptr;
  tqfld* mNext = nullptr;
  tqfld* mFirstChild = nullptr;
  tqfld* mLastChild = nullptr;
  uchar mState[6] = {};
  uchar mKindTabState = 0;  // the tab bits the kind set before setFlags first ran
  int32_t mTop = 0;
  int32_t mLeft = 0;
  int32_t mHeight = 0;
  int32_t mWidth = 0;
  uint32_t mBackColour = kDefaultBackColour;
  uint32_t mForeColour = kDefaultForeColour;
  uchar mDragMode = 0;
  uchar mDragScope = 0;
  uint32_t dropFlags = 0;
  int32_t mDragIcon = 0;
  int32_t mMethod = 0;
  fldfnxn mData;
  fldval mShown;
  // The look and helps (applyrecord, the notation).
  tqappfile* mLibrary = nullptr;   // whose font table the font numbers index
  GDItextSpecStruct mText{qfnt{}, 0, 0, kDefaultTextColour};
  uchar mStoredFont = 0;
  uchar mBackValue = 0;            // 0-8
  uchar mBorderLine = 0;
  uchar mFloat = 0;
  int16_t mBorderKind = 0;
  int16_t mComponent = 0;
  uint32_t mBorderColour = kDefaultBorderColour;
  defaultcolours mDefaultColours;  // the colours the record stores as the default
  uint32_t mWndStyle = 0;          // the scroll-bar bits 0x100000, 0x200000 and extended bit 0x80000
  uint32_t mCursors[3] = {};
  intptr_t mLibraryCursors[3] = {};  // the handles of library cursors among them
  int32_t mHelpId = 0;
  int32_t mGroup = 0;
  std::string mHelpText;
  str255 mContextMenu;
  fldval mTooltip;
  fldval mUserInfo;
  // The field style (the style table sets the look it gives).
  STYstyleCache mStyle;
  tqappfile* mStyleLib = nullptr;
  friend class STYfieldstyles;
  friend struct tCPLXsaved;
  friend struct tqfldwndmsgs;  // the window messages' handlers (fldwndproc.cpp)
};

// Around highlighted drawing: the field draws on its own background, not
// its parent's. While it lives the field does not use its parent's
// background and its window's background value is the highlight's (253),
// set without a redraw; both come back, again without a redraw, when it
// goes. The field must be a live one.
class FLDhiliteSave {
 public:
  FLDhiliteSave(tqfld* field, HWNDstruct* hwnd);
  ~FLDhiliteSave();
  FLDhiliteSave(const FLDhiliteSave&) = delete;
  FLDhiliteSave& operator=(const FLDhiliteSave&) = delete;
  static constexpr uint32_t kHiliteBackValue = 253;

 private:
  tqfld* mField;
  int32_t mUnique = 0;
  HWNDstruct* mHwnd;
  uint32_t mBackValue = 0;
  uchar mParentBackground = 0;
};
