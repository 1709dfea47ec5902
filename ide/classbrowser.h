#pragma once
// The class browser (window number 1500): the IDE window that lists the
// open libraries (level 0) and the classes of one of them (level 1), with
// a toolbar of its commands, the list with its column headings, and a
// status line; and the class-wide services the rest of the IDE asks of it:
// unique class names, whether an instance of a class is open, closing a
// class's instances, and whether the component store's library is listed.
// The class operations and the notifications of class changes are in
// classbrowserops.cpp, the library model in classbrowserlib.h.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "fields/tqwfld.h"
#include "ide/classbrowserlib.h"
#include "ide/expfields.h"
#include "ide/propedit.h"
#include "library/fmtref.h"

class tqappfile;
class tqwnd;
class qmenu;
class tqfWndMenubar;
struct hlpContextInfo;
class tqcSeqn;
class tqfClassBrowser;

// The browser's list with its column headings: the libraries at level 0
// (name, path), the classes at level 1 (name, type, superclass,
// description). A click makes a line current, a double click or Return
// goes down a level or opens the class; Delete deletes the class, F2
// renames it, control-shift with a letter filters the class types.
class CBRheadingList : public tqfExplist {
 public:
  static constexpr int32_t kKind = 1082;
  static constexpr int32_t kHeadingHeight = 20;
  explicit CBRheadingList(FLDcreateStruct* create, tqfClassBrowser* browser);
  // The cells of a line, and the columns' titles and widths.
  void setcolumns(std::vector<std::string> titles, std::vector<int32_t> widths);
  void setcells(std::vector<std::vector<std::string>> cells, std::vector<int32_t> markers);
  const std::vector<std::string>& titles() const { return mTitles; }
  const std::vector<std::vector<std::string>>& cells() const { return mCells; }
  // The rectangle of a line's first cell (empty when not shown).
  qrect namecell(int32_t line) const;
  // The icon views (1 large, 2 small): the rectangle of a line's icon and
  // name, and the line under a point (0: none).
  qrect iconcell(int32_t line) const;
  int32_t iconhit(const qpoint& p) const;
  // The line under a point of the list's window in the view shown (0:
  // none).
  int32_t lineat(const qpoint& p);
  bool iconview() const;
  int32_t columnleft(int32_t column) const;
  // The columns' boundaries from the left (one more than the columns; a
  // last column that takes what is left ends where it starts), and the
  // widths set again from boundaries of as many columns.
  std::vector<int32_t> boundaries() const;
  void resetColumnWidths(const std::vector<int32_t>& bounds);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // A class line dragged out of the list: the browser under the point the
  // mouse lets go at takes a copy (another browser only).
  static tqfClassBrowser* browserat(const qpoint& screen, int32_t& line);

 private:
  tqfClassBrowser* mBrowser;
  // A press on a class line that may become a drag: the line and where.
  int32_t mPressLine = 0;
  qpoint mPressAt{0, 0};
  bool mDragging = false;
  // The boundary a press on the headings moves (0: none), after column
  // mResizing - 1.
  int32_t mResizing = 0;
  std::vector<std::string> mTitles;
  std::vector<int32_t> mWidths;
  std::vector<std::vector<std::string>> mCells;
  std::vector<int32_t> mMarkers;
};

// The toolbar of the browser's commands: its buttons on the window's
// ground; it never takes the focus from the list.
class tqfCBRtoolbar : public tqfExptoolbar {
 public:
  explicit tqfCBRtoolbar(FLDcreateStruct* create);
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
};

// The status line at the foot of the window.
class tqfCBRstatus : public tqfld {
 public:
  explicit tqfCBRstatus(FLDcreateStruct* create);
  void settext(const std::string& text);
  const std::string& text() const { return mText; }
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  std::string mText;
};

// The view a browser shows: 1 large icons, 2 small icons, 3 details (0
// only before the first is shown).
using CBRview = int32_t;

// What a browser hands to one it opens: its view and display flags.
struct CBRstatus {
  CBRview view = 1;
  int32_t flags = 7;
};

class tqfClassBrowser : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 1500;
  // The view (1 large icons, 2 small icons, 3 details) and the display
  // flags (1 toolbar, 2 status bar, 4 menu bar).
  static constexpr CBRview kDefaultView = 1;
  static constexpr int32_t kDefaultFlags = 7;
  static constexpr int32_t kFlagToolbar = 1, kFlagStatusBar = 2, kFlagMenuBar = 4;
  // The menus of the window's own menu bar: the library, class and view
  // menus, left to right.
  static constexpr int32_t kMenuLibrary = 21000, kMenuClass = 21001, kMenuView = 21002;
  // The hierarchical menus: the class menu's new classes, the view menu's
  // bars and arrangement of the classes.
  static constexpr int32_t kMenuNewClass = 21003, kMenuBars = 21004, kMenuArrange = 21005;
  static constexpr int32_t kMenuBarHeight = 20;
  // The child fields.
  enum : int32_t { kMenuBarField = 1, kToolbar = 2, kStatus = 4, kList = 6, kNameEntry = 7 };

  // The commands of the toolbar, the context menus and the keys.
  enum : int32_t {
    kCmdUpLevel = 1000,
    kCmdProperties = 1005,
    kCmdOptions = 1006,
    kCmdLargeIcons = 1001,
    kCmdSmallIcons = 1002,
    kCmdDetails = 1003,
    kCmdSaveSetup = 1155,
    kCmdCheckLibrary = 1156,
    kCmdSingleWindow = 1158,
    kCmdRetokenizeNamed = 1180,
    kCmdRetokenize = 1181,
    kCmdRetokenizeAll = 1182,
    kCmdToolbarShown = 1210,
    kCmdStatusShown = 1211,
    kCmdMenuBarShown = 1212,
    kCmdSaveLibrary = 1113,
    kCmdSaveLibraryAs = 1114,
    kCmdDeploy = 1139,
    kCmdClassInheritance = 1136,
    kCmdPrint = 1159,
    kCmdExternalComponents = 1253,
    kCmdArrangeByName = 1230,
    kCmdArrangeByType = 1231,
    kCmdArrangeByCreated = 1232,
    kCmdArrangeByModified = 1233,
    kCmdArrangeBySize = 1234,
    kCmdArrangeByDescription = 1235,
    kCmdNewLibrary = 1110,
    kCmdOpenLibrary = 1111,
    kCmdCloseLibrary = 1112,
    cCBRcmdModifyClass = 1130,
    kCmdRenameClass = 1131,
    kCmdDuplicateClass = 1132,
    kCmdDeleteClass = 1133,
    kCmdLockClass = 1134,
    kCmdSubclass = 1135,
    kCmdCheckIn = 1137,
    kCmdMethodManager = 1138,
    cCBRcmdDownOneLevel = 1154,
    kCmdAlwaysPrivate = 1157,
    kCmdNewClassMenu = 1240,
    kCmdWizardMenu = 1241,
    kCmdOpenContextClass = 1250,
    kCmdMethodEditor = 1251,
    kCmdCloseContextClass = 1252,
    kCmdCompStoreType = 1254,
    kCmdCopyClasses = 1260,
    kCmdPasteClasses = 1261,
    kCmdCutClasses = 1262,
    kCmdWindowFonts = 1190,
    kCmdReportFonts = 1191,
    kCmdCatalog = 1300,
    kCmdInheritanceTree = 1301,
    kCmdNotationInspector = 1302,
  };
  // The new-class command of a class type (0: none), and the type of one.
  static int32_t newclasscommand(fmtty type);
  static fmtty typeofcommand(int32_t command);
  // The filter bit of a class type: the type for 1 to 13, type - 18 for
  // 32 to 34, 0 for any other value.
  static int32_t fmttyToBit(fmtty type);
  // Whether the current library's mask shows a class type (its filter
  // bit; bit 0 for a type without one); false without a current library.
  bool isClassTypeVisible(fmtty type) const;

  // A browser at level 0 of the open libraries (or at level 1 of library),
  // its window at the stored rectangle with the stored view and bars;
  // first of the browser list.
  explicit tqfClassBrowser(tqappfile* library = nullptr, const qrect* rect = nullptr, const CBRstatus* status = nullptr);
  // Leaves the list; the window goes.
  ~tqfClassBrowser() override;

  // Window command 1500: brings the first browser at level 0 to the front
  // or makes one. 0, or the error of making one.
  static int16_t newLibraryBrowser();
  // Whether the browser lists lib (the libraries private to a task, as the
  // development environment's own are, it does not).
  static bool lists(const tqappfile* lib);
  // Makes a browser (at level 1 of library when given; at the next
  // cascade place from rect and with the view and bars of status when
  // given), opens the component store for it and brings its window to the
  // front with the keys in its list. 0.
  static int16_t newBrowser(tqappfile* library = nullptr, const qrect* rect = nullptr,
                            const CBRstatus* status = nullptr);

  // Rebuilds the library list from the open libraries, keeping current
  // the library given (null: the current one).
  void rebuildLibraryList(tqappfile* select = nullptr);
  std::vector<tqappfile*> libraries() const;
  int32_t level() const { return mLevel; }
  CBRview view() const { return mView; }
  int32_t flags() const { return mFlags; }
  tqfClassBrowser* nextBrowser() const { return mNextBrowser; }
  // The model of the current library (null: none), and of a library.
  CBRlibrary* getCurrentLib() const;
  CBRlibrary* findLib(const tqappfile* lib) const;
  // The current line of the list (0: none) and the class of it at level 1.
  int32_t currentline() const;
  fmtref currentclass() const;
  // Makes a line current (the list's line; at level 1 the property
  // inspector follows).
  void setcurrentline(int32_t line);
  // At level 1 over lib, the current library: line of its shown list
  // becomes the one selected and current line (nothing otherwise).
  void selectSingleClass(CBRlibrary* lib, int32_t line);
  // Makes the class current at level 1.
  void selectclass(int32_t cls);
  // Goes down to the class list of the current library, or up to the
  // library list.
  void downlevel();
  void uplevel();
  // Shows the level again from the model: the headings, the lines, the
  // title and the status line.
  void initialiseLevel();
  // The column boundaries of the list kept per level while the browser is
  // open: the library list's (2 columns) and the class list's (7); the
  // restore puts back what a save kept for the columns the list has.
  void saveHeadingPositions();
  void restoreHeadingPositions();
  // Applies a class type filter to the current library.
  void setVisibleClassMask(uint32_t mask);
  // The control-shift filter keys: true when the key chose a filter.
  bool filterkey(const qkey& key);
  // A double click or Return on the current line.
  void processDoubleClick(const qkey* key);
  // Shows a view: 1 large icons, 2 small icons, 3 details.
  void setview(CBRview view);
  // Sorts the current library's classes on a class list column (1 name,
  // 3 superclass, 4 description, 5 created, 6 modified, 7 size, 8 type);
  // from a heading a negative column means descending. The current class
  // stays current with its selection.
  void doArrange(int16_t column, bool fromHeading, bool descending);
  // Shows or hides the toolbar (flag 1), the status bar (flag 2) or the
  // menu bar (flag 4), the list taking the room.
  void togglebar(int32_t flag);
  // The window's menu bar (child 1).
  tqfWndMenubar* menuBar() const;
  // The menus of the bar as they are about to open: their lines, enabled,
  // checked and named as the level, the current library and class allow.
  void setLibraryMenuStatus(qmenu& menu);
  // The width the edition's browser tool takes at the screen's left, asked
  // of it once (0 without the tool): a browser with no stored place in
  // the edition stands right of it, unless the browser option 4 is set.
  static int32_t sEbWidth;
  static int32_t editionwidth();
  // Deploys a library through the edition's browser tool (command 1139).
  static void deploy(tqappfile* library);
  void setClassMenuStatus(qmenu& menu);
  void setViewMenuStatus(qmenu& menu);
  // Whether a line of the class menu is enabled for the current class: the
  // class menu's own rules (rename ignores the lock, the inheritance tree
  // needs it off), which differ from the context menu's.
  bool classMenuEnabled(int32_t command) const;
  // After every command and change of level: the class menu's title is
  // enabled at level 1 only (the bar drawn again when that changed), and
  // the toolbar is drawn again.
  void setMenuAndToolbarStates();
  // At level 0, the current library's classes in another browser: the one
  // that shows them already, else a new one at this window's place with
  // this browser's view and bars.
  void doDownOneInNewBrowser();
  // Keeps the window's place, view and bars in the settings (1155).
  void savesetup();
  // Runs a command of the browser (its toolbar, menus and keys).
  void runcommand(int32_t command);
  // The lines of the context menu of the current line (item, text,
  // enabled), but the view lines: at level 1 the instance line first (open
  // the class, or close its open instances), the class lines enabled as
  // the class's lock, read-only state and type allow.
  std::vector<menuline> contextlines();
  // Whether a class command may run on the current class now (the
  // context menu's rules).
  bool classcommandenabled(int32_t command) const;
  // The class of the last class context menu: the instance line acts on
  // it.
  static fmtref smContextFref;
  // The commands the class context menu offers, and the new-class menu.
  void contextmenu(const qpoint& at);
  void newclassmenu(const qpoint& at);
  // The store's categories of model classes; the one picked opens the
  // wizard dialog.
  void wizardmenu(const qpoint& at);
  // Shows the current classes (level 1) or library (level 0) in the
  // property inspector when it is open.
  void updateProperties(bool open = false);
  // The inspector shows the selected classes of the shown list (the
  // current one first; locked ones and the users line left out), or the
  // current library (nothing without one; updateProperties then clears
  // the inspector of this browser's objects).
  void openClassProperties();
  void openLibraryProperties();
  // Set while the browser hands its objects to the inspector.
  bool mHandingProperties = false;
  // Opens the current class's editor (the users line only beeps).
  void modifyClass();
  // Runs a class command (the method editor, the method manager) on the
  // current class.
  void classMethodCommand(short command);
  CBRheadingList* headingList() const;
  tqfCBRstatus* status() const;

  // --- in-place naming ---
  // Opens the entry over the current class's name.
  void editname();
  // The entry's end: with the text, the class is renamed (a refusal keeps
  // the entry open with the text selected); without, nothing changes.
  void endname(bool accept);
  bool editing() const { return mEditCls != 0; }

  // --- the form's view of its fields ---
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override;
  void runmenu(int32_t item) override { runcommand(item); }
  // Libraries opened and closed, and the window's activation.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqwfld::WndProc;
  void windowDeleted() override;
  bool closeInstance(uchar ask) override;
  // The help request (message 1045): a help text (1) goes to the status
  // line, or to the program's help line while the status bar is hidden; a
  // context menu's end (2) shows the level's counts again.
  intptr_t helpRequest(HWNDstruct* hwnd, unsigned long question, hlpContextInfo* info) override;
  // The notation item under the last mouse point in a field of the window
  // (message 1044, the field in lParam, the item made where extra points).
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The item under a point of the screen in field: the line's (lineitem)
  // in the list, null in any other field.
  tqitemref* makeNotation(const locptype& loc, tqfld* field, const qpoint* screen = nullptr) override;
  // The notation item of a line of the level shown, the caller's: a class
  // line's class (null for a locked class), a library line's library; null
  // out of range.
  tqitemref* lineitem(int32_t line);
  // The mouse-over value 51 over the window itself: the current library's
  // item (at level 1, or line no library line), else line's library; false
  // for another kind. value is left alone without a library.
  bool mouseOver(int32_t line, int32_t kind, fldval& value);

  // Whether the component store's library is listed, and the switch: the
  // store library becomes public (listed) or private to the built-in task
  // again, every browser rebuilds its list and the store its catalogue.
  // Switched on the main thread; read there and by the IDE's notation
  // service, on the stack that has the engine's turn.
  static uchar smIncludeCompStoreLib;
  static void includeCompStoreLib(uchar include);
  // Closes every class editor of a library (its design windows write
  // their design into the class first) and collects the windows closed.
  static void closeAllDesignWindows(tqappfile* library);
  // While set, browsers change level in their own window.
  static uchar smSingleWindowMode;
  // The browser running a library command or making a class (null: none).
  static tqfClassBrowser* smBrowserExecutingCommand;
  // Makes name a name no class of library uses: unchanged when free, else
  // the name with a blank (or underscore) and the first free number from 1
  // to 100. False after message 15107 when all are taken.
  static bool createUniqueName(strxxx& name, tqappfile* library, uchar underscore);
  // The message number saying that an instance of the class is open
  // (15405 window, 15403 menu on the menu bar, 15406 task, 15404 toolbar),
  // or 0.
  static int32_t isInstanceOpen(const fmtref& cls);
  // Closes the instances of a window, menu, task or toolbar class.
  static void closeClass(const fmtref& cls);
  // A library opened (code 29) or about to close (28): the IDE browser
  // tool hears of it by the library's internal name, of an opening only
  // when the library is public (inbrowsertask: whether the opener runs in
  // the tool's task). Nothing for a library no longer open when
  // checkvalid is set.
  static void sLibOpenClose(int16_t code, tqappfile* library, bool checkvalid, bool inbrowsertask);
  // A library became private to a task (or public again): every field
  // hears of it as of a library closing (or opening), so the browsers drop
  // (or list) it, and so does the IDE browser tool.
  static void privateAttributeChanged(tqappfile* library);
  // The list of recent libraries changed: every browser builds its library
  // menu again, whose last lines are the recent libraries.
  static void informRebuildLibraryMenu();
  void rebuildLibraryMenu();
  // A library took a new internal name: every browser lists the libraries
  // again, keeping its current one.
  static void newInternalName(tqappfile* library);
  // The version-control tool (development tool 0) was installed or
  // removed: every browser sets its menus' and toolbar's states again, so
  // that the check-in lines follow it.
  static void vcsStateChange();
  static constexpr short kVersionControlTool = 0;
  // The attribute of the tool's task instance that takes the objects.
  static constexpr short kAttCheckIn = 175;
  // Whether the version-control tool is installed: it takes the classes
  // checked in.
  static bool versionControl();
  // Check in (1137): the selected classes at level 1, the current library
  // at level 0, handed to the version-control tool's task as the one value
  // of its attribute 175. Nothing without a current library or the tool.
  void checkinSelectedObjects();
  // The values a drag of the browser's lines carries and check-in hands
  // on: a list of one column of items, one line per selected class of the
  // shown list (the users line and locked classes left out), or one line
  // with the library.
  static void copySelectedClassesToFval(CBRlibrary* library, fldval& value);
  static void copySelectedLibraryToFval(CBRlibrary* library, fldval& value);

  // The first open browser (newest first, linked through next()), linked
  // and unlinked as browsers open and close on the main thread; also read
  // by the class change notices, on the stack that has the engine's turn.
  static tqfClassBrowser* smBrowserList;
  // The browser that took the last drop of a class line (it may have
  // closed since: read it only while it is in smBrowserList).
  static inline tqfClassBrowser* smDropBrowser = nullptr;
  // After a drop: params[0] names a library of the list; the classes the
  // further names give become the selection of its shown list, and the
  // list shows the last of them when the library is shown.
  void doRefreshClasses(const std::vector<std::string>& params);
  // Set once the first browser has read the browsers' settings kept
  // (single-window mode).
  static inline bool smInitialised = false;
  // The first browser's set-up of them all: the class types sorted by
  // name, single-window mode as kept.
  static void initialiseTypeList();

  // A class added to or changed in a library: its line is made again and,
  // shown at level 1 (and no name being typed, unless whileediting), the
  // lines are laid out again with the current and selected classes kept.
  void classInserted(const fmtref& cls, bool whileediting);
  // A class gone from a library: its line goes.
  void classDeleted(tqappfile* library, int32_t cls);

  // --- the class operations (classbrowserops.cpp) ---
  // A new class of a type in the current library, named from 15106 and
  // made unique, then named in place. 0 or the error shown.
  int16_t createNewClass(fmtty type);
  // Counts the selected lines of the shown class list (count) and finds
  // the last (lastLine); with ask, asks singleMessage with the one class's
  // name, or multipleMessage with the count (No the default). For a delete
  // a single locked (1572) or read-only (1595) class is refused first.
  // True to go on.
  bool promptToLockOrDelete(CBRlibrary* lib, int32_t singleMessage, int32_t multipleMessage, int32_t& count,
                            int32_t& lastLine, bool ask);
  // Deletes the selected classes, from the last line up, after question
  // 15112 (one) or 15113 (several) with ask: the users line (15009), a
  // locked (15306) or read-only (1596) class is passed over with a
  // question whether to go on, as after one that fails (15114). 0, the
  // last error, or 1 when nothing was done.
  int16_t deleteSelectedClasses(bool ask);
  // Renames the current class: 0, or the message number of the refusal
  // (15109 empty, 15108 in use), shown.
  int16_t renameClass(const strxxx& name);
  // A copy of the current class under a unique name, named in place.
  int16_t duplicateClass();
  // A subclass of the current class named from 15106 and its name, named
  // in place; 15012 for a type without subclasses.
  int16_t makeSubclass();
  // Locks the selected classes (their flag bit 0) after question 15325
  // (one) or 15326 (several) and 15327 with ask: locked and read-only
  // classes are passed over, the users line asks 15010 and one that fails
  // 15328 whether to go on. 0, the last error, or 1 when nothing was done.
  int16_t lockSelectedClasses(bool ask);
  // Makes the current library always private after questions 15003 and
  // 15004, then closes it.
  int16_t makeAlwaysPrivate(bool ask);
  // The Delete key: the selected class at level 1; at level 0 the current
  // library closes after question 15105 (the store's library only beeps).
  // 0, 1 when nothing was done.
  int16_t processDeleteKey();
  // Prints the selected classes that can print, in one job, or with none
  // the class list itself: true when all printed. Level 1 only.
  bool doPrint();
  // The classes of a level 1 browser that print, among the selected ones.
  std::vector<fmtref> printableclasses() const;
  // Whether the browsers' clipboard holds classes to paste.
  static bool classListOnClipboard();
  // Opens the component store type dialog on the current class.
  void changeCompStoreType();
  // Checks the current library after question 15117 with the library had
  // alone (1277 when it cannot be): its free blocks, then its classes, the
  // class editors of the library closed first. The check's result; 1 when
  // the user said no.
  int16_t checkLibrary(bool ask);
  // Converts every class of the current library after question 15006,
  // classes of other libraries written by name with externalFiles. 0, 1
  // when the user said no.
  int16_t retokenizeLibrary(bool externalFiles, bool ask);
  // The current class onto the class clipboard, and the clipboard's
  // classes into the current library (copies under unique names).
  int16_t copyclasses();
  int16_t pasteclasses();
  // Copies the current class and deletes it once the copy is taken (a
  // paste into another library then moves it there).
  int16_t cutclasses();
  // How one class is copied into a library: under a new unique name when
  // the name is taken (autoRename; a paste names it "copy of" first), or
  // after the question whether to replace the class of that name; with
  // the name as given (nameGiven, a name made unique already).
  struct copyoptions {
    bool autoRename = false;
    bool paste = false;
    bool nameGiven = false;
  };
  // Copies a class's stored form (data) into lib under name with its
  // description (null: as the stored form leaves it), and saves it: 0 copied (made the class), 1 passed over
  // (the user kept the class of that name, or no unique name was left),
  // else the error, which leaves no class of the copy behind (a class that
  // was to be replaced stays as it was).
  static int16_t copyOneClass(tqappfile* lib, const strxxx& name, fmtty type, const strxxx* desc, const handle& data,
                              const copyoptions& options, fmtref& made);
  // Copies a class into this browser's current library, or at level 0
  // into the library of line (the drop of a class from another browser):
  // 0 or the error shown.
  int16_t dropclass(const fmtref& source, bool move, int32_t line = 0);

 private:
  void makefields();
  void placefields();
  // The File and Edit menus' states and commands (messages 1038 and 1039
  // of menu kind 1 or 2): non-zero when answered.
  intptr_t menumessage(int32_t message, intptr_t kind, intptr_t lParam);
  // The view menu's lines of single-window mode, the bars and the
  // arrangement.
  void addviewlines(qmenu& menu) const;
  // The new-class lines of the class types, each enabled when the current
  // library's filter shows its type.
  void addnewclasslines(qmenu& menu) const;
  // A hierarchical menu of the bar, its lines sent to this window.
  qmenu setHierCommand(int32_t number) const;
  void showstatus();
  std::string titletext() const;

  tqfClassBrowser* mNextBrowser = nullptr;
  int32_t mLevel = 0;
  CBRview mView = kDefaultView;
  int32_t mFlags = kDefaultFlags;
  std::vector<std::unique_ptr<CBRlibrary>> libraryList;
  int32_t mCurrentLib = 0;  // the library list's current line
  int32_t mEditCls = 0;     // the class being named in place
  bool mJustMade = false;   // the class being named was just made
  tqfld* mDoneEntry = nullptr;  // the entry of the last naming, hidden
  // The kept boundaries, each set once its bit of headingFlags is.
  std::array<int32_t, 3> libraryHeadings{};
  std::array<int32_t, 8> classHeadings{};
  uint8_t headingFlags = 0;
  static constexpr uint8_t kLibraryHeadingsKept = 0x01, kClassHeadingsKept = 0x02;
};

// The run of the set-up method (the class method named by resource 15402)
// of a class made from a model, its one parameter an item of the library
// the model came from (empty without one); null when the class has no such
// method. The caller runs or pushes it.
tqcSeqn* sCallSetUpInClass(const fmtref& newClass, tqappfile* fromLibrary);

struct compDetails;
// Makes a class in target from a component store entry under name: a
// subclass of an entry of a user library (which must be open and hold the
// entry's class), else a copy of the store library's class, whose set-up
// method (for the kinds that have instances or lines, and tables) is then
// pushed onto the main stack with the store's library. 0 when done or when
// the entry's class is not found; -1 after the message of a subclass that
// could not be made; 1 when the copy failed (its message shown), 2 for the
// users line and 3 for a protected model.
int16_t sNewClassViaWizard(tqappfile* target, const compDetails& entry, const strxxx& name);

// Places a dialog of a browser: its top-left corner at the top-left corner
// of the browser window's frame, its size kept (nothing without either).
void sOpenRelativeToBrowser(tqwnd* window, tqwfld* browser);

// The text of a class command's answer (101: the text the command left),
// and the message of an answer of 100 or more shown in a message box with
// a display.
str255 classerrortext(int16_t err);
void showclasserror(int16_t err);

// The notifications of class and library changes: every browser (its
// model and its lines), the component store and the inheritance tree hear
// of them.
// The IDE browser tool (when installed) hears of each after the browsers,
// its named method given the class's notation item.
void informNewClass(const fmtref& cls);
void informDeletedClass(tqappfile* library, int32_t cls);
// Deletes a class, the tool told first (while the class can be read),
// then the browsers: 0, or the class command's error.
int16_t deleteAndInform(const fmtref& cls);
// Calls a method of the IDE browser tool with the class's item; then,
// for a web-services kind (not 0), tells the web-services server of the
// class (only while it runs).
void informV4Browser(const char* method, const fmtref& cls, int32_t webkind = 0);
void informRenamedClass(const fmtref& cls);
void informChangedClassDescription(const fmtref& cls);
void informChangedClass(const fmtref& cls);
// The class directory changed an information item of a class (its size,
// its modification, its superclass): the browsers show it, and, unless
// noToolMessage, the IDE browser tool hears of it once the library has
// opened (not of the tool's own library's classes). Nothing is read of
// the class unless a browser or the tree shows classes.
void informChangedClassInfo(const fmtref& cls, short item, bool noToolMessage);
// A class was locked, checked out (or in), or given another superclass:
// the browsers show it, the tool hears of it ("$v4_classlocked",
// "$v4_checkedout", "$v4_infochange"); the inspector reads the superclass
// line again.
void informLockedClass(const fmtref& cls);
void informCheckedOutClass(const fmtref& cls, bool checkedOut);
void informChangedClassSuperclass(const fmtref& cls);
// Every browser builds the lists of library (null: all) again.
void refreshClasses(tqappfile* library);
// The browser of the last drop, when still open, selects the classes
// named after the library name of params (doRefreshClasses).
void refreshClasses(const std::vector<std::string>& params);
// The shell's save-as of a library, which the browser's command 1114
// reaches: the application installs it at start-up (null: none, and the
// browser offers no such line); it asks for the file, writes the copy and
// tells its own errors (0 or the error). Answers the one installed before.
using librarysaveas = int16_t (*)(tqappfile* library);
librarysaveas setlibrarysaveas(librarysaveas saver);
librarysaveas librarysaver();
// Whether a library (else a file name) is an edition library: in the
// edition only, its file name holds "." and the edition's mark (text 458;
// none without the text), in either case unless matchcase.
bool gIsQvllibrary(tqappfile* library, const strxxx* name, bool matchcase = false);
