// The character-grid layout of text devices and the text file device.

#include "print/pritextdev.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

#include "core/util/clipbd.h"
#include "core/value/fvbytes.h"
#include "platform/fontmetrics.h"
#include "platform/osstring.h"
#include "print/prijob.h"
#include "print/pristore.h"

namespace {

// The standard font whose "0" gives a grid cell when the destination has none.
constexpr int kGridFontSlot = 3;
constexpr char kFormFeed = 12;
constexpr char kLineFeed = 10;
constexpr int32_t kTextFileType = 0x54455854;  // "TEXT"

int32_t quot(int32_t a, int32_t b) { return b == 0 ? 0 : a / b; }

// A position escape: the byte, the code, eight hexadecimal digits, "#".
constexpr uchar kEsc = 27, kPlaceFrom = 3, kPlaceCentred = 4, kPlaceEnding = 5;
constexpr size_t kPositionEscLength = 11;
constexpr int32_t kPointsPerInch = 72;

bool positionescape(const std::string& text, size_t at) {
  if (at + kPositionEscLength > text.size() || static_cast<uchar>(text[at]) != kEsc) return false;
  const auto code = static_cast<uchar>(text[at + 1]);
  if (code < kPlaceFrom || code > kPlaceEnding || text[at + kPositionEscLength - 1] != '#') return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + 2),
                     text.begin() + static_cast<std::ptrdiff_t>(at + kPositionEscLength - 1),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A text's other escapes taken out, as the device prints it.
std::string plaintext(const std::string& text) {
  if (text.empty()) return text;
  ownedhandle owned;
  handle& h = owned.h;
  if (!h.alloc(static_cast<int32_t>(text.size()))) return {};
  std::copy(text.begin(), text.end(), h.data());
  h.setused(static_cast<int32_t>(text.size()));
  convRichText(h);
  return std::string(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
}

// The runs placed on the character grid: each from the cell its position
// falls in (from the cell of the text's left, at print position left),
// later runs overwriting earlier ones.
std::string placeruns(const std::vector<PRIplacedRun>& runs, int32_t left, int32_t cellwidth) {
  std::string line;
  size_t cursor = 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    const std::string run = plaintext(runs[k].text);
    const auto n = static_cast<int32_t>(run.size());
    int32_t at = static_cast<int32_t>(cursor);
    if (k > 0) {
      const int32_t units = runs[k].points * kPriUnitsPerInch / kPointsPerInch;
      at = quot(left + units, cellwidth) - quot(left, cellwidth);
      if (runs[k].code == kPlaceCentred) at -= n / 2;
      if (runs[k].code == kPlaceEnding) at -= n;
    }
    const auto start = static_cast<size_t>(std::max(0, at));
    if (line.size() < start + run.size()) line.resize(start + run.size(), ' ');
    line.replace(start, run.size(), run);
    cursor = start + run.size();
  }
  return line;
}

}  // namespace

std::string PRIospath(std::string_view name) {
  std::string out;
  const osstring os = osstring::fromMacRoman(reinterpret_cast<const uchar*>(name.data()), name.size());
  if (!os.toUtf8(out)) out.clear();
  return out;
}

PRIoutputText::PRIoutputText() : mClip(0, 0, 0, 0) { mFlags |= kCharDevice; }

uint32_t PRIoutputText::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutput::open(job, dest)) return err;
  mTextState &= static_cast<uchar>(~kClosing);
  const qfnt font = xFONTstandardFont(kGridFontSlot);
  if (dest->mCharWidth == 0) dest->mCharWidth = PRIconvFromScreen(GDItextWidth("0", font, 0));
  if (dest->mLineHeight == 0) dest->mLineHeight = PRIconvFromScreen(GDIfontHeight(&font));
  return 0;
}

uint32_t PRIoutputText::close() {
  if (!(mFlags & kClosed)) {
    mTextState |= kClosing;
    if (const uint32_t err = sendPage()) return err;
    mLines.reset();
    mPending.clear();
  }
  return PRIoutput::close();
}

uint32_t PRIoutputText::addPage(const qpripage* page) {
  if (page->h == 1) {
    if (const uint32_t err = sendPage()) return err;
    mPending.clear();
    if (mLines)
      mLines->clear();
    else
      mLines = std::make_unique<std::vector<std::string>>();
  }
  return drawPage(page);
}

uint32_t PRIoutputText::adjPosForOutput(PRIpageStruct* page, qpripos* pos, qprirect* clip) {
  qpripos norm = *pos;
  PRInormPos(mJob, &norm);
  if (const uint32_t err = PRIoutput::adjPosForOutput(page, pos, clip)) return err;
  // A job-space object may lie on any horizontal page: the first takes
  // them all, side by side.
  if (norm.kind == kPosJob) clip->right = clip->left + 8 * (clip->right - clip->left) + 7;
  mJobSpace = norm.kind == kPosJob;
  return 0;
}

uint32_t PRIoutputText::drawObject(PRIobjectStruct* object, qprirect* clip) {
  mClip = *clip;
  if (object->kind != kPriText && object->kind != kPriPageCount) return 0;
  if (mPage.page.h > 1 && mJobSpace) return 0;
  return object->kind == kPriText ? drawText(object) : drawPageCount(object);
}

void PRIoutputText::convRect(const qprirect* rect, qrect* cells) const {
  const int32_t c = mDest->mCharWidth, l = mDest->mLineHeight;
  cells->left = quot(rect->left, c);
  cells->right = cells->left + quot(rect->right - rect->left + c, c) - 1;
  cells->top = quot(rect->top, l);
  cells->bottom = cells->top + quot(rect->bottom - rect->top + l, l) - 1;
}

uint32_t PRIoutputText::insertText(int32_t row, int32_t column, const uchar* text, int32_t length) {
  if (!mLines) mLines = std::make_unique<std::vector<std::string>>();
  if (static_cast<int32_t>(mLines->size()) < row + 1) mLines->resize(static_cast<size_t>(row) + 1);
  std::string& line = (*mLines)[static_cast<size_t>(row)];
  if (static_cast<int32_t>(line.size()) < column + length) line.resize(static_cast<size_t>(column + length), ' ');
  line.replace(static_cast<size_t>(column), static_cast<size_t>(length), reinterpret_cast<const char*>(text),
               static_cast<size_t>(length));
  return 0;
}

uint32_t PRIoutputText::drawText(PRIobjectStruct* object) {
  if (object->value == nullptr) return 0;
  std::string text = textbytes(*object->value, kCsetPlatform);
  // Position escapes place their runs on the grid.
  if (std::vector<PRIplacedRun> runs; PRIpositionRuns(text, runs))
    text = placeruns(runs, object->pos.rect.left, mDest->mCharWidth);
  else if (!text.empty()) {
    ownedhandle owned;
    handle& h = owned.h;
    if (!h.alloc(static_cast<int32_t>(text.size()))) return kPriErrMemory;
    std::copy(text.begin(), text.end(), h.data());
    h.setused(static_cast<int32_t>(text.size()));
    convRichText(h);
    text.assign(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
  }
  qrect cells;
  convRect(&object->pos.rect, &cells);
  if (cells.top < 0 || text.empty()) return 0;
  const int32_t n = static_cast<int32_t>(text.size());
  pending p;
  p.row = cells.top;
  p.start = cells.left;
  if (object->spec.just == 1)
    p.start = cells.right - n + 1;
  else if (object->spec.just == 2)
    p.start = cells.left + (cells.right - cells.left + 1) / 2 - n / 2;
  p.cut = !(object->flags1 & PRIobjectStruct::k1WidthFromContent);
  p.boxleft = cells.left;
  p.boxright = cells.right;
  qrect clipcells;
  convRect(&mClip, &clipcells);
  p.clipleft = clipcells.left;
  p.clipright = clipcells.right;
  p.left = object->pos.rect.left;
  p.right = object->pos.rect.right;
  if (mPage.page.h > 1) {
    // Horizontal pages lie side by side in the one text page.
    qprirect content = mPage.content;
    qrect contentcells;
    convRect(&content, &contentcells);
    const int32_t shift = (mPage.page.h - 1) * (contentcells.right - contentcells.left + 1);
    p.start += shift;
    p.boxleft += shift;
    p.boxright += shift;
    p.clipleft += shift;
    p.clipright += shift;
    p.minimum = shift;
    p.left += shift * mDest->mCharWidth;
    p.right += shift * mDest->mCharWidth;
  }
  p.text = std::move(text);
  mPending.push_back(std::move(p));
  return 0;
}

uint32_t PRIoutputText::placePending() {
  // The grid is coarser than print positions: a gap of less than a cell
  // between two objects would vanish and their texts run together. So
  // the page is laid out as a whole: objects that touch or overlap keep
  // their cells (the later text overwrites the earlier, as a fixed-width
  // layout needs), and an object clear of an earlier one on its row
  // starts at least one blank after that one's text. Every object with the
  // same left edge moves alike, so that columns stay lined up.
  const size_t count = mPending.size();
  if (count == 0) return 0;
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return mPending[a].left < mPending[b].left; });
  struct place {
    int32_t column = 0, from = 0, to = 0;
    int32_t end = INT32_MIN;  // the column after the text written
  };
  std::vector<place> places(count);
  // The objects laid out so far, by row.
  std::vector<std::vector<size_t>> rows;
  for (size_t first = 0; first < count;) {
    size_t last = first;
    while (last < count && mPending[order[last]].left == mPending[order[first]].left) ++last;
    int32_t shift = 0;
    for (size_t i = first; i < last; ++i) {
      const pending& s = mPending[order[i]];
      if (static_cast<size_t>(s.row) >= rows.size()) continue;
      for (const size_t k : rows[static_cast<size_t>(s.row)])
        if (places[k].end != INT32_MIN && mPending[k].right + 1 < s.left)
          shift = std::max(shift, places[k].end + 1 - s.start);
    }
    for (size_t i = first; i < last; ++i) {
      const size_t k = order[i];
      const pending& s = mPending[k];
      const int32_t start = s.start + shift;
      const int32_t n = static_cast<int32_t>(s.text.size());
      int32_t from = 0, to = n;  // the characters kept, [from, to)
      auto keep = [&](int32_t left, int32_t right) {
        from = std::max(from, left - start);
        to = std::min(to, right - start + 1);
      };
      if (s.cut) keep(s.boxleft + shift, s.boxright + shift);
      keep(s.clipleft, s.clipright);
      // Nothing is written left of the page.
      keep(s.minimum, INT32_MAX - 1);
      if (rows.size() <= static_cast<size_t>(s.row)) rows.resize(static_cast<size_t>(s.row) + 1);
      rows[static_cast<size_t>(s.row)].push_back(k);
      if (from >= to) continue;
      places[k] = place{start + from, from, to, start + to};
    }
    first = last;
  }
  // Written in the order the objects came, so that overlapping ones
  // overwrite as they were drawn.
  uint32_t err = 0;
  for (size_t k = 0; k < count && err == 0; ++k) {
    const place& pl = places[k];
    if (pl.from >= pl.to) continue;
    err = insertText(mPending[k].row, pl.column, reinterpret_cast<const uchar*>(mPending[k].text.data()) + pl.from,
                     pl.to - pl.from);
  }
  mPending.clear();
  return err;
}

uint32_t PRIoutputText::pageToHan(std::string& out) {
  if (const uint32_t err = placePending()) return err;
  if (!mLines) return 0;
  qrect cells;
  convRect(&mPage.printable, &cells);
  const int32_t rows = cells.bottom - cells.top + 1;
  str15 eol;
  (mOwner != nullptr ? mOwner : this)->getEOL(eol);
  const bool limit = (mDest->mFlags & PRIdestParmStruct::kLimitLine) != 0;
  for (int32_t r = 1; r <= rows; ++r) {
    if (r <= static_cast<int32_t>(mLines->size())) {
      const std::string& line = (*mLines)[static_cast<size_t>(r - 1)];
      out += limit ? line.substr(0, static_cast<size_t>(std::max<int32_t>(0, mDest->mCharsPerLine))) : line;
    } else if (mTextState & kClosing) {
      break;
    }
    out.append(eol.view());
  }
  return 0;
}

bool PRIpositionRuns(const std::string& text, std::vector<PRIplacedRun>& runs) {
  runs.assign(1, PRIplacedRun{});
  bool any = false;
  for (size_t at = 0; at < text.size();) {
    if (!positionescape(text, at)) {
      runs.back().text += text[at++];
      continue;
    }
    PRIplacedRun run;
    run.code = static_cast<uchar>(text[at + 1]);
    run.points = static_cast<int32_t>(std::stoul(text.substr(at + 2, kPositionEscLength - 3), nullptr, 16));
    runs.push_back(std::move(run));
    any = true;
    at += kPositionEscLength;
  }
  if (!any) runs.clear();
  return any;
}

qfile* qqqPRIgetDeviceFile(int32_t device) {
  return device == kDevTextFile ? PRIoutputTextFile::mFile : nullptr;
}

PRIoutputTextFile::PRIoutputTextFile() {
  mDevice = kDevTextFile;
  mFlags |= kPaged | kAvailable | kMustBeOpen | kCanOpen | kAcceptsText;
  mFlags2 |= kAcceptsData;
  mPaneRid = 94;
  mOptionsRid = 96;
}

PRIoutputTextFile::~PRIoutputTextFile() {
  // A job's device destroyed after a failed close still owns the file it
  // opened: closing it here keeps the shared file from staying open with
  // nobody to close it.
  if ((mTextState2 & kOpenedHere) && mFile != nullptr) {
    mFile->close();
    delete mFile;
    mFile = nullptr;
  }
}

uint32_t PRIoutputTextDevice::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutputText::open(job, dest)) return err;
  if (dest->mFlags & PRIdestParmStruct::kPaged)
    mFlags |= kPaged;
  else
    mFlags &= static_cast<uchar>(~kPaged);
  return isDeviceOpen() ? 0 : openDevice(dest);
}

uint32_t PRIoutputTextDevice::close() {
  if (const uint32_t err = PRIoutputText::close()) return err;
  return isDeviceOpen() ? closeDevice() : 0;
}

uint32_t PRIoutputTextFile::openDevice(PRIdestParmStruct* dest) {
  if (isDeviceOpen()) return kPriErrDeviceBusy;
  const std::string path = PRIospath(dest->mTextFile.view());
  auto file = std::make_unique<qfile>();
  // The text is written where the path leads: a plain file, or a pipe or a
  // device that text is added to (a piped standard output); a folder is
  // refused (1223) and left alone, a link keeps naming the file it names,
  // and a file the program may not write is refused rather than replaced by
  // one it may. Without the append flag a plain file starts empty, or is
  // made.
  int16_t err = file->openresolved(path, 0, 0);
  if (err == kErrNotPlainFile) {
    err = file->openstream(path);
  } else if (!(dest->mFlags & PRIdestParmStruct::kAppend)) {
    if (err == kErrFileNotFound)
      err = file->createpath(path, 0, kTextFileType, 0);
    else if (err == 0)
      err = file->setlength(0);
  }
  if (err != 0) return iPRIsetZemraError(err);
  mFile = file.release();
  mTextState2 |= kOpenedHere;
  return 0;
}

uint32_t PRIoutputTextFile::closeDevice() {
  if (!isDeviceOpen()) return kPriErrDeviceBusy;
  const int16_t err = mFile->flush(0);
  if (mTextState2 & kOpenedHere) {
    const int16_t closed = mFile->close();
    delete mFile;
    mFile = nullptr;
    mTextState2 &= static_cast<uchar>(~kOpenedHere);
    if (err == 0 && closed != 0) return iPRIsetZemraError(closed);
  }
  return iPRIsetZemraError(err);
}

void PRIoutputTextFile::getEOL(strxxx& eol) { eol.set(static_cast<uchar>(kLineFeed), kCsetNative); }

uint32_t PRIoutputTextFile::append(const std::string& bytes) {
  if (bytes.empty()) return 0;
  const int16_t err = mFile->write(bytes.data(), mFile->getlength(), static_cast<int32_t>(bytes.size()));
  return iPRIsetZemraError(err);
}

uint32_t PRIoutputTextFile::sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) {
  if (!isDeviceOpen()) return kPriErrNotOpenDevice;
  std::string bytes(reinterpret_cast<const char*>(text), static_cast<size_t>(std::max<int32_t>(0, length)));
  if (endofline) {
    str15 eol;
    getEOL(eol);
    bytes.append(eol.view());
  }
  if (formfeed) bytes += kFormFeed;
  return append(bytes);
}

uint32_t PRIoutputTextFile::sendDevice(const uchar* data, int32_t length) {
  if (!isDeviceOpen()) return kPriErrNotOpenDevice;
  return append(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(std::max<int32_t>(0, length))));
}

uint32_t PRIoutputTextFile::flushDevice() {
  if (!isDeviceOpen()) return kPriErrDeviceBusy;
  return iPRIsetZemraError(mFile->flush(0));
}

uint32_t PRIoutputTextFile::validateParms(PRIdestParmStruct* dest) {
  if (dest->mTextFile.empty() && !xPRIbrowseOutput(dest, nullptr, nullptr)) return kPriErrCancel;
  return PRIoutput::validateParms(dest);
}

uint32_t PRIoutputTextFile::sendPage() {
  std::string text;
  if (const uint32_t err = pageToHan(text)) return err;
  if (text.empty() || !isDeviceOpen()) return 0;
  if (mDest->mFlags & PRIdestParmStruct::kFormFeed) text += kFormFeed;
  return append(text);
}

PRIoutputClipboard::PRIoutputClipboard() {
  mDevice = kDevClipboard;
  mFlags |= kAvailable | kCanOpen | kAcceptsText;
  mPaneRid = 92;
}

PRIoutputClipboard::~PRIoutputClipboard() {
  // A job's device destroyed after a failed close drops what it collected.
  if (mTextState2 & kOpenedHere) {
    mData.clear();
    mCollecting = false;
  }
}

uint32_t PRIoutputClipboard::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutputText::open(job, dest)) return err;
  mFlags &= static_cast<uchar>(~kPaged);
  return isDeviceOpen() ? 0 : openDevice(dest);
}

uint32_t PRIoutputClipboard::close() {
  if (const uint32_t err = PRIoutputText::close()) return err;
  return isDeviceOpen() ? closeDevice() : 0;
}

uint32_t PRIoutputClipboard::openDevice(PRIdestParmStruct*) {
  if (mCollecting) return kPriErrDeviceBusy;
  mData.clear();
  mCollecting = true;
  mTextState2 |= kOpenedHere;
  return 0;
}

uint32_t PRIoutputClipboard::closeDevice() {
  if (!mCollecting) return kPriErrDeviceBusy;
  if (!(mTextState2 & kOpenedHere)) return 0;
  ownedhandle owned;
  handle& h = owned.h;
  uint32_t err = 0;
  if (!h.alloc(static_cast<int32_t>(mData.size()))) {
    err = kPriErrMemory;
  } else {
    std::copy(mData.begin(), mData.end(), h.data());
    h.setused(static_cast<int32_t>(mData.size()));
    err = iPRIsetZemraError(xstartsetClipboard());
    if (err == 0) err = iPRIsetZemraError(xsetClipboard(kClipFmtText, h, 0));
    const int16_t ended = xendsetClipboard(err == 0 ? 1 : 0);
    if (err == 0) err = iPRIsetZemraError(ended);
  }
  mData.clear();
  mCollecting = false;
  mTextState2 &= static_cast<uchar>(~kOpenedHere);
  return err;
}

uint32_t PRIoutputClipboard::sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) {
  if (!mCollecting) return kPriErrNotOpenDevice;
  mData.append(reinterpret_cast<const char*>(text), static_cast<size_t>(std::max<int32_t>(0, length)));
  if (endofline) {
    str15 eol;
    getEOL(eol);
    mData.append(eol.view());
  }
  if (formfeed) mData += kFormFeed;
  return 0;
}

uint32_t PRIoutputClipboard::sendPage() {
  if (!mCollecting) return 0;
  return pageToHan(mData);
}
