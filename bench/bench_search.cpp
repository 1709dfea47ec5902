// Searches of the native data file engine, each paired with the plain way
// of doing the same work on the same records in the same run:
//   Test  20,000 records in memory tested against code > 40 & name = 'n07'
//         (about 1 in 100 match). Split: the search the builder makes of
//         the calculation (two field comparisons on stored key bytes).
//         Calc: the same calculation tokens evaluated per record by the
//         calculation engine, as a calculation item is. Both read the same
//         two fields per record through the same transaction.
//   Scan  20,000 records of a data file read through their code index with
//         the search code >= 1,000,000 & code < 1,020,000 (codes are the
//         record number times 100, so 1 in 100 match); every
//         delivered record is tested. Skip: the scan asks the search after
//         each record and jumps or ends. Step: the scan reads every record.
//         Same file, same warm block cache, same record test.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/search.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/tests/tempdir.h"

namespace {

constexpr int32_t kRecords = 20000;
constexpr int32_t kFile = 1;

std::string nameof(int32_t i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "n%02d", static_cast<int>(i % 100));
  return buf;
}
int32_t codeof(int32_t i) { return (i * 37) % 100; }

// Records in memory, served as file 1 (field 1 name, field 2 code).
class memtrans : public tqtrans {
 public:
  int32_t cur = 0;
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    if (ref.fn != kFile) return tqtrans::getfval(ref, t, sub, out);
    if (ref.xn == 1) {
      const std::string& s = names[static_cast<size_t>(cur)];
      out.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    } else {
      out.setlong(codeof(cur));
    }
    if (t != 127) out.conv(t, sub);
    return 0;
  }
  bool getftyp(fldfnxn& ref, finfotype& info, strxxx*) override {
    if (ref.fn != kFile) return false;
    info = finfotype{};
    info.type = ref.xn == 1 ? kCharacter : kInteger;
    info.length = ref.xn == 1 ? 10 : 0;
    return true;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
  bool getcrb(fldfnxn&, crbtype*& row, uchar, uchar, uchar) override {
    row = nullptr;
    return false;
  }
  std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int32_t i = 0; i < kRecords; ++i) v.push_back(nameof(i));
    return v;
  }();
};

std::string tokens() {
  // code > 40 & name = 'n07'
  std::string t;
  t += static_cast<char>(0x80 | kFile);
  t += static_cast<char>(2);
  t += static_cast<char>(7);
  t += "40";
  t += static_cast<char>(13);
  t += static_cast<char>(0x80 | kFile);
  t += static_cast<char>(1);
  t += static_cast<char>(10);
  t += "'n07'";
  return t;
}

void BM_TestSplit(benchmark::State& state) {
  memtrans trans;
  handle h;
  const std::string t = tokens();
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
  fldfnxn at;
  at.set(locptype{}, 0, 0);
  srchAdditem(&trans, h, kQtClear, nullptr, nullptr, 0, kSrchPlain);
  srchAdditem(&trans, h, kQtTrue, &at, &v, 1, kSrchPlain);
  if (srchAdditem(&trans, h, kQtFinish, nullptr, nullptr, 0, kSrchPlain)) state.SkipWithError("build failed");
  int64_t hits = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kRecords; ++i) {
      trans.cur = i;
      hits += srchTest(&trans, h) == 0;
    }
  }
  state.counters["matches"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRecords);
  srchDispose(h);
}
BENCHMARK(BM_TestSplit)->Unit(benchmark::kMillisecond);

void BM_TestCalc(benchmark::State& state) {
  memtrans trans;
  const std::string t = tokens();
  int64_t hits = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kRecords; ++i) {
      trans.cur = i;
      fldval* r = nullptr;
      if (trans.evalcalc(locptype{}, 1, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), r) ==
              0 &&
          r && r->getlong() != 0)
        ++hits;
    }
  }
  state.counters["matches"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_TestCalc)->Unit(benchmark::kMillisecond);

// A data file of kRecords people: name (field 1) and code (field 2, indexed,
// code = record number * 100).
class peoplefile {
 public:
  peoplefile() {
    folder_ = maketempdir("bench-search-");
    if (folder_.empty()) return;
    tqclient* c = nullptr;
    if (dmConnect(c) != 0) return;
    client_ = c;
    const std::string path = folder_ + "/p.df";
    const str255 name(path.c_str(), kCsetPlatform);
    if (dmCreateDbase(client_, name, filevref_struct{}, 0, 0, nullptr) != 0) return;
    if (gman->adddbase(client_, db_, name, filevref_struct{}, 0, 0, 0, nullptr) != 0) return;
    tr_ = new scantrans(this);
    if (tr_->start(1)) return;
    short err = 0;
    rdeftype* d = new rdeftype(err);
    finfotype n;
    n.type = kCharacter;
    n.length = 20;
    finfotype k;
    k.type = kInteger;
    d->setname(1, str255("name", kCsetNative));
    d->setfinfo(1, n);
    d->setname(2, str255("code", kCsetNative));
    d->setfinfo(2, k);
    d->setind(1, 2, 0, 0, 0, 0, 0);
    d->buildnameind();
    str255 slotname("people", kCsetNative);
    slot_ = db_->newslot(tr_, slotname, d, 0, 0);
    delete d;
    if (!slot_ || tr_->finish(1, 0, 0)) return;
    row_ = new crbtype(tr_, slot_, err, nullptr);
    if (err || tr_->start(1)) return;
    for (int32_t i = 0; i < kRecords; ++i) {
      row_->recset(0);
      fldval v;
      v.setchar(str255(nameof(i).c_str(), kCsetNative), 0);
      row_->putfval(1, v);
      row_->setlong(2, i * 100);
      if (slot_->insert(tr_, row_, 1, 0)) return;
    }
    if (tr_->finish(1, 0, 0)) return;
    for (tqindex* ix = slot_->indexes(); ix; ix = ix->next())
      if (ix->firstfield() == 2) index_ = ix;
    ok_ = index_ != nullptr;
  }
  ~peoplefile() {
    delete row_;
    if (tr_ && tr_->started()) tr_->finish(0, 0, 0);
    delete tr_;
    if (db_) gman->deldbase(db_, 0);
    if (client_) dmDisconnect(client_);
    if (!folder_.empty()) (void)!std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  peoplefile(const peoplefile&) = delete;
  peoplefile& operator=(const peoplefile&) = delete;

  // The transaction whose file 1 is the row of people.
  class scantrans : public tqtrans {
   public:
    explicit scantrans(peoplefile* f) : tqtrans(gman, f->client_, nullptr, nullptr), mFile(f) {}
    int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
      if (ref.fn != kFile) return tqtrans::getfval(ref, t, sub, out);
      mFile->row_->getfval(ref.xn, t, sub, out);
      return 0;
    }
    bool getftyp(fldfnxn& ref, finfotype& info, strxxx*) override {
      if (ref.fn != kFile) return false;
      info = finfotype{};
      info.type = ref.xn == 1 ? kCharacter : kInteger;
      info.length = ref.xn == 1 ? 20 : 0;
      return true;
    }
    bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
    bool getcrb(fldfnxn& ref, crbtype*& row, uchar, uchar, uchar) override {
      row = ref.fn == kFile ? mFile->row_ : nullptr;
      return row != nullptr;
    }

   private:
    peoplefile* mFile;
  };

  bool ok() const { return ok_; }
  scantrans* tr() const { return tr_; }
  crbtype* row() const { return row_; }
  tqslot* slot() const { return slot_; }
  tqindex* index() const { return index_; }

 private:
  std::string folder_;
  tqclient* client_ = nullptr;
  tqdbase* db_ = nullptr;
  scantrans* tr_ = nullptr;
  tqslot* slot_ = nullptr;
  crbtype* row_ = nullptr;
  tqindex* index_ = nullptr;
  bool ok_ = false;
};

peoplefile& people() {
  static peoplefile f;
  return f;
}

// code >= 1,000,000 & code < 1,020,000: 200 of the 20,000 records (1 in
// 100), in the middle of the index.
void buildrange(peoplefile& f, handle& h) {
  fldfnxn code;
  code.set(locptype{}, kFile, 2);
  fldval lo, hi;
  lo.setlong(kRecords * 100 / 2);
  hi.setlong(kRecords * 100 / 2 + kRecords);
  srchAdditem(f.tr(), h, kQtClear, nullptr, nullptr, 0, kSrchPlain);
  srchAdditem(f.tr(), h, kQtGe, &code, &lo, 0, kSrchPlain);
  srchAdditem(f.tr(), h, kQtAnd, nullptr, nullptr, 0, kSrchPlain);
  srchAdditem(f.tr(), h, kQtLt, &code, &hi, 0, kSrchPlain);
  srchAdditem(f.tr(), h, kQtFinish, nullptr, nullptr, 0, kSrchPlain);
  int16_t e = 0;
  srchptr sp(h, e);
  sp.setixn(f.tr(), f.row(), 0);
}

void scan(benchmark::State& state, bool skipping) {
  peoplefile& f = people();
  if (!f.ok()) {
    state.SkipWithError("the data file could not be made");
    return;
  }
  handle h;
  buildrange(f, h);
  int16_t e = 0;
  srchptr sp(h, e);
  int64_t hits = 0, read = 0;
  for (auto _ : state) {
    f.row()->recset(0);
    int16_t r = f.slot()->find(0, f.tr(), f.row(), f.index()->number(), 0, nullptr, 0);
    while (r == 0) {
      ++read;
      if (srchTest(f.tr(), h) == 0) ++hits;
      const int16_t d = skipping ? sp.sskip(f.tr(), f.row(), f.index(), 0, 0) : skiprec::kStep;
      if (d == skiprec::kStep) r = f.slot()->find(2, f.tr(), f.row(), f.index()->number(), 0, nullptr, 0);
      else if (d == skiprec::kJump) r = 0;
      else r = d;
    }
  }
  state.counters["matches"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["read"] = static_cast<double>(read) / static_cast<double>(state.iterations());
  srchDispose(h);
}

void BM_ScanSkip(benchmark::State& state) { scan(state, true); }
void BM_ScanStep(benchmark::State& state) { scan(state, false); }
BENCHMARK(BM_ScanSkip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanStep)->Unit(benchmark::kMicrosecond);

}  // namespace
