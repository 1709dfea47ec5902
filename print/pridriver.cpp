// Printer media and resolutions from CUPS, asked once per printer and kept
// behind a lock (any thread may lay out pages), and the driver information
// of page setups with its stored form.

#include "print/pridriver.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "platform/cupsdests.h"
#include "print/pagesetup.h"
#include "print/paptable.h"
#include "print/prijob.h"

namespace {

// CUPS gives sizes in hundredths of a millimetre; print units are
// thousandths.
constexpr int32_t kUnitsPerCupsUnit = 10;

// One lock guards all three maps, keyed by the printer's name. A query that told nothing is kept
// as an empty list, so it is not repeated until PRIforgetPrinterMedia empties the maps.
struct mediaCache {
  std::mutex lock;
  std::map<std::string, std::vector<CUPSmedia>> byprinter;
  std::map<std::string, std::vector<CUPSresolution>> resolutions;
  // A printer's default medium: one entry, none when it tells none.
  std::map<std::string, std::vector<CUPSmedia>> defaults;
};
mediaCache& cache() {
  static mediaCache c;
  return c;
}

// What a printer told (asked through ask once), copied out under the lock.
template <typename T>
std::vector<T> askedOnce(std::map<std::string, std::vector<T>>& kept, const std::string& printer,
                         bool (*ask)(const std::string&, std::vector<T>&)) {
  // The lock is held while CUPS answers: a second thread waits and then finds the entry. ask must
  // not come back into this cache, as the mutex is not recursive.
  std::lock_guard<std::mutex> hold(cache().lock);
  auto found = kept.find(printer);
  if (found == kept.end()) {
    std::vector<T> told;
    ask(printer, told);
    found = kept.emplace(printer, std::move(told)).first;
  }
  // The copy is made before the lock goes, so a later clear cannot pull the list from under the
  // caller.
  return found->second;
}

}  // namespace

// Margins come back in print units as left, top, right, bottom, and stay untouched on false. An
// empty name is refused here, while the other lookups take it as the default printer.
bool PRIprinterMargins(const std::string& printer, int32_t width, int32_t length, int32_t (&margins)[4]) {
  if (printer.empty()) return false;
  const std::vector<CUPSmedia> media = askedOnce(cache().byprinter, printer, CUPSlistMedia);
  // The closest medium within the match on both sides.
  const CUPSmedia* best = nullptr;
  // Starting at the match makes it an exclusive limit for both sides. A later medium must be
  // closer on both to replace the kept one: after differences of 20 and 30, one of 10 and 40 is
  // passed over.
  int32_t bestw = kPriPaperMatch, bestl = kPriPaperMatch;
  for (const CUPSmedia& m : media) {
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
  c.resolutions.clear();
  c.defaults.clear();
}

namespace {

// The default medium of a printer (empty: the default one), asked once:
// false when the printer is unknown or tells none.
bool askDefaultMedium(const std::string& printer, std::vector<CUPSmedia>& told) {
  CUPSmedia m;
  if (!CUPSdefaultMedia(printer, m)) return false;
  told.push_back(m);
  return true;
}
bool defaultMediumOf(const std::string& printer, CUPSmedia& medium) {
  const std::vector<CUPSmedia> told = askedOnce(cache().defaults, printer, askDefaultMedium);
  if (told.empty()) return false;
  medium = told.front();
  return true;
}

// The printer's resolutions, asked once (an empty name: the default
// printer).
std::vector<CUPSresolution> resolutionsOf(const std::string& printer) {
  return askedOnce(cache().resolutions, printer, CUPSlistResolutions);
}

// CUPS's orientations: portrait, landscape, reverse landscape, reverse
// portrait, by the setup's 1 to 4.
constexpr int32_t kCupsOrientation[] = {3, 4, 6, 5};
// The stored form is three 32-bit numbers, high byte first (signature, settings length, format
// length), then the two option strings without a separator.
constexpr size_t kHeaderBytes = 12;

// Thousandths of an inch and CUPS's hundredths of a millimetre.
int32_t toHundredthsMm(int32_t thousandths) { return static_cast<int32_t>((int64_t{thousandths} * 254 + 50) / 100); }
// Adding half the divisor rounds to nearest for sizes from 0 up: 21000 (210 mm) gives 8268.
// Converting that back gives 21001, so a size can shift by a hundredth.
int32_t toThousandths(int32_t hundredths) { return static_cast<int32_t>((int64_t{hundredths} * 100 + 127) / 254); }

void putBig(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
uint32_t getBig(const uchar* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

std::string flattened(const PRIpageSetup& setup) {
  const std::string settings = CUPSjoinOptions(PRIprintSettings(setup));
  const std::string format = CUPSjoinOptions(PRIpageFormat(setup));
  std::string out;
  putBig(out, kDrvCarb);
  putBig(out, static_cast<uint32_t>(settings.size()));
  putBig(out, static_cast<uint32_t>(format.size()));
  return out + settings + format;
}

int32_t number(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// A setup that the options change (items they do not name stay); false
// for a value out of its range.
bool applyOptions(PRIpageSetup& s, const PRIoptions& options) {
  // Items are set as they are read, so a false return can leave s partly changed; the caller
  // passes a copy. Names not handled below are passed over.
  for (const auto& [name, value] : options) {
    if (name == "copies") {
      if (!PRIsetPageSetupItem(&s, kPageCopies, number(value))) return false;
    } else if (name == "printer-resolution") {
      // "600dpi" or "600x300dpi".
      char* end = nullptr;
      const long h = std::strtol(value.c_str(), &end, 10);
      // "600x300dpi" stops the first reading at the x, giving 600 and 300; "600dpi" stops at the
      // d, so v takes h.
      const long v = end != nullptr && *end == 'x' ? std::strtol(end + 1, nullptr, 10) : h;
      if (h <= 0 || v <= 0) return false;
      s.drv.hres = static_cast<int32_t>(h);
      s.drv.vres = static_cast<int32_t>(v);
    } else if (name == "media") {
      int32_t w = 0, l = 0;
      if (!CUPSmediaSize(value, w, l)) return false;
      const int32_t width = toThousandths(w), height = toThousandths(l);
      // A known paper is looked up in print units; any other size is set by its sides in
      // thousandths of an inch, the unit of the setup's width and height.
      const int32_t paper = PRIpaperOfUnits(w * kUnitsPerCupsUnit, l * kUnitsPerCupsUnit);
      if (paper != kPaperOther) {
        PRIsetPageSetupItem(&s, kPagePaper, paper);
      } else if (!PRIsetPageSetupItem(&s, kPageWidth, width) || !PRIsetPageSetupItem(&s, kPageHeight, height)) {
        return false;
      }
    } else if (name == "orientation-requested") {
      const int32_t o = number(value);
      int32_t item = 0;
      // The table is searched from value to index: 4 sits at index 1 and gives 2, and a value not
      // in it leaves 0, which is refused.
      for (int32_t i = 0; i < 4; ++i)
        if (kCupsOrientation[i] == o) item = i + 1;
      if (item == 0) return false;
      s.orientation = item;
    } else if (name == "scaling") {
      if (!PRIsetPageSetupItem(&s, kPageScale, number(value))) return false;
    }
  }
  return true;
}

// Gives the setup itself, or the caller's own object filled with the program's current page setup.
// The pointer is then good only as long as that object lives, and changes through it do not reach
// the program's setup.
PRIpageSetup* orCurrent(PRIpageSetup* setup, PRIpageSetup& current) {
  if (setup != nullptr) return setup;
  PRIpageSetup* copy = nullptr;
  PRIgetPageSetup(nullptr, copy);
  current = *copy;
  PRIdestroyPageSetup(copy);
  return &current;
}

}  // namespace

bool sPrSigOK(uint32_t signature) { return signature == kDrvCarb || signature == kDrvMac || signature == kDrvMace; }

// Picks the highest resolution with equal sides that does not pass kPriMostDpi. With 300x300 and
// 1200x600 offered, the second is left out for its unequal sides; when nothing fits, current comes
// back.
int32_t PRIbestResolution(const std::vector<CUPSresolution>& offered, int32_t current) {
  int32_t best = 0;
  for (const CUPSresolution& r : offered)
    if (r.h == r.v && r.h <= kPriMostDpi && r.h > best) best = r.h;
  return best != 0 ? best : current;
}

// Sets both sides alike, so a resolution such as 600x300 in the setup is lost when this runs.
uint32_t ixPRIsetDriverRes(PRIpageSetup& setup) {
  const int32_t current = setup.drv.hres > 0 ? setup.drv.hres : kPriDefaultDpi;
  const int32_t best = PRIbestResolution(resolutionsOf(std::string(setup.printer.view())), current);
  setup.drv.hres = setup.drv.vres = best;
  return 0;
}

// The old driver record is dropped first, also when this fails. A setup without a printer name
// skips the question and counts as having a format; signature 0 makes xPRIflattenDriverInfo refuse
// the setup later.
uint32_t ixPRInewDriverInfo(PRIpageSetup& setup) {
  setup.drv = PRIdrvInfo();
  CUPSmedia medium;
  if (!setup.printer.empty() && !defaultMediumOf(std::string(setup.printer.view()), medium)) {
    // The printer's driver gives no page format: the record holds nothing.
    setup.drv.signature = 0;
    return kPriErrNoDefaults;
  }
  setup.drv.signature = kDrvCarb;
  return ixPRIsetDriverRes(setup);
}

// Nothing changes until the medium is known. A false after that, from a size that was refused,
// leaves orientation, scale and copies already reset.
bool PRIprinterDefaults(PRIpageSetup& setup) {
  CUPSmedia medium;
  if (!defaultMediumOf(std::string(setup.printer.view()), medium)) return false;
  setup.orientation = 1;
  setup.scale = setup.vscale = 100;
  setup.copies = 1;
  const int32_t paper = PRIpaperOfUnits(medium.width * kUnitsPerCupsUnit, medium.length * kUnitsPerCupsUnit);
  if (paper != kPaperOther) return PRIsetPageSetupItem(&setup, kPagePaper, paper);
  return PRIsetPageSetupItem(&setup, kPageWidth, toThousandths(medium.width)) &&
         PRIsetPageSetupItem(&setup, kPageHeight, toThousandths(medium.length));
}

void ixPRIreadPageSetupDefaults() {
  PRIpageSetup* current = nullptr;
  PRIgetPageSetup(nullptr, current);
  // Both steps work on a copy, and the current setup is replaced only when both succeed, so a
  // printer that tells nothing leaves it as it was.
  PRIpageSetup made = *current;
  PRIdestroyPageSetup(current);
  if (ixPRInewDriverInfo(made) == 0 && PRIprinterDefaults(made)) PRIsetPageSetup(&made);
}

int16_t xPRIsetPageSetupDefaults() {
  PRIopen();
  ixPRIreadPageSetupDefaults();
  PRIclose();
  return 0;
}

uint32_t ixPRIvalidateDriverInfo(PRIpageSetup& setup) {
  if (setup.drv.signature == kDrvCarb && setup.drv.hres > 0) return 0;
  return ixPRInewDriverInfo(setup);
}

PRIoptions PRIprintSettings(const PRIpageSetup& setup) {
  PRIoptions o;
  o.emplace_back("copies", std::to_string(setup.copies > 0 ? setup.copies : 1));
  const int32_t h = setup.drv.hres > 0 ? setup.drv.hres : kPriDefaultDpi;
  // An unset vertical resolution follows the horizontal one. Unequal values are written as
  // "600x300dpi", the form applyOptions takes apart.
  const int32_t v = setup.drv.vres > 0 ? setup.drv.vres : h;
  o.emplace_back("printer-resolution", h == v ? std::to_string(h) + "dpi"
                                              : std::to_string(h) + "x" + std::to_string(v) + "dpi");
  return o;
}

PRIoptions PRIpageFormat(const PRIpageSetup& setup) {
  PRIoptions o;
  const std::string media = CUPSmediaName(toHundredthsMm(setup.width), toHundredthsMm(setup.height));
  if (!media.empty()) o.emplace_back("media", media);
  // An orientation outside 1 to 4 becomes 1, which keeps the index inside the table; 2 is written
  // as 4.
  const int32_t turn = setup.orientation >= 1 && setup.orientation <= 4 ? setup.orientation : 1;
  o.emplace_back("orientation-requested", std::to_string(kCupsOrientation[turn - 1]));
  o.emplace_back("scaling", std::to_string(setup.scale > 0 ? setup.scale : 100));
  return o;
}

int16_t xPRIflattenDriverInfo(PRIpageSetup* setup, fldval* value) {
  if (!ixPRIisOpen()) return static_cast<int16_t>(kPriErrNotOpen);
  if (value == nullptr) return static_cast<int16_t>(kPriErrNoValue);
  PRIpageSetup current;
  PRIpageSetup* s = orCurrent(setup, current);
  if (s->drv.signature != kDrvCarb) return static_cast<int16_t>(kPriErrBadDriver);
  const std::string bytes = flattened(*s);
  value->setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  return 0;
}

// A null setup is an error here, unlike in flattening, because the result needs a place to go.
int16_t xPRIunflattenDriverInfo(PRIpageSetup* setup, fldval* value) {
  if (!ixPRIisOpen()) return static_cast<int16_t>(kPriErrNotOpen);
  if (value == nullptr || setup == nullptr) return static_cast<int16_t>(kPriErrNoValue);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  value->getbinary(p, n, lock);
  if (p == nullptr || n < static_cast<int32_t>(kHeaderBytes) || getBig(p) != kDrvCarb)
    return static_cast<int16_t>(kPriErrBadDriver);
  // In 64 bits two huge lengths cannot wrap round, and asking for the exact total keeps both
  // strings inside the n bytes.
  const uint64_t settings = getBig(p + 4), format = getBig(p + 8);
  if (kHeaderBytes + settings + format != static_cast<uint64_t>(n)) return static_cast<int16_t>(kPriErrBadDriver);
  const char* text = reinterpret_cast<const char*>(p + kHeaderBytes);
  // Options go into a copy, so an unreadable one leaves the caller's setup untouched.
  PRIpageSetup read = *setup;
  read.drv = PRIdrvInfo();
  read.drv.signature = kDrvCarb;
  if (!applyOptions(read, CUPSparseOptions(std::string(text, settings))) ||
      !applyOptions(read, CUPSparseOptions(std::string(text + settings, format))))
    return static_cast<int16_t>(kPriErrBadDriver);
  if (read.drv.hres <= 0) ixPRIsetDriverRes(read);
  *setup = read;
  return 0;
}

int16_t xPRIgetFlattDriverInfoSize(PRIpageSetup* setup, int32_t* size) {
  // Cleared first, so the errors below leave a size of 0.
  if (size != nullptr) *size = 0;
  if (!ixPRIisOpen()) return static_cast<int16_t>(kPriErrNotOpen);
  PRIpageSetup current;
  PRIpageSetup* s = orCurrent(setup, current);
  if (s->drv.signature != kDrvCarb) return static_cast<int16_t>(kPriErrBadDriver);
  if (size != nullptr) *size = static_cast<int32_t>(flattened(*s).size());
  return 0;
}

int16_t xPRIgetDriverSigniture(PRIpageSetup* setup, int32_t* signature) {
  if (!ixPRIisOpen()) return static_cast<int16_t>(kPriErrNotOpen);
  if (signature != nullptr) *signature = static_cast<int32_t>(setup != nullptr ? setup->drv.signature : kDrvCarb);
  return 0;
}

namespace {

constexpr short kColSignature = 1, kColStored = 2;

uint32_t signatureOf(lsttype* list, int32_t line) {
  fldval v;
  list->getcval(line, kColSignature, kInteger, 0, v);
  return v.isnull() ? 0 : static_cast<uint32_t>(v.getlong());
}

}  // namespace

// Gives the line of the preferred signature, kDrvCarb before kDrvMace before kDrvMac, or 0 when
// there is none. The last kDrvCarb line wins, but the first of the others: mac, carb, mace, carb
// gives 4.
int32_t ixPRIfindBestDriver(lsttype* drivers) {
  if (drivers == nullptr || drivers->colcnt() < kColStored) return 0;
  int32_t carb = 0, mace = 0, mac = 0;
  for (int32_t line = 1; line <= drivers->linecnt(); ++line) {
    const uint32_t sig = signatureOf(drivers, line);
    if (sig == kDrvCarb) carb = line;
    if (sig == kDrvMace && mace == 0) mace = line;
    if (sig == kDrvMac && mac == 0) mac = line;
  }
  return carb != 0 ? carb : mace != 0 ? mace : mac;
}

int16_t PRIputDriverLine(lsttype* drivers, PRIpageSetup& setup) {
  if (drivers == nullptr) return static_cast<int16_t>(kPriErrMemory);
  if (drivers->colcnt() == 0) {
    for (ffttype type : {kInteger, kBinary}) {
      finfotype column;
      column.type = type;
      drivers->addcol(0, column, nullptr);
    }
  }
  // Flattening refuses while printing is not open, hence the pair around it.
  PRIopen();
  fldval stored;
  const int16_t err = xPRIflattenDriverInfo(&setup, &stored);
  PRIclose();
  if (err != 0) return err;
  int32_t line = 0;
  // A line with the same signature is overwritten, so storing again does not add a second one.
  for (int32_t n = 1; n <= drivers->linecnt() && line == 0; ++n)
    if (signatureOf(drivers, n) == setup.drv.signature) line = n;
  if (line == 0 && drivers->insline(line) != 0) return static_cast<int16_t>(kPriErrMemory);
  fldval signature;
  signature.setlong(static_cast<int32_t>(setup.drv.signature));
  drivers->putcval(line, kColStored, stored);
  drivers->putcval(line, kColSignature, signature);
  return 0;
}

// The line chosen may carry another signature, but its bytes must still begin with kDrvCarb to be
// read. On false the setup is unchanged.
bool PRIgetDriverLine(lsttype* drivers, PRIpageSetup& setup) {
  const int32_t line = ixPRIfindBestDriver(drivers);
  if (line == 0) return false;
  fldval stored;
  drivers->getcval(line, kColStored, kBinary, 0, stored);
  // The row's own items stand for the page: the line gives the driver's
  // part (its signature and resolution).
  PRIpageSetup read = setup;
  PRIopen();
  const bool done = xPRIunflattenDriverInfo(&read, &stored) == 0;
  PRIclose();
  if (done) setup.drv = read.drv;
  return done;
}
