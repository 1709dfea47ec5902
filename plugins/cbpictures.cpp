// The picture table's references to the program's icons and the drawing
// table's temporary context: a reference names an icon id and the library
// of the component window it was asked for; it measures and draws through
// the picture drawer the picture manager installs in the drawing layer.

#include <mutex>
#include <set>

#include "platform/gdi.h"
#include "platform/textdraw.h"
#include "plugins/cbfill.h"
#include "plugins/compcontext.h"
#include "sdk/extcomp.h"
#include "core/iface/locptype.h"

namespace {

// Size codes of a plug-in (0 the icon's own, 1 16, 2 32, 3 48 pixels) and
// the bits of a picture id that ask for them.
constexpr uint32_t kIdNumber = 0x0FFFFFFFu;
constexpr uint32_t kSizeBits[] = {0, 0x10000000u, 0x20000000u, 0x40000000u};
constexpr int32_t kSizes = 4;

// What a plug-in holds as its reference: the id and the library to look in.
struct hostpicture {
  int32_t id;
  tqappfile* library;
};

std::mutex sMutex;
std::set<hostpicture*>& live() {
  static auto* s = new std::set<hostpicture*>;
  return *s;
}
hostpicture* known(BMPref* r) {
  auto* p = reinterpret_cast<hostpicture*>(r);
  std::lock_guard lock(sMutex);
  return live().count(p) ? p : nullptr;
}

int32_t sized(int32_t id, int32_t size) {
  const uint32_t number = static_cast<uint32_t>(id) & kIdNumber;
  return static_cast<int32_t>(size > 0 && size < kSizes ? number | kSizeBits[size] : static_cast<uint32_t>(id));
}

HDCstruct* GDIgetTempDC1() {
  static HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, nullptr);
  return dc;
}

BMPref* doBMPREF_getBMP(int32_t id, int32_t, HWNDstruct* window) {
  locptype where;
  tqappfile* library = window && compcontext().windowlocation(window, where) ? where.app : nullptr;
  auto* p = new hostpicture{id, library};
  std::lock_guard lock(sMutex);
  live().insert(p);
  return reinterpret_cast<BMPref*>(p);
}
void doBMPREF_Destruct(BMPref* r) {
  auto* p = reinterpret_cast<hostpicture*>(r);
  std::lock_guard lock(sMutex);
  if (live().erase(p)) delete p;
}
int32_t doBMPREF_getPicId(BMPref* r) {
  const hostpicture* p = known(r);
  return p ? p->id : 0;
}
// The icon's area at a size from (0, 0); empty when the program has none.
qrect area(const hostpicture& p, int32_t size) {
  qrect r{0, 0, 0, 0};
  if (!GDIdrawManagedPicture(GDIgetTempDC1(), sized(p.id, size), r, 0, 0, false, false, p.library, nullptr))
    return qrect{0, 0, -1, -1};
  return r;
}
void doBMPREF_getRect(BMPref* r, qrect* out, int32_t size) {
  const hostpicture* p = known(r);
  if (out) *out = p ? area(*p, size) : qrect{0, 0, -1, -1};
}
uint8_t doBMPREF_hasSize(BMPref* r, int32_t size) {
  const hostpicture* p = known(r);
  if (!p) return 0;
  const qrect a = area(*p, size);
  return a.right >= a.left && a.bottom >= a.top ? 1 : 0;
}
uint8_t doBMPREF_hasMode(BMPref* r, int32_t) { return known(r) ? 1 : 0; }
void doBMPREF_draw1(BMPref* r, HDCstruct* dc, qrect* rect, int32_t size, int32_t mode, uint8_t disabled, int32_t hjst,
          int32_t vjst, uint32_t, uint8_t) {
  const hostpicture* p = known(r);
  if (!p || !rect || !GDIisValidDC(dc)) return;
  GDIdrawManagedIcon(dc, sized(p->id, size), *rect, mode, disabled != 0, hjst, vjst, p->library);
}

}  // namespace

void initBMPcallbacks(slotarray t) {
  using namespace extslot;
  fill<BmpGetBMP>(t, kBmpGetBMP, &doBMPREF_getBMP);
  fill<BmpDestruct>(t, kBmpDestruct, &doBMPREF_Destruct);
  fill<BmpGetPicId>(t, kBmpGetPicId, &doBMPREF_getPicId);
  fill<BmpGetRect>(t, kBmpGetRect, &doBMPREF_getRect);
  fill<BmpHasSize>(t, kBmpHasSize, &doBMPREF_hasSize);
  fill<BmpHasMode>(t, kBmpHasMode, &doBMPREF_hasMode);
  fill<BmpDraw>(t, kBmpDraw, &doBMPREF_draw1);
}

void initGDItempcallbacks(slotarray t) { fill<extslot::GetTempDC>(t, kGdiGetTempDC, &GDIgetTempDC1); }
