// The old-style module of the built-in SQL engine: an SQL external in a
// bundle, entered through "sqlmain" by the SQL channels of methods. Each
// channel is a cursor of a session (one logon to a data file); the text
// is parsed in the program and run with the channel's bind descriptor
// (values, never SQL text); catalogue lists go to the host in one fetch,
// statement results as references to the engine's values, a row a fetch.
// The engine is reached only through the call the host puts in every call
// block, with the records of the SDK.

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dams/common/zmsqltypes.h"
#include "sdk/extcomp.h"
#include "sdk/sdkstr.h"
#include "sdk/sqlext.h"
#include "sdk/xcomp.h"

namespace {

// Answers of the entry.
constexpr int32_t kDone = 0, kFailed = -1, kNoMemory = -3, kNoMoreRows = -5, kUnknown = -8;
constexpr int32_t kInterfaceLevel = 4;
// Engine errors the module sets or reads.
constexpr int16_t kErrParse = 8827, kErrNative = 8801;
constexpr const char* kBanner = "ZemraSQL DAM - May 31 2006 14:36:05 ";
constexpr const char* kVendorApi = "Zemra 3.5 API";
// The host's type and catalogue texts (message string numbers).
enum : int32_t {
  kTypeNull = 8756, kTypeNotNull = 8757, kTypeIndexed = 8758, kTypeText = 8760, kTypeNational = 8761,
  kTypeNumber = 8762, kTypeBoolean = 8763, kTypeDate = 8764, kTypeTime = 8765, kTypeSequence = 8766,
  kTypePicture = 8767, kTypeBinary = 8768, kTypeDateTime = 8769, kTypeOther = 8772, kTypeTinyInt = 8774,
  kTypeShortNumber = 8775, kTypeInteger = 8776, kTypeFloat = 8777, kTypeCharacter = 8778, kTypeList = 8779,
  kTypeObject = 8782,
};
// The session's result modes, told to the host's conversion routine.
enum : uint16_t { kModeStatement = 0, kModeTables = 1, kModeColumns = 2, kModeKeys = 3, kModePrepared = 4,
                  kModeNone = 0xFFFF };
// Fetch directions of message 5.
enum : int16_t { kFetchNext0 = 0, kFetchNext1 = 1, kFetchPrior = 2, kFetchFirst = 3, kFetchLast = 4,
                 kFetchAgain = 5 };
// Engine calls past the DAM's own: the other fetch directions.
constexpr int16_t kSqlFetchPrior = 15, kSqlFetchLast = 16;
// Kinds of engine memory released with call 0.
constexpr int16_t kMemTables = 1, kMemColumns = 2, kMemKeys = 4, kMemRow = 5;
// Widths of catalogue columns.
constexpr int32_t kNameWidth = 255, kKeyWidth = 128, kLongWidth = 4;
// Compared by DoPrepare with the length of the text after its end mark is added, so a text of 532
// characters that gets " ;" reaches it.
constexpr int32_t kPreparedQuirkLength = 534;

// While a cursor's kind is not none, DoDescribe, DoFetch and DoResultNames serve the list and
// leave a statement result alone; none sends them to the statement's handle.
enum class listkind { none, tables, views, columns, keys };

// What the module keeps for the host between calls (its own word).
struct sharedblock {
  // Taken from the call block by sqlmain before the message is handled. While it is null,
  // CallBackSQL answers kFailed without reaching the engine.
  mpxdamcall damcall = nullptr;
  // Stays null until message kMpxInit brings it; SetConvTable skips a null routine, so a mode
  // change before that is stored but told to no one.
  mpxconvtable convtable = nullptr;
};
// The same block the host's call block refers to, set again by sqlmain on entry so that the
// functions below can use it without a parameter. It is null outside a load, hence the tests in
// CallBackSQL and setmode.
sharedblock* gShared = nullptr;

struct cursor;

// Shared by the cursors opened from one another. DoOpen creates it with its first cursor and
// DoClose deletes it with its last, so a cursor's owner is valid for the cursor's whole life.
struct session {
  bool loggedon = false;
  std::vector<cursor*> cursors;  // the first is the newest
  std::string user, host;
  // Passed by address with each engine call. Nothing here gives it a value other than null, so the
  // engine must set it at logon; DoLogon checks for that.
  void* channel = nullptr;       // the engine's channel
  // The last range mode from 2 to 5 that a message 28 named. A request with mode 1 means this one,
  // so 1 itself must not be stored here.
  int16_t rangemode = 2;
  // Starts at a value no result uses, so the first setmode differs from it and the host is told.
  uint16_t resultmode = kModeNone;
  // DoCommand clears the code and its text before it runs a session's message, except for the
  // information message, which reads them.
  int16_t nativecode = 0;        // the last engine error
  std::string nativetext;
};

// A catalogue cell: a text, a number or a host text number.
struct cell {
  std::string text;
  int32_t number = 0;
  bool isnull = false;
};

// Holds at most one parsed text, one open result and one catalogue list. The handle, the parse
// memory and the descriptor are dropped by separate functions because a positioned result has to
// outlive the text that made it.
struct cursor {
  session* owner = nullptr;
  // The engine's row count of the last run, or the number of entries of the last catalogue list.
  int32_t rows = 0;
  int16_t columns = 0;
  listkind list = listkind::none;
  // While true, the next statement fetch starts at the first row whatever direction the host asks
  // for.
  bool first = true;
  bool open = false;
  // True when the engine may hold memory for a fetched row, which DoFetch releases before it moves
  // on.
  bool fetched = false;
  bool hasrows = false;
  // While this is set, DoClear leaves the handle open, so a new text can be parsed into the cursor
  // and still act on the current row.
  bool positioned = false;  // the result is FOR UPDATE or serves a positioned update
  uint32_t tree = 0;
  // The engine's parse memory behind the tree. The cursor owns it from a successful DoParse until
  // droptree gives it back.
  void* memory = nullptr;
  uint8_t kind = 0;
  bool forupdate = false;
  // The engine's statement handle, 0 when there is none.
  uint32_t handle = 0;
  std::vector<int16_t> order;  // the bind numbers of the text's markers
  // Rows of cells in the column order DoDescribe lays out. The one fetch that delivers them
  // empties this, and an empty list is how the next fetch knows that it is at the end.
  std::vector<std::vector<cell>> catalogue;
  // The descriptor given to the host and its buffers.
  bool described = false;
  // Holds pointers into the vectors below. They must not be resized between column() and
  // dropdescriptor(), or the host would read freed memory.
  S_SQLDA da;
  std::vector<S_SQLVar> vars;
  // The outer index is the column and the inner one the row, as for the indicators and the large
  // lengths.
  std::vector<std::vector<int32_t>> lengths;
  std::vector<std::vector<uint16_t>> indicators;
  std::vector<std::vector<int32_t>> large;
  std::vector<std::vector<uint8_t>> data;
  // The engine writes the value pointers here through fetchvars, which point at these elements.
  // Both are sized together in DoDescribe and are not part of what dropdescriptor clears.
  std::vector<DAMsqlSlot> slots;  // the engine's row
  std::vector<DAMsqlVar> fetchvars;
  DAMsqlDA fetchda;
};

// ---------------------------------------------------------------- the engine

// One engine call on the session's channel; an error it reports stays
// with the session for message 9.
int16_t CallBackSQL(session& s, int16_t number, void* data) {
  if (!gShared || !gShared->damcall) return kFailed;
  int16_t code = 0;
  str255 text;
  // The channel goes by address, so a logon can fill it in. The error code is separate from the
  // answer r: a call that reports no code leaves the session's earlier error in place.
  const int16_t r = gShared->damcall(number, &s.channel, data, &code, &text);
  if (code) {
    s.nativecode = code;
    s.nativetext.assign(reinterpret_cast<const char*>(text.cString()), text.len());
  }
  return r;
}

// Sets the error in the engine and in the session. The session's code is written after the call
// because CallBackSQL may itself store a code. With a nonzero code the text stays as the engine
// last gave it; with 0 both are cleared.
void seterror(session& s, int16_t code) {
  int16_t c = code;
  CallBackSQL(s, kDamSqlSetErr, &c);
  if (code) {
    s.nativecode = code;
  } else {
    s.nativecode = 0;
    s.nativetext.clear();
  }
}

void endhandle(session& s, uint32_t handle) {
  // The handle itself travels as the pointer value, not the address of a variable as in
  // releasememory. A handle of 0 is skipped, so callers need not test it.
  if (handle) CallBackSQL(s, kDamSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}

void releasememory(session& s, int16_t kind) { CallBackSQL(s, kDamSqlDispMem, &kind); }

// The host's conversion-table routine, told that the result mode changed.
void SetConvTable(mpxconvtable routine) {
  if (routine) routine();
}

void setmode(session& s, uint16_t mode) {
  if (s.resultmode == mode) return;
  // Stored before the host is told, so that a message 28 that follows from the host's routine
  // already reads the new mode.
  s.resultmode = mode;
  if (gShared) SetConvTable(gShared->convtable);
}

// ---------------------------------------------------------------- cursors

void droptree(cursor& c) {
  // Releasing goes through the owner's channel, so a cursor has to drop its tree while its session
  // still exists.
  if (c.memory) CallBackSQL(*c.owner, kDamSqlDispParseMem, c.memory);
  c.memory = nullptr;
  c.tree = 0;
  // The kind, the update flag and the marker order describe the tree just dropped. If they stayed,
  // DoExec could take the next run for a positioned update or pass bind numbers of another text.
  c.kind = 0;
  c.forupdate = false;
  c.order.clear();
}

// Clears the pointers in the descriptor together with the buffers they point to. With described
// false, DoFetch refuses until DoDescribe has laid out new buffers.
void dropdescriptor(cursor& c) {
  c.described = false;
  c.da = S_SQLDA{};
  c.vars.clear();
  c.lengths.clear();
  c.indicators.clear();
  c.large.clear();
  c.data.clear();
}

void clearlists(cursor& c) {
  c.catalogue.clear();
  c.list = listkind::none;
}

// Empties the cursor for its next use: the lists, the tree and the descriptor go in any case, the
// open result only when no positioned update may still need it. A caller that wants the handle
// closed regardless sets positioned to false first, as DoClose does.
void DoClear(cursor& c) {
  clearlists(c);
  droptree(c);
  dropdescriptor(c);
  if (!c.positioned) {
    endhandle(*c.owner, c.handle);
    c.handle = 0;
    c.open = false;
  }
  c.hasrows = false;
}

// With a reference cursor the new one joins that cursor's session and shares its logon; without
// one it gets a session of its own, still logged off. The context word is written only on success.
int32_t DoOpen(void** context, cursor* reference) {
  auto* c = new (std::nothrow) cursor();
  if (!c) return kNoMemory;
  if (reference) {
    c->owner = reference->owner;
  } else {
    c->owner = new (std::nothrow) session();
    if (!c->owner) {
      // Without a session the cursor could not be used or closed, so it is freed before the
      // failure is answered.
      delete c;
      return kNoMemory;
    }
  }
  c->owner->cursors.insert(c->owner->cursors.begin(), c);
  *context = c;
  return kDone;
}

// Ends the results of all the session's cursors, not just of the one that got the message. Answers
// done at once when nothing was logged on, which lets DoLogon and DoClose call it unconditionally.
int32_t DoLogoff(session& s) {
  if (!s.channel && !s.loggedon) return kDone;
  for (cursor* c : s.cursors) {
    clearlists(*c);
    // The handles must end before the logoff below, since ending them needs the channel.
    endhandle(s, c->handle);
    c->handle = 0;
    c->open = false;
    c->positioned = false;
  }
  const int16_t r = s.channel ? CallBackSQL(s, kDamSqlLogoff, nullptr) : 0;
  // The channel is forgotten even when the engine reports an error; that error is still the
  // answer.
  s.channel = nullptr;
  s.loggedon = false;
  return r;
}

int32_t DoLogon(session& s, const mpxlogon& rec) {
  // A second logon on the same session first ends the earlier one and with it the results of its
  // cursors.
  DoLogoff(s);
  s.user = rec.user ? rec.user : "";
  s.host = rec.host ? rec.host : "";
  // An empty host becomes ".". The local copy is there because the engine call takes a pointer to
  // writable data.
  std::string name = s.host.empty() ? "." : s.host;
  const int16_t r = CallBackSQL(s, kDamSqlLogon, name.data());
  // A logon the engine refused leaves the session logged off.
  s.loggedon = r == 0 && s.channel;
  return r;
}

int32_t DoClose(void** context) {
  auto* c = static_cast<cursor*>(*context);
  session* s = c->owner;
  // Makes DoClear end the handle of a FOR UPDATE result too, which it would otherwise leave open.
  c->positioned = false;
  DoClear(*c);
  auto& list = s->cursors;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == c) {
      list.erase(it);
      break;
    }
  // Comes after DoClear, which needs the cursor's owner, and after the removal from the list, so
  // that the DoLogoff below does not walk over a deleted cursor.
  delete c;
  *context = nullptr;
  // The last cursor takes the session with it. The logoff comes first because it uses the
  // session's channel.
  if (list.empty()) {
    DoLogoff(*s);
    delete s;
  }
  return kDone;
}

// ---------------------------------------------------------------- text

// The end mark: a text not ending with ";" gets ";" when it is one
// character long or its next-to-last character is a quote, else " ;".
std::string endmarked(const char* text, int32_t length) {
  std::string t(text ? text : "", static_cast<size_t>(length > 0 ? length : 0));
  // A zero byte ends the text even when the given length goes past it.
  if (const size_t nul = t.find('\0'); nul != std::string::npos) t.resize(nul);
  const size_t n = t.size();
  // An empty text stays empty and gets no end mark.
  if (n == 0 || t[n - 1] == ';') return t;
  // For example "a" becomes "a;", "x=''" becomes "x='';" because its next-to-last character is a
  // quote, and "select 1" becomes "select 1 ;".
  if (n == 1 || t[n - 2] == '\'') t += ';';
  else t += " ;";
  return t;
}

// Overwrites the cursor's tree fields without releasing them, so the caller must have dropped the
// old tree; DoStatement does it directly and DoPrepare through DoClear. On failure the cursor is
// left without a tree.
int32_t DoParse(cursor& c, const std::string& text) {
  session& s = *c.owner;
  std::vector<int16_t> order;
  // Rewrites the text for the engine's parser and fills order with the bind number of each marker.
  // The string has to live until the parse call below returns, as the record only points to it.
  const std::string parsed = mpxparsertext(text.data(), static_cast<int32_t>(text.size()), order);
  DAMparseRecord rec;
  rec.text = reinterpret_cast<const uint8_t*>(parsed.data());
  rec.length = static_cast<int32_t>(parsed.size());
  const int16_t r = CallBackSQL(s, kDamSqlParse, &rec);
  if (r != 0 || !rec.tree) {
    // The engine can leave parse memory behind although the parse failed. The cursor never takes
    // it over in that case, so it is given back here, and before seterror, so that an error from
    // this call cannot replace the parse error.
    if (rec.memory) CallBackSQL(s, kDamSqlDispParseMem, rec.memory);
    seterror(s, kErrParse);
    return kFailed;
  }
  c.tree = rec.tree;
  c.memory = rec.memory;
  c.kind = rec.kind;
  c.forupdate = rec.forUpdate != 0;
  c.order = std::move(order);
  return kDone;
}

// Message 3: the text parsed into the cursor, which keeps the tree so that
// message 4 runs it.
int32_t DoStatement(cursor& c, const mpxprepare& rec) {
  if (!c.owner->loggedon) return kFailed;
  clearlists(c);
  droptree(c);
  dropdescriptor(c);
  // A positioned result keeps its place, so the fetch after a positioned update goes on from the
  // current row instead of starting again.
  if (!c.positioned) c.first = true;
  return DoParse(c, endmarked(rec.text, rec.length));
}

int32_t DoPrepare(cursor& c, const mpxprepare& rec) {
  if (!c.owner->loggedon) return kFailed;
  DoClear(c);
  std::string text = endmarked(rec.text, rec.length);
  // The length is compared after the end mark has been added. A text of exactly this length gets a
  // second blank after its first one and goes to the parser one character longer; 533 or 535
  // characters stay as they are.
  if (text.size() == static_cast<size_t>(kPreparedQuirkLength)) {
    const size_t blank = text.find(' ');
    if (blank != std::string::npos) text.insert(blank + 1, 1, ' ');
  }
  c.first = true;
  if (const int32_t r = DoParse(c, text)) return r;
  // Set only after a successful parse, so a text that failed leaves the host's conversion table as
  // it was. DoDescribe later changes the mode to that of the result.
  setmode(*c.owner, kModePrepared);
  return kDone;
}

// ---------------------------------------------------------------- execute

int32_t DoExec(cursor& c, S_SQLDA* binds) {
  session& s = *c.owner;
  if (!s.loggedon) return kFailed;
  const bool posupdate = c.kind == kDamSqlKindPosUpdate;
  // A positioned update works on the row of the result already open on this cursor, so that handle
  // is kept; for other kinds the old result is ended before the new run.
  if (c.handle && posupdate) {
    c.positioned = true;
  } else {
    endhandle(s, c.handle);
    c.handle = 0;
    c.positioned = false;
    c.open = false;
  }
  if (!c.tree) return kDone;
  DAMstatementHostDA rec;
  rec.info.tree = c.tree;
  // The field works both ways: a positioned update passes the handle of its result, and after a
  // select it holds the new one.
  rec.info.handle = posupdate ? c.handle : 0;
  rec.binds = binds;
  // The bind numbers and their count go along so the engine can match the text's markers with the
  // descriptor's values. The array belongs to the cursor.
  rec.order = c.order.empty() ? nullptr : c.order.data();
  rec.count = static_cast<int16_t>(c.order.size());
  const bool select = c.kind == kDamSqlKindSelect;
  if (select) c.hasrows = true;
  const int16_t r = CallBackSQL(s, kDamSqlStatementDA, &rec);
  c.rows = rec.info.rows;
  // A statement without a result stops here, and so does a failed one. For a positioned update
  // this leaves the kept handle and the position in its rows as they were.
  if (r != 0 || !select || !rec.info.handle) return r;
  DAMsqlColCount cc;
  cc.handle = rec.info.handle;
  if (const int16_t e = CallBackSQL(s, kDamSqlColCount, &cc)) {
    // The new handle is not yet in the cursor, so nothing else would end it.
    endhandle(s, rec.info.handle);
    return e;
  }
  c.handle = rec.info.handle;
  c.columns = cc.count;
  c.open = true;
  // A FOR UPDATE result is protected from DoClear from now on, since a later text on this cursor
  // may update its current row.
  c.positioned = c.forupdate;
  c.first = true;
  c.fetched = false;
  c.described = false;
  return kDone;
}

// ---------------------------------------------------------------- describe

// Lays out n variables of rows rows each.
void layout(cursor& c, int16_t n, int32_t rows) {
  dropdescriptor(c);
  const size_t k = static_cast<size_t>(n);
  // At least one row, so that an empty list still gets real buffers.
  const size_t r = static_cast<size_t>(rows > 0 ? rows : 1);
  c.vars.assign(k, S_SQLVar{});
  c.lengths.assign(k, std::vector<int32_t>(r, 0));
  c.indicators.assign(k, std::vector<uint16_t>(r, kIndValue));
  c.large.assign(k, std::vector<int32_t>(r, 0));
  c.data.assign(k, {});
  c.da.count = n;
  c.da.rowsperbuffer = static_cast<int32_t>(r);
  c.da.vars = c.vars.empty() ? nullptr : c.vars.data();
  c.described = true;
}

void column(cursor& c, int16_t i, int16_t ctype, int32_t width, int16_t type = 0) {
  const size_t k = static_cast<size_t>(i);
  S_SQLVar& v = c.vars[k];
  v.type = type;
  v.ctype = ctype;
  // Texts get one byte more for the closing zero. A name column of width 255 has elements of 256
  // bytes, and with 12 rows its buffer is 3072 bytes.
  v.elemsize = width + (ctype == kCText ? 1 : 0);
  c.data[k].assign(static_cast<size_t>(v.elemsize) * static_cast<size_t>(c.da.rowsperbuffer), 0);
  v.lengths = c.lengths[k].data();
  v.indicators = c.indicators[k].data();
  v.large = c.large[k].data();
  v.data = c.data[k].data();
}

// Gives the host a descriptor whose buffers belong to the cursor and stay in place until the next
// dropdescriptor. A null result with the answer done means that there is nothing to describe.
int32_t DoDescribe(cursor& c, mpxdescribe& rec) {
  session& s = *c.owner;
  rec.result = nullptr;
  // The buffers get room for the whole list because fetchcatalogue hands it over in a single
  // fetch.
  const int32_t n = static_cast<int32_t>(c.catalogue.size());
  switch (c.list) {
    case listkind::views: dropdescriptor(c); return kDone;
    case listkind::keys:
      setmode(s, kModeKeys);
      layout(c, 3, n);
      column(c, 0, kCText, kKeyWidth);
      column(c, 1, kCText, kKeyWidth);
      column(c, 2, kCLong, kLongWidth);
      break;
    case listkind::tables:
      setmode(s, kModeTables);
      layout(c, 1, n);
      column(c, 0, kCText, kNameWidth);
      break;
    case listkind::columns:
      setmode(s, kModeColumns);
      layout(c, 7, n);
      // These three loops must match the cell order in DoGetColumns: 0 and 6 are texts, 1, 4 and 5
      // numbers of host texts, 2 and 3 plain numbers.
      for (int16_t i : {0, 6}) column(c, i, kCText, kNameWidth);
      for (int16_t i : {1, 4, 5}) column(c, i, kCResource, kLongWidth);
      for (int16_t i : {2, 3}) column(c, i, kCLong, kLongWidth);
      break;
    case listkind::none: {
      if (!c.handle || !c.open || c.columns <= 0) return kDone;
      setmode(s, kModeStatement);
      // One row is enough here, since a fetch brings a single row and each element is just a
      // pointer to the engine's value.
      layout(c, c.columns, 1);
      c.slots.assign(static_cast<size_t>(c.columns), DAMsqlSlot{});
      c.fetchvars.assign(static_cast<size_t>(c.columns), DAMsqlVar{});
      for (int16_t i = 0; i < c.columns; ++i) {
        DAMresultCol col;
        // On the way in this field carries the column number, counted from 1; after the call it
        // holds the column's type, which is read below.
        col.type = i + 1;
        col.handle = c.handle;
        col.tree = c.tree;
        if (const int16_t r = CallBackSQL(s, kDamSqlColInfo, &col)) {
          // Columns laid out so far are dropped, so a fetch cannot run on half a descriptor.
          dropdescriptor(c);
          if (r == kErrNative) {
            seterror(s, kErrNative);
            return kFailed;
          }
          return r;
        }
        column(c, i, kCValueRef, static_cast<int32_t>(sizeof(void*)), static_cast<int16_t>(col.type));
        c.vars[static_cast<size_t>(i)].decimals = static_cast<int16_t>(col.subtype);
        c.fetchvars[static_cast<size_t>(i)].column = static_cast<int16_t>(i + 1);
        // The slots were given their full size above and must not grow afterwards, or these
        // addresses would no longer hold.
        c.fetchvars[static_cast<size_t>(i)].slot = &c.slots[static_cast<size_t>(i)];
      }
      c.fetchda.count = c.columns;
      c.fetchda.vars = c.fetchvars.data();
      break;
    }
  }
  rec.result = &c.da;
  rec.allocate = 0;
  return kDone;
}

// ---------------------------------------------------------------- fetch

void putcell(cursor& c, int16_t i, int32_t row, const cell& v) {
  S_SQLVar& var = c.vars[static_cast<size_t>(i)];
  // Rows lie one after another in the column's buffer: row 3 of a text column with elements of 256
  // bytes starts at byte 768.
  uint8_t* at = var.data + static_cast<size_t>(row) * static_cast<size_t>(var.elemsize);
  if (v.isnull) {
    var.indicators[row] = kIndNull;
    var.lengths[row] = 0;
    return;
  }
  var.indicators[row] = kIndValue;
  if (var.ctype == kCText) {
    // Longer texts are cut so the closing zero fits: 300 characters in a 256-byte element keep
    // 255, and the length reports 255.
    const size_t n = std::min(v.text.size(), static_cast<size_t>(var.elemsize - 1));
    std::memcpy(at, v.text.data(), n);
    at[n] = 0;
    var.lengths[row] = static_cast<int32_t>(n);
  } else {
    std::memcpy(at, &v.number, sizeof v.number);
    var.lengths[row] = static_cast<int32_t>(sizeof v.number);
  }
}

// Needs two calls for a list with rows. The first copies all of them and empties the catalogue but
// keeps the list kind; the second finds it empty, releases the engine's memory for that kind and
// answers no more rows. A list that was empty from the start ends on the first call.
int32_t fetchcatalogue(cursor& c) {
  session& s = *c.owner;
  if (c.list == listkind::views) return kNoMoreRows;
  if (c.catalogue.empty()) {
    releasememory(s, c.list == listkind::tables ? kMemTables : c.list == listkind::columns ? kMemColumns : kMemKeys);
    clearlists(c);
    return kNoMoreRows;
  }
  // Tested after the end of the list, so the end is reported even when the host has not asked for
  // a description.
  if (!c.described) return kFailed;
  const int32_t n = static_cast<int32_t>(c.catalogue.size());
  // The buffers were laid out for fewer rows than the list now has; copying would write past their
  // end.
  if (n > c.da.rowsperbuffer) return kFailed;
  for (int32_t r = 0; r < n; ++r)
    for (int16_t i = 0; i < c.da.count && i < static_cast<int16_t>(c.catalogue[static_cast<size_t>(r)].size()); ++i)
      putcell(c, i, r, c.catalogue[static_cast<size_t>(r)][static_cast<size_t>(i)]);
  c.da.rows = n;
  c.da.current = 0;
  c.catalogue.clear();
  return kDone;
}

// Puts the cursor back to having no result. A further fetch then finds it closed and answers no
// more rows again instead of calling the engine. The row's memory is released while its handle
// still exists.
void endresult(cursor& c) {
  session& s = *c.owner;
  releasememory(s, kMemRow);
  endhandle(s, c.handle);
  c.handle = 0;
  c.open = false;
  c.hasrows = false;
  c.positioned = false;
  c.fetched = false;
}

int32_t DoFetch(cursor& c, const mpxfetch& rec) {
  session& s = *c.owner;
  // A cursor with neither a result nor a list is at its end, not in error.
  if (!s.loggedon || (!c.open && c.list == listkind::none)) return c.open ? kFailed : kNoMoreRows;
  if (c.list != listkind::none) return fetchcatalogue(c);
  if (!c.handle || !c.described) return kFailed;
  // The values given to the host with the last row live in this memory, so the host must be done
  // with them before it asks for another row. Direction 5 leaves them as they are.
  if (rec.direction != kFetchAgain && c.fetched) releasememory(s, kMemRow);
  int16_t op = 0;
  // The first fetch after a run ignores the direction. After that, direction 5 falls through to
  // the answer done and the descriptor still shows the current row.
  if (c.first) op = kDamSqlFetchFirst;
  else if (rec.direction == kFetchFirst) op = kDamSqlFetchFirst;
  else if (rec.direction == kFetchNext0 || rec.direction == kFetchNext1) op = kDamSqlFetchNext;
  else if (rec.direction == kFetchPrior) op = kSqlFetchPrior;
  else if (rec.direction == kFetchLast) op = kSqlFetchLast;
  else return kDone;
  c.first = false;
  DAMfetchRecord f;
  f.handle = c.handle;
  f.fetch = &c.fetchda;
  const int16_t r = CallBackSQL(s, op, &f);
  c.fetched = true;
  // An error closes the result just as the end of the data does; the host cannot go on fetching
  // after either.
  if (r != 0 || f.endOfData) {
    const bool end = f.endOfData != 0;
    endresult(c);
    if (end) {
      // Reaching the end is no error, so the code the engine may have set is cleared in both
      // places and the information message says "OK".
      seterror(s, 0);
      return kNoMoreRows;
    }
    return kFailed;
  }
  for (int16_t i = 0; i < c.da.count; ++i) {
    S_SQLVar& var = c.vars[static_cast<size_t>(i)];
    void* value = c.slots[static_cast<size_t>(i)].value;
    // The pointer itself is copied into the buffer, not the value behind it. A null pointer stands
    // for an SQL null and gets the null indicator and length 0.
    std::memcpy(var.data, &value, sizeof value);
    var.indicators[0] = value ? kIndValue : kIndNull;
    var.lengths[0] = value ? static_cast<int32_t>(sizeof value) : 0;
  }
  c.da.rows = 1;
  c.da.current = 0;
  return kDone;
}

// ---------------------------------------------------------------- catalogue

// The host's type constant of an engine type; the subtype and length as
// the result's description gives them.
int32_t map_type(int32_t type, int32_t& subtype, int32_t& length) {
  const int32_t places = subtype & zmsqltypes::kPlacesMask;
  const bool isshort = (subtype & zmsqltypes::kShortFlag) != 0;
  switch (type) {
    case kExtTypeCharacter: {
      const bool national = subtype == 1;
      subtype = -1;
      return national ? kTypeNational : kTypeCharacter;
    }
    case kExtTypeBoolean: subtype = -1; length = 1; return kTypeBoolean;
    case kExtTypeDate: {
      // The kind is in the low bits of the subtype: up to 2 is a date, 6 a time, and the others,
      // such as 4, a date with time.
      const int32_t k = subtype & zmsqltypes::kDateKindMask;
      subtype = length = -1;
      return k <= 2 ? kTypeDate : k == 6 ? kTypeTime : kTypeDateTime;
    }
    case 24: subtype = length = -1; return kTypeSequence;
    case kExtTypeNumber:
      subtype = places;
      // A short number without decimal places is reported as a whole number of 2 bytes; one with
      // places falls through to the 8-byte case.
      if (isshort && places == 0) {
        length = 2;
        return kTypeShortNumber;
      }
      length = 8;
      // A number of places above the fixed limit marks a floating number rather than a fixed one.
      return places <= zmsqltypes::kMaxFixedPlaces ? kTypeNumber : kTypeFloat;
    case kExtTypeInteger:
      subtype = places;
      // An integer type with decimal places is shown to the host as a number, but its length
      // remains that of the stored integer, 1 or 4.
      if (places != 0) {
        length = isshort ? 1 : 4;
        return kTypeNumber;
      }
      length = isshort ? 1 : 4;
      return isshort ? kTypeTinyInt : kTypeInteger;
    case kExtTypePicture: subtype = length = -1; return kTypePicture;
    case kExtTypeBinary: subtype = length = -1; return kTypeBinary;
    case kExtTypeList: subtype = length = -1; return kTypeList;
    case kExtTypeItemref: subtype = -1; return kTypeCharacter;
    case kExtTypeObject: subtype = length = -1; return kTypeObject;
    default: subtype = length = -1; return kTypeOther;
  }
}

// Hands the walk over a catalogue list its next node. The makers of lists copy the names they need
// into cells, so a cell does not depend on the engine's memory.
const uint8_t* catnode(session& s, uint32_t number) {
  DAMsqlLookup look;
  look.number = number;
  CallBackSQL(s, kDamSqlCatNode, &look);
  return static_cast<const uint8_t*>(look.data);
}

cell text(const std::string& t) { return cell{t, 0, false}; }
cell number(int32_t n) { return cell{{}, n, false}; }
cell nullcell() { return cell{{}, 0, true}; }

// A catalogue list made: its rows counted, for the next fetch.
int32_t cataloguelist(cursor& c, listkind kind, int16_t columns) {
  c.list = kind;
  c.columns = columns;
  c.rows = static_cast<int32_t>(c.catalogue.size());
  c.hasrows = c.rows > 0;
  return kDone;
}

int32_t DoGetTables(cursor& c) {
  session& s = *c.owner;
  if (!s.loggedon) return kFailed;
  DoClear(c);
  DAMsqlTables rec;
  if (const int16_t r = CallBackSQL(s, kDamSqlGetTables, &rec)) return r;
  zmsqltypes::walk(rec.first, [&s](uint32_t n) { return catnode(s, n); },
                   [&](const uint8_t* b) { c.catalogue.push_back({text(zmsqltypes::tablenode(b).name)}); });
  return cataloguelist(c, listkind::tables, 1);
}

int32_t DoGetColumns(cursor& c, const char* table) {
  session& s = *c.owner;
  if (!s.loggedon) return kFailed;
  DoClear(c);
  DAMsqlColumns rec;
  // A null table is passed as an empty name, and a name too long for the record is cut.
  std::snprintf(rec.table, sizeof rec.table, "%s", table ? table : "");
  if (const int16_t r = CallBackSQL(s, kDamSqlGetColumns, &rec)) return r;
  zmsqltypes::walk(rec.first, [&s](uint32_t n) { return catnode(s, n); }, [&](const uint8_t* b) {
    const zmsqltypes::catitem it = zmsqltypes::columnnode(b);
    // Copies, because map_type changes them. A date column, for example, comes back with -1 in
    // both and gets null cells for length and decimals.
    int32_t sub = it.subtype, len = it.length;
    const int32_t constant = map_type(it.type, sub, len);
    c.catalogue.push_back({text(it.name), number(constant), len < 0 ? nullcell() : number(len),
                           sub < 0 ? nullcell() : number(sub), number(it.nulls ? kTypeNull : kTypeNotNull),
                           it.indexed ? number(kTypeIndexed) : nullcell(), text(it.other)});
  });
  return cataloguelist(c, listkind::columns, 7);
}

// The keys keep the cursor's other state (only its lists are cleared).
int32_t DoGetKeys(cursor& c, const mpxkeys* keys) {
  session& s = *c.owner;
  if (!s.loggedon) return kFailed;
  clearlists(c);
  DAMsqlKeys rec;
  std::snprintf(rec.table, sizeof rec.table, "%s", keys && keys->table ? keys->table : "");
  // Without a kind from the host, 2 is passed on.
  rec.which = static_cast<uint8_t>(keys && keys->kind ? *keys->kind : 2);
  if (const int16_t r = CallBackSQL(s, kDamSqlGetKeys, &rec)) return r;
  zmsqltypes::walk(rec.first, [&s](uint32_t n) { return catnode(s, n); }, [&](const uint8_t* b) {
    const zmsqltypes::catitem it = zmsqltypes::keynode(b);
    c.catalogue.push_back({text(it.name), text(it.other), number(it.position)});
  });
  return cataloguelist(c, listkind::keys, 3);
}

// No views exist: an empty list of three columns.
int32_t DoGetViews(cursor& c) {
  if (!c.owner->loggedon) return kFailed;
  // The earlier result or list goes, as with the other lists. DoDescribe then gives no descriptor
  // and DoFetch answers no more rows.
  DoClear(c);
  return cataloguelist(c, listkind::views, 3);
}

// ---------------------------------------------------------------- names and information

// One result column's name and type handed to the host's result routine.
int OneResult(int32_t column, const S_ResultInfo* info, mpxoneresult routine) { return routine(column, info); }

// Calls the host's routine once a column, numbered from 1. Lists have fixed names; a statement's
// columns are asked from the engine one by one. A nonzero answer from the routine stops the loop
// and becomes the answer of the message.
int32_t DoResultNames(cursor& c, mpxoneresult result) {
  if (!result) return kFailed;
  session& s = *c.owner;
  struct fixed {
    const char* name;
    int32_t type;
    uint32_t length;
  };
  static const fixed keys[] = {{"I_Column", kTypeText, 255}, {"I_Name", kTypeText, 255}, {"I_Position", kTypeNumber, 8}};
  static const fixed columns[] = {{"C_Column", kTypeText, 255}, {"C_Type", kTypeText, 50},
                                  {"C_Length", kTypeNumber, 8}, {"C_Decimals", kTypeNumber, 8},
                                  {"C_Null", kTypeCharacter, 50}, {"C_Reserved", kTypeText, 50},
                                  {"C_Remarks", kTypeText, 255}};
  static const fixed tables[] = {{"T_Name", kTypeCharacter, 255}};
  static const fixed views[] = {{"V_Name", kTypeCharacter, 255}};
  auto give = [&](const fixed* f, int n) {
    for (int i = 0; i < n; ++i) {
      S_ResultInfo r;
      r.name = f[i].name;
      r.type = f[i].type;
      r.length = f[i].length;
      r.nulls = -1;
      if (const int a = OneResult(i + 1, &r, result)) return static_cast<int32_t>(a);
    }
    return kDone;
  };
  switch (c.list) {
    case listkind::keys: return give(keys, 3);
    case listkind::columns: return give(columns, 7);
    case listkind::tables: return give(tables, 1);
    case listkind::views: return give(views, 1);
    case listkind::none: break;
  }
  if (!c.handle) return kDone;
  DAMsqlColCount cc;
  cc.handle = c.handle;
  if (const int16_t r = CallBackSQL(s, kDamSqlColCount, &cc)) return r;
  for (int16_t i = 0; i < cc.count; ++i) {
    DAMresultCol col;
    col.type = i + 1;
    col.handle = c.handle;
    col.tree = c.tree;
    if (const int16_t r = CallBackSQL(s, kDamSqlColInfo, &col)) return r;
    DAMsqlLookup look;
    // The column description holds only the number of its name; the text takes a second lookup. It
    // is copied, so the pointer given to the host's routine stays valid during the call whatever
    // the engine does with its own text.
    look.number = col.name;
    CallBackSQL(s, kDamSqlText, &look);
    const std::string name = look.data ? static_cast<const char*>(look.data) : "";
    int32_t sub = col.subtype, len = col.length;
    S_ResultInfo r;
    r.name = name.c_str();
    r.type = map_type(col.type, sub, len);
    // The length is unsigned, so the -1 of a type without a length has to become 0 or it would
    // turn into a huge number.
    r.length = static_cast<uint32_t>(len > 0 ? len : 0);
    r.decimals = sub > 0 ? sub : 0;
    r.nulls = col.nulls;
    if (const int a = OneResult(i + 1, &r, result)) return a;
  }
  return kDone;
}

int32_t DoGetInfo(cursor& c, S_MPXInfoType& info) {
  session& s = *c.owner;
  std::snprintf(info.text, sizeof info.text, "%s", kBanner);
  info.columns = c.columns;
  info.processed = c.rows;
  // Still the error of the message before, because DoCommand does not clear it for this request.
  info.third = s.nativecode;
  std::snprintf(info.message, sizeof info.message, "%s", s.nativecode ? s.nativetext.c_str() : "OK");
  info.number = c.hasrows ? 1 : 0;
  return kDone;
}

int32_t DoServer(mpxtextcall& rec) {
  const std::string asked = rec.text ? rec.text : "";
  // The comparison is exact, including upper case. "VENDORAPI" gives a length of 13; an unknown
  // question gives an empty text with length 0 and is still answered done.
  const char* answer = asked == "VERSION" ? kBanner : asked == "VENDORAPI" ? kVendorApi : "";
  std::snprintf(rec.answer, sizeof rec.answer, "%s", answer);
  if (rec.length) *rec.length = static_cast<int32_t>(std::strlen(answer));
  return kDone;
}

// Message 28: the value kind of a type table row for the session's
// result mode, within the limits of the request's range.
int32_t DoSQLConv(session& s, mpxalign& rec) {
  if (!rec.row) return kFailed;
  sqltyperow& row = *rec.row;
  // Mode 1 takes the range remembered by the session. After a request with mode 3, one with mode 1
  // uses 3 as well, and its text columns get the limits 0 and 0.
  const int16_t mode = rec.mode == 1 ? s.rangemode : rec.mode;
  // The first pair bounds large values, the second texts.
  int32_t first[2] = {row.threshold, row.chunk}, texts[2] = {row.threshold, row.chunk};
  switch (mode) {
    case 2: first[0] = first[1] = -1, texts[0] = texts[1] = 32767; break;
    case 3: first[0] = first[1] = -1, texts[0] = texts[1] = 0; break;
    case 4: first[0] = texts[0] = -1, first[1] = texts[1] = row.chunk; break;
    case 5: break;
    default: return kDone;  // no range of its own: the row is left as it is
  }
  // Reached only for modes 2 to 5, so the remembered range always has a case above.
  if (rec.mode != 1) s.rangemode = mode;
  // Called only for the types whose limits the mode decides; the other rows keep the threshold and
  // chunk they came with.
  auto limits = [&row](const int32_t (&pair)[2]) {
    row.threshold = pair[0];
    row.chunk = pair[1];
  };
  const int32_t none[2] = {0, 0};
  switch (s.resultmode) {
    case kModeStatement:
      // Statement results go out as pointers whatever the type, matching the kCValueRef columns of
      // DoDescribe.
      row.ctype = kCValueRef;
      row.needsconv = 1;
      break;
    case kModeTables:
      if (row.type == kExtTypeCharacter) row.ctype = kCText, limits(texts);
      break;
    case kModeColumns: case kModeKeys:
      if (row.type == kExtTypeCharacter) row.ctype = kCText, limits(texts);
      else if (row.type == kExtTypeNumber || row.type == kExtTypeInteger) row.ctype = kCLong, limits(none);
      break;
    case kModePrepared:
      switch (row.type) {
        case kExtTypeCharacter: row.ctype = kCText, limits(texts); break;
        case kExtTypeBoolean: row.ctype = kCUByte; break;
        case kExtTypeDate:
          if (row.subtype == 4) row.ctype = kCDateTime;
          else if (row.subtype == 6) row.ctype = kCTime;
          else if (row.subtype == 1) row.ctype = kCDate;
          break;
        case 24: row.ctype = kCLong; break;
        // The whole subtype is compared, so only a short number with no decimal places becomes a
        // double; a short one with places is treated like a long one.
        case kExtTypeNumber: row.ctype = row.subtype == zmsqltypes::kShortFlag ? kCDouble : kCExtended; break;
        case kExtTypeInteger: row.ctype = row.subtype == zmsqltypes::kShortFlag ? kCUByte : kCLong; break;
        case kExtTypePicture: case kExtTypeBinary: case kExtTypeList: case kExtTypeObject:
          row.ctype = kCBinary;
          limits(first);
          break;
        default: break;
      }
      break;
    default: break;
  }
  return kDone;
}

// ---------------------------------------------------------------- the entry

// The SQL type text of a field type, as the object module gives it.
int32_t DoCrText(mpxtypetext* rec) {
  // Needs no cursor or session. The caller's buffer must have room for kMpxTypeTextMax characters
  // and the closing zero.
  if (!rec || !rec->type || !rec->buffer) return kFailed;
  const std::string t = zmsqltypes::typetext(rec->type->type, rec->type->subtype, rec->type->length);
  std::snprintf(rec->buffer, kMpxTypeTextMax + 1, "%s", t.c_str());
  return kDone;
}

// Kind 3 asks for the bind marker; other kinds have no text.
int32_t DoTextRequest(mpxtextrequest* rec) {
  if (rec && rec->buffer)
    std::snprintf(rec->buffer, kMpxTextRequestMax, "%s", rec->code == kMpxTextBindMarker ? "[][]" : "");
  return kDone;
}

// The engine writes each statement's work when the statement ends: there
// is no open work to commit or throw away, and the mode cannot change.
int32_t DoCommit() { return kDone; }
int32_t DoRollback() { return kDone; }
int32_t DoAuto() { return kDone; }

// A name the module does not know: an empty answer.
int32_t DoUnknown(mpxtextcall* rec) {
  if (rec) {
    rec->answer[0] = 0;
    if (rec->length) *rec->length = 0;
  }
  return kUnknown;
}


// Works in two stages: the first switch takes the messages that can come without a cursor, the
// second those that act on a cursor and its session. The data pointer is cast by message number
// alone, so a new case must use the record the host sends for it.
int32_t DoCommand(int16_t message, void** context, void* data) {
  auto* c = context ? static_cast<cursor*>(*context) : nullptr;
  switch (message) {
    case kMpxOpen: return context ? DoOpen(context, static_cast<cursor*>(data)) : kFailed;
    case kMpxTypeText: return DoCrText(static_cast<mpxtypetext*>(data));
    case kMpxInit:
      if (data) gShared->convtable = static_cast<mpxstart*>(data)->convtable;
      return kDone;
    case kMpxUnload: return kDone;
    case kMpxVersion: return kInterfaceLevel;
    case kMpxTextRequest: return DoTextRequest(static_cast<mpxtextrequest*>(data));
    default: break;
  }
  // Tested before the cursor, so a message number above the known range is answered done even on a
  // channel that has none.
  if (message > kMpxAlign) return kDone;
  if (!c) return kFailed;
  session& s = *c->owner;
  if (message != kMpxInfo) {
    s.nativecode = 0;
    s.nativetext.clear();
  }
  switch (message) {
    case kMpxLogon: return data ? DoLogon(s, *static_cast<mpxlogon*>(data)) : kFailed;
    case 2: case kMpxReset:
      // Message 2 requires a logon; a reset does the same clearing but is accepted on a session
      // that is logged off.
      if (message == 2 && !s.loggedon) return kFailed;
      DoClear(*c);
      return kDone;
    case 3: return data ? DoStatement(*c, *static_cast<mpxprepare*>(data)) : kFailed;
    case kMpxExecute: return DoExec(*c, static_cast<S_SQLDA*>(data));
    case kMpxFetch: return data ? DoFetch(*c, *static_cast<mpxfetch*>(data)) : kFailed;
    case kMpxLogoff: return DoLogoff(s);
    // Gets the context word itself, since it has to be set to null. The cursor, and perhaps the
    // session, is gone afterwards, so neither may be used after this call.
    case kMpxClose: return DoClose(context);
    case kMpxInfo: return data ? DoGetInfo(*c, *static_cast<S_MPXInfoType*>(data)) : kFailed;
    case kMpxCommit: return DoCommit();
    case kMpxRollback: return DoRollback();
    case kMpxAutoCommit: return DoAuto();
    case kMpxBatchSize: return kDone;
    case kMpxTables: return DoGetTables(*c);
    case kMpxColumns: return DoGetColumns(*c, static_cast<const char*>(data));
    case kMpxKeys: return DoGetKeys(*c, static_cast<const mpxkeys*>(data));
    case kMpxServer: return data ? DoServer(*static_cast<mpxtextcall*>(data)) : kFailed;
    case kMpxUnknownKey: return DoUnknown(static_cast<mpxtextcall*>(data));
    case kMpxResultNames: return DoResultNames(*c, reinterpret_cast<mpxoneresult>(data));
    case kMpxViews: return DoGetViews(*c);
    case kMpxPrepare: return data ? DoPrepare(*c, *static_cast<mpxprepare*>(data)) : kFailed;
    case kMpxDescribe: return data ? DoDescribe(*c, *static_cast<mpxdescribe*>(data)) : kFailed;
    case kMpxAlign: return data ? DoSQLConv(s, *static_cast<mpxalign*>(data)) : kFailed;
    default: return kDone;
  }
}

}  // namespace

// The entry: the message, the channel's context word (the module's cursor)
// and the call block, whose word the module keeps its shared block in.
ZEMRA_EXPORT int32_t sqlmain(int16_t message, void** context, mpxcallblock* block) {
  if (!block) return kFailed;
  auto* shared = reinterpret_cast<sharedblock*>(block->global);
  if (!shared) {
    // A call block whose word is still empty joins the block that already exists, so a load has
    // one shared block however many call blocks the host uses.
    shared = gShared ? gShared : new (std::nothrow) sharedblock();
    if (!shared) return kNoMemory;
    block->global = reinterpret_cast<intptr_t>(shared);
  }
  gShared = shared;
  // A block without a call leaves the earlier one in use.
  if (block->damcall) shared->damcall = block->damcall;
  const int32_t r = DoCommand(message, context, block->data);
  if (message == kMpxUnload) {
    // The load's shared block goes with the load.
    delete shared;
    // The global and the block's word both have to forget the freed memory; the next call then
    // makes a new shared block.
    gShared = nullptr;
    block->global = 0;
  }
  return r;
}
