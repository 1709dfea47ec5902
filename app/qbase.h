#pragma once
// The base layer of the application object: the start-up sequence of the
// program and the forced close before a fatal error. The application object
// is a chain of layers (qmain on qrtime on qbuild on qappn on qbase on the
// machine layer), each starting its own work around the Start of the layer
// below, so the chain's order is the order in which the program comes up.
//
// The sequence keeps a list of its steps as they run (startsteps): each
// step says whether it ran, was skipped because the subsystem that does its
// work is not part of this build (or the mode leaves it out), or failed and
// ended start-up. A skipped step never stands for a success of work that
// was asked for: the steps skipped here have no work to do until their
// subsystem exists.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"

// The runtime-only mode flag: set, the program runs without its development
// environment (no IDE library, no design menus, desktop mode 2). Start-up
// sets it on the main thread (--runtime, or no display); read after that.
extern uchar rtflag0;

// The default SQL channel's name (resource 24504), read at start-up (main thread).
extern str15 gDefaultChannel;

// What became of one start-up step.
enum class stepstate : uchar { ran, skipped, failed };

struct startstep {
  int16_t number;    // the step's number in the sequence (1 to 31)
  std::string name;  // what it does
  stepstate state;
};

class appinst;
class CSTlibrary;
class EXTCompManager;
class fldval;
class superinst;
class strxxx;
class tqappfile;
class tqitemref;
class toolbarManager;
class qmenu;

class qbase : public xmachine {
 public:
  // Installs itself as the program's machine object (gxmachine).
  qbase();
  ~qbase() override;
  qbase(const qbase&) = delete;
  qbase& operator=(const qbase&) = delete;

  // The start-up sequence; 0 on success, else the code that ends start-up.
  int16_t Start(StartParms& parms);
  // Closes every window and clears every command stack by force, before a
  // fatal error is reported.
  static void forceclose();
  // The program's version number, build text and the version the about box
  // shows (the build information file, else the resources; the edition
  // modes have texts of their own).
  static void getVersionNumber(strxxx& out);
  static void getBuildText(strxxx& out);
  static void getAboutVersionNumber(strxxx& out);

  // The steps of the last Start, in the order they ran.
  const std::vector<startstep>& startsteps() const { return mSteps; }

  // Reads the resource texts of the required-file check (test seam: null
  // restores the catalogue's rstr).
  using resreader = std::function<void(int32_t number, strxxx& text)>;
  void setrequiredreader(resreader reader) { mRequiredReader = std::move(reader); }

  // The cursor hooks of the window layer: none may set the cursor during
  // start-up (gStartupSetCursor); afterwards gFLDcanSetCursor decides.
  static uchar gStartupSetCursor();
  static uchar gFLDcanSetCursor();

  // --- development tools (app/idetools.cpp) ---
  // The tools the development environment's libraries register: at most
  // ten, in the order of their kinds' order numbers, each the task that
  // installed it. Kind 7 installs an add-in tool instead. 1 when installed,
  // 0 when refused (kind above 9, table full, kind taken, kind 8 outside
  // the Quorvel mode, or no current task).
  static uchar installTool(short kind, const strxxx& name, int32_t flags, const strxxx& help, uchar hidden);
  // An add-in tool of the current task: its menu base number, or 0 after
  // message 21290 (no task), 21291 (an add-in already), 21292 (no id left)
  // or 21293 (no place for its name in the configuration store).
  static int32_t installAddInTool(const strxxx& name, int32_t flags, const strxxx& help);
  // The flags an add-in was installed with (its class icon) for the add-in
  // whose task's library has that internal name, case ignored, with that
  // library in lib; 0 (lib null) when there is none.
  static int32_t getIconFromAddInToolName(const strxxx& name, tqappfile*& lib);
  // The task of the tool of a kind; null when none is installed or its
  // task has ended (a tool lives as long as its task).
  static appinst* getToolTask(short kind);
  // The task of the add-in of a command number; null when there is none
  // (or its task has ended).
  static appinst* getAddInTask(int32_t id);
  // The Tools menu's lines of the tools (menu 115): a line from resource
  // 21250 + kind for each tool not hidden, in table order (none where the
  // text is empty), the add-ins line (resource 21294) with its submenu,
  // disabled while there are no add-ins, then a separator.
  static void insertToolLines(qmenu& menu);
  // The add-ins submenu (1532): a line per add-in with a name, its id the
  // command, its flags the line's icon.
  static void buildAddInsMenu(qmenu& menu);
  // The tool kind of the development environment's class browser.
  static constexpr short kBrowserTool = 9;
  // The tools and add-ins of a task go; every tool goes (the quit).
  static void removeTools(superinst* task);
  // The add-in line of a task (its ident), when it has one.
  static void removeAddInTools(int32_t task);
  static void cleanUpTools();
  // The IDE tools list (configuration group 34, item 1100): file names of
  // the IDE's libraries and whether each may be opened at start-up.
  static void loadIdeToolsList();
  static void saveIdeToolsList();
  static int32_t findIdeTool(const strxxx& file, uchar* canopen);
  // The list's lines (from 1): their count, a line's library file name,
  // its full path (the file in the program's start-up folder), whether it
  // opens at start-up, and that mark set.
  static int32_t ideToolsCount();
  static void getIdeLibFileName(int32_t line, str255& name);
  static bool getIdeLibPathName(int32_t line, str255& path);
  static uchar canOpenIdeTool(int32_t line);
  static void setIdeCanOpen(int32_t line, uchar canopen);
  // The file names of the IDE tools that may be opened at start-up, each
  // in lower case, separated by the parameter separator.
  static void getIdeToolsText(fldval& result);
  static int32_t toolOpened(appinst* task);
  static void removeBuiltinTool(appinst* task);
  // Runs a tool: command 5980 + the kind of an installed tool, or the id
  // of an add-in (24501 to 24599), evaluating member number member (0: 169)
  // of a notation item of its task. 0 when run; 1 after an internal error
  // of "base" (1: no such add-in, 2: no such tool). Running the tool of
  // kind 4 turns over adhocInstalled.
  static int16_t execTool(int32_t command, int32_t member);
  static void doExecTool(appinst* task, int32_t member, uchar* params, int32_t length);
  // Runs the method named method of the task of the IDE's browser tool
  // (kind 9) or of the tool of kind 8, with the item (when given, as an
  // item reference) and then the values p1 to p4 up to the first null as
  // its parameters; its return value goes into result. Nothing happens, the
  // result left as it was, for another kind or without that tool. The
  // current task and the design mode are as they were afterwards.
  static void callEnterpriseBrowser(const strxxx& method, fldval& result, tqitemref* item, fldval* p1, fldval* p2,
                                    fldval* p3, fldval* p4, short kind);
  static uchar adhocInstalled();

  uchar measureflag = 0;  // copied from the first preference flag
  uchar prefflag2 = 0;    // copied from the second preference flag
  uchar tracking = 0;     // set while a pop-up list or menu tracks the mouse
  int16_t desktopmode;    // 2 runtime-only, else 4
  // Sets the desktop mode (1, 2 or 4); in runtime-only mode 1 and 4 are
  // refused and nothing changes. The windows, menus and toolbars that show
  // by the mode follow it once they exist.
  void setDesktopMode(int16_t mode);
  // The mode a menu or window of the modes in mask shows in: the current
  // mode, except that a mask without it but with mode 4 switches to 4
  // first. While switching is not allowed the mask is answered unchanged.
  int16_t testDesktopMode(int16_t mask);
  static uchar sCanSetDesktopMode;  // switching allowed (only tests clear it; main thread)
  uchar idelibopen = 0;   // the IDE library opened at start-up
  CFGzemraPrefs prefs;

 protected:
  // Step 1: reads the environment settings file and applies it to the
  // process environment. Its reader belongs to the settings files; until it
  // is wired here this step is listed as skipped.
  virtual void readenvironment();
  // Step 6: copies the runtime-only flag into the open-library layer.
  virtual void copyruntimeonly() {}
  // Whether the program runs without the development environment (the
  // open-library layer answers from its own copy of the flag).
  virtual bool runtimeonlymode() const { return rtflag0 != 0; }
  // Step 29.1 (development mode): opens the IDE library and runs its
  // start-up task; false when it did not open.
  virtual bool openidelibrary() { return false; }
  // Step 26: queues a library file of the externals' folders (a platform
  // path) to be opened as a start-up library; the open-library layer keeps
  // that queue.
  virtual void queuestartuplibrary(const std::string&) {}

  // Ends what this object's start made and a quit has not ended: the
  // start-up window it opened, and the toolbar manager, components manager
  // and component store it made while they are still the program's. An
  // object that goes without a quit (a start that failed or was left
  // unfinished) leaves none of them to the objects after it.
  void endstart();

  void step(int16_t number, const char* name, stepstate state);
  // Lists steps first, first + 1, ... as skipped.
  void skipsteps(int16_t first, std::initializer_list<const char*> names);

 private:
  int16_t checkrequiredfiles();

  std::vector<startstep> mSteps;
  resreader mRequiredReader;
  // What this object's start made (endstart).
  bool mShowedStartup = false;
  toolbarManager* mMadeToolbars = nullptr;
  EXTCompManager* mMadeComponents = nullptr;
  CSTlibrary* mMadeStore = nullptr;
  // The event loop is held open for the development environment.
  bool mHeldForIde = false;
  // The machine object installed before this one, and the application
  // object installed right after it (null: none, or it has ended).
  xmachine* mPreviousMachine = nullptr;
  qbase* mNextMachine = nullptr;
  // The window layer's cursor hook before this object put in its own.
  uchar (*mPreviousCursorHook)() = nullptr;
};
