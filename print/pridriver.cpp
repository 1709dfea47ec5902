// Printer media from CUPS, asked once per printer and kept behind a lock
// (any thread may lay out pages).

#include "print/pridriver.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/cupsdests.h"

namespace {

// CUPS gives sizes in hundredths of a millimetre; print units are
// thousandths.
constexpr int32_t kUnitsPerCupsUnit = 10;

struct mediaCache {
  std::mutex lock;
  std::map<std::string, std::vector<CUPSmedia>> byprinter;
};
mediaCache& cache() {
  static mediaCache c;
  return c;
}

}  // namespace

bool PRIprinterMargins(const std::string& printer, int32_t width, int32_t length, int32_t (&margins)[4]) {
  if (printer.empty()) return false;
  mediaCache& c = cache();
  std::lock_guard<std::mutex> hold(c.lock);
  auto found = c.byprinter.find(printer);
  if (found == c.byprinter.end()) {
    std::vector<CUPSmedia> media;
    CUPSlistMedia(printer, media);
    found = c.byprinter.emplace(printer, std::move(media)).first;
  }
  // The closest medium within the match on both sides.
  const CUPSmedia* best = nullptr;
  int32_t bestw = kPriPaperMatch, bestl = kPriPaperMatch;
  for (const CUPSmedia& m : found->second) {
    const int32_t dw = std::abs(m.width * kUnitsPerCupsUnit - width);
    const int32_t dl = std::abs(m.length * kUnitsPerCupsUnit - length);
    if (dw < bestw && dl < bestl) best = &m, bestw = dw, bestl = dl;
  }
  if (best == nullptr) return false;
  margins[0] = best->left * kUnitsPerCupsUnit;
  margins[1] = best->top * kUnitsPerCupsUnit;
  margins[2] = best->right * kUnitsPerCupsUnit;
  margins[3] = best->bottom * kUnitsPerCupsUnit;
  return true;
}

void PRIforgetPrinterMedia() {
  mediaCache& c = cache();
  std::lock_guard<std::mutex> hold(c.lock);
  c.byprinter.clear();
}
