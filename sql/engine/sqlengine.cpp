// The engine call interface: CallBackSQL and its handlers, the numbered
// objects the call records name, the current SQL group with its logon and
// logoff, the thread's error status and the catalogue calls.

#include "sql/engine/sqlengine.h"

#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>

#include "core/data/rdeftype.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instlib.h"
#include "sql/engine/sqlhandlers.h"

namespace {

// --- numbered objects ---

enum class objkind : uint8_t { binds, rowvars, statement, text, node };
struct object {
  objkind kind = objkind::text;
  void* ptr = nullptr;
  std::string text;
  std::vector<uint8_t> bytes;
  std::unique_ptr<sqlexec::openstatement> statement;
};

std::mutex gObjectsLock;
// Never destroyed: a statement still open when the program ends would
// otherwise unregister its texts from the table while the table itself is
// being destroyed.
std::unordered_map<uint32_t, object>& gObjects = *new std::unordered_map<uint32_t, object>;
uint32_t gNextNumber = 1;

uint32_t addobject(object o) {
  std::lock_guard<std::mutex> g(gObjectsLock);
  uint32_t n = gNextNumber++;
  if (gNextNumber == 0) gNextNumber = 1;
  gObjects.emplace(n, std::move(o));
  return n;
}

object* objectof(uint32_t n, objkind kind) {
  std::lock_guard<std::mutex> g(gObjectsLock);
  auto it = gObjects.find(n);
  return it != gObjects.end() && it->second.kind == kind ? &it->second : nullptr;
}

uint32_t addtext(const std::string& s) {
  object o;
  o.kind = objkind::text;
  o.text = s;
  return addobject(std::move(o));
}

sqlgroup* gGroup = nullptr;

// --- call results ---

// Calls whose code becomes the thread's error status.
bool setsstatus(short call) {
  return (call >= kSqlGetTables && call <= kSqlFetchNext) || call == kSqlGetKeys ||
         (call >= kSqlLogon && call <= kSqlUnsupported2);
}

}  // namespace

uint32_t sqlregister(sqlbinds* b) {
  object o;
  o.kind = objkind::binds;
  o.ptr = b;
  return addobject(std::move(o));
}

uint32_t sqlregister(sqlrowvars* v) {
  object o;
  o.kind = objkind::rowvars;
  o.ptr = v;
  return addobject(std::move(o));
}

void sqlunregister(uint32_t number) {
  std::unique_ptr<sqlexec::openstatement> keep;
  std::lock_guard<std::mutex> g(gObjectsLock);
  auto it = gObjects.find(number);
  if (it == gObjects.end()) return;
  keep = std::move(it->second.statement);
  gObjects.erase(it);
}

const char* sqlhandletext(uint32_t number) {
  object* o = objectof(number, objkind::text);
  return o ? o->text.c_str() : "";
}

const uint8_t* sqlcatnode(uint32_t number) {
  object* o = objectof(number, objkind::node);
  return o ? o->bytes.data() : nullptr;
}

// --- the group ---

sqlgroup::sqlgroup() = default;

namespace {
// The groups' open work transactions, to tell another session's apart.
std::set<const tqtrans*>& worktransactions() {
  static std::set<const tqtrans*> all;
  return all;
}
}  // namespace

sqlgroup::~sqlgroup() {
  // Open work that was never committed is thrown away.
  if (work) work->finish(0, 0, 0);
  worktransactions().erase(work.get());
  work.reset();
  sqlexec::sqlforgettables(this);
  if (gGroup == this) gGroup = nullptr;
  if (client && chan) client->delchan(nullptr, chan);
  chan = nullptr;
  if (client) dmDisconnect(client);
  client = nullptr;
}

void sqlsetgroup(sqlgroup* g) { gGroup = g; }
sqlgroup* sqlcurrentgroup() { return gGroup; }

// --- thread variables ---

threadSQLvars& threadSQLvars::current() {
  thread_local threadSQLvars vars;
  return vars;
}

void threadSQLvars::DoDispMem(int16_t list) {
  if (list != 1 && list != 2 && list != 4) return;
  for (uint32_t n : lists[list]) sqlunregister(n);
  lists[list].clear();
}

std::string sqlmessage(int16_t code, const std::vector<std::string>& parts) {
  str255 s;
  rstr(code, s);
  if (s.view().empty()) return "SQL error " + std::to_string(code);
  std::string text(s.view());
  size_t at = 0;
  for (const std::string& part : parts) {
    at = text.find('$', at);
    if (at == std::string::npos) break;
    text.replace(at, 1, part);
    at += part.size();
  }
  return text;
}

namespace sqlexec {

sqlbinds* sqlbindsof(uint32_t number) {
  object* o = objectof(number, objkind::binds);
  return o ? static_cast<sqlbinds*>(o->ptr) : nullptr;
}

openstatement::openstatement() = default;
openstatement::~openstatement() {
  for (uint32_t t : texts) sqlunregister(t);
  if (query && !keeptext.empty()) keepcompiled(group, keeptext, generation, std::move(query));
  query.reset();
  trans.reset();
}

openstatement* statementof(uint32_t handle) {
  object* o = objectof(handle, objkind::statement);
  return o ? o->statement.get() : nullptr;
}

uint32_t registerstatement(std::unique_ptr<openstatement> s) {
  object o;
  o.kind = objkind::statement;
  o.statement = std::move(s);
  return addobject(std::move(o));
}

void endstatement(uint32_t handle) {
  if (statementof(handle)) sqlunregister(handle);
}

tqdbase* currentdbase() { return gGroup && gGroup->chan ? gGroup->chan->dbase() : nullptr; }

// Whether a commit flushes: the group says so, or the calling method
// stack's flush setting does, as for the data file client's commits.
uchar commitflushes() { return (gGroup && gGroup->flush) || threadGMvars::current().flushdata ? 1 : 0; }

void sqltransrelease::operator()(tqtrans* t) const {
  if (!shared) delete t;
}

sqltransptr newtrans() {
  if (!gGroup || !gGroup->client) return nullptr;
  if (!gGroup->autocommit && gGroup->work) return sqltransptr(gGroup->work.get(), sqltransrelease{true});
  auto tr = std::make_unique<tqtrans>(gman, gGroup->client, nullptr, nullptr);
  // A commit that does not flush syncs nothing, its journal included (the
  // journal still makes each commit whole).
  tr->setunflushed(commitflushes() ? 0 : 1);
  if (gGroup->autocommit) return sqltransptr(tr.release());
  gGroup->work = std::move(tr);
  worktransactions().insert(gGroup->work.get());
  return sqltransptr(gGroup->work.get(), sqltransrelease{true});
}

int16_t endtrans(tqtrans* tr, int16_t err) {
  const bool open = gGroup && tr == gGroup->work.get();
  if (err) {
    tr->finish(0, 0, 0);
    return err;
  }
  if (open) {
    // A pending error fails the statement, and the work with it.
    if (const int16_t pending = tr->geterr()) {
      tr->finish(0, 0, 0);
      return pending;
    }
    return 0;
  }
  return tr->finish(1, 0, commitflushes());
}

}  // namespace sqlexec

int16_t sqlendwork(bool write) {
  if (!gGroup) return kSqlNoGroup;
  if (!gGroup->work) return 0;
  tqtrans& tr = *gGroup->work;
  tr.setunflushed(sqlexec::commitflushes() ? 0 : 1);
  return tr.finish(write ? 1 : 0, 0, write ? sqlexec::commitflushes() : 0);
}

namespace {
// 8926 while another session's open work holds the data lock of the
// current group's data file: what the file holds is that work's until it
// is committed or rolled back.
int16_t othersworkopen() {
  const tqdbase* db = sqlexec::currentdbase();
  const tqtrans* holder = db ? db->lockholder() : nullptr;
  if (!holder || holder == gGroup->work.get() || !worktransactions().count(holder)) return 0;
  return kSqlWorkOpen;
}
}  // namespace

int16_t sqlsetautocommit(uchar mode) {
  if (!gGroup) return kSqlNoGroup;
  const int16_t err = mode ? sqlendwork(true) : 0;
  // The work's transaction stays with the group: an open cursor may still
  // read through it.
  gGroup->autocommit = mode;
  return err;
}

namespace {

using namespace sqlexec;

// --- logon ---

int16_t DoLogoff() {
  if (!gGroup) return 0;
  // Work not committed goes with the logon.
  sqlendwork(false);
  sqlexec::sqlforgettables(gGroup);
  if (!gGroup->chan) return 0;
  gGroup->client->delchan(nullptr, gGroup->chan);
  gGroup->chan = nullptr;
  return 0;
}

int16_t DoLogon(const char* name) {
  DoLogoff();
  std::string file = name ? std::string(name).substr(0, 255) : std::string();
  if (file.empty()) return 0;
  if (!gGroup->client)
    if (int16_t e = dmConnect(gGroup->client)) return e;
  const str255 path(file.c_str(), kCsetPlatform);
  return gGroup->client->addchan(gGroup->chan, path, filevref_struct{}, gGroup->multiuser, 0, 0, nullptr);
}

// --- catalogue ---

void putpstring(uint8_t* at, const std::string& s, size_t capacity) {
  const size_t n = std::min(s.size(), capacity - 1);
  at[0] = static_cast<uint8_t>(n);
  std::memcpy(at + 1, s.data(), n);
}

void put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Appends a node to a thread list and links it behind the previous one.
uint32_t addnode(int list, std::vector<uint8_t> bytes) {
  object o;
  o.kind = objkind::node;
  o.bytes = std::move(bytes);
  const uint32_t n = addobject(std::move(o));
  auto& l = threadSQLvars::current().lists[list];
  if (!l.empty())
    if (object* prev = objectof(l.back(), objkind::node)) put32(prev->bytes.data(), n);
  l.push_back(n);
  return n;
}

uint32_t headof(int list) {
  auto& l = threadSQLvars::current().lists[list];
  return l.empty() ? 0 : l.front();
}

// A name or description as the catalogue nodes hold it: in the system's
// own character set.
std::string catalogtext(const strxxx& text) {
  str255 s(text);
  s.convcset(kCsetNative);
  return std::string(s.view());
}

void addtablenode(const strxxx& name) {
  std::vector<uint8_t> node(kSqlTableNode, 0);
  putpstring(&node[4], catalogtext(name), 256);
  addnode(1, std::move(node));
}

int16_t DoGetTables(sqlTablesRecord& rec) {
  tqdbase* db = currentdbase();
  if (!db) {
    // Library mode: the file classes of the library, by name, then those
    // of every other open library that it does not keep to itself, each
    // named with its library's name as the prefix.
    tqappfileStd* lib = tablelibrary();
    str255 name;
    if (lib) {
      classdir dir(lib);
      for (int32_t number = 0; dir.next(number, kFmtFile, &name, 1, 1);) addtablenode(name);
    }
    for (tqappfile* open : openlibraries()) {
      auto* other = dynamic_cast<tqappfileStd*>(open);
      if (other == nullptr || other == lib) continue;
      const std::string prefix = libraryname(other);
      if (prefix.empty()) continue;
      classdir dir(other);
      for (int32_t number = 0; dir.next(number, kFmtFile, &name, 1, 0);)
        addtablenode(str255((prefix + "." + std::string(name.view())).c_str(), kCsetNative));
    }
    rec.first = headof(1);
    return 0;
  }
  sqltransptr tr = newtrans();
  if (tr)
    for (int32_t number = 0; db->nextslot(tr.get(), number);) {
      tqslot* slot = db->getslot(tr.get(), number, 1);
      if (!slot || slot->issystem()) continue;
      addtablenode(slot->name());
    }
  rec.first = headof(1);
  return 0;
}

// A named table's slot and a copy of its definition: 0, 8838 or 8802.
int16_t findtable(tqtrans* tr, const char* name, tqslot*& slot, std::unique_ptr<rdeftype>& def) {
  tqdbase* db = currentdbase();
  slot = nullptr;
  if (!db) {
    // Library mode: a file class of the library, or of the open library
    // the name's prefix names.
    const fmtref cls = fileclassof(tablelibrary(), std::string(name, strnlen(name, 255)));
    if (cls.cls == 0) return 8838;
    def = classdef(cls);
    return def ? 0 : 8838;
  }
  if (!tr) return 8838;
  std::string s(name, strnlen(name, 255));
  if (const size_t d = s.rfind('.'); d != std::string::npos) s = s.substr(d + 1);
  str255 n(s.c_str(), kCsetNative);
  slot = db->getslot(tr, n, 1, 1);
  if (!slot) return 8838;
  if (slot->issystem()) return 8802;
  rdeftype* d = nullptr;
  db->getslotffmt(tr, slot->number(), d);
  def.reset(d);
  return def ? 0 : 8838;
}

int16_t DoGetColumns(sqlColumnsRecord& rec) {
  threadSQLvars::current().DoDispMem(2);
  rec.first = 0;
  sqltransptr tr = newtrans();
  tqslot* slot = nullptr;
  std::unique_ptr<rdeftype> def;
  rec.table[sizeof rec.table - 1] = 0;
  if (int16_t e = findtable(tr.get(), rec.table, slot, def)) return e;
  for (short n = 1; n <= def->fldcnt(); ++n) {
    str255 name, desc;
    def->getname(n, name);
    const std::string s = catalogtext(name);
    if (s.empty() || s.find('?') != std::string::npos) continue;
    finfotype f;
    def->getfinfo(n, f);
    fdmtype mode = 0;
    def->getdefmode(n, mode);
    def->getdesc(n, desc);
    std::vector<uint8_t> node(kSqlColumnNode, 0);
    putpstring(&node[4], s, 256);
    node[260] = static_cast<uint8_t>(f.type);
    node[261] = 0;
    put32(&node[262], static_cast<uint32_t>(f.length));
    put32(&node[266], static_cast<uint32_t>(static_cast<int32_t>(f.subtype)));
    node[270] = mode == 0 || mode == 2;
    node[271] = def->getindforxn(n) > 0;
    putpstring(&node[272], catalogtext(desc), 256);
    addnode(2, std::move(node));
  }
  rec.first = headof(2);
  return 0;
}

int16_t DoGetKeys(sqlKeysRecord& rec) {
  rec.first = 0;
  sqltransptr tr = newtrans();
  tqslot* slot = nullptr;
  std::unique_ptr<rdeftype> def;
  rec.table[sizeof rec.table - 1] = 0;
  if (int16_t e = findtable(tr.get(), rec.table, slot, def)) return e;
  for (short i = 1; i <= def->indcnt(); ++i) {
    const uchar unique = def->getindunique(i);
    if ((rec.which == 0 && !unique) || (rec.which == 1 && unique)) continue;
    str255 iname;
    def->getindname(i, iname);
    for (short k = 1; k <= def->getindlev(i); ++k) {
      short field = 0, length = 0, start = 0;
      uchar up = 0, nonull = 0;
      def->getindlev(i, k, field, length, start, up, nonull);
      str255 cname;
      def->getname(field, cname);
      std::vector<uint8_t> node(kSqlKeyNode, 0);
      const std::string c = catalogtext(cname), x = catalogtext(iname);
      std::memcpy(&node[4], c.data(), std::min<size_t>(c.size(), 127));
      std::memcpy(&node[132], x.data(), std::min<size_t>(x.size(), 127));
      node[260] = static_cast<uint8_t>(k);
      addnode(4, std::move(node));
    }
  }
  rec.first = headof(4);
  return 0;
}

// --- statements and rows ---

// A fetch's statement and the row variables it fills, looked up together
// (a fetch is made for every row, so the table is locked once for both).
openstatement* fetchtargets(const sqlFetchRecord& rec, sqlrowvars*& vars) {
  std::lock_guard<std::mutex> g(gObjectsLock);
  vars = nullptr;
  auto st = gObjects.find(rec.handle);
  if (st == gObjects.end() || st->second.kind != objkind::statement) return nullptr;
  auto rv = gObjects.find(rec.sqlda);
  if (rv != gObjects.end() && rv->second.kind == objkind::rowvars) vars = static_cast<sqlrowvars*>(rv->second.ptr);
  return st->second.statement.get();
}

int16_t DoFetch(sqlFetchRecord& rec, short mode) {
  rec.endOfData = 0;
  sqlrowvars* vars = nullptr;
  openstatement* st = fetchtargets(rec, vars);
  if (!st || !st->query) return 22;
  const int16_t r = st->query->Fetch(mode);
  if (r == 22) rec.endOfData = 1;
  if (r) return r;
  if (vars) {
    const auto& row = st->query->current();
    vars->vars.resize(row.size());
    for (size_t i = 0; i < row.size(); ++i) vars->vars[i] = const_cast<fldval*>(&row[i]);
  }
  return 0;
}

int16_t DoGetRetColInfo(ResultColCall& rec) {
  openstatement* st = statementof(rec.handle);
  if (!st || !st->query) return 0;
  std::string text;
  bool found = false;
  if (const int16_t e = st->query->GetColRetinf(rec, text, found)) return e;
  if (!found) return 0;
  const uint32_t name = addtext(text);
  st->texts.push_back(name);
  rec.name = name;
  return 0;
}

int16_t DoGetErrStatus(sqlErrRecord& rec) {
  threadSQLvars& v = threadSQLvars::current();
  if (v.errcode < 0) v.errcode = static_cast<int16_t>(-v.errcode);
  if (v.errcode != kSqlErrText) v.errtext = sqlmessage(v.errcode ? v.errcode : kSqlNoError, v.errparts);
  if (v.errtextnumber) sqlunregister(v.errtextnumber);
  v.errtextnumber = addtext(v.errtext);
  rec.text = v.errtextnumber;
  rec.code = v.errcode;
  return 0;
}

// Frees block list 1, 2 or 4 of the thread, or (3) the current parse memory.
int16_t DoDispMem(const sqlDispMemRecord& rec) {
  if (rec.what == 3) disposea();
  else threadSQLvars::current().DoDispMem(rec.what);
  return 0;
}

int16_t DoDispParseMem(sqlmemlist* list) {
  disposeparsemem(list);
  return 0;
}

int16_t DoEndStatement(uint32_t handle) {
  endstatement(handle);
  return 0;
}

int16_t DoGetRetColCnt(sqlColCountRecord& rec) {
  openstatement* st = statementof(rec.handle);
  rec.count = st && st->query ? static_cast<int16_t>(st->query->resultColumnCount()) : 0;
  return 0;
}

int16_t dispatch(short call, void* record) {
  switch (call) {
    case kSqlDispMem: return DoDispMem(*static_cast<sqlDispMemRecord*>(record));
    case kSqlGetTables:
      if (const int16_t e = othersworkopen()) return e;
      return DoGetTables(*static_cast<sqlTablesRecord*>(record));
    case kSqlGetColumns:
      if (const int16_t e = othersworkopen()) return e;
      return DoGetColumns(*static_cast<sqlColumnsRecord*>(record));
    case kSqlStatement: {
      auto& info = *static_cast<statementInfo*>(record);
      threadSQLvars::current().errpos = -1;
      threadSQLvars::current().errparts.clear();
      if (!sqlmem(info.tree)) return kErrPrimary;
      if (const int16_t e = othersworkopen()) return e;
      return DoSQLStatement(info);
    }
    case kSqlFetchFirst: return DoFetch(*static_cast<sqlFetchRecord*>(record), 0);
    case kSqlFetchNext: return DoFetch(*static_cast<sqlFetchRecord*>(record), 2);
    case kSqlEndStatement: return DoEndStatement(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)));
    case kSqlGetErr: return DoGetErrStatus(*static_cast<sqlErrRecord*>(record));
    case kSqlSetErr: threadSQLvars::current().errcode = static_cast<sqlSetErrRecord*>(record)->code; return 0;
    case kSqlColCount: return DoGetRetColCnt(*static_cast<sqlColCountRecord*>(record));
    case kSqlColInfo: return DoGetRetColInfo(*static_cast<ResultColCall*>(record));
    case kSqlGetKeys:
      if (const int16_t e = othersworkopen()) return e;
      return DoGetKeys(*static_cast<sqlKeysRecord*>(record));
    case kSqlLogon: return DoLogon(static_cast<const char*>(record));
    case kSqlLogoff: return DoLogoff();
    case kSqlUnsupported1:
    case kSqlUnsupported2: return kSqlNotSupported;
    case kSqlDispParseMem: return DoDispParseMem(static_cast<sqlmemlist*>(record));
    default: return 0;
  }
}

}  // namespace

void DoClearErrStatus() { threadSQLvars::current().seterror(0); }

short CallBackSQL(short call, void* record) {
  threadSQLvars& v = threadSQLvars::current();
  if (!gGroup) {
    if (call == kSqlSetErr || !setsstatus(call)) return kSqlNoGroup;
    v.seterror(kSqlNoGroup);
    return -1;
  }
  const int16_t code = dispatch(call, record);
  if (!setsstatus(call)) return code;
  if (code == kSqlErrText) v.errtext = std::string(errstring.view());
  v.errcode = code;
  if (code == 0) v.errpos = -1;
  return code == 0 ? 0 : -1;
}
