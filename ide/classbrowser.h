#pragma once
// The class browser (window number 1500): the IDE window that lists the
// open libraries (level 0) and the classes of one of them (level 1), and
// the class-wide services the rest of the IDE asks of it: unique class
// names, whether an instance of a class is open, closing a class's
// instances, and whether the component store's library is listed.
// Headless, a browser is its state: its level, view, bars and its library
// list.
//
// Built so far: browsers at level 0 with their library list (open
// libraries not private to a task), the list of open browsers, the
// services above. Not yet: the class level and its views, menus,
// toolbar, status bar, sorting, filter keys, printing, the IDE browser
// tool's own browser, and the notifications of class changes.

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "library/fmtref.h"

class tqappfile;
class tqcSeqn;

class tqfClassBrowser : public tqwfld {
 public:
  static constexpr int32_t kKind = 1500;
  // The view (1 large icons, 2 small icons, 3 details) and the display
  // flags (1 toolbar, 2 status bar, 4 menu bar).
  static constexpr int32_t kDefaultView = 1;
  static constexpr int32_t kDefaultFlags = 7;

  // A browser at level 0 of the open libraries, its window at the stored
  // rectangle with the stored view and bars; first of the browser list.
  tqfClassBrowser();
  // Leaves the list; the window goes.
  ~tqfClassBrowser() override;

  // Window command 1500: brings the first browser at level 0 to the front
  // or makes one. 0, or the error of making one.
  static int16_t newLibraryBrowser();
  // Whether the browser lists lib (the libraries private to a task, as the
  // development environment's own are, it does not).
  static bool lists(const tqappfile* lib);
  // Makes a browser, opens the component store for it and brings its
  // window to the front. 0.
  static int16_t newBrowser();

  // Rebuilds the library list from the open libraries.
  void rebuildLibraryList();
  const std::vector<tqappfile*>& libraries() const { return mLibraries; }
  int32_t level() const { return mLevel; }
  int32_t view() const { return mView; }
  int32_t flags() const { return mFlags; }
  tqfClassBrowser* next() const { return mNextBrowser; }

  // Whether the component store's library is listed, and the switch: the
  // store library becomes public (listed) or private to the built-in task
  // again, every browser rebuilds its list and the store its catalogue.
  static uchar smIncludeCompStoreLib;
  static void includeCompStoreLib(uchar include);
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

  // The first open browser (newest first, linked through next()).
  static tqfClassBrowser* smBrowserList;

 private:
  tqfClassBrowser* mNextBrowser = nullptr;
  int32_t mLevel = 0;
  int32_t mView = kDefaultView;
  int32_t mFlags = kDefaultFlags;
  std::vector<tqappfile*> mLibraries;
};

// The run of the set-up method (the class method named by resource 15402)
// of a class made from a model, its one parameter an item of the library
// the model came from (empty without one); null when the class has no such
// method. The caller runs or pushes it.
tqcSeqn* sCallSetUpInClass(const fmtref& cls, tqappfile* from);

struct compObj;
// Makes a class in target from a component store entry under name: a
// subclass of an entry of a user library (which must be open and hold the
// entry's class), else a copy of the store library's class, whose set-up
// method (for the kinds that have instances or lines, and tables) is then
// pushed onto the main stack with the store's library. 0 when done or when
// the entry's class is not found; -1 after the message of a subclass that
// could not be made; 1 when the copy failed (its message shown), 2 for the
// users line and 3 for a protected model.
int16_t sNewClassViaWizard(tqappfile* target, const compObj& entry, const strxxx& name);
