// The host of old-style externals: loading and calling them, their call
// records, the external commands of methods, atoms, the block array and
// reference numbers.

#include "plugins/oldext.h"

#include <algorithm>
#include <deque>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <sstream>

#include "core/data/parmitems.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/method/dispatch.h"
#include "plugins/components.h"
#include "engine/method/handlers.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/tqcseqn.h"
#include "data/dmcparms.h"
#include "core/text/machine.h"
#include "library/instlib.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/funcnames.h"
#include "engine/calc/tokens.h"
#include "plugins/compmanager.h"
#include "sql/channels/extload.h"
#include "platform/bundle.h"
#include "platform/errors.h"
#include "platform/qfile.h"
#include "platform/wndevents.h"
#include "library/applist.h"
#include "sdk/extcomp.h"

namespace {

// The folder's name is read from a string resource rather than spelled here; scan uses it to find
// where the externals are.
constexpr int32_t kResExternalsFolder = 330;
constexpr int16_t kMapPerBlock = 262;
constexpr int32_t kMaxMapIndex = 32767;
// These two limits make a direct reference number fit a positive 16-bit integer: the largest is
// 127 * 256 + 255 = 32767. A field outside them has to go through the reference map instead.
constexpr int32_t kDirectGroupMax = 127;
constexpr int32_t kDirectFieldMax = 255;
// Group 1, field 0 gives 1 * 256 + 0 = 256, the smallest direct number. The numbers 1 to 255 below
// it belong to the parameters and special values of the running call.
constexpr int32_t kFirstDirect = 256;
constexpr int32_t kArrayMinimumBytes = 1048;
constexpr short kParamKindLast = 2;
constexpr short kParamFieldKind = 2;
constexpr const char kCommandTable[] = "Externals.strings";
// The external command by identifier, and the command that shares its slot.
constexpr uint16_t kSqcExternalCommand2 = 1811;

// One atom: a named 32-bit value externals share.
struct extatomlist {
  // Names are not kept unique: a second atom of the same name hides the earlier one until it is
  // deleted.
  str255 name;
  int32_t value = 0;
};

// What all calls share. The installed externals are found on the first lookup and their code is
// opened later, when one is loaded. The call records are kept per method stack, and the current
// record is the last one of the stack that tCurrentStack names on the running thread.
struct state {
  // The installed externals.
  std::vector<std::unique_ptr<ExtListItem>> ExtResList;
  // Set even when the scan finds no folder, so an empty list is not searched for again until
  // oldext::rescan clears this.
  bool scanned = false;
  // Set once an event-handler external is loaded.
  bool evhandler = false;
  std::vector<extatomlist> fsatomlist;  // newest first
  // A call's record stays where it is while calls it makes come and go:
  // what it lends (the location its lines run at) is read by reference.
  std::map<tqcSstack*, std::deque<ExtParmListRec>> calls;
  // The field reference map (xtern_init makes it, xtern_term frees it).
  std::unique_ptr<ExtArray> fnxnMap;
  // The count of live map entries: setmap raises it and delmap lowers it. The array itself keeps
  // freed places, so its extent does not give this number.
  int32_t mapped = 0;
};

// Made on first use, so static initialisers in other files can reach it whatever order they run
// in. It is not deleted, so it can still be used while static objects are destroyed at exit.
state& S() {
  static auto* s = new state;
  return *s;
}

// The stack whose call is running on this thread.
thread_local tqcSstack* tCurrentStack = nullptr;

// The session commands to SQL externals running on this thread.
struct sqlscope {
  // The thread's current stack before the scope began, put back by leaveforsql.
  tqcSstack* was;
  tqcSstack* stack;
  bool pushed;
};
// A stack rather than one value, because a session command may lead to another before it ends;
// scopes are closed in the reverse order of opening.
thread_local std::vector<sqlscope> tSqlScopes;

// Names are compared in upper case throughout. The cast to unsigned char is needed because toupper
// is undefined for negative char values.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The table of an external's commands and functions, beside its module.
void GrabResources(ExtListItem& item) {
  // When the table is missing the stream fails at once and the external is kept with no commands;
  // it can still be called by its own name.
  std::ifstream in(std::filesystem::path(item.path) / kCommandTable);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, eq;
    int32_t id = 0;
    // A usable line reads like "command 1200 = doThing (a, b)". Any other line is skipped rather
    // than ending the read, so comments and blank lines may stand between entries.
    if (!(words >> kind >> id >> eq) || eq != "=" || id <= 0 || (kind != "command" && kind != "function")) continue;
    std::string name;
    std::getline(words, name);
    const size_t from = name.find_first_not_of(" \t");
    if (from == std::string::npos) continue;
    name = name.substr(from);
    // The parameter description is cut off, and the loop after it drops the blanks left before it.
    // From "doThing (a, b)" this leaves "doThing ", then "doThing", which is stored as "DOTHING".
    name = name.substr(0, name.find('('));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) name.pop_back();
    if (name.empty()) continue;
    item.commands.push_back(ExtCommand{kind == "function", id, upper(name)});
  }
}

void scan() {
  state& s = S();
  // Marked before the work, so the early return below counts as a finished scan too.
  s.scanned = true;
  str255 folder;
  rstr(kResExternalsFolder, folder);
  std::string path;
  if (folder.empty() || !qfile::insertZemraFolder(folder.view(), path)) return;
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    // The entry has an error code of its own: a failure to examine one entry must not look like a
    // failure of the iteration, which would end the loop.
    std::error_code sec;
    if (std::filesystem::is_directory(it->path(), sec)) found.push_back(it->path());
  }
  // Directory order is not defined, and lookups take the first match. Sorting by path makes the
  // choice between externals with the same name, identifier or command name the same on each run.
  std::sort(found.begin(), found.end());
  for (const auto& p : found) {
    auto item = std::make_unique<ExtListItem>();
    // The extension is not part of the name: a folder "Tools.bundle" becomes the external "TOOLS".
    item->name = upper(p.stem().string());
    item->path = p.string();
    GrabResources(*item);
    s.ExtResList.push_back(std::move(item));
  }
}

// The external that offers a command or function, and the entry.
ExtListItem* findid(int32_t id, bool function, const ExtCommand** command = nullptr) {
  if (!S().scanned) scan();
  for (auto& it : S().ExtResList)
    for (const ExtCommand& c : it->commands)
      if (c.id == id && c.function == function) {
        // Points into the item's own command list, so it is good only until the list of externals
        // is cleared by rescan.
        if (command) *command = &c;
        return it.get();
      }
  return nullptr;
}

// Returns the listed external whether or not its code is loaded; the caller checks item.loaded.
ExtListItem* GetResourceInfo(const std::string& name) {
  if (!S().scanned) scan();
  // A name may be "file/function": the file part names the external.
  const std::string file = upper(name.substr(0, name.find('/')));
  for (auto& it : S().ExtResList)
    if (it->name == file) return it.get();
  return nullptr;
}

// Loads an external's code (the bundle's module, checked by the loader,
// and its "main" or "sqlmain" entry).
bool OpenCode(ExtListItem& item) {
  // Code that is open is not opened again, and the item is changed only once the loader has given
  // an entry, so a failed attempt leaves it as it was.
  if (item.entry) return true;
  std::unique_ptr<qbundle> bundle;
  void* entry = LoadViaCFBundle(item.path, bundle);
  if (!entry) return false;
  item.bundle = std::move(bundle);
  item.entry = entry;
  return true;
}

// Drops the code without telling the external, so the unload message has to be sent first. The
// entry is cleared before the bundle goes, since it points into that bundle. The item stays in the
// list with its command table and can be loaded again.
void releasecode(ExtListItem& item) {
  item.entry = nullptr;
  item.loaded = false;
  item.users.clear();
  if (item.bundle) item.bundle->release();
  item.bundle.reset();
}

// Remembers the library of a call's location as one that uses the external.
void noteuser(ExtListItem& item, const locptype& loc) {
  // Each library is noted once, and a location without a library adds nothing. closeExtcode takes
  // libraries out again and unloads an external when none is left.
  if (loc.app && std::find(item.users.begin(), item.users.end(), loc.app) == item.users.end())
    item.users.push_back(loc.app);
}

// Null means no trace; logexternalcall then returns before building its line.
extcalllogger sCallLogger = nullptr;

// One message to an external, with its record on the stack's call stack
// (an event handler is shown the event record as well).
int32_t callitem(ExtListItem& item, int16_t message, ExtParmListRec& record, const uint8_t* event = nullptr) {
  // Event handlers are left out of the trace, as they are called for each event offered.
  if (EXTdiagnostics() && item.kind != kExtKindEvents) logexternalcall(message, item, record.function);
  tqcSstack* stack = record.loc.getStack();
  record.item = &item;
  noteuser(item, record.loc);
  // The record is copied onto the stack's call records, and oldext::current hands out that copy
  // while the external runs. When the nesting limit refuses it the entry is not called, and
  // nothing is popped.
  if (!oldext::push(stack, record)) return kExtNotFound;
  // The previous stack is kept in a local, so nested calls unwind correctly: an external may run a
  // method line that calls an external on another stack, and the outer one must find its own
  // record again.
  tqcSstack* was = tCurrentStack;
  tCurrentStack = stack;
  // Every entry is given the event argument (null but for event handlers):
  // an entry of three arguments does not read it.
  const int32_t r = reinterpret_cast<EXToldevententry>(item.entry)(message, &item.kept, oldexttable(), event);
  tCurrentStack = was;
  oldext::pop(stack);
  // An external that asked to go is sent its unload message after the call.
  if (item.extevcanc && message != kOldUnload) {
    item.extevcanc = false;
    // A fresh record carries only the location: the parameters and field of the finished call are
    // not passed on to the unload message.
    ExtParmListRec last;
    last.loc = record.loc;
    callitem(item, kOldUnload, last);
    releasecode(item);
  }
  item.extevcanc = false;
  return r;
}

// The termination routine of opcodes 52 and 54: the external goes when the
// method that loaded it ends.
int16_t unloadatend(const locptype& loc, tqcSstack*, int32_t kind, int32_t, uchar* payload, int32_t length) {
  ExtParmListRec record;
  record.loc = loc;
  // The payload is the name stored by addterm, taken by its length. Loading is not allowed here,
  // so an external that was already unloaded by hand just gives kExtNotFound, which is ignored.
  oldext::CallExtensionByName(std::string(reinterpret_cast<const char*>(payload), static_cast<size_t>(length)),
                              kOldUnload, loc, record, false, static_cast<int16_t>(kind));
  return 0;
}

// Runs the method lines that load, unload and call externals. It builds one call record from the
// line, sends it by identifier or by name, then turns the answer into either an error code or the
// method flag.
int16_t sqcExtcodeCommand(sqctype& line, const locptype& loc, tqcSstack* stack) {
  const uint16_t op = line.getsqc();
  const bool byId = op == kSqcExternalCommand || op == kSqcExternalCommand2;
  // Opcode 51 calls no external.
  if (op != kSqcLoadEventExternal && op != kSqcUnloadEventExternal && op != kSqcLoadExternal &&
      op != kSqcUnloadExternal && op != kSqcExternalCall && !byId)
    return kErrCmdUnavailable;
  std::string name;
  if (!byId) {
    line.evalsqs(loc, name);
    name = upper(name);
  }
  ExtParmListRec record;
  record.loc = loc;
  if (!record.loc.stack) record.loc.stack = stack;
  record.line = &line;
  uchar* data = nullptr;
  int32_t len = 0;
  // Declared outside the condition so that it lasts until the function returns: record.data points
  // at the line's parameter list while the external runs.
  hptrlock lock;
  if (line.hasparmlist(data, len, lock, nullptr)) {
    record.data = data;
    record.length = len;
  }
  // The field "into" names is the external call's first field operand.
  if (op == kSqcExternalCall) line.sqfdchain(loc, record.field);
  else if (byId) line.sqfd2chain(loc, record.field);
  int32_t r = 0;
  // An unload line may leave the name out, which unloads the whole kind. For loading or calling,
  // an empty name is answered with kExtNotFound.
  const bool needsName = op == kSqcLoadEventExternal || op == kSqcLoadExternal || op == kSqcExternalCall;
  if (byId) {
    r = oldext::CallExtensionByID(line.getextcommid(loc), false, loc, record);
  } else if (needsName && name.empty()) {
    r = kExtNotFound;
  } else {
    switch (op) {
      case kSqcLoadEventExternal:
        r = oldext::CallExtensionByName(name, kOldLoad, loc, record, true, kExtKindEvents);
        if (r == 0) S().evhandler = true;
        break;
      case kSqcUnloadEventExternal:
        if (name.empty()) oldext::unloadall(false, true);
        else r = oldext::CallExtensionByName(name, kOldUnload, loc, record, false, kExtKindEvents);
        break;
      case kSqcLoadExternal: r = oldext::CallExtensionByName(name, kOldLoad, loc, record, true, kExtKindPlain); break;
      case kSqcUnloadExternal:
        if (name.empty()) oldext::unloadall(true, false);
        else r = oldext::CallExtensionByName(name, kOldUnload, loc, record, false, kExtKindPlain);
        break;
      default: r = oldext::CallExtensionByName(name, kOldCall, loc, record, true, kExtKindPlain); break;
    }
  }
  // Answers from kExtFirstError up are errors of the method line itself. Lower ones are the
  // external's own result: zero sets the flag, anything else clears it, and the method goes on.
  if (r >= kExtFirstError) return static_cast<int16_t>(r);
  listcmd::setflag(r == 0);
  // A successful load is tied to the method sequence, so its end unloads the external through
  // unloadatend. The name is handed over with its length, and the kind tells the routine which
  // sort was loaded. Without a sequence nothing is registered.
  if ((op == kSqcLoadEventExternal || op == kSqcLoadExternal) && r == 0 && loc.seqn)
    return loc.seqn->addterm(&unloadatend, op == kSqcLoadEventExternal ? kExtKindEvents : kExtKindPlain, 0,
                             reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 1,
                             nullptr);
  return 0;
}

// The initialiser runs for its effect: the handler is registered when the program's static objects
// are set up, and the comma gives the constant a value.
const bool gInstalled = (installsqcgroup(sqcExtcode, sqcExtcodeCommand), true);

// The items of the current call's parameter list.
bool parmitem(const ExtParmListRec& rec, int16_t number, short& kind, const uchar*& text, int32_t& length) {
  if (!rec.data) return false;
  int32_t offset = 0;
  if (!getparmlistitem(static_cast<short>(number - kOldRefFirstParam + 2), rec.data, rec.length, kind, offset,
                       length))
    return false;
  text = rec.data + offset;
  return true;
}

// The map may be used before xtern_init was called, or after xtern_term freed it, so it is made
// here on demand.
ExtArray& fieldmap() {
  if (!S().fnxnMap) oldext::xtern_init();
  return *S().fnxnMap;
}

fldfnxn* mapentry(int32_t index) {
  // The array holds pointers, so the address found is that of a pointer. A freed place was zeroed
  // and reads as null, the same answer as an index beyond the end.
  void* at = fieldmap().addressof(index);
  return at ? *static_cast<fldfnxn**>(at) : nullptr;
}

// A copy of ref as a new map entry: its (negative) reference number, or 0
// when the map is full.
int16_t setmap(fldfnxn& ref) {
  // The limit keeps the negated index within 16 bits: the last index, 32767, becomes -32767.
  if (S().mapped >= kMaxMapIndex) return 0;
  auto* copy = new fldfnxn(ref, 0, 0);
  const int32_t index = fieldmap().add(&copy);
  // The index is checked again because it decides the number handed out. When it does not fit, the
  // place is given back and the copy freed, so the count stays true.
  if (index <= 0 || index > kMaxMapIndex) {
    if (index > 0) fieldmap().del(index);
    delete copy;
    return 0;
  }
  ++S().mapped;
  return static_cast<int16_t>(-index);
}

// The map entry of a (negative) reference number into out, empty when
// there is none.
void getmap(int16_t number, fldfnxn& out) {
  // Emptied first, so an unknown or deleted number leaves no earlier reference in out.
  out.set1(qnil);
  if (fldfnxn* e = mapentry(-number)) out.set1(*e);
}

}  // namespace

ExtListItem::~ExtListItem() = default;

// ---------------------------------------------------------------- the trace

extcalllogger setextcalllogger(extcalllogger logger) {
  // The earlier logger is returned so that a caller can put it back when done.
  const extcalllogger was = sCallLogger;
  sCallLogger = logger;
  return was;
}

void logexternalcall(int16_t mode, const ExtListItem& item, int16_t function) {
  if (!sCallLogger) return;
  std::string entry;
  for (const ExtCommand& c : item.commands)
    if (function > 0 && c.id == function) entry = c.name;
  sCallLogger("  MODE=" + std::to_string(mode) + "  EXTNAME=" + item.name + "  FUNCNAME=" + entry +
              "  FILENAME=" + std::filesystem::path(item.path).filename().string());
}

// ---------------------------------------------------------------- the list

namespace oldext {

// Scans on first use. The reference is to the live list, which rescan empties.
std::vector<std::unique_ptr<ExtListItem>>& items() {
  if (!S().scanned) scan();
  return S().ExtResList;
}

// The unload messages go out before the list is cleared, since clearing destroys the items.
// Pointers to an ExtListItem or ExtCommand taken earlier are no longer valid; the next lookup
// scans again.
void rescan() {
  unloadall(true, true);
  S().ExtResList.clear();
  S().scanned = false;
}

bool eventhandlers() { return S().evhandler; }

// Sends a message to an external found by name, loading it first if load allows. An external that
// is not loaded gets kOldLoad before any other message, and a nonzero answer to that ends the
// call. The kind is set at loading; for a loaded external the argument is not used. After
// kOldUnload the code is released whatever the external answered.
int32_t CallExtensionByName(const std::string& name, int16_t message, const locptype& loc, ExtParmListRec& record,
                            bool load, int16_t kind) {
  ExtListItem* item = GetResourceInfo(name);
  if (!item) return kExtNotFound;
  // "file/name" calls that command (or function) of the external's table.
  if (const size_t slash = name.find('/'); slash != std::string::npos && message == kOldCall) {
    const std::string want = upper(name.substr(slash + 1));
    for (const ExtCommand& c : item->commands)
      if (c.name == want) record.function = static_cast<int16_t>(c.id);
  }
  if (!item->loaded) {
    if (!load || message == kOldUnload || !OpenCode(*item)) return kExtNotFound;
    item->kind = kind;
    item->loaded = true;
    // When the message is itself kOldLoad, the call below delivers it; sending it here as well
    // would load twice.
    if (message != kOldLoad) {
      const int32_t r = callitem(*item, kOldLoad, record);
      if (r) return r;
    }
  }
  record.loc = loc;
  const int32_t r = callitem(*item, message, record);
  if (message == kOldUnload) releasecode(*item);
  return r;
}

// Like the call by name, but the external is found by the identifier in its table and loaded as
// plain when needed. Identifiers of zero or less are refused, so the 0 that commandid gives for an
// unknown name ends as kExtNotFound.
int32_t CallExtensionByID(int32_t id, bool function, const locptype& loc, ExtParmListRec& record) {
  ExtListItem* item = id > 0 ? findid(id, function) : nullptr;
  if (!item) return kExtNotFound;
  record.function = static_cast<int16_t>(id);
  if (!item->loaded) {
    if (!OpenCode(*item)) return kExtNotFound;
    item->kind = kExtKindPlain;
    item->loaded = true;
    record.loc = loc;
    const int32_t r = callitem(*item, kOldLoad, record);
    if (r) return r;
  }
  record.loc = loc;
  return callitem(*item, kOldCall, record);
}

// Commands and functions are separate sets, so the same name may stand once in each. The result is
// 0 when there is none, which no table entry can have, as GrabResources skips identifiers below 1.
int32_t commandid(const std::string& name, bool function) {
  if (!S().scanned) scan();
  const std::string want = upper(name);
  for (auto& it : S().ExtResList)
    for (const ExtCommand& c : it->commands)
      if (c.function == function && c.name == want) return c.id;
  return 0;
}

bool commandname(int32_t id, bool function, std::string& name) {
  const ExtCommand* c = nullptr;
  name.clear();
  if (!findid(id, function, &c)) return false;
  name = c->name;
  return true;
}

// Offers the event to every loaded event handler, also after one has taken it; a nonzero answer
// counts as taken. When none was found loaded, the flag is cleared so that later events are turned
// away without walking the list.
int32_t CallEventHandlers(const uint8_t* event, const locptype& loc) {
  int32_t took = 0;
  bool called = false;
  for (auto& it : S().ExtResList) {
    if (!it->loaded || it->kind != kExtKindEvents || !it->entry) continue;
    called = true;
    ExtParmListRec record;
    record.loc = loc;
    if (callitem(*it, kOldCall, record, event)) ++took;
  }
  if (!called) S().evhandler = false;
  return took & 0xFF;
}

// The first argument covers every kind but event handlers, the second the event handlers. The
// record has no location, as no method is behind these unloads.
void unloadall(bool plain, bool events) {
  for (auto& it : S().ExtResList) {
    if (!it->loaded) continue;
    const bool isEvents = it->kind == kExtKindEvents;
    if ((isEvents && !events) || (!isEvents && !plain)) continue;
    ExtParmListRec record;
    callitem(*it, kOldUnload, record);
    releasecode(*it);
  }
  if (events) S().evhandler = false;
}

}  // namespace oldext

// Called with one library or, with all set, for everything. An external used by libraries A and B
// stays when A closes and goes when B does. Event handlers that stay keep the handler flag set, so
// events are still offered to them.
void closeExtcode(const locptype& loc, bool all) {
  bool handlers = false;
  for (auto& it : oldext::items()) {
    it->extevcanc = false;
    if (!it->loaded) continue;
    // Design externals go only when the program quits.
    if (it->kind == kExtKindDesign) continue;
    if (!all) {
      // The unload call further down notes this library as a user again, but releasecode then
      // clears the whole list.
      std::erase(it->users, loc.app);
      if (!it->users.empty()) {
        handlers = handlers || it->kind == kExtKindEvents;
        continue;
      }
    }
    ExtParmListRec record;
    record.loc = loc;
    callitem(*it, kOldUnload, record);
    releasecode(*it);
  }
  if (all) oldext::unload_extensions(loc);
  S().evhandler = handlers;
}

namespace oldext {

// Unloads the design externals in list order. An answer of kUnloadStops or more ends the walk at
// once and is returned, leaving the rest loaded. Otherwise the result is 0 if any external
// answered 0, else 1, also when none was loaded.
int32_t unload_extensions(const locptype& loc) {
  int32_t answer = 1;
  for (auto& it : items()) {
    if (!it->loaded || it->kind != kExtKindDesign) continue;
    ExtParmListRec record;
    record.loc = loc;
    const int32_t r = callitem(*it, kOldUnload, record);
    releasecode(*it);
    if (r >= kUnloadStops) return r;
    if (r == 0) answer = 0;
  }
  return answer;
}

}  // namespace oldext

namespace oldext {

// ---------------------------------------------------------------- call records

bool push(tqcSstack* stack, const ExtParmListRec& record) {
  auto& calls = S().calls[stack];
  // Beyond the nesting limit the call is refused: a record that is not
  // pushed would have its balancing pop take the caller's.
  if (calls.size() >= kExtMaxNesting) return false;
  calls.push_back(record);
  return true;
}

// An emptied stack is removed from the map, so the address of a stack that has ended does not stay
// behind as a key. Popping an unknown stack does nothing.
void pop(tqcSstack* stack) {
  auto it = S().calls.find(stack);
  if (it == S().calls.end() || it->second.empty()) return;
  it->second.pop_back();
  if (it->second.empty()) S().calls.erase(it);
}

// The innermost call on this thread's current stack, or null outside a call. The pointer is to the
// stored copy and is good until that call is popped.
ExtParmListRec* current() {
  auto it = S().calls.find(tCurrentStack);
  return it == S().calls.end() || it->second.empty() ? nullptr : &it->second.back();
}

int depth(tqcSstack* stack) {
  auto it = S().calls.find(stack);
  return it == S().calls.end() ? 0 : static_cast<int>(it->second.size());
}

// ---------------------------------------------------------------- atoms

void newExtAtom(const strxxx& name, int32_t value) {
  // Added in front without looking for the name. After x = 1 and then x = 2, getExtAtom finds 2;
  // deleting x once makes 1 visible again.
  extatomlist a;
  a.name = str255(name);
  a.value = value;
  S().fsatomlist.insert(S().fsatomlist.begin(), a);
}

// Answers 0 when found and 1 when not, in which case value is left untouched. The other atom calls
// use the same codes.
int16_t getExtAtom(const strxxx& name, int32_t& value) {
  for (const extatomlist& a : S().fsatomlist)
    if (a.name.len() == name.len() && a.name.compare(name) == 0) return value = a.value, 0;
  return 1;
}

int16_t setExtAtom(const strxxx& name, int32_t value) {
  for (extatomlist& a : S().fsatomlist)
    if (a.name.len() == name.len() && a.name.compare(name) == 0) return a.value = value, 0;
  return 1;
}

int16_t delExtAtom(const strxxx& name) {
  auto& atoms = S().fsatomlist;
  for (auto it = atoms.begin(); it != atoms.end(); ++it)
    if (it->name.len() == name.len() && it->name.compare(name) == 0) return atoms.erase(it), 0;
  return 1;
}

// ---------------------------------------------------------------- reference numbers

int16_t xfref_set(fldfnxn& ref, const locptype& loc) {
  if (!ref.item || ref.issimplefnxn1(0, 0, 0, 0)) {
    if (ref.fn >= 1 && ref.fn <= kDirectGroupMax && ref.xn >= 0 && ref.xn <= kDirectFieldMax &&
        ref.loc.isequal(loc, static_cast<short>(ref.fn)))
      return static_cast<int16_t>(ref.fn * 256 + ref.xn);
  }
  return setmap(ref);
}

// The reverse of xfref_set: 773 gives group 773 / 256 = 3 and field 773 % 256 = 5. A packed number
// carries no location, so it must be read with the one it was made for. Numbers 1 to 255 leave out
// empty, because they mean something only within a call.
void xfref_get(int16_t number, fldfnxn& out, const locptype& loc) {
  out.set1(qnil);
  if (number <= 0) return getmap(number, out);
  if (number < kFirstDirect) return;
  out.set(loc, number / 256, static_cast<int16_t>(number % 256));
}

// Resolves any reference number an external may pass: 1 to 255 through the running call's record,
// the others through xfref_get. Without a running call out stays empty. With follow set, a field
// that refers to another is replaced by its target.
void checkfldref(int16_t number, fldfnxn& out, bool follow) {
  out.set1(qnil);
  ExtParmListRec* rec = current();
  if (number < 1 || number > 255) {
    if (rec) xfref_get(number, out, rec->loc);
  } else if (rec && number >= kOldRefFirstParam) {
    short kind = 0;
    const uchar* text = nullptr;
    int32_t length = 0;
    // A parameter that is a constant or a calculation names no field, so it leaves out empty.
    if (parmitem(*rec, number, kind, text, length) && kind == kParamFieldKind) {
      int32_t end = length;
      if (!out.setfromtoken(rec->loc, text, 0, end)) out.set1(qnil);
    }
  } else if (rec && number == kOldRefCommandField) {
    out.set1(rec->field);
  }
  if (follow && out.fn) {
    fldfnxn target;
    if (dmcGetchain(out, target, 1)) out.set1(target);
  }
}

// Reads a parameter or special value of the running call. The value is emptied first, so each
// early return leaves an empty value and not an old one.
void getparmval(int16_t number, fldval& value, int16_t code) {
  value.setchar(kCsetPlatform, nullptr, 0, 0);
  ExtParmListRec* rec = current();
  if (!rec) return;
  if (number == kOldRefEntry) {
    value.setnum(static_cast<double>(reinterpret_cast<uintptr_t>(extroutineadd())), 0);
    return;
  }
  if (!rec->data) return;
  if (number == kOldRefCount) {
    // The list's first item is not a parameter, so a list of four items is reported as three.
    value.setlong(getparmlistcount(rec->data, rec->length) - 1);
    return;
  }
  if (number < kOldRefFirstParam || number > kOldRefLastParam) return;
  short kind = 0;
  const uchar* text = nullptr;
  int32_t length = 0;
  if (!parmitem(*rec, number, kind, text, length)) return;
  // With this code the caller gets a reference number for the field the parameter names, not the
  // field's contents. The number can be a map entry that has to be deleted later.
  if (code == 240) {
    fldfnxn ref;
    checkfldref(number, ref, false);
    if (ref.fn) value.setlong(xfref_set(ref, rec->loc));
    return;
  }
  // A calculation of a parameter list reads as a calculation; the method
  // runner may have compiled the line's items already.
  if (kind == kItemCalcParm) kind = kItemCalc;
  if ((kind < 0 || kind > kParamKindLast) && kind != kTokCompiled) return;
  exfldval result;
  if (evalcalc(transof(&rec->loc), rec->loc, kind, text, length, 127, 255, result) == 0) {
    // The value may borrow what the calculation's result holds, which goes
    // as this returns: it is made the value's own.
    value = result;
    value.makemine1();
  }
}

// Writes to the function result, the command's "into" field or a parameter. A parameter that names
// no field, or a call without such a field, takes nothing and reports nothing.
void putparmval(int16_t number, fldval& value) {
  ExtParmListRec* rec = current();
  if (!rec) return;
  if (number == kOldRefResult) {
    // The result of an external function: where the calculation waits.
    calchead* head = threadcalchead();
    if (head && head->extresult) {
      *head->extresult = value;
      // The copy may still borrow from the external's value, which can go before the calculation
      // reads the result, so it is made to own its data.
      head->extresult->makemine1();
    }
    return;
  }
  if (number == kOldRefCommandField) {
    if (rec->field.fn || rec->field.item) dmcPutfval(rec->field, value);
    return;
  }
  if (number >= kOldRefFirstParam && number <= kOldRefLastParam) {
    fldfnxn ref;
    checkfldref(number, ref, false);
    if (ref.fn || ref.item) dmcPutfval(ref, value);
  }
}

// Tokenises a length-prefixed string: text[0] is the count and the characters start at text + 1.
// An explicit location wins over that of the running call. When there is no text, no location or a
// parse error, the line is left holding an empty calculation and the error is returned.
int16_t makesqs(const uchar* text, short kind, sqctype1& line, const locptype* loc) {
  ExtParmListRec* rec = current();
  const locptype* at = loc ? loc : rec ? &rec->loc : nullptr;
  int16_t err = kExtNotFound;
  if (at && text) {
    int32_t errstart = 0, errend = 0;
    err = line.toksqs(0, *at, kind, kCsetPlatform, text + 1, text[0], errstart, errend);
  }
  if (err != 0) line.setsqs(0, kind, nullptr, 0);
  return err;
}

void* extroutineadd() {
  ExtParmListRec* rec = current();
  return rec && rec->item ? rec->item->entry : nullptr;
}

// Runs a method line in the location and on the stack of the call in progress, so its fields
// resolve as they would in the calling method.
int32_t execsqc(sqctype& line) {
  ExtParmListRec* rec = current();
  if (!rec) return kExtNotFound;
  return line.exec(rec->loc, rec->loc.getStack());
}

// With a nonzero number the name is looked up below that field: a base named "list" and the name
// "col" search for "list.col". Any failure leaves out empty and returns false.
bool getnamedfnxn(const locptype& loc, int16_t number, const strxxx& name, fldfnxn& out) {
  out.set1(qnil);
  str255 full;
  if (number != 0) {
    fldfnxn base;
    xfref_get(number, base, loc);
    if (!base.fn && !base.item) return false;
    if (!dmcGetname(base, 1, full) || full.empty()) return false;
    full.concat(str255(".", kCsetNative));
  }
  full.concat(name);
  if (full.empty() || !tqclientsvc::findname(loc, full, out, 0)) {
    out.set1(qnil);
    return false;
  }
  return true;
}

void getFullQualifiedName(fldfnxn ref, str255& out) {
  out.clear();
  str255 full;
  if (!dmcGetname(ref, 1, full) || full.empty()) return;
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  // Only file fields get the library's name and a separator in front; other fields keep the plain
  // full name. An empty result means the field has no name.
  if (ref.getsimplefnxn(loc, fn, xn, chan) && fldfnxn::isfilefield(fn)) {
    const std::string lib = libraryname(loc.app);
    if (!lib.empty()) {
      out.set(lib.c_str(), full.cset());
      out.concat(sepch, full.cset());
    }
  }
  out.concat(full);
}

// Packed and parameter numbers own nothing and are ignored. Deleting the same number twice is
// harmless to the count, as the freed place reads as null. The index is reused by a later setmap,
// so a number must not be kept after this.
void delmap(int16_t number) {
  if (number >= 0) return;
  fldfnxn* e = mapentry(-number);
  if (!e) return;
  delete e;
  fieldmap().del(-number);
  --S().mapped;
}

int32_t mapcount() { return S().mapped; }

void xtern_init() {
  if (!S().fnxnMap) S().fnxnMap = std::make_unique<ExtArray>(static_cast<int16_t>(sizeof(fldfnxn*)), kMapPerBlock);
}

void xtern_term() {
  state& s = S();
  if (!s.fnxnMap) return;
  // Every entry still live is freed; freed places read as null.
  for (int32_t index = 1; void* at = s.fnxnMap->addressof(index); ++index) delete *static_cast<fldfnxn**>(at);
  s.fnxnMap.reset();
  s.mapped = 0;
}

}  // namespace oldext

// ---------------------------------------------------------------- the block array

ExtArray::ExtArray(int16_t elementSize, int16_t perBlock) : mSize(elementSize), mPerBlock(perBlock) {
  const int32_t least = kArrayMinimumBytes / elementSize;
  if (perBlock < least) mPerBlock = static_cast<int16_t>(least + 1);
  auto* block = new (std::nothrow) uint8_t[static_cast<size_t>(mPerBlock) * static_cast<size_t>(mSize)]();
  if (!block) merror();
  mBlocks.push_back(block);
}

ExtArray::~ExtArray() {
  for (uint8_t* b : mBlocks) delete[] b;
}

// Freed places are reused first, the last freed one before the others. Otherwise the next block is
// added as soon as the current one is full: with 262 places, handing out index 261 makes mNext 262
// and adds the block that index 262 will need.
int32_t ExtArray::add(const void* element) {
  if (mBlocks.empty()) return -1;
  int32_t index;
  if (!mFree.empty()) {
    index = mFree.back();
    mFree.pop_back();
  } else {
    index = mNext++;
    if (mNext % mPerBlock == 0) {
      auto* block = new (std::nothrow) uint8_t[static_cast<size_t>(mPerBlock) * static_cast<size_t>(mSize)]();
      if (!block) merror();
      mBlocks.push_back(block);
    }
  }
  std::memcpy(addressof(index), element, static_cast<size_t>(mSize));
  return index;
}

// With 262 places of 8 bytes, index 300 is in block 1 at place 38, 304 bytes in. Freed places
// still have an address, so a caller tells them by their zeroed contents.
void* ExtArray::addressof(int32_t index) const {
  if (mBlocks.empty() || index < 0 || index >= mNext) return nullptr;
  const size_t block = static_cast<size_t>(index / mPerBlock);
  if (block >= mBlocks.size()) return nullptr;
  return mBlocks[block] + static_cast<size_t>(index % mPerBlock) * static_cast<size_t>(mSize);
}

void ExtArray::del(int32_t index) {
  void* at = index > 0 ? addressof(index) : nullptr;
  if (!at) return;
  // A place listed as free twice would be handed out to two elements, so a repeated delete is
  // ignored.
  if (std::find(mFree.begin(), mFree.end(), index) != mFree.end()) return;
  std::memset(at, 0, static_cast<size_t>(mSize));
  mFree.push_back(index);
}

// ---------------------------------------------------------------- names for the engine

namespace {

// The function and command names the calculation and method parsers look
// up, from the externals' tables.
class externalnames final : public DMRexternallist {
 public:
  int32_t GetCommandID(const strxxx& name, short kind) override {
    return oldext::commandid(std::string(name.view()), kind == kExternalFunctionKind);
  }
  bool GetCommandNameFromID(int32_t id, short kind, strxxx& name) override {
    std::string n;
    const bool ok = oldext::commandname(id, kind == kExternalFunctionKind, n);
    name.set(reinterpret_cast<const uchar*>(n.data()), static_cast<short>(n.size()), kCsetPlatform);
    return ok;
  }
  bool CommandInfo(const locptype& loc, int32_t id, short message, void* block) override {
    // Only loaded externals are asked. The name is built as "external/command" so that the call by
    // name finds the external, while the command itself travels as the identifier; an answer of 0
    // counts as success.
    for (const auto& item : oldext::items()) {
      if (!item->loaded) continue;
      for (const ExtCommand& c : item->commands)
        if (!c.function && c.id == id)
          return callExtensionInfo(loc, str255((item->name + "/" + c.name).c_str(), kCsetNative), message, block,
                                   static_cast<int16_t>(id)) == 0;
    }
    return false;
  }
};

// The object is not deleted here: it stays registered with the parsers for the life of the
// program.
const bool gNamesInstalled = (DMRsetExternalList(new externalnames), true);

}  // namespace

namespace {
void* gExtDesignData = nullptr;
}  // namespace

void* extdesigndata() { return gExtDesignData; }

int32_t callExtensionhandler(const locptype& loc, const strxxx& name, short message, int16_t function) {
  ExtParmListRec record;
  record.loc = loc;
  record.function = function;
  // Loading is not allowed, so an external that is not loaded is not woken by a message; the
  // answer is then kExtNotFound.
  return oldext::CallExtensionByName(std::string(name.view()), message, loc, record, false, kExtKindDesign);
}

// Lends data to the external through extdesigndata for the length of the call. The previous
// pointer is put back afterwards, so a call made from within another does not lose the outer one's
// data.
int32_t callExtensionInfo(const locptype& loc, const strxxx& name, short message, void* data, int16_t function) {
  void* const before = gExtDesignData;
  gExtDesignData = data;
  const int32_t r = callExtensionhandler(loc, name, message, function);
  gExtDesignData = before;
  return r;
}

// The return is the status of the call. The function's value arrives separately, when the external
// writes kOldRefResult through putparmval.
int16_t callExtFunction(const locptype& loc, const strxxx& name) {
  const int32_t id = oldext::commandid(std::string(name.view()), true);
  ExtParmListRec record;
  record.loc = loc;
  const int32_t r = oldext::CallExtensionByID(id, true, loc, record);
  return static_cast<int16_t>(r);
}

namespace {

// The event layer's events offered to the loaded event handlers, in the
// location of the default library (the first open one), while one is
// loaded: whether any took it.
bool callEvhandler(const WNDeventRecord& record) {
  if (!oldext::eventhandlers()) return false;
  locptype loc;
  loc.app = gFirstApp();
  // The handlers see the record's own bytes and not a copy, so they can use the pointer only
  // during the call.
  return oldext::CallEventHandlers(reinterpret_cast<const uint8_t*>(&record), loc) != 0;
}

const bool gOffered = (wndevents::sethandlersproc(&callEvhandler), true);

}  // namespace

// A session command sent to an SQL external runs as a call of the method
// that sent it, so that the jump table's field calls find its fields.
void oldext::enterforsql(const locptype& loc) {
  ExtParmListRec record;
  record.loc = loc;
  tqcSstack* stack = loc.getStack();
  const bool pushed = push(stack, record);
  // A scope is recorded even when the push was refused, so each leaveforsql still matches its
  // enterforsql. In that case the current stack is left alone and nothing is popped later.
  tSqlScopes.push_back({tCurrentStack, pushed ? stack : nullptr, pushed});
  if (pushed) tCurrentStack = stack;
}

void oldext::leaveforsql() {
  if (tSqlScopes.empty()) return;
  const sqlscope s = tSqlScopes.back();
  tSqlScopes.pop_back();
  // The record is popped from the stack it was pushed on, as kept in the scope, since
  // tCurrentStack is about to change back.
  if (s.pushed) pop(s.stack);
  tCurrentStack = s.was;
}
