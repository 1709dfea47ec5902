// DELETE, UPDATE and INSERT ... SELECT change or copy exactly the rows
// their conditions choose, whichever fields a condition reads (one,
// several, all; NULLs, texts and numbers; through an index or not), and
// every row they leave reads back whole: its long text as stored, not a
// value a search left half read.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

// One row of the table as the test keeps it beside the engine.
struct line {
  int id;
  std::optional<int> grp;
  std::optional<double> amt;
  std::optional<std::string> tag;
  std::string note;
};

constexpr int kLines = 14;
constexpr size_t kNoteLength = 3000;  // a text longer than any block's share of a record
constexpr size_t kGrownNote = 600;    // a text longer than one fragment holds

std::string noteof(int id) {
  std::string s = "n" + std::to_string(id) + ":";
  s.resize(kNoteLength, static_cast<char>('a' + id % 26));
  return s;
}

std::vector<line> startlines() {
  std::vector<line> out;
  const char* tags[] = {"red", "blue", "green"};
  for (int id = 1; id <= kLines; ++id) {
    line l{id, std::nullopt, std::nullopt, std::nullopt, noteof(id)};
    if (id % 4 != 0) l.grp = id % 5;
    if (id % 8 != 0) l.amt = id * 0.5;  // 8: two NULLs side by side
    if (id % 3 != 0) l.tag = tags[id % 3];
    out.push_back(l);
  }
  return out;
}

std::string shownum(double x) {
  fldval v;
  setval(v, num(x));
  return show(v);
}

std::vector<std::string> rowof(const line& l) {
  return {std::to_string(l.id), l.grp ? std::to_string(*l.grp) : "NULL", l.amt ? shownum(*l.amt) : "NULL",
          l.tag ? *l.tag : "NULL", l.note};
}

using pick = std::function<bool(const line&)>;
using change = std::function<void(line&)>;

class RowChange : public engine {
 protected:
  void make(const std::string& table, bool indexed) {
    ok("CREATE TABLE " + table + " (id INTEGER, grp INTEGER, amt FLOAT, tag CHAR(10), note CHAR(10000))");
    if (indexed) {
      ok("CREATE INDEX " + table + "grp ON " + table + " (grp)");
      ok("CREATE INDEX " + table + "tag ON " + table + " (tag)");
    }
    for (const line& l : startlines()) {
      auto opt = [](const auto& o, auto f) { return o ? f(*o) : null(); };
      ok("INSERT INTO " + table + " VALUES ([][], [][], [][], [][], [][])",
         {num(l.id), opt(l.grp, [](int g) { return num(g); }), opt(l.amt, [](double a) { return num(a); }),
          opt(l.tag, [](const std::string& t) { return text(t); }), text(l.note)});
    }
  }
  std::vector<std::vector<std::string>> table(const std::string& name) {
    return ok("SELECT id, grp, amt, tag, note FROM " + name + " ORDER BY id").data;
  }
  static std::vector<std::vector<std::string>> rows(const std::vector<line>& lines) {
    std::vector<std::vector<std::string>> out;
    for (const line& l : lines) out.push_back(rowof(l));
    return out;
  }
};

bool lt(const std::optional<int>& g, int x) { return g && *g < x; }

// The conditions the statements share, each with the rows it chooses.
struct condition {
  const char* where;
  pick chosen;
};

const std::vector<condition>& conditions() {
  static const std::vector<condition> c = {
      {"grp < 3", [](const line& l) { return lt(l.grp, 3); }},
      {"grp IS NULL", [](const line& l) { return !l.grp; }},
      {"tag = 'blue'", [](const line& l) { return l.tag == "blue"; }},
      {"tag IS NULL OR amt > 5.5", [](const line& l) { return !l.tag || (l.amt && *l.amt > 5.5); }},
      {"grp >= 2 AND tag <> 'red' AND amt < 6", [](const line& l) { return l.grp && *l.grp >= 2 && l.tag &&
                                                                            *l.tag != "red" && l.amt && *l.amt < 6; }},
      {"id > 3 AND grp IS NOT NULL AND amt <= 6.5 AND tag LIKE '%e%' AND note LIKE 'n1%'",
       [](const line& l) {
         return l.id > 3 && l.grp && l.amt && *l.amt <= 6.5 && l.tag && l.tag->find('e') != std::string::npos &&
                l.note.rfind("n1", 0) == 0;
       }},
      {"id = 7", [](const line& l) { return l.id == 7; }},
      {"id > 100", [](const line&) { return false; }},
  };
  return c;
}

TEST_F(RowChange, ADeleteTakesTheChosenRowsAndLeavesTheOthersWhole) {
  int n = 0;
  for (bool indexed : {false, true}) {
    for (const condition& c : conditions()) {
      SCOPED_TRACE(std::string(c.where) + (indexed ? " (indexed)" : ""));
      const std::string t = "d" + std::to_string(n++);
      make(t, indexed);
      std::vector<line> left = startlines();
      const auto gone = std::count_if(left.begin(), left.end(), c.chosen);
      std::erase_if(left, c.chosen);
      EXPECT_EQ(ok("DELETE FROM " + t + " WHERE " + c.where).rows, gone);
      EXPECT_EQ(table(t), rows(left));
    }
  }
}

TEST_F(RowChange, AnUpdateChangesTheChosenRowsOnly) {
  // Each SET list with what it does to a row it chooses.
  struct setting {
    std::string set;
    change apply;
  };
  const std::vector<setting> sets = {
      {"amt = amt + 100", [](line& l) {
         if (l.amt) *l.amt += 100;
       }},
      {"tag = 'new', grp = NULL", [](line& l) { l.tag = "new", l.grp.reset(); }},
      {"note = 'short'", [](line& l) { l.note = "short"; }},
      // Records that grow where they lie, among the records the walk reads
      // next in the same block; a text longer than one fragment holds in
      // place of the long one.
      {"tag = 'ten chars!'", [](line& l) { l.tag = "ten chars!"; }},
      {"note = '" + std::string(kGrownNote, 'g') + "'", [](line& l) { l.note = std::string(kGrownNote, 'g'); }},
  };
  int n = 0;
  for (bool indexed : {false, true}) {
    for (const condition& c : conditions()) {
      for (const setting& s : sets) {
        SCOPED_TRACE(s.set + " WHERE " + c.where + (indexed ? " (indexed)" : ""));
        const std::string t = "u" + std::to_string(n++);
        make(t, indexed);
        std::vector<line> want = startlines();
        int changed = 0;
        for (line& l : want)
          if (c.chosen(l)) s.apply(l), ++changed;
        EXPECT_EQ(ok("UPDATE " + t + " SET " + s.set + " WHERE " + c.where).rows, changed);
        EXPECT_EQ(table(t), rows(want));
      }
    }
  }
}

TEST_F(RowChange, AnInsertSelectCopiesTheChosenRowsWhole) {
  int n = 0;
  for (bool indexed : {false, true}) {
    const std::string from = "s" + std::to_string(n++);
    make(from, indexed);
    for (const condition& c : conditions()) {
      SCOPED_TRACE(std::string(c.where) + (indexed ? " (indexed)" : ""));
      std::vector<line> chosen = startlines();
      std::erase_if(chosen, [&](const line& l) { return !c.chosen(l); });
      // Every column, then fewer columns than the record has (the text
      // left out of the copy, and read by the condition only).
      const std::string all = "c" + std::to_string(n++);
      ok("CREATE TABLE " + all + " (id INTEGER, grp INTEGER, amt FLOAT, tag CHAR(10), note CHAR(10000))");
      EXPECT_EQ(ok("INSERT INTO " + all + " SELECT id, grp, amt, tag, note FROM " + from + " WHERE " + c.where).rows,
                static_cast<int32_t>(chosen.size()));
      EXPECT_EQ(table(all), rows(chosen));
      const std::string some = "c" + std::to_string(n++);
      ok("CREATE TABLE " + some + " (tag CHAR(10), id INTEGER)");
      ok("INSERT INTO " + some + " SELECT tag, id FROM " + from + " WHERE " + c.where);
      std::vector<std::vector<std::string>> want;
      for (const line& l : chosen) want.push_back({l.tag ? *l.tag : "NULL", std::to_string(l.id)});
      EXPECT_EQ(ok("SELECT tag, id FROM " + some + " ORDER BY id").data, want);
    }
    // The source reads back as it was made.
    EXPECT_EQ(table(from), rows(startlines()));
  }
}

// Records longer than one fragment holds (their texts kept in the record)
// lie between short ones of one fragment. A scan, and the statements that
// walk the table, read each whole.
TEST_F(RowChange, RecordsOfSeveralFragmentsReadWhole) {
  constexpr int kRows = 12;
  constexpr size_t kPart = 180;  // three of them outgrow a fragment
  constexpr size_t kShortPart = 8;
  ok("CREATE TABLE w (id INTEGER, a CHAR(200), b CHAR(200), c CHAR(200))");
  // Even rows are short.
  const auto part = [&](int id, char field) {
    std::string s = std::string(1, field) + std::to_string(id) + ":";
    s.resize(id % 2 ? kPart : kShortPart, static_cast<char>('a' + (id * 3 + field) % 26));
    return s;
  };
  std::vector<std::vector<std::string>> want;
  for (int id = 1; id <= kRows; ++id) {
    want.push_back({std::to_string(id), part(id, 'a'), part(id, 'b'), part(id, 'c')});
    ok("INSERT INTO w VALUES ([][], [][], [][], [][])", {num(id), text(want.back()[1]), text(want.back()[2]),
                                                        text(want.back()[3])});
  }
  EXPECT_EQ(ok("SELECT id, a, b, c FROM w").data, want);
  const auto grown = [&](std::vector<std::string>& r) { r[2] = part(std::stoi(r[0]) + 100, 'b'); };
  EXPECT_EQ(ok("UPDATE w SET b = [][] WHERE id = 4", {text(part(104, 'b'))}).rows, 1);
  grown(want[3]);
  // 10, 11 and 12 go.
  EXPECT_EQ(ok("DELETE FROM w WHERE id > 8 AND a LIKE 'a1%'").rows, 3);
  want.resize(9);
  EXPECT_EQ(ok("SELECT id, a, b, c FROM w").data, want);
  ok("CREATE TABLE v (id INTEGER, a CHAR(200), b CHAR(200), c CHAR(200))");
  EXPECT_EQ(ok("INSERT INTO v SELECT id, a, b, c FROM w WHERE c LIKE 'c%'").rows,
            static_cast<int32_t>(want.size()));
  EXPECT_EQ(ok("SELECT id, a, b, c FROM v").data, want);
}

}  // namespace
