// What a table instance runs: statements through its SQL session object and
// the statement object made from it, fetches into its list, single-row
// inserts, updates and deletes, the smart-list work that sends each changed
// line of the history through an overridable per-row method, the reports of
// errors through method 386, and the notation of the instance's properties
// and methods.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/data/smlsttype.h"
#include "core/util/resources.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/iface/dmc.h"
#include "data/dmcparms.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "core/text/machine.h"
#include "engine/calc/sqlnames.h"
#include "engine/calc/tokens.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "sdk/extcomp.h"
#include "sql/channels/sqlchan.h"
#include "sql/queryfmt.h"
#include "sql/tables/tableinst.h"

namespace {

// Number paired with a temporary variable's number in copyArgument and clearvariable to form the
// reference through which rows are written to the instance.
constexpr int32_t kInstVars = 126;
// What a fetch without a row count asks the session for.
constexpr int32_t kFetchAll = 10000000;
// attrib leaves numbers up to and including this one to appinst::attrib. From 60 on, a number the
// base class declines goes to method and property.
constexpr short kLastCommon = 59;
// A session name is stored in a str15, so longer text is cut to this length before it is
// converted. The comparison given to kMethWhereNames is cut to the same length.
constexpr short kMaxSessionName = 15;
// A create names column of a sequence is described as this subtype.
constexpr short kSequenceSubtype = 255;
// The null mode of a column that allows nulls.
constexpr short kNullsAllowed = 2;

// Attribute numbers of table instances: properties.
enum : short {
  // Both extra text numbers read and write the same field, mExtraText.
  kAttExtraText1 = 135,
  kAttExtraText = 136,
  kAttServerTables = 367,
  kAttSqlClass = 371,
  kAttRowsProcessed = 394,
  kAttRowsFetched = 395,
  kAttFetchFinished = 396,
  kAttSessionName = 397,
  kAttUsePrimaryKeys = 868,
  // The session and statement objects of the instance.
  kAttSessionObject = 983,
  kAttStatementObject = 1007,
  kAttFromText = 1009,
};
// Methods.
enum : short {
  kMethSelect = 373,
  kMethFetch = 374,
  kMethInsert = 375,
  kMethUpdate = 376,
  kMethDelete = 377,
  kMethDoInserts = 378,
  kMethDoDeletes = 379,
  kMethDoUpdates = 380,
  kMethDoWork = 381,
  kMethUndoInserts = 382,
  kMethUndoDeletes = 383,
  kMethUndoUpdates = 384,
  kMethUndoWork = 385,
  // The built-in version does nothing. The number is there so that sqlError has a method to call
  // that a table class can replace.
  kMethSqlError = 386,
  kMethSelectNames = 388,
  kMethUpdateNames = 389,
  kMethInsertNames = 390,
  kMethWhereNames = 391,
  // The three per-row methods (insert, update, delete row) are what doSmartOperation calls for a
  // changed line. They run the statement left in mPrepared by smartstatement, so they depend on
  // being called while it is at work.
  kMethInsertRow = 392,
  kMethColsInSet = 393,
  kMethUpdateRow = 398,
  kMethDeleteRow = 399,
  kMethCreateNames = 867,
  kMethSelectDistinct = 913,
};
// Column attributes: left out of INSERT, UPDATE and WHERE.
constexpr short kAttNoInsert = 911;
constexpr short kAttNoUpdate = 912;
constexpr short kAttNoWhere = 949;

bool truth(fldval& v) { return v.getlong() != 0; }

// Parameter i of a call as text; empty when not given.
std::string parmtext(tqitemref* item, valpasstype& vp, short i) {
  // Parameters count from 1. A null item is treated as a call without parameters, and the count is
  // checked first so that getparmval is asked just for a parameter that was passed.
  if (!item || item->getparmcount(vp) < i) return {};
  fldval v;
  item->getparmval(i, vp, v);
  return textof(v);
}

// A parameter that was not given reads as false, which is what makes the trailing "no where" and
// "append" flags of the methods optional.
bool parmflag(tqitemref* item, valpasstype& vp, short i) {
  if (!item || item->getparmcount(vp) < i) return false;
  fldval v;
  item->getparmval(i, vp, v);
  return truth(v);
}

// A one-line row with a list's columns.
lsttype* newrow(lsttype* like) {
  short err = 0;
  auto* row = new lsttype(listVariable, like->getrdef(), 0, 1, err);
  row->setrow(1);
  int32_t line = 0;
  row->insline(line);
  return row;
}

}  // namespace

locptype tableinst::runloc() { return getloc(); }

// Without an object nothing runs, and result stays as the caller passed it. The return value tells
// whether the call was made, not what the method answered.
bool tableinst::call(objectinst* obj, const char* name, fldval** params, short count, fldval& result) {
  if (!obj) return false;
  return obj->callnamed(name, params, count, runloc(), result);
}

// A call that cannot be made gives 0, the same as a method that answers 0. Callers such as
// executeSql, which tests $state for 0, treat the two alike.
long tableinst::callnumber(objectinst* obj, const char* name) {
  fldval v;
  if (!call(obj, name, nullptr, 0, v)) return 0;
  return v.getlong();
}

// Pass true where a statement may be started, as in tokenizeSqlStatement, and false where one must
// exist already, as in issueFetch and getSqlErrorInfo. With false, asking has no side effect.
objectinst* tableinst::statement(bool make) {
  if (mStatement.gettype() == kObject && mStatement.getobjectinst()) return mStatement.getobjectinst();
  return make ? newStatementObj() : nullptr;
}

// newStatement fills mStatement, and the pointer returned is read back from there. It belongs to
// mStatement, so do not keep it across setsession or setstatement, which replace that value.
objectinst* tableinst::newStatementObj() {
  objectinst* s = session();
  if (!s || !s->newStatement(runloc(), mStatement)) return nullptr;
  return mStatement.getobjectinst();
}

// Makes the instance's SQL channel current: with a session object nothing
// is needed; with a session name that channel becomes current until the
// scope ends; otherwise the current channel, which must be logged on. The
// channel current before comes back when the scope ends, found again by
// its name: a statement may have closed it meanwhile.
bool tableinst::setSqlChannel() {
  // The depth is raised before anything can fail or return, so each call needs its
  // restoreSqlChannel, even after false. A nested call switches nothing: it reports whether the
  // channel the outer call made current is usable.
  if (mChannelDepth++ > 0 || session()) return session() || (curChan && curChan->group && curChan->group->loggedon);
  mChannelSwitched = false;
  if (mSessionName.len() > 0) {
    SQLGroup* group = nullptr;
    const short code = SQLChannel::useChannel(mSessionName, mSavedChannel, group);
    if (code != 0) {
      reportGeneralError(code);
      return false;
    }
    // Set once useChannel has succeeded, so a name that could not be used leaves nothing for
    // restoreSqlChannel to undo.
    mChannelSwitched = true;
  }
  // The group is tested before its loggedon flag is read. If either test fails after a switch,
  // mChannelSwitched is already set and the earlier channel still comes back when the scope ends.
  int16_t err = 0;
  if (curChan == nullptr || curChan->group == nullptr)
    err = kErrNoSqlSession;
  else if (!curChan->group->loggedon)
    err = kErrSqlNotLoggedOn;
  if (err != 0) {
    reportGeneralError(err);
    return false;
  }
  // Numbers are written and read with the channel's separators; the method
  // that runs this puts the program's back (tableinst::attrib).
  coch = curChan->thousands;
  dpch = curChan->point;
  return true;
}

// Just the outermost scope restores. With two scopes open, the inner call takes the depth from 2
// to 1 and returns; the outer one takes it from 1 to 0 and goes on. With a session object no
// switch was recorded, so the depth alone changes.
void tableinst::restoreSqlChannel() {
  if (mChannelDepth <= 0 || --mChannelDepth > 0 || !mChannelSwitched) return;
  mChannelSwitched = false;
  // An empty saved name means that no channel was current before the switch, so there is none to
  // look up.
  if (mSavedChannel.len() == 0) {
    curChan = nullptr;
    return;
  }
  // A channel closed meanwhile stays closed (14253): none is made for it.
  str15 ignored;
  SQLGroup* group = nullptr;
  SQLChannel::useChannel(mSavedChannel, ignored, group);
}

// Runs one statement on the current channel: the text is tokenized at the instance's location,
// then performed. An error from either step takes the same way out, through sqlError with the
// resource text for its code.
bool tableinst::channelSql(const std::string& text, short kind) {
  if (text.empty() || curChan == nullptr) return false;
  const locptype loc = runloc();
  handle tokens;
  int32_t errstart = 0, errend = 0;
  int16_t err = dmcTokcalc(loc, kTokSql, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                           static_cast<int32_t>(text.size()), tokens, errstart, errend);
  if (err == 0) err = curChan->performTokenizedSql(loc, tokens.data(), tokens.used());
  tokens.alloc(0);
  if (err != 0) {
    str255 why;
    rstr(err, why);
    why.convcset(kCsetNative);
    sqlError(kind, err, std::string(why.view()));
    return false;
  }
  // The count is added, not set, so that a smart-list run sums over its lines. The methods that
  // start such work set mRowsProcessed to 0 first. When MultiplexInfo fails, the count stays as it
  // was.
  if (kind == kSqlOpInsert || kind == kSqlOpUpdate || kind == kSqlOpDelete) {
    S_MPXInfoType info;
    if (MultiplexInfo(info, 1) == 0) mRowsProcessed += info.processed;
  }
  return true;
}

// Fetches on the current channel straight into mList, with no list in between. issueFetch must
// have emptied the list and set its line maximum beforehand.
void tableinst::channelFetch(fldval& result) {
  // The lock is held while the channel's target list and the command state are borrowed. Each way
  // out has to release it, including the early return below.
  SQLChannel::LockChan(1);
  if (gChan == nullptr || gGroup == nullptr) {
    SQLChannel::LockChan(0);
    return;
  }
  // Cleared first, so that the test after the fetch sees an error of this fetch and not one left
  // from an earlier statement.
  gGroup->lasterror = 0;
  sqlcommandstate& state = sqlcommandstate::current();
  const locptype saved = state.loc;
  state.loc = runloc();
  gChan->targetlist = mList;
  gChan->rowcount = 0;
  fldval none;
  settext(none, {});
  const short r = gGroup->SQLGetData(state.loc, kRetrieveList, none, 0, 0, 0);
  mRowsFetched += gChan->rowcount;
  // The target is taken away again so that the channel keeps no pointer to this list after the
  // fetch.
  gChan->targetlist = nullptr;
  const bool failed = gGroup->lasterror != 0;
  // The command state's location is put back and the lock released before sqlError can run,
  // because that may call a method of the table class.
  state.loc = saved;
  SQLChannel::LockChan(0);
  // A 0 counts as success just when the group recorded no error; otherwise it falls through to the
  // error branch. kSqlListFull is answered as "more", since the list stopped the fetch and not the
  // result set.
  if ((r == 0 && !failed) || r == kSqlListFull) {
    result.setconstant(kFetchResultMore);
  } else if (r == kSqlEnd) {
    mFetchFinished = 1;
    result.setconstant(kFetchResultEnd);
  } else {
    sqlError(kSqlOpFetch, r, {});
    result.setconstant(kFetchResultError);
  }
}

// Leaves in result what executeSql needs. Without a session object, or with keepText, that is the
// statement text, to be prepared later. Otherwise the statement is prepared at once and result is
// an empty binary value. The optional prepared flag tells which of the two happened.
bool tableinst::tokenizeSqlStatement(const std::string& text, fldval& result, bool keepText, bool* prepared) {
  if (prepared) *prepared = false;
  // The statement object is made here because executeSql asks for it with statement(false) and
  // gives up when there is none.
  if (session() && !statement(true)) return false;
  if (!session() || keepText) {
    settext(result, text);
    return true;
  }
  // Being of another type than character is the mark of a prepared statement: executeSql then
  // skips $prepare unless $state answers 0.
  result.setempty(kBinary, 0);
  fldval sql;
  settext(sql, text);
  fldval* parms[1] = {&sql};
  fldval r;
  call(statement(false), "$prepare", parms, 1, r);
  if (prepared) *prepared = true;
  return r.getlong() == 1;
}

// Runs a statement from tokenizeSqlStatement. It may change stmt from text to an empty binary
// value, so a caller that keeps the value, as runprepared does with mPrepared, gets the statement
// prepared once and executed many times.
bool tableinst::executeSql(fldval& stmt, short kind) {
  // On a channel there is no prepared form: the text is tokenized and performed again at each
  // call.
  if (!session()) return stmt.gettype() == kCharacter && channelSql(textof(stmt), kind);
  objectinst* st = statement(false);
  if (!st) return false;
  bool run = true;
  if (stmt.gettype() == kCharacter || callnumber(st, "$state") == 0) {
    fldval r;
    fldval* parms[1] = {&stmt};
    call(st, "$prepare", parms, 1, r);
    // The text is dropped once it has been handed to $prepare. For three inserted lines, the first
    // call prepares and executes; the next two find a binary value and, while $state is not 0, go
    // straight to $execute.
    stmt.setempty(kBinary, 0);
    const long code = r.getlong();
    if (code == 0) {
      sqlError(kind, 0, {});
      return false;
    }
    // An answer of 0 has already ended in an error and 1 goes on to $execute. Another code skips
    // $execute but still counts as success.
    if (code != 1) run = false;
  }
  if (run) {
    fldval r;
    call(st, "$execute", nullptr, 0, r);
    if (r.getlong() == 0) {
      sqlError(kind, 0, {});
      return false;
    }
  }
  if (kind == kSqlOpInsert || kind == kSqlOpUpdate || kind == kSqlOpDelete)
    mRowsProcessed += static_cast<int32_t>(callnumber(st, "$rowsaffected"));
  return true;
}

// Starts a result set that later fetches read. The select's own result is 1 or 0; rows arrive
// through issueFetch.
void tableinst::issueSelect(tqitemref* item, valpasstype& vp, fldval& result, bool distinct) {
  // The fetch counters belong to one select: they are reset here and then added to by the fetches
  // that follow.
  mFetchFinished = 0;
  mRowsFetched = 0;
  result.setlong(0);
  channelscope channel(*this);
  if (!channel.ready) return;
  // The call's parameters follow a space, with nothing between them.
  std::string appended;
  const short n = item ? item->getparmcount(vp) : 0;
  for (short i = 1; i <= n; ++i) appended += parmtext(item, vp, i);
  const std::string text = selectStatement(distinct, n > 0 ? &appended : nullptr);
  if (!session()) {
    result.setlong(channelSql(text, kSqlOpSelect) ? 1 : 0);
    return;
  }
  fldval stmt;
  // tokenizeSqlStatement does not report a failed $prepare, so it is reported here. executeSql
  // reports its own errors and needs no second report.
  if (!tokenizeSqlStatement(text, stmt, false)) {
    sqlError(kSqlOpSelect, 0, {});
    return;
  }
  result.setlong(executeSql(stmt, kSqlOpSelect) ? 1 : 0);
}

// Fetches into the instance's list or row. The first parameter is the number of rows and the
// second tells whether to append. The result is one of the fetch constants, or 0 when the fetch
// could not be started.
void tableinst::issueFetch(tqitemref* item, valpasstype& vp, fldval& result) {
  result.setlong(0);
  channelscope channel(*this);
  if (!channel.ready) return;
  objectinst* st = statement(false);
  // With a session object, a statement object must exist already: a fetch does not make one,
  // because a new one would have no result set.
  if ((session() && !st) || !mList) return;
  int32_t rows = 0;
  bool append = false;
  const short given = item ? item->getparmcount(vp) : 0;
  // A row takes one row per fetch whatever parameters are given, and its old content goes first.
  if (mList->isrow()) {
    mList->delalllines();
    rows = 1;
  } else {
    if (given >= 2) append = parmflag(item, vp, 2);
    if (!append) mList->setfinalline(0, 0);
    fldval v;
    if (given >= 1) {
      item->getparmval(1, vp, v);
      rows = v.getlong();
    }
    // The line maximum limits a channel fetch. With 5 lines kept and 10 rows asked for, it becomes
    // 15; without append it is 10. The last test keeps it from falling below the lines present: a
    // count of -3 on top of 5 lines gives 2, which is raised to 5.
    int32_t max = given >= 1 ? rows : 1;
    if (append) max += mList->linecnt();
    if (max < mList->linecnt()) max = mList->linecnt();
    mList->setlinemax(max);
  }
  if (!session()) {
    channelFetch(result);
    return;
  }
  // The rows come into a list of the same columns that the session fills,
  // then join this one, which keeps its instance.
  short err = 0;
  auto* into = new lsttype(listVariable, mList->getrdef(), 0, 1, err);
  fldval target;
  target.setlist(into, 1, mList->isrow() ? 1 : 0);
  fldval count, keep;
  // A missing, zero or negative count asks for kFetchAll rows; a row variable has set rows to 1
  // above.
  count.setlong(rows > 0 ? rows : kFetchAll);
  keep.setlong(0);
  fldval* parms[3] = {&target, &count, &keep};
  fldval r;
  call(st, "$fetch", parms, 3, r);
  const long code = r.getlong();
  // Code 2 ends in an error and nothing is joined. Code 1 means the end of the result set but may
  // come with the last rows, so the rows are joined before it is looked at.
  if (code == 2) {
    sqlError(kSqlOpFetch, 0, {});
    result.setconstant(kFetchResultError);
    return;
  }
  if (lsttype* got = target.getlist(0, 0, mList->isrow() ? 1 : 0)) {
    if (!mList->isrow()) {
      mList->merge(0, 0, got, 0, 0);
    } else if (got->linecnt() >= 1 || got->isrow()) {
      // A row is filled cell by cell, by position and not by name, as far as both sides have
      // columns. This writes into the existing row instead of replacing it.
      for (short c = 1; c <= mList->colcnt() && c <= got->colcnt(); ++c) {
        fldval cell;
        got->getcval(1, c, valpasstype::kAnyType, valpasstype::kAnySubtype, cell);
        mList->putcval(1, c, cell);
      }
    }
  }
  mRowsFetched += static_cast<int32_t>(callnumber(st, "$rowsfetched"));
  if (code == 1) {
    mFetchFinished = 1;
    result.setconstant(kFetchResultEnd);
  } else {
    result.setconstant(kFetchResultMore);
  }
}

// Puts a row into the instance's temporary variable of the given name. The statement was built
// with that name as its prefix, so its bind references find the values there; the copy has to be
// made before the statement executes.
bool tableinst::copyArgument(const std::string& name, fldval& row) {
  short n = 0;
  if (!getTempVariable(name, n)) return false;
  fldfnxn ref;
  ref.set(getloc(), kInstVars, n);
  return dmcPutfval(ref, row) == 0;
}

// Reads the values from the smart list's history and not from the visible list. With old set, the
// line's earlier values are taken, which an update needs beside the new ones.
void tableinst::copyFromSmartToRow(smlsttype* sm, int32_t line, lsttype* row, bool old) {
  for (short c = 1, cols = mList->colcnt(); c <= cols; ++c) {
    fldval v;
    sm->gethistoryvalue(old ? 1 : 0, 0, line, c, v);
    row->putcval(1, c, v);
  }
}

// Leaves an empty row in the variable, so that a statement run later does not pick up the values
// of this one.
void tableinst::clearvariable(const std::string& name) {
  short n = 0;
  if (!getTempVariable(name, n)) return;
  fldfnxn ref;
  ref.set(getloc(), kInstVars, n);
  fldval empty;
  empty.setempty(kRow, 0);
  dmcPutfval(ref, empty);
}

// A single-row statement: only a row (or a caller's prefix) runs it.
bool tableinst::issueInsert(const std::string* prefix) {
  return runrow(kSqlOpInsert, prefix, nullptr, [&](std::string& text) { return buildInsertStatement(text, prefix); });
}

bool tableinst::issueUpdate(const std::string* prefix, bool noWhere, fldval* oldRow) {
  return runrow(kSqlOpUpdate, prefix, oldRow,
                [&](std::string& text) { return buildUpdateStatement(text, prefix, noWhere); });
}

bool tableinst::issueDelete(const std::string* prefix, bool noWhere) {
  return runrow(kSqlOpDelete, prefix, nullptr,
                [&](std::string& text) { return buildDeleteStatement(text, prefix, noWhere); });
}

// The common path of the single-row statements: open the channel, build the text, place the old
// row, execute, clear the old row. build is the one step that differs between insert, update and
// delete.
bool tableinst::runrow(short kind, const std::string* prefix, fldval* oldRow,
                       const std::function<bool(std::string&)>& build) {
  // Without a prefix the values come from the instance's own row, so a list of many lines is
  // refused. With one they come from the variable the prefix names.
  if (!prefix && (!mList || !mList->isrow())) return false;
  channelscope channel(*this);
  if (!channel.ready) return false;
  std::string text;
  fldval stmt;
  // The text is kept, not prepared, so that $prepare and $execute both run after the old row has
  // been placed in its variable.
  if (!build(text) || !tokenizeSqlStatement(text, stmt, true)) return false;
  if (oldRow && !copyArgument(oldrowname(), *oldRow)) return false;
  const bool ok = executeSql(stmt, kind);
  // Cleared whether or not the statement succeeded.
  if (oldRow) clearvariable(oldrowname());
  return ok;
}

bool tableinst::doInsert(fldval& row) { return runprepared(kSqlOpInsert, row, nullptr); }
bool tableinst::doUpdate(fldval& row, fldval& oldRow) { return runprepared(kSqlOpUpdate, row, &oldRow); }
bool tableinst::doDelete(fldval& row) { return runprepared(kSqlOpDelete, row, nullptr); }

// Runs the statement held in mPrepared for one line. The statement reads the row through the work
// row variable, and an update reads the old row through a second one. smartstatement sets
// mPrepared and empties it afterwards, so a per-row method called outside it has no statement to
// run.
bool tableinst::runprepared(short kind, fldval& row, fldval* oldRow) {
  if (!copyArgument(workrowname(), row)) return false;
  if (oldRow && !copyArgument(oldrowname(), *oldRow)) return false;
  const bool ok = executeSql(mPrepared, kind);
  clearvariable(workrowname());
  if (oldRow) clearvariable(oldrowname());
  return ok;
}

bool tableinst::doInserts() { return smartstatement(kSqlOpInsert, false); }
bool tableinst::doUpdates(bool noWhere) { return smartstatement(kSqlOpUpdate, noWhere); }
bool tableinst::doDeletes(bool noWhere) { return smartstatement(kSqlOpDelete, noWhere); }
// Deletes go first, so a key given up by a deleted line is free for an inserted one. The first
// step that fails stops the rest, but a step that succeeded before it has already been saved in
// the history.
bool tableinst::doWork(bool noWhere) { return doDeletes(noWhere) && doUpdates(noWhere) && doInserts(); }

bool tableinst::smartstatement(short kind, bool noWhere) {
  // mPrepared holds a single statement, so a second smart-list operation started from an
  // overridden per-row method is refused instead of overwriting the one in progress.
  if (mSmartBusy) return false;
  // A definition drawn from more than one schema has no single table to change.
  if (mSchemas && mSchemas->list() && mSchemas->list()->linecnt() > 1) return false;
  channelscope channel(*this);
  if (!channel.ready || (session() && !statement(true))) return false;
  // From here to the reset at the end there is no early return. Keep it so: a flag left set would
  // make later smart-list operations on the instance fail.
  mSmartBusy = 1;
  // The work row variable serves as prefix because the values change from line to line while the
  // statement text stays the same.
  const std::string work = workrowname();
  std::string text;
  bool ok = false;
  if (kind == kSqlOpInsert) ok = buildInsertStatement(text, &work);
  if (kind == kSqlOpUpdate) ok = buildUpdateStatement(text, &work, noWhere);
  if (kind == kSqlOpDelete) ok = buildDeleteStatement(text, &work, noWhere);
  // Kept as text here; the first line that reaches executeSql prepares it, and the lines after it
  // reuse it.
  if (ok) ok = tokenizeSqlStatement(text, mPrepared, true);
  if (ok) {
    if (kind == kSqlOpInsert) ok = doSmartOperation(kSmRowInserted, kSmSaveInserts, kind);
    if (kind == kSqlOpUpdate) ok = doSmartOperation(kSmRowUpdated, kSmSaveUpdates, kind);
    if (kind == kSqlOpDelete) ok = doSmartOperation(kSmRowDeleted, kSmSaveDeletes, kind);
  }
  mPrepared.setempty(kCharacter, 0);
  mSmartBusy = 0;
  return ok;
}

// Sends the lines with the given status one by one through the per-row method, stores the outcome
// on the line, and saves the changes in the history if no line failed.
bool tableinst::doSmartOperation(short status, short save, short kind) {
  if (!mList || mList->getltyp() != listSmart || mList->colcnt() < 1) return false;
  smlsttype* sm = mList->getsmart();
  exclsttype* history = sm ? sm->gethistory() : nullptr;
  // A smart list without a history has no changes to send, which counts as success.
  if (!sm || !history) return true;
  fldval newRow, oldRow;
  newRow.setlist(newrow(mList), 1, 1);
  oldRow.setlist(newrow(mList), 1, 1);
  const bool update = kind == kSqlOpUpdate;
  fldval* parms[2] = {&newRow, &oldRow};
  bool all = true;
  // The loop runs over the underlying list, whose line numbers are those of the history; a missing
  // list gives no lines.
  lsttype* under = sm->getunderlying();
  const int32_t lines = under ? under->linecnt() : 0;
  std::unique_ptr<tqitemref> own(tqiAppinst::make(this));
  tqitemref* item = own.get();
  // The rows go to the server under the busy cursor.
  const intptr_t cursor = doSetCursor(stdcursor::kWatch);
  for (int32_t k = 1; k <= lines; ++k) {
    if (sm->getstatus(0, k) != status) continue;
    // The same two row values are refilled for each matching line, so an overridden method sees
    // the current line just for the length of its call.
    copyFromSmartToRow(sm, k, newRow.getlist(0, 1, 1), false);
    if (update) copyFromSmartToRow(sm, k, oldRow.getlist(0, 1, 1), true);
    // The count is negative because the block is an array of value pointers: two for an update
    // (new and old row), one otherwise. sqlError passes its three values in the same way.
    valpasstype vp(item, runloc(), reinterpret_cast<uchar*>(parms), update ? -2 : -1);
    fldval r;
    mInSmart = 1;
    const short meth = kind == kSqlOpInsert ? kMethInsertRow : kind == kSqlOpUpdate ? kMethUpdateRow : kMethDeleteRow;
    callmethod(item, meth, vp, r);
    mInSmart = 0;
    // Zero codes and empty texts are stored for a line that succeeds too, which wipes an error
    // left on it by an earlier attempt.
    long code = 0, native = 0;
    fldval text, nativeText;
    settext(text, {});
    settext(nativeText, {});
    // A result of 0 marks the line as failed, also when it comes from an overridden method. The
    // loop goes on, so the remaining lines are still sent.
    if (r.getlong() == 0) {
      getSqlErrorInfo(code, text, native, nativeText);
      all = false;
    }
    sm->seterrorcode(0, k, static_cast<int32_t>(code));
    sm->seterrortext(0, k, text);
    sm->setnativeerrorcode(0, k, static_cast<int32_t>(native));
    sm->setnativeerrortext(0, k, nativeText);
  }
  doSetCursor(cursor);
  if (all) smartSaveRevert(sm, save);
  return all;
}

// Saves or reverts changes in the history, depending on op. The visible list is rebuilt just when
// the history says something changed. A failed rebuild is shown through gerror and does not alter
// the result.
bool tableinst::smartSaveRevert(smlsttype* sm, short op) {
  uchar changed = 0;
  sm->saverevert(op, changed, 0);
  if (changed) {
    if (const short err = sm->buildnormal(0)) gerror(err, nullptr);
  }
  return true;
}

// Unlike doSmartOperation, a missing history is a failure here: there is nothing that could be
// undone.
bool tableinst::doUndo(short revert) {
  smlsttype* sm = mList ? mList->getsmart() : nullptr;
  if (!sm || !sm->gethistory()) return false;
  return smartSaveRevert(sm, revert);
}
bool tableinst::undoInserts() { return doUndo(kSmRevertInserts); }
bool tableinst::undoDeletes() { return doUndo(kSmRevertDeletes); }
bool tableinst::undoUpdates() { return doUndo(kSmRevertUpdates); }
bool tableinst::undoWork() { return undoInserts() && undoUpdates() && undoDeletes(); }

// Collects the last error from the statement object, or from the channel when there is no session
// object. The native code and text are filled just for a statement object.
void tableinst::getSqlErrorInfo(long& code, fldval& text, long& native, fldval& nativeText) {
  // The outputs are cleared first, so the early returns below leave zeros and empty texts.
  code = native = 0;
  settext(text, {});
  settext(nativeText, {});
  if (!session()) {
    // The channel's external says what went wrong last.
    S_MPXInfoType info;
    if (MultiplexInfo(info, 1) != 0) return;
    code = info.third;
    // The length is bounded by the field's size, because a message that fills the field has no
    // terminator.
    settext(text, std::string(info.message, strnlen(info.message, sizeof info.message)));
    return;
  }
  objectinst* st = statement(false);
  if (!st) return;
  code = callnumber(st, "$errorcode");
  call(st, "$errortext", nullptr, 0, text);
  native = callnumber(st, "$nativeerrorcode");
  call(st, "$nativeerrortext", nullptr, 0, nativeText);
}

void tableinst::sqlError(short kind, long code, const std::string& given) {
  // A method cannot run while a window paints; an instance no notation
  // names has no method to call.
  if (gHwndInPaint() || getnotation() == nullptr) return;
  std::string text = given;
  // Without a text, both text and code come from getSqlErrorInfo, so the code that was passed in
  // is replaced. Callers that pass 0 and an empty text rely on this.
  if (text.empty()) {
    long native = 0;
    fldval t, nt;
    getSqlErrorInfo(code, t, native, nt);
    text = textof(t);
  }
  // The three values are handed over as text, the two numbers included.
  fldval k, c, t;
  settext(k, std::to_string(kind));
  settext(c, std::to_string(code));
  settext(t, text);
  fldval* parms[3] = {&k, &c, &t};
  std::unique_ptr<tqitemref> item(tqiAppinst::make(this));
  valpasstype vp(item.get(), runloc(), reinterpret_cast<uchar*>(parms), -3);
  fldval r;
  callmethod(item.get(), kMethSqlError, vp, r);
}

bool tableinst::callmethod(tqitemref* item, short attnum, valpasstype& vp, fldval& result) {
  // A method of the table class under the attribute's name replaces the
  // built-in one.
  str255 name;
  tqitemref::getanumtext(attnum, name);
  fldval method;
  method.setchar(name, 0);
  // customattrib reports whether the class has such a method. If not, attrib runs the built-in one
  // with the same parameters.
  if (name.len() > 0 && appinst::customattrib(item, 0, &method, 0, kOpGet, 0, vp, result)) return true;
  return attrib(item, attnum, kOpGet, 0, vp, result);
}

// Reports an error that belongs to no statement, such as a channel that is not logged on, with the
// resource text for its code.
void tableinst::reportGeneralError(long code) {
  str255 s;
  rstr(static_cast<int32_t>(code), s);
  s.convcset(kCsetNative);
  sqlError(kSqlOpGeneral, code, std::string(s.view()));
}

// ---------------------------------------------------------------- notation

bool tableinst::findcolumn(tqitemref* item, valpasstype& vp, fldval& result) {
  // A column name after the instance names the column of the list's
  // current line, as bind references of the built statements use it.
  if (!mList || !item || !getnotation()) return false;
  fldval param;
  if (!item->getparmval(1, vp, param)) return false;
  str255 name;
  param.getchar(name, 0);
  name.convcset(kCsetNative);
  rdeftype* d = mList->getrdef();
  if (!d || name.len() == 0) return false;
  // Both names are compared in the native character set and must match exactly, including case.
  // The first column that matches is taken.
  for (short c = 1; c <= d->fldcnt(); ++c) {
    str255 col;
    d->getname(c, col);
    col.convcset(kCsetNative);
    if (col.len() != name.len() || std::string(col.view()) != std::string(name.view())) continue;
    // The element gets a copy of the instance's notation as its parent, with the attribute number
    // cleared, so the instance's own notation is not changed.
    tqitemref* parent = getnotation()->dup(nullptr);
    parent->setanum(0);
    result.setitemref(tqiListelem::make(mList, c, 0, parent, 0), 1);
    return true;
  }
  return false;
}

// Accepts an object, an object reference, or a null or empty value, which removes the session.
// Other values, and objects that are not SQL sessions, are refused and leave the present session
// in place.
bool tableinst::setsession(fldval& value) {
  if (value.gettype() != kObject && value.gettype() != fftObjectReference) {
    if (value.getkind() == fvNull || textof(value).empty()) {
      deleteSessionObj();
      return true;
    }
    return false;
  }
  objectinst* obj = value.getobjectinst();
  if (!obj || !obj->isSQLsession()) return false;
  if (value.gettype() == kObject && value.ismine()) {
    // The value's own object: the instance takes it over.
    mStatement.setempty(kObject, 0);
    mSession.makefrom(value);
    return true;
  }
  short err = 0;
  // The copy is made before anything is replaced, so a failed copy leaves both the session and the
  // statement object as they were.
  objectinst* dup = objectinst::makeduplicate(obj, err);
  if (!dup || err != 0) {
    if (dup) dup->deleteOrReuse();
    return false;
  }
  mStatement.setempty(kObject, 0);
  mSession.setobject(dup, 1);
  return true;
}

// A null or empty value drops the statement object, and a later statement(true) makes a new one.
// An object is copied and not taken over, and the old one is replaced after the copy has
// succeeded.
bool tableinst::setstatement(fldval& value) {
  if (value.getkind() == fvNull || (value.gettype() != kObject && textof(value).empty())) {
    mStatement.setempty(kObject, 0);
    return true;
  }
  objectinst* obj = value.gettype() == kObject ? value.getobjectinst() : nullptr;
  if (!obj || !obj->isSQLsession()) return false;
  short err = 0;
  objectinst* dup = objectinst::makeduplicate(obj, err);
  if (!dup || err != 0) {
    if (dup) dup->deleteOrReuse();
    return false;
  }
  mStatement.setobject(dup, 1);
  return true;
}

// Handles reading, assigning and the question whether assigning is possible. The return value
// tells whether the number was handled; for an assignment, result tells whether it took effect.
bool tableinst::property(tqitemref* item, short attnum, short op, valpasstype& vp, fldval& result) {
  fldval p;
  // The parameter is fetched for an assignment alone, as the other two operations use no value.
  if (op == kOpAssign && item) item->getparmval(1, vp, p);
  auto number = [&](int32_t& field) {
    if (op == kOpGet) result.setlong(field);
    if (op == kOpAssign) {
      field = p.getlong();
      result.setlong(1);
    }
    if (op == kOpCanAssign) result.setlong(1);
    return true;
  };
  auto flag = [&](uchar& field) {
    if (op == kOpGet) result.setlong(field);
    if (op == kOpAssign) {
      field = truth(p) ? 1 : 0;
      result.setlong(1);
    }
    if (op == kOpCanAssign) result.setlong(1);
    return true;
  };
  auto textfield = [&](fldval& field) {
    if (op == kOpGet) result = field;
    if (op == kOpAssign) {
      settext(field, textof(p));
      result.setlong(1);
    }
    if (op == kOpCanAssign) result.setlong(1);
    return true;
  };
  switch (attnum) {
    case kAttExtraText1:
    case kAttExtraText:
      return textfield(mExtraText);
    case kAttFromText:
      return textfield(mFromText);
    case kAttServerTables:
      if (op == kOpGet) {
        // Without schemas a read leaves result as it came in, which is the 0 that method set
        // before attrib turned to property.
        if (mSchemas) mSchemas->getServerTableNames(result);
      } else if (op == kOpAssign) {
        result.setlong(mSchemas && mSchemas->setServerTableNames(p) ? 1 : 0);
      } else {
        result.setlong(1);
      }
      return true;
    case kAttSqlClass:
      if (op == kOpGet) result.setchar(mSqlClassName, 0);
      // The class name is read-only: an assignment is left unhandled, in line with the 0 answered
      // to the question whether it can be assigned.
      if (op == kOpAssign) return false;
      if (op == kOpCanAssign) result.setlong(0);
      return true;
    case kAttRowsProcessed:
      return number(mRowsProcessed);
    case kAttRowsFetched:
      return number(mRowsFetched);
    case kAttFetchFinished:
      return flag(mFetchFinished);
    case kAttUsePrimaryKeys:
      return flag(mUsePrimaryKeys);
    case kAttSessionName:
      if (op == kOpGet) result.setchar(mSessionName, 0);
      if (op == kOpAssign) {
        // Cut to 15 characters, then put through upps, so reading the property back can give a
        // different text from the one assigned.
        std::string s = textof(p).substr(0, kMaxSessionName);
        str15 name(s.c_str(), kCsetNative);
        upps(name);
        mSessionName = name;
        result.setlong(1);
      }
      if (op == kOpCanAssign) result.setlong(1);
      return true;
    case kAttSessionObject:
      if (op == kOpGet) {
        if (session())
          result = mSession;
        else
          result.setlong(0);
      }
      if (op == kOpAssign) result.setlong(setsession(p) ? 1 : 0);
      if (op == kOpCanAssign) result.setlong(1);
      return true;
    case kAttStatementObject:
      if (op == kOpGet) {
        // Reading this property makes a statement object from the session if there is none yet; 0
        // means that none could be made.
        if (statement(true))
          result = mStatement;
        else
          result.setlong(0);
      }
      if (op == kOpAssign) result.setlong(setstatement(p) ? 1 : 0);
      if (op == kOpCanAssign) result.setlong(1);
      return true;
    default:
      return false;
  }
}

// Runs the built-in method for a number, or returns false so that attrib can try it as a property.
// result is set to 0 beforehand in both cases.
bool tableinst::method(tqitemref* item, short attnum, valpasstype& vp, fldval& result) {
  result.setlong(0);
  switch (attnum) {
    case kMethSelect:
    case kMethSelectDistinct:
      issueSelect(item, vp, result, attnum == kMethSelectDistinct);
      return true;
    case kMethFetch:
      issueFetch(item, vp, result);
      return true;
    case kMethInsert:
      // Methods that start a change reset the count here. The per-row methods further down do not,
      // since they add to the count of the operation that calls them.
      mRowsProcessed = 0;
      result.setlong(issueInsert(nullptr) ? 1 : 0);
      return true;
    case kMethUpdate: {
      mRowsProcessed = 0;
      fldval old;
      // The old row is optional: without one the statement runs with no old-row variable filled.
      // The second parameter asks for an UPDATE without a WHERE.
      const bool hasOld = item && item->getparmcount(vp) >= 1 && item->getparmval(1, vp, old);
      result.setlong(issueUpdate(nullptr, parmflag(item, vp, 2), hasOld ? &old : nullptr) ? 1 : 0);
      return true;
    }
    case kMethDelete:
      mRowsProcessed = 0;
      result.setlong(issueDelete(nullptr, parmflag(item, vp, 1)) ? 1 : 0);
      return true;
    case kMethDoInserts:
      mRowsProcessed = 0;
      result.setlong(doInserts() ? 1 : 0);
      return true;
    case kMethDoDeletes:
      mRowsProcessed = 0;
      result.setlong(doDeletes(parmflag(item, vp, 1)) ? 1 : 0);
      return true;
    case kMethDoUpdates:
      mRowsProcessed = 0;
      result.setlong(doUpdates(parmflag(item, vp, 1)) ? 1 : 0);
      return true;
    case kMethDoWork:
      // The count was reset once, before the three steps, so it covers deletes, updates and
      // inserts together.
      mRowsProcessed = 0;
      result.setlong(doWork(parmflag(item, vp, 1)) ? 1 : 0);
      return true;
    case kMethUndoInserts:
      result.setlong(undoInserts() ? 1 : 0);
      return true;
    case kMethUndoDeletes:
      result.setlong(undoDeletes() ? 1 : 0);
      return true;
    case kMethUndoUpdates:
      result.setlong(undoUpdates() ? 1 : 0);
      return true;
    case kMethUndoWork:
      result.setlong(undoWork() ? 1 : 0);
      return true;
    case kMethSqlError:
      // Answering "handled" is the whole built-in behaviour: an error in a class without its own
      // method passes without effect.
      return true;
    case kMethSelectNames:
      doSelectnames(result);
      return true;
    case kMethUpdateNames: {
      // An empty text is turned into a null pointer, so an empty parameter means the same as one
      // left out.
      const std::string where = parmtext(item, vp, 1), set = parmtext(item, vp, 2);
      doUpdatenames(result, where.empty() ? nullptr : &where, set.empty() ? nullptr : &set, false);
      return true;
    }
    case kMethInsertNames: {
      const std::string prefix = parmtext(item, vp, 1);
      doInsertnames(result, prefix.empty() ? nullptr : &prefix);
      return true;
    }
    case kMethWhereNames: {
      const std::string given = parmtext(item, vp, 1).substr(0, kMaxSessionName);
      // Without a comparison the columns are compared with an equals sign.
      const std::string comparison = given.empty() ? std::string(1, '=') : given;
      const std::string prefix = parmtext(item, vp, 2);
      doWherenames(result, comparison, prefix.empty() ? nullptr : &prefix);
      return true;
    }
    case kMethInsertRow:
    case kMethUpdateRow:
    case kMethDeleteRow: {
      fldval row, old;
      if (item) item->getparmval(1, vp, row);
      const bool update = attnum == kMethUpdateRow;
      // The second parameter, the old row, exists for updates alone.
      if (update && item) item->getparmval(2, vp, old);
      const bool ok = attnum == kMethInsertRow ? doInsert(row) : update ? doUpdate(row, old) : doDelete(row);
      result.setlong(ok ? 1 : 0);
      return true;
    }
    case kMethColsInSet:
      result.setlong(doColsinset());
      return true;
    case kMethCreateNames:
      doCreatenames(result);
      return true;
    default:
      return false;
  }
}

// Tries a column name first, then the common attributes of the base class, then the table's own
// methods and at last its properties. A number that is both unknown here and declined by the base
// gives false.
bool tableinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  if (attnum == kAttFindName && op == kOpGet && sub == 0 && findcolumn(item, block, result)) return true;
  if (appinst::attrib(item, attnum, op, sub, block, result)) return true;
  if (sub != 0 || attnum <= kLastCommon) return false;
  if (op == kOpGet) {
    // setSqlChannel may change the separators to the channel's. They are saved around the method
    // so that the program's come back on success and failure alike, before a property is tried.
    const uchar thousands = coch, point = dpch;
    const bool handled = method(item, attnum, block, result);
    coch = thousands;
    dpch = point;
    if (handled) return true;
  }
  if (op == kOpGet || op == kOpAssign || op == kOpCanAssign) return property(item, attnum, op, block, result);
  return false;
}

// The flags live in the list's definition, one bit for each of the three attributes. Numbers other
// than those three give false so that another handler can take them.
bool tableinst::columnAttrib(short column, short attnum, short op, short sub, fldval& param, fldval& result) {
  int32_t bit = 0;
  if (attnum == kAttNoInsert) bit = kTflNoInsert;
  if (attnum == kAttNoUpdate) bit = kTflNoUpdate;
  if (attnum == kAttNoWhere) bit = kTflNoWhere;
  if (bit == 0 || sub != 0) return false;
  rdeftype* d = mList ? mList->getrdef() : nullptr;
  // Columns past sqlcolumns() do not come from the SQL class and take no part in the statements.
  const bool inClass = column >= 1 && column <= sqlcolumns();
  switch (op) {
    case kOpAssign:
      result.setlong(0);
      if (inClass && d) {
        const int32_t f = d->gettableflags(column);
        // Just the bit of this attribute changes; the column's other flags are kept.
        d->settableflags(column, truth(param) ? (f | bit) : (f & ~bit));
        result.setlong(1);
      }
      return true;
    case kOpCanAssign:
      result.setlong(inClass ? 1 : 0);
      return true;
    case kOpGet:
      // A column outside the class reads as 1, that is, as left out of the statements, though the
      // flag cannot be assigned for it.
      result.setlong(inClass && d ? ((d->gettableflags(column) & bit) ? 1 : 0) : 1);
      return true;
    default:
      return false;
  }
}

int32_t tableinst::doColsinset() {
  // Without a statement object, callnumber gets null and the answer is 0.
  if (session()) return static_cast<int32_t>(callnumber(statement(false), "$columncount"));
  channelscope channel(*this);
  if (!channel.ready) return 0;
  S_MPXInfoType info;
  return MultiplexInfo(info, 1) == 0 ? info.columns : 0;
}

// Each column's name in SQL, then the type text `type` gives its field (a
// sequence column described as a sequence) and, with a type, the null word
// `null` gives for whether the column allows nulls.
template <class Type, class Null>
std::string tableinst::createnamestext(rdeftype& d, Type type, Null null) {
  // Columns are joined by a bare comma. A column id with the type text INTEGER and the null word
  // NOT NULL, followed by a column name of type DATE with no null word, gives "id INTEGER NOT
  // NULL,name DATE".
  std::string text;
  const short n = sqlcolumns();
  for (short i = 1; i <= n; ++i) {
    if (i > 1) text += ',';
    text += columnname(i);
    finfotype info;
    d.getfinfo(i, info);
    // The flag wins over the type stored in the definition, so the type text is asked for a
    // sequence whatever the field itself is.
    if (flags(i) & kTflSequence) {
      info.type = kSequence;
      info.subtype = kSequenceSubtype;
      info.length = 0;
    }
    const std::string typetext = type(info);
    // Without a type text the name stands alone and null is not called. doCreatenames depends on
    // this: its null function uses the module without testing it, and its type function gives an
    // empty text when there is no module.
    if (typetext.empty()) continue;
    text += " " + typetext;
    fdmtype mode = 0;
    d.getdefmode(i, mode);
    const std::string word = null(mode == kNullsAllowed);
    if (!word.empty()) text += " " + word;
  }
  return text;
}

// Without a session object the types are the current channel's external's.
void tableinst::channelCreatenames(fldval& out) {
  channelscope channel(*this);
  sqlnameservice* names = sqlnames_service();
  rdeftype* d = def();
  // The caller has already emptied out, so returning here answers an empty text.
  if (!channel.ready || !names) return;
  if (!d) {
    settext(out, {});
    return;
  }
  settext(out, createnamestext(
                   *d, [&](const finfotype& info) { return names->typetext(info); },
                   [&](bool nulls) { return names->nulltext(nulls ? kQualN : kQualNN); }));
}

void tableinst::doCreatenames(fldval& out) {
  settext(out, {});
  // Columns drawn from more than one schema do not describe one table to create, so the answer
  // stays empty.
  if (mSchemas && mSchemas->list() && mSchemas->list()->linecnt() > 1) return;
  objectinst* s = session();
  if (!s) {
    channelCreatenames(out);
    return;
  }
  rdeftype* d = mList ? mList->getrdef() : nullptr;
  if (!d) return;
  // The types are the module's own: its object of the session is asked for
  // each column's type text and null word, not the methods of a class that
  // subclasses it. A session of no module knows no types: the names stand
  // alone.
  objectinst* module = getMainInst();
  auto type = [&](const finfotype& info) -> std::string {
    if (!module) return {};
    EXTparamTypeInfo param{};
    param.type = static_cast<int16_t>(info.type);
    param.subtype = static_cast<int16_t>(info.subtype);
    param.length = info.length;
    str255 typetext;
    // The message takes a single pointer, so the description going in and the text coming out
    // travel as a pair of addresses.
    void* pair[2] = {&param, &typetext};
    module->componentmessage(kCompColumnTypeText, pair, getloc());
    return std::string(typetext.view());
  };
  auto null = [&](bool nulls) {
    str15 word;
    module->componentmessage(nulls ? kCompNullText : kCompNotNullText, &word, getloc());
    return std::string(word.view());
  };
  settext(out, createnamestext(*d, type, null));
}
