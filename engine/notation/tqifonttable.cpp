// The font table row item: its table, its group, and reading and setting
// the row's font name.

#include "engine/notation/tqifonttable.h"

#include <string>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/systablesvc.h"
#include "engine/notation/valpass.h"
#include "platform/fonts.h"

namespace {

constexpr short kAttFontName = 690;
constexpr int32_t kNameLength = 255;

}  // namespace

tqiFonttable::tqiFonttable(tqappfile* library, int16_t row, uchar reportFonts, tqitemref* parent, short anum,
                           int32_t* check)
    : tqiSysrow(kFonttableItem, library, row, parent, anum, nullptr, check), mReportFonts(reportFonts) {}

tqiFonttable* tqiFonttable::make(tqappfile* library, int16_t row, uchar reportFonts, tqitemref* parent, short anum) {
  return new tqiFonttable(library, row, reportFonts, parent, anum, nullptr);
}

tqiFonttable* tqiFonttable::make(const locptype& loc, tqappfile* library, int16_t row, uchar reportFonts,
                                 tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc, library, reportFonts);
  return new tqiFonttable(library, row, reportFonts, parent, anum, nullptr);
}

tqitemref* tqiFonttable::makegroup(const locptype& loc, tqappfile* library, uchar reportFonts) {
  return tqiSysrow::makegroup(loc, library, reportFonts ? kAttReportFonts : kAttWindowFonts);
}

short tqiFonttable::groupanum() const {
  return mReportFonts ? kAttReportFonts : kAttWindowFonts;
}

tqiSysrow* tqiFonttable::copy(tqitemref* parent, short anum, int32_t* check) const {
  return new tqiFonttable(heldlibrary(), row(), mReportFonts, parent, anum, check);
}

namespace {

// The font name of entry of a library's table: empty for an entry the
// table never set.
void getfontname(const libfonttable& t, int16_t entry, str255& name) {
  name.clear();
  if (!t.stored[entry]) return;
  const std::string os = xFONTgetFontName(t.numbers[entry]);
  name.setcset(kCsetPlatform);
  name.set(os.data(), static_cast<short>(std::min<size_t>(os.size(), kNameLength)), kCsetPlatform);
  name.convcset(kCsetNative);
}

// Sets entry of a library's table to an installed font of that name (the
// screen's fonts for the window table, the printer's for the report
// table); false for a name no installed font has.
bool setfontname(libfonttable& t, uchar report, int16_t entry, const strxxx& name) {
  if (!systables().fontinstalled(report != 0, name)) return false;
  str255 os(name);
  os.convcset(kCsetPlatform);
  t.numbers[entry] = xFONTgetFontNumber(os.view());
  t.stored[entry] = 1;
  return true;
}

}  // namespace

bool tqiFonttable::rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) {
  if (a != kAttFontName) return false;
  switch (b) {
    case kOpGet: {
      str255 name;
      if (const libfonttable* t = systables().fonttable(lib, mReportFonts != 0))
        getfontname(*t, static_cast<int16_t>(row() - 1), name);
      result.setchar(name, 0);
      return true;
    }
    case kOpAssign: {
      fldval v;
      str255 name;
      if (lib != nullptr && getparmval(1, vp, v)) v.getchar(name, 0);
      // An unknown name changes nothing and saves nothing; a row whose
      // save fails is put back as it was.
      bool done = false;
      libfonttable* t = name.empty() ? nullptr : systables().fonttable(lib, mReportFonts != 0);
      if (t != nullptr) {
        const int16_t entry = static_cast<int16_t>(row() - 1);
        const int16_t number = t->numbers[entry];
        const uchar stored = t->stored[entry];
        if (setfontname(*t, mReportFonts, entry, name)) {
          done = systables().savefonts(lib, mReportFonts != 0) == 0;
          if (!done) {
            t->numbers[entry] = number;
            t->stored[entry] = stored;
          }
        }
      }
      result.setlong(done ? 1 : 0);
      return true;
    }
    default:
      return textinfo(b, result);
  }
}
