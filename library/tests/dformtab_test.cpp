// Display formats of a library: defaults, compiling format codes into
// their numbers and back, the count, saving and reading back, and table
// data turned from the other byte order.

#include <cstring>
#include <string>

#include "core/data/dfcodes.h"
#include "core/data/fieldtext.h"
#include "core/data/finfotype.h"
#include "core/util/handle.h"
#include "core/util/palette.h"
#include "library/appfile.h"
#include "library/dformtab.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

class DisplayFormats : public libenginefx {
 protected:
  static std::string bytes(const str255& s) { return std::string(s.view()); }
  static std::string get(tqappfile* lib, int32_t i, bool decode) {
    str255 out;
    getdformval(lib, i, out, decode);
    return bytes(out);
  }
};

TEST_F(DisplayFormats, DefaultsCompileAndDecode) {
  auto lib = make("formats.lbs");
  ASSERT_EQ(loaddformtab(lib.get(), nullptr), 0);
  EXPECT_EQ(dformcount(lib.get()), 19);
  int32_t n = 0;
  EXPECT_EQ(findsystable(lib.get(), str255("#DFORMS", kCsetNative), n), 0);  // the defaults were written

  EXPECT_EQ(get(lib.get(), 1, true), "%d %b %Y");  // still in text form
  // Compiled: day (7), month abbreviation (5), year (2); part bits 0x10 |
  // 0x20 | 0x40; then the end byte.
  const std::string compiled = std::string("\x07 \x05 \x02", 5) + "\x70\x01";
  EXPECT_EQ(get(lib.get(), 1, false), compiled);
  EXPECT_EQ(get(lib.get(), 1, false), compiled);     // kept compiled
  EXPECT_EQ(get(lib.get(), 1, true), "%d %b %Y");    // and shown as text
  EXPECT_EQ(get(lib.get(), 0, true), "");
  EXPECT_EQ(get(lib.get(), 20, true), "");

  // A code written twice: only the first is compiled.
  setdformval(lib.get(), 20, str255("%d-%d", kCsetNative));
  EXPECT_EQ(dformcount(lib.get()), 20);
  EXPECT_EQ(get(lib.get(), 20, false), std::string("\x07-%d\x10\x01", 6));

  // Indexes outside 1-30 do nothing; an index below the count keeps it.
  setdformval(lib.get(), 31, str255("%H", kCsetNative));
  setdformval(lib.get(), 0, str255("%H", kCsetNative));
  setdformval(lib.get(), 3, str255("%H", kCsetNative));
  EXPECT_EQ(dformcount(lib.get()), 20);
  EXPECT_EQ(get(lib.get(), 3, true), "%H");
}

// The layers below the library see its formats: their number, a format
// in coded form for showing date values, and as text in the type text of
// a date field of that format, one type per format in the enumerator.
TEST_F(DisplayFormats, TheLayersBelowSeeTheLibrarysFormats) {
  auto lib = make("seen.lbs");
  ASSERT_EQ(loaddformtab(lib.get(), nullptr), 0);
  EXPECT_EQ(dformcnt(lib.get()), 19);
  EXPECT_EQ(dformcnt(nullptr), 0);

  // The coded form is worked out for the caller, which may run on any
  // method stack's thread: the library's table is never written.
  const auto table = [&] {
    const handle& h = lib->getdforms();
    return std::string(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
  };
  const std::string before = table();
  str255 coded;
  ASSERT_TRUE(dmrGetdfstr(lib.get(), 1, coded));
  EXPECT_EQ(bytes(coded), std::string("\x07 \x05 \x02", 5) + "\x70\x01");
  EXPECT_EQ(table(), before);
  EXPECT_EQ(get(lib.get(), 1, true), "%d %b %Y");
  for (short n : {short{0}, short{20}}) EXPECT_FALSE(dmrGetdfstr(lib.get(), n, coded)) << n;

  finfotype info;
  info.type = kDate;
  info.subtype = 8 * 1 + 4;
  str255 text;
  EXPECT_EQ(ffttext(info, lib.get(), text, 0, 1, 0, nullptr), 0);
  EXPECT_NE(bytes(text).find("%d %b %Y"), std::string::npos) << bytes(text);
  info.subtype = 8 * 20 + 4;  // no format 20
  EXPECT_EQ(ffttext(info, lib.get(), text, 0, 1, 0, nullptr), 3064);

  finfotype walked;
  walked.type = fftNone;
  short indented = 0;
  int formats = 0;
  while (next(walked, lib.get(), indented))
    if (walked.type == kDate && walked.subtype % 8 == 4 && walked.subtype / 8 >= 1) ++formats;
  EXPECT_EQ(formats, 19);
}

TEST_F(DisplayFormats, SavedAndReadBack) {
  {
    auto lib = make("saved.lbs");
    ASSERT_EQ(loaddformtab(lib.get(), nullptr), 0);
    setdformval(lib.get(), 25, str255("%Y", kCsetNative));
    setdformval(lib.get(), 26, str255("", kCsetNative));  // a trailing empty format
    ASSERT_EQ(savedformtab(lib.get()), 0);
  }
  auto lib = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*lib, "saved.lbs"), 0);
  fmtref ref;
  ASSERT_EQ(loaddformtab(lib.get(), &ref), 0);
  EXPECT_NE(ref.cls, 0);
  EXPECT_EQ(dformcount(lib.get()), 25);
  EXPECT_EQ(get(lib.get(), 25, true), "%Y");
  EXPECT_EQ(get(lib.get(), 21, true), "");

  // Changed in memory, then reloaded from the class.
  setdformval(lib.get(), 25, str255("%m", kCsetNative));
  reloadtable(lib.get(), str255("#DFORMS", kCsetNative));
  EXPECT_EQ(get(lib.get(), 25, true), "%Y");

  // A table whose entries do not match its count is replaced by defaults.
  auto other = make("other.lbs");
  ASSERT_EQ(putsystable(other.get(), str255("#DFORMS", kCsetNative), reinterpret_cast<const uchar*>("\x03"), 1), 0);
  ASSERT_EQ(loaddformtab(other.get(), nullptr), 0);
  EXPECT_EQ(dformcount(other.get()), 19);
}

TEST(SwapTables, OtherByteOrder) {
  // A display format table of two entries and a colour table, each with bit
  // 0x40: numbers turned and the bit cleared; other tables only lose the bit.
  handle d;
  d.calloc(40 + 2 * 38 + 2);
  d.setused(40 + 2 * 38 + 2);
  d.data()[0] = 3 | 0x40;
  d.data()[6] = 40;
  d.data()[25] = 2;  // count 2, big half first
  d.data()[40] = 0x12, d.data()[41] = 0x34, d.data()[42] = 0x56, d.data()[43] = 0x78;
  d.data()[78] = 0xAB;
  EXPECT_EQ(swaptables(d, str255("#DFORMS", kCsetNative)), 1);
  EXPECT_EQ(d.data()[0], 3);
  uint16_t count = 0;
  std::memcpy(&count, d.data() + 24, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(d.data()[40], 0x34);
  EXPECT_EQ(d.data()[43], 0x56);
  EXPECT_EQ(d.data()[79], 0xAB);  // the second entry's first word
  d.alloc(0);

  handle c;
  c.calloc(24 + 1026 + 2);
  c.setused(24 + 1026 + 2);
  c.data()[0] = 4 | 0x40;
  c.data()[6] = 24;
  // Every colour the block holds is turned, whatever its count says: the
  // count is written as 255 for the 256 colours.
  c.data()[25] = 1;
  c.data()[26] = 0x11, c.data()[29] = 0x44;
  c.data()[30] = 0x55;
  c.data()[26 + 4 * 255] = 0x66;  // the last colour
  EXPECT_EQ(swaptables(c, str255("#COLORS", kCsetNative)), 1);
  EXPECT_EQ(c.data()[26], 0x44);
  EXPECT_EQ(c.data()[29], 0x11);
  EXPECT_EQ(c.data()[30], 0x00);
  EXPECT_EQ(c.data()[33], 0x55);
  EXPECT_EQ(c.data()[26 + 4 * 255 + 3], 0x66);
  c.data()[0] = 9 | 0x40;
  EXPECT_EQ(swaptables(c, str255("#ICONS", kCsetNative)), 1);
  EXPECT_EQ(c.data()[0], 9);
  c.alloc(0);
}

}  // namespace
}  // namespace libtest
