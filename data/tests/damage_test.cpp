// A populated data file damaged by single flipped bits, a few hundred
// copies of it: each copy is opened (for one user and shared), its slots
// looked up by name, scanned, walked through every index both ways and
// searched by name. Nothing crashes, every walk ends by itself, and every
// result that differs from the undamaged file is either reported by the
// walk or find that gave it (an error answered or pending) or
// lies inside the bytes of one record or stored value, which carry no check
// of their own. The same file read with one read failing, from the first
// read to the last: an error, never damage.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/repairlog.h"
#include "data/tests/records_fixture.h"
#include "data/slotdir.h"
#include "ide/repairlog.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

// The slots of the file: a name and the numbers of its people.
struct slotplan {
  const char* name;
  int32_t first, count;
};
const slotplan kSlots[] = {{"people", 0, 160}, {"things", 5000, 60}, {"notes", 9100, 40}};

// What a byte of the undamaged file is. A value stored apart from its record
// is known only by its chain: the record holds the pointer to its first
// fragment and nothing of its length, and a fragment carries no owner. So a
// chain's own links (the header byte of a value fragment, the next pointer
// of one that is not last) are as unchecked as the value's bytes: a flip
// there that ends the chain early or joins it to another value's fragments
// changes that one value.
enum class bytekind : uchar { other, userrecord, dirrecord, valuelink };

std::vector<char> readfile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}
void writefile(const std::string& p, const std::vector<char>& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(b.data(), static_cast<std::streamsize>(b.size()));
}

// The data bytes of every fragment of every record block (what a record or
// a stored value holds, padding included): the bytes no structure checks.
std::vector<bytekind> classify(const std::vector<char>& file) {
  std::vector<bytekind> kind(file.size(), bytekind::other);
  const auto* f = reinterpret_cast<const uchar*>(file.data());
  for (size_t b = 1; (b + 1) * 512 <= file.size(); ++b) {
    const uchar* blk = f + b * 512;
    if (blk[510] != kRecBlockKind || blk[511] != kRecBlockKind) continue;
    const int32_t owner = xlongat(blk);
    const bytekind k = owner == kSlotDirNumber || owner == kIndexDirNumber ? bytekind::dirrecord : bytekind::userrecord;
    const int n = xwordat(blk + 12) & 0x7FF;
    int end = 510;
    for (int j = 1; j <= n && 12 + 2 * j + 2 <= 510; ++j) {
      const int start = xwordat(blk + 12 + 2 * j);
      if (start >= end || start < 14) {
        end = start;
        continue;
      }
      const int data = start + ((blk[start] & kFragLastBit) ? 1 : 5);
      for (int i = data; i < end; ++i) kind[b * 512 + static_cast<size_t>(i)] = k;
      if (k == bytekind::userrecord && (xwordat(blk + 12) & kValueBlockBit))
        for (int i = start; i < data; ++i) kind[b * 512 + static_cast<size_t>(i)] = bytekind::valuelink;
      end = start;
    }
  }
  return kind;
}

class DamageSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own, named at random, so that runs at once never share
    // one.
    dir = maketempdir("zemra-damage-");
    ASSERT_FALSE(dir.empty());
    path = (dir / "d.df1").string();
    saved = gman;
  }
  void TearDown() override {
    qfile::clearfault();
    gman = saved;
    fs::remove_all(dir);
  }
  // The file with its three slots of people.
  void populate() {
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    for (const slotplan& plan : kSlots) {
      ASSERT_EQ(f.open(path, 0, 0, true, plan.name), 0);
      f.tr->start(1);
      for (int32_t i = 0; i < plan.count; ++i) {
        f.put(personof(plan.first + i));
        ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
      }
      ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
      f.close();
    }
  }
  fs::path dir;
  std::string path;
  tqdmanager* saved = nullptr;
};

// What one look at a copy found.
struct look {
  bool reported = false;
  bool endless = false;
  // people whose results differ from the undamaged file where the walk or
  // find that gave them reported nothing
  std::set<int32_t> wrong;
  std::string what;
};

// The key test of a listing through the name index: every tenth name
// ("p%07d" after the key's marker byte).
uchar everytenth(cdeftype&, uchar* key) { return key[8] == '0'; }

// Looks at the file at path (opened for one user or shared): the slots by
// name, their scans, walks, listings by a key test and finds, against the
// people they hold.
look lookat(const std::string& path, uchar shared = 0) {
  look out;
  dfile f;
  if (const short code = f.openfile(path, shared)) {
    out.reported = true;
    out.what = "open " + std::to_string(code);
    return out;
  }
  for (const slotplan& plan : kSlots) {
    std::vector<int32_t> want;
    for (int32_t i = 0; i < plan.count; ++i) want.push_back(plan.first + i);
    tqtrans* tr = f.tr.get();
    tr->clearerr();
    str255 name(plan.name, kCsetNative);
    tqslot* slot = f.db->getslot(tr, name, 1, 0);
    if (!slot) {
      if (tr->geterr()) {
        out.reported = true;
      } else {
        out.what += std::string(" lookup of ") + plan.name + " found nothing";
        for (int32_t n : want) out.wrong.insert(n);
      }
      continue;
    }
    short err = 0;
    f.row.reset();
    f.slot = slot;
    f.row = std::make_unique<crbtype>(tr, slot, err, nullptr);
    if (err || tr->geterr()) {
      out.reported = true;
      continue;
    }
    // A walk: its people in order, and any difference noted.
    auto check = [&](int32_t index, bool forward, const char* label) {
      int16_t end = 0;
      const auto recs = f.walk(index, forward, end, want.size() + 8);
      if (end == -1) {
        out.endless = true;
        out.what += std::string(" endless ") + label;
        return;
      }
      if (end != tqindex::kNone || tr->geterr()) {
        out.reported = true;
        tr->clearerr();
        return;
      }
      std::vector<int32_t> order(want);
      if (!forward) std::reverse(order.begin(), order.end());
      std::map<int32_t, int> seen;
      for (size_t i = 0; i < recs.size(); ++i) {
        const int32_t n = recs[i].second.code / 3;
        if (recs[i].second != personof(n)) {
          // Content that is no person of the slot: which person was meant is
          // what stood at this place.
          out.wrong.insert(i < order.size() ? order[i] : -1);
          out.wrong.insert(n);
        }
        ++seen[n];
      }
      for (int32_t n : want)
        if (seen[n] != 1) out.wrong.insert(n);
      for (const auto& [n, c] : seen)
        if (std::find(want.begin(), want.end(), n) == want.end()) out.wrong.insert(n);
      // The order of those that are right.
      std::vector<int32_t> got;
      for (const auto& [s, p] : recs)
        if (p == personof(p.code / 3)) got.push_back(p.code / 3);
      std::vector<int32_t> expect;
      for (int32_t n : order)
        if (std::find(got.begin(), got.end(), n) != got.end()) expect.push_back(n);
      if (got != expect) {
        out.what += std::string(" order of ") + label;
        for (int32_t n : got) out.wrong.insert(n);
      }
    };
    check(1, true, "sequence");
    check(f.indexno(kName), true, "name");
    check(f.indexno(kName), false, "name back");
    check(f.indexno(kCode), true, "code");
    // Every tenth name, listed through the key test from the first record:
    // an end that comes early or late is a difference unless reported.
    tqindex* ix = slot->indexes();
    while (ix && ix->number() != f.indexno(kName)) ix = ix->next();
    if (ix) {
      std::vector<int32_t> expect;
      for (int32_t n : want)
        if (expect.empty() || n % 10 == 0) expect.push_back(n);
      std::vector<int32_t> got;
      f.row->recset(0);
      int16_t r = slot->find(0, tr, f.row.get(), ix->number(), 1, nullptr, 0);
      while (r == 0 && got.size() <= want.size() + 8) {
        const person p = f.get();
        got.push_back(p == personof(p.code / 3) ? p.code / 3 : -1);
        r = ix->nextrec(0, tr, f.row.get(), f.row->getindex(ix), 1, 0, everytenth);
      }
      if (r == 0) {
        out.endless = true;
        out.what += " endless listing";
      } else if (r != tqindex::kNone || tr->geterr()) {
        out.reported = true;
        tr->clearerr();
      } else if (got != expect) {
        out.what += " listing";
        std::set<int32_t> a(got.begin(), got.end()), b(expect.begin(), expect.end());
        for (int32_t n : got)
          if (!b.count(n)) out.wrong.insert(n);
        for (int32_t n : expect)
          if (!a.count(n)) out.wrong.insert(n);
        if (out.wrong.empty()) out.wrong.insert(-1);
      }
    }
    // Finds by name.
    for (size_t i = 0; i < want.size(); i += 3) {
      const person p = personof(want[i]);
      const int16_t r = f.findname(p.name);
      const bool right = r == tqindex::kExact && f.get() == p;
      if (r >= 100 || tr->geterr()) {
        out.reported = true;
        tr->clearerr();
        break;
      }
      if (!right) out.wrong.insert(want[i]);
    }
  }
  return out;
}

TEST_F(DamageSweep, EveryWrongResultIsReportedOrInsideOneRecord) {
  populate();
  const std::vector<char> good = readfile(path);
  const std::vector<bytekind> kinds = classify(good);
  {
    const look clean = lookat(path);
    ASSERT_FALSE(clean.reported) << clean.what;
    ASSERT_TRUE(clean.wrong.empty()) << clean.what;
  }
  std::mt19937 rng(20240517);
  int reported = 0, same = 0, inrecord = 0;
  constexpr int kCopies = 400;
  for (int c = 0; c < kCopies; ++c) {
    std::vector<char> bytes = good;
    const size_t at = rng() % bytes.size();
    const int bit = static_cast<int>(rng() % 8);
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    // For one user and shared: a shared reader not held still takes an
    // entry that disagrees with its record for another process's change
    // and looks again, and that look must not hide damage. Each look gets
    // the copy unmarked.
    for (const uchar shared : {0, 1}) {
      writefile(path, bytes);
      const look l = lookat(path, shared);
      const char* kind = kinds[at] == bytekind::userrecord  ? "record data"
                         : kinds[at] == bytekind::dirrecord ? "directory record data"
                         : kinds[at] == bytekind::valuelink ? "link of a stored value's chain"
                                                            : "structure";
      SCOPED_TRACE(testing::Message() << "copy " << c << (shared ? ", shared" : "") << ": bit " << bit << " of byte "
                                      << at << " (block " << at / 512 << ", offset " << at % 512 << ", " << kind
                                      << ")" << l.what);
      ASSERT_FALSE(l.endless);
      // Each walk and find is judged by itself: what another one reported
      // does not excuse a walk that ended as if all were well.
      if (l.wrong.empty()) {
        ++(l.reported ? reported : same);
      } else {
        // Unreported differences only where the bytes of one record or value
        // were hit (the directories' records describe the slots and indexes:
        // any answer that is no crash and no endless walk will do).
        EXPECT_NE(kinds[at], bytekind::other) << l.wrong.size() << " people differ";
        if (kinds[at] == bytekind::userrecord || kinds[at] == bytekind::valuelink) {
          EXPECT_LE(l.wrong.size(), 2u) << "the flip of one record's byte changed " << l.wrong.size() << " people";
        }
        ++inrecord;
      }
    }
  }
  EXPECT_GT(reported, 0);
  EXPECT_GT(same, 0);
  std::cout << "[ sweep    ] " << kCopies << " copies, each looked at twice: " << reported << " reported, " << same
            << " unchanged, " << inrecord << " changed inside record bytes\n";
}

// What the file at path has marked damaged: its slots' data and their
// indexes, by name ("" when nothing).
std::string marked(const std::string& path) {
  dfile f;
  if (const short code = f.openfile(path, 0)) return "open " + std::to_string(code);
  std::string out;
  for (const slotplan& plan : kSlots) {
    str255 name(plan.name, kCsetNative);
    tqslot* slot = f.db->getslot(f.tr.get(), name, 1, 0);
    if (!slot) {
      out += std::string(" ") + plan.name + " not found";
      continue;
    }
    if (slot->datadamaged()) out += std::string(" ") + plan.name + " data";
    for (tqindex* ix = slot->indexes(); ix; ix = ix->next())
      if (ix->damaged()) out += std::string(" ") + plan.name + " index " + std::to_string(ix->number());
  }
  return out;
}

// A key of the name index changed in place, so that it sorts past every
// key, after later keys or before earlier ones: its entry no longer leads
// to a record with its key, and a search of it lands elsewhere. Every walk
// delivers every person once, in order, or reports the damage, for one
// user and shared.
TEST_F(DamageSweep, AKeyChangedInPlaceIsReportedNeverAShortOrRepeatedWalk) {
  populate();
  const std::vector<char> good = readfile(path);
  const std::vector<bytekind> kinds = classify(good);
  // The entry of person 50 of the first slot: its name among the bytes no
  // record holds.
  const std::string key = std::string(1, '\1') + personof(50).name;
  size_t entry = 0;
  for (size_t at = 0; at + key.size() <= good.size() && !entry; ++at)
    if (kinds[at] == bytekind::other && std::equal(key.begin(), key.end(), good.begin() + static_cast<long>(at)))
      entry = at + 1;
  ASSERT_NE(entry, 0u) << "no index entry of " << personof(50).name;
  struct change {
    size_t place;  // in the name
    char to;
    const char* what;
  };
  const change changes[] = {
      {0, 'q', "past every key"}, {5, '1', "after later keys"}, {6, '1', "before earlier keys"}};
  for (const change& c : changes)
    for (const uchar shared : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.what << (shared ? ", shared" : ""));
      std::vector<char> bytes = good;
      bytes[entry + c.place] = c.to;
      writefile(path, bytes);
      const look l = lookat(path, shared);
      EXPECT_FALSE(l.endless) << l.what;
      EXPECT_TRUE(l.reported) << l.what;
      EXPECT_TRUE(l.wrong.empty()) << l.wrong.size() << " people differ without an error:" << l.what;
      EXPECT_NE(marked(path).find("people index"), std::string::npos) << marked(path);
    }
}

// A read that fails (the n-th read of a look at the undamaged file, once,
// or from there on as when the disk goes) is an error, never damage: no
// walk goes on for ever, no result differs without an error, and nothing is
// written into the file for one user; nothing is marked damaged, for one
// user and shared (whose look logs on and off).
TEST_F(DamageSweep, AReadThatFailsIsReportedAndMarksNothing) {
  populate();
  const std::vector<char> good = readfile(path);
  for (const uchar shared : {0, 1}) {
    qfile::setfault(qfilefault{});
    const look clean = lookat(path, shared);
    const int32_t reads = qfile::readcount();
    qfile::clearfault();
    ASSERT_FALSE(clean.reported) << clean.what;
    ASSERT_TRUE(clean.wrong.empty()) << clean.what;
    if (!shared) {
      ASSERT_TRUE(readfile(path) == good) << "a look writes nothing";
    }
    ASSERT_EQ(marked(path), "");
    ASSERT_GT(reads, 0);
    int reported = 0;
    for (const uchar sticky : {0, 1})
      for (int32_t n = 1; n <= reads; ++n) {
        SCOPED_TRACE(testing::Message() << (shared ? "shared, " : "") << "read " << n << (sticky ? " and later" : "")
                                        << " of " << reads);
        qfilefault fault;
        fault.readfailat = n;
        fault.readsticky = sticky;
        qfile::setfault(fault);
        const look l = lookat(path, shared);
        qfile::clearfault();
        EXPECT_FALSE(l.endless) << l.what;
        EXPECT_TRUE(l.reported || l.wrong.empty()) << l.wrong.size() << " people differ without an error:" << l.what;
        if (l.reported) ++reported;
        if (!shared) {
          EXPECT_TRUE(readfile(path) == good) << "the file was written";
        }
        EXPECT_EQ(marked(path), "");
        if (HasFailure()) return;
      }
    EXPECT_GT(reported, 0);
  }
}

// The findings of the last check of a data file: "kind/slot/index" each.
std::string lastfindings(tqdbase* db) {
  std::string out;
  addlogtype e(db, kLogEnd);
  int32_t position = 0;
  while (addlogtype::next(position, e)) {
    if (e.type == kLogHeading) out.clear();
    else if (e.type != kLogEnd)
      out += " " + std::to_string(e.type) + "/" + std::to_string(e.slot) + "/" + std::to_string(e.index);
  }
  return out;
}

// Copies of the file, each with thirty bytes flipped at random, repaired:
// a repair that answers that all is mended leaves a file whose check right
// after it finds nothing, the file opened again checks clean too, and its
// walks and finds answer no error.
TEST_F(DamageSweep, ARepairThatAnswersMendedLeavesAFileThatChecksClean) {
  populate();
  const std::vector<char> good = readfile(path);
  std::vector<int32_t> slots{0};
  {
    dfile f;
    for (const slotplan& plan : kSlots) {
      ASSERT_EQ(f.open(path, 0, 0, false, plan.name), 0);
      slots.push_back(f.slot->number());
      f.close();
    }
    slots[0] = static_cast<int32_t>(slots.size() - 1);
  }
  int mended = 0, left = 0;
  // Seed 122 damages the entry table of a block of the index directory and
  // makes a leaf of an index lead to itself; 277 the entry table of
  // another. Seed 486 damages the key definition of the index directory's
  // index by number; 574, 1270 and 1828 the first field the header of a
  // slot's index names. Seeds 528, 1132, 1308, 1596, 1671, 1736 and 1851
  // damage the number of a record of one of the directories' own indexes:
  // the file opens with that record taken as the index no record holds.
  // Seeds 514, 549, 762, 884, 1046, 1320 and 1967 damage the owner of such
  // a record to a number no slot can have: the record is the directory's
  // its number belongs to.
  std::vector<int> seeds{486,  574, 1270, 1828, 528, 1132, 1308, 1596, 1671, 1736,
                         1851, 514, 549,  762,  884, 1046, 1320, 1967};
  for (int seed = 120; seed < 125; ++seed) seeds.push_back(seed);
  for (int seed = 181; seed <= 300; ++seed) seeds.push_back(seed);
  for (const int seed : seeds) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    std::vector<char> bytes = good;
    for (int k = 0; k < 30; ++k) {
      const size_t at = rng() % bytes.size();
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
    }
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    {
      dfile f;
      if (f.openfile(path, 0)) continue;
      // The check first: each finding logged once.
      f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 0);
      f.tr->clearerr();
      std::set<std::string> findings;
      addlogtype e(f.db, kLogEnd);
      int32_t position = 0;
      while (addlogtype::next(position, e)) {
        if (e.type == kLogHeading || e.type == kLogEnd || e.type == kLogAfterOffsets || e.type == kLogAfterEntry)
          continue;
        const std::string one = std::to_string(e.type) + "/" + std::to_string(e.slot) + "/" +
                                std::to_string(e.index) + "/" + std::to_string(e.first) + "/" +
                                std::to_string(e.pos.segment) + ":" + std::to_string(e.pos.block) + ":" +
                                std::to_string(e.pos.offset);
        EXPECT_TRUE(findings.insert(one).second) << "logged twice: " << one;
      }
      tqfRepairlog::clearlog();
      const int16_t repaired = f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 1);
      f.tr->clearerr();
      if (repaired != 0) {
        ++left;
        continue;
      }
      ++mended;
      const std::string after = lastfindings(f.db);
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 0), 0)
          << "repair answered 0, then the check found:" << lastfindings(f.db) << " (the repair's log:" << after << ")";
    }
    {
      dfile f;
      ASSERT_EQ(f.openfile(path, 0), 0);
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 0), 0)
          << "opened again, the check found:" << lastfindings(f.db);
      // Mended, no slot keeps the mark of damaged data.
      for (const slotplan& plan : kSlots) {
        str255 name(plan.name, kCsetNative);
        tqslot* s = f.db->getslot(f.tr.get(), name, 1, 0);
        EXPECT_TRUE(s && !s->datadamaged()) << plan.name;
      }
    }
    // Every walk and find of the mended file ends and answers no error
    // (records the repair gave up are simply not there).
    const look l = lookat(path);
    EXPECT_FALSE(l.endless || l.reported) << "a look after the repair:" << l.what;
    if (HasFailure()) break;
  }
  EXPECT_GT(mended, 0);
  std::cout << "[ sweep    ] " << seeds.size() << " copies of 30 flips: " << mended << " mended, " << left
            << " answered not all mended\n";
  tqfRepairlog::clearlog();
}

// A block of the index directory whose first entry offset is damaged to
// point past the block: none of its records reads, and where their bytes
// end cannot be told. The repair may not give them up by lengths taken
// from that table (the bytes it moved landed past the block, over the
// cache's next entry, and the repair never returned): it leaves them,
// answers that the file is not mended, and the check after it still finds
// the damage. The repair runs in a process of its own under an alarm, so
// that one that never returns fails the test.
TEST_F(DamageSweep, AnIndexDirectoryBlockWithAnOffsetPastItIsNotGivenUpByThatOffset) {
  populate();
  std::vector<int32_t> slots{0};
  int32_t index = 0;  // the first index of the last slot: its record is not needed to open the file
  {
    dfile f;
    for (const slotplan& plan : kSlots) {
      ASSERT_EQ(f.open(path, 0, 0, false, plan.name), 0);
      slots.push_back(f.slot->number());
      index = f.slot->indexes()->number();
      f.close();
    }
    slots[0] = static_cast<int32_t>(slots.size() - 1);
  }
  std::vector<char> bytes = readfile(path);
  uchar* block = nullptr;
  for (size_t b = 1; !block && (b + 1) * 512 <= bytes.size(); ++b) {
    uchar* d = reinterpret_cast<uchar*>(bytes.data()) + b * 512;
    const int n = xwordat(d + 12) & 0x7FF;
    if (d[510] != kRecBlockKind || xlongat(d) != kIndexDirNumber) continue;
    for (int k = 1; k <= n && !block; ++k) {
      const int off = xwordat(d + 12 + 2 * k);
      if (off >= 14 && off + 6 <= 510 && xlongat(d + off + 2) == index) block = d;
    }
  }
  ASSERT_NE(block, nullptr);
  ASSERT_GE(xwordat(block + 12) & 0x7FF, 2);
  block[14] |= 0x10;  // the high byte of entry 1's offset
  writefile(path, bytes);
  int answers[2];
  ASSERT_EQ(::pipe(answers), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(20);
    int16_t got[3] = {-1, -1, -1};
    dfile f;
    if (const short code = f.openfile(path, 0)) {
      got[0] = static_cast<int16_t>(-code);
    } else {
      got[0] = f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 1);
      got[1] = f.db->leftdamage();
      f.tr->clearerr();
      got[2] = f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 0);
    }
    (void)!::write(answers[1], got, sizeof got);
    ::_exit(0);
  }
  ::close(answers[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  int16_t got[3] = {};
  const ssize_t n = ::read(answers[0], got, sizeof got);
  ::close(answers[0]);
  ASSERT_TRUE(WIFEXITED(status)) << "the repair ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  ASSERT_EQ(n, static_cast<ssize_t>(sizeof got));
  EXPECT_EQ(got[0], 1) << "the repair's answer (negative: the open's error)";
  EXPECT_EQ(got[1], kErrRecordBroken);
  EXPECT_EQ(got[2], 1) << "the check after the repair";
  tqfRepairlog::clearlog();
}

// The record block of the slot directory that holds a slot's record, in the
// file's bytes (0 when there is none).
size_t dirblockof(const std::vector<char>& file, const char* name) {
  const auto* f = reinterpret_cast<const uchar*>(file.data());
  const std::string n(name);
  for (size_t b = 1; (b + 1) * 512 <= file.size(); ++b) {
    const uchar* blk = f + b * 512;
    if (blk[510] != kRecBlockKind || xlongat(blk) != kSlotDirNumber) continue;
    if (std::search(blk, blk + 510, n.begin(), n.end()) != blk + 510) return b;
  }
  return 0;
}

// A record block of the slot directory damaged where a slot's record lies:
// a lookup of the slot by number and by name reports the damage, and what
// is marked damaged is the directory's records, never the sound index by
// slot number or by name that led to the block.
TEST_F(DamageSweep, ADamagedDirectoryBlockIsMarkedNotTheIndexThatLedThere) {
  populate();
  const std::vector<char> good = readfile(path);
  const size_t b = dirblockof(good, "things");
  ASSERT_NE(b, 0u);
  int32_t number = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0, 0, false, "things"), 0);
    number = f.slot->number();
  }
  struct hit {
    int offset;
    uchar flip;
    const char* what;
  };
  const hit hits[] = {{510, 0x01, "kind byte"}, {14, 0x40, "first entry's offset"}};
  for (const hit& h : hits)
    for (const bool byname : {false, true}) {
      SCOPED_TRACE(testing::Message() << h.what << (byname ? ", by name" : ", by number"));
      std::vector<char> bytes = good;
      bytes[b * 512 + static_cast<size_t>(h.offset)] ^= static_cast<char>(h.flip);
      writefile(path, bytes);
      dfile f;
      ASSERT_EQ(f.openfile(path, 0), 0);
      tqtrans* tr = f.tr.get();
      str255 name("things", kCsetNative);
      tqslot* s = byname ? f.db->getslot(tr, name, 1, 0) : f.db->getslot(tr, number, 1);
      EXPECT_EQ(s, nullptr);
      EXPECT_EQ(tr->geterr(), kErrRecordBroken);
      EXPECT_TRUE(f.db->hsslot->datadamaged());
      for (tqindex* ix = f.db->hsslot->indexes(); ix; ix = ix->next())
        EXPECT_FALSE(ix->damaged()) << "index " << ix->number();
    }
}

// A block copied over another's place (a write that went astray): the
// copy holds the same records under the same links as the block it copies.
// A record block of the people over an index block of the notes, and the
// blocks of the slot directory and of the index directory over it, checked
// first: the repair keeps
// the block its chain leads to and frees the copy, so that no record (no slot) is there
// twice; it answers that all is mended, the check after it finds nothing,
// and every walk and find of the file gives every person once.
TEST_F(DamageSweep, ACopyOfARecordBlockOverAnotherIsFreedNotChained) {
  populate();
  const std::vector<char> good = readfile(path);
  std::vector<int32_t> slots{0};
  std::vector<int32_t> notes;  // the index numbers of the last slot, the notes
  int32_t people = 0;
  {
    dfile f;
    for (const slotplan& plan : kSlots) {
      ASSERT_EQ(f.open(path, 0, 0, false, plan.name), 0);
      slots.push_back(f.slot->number());
      if (plan.first == 0) people = f.slot->number();
      notes.clear();
      for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) notes.push_back(ix->number());
      f.close();
    }
    slots[0] = static_cast<int32_t>(slots.size() - 1);
  }
  const auto* bytes = reinterpret_cast<const uchar*>(good.data());
  size_t record = 0, index = 0;
  for (size_t b = 1; (b + 1) * 512 <= good.size(); ++b) {
    const uchar* d = bytes + b * 512;
    if (!record && d[510] == kRecBlockKind && xlongat(d) == people && !(xwordat(d + 12) & kValueBlockBit) &&
        xlongat(d + 4) && xlongat(d + 8))
      record = b;
    if (d[510] == kMarkIndex && std::find(notes.begin(), notes.end(), xlongat(d)) != notes.end()) index = b;
  }
  ASSERT_NE(record, 0u);
  ASSERT_NE(index, 0u);
  // The index directory's block that holds the record of the index whose
  // block is overwritten: the check marks that index damaged in it.
  size_t indexdir = 0;
  for (size_t b = 1; !indexdir && (b + 1) * 512 <= good.size(); ++b) {
    const uchar* d = bytes + b * 512;
    if (d[510] != kRecBlockKind || xlongat(d) != kIndexDirNumber) continue;
    for (int k = 1; k <= (xwordat(d + 12) & 0x7FF); ++k) {
      const int off = xwordat(d + 12 + 2 * k);
      if (off >= 14 && off + 6 <= 510 && xlongat(d + off + 2) == xlongat(bytes + index * 512)) indexdir = b;
    }
  }
  const size_t dir = dirblockof(good, "things");
  ASSERT_NE(dir, 0u);
  ASSERT_NE(indexdir, 0u);
  for (const size_t from : {record, dir, indexdir}) {
    SCOPED_TRACE(testing::Message() << "block " << from << " over " << index);
    std::vector<char> copy = good;
    std::copy(good.begin() + static_cast<long>(from * 512), good.begin() + static_cast<long>(from * 512 + 512),
              copy.begin() + static_cast<long>(index * 512));
    writefile(path, copy);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.openfile(path, 0), 0);
      // The check first: the damage marks it writes into the directories'
      // records make the copy of a directory block differ from the block it
      // copies in those bytes.
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 0), 1);
      f.tr->clearerr();
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 1), 0);
      f.tr->clearerr();
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 0), 0) << lastfindings(f.db);
    }
    const look l = lookat(path);
    EXPECT_FALSE(l.reported) << l.what;
    EXPECT_TRUE(l.wrong.empty()) << l.wrong.size() << " people differ:" << l.what;
  }
  tqfRepairlog::clearlog();
}

}  // namespace

namespace {

// The place in the file of the number of the slot directory's record of
// slot number (the sequence value after the entry's flag byte and the
// record's system-value length), or 0.
size_t dirnumberat(const std::vector<char>& file, int32_t number) {
  const auto* f = reinterpret_cast<const uchar*>(file.data());
  for (size_t b = 1; (b + 1) * 512 <= file.size(); ++b) {
    const uchar* blk = f + b * 512;
    if (blk[510] != kRecBlockKind || xlongat(blk) != kSlotDirNumber) continue;
    const int n = xwordat(blk + 12) & 0x7FF;
    for (int j = 1; j <= n && 12 + 2 * j + 2 <= 510; ++j) {
      const int start = xwordat(blk + 12 + 2 * j);
      if (start >= 14 && start + 6 <= 510 && xlongat(blk + start + 2) == number)
        return b * 512 + static_cast<size_t>(start) + 2;
    }
  }
  return 0;
}

// A slot's record in the slot directory whose number was damaged to one no
// slot can have (its highest byte): the index directory's own record, and
// that of a slot of people. The repair gives the record its number back
// (the one the index directory's records still name as their owner):
// it answers that all is mended, the check after it finds nothing, and
// every walk and find of the file gives every person once.
TEST_F(DamageSweep, ASlotRecordWhoseNumberWasDamagedGetsItBack) {
  populate();
  const std::vector<char> good = readfile(path);
  std::vector<int32_t> slots{0};
  int32_t people = 0;
  {
    dfile f;
    for (const slotplan& plan : kSlots) {
      ASSERT_EQ(f.open(path, 0, 0, false, plan.name), 0);
      slots.push_back(f.slot->number());
      f.close();
    }
    slots[0] = static_cast<int32_t>(slots.size() - 1);
    people = slots[1];
  }
  for (const int32_t number : {kIndexDirNumber, people}) {
    SCOPED_TRACE(testing::Message() << "the record of slot " << number);
    const size_t at = dirnumberat(good, number);
    ASSERT_NE(at, 0u);
    std::vector<char> bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x08);
    writefile(path, bytes);
    tqfRepairlog::clearlog();
    {
      dfile f;
      ASSERT_EQ(f.openfile(path, 0), 0);
      EXPECT_NE(f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 0), 0) << "the check sees the damage";
      f.tr->clearerr();
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 1), 0) << lastfindings(f.db);
      f.tr->clearerr();
      EXPECT_EQ(f.db->checkdata(f.tr.get(), slots.data(), 1, 1, 1, 0), 0) << lastfindings(f.db);
    }
    const look l = lookat(path);
    EXPECT_FALSE(l.endless || l.reported) << l.what;
    EXPECT_TRUE(l.wrong.empty()) << l.what;
  }
  tqfRepairlog::clearlog();
}

}  // namespace
