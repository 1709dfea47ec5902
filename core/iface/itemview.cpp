// The slots of the notation item services and their built-in answers: no
// item is live, none is made or copied, and every question finds nothing.

#include "core/iface/itemview.h"

#include "core/iface/clientsvc.h"
#include "core/util/service.h"

namespace {
// The two slots are independent: installing an item service leaves the text service as it was, so
// a caller can't infer one from the other.
serviceslot<itemservice> gItems;
serviceslot<itemtextservice> gTexts;
}  // namespace

itemservice& items() { return gItems.get(); }
itemtextservice& itemtexts() { return gTexts.get(); }
itemservice* setitemservice(itemservice* service) { return gItems.set(service); }
itemtextservice* setitemtextservice(itemtextservice* service) { return gTexts.set(service); }

// 0 is the identity of no item. The pointer isn't followed, so one to a deleted item may be
// passed.
int32_t itemservice::liveident(const tqitemref*) { return 0; }
bool itemservice::isvalid(const tqitemref*, int32_t) { return false; }
itemtype itemservice::kind(const tqitemref*) { return itemkinds::kPlainItem; }
// The identity is cleared along with the null answer, so a caller that stores both holds a
// matching pair, null and 0, which is also what liveident gives for no item. The ident pointer
// itself may be null.
tqitemref* itemservice::dup(const tqitemref*, int32_t* ident) {
  if (ident) *ident = 0;
  return nullptr;
}
// No item is live without the notation layer, so there is none to delete.
void itemservice::free(tqitemref*) {}
tqitemref* itemservice::makeempty() { return nullptr; }
// Here and in isempty the answer for "nothing there" is true, not false, because the question is
// whether the item stands for no object.
bool itemservice::isplain(const tqitemref*) { return true; }
bool itemservice::isempty(const tqitemref*, const locptype&) { return true; }
bool itemservice::isequal(tqitemref*, const locptype&, tqitemref*) { return false; }
// Number and column are zeroed but the location isn't written, so it has a meaning only after a
// true answer.
bool itemservice::issimple(tqitemref*, uchar, uchar, uchar, locptype&, int32_t& fn, int16_t& xn) {
  fn = 0;
  xn = 0;
  return false;
}
void itemservice::setimplied(tqitemref*, uchar) {}
bool itemservice::isresolved(const tqitemref*, uchar) { return false; }
// Nulling the result means a caller that frees a partial chain after a failure finds none here,
// rather than a stale pointer.
bool itemservice::resolve(const tqitemref*, const locptype&, tqitemref*& result, uchar) {
  result = nullptr;
  return false;
}
bool itemservice::listelem(tqitemref*, lsttype*& list, short& column, int32_t& row) {
  list = nullptr;
  column = 0;
  row = 0;
  return false;
}
// With 0 steps there is nothing to read in the column and row arrays, which stay unwritten, as
// does the variable.
bool itemservice::liststeps(tqitemref*, uchar, uchar, fldfnxn&, short& steps, short*, int32_t*) {
  steps = 0;
  return false;
}
void itemservice::setinstlocp(tqitemref*, const locptype&) {}
tqchan* itemservice::chan(const tqitemref*) { return nullptr; }
tqitemref* itemservice::setparmref(tqitemref*) { return nullptr; }
bool itemservice::value(tqitemref*, const locptype&, ffttype, short, uchar*, int32_t, fldval&, uchar) { return false; }
// The value is dropped without any sign to the caller, as there is no result to test.
void itemservice::setvalue(tqitemref*, const locptype&, fldval&, uchar) {}

bool itemtextservice::fulltoken(tqitemref*, const locptype&, int32_t, uchar*, int32_t& length, uchar) {
  length = 0;
  return false;
}
// The end position isn't set, so a caller must test the answer before moving on to it.
bool itemtextservice::fromtoken(tqitemref*& out, const locptype&, const uchar*, int32_t, int32_t&) {
  out = nullptr;
  return false;
}
// The position doesn't advance, so a loop over tokens has to stop on false; otherwise it would ask
// about the same place again.
bool itemtextservice::nexttoken(const locptype&, const uchar*, int32_t&, int32_t, ntytype&, uchar&, uchar&, int32_t&,
                                int32_t&) {
  return false;
}
int16_t itemtextservice::reencode(const locptype&, ntytype, const uchar*, int32_t, uchar, uchar, const uchar*,
                                  bsfldval*) {
  return kErrNotSupported;
}
// The parse position keeps the caller's value, while an error position and length of 0 mark no
// part of the text as the culprit.
int16_t itemtextservice::fromname(tqitemref*, tqitemref*& out, const locptype&, uchar, const uchar*, int32_t,
                                  int32_t&, int32_t& errpos, int32_t& errlen, uchar) {
  out = nullptr;
  errpos = 0;
  errlen = 0;
  return kErrNotSupported;
}
// The item reference isn't changed, so the caller still holds the item it passed in.
bool itemtextservice::nextmatch(tqitemref*&, const locptype&, uchar, const uchar*, int32_t, uchar) { return false; }
bool itemtextservice::makesimple(tqitemref*& out, const locptype&, int32_t, int16_t) {
  out = nullptr;
  return false;
}
tqitemref* itemtextservice::makevar(const locptype&, int32_t, int16_t, tqitemref*, short) { return nullptr; }
tqitemref* itemtextservice::makeroot() { return nullptr; }
tqitemref* itemtextservice::makeatt(tqitemref*, const locptype&, short, uchar) { return nullptr; }
bool itemtextservice::setreference(const locptype&, fldfnxn&, fldval&) { return false; }
