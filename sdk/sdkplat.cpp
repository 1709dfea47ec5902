// The plug-in's own platform helpers: posting, window size limits,
// rectangles, regions, keys, folders and files.

#include "sdk/sdkplat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "sdk/hostcalls.h"

namespace {

// Room for any str255 in UTF-8: 255 characters of at most 4 bytes each make 1020.
constexpr int kUtf8Max = 1024;

// The result can be null, so callers test it, and the hook they want from it, before calling
// through it.
EXTbundleRef* platform() { return hInstLibRef.bundle; }

// The POSIX form of a program path, through the program's conversion.
bool toposix(strxxx& path, std::string& out) {
  str255 posix;
  ECOconvertHFSToPosix(path, posix);
  // An empty conversion counts as failure and leaves out as it was.
  if (posix.empty()) return false;
  uint8_t utf8[kUtf8Max];
  const int32_t n = CHRromanToUtf8(posix.chars(), posix.len(), utf8, kUtf8Max);
  out.assign(reinterpret_cast<const char*>(utf8), static_cast<size_t>(n));
  return true;
}

// Takes errno by value, so it must be called straight after the failing system call, before
// another call can change errno. ENOTDIR joins ENOENT because a path that runs through a plain
// file names nothing either.
int16_t status(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return kErrFileNotFound;
    case EEXIST: return kErrDuplicate;
    default: return kErrIO;
  }
}

}  // namespace

// ---------------------------------------------------------------- windows

bool WNDpostMessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  EXTbundleRef* p = platform();
  return p && p->postmessage && p->postmessage(window, message, wParam, lParam);
}

WNDminMaxInfo::WNDminMaxInfo(const qrect* maximised, const qrect* tracking) {
  if (maximised) {
    maxSizeV = maximised->bottom - maximised->top;
    maxSizeH = maximised->right - maximised->left;
    maxPositionV = maximised->top;
    maxPositionH = maximised->left;
  }
  if (tracking) {
    minTrackV = tracking->top;
    minTrackH = tracking->left;
    maxTrackV = tracking->bottom;
    maxTrackH = tracking->right;
  }
}

// ---------------------------------------------------------------- rectangles

bool GDIintersectRect(qrect* result, const qrect* a, const qrect* b) {
  // The result is built in a local first, so result may be the same rectangle as a or b.
  const qrect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
                std::min(a->right, b->right)};
  *result = r;
  // Bottom and right belong to the rectangle, so equal edges still hold one line. Bottoms 9 and 20
  // with tops 0 and 9 give top 9, bottom 9, and the answer is true; it turns false when an edge
  // passes its opposite.
  return !(r.bottom < r.top || r.right < r.left);
}

bool GDIunionRect(qrect* result, const qrect* a, const qrect* b) {
  const qrect r{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                std::max(a->right, b->right)};
  *result = r;
  return !(r.bottom < r.top || r.right < r.left);
}

void GDIcopyRect(qrect* to, const qrect* from) { *to = *from; }
void GDIsetRectEmpty(qrect* rect) { *rect = qrect{}; }

// The platform's right and bottom lie one past the last pixel, a qrect's lie on it. A Rect of 0,
// 0, 10, 10 becomes 0, 0, 9, 9, and the reverse conversion adds the 1 back.
void GDIconv(const Rect* from, qrect* to) {
  to->top = from->top;
  to->left = from->left;
  to->bottom = from->bottom - 1;
  to->right = from->right - 1;
}
void GDIconv(const qrect* from, Rect* to) {
  // Narrows to 16 bits: a coordinate outside -32768 to 32767, counted after the 1 is added, does
  // not survive.
  to->top = static_cast<int16_t>(from->top);
  to->left = static_cast<int16_t>(from->left);
  to->bottom = static_cast<int16_t>(from->bottom + 1);
  to->right = static_cast<int16_t>(from->right + 1);
}
void GDIconv(const Point* from, qpoint* to) {
  to->v = from->v;
  to->h = from->h;
}
void GDIconv(const qpoint* from, Point* to) {
  to->v = static_cast<int16_t>(from->v);
  to->h = static_cast<int16_t>(from->h);
}

// ---------------------------------------------------------------- regions

qrgn::qrgn() : mRegion(static_cast<EXTregion*>(std::calloc(1, sizeof(EXTregion)))) {
  // The object exists even when its record could not be had; region() is then null, which the
  // create functions test before they let the program fill it.
  if (!mRegion) merror();
}

qrgn::~qrgn() {
  // The points are released with free, so whoever fills the record must take them from the C heap.
  // A record never filled has null points from calloc, which free accepts.
  if (mRegion) std::free(mRegion->points);
  std::free(mRegion);
}

qrgn* GDIcreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                            int32_t height) {
  auto* r = new (std::nothrow) qrgn;
  if (!r) return nullptr;
  using Fill = void (*)(EXTregion*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
  // Without the program's function the caller still gets a region, with its record all zero. Null
  // means only that the object itself could not be allocated.
  if (auto f = ECOslot<Fill>(gGDIcallbacks, kGdiCreateRoundRectRgn); f && r->region())
    f(r->region(), left, top, right, bottom, width, height);
  return r;
}

qrgn* GDIcreatePolyRgn(qpoint* points, int16_t count) {
  auto* r = new (std::nothrow) qrgn;
  if (!r) return nullptr;
  using Fill = void (*)(EXTregion*, qpoint*, int16_t);
  if (auto f = ECOslot<Fill>(gGDIcallbacks, kGdiCreatePolyRgn); f && r->region()) f(r->region(), points, count);
  return r;
}

void GDIdeleteRgn(qrgn* region) { delete region; }

// ---------------------------------------------------------------- keys

bool getkeystate(keybits key) {
  // Any other key code answers false without asking the program.
  if (key != kKeyShift && key != kKeyOption && key != kKeyCommand) return false;
  EXTbundleRef* p = platform();
  return p && p->keydown && p->keydown(key);
}

qkey::qkey() : character(0), flags(kVchar) {
  if (getkeystate(kKeyShift)) flags |= kShift;
  if (getkeystate(kKeyOption)) flags |= kOption;
  // The Command key is recorded as kControl, so code that tests for control sees Command on this
  // platform.
  if (getkeystate(kKeyCommand)) flags |= kControl;
}

qkey::qkey(uint8_t c, bool shift, bool option, bool control) : character(c), flags(kChar) {
  if (shift) flags |= kShift;
  if (option) flags |= kOption;
  if (control) flags |= kControl;
}

qkey::qkey(vchar v, bool shift, bool option, bool control) : character(v), flags(kVchar) {
  if (shift) flags |= kShift;
  if (option) flags |= kOption;
  if (control) flags |= kControl;
}

void qkey::uppc() {
  // A virtual key's number is not a letter, so it is left alone.
  if (flags & kChar) character = uppC(static_cast<uint8_t>(character));
}

int32_t qkey::getKeyStateValue() const {
  // The sum has its own bit order, unlike the flag word, where option comes before control: shift
  // with option gives 1 + 4 = 5, shift with control 1 + 2 = 3.
  return ((flags & kShift) ? 1 : 0) + ((flags & kControl) ? 2 : 0) + ((flags & kOption) ? 4 : 0);
}

// ---------------------------------------------------------------- folders and files

void ECOosxGetTempFolderPath(strxxx& path) {
  // Emptied first, so each early return below leaves an empty path as the sign of failure.
  path.setLength(0);
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  struct stat st {};
  // The folder is made, for this user alone, when it is not there yet; only the last level is
  // created, so its parent must exist.
  if (::stat(folder.c_str(), &st) != 0 && ::mkdir(folder.c_str(), 0700) != 0) return;
  if (folder.size() > kUtf8Max) return;
  ECOconvertPosixToHFS(reinterpret_cast<uint8_t*>(folder.data()), static_cast<uint32_t>(folder.size()), path);
  if (!path.empty()) path.concat(uint8_t(':'));
}

void ECOosxGetDirPathAndFileNameFromPath(const strxxx& path, strxxx& folder, strxxx& name) {
  // Searches from the end for the last colon. "HD:tmp:a.txt" has it at 6, so the folder is the 6
  // characters "HD:tmp", without the colon, and the name is the 12 - 6 - 1 = 5 characters "a.txt".
  int32_t colon = -1;
  for (int32_t i = path.len(); i-- > 0;)
    if (path.chars()[i] == ':') {
      colon = i;
      break;
    }
  if (colon < 0) {
    folder.setLength(0);
    name.setLength(0);
    return;
  }
  // Both parts are copied out before either result is written, so folder or name may be the same
  // string as path.
  str255 f(colon, path.chars());
  str255 n(path.len() - colon - 1, path.chars() + colon + 1);
  folder = f;
  name = n;
}

int16_t ECOosxMakeFSRef(strxxx& path, FSRefPath& ref, uint8_t* isFolder) {
  std::string posix;
  if (!toposix(path, posix)) return kErrFileNotFound;
  struct stat st {};
  if (::stat(posix.c_str(), &st) != 0) return status(errno);
  // Refused rather than cut: a shortened path would name another file. On each failure ref keeps
  // its old contents.
  if (posix.size() >= sizeof ref.path) return kErrIO;
  // The copy stops one byte short of the array, so the last byte keeps the zero it was initialised
  // with and ends even the longest path; strncpy clears the rest of a longer earlier path.
  std::strncpy(ref.path, posix.c_str(), sizeof ref.path - 1);
  if (isFolder) *isFolder = S_ISDIR(st.st_mode) ? 1 : 0;
  return 0;
}

namespace {

int16_t create(strxxx& path, FSRefPath& ref, bool folder) {
  str255 dir, name;
  ECOosxGetDirPathAndFileNameFromPath(path, dir, name);
  // A path without a colon, or one that ends in a colon, gives 1, a positive value unlike the
  // negative file errors.
  if (dir.empty() || name.empty()) return 1;
  FSRefPath parent;
  uint8_t isFolder = 0;
  // The parent must exist already; its error is passed on and nothing is created.
  if (const int16_t err = ECOosxMakeFSRef(dir, parent, &isFolder); err != 0) return err;
  uint8_t utf8[kUtf8Max];
  const int32_t n = CHRromanToUtf8(name.chars(), name.len(), utf8, kUtf8Max);
  const std::string full = std::string(parent.path) + "/" + std::string(reinterpret_cast<char*>(utf8), n);
  if (full.size() >= sizeof ref.path) return kErrIO;
  if (folder) {
    if (::mkdir(full.c_str(), 0777) != 0) return status(errno);
  } else {
    // O_EXCL makes the test for an existing file and the creation one step, so a file already
    // there is never opened or emptied but reported as kErrDuplicate. The new file is left empty
    // and closed.
    const int fd = ::open(full.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return status(errno);
    ::close(fd);
  }
  std::strncpy(ref.path, full.c_str(), sizeof ref.path - 1);
  return 0;
}

}  // namespace

int16_t ECOosxCreateFile(strxxx& path, FSRefPath& ref) { return create(path, ref, false); }
int16_t ECOosxCreateDirectory(strxxx& path, FSRefPath& ref) { return create(path, ref, true); }

int32_t ECOmacCopyResourceString(const uint8_t* counted, uint8_t* out, int32_t max) {
  if (!counted || !out || max <= 0) return 0;
  // The first byte is the length and no ending zero is written. With a count of 5 and max 4, four
  // characters are copied and 4 is returned.
  const int32_t n = counted[0] < max ? counted[0] : max;
  std::memcpy(out, counted + 1, static_cast<size_t>(n));
  return n;
}
