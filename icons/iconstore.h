#pragma once
// One icon store: an icon data file or, in library mode, the #ICONS table
// of a library (reached through its iconCRB), holding pages of up to 20
// icons reached by icon id. Every table operation is written once and
// forwards to the library table when the store was made over one. The
// picture manager, the icon editor and the open icon files read and write
// pages through it. An icon data file (a native data file with the slots
// LOOKUP and PAGES) is made by create() and opened by open(); its reads
// and writes run inside its own transaction. A store with neither table
// nor file finds nothing (its fetches give 1) and writes nothing.
//
// A page picture is built in the full layout (960 x 80: 16-pixel cells at
// 16i in the first row, 32-pixel cells at 320 + 32i, 48-pixel cells at 48i
// from y 32) in the store's working bitmaps and stored compacted to the
// sizes it holds (gStoredCellRect), in the 256-colour or the PNG encoding.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "platform/pixmap.h"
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

// The transparent colour of a page (0x00CC00 green with kPageGreenKey,
// else white) and the shades of green stored as it.
inline constexpr uint32_t kIconGreen = 0x00CC00, kIconWhite = 0xFFFFFF;
// The sizes of the full layout, of a cursor page and the largest free-size
// page the editor makes.
inline constexpr int32_t kFullPageWidth = 960, kFullPageHeight = 80, kCursorPageWidth = 96, kCursorPageHeight = 128,
                         kLargestFreePage = 1024;

// Cell i of a size (1 16, 2 32, 3 48 pixels) in the full page layout,
// without the shifts of a page that lacks the smaller sizes (inclusive).
qrect gGetIndexedRect(int32_t i, int32_t size);
// Cursor cell 4r + 2 large + colour: 16 x 16 at 0 / 16, 32 x 32 at 32 / 64,
// top 32r.
qrect gGetCursorIndexedRect(int32_t cell);
// Cell i of a size in a page stored with the flags: the full layout's, the
// 32-pixel cells at 32i on a page without 16-pixel icons and the 48-pixel
// ones at the top of a page without smaller icons. The one rule of the page
// writer and of every reader.
qrect gStoredCellRect(int32_t i, int32_t size, int32_t flags);
// The stored size of a cell page of the flags (width, height).
void gStoredPageSize(int32_t flags, int32_t& width, int32_t& height);
// A rectangle of the source's size centred in the destination.
qrect gGetDestRectCentered(const qrect& source, const qrect& destination);

// Where a long copy or conversion shows how far it is: a bar from 1 to a
// count, a text for each step and one step more.
class iconprogress {
 public:
  virtual ~iconprogress() = default;
  virtual void start(int32_t count) = 0;
  virtual void step(const std::string& text) = 0;
  virtual void end() = 0;
};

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
  // Makes an icon data file at path (the search location) with its two
  // slots and no rows, and opens it for editing: 0, or the data manager's
  // code of the create or open (nothing else is made then).
  int16_t create(const strxxx& path);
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

  // Copies every icon (every page) of this open file into another, inside
  // the target's transaction, showing the progress: true when all were
  // copied; a failed write stops the copy (the rows copied stay).
  bool copyLookups(iconprogress* progress, pagedZemraPic* target);
  bool copyPages(iconprogress* progress, pagedZemraPic* target);

  // --- page pictures ---
  // New working pictures of a size: the normal one white, and with
  // kPageAlpha in the flags a 32-bit RGBA one. 1. The flags are not set.
  int16_t newPage(int16_t width, int16_t height, uint32_t pageFlags);
  // A new bitmap (the caller's) of a full-layout picture compacted to the
  // sizes of the store's flags.
  HBITMAP compressBitmap(HBITMAP picture, uchar alpha);
  // Stores the working pictures (which 0 normal, 1 alpha, 15 both) as the
  // page (a new one while insertNew, cleared after the first store) with
  // the store's flags; the stored bitmaps are freed.
  void savePage(int32_t& pageId, const strxxx& name, int16_t which, uchar& insertNew);
  // Stores a full-layout picture (the caller keeps it) as the normal or
  // alpha picture of an existing page. Screens here show true colour, so
  // the low-colour question is never asked.
  void updatePage(HBITMAP picture, int32_t& pageId, uchar warnLowColour, uchar alpha);
  // Stores a picture as the normal picture of a new page.
  void addPage(HBITMAP picture, int32_t& pageId, const strxxx& name);
  // The encoded form of a bitmap as a page stores it: alpha in PNG, true
  // colour (or more than 256 colours) in PNG after the green's
  // normalisation, else 256 colours. False when it cannot be encoded.
  bool encodePicture(HBITMAP bitmap, uchar alpha, std::vector<uchar>& out) const;
  HBITMAP normalbitmap() const { return mNormal; }
  HBITMAP alphabitmap() const { return mAlpha; }
  // Takes a working bitmap (the store frees it).
  void setnormalbitmap(HBITMAP b);
  void setalphabitmap(HBITMAP b);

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
  // The writes of an open file.
  int16_t fileinsertLookup(int32_t view, int32_t oldId, int32_t newId, int32_t pageId, int16_t pos,
                           const iconpoint* hotSpots, uchar insertNew, int16_t width, int16_t height);
  void fileupdateLookupOptions(int32_t iconId, int32_t options, const iconpoint* hotSpots);
  void filedeleteLookups(int32_t pageId);
  void filedeletePage(int32_t pageId);
  int16_t fileinsertPage(const strxxx* name, int32_t& pageId, const fldval* picture, uchar insertNew, uchar alpha);
  void filebuildPageList(qlist& list, uchar sorted, int32_t kinds, uchar withCursors);
  void fileprepareForIconArray(qlist& list, int32_t kinds, int32_t pageId, short idColumn, short textColumn,
                               uchar withText);
  bool copyslot(iconprogress* progress, pagedZemraPic* target, bool pages);
  void freebitmaps();

  iconCRB* mTable;
  std::string mPath;
  std::unique_ptr<iconfile> mFile;
  HBITMAP mNormal = nullptr;
  HBITMAP mAlpha = nullptr;
};

// The green of a picture stored in PNG made exact: pixels (0, 207, 0) of a
// 24-bit and (0, 206, 0) of a 32-bit pixmap become (0, 204, 0). True when a
// pixel changed.
bool sVerifyTransColorHPIXMAP(HPIXMAP pixmap);
// A new 32-bit copy (the caller's) of a bitmap with the green made exact;
// null when it cannot be made.
HPIXMAP sVerifyTransColor(HBITMAP bitmap);
// Fills a rectangle (inclusive) of a bitmap with a colour (a system colour
// when bit 31 is set, or -1: system colour 63).
void sClearBitmap(HBITMAP bitmap, uint32_t colour, int16_t left, int16_t top, int16_t right, int16_t bottom);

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
