#pragma once
// The icon editor (window 670, at most one): edits the pages of an icon
// file or of a library's #ICONS table. Its panes are fields of its window:
// the page list (20), the page pane (15, the cells of the current page in
// the page bitmap), the zoomed drawing pane (10), the samples of the
// current icon at 16, 32 and 48 pixels (11 to 13), the colour picker (90)
// with the palette it opens, the icon id text (8), the toolbar (103) and
// the status bar (102). The editor keeps the twenty icons of the current
// page, runs the window's commands (the menu lines and tools by number,
// doLocMenu) and says which of them are enabled and checked, and stores
// the page through the icon store.
//
// The panes are in icons/../ide/iconeditpanes.h and iconeditview.cpp.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fields/tqwfld.h"
#include "icons/iconstore.h"

class iconCRB;
struct fmtref;
class tqappfile;
class tqfPicView;
class tqfPicPage;
class tqfPicSample;
class tqfColorPicker;
class tqfPicPageList;
class tqfPicTools;
class tqfPicStatus;
class tqfPicText;
class tqfPicMenubar;
class tqfPicThumbNail;
class tqfCursorTestArea;

class tqfZemraPicEditor : public tqwfld {
 public:
  static constexpr int32_t kKind = 670;
  // Field numbers of the panes.
  static constexpr int32_t kFieldThumbnail = 19, kFieldCursorTest = 201;
  static constexpr int32_t kFieldMenuBar = 100, kFieldIconId = 8, kFieldView = 10, kFieldSample16 = 11, kFieldSample32 = 12,
                           kFieldSample48 = 13, kFieldPage = 15, kFieldPageList = 20, kFieldPicker = 90,
                           kFieldStatus = 102, kFieldTools = 103;
  // Window options (configuration group 26, key 3).
  static constexpr int32_t kOptToolbar = 1, kOptStatusBar = 2, kOptMenuBar = 4, kOptShowIds = 8, kOptGrid = 16,
                           kDefaultOptions = 23;

  // Menu lines and tools (doLocMenu).
  enum command : int32_t {
    kCmdNewPage = 1001,
    kCmdStandardColours = 1002,
    kCmdSystemColours = 1003,
    kCmdMultiState = 1004,
    kCmdRenamePage = 1005,
    kCmdHolds16 = 1006,
    kCmdHolds32 = 1007,
    kCmdHolds48 = 1008,
    kCmdDeletePage = 1009,
    kCmdRevertPage = 1010,
    kCmdClearImage = 1011,
    kCmdClearTransparent = 1012,
    kCmdSetIconId = 1013,
    kCmdDefault16 = 1014,
    kCmdDefault32 = 1015,
    kCmdDefault48 = 1016,
    kCmdGreenTransparent = 1017,
    kCmdNewFreePage = 1018,
    kCmdNewCursorPage = 1019,
    kCmdNewClipboardPage = 1020,
    kCmdView16 = 1021,
    kCmdView32 = 1022,
    kCmdView48 = 1023,
    kCmdShowIds = 1024,
    kCmdMenuBar = 1025,
    kCmdToolbar = 1026,
    kCmdStatusBar = 1027,
    kCmdResizePage = 1028,
    kCmdOpaque = 1029,
    kCmdTrueColour = 1030,
    kCmdConvertOlder = 1033,
    kCmdNewFile = 1035,
    kCmdOpenFile = 1036,
    kCmdCloseFile = 1037,
    kCmdSave = 1038,
    kCmdCloseWindow = 1039,
    kCmdRebuild = 1040,
    kCmdFindIcon = 1042,
    kCmdSaveConfig = 1099,
    kCmdFirstTool = 2000,
    kCmdLastTool = 2015,
    kCmdGrid = 2020,
    kCmdFirstRecent = 3000,
    kCmdLastRecent = 3008,
  };
  // What a menu line or tool shows.
  struct linestate {
    bool enabled = false;
    bool checked = false;
  };

  // A new editor window, brought to the front.
  tqfZemraPicEditor();
  ~tqfZemraPicEditor() override;
  // The editor's window, null when there is none.
  static tqfZemraPicEditor* find();
  // Opens the editor (or brings it to the front); on a library's #ICONS
  // table when given.
  static tqfZemraPicEditor* doZemraPicEditor(tqappfile* library = nullptr);
  // The command that opens the editor (669): on a library's #ICONS table
  // when given, as doZemraPicEditor. Else, while the IDE's browser tool is
  // installed and shift is not held, the tool is told ("$v4_openicons")
  // and opens its own icon browser; nothing opens here. 0.
  static int16_t runCommand(tqappfile* library, bool shift);

  // --- files ---
  // Makes an icon file (the path asked for when empty) with a first page
  // of 16-pixel icons and shows it: 0 or the code of the failure.
  int16_t newIconFile(const std::string& path);
  // Opens an icon file (asked for when empty) and shows its first page: 0,
  // or the code of the failure (message 14456 shown unless quiet).
  int16_t openIconFile(const std::string& path, bool quiet = false);
  // Shows a library's #ICONS table (read-only when its class is).
  void setFromAppfile(tqappfile* library);
  // A class's read-only state changed: when it is the #ICONS class of the
  // library shown, the editor takes the state up.
  void classReadOnlyChanged(const fmtref& cls);
  // The editor works for the library whose table it shows: its window
  // closes with the library.
  bool needsApp(const tqappfile* library) const override;
  // Closes what is open, storing a changed page when the user says so
  // (offer; a table that is gone is let go without asking).
  void closeIconFile(bool offer = true);
  bool isopen() const { return mFileOpen; }
  pagedZemraPic* store() const { return mCurrent; }

  // --- pages ---
  // Shows a page of the current store: false when it is not there.
  bool setPage(int32_t pageid);
  // A new page (mode 1 icons, 4 free size, 5 cursors), stored, listed and
  // shown; its id.
  int32_t createNewPage(const std::string& name, int32_t mode, int32_t width, int32_t height);
  // Stores the page as the panes hold it (its flags from the page pane).
  void savePage();
  // The page's flags composed from the page pane's bytes.
  int32_t setPageFlags() const;
  int32_t currentpage() const { return mPageId; }
  // The page pane's mode: 1 to 3 the size shown, 4 free size, 5 cursors.
  int32_t pagemode() const;
  void setPageMode(int32_t mode);
  // The held size shown when the mode's size is not held.
  void checkSupportMode();
  void deleteCurrentPage();
  void renamePage(int32_t pageid, const std::string& name);
  void resizePage(int32_t width, int32_t height, bool scale);
  void rebuildPicPageList();
  bool modified() const;
  void setmodified(bool on);

  // --- icons of the page ---
  const BMPlookup& entry(int32_t index) const { return mEntries[static_cast<size_t>(index)]; }
  // The entry of the page pane's current cell (a cursor page's row).
  int32_t currentindex() const;
  int32_t getIconDefault() const;
  void setIconDefault(int32_t size);
  void setIconTransparent(bool transparent);
  bool isIconTransparent() const;
  // Gives the current cell's entry the id (a new lookup row when it had
  // none).
  void setNewIconID(int32_t id);
  // Whether an id may be given: not 0, the current one, or one in use.
  bool validateIconID(int32_t id) const;
  // Shows the page of the icon with the current cell on it: false when the
  // store has no such icon.
  bool findAndSetIcon(int32_t id);
  // A cell dragged onto another: moved, or with copy duplicated.
  void duplicateEntries(int32_t from, int32_t to, bool copy);
  void setHotSpotDefault(const qpoint& point);
  // The icon id dialog for an entry.
  void editIconID(int32_t index);

  // --- panes ---
  void updateEditArea();
  void setCurrentSample(int32_t size, bool force);
  void refreshAll(bool invalPage);
  void updateAllImages();
  void setToolbarState();
  void setstatus(const std::string& text);
  const std::string& statustext() const;
  // The bounds of the current page's stored picture.
  const qrect& pagebounds() const { return mBounds; }
  tqfPicView* view() const { return mView; }
  tqfPicPage* pagepane() const { return mPage; }
  tqfColorPicker* picker() const { return mPicker; }
  tqfPicPageList* pagelist() const { return mPageList; }
  tqfPicTools* tools() const { return mTools; }
  tqfPicThumbNail* thumbnail() const { return mThumb; }
  tqfCursorTestArea* cursortest() const { return mTestArea; }
  tqfPicSample* sample(int32_t size) const { return mSamples[size - 1]; }
  bool readonly() const { return mReadOnly; }
  void setReadOnlyControls(bool readonly);
  std::string getTitle() const;

  // --- commands ---
  void doLocMenu(int32_t command);
  linestate state(int32_t command) const;
  // The menus by their bar ids, and the line of a menu.
  static constexpr int32_t kMenuPage = 21100, kMenuImage = 21101, kMenuView = 21102, kMenuFile = 21103;
  struct menuline {
    int32_t command = 0;
    std::string text;
    linestate state;
  };
  // A menu's lines with their states as they are now (the menu-setup
  // rules).
  std::vector<menuline> menulines(int32_t bar) const;
  // Pops a menu up at a point of the window and runs the line picked.
  void popupmenu(int32_t bar, const qpoint& at);
  // The recent entries, newest first: (path or library title, name).
  std::vector<std::pair<std::string, std::string>> recents() const;
  // The window messages: 1031 a menu command, 1036 the context menu (the
  // View menu), 1039 the Edit menu's commands (kind 2: 1 undo, 2 cut, 3
  // paste, 4 copy, 5 clear, 6 select all).
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqwfld::WndProc;
  // The status text (message 1045, which the window's fields also send
  // around a context menu): 1 shows the record's first text in the status
  // bar, or on the help bar while the status bar is hidden; 3 keeps the
  // text shown, 2 puts the kept text back. A help context request (5)
  // goes on to the window field.
  intptr_t helpRequest(HWNDstruct* hwnd, unsigned long question, struct hlpContextInfo* info) override;
  // The editor's keys: the tool letters, "+" and "-" the eraser's size.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

  // --- settings ---
  void loadConfig();
  void saveConfig();
  int32_t options() const { return mOptions; }

  // Where the panes lie in the window.
  static constexpr int32_t kWidth = 800, kHeight = 540;

 private:
  void makefields();
  // The page pane's bytes and mode from page flags.
  void flagsToPane(int32_t flags);
  void loadEntries();
  void setTitle();
  // Asks whether a changed page is stored first (yes stores it).
  void offersave();
  void togglesize(int32_t flag);
  void showbars();
  void addrecent(const std::string& path, const std::string& name);
  void openrecent(int32_t index);
  bool askpath(bool save, int32_t prompt, std::string& path);
  // Closes what is open and makes (or opens) the file of a path (asked
  // for when empty): 0, -1 for a cancelled dialog, or the store's code.
  int16_t usefile(const std::string& given, bool make, std::string& path);

  pagedZemraPic mOwn;
  pagedZemraPic* mCurrent = &mOwn;
  // The store made for a library table that had none.
  std::unique_ptr<pagedZemraPic> mTableStore;
  iconCRB* mTable = nullptr;
  tqappfile* mLibrary = nullptr;
  std::array<BMPlookup, kIconCells> mEntries{};
  int32_t mPageId = 0;
  int32_t mIconIndex = 0;
  bool mFileOpen = false;
  bool mReadOnly = false;
  qrect mBounds{};
  std::string mPath;
  int32_t mOptions = kDefaultOptions;
  tqfPicView* mView = nullptr;
  tqfPicPage* mPage = nullptr;
  tqfPicSample* mSamples[3] = {};
  tqfColorPicker* mPicker = nullptr;
  tqfPicPageList* mPageList = nullptr;
  tqfPicTools* mTools = nullptr;
  tqfPicMenubar* mMenus = nullptr;
  tqfPicThumbNail* mThumb = nullptr;
  tqfCursorTestArea* mTestArea = nullptr;
  tqfPicStatus* mStatus = nullptr;
  std::string mKeptStatus;  // the status text message 1045 kept
  tqfPicText* mIdText = nullptr;
};
