// The picture and cursor manager: icon and cursor lookup, the page cache,
// page loading and drawing through references.

#include "app/bmpmanager.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>

#include "app/pictcomp.h"
#include "app/prefs.h"
#include "app/storedpict.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "icons/iconcrb.h"
#include "platform/gdicolor.h"
#include "platform/pixdraw.h"
#include "platform/qfile.h"
#include "plugins/extlist.h"

// Finds icons and cursors by id and draws them. A lookup goes through the loaded pages first, then
// the stores, and loads a missing page through the cache; it answers with a reference whose page
// has gained one use. Callers draw or copy through that reference and then release it, so the page
// can become idle and be reused. A page taken out of the lists while in use lives on as detached
// until its last release deletes it. Failed lookups answer with the two dead references, which
// have no page and are told apart by address.
BMPref gDeadRef;
CURref gDeadCursorRef;
BMPmanager* gBMPmanager = nullptr;

namespace {

// Strips the size bits and bit 31 from a picture id: 0x90000005 becomes icon 5.
constexpr uint32_t kIconMask = 0x0FFFFFFF;
// The limit is compared before a page is added: with 20 idle pages a 21st is still made, with 21
// idle the last of them is loaded afresh.
constexpr int kIdlePages = 20;
constexpr int kIdleCursorPages = 10;
constexpr int kStandardCursors = 27;
// The engraved look of disabled icons draws in the button shadow.
constexpr uint32_t kFaceShade = 16;
// Colours of the alpha variants: system colour 30 over the highlighted
// image, and how much of its alpha the disabled one loses (it keeps 156 of
// 255).
constexpr uint32_t kHiliteColour = 30;
constexpr int32_t kDisabledLevel = 99;

// Rectangles hold their right and bottom edges inclusively, so 0..15 is 16 pixels wide.
int32_t width(const qrect& r) { return r.right - r.left + 1; }
int32_t height(const qrect& r) { return r.bottom - r.top + 1; }

// Size 0 (the icon's own) is false here, so callers deal with it before or after asking.
bool pagehas(int32_t flags, int32_t size) {
  return (size == 1 && (flags & kPage16)) || (size == 2 && (flags & kPage32)) || (size == 3 && (flags & kPage48));
}

// A colour screen is present (any device deeper than 1 bit).
constexpr int kColourVariant = 1;

// Stored picture bytes decoded into a 32-bit pixmap; null for none.
HPIXMAP decode(std::vector<uchar>& bytes, bool stripalpha = false) {
  // The caller owns the pixmap and must delete it or hand it to a page.
  HPIXMAP pm = nullptr;
  GDIdecodePicture(bytes.data(), static_cast<int32_t>(bytes.size()), pm, stripalpha);
  return pm;
}

// System colours put in for the marker colours of a kind 5 picture.
void syscolours(std::vector<uchar>& bytes) {
  // The replacement works on a handle, so the bytes are copied in and copied back only when it
  // reports success. An empty picture or a failed allocation leaves the bytes as they were.
  ownedhandle h;
  if (bytes.empty() || !h.h.alloc(static_cast<int64_t>(bytes.size()))) return;
  std::copy(bytes.begin(), bytes.end(), h.h.data());
  h.h.setused(static_cast<int32_t>(bytes.size()));
  if (replaceWithSysColors(h.h)) std::copy(h.h.data(), h.h.data() + bytes.size(), bytes.begin());
}

// Deletes the pages whatever their use counts, so references into them are dead afterwards.
template <typename P>
void deleteall(std::list<P*>& pages) {
  for (P* p : pages) delete p;
  pages.clear();
}

// The reference of a page with an id; none for id 0 (cells without an
// icon).
template <typename Refs>
auto* refwithid(Refs& refs, int32_t id) {
  // Entries may be null, as on a page whose row was not found. The first match wins, and no use is
  // counted: that is left to the caller.
  for (auto& r : refs)
    if (r && r->id() == id && id != 0) return r.get();
  return static_cast<decltype(refs[0].get())>(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Picture ids and cells

int32_t gGetBmpSize(uint32_t id) {
  // The largest size is tested first, so an id with several size bits set gets the largest.
  if (id & 0x40000000) return 3;
  if (id & 0x20000000) return 2;
  if (id & 0x10000000) return 1;
  return 0;
}

// The subtraction wraps around 32 bits and so sets bit 31 and the size bit: 5 with size 1 gives
// 0x90000005, with size 2 0xA0000005, with size 3 0xC0000005. The id must carry no size yet:
// marking 0x90000005 with size 1 again carries over to 0x20000005, which reads as size 2.
uint32_t gAddBmpSize(uint32_t id, int32_t size) {
  switch (size) {
    case 1: return id - 0x70000000u;
    case 2: return id - 0x60000000u;
    case 3: return id - 0x40000000u;
    default: return id;
  }
}

namespace {
// One axis of the placement: n pixels in lo..hi (inclusive) at the start,
// at the end (one pixel inside) or centred.
void placeaxis(int32_t& lo, int32_t& hi, int32_t n, int32_t how) {
  // For 16 pixels in 10..41 the whole is 32: centred gives 18..33, at the end 25..40, at the start
  // 10..25. A source larger than the space gets a negative offset when centred and sticks out on
  // both sides.
  const int32_t whole = hi - lo + 1;
  if (how == 2) {
    lo += static_cast<int16_t>(whole / 2 - n / 2);
    hi = lo + n - 1;
  } else if (how == 1) {
    lo = hi - n;
    hi -= 1;
  } else {
    hi = lo + n - 1;
  }
}
}  // namespace

// Only the size of the source counts, not its position. The result always has the source's size,
// even where the destination is smaller.
qrect BMPadjustRect(const qrect& source, const qrect& destination, int32_t horizontal, int32_t vertical) {
  qrect r = destination;
  placeaxis(r.left, r.right, width(source), horizontal);
  placeaxis(r.top, r.bottom, height(source), vertical);
  return r;
}

// ---------------------------------------------------------------------------
// BMPref

void BMPref::set(BMPpage* page, int32_t id, int16_t cell, int32_t defsize, int16_t width, int16_t height) {
  // Options are cleared too, so setoptions has to come after this call, as it does in the page's
  // load.
  mPage = page;
  mId = id;
  mCell = cell;
  mDefSize = defsize;
  mWidth = width;
  mHeight = height;
  mOptions = 0;
}

// A size the page does not hold, and size 0, fall back to the icon's default size.
ePicSize BMPref::effective(ePicSize size) const {
  if (size >= 1 && size <= 3 && mPage && pagehas(mPage->mFlags, size)) return size;
  return mDefSize;
}

qrect BMPref::source(ePicSize size) const {
  // Needs a page: callers test mPage first. A single-picture page ignores cell and size and gives
  // its whole bounds. A cursor page has four cells for each cursor, so cell 3 is index 13 at size
  // 1 and index 15 at other sizes.
  const BMPpage* p = mPage;
  if (p->mFlags & kPageSingle) return p->mBounds;
  if (p->mFlags & kPageCursors) return gGetCursorIndexedRect(4 * mCell + (size != 1 ? 2 : 0) + kColourVariant);
  return gStoredCellRect(mCell, size, p->mFlags);
}

void BMPref::draw(HPIXMAP target, const qrect& rect, ePicSize size, ePicModes mode, bool disabled, int32_t horizontal,
                  int32_t vertical, uint32_t colour, bool stretch) const {
  // The icon is drawn in three steps: pick the size, move to the cell of the state, then choose
  // among the page's ready images. The dead reference and references without a page draw nothing.
  if (this == &gDeadRef || !mPage) return;
  const BMPpage* p = mPage;
  const ePicSize eff = effective(size);
  // The default size can be absent from the page as well; then there is no cell to draw from.
  if (eff >= 1 && eff <= 3 && !pagehas(p->mFlags, eff) && !(p->mFlags & kPageSingle)) return;
  // The state's cell is set on a copy, because the reference is shared by everyone who looked up
  // this icon.
  BMPref moved = *this;
  if (p->mFlags & kPageStates) {
    if (!disabled) {
      // On a page with states the cells of one icon follow each other, so pressed (2) of an icon
      // at cell 4 is cell 6.
      if (mode >= 1 && mode <= 3) moved.mCell = static_cast<int16_t>(mCell + mode);
    } else if (mode == 0 || mode == 1) {
      // Disabled and normal uses the cell two further on, disabled and selected the cell four
      // further on.
      moved.mCell = static_cast<int16_t>(mCell + (mode == 0 ? 2 : 4));
      disabled = false;  // those cells hold the disabled look already
    } else if (mode == 2 || mode == 3) {
      // Pressed states have no disabled cell of their own: the enabled cell is taken and disabled
      // stays set, so the disabled look is still applied below.
      moved.mCell = static_cast<int16_t>(mCell + mode);
    }
  }
  const qrect src = moved.source(eff);
  const qrect dst = stretch ? rect : BMPadjustRect(src, rect, horizontal, vertical);
  if (p->mAlpha && mAllocated) {
    // The alpha variants were made when the page was loaded. A tint therefore only selects the
    // highlighted image; the value of the colour is not used on this path.
    HPIXMAP image = disabled ? p->mDisabled : colour == kNoTint ? p->mAlphaImage : p->mHilited;
    GDIdrawAlphaBitmap(target, image, src, dst, stretch);
    return;
  }
  // Option bit 0 drops the mask, so the cell's background is drawn along with the icon.
  HPIXMAP mask = (mOptions & 1) ? nullptr : p->mMask;
  if (disabled) {
    // A ready disabled image is preferred; without one the silhouette is drawn in the shadow
    // colour.
    if (p->mDisabled)
      GDIdrawBitmap(target, p->mDisabled, mask, src, dst, stretch);
    else
      GDIdrawBitmapChisel(target, p->mChisel, src, dst, stretch, GDIgetSysColor(kFaceShade));
    return;
  }
  GDIdrawBitmap(target, p->mImage, mask, src, dst, stretch);
  if (colour != kNoTint) GDIhiliteBitmap(target, mask, src, dst, colour);
}

void BMPref::drawMask(HPIXMAP target, const qrect& rect, ePicSize size, ePicModes mode, int32_t horizontal,
                      int32_t vertical, bool stretch) const {
  // Follows the cell choice of an enabled draw, so mask and image of the same state line up when
  // given the same rectangle and placement.
  if (this == &gDeadRef || !mPage) return;
  BMPref moved = *this;
  if ((mPage->mFlags & kPageStates) && mode >= 1 && mode <= 3) moved.mCell = static_cast<int16_t>(mCell + mode);
  const qrect src = moved.source(effective(size));
  const qrect dst = stretch ? rect : BMPadjustRect(src, rect, horizontal, vertical);
  GDIdrawBitmap(target, mPage->mMask, nullptr, src, dst, stretch);
}

qrect BMPref::getRect(ePicSize size) const {
  // Measures cell 0 rather than the icon's own cell, since only the size matters to callers. The
  // dead reference also gets an answer, from its default size and no page flags.
  if (mPage && (mPage->mFlags & kPageSingle)) return mPage->mBounds;
  const int32_t s = size == 0 ? mDefSize : size;
  return gStoredCellRect(0, s, mPage && this != &gDeadRef ? mPage->mFlags : 0);
}

qrect BMPref::getV3Rect() const {
  // The width and height stored with the icon win if either is not zero; otherwise the cell at the
  // default size is used.
  if (mWidth != 0 || mHeight != 0) return qrect{0, 0, mHeight - 1, mWidth - 1};
  return getRect(0);
}

bool BMPref::hasSize(ePicSize size) const {
  if (this == &gDeadRef || !mPage) return false;
  // Size 0 is there on every page, because it means the icon's own size.
  return size == 0 || pagehas(mPage->mFlags, size);
}

bool BMPref::hasMode(ePicModes mode) const {
  if (this == &gDeadRef || !mPage) return false;
  return mode == 0 || (mPage->mFlags & kPageStates) != 0;
}

HPIXMAP BMPref::copyImage(ePicSize size, uint32_t colour, int32_t justification) const {
  if (this == &gDeadRef) return nullptr;
  const qrect r = getRect(size);
  HPIXMAP out = GDIcreateHPIXMAP(width(r), height(r), 32);
  if (!out) return nullptr;
  // The pixmap is filled with the colour first and the normal, enabled icon drawn over it, so the
  // colour shows wherever the icon is transparent.
  const bool alpha = mPage && mPage->mAlphaImage;
  if (alpha) out->format = kPixRGBA;
  const uint32_t fill = GDIresolveColor(colour);
  for (int32_t y = 0; y < out->height; y++)
    for (int32_t x = 0; x < out->width; x++) GDIsetPixelColour(*out, x, y, fill, 255);
  draw(out, qrect{0, 0, out->height - 1, out->width - 1}, size, 0, false, justification, justification, kNoTint,
       false);
  return out;
}

HPIXMAP BMPref::copyImage(ePicSize size) const {
  // Uses the page's own transparent colour as background, so a mask can be made again from the
  // copy.
  return copyImage(size, mPage ? mPage->transparent() : 0xFFFFFF, 0);
}

HPIXMAP BMPref::copyMask(ePicSize size) const {
  if (this == &gDeadRef || (mPage && mPage->mAlphaImage)) return nullptr;
  const qrect r = getRect(size);
  HPIXMAP work = GDIcreateHPIXMAP(width(r), height(r), 32);
  if (!work) return nullptr;
  // The mask is drawn on white in a 32-bit work pixmap, and white is then taken as the transparent
  // colour to get the 1-bit mask.
  for (int32_t y = 0; y < work->height; y++)
    for (int32_t x = 0; x < work->width; x++) GDIsetPixelColour(*work, x, y, 0xFFFFFF);
  drawMask(work, qrect{0, 0, work->height - 1, work->width - 1}, size, 0, 0, 0, false);
  HPIXMAP mask = GDImakeMask(work, 0xFFFFFF);
  GDIdeleteHPIXMAP(work);
  return mask;
}

void BMPref::release() {
  // Gives back the use counted by the lookup. On a detached page the last release deletes the page
  // together with this reference, so the reference must not be touched afterwards.
  if (this != &gDeadRef && mPage) BMPmanager::dropuse(mPage);
}

// ---------------------------------------------------------------------------
// BMPpage

BMPpage::~BMPpage() { freeimages(); }

void BMPpage::freeimages() {
  // The pointers are set to null because a page is freed repeatedly: on every load and again in
  // the destructor.
  for (HPIXMAP* pm : {&mImage, &mMask, &mChisel, &mAlphaImage, &mDisabled, &mHilited}) {
    GDIdeleteHPIXMAP(*pm);
    *pm = nullptr;
  }
}

BMPref* BMPpage::getBMP(int32_t id) {
  // A use is counted only for a hit; the dead reference has no page to count on.
  BMPref* r = refwithid(mRefs, id);
  if (!r) return &gDeadRef;
  mUse++;
  return r;
}

void BMPpage::load(int32_t pageid, pagedZemraPic* store, bool keep, bool program) {
  // With keep the arguments for store and page id are ignored and the use count stays, since
  // references are still held outside.
  if (!keep) {
    mStore = store;
    mPageId = pageid;
    mUse = 0;
  }
  // Has to be read before freeimages, which sets both pointers to null.
  const bool hadalpha = mAlphaImage || mDisabled;
  freeimages();
  mCannotDraw = false;
  BMPpagerow row;
  // If the row is missing, the images stay empty. A new page then has no references either, which
  // searchpages recognises by its first entry.
  if (!mStore || mStore->fetchPage(mPageId, row) != kIconFound) return;
  mFlags = row.flags;
  // Cursor pages hold both sizes by their layout, so the size flags are added here for the checks
  // in effective and draw.
  if (mFlags & kPageCursors) mFlags |= kPage16 | kPage32;
  mAlpha = (mFlags & kPageAlpha) && GDIhasAlphaSupport();
  mName.set(row.name);
  // Having no library is what makes the program's pages shared in searchpages.
  mLibrary = program ? nullptr : mStore->library();
  GDIpictGetBounds(row.picture.data(), static_cast<int32_t>(row.picture.size()), mBounds);
  if (mAlpha || hadalpha) {
    if (HPIXMAP pm = decode(row.alpha)) {
      mAlphaImage = pm;
      mHilited = GDImakeHilited(pm, 128, GDIgetSysColor(kHiliteColour));
      mDisabled = GDIsetAlphaLevel(pm, kDisabledLevel);
    }
  }
  // The colours are replaced in the stored bytes, so this must come before the picture is decoded.
  if (mFlags & kPageSysColours) syscolours(row.picture);
  HPIXMAP image = nullptr;
  const pictdecode how =
      GDIdecodePicture(row.picture.data(), static_cast<int32_t>(row.picture.size()), image, false);
  mCannotDraw = how == pictdecode::cannotdraw;
  if (image) {
    mImage = image;
    mMask = GDImakeMask(image, transparent());
    mChisel = GDImakeChisel(image, transparent());
    // The grey image is only a substitute: a disabled image made from the alpha picture is kept.
    if (!mAlphaImage && !mDisabled && (mFlags & kPageGrayDisabled)) mDisabled = GDImakeGrayScale(image);
  }
  BMPlookup entries[kIconCells];
  mStore->fetchIconIdArray(mPageId, entries);
  for (int16_t i = 0; i < kIconCells; i++) {
    const BMPlookup& e = entries[i];
    // On a reload the existing reference objects are filled again in place, so pointers held by
    // callers stay valid. Entries that were empty stay empty.
    if (keep) {
      if (!mRefs[i]) continue;
    } else {
      mRefs[i] = std::make_unique<BMPref>();
    }
    mRefs[i]->set(this, e.id, i, e.defsize, e.width, e.height);
    // Must follow set, which clears the options.
    mRefs[i]->setoptions(e.options);
  }
}

// ---------------------------------------------------------------------------
// Cursors

BMPcursor::~BMPcursor() {
  GDIdeleteHPIXMAP(image);
  GDIdeleteHPIXMAP(mask);
}

void CURref::release() {
  // As with pictures, the reference may be gone after this call if its page was detached.
  if (this != &gDeadCursorRef && mPage) BMPmanager::dropuse(mPage);
}

CURpage::~CURpage() { disposecursors(); }

void CURpage::disposecursors() {
  // Standard cursors are numbers, not made cursors: only ids with low bits
  // hold a cursor of their own.
  for (std::unique_ptr<CURref>& r : mRefs) {
    // The handle is a BMPcursor pointer kept as a number. A standard id such as 0x03000000 has no
    // low bits, so its small number is never taken for a pointer.
    if (r && (r->mId & 0x00FFFFFF) != 0 && r->mCursor != 0) delete reinterpret_cast<BMPcursor*>(r->mCursor);
    // Cleared so that a second call, for example from the destructor after a reload, deletes
    // nothing twice.
    if (r) r->mCursor = 0;
  }
}

CURref* CURpage::getCursor(int32_t id) {
  CURref* r = refwithid(mRefs, id);
  if (!r) return &gDeadCursorRef;
  mUse++;
  return r;
}

CURref* CURpage::findCURref(intptr_t cursor) {
  // Counts no use, so the result must not be released on account of this call.
  for (std::unique_ptr<CURref>& r : mRefs)
    if (r && r->mCursor == cursor) return r.get();
  return &gDeadCursorRef;
}

void CURpage::load(int32_t pageid, pagedZemraPic* store, bool keep) {
  if (!keep) {
    mStore = store;
    mPageId = pageid;
    mUse = 0;
  }
  BMPpagerow row;
  if (!mStore || mStore->fetchPage(mPageId, row) != kIconFound) return;
  // Pages from an icon file get no library and are shared by all libraries.
  mLibrary = mStore->isIconFile() ? nullptr : mStore->library();
  if (row.flags & kPageSysColours) syscolours(row.picture);
  HPIXMAP image = decode(row.picture);
  const uint32_t key = row.flags & kPageGreenKey ? 0x00CC00 : 0xFFFFFF;
  HPIXMAP mask = image ? GDImakeMask(image, key) : nullptr;
  BMPlookup entries[kIconCells];
  mStore->fetchIconIdArray(mPageId, entries);
  if (row.flags & kPageCursors) {
    // The old cursors go before their handles are overwritten below; the CURref objects themselves
    // are kept and reused, so their addresses survive a reload.
    disposecursors();
    mRefs.resize(4);
    for (int i = 0; i < 4; i++) {
      // Takes cells 1, 5, 9 and 13, the same ones BMPref::source gives for size 1.
      const int32_t cell = kColourVariant + 4 * i;
      auto* c = new BMPcursor;
      c->image = GDIcreateHPIXMAP(16, 16, 32);
      c->mask = GDIcreateHPIXMAP(16, 16, 1);
      const qrect at{0, 0, 15, 15};
      if (c->image) {
        for (int32_t y = 0; y < 16; y++)
          for (int32_t x = 0; x < 16; x++) GDIsetPixelColour(*c->image, x, y, 0xFFFFFF);
        if (image && mask) GDIdrawBitmap(c->image, image, mask, gGetCursorIndexedRect(cell), at, false);
      }
      if (c->mask && mask) {
        const qrect m = gGetCursorIndexedRect(cell);
        // Moves the mask bits from the cell's place on the page to 0..15 of the cursor's own mask.
        for (int32_t y = 0; y < 16; y++)
          for (int32_t x = 0; x < 16; x++) GDIsetMaskBit(*c->mask, x, y, GDImaskBit(*mask, m.left + x, m.top + y));
      }
      const BMPlookup& e = entries[i];
      if (e.hashotspots) {
        // Hot spots are capped at 16; without stored ones the cursor keeps its default of 1, 1.
        c->hoth = std::min<int16_t>(e.hotspots[kColourVariant][0], 16);
        c->hotv = std::min<int16_t>(e.hotspots[kColourVariant][1], 16);
      }
      if (!mRefs[static_cast<size_t>(i)]) mRefs[static_cast<size_t>(i)] = std::make_unique<CURref>();
      CURref& r = *mRefs[static_cast<size_t>(i)];
      r.mPage = this;
      r.mId = e.id;
      r.mCursor = reinterpret_cast<intptr_t>(c);
      if ((e.id & 0x00FFFFFF) == 0) {  // such an id would never dispose it
        delete c;
        r.mCursor = 0;
      }
    }
  }
  // Only needed to cut the cursors out: each cursor owns its own copies.
  GDIdeleteHPIXMAP(image);
  GDIdeleteHPIXMAP(mask);
}

// ---------------------------------------------------------------------------
// BMPmanager

BMPmanager::BMPmanager(iconfileopener opener, iconlibmaker libmaker) : mOpener(opener), mLibMaker(libmaker) {
  // The second program file first, then the first (searched first).
  for (int slot : {1, 0}) {
    str255 rel;
    rstr(slot == 0 ? 3298 : 3299, rel);
    std::string path;
    // Without an opener, or without a path for the folder, the slot stays null; searches skip null
    // slots.
    if (!mOpener || !qfile::insertZemraFolder(rel.view(), path)) continue;
    // A program folder without the file has nothing to open: only a file
    // that is there and cannot be opened is reported.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    mProgram[slot] = mOpener(path);
    if (mProgram[slot]) continue;
    // The failure names the file: the text's "$" becomes the path.
    rstr(14394, errstring);
    str255 at(path.c_str(), kCsetPlatform);
    errstring.insertstr(at);
    mess(101, 0);
  }
  auto* standard = new CURpage;
  standard->mStandard = true;
  standard->mOwner = this;
  for (int n = 1; n <= kStandardCursors; n++) {
    auto r = std::make_unique<CURref>();
    r->mPage = standard;
    // The number goes into the top byte: cursor 27 has the id 0x1B000000 and the handle 27.
    r->mId = static_cast<int32_t>(static_cast<uint32_t>(n) << 24);
    r->mCursor = n;
    standard->mRefs.push_back(std::move(r));
  }
  // This page has no library, so it is found among the shared pages, and its standard mark keeps
  // it from being reused or detached.
  mCursorPages.push_back(standard);
  str255 folder;
  rstr(336, folder);
  std::string path;
  if (mOpener && qfile::insertZemraFolder(folder.view(), path)) loadUserDefFiles(path);
}

BMPmanager::~BMPmanager() {
  // Use counts are not looked at: every reference must be out of use before the manager is
  // deleted.
  deleteall(mPages);
  deleteall(mDetached);
  deleteall(mCursorPages);
  deleteall(mDetachedCursors);
  for (pagedZemraPic*& s : mProgram) {
    delete s;
    s = nullptr;
  }
  for (pagedZemraPic* s : mLibStores) delete s;
  for (pagedZemraPic* s : mUserFiles) delete s;
  if (gBMPmanager == this) gBMPmanager = nullptr;
}

void BMPmanager::setProgramStore(int slot, pagedZemraPic* store) {
  // The manager owns the store it takes and deletes the one it replaces. With a slot other than 0
  // or 1 the store is not taken over.
  if (slot < 0 || slot > 1) return;
  delete mProgram[slot];
  mProgram[slot] = store;
}

void BMPmanager::addLibraryStore(pagedZemraPic* store) {
  if (store) mLibStores.push_back(store);
}

void BMPmanager::addUserStore(pagedZemraPic* store) {
  if (store) mUserFiles.push_back(store);
}

tqappfile* BMPmanager::searchlib(tqappfile* lib) const {
  // Falls back to the library itself when there is no finder or the finder knows no icon library
  // for it.
  tqappfile* icons = mIconApp && lib ? mIconApp(lib) : nullptr;
  return icons ? icons : lib;
}

bool BMPmanager::alsoown(const tqappfile* searched, const tqappfile* lib) {
  return searched != lib && !threadGMvars::current().iconlibonly;
}

pagedZemraPic* BMPmanager::findApp(const tqappfile* lib) const {
  // Answers with the first store of the library, so a second one added for it would not be
  // reached.
  for (pagedZemraPic* s : mLibStores)
    if (!s->isIconFile() && s->library() == lib) return s;
  return nullptr;
}

bool BMPmanager::findstore(uint32_t id, tqappfile* lib, mode m, pagedZemraPic*& store, int32_t& pageid) {
  const auto icon = static_cast<int32_t>(id & kIconMask);
  if (m == mode::library) {
    tqappfile* searched = searchlib(lib);
    // The icon library comes first, then the library itself. If both are the same, the loop ends
    // after one pass.
    for (tqappfile* l : {searched, lib}) {
      pagedZemraPic* s = findApp(l);
      if (s && s->fetchLookup(icon, pageid) == kIconFound) {
        store = s;
        return true;
      }
      if (!alsoown(searched, lib)) break;
    }
    return false;
  }
  // Program files come before user files, so a user file cannot replace an icon that the program
  // has.
  std::vector<pagedZemraPic*> order{mProgram[0], mProgram[1]};
  order.insert(order.end(), mUserFiles.begin(), mUserFiles.end());
  for (pagedZemraPic* s : order) {
    if (s && s->fetchLookup(icon, pageid) == kIconFound) {
      store = s;
      return true;
    }
  }
  return false;
}

// Pages of a library (owner), or the pages shared by all libraries (no
// owner), searched first to last for a reference with the id.
template <typename P>
auto* BMPmanager::searchpages(std::list<P*>& pages, int32_t id, const tqappfile* owner) {
  using R = std::remove_reference_t<decltype(*pages.front()->mRefs[0])>;
  for (P* p : pages) {
    // An icon file's page counts as shared even if its store names a library.
    const bool shared = !p->mLibrary || (p->mStore && p->mStore->isIconFile());
    if (owner ? p->mLibrary != owner : !shared) continue;
    if constexpr (std::is_same_v<P, BMPpage>)
      if (!p->mRefs[0]) continue;  // a page whose row was missing
    R* r = refwithid(p->mRefs, id);
    if (!r) continue;
    p->mUse++;
    return r;
  }
  return static_cast<R*>(nullptr);
}

// The lookup of an icon or cursor: the library's pages, its store, the
// shared pages, the files.
template <typename P>
auto* BMPmanager::lookup(std::list<P*>& pages, int threshold, int32_t searchid, uint32_t id, tqappfile* lib) {
  // Finds the store and page for the id, gets the page through the cache and counts one use. The
  // page may lack the id even though the store listed it; the result is then null and the page
  // stays idle.
  auto add = [&](mode m) -> decltype(searchpages(pages, 0, nullptr)) {
    pagedZemraPic* store = nullptr;
    int32_t pageid = 0;
    if (!findstore(id, lib, m, store, pageid)) return nullptr;
    P* page = cachedpage(pages, threshold, lib, store, pageid);
    auto* r = refwithid(page->mRefs, static_cast<int32_t>(id & kIconMask));
    if (r) page->mUse++;
    return r;
  };
  if (lib) {
    // Loaded pages of both the icon library and the library itself are searched before either
    // store is asked.
    tqappfile* searched = searchlib(lib);
    if (auto* r = searchpages(pages, searchid, searched)) return r;
    if (alsoown(searched, lib))
      if (auto* r = searchpages(pages, searchid, lib)) return r;
    if (auto* r = add(mode::library)) return r;
  }
  if (auto* r = searchpages(pages, searchid, nullptr)) return r;
  return add(mode::file);
}

BMPref* BMPmanager::getBMP(uint32_t id, uint32_t alternative, tqappfile* lib) {
  // The alternative counts only for an id that is entirely 0. An id of 0x10000000 asks for a size
  // but no icon: the alternative is not tried and the dead reference comes back.
  if (id == 0) id = alternative;
  const auto icon = static_cast<int32_t>(id & kIconMask);
  if (icon == 0) return &gDeadRef;
  BMPref* r = lookup(mPages, kIdlePages, icon, id, lib);
  return r ? r : &gDeadRef;
}

bool BMPmanager::isIconAlpha(uint32_t id) {
  BMPref* r = getBMP(id, 0, nullptr);
  // Read before the release, after which the reference may no longer be used.
  const bool alpha = r->page() && r->page()->mAlphaImage;
  r->release();
  return alpha;
}

CURref* BMPmanager::getCUR(uint32_t id, uint32_t alternative, tqappfile* lib) {
  if (id == 0) id = alternative;
  if (id == 0) return &gDeadCursorRef;
  // Cursors are looked up by the whole id: the standard ones use its top
  // byte.
  CURref* r = lookup(mCursorPages, kIdleCursorPages, static_cast<int32_t>(id), id, lib);
  return r ? r : &gDeadCursorRef;
}

CURref* BMPmanager::findCURref(intptr_t cursor) {
  for (CURpage* p : mCursorPages) {
    CURref* r = p->findCURref(cursor);
    if (r != &gDeadCursorRef) return r;
  }
  return &gDeadCursorRef;
}

template <typename P>
void BMPmanager::dropuse(P* page) {
  page->mUse--;
  // A page still in the lists stays there at zero uses as an idle cache page; only a detached one
  // is deleted.
  if (!page->mDetached || page->mUse > 0 || !page->mOwner) return;
  if constexpr (std::is_same_v<P, BMPpage>)
    page->mOwner->mDetached.remove(page);
  else
    page->mOwner->mDetachedCursors.remove(page);
  delete page;
}

template <typename P>
P* BMPmanager::cachedpage(std::list<P*>& pages, int threshold, tqappfile* lib, pagedZemraPic* store, int32_t pageid) {
  int idle = 0;
  P* lastidle = nullptr;
  for (P* p : pages) {
    // Pages in use must not be loaded afresh under their holders, so they are neither counted nor
    // offered.
    if (p->mUse > 0 || isstandard(p)) continue;
    idle++;
    lastidle = p;
    // A match is given back as it is, without reading the store again.
    if (p->mLibrary == lib && p->mPageId == pageid && p->mStore == store) return p;
  }
  P* page = lastidle;
  if (idle <= threshold) {
    page = new P;
    page->mOwner = this;
    pages.push_back(page);
  } else if constexpr (std::is_same_v<P, BMPpage>) {
    // Cleared first so that the page does not answer for its old icons if the new row cannot be
    // fetched.
    for (std::unique_ptr<BMPref>& r : page->mRefs) r.reset();  // none of them is in use
  }
  loadpage(page, pageid, store);
  return page;
}

template <typename P, typename Which>
void BMPmanager::detachpages(std::list<P*>& pages, std::list<P*>& detached, Which which) {
  // Walks backwards: erase gives the entry after the removed one, and the next step back reaches
  // the one before it. Adding at the front then keeps the detached pages in their old order.
  for (auto it = pages.end(); it != pages.begin();) {
    --it;
    P* p = *it;
    if (isstandard(p) || !which(p)) continue;
    it = pages.erase(it);
    if (p->mUse > 0) {
      // The mark tells dropuse to delete the page at its last release.
      p->mDetached = true;
      detached.push_front(p);
    } else {
      delete p;
    }
  }
}

void BMPmanager::releasePages(const tqappfile* lib) {
  // One generic test serves both picture and cursor pages.
  auto of = [lib](const auto* p) { return p->mLibrary == lib; };
  detachpages(mPages, mDetached, of);
  detachpages(mCursorPages, mDetachedCursors, of);
}

namespace {

// A library whose #ICONS class was deleted loses the icons hashed from its
// table, and has them hashed again from the table made in its place.
const bool gFollowsIconTables = [] {
  // Registered while the program's globals are set up, so calls can come before the manager
  // exists; these are ignored.
  gAddIconTableNotifier([](tqappfile* lib, bool renewed) {
    if (!gBMPmanager) return;
    if (renewed) {
      gBMPmanager->addHashIcons(lib);
    } else {
      gBMPmanager->deleteHashIcons(lib);
    }
  });
  return true;
}();

}  // namespace

void BMPmanager::addHashIcons(tqappfile* lib) {
  // Does nothing if the library already has a store, so repeated calls add no duplicate.
  if (!mLibMaker || findApp(lib)) return;
  addLibraryStore(mLibMaker(lib));
}

void BMPmanager::deleteHashIcons(tqappfile* lib) {
  pagedZemraPic* s = findApp(lib);
  if (s) {
    mLibStores.erase(std::find(mLibStores.begin(), mLibStores.end(), s));
    delete s;
  }
  // Pages in use keep their images but leave the main lists, so a later reload does not reach for
  // the deleted store through them.
  releasePages(lib);
}

void BMPmanager::reloadAll() {
  // Windows are redrawn by the window layer once it draws them.
  for (BMPpage* p : mPages) p->load(p->mPageId, p->mStore, true, isprogram(p->mStore));
  for (CURpage* p : mCursorPages)
    if (!p->mStandard) p->load(p->mPageId, p->mStore, true);
}

void BMPmanager::reloadSome(const pagedZemraPic* store) {
  // Only picture pages are reloaded here; cursor pages of the store stay as they are.
  for (BMPpage* p : mPages)
    if (p->mStore == store) p->load(p->mPageId, p->mStore, true, isprogram(p->mStore));
}

pagedZemraPic* BMPmanager::userDefFiles(const std::string& path, bool open) {
  // Files are told apart by their exact path text. Opening one twice gives the same store; closing
  // one that is not open does nothing.
  auto it = std::find_if(mUserFiles.begin(), mUserFiles.end(), [&](pagedZemraPic* s) { return s->path() == path; });
  if (open) {
    if (it != mUserFiles.end()) return *it;
    pagedZemraPic* s = mOpener ? mOpener(path) : nullptr;
    if (s) mUserFiles.push_back(s);
    return s;
  }
  if (it != mUserFiles.end()) {
    pagedZemraPic* s = *it;
    mUserFiles.erase(it);
    // The pages have to leave the lists before the store is deleted, because later lookups and
    // reloads read a page's store.
    releasePages(s->library());
    // Cursor pages of an icon file belong to no library: they go by their
    // store, which is about to be deleted.
    detachpages(mCursorPages, mDetachedCursors, [s](const CURpage* p) { return p->mStore == s; });
    delete s;
  }
  return nullptr;
}

void BMPmanager::loadUserDefFiles(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;  // icon set name, path
  ExtList::parseIconFiles(folder, files);
  for (const auto& [set, path] : files) {
    // A file that cannot be opened is passed over and the rest are still loaded.
    if (pagedZemraPic* s = userDefFiles(path, true)) s->setname.set(set.c_str(), kCsetPlatform);
  }
}

// ---------------------------------------------------------------------------

void gBMPdraw(HPIXMAP target, uint32_t id, qrect& rect, int32_t horizontal, int32_t vertical, bool keeprect,
              bool draw, tqappfile* lib, bool* alpha, int32_t dpih, int32_t dpiv) {
  if (!gBMPmanager) return;
  BMPref* r = gBMPmanager->getBMP(id, 0, lib);
  // Taken before the release at the end. For an unknown icon there is no page and the answer is
  // false.
  if (alpha) *alpha = r->page() && r->page()->hasalpha();
  const int32_t size = gGetBmpSize(id);
  bool scaled = false;
  int32_t sw = 0, sh = 0;
  if (!keeprect) {
    const qrect icon = r->getRect(size);
    if (dpih != 72 || dpiv != 72) {
      scaled = true;
      // Right minus left is one less than the width: a 32-pixel icon at 144 dots per inch gives 31
      // * 144 / 72 = 62, an inclusive span of 63 pixels.
      sw = (icon.right - icon.left) * dpih / 72;
      sh = (icon.bottom - icon.top) * dpiv / 72;
    }
    // The caller gets the unscaled size back; the scaled one is used only for drawing.
    rect.right = rect.left + (icon.right - icon.left);
    rect.bottom = rect.top + (icon.bottom - icon.top);
  }
  if (draw) {
    if (scaled) {
      // A scaled icon is first copied onto a background colour and then stretched without a mask,
      // so it covers its whole rectangle. The placement arguments have no effect here.
      if (HPIXMAP copy = r->copyImage(size, GDIsysColorValue(45), 0)) {
        const qrect whole{0, 0, copy->height - 1, copy->width - 1};
        GDIdrawBitmap(target, copy, nullptr, whole, qrect{rect.top, rect.left, rect.top + sh, rect.left + sw}, true);
        GDIdeleteHPIXMAP(copy);
      }
    } else {
      r->draw(target, rect, size, 0, false, horizontal, vertical, kNoTint, false);
    }
  }
  // Reached with or without drawing, so the use counted by getBMP is given back even when only the
  // rectangle was wanted.
  r->release();
}

void gBMPdrawState(HPIXMAP target, uint32_t id, const qrect& rect, ePicModes mode, bool disabled, int32_t horizontal,
                   int32_t vertical, tqappfile* lib) {
  if (!gBMPmanager) return;
  BMPref* r = gBMPmanager->getBMP(id, 0, lib);
  // An unknown icon gives the dead reference, for which both draw and release do nothing.
  r->draw(target, rect, gGetBmpSize(id), mode, disabled, horizontal, vertical, kNoTint, false);
  r->release();
}
