// Fuzz target: replies as the web client takes them apart. The input is a
// reply body, handed to a client instance that awaits the reply to its
// Connect, then (with a form open) to its Event: whatever the bytes hold,
// the client reads nothing past them and is left with a result code, and
// what it opened from them can be painted and clicked.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/text/csetclass.h"
#include "webclient/twexapi.h"
#include "webclient/twexform.h"

namespace fuzztwexreply {

int32_t accept(tTWEXinst*, int32_t, const uchar*, int32_t, void*, uchar, const char32_t*, uchar) { return 1; }
int32_t quiet(const char32_t*, const char32_t*, void*, uchar) { return 0; }

void paint(tTWEXinst* inst) {
  tTWEXform* f = inst->currentForm();
  if (!f) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
  cairo_t* cr = cairo_create(s);
  f->paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  for (const auto& o : f->objects()) inst->click(o->left, o->top);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = csetclass::initialise() == 0;
  if (!ready) __builtin_trap();
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<uchar> block(data, data + size);
  const int32_t n = static_cast<int32_t>(block.size());
  tTWEXinst* inst = TWEX_Create(nullptr, nullptr, U"fuzz");
  // No form cache: nothing of the run stays on disk.
  TWEX_setCacheFolder(inst, "");
  std::unique_ptr<lsttype> params(wire::newlist(2));
  const int32_t r = wire::addrow(params.get(), 0);
  wire::settext(params.get(), r, 1, "ZemraClass");
  wire::settext(params.get(), r, 2, "f");
  if (TWEX_Connect(inst, accept, quiet, params.get(), nullptr) != 0) __builtin_trap();
  const int32_t code = TWEX_CommsResult(inst, eTWEXmessRConnect, block.empty() ? nullptr : block.data(), n, nullptr);
  if (code < 0 || (code > kTWEXformNotOpen && code != kTWEXserverError)) __builtin_trap();
  paint(inst);
  if (tTWEXform* f = inst->currentForm(); f && !f->objects().empty() && inst->queueEvent(f->objects()[0], 5)) {
    TWEX_CommsResult(inst, eTWEXmessREvent, block.empty() ? nullptr : block.data(), n, nullptr);
    paint(inst);
  }
  TWEX_Delete(inst);
  return 0;
}

}  // namespace fuzztwexreply
