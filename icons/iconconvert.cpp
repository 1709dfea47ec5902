// The conversion of older picture files into icon files: the older file's
// records read in the order of their group index, three passes over them
// (single pictures, multi-picture records, pictures too large for a cell),
// each picture centred in its cell of the working page, and the pages
// stored with the LOOKUP rows of their icons.

#include "icons/iconconvert.h"

#include <array>
#include <memory>

#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmctables.h"
#include "icons/iconfile.h"
#include "icons/iconpixels.h"
#include "library/appfile.h"
#include "platform/navigate.h"
#include "platform/userbreak.h"

namespace iconconvert {

namespace {

// Copies an older picture file into a new icon store in up to three passes. The reader class binds
// the old slot and hands out one record at a time, and can start again for each pass. The
// converter holds the state that lasts between records: the page being filled, its number, how far
// it is filled and which size classes it received. A page is saved when it is full or when its
// pass ends, and only then does the page number advance. The dialog entry point gathers the two
// paths and hands them to the same conversion.
constexpr int32_t kResPictureSlot = 3297;
constexpr int32_t kResOpenPrompt = 425, kResSavePrompt = 426, kResFilter = 476;
constexpr int32_t kResPassSingle = 14369, kResPassMulti = 14370;
constexpr int32_t kResPageSingle = 14371, kResPageMulti = 14372, kResPageFree = 14374;
// Both page kinds share one grid: 4 groups of 5 cells make the 20 slots. A record has at most 4
// pictures, so the fifth cell of a group stays undrawn.
constexpr int kPictures = 4, kSlotsPerPage = 20, kGroupsPerPage = 4, kCellsPerGroup = 5;
// Indexed by size class, 1 to 3; entry 0 only keeps the index and the class equal.
constexpr int32_t kSizeBits[] = {0, kPage16, kPage32, kPage48};

// One record of the older file: its icon id, how many of its four
// pictures are not empty, and the pictures.
struct record {
  int32_t id = 0;
  int32_t count = 0;
  std::array<fldval, kPictures> pictures;
};

// The older file's picture slot, read in the order of its group column.
class olderfile {
 public:
  // A failure at any step returns with mBound still false, which usable() reports; the destructor
  // then undoes just the steps that succeeded.
  explicit olderfile(const strxxx& path) {
    mLib = std::make_unique<tqappfile>();
    mLoc.app = mLib.get();
    if (mTrans.err()) return;
    settrans scope(mTrans);
    if (dmcOpen(mChan, path, vrefSearch, 1, 1, 0, nullptr) != 0) {
      mChan = nullptr;
      return;
    }
    str255 slot;
    rstr(kResPictureSlot, slot);
    if (!gBindDataSlot(mChan, mLoc, 1, slot, kDmdReadOnly)) return;
    mBound = true;
    mId.set(mLoc, 1, 1);
    mGroup.set(mLoc, 1, 2);
    // With i from 0 to 3 the pictures are columns 4 to 7; column 3 is not bound.
    for (int16_t i = 0; i < kPictures; i++) mPics[i].set(mLoc, 1, static_cast<int16_t>(4 + i));
  }
  // Undoes the constructor in reverse: the table first, then the binding, then the channel both
  // depend on.
  ~olderfile() {
    settrans scope(mTrans);
    if (mTable) dmcDisposetable(mTable);
    if (mBound) dmcDelclfno(mLoc, 1);
    if (mChan) dmcClose(mChan);
    for (fldfnxn* r : {&mId, &mGroup}) r->set1(qnil);
    for (fldfnxn& r : mPics) r.set1(qnil);
  }
  olderfile(const olderfile&) = delete;
  olderfile& operator=(const olderfile&) = delete;

  bool usable() const { return mBound; }
  // The records from the first again; the count of records.
  int32_t rewind() {
    settrans scope(mTrans);
    if (mTable) dmcDisposetable(mTable);
    handle none;
    fldfnxn any;
    // A failed build leaves mTable at 0, so the count is 0 and next() ends the pass at once.
    if (dmcBuildtable(0, mGroup, mGroup, 0, none, nullptr, mTable, 0, 0) != 0) mTable = 0;
    int32_t n = 0;
    for (fpmode m = 0; mTable && dmcFetch(mTable, m, 0, 0) == 0; m = 2) n++;
    // Counting has walked the table to its end, so the next fetch must ask for the first record
    // again, not the following one.
    mFirst = true;
    return n;
  }
  bool next(record& r) {
    settrans scope(mTrans);
    if (!mTable || dmcFetch(mTable, mFirst ? 0 : 2, 0, 0) != 0) return false;
    mFirst = false;
    fldval id;
    dmcGetfval(mId, kInteger, 0, id);
    r.id = id.getlong();
    r.count = 0;
    for (int i = 0; i < kPictures; i++) {
      // The caller reuses one record for the whole pass, so each picture is emptied first and
      // nothing of the previous record can remain.
      r.pictures[static_cast<size_t>(i)] = fldval();
      dmcGetfval(mPics[i], kPicture, 0, r.pictures[static_cast<size_t>(i)]);
      // Pictures keep their column's place and are only counted: with columns 4 and 6 filled the
      // count is 2 and entry 1 stays empty.
      if (r.pictures[static_cast<size_t>(i)].getkind() > fvNull && r.pictures[static_cast<size_t>(i)].getbinlen() > 0)
        r.count++;
    }
    return true;
  }

 private:
  ttrans mTrans;
  std::unique_ptr<tqappfile> mLib;
  locptype mLoc;
  tqchan* mChan = nullptr;
  bool mBound = false;
  fldfnxn mId, mGroup, mPics[kPictures];
  int32_t mTable = 0;
  bool mFirst = true;
};

// A page's name: its kind's text, a blank and the page id.
str255 pagename(int32_t resource, int32_t pageid) {
  str255 text;
  rstr(resource, text, kCsetPlatform);
  const std::string name = std::string(text.view()) + " " + std::to_string(pageid);
  return str255(name.c_str(), kCsetPlatform);
}

// The same test that next() uses for its count, made on a copy because the picture arrives as
// const.
bool empty(const fldval& v) {
  fldval copy(v);
  return copy.getkind() <= fvNull || copy.getbinlen() <= 0;
}

// The running conversion: the pass, whether a picture too large for a cell
// was seen, the page being filled and the sizes it received.
class converter {
 public:
  converter(pagedZemraPic& store, iconprogress* progress) : mStore(store), mProgress(progress) {}

  void run(olderfile& older) {
    for (mPass = 1; mPass <= 3; mPass++) {
      // The first two passes only note that a picture was too large; without such a note the third
      // has nothing to do.
      if (mPass == 3 && !mFoundFullPage) break;
      const int32_t count = older.rewind();
      if (mProgress && count > 0) mProgress->start(count);
      str255 text;
      rstr(mPass == 1 ? kResPassSingle : kResPassMulti, text, kCsetPlatform);
      record r;
      while (older.next(r)) {
        if (mPass == 1 && r.count == 1) single(r);
        else if (mPass == 2 && r.count > 1) multi(r);
        else if (mPass == 3 && r.count > 0) full(r);
        if (mProgress) mProgress->step(std::string(text.view()) + " " + std::to_string(r.id));
      }
      // A partly filled page is saved here, so single icons and groups never share a page. The
      // third pass saves its own pages in full().
      if (mPass < 3 && mFilled > 0) finishPage(mPass == 1);
      if (mProgress) mProgress->end();
    }
  }

 private:
  void single(const record& r) {
    const int32_t slot = mFilled + 1;
    // mFilled grows only after a picture was drawn, so if the first one is refused the next record
    // makes the page again.
    if (slot == 1) mStore.newPage(kFullPageWidth, kFullPageHeight, 0);
    const int32_t cls = drawImageInPage(true, r, slot);
    if (cls == 4 || cls == 0) return;  // the slot is given back
    int32_t page = mPageId;
    // The row carries mPageId before the page is saved; finishPage passes the same number on and
    // only then steps it.
    mStore.insertLookup(cls, 0, r.id, page, static_cast<int16_t>(slot), nullptr, 1, static_cast<int16_t>(mLastW),
                        static_cast<int16_t>(mLastH));
    mFilled = slot;
    if (slot == kSlotsPerPage) finishPage(true);
  }
  void multi(const record& r) {
    const int32_t group = mFilled + 1;
    if (group == 1) mStore.newPage(kFullPageWidth, kFullPageHeight, 0);
    const int32_t cls = drawImageInPage(false, r, group);
    if (cls == 4 || cls == 0) return;
    int32_t page = mPageId;
    // The position is the group's first cell, counted from 1: group 3 gives (3 - 1) * 5 + 1 = 11.
    mStore.insertLookup(cls, 0, r.id, page, static_cast<int16_t>((group - 1) * kCellsPerGroup + 1), nullptr, 1,
                        static_cast<int16_t>(mLastW), static_cast<int16_t>(mLastH));
    mFilled = group;
    if (group == kGroupsPerPage) finishPage(false);
  }
  void full(const record& r) {
    // A record without an oversized picture returns 0 here and gets no page, since the earlier
    // passes dealt with it.
    if (drawImageInPage(false, r, 1) != 4) return;
    const str255 name = pagename(kResPageFree, mPageId);
    mStore.flags = kPageSingle;
    int32_t page = mPageId;
    uchar fresh = 1;
    mStore.savePage(page, name, 0, fresh);
    int32_t at = mPageId;
    mStore.insertLookup(4, 0, r.id, at, 1, nullptr, 1, -1, -1);
    mPageId++;
  }

  // Draws a record's pictures into the working page from the cell of a
  // slot (single) or group; the size class of the first drawn, 4 when a
  // picture is larger than a cell.
  int32_t drawImageInPage(bool single, const record& r, int32_t slot) {
    // Cells count from 0 here: single slot 7 is cell 6, and group 2 starts at cell 5.
    int32_t index = single ? slot - 1 : (slot - 1) * kCellsPerGroup;
    int32_t first = 0;
    for (const fldval& picture : r.pictures) {
      if (empty(picture)) continue;
      HBITMAP pm = gDecodePagePicture(picture);
      if (!pm) continue;
      // Set for each decoded picture, so for a group the LOOKUP row gets the size of the last one
      // but the class of the first one drawn.
      mLastW = pm->width;
      mLastH = pm->height;
      const int32_t cls = sizeclass(pm->width, pm->height);
      if (cls == 4) {
        if (mPass == 3) {
          // The page takes the picture's own size, so the picture fills it without being centred.
          mStore.newPage(static_cast<int16_t>(pm->width), static_cast<int16_t>(pm->height), 0);
          gStretchPixels(pm, qrect{0, 0, pm->height - 1, pm->width - 1}, mStore.normalbitmap(),
                         qrect{0, 0, pm->height - 1, pm->width - 1});
        } else {
          mFoundFullPage = true;
        }
        GDIdeleteBitmap(pm);
        return 4;
      }
      if (mPass == 3) {
        GDIdeleteBitmap(pm);
        continue;
      }
      mHas[cls] = true;
      // Centred in its cell, the halves rounded toward zero.
      const qrect cell = gGetIndexedRect(index, cls);
      // Rectangles include their last row and column, hence the minus ones. If bottom is 31 more
      // than top, a picture 20 high starts (31 - 19) / 2 = 6 rows down.
      const int32_t top = cell.top + ((cell.bottom - cell.top) - (pm->height - 1)) / 2;
      const int32_t left = cell.left + ((cell.right - cell.left) - (pm->width - 1)) / 2;
      gStretchPixels(pm, qrect{0, 0, pm->height - 1, pm->width - 1}, mStore.normalbitmap(),
                     qrect{top, left, top + pm->height - 1, left + pm->width - 1});
      GDIdeleteBitmap(pm);
      if (!first) first = cls;
      if (single) return cls;
      // Advances only after a drawing, so empty or undecodable pictures leave no gap within the
      // group.
      index++;
    }
    return first;
  }

  void finishPage(bool single) {
    const str255 name = pagename(single ? kResPageSingle : kResPageMulti, mPageId);
    // A group page that received classes 1 and 3 gets kPageStates, kPage16 and kPage48 together.
    int32_t flags = single ? 0 : kPageStates;
    for (int32_t cls = 1; cls <= 3; cls++)
      if (mHas[cls]) flags |= kSizeBits[cls];
    mStore.flags = flags;
    int32_t page = mPageId;
    uchar fresh = 1;
    mStore.savePage(page, name, 0, fresh);
    mPageId++;
    mFilled = 0;
    mHas = {};
  }

  pagedZemraPic& mStore;
  iconprogress* mProgress;
  int32_t mPass = 1;
  bool mFoundFullPage = false;
  int32_t mPageId = 1;
  int32_t mFilled = 0;
  std::array<bool, 4> mHas = {};
  int32_t mLastW = 0, mLastH = 0;
};

// Returns false on a cancel or an error and leaves path as it was.
bool askpath(eXNavigate kind, int32_t prompt, std::string& path) {
  tXNavInfo info;
  str255 text;
  rstr(prompt, text, kCsetPlatform);
  info.title.assign(text.view());
  if (kind == kNavOpen) {
    rstr(kResFilter, text, kCsetPlatform);
    info.filter.assign(text.view());
  }
  if (XNavigate(kind, info, 0) != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return false;
  path = info.path;
  // A slash is added only where one is lacking: "/a/b" and "c" give "/a/b/c", while an empty
  // folder leaves the bare name.
  if (!path.empty() && path.back() != '/') path += '/';
  path += info.name;
  return true;
}

void show(int32_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}

}  // namespace

// Both sides must fit, so 17 by 10 is class 2 and 48 by 49 is class 4.
int32_t sizeclass(int32_t w, int32_t h) {
  if (w <= 16 && h <= 16) return 1;
  if (w <= 32 && h <= 32) return 2;
  if (w <= 48 && h <= 48) return 3;
  return 4;
}

int32_t convertFromZemraPic(iconprogress* progress, const strxxx& oldPath, const strxxx& newPath) {
  olderfile older(oldPath);
  if (!older.usable()) return kMsgNotOlderFile;
  pagedZemraPic store;
  if (store.create(newPath) != 0) return kMsgCannotMake;
  iconnoescape hold;
  converter(store, progress).run(older);
  store.close();
  return 0;
}

void convertWithDialogs(iconprogress* progress) {
  std::string from, to;
  if (!askpath(kNavOpen, kResOpenPrompt, from)) return;
  {
    // Opened only to check it before the second dialog; the block closes it again before the
    // conversion opens the same file.
    olderfile older(str255(from.c_str(), kCsetPlatform));
    if (!older.usable()) {
      show(kMsgNotOlderFile);
      return;
    }
  }
  if (!askpath(kNavSave, kResSavePrompt, to)) return;
  if (const int32_t ended = convertFromZemraPic(progress, str255(from.c_str(), kCsetPlatform),
                                                str255(to.c_str(), kCsetPlatform)))
    show(ended);
}

}  // namespace iconconvert
