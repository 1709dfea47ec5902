#pragma once
// A library's icon table, its system table class #ICONS: one line of the
// class type (13), the layout (6), the list of icons (id, page, position,
// view, options, hot spots), the list of pages (picture column, id, flags,
// name), the row of the pages' normal pictures, the last page id and the
// row of alpha pictures, kept in the class's system table block. Every
// open library has one, made when it opens; the store over it
// (pagedZemraPic in library mode) forwards its table operations here.
//
// Opening a library writes nothing: a library without #ICONS gets the
// class made only when an icon or page is first stored, and a read-only
// library is never written.

#include <cstdint>
#include <memory>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "icons/iconstore.h"
#include "library/systable.h"

class crbtype;
class fldval;

class lsttype;
class tqappfile;

class iconCRB {
 public:
  // Columns of the table's line, of the icon list and of the page list.
  static constexpr short kColType = 1, kColLayout = 2, kColIcons = 3, kColPages = 4, kColNormal = 5,
                         kColLastPage = 6, kColAlpha = 7;
  static constexpr short kIconId = 1, kIconPage = 2, kIconPos = 3, kIconView = 4, kIconOptions = 5,
                         kIconHotSpots = 6;
  static constexpr short kPageColumn = 1, kPageId = 2, kPageFlags = 3, kPageName = 4;
  static constexpr int32_t kLayout = 6;
  static constexpr int32_t kMaxPages = 400;
  // The class flag set on a table this program keeps.
  static constexpr int32_t kIconFlag = 0x40;

  // Reads the library's table when it has one (making none).
  explicit iconCRB(tqappfile* lib);
  ~iconCRB();
  iconCRB(const iconCRB&) = delete;
  iconCRB& operator=(const iconCRB&) = delete;

  // Reads #ICONS: 0 when it was read, 1 when the library has none (or it
  // cannot be read, or its name is a class of another type).
  short load();
  // Makes #ICONS (class type 13, its type and layout columns set) and reads
  // it: 0, or the code of the insertion or the save (1 when the name is a
  // class of another type).
  short create();
  short createIconFormat();
  // A table in the older layout (a list in column 1 of the class row, or of
  // the table's line) is not read: it is replaced by an empty one when an
  // icon is first stored, and what it held is lost.
  void validateIconsFormat(lsttype* table);
  // Sets the table's class flag.
  short setIconConvertFlag(int32_t cls);
  // The lists are ready (read first when needed, and taken again from the
  // loaded class); with make a missing table is made. 1 or 0.
  uchar canStart(bool make);
  void prepareLists();
  // Forgets the lists read; reads them again from the class.
  void release();
  void reload();

  // The icon's line, 0 when none; the page's line with its picture column
  // (0 and 0 when none); the first free picture column (401 when all are
  // taken); the next page id (stored back).
  int32_t findLookupLine(int32_t iconId);
  int32_t findPageXN(int32_t pageId, int32_t& pictureColumn);
  int32_t findNextPageXN();
  int32_t getNextPageID();

  // The operations the store forwards (see pagedZemraPic).
  int16_t fetchLookup(int32_t iconId, int32_t& pageId);
  void fetchIconIdArray(BMPlookup (&entries)[kIconCells], int32_t pageId);
  int16_t fetchPage(int32_t pageId);
  int16_t fetchPage(const strxxx& name);
  void getPageFvals(fldval& value, uchar alpha);
  int16_t insertLookup(int32_t view, int32_t oldId, int32_t newId, int32_t pageId, int16_t pos,
                       const iconpoint* hotSpots, uchar insertNew);
  int16_t updateLookupOptions(int32_t iconId, int32_t options, const iconpoint* hotSpots);
  void deleteLookups(int32_t pageId);
  void deletePage(int32_t pageId);
  int16_t insertPage(const strxxx* name, int32_t& pageId, const fldval* picture, uchar insertNew, uchar alpha);
  // Stores a picture in a picture column (0: the first free one); the
  // column used, 0 when none is free.
  int32_t updatePageCRB(const fldval* picture, int32_t pictureColumn, uchar alpha);
  void buildPageList(qlist& list, uchar sorted, int32_t kinds, uchar withCursors);
  void prepareForIconArray(qlist& list, int32_t kinds, int32_t pageId, short idColumn, short textColumn,
                           uchar withText);

  // The page list (read first when needed), null when the table was not
  // read.
  lsttype* pages();
  // Marks the class changed and saves it: 0 or the save's code.
  int16_t savetable();

  tqappfile* library() const { return mLib; }
  bool loaded() const { return mLoaded != 0; }
  int32_t classnumber() const { return mClass; }
  int32_t picturecolumn() const { return mPictureColumn; }
  int32_t pageid() const { return mPageId; }
  const str255& pagename() const { return mPageName; }
  pagedZemraPic* store() const { return mStore; }
  void setstore(pagedZemraPic* store) { mStore = store; }

 private:
  // Takes copies of the lists and picture rows of the table's line (new
  // empty ones without a table).
  bool prepare(lsttype* table);
  // Writes the table into #ICONS (made when missing): 0 or the error.
  short write();
  // The store's current flags, 0 without a store.
  int32_t storeflags() const;

  int32_t mPictureColumn = 0;
  int32_t mPageId = 0;
  int32_t mClass = 0;
  // The table's own copies of the class row's lists and picture rows,
  // written into the row when the table is saved.
  lsttype* mIcons = nullptr;
  lsttype* mPages = nullptr;
  lsttype* mNormal = nullptr;
  lsttype* mAlpha = nullptr;
  int32_t mLastPage = 0;
  uchar mReady = 0;
  str255 mPageName;
  uchar mLoaded = 0;
  pagedZemraPic* mStore = nullptr;
  tqappfile* mLib;
};

// Makes the library's icon table when it opens (or its #ICONS class was
// replaced): reads the class when there is one, writes nothing.
void setupicons(tqappfile* lib);
// The library's icon table, null when it has none (not open).
iconCRB* gGetIconTable(tqappfile* lib);
// The number of the library's #ICONS class; 0 when it has none.
int32_t gIconsClassNumber(tqappfile* lib);
// Told when a library's #ICONS class was deleted: with renewed clear before
// its table goes (what was made from the table must go first), set once an
// empty table is in its place. Each one added is told, in the order added
// (the picture manager, the icon editor).
using icontablenotifier = void (*)(tqappfile* lib, bool renewed);
void gAddIconTableNotifier(icontablenotifier notifier);
// A new store over the library's icon table when the table was read (the
// picture manager's store of the library's icons); null otherwise.
pagedZemraPic* gNewLibraryIconStore(tqappfile* lib);
