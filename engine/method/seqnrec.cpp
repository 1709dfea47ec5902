// Method records: the line block with its local variables, the editing
// tables of a method, storing, inserting and deleting lines, normalising the
// block before it is stored, indents and the local-variable upkeep.

#include "engine/method/seqnrec.h"

#include <cstring>
#include <new>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/classref.h"
#include "core/iface/dmc.h"
#include "core/iface/libview.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/linktab.h"
#include "core/util/resources.h"
#include "data/vartables.h"
#include "engine/method/sqctype.h"
#include "engine/notation/linktab.h"
#include "platform/errors.h"

namespace {
// Command numbers that declare a variable of a kind.
bool declares(uint16_t cmd, int32_t kind) {
  switch (kind) {
    case 127: return cmd == 360 || cmd == 361;
    case 126: return cmd == 362;
    case 121: return cmd == 369;
    default: return false;
  }
}

// A null source gives null, so a record without local variables copies as one without them. A copy
// that reports an error is deleted before the fatal memory error is raised.
rdeftype* copydef(rdeftype* src) {
  if (!src) return nullptr;
  short err = 0;
  rdeftype* copy = new (std::nothrow) rdeftype(src, err);
  if (!copy) merror();
  if (err) {
    delete copy;
    merror();
  }
  return copy;
}
}  // namespace

// ---------------------------------------------------------------------------
// seqnrec

seqnrec::~seqnrec() {
  block.alloc(0);
  delete locvars;
}

// Assignment frees the old block and definition first, so this relies on the member defaults (size
// 0, no block, null locvars) being in place when it runs.
seqnrec::seqnrec(const seqnrec& other) { *this = other; }

// The size becomes 0, not 1: the reserved byte is not counted yet. setsqc writes it and sets the
// size to 1 when the first line goes in.
seqnrec& seqnrec::operator=(qniltype) {
  size = 0;
  block.alloc(0);
  delete locvars;
  locvars = nullptr;
  if (!block.calloc(kFreshBlock)) merror();
  block.setused(0);
  return *this;
}

seqnrec& seqnrec::operator=(const seqnrec& other) {
  if (this == &other) return *this;
  // The new block is duplicated before the old one is freed, and the definition likewise below, so
  // the source is read in full before what it replaces is gone.
  handle fresh;
  if (other.block && !fresh.dup(other.block)) merror();
  block.alloc(0);
  block = fresh;
  size = other.size;
  // The used size may not exceed what the block holds: a size of 50 over a 40-byte block becomes
  // 40, and without a block it is 0.
  if (block && block.size() < size) size = block.size();
  if (!block) size = 0;
  rdeftype* defs = copydef(other.locvars);
  delete locvars;
  locvars = defs;
  return *this;
}

// data must not point into this record's own block, which is freed before the copy. A len of 0 or
// less counts as success and leaves the record without a block.
bool seqnrec::setlines(const uchar* data, int32_t len) {
  block.alloc(0);
  size = 0;
  if (len <= 0) return true;
  if (!block.alloc(static_cast<int64_t>(len) + kSlack)) return false;
  std::memcpy(block.data(), data, static_cast<std::size_t>(len));
  size = len;
  block.setused(len);
  return true;
}

void seqnrec::adoptblock(handle h, int32_t used) {
  // Handing back the block the record already holds only updates its used size; freeing it here
  // would destroy the lines being adopted.
  if (!(h == block)) block.alloc(0);
  block = h;
  size = block ? std::min(std::max(used, 0), block.size()) : 0;
  if (block) block.setused(size);
}

// The used size stays as it is; only capacity grows, so reserve(301) on a 300-byte block asks for
// 501 bytes. The bytes may move, so take block.data() again after calling this.
void seqnrec::reserve(int32_t n) {
  if (block && block.size() >= n) return;
  if (!block.calloc(static_cast<int64_t>(n) + kSlack)) merror();
}

// Without copy, out is the record's own pointer: it dangles once locvarput or an assignment
// replaces the definition, and the caller must not delete it.
void seqnrec::locvarget(rdeftype*& out, uchar copy) { out = copy ? copydef(locvars) : locvars; }

int16_t seqnrec::locvarput(const locptype&, rdeftype* def, uchar adopt, uchar force) {
  if (!def) return 1;
  // On a return of 1 the definition is not taken over, even with adopt set, so it still belongs to
  // the caller.
  if (!force && !def->changed) return 1;
  def->changed = 0;
  // This test must come before the delete below, which would otherwise destroy the very definition
  // being put back after an edit in place.
  if (def == locvars) return 0;
  delete locvars;
  locvars = nullptr;
  def->checkparmfcnt();
  if (adopt) {
    locvars = def;
    return 0;
  }
  short err = 0;
  rdeftype* copy = new (std::nothrow) rdeftype(def, err);
  if (!copy) return static_cast<int16_t>(kErrNoMemory);
  if (err) {
    delete copy;
    return err;
  }
  locvars = copy;
  return 0;
}

bool seqnrec::isCEvalid(const locptype& loc, strxxx& error) {
  if (!block || size < 2) return true;
  const int32_t len = std::min(size, block.size());
  hptr at = lines();
  // Offset 0 is the reserved byte, so it serves as the position before the first line; next moves
  // off on to each following record.
  int32_t off = 0;
  sqctype line;
  while (sqctype::next(at, len, off)) {
    line.set(hptr{block.phan(), off});
    if (!line.isCEvalid(loc, error)) return false;
  }
  return true;
}

// The method qualifies only when, comments aside, it is a single line with one of the three
// accepted commands. A second such line or a different command ends the scan with false. number
// stays 0 whenever the result is false.
bool seqnrec::isgnum(classref& cls, int32_t& number) {
  number = 0;
  if (!block || size < 2) return false;
  const int32_t len = std::min(size, block.size());
  const uchar* b = block.data();
  int32_t off = 0, found = 0;
  uint16_t cmd;
  while (sqctype::next(b, len, off, cmd)) {
    if (cmd == kSqcComment) continue;
    if ((cmd == 40 || cmd == 76 || cmd == 1834) && !found) {
      // Records start at offset 1 or later, so a found of 0 can stand for "none yet".
      found = off;
      continue;
    }
    return false;
  }
  if (!found) return false;
  locptype loc;
  loc.app = cls.app;
  loc.cls = cls.cls ? cls.cls + locptype::kClassBase : 0;
  sqctype line(hptr{block.phan(), found});
  classref target;
  short method = -1;
  // No context class: a target that names a class gives one.
  if (line.getcallfrefline(classref{}, loc, target, method) != 0) return false;
  if (target.cls != 0) {
    // The number of a class's menu line comes from the menus of the
    // application layer, which this build does not have.
    return false;
  }
  // Standard commands are coded as 11000 plus their number: method 11005 gives number 5, while
  // 10999 and below are refused.
  if (method > 10999) {
    number = method - 11000;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// seqnrec1: copies and lookups

seqnrec1::seqnrec1(const seqnrec1& other) : seqnrec() { *this = other; }

// The offsets can be copied as they are because they count from the start of the block, and the
// copied block has the same layout. Raw addresses would still point into the other record.
void seqnrec1::copytables(const seqnrec1& other) {
  std::memcpy(sqptr, other.sqptr, sizeof sqptr);
  std::memcpy(sqoff, other.sqoff, sizeof sqoff);
  std::memcpy(sqdbg, other.sqdbg, sizeof sqdbg);
  std::memcpy(sqro, other.sqro, sizeof sqro);
  offchanged = other.offchanged;
  indentsvalid = other.indentsvalid;
}

seqnrec1& seqnrec1::operator=(const seqnrec1& other) {
  if (this == &other) return *this;
  seqnrec::operator=(other);
  copytables(other);
  return *this;
}

seqnrec1& seqnrec1::operator=(qniltype) {
  seqnrec::operator=(qnil);
  std::memset(sqptr, 0, sizeof sqptr);
  indentsvalid = 0;
  return *this;
}

seqnrec1& seqnrec1::operator=(const seqnrec& other) {
  if (this == &other) return *this;
  seqnrec::operator=(other);
  // A plain record has no tables, so the offsets are found by walking the block. This also leaves
  // the indents marked invalid until buildsqoff runs.
  buildsqptr();
  return *this;
}

namespace {
// The place of line n's record when it is one inside the used block.
bool recordat(const seqnrec1& r, short n, hptr& at) {
  if (n < 1 || n > kMaxMethodLines) return false;
  // An offset of 0 means the line has no record. Offsets at or beyond the used size are refused
  // too, so an entry left over from a longer block reads as an empty line.
  const int32_t off = r.sqptr[n];
  if (off < 1 || off >= r.size || !r.block) return false;
  at = hptr{r.block.phan(), off};
  return true;
}
}  // namespace

void seqnrec1::getsqc(short n, sqctype& line) {
  hptr at;
  if (recordat(*this, n, at))
    line.set(at);
  else
    line.set(qnil);
}

void seqnrec1::getsqc(short n, sqctype1& line) {
  hptr at;
  if (recordat(*this, n, at))
    line.set(at);
  else
    line.set(qnil);
}

void seqnrec1::getsqc(short n, sqctype2& line) {
  hptr at;
  if (recordat(*this, n, at))
    line.set(at);
  else
    line.set(qnil);
}

short seqnrec1::getccnt() const {
  for (short n = kMaxMethodLines; n >= 1; n--)
    if (sqptr[n]) return n;
  return 0;
}

short seqnrec1::linefromoff(int32_t off) const {
  if (off == size) {
    for (short n = kMaxMethodLines - 1; n >= 1; n--)
      if (sqptr[n]) return static_cast<short>(n + 1);
    return 1;
  }
  short best = 0;
  for (short n = 1; n <= kMaxMethodLines; n++)
    if (sqptr[n] && sqptr[n] >= off && (!best || sqptr[n] < sqptr[best])) best = n;
  return best ? best : 1;
}

void seqnrec1::buildsqptr() {
  std::memset(sqptr, 0, sizeof sqptr);
  indentsvalid = 0;
  if (!block || size < 2) return;
  const int32_t len = std::min(size, block.size());
  const uchar* b = block.data();
  int32_t off = 0;
  uint16_t cmd;
  short n = 0;
  // The count is tested first, so records beyond the 240th stay in the block but get no line
  // number.
  while (n < kMaxMethodLines && sqctype::next(b, len, off, cmd)) {
    // A record that runs past the end of the block is not a line.
    int32_t total;
    uint16_t c;
    sqctype::getsqc(b + off, c, total);
    // A record takes at least 3 bytes. With 50 bytes used and a record at 45, only 5 remain, so a
    // claimed total of 8 ends the index there.
    if (len - off < 3 || total > len - off) break;
    sqptr[++n] = off;
  }
}

// Walks the lines in order, carrying the level from one to the next: calcindent works on the
// current line's level and leaves in next the one for the line after. A line without a record
// takes the running level and passes it on unchanged.
bool seqnrec1::buildsqoff() {
  short level = 0, next = 0, switchdepth = -1;
  bool changed = false;
  sqctype line;
  for (short n = 1; n <= kMaxMethodLines; n++) {
    hptr at;
    const bool has = recordat(*this, n, at);
    if (has) {
      line.set(at);
      line.calcindent(level, next, switchdepth);
    }
    // Compared before it is overwritten, as this is the only point where the old and the new
    // indent are both known.
    if (sqoff[n] != level) changed = true;
    sqoff[n] = level;
    if (has) level = next;
  }
  indentsvalid = 1;
  return changed;
}

// ---------------------------------------------------------------------------
// seqnrec1: storing, inserting and deleting lines

int16_t seqnrec1::setsqc(short n, sqctype& line, uchar& changed) {
  changed = 0;
  if (n < 1 || n > kMaxMethodLines) return 1;
  // A line whose data lies in this block is copied first: making room moves
  // the bytes it reads from.
  sqctype1* copy = nullptr;
  sqctype* src = &line;
  if (!line.ownsrow() && line.sqdlen > 0 && block && line.sqd.han == block.phan()) {
    copy = new (std::nothrow) sqctype1();
    if (!copy) merror();
    *copy = line;
    src = copy;
  }
  const int32_t newlen = src->length();
  // Operand data of 1 or 2 bytes that is not the empty record would be lost
  // on writing: refuse it and leave the method as it is.
  if (src->sqc != 0 && (src->sqdlen == 1 || src->sqdlen == 2)) {
    // This check stands before anything in the block or tables is touched, which is what lets a
    // refusal leave the method unchanged. The two bytes 0 and the end marker are the empty record
    // and pass.
    const uchar* d = src->sqd.address();
    if (!(src->sqdlen == 2 && d && d[0] == 0 && d[1] == crbtype::kEndMarker)) {
      delete copy;
      return kErrLineData;
    }
  }
  hptr old;
  const bool had = recordat(*this, n, old);
  // Cut to the bytes left in the block, so that a record claiming more than that cannot make the
  // length of the tail moved below negative.
  const int32_t oldlen = had ? std::min(sqctype::length(old), size - old.offset) : 0;
  int32_t place = 0;
  if (had) {
    place = old.offset;
  } else {
    // A line without a record goes directly before the next line that has one, which keeps the
    // records in line order. If none follows, it is appended at the end of the used bytes.
    for (short m = static_cast<short>(n + 1); m <= kMaxMethodLines && !place; m++)
      if (sqptr[m]) place = sqptr[m];
    if (!place) {
      // In a block with nothing used, the reserved byte has to exist first, so that the first
      // record lands at offset 1 and not at 0, which means "no record".
      if (size < 1) {
        reserve(1);
        block.data()[0] = 0;
        size = 1;
      }
      place = size;
    }
  }
  if (newlen != oldlen) {
    const int32_t diff = newlen - oldlen;
    reserve(size + diff);
    // Taken after reserve, which may have moved the block.
    uchar* b = block.data();
    // With place 10, an old length of 5, a new length of 9 and size 30, the 15 bytes from 15 on
    // move to 19 and the size becomes 34. The ranges can overlap, hence memmove.
    std::memmove(b + place + newlen, b + place + oldlen, static_cast<std::size_t>(size - place - oldlen));
    size += diff;
    // The comparison includes place itself: when a record is put in where there was none, the next
    // line starts exactly there and must move. Line n is left out because it keeps its start.
    for (short m = 1; m <= kMaxMethodLines; m++)
      if (sqptr[m] && sqptr[m] >= place && m != n) sqptr[m] += diff;
    offchanged = 1;
  }
  src->save(hptr{block.phan(), place});
  sqptr[n] = place;
  block.setused(size);
  // Indents are recomputed only if they were computed before and the line is not empty; otherwise
  // changed stays 0. This spares checksqlen a pass over all lines for each gap it fills.
  if (src->sqc != 0 && indentsvalid) changed = buildsqoff();
  delete copy;
  return 0;
}

void seqnrec1::clearsqc(short n) {
  hptr at;
  if (!recordat(*this, n, at)) return;
  const int32_t place = at.offset;
  const int32_t len = std::min(sqctype::length(at), size - place);
  uchar* b = block.data();
  // Closes the gap: with place 10, a length of 5 and size 30, bytes 15 to 29 move down to 10 and
  // the size becomes 25.
  std::memmove(b + place, b + place + len, static_cast<std::size_t>(size - place - len));
  size -= len;
  block.setused(size);
  for (short m = 1; m <= kMaxMethodLines; m++)
    if (sqptr[m] > place) sqptr[m] -= len;
  buildsqoff();
}

int16_t seqnrec1::insert(short n) {
  if (n < 1 || n > kMaxMethodLines) return 1;
  // A full method would lose its last line: refuse instead.
  if (sqptr[kMaxMethodLines]) return kErrMethodFull;
  // Runs from the last line down so that each entry is read before it is overwritten. Debugger
  // flags and read-only marks move with their lines.
  for (short m = kMaxMethodLines; m > n; m--) {
    sqptr[m] = sqptr[m - 1];
    sqdbg[m] = sqdbg[m - 1];
    sqro[m] = sqro[m - 1];
  }
  // Only the tables change: the new line has no bytes in the block until setsqc stores one, or
  // checksqlen gives it an empty record because a used line follows.
  sqptr[n] = 0;
  sqdbg[n] = 0;
  sqro[n] = 0;
  offchanged = 1;
  buildsqoff();
  return 0;
}

void seqnrec1::deleet(short n) {
  if (n < 1 || n > kMaxMethodLines) return;
  // The bytes go first, while line numbers and offsets still match; only then do the entries of
  // the later lines move up by one.
  if (sqptr[n]) clearsqc(n);
  for (short m = n; m < kMaxMethodLines; m++) {
    sqptr[m] = sqptr[m + 1];
    sqdbg[m] = sqdbg[m + 1];
    sqro[m] = sqro[m + 1];
  }
  sqptr[kMaxMethodLines] = 0;
  sqdbg[kMaxMethodLines] = 0;
  sqro[kMaxMethodLines] = 0;
  offchanged = 1;
  buildsqoff();
}

// Works from the end: trailing empty records are cut off until a line with a command is found,
// then the gaps before that line are filled with empty records. Gaps have to be filled because the
// stored block holds no line numbers, and buildsqptr numbers records by their order alone.
void seqnrec1::checksqlen() {
  if (size <= 1) return;
  short real = 0;
  for (short n = kMaxMethodLines; n >= 1; n--) {
    hptr at;
    if (!recordat(*this, n, at)) continue;
    const uchar* p = at.address();
    // The first two bytes are the command number, high byte first; 0 is an empty line. Being the
    // last record left, it is dropped by ending the used size at its start.
    if (((p[0] << 8) | p[1]) == 0) {
      size = at.offset;
      sqptr[n] = 0;
      continue;
    }
    real = n;
    break;
  }
  if (!real) {
    size = 1;
    reserve(1);
    block.data()[0] = 0;
    block.setused(1);
    std::memset(sqptr, 0, sizeof sqptr);
    return;
  }
  block.setused(size);
  sqctype empty;
  for (short m = 1; m < real; m++) {
    if (sqptr[m]) continue;
    uchar changed;
    setsqc(m, empty, changed);
  }
}

// ---------------------------------------------------------------------------
// seqnrec1: variables

void seqnrec1::commentvardef(locptype& loc, const classref&, int32_t kind, short n, uchar& changed) {
  changed = 0;
  rdeftype* def = vtGetffmt(loc, kind, 0);
  // Variables are numbered from 1. Without a definition, or with n beyond its count, nothing is
  // deleted and changed stays 0.
  if (!def || n < 1 || n > def->fldcnt()) return;
  def->deleet(n);
  vtFfmtchanged(loc, kind);
  changed = 1;
}

bool seqnrec1::checkduplocs(const locptype& loc, int32_t kind, const strxxx& name, short except) {
  // An unnamed variable is not treated as a duplicate.
  if (name.len() == 0) return true;
  const uchar ignorecase = libraries().ignorefieldcase(loc.app) ? 1 : 0;
  sqctype line;
  for (short n = 1; n <= kMaxMethodLines; n++) {
    if (n == except) continue;
    hptr at;
    if (!recordat(*this, n, at)) continue;
    line.set(at);
    if (!declares(line.sqc, kind)) continue;
    fldfnxn ref;
    line.sqfd(loc, ref);
    str255 declared;
    // Names of local variables come from this record's own definition, so they match the method
    // being edited. Other variables are looked up through dmcGetname, and a line whose name cannot
    // be found is skipped.
    if (kind == 127 && ref.fn == 127 && locvars && ref.xn >= 1 && ref.xn <= locvars->fldcnt())
      locvars->getname(ref.xn, declared);
    else if (!dmcGetname(ref, 0, declared))
      continue;
    if (declared.compare(name, ignorecase) == 0) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// seqnrec1: renumbering

void seqnrec1::applylinktab(const locptype& loc, linktabtype& table, uchar& changed) {
  changed = 0;
  for (short n = 1; n <= kMaxMethodLines; n++) {
    if (sqptr[n] == 0) continue;
    // The references are changed in an editable line and stored back through setsqc, since a
    // changed line may differ in length and shift the ones after it. Unchanged lines are not
    // stored again.
    sqctype1 line;
    getsqc(n, line);
    uchar lineChanged = 0;
    line.applylinktab(loc, table, lineChanged);
    if (!lineChanged) continue;
    uchar indentChanged = 0;
    // A line whose operands grew past what a line holds keeps its old form.
    if (setsqc(n, line, indentChanged) == 0) changed = 1;
  }
  if (locvars != nullptr) {
    uchar defChanged = 0;
    ::applylinktab(loc, locvars, table, defChanged);
    if (defChanged) changed = 1;
  }
}

// Needs two passes over the lines: the first only gathers the numbers in use, the second rewrites
// them. With compact set and variables 1 and 3 of three in use, 3 becomes 2 and the lines that
// name it must follow.
void seqnrec1::checklocvar(const locptype& loc, uchar compact) {
  if (locvars == nullptr) return;
  // Collect the local variables the lines and the initial values use.
  linktabtype table(3, kFnLocalVar);
  uchar changed = 0;
  applylinktab(loc, table, changed);
  uchar removed = 0, renumbered = 0;
  locvars->removeunused(table, compact, removed, renumbered);
  // The table now maps old numbers to new ones (mode 1).
  if (renumbered) applylinktab(loc, table, changed);
}

void seqnrec1::mergelocvar(const locptype& loc, seqnrec1& other, uchar ignorecase, uchar replace) {
  if (other.locvars == nullptr || other.locvars->fldcnt() == 0) return;
  short err = 0;
  // With no variables here, the other's numbering is taken as it is, so its lines need no
  // renumbering.
  if (locvars == nullptr || locvars->fldcnt() == 0) {
    auto* copy = new (std::nothrow) rdeftype(other.locvars, err);
    if (copy == nullptr) merror();
    if (err != 0) {
      delete copy;
      return;
    }
    delete locvars;
    locvars = copy;
    return;
  }
  // Each of the other's variables goes to the variable of the same name
  // here, or to a new one; the other's lines follow their variables.
  linktabtype table(1, kFnLocalVar);
  // Fills the table from the other's numbers to the merged ones. If a and b are 1 and 2 here, and
  // b and c are 1 and 2 there, the other's references to 1 become 2, and those to 2 follow c to
  // its new number.
  locvars->mergeflds(other.locvars, table, 0, ignorecase, replace);
  uchar changed = 0;
  other.applylinktab(loc, table, changed);
  auto* merged = new (std::nothrow) rdeftype(locvars, err);
  if (merged == nullptr) merror();
  if (err != 0) {
    delete merged;
    return;
  }
  delete other.locvars;
  other.locvars = merged;
}

// ---------------------------------------------------------------------------
// seqnrec1: read-only marks

uchar seqnrec1::generatedblocks = 0;

void seqnrec1::setReadOnlyMethodLines(const locptype& loc, uchar nomarks) {
  // Cleared before the early return, so that marks from an earlier run do not survive when marking
  // is off.
  std::memset(sqro, 0, sizeof sqro);
  if (nomarks || !generatedblocks) return;
  str255 startmark, endmark;
  rstr(kStartMarkText, startmark);
  rstr(kEndMarkText, endmark);
  auto contains = [&](sqctype& line, const str255& mark) {
    if (mark.len() == 0) return false;
    handle text;
    uchar cset = kCsetNative;
    line.untoksqs(0, loc, 1, text, cset, 0, nullptr);
    str255 s;
    const int32_t n = text.used();
    // Only the first 255 characters of the line's text are searched, so a marker must lie within
    // them.
    if (n > 0) s.set(text.data(), static_cast<short>(n > 255 ? 255 : n), cset);
    text.alloc(0);
    return s.pos(mark) > 0;
  };
  uchar state = 0;
  short eventline = 0;
  sqctype line;
  for (short n = 1; n <= kMaxMethodLines; n++) {
    hptr at;
    if (!recordat(*this, n, at)) continue;
    line.set(at);
    if (line.sqc == 257) {
      // An event line also ends a block that is still open, so a missing end marker does not
      // protect the lines of the next event.
      eventline = n;
      sqro[n] = 0;
      state = 0;
    } else if (line.sqc == kSqcComment && state != 2 && contains(line, startmark)) {
      if (eventline) sqro[eventline] = 1;
      sqro[n] = 2;
      state = 2;
    } else if (line.sqc == kSqcComment && state == 2) {
      sqro[n] = 2;
      if (contains(line, endmark)) state = 0;
    } else {
      sqro[n] = state;
    }
  }
}

// Feeds the lines in order to checkerr, which carries depth and stack from one to the next, then
// makes a last call with the end flag to catch blocks left open. Lines without a record take part
// as empty lines.
int16_t seqnrec1::blockerror(short& line) {
  line = 0;
  short depth = 0;
  short stack[sqctype::kNestStack] = {};
  // The line that opened each block still open.
  short opened[sqctype::kNestStack + 1] = {};
  uchar noncomment = 0, seen = 0;
  const short count = getccnt();
  for (short i = 1; i <= count; ++i) {
    sqctype one;
    getsqc(i, one);
    const short before = depth;
    if (const int16_t code = one.checkerr(i == 1, 0, noncomment, depth, stack, seen)) {
      line = i;
      return code;
    }
    if (depth > before && depth <= sqctype::kNestStack) opened[depth] = i;
  }
  if (count == 0) return 0;
  sqctype end;
  const int16_t code = end.checkerr(0, 1, noncomment, depth, stack, seen);
  if (code != 0 && depth > 0 && depth <= sqctype::kNestStack) line = opened[depth];
  return code;
}
