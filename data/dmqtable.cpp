// Query tables: making and ordering the items, the nested loop with its
// index seeks, outer joins through null records, DISTINCT over every row
// delivered, and the sort of stored rows.

#include "data/dmqtable.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_map>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/value/fldval.h"
#include "data/recordtaker.h"
#include "data/search.h"
#include "data/searchtok.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/userbreak.h"

namespace {

constexpr int32_t kFieldBytes = 256;
constexpr int32_t kIntBytes = 5;  // a 32-bit number with its presence byte

tqslot* slotof(crbtype* row) { return row && row->getslot() ? asslot(row->getslot()) : nullptr; }

// The stored type a field is compared in (special fields: 32-bit numbers).
dfttype dftof(crbtype* row, short field) {
  if (field < 0) return dftLong;
  finfotype info;
  row->getftyp(locptype{}, field, info, 1);
  return ffttodft(info.type, info.subtype);
}

// The stored bytes of a field for an equality, presence byte first; false
// for a null value (which equals nothing) or a record that is not there.
bool fieldbytes(crbtype* row, short field, dfttype t, uchar* out, int32_t& n) {
  n = 0;
  if (field < 0) {
    const int32_t v = row->getsfval(field);
    if (!v) return false;
    out[0] = 1;
    ctoxlongC(v, out + 1);
    n = kIntBytes;
    return true;
  }
  // A plain integer item is read as it lies (as an index key reads it).
  if (t == dftLong && row->intkeyitem(field, out)) {
    n = kIntBytes;
    return true;
  }
  row->setupcrbval(locptype{}, field, t, 1, kFieldBytes - 1, out, n);
  return n >= 1 && out[0] != 0;
}

// The key buffer of the index a field is found through (special fields:
// the sequence and connection indexes).
crbind* seekindex(crbtype* row, short field) {
  if (field < 0) return row->getindex(static_cast<int32_t>(-field));
  return row->findindex(field, 1, 0, 1, 0);
}

void packptr(const filptr& f, uchar* p) {
  uchar* q = p;
  cfmfptrC(1, f, q);
}

// The records a link found for each value it sought, by the value's bytes:
// a value of up to seven bytes (a number with its presence byte) is keyed
// as one word, a longer one as text.
class seekvalues {
 public:
  using records = std::vector<filptr>;
  const records* find(const uchar* v, int32_t n) const {
    if (n <= kWordBytes) {
      auto at = mShort.find(word(v, n));
      return at == mShort.end() ? nullptr : &at->second;
    }
    auto at = mLong.find(text(v, n));
    return at == mLong.end() ? nullptr : &at->second;
  }
  void erase(const uchar* v, int32_t n) {
    if (n <= kWordBytes) mShort.erase(word(v, n));
    else mLong.erase(text(v, n));
  }
  void emplace(const uchar* v, int32_t n, records&& r) {
    if (n <= kWordBytes) mShort.emplace(word(v, n), std::move(r));
    else mLong.emplace(text(v, n), std::move(r));
  }
  size_t size() const { return mShort.size() + mLong.size(); }

 private:
  static constexpr int32_t kWordBytes = 7;
  // The bytes from the lowest up, and their count in the top byte.
  static uint64_t word(const uchar* v, int32_t n) {
    assert(n >= 0 && n <= kWordBytes);
    uint64_t w = static_cast<uint64_t>(n) << (8 * kWordBytes);
    for (int32_t i = 0; i < n; ++i) w |= static_cast<uint64_t>(v[i]) << (8 * i);
    return w;
  }
  static std::string text(const uchar* v, int32_t n) {
    return std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(n));
  }
  std::unordered_map<uint64_t, records> mShort;
  std::unordered_map<std::string, records> mLong;
};

}  // namespace

// The values of a link whose records a query table keeps (beyond them an
// inner file is sought by its index every time).
constexpr size_t kSeekValuesKept = 100000;
// Past this many values kept, a new value is kept only while at least one
// seek in kSeekRepeatShare was answered from the values kept: a join whose
// values do not repeat stops paying for keeping them, and the values kept
// go on showing whether they start to repeat.
constexpr size_t kSeekValuesProbed = 1024;
constexpr size_t kSeekRepeatShare = 16;

// One item of the nested loop.

struct tqqtable::item {
  short source = 0;
  bool isfile = true;
  crbtype* row = nullptr;
  tqslot* slot = nullptr;
  uchar inner = 0;
  std::bitset<256> deps;
  // How a file item reaches its records: a scan through an index (the
  // record-sequence index unless the sort fixed one), or a seek through the
  // index of a link to an earlier item.
  crbind* scan = nullptr;
  uchar descending = 0;
  int seek = -1;  // the link
  short seekfield = 0;
  crbtype* otherrow = nullptr;
  short otherfield = 0;
  crbind* seekix = nullptr;
  uchar seekunique = 0;  // the seek index holds each value once: one find per restart
  // Seeks by sequence number: where each record was found (file pointers
  // never change while a record exists; a record read through one is
  // checked to be the one sought).
  std::unordered_map<int32_t, filptr> seqpos;
  dfttype seekdft = 0;
  uchar want[kFieldBytes] = {};
  int32_t wantn = 0;
  // Seeks by other values: the records each value was found at, kept once
  // all of them were (an inner file is sought again for every row of the
  // files before it, mostly with values it was sought with before), read
  // again straight by their file pointers.
  seekvalues seekpos;
  const std::vector<filptr>* replay = nullptr;  // the records of the value sought now, when known
  size_t replayat = 0;
  size_t replays = 0;  // seeks answered from the values kept
  std::vector<filptr> found;  // the records found so far for the value sought now
  uchar recording = 0;
  std::vector<int> checks;  // links decided here
  std::vector<int> conds;   // conditions decided here
  short offset = 0;         // where the item's file pointer lies in a stored row
  int calc = -1;
  short number = 0;         // 1 = outermost
  // The search's part: the leaves decided here, the calculations of this
  // level, and the states known at this item.
  uchar hasconds = 0;
  uchar hascalcs = 0;
  std::vector<qs_type> states;
  crbind* seqscan = nullptr;  // the record-sequence index
  // The sieve of the first condition decided here, when it reads this
  // file alone: the scan passes over the records it refuses.
  const recordsieve* sieve = nullptr;
  // What takes the records of a plain scan on their bytes (handrecords).
  recordtaker* taker = nullptr;
  uchar fixed = 0;            // the sort chose the scan index
  uchar searchscan = 0;       // the search chose the scan index
  int64_t reads = 0;
  // State.
  uchar atstart = 1;
  uchar matched = 0;
  uchar nulled = 0;
  uchar ended = 0;
};

tqqtable::tqqtable(tqtrans* tr, dmqtableparms parms, int16_t& err) : tqtable(tr), mP(std::move(parms)) {
  err = build();
}

tqqtable::~tqqtable() {
  if (mP.search) srchDispose(mP.search);
}

std::vector<short> tqqtable::order() const {
  std::vector<short> out;
  for (const auto& it : mItems) out.push_back(it->source);
  return out;
}

bool tqqtable::seeks(short file) const {
  for (const auto& it : mItems)
    if (it->isfile && it->source == file) return it->seek >= 0;
  return false;
}

bool tqqtable::searchscans(short file) const {
  for (const auto& it : mItems)
    if (it->isfile && it->source == file) return it->searchscan != 0;
  return false;
}

bool tqqtable::plainseqwalk() const {
  if (mItems.size() != 1) return false;
  const item& it = *mItems[0];
  return !mSorted && !mStates && mP.distinct.empty() && mP.calcs.empty() && it.isfile && !it.inner && it.seek < 0 &&
         it.checks.empty() && !it.hasconds && !it.hascalcs && !it.descending && it.seqscan && it.scan == it.seqscan;
}

bool tqqtable::handrecords(recordtaker* taker) {
  if (mItems.empty()) return false;
  item& it = *mItems[0];
  // Every record a row as it is read: no condition either.
  if (taker && (!plainseqwalk() || !it.conds.empty() || it.sieve)) return false;
  it.taker = taker;
  return true;
}

bool tqqtable::sweeprecords(recordsweep* sweep) {
  if (!plainseqwalk()) return false;
  item& it = *mItems[0];
  if (!mP.links.empty() || it.conds.size() != 1 || it.taker) return false;
  recordsieve& sieve = mP.conds[static_cast<size_t>(it.conds[0])].sieve;
  if (it.sieve != &sieve || !sieve.ranged) return false;
  sieve.sweep = sweep;
  return true;
}

bool tqqtable::tallyrecords(recordtally* tally) {
  if (!plainseqwalk()) return false;
  item& it = *mItems[0];
  if (!mP.links.empty() || it.conds.size() != 1 || it.taker) return false;
  recordsieve& sieve = mP.conds[static_cast<size_t>(it.conds[0])].sieve;
  if (it.sieve != &sieve || !sieve.ranged || sieve.sweep) return false;
  sieve.tally = tally;
  return true;
}

int64_t tqqtable::reads(short file) const {
  for (const auto& it : mItems)
    if (it->isfile && it->source == file) return it->reads;
  return 0;
}

short tqqtable::itemofref(const fldfnxn& ref) const {
  if (ref.fn == 0) return 0;
  for (const auto& it : mItems)
    if (it->isfile) {
      const fldfnxn& f = mP.files[it->source].ref;
      if (f.fn == ref.fn && f.loc.app == ref.loc.app) return it->number;
    }
  return 0;
}

// ---------------------------------------------------------------------------
// Making

void tqqtable::addcalccolumns() {
  std::vector<dmcalccolumn> cols;
  dmcalccolumns(mTrans, mP.loc, cols);
  const short nfiles = static_cast<short>(mP.files.size());
  const short base = static_cast<short>(nfiles + mP.calcs.size());
  crbtype* row = nullptr;
  fldfnxn at;
  at.set(mP.loc, kCalcColumnsFile, 1);
  if (!mTrans || !mTrans->getcrb(at, row, 0, 0, 0)) row = nullptr;
  auto allfiles = [&](dmqsources& reads) {
    for (short i = 0; i < nfiles; ++i) reads.push_back(i);
  };
  for (size_t j = 0; j < cols.size(); ++j) {
    dmqcalc c;
    const dmcalccolumn& col = cols[j];
    srchtok::refs(
        mP.loc, col.tokens.data(), static_cast<int32_t>(col.tokens.size()),
        [&](const fldfnxn& ref) {
          if (ref.fn == kCalcColumnsFile && ref.loc.app == mP.loc.app) {
            // Another column is read after it is made; the column itself
            // (its value for the previous row) only once every file is.
            for (size_t k = 0; k < cols.size(); ++k)
              if (cols[k].field == ref.xn) {
                if (k == j) allfiles(c.reads);
                else c.reads.push_back(static_cast<short>(base + k));
              }
            return;
          }
          for (short i = 0; i < nfiles; ++i)
            if (mP.files[i].ref.fn == ref.fn && mP.files[i].ref.loc.app == ref.loc.app) c.reads.push_back(i);
        },
        [&] { allfiles(c.reads); });
    tqtrans* tr = mTrans;
    const locptype loc = mP.loc;
    c.eval = [tr, loc, col]() { return dmevalcalccolumn(tr, loc, col); };
    c.row = row;
    c.field = col.field;
    mP.calcs.push_back(std::move(c));
  }
}

int16_t tqqtable::build() {
  if (mP.calccolumns) addcalccolumns();
  const size_t nfiles = mP.files.size();
  if (nfiles + mP.calcs.size() > static_cast<size_t>(kMaxItems)) return kErrTabItems;
  mFileItems = static_cast<short>(nfiles);
  for (size_t i = 0; i < nfiles; ++i) {
    auto it = std::make_unique<item>();
    it->source = static_cast<short>(i);
    it->row = mP.files[i].row;
    it->slot = slotof(it->row);
    if (!it->slot) return kErrTabNoBuffer;
    if (it->row->rowkind() > 1) return kErrTabMode;
    it->inner = mP.files[i].inner;
    it->scan = it->row->getindex(1);
    if (!it->scan) return kErrTabNoIndex;
    it->seqscan = it->scan;
    mItems.push_back(std::move(it));
  }
  for (size_t c = 0; c < mP.calcs.size(); ++c) {
    auto it = std::make_unique<item>();
    it->source = static_cast<short>(nfiles + c);
    it->isfile = false;
    it->calc = static_cast<int>(c);
    mItems.push_back(std::move(it));
  }
  // Sources outside the lists are dropped from what conditions read.
  const short nsources = static_cast<short>(mItems.size());
  auto valid = [&](short s) { return s >= 0 && s < nsources; };
  for (dmqcond& c : mP.conds) c.reads.erase(std::remove_if(c.reads.begin(), c.reads.end(), [&](short s) {
                                              return !valid(s);
                                            }),
                                            c.reads.end());
  std::vector<dmqlink> links;
  for (const dmqlink& l : mP.links)
    if (l.a >= 0 && l.b >= 0 && static_cast<size_t>(l.a) < nfiles && static_cast<size_t>(l.b) < nfiles && l.a != l.b)
      links.push_back(l);
  mP.links = links;
  srchtype* search = nullptr;
  if (mP.search) {
    search = srchtype::of(mP.search);
    if (!search || !search->root) return kErrSearchForm;
    // Files that a leaf of kind 17 or 18 names are the optional side of an
    // outer join.
    for (int32_t off = search->first; off; off = search->item(off)->next) {
      srchitem* it = search->item(off);
      if ((it->kind == kQtNoRecord || it->kind == kQtHasRecord) && it->hasfield())
        for (size_t i = 0; i < nfiles; ++i)
          if (mP.files[i].ref.fn == it->field->fn && mP.files[i].ref.loc.app == it->field->loc.app)
            mItems[i]->inner = 1;
    }
  }
  if (mP.autoconnect) {
    const size_t before = mP.links.size();
    addautolinks();
    // Automatic connections with nothing else to join the files by: a
    // join that finds no connection is refused rather than read as every
    // combination of records.
    if (nfiles > 1 && mP.links.size() == before && !search && mP.conds.empty() && before == 0)
      return kErrSearchForm;
  }
  const int16_t r = orderitems();
  if (r) return r;
  prepare();
  if (search)
    if (const int16_t e = setupsearch()) return e;
  return maybesort();
}

int16_t tqqtable::setupsearch() {
  int16_t err = 0;
  srchptr sp(mP.search, err);
  if (err) return err;
  const short n = static_cast<short>(mItems.size());
  sp.setitemnos(mTrans, [this](const fldfnxn& ref) { return itemofref(ref); });
  srchtype* h = sp.head();
  for (int32_t off = h->first; off; off = h->item(off)->next) {
    srchitem* it = h->item(off);
    if (it->isnode()) continue;
    it->tableitem = std::min<int16_t>(std::max<int16_t>(it->tableitem, 1), n);
    it->level = std::min<int16_t>(it->level, n);
    if (n == 0) continue;
    mItems[it->tableitem - 1]->hasconds = 1;
    if (it->level > 0) mItems[it->level - 1]->hascalcs = 1;
  }
  sp.qcalc(mTrans, 0);
  sp.setixn(mTrans, nullptr, 1);
  mStates = static_cast<size_t>(h->detsetlen() / 4 + 1);
  for (auto& it : mItems) it->states.assign(mStates, kQsUndecided);
  return 0;
}

void tqqtable::addautolinks() {
  // For every ordered pair of files: each connection of file j whose parent
  // slot is file i's, unless a link already says the same.
  const short n = mFileItems;
  for (short j = 0; j < n; ++j) {
    tqslot* cs = slotof(mP.files[j].row);
    if (!cs) continue;
    cs->resolveconns(mTrans, locptype{});
    for (short i = 0; i < n; ++i) {
      if (i == j) continue;
      tqslot* ps = slotof(mP.files[i].row);
      for (short k = 1; k <= cs->conncount(); ++k) {
        if (cs->connected(k) != ps) continue;
        const short cf = static_cast<short>(-(k + 1));
        bool known = false;
        for (const dmqlink& l : mP.links)
          known = known || (l.a == j && l.afield == cf && l.b == i && l.bfield == -1) ||
                  (l.b == j && l.bfield == cf && l.a == i && l.afield == -1);
        if (!known) mP.links.push_back(dmqlink{j, cf, i, -1});
      }
    }
  }
}

int16_t tqqtable::orderitems() {
  const size_t n = mItems.size();
  std::vector<std::bitset<256>> dep(n);
  auto close = [&]() {
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
          if (dep[a][b] && (dep[a] | dep[b]) != dep[a]) {
            dep[a] |= dep[b];
            changed = true;
          }
    }
  };
  // a comes after b, unless b already comes after a.
  auto after = [&](size_t a, size_t b) {
    if (a == b || dep[b][a]) return false;
    dep[a][b] = true;
    close();
    return true;
  };
  // Inner files after every file that is not inner.
  for (size_t a = 0; a < static_cast<size_t>(mFileItems); ++a)
    if (mItems[a]->inner)
      for (size_t b = 0; b < static_cast<size_t>(mFileItems); ++b)
        if (!mItems[b]->inner) dep[a][b] = true;
  // Calculated columns after what they read.
  for (size_t c = 0; c < mP.calcs.size(); ++c)
    for (short s : mP.calcs[c].reads)
      if (s >= 0 && static_cast<size_t>(s) < n) dep[mFileItems + c][s] = true;
  close();
  // The search: a parent is read after its child (by sequence number), and
  // the file of a compared field after the files its calculation reads.
  if (srchtype* h = mP.search ? srchtype::of(mP.search) : nullptr) {
    int16_t err = 0;
    srchptr sp(mP.search, err);
    auto sourceofref = [&](const fldfnxn& ref) -> short {
      for (size_t i = 0; i < static_cast<size_t>(mFileItems); ++i)
        if (ref.fn != 0 && mP.files[i].ref.fn == ref.fn && mP.files[i].ref.loc.app == ref.loc.app)
          return static_cast<short>(i + 1);
      return 0;
    };
    for (int32_t off = h->first; off; off = h->item(off)->next) {
      srchitem* it = h->item(off);
      if (it->isnode() || !it->hasfield()) continue;
      const short mine = sourceofref(*it->field);
      if (!mine) continue;
      if ((it->kind == kQtConnTo || it->kind == kQtConnFrom) && it->otherfile) {
        fldfnxn o;
        o.set(it->field->loc, it->otherfile, 0);
        const short other = sourceofref(o);
        if (!other) continue;
        if (it->kind == kQtConnTo) after(other - 1, mine - 1);
        else after(mine - 1, other - 1);
      } else if (it->iscalc) {
        sp.calcitems(*it, sourceofref, [&](short s) {
          if (s > 0) after(mine - 1, s - 1);
        });
      }
    }
    // Two fields compared: the file with an index on its field comes later,
    // so that it finds its records through that index.
    for (int32_t off = h->first; off; off = h->item(off)->next) {
      fldfnxn fa, fb;
      if (!srchptr::fieldpair(*h->item(off), fa, fb)) continue;
      const short a = sourceofref(fa), b = sourceofref(fb);
      if (!a || !b || a == b) continue;
      const bool aix = mItems[a - 1]->row->findindex(fa.xn, 1, 0, 1, 0) != nullptr;
      const bool bix = mItems[b - 1]->row->findindex(fb.xn, 1, 0, 1, 0) != nullptr;
      if (bix && !aix) after(b - 1, a - 1);
      else if (aix && !bix) after(a - 1, b - 1);
    }
  }
  // A link is best decided by the file that can find its records through
  // an index on its field: it comes after the other (a parent after its
  // child, by sequence number).
  for (const dmqlink& l : mP.links) {
    const bool bseeks = seekindex(mItems[l.b]->row, l.bfield) != nullptr;
    const bool aseeks = seekindex(mItems[l.a]->row, l.afield) != nullptr;
    if (bseeks && after(l.b, l.a)) continue;
    if (aseeks) after(l.a, l.b);
  }
  // Earlier sort fields' files are read first.
  auto sourceof = [&](const dmsortfield& f) -> int {
    for (size_t i = 0; i < n; ++i) {
      if (mItems[i]->isfile ? mItems[i]->row == f.row : mP.calcs[mItems[i]->calc].row == f.row &&
                                                            (mP.calcs[mItems[i]->calc].field == 0 ||
                                                             mP.calcs[mItems[i]->calc].field == f.field))
        return static_cast<int>(i);
    }
    return -1;
  };
  for (size_t s = 0; s + 1 < mP.sort.size(); ++s) {
    const int a = sourceof(mP.sort[s]);
    if (a < 0) continue;
    for (size_t t = s + 1; t < mP.sort.size(); ++t) {
      const int b = sourceof(mP.sort[t]);
      if (b < 0 || b == a) continue;
      after(static_cast<size_t>(b), static_cast<size_t>(a));
      break;
    }
  }
  // The order: the lowest-numbered item whose dependencies are all placed.
  std::vector<std::unique_ptr<item>> ordered;
  std::vector<bool> placed(n, false);
  std::bitset<256> done;
  for (size_t k = 0; k < n; ++k) {
    size_t pick = n;
    for (size_t i = 0; i < n && pick == n; ++i) {
      if (placed[i]) continue;
      std::bitset<256> need = dep[i];
      need[i] = false;
      if ((need & ~done).none()) pick = i;
    }
    if (pick == n)  // a cycle: the lowest number goes first
      for (size_t i = 0; i < n && pick == n; ++i)
        if (!placed[i]) pick = i;
    placed[pick] = true;
    done[pick] = true;
    mItems[pick]->deps = dep[pick];
    ordered.push_back(std::move(mItems[pick]));
  }
  mItems = std::move(ordered);
  mPos.assign(n, 0);
  for (size_t p = 0; p < n; ++p) {
    mPos[mItems[p]->source] = static_cast<int>(p);
    mItems[p]->number = static_cast<short>(p + 1);
  }
  return 0;
}

int16_t tqqtable::prepare() {
  // Links: the later file seeks through the first link it has an index for;
  // the others are checked at the later file.
  for (size_t l = 0; l < mP.links.size(); ++l) {
    const dmqlink& k = mP.links[l];
    const bool blater = mPos[k.b] > mPos[k.a];
    item& later = *mItems[mPos[blater ? k.b : k.a]];
    const short lf = blater ? k.bfield : k.afield;
    crbtype* orow = mItems[mPos[blater ? k.a : k.b]]->row;
    const short of = blater ? k.afield : k.bfield;
    const dfttype t = dftof(later.row, lf);
    crbind* ix = t == dftof(orow, of) ? seekindex(later.row, lf) : nullptr;
    if (later.seek < 0 && ix) {
      later.seek = static_cast<int>(l);
      later.seekfield = lf;
      later.otherrow = orow;
      later.otherfield = of;
      later.seekix = ix;
      later.seekunique = ix->index && (ix->index->isunique() || lf == -1) ? 1 : 0;
      later.seekdft = t;
    } else {
      later.checks.push_back(static_cast<int>(l));
    }
  }
  // Conditions: at the item after which everything they read is current.
  for (size_t c = 0; c < mP.conds.size(); ++c) {
    int level = 0;
    for (short s : mP.conds[c].reads) level = std::max(level, mPos[s]);
    mItems[level]->conds.push_back(static_cast<int>(c));
  }
  // A record the first condition refuses is refused before anything else
  // is decided of it but the links, which change nothing.
  for (auto& it : mItems) {
    if (!it->isfile || it->conds.empty()) continue;
    const dmqcond& first = mP.conds[static_cast<size_t>(it->conds[0])];
    const bool alone = std::all_of(first.reads.begin(), first.reads.end(), [&](short s) { return s == it->source; });
    if (first.sieve && first.sieve.row == it->row && alone) it->sieve = &first.sieve;
  }
  // Row offsets of the file items.
  short off = 0;
  for (auto& it : mItems)
    if (it->isfile) {
      it->offset = off;
      off = static_cast<short>(off + 4);
    }
  return 0;
}

// ---------------------------------------------------------------------------
// The nested loop

void tqqtable::restart(size_t k) {
  item& it = *mItems[k];
  it.atstart = 1;
  it.matched = 0;
  it.nulled = 0;
  it.ended = 0;
  if (mStates) {
    searchrestore(it);
    setindno(it);
  }
}

void tqqtable::searchrestore(item& it) {
  if (it.number > 1) it.states = mItems[it.number - 2]->states;
  else std::fill(it.states.begin(), it.states.end(), kQsUndecided);
}

void tqqtable::setindno(item& it) {
  // A file item whose index the sort did not fix, and that does not seek
  // through a link, scans through the index the search offers for it.
  if (!it.isfile || it.fixed || it.seek >= 0) return;
  it.scan = it.seqscan;
  it.descending = 0;
  it.searchscan = 0;
  const int32_t fileno = mP.files[it.source].ref.fn;
  if (!fileno) return;
  int16_t err = 0;
  srchptr sp(mP.search, err);
  tqindex* index = nullptr;
  uchar desc = 0;
  if (err || !sp.qgetbestindex(mTrans, fileno, it.states.data(), it.number, index, desc)) return;
  if (crbind* ib = it.row->getindex(index)) {
    it.scan = ib;
    it.descending = desc;
    it.searchscan = 1;
  }
}

int16_t tqqtable::searchtest(item& it) {
  if (!mStates) return 0;
  searchrestore(it);
  if (!it.hascalcs && !it.hasconds) return 0;
  int16_t err = 0;
  srchptr sp(mP.search, err);
  if (err) return err;
  if (it.hascalcs) sp.qcalc(mTrans, it.number);
  if (!it.hasconds) return 0;
  return sp.head()->qtest(mTrans, nullptr, it.states.data(), it.number) == kQsFalse ? 1 : 0;
}

int16_t tqqtable::conds(item& it) {
  for (int c : it.conds) {
    const dmrecordtest& t = mP.conds[c].test;
    if (!t) continue;
    const int16_t r = t();
    if (r) return r;
  }
  return searchtest(it);
}

bool tqqtable::linksok(const item& it) {
  for (int l : it.checks) {
    const dmqlink& k = mP.links[l];
    crbtype* ar = mItems[mPos[k.a]]->row;
    crbtype* br = mItems[mPos[k.b]]->row;
    const dfttype at = dftof(ar, k.afield), bt = dftof(br, k.bfield);
    if (at == bt) {
      uchar x[kFieldBytes], y[kFieldBytes];
      int32_t nx = 0, ny = 0;
      if (!fieldbytes(ar, k.afield, at, x, nx) || !fieldbytes(br, k.bfield, bt, y, ny)) return false;
      if (nx != ny || std::memcmp(x, y, static_cast<size_t>(nx)) != 0) return false;
    } else {
      // Different stored types: the values compare (numbers as numbers).
      fldval x, y;
      ar->getfval(k.afield, kAsStoredType, kAsStoredSubtype, x);
      br->getfval(k.bfield, kAsStoredType, kAsStoredSubtype, y);
      if (x.isnull() || y.isnull() || x.compare(y) != 0) return false;
    }
  }
  return true;
}

bool tqqtable::keepsvalue(const item& it) {
  const size_t kept = it.seekpos.size();
  if (kept >= kSeekValuesKept) return false;
  return kept < kSeekValuesProbed || it.replays * kSeekRepeatShare >= kept;
}

void tqqtable::setseekkey(item& it) {
  it.row->recset(0);
  if (it.seekfield < 0) {
    it.row->putsfval(it.seekfield, it.otherrow->getsfval(it.otherfield));
  } else {
    fldval v;
    it.otherrow->getfval(it.otherfield, kAsStoredType, kAsStoredSubtype, v);
    it.row->putfval(it.seekfield, v);
  }
}

[[gnu::hot]] int16_t tqqtable::nextof(item& it, uchar lock, uchar breakAllowed) {
  if (it.ended) return kTabNoRecord;
  if (!it.isfile) {
    if (!it.atstart) {
      it.ended = 1;
      return kTabNoRecord;
    }
    it.atstart = 0;
    const dmrecordwork& eval = mP.calcs[it.calc].eval;
    if (eval)
      if (const int16_t r = eval()) return r;
    const int16_t c = conds(it);
    if (c == 0) return 0;
    it.ended = 1;
    return c == 1 ? kTabNoRecord : c;
  }
  if (it.nulled) {
    it.ended = 1;
    return kTabNoRecord;
  }
  int16_t r = 0;
  bool first = it.atstart != 0;
  it.atstart = 0;
  if (first && it.seek >= 0) {
    // The value sought comes from the earlier file.
    // (The row gets the value as its key only when the index is sought:
    // records kept for the value are read straight.)
    if (!fieldbytes(it.otherrow, it.otherfield, it.seekdft, it.want, it.wantn)) r = kTabNoRecord;
  }
  for (;;) {
    if (r == 0) {
      if (breakturn(breakAllowed)) return kTabBreak;
      if (it.seek >= 0 && it.seekfield != -1 && first) {
        it.replay = it.seekpos.find(it.want, it.wantn);
        it.replayat = 0;
        it.found.clear();
        if (it.replay) ++it.replays;
        it.recording = !it.replay && keepsvalue(it);
      }
      if (it.seek >= 0 && it.replay) {
        r = it.replayat < it.replay->size() ? it.slot->readrec(mTrans, it.row, (*it.replay)[it.replayat++], lock)
                                            : kTabNoRecord;
        uchar got[kFieldBytes];
        int32_t n = 0;
        if (r != kTabNoRecord &&
            (r != 0 || !it.row->hasrecord() || !fieldbytes(it.row, it.seekfield, it.seekdft, got, n) ||
             n != it.wantn || std::memcmp(got, it.want, static_cast<size_t>(n)) != 0)) {
          // A record kept is no longer the one sought (it changed or went):
          // the value is sought afresh through the index.
          it.seekpos.erase(it.want, it.wantn);
          it.replay = nullptr;
          first = true;
          r = 0;
          continue;
        }
      } else if (it.seek >= 0 && !first && it.seekunique) {
        r = kTabNoRecord;  // a unique key has no second record
      } else if (it.seek >= 0 && !first && it.seekix && it.seekix->index &&
                 it.seekix->index->nextdiffers(mTrans, it.row)) {
        r = kTabNoRecord;  // the next entry of the index holds another value
      } else if (it.seek >= 0) {
        r = -1;
        const int32_t seq = it.seekfield == -1 ? it.otherrow->getsfval(it.otherfield) : 0;
        if (seq) {
          // A record found before is read straight by its file pointer.
          auto known = it.seqpos.find(seq);
          if (known != it.seqpos.end() && it.slot->readrec(mTrans, it.row, known->second, lock) == 0 &&
              it.row->hasrecord() && it.row->getsfval(-1) == seq)
            r = 0;
          else
            it.row->recset(0), it.row->putsfval(-1, seq);
        }
        if (r < 0) {
          // A key of the sought field alone is the value's bytes as they
          // stand: the find is given them rather than the row made to hold
          // the value. The row is emptied only where the find reads no
          // record into it (or to let go of a record it holds locked).
          const bool given = first && !seq && it.seekix && it.seekix->index && it.wantn == kIntBytes &&
                             it.seekix->index->intkeyof(it.seekfield);
          if (given && it.row->lockowner()) it.row->recset(0);
          else if (first && !seq && !given) setseekkey(it);
          r = it.slot->find(first ? 4 : 2, mTrans, it.row, it.seekix, lock, given ? it.want : nullptr,
                            given ? static_cast<short>(it.wantn) : 0);
          if (given && r != 0 && r != tqindex::kExact) it.row->recset(0);
          if (given && r == tqindex::kExact && it.seekdft == dftLong) {
            // The find compared the key it made from the record read with
            // the value's bytes: the field holds them.
            r = 0;
          } else if (r == 0 || r == tqindex::kExact) {
            uchar got[kFieldBytes];
            int32_t n = 0;
            r = fieldbytes(it.row, it.seekfield, it.seekdft, got, n) && n == it.wantn &&
                        std::memcmp(got, it.want, static_cast<size_t>(n)) == 0
                    ? 0
                    : kTabNoRecord;
            if (r == 0 && seq) it.seqpos[seq] = it.row->currpos();
          }
        }
      } else {
        int16_t skip = skiprec::kStep;
        if (!first && mStates) {
          // The search may jump over keys that cannot match, or end the scan.
          searchrestore(it);
          int16_t err = 0;
          srchptr sp(mP.search, err);
          skip = err ? err : sp.qskip(mTrans, it.row, it.scan->index, it.descending, lock, it.states.data());
        }
        if (skip == skiprec::kStep) {
          const fpmode m = first ? (it.descending ? 1 : 0) : (it.descending ? 3 : 2);
          // A forward walk through the record-sequence index steps within
          // its leaf straight, past the records the sieve refuses.
          const int64_t handed = it.taker ? it.taker->taken : 0;
          r = m == 2 && it.scan == it.seqscan && it.scan->index
                  ? it.scan->index->stepseq(mTrans, it.row, it.scan, lock, it.sieve, it.taker)
                  : tqindex::kNotStepped;
          if (it.taker) it.reads += it.taker->taken - handed;
          if (r == tqindex::kNotStepped) r = it.slot->find(m, mTrans, it.row, it.scan, lock, nullptr, 0);
          if (r == tqindex::kExact) r = 0;
        } else {
          r = skip;
        }
      }
      if (it.seek >= 0 && it.recording) {
        if (r == 0) it.found.push_back(it.row->currpos());
        if (r == kTabNoRecord) {
          it.seekpos.emplace(it.want, it.wantn, std::move(it.found));
          it.recording = 0;
        }
      }
      first = false;
      if (r == 0) ++it.reads;
    }
    if (r == kRecBroken) {  // a record that cannot be read is passed over
      r = 0;
      continue;
    }
    if (r) break;
    if (!linksok(it)) continue;
    const int16_t c = conds(it);
    if (c == 0) {
      it.matched = 1;
      return 0;
    }
    if (c != 1) return c;
  }
  if (r == kTabNoRecord && it.inner && !it.matched) {
    // The outer join: the null record, tested by the conditions again.
    it.nulled = 1;
    it.row->recset(0);
    for (short i = 1; i <= it.row->fcnt(); ++i) {
      crbfld* f = it.row->fld(i);
      fldval v;
      v.setnull(f->type, f->subtype);
      it.row->putfval(i, v);
    }
    it.row->setaltered(0);
    const int16_t c = conds(it);
    if (c == 0) return 0;
    if (c != 1) return c;
  }
  it.ended = 1;
  return r;
}

int16_t tqqtable::produce(uchar lock, uchar breakAllowed) {
  if (mItems.empty()) return kTabNoRecord;
  for (;;) {
    const int16_t r = nextof(*mItems[mCur], lock, breakAllowed);
    if (r == kTabNoRecord) {
      if (mCur == 0) return kTabNoRecord;
      --mCur;
      continue;
    }
    if (r) return r;
    if (mCur + 1 == mItems.size()) return 0;
    restart(++mCur);
  }
}

bool tqqtable::isdistinct() {
  if (mP.distinct.empty()) return true;
  mRowKey.clear();
  for (const dmqcolumn& c : mP.distinct) {
    uchar b[kFieldBytes];
    int32_t n = 0;
    if (c.row) {
      const dfttype t = dftof(c.row, c.field);
      if (c.field < 0) {
        b[0] = 0;
        n = 1;
        if (!fieldbytes(c.row, c.field, t, b, n)) n = 1;
      } else {
        c.row->setupcrbval(locptype{}, c.field, t, 1, kFieldBytes - 1, b, n);
      }
    }
    if (n < 0) n = 0;
    mRowKey.push_back(static_cast<char>(n & 0xFF));
    mRowKey.push_back(static_cast<char>(n >> 8));
    mRowKey.append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
  }
  return mSeen.insert(mRowKey).second;
}

// ---------------------------------------------------------------------------
// Sorting

int16_t tqqtable::maybesort() {
  if (mP.sort.empty() || mItems.empty()) return 0;
  cdeftype key;
  if (!dmsortkey(mP.sort, key)) return 0;
  item& outer = *mItems[0];
  if (!mP.alwayssort && outer.isfile) {
    // The outermost file reads in sort order when an index of it serves
    // every sort field.
    bool indexable = true;
    for (const dmsortfield& f : mP.sort)
      indexable = indexable && !f.calc && f.row == outer.row && f.descending == mP.sort[0].descending;
    uchar desc = 0;
    crbind* ib = indexable ? outer.row->findindex(&key, desc) : nullptr;
    if (ib && ib->index && !ib->index->ispartial1() && !searchprefers(outer, ib->index)) {
      outer.scan = ib;
      outer.descending = desc;
      outer.fixed = 1;
      return 0;
    }
  }
  mSorted = 1;
  const int16_t r = readrows(key);
  if (r) {
    mBuf.clear();
    mSorted = 0;
  }
  return r;
}

bool tqqtable::searchprefers(item& outer, tqindex* sortindex) {
  if (!mStates || !outer.slot || outer.slot->records() > kSmallFile) return false;
  const int32_t fileno = mP.files[outer.source].ref.fn;
  if (!fileno) return false;
  int16_t err = 0;
  srchptr sp(mP.search, err);
  if (err) return false;
  std::vector<qs_type> fresh(mStates, kQsUndecided);
  tqindex* index = nullptr;
  uchar desc = 0;
  if (!sp.qgetbestindex(mTrans, fileno, fresh.data(), outer.number, index, desc) || !index) return false;
  return !sortindex->iscompatible(index);
}

int16_t tqqtable::readrows(cdeftype& key) {
  const int64_t expected = mP.maxrows > 0 ? std::min<int64_t>(mP.maxrows, 4096) : 4096;
  int16_t r = mBuf.alloc(key.getkeylen(), static_cast<short>(4 * mFileItems), expected, mP.limit);
  if (r) return r;
  const uchar shown = isworkwind() ? 1 : 0;
  if (shown) workwind(nullptr, mP.breakAllowed, 0, kMsgTabReading, nullptr, 0, 0, nullptr);
  mSeen.clear();
  mCur = 0;
  restart(0);
  int32_t rows = 0;
  std::vector<uchar> payload(static_cast<size_t>(4 * mFileItems) + 4, 0);
  while (mP.maxrows <= 0 || rows < mP.maxrows) {
    r = produce(mP.lock, mP.breakAllowed);
    if (r) break;
    if (!isdistinct()) continue;
    for (const auto& it : mItems)
      if (it->isfile) packptr(it->nulled ? filptr{} : it->row->currpos(), payload.data() + it->offset);
    uchar* at = nullptr;
    r = mBuf.add(payload.data(), at);
    if (r) return r;
    if (at) key.loadbuf(nullptr, at, 0, 0);
    if (++rows % 20 == 0 && shown) workinc(20, 1, 0);
  }
  if (r && r != kTabNoRecord) return r;
  auto refill = [&](const uchar* p, uchar* out) -> int16_t {
    const int16_t e = sorteval(p, mP.lock);
    if (e) return e;
    key.loadbuf(nullptr, out, 0, 0);
    return 0;
  };
  return sortbuffer(key, refill, shown, mP.breakAllowed);
}

int16_t tqqtable::sorteval(const uchar* payload, uchar lock) {
  for (const auto& it : mItems) {
    if (it->isfile) {
      filptr at;
      ctofptrC(1, payload + it->offset, at);
      if (at.segment == 0) {
        it->row->recset(0);
        for (short i = 1; i <= it->row->fcnt(); ++i) {
          crbfld* f = it->row->fld(i);
          fldval v;
          v.setnull(f->type, f->subtype);
          it->row->putfval(i, v);
        }
        it->row->setaltered(0);
        continue;
      }
      const int16_t r = it->slot->readrec(mTrans, it->row, at, lock);
      if (r) return r;
    } else if (const dmrecordwork& eval = mP.calcs[it->calc].eval) {
      if (const int16_t r = eval()) return r;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Fetching

int16_t tqqtable::sortedfetch(fpmode mode, uchar lock) {
  if (!stepsorted(mode, 0)) return kTabNoRecord;
  return sorteval(mBuf.payload(mPosition), lock);
}

int16_t tqqtable::fetch(fpmode mode, uchar lock, uchar breakAllowed) {
  if (mSorted) return sortedfetch(mode, lock);
  if (mode != 0 && mode != 2) return kTabNoRecord;
  if (mItems.empty()) return kTabNoRecord;
  if (mode == 0 || !mStarted) {
    if (mode == 0) mSeen.clear();
    mStarted = 1;
    mCur = 0;
    restart(0);
  }
  for (;;) {
    const int16_t r = produce(lock, breakAllowed);
    if (r) return r;
    if (isdistinct()) return 0;
  }
}

int16_t dmBuildqtable(tqtrans* tr, dmqtableparms parms, tqtable*& table) {
  table = nullptr;
  int16_t err = 0;
  tqqtable* t = new (std::nothrow) tqqtable(tr, std::move(parms), err);
  if (!t) return kErrTabMemory;
  if (err) {
    delete t;
    return err;
  }
  table = t;
  return 0;
}
