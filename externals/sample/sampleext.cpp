// A sample old-style external, made with the SDK alone: called with a
// text and a variable, it writes the text upper-cased with the number of
// its call parameters into the variable; a text "fail" answers error 150,
// a text "no" answers 1 (the flag goes false), a text "bye" asks to be
// unloaded after the call. Every message it receives is
// counted in the value the program keeps for it. It also offers the function
// sampleupper and the command samplemark (its table Externals.strings).

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "sdk/zemrasdk.h"

namespace {

constexpr int32_t kFailCode = 150;
constexpr int32_t kMaxText = 200;

template <class F>
F slot(void* const* table, int n) {
  return reinterpret_cast<F>(table[n]);
}

// "stats" with a list, its column's variable and a text variable: the
// list's figures into the text, then a line of 10 added.
int32_t liststats(void* const* t) {
  int16_t list = 0, column = 0;
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 1, 240, 2, reinterpret_cast<uint8_t*>(&list), t);
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 2, 240, 2, reinterpret_cast<uint8_t*>(&column), t);
  EXTlistInfo info;
  info.column = column;
  slot<oldslot::MoreListOps>(t, kOldMoreListOps)(list, &info, t);
  char names[kMaxText + 1] = {};
  slot<oldslot::GetListDefinitionCB>(t, kOldGetListDefinitionCB)(list, kMaxText, reinterpret_cast<uint8_t*>(names), t);
  char text[kMaxText + 1];
  std::snprintf(text, sizeof text, "%d/%g/%g/%g/%g/%s", static_cast<int>(info.lineCount), info.total, info.smallest,
                info.largest, info.average, names);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 3, 2, reinterpret_cast<uint8_t*>(text), t);
  if (!slot<oldslot::DoListOp>(t, kOldDoListOp)(kOldListAdd, list, 0, t)) return 1;
  char ten[] = "10";
  slot<oldslot::SetLstVal>(t, kOldSetLstVal)(list, info.lineCount + 1, column, 2, reinterpret_cast<uint8_t*>(ten), t);
  return slot<oldslot::DoListOp>(t, kOldDoListOp)(kOldListIsList, list, 0, t) ? 0 : 1;
}

// "named" with a list and a text variable: the list's line count read by
// name into the text, and 77 written into its first line by name.
int32_t named(void* const* t) {
  int16_t list = 0;
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 1, 240, 2, reinterpret_cast<uint8_t*>(&list), t);
  uint8_t count[] = "\x0a$linecount", cell[] = "\x03" "1.n", nothing[] = "\x05nosuc";
  char text[kMaxText + 1] = {}, none[kMaxText + 1] = "untouched";
  slot<oldslot::GetNamedVal>(t, kOldGetNamedVal)(list, count, 2, kMaxText, reinterpret_cast<uint8_t*>(text), t);
  slot<oldslot::GetNamedVal>(t, kOldGetNamedVal)(list, nothing, 2, kMaxText, reinterpret_cast<uint8_t*>(none), t);
  char value[] = "77";
  slot<oldslot::SetNamedVal>(t, kOldSetNamedVal)(list, cell, 2, reinterpret_cast<uint8_t*>(value), t);
  std::strcat(text, "/");
  std::strcat(text, none);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 2, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

// "info" with a number variable and a text variable: 6*7 evaluated into the
// number; an atom made, read and deleted twice; the text variable's type.
int32_t info(void* const* t) {
  int16_t number = 0;
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 1, 240, 2, reinterpret_cast<uint8_t*>(&number), t);
  uint8_t calc[] = "\x03" "6*7";
  const int tokenised = slot<oldslot::EvalCalcString>(t, kOldEvalCalcString)(calc, number, t);
  EXTpbrec atom;
  std::memcpy(atom.name, "\x04ATOM", 5);
  atom.operation = 3;
  atom.value = 5;
  auto ext = slot<oldslot::GetExtensionInfo>(t, kOldGetExtensionInfo);
  ext(&atom, t);
  atom.operation = 1;
  atom.value = 0;
  ext(&atom, t);
  const int32_t got = atom.value;
  atom.operation = 4;
  const int32_t first = ext(&atom, t), second = ext(&atom, t);
  EXTfldInfoRec field;
  field.version = -1;
  slot<oldslot::GetFldInfo2>(t, kOldGetFldInfo2)(&field, t);
  const int version = field.version;
  std::memcpy(field.name, "\x03msg", 4);
  const int found = slot<oldslot::GetFldInfo2>(t, kOldGetFldInfo2)(&field, t);
  const int cancel = slot<oldslot::TestFlag>(t, kOldTestForCancel)(t);
  char text[kMaxText + 1];
  std::snprintf(text, sizeof text, "%d/%d/%d/%d/%d/%d/%d/%d", tokenised, static_cast<int>(got), static_cast<int>(first),
                static_cast<int>(second), version, found, static_cast<int>(field.type), cancel);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 2, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

// "define" with a list and a text variable: the list's columns defined as
// n and s, their names then read back into the text.
int32_t define(void* const* t) {
  int16_t list = 0;
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 1, 240, 2, reinterpret_cast<uint8_t*>(&list), t);
  uint8_t fields[] = "\x06  !n,s";
  slot<oldslot::DefineList>(t, kOldDefineList)(list, fields, t);
  char names[kMaxText + 1] = {};
  slot<oldslot::GetListDefinitionCB>(t, kOldGetListDefinitionCB)(list, kMaxText, reinterpret_cast<uint8_t*>(names), t);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 2, 2, reinterpret_cast<uint8_t*>(names), t);
  return 0;
}

// "listinfo" with a list, a most-names count and a text variable: the
// list's column names (at most that many) as the program gives them, the
// total length it counted, the column count and whether the first column's
// name has a reference in the calling method. A count followed by "f"
// asks for the full names.
int32_t listinfo(void* const* t) {
  int16_t list = 0;
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 1, 240, 2, reinterpret_cast<uint8_t*>(&list), t);
  char most[kMaxText + 1] = {};
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 2, 2, kMaxText, reinterpret_cast<uint8_t*>(most), t);
  char names[kMaxText + 1] = {};
  int16_t refs[kMaxText] = {};
  EXT_ListDefRequest req;
  req.wantText = 1;
  req.wantRefs = 1;
  req.capacity = kMaxText;
  req.mostNames = static_cast<int16_t>(std::atoi(most));
  req.fullNames = std::strchr(most, 'f') != nullptr ? 1 : 0;
  req.text = reinterpret_cast<uint8_t*>(names);
  req.refs = refs;
  const int16_t r = slot<oldslot::GetListDefInfo>(t, kOldGetListDefInfo)(list, &req, t);
  char text[kMaxText * 2] = {};
  std::snprintf(text, sizeof text, "%d/%s/%d/%d/%d", r, names, req.lengthPlus4, req.columns, refs[0] != 0);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 3, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

// "fields" with a text variable: the field information of the variable
// msg and of localisation item 9 asked as "___LOC", an object's format
// name (none and one), and data mapping outside an SQL channel.
int32_t fields(void* const* t) {
  EXTpbrec field;
  std::memcpy(field.name, "\x03msg", 4);
  slot<oldslot::GetFldInfo>(t, kOldGetFldInfo)(&field, t);
  EXTpbrec loc;
  std::memcpy(loc.name, "\x06___LOC", 7);
  loc.operation = 9;
  slot<oldslot::GetFldInfo>(t, kOldGetFldInfo)(&loc, t);
  char item[kMaxText] = {};
  std::memcpy(item, loc.name + 1, loc.name[0]);
  uint8_t format[256] = {};
  auto getformat = slot<oldslot::GetFormatFromObjectPtr>(t, kOldGetFormatFromObjectPtr);
  const int none = getformat(nullptr, format, t);
  xobjRec object;
  std::memcpy(object.formatName, "\x04" "Cobj", 5);
  const int some = getformat(&object, format, t);
  uint8_t data[] = "abc";
  const int mapped = slot<oldslot::MapData>(t, kOldMapData)(data, 3, 1, t);
  char text[kMaxText * 2] = {};
  std::snprintf(text, sizeof text, "%d/%d/%d/%d/%s/%d/%d/%d/%d", field.success, field.type, field.reference != 0,
                loc.success, item, none, some, format[0], mapped);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 1, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

// "now" with a method name and a text variable: the method called at
// once, then the variable read (the method sets it), then method text run
// (a good one and one that does not build); all written to the variable.
int32_t now(void* const* t) {
  uint8_t name[kMaxText + 2] = {};
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 1, 1, kMaxText, name, t);
  slot<oldslot::CallSequence>(t, kOldCallSequence)(name, 0, t);
  char seen[kMaxText + 1] = {};
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 2, 2, kMaxText, reinterpret_cast<uint8_t*>(seen), t);
  char good[] = "Set #1 to 9";
  char bad[] = "Set n to (";
  char error[kMaxText * 2] = {};
  auto script = slot<oldslot::DoScript>(t, kOldDoScript);
  const int ran = script(reinterpret_cast<uint8_t*>(good), reinterpret_cast<uint8_t*>(error), nullptr,
                         static_cast<int32_t>(std::strlen(good)), t);
  const int failed = script(reinterpret_cast<uint8_t*>(bad), reinterpret_cast<uint8_t*>(error), nullptr,
                            static_cast<int32_t>(std::strlen(bad)), t);
  char text[kMaxText * 3] = {};
  std::snprintf(text, sizeof text, "%s/%d/%d/%d", seen, ran, failed, error[0] != 0);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 2, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

// "push" with a method name: the method called, then the answers of a
// prepare mode and a message kind that do not exist.
int32_t push(void* const* t) {
  uint8_t name[kMaxText + 2] = {};
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 1, 1, kMaxText, name, t);
  slot<oldslot::PushSequence>(t, kOldPushSequence)(name, t);
  const int prepare = slot<oldslot::DoPrepare>(t, kOldDoPrepare)(3, t);
  uint8_t text[] = "\x02hi";
  const int message = slot<oldslot::ShowMessage>(t, kOldShowMessage)(3, 0, 0, 0, text, t);
  return prepare == 0 && message == 0 ? 0 : 1;
}

// "records" with a field of the main file and a text variable: two
// records inserted, found first and next (one next too many), the first
// edited and then deleted, and an operation that does not exist; each
// flag and the field's value after each find written to the variable.
int32_t records(void* const* t) {
  constexpr int16_t kInsert = 1, kEdit = 0;
  constexpr int16_t kFindFirst = 0, kNext = 4, kNoSuchOp = 6;
  const int16_t field = kOldRefFirstParam + 1;
  auto prepare = slot<oldslot::DoPrepare>(t, kOldDoPrepare);
  auto update = slot<oldslot::TestFlag>(t, kOldDoUpdate);
  auto fileop = slot<oldslot::DoFileOp>(t, kOldDoFileOp);
  auto set = [&](const char* value) {
    char v[kMaxText + 1] = {};
    std::strcpy(v, value);
    slot<oldslot::SetFldVal>(t, kOldSetFldVal)(field, 2, reinterpret_cast<uint8_t*>(v), t);
  };
  std::string out;
  auto note = [&](int flag, bool withvalue) {
    out += std::to_string(flag);
    if (withvalue) {
      char v[kMaxText + 1] = {};
      slot<oldslot::GetFldVal>(t, kOldGetFldVal)(field, 2, kMaxText, reinterpret_cast<uint8_t*>(v), t);
      out += std::string(":") + v;
    }
    out += "/";
  };
  for (const char* name : {"nut", "bolt"}) {
    const int prepared = prepare(kInsert, t);
    set(name);
    note(prepared && update(t), false);
  }
  note(fileop(kFindFirst, field, 0, 0, t), true);
  note(fileop(kNext, field, 0, 0, t), true);
  note(fileop(kNext, field, 0, 0, t), false);
  fileop(kFindFirst, field, 0, 0, t);
  const int editing = prepare(kEdit, t);
  set("axle");
  note(editing && update(t), false);
  note(fileop(kFindFirst, field, 0, 0, t), true);
  note(slot<oldslot::TestFlag>(t, kOldDoDelete)(t), false);
  note(fileop(kNoSuchOp, field, 0, 0, t), false);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 2, 2, reinterpret_cast<uint8_t*>(out.data()), t);
  return 0;
}

// "work": the working message opened with a text and advanced by 2 and
// then 3 steps; left open.
int32_t work(void* const* t) {
  uint8_t text[] = "\x04" "busy";
  slot<oldslot::ShowWorking>(t, kOldShowWorking)(0, 0, 0, 0, text, t);
  auto inc = slot<oldslot::IncWorking>(t, kOldIncWorking);
  inc(2, t);
  inc(3, t);
  return 0;
}

// "window" with a window class name, a field number and a text variable:
// the class's field count (operation 4) and that field's information
// (operation 2) of the open window of the class, into the variable.
int32_t window(void* const* t) {
  EXTpbrec count;
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 1, 1, 255, count.name, t);
  EXTpbrec field = count;
  char number[kMaxText + 1] = {};
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam + 2, 2, kMaxText, reinterpret_cast<uint8_t*>(number),
                                             t);
  count.operation = 4;
  auto info = slot<oldslot::GetFldInfo>(t, kOldWindowObjInfo);
  info(&count, t);
  field.operation = 2;
  field.reference = static_cast<int16_t>(std::atoi(number));
  info(&field, t);
  char dataname[256] = {};
  std::memcpy(dataname, field.name + 1, field.name[0]);
  char value[kMaxText + 1] = {};
  if (field.success && field.reference)
    slot<oldslot::GetFldVal>(t, kOldGetFldVal)(field.reference, 2, kMaxText, reinterpret_cast<uint8_t*>(value), t);
  char text[kMaxText * 3] = {};
  std::snprintf(text, sizeof text, "%d:%d/%d:%s=%s:%d,%d,%d,%d:%d:%d:%d:%d", count.success, count.length,
                field.success, dataname, value, field.placement[0], field.placement[1], field.placement[2],
                field.placement[3], field.type, field.font != 0, field.fontSize, field.window != 0);
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 3, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

int32_t call(void* const* t) {
  char text[kMaxText + 1] = {};
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefFirstParam, 2, kMaxText, reinterpret_cast<uint8_t*>(text), t);
  if (std::strcmp(text, "stats") == 0) return liststats(t);
  if (std::strcmp(text, "named") == 0) return named(t);
  if (std::strcmp(text, "info") == 0) return info(t);
  if (std::strcmp(text, "define") == 0) return define(t);
  if (std::strcmp(text, "listinfo") == 0) return listinfo(t);
  if (std::strcmp(text, "fields") == 0) return fields(t);
  if (std::strcmp(text, "now") == 0) return now(t);
  if (std::strcmp(text, "push") == 0) return push(t);
  if (std::strcmp(text, "records") == 0) return records(t);
  if (std::strcmp(text, "work") == 0) return work(t);
  if (std::strcmp(text, "window") == 0) return window(t);
  if (std::strcmp(text, "fail") == 0) return kFailCode;
  if (std::strcmp(text, "no") == 0) return 1;
  if (std::strcmp(text, "bye") == 0) {
    slot<oldslot::UnloadHandler>(t, kOldUnloadHandler)(t);
    return 0;
  }
  int16_t count = 0;
  slot<oldslot::GetFldVal>(t, kOldGetFldVal)(kOldRefCount, 240, 2, reinterpret_cast<uint8_t*>(&count), t);
  for (char* c = text; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  const size_t n = std::strlen(text);
  text[n] = '/';
  text[n + 1] = static_cast<char>('0' + count % 10);
  text[n + 2] = 0;
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefFirstParam + 1, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

// The function sampleupper(text): the text upper-cased, as the result.
int32_t upperfunction(void* const* t) {
  char text[kMaxText + 1] = {};
  slot<oldslot::GetFuncParm>(t, kOldGetFuncParm)(kOldRefFirstParam, 2, kMaxText, reinterpret_cast<uint8_t*>(text), t);
  for (char* c = text; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefResult, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

// The command samplemark: "marked" into the line's field.
int32_t markcommand(void* const* t) {
  char text[] = "marked";
  slot<oldslot::SetFldVal>(t, kOldSetFldVal)(kOldRefCommandField, 2, reinterpret_cast<uint8_t*>(text), t);
  return 0;
}

constexpr int16_t kUpperFunction = 5001;
constexpr int16_t kMarkCommand = 5002;
// An event record whose first byte is this is taken (a key going down).
constexpr uint8_t kTakenEvent = 3;

}  // namespace

// The entry: exported under the name "main" (a C++ function may not be
// called main with these arguments). Loaded as an event handler it is shown
// events and takes those whose first byte is 3 (keys going down).
ZEMRA_EXPORT int32_t sampleextmain(int16_t message, int32_t* kept, void* const* table, const void* event)
    __asm__("main");
int32_t sampleextmain(int16_t message, int32_t* kept, void* const* table, const void* event) {
  if (kept) ++*kept;
  if (!table || reinterpret_cast<intptr_t>(table[0]) != kOldSlots) return 1;
  switch (message) {
    case kOldLoad:
    case kOldUnload: return 0;
    case kOldCall:
      if (event) return *static_cast<const uint8_t*>(event) == kTakenEvent ? 1 : 0;
      switch (slot<oldslot::GetPackageId>(table, kOldGetPackageId)(table)) {
        case kUpperFunction: return upperfunction(table);
        case kMarkCommand: return markcommand(table);
        default: return call(table);
      }
    default: return 0;
  }
}
