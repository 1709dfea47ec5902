// An SQL external of the tests, loaded from a bundle as every external is:
// it counts the messages it gets, answers as its state says, keeps what
// the host sent it (statement texts, bound values, the pieces it read) and
// delivers rows of its own, whole or in pieces, so that the host side of
// the door can be watched from the outside. It sees nothing of the host
// but the door's records and call-backs.

#include <cstdint>
#include <cstring>

#include "sql/tests/bundle/testexternal.h"

#define TESTEXT_EXPORT extern "C" __attribute__((visibility("default")))


namespace {

testextstate gState;

// One session's cursor (the channel's context).
struct cursor {
  int32_t next = 0;
  S_SQLDA da;
  S_SQLVar vars[8];
  int32_t lengths[8] = {};
  int32_t large[8] = {};
  uint16_t indicators[8] = {};
  int32_t values[8] = {};
  int32_t pulled = 0;
  int32_t pullpieces = 0;
};

uint8_t bigbyte(int32_t i) { return static_cast<uint8_t>((i * 7 + 3) & 0xFF); }

void describe(cursor& c, mpxdescribe& rec) {
  if (gState.nodescriptor) {
    rec.result = nullptr;
    return;
  }
  c.da = S_SQLDA{};
  c.da.count = gState.columns;
  c.da.rowsperbuffer = 1;
  c.da.vars = c.vars;
  for (int16_t i = 0; i < gState.columns; ++i) {
    S_SQLVar& v = c.vars[i];
    v = S_SQLVar{};
    const bool big = i == gState.bigcolumn;
    v.type = big ? gState.bigtype : 26;
    v.ctype = big ? kCBinary : kCLong;
    v.elemsize = 4;
    if (!gState.hostbuffers) {
      v.data = reinterpret_cast<uint8_t*>(&c.values[i]);
      v.lengths = &c.lengths[i];
      v.large = &c.large[i];
      v.indicators = &c.indicators[i];
    }
  }
  rec.result = &c.da;
  rec.allocate = gState.hostbuffers ? 1 : 0;
}

int32_t fetch(cursor& c, mpxfetch& rec) {
  gState.lastmaxrows = rec.maxrows;
  if (c.next == 0) gState.firstmaxrows = rec.maxrows;
  gState.lastdirection = rec.direction;
  if (c.next >= gState.rows) return -5;
  const int32_t row = c.next++;
  for (int16_t i = 0; i < gState.columns; ++i) {
    S_SQLVar& v = c.vars[i];
    v.indicators[0] = kIndValue;
    v.large[0] = 0;
    if (i == gState.bigcolumn) {
      if (gState.blow) {
        v.indicators[0] = kIndChunked;
      } else if (gState.announce) {
        v.large[0] = gState.piecesize;
        v.lengths[0] = gState.biglength;
      }
      continue;
    }
    const int32_t value = row * 10 + i;
    std::memcpy(v.data, &value, 4);
    v.lengths[0] = 4;
  }
  c.da.rows = 1;
  c.da.current = 0;
  c.pulled = 0;
  c.pullpieces = 0;
  if (gState.blow && gState.bigcolumn >= 0) {
    void* context = nullptr;
    uint8_t piece[4096];
    for (int32_t at = 0; at < gState.biglength; at += gState.piecesize) {
      const int32_t n = gState.biglength - at < gState.piecesize ? gState.biglength - at : gState.piecesize;
      for (int32_t k = 0; k < n; ++k) piece[k] = bigbyte(at + k);
      const short r = rec.blow(gState.bigcolumn, &c.da, piece, n, &context);
      if (at == 0) gState.blowresult = r;
      if (r) return 0;
    }
    rec.blow(gState.bigcolumn, &c.da, piece, 0, &context);
  }
  return 0;
}

int32_t pull(cursor& c, mpxpull& rec) {
  ++c.pullpieces;
  if (gState.pullfailat && c.pullpieces == gState.pullfailat) return -1;
  const int32_t left = gState.biglength - c.pulled;
  const int32_t n = rec.length < left ? rec.length : left;
  for (int32_t k = 0; k < n; ++k) rec.buffer[k] = bigbyte(c.pulled + k);
  c.pulled += n;
  rec.length = n;
  return 0;
}

int32_t push(mpxpush& rec) {
  uint8_t piece[4096];
  for (int32_t at = 0; at < gState.biglength; at += gState.piecesize) {
    const int32_t n = gState.biglength - at < gState.piecesize ? gState.biglength - at : gState.piecesize;
    for (int32_t k = 0; k < n; ++k) piece[k] = bigbyte(at + k);
    rec.write(piece, n, 0);
  }
  rec.write(piece, 0, 1);
  return 0;
}

void execute(S_SQLDA* da) {
  gState.executednull = da == nullptr;
  gState.boundcount = da ? da->count : 0;
  gState.piececount = 0;
  gState.afterend = -1;
  for (int16_t i = 0; da && i < da->count && i < 8; ++i) {
    S_SQLVar& v = da->vars[i];
    gState.boundindicator[i] = v.indicators[0];
    gState.boundlarge[i] = v.large[0];
    if (v.large[0] >= 1) {
      int32_t total = 0;
      for (;;) {
        int32_t n = gState.piecesize;
        uint8_t* at = gState.bound[i] + (total < 12000 ? total : 12000);
        da->readchunk(i, 0, at, &n, &v);
        if (i == 0 && gState.piececount < 64) gState.pieces[gState.piececount++] = n;
        total += n;
        if (n < gState.piecesize) break;
      }
      int32_t extra = gState.piecesize;
      uint8_t scratch[4096];
      da->readchunk(i, 0, scratch, &extra, &v);
      if (i == 0) gState.afterend = extra;
      gState.boundlength[i] = total;
    } else {
      const int32_t n = v.lengths[0] < 16384 ? v.lengths[0] : 16384;
      if (v.data && n > 0) std::memcpy(gState.bound[i], v.data, static_cast<size_t>(n));
      gState.boundlength[i] = v.lengths[0];
    }
  }
}

}  // namespace

TESTEXT_EXPORT testextstate* testext() { return &gState; }

TESTEXT_EXPORT int32_t sqlmain(int16_t message, void** context, mpxcallblock* block) {
  if (message >= 0 && message < 40) ++gState.counts[message];
  if (gState.newglobal) block->global = gState.newglobal;
  if (message >= 0 && message < 40 && gState.answers[message]) return gState.answers[message];
  auto* c = static_cast<cursor*>(*context);
  void* data = block->data;
  switch (message) {
    case kMpxOpen:
      *context = new cursor();
      return 0;
    case kMpxClose:
      delete c;
      *context = nullptr;
      return 0;
    case kMpxVersion: return gState.version;
    case kMpxChunkMode: return gState.chunkmode;
    case kMpxTextRequest: {
      auto* rec = static_cast<mpxtextrequest*>(data);
      const char* t = rec->code == kMpxTextBindMarker ? gState.marker
                      : rec->code == kMpxTextNull    ? gState.nulltext
                                                     : gState.notnulltext;
      std::strncpy(rec->buffer, t, kMpxTextRequestMax - 1);
      return 0;
    }
    case kMpxTypeText: {
      auto* rec = static_cast<mpxtypetext*>(data);
      std::strncpy(rec->buffer, gState.typetext, kMpxTypeTextMax);
      return 0;
    }
    case kMpxAlign: {
      auto* rec = static_cast<mpxalign*>(data);
      gState.lastalignmode = rec->mode;
      ++gState.alignedrows;
      if (gState.inlinechar && rec->row->type == 21) {
        rec->row->isinline = 1;
        if (gState.inlinechar == 2) {
          rec->row->prefix[0] = 2;
          rec->row->prefix[1] = 'N';
          rec->row->prefix[2] = '\'';
        }
      }
      return 0;
    }
    case kMpxPrepare: {
      auto* rec = static_cast<mpxprepare*>(data);
      const int32_t n = rec->length < 8191 ? rec->length : 8191;
      std::memcpy(gState.prepared, rec->text, static_cast<size_t>(n));
      gState.prepared[n] = 0;
      if (c) c->next = 0;
      return 0;
    }
    case kMpxExecute:
      execute(static_cast<S_SQLDA*>(data));
      if (c) c->next = 0;
      return 0;
    case kMpxDescribe:
      if (c) describe(*c, *static_cast<mpxdescribe*>(data));
      return 0;
    case kMpxFetch: return c ? fetch(*c, *static_cast<mpxfetch*>(data)) : -1;
    case kMpxPull: return c ? pull(*c, *static_cast<mpxpull*>(data)) : -1;
    case kMpxPush: return push(*static_cast<mpxpush*>(data));
    default: return 0;
  }
}
