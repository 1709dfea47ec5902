// Old picture lookup files: a data file with the group and picture slots
// read row by row in group order with its pictures intact (old platform
// pictures included), and files that cannot be used.

#include "app/piclookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "icons/tests/datafilemaker.h"
#include "icons/tests/iconfx.h"

namespace {

using row = datafilemaker::record;

class PictureLookup : public iconfx::folderfx {
 protected:
  // A data file with the picture slot and (unless left out) the group slot.
  str255 makefile(const char* file, const std::vector<row>& rows, bool groups = true) {
    const str255 path = at(file);
    EXPECT_TRUE(datafilemaker::older(path, rows, groups)) << file;
    return path;
  }

};

using iconfx::bytes;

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
