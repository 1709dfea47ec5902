// The DAM call-backs of the callback tables: SQL text with bind references
// turned into server text and bind records, the records' current values,
// named sessions, date texts, and the one door through which the DAM of
// the built-in engine drives it, on channels of its own.

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/iface/dmc.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/damscript.h"
#include "engine/calc/tokens.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "plugins/cbdam.h"
#include "plugins/cbfill.h"
#include "plugins/oldext.h"
#include "sql/channels/sqlchan.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlparse.h"
#include "sql/engine/sqltree.h"
#include "sql/objects/sessionlist.h"
#include "library/objectinst.h"

using namespace extslot;

// The engine's records and the DAM's are the same bytes.
static_assert(sizeof(DAMresultCol) == sizeof(ResultColCall) && sizeof(DAMsqlColumns) == sizeof(sqlColumnsRecord) &&
              sizeof(DAMsqlKeys) == sizeof(sqlKeysRecord) && sizeof(DAMsqlColCount) == sizeof(sqlColCountRecord) &&
              sizeof(DAMsqlErr) == sizeof(sqlErrRecord) && sizeof(DAMsqlTables) == sizeof(sqlTablesRecord));

namespace {

constexpr int16_t kErrNoScript = 25243;
constexpr int16_t kErrNoVariable = 25244;
constexpr int kRecordGrowth = 32;
constexpr size_t kMaxMarker = 15;
constexpr size_t kChannelNameLength = 15;
constexpr const char* sNameTemplate = "ZEMRA_DAMZMSQL_";

// The host's critical region for the DAM calls: the thread that holds it
// may enter again (a DAM holds it across a parse with calls 18 and 19).
std::recursive_mutex& region() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

// ---------------------------------------------------------------- bind records

void freerecords(DAMbindVariables& list, uint8_t free) {
  if (free && list.records) {
    for (int16_t i = 0; i < list.count; ++i) {
      DAMsingleBindVariable& r = list.records[i];
      if (r.owned) delete r.value;
      if (r.kind == kDamBindIn || r.kind == kDamBindOut) delete static_cast<fldfnxn*>(r.reference);
    }
    delete[] list.records;
  }
  list.count = 0;
  list.records = nullptr;
  list.owned = 0;
}

// The statement a prepare evaluates SQL text into: the text, with "?" for
// each bind reference, and one record per reference.
class DAMscriptNonVisual : public DAMscriptBase {
 public:
  ~DAMscriptNonVisual() override {
    for (DAMsingleBindVariable& r : mRecords) delete static_cast<fldfnxn*>(r.reference);
  }
  int32_t getMpxText() override { return static_cast<int32_t>(mText.size()); }
  void AddText(const strxxx& text) override { AddText(text.chars(), text.len(), text.cset()); }
  void AddText(const uchar* p, int32_t n, uchar cset) override {
    if (!p || n <= 0) return;
    if (cset == kCsetNative || cset == kCsetNeutral) {
      mText.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      return;
    }
    fldval v;
    v.setchar(cset, p, n, 0);
    uchar* q = nullptr;
    int32_t m = 0;
    hptrlock lock;
    v.getchar(kCsetNative, q, m, lock, 0);
    if (q && m > 0) mText.append(reinterpret_cast<const char*>(q), static_cast<size_t>(m));
  }
  void AddText(uchar ch, uchar cset) override { AddText(&ch, 1, cset); }
  void AddTokenizedChars(const uchar* p, int32_t n, int16_t&, uchar) override { AddText(p, n, kCsetNative); }
  void BindVarText(str255& text) override { text = str255("?", kCsetNative); }
  void AddBind(fldfnxn& ref, finfotype& info) override {
    if (mRecords.size() == mRecords.capacity()) mRecords.reserve(mRecords.size() + kRecordGrowth);
    DAMsingleBindVariable r;
    r.reference = new fldfnxn(ref);
    r.kind = kDamBindIn;
    r.type = info.type;
    r.subtype = info.subtype;
    r.length = info.length;
    if (info.type == kDate) r.subtype = info.subtype <= 2 ? 1 : info.subtype == 6 ? 6 : 4;
    r.position = static_cast<int32_t>(mText.size());
    mRecords.push_back(r);
  }
  void AddPlaceHoldeExtension(str255&, int32_t, fldfnxn&) override {}
  int32_t GetBindCount() override { return 0; }
  bool isOldDam() override { return false; }

  // Empties the statement and sets its two line-end flags.
  void clearStatement(uchar cr, uchar lf) {
    for (DAMsingleBindVariable& r : mRecords) delete static_cast<fldfnxn*>(r.reference);
    mRecords.clear();
    mText.clear();
    crflag = cr;
    lfflag = lf;
  }
  // The text with every placeholder turned back into its bind reference,
  // worked from the last record so that earlier positions stay valid.
  std::string withreferences() const {
    std::string out = mText;
    for (size_t i = mRecords.size(); i-- > 0;) {
      const DAMsingleBindVariable& r = mRecords[i];
      if (r.position < 0 || static_cast<size_t>(r.position) >= out.size()) continue;
      str255 name;
      if (auto* ref = static_cast<fldfnxn*>(r.reference)) dmcGetname(*ref, 1, name);
      out.replace(static_cast<size_t>(r.position), 1, "]");
      out.insert(static_cast<size_t>(r.position), "@[" + std::string(name.view()));
    }
    return out;
  }

  const std::string& text() const { return mText; }
  // The records as a new array the caller owns, with references of its
  // own, and their count.
  DAMsingleBindVariable* getBindVariablesCopy(int16_t& count) const {
    count = static_cast<int16_t>(mRecords.size());
    if (mRecords.empty()) return nullptr;
    auto* out = new (std::nothrow) DAMsingleBindVariable[mRecords.size()];
    if (!out) return nullptr;
    for (size_t i = 0; i < mRecords.size(); ++i) {
      out[i] = mRecords[i];
      out[i].reference = new fldfnxn(*static_cast<fldfnxn*>(mRecords[i].reference));
    }
    return out;
  }

 private:
  std::string mText;
  std::vector<DAMsingleBindVariable> mRecords;
};

// The marker of the session in place of each "?" of the text; positions
// move to name the markers.
void putmarkers(std::string& text, DAMbindVariables& list, const std::string& marker) {
  if (marker.empty() || marker == "?") return;
  int32_t shift = 0;
  for (int16_t i = 0; i < list.count; ++i) {
    DAMsingleBindVariable& r = list.records[i];
    r.position += shift;
    if (r.position < 0 || static_cast<size_t>(r.position) >= text.size()) continue;
    text[static_cast<size_t>(r.position)] = marker[0];
    if (marker.size() > 1) {
      text.insert(static_cast<size_t>(r.position) + 1, marker, 1, std::string::npos);
      shift += static_cast<int32_t>(marker.size()) - 1;
    }
  }
}

// The statement the statement commands build on the running thread (null
// until the first of them runs there).
thread_local std::unique_ptr<DAMscriptNonVisual> tThreadStatement;

int16_t doDAM_prepareBindVariables(EXTCompInfo* eci, fldval* sql, uint8_t* marker, fldval* out, DAMbindVariables& list) {
  std::lock_guard lock(region());
  if (!sql || !out) return kErrNoScript;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock hold;
  uchar cs = kCsetNative;
  sql->getchar(p, n, hold, cs, 0);
  const locptype loc = eci && eci->calling ? *eci->calling : locptype{};
  DAMscriptNonVisual temporary;
  const DAMscriptNonVisual* st = &temporary;
  if (!p || n <= 0) {
    // An empty text takes the statement the thread's method built with the
    // statement commands, unchanged.
    if (!tThreadStatement) return kErrNoScript;
    st = tThreadStatement.get();
  } else {
    handle tokens;
    int32_t errstart = 0, errlen = 0;
    if (const int16_t e = dmcTokcalc(loc, kTokSql, cs, p, n, tokens, errstart, errlen)) return e;
    evalcalc(transof(&loc), loc, kTokSql, tokens.data(), tokens.used(), &temporary, 1);
    tokens.alloc(0);
  }
  std::string text = st->text();
  freerecords(list, list.owned);
  list.records = st->getBindVariablesCopy(list.count);
  list.owned = 1;
  std::string m;
  if (marker)
    for (size_t i = 0; i < kMaxMarker && marker[i]; ++i) m.push_back(static_cast<char>(marker[i]));
  putmarkers(text, list, m);
  out->setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  return 0;
}

void doDAM_freeBindVariables(DAMbindVariables& list, uint8_t free) { freerecords(list, free); }

int16_t doDAM_getBindVariableValues(EXTCompInfo* eci, DAMbindVariables& list) {
  std::lock_guard lock(region());
  for (int16_t i = 0; i < list.count; ++i) {
    DAMsingleBindVariable& r = list.records[i];
    if (r.kind == kDamBindIn || r.kind == kDamBindOut) {
      auto* ref = static_cast<fldfnxn*>(r.reference);
      if (!ref) return kErrNoVariable;
      if (r.kind == kDamBindIn) {
        fldval* own = nullptr;
        if (dmcGetfvalp(*ref, own) && own && own->gettype() == kFieldreference) {
          fldfnxn target;
          own = nullptr;
          if (dmcGetchain(*ref, target, 1)) dmcGetfvalp(target, own);
        }
        if (own) {
          if (r.owned) delete r.value;
          r.value = own;
          r.owned = 0;
          continue;
        }
      }
      if (!r.owned || !r.value) {
        r.value = new fldval;
        r.owned = 1;
      }
      dmcGetfval(*ref, r.type, r.subtype, *r.value);
      continue;
    }
    const intptr_t number = DAMbindParamNumber(r);
    if (r.kind == kDamBindProcOut && number == 0) continue;
    tag_EXTParamInfo* p = eci && number > 0 && number < 256 ? eci->findParam(static_cast<uint8_t>(number)) : nullptr;
    if (r.owned) delete r.value;
    if (p && p->value) {
      r.value = p->value;
      r.owned = 0;
    } else {
      r.value = new fldval;
      r.value->setchar(kCsetNative, nullptr, 0, 255);
      r.owned = 1;
    }
  }
  return 0;
}

DAMsingleBindVariable* doDAM_allocBindVariables(EXTCompInfo*, DAMbindVariables& list, int16_t n) {
  freerecords(list, list.owned);
  list.count = n > 0 ? n : 0;
  list.records = n > 0 ? new (std::nothrow) DAMsingleBindVariable[static_cast<size_t>(n)] : nullptr;
  if (n > 0 && !list.records) list.count = 0;
  list.owned = 1;
  return list.records;
}

int16_t doDAM_putBindVariableValues(DAMbindVariables& list) {
  for (int16_t i = 0; i < list.count; ++i) {
    DAMsingleBindVariable& r = list.records[i];
    if (r.kind != kDamBindOut) continue;
    auto* ref = static_cast<fldfnxn*>(r.reference);
    if (!ref) return kErrNoVariable;
    if (r.value) dmcPutfval(*ref, *r.value);
  }
  return 0;
}

// ---------------------------------------------------------------- sessions

// The session object logging on (the object's own location names it):
// its top level, or the object holding it.
objectinst* loggingon(EXTCompInfo* eci) {
  superinst* level = eci && eci->called ? eci->called->inst : nullptr;
  if (level == nullptr) return nullptr;
  auto* inst = dynamic_cast<objectinst*>(level->gettop() ? level->gettop() : level);
  // The component object an object class's superclass names registers as
  // the object that holds it.
  while (inst != nullptr && inst->extholder() != nullptr) inst = inst->extholder();
  return inst;
}

// A session's name, host or user as the SQL browser reads it.
std::string browsertext(const strxxx* s) {
  if (!s) return {};
  str255 p(*s);
  p.convcset(kCsetPlatform);
  return std::string(p.view());
}

// The password is neither kept nor passed on: the session list holds the
// name, the session object and its ident, and the SQL browser hears of the
// session by name, host and user.
uint8_t doDAM_registerSession(EXTCompInfo* eci, strxxx* host, strxxx* user, strxxx*, strxxx* name) {
  std::lock_guard lock(region());
  if (!name || name->empty()) return 0;
  if (tqSessionList::addSession(loggingon(eci), *name) == 0) return 0;
  SQLChannel::informBrowserAddedNewDamSession(browsertext(name), browsertext(host), browsertext(user));
  return 1;
}

void doDAM_unregisterSession(strxxx* name) {
  std::lock_guard lock(region());
  if (!name) return;
  tqSessionList::removeSession(*name);
  SQLChannel::informBrowserRemovedNewDamSession(browsertext(name));
}

// ---------------------------------------------------------------- the engine's door

// A channel of a DAM session: its group in the engine, and the bind areas
// its open results still read.
struct damchannel {
  std::string name;
  sqlgroup group;
  struct kept {
    std::unique_ptr<sqlbinds> binds;
    uint32_t number = 0;
  };
  std::map<uint32_t, std::vector<kept>> open;
  ~damchannel() {
    for (auto& [handle, list] : open)
      for (kept& k : list) sqlunregister(k.number);
  }
};

std::set<damchannel*>& channels() {
  static auto* s = new std::set<damchannel*>;
  return *s;
}

// Channels are numbered for the whole process, from 1.
int sUniqueChannelNum = 0;

// A new channel for a DAM session: its name the template's first
// characters and the next number, 15 characters in all, which its group
// goes by too.
std::unique_ptr<damchannel> sNewChannel() {
  const std::string digits = std::to_string(++sUniqueChannelNum);
  std::string name(sNameTemplate);
  name.resize(kChannelNameLength - std::min(digits.size(), kChannelNameLength));
  auto fresh = std::make_unique<damchannel>();
  fresh->name = name + digits;
  fresh->group.channelname = fresh->name;
  return fresh;
}

// Makes a group current for the life of the object, then the one before.
class groupscope {
 public:
  explicit groupscope(sqlgroup* g) : mSaved(sqlcurrentgroup()) { sqlsetgroup(g); }
  ~groupscope() { sqlsetgroup(mSaved); }
  groupscope(const groupscope&) = delete;
  groupscope& operator=(const groupscope&) = delete;

 private:
  sqlgroup* mSaved;
};

// Runs a tree with the values of a bind area (null: none), which lives
// as long as the result that reads it.
int16_t execute(damchannel* ch, DAMstatementInfo* in, std::unique_ptr<sqlbinds> binds) {
  statementInfo info;
  info.tree = in->tree;
  info.handle = in->handle;
  damchannel::kept k;
  if (binds) {
    k.binds = std::move(binds);
    k.number = sqlregister(k.binds.get());
    info.zemraDA = k.number;
  }
  // A positioned update names the lending statement; the engine knows the
  // cursor by the working channel's name, which the tree names for this
  // execution.
  sqlptr posn = 0, named = 0;
  if (in->handle && nget8(in->tree, 0) == sqlnode::kUpdatePosn) {
    posn = nget32(in->tree, sqlnode::kStmtField[sqlnode::kUpdatePosn]);
    named = nget32(posn, 8);
    nput32(posn, 8, sqlstrdup(ch->name.c_str(), ch->name.size()));
  }
  const int16_t r = CallBackSQL(kSqlStatement, &info);
  if (posn) {
    sqlfreea(nget32(posn, 8));
    nput32(posn, 8, named);
  }
  in->rows = info.rows;
  in->procResult = info.procResult;
  // The bind area lives as long as the result that reads it: the new
  // result of a query. A positioned update reads its own only during the
  // call; the cursor keeps its query's.
  const uint32_t holder = posn ? 0 : info.handle;
  in->handle = info.handle;
  if (holder && k.number) ch->open[holder].push_back(std::move(k));
  else if (k.number) sqlunregister(k.number);
  return r;
}

// The values are copied into a bind area of the engine, never into text.
int16_t execute(damchannel* ch, DAMstatementInfo* in) {
  if (!in) return kSqlNotSupported;
  std::unique_ptr<sqlbinds> binds;
  if (in->binds && in->binds->count > 0) {
    binds = std::make_unique<sqlbinds>();
    binds->vars.resize(static_cast<size_t>(in->binds->count));
    for (int16_t i = 0; i < in->binds->count; ++i) {
      const DAMsqlVar& v = in->binds->vars[i];
      if (v.slot && v.slot->value) binds->vars[static_cast<size_t>(i)] = *v.slot->value;
      else binds->vars[static_cast<size_t>(i)].setnull(kCharacter, 0);
    }
  }
  return execute(ch, in, std::move(binds));
}

// An execution with the values of a channel's bind descriptor.
int16_t execute(damchannel* ch, DAMstatementHostDA* in) {
  if (!in || in->count < 0 || (in->count > 0 && !in->order)) return kSqlNotSupported;
  std::unique_ptr<sqlbinds> binds;
  if (in->count > 0) {
    if (!in->binds || in->binds->count < 0 || (in->binds->count > 0 && !in->binds->vars)) return kSqlNotSupported;
    binds = std::make_unique<sqlbinds>();
    const std::vector<int16_t> order(in->order, in->order + in->count);
    if (const short r = mpxbindvalues(in->binds, order, *binds)) return r;
  }
  return execute(ch, &in->info, std::move(binds));
}

int16_t fetch(int16_t op, DAMfetchRecord* in) {
  if (!in) return kSqlNotSupported;
  thread_local sqlrowvars vars;
  thread_local uint32_t number = sqlregister(&vars);
  sqlFetchRecord f;
  f.handle = in->handle;
  f.sqlda = number;
  const int16_t r = CallBackSQL(op, &f);
  in->endOfData = f.endOfData;
  if (in->fetch) {
    for (int16_t i = 0; i < in->fetch->count; ++i) {
      DAMsqlSlot* slot = in->fetch->vars[i].slot;
      const int16_t col = in->fetch->vars[i].column;
      if (slot) slot->value = col >= 1 && static_cast<size_t>(col) <= vars.vars.size() ? vars.vars[col - 1] : nullptr;
    }
  }
  return r;
}

int16_t parse(DAMparseRecord* rec) {
  if (!rec || !rec->text || rec->length < 0) return kSqlNotSupported;
  sqlptr tree = 0;
  sqlmemlist* mem = nullptr;
  int32_t pos = -1;
  const short r = DoParse(reinterpret_cast<const char*>(rec->text), rec->length, &tree, &mem, nullptr, &pos);
  rec->tree = tree;
  rec->memory = mem;
  rec->errorPos = pos;
  rec->kind = tree ? nget8(tree, 0) : 0;
  rec->forUpdate = 0;
  rec->cursor[0] = 0;
  if (rec->kind == sqlnode::kSelect) {
    const sqlptr sel = nget32(tree, sqlnode::kStmtField[sqlnode::kSelect]);
    rec->forUpdate = nget16(sel, 22) != 0;
  } else if (rec->kind == sqlnode::kUpdatePosn) {
    const sqlptr upd = nget32(tree, sqlnode::kStmtField[sqlnode::kUpdatePosn]);
    std::strncpy(rec->cursor, sqltext(nget32(upd, 8)), sizeof rec->cursor - 1);
  }
  return r;
}

// The error of the call as the engine's thread status has it, cleared.
void report(int16_t r, int16_t* code, strxxx* text) {
  if (!code || !text) return;
  *code = 0;
  text->setlen(0);
  threadSQLvars& t = threadSQLvars::current();
  const int16_t status = t.errcode;
  // The common case, every fetched row: nothing to report.
  if (!status && !r && t.errtext.empty()) {
    text->setlen(0);
    return;
  }
  std::string msg;
  if (status) {
    msg = t.errtext.empty() ? sqlmessage(status) : t.errtext;
    *code = status;
  } else if (r) {
    *code = r;
    if (r > 99) msg = r == kSqlErrText ? t.errtext : sqlmessage(r);
  }
  DoClearErrStatus();
  // The text is reported now: the next call's report starts without it.
  t.errtext.clear();
  str255 out;
  out.set(msg.data(), static_cast<short>(std::min<size_t>(msg.size(), text->capacity())), kCsetNative);
  out.convcset(kCsetPlatform);
  text->assign(out);
}

int16_t doDAM_callBackSQL(int16_t op, void** channel, void* data, int16_t* code, strxxx* text) {
  if (op == kDamSqlEnterRegion) {
    if (data) {
      region().lock();
      *static_cast<void**>(data) = &region();
    }
    return 0;
  }
  if (op == kDamSqlLeaveRegion) {
    if (data && *static_cast<void**>(data)) {
      *static_cast<void**>(data) = nullptr;
      region().unlock();
    }
    return 0;
  }
  std::lock_guard lock(region());
  auto* ch = channel ? static_cast<damchannel*>(*channel) : nullptr;
  if (ch && !channels().count(ch)) ch = nullptr;
  int16_t r = 0;
  switch (op) {
    case kDamSqlParse: r = parse(static_cast<DAMparseRecord*>(data)); break;
    case kDamSqlText:
    case kDamSqlCatNode: {
      auto* look = static_cast<DAMsqlLookup*>(data);
      if (look)
        look->data = op == kDamSqlText ? static_cast<const void*>(sqlhandletext(look->number))
                                       : static_cast<const void*>(sqlcatnode(look->number));
      return 0;
    }
    case kDamSqlLogon: {
      if (!channel) return kSqlNoGroup;
      if (ch) {
        channels().erase(ch);
        delete ch;
      }
      std::unique_ptr<damchannel> fresh = sNewChannel();
      groupscope g(&fresh->group);
      r = CallBackSQL(kSqlLogon, data);
      ch = fresh.release();
      channels().insert(ch);
      *channel = ch;
      break;
    }
    case kDamSqlLogoff: {
      // A channel already gone, or never made, answers as the engine
      // does without a group.
      if (!ch) {
        r = kSqlNoGroup;
        break;
      }
      {
        groupscope g(&ch->group);
        r = CallBackSQL(kSqlLogoff, nullptr);
      }
      channels().erase(ch);
      delete ch;
      *channel = nullptr;
      break;
    }
    default: {
      if (op == kDamSqlChannelName && data) {
        auto* name = static_cast<strxxx*>(data);
        const std::string n = ch ? ch->name : std::string();
        name->set(n.data(), static_cast<short>(n.size()), kCsetPlatform);
        return 0;
      }
      if (!ch) {
        r = kSqlNoGroup;
        break;
      }
      groupscope g(&ch->group);
      if (op == kDamSqlStatement) r = execute(ch, static_cast<DAMstatementInfo*>(data));
      else if (op == kDamSqlStatementDA) r = execute(ch, static_cast<DAMstatementHostDA*>(data));
      else if (op == kDamSqlFetchFirst || op == kDamSqlFetchNext) r = fetch(op, static_cast<DAMfetchRecord*>(data));
      else {
        r = CallBackSQL(op, data);
        if (op == kDamSqlEndStatement) {
          auto it = ch->open.find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
          if (it != ch->open.end()) {
            for (damchannel::kept& k : it->second) sqlunregister(k.number);
            ch->open.erase(it);
          }
        }
      }
      break;
    }
  }
  report(r, code, text);
  return r;
}

// The statement commands: clear the thread's statement (its line-end
// flags from the line's options), append SQL script text to it, and store
// its text with the bind references written out into a field.
int16_t sqcNvDAMCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  if (!tThreadStatement) tThreadStatement = std::make_unique<DAMscriptNonVisual>();
  DAMscriptNonVisual& st = *tThreadStatement;
  switch (line.getsqc()) {
    case kSqcClearStatement: st.clearStatement(line.sqfl(1) ? 1 : 0, line.sqfl(2) ? 1 : 0); break;
    case kSqcAddStatement: {
      short kind = 0;
      uchar* tokens = nullptr;
      int32_t len = 0;
      hptrlock lock;
      line.sqs(0, kind, tokens, len, lock, 0);
      if (tokens && len > 0) evalcalc(transof(&loc), loc, kTokSql, tokens, len, &st, 1);
      break;
    }
    case kSqcGetStatement: {
      fldfnxn target;
      line.sqfd(loc, target);
      const std::string text = st.withreferences();
      fldval v;
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
      if (target.fn || target.item) dmcPutfval(target, v);
      break;
    }
    default: break;
  }
  return 0;
}

const bool gInstalled = (installsqcgroup(sqcNvDAM, sqcNvDAMCommand), setmpxdamcall(&doDAM_callBackSQL),
                         setmpxexternalshost({&oldexttable, &oldext::enterforsql, &oldext::leaveforsql}), true);

}  // namespace

int32_t damchannelcount() {
  std::lock_guard lock(region());
  return static_cast<int32_t>(channels().size());
}

void initDAMcallbacksOfEngine(slotarray t) {
  fill<DamPrepareBindVariables>(t, kDamPrepareBindVariables, &doDAM_prepareBindVariables);
  fill<DamFreeBindVariables>(t, kDamFreeBindVariables, &doDAM_freeBindVariables);
  fill<DamGetBindVariableValues>(t, kDamGetBindVariableValues, &doDAM_getBindVariableValues);
  fill<DamRegisterSession>(t, kDamRegisterSession, &doDAM_registerSession);
  fill<DamUnregisterSession>(t, kDamUnregisterSession, &doDAM_unregisterSession);
  fill<DamAllocBindVariables>(t, kDamAllocBindVariables, &doDAM_allocBindVariables);
  fill<DamPutBindVariableValues>(t, kDamPutBindVariableValues, &doDAM_putBindVariableValues);
  fill<DamCallBackSQL>(t, kDamCallBackSQL, &doDAM_callBackSQL);
}
