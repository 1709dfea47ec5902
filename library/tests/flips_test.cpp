// Single bytes flipped in a library file made through the library
// interface: in its class records (every copy is either refused, at its
// open or at the first use of a class, or shows each class as it was made,
// with its name, type and the whole of its class row) and in its header's
// settings (refused, or every setting reads as the kind of value it was
// made with).
// A flip that turns stored bytes into another well-formed value (a letter
// of a method's text, a date) cannot be told from the bytes and is only
// counted.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
