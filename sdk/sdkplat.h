#pragma once
// What a plug-in computes itself rather than asking the program: posting a
// window message, the size limits record of a window, rectangle and point
// arithmetic, regions it makes, keys and the keyboard state, folders and
// files of the platform. They carry the names of the program's functions of
// the same families.

#include <cstdint>

#include "sdk/xcomp.h"

// ---------------------------------------------------------------- windows

// Posts the message to the main event queue; true when it was posted.
bool WNDpostMessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Ten numbers read as five points: reserved, maximised size, maximised
// position, minimum and maximum tracking sizes (vertical first).
struct WNDminMaxInfo {
  int32_t reservedV = 0, reservedH = 0;
  int32_t maxSizeV = 0, maxSizeH = 0;
  int32_t maxPositionV = 0, maxPositionH = 0;
  int32_t minTrackV = 0, minTrackH = 0;
  int32_t maxTrackV = 0, maxTrackH = 0;
  WNDminMaxInfo() = default;
  // tracking carries two points: the minimum (top, left) and the maximum
  // (bottom, right) tracking sizes.
  WNDminMaxInfo(const qrect* maximised, const qrect* tracking);
};

// ---------------------------------------------------------------- rectangles

bool GDIintersectRect(qrect* result, const qrect* a, const qrect* b);
bool GDIunionRect(qrect* result, const qrect* a, const qrect* b);
void GDIcopyRect(qrect* to, const qrect* from);
void GDIsetRectEmpty(qrect* rect);
// The platform's 16-bit rectangle (exclusive right and bottom) and point.
struct Rect {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
};
struct Point {
  int16_t v = 0, h = 0;
};
void GDIconv(const Rect* from, qrect* to);
void GDIconv(const qrect* from, Rect* to);
void GDIconv(const Point* from, qpoint* to);
void GDIconv(const qpoint* from, Point* to);

// ---------------------------------------------------------------- regions

// A region the plug-in owns; the program fills it.
class qrgn {
 public:
  qrgn();
  ~qrgn();
  qrgn(const qrgn&) = delete;
  qrgn& operator=(const qrgn&) = delete;
  EXTregion* region() const { return mRegion; }

 private:
  EXTregion* mRegion;
};
qrgn* GDIcreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                            int32_t height);
qrgn* GDIcreatePolyRgn(qpoint* points, int16_t count);
void GDIdeleteRgn(qrgn* region);

// ---------------------------------------------------------------- keys

using keybits = int32_t;
inline constexpr keybits kKeyShift = 9;
inline constexpr keybits kKeyOption = 10;
inline constexpr keybits kKeyCommand = 11;
bool getkeystate(keybits key);

// A virtual character: a key without a character of its own.
enum vchar : uint16_t {};
// A key: a 16-bit character followed by a 32-bit flag word, packed.
#pragma pack(push, 2)
struct qkey {
  static constexpr uint32_t kChar = 0x1000;
  static constexpr uint32_t kVchar = 0x2000;
  static constexpr uint32_t kShift = 0x200;
  static constexpr uint32_t kOption = 0x400;
  static constexpr uint32_t kControl = 0x800;

  uint16_t character = 0;
  uint32_t flags = kVchar;

  // No character, the modifiers down now.
  qkey();
  explicit qkey(vchar v) : character(v), flags(kVchar) {}
  qkey(uint8_t c, bool shift, bool option, bool control);
  qkey(vchar v, bool shift, bool option, bool control);
  void uppc();
  // 1 shift, 2 control, 4 option, added.
  int32_t getKeyStateValue() const;
  void setCurrentKeyState() {}
};
#pragma pack(pop)
static_assert(sizeof(qkey) == 6, "a key record is packed: its flag word starts 2 bytes in");

// ---------------------------------------------------------------- folders and files

// A platform file reference: the POSIX path of an existing file or folder.
struct FSRefPath {
  char path[kExecPathMax] = {};
};
inline constexpr int16_t kErrFileNotFound = -43;
inline constexpr int16_t kErrDuplicate = -48;
inline constexpr int16_t kErrIO = -36;

void ECOosxGetTempFolderPath(strxxx& path);
void ECOosxGetDirPathAndFileNameFromPath(const strxxx& path, strxxx& folder, strxxx& name);
int16_t ECOosxMakeFSRef(strxxx& path, FSRefPath& ref, uint8_t* isFolder);
int16_t ECOosxCreateFile(strxxx& path, FSRefPath& ref);
int16_t ECOosxCreateDirectory(strxxx& path, FSRefPath& ref);
int32_t ECOmacCopyResourceString(const uint8_t* counted, uint8_t* out, int32_t max);
