// The seed corpora and the inputs that once failed, replayed through the
// fuzz targets of the data file engine's readers (the header and free
// lists, index blocks, record blocks, the directories, the logon block and
// the unique-lock table) and of the rows' records, whose target keeps state
// of the data layer. With the engine's tests, since what an input leaves
// behind includes the engine's trace lines of internal errors.

#include <functional>

#include "fuzz/replay.h"
#include "platform/locale.h"

#define LLVMFuzzerTestOneInput replay_header
#include "fuzz/fuzz_header.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_index
#include "fuzz/fuzz_index.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_recblock
#include "fuzz/fuzz_recblock.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_slotdir
#include "fuzz/fuzz_slotdir.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_logon
#include "fuzz/fuzz_logon.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_record
#include "fuzz/fuzz_record.cpp"
#include "platform/tests/tempdir.h"
#undef LLVMFuzzerTestOneInput

namespace {

class DataFuzzReplay : public ::testing::TestWithParam<fuzzreplay::target> {};

TEST_P(DataFuzzReplay, EveryKeptInputRunsThrough) { fuzzreplay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Data, DataFuzzReplay,
                         ::testing::Values(fuzzreplay::target{"fuzz_header", fuzzheader::replay_header},
                                           fuzzreplay::target{"fuzz_index", fuzzindex::replay_index},
                                           fuzzreplay::target{"fuzz_recblock", fuzzrecblock::replay_recblock},
                                           fuzzreplay::target{"fuzz_slotdir", fuzzslotdir::replay_slotdir},
                                           fuzzreplay::target{"fuzz_logon", fuzzlogon::replay_logon},
                                           fuzzreplay::target{"fuzz_record", fuzzrecord::replay_record}),
                         [](const ::testing::TestParamInfo<fuzzreplay::target>& info) {
                           return std::string(info.param.name + 5);
                         });

// A child that ran to its end ("done") and reported nothing else; what it
// reported is shown as what went wrong.
void expectdone(int status, std::vector<std::string> lines, const char* what) {
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died on " << (lines.empty() ? "(none)" : lines.back());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "done");
  lines.pop_back();
  EXPECT_TRUE(lines.empty()) << lines.size() << what << ", first: " << lines.front();
}

// The directory target keeps its file open from input to input, also after
// an input that wrote to it: every input's answers must be the ones it gives
// after an input that did nothing, whatever input ran before it.
TEST(FuzzSlotdirReplay, AnswersDoNotDependOnTheInputBefore) {
  const std::vector<std::filesystem::path> inputs = fuzzreplay::inputsof("fuzz_slotdir");
  ASSERT_FALSE(inputs.empty());
  std::vector<std::string> lines;
  const int status = fuzzreplay::inchild(
      [&](int fd) {
        std::vector<std::vector<uint8_t>> bytes;
        for (const auto& p : inputs) bytes.push_back(fuzzreplay::readall(p));
        auto answers = [](const std::vector<uint8_t>& b) {
          fuzzslotdir::replay_slotdir(b.data(), b.size());
          return fuzzslotdir::gAnswers;
        };
        for (size_t a = 0; a < bytes.size(); ++a) {
          answers({});
          const uint64_t alone = answers(bytes[a]);
          for (size_t before = 0; before < bytes.size(); ++before) {
            answers(bytes[before]);
            if (answers(bytes[a]) != alone)
              fuzzreplay::sayline(fd, inputs[a].filename().string() + " after " + inputs[before].filename().string());
          }
        }
        fuzzreplay::sayline(fd, "done");
      },
      lines);
  expectdone(status, lines, " answers changed");
}

// The directory target writes each input's file from an image it patches
// in place and puts back afterwards, instead of copying the sound image for
// every input: after every kept input, whatever it patched, wrote or left
// open, both images the target writes from are the sound ones again, byte
// for byte (a patch not taken off would start the next input from another
// input's bytes).
TEST(FuzzSlotdirReplay, EveryInputLeavesTheSoundImages) {
  const std::vector<std::filesystem::path> inputs = fuzzreplay::inputsof("fuzz_slotdir");
  ASSERT_FALSE(inputs.empty());
  std::vector<std::string> lines;
  const int status = fuzzreplay::inchild(
      [&](int fd) {
        // After the kept inputs, patches that overlap each other (bytes
        // 100-107 and 104-111 of the first target block, then the header's
        // pointers twice), taken each of the three ways.
        std::vector<std::vector<uint8_t>> bytes;
        for (const auto& p : inputs) bytes.push_back(fuzzreplay::readall(p));
        for (uint8_t first : {uint8_t{0x00}, uint8_t{0xC0}, uint8_t{0xE0}}) {
          std::vector<uint8_t> b = {first};
          for (const uint8_t at : {uint8_t{100}, uint8_t{104}}) {
            b.insert(b.end(), {1, 0, at, 8});
            b.insert(b.end(), 8, static_cast<uint8_t>(at + 1));
          }
          for (const uint8_t at : {uint8_t{0}, uint8_t{6}}) {
            b.insert(b.end(), {0, 0, at, 12});
            b.insert(b.end(), 12, static_cast<uint8_t>(at + 0x80));
          }
          bytes.push_back(b);
        }
        for (size_t i = 0; i < bytes.size(); ++i) {
          fuzzslotdir::replay_slotdir(bytes[i].data(), bytes[i].size());
          const std::string name = i < inputs.size() ? inputs[i].filename().string() : "overlapping patches";
          if (fuzzslotdir::gFresh.bytes() != fuzzslotdir::gImage)
            fuzzreplay::sayline(fd, "the fresh image changed after " + name);
          if (fuzzslotdir::gKept && fuzzslotdir::gKeptWork.bytes() != fuzzslotdir::gKeptImage)
            fuzzreplay::sayline(fd, "the kept image changed after " + name);
        }
        fuzzreplay::sayline(fd, "done");
      },
      lines);
  expectdone(status, lines, " images not put back");
}

// An index definition read anew whose keys no longer fit a row's key buffer
// (the slot directory's index header damaged by another user's write, as
// the first kept input leaves it) takes that index's key buffers from the
// rows: the next input's rename builds no key past a buffer.
TEST(FuzzSlotdirReplay, NoKeyBufferOutgrowsItsIndex) {
  const std::filesystem::path regress = fuzzreplay::fuzzfolder() / "regress" / "fuzz_slotdir";
  std::vector<std::string> lines;
  const int status = fuzzreplay::inchild(
      [&](int fd) {
        for (const char* input : {"longer-key-1-read", "longer-key-2-rename"}) {
          const std::vector<uint8_t> b = fuzzreplay::readall(regress / input);
          fuzzslotdir::replay_slotdir(b.data(), b.size());
          tqdbase* db = fuzzslotdir::gKept;
          if (!db) continue;
          for (tqslot* slot : {db->hsslot, db->hislot})
            for (crbtype* row = slot ? slot->crbs() : nullptr; row; row = row->slotnext())
              for (crbind* ib = row->indexes(); ib; ib = ib->next)
                if (ib->index &&
                    (ib->index->keylen() > crbind::kKeyMax || ib->index->key().getkeylen() > crbind::kKeyMax))
                  fuzzreplay::sayline(fd,
                                      std::string("after ") + input + ": a key buffer of an index with longer keys");
        }
        fuzzreplay::sayline(fd, "done");
      },
      lines);
  expectdone(status, lines, " key buffers too short");
}

// The directory target's rename stamps the renamed slot's record with the
// time, whose stored length depends on its value: an input takes the same
// way, and leaves the same file, whatever the clock says when it runs (two
// runs of the same inputs in the same order otherwise reach other code).
TEST(FuzzSlotdirReplay, AnInputLeavesTheSameFileWhateverTheClock) {
  const uint8_t rename[] = {fuzzslotdir::work(fuzzslotdir::kWalk, fuzzslotdir::kRename, false)};
  auto fileat = [&](const systemtime& clock) {
    std::vector<std::string> lines;
    const int status = fuzzreplay::inchild(
        [&](int fd) {
          setSystemTimeOverride(&clock);
          fuzzslotdir::replay_slotdir(rename, sizeof rename);
          std::string bytes;
          if (!fuzzslotdir::gKept || !fuzzslotdir::gKeptFile.readall(bytes)) fuzzreplay::sayline(fd, "no kept file");
          // The file's bytes, a line of hex digits.
          std::string hex;
          for (unsigned char c : bytes) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
          fuzzreplay::sayline(fd, hex);
          fuzzreplay::sayline(fd, "done");
        },
        lines);
    EXPECT_NE(status, -1);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.size(), 2u) << lines.front();
    return lines.empty() ? std::string() : lines.front();
  };
  const systemtime one{2020, 1, 1, 0, 0, 0};
  const systemtime other{2031, 12, 31, 23, 59, 59};
  const std::string first = fileat(one);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == fileat(other)) << "the renamed file differs with the clock";
}

// The data file targets write each input's image only where it differs from
// the one written before, while the file still holds that one: the file
// holds every image whole, also after the program's own file layer wrote
// into it (as the data manager does) or changed its length, and after a
// few bytes were written in place.
TEST(FuzzImageFile, TheFileHoldsEveryImageWhole) {
  namespace fs = std::filesystem;
  const fs::path dir = maketempdir("zemra-imagefile-");
  fs::create_directories(dir);
  const std::string path = (dir / "image.df").string();
  auto ondisk = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Writes the image through the program's file layer's own open of the file.
  auto program = [&path](auto change) {
    qfile q;
    ASSERT_EQ(q.openpath(path, 0), 0);
    change(q);
    q.close();
  };
  std::string image(8 * 512, 'a');
  fuzzfile::imagefile f;
  ASSERT_TRUE(f.write(path, image.data(), image.size()));
  EXPECT_EQ(ondisk(), image);
  // Changes in the first block, in two blocks side by side and in the last
  // byte.
  image[3] = 'b';
  image[2 * 512 + 511] = 'c';
  image[3 * 512] = 'd';
  image.back() = 'e';
  ASSERT_TRUE(f.write(path, image.data(), image.size()));
  EXPECT_EQ(ondisk(), image);
  const std::vector<std::function<void(qfile&)>> changes = {
      [](qfile& q) { EXPECT_EQ(q.write("zzzz", 1000, 4), 0); },
      [](qfile& q) { EXPECT_EQ(q.setlength(512), 0); },
      [](qfile& q) { EXPECT_EQ(q.setlength(16 * 512), 0); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    program(changes[i]);
    image[5 * 512 + static_cast<int>(i)] = 'f';
    ASSERT_TRUE(f.write(path, image.data(), image.size()));
    EXPECT_EQ(ondisk(), image);
  }
  // A few bytes in place, then the image they came from again.
  ASSERT_TRUE(f.putat(512, "xy", 2));
  std::string inplace = image;
  inplace.replace(512, 2, "xy");
  EXPECT_EQ(ondisk(), inplace);
  ASSERT_TRUE(f.write(path, image.data(), image.size()));
  EXPECT_EQ(ondisk(), image);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
