// The clipboard's in-process store: sets of flavours written together,
// readers that never see half a set, and a system clipboard that refuses.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/clipboard.h"

namespace {

constexpr clipflavour kPrivate = clipcode('Z', 'M', '0', '7');

TEST(Clipboard, FlavoursAreWrittenTogetherAndReadBackSeparately) {
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipText, "caf\xC3\xA9"));
  ASSERT_TRUE(clipboardput(kPrivate, std::string("\x00\x01\xFF", 3)));
  ASSERT_TRUE(clipboardfinish());
  std::string bytes;
  EXPECT_TRUE(clipboardget(kClipText, bytes));
  EXPECT_EQ(bytes, "caf\xC3\xA9");
  EXPECT_TRUE(clipboardget(kPrivate, bytes));
  EXPECT_EQ(bytes, std::string("\x00\x01\xFF", 3));
  EXPECT_FALSE(clipboardhas(kClipPicture));
  EXPECT_FALSE(clipboardget(kClipPicture, bytes));
  EXPECT_TRUE(bytes.empty());

  // A new set replaces the whole old one.
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipPicture, "pic"));
  ASSERT_TRUE(clipboardfinish());
  EXPECT_FALSE(clipboardhas(kClipText));
  EXPECT_FALSE(clipboardhas(kPrivate));
  EXPECT_TRUE(clipboardhas(kClipPicture));
}

TEST(Clipboard, ReadersSeeTheOldSetUntilTheNewOneIsFinished) {
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipText, "old"));
  ASSERT_TRUE(clipboardfinish());
  const uint32_t changes = clipboardchanges();

  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipText, "new"));
  std::string bytes;
  EXPECT_TRUE(clipboardget(kClipText, bytes));
  EXPECT_EQ(bytes, "old");
  // A write that is abandoned half-way leaves the old set.
  clipboardabandon();
  EXPECT_TRUE(clipboardget(kClipText, bytes));
  EXPECT_EQ(bytes, "old");
  EXPECT_EQ(clipboardchanges(), changes);
  // Flavours put without a started write are refused, not mixed in.
  EXPECT_FALSE(clipboardput(kClipText, "stray"));
  EXPECT_FALSE(clipboardfinish());
  EXPECT_TRUE(clipboardget(kClipText, bytes));
  EXPECT_EQ(bytes, "old");
}

// A system clipboard that refuses to write.
class refusing : public clipsystem {
 public:
  bool clear() override { return true; }
  bool put(clipflavour, const std::string&) override { return false; }
  bool finish() override { return false; }
  void abandon() override { ++abandoned; }
  bool get(clipflavour, std::string&) override { return false; }
  bool has(clipflavour) override { return false; }
  int abandoned = 0;
};

TEST(Clipboard, AnInstalledSystemClipboardIsAskedAndItsRefusalReported) {
  refusing sys;
  EXPECT_EQ(setclipboardsystem(&sys), nullptr);
  EXPECT_TRUE(clipboardclear());
  EXPECT_FALSE(clipboardput(kClipText, "x"));
  clipboardabandon();
  EXPECT_EQ(sys.abandoned, 1);
  EXPECT_FALSE(clipboardfinish());
  std::string bytes;
  EXPECT_FALSE(clipboardget(kClipText, bytes));
  EXPECT_EQ(setclipboardsystem(nullptr), &sys);
}

}  // namespace
