// Internal error reports: the trace line made from a report, the log file
// that is written only when it exists, and the guard against a report made
// while one is being filed.

#include "core/util/interror.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "engine/tests/progfolder.h"
#include "platform/qfile.h"

namespace {

class InternalErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    mDir = mFolder.dir.string();
    resetinterrorfile();
    clearinterrorlog();
  }
  void TearDown() override {
    setinterrortrace(mTrace);
    resetinterrorfile();
    clearinterrorlog();
  }
  std::string logfile() const { return mDir + "/INTERROR.TXT"; }
  std::string logged() const {
    std::ifstream in(logfile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  enginetest::progfolder mFolder{"interror"};
  interrortrace mTrace = setinterrortrace(nullptr);  // the trace log's, put back after
  std::string mDir;
};

TEST_F(InternalErrors, TheLineNamesNumberPlaceAndDetail) {
  const str255 text("bad \x8E", kCsetPlatform);  // a platform-set character beyond ASCII
  const std::string longplace(100, 'p');
  const struct {
    const char* place;
    int32_t number, value;
    const strxxx* text;
    std::string message, detail;
  } cases[] = {
      {"base", 3, -2, nullptr, "internal error 3 in base", "-2"},
      {"lists", 1, 0, nullptr, "internal error 1 in lists", "0"},
      {"base", 4, 99, &text, "internal error 4 in base", "bad \x8E"},  // the text, not the value
      {longplace.c_str(), 2, 5, nullptr, "internal error 2 in " + std::string(80, 'p'), "5"},
  };
  std::ofstream(logfile()).flush();  // the file exists: lines are appended
  std::string expected;
  for (const auto& c : cases) {
    clearinterrorlog();
    gReportInternalError(c.place, c.number, c.value, c.text);
    const auto log = interrorlog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, c.message);
    EXPECT_EQ(log[0].detail, c.detail);
    expected += c.message + ": " + c.detail + "\r";
  }
  // In UTF-8: the platform character 0x8E is e with an acute accent.
  const std::string utf8 = "bad \xC3\xA9";
  expected.replace(expected.find("bad \x8E"), 5, utf8);
  EXPECT_EQ(logged(), expected);
}

TEST_F(InternalErrors, TheFileIsNeverCreated) {
  gReportInternalError("base", 1, 1, nullptr);
  EXPECT_FALSE(std::filesystem::exists(logfile()));
  EXPECT_EQ(interrorlog().size(), 1u);  // the trace still has the line
  // Whether the file exists is decided the first time: one made later is
  // not written until the program looks again.
  std::ofstream(logfile()).flush();
  gReportInternalError("base", 2, 2, nullptr);
  EXPECT_EQ(logged(), "");
  resetinterrorfile();
  gReportInternalError("base", 3, 3, nullptr);
  EXPECT_EQ(logged(), "internal error 3 in base: 3\r");
}

// A report made by the work of filing another is dropped, not filed inside
// it (nor waited for).
TEST_F(InternalErrors, AReportWhileOneIsFiledIsDropped) {
  static int calls = 0;
  calls = 0;
  setinterrortrace([](const interrorreport& r) {
    ++calls;
    gReportInternalError("trace", 9, r.number, nullptr);
  });
  gReportInternalError("base", 1, 0, nullptr);
  gReportInternalError("base", 2, 0, nullptr);
  EXPECT_EQ(calls, 2);
  const auto log = interrorlog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].source, "base");
  EXPECT_EQ(log[1].number, 2);
}

}  // namespace
