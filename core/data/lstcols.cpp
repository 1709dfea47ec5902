// The columns of a list and the values of its cells.
//
// Columns live in the list's column definition (name, field type, class
// name, table flags); besides, each column may name a field or variable
// through a field reference, held by the list in an array of column
// references (entries 1 to the capacity) and copied into the definition.
// Column numbers 401 to 405 are pseudo columns that read and write
// properties of the list itself.

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/parmitems.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/data/smlsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/unicode.h"
#include "core/util/encodings.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

// A name taken from a reference that holds a question mark stands for no
// name (the data manager marks names it could not resolve so).
void dropunresolved(strxxx& name) {
  // One question mark anywhere drops the whole name: "A?B" becomes empty, not "AB". A position of
  // 0 means the mark was not found.
  if (name.pos(static_cast<uchar>('?'), name.cset()) > 0) name.clear();
}

// The name of the place a reference names, "?" names dropped; false when
// the data manager knows no name for it.
bool refname(fldfnxn& ref, uchar mode, uchar flag, strxxx& name) {
  // True can go with an empty name. The answer tells only that the data manager found the place;
  // the question mark test afterwards empties the text without changing it.
  bool found = tqclientsvc::getname(ref, mode, flag, name);
  if (!found) name.clear();
  dropunresolved(name);
  return found;
}

// Whether the data manager knows the group of a reference.
bool groupknown(fldfnxn& ref) {
  return tqclientsvc::findclf(transof(&ref.loc), ref.loc, ref.fn) != nullptr;
}

// The range test needs the pseudo column numbers to stay contiguous, with colCurLine the lowest
// and colLineNumber the highest.
bool ispseudo(short col) { return col >= colCurLine && col <= colLineNumber; }

bool islistvalue(const fldval& v) { return v.gettype() == kList || v.gettype() == kRow; }

// The list a list-valued cell holds, without copying it or making one.
lsttype* listincell(fldval& v) {
  if (!islistvalue(v)) return nullptr;
  // The pointer is borrowed from the cell, so callers must not free it and must not use it after
  // the cell has got another value.
  return v.getlist(0, 1, v.gettype() == kList && v.getsubtype() == 1);
}

// Makes v an owned copy of whatever it borrows, so that it survives the
// line buffer moving on.
void ownvalue(fldval& v) {
  if (v.getkind() > fvInline) v.makemine1();
}

// The empty value of a type; 127 asks for the type of the column.
void emptyvalue(lsttype* list, short col, ffttype type, short subtype, fldval& out) {
  // Only a number from 1 to kMaxListCols can be looked up in the definition. For any other column
  // the empty value is made with the type as passed, even when that is 127.
  if (type == fftAnyChar && col >= 1 && col <= kMaxListCols) {
    finfotype t;
    list->getctyp(col, t);
    out.setempty(t.type, t.subtype);
    return;
  }
  out.setempty(type, subtype);
}

}  // namespace

// ---------------------------------------------------------------------------
// Columns

short lsttype::colcnt() {
  rdeftype* def = getrdef();
  return def ? def->fldcnt() : mCrb->fcnt();
}

// Entry 0 is never used, so a capacity of cap needs cap + 1 entries. Nine spare entries come with
// each growth: column 1 gives a capacity of 10, and the array moves again only at column 11, which
// gives 20. A reference or pointer to an entry taken before the call is dead after a growth.
void lsttype::growcolrefs(short col) {
  if (col <= mColcap) return;
  short cap = static_cast<short>(col + 9);
  auto* refs = new (std::nothrow) LSTfldfnxn[cap + 1];
  if (!refs) merror();
  for (short i = 1; i <= mColcap; ++i) refs[i] = mColrefs[i];
  delete[] mColrefs;
  mColrefs = refs;
  mColcap = cap;
}

// col is read and written. A number from 1 to the count redefines that column, anything else
// appends one: with three columns, 0 or 9 both come back as 4. A reference the list already has a
// column for overrides the number passed. Without keepLines the list loses its lines, class name
// and instance before anything else is tested, so an error answered later does not bring them
// back.
short lsttype::addcol(short& col, fldfnxn& ref, finfotype& type, strxxx* cls, strxxx* name, uchar keepLines) {
  if (keepLines) {
    flushbuffer();
  } else {
    str255 none;
    setclassname(none);
    setinst(nullptr);
    delalllines();
  }
  rdeftype* def = getrdef();
  if (!def) {
    short err = 0;
    def = new (std::nothrow) rdeftype(err);
    if (!def) return kErrNoMemory;
    if (err) {
      delete def;
      return err;
    }
    if (short e = mCrb->changerdef(def, 1, 0)) return e;
  }
  short count = def->fldcnt();
  // Names are matched without regard to case from the first column on, until a referenced column's
  // application does distinguish case. The question below is asked only while the flag is still
  // set, so one such column turns it off for the columns added after it too. findcol by name reads
  // this flag.
  if (count == 0) mNocase = 1;

  // The column keeps a reference only when the data manager knows its group.
  LSTfldfnxn kept;
  bool keep = false;
  bool hasref = !ref.isempty1();
  if (hasref) {
    if (groupknown(ref)) {
      keep = true;
      kept = ref;
      if (kept.fnishash()) kept.setfn(kFnHash);
      // Adding the same field twice redefines its column and does not make a second one. Only a
      // direct match counts here, as the deep search is off.
      if (short same = findcol(kept, 0)) col = same;
    }
    if (mNocase) mNocase = tqclientsvc::ignfldcase(ref.loc.app) ? 1 : 0;
  }

  // The limit stops appending only: a full list can still have one of its columns redefined.
  if (col <= 0 || col > count) {
    if (count >= kMaxListCols) return kErrListBadArg;
    col = static_cast<short>(count + 1);
  }

  // The adjustments work on a copy, so the caller's type stays as asked for. In a list of a fixed
  // kind, character of length 1000 is stored with 255, a picture becomes character of length 0,
  // and an integer passes unchanged.
  finfotype t = type;
  if (isfixedkind(listtyp())) {
    // Character types keep a length of at most 255; every other type of
    // variable length (binary, picture, list ...) becomes an empty-length
    // character column.
    bool character = t.needsfln() && t.type != kBinary;
    if (character && t.length > 255) t.length = 255;
    if (!character && t.isvarln()) {
      t.type = kCharacter;
      t.subtype = 0;
      t.length = 0;
    }
  }
  // No column is given the sequence type: its values are kept as plain integers, with subtype 0
  // and so not as short integers.
  if (t.type == kSequence) {
    t.type = kInteger;
    t.subtype = 0;
    t.length = 0;
  }

  // The name comes from the first source that applies: the name passed in, else the name of the
  // referenced place. When neither gives one, the column is stored with an empty name, which also
  // replaces the name a redefined column had.
  str255 colname;
  if (name && !name->empty()) {
    colname = *name;
  } else if (keep) {
    refname(ref, 0, 0, colname);
  } else if (hasref) {
    // A reference whose group is unknown is used for its name alone and not kept. The scope object
    // lives just for this one lookup.
    allownodatascope nodata;
    refname(ref, 0, 0, colname);
  }

  // This has to come before setcol, which silently does nothing for a column beyond colcnt(): a
  // new column must be counted in the definition by then.
  def->setfinfo(col, t);
  if (cls && !cls->empty()) def->setclass(col, *cls);
  def->setname(col, colname);
  if (keep) {
    setcol(col, kept, 0);
  } else {
    // An empty reference is stored on purpose, so that a redefined column does not go on naming
    // the field it was tied to before.
    fldfnxn none;
    setcol(col, none, 0);
  }
  mCrb->set1fld(col);
  // The list under a smart list works over the same definition and has to be told of it after the
  // change, or its records would be read by the old columns.
  if (lsttype* under = underlying()) {
    if (under->mCrb->changerdef(def, 0, 1)) merror();
  }
  setalt(altColumns);
  return 0;
}

// Answers the number of the column, or 0 when it could not be added; the error code itself is not
// passed on. The list loses its lines, as keepLines is 0.
short lsttype::addcol(short col, finfotype& type, strxxx* cls) {
  fldfnxn none;
  short n = col;
  if (addcol(n, none, type, cls, nullptr, 0)) return 0;
  return n;
}

short lsttype::delcol(short col) {
  if (col < 1 || col > colcnt()) return kErrListBadArg;
  str255 none;
  setclassname(none);
  setinst(nullptr);
  delalllines();
  if (rdeftype* def = getrdef()) def->deleet(col);
  // Entry i must go on belonging to column i, so the gap closes in step with the definition. With
  // a capacity of 10 and column 3 deleted, entries 4 to 10 move to 3 to 9 and entry 10 is emptied.
  // A column beyond the capacity has no entry, and nothing moves.
  for (short i = col; i < mColcap; ++i) mColrefs[i] = mColrefs[i + 1];
  if (col <= mColcap) mColrefs[mColcap] = qnil;
  mCrb->rdefchanged();
  setalt(altColumns);
  return 0;
}

// The reference is kept twice, in the list's array and in the definition, and both are set here to
// stay in step. A column outside the definition is ignored without an error.
void lsttype::setcol(short col, fldfnxn& ref, uchar takeName) {
  if (col < 1 || col > colcnt()) return;
  growcolrefs(col);
  LSTfldfnxn& entry = mColrefs[col];
  entry = ref;
  entry.normalizeLocp();
  entry.set();
  rdeftype* def = getrdef();
  if (def) def->setcolfnxn(col, entry);
  // The place's name replaces the column's name even when none is found: refname then leaves an
  // empty text, and that is stored.
  if (takeName && def) {
    str255 colname;
    refname(entry, 0, 0, colname);
    def->setname(col, colname);
  }
  setalt(altColumns);
}

short lsttype::setcol(short col, finfotype* type, strxxx* name) {
  if (col < 1 || col > colcnt()) return kErrListBadArg;
  rdeftype* def = getrdef();
  // A new type empties the list first, since the existing records were laid out for the old one. A
  // change of name alone keeps the lines.
  if (type && def) {
    delalllines();
    def->setfinfo(col, *type);
    mCrb->set1fld(col);
  }
  if (name) {
    if (def) def->setname(col, *name);
    // The reference has to go when a name is set by hand: getcol prefers the name of the
    // referenced place, so the new name would otherwise stay hidden behind it.
    if (col <= mColcap) mColrefs[col] = qnil;
    if (def) {
      fldfnxn none;
      def->setcolfnxn(col, none);
    }
  }
  setalt(altColumns);
  return 0;
}

// The test is against the capacity of the reference array, not the column count. A column that
// never got an entry answers an empty reference with a cleared location.
void lsttype::getcol(short col, fldfnxn& ref) {
  if (col < 1 || col > mColcap) {
    ref.set1(qnil);
    ref.loc = locptype{};
    return;
  }
  ref = mColrefs[col].getfnxn(this, col);
}

void lsttype::getcol(short col, uchar mode, strxxx& name) {
  name.clear();
  if (col < 1 || col > colcnt()) return;
  if (col <= mColcap) {
    fldfnxn& ref = mColrefs[col].getfnxn(this, col);
    // A reference the data manager cannot name (any more) leaves the
    // column its own name.
    if (!ref.isempty1() && refname(ref, mode, 1, name)) return;
  }
  if (rdeftype* def = getrdef()) def->getname(col, name);
}

// Start with col at 0 or below. With two columns the calls give 1, then 2, then false with col
// back at 0, so the next call begins a new round.
bool lsttype::nextcol(short& col, fldfnxn& ref) {
  short next = col < 0 ? 1 : static_cast<short>(col + 1);
  if (next >= 1 && next <= colcnt()) {
    col = next;
    getcol(col, ref);
    return true;
  }
  col = 0;
  return false;
}

short lsttype::findcol(strxxx& name) {
  rdeftype* def = getrdef();
  if (!def || name.empty()) return 0;
  short n = 0;
  return def->findname(name, n, mNocase) ? n : 0;
}

// Looks in order for a list property (which gives a pseudo column number), a column with the same
// reference, and, when deep is set, a column reached by way of the reference's chain or its list
// element. 0 means no column. The result can therefore be above colcnt(), which callers that need
// a real column must test.
short lsttype::findcol(fldfnxn& ref, uchar deep) {
  if (ref.isempty1()) return 0;
  if (ref.fnishash()) {
    switch (ref.getxn1()) {
      case 102:
        return colCurLine;
      case 103:
        return colLineMax;
      case 104:
        return colLineCount;
      case 120:
        return colLineSelected;
      default:
        break;
    }
  }
  // The array can have spare entries beyond the last column, and the last columns can lack
  // entries, so the smaller of the two bounds the search.
  short upto = std::min<short>(mColcap, colcnt());
  for (short i = 1; i <= upto; ++i)
    if (mColrefs[i].getfnxn(this, i).equal(ref, 0)) return i;
  if (!deep) return 0;

  fldfnxn target(ref);
  fldfnxn next;
  tqtrans* trans = transof(&ref.loc);
  // One link of the chain is followed. If the place it leads to is no column's reference either,
  // that place, not the original one, is examined as a list element below.
  if (trans && trans->getchain(ref, next, 1)) {
    for (short i = 1; i <= upto; ++i)
      if (mColrefs[i].getfnxn(this, i).equal(next, 0)) return i;
    target = next;
  }
  lsttype* list = nullptr;
  short column = 0;
  int32_t row = 0;
  // Only an element of this very list with row 0, that is with no particular line named, stands
  // for a column. A reference to the cell of a given line does not match.
  if (target.getlstelem(list, column, row, 1) && list == this && row == 0 && column >= 1 && column <= colcnt())
    return column;
  return 0;
}

// An unusable column answers fftNone, and a list without a definition answers binary for its
// columns. Numbers between the column count and kMaxListCols are passed on to the definition and
// not refused here.
void lsttype::getctyp(short col, finfotype& type) {
  type = finfotype{};
  type.subtype = 0;
  type.length = 0;
  if (ispseudo(col)) {
    type.type = kNumber;
    return;
  }
  if (col < 1 || col > kMaxListCols) {
    type.type = fftNone;
    return;
  }
  rdeftype* def = getrdef();
  if (!def) {
    type.type = kBinary;
    return;
  }
  def->getfinfo(col, type);
}

void lsttype::getcolclass(short col, strxxx& cls) {
  cls.clear();
  rdeftype* def = getrdef();
  if (!def || col < 1 || col > colcnt()) return;
  def->getclass(col, cls, 1);
}

short lsttype::setcolclass(short col, strxxx& cls) {
  rdeftype* def = getrdef();
  if (!def || col < 1 || col > colcnt()) return kErrListBadArg;
  def->setclass(col, cls);
  setalt(altColumns);
  return 0;
}

// The definition object stays in place but without columns, so the next addcol finds a count of 0
// and starts the case setting afresh.
void lsttype::clearcols() {
  setinst(nullptr);
  str255 none;
  setclassname(none);
  delalllines();
  if (rdeftype* def = getrdef()) def->empty();
  delete[] mColrefs;
  mColrefs = nullptr;
  mColcap = 0;
  mCrb->rdefchanged();
  setalt(altColumns);
}

// With addCols set no column is added: the source's references, names and table flags are laid
// over the columns this list already has, up to the smaller count, and types and classes stay as
// they are. With addCols 0 each source column goes through addcol with its type and class, which
// drops this list's lines.
void lsttype::copydef(lsttype* from, uchar addCols, uchar names) {
  if (!isvalid(from)) return;
  short count = from->colcnt();
  short k = 0;
  for (short i = 1; i <= count; ++i) {
    fldfnxn ref;
    from->getcol(i, ref);
    rdeftype* fromdef = from->getrdef();
    int32_t flags = fromdef ? fromdef->gettableflags(i) : 0;
    if (addCols) {
      ++k;
      if (k > colcnt()) break;
      if (names) {
        str255 colname;
        from->getcol(i, 0, colname);
        setcol(k, ref, 0);
        if (rdeftype* def = getrdef()) def->setname(k, colname);
      } else {
        setcol(k, ref, 1);
      }
      if (rdeftype* def = getrdef()) def->settableflags(k, flags);
    } else {
      finfotype type;
      from->getctyp(i, type);
      str255 cls;
      from->getcolclass(i, cls);
      str255 colname;
      if (names) from->getcol(i, 0, colname);
      short col = 0;
      // The flags go to the number addcol hands back, since a reference already present makes it
      // reuse an existing column. A column that is refused is passed over and the copying goes on.
      if (addcol(col, ref, type, &cls, names ? &colname : nullptr, 0) == 0) {
        if (rdeftype* def = getrdef()) def->settableflags(col, flags);
      }
    }
  }
  setalt(altColumns);
}

// order is read from entry 1 and names, for each new column, the old column it comes from. With
// columns A, B, C, a count of 2 and the order 3, 1, the result is C, A and B is dropped. The lines
// keep their number and their flags.
short lsttype::reordercols(short count, short* order) {
  if (count < 0 || count > kMaxListCols || (count > 0 && !order)) return kErrListBadArg;
  // The buffered line is still in the old layout and has to be written back before the lines are
  // converted.
  flushbuffer();
  short oldcount = colcnt();
  short err = 0;
  rdeftype* old = getrdef();
  // The new order is made in a copy of the definition. The record buffer must keep the old one
  // until the last line has been read through it.
  rdeftype* def = old ? new (std::nothrow) rdeftype(old, err) : new (std::nothrow) rdeftype(err);
  if (!def) merror();
  if (err) {
    delete def;
    gerror(err);
  }
  def->reorderflds(count, order);

  bool identity = count == oldcount;
  // An unchanged order with an unchanged count spares rewriting the lines, unless a fixed kind's
  // record buffer counts a different number of fields.
  for (short j = 1; identity && j <= count; ++j) identity = order[j] == j;

  // A smart list has its history reordered here, while the lines themselves are converted by the
  // same method running on the underlying list.
  if (mSmart) {
    mSmart->reorderhistory(count, order, def);
    if (lsttype* under = underlying()) under->reordercols(count, order);
  } else if (mCount > 0 && mKind != listText &&
             (count != oldcount || !identity || (isfixedkind(mKind) && mCrb->fcnt() != count))) {
    mCrb->extendfcnt(count);
    if (!isfixedkind(mKind)) {
      // Each line's values move into a scratch row over the new definition,
      // whose record then replaces the line's; the flags byte goes back into
      // the special area the line record keeps it in.
      short e = 0;
      crbtype scratch(def, 0, 0, e);
      if (e) gerror(e);
      for (int32_t line = 1; line <= mCount; ++line) {
        uchar flags = getlineflags(line);
        setcrbline(line, 1);
        scratch.recset(0);
        scratch.initrec(1);  // the one-byte special area of a line record: its flags
        mCrb->reordervals(count, order, &scratch, 0);
        if (!mCrb->setrec(&scratch)) merror();
        mCrb->recbytes()[1] = flags;
        // The flags byte was written straight into the record's bytes, so the record is marked as
        // altered by hand for the buffer to write it back.
        mCrb->setaltered(1);
      }
      // The last line converted is still in the buffer and must reach the storage before the
      // definition is exchanged below.
      flushbuffer();
    } else {
      // A scratch list of the same kind over the new definition takes the
      // values line by line; then the two exchange their line storage.
      short e = 0;
      lsttype scratch(mKind, def, 0, 0, e);
      if (e) gerror(e);
      if (short g = scratch.lstexp(mCount, 0)) gerror(g);
      for (int32_t line = 1; line <= mCount; ++line) {
        uchar flags = getlineflags(line);
        setcrbline(line, 1);
        scratch.setcrbline(line, 1);
        mCrb->reordervals(count, order, scratch.mCrb, 0);
        scratch.mCrb->recbytes()[1] = flags;
        scratch.mCrb->setaltered(1);
      }
      scratch.flushbuffer();
      // The old records are dropped with the scratch list, unwritten.
      mBufline = -1;
      mBufcopy = 0;
      mCrb->recset(0);
      // After the exchange the scratch list owns the old storage and releases it at the end of
      // this block. The line length is copied because the new records can differ in size; the line
      // count is the same in both lists.
      std::swap(mData, scratch.mData);
      std::swap(mDatalen, scratch.mDatalen);
      mLinelen = scratch.mLinelen;
    }
  }

  // Only now, with every line converted, does the record buffer change to the new definition. Any
  // earlier, the old records would be read by the new columns.
  mCrb->changerdef(def, 1, 0);
  short oldcap = mColcap;
  LSTfldfnxn* oldrefs = mColrefs;
  mColrefs = nullptr;
  mColcap = 0;
  if (count > 0) {
    mColrefs = new (std::nothrow) LSTfldfnxn[count + 1];
    if (!mColrefs) merror();
    mColcap = count;
    // An order entry outside the old capacity names no old reference, so that column's entry stays
    // empty.
    for (short j = 1; j <= count; ++j)
      if (order[j] >= 1 && order[j] <= oldcap) mColrefs[j] = oldrefs[order[j]];
  }
  delete[] oldrefs;

  mCrb->rdefchanged();
  if (listtyp() == listFixedLayout) mCrb->setisflen(1);
  setalt(altLines);
  return 0;
}

// Whoever sets keepLines must make sure that the stored lines fit the new definition, as nothing
// is converted here. The underlying list is given the definition with 0 and 1, as in addcol,
// whatever a and b are for this list.
short lsttype::changerdef(rdeftype* def, uchar a, uchar b, uchar keepLines) {
  if (!keepLines) delalllines();
  if (lsttype* under = underlying()) under->changerdef(def, 0, 1, keepLines);
  return mCrb->changerdef(def, a, b);
}

lsttype* lsttype::create(DMRcolumnDefn* table) {
  short err = 0;
  auto* list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  if (!list) merror();
  if (err) {
    delete list;
    gerror(err);
  }
  // The table ends at the first entry of type fftNone, or after 256 entries. A null table gives a
  // list without columns.
  for (int i = 0; table && i < 256 && table[i].type != fftNone; ++i) {
    str255 colname;
    rstr(table[i].nameres, colname, kCsetNative);
    if (colname.len() > 0 && colname[1] == '$') {
      short colon = colname.pos(static_cast<uchar>(':'), colname.cset());
      // The cut at the colon comes before the dollar sign is removed, because the position found
      // still counts that sign. For "$cost:extra" the colon is at 6, the length becomes 5, and
      // "$cost" turns into "cost". A name without the leading sign keeps its colon.
      if (colon > 0) colname.setlen(colon - 1);
      colname.deleet(1, 1);
    }
    finfotype type;
    type.type = table[i].type;
    type.subtype = table[i].subtype;
    type.length = table[i].length;
    fldfnxn none;
    short col = 0;
    list->addcol(col, none, type, nullptr, &colname, 0);
  }
  return list;
}

// An empty name removes the class name together with the class row made for it. Setting another
// name keeps an existing class row and brings it up to date.
void lsttype::setclassname(strxxx& name) {
  if (name.empty()) {
    delete static_cast<str255*>(mClassname);
    mClassname = nullptr;
    delete mClassrow;
    mClassrow = nullptr;
    return;
  }
  if (!mClassname) {
    mClassname = new (std::nothrow) str255;
    if (!mClassname) merror();
  }
  mClassname->assign(name);
  if (mClassrow) setclassnamecrb();
}

void lsttype::getclassname(strxxx& name) {
  if (mClassname)
    name.assign(*mClassname);
  else
    name.clear();
}

// ---------------------------------------------------------------------------
// Cells

void lsttype::getcval(int32_t line, short col, ffttype type, short subtype, fldval& out) {
  if (isrow()) rowline();
  // Pseudo columns are answered before the line is checked, so they work in an empty list too. As
  // -1 is not yet turned into the current line, colLineNumber gives back the number as passed.
  if (ispseudo(col)) {
    int32_t v = 0;
    switch (col) {
      case colCurLine:
        v = mCurline;
        break;
      case colLineCount:
        v = mCount;
        break;
      case colLineMax:
        v = mMax;
        break;
      case colLineSelected:
        v = islinesel(line, 0) ? 1 : 0;
        break;
      default:
        v = line;
        break;
    }
    out.setlong(v);
    if (type != fftAnyChar) out.conv(type, subtype);
    return;
  }
  if (line == -1) line = mCurline;
  // A cell that does not exist is no error: the caller gets the empty value of the type asked for,
  // or of the column's type for 127.
  if (line < 1 || line > mCount || col < 1 || col > colcnt()) {
    emptyvalue(this, col, type, subtype, out);
    return;
  }
  if (listtyp() == listText) {
    // Every column of a text list reads the line's text.
    flushbuffer();
    hptr at;
    int32_t len = 0;
    // The text follows the fixed part of the record. With a fixed part of 8 bytes and a record of
    // 20, it is the 12 bytes from offset 8. A smart list has its lines in the underlying list, so
    // the fixed length is taken from there.
    int32_t fixed = mSmart ? underlying()->mLinelen : mLinelen;
    if (lstads(line, at, len) && at.address() && len > fixed)
      out.setchar(kCsetPlatform, at.address() + fixed, len - fixed, kSimplechar);
    else
      out.setchar(kCsetPlatform, nullptr, 0, kSimplechar);
    if (type != fftAnyChar && type != kCharacter) out.conv(type, subtype);
    return;
  }
  setcrbline(line, 0);
  mCrb->getfval(col, type, subtype, out, 1);
  ownvalue(out);
}

// A shortcut for reading whole numbers without building a value. False is not an error: it says
// that the cell was not read here, out is left alone, and the caller has to use getcval.
bool lsttype::getclong(int32_t line, short col, int32_t& out) {
  if (isrow() || ispseudo(col)) return false;
  if (line == -1) line = mCurline;
  if (line < 1 || line > mCount || col < 1 || col > colcnt() || listtyp() == listText) return false;
  setcrbline(line, 0);
  // Only a cell still packed in the line's bytes, stored as a whole number
  // of its full width or as no bytes in a whole-number column, is read
  // here; anything else (an unpacked or edited value, a short item, another
  // type, initial values to apply) goes the general way.
  if (mCrb->applyinit()) return false;
  const crbfld* f = mCrb->fld(col);
  if (!f || !f->packed) return false;
  dfttype t = 0;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  mCrb->getrhandata(col, t, p, n, lock);
  if (!p) {
    // No bytes of its own: an empty, null or absent item of a whole-number
    // column is decoded as the general read decodes it (0 for null).
    if (f->type != kInteger || !(t == 0 || t == dftLong || t == dftSequence || t == dftShort || t == dftByte))
      return false;
    fldval v;
    const locptype none;
    mCrb->rhantoval(&none, col, *mCrb->fld(col), v);
    out = v.getkind() <= fvNull ? 0 : v.getlong();
    return true;
  }
  switch (t) {
    case dftLong:
    case dftSequence:
      // Fewer bytes than the stored type needs are never decoded; the cell is left to the general
      // read.
      if (n < 4) return false;
      cfmxlongC(p, out);
      return true;
    case dftShort: {
      if (n < 2) return false;
      short x = 0;
      cfmxshortC(p, x);
      out = x;
      return true;
    }
    case dftByte:
      if (n < 1) return false;
      // A byte item is unsigned and gives 0 to 255, while a short item is signed and keeps a
      // negative value.
      out = p[0];
      return true;
    default:
      return false;
  }
}

// True only when the buffer already has its own editable copy of the line and none of the special
// paths applies: no smart history to save, no text line, no pseudo column. A line of -1 never
// passes, so it takes the general path, which turns it into the current line.
bool lsttype::ownbufferedcell(int32_t line, short col) {
  return line >= 1 && line == mBufline && mBufcopy && !mSmart && mKind != listText && line <= mCount && col >= 1 &&
         col <= colcnt();
}

// The pointer leads into the line buffer and is good only until the buffer moves to another line
// or is let go. It is null for a cell that does not exist and for a text list.
void lsttype::getcvalp(int32_t line, short col, fldval*& out, uchar forEdit) {
  // A plug-in filling a line cell by cell: the cell straight from the
  // buffer, as below, without its tests.
  if (ownbufferedcell(line, col)) {
    mCrb->getfvalp(col, out, forEdit);
    return;
  }
  out = nullptr;
  if (isrow()) rowline();
  if (line == -1) line = mCurline;
  if (line < 1 || line > mCount || col < 1 || col > colcnt() || listtyp() == listText) return;
  // For an edit the line is taken again even if it is already buffered, since the buffer may have
  // it only as a view and not as a copy of its own.
  if (mBufline != line || forEdit) setcrbline(line, forEdit);
  mCrb->getfvalp(col, out, forEdit);
}

void lsttype::putcval(int32_t line, short col, fldval& value) {
  // The usual case while a line is filled cell by cell: what the general
  // path below comes to for it, without its tests.
  if (ownbufferedcell(line, col)) {
    mCrb->putfval(col, value, 1, 0, 0);
    setalt(altCell);
    return;
  }
  if (isrow()) rowline();
  if (ispseudo(col)) {
    switch (col) {
      case colCurLine: {
        int32_t v = value.getlong();
        // One past the last line is accepted as the current line, so with 5 lines the range is 0
        // to 6. Other values are ignored, and a row's current line cannot be set.
        if (!isrow() && v >= 0 && v <= mCount + 1) setcurline(v);
        break;
      }
      case colLineMax:
        setlinemax(value.getlong());
        break;
      case colLineSelected:
        selline(line, value.getlong() != 0, 0);
        break;
      // The line count and the line number can be read but not set; storing into them does
      // nothing.
      default:
        break;
    }
    return;
  }
  if (line == -1) line = mCurline;
  if (line < 1 || line > mCount || col < 1 || col > colcnt()) return;

  if (listtyp() == listText) {
    // The text goes behind the fixed part of the line record; it is copied
    // out first, as it may come from this list's own storage.
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    value.getchar(kCsetPlatform, p, n, lock, 0);
    std::vector<uchar> text(p, p + (p && n > 0 ? n : 0));
    lsttype* holder = this;
    int32_t k = line;
    if (mSmart) {
      k = mSmart->smartlineno(line);
      // The old contents must go into the history before the record is resized and overwritten
      // below.
      mSmart->sm_saveoldcontents(line, k, 0, 0);
      holder = underlying();
    }
    // The record is changed directly in the storage, so a pending buffered line is written back
    // first and cannot overwrite the new text later.
    holder->flushbuffer();
    hptr at;
    // The record is made exactly as long as the fixed part plus the text, so an empty text leaves
    // the fixed part alone. Resizing can move the record, which is why the address is taken from
    // this call.
    holder->adjlinelen(k, holder->mLinelen + static_cast<int32_t>(text.size()), &at, nullptr);
    if (at.address() && !text.empty()) std::memcpy(at.address() + holder->mLinelen, text.data(), text.size());
    setalt(altCell);
    return;
  }

  if (mSmart) {
    int32_t k = mSmart->smartlineno(line);
    if (mSmart->getstatus(line, k) == kSmRowUnchanged) {
      // An unchanged line keeps its status when the value stored equals the
      // one there: try the store in the buffer without saving history.
      setcrbline(line, 1, 1);
      // The old value must be an owned copy, as the trial store below replaces the cell it is read
      // from.
      fldval old;
      fldval* cell = nullptr;
      mCrb->getfvalp(col, cell, 0);
      if (cell) {
        old = *cell;
        ownvalue(old);
      }
      fldval probe;
      probe = value;
      ownvalue(probe);
      mCrb->putfval(col, probe, 1, 0, 0);
      // The cell is read back so that two values as the column gives them are compared, not the
      // old one with the caller's. Two nulls count as equal, a null and a value as different.
      fldval now;
      mCrb->getfval(col, fftAnyChar, 0, now, 1);
      bool same = (old.isnull() && now.isnull()) || (!old.isnull() && !now.isnull() && old.compare(now) == 0);
      // Either way the buffer is let go without writing it back.
      mBufline = -1;
      mBufcopy = 0;
      mCrb->recset(0);
      // An equal value ends here: no history, no altered mark, status unchanged. A different one
      // is stored again below, this time with the line taken for a regular edit.
      if (same) return;
    }
  }
  setcrbline(line, 1);
  mCrb->putfval(col, value, 1, 0, 0);
  setalt(altCell);
}

// Unlike putcval this makes no comparison first: a smart list's line is taken for edit even when
// the new value equals the old one.
void lsttype::putcvalSetref(int32_t line, short col, fldval& value) {
  if (isrow()) rowline();
  if (ispseudo(col) || listtyp() == listText) {
    putcval(line, col, value);
    return;
  }
  if (line == -1) line = mCurline;
  if (line < 1 || line > mCount || col < 1 || col > colcnt()) return;
  setcrbline(line, 1);
  mCrb->putfval(col, value, 0, 1, 0);
  setalt(altCell);
}

short lsttype::QuickPutCVal(int32_t line, short col, fldval& value, tqtrans* trans, const locptype* loc,
                            uchar fillFromColumns) {
  if (col < 1 || col > colcnt()) return 0;
  if (isrow()) {
    rowline();
    setcrbline(1, 1);
  } else {
    if (line > mMax) return -4;
    if (line > mCount) {
      if (short err = setfinalline(line, 0)) return err;
      if (fillFromColumns)
        putlval(trans, line, loc, nullptr, 0, 2);
      else
        setcrbline(line, 1);
    }
  }
  // The store goes into whatever line the buffer holds. A line held only
  // as a view into the list's storage is taken for edit first: storing
  // through a view would write into the storage behind the list's back.
  if (mBufline >= 1 && !mBufcopy) setcrbline(mBufline, 1);
  mCrb->putfval(col, value, 0, 0, 0);
  return 0;
}

// Fills a whole line from the parameter list or, without one, from the places the columns refer
// to; columns without an entry get the empty value of their type. Column i takes item first + i -
// 1, so with first 2, column 3 reads item 4.
short lsttype::putlval(tqtrans* trans, int32_t line, const locptype* loc, uchar* params, int32_t length,
                       short first) {
  if (isrow()) rowline();
  // A parameter list too short to reach the first value counts as none, and the column references
  // are used.
  if (params && getparmlistcount(params, length) < first) params = nullptr;
  if (line == -1) line = mCurline;
  if (line < 1 || line > mCount) return kErrListBadArg;
  if (!params && !getrdef()) return kErrListBadArg;
  if (!trans) trans = transof(loc);
  const locptype& at = loc ? *loc : threadDMvars::current().currloc;

  setcrbline(line, 1);
  short count = colcnt();
  for (short i = 1; i <= count; ++i) {
    fldval value;
    if (params) {
      short kind = 0;
      int32_t offset = 0;
      int32_t itemlen = 0;
      if (!getparmlistitem(static_cast<short>(first + i - 1), params, length, kind, offset, itemlen)) break;
      // A skipped parameter, a failed evaluation or a result without a type leaves the cell as it
      // was. When the list runs out, the remaining columns keep their values as well.
      if (kind == kParmSkip) continue;
      if (!trans || trans->evalcalc(at, kind, params + offset, itemlen, fftAnyChar, 255, value) != 0) continue;
      if (value.gettype() == fftNone) continue;
    } else if (i > mColcap) {
      finfotype type;
      getctyp(i, type);
      value.setempty(type.type, type.subtype);
    } else {
      fldfnxn& ref = mColrefs[i].getfnxn(this, i);
      if (trans) trans->getfval(ref, fftAnyChar, 255, value);
    }
    ownvalue(value);
    // Evaluating may have moved the buffer.
    if (mBufline != line || !mBufcopy) setcrbline(line, 1);
    mCrb->putfval(i, value, 1, 1, 0);
  }
  return 0;
}

// The counterpart of putlval: hands the values of a line to the fields in the parameter list or to
// the columns' own references. For a line out of range the destinations still receive empty
// values, and only then is the error answered.
short lsttype::getlval(tqtrans* trans, int32_t line, const locptype* loc, uchar* params, int32_t length,
                       short first) {
  if (isrow()) rowline();
  if (params && getparmlistcount(params, length) < first) params = nullptr;
  if (line == -1) line = mCurline;
  bool inrange = line >= 1 && line <= mCount;
  if (!trans) trans = transof(loc);
  const locptype& at = loc ? *loc : threadDMvars::current().currloc;

  short count = colcnt();
  for (short i = 1; i <= count; ++i) {
    fldval value;
    if (inrange) {
      // Storing the previous column's value may have moved the buffer, so the line is checked anew
      // for each column.
      if (mBufline != line) setcrbline(line, 0);
      mCrb->getfval(i, fftAnyChar, 0, value, 1);
      ownvalue(value);
    } else {
      finfotype type;
      getctyp(i, type);
      value.setempty(type.type, type.subtype);
    }
    fldfnxn dest;
    if (params) {
      short kind = 0;
      int32_t offset = 0;
      int32_t itemlen = 0;
      if (!getparmlistitem(static_cast<short>(first + i - 1), params, length, kind, offset, itemlen)) break;
      // Only a field reference can receive a value. Any other parameter is passed over but still
      // uses up its position, so the later columns stay aligned.
      if (kind != kParmFieldRef) continue;
      int32_t end = offset + itemlen;
      if (!dest.setfromtoken(at, params, offset, end)) continue;
    } else {
      if (i > mColcap) continue;
      dest = mColrefs[i].getfnxn(this, i);
    }
    if (dest.isempty1() || !trans) continue;
    trans->putfval(dest, value, 1);
  }
  return inrange ? 0 : kErrListBadArg;
}

// Columns are paired by position or, with byName, by equal reference first and by name second;
// those without a partner are left out. fromLine goes to getcval unchanged, so -1 means the
// source's current line and a missing line stores empty values.
short lsttype::putlval(uchar byName, int32_t line, lsttype* from, int32_t fromLine) {
  if (isrow()) rowline();
  if (line == -1) line = mCurline;
  if (line < 1 || line > mCount || !isvalid(from)) return kErrListBadArg;
  short count = from->colcnt();
  for (short i = 1; i <= count; ++i) {
    short dest = i;
    if (byName) {
      fldfnxn ref;
      from->getcol(i, ref);
      dest = findcol(ref, 0);
      if (!dest) {
        str255 colname;
        from->getcol(i, 0, colname);
        dest = findcol(colname);
      }
    }
    if (dest < 1 || dest > colcnt()) continue;
    fldval value;
    from->getcval(fromLine, i, fftAnyChar, 0, value);
    // The value must own its data, as the source may be this same list and the store below can
    // move the buffer it was read from.
    ownvalue(value);
    putcvalSetref(line, dest, value);
  }
  return 0;
}

void lsttype::convertEncoding(uchar fromEncoded, uchar toEncoded) {
  // Both flags count as yes or no, so 1 and 2 are the same encoding and nothing is converted.
  if ((fromEncoded != 0) == (toEncoded != 0)) return;
  if (isrow()) rowline();
  flushbuffer();
  int32_t lines = isrow() ? 1 : mCount;
  short count = colcnt();
  for (int32_t line = 1; line <= lines; ++line) {
    for (short col = 1; col <= count; ++col) {
      fldval* cell = nullptr;
      getcvalp(line, col, cell, 1);
      if (!cell || cell->isnull()) continue;
      if (cell->gettype() == kCharacter) {
        uchar* p = nullptr;
        int32_t n = 0;
        hptrlock lock;
        cell->getchar(kCsetNative, p, n, lock, 0);
        if (!p || n <= 0) continue;
        short sub = cell->getsubtype();
        if (fromEncoded) {
          CHRconvFromEncodedCharacters conv(0, p, n, kCsetNative);
          cell->setchar(kCsetNative, conv.data(), conv.length(), sub);
        } else {
          CHRconvToEncodedCharacters conv(0, p, n, kCsetNative);
          cell->setchar(kCsetNative, conv.data(), conv.length(), sub);
        }
      } else if (lsttype* inner = listincell(*cell)) {
        // Nested lists are converted in turn; the test keeps a list that directly holds itself
        // from calling itself without end.
        if (inner != this) inner->convertEncoding(fromEncoded, toEncoded);
      }
    }
  }
  flushbuffer();
}

// result must already hold a list. Its lines grow by those of item when that is a row or a list
// with lines, matched by column position up to the smaller column count. Any other item, an empty
// list included, adds one line whose cells are not filled here.
void lsttype::listfunction(fldval& result, fldval& item, uchar justMake, uchar) {
  lsttype* list = result.getlist(0, 0, 0);
  if (!isvalid(list)) return;
  list->setrow(0);
  if (justMake) return;
  lsttype* src = listincell(item);
  if (src && isvalid(src) && (src->isrow() || src->linecnt() > 0)) {
    int32_t lines = src->isrow() ? 1 : src->linecnt();
    short cols = std::min(list->colcnt(), src->colcnt());
    for (int32_t line = 1; line <= lines; ++line) {
      int32_t n = 0;
      if (list->insline(n)) return;
      for (short col = 1; col <= cols; ++col) {
        fldval value;
        src->getcval(line, col, fftAnyChar, 0, value);
        ownvalue(value);
        list->putcval(n, col, value);
      }
    }
    return;
  }
  int32_t n = 0;
  list->insline(n);
}

// Builds a row one value per call: newRow on the first call makes the list, each call adds one
// column with its value, and finish on the last writes the line back. Later calls find the row
// through result, so the same result must be passed each time. Once kMaxListCols is reached,
// further values are dropped.
void lsttype::rowfunction(fldval& result, fldval& value, fldfnxn* ref, uchar newRow, uchar finish) {
  lsttype* list = nullptr;
  if (newRow) {
    short err = 0;
    list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    if (!list) merror();
    if (err) {
      delete list;
      gerror(err);
    }
  } else {
    list = result.getlist(0, 0, 1);
    if (!isvalid(list)) return;
  }
  list->setrow(1);
  short n = list->colcnt();
  if (n < kMaxListCols) {
    finfotype type;
    str255 cls;
    if (ref && !ref->isempty1()) {
      std::optional<allownodatascope> nodata;
      // The scope is opened only for an unknown group and lasts until the type has been fetched,
      // which is why it sits in an optional and not in a block of its own.
      if (!groupknown(*ref)) nodata.emplace();
      if (!dmcGetftyp(*ref, type, &cls)) type = finfotype{};
    } else {
      type.type = value.gettype();
      type.subtype = value.getsubtype();
      // A plain value has no declared length, so the types that carry one get the largest allowed.
      type.length = type.needsfln() ? type.maxfln() : 0;
    }
    short col = static_cast<short>(n + 1);
    str255 colname;
    colname.set("C", kCsetNative);
    char digits[8];
    int len = 0;
    // The digits come out last first and are added in reverse: column 12 gives '2', '1' and the
    // name "C12".
    for (int v = col; v > 0; v /= 10) digits[len++] = static_cast<char>('0' + v % 10);
    while (len > 0) colname.concat(static_cast<uchar>(digits[--len]), kCsetNative);
    fldfnxn none;
    list->addcol(col, none, type, cls.empty() ? nullptr : &cls, &colname, 1);
    list->setcrbline(1, 1);
    list->mCrb->putfval(col, value, 0, 0, 0);
  }
  if (finish) {
    list->flushbuffer();
    list->mCrb->rdefchanged();
  }
  if (newRow) result.setlist(list, 1, 1);
}
