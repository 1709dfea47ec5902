// The documentation page's picture: the icon of the item, drawn into an
// off-screen pixmap on white and written as PNG beside the page.

#include "ide/docpicture.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "fields/fieldicons.h"
#include "ide/classbrowserlib.h"
#include "ide/docmembers.h"
#include "ide/docnames.h"
#include "ide/docwriter.h"
#include "library/appfile.h"
#include "library/fmtref.h"
#include "platform/gdi.h"
#include "platform/pixmap.h"
#include "platform/pngglue.h"
#include "platform/screen.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

constexpr long kLibraryIcon = 1650, kDataFileIcon = 1662, kDataSlotIcon = 1661, kSystemSlotIcon = 1660;
// A data slot's answer: whether it is one of the file's own slots.
constexpr short kAnumIsSystemSlot = 190;
constexpr int32_t kLargeSize = 32, kSmallSize = 16;
constexpr short kAnumFieldType = 441;
constexpr uint32_t kRgbMask = 0xFFFFFF, kRgbWhite = 0xFFFFFF;
constexpr std::string_view kPng = ".png";
// The fields whose page shows their field type's icon.
constexpr itemtype kFieldKinds[] = {16, 17, 25, 62};
// The objects of toolbar classes and instances, whose type (read as the
// type's constant value, the type plus one) picks the icon of the field a
// tool of that type looks like: separator, button, check, radio, menu,
// list, drop list, combo, font combo, size combo, colour, line and
// pattern pickers.
constexpr itemtype kToolKinds[] = {72, 74};
constexpr int32_t kToolLooks[] = {70, 3, 1, 2, 7, 9, 8, 11, 11, 11, 32, 3, 3};

template <size_t N>
bool among(const itemtype (&kinds)[N], itemtype k) {
  return std::find(std::begin(kinds), std::end(kinds), k) != std::end(kinds);
}

// Appends the encoded bytes to a file.
class filesink : public pngsink {
 public:
  explicit filesink(std::FILE* f) : mFile(f) {}
  bool append(const uint8_t* bytes, size_t count) override { return std::fwrite(bytes, 1, count, mFile) == count; }

 private:
  std::FILE* mFile;
};

bool anydrawn(const HPIXMAPstruct& pm, int32_t side) {
  for (int32_t y = 0; y < side; y++)
    for (int32_t x = 0; x < side; x++)
      if ((GDIpixelColour(pm, x, y) & kRgbMask) != kRgbWhite) return true;
  return false;
}

bool issystemslot(tqitemref* slot) {
  fldval system;
  return slot->value(kAnumIsSystemSlot, 0, 0, locptype(), 127, 0, nullptr, 0, system, 0) &&
         system.getbool() == kBoolTrue;
}

long classkindicon(tqitemref* item) {
  fmtref cls;
  superinst* level = nullptr;
  if (!dgitemclass(item, cls, level) || cls.app == nullptr) return 0;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  return cbrtypes::icon(type);
}

}  // namespace

long sPageIconId(tqitemref* item, bool& large) {
  large = true;
  if (item == nullptr) return 0;
  const itemtype kind = item->kind();
  if (kind == itemkinds::kAppfileItem) return kLibraryIcon;
  if (kind == itemkinds::kDatafileItem) return kDataFileIcon;
  if (kind == itemkinds::kDataslotItem) return issystemslot(item) ? kSystemSlotIcon : kDataSlotIcon;
  if (kind == itemkinds::kAppfmtItem || dgisinstancekind(kind)) return classkindicon(item);
  const bool tool = among(kToolKinds, kind);
  if ((!tool && !among(kFieldKinds, kind)) || sCheckBuiltinOnly(item) != 0) return 0;
  large = false;
  fldval type;
  if (!item->value(kAnumFieldType, 0, 0, locptype(), 127, 0, nullptr, 0, type, 0)) return 0;
  if (tool) {
    const int32_t n = type.getlong() - 1;
    return n >= 0 && n < static_cast<int32_t>(std::size(kToolLooks)) ? ICNfieldIconId(kToolLooks[n]) : 0;
  }
  long icon = 0;
  HPIXMAPstruct* picture = nullptr;
  unsigned long where = 0;
  sGetIconOrBitmapForObject(static_cast<short>(type.getlong()), item, icon, picture, where);
  return picture == nullptr ? icon : 0;
}

std::string sWritePagePicture(tqitemref* item, const std::string& htmFile) {
  bool large = true;
  const long icon = sPageIconId(item, large);
  if (icon <= 0 || htmFile.size() < dgtext::kHtm.size()) return {};
  const int32_t size = large ? kLargeSize : kSmallSize;
  // One pixel more than the icon, as the page's heading shows it.
  const int32_t side = size + 1;
  std::unique_ptr<HPIXMAPstruct, void (*)(HBITMAP)> bitmap(GDIcreateBitmap(side, side, 32), GDIdeleteBitmap);
  if (!bitmap) return {};
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  if (dc == nullptr) return {};
  HBITMAP previous = GDIselectBitmap(dc, bitmap.get());
  // Rectangles take their last row and column, as the drawing does.
  theme::fill(dc, qrect{0, 0, side - 1, side - 1}, kRgbWhite);
  const qrect place{0, 0, size - 1, size - 1};
  GDIdrawManagedIcon(dc, static_cast<int32_t>(icon), place, 0, false, kJstCentre, kJstCentre, nullptr);
  GDIselectBitmap(dc, previous);
  GDIdeleteScreenDC(dc);
  std::unique_ptr<HPIXMAPstruct, void (*)(HPIXMAP)> pixmap(GDIbitmapToPIXMAP(bitmap.get(), 32), GDIdeleteHPIXMAP);
  // Without the program's pictures (or this icon) nothing was drawn.
  if (!pixmap || !anydrawn(*pixmap, side)) return {};
  // The page's name with ".png", lower-cased as the generator names files.
  const size_t slash = htmFile.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string name =
      dglower(htmFile.substr(start, htmFile.size() - dgtext::kHtm.size() - start)) + std::string(kPng);
  const std::string file = htmFile.substr(0, start) + name;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return {};
  filesink sink(out);
  const bool written = gHPIXMAPToPng(pixmap.get(), side, side, sink, true);
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    std::remove(file.c_str());
    return {};
  }
  return name;
}
