#pragma once
// What the icon file tests share: a temporary folder for the files, the
// data manager stopped after each test, the stored bytes of a picture
// value and a page's list read back as (name, page id) pairs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/dmanager.h"
#include "platform/tests/tempdir.h"

namespace iconfx {

class folderfx : public ::testing::Test {
 protected:
  void SetUp() override {
    if (gman || dmclient.manager()) GTEST_SKIP() << "a data manager is running already";
    folder = maketempdir("icons");
    ASSERT_FALSE(folder.empty());
  }
  void TearDown() override {
    if (gman) dmDisconnect(&dmclient);
    if (!folder.empty()) (void)!std::system(("rm -rf '" + folder + "'").c_str());
  }
  str255 at(const char* file) const { return str255((folder + "/" + file).c_str(), kCsetPlatform); }

  std::string folder;
};

inline std::vector<uchar> bytes(const fldval& v) {
  fldval c(v);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  c.getbinary(p, n, lock);
  return p ? std::vector<uchar>(p, p + n) : std::vector<uchar>();
}

// The lines of a page list: (text, value).
inline std::vector<std::pair<std::string, int32_t>> pagelines(qlist& list) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (int32_t l = 1; l <= list.linecnt(); l++) {
    str255 text;
    int32_t value = 0;
    list.getline(l, &text);
    list.getline(l, value);
    out.emplace_back(std::string(text.view()), value);
  }
  return out;
}

}  // namespace iconfx
