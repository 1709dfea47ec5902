#pragma once
// The component store window (window number 1600): the IDE tool window
// from which the developer picks what to make, serving one design window
// (its owner) at a time with the category groups of the owner's kind.
// Headless, the window is its state: the owner, the groups it shows and
// its place behind the owner's window. The catalogue it shows is the
// component store library's (gCSTlibrary).
//
// The window shows a tile for each field and background object kind the
// groups offer, and beside a class browser one for each class kind; a
// tile pressed and dragged onto another window is dropped there by the
// handler design mode installs (compStoreDropHandler), a class tile onto
// a class browser makes a class; a double click adds the field to the
// design in front or makes the class in the browser served. Also
// the design context of the front window, opening and re-targeting the
// store for an owner, the displayed groups (kept in the store's settings),
// the lists of the wizard categories and of their model classes that the
// IDE's notation is given. A strip of category icons along the top
// narrows the tiles to one category (none chosen: every tile shows); a
// tile clicked is the one a click on the owner's design makes there
// (point and click); the View menu (a context click) and each class
// kind's default class, kept in the store's settings.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fields/fldhelps.h"
#include "fields/tqwfld.h"
#include "ide/cstlibrary.h"
#include "library/fmtref.h"
#include "windows/wrrecords.h"
#include "platform/types.h"

class appfmt;
struct compObj;
struct compDetails;
class fldval;
class tqwnd;

// --- what design mode takes from the store ---
// One entry of the store's field and object kinds: the field type a
// window class's field record stores (background objects from 64), the
// design kind of the field (its property table's row), the entry's name
// and icon, and the category groups it is offered in (1 window fields, 2
// background objects, 16 remote form objects, 64 report fields).
struct compStoreEntry {
  int32_t fieldtype = 0;
  int32_t fieldkind = 0;
  std::string name;
  int32_t iconid = 0;
  int32_t groups = 0;
  // A class entry (group 8): the class kind a new class is made of; 0
  // for a field or object entry.
  int32_t classkind = 0;
  // A subwindow entry (group 4): the window class of an open library it
  // shows (no library: a plain entry).
  tqappfile* library = nullptr;
  int32_t classnumber = 0;
  // An external component's entry: its library and control (empty for
  // the program's own kinds).
  std::string complibrary, control;
  // The web client's entries (offered on remote forms only): a web
  // component, or the page pane and subform in the first web category.
  bool web = false;
  // A component's category (its library's store group, or the category
  // of its kind of library); empty for the program's own kinds.
  std::string category;
  bool operator==(const compStoreEntry&) const = default;
};
inline constexpr int32_t kCSTgroupWindowFields = 1, kCSTgroupBackground = 2, kCSTgroupRemoteForm = 16,
                         kCSTgroupReport = 64;
// The entries of the store library's subwindows category (the window
// classes the open libraries flag as subwindows), as subwindow entries of
// their classes; none without the store.
std::vector<compStoreEntry> compStoreSubwindowEntries();
// The toolbar components (group 32): one entry per tool type, its field
// type the tool type and its kind kCSTtoolKind (the design tool group's).
inline constexpr int32_t kCSTgroupToolbar = 32, kCSTtoolKind = 1068;
const std::vector<compStoreEntry>& compStoreToolEntries();
// Every field and background object kind the program builds, in the
// store's order.
const std::vector<compStoreEntry>& compStoreFieldEntries();
// The entry of a field type (null: none).
const compStoreEntry* compStoreEntryOfType(int32_t fieldtype);
// An entry for each control of each component library installed now: a
// window field, or a background object for a library of background
// components, in the category of its library's store group (without one,
// the components' or background components' category, resources 15650
// and 15535). An entry once made keeps its place for the whole run.
std::vector<const compStoreEntry*> compStoreComponentEntries();
// An entry for each window component of each of the web client's
// component libraries (the components manager describes them when first
// asked), offered on remote forms, in the category of the component's
// store group (without one, resource 15649); the first such category also
// offers the page pane and the subform (resources 15577 and 15581).
std::vector<const compStoreEntry*> compStoreWebEntries();
// The class kinds a new class is made of, one entry each in the store's
// order of class categories (window, menu, toolbar, report, code, task,
// ...); without classes of every kind only the window, report, menu,
// toolbar and remote form kinds.
std::vector<const compStoreEntry*> compStoreClassEntries();

// --- the store library's templates ---
// A class of the store library defines components (its class flag 0x400)
// with its fields: the template of a window field type is the first field
// of that type in such a window class (of a background object type, the
// first object of it), the classes named by resources 15640 on first.
// False, and an empty reference, without one.
inline constexpr int32_t kCSTflagDefinition = 0x400;
bool compStoreTemplate(int32_t fieldtype, fmtref& cls, short& number);
// The template of an external component: the last field of the store
// library's template class of window components (resource 15652; of a
// remote form's, 15653) that names the component's library and control.
bool compStoreComponentTemplate(const std::string& library, const std::string& control, bool remoteform,
                                fmtref& cls, short& number);
// A temporary class of cls's library holding only field (or background
// object) number of cls (its style carried in the record), the caller's
// to release with releaseCompStoreFmtField; an empty reference when cls
// cannot be read.
fmtref getCompStoreFmtField(const fmtref& cls, short number);
// A temporary class of cls's library holding the fields and background
// objects of these numbers (each list numbered from 1 in their order,
// links to containers left behind gone, styles as mode says), to release
// with releaseCompStoreFmtField; an empty reference when one could not be
// copied.
fmtref copyClassLines(const fmtref& cls, const std::vector<short>& numbers, wrrec::stylemode mode);
void releaseCompStoreFmtField(const fmtref& temp);
// A field (or background object) made last in target from the template
// of such a temporary class, its style taken into target's library (made
// there by name when it has none), with an ident of its own: its number
// (16384 on for an object), 0 when none was made.
short pasteCompStoreField(const fmtref& entryClass, appfmt& target);

// The value a drag out of the store carries (drag type 51): the entry's
// field type and kind; a drop onto a window class in design mode makes a
// field of that type where it lands.
struct compStoreDrag {
  static constexpr int32_t kDragType = 51;
  int32_t dragtype = kDragType;
  int32_t fieldtype = 0;
  int32_t fieldkind = 0;
  // A subwindow entry's window class.
  tqappfile* library = nullptr;
  int32_t classnumber = 0;
  // An external component's entry: its place among the component entries
  // from 1 (0: a kind of the program's own).
  int32_t component = 0;
};
// The drag value of an entry; the entry a drag value names (null: none).
compStoreDrag compStoreDragOf(const compStoreEntry& entry);
const compStoreEntry* compStoreEntryOfDrag(const compStoreDrag& drag);
// What takes a drag out of the store: design mode installs a handler that
// is told of the window the mouse let go over, the point (desktop
// coordinates) and the drag; true when it made the field. Without one
// (null), a drag drops nothing.
using compStoreDropHandler = bool (*)(tqwnd* target, const qpoint& desktop, const compStoreDrag& drag);
compStoreDropHandler setCompStoreDropHandler(compStoreDropHandler handler);
// What shows where a drag out of the store would drop: told of the window
// under the mouse as the drag moves (null once it is let go or leaves
// every window), the point (desktop coordinates) and the drag.
using compStoreDragOverHandler = void (*)(tqwnd* target, const qpoint& desktop, const compStoreDrag& drag);
compStoreDragOverHandler setCompStoreDragOverHandler(compStoreDragOverHandler handler);

// The category groups a design context asks for.
inline constexpr int32_t kCSTcontextBrowser = 8;
inline constexpr int32_t kCSTcontextNone = 520;  // classes, and no design context (512)
inline constexpr int32_t kCSTallGroups = 511;

// The pointer entry: chosen, a click on a design selects again.
const compStoreEntry& compStorePointerEntry();
// The View menu's commands and the class tiles' context menu's.
inline constexpr int32_t kCSTviewMenu = 21050, kCSTentryMenu = 21051;
inline constexpr int32_t kCSTcmdLargeIcons = 1000, kCSTcmdSmallIcons = 1001, kCSTcmdTextView = 1002,
                         kCSTcmdMenuBar = 1003, kCSTcmdStatusBar = 1004, kCSTcmdSaveSettings = 1005,
                         kCSTcmdComponentLibraries = 1006, kCSTcmdComponentInfo = 1007,
                         kCSTcmdShowStoreLibrary = 1008, kCSTcmdSort = 1009, kCSTcmdAllKinds = 1010,
                         kCSTcmdMakeDefault = 1102;
// The icon views: small (16-pixel) and large (32-pixel) icons.
inline constexpr int32_t kCSTsmallIcons = 1, kCSTlargeIcons = 2;

class tqfComponentStore;

// The store's display area: a child field with a window of its own over
// the store's client area, following its size, showing the category
// strip along the top and the tiles of the entries shown (in the icon or
// text view, the entry pressed or clicked lit); and the entries design
// mode looks up among the store's categories.
class tqfCSTdisplayArea : public tqfld {
 public:
  // Its number among the store's children (the menu bar is 1, the status
  // bar 3).
  static constexpr int32_t kFieldNumber = 2;
  tqfCSTdisplayArea(FLDcreateStruct* create, tqfComponentStore& store);
  // Draws the strip, the tiles and the status bar in the client area.
  void paint(HDCstruct* dc, const qrect& client) const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool eraseBackGround(HWNDstruct*, HDCstruct*) override { return true; }
  // The mouse over the strip and the tiles: a category or scroll button
  // clicked, a tile pressed, clicked, double-clicked or dragged out, the
  // View menu or a class tile's menu.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The tip request (1035) over a tile gets its entry's tip.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The category groups the store displays.
  int32_t getDisplayedCatGroups() const;
  // The first entry of a field type among the program's own kinds of a
  // group, in category order (design mode makes a field dropped from the
  // catalog of it); false when there is none.
  static bool getFieldDetails(int32_t group, int16_t type, const compStoreEntry*& details);
  // The web component that stands for a standard field type on remote
  // forms: an entry, named for the type, of the web client's standard
  // form fields library; false for another type or without the entry.
  static bool getRemoteFormFieldDetails(int16_t type, const compStoreEntry*& details);
  // The categories the store's groups make, in the strip's order: the
  // default classes category first (made afresh from each class kind's
  // default class), then the categories of the entries offered, each
  // component library's in its own.
  void createDefaultCat(std::vector<catObj>& out) const;
  void insertCompCats(int32_t groups, std::vector<catObj>& out) const;
  // Files the categories of the entries shown under the groups in the
  // store's category lists (emptied first).
  void fileCats(int32_t groups, CSTcategories& into) const;

 private:
  void paintstrip(HDCstruct* dc, const qrect& client) const;
  void painttile(HDCstruct* dc, const compStoreEntry& entry, const qrect& r) const;
  tqfComponentStore& mStore;
};

class tqfComponentStore : public tqwfld {
 public:
  static constexpr int32_t kKind = 1600;

  // Makes the window (hidden, at the stored rectangle).
  tqfComponentStore();
  ~tqfComponentStore() override;

  // Makes the store serve owner with the groups: the store window is made
  // when there is none, the groups are shown, and unless they carry 512
  // the window is placed behind the owner's and shown. 0.
  static int16_t open(tqwfld* owner, int32_t groups);

  // Classes of every kind are offered (else only windows, menus, toolbars
  // and remote forms, and no custom category); the main thread's, where the
  // store's window runs.
  static uchar smShowZemraClasses;
  // The entries of a category stay sorted by name (the pointer first).
  static uchar smSortObjects;
  // Reads both from the store's settings at start-up: the sorting (on by
  // default) and, in the edition, whether every kind is offered (off by
  // default; outside it always on).
  static void readStartupFlags();
  // The wizard categories as a list of three columns (flags, the
  // category's command: 24000 plus a class kind, or 24500 minus a custom
  // category's index; its text): a kind whose list holds more than one
  // entry, then the custom categories. Empty without a store library.
  static void getWizardList(fldval& result, int32_t flags);

  // Shows the groups (below 1: all); stored in the store's settings.
  void setCatGroup(int32_t groups);
  int32_t groups() const { return mGroups; }
  tqwfld* owner() const { return mOwner; }
  // A design window closes: the store that served it (or none) closes
  // with the last design window, else it serves none until the next one
  // is in front.
  static void ownerclosed(tqwfld* owner);
  // The entries the groups shown offer, in order.
  std::vector<const compStoreEntry*> shownentries() const;
  // The entries groups offer before the open libraries' subwindows (which
  // the window adds last): the program's own kinds, the components', the
  // tools and the class kinds.
  // Serving a window class editor (windownumber kEditWindow) the web
  // client's entries are left out.
  static std::vector<const compStoreEntry*> offeredentries(int32_t groups, int32_t windownumber = 0);
  // The groups the store shows for a design window of that number (0: a
  // window the store passes over, kCSTcontextNone any other).
  static int32_t groupsof(int32_t windownumber);
  // The rectangle of the n-th tile (from 0) in a client area in a view:
  // the layout the window draws and takes its clicks by. Tiles stand in
  // rows of as many as fit, their icons small or large; in the text view
  // each entry is a line across the window, its icon before its name.
  static qrect tilerect(int32_t n, const qrect& client, int32_t iconview = kCSTsmallIcons, bool textview = false);
  // The tile of a kind of the program's own (a field type) as a store
  // serving a design window of that number shows it in that client area
  // with no category chosen, in the views kept in the store's settings;
  // an empty rectangle when it shows none.
  static qrect tileof(int32_t windownumber, int32_t fieldtype, const qrect& client);
  // The icon view (kCSTsmallIcons or kCSTlargeIcons) and the text view.
  int32_t iconview() const { return mIconView; }
  bool textview() const { return mTextView != 0; }
  // Shows the tiles in an icon view (anything but large icons: small), or
  // with the text view on or off; the window grows to show them.
  void setIconView(int32_t view);
  void setTextView(bool on);
  // The entry under a point of the window (null: none) and the rectangle
  // of the n-th entry shown (from 0).
  const compStoreEntry* entryat(const qpoint& at) const;
  qrect entryrect(int32_t n) const;
  // The entry pressed last (null: none): the drag that starts from it is
  // design mode's to take (see compStoreDrag).
  const compStoreEntry* pressed() const { return mPressed; }
  void setpressed(const compStoreEntry* entry) { mPressed = entry; }
  // Takes an entry as a double click does: a class entry makes a new
  // class of its kind in the class browser the store serves (or the
  // browser given); true when a class was made.
  bool makeclass(const compStoreEntry& entry, tqwfld* browser = nullptr);
  // Takes a field or object entry as a double click does: the frontmost
  // window or remote form class editor gets the field near its top left
  // corner; true when it was made.
  bool adddesigned(const compStoreEntry& entry);
  // --- the category strip ---
  // The categories the groups shown make, in the strip's order.
  std::vector<catObj> categories() const;
  // The category whose tiles show (from 1; 0: none chosen, every entry
  // shownentries gives shows). Choosing one goes back to the pointer.
  int32_t category() const { return mCategory; }
  bool selectcategory(int32_t n);
  // The entries whose tiles show now, in order.
  std::vector<const compStoreEntry*> displayedentries() const;
  // The rectangle of the n-th category icon of the strip (from 1), of
  // the strip's two scroll buttons (back: true), and the first category
  // the strip shows; a step the strip cannot take is refused.
  qrect categoryrect(int32_t n) const;
  qrect scrollrect(bool back) const;
  int32_t stripfirst() const { return mStripFirst; }
  bool scrollstrip(int32_t step);
  // Whether the strip can scroll (else both buttons are off).
  bool stripscrolls() const;
  // The status line: the current category's entries counted (the pointer
  // not counted) and its description, or the clicked entry's name.
  std::string statustext() const;
  bool statusbar() const { return (mBarFlags & 1) != 0; }

  // --- point and click ---
  // The entry clicked last that a click on the owner's design makes
  // (null: the pointer).
  const compStoreEntry* chosen() const { return mChosen; }
  void choose(const compStoreEntry* entry);
  // 1 when a press on fld's design selects (the store is closed, serves
  // another window, or the pointer is chosen); 0 when it makes the entry
  // chosen.
  static uchar isPointAndClick(tqwfld* fld);
  // The store goes back to the pointer.
  static void setPointAndClick();
  // The pointer, the first entry of every category that has it, chosen as
  // a click chooses it.
  void selectFirstComponent() { choose(nullptr); }
  // A press on owner's design at a point of the desktop: the entry
  // chosen is made there (through the drop handler) and the store goes
  // back to the pointer; false when the press selects as ever.
  static bool placechosen(tqwfld* owner, const qpoint& desktop);

  // --- the View menu and the default classes ---
  std::vector<fldmenuservice::menuline> viewmenu() const;
  bool doLocMenu(int32_t item);
  // The default class of a class kind: the name kept in the store's
  // settings, else the first class of the kind's category; false for a
  // kind with none.
  static bool getDefaultComp(int32_t kind, compDetails& details);
  // Makes a class of the store's catalogue the default of its kind.
  static bool makedefault(const compObj& entry);
  // The class tile's context menu (make default) for a class kind entry.
  bool entrymenu(const compStoreEntry& entry, const qpoint& at);
  // The tip of an entry's tile: its name (a background object's, its
  // constant's name; a background component's, without the word
  // "component"), and serving a class editor the kind of its class; empty
  // for a subwindow entry, which has the standard tip.
  std::string tiptext(const compStoreEntry& entry) const;
  // The field messages: the component libraries changed (standard
  // message 35) re-shows the components.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The display area is redrawn with the store.
  void inval(const qrect* r) override;
  // The display area's field and its window.
  tqfCSTdisplayArea* displayarea() const { return mDisplayArea; }
  // The window grows down, to the bottom of the screen at most, until the
  // entries shown fit (installed components add entries).
  void fitentries();
  // The component libraries changed: the category shown stays when it is
  // still there (found again by its name), else none is chosen; the
  // store goes back to the pointer and shows the entries as they are now.
  void updateEciComps();

 private:
  tqwfld* mOwner = nullptr;
  int32_t mGroups = 0;
  // mutable: the entries shown follow the libraries when they are asked for.
  mutable const compStoreEntry* mPressed = nullptr;
  // The subwindow entries last shown.
  mutable std::vector<compStoreEntry> mSubwindows;
  qpoint mPressAt{0, 0};
  bool mDragging = false;
  int32_t mCategory = 0, mStripFirst = 1;
  std::string mCategoryName;  // the name of the category shown
  const compStoreEntry* mChosen = nullptr;
  int32_t mBarFlags = 0;
  int32_t mIconView = kCSTsmallIcons, mTextView = 0;
  // The default classes category's entries, made afresh when shown.
  mutable std::deque<compStoreEntry> mDefaults;
  // What draws the strip and the tiles (null until the window is set up).
  tqfCSTdisplayArea* mDisplayArea = nullptr;
  friend class tqfCSTdisplayArea;
  // The frontmost window, remote form or report class editor's library
  // (null: none is open), for the component library commands.
  static tqappfile* editedlibrary();
  bool stripclick(const qpoint& at);
};

// The open store (window 1600), or null.
tqfComponentStore* gGetStore();

// The groups of the design context of the front window and its top
// field (null, and 0, with no window).
int32_t sGetCompStoreContext(tqwfld*& owner);
// Opens, re-targets or refreshes the store for the design context of the
// front window (follow 0: the explicit command; 1: following the front
// window). 0.
int16_t doComponentStore(uchar follow);
// The open store follows a change of the windows (as doComponentStore
// with follow 1); a closed store stays closed.
void followComponentStore();

// The model classes of the category a command names, one line each (icon,
// name, description, the entry's line in the category, 1, the library
// holding it): selector 1 the user libraries' classes, 2 the wizards, 3
// the templates of the store library. The result is left as it was for a
// command that names no category.
void sBuildWizardClassList(fldval& result, int32_t command, int32_t selector);

// Whether a store library class of that kind and those flags is a model
// for the selector (2 wizards, 3 templates): its flag for the selector, or
// under the edition flag a design kind flagged as the edition's own.
bool compStoreIsModel(int32_t selector, int32_t kind, int32_t flags);
// The entry at line (from 1) of the category a command names (as for
// sBuildWizardClassList); false when there is none.
bool getCompDetails(int32_t command, int32_t line, compDetails& details);
