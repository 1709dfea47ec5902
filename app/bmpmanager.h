#pragma once
// The picture and cursor manager: finds icons by picture id in the icon
// stores (the program's icon files, the user icon files, the #ICONS tables
// of open libraries), loads the page that holds an icon once into ready
// images (image, mask, silhouette, alpha variants), keeps idle pages as a
// cache, and hands out references that draw the icon; the same for pages
// of cursors and the 27 standard cursors.
//
// Picture ids: bits 0-27 the icon number (0 none); bit 28, 29 or 30 asks
// for 16, 32 or 48 pixels; bit 31 is set with a size bit by gAddBmpSize.
// Drawing goes onto a 32-bit pixmap that stands for the device.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "icons/iconstore.h"
#include "platform/pixmap.h"
#include "platform/screen.h"

class tqappfile;
class BMPpage;
class CURpage;
class BMPmanager;

// Sizes: 0 the icon's own, 1 16 x 16, 2 32 x 32, 3 48 x 48.
using ePicSize = int32_t;
// States: 0 normal, 1 selected, 2 pressed, 3 selected and pressed.
using ePicModes = int32_t;

int32_t gGetBmpSize(uint32_t id);
uint32_t gAddBmpSize(uint32_t id, int32_t size);

// The colour that draws an icon untinted.
inline constexpr uint32_t kNoTint = 0xFFFFFFFF;

// Places a source size in a destination: 0 left/top, 1 right/bottom (one
// pixel inside the inclusive edge), 2 centred.
qrect BMPadjustRect(const qrect& source, const qrect& destination, int32_t horizontal, int32_t vertical);

class BMPref {
 public:
  // Draws the icon in a state (disabled or not), placed in rect (or
  // stretched into it); a colour other than kNoTint tints it.
  void draw(HPIXMAP target, const qrect& rect, ePicSize size, ePicModes mode, bool disabled, int32_t horizontal,
            int32_t vertical, uint32_t colour, bool stretch) const;
  // Its mask in black on white.
  void drawMask(HPIXMAP target, const qrect& rect, ePicSize size, ePicModes mode, int32_t horizontal,
                int32_t vertical, bool stretch) const;
  qrect getRect(ePicSize size) const;
  qrect getV3Rect() const;
  bool hasSize(ePicSize size) const;
  bool hasMode(ePicModes mode) const;
  // The icon on the colour (a new 32-bit pixmap the caller owns), or null.
  HPIXMAP copyImage(ePicSize size, uint32_t colour, int32_t justification) const;
  HPIXMAP copyImage(ePicSize size) const;
  // Its mask as a new 1-bit pixmap, null for alpha pages.
  HPIXMAP copyMask(ePicSize size) const;
  void release();
  void set(BMPpage* page, int32_t id, int16_t cell, int32_t defsize, int16_t width, int16_t height);

  BMPpage* page() const { return mPage; }
  int32_t id() const { return mId; }
  int16_t cell() const { return mCell; }
  int32_t options() const { return mOptions; }
  void setoptions(int32_t o) { mOptions = o; }

 private:
  // The rectangle of the reference's cell (already moved for a state) at
  // an effective size in the page picture.
  qrect source(ePicSize size) const;
  ePicSize effective(ePicSize size) const;

  BMPpage* mPage = nullptr;
  int32_t mId = 0;
  int16_t mCell = 0;
  int32_t mDefSize = 1;
  int16_t mWidth = 0, mHeight = 0;
  int32_t mOptions = 0;
  uchar mAllocated = 1;
};

class CURref {
 public:
  void release();
  CURpage* page() const { return mPage; }
  int32_t id() const { return mId; }
  // The cursor: a standard cursor number (ids with only the top byte) or a
  // made cursor's handle.
  intptr_t cursor() const { return mCursor; }

 private:
  friend class CURpage;
  friend class BMPmanager;
  CURpage* mPage = nullptr;
  int32_t mId = 0;
  intptr_t mCursor = 0;
};

// A made colour cursor: 16 x 16 image and mask and a hot spot.
struct BMPcursor {
  HPIXMAP image = nullptr;
  HPIXMAP mask = nullptr;
  int16_t hoth = 1, hotv = 1;
  ~BMPcursor();
};

class BMPpage {
 public:
  BMPpage() = default;
  ~BMPpage();
  BMPpage(const BMPpage&) = delete;
  BMPpage& operator=(const BMPpage&) = delete;

  // The page's reference with the id (one more use), else gDeadRef.
  BMPref* getBMP(int32_t id);
  bool isAppOK(const tqappfile* lib) const { return !mLibrary || mLibrary == lib; }
  // Loads (or reloads, keeping the references) the page from a store;
  // pages of the program's icon files belong to no library.
  void load(int32_t pageid, pagedZemraPic* store, bool keep, bool program);
  // The page picture is an old platform picture: kept, not drawn.
  bool cannotdraw() const { return mCannotDraw; }

  int32_t usecount() const { return mUse; }
  int32_t flags() const { return mFlags; }
  int32_t pageid() const { return mPageId; }
  pagedZemraPic* store() const { return mStore; }
  tqappfile* library() const { return mLibrary; }
  bool detached() const { return mDetached; }
  bool hasalpha() const { return mAlpha; }
  const qrect& bounds() const { return mBounds; }
  const str255& name() const { return mName; }
  uint32_t transparent() const { return mFlags & kPageGreenKey ? 0x00CC00 : 0xFFFFFF; }

 private:
  friend class BMPref;
  friend class BMPmanager;
  void freeimages();

  std::unique_ptr<BMPref> mRefs[kIconCells];
  int32_t mPageId = 0;
  pagedZemraPic* mStore = nullptr;
  int32_t mUse = 0;
  HPIXMAP mImage = nullptr, mMask = nullptr, mChisel = nullptr;
  int32_t mFlags = 0;
  qrect mBounds;
  tqappfile* mLibrary = nullptr;
  bool mDetached = false;
  str255 mName;
  bool mAlpha = false;
  HPIXMAP mAlphaImage = nullptr, mDisabled = nullptr, mHilited = nullptr;
  bool mCannotDraw = false;
  BMPmanager* mOwner = nullptr;
};

class CURpage {
 public:
  CURpage() = default;
  ~CURpage();
  CURpage(const CURpage&) = delete;
  CURpage& operator=(const CURpage&) = delete;
  // The reference with the id (one more use), else gDeadCursorRef.
  CURref* getCursor(int32_t id);
  CURref* findCURref(intptr_t cursor);
  void load(int32_t pageid, pagedZemraPic* store, bool keep);
  int32_t usecount() const { return mUse; }
  bool standard() const { return mStandard; }
  bool detached() const { return mDetached; }
  tqappfile* library() const { return mLibrary; }
  int32_t count() const { return static_cast<int32_t>(mRefs.size()); }

 private:
  friend class CURref;
  friend class BMPmanager;
  void disposecursors();

  std::vector<std::unique_ptr<CURref>> mRefs;
  int32_t mPageId = -1;
  pagedZemraPic* mStore = nullptr;
  int32_t mUse = 0;
  tqappfile* mLibrary = nullptr;
  bool mStandard = false;
  bool mDetached = false;
  BMPmanager* mOwner = nullptr;
};

class BMPmanager {
 public:
  friend class BMPref;
  friend class CURref;
  // Opens the program's icon files (through the opener; without one the
  // two slots stay empty) and the user icon files, and makes the standard
  // cursor page.
  explicit BMPmanager(iconfileopener opener = nullptr, iconlibmaker libmaker = nullptr);
  ~BMPmanager();
  BMPmanager(const BMPmanager&) = delete;
  BMPmanager& operator=(const BMPmanager&) = delete;

  BMPref* getBMP(uint32_t id, uint32_t alternative, tqappfile* lib);
  CURref* getCUR(uint32_t id, uint32_t alternative, tqappfile* lib);
  bool isIconAlpha(uint32_t id);
  CURref* findCURref(intptr_t cursor);

  void addHashIcons(tqappfile* lib);
  void deleteHashIcons(tqappfile* lib);
  pagedZemraPic* findApp(const tqappfile* lib) const;
  void releasePages(const tqappfile* lib);
  void reloadAll();
  void reloadSome(const pagedZemraPic* store);
  pagedZemraPic* userDefFiles(const std::string& path, bool open);
  // Opens the icon files of a folder (names holding ".DF1", other than the
  // program's two) in ascending order of their icon set names.
  void loadUserDefFiles(const std::string& folder);

  // Adds a store as a library store or a user file (taking it over); for
  // stores made elsewhere.
  void addLibraryStore(pagedZemraPic* store);
  void addUserStore(pagedZemraPic* store);
  void setProgramStore(int slot, pagedZemraPic* store);
  pagedZemraPic* programStore(int slot) const { return slot == 0 || slot == 1 ? mProgram[slot] : nullptr; }
  const std::vector<pagedZemraPic*>& userStores() const { return mUserFiles; }
  // How a library's icon library is found (none: libraries use their own
  // icons only).
  void setIconAppFinder(iconappfinder finder) { mIconApp = finder; }

  int32_t pagecount() const { return static_cast<int32_t>(mPages.size()); }
  int32_t detachedcount() const { return static_cast<int32_t>(mDetached.size()); }
  int32_t cursorpagecount() const { return static_cast<int32_t>(mCursorPages.size()); }
  const std::list<BMPpage*>& pages() const { return mPages; }

 private:
  enum class mode { library, file };
  bool findstore(uint32_t id, tqappfile* lib, mode m, pagedZemraPic*& store, int32_t& pageid);
  tqappfile* searchlib(tqappfile* lib) const;
  // After a miss in the search library: whether the library itself is
  // searched too (it was not the search library, and the thread is not in
  // icon-library-only mode).
  static bool alsoown(const tqappfile* searched, const tqappfile* lib);
  template <typename P>
  auto* searchpages(std::list<P*>& pages, int32_t id, const tqappfile* owner);
  template <typename P>
  auto* lookup(std::list<P*>& pages, int threshold, int32_t searchid, uint32_t id, tqappfile* lib);
  bool isprogram(const pagedZemraPic* store) const { return store && (store == mProgram[0] || store == mProgram[1]); }
  // One use less; a detached page whose last use went is unlinked and
  // deleted.
  template <typename P>
  static void dropuse(P* page);
  // The page cache: an idle page of the same library, store and page id;
  // else a new page while at most threshold pages are idle; else the last
  // idle page loaded afresh.
  template <typename P>
  P* cachedpage(std::list<P*>& pages, int threshold, tqappfile* lib, pagedZemraPic* store, int32_t pageid);
  // The pages which picks leave the list: detached while in use, else
  // deleted.
  template <typename P, typename Which>
  void detachpages(std::list<P*>& pages, std::list<P*>& detached, Which which);
  static bool isstandard(const BMPpage*) { return false; }
  static bool isstandard(const CURpage* p) { return p->standard(); }
  void loadpage(BMPpage* p, int32_t pageid, pagedZemraPic* store) { p->load(pageid, store, false, isprogram(store)); }
  static void loadpage(CURpage* p, int32_t pageid, pagedZemraPic* store) { p->load(pageid, store, false); }

  std::list<BMPpage*> mPages;
  pagedZemraPic* mProgram[2] = {nullptr, nullptr};
  std::vector<pagedZemraPic*> mLibStores;
  std::vector<pagedZemraPic*> mUserFiles;
  std::list<CURpage*> mCursorPages;
  std::list<BMPpage*> mDetached;
  std::list<CURpage*> mDetachedCursors;
  iconfileopener mOpener;
  iconlibmaker mLibMaker;
  iconappfinder mIconApp = nullptr;
};

// The references that stand for no icon and no cursor: never changed (any
// thread may read them), compared by address, answered for no picture.
extern BMPref gDeadRef;
extern CURref gDeadCursorRef;
// The manager of the running program (null until start-up makes it; the
// end deletes it, both on the main thread). Drawing uses it on the main
// thread, the notation's icon and cursor calls on the turn's stack.
extern BMPmanager* gBMPmanager;
// Puts the manager's picture and cursor entries into the plug-ins' table
// (in place of the plug-in host's, which draw through the drawing layer's
// picture drawer); start-up does it when it makes the manager.
void gBMPinstallPluginTable();

// Draws the icon of a picture id into rect (placed, or with keeprect at the
// rectangle's own size), scaling for a target whose resolution is not 72
// dots per inch; rect's right and bottom follow the icon unless keeprect.
void gBMPdraw(HPIXMAP target, uint32_t id, qrect& rect, int32_t horizontal, int32_t vertical, bool keeprect,
              bool draw, tqappfile* lib, bool* alpha, int32_t dpih = 72, int32_t dpiv = 72);
// Draws the icon of a picture id in a state (ePicModes), disabled or not,
// placed in rect at its size code.
void gBMPdrawState(HPIXMAP target, uint32_t id, const qrect& rect, ePicModes mode, bool disabled, int32_t horizontal,
                   int32_t vertical, tqappfile* lib);
