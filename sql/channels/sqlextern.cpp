// The host side of the SQL externals: finding and loading an external for
// a group (linked into the program, or a bundle of the externals folder
// loaded through the platform's bundle loader with its ELF check), sharing
// it between groups, one message with its call block, and the call-backs
// the externals are handed.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "library/appfile.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/bundle.h"
#include "platform/qfile.h"
#include "platform/userbreak.h"
#include "sdk/extcomp.h"
#include "sql/channels/extload.h"
#include "sql/channels/sqlchan.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlparse.h"

namespace {

constexpr int32_t kResExternalsFolder = 330;
constexpr size_t kMaxFileName = 80;
constexpr size_t kMaxPath = 255;
constexpr size_t kMaxChannelName = 255;  // a name's capacity is one byte

// The keys are upper-case names: registerlinkedexternal stores them through upper and
// GetSQLExternal searches with a name it has put through upper too. As a function-local static,
// the table is built at its first use, so a registration made during static initialisation still
// finds it ready.
std::map<std::string, mpxentry>& linked() {
  static std::map<std::string, mpxentry> table;
  return table;
}

std::string& folderoverride() {
  static std::string folder;
  return folder;
}

// The externals loaded now, each shared by the groups that hold it.
std::vector<SQLExternal*>& loadedexternals() {
  static std::vector<SQLExternal*> list;
  return list;
}

// How many groups hold each loaded external.
std::map<SQLExternal*, int>& holders() {
  static std::map<SQLExternal*, int> counts;
  return counts;
}

// Only the 26 ASCII letters change, by adding 32 ('Q', 81, becomes 'q', 113); other bytes stay as
// they are, so accented letters must match exactly.
std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

// The bundle of the externals folder whose name (without its extension) is
// the external's, compared without regard to case as the Finder does.
std::string FindFile(const std::string& name) {
  const std::string folder = externalsfolder();
  if (folder.empty() || name.empty()) return {};
  // Both error codes keep the scan from throwing: a folder that can't be opened or read simply
  // ends the loop, and the external counts as not found.
  std::error_code ec;
  const std::string want = lowered(name);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dec;
    if (!it->is_directory(dec)) continue;
    // Only directories are compared, since a bundle is one. The stem drops the last extension, so
    // a directory "Foo.bundle" answers to "foo". If two names match, the first one the iterator
    // yields wins, and that order is not defined.
    if (lowered(it->path().stem().string()) == want) return it->path().string();
  }
  return {};
}

// The entry word of a channel when no channel is in use.
void* gNoContext = nullptr;

mpxdamcall gDamCall = nullptr;
mpxexternalshost gExternalsHost;

}  // namespace

// --- records ---

S_MPXInfoType::S_MPXInfoType() : channel(new char[kMaxPath + 1]()), session(new char[kMaxPath + 1]()) {}
S_MPXInfoType::~S_MPXInfoType() {
  delete[] channel;
  delete[] session;
}

void S_SQLVar::SetEmpty() {
  type = 0;
  decimals = 0;
  precision = 0;
  elemsize = 0;
  lengths = nullptr;
  data = nullptr;
  indicators = nullptr;
  large = nullptr;
  name = nullptr;
  namelen = 0;
  piecepos = 0;
  piecetotal = 0;
  finished = 0;
}

// --- where externals come from ---

void registerlinkedexternal(const std::string& name, mpxentry entry) {
  if (entry) linked()[upper(name)] = entry;
  else linked().erase(upper(name));
}

void setexternalsfolder(const std::string& folder) { folderoverride() = folder; }

void setmpxdamcall(mpxdamcall call) { gDamCall = call; }

void setmpxexternalshost(const mpxexternalshost& host) { gExternalsHost = host; }

// The override wins; otherwise the folder's name comes from the resources and is resolved to a
// path. An empty result means there is no folder, which FindFile treats as nothing found.
std::string externalsfolder() {
  if (!folderoverride().empty()) return folderoverride();
  str255 folder;
  rstr(kResExternalsFolder, folder);
  std::string path;
  if (folder.empty() || !qfile::insertZemraFolder(folder.view(), path)) return {};
  return path;
}

// A null bundle is created from the path here; one that the caller has already created is used as
// it stands. Two export names are tried in turn, and the result is null if loading fails or
// neither name is present. The entry points into the bundle's code, so the bundle must outlive it.
void* LoadViaCFBundle(const std::string& path, std::unique_ptr<qbundle>& bundle) {
  if (!bundle) {
    bundle = std::make_unique<qbundle>();
    if (!bundle->create(path)) return nullptr;
  }
  if (!bundle->loadexecutable()) return nullptr;
  void* entry = bundle->symbol(kExportOldMain);
  return entry ? entry : bundle->symbol(kExportOldSqlMain);
}

// --- SQLExternal ---

SQLExternal::SQLExternal() = default;

SQLExternal::~SQLExternal() { UnloadSQLCodeFrag(); }

// Returns 1 when the external is ready and 2 when it can't be had, with the reason in loaderror.
// The name is set in either case, in upper case, because FindExternal compares against that form.
short SQLExternal::GetSQLExternal(const std::string& wanted) {
  name = upper(wanted);
  loaderror.clear();
  mpxentry in = nullptr;
  if (name == upper(sqlresource(kResEngineExternal))) in = sqlengineexternal();
  // This lookup comes after the engine's, so an entry registered under the engine's name replaces
  // the built-in one. Both take precedence over a bundle of the same name in the folder.
  if (auto it = linked().find(name); it != linked().end()) in = it->second;
  if (in) {
    entry = in;
    frombundle = 0;
    folder.clear();
    file = name.substr(0, kMaxFileName);
    return 1;
  }
  const std::string path = FindFile(wanted);
  if (path.empty()) {
    loaderror = "no external of that name";
    return 2;
  }
  auto b = std::make_unique<qbundle>();
  // The bundle's info flag is tested before its code is loaded, so a bundle not marked as an SQL
  // external is turned away without being executed.
  if (!b->create(path) || !b->infoboolean(kSqlExternalInfoKey)) {
    loaderror = path + ": not an SQL external";
    return 2;
  }
  void* e = LoadViaCFBundle(path, b);
  if (!e) {
    // The bundle is still there to be asked for its error, because LoadViaCFBundle was given one
    // already made and does not replace it.
    loaderror = b->lasterror().empty() ? path + ": no entry" : b->lasterror();
    return 2;
  }
  entry = reinterpret_cast<mpxentry>(e);
  const std::filesystem::path p(path);
  folder = p.parent_path().string().substr(0, kMaxPath);
  file = p.filename().string().substr(0, kMaxFileName);
  // The object takes the bundle over only once everything has succeeded; on the earlier returns
  // the local pointer disposes of it. From here the bundle keeps the code behind entry in memory.
  bundle = std::move(b);
  frombundle = 1;
  return 1;
}

void SQLExternal::LockExtern(bool lock) {
  // An unlock without a lock is ignored, so the count never falls below zero.
  if (lock) ++lockcount;
  else if (lockcount > 0) --lockcount;
}

void SQLExternal::UnloadSQLCodeFrag() {
  // The entry is cleared before the bundle is released because it may point into that bundle's
  // code. For a linked external there is no bundle and only the entry goes.
  entry = nullptr;
  if (bundle) bundle->release();
  bundle.reset();
}

// --- the group's external ---

SQLExternal* SQLGroup::FindExternal(const std::string& wanted) {
  const std::string n = upper(wanted);
  for (SQLExternal* e : loadedexternals())
    if (e->name == n) return e;
  return nullptr;
}

// Returns 4 when an external already loaded is shared, 1 when a new one was loaded, otherwise the
// failure code of GetSQLExternal. PerformStart needs the difference, as it initialises only a new
// external. On failure the group's pointer is left unchanged and the half-made object is freed.
short SQLGroup::SetExternal(const std::string& wanted) {
  if (SQLExternal* shared = FindExternal(wanted)) {
    external = shared;
    ++holders()[shared];
    return 4;
  }
  auto e = std::make_unique<SQLExternal>();
  const short r = e->GetSQLExternal(wanted);
  if (r != 1) return r;
  external = e.release();
  loadedexternals().push_back(external);
  // The count starts at 1 for this group. A second group raises it to 2, and the external is
  // deleted only when DropExternal has brought it back to 0.
  holders()[external] = 1;
  return 1;
}

short SQLGroup::GetMPXPath(const std::string& wanted, std::string& path, std::string& filename) {
  path.clear();
  filename.clear();
  const std::string found = FindFile(wanted);
  if (found.empty()) return 0;
  const std::filesystem::path p(found);
  path = p.parent_path().string();
  filename = p.filename().string();
  return 1;
}

// Sends one message to the external on behalf of the locked channel, or of the current one if none
// is locked. Callers must therefore select the right channel first, as closechannel does. A group
// not loaded, or a message not allowed yet, gives kSqlFailed without the external being called.
short SQLGroup::MPXExtcall(int16_t message, void* data) {
  if (!loaded) return kSqlFailed;
  if (!loggedon) {
    // Before the logon only the start's messages go, and the two that let
    // go of what those made (closing a context, unloading).
    switch (message) {
      case kMpxOpen: case kMpxInit: case kMpxVersion: case kMpxAlign: case 30: case kMpxChunkMode:
      case kMpxClose: case kMpxUnload: break;
      default: return kSqlFailed;
    }
  }
  if (!external) return kSqlFailed;
  SQLChannel* chan = gChan ? gChan : curChan;
  // The channel's name, a copy of its own: the call may drop the channel.
  char channame[kMaxChannelName + 1];
  const std::string_view n = chan ? chan->name.view() : std::string_view();
  const size_t k = std::min(n.size(), kMaxChannelName);
  if (k > 0) std::memcpy(channame, n.data(), k);
  channame[k] = '\0';
  mpxcallblock block;
  block.global = external->global;
  block.channel = channame;
  block.data = data;
  block.sqlcall = &CallBackSQL;
  block.damcall = gDamCall;
  // The external gets the address of the channel's context, not its value, so it can store its own
  // pointer there at kMpxOpen and find it again on later messages. Calls without a channel all
  // share one spare word.
  void** word = chan ? &chan->context : &gNoContext;
  // The external may drop itself (it cannot) or the group may be asked to
  // drop it during the call: keep what the call needs.
  SQLExternal* ext = external;
  // The host's scope is entered only if both enter and leave are set, so the two calls stay
  // paired.
  const bool scoped = message == kMpxUnknownKey && gExternalsHost.enter && gExternalsHost.leave;
  if (scoped) gExternalsHost.enter(sqlcommandstate::current().loc);
  const int32_t r = ext->entry ? ext->entry(message, word, &block) : 0;
  if (scoped) gExternalsHost.leave();
  // A new global value is kept only when the call returned 0; after any other result the
  // external's earlier value stands.
  if (r == 0 && block.global != ext->global) ext->global = block.global;
  if (!ext->frombundle) ext->LockExtern(false);
  return static_cast<short>(r);
}

// Lets go of the group's share. With two groups holding the external, the first drop takes the
// count from 2 to 1 and leaves it loaded; the second unloads and deletes it. Calling this again
// does no harm, since the pointer is null by then, and the group's destructor relies on that.
void SQLGroup::DropExternal() {
  if (external) {
    int& n = holders()[external];
    if (--n <= 0) {
      // The last group lets go: the external hears it once and goes.
      const int32_t wasloaded = loaded;
      // MPXExtcall refuses a group that isn't marked loaded, so the mark is set for the length of
      // the unload message.
      loaded = 1;
      if (external->entry) MPXExtcall(kMpxUnload, nullptr);
      loaded = wasloaded;
      // The count and the list entry must go before the delete, or FindExternal could hand a dead
      // object to the next group. The reference n is dead after this erase.
      holders().erase(external);
      auto& list = loadedexternals();
      list.erase(std::remove(list.begin(), list.end(), external), list.end());
      delete external;
    }
  }
  external = nullptr;
  started = 0;
  loggedon = 0;
  loaded = 0;
}

bool SQLGroup::isengine() const {
  return external && external->name == upper(sqlresource(kResEngineExternal));
}

// --- channel information ---

short MultiplexInfo(S_MPXInfoType& info, uchar ask) {
  if (!curChan) return 0;
  SQLChannel::LockChan(1);
  // Taken right after the lock, so the channel described stays the same whatever the external does
  // to gChan during the call below.
  SQLChannel* in = gChan;
  if (ask && gGroup && gGroup->started) gGroup->MPXExtcall(kMpxInfo, &info);
  if (in) {
    str255 n(in->name);
    n.convcset(kCsetPlatform);
    std::snprintf(info.channel, kMaxPath + 1, "%.*s", static_cast<int>(n.len()), reinterpret_cast<const char*>(n.chars()));
    // Each match overwrites the one before, so the name left in session is that of the last
    // channel of the group met on the way down the chain.
    for (SQLChannel* c = curChan; c; c = c->next) {
      if (c->group != in->group) continue;
      str255 s(c->name);
      s.convcset(kCsetPlatform);
      std::snprintf(info.session, kMaxPath + 1, "%.*s", static_cast<int>(s.len()), reinterpret_cast<const char*>(s.chars()));
    }
    info.rows = in->rowcount;
    if (in->chanlisting) info.columns = 3;
    else if (in->curslisting) info.columns = 1;
  }
  SQLChannel::LockChan(0);
  return 0;
}

// --- call-backs ---

namespace {

// These are OneResult's refusals, in the order it tests them; 0 means that the line was written.
constexpr int kOneResultNoList = 255;
constexpr int kOneResultBeyond = 254;
constexpr int kOneResultNoGrow = 253;

// A list with fewer columns than the description has simply goes without the rest.
void putcell(lsttype* list, int32_t line, short col, fldval& v) {
  if (list->colcnt() >= col) list->putcval(line, col, v);
}

}  // namespace

int OneResult(int32_t line, const S_ResultInfo* info) {
  fldfnxn ref;
  dmrGetcurlist(ref);
  qlist q;
  if (!ref.isempty1()) {
    fldfnxn probe(ref);
    q = probe;
  }
  lsttype* list = q.isvalid() ? q.getlist() : nullptr;
  if (!list || !info) return kOneResultNoList;
  if (list->linemax() >= 0 && line > list->linemax()) return kOneResultBeyond;
  if (line > list->linecnt() && list->setfinalline(line, 0) != 0) return kOneResultNoGrow;
  fldval v;
  sqlsetchars(v, info->name ? info->name : "", kCsetPlatform);
  putcell(list, line, 1, v);
  if (info->type >= 1 && list->colcnt() >= 2) {
    sqlsetchars(v, sqlresource(info->type));
    putcell(list, line, 2, v);
  }
  v.setlong(static_cast<int32_t>(info->length));
  putcell(list, line, 3, v);
  v.setlong(info->decimals);
  putcell(list, line, 4, v);
  // A negative value means it isn't known whether nulls are allowed and leaves the cell empty; 1
  // gives the null text and any other value the not-null text.
  if (info->nulls < 0) sqlsetchars(v, "");
  else sqlsetchars(v, sqlresource(info->nulls == 1 ? kResNull : kResNotNull));
  putcell(list, line, 5, v);
  return 0;
}

// A positive message number replaces the data with that resource's text, which lives in a local
// string until the channel has taken the value. Without any channel the value is dropped and 0
// returned.
short PassValue(int32_t target, const uint8_t* data, int32_t length, int32_t message, int32_t valueType) {
  std::string replaced;
  if (message > 0) {
    replaced = sqlresource(message);
    data = reinterpret_cast<const uint8_t*>(replaced.data());
    length = static_cast<int32_t>(replaced.size());
  }
  // Trailing spaces go by shortening the length, so the caller's buffer is not changed: "AB  "
  // passes with length 2, and a value of spaces alone with length 0. Types 1001 to 1005 keep all
  // their bytes.
  if (stripsresultspaces() && !(valueType >= 1001 && valueType <= 1005))
    while (length > 0 && data[length - 1] == ' ') --length;
  SQLChannel* chan = gChan ? gChan : curChan;
  if (!chan) return 0;
  return chan->PassValue(target, data, length, valueType);
}

short xPassValue(int32_t target, const uint8_t* data, int32_t length, int32_t message, int32_t kind) {
  return PassValue(target, data, length, message, kind);
}

int MPXBreakproc() { return testesc(threadGMvars::current().breakallowed, 0) ? 1 : 0; }

short ExtSetConvTable() {
  SQLChannel* chan = gChan ? gChan : curChan;
  if (!chan || !chan->group) return 0;
  return chan->group->AlignConvTable(1);
}

void* CallTableAddr() {
  return gExternalsHost.table ? const_cast<void**>(gExternalsHost.table()) : nullptr;
}

// Gives DoParse a list pointer of its own type and passes the result on as a plain pointer. It is
// stored whatever the return code, so a caller sees what was allocated even after an error.
short MPXParse(const char* text, int32_t length, uint32_t* tree, void** memory, void* spare, int32_t* errpos) {
  sqlmemlist* mem = nullptr;
  const short r = DoParse(text, length, tree, &mem, spare, errpos);
  if (memory) *memory = mem;
  return r;
}

short CB_ReadZemraSQLChunk(int16_t column, int32_t row, uint8_t* buffer, int32_t* length, S_SQLVar* var);
short CB_WriteZemraSQLChunk(const uint8_t* data, int32_t length, uint8_t last);

const mpxcallbacks& hostcallbacks() {
  // Built once and kept for the life of the program, so an external may hold on to the address it
  // gets in the start record.
  static const mpxcallbacks table = [] {
    mpxcallbacks t;
    t.sqlcall = &CallBackSQL;
    t.parse = &MPXParse;
    t.oneresult = &OneResult;
    t.passvalue = &xPassValue;
    t.breakproc = &MPXBreakproc;
    t.convtable = &ExtSetConvTable;
    t.calltableaddr = &CallTableAddr;
    t.readchunk = &CB_ReadZemraSQLChunk;
    t.writechunk = &CB_WriteZemraSQLChunk;
    return t;
  }();
  return table;
}
