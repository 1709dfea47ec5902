// SQL script lines of methods: the script line commands (append a line, a
// new statement run at once, a new statement in a named channel), the
// older untokenised text line that goes through keywords and text
// expansion, and the tokenised script of a table instance; and where the
// SQL layer hooks into the command dispatch and the data manager.

#include <string>

#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/machine.h"
#include "data/dmclient.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "sql/channels/sqlchan.h"

// Turns the SQL script of methods into statement text on the current channel and runs it where the
// command asks for that. Script lines come in through sqcSQLTextCommand, raw text through
// sendremote and a table instance's script through performTokenizedSql. They share one pattern:
// store location and transaction in the shared command state, take LockChan(1), clear the group's
// lasterror, raise insql, do the work, then undo both. Tokenised input is evaluated by evalinto,
// which writes into gChan, so the lock has to come first. The initialiser at the end registers the
// handlers.
int16_t sqcSQLFirstClassCommand(sqctype& line, const locptype& loc, tqcSstack* stack);

namespace {

constexpr uint16_t kOpAppend = 97;
constexpr uint16_t kOpRun = 478;
constexpr uint16_t kOpNamed = 495;

sqlcommandstate& state() { return sqlcommandstate::current(); }

// Evaluates SQL script tokens into the working channel, with separation,
// name lists writing into the channel.
void evalinto(tqtrans* trans, const locptype& loc, short kind, const uchar* tokens, int32_t len) {
  // The previous channelmode is put back rather than cleared, so an evaluation nested in another
  // leaves the outer one's mode as it found it.
  sqlcommandstate& s = state();
  const uchar saved = s.channelmode;
  s.channelmode = 1;
  evalcalc(trans, loc, kind, tokens, len, gChan, 1);
  s.channelmode = saved;
}

// The current channel, or the first of the chain, or the default channel.
short needchannel() {
  // A nonzero result comes from Open alone; picking an existing channel succeeds at once.
  if (curChan) return 0;
  if (fstChan) {
    curChan = fstChan;
    SQLChannel::LockChan(1);
    return 0;
  }
  return SQLChannel::Open(0, str255(sqlresource(kResDefaultChannel).c_str(), kCsetNative), 0, 0);
}

}  // namespace

int16_t sqcSQLTextCommand(sqctype& line, const locptype& loc, tqcSstack* stack) {
  // Refused before the shared state or the lock is touched, so this return has nothing to undo.
  if (stack && stack->isThreaded()) return kErrSqlMainStack;
  const uint16_t op = line.getsqc();
  sqlcommandstate& s = state();
  s.loc = loc;
  s.broken = 0;
  tqtrans* trans = transof(&loc);
  s.trans = trans;
  int16_t result = 0;
  // The channel name is itself a calculation, evaluated as character. An empty name leaves the
  // current channel in place.
  if (op == kOpNamed) {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    line.sqfd(kind, tokens, len, lock);
    std::string name;
    if (tokens && len > 0) {
      fldval v;
      evalcalc(trans, loc, kind, tokens, len, kCharacter, 0, v);
      name = sqlchars(v);
    }
    if (!name.empty()) {
      SQLGroup scratch;
      // The scratch group gives SQLSetChannel an object to run on when there is no current channel
      // or it has no group.
      SQLGroup* g = curChan && curChan->group ? curChan->group : &scratch;
      result = g->SQLSetChannel(kKeySameGroupChannel, str255(name.c_str(), kCsetNative), 0);
    }
  }
  SQLChannel::LockChan(1);
  if (gGroup) gGroup->lasterror = 0;
  s.insql = 1;
  // LockChan(1) is called again after needchannel because the first call ran while curChan was
  // still null; gChan is tested after that.
  if (!result && !curChan) {
    const short r = needchannel();
    if (r) {
      SQLGroup scratch;
      result = (gGroup ? gGroup : &scratch)->TestErr(r);
    }
    SQLChannel::LockChan(1);
  }
  if (!result && gChan) {
    // An append skips this reset and adds to the text already gathered; the other two commands
    // begin a new statement.
    if ((op == kOpRun || op == kOpNamed) && gGroup) {
      gGroup->DoReset(kDoChannel);
      gChan->crflag = gChan->lfflag = 0;
    }
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    line.sqs(0, kind, tokens, len, lock, 0);
    bool run = true;
    if (tokens && len > 0) {
      // Tokens of another kind are turned back into text and tokenised again as SQL, so evalinto
      // gets SQL tokens on both branches. A failure in either step also cancels the run.
      if (kind == kTokSql) {
        evalinto(trans, loc, kind, tokens, len);
      } else {
        handle text, sqltokens;
        uchar cs = kCsetNative;
        int32_t es = 0, el = 0;
        int16_t e = dmcUntokcalc(loc, kind, tokens, len, text, cs);
        if (!e) e = dmcTokcalc(loc, kTokSql, cs, text.data(), text.used(), sqltokens, es, el);
        text.alloc(0);
        if (e) {
          result = e;
          run = false;
        } else {
          evalinto(trans, loc, kTokSql, sqltokens.data(), sqltokens.used());
        }
        sqltokens.alloc(0);
      }
    }
    // An error noted in lasterror during evaluation keeps a half-built statement from being
    // performed. A named statement is gathered here but not run.
    if (run && op == kOpRun && gGroup && gGroup->lasterror == 0) result = gGroup->SQLPerform();
  }
  if (result == 0 && gGroup) result = static_cast<int16_t>(gGroup->lasterror);
  SQLChannel::LockChan(0);
  threadGMvars& gm = threadGMvars::current();
  int16_t answer = 0;
  // An external's error clears the flag and is reported by sqlservererror, with 0 as the answer;
  // other errors are answered by dmcDataerr.
  if (result == kErrSqlExternal) {
    gm.flag = 0;
    sqlservererror();
  } else if (result != 0) {
    gm.flag = 0;
    answer = dmcDataerr(result);
  } else {
    gm.flag = 1;
  }
  s.insql = 0;
  return answer;
}

namespace {

// An untokenised line of SQL text (the data command's text line).
int16_t sendremote(tqtrans* trans, const locptype& loc, short, uchar* bytes, int32_t len) {
  // Unlike the script commands, a text line does not open a default channel.
  if (!curChan) return 0;
  SQLChannel::LockChan(1);
  short error = 0;
  if (bytes && len > 0 && bytes[0] != 0) {
    sqlcommandstate& s = state();
    s.loc = loc;
    s.trans = trans;
    s.insql = 1;
    if (gGroup) gGroup->lasterror = 0;
    {
      septorscope numbers(gChan);
      SQLGroup scratch;
      SQLGroup* g = gGroup ? gGroup : &scratch;
      // The keyword handler sees the line first; a return of 0 passes it on to MPXText as
      // statement text.
      if (g->MPXKeyword(loc, bytes, len, trans, error) == 0 && gChan) {
        fldval linev;
        linev.setchar(kCsetNative, bytes, len, 0);
        gChan->MPXText(loc, linev, trans, error);
      }
    }
    s.insql = 0;
  }
  SQLChannel::LockChan(0);
  return error;
}

}  // namespace

int16_t SQLChannel::performTokenizedSql(const locptype& loc, const uchar* tokens, int32_t length) {
  sqlcommandstate& s = state();
  s.loc = loc;
  tqtrans* trans = transof(&loc);
  s.trans = trans;
  SQLChannel* saved = curChan;
  // Made current before LockChan(1), so the lock is taken with this channel selected; the caller's
  // channel returns after the unlock.
  curChan = this;
  LockChan(1);
  if (gGroup) gGroup->lasterror = 0;
  s.insql = 1;
  int16_t result = 0;
  if (gGroup) {
    gGroup->DoReset(kDoChannel);
    evalinto(trans, loc, kTokSql, tokens, length);
    result = gGroup->SQLPerform();
    if (result == 0) result = static_cast<int16_t>(gGroup->lasterror);
  }
  LockChan(0);
  curChan = saved;
  s.insql = 0;
  return result;
}

namespace {
// The comma expression ends in true merely to give the constant a value; the three registrations
// are what matters, and they run during static initialisation.
const bool gInstalled = (installsqcgroup(sqcSQLText, &sqcSQLTextCommand),
                         installsqcgroup(sqcSQLFirstClass, &sqcSQLFirstClassCommand),
                         dmcSetsqltextline(&sendremote), true);
}  // namespace
