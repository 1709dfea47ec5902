// The picture manager's answers to the print engine: a stored picture's
// bounds and the alignment of a picture in a frame. Installed when the
// program loads.

#include "app/pictcomp.h"
#include "app/storedpict.h"
#include "print/pictsvc.h"

namespace {

class managerpictures final : public printpictureservice {
 public:
  bool bounds(const uchar* data, int32_t length, qrect& out) override {
    // An old platform picture has bounds but is never drawn here: it is
    // sized like any other, and its device says it cannot draw it.
    // Bounds all zero are what the manager answers for bytes that hold no
    // picture it knows (a one-pixel picture at the origin reads the same,
    // and is refused with them).
    GDIpictGetBounds(data, length, out);
    const bool none = out.top == 0 && out.left == 0 && out.bottom == 0 && out.right == 0;
    return !none && out.right >= out.left && out.bottom >= out.top;
  }
  bool align(qrect& frame, const qrect& picture, int32_t alignment) override {
    GDIalignPicture(frame, picture, alignment, false, false, false, false);
    return true;
  }
};

const bool kInstalled = (setprintpictureservice(new managerpictures), true);

}  // namespace
