#pragma once
// Two small services of the window layer: which docked component a drag
// on a component's border resizes (getDragComponent), and the bytes of the
// several characters one key event can give (WNDmultiKey).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/types.h"

// A component docked in a window: its kind (one bit: 32, 64, ..., 32768),
// whether it is visible and whether dragging its border resizes it.
struct wndcomponent {
  int32_t kind = 0;
  bool visible = true;
  bool resizable = false;
};

// The component a border drag resizes. comp: on entry the component under
// the mouse (one of siblings, the parent window's components), on return
// the one to resize (null: none). leftright: the mouse is on a left or
// right edge (else top or bottom). side: on which side of the edge the
// mouse lies; it may be flipped. True when there is a component to resize
// and it is resizable.
bool getDragComponent(const std::vector<wndcomponent>& siblings, const wndcomponent*& comp, uchar leftright,
                      uchar& side);

// The bytes of one key event's characters; a count of 0 holds no array.
class WNDmultiKey {
 public:
  WNDmultiKey() = default;
  WNDmultiKey(const uchar* bytes, int32_t count) { init(bytes, count); }
  WNDmultiKey(const WNDmultiKey& other) { init(other.bytes(), other.count()); }
  WNDmultiKey& operator=(const WNDmultiKey& other) {
    if (this != &other) set(other.bytes(), other.count());
    return *this;
  }
  void init(const uchar* bytes, int32_t count);
  // Frees the old bytes, then copies.
  void set(const uchar* bytes, int32_t count) { init(bytes, count); }
  int32_t count() const { return mCount; }
  const uchar* bytes() const { return mBytes.get(); }

 private:
  int32_t mCount = 0;
  std::unique_ptr<uchar[]> mBytes;
};
