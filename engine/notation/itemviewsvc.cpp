// The notation items as the value layer sees them (core/iface/itemview.h):
// each answer is the item base's own operation. Installed when the program
// is loaded.

#include "core/iface/itemview.h"

#include "engine/notation/tqitemref.h"

namespace {

// An adapter with no data members, so one instance serves every caller and whatever state there is
// belongs to the items passed in. Most methods call through item and so need a pointer to a live
// item; none of them tests for null first.
class notationitems final : public itemservice {
 public:
  // This check and isvalid hand the pointer to static functions instead of calling through it, so
  // the forwarding itself never touches the item. That is what lets a caller ask about a pointer
  // whose item may already be gone.
  int32_t liveident(const tqitemref* item) override { return tqitemref::liveident(item); }
  bool isvalid(const tqitemref* item, int32_t ident) override { return tqitemref::isvaliditem(item, ident); }
  itemtype kind(const tqitemref* item) override { return item->kind(); }
  // The ident pointer is optional: applylinktab in linktab.cpp passes null to the same dup. It
  // also tests the copy for null before using it, and it deletes the copy itself.
  tqitemref* dup(const tqitemref* item, int32_t* ident) override { return item->dup(ident); }
  // Deleting null does nothing. Where the parent must stay in use, the code in linktab.cpp first
  // cuts the item loose with setparent(nullptr, 0) and only then deletes it.
  void free(tqitemref* item) override { delete item; }
  // Allocated with new to match the delete in free; the caller owns the item.
  tqitemref* makeempty() override { return new tqitemref; }
  // The star matters: this applies the item's own operator! to the object, whereas !item would
  // only test the pointer for null.
  bool isplain(const tqitemref* item) override { return !*item; }
  bool isempty(const tqitemref* item, const locptype& loc) override { return item->isemptyitem(loc); }
  bool isequal(tqitemref* item, const locptype& loc, tqitemref* other) override { return item->isequal(loc, other); }
  bool issimple(tqitemref* item, uchar sameLocation, uchar parentsImplicit, uchar noInherited, locptype& loc,
                int32_t& fn, int16_t& xn) override {
    return item->issimplefnxn(sameLocation, parentsImplicit, noInherited, loc, fn, xn);
  }
  void setimplied(tqitemref* item, uchar on) override { item->setimplied(on); }
  bool isresolved(const tqitemref* item, uchar flag) override { return item->isresolved(flag); }
  bool resolve(const tqitemref* item, const locptype& loc, tqitemref*& result, uchar report) override {
    return item->resolve(loc, result, report);
  }
  bool listelem(tqitemref* item, lsttype*& list, short& column, int32_t& row) override {
    return item->getlstelem(list, column, row);
  }
  // The arrays cols and rows are the caller's and travel as bare pointers, with no separate
  // argument for their size.
  bool liststeps(tqitemref* item, uchar skipOwnCell, uchar mustBeCell, fldfnxn& var, short& steps, short* cols,
                 int32_t* rows) override {
    return item->getlststuff(skipOwnCell, mustBeCell, var, steps, cols, rows);
  }
  void setinstlocp(tqitemref* item, const locptype& loc) override { item->setinstlocp(loc); }
  tqchan* chan(const tqitemref* item) override { return item->getchan(); }
  tqitemref* setparmref(tqitemref* item) override { return tqitemref::setparmrefitem(item); }
  bool value(tqitemref* item, const locptype& loc, ffttype type, short subtype, uchar* parms, int32_t parmlen,
             fldval& result, uchar opt) override {
    return item->value(loc, type, subtype, parms, parmlen, result, opt);
  }
  void setvalue(tqitemref* item, const locptype& loc, fldval& value, uchar opt) override {
    item->setvalue(loc, value, opt);
  }
};

// Unlike notationitems, this adapter mostly forwards to static functions of tqitemref, since text
// and tokens are read before an item exists. Only fulltoken and makeatt call through item and need
// a live one.
class notationtexts final : public itemtextservice {
 public:
  bool fulltoken(tqitemref* item, const locptype& loc, int32_t capacity, uchar* buffer, int32_t& length,
                 uchar trySimple) override {
    return item->fulltoken(loc, capacity, buffer, length, trySimple);
  }
  bool fromtoken(tqitemref*& out, const locptype& loc, const uchar* text, int32_t position, int32_t& end) override {
    return tqitemref::setfromtoken(out, loc, text, position, end);
  }
  bool nexttoken(const locptype& loc, const uchar* tokens, int32_t& pos, int32_t n, ntytype& type, uchar& flag,
                 uchar& b, int32_t& off, int32_t& len) override {
    return tqitemref::nexttoken(loc, tokens, pos, n, type, flag, b, off, len);
  }
  int16_t reencode(const locptype& loc, ntytype type, const uchar* token, int32_t len, uchar flag, uchar b,
                   const uchar* classes, bsfldval* out) override {
    return tqitemref::reencodeToken(loc, type, token, len, flag, b, classes, out);
  }
  // The result pointer goes by reference. applylinktab, which calls setfromfullname directly,
  // starts its pointer at null and deletes whatever it holds when it rejects the parse.
  int16_t fromname(tqitemref* parent, tqitemref*& out, const locptype& loc, uchar cset, const uchar* text,
                   int32_t start, int32_t& position, int32_t& errpos, int32_t& errlen, uchar simpleDone) override {
    return tqitemref::setfromfullname(parent, out, loc, cset, text, start, position, errpos, errlen, simpleDone);
  }
  bool nextmatch(tqitemref*& item, const locptype& loc, uchar flag1, const uchar* text, int32_t length,
                 uchar flag2) override {
    return tqitemref::nextmatchname(item, loc, flag1, text, length, flag2);
  }
  bool makesimple(tqitemref*& out, const locptype& loc, int32_t fn, int16_t xn) override {
    return tqitemref::setsimplefnxn(out, loc, fn, xn);
  }
  tqitemref* makevar(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short flags) override {
    return tqitemref::makevar(loc, fn, xn, parent, flags);
  }
  tqitemref* makeroot() override { return tqitemref::makeroot(); }
  tqitemref* makeatt(tqitemref* item, const locptype& loc, short anum, uchar check) override {
    return item->makeattitem(loc, anum, check);
  }
  bool setreference(const locptype& loc, fldfnxn& target, fldval& value) override {
    return tqitemref::setreference(loc, target, value);
  }
};

// The comma operators run both installations in order, and the constant exists to trigger them
// during static initialization. Initializers in other source files have no fixed order relative to
// this one, so they cannot count on the services being installed. Nothing here deletes the two
// objects, so they remain usable while static objects are destroyed at exit.
const bool kInstalled = (setitemservice(new notationitems), setitemtextservice(new notationtexts), true);

}  // namespace
