// The border drag's choice of component among a window's docked
// components, and the key event's bytes.

#include "platform/wndborder.h"

#include <cstring>
#include <initializer_list>

namespace {

// Each kind is a single bit, yet the code compares kinds as whole values, so a component whose
// kind had two bits set would match none of them.
enum : int32_t {
  kTop1 = 32,
  kTop2 = 64,
  kBottom1 = 128,
  kBottom2 = 256,
  kLeft = 512,
  kRight = 1024,
  kTop3 = 2048,
  kTop4 = 4096,
  kLeft2 = 8192,
  kCorner = 16384,
  kCentre = 32768,
};

// The first visible sibling of the kinds, in the order given.
const wndcomponent* firstof(const std::vector<wndcomponent>& siblings, std::initializer_list<int32_t> kinds) {
  // The order of kinds wins over the order of siblings: for {kTop2, kTop1} a visible kTop2 is
  // returned even when a kTop1 stands before it in the vector. The pointer leads into the vector
  // and holds only while that is unchanged.
  for (int32_t k : kinds)
    for (const wndcomponent& c : siblings)
      if (c.kind == k && c.visible) return &c;
  return nullptr;
}

bool topbottomkind(int32_t k) {
  return k == kTop1 || k == kTop2 || k == kBottom1 || k == kBottom2 || k == kTop3 || k == kTop4;
}
bool leftrightkind(int32_t k) { return k == kLeft || k == kRight || k == kLeft2; }

// One row of the table: the component for a kind, edge and side.
const wndcomponent* choose(const std::vector<wndcomponent>& s, const wndcomponent* self, int32_t kind, bool lr,
                           uchar& side) {
  if (!lr && !topbottomkind(kind) && kind != kCentre) return nullptr;
  if (lr && !leftrightkind(kind) && kind != kCentre) return nullptr;
  // The entry value is kept because side is a reference that the cases below overwrite. Past the
  // two guards, a component found leaves side 0 for a top or left kind and nonzero for a bottom or
  // right kind.
  const bool one = side != 0;
  switch (kind) {
    case kTop1:
      if (one) side = 0;
      return one ? nullptr : self;
    case kTop2:
      if (!one) return self;
      side = 0;
      return firstof(s, {kTop1});
    case kBottom1:
      if (one) return self;
      side = 1;
      return nullptr;
    case kBottom2:
      if (one) return self;
      side = 1;
      return firstof(s, {kBottom1});
    case kLeft:
      if (one) side = 0;
      return one ? nullptr : self;
    case kRight:
      if (one) return self;
      side = 1;
      return nullptr;
    case kTop3:
      if (!one) return self;
      side = 0;
      return firstof(s, {kTop2, kTop1});
    case kTop4:
      if (!one) return self;
      side = 0;
      return firstof(s, {kTop3, kTop2, kTop1});
    case kLeft2:
      if (!one) return self;
      side = 0;
      return firstof(s, {kLeft});
    case kCentre:
      if (!lr) {
        if (one) {
          side = 0;
          return firstof(s, {kTop4, kTop3, kTop2, kTop1});
        }
        side = 1;
        return firstof(s, {kBottom2, kBottom1});
      }
      if (one) {
        side = 0;
        return firstof(s, {kLeft2, kLeft});
      }
      side = 1;
      return firstof(s, {kRight});
    default: return nullptr;
  }
}

}  // namespace

bool getDragComponent(const std::vector<wndcomponent>& siblings, const wndcomponent*& comp, uchar leftright,
                      uchar& side) {
  if (comp == nullptr) return false;
  const bool lr = leftright != 0;
  int32_t kind = comp->kind;
  const wndcomponent* self = comp;
  if (kind == kCorner) {
    // The corner stands for a neighbour: on side 1 the edge's own top or
    // left component, on side 0 the centre.
    if (side != 0) {
      // This neighbour is only the starting point for choose. With side 1 and a top edge, kTop4
      // sends the search on to kTop3, kTop2, then kTop1, so kTop4 itself is not the result.
      self = firstof(siblings, {lr ? kLeft2 : kTop4});
    } else {
      self = firstof(siblings, {kCentre});
      // Side 1 makes the centre look towards the top or left, so here kTop4 can be the result, or
      // kLeft2 on a left or right edge.
      side = 1;
    }
    if (self == nullptr) {
      comp = nullptr;
      return false;
    }
    kind = self->kind;
  }
  comp = choose(siblings, self, kind, lr, side);
  // A component that is found but not resizable stays in comp although the answer is false.
  return comp != nullptr && comp->resizable;
}

void WNDmultiKey::init(const uchar* bytes, int32_t count) {
  // The old array is freed before the copy, so bytes must not point into this object's own array;
  // the assignment operator checks for that case first.
  mBytes.reset();
  mCount = 0;
  if (bytes == nullptr || count <= 0) return;
  mBytes = std::make_unique<uchar[]>(static_cast<size_t>(count));
  std::memcpy(mBytes.get(), bytes, static_cast<size_t>(count));
  // The count is set last, so a failed allocation leaves an empty object, not a count without
  // bytes.
  mCount = count;
}
