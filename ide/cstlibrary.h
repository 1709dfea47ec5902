#pragma once
// The component store library CSTlibrary: the development environment's
// catalogue of what a developer can make by picking it, gathered from the
// store library (a library file of its own, opened privately at start-up)
// and from the classes of the open libraries that their authors flagged
// for the store. One object, gCSTlibrary, made by the start-up sequence in
// development mode.
//
// Built so far: the store library, the fourteen class kind lists and the
// custom categories of its classes, and the subwindows category, with the
// entries of user libraries following those libraries as they open, close
// and change their classes. Not yet: the internal categories (the store
// library's component-definition classes), the built-in field kinds, the
// external component categories, the pointer and tree entries and the
// wizard template menu; there is no store window to show any of it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "library/appfile.h"
#include "library/fmtref.h"
#include "platform/types.h"

class tqappfile;
struct compStoreEntry;

// A category group, one bit each (a set of them is a mask).
using CSTgroup = int32_t;
inline constexpr CSTgroup kCSTgroupSubwindows = 4;
inline constexpr CSTgroup kCSTgroupClasses = 8;

// The default icon of a class entry, by class kind (0: none).
inline constexpr int32_t ICNclassIconIdsCount = 35;
extern const int32_t ICNclassIconIds[ICNclassIconIdsCount];

// One entry of the store.
struct compObj {
  str255 name;              // shown under its icon; the key of lookups
  int32_t iconid = 0;
  str255 desc;
  int32_t type = 0;         // class kind for class entries; 13 a subwindow
  CSTgroup group = 0;       // kCSTgroup...
  uchar builtin = 0;        // 1 for subwindow entries
  tqappfile* library = nullptr;  // the user library that holds the class; null for the store library
  int32_t classid = 0;      // the class
};

// The caller's copy of one entry, which the store's lookups fill
// (getCompDetails, tqfComponentStore::getDefaultComp) before it is read.
struct compDetails : compObj {
  compDetails() = default;
  explicit compDetails(const compObj& entry) : compObj(entry) {}
  // The entry's source class: its class in the store library.
  fmtref getCompFmt() const;
};

// A custom category of class entries ("name/icon~description" in a store
// class's description).
struct cstCustom {
  str255 name;
  int32_t iconid = 0;  // 0: none given
  std::vector<compObj> entries;
};

// The category lists a walk of the store's categories reads (CSTlistType):
// the internal categories (the program's field, object, tool and report
// kinds; 32 and 64 name them too), the class categories, the library
// categories (the subwindows), and the window and report external
// component categories. Any other value names none.
using CSTlistType = int32_t;
inline constexpr CSTlistType kCSTlistInternal = 1, kCSTlistClasses = 2, kCSTlistLibrary = 3,
                             kCSTlistWindowComps = 4, kCSTlistReportComps = 5;

// The class kind of the subwindows category and of web component ones.
inline constexpr int32_t kCSTsubwindowsKind = 24, kCSTwebKind = -2;

// One category of the store: its name and icon, the group it belongs to,
// the class kind (-2 for web components, 24 for the subwindows) and its
// entries (the pointer first in the field and object categories). The
// default classes category holds each class kind's default class.
struct catObj {
  std::string name;
  int32_t iconid = 0;
  CSTgroup group = 0;
  int32_t classkind = 0;
  bool defaults = false;
  std::vector<const compStoreEntry*> entries;
};

// The store's five category lists, each with a read cursor (a line
// number from 1).
class CSTcategories {
 public:
  // Empties every list; the cursors go back to line 1.
  void clear();
  // The list of a kind; null for a kind without one.
  std::vector<catObj>* list(CSTlistType kind);
  // The category of the list named so, made last (the pointer entry first
  // when pointer) when the list has none yet.
  catObj& categoryfor(CSTlistType kind, CSTgroup group, const std::string& name, const compStoreEntry* pointer);
  // With restart the kind's cursor goes back to line 1; false when the
  // list is missing or read to its end, else out is the cursor's line and
  // the cursor moves on.
  bool nextCat(CSTlistType kind, catObj& out, uchar restart);
  // The internal categories and then the library categories as one walk
  // (a walk begins with restart); false past the last.
  bool nextIntCat(catObj& out, uchar restart);
  // Line `line` (from 1) of a list; false without it.
  static bool getCat(const std::vector<catObj>* list, int32_t line, catObj& out);

 private:
  static constexpr int kLists = 5;
  static int slot(CSTlistType kind);  // -1 for a kind without a list
  std::vector<catObj> mLists[kLists];
  int32_t mCursors[kLists] = {1, 1, 1, 1, 1};
  bool mLibraryPending = false;  // nextIntCat has not started the library categories
};

class CSTlibrary {
 public:
  // Opens the store library (resource 15546 in the program's folder) with
  // its internal name (15681), private to the built-in task; when it does
  // not open the store holds no library and goes on without it.
  CSTlibrary();
  // Deletes the catalogue; the store library stays open.
  ~CSTlibrary();
  CSTlibrary(const CSTlibrary&) = delete;
  CSTlibrary& operator=(const CSTlibrary&) = delete;

  // (Re)builds the catalogue: the class lists and custom categories of the
  // store library, the subwindows category, and (unless startup) the
  // flagged classes of every open library.
  void loadFromLibrary(uchar startup);
  void deleteData();

  // The entry list of a class: with a store class, the custom category its
  // description names (null when it names none); without, the kind list of
  // the kind (null for a kind without one).
  std::vector<compObj>* getClassCompList(fmtty kind, const fmtref* storeClass);
  // The subwindows category's entries.
  std::vector<compObj>* getSubwindows() { return &mSubwindows; }
  // Adds the flagged classes of a library that has just opened; nothing
  // for a library private to a task. The store window is redrawn when
  // any list changed.
  void openLibrary(tqappfile* lib, uchar redraw);
  // Removes every entry of the library from the kind lists of kinds with
  // instances and from the subwindows; the store window is redrawn when
  // any list changed.
  void closeLibrary(tqappfile* lib, uchar redraw);
  // Asks the store window to redraw its entries when it shows list (null:
  // whatever it shows). The wizards' menu is made afresh each time it
  // opens, so rebuildMenu leaves nothing to rebuild.
  static void redrawLibraryLists(const std::vector<compObj>* list, uchar rebuildMenu);
  // Renews the entries of one class of a user library: its library is
  // taken out and put in again. Unless always, nothing for a class with
  // neither store flag.
  void resetLibraryClass(const fmtref& cls, uchar always);
  // Renews the entries of a whole user library (taken out, put in again).
  void resetLibrary(tqappfile* lib);

  // The store's category lists, walked a list kind at a time.
  CSTcategories& categories() { return mCategories; }
  bool nextCat(CSTlistType kind, catObj& out, uchar restart) { return mCategories.nextCat(kind, out, restart); }
  bool nextIntCat(catObj& out, uchar restart) { return mCategories.nextIntCat(out, restart); }
  // Puts the pointer entry first in a category unless it is there.
  static void insertPointAndClick(catObj& category, const compStoreEntry* pointer);
  static bool getCat(const std::vector<catObj>* list, int32_t line, catObj& out) {
    return CSTcategories::getCat(list, line, out);
  }

  tqappfile* library() const { return mLibrary; }
  int32_t customcount() const { return static_cast<int32_t>(mCustom.size()); }
  cstCustom& custom(int32_t n) { return mCustom[static_cast<size_t>(n)]; }

 private:
  void createClassLists();
  void insertClassInList(tqappfile* lib, int32_t cls, fmtty kind, int32_t icon);
  std::vector<compObj>* kindlist(fmtty kind);

  tqappfile* mLibrary = nullptr;
  // The fourteen kind lists: file to query (1 to 12), remote task (32),
  // remote form (33).
  std::vector<compObj> mKinds[14];
  std::vector<compObj> mSubwindows;
  std::vector<cstCustom> mCustom;  // at most 10
  CSTcategories mCategories;
};

// The one store; null when there is none (runtime mode, or not made yet).
// Made by the start-up and deleted at the program's end, both on the main
// thread (app/qbase.cpp, app/rtevents.cpp).
extern CSTlibrary* gCSTlibrary;
