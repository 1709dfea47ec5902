// Publishing a library's tables, the parameter chain, the object chains,
// events and methods sent back into the program, and the design-mode
// queries of a visual component.

#include "sdk/publish.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "sdk/hostcalls.h"
#include "sdk/sdkres.h"

namespace {

constexpr int32_t kListType = 29;
constexpr int32_t kCharType = 21;
constexpr int32_t kLongType = 26;
constexpr int32_t kNameLength = 255;
constexpr int32_t kTextLength = 100000000;
constexpr int16_t kNoSubtype = 255;
// Columns of the lists made here: whole numbers of 32 bits, plain texts.
constexpr int16_t kLongSubtype = 0;
constexpr int16_t kTextSubtype = 0;
constexpr int32_t kVersionRes = 31020;
constexpr int32_t kTemplateRes = 2257;
constexpr int32_t kParamLabelRes = 31015;
constexpr int32_t kFirstEventRes = 27901;
constexpr int32_t kLastEventRes = 27999;
constexpr int32_t kStdEventBase = 27900;
constexpr int kWrapColumn = 75;
constexpr int kMaxEventRows = 240;
constexpr int kEventRowMargin = 6;
constexpr int32_t kFontsToSearch = 31;
constexpr int16_t kFontSize = 12;

// The result list of the call: the list of a record numbered 0, else a new
// list of the kind (made is then set).
EXTqlist* resultlist(EXTCompInfo* eci, listtype kind, bool& made, const char* columns = "") {
  made = false;
  if (tag_EXTParamInfo* p = ECOfindParamNum(eci, 0); p && p->value) {
    EXTfldval v(p->value);
    int32_t type = 0;
    v.getType(type);
    if (type == kListType)
      if (EXTqlist* list = v.getList(0)) return list;
  }
  made = true;
  auto* list = new (std::nothrow) EXTqlist(kind);
  // A list made here declares its columns ("c" text, "n" number, "l"
  // list), so that every cell keeps its type.
  for (const char* c = columns; list && *c; ++c)
    list->addCol(*c == 'c' ? kCharType : *c == 'l' ? kListType : kLongType,
                 *c == 'c' ? kTextSubtype : *c == 'l' ? kNoSubtype : kLongSubtype, *c == 'c' ? kTextLength : 0,
                 nullptr);
  return list;
}

// Attaches a list made here as the result and lets go of its wrapper.
void attach(EXTCompInfo* eci, EXTqlist* list, bool made) {
  if (!list) return;
  if (made) {
    EXTfldval value;
    value.setList(list, 1);
    ECOaddParam(eci, &value);
  }
  delete list;
}

void putlong(EXTqlist& list, int32_t row, int16_t col, int32_t n) {
  EXTfldval cell;
  if (list.getColValRef(row, col, cell, true)) cell.setLong(n);
}

void puttext(EXTqlist& list, int32_t row, int16_t col, const strxxx& s) {
  EXTfldval cell;
  if (list.getColValRef(row, col, cell, true)) cell.setChar(s, 0);
}

void name(HINSTANCEstruct* lib, int32_t res, strxxx& out) {
  out.setLength(0);
  if (res) RESloadString(lib, res, out);
}

// A resource-scoped open of the library's resource file.
struct resourceuse {
  HINSTANCEstruct* lib;
  explicit resourceuse(HINSTANCEstruct* l) : lib(l) {
    if (lib) RESopenResourceFork(lib);
  }
  ~resourceuse() {
    if (lib) REScloseResourceFork(lib);
  }
};

std::string sEventList;  // "+" and each standard event name with its closing "+"
bool sEventListMade = false;

void buildeventlist(HINSTANCEstruct* lib) {
  sEventList = "+";
  sEventListMade = true;
  if (!lib) return;
  for (int32_t id = kFirstEventRes; id <= kLastEventRes; ++id) {
    str255 s;
    if (RESloadString(lib, id, s) <= 0) continue;
    if (const int16_t t = s.pos('~')) s.deleet(1, t);
    const int16_t colon = s.pos(':');
    if (!colon) continue;
    s[colon] = '+';
    s.setLength(colon);
    s.deleet(1, 2);
    s.upps();
    sEventList.append(reinterpret_cast<const char*>(s.chars()), s.len());
  }
}

void appendrow(EXTqlist& list, const std::string& line) {
  const int32_t row = list.insertRow(0, nullptr, 0);
  if (row <= 0) return;
  str255 s(static_cast<int32_t>(line.size()), line.c_str());
  puttext(list, row, 1, s);
}

std::string tostd(const strxxx& s) { return std::string(reinterpret_cast<const char*>(s.chars()), s.len()); }

// The parameter name as written in an event method: before ":", the first
// letter upper case, "p" in front.
std::string paramname(HINSTANCEstruct* lib, const ECOparam& p) {
  str255 n;
  name(lib, p.nameRes, n);
  if (const int16_t colon = n.pos(':')) n.setLength(colon - 1);
  if (n.len()) n[1] = uppC(n[1]);
  return "p" + tostd(n);
}

intptr_t control(HWNDstruct* window, uint32_t code, intptr_t lParam) {
  return WNDsendMessage(window, kMsgCompControl, code, lParam);
}

// The chains of objects. One node per library instance, holding entries.
struct objentry {
  uintptr_t key;  // window or object id
  void* object;
  objentry* next;
};
struct libnode {
  intptr_t inst;
  objentry* first;
  libnode* next;
};
libnode* gEXTinstanceChain = nullptr;
libnode* gEXTinstanceChainBOBJ = nullptr;
libnode* gEXTobjectChain = nullptr;

void* findin(libnode* chain, intptr_t inst, uintptr_t key) {
  for (libnode* n = chain; n; n = n->next) {
    if (inst && n->inst != inst) continue;
    for (objentry* e = n->first; e; e = e->next)
      if (e->key == key) return e->object;
  }
  return nullptr;
}

void insertin(libnode*& chain, intptr_t inst, uintptr_t key, void* object) {
  libnode* node = chain;
  while (node && node->inst != inst) node = node->next;
  if (!node) {
    node = static_cast<libnode*>(ECOalloc(sizeof(libnode)));
    if (!node) return;
    node->inst = inst;
    node->next = chain;
    chain = node;
  }
  auto* e = static_cast<objentry*>(ECOalloc(sizeof(objentry)));
  if (!e) return;
  e->key = key;
  e->object = object;
  e->next = node->first;
  node->first = e;
}

void* removefrom(libnode*& chain, intptr_t inst, uintptr_t key) {
  for (libnode** link = &chain; *link; link = &(*link)->next) {
    libnode* node = *link;
    if (node->inst != inst) continue;
    for (objentry** el = &node->first; *el; el = &(*el)->next) {
      objentry* e = *el;
      if (e->key != key) continue;
      void* object = e->object;
      *el = e->next;
      ECOfree(e);
      if (!node->first) {
        *link = node->next;
        ECOfree(node);
      }
      return object;
    }
    return nullptr;
  }
  return nullptr;
}

libnode*& windowchain(uint32_t ident) {
  return (ident & kIdentBackground) ? gEXTinstanceChainBOBJ : gEXTinstanceChain;
}

}  // namespace

// ---------------------------------------------------------------- publishing

int32_t ECOreturnCompInfo(HINSTANCEstruct* lib, EXTCompInfo* eci, int16_t nameRes, int16_t count) {
  str255 n;
  name(lib, nameRes, n);
  EXTfldval value;
  value.setChar(n, 0);
  ECOaddParam(eci, &value);
  return count;
}

int32_t ECOreturnCompID(HINSTANCEstruct* lib, EXTCompInfo* eci, int16_t compId, int16_t flags) {
  if (compId == 0) return flags;
  str255 n;
  name(lib, compId, n);
  EXTfldval value;
  value.setChar(n, 0);
  ECOaddParam(eci, &value);
  eci->compid = compId;
  return flags;
}

int32_t ECOreturnIcon(HINSTANCEstruct* lib, EXTCompInfo* eci, int16_t pictureRes) {
  if (pictureRes == 0) return 0;
  void* bitmap = RESloadBitMap(lib, pictureRes);
  EXTfldval value;
  value.setNum(EXTaddressToNumber(bitmap), 0);
  ECOaddParam(eci, &value);
  return 1;
}

int32_t ECOreturnConstPrefix(HINSTANCEstruct* lib, EXTCompInfo* eci, int32_t prefixRes) {
  str255 prefix;
  RESloadString(lib, prefixRes, prefix);
  EXTfldval value;
  value.setChar(prefix, 0);
  ECOaddParam(eci, &value);
  return 1;
}

int32_t ECOreturnVersion(HINSTANCEstruct* lib) {
  str255 s;
  if (RESloadString(lib, kVersionRes, s) <= 0 || s.len() < 3 || std::memcmp(s.chars(), "VER", 3) != 0) return 0;
  s.deleet(1, 3);
  stripblank(s, 1, 1);
  const int16_t blank = s.pos(' ');
  if (!blank) return 0;
  str255 major;
  major.copy(s, 1, static_cast<int16_t>(blank - 1));
  int32_t ma = 0, mi = 0;
  if (!stringToQlong(major, ma)) ma = 0;
  s.deleet(1, blank);
  stripblank(s, 1, 1);
  if (const int16_t next = s.pos(' ')) s.setLength(next - 1);
  if (!stringToQlong(s, mi) || s.empty()) mi = 0;
  return static_cast<int32_t>((static_cast<uint32_t>(ma & 0xffff) << 16) | static_cast<uint32_t>(mi & 0xffff));
}

bool ECOsetCustomTabName(HINSTANCEstruct* lib, EXTCompInfo* eci, int32_t nameRes) {
  str255 n;
  if (RESloadString(lib, nameRes, n) <= 0) return false;
  EXTfldval value;
  value.setChar(n, 0);
  ECOaddParam(eci, &value);
  return true;
}

int32_t ECOreturnProperties(HINSTANCEstruct* lib, EXTCompInfo* eci, const ECOproperty* table, int16_t count) {
  bool made = false;
  EXTqlist* list = resultlist(eci, kListStandard, made, "ncnnnnn");
  if (!list) return 1;
  {
    resourceuse use(lib);
    for (int16_t i = 0; table && i < count; ++i) {
      const ECOproperty& p = table[i];
      const int32_t row = list->insertRow(0, nullptr, 0);
      if (row <= 0) continue;
      str255 n;
      name(lib, p.nameRes, n);
      putlong(*list, row, 1, p.id);
      puttext(*list, row, 2, n);
      putlong(*list, row, 3, p.type);
      putlong(*list, row, 4, p.flags);
      putlong(*list, row, 5, p.extended);
      putlong(*list, row, 6, p.firstConstant);
      putlong(*list, row, 7, p.lastConstant);
    }
  }
  attach(eci, list, made);
  return 1;
}

int32_t ECOreturnNamedMethods(EXTCompInfo* eci, const std::vector<ECOnamedMethod>& methods) {
  bool made = false;
  EXTqlist* list = resultlist(eci, kListStandard, made, "ncnnnl");
  if (!list) return 1;
  // The parameter rows: name, data type, flags and a further word. One
  // list, defined once, holds each method's rows in turn: every cell takes
  // a copy of it.
  EXTqlist params(kListStandard);
  params.addCol(kCharType, kTextSubtype, kNameLength, nullptr);
  for (int c = 0; c < 3; ++c) params.addCol(kLongType, kLongSubtype, 0, nullptr);
  for (const ECOnamedMethod& m : methods) {
    const int32_t row = list->insertRow(0, nullptr, 0);
    if (row <= 0) continue;
    putlong(*list, row, 1, m.id);
    puttext(*list, row, 2, str255(m.name.c_str()));
    putlong(*list, row, 3, m.returnType);
    putlong(*list, row, 4, m.flags);
    putlong(*list, row, 5, m.flags2);
    params.empty();
    for (const ECOnamedParam& p : m.params) {
      const int32_t prow = params.insertRow(0, nullptr, 0);
      if (prow <= 0) continue;
      puttext(params, prow, 1, str255(p.name.c_str()));
      putlong(params, prow, 2, p.type);
      putlong(params, prow, 3, p.flags);
      putlong(params, prow, 4, p.further);
    }
    EXTfldval cell;
    if (list->getColValRef(row, 6, cell, true)) cell.setList(&params, 0);
  }
  // The cells keep their own copies; the sub-list goes with its wrapper.
  params = qnil;
  attach(eci, list, made);
  return 1;
}

int32_t ECOreturnMethodEvents(HINSTANCEstruct* lib, EXTCompInfo* eci, const ECOmethodEvent* table, int16_t count) {
  std::vector<ECOnamedMethod> methods;
  {
    resourceuse use(lib);
    for (int16_t i = 0; table && i < count; ++i) {
      const ECOmethodEvent& m = table[i];
      str255 n;
      name(lib, m.nameRes, n);
      ECOnamedMethod named{m.id, std::string(reinterpret_cast<const char*>(n.chars()), n.len()), m.returnType,
                           m.flags, m.flags2, {}};
      for (int32_t k = 0; m.params && k < m.paramCount; ++k) {
        const ECOparam& p = m.params[k];
        str255 pn;
        name(lib, p.nameRes, pn);
        named.params.push_back({std::string(reinterpret_cast<const char*>(pn.chars()), pn.len()), p.type, p.flags,
                                p.further});
      }
      methods.push_back(std::move(named));
    }
  }
  return ECOreturnNamedMethods(eci, methods);
}

int32_t ECOreturnConstants(HINSTANCEstruct* lib, EXTCompInfo* eci, int32_t firstRes, int32_t lastRes) {
  bool made = false;
  EXTqlist* list = resultlist(eci, kListStandard, made, "nc");
  if (!list) return 1;
  {
    resourceuse use(lib);
    for (int32_t id = firstRes; id <= lastRes; ++id) {
      str255 n;
      if (RESloadString(lib, id, n) <= 0) continue;
      const int32_t row = list->insertRow(0, nullptr, 0);
      if (row <= 0) continue;
      putlong(*list, row, 1, id);
      puttext(*list, row, 2, n);
    }
  }
  attach(eci, list, made);
  return 1;
}

int32_t ECOreturnNamedObjects(EXTCompInfo* eci, const std::vector<ECOnamedObject>& objects) {
  bool made = false;
  EXTqlist* list = resultlist(eci, kListStandard, made, "ncnc");
  if (!list) return 1;
  for (const ECOnamedObject& o : objects) {
    const int32_t row = list->insertRow(0, nullptr, 0);
    if (row <= 0) continue;
    putlong(*list, row, 1, o.id);
    puttext(*list, row, 2, str255(o.name.c_str()));
    putlong(*list, row, 3, o.flags);
    puttext(*list, row, 4, str255(o.group.c_str()));
  }
  attach(eci, list, made);
  return 1;
}

int32_t ECOreturnObjects(HINSTANCEstruct* lib, EXTCompInfo* eci, const ECOobject* table, int16_t count) {
  std::vector<ECOnamedObject> objects;
  int32_t previousGroup = 0;
  for (int16_t i = 0; table && i < count; ++i) {
    const ECOobject& o = table[i];
    str255 n, group;
    name(lib, o.nameRes, n);
    // A group's name is given with the first object of it.
    if (o.groupRes != previousGroup) name(lib, o.groupRes, group);
    previousGroup = o.groupRes;
    objects.push_back({o.id, std::string(reinterpret_cast<const char*>(n.chars()), n.len()), o.flags,
                       std::string(reinterpret_cast<const char*>(group.chars()), group.len())});
  }
  return ECOreturnNamedObjects(eci, objects);
}

bool ECOisZemraEvent(HINSTANCEstruct* lib, strxxx& n) {
  if (!sEventListMade) buildeventlist(lib);
  str255 up(n);
  up.upps();
  const std::string key = "+" + tostd(up) + "+";
  return sEventList.find(key) != std::string::npos;
}

void ECOresetZemraEvents() {
  sEventList.clear();
  sEventListMade = false;
}

int32_t ECOreturnEventMethod(HINSTANCEstruct* lib, EXTCompInfo* eci, const ECOmethodEvent* events, int16_t count,
                             uint8_t withParams) {
  HINSTANCEstruct* dat = RESgetZemraDAT(eci);
  if (count <= 0 || !events || !lib || !dat) return 0;
  bool made = false;
  EXTqlist* list = resultlist(eci, kListStandard, made, "c");
  if (!list) return 1;
  str255 tmpl, label;
  RESloadString(dat, kTemplateRes, tmpl);
  RESloadString(dat, kParamLabelRes, label);
  int rows = 0;
  for (int16_t i = 0; i < count; ++i) {
    const ECOmethodEvent& ev = events[i];
    // 1. The name and its comment.
    std::string evname, comment;
    if (ev.id >= 0) {
      str255 n;
      name(lib, ev.nameRes, n);
      std::string full = tostd(n);
      const size_t colon = full.find(':');
      if (colon != std::string::npos) {
        if (withParams) comment = full.substr(colon + 1);
        full.resize(colon);
      }
      str255 base(static_cast<int32_t>(full.size()), full.c_str());
      if (ECOisZemraEvent(dat, base)) full.insert(0, "x");
      if (!full.empty()) full[0] = static_cast<char>(uppC(static_cast<uint8_t>(full[0])));
      evname = "ev" + full;
    } else {
      str255 n;
      if (RESloadString(dat, kStdEventBase - ev.id, n) > 0) {
        std::string full = tostd(n);
        const size_t tilde = full.find('~');
        if (tilde != std::string::npos) full.erase(0, tilde + 1);
        if (withParams) {
          std::string rest = full;
          for (int f = 0; f < 3; ++f) {
            const size_t c = rest.find(':');
            rest = c == std::string::npos ? std::string() : rest.substr(c + 1);
          }
          comment = rest;
        }
        const size_t colon = full.find(':');
        evname = colon == std::string::npos ? full : full.substr(0, colon);
      }
    }
    // 2. The line of the event.
    std::string line = tostd(tmpl) + " $ ";
    if (const size_t d = line.find('$'); d != std::string::npos) line.replace(d, 1, evname);
    if (withParams && !comment.empty()) line += " ;; " + comment;
    appendrow(*list, line);
    ++rows;
    // 3. The parameters.
    if (withParams && ev.paramCount > 0 && ev.params) {
      const std::string start = "; " + tostd(label) + ":";
      std::string pline = start;
      bool fresh = true;
      for (int32_t k = 0; k < ev.paramCount; ++k) {
        if (!fresh) pline += ",";
        pline += paramname(lib, ev.params[k]);
        fresh = false;
        if (static_cast<int>(pline.size()) > kWrapColumn && k + 1 < ev.paramCount) {
          appendrow(*list, pline);
          pline = start;
          fresh = true;
        }
      }
      appendrow(*list, pline);
      ++rows;
    }
    // 4, 5. An empty row; no more events past the row limit.
    appendrow(*list, std::string());
    if (rows + kEventRowMargin > kMaxEventRows) break;
    ++rows;
  }
  attach(eci, list, made);
  return 1;
}

int32_t ECOreturnEventMethod(HINSTANCEstruct* lib, EXTCompInfo* eci, int32_t firstRes) {
  bool made = false;
  EXTqlist* list = resultlist(eci, kListTexts, made);
  if (!list) return 1;
  {
    resourceuse use(lib);
    for (int32_t id = firstRes;; ++id) {
      str255 n;
      if (RESloadString(lib, id, n) <= 0) break;
      list->insertRow(0, &n, 0);
    }
  }
  attach(eci, list, made);
  return 1;
}

// ---------------------------------------------------------------- parameters

tag_EXTParamInfo* ECOaddParam(EXTCompInfo* eci, EXTfldval* value, int32_t firstWord, int16_t type, int32_t flags,
                              uint8_t number, intptr_t extraWord) {
  if (!eci) return nullptr;
  void* block = ECOalloc(sizeof(tag_EXTParamInfo));
  if (!block) return nullptr;
  auto* p = new (block) tag_EXTParamInfo;
  p->id = firstWord;
  p->type = flags | static_cast<int32_t>(type);
  p->number = number;
  p->second = extraWord;
  p->flags = kParmLibraryMade;
  if (value) {
    p->value = value->getFldVal();
    value->setOwns(0);
  }
  tag_EXTParamInfo** link = &eci->parms;
  while (*link) link = &(*link)->next;
  *link = p;
  return p;
}

int16_t ECOgetParamCount(EXTCompInfo* eci) {
  int16_t n = 0;
  while (n < 255 && ECOfindParamNum(eci, n + 1)) ++n;
  return n;
}

tag_EXTParamInfo* ECOfindParamNum(EXTCompInfo* eci, int32_t number) {
  if (!eci || number < 0 || number > 255) return nullptr;
  for (tag_EXTParamInfo* p = eci->parms; p; p = p->next)
    if (p->number == number) return p;
  return nullptr;
}

void ECOsetParameterChanged(EXTCompInfo* eci, int16_t number) {
  if (tag_EXTParamInfo* p = ECOfindParamNum(eci, number)) p->flags |= kParmChanged;
}

void ECOsetParameterKeepTableInstance(EXTCompInfo* eci, int16_t number) {
  if (tag_EXTParamInfo* p = ECOfindParamNum(eci, number)) p->flags |= kParmKeepTable;
}

int32_t ECOgetUParamValue(HWNDstruct* window) { return static_cast<int32_t>(control(window, kCtlUParamValue, 0)); }

bool ECOgetParamInfo(tag_EXTParamInfo* param, EXTparamInfo& info) {
  auto f = ECOslot<extslot::EcoGetParamInfo>(gECOcallbacks, kEcoGetParamInfo);
  if (!f || !param) return false;
  EXTparamTypeInfo raw{};
  if (!f(param, raw)) return false;
  info.type = raw.type;
  info.subtype = raw.subtype;
  info.length = raw.length;
  const uint8_t n = raw.name[2] < 255 ? raw.name[2] : 255;
  info.name.setbytes(raw.name + 3, n);
  return true;
}

// ---------------------------------------------------------------- object chains

intptr_t ECOlibInstance(EXTCompInfo* eci) { return eci ? reinterpret_cast<intptr_t>(eci->program) : 0; }

void ECOinsertObject(intptr_t inst, HWNDstruct* window, void* object, uint32_t ident) {
  threadCritical region;
  void* found = ECOfindObject(inst, window, ident);
  if (!found || (!window && found != object))
    insertin(windowchain(ident), inst, reinterpret_cast<uintptr_t>(window), object);
}

void ECOinsertObject(EXTCompInfo* eci, HWNDstruct* window, void* object, uint32_t ident) {
  ECOinsertObject(ECOlibInstance(eci), window, object, ident);
}

void* ECOfindObject(intptr_t inst, HWNDstruct* window, uint32_t ident) {
  threadCritical region;
  return findin(windowchain(ident), inst, reinterpret_cast<uintptr_t>(window));
}

void* ECOfindObject(EXTCompInfo* eci, HWNDstruct* window, uint32_t ident) {
  return ECOfindObject(ECOlibInstance(eci), window, ident);
}

void* ECOremoveObject(intptr_t inst, HWNDstruct* window, uint32_t ident) {
  threadCritical region;
  return removefrom(windowchain(ident), inst, reinterpret_cast<uintptr_t>(window));
}

void* ECOremoveObject(EXTCompInfo* eci, HWNDstruct* window, uint32_t ident) {
  return ECOremoveObject(ECOlibInstance(eci), window, ident);
}

void ECOinsertNVObject(intptr_t inst, uintptr_t id, void* object) {
  threadCritical region;
  if (!ECOfindNVObject(inst, id)) insertin(gEXTobjectChain, inst, id, object);
}

void* ECOfindNVObject(intptr_t inst, uintptr_t id) {
  threadCritical region;
  return findin(gEXTobjectChain, inst, id);
}

void* ECOremoveNVObject(intptr_t inst, uintptr_t id) {
  threadCritical region;
  return removefrom(gEXTobjectChain, inst, id);
}

// ---------------------------------------------------------------- calls into the program

uint8_t ECOcanSendEvent(HWNDstruct* window, int32_t eventId) {
  auto can = ECOslot<extslot::EcoCanSendEvent>(gECOcallbacks, kEcoCanSendEvent);
  return can && can(window, eventId) ? 1 : 0;
}

uint8_t ECOgetCrbFieldInfo(strxxx& name, const locptype* object, crbFieldInfo& info) {
  info = crbFieldInfo{};
  auto get = ECOslot<extslot::EcoGetCrbFieldInfo>(gECOcallbacks, kEcoGetCrbFieldInfo);
  return get && get(name, object, info) ? 1 : 0;
}

HWNDstruct* ECOconstructObject(HWNDstruct* parent, HWNDstruct* owner, qrect rect, const ECOobjProp& props) {
  auto make = ECOslot<extslot::EcoConstructObject>(gECOcallbacks, kEcoConstructObject);
  return make ? make(parent, owner, &rect, &props) : nullptr;
}

void ECOdestructObject(HWNDstruct* window) {
  if (auto end = ECOslot<extslot::EcoDestructObject>(gECOcallbacks, kEcoDestructObject)) end(window);
}

uint8_t ECOsendEvent(HWNDstruct* window, int32_t eventId, EXTfldval* params, int16_t count, uint8_t mode) {
  auto send = ECOslot<extslot::EcoCompEvent>(gECOcallbacks, kEcoCompEvent);
  if (!send) return 0;
  void* block = ECOalloc(sizeof(EXTCompInfo));
  if (!block) return 0;
  auto* eci = new (block) EXTCompInfo;
  for (int16_t i = 0; params && i < count; ++i) {
    const uint8_t owned = params[i].owns();
    ECOaddParam(eci, &params[i], 0, 0, 0, static_cast<uint8_t>(i + 1));
    params[i].setOwns(owned);
  }
  const uint8_t answer = send(window, eci, eventId, mode);
  // The callers' wrappers keep their values.
  for (tag_EXTParamInfo* p = eci->parms; p; p = p->next) p->value = nullptr;
  ECOmemoryDeletion(eci);
  ECOfree(block);
  return answer;
}

int16_t ECOdoMethodECI(objectinst* object, strxxx* methodName, EXTCompInfo* eci, uint8_t flag) {
  auto f = ECOslot<extslot::EcoDoMethod>(gECOcallbacks, kEcoDoMethod);
  return f ? f(object, methodName, eci, flag) : 1;
}

int16_t ECOdoMethod(objectinst* object, strxxx* methodName, EXTfldval* params, int16_t count, uint8_t flag,
                    EXTfldval* result) {
  void* block = ECOalloc(sizeof(EXTCompInfo));
  if (!block) return 1;
  auto* eci = new (block) EXTCompInfo;
  for (int16_t i = 0; params && i < count; ++i) ECOaddParam(eci, &params[i], 0, 0, 0, static_cast<uint8_t>(i + 1));
  tag_EXTParamInfo* res = nullptr;
  uint8_t resultOwned = 0;
  if (result) {
    resultOwned = result->owns();
    res = ECOaddParam(eci, result, 0, 0, 0, 0);
    if (res) res->flags &= static_cast<uint8_t>(~kParmLibraryMade);
  }
  const int16_t answer = ECOdoMethodECI(object, methodName, eci, flag);
  // The result record is unlinked first so that its value survives.
  if (res) {
    for (tag_EXTParamInfo** link = &eci->parms; *link; link = &(*link)->next)
      if (*link == res) {
        *link = res->next;
        break;
      }
    result->setOwns(resultOwned);
    ECOfree(res);
  }
  ECOmemoryDeletion(eci);
  ECOfree(block);
  return answer;
}

int16_t ECOgetFontIndex(HWNDstruct* window, EXTfldval& value) {
  int32_t type = 0;
  value.getType(type);
  if (type != kCharType) return static_cast<int16_t>(value.getLong());
  str255 want;
  value.getChar(want);
  want.upps();
  for (int16_t index = 1; index <= kFontsToSearch; ++index) {
    qfnt font;
    ECOgetFont(window, &font, index, kFontSize);
    uint8_t buffer[256] = {};
    GDIgetFontName(&font, buffer, 255);
    str255 fname(buffer);
    fname.upps();
    if (fname.compare(want) == 0) return index;
  }
  return 0;
}

objectinst* EXTobjinst(tqappfile* library, void* source, int16_t kind) {
  auto f = ECOslot<extslot::EcoNewObjInst>(gECOcallbacks, kEcoNewObjInst);
  return f ? f(library, source, kind) : nullptr;
}
objectinst* EXTobjinst(EXTCompInfo* eci) { return EXTobjinst(nullptr, eci, 0); }
objectinst* EXTobjinst(objectinst* object) { return EXTobjinst(nullptr, object, 1); }
objectinst* EXTobjinst(tqappfile* library, strxxx* className) { return EXTobjinst(library, className, 2); }

// ---------------------------------------------------------------- design-mode queries

bool ECOisDesign(HWNDstruct* window) { return control(window, kCtlIsDesign, 0) != 0; }
bool ECOisWndTop(HWNDstruct* window) { return control(window, kCtlIsDesign, 0) != 0; }
void ECOupdatePropInsp(HWNDstruct* window, int32_t propId) { control(window, kCtlUpdatePropInsp, propId); }
intptr_t ECOlistSetLineHeight(HWNDstruct* window, int32_t height) { return control(window, kCtlLineHeight, height); }
bool ECOhasFocus(HWNDstruct* window) { return control(window, kCtlHasFocus, 0) != 0; }
bool ECOsetCurField(HWNDstruct* window) { return control(window, kCtlSetCurField, 0) != 0; }
bool ECOisSetup(HWNDstruct* window) { return control(window, kCtlIsSetup, 0) != 0; }
bool ECOisZEMRAinTrueRuntime(HWNDstruct* window) { return control(window, kCtlIDEPresent, 0) == 0; }
void ECOhideTooltip(HWNDstruct* window) { control(window, kCtlHideTooltip, 0); }
bool ECOisSelected(HWNDstruct* window) { return control(window, kCtlIsSelected, 0) != 0; }
bool ECOisMultiSelected(HWNDstruct* window) { return control(window, kCtlIsMultiSelected, 0) != 0; }
bool ECOisShowNumber(HWNDstruct* window) { return control(window, kCtlShowNumber, 0) != 0; }
void ECOdrawNumber(HWNDstruct* window, HDCstruct* dc) {
  control(window, kCtlDrawNumber, reinterpret_cast<intptr_t>(dc));
}
void ECOdrawNumberEx(HWNDstruct* window, HDCstruct* dc, uint8_t flag) {
  control(window, flag ? kCtlDrawNumberEx : kCtlDrawNumber, reinterpret_cast<intptr_t>(dc));
}
void ECOdrawDesignName(HWNDstruct* window, HDCstruct* dc) {
  control(window, kCtlDrawDesignName, reinterpret_cast<intptr_t>(dc));
}
void ECOdrawMultiKnobs(HWNDstruct* window, HDCstruct* dc) {
  control(window, kCtlDrawKnobs, reinterpret_cast<intptr_t>(dc));
}
void ECOmarkModified(HWNDstruct* window, uint8_t modified) { control(window, kCtlMarkModified, modified ? 1 : 0); }
bool ECOgetToolTipRect(HWNDstruct* window, qrect* rect) {
  return WNDsendMessage(window, kMsgTooltipRect, 0, reinterpret_cast<intptr_t>(rect)) != 0;
}
void ECOexcludeToolTipRect(HWNDstruct* window, HDCstruct* dc) {
  qrect tip;
  if (!ECOgetToolTipRect(window, &tip)) return;
  WNDmapWindowRect(kWNDscreen, window, &tip);
  GDIexcludeClipRect(dc, &tip);
}
