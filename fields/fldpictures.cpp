// The fields' view of the picture manager's cursors and pictures, and a library's
// picture drawn into an image of its own.

#include "fields/fldpictures.h"

#include "platform/textdraw.h"

// Keeps the view that fields ask for cursors and pictures, with a built-in one that has none, and
// draws a managed picture into a new bitmap in two passes, size first.
intptr_t fieldcursorservice::cursor(uint32_t, tqappfile*) { return 0; }
void fieldcursorservice::release(intptr_t) {}
void* fieldcursorservice::picture(uint32_t, tqappfile*) { return nullptr; }
void fieldcursorservice::releasepicture(void*) {}

namespace {
fieldcursorservice gBuiltin;
fieldcursorservice* gView = &gBuiltin;
}  // namespace

fieldcursorservice* setfieldcursors(fieldcursorservice* view) {
  fieldcursorservice* const before = gView;
  // gView is never null, so fieldcursors can dereference it unchecked.
  gView = view != nullptr ? view : &gBuiltin;
  return before;
}

fieldcursorservice& fieldcursors() { return *gView; }

HPIXMAP FLDdrawnPicture(int32_t id, tqappfile* images) {
  // Starts empty, giving width and height 0. The first pass sets it to the picture's size: {0, 0,
  // 15, 31} means 32 wide and 16 high.
  qrect area{0, 0, -1, -1};
  if (!GDIdrawManagedPicture(GDIport(), id, area, 0, 0, false, false, images, nullptr)) return nullptr;
  const int32_t width = area.right - area.left + 1, height = area.bottom - area.top + 1;
  if (width <= 0 || height <= 0) return nullptr;
  HPIXMAP image = GDIcreateBitmapEx(width, height, 32);
  if (image == nullptr) return nullptr;
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, nullptr);
  dc->selectBitmap(image);
  qrect at{0, 0, height - 1, width - 1};
  GDIdrawManagedPicture(dc, id, at, 0, 0, true, true, images, nullptr);
  dc->selectBitmap(nullptr);
  GDIdeleteSurfaceDC(dc);
  return image;
}
