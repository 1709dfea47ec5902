#pragma once
// Open window instances: the window-format field that fills the window of
// an open window instance (tqfWndopen, field kind 700) and the instance of
// the window class that runs the class's methods (wndinst), with opening
// from a class, finding open instances, and closing.
//
// Only the least of them is here: a window instance is its window (place
// in the window list, rectangle, visibility), its fields as the window
// format makes them (tqfWrfmt) and its instance (name, task, variables,
// construct and destruct methods). Its field kinds, title, bars,
// enter-data mode, sheets and drawers come with the rest of the window
// layer. The instance and its window go together: deleting the instance
// (closing it, or closing its library) deletes its window field, which
// deletes its window.
//
// All of it runs on the main thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/edmode.h"
#include "engine/method/handlers.h"
#include "library/fmtref.h"
#include "library/instance.h"
#include "library/tqiappinst.h"
#include "core/text/strxxx.h"
#include "fields/fldevent.h"
#include "platform/types.h"
#include "windows/tqfwrfmt.h"

class qlist;
class strxxx;
class tqcSeqn;
class tqfStatusbar;
class tqcSstack;
class tqwnd;
class wndinst;
struct locptype;
struct wnd_dims_struct;

// Errors of opening a window instance.
inline constexpr int16_t kErrWindowNameOpen = 1579;  // an instance of that name is open
inline constexpr int16_t kErrWindowNotOpen = 1584;   // no instance of that name is open
inline constexpr int16_t kErrNoWindowClass = 8114;   // no class has that name
// The open command of a new window instance, and the command that shows
// an open one.
inline constexpr short kOpenWindowCommand = 184;
inline constexpr short kShowWindowCommand = 1824;
inline constexpr short kMinimiseWindowCommand = 1825;
inline constexpr short kMaximiseWindowCommand = 1826;
// Sheets and drawers: a sheet on a window that shows one (9508), a drawer
// on a window that has one (9507), the sheet whose drawer refused to close
// (9509), a sheet or drawer on a window attached itself (9510, 9511).
inline constexpr int16_t kErrDrawerShown = 9507;
inline constexpr int16_t kErrSheetShown = 9508;
inline constexpr int16_t kErrDrawerStays = 9509;
inline constexpr int16_t kErrSheetOnAttached = 9510;
inline constexpr int16_t kErrDrawerOnAttached = 9511;

struct wndattrcall;

class tqfWndopen : public tqfWrfmt {
 public:
  static constexpr int32_t kKind = 700;
  // Open positions: minimised, maximised, a sheet, and drawers (the
  // default edge, then top, left, bottom, right).
  static constexpr int32_t kPosDefault = 0, kPosMinimised = 3, kPosMaximised = 4, kPosSheet = 6,
                           kPosFirstDrawer = 7, kPosDrawerTop = 8, kPosDrawerBottom = 10, kPosLastDrawer = 11;
  // What maximising a window whose class has no zoom box answers: the
  // window shows, not maximised.
  static constexpr int16_t kNotMaximised = 1;

  explicit tqfWndopen(const fmtref& cls);
  // Deletes the window; the instance has gone already (or never came).
  ~tqfWndopen() override;

  // Opens a new window instance of cls (opcode 184) named name (empty: the
  // default name) at the dimensions, its construct method given params, or
  // shows (1824), minimises (1825) or maximises (1826) the open instance of
  // that name; out (may be null) receives the window. Positions 3 and 4
  // open minimised and maximised, 6 a sheet and 7 to 11 a drawer of the
  // dimensions' parent. 0; 1 when the class does not let its windows be
  // maximised (the window shows); 1579 when an instance of that name is
  // open already (184), 1584 when none is (1825, 1825, 1826), 9507 to
  // 9511 for a sheet or drawer the parent cannot take, 1109 out of memory.
  // A construct method that closed the window gives 0 with out null.
  static int16_t doOpenCommand(const locptype& loc, tqcSstack* stack, short opcode, fmtref& cls, strxxx& name,
                               wnd_dims_struct& dims, uchar* params, int32_t paramLength, tqcSeqn* method,
                               tqfWndopen** out, short modal);

  // Opens a window of cls without a command, as the class browser does: a
  // window of it that is not private comes to the front; else a new one
  // opens under the class's name (a unique one made from it when that is
  // taken). 0; the open's error; or the data error of a transaction that
  // failed meanwhile.
  static int16_t doWndopen(const fmtref& cls);
  // Whether a window instance is being initialised: from its window's
  // making to its fields, bars and title taken from its class (what
  // follows the front window waits for it to be built).
  static bool initialising();

  // The next open window instance after w in front-to-back order (from
  // null the first); false (w null) after the last.
  static bool next(tqfWndopen*& w);
  // The first open window instance of cls; nonPrivateOnly: instances
  // private to another task are passed over. Null when none.
  static tqfWndopen* udfind(const fmtref& cls, uchar nonPrivateOnly);
  // The first open window instance named name (exactly) that is not
  // private to another task; with byNotation, else the window of the
  // window instance the text names as notation.
  static tqfWndopen* udfind(const locptype& loc, const strxxx& name, uchar byNotation);
  // The window of the method's instance (through its top instance's
  // current window), or, for a method without one, of its stack's current
  // instance; null when that is no window.
  static tqfWndopen* ofmethod(tqcSeqn* method);
  // The top window instance: the window of the method's instance when it
  // has one, else the first window instance in window order.
  static tqfWndopen* udtop(tqcSeqn* method, uchar noSheets, uchar skipDesignTasks);
  // When there is a top window and it is no window instance, brings the
  // frontmost shown window instance to the front (making its field current
  // comes with the focus of fields); a minimised one in front of it stops
  // the search.
  static void doUdtotop();
  // Pushes what runs once an opening or closing command is over: a record
  // of enter-data variables for the method (a copy of the stack's present
  // one with keepVars, else an empty one), the test of the enter-data
  // waits (8000) and the check of the current field (8001), onto the
  // method's stack, else onto stack.
  static void pushaftercommands(tqcSeqn* method, tqcSstack* stack, uchar keepVars = 1);
  // The bring-forward commands (701) waiting on the main stack and on the
  // current one do nothing when they come to run.
  static void clearUdtotop();
  // A click in this window while another is on top (outside design): a
  // window click waiting on the main stack refuses both (with a beep); a
  // runtime palette stays behind a window instance on top that holds the
  // others, any other window behind one in front of it (not its parent,
  // not minimised, not attached); a click that may not activate (first
  // clear) leaves a window whose class flag D is clear behind an ordinary
  // top window. A window holds the others when it was opened modal (which
  // clears its class flag B): flag B as the class stores it is clear for
  // every new class, and read alone it would keep every window behind
  // another from coming to the front.
  void needsToFront(uchar first, uchar& toFront, uchar& passClick) override;
  // This window's top field became the group field (became set): the
  // program leaves design mode, clearing the main stack when no pending
  // user-window-forward command (701) and no enter-data wait without a
  // method above it stands on the main stack.
  void groupFieldChanged(uchar became) override;
  // The event kind of a window click that waits.
  static constexpr int32_t kWindowClickWait = 2;
  bool holdsothers() const;
  // The window of an open window instance: the field a window pointer is
  // filled by when it is one; null otherwise.
  static tqfWndopen* ofwindow(tqwnd* w);
  // The field a window command names (windows/wndcmds.cpp): an instance
  // name, the separator and a field name or number; a field number; a
  // field name of the current window; or notation that gives a field of an
  // open window that is not private. byDataName: the name is a data name,
  // and the first user field that shows it (of the current window, then,
  // unless currentWindowOnly, of every other) is found, with
  // preferEnterable the first that can be entered. Null when none.
  static tqfld* getwfldno(uchar byDataName, const locptype& loc, const strxxx& name, uchar currentWindowOnly,
                          uchar preferEnterable);
  // Undoes at the end of a reversible block what a window command did to
  // the window (or a field of the window) of unique number unique: an open
  // closes, a title, event method or field state goes back.
  static int16_t reverse(const locptype& loc, tqcSstack* stack, int32_t opcode, int32_t unique, uchar* data,
                         int32_t length);

  // Closes the window instance (close: its destruct method runs; ask:
  // only when the instance agrees, f passed on to that question; with
  // designTaskOnly a private window of a design task would close, and no
  // task is one here). True
  // when closed or already closing; false when refused, as an asked close
  // of a window private to another task always is. While an event
  // method of one of its fields runs (setnoclose), the close waits: the
  // instance (and, asked, the window attached to this one) must agree
  // now, the window is hidden and command 8003, queued on the main stack,
  // closes it once the method is over (checkDeferred); a second request
  // meanwhile answers true and changes nothing.
  bool closeOrDefer(uchar close, uchar ask, uchar f, uchar designTaskOnly);
  uchar setnoclose(uchar on) override;
  // Closes every window instance whose close was deferred (restart: the
  // scan starts again after each close).
  static void checkDeferred(uchar restart);
  // The command that closes the deferred windows.
  static constexpr int32_t kCheckDeferredCommand = 8003;
  // Sends the fields their construct messages (destruct clear) or their
  // destruct messages, each container's fields before the container when
  // constructing and after it when destructing; the walk stops when the
  // instance goes.
  void constructdestruct(uchar destruct);

  wndinst* getinst() const { return mInst; }
  // The window's own event method, set by the window commands (none: the
  // class's); it takes the events its event lines name.
  const seqpt& geteventmethod() const { return mEventMethod; }
  void seteventmethod(const seqpt& where) { mEventMethod = where; }
  appinst* getwinst() const override;
  // Closes the window instance, asking it first with ask (a close by the
  // user: force clear); true when it closed.
  bool wClose(uchar restart, uchar ask) override;
  bool isclosing() const { return mClosing != 0; }
  // A close was asked for while the window could not close (a field event
  // running on it).
  bool closedeferred() const { return mCloseDeferred != 0; }
  bool noclose() const { return mNoClose != 0; }
  // A close that was deferred and may now happen happens: true when the
  // window was closed so (it may be gone).
  bool closewaiting();
  short getmodal() const override { return mModal; }
  // Opened modal: the windows behind it take no clicks (its platform
  // window's modal state) and its class style flags say so (C set, B
  // clear).
  void makemodal();
  // Holds the method on the main stack that opened this modal window until
  // the window has closed: the main stack waits for it in a nested event
  // loop, which takes the desktop's events meanwhile. Without anything that
  // could end it (no display), the method goes on at once.
  void waitmodal();

  // --- enter-data mode ---
  // The window's mode: -1 until first set, else 0 off, 1 enter data, 2
  // enter data for a prompted find.
  edmodetype getedmode() const override { return mEdmode; }
  uchar getcurrec() const override { return mCurrec; }
  // Sets the mode (kEdmodeStack: the main stack's). A window that decides
  // its own state (fixed) takes mode 0 while it is not enabled and enters
  // data (1, or 2 for a prompted find) while it is; any other window is
  // enabled while its mode is not 0. Nothing changes when the mode is the
  // present one and the main file's current record came or went neither
  // (unless force); when only that changed, the focus stays where it is.
  // setFocus: the start field (field 1 when none is set), else the first
  // of fields 1, 2, ... that gives a tab field, else the window field
  // itself becomes the window's current field, and the program's current
  // field when that is in this window. Nothing happens in design mode.
  void setedmode(edmodetype mode, uchar setFocus, uchar force);
  // The window's own enter-data state, as methods set it: the window
  // decides its own state from now on, and enters data while enabled (its
  // mode set again when that changed).
  void setedenabled(uchar enabled);
  // Whether the window enters data (a window that does not decide its own
  // state sets its mode from the stack's first).
  uchar getedenabled();
  // The number of the field that gets the focus first (0: field 1).
  int32_t GetStartField() const { return mStartField; }
  void SetStartField(int32_t number) { mStartField = number; }

  // --- title ---
  // The title is a calculation kept tokenised; the window shows its value.
  // Tokenises text as the title at the window's location (the tokeniser's
  // error, nothing changed, when it is no calculation); with evaluate the
  // window then shows its value.
  int16_t setwtitle(const strxxx& text, uchar evaluate);
  // The title calculation as text (empty when there is none).
  void getwtitle(strxxx& text);

  // --- the window's own bars ---
  // Shows or hides the window's status bar at position (0 to 2), made from
  // the class (its panes and help pane) the first time it is shown; a bar
  // that moves takes the component of its new position. The bar (null
  // when none was made).
  tqfStatusbar* setWndStatusBar(uchar show, int32_t position);
  tqfStatusbar* getstatusbar() const;
  bool statusbarshown() const { return (mBarBits & kBarStatus) != 0; }
  int32_t statusbarposition() const { return mStatusPos; }
  // The window component a status bar at position takes.
  static int32_t getStatusBarCompID(int32_t position);
  // The list a field shows its lines from: a drop list's, a combo box's
  // or a pop-up list's (the list fields, grids and icon arrays have no
  // class here yet). False, list empty, for another field or none.
  static bool getListForField(tqfld* field, qlist& list);

  // The toolbar at position code & 3 (0 top, 1 bottom, 2 left, 3 right):
  // one the window has goes (null) with its tool groups; else, with
  // create, a toolbar is made there, its three options from bits 7, 6 and
  // 5 of code (bit 5 only at the top and bottom) unless code has bit 8
  // (the defaults), and the tool groups of the toolbar classes open into
  // it (the menus' layer makes the bar and its groups).
  tqfld* setWndToolbar(int32_t code, uchar create);
  tqfld* gettoolbarfield() const;
  // 1 to 4 for the toolbar's position, 0 for none.
  int32_t toolbarposition() const;
  // The toolbar options: bits 5, 6 and 7 the three options, bit 8 the
  // toolbar's defaults.
  int32_t toolbaroptions() const { return mToolbarOptions; }
  void settoolbaroptions(int32_t options) { mToolbarOptions = static_cast<uint16_t>(options); }
  // The toolbar classes the toolbar shows (comma-separated). A change
  // closes the tool groups (their destruct methods run outside design)
  // and opens those of the new names into the toolbar, which keep the
  // names found or not found and drop those of other class types.
  const str255& toolbarclass() const { return mToolbarClass; }
  void settoolbarclass(const strxxx& names);
  // Closes every tool group instance of the toolbar, and every menu
  // instance of the menu bar (destruct: their destruct methods run).
  void removeAllToolgroups(uchar destruct);
  void removeAllMenus(uchar destruct);
  // The menu bar shown or hidden, made the first time it shows with the
  // names of the class's menus and an instance of each of those menus in
  // it (the menus' layer makes the bar and opens them); the bar (null
  // when none was made).
  tqfld* setWndMenuBar(uchar show);
  tqfld* getmenubarfield() const;
  bool menubarshown() const { return (mBarBits & kBarMenu) != 0; }
  // The menus the menu bar shows, comma-separated.
  const str255& menunames() const { return mMenuNames; }
  // In design the bar's changes give the list the class saves.
  void setmenunames(const strxxx& names) { mMenuNames = names; }
  // The edge styles of the menu bar (0), toolbar (1) and status bar (2);
  // each bar, once there, takes its own as its border.
  static constexpr int kEdgeMenuBar = 0, kEdgeToolbar = 1, kEdgeStatusBar = 2;
  int32_t edgestyle(int which) const { return which >= 0 && which < kBars ? mEdges[which] : 0; }
  void setedgestyle(int which, int32_t edge);
  // Whether the window may carry sheets (the class's choice, or notation).
  bool usesheets() const { return (mOptionBits & kOptionSheets) != 0; }
  // The class's style booleans the window took (wrprops::kFlagHScroll ...).
  uint32_t classflags() const { return mClassFlags; }
  void setusesheets(bool on);
  // The fields' idents of the bars and the window components they take.
  static constexpr int32_t kMenuBarIdent = 31998, kToolbarIdent = 31997, kStatusBarIdent = 31995;
  static constexpr int32_t kMenuBarComponent = 32;

  // The window's help request (message 1045): with a visible status bar
  // that has a help pane, the bar shows the help text (question 1, text
  // the text), keeps the pane's text while a context menu shows (3) and
  // puts it back when it ends (2); 1. Otherwise questions 1 to 3 answer 1
  // (a text without a status bar goes nowhere), others the window field's.
  intptr_t helpRequest(HWNDstruct* hwnd, unsigned long question, struct hlpContextInfo* info) override;
  static constexpr unsigned long kHelpShowText = 1, kHelpMenuEnds = 2, kHelpMenuStarts = 3;

  // --- scroll bars ---
  // The window's scroll position across (horizontal) or down.
  int32_t gethscroll();
  int32_t getvscroll();
  void setscroll(int32_t position, uchar horizontal);

  // --- saving ---
  // Writes the window's present properties into view, a class record of
  // the window's class: its title calculation, style word (with whether
  // the window decides its enter-data state), bounds (those it would open
  // with again), background colours and pattern, skin, start field,
  // whether its status bar shows, where, and its panes and help pane, and
  // the menus its menu bar shows.
  void udSaveWindow(appfmt& view);
  // The window's present state as its class's data (the stored bytes of a
  // copy of its class record with udSaveWindow's properties and its
  // fields' and background objects' records as they are now) in h; the
  // class itself is not changed. 25159 (h empty) when the class has a
  // superclass, whose part of the window a class record cannot hold.
  int16_t getbinary(handle& h);
  static constexpr int16_t kErrHasSuperclass = 25159;

  // --- notation ---
  // The window's own attributes, asked after its instance's: the title
  // (400), the outer top and left on the screen (401, 402), the content
  // height and width (403, 404), visible (446), minimised (427) and
  // maximised (1151), the start field (430), the show, minimise and
  // maximise methods (821 to 823), whether the status bar shows (804), the
  // kind (405) and style bits (406 to 408, 424 to 426, 431) of the
  // platform window. get, assign and can-assign as each
  // allows; false for any other attribute, and for a sub-item.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // The window's event method (104), toolbar position (812) and options
  // (212, 1095), and the edge style constants the inspector lists.
  bool eventmethodattrib(tqitemref* item, short op, valpasstype& vp, fldval& result);
  // The window's drag-and-drop settings (509): the third part of its
  // value, which outside design also is its field's drop flags.
  bool dragdropattrib(tqitemref* item, short op, valpasstype& vp, fldval& result);
  void applydragdrop();
  bool toolbarposattrib(tqitemref* item, short op, valpasstype& vp, fldval& result);
  bool toolbaroptionsattrib(tqitemref* item, short a, short op, valpasstype& vp, fldval& result);
  // The window's place (401, 402) and content size (403, 404).
  bool placeattrib(tqitemref* item, short a, short op, valpasstype& vp, fldval& result);
  bool sizeattrib(tqitemref* item, short a, short op, valpasstype& vp, fldval& result);
  static void edgeconstants(fldval& list);
  // The window's attributes as its notation item asks them: udAttrib.
  bool headattrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                  fldval& result) {
    return udAttrib(item, attribute, operation, subItem, params, result);
  }

 protected:
  // A window of the class with its own kind (a class editor's), which
  // runs no instance.
  tqfWndopen(int32_t kind, const fmtref& cls);
  // Builds the window of the class in design: its window of style at
  // the class's place, hidden, its client, and every field and background object of
  // the class made to be designed, their data names read at loc.
  void opendesign(const locptype& loc, int32_t style);
  // Makes the fields and background objects of the class afresh, in
  // place of those made from it before.
  void rebuilddesign(const locptype& loc);

 private:
  friend class wndinst;
  // The handlers udAttrib finds by attribute number in its table, each
  // for one attribute or a group of them (wndattrib.cpp).
  bool attrclassdata(const wndattrcall& c);
  bool attrtitle(const wndattrcall& c);
  bool attrplace(const wndattrcall& c);
  bool attrsize(const wndattrcall& c);
  bool attrvisible(const wndattrcall& c);
  bool attrzoomed(const wndattrcall& c);
  bool attrattached(const wndattrcall& c);
  bool attrusesheets(const wndattrcall& c);
  bool attreventmethod(const wndattrcall& c);
  bool attrdragsettings(const wndattrcall& c);
  bool attrinheritedorder(const wndattrcall& c);
  bool attrfloat(const wndattrcall& c);
  bool attrhandle(const wndattrcall& c);
  bool attrminimiseicon(const wndattrcall& c);
  bool attrbaredge(const wndattrcall& c);
  bool attrstatusbarpos(const wndattrcall& c);
  bool attrmenubar(const wndattrcall& c);
  bool attrmenubarstyle(const wndattrcall& c);
  bool attrtoolbarpos(const wndattrcall& c);
  bool attrtoolbarclass(const wndattrcall& c);
  bool attrtoolbaroptions(const wndattrcall& c);
  bool attrstartfield(const wndattrcall& c);
  bool attrredraw(const wndattrcall& c);
  bool attrscroll(const wndattrcall& c);
  bool attrnovalue(const wndattrcall& c);
  bool attrremoteform(const wndattrcall& c);
  bool attrborderstyle(const wndattrcall& c);
  bool attrfieldlook(const wndattrcall& c);
  bool attrkind(const wndattrcall& c);
  bool attrmodeless(const wndattrcall& c);
  bool attrenterdatafixed(const wndattrcall& c);
  bool attrclassflags(const wndattrcall& c);
  bool attrstatusbar(const wndattrcall& c);
  bool attrshowcommand(const wndattrcall& c);
  // Makes the window's client window, filled with the class's background,
  // which its fields' windows are made in.
  void setupclient();
  // The border kind and background value the class gives the window,
  // into the field and the creation record of its window.
  void takeclassframe(appfmt& fmt, FLDcreateStruct& c);
  // What udSaveWindow takes from the window: the border kind its frame
  // draws, and its status bar's style, own font and panes.
  int16_t frameborderkind();
  void savestatusbar(appfmt& view, tqfStatusbar& bar);
  // The window's background objects into a copy of its class whose
  // fields were saved in order.
  void savebackground(appfmt& copy, const std::vector<tqfld*>& order);
  // Takes the class's title and start field.
  void initfromclass();
  // The class's skin (header columns 50 and 51: a picture id and its
  // mode) becomes the background picture of the window's client: a skin
  // of that id already loaded is shared, else the picture is drawn from
  // images (the opening library, or the class's when null) at its own
  // size. Nothing when the class has none or no picture has the id.
  void applyskin(tqappfile* images);
  // Places the window by the open dimensions (positions 0, 1 and 5).
  void place(const wnd_dims_struct& dims);
  // 0, or why the sheet or drawer the dimensions ask for cannot open (the
  // parent, null for the top window instance, is filled in).
  static int16_t validateNewSheetDrawer(wnd_dims_struct& dims);
  // The open window shown, minimised or maximised by the command.
  int16_t reshow(short opcode, wnd_dims_struct& dims, tqfWndopen** out, tqcSstack* stack);
  // Minimises (position 3) or maximises the window; a window minimised
  // from the main stack cancels the bring-forward commands waiting there.
  int16_t minmax(int32_t position, bool isNew, tqcSstack* stack);
  // A new window comes to the front (a drawer behind its parent).
  void showopened();
  // The first other window instance still hidden in its construct method
  // is shown, before opening's construct methods run.
  static void showhalfbuilt(const tqfWndopen* opening);
  // The stack that the commands following an open go on: the method's,
  // else the one given.
  static tqcSstack* afterstack(tqcSeqn* method, tqcSstack* stack);
  // Pushes the command that brings the current field's window back to the
  // front (8007), unless a user menu's method runs or the event that waits
  // is a scroll tip's.
  static void pushrefocus(tqcSeqn* method, tqcSstack* stack);
  // The event kind and field kind of a scroll tip's event.
  static constexpr int32_t kScrollTipEvent = 5, kScrollTipKind = 1055;
  // The window's event that follows a change of its state.
  void pushpending(int32_t code);
  // The close asked for while a field's event method runs (closeOrDefer).
  bool deferclose(uchar ask, uchar force);
  static void queuecheck();
  // The windows whose close waits, by their unique numbers.
  static std::vector<std::pair<tqfWndopen*, int32_t>>& deferred();

  wndinst* mInst = nullptr;  // the instance; it owns this field
  short mModal = 0;
  uchar mClosing = 0;
  uchar mCloseDeferred = 0;
  uchar mNoClose = 0;     // a field's event method runs
  uchar mCloseGuard = 0;  // closeOrDefer runs
  edmodetype mEdmode = -1;
  uchar mEdFixed = 0;    // the window decides its own enter-data state
  uchar mEdEnabled = 0;  // its own state, used while it decides it
  uchar mCurrec = 0;     // the main file's current record as last seen
  int32_t mStartField = 0;
  int16_t mInheritedOrder = 0;  // the class's order of inherited fields
  uint32_t mDragDrop = 0;       // the class's drag-and-drop value, as stored
  static constexpr uchar kBarStatus = 0x01, kBarMenu = 0x02;
  uchar mBarBits = 0;       // the bars shown
  static constexpr int kBars = 3;
  int32_t mEdges[kBars] = {0, 0, 0};
  static constexpr uchar kOptionClass = 0x01, kOptionSheets = 0x04;
  uchar mOptionBits = 0;
  uint32_t mClassFlags = 0;  // the class's style booleans (wrprops::kFlag*)
  uint16_t mToolbarOptions = 0;
  // Set while the window keeps the program's standard menu on the menu
  // bar (its class has style flag A).
  uchar mStandardMenu = 0;
  str255 mToolbarClass;
  str255 mMenuNames;
  tqfld* mToolbar = nullptr;  // fields of the window (checked by unique id)
  int32_t mToolbarUnique = 0;
  int32_t mToolbarPos = 0;
  tqfld* mMenuBar = nullptr;
  int32_t mMenuBarUnique = 0;
  // The bar of an edge style takes it as its border.
  void applyedge(int which);
  // A bar field of the window: the field at its window component.
  tqfld* makebar(int32_t ident, int32_t component, int32_t height);
  int32_t mStatusPos = 0;   // where the status bar goes
  tqfStatusbar* mStatusBar = nullptr;  // a field of the window (checked by unique id)
  int32_t mStatusUnique = 0;
  std::vector<uchar> mTitle;  // the title calculation's tokens (empty: none)
  seqpt mEventMethod;         // set by a command (app null: none)
};

class wndinst : public appinst {
 public:
  // The instance of window's class named name (null: the default name);
  // its notation item is a window item.
  wndinst(tqfWndopen* window, const fmtref& cls, strxxx* name);
  // The window goes with the instance.
  ~wndinst() override;

  tqfWndopen* getwindow() const { return mWindow; }
  // A window instance's current window is itself.
  appinst* getCwind() override { return this; }
  // Closing goes through the window (asking the instance when ask is set);
  // inside the construct method without asking it is carried out at once.
  bool close(uchar destruct, uchar ask, uchar spare) override;
  // The instance's destruct method, then the fields' (constructdestruct);
  // then the tool groups and menus of its bars close, with their destruct
  // methods when the instance's ran.
  void destruct(uchar withFields) override;
  // The window's own attributes before the instance's: 474, whether the
  // window enters data (get; assign: the window decides its own state from
  // then on; can-assign), outside design mode.
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;
  static constexpr short kAttEnterData = 474;
  // Its fields' methods live where the window recorded them.
  bool fieldmethods(short field, int32_t& place) override;
  void setfieldmethods(short field, int32_t place) override;
  // The item of the window's field of that number (or ident).
  tqitemref* getFieldNotation(short field) override;

 private:
  tqfWndopen* mWindow;
};
