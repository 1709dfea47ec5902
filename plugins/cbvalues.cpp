// The value and list entries of the callback tables: thin forwards to the
// program's fldval and qlist, with the contract at the plug-in boundary
// (who owns what afterwards, texts in character set 2, fields found by
// name, calculations, sorting, lists from stored forms and SQL classes).

#include <cassert>
#include <cstring>
#include <memory>
#include <new>

#include "core/data/cdeftype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/locptype.h"
#include "core/iface/objectview.h"
#include "core/iface/tqtrans.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/fmtref.h"
#include "library/instlib.h"
#include "library/objectinst.h"
#include "platform/errors.h"
#include "plugins/cbfill.h"
#include "plugins/compcontext.h"
#include "sql/schemafmt.h"
#include "sql/tablefmt.h"

using namespace extslot;

namespace {

// Puts the program's values and lists behind plain functions that a plug-in calls through two
// tables, filled by the two functions at the end. Most entries test their pointers, forward to
// fldval, qlist or lsttype, and answer a neutral result when there is nothing to work on. Text
// going out is converted to kCset in most entries, and raw text bytes coming in are labelled with
// it. Where the caller keeps what it passed, the value is made to own a private copy. Cells are
// reached through q->getlist(), and lines are appended in a begin, cells, end sequence that the
// list itself keeps track of.
constexpr uchar kCset = kCsetPlatform;  // the character set of the plug-in boundary
// A plug-in passes this for a boolean without a subtype; doFval_setbool turns it into 0.
constexpr short kNoSubtype = 255;
constexpr int kMaxSortColumn = 400;
// The mode of a column definition for which doQlist_getNullInfo answers 1.
constexpr fdmtype kNullableMode = 2;
constexpr short kMaxCellColumn = 400;
// This and the next two are both answers of definefromclass and resource numbers:
// doQlist_defineFromSQLClass loads the message text by the same number.
constexpr int16_t kErrNoLibrary = 8947;
constexpr int16_t kErrNoClass = 8948;
constexpr int16_t kErrNotSQLClass = 8949;
constexpr int16_t kErrInternal = 1;
constexpr short kClassSchema = 9;
constexpr short kClassQuery = 10;
constexpr short kClassTable = 12;
// Stands in for a null location, so the calculation and field entries can pass a reference on. It
// is one shared object and must stay constant.
const locptype& emptyloc() {
  static const locptype none;
  return none;
}

// A value that refers to data it does not own takes a private copy.
void own(fldval* v) {
  if (v && v->getkind() > 3) v->makemine1();
}

// ---------------------------------------------------------------- values

fldval* doFval_Construct() { return new (std::nothrow) fldval(); }
// The counterpart of doFval_Construct. The value came from the program's own new, so a plug-in has
// to give it back through this slot and not free it itself. Null is harmless to delete.
void doFval_Destruct(fldval* v) { delete v; }
uint8_t doFval_isempty(fldval* v) { return v && v->isempty() ? 1 : 0; }
uint8_t doFval_isnull(fldval* v) { return v && v->getkind() == fvNull ? 1 : 0; }
uint8_t doFval_islist(fldval* v) { return v && v->getkind() == fvList ? 1 : 0; }

// The answer tells whether the text could be converted to the plug-in's character set, not whether
// there was any text. A null value clears the string, so the caller never sees what was in it
// before.
uint8_t doFval_getchar1(fldval* v, strxxx& out, uint8_t zeroempty) {
  if (!v) {
    out.clear();
    return 0;
  }
  v->getchar(out, zeroempty);
  return out.convcset(kCset) ? 1 : 0;
}

// Copies the text into the plug-in's buffer in kCset. The text is first looked at in place to
// learn its character set. Text already in kCset is copied straight out; other text is converted
// in a temporary value, so the plug-in's own value keeps its character set. The length is zeroed
// first and stays 0 on the early return.
void doFval_getchar2(fldval* v, int32_t size, uint8_t* buffer, int32_t& length, uint8_t zeroempty) {
  length = 0;
  if (!v || !buffer || size <= 0) return;
  uchar cs = kCsetNative;
  uchar* p = nullptr;
  int32_t n = 0;
  // Declared before tmp and held to the end of the function, because p points into the value's
  // storage and tmp is set from it.
  hptrlock lock;
  v->getchar(p, n, lock, cs, zeroempty);
  if (cs == kCset) {
    v->getchar(size, buffer, length, cs, zeroempty);
    return;
  }
  fldval tmp;
  tmp.setchar(cs, p, n, 0);
  tmp.ctoCharacterWithCset(kCset, 0);
  tmp.getchar(size, buffer, length, cs, zeroempty);
}

void doFval_setchar1(fldval* v, const strxxx& s, int16_t sub) {
  if (v) v->setchar(s, sub);
}
// A plug-in's text whose bytes read the same in the program's own set is
// labelled as the program's, so no later step passes over it to relabel it.
void doFval_setchar2(fldval* v, uint8_t* p, int32_t n) {
  if (!v) return;
  // A negative length or a null pointer makes an empty text; the value is still set, not left with
  // its old content.
  const int32_t len = n < 0 || !p ? 0 : n;
  v->setchar(csetclass::keepsbytes(kCset, p, len, kCsetNative) ? kCsetNative : kCset, p, len, 0);
}
uint8_t doFval_islongchar(fldval* v) { return v && v->islongchar() ? 1 : 0; }
// The number is read into locals, so a plug-in may pass null for the number or the places if it
// does not want them. A null value gives 0 with 0 places, and ok is then left as it was.
void doFval_getnum(fldval* v, double* x, int16_t* dp, uint8_t* ok) {
  double d = 0;
  short places = 0;
  if (v) v->getnum(d, places, ok);
  if (x) *x = d;
  if (dp) *dp = places;
}
void doFval_setnum(fldval* v, double* x, int16_t dp) {
  if (v && x) v->setnum(*x, dp);
}
int32_t doFval_getlong(fldval* v) { return v ? v->getlong(nullptr) : 0; }
void doFval_setlong(fldval* v, int32_t n) {
  if (v) v->setlong(n);
}
void doFval_getdate(fldval* v, datestamptype& d, int16_t sub, uint8_t* ok) {
  // With a null value neither the date nor ok is written, so the caller keeps what it had in them.
  if (v) v->getdate(d, sub, ok);
}
void doFval_setdate(fldval* v, const datestamptype& d, int16_t sub) {
  if (v) v->setdate(d, sub);
}
int16_t doFval_getbool(fldval* v, uint8_t* ok) { return v ? v->getbool(ok) : 0; }
void doFval_setbool(fldval* v, int16_t b, int16_t sub) {
  // Only 255 is replaced; other subtypes go through unchanged.
  if (v) v->setbool(b, sub == kNoSubtype ? 0 : sub);
}
lsttype* doFval_getlist(fldval* v, uint8_t copy, uint8_t nocreate, uint8_t makerow) {
  return v ? v->getlist(copy, nocreate, makerow) : nullptr;
}
void doFval_setlist(fldval* v, lsttype* list, uint8_t takeover, uint8_t isrow) {
  if (!v) return;
  v->setlist(list, takeover, isrow);
  // Without takeover the list still belongs to the plug-in, which may change or destroy it right
  // after the call. The value therefore takes its own copy now. With takeover the plug-in must not
  // destroy the list.
  if (!takeover) own(v);
}
void doFval_getbinary(fldval* v, int32_t max, uint8_t* dst, int32_t& n) {
  n = 0;
  if (v && dst) v->getbinary(max, dst, n);
  // The count never exceeds the room the caller gave, whatever getbinary reports, so a loop over n
  // bytes stays inside dst.
  if (n > max) n = max;
}
int32_t doFval_getbinlen(fldval* v) { return v ? v->getbinlen() : 0; }
// Only bytes the value holds in storage of its own (inline, or a handle it
// owns) are lent: they last while the value does, so the lock is not
// needed past the call. Bytes read from a row or borrowed from another
// owner may go while the value stays as it is, so those are not lent.
const uint8_t* getbinaryptr(fldval* v, int32_t& n) {
  n = 0;
  if (!v || !(v->getkind() == fvInline || (v->getkind() == fvHandle && v->ismine()))) return nullptr;
  uchar* p = nullptr;
  hptrlock lock;
  v->getbinary(p, n, lock);
  // An empty value answers null and not a pointer to nothing, so a plug-in needs to test the
  // pointer only.
  return n > 0 ? p : nullptr;
}
void doFval_setbinary(fldval* v, int32_t t, uint8_t* p, int32_t n, int16_t sub) {
  if (v) v->setbinary(t, p, n < 0 ? 0 : n, sub);
}
uint8_t doFval_conv(fldval* v, int32_t t, int16_t sub) { return v && v->conv(t, sub) ? 1 : 0; }
void doFval_concat1(fldval* v, uint8_t* p, int32_t n) {
  // The bytes are taken to be in kCset; passing the set along lets the value join them to text
  // held in another one. The searches for raw bytes below do the same.
  if (v && p && n > 0) v->concat(p, n, kCset);
}
void doFval_concat2(fldval* v, fldval& other) {
  if (v) v->concat(other);
}
void doFval_concat3(fldval* v, const strxxx& s) {
  if (v) v->concat(s);
}
int16_t doFval_compare1(fldval* v, fldval& other) { return v ? v->compare(other) : 0; }
int16_t doFval_compare2(fldval* v, fldval& other, uint8_t nocase) { return v ? v->compare(other, nocase) : 0; }
int16_t doFval_compare3(fldval* v, const strxxx& s, uint8_t nocase) { return v ? v->compare(s, nocase) : 0; }
int32_t doFval_pos1(fldval* v, fldval& needle) { return v ? v->pos(needle) : 0; }
int32_t doFval_pos2(fldval* v, uint8_t* p, int32_t n) { return v && p ? v->pos(p, n, kCset) : 0; }
int32_t doFval_pos3(fldval* v, uint8_t ch) { return v ? v->pos(ch, kCset) : 0; }
int32_t doFval_pos4(fldval* v, const strxxx& s) { return v ? v->pos(s) : 0; }
void doFval_insertstr(fldval* v, int32_t at, const strxxx& s) {
  if (v) v->insertstr(at, s);
}
uint8_t doFval_replacestr1(fldval* v, strxxx& find, const strxxx& repl, uint8_t nocase) {
  return v && v->replacestr(find, repl, nocase) ? 1 : 0;
}
void doFval_replacestr2(fldval* v, fldval* find, fldval* repl, uint8_t all) {
  if (v && find && repl) v->replacestr(*find, *repl, all);
}
void doFval_getType(fldval* v, int32_t& type, int16_t* sub) {
  // The type is always written, with fftNone for a null value, while the subtype is optional.
  type = v ? v->gettype() : fftNone;
  if (sub) *sub = v ? v->getsubtype() : 0;
}

// A field or variable by name in a location: a pointer into the program's
// storage, a field reference followed to its end.
fldval* Fval_getZemraField(const locptype& loc, strxxx& name, uint8_t forwrite) {
  fldfnxn ref;
  // The name is resolved to a reference first, and nothing is read until that has worked.
  if (!tqclientsvc::findname(loc, name, ref, 0)) return nullptr;
  fldfnxn target;
  // If the field found is itself a reference to another field, ref is moved to the end of the
  // chain; otherwise it stays on the field that was named.
  if (dmcGetchain(ref, target, 1)) ref.set1(target);
  tqtrans* trans = transof(&loc);
  fldval* out = nullptr;
  // The value handed back is the program's own storage for the field. A plug-in may use it but
  // must not pass it to the destruct slot.
  if (!trans || !trans->getfvalp(ref, out, forwrite, 0, 0)) return nullptr;
  return out;
}

fldval* doFval_getZemraField(HWNDstruct* window, strxxx& name, uint8_t forwrite) {
  locptype loc;
  // Without a window the location stays as its constructor made it, and the name is looked up from
  // there.
  if (window) compcontext().windowlocation(window, loc);
  return Fval_getZemraField(loc, name, forwrite);
}

fldval* doFval_getZemraField2(const locptype* loc, strxxx& name, uint8_t forwrite) {
  return Fval_getZemraField(loc ? *loc : emptyloc(), name, forwrite);
}

qHandleInfo** doFval_getHandle(fldval* v, uint8_t) {
  if (!v) return nullptr;
  handle h;
  // Character data is fetched through getchar so that the handle holds it in kCset. Other types
  // have no character set and are taken as they are. The second argument of the slot is not used.
  if (v->gettype() == kCharacter) {
    v->getchar(kCset, h, 1, 0);
  } else {
    h = v->gethan(1);
  }
  return reinterpret_cast<qHandleInfo**>(h.phan());
}

void doFval_setHandle(fldval* v, int32_t t, qHandleInfo** h, uint8_t keepown, int16_t sub) {
  if (!v) return;
  // The flag is turned round: keepown tells that the plug-in keeps its handle, while setbinary is
  // told whether to take it over. With keepown set the value first refers to the plug-in's handle,
  // and makemine1 below then gives it a copy of its own.
  v->setbinary(t, handle(reinterpret_cast<platformhandle>(h)), keepown ? 0 : 1, sub);
  // setbinary is given no character set, so text has to be labelled afterwards or its bytes would
  // be read in the wrong one.
  if (t == kCharacter) v->setcset(kCset);
  if (keepown) v->makemine1();
}

crbtype* doFval_getCrbRef(fldval* v, uint8_t copy) { return v ? v->getcrbptr(copy) : nullptr; }
void doFval_setCrbRef(fldval* v, crbtype* row, uint8_t takeover) {
  if (!v) return;
  v->setcrbptr(row, takeover);
  // The same rule as for lists: a row the plug-in keeps is copied at once, a row taken over is
  // not.
  if (!takeover) own(v);
}

strxxx* doFval_getchar3(fldval* v, uint8_t zeroempty) {
  if (!v) return nullptr;
  strxxx* s = v->getchar(zeroempty);
  // Converted in place, on the very string that is returned.
  if (s) s->convcset(kCset);
  return s;
}

objectinst* doFval_getObjInst(fldval* v, uint8_t copy) {
  if (!v || v->isnull()) return nullptr;
  if (v->gettype() == kItemref) {
    // An item of an object variable: the instance the variable holds.
    superinst* level = nullptr;
    tqitemref* item = v->getliveitem();
    // hascustomatt puts the instance it finds into level. The cast gives null if that is some
    // other kind of instance. The copy argument has no effect for an item: the live instance is
    // returned.
    if (item && item->hascustomatt(&level, nullptr, 1)) return dynamic_cast<objectinst*>(level);
    return nullptr;
  }
  return v->getobject(copy);
}
void doFval_setObjInst(fldval* v, objectinst* inst, uint8_t takeover) {
  if (!v) return;
  v->setobject(inst, takeover);
  if (!takeover) own(v);
}

// Turns calculation text into tokens and stores them in the value. The value is changed only if
// the text was accepted. It may be null, and then the call just checks the text and reports where
// an error lies.
int32_t doFval_setCalculation(fldval* v, const locptype* loc, int16_t kind, uint8_t* text, int32_t n, int32_t* errstart,
                       int32_t* errend) {
  handle tokens;
  int32_t start = 0, len = 0;
  const int16_t err = dmcTokcalc(loc ? *loc : emptyloc(), kind, kCset, text, n < 0 ? 0 : n, tokens, start, len);
  // Has to come before the handle is emptied below, because it reads the tokens from there.
  if (err == 0 && v) v->setcalc(kind, tokens.data(), tokens.used());
  tokens.alloc(0);
  if (errstart) *errstart = start;
  // The place of the error is handed out as a start and an end, not a length: start 4 and length 3
  // give 4 and 7.
  if (errend) *errend = start + len;
  return err;
}

// Turns the stored tokens back into text. The kind is reported even if the text cannot be rebuilt;
// in that case, and for plain text, the text value is left as it was.
void doFval_getCalculation(fldval* v, int16_t& kind, const locptype* loc, fldval* text) {
  if (!v) return;
  short k = 0;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v->getcalc(k, p, n, lock);
  kind = k;
  // This kind holds no tokens to turn back, so the caller gets the kind alone.
  if (k == kTokPlainText) return;
  handle out;
  uchar cs = kCsetNative;
  if (dmcUntokcalc(loc ? *loc : emptyloc(), k, p, n, out, cs) != 0) {
    out.alloc(0);
    return;
  }
  if (text) {
    // The text goes in with the character set dmcUntokcalc reported, not kCset. makemine1 then
    // makes sure the value owns it once the local handle is gone.
    text->setchar(cs, out, 1, 0);
    text->makemine1();
  } else {
    // Nobody wants the text, so its storage is released here.
    out.alloc(0);
  }
}

// Evaluates a stored calculation at a location, optionally against a list. Null answers a value
// that is no calculation, one of plain text, and a failed evaluation. With copy the result is a
// new value for the plug-in to destroy; without it the result belongs to the program and must not
// be destroyed.
fldval* doFval_evalCalculation(fldval* v, const locptype* loc, uint8_t copy, qlist* list) {
  if (!v || v->gettype() != fftCalculation) return nullptr;
  short kind = 0;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v->getcalc(kind, p, n, lock);
  if (kind == kTokPlainText) return nullptr;
  const locptype& at = loc ? *loc : emptyloc();
  fldval* result = nullptr;
  std::unique_ptr<shadowlist> shadow;
  // Built on the list and its current line, and only if there is a list behind it. It has to exist
  // before evalcalc and last beyond it, which is why it is declared at the level of the function.
  if (list && list->getlist()) shadow = std::make_unique<shadowlist>(*list, list->curline(), 0);
  tqtrans* trans = transof(&at);
  if (!trans || trans->evalcalc(at, kind, p, n, result) != 0) return nullptr;
  if (!result) return nullptr;
  if (!copy) return result;
  auto* out = new (std::nothrow) fldval(*result);
  // The copied value could still refer to data held by the result, so it is given its own before
  // it leaves.
  if (out) out->makemine1();
  return out;
}

void doFval_operatorAssign(fldval* v, fldval* other) {
  // Assigning a value to itself stops here, before the copy.
  if (!v || !other || v == other) return;
  *v = *other;
  // The assigned value may share data with its source; after this the two can be changed or
  // destroyed in either order.
  v->makemine1();
}
void doFval_setEmpty(fldval* v, int32_t t, int16_t sub) {
  if (v) v->setempty(t, sub);
}
void doFval_setNull(fldval* v, int32_t t, int16_t sub) {
  if (v) v->setnull(t, sub);
}
int16_t doFval_getConstant(fldval* v, int16_t from, int16_t to, uint8_t* ok) { return v ? v->getconstant(from, to, ok) : 0; }
int32_t doFval_getLong2(fldval* v, int16_t from, int16_t to, uint8_t* ok) { return v ? v->getlong(from, to, ok) : 0; }
void doFval_setConstant1(fldval* v, int16_t n) {
  if (v) v->setconstant(n);
}
void doFval_setConstant2(fldval* v, int16_t from, int16_t to, int32_t n) {
  if (v) v->setconstant(from, to, n);
}
// Counts the bytes as they are stored, before any conversion to kCset, so the text from
// doFval_getchar2 may differ in length. Values that are not character data answer 0.
int32_t doFval_getcharlen(fldval* v) { return v && v->gettype() == kCharacter ? v->getbinlen() : 0; }
objectinst* doFval_getObjRef(fldval* v) {
  if (!v || v->isnull()) return nullptr;
  // Asked first to find out whether the value is a reference at all; a value that holds an
  // instance directly answers null here.
  objectref* ref = v->getobjref(0);
  return ref ? v->getobjectinst() : nullptr;
}
// A new reference to the live instance (a value holding the instance is
// no reference, and would give none).
void doFval_setObjRef(fldval* v, objectinst* inst) {
  if (!v) return;
  // No instance, or one that no reference can be made to, gives a null value of the reference type
  // below, so the old content never survives the call.
  objectref* ref = inst ? objects().makeref(inst, 1) : nullptr;
  if (ref)
    v->setobjref(ref, 1);
  else
    v->setnull(fftObjectReference, 0);
}
uint8_t doFval_setConstant3(fldval* v, strxxx& s) { return v && v->setconstant(s) ? 1 : 0; }

// ---------------------------------------------------------------- lists

qlist* doQlist_Construct(lsttype* list) { return new (std::nothrow) qlist(list); }
void doQlist_Destruct(qlist* q) { delete q; }
lsttype* doQlist_getlstptr(qlist* q) { return q ? q->getlist() : nullptr; }
// Without a list object the answer is 1, a non-zero code like the failure codes of the list. The
// other list operations below that answer a code do the same.
int16_t doQlist_clear(qlist* q, int32_t kind) { return q ? q->clear(static_cast<listtype>(kind)) : 1; }
int16_t doQlist_empty1(qlist* q) { return q ? q->empty() : 1; }
int16_t doQlist_empty2(qlist* q, int32_t kind) { return q ? q->empty(static_cast<listtype>(kind)) : 1; }
// The number of bytes doQlist_todisk will write. A plug-in asks for it first to size its buffer,
// because todisk is given no length to check against.
int32_t doQlist_getdisklen(qlist* q) { return q && q->getlist() ? q->getdisklen() : 0; }
void doQlist_todisk(qlist* q, uint8_t* dst) {
  if (q && q->getlist() && dst) q->todisk(dst);
}

// A list of kind 1 made without declared columns gives a cell for any
// column of an existing line: its definition grows to the column with
// columns of no type, which keep any value. The caller has found list
// live through q: a plug-in reaches a cell at a time, so the handle is
// tested once a cell rather than at each step.
void growto(qlist* q, lsttype* list, int16_t col) {
  // Only a list of kind listVariable grows, and only up to 400 columns. With 2 columns and col 5
  // the loop adds three; col 401 adds none, and the caller's access then meets the list as it is.
  if (col < 1 || col > kMaxCellColumn || list->getltyp() != listVariable || list->colcnt() >= col) return;
  while (q->colcnt() < col) {
    finfotype info;
    info.type = fftNone;
    // addcol answers the number of the column it made and 0 if it made none. Stopping there keeps
    // the loop from running for ever when the count no longer rises.
    if (q->addcol(0, info, nullptr) == 0) return;
  }
}

// A line of an existing list (a row has its one line).
bool hasline(lsttype* list, int32_t line) { return line >= 1 && line <= (list->isrow() ? 1 : list->linecnt()); }

void doQlist_getcval(qlist* q, int32_t line, int16_t col, int32_t type, int16_t sub, fldval& out) {
  if (!q) return;
  q->getcval(line, col, type, sub, out);
  // The cell value may refer to the list's data; with its own copy it outlasts a later change to
  // the list.
  out.makemine1();
}
// Gives a pointer to the cell itself, not a copy as doQlist_getcval does, so it belongs to the
// list and must not be destroyed. It is nulled first, so a plug-in that ignores the answer still
// sees null on failure.
uint8_t doQlist_getcvalp(qlist* q, int32_t line, int16_t col, fldval*& out, uint8_t forEdit) {
  out = nullptr;
  lsttype* list = q ? q->getlist() : nullptr;
  if (!list) return 0;
  // Only access for editing widens the definition. Reading a column that is not there must not
  // change the list.
  if (forEdit && hasline(list, line)) growto(q, list, col);
  list->getcvalp(line, col, out, forEdit);
  return out ? 1 : 0;
}
// Starts a new last line. The plug-in then fills its cells through qappendcell and closes the line
// with qendappend. A missing list is reported as a bad argument.
int16_t qbeginappend(qlist* q) {
  lsttype* list = q ? q->getlist() : nullptr;
  return list ? list->beginappend() : kErrListBadArg;
}
// A new last line and its first cols cells, in one call across the
// boundary.
int16_t qbeginappendcells(qlist* q, fldval** cells, int16_t cols) {
  lsttype* list = q ? q->getlist() : nullptr;
  // Fewer cells than columns may be asked for, even none, but not more. The test comes before
  // beginappend, so a refused call leaves no line begun.
  if (!list || !cells || cols < 0 || cols > list->colcnt()) return kErrListBadArg;
  if (const short err = list->beginappend()) return err;
  for (int16_t c = 0; c < cols; ++c) {
    // The array counts from 0 and columns from 1: cells[0] is column 1. The pointers lead into the
    // begun line and are for filling it before qendappend.
    cells[c] = list->appendcell(static_cast<short>(c + 1));
    assert(cells[c] && "a begun line has every column's cell");
  }
  return 0;
}
fldval* qappendcell(qlist* q, int16_t col) {
  lsttype* list = q ? q->getlist() : nullptr;
  return list ? list->appendcell(col) : nullptr;
}
int32_t qendappend(qlist* q) {
  lsttype* list = q ? q->getlist() : nullptr;
  if (!list) return -1;
  int32_t n = 0;
  const short err = list->endappend(n);
  // One number carries both outcomes: an error is negated, so error 5 comes back as -5, while
  // success gives the number endappend reported. A missing list answers -1.
  return err ? -static_cast<int32_t>(err) : n;
}
int32_t qappendlines(qlist* q, fldval* const* cells, int16_t cols, int32_t rows) {
  lsttype* list = q ? q->getlist() : nullptr;
  if (!list) return -1;
  short err = 0;
  const int32_t taken = list->appendlines(cells, cols, rows, err);
  // A batch that was taken in part answers the number of lines taken, and its error is not passed
  // on. If none were taken the answer is negative even when the list gave no error, so 0 is never
  // returned.
  return taken > 0 ? taken : -static_cast<int32_t>(err ? err : kErrListBadArg);
}
int32_t qappendcolumns(qlist* q, const EXTlistColumn* columns, int16_t cols, int32_t rows) {
  lsttype* list = q ? q->getlist() : nullptr;
  // Null is accepted for the columns only when there are none.
  if (!list || cols < 0 || (!columns && cols > 0)) return -1;
  std::vector<lstcolumn> raw(static_cast<std::size_t>(cols));
  for (int16_t c = 0; c < cols; ++c) {
    const EXTlistColumn& from = columns[c];
    lstcolumn& to = raw[static_cast<std::size_t>(c)];
    // The kinds are translated by name, so the plug-in's numbering and the list's may differ. A
    // kind not known here becomes 0 and is left to appendcolumns to judge.
    to.kind = from.kind == EXTlistColumn::kInt      ? lstcolumn::kInt
              : from.kind == EXTlistColumn::kNumber ? lstcolumn::kNumber
              : from.kind == EXTlistColumn::kText   ? lstcolumn::kText
                                                    : 0;
    to.cset = kCset;
    // Only the pointers are copied, not the arrays behind them, so the plug-in must keep its
    // arrays unchanged until the call returns.
    to.nulls = from.nulls;
    to.values = from.values;
    to.starts = from.starts;
    to.lengths = from.lengths;
  }
  short err = 0;
  const int32_t taken = list->appendcolumns(raw.data(), cols, rows, err);
  return taken > 0 ? taken : -static_cast<int32_t>(err ? err : kErrListBadArg);
}
void doQlist_putcval(qlist* q, int32_t line, int16_t col, fldval& v) {
  lsttype* list = q ? q->getlist() : nullptr;
  if (!list) return;
  // A line that does not exist must not widen the list, so it is tested first. putcval is called
  // in either case and deals with the bad line itself.
  if (hasline(list, line)) growto(q, list, col);
  list->putcval(line, col, v);
}
void doQlist_getctyp(qlist* q, int16_t col, int32_t& type, int16_t& sub) {
  // Without a list the type and subtype are not written, so the caller should set them before the
  // call.
  if (!q || !q->getlist()) return;
  finfotype info;
  q->getctyp(col, info);
  type = info.type;
  sub = info.subtype;
}
void doQlist_getctyp2(qlist* q, int16_t col, int32_t& type, int16_t& sub, int32_t& length) {
  if (!q || !q->getlist()) return;
  finfotype info;
  q->getctyp(col, info);
  type = info.type;
  sub = info.subtype;
  length = info.length;
}
uint8_t doQlist_getcol(qlist* q, int16_t col, uint8_t mode, strxxx& name) {
  if (!q || !q->getlist()) return 0;
  q->getcol(col, mode, name);
  return name.convcset(kCset) ? 1 : 0;
}
int32_t doQlist_insline(qlist* q, int32_t line, strxxx* text, int32_t value) {
  if (!q) return -1;
  if (!text) return q->insline(line, nullptr, value);
  str255 t;
  // Copied because insline takes a str255, while a plug-in may pass any strxxx. A null text is
  // passed on as null and not as an empty string.
  t = *text;
  return q->insline(line, &t, value);
}
int16_t doQlist_delline(qlist* q, int32_t line) { return q ? q->delline(line) : 1; }
int32_t doQlist_putline(qlist* q, int32_t line, strxxx* text, int32_t value) {
  if (!q) return 1;
  str255 t;
  if (text) t = *text;
  // Null tells the list that no text was given, which an empty text would not.
  return q->putline(line, text ? &t : nullptr, value);
}
int16_t doQlist_clrline(qlist* q, int32_t line) { return q ? q->clrline(line) : 1; }
int16_t doQlist_setfinalline(qlist* q, int32_t n) { return q ? q->setfinalline(n) : 1; }
int16_t doQlist_setcurline(qlist* q, int32_t n) { return q ? q->setcurline(n) : 1; }
int16_t doQlist_setlinemax(qlist* q, int32_t n) { return q ? q->setlinemax(n) : 1; }
int16_t doQlist_selline(qlist* q, int32_t line, uint8_t on, uint8_t saved) { return q ? q->selline(line, on, saved) : 1; }
void doQlist_getline1(qlist* q, int32_t line, strxxx* text) {
  if (!q || !text) return;
  str255 t;
  q->getline(line, &t);
  // Converted in a local string, so the text in the list keeps its own character set.
  t.convcset(kCset);
  *text = t;
}
void doQlist_getline2(qlist* q, int32_t line, int32_t& value) {
  if (q) q->getline(line, value);
}
int16_t doQlist_colcnt(qlist* q) { return q ? q->colcnt() : 0; }
int32_t doQlist_linecnt(qlist* q) { return q ? q->linecnt() : 0; }
int32_t doQlist_linemax(qlist* q) { return q ? q->linemax() : 0; }
int32_t doQlist_curline(qlist* q) { return q ? q->curline() : 0; }

int16_t doQlist_loadLines(qlist* q, uint8_t* buffer) {
  if (!q || !buffer) return 1;
  // The caller's "+" bytes become zero bytes, up to the first zero byte.
  for (uint8_t* p = buffer; *p; ++p)
    if (*p == '+') *p = 0;
  // Counts each text with its length byte. The bytes 3 a b c 2 d e 0 give 4 + 3 = 7. The walk
  // steps by length bytes, so a zero that replaced a "+" inside a text does not end it.
  int32_t length = 0;
  // The texts up to the first empty one.
  for (uint8_t* p = buffer; *p; p += *p + 1) length += *p + 1;
  // One more than counted, so that the closing zero goes along: 8 bytes in the example above.
  q->loadData(kCset, buffer, length + 1, 1, 1);
  return q->setcurline(1);
}

uint8_t doQlist_sort(qlist* q, EXTsortStruct* request) {
  lsttype* list = q ? q->getlist() : nullptr;
  if (!list || !request || request->count <= 0) return 0;
  cdeftype def;
  int added = 0;
  for (int16_t i = 0; i < request->count; ++i) {
    const EXTsortField& f = request->fields[i];
    // A column outside 1 to 400 is skipped and does not spoil the request: columns 3, 0 and 401
    // sort by column 3 alone. The fields are added in the order of the request.
    if (f.column < 1 || f.column > kMaxSortColumn) continue;
    def.additem(list, f.column, f.upper, f.descending);
    ++added;
  }
  // With no usable column there is nothing to sort by, and the list is left in its order.
  if (added == 0) return 0;
  return q->sort(def, 0) == 0 ? 1 : 0;
}

uint8_t doQlist_dup(qlist* q, qlist& from) {
  if (!q) return 0;
  // The old content goes before the copying starts, so it is lost even if dup fails and the answer
  // is 0.
  q->clear(listVariable);
  return q->dup(from) == 0 ? 1 : 0;
}
uint8_t doQlist_copydef(qlist* q, qlist* from, uint8_t names) { return q && from && q->copydef(*from, 1, names) == 0 ? 1 : 0; }
uint8_t doQlist_isRowSelected(qlist* q, int32_t line, uint8_t saved) { return q && q->islinesel(line, saved) ? 1 : 0; }
void doQlist_assignQNIL(qlist* q) {
  // Only the content is replaced; the list object itself stays the plug-in's and still has to be
  // destroyed.
  if (q) *q = qnil;
}

int16_t doQlist_addcol(qlist* q, int16_t col, int32_t type, int16_t sub, int32_t length, strxxx* cls, strxxx* name) {
  lsttype* list = q ? q->getlist() : nullptr;
  if (!list) {
    // Adding a column to nothing is reported as an internal error besides the answer 0, and so is
    // a column that addcol could not make.
    gReportInternalError("callback", kErrInternal, 0);
    return 0;
  }
  finfotype info;
  info.type = type;
  info.subtype = sub;
  info.length = length;
  const short made = q->addcol(col, info, cls);
  if (made == 0) {
    gReportInternalError("callback", kErrInternal, 0);
    return 0;
  }
  if (name && !name->empty())
    if (rdeftype* def = list->getrdef()) def->setname(made, *name);
  return made;
}

int16_t doQlist_addcolOLD(qlist* q, int16_t col, int32_t type, int16_t sub, int32_t length, strxxx* name) {
  // The older entry knows no class argument, so none is given.
  return doQlist_addcol(q, col, type, sub, length, nullptr, name);
}

crbtype* doQlist_getRowCrb(qlist* q, int32_t line, uint8_t flag) {
  lsttype* list = q ? q->getlist() : nullptr;
  if (!list) return nullptr;
  // Sets the list's own row record to the line before it is returned. The record belongs to the
  // list, and a later call for another line sets it again, so a plug-in should finish with one row
  // before asking for the next.
  list->setcrbline(line, flag, 0);
  return list->lstcrb();
}

// Builds a list from its stored form. A list object is returned even when the data is bad, then
// with no list behind it, so the error and not the pointer tells whether it worked. The object is
// the plug-in's to destroy in either case.
qlist* doQlist_Construct2(uint8_t* data, int32_t length, int16_t* error) {
  short err = 0;
  lsttype* list = nullptr;
  if (data && length > 0) {
    list = new (std::nothrow) lsttype(nullptr, data, length, err, 0, nullptr);
    // A list that was only partly read is dropped, so that the plug-in never works on half of its
    // lines.
    if (list && err != 0) {
      delete list;
      list = nullptr;
    }
  } else {
    err = kErrListBadArg;
  }
  // If the list could not even be allocated, no error was set; without this line the caller would
  // be told that all went well.
  if (!list && err == 0) err = kErrListBadArg;
  if (error) *error = err;
  return new (std::nothrow) qlist(list);
}

uint8_t doQlist_getNullInfo(qlist* q, int16_t col) {
  lsttype* list = q ? q->getlist() : nullptr;
  rdeftype* def = list ? list->getrdef() : nullptr;
  if (!def) return 0;
  // Starts at 0, so a column whose mode getdefmode does not fill in counts as not nullable.
  fdmtype mode = 0;
  def->getdefmode(col, mode);
  return mode == kNullableMode ? 1 : 0;
}
int32_t doQlist_getTableFlags(qlist* q, int16_t col) {
  lsttype* list = q ? q->getlist() : nullptr;
  rdeftype* def = list ? list->getrdef() : nullptr;
  return def ? def->gettableflags(col) : 0;
}

// The columns of a schema class (a table class through the SQL class it
// serves) into the list: 0, or 8947 no library, 8948 no class, 8949 not an
// SQL class. Query classes draw their columns through table instances,
// which this program does not make yet: 3318.
int16_t definefromclass(qlist* q, const strxxx& name, int depth = 0) {
  const int16_t sep = name.pos(&sepch, 1, kCsetNeutral);
  // The name is a library, the separator and a class. Position 0 means there is no separator and 1
  // that nothing stands before it, so in both cases there is no library to look for.
  if (sep < 2) return kErrNoLibrary;
  str255 libname;
  // With a library name of three characters the separator is at 4, and characters 1 to 3 are
  // copied.
  libname.copy(name, 1, static_cast<short>(sep - 1));
  libname.convcset(kCsetNative);
  tqappfile* lib = findlibrary(libname);
  if (!lib) return kErrNoLibrary;
  // The separator is the last character, so no class name follows it.
  if (sep == name.len()) return kErrNoClass;
  fmtref cls;
  short type = 0;
  if (!cls.findfromfullname(name, lib, &type, 0)) return kErrNoClass;
  // A table class is followed once only. If the class it serves is a table class again, depth is
  // 1, this branch is passed over and the answer is 8949. That also ends two table classes that
  // name each other.
  if (type == kClassTable && depth == 0) {
    short err = 0;
    tablefmt table(cls, &err);
    if (err != 0) return kErrNotSQLClass;
    str255 served;
    table.getSqlClassName(served);
    // A served class named without a library is taken from the table class's own library, because
    // the call below needs a full name.
    if (served.pos(&sepch, 1, kCsetNeutral) == 0) {
      str255 full(libname);
      full.concat(sepch, kCsetNeutral);
      full.concat(served);
      served = full;
    }
    return definefromclass(q, served, depth + 1);
  }
  if (type == kClassQuery) return kErrNotSupported;
  if (type != kClassSchema) return kErrNotSQLClass;
  short err = 0;
  schemafmt schema(cls, &err);
  if (err != 0) return kErrNotSQLClass;
  // columnsdef hands over a definition that is freed when the function returns; the columns are
  // copied out of it below.
  std::unique_ptr<rdeftype> def(schema.columnsdef());
  // Comes only after the class has been found and opened, so a name that leads nowhere leaves the
  // plug-in's list as it was.
  q->clear(listVariable);
  for (short c = 1; def && c <= def->fldcnt(); ++c) {
    finfotype info;
    def->getfinfo(c, info);
    str255 colname;
    def->getname(c, colname);
    const short made = q->addcol(0, info, nullptr);
    // The name is set by the number addcol answered, so a column that could not be added does not
    // shift the names of those after it.
    if (made && q->getlist() && q->getlist()->getrdef()) q->getlist()->getrdef()->setname(made, colname);
  }
  return 0;
}

uint8_t doQlist_defineFromSQLClass(qlist* q, strxxx& name, strxxx& error) {
  const int16_t code = definefromclass(q, name);
  if (code == 0) return 1;
  str255 text;
  // The error code is the number of its message text, so a new code in definefromclass needs a
  // text under the same number.
  rstr(code, text);
  // Puts the class name as the plug-in gave it into the message, before the whole is converted for
  // the plug-in.
  text.insertstr(name);
  error = text;
  error.convcset(kCset);
  return 0;
}

uint8_t doQlist_convertEncoding(qlist* q, uint8_t from, uint8_t to) {
  lsttype* list = q ? q->getlist() : nullptr;
  if (!list) return to;
  list->convertEncoding(from, to);
  return 1;
}

}  // namespace

// Each line ties a slot number to the function that serves it, under the signature a plug-in calls
// it with. Slots with the same signature share a type, as the tests and the setters for empty and
// null do, so the compiler cannot tell two of those apart if they are swapped.
void initFVALcallbacks(slotarray t) {
  fill<FvalConstruct>(t, kFvalConstruct, &doFval_Construct);
  fill<FvalDestruct>(t, kFvalDestruct, &doFval_Destruct);
  fill<FvalTest>(t, kFvalIsEmpty, &doFval_isempty);
  fill<FvalTest>(t, kFvalIsNull, &doFval_isnull);
  fill<FvalTest>(t, kFvalIsList, &doFval_islist);
  fill<FvalGetChar1>(t, kFvalGetChar1, &doFval_getchar1);
  fill<FvalGetChar2>(t, kFvalGetChar2, &doFval_getchar2);
  fill<FvalSetChar1>(t, kFvalSetChar1, &doFval_setchar1);
  fill<FvalSetChar2>(t, kFvalSetChar2, &doFval_setchar2);
  fill<FvalTest>(t, kFvalIsLongChar, &doFval_islongchar);
  fill<FvalGetNum>(t, kFvalGetNum, &doFval_getnum);
  fill<FvalSetNum>(t, kFvalSetNum, &doFval_setnum);
  fill<FvalGetLong>(t, kFvalGetLong, &doFval_getlong);
  fill<FvalSetLong>(t, kFvalSetLong, &doFval_setlong);
  fill<FvalGetDate>(t, kFvalGetDate, &doFval_getdate);
  fill<FvalSetDate>(t, kFvalSetDate, &doFval_setdate);
  fill<FvalGetBool>(t, kFvalGetBool, &doFval_getbool);
  fill<FvalSetBool>(t, kFvalSetBool, &doFval_setbool);
  fill<FvalGetList>(t, kFvalGetList, &doFval_getlist);
  fill<FvalSetList>(t, kFvalSetList, &doFval_setlist);
  fill<FvalGetBinary>(t, kFvalGetBinary, &doFval_getbinary);
  fill<FvalGetBinLen>(t, kFvalGetBinLen, &doFval_getbinlen);
  fill<FvalGetBinaryPtr>(t, kFvalGetBinaryPtr, &getbinaryptr);
  fill<FvalSetBinary>(t, kFvalSetBinary, &doFval_setbinary);
  fill<FvalConv>(t, kFvalConv, &doFval_conv);
  fill<FvalConcat1>(t, kFvalConcat1, &doFval_concat1);
  fill<FvalConcat2>(t, kFvalConcat2, &doFval_concat2);
  fill<FvalConcat3>(t, kFvalConcat3, &doFval_concat3);
  fill<FvalCompare1>(t, kFvalCompare1, &doFval_compare1);
  fill<FvalCompare2>(t, kFvalCompare2, &doFval_compare2);
  fill<FvalCompare3>(t, kFvalCompare3, &doFval_compare3);
  fill<FvalPos1>(t, kFvalPos1, &doFval_pos1);
  fill<FvalPos2>(t, kFvalPos2, &doFval_pos2);
  fill<FvalPos3>(t, kFvalPos3, &doFval_pos3);
  fill<FvalPos4>(t, kFvalPos4, &doFval_pos4);
  fill<FvalInsertStr>(t, kFvalInsertStr, &doFval_insertstr);
  fill<FvalReplaceStr1>(t, kFvalReplaceStr1, &doFval_replacestr1);
  fill<FvalReplaceStr2>(t, kFvalReplaceStr2, &doFval_replacestr2);
  fill<FvalGetType>(t, kFvalGetType, &doFval_getType);
  fill<FvalGetField>(t, kFvalGetField, &doFval_getZemraField);
  fill<FvalGetHandle>(t, kFvalGetHandle, &doFval_getHandle);
  fill<FvalSetHandle>(t, kFvalSetHandle, &doFval_setHandle);
  fill<FvalGetCrbRef>(t, kFvalGetCrbRef, &doFval_getCrbRef);
  fill<FvalSetCrbRef>(t, kFvalSetCrbRef, &doFval_setCrbRef);
  fill<FvalGetField2>(t, kFvalGetField2, &doFval_getZemraField2);
  fill<FvalGetChar3>(t, kFvalGetChar3, &doFval_getchar3);
  fill<FvalGetObjInst>(t, kFvalGetObjInst, &doFval_getObjInst);
  fill<FvalSetObjInst>(t, kFvalSetObjInst, &doFval_setObjInst);
  fill<FvalSetCalculation>(t, kFvalSetCalculation, &doFval_setCalculation);
  fill<FvalGetCalculation>(t, kFvalGetCalculation, &doFval_getCalculation);
  fill<FvalEvalCalculation>(t, kFvalEvalCalculation, &doFval_evalCalculation);
  fill<FvalAssign>(t, kFvalAssign, &doFval_operatorAssign);
  fill<FvalSetEmpty>(t, kFvalSetEmpty, &doFval_setEmpty);
  fill<FvalSetEmpty>(t, kFvalSetNull, &doFval_setNull);
  fill<FvalGetConstant>(t, kFvalGetConstant, &doFval_getConstant);
  fill<FvalGetLong2>(t, kFvalGetLong2, &doFval_getLong2);
  fill<FvalSetConstant1>(t, kFvalSetConstant1, &doFval_setConstant1);
  fill<FvalSetConstant2>(t, kFvalSetConstant2, &doFval_setConstant2);
  fill<FvalGetCharLen>(t, kFvalGetCharLen, &doFval_getcharlen);
  fill<FvalGetObjRef>(t, kFvalGetObjRef, &doFval_getObjRef);
  fill<FvalSetObjRef>(t, kFvalSetObjRef, &doFval_setObjRef);
  fill<FvalSetConstant3>(t, kFvalSetConstant3, &doFval_setConstant3);
}

// Built like the value table above. The slots that take one number and answer a code share
// QlistLineOp, so their numbers and functions have to be matched with care.
void initQLISTcallbacks(slotarray t) {
  fill<QlistConstruct>(t, kQlistConstruct, &doQlist_Construct);
  fill<QlistDestruct>(t, kQlistDestruct, &doQlist_Destruct);
  fill<QlistGetLstPtr>(t, kQlistGetLstPtr, &doQlist_getlstptr);
  fill<QlistClear>(t, kQlistClear, &doQlist_clear);
  fill<QlistEmpty1>(t, kQlistEmpty1, &doQlist_empty1);
  fill<QlistEmpty2>(t, kQlistEmpty2, &doQlist_empty2);
  fill<QlistGetDiskLen>(t, kQlistGetDiskLen, &doQlist_getdisklen);
  fill<QlistToDisk>(t, kQlistToDisk, &doQlist_todisk);
  fill<QlistGetCval>(t, kQlistGetCval, &doQlist_getcval);
  fill<QlistGetCvalp>(t, kQlistGetCvalp, &doQlist_getcvalp);
  fill<QlistPutCval>(t, kQlistPutCval, &doQlist_putcval);
  fill<QlistGetCtyp>(t, kQlistGetCtyp, &doQlist_getctyp);
  fill<QlistGetCol>(t, kQlistGetCol, &doQlist_getcol);
  fill<QlistInsLine>(t, kQlistInsLine, &doQlist_insline);
  fill<QlistLineOp>(t, kQlistDelLine, &doQlist_delline);
  fill<QlistPutLine>(t, kQlistPutLine, &doQlist_putline);
  fill<QlistLineOp>(t, kQlistClrLine, &doQlist_clrline);
  fill<QlistLineOp>(t, kQlistSetFinalLine, &doQlist_setfinalline);
  fill<QlistLineOp>(t, kQlistSetCurLine, &doQlist_setcurline);
  fill<QlistLineOp>(t, kQlistSetLineMax, &doQlist_setlinemax);
  fill<QlistSelLine>(t, kQlistSelLine, &doQlist_selline);
  fill<QlistGetLine1>(t, kQlistGetLine1, &doQlist_getline1);
  fill<QlistGetLine2>(t, kQlistGetLine2, &doQlist_getline2);
  fill<QlistColCnt>(t, kQlistColCnt, &doQlist_colcnt);
  fill<QlistCount>(t, kQlistLineCnt, &doQlist_linecnt);
  fill<QlistCount>(t, kQlistLineMax, &doQlist_linemax);
  fill<QlistCount>(t, kQlistCurLine, &doQlist_curline);
  fill<QlistLoadLines>(t, kQlistLoadLines, &doQlist_loadLines);
  fill<QlistSort>(t, kQlistSort, &doQlist_sort);
  fill<QlistDup>(t, kQlistDup, &doQlist_dup);
  using AddColOld = int16_t (*)(qlist*, int16_t, int32_t, int16_t, int32_t, strxxx*);
  // The signature is spelled out here because this slot lacks the class argument that QlistAddCol
  // has.
  fill<AddColOld>(t, kQlistAddColOld, &doQlist_addcolOLD);
  fill<QlistCopyDef>(t, kQlistCopyDef, &doQlist_copydef);
  fill<QlistIsRowSelected>(t, kQlistIsRowSelected, &doQlist_isRowSelected);
  fill<QlistAssignNil>(t, kQlistAssignNil, &doQlist_assignQNIL);
  fill<QlistAddCol>(t, kQlistAddCol, &doQlist_addcol);
  fill<QlistGetRowCrb>(t, kQlistGetRowCrb, &doQlist_getRowCrb);
  fill<QlistGetCtyp2>(t, kQlistGetCtyp2, &doQlist_getctyp2);
  fill<QlistConstruct2>(t, kQlistConstruct2, &doQlist_Construct2);
  fill<QlistGetNullInfo>(t, kQlistGetNullInfo, &doQlist_getNullInfo);
  fill<QlistGetTableFlags>(t, kQlistGetTableFlags, &doQlist_getTableFlags);
  fill<QlistDefineFromSQLClass>(t, kQlistDefineFromSQLClass, &doQlist_defineFromSQLClass);
  fill<QlistConvertEncoding>(t, kQlistConvertEncoding, &doQlist_convertEncoding);
  fill<QlistBeginAppend>(t, kQlistBeginAppend, &qbeginappend);
  fill<QlistAppendCell>(t, kQlistAppendCell, &qappendcell);
  fill<QlistEndAppend>(t, kQlistEndAppend, &qendappend);
  fill<QlistAppendLines>(t, kQlistAppendLines, &qappendlines);
  fill<QlistAppendColumns>(t, kQlistAppendColumns, &qappendcolumns);
  fill<QlistBeginAppendCells>(t, kQlistBeginAppendCells, &qbeginappendcells);
}
