// The icon tools' notation methods: files opened, made and closed by
// ident, pages listed, made by kind, renamed and deleted, icons found and
// flagged, pictures taken out, the icon browser's settings with their
// defaults, and calls that name nothing leaving the result as it was.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/config.h"
#include "icons/iconfiles.h"
#include "icons/iconnotation.h"
#include "icons/tests/iconfx.h"

namespace {

// A call's parameters: p1 the tool constant, p2 the operation, p3 the
// method's name, then the method's own; every parameter is a variable
// (written back).
class parms : public iconparms {
 public:
  explicit parms(std::vector<fldval> values) : mValues(std::move(values)) {}
  int32_t count() override { return static_cast<int32_t>(mValues.size()); }
  bool get(int32_t n, fldval& value) override {
    if (n < 1 || n > count()) return false;
    value = mValues[static_cast<size_t>(n - 1)];
    return true;
  }
  void put(int32_t n, fldval& value) override {
    // As a variable takes it: the value's data becomes the variable's.
    if (n >= 1 && n <= count()) mValues[static_cast<size_t>(n - 1)].makefrom(value);
  }
  tqappfile* library(int32_t) override { return nullptr; }
  fldval& at(int32_t n) { return mValues[static_cast<size_t>(n - 1)]; }

 private:
  std::vector<fldval> mValues;
};

fldval num(int32_t n) {
  fldval v;
  v.setlong(n);
  return v;
}
fldval text(const std::string& s) {
  fldval v;
  v.setchar(str255(s.c_str(), kCsetPlatform), 0);
  return v;
}

class IconNotation : public iconfx::folderfx {
 protected:
  // The settings store of the test's own settings folder.
  void SetUp() override {
    folderfx::SetUp();
    CFGinitialise();
  }
  void TearDown() override {
    iconFiles::closeAll();
    CFGterminate();
    folderfx::TearDown();
  }
  // Runs a method with its own parameters (from p4); the result starts as
  // -99.
  fldval run(const std::string& name, std::vector<fldval> own, parms** kept = nullptr) {
    std::vector<fldval> all{num(9), num(62), text(name)};
    for (fldval& v : own) all.push_back(v);
    last = std::make_unique<parms>(std::move(all));
    fldval result = num(-99);
    iconEditToolMethod(*last, result);
    if (kept) *kept = last.get();
    return result;
  }
  int32_t newfile(const char* name) { return run("$newiconfile", {text(folder + "/" + name)}).getlong(); }
  std::unique_ptr<parms> last;
};

TEST_F(IconNotation, FilesArePagesAreMadeListedAndRenamed) {
  const int32_t file = newfile("NOTE.DF1");
  ASSERT_GE(file, 2);
  EXPECT_EQ(run("$newpage", {num(file), num(1), text("Icons"), num(1), num(1), num(0), num(0), num(0)}).getlong(), 1);
  EXPECT_EQ(run("$newpage", {num(file), num(2), text("Free"), num(200), num(100), num(1), num(0)}).getlong(), 2);
  EXPECT_EQ(run("$newpage", {num(file), num(3), text("Cursors")}).getlong(), 3);
  EXPECT_EQ(run("$newpage", {num(file), num(5), text("None")}).getlong(), 0);
  parms* p = nullptr;
  run("$getpagelist", {num(file), fldval()}, &p);
  lsttype* list = p->at(5).getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 3);
  run("$getpageinfo", {num(file), num(2), fldval()}, &p);
  fldval width;
  p->at(6).getlist(0, 1, 0)->getcval(1, 11, kInteger, 0, width);
  EXPECT_EQ(width.getlong(), 200);
  EXPECT_EQ(run("$renamepage", {num(file), num(1), text("Tools")}, &p).getlong(), 1);
  str255 name;
  p->at(6).getchar(name, 0);
  EXPECT_EQ(name.view(), "Tools");
  EXPECT_EQ(run("$deletepage", {num(file), num(3)}).getlong(), 1);
  run("$closeiconfile", {num(file)});
  EXPECT_EQ(iconFiles::findIconFile(file), nullptr);
  // Opened again by its path: a new ident.
  const int32_t again = run("$openiconfile", {text(folder + "/NOTE.DF1")}).getlong();
  EXPECT_GT(again, file);
  EXPECT_EQ(run("$findiconid", {num(again), num(77)}).getlong(), 0);
}

TEST_F(IconNotation, IconsAreFlaggedAndTheirPicturesTakenOut) {
  const int32_t file = newfile("FLAGS.DF1");
  run("$newpage", {num(file), num(3), text("Cursors")});
  run("$seticonid", {num(file), num(1), num(1), num(0), num(300), num(1)});
  run("$seticonid", {num(file), num(1), num(2), num(0), num(301), num(1)});
  EXPECT_EQ(run("$findiconid", {num(file), num(301)}).getlong(), 1);
  // Seven parameters: the options only.
  run("$seticonflags", {num(file), num(1), num(301), num(1)});
  iconFiles* f = iconFiles::findIconFile(file);
  iconpoint points[16] = {};
  EXPECT_EQ(f->fetchIconHotSpots(points, 1, 301), 4);
  BMPlookup e[kIconCells];
  f->store()->fetchIconIdArray(1, e);
  EXPECT_EQ(e[1].options, 1);
  EXPECT_FALSE(e[1].hashotspots);
  // With the hot spot: point 2 of the cursor (counted from its first).
  run("$seticonflags", {num(file), num(1), num(301), num(0), num(5), num(3), num(6)});
  f->store()->fetchIconIdArray(1, e);
  ASSERT_TRUE(e[1].hashotspots);
  EXPECT_EQ(e[1].hotspots[1][0], 5);  // h
  EXPECT_EQ(e[1].hotspots[1][1], 3);  // v
  EXPECT_EQ(e[1].options, 0);
  // Pictures: by view (twenty cells; sixteen on a cursor page) or by sizes.
  run("$newpage", {num(file), num(1), text("Icons"), num(1), num(1), num(0), num(0), num(0)});
  run("$setimage", {num(file), num(2), num(0), num(1), fldval(), num(0)});
  parms* p = nullptr;
  run("$getimage", {num(file), num(2), fldval(), num(1), num(0)}, &p);
  EXPECT_EQ(p->at(6).getlist(0, 1, 0)->colcnt(), kIconCells);
  run("$getselection", {num(file), num(2), fldval(), num(0), num(0)}, &p);
  EXPECT_EQ(p->at(6).getlist(0, 1, 0)->colcnt(), 3);
  EXPECT_EQ(run("$alphasupported", {}).getlong(), 1);
}

TEST_F(IconNotation, SettingsHaveTheirDefaultsAndCallsNamingNothingDoNothing) {
  parms* p = nullptr;
  run("$browsersize", {num(0), fldval(), fldval(), fldval(), fldval()}, &p);
  EXPECT_EQ(p->at(5).getlong(), 30);
  EXPECT_EQ(p->at(6).getlong(), 15);
  EXPECT_EQ(p->at(7).getlong(), 660);
  EXPECT_EQ(p->at(8).getlong(), 460);
  run("$zoomsize", {num(1), num(7)});
  run("$zoomsize", {num(0), fldval()}, &p);
  EXPECT_EQ(p->at(5).getlong(), 7);
  run("$textrender", {num(0), fldval(), fldval()}, &p);
  EXPECT_EQ(p->at(5).getlong(), 9);
  run("$browseroptions", {num(0), fldval(), fldval()}, &p);
  EXPECT_EQ(p->at(5).getlong(), 1);
  EXPECT_EQ(p->at(6).getlong(), 0);
  // An unknown method, a file that is not open, an empty path: the
  // result stays.
  EXPECT_EQ(run("$nosuchmethod", {}).getlong(), -99);
  EXPECT_EQ(run("$deletepage", {num(12345), num(1)}).getlong(), -99);
  EXPECT_EQ(run("$openiconfile", {text("")}).getlong(), -99);
  EXPECT_EQ(run("$openiconapp", {fldval()}).getlong(), -99);
}

}  // namespace
