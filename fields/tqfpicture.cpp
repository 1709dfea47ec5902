// Picture fields: the picture decoded and placed in the field, the Edit
// menu's commands through the clipboard with one level of undo, the click
// events, and the user class's data item and record.

#include "fields/tqfpicture.h"

#include <algorithm>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "data/dmcparms.h"
#include "engine/method/findtable.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "core/util/clipbd.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "fields/editcmds.h"
#include "fields/evcodes.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/rowpaint.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/pixdraw.h"
#include "platform/storedpict.h"
#include "plugins/compicons.h"
#include "plugins/compmanager.h"
#include "plugins/comppict.h"
#include "sdk/extcomp.h"

namespace {

constexpr uint32_t kStyleHScroll = 0x100000;
constexpr uint32_t kStyleVScroll = 0x200000;
constexpr int32_t kScrollUnit = 8;
// Alignment nibbles.
constexpr int kAlignCentre = 1, kAlignEnd = 2;
constexpr short kAttCalc = kAttLineCalc;
constexpr short kAttNoScale = 462;
constexpr short kAttPicture = kAttContents;
constexpr short kAttCache = 930;
constexpr short kAttFormat = kAttPictureName;
constexpr short kAttAlignment = kAttPictureAlign;
constexpr short kAttKeepAspect = 987;
constexpr short kFirstAlignConst = 1088, kLastAlignConst = 1096;
// A value read as the type its column holds.
constexpr ffttype kAnyType = 127;
constexpr short kAnySubtype = 255;
// The kind of calculation a calculated picture is worked out by.
constexpr short kCalcExpression = 1;
// A library's picture sharing: off, shared colour, shared in true colour.
constexpr uchar kShareTrueColour = 2;

// The picture's size from (0, 0) of a pixmap.
qrect sizeof_(HPIXMAP pm) { return pm ? qrect{0, 0, pm->height - 1, pm->width - 1} : qrect{0, 0, -1, -1}; }

fldval binaryof(const std::string& bytes) {
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  return v;
}

std::string bytesof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

HPIXMAP pixmapof(const std::string& bytes) {
  return GDIpixmapOfPicture(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                            false);
}

bool hasalpha(const std::string& bytes) {
  return GDIisAlphaImage(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

// A component that handles the format draws the picture: the pixmap it
// answers, when the program made it.
HPIXMAP componentpixmap(EXTCompItem* library, HWNDstruct* hwnd, const std::string& bytes) {
  if (!library->loadAndUpdate()) return nullptr;
  HPIXMAP pm = nullptr;
  {
    EXTCompInfo info(library, nullptr, nullptr, 0);
    info.pushFldVal(locptype(), 1, new fldval(binaryof(bytes)));
    auto* made = reinterpret_cast<HPIXMAPstruct*>(library->call(hwnd, kCompPictToBitmap, 0, 0, &info));
    if (made && EXTpixmapTake(made)) pm = made;
  }
  library->unload(0);
  return pm;
}

}  // namespace

uchar tqfPicture::sStartScroll = 0;

tqfPicture::tqfPicture(FLDcreateStruct* create) : tqfld(kKind, create) { setScrollAmount(kScrollUnit, kScrollUnit); }

tqfPicture::~tqfPicture() { clearCachedPicture(); }

void tqfPicture::setpicture(const std::string& bytes) {
  mPicture = bytes;
  clearCachedPicture();
  alphaImage = hasalpha(mPicture) ? 1 : 0;
  setPicturesScrollRange();
  inval(nullptr);
}

void tqfPicture::setpictformat(const std::string& name) {
  pictFormat = name.substr(0, kFormatMax);
  clearCachedPicture();
}

void tqfPicture::setcachepixmap(uchar on) {
  if ((cachePixmap != 0) == (on != 0)) return;
  cachePixmap = on ? 1 : 0;
  clearCachedPicture();
}

void tqfPicture::clearCachedPicture() {
  if (cachedPixmap) GDIdeleteHPIXMAP(cachedPixmap);
  cachedPixmap = nullptr;
}

std::string tqfPicture::formatname() const {
  if (pictFormat != kAnyFormat) return pictFormat;
  std::string name;
  fldval data = binaryof(mPicture);
  if (gEXTCompManager) gEXTCompManager->getPictType(data, name);
  return name;
}

HPIXMAP tqfPicture::componentPicture(const std::string& bytes, const std::string& format, HWNDstruct* hwnd) {
  std::string name = format;
  if (format == kAnyFormat) {
    name.clear();
    fldval data = binaryof(bytes);
    if (gEXTCompManager) gEXTCompManager->getPictType(data, name);
  }
  const formatlookup found = lookupformat(name);
  return found.library ? componentpixmap(found.library, hwnd, bytes) : nullptr;
}

tqfPicture::formatlookup tqfPicture::lookupformat(const std::string& name) {
  formatlookup found;
  if (!name.empty() && gEXTCompManager) gEXTCompManager->findPictType(name, found.position, found.library);
  return found;
}

HPIXMAP tqfPicture::drawable(HWNDstruct* hwnd, bool& alpha) const {
  alpha = hasalpha(mPicture);
  const std::string name = formatname();
  const formatlookup format = lookupformat(name);
  if (format.library) {
    alpha = false;
    return componentpixmap(format.library, hwnd, mPicture);
  }
  if (format.position != kPosPNG && format.position != kPosPICT) return pixmapof(mPicture);
  // A picture of a converted format is never drawn from its stored data.
  fldval data = binaryof(mPicture), converted;
  const bool done = format.position == kPosPNG
                        ? gEXTCompManager->pictConvFrom(name, data, converted)
                        : gEXTCompManager->pictConvTo(builtinPictName(kPictPICT), data,
                                                      builtinPictName(kPictShared24), converted);
  const std::string bytes = done ? bytesof(converted) : std::string();
  alpha = hasalpha(bytes);
  return bytes.empty() ? nullptr : pixmapof(bytes);
}

qrect tqfPicture::getPictureRect() const {
  if (mPicture.empty()) return qrect{0, 0, -1, -1};
  if (cachedPixmap) return sizeof_(cachedPixmap);
  if (pictFormat.empty())
    return GDIpictureSize(reinterpret_cast<const uint8_t*>(mPicture.data()), static_cast<int32_t>(mPicture.size()));
  bool alpha = false;
  HPIXMAP pm = drawable(haswindow() ? hwnd() : nullptr, alpha);
  const qrect r = sizeof_(pm);
  if (pm) GDIdeleteHPIXMAP(pm);
  return r;
}

bool tqfPicture::unscaledbars() const {
  if (!haswindow()) return false;
  return (static_cast<uint32_t>(WNDgetWindowLong(hwnd(), -16)) & (kStyleHScroll | kStyleVScroll)) != 0;
}

bool tqfPicture::unscaled() const { return noScale || unscaledbars(); }

qrect tqfPicture::placepicture(const qrect& frame) const { return placeover(frame, getPictureRect()); }

qrect tqfPicture::placeover(const qrect& frame, const qrect& bounds) const {
  const int32_t pw = bounds.right + 1, ph = bounds.bottom + 1;
  const int32_t fw = frame.right - frame.left + 1, fh = frame.bottom - frame.top + 1;
  if (pw <= 0 || ph <= 0) return qrect{frame.top, frame.left, frame.top - 1, frame.left - 1};
  if (!unscaled()) {
    if (!mKeepAspect) return frame;
    // The frame keeps its top-left corner and shrinks to the picture's
    // proportions.
    qrect r = frame;
    if (static_cast<int64_t>(pw) * fh > static_cast<int64_t>(ph) * fw) r.bottom = frame.top + ph * fw / pw - 1;
    else r.right = frame.left + pw * fh / ph - 1;
    return r;
  }
  const int horizontal = mAlignment & 0x0F, vertical = (mAlignment >> 4) & 0x0F;
  qrect r{frame.top, frame.left, frame.top + ph - 1, frame.left + pw - 1};
  // A scrolled picture is never aligned: it starts at the scroll offset.
  if (!unscaledbars()) {
    const int32_t dx = horizontal == kAlignCentre ? (fw - pw) / 2 : horizontal == kAlignEnd ? fw - pw : 0;
    const int32_t dy = vertical == kAlignCentre ? (fh - ph) / 2 : vertical == kAlignEnd ? fh - ph : 0;
    r = qrect{r.top + dy, r.left + dx, r.bottom + dy, r.right + dx};
  }
  return r;
}

void tqfPicture::setPicturesScrollRange() {
  if (!haswindow()) return;
  if (state(2) & kState2Design) {
    WNDsetScrollRange(hwnd(), 0, 0, 0, 0, 1);
    WNDsetScrollRange(hwnd(), 1, 0, 0, 0, 1);
    return;
  }
  const auto style = static_cast<uint32_t>(WNDgetWindowLong(hwnd(), -16));
  if (!(style & (kStyleHScroll | kStyleVScroll))) return;
  const qrect r = getPictureRect();
  if (style & kStyleHScroll) WNDsetScrollRange(hwnd(), 0, 0, (r.right + 1) / scrollunit(0), pageUnits(0), 1);
  if (style & kStyleVScroll) WNDsetScrollRange(hwnd(), 1, 0, (r.bottom + 1) / scrollunit(1), pageUnits(1), 1);
}

bool tqfPicture::eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) {
  // Painting erases what the picture leaves.
  if (!mPicture.empty()) return true;
  return tqfld::eraseBackGround(hwnd, dc);
}

bool tqfPicture::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  const int32_t width = client.right - client.left + 1, height = client.bottom - client.top + 1;
  // The cached picture was made for the field's size.
  if (cachedPixmap && (width != mCachedWidth || height != mCachedHeight)) clearCachedPicture();
  HPIXMAP pm = nullptr;
  if (state(2) & kState2Design) {
    // Designed: the design look over the background, never the picture.
    tqfld::eraseBackGround(hwnd, ps->dc);
    paintDesign(hwnd, ps->dc, nullptr);
  } else if (!mPicture.empty()) {
    pm = cachedPixmap;
    if (pm == nullptr) {
      bool alpha = false;
      pm = drawable(hwnd, alpha);
      alphaImage = alpha ? 1 : 0;
      if (pm && cachePixmap) {
        cachedPixmap = pm;
        mCachedWidth = width;
        mCachedHeight = height;
      }
    }
  }
  if (pm == nullptr) {
    // No picture, or nothing drawable (an alpha picture too): the
    // background (a field in design erased it above).
    if (!(state(2) & kState2Design)) tqfld::eraseBackGround(hwnd, ps->dc);
  } else {
    qrect frame = client;
    if (unscaledbars()) {
      long h = 0, v = 0;
      WNDgetScrollPos(hwnd, 0, &h);
      WNDgetScrollPos(hwnd, 1, &v);
      frame.left -= static_cast<int32_t>(h) * scrollunit(0);
      frame.top -= static_cast<int32_t>(v) * scrollunit(1);
    }
    const qrect source = sizeof_(pm);
    qrect to = placeover(frame, source);
    // The background shows through an alpha picture; an opaque one leaves
    // only what lies around it.
    if (alphaImage) tqfld::eraseBackGround(hwnd, ps->dc);
    else if (unscaled() || mKeepAspect) eraseoutside(hwnd, ps->dc, client, to);
    GDIdrawHPIXMAP(ps->dc, pm, &source, &to, !unscaled());
    if (pm != cachedPixmap) GDIdeleteHPIXMAP(pm);
  }
  if (hasfocus() && !sStartScroll) GDIdrawFocusRect(ps->dc, &client);
  // Selected in design, the field shows its own selection knobs.
  constexpr uchar kOwnKnobsShown = kLookSelected | kLookOwnKnobs;
  if ((state(2) & kState2Design) && (designlook() & kOwnKnobsShown) == kOwnKnobsShown) drawSelectKnobs(ps->dc);
  return true;
}

void tqfPicture::eraseoutside(HWNDstruct* hwnd, HDCstruct* dc, const qrect& client, const qrect& picture) {
  // The bands above, below, left and right of the picture, within the
  // client area.
  const int32_t top = std::max(client.top, picture.top), bottom = std::min(client.bottom, picture.bottom);
  qrect bands[] = {{client.top, client.left, std::min(client.bottom, picture.top - 1), client.right},
                   {std::max(client.top, picture.bottom + 1), client.left, client.bottom, client.right},
                   {top, client.left, bottom, std::min(client.right, picture.left - 1)},
                   {top, std::max(client.left, picture.right + 1), bottom, client.right}};
  for (qrect& r : bands)
    if (r.top <= r.bottom && r.left <= r.right) eraseBackGroundRect(hwnd, dc, r);
}

bool tqfPicture::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  // The focus frame stays away while the bar of the focused field is
  // dragged or held, so that it is not scrolled with the picture; it comes
  // back when the gesture ends. A scroll by key or by an assigned position
  // is no gesture and leaves the frame.
  const bool tracked = WNDisValid(hwnd) && (hwnd->state & (kWSTvTracked | kWSThTracked)) != 0;
  if (hasfocus() && tracked && !sStartScroll && code != kSBendScroll) {
    sStartScroll = 1;
    inval(nullptr);
  }
  const short bar = msg == kWMvScroll ? 1 : 0;
  long before = 0, after = 0;
  WNDgetScrollPos(hwnd, bar, &before);
  const bool handled = tqfld::scroll(hwnd, msg, code, position, notify);
  if (code == kSBendScroll) endscrollgesture();
  WNDgetScrollPos(hwnd, bar, &after);
  // What was moved is drawn again over a fresh background.
  if (after != before && alphaImage && !cachePixmap && haswindow())
    WNDredrawWindow(hwnd, nullptr, nullptr, kRDWinvalidate | kRDWarea);
  return handled;
}

bool tqfPicture::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (!isActive() || isReadOnly() || (state(2) & kState2Design) || point == nullptr)
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const qkey k = key ? *key : makekey();
  switch (msg) {
    case kWMlButtonDown:
      WNDsetCapture(hwnd, kCaptureMouse);
      return true;
    case kWMlButtonUp: {
      if (!WNDhasCapture(hwnd, kCaptureMouse)) return true;
      WNDreleaseCapture(kCaptureMouse);
      qrect client;
      WNDgetClientRect(hwnd, &client);
      if (point->h >= client.left && point->h <= client.right && point->v >= client.top && point->v <= client.bottom)
        raiseFieldEvent(kEvClick, this, &k, nullptr, 0, mayRunMethods);
      return true;
    }
    case kWMlButtonDblClk:
      // The double-click event runs its handlers at once.
      if (mayRunMethods) doFieldEdwc(kEvDoubleClick, this, &k);
      return true;
    default:
      return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  }
}

namespace {

// The watch cursor shows while a picture is converted and goes to or
// comes from the clipboard; the cursor before it comes back.
struct watchcursor {
  const intptr_t before = doSetCursor(stdcursor::kWatch);
  ~watchcursor() { doSetCursor(before); }
  watchcursor() = default;
  watchcursor(const watchcursor&) = delete;
  watchcursor& operator=(const watchcursor&) = delete;
};

}  // namespace

int16_t tqfPicture::doClipMenuItem(int32_t command) {
  mLastMessage = 0;
  if (command == kCmdUndo) {
    undo();
    return 0;
  }
  if (isReadOnly() && command != kCmdCopy) {
    showmessage(kErrReadOnly);
    return mLastMessage = kErrReadOnly;
  }
  if (command == kCmdCut || command == kCmdCopy) {
    if (!mPicture.empty()) {
      const watchcursor busy;
      std::string copied;
      const bool written = clipboardform(copied) && clipboardclear() && clipboardput(kClipPicture, copied) &&
                           clipboardfinish();
      if (!written) {
        clipboardabandon();
        showmessage(kErrClipboard);
        return mLastMessage = kErrClipboard;
      }
    }
    if (command == kCmdCopy) return 0;
  }
  if (command == kCmdPaste) {
    const watchcursor busy;
    std::string bytes;
    // A clipboard without a picture changes nothing.
    if (!clipboardget(kClipPicture, bytes) || bytes.empty()) return 0;
    // One that cannot be stored in the field's format changes nothing
    // either, and says so.
    if (!pastedform(bytes)) {
      showmessage(kErrClipboard);
      return mLastMessage = kErrClipboard;
    }
    undoData = mPicture;
    mHasUndo = true;
    setpicture(bytes);
    picturechanged();
    return 0;
  }
  if (command == kCmdCut || command == kCmdClear) {
    undoData = mPicture;
    mHasUndo = true;
    setpicture(std::string());
    picturechanged();
  }
  return 0;
}

bool tqfPicture::specificformat() const { return !pictFormat.empty() && pictFormat != kAnyFormat; }

bool tqfPicture::clipboardform(std::string& out) const {
  if (!specificformat()) {
    out = mPicture;
    return true;
  }
  fldval data = binaryof(mPicture), converted;
  if (gEXTCompManager == nullptr ||
      !gEXTCompManager->pictConvTo(pictFormat, data, builtinPictName(kPictShared), converted))
    return false;
  out = bytesof(converted);
  return !out.empty();
}

bool tqfPicture::pastedform(std::string& bytes) const {
  std::vector<uint8_t> picture(bytes.begin(), bytes.end());
  if (!specificformat()) {
    // The library's sharing: a shared colour picture, in true colour when
    // it says so (what cannot be converted stays as it came).
    tqappfile* const lib = getApp();
    const uchar share = lib != nullptr ? lib->pictshare() : 0;
    if (share != 0 && GDIconvToSharedPict(picture, true, share == kShareTrueColour))
      bytes.assign(picture.begin(), picture.end());
    return true;
  }
  if (gEXTCompManager == nullptr) return false;
  // From the format the clipboard's picture is in (a shared colour
  // picture in true colour when it is in none known) into the field's.
  fldval clip = binaryof(bytes), converted;
  std::string from;
  gEXTCompManager->getPictType(clip, from);
  if (from.empty() && GDIconvToSharedPict(picture, true, true)) {
    clip = binaryof(std::string(picture.begin(), picture.end()));
    gEXTCompManager->getPictType(clip, from);
  }
  if (from.empty() || !gEXTCompManager->pictConvTo(from, clip, pictFormat, converted)) return false;
  bytes = bytesof(converted);
  return !bytes.empty();
}

void tqfPicture::undo() {
  if (!mHasUndo || undoData == mPicture) return;
  // The focus is drawn afresh over the picture taken back.
  if (focusShown) {
    inval(nullptr);
    focusShown = 0;
  }
  // A second undo takes the first back.
  std::string now = mPicture;
  setpicture(undoData);
  undoData = now;
  checkSel();
  picturechanged();
}

void tqfPicture::doSelect(uchar on) {
  inval(nullptr);
  focusShown = on ? 1 : 0;
}

void tqfPicture::checkSel() {
  const uchar focused = hasfocus() ? 1 : 0;
  if (focusShown == focused) return;
  inval(nullptr);
  focusShown = focused;
}

bool tqfPicture::setup(FLDcreateStruct* create) {
  const bool made = tqfld::setup(create);
  checkSel();
  return made;
}

void tqfPicture::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && ((code >= kCmdCut && code <= kCmdClear) || code == kCmdUndo)) doClipMenuItem(code);
  tqfld::sendc(code, key, replacement);
}

void tqfPicture::editstate(FLDeditFlags& flags) {
  const bool canedit = !isReadOnly();
  const bool has = !mPicture.empty();
  flags.on[FLDeditFlags::kUndo] = mHasUndo;
  flags.on[FLDeditFlags::kCut] = canedit && has;
  flags.on[FLDeditFlags::kClear] = canedit && has;
  flags.on[FLDeditFlags::kPaste] = canedit && testifcanpaste(kPicture);
  fldfnxn ref;
  flags.on[FLDeditFlags::kCopy] = has || (udGetFnXn(ref) && cancopylink(ref));
  flags.on[FLDeditFlags::kEditable] = canedit;
}

intptr_t tqfPicture::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgEditState && wParam == kEditStateOfEditMenu && lParam != 0) {
    editstate(*reinterpret_cast<FLDeditFlags*>(lParam));
    return 1;
  }
  if (message != kMsgEditCommand || wParam != 2) return tqfld::WndProc(message, wParam, lParam);
  // The Edit menu's commands: 1 undo, 2 cut, 3 paste, 4 copy, 5 clear.
  static constexpr int32_t kOf[] = {0, kCmdUndo, kCmdCut, kCmdPaste, kCmdCopy, kCmdClear};
  if (lParam < 1 || lParam > 5) return 0;
  doClipMenuItem(kOf[lParam]);
  return 1;
}

void tqfPicture::udSetData(uchar redraw) {
  tqfld::udSetData(redraw);
  fldval v(getshown());
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (v.gettype() == kPicture || v.gettype() == kBinary) v.getbinary(p, n, lock);
  mPicture = p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  setPicturesScrollRange();
  if (redraw && !quietDataChange) inval(nullptr);
}

void tqfPicture::setFocus() {
  focusShown = 1;
  tqfld::setFocus();
  doSelect(1);
}

void tqfPicture::killFocus() {
  focusShown = 0;
  tqfld::killFocus();
  doSelect(0);
  // A gesture whose field lost the focus is over for the frame: the field
  // that has the focus next shows it.
  endscrollgesture();
}

void tqfPicture::endscrollgesture() {
  if (!sStartScroll) return;
  sStartScroll = 0;
  inval(nullptr);
}

// ---------------------------------------------------------------- the user class

tqfUpicture::tqfUpicture(FLDcreateStruct* create) : tqfPicture(create) { setcachepixmap(1); }

tqfUpicture* tqfUpicture::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfUpicture(&create);
  f->fromrecord(row, loc);
  return f;
}

void tqfUpicture::fromrecord(crbtype* row, const locptype& loc) {
  mLoc = loc;
  if (row == nullptr) return;
  setalignment(static_cast<int16_t>(row->getlong(kColAlign)));
  setnoscale((static_cast<uint32_t>(row->getlong(kColFlags)) & kFlagNoScale) ? 1 : 0);
  setkeepaspect((static_cast<uint32_t>(row->getlong(kColOptions)) & kOptionKeepAspect) ? 1 : 0);
  const auto flags = static_cast<uint32_t>(row->getlong(kColFlags));
  mCalculated = (flags & kFlagCalculated) ? 1 : 0;
  setcachepixmap((static_cast<uint32_t>(row->getlong(kColOptions)) & kOptionNoCache) ? 0 : 1);
  // The format name, where the column holds text.
  fldval stored;
  row->getfval(kColFormat, kAnyType, kAnySubtype, stored);
  str255 name;
  if (stored.gettype() == kCharacter) stored.getchar(name, 0);
  setpictformat(std::string(name.view()));
  mHadFormat = !format().empty();
  if (fldval* calc = nullptr; mCalculated) {
    row->getfvalp(kColCalc, calc, 0);
    // A copy owns its bytes: the field keeps its calculation when the row goes.
    if (calc != nullptr && calc->gettype() == fftCalculation) {
      fldval own(*calc);
      mCalc.makefrom(own);
    }
  }
  fldfnxn ref;
  row->getfnxn(kColData, loc, ref);
  setdataname(ref);
}

void tqfUpicture::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfld::udSaveField(row);
  saveowncolumns(row);
}

void tqfUpicture::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  row->setlong(kColAlign, alignment());
  auto flags = static_cast<uint32_t>(row->getlong(kColFlags));
  flags = noscale() ? flags | kFlagNoScale : flags & ~kFlagNoScale;
  flags = mCalculated ? flags | kFlagCalculated : flags & ~kFlagCalculated;
  row->setlong(kColFlags, static_cast<int32_t>(flags));
  auto options = static_cast<uint32_t>(row->getlong(kColOptions));
  options = keepaspect() ? options | kOptionKeepAspect : options & ~kOptionKeepAspect;
  options = cachepixmap() ? options & ~kOptionNoCache : options | kOptionNoCache;
  row->setlong(kColOptions, static_cast<int32_t>(options));
  // The format column is written when there is a format or one to clear.
  if (!format().empty() || mHadFormat) {
    fldval format;
    format.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(pictformat().data()),
                   static_cast<int32_t>(pictformat().size()), 0);
    row->putfval(kColFormat, format);
  }
  // The row takes over the bytes it is given: it is given a copy.
  if (mCalculated && mCalc.gettype() == fftCalculation) {
    fldval calc(mCalc);
    row->putfval(kColCalc, calc);
  }
  fldfnxn ref;
  if (udGetFnXn(ref)) row->setfnxn(kColData, mLoc, ref);
}

void tqfUpicture::udSetData(uchar redraw) {
  if (state(2) & kState2Design) return;
  if (mCalculated) {
    // The calculation's picture; anything else shows none.
    fldval v;
    if (!FLDevalcalc(mCalc, mLoc, kAnyType, v) || (v.gettype() != kPicture && v.gettype() != kBinary))
      v.setbinary(kPicture, nullptr, 0, 0);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getbinary(p, n, lock);
    setpicture(p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string());
    if (redraw && !nodataredraw()) inval(nullptr);
    return;
  }
  fldfnxn ref;
  if (!udGetFnXn(ref)) return;
  const FLDlistline line(this);
  fldval v;
  // Only pictures and binary values load.
  if (dmcGetfval(ref, 127, 255, v) != 0 || (v.gettype() != kPicture && v.gettype() != kBinary)) return;
  tqfPicture::udSetData(redraw);
}

void tqfUpicture::picturechanged() {
  fldfnxn ref;
  if (isReadOnly() || !udGetFnXn(ref)) return;
  // A prompted find stores into the variable itself; otherwise a field
  // that shows a list's line stores into that line.
  const tqwfld* const window = getWrfmtField();
  const bool prompted = window != nullptr && window->getedmode() == kEdmodeFind;
  const FLDlistline line(this, !prompted);
  // The flag says whether the item's picture changed: other bytes, or a
  // picture where there was none or none where there was one.
  fldval old;
  std::string before;
  if (dmcGetfval(ref, kPicture, kAnySubtype, old) == 0) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    old.getbinary(p, n, lock);
    if (p && n > 0) before.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  }
  threadGMvars& gm = threadGMvars::current();
  gm.flag = before != picture() ? 1 : 0;
  fldval v;
  v.setbinary(kPicture, reinterpret_cast<const uchar*>(picture().data()), static_cast<int32_t>(picture().size()), 0);
  dmcPutfval(ref, v);
  // A prompted find remembers the indexed field it was given.
  if (prompted && dmcIsindexed(ref)) gm.pfindfield = ref;
  line.stored(ref);
}

void tqfUpicture::udVisChanged() {
  if (state(2) & kState2Design) return;
  bool readOnly = udReadOnly() || mCalculated;
  if (!readOnly) {
    // Editable only while the window enters data: no edit mode, or a
    // prompted find, shows the picture read-only.
    tqwfld* const container = getWrfmtField();
    const int32_t mode = container ? container->getedmode() : kEdmodeOff;
    readOnly = mode == kEdmodeOff || mode == kEdmodeFind;
  }
  setReadOnly(readOnly);
  if (haswindow()) setVisible(!udInvisible());
}

bool tqfUpicture::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  const bool own = attribute == kAttCalc || attribute == kAttCalculated || attribute == kAttNoScale ||
                   attribute == kAttPicture || attribute == kAttCache || attribute == kAttFormat ||
                   attribute == kAttAlignment || attribute == kAttKeepAspect;
  if (subItem == 0 && (attribute == kAttHScroll || attribute == kAttVScroll) && operation != kOpAssign)
    return udAttribSupport(item, attribute, operation, subItem, params, result);
  if (subItem == 0 && (attribute == kAttHScroll || attribute == kAttVScroll)) {
    // The bars by the common attributes; a change of them resets the
    // scroll range, and of the way the picture is drawn, its place.
    const auto before = haswindow() ? static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle)) : 0u;
    const bool unscaled = unscaledbars();
    const bool done = udAttribSupport(item, attribute, operation, subItem, params, result);
    const auto after = haswindow() ? static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle)) : 0u;
    if (after != before) setPicturesScrollRange();
    if (unscaled != unscaledbars() || (after != before && alignment() != 0)) {
      if (haswindow()) {
        WNDsetScrollPos(hwnd(), 0, 0, 1);
        WNDsetScrollPos(hwnd(), 1, 0, 1);
      }
      inval(nullptr);
    }
    return done;
  }
  if (subItem == 0 && attribute == kAttDataName &&
      (operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign)) {
    fldfnxn ref;
    if (operation == kOpGet) return FLDdatanametext(this, 1, result);
    if (operation == kOpAssign) {
      modified(1);
      fldfnxn now;
      udGetFnXn(now);
      str255 was, named;
      if (!now.isempty1()) dmcGetname(now, 1, was);
      // A different name that resolves replaces the data name.
      const bool resolved = FLDparmdataname(item, params, mLoc, ref);
      if (resolved) dmcGetname(ref, 1, named);
      if (resolved && named.view() != was.view()) {
        setdataname(ref);
        udSetData(1);
        if (state(2) & kState2Design) inval(nullptr);
      }
    }
    result.setlong(1);
    return true;
  }
  if (subItem != 0 || !own) return tqfPicture::udAttrib(item, attribute, operation, subItem, params, result);
  const bool design = (state(2) & kState2Design) != 0;
  switch (operation) {
    case kOpGet:
      switch (attribute) {
        case kAttCalc:
          if (!FLDtextcalctext(mCalc, mLoc, result)) result.setempty(kCharacter, 0);
          return true;
        case kAttCalculated: result.setlong(mCalculated); return true;
        case kAttNoScale: result.setlong(noscale() ? 1 : 0); return true;
        case kAttCache: result.setlong(cachepixmap() ? 1 : 0); return true;
        case kAttKeepAspect: result.setlong(keepaspect() ? 1 : 0); return true;
        case kAttAlignment: result.setconstant(kFirstAlignConst, kLastAlignConst, alignment()); return true;
        case kAttFormat:
          result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(pictformat().data()),
                         static_cast<int32_t>(pictformat().size()), 0);
          return true;
        default:
          result.setbinary(kPicture, reinterpret_cast<const uchar*>(picture().data()),
                           static_cast<int32_t>(picture().size()), 0);
          return true;
      }
    case kOpCanAssign:
      // The calculation of a designed field only while it is calculated.
      result.setlong(attribute != kAttCalc || !design || mCalculated ? 1 : 0);
      return true;
    case kOpList:
      if (attribute == kAttAlignment) {
        attnums::doPropList(result, kFirstAlignConst, kLastAlignConst);
        return true;
      }
      break;
    case kOpAssign: {
      if (design) modified(1);
      fldval v;
      if (item == nullptr || !item->getparmval(1, params, v)) {
        result.setlong(0);
        return true;
      }
      result.setlong(assign(attribute, v) ? 1 : 0);
      return true;
    }
    default:
      break;
  }
  return tqfPicture::udAttrib(item, attribute, operation, subItem, params, result);
}

bool tqfUpicture::assign(short attribute, fldval& v) {
  switch (attribute) {
    case kAttCalc: {
      str255 text;
      v.getchar(text, 0);
      fldval calc;
      if (text.empty() || calc.toksetcalc(mLoc, kCalcExpression, text.cset(), text.chars(), text.len()) != 0) {
        mCalc = fldval();
        return false;
      }
      mCalc.makefrom(calc);
      return true;
    }
    case kAttCalculated: {
      const uchar on = v.getlong() != 0 ? 1 : 0;
      // A field that stops being calculated forgets its calculation.
      if (!on) mCalc = fldval();
      mCalculated = on;
      return true;
    }
    case kAttNoScale:
    case kAttKeepAspect:
    case kAttCache: {
      const uchar on = v.getlong() != 0 ? 1 : 0;
      if (attribute == kAttNoScale) setnoscale(on);
      else if (attribute == kAttKeepAspect) setkeepaspect(on);
      else setcachepixmap(on);
      inval(nullptr);
      return true;
    }
    case kAttAlignment: {
      uchar ok = 0;
      const int32_t align = v.getlong(kFirstAlignConst, kLastAlignConst, &ok);
      if (!ok) return false;
      if (align != alignment()) {
        setalignment(static_cast<int16_t>(align));
        inval(nullptr);
      }
      return true;
    }
    case kAttFormat: {
      str255 text;
      v.getchar(text, 0);
      const std::string name = std::string(text.view()).substr(0, kFormatMax);
      if (name != pictformat()) {
        setpictformat(name);
        setPicturesScrollRange();
        inval(nullptr);
      }
      return true;
    }
    default: {
      // A picture value becomes the field's picture; anything else empties it.
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      if (v.gettype() == kPicture) v.getbinary(p, n, lock);
      setpicture(p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string());
      inval(nullptr);
      return true;
    }
  }
}
