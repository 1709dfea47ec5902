// Picture formats through the plug-in host: the built-in formats and one a
// component library converts (TESTFMT: the four bytes TFMT and a picture in
// the program's form, decoded and encoded through the program's pixmaps),
// recognised, converted both ways and measured, and the picture functions
// of calculations answered by them.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/storedpict.h"
#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "engine/calc/fnhost.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "platform/pixmap.h"
#include "plugins/compmanager.h"
#include "plugins/tests/bundles.h"

namespace {

constexpr int32_t kPictureData = 56;

std::vector<uint8_t> bytesof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return p && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

fldval picture(const std::vector<uint8_t>& bytes) {
  fldval v;
  v.setbinary(kPicture, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  return v;
}

class Pictures : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    prog = std::make_unique<enginetest::progfolder>("comppict");
    plugtest::makebundle(prog->dir, 0, "p.comp", "pictfmt");
    saved = gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    // A 3 by 2 picture of opaque pixels in the program's PNG form.
    HPIXMAP pm = GDIcreateHPIXMAP(3, 2, 32);
    ASSERT_NE(pm, nullptr);
    for (size_t i = 0; i < pm->pixels.size(); ++i) pm->pixels[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i * 40);
    handle h;
    ASSERT_TRUE(GDIpixmapToColorShared(pm, h, true));
    shared.assign(h.data(), h.data() + h.used());
    h.alloc(0);
    GDIdeleteHPIXMAP(pm);
    ASSERT_GT(shared.size(), static_cast<size_t>(kPictureData));
    png.assign(shared.begin() + kPictureData, shared.end());
  }
  void TearDown() override {
    delete gEXTCompManager;
    gEXTCompManager = saved;
    prog.reset();
    rootfx::TearDown();
  }
  static std::string format(const std::vector<uint8_t>& bytes) {
    fldval v = picture(bytes);
    std::string name;
    pluginhost().pictType(v, name);
    return name;
  }

  std::unique_ptr<enginetest::progfolder> prog;
  EXTCompManager* saved = nullptr;
  std::vector<uint8_t> shared, png;
};

TEST_F(Pictures, FormatsAreTheBuiltInOnesAndTheLibrarys) {
  lsttype* list = pluginhost().pictFormats();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  qlist q(list);
  for (int32_t line = 1; line <= q.linecnt(); ++line) {
    fldval v;
    q.getcval(line, 1, kCharacter, 0, v);
    names.push_back(libtest::textval(v));
  }
  delete list;
  EXPECT_EQ(names, (std::vector<std::string>{"SHARED", "SHARED24", "PNG", "SHARED256", "SHAREDOTHER", "PICT",
                                             "TESTFMT"}));
  // The function of calculations gives the same list.
  EXPECT_EQ(run("set lst to pictformats()\nset n to lst.$linecount").n, 7);
}

TEST_F(Pictures, APictureIsKnownByItsBytes) {
  std::vector<uint8_t> test(shared.size() + 4);
  std::memcpy(test.data(), "TFMT", 4);
  std::memcpy(test.data() + 4, shared.data(), shared.size());
  struct one {
    std::vector<uint8_t> bytes;
    const char* name;
  } cases[] = {
      {shared, "SHARED24"}, {png, "PNG"}, {test, "TESTFMT"}, {std::vector<uint8_t>(20, 7), ""}, {{}, ""},
  };
  for (const one& c : cases) EXPECT_EQ(format(c.bytes), c.name) << c.name;
}

// A PNG becomes the library's format through a pixmap the program makes
// for it, and back; each is the same 3 by 2 picture.
TEST_F(Pictures, ConversionGoesThroughTheLibraryBothWays) {
  fldval from = picture(png), out;
  ASSERT_TRUE(pluginhost().pictConvTo("PNG", from, "TESTFMT", out));
  const std::vector<uint8_t> test = bytesof(out);
  ASSERT_GT(test.size(), 4u);
  EXPECT_EQ(std::string(test.begin(), test.begin() + 4), "TFMT");
  EXPECT_EQ(format(test), "TESTFMT");
  int32_t w = 0, h = 0;
  fldval t = picture(test);
  ASSERT_TRUE(pluginhost().pictSize(t, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  fldval back;
  ASSERT_TRUE(pluginhost().pictConvTo("testfmt", t, "PNG", back));
  EXPECT_EQ(format(bytesof(back)), "PNG");
  fldval pngback = picture(bytesof(back));
  ASSERT_TRUE(pluginhost().pictSize(pngback, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Into the program's form: the library's own conversion, and the PNG
  // wrapped in the picture record.
  fldval mine;
  ASSERT_TRUE(pluginhost().pictConvFrom("TESTFMT", t, mine));
  EXPECT_EQ(bytesof(mine), shared);
  ASSERT_TRUE(pluginhost().pictConvFrom("PNG", from, mine));
  EXPECT_EQ(format(bytesof(mine)), "SHARED24");
  // What cannot be done answers false: an unknown format, an old platform
  // picture as a target, and bytes the library does not take.
  EXPECT_FALSE(pluginhost().pictConvTo("PNG", from, "NOSUCH", out));
  EXPECT_FALSE(pluginhost().pictConvTo("PNG", from, "PICT", out));
  fldval junk = picture(std::vector<uint8_t>(30, 1));
  EXPECT_FALSE(pluginhost().pictConvTo("TESTFMT", junk, "PNG", out));
}

}  // namespace
