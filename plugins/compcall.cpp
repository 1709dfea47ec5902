// The host's side of the component call record: making and freeing it, its
// parameter records, and the value callback table it offers (values cross
// as fldval pointers; texts in the platform character set).

#include <cstring>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "plugins/compmanager.h"

namespace {

fldval* fvalConstruct() { return new fldval(); }
void fvalDestruct(fldval* v) { delete v; }
uint8_t fvalIsEmpty(fldval* v) { return v && v->isempty() ? 1 : 0; }

// Copies at most size characters of the value, in the platform set, into
// buffer; length gets the count copied.
void fvalGetChar2(fldval* v, long size, uint8_t* buffer, long& length, uint8_t) {
  length = 0;
  if (!v || size <= 0 || !buffer) return;
  fldval copy;
  copy = *v;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getchar(kCsetPlatform, p, n, lock, 0);
  if (n > size) n = static_cast<int32_t>(size);
  if (n > 0 && p) std::memcpy(buffer, p, static_cast<size_t>(n));
  length = n > 0 ? n : 0;
}

void fvalSetChar2(fldval* v, uint8_t* chars, long length) {
  if (!v) return;
  if (length < 0 || !chars) length = 0;
  v->setchar(kCsetPlatform, chars, static_cast<int32_t>(length), 255);
}

int32_t fvalGetLong(fldval* v) { return v ? v->getlong(nullptr) : 0; }
void fvalSetLong(fldval* v, int32_t n) {
  if (v) v->setlong(n);
}

// Filled once; the slots not built yet stay null.
void* const* fvalTable() {
  static const FVALcallbacks* table = [] {
    static FVALcallbacks t = {};
    t[kFvalConstruct] = reinterpret_cast<void*>(&fvalConstruct);
    t[kFvalDestruct] = reinterpret_cast<void*>(&fvalDestruct);
    t[kFvalIsEmpty] = reinterpret_cast<void*>(&fvalIsEmpty);
    t[kFvalGetChar2] = reinterpret_cast<void*>(&fvalGetChar2);
    t[kFvalSetChar2] = reinterpret_cast<void*>(&fvalSetChar2);
    t[kFvalGetLong] = reinterpret_cast<void*>(&fvalGetLong);
    t[kFvalSetLong] = reinterpret_cast<void*>(&fvalSetLong);
    return &t;
  }();
  return *table;
}

const locptype& emptyloc() {
  static const locptype none;
  return none;
}

}  // namespace

EXTCompInfo::EXTCompInfo(EXTCompItem* it, const locptype* from, const locptype* at, int32_t id)
    : libhandle(it ? it->libhandle() : 0),
      compid(id),
      item(it),
      fval(fvalTable()),
      calling(from ? from : &emptyloc()),
      called(at ? at : &emptyloc()) {}

EXTCompInfo::~EXTCompInfo() {
  if (parms && (parms->flags & kParmKeepChain)) return;
  tag_EXTParamInfo** link = &parms;
  while (tag_EXTParamInfo* p = *link) {
    delete p->value;
    p->value = nullptr;
    if (p->flags & kParmLibraryMade) {
      link = &p->next;
    } else {
      *link = p->next;
      delete p;
    }
  }
  // What is left is the library's own: it frees it.
  // A library no longer loaded cannot be asked.
  if (parms && item && (item->flags() & kCompLoaded)) item->call(nullptr, kCompFreeRecords, 0, 0, this);
}

tag_EXTParamInfo* EXTCompInfo::pushFldVal(const locptype&, uint8_t number, fldval* value, tqitemref* from,
                                          valpasstype* call) {
  auto* p = new tag_EXTParamInfo();
  p->type = value ? value->gettype() : 0;
  p->value = value;
  p->number = number;
  if (from) {
    p->flags |= kParmHasItem;
    p->item = from;
    p->parms = call;
  }
  tag_EXTParamInfo** link = &parms;
  while (*link) link = &(*link)->next;
  *link = p;
  return p;
}

tag_EXTParamInfo* EXTCompInfo::findParam(uint8_t number) {
  for (tag_EXTParamInfo* p = parms; p; p = p->next)
    if (p->number == number) return p;
  return nullptr;
}

int EXTCompInfo::popFldVal(const locptype&, uint8_t number, fldval& out) {
  tag_EXTParamInfo* p = findParam(number);
  if (!p || !p->value) return 0;
  out = *p->value;
  out.makemine1();
  return 1;
}
