// The DAM session base: logon and logoff, statements, transactions, the
// error state, the session's methods and properties and its text builders.

#include "sdk/dambase.h"

#include <cstdio>
#include <new>
#include <string>

#include "sdk/damenv.h"
#include "sdk/damsta.h"
#include "sdk/sdkres.h"
#include "sdk/xcomp.h"

namespace {

// Resources of every DAM bundle.
enum : int32_t {
  // The text resources below are loaded with DAMres. kResErrorTexts is a base, not a resource of
  // its own: DAMerrorText adds a constant number to it, so constant 1210 is read from resource
  // 32210.
  kResDamName = 1000, kResNull = 4000, kResNotNull = 4001, kResPrimaryKey = 4002, kResOutSuffix = 12025,
  kResInSuffix = 12026, kResDecimal = 12033, kResThousands = 12034, kResStatementPrefix = 12036,
  kResErrorTexts = 31000,
};
constexpr const char kEnvFolder[] = "xcomp/ini/";
// The longest text a str255 holds. setEnvFile compares the finished path with it before
// converting.
constexpr size_t kStr255Max = 255;
// Bits of the column flags that getColFlags answers, tested in createnames.
constexpr int32_t kSequenceFlag = 0x100000;
constexpr int32_t kPrimaryKeyFlag = 0x10000;
constexpr int32_t kBusyCursor = 3;
// The getBool answer that counts as yes. Another answer, or an omitted parameter, counts as no in
// createnames.
constexpr int32_t kHostTrue = 2;
// Constant ranges of the session's property values.
constexpr int16_t kConstBool = 1, kConstBoolLast = 2, kConstStateFirst = 1111, kConstStateLast = 1114,
                  kConstTranFirst = 1106, kConstTranLast = 1110, kConstCommitFirst = 1120,
                  kConstCommitLast = 1124, kConstRollbackFirst = 1125, kConstRollbackLast = 1150,
                  kConstErrFirst = 1210, kConstErrLast = 1360, kConstMapFirst = 1115, kConstMapLast = 1119,
                  kConstTri = 3;
// The oldest program version a session logs on to (major * 10 + minor).
constexpr int32_t kOldestVersion = 41;

// Tests the type of the value itself, not how its variable was declared. selectnames and
// createnames use it; the builders that need the variable's name go through rowlist instead.
bool isListOrRow(EXTfldval& v) {
  int32_t t = 0;
  v.getType(t);
  return t == kExtTypeList || t == kExtTypeRow;
}

}  // namespace

// ---------------------------------------------------------------- helpers of both bases

tag_EXTParamInfo* DAMparam(EXTCompInfo* eci, int n) {
  // Parameters count from 1. A parameter without a value is answered as null too, so callers have
  // one test for "not given" and may read p->value without checking it again.
  tag_EXTParamInfo* p = eci ? ECOfindParamNum(eci, n) : nullptr;
  return p && p->value ? p : nullptr;
}
// Answers 0 when the call carries no parameter block. methodCall and propertySupport then take
// their default branches.
int32_t DAMcalledId(EXTCompInfo* eci) { return eci && eci->parms ? eci->parms->id : 0; }
namespace {
// Hands a value of the DAM's own making to the record, which takes it over.
void give(EXTCompInfo* eci, EXTfldval& made) { ECOaddParam(eci, &made, 0, 0, 0, kParmResult); }
}  // namespace

// The record takes over the value it is given: a copy goes, so that a
// value the DAM keeps stays its own.
void DAMresult(EXTCompInfo* eci, EXTfldval& value) {
  EXTfldval copy;
  copy = value;
  give(eci, copy);
}
void DAMresultLong(EXTCompInfo* eci, int32_t n) {
  EXTfldval v;
  v.setLong(n);
  give(eci, v);
}
void DAMresultConstant(EXTCompInfo* eci, int16_t first, int16_t last, int32_t n) {
  EXTfldval v;
  v.setConstant(first, last, n);
  give(eci, v);
}
void DAMresultText(EXTCompInfo* eci, const strxxx& text) {
  EXTfldval v;
  v.setChar(text, 0);
  give(eci, v);
}
void DAMres(int32_t id, strxxx& text) {
  // Emptied before the load, so that a load that writes nothing leaves an empty text. The
  // constructor, setEnvFile and the separators' fallbacks test for exactly that.
  text.setLength(0);
  RESloadString(gInstLib, id, text);
}

// ---------------------------------------------------------------- life

tqfDAMbaseObj::tqfDAMbaseObj(EXTCompInfo* eci) : mEci(eci) {
  // The order of the steps matters at the end: setEnvVars reads the path that setEnvFile leaves in
  // mEnvFile and does nothing when it is empty. The separators fall back to "." and "," when the
  // bundle gives no text for them.
  DAMres(kResDecimal, mDecSep);
  DAMres(kResThousands, mThouSep);
  if (mDecSep.empty()) mDecSep = str15(static_cast<uint8_t>('.'));
  if (mThouSep.empty()) mThouSep = str15(static_cast<uint8_t>(','));
  readHostVersion();
  setEnvFile();
  setEnvVars();
}

// Succeeds only with a non-empty folder, which lets setEnvFile look at the last character of the
// path without a test of its own. The second argument is ignored here.
bool tqfDAMbaseObj::getProcessFolder(str255& folder, uint8_t) {
  folder.setLength(0);
  return FILEgetZemraFolder(nullptr, folder) == 0 && !folder.empty();
}

// Builds folder + "xcomp/ini/" + DAM name + ".ini": with folder "/opt/app" and name "ABC" the
// result is "/opt/app/xcomp/ini/ABC.ini". mEnvFile stays empty when the name or the folder is
// unknown or the path is longer than 255 bytes, and setEnvVars then applies nothing.
void tqfDAMbaseObj::setEnvFile() {
  mEnvFile.setLength(0);
  str255 folder, name;
  DAMres(kResDamName, name);
  if (name.empty() || !getProcessFolder(folder, 1)) return;
  std::string path(reinterpret_cast<const char*>(folder.chars()), folder.len());
  if (path.back() != '/') path += '/';
  path += kEnvFolder;
  path.append(reinterpret_cast<const char*>(name.chars()), name.len());
  path += ".ini";
  // A path too long for the record is no path: a cut one names another file.
  if (path.size() <= kStr255Max) mEnvFile = str255(path.c_str());
}

// Needs setEnvFile to have run. The DAM name is passed along with the path of the file.
void tqfDAMbaseObj::setEnvVars() {
  if (mEnvFile.empty()) return;
  str255 name;
  DAMres(kResDamName, name);
  DAMapplyEnvFile(reinterpret_cast<const char*>(mEnvFile.cString()), reinterpret_cast<const char*>(name.cString()));
}

tqfDAMbaseObj::~tqfDAMbaseObj() {
  for (tqfDAMStatementObj* s = mStatements; s;) {
    // The next statement is read before removeSession, since the statement may be gone or out of
    // the chain once it has let go of its session.
    tqfDAMStatementObj* next = static_cast<tqfDAMStatementObj*>(s->getNext());
    s->removeSession();
    s = next;
  }
  // The remote procedure definitions belong to the session: rpcDefine allocates them and links
  // them in here.
  while (mRpcs) {
    DAMrpcDefn* next = mRpcs->next;
    delete mRpcs;
    mRpcs = next;
  }
  delete mOutMap;
  delete mInMap;
}

// Gives up one reference. The session deletes itself with the last one, so a caller must not touch
// it afterwards.
void tqfDAMbaseObj::releaseRef() {
  if (--mRefs <= 0) delete this;
}

// The program's version from "sys(1)": the digits before the first "." and
// the first digit after it (a version 10.2 is 10 and 2). Left unknown (-1)
// when the calculation does not evaluate.
bool tqfDAMbaseObj::readHostVersion() {
  if (!mEci || !mEci->calling) return false;
  EXTfldval calc;
  uint8_t text[] = "sys(1)";
  // setCalculation answers 0 for success while evalCalculation answers true for it, hence the
  // opposite tests. The 6 is the length of the text without its closing zero.
  if (calc.setCalculation(mEci->calling, 0, text, 6) != 0) return false;
  EXTfldval result;
  if (!calc.evalCalculation(result, mEci->calling, nullptr, 0)) return false;
  str255 v;
  result.getChar(v);
  int32_t major = 0, i = 1;
  bool digits = false;
  // Texts count from 1. For "10.2.1" the loop stops at the first "." with major 10 and i at 3.
  for (; i <= v.len() && v[i] >= '0' && v[i] <= '9'; ++i, digits = true) major = major * 10 + (v[i] - '0');
  if (!digits) return false;
  mMajor = major;
  // One digit is taken, so "10.12" gives minor 1, and "10" or "10.x" gives 0. Testing i < v.len()
  // first keeps v[i + 1] inside the text.
  mMinor = i < v.len() && v[i] == '.' && v[i + 1] >= '0' && v[i + 1] <= '9' ? v[i + 1] - '0' : 0;
  return true;
}

// ---------------------------------------------------------------- logon and logoff

uint8_t tqfDAMbaseObj::logon(EXTCompInfo* eci, str255& host, str255& user, str255& password, str255& name) {
  // Logs on in a fixed order: version check, logoff of a session still open, registration of the
  // name, the DAM's own logon, bind marker, then the stored details and the transaction mode. 1 is
  // success and 0 a failure with an error code set; another answer of dLogon is handed through as
  // it is, without an error code from here.
  mEci = eci;
  // An unknown version (mMajor is -1) passes this test. Major and minor are joined for the
  // comparison, so 4.1 becomes 41 and 10.2 becomes 102.
  if (mMajor >= 0 && mMajor * 10 + mMinor <= kOldestVersion) {
    setError(-5);
    return 0;
  }
  // logoff empties mHost, mUser, mPassword and mSessionName, so the arguments must not refer to
  // those members when the session is logged on.
  if (mState == kSessionLoggedOn) {
    const uint8_t r = logoff();
    if (r == 0) {
      setError(-31);
      return 0;
    }
    if (r != 1) return r;
  }
  // Names are registered in upper case, so names that differ only in case are the same name. An
  // empty name makes a session that is not registered.
  str255 upper(name);
  upper.upps();
  const bool registered = !upper.empty();
  if (registered && !DAMregisterSession(eci, host, user, password, upper)) {
    setError(-33);
    return 0;
  }
  // Takes the registration back on the failures that follow it. Without this the name would stay
  // registered for a session that did not come up.
  auto undo = [&] {
    if (registered) DAMunregisterSession(upper);
  };
  const uint8_t r = dLogon(host, user, password);
  if (r == 0) {
    setError(-30);
    undo();
    return 0;
  }
  if (r != 1) {
    undo();
    return r;
  }
  if (!dSetBindMarker()) {
    setError(-62);
    undo();
    return 0;
  }
  mHost = host;
  mUser = user;
  mPassword = password;
  mSessionName = upper;
  // The state must be set before setTranMode, which refuses with -32 while the session is not
  // logged on.
  mState = kSessionLoggedOn;
  if (mAllowsTransactions && !setTranMode(kTranAutomatic)) {
    setError(-43);
    undo();
    return 0;
  }
  return 1;
}

// Ends the session and answers 1, also when it was not logged on; 0 means dLogoff failed. In that
// case too the details are emptied and the state becomes logged off, so a second call does not try
// dLogoff again. The transaction mode goes back to automatic, the mode logon starts with.
uint8_t tqfDAMbaseObj::logoff() {
  uint8_t r = 1;
  if (mState == kSessionLoggedOn) {
    // Statements are dropped while the connection still exists, before dLogoff takes it away.
    dropStatements();
    r = dLogoff() ? 1 : 0;
    if (!mSessionName.empty()) DAMunregisterSession(mSessionName);
    if (!r) setError(-31);
  }
  mHost.setLength(0);
  mUser.setLength(0);
  mPassword.setLength(0);
  mSessionName.setLength(0);
  mState = kSessionLoggedOff;
  if (mAllowsTransactions) mTranMode = kTranAutomatic;
  return r;
}

// Host, user and password must be given, or the call fails with -11 before logon is reached,
// leaving a session that is logged on as it was. The fourth parameter, the session name, may be
// left out and is then empty. Parameters that are given but empty are passed on.
uint8_t tqfDAMbaseObj::callLogon(EXTCompInfo* eci) {
  str255 texts[4];
  for (int i = 0; i < 4; ++i) {
    tag_EXTParamInfo* p = DAMparam(eci, i + 1);
    if (!p) {
      if (i < 3) {
        setError(-11);
        return 0;
      }
      continue;
    }
    EXTfldval v(p->value);
    v.getChar(texts[i]);
  }
  return logon(eci, texts[0], texts[1], texts[2], texts[3]);
}

// ---------------------------------------------------------------- statements

objectinst* tqfDAMbaseObj::newStatement(str255& name, EXTCompInfo* eci) {
  // Makes the host's object instance first and then the statement behind it, joins the two through
  // the instance's container, and links the statement into the session's chain. Being in the chain
  // is what lets logoff, commit, rollback and clearStatements reach it.
  if (name.empty() || !eci) {
    setError(-60);
    return nullptr;
  }
  const int32_t was = eci->compid;
  // EXTobjinst reads the class to make from eci, so the statement's id is lent to compid for this
  // one call. It is put back at once, before the failure test, because eci still describes the
  // running call.
  eci->compid = dGetStatementId();
  objectinst* inst = EXTobjinst(eci);
  eci->compid = was;
  if (!inst) {
    setError(-60);
    return nullptr;
  }
  tqfDAMStatementObj* st = dNewStatement();
  if (!st) return inst;
  st->setName(name);
  st->setSession(this);
  st->setStripSpaces(mStripSpaces);
  // The instance pointer is the key under which the container is found. Its kind is checked before
  // the cast, since static_cast would accept a container of another kind unnoticed.
  auto* cont = static_cast<tqfDAMcont*>(ECOfindNVObject(ECOlibInstance(eci), reinterpret_cast<uintptr_t>(inst)));
  if (cont && cont->what() == tqfDAMcont::kStatement) static_cast<tqfDAMStatementCont*>(cont)->setObject(st);
  else st->releaseRef();
  // The first statement becomes the head of the chain; later ones are added through it.
  if (!mStatements) mStatements = st;
  else mStatements->add(st);
  return inst;
}

void tqfDAMbaseObj::dropStatements() {
  // The link is read after drop has returned, so drop must leave the statement alive and in the
  // chain. The destructor's loop, which reads the link first, does not depend on this.
  for (tqfDAMStatementObj* s = mStatements; s; s = static_cast<tqfDAMStatementObj*>(s->getNext())) s->drop();
}

bool tqfDAMbaseObj::clearStatements() {
  bool r = true;
  for (tqfDAMStatementObj* s = mStatements; s; s = static_cast<tqfDAMStatementObj*>(s->getNext())) {
    r = s->clearAll();
    if (!r) setError(-36);
  }
  return r;
}

// ---------------------------------------------------------------- transactions

bool tqfDAMbaseObj::setTranMode(int32_t mode) {
  if (mState != kSessionLoggedOn) return setError(-32), false;
  if (!mAllowsTransactions) return setError(-44), false;
  if (mode < kTranAutomatic || mode > kTranServer) return setError(-17), false;
  if (!dSetTranMode(static_cast<eTranMode>(mode))) return setError(-43), false;
  mTranMode = static_cast<eTranMode>(mode);
  return true;
}

// A server that opens transactions by itself refuses an explicit begin with -45; property 7005
// tells callers beforehand which kind it is.
bool tqfDAMbaseObj::begin() {
  if (mState != kSessionLoggedOn) return setError(-32), false;
  if (!mAllowsTransactions) return setError(-44), false;
  if (dUsesAutoBegin()) return setError(-45), false;
  if (!dBegin()) return setError(-46), false;
  return true;
}

// Applies the DAM's commit or rollback mode to the statements in the chain: 0 clears them, 1
// closes their cursors, and another mode leaves them untouched.
void tqfDAMbaseObj::treatStatements(int32_t mode) {
  for (tqfDAMStatementObj* s = mStatements; s; s = static_cast<tqfDAMStatementObj*>(s->getNext())) {
    if (mode == 0) s->clearTran();
    else if (mode == 1) s->close();
  }
}

bool tqfDAMbaseObj::commit() {
  if (mState != kSessionLoggedOn) return setError(-32), false;
  if (!mAllowsTransactions) return setError(-44), false;
  if (!dCommit()) return setError(-41), false;
  // The statements are treated after the commit has succeeded. A failed commit leaves them as they
  // were.
  treatStatements(dGetCommitMode());
  return true;
}

// In automatic mode each statement is a transaction of its own: a statement
// that answers rows ends its transaction when its rows are all fetched or
// given up, so that the session's next read sees what others committed
// since (a server that reads from one snapshot per transaction would
// otherwise show the first read's rows for ever). While another statement
// is still reading, its open cursor keeps the transaction until it ends.
// The transaction wrote nothing, so no statement is treated by the commit
// mode, and a commit that fails loses nothing: the failure is not the
// read's (a lost connection shows at the session's next statement).
void tqfDAMbaseObj::endRead() {
  if (mState != kSessionLoggedOn || !autoCommits()) return;
  // The scan covers the statement whose read has just ended as well, so its own results must no
  // longer be pending when endRead is called.
  for (tqfDAMStatementObj* s = mStatements; s; s = static_cast<tqfDAMStatementObj*>(s->getNext()))
    if (s->resultsPending()) return;
  dCommit();
}

bool tqfDAMbaseObj::rollback() {
  if (mState != kSessionLoggedOn) return setError(-32), false;
  if (!mAllowsTransactions) return setError(-44), false;
  if (!dRollback()) return setError(-42), false;
  treatStatements(dGetRollbackMode());
  return true;
}

// ---------------------------------------------------------------- errors

void tqfDAMbaseObj::setError(int32_t code) {
  // Records the code and, when no native error is held yet, asks the DAM for one, so a native
  // error already held is not replaced. A code of 0 with no native error to explain it becomes -2,
  // which keeps a failure from looking like success.
  mError.setErrorCode(code);
  if (mError.nativeCode == 0 && !setNativeError() && mError.code == 0) mError.code = -2;
}

bool tqfDAMbaseObj::setNativeError() {
  int32_t code = 0;
  EXTfldval text;
  // 0 means there is no native error, and mError is left alone. 2 means more follow: pending is
  // set, and kDamNextNativeError may be called to fetch the next one.
  const int32_t r = dGetNativeError(code, text);
  if (!r) return false;
  mError.nativeCode = code;
  mError.nativeText = text;
  mError.pending = r == 2;
  return true;
}

void tqfDAMbaseObj::clearError() {
  // Both sides are cleared. If the DAM kept its native error, the next setError would fetch the
  // old one again.
  mError.clearError();
  dClearNativeError();
}

void tqfDAMbaseObj::getErrorText(strxxx& text) { DAMerrorText(mError.code, text); }

// The text of an error code: the constant text whose value is the code,
// after its third colon.
void DAMerrorText(int32_t code, strxxx& text) {
  text.setLength(0);
  if (!code) return;
  // Tries the constant texts one after another until the value matches. For code -11 and the text
  // "kErrA:-11:1:Bad", the colons are at 6, 10 and 12; the value read after the first is -11, and
  // the copy takes the 3 characters from 13 on, "Bad". With no match the text stays empty.
  for (int16_t c = kConstErrFirst; c <= kConstErrLast; ++c) {
    str255 res;
    DAMres(kResErrorTexts + c, res);
    int colons = 0;
    int16_t at = 0;
    for (int16_t i = 1; i <= res.len() && !at; ++i)
      if (res[i] == ':' && ++colons == 3) at = i;
    // The value of the constant is between its first and second colons.
    const int16_t c1 = res.pos(':');
    // A text with fewer than three colons is skipped. One without digits after the first colon has
    // the value 0 and cannot match, since code 0 has returned already.
    if (!at || !c1) continue;
    int32_t value = 0, sign = 1;
    int16_t i = static_cast<int16_t>(c1 + 1);
    if (i <= res.len() && res[i] == '-') sign = -1, ++i;
    for (; i <= res.len() && res[i] >= '0' && res[i] <= '9'; ++i) value = value * 10 + (res[i] - '0');
    if (value * sign != code) continue;
    text.copy(res, static_cast<int16_t>(at + 1), static_cast<int16_t>(res.len() - at));
    return;
  }
}

// ---------------------------------------------------------------- methods

intptr_t tqfDAMbaseObj::methodCall(EXTCompInfo* eci) {
  // Runs one method of the session and hands its answer to the record. Logon, statements,
  // transactions and the like answer for themselves and return inside the switch. The text
  // builders fill out and set ok, and share the ending: the text on success, 0 on failure. The
  // calculation context is kept in mEci first.
  mEci = eci;
  const int32_t id = DAMcalledId(eci);
  // A call starts with a clean error state, so what the error properties show afterwards belongs
  // to this call. Fetching the next native error is the exception, because it needs the pending
  // flag the last error left.
  if (id != kDamNextNativeError) clearError();
  EXTfldval out;
  bool ok = false;
  auto p = [&](int n) { return DAMparam(eci, n); };
  switch (id) {
    case kDamLogon: DAMresultLong(eci, callLogon(eci)); return 1;
    case kDamLogoff: DAMresultLong(eci, logoff()); return 1;
    case kDamNewStatement:
    case kDamNewStatementRef: {
      str255 name;
      if (tag_EXTParamInfo* q = p(1)) EXTfldval(q->value).getChar(name);
      // A statement without a name gets the prefix from the resources followed by a number. The
      // counter goes up with each such name, so the numbers are not repeated within the session
      // while it lasts.
      if (name.empty()) {
        char n[32];
        std::snprintf(n, sizeof n, "%d", static_cast<int>(mStatementCounter++));
        DAMres(kResStatementPrefix, name);
        name.concat(str255(n));
      }
      objectinst* inst = newStatement(name, eci);
      // v stays empty when no instance could be made, so the caller receives an empty value and
      // finds the reason in the error properties. The two methods differ only in handing back the
      // instance itself or a reference to it.
      EXTfldval v;
      if (inst) {
        if (id == kDamNewStatement) v.setObjInst(inst, 1);
        else v.setObjRef(inst);
      }
      DAMresult(eci, v);
      return 1;
    }
    case kDamColText: {
      str255 text;
      if (!p(1)) {
        setError(-11);
      } else if (coltext(p(1), text, nullptr)) {
        DAMresultText(eci, text);
        return 1;
      }
      DAMresultLong(eci, 0);
      return 1;
    }
    case kDamSelectNames: ok = selectnames(p(1), p(2), out); break;
    case kDamInsertNames: ok = insertnames(p(1), out); break;
    case kDamUpdateNames: ok = updatenames(p(1), out); break;
    case kDamWhereNames: ok = wherenames(p(1), p(2), p(3), p(4), out); break;
    case kDamCreateNames: ok = createnames(p(1), p(2), p(3), out); break;
    case kDamCommit:
    case kDamRollback:
    case kDamBegin: {
      // Explicit transaction calls need manual mode. The state is tested first, so a session that
      // is logged off reports -32 and not -40.
      if (mState != kSessionLoggedOn) setError(-32);
      else if (mTranMode != kTranManual) setError(-40);
      else ok = id == kDamCommit ? commit() : id == kDamRollback ? rollback() : begin();
      DAMresultLong(eci, ok);
      return 1;
    }
    case kDamNextNativeError:
      // Steps through the native errors of the last failure. A caller can repeat the method while
      // property 7013 is true; once nothing is pending, the old error is cleared and -3 is set.
      if (mError.pending) ok = setNativeError();
      else mError.clearError(), setError(-3);
      DAMresultLong(eci, ok);
      return 1;
    case kDamRpcDefine: DAMresultLong(eci, rpcDefine(eci)); return 1;
    case kDamClearStatements: DAMresultLong(eci, clearStatements()); return 1;
    default: {
      // Methods not listed above belong to the derived DAM. returns tells whether it filled
      // result; if so, result is handed back even when the method failed, and otherwise the answer
      // is the success flag.
      uint8_t returns = 0;
      EXTfldval result;
      ok = dMethodCall(eci, result, returns);
      if (!ok) setError(-20);
      if (returns) DAMresult(eci, result);
      else DAMresultLong(eci, ok);
      return 1;
    }
  }
  if (ok) DAMresult(eci, out);
  else DAMresultLong(eci, 0);
  return 1;
}

// ---------------------------------------------------------------- properties

intptr_t tqfDAMbaseObj::propertySupport(uint32_t message, uintptr_t wParam, intptr_t, EXTCompInfo* eci) {
  mEci = eci;
  const int32_t id = DAMcalledId(eci);
  // Ids 7000 to 7027 are the base's own, except 7014, which goes to the derived DAM with the ids
  // outside the range. An own id without a case is refused here and is not passed on.
  const bool own = id >= 7000 && id <= 7027 && id != 7014;
  if (message == kCompCanAssign) {
    switch (id) {
      // These ids must match the cases of kCompSetProperty below: a property added there has to be
      // listed here as well.
      case 7004: case 7008: case 7009: case 7015: case 7016: case 7017: case 7018: case 7019: case 7024:
      case 7025: case 7027: return 1;
      default: return own ? 0 : dPropertyCanAssign(static_cast<uint32_t>(id), wParam, eci);
    }
  }
  if (message == kCompGetProperty) {
    str255 t;
    switch (id) {
      case 7000: DAMresultText(eci, mHost); return 1;
      case 7001: DAMresultText(eci, mUser); return 1;
      case 7002: DAMresultText(eci, str255()); return 1;  // the password is never handed back
      case 7003: DAMresultConstant(eci, kConstStateFirst, kConstStateLast, mState); return 1;
      case 7004: DAMresultConstant(eci, kConstTranFirst, kConstTranLast, mTranMode); return 1;
      case 7005:
        // With support value 1 the answer depends on the server: 1 when it begins transactions by
        // itself, 0 when it does not. Another support value is handed through, which is why the
        // range reaches to kConstTri.
        DAMresultConstant(eci, kConstBool, kConstTri,
                          mAllowsTransactions == 1 ? (dUsesAutoBegin() ? 1 : 0) : mAllowsTransactions);
        return 1;
      case 7006: DAMresultConstant(eci, kConstCommitFirst, kConstCommitLast, dGetCommitMode()); return 1;
      case 7007: DAMresultConstant(eci, kConstRollbackFirst, kConstRollbackLast, dGetRollbackMode()); return 1;
      case 7008: DAMresultLong(eci, mLobThreshold); return 1;
      case 7009: DAMresultLong(eci, mLobChunk); return 1;
      case 7010: DAMresultConstant(eci, kConstErrFirst, kConstErrLast, mError.code); return 1;
      case 7011: DAMresultLong(eci, mError.nativeCode); return 1;
      case 7012: DAMresult(eci, mError.nativeText); return 1;
      case 7013: DAMresultConstant(eci, kConstBool, kConstBoolLast, mError.pending); return 1;
      case 7015: DAMresult(eci, mMapName); return 1;
      case 7016: DAMresultConstant(eci, kConstMapFirst, kConstMapLast, mMapMode); return 1;
      case 7017: DAMresultLong(eci, mBlobSize); return 1;
      case 7018: {
        EXTfldval v;
        v.setDate(mDefaultDate, 0);
        DAMresult(eci, v);
        return 1;
      }
      case 7019: DAMresultConstant(eci, kConstBool, kConstBoolLast, mStripSpaces); return 1;
      case 7020: DAMres(kResDamName, t); DAMresultText(eci, t); return 1;
      case 7021:
        // Logged off, the version is an empty text and the DAM is not asked. Logged on, a version
        // that cannot be read makes the property fail.
        if (mState == kSessionLoggedOn && !dGetVersion(t)) return 0;
        DAMresultText(eci, t);
        return 1;
      case 7022: dGetApiVersion(t); DAMresultText(eci, t); return 1;
      case 7023: getErrorText(t); DAMresultText(eci, t); return 1;
      case 7024: DAMresultText(eci, mDecSep); return 1;
      case 7025: DAMresultText(eci, mThouSep); return 1;
      case 7026: DAMresultConstant(eci, kConstBool, kConstTri, mAllowsTransactions); return 1;
      case 7027: DAMresultConstant(eci, kConstBool, kConstBoolLast, mEmptyDateNull); return 1;
      default: {
        if (own) return 0;
        EXTfldval v;
        if (!dGetProperty(static_cast<uint32_t>(id), wParam, eci, v)) return 0;
        DAMresult(eci, v);
        return 1;
      }
    }
  }
  if (message == kCompSetProperty) {
    // Cleared first, so that an error found after the assignment comes from this assignment.
    clearError();
    tag_EXTParamInfo* p = DAMparam(eci, 1);
    if (!p) return 0;
    EXTfldval v(p->value);
    str255 t;
    switch (id) {
      case 7004: return setTranMode(v.getLong());
      case 7008: return setLobThreshold(v.getLong());
      case 7009: return setLobChunkSize(v.getLong());
      case 7015:
        // The name is kept once both tables have loaded, so property 7015 names the tables in use
        // even after a failed change.
        if (!setMapTable(v)) return 0;
        mMapName = v;
        return 1;
      case 7016: return setCharMap(v.getLong());
      case 7017: return setBlobSize(v.getLong());
      case 7018: {
        datestamptype d;
        v.getDate(d, 0);
        mDefaultDate = d;
        return 1;
      }
      case 7019: mStripSpaces = v.getLong() != 0; return 1;
      case 7024: v.getChar(t); return setDecSeparator(t);
      case 7025: v.getChar(t); return setThouSeparator(t);
      case 7027: mEmptyDateNull = v.getLong() != 0; return 1;
      default:
        if (own) return 0;
        if (!dSetProperty(static_cast<uint32_t>(id), wParam, eci)) return setError(-19), 0;
        return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- text builders

bool tqfDAMbaseObj::coltext(tag_EXTParamInfo* param, str255& text, EXTparamTypeInfo* type) {
  // Finds the column type text for a parameter or, without one, for a type description. A
  // parameter's declared type is preferred; when it has no parameter info, the type of its value
  // is used with the largest length. A type of 0 after that is refused with -10.
  int32_t t = 0, length = 0;
  int16_t sub = 0;
  if (param) {
    EXTparamInfo info;
    if (ECOgetParamInfo(param, info)) {
      t = info.type;
      sub = info.subtype;
      length = info.length;
    } else {
      EXTfldval(param->value).getType(t, &sub);
      length = kDamMaxBlobSize;
    }
  } else if (type) {
    t = type->type;
    sub = type->subtype;
    length = type->length;
  }
  if (t == 0) return setError(-10), false;
  // Replaces whatever length was found above: for these types the column size comes from property
  // 7017.
  if (needsBlobLength(t)) length = mBlobSize;
  if (!dColtext(t, sub, length, text)) return setError(-61), false;
  return true;
}

void tqfDAMbaseObj::addBindVariable(const strxxx& row, const strxxx& column, EXTfldval& text) {
  // Appends the marker "@[row.column]": for row "lRow" and column "ID" it adds "@[lRow.ID]". Here
  // the marker is text; the value itself is not put into the statement.
  str255 m(str255("@["));
  m.concat(row);
  m.concat(static_cast<uint8_t>('.'));
  m.concat(column);
  m.concat(static_cast<uint8_t>(']'));
  text.concat(m);
}

namespace {

// The list of a list or row parameter (the caller frees it), or null.
EXTqlist* listof(tag_EXTParamInfo* p) { return p ? EXTfldval(p->value).getList(0) : nullptr; }

// The prefix "table." when the parameter gives a non-empty table.
str255 prefixof(tag_EXTParamInfo* table) {
  // "Orders" becomes "Orders.", while a missing or empty table gives an empty prefix, so callers
  // can add the result without a test.
  str255 t;
  if (table) EXTfldval(table->value).getChar(t);
  if (!t.empty()) t.concat(static_cast<uint8_t>('.'));
  return t;
}

}  // namespace

// Builds the column list of a select: columns ID and NAME with table "T" give "T.ID,T.NAME", and
// without a table "ID,NAME". Unlike the three builders that follow, it needs no variable name, so
// it looks at the value alone.
bool tqfDAMbaseObj::selectnames(tag_EXTParamInfo* variable, tag_EXTParamInfo* table, EXTfldval& out) {
  if (!variable) return setError(-11), false;
  EXTfldval v(variable->value);
  if (!isListOrRow(v)) return setError(-12), false;
  EXTqlist* list = listof(variable);
  if (!list) return setError(-10), false;
  const str255 prefix = prefixof(table);
  out.setChar(str255());
  for (int16_t c = 1;; ++c) {
    str255 name;
    list->getCol(c, name);
    // An empty name marks the end of the columns; the column count is not asked for. The other
    // builders end their loops the same way.
    if (name.empty()) break;
    str255 piece;
    if (c > 1) piece.concat(static_cast<uint8_t>(','));
    piece.concat(prefix);
    piece.concat(name);
    out.concat(piece);
  }
  delete list;
  return true;
}

namespace {

// The checks of insertnames, updatenames and wherenames: the variable's
// name and list (the caller frees it), or null with the error code.
EXTqlist* rowlist(tag_EXTParamInfo* variable, EXTparamInfo& info, int32_t& error) {
  // The comma form sets the code and answers null in one statement. The parameter info is required
  // because its name goes into the bind markers: a value with no variable behind it is refused
  // with -10. A variable of another type still passes when its subtype is 1.
  if (!variable) return error = -11, nullptr;
  if (!ECOgetParamInfo(variable, info)) return error = -10, nullptr;
  if (info.type != kExtTypeList && info.type != kExtTypeRow && info.subtype != 1) return error = -12, nullptr;
  EXTqlist* list = listof(variable);
  if (!list) error = -10;
  return list;
}

}  // namespace

bool tqfDAMbaseObj::insertnames(tag_EXTParamInfo* variable, EXTfldval& out) {
  EXTparamInfo info;
  int32_t error = 0;
  EXTqlist* list = rowlist(variable, info, error);
  if (!list) return setError(error), false;
  // Names and markers are collected side by side in one pass and joined at the end, which keeps
  // both in the same order. A row lRow with ID and NAME gives "(ID,NAME) VALUES
  // (@[lRow.ID],@[lRow.NAME])".
  EXTfldval names, markers;
  names.setChar(str255("("));
  markers.setChar(str255("("));
  for (int16_t c = 1;; ++c) {
    str255 name;
    list->getCol(c, name);
    if (name.empty()) break;
    if (c > 1) names.concat(str255(",")), markers.concat(str255(","));
    names.concat(name);
    addBindVariable(info.name, name, markers);
  }
  delete list;
  names.concat(str255(") VALUES "));
  markers.concat(str255(")"));
  names.concat(markers);
  out = names;
  return true;
}

bool tqfDAMbaseObj::updatenames(tag_EXTParamInfo* variable, EXTfldval& out) {
  EXTparamInfo info;
  int32_t error = 0;
  EXTqlist* list = rowlist(variable, info, error);
  if (!list) return setError(error), false;
  // A row lRow with ID and NAME gives "SET ID=@[lRow.ID],NAME=@[lRow.NAME]".
  out.setChar(str255("SET "));
  for (int16_t c = 1;; ++c) {
    str255 name;
    list->getCol(c, name);
    if (name.empty()) break;
    if (c > 1) out.concat(str255(","));
    out.concat(name);
    out.concat(str255("="));
    addBindVariable(info.name, name, out);
  }
  delete list;
  return true;
}

// Builds a condition over the columns of the row: with table "T" and the defaults, "WHERE
// T.ID=@[lRow.ID] AND T.NAME=@[lRow.NAME]". A given comparison or joining word replaces "=" or
// "AND"; an empty one leaves the default.
bool tqfDAMbaseObj::wherenames(tag_EXTParamInfo* variable, tag_EXTParamInfo* table, tag_EXTParamInfo* comparison,
                               tag_EXTParamInfo* op, EXTfldval& out) {
  EXTparamInfo info;
  int32_t error = 0;
  EXTqlist* list = rowlist(variable, info, error);
  if (!list) return setError(error), false;
  const str255 prefix = prefixof(table);
  str255 cmp("="), joiner(" AND ");
  if (comparison) {
    str255 t;
    EXTfldval(comparison->value).getChar(t);
    // Used exactly as given, without spaces around it. A word such as LIKE must therefore bring
    // its own spaces.
    if (!t.empty()) cmp = t;
  }
  if (op) {
    str255 t;
    EXTfldval(op->value).getChar(t);
    if (!t.empty()) {
      // The joining word gets its spaces here, so "OR" becomes " OR ".
      joiner = str255(" ");
      joiner.concat(t);
      joiner.concat(static_cast<uint8_t>(' '));
    }
  }
  out.setChar(str255("WHERE "));
  for (int16_t c = 1;; ++c) {
    str255 name;
    list->getCol(c, name);
    if (name.empty()) break;
    if (c > 1) out.concat(joiner);
    out.concat(prefix);
    out.concat(name);
    out.concat(cmp);
    addBindVariable(info.name, name, out);
  }
  delete list;
  return true;
}

// Builds the column definitions for a create statement: name and type, then on request the null
// word and the primary key word, separated by commas. The words come from the resources and the
// type text from the DAM's dColtext.
bool tqfDAMbaseObj::createnames(tag_EXTParamInfo* variable, tag_EXTParamInfo* nulls, tag_EXTParamInfo* keys,
                                EXTfldval& out) {
  if (!variable) return setError(-11), false;
  EXTfldval v(variable->value);
  if (!isListOrRow(v)) return false;
  EXTqlist* list = listof(variable);
  if (!list) return setError(-12), false;
  auto flag = [](tag_EXTParamInfo* p) { return p && EXTfldval(p->value).getBool() == kHostTrue; };
  const bool withNulls = flag(nulls), withKeys = flag(keys);
  out.setChar(str255());
  bool ok = true;
  for (int16_t c = 1; ok; ++c) {
    str255 name;
    list->getCol(c, name);
    if (name.empty()) break;
    int32_t type = 0, length = 0;
    int16_t sub = 0;
    list->getColType(c, type, sub, length);
    const int32_t flags = list->getColFlags(c);
    // The flag overrides the column's own type, so dColtext is asked for type 24 with subtype 255
    // whatever the column holds. The length stays the column's.
    if (flags & kSequenceFlag) type = 24, sub = 255;
    if (needsBlobLength(type)) length = mBlobSize;
    str255 coltype;
    // The type text is fetched before anything of this column is added. A failure ends the loop,
    // and since the method answers false, methodCall does not hand out the columns already
    // collected.
    if (!dColtext(type, sub, length, coltype)) {
      ok = false;
      break;
    }
    if (c > 1) out.concat(str255(","));
    out.concat(name);
    out.concat(str255(" "));
    out.concat(coltype);
    str255 word;
    if (withNulls) {
      DAMres(list->getColNullInfo(c) ? kResNull : kResNotNull, word);
      out.concat(str255(" "));
      out.concat(word);
    }
    if (withKeys && (flags & kPrimaryKeyFlag)) {
      DAMres(kResPrimaryKey, word);
      out.concat(str255(" "));
      out.concat(word);
    }
  }
  delete list;
  return ok;
}

// ---------------------------------------------------------------- remote procedures

DAMrpcDefn* tqfDAMbaseObj::findRpc(const strxxx& name) {
  // The chain starts with the newest definition. The comparison is the definition's own operator
  // with the name.
  for (DAMrpcDefn* d = mRpcs; d; d = d->next)
    if (*d == name) return d;
  return nullptr;
}

// Defines a remote procedure from a name and a list with one row per parameter, whose columns are
// type, subtype, length and pass type. Defining a known name again reuses its entry with the new
// parameter count, so the chain holds one entry per name. The list is freed on every way out.
bool tqfDAMbaseObj::rpcDefine(EXTCompInfo* eci) {
  tag_EXTParamInfo* p1 = DAMparam(eci, 1);
  tag_EXTParamInfo* p2 = DAMparam(eci, 2);
  str255 name;
  if (p1) EXTfldval(p1->value).getChar(name);
  EXTqlist* list = p2 ? EXTfldval(p2->value).getList(0) : nullptr;
  // p1 and p2 are read under their own tests above, so one check can cover a missing parameter, an
  // empty name and a value that is no list. The delete accepts null.
  if (!p1 || !p2 || name.empty() || !list) {
    delete list;
    return setError(-34), false;
  }
  const int16_t rows = static_cast<int16_t>(list->rowCnt());
  DAMrpcDefn* d = findRpc(name);
  if (d) {
    d->paramCount(rows);
  } else {
    d = new (std::nothrow) DAMrpcDefn(name, rows);
    if (!d) {
      delete list;
      return setError(-34), false;
    }
    d->next = mRpcs;
    mRpcs = d;
  }
  // List rows count from 1 and the parameter array from 0, so row 1 fills params()[0]. The bound
  // is the definition's own count, so the loop stays within what the definition says it holds.
  for (int16_t r = 1; r <= d->count(); ++r) {
    EXTfldval cell;
    // The cell is shared by the calls, but each one answers its number by value. The order in
    // which the two arguments of mapZmCons2fftType are worked out therefore makes no difference.
    auto col = [&](int16_t c) {
      list->getColVal(r, c, cell);
      return cell.getLong();
    };
    DAMrpcParam& prm = d->params()[r - 1];
    int16_t sub = 0;
    mapZmCons2fftType(col(1), col(2), prm.type, sub);
    prm.subtype = sub;
    prm.length = col(3);
    prm.passType = col(4);
    // Pass kind 4 marks the return value, whose zero-based place is kept: a return value in row 3
    // gives 2. With several such rows the last one counts.
    if (prm.passKind() == 4) d->returnIndex = static_cast<int16_t>(r - 1);
  }
  delete list;
  return true;
}

// Translates the type constants used in the parameter list into the library's types: 129 is a
// list, 229 a row, and subtype 1000 becomes 4. Other numbers pass unchanged.
void tqfDAMbaseObj::mapZmCons2fftType(int32_t type, int32_t subtype, int32_t& outType, int16_t& outSubtype) {
  outType = type == 129 ? kExtTypeList : type == 229 ? kExtTypeRow : type;
  outSubtype = static_cast<int16_t>(subtype == 1000 ? 4 : subtype);
}

// ---------------------------------------------------------------- characters, numbers, sizes

bool tqfDAMbaseObj::setCharMap(int32_t mode) {
  if (mode == kMapNone || mode == kMapByCharset) {
    mMapMode = static_cast<eCharMapMode>(mode);
    return true;
  }
  if (mode == kMapTables) {
    if (!mOutMap) return setError(-65), false;
    mMapMode = kMapTables;
    return true;
  }
  return setError(-14), false;
}

// Loads the outgoing and the incoming table that share a base name and differ in suffix. Both are
// loaded into new objects first, and the session's own are replaced after both succeed, so a
// failure keeps the old pair. The mapping mode is not changed here.
bool tqfDAMbaseObj::setMapTable(EXTfldval& name) {
  str255 base;
  name.getChar(base);
  if (name.isNull() || base.empty()) return setError(-10), false;
  auto* out = new (std::nothrow) DAMCharMapTable;
  auto* in = new (std::nothrow) DAMCharMapTable;
  if (!out || !in) {
    delete out;
    delete in;
    return setError(-9), false;
  }
  auto load = [&](DAMCharMapTable* t, int32_t suffixRes) {
    str255 suffix;
    DAMres(suffixRes, suffix);
    str255 path(base);
    path.concat(suffix);
    int32_t r = t->set(reinterpret_cast<const char*>(path.cString()));
    // The result -18 leads to a second try with the suffix in upper case, which matters where file
    // names are case-sensitive. Other results, 0 included, are final.
    if (r == -18) {
      suffix.upps();
      path = base;
      path.concat(suffix);
      r = t->set(reinterpret_cast<const char*>(path.cString()));
    }
    return r;
  };
  int32_t r = load(out, kResOutSuffix);
  if (!r) r = load(in, kResInSuffix);
  if (r) {
    delete out;
    delete in;
    return setError(r), false;
  }
  delete mOutMap;
  delete mInMap;
  mOutMap = out;
  mInMap = in;
  return true;
}

// Converts outgoing bytes in place, keeping their length. With tables, the character set
// conversion comes first and the table second, so the table sees bytes that are already converted.
// Without tables, the conversion runs if the DAM allows it, and bytes left as they are count as
// success.
bool tqfDAMbaseObj::charMapOut(uint8_t* bytes, int32_t length) {
  if (mMapMode == kMapNone) return true;
  if (mMapMode == kMapTables) {
    if (!mOutMap) return false;
    if (!DAMconvcset(2, 1, bytes, length)) return false;
    mOutMap->convert(bytes, length);
    return true;
  }
  return dAllowsCharConversion(static_cast<eCharMapMode>(1)) ? DAMconvcset(2, 1, bytes, length) : true;
}

bool tqfDAMbaseObj::charMapIn(uint8_t* bytes, int32_t length) {
  if (mMapMode == kMapNone) return true;
  if (mMapMode == kMapTables) {
    if (!mInMap) return false;
    // The reverse order of charMapOut: the table is undone first, then the character set. Swapping
    // the two would run the table over bytes it was not made for.
    mInMap->convert(bytes, length);
    return DAMconvcset(1, 2, bytes, length);
  }
  return dAllowsCharConversion(static_cast<eCharMapMode>(0)) ? DAMconvcset(1, 2, bytes, length) : true;
}

// A separator is one character and differs from the other one. To exchange "." and "," a caller
// needs a step between: thousands to a third character, decimal to ",", then thousands to ".".
bool tqfDAMbaseObj::setDecSeparator(const strxxx& sep) {
  if (sep.len() != 1 || sep.compare(mThouSep) == 0) return setError(-66), false;
  mDecSep = sep;
  return true;
}

bool tqfDAMbaseObj::setThouSeparator(const strxxx& sep) {
  if (sep.len() != 1 || sep.compare(mDecSep) == 0) return setError(-66), false;
  mThouSep = sep;
  return true;
}

bool tqfDAMbaseObj::getLibSeparators(str15& dec, str15& thou) {
  // The library's separators are the program's number texts: "." and ",".
  dec = str15(static_cast<uint8_t>('.'));
  thou = str15(static_cast<uint8_t>(','));
  return true;
}

bool tqfDAMbaseObj::convertDecimalSep(strxxx& text) {
  str15 dec, thou;
  if (!getLibSeparators(dec, thou)) return false;
  // Each character is looked at once, so exchanged separators do not undo each other: with "," for
  // decimals and "." for thousands, "1,234.5" becomes "1.234,5". Two replacements one after the
  // other would turn both into the same character.
  for (int16_t i = 1; i <= text.len(); ++i) {
    if (text[i] == dec[1]) text[i] = mDecSep[1];
    else if (text[i] == thou[1]) text[i] = mThouSep[1];
  }
  return true;
}

// Fills the parts a date value lacks from the default date, part by part and only where the
// default has them. A value with just 14:30 takes the default's day and keeps its time; one with a
// day and no time takes the default's hour and minute.
void tqfDAMbaseObj::makeValidDate(datestamptype& d) const {
  const datestamptype& def = mDefaultDate;
  if (!d.hasdate && def.hasdate) {
    // Even without a complete date, a year, month or day of 1 or more is kept; just the parts
    // below 1 are filled.
    if (d.year < 1) d.year = def.year;
    if (d.month < 1) d.month = def.month;
    if (d.day < 1) d.day = def.day;
    d.hasdate = 1;
  }
  if (!d.hastime && def.hastime) {
    d.hour = def.hour;
    d.minute = def.minute;
    d.hastime = 1;
  }
  if (!d.hasseconds && def.hasseconds) d.second = def.second, d.hasseconds = 1;
  if (!d.hashundredths && def.hashundredths) d.hundredths = def.hundredths, d.hashundredths = 1;
}

// Sets the length that coltext and createnames use for the types of needsBlobLength. A size
// outside 1 to kDamMaxBlobSize is refused and the old one stays.
bool tqfDAMbaseObj::setBlobSize(int32_t n) {
  if (n < 1 || n > kDamMaxBlobSize) return false;
  mBlobSize = n;
  return true;
}

bool tqfDAMbaseObj::needsBlobLength(int32_t type) {
  return type == kExtTypePicture || type == kExtTypeBinary || type == kExtTypeList || type == kExtTypeItemref ||
         type == kExtTypeRow || type == kExtTypeObject;
}

bool tqfDAMbaseObj::setLobThreshold(int32_t n) {
  if (n < kDamMinLobSize) return setError(-50), false;
  mLobThreshold = n;
  // Keeps the chunk no larger than the threshold: lowering the threshold from 32000 to 20000 with
  // a chunk of 30000 also brings the chunk down to 20000. Raising the threshold leaves the chunk
  // alone.
  if (mLobChunk > n) mLobChunk = n;
  return true;
}

bool tqfDAMbaseObj::setLobChunkSize(int32_t n) {
  // The threshold is the upper limit, so to raise both values the threshold must be set first.
  if (n < kDamMinLobSize || n > mLobThreshold) return setError(-51), false;
  mLobChunk = n;
  return true;
}
