// The SQL commands of methods: the command group handler that the dispatch
// table hands their opcodes to, with the prologue and epilogue that turn a
// result into the method's flag and error; the group operations they run;
// and the resets, the cursor commands and the define list built from a
// field list.

#include <cstdlib>
#include <string>
#include <vector>

#include "library/appfile.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fieldlist.h"
#include "engine/calc/names.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "sql/channels/sqlchan.h"

namespace {

sqlcommandstate& state() { return sqlcommandstate::current(); }
threadGMvars& gmv() { return threadGMvars::current(); }
bool onmainstack(tqcSstack* stack) { return !stack || !stack->isThreaded(); }

// The main parameter as text.
std::string textparm(sqctype& line, const locptype& loc) {
  std::string s;
  line.evalsqs(loc, s);
  return s;
}

str255 textstr(const std::string& s) { return str255(s.c_str(), kCsetNative); }

// The first field operand as a calculation, evaluated to text.
std::string cursorname(sqctype& line, const locptype& loc) {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqfd(kind, tokens, len, lock);
  if (tokens && len > 0) {
    fldval v;
    evalcalc(transof(&loc), loc, kind, tokens, len, kCharacter, 0, v);
    return sqlchars(v);
  }
  fldfnxn ref;
  line.sqfd(loc, ref);
  if (ref.isempty1()) return {};
  fldval v;
  if (tqtrans* t = transof(&loc)) t->getfval(ref, kCharacter, 0, v);
  return sqlchars(v);
}

// The main parameter as a field list.
std::vector<fldfnxn> fieldlistparm(sqctype& line, const locptype& loc, bool& isfieldlist) {
  std::vector<fldfnxn> out;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  isfieldlist = kind == 3 && tokens && len > 0;
  if (!isfieldlist) return out;
  fldlist list;
  evalfldlist(transof(&loc), loc, tokens, len, list, 0, 0, 0, 0);
  for (fldfnxnln& r : list) out.emplace_back(r);
  return out;
}

// The choice of a command's options (23 to 26): a line written without
// one takes the first.
short optionof(sqctype& line, const locptype& loc) {
  const int32_t v = line.sqfd2(loc) ? line.sqfd2(loc) : line.sqfd(loc);
  return static_cast<short>(v == 0 ? kDoChannel : v);
}

// Runs one opcode once the prologue has locked the channel.
int16_t runop(uint16_t op, sqctype& line, const locptype& loc) {
  SQLGroup* g = gGroup;
  SQLChannel* c = gChan;
  short result = 0;
  auto text = [&]() { return textparm(line, loc); };
  switch (op) {
    case 231: {
      str255 lib;
      if (loc.app && tqappfile::isvalid(loc.app)) lib = loc.app->getinternalname();
      return g->TestErr(g->PerformStart(text(), std::string(lib.view())));
    }
    case 232: g->SetHostName(textstr(text())); return 0;
    case 233: g->SetUserName(textstr(text())); return 0;
    case 234: g->SetPassword(textstr(text())); return 0;
    case 235: return c->SetImportFile(textstr(text()));
    case 236: c->DeleteImportFile(); return 0;
    case 237: return c->OpenImportFile() ? 0 : g->TestErr(kSqlFailed);
    case 238: c->CloseImportFile(); return 0;
    case 239:
      g->DoLogging(result, kKeyLogon, optionof(line, loc));
      return result;
    case 370: g->DoLogging(result, kKeyLogoff, kDoChannel); return result;
    case 371: {
      const short r = g->DoReset(kDoChannel);
      if (gChan) {
        gChan->crflag = line.sqfl(1) ? 1 : 0;
        gChan->lfflag = line.sqfl(2) ? 1 : 0;
      }
      return r;
    }
    case 372: return 0;
    case 373: return g->SQLExecute();
    case 374: return g->DoSQLQuit(optionof(line, loc));
    case 375: {
      fldval t;
      sqlsetchars(t, text());
      return g->SQLGetData(loc, kRetrieveFile, t, 0, 0, 0);
    }
    case 376: return g->DoReset(optionof(line, loc));
    case 377: {
      bool isfl = false;
      std::vector<fldfnxn> fields = fieldlistparm(line, loc, isfl);
      fldval t;
      if (isfl) {
        if (!fields.empty()) {
          str255 n;
          tqclientnames::getname(fields[0], 0, 1, n);
          t.setchar(n, 0);
        }
      } else {
        sqlsetchars(t, text());
      }
      return g->SQLGetData(loc, kRetrieveList, t, 0, line.sqfl(1) ? 1 : 0, line.sqfl(2) ? 1 : 0);
    }
    case 378: {
      bool isfl = false;
      std::vector<fldfnxn> fields = fieldlistparm(line, loc, isfl);
      if (!isfl) {
        // A text is turned into field list tokens when the command runs, and both forms end in the
        // same vector.
        const std::string t = text();
        handle tokens;
        int32_t es = 0, el = 0;
        if (!t.empty()) {
          if (const int16_t e = dmcTokcalc(loc, 3, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                           static_cast<int32_t>(t.size()), tokens, es, el))
            return e;
          fldlist list;
          evalfldlist(transof(&loc), loc, tokens.data(), tokens.used(), list, 0, 0, 0, 0);
          tokens.alloc(0);
          for (fldfnxnln& r : list) fields.emplace_back(r);
        }
      }
      // A set flag keeps the defines already there and adds to them.
      c->GeneralNameList(fields, line.sqfl(1) ? 0 : 1);
      return 0;
    }
    case 379: case 1801: case 1804: case 1812: case 1814: {
      // One retrieve serves five opcodes, told apart by the direction: 379 gives 1, 1814 gives 2,
      // 1812 gives 3, 1804 gives 4 and 1801 gives 5.
      const short direction = op == 379 ? 1 : op == 1801 ? 5 : op == 1804 ? 4 : op == 1812 ? 3 : 2;
      fldval t;
      return g->SQLGetData(loc, kRetrieveFields, t, direction, 0, 0);
    }
    case 410: return g->SQLSetChannel(kKeyChannel, textstr(text()), 0);
    case 411: return g->SQLCommit();
    case 412: return g->SQLRollBack();
    case 413: case 418: return g->SQLNewAutoCommit(optionof(line, loc));
    case 414: c->SQLGetChannels(); return 0;
    case 415: return g->SQLDescDataBase(optionof(line, loc));
    case 416: return g->SQLDescTable(textstr(text()), optionof(line, loc));
    case 417: case 419: {
      fldval t;
      sqlsetchars(t, text());
      // Set before the retrieve, because setupclass chooses between schema and file class by it,
      // and cleared afterwards so that a later retrieve does not find it still set.
      c->makeschema = op == 419 ? 1 : 0;
      const short r = g->SQLGetData(loc, kRetrieveClass, t, 0, 0, 0);
      if (gChan) gChan->makeschema = 0;
      state().classref = fmtref{};
      return r;
    }
    case 470: return g->SQLDBVersion(loc, textstr(text()));
    case 471: return g->SQLBatchSize(textstr(text()));
    case 474: return g->SQLSetChannel(kKeySameGroupChannel, textstr(text()), 0);
    case 475: case 476: {
      short error = 0;
      const short r = c->GetText(textstr(text()), op == 475 ? 1 : 0, transof(&loc), loc, error);
      return r ? r : error;
    }
    case 477: return g->ResultNames();
    case 479: return g->SQLCharMap(textstr(text()));
    case 492: return c->Prepare();
    case 493: {
      const short r = c->SetSeptors(textstr(text()));
      return r ? g->TestErr(r) : 0;
    }
    case 494: {
      const short r = c->SetBlobPrefs(optionof(line, loc), textstr(text()));
      return r;
    }
    case 1802: c->SQLGetCursors(); return 0;
    case 1803: return g->CloseCursor(textstr(text()));
    case 1813: return g->OpenCursor(textstr(text()));
    default: return 0;
  }
}

// These opcodes may name a cursor in their first operand, which the handler selects before it
// locks the channel.
bool cursorfirst(uint16_t op) {
  return op == 377 || op == 379 || op == 1801 || op == 1804 || op == 1812 || op == 1814;
}

bool needsnochannel(uint16_t op) { return op == 410 || op == 474; }
bool endswithoutchannel(uint16_t op) { return op == 377 || op == 414 || op == 1802; }

}  // namespace

void sqlservererror() {
  // A command the user broke off keeps the break's error.
  if (sqlcommandstate::current().broken) {
    setrterror(kErrSqlBreak);
    return;
  }
  S_MPXInfoType info;
  if (curChan) MultiplexInfo(info, 1);
  str255 text;
  rstr(kErrSqlServer, text);
  // strnlen stops at the array's size, so a message that fills it without a closing zero is read
  // no further.
  const std::string said(info.message, strnlen(info.message, sizeof info.message));
  if (!said.empty()) {
    text.concat(": ", kCsetNative);
    str255 s(said.c_str(), kCsetPlatform);
    // The message is in the platform's character set and is brought to that of the text before the
    // two are joined.
    s.convcset(text.cset());
    text.concat(s);
    setrterror(kErrSqlServer, text);
  } else {
    setrterror(kErrSqlServer);
  }
}

// The steps build on each other: a named cursor is selected, the channel locked, a missing channel
// found or opened, the opcode run, and the group's error read before the lock is given up.
int16_t sqcSQLFirstClassCommand(sqctype& line, const locptype& loc, tqcSstack* stack) {
  if (!onmainstack(stack)) return kErrSqlMainStack;
  const uint16_t op = line.getsqc();
  // coch and dpch take the channel's characters while the command runs and are put back at the
  // end; the early returns come before they are changed.
  const uchar savedcoch = coch, saveddpch = dpch;
  sqlcommandstate& s = state();
  s.broken = 0;
  int16_t result = 0;
  bool skip = false;
  if (cursorfirst(op)) {
    const std::string name = cursorname(line, loc);
    if (!name.empty()) {
      SQLGroup scratch;
      // SQLSetChannel needs a group to run on, so a scratch one stands in while there is no
      // current channel.
      SQLGroup* g = curChan && curChan->group ? curChan->group : &scratch;
      result = g->SQLSetChannel(kKeySameGroupChannel, textstr(name), op == 377 ? 1 : 0);
      if (result) skip = true;
    }
  }
  if (!skip) {
    SQLChannel::LockChan(1);
    // An error left by an earlier command must not become the result of this one in the epilogue.
    if (gGroup) gGroup->lasterror = 0;
    s.loc = loc;
    s.active = 1;
    s.trans = transof(&loc);
    if (!curChan && !needsnochannel(op)) {
      if (fstChan) {
        curChan = fstChan;
        SQLChannel::LockChan(1);
      }
      if (!curChan && endswithoutchannel(op)) {
        gmv().flag = 0;
        setrterror(kErrSqlServer);
        s.active = 0;
        SQLChannel::LockChan(0);
        return 0;
      }
      if (!curChan) {
        // A command that needs a channel and finds none opens the default one; a failure goes
        // through TestErr of the present group, or of a scratch one.
        const short r = SQLChannel::Open(0, str255(sqlresource(kResDefaultChannel).c_str(), kCsetNative), 0, 0);
        if (r < 0) {
          SQLGroup scratch;
          const short mapped = (gGroup ? gGroup : &scratch)->TestErr(r);
          s.active = 0;
          SQLChannel::LockChan(0);
          return mapped;
        }
      }
    }
    // These two choose the channel themselves, so they run without one and go round runop.
    if (needsnochannel(op)) {
      SQLGroup scratch;
      SQLGroup* g = gGroup ? gGroup : &scratch;
      result = op == 410 ? g->SQLSetChannel(kKeyChannel, textstr(textparm(line, loc)), 0)
                         : g->SQLSetChannel(kKeySameGroupChannel, textstr(textparm(line, loc)), 0);
    } else {
      if (gChan) {
        coch = gChan->thousands;
        dpch = gChan->point;
      }
      // Fields given with a fetch replace the defines; without them, those set earlier by 378 are
      // left alone here. 377 is left out because its field list names the list to fill.
      if (cursorfirst(op) && op != 377) {
        bool isfl = false;
        std::vector<fldfnxn> fields = fieldlistparm(line, loc, isfl);
        if (!fields.empty()) gChan->GeneralNameList(fields, 1);
      }
      result = runop(op, line, loc);
    }
  }
  // Epilogue.
  if (result == 0 && gGroup) result = static_cast<int16_t>(gGroup->lasterror);
  SQLChannel::LockChan(0);
  int16_t answer = 0;
  if (result == 0) {
    gmv().flag = 1;
  } else if (result == kErrSqlExternal) {
    gmv().flag = 0;
    sqlservererror();
  } else if (result == kSqlNotFound) {
    gmv().flag = 0;
    setrterror(kErrSqlNoExternal);
  } else {
    gmv().flag = 0;
    answer = dmcDataerr(result);
  }
  s.active = 0;
  coch = savedcoch;
  dpch = saveddpch;
  return answer;
}

// --- group operations ---

short SQLGroup::SQLCommit() {
  // Without a session there is nothing to commit, and that counts as success.
  if (!loggedon) return 0;
  const short r = MPXExtcall(kMpxCommit, nullptr);
  return r ? TestErr(r) : 0;
}

short SQLGroup::SQLRollBack() {
  if (!loggedon) return 0;
  const short r = MPXExtcall(kMpxRollback, nullptr);
  return r ? TestErr(r) : 0;
}

short SQLGroup::SQLNewAutoCommit(short option) {
  // kDoChannel stands for 1, kDoGroup for 0 and kDoAll for 2. The setting is kept in the group
  // even when it is not logged on; then nothing is sent.
  switch (option) {
    case kDoChannel: autocommit = 1; break;
    case kDoGroup: autocommit = 0; break;
    case kDoAll: autocommit = 2; break;
    // Another option changes nothing and sends nothing: its error stands.
    default: return TestErr(kErrSqlOption);
  }
  if (!loggedon) return 0;
  // The number itself travels in the pointer argument, so the receiver must not follow it as an
  // address.
  const short sent = MPXExtcall(kMpxAutoCommit, reinterpret_cast<void*>(static_cast<intptr_t>(autocommit)));
  return sent ? TestErr(sent) : 0;
}

short SQLGroup::SQLAutoCommit(const strxxx& text) {
  const std::string t = upper(std::string(text.view()));
  // An empty text counts as on. Words are compared case aside, and an unknown one leaves the
  // setting as it was.
  if (t.empty() || t == upper(sqlresource(kResAutoOn))) autocommit = 1;
  else if (t == upper(sqlresource(kResAutoOff))) autocommit = 0;
  else return TestErr(kErrSqlAutoWord);
  if (!loggedon) return 0;
  const short r = MPXExtcall(kMpxAutoCommit, reinterpret_cast<void*>(static_cast<intptr_t>(autocommit)));
  return r ? TestErr(r) : 0;
}

namespace {
short catalogue(SQLGroup& g, int16_t message, void* data) {
  // The reset throws away the channel's text and binds even when the check for a session then
  // fails.
  g.DoReset(kDoChannel);
  if (!g.loggedon) return g.TestErr(kSqlFailed);
  if (gChan) {
    gChan->chanlisting = gChan->curslisting = 0;
    gChan->rowcount = 0;
  }
  const short r = g.MPXExtcall(message, data);
  return r ? g.TestErr(r) : 0;
}
}  // namespace

short SQLGroup::SQLGetTables() { return catalogue(*this, kMpxTables, nullptr); }
short SQLGroup::SQLGetViews() { return catalogue(*this, kMpxViews, nullptr); }

short SQLGroup::SQLGetColumns(const strxxx& table) {
  DoReset(kDoChannel);
  if (table.empty()) return TestErr(-kErrSqlNoTable);
  if (!loggedon) return TestErr(kSqlFailed);
  sqlcommandstate::current().columnstable.assign(table.view());
  std::string name(table.view());
  return catalogue(*this, kMpxColumns, name.data());
}

short SQLGroup::SQLDescDataBase(short option) {
  if (option == kDoChannel) return SQLGetTables();
  if (option == kDoGroup) return SQLGetViews();
  return TestErr(kErrSqlOption);
}

short SQLGroup::SQLDescTable(const strxxx& table, short option) {
  if (option == kDoChannel) return SQLGetColumns(table);
  if (option == kDoGroup) {
    short error = 0;
    GetKeys(table, error);
    return error;
  }
  return TestErr(kErrSqlOption);
}

short SQLGroup::SQLBatchSize(const strxxx& text) {
  if (!loggedon) return TestErr(kSqlFailed);
  const std::string t(text.view());
  char* end = nullptr;
  const long n = t.empty() ? 0 : std::strtol(t.c_str(), &end, 10);
  // The whole text must be a number: "20" is sent as 20, "20x" and an empty text give one error
  // and "-1" another. A refusal by the external has a third.
  if (t.empty() || !end || *end != 0) return TestErr(-kErrSqlBatchText);
  if (n < 0) return TestErr(-kErrSqlBatchNegative);
  int32_t size = static_cast<int32_t>(n);
  if (MPXExtcall(kMpxBatchSize, &size) != 0) return TestErr(-kErrSqlBatchRefused);
  return 0;
}

short SQLGroup::SQLDBVersion(const locptype& loc, const strxxx& name) {
  fldval full;
  sqlsetchars(full, sqlresource(kResVersionKeyword) + std::string(name.view()));
  short error = 0;
  const std::string keyword = sqlresource(kResVersionKeyword);
  // The keyword and the name go as one text, and the keyword's length tells UnknownKey where the
  // name begins.
  const short found = UnknownKey(full, static_cast<int32_t>(keyword.size()), transof(&loc), loc, error);
  // At most 15 characters of the name are kept: one of 20 is cut to its first 15.
  if (found) dbversion.set(name.chars(), name.len() > 15 ? 15 : name.len(), name.cset());
  return error;
}

short SQLGroup::SQLCharMap(const strxxx& name) {
  if (!gChan) return 0;
  if (name.empty()) {
    gChan->ClearMap();
    return 0;
  }
  return TestErr(gChan->SetMap(std::string(name.view())) ? kSqlFailed : 0);
}

short SQLGroup::ResultNames() {
  const short r = MPXExtcall(kMpxResultNames, reinterpret_cast<void*>(&OneResult));
  return r ? TestErr(r) : 0;
}

// --- resets, cursors and defines ---

namespace {
// The channel's own state is cleared in any case; the external hears of the reset when the
// channel's group is logged on. An error from it goes to runner, whose lasterror DoReset returns.
void resetone(SQLChannel* c, SQLGroup& runner) {
  c->DisposeText();
  c->ClearBinds();
  c->DropBindMem();
  c->ResetDA();
  if (c->group && c->group->loggedon) {
    const short r = c->group->MPXExtcall(kMpxReset, nullptr);
    if (r) runner.TestErr(r);
  }
}
}  // namespace

short SQLGroup::DoReset(short kind) {
  if (kind == kDoGroup || kind == kDoAll) {
    // The walk moves curChan, so the current channel is remembered, and both it and its lock are
    // restored at the end.
    SQLChannel* remembered = curChan;
    SQLGroup* mine = remembered ? remembered->group : nullptr;
    SQLChannel::LockChan(0);
    for (SQLChannel* c = fstChan; c; c = c->next) {
      // A group's reset reaches its own channels: another session whose
      // settings happen to be the same keeps its statements.
      if (kind == kDoGroup && (!mine || c->group != mine)) continue;
      curChan = c;
      SQLChannel::LockChan(1);
      resetone(c, *this);
      SQLChannel::LockChan(0);
    }
    curChan = remembered;
    SQLChannel::LockChan(1);
  } else if (gChan) {
    resetone(gChan, *this);
  }
  return static_cast<short>(lasterror);
}

short SQLGroup::OpenCursor(const strxxx& name) {
  if (!name.empty())
    if (const short r = SQLSetChannel(kKeySameGroupChannel, name, 1)) return r;
  // Selecting the cursor may have changed the group, so the one now in gGroup executes; this
  // object serves when there is none.
  return gGroup ? gGroup->SQLExecute() : SQLExecute();
}

short SQLGroup::CloseCursor(const strxxx& name) {
  if (!name.empty())
    if (const short r = SQLSetChannel(kKeySameGroupChannel, name, 0)) return r;
  return DoSQLQuit(kDoChannel);
}

void SQLChannel::ClearDefHndl() { defines->clear(); }

// Saving and restoring are the same swap, so the two must be called in pairs; a second save would
// bring the first set back.
void SQLChannel::SaveMpxDefHndl() { std::swap(defines, saveddefines); }
void SQLChannel::RestoreMpxDefHndl() { std::swap(defines, saveddefines); }

// With 3 entries kept and 2 fields added, the new ones take places 3 and 4 counted from 0, and
// count becomes 5.
void SQLChannel::GeneralNameList(const std::vector<fldfnxn>& fields, uchar clearfirst) {
  if (clearfirst) ClearDefHndl();
  int taken = 0;
  for (const fldfnxn& f : fields) {
    // This counts the fields looked at, those skipped too, while the test further down limits the
    // entries, which may include earlier ones when the list was not cleared.
    if (++taken > kMaxDefines) break;
    fldfnxn ref(f);
    str255 name;
    tqclientnames::getname(ref, 0, 1, name);
    // A field whose name contains '?' takes no entry, so the fields after it move up one result
    // column.
    if (name.pos('?', kCsetNeutral) > 0) continue;
    if (defines->count >= kMaxDefines) break;
    S_DefineField& d = defines->entries[defines->count++];
    d.field = fldfnxn(ref, 1, 0);
    finfotype info{};
    tqclientsvc::getfinfo(ref, info, nullptr, 0);
    d.type = static_cast<int16_t>(info.type);
    d.subtype = info.subtype;
    d.length = info.length;
  }
}
