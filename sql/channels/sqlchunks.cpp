// Large values in pieces: the external reads a large bound value from the
// host piece by piece; it pushes a large result value through the fetch's
// call-back; and a result row that announces a large value is pulled from
// the external or pushed by it on request. A value is stored only when it
// arrived whole: a failed piece fails the value, nothing cut is kept.

#include <cstring>
#include <memory>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/tqtrans.h"
#include "data/dmclient.h"
#include "platform/errors.h"
#include "sql/channels/sqlchan.h"
#include "sql/channels/sqlclass.h"

namespace {

// One value being received.
struct ActiveBlobTransfer {
  int16_t column = 0;
  int32_t row = 0;
  S_SQLVar* var = nullptr;
  bool hasfield = false;
  ffttype type = kBinary;
  fldval value;
  handle bytes;
  // A small block is taken at once and its used count set to 0, so that a value without bytes
  // still has a handle to be made from.
  ActiveBlobTransfer() {
    if (!bytes.alloc(4)) merror();
    bytes.setused(0);
  }
  ~ActiveBlobTransfer() {
    bytes.alloc(0);
    value = qnil;
  }
  ActiveBlobTransfer(const ActiveBlobTransfer&) = delete;
  ActiveBlobTransfer& operator=(const ActiveBlobTransfer&) = delete;
};

// The push call-back gets data, length and a last mark but no context, so the transfer it adds to
// is found here; null means that no pushed value is under way.
ActiveBlobTransfer* curBlobTransfer = nullptr;

constexpr int32_t kGrowth = 100;

// The value a transfer's bytes make.
void makevalue(ActiveBlobTransfer& t, uchar cset) {
  if (t.type == kCharacter) {
    handle h;
    h.dup(t.bytes);
    t.value.setchar(cset, h, 1, 0);
  } else {
    handle h;
    h.dup(t.bytes);
    t.value.setbinary(t.type, h, 1, 0);
  }
}

// The type a large result value takes.
ffttype largetype(const S_SQLVar& var, ffttype fieldtype) {
  if (fieldtype) return fieldtype;
  if (var.type >= kCharacter && var.type <= fftObjectReference) return var.type;
  switch (var.ctype) {
    case kCShort: case kCFloat: case kCDouble: case kCExtended: return kNumber;
    case kCLong: case kCByte: return kInteger;
    case kCUByte: return kBoolean;
    case kCBinary: return kBinary;
    case kCDateTime: case kCDate: case kCTime: return kDate;
    default: return kCharacter;
  }
}

// The value of a bound field, read where it is stored when it can be.
fldval* boundvalue(fldfnxn& field, fldval& copy) {
  tqtrans* trans = sqlcommandstate::current().trans;
  fldval* p = nullptr;
  if (trans && trans->getfvalp(field, p, 0, 0, 0) && p) return p;
  if (trans) trans->getfval(field, 127, 255, copy);
  else dmcGetfval(field, 127, 255, copy);
  return &copy;
}

}  // namespace

void AddToSQL(const uint8_t* data, int32_t length, handle& h) {
  if (length <= 0) return;
  const int32_t used = h.used();
  if (static_cast<int64_t>(h.size()) < static_cast<int64_t>(used) + length) {
    // Grown by at least half again, so that a value of many pieces is not
    // copied once for each piece.
    int64_t want = static_cast<int64_t>(used) + length + kGrowth;
    const int64_t half = static_cast<int64_t>(h.size()) + h.size() / 2;
    // With size and used at 1000 and 10 new bytes, want is 1110 and half is 1500, so 1500 is asked
    // for; should that fail, 1110 is tried before memory counts as out.
    if (want < half) want = half;
    if (!h.alloc(want) && !h.alloc(static_cast<int64_t>(used) + length + kGrowth)) merror();
    h.setused(used);
  }
  std::memcpy(h.data() + used, data, static_cast<size_t>(length));
  h.setused(used + length);
}

// --- the bind direction ---

short ReadZemraSQLChunk(int16_t, int32_t, uint8_t* buffer, int32_t& length, S_SQLVar* var) {
  const int32_t asked = length;
  length = 0;
  SQLChannel* chan = gChan ? gChan : curChan;
  fldfnxn field;
  if (!chan || !var || var->finished || !chan->GetBind(var->bindnum, field)) return 0;
  // Both zero mark the start of a value, so its length is measured there and not again for each
  // piece.
  if (var->piecepos == 0 && var->piecetotal == 0) {
    short err = 0;
    var->piecetotal = dmcGetMaxBinLen(field, err);
    if (err) return err;
  }
  fldval copy;
  fldval* v = boundvalue(field, copy);
  const uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  fldval flat;
  if (v->gettype() == kCharacter) {
    uchar* q = nullptr;
    v->getchar(kCsetNative, q, n, lock, 0);
    p = q;
  } else if (v->gettype() == kList || v->gettype() == kRow) {
    // A list or row is sent in its binary form, converted in a copy so that the field keeps its
    // own type.
    flat = *v;
    flat.conv(kBinary, 0);
    uchar* q = nullptr;
    flat.getbinary(q, n, lock);
    p = q;
  } else {
    uchar* q = nullptr;
    v->getbinary(q, n, lock);
    p = q;
  }
  // The field is read anew for each piece; taking the smaller length keeps the copy inside the
  // value should it have become shorter since it was measured. A position already past the end
  // then gives 0 bytes.
  int32_t total = var->piecetotal < n ? var->piecetotal : n;
  if (total < 0) total = 0;
  int32_t give = total - var->piecepos;
  if (give > asked) give = asked;
  if (give < 0) give = 0;
  if (give > 0) std::memcpy(buffer, p + var->piecepos, static_cast<size_t>(give));
  if (give > 0 && v->gettype() == kCharacter) chan->ConvOut(buffer, give);
  var->piecepos += give;
  length = give;
  if (give < asked) {
    var->piecepos = 0;
    var->piecetotal = 0;
    var->finished = 1;
  }
  return 0;
}

short CB_ReadZemraSQLChunk(int16_t column, int32_t row, uint8_t* buffer, int32_t* length, S_SQLVar* var) {
  if (!length) return kSqlFailed;
  return ReadZemraSQLChunk(column, row, buffer, *length, var);
}

// --- pushed pieces ---

short WriteZemraSQLChunk(const uint8_t* data, int32_t length, uint8_t last) {
  if (!curBlobTransfer) return kSqlFailed;
  if (length > 0) AddToSQL(data, length, curBlobTransfer->bytes);
  if (last) {
    SQLChannel* chan = gChan ? gChan : curChan;
    makevalue(*curBlobTransfer, chan ? chan->servercset() : kCsetNative);
  }
  return 0;
}

short CB_WriteZemraSQLChunk(const uint8_t* data, int32_t length, uint8_t last) {
  return WriteZemraSQLChunk(data, length, last);
}

// The transfer lives in *context between calls, so pieces of several columns may come interleaved.
// A call with length 0 ends the value: 4000, 4000 and 0 make one of 8000 bytes, stored by the
// third call, which returns the store's result.
short BlowZemraSQLChunk(int16_t column, S_SQLDA* da, const uint8_t* data, int32_t length, void** context) {
  SQLChannel* chan = gChan ? gChan : curChan;
  if (!chan || !da || !context) return kSqlFailed;
  ActiveBlobTransfer* saved = curBlobTransfer;
  auto* t = static_cast<ActiveBlobTransfer*>(*context);
  if (!t) {
    if (column < 0 || column >= da->count) return kSqlFailed;
    bool field = false;
    switch (chan->mode) {
      case kModeFields:
        if (column >= chan->defines->count) return kSqlFailed;
        field = true;
        break;
      case kModeList: case kModeClass: case kModeInternalList: break;
      case kModeInternal:
        if (column >= static_cast<int16_t>(chan->internalfetch.size())) return kSqlFailed;
        break;
      default:
        return kSqlFailed;
    }
    t = new ActiveBlobTransfer();
    t->column = static_cast<int16_t>(column + 1);
    t->var = &da->vars[column];
    t->hasfield = field;
    t->type = da->vars[column].type >= kCharacter ? da->vars[column].type : kBinary;
    *context = t;
  }
  // WriteZemraSQLChunk adds to the current transfer, so this one takes that place for the call,
  // and the former one is brought back on both ways out.
  curBlobTransfer = t;
  WriteZemraSQLChunk(data, length, length == 0 ? 1 : 0);
  if (length > 0) {
    curBlobTransfer = saved;
    return 0;
  }
  // The last piece: the value goes to its place.
  fldval v = t->value;
  // The value must stand by itself, since the transfer it came from is deleted below.
  v.makemine1();
  const int16_t col = static_cast<int16_t>(t->column - 1);
  const int32_t ctype = t->var ? t->var->ctype : 0;
  // In field mode a character value is converted for a character define; a define of another type
  // gets the bytes as the server sent them.
  const bool convert = t->hasfield ? chan->mode == kModeFields && chan->defines->entries[col].type == kCharacter
                                   : v.gettype() == kCharacter ||
                                         ((v.gettype() < kCharacter || v.gettype() > kList) &&
                                          !((ctype >= kCShort && ctype <= kCExtended) || ctype == kCDate ||
                                            ctype == kCTime));
  if (convert && v.gettype() == kCharacter) chan->ConvIn(v);
  const short r = storecolumn(*chan, col, v);
  // Deleted and cleared whether or not the store succeeded, so the next call with this context
  // starts a new value.
  delete t;
  *context = nullptr;
  curBlobTransfer = saved;
  return r;
}

// --- announced large values ---

short LargeResultValue(SQLChannel* chan, S_SQLVar& var, int16_t column, int32_t row, ffttype fieldtype,
                       fldval& out) {
  if (!chan || !chan->group) return kSqlFailed;
  const ffttype type = largetype(var, fieldtype);
  SQLGroup& g = *chan->group;
  // 0 means not yet asked. The answer is kept in the group, so later values do not ask again: 1 is
  // push, 2 is pull.
  if (g.chunkmode == 0) g.chunkmode = g.MPXExtcall(kMpxChunkMode, nullptr) > 0 ? 1 : 2;
  if (g.chunkmode == 2) {
    const int32_t piece = var.large[row];
    handle h;
    if (!h.alloc(4)) merror();
    h.setused(0);
    std::vector<uint8_t> buffer(static_cast<size_t>(piece) + 4);
    for (;;) {
      mpxpull rec;
      rec.column = column;
      rec.row = row;
      rec.buffer = buffer.data();
      rec.length = piece;
      rec.var = &var;
      if (const short r = g.MPXExtcall(kMpxPull, &rec)) {
        // A piece that failed fails the value: nothing cut is stored.
        h.alloc(0);
        return r;
      }
      if (rec.length > 0) AddToSQL(buffer.data(), rec.length, h);
      // A piece of another length than asked for is the last: 10000 bytes by 4000 come as 4000,
      // 4000 and 2000, while 8000 take a third pull that brings 0.
      if (rec.length != piece) break;
    }
    if (type == kCharacter) out.setchar(chan->servercset(), h, 1, 0);
    else out.setbinary(type == kList || type == kRow ? kBinary : type, h, 1, 0);
  } else {
    delete curBlobTransfer;
    curBlobTransfer = new ActiveBlobTransfer();
    curBlobTransfer->column = column;
    curBlobTransfer->row = row;
    curBlobTransfer->var = &var;
    curBlobTransfer->type = type;
    mpxpush rec;
    rec.column = column;
    rec.row = row;
    rec.write = &CB_WriteZemraSQLChunk;
    rec.var = &var;
    const short r = g.MPXExtcall(kMpxPush, &rec);
    if (r == 0) {
      // The value is the caller's own: the transfer's goes with it.
      out = curBlobTransfer->value;
      out.makemine1();
    }
    delete curBlobTransfer;
    curBlobTransfer = nullptr;
    if (r) return r;
    if (out.gettype() == kCharacter) out.setcset(chan->servercset());
  }
  if (out.gettype() == kCharacter) chan->ConvIn(out);
  return 0;
}
