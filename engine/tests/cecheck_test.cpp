// Checks of calculations the web client runs itself.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/notation/tqitemref.h"
#include "engine/calc/cecheck.h"
#include "engine/method/sqctype.h"
#include "tokfixture.h"

namespace {

class CeCheck : public TokFixture {
 protected:
  // Tokenises the text and checks it; the error text in why.
  bool check(const std::string& text, std::string* why = nullptr, short kind = kTokCalc) {
    const bytes b = tok(kind, text);
    str255 err;
    const bool ok = isCEvalid(loc, kind, b.data(), static_cast<int32_t>(b.size()), err);
    if (why) *why = std::string(err.view());
    return ok;
  }
};

TEST_F(CeCheck, FunctionsOutsideTheClientsListAreRefusedByName) {
  EXPECT_TRUE(check("abs(a)+len('x')"));
  std::string why;
  EXPECT_FALSE(check("a+sys(1)", &why));
  EXPECT_NE(why.find("SYS"), std::string::npos) << why;
  // A function directly inside another one is checked too.
  EXPECT_FALSE(check("abs(sys(1))", &why));
  EXPECT_NE(why.find("SYS"), std::string::npos) << why;
  EXPECT_TRUE(check("abs(abs(a))"));
}

TEST_F(CeCheck, ReferencesByKind) {
  EXPECT_TRUE(check("a+b"));  // local variables
  std::string why;
  declare(5, "orders", {"code", "total"});
  EXPECT_FALSE(check("orders.code", &why));
  EXPECT_NE(why.find("code"), std::string::npos) << why;
  struct {
    int16_t number;
    bool ok;
  } hashes[] = {{115, true}, {63, true}, {70, false}, {117, false}};
  for (const auto& h : hashes) {
    fldfnxn ref;
    ref.set(loc, kFnHash, h.number);
    str255 err;
    EXPECT_EQ(ref.isCEvalid(err), h.ok) << h.number;
  }
}

TEST_F(CeCheck, Whitelists) {
  EXPECT_TRUE(isFunctionCEvalid(16));
  EXPECT_FALSE(isFunctionCEvalid(42));
  EXPECT_FALSE(isFunctionCEvalid(14));
  EXPECT_FALSE(isFunctionCEvalid(190));
  EXPECT_TRUE(isAnumCEvalid(5));
  EXPECT_FALSE(isAnumCEvalid(2));
  EXPECT_TRUE(isAnumCEvalid(1129));
  // An empty text passes.
  str255 err;
  EXPECT_TRUE(isCEvalid(loc, kTokCalc, nullptr, 0, err));
}

TEST_F(CeCheck, NotationChainsByAttribute) {
  str255 err;
  {
    tqitemref item(tqitemref::kPlainItem, new tqitemref(tqitemref::kPlainItem, nullptr, 5), 1);
    EXPECT_TRUE(item.isCEvalid(loc, err));
  }
  {
    tqitemref item(tqitemref::kPlainItem, new tqitemref(tqitemref::kPlainItem, nullptr, 2), 1);
    EXPECT_FALSE(item.isCEvalid(loc, err));
    EXPECT_EQ(std::string(err.view()).find("the web client has no attribute"), 0u);
  }
  {
    // From 60 on under a resolved parent without attributes of its own the
    // number is tested as well.
    tqitemref item(tqitemref::kPlainItem, new tqitemref(tqitemref::kPlainItem, nullptr, 5), 70);
    EXPECT_FALSE(item.isCEvalid(loc, err));
  }
}

// Method lines: the command must be in the client-executable command list,
// then its field operands and main parameter must pass.
TEST_F(CeCheck, MethodLines) {
  declare(5, "orders", {"code", "total"});
  const struct {
    uint16_t cmd;
    const char* main;
    const char* field;  // the first field operand
    bool ok;
    const char* reason;  // a part of the error text
  } cases[] = {
      {1, "a+1", "x", true, ""},
      {1, "a+sys(1)", "x", false, "SYS"},
      {1, "a+1", "orders.code", false, "code"},
      {27, "", nullptr, true, ""},       // no data: passes whatever the command
      {2, "", "x", false, "choose output"},  // not in the list
      {41, "orders.total", nullptr, false, "total"},
  };
  for (const auto& c : cases) {
    sqctype1 line(c.cmd);
    int32_t es = 0, ee = 0;
    if (*c.main) {
      ASSERT_EQ(line.toksqs(0, loc, 1, kCsetNative, reinterpret_cast<const uchar*>(c.main),
                            static_cast<int32_t>(std::strlen(c.main)), es, ee),
                0);
    }
    if (c.field) {
      fldfnxn ref;
      ASSERT_TRUE(tqclientnames::findname(loc, s255(c.field), ref, 0)) << c.field;
      line.setsqfd(loc, ref);
    }
    line.syncdata();
    str255 err;
    EXPECT_EQ(line.isCEvalid(loc, err), c.ok) << c.cmd << " " << c.main;
    EXPECT_NE(std::string(err.view()).find(c.reason), std::string::npos) << err.view();
  }
}

}  // namespace
