// A channel's statement at its external: prepare, describe, execute and
// fetch; the retrieve entry with its set-up of the target and the loop that
// repeats the fetch; and how one buffered row reaches fields, the import
// file, a list, a class or the channel's internal values.

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "engine/calc/names.h"
#include "engine/method/sqcflow.h"
#include "engine/tqcseqn.h"
#include "platform/qfile.h"
#include "sql/channels/sqlchan.h"
#include "sql/channels/sqlclass.h"

namespace {

// Row limits of a class retrieve, by whether a schema is being made. DAFetch subtracts rowcount,
// which BuildBits has already raised for the row being fetched, so the first request asks for 399
// or 31999 rows.
constexpr int32_t kFileClassRows = 400;
constexpr int32_t kSchemaClassRows = 32000;
constexpr uchar kTab = 9;
constexpr uchar kReturn = 13;

sqlcommandstate& state() { return sqlcommandstate::current(); }

// The list a retrieve of mode 2 or 4 fills.
lsttype* targetof(SQLChannel& c) {
  // The internal list belongs to the channel, the other one to the running command, so code that
  // serves both modes asks here instead of reading either directly.
  if (c.mode == kModeInternalList) return c.internallist;
  return state().list;
}

}  // namespace

// --- prepare ---

short SQLChannel::Prepare() {
  if (!group || !group->loggedon) return group ? group->TestErr(kSqlFailed) : kErrSqlExternal;
  // The flag is cleared only after the external has accepted the text, so a failed prepare is
  // tried again at the next execute, while a repeated execute skips this work.
  if (!needsprepare) return 0;
  NoControl();
  std::string out;
  AddInlineToText(out);
  // The last byte of out counts as its terminator: both lengths below are one less than its size.
  // An empty text gets that byte here, as the size would otherwise go to -1.
  if (out.empty()) out.push_back('\0');
  ConvOut(reinterpret_cast<uchar*>(out.data()), static_cast<int32_t>(out.size() - 1));
  mpxprepare rec;
  rec.text = out.c_str();
  rec.length = static_cast<int16_t>(out.size() - 1);
  rec.parse = &MPXParse;
  rec.defines = defines.get();
  if (const short r = group->MPXExtcall(kMpxPrepare, &rec)) return group->TestErr(r);
  needsprepare = 0;
  return 0;
}

// Gets the result columns from the external and, if asked to, buffers for them. Answers the
// external's code untreated. needsdescribe stays set on failure, so the next fetch describes
// again.
short SQLChannel::Describe() {
  if (!needsdescribe) return 0;
  mpxdescribe rec;
  rec.defines = defines.get();
  int16_t wanted[kMaxDefines];
  for (int16_t i = 0; i < defines->count && i < kMaxDefines; ++i) wanted[i] = defines->entries[i].type;
  rec.wanted = wanted;
  rec.wantedcount = std::min<int16_t>(defines->count, kMaxDefines);
  if (const short r = group->MPXExtcall(kMpxDescribe, &rec)) return r;
  // A statement without a result is no error. DAFetch sees the missing result and answers kSqlEnd.
  if (!rec.result) {
    result = nullptr;
    return 0;
  }
  result = rec.result;
  if (rec.allocate) {
    // The buffers of the previous description are dropped before new ones are handed out, so
    // pointers into them must not be kept across a describe.
    DropBindMem();
    for (int16_t i = 0; i < result->count; ++i) {
      S_SQLVar& v = result->vars[i];
      const int16_t sub = v.type == kDate ? kDate1980 : 0;
      const sqltyperow* row = group->types->Find(v.type, sub);
      const int32_t threshold = row ? row->threshold : 0;
      const int32_t rows = result->rowsperbuffer > 0 ? result->rowsperbuffer : 1;
      // Up to a threshold of 255, or with no type row, a column gets its full element size for
      // every buffered row. Above that the threshold caps it: 2000 byte elements with a threshold
      // of 1000 and 10 rows take 10000 bytes. A negative threshold leaves just 4 bytes.
      int32_t datasize = 4;
      if (threshold >= 0 && threshold <= 255) datasize = v.elemsize * rows;
      else if (threshold > 255) datasize = (v.elemsize < threshold ? v.elemsize : threshold) * rows;
      int32_t a = datasize > 0 ? datasize : 4, b = rows * 4, c = rows * 2, d = rows * 4;
      // GetBindMem may change the size it is given, so the wished sizes are kept apart and
      // compared afterwards; one that came back smaller means there was not enough memory.
      const int32_t want[4] = {a, b, c, d};
      v.data = GetBindMem(a);
      v.lengths = reinterpret_cast<int32_t*>(GetBindMem(b));
      v.indicators = reinterpret_cast<uint16_t*>(GetBindMem(c));
      v.large = reinterpret_cast<int32_t*>(GetBindMem(d));
      if (a < want[0] || b < want[1] || c < want[2] || d < want[3]) return kErrSqlNoMemory;
    }
  }
  needsdescribe = 0;
  return 0;
}

// Order matters here: the statement is prepared, then the bind descriptor is made if the binds
// have changed, then the current values are put in, and last the external executes.
short SQLChannel::PerformExecute(tqtrans* trans) {
  if (const short r = Prepare()) return r;
  if (needsbinddesc) {
    const int32_t n = GetDABindCount();
    if (n >= 1) {
      binddesc = std::make_unique<ZemraDA>(static_cast<int16_t>(n), 1);
      // If the descriptor has no memory it is dropped, and needsbinddesc stays set, so the next
      // execute builds it anew.
      if (!binddesc->ok()) {
        binddesc.reset();
        return kErrSqlNoMemory;
      }
      hasbinds = 1;
    } else {
      hasbinds = 0;
    }
    needsbinddesc = 0;
  }
  // The values are read at each execute, so a statement that is executed again without a new
  // prepare uses the present contents of its bind fields.
  if (hasbinds)
    if (const int16_t e = BindDataToDA(trans)) return e;
  return group->MPXExtcall(kMpxExecute, hasbinds ? static_cast<S_SQLDA*>(binddesc.get()) : nullptr);
}

short SQLGroup::SQLExecute() {
  SQLChannel* c = gChan;
  if (!c) return TestErr(kSqlFailed);
  // Clearing the two listing flags makes the next retrieve read this statement's rows in place of
  // a channel or cursor listing; rowcount starts again with it.
  c->chanlisting = c->curslisting = 0;
  c->rowcount = 0;
  const short r = loggedon ? c->PerformExecute(sqlcommandstate::current().trans) : static_cast<short>(kSqlFailed);
  return r ? TestErr(r) : 0;
}

short SQLGroup::SQLPerform() {
  // The scope object lives until the return, so it covers reading the bind values as well as the
  // execute itself.
  septorscope numbers(gChan);
  return SQLExecute();
}

// --- one fetch ---

short SQLChannel::DAFetch(tqtrans*, short direction) {
  // Serves one row from the buffer and asks the external for more when the buffer is used up.
  // Describing comes first because it may replace result.
  if (const short r = Describe()) return r;
  if (!result) return kSqlEnd;
  if (result->current >= result->rows) {
    result->current = 0;
    result->rows = 0;
    mpxfetch rec;
    rec.direction = direction;
    rec.blow = &BlowZemraSQLChunk;
    switch (mode) {
      case kModeList: case kModeInternalList: {
        lsttype* list = targetof(*this);
        // Asks for no more rows than the list can still take: a maximum of 100 with 40 lines
        // present gives 60. A negative maximum asks for one row at a time.
        const int32_t max = list ? list->linemax() : 1;
        rec.maxrows = max < 0 ? 1 : max - list->linecnt();
        break;
      }
      case kModeClass: rec.maxrows = (makeschema ? kSchemaClassRows : kFileClassRows) - rowcount; break;
      case kModeFile: rec.maxrows = INT32_MAX; break;
      default: rec.maxrows = 1; break;
    }
    // A full list or a reached class limit gives zero or less here, and the external is still
    // asked for one row.
    if (rec.maxrows < 1) rec.maxrows = 1;
    const short r = group->MPXExtcall(kMpxFetch, &rec);
    if (r == kSqlEnd) {
      // At the end of the rows the description is out of date, so a further fetch describes again
      // before it reads.
      needsdescribe = 1;
      return kSqlEnd;
    }
    if (r) return r;
    if (result->rows <= 0) {
      needsdescribe = 1;
      return kSqlEnd;
    }
    // No more rows than the buffers hold are read.
    const int32_t room = result->rowsperbuffer > 0 ? result->rowsperbuffer : 1;
    if (result->rows > room) result->rows = room;
  }
  const short r = deliver();
  // The position moves on even when the delivery failed, so the same row is not delivered a second
  // time.
  ++result->current;
  return r;
}

// --- delivering a row ---

namespace {

// The list line of the next row of a list target (a row variable keeps
// its one line); the row's first cell adds it to the list.
short nextline(lsttype* list) {
  sqlcommandstate& s = state();
  if (!list) return kErrSqlNotList;
  s.line = list->isrow() ? 1 : s.line + 1;
  return 0;
}

}  // namespace

// Stores one whole value by mode. column counts from 0, while list columns and class fields count
// from 1. A result column without a place in the target is passed over and is no error.
short storecolumn(SQLChannel& c, int16_t column, fldval& value) {
  sqlcommandstate& s = state();
  switch (c.mode) {
    case kModeFields: {
      if (column >= c.defines->count) return 0;
      S_DefineField& d = c.defines->entries[column];
      // Binary data for a picture, list or row field is given that field's type before the store,
      // so that it arrives as such and not as plain binary.
      if (value.gettype() == kBinary && (d.type == kPicture || d.type == kList || d.type == kRow))
        value.setbinary(d.type, value.gethan(1), 1, 0);
      if (s.trans) return s.trans->putfval(d.field, value, 1);
      return 0;
    }
    case kModeList: case kModeInternalList: {
      lsttype* list = targetof(c);
      if (!list || column + 1 > list->colcnt()) return 0;
      return list->QuickPutCVal(s.line, static_cast<short>(column + 1), value, s.trans, &s.loc, s.listoption);
    }
    case kModeClass: {
      std::string t = sqlchars(value);
      return BuildField(static_cast<short>(c.rowcount), static_cast<short>(column + 1), t);
    }
    case kModeInternal:
      if (column < static_cast<int16_t>(c.internalfetch.size())) c.internalfetch[static_cast<size_t>(column)].value = value;
      return 0;
    default:
      return kSqlFailed;
  }
}

namespace {

// Whether row's values go to a list target as one new last line built in
// place: not for a row variable, a list of no columns (which takes no
// lines), a fill from the list's columns, a line other than the one past
// the last, or a value that comes in pieces (its pieces are stored into
// the line as they come).
bool appendsline(const SQLChannel& c, lsttype* list, int32_t row) {
  // The line test is needed because an append puts the row after the last line: when s.line
  // differs from the line count, the row belongs somewhere else. This is checked before nextline
  // moves s.line.
  const sqlcommandstate& s = state();
  if (!list || list->isrow() || list->colcnt() < 1 || s.listoption || s.line != list->linecnt()) return false;
  for (int16_t i = 0; i < c.result->count; ++i)
    if (c.result->vars[i].Chunked(row)) return false;
  return true;
}

}  // namespace

void SQLChannel::planretrieve() {
  // Forgets the column types of the last retrieve. The list could have been given other columns
  // since then without a change of address or column count, which is all listcolumns compares.
  plan.list = nullptr;
  plan.columns.clear();
  plan.stripspaces = stripsresultspaces() ? 1 : 0;
}

const std::vector<SQLChannel::columntype>& SQLChannel::listcolumns(lsttype& list) {
  const short cols = list.colcnt();
  // The types are read once per list and kept for the following rows, unless another list or
  // another number of columns turns up.
  if (plan.list != &list || static_cast<short>(plan.columns.size()) != cols) {
    plan.list = &list;
    plan.columns.assign(static_cast<size_t>(cols), columntype{});
    for (short c = 1; c <= cols; ++c) {
      finfotype info{};
      list.getctyp(c, info);
      plan.columns[static_cast<size_t>(c - 1)] = {info.type, info.subtype, info.length};
    }
  }
  return plan.columns;
}

const SQLChannel::columntype& SQLChannel::listcolumn(lsttype& list, short column) {
  const std::vector<columntype>& columns = listcolumns(list);
  assert(column >= 1 && column <= static_cast<short>(columns.size()));
  return columns[static_cast<size_t>(column - 1)];
}

namespace {

// Whether value goes into a new line's cell of a column of that type as it
// stands: the store would make nothing of it but what it is (a plain whole
// number into a column of plain whole numbers; a native text, not null,
// that a short character column of the plain kind takes whole).
bool fitsasitis(fldval& value, const SQLChannel::columntype& column) {
  constexpr int32_t kShortText = 256;  // longer columns take texts the general way
  // Subtypes other than 0 go the general way, for numbers as for texts.
  if (column.subtype != 0) return false;
  if (column.type == kInteger)
    return value.gettype() == kInteger && value.getkind() == fvInline && value.getsubtype() == 0;
  if (column.type != kCharacter || value.gettype() != kCharacter || value.isnull()) return false;
  if (value.getcset() != kCsetNative || column.length <= 0 || column.length >= kShortText) return false;
  const int32_t bytes = value.getbinlen();
  // An empty text does not fit as it is. In a column of length 30 a text of 12 bytes stays in its
  // cell, while one of 31 goes through the store.
  return bytes > 0 && bytes <= column.length;
}

}  // namespace

// Needs a line readied by beginappend. Values are converted directly in their cells, which saves a
// copy for those that fit, and endappend completes the line.
short SQLChannel::appendline(lsttype& list) {
  sqlcommandstate& s = state();
  const int32_t row = result->current;
  const std::vector<columntype>& types = listcolumns(list);
  // The shorter of result and list decides: surplus result columns are ignored, and surplus list
  // columns are not touched here.
  const short cols = static_cast<short>(std::min<size_t>(static_cast<size_t>(result->count), types.size()));
  for (short c = 1; c <= cols; ++c) {
    const columntype& type = types[static_cast<size_t>(c - 1)];
    // The line was readied just before and nothing else touches the list:
    // the value is made in its cell, and stays there when it fits as it is.
    fldval* cell = list.appendcell(c);
    assert(cell);
    if (const short e = DataToFval(this, result->vars[c - 1], static_cast<int16_t>(c - 1), row, type.type,
                                   type.subtype, *cell))
      return e;
    if (fitsasitis(*cell, type)) continue;
    // Else the store fits it to the column, as a quick store does, from
    // the value taken out of the cell (which keeps nothing of it).
    fldval v(std::move(*cell));
    *cell = fldval();
    [[maybe_unused]] const bool stored = list.appendput(c, v);
    assert(stored);
  }
  int32_t n = 0;
  if (const short e = list.endappend(n)) return e;
  // The number comes from the list itself, so that the next row's test against the line count
  // holds again.
  s.line = n;
  return 0;
}

// Hands the buffered row to the target of the present mode. A list row is appended in one go where
// possible; otherwise the line is chosen first and each value goes through storecolumn.
short SQLChannel::deliver() {
  if (mode == kModeList || mode == kModeInternalList) {
    lsttype* list = targetof(*this);
    // A list that cannot take a line so (full, or a list of texts) is
    // given its cells one by one, as any other row.
    if (appendsline(*this, list, result->current) && list->beginappend() == 0) return appendline(*list);
    if (const short e = nextline(list)) return e;
  }
  const int32_t row = result->current;
  for (int16_t i = 0; i < result->count; ++i) {
    S_SQLVar& var = result->vars[i];
    // A value that comes in pieces is not in the buffer as a whole, so it is not converted here;
    // in the file mode it still has to take its place in the row.
    if (mode != kModeFile && var.Chunked(row)) continue;
    ffttype ftype = 0;
    int16_t fsub = 0;
    if (mode == kModeFields) {
      if (i >= defines->count) continue;
      ftype = defines->entries[i].type;
      fsub = defines->entries[i].subtype;
    } else if (mode == kModeList || mode == kModeInternalList) {
      lsttype* list = targetof(*this);
      if (!list || i + 1 > list->colcnt()) continue;
      const columntype& type = listcolumn(*list, static_cast<short>(i + 1));
      ftype = type.type;
      fsub = type.subtype;
    }
    fldval v;
    // A null stands in for the value in pieces, so that its tab is written and the columns after
    // it keep their positions.
    if (mode == kModeFile && var.Chunked(row)) v.setchar(qnil, 0);
    else if (const short e = DataToFval(this, var, i, row, ftype, fsub, v)) return e;
    if (mode == kModeFile) {
      fldval t(v);
      t.ctoCharacterWithCset(kCsetPlatform, 0);
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      uchar cs = 0;
      t.getchar(p, n, lock, cs, 0);
      if (const short e = WriteImport(p, n)) return e;
      // The tab follows each column, the last one included; BuildBits adds the return that ends
      // the row.
      const uchar tab = kTab;
      if (const short e = WriteImport(&tab, 1)) return e;
      continue;
    }
    if (const short e = storecolumn(*this, i, v)) return e;
  }
  return 0;
}

// --- values the external passes ---

short SQLChannel::SqlToCrb(int32_t target, const uint8_t* data, int32_t length, int32_t kind) {
  // Targets count from 1. One outside the defined fields is ignored with a success answer, like a
  // surplus column in storecolumn.
  if (target < 1 || target > defines->count) return 0;
  S_DefineField& d = defines->entries[target - 1];
  fldval v;
  ConvPassVal(d.type, d.subtype, kind, length, data, v);
  sqlcommandstate& s = state();
  return s.trans ? s.trans->putfval(d.field, v, 1) : 0;
}

short SQLChannel::SqlToExpFile(const uint8_t* data, int32_t length, int32_t kind) {
  fldval v;
  ConvPassVal(kCharacter, 0, kind, length, data, v);
  v.ctoCharacterWithCset(kCsetPlatform, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  v.getchar(p, n, lock, cs, 0);
  const uchar tab = kTab;
  // The file form takes no target: the position in the file comes from the order of the calls
  // alone. The tab is not written if the value itself failed.
  if (WriteImport(p, n) || WriteImport(&tab, 1)) return kSqlFailed;
  return 0;
}

short SQLChannel::SqlToFormat(int32_t target, const uint8_t* data, int32_t length, int32_t kind) {
  fldval v;
  ConvPassVal(kCharacter, 0, kind, length, data, v);
  return BuildField(static_cast<short>(rowcount), static_cast<short>(target), sqlchars(v));
}

short SQLChannel::SqlToInternal(int32_t target, const uint8_t* data, int32_t length, int32_t kind) {
  // The value is converted straight into its slot, so SetInternalFetch has to have made enough
  // slots beforehand; a target beyond them is ignored.
  if (target >= 1 && target <= static_cast<int32_t>(internalfetch.size()))
    ConvPassVal(kCharacter, 0, kind, length, data, internalfetch[static_cast<size_t>(target - 1)].value);
  return 0;
}

short SQLChannel::SqlToList(int32_t target, const uint8_t* data, int32_t length, int32_t kind) {
  lsttype* list = targetof(*this);
  if (!list || target < 1 || target > list->colcnt()) return 0;
  fldval v;
  ConvPassVal(kCharacter, 0, kind, length, data, v);
  sqlcommandstate& s = state();
  // Writes to the line that nextline has chosen, so the row must have been started before its
  // values are passed.
  return list->QuickPutCVal(s.line, static_cast<short>(target), v, s.trans, &s.loc, s.listoption);
}

// Sends a passed value to the same target that storecolumn would choose for the mode. Both list
// modes take the default branch, where targetof picks the list.
short SQLChannel::PassValue(int32_t target, const uint8_t* data, int32_t length, int32_t valueType) {
  switch (mode) {
    case kModeFields: return SqlToCrb(target, data, length, valueType);
    case kModeFile: return SqlToExpFile(data, length, valueType);
    case kModeClass: return SqlToFormat(target, data, length, valueType);
    case kModeInternal: return SqlToInternal(target, data, length, valueType);
    default: return SqlToList(target, data, length, valueType);
  }
}

// A negative count gives no slots. Setting the count discards earlier values, ClearInternalFetch
// empties the values but keeps the slots, and DeleteInternalFetch removes the slots.
void SQLChannel::SetInternalFetch(int16_t count) { internalfetch.assign(static_cast<size_t>(count > 0 ? count : 0), ifetch{}); }
void SQLChannel::ClearInternalFetch() {
  for (ifetch& f : internalfetch) f.value = qnil;
}
void SQLChannel::DeleteInternalFetch() { internalfetch.clear(); }

// --- the retrieve entry ---

short SQLChannel::SetUpRetrieve(short kind, uchar listoption, fldval& textv, const locptype& loc, short& error) {
  sqlcommandstate& s = state();
  switch (kind) {
    case kRetrieveFile: mode = kModeFile; break;
    case kRetrieveFields: mode = kModeFields; break;
    case kRetrieveInternal: mode = kModeInternal; break;
    case kRetrieveList: {
      s.listoption = listoption;
      mode = kModeList;
      // A list set on the channel goes before the current list, which is looked up only when there
      // is none.
      lsttype* list = targetlist;
      if (!list) {
        fldfnxn ref;
        dmrGetcurlist(ref);
        qlist q;
        if (!ref.isempty1()) {
          fldfnxn probe(ref);
          q = probe;
        }
        list = q.isvalid() ? q.getlist() : nullptr;
      }
      if (!list) {
        error = group->TestErr(-kErrSqlNotList);
        return error;
      }
      s.list = list;
      s.line = list->linemax() < 0 ? 0 : list->linecnt();
      break;
    }
    case kRetrieveInternalList:
      // The option is part of the shared command state, so it is reset here; a value left by an
      // earlier list retrieve would also keep rows from being appended in one go.
      s.listoption = 0;
      mode = kModeInternalList;
      if (!internallist) {
        error = group->TestErr(-kErrSqlNotList);
        return error;
      }
      s.line = internallist->linemax() < 0 ? 0 : internallist->linecnt();
      break;
    case kRetrieveClass:
      mode = kModeClass;
      if (const short e = setupclass(*this, textv, loc)) {
        error = group->TestErr(e);
        return error;
      }
      break;
    default:
      break;
  }
  if (!makeschema) s.classref = fmtref{};
  return 0;
}

// Repeats the fetch until the rows end, the target is full, an error or a break comes, or, for
// fields and internal values, one row has arrived. The outcome is in error; an ordinary end leaves
// it 0 unless the channel has its own target list.
void SQLChannel::BuildBits(short kind, fldval& textv, tqtrans* trans, const locptype& loc, short& error, uchar flag,
                           short direction) {
  sqlcommandstate& s = state();
  s.trans = trans;
  s.fetched = 0;
  if (SetUpRetrieve(kind, flag, textv, loc, error)) return;
  planretrieve();
  const bool onerow = kind == kRetrieveFields || kind == kRetrieveInternal;
  for (;;) {
    // Both counts go up before the fetch because the delivery uses rowcount as the number of the
    // row being stored. They are taken back when no row came.
    ++rowcount;
    ++s.fetched;
    short r = 0;
    if (chanlisting || curslisting) {
      // Rows of a listing do not pass through deliver, which moves to the next line for statement
      // rows, so the line is moved here.
      if (mode == kModeList || mode == kModeInternalList) r = nextline(targetof(*this));
      if (!r) r = chanlisting ? FetchChannel() : FetchCursor();
    } else if (cataloguelist) {
      r = cataloguerow(*this, rowcount);
    } else {
      if (classflag)
        if (const short e = setUpMakeClass(*this)) r = e;
      if (!r && kind == kRetrieveList) {
        lsttype* list = targetlist ? targetlist : s.list;
        int32_t max = list ? list->linemax() : 1;
        if (targetlist && max < 1) max = 1;
        // With a maximum of 50 the 51st round stops before the external is asked, so no row is
        // read that the list could not take.
        if (max >= 0 && s.fetched > max) r = kSqlListFull;
      }
      if (!r && kind == kRetrieveInternalList && internallist && internallist->linemax() >= 0 &&
          s.fetched > internallist->linemax())
        r = kSqlListFull;
      if (!r) r = DAFetch(trans, direction);
    }
    if (r != 0) {
      --rowcount;
      --s.fetched;
      // The row broke off part way. Its line is removed again so that the list holds complete
      // rows, and the retrieve then ends like one that ran out of rows.
      if (r == kSqlPartial) {
        r = kSqlEnd;
        if ((mode == kModeList || mode == kModeInternalList) && targetof(*this) && s.line > 0) {
          targetof(*this)->delline(s.line);
          --s.line;
        }
      }
      if (onerow) {
        // When a single row was asked for, finding none is a failure and not a normal end.
        if (r == kSqlEnd) error = group->TestErr(kSqlFailed);
        else error = group->TestErr(r);
      } else if (r == kSqlEnd || r == kSqlListFull) {
        // End and full list are normal ends here. Their codes are passed on just for a list set on
        // the channel, so that its owner can tell which of the two it was.
        if (targetlist) error = r;
      } else {
        error = group->TestErr(r);
      }
      break;
    }
    if (onerow) break;
    // The loops' break test: a row that comes while no look is due only
    // counts down.
    if (breaktest() == kSeqnCancel) {
      error = group->TestErr(kSqlBroken);
      break;
    }
    if (kind == kRetrieveFile) {
      const uchar cr = kReturn;
      if (WriteImport(&cr, 1)) {
        error = group->TestErr(kSqlFailed);
        break;
      }
    }
  }
  // Reached from every way out of the loop, also after an error or a break, but not when the
  // set-up failed.
  if (kind == kRetrieveClass) finishclass(*this, textv, error);
}

short SQLGroup::SQLGetData(const locptype& loc, short kind, fldval& textv, short direction, uchar listoption,
                           uchar clearlist) {
  SQLChannel* c = gChan;
  if (!c) return TestErr(kSqlFailed);
  sqlcommandstate& s = sqlcommandstate::current();
  // The current list is changed for the length of this call, so that SetUpRetrieve finds a list
  // given by name in the same way as the current one. It is put back at the end, whatever the
  // retrieve answered.
  fldfnxn savedlist = threadDMvars::current().curlist;
  bool swapped = false;
  const std::string t = sqlchars(textv);
  if (kind == kRetrieveList && !t.empty()) {
    fldfnxn ref;
    str255 n(t.c_str(), kCsetNative);
    qlist q;
    if (tqclientnames::findname(loc, n, ref, 1) && !ref.isempty1()) {
      fldfnxn probe(ref);
      q = probe;
    }
    // This exit comes before the current list is replaced, so there is nothing to put back.
    if (!q.isvalid()) return TestErr(-kErrSqlNotList);
    threadDMvars::current().curlist = ref;
    swapped = true;
  }
  short error = 0;
  // Clearing comes after the swap so that it reaches the list named in textv, and before the
  // retrieve, whose starting line is taken from the line count.
  if (kind == kRetrieveList && clearlist) {
    fldfnxn ref;
    dmrGetcurlist(ref);
    qlist q;
    if (!ref.isempty1()) {
      fldfnxn probe(ref);
      q = probe;
    }
    if (q.isvalid()) q.getlist()->setfinalline(0, 0);
  }
  // Without a log-on there can still be rows from a channel or cursor listing, or a text with a
  // "^" in it; other retrieves fail here without touching the target.
  if (!c->chanlisting && !c->curslisting && !loggedon && t.find('^') == std::string::npos) {
    error = TestErr(kSqlFailed);
  } else {
    c->BuildBits(kind, textv, s.trans, loc, error, listoption, direction);
  }
  if (swapped) threadDMvars::current().curlist = savedlist;
  return error;
}
