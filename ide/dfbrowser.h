#pragma once
// The data file browser (window number 1400): the open data files, the two
// kinds of slots of one of them and the slots of one kind, each level a
// list that the window shows. Headless, the window is its state: its mode
// (the IDE's or the runtime's), its level, its lists with their current
// lines, its title and status text, its two views, its menus (menu
// records, whose lines carry their enabled and checked states), its
// toolbar tools and its settings. It draws them (ide/dfbpaint.cpp).
//
// The browser follows data files that open and close, the current data
// file, slots that are made, renamed or deleted (the engine's
// announcements, data/slotdir.h, reach it through a receiver installed
// when the program is loaded), libraries that close and file classes whose
// reorganisation state changed. Its commands are in dfbmenus.cpp.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <vector>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "menus/qmenu.h"
#include "platform/types.h"

class fldval;
class lsttype;
class tqappfile;
class tqchan;
class tqdbase;
class tqitemref;

// The display form of the views.
enum DBRview : int32_t { DBRnoView = 0, DBRlargeIcons = 1, DBRsmallIcons = 2, DBRdetails = 3 };

// What one of the two views shows and allows: the details view (a headed
// list) and the icon view (large or small icons).
struct DBRviewstate {
  bool shown = false;
  bool largeicons = true;     // the icon view's mode
  bool multiselect = false;   // several lines may be selected
  bool editnames = false;     // names may be edited in place
  bool acceptsdrops = false;  // dropped files are taken (level 0)
  // Extended window style bit 0x800000 while the status bar is hidden.
  int32_t exstyle = 0;
  // The overlay icons states 1, 2, ... of column 1 stand for.
  std::vector<int32_t> overlays;
};

// One tool of the toolbar: its tool id, the command it runs, its states.
struct DBRtool {
  int32_t id;
  int32_t command;
  bool enabled;
  bool checked;
};

// One open data file as the browser sees it: its channel and its two slot
// lists (five columns: icon with the reorganisation state in bits 16 to
// 18, name, slot number, library number, file class number), filled on
// first use.
class DBRdataFile {
 public:
  explicit DBRdataFile(tqchan* chan);
  ~DBRdataFile();
  DBRdataFile(const DBRdataFile&) = delete;
  DBRdataFile& operator=(const DBRdataFile&) = delete;

  tqchan* channel() const { return mChannel; }
  // The slot list of a kind, filled first when it is not yet.
  lsttype* slots(uchar system);
  // The line of a slot number (0 when absent or not yet filled), and the
  // slot number of a line (0 out of range).
  int32_t findSlot(int32_t slot, uchar system) const;
  int32_t getSlotNumber(int32_t line, uchar system) const;
  bool built() const { return mBuilt; }
  // Adds the line of a slot to the list of its kind; its kind.
  uchar addSlotLine(int32_t slot);
  // Finds the file class of line's slot again (from the top library); when
  // its library changed, the line takes it and a new state. The name is
  // read again first when asked.
  void refreshline(int32_t line, uchar system, uchar rename);
  // Tests line's slot again against the file class its columns 4 and 5
  // name and puts the new state into column 1.
  void restate(int32_t line, uchar system);
  // The line's file class library (null: none) and class number.
  tqappfile* library(int32_t line, uchar system) const;
  int32_t fileclass(int32_t line, uchar system) const;

 private:
  void buildSlotLists();
  tqchan* mChannel;
  lsttype* mSystemSlots = nullptr;
  lsttype* mUserSlots = nullptr;
  bool mBuilt = false;
};

class tqfDataFileBrowser : public tqwfld {
 public:
  static constexpr int32_t kKind = 1400;
  // The columns of the data file list.
  static constexpr short kIconColumn = 1;
  static constexpr short kNameColumn = 2;
  static constexpr short kPathColumn = 3;
  static constexpr short kEntryColumn = 4;
  // The menus, by their menu bar ids.
  static constexpr int32_t kFileMenu = 21019;
  static constexpr int32_t kSlotMenu = 21020;
  static constexpr int32_t kViewMenu = 21021;
  static constexpr int32_t kBarsMenu = 21024;
  static constexpr int32_t kFileContextMenu = 21025;
  static constexpr int32_t kSlotContextMenu = 21026;
  static constexpr int32_t kPictureMenu = 21030;
  // The bits of barFlags.
  static constexpr int32_t kToolbarBit = 0x1;
  static constexpr int32_t kStatusBarBit = 0x2;
  static constexpr int32_t kMenuBarBit = 0x4;
  // The style a list gets while the status bar is hidden.
  static constexpr int32_t kNoStatusStyle = 0x800000;
  // The drag mode of a field that drags its data: the browser's lines.
  static constexpr uchar kDragModeData = 1;

  // The window, in front, at level 0, with the saved settings.
  explicit tqfDataFileBrowser(uchar runtimeMode);
  ~tqfDataFileBrowser() override;
  // The open browser, or null.
  static tqfDataFileBrowser* find();

  uchar runtimemode() const { return mRuntime; }
  int32_t level() const { return mLevel; }
  bool systemslotsshown() const { return mSystemShown; }
  lsttype* datafiles() const { return mDataFiles; }
  lsttype* slotkinds() const { return mSlotKinds; }
  // The list the views show at this level.
  lsttype* shown();
  const str255& title() const { return mTitle; }
  const str255& statustext() const { return mStatus; }
  // The data file of the current line of the data file list (null: none).
  DBRdataFile* currentfile();

  // The views: the display form, and what each view shows and allows.
  DBRview view() const { return mView; }
  const DBRviewstate& detailsview() const { return mDetails; }
  const DBRviewstate& iconview() const { return mIcons; }
  // The column names of the details view at this level, and the column
  // boundaries (column count plus one values).
  const str255& columnnames() const { return mColumnNames; }
  const std::vector<short>& columnbounds() const { return mBounds; }
  void setcolumnbounds(const std::vector<short>& bounds);
  // The text of a line of the details view: its columns, each marked by
  // the column escape, the name after five blanks that leave room for the
  // overlay icon. Empty for a line out of range.
  void getLine(int32_t line, fldval& value);
  // Which bars are shown. The window has no bar fields of its own: this is
  // the record the bars sub-menu's marks and the views' style follow.
  int32_t barflags() const { return mBarFlags; }
  // Whether the toolbar draws a border at its top edge: while the menu bar
  // is shown, to part the two; with the menu bar hidden the toolbar is the
  // window's top edge.
  bool toolbartopborder() const { return mToolbarTopBorder; }
  uchar reorgoption() const { return mReorgOption; }

  // The menus of the menu bar (and their sub-menus) by menu bar id; the
  // context menus are made by getContextMenuForLine. Null for another id.
  const qmenu* menu(int32_t id) const;
  // The toolbar's tools, and the tool of an id (null: none, or removed).
  const std::vector<DBRtool>& tools() const { return mTools; }
  const DBRtool* tool(int32_t id) const;

  // Opens the current line of what is shown: a data file shows its two
  // slot kinds, a slot kind its slots. False at level 2 or without a line.
  bool openline();
  // Goes up one level; false at level 0.
  bool up();

  // A command of a menu, context menu, tool or key (dfbmenus.cpp); the
  // tools and the slot menu's states are set again after each.
  void doLocMenu(int32_t command);
  // A tool clicked: its command.
  void clicktool(int32_t id);
  // A menu is about to show: the states of its lines.
  void menuAboutToShow(int32_t id);
  // The tools' states and whether the slot menu is enabled.
  void setMenuAndToolbarStates();
  // The context menu of a line of what is shown, opened into menu with
  // its states; false where the level has none.
  bool getContextMenuForLine(qmenu& menu, int32_t line);
  // A right click on a line: an in-place edit ends, a line not selected
  // becomes the only one selected and the current line, and its context
  // menu opens into menu; false where there is none.
  bool rightclick(int32_t line, qmenu& menu);
  // Builds the data file menu again (its lines and the recent data files);
  // runtime mode takes out the first five lines and 1115.
  void rebuildDataFileMenu();
  // The keys of both views: the up key (virtual character 30), the delete
  // key (34, the details view's) and return (open, below level 2). True
  // when the key was taken.
  bool key(int32_t vchar);
  // A double click on a line: opens it below level 2.
  void doubleclick();
  // The delete key: the selected slots, or the current data file after
  // the user agrees. Nothing in runtime mode.
  void processDeleteKey();
  // In-place editing of a slot name: whether it may start in a column (0
  // the icon views, 1 the details view's name column); the line being
  // edited (0: none); the new name, stored through the slot operations.
  bool caneditinplace(short column) const;
  // Printing from the window's print command: possible at level 2 only,
  // text the print command's text; the slots on display printed, every
  // line with its library, slot information, unique lock and access mask.
  // False at another level or when printing failed (the error was shown).
  bool canprint(str255& text) const;
  bool printlist();
  // Files dropped on a view (a list of paths and kinds, which the browser
  // takes): at level 0 queued to be opened as data files (command number
  // 26); refused, and the list freed, at the other levels.
  bool dropfiles(lsttype* files);
  // Help in the status bar: kind 3 saves the status text, kind 2 shows the
  // saved text again, kind 1 shows text while the status bar is shown.
  // False for kind 1 with the status bar hidden (the help system shows it
  // then) and for another kind.
  bool statushelp(short kind, const strxxx& text);
  // A right click on the window's background: the view menu, its states
  // set.
  const qmenu& backgroundmenu();
  // The notation item of a line to drag (the caller owns it), made for the
  // top library: at level 0 the data file's, at level 2 the slot's; none
  // for the slot kinds.
  tqitemref* dragitem(int32_t line);
  int32_t editingline() const { return mEditLine; }
  bool endedit(const strxxx& newName);
  // The text typed into the edit box of the line being edited (in the
  // platform set); typing: a character goes in, Backspace takes the last
  // out, Return stores the name, Escape gives the edit up. True when the
  // key was the edit's.
  const std::string& edittext() const { return mEditText; }
  bool editkey(const qkey& key);

  // The window's drawing (ide/dfbpaint.cpp): the menu bar's titles, the
  // toolbar's tools, the view of what the level shows (icons, or the
  // details view's columns with every line's values) and the status bar.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Where the parts are, in the window's client coordinates (empty while
  // hidden or for none): a menu's title in the menu bar, a tool, a line of
  // what is shown; and the line under a point (0: none).
  qrect menutitlerect(int32_t id);
  qrect toolrect(int32_t id);
  qrect linerect(int32_t line);
  int32_t linehit(const qpoint& at);
  // The details view's column edge (from 1) under a press in its headings
  // (0: none), and that edge dragged to x: the columns after it move with
  // it, and no column gets narrower than a few pixels.
  int32_t columnedgeat(const qpoint& at);
  void movecolumnedge(int32_t edge, int32_t x);
  // A click on a line: it becomes current and the only one selected, or
  // (extend, where several may be) its selection turns over.
  void clickline(int32_t line, bool extend);
  // A press on a menu's title, a tool or a line (twice: it opens); the
  // right button the line's context menu, or the view menu off the lines.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // A line pressed and dragged out: the drag carries the notation item
  // the window gives for the line (message kMsgFieldItem) and shows the
  // line's name.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // The arrows move the current line; the browser's keys (above) act.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The File menu: its state (message 1038 with 1: print at level 2, with
  // the print command's text) and its print command (1039 with 1 and 2:
  // the slots on display printed). Message kMsgFieldItem (1044): the
  // notation item (dragitem) of the line under the window point packed in
  // wParam, made into the tqitemref* lParam points to (null: none).
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqwfld::WndProc;

  // A data file opened (here, or while opening from the browser: it
  // becomes the current line) or closed.
  void dataOpened(tqchan* chan, uchar here);
  void dataClosed();
  // The current data file changed: its line carries the mark.
  void newCurrentDataFile(tqchan* chan);
  // A data file got a new internal name: its line shows it, and so does
  // the title while its slots are shown.
  void newInternalName(tqchan* chan);
  // The engine's announcements for the data file db: a slot was made, was
  // renamed, the slots of list (list[0] the count) were deleted.
  void newSlot(tqdbase* db, int32_t slot);
  void setSlotName(tqdbase* db, int32_t slot);
  void deleteSlots(tqdbase* db, const int32_t* list);
  // A library closed or a file class changed: every slot line finds its
  // file class again, from the top library.
  void fileClassChange();
  // The reorganisation state of slots may have changed: with a channel,
  // that slot's line when it names that library and class; without one,
  // every ordinary slot line of every data file that names them.
  void checkReorgStatus(tqchan* chan, int32_t slot, tqappfile* library, int32_t cls);

 private:
  void rebuildDataFileList(tqchan* current);
  void initialiseLevel();
  void initialiseView(DBRview previous);
  void setStatusBar(int32_t count, int32_t one, int32_t many);
  void setTitle();
  void readSettings();
  void saveSettings();
  void buildMenus();
  void buildTools();
  void removeLastSeparator(qmenu& menu);
  void setSlotMenuStates(qmenu& menu);
  // Where the details view draws its columns' left edges in the view.
  std::vector<int32_t> columnlefts(const qrect& view, size_t columns) const;
  // Drops down a menu of the bar (or the view menu) at a point, its states
  // set; the line chosen runs.
  void popupmenu(int32_t id, const qpoint& at);
  void opendatafile(uchar create);
  void closecurrent();
  void checkfreeblocks();
  void quickcheck();
  void openrecent(int32_t index);
  void rename();
  // The ordinary slots of the current data file while they are on display
  // (null otherwise), and whether that file is read-only.
  lsttype* usershown();
  bool readonly();
  DBRdataFile* fileofline(int32_t line);
  DBRdataFile* fileof(tqdbase* db);
  DBRdataFile* fileof(tqchan* chan);
  // Whether level 2 of that file shows the slots of that kind.
  bool showing(DBRdataFile* file, uchar system);

  uchar mRuntime;
  int32_t mLevel = 0;
  bool mSystemShown = false;
  bool mOpeningHere = false;
  lsttype* mDataFiles = nullptr;
  lsttype* mSlotKinds = nullptr;
  // The files of the data file list by the number its column 4 holds.
  std::map<int32_t, std::unique_ptr<DBRdataFile>> mFiles;
  int32_t mLastEntry = 0;
  tqchan* mBrowsed = nullptr;  // the file whose slot kinds or slots are shown
  str255 mTitle;
  str255 mStatus;
  str255 mSavedStatus;
  DBRview mView = DBRlargeIcons;
  int32_t mBarFlags = kToolbarBit | kStatusBarBit | kMenuBarBit;
  bool mToolbarTopBorder = true;
  uchar mReorgOption = 1;
  DBRviewstate mDetails;
  DBRviewstate mIcons;
  str255 mColumnNames;
  // The details view's column boundaries, and those saved for each column
  // set: 3 values for the data file columns, 2 for the slot kind column, 10
  // for the slot columns; bit n of mHeadingsSaved marks array n saved.
  std::vector<short> mBounds;
  short mSaved[3][10] = {};
  int32_t mHeadingsSaved = 0;
  int32_t mEditLine = 0;
  std::string mEditText;
  int32_t mMovingEdge = 0;  // the column edge being dragged (0: none)
  qmenu mFileMenu, mSlotMenu, mViewMenu, mBarsMenu, mPictureMenu;
  std::vector<DBRtool> mTools;
};

// The number in column col of a line of one of the browser's lists (0 for
// a line out of range).
int32_t dfbnumber(lsttype* list, int32_t line, short col);

// Opens the browser in a mode or brings it forward; one open in the other
// mode is closed first. 0.
int16_t doDataexam(uchar runtimeMode);
