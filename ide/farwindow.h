#pragma once
// The find and replace window, number 3000: one window at most, whose field
// turns the actions of its find pane into runs of the search state, keeps
// the cursor between runs (Find again goes on from it), holds the histories
// of the two texts and the libraries and classes to search, and keeps its
// options, its tab pane and its rectangle in configuration group 35.
//
// The window is its state: the option boxes, the enabled action buttons
// and the title are members the tests read, and the window draws them with
// the texts and the log (ide/farpaint.cpp). Built so far: opening
// and filling in the texts, the actions find, find all, replace and replace
// all over the selected libraries and classes or at the selected log
// lines, Find again, the title and buttons, the method editor link (the
// method of the editor behind the window, or its selected lines, searched
// alone) and saving the settings. Not yet: the library and class pane's
// list fields (its selection is kept here as plain lines).

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "ide/farhistory.h"
#include "ide/farfound.h"
#include "ide/farsearch.h"

class tqappfile;
class tqfMethodEditor;
class tqwnd;

class tqfFindAndReplace : public tqwfld {
 public:
  static constexpr int32_t kWindowNumber = 3000;
  // Fields of the find pane.
  enum : short {
    kFind = 3,
    kFindAll = 4,
    kReplace = 5,
    kReplaceAll = 6,
    kBoxCaseSensitive = 14,
    kBoxWholeWord = 15,
    kBoxReplaceAtLog = 16,
    kBoxRegex = 17,
    kBoxMethodEditor = 20,
    kBoxSelectedLines = 21,
    kFindFromStart = 254,
  };
  // Window commands.
  static constexpr short kCmdSaveSettings = 1012;
  // Commands of the log: clear it (after asking, unless the user stopped
  // the question), print it, delete the selected lines, sort by the order
  // of finding, sort by kind of place.
  static constexpr short kCmdClearLog = 1101, kCmdPrintLog = 1102, kCmdDeleteLogLines = 1103,
                         kCmdSortLogByOrder = 1104, kCmdSortLogByKind = 1105;
  // Configuration items of group 35.
  static constexpr int32_t kItemOptions = 3000;
  static constexpr int32_t kItemTabPane = 4000;
  // Flag bits.
  static constexpr uchar kFlagReplaceAtLog = 0x01;
  static constexpr uchar kFlagRunning = 0x02;

  // A library line of the library and class pane and its class lines.
  using classline = FARclassline;
  using libline = FARlibline;

  // The window with the open libraries, the given library (and class, or
  // all its classes when 0) selected, and the texts when given.
  tqfFindAndReplace(tqappfile* library, int32_t cls, const strxxx* findText, const strxxx* replaceText);
  // Saves the histories and leaves the window.
  ~tqfFindAndReplace() override;

  // True when the window is open and its Find button enabled.
  static bool findAgainOk();

  // The texts on top of their histories and in the boxes; the library, when
  // it has a line, becomes the only one selected, with all its classes.
  void setSearchInfo(tqappfile* library, const strxxx& findText, const strxxx& replaceText);
  // Runs the search state in a mode (restart: find and replace start from
  // the first class); 0, or the message that stopped it: 22275 too many
  // windows, 2869 no find text.
  int16_t doFARaction(eFARseqsmode mode, bool restart);
  // A click on one of the find pane's fields (the action buttons and the
  // option boxes); on: the box's new state.
  int16_t click(short field, bool on = false);
  // The texts from the boxes to their histories and the search state; false
  // (message 2869) for an empty find text.
  bool setupSearchOptions();
  // What is searched: text receives it (with the title when asked);
  // libraryCount the selected libraries, classCount the selected classes
  // when exactly one library is selected.
  void getSearchLocationString(str255& text, int32_t& libraryCount, int32_t& classCount, bool withTitle);
  // The title and the enabled action buttons; while the method editor's
  // method is searched only Find all and Replace all can run.
  void setWindowTitle();
  // The method editor link, made as the window comes to the front: a method
  // editor just behind it, showing an own method, is the one whose method
  // box 20 searches (its selected lines with box 21); with none box 20 is
  // turned off. Then the two boxes are enabled as the link allows.
  void linkMethodEditor();
  void setFindUsingMethodEditor();
  tqfMethodEditor* methodeditor() const { return mMethodEditor; }
  // Whether boxes 20 and 21 can be ticked now.
  bool methodboxenabled() const { return mMethodEditor != nullptr; }
  bool selectedboxenabled() const { return mMethodEditor != nullptr && boxes[kBoxMethodEditor]; }
  // The window made active links the method editor behind it.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqwfld::WndProc;
  // A library took a new name: the title and the lists show it.
  void libraryRenamed();
  // A class was changed, given a new name or deleted: the open window's
  // class lines follow (nothing when no window is open).
  static void informClassChanged(const fmtref& cls, bool deleted);
  // The class lines of the class's library follow it: a class without a
  // line gets one, unselected, and the lines are sorted by name again (not
  // while an action runs); a deleted class loses its line and its log
  // lines, and when the cursor stood on it the next Find goes on with the
  // class that took its line.
  void classChanged(const fmtref& cls, bool deleted);
  // Libraries closed lose their lines, libraries opened get one with all
  // their classes, nothing selected; the lines are sorted by name, and with
  // none selected the first is. Run when the window is brought up again
  // and before each action.
  void updateLibList();
  // The class type pop-up's choice: selects (select) or deselects every
  // class of the kind command 1170 to 1187 names (any other command: every
  // class) in the class list shown, that of the one selected library.
  void selectClassesOfType(short command, bool select);
  // Deletes the log lines whose found item names the class, or any class of
  // its library when its class number is 0.
  void deleteLines(const fmtref& cls);
  // Replace all with the box of the log lines on: a targeted replacement at
  // each selected log line's hit, under a header of its own and one summary.
  void replaceAtLog();
  // Window commands (1012: save the settings, and the log's commands).
  void doLocMenu(short command);
  // One of the log's commands; the window is drawn again.
  void doLogCommand(short command);
  // The window's drawing and its clicks (ide/farpaint.cpp): the two texts,
  // the option boxes, the action buttons and the log.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // Typing goes into the box that has the keyboard (the find box first;
  // Tab or a click moves it), Backspace takes the last character away.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The field of the find pane under a point of the window (0: none).
  static short fieldat(const qpoint& p);
  // The library and class pane (tab 2): a click on a library line makes it
  // the only one selected (with Shift or Control its selection turns
  // over), on a class line of the one selected library likewise; the two
  // buttons of the class list drop down the class type pop-up (menu 15850)
  // that selects or deselects the classes of a type. The pane cannot be
  // shown while the method editor's method is searched.
  bool paneenabled() const;
  bool clicklibraries(const qpoint& p, bool extend);
  // Where the pane's parts are (the window's coordinates): a library line,
  // a class line (from 1), the select (or deselect) button, a pane's tab.
  static qrect librarylinerect(int32_t line);
  static qrect classlinerect(int32_t line);
  static qrect typebuttonrect(bool select);
  static qrect tabrectof(int32_t pane);
  // The tip of the button under the tip request's point (resources 15890,
  // 15891); false elsewhere.
  bool typetip(struct FLDtoolTip& tip);

  tqwnd* window = nullptr;
  std::vector<libline> libraries;
  FARcomboBox findbox, replacebox;
  FARcomboBoxHandler findhistory, replacehistory;
  // The option boxes 14 to 17, 20 and 21 by field number.
  bool boxes[22] = {};
  // Enabled: the buttons 3, 4, 5, 6 and 254.
  bool findEnabled = false, findAllEnabled = false, replaceEnabled = false, replaceAllEnabled = false,
       findFromStartEnabled = false;
  str255 title;
  // The tab pane shown (1 find, 2 libraries and classes).
  int32_t tabpane = 1;
  uchar flags = 0;
  bool setup = false;
  // The box typing goes into: 0 the find box, 1 the replace box.
  int typingbox = 0;
  // The button the window makes the default (Find all when texts were
  // given).
  short defaultbutton = 0;

 private:
  // The one selected library line (null: none, or several).
  libline* shownlibrary();
  void paintlibraries(HDCstruct* dc);
  // The method editor of the link (null: none), while its window is open.
  tqfMethodEditor* mMethodEditor = nullptr;
  // A library's line: its classes sorted by name, nothing selected.
  static libline makelibline(tqappfile* lib);
  // The library lines by name; with none selected the first is.
  void sortlibraries();
};

// The window while it is open; the search state all its runs share, made by
// the first opening and kept until shut-down; main thread only.
extern tqfFindAndReplace* gFindAndReplace;
extern FARseqsvarstype* seqsvars;

// Opens the window, or brings it to the front and fills in the texts when
// given (null: none); with no library the top window's library. 0, 1109
// without memory for the search state.
int16_t doFindAndReplace(tqappfile* library, const strxxx* findText, const strxxx* replaceText);
// Find without restart in the open window; 1 when it is not open.
int16_t doFindAgain();
// At shut-down: closes the window, drops the search state and the log.
void termFindAndReplace();
