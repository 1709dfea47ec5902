// File errors turned into messages: which codes have one, the name in the
// text, and the codes left as they are.

#include <gtest/gtest.h>

#include "core/util/fileerrs.h"
#include "core/util/resources.h"

namespace {

TEST(FileErrors, ACodeWithAMessageBecomes101WithTheNameInTheText) {
  struct errcase {
    int16_t code;
    uchar opening, creating;
    int32_t message;  // 0: none, the code stays
  };
  for (const errcase& c : {errcase{1201, 1, 0, 227}, errcase{1001, 1, 0, 221}, errcase{1002, 0, 1, 222},
                           errcase{1205, 0, 1, 231}, errcase{1205, 1, 0, 232}, errcase{1223, 1, 0, 235},
                           errcase{1001, 0, 0, 0}, errcase{1546, 1, 0, 0}}) {
    errstring.clear();
    int16_t code = c.code;
    fileerrstring(code, str255("data.df1", kCsetNative), c.opening, c.creating);
    if (c.message == 0) {
      EXPECT_EQ(code, c.code);
      EXPECT_TRUE(errstring.empty()) << c.code;
      continue;
    }
    EXPECT_EQ(code, kErrMessageInText);
    EXPECT_EQ(fileerrcode(), c.code);
    str255 text;
    rstr(c.message, text);
    ASSERT_FALSE(text.empty()) << c.message;
    const std::string said(errstring.view());
    EXPECT_NE(said.find("data.df1"), std::string::npos) << said;
    EXPECT_EQ(said.find('$'), std::string::npos) << said;
  }
}

}  // namespace
