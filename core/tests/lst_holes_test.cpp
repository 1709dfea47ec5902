// Lists whose lines change length anywhere: records that grow move to the
// end of the data block and leave holes, which are squeezed out later. Every
// check compares with a plain model and with the stored form of a list built
// afresh, line by line, from the same values, which must match byte for byte.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"

namespace {

using bytes = std::vector<uchar>;

struct modelline {
  int32_t number = 0;
  std::string text;
  bool selected = false;
};

std::unique_ptr<lsttype> makelist() {
  short err = 0;
  auto l = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  finfotype number;
  number.type = kInteger;
  finfotype text;
  text.type = kCharacter;
  text.length = 1000;
  l->addcol(0, number, nullptr);
  l->addcol(0, text, nullptr);
  return l;
}

void putline(lsttype& l, int32_t n, const modelline& m) {
  fldval v;
  v.setlong(m.number);
  l.putcval(n, 1, v);
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(m.text.data()), static_cast<int32_t>(m.text.size()), 0);
  l.putcval(n, 2, v);
  l.selline(n, m.selected ? 1 : 0, 0);
}

bytes stored(lsttype& l) {
  bytes out(static_cast<size_t>(l.getdisklen(0)));
  l.todisk(out.data(), 0);
  return out;
}

// The list a model stands for, built by appending its lines in order.
std::unique_ptr<lsttype> fresh(const std::vector<modelline>& model, int32_t curline) {
  auto l = makelist();
  for (const modelline& m : model) {
    int32_t n = 0;
    EXPECT_EQ(l->insline(n), 0);
    putline(*l, n, m);
  }
  l->setcrbline(-1);
  l->setcurline(curline);
  return l;
}

void expectmatches(lsttype& l, const std::vector<modelline>& model, const char* when) {
  ASSERT_EQ(l.linecnt(), static_cast<int32_t>(model.size())) << when;
  for (int32_t k = 1; k <= l.linecnt(); ++k) {
    const modelline& m = model[static_cast<size_t>(k - 1)];
    fldval v;
    l.getcval(k, 1, kInteger, 0, v);
    ASSERT_EQ(v.getlong(), m.number) << when << ", line " << k;
    l.getcval(k, 2, kCharacter, 0, v);
    str255 s;
    v.getchar(s, 0);
    ASSERT_EQ(std::string(s.view()), m.text) << when << ", line " << k;
    ASSERT_EQ(l.islinesel(k, 0), m.selected) << when << ", line " << k;
  }
}

std::string textof(std::mt19937& rng) {
  // Lengths from none to 219 bytes (a str255 reads back the longest, with
  // room to grow), so that the item's length prefix changes size too.
  const size_t len = rng() % 4 == 0 ? rng() % 220 : rng() % 12;
  std::string s(len, 'a');
  for (char& c : s) c = static_cast<char>('a' + rng() % 26);
  return s;
}

// A list edited at random: texts of new lengths on any line, lines inserted
// and deleted anywhere, selection changed. Enough edits for the holes to be
// squeezed out several times.
struct editrun {
  std::unique_ptr<lsttype> list = makelist();
  std::vector<modelline> model;
  std::mt19937 rng{11};

  explicit editrun(int32_t lines) {
    for (int32_t k = 0; k < lines; ++k) model.push_back({k, textof(rng), k % 3 == 0});
    for (int32_t k = 0; k < lines; ++k) {
      int32_t n = 0;
      EXPECT_EQ(list->insline(n), 0);
      putline(*list, n, model[static_cast<size_t>(k)]);
    }
  }

  void edit(int count) {
    for (int k = 0; k < count; ++k) {
      const auto size = static_cast<int32_t>(model.size());
      const auto line = static_cast<int32_t>(rng() % static_cast<uint32_t>(size)) + 1;
      const uint32_t what = rng() % 20;
      if (what == 0 && size > 1) {
        ASSERT_EQ(list->delline(line), 0);
        model.erase(model.begin() + (line - 1));
      } else if (what == 1) {
        int32_t n = 0;
        ASSERT_EQ(list->insline(line, nullptr, 0, n), 0);
        ASSERT_EQ(n, line);
        modelline m{static_cast<int32_t>(rng() % 1000), textof(rng), false};
        putline(*list, n, m);
        model.insert(model.begin() + (line - 1), m);
      } else {
        modelline& m = model[static_cast<size_t>(line - 1)];
        m.text = textof(rng);
        if (what == 2) m.selected = !m.selected;
        putline(*list, line, m);
      }
    }
  }
};

TEST(ListHoles, EditsAnywhereKeepEveryLineAndTheStoredFormExact) {
  editrun run(400);
  for (int round = 0; round < 6; ++round) {
    run.edit(2500);
    expectmatches(*run.list, run.model, "after edits");
  }
  run.list->setcurline(7);
  auto same = fresh(run.model, 7);
  EXPECT_EQ(stored(*run.list), stored(*same));
  EXPECT_EQ(run.list->getdatalen(), same->getdatalen());

  // Read back, the stored form gives the same list.
  const bytes form = stored(*run.list);
  short err = 0;
  lsttype back(nullptr, form.data(), static_cast<int32_t>(form.size()), err, 0, nullptr);
  ASSERT_EQ(err, 0);
  expectmatches(back, run.model, "read back");
}

TEST(ListHoles, CopiesExchangesAndSmartListsCarryTheHoles) {
  editrun run(200);
  run.edit(1500);
  run.list->setcrbline(-1);
  const bytes expect = stored(*fresh(run.model, 0));

  short err = 0;
  lsttype copy(run.list.get(), err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(stored(copy), expect);

  auto other = makelist();
  ASSERT_EQ(other->swap(run.list.get()), 0);
  EXPECT_EQ(stored(*other), expect);
  expectmatches(*other, run.model, "exchanged");

  // Lines edited while the list is smart reach its underlying list's
  // storage; they come back when the list stops being smart.
  ASSERT_EQ(other->setsmart(1), 1);
  for (int32_t k = 1; k <= other->linecnt(); k += 3) {
    modelline& m = run.model[static_cast<size_t>(k - 1)];
    m.text += "grown longer";
    putline(*other, k, m);
  }
  other->setcrbline(-1);
  ASSERT_EQ(other->setsmart(0), 1);
  expectmatches(*other, run.model, "after smart edits");
  EXPECT_EQ(stored(*other), stored(*fresh(run.model, 0)));

  // Cutting back to one line rebuilds the storage around it.
  ASSERT_EQ(other->setfinalline(1, 1), 0);
  run.model.resize(1);
  EXPECT_EQ(stored(*other), stored(*fresh(run.model, 0)));
}

TEST(ListHoles, TextListLinesChangeLengthAnywhere) {
  short err = 0;
  lsttype l(listText, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  std::mt19937 rng(3);
  std::vector<std::pair<std::string, int32_t>> model;
  for (int32_t k = 0; k < 300; ++k) {
    std::string t = textof(rng).substr(0, 200);
    int32_t n = 0;
    const str255 s(t.c_str(), kCsetNative);
    ASSERT_EQ(l.insline(0, &s, k, n), 0);
    model.emplace_back(t, k);
  }
  for (int k = 0; k < 20000; ++k) {
    const auto line = static_cast<int32_t>(rng() % model.size()) + 1;
    std::string t = textof(rng).substr(0, 200);
    const str255 s(t.c_str(), kCsetNative);
    ASSERT_EQ(l.putline(line, &s, k, 0), 0);
    model[static_cast<size_t>(line - 1)] = {t, k};
  }
  short err2 = 0;
  lsttype same(listText, static_cast<crbtype*>(nullptr), err2);
  for (int32_t k = 1; k <= l.linecnt(); ++k) {
    str255 s;
    int32_t value = 0;
    l.getline(k, &s, value);
    ASSERT_EQ(std::string(s.view()), model[static_cast<size_t>(k - 1)].first) << k;
    ASSERT_EQ(value, model[static_cast<size_t>(k - 1)].second) << k;
    int32_t n = 0;
    ASSERT_EQ(same.insline(0, &s, value, n), 0);
  }
  EXPECT_EQ(stored(l), stored(same));
}

// Lines that hold lists in memory are written with those lists' stored
// forms in place: every such line grows, so in the copy that is written
// the records move and leave holes. The form must be the one a list holding
// the same lists as stored values gives, and the list itself must stay.
TEST(ListHoles, ListsHeldInMemoryAreWrittenFlatOnEveryLine) {
  auto listsof = [](uchar keeprefs) {
    short err = 0;
    auto* def = new rdeftype(err);
    finfotype info;
    info.type = kList;
    def->setfinfo(1, info);
    info.type = kInteger;
    def->setfinfo(2, info);
    auto outer = std::make_unique<lsttype>(listVariable, def, 1, 0, err);
    EXPECT_EQ(err, 0);
    outer->lstcrb()->setkeeplistrefs(keeprefs);
    for (int32_t k = 1; k <= 5; ++k) {
      auto* inner = new lsttype(listText, static_cast<crbtype*>(nullptr), err);
      const std::string text(static_cast<size_t>(k * 7), static_cast<char>('a' + k));
      const str255 s(text.c_str(), kCsetPlatform);
      int32_t n = 0;
      inner->insline(0, &s, k, n);
      outer->insline(n);
      outer->setcrbline(n, 1);
      fldval v;
      v.setlist(inner, 1, 0);
      outer->lstcrb()->putfval(1, v);
      v.setlong(k * 100);
      outer->lstcrb()->putfval(2, v);
    }
    outer->setcrbline(-1);
    return outer;
  };
  auto held = listsof(1);
  auto flat = listsof(0);
  ASSERT_TRUE(held->holdslistrefs());
  ASSERT_FALSE(flat->holdslistrefs());
  const bytes form = stored(*held);
  EXPECT_EQ(form, stored(*flat));
  EXPECT_TRUE(held->holdslistrefs());
  EXPECT_EQ(stored(*held), form) << "writing left the list as it was";

  short err = 0;
  lsttype back(nullptr, form.data(), static_cast<int32_t>(form.size()), err, 0, nullptr);
  ASSERT_EQ(err, 0);
  for (int32_t k = 1; k <= 5; ++k) {
    back.setcrbline(k);
    fldval cell;
    back.lstcrb()->getfval(1, 127, 255, cell);
    lsttype* inner = cell.getlist(0, 1, 0);
    ASSERT_NE(inner, nullptr) << k;
    str255 text;
    int32_t value = 0;
    inner->getline(1, &text, value);
    EXPECT_EQ(std::string(text.view()), std::string(static_cast<size_t>(k * 7), static_cast<char>('a' + k))) << k;
    EXPECT_EQ(value, k);
    back.lstcrb()->getfval(2, kInteger, 0, cell);
    EXPECT_EQ(cell.getlong(), k * 100);
  }
}

}  // namespace
