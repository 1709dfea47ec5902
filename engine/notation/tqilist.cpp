// The list notation items (row, column, cell): making, copying, comparing
// and tokenising them, the cell name form, and the walk that finds the list
// an item's path reaches again from its variable through nested cells.

#include "engine/notation/tqilist.h"

#include <mutex>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/dmvars.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/objectview.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"

// The common numbers every class table begins with, in their stored order.
#define LIST_ATTNUMS_COMMON                                                                                     \
  1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 12, 31, 16, 17, 18, 19, 28, 20, 21, 22, 23, 24, 25, 26, 27, 42, \
      47, 40, 41, 44, 45, 46, 49, 50, 51, 53, 52, 830, 54, 690, 57

// The first 0 is not an attribute number: entries are read from index 1 up to the closing 0, so a
// new number goes between the two. The array is not const because it is counted and sorted in
// place.
short tqiListrow::attnum0[] = {0,   LIST_ATTNUMS_COMMON, 622, 627, 507, 636, 637, 638, 610, 356, 357, 358, 359, 360,
                               361, 362, 363, 1128, 1129, 341, 342, 343, 344, 345, 346, 347, 348, 0};
short tqiListcol::attnum0[] = {0,   LIST_ATTNUMS_COMMON, 443, 1043, 630, 631, 632, 441, 600, 601, 639, 627, 615, 616,
                               617, 618, 911, 912, 949, 0};
short tqiListelem::attnum0[] = {0, LIST_ATTNUMS_COMMON, 620, 621, 622, 623, 624, 625, 0};

namespace {

// The most nested cells one path may pass through; walkpath refuses a path that has one more.
constexpr int16_t kMaxSteps = 20;
// The highest column number that parsename and getlistelement accept. It also keeps a parsed
// column well inside 16 bits.
constexpr short kMaxColumn = 400;

// The path from an item up to the variable (or value item) whose list it
// starts from: the cells met on the way, innermost first at index 1.
struct elempath {
  // The variable's field reference; it stays empty when a value item ends the walk.
  fldfnxn var;
  tqitemref* valueitem = nullptr;  // a value item holding the outermost list
  // A borrowed pointer taken from the value item during the walk; outermost checks that it is
  // still valid before using it.
  lsttype* start = nullptr;        // that list
  short steps = 0;
  // cols and rows run in parallel and leave index 0 unused, hence the extra element. For cell (2,
  // 5) of a list held in cell (3, 1) of a variable's list, cols is 2, 3 and rows is 5, 1 from
  // index 1, so the way back down runs from steps to 1.
  short cols[kMaxSteps + 1] = {};
  int32_t rows[kMaxSteps + 1] = {};
};

// Walks from item up through its valid parents. allowValue lets a value
// item that holds a list end the walk as a variable does.
bool walkpath(tqitemref* item, uchar skipOwnCell, uchar mustBeCell, bool allowValue, elempath& p) {
  p.var.set1(qnil);
  p.steps = 0;
  if (item == nullptr) return false;
  // This test concerns the item asked only; the parents above it may be of other kinds.
  if (mustBeCell && item->kind() != tqitemref::kListelemItem && item->kind() != tqitemref::kVarItem) return false;
  for (tqitemref* q = item; q != nullptr; q = q->validparent()) {
    switch (q->kind()) {
      case tqitemref::kVarItem: {
        // getfnxn empties the reference once the variable's library is
        // gone; a number outside the variables of its kind then finds no
        // list when the list is taken. A variable that refers to another
        // (an item reference to a list variable) names its target's list,
        // as its own attributes do.
        auto* var = static_cast<tqiVar*>(q);
        var->getfnxn(p.var, 1);
        if (p.var.irefset()) {
          fldfnxn target;
          if (p.var.getsimplefnxn(target, 0, 0))
            p.var = target;
          else
            var->getfnxn(p.var, 0);
        }
        // The nearest variable ends the walk whether or not it gives a usable reference; nothing
        // above it is tried.
        return !p.var.isempty1() && p.var.xn > 0;
      }
      case tqitemref::kValueItem: {
        // A value item also ends the walk for good, even when a variable lies further up the
        // chain.
        if (!allowValue) return false;
        fldval* v = static_cast<tqiFldval*>(q)->valueptr();
        if (v == nullptr || v->gettype() != kList) return false;
        p.valueitem = q;
        p.start = v->getlist(0, 1, v->getsubtype() == 1);
        return p.start != nullptr;
      }
      case tqitemref::kListelemItem: {
        // This leaves the switch and not the loop: the item's own cell is not recorded, and the
        // walk goes on with its parent.
        if (q == item && skipOwnCell) break;
        // Tested before the count goes up, so steps never passes 20, the last index of cols and
        // rows.
        if (p.steps >= kMaxSteps) return false;
        auto* cell = static_cast<tqiListelem*>(q);
        ++p.steps;
        p.cols[p.steps] = cell->column();
        p.rows[p.steps] = cell->row();
        break;
      }
      // Row and column items add no step, since a cell item stores its own row and column.
      default:
        break;
    }
  }
  // The chain ran out without meeting a variable or a value item, so there is no list to start
  // from.
  return false;
}

// The outermost list of a walked path.
lsttype* outermost(elempath& p) {
  if (p.valueitem) return lsttype::isvalid(p.start) ? p.start : nullptr;
  qlist h;
  h = p.var;
  return h.getlist();
}

// The list held in cell (column, row) of list; row 0 is the current line.
// Null when there is no such cell or it holds no list.
lsttype* innerlist(lsttype* list, short column, int32_t& row, uchar forUpdate) {
  // row is a reference so that the caller learns the line used: on a list whose current line is 7,
  // a row of 0 comes back as 7. getlstnotation relies on this to fix the line in the cells it
  // builds. A row value has a single line, 1.
  if (row == 0) row = list->isrow() ? 1 : list->curline();
  fldval* cell = nullptr;
  list->getcvalp(row, column, cell, 0);
  // The first read only finds out whether the cell is there; a missing cell is never asked for
  // update. The second read sets the pointer again, so the null test has to follow it.
  if (forUpdate && cell) list->getcvalp(row, column, cell, 1);
  if (cell == nullptr || cell->gettype() != kList) return nullptr;
  return cell->getlist(0, 1, cell->getsubtype() == 1);
}

// The token of a column or cell item: the column's number on a list an
// instance owns, else its name (or C and its number when it has none).
bool listcoltoken(tqitemref* item, int16_t column, const locptype& loc, int32_t capacity, uchar* buf,
                  int32_t& len) {
  // An item that stands for an attribute is written as that attribute's number, and its column
  // plays no part in the token.
  if (item->anum() != 0)
    return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, item->anum(), item->implied(), item->bynumber());
  // The item's own cell is skipped, because the column's name belongs to the list that holds the
  // cell and not to a list inside it.
  lsttype* list = listnotation::getlstptr(item, nullptr, 0, 1, 0);
  if (list && list->getinst())
    return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, column, item->implied(), item->bynumber());
  str255 name;
  if (list) list->getcol(column, 0, name);
  // Covers both a list that cannot be reached and a column without a name. Column 12 then becomes
  // "C12", which parsename reads back as column 12, row 0.
  if (name.empty()) {
    const std::string text = "C" + std::to_string(column);
    name.set(reinterpret_cast<const uchar*>(text.data()), static_cast<short>(text.size()), kCsetNative);
  }
  // Both branches below pass the characters on as native ones, so the name is converted first.
  name.convcset(kCsetNative);
  if (item->utf8()) {
    // The encoded text can be longer than the name, so the token takes its length from the
    // converter and not from the name.
    CHRconvToEncodedCharacters utf8(1, name.chars(), name.len(), kCsetNative);
    return nottokens::addtoken(loc, capacity, buf, len, ntyName, utf8.data(), utf8.length(), item->implied(),
                               item->bynumber());
  }
  return nottokens::addtoken(loc, capacity, buf, len, ntyName, name.chars(), name.len(), item->implied(),
                             item->bynumber());
}

// The list both items of a comparison refer to.
bool samelist(tqitemref* a, tqitemref* b) {
  lsttype* la = listnotation::getlstptr(a, nullptr, 0, 1, 0);
  // Lists are compared by address, so different paths to one list match. Two items that both reach
  // no list do not count as equal, which is why la is tested for null.
  return la != nullptr && la == listnotation::getlstptr(b, nullptr, 0, 1, 0);
}

}  // namespace

// ---------------------------------------------------------------- tables

short* listnotation::allattnums() {
  // A function-local static: the language runs the initialiser once, even when several threads
  // arrive together. The vector is not changed afterwards, so the returned pointer stays good.
  static std::vector<short> table = [] {
    std::vector<short> numbers;
    auto add = [&](std::initializer_list<int> list) {
      for (int n : list) {
        // A number that an earlier group already brought in is dropped, so the groups below may
        // overlap without putting an attribute in the table twice.
        bool seen = false;
        for (short m : numbers)
          if (m == n) seen = true;
        if (!seen) numbers.push_back(static_cast<short>(n));
      }
    };
    // The entries of the context table, which already begins with the common
    // numbers, in its sorted order.
    attnums::ensureCounted(attnums::attnumall0);
    for (const short* t = attnums::attnumall0 + 1; *t != 0; ++t) add({*t});
    add({340, 609, 620, 621, 622, 623, 624, 625, 626, 627, 628, 629, 633, 634, 635, 1099});  // lists
    add({507, 636, 637, 638, 610, 356, 357, 358, 359, 360, 361, 362, 363, 1128, 1129});      // rows
    add({341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355});        // smart lists
    add({443, 1043, 630, 631, 632, 441, 600, 601, 639, 615, 616, 617, 618, 911, 912, 949});  // columns
    add({730, 731, 732, 733, 734, 1078, 1082, 1083, 1133});                                  // variables, cells
    // Table instances' properties and methods.
    add({135, 136, 367, 371, 373, 374, 375, 376, 377, 378, 379, 380, 381, 382, 383, 384, 385, 386, 388, 389, 390,
         391, 392, 393, 394, 395, 396, 397, 398, 399, 867, 868, 913, 983, 1007, 1009});
    add({988, 989});  // the session pool an item reference holds
    add({996});       // a session object (or the session an item reference holds) makes a schema class
    // The numbers are framed by a 0 at each end, the layout of the static tables, and are counted
    // and sorted in this local vector before anyone else can see it.
    std::vector<short> t;
    t.push_back(0);
    t.insert(t.end(), numbers.begin(), numbers.end());
    t.push_back(0);
    attnums::countAndSortAnums(t.data());
    return t;
  }();
  return table.data();
}

// ---------------------------------------------------------------- tqiListrow

tqiListrow::tqiListrow(int32_t row, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kListrowItem, parent, anum, attnum0, check), mRow(row) {}

tqiListrow* tqiListrow::make(int32_t row, tqitemref* parent, short anum) {
  return new tqiListrow(row, parent, anum, nullptr);
}

// Copies this one item without its parent; the copy stands alone until it is linked into a chain.
tqitemref* tqiListrow::dup1(int32_t* check) const {
  auto* copy = new tqiListrow(mRow, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiListrow::isequal(const locptype&, tqitemref* other) {
  // The other item must still be live before its kind is asked or it is cast.
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  // The stored rows are compared, not the lines they lead to: row 0 and row 5 differ even while
  // the current line is 5. samelist comes last because it walks both paths.
  return static_cast<tqiListrow*>(other)->mRow == mRow && samelist(this, other);
}

bool tqiListrow::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  // A row of 0 is written as 0, so the token goes on following the current line.
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mRow, implied(), bynumber());
}

lsttype* tqiListrow::getLstFromFldval() {
  // Only the direct valid parent is looked at; a value item further up does not count.
  tqitemref* up = validparent();
  if (up == nullptr || up->kind() != kValueItem) return nullptr;
  fldval* v = static_cast<tqiFldval*>(up)->valueptr();
  if (v == nullptr || v->gettype() != kList) return nullptr;
  return v->getlist(0, 1, v->getsubtype() == 1);
}

// ---------------------------------------------------------------- tqiListcol

tqiListcol::tqiListcol(int16_t column, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kListcolItem, parent, anum, attnum0, check), mColumn(column) {}

tqiListcol* tqiListcol::make(int16_t column, tqitemref* parent, short anum) {
  return new tqiListcol(column, parent, anum, nullptr);
}

tqitemref* tqiListcol::dup1(int32_t* check) const {
  auto* copy = new tqiListcol(mColumn, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiListcol::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  return static_cast<tqiListcol*>(other)->mColumn == mColumn && samelist(this, other);
}

bool tqiListcol::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  return listcoltoken(this, mColumn, loc, capacity, buf, len);
}

// ---------------------------------------------------------------- tqiListelem

tqiListelem::tqiListelem(int16_t column, int32_t row, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kListelemItem, parent, anum, listnotation::allattnums(), check), mColumn(column), mRow(row) {}

// Setting the lock to qnil lets go of the list the cell held.
tqiListelem::~tqiListelem() { mLock.set(qnil); }

tqiListelem* tqiListelem::make(lsttype* list, int16_t column, int32_t row, tqitemref* parent, short anum) {
  // With no list given, with a list that is a row, or under a row item, the cell goes straight
  // under parent. Otherwise column 3, row 5 under a variable item gives the chain variable, row 5,
  // cell.
  if (list && !list->isrow() && (parent == nullptr || parent->kind() != kListrowItem)) {
    // A cell of a list is reached through its line: the row item is made
    // first (hidden when it follows the current line).
    tqiListrow* line = tqiListrow::make(row, parent, 0);
    if (row == 0) line->setimplied(1);
    parent = line;
  }
  return new tqiListelem(column, row, parent, anum, nullptr);
}

tqitemref* tqiListelem::dup1(int32_t* check) const {
  // The lock is not handed to the copy, which finds its list along its path until it is locked
  // itself.
  auto* copy = new tqiListelem(mColumn, mRow, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiListelem::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  auto* cell = static_cast<tqiListelem*>(other);
  return cell->mColumn == mColumn && cell->mRow == mRow && samelist(this, other);
}

bool tqiListelem::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  return listcoltoken(this, mColumn, loc, capacity, buf, len);
}

int32_t tqiListelem::lineof(lsttype* list) const {
  if (mRow != 0) return mRow;
  return list->isrow() ? 1 : list->curline();
}

bool tqiListelem::hascustomatt(superinst** inst, seqpt*, uchar) {
  // A caller that passes no place for the instance gets true without the cell being looked at.
  if (inst == nullptr) return true;
  *inst = nullptr;
  lsttype* list = listnotation::getlstptr(this, nullptr, 0, 1, 0);
  // True with a null instance is the answer wherever no particular instance can be named: no list,
  // no cell, or a plain value.
  if (list == nullptr) return true;
  const int32_t row = lineof(list);
  fldval* cell = nullptr;
  list->getcvalp(row, mColumn, cell, 0);
  if (cell == nullptr) return true;
  switch (cell->gettype()) {
    case kList: {
      lsttype* inner = cell->getlist(0, 1, cell->getsubtype() == 1);
      if (inner && inner->getinst()) *inst = instances().level(inner->getinst());
      // Instances do not yet tell the method position of their custom
      // attributes.
      return true;
    }
    case kItemref: {
      tqitemref* target = cell->getliveitem();
      // The question moves on to the item referred to, which fills inst itself; a reference with
      // no live target answers false.
      return target != nullptr && target->hascustomatt(inst, nullptr, 0);
    }
    case kObject:
    case fftObjectReference: {
      // The object the cell holds answers its custom attributes; it is read
      // for update, since its methods may change it.
      list->getcvalp(row, mColumn, cell, 1);
      // The second read may have left cell null, so it is tested again. bindcellobject returns at
      // once for a null object, and the method then answers false.
      objectinst* object = cell != nullptr ? cell->getobjectinst() : nullptr;
      listnotation::bindcellobject(this, object);
      *inst = objects().level(object);
      return object != nullptr;
    }
    default:
      return true;
  }
}

// Reads letter by letter, in either order and either case: "c12r3" and "R3C12" both give column
// 12, row 3. The outputs are written only on success, so a refused name leaves the caller's values
// alone.
bool tqiListelem::parsename(const strxxx& text, int16_t& column, int32_t& row) {
  // -1 means the letter has not been met yet, which is how a second C or R, as in "C3C4", is
  // caught.
  int32_t col = -1;
  // Held in 64 bits so that one more digit on a value near INT32_MAX cannot overflow before the
  // range test.
  int64_t r = -1;
  enum { none, incol, inrow } reading = none;
  for (short i = 1; i <= text.len(); ++i) {
    const uchar ch = text[i];
    if (ch == 'C' || ch == 'c') {
      if (col >= 0) return false;
      col = 0;
      reading = incol;
    } else if (ch == 'R' || ch == 'r') {
      if (r >= 0) return false;
      r = 0;
      reading = inrow;
    } else if (ch >= '0' && ch <= '9') {
      const int d = ch - '0';
      if (reading == incol) {
        col = col * 10 + d;
        // Tested at each digit, so col cannot grow without bound: "C401" passes through 4 and 40
        // and is refused at 401.
        if (col > kMaxColumn) return false;
      } else if (reading == inrow) {
        r = r * 10 + d;
        if (r > INT32_MAX) return false;
      } else {
        // A digit before any letter, as in "3C5", belongs to neither number.
        return false;
      }
    } else {
      return false;
    }
  }
  if (r < 0) r = 0;
  // Refuses a name with no C, a C without digits and "C0". A missing row is no error: "C3" and
  // "C3R" both give row 0.
  if (col <= 0) return false;
  column = static_cast<int16_t>(col);
  row = static_cast<int32_t>(r);
  return true;
}

// ---------------------------------------------------------------- the base's list lookups

bool tqitemref::getlststuff(uchar skipOwnCell, uchar mustBeCell, fldfnxn& var, short& steps, short* cols,
                            int32_t* rows) {
  elempath p;
  // Value items are not allowed here, because the result is a field reference and a value item has
  // none to give.
  const bool ok = walkpath(this, skipOwnCell, mustBeCell, false, p);
  var.set1(p.var);
  steps = ok ? p.steps : 0;
  if (!ok) {
    // A failed walk can leave a reference in p.var, so the caller's copy is emptied again.
    var.set1(qnil);
    return false;
  }
  for (short k = 1; k <= p.steps; ++k) {
    // Filled from index 1, so a caller that passes arrays needs room for 21 entries; either one
    // may be null.
    if (cols) cols[k] = p.cols[k];
    if (rows) rows[k] = p.rows[k];
  }
  return true;
}

bool tqitemref::getlstelem(lsttype*& list, short& column, int32_t& row) {
  list = nullptr;
  column = 0;
  row = 0;
  if (mKind != kListelemItem) return false;
  auto* cell = static_cast<tqiListelem*>(this);
  lsttype* held = cell->lock().list;
  // A list still held by the cell's lock is taken first; the path is walked only when the lock
  // holds no valid list.
  list = lsttype::isvalid(held) ? held : listnotation::getlstptr(this, nullptr, 0, 1, 0);
  column = cell->column();
  // The row is passed on as stored, so 0 is not turned into a line here. Column and row are set
  // even when no list is found and the method returns false.
  row = cell->row();
  return list != nullptr;
}

lsttype* listnotation::getlstptr(tqitemref* item, locptype* loc, uchar forUpdate, uchar skipOwnCell,
                                 uchar mustBeCell) {
  elempath p;
  if (!walkpath(item, skipOwnCell, mustBeCell, true, p)) return nullptr;
  lsttype* list = outermost(p);
  // Goes from the outermost cell inwards, and stops as soon as a cell holds no list. With no
  // steps, the outermost list is itself the answer.
  for (short k = p.steps; k >= 1 && list; --k) {
    int32_t row = p.rows[k];
    list = innerlist(list, p.cols[k], row, forUpdate);
  }
  // A value item has no variable to take a location from, so the running thread's location stands
  // in.
  if (list && loc) *loc = p.valueitem ? threadDMvars::current().currloc : p.var.loc;
  return list;
}

int32_t listnotation::getlstrowno(tqitemref* item) {
  // The search begins with the item itself: a row item gives its own row, and a cell item gives 0
  // whatever row it stores.
  for (tqitemref* q = item; q != nullptr; q = q->validparent()) {
    if (q->kind() == tqitemref::kVarItem || q->kind() == tqitemref::kListelemItem) return 0;
    if (q->kind() == tqitemref::kListrowItem) return static_cast<tqiListrow*>(q)->row();
  }
  return 0;
}

tqitemref* listnotation::getlstnotation(tqitemref* item, uchar skipOwnCell, uchar mustBeCell, fldfnxn* var) {
  elempath p;
  if (!walkpath(item, skipOwnCell, mustBeCell, true, p)) return nullptr;
  if (var) var->set1(p.var);
  lsttype* list = outermost(p);
  if (list == nullptr) return nullptr;
  tqitemref* chain = nullptr;
  if (p.valueitem) {
    chain = p.valueitem->dup(nullptr);
  } else {
    // made tells whether getitemref created the item or lent an existing one. A lent item is
    // copied, so that the chain is this function's own to extend or delete.
    uchar made = 0;
    tqitemref* top = p.var.getitemref(made);
    chain = top == nullptr ? nullptr : made ? top : top->dup(nullptr);
  }
  if (chain == nullptr) return nullptr;
  for (short k = p.steps; k >= 1; --k) {
    int32_t row = p.rows[k];
    // The list that holds the cell is kept before list moves inwards, because make needs it to
    // decide whether a row item goes in between.
    lsttype* holder = list;
    list = innerlist(holder, p.cols[k], row, 0);
    if (list == nullptr) {
      delete chain;
      return nullptr;
    }
    // row now holds the line innerlist used, so the new chain stays on that line when the current
    // line moves later.
    chain = tqiListelem::make(holder, p.cols[k], row, chain, 0);
  }
  return chain;
}

void listnotation::bindcellobject(tqitemref* cell, objectinst* object) {
  // An object that is already bound keeps the holder it has.
  if (object == nullptr || objects().bound(object)) return;
  fldfnxn var;
  short steps = 0;
  // The result is not tested: for a path that starts from a value item, var comes back empty and
  // is passed on that way.
  cell->getlststuff(1, 0, var, steps, nullptr, nullptr);
  objects().setholder(object, var, nullptr, 0);
}

int32_t listnotation::cellline(tqitemref* cell) {
  // The cast gives null both for a null item and for an item of another kind, so one test covers
  // both.
  auto* elem = dynamic_cast<tqiListelem*>(cell);
  lsttype* list = elem != nullptr ? getlstptr(elem, nullptr, 0, 1, 0) : nullptr;
  return list != nullptr ? elem->lineof(list) : 0;
}

fldval* listnotation::cellforupdate(tqitemref* cell, int32_t line) {
  auto* elem = dynamic_cast<tqiListelem*>(cell);
  lsttype* list = elem != nullptr ? getlstptr(elem, nullptr, 1, 1, 0) : nullptr;
  fldval* value = nullptr;
  // The line comes from the caller and not from the cell, so a line taken once from cellline can
  // be used again even if the current line has moved.
  if (list != nullptr) list->getcvalp(line, elem->column(), value, 1);
  return value;
}

void listnotation::getlistelement(tqitemref* item, const locptype& loc, lsttype* list, valpasstype& vp,
                                  fldval& result) {
  fldval first;
  item->getparmval(1, vp, first);
  short column = 0;
  if (first.gettype() == kCharacter) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    first.getchar(kCsetNative, p, n, lock, 0);
    if (n > 0) {
      // A str255 holds at most 255 characters; longer text skips the column name search and is
      // only tried as a field name.
      if (n <= 255) {
        str255 name;
        name.set(p, static_cast<short>(n), kCsetNative);
        column = list->findcol(name);
      }
      // Text that names no column is read as a field name, and the column is looked up by that
      // field.
      if (column == 0) {
        fldfnxn ref;
        int32_t errpos = 0, errlen = 0;
        if (ref.setfromname(loc, kCsetNative, p, n, errpos, errlen, 0) == 0 && !ref.isempty1())
          column = list->findcol(ref, 0);
      }
    }
  } else {
    const int32_t n = first.getlong();
    // A number outside 1 to 400 leaves column at 0, which ends in the empty reference below.
    if (n >= 1 && n <= kMaxColumn) column = static_cast<short>(n);
  }
  fldval second;
  item->getparmval(2, vp, second);
  int32_t row = second.getlong();
  if (row < 0) row = 0;
  // Row 0 does not mean the current line in this form; a row of 0 or less gives an empty item
  // reference.
  if (column > 0 && column <= kMaxColumn && row > 0) {
    tqitemref* parent = item->dup(nullptr);
    result.setitemref(tqiListelem::make(list, column, row, parent, 0), 1);
  } else {
    result.setitemref(new tqitemref, 1);
  }
}

tqitemref* listnotation::cellbyname(lsttype* list, const strxxx& name, tqitemref* parent) {
  if (list == nullptr || name.empty()) return nullptr;
  str255 text;
  text.set(name);
  // Column names come first: a column named "C3" wins over column number 3.
  short column = list->findcol(text);
  int32_t row = 0;
  if (column == 0) {
    int16_t col = 0;
    if (tqiListelem::parsename(name, col, row)) column = col;
  }
  // Leaves before make is called, so parent still belongs to the caller.
  if (column <= 0) return nullptr;
  return tqiListelem::make(list, column, row, parent, 0);
}

void listnotation::locklist(tqitemref* item, uchar forUpdate) {
  // Each cell looks up and locks its own holding list, innermost first; one that reaches no list
  // does not stop the others.
  for (tqitemref* q = item; q != nullptr; q = q->validparent())
    if (q->kind() == tqitemref::kListelemItem) static_cast<tqiListelem*>(q)->locklist(forUpdate);
}

const locptype& listnotation::requestloc(valpasstype& vp) {
  return vp.location ? *vp.location : threadDMvars::current().currloc;
}

bool listnotation::forwardrequest(tqitemref* target, short a, short b, short c, valpasstype& vp, fldval& result) {
  const locptype& loc = requestloc(vp);
  // The attribute items are hung on a copy, so the target's own chain is left as it was.
  tqitemref* leaf = target->dup(nullptr);
  if (leaf == nullptr) return false;
  for (short n : {a, b, c}) {
    // Zeros are skipped wherever they stand: 624, 0, 620 builds an item for 624 and one for 620
    // under it.
    if (n == 0) continue;
    tqitemref* child = leaf->makeattitem(loc, n, 0);
    if (child == nullptr) {
      // When no child is made, leaf is still this function's own and has to be deleted here.
      delete leaf;
      return false;
    }
    leaf = child;
  }
  locptype at;
  uchar* parms = nullptr;
  int32_t parmlen = 0;
  vp.getparameters(at, parms, parmlen);
  // The answer is kept in ok because leaf must live until value returns and is deleted before this
  // function does.
  const bool ok = leaf->value(loc, vp.exptype, vp.expsubtype, parms, parmlen, result, vp.option);
  delete leaf;
  return ok;
}
