// Single bytes flipped in a library file made through the library
// interface: in its class records (every copy is either refused, at its
// open or at the first use of a class, or shows each class as it was made,
// with its name, type and the whole of its class row), in the methods of
// its classes (refused, or every call runs) and in its header's settings
// (refused, or every setting reads as the kind of value it was made with).
// A flip that turns stored bytes into another well-formed value (a letter
// of a method's text, a date) cannot be told from the bytes and is only
// counted.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbitem.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

class Flips : public libenginefx {
 protected:
  // What a class reads back as: name, type, class row.
  struct seen {
    std::string name;
    fmtty type = 0;
    std::vector<uchar> row;
  };

  // Every class of a library by number, or the error that refused it; 0
  // when every class read.
  static short readall(tqappfileStd& lib, const std::vector<int32_t>& numbers, std::vector<seen>& out) {
    out.clear();
    classdir dir(&lib);
    for (int32_t n : numbers) {
      std::shared_ptr<crbtype> row;
      if (const short err = lib.load(n, row, 1)) return err;
      seen s;
      str255 name;
      dir.getname(n, name);
      s.name = std::string(name.view());
      dir.getty(n, s.type);
      fldval v;
      dir.getinfo(n, 11, v);
      s.row = binval(v);
      lib.unload(n);
      out.push_back(std::move(s));
    }
    return 0;
  }
};

TEST_F(Flips, AFlippedByteIsRefusedOrLeavesEveryClassWhole) {
  std::vector<int32_t> numbers;
  {
    auto lib = make("made.lbs");
    classdir dir(lib.get());
    int32_t n = 0;
    for (const char* name : {"Code_one", "Code_two", "Code_three"}) {
      ASSERT_EQ(dir.insert(nm(name), kFmtCode, n), 0);
      storetext(lib.get(), n, 0, 1, "$m", "set #1 to 0\nwhile #1<2\nset #1 to #1+1\nend while");
      numbers.push_back(n);
    }
    ASSERT_EQ(dir.insert(nm("Startup_Task"), kFmtTask, n), 0);
    storetext(lib.get(), n, 0, 0, "$construct", "call Code_one/$m\ncall Code_two/$m\ncall Code_three/$m");
    numbers.push_back(n);
    ASSERT_EQ(dir.insert(nm("wMain"), kFmtWindow, n), 0);
    numbers.push_back(n);
    numbers.push_back(256);
    ASSERT_EQ(lib->close(), 0);
  }
  const std::vector<uchar> original = file("made.lbs");
  std::vector<seen> made;
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "made.lbs"), 0);
    ASSERT_EQ(readall(lib, numbers, made), 0);
  }
  // Every 3rd byte of the record blocks of the class slot (those owned by
  // the slot of the block that holds a class's record), but for the free
  // space inside them (runs of zeros); the other blocks are the data
  // file's, whose own tests flip them.
  static const char kName[] = "Startup_Task";
  std::vector<size_t> at;
  const auto isrecords = [&](size_t b) { return original[b + 510] == 0x81 && original[b + 511] == 0x81; };
  size_t owner = 0;
  for (size_t b = 512; b + 512 <= original.size() && !owner; b += 512)
    if (isrecords(b) && std::search(original.begin() + static_cast<std::ptrdiff_t>(b),
                                    original.begin() + static_cast<std::ptrdiff_t>(b + 510), kName,
                                    kName + sizeof kName - 1) != original.begin() + static_cast<std::ptrdiff_t>(b + 510))
      owner = b;
  ASSERT_NE(owner, 0u);
  for (size_t b = 512; b + 512 <= original.size(); b += 512) {
    if (!isrecords(b) || !std::equal(original.begin() + static_cast<std::ptrdiff_t>(b),
                                     original.begin() + static_cast<std::ptrdiff_t>(b + 4),
                                     original.begin() + static_cast<std::ptrdiff_t>(owner)))
      continue;
    for (size_t k = b; k < b + 512; k += 3) {
      size_t zeros = 0;
      while (k + zeros < b + 512 && original[k + zeros] == 0 && zeros < 16) ++zeros;
      if (zeros < 16) at.push_back(k);
    }
  }
  int refused = 0, same = 0, othervalue = 0;
  std::vector<size_t> silent;
  for (size_t flip : at) {
    std::vector<uchar> bytes = original;
    bytes[flip] ^= 0xFF;
    writefile("copy.lbs", bytes);
    tqappfileStd lib;
    std::vector<seen> got;
    if (openlib(lib, "copy.lbs") != 0 || readall(lib, numbers, got) != 0) {
      ++refused;
      continue;
    }
    bool whole = true, equal = true;
    for (size_t k = 0; k < made.size(); ++k) {
      whole = whole && got[k].name == made[k].name && got[k].type == made[k].type &&
              got[k].row.size() == made[k].row.size();
      equal = equal && got[k].row == made[k].row;
    }
    if (!whole)
      silent.push_back(flip);
    else if (equal)
      ++same;
    else
      ++othervalue;
  }
  EXPECT_TRUE(silent.empty()) << silent.size() << " flips read as a class cut short or renamed, the first at "
                              << (silent.empty() ? 0 : silent.front());
  EXPECT_GT(refused, 0);
  RecordProperty("refused", refused);
  RecordProperty("same", same);
  RecordProperty("othervalue", othervalue);
}

// The places of the bytes that give a method line's operands their shape
// (the length of the special fields, each item's lead byte and length, the
// count of a run of absent columns, the end marker), in the lines of a
// method record; a line's header and the data inside items are left out.
std::vector<size_t> operandshape(const uchar* lines, int32_t size) {
  std::vector<size_t> at;
  int32_t pos = 1;
  while (pos + 3 <= size) {
    const int32_t header = lines[pos + 2] == 254 ? 5 : lines[pos + 2] == 255 ? 7 : 3;
    uint16_t command = 0;
    int32_t length = 0;
    sqctype::getsqc(lines + pos, command, length);
    if (length < header || pos + length > size) break;
    const int32_t data = pos + header, end = pos + length;
    if (end > data) {
      at.push_back(static_cast<size_t>(data));
      for (int32_t p = data + 1 + lines[data]; p < end;) {
        const uchar b = lines[p];
        at.push_back(static_cast<size_t>(p));
        if (crbitem::isend(b)) break;
        if (crbitem::isrun(b)) {
          at.push_back(static_cast<size_t>(p + 1));
          p += 2;
        } else if (crbitem::leadclass(b) == crbtype::kClassVariable) {
          short off = 0;
          int32_t n = 0;
          if (!crbtype::getvlenofflen(lines + p, end - p, off, n)) break;
          for (short k = 1; k < off; ++k) at.push_back(static_cast<size_t>(p + k));
          p += off + n;
        } else if (crbitem::leadclass(b) == crbtype::kClassFixed) {
          p += 1 + getdftlen(crbitem::leadtype(b));
        } else {
          p += 1;
        }
      }
    }
    pos += length;
  }
  return at;
}

// Single bytes flipped in the operands of the method lines of a library
// whose methods loop and call one another: each copy is refused (at its
// open, or with an error of its run) or runs every call, in a few
// milliseconds. A line whose operands do not read as its command's (a
// column holding another kind of value, a record cut short) is refused
// before the method runs, where it ran as another line: a call skipped
// without a word, a loop that never ended.
TEST_F(Flips, AFlippedOperandByteIsRefusedOrRunsEveryCall) {
  constexpr int kCallees = 6;
  std::string calls = "set #S1 to ''\n";
  int32_t runner = 0;
  std::vector<std::vector<uchar>> methods;
  {
    auto lib = make("made.lbs");
    classdir dir(lib.get());
    std::vector<int32_t> classes;
    int32_t n = 0;
    for (int k = 1; k <= kCallees; ++k) {
      const std::string name = "Code_" + std::to_string(k);
      ASSERT_EQ(dir.insert(nm(name), kFmtCode, n), 0);
      storetext(lib.get(), n, 0, 1, "$m",
                "set #1 to 0\nwhile #1<2\nset #1 to #1+1\nend while\nset #S1 to concat(#S1,'" +
                    std::string(1, static_cast<char>('a' + k - 1)) + "')");
      calls += "call " + name + "/$m\n";
      classes.push_back(n);
    }
    ASSERT_EQ(dir.insert(nm("Runner"), kFmtCode, runner), 0);
    storetext(lib.get(), runner, 0, 1, "$go", calls + "return #S1");
    classes.push_back(runner);
    for (int32_t cls : classes) {
      instfmt view(fmtref{lib.get(), cls});
      for (short i = 0; i < view.getscnt(0); ++i) {
        seqnrec1 rec;
        if (view.getseqnrec1(0, i, rec) && rec.getsize() > 1)
          methods.emplace_back(rec.bytes(), rec.bytes() + rec.getsize());
      }
    }
    ASSERT_EQ(lib->close(), 0);
  }
  ASSERT_EQ(methods.size(), static_cast<size_t>(kCallees + 1));
  // What one copy does, in a child process of its own (a run that never
  // ends is stopped by the alarm): 0 ran every call, 1 refused, 2 ran but
  // gave a result of another length without an error.
  const auto runcopy = [this, runner](const std::vector<uchar>& bytes, std::string* result) {
    writefile("copy.lbs", bytes);
    int pipefd[2];
    if (::pipe(pipefd) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipefd[0]);
      ::alarm(3);
      gman = nullptr;  // the parent's, with its open files: never used here
      tqappfileStd lib;
      if (openlib(lib, "copy.lbs") != 0) ::_exit(1);
      auto* s = new tqcSeqn(fmtref{&lib, runner}, 0, 1);
      mainStack->push(s);
      fldval got;
      int32_t code = 0;
      str255 text;
      mainStack->exec1(s, &got, code, text);
      str255 out;
      got.getchar(out, 0);
      (void)!::write(pipefd[1], out.chars(), static_cast<size_t>(out.len()));
      ::_exit(code != 0 ? 1 : out.len() == kCallees ? 0 : 2);
    }
    ::close(pipefd[1]);
    char buf[256];
    ssize_t got = 0, n = 0;
    while ((n = ::read(pipefd[0], buf + got, sizeof buf - static_cast<size_t>(got))) > 0) got += n;
    ::close(pipefd[0]);
    if (result) result->assign(buf, static_cast<size_t>(got > 0 ? got : 0));
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  };
  const std::vector<uchar> original = file("made.lbs");
  std::string expected;
  ASSERT_EQ(runcopy(original, &expected), 0);
  ASSERT_EQ(expected, "abcdef");
  // The shape bytes of each method's lines where the file holds them in
  // one piece.
  std::vector<size_t> at;
  for (const auto& lines : methods) {
    const auto from = std::search(original.begin(), original.end(), lines.begin(), lines.end());
    if (from == original.end()) continue;
    for (size_t k : operandshape(lines.data(), static_cast<int32_t>(lines.size())))
      at.push_back(static_cast<size_t>(from - original.begin()) + k);
  }
  ASSERT_GT(at.size(), 100u);
  int refused = 0, same = 0;
  std::vector<size_t> silent;
  for (size_t flip : at) {
    std::vector<uchar> bytes = original;
    bytes[flip] ^= 0xFF;
    std::string result;
    const int outcome = runcopy(bytes, &result);
    if (outcome == 1)
      ++refused;
    else if (outcome == 0 && result == expected)
      ++same;
    else
      silent.push_back(flip);
  }
  EXPECT_TRUE(silent.empty()) << silent.size() << " of " << at.size()
                              << " flips ran otherwise without an error, or did not end; the first at "
                              << (silent.empty() ? 0 : silent.front());
  EXPECT_GT(refused, 0);
  RecordProperty("flips", static_cast<int>(at.size()));
  RecordProperty("refused", refused);
  RecordProperty("same", same);
}

// Single bytes flipped in the settings bytes of a library's header: each
// copy is refused at its open or reads every setting as the kind of value
// it was made with (a text of the same length, a number), never a start-up
// task named by nothing, nor settings shifted onto other items.
TEST_F(Flips, AFlippedSettingsByteIsRefusedOrReadsAsMade) {
  constexpr short kItems = 64;
  constexpr short kStartupTask = 36;
  {
    auto lib = make("made.lbs");
    classdir dir(lib.get());
    int32_t n = 0;
    ASSERT_EQ(dir.insert(nm("Startup_Task"), kFmtTask, n), 0);
    fldval v;
    v.setchar(str255("Startup_Task", kCsetNative), 0);
    ASSERT_EQ(lib->setmisc(kStartupTask, v, 1), 0);
    ASSERT_EQ(lib->close(), 0);
  }
  const std::vector<uchar> original = file("made.lbs");
  const auto settings = [&](tqappfileStd& lib, std::vector<fldval>& out) {
    out.assign(kItems + 1, fldval());
    for (short n = 1; n <= kItems; ++n) ASSERT_EQ(lib.getmisc(n, out[n]), 0) << n;
  };
  std::vector<fldval> made;
  std::vector<uchar> bytes;
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "made.lbs"), 0);
    settings(lib, made);
    short err = 0;
    guhptr h(&lib, 0, &err);
    ASSERT_EQ(err, 0);
    hptr at;
    int32_t len = 0;
    h.headrow()->getrec(at, len);
    ASSERT_GT(len, 0);
    bytes.assign(at.address(), at.address() + len);
  }
  str255 task;
  made[kStartupTask].getchar(task, 0);
  ASSERT_EQ(std::string(task.view()), "Startup_Task");
  const auto from = std::search(original.begin(), original.end(), bytes.begin(), bytes.end());
  ASSERT_NE(from, original.end()) << "the settings bytes lie in one piece in the file";
  const size_t first = static_cast<size_t>(from - original.begin());

  int refused = 0, whole = 0;
  std::vector<size_t> silent;
  for (size_t flip = first; flip < first + bytes.size(); ++flip) {
    std::vector<uchar> copy = original;
    copy[flip] ^= 0xFF;
    writefile("copy.lbs", copy);
    tqappfileStd lib;
    if (openlib(lib, "copy.lbs") != 0) {
      ++refused;
      continue;
    }
    std::vector<fldval> got;
    settings(lib, got);
    bool same = true;
    for (short n = 1; n <= kItems; ++n) {
      str255 a, b;
      made[n].getchar(a, 0);
      got[n].getchar(b, 0);
      same = same && got[n].gettype() == made[n].gettype() &&
             (made[n].gettype() != kCharacter || a.len() == b.len());
    }
    if (same)
      ++whole;
    else
      silent.push_back(flip - first);
  }
  EXPECT_TRUE(silent.empty()) << silent.size() << " of " << bytes.size()
                              << " flips read as other settings, the first at byte " << (silent.empty() ? 0 : silent.front());
  EXPECT_GT(refused, 0);
  RecordProperty("refused", refused);
  RecordProperty("whole", whole);
}

}  // namespace
}  // namespace libtest
