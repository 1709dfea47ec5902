// The working message's per-slot suffix, through the view the application
// layer installs.

#include "core/iface/workreorg.h"

#include <atomic>

namespace {
std::atomic<workreorgview> gView{nullptr};
}  // namespace

workreorgview setworkreorgview(workreorgview view) { return gView.exchange(view); }

void workReorgInfo(int32_t i, int32_t n, const strxxx& text) {
  if (workreorgview view = gView.load()) view(i, n, text);
}
