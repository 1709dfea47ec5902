#pragma once
// The open-library layer of the application object: the list of open
// libraries and the only place where libraries are opened and closed, the
// users logged on to them, and the queue of libraries handed to the program
// before its start-up is done.
//
// The list is linked through each library's next-library link, in opening
// order (a new library goes to the end); its head is also published to the
// layers below (tqappfile::firstapp). The layer owns the library objects
// in it: a library taken out of the list is destroyed once its instances
// are closed.
//
// Passwords. A library keeps only hashes of its nine passwords (entry 0 the
// master, 1 to 8 the users; library/appstore.h). Logging on compares the
// given text with them by hash, never in the clear. A library with no
// password at all is unprotected and opens with the master user; one that
// has any password never lets an empty text in as master, even when the
// master password itself is empty.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/appgnum.h"
#include "app/qbase.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "platform/qfile.h"

class appinst;
class gnumservice;
class tqappfile;
class tqappfileStd;
class tqchan;
class tqfld;

// The open of a library refused: another open library has its internal
// name.
inline constexpr int16_t kErrNameUsed = 25202;

class qappn : public qbase {
 public:
  qappn();
  ~qappn() override;

  int16_t Start(StartParms& parms);

  // --- the list ---
  tqappfile* firstapp() const { return mFirst; }
  // The first library in list order whose internal name is name (case
  // ignored); with bytask only a library without private task or private
  // to task counts.
  tqappfile* findapp(const strxxx& name, uchar bytask = 0, appinst* task = nullptr) const;
  // The pointer is in the list (null is not).
  bool isvalid(const tqappfile* lib) const;
  // Steps cursor to the next library (from the head when null); false and
  // null at the end.
  bool nextapp(tqappfile*& cursor, uchar bytask = 0, appinst* task = nullptr) const;
  // The library that commands without one act on (see qappn.cpp).
  tqappfile* defaultapp(uchar all) const;
  tqappfile* topapp() const { return defaultapp(0); }
  int32_t appcount() const;

  // --- libraries opened only for their icons: a second list, linked
  // through the same next-library link (a library is in one list at most) ---
  void addIconAppFile(tqappfile* lib);
  void removeIconAppFile(tqappfile* lib);
  bool isIconAppFile(const tqappfile* lib) const;

  // --- opening and closing ---
  // Opens (create: creates) a library; 0 with result the library, or an
  // error code with result null. See qappn.cpp for the steps.
  int16_t openapp(tqappfile*& result, const strxxx& path, filevref_struct folder, uchar create, uchar closeothers,
                  uchar atstartup, const strxxx* internal, const strxxx* user, uchar needuser, uchar frombrowser,
                  uchar addrecent);
  // 1 when closed (or nothing to close), 0 when it refused.
  uchar closeapp(tqappfile* lib, uchar ask);
  // 1 when every library that was asked closed.
  uchar closeallapp(uchar force, uchar noask);
  // 1 when every open library can close now.
  uchar checkallcanclose();
  // Destroys the closed libraries no method of which runs any more (force:
  // all of them). The event loop calls it.
  void sweepclosed(uchar force = 0);
  // Deletes the built-in task this object made, before the object itself
  // goes: the task's end reaches the thread's variables, which a program
  // ends before its static objects.
  void endtasks();
  bool closedpending() const { return !mPendingDelete.empty(); }
  // Whether the library may close now for a task (force: ignore the
  // cannot-close flag and the private task).
  static bool canclose(tqappfile* lib, appinst* task, uchar force);

  // --- the preferences of an open library, in place ---
  // Each answers the library's own field while it is in the list, else a
  // dummy (badflag, badsize, badcolour) set to 0 each time it is handed
  // out, so that what is written for a library that is not open is
  // dropped and never read back for another one (app/appprefs.cpp).
  static uchar& pictshare(tqappfile* lib);
  static uchar& StdFldNames(tqappfile* lib);
  static uchar& quotedExport(tqappfile* lib);
  static uchar& uniquefldname(tqappfile* lib);
  static uchar& senFieldSearch(tqappfile* lib);
  static uchar& CaseSensitiveFileNames(tqappfile* lib);
  static uchar& Sqlstripspaces(tqappfile* lib);
  static uchar& convertknownjavaobjects(tqappfile* lib);
  static int16_t& Canfocusbuttons(tqappfile* lib);
  // A 32-bit value: its dummy is 32 bits wide too.
  static uint32_t& DefaultWindowColor(tqappfile* lib);
  // The flags themselves (0 for a library that is not open).
  static uchar AppWillScale(const tqappfile* lib);
  static uchar AppWillFontScale(const tqappfile* lib);
  // Copies the two scaling factors of an open library; leaves a and b as
  // they are otherwise.
  static void GetScalingInformation(const tqappfile* lib, int16_t& a, int16_t& b);
  // The library's fiscal year end and first day of the week; nothing (the
  // value left as it is) without a library.
  static void getFiscalYearEnd(const tqappfile* lib, datestamptype& date);
  static void setFiscalYearEnd(tqappfile* lib, const datestamptype& date);
  static void getWeekStart(const tqappfile* lib, uchar& day);
  static void setWeekStart(tqappfile* lib, uchar day);
  // Whether a field receives mouse, key, right-mouse and status events: 1
  // when the library is open and its flag for the kind is on; otherwise,
  // for a field, the bit of the kind in its user-defined field's event
  // flags (the field layer's, not built: a field answers 0); else 0. Status
  // events are never needed while gStatusEventsDisabled is set (the field
  // layer's own flag, which the fields read too).
  static uchar NeedMouseEvents(const tqappfile* lib, tqfld* field);
  static uchar NeedKeyEvents(const tqappfile* lib, tqfld* field);
  static uchar NeedRMouseEvents(const tqappfile* lib, tqfld* field);
  static uchar NeedStatusEvents(const tqappfile* lib, tqfld* field);
  static uchar& gStatusEventsDisabled;

  // --- data files (kept in the data commands' list, engine/method/datafiles.h) ---
  // Opens (create: creates) a data file under an internal name (null or
  // empty: derived from the file name as for libraries); with closeall the
  // other data files close first, else one open on the same file does.
  // With readonly nothing can be written to it. It becomes the current data
  // file, except when opened from the class browser (inbrowser, and the
  // current task is the browser's) while another data file is open. The
  // first one opened runs event 34 and, unless read-only, becomes every
  // open library's default data file. 0 or an error code.
  int16_t opendata(tqchan*& chan, const strxxx& path, uchar create, uchar closeall, uchar readonly,
                   const strxxx* internal, uchar inbrowser = 0);
  // Closes one data file (null: all); the last one runs event 35. With
  // onlyclosable, a file the user may not close stays open.
  void closedata(tqchan* chan, uchar onlyclosable = 0);
  // Opens the default data file of a library (null: the default library):
  // its setting, else the library's path with its extension replaced by
  // ".QD1". 1 without an open library, else 0 or the open error.
  int16_t doOpendefdata(tqappfile* lib);
  uchar dataopen = 0;  // a data file is open and event 34 ran

  // --- users ---
  // The current user of an open library (-1 and information 0 otherwise).
  int16_t getusr(const tqappfile* lib, int16_t* info) const;
  // The user whose password is the text (-1: none). An empty text is the
  // master only for a library without any password.
  static int16_t logon(tqappfileStd& lib, const strxxx& password);
  void openuser(tqappfile* lib, int16_t user);
  void closeuser(tqappfile* lib);

  // --- the queue of libraries to open (see app/firstlibs.cpp) ---
  void queueopenapp(const strxxx& path, filevref_struct folder, uchar closeothers, uchar atstartup, uchar run,
                    uchar openflag);

  // Valid internal names: with test, whether name is one; without, makes
  // it one (see qappn.cpp). Answers 1 when valid or made valid.
  static uchar gCreateDefaultInternalName(strxxx& name, uchar test);

  // The application object the library commands act on (the one made
  // last; null: none).
  static qappn* shell() { return sShell; }

  uchar buildmd = 1;      // 1 design mode, 0 runtime mode
  uchar rtonly;           // copy of rtflag0
  uchar development;      // the inverse of rtflag0 at construction
  uchar libschanged = 0;  // set by every library open and close
  str255 zdbserver;       // the data bridge server address (capacity 255)
  // The switches of the application that no configuration item keeps, by
  // attribute number (absent: off); they last as long as the object.
  std::map<short, uchar> appflags;
  // Edition modes of the program, off by default. quorvel also decides
  // whether the generated blocks of methods are marked read-only
  // (seqnrec1::generatedblocks follows it): set it through setquorvel.
  static uchar quorvel;
  static void setquorvel(uchar on);
  static uchar qev;
  static uchar velmora;

 protected:
  void copyruntimeonly() override { rtonly = rtflag0; }
  void queuestartuplibrary(const std::string& path) override;
  bool runtimeonlymode() const override { return rtonly != 0; }

 private:
  int16_t setapp(tqappfileStd* lib, int16_t user);
  void derivename(tqappfileStd* lib, str255& name) const;
  // After a data file opened or closed (through the shell or a command).
  void dataopened(tqchan* chan, const std::string& file, bool first);
  void dataclosed(bool last);
  // Makes name valid and numbers it (LIB, LIB1 ... LIB9, LIB10) while
  // taken answers true (at most 99 changes); "_" before a leading digit.
  static void numbername(str255& name, const std::function<bool(const strxxx&)>& taken);
  void newlibraryheader(tqappfileStd* lib);
  void writeprefs(tqappfileStd* lib);
  void unlink(tqappfile* lib);

  tqappfile* mFirst = nullptr;
  tqappfile* mFirstIcon = nullptr;
  // The command-number service this object installed, and the ones in
  // place before (put back when it goes).
  std::unique_ptr<gnumservice> mGnum;
  gnumslots mPreviousGnum;
  qfile::canconvertproc mPreviousConvert = nullptr;
  qappn* mPreviousShell = nullptr;
  qappn* mNextShell = nullptr;  // the one made after this one while it was the shell
  bool mMadeTasks = false;  // this object made the built-in task (and deletes it)
  std::vector<tqappfile*> mClosingList;    // being closed (re-entrant closes do nothing)
  std::vector<tqappfile*> mPendingDelete;  // closed, destroyed once no method of theirs runs
  // The shell: the newest application object still there. Made and ended
  // at start-up and end (main thread); the data file hooks read it.
  static qappn* sShell;
};

// The number of libraries whose file did not close cleanly (each was
// reported): their altered classes could not all be written.
int32_t failedcloses();

