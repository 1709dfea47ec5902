// The slot work of the data file maintenance commands 432 to 437 and 440:
// one walk over the open data files that resolves the file class names at
// the method's location, takes their slots in each data file, and runs the
// command's own step on them in single-user mode.

#include "ide/dataexam.h"

#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/slotdir.h"
#include "data/slotreorg.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "data/tqslot.h"
#include "engine/method/datafiles.h"
#include "engine/method/findtable.h"
#include "engine/method/sqctype.h"
#include "ide/dfbreorg.h"
#include "library/applist.h"

dataexamOneuser::dataexamOneuser(tqchan* chan) : mChan(chan), mOk(chan->client()->setoneuser(chan) == 0) {}

dataexamOneuser::~dataexamOneuser() {
  if (mOk) mChan->client()->clearoneuser(mChan, 0);
}

namespace {

// The transaction the slot directory is read and changed in: the thread's,
// or one of its own.
struct worktrans {
  ttrans own;
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
};

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// The names of a comma-separated list, without blanks at either end; empty
// items are dropped.
std::vector<std::string> splitnames(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    std::string name = trimmed(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (!name.empty()) out.push_back(name);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

// Lets go of what the program holds of a slot before the engine changes
// it: the slot's cached current records and its file class's cached find
// table.
void letgo(tqchan* chan, int32_t slot, fldfnxn& ref) {
  dmcDeletecrb(slot, chan);
  if (clfinfotype* info = dmcGetclfinfo(ref)) disposetable(*info);
}

// The slot of a data file that a file class is stored in (looked up by the
// class's name, with the library's case rule); 0 when it has none there.
int32_t fileslot(fldfnxn& ref, tqchan* chan, tqtrans* tr) {
  str255 name;
  if (!dmcGetfilename(ref, name) || name.empty()) return 0;
  const uchar nocase = gCaseSensitiveFileNames(ref.loc.app) ? 0 : 1;
  tqslot* slot = chan->dbase()->getslot(tr, name, 1, nocase);
  return slot ? slot->number() : 0;
}

// The check is there to report damage: damage that its look-ups of slots
// meet (a damaged directory index, a slot whose index header cannot be
// read) is not left in the transaction, where it would end the command
// before the check ran; the check itself reports it.
class lookupdamage {
 public:
  explicit lookupdamage(tqtrans* tr) : mTr(tr), mBefore(tr ? tr->geterr() : 0) {}
  // Whether damage was met since; the transaction's error is then as it was.
  bool forget() {
    const short met = mTr ? mTr->geterr() : 0;
    if (met == mBefore || (met != kErrIndexDamaged && met != kErrRecordBroken && met != kErrSlotRecord)) return false;
    mTr->clearerr();
    if (mBefore) mTr->seterr(mBefore, 1);
    return true;
  }

 private:
  tqtrans* mTr;
  short mBefore;
};

// The slot a check takes for a file class: a slot the lookup cannot load
// for damage is taken by its number, found by name alone, for the check to
// log; when damage keeps it from being found at all (a damaged directory
// index, which the structure check reports), damaged is set and no slot is
// taken.
int32_t checkslot(fldfnxn& ref, tqchan* chan, tqtrans* tr, bool& damaged) {
  damaged = false;
  lookupdamage met(tr);
  const int32_t slot = fileslot(ref, chan, tr);
  if (slot || !met.forget()) return slot;
  str255 name;
  dmcGetfilename(ref, name);
  int32_t number = 0;
  const bool found = chan->dbase()->findslot(tr, name, number);
  met.forget();
  damaged = !found;
  return found ? number : 0;
}

// The slots a command takes in one data file, each once, with the file
// class it follows.
struct slotwork {
  std::vector<int32_t> slots{0};  // the engine's form: element 0 the count
  std::vector<fldfnxn> refs;      // the file class of each slot
  void take(int32_t slot, const fldfnxn& ref) {
    for (size_t i = 1; i < slots.size(); ++i)
      if (slots[i] == slot) return;
    slots.push_back(slot);
    refs.push_back(ref);
    slots[0] = static_cast<int32_t>(slots.size()) - 1;
  }
  int32_t count() const { return slots[0]; }
  int32_t slot(int32_t i) const { return slots[static_cast<size_t>(i)]; }
  fldfnxn& ref(int32_t i) { return refs[static_cast<size_t>(i) - 1]; }
};

// What the walk carries from one data file to the next.
struct walkstate {
  bool remembered = false;  // an engine result of 1 (found something, did not do it)
  bool needed = false;      // in test mode: a tested slot needs the work
  bool checked = false;     // check data: a check ran in some data file
};

// The command's own step on the slots of one data file, in single-user
// mode. Answers the engine's result (above 1 ends the command), or sets
// stop with the error to end it with at once.
int16_t step(uint16_t op, const std::string& newname, const uchar (&option)[5], tqchan* chan, tqtrans* tr,
             slotwork& work, walkstate& state, bool& stop) {
  tqdbase* db = chan->dbase();
  const bool testonly = option[1] && (op == kDataexamDictionary || op == kDataexamReorganise);
  int16_t result = 0;
  switch (op) {
    case kDataexamDelete: {
      for (int32_t i = 1; i <= work.count(); ++i) dmcDeletecrb(work.slot(i), chan);
      int32_t blocked = 0, blocking = 0;
      result = db->candeleteslots(tr, work.slots.data(), blocked, blocking);
      if (result == kErrSlotConnected) {
        setrterror(kErrDataexamConnected);
        stop = true;
        return 0;
      }
      if (result == 0) result = db->deleteslots(tr, work.slots.data());
      return result;
    }
    case kDataexamRename: {
      str255 to(newname.c_str(), kCsetNative);
      // The slot directory takes a name another slot has: two slots of one
      // name would leave the file class bound to either.
      for (int32_t i = 1; i <= work.count() && result <= 1; ++i) {
        const uchar nocase = gCaseSensitiveFileNames(work.ref(i).loc.app) ? 0 : 1;
        tqslot* other = db->getslot(tr, to, 1, nocase);
        if (other && other->number() != work.slot(i)) return kErrDataexamNameTaken;
        const int16_t r = db->setslotname(tr, work.slot(i), to);
        if (r > result) result = r;
      }
      return result;
    }
    case kDataexamDictionary:
    case kDataexamReorganise: {
      const reorgmode mode =
          op == kDataexamDictionary ? kReorgDictionary : (option[2] ? kReorgRebuild : kReorgAll);
      const uchar pictures = op == kDataexamReorganise && option[3] ? (option[4] ? 2 : 1) : 0;
      for (int32_t i = 1; i <= work.count(); ++i) {
        tqappfile* lib = work.ref(i).loc.app;
        const int32_t cls = work.ref(i).fn;
        int16_t r = 0;
        if (testonly) {
          reorginfo info;
          r = testreorg(0, chan, work.slot(i), info, lib, cls);
          if (r == 0 && (op == kDataexamDictionary ? info.defchanged != 0 : info.mode != kReorgNone))
            state.needed = true;
        } else {
          r = reorg(chan, work.slot(i), mode, lib, cls, pictures, 0);
        }
        if (r > 1) return r;
        if (r == 1) state.remembered = true;
      }
      return 0;
    }
    case kDataexamDropIndexes:
    case kDataexamBuildIndexes:
      for (int32_t i = 1; i <= work.count(); ++i) {
        const int16_t r = op == kDataexamDropIndexes ? dmcDropindexes(chan, work.slot(i))
                                                     : dmcBuildindexes(chan, work.slot(i));
        if (r > 1) return r;
        if (r == 1) state.remembered = true;
      }
      return 0;
    case kDataexamCheck: {
      // Records and indexes are checked only in the slots named.
      const bool withslots = work.count() > 0;
      const uchar records = withslots && option[3] ? 1 : 0;
      const uchar indexes = withslots && option[4] ? 1 : 0;
      if (option[2] || records || indexes) {
        state.checked = true;
        result = dmcCheckdata(chan, withslots ? work.slots.data() : nullptr, option[2] ? 1 : 0, records, indexes,
                              option[1] ? 1 : 0);
        // A repair that could not mend everything says what it left, as
        // well as leaving the flag false.
        if (result == 1 && option[1] && db->leftdamage()) setrterror(db->leftdamage());
      }
      return result;
    }
    default:
      return 0;
  }
}

}  // namespace

int16_t dataexamSlots(const locptype& loc, uint16_t op, const std::string& parameter, const uchar (&option)[5],
                      uchar& flag) {
  flag = 0;
  const bool onename =
      op == kDataexamDelete || op == kDataexamRename || op == kDataexamDropIndexes || op == kDataexamBuildIndexes;
  const bool testonly = option[1] && (op == kDataexamDictionary || op == kDataexamReorganise);
  std::string text = trimmed(parameter);
  std::string newname;
  if (op == kDataexamRename && !text.empty()) {
    const size_t slash = text.find('/');
    newname = slash == std::string::npos ? std::string() : trimmed(text.substr(slash + 1));
    text = trimmed(text.substr(0, slash));
    if (newname.empty()) return kErrDataexamNoNewName;
  }
  if (text.empty() && onename) return kErrDataexamNoClass;
  const std::vector<std::string> names = onename ? std::vector<std::string>{text} : splitnames(text);
  tqchan* current = threadGMvars::current().curdata;
  walkstate state;
  for (tqchan* chan = nullptr; dfNext(chan);) {
    tqdbase* db = chan->dbase();
    if (!db) continue;
    worktrans wt;
    slotwork work;
    if (names.empty()) {
      // Every slot of the current data file whose file class is found.
      if (chan == current) {
        lookupdamage met(wt.tr);
        for (int32_t slot = 0; db->nextslot(wt.tr, slot);) {
          if (db->slotIssystem(wt.tr, slot)) continue;
          str255 name;
          db->getslotname(wt.tr, slot, name);
          tqappfile* lib = nullptr;
          int32_t cls = 0;
          if (!findslotname(name, loc.app, lib, cls)) continue;
          locptype owner;
          owner.setfref(lib, 0);
          fldfnxn ref;
          ref.set(owner, cls, 0);
          work.take(slot, ref);
        }
        // The slots a check could not list for damage are left to its
        // structure check.
        if (op == kDataexamCheck) met.forget();
      }
    } else {
      for (const std::string& name : names) {
        str255 n(name.c_str(), kCsetNative);
        fldfnxn ref;
        // A name that is no file class is refused by every command: going
        // on would leave the flag saying that the command did its work.
        if (!sqctype::getfn(loc, n, ref, 1)) return kErrDataexamNoClass;
        dmdtype mode = 0;
        dmcGetdmd(ref, mode, 0);
        if (mode > kDmdReadOnly) {
          setrterror(kErrDataexamNotNative);
          return 0;
        }
        // The data file the class is bound to: its own, else the
        // library's, else the current one.
        tqchan* bound = nullptr;
        uchar fixed = 0;
        dmcGetfilechan(ref.loc, ref.fn, bound, fixed);
        if (!bound) bound = ref.chan ? ref.chan : current;
        if (bound != chan) continue;
        if (op == kDataexamCheck) {
          bool damaged = false;
          const int32_t slot = checkslot(ref, chan, wt.tr, damaged);
          if (!damaged) work.take(slot, ref);
          continue;
        }
        work.take(fileslot(ref, chan, wt.tr), ref);
      }
    }
    for (int32_t i = 1; i <= work.count(); ++i) letgo(chan, work.slot(i), work.ref(i));
    if (work.count() == 0 && op != kDataexamCheck) continue;
    dataexamOneuser single(chan);
    if (!single.ok()) {
      setrterror(kErrDataexamSingleUser);
      return 0;
    }
    bool stop = false;
    const int16_t result = step(op, newname, option, chan, wt.tr, work, state, stop);
    if (stop) return 0;
    if (result > 1) return dmcDataerr(result);
    if (result == 1) state.remembered = true;
  }
  // A check that asked for nothing (no option, or records and indexes of
  // no slot) checked nothing: its flag does not say the data is sound.
  if (op == kDataexamCheck && !state.checked) state.remembered = true;
  flag = testonly ? (state.needed ? 1 : 0) : (state.remembered ? 0 : 1);
  return 0;
}

int16_t dataexamReorganise(const locptype& loc, const strxxx& names, uchar testOnly, uchar rebuild,
                           uchar convertPictures, uchar secondForm, uchar& flag) {
  const uchar option[5] = {0, testOnly, rebuild, convertPictures, secondForm};
  return dataexamSlots(loc, kDataexamReorganise, std::string(names.view()), option, flag);
}

int16_t dataexamUpdateDictionary(const locptype& loc, const strxxx& names, uchar& flag) {
  const uchar option[5] = {};
  return dataexamSlots(loc, kDataexamDictionary, std::string(names.view()), option, flag);
}

int16_t dataexamDropindexes(const locptype& loc, const strxxx& name, uchar& flag) {
  const uchar option[5] = {};
  return dataexamSlots(loc, kDataexamDropIndexes, std::string(name.view()), option, flag);
}

int16_t dataexamBuildindexes(const locptype& loc, const strxxx& name, uchar& flag) {
  const uchar option[5] = {};
  return dataexamSlots(loc, kDataexamBuildIndexes, std::string(name.view()), option, flag);
}
