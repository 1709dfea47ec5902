#pragma once
// The icon files that methods open without the icon editor: each open icon
// store under a number (the open-file id, from 2, never used twice) that
// methods hold and pass back, with the operations on its pages, icons and
// their settings, and (icons/iconimage.cpp) on the pictures of its pages.
// A record over a library's #ICONS table borrows the library's store and
// never closes it.

#include <cstdint>

#include "core/text/strxxx.h"
#include "icons/iconstore.h"

class fldval;
class lsttype;
class tqappfile;

class iconFiles {
 public:
  // --- the set (newest first) ---
  // A new record with a store opened on the path; added even when the open
  // fails (its store then holds no file and every operation does nothing).
  static iconFiles* openIconFile(const strxxx& path);
  // A new record borrowing the store of the library's icon table, when it
  // has one with a store.
  static iconFiles* openIconFile(tqappfile* library);
  // Makes an icon file at the path through a short-lived record, then opens
  // it; null when it cannot be made.
  static iconFiles* newIconFile(const strxxx& path);
  // Converts a file of the older format through a short-lived record,
  // without an editor window (the paths from the file dialogs).
  static void convertOldType();
  static iconFiles* findIconFile(int32_t id);
  // Closes the record's store, takes it out of the set and deletes it (its
  // store with it unless borrowed).
  static void closeIconFile(iconFiles* record);
  // Forgets every record (for tests: ids go on counting).
  static void closeAll();

  int32_t id() const { return mId; }
  pagedZemraPic* store() const { return mStore; }
  bool borrowed() const { return mBorrowed; }

  // --- one record (each does nothing, giving 0, without a store) ---
  int16_t openPath(const strxxx& path);
  // 0 when the record now borrows the library's store, 1 when it has none.
  int16_t openApp(tqappfile* library);
  // The page of an icon, 0 when it is not there.
  int32_t findIcon(int32_t iconId);
  void setIconFlags(int32_t pageId, int32_t iconId, int32_t options, const iconpoint* hotSpots);
  void setIconDefault(int32_t pageId, int32_t iconId, int32_t view);
  // With an old id it changes (a new id of 0 removes) that icon; without,
  // adds an icon at the position with default size 16 x 16.
  void setIconID(int32_t pageId, int32_t pos, int32_t oldId, int32_t newId, int32_t view);
  // 1 when the page is there: renamed, name given back as stored.
  int16_t renamePage(int32_t pageId, str255& name);
  // 1 when the page is gone afterwards.
  int16_t deletePage(int32_t pageId);
  // Appends a line per page: has an alpha picture, name, page id.
  void getPageList(lsttype* list);
  // Line 1 (added to an empty list) gets the page's thirteen settings.
  void fetchPageInfo(lsttype* list, int32_t pageId);
  // Applies line 1's settings to the page, keeping the icons of the sizes
  // that stay: 0, or the page fetch's code.
  int16_t setPageInfo(lsttype* list, int32_t pageId);
  // The hot spots of the page's first four icons into points[0..15]; the
  // index of the icon's first one, -1 when it is not among them.
  int32_t fetchIconHotSpots(iconpoint* points, int32_t pageId, int32_t iconId);
  // Appends twenty lines: icon id, default size, options, hot spot h, v.
  void fetchIconIdArray(lsttype* list, int32_t pageId);
  // A new page of the size (kind unused) and its id.
  int32_t newPage(int32_t kind, const strxxx& name, int32_t width, int32_t height, uint32_t flags);
  // A new page made of a picture value.
  int32_t newClipPage(int32_t kind, const strxxx& name, const fldval& picture, uint32_t flags);

  // --- pictures (icons/iconimage.cpp) ---
  // The icons of a page as pictures into line 1 of result's list (by sizes:
  // the cell's 16, 32 and 48-pixel pictures; else the twenty cells of a
  // view), or a free-size page's whole picture.
  void getImage(fldval& result, int32_t pageId, int32_t cell, uchar bySizes, uchar alpha);
  void setImage(int32_t pageId, int16_t cell, int32_t view, const fldval& picture, uchar alpha);
  // Modes 1 one icon and 2 the page from normal to alpha, 3 and 4 back.
  void transfer(int32_t pageId, int32_t position, int32_t mode);
  void dragtosize(int32_t pageId, int32_t position, int32_t fromView, int32_t toView, int32_t alpha);
  static void dragDrop(iconFiles* from, iconFiles* to, int32_t fromPage, int32_t& toPage, int32_t fromPos,
                       int32_t toPos, int32_t operation, int16_t which, uchar& lookupsDone, uchar newPage);
  void resizePage(int32_t pageId, int32_t width, int32_t height, uchar scale, int16_t which);
  // Modes 1 true colour, 2 true colour with alpha, 3 alpha kept encoding.
  void convTo24(int32_t pageId, int32_t mode);

  iconFiles(const iconFiles&) = delete;
  iconFiles& operator=(const iconFiles&) = delete;

 private:
  iconFiles();
  ~iconFiles();
  // A new record at the head of the set.
  static iconFiles* add();
  // Fetches the page: found.
  bool page(int32_t pageId);

  iconFiles* mNext = nullptr;
  int32_t mId = 0;
  pagedZemraPic* mStore = nullptr;
  bool mBorrowed = false;
};
