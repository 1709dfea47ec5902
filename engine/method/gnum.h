#pragma once
// The command-number command: menu lines, toolbar buttons, keys, internal
// callers and method calls of numbers 11000 up ask for built-in operations
// by number. tqcGnum::exec is the one dispatcher from a number to its
// operation; testgnum says whether a number is disabled, hidden or marked
// now. What the operations need of the layers above the engine (the list of
// open libraries, tasks, quitting, the application's flags) goes through
// gnumservice.
//
// Operations of subsystems not built yet (windows, dialogs, reports, the
// development environment) answer kErrCmdUnavailable, which exec shows in
// the error message box like any other error: never a silent success.

#include <cstdint>
#include <memory>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "engine/tqcmd.h"
#include "platform/types.h"

class superinst;
struct GENpromptForInputArgs;
class lsttype;
class tqappfile;
class tqcGnum;
class tqchan;
class tqcStack;
class tqcSeqn;

// What run() answers besides 0 and error codes: the number names no
// operation, so the error beep sounds.
inline constexpr int16_t kGnumBeep = -1;

// The command numbers (what tqcGnum::run does for each is in gnum.cpp).
enum : int32_t {
  kGnumNothing = 0,       // does nothing, and no beep
  kGnumUndo = 1,          // 1 to 6: the Edit menu's commands, field events of no field
  kGnumCut = 2,
  kGnumCopy = 3,
  kGnumPaste = 4,
  kGnumClear = 5,
  kGnumSelectAll = 6,
  kGnumQuit = 9,          // quit, asking the close questions
  kGnumAbout = 10,        // the about window
  kGnumStartupWindow = 11,  // the start-up window
  kGnumForcedQuit = 19,   // quit without close questions
  kGnumOpenLibrary = 20,  // the open-library dialog
  kGnumFirstLibraries = 21,  // open the next of the first libraries
  kGnumCloseLibrary = 22, // close the command's library (all without one)
  kGnumNewLibrary = 23,   // a new library (parameter 2 its flag)
  kGnumOpenLibraries = 25,
  kGnumOpenDataFiles = 26,
  kGnumOpenFiles = 27,
  kGnumSystemEvent = 28,  // system event parameter 2 with value parameter 3 to the current task
  kGnumSelectUser = 30,   // the user of the command's library
  kGnumCloseTopWindow = 42,
  kGnumPrintTopWindow = 43,
  kGnumCloseWindows47 = 47,  // 47 and 48: the window close commands of those numbers
  kGnumCloseWindows48 = 48,
  kGnumModifyTopClass = 49,  // the class of the top window
  kGnumAllToFront = 50,   // every window to the front
  kGnumDefaultData = 52,  // open the default data file or ask for one
  kGnumFieldNames = 60,
  kGnumSaveAll = 61,
  kGnumCycleClassWindows = 62,  // the next class window (shift: the previous one)
  kGnumPropertyInspector = 63,
  kGnumPageSetup = 64,
  kGnumPasteFromFile = 65,
  kGnumShowProperties = 66,  // the properties of what is being designed
  kGnumMessage263 = 67,
  kGnumClearInspector = 68,  // the property inspector forgets its last owner
  kGnumRevertFile = 75,   // 75, 77 and 78: the File menu's revert, print and save
  kGnumPrintFile = 77,
  kGnumSaveFile = 78,
  kGnumPrintDiskReport = 79,
  kGnumDesktopMode1 = 81,  // 81 to 83: the desktop modes 1, 2 and 4
  kGnumDesktopMode2 = 82,
  kGnumDesktopMode4 = 83,
  kGnumChooseDestination = 90,  // 90 to 93: the report's destination, text file, import file and port
  kGnumChooseTextFile = 91,
  kGnumChooseImportFile = 92,
  kGnumChoosePort = 93,
  kGnumEdition130 = 130,  // 130 to 133: the edition operations
  kGnumEdition131 = 131,
  kGnumEdition132 = 132,
  kGnumEdition133 = 133,
  kGnumFieldEdition4 = 134,  // the current field's edition operation 4
  kGnumEditorCommand610 = 610,  // 610 and 620: class-editor commands, nothing here
  kGnumEditorCommand620 = 620,
  kGnumWindowFonts = 630,  // 630 to 664: changes to the command's library
  kGnumReportFonts = 631,
  kGnumChangeDates = 660,
  kGnumChangeFormats1 = 661,  // 661 to 664: the formats 1 to 4
  kGnumChangeFormats2 = 662,
  kGnumChangeFormats3 = 663,
  kGnumChangeFormats4 = 664,
  kGnumIconEditor = 669,  // parameter 2 kIconEditorOnLibrary: on the library's #ICONS
  kGnumPrompt = 680,      // prompt for input (its arguments as parameter 2)
  kGnumUserWindowForward = 701,  // the user's top window forward again
  kGnumReorganiseData = 1200,
  kGnumDataBrowser = 1400,
  kGnumLibraryBrowser = 1500,  // open a library browser
  kGnumNotationInspector = 1503,
  kGnumInheritanceTree = 1520,
  kGnumServerConfig = 1527,
  kGnumNewLibraryFromMenu = 1528,   // 1528 and 1529: new and open library with the file menu's
  kGnumOpenLibraryFromMenu = 1529,  // new-or-open state set
  kGnumRecentLibrary = 1533,
  kGnumDesignerDrop = 1550,  // the designer drop deferred in parameter 2
  kGnumComponentStore = 1600,
  kGnumExportData = 1700,
  kGnumImportData = 1820,
  kGnumOpenEditions = 1912,
  kGnumTraceWindow = 1920,
  kGnumTraceRenew = 1922,
  kGnumFindReplace = 3000,
  kGnumFindAgain = 3004,
  kGnumPreferences = 4000,  // the preferences menu line
  kGnumIdeToolbars = 4015,
  kGnumExternalComponents = 6005,
  kGnumModifyStyles = 6007,
  kGnumTestEdwc = 8000,   // and 8002
  kGnumCheckField = 8001, // check the current field
  kGnumTestEdwc2 = 8002,
  kGnumDeferredOpen = 8003,  // deferred window closes
  kGnumShowError = 8004,
  kGnumCapture97 = 8005,  // capture for the style-97 controls
  kGnumRefocus = 8007,
  kGnumFieldMessage46 = 8008,  // standard message 46 to the field of parameter 2
  kGnumReportFieldList = 8009,
  kGnumCloseInstance = 8010,
  kGnumFieldEdition1 = 9000,  // the current field's edition operation 1
  kGnumToolObject = 10152,  // the tool object of parameter 2 runs this command
  kGnumRemoteMessage = 12000,  // run the received web-client message of parameter 2
  kGnumHelpTopics = 29051,
  kGnumHelpMode = 29052,  // help for the next item clicked
  kGnumMessage32000 = 32000,
};

// Errors and messages of the command numbers (texts in resources/core/gnum.txt).
inline constexpr int16_t kErrGnumNoLibrary = 22278;     // the operation needs a library
inline constexpr int32_t kMsgCloseRefused = 1580;       // a library refused to close
inline constexpr int32_t kMsgQuitAnyway = 1581;         // libraries refuse to close: quit anyway?
inline constexpr int32_t kMsgQuitAsync = 25280;         // asynchronous methods run: quit anyway?
inline constexpr int32_t kMsgOpenFailed = 1597;         // "$" the path of a file that did not open
inline constexpr int32_t kResFileKindLibrary = 62;      // column 2 of a file list: a library
inline constexpr int32_t kResFileKindData = 63;         // column 2 of a file list: a data file

// The application object's flags that testgnum reads.
struct gnumflags {
  uchar runtimeOnly = 0;     // the runtime-only version
  uchar noLibraries = 0;     // flag L: the library commands are disabled
  uchar development = 0;     // flag D: the development commands are enabled
  uchar hideNewLibrary = 0;  // flag H: new library and save all are hidden
  int32_t desktopMode = 0;   // 1, 2 or 4
  uchar browserHidden = 0;   // flag B1: the data file browser is hidden
  uchar browserDisabled = 0; // flag B2: the data file browser is disabled
  uchar greyDesktop = 0;     // a component asked to grey the desktop menu
};

// What the command numbers ask of the application shell's windows, menus,
// dialogs and tools, and the application object's flags. Its libraries and
// data files are engine/method/libshell.h, its tasks and quitting
// engine/method/taskshell.h. The application layer installs it; the
// built-in one, in place until then, answers that nothing is available.
class gnumservice {
 public:
  virtual ~gnumservice() = default;
  // The application object's flags (built-in: runtime-only unless the
  // program runs in its development environment).
  virtual void appflags(gnumflags& flags);
  // Asks the user for a value (command number 680): 0 once asked, 1 when a
  // prompt is open already (built-in: not available, nobody is asked).
  virtual int16_t promptforinput(GENpromptForInputArgs& args);
  // Sets the desktop mode, 1, 2 or 4 (command numbers 81 to 83): 0 when
  // asked of the application (built-in: not available).
  virtual int16_t setdesktopmode(int16_t mode);
  // A window of the desktop modes mask comes to the top: when the mask
  // holds none of the present modes but the one of both (4), the program
  // changes to it. Answers the desktop mode then (built-in: nothing
  // changes, the mask).
  virtual int16_t testdesktopmode(int16_t mask);
  // Runs the recent-classes menu line lineid (5900 + an entry's id; open:
  // the class is opened rather than designed, shift was held): 0, or the
  // class command's error (built-in: not available).
  virtual int16_t recentclass(int32_t lineid, uchar open);
  // Runs the recent-libraries line lineid (5960 + an entry's place): opens
  // the library and runs its start-up task unless nostartup, or (remove)
  // asks to take the entry off the list: 0, or an error code (built-in:
  // not available).
  virtual int16_t recentlibrary(int32_t lineid, uchar remove, uchar nostartup);
  // Runs the Window menu line lineid (8500 to 8520; shift was held): 0 when
  // a window came to the front, 1 after the alert sound when none is
  // listed there (built-in: not available).
  virtual int16_t windowmenu(int32_t lineid, uchar shift);
  // Runs a development tool: command 5980 + the kind of an installed tool,
  // or the id of an add-in (24501 to 24599), its task's member number
  // member (0: the tool's own). 0 when run; 1 when no such tool is there,
  // reported as an internal error (built-in: no tools, 1).
  virtual int16_t exectool(int32_t command, int32_t member);
  // Closes the top window as if by its close box (command number 42): 0
  // (built-in: not available).
  virtual int16_t closetopwindow();
  // Prints the top window (command number 43): 0, or 1 when an error was
  // shown (built-in: not available).
  virtual int16_t printtopwindow();
  // Prints a saved report file to the current destination (command number
  // 79): 0, or 1 when an error was shown (built-in: not available).
  virtual int16_t printdiskreport();
  // Brings the start-up window to the front or opens it (command number
  // 11; startup: for the program's start-up): 0 (built-in: not available).
  virtual int16_t startupwindow(uchar startup);
  // Shows the help topics (command number 29051): 0 whether or not there
  // was help to show (built-in: not available).
  virtual int16_t helptopics();
  // Closes the windows that close on a window command (47: all but the
  // top window, 48: all), each asked as its close box would: 0 (built-in:
  // not available).
  virtual int16_t closewindowcommand(int32_t number);
  // Brings the frontmost window instance forward again when the top window
  // is no window instance (command number 701): 0 (built-in: not
  // available).
  virtual int16_t udtotop();
  // Brings the IDE toolbars dialog to the front or opens it (command 4015):
  // 0 (built-in: not available).
  virtual int16_t idetoolbars();
  // Shows the server configuration dialog and returns when it has closed
  // (command 1527): 0 (built-in: not available).
  virtual int16_t serverconfig();
  // Opens the find and replace window or brings it to the front (command
  // number 3000), or with again runs Find again in it (3004): 0 (built-in:
  // not available).
  virtual int16_t findandreplace(uchar again);
  // Opens the window that edits a format table of a library (command
  // numbers 660 the date formats, 661 to 664 the number, boolean and text
  // formats and the input masks) or brings it to the front: 0 or the code
  // that forbids writing the table (built-in: not available).
  virtual int16_t formattable(int32_t number, tqappfile* app);
  // The numbers whose windows, menus and dialogs the application shell
  // holds (tqcGnum::run lists them: the about box, the windows, paste from
  // file, the File menu's commands, the page setup, the report's
  // destination, the help menu's library lines). 0, or the operation's
  // error (built-in: not available).
  virtual int16_t shellcommand(tqcGnum& cmd);
  // The edition menu commands 130 to 133 on the current field's edition
  // record: 0, or kGnumBeep when the command does not apply (built-in:
  // the bell). Their test: disabled and marked (built-in: disabled).
  virtual int16_t editioncommand(int32_t number);
  virtual void editiontest(int32_t number, uchar& disabled, uchar& marked);
  // Opens the editions window or brings it to the front (command number
  // 1912): 0 (built-in: not available).
  virtual int16_t openeditions();
};

// Parameter 2 of the icon editor's number (669) when it opens on the
// command's library's #ICONS table (the table opened as a class).
inline constexpr intptr_t kIconEditorOnLibrary = 1;

// Installs the service (null: the built-in one); answers the previous one.
gnumservice* setgnumservice(gnumservice* service);
gnumservice& gnumsvc();
// Whether the program runs without its design side (the installed
// service's runtime-only flag).
bool runtimeonlyprogram();

class tqcGnum : public tqcmd {
 public:
  explicit tqcGnum(int32_t number);
  tqcGnum(int32_t number, tqappfile* app);
  tqcGnum(int32_t number, superinst* task);
  ~tqcGnum() override;

  // Runs the number, shows an error it answers (100 up) in the error
  // message box, or beeps; then deletes the command.
  void exec() override;
  // A copy of every field; an owned list or text is copied, so that each
  // command frees its own.
  tqcmd* dup() const override;
  // number = a, parameter 2 = b, parameter 3 = c.
  void setparms(int32_t a, int32_t b, int32_t c) override;
  void setkey(const qkey& k) override;

  // Parameter 2 as an object. The list of numbers 25 to 27 and the text of
  // 1533 are owned by the command: freed by run (also when opening fails)
  // or with the command when it never runs.
  void setlist(lsttype* list);
  void settext(const strxxx& text);
  // The arguments of the prompt for input (680), owned by the command.
  void setprompt(GENpromptForInputArgs* args);
  // Parameter 2 as an object the command does not own (8008 to 8010, 10152).
  void setobject(void* object) { parm2 = reinterpret_cast<intptr_t>(object); }

  // Runs the number: 0, kGnumBeep, or an error code (100 up) to show.
  int16_t run();
  // Makes the carried instance's task current with the events of the
  // switch, or without one the default task of no library.
  void checkcurtask();

  int32_t number;
  qkey key;
  tqappfile* app = nullptr;
  superinst* task = nullptr;  // a level of the instance whose task it is
  intptr_t parm2 = 0;  // second parameter (an object pointer for some numbers)
  int32_t parm3 = 0;
  // For 52: the stack whose queued work waits for the data file (a method
  // that gave way to the prompt); it ends when none opens. Null: gstack.
  tqcStack* waiting = nullptr;
  // For 52: the run whose line gave way to the prompt (its identity number
  // tells whether it still lives). It takes the outcome itself: its line
  // runs again once a data file is open, or fails with 25175.
  tqcSeqn* waitingrun = nullptr;
  int32_t waitingseq = 0;

 private:
  int16_t quit(bool forced);
  int16_t openfiles();
  int16_t recentlibrary();
  int16_t closelibrary();
  int16_t closelistedlibrary();
  int16_t testedwc();
  int16_t editcommand();
  std::unique_ptr<lsttype> mList;  // owned parameter of 25 to 27
  std::unique_ptr<str255> mText;   // owned parameter of 1533
  std::unique_ptr<GENpromptForInputArgs> mPrompt;  // owned parameter of 680
};

// Whether the operation of a number is disabled, hidden or marked now. The
// outputs are cleared first.
void testgnum(int32_t number, uchar& disabled, uchar& hidden, uchar& marked);
// True when a number may run now (neither disabled nor hidden).
bool gnumavailable(int32_t number);
