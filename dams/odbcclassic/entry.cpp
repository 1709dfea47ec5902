// The old-style ODBC module's entry "sqlmain": loading and unloading,
// opening and closing channels, logging on and off, the channel's
// information, server parameters, transactions and transaction modes, the
// session commands that arrive as "<KEYWORD> parameters" text, and the
// channel's error state (the module's own errors and the driver's
// diagnostics).

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dams/common/odbcconn.h"
#include "dams/odbcclassic/classic.h"
#include "sdk/damenv.h"

namespace odbcclassic {

namespace {

// Turns numbered host messages into ODBC calls. Control runs from sqlmain to entry, which handles
// load, unload and open itself, and on to dispatch, which picks the handler for a channel that
// exists. State sits in three layers: DamGlobal holds the environment and the open channels of a
// load, DamConnection and DamEnvRef are shared by channels linked through prev and next, and
// DamChannel keeps its own statement and error. The order is load, open, logon, then work.
// Handlers answer a code and leave error text in the channel, where the information message
// collects it.
constexpr size_t kAppNameMax = 80, kSessionNameMax = 21, kDefaultDbMax = 82;
// The info, connect, diagnostic and native SQL limits are lengths passed to the driver. Each
// buffer is declared one character longer and zeroed first, so a text that fills its limit still
// ends in a null.
constexpr SQLSMALLINT kInfoTextMax = 127, kConnOutMax = 255, kDiagMessageMax = 511;
constexpr SQLINTEGER kNativeSqlMax = 2048;
// A diagnostic record counts its message and six characters (the state
// and its colon) towards the error text's limit.
constexpr size_t kDiagOverhead = 6;
constexpr int32_t kErrNoTransactions = -44, kErrUsage = -1, kErrBadInfo = -7734;
constexpr const char* kNoTransactions = "The DBMS does not support transactions";
constexpr const char* kVendorApi = "Microsoft ODBC SDK [2.0]";
// The driver manager's own connection option for updates through the
// driver (UP_ON, UP_OFF, UP_ON_DROP).
constexpr SQLUSMALLINT kOptionUpdates = 1202;
// SQL_QUALIFIER_USAGE bits that make a channel use qualifiers.
constexpr SQLUINTEGER kQualifierBits = 2 | 4 | 8;

// ---------------------------------------------------------------- driver kinds

struct kindprefix {
  const char* prefix;
  // For SQLSRV this is only the starting kind: driverKind refines it by the server's version.
  int16_t kind;
};
// In the order they are compared; the first match gives the kind.
constexpr kindprefix kDriverKinds[] = {
    {"QESS", 9},   {"IVSS", 9},   {"INTERSOLV 2.11 SQL", 9}, {"QEORA", 7},  {"QEOR7", 8},   {"WSQLODBC", 4},
    {"SCODBC", 5}, {"SIMBA", 6},  {"SQRDB", 3},              {"QEDBF", 10}, {"SQLSRV", kKindSqlServer},
    {"QEBTR", 11}, {"SQORA", 0},  {"MYODBC", kKindMySql},    {"DBODBC", kKindUnsignedTiny},
};

// The driver's file name decides the kind, compared without case. Only SQL Server looks further,
// at the first two characters of the version: "08.00.0194" gives kKindSqlServer8, while "09.00"
// matches none of the three and stays kKindSqlServer. A name that matches no prefix gives
// kKindOther.
int16_t driverKind(const std::string& driver, const std::string& dbmsver) {
  for (const kindprefix& k : kDriverKinds) {
    if (!startsNoCase(driver, k.prefix)) continue;
    if (k.kind != kKindSqlServer) return k.kind;
    if (dbmsver.compare(0, 2, "06") == 0) return kKindSqlServer6;
    if (dbmsver.compare(0, 2, "07") == 0) return kKindSqlServer7;
    if (dbmsver.compare(0, 2, "08") == 0) return kKindSqlServer8;
    return kKindSqlServer;
  }
  return kKindOther;
}

// The numbers are those of the driver table: SQORA (0) and SIMBA (6) get SQL_NUMERIC, QEDBF (10)
// gets SQL_DECIMAL, and a kind such as QEORA (7) falls through to SQL_DOUBLE.
SQLSMALLINT extendedType(int16_t kind) {
  if (kind == 0 || kind == 1 || kind == 6) return SQL_NUMERIC;
  if (kind == 10) return SQL_DECIMAL;
  return SQL_DOUBLE;
}

// ---------------------------------------------------------------- errors

void clearError(DamChannel& ch) {
  // Only the module's copy is cleared. With haserror false, the next information message asks the
  // driver for its diagnostics instead of giving a stored text.
  ch.haserror = false;
  ch.nativecode = 0;
  ch.errortext.clear();
}

}  // namespace

// Setting haserror makes this text win over the driver's diagnostics: doInfo then skips
// srvGetError, which would overwrite it. The prefix counts towards the length limit, so a long
// text loses its end, not its prefix.
void reportError(DamChannel& ch, int32_t code, const std::string& text) {
  ch.errortext = "[ODBCDAM]" + text;
  if (ch.errortext.size() > kErrorTextMax - 1) ch.errortext.resize(kErrorTextMax - 1);
  ch.nativecode = code;
  ch.haserror = true;
}

// Collects the driver's pending diagnostics into errortext as "state:message" records parted by
// blanks. It answers 0 when the driver has no more to give, 1 when it stopped at an empty message
// or at the length limit. Without any record the text is "Ok" and the code 0.
int srvGetError(DamChannel* ch) {
  if (!ch) return kErrBadInfo;
  // Without an environment SQLError has nothing to ask, so a fixed text is stored and the driver
  // is not called. This branch answers 0, which makes doInfo keep the text as the channel's error.
  const SQLHENV env = envof(*ch);
  if (!env) {
    ch->nativecode = kErrBadInfo;
    ch->errortext = "IM000:Unexpected bad dbenv pointer found.  Contact Zemra tech support";
    return 0;
  }
  std::string text = "Ok";
  int32_t native = 0;
  size_t running = 0;
  bool first = true;
  int answer = 0;
  for (;;) {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR message[kDiagMessageMax + 1] = {};
    SQLINTEGER code = 0;
    SQLSMALLINT length = 0;
    // SQLError hands out one record per call and removes it, which is what ends this loop. With a
    // statement the connection handle is passed as null, so that the statement's own records are
    // read; without one the connection's are.
    const SQLRETURN r = SQLError(env, ch->stmt ? SQL_NULL_HDBC : dbcof(*ch), ch->stmt, state, &code, message,
                                 kDiagMessageMax, &length);
    if (r != SQL_SUCCESS) break;
    // The driver says it in UTF-8 (a name of the statement's, say): the
    // program is given its own characters.
    std::string said(reinterpret_cast<const char*>(message));
    hostText(said);
    // The length is taken after conversion, because it is the host's form of the message that
    // fills the error text.
    const size_t n = said.size();
    if (n == 0) {
      answer = 1;
      break;
    }
    if (running + n + kDiagOverhead > kErrorTextMax) {
      answer = 1;
      break;
    }
    running += n + kDiagOverhead;
    const std::string record = std::string(reinterpret_cast<const char*>(state)) + ":" + said;
    text = first ? record : text + " " + record;
    first = false;
    // The code reported is the first one that is not zero, even if it belongs to a later record:
    // records with codes 0, 208 and 8180 give 208.
    if (native == 0) native = code;
  }
  ch->nativecode = native;
  ch->errortext = text;
  return answer;
}

// The date and time are those at which this source was compiled, so they change only when this
// file is built again.
std::string versionText() {
  char text[80];
  std::snprintf(text, sizeof text, "ODBC DAM %s- %s %s", "", __DATE__, __TIME__);
  return text;
}

// ---------------------------------------------------------------- text helpers

int32_t String2Int(const char* text, bool& found) {
  // Reads blanks, an optional sign, blanks again, then digits, and stops at the first other
  // character. The flag tells a real zero from no number: "0" gives 0 with found true, "abc" gives
  // 0 with found false.
  found = false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  while (*p == ' ' || *p == '\t') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    found = true;
    // Digits stop being added once the value reaches the 32-bit maximum, so the 64-bit sum cannot
    // overflow however long the text is. "99999999999" stops growing at 9999999999 and is then cut
    // to 2147483647.
    if (value < INT32_MAX) value = value * 10 + (*p - '0');
  }
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(negative ? -value : value);
}

// Unlike String2Int, this takes digits only: "30" gives 30, while "-5" and "30s" give -1. An empty
// text gives 0, so the callers test for a missing word first. Values too large are cut to
// 2147483647.
int32_t UnsignedAtoi(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    if (value < INT32_MAX) value = value * 10 + (c - '0');
  }
  return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

bool stripTrailing(std::string& text) {
  const size_t before = text.size();
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text.size() != before;
}

// The casts to unsigned char are needed because toupper is undefined for negative values, which a
// plain char above 127 may have.
bool startsNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// ---------------------------------------------------------------- transactions

namespace {

// Commit or rollback; then every channel is reset by the driver's cursor
// behaviour for it.
int32_t endTransaction(DamChannel& ch, SQLUSMALLINT how) {
  // Having no session counts as done, so a host may commit or roll back at any time without an
  // error.
  if (!loggedOn(ch)) return kDone;
  DamConnection& c = *ch.conn;
  if (!c.txncapable) {
    reportError(ch, kErrNoTransactions, kNoTransactions);
    return kDone;
  }
  // In driver mode each statement is already committed by the driver, so there is no transaction
  // for the module to end and the cursors stay as they are.
  if (c.mode == kModeDriver) return kDone;
  const SQLRETURN r = SQLTransact(envof(ch), dbcof(ch), how);
  // Commit and rollback can treat cursors differently, so each has its own answer, read at logon.
  // SQL_CB_CLOSE leaves the statement prepared and ready to run again; SQL_CB_DELETE loses the
  // preparation too, so the channel's state must fall back to none.
  const int32_t behaviour = how == SQL_COMMIT ? c.cbcommit : c.cbrollback;
  if (behaviour != SQL_CB_PRESERVE) {
    const int16_t state = behaviour == SQL_CB_CLOSE ? kStatePrepared : kStateNone;
    // The loop covers the other channels as well, since a transaction belongs to the connection
    // and its end affects the cursors of them all.
    eachChannel(ch, [state](DamChannel& each) { ClearCursor(each, state); });
  }
  return ok(r) ? kDone : kFailed;
}

}  // namespace

int32_t DoCommit(DamChannel& ch) { return endTransaction(ch, SQL_COMMIT); }
int32_t DoRollback(DamChannel& ch) { return endTransaction(ch, SQL_ROLLBACK); }

// Commits for the host when the module is in charge of transactions, and tries a rollback if the
// commit fails, so that the work does not stay open. In the manual and driver modes it does
// nothing and answers done.
int32_t DoAutoCommit(DamChannel& ch) {
  if (!loggedOn(ch)) return kFailed;
  DamConnection& c = *ch.conn;
  if (!c.txncapable || c.mode != kModeModule) return kDone;
  int32_t r = DoCommit(ch);
  if (r != kDone) r = DoRollback(ch);
  c.pendingwork = false;
  return r;
}

namespace {

// Chooses who ends transactions: the host (kModeManual), this module (kModeModule) or the driver.
// A mode value other than the first two is taken as driver mode.
int32_t transactionMode(DamChannel& ch, intptr_t mode) {
  if (!loggedOn(ch)) return kFailed;
  DamConnection& c = *ch.conn;
  if (!c.txncapable) {
    reportError(ch, kErrNoTransactions, kNoTransactions);
    return kFailed;
  }
  if (mode == kModeManual || mode == kModeModule) {
    // Autocommit needs turning off only when leaving driver mode, because askDriver already turned
    // it off at logon for a driver with transactions.
    if (c.mode == kModeDriver) SQLSetConnectOption(dbcof(ch), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
    c.mode = static_cast<int16_t>(mode);
    // Entering module mode commits at once, so work begun under manual mode is not left pending.
    // DoAutoCommit tests the mode, so it must be set before the call.
    return mode == kModeModule ? DoAutoCommit(ch) : kDone;
  }
  // The mode is changed only after the driver accepts, so a refusal leaves the module still ending
  // transactions itself.
  if (!ok(SQLSetConnectOption(dbcof(ch), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON))) return kFailed;
  c.mode = kModeDriver;
  return kDone;
}

// ---------------------------------------------------------------- load, channels

int32_t doLoad(mpxcallblock& block, const mpxstart* start) {
  // The record travels back to the host as an integer in block.global, and doOpen and doUnload
  // turn it into a pointer again. It is owned by the load and deleted in doUnload.
  auto* g = new (std::nothrow) DamGlobal();
  if (!g) return kNoMemory;
  if (start) {
    g->callbacks = static_cast<const mpxcallbacks*>(start->callbacks);
    g->convtable = start->convtable;
    g->appname = start->library ? std::string(start->library).substr(0, kAppNameMax) : std::string();
  }
  SQLAllocEnv(&g->env);
  block.global = reinterpret_cast<intptr_t>(g);
  return kDone;
}

// A connection still open when its load ends is logged off and its handle
// freed, so that the environment can go; its channels, still the host's,
// are left without a connection or a load.
void closeConnection(DamChannel& ch) {
  // For channels that share a connection the first call does the work. Later ones find the session
  // ended and the handle null, and pass through without freeing it twice.
  if (loggedOn(ch)) DoLogoff(ch);
  if (ch.env && ch.env->dbc) {
    SQLFreeConnect(ch.env->dbc);
    ch.env->dbc = SQL_NULL_HDBC;
  }
  // The load's record is about to be deleted. Clearing the pointer keeps a later doClose from
  // removing its channel from a set that no longer exists.
  if (ch.env) ch.env->global = nullptr;
}

// The load's record goes whatever the environment answers: a load given
// back is never called again, so kept state would only be lost.
int32_t doUnload(mpxcallblock& block) {
  auto* g = reinterpret_cast<DamGlobal*>(block.global);
  if (!g) return kDone;
  // The unload goes in three steps: the statements of all channels, then the connections, then the
  // environment. ODBC refuses to free an environment that still has connections, so the order must
  // stay.
  const std::set<DamChannel*> open = g->channels;
  // A statement still running or with rows to fetch would keep its
  // connection from ending.
  for (DamChannel* ch : open) freeStmt(*ch);
  for (DamChannel* ch : open) closeConnection(*ch);
  const bool freed = !g->env || ok(SQLFreeEnv(g->env));
  delete g;
  block.global = 0;
  return freed ? kDone : kFailed;
}

// Makes a channel in one of two ways. With a reference it joins that channel's connection and
// session; without one it gets a connection of its own, still to be logged on. The slot is written
// only on success.
int32_t doOpen(void** slot, mpxcallblock& block, DamChannel* reference) {
  auto* ch = new (std::nothrow) DamChannel();
  if (!ch) return kNoMemory;
  if (reference) {
    // The new channel goes at the end of the chain, whichever member the host named: with A and B
    // linked, a reference to A gives A, B, new.
    DamChannel* last = reference;
    while (last->next) last = last->next;
    ch->conn = last->conn;
    ch->env = last->env;
    // DoLogon sets the largest binary size only on the channel that logs on, so one opened later
    // has to take it from its neighbour.
    ch->maxbinary = last->maxbinary;
    ch->prev = last;
    last->next = ch;
    ch->usequalifiers = false;
  } else {
    auto* g = reinterpret_cast<DamGlobal*>(block.global);
    ch->conn = new (std::nothrow) DamConnection();
    ch->env = new (std::nothrow) DamEnvRef();
    // Both records are tested together after the allocations, since deleting a null pointer does
    // nothing and one cleanup serves every case. The answer tells a missing load (kFailed) from a
    // lack of memory (kNoMemory).
    if (!g || !ch->conn || !ch->env) {
      delete ch->conn;
      delete ch->env;
      delete ch;
      return g ? kNoMemory : kFailed;
    }
    // Channel and connection point to the same DamEnvRef, so a handle set through one is seen
    // through the other. The last channel deletes it, once.
    ch->conn->env = ch->env;
    ch->conn->session = std::string(block.channel ? block.channel : "").substr(0, kSessionNameMax);
    ch->env->global = g;
    ch->usequalifiers = true;
  }
  if (ch->env->global) ch->env->global->channels.insert(ch);
  *slot = ch;
  return kDone;
}

// Closing depends on whether other channels share the connection. If so, this one is unlinked and
// only its statement goes: closing B in A, B, C leaves A, C. If not, the session, the handle and
// the shared records go too.
int32_t doClose(void** slot) {
  auto* ch = static_cast<DamChannel*>(*slot);
  int32_t answer = kDone;
  // The channel leaves the load's set before it is deleted, because doUnload goes through that set
  // and would otherwise use a dead pointer.
  if (ch->env && ch->env->global) ch->env->global->channels.erase(ch);
  if (ch->prev || ch->next) {
    if (ch->prev) ch->prev->next = ch->next;
    if (ch->next) ch->next->prev = ch->prev;
    ch->prev = ch->next = nullptr;
    freeStmt(*ch);
  } else {
    // The connection's last channel: its session ends with it.
    if (loggedOn(*ch)) answer = DoLogoff(*ch);
    freeStmt(*ch);
    // A successful DoLogoff has already freed the handle and set it to null. This covers a handle
    // that is still there, such as one allocated for a logon that failed.
    if (ch->env && ch->env->dbc) {
      SQLFreeConnect(ch->env->dbc);
      ch->env->dbc = SQL_NULL_HDBC;
    }
    delete ch->conn;
    delete ch->env;
  }
  delete ch;
  *slot = nullptr;
  return answer;
}

// ---------------------------------------------------------------- logon and logoff

std::string infoText(SQLHDBC dbc, SQLUSMALLINT what) {
  char text[kInfoTextMax + 1] = {};
  SQLSMALLINT length = 0;
  // A driver that cannot answer gives an empty text, so a logon goes on without that item.
  if (!ok(SQLGetInfo(dbc, what, text, kInfoTextMax, &length))) return {};
  return text;
}

// Fit only for information that ODBC returns as a 16-bit number. SQL_QUALIFIER_USAGE is a 32-bit
// mask and would overrun value, which is why DoLogon asks for it directly.
int32_t infoNumber(SQLHDBC dbc, SQLUSMALLINT what, int32_t otherwise) {
  SQLUSMALLINT value = 0;
  SQLSMALLINT length = 0;
  return ok(SQLGetInfo(dbc, what, &value, sizeof value, &length)) ? value : otherwise;
}

// The connection string of a logon that SQLConnect cannot make: each value
// in braces when it holds a character that would end or open an item.
std::string connectionString(const DamChannel& ch, const std::string& source, const std::string& user,
                             const std::string& password) {
  const DamConnection& c = *ch.conn;
  // Empty items are left out rather than sent blank. Source "sales", user "ann", default database
  // "stock" and trusted 1 give DSN=sales;UID=ann;DATABASE=stock;Trusted_Connection=Yes.
  std::vector<std::string> items;
  if (!source.empty()) items.push_back((c.usefiledsn ? "FILEDSN=" : "DSN=") + odbcconn::value(source));
  if (!user.empty()) items.push_back("UID=" + odbcconn::value(user));
  if (!password.empty()) items.push_back("PWD=" + odbcconn::value(password));
  if (!ch.defaultdb.empty()) items.push_back("DATABASE=" + odbcconn::value(ch.defaultdb));
  if (c.useprogname) items.push_back("APP=" + odbcconn::value(ch.env->global->appname));
  if (c.trusted >= 0) items.push_back(std::string("Trusted_Connection=") + (c.trusted ? "Yes" : "No"));
  std::string s;
  for (const std::string& item : items) s += (s.empty() ? "" : ";") + item;
  return s;
}

// Overwrites a text that held a password before it goes.
void wipe(std::string& s) {
  // The volatile pointer keeps the writes: without it a compiler may drop stores to memory that is
  // not read again.
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

// Tries the plain SQLConnect first when source and user are all there is to say, and otherwise
// builds a connection string for SQLDriverConnect. The host's logon record may hold null pointers,
// which count as empty texts.
int32_t connect(DamChannel& ch, const mpxlogon& rec) {
  DamConnection& c = *ch.conn;
  const SQLHDBC dbc = dbcof(ch);
  const std::string source = rec.host ? rec.host : "", user = rec.user ? rec.user : "";
  std::string password = rec.password ? rec.password : "";
  if (!source.empty() && !user.empty() && !c.usefiledsn && ch.defaultdb.empty() && !c.useprogname) {
    const SQLRETURN r = SQLConnect(dbc, sqlchars(source), SQL_NTS, sqlchars(user), SQL_NTS, sqlchars(password), SQL_NTS);
    odbcconn::keepDriverLibraries();
    // A failed SQLConnect is final if a password was given. With an empty one the logon is tried
    // again through the connection string, which leaves PWD out altogether instead of sending it
    // empty.
    if (ok(r) || !password.empty()) {
      wipe(password);
      return ok(r) ? kDone : kFailed;
    }
  }
  std::string text = connectionString(ch, source, user, password);
  wipe(password);
  SQLCHAR out[kConnOutMax + 1] = {};
  SQLSMALLINT outlength = 0;
  const SQLRETURN r = SQLDriverConnect(dbc, nullptr, sqlchars(text), SQL_NTS, out, kConnOutMax, &outlength,
                                       c.useprompt ? SQL_DRIVER_COMPLETE_REQUIRED : SQL_DRIVER_NOPROMPT);
  odbcconn::keepDriverLibraries();
  wipe(text);
  // The driver writes the completed connection string here, and that can include the password, so
  // the buffer is cleared like the other copies.
  std::memset(out, 0, sizeof out);
  return ok(r) ? kDone : kFailed;
}

// What the module asks the driver once it is connected.
void askDriver(DamChannel& ch) {
  DamConnection& c = *ch.conn;
  const SQLHDBC dbc = dbcof(ch);
  // A function counts as supported only if the question itself succeeds, so a driver that cannot
  // answer is treated as lacking it.
  auto supported = [dbc](SQLUSMALLINT function) {
    SQLUSMALLINT answer = 0;
    return ok(SQLGetFunctions(dbc, function, &answer)) && answer != 0;
  };
  c.blockfetch = supported(SQL_API_SQLEXTENDEDFETCH);
  c.dataatexec = supported(SQL_API_SQLPARAMDATA) && supported(SQL_API_SQLPUTDATA);
  c.txncapable = infoNumber(dbc, SQL_TXN_CAPABLE, 0);
  // Autocommit is turned off so that DoCommit and DoRollback have a transaction to end. A driver
  // without transactions (capability 0) keeps its own behaviour.
  if (c.txncapable) SQLSetConnectOption(dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
  c.idcase = infoNumber(dbc, SQL_IDENTIFIER_CASE, SQL_IC_SENSITIVE);
  c.drivername = infoText(dbc, SQL_DRIVER_NAME);
  c.driverver = infoText(dbc, SQL_DRIVER_VER);
  c.driverodbcver = infoText(dbc, SQL_DRIVER_ODBC_VER);
  c.dbmsname = infoText(dbc, SQL_DBMS_NAME);
  c.dbmsver = infoText(dbc, SQL_DBMS_VER);
  // The value for no answer is 0, which is SQL_CB_DELETE, the most cautious case: cursors and
  // prepared statements are then taken as lost after each transaction.
  c.cbcommit = infoNumber(dbc, SQL_CURSOR_COMMIT_BEHAVIOR, 0);
  c.cbrollback = infoNumber(dbc, SQL_CURSOR_ROLLBACK_BEHAVIOR, 0);
  // This needs the driver's name and the server's version, so it must follow both infoText calls,
  // and the extended type in turn needs the kind.
  c.driverkind = driverKind(c.drivername, c.dbmsver);
  if (c.driverkind == kKindMySql) c.idcase = SQL_IC_SENSITIVE;
  c.extendedtype = extendedType(c.driverkind);
}

constexpr int32_t kDefaultMaxBinary = 32768;

int32_t DoLogon(DamChannel& ch, const mpxlogon& rec) {
  // A logon on a channel with a session first ends that session, for all channels that share the
  // connection.
  if (loggedOn(ch)) DoLogoff(ch);
  DamConnection& c = *ch.conn;
  if (!ch.env->dbc && !ok(SQLAllocConnect(envof(ch), &ch.env->dbc))) return kFailed;
  // The login timeout has to be set before connecting to have any effect. Zero means that none was
  // given and leaves the driver's default.
  if (c.logintimeout) SQLSetConnectOption(dbcof(ch), SQL_LOGIN_TIMEOUT, static_cast<SQLULEN>(c.logintimeout));
  if (connect(ch, rec) != kDone) return kFailed;
  askDriver(ch);
  // This is set before the types are loaded, so LoadSrvTypes runs with the session already marked
  // as logged on.
  c.loggedon = true;
  if (c.env->global->convtable) c.env->global->convtable();
  if (!c.typesloaded) LoadSrvTypes(ch);
  // 32768 bytes holds unless the driver lists a long binary type with a positive size. The first
  // such type decides, even if it gives no size.
  ch.maxbinary = kDefaultMaxBinary;
  for (const srvtype& t : c.types)
    if (t.sqltype == SQL_LONGVARBINARY) {
      if (t.maxsize > 0) ch.maxbinary = t.maxsize;
      break;
    }
  SQLUINTEGER usage = 0;
  SQLSMALLINT length = 0;
  // If the driver cannot answer, the channel keeps the setting it had. A mask of 1 leaves
  // qualifiers off, while 5 turns them on because of its bit 4.
  if (ok(SQLGetInfo(dbcof(ch), SQL_QUALIFIER_USAGE, &usage, sizeof usage, &length)))
    ch.usequalifiers = (usage & kQualifierBits) != 0;
  return kDone;
}

}  // namespace

int32_t DoLogoff(DamChannel& ch) {
  if (!loggedOn(ch)) return kFailed;
  DamConnection& c = *ch.conn;
  // Every channel's statement is freed first: a driver may refuse to
  // disconnect while statements are still prepared (SQLite's does), which
  // would leave the connection open and the session logged on.
  eachChannel(ch, [](DamChannel& each) {
    if (each.stmt) SQLFreeStmt(each.stmt, SQL_DROP);
    each.stmt = SQL_NULL_HSTMT;
    ClearCursor(each, kStateNone);
  });
  ch.columns = 0;
  // ODBC refuses to disconnect while a transaction is open, so pending work is committed first. A
  // host that wants it undone must roll back before logging off.
  if (c.txncapable) SQLTransact(envof(ch), dbcof(ch), SQL_COMMIT);
  // On failure the session still counts as logged on and the handle is kept, so a logoff can be
  // tried again.
  if (!ok(SQLDisconnect(dbcof(ch)))) return kFailed;
  const SQLRETURN r = SQLFreeConnect(dbcof(ch));
  ch.env->dbc = SQL_NULL_HDBC;
  c.dbmsname.clear();
  c.dbmsver.clear();
  c.drivername.clear();
  c.driverver.clear();
  c.driverodbcver.clear();
  c.loggedon = false;
  return ok(r) ? r : kFailed;
}

namespace {

// ---------------------------------------------------------------- information

int32_t doInfo(DamChannel& ch, S_MPXInfoType& info) {
  std::snprintf(info.text, sizeof info.text, "%s", versionText().c_str());
  info.columns = static_cast<int16_t>(ch.columns > 0 ? ch.columns : 0);
  info.processed = ch.rowcount > 0 ? ch.rowcount : 0;
  // The driver is asked only if no error is stored. After an answer of 0 the text is marked as
  // stored, so repeated information messages give the same text; after 1 the mark stays off and
  // the next message reads on from the driver.
  if (!ch.haserror && srvGetError(&ch) == 0) ch.haserror = true;
  info.third = ch.nativecode;
  std::snprintf(info.message, sizeof info.message, "%s", ch.errortext.c_str());
  // Tells the host whether something is still pending on the channel, as 1 or 0.
  info.number = ch.pending != kPendNone ? 1 : 0;
  return kDone;
}

void answerText(mpxtextcall& rec, const std::string& text) {
  // A text too long for the answer field is cut, and the length reported is that of the cut text.
  std::snprintf(rec.answer, sizeof rec.answer, "%s", text.c_str());
  if (rec.length) *rec.length = static_cast<int32_t>(std::strlen(rec.answer));
}

const char* digit(bool on) { return on ? "1" : "0"; }

// Names are compared exactly, in capitals. Those above the logon test answer from the module's own
// settings and work before a logon; those below it depend on what askDriver stored.
int32_t serverParameter(DamChannel& ch, mpxtextcall& rec) {
  if (!rec.text) {
    answerText(rec, "No server parameter");
    return kFailed;
  }
  const std::string name = rec.text;
  const DamConnection& c = *ch.conn;
  std::string text;
  if (name == "VERSION") text = versionText();
  else if (name == "VENDORAPI") text = kVendorApi;
  else if (name == "QUERY_USING_FDSN") text = digit(c.usefiledsn);
  else if (name == "QUERY_EXECDIRECT") text = digit(ch.useexecdirect);
  else if (name == "QUERY_DATABASE") text = ch.defaultdb;
  else if (name == "GETPROGRAMNAME") text = ch.env->global->appname;
  else if (name == "QUERY_USE_PROGNAME") text = digit(c.useprogname);
  else if (name == "QUERY_TRUSTED_CONN") text = std::to_string(c.trusted);
  else if (name == "QUERY_USE_PROMPT") text = digit(c.useprompt);
  else if (name == "QUERY_QUALIFIERS") text = digit(ch.usequalifiers);
  else if (name == "QUERY_TXN_SUPPORT") text = digit(c.txncapable > 0);
  else if (name == "QUERY_DEFAULTDATE")
    text = std::to_string(c.defday) + " " + std::to_string(c.defmonth) + " " + std::to_string(c.defyear);
  else if (name == "QUERY_EMPTYDATENULL") text = digit(c.emptydateisnull);
  else if (name == "QUERY_DRIVERMANAGER") text.clear();
  else if (!loggedOn(ch)) {
    // Without a session the remaining names all get an empty answer, so a host cannot tell an
    // unknown name from one that needs a logon.
    answerText(rec, "");
    return kFailed;
  } else if (name == "DBMSNAME") text = c.dbmsname;
  else if (name == "DBMSVERSION") text = c.dbmsver;
  else if (name == "DRIVERNAME") text = c.drivername;
  else if (name == "DRIVERVERSION") text = "ODBC: v" + c.driverodbcver + "; Driver v" + c.driverver;
  else {
    answerText(rec, "Unknown server parameter");
    return kFailed;
  }
  answerText(rec, text);
  return kDone;
}

// ---------------------------------------------------------------- session commands

// The words of a command's parameters: split at blanks and tabs, a quote
// of either kind starting a word that runs to the next quote.
std::vector<std::string> ParseParams(const std::string& text) {
  // An input of 'sales db' ON gives the two words "sales db" and "ON". An empty pair of quotes
  // gives an empty word, so callers that need a value test for that as well as for the count. A
  // quote that is not closed runs to the end.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '\'' || text[i] == '"') {
      ++i;
      while (i < text.size() && text[i] != '\'' && text[i] != '"') word += text[i++];
      if (i < text.size()) ++i;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
    }
    words.push_back(word);
  }
  return words;
}

std::string GetParam(const std::vector<std::string>& words, size_t i) { return i < words.size() ? words[i] : std::string(); }

// ON, YES: 1; OFF, NO: 0; anything else -1.
int onOff(const std::string& word) {
  // The words are compared as they stand, so "on" in small letters is not accepted.
  if (word == "ON" || word == "YES") return 1;
  if (word == "OFF" || word == "NO") return 0;
  return -1;
}

// Carries one command from DoUnknown to its handler: the channel it acts on, its parsed words, and
// the text that DoUnknown copies to the host after the handler returns.
struct command {
  DamChannel& ch;
  std::vector<std::string> words;
  std::string answer;
  // A usage error: recorded, answered -1 with no answer text.
  int32_t usage(const std::string& text) {
    reportError(ch, kErrUsage, text);
    answer.clear();
    return kFailed;
  }
  // Unlike usage, this puts the text into the direct answer and leaves the channel's error state
  // alone.
  int32_t fail(const std::string& text) {
    answer = text;
    return kFailed;
  }
  // An ON/OFF command: exactly one word of the four.
  int32_t flag(bool& target, const char* usagetext) {
    const int on = words.size() == 1 ? onOff(words[0]) : -1;
    if (on < 0) return usage(usagetext);
    // The target is written only after the word is recognised, so a usage error leaves the old
    // setting.
    target = on == 1;
    return kDone;
  }
  int32_t seconds(int32_t& target, const char* bad) {
    const std::string w = GetParam(words, 0);
    if (w.empty()) return fail("Timeout value expected");
    const int32_t n = UnsignedAtoi(w);
    if (n < 0) return fail(bad);
    target = n;
    return kDone;
  }
};

// Sets up a dynamic cursor that compares values before an update, for the three SQL Server kinds
// with a known version only. It needs a session, since the options belong to a statement handle.
int32_t typeBOn(command& c) {
  DamChannel& ch = c.ch;
  const int16_t kind = ch.conn->driverkind;
  if (kind != kKindSqlServer6 && kind != kKindSqlServer7 && kind != kKindSqlServer8) return kFailed;
  if (!loggedOn(ch) || !ensureStmt(ch)) return kFailed;
  if (SQLSetStmtOption(ch.stmt, SQL_CURSOR_TYPE, SQL_CURSOR_DYNAMIC) != SQL_SUCCESS ||
      SQLSetStmtOption(ch.stmt, SQL_CONCURRENCY, SQL_CONCUR_VALUES) != SQL_SUCCESS)
    return kFailed;
  // typeBOff reads this mark to know that the statement carries these options and has to be
  // dropped.
  ch.dynamic = true;
  return kDone;
}

int32_t typeBOff(command& c) {
  DamChannel& ch = c.ch;
  if (!loggedOn(ch)) return kDone;
  // The options last as long as the handle, so the statement is dropped instead of reset; a
  // statement without them is left alone.
  if (ch.stmt && ch.dynamic) {
    ClearCursor(ch, kStateNone);
    if (!ok(SQLFreeStmt(ch.stmt, SQL_DROP))) return kFailed;
    ch.stmt = SQL_NULL_HSTMT;
  }
  ch.dynamic = false;
  return kDone;
}

int32_t nativeSql(command& c) {
  DamChannel& ch = c.ch;
  std::vector<SQLCHAR> out(kNativeSqlMax + 1, 0);
  SQLINTEGER length = 0;
  if (dbcof(ch)) SQLNativeSql(dbcof(ch), sqlchars(ch.buffer), SQL_NTS, out.data(), kNativeSqlMax, &length);
  // The driver's form of the statement is UTF-8, as the statement went: the
  // program is given its own characters, and the length (the code) is
  // shorter by what that takes off.
  std::string text(reinterpret_cast<const char*>(out.data()));
  const size_t bytes = text.size();
  hostText(text);
  // The translated statement goes back through the error fields: haserror makes the next
  // information message deliver it as its message, with the length as its code.
  ch.errortext = text;
  ch.nativecode = length - static_cast<SQLINTEGER>(bytes - text.size());
  ch.haserror = true;
  return kDone;
}

int32_t programName(command& c) {
  // The name belongs to the load, so all its connections see a change, while the switch that sends
  // it in the connection string is kept for each connection.
  DamConnection& conn = *c.ch.conn;
  DamGlobal& g = *c.ch.env->global;
  constexpr const char* kUsage = "Usage: <SETPROGRAMNAME> [progname] [NO|OFF|YES|ON]";
  switch (c.words.size()) {
    case 0: g.appname.clear(); return kDone;
    case 1: {
      // A single word of the four is taken as the switch, not as a name. A program that is called
      // ON needs the form with two words, as in "<SETPROGRAMNAME> ON YES".
      const int on = onOff(c.words[0]);
      if (on >= 0) {
        conn.useprogname = on == 1;
        return kDone;
      }
      // A name longer than 80 characters is refused here, whereas doLoad cuts the host's name to
      // that length.
      if (c.words[0].size() > kAppNameMax) return c.usage(kUsage);
      g.appname = c.words[0];
      return kDone;
    }
    case 2: {
      const int on = onOff(c.words[1]);
      if (on < 0 || c.words[0].size() > kAppNameMax) return c.usage(kUsage);
      g.appname = c.words[0];
      conn.useprogname = on == 1;
      return kDone;
    }
    default: return c.usage(kUsage);
  }
}

int32_t trustedConnection(command& c) {
  constexpr const char* kUsage = "Usage: <USE_TRUSTED_CONN> {NO|OFF|YES|ON|IGNORE}";
  if (c.words.size() != 1) return c.usage(kUsage);
  if (c.words[0] == "IGNORE") {
    // The value -1 stands for no choice: connectionString then leaves Trusted_Connection out,
    // while 0 and 1 write No and Yes.
    c.ch.conn->trusted = -1;
    return kDone;
  }
  const int on = onOff(c.words[0]);
  if (on < 0) return c.usage(kUsage);
  c.ch.conn->trusted = static_cast<int16_t>(on);
  return kDone;
}

// One item of a default date: its letters, the largest number, its error.
struct dateitem {
  const char* code;
  int32_t largest;
  const char* error;
};
// MI has to come before M, because the first code that matches wins: the other way round "MI30"
// would be read as a month with the number "I30".
constexpr dateitem kDateItems[] = {
    {"MI", 59, "Minute value invalid must be between 0 and 59"},
    {"C", 99, "Century value invalid must be between 0 and 99"},
    {"Y", 99, "Year value invalid must be between 0 and 99"},
    {"M", 12, "Month value invalid must be between 0 and 12"},
    {"D", 31, "Day value invalid must be between 0 and 31"},
    {"H", 23, "Hour value invalid must be between 0 and 23"},
    {"S", 59, "Second value invalid must be between 0 and 59"},
};
constexpr const char* kDateItemInvalid = "Parameter invalid must be one of C,c,Y,y,M,m,D,d";

// A code without a number restores that part's default: 1 for month and day, 0 for the times and
// the year, 1900 for the century.
void applyDateItem(DamConnection& c, char code, bool minutes, bool given, int32_t n) {
  if (minutes) {
    c.defminute = static_cast<int16_t>(given ? n : 0);
    return;
  }
  switch (code) {
    // Century and year each change half of the stored year and keep the other. From 1995, C20
    // gives 95 + 2000 = 2095, and Y5 gives 1900 + 5 = 1905.
    case 'C': c.defyear = static_cast<int16_t>(c.defyear % 100 + (given ? 100 * n : 1900)); break;
    case 'Y': c.defyear = static_cast<int16_t>(c.defyear / 100 * 100 + (given ? n : 0)); break;
    case 'M': c.defmonth = static_cast<int16_t>(given ? n : 1); break;
    case 'D': c.defday = static_cast<int16_t>(given ? n : 1); break;
    case 'H': c.defhour = static_cast<int16_t>(given ? n : 0); break;
    case 'S': c.defsecond = static_cast<int16_t>(given ? n : 0); break;
    default: break;
  }
}

int32_t defaultDate(command& c) {
  // The list has to arrive as one word, as in C19,Y95,M6. A list with blanks needs quotes, or it
  // is split into several words and nothing is changed.
  if (c.words.size() != 1) return kDone;
  const std::string& list = c.words[0];
  auto bad = [&c](const char* text) {
    c.answer = text;
    reportError(c.ch, kErrUsage, text);
    return kFailed;
  };
  size_t i = 0;
  // Each item is applied as soon as it is read, so the items before a bad one stay in force:
  // D5,M13 sets the day to 5 and then fails on the month.
  for (;;) {
    while (i < list.size() && list[i] == ' ') ++i;
    if (i < list.size() && list[i] == ',') ++i;
    while (i < list.size() && list[i] == ' ') ++i;
    if (i >= list.size()) return kDone;
    std::string item;
    while (i < list.size() && std::isalnum(static_cast<unsigned char>(list[i])))
      item += static_cast<char>(std::toupper(static_cast<unsigned char>(list[i++])));
    const dateitem* found = nullptr;
    for (const dateitem& d : kDateItems)
      if (item.compare(0, std::strlen(d.code), d.code) == 0) {
        found = &d;
        break;
      }
    if (item.empty() || !found) return bad(kDateItemInvalid);
    const std::string number = item.substr(std::strlen(found->code));
    bool given = false;
    const int32_t n = String2Int(number.c_str(), given);
    if (!number.empty() && !given) return bad(kDateItemInvalid);
    if (given && (n < 0 || n > found->largest)) return bad(found->error);
    applyDateItem(*c.ch.conn, found->code[0], found->code[1] == 'I', given, n);
  }
}

int32_t setEnv(command& c) {
  // The environment may be changed only before the logon.
  if (loggedOn(c.ch)) return kFailed;
  if (c.words.size() != 2 || c.words[0].empty()) return c.usage("Usage: <SETENV> {varName} {value}");
  // Variables that change what the loader brings into this process or one
  // started from it are refused.
  if (!DAMenvNameAllowed(c.words[0])) return kFailed;
  // The last argument makes setenv replace a value that exists already.
  return ::setenv(c.words[0].c_str(), c.words[1].c_str(), 1) == 0 ? kDone : kFailed;
}

// Keywords are matched exactly, in capitals. Settings such as USE_FILEDSN, DEFAULT_DATABASE and
// USE_PROMPT are only stored here and take effect when the next logon reads them.
int32_t runCommand(command& c, const std::string& keyword, const std::string& parameters) {
  DamChannel& ch = c.ch;
  DamConnection& conn = *ch.conn;
  if (keyword == "DBVERSION") {
    if (c.words.size() != 1 || c.words[0].empty()) return c.fail("Version string parameter expected");
    return kDone;
  }
  if (keyword == "NEXTERROR") {
    // With the mark gone, the next information message goes to the driver for its next
    // diagnostics.
    ch.haserror = false;
    return kDone;
  }
  if (keyword == "TIMEOUT" || keyword == "LOGIN_TIMEOUT")
    return c.seconds(conn.logintimeout, "The parameter to <TIMEOUT> is bad.");
  if (keyword == "QUERY_TIMEOUT") return c.seconds(conn.querytimeout, "The parameter to <QUERY_TIMEOUT> is bad.");
  if (keyword == "TYPEB_ON") return typeBOn(c);
  if (keyword == "TYPEB_OFF") return typeBOff(c);
  if (keyword == "UP_ON" || keyword == "UP_OFF" || keyword == "UP_ON_DROP") {
    const SQLULEN value = keyword == "UP_ON" ? 1 : keyword == "UP_OFF" ? 0 : 2;
    if (!loggedOn(ch) || SQLSetConnectOption(dbcof(ch), kOptionUpdates, value) != SQL_SUCCESS) return kFailed;
    return kDone;
  }
  if (keyword == "NAT") return nativeSql(c);
  if (keyword == "ODBC_TRACE_ON" || keyword == "ODBC_TRACE_OFF") {
    if (dbcof(ch))
      SQLSetConnectOption(dbcof(ch), SQL_OPT_TRACE, keyword == "ODBC_TRACE_ON" ? SQL_OPT_TRACE_ON : SQL_OPT_TRACE_OFF);
    return kDone;
  }
  if (keyword == "RPC" || keyword == "RPCPROCS" || keyword == "RPCSUPPORT" || keyword == "RPCDBMS") {
    // Procedure commands get the raw text, less one leading blank, because ParseParams would take
    // off the quotes and join up the blanks that the arguments may need.
    const std::string argument = !parameters.empty() && parameters[0] == ' ' ? parameters.substr(1) : parameters;
    return DoProcedureCommand(ch, keyword, argument);
  }
  if (keyword == "SETBLOBSIZE") {
    const std::string w = GetParam(c.words, 0);
    if (w.empty()) return c.fail("Blobsize value expected");
    const int32_t n = UnsignedAtoi(w);
    if (n < 0) return c.fail("The parameter to <BLOBSIZE> is bad.");
    conn.blobsize = n;
    // The blob size is what a MySQL driver's type names are given.
    conn.driverkind = kKindMySql;
    return kDone;
  }
  if (keyword == "USE_FILEDSN") return c.flag(conn.usefiledsn, "Usage: <USE_FILEDSN> {NO|OFF|YES|ON}");
  if (keyword == "USE_EXECDIRECT") return c.flag(ch.useexecdirect, "Usage: <USE_EXECDIRECT> {NO|OFF|YES|ON}");
  if (keyword == "DEFAULT_DATABASE") {
    if (c.words.size() > 1) return c.usage("Usage: <DEFAULT_DATABASE> [database]");
    // Without a word this stores an empty name, which takes DATABASE out of the connection string
    // again.
    ch.defaultdb = GetParam(c.words, 0).substr(0, kDefaultDbMax);
    return kDone;
  }
  if (keyword == "SETPROGRAMNAME") return programName(c);
  if (keyword == "USE_TRUSTED_CONN") return trustedConnection(c);
  if (keyword == "USE_PROMPT") return c.flag(conn.useprompt, "Usage: <USE_PROMPT> {NO|OFF|YES|ON}");
  if (keyword == "USE_QUALIFIERS") return c.flag(ch.usequalifiers, "Usage: <USE_QUALIFIERS> {NO|OFF|YES|ON}");
  if (keyword == "DEFAULTDATE") return defaultDate(c);
  if (keyword == "EMPTY_DATE_IS_NULL")
    return c.flag(conn.emptydateisnull, "Usage: <EMPTY_DATE_IS_NULL> {NO|OFF|YES|ON}");
  if (keyword == "SETENV") return setEnv(c);
  c.answer = "Unknown keyword";
  return kUnknownCommand;
}

int32_t DoUnknown(DamChannel& ch, mpxtextcall& rec) {
  const std::string text = rec.text ? rec.text : "";
  command c{ch, {}, {}};
  int32_t r = kFailed;
  // Text before the first "<" is ignored. "<TIMEOUT> 30" gives the keyword TIMEOUT and the
  // parameters " 30"; a missing bracket or an empty "<>" gives no keyword.
  const size_t open = text.find('<');
  const size_t close = open == std::string::npos ? std::string::npos : text.find('>', open + 1);
  if (close == std::string::npos || close == open + 1) {
    c.answer = "No command keyword";
  } else {
    const std::string keyword = text.substr(open + 1, close - open - 1);
    const std::string parameters = text.substr(close + 1);
    c.words = ParseParams(parameters);
    r = runCommand(c, keyword, parameters);
  }
  // The answer is written on every path, so a command that succeeds without a text leaves an empty
  // answer, not an old one.
  answerText(rec, c.answer);
  return r;
}

// ---------------------------------------------------------------- dispatch

int32_t dispatch(int16_t message, DamChannel& ch, mpxcallblock& block, void** slot) {
  // The same word means different things by message: mostly a pointer to a record, which is tested
  // for null before it is dereferenced, but for kMpxAutoCommit the mode number itself and for
  // kMpxResultNames a function's address.
  void* data = block.data;
  switch (message) {
    case kMpxLogon: return data ? DoLogon(ch, *static_cast<mpxlogon*>(data)) : kFailed;
    case kMpxExecute: return DoExec(ch, static_cast<S_SQLDA*>(data));
    case kMpxFetch: return data ? DoFetch(ch, *static_cast<mpxfetch*>(data)) : kFailed;
    case kMpxLogoff: return DoLogoff(ch);
    // This deletes the channel and clears the slot, so nothing may use ch after it returns.
    case kMpxClose: return doClose(slot);
    case kMpxReset: return DoClearChannel(ch);
    case kMpxInfo: return data ? doInfo(ch, *static_cast<S_MPXInfoType*>(data)) : kFailed;
    case kMpxCommit: return DoCommit(ch);
    case kMpxRollback: return DoRollback(ch);
    case kMpxTables: return DoTables(ch, false);
    case kMpxViews: return DoTables(ch, true);
    case kMpxColumns: return DoColumns(ch, static_cast<const char*>(data));
    case kMpxTypeText: return data ? DoTypeName(&ch, *static_cast<mpxtypetext*>(data)) : kFailed;
    case kMpxAutoCommit: return transactionMode(ch, reinterpret_cast<intptr_t>(data));
    case kMpxKeys: return data ? DoKeys(ch, *static_cast<mpxkeys*>(data)) : kFailed;
    case kMpxServer: return data ? serverParameter(ch, *static_cast<mpxtextcall*>(data)) : kFailed;
    case kMpxUnknownKey: return data ? DoUnknown(ch, *static_cast<mpxtextcall*>(data)) : kFailed;
    case kMpxResultNames: return DoResultNames(ch, reinterpret_cast<mpxoneresult>(data));
    case kMpxBatchSize: return DoBatchSize(ch, static_cast<const int32_t*>(data));
    case kMpxTextRequest: return data ? DoBindText(*static_cast<mpxtextrequest*>(data)) : kFailed;
    case kMpxPrepare: return data ? DoPrepareChannel(ch, *static_cast<mpxprepare*>(data)) : kFailed;
    case kMpxDescribe: return data ? DoDescribe(ch, *static_cast<mpxdescribe*>(data)) : kFailed;
    case kMpxAlign: return data ? DoTypeConv(ch, *static_cast<mpxalign*>(data)) : kFailed;
    default: return kFailed;
  }
}

// The whole entry: load and unload need no channel; without one only an
// open goes on (and a type name, which then fails); every message but the
// information first clears the channel's error state.
int32_t entry(int16_t message, void** slot, mpxcallblock& block) {
  if (message == kMpxInit) return doLoad(block, static_cast<const mpxstart*>(block.data));
  if (message == kMpxUnload) return doUnload(block);
  // Load and unload are answered above, before this range test and before the slot is looked at.
  if (message < 0 || message > kMpxChunkMode) return kFailed;
  DamChannel* ch = slot ? static_cast<DamChannel*>(*slot) : nullptr;
  if (!ch) {
    if (message == kMpxOpen && slot) return doOpen(slot, block, static_cast<DamChannel*>(block.data));
    if (message == kMpxTypeText && block.data) return DoTypeName(nullptr, *static_cast<mpxtypetext*>(block.data));
    return kFailed;
  }
  // The information message is left out because it exists to report the error of the call before
  // it.
  if (message != kMpxInfo) clearError(*ch);
  switch (message) {
    case kMpxOpen: return kDone;  // the channel has its record already
    case kMpxVersion: return kMpxInterfaceVersion;
    case kMpxChunkMode: return 1;  // long values are pushed to the host while fetching
    default: return dispatch(message, *ch, block, slot);
  }
}

}  // namespace

}  // namespace odbcclassic

// The entry: the message, the channel's context word (the module's channel
// record) and the call block, whose word holds the load's record.
ZEMRA_EXPORT int32_t sqlmain(int16_t message, void** slot, mpxcallblock* block) {
  // Without a call block there is neither a load record nor data to work on, so the call fails
  // before entry takes a reference to it.
  return block ? odbcclassic::entry(message, slot, *block) : odbcclassic::kFailed;
}
