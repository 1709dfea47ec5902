// Old picture lookup files: a data file with the group and picture slots
// read row by row in group order with its pictures intact (old platform
// pictures included), and files that cannot be used.

#include "app/piclookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/tqtrans.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "platform/tests/tempdir.h"

namespace {

void addfield(rdeftype& d, short n, const char* name, ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

struct row {
  int32_t id, group;
  std::vector<std::vector<uchar>> pictures;  // up to four
};

class PictureLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (gman || dmclient.manager()) GTEST_SKIP() << "a data manager is running already";
    folder = maketempdir("piclk");
    ASSERT_FALSE(folder.empty());
  }
  void TearDown() override {
    if (gman) dmDisconnect(&dmclient);
    if (!folder.empty()) (void)!std::system(("rm -rf '" + folder + "'").c_str());
  }

  // A data file with the picture slot and (unless left out) the group slot.
  str255 makefile(const char* file, const std::vector<row>& rows, bool groups = true) {
    str255 path((folder + "/" + file).c_str(), kCsetPlatform);
    EXPECT_EQ(dmCreateDbase(&dmclient, path, filevref_struct{}, 0, 0, nullptr), 0);
    tqchan* chan = nullptr;
    EXPECT_EQ(dmclient.addchan(chan, path, filevref_struct{}, 0, 0, 0, nullptr), 0);
    tqdbase* db = chan->dbase();
    tqtrans tr(gman, &dmclient, nullptr, nullptr);
    EXPECT_EQ(tr.start(1), 0);
    short err = 0;
    rdeftype gd(err), pd(err);
    addfield(gd, 1, "groupid", kInteger);
    addfield(gd, 2, "groupname", kCharacter, 30);
    gd.buildnameind();
    addfield(pd, 1, "picid", kInteger);
    addfield(pd, 2, "groupid", kInteger);
    addfield(pd, 3, "name", kCharacter, 30);
    for (short i = 0; i < 4; i++) addfield(pd, static_cast<short>(4 + i), ("pict" + std::to_string(i)).c_str(), kPicture);
    pd.setind(1, 2, 0, 0, 0, 0, 0);
    pd.buildnameind();
    str255 gname("GROUPS", kCsetNative), pname("PICTURES", kCsetNative);
    if (groups) {
      EXPECT_NE(db->newslot(&tr, gname, &gd, 0, 0), nullptr);
    }
    tqslot* pictures = db->newslot(&tr, pname, &pd, 0, 0);
    EXPECT_NE(pictures, nullptr);
    EXPECT_EQ(tr.finish(1, 0, 0), 0);
    EXPECT_EQ(tr.start(1), 0);
    {
      crbtype r(&tr, pictures, err, nullptr);
      r.setrowkind(0);
      for (const row& x : rows) {
        r.recset(0);
        r.setlong(1, x.id);
        r.setlong(2, x.group);
        for (size_t i = 0; i < x.pictures.size(); i++) {
          fldval v;
          v.setbinary(kPicture, x.pictures[i].data(), static_cast<int32_t>(x.pictures[i].size()), 0);
          r.putfval(static_cast<short>(4 + i), v);
        }
        EXPECT_EQ(pictures->insert(&tr, &r, 1, 0), 0);
      }
    }
    EXPECT_EQ(tr.finish(1, 0, 0), 0);
    EXPECT_EQ(dmclient.delchan(nullptr, chan), 0);
    return path;
  }

  std::string folder;
};

std::vector<uchar> bytes(const fldval& v) {
  fldval c(v);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  c.getbinary(p, n, lock);
  return std::vector<uchar>(p, p + n);
}

TEST_F(PictureLookup, RowsInGroupOrderWithTheirPictures) {
  const std::vector<uchar> pict = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33};  // kind 1
  const std::vector<uchar> png = {0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9};
  const str255 path = makefile("old.df", {{30, 3, {pict}}, {10, 1, {png, {}, pict}}, {20, 2, {}}});
  lookuppicture lp(path);
  ASSERT_TRUE(lp.open());
  lp.preparePicList();
  picFvals v;
  std::vector<int16_t> ids, counts;
  for (bool first = true; lp.getNextImage(first, v); first = false) {
    ids.push_back(v.id);
    counts.push_back(v.count);
    if (v.id == 10) {
      EXPECT_EQ(bytes(v.pictures[0]), png);
      EXPECT_EQ(bytes(v.pictures[2]), pict);  // old platform pictures pass through untouched
    }
    if (v.id == 30) {
      EXPECT_EQ(bytes(v.pictures[0]), pict);
    }
  }
  EXPECT_EQ(ids, (std::vector<int16_t>{10, 20, 30}));
  EXPECT_EQ(counts, (std::vector<int16_t>{2, 0, 1}));
  lp.closePicLookup();
  EXPECT_FALSE(lp.open());
  EXPECT_FALSE(lp.getNextImage(true, v));
}

// The development environment is present, or not.
class withide : public appservice {
 public:
  bool development = true;
  bool isdevelopment() override { return development; }
};

TEST_F(PictureLookup, FilesThatCannotBeUsed) {
  // The failure is shown, naming the file, only with the development
  // environment.
  withide ide;
  appservice* saved = setappservice(&ide);
  for (bool development : {true, false}) {
    ide.development = development;
    testing::internal::CaptureStderr();
    lookuppicture gone(str255((folder + "/gone.df").c_str(), kCsetPlatform));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(gone.open());
    if (development)
      EXPECT_NE(shown.find(folder + "/gone.df cannot be opened as a picture lookup file"), std::string::npos) << shown;
    else
      EXPECT_EQ(shown, "");
  }
  setappservice(saved);

  lookuppicture missing(str255((folder + "/none.df").c_str(), kCsetPlatform));
  EXPECT_FALSE(missing.open());
  picFvals v;
  EXPECT_FALSE(missing.getNextImage(true, v));
  EXPECT_EQ(v.count, 0);
  EXPECT_TRUE(v.pictures[0].isempty());

  const str255 path = makefile("nogroups.df", {{1, 1, {}}}, false);
  lookuppicture lp(path);
  EXPECT_FALSE(lp.open());
}

}  // namespace
