// The attributes of an open data file's item beyond its name and closable
// flag: its library, path, multi-user mode, sizes, sort order and its
// groups of slots and segments; and the slot and segment items those groups
// give. Sizes are kept by the data manager in blocks and shown in bytes.

#include <cstring>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/text/locdata.h"
#include "core/text/natorder.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/iface/gmvars.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "engine/classrefsvc.h"
#include "engine/method/datafiles.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqidataslot.h"
#include "engine/notation/valpass.h"

using namespace groupops;

namespace {

constexpr short kAttCurrentData = 65;
constexpr short kAttHeadData = 585;
constexpr short kAttFree = 181;
constexpr short kAttSystem = 182;
constexpr short kAttSlots = 183;
constexpr short kAttSegments = 184;
constexpr short kAttLocalOrder = 185;
constexpr short kAttIsSystem = 190;
constexpr short kAttFieldCount = 191;
constexpr short kAttRecords = 192;
constexpr short kAttAverage = 193;
constexpr short kAttLargest = 194;
constexpr short kAttSlotClass = 195;
constexpr short kAttUniqueLock = 196;

constexpr short kInfoFirst = 4;
constexpr short kInfoLast = 6;

// The item reference subtype of an item's own type information.
constexpr short kItemrefSubtype = 9;
// The description of the segments group's add method.
constexpr short kDescAddSegment = 1922;
// The add methods' parameter counts: 2 to 3 (the folder, the size and the
// error variable), one more with a position.
constexpr short kSegmentParmCounts = 770;

// Errors of adding a segment, given only through the error variable.
constexpr int16_t kErrNoSingleUser = 1278;
constexpr int16_t kErrCannotAddSegment = 14011;
constexpr int16_t kErrNoSegmentSize = 2895;

bool isinfo(short b) { return b >= kInfoFirst && b <= kInfoLast; }
bool isadd(short op) { return op == kOpAdd || op == kOpAddBefore || op == kOpAddAfter; }

// The transaction the items read and change the data file in: the
// thread's, or one of their own.
struct worktrans {
  // own is declared before tr because members are initialised in that order and tr may point into
  // own. A worktrans must stay in scope for as long as its tr is in use.
  ttrans own;
  // When the thread already has a current transaction it is used, so work done through tr joins
  // it; own.trans() is asked only when there is none.
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
};

// Single-user use of the channel's data file while it lives, always given
// back.
struct alone {
  // The channel is used at once, so it must be open and not null. The constructor does not report
  // a refusal: each user has to test granted before it changes the file.
  explicit alone(tqchan* c) : chan(c), granted(c->client()->setoneuser(c) == 0) {}
  ~alone() {
    // Single use that was refused must not be given back, so the destructor acts only on a grant.
    if (granted) chan->client()->clearoneuser(chan, 0);
  }
  // A copy would give the same single use back a second time, so copying is ruled out.
  alone(const alone&) = delete;
  alone& operator=(const alone&) = delete;
  tqchan* chan;
  bool granted;
};

// The channel while the data file is open, else null. The list of open
// files is asked first: a closed channel's memory is never read.
tqchan* openchan(tqchan* chan) {
  std::string name;
  return chan != nullptr && dfName(chan, name) && chan->dbase() != nullptr ? chan : nullptr;
}

// A missing parameter and a null one both read as 0. Callers can therefore treat 0 as "no such
// slot or segment", since valid numbers start at 1.
int32_t parmlong(tqitemref& item, short i, valpasstype& vp) {
  fldval v;
  if (!item.getparmval(i, vp, v) || v.isnull()) return 0;
  return v.getlong();
}
bool parmtrue(tqitemref& item, valpasstype& vp) { return parmlong(item, 1, vp) != 0; }
str255 parmtext(tqitemref& item, short i, valpasstype& vp) {
  str255 text;
  fldval v;
  if (item.getparmval(i, vp, v) && !v.isnull()) v.getchar(text, 0);
  return text;
}
// The item is taken out of holder, which belongs to the caller and stays in scope there while the
// pointer is used. Null comes back when there is no first parameter or it cannot be read; the
// itemof functions accept that null.
tqitemref* parmitem(tqitemref& item, valpasstype& vp, fldval& holder) {
  if (item.getparmcount(vp) < 1 || !item.getparmval(1, vp, holder)) return nullptr;
  return holder.getliveitem();
}


// The item's own type information: an item reference.
void owntype(short b, fldval& result) { tqitemref::finfotofval(b, kItemref, kItemrefSubtype, 0, result); }

// The parent of a new member of group groupanum of a data file: a copy of
// that group's item among the request's items, else the group attribute
// of a copy of the data file item owner.
tqitemref* memberparent(tqitemref& owner, short groupanum, valpasstype& vp) {
  // A group already among the request's items is copied, not handed over, because the new member
  // needs a parent of its own.
  tqitemref* group = vp.item ? vp.item->findparent(groupanum, groupanum) : nullptr;
  if (group != nullptr) return group->dup(nullptr);
  tqitemref* copy = owner.dup(nullptr);
  if (copy == nullptr) return nullptr;
  const locptype none;
  tqitemref* made = copy->makeattitem(vp.location ? *vp.location : none, groupanum, 0);
  // The copy of the owner is deleted only when no group item came out of it; otherwise it has to
  // live on beneath that item. A null result is allowed here: the make functions of both member
  // types then build a file and group item themselves.
  if (made == nullptr) delete copy;
  return made;
}

// A group attribute's item of a new data file item for the channel (the
// file item itself when the attribute item cannot be made).
tqitemref* newfilegroup(const locptype& loc, tqchan* chan, short groupanum) {
  tqiDatafile* file = tqiDatafile::make(loc, chan, nullptr, 0);
  tqitemref* made = file->makeattitem(loc, groupanum, 0);
  return made != nullptr ? made : file;
}

// The group item (operation 0) of a group attribute.
void groupof(tqchan* chan, short groupanum, valpasstype& vp, fldval& result) {
  const locptype none;
  result.setitemref(chan != nullptr ? newfilegroup(vp.location ? *vp.location : none, chan, groupanum) : nullptr, 1);
}

// The group item above a member (made when it is not among its parents).
void memberGroup(tqitemref& member, tqchan* chan, short groupanum, valpasstype& vp, fldval& result) {
  if (tqitemref* group = member.findparent(groupanum, groupanum)) {
    // This group still belongs to the member's chain of parents, so it is passed with 0; items
    // newly made for a result are passed with 1.
    result.setitemref(group, 0);
    return;
  }
  groupof(chan, groupanum, vp, result);
}

// Whether the data file keeps the current language's sort order.
bool localorder(tqdbase* db) {
  // The language data may hold no ordering, in which case the default one is the order to compare
  // with. Two orders count as equal when their 256 bytes of weights are the same, whatever they
  // are called.
  const NATordering* wanted = gLOCdata().readNationalOrdering();
  if (wanted == nullptr) wanted = NATordering::getdefault();
  return std::memcmp(db->ordering()->weights(), wanted->weights(), 256) == 0;
}

// Gives the data file the current language's sort order. Its text keys
// were stored in the old order, so every slot's indexes are built again
// (else a key stored under the old order would not be found), all of it in
// single-user use.
bool takelocalorder(tqchan* chan) {
  tqdbase* db = chan->dbase();
  // Declared before the transaction, so it is destroyed after it: single use lasts until w is
  // gone.
  alone one(chan);
  if (!one.granted) return false;
  worktrans w;
  if (db->setSortOrder(w.tr) != 0) return false;
  // The loop has no step of its own because nextslot moves slot on from the number it is given,
  // beginning at 0, and returns false after the last one.
  for (int32_t slot = 0; db->nextslot(w.tr, slot);)
    if (db->reindex(w.tr, slot, 0, 0) != 0) return false;
  // Success is judged by comparing the weights again, not just by the calls having returned 0.
  return localorder(db);
}

// The multi-user flag (114): an equal value succeeds at once; no change
// while a transaction is prepared.
bool setmultiuser(tqchan* chan, bool on) {
  if ((chan->multiuser() != 0) == on) return true;
  if (dmcTransprepared()) return false;
  chan->muflagchanged(chan->client(), on ? 1 : 0);
  // The flag is read back, so the caller hears of success only if the channel really took the new
  // value.
  return (chan->multiuser() != 0) == on;
}

}  // namespace

// The limit is tested by division before multiplying, since the product itself could overflow a
// signed 32-bit number. A block count too large to show in bytes gives INT32_MAX.
int32_t blockbytes(int32_t blocks) { return blocks > INT32_MAX / kBlockSize ? INT32_MAX : blocks * kBlockSize; }

// Turns the first parameter, a size in bytes, into blocks. It is read as a double, so a byte count
// beyond 32 bits survives until it has been divided; a missing or null parameter counts as 0
// bytes.
int32_t parmblocks(tqitemref& item, valpasstype& vp) {
  fldval p;
  double asked = 0;
  if (item.getparmval(1, vp, p) && !p.isnull()) {
    short dp = 0;
    p.getnum(asked, dp);
  }
  return roundi((asked + 255) / kBlockSize);
}

// ---------------------------------------------------------------- the file

bool tqiDatafile::fileattrib(short a, short b, short c, valpasstype& vp, fldval& result) {
  // Null from here on means a closed file. Each case below has to allow for it, and most give 0 or
  // false instead of failing. In the arguments, a picks the attribute, b what is asked of it (0
  // for its value) and c a further question about a group's method.
  tqchan* chan = openchan(channel());
  // The groups answer the questions about their methods themselves.
  if (a == kAttSlots) return slots(chan, a, b, c, vp, result);
  if (a == kAttSegments) return segments(chan, a, b, c, vp, result);
  // Only the two groups have methods to be asked about, so any other attribute with a third code
  // is left to the caller.
  if (c != 0) return false;
  tqdbase* db = chan ? chan->dbase() : nullptr;
  switch (a) {
    case kAttAssign:
    case kAttCanAssign:
      // The data file of a file class's data head is rebound by the head.
      if (b == 0 && anum() == kAttHeadData) {
        // The request moves down one level: what was operation a on this item becomes operation a
        // on the head's kAttHeadData attribute.
        tqitemref* head = validparent();
        if (head == nullptr) return false;
        return head->value(kAttHeadData, a, 0, vp, result);
      }
      // Assigning the current data file item: the open file of that name
      // becomes the task's current one.
      if (b != 0 || anum() != kAttCurrentData) return false;
      if (a == kAttAssign) {
        // The file is looked up by name among the open ones. An unknown name gives 0 and leaves
        // the current data file as it was.
        tqchan* found = dfFind(std::string(parmtext(*this, 1, vp).view()));
        if (found != nullptr) dfSetcurrent(found);
        result.setlong(found != nullptr ? 1 : 0);
      } else {
        // Asking whether assignment is possible looks at no name, so a yes here does not promise
        // that the assignment itself will find a file.
        result.setlong(1);
      }
      return true;
    case 0:
      if (!isinfo(b)) return false;
      owntype(b, result);
      return true;
    case kAttPath:
      if (isinfo(b)) {
        finfotofval(b, kCharacter, 0, 255, result);
        return true;
      }
      if (b != 0) return false;
      if (db == nullptr) {
        // A closed file gives the number 0 here, not an empty text.
        result.setlong(0);
      } else {
        worktrans w;
        str255 path;
        // Segment 1 is the data file's own file, so its name serves as the path of the whole.
        db->getsegmentname(w.tr, 1, path, 1);
        result.setchar(path, 0);
      }
      return true;
    case kAttMultiUser:
      switch (b) {
        case 0:
          result.setbool(chan != nullptr && chan->multiuser() ? kBoolTrue : kBoolFalse, 0);
          return true;
        case kAttCanAssign:
          result.setlong(1);
          return true;
        case kAttAssign:
          result.setlong(chan != nullptr && setmultiuser(chan, parmtrue(*this, vp)) ? 1 : 0);
          return true;
        default:
          return false;
      }
    case kAttStoredLength:
    case kAttFree:
    case kAttSystem: {
      if (b != 0) return false;
      // One call fills all three counts and the attribute then picks its own. They start at 0 so
      // that a closed file shows 0 bytes.
      int32_t total = 0, free = 0, system = 0;
      if (db != nullptr) {
        worktrans w;
        db->getblockcounts(w.tr, total, free, system);
      }
      result.setlong(blockbytes(a == kAttStoredLength ? total : a == kAttFree ? free : system));
      return true;
    }
    case kAttLocalOrder:
      switch (b) {
        case 0:
          result.setbool(db != nullptr && localorder(db) ? kBoolTrue : kBoolFalse, 0);
          return true;
        case kAttCanAssign:
          result.setlong(1);
          return true;
        case kAttAssign:
          // The order of the tests matters: the parameter is looked at before takelocalorder, so
          // assigning false gives 0 and rebuilds nothing. The order can be taken on in this way
          // but not dropped.
          result.setlong(chan != nullptr && parmtrue(*this, vp) && takelocalorder(chan) ? 1 : 0);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

tqitemref* tqiDatafile::makeattitem1(const locptype& loc, short anum) {
  if (anum == kAttCurrentLibrary) {
    // The library is used only while it is still among the open ones; otherwise the base class
    // answers.
    if (tqappfile* lib = loc.app; openlibs::isopen(lib)) return tqiAppfile::make(loc, lib, this, anum);
  }
  return tqitemref::makeattitem1(loc, anum);
}

bool tqiDatafile::slots(tqchan* chan, short a, short b, short c, valpasstype& vp, fldval& result) {
  // Hands the request to the general group code. The flag is 1 for the four operations carried out
  // below; adding and removing are not among them, so slots cannot be added or removed through
  // this group.
  const auto common = [&] {
    const bool answered = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
    group1(kDataslotItem, 0, answered ? 1 : 0, 0, a, b, c, vp, result);
    return true;
  };
  // Answered before the test for a closed file, so that a closed file gives a null group item and
  // not the general answer.
  if (b == kOpGroup && c == 0) {
    groupof(chan, a, vp, result);
    return true;
  }
  if (chan == nullptr || c != 0) return common();
  tqdbase* db = chan->dbase();
  worktrans w;
  int32_t slot = 0;
  switch (b) {
    case kOpFindName:
      if (!db->findslot(w.tr, parmtext(*this, 1, vp), slot)) slot = 0;
      break;
    case kOpFindNumber: {
      // Any number may be asked for, so it is checked by fetching the slot's name: if none comes
      // back, there is no such slot. Numbers of 0 or less are not looked up at all.
      slot = parmlong(*this, 1, vp);
      str255 name;
      if (slot > 0) db->getslotname(w.tr, slot, name);
      if (name.empty()) slot = 0;
      break;
    }
    case kOpFirst:
      // slot is still 0 here, and the slot after 0 is the first.
      if (!db->nextslot(w.tr, slot)) slot = 0;
      break;
    case kOpNext: {
      fldval holder;
      tqiDataslot* from = tqiDataslot::itemof(parmitem(*this, vp, holder));
      // The item to go on from must be a live slot of this same file. A slot number from another
      // file would mean nothing here, so such a request gets the general answer.
      if (from == nullptr || from->channel() != chan) return common();
      slot = from->slot();
      if (!db->nextslot(w.tr, slot)) slot = 0;
      break;
    }
    default:
      return common();
  }
  if (slot <= 0) {
    // Finding nothing is a proper answer, not a failure: the result is a null item and the method
    // still returns true. A walk over the slots ends this way.
    result.setitemref(nullptr, 0);
    return true;
  }
  const locptype none;
  tqiDataslot* member = tqiDataslot::make(vp.location ? *vp.location : none, chan, slot, memberparent(*this, a, vp), 0);
  if (b == kOpFindNumber) member->setbynumber(1);
  result.setitemref(member, 1);
  return true;
}

bool tqiDatafile::segments(tqchan* chan, short a, short b, short c, valpasstype& vp, fldval& result) {
  const auto common = [&] {
    const bool answered = b == kOpFindNumber || b == kOpFirst || b == kOpNext || b == kOpRemove;
    // The parameter counts are passed for every operation, but the description goes only with the
    // three adding ones.
    group1(kDatasegmentItem, kSegmentParmCounts, answered || isadd(b) ? 1 : 0, isadd(b) ? kDescAddSegment : 0, a,
           b, c, vp, result);
    if (c == kAttCanDo && isadd(b)) {
      worktrans w;
      // Replaces the answer group1 gave: whether a segment can be added depends on the data file
      // at this moment, so the data manager is asked. A closed file gives 0.
      result.setlong(chan != nullptr && chan->dbase()->canaddsegment(w.tr) ? 1 : 0);
    }
    // A segment's name is only its number, so finding by name is reported as not available.
    if (c == kAttCanDo && b == kOpFindName) result.setlong(0);
    return true;
  };
  if (b == kOpGroup && c == 0) {
    groupof(chan, a, vp, result);
    return true;
  }
  if (chan == nullptr || c != 0) return common();
  short segment = 0;
  switch (b) {
    case kOpFindNumber: {
      const int32_t asked = parmlong(*this, 1, vp);
      // The range is tested before the cast to short. Without that, 65537 would be cut down to 1
      // and wrongly find the first segment. A segment with no blocks counts as not there.
      segment = asked > 0 && asked <= INT16_MAX && dfsegmentblocks(chan, static_cast<short>(asked)) > 0
                    ? static_cast<short>(asked)
                    : 0;
      break;
    }
    case kOpFirst:
      // Segment 1 is the data file's own file: it is there without asking.
      segment = 1;
      break;
    case kOpNext: {
      fldval holder;
      tqiDatasegment* from = tqiDatasegment::itemof(parmitem(*this, vp, holder));
      if (from == nullptr || from->channel() != chan) return common();
      // Segments are walked by number: after 1 comes 2, if it has blocks. The walk ends at the
      // first number that has none.
      const short next = static_cast<short>(from->segment() + 1);
      segment = dfsegmentblocks(chan, next) > 0 ? next : 0;
      break;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter:
      // The operations with a position have it as parameter 1, so their folder, size and error
      // variable are parameters 2, 3 and 4 in place of 1, 2 and 3. The position itself is not
      // read.
      segment = addsegment(chan, b == kOpAdd ? 1 : 2, vp);
      if (segment <= 0) return common();
      break;
    case kOpRemove: {
      fldval holder;
      tqiDatasegment* gone = tqiDatasegment::itemof(parmitem(*this, vp, holder));
      // Only a live segment of this same file may be removed; its number applied to another file
      // would delete the wrong one.
      if (gone == nullptr || gone->channel() != chan || gone->segment() <= 0) return common();
      worktrans w;
      if (chan->dbase()->deletesegment(w.tr, gone->segment()) != 0) return common();
      result.setlong(1);
      return true;
    }
    default:
      return common();
  }
  if (segment <= 0) {
    result.setitemref(nullptr, 0);
    return true;
  }
  const locptype none;
  tqiDatasegment* member =
      tqiDatasegment::make(vp.location ? *vp.location : none, chan, segment, memberparent(*this, a, vp), 0);
  if (b == kOpFindNumber) member->setbynumber(1);
  result.setitemref(member, 1);
  return true;
}

// Returns the new segment's number, or 0 if none was added. The reason goes only into the optional
// error variable. first is the number of the folder parameter; the size and the error variable
// follow it.
short tqiDatafile::addsegment(tqchan* chan, short first, valpasstype& vp) {
  std::string folder(parmtext(*this, first, vp).view());
  fldval sizeval;
  double size = 0;
  if (getparmval(static_cast<short>(first + 1), vp, sizeval) && !sizeval.isnull()) {
    short dp = 0;
    sizeval.getnum(size, dp);
  }
  // Rounds up to whole blocks: exactly kBlockSize bytes give 1 block, one byte more gives 2.
  const double wanted = (size + kBlockSize - 1) / kBlockSize;
  // The limit is applied while the value is still a double, because converting one that does not
  // fit into int32_t is undefined. Sizes of 0 or less become 0 blocks, which is refused below.
  const int32_t blocks = size <= 0 ? 0 : wanted >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(wanted);
  int16_t error = 0;
  short segment = 0;
  {
    // The inner block ends the transaction first and the single use after it, both before the
    // error variable is written.
    alone one(chan);
    worktrans w;
    if (!one.granted) {
      error = kErrNoSingleUser;
    } else if (!chan->dbase()->canaddsegment(w.tr)) {
      error = kErrCannotAddSegment;
    } else if (blocks >= 1) {
      // The folder names where the new file goes: a folder, so it ends in
      // the separator.
      if (!folder.empty() && folder.back() != '/') folder += '/';
      // A folder "data" has become "data/" by now, and one that already ends in the separator is
      // unchanged. prefix is a named variable because its address is passed on; with an empty
      // folder, null is passed instead.
      str255 prefix(folder.c_str(), kCsetNative);
      if (chan->dbase()->addsegment(w.tr, filevref_struct{}, blocks, segment, folder.empty() ? nullptr : &prefix) !=
          0)
        segment = 0;
    } else {
      error = kErrNoSegmentSize;
    }
  }
  fldfnxn errvar;
  // The variable is optional. When given, it is written after a success too, with an empty text,
  // so that no message from an earlier call stays in it.
  if (getparmfnxn(static_cast<short>(first + 2), vp, errvar) && !errvar.isempty1()) {
    str255 text;
    if (error != 0) rstr(error, text);
    fldval v;
    v.setchar(text, 0);
    dmcPutfval(errvar, v);
  }
  return segment;
}

// ---------------------------------------------------------------- slots

namespace {
// The table is static because items keep being built with a pointer to its data. It must not grow
// or shrink once handed out, as that could move the data.
short* slottable() {
  static std::vector<short> t = attnums::classtable({190, 191, 192, 193, 194, 180, 196, 246, 195});
  return t.data();
}
short* segmenttable() {
  static std::vector<short> t = attnums::classtable({102, 180});
  return t.data();
}

// What the data manager keeps of a slot.
struct slotfacts {
  str255 name;
  int32_t fields = 0, records = 0, average = 0, largest = 0, blocks = 0;
  uchar system = 0, unique = 0;
};
// Reads the slot's facts anew on each call and keeps nothing, so a call made after a change sees
// the new state. The channel must be open.
slotfacts factsof(tqchan* chan, int32_t slot) {
  slotfacts f;
  worktrans w;
  chan->dbase()->getslotinfo(w.tr, slot, f.name, f.fields, f.records, f.average, f.largest, f.blocks, f.system,
                             f.unique);
  return f;
}
}  // namespace

tqiDataslot::tqiDataslot(tqchan* chan, int32_t slot, tqitemref* parent, short anum, int32_t* ident)
    : tqitemref(kDataslotItem, parent, anum, slottable(), ident), mChan(chan), mSlot(slot) {}

// A member needs a parent, so a null one is replaced by a newly made slots group of the same file.
tqiDataslot* tqiDataslot::make(const locptype& loc, tqchan* chan, int32_t slot, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = newfilegroup(loc, chan, kAttSlots);
  return new tqiDataslot(chan, slot, parent, anum, nullptr);
}

// The checks go from null to live to kind, so kind() is not called on an item that is no longer
// live.
tqiDataslot* tqiDataslot::itemof(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kDataslotItem) return nullptr;
  return dynamic_cast<tqiDataslot*>(item);
}

// mChan is a plain pointer that may outlive the open file, so code here reaches the file through
// this method, which gives null once it has closed.
tqchan* tqiDataslot::channel() const { return openchan(mChan); }

tqitemref* tqiDataslot::dup1(int32_t* ident) const {
  // Built directly, not through make, which would answer the null parent by making a whole file
  // and group item.
  auto* copy = new tqiDataslot(mChan, mSlot, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiDataslot::isequal(const locptype&, tqitemref* other) {
  tqiDataslot* slot = itemof(other);
  // Two items are equal when they name the same slot of the same channel; their parents and
  // attribute numbers do not count. The pointers are only compared, so this works for a closed
  // file too.
  return slot != nullptr && slot->mChan == mChan && slot->mSlot == mSlot;
}

bool tqiDataslot::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqchan* chan = channel();
  if (c != 0 || chan == nullptr) {
    // Once the file closed the item names nothing: no item, no name.
    if (c == 0 && b == 0 && (a == 0 || (a == kAttName && anum() == 0))) {
      if (a == 0) result.setitemref(nullptr, 0);
      else result.setchar(str255(), 0);
      return true;
    }
    return tqitemref::value1(a, b, c, vp, result);
  }
  if (a == 0 && isinfo(b)) {
    owntype(b, result);
    return true;
  }
  if (a == kAttGroup && b == kAttCanDo) {
    result.setlong(1);
    return true;
  }
  if (a == kAttIdent && b == kAttCanDo) {
    result.setlong(1);
    return true;
  }
  // Comes before the general test on b because uniquelock handles assignment itself.
  if (a == kAttUniqueLock) return uniquelock(b, vp, result);
  if (b != 0) return tqitemref::value1(a, b, c, vp, result);
  switch (a) {
    case 0:
      // The result gets a copy of its own, so it does not depend on how long this item lives.
      result.setitemref(dup(nullptr), 1);
      return true;
    case kAttName:
      // With an attribute number set, the name is left to the base class.
      if (anum() != 0) break;
      result.setchar(factsof(chan, mSlot).name, 0);
      return true;
    case kAttGroup:
      memberGroup(*this, chan, kAttSlots, vp, result);
      return true;
    case kAttIdent:
      result.setlong(mSlot);
      return true;
    case kAttStoredLength:
      result.setlong(blockbytes(factsof(chan, mSlot).blocks));
      return true;
    case kAttIsSystem:
      result.setbool(factsof(chan, mSlot).system ? kBoolTrue : kBoolFalse, 0);
      return true;
    case kAttFieldCount:
      result.setlong(factsof(chan, mSlot).fields);
      return true;
    case kAttRecords:
      result.setlong(factsof(chan, mSlot).records);
      return true;
    case kAttAverage:
      result.setlong(factsof(chan, mSlot).average);
      return true;
    case kAttLargest:
      result.setlong(factsof(chan, mSlot).largest);
      return true;
    case kAttAccessMask: {
      worktrans w;
      tqslot* slot = chan->dbase()->getslot(w.tr, mSlot, 1);
      // A slot that cannot be fetched gives a mask of 0.
      result.setlong(slot ? slot->accessMask(w.tr) : 0);
      return true;
    }
    case kAttSlotClass:
      definition(vp.location ? *vp.location : locptype{}, result);
      return true;
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// Called from value1 after it has found the file open, so the channel is not tested again here.
bool tqiDataslot::uniquelock(short b, valpasstype& vp, fldval& result) {
  tqchan* chan = channel();
  switch (b) {
    case 0:
      result.setbool(factsof(chan, mSlot).unique ? kBoolTrue : kBoolFalse, 0);
      return true;
    case kAttCanAssign:
      result.setlong(1);
      return true;
    case kAttAssign: {
      const bool wanted = parmtrue(*this, vp);
      alone one(chan);
      // Changing the flag needs single use of the file, and a system slot is refused even then.
      // The result is 0 in both cases, and the method still counts as having answered.
      if (!one.granted || factsof(chan, mSlot).system) {
        result.setlong(0);
        return true;
      }
      // Nothing is written when the flag already has the wanted value. The transaction ends with
      // this block, before the flag is read back.
      if ((factsof(chan, mSlot).unique != 0) != wanted) {
        worktrans w;
        chan->dbase()->setuniquelock(w.tr, mSlot, wanted ? 1 : 0);
      }
      result.setlong((factsof(chan, mSlot).unique != 0) == wanted ? 1 : 0);
      return true;
    }
    default:
      return tqitemref::value1(kAttUniqueLock, b, 0, vp, result);
  }
}

void tqiDataslot::definition(const locptype& loc, fldval& result) {
  // Set first, so that each way out that finds no definition still leaves an empty binary value as
  // the result.
  result.setbinary(kBinary, nullptr, 0, 0);
  tqchan* chan = channel();
  rdeftype* def = nullptr;
  {
    worktrans w;
    chan->dbase()->getslotffmt(w.tr, mSlot, def);
  }
  tqappfile* lib = loc.app;
  if (def == nullptr || !openlibs::isopen(lib)) return;
  ownedhandle bytes;
  if (classrefs().definitionbinary(lib, def, bytes.h))
    result.setbinary(kBinary, bytes.h.data(), static_cast<int32_t>(bytes.h.used()), 0);
  delete def;
}

// ---------------------------------------------------------------- segments

int32_t dfsegmentblocks(tqchan* chan, short segment) {
  // The channel is checked again here, so callers may pass one whose file has since closed. 0
  // stands for a closed file, a number below 1 and a segment without blocks alike, and the callers
  // take it as "no such segment".
  chan = openchan(chan);
  if (chan == nullptr || segment < 1) return 0;
  int32_t size = 0;
  uchar deletable = 0;
  worktrans w;
  chan->dbase()->getsegmentinfo(w.tr, segment, size, deletable);
  return size;
}

tqiDatasegment::tqiDatasegment(tqchan* chan, short segment, tqitemref* parent, short anum, int32_t* ident)
    : tqitemref(kDatasegmentItem, parent, anum, segmenttable(), ident), mChan(chan), mSegment(segment) {}

tqiDatasegment* tqiDatasegment::make(const locptype& loc, tqchan* chan, short segment, tqitemref* parent,
                                     short anum) {
  if (parent == nullptr) parent = newfilegroup(loc, chan, kAttSegments);
  return new tqiDatasegment(chan, segment, parent, anum, nullptr);
}

tqiDatasegment* tqiDatasegment::itemof(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kDatasegmentItem) return nullptr;
  return dynamic_cast<tqiDatasegment*>(item);
}

tqchan* tqiDatasegment::channel() const { return openchan(mChan); }

tqitemref* tqiDatasegment::dup1(int32_t* ident) const {
  auto* copy = new tqiDatasegment(mChan, mSegment, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiDatasegment::isequal(const locptype&, tqitemref* other) {
  tqiDatasegment* seg = itemof(other);
  return seg != nullptr && seg->mChan == mChan && seg->mSegment == mSegment;
}

bool tqiDatasegment::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return tqitemref::token1(loc, capacity, buf, len);
  // A segment is written by its number, so segment 2 becomes an ident token holding 2. bynumber()
  // carries on the mark that segments() sets when the item was found by number.
  return addtoken(loc, capacity, buf, len, ntyIdent, mSegment, implied(), bynumber());
}

bool tqiDatasegment::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqchan* chan = channel();
  if (c != 0 || chan == nullptr) {
    // Once the file closed the item names nothing: no item, no name.
    if (c == 0 && b == 0 && (a == 0 || (a == kAttName && anum() == 0))) {
      if (a == 0) result.setitemref(nullptr, 0);
      else result.setchar(str255(), 0);
      return true;
    }
    return tqitemref::value1(a, b, c, vp, result);
  }
  if (a == 0 && isinfo(b)) {
    owntype(b, result);
    return true;
  }
  if ((a == kAttName || a == kAttGroup || a == kAttIdent) && b == kAttCanDo) {
    result.setlong(1);
    return true;
  }
  if (a == kAttPath && isinfo(b)) {
    finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  // Passed on before the general test on b, since the size can be assigned and size() answers for
  // that itself.
  if (a == kAttStoredLength && b != 0) return size(b, vp, result);
  if (b != 0) return tqitemref::value1(a, b, c, vp, result);
  switch (a) {
    case 0:
      result.setitemref(dup(nullptr), 1);
      return true;
    case kAttName: {
      if (anum() != 0) break;
      // A segment has no stored name: segment 2 is simply called "2". The bytes are passed with
      // their length from a local string.
      const std::string number = std::to_string(mSegment);
      result.setchar(kCsetNative, reinterpret_cast<const uchar*>(number.data()), static_cast<int32_t>(number.size()),
                     0);
      return true;
    }
    case kAttGroup:
      memberGroup(*this, chan, kAttSegments, vp, result);
      return true;
    case kAttIdent:
      result.setlong(mSegment);
      return true;
    case kAttPath: {
      worktrans w;
      str255 path;
      chan->dbase()->getsegmentname(w.tr, mSegment, path, 1);
      result.setchar(path, 0);
      return true;
    }
    case kAttStoredLength:
      return size(0, vp, result);
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// Like uniquelock, this relies on value1 having found the file open.
bool tqiDatasegment::size(short b, valpasstype& vp, fldval& result) {
  tqchan* chan = channel();
  switch (b) {
    case 0:
      result.setlong(blockbytes(dfsegmentblocks(chan, mSegment)));
      return true;
    case kAttCanAssign:
      result.setlong(1);
      return true;
    case kAttAssign: {
      const int32_t blocks = parmblocks(*this, vp);
      int32_t actual = 0;
      worktrans w;
      const short err = chan->dbase()->setsegmentsize(w.tr, mSegment, blocks, actual);
      // The data manager reports the size it really reached. If 100 blocks were asked for and
      // actual came back as 80, the result is 0 even without an error.
      result.setlong(err == 0 && actual == blocks ? 1 : 0);
      return true;
    }
    default:
      return tqitemref::value1(kAttStoredLength, b, 0, vp, result);
  }
}
