// The method line log: file choice, record layout, the ring and switching.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "engine/method/seqlog.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

// A global because the message callback is a plain function and cannot carry the fixture; SetUp
// empties it for each test.
std::vector<std::string> gMessages;
void capture(const std::string& text) { gMessages.push_back(text); }

// The log keeps its state in globals, so every test points the program folder at a directory of
// its own and resets that state before and after.
class SeqlogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first assertion, because TearDown runs even when SetUp fails and puts this
    // folder back.
    savedFolder = qfile::programFolder();
    dir = maketempdir("seqlog");
    ASSERT_FALSE(dir.empty());
    qfile::setProgramFolder(dir);
    // Forgets the file chosen by an earlier test, so the next record chooses a name afresh.
    seqlogrestart();
    setseqlogmessageproc(capture);
    gMessages.clear();
    seqlog = 0;
    gSeqlogLines = 0;
    gSeqlogIDEtasks = 0;
  }
  void TearDown() override {
    setseqlogmessageproc(nullptr);
    seqlogrestart();
    seqlog = 0;
    gSeqlogLines = 0;
    gSeqlogIDEtasks = 0;
    qfile::setProgramFolder(savedFolder);
    std::filesystem::remove_all(dir);
  }

  // Binary mode keeps the bytes as written, so sizes and offsets can be checked exactly. A file
  // that does not exist reads as empty.
  std::string read(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The single byte also lets a test see that an existing file was left alone.
  void touch(const std::string& name) { std::ofstream(dir + "/" + name) << "x"; }

  std::string savedFolder;
  std::string dir;
};

// A record is 200 bytes: the sequence number padded to 8, 191 for the text, and a line end.
TEST_F(SeqlogTest, RecordsAreFixedLengthWithNumberTextAndLineEnd) {
  storeseqtext(str255("lib/class/$construct/3", kCsetNative));
  storeseqtext(str255("", kCsetNative));
  const std::string file = read("SEQLOG0.TXT");
  ASSERT_EQ(file.size(), 400u);
  std::string first = std::string("0       ") + "lib/class/$construct/3";
  first.resize(199, ' ');
  first += "\n";
  EXPECT_EQ(file.substr(0, 200), first);
  // With empty text the padding still fills the record, so record n can be found at n * 200.
  std::string second = "1";
  second.resize(199, ' ');
  second += "\n";
  EXPECT_EQ(file.substr(200), second);
  // Two records but one message: the file name is announced when the file is chosen, not at each
  // write.
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0], "Your log file for this session is: //SEQLOG0.TXT");
}

// Of 250 characters 191 fit, which is 200 less the 8 of the number and the line end. The rest is
// dropped and does not run on into a second record.
TEST_F(SeqlogTest, LongTextIsCutToTheRecord) {
  const std::string longtext(250, 'x');
  str255 s(longtext.c_str(), kCsetNative);
  storeseqtext(s);
  const std::string file = read("SEQLOG0.TXT");
  ASSERT_EQ(file.size(), 200u);
  EXPECT_EQ(file.substr(8, 191), std::string(191, 'x'));
  EXPECT_EQ(file[199], '\n');
}

TEST_F(SeqlogTest, TakesTheFirstFreeNameAndKeepsItForTheRun) {
  touch("SEQLOG0.TXT");
  touch("SEQLOG1.TXT");
  storeseqtext(str255("a", kCsetNative));
  EXPECT_EQ(read("SEQLOG2.TXT").size(), 200u);
  EXPECT_EQ(read("SEQLOG0.TXT"), "x");
  // Switching off and on continues the same file at the next record.
  ASSERT_TRUE(seqlogsys(kSeqlogOff));
  // Turning the log on again neither chooses a new name nor restarts the numbering: the next
  // record is number 1 at byte 200.
  ASSERT_TRUE(seqlogsys(kSeqlogOnGrow));
  storeseqtext(str255("b", kCsetNative));
  const std::string file = read("SEQLOG2.TXT");
  ASSERT_EQ(file.size(), 400u);
  EXPECT_EQ(file.substr(200, 9), "1       b");
}

TEST_F(SeqlogTest, NumberNineHundredNinetyEightIsNeverUsed) {
  // Takes every name below the unused number, so the search for a free one runs out. It must
  // neither use 998 nor step over it to 999.
  for (int n = 0; n < kSeqlogNeverUsed; n++) touch(seqlogname(n));
  storeseqtext(str255("a", kCsetNative));
  EXPECT_FALSE(std::filesystem::exists(dir + "/SEQLOG998.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/SEQLOG999.TXT"));
  // The log stays silent for the rest of the run.
  storeseqtext(str255("b", kCsetNative));
  EXPECT_FALSE(std::filesystem::exists(dir + "/SEQLOG998.TXT"));
  EXPECT_TRUE(gMessages.empty());
}

// With 500 lines set, the ring holds records 0 to 500, which makes 501.
TEST_F(SeqlogTest, RingOfCode3000OverwritesRecordZero) {
  ASSERT_TRUE(seqlogsys(kSeqlogOnRing));
  EXPECT_EQ(seqlog, 1);
  EXPECT_EQ(gSeqlogLines, 500);
  // The texts equal the sequence numbers 0 to 501, so each record shows which write it came from.
  for (int i = 0; i < 502; i++) storeseqtext(str255(std::to_string(i).c_str(), kCsetNative));
  const std::string file = read("SEQLOG0.TXT");
  ASSERT_EQ(file.size(), 501u * 200u);
  // The 502nd record went to record 0 with sequence number 501.
  EXPECT_EQ(file.substr(0, 11), "501     501");
  // The last record, at byte 100000, still holds write 500: only the oldest record was replaced.
  EXPECT_EQ(file.substr(500 * 200, 11), "500     500");
}

// The argument of seqlogwanted tells whether an IDE task is asking. Such tasks need their own
// switch besides the log being on, and an unknown code is refused and leaves the log off.
TEST_F(SeqlogTest, SwitchingCodesAndIDETasks) {
  EXPECT_FALSE(seqlogsys(2999));
  EXPECT_FALSE(seqlogwanted(false));
  ASSERT_TRUE(seqlogsys(kSeqlogOnGrow));
  // A line count of 0 means the file grows without wrapping.
  EXPECT_EQ(gSeqlogLines, 0);
  EXPECT_TRUE(seqlogwanted(false));
  EXPECT_FALSE(seqlogwanted(true));
  ASSERT_TRUE(seqlogsys(kSeqlogIDEOn));
  EXPECT_TRUE(seqlogwanted(true));
  ASSERT_TRUE(seqlogsys(kSeqlogIDEOff));
  EXPECT_FALSE(seqlogwanted(true));
  ASSERT_TRUE(seqlogsys(kSeqlogOff));
  EXPECT_FALSE(seqlogwanted(false));
}

TEST_F(SeqlogTest, UnopenableFileTurnsTheLogOff) {
  storeseqtext(str255("a", kCsetNative));
  ASSERT_EQ(gMessages.size(), 1u);
  // The name is already chosen, so the next write has to open this file again; it must report
  // failure and not create a new one.
  std::filesystem::remove(dir + "/SEQLOG0.TXT");
  storeseqtext(str255("b", kCsetNative));
  ASSERT_EQ(gMessages.size(), 2u);
  EXPECT_EQ(gMessages[1], "Can not open log file");
  storeseqtext(str255("c", kCsetNative));
  // The third write adds no message, because the failure has turned the log off.
  EXPECT_EQ(gMessages.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir + "/SEQLOG0.TXT"));
}

}  // namespace
