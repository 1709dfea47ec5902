// The list commands that fill or reshape the current list as a whole: build
// from the main file (sqcListbuild1), the build commands that list texts,
// columns, fields and classes (sqcListbuild2), and merge, swap, redefine,
// copy definition, sort and search (sqcListmisc). Kept apart from the line
// commands of sqclist.cpp, whose helpers they share through sqclist.h.

#include <cstring>
#include <utility>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/classref.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/dmctables.h"
#include "data/tqclf.h"
#include "engine/calc/fieldlist.h"
#include "engine/calc/tokens.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/tablesvc.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"

using namespace listcmd;

// ------------------------------------------------------- build from file

namespace {

// The fetch loop of the build from the main file: one line per record of the
// table, after the lines the list has, with the values the columns' fields
// have in the record (read through the temporary transaction the table
// fetches into). 0 when every record was copied, 22 at the end of the table,
// another code to answer.
int16_t copyrecords(current& cur, int32_t& table, uchar exact, tqcSstack* stack) {
  threadGMvars& gm = threadGMvars::current();
  lsttype* list = cur.list();
  int16_t r = dmcFetch(table, exact ? 4 : 0, gm.waitlocks, gm.breakallowed);
  int32_t records = 0;
  while (r == 0) {
    if (breakseen()) return kErrUserBreak;
    if (++records % 10 == 0 && stack) stack->maybeYield(0);
    // Each line is appended and filled as the add line command does it, so
    // that a smart list records each one as inserted.
    const int32_t made = cur.q.insline(0, nullptr, 0);
    if (made < 0) return static_cast<int16_t>(-made);
    // The values of the columns' fields are read in the temporary
    // transaction the table fetches into.
    if (cur.q.putlval(threadDMvars::current().currtrans, made, nullptr, nullptr, 0) == 0) list->inslinedone(made);
    r = dmcFetch(table, 2, gm.waitlocks, gm.breakallowed);
  }
  return r;
}

}  // namespace

// Gives the current (temporary) transaction buffers of its own for the main
// file, its connected parents and the files joined to it, copies of the ones
// the transaction below it has: the records the table fetches go there, and
// the method's current records stay as they were. 0, or the transaction's
// error (1232 without one).
int16_t listcmd::ownrows(fldfnxn& mainref) {
  tqtrans* trans = threadDMvars::current().currtrans;
  if (!trans) return kErrNoCurrentRecord;
  const auto own = [trans](fldfnxn& ref) -> int16_t {
    crbtype* row = nullptr;
    if (trans->getcrb(ref, row, 1, 1, 0) && row) return 0;
    return trans->geterr() ? trans->geterr() : kErrNoCurrentRecord;
  };
  if (const int16_t e = own(mainref)) return e;
  fldfnxn parent;
  while (dmcNextparent(mainref, parent))
    if (const int16_t e = own(parent)) return e;
  if (const clfinfotype* st = dmcGetclfinfo(mainref); st && st->join)
    for (short i = 0; i < st->join->count && i < clfjointype::kMaxJoins; ++i) {
      fldfnxn joined = st->join->refs[i];
      if (!joined.isempty1())
        if (const int16_t e = own(joined)) return e;
    }
  return 0;
}


// Build from the main file: the records of the main file, in the order of
// the field operand's index (or of the sort fields), restricted by the
// current search and, exact, to the records whose field holds the value it
// holds now, become lines at the end of the current list. The records are
// read in a temporary transaction, so that the main file's current record
// stays as it was.
SQC_HANDLER(sqcListbuild1) {
  current cur;
  if (!cur.bind()) return kErrNoList;
  if (cur.q.isrow()) {
    setflag(false);
    return 0;
  }
  threadGMvars& gm = threadGMvars::current();
  if (!gm.hasmainfile()) return rule(kErrNoMainFile);
  fldfnxn field;
  line.sqfdchain(loc, field);
  if (field.item) {
    if (!field.issimplefnxn1(0, 0, 1, 0)) return rule(kErrOrderNotSimple);
    fldfnxn plain;
    if (field.getsimplefnxn1(plain, 0, 0)) field = plain;
  }
  fldfnxn mainref = gm.mainfile;
  if (!field.isempty1() && !field.chan && field.fn == mainref.fn && field.loc.app == mainref.loc.app)
    field.chan = mainref.chan;
  const uchar exact = line.sqfl(1) && !field.isempty1() ? 1 : 0;

  stfldtype* sort = line.sqfl(4) && gm.sortfields && gm.sortfields->count > 0 ? gm.sortfields.get() : nullptr;

  // The exact value is the one the field holds before the temporary
  // transaction takes over.
  fldval value;
  crbtype* before = nullptr;
  if (exact) {
    before = dmcGetcrb(field);
    dmcGetfval(field, kAsStoredType, kAsStoredSubtype, value);
  }
  if (const short e = dmcBegintemptrans(0)) return rule(e);
  if (exact && dmcGetcrb(field) != before) dmcPutfval(field, value);

  // The temporary transaction's own buffers are made first: without them
  // the table would fetch into the buffers of the method's transaction, and
  // a search compiled before they are bound to the data file would take the
  // file's fields for constants. The search is compiled inside the temporary
  // transaction, as its fields are read from the records the table fetches
  // into it.
  int16_t r = ownrows(mainref);
  handle search;
  if (r == 0 && line.sqfl(2)) {
    shadowlist shadow(cur.q, 1, 0);
    r = setcursrchhan(loc.getsuperinst(), 1, 0);
    if (r == 0) r = compilesearch(search, loc.getsuperinst());
    if (r == 1) r = 0;
  }

  int32_t table = 0;
  if (r == 0)
    r = dmcBuildtable(exact ? 0 : 1, mainref, field, exact, search, sort, table, gm.waitlocks,
                            gm.breakallowed);
  if (search) dmcDisposesearch(search);
  if (r == 0) {
    setflag(true);
    r = copyrecords(cur, table, exact, stack);
    if (r == kErrNoMoreRecords) r = 0;
    if (r == kErrListFull) {
      dmcDisposetable(table);
      dmcEndtemptrans();
      return rule(r);
    }
  }
  dmcDisposetable(table);
  dmcEndtemptrans();
  if (r == 0) return 0;
  if (r == kErrUserBreak) return rule(r);
  setflag(false);
  r = dmcDataerr(r);
  if (r == kErrFieldNotIndexed) r = kErrOrderNotSimple;
  return rule(r);
}

// ------------------------------------------------------- build commands

namespace {

// The texts the list texts command lists, the export format names: numbers
// 10001 on, to the first empty one.
constexpr int32_t kTextsFirst = 10001;
constexpr int32_t kTextsLast = 10999;
// The text of an indexed field.
constexpr int32_t kTextIndexed = 20024;
// The hash variables that define the column of a cleared list.
constexpr int16_t kHashTextColumn = 67;
constexpr int16_t kHashColumn = 68;

// The class type each class list lists.
short classtypeof(uint16_t op) {
  switch (op) {
    case kSqcListMenuClasses: return 5;
    case kSqcListWindowClasses: return 2;
    case kSqcListReportClasses: return 3;
    case kSqcListSearchClasses: return 4;
    case kSqcListFileClasses: return 1;
    default: return 0;
  }
}

// Appends a line of texts (the columns the list lacks are left out).
int16_t appendtexts(qlist& q, std::initializer_list<const strxxx*> texts) {
  const int32_t n = q.insline(0, nullptr, 0);
  if (n < 0) return static_cast<int16_t>(-n);
  short col = 0;
  for (const strxxx* t : texts) {
    ++col;
    if (col > q.colcnt()) break;
    fldval v;
    v.setchar(*t, 0);
    q.putcval(n, col, v);
  }
  return 0;
}

int16_t buildtexts(qlist& q) {
  for (int32_t n = kTextsFirst; n <= kTextsLast; ++n) {
    str255 text;
    rstr(n, text);
    if (text.empty()) break;
    if (const int16_t code = appendtexts(q, {&text})) return rule(code);
  }
  return 0;
}

int16_t buildcolumns(sqctype& line, const locptype& loc, qlist& target, current& cur) {
  fldfnxn ref;
  line.sqfdchain(loc, ref);
  qlist from = cur.q;
  if (!ref.isempty1() && !bindoperand(ref, from)) return notalist();
  lsttype* source = from.getlist();
  if (source == nullptr) return notalist();
  // The columns are read first: the source may be the list being built.
  const short count = source->colcnt();
  std::vector<str255> names(static_cast<size_t>(count));
  std::vector<str255> types(static_cast<size_t>(count));
  for (short col = 1; col <= count; ++col) {
    source->getcol(col, 0, names[static_cast<size_t>(col - 1)]);
    finfotype info;
    source->getctyp(col, info);
    ffttext(info, loc.app, types[static_cast<size_t>(col - 1)]);
  }
  for (short col = 1; col <= count; ++col) {
    const size_t i = static_cast<size_t>(col - 1);
    if (const int16_t code = appendtexts(target, {&names[i], &types[i]})) return rule(code);
  }
  return 0;
}

int16_t buildfields(sqctype& line, const locptype& loc, qlist& q) {
  str255 name;
  if (const int16_t err = line.evalsqs(loc, name)) return rule(err);
  fldfnxn file;
  if (!sqctype::getfn(loc, name, file, 0)) return rule(kErrNoFileClass);
  rdeftype* def = nullptr;
  if (!dmcGetffmt(file.loc, file.fn, def) || def == nullptr) return rule(kErrNoFileClass);
  const uchar full = line.sqfl(4) ? 1 : 0;
  str255 indexed;
  rstr(kTextIndexed, indexed);
  const short fields = def->fldcnt();
  for (short f = 1; f <= fields; ++f) {
    fldfnxn field;
    field.set(file.loc, file.fn, f);
    field.chan = file.chan;
    str255 fieldname;
    if (!dmcGetname(field, full, fieldname)) continue;
    // Names holding "?" are not real field names.
    if (std::memchr(fieldname.view().data(), '?', fieldname.view().size()) != nullptr) continue;
    finfotype info;
    str255 type;
    if (dmcGetftyp(field, info, nullptr)) ffttext(info, loc.app, type);
    str255 none;
    const strxxx* third = dmcIsindexed(field) ? static_cast<const strxxx*>(&indexed) : &none;
    if (const int16_t code = appendtexts(q, {&fieldname, &type, third})) return rule(code);
  }
  return 0;
}

int16_t buildclasses(uint16_t op, const locptype& loc, qlist& q) {
  const short type = classtypeof(op);
  // Classes keep no description yet: the second column stays empty.
  str255 description;
  int32_t cls = 0;
  while (instfmt::nextclass(loc.app, cls)) {
    const classref ref{loc.app, cls};
    if (instfmt(ref).gettype() != type) continue;
    str255 name;
    instfmt::getclassname(ref, name);
    if (const int16_t code = appendtexts(q, {&name, &description})) return rule(code);
  }
  return 0;
}

// The builders of the layers above, by command.
struct builderslot {
  uint16_t opcode;
  listbuilder build;
};
builderslot sBuilders[] = {{kSqcListInstalledMenus, nullptr}, {kSqcListOpenWindows, nullptr},
                           {kSqcListExternals, nullptr}};

listbuilder builderof(uint16_t op) {
  for (const builderslot& b : sBuilders)
    if (b.opcode == op) return b.build;
  return nullptr;
}

}  // namespace

listbuilder setlistbuilder(uint16_t opcode, listbuilder build) {
  for (builderslot& b : sBuilders)
    if (b.opcode == opcode) return std::exchange(b.build, build);
  return nullptr;
}

SQC_HANDLER(sqcListbuild2) {
  (void)stack;
  const uint16_t op = line.getsqc();
  current cur;
  if (!cur.bind()) return kErrNoList;
  if (cur.q.isrow()) {
    setflag(false);
    return 0;
  }
  // Installed menus, open windows and old-style externals are listed by the
  // layers that hold them; without one the list is left as it is.
  const listbuilder above = builderof(op);
  if ((op == kSqcListInstalledMenus || op == kSqcListOpenWindows || op == kSqcListExternals) && !above) {
    setflag(false);
    return kErrCmdUnavailable;
  }
  if (line.sqfl(op == kSqcListFileFields ? 2 : 1)) {
    if (const int16_t err = listsave(cur.ref, cur.q, loc.seqn)) return err;
    if (const int16_t err = cur.q.clear(listVariable)) return rule(err);
    fldfnxn column;
    column.set(loc, kFnHash, op == kSqcListTexts ? kHashTextColumn : kHashColumn);
    if (const int16_t err = addcolumn(cur.q, column, 0)) return rule(err);
  }
  setflag(true);
  if (above) return rule(above(cur.q));
  switch (op) {
    case kSqcListTexts:
      return buildtexts(cur.q);
    case kSqcListColumns:
      return buildcolumns(line, loc, cur.q, cur);
    case kSqcListFileFields:
      return buildfields(line, loc, cur.q);
    default:
      return buildclasses(op, loc, cur.q);
  }
}

// ------------------------------------------------------- merge and the rest

namespace {

// A search compiled for one command, disposed of when the command ends.
struct ownedsearch {
  handle h;
  ownedsearch() = default;
  ownedsearch(const ownedsearch&) = delete;
  ownedsearch& operator=(const ownedsearch&) = delete;
  ~ownedsearch() {
    if (h) dmcDisposesearch(h);
  }
};

// Merge: appends the other list's lines. Each column of the current list
// takes the value of the variable it names, or, where the other list has a
// column of that variable (or of that name), the value of that column.
int16_t merge(sqctype& line, const locptype& loc, current& cur, qlist& other) {
  lsttype* list = cur.list();
  lsttype* from = other.getlist();
  if (list->isrow()) {
    setflag(false);
    return 0;
  }
  if (line.sqfl(1)) {
    if (const int16_t err = cur.q.clear(from->listtyp())) return rule(err);
    cur.q.copydef(other, 0, 1);
  }
  handle* search = nullptr;
  ownedsearch owned;
  if (line.sqfl(2)) {
    const int16_t r = searchready(loc, owned.h, search);
    if (r > 1) return rule(r);
  }
  tqtrans* trans = threadDMvars::current().currtrans;
  const int32_t count = from->isrow() ? 1 : from->linecnt();
  for (int32_t k = 1; k <= count; ++k) {
    if ((k & 31) == 0 && breakseen()) return rule(kErrListBreak);
    if (search != nullptr) {
      shadowlist shadow(other, k, 0);
      const int16_t r = dmcTestwithsearch(*search);
      if (r == 1) continue;
      if (r != 0) {
        setflag(false);
        return dmcDataerr(r);
      }
    }
    const int32_t made = cur.q.insline(0, nullptr, 0);
    if (made < 0) return rule(static_cast<int16_t>(-made));
    if (list->colcnt() > 0) {
      if (const int16_t code = cur.q.putlval(trans, made, &loc, nullptr, 0)) return rule(code);
      if (const int16_t code = list->putlval(1, made, from, k)) return rule(code);
    }
    list->inslinedone(made);
  }
  return rule(0);
}

int16_t copydefinition(sqctype& line, current& cur, qlist& other, bool same) {
  lsttype* list = cur.list();
  const bool clear = line.sqfl(1) || list->linecnt() == 0;
  if (same) {
    if (clear) return rule(cur.q.clear(list->getltyp()));
    return 0;
  }
  // A list that belongs to a table instance passes its class on: the
  // current list becomes a new table instance of it (made by the SQL
  // layer), known by the current list's reference; without clearing it is
  // left as it is.
  if (appinst* owner = other.getlist()->getinst()) {
    if (!clear) return 0;
    return rule(tables().newlike(list, owner, cur.ref));
  }
  if (clear) {
    if (const int16_t err = cur.q.clear(other.listtyp())) return rule(err);
  }
  return rule(cur.q.copydef(other, clear ? 0 : 1, 1));
}

int16_t redefine(sqctype& line, const locptype& loc, current& cur) {
  short kind = kTokPlainText;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  fldlist fields;
  if (tokens != nullptr && len > 0 && isparmlistkind(kind))
    evalfldlist(threadDMvars::current().currtrans, loc, tokens, len, fields, 0, 0, 1, 0);
  lsttype* list = cur.list();
  list->setinst(nullptr);
  str255 none;
  list->setclassname(none);
  short col = 0;
  for (fldfnxnln& f : fields) cur.q.setcol(++col, f);
  return 0;
}

int16_t sortlist(current& cur) {
  if (cur.q.isrow()) {
    setflag(false);
    return 0;
  }
  setflag(true);
  threadGMvars& gm = threadGMvars::current();
  // Without sort fields the list has nothing to be ordered by (the sort
  // answers that as a failure, which clears the flag).
  std::shared_ptr<stfldtype> fields = gm.sortfields;
  stfldtype none;
  return rule(cur.q.sort(fields ? *fields : none, gm.breakallowed));
}

int16_t search(sqctype& line, const locptype& loc, current& cur) {
  setflag(false);
  lsttype* list = cur.list();
  if (list->isrow()) return 0;
  if (breakseen()) return kErrListBreak;
  handle* compiled = nullptr;
  ownedsearch owned;
  const int16_t ready = searchready(loc, owned.h, compiled);
  if (ready > 1) return ready;
  const bool selectmatches = line.sqfl(3);
  const bool deselectothers = line.sqfl(4);
  bool selectedonly = line.sqfl(2);
  const int32_t start = line.sqfl(1) ? 1 : list->curline() + 1;
  if (!selectmatches) {
    if (deselectothers) selectedonly = true;
    else list->setcurline(0);
  }
  const bool selecting = selectmatches || deselectothers;
  const int32_t count = list->linecnt();
  for (int32_t at = start; at >= 1 && at <= count; ++at) {
    const bool selected = list->islinesel(at, 0);
    if (selectedonly && !selected) continue;
    if (selectmatches && !deselectothers && selected) continue;
    if ((at & 63) == 0 && breakseen()) return kErrListBreak;
    int16_t r = 0;
    if (compiled != nullptr) {
      shadowlist shadow(cur.q, at, 0);
      const int32_t before = list->curline();
      list->setcurline(at);
      r = dmcTestwithsearch(*compiled);
      shadow.setline(0);
      list->setcurline(before);
    }
    if (r > 1) {
      setflag(false);
      return dmcDataerr(r);
    }
    const bool match = r == 0;
    if (selecting) {
      if (selectmatches && match && !selected) {
        list->selline(at, 1, 0);
        setflag(true);
      } else if (deselectothers && !match && selected) {
        list->selline(at, 0, 0);
        setflag(true);
      }
      continue;
    }
    if (match) {
      setflag(true);
      list->setcurline(at);
      if (!line.sqfl(5)) {
        // The found line's values go to the variables its columns name.
        list->getlval(threadDMvars::current().currtrans, at, &loc, nullptr, 0, 2);
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace

SQC_HANDLER(sqcListmisc) {
  (void)stack;
  const uint16_t op = line.getsqc();
  current cur;
  if (!cur.bind()) return kErrNoList;
  switch (op) {
    case kSqcMergeList:
    case kSqcSwapLists:
    case kSqcCopyListDefinition: {
      fldfnxn ref;
      line.sqfdchain(loc, ref);
      qlist other;
      if (!bindoperand(ref, other)) return notalist();
      // The same list named twice (also through another reference, which
      // would make a merge read the lines it is adding).
      const bool same = ref.equal(cur.ref, 0) || other.getlist() == cur.list();
      if (same && op != kSqcCopyListDefinition) return rule(kErrSameList);
      setflag(true);
      if (op == kSqcSwapLists) return rule(cur.q.swap(other));
      if (op == kSqcMergeList) return merge(line, loc, cur, other);
      return copydefinition(line, cur, other, same);
    }
    case kSqcChangeListColumns:
      return redefine(line, loc, cur);
    case kSqcSortList:
      return sortlist(cur);
    case kSqcSearchList:
      return search(line, loc, cur);
    default:
      return 0;
  }
}
