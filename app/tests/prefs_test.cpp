// The program's preferences in group 0 of the configuration store, and the
// serial port profile files, on stores and files made in a program folder of
// the test's own.

#include "app/prefs.h"

#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/text/csetclass.h"
#include "core/util/config.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "engine/tests/progfolder.h"
#include "library/fmtref.h"
#include "platform/qfile.h"
#include "print/portprofile.h"

namespace {

using bytes = std::vector<uchar>;

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    mDir = mFolder.dir.string();
  }
  void TearDown() override { fmtref::smAllowEditIfNotCheckedOut = 0; }
  int32_t stored(int32_t item) {
    int32_t v = -1;
    CFGgetConfigLong(cfgPrefs, item, v, -1);
    return v;
  }
  enginetest::progfolder mFolder{"prefs"};
  std::string mDir;
};

TEST_F(Prefs, AFreshStoreGivesTheDefaults) {
  CFGzemraPrefs prefs;
  prefs.load();
  const struct {
    CFGprefFlag flag;
    bool on;
  } flags[] = {{prefCentimetres, true}, {prefSecondFlag, true}, {prefComponents, false},
               {prefHelpBar, false},    {prefSixthFlag, false}, {prefOemCharset, false}};
  for (const auto& f : flags) EXPECT_EQ(prefs.getFlag(f.flag), f.on) << f.flag;
  EXPECT_TRUE(prefs.getTips(prefToolbarTips));
  EXPECT_TRUE(prefs.getTips(prefWindowTips));
  EXPECT_EQ(prefs.getLong(1032), 0);  // the Java options are not used
  EXPECT_EQ(prefs.getLong(1034), 33554432);
}

TEST_F(Prefs, ASaveWritesOnlyWhatThePreferencesOwn) {
  CFGsetConfigLong(cfgPrefs, 1007, 0xFF);  // bits 2 and 5 are not the preferences'
  CFGsetConfigLong(cfgPrefs, 1016, 5);     // a flag: any value but 0 is 1
  CFGsetConfigLong(cfgPrefs, 1025, 9);
  CFGzemraPrefs prefs;
  prefs.load();
  EXPECT_EQ(prefs.getLong(1007), 0xDB);
  EXPECT_EQ(prefs.getLong(1016), 1);
  EXPECT_EQ(fmtref::smAllowEditIfNotCheckedOut, 1);

  // Stored by other means after the load: load-only items, and items other
  // parts of the program keep (the web server's port, set by the port
  // configuration file or the server dialog).
  const struct {
    int32_t item;
    int32_t value;
  } others[] = {{1015, 0}, {1024, 0}, {1025, 0}, {1026, 7}, {1018, 44}, {1019, 3}, {1023, 9}};
  for (const auto& o : others) CFGsetConfigLong(cfgPrefs, o.item, o.value);
  CFGsetConfigString(cfgPrefs, cfgPrefWebPort, str255("5912", kCsetPlatform));
  prefs.setFlag(prefHelpBar, false);
  prefs.setFlag(prefOemCharset, false);
  ASSERT_EQ(prefs.save(), 0);
  for (const auto& o : others) EXPECT_EQ(stored(o.item), o.value) << o.item;
  str255 port;
  CFGgetConfigString(cfgPrefs, cfgPrefWebPort, port, str255());
  EXPECT_EQ(port.view(), "5912");
  EXPECT_EQ(stored(1007), 0x4B);  // bits 0, 1, 3 and 6 of the six, nothing else
  EXPECT_EQ(stored(1016), 1);
  EXPECT_EQ(stored(1009), 3);  // written, as every item the preferences own
}

// --------------------------------------------------------- port profile files

class PortProfile : public Prefs {
 protected:
  int16_t readfrom(const bytes& content, tagDCB& dcb) {
    const std::string path = mDir + "/profile";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    qfile f;
    EXPECT_EQ(f.openpath(path, 1), 0);
    const int16_t err = readProfileData(f, dcb);
    f.close();
    return err;
  }
};

bytes record80() {
  bytes r(80);
  for (int i = 0; i < 80; ++i) r[i] = static_cast<uchar>(i);
  return r;
}

bytes cat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A stored row of three columns: "DeDIV", the integer 7, and the 80 bytes
// 0 to 79 as a binary value.
bytes storedrow(const char* name) {
  return cat({{0x00, 0x81, 0x05}, bytes(name, name + 5), {0x67, 0x07, 0x8C, 0x50}, record80(), {0xE0}});
}

// With nobody to answer, a message goes to the standard error stream; its
// line breaks ("//") break the line there too, while the "//" of an address
// stays.
TEST(HeadlessMessage, ItsLineBreaksBreakTheLine) {
  const struct {
    const char* title;
    std::string text;
    short kind;
    const char* printed;
  } cases[] = {
      {"", "error in method m line 2//method not found", 0, "zemra: error in method m line 2\nmethod not found\n"},
      {"Ask", "one//two//three", 1, "zemra: Ask: one\ntwo\nthree: no\n"},
      {"", "see http://example", 0, "zemra: see http://example\n"},
      // A NUL in the text does not end the message.
      {"", std::string("text AB\0CD end", 14), 0, "zemra: text ABCD end\n"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(askmessage(c.kind, str255(c.title, kCsetNative),
                            str255(static_cast<short>(c.text.size()), c.text.data(), kCsetNative)));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed) << c.text;
  }
}

// A question whose text the caller made (a delete with its own question,
// made from a calculation or written out) shows that text, not the text of
// the message it stands in for; without a text of its own the message's
// text is asked. Nobody answers yet, so the answer is no.
TEST(HeadlessMessage, AQuestionShowsItsOwnText) {
  str255 own;
  rstr(8201, own);
  const std::string standard = "zemra: " + std::string(own.view()) + " (8201): no\n";
  const struct {
    const char* text;
    std::string printed;
  } cases[] = {
      {"really delete rex?", "zemra: really delete rex?: no\n"},
      {"one//two", "zemra: one\ntwo: no\n"},
      {"", standard},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(noyesText(8201, str255(c.text, kCsetNative), 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed) << c.text;
  }
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(noyesWithIcon(8201, 0));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), standard);
}

// A text for the message window goes where the shell's messages go, with
// the number it was made from, just as the message of that number would.
TEST(HeadlessMessage, AMessageWindowTextComesWithItsNumber) {
  ::testing::internal::CaptureStderr();
  messText(1588, str255("field 7 has no component", kCsetNative), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zemra: field 7 has no component (1588)\n");
  str255 own;
  rstr(1588, own);
  ::testing::internal::CaptureStderr();
  mess(1588, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zemra: " + std::string(own.view()) + " (1588)\n");
}

// A message's text: its own text when it has one, else that of its
// number (less 100000 above it): none for 0, the last error's text for 101,
// a string from 100 to 65535, and for other numbers string 1499 naming it.
TEST(HeadlessMessage, AMessagesTextComesFromItsNumberOrItsOwnText) {
  str255 s8201, s1499;
  rstr(8201, s8201);
  rstr(1499, s1499);
  const std::string numbered = std::string(s1499.view());
  auto named = [&](const char* n) {
    std::string t = numbered;
    t.replace(t.find('$'), 1, n);
    return t;
  };
  const str255 own("my own words", kCsetNative);
  const struct {
    int32_t number;
    const strxxx* text;
    std::string shown;
  } cases[] = {
      {8201, nullptr, std::string(s8201.view())},
      {108201, nullptr, std::string(s8201.view())},
      {8201, &own, "my own words"},
      {0, nullptr, ""},
      {42, nullptr, named("42")},
      {-7, nullptr, named("-7")},
      {70000, nullptr, named("70000")},
  };
  for (const auto& c : cases) {
    str255 out;
    getmidsp(c.number, c.text, out);
    EXPECT_EQ(std::string(out.view()), c.shown) << c.number;
  }
  const str255 was(errstring);
  errstring.set("the file is locked", kCsetNative);
  str255 out;
  getmidsp(101, nullptr, out);
  EXPECT_EQ(std::string(out.view()), "the file is locked");
  errstring.set(was);
}

TEST_F(PortProfile, BothFormsGiveTheSettingsRecord) {
  const bytes dediv = cat({{'D', 'e', 'D', 'I', 'V'}, bytes(27, 0xAA), record80(), {1, 2, 3}});
  const bytes vtr = cat({{'V', 'T', 'R', '4', '0'}, storedrow("DeDIV")});
  for (const bytes* form : {&dediv, &vtr}) {
    tagDCB dcb;
    std::memset(dcb.bytes, 0xFF, sizeof dcb.bytes);
    ASSERT_EQ(readfrom(*form, dcb), 0);
    EXPECT_EQ(bytes(dcb.bytes, dcb.bytes + 80), record80());
  }
}

TEST_F(PortProfile, WhatIsNotAProfileLeavesTheRecord) {
  clearinterrorlog();
  const struct {
    const char* name;
    bytes content;
    int16_t result;
    int32_t interror;  // the number of the "base" report, 0 none
  } cases[] = {
      {"other header", cat({{'X', 'e', 'D', 'I', 'V'}, bytes(200, 0)}), kErrNotPortProfile, 0},
      {"row not named DeDIV", cat({{'V', 'T', 'R', '4', '0'}, storedrow("DeDIX")}), kErrNotPortProfile, 0},
      {"header only", {'V', 'T', 'R', '4', '0'}, 1, 3},
      {"DeDIV cut short", cat({{'D', 'e', 'D', 'I', 'V'}, bytes(40, 0)}), kErrEndOfFile, 0},
      {"shorter than a header", {'D', 'e'}, kErrEndOfFile, 0},
  };
  for (const auto& c : cases) {
    clearinterrorlog();
    tagDCB dcb;
    std::memset(dcb.bytes, 0x5A, sizeof dcb.bytes);
    EXPECT_EQ(readfrom(c.content, dcb), c.result) << c.name;
    if (c.result != kErrEndOfFile) {
      EXPECT_EQ(bytes(dcb.bytes, dcb.bytes + 80), bytes(80, 0x5A)) << c.name;
    }
    const auto log = interrorlog();
    ASSERT_EQ(log.size(), c.interror ? 1u : 0u) << c.name;
    if (c.interror) {
      EXPECT_EQ(log[0].source, "base");
      EXPECT_EQ(log[0].number, c.interror);
      EXPECT_EQ(log[0].value, 0);  // the bytes after the header
    }
  }
}

}  // namespace
