// The timed-entry external: commands that list, delete, add time to and
// add or update the entries of the table published under "LIGHTSOUT",
// answering a result code as text in the command's field.

#include "externals/timedlist/timedlist.h"

#include <cstring>
#include <string>

#include "sdk/oldlib.h"
#include "sdk/zemrasdk.h"

namespace timedlist {

namespace {

// Command numbers are this base plus 1 to 4 (Externals.strings).
constexpr int16_t kCommandBase = 6500;
enum : int { kDone = 0, kBadParameters = 3, kFull = 4, kNoTable = 5 };
constexpr int16_t kListType = 16;
constexpr int16_t kMaxCount = 99;
const char* const kDeclarations[] = {"", "TimedList(list,name,text,date[,count]):1", "TimedDelete(name):2",
                                     "TimedAddTime(name,seconds):3", "TimedSet(name,text,date[,count]):4"};

int16_t ref(int n) { return static_cast<int16_t>(kOldRefCount + n); }

int16_t count(extcode_table t) {
  int16_t n = 0;
  GetFldVal(kOldRefCount, kXReference, 2, &n, t);
  return n;
}

// The name parameter as a counted string of at most 11 characters.
void readname(int n, uint8_t name[12], extcode_table t) {
  uint8_t counted[257] = {};
  GetFldVal(ref(n), kXCounted, 255, counted, t);
  std::memset(name, 0, 12);
  name[0] = counted[0] > kNameMax ? kNameMax : counted[0];
  std::memcpy(name + 1, counted + 1, name[0]);
}

TimedEntry* find(TimedEntryTable& table, const uint8_t name[12]) {
  for (int i = 0; i < table.count && i < kEntries; ++i)
    if (pascmp(reinterpret_cast<const char*>(table.entries[i].name), reinterpret_cast<const char*>(name)) == 0)
      return &table.entries[i];
  return nullptr;
}

int list(TimedEntryTable& table, int16_t n, extcode_table t) {
  if (n < 4 || !IsThisFieldType(ref(1), kListType, t)) return kBadParameters;
  int16_t lst = 0, columns[4] = {};
  GetFldVal(ref(1), kXReference, 2, &lst, t);
  for (int k = 0; k < 4 && k + 2 <= n; ++k) GetFldVal(ref(k + 2), kXReference, 2, &columns[k], t);
  DoListOp(kOldListClear, lst, 0, t);
  for (int i = 0; i < table.count && i < kEntries; ++i) {
    TimedEntry& e = table.entries[i];
    if (!DoListOp(kOldListAdd, lst, 0, t)) break;
    const int32_t line = i + 1;
    SetLstVal(lst, line, columns[0], kXCounted, e.name, t);
    SetLstVal(lst, line, columns[1], kXCString, e.text, t);
    ExtDateTime when;
    GetXPDateTimeRec(&e.seconds, &when);
    SetLstVal(lst, line, columns[2], kXDateTime, &when, t);
    if (n >= 5) SetLstInt(lst, line, columns[3], e.count, t);
  }
  return kDone;
}

int remove(TimedEntryTable& table, int16_t n, extcode_table t) {
  if (n < 1) return kBadParameters;
  uint8_t name[12];
  readname(1, name, t);
  TimedEntry* e = name[0] ? find(table, name) : nullptr;
  if (!e) return kBadParameters;
  const auto at = static_cast<int>(e - table.entries);
  std::memmove(e, e + 1, static_cast<size_t>(table.count - at - 1) * sizeof(TimedEntry));
  --table.count;
  std::memset(&table.entries[table.count], 0, sizeof(TimedEntry));
  return kDone;
}

int addtime(TimedEntryTable& table, int16_t n, extcode_table t) {
  if (n < 2) return kBadParameters;
  uint8_t name[12];
  readname(1, name, t);
  const int32_t seconds = GetFldLong(ref(2), t);
  TimedEntry* e = name[0] ? find(table, name) : nullptr;
  if (!e || seconds == 0) return kBadParameters;
  e->seconds += static_cast<uint32_t>(seconds);
  e->flag = 0;
  return kDone;
}

int set(TimedEntryTable& table, int16_t n, extcode_table t) {
  if (n < 3) return kBadParameters;
  uint8_t name[12];
  readname(1, name, t);
  if (!name[0]) return kBadParameters;
  TimedEntry* e = find(table, name);
  if (!e) {
    if (table.count >= kEntries) return kFull;
    e = &table.entries[table.count++];
    std::memset(e, 0, sizeof *e);
    std::memcpy(e->name, name, sizeof e->name);
  }
  char text[kTextMax + 1] = {};
  GetFldVal(ref(2), kXCString, kTextMax, text, t);
  if (!text[0]) return kBadParameters;
  ExtDateTime when;
  GetFldVal(ref(3), kXDateTime, sizeof when, &when, t);
  std::memcpy(e->text, text, sizeof text);
  when.hundredths = 0;
  GetXPDateTimeFromRec(&when, &e->seconds);
  const int16_t c = n >= 4 ? GetFldInt(ref(4), t) : 0;
  e->count = c > kMaxCount || c < 0 ? 0 : c;
  e->flag = 0;
  return kDone;
}

void command(extcode_table t) {
  using fn = int (*)(TimedEntryTable&, int16_t, extcode_table);
  constexpr fn kCommands[] = {list, remove, addtime, set};
  const int number = GetPackageId(t) - kCommandBase;
  int code = kDone;
  if (number >= 1 && number <= 4) {
    // The table's address is the atom's value (the creator keeps it in
    // the lowest 4 GB of memory).
    auto* table = reinterpret_cast<TimedEntryTable*>(static_cast<uintptr_t>(static_cast<uint32_t>(GetZmAtom(kAtom, t))));
    if (!table) {
      code = kNoTable;
    } else {
      table->busy = 1;
      code = kCommands[number - 1](*table, count(t), t);
      table->busy = 0;
    }
  }
  uint8_t text[4] = {1, static_cast<uint8_t>('0' + code), 0, 0};
  SetFldVal(kOldRefCommandField, kXCounted, text, t);
}

void design(int16_t message, extcode_table t) {
  const int number = GetPackageId(t) - kCommandBase;
  const char* declaration = number >= 1 && number <= 4 ? kDeclarations[number] : "";
  std::string d = declaration;
  const size_t open = d.find('('), colon = d.rfind(':');
  const std::string parms = "Parms: " + (open == std::string::npos ? std::string() : d.substr(open, colon - open));
  designMode(message, t, true, 0, "Return Code :", parms.c_str());
}

}  // namespace

}  // namespace timedlist

ZEMRA_EXPORT int32_t timedlistmain(int16_t message, int32_t* slot, void* const* table) __asm__("main");
int32_t timedlistmain(int16_t message, int32_t*, void* const* table) {
  if (!table || reinterpret_cast<intptr_t>(table[0]) != kOldSlots) return 0;
  if (message == kOldCall) timedlist::command(table);
  else if (message == kOldDesign3 || message == kOldDesign4) timedlist::design(message, table);
  return 0;
}
