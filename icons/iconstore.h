#pragma once
// One icon store: an icon data file or, in library mode, the #ICONS table
// of a library (reached through its iconCRB), holding pages of up to 20
// icons reached by icon id. Every table operation is written once and
// forwards to the library table when the store was made over one. The
// picture manager reads pages through it. An icon data file (a native data
// file with the slots LOOKUP and PAGES) is opened by open() and read
// through its own transaction; its changes, like those of a store with
// neither table nor file, write nothing yet (such a store's fetches give
// 1).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "platform/screen.h"

class fldval;
class iconCRB;
class tqappfile;
struct iconfile;

// The answer of the fetches when the id or the page is there; 1 is none.
inline constexpr int16_t kIconFound = 21;
inline constexpr int16_t kIconNone = 1;
inline constexpr int kIconCells = 20;

// Page flags (the kinds of icons a page holds and how it is drawn).
inline constexpr int32_t kPageStates = 0x0001, kPage16 = 0x0002, kPage32 = 0x0004, kPage48 = 0x0008,
                         kPageSysColours = 0x0010, kPageGreenKey = 0x0020, kPageSingle = 0x0040,
                         kPageCursors = 0x0080, kPageTrueColour = 0x0100, kPageAlpha = 0x0200,
                         kPageGrayDisabled = 0x0400;

// Cell i of a size (1 16, 2 32, 3 48 pixels) in the full page layout,
// without the shifts of a page that lacks the smaller sizes (inclusive).
qrect gGetIndexedRect(int32_t i, int32_t size);
// Cursor cell 4r + 2 large + colour: 16 x 16 at 0 / 16, 32 x 32 at 32 / 64,
// top 32r.
qrect gGetCursorIndexedRect(int32_t cell);

// A point of a cursor's hot spot, relative to its cell.
struct iconpoint {
  int16_t v = 0;
  int16_t h = 0;
};

// One icon of a page, in cell order.
struct BMPlookup {
  int32_t id = 0;         // 0: no icon in the cell
  int32_t defsize = 1;    // the icon's own size (view type)
  int16_t width = 0;      // converted size, 0 when not converted
  int16_t height = 0;
  int32_t options = 0;    // bit 0: drawn without its mask
  int16_t hotspots[4][2] = {};  // cursor pages: (h, v) of each variant
  bool hashotspots = false;
};

// The row of a page: its flags, name and pictures (stored picture bytes).
struct BMPpagerow {
  int32_t flags = 0;
  str255 name;
  std::vector<uchar> picture;
  std::vector<uchar> alpha;
};

class pagedZemraPic {
 public:
  // A store over a library's table (which then points back at it), or,
  // with null, a store with no file open.
  explicit pagedZemraPic(iconCRB* table = nullptr);
  virtual ~pagedZemraPic();
  pagedZemraPic(const pagedZemraPic&) = delete;
  pagedZemraPic& operator=(const pagedZemraPic&) = delete;

  // Opens an icon data file by path (the search location): its proxy
  // library is made and announced as an icon file's, and LOOKUP and PAGES
  // are bound. The flags are the data manager's open flags (many users,
  // read-only, library); all clear opens the file for editing. 0, the data
  // manager's code when the file cannot be opened, 1 when either slot is
  // missing (the file is then closed again). Not for a store over a table.
  int16_t open(const strxxx& path, uchar multiuser, uchar readonly, uchar library);
  // Closes the file (the proxy library goes, its going announced first).
  void close();
  bool isopen() const { return mFile != nullptr; }

  // kIconFound with the page that holds the icon id, else 1.
  virtual int16_t fetchLookup(int32_t id, int32_t& pageid);
  // kIconFound with the page's row (flags, name, both pictures).
  virtual int16_t fetchPage(int32_t pageid, BMPpagerow& row);
  // The page becomes the current one (its flags and name): kIconFound or 1.
  int16_t fetchPage(int32_t pageid);
  // The first page whose name equals the name ignoring case.
  int16_t fetchPage(const strxxx& name);
  // The current page's normal (alpha 0) or alpha picture, as a value that
  // owns its copy.
  void getPageFvals(fldval& value, uchar alpha);
  // The 20 icons of a page in cell order.
  virtual void fetchIconIdArray(int32_t pageid, BMPlookup (&entries)[kIconCells]);
  // The id the next new page gets (0 with no file or table).
  int32_t getNextPageID();

  // Adds (oldId 0 or insertNew), changes or (newId 0) deletes an icon; the
  // sizes, when 0 or more, are the converted width and height. 0.
  int16_t insertLookup(int32_t view, int32_t oldId, int32_t newId, int32_t& pageId, int16_t pos,
                       const iconpoint* hotSpots, uchar insertNew, int16_t width, int16_t height);
  void updateLookupSlot(int32_t view, int32_t newId, int32_t& pageId, int16_t pos, const iconpoint* hotSpots,
                        int16_t height, int16_t width);
  void updateLookup(int32_t oldId, int32_t view, int32_t newId, const iconpoint* hotSpots);
  void updateLookupOptions(int32_t iconId, int32_t options, const iconpoint* hotSpots);
  // Deletes every icon of a page; the page and its icons.
  void deleteLookups(int32_t pageId);
  void deletePage(int32_t pageId);
  // Stores a page with the store's current flags: a new one (insertNew,
  // pageId: its id) or the page of pageId; its name when given and its
  // normal or alpha picture when given. 0.
  int16_t insertPage(const strxxx* name, int32_t& pageId, const fldval* picture, uchar insertNew, uchar alpha);
  void updatePageName(const strxxx& name, int32_t& pageId);
  // The pages as lines (text the name, value the page id): sorted by name
  // ignoring case or in stored order; kinds filters by the size and cursor
  // bits; cursor pages only withCursors when kinds is 0.
  void buildPageList(qlist list, uchar sorted, int32_t kinds, uchar withCursors);
  // The icons of a page (-1: of the whole store) as lines: idColumn the
  // id, textColumn (withText) the id in decimal.
  void prepareForIconArray(qlist list, int32_t kinds, int32_t pageId, short idColumn, short textColumn,
                           uchar withText);

  // The library whose #ICONS table this is, or the icon file's own proxy
  // library (then isIconFile()).
  virtual tqappfile* library();
  virtual bool isIconFile();
  // The path the store was opened from (icon files).
  virtual const std::string& path();
  iconCRB* table() const { return mTable; }
  // The table goes with its library: the store is left with none.
  void detach() { mTable = nullptr; }

  // The flags of the page fetched last, and those the next page store
  // writes.
  int32_t flags = 0;
  str255 pagename;
  // The icon set name of a user icon file.
  str255 setname;

 private:
  // The reads of an open file, inside its transaction.
  int16_t filefetchLookup(int32_t id, int32_t& pageid);
  int16_t filefetchPage(int32_t pageid);
  int16_t filefetchPage(const strxxx& name);
  void filegetPageFvals(fldval& value, uchar alpha);
  void filefetchIconIdArray(int32_t pageid, BMPlookup (&entries)[kIconCells]);
  int32_t filegetNextPageID();
  // The current page row into flags and page name.
  void readpagerow();

  iconCRB* mTable;
  std::string mPath;
  std::unique_ptr<iconfile> mFile;
};

// Hot spots as stored: four points, each a big-endian 32-bit number, the
// vertical coordinate in the high half. A value of another length is none.
void makeHotSpotsFval(fldval* value, const iconpoint* points);
// The four points of a value; false (points untouched) when it holds none.
bool getHotSpotsFromFval(fldval* value, iconpoint (&points)[4]);
// The hot spots of a value into an entry, (h, v) each; false (the entry
// untouched) when it holds none.
bool getHotSpotsInto(fldval* value, BMPlookup& entry);

// Opens an icon data file for the picture manager; null when it cannot.
using iconfileopener = pagedZemraPic* (*)(const std::string& path);
// The picture manager's opener: a new store over the file opened for
// reading, null when it cannot be opened (or the path is longer than a
// path holds).
pagedZemraPic* gOpenIconFile(const std::string& path);
// How the application object learns of an icon file's proxy library: told
// with opened set when the file opens, clear before it closes. None
// installed: nobody is told.
using iconfilenotifier = void (*)(tqappfile* lib, bool opened);
void gSetIconFileNotifier(iconfilenotifier notifier);
// Makes the store over a library's #ICONS table; null when it has none.
using iconlibmaker = pagedZemraPic* (*)(tqappfile* lib);
// The open library whose icons a library uses (its icon library), or null.
using iconappfinder = tqappfile* (*)(tqappfile* lib);
