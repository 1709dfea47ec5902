// The built-in engine's own SQL external: the multiplex messages of SQL
// channels answered over the engine's call interface (CallBackSQL). It
// stands behind the same door as an external in a bundle (sdk/sqlext.h) and is
// linked into the program under the name of the engine's external.
//
// A session is one logon to a data file (an engine group of its own);
// each channel on it is a cursor. Bound values come from the host's bind
// descriptor (large ones read in pieces through its chunk reader); result
// values go out as references to the engine's values, large ones in
// pieces the host pulls. With automatic commit on every statement commits
// when it ends; with it off a session's statements share one transaction
// until a commit or a rollback.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "sql/channels/sqlchan.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlparse.h"
#include "sql/engine/sqltree.h"
#include "sql/engine/sqltypes.h"

namespace {

constexpr int16_t kErrSqlSyntax = 8827;
constexpr int32_t kPieceDefault = 1 << 20;    // the piece size of a large value when the table gives none
constexpr const char* kBanner = "ZMSQL engine external";

struct engcursor;

// Shared by the cursors opened on it. doopen makes it for a cursor that names no reference cursor,
// and doclose deletes it with the last cursor in the list, so a cursor's session pointer holds as
// long as the cursor is listed.
struct engsession {
  std::unique_ptr<sqlgroup> group = std::make_unique<sqlgroup>();
  bool loggedon = false;
  std::string host;
  std::vector<engcursor*> cursors;
  // Filled by kMpxAlign messages, at most one row for each pair of type and subtype; typecount
  // says how many are in use. travelsinpieces and piecesize read it.
  sqltyperow types[SQLTypeTable::kRows];
  int16_t typecount = 0;
  // Set when the host's conversion table routine has been called for this session; a logoff leaves
  // it set.
  bool aligned = false;
};

// A catalogue list held by a cursor: its rows as texts or numbers.
struct catalogue {
  int columns = 0;
  std::vector<std::vector<fldval>> rows;
  // Index of the row the next fetch hands out.
  size_t next = 0;
};

// One column's large value being pulled.
struct pulling {
  fldval value;
  int32_t pos = 0;
};

// A cursor has two possible sources of rows: an engine statement (handle) or a catalogue list
// (list). clearcursor empties both before a new one is made, and dodescribe and dofetch look at
// the list first.
struct engcursor {
  engsession* session = nullptr;
  uint32_t tree = 0;
  sqlmemlist* mem = nullptr;
  uint32_t handle = 0;
  int16_t columns = 0;
  int32_t processed = 0;
  // Chooses between the engine's fetch-first and fetch-next calls; doexecute sets it again for
  // each new result.
  bool first = true;
  bool hasrows = false;
  std::unique_ptr<catalogue> list;
  // The result descriptor and its buffers.
  S_SQLDA da;
  // da.vars points into this vector, and each variable points into the vectors below. They may be
  // resized only through layout, which sets all those addresses anew.
  std::vector<S_SQLVar> vars;
  std::vector<int32_t> lengths, large;
  std::vector<uint16_t> indicators;
  std::vector<fldval*> pointers;
  std::vector<pulling> pulls;
  std::vector<int16_t> order;  // the bind numbers of the markers, in text order
  // The engine reaches this through the number in rowvarsnumber, not by address. It is registered
  // at the first engine fetch and stays so until the cursor is destroyed; 0 means not registered
  // yet.
  sqlrowvars rowvars;
  uint32_t rowvarsnumber = 0;
  ~engcursor() {
    if (rowvarsnumber) sqlunregister(rowvarsnumber);
  }
};

mpxconvtable gConvTable = nullptr;

// The engine group of a session made current, with the channel's name for
// positioned updates, for the scope of one message; the group current
// before comes back after it.
struct current {
  // The group is remembered before the new one is set, so scopes may nest: an inner one gives back
  // the outer one's group. With a null session no group is set.
  explicit current(engsession* s, const char* channel) : mBefore(sqlcurrentgroup()) {
    if (s) {
      s->group->channelname = channel ? channel : "";
      sqlsetgroup(s->group.get());
    }
  }
  ~current() { sqlsetgroup(mBefore); }
  current(const current&) = delete;
  current& operator=(const current&) = delete;

 private:
  sqlgroup* mBefore;
};

void endresult(engcursor& c) {
  // The engine takes the handle as a number carried in the pointer argument. Zeroing it afterwards
  // makes a second call harmless, which clearcursor relies on when nothing is open.
  if (c.handle) CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(c.handle)));
  c.handle = 0;
  c.hasrows = false;
}

// The tree number belongs to the parse memory, so both are cleared together; a tree of 0 is how
// doexecute knows that nothing is prepared.
void droptree(engcursor& c) {
  if (c.mem) CallBackSQL(kSqlDispParseMem, c.mem);
  c.mem = nullptr;
  c.tree = 0;
}

// Ends the open statement first and then releases the parse tree it was run from. The session's
// group must be current, as the callers arrange. The number of processed rows is kept, so kMpxInfo
// can still report it.
void clearcursor(engcursor& c) {
  endresult(c);
  droptree(c);
  c.list.reset();
  c.columns = 0;
  c.first = true;
  c.vars.clear();
  c.pulls.clear();
}

// A row without a positive chunk counts the same as no row: both give kPieceDefault, 1,048,576
// bytes.
int32_t piecesize(const engsession& s, ffttype type, int16_t sub) {
  for (int16_t i = 0; i < s.typecount; ++i)
    if (s.types[i].type == type && s.types[i].subtype == sub) return s.types[i].chunk > 0 ? s.types[i].chunk : kPieceDefault;
  return kPieceDefault;
}

// Whether a value of a result goes in pieces: the host's table says so for
// its type (always, or above a threshold of 256 bytes or more).
bool travelsinpieces(const engsession& s, fldval& v) {
  if (v.isnull()) return false;
  const ffttype t = v.gettype();
  if (t != kCharacter && t != kBinary && t != kPicture && t != kList && t != kRow) return false;
  // Without a row from the host, text above 32767 bytes goes in pieces, and the other four types
  // do so at any length.
  int32_t threshold = t == kCharacter ? 32767 : -1;
  for (int16_t i = 0; i < s.typecount; ++i)
    if (s.types[i].type == t && s.types[i].subtype == 0) threshold = s.types[i].threshold;
  if (threshold == -1) return true;
  // A threshold of 0 to 255, or a negative one other than -1, keeps the value whole. With 1000, a
  // value of 1000 bytes goes whole and one of 1001 in pieces.
  if (threshold < 256) return false;
  return v.getbinlen() > threshold;
}

// --- the bound values ---

short readlarge(S_SQLDA* da, int16_t column, S_SQLVar& var, fldval& out) {
  // Pieces of the host's size, at most a megabyte each.
  const int32_t piece = var.large[0] > 0 && var.large[0] < kPieceDefault ? var.large[0] : kPieceDefault;
  // The pieces go straight into the value's block, sized for the length
  // the host announced and grown when more comes.
  const int64_t announced = var.lengths[0] > 0 ? var.lengths[0] : 0;
  // Inside the loop each error return first frees the block with alloc(0); on success the block is
  // passed on to the value at the end.
  handle h;
  if (!h.alloc(announced > 0 ? announced : 4)) return kSqlMemory;
  int64_t used = 0;
  for (;;) {
    int32_t want = piece;
    // The last announced piece is cut to what remains. With 2,500,000 bytes announced and pieces
    // of 1,048,576, the reads ask for 1,048,576, 1,048,576 and 402,848.
    if (used < announced && announced - used < want) want = static_cast<int32_t>(announced - used);
    if (used >= announced) want = piece;
    // Only data beyond the announced length makes the block grow. Half of what is already used is
    // added on top, so a long unannounced value does not reallocate for every piece.
    if (h.size() < used + want && !h.alloc(used + want + (used >> 1))) {
      h.alloc(0);
      return kSqlMemory;
    }
    int32_t got = want;
    if (const short r = da->readchunk(column, 0, h.data() + used, &got, &var)) {
      h.alloc(0);
      return r;
    }
    if (got > 0) used += got;
    // A short read marks the end, even when fewer bytes came than were announced.
    if (got < want) break;
    if (used == announced) {
      // All that was announced came: a last read says whether more follows.
      uint8_t probe = 0;
      int32_t one = 1;
      if (const short r = da->readchunk(column, 0, &probe, &one, &var)) {
        h.alloc(0);
        return r;
      }
      if (one == 0) break;
      if (h.size() < used + 1 + piece && !h.alloc(used + 1 + piece + (used >> 1))) {
        h.alloc(0);
        return kSqlMemory;
      }
      // The probe's byte is already part of the value and the host will not send it again, so it
      // is stored before the loop goes on with full pieces.
      h.data()[used++] = probe;
    }
  }
  h.setused(static_cast<int32_t>(used));
  // The type of the value actually bound wins over the field's type when it is set. Lists and rows
  // are stored as plain binary.
  const ffttype t = var.boundtype >= kCharacter ? var.boundtype : var.type;
  if (t == kCharacter) out.setchar(kCsetNative, h, 1, 0);
  else out.setbinary(t == kList || t == kRow ? kBinary : t, h, 1, 0);
  return 0;
}

// --- messages ---

int32_t doopen(void** context, engcursor* reference) {
  auto* c = new engcursor();
  // With a reference cursor the new one joins its session and so shares its logon, type table and
  // transaction; without one it starts a session that is not logged on.
  c->session = reference ? reference->session : new engsession();
  c->session->cursors.push_back(c);
  *context = c;
  return 0;
}

int32_t dologoff(engsession& s) {
  if (!s.loggedon) return 0;
  // The cursors' statements and parse trees go back to the session's own
  // group: with none current the engine would refuse them.
  current cur(&s, "");
  // Every cursor is cleared while the logon still stands. The cursors themselves stay open and can
  // be used again after another logon.
  for (engcursor* c : s.cursors) clearcursor(*c);
  CallBackSQL(kSqlLogoff, nullptr);
  s.loggedon = false;
  return 0;
}

int32_t dologon(engsession& s, const mpxlogon& rec) {
  // A second logon on the same session first ends the earlier one, with its results and prepared
  // statements. dologoff has restored the previous group by the time this session's group is made
  // current below.
  dologoff(s);
  // Copied into the session so that the text handed to the engine outlives the host's record.
  s.host = rec.host ? rec.host : "";
  current cur(&s, "");
  const short r = CallBackSQL(kSqlLogon, const_cast<char*>(s.host.c_str()));
  if (r == 0) s.loggedon = true;
  return r;
}

// Commit, rollback and the automatic commit mode (0 off, 1 and 2 on) of
// the session's engine group; an error goes into the engine's status.
int32_t dowork(engsession& s, int16_t message, void* data, const char* channel) {
  current cur(&s, channel);
  int16_t e = 0;
  // The mode travels in the pointer itself, not behind it: a null pointer means off. It can be set
  // before logon, whereas commit and rollback without a logon do nothing and succeed.
  if (message == kMpxAutoCommit) e = sqlsetautocommit(static_cast<uchar>(reinterpret_cast<intptr_t>(data) != 0));
  else if (s.loggedon) e = sqlendwork(message == kMpxCommit);
  if (!e) return 0;
  sqlSetErrRecord r;
  r.code = e;
  CallBackSQL(kSqlSetErr, &r);
  return -1;
}

// Closing a cursor that is already gone succeeds. Closing the last one on a session also logs off
// and deletes the session with its engine group.
int32_t doclose(void** context) {
  auto* c = static_cast<engcursor*>(*context);
  if (!c) return 0;
  engsession* s = c->session;
  {
    // The inner scope ends before the session can be deleted below; otherwise the destructor of
    // this object would run after the group it had made current was gone.
    current cur(s, "");
    clearcursor(*c);
  }
  auto& list = s->cursors;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == c) {
      list.erase(it);
      break;
    }
  delete c;
  *context = nullptr;
  if (list.empty()) {
    // The list is empty here, so dologoff only has the logon itself to end; this cursor's
    // statement and tree were released above.
    dologoff(*s);
    delete s;
  }
  return 0;
}

int32_t doprepare(engcursor& c, const mpxprepare& rec, const char* channel) {
  if (!c.session->loggedon) return -1;
  current cur(c.session, channel);
  // A new text ends whatever the cursor held, even when the parse below then fails; the cursor is
  // left with nothing prepared.
  clearcursor(c);
  const std::string text(rec.text ? rec.text : "", static_cast<size_t>(rec.length > 0 ? rec.length : 0));
  // Gives the text in the form the parser takes and fills c.order with one entry per bind marker,
  // which mpxbindvalues later matches against the host's descriptor.
  const std::string parsed = mpxparsertext(text.data(), static_cast<int32_t>(text.size()), c.order);
  sqlptr tree = 0;
  sqlmemlist* mem = nullptr;
  int32_t pos = -1;
  if (DoParse(parsed.data(), static_cast<int32_t>(parsed.size()), &tree, &mem, nullptr, &pos) != 0) {
    // The parser may hand back memory although it failed. The cursor never takes it over, so it
    // must be released here.
    if (mem) disposeparsemem(mem);
    sqlSetErrRecord e;
    e.code = kErrSqlSyntax;
    CallBackSQL(kSqlSetErr, &e);
    return -1;
  }
  c.tree = tree;
  c.mem = mem;
  c.pulls.clear();
  // The first successful prepare of a session calls the host's routine. The flag is set before the
  // call, so a prepare reached from inside it would not call again.
  if (!c.session->aligned && gConvTable) {
    c.session->aligned = true;
    gConvTable();
  }
  return 0;
}

int32_t doexecute(engcursor& c, S_SQLDA* da, const char* channel) {
  if (!c.session->loggedon) return -1;
  // With nothing prepared there is nothing to run, and that counts as success.
  if (!c.tree) return 0;
  current cur(c.session, channel);
  sqlbinds area;
  // Values are gathered before the old result is touched: when reading a bound value fails, an
  // open result stays open.
  if (const short r = mpxbindvalues(da, c.order, area)) return r;
  // A result left open serves a positioned update; any other is ended.
  const uint8_t kind = nget8(c.tree, 0);
  constexpr uint8_t kPositioned = sqlnode::kUpdatePosn;
  statementInfo info;
  info.tree = c.tree;
  // A positioned update works on the row of the cursor's open result, so it gets that handle.
  // Other statements start from 0, and a handle coming back then means a new result.
  info.handle = kind == kPositioned ? c.handle : 0;
  if (kind != kPositioned) endresult(c);
  // The engine finds the values by number. The area lives on this stack frame, so it is registered
  // just for the length of the call and removed before any return.
  info.zemraDA = sqlregister(&area);
  const short r = CallBackSQL(kSqlStatement, &info);
  sqlunregister(info.zemraDA);
  c.processed = info.rows;
  if (r != 0) return r;
  // After a positioned update the handle is still the open result's, so first, hasrows and columns
  // must stay as they are for the fetches that follow.
  if (info.handle && kind != kPositioned) {
    c.handle = info.handle;
    c.hasrows = true;
    c.first = true;
    sqlColCountRecord cc;
    cc.handle = c.handle;
    CallBackSQL(kSqlColCount, &cc);
    c.columns = cc.count;
  }
  return 0;
}

// Lays out a descriptor of n variables and rows-per-buffer 1.
void layout(engcursor& c, int16_t n) {
  // The vectors get their final size before the loop takes addresses of their elements; resizing
  // one afterwards would leave the descriptor pointing at freed memory.
  c.vars.assign(static_cast<size_t>(n), S_SQLVar{});
  c.lengths.assign(static_cast<size_t>(n), 0);
  c.large.assign(static_cast<size_t>(n), 0);
  c.indicators.assign(static_cast<size_t>(n), kIndValue);
  c.pointers.assign(static_cast<size_t>(n), nullptr);
  c.pulls.assign(static_cast<size_t>(n), pulling{});
  for (int16_t i = 0; i < n; ++i) {
    S_SQLVar& v = c.vars[static_cast<size_t>(i)];
    v.ctype = kCValueRef;
    v.elemsize = static_cast<int32_t>(sizeof(fldval*));
    v.lengths = &c.lengths[static_cast<size_t>(i)];
    v.large = &c.large[static_cast<size_t>(i)];
    v.indicators = &c.indicators[static_cast<size_t>(i)];
    // The data of a column is a slot holding a pointer to a value, which putvalue sets for each
    // row; hence the element size of one pointer.
    v.data = reinterpret_cast<uint8_t*>(&c.pointers[static_cast<size_t>(i)]);
  }
  c.da = S_SQLDA{};
  c.da.count = n;
  c.da.rowsperbuffer = 1;
  c.da.vars = c.vars.empty() ? nullptr : c.vars.data();
}

int32_t dodescribe(engcursor& c, mpxdescribe& rec, const char* channel) {
  // A null result with a return of 0 tells the host that the cursor has no columns, as after an
  // update.
  rec.result = nullptr;
  if (c.list) {
    layout(c, static_cast<int16_t>(c.list->columns));
  } else {
    if (!c.handle || c.columns <= 0) return 0;
    current cur(c.session, channel);
    layout(c, c.columns);
    for (int16_t i = 0; i < c.columns; ++i) {
      ResultColCall col;
      // The field is used both ways: it goes in as the column number, counted from 1, and comes
      // back as the column's type.
      col.type = i + 1;
      col.handle = c.handle;
      col.tree = c.tree;
      CallBackSQL(kSqlColInfo, &col);
      c.vars[static_cast<size_t>(i)].type = static_cast<int16_t>(col.type);
      c.vars[static_cast<size_t>(i)].decimals = static_cast<int16_t>(col.subtype);
    }
  }
  rec.result = &c.da;
  rec.allocate = 0;
  return 0;
}

// Puts one value into column i of the descriptor's row.
void putvalue(engcursor& c, int16_t i, fldval* v) {
  const size_t k = static_cast<size_t>(i);
  c.pointers[k] = v;
  c.large[k] = 0;
  c.lengths[k] = static_cast<int32_t>(sizeof(fldval*));
  if (!v || v->isnull()) {
    c.indicators[k] = kIndNull;
    c.lengths[k] = 0;
    return;
  }
  c.indicators[k] = kIndValue;
  if (travelsinpieces(*c.session, *v)) {
    // Announced: the host pulls it in pieces.
    c.pulls[k].value = *v;
    c.pulls[k].pos = 0;
    // A positive number here marks the column as large. For a picture of 3,000,000 bytes and no
    // row in the type table, large becomes 1,048,576 and the length 3,000,000.
    c.large[k] = piecesize(*c.session, v->gettype(), 0);
    c.lengths[k] = v->getbinlen();
  }
}

int32_t dofetch(engcursor& c, const mpxfetch&, const char* channel) {
  if (!c.session->loggedon) return c.handle ? -1 : kSqlEnd;
  if (c.list) {
    if (c.list->next >= c.list->rows.size()) {
      // The list goes at its end, and with it the values the last row's pointers refer to. A
      // further fetch finds neither list nor handle and returns -1.
      c.list.reset();
      return kSqlEnd;
    }
    // Taken by reference because putvalue keeps the addresses of these values; a copy would be
    // gone when this function returns.
    auto& row = c.list->rows[c.list->next++];
    // The smaller of the described columns and the row's values sets the limit, so neither side is
    // overrun.
    for (int16_t i = 0; i < c.da.count && i < static_cast<int16_t>(row.size()); ++i) putvalue(c, i, &row[static_cast<size_t>(i)]);
    c.da.rows = 1;
    c.da.current = 0;
    return 0;
  }
  if (!c.handle) return -1;
  current cur(c.session, channel);
  sqlFetchRecord f;
  f.handle = c.handle;
  if (!c.rowvarsnumber) c.rowvarsnumber = sqlregister(&c.rowvars);
  f.sqlda = c.rowvarsnumber;
  const short r = CallBackSQL(c.first ? kSqlFetchFirst : kSqlFetchNext, &f);
  c.first = false;
  if (r != 0) {
    const bool end = f.endOfData != 0;
    // The statement is ended at the end of the data and on an error alike; the flag kept above
    // then decides between kSqlEnd and -1.
    endresult(c);
    if (end) {
      sqlSetErrRecord e;
      CallBackSQL(kSqlSetErr, &e);
      return kSqlEnd;
    }
    return -1;
  }
  for (int16_t i = 0; i < c.da.count && i < static_cast<int16_t>(c.rowvars.vars.size()); ++i)
    putvalue(c, i, c.rowvars.vars[static_cast<size_t>(i)]);
  c.da.rows = 1;
  c.da.current = 0;
  return 0;
}

int32_t dopull(engcursor& c, mpxpull& rec) {
  // Columns count from 0 here. The pulls are empty until a describe has laid them out, so an
  // earlier pull is refused.
  if (rec.column < 0 || static_cast<size_t>(rec.column) >= c.pulls.size()) return -1;
  pulling& p = c.pulls[static_cast<size_t>(rec.column)];
  uchar* data = nullptr;
  int32_t n = 0;
  // Declared outside the branches so that it still holds the value's memory while the bytes are
  // copied below.
  hptrlock lock;
  if (p.value.gettype() == kCharacter) {
    uchar cs = 0;
    p.value.getchar(data, n, lock, cs, 0);
  } else {
    p.value.getbinary(data, n, lock);
  }
  // rec.length comes in as the room in the host's buffer and goes out as the bytes given. A value
  // of 2,500,000 bytes pulled with room for 1,048,576 gives 1,048,576, 1,048,576, 402,848 and then
  // 0.
  const int32_t left = n - p.pos;
  const int32_t give = rec.length < left ? rec.length : (left > 0 ? left : 0);
  if (give > 0) std::memcpy(rec.buffer, data + p.pos, static_cast<size_t>(give));
  p.pos += give;
  rec.length = give;
  if (give == 0 || p.pos >= n) {
    // The value is given whole; nothing of it stays here.
    if (p.pos >= n && give < rec.length) p.value = qnil;
  }
  return 0;
}

// Catalogue lists: tables, columns and keys as rows of values.
void catalogueof(engcursor& c, short call, const char* table) {
  c.list = std::make_unique<catalogue>();
  uint32_t first = 0;
  // Serves twice: it selects how a node is read in the loop and tells the engine at the end which
  // kind of list to free.
  int which = 1;
  if (call == kSqlGetTables) {
    sqlTablesRecord rec;
    CallBackSQL(kSqlGetTables, &rec);
    first = rec.first;
    c.list->columns = 1;
  } else if (call == kSqlGetColumns) {
    sqlColumnsRecord rec;
    std::snprintf(rec.table, sizeof rec.table, "%s", table ? table : "");
    CallBackSQL(kSqlGetColumns, &rec);
    first = rec.first;
    c.list->columns = 7;
    which = 2;
  } else {
    sqlKeysRecord rec;
    std::snprintf(rec.table, sizeof rec.table, "%s", table ? table : "");
    CallBackSQL(kSqlGetKeys, &rec);
    first = rec.first;
    c.list->columns = 3;
    which = 4;
  }
  // Reads four bytes, lowest first, whatever the machine's own order: 16, 1, 0, 0 gives 16 + 256 =
  // 272.
  auto get32 = [](const uint8_t* p) {
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
  };
  // Each node starts with the number of the next one, and 0 ends the chain. The rows hold their
  // own copies, so the engine's list can be freed after the loop.
  for (uint32_t n = first; n;) {
    const uint8_t* node = sqlcatnode(n);
    if (!node) break;
    std::vector<fldval> row(static_cast<size_t>(c.list->columns));
    if (which == 1) {
      sqlsetchars(row[0], std::string(reinterpret_cast<const char*>(node + 5), node[4]));
    } else if (which == 2) {
      sqlsetchars(row[0], std::string(reinterpret_cast<const char*>(node + 5), node[4]));
      finfotype f;
      f.type = node[260];
      f.length = get32(node + 262);
      f.subtype = static_cast<short>(get32(node + 266));
      sqlsetchars(row[1], GetSQLTypeForFinfo(f));
      row[2].setlong(f.length);
      row[3].setlong(f.type == kNumber ? f.subtype : 0);
      sqlsetchars(row[4], sqlresource(node[270] ? 8756 : 8757));
      sqlsetchars(row[5], node[271] ? sqlresource(8758) : std::string());
      sqlsetchars(row[6], std::string(reinterpret_cast<const char*>(node + 273), node[272]));
    } else {
      // Key nodes hold texts ended by a zero byte, unlike the table and column nodes, whose texts
      // follow a length byte.
      sqlsetchars(row[0], std::string(reinterpret_cast<const char*>(node + 4)));
      sqlsetchars(row[1], std::string(reinterpret_cast<const char*>(node + 132)));
      row[2].setlong(node[260] | (node[261] << 8));
    }
    c.list->rows.push_back(std::move(row));
    n = static_cast<uint32_t>(get32(node));
  }
  sqlDispMemRecord free;
  free.what = static_cast<int16_t>(which);
  CallBackSQL(kSqlDispMem, &free);
}

int32_t dotypetext(const mpxtypetext& rec) {
  if (!rec.type || !rec.buffer) return -1;
  finfotype f;
  f.type = rec.type->type;
  f.subtype = rec.type->subtype;
  f.length = rec.type->length;
  std::string t = GetSQLTypeForFinfo(f);
  // The length is added for character types alone: a length of 50 appends "(50)".
  if (f.type == kCharacter) t += "(" + std::to_string(f.length) + ")";
  std::snprintf(rec.buffer, kMpxTypeTextMax + 1, "%s", t.c_str());
  return 0;
}

int32_t doinfo(engcursor* c, S_MPXInfoType& info, const char* channel) {
  std::snprintf(info.text, sizeof info.text, "%s", kBanner);
  if (!c) return 0;
  current cur(c->session, channel);
  // Read while the session's group is current, since the error status belongs to the group.
  sqlErrRecord e;
  CallBackSQL(kSqlGetErr, &e);
  info.columns = c->columns;
  info.processed = c->processed;
  info.third = e.code;
  std::snprintf(info.message, sizeof info.message, "%s", e.code ? sqlhandletext(e.text) : "OK");
  info.number = c->hasrows ? 1 : 0;
  return 0;
}

int32_t doresultnames(engcursor& c, mpxoneresult result, const char* channel) {
  if (!result || !c.handle) return 0;
  current cur(c.session, channel);
  for (int16_t i = 0; i < c.columns; ++i) {
    ResultColCall col;
    col.type = i + 1;
    col.handle = c.handle;
    col.tree = c.tree;
    CallBackSQL(kSqlColInfo, &col);
    finfotype f;
    f.type = col.type;
    f.subtype = static_cast<short>(col.subtype);
    f.length = col.length;
    // Must live until the host's callback returns, as r.name points into it.
    const std::string name = sqlhandletext(col.name);
    S_ResultInfo r;
    r.name = name.c_str();
    r.type = kResTypeNames + static_cast<int32_t>(GetFinfoForSQLType(GetSQLTypeForFinfo(f), f));
    r.length = static_cast<uint32_t>(col.length > 0 ? col.length : 0);
    r.decimals = col.subtype > 0 ? col.subtype : 0;
    r.nulls = col.nulls;
    // An answer other than 0 from the host stops the listing and becomes the result of the
    // message.
    if (const int a = result(i + 1, &r)) return a;
  }
  return 0;
}

// The single door for all messages. The first switch takes those that can be answered without a
// cursor; the rest are refused with -1 when there is none. Message numbers unknown to both
// switches return 0.
int32_t entry(int16_t message, void** context, mpxcallblock* block) {
  auto* c = context ? static_cast<engcursor*>(*context) : nullptr;
  const char* channel = block ? block->channel : "";
  void* data = block ? block->data : nullptr;
  switch (message) {
    case kMpxOpen: return doopen(context, static_cast<engcursor*>(data));
    case kMpxInit:
      if (data) gConvTable = static_cast<mpxstart*>(data)->convtable;
      return 0;
    case kMpxUnload: return 0;
    case kMpxVersion: return kMpxInterfaceVersion;
    case kMpxChunkMode: return 0;
    case kMpxTextRequest: {
      auto* rec = static_cast<mpxtextrequest*>(data);
      if (!rec || !rec->buffer) return 0;
      std::snprintf(rec->buffer, kMpxTextRequestMax, "%s", rec->code == kMpxTextBindMarker ? "[][]" : "");
      return 0;
    }
    case kMpxAlign: {
      auto* rec = static_cast<mpxalign*>(data);
      if (!c || !rec || !rec->row) return 0;
      engsession& s = *c->session;
      // A row of the same type and subtype is replaced, which keeps the pairs unique; a new one is
      // added while there is room and otherwise ignored.
      for (int16_t i = 0; i < s.typecount; ++i)
        if (s.types[i].type == rec->row->type && s.types[i].subtype == rec->row->subtype) {
          s.types[i] = *rec->row;
          return 0;
        }
      if (s.typecount < SQLTypeTable::kRows) s.types[s.typecount++] = *rec->row;
      return 0;
    }
    default: break;
  }
  if (!c) return -1;
  engsession& s = *c->session;
  switch (message) {
    case kMpxLogon: return data ? dologon(s, *static_cast<mpxlogon*>(data)) : -1;
    case kMpxLogoff: return dologoff(s);
    case kMpxClose: return doclose(context);
    case kMpxReset: {
      current cur(&s, channel);
      clearcursor(*c);
      return 0;
    }
    case kMpxInfo: return data ? doinfo(c, *static_cast<S_MPXInfoType*>(data), channel) : 0;
    case kMpxBatchSize: return 0;
    case kMpxCommit: case kMpxRollback: case kMpxAutoCommit: return dowork(s, message, data, channel);
    case kMpxTables: case kMpxColumns: case kMpxKeys: {
      if (!s.loggedon) return -1;
      current cur(&s, channel);
      // Has to come before the list is made, because clearcursor drops any list the cursor holds.
      clearcursor(*c);
      if (message == kMpxTables) catalogueof(*c, kSqlGetTables, nullptr);
      else if (message == kMpxColumns) catalogueof(*c, kSqlGetColumns, static_cast<const char*>(data));
      else catalogueof(*c, kSqlGetKeys, data ? static_cast<mpxkeys*>(data)->table : "");
      return 0;
    }
    case kMpxViews: {
      current cur(&s, channel);
      clearcursor(*c);
      // Views are answered as a list of one column and no rows: describe finds the column and the
      // first fetch returns kSqlEnd.
      c->list = std::make_unique<catalogue>();
      c->list->columns = 1;
      return 0;
    }
    case kMpxTypeText: return data ? dotypetext(*static_cast<mpxtypetext*>(data)) : -1;
    case kMpxServer: {
      auto* rec = static_cast<mpxtextcall*>(data);
      if (!rec) return -1;
      const std::string asked = upper(rec->text ? rec->text : "");
      std::string answer;
      if (asked == "VERSION") answer = kBanner;
      else if (asked == "VENDORAPI") answer = "ZMSQL 4";
      std::snprintf(rec->answer, sizeof rec->answer, "%s", answer.c_str());
      if (rec->length) *rec->length = static_cast<int32_t>(answer.size());
      return 0;
    }
    case kMpxUnknownKey: return -8;
    case kMpxResultNames: return doresultnames(*c, reinterpret_cast<mpxoneresult>(data), channel);
    case kMpxPrepare: return data ? doprepare(*c, *static_cast<mpxprepare*>(data), channel) : -1;
    // The descriptor may be null here, for a statement without bound values; mpxbindvalues then
    // leaves the area empty.
    case kMpxExecute: return doexecute(*c, static_cast<S_SQLDA*>(data), channel);
    case kMpxDescribe: return data ? dodescribe(*c, *static_cast<mpxdescribe*>(data), channel) : -1;
    case kMpxFetch: return data ? dofetch(*c, *static_cast<mpxfetch*>(data), channel) : -1;
    case kMpxPull: return data ? dopull(*c, *static_cast<mpxpull*>(data)) : -1;
    default: return 0;
  }
}

}  // namespace

mpxentry sqlengineexternal() { return &entry; }

// Builds one value per marker, in text order, so the engine can take them by position. An error
// from reading a large value leaves the area partly filled.
short mpxbindvalues(S_SQLDA* da, const std::vector<int16_t>& order, sqlbinds& area) {
  area.vars.clear();
  if (!da) return 0;
  int16_t last = 0;
  for (int16_t wanted : order) {
    S_SQLVar* var = nullptr;
    int16_t column = 0;
    for (int16_t i = 0; i < da->count; ++i) {
      const int16_t b = da->vars[i].bindnum;
      // A numbered marker takes the variable with that number; a marker of 0 takes the first one
      // numbered above the last used. With variables 1, 2, 3 and order 2, 0, 1, the markers get 2,
      // 3 and 1.
      if (wanted ? b == wanted : b > last) {
        var = &da->vars[i];
        column = i;
        break;
      }
    }
    area.vars.emplace_back();
    fldval& v = area.vars.back();
    if (!var) {
      // A marker without a variable still takes its place as a null, or the values after it would
      // shift to the wrong markers.
      v.setnull(kCharacter, 0);
      continue;
    }
    last = var->bindnum;
    // The indicator is looked at first because large and lengths need not be current for a null
    // variable.
    if (var->indicators[0] == kIndNull) {
      v.setnull(var->type >= kCharacter ? var->type : kCharacter, 0);
    } else if (var->large[0] >= 1) {
      if (const short r = readlarge(da, column, *var, v)) return r;
    } else {
      DataToFval(nullptr, *var, column, 0, 0, 0, v);
      // Gives the value its field's type again where the transfer form changed it; values carried
      // as text stay text.
      if (var->type >= kCharacter && var->type != v.gettype() && var->ctype != kCText) v.conv(var->type, 0);
    }
  }
  return 0;
}

