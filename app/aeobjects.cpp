// The scripting object model: the accessors that turn specifiers into
// tokens, and the cell, text, table and row objects that carry out the
// events sent to them.

#include "app/aeobjects.h"

#include <cstring>
#include <functional>
#include <map>

#include "app/aevents.h"
#include "app/qrtime.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "engine/method/clipfield.h"

namespace aevents {

using namespace aekey;

namespace {


constexpr uint32_t kCell = fourcc("ccel");
constexpr uint32_t kTextToken = fourcc("FTXt");
constexpr uint32_t kTable = fourcc("ctbl");
constexpr uint32_t kRow = fourcc("crow");
constexpr uint32_t kTextClass = fourcc("ctxt");
constexpr uint32_t kWord = fourcc("cwor");
constexpr uint32_t kChar = fourcc("cha ");
constexpr uint32_t kProp = fourcc("prop");
constexpr uint32_t kNullProp = fourcc("null");
constexpr uint32_t kSelection = fourcc("pBgH");
constexpr uint32_t kValueProp = fourcc("pVAL");
constexpr uint32_t kTypeProp = fourcc("ptyp");

constexpr uint32_t kFormIndex = fourcc("indx");
constexpr uint32_t kFormName = fourcc("name");
constexpr uint32_t kFormProp = fourcc("prop");
constexpr uint32_t kFormRange = fourcc("rang");
constexpr uint32_t kFormRel = fourcc("rele");
constexpr uint32_t kFormTest = fourcc("test");

constexpr int32_t kLastField = 255;
constexpr int32_t kLastSettable = 254;
constexpr int16_t kFindExact = 21;
constexpr char kHiddenName[] = "#???";

// --- tokens ---

template <class T>
void putraw(std::string& s, T v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
T getraw(const std::string& s, std::size_t at) {
  T v{};
  if (at + sizeof v <= s.size()) std::memcpy(&v, s.data() + at, sizeof v);
  return v;
}

struct celltoken {
  int32_t group = 0;
  int16_t item = 0;
  uint32_t prop = kNullProp;
};
struct texttoken {
  int32_t group = 0;
  int16_t item = 0;
  int16_t offset = 0;
  int16_t count = 0;
  uint32_t prop = kNullProp;
};

aedesc maketoken(const celltoken& t) {
  std::string s;
  putraw(s, t.group), putraw(s, t.item), putraw<int16_t>(s, 0), putraw(s, t.prop);
  return aedesc::bytes(kCell, s);
}
celltoken readcell(const aedesc& d) { return {getraw<int32_t>(d.data, 0), getraw<int16_t>(d.data, 4), getraw<uint32_t>(d.data, 8)}; }

aedesc maketoken(const texttoken& t) {
  std::string s;
  putraw(s, t.group), putraw(s, t.item), putraw(s, t.offset), putraw(s, t.count), putraw<int16_t>(s, 0), putraw(s, t.prop);
  return aedesc::bytes(kTextToken, s);
}
texttoken readtext(const aedesc& d) {
  return {getraw<int32_t>(d.data, 0), getraw<int16_t>(d.data, 4), getraw<int16_t>(d.data, 6),
          getraw<int16_t>(d.data, 8), getraw<uint32_t>(d.data, 12)};
}

aedesc tabletoken(int32_t fn) {
  std::string s;
  putraw(s, fn), putraw(s, kNullProp);
  return aedesc::bytes(kTable, s);
}
aedesc rowtoken(int32_t fn, int32_t row) {
  std::string s;
  putraw(s, fn), putraw(s, row), putraw(s, kNullProp);
  return aedesc::bytes(kRow, s);
}

fldfnxn refof(int32_t group, int16_t item) {
  fldfnxn ref;
  ref.set(defaultloc(), group, item);
  return ref;
}

bool cellvalue(int32_t group, int16_t item, std::string& text) {
  fldfnxn ref = refof(group, item);
  fldval v;
  if (dmcGetfval(ref, kCharacter, 0, v) != 0) return false;
  text = platformtext(v);
  return true;
}

bool hiddenname(fldfnxn& ref) {
  str255 name;
  dmcGetname(ref, 0, name);
  return name.view() == kHiddenName;
}

bool keyindex(const aedesc* key, int32_t& n) { return key && key->aslong(n); }

// --- accessors: (container token or null, form, key data) -> token ---

int16_t cellfromnull(uint32_t form, const aedesc* key, aedesc& token) {
  if (form == kFormIndex) {
    if (!key) return kAEErrNotHandled;
    if (key->type == kCell && key->data.size() == 12) {
      token = aedesc::bytes(kCell, key->data);
      return 0;
    }
    return kAEErrNotHandled;
  }
  if (form == kFormName) {
    std::string name;
    if (!key || !key->astext(name) || name.size() > 255) return kAEErrNoSuchObject;
    str255 n(name.c_str(), kCsetPlatform);
    n.convcset(kCsetNative);
    fldfnxn ref;
    if (!tqclientsvc::findname(defaultloc(), n, ref, 0)) return kAEErrNoSuchObject;
    token = maketoken(celltoken{ref.getfn1(), ref.getxn1(), kNullProp});
    return 0;
  }
  if (form == kFormProp || form == kFormRange || form == kFormRel || form == kFormTest) return 0;
  return kAEErrNotHandled;
}

int16_t tablefromnull(uint32_t form, const aedesc* key, aedesc& token) {
  if (form == kFormName) {
    std::string name;
    if (!key || !key->astext(name) || name.size() > 255) return kAEErrNoSuchObject;
    str255 n(name.c_str(), kCsetPlatform);
    n.convcset(kCsetNative);
    int32_t fn = 0;
    if (!dmrFindfilename(grtime().defaultapp(0), n, fn) || fn == 0) return kAEErrNoSuchObject;
    token = tabletoken(fn);
    return 0;
  }
  if (form == kFormIndex || form == kFormProp || form == kFormRange || form == kFormRel || form == kFormTest)
    return 0;
  return kAEErrNotHandled;
}

int16_t textfromcell(const aedesc& container, uint32_t form, const aedesc* key, aedesc& token) {
  int32_t n = 0;
  if (form != kFormIndex || !keyindex(key, n)) return kAEErrNotHandled;
  if (n != 1) return kAEErrNoSuchObject;
  const celltoken c = readcell(container);
  std::string text;
  if (!cellvalue(c.group, c.item, text)) return kAEErrNoSuchObject;
  token = maketoken(texttoken{c.group, c.item, 0, static_cast<int16_t>(std::min<size_t>(text.size(), 32767)), kNullProp});
  return 0;
}

int16_t wordfromtext(const aedesc& container, uint32_t form, const aedesc* key, aedesc& token) {
  int32_t n = 0;
  if (form != kFormIndex || !keyindex(key, n)) return kAEErrNotHandled;
  if (n != 1) return kAEErrNoSuchObject;
  const texttoken t = readtext(container);
  std::string text;
  if (!cellvalue(t.group, t.item, text)) return kAEErrNoSuchObject;
  const int32_t end = std::min<int32_t>(static_cast<int32_t>(text.size()), t.offset + t.count);
  int32_t k = t.offset;
  while (k < end && text[static_cast<size_t>(k)] != ' ') ++k;
  if (k == t.offset) return kAEErrNoSuchObject;
  token = maketoken(texttoken{t.group, t.item, t.offset, static_cast<int16_t>(k - t.offset), kNullProp});
  return 0;
}

int16_t charfromtext(const aedesc& container, uint32_t form, const aedesc* key, aedesc& token) {
  const texttoken t = readtext(container);
  if (form == kFormIndex) {
    int32_t n = 0;
    if (!keyindex(key, n)) return kAEErrNotHandled;
    std::string text;
    if (!cellvalue(t.group, t.item, text)) return kAEErrNoSuchObject;
    const int32_t len = static_cast<int32_t>(std::min<size_t>(text.size(), 32767));
    int32_t offset = 0;
    if (n >= 1 && n <= len) offset = n - 1;
    else if (n <= 0 && n >= -len) offset = len + n;
    else return kAEErrNoSuchObject;
    token = maketoken(texttoken{t.group, t.item, static_cast<int16_t>(offset), 1, kNullProp});
    return 0;
  }
  if (form == kFormRange) {
    if (!key || !key->isrecord()) return kAEErrWrongDataType;
    const aedesc* star = key->get(kStar);
    const aedesc* stop = key->get(kStop);
    if (!star || !stop) return kAEErrDescNotFound;
    aedesc a, b;
    if (int16_t e = resolve(*star, a)) return e;
    if (int16_t e = resolve(*stop, b)) return e;
    if (a.type != kTextToken || b.type != kTextToken) return kAEErrWrongDataType;
    const texttoken x = readtext(a), y = readtext(b);
    // A range whose stop lies before its start names nothing.
    if (y.offset < x.offset) return kAEErrNoSuchObject;
    token = maketoken(texttoken{t.group, t.item, x.offset, static_cast<int16_t>(y.offset - x.offset + 1), kNullProp});
    return 0;
  }
  return kAEErrNotHandled;
}

int16_t propfromtext(const aedesc& container, uint32_t form, const aedesc* key, aedesc& token) {
  uint32_t code = 0;
  if (form != kFormProp) return kAEErrNotHandled;
  if (!key || !key->ascode(code) || code != kSelection) return kAEErrNoSuchObject;
  texttoken t = readtext(container);
  t.prop = kSelection;
  token = maketoken(t);
  return 0;
}

int16_t rowfromtable(const aedesc& container, uint32_t form, const aedesc* key, aedesc& token) {
  if (form != kFormIndex) return kAEErrNotHandled;
  if (!key) return kAEErrDescNotFound;
  int32_t row = 0;
  if (key->type == kRow && key->data.size() == 12) row = getraw<int32_t>(key->data, 4);
  else if (!key->aslong(row)) return kAEErrWrongDataType;
  token = rowtoken(getraw<int32_t>(container.data, 0), row);
  return 0;
}

using accessor = std::function<int16_t(const aedesc& container, uint32_t form, const aedesc* key, aedesc& token)>;
struct accesskey {
  uint32_t want, container;
  bool operator<(const accesskey& o) const { return want != o.want ? want < o.want : container < o.container; }
};

const std::map<accesskey, accessor>& accessors() {
  static const std::map<accesskey, accessor> t = {
      {{kCell, aetype::kNull}, [](const aedesc&, uint32_t f, const aedesc* k, aedesc& out) { return cellfromnull(f, k, out); }},
      {{kProp, kCell}, [](const aedesc&, uint32_t f, const aedesc*, aedesc&) {
         return f == kFormProp ? kAEErrNoSuchObject : kAEErrNotHandled;
       }},
      {{kTextClass, kCell}, textfromcell},
      {{kWord, kTextToken}, wordfromtext},
      {{kChar, kTextToken}, charfromtext},
      {{kProp, kTextToken}, propfromtext},
      {{kTable, aetype::kNull}, [](const aedesc&, uint32_t f, const aedesc* k, aedesc& out) { return tablefromnull(f, k, out); }},
      {{kProp, kTable}, [](const aedesc&, uint32_t, const aedesc*, aedesc&) { return kAEErrNotHandled; }},
      {{kRow, kTable}, rowfromtable},
      {{kProp, kRow}, [](const aedesc&, uint32_t, const aedesc*, aedesc&) { return kAEErrNotHandled; }},
  };
  return t;
}

// --- the objects' events ---

int16_t cellevent(uint32_t id, const aedesc& token, const aeevent& ev, aereply& reply) {
  const celltoken c = readcell(token);
  fldfnxn ref = refof(c.group, c.item);
  if (!tqclientsvc::isvalid(ref)) return id == fourcc("doex") ? (reply.params.put(kDirect, aedesc::boolean(false)), 0)
                                                             : kAEErrNoSuchObject;
  finfotype info;
  if (id == fourcc("getd")) {
    uint32_t prop = c.prop;
    if (const aedesc* r = ev.params.get(kRtyp); r && r->type == kProp) r->ascode(prop);
    if (prop == kNullProp || prop == kValueProp) {
      fldval v;
      if (dmcGetfval(ref, 127, 255, v) != 0) return kAEErrNoSuchObject;
      reply.params.put(kDirect, aedesc::text(platformtext(v)));
    } else if (prop == kTypeProp) {
      dmcGetftyp(ref, info, nullptr);
      uint32_t t = aetype::kText;
      if (info.type == kBoolean) t = aetype::kBool;
      else if (info.type == kSequence || info.type == kInteger) t = aetype::kLong;
      else if (info.type == kNumber) t = aetype::kDouble;
      else if (info.type == kPicture) t = aetype::kPict;
      reply.params.put(kDirect, aedesc::code(aetype::kType, t));
    }
    return 0;
  }
  if (id == fourcc("setd")) {
    const aedesc* data = ev.params.get(kData);
    if (!data) return kAEErrDescNotFound;
    if (c.prop == kNullProp) {
      aeventtofnxn(data, ref);
      sqcredrawfield(ref, 1);
    }
    return 0;
  }
  if (id == fourcc("doex")) {
    if (c.prop == kNullProp) reply.params.put(kDirect, aedesc::boolean(true));
    return 0;
  }
  if (id == fourcc("dsiz")) {
    dmcGetftyp(ref, info, nullptr);
    reply.params.put(kDirect, aedesc::longint(info.length));
    return 0;
  }
  return kAEErrNotHandled;
}

int16_t textevent(uint32_t id, const aedesc& token, const aeevent& ev, aereply& reply) {
  const texttoken t = readtext(token);
  fldfnxn ref = refof(t.group, t.item);
  if (!tqclientsvc::isvalid(ref)) return kAEErrNoSuchObject;
  if (t.offset < 0 || t.count < 0) return kAEErrNoSuchObject;
  std::string text;
  if (id == fourcc("getd")) {
    if (hiddenname(ref) || t.prop != kNullProp) return kAEErrNoSuchObject;
    if (!cellvalue(t.group, t.item, text)) return kAEErrNoSuchObject;
    if (static_cast<size_t>(t.offset) + static_cast<size_t>(t.count) > text.size()) return kAEErrCorruptData;
    reply.params.put(kDirect, aedesc::text(text.substr(static_cast<size_t>(t.offset), static_cast<size_t>(t.count))));
    return 0;
  }
  if (id == fourcc("setd")) {
    const aedesc* data = ev.params.get(kData);
    if (!data) return kAEErrDescNotFound;
    if (t.prop == kNullProp) {
      std::string with;
      if (!data->astext(with)) return kAEErrWrongDataType;
      if (!cellvalue(t.group, t.item, text)) return kAEErrNoSuchObject;
      // Offsets beyond the value append: no negative count or gap is taken.
      const size_t at = std::min(text.size(), static_cast<size_t>(t.offset));
      const size_t after = std::min(text.size(), at + static_cast<size_t>(t.count));
      const std::string value = text.substr(0, at) + with + text.substr(after);
      fldval v;
      v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(value.data()), static_cast<int32_t>(value.size()), 0);
      if (dmcPutfval(ref, v) != 0) return kAEErrNotHandled;
      sqcredrawfield(ref, 1);
    }
    // The selection of a field showing the cell is the window layer's; a
    // selection set from outside is taken as no change here.
    return 0;
  }
  return kAEErrNotHandled;
}

// Runs f in a temporary transaction with the file's data mode 0, saving
// what it wrote when it answered 0.
template <class F>
int16_t intransaction(fldfnxn& table, uchar write, F f) {
  if (dmcBegintemptrans(1) != 0) return kAEErrNotHandled;
  dmdtype mode{};
  dmcGetdmd(table, mode, 0);
  dmcSetdmd(table, dmdtype{}, 0);
  if (write) dmcPreptrans(table, 1);
  const int16_t r = f();
  // What was written is kept only when the work answered no error.
  dmcFinishtrans(write && r == 0 ? 1 : 0, 0);
  dmcSetdmd(table, mode, 0);
  dmcEndtemptrans();
  return r;
}

// The data of the fields of a row: a list of their values.
aedesc rowdata(int32_t fn) {
  aedesc list = aedesc::list();
  for (int16_t k = 1; k <= kLastField; ++k) {
    fldfnxn f = refof(fn, k);
    if (!tqclientsvc::isvalid(f) || hiddenname(f)) continue;
    aedesc value;
    if (fnxntoaevent(f, value, nullptr) == 0) list.items.push_back(std::move(value));
  }
  return list;
}

int16_t putrowdata(int32_t fn, const aedesc* data) {
  const aedesc* inner = data && data->isrecord() ? data->get(kData) : nullptr;
  if (!inner || inner->type != aetype::kList) return kAEErrWrongDataType;
  size_t next = 0;
  for (int16_t k = 1; k <= kLastSettable && next < inner->items.size(); ++k) {
    fldfnxn f = refof(fn, k);
    if (!tqclientsvc::isvalid(f) || hiddenname(f)) continue;
    aeventtofnxn(&inner->items[next++], f);
  }
  return 0;
}

int16_t rowevent(uint32_t id, const aedesc& token, const aeevent& ev, aereply& reply) {
  const int32_t fn = getraw<int32_t>(token.data, 0);
  const int32_t row = getraw<int32_t>(token.data, 4);
  fldfnxn table = refof(fn, 0);
  if (!tqclientsvc::isvalid(table)) {
    fldfnxn first = refof(fn, 1);
    if (!tqclientsvc::isvalid(first)) return kAEErrNoSuchObject;
  }
  lastrow& last = lastserved();
  if (id == fourcc("getd")) {
    const uchar backwards = last.table == fn && row < last.row ? 1 : 0;
    return intransaction(table, 0, [&]() -> int16_t {
      int32_t seq = row;
      const int16_t r = dmcRsnfind(table, backwards, 1, seq);
      if (r != 0 && r != kFindExact) return kAEErrNoSuchObject;
      last = {fn, seq};
      aedesc rec = aedesc::record();
      rec.put(kId, aedesc::longint(seq));
      rec.put(kData, rowdata(fn));
      reply.params.put(kDirect, std::move(rec));
      return 0;
    });
  }
  if (id == fourcc("setd") || id == fourcc("delo")) {
    if (last.table != fn || last.row != row || row == 0) return kAEErrNotHandled;
    const bool del = id == fourcc("delo");
    return intransaction(table, 1, [&]() -> int16_t {
      int32_t seq = row;
      if (dmcRsnfind(table, 0, 1, seq) != kFindExact) return kAEErrNoSuchObject;
      if (del) return dmcDeleterec(table, 1) == 0 ? 0 : kAEErrNotHandled;
      if (int16_t e = putrowdata(fn, ev.params.get(kData))) return e;
      return dmcUpdateall(0, table, 1) == 0 ? 0 : kAEErrNotHandled;
    });
  }
  return kAEErrNotHandled;
}

int16_t tableevent(uint32_t id, const aedesc& token, const aeevent& ev, aereply& reply) {
  const int32_t fn = getraw<int32_t>(token.data, 0);
  fldfnxn table = refof(fn, 0);
  fldfnxn first = refof(fn, 1);
  const bool valid = tqclientsvc::isvalid(table) || tqclientsvc::isvalid(first);
  if (id == fourcc("doex")) {
    reply.params.put(kDirect, aedesc::boolean(valid));
    return 0;
  }
  if (id == fourcc("crel")) {
    if (!valid) return kAEErrNoSuchObject;
    uint32_t kind = 0;
    const aedesc* kocl = ev.params.get(kKocl);
    if (!kocl || !kocl->ascode(kind) || kind != kRow) return kAEErrNotHandled;
    return intransaction(table, 1, [&]() -> int16_t {
      if (int16_t e = putrowdata(fn, ev.params.get(kData))) return e;
      return dmcUpdateall(1, table, 1) == 0 ? 0 : kAEErrNotHandled;
    });
  }
  return kAEErrNotHandled;
}

}  // namespace

lastrow& lastserved() {
  static lastrow last;
  return last;
}

int16_t resolve(const aedesc& specifier, aedesc& token) {
  if (specifier.type != aetype::kObject) return kAEErrWrongDataType;
  const aedesc* want = specifier.get(kWant);
  const aedesc* form = specifier.get(kForm);
  const aedesc* from = specifier.get(kFrom);
  uint32_t w = 0, f = 0;
  if (!want || !want->ascode(w) || !form || !form->ascode(f)) return kAEErrWrongDataType;
  aedesc container;
  if (from && from->type == aetype::kObject) {
    if (int16_t e = resolve(*from, container)) return e;
  }
  const auto it = accessors().find({w, container.type});
  if (it == accessors().end()) return kAEErrNotHandled;
  token = aedesc();
  return it->second(container, f, specifier.get(kSeld), token);
}

int16_t GenericHandler(const aeevent& ev, aereply& reply) {
  aedesc token;
  const aedesc* direct = ev.params.get(kDirect);
  if (direct && direct->type == aetype::kObject) {
    if (int16_t e = resolve(*direct, token)) return e;
  } else if (const aedesc* insh = ev.params.get(kInsh)) {
    const aedesc* kobj = insh->isrecord() ? insh->get(kKobj) : nullptr;
    if (kobj) {
      if (int16_t e = resolve(*kobj, token)) return e;
    }
  } else if (!direct) {
    return kAEErrNotHandled;
  }
  if (token.type == kCell) return cellevent(ev.evid, token, ev, reply);
  if (token.type == kTextToken) return textevent(ev.evid, token, ev, reply);
  if (token.type == kRow) return rowevent(ev.evid, token, ev, reply);
  if (token.type == kTable) return tableevent(ev.evid, token, ev, reply);
  return kAEErrNotHandled;
}

aedesc tablebyname(const std::string& name) {
  aedesc specifier = cellspecifier(name);
  specifier.put(kWant, aedesc::code(aetype::kType, kTable));
  return specifier;
}

aedesc rowbyindex(const aedesc& table, int32_t row) {
  aedesc specifier = aedesc::record(aetype::kObject);
  specifier.put(kWant, aedesc::code(aetype::kType, kRow));
  specifier.put(kFrom, table);
  specifier.put(kForm, aedesc::code(aetype::kEnum, kFormIndex));
  specifier.put(kSeld, aedesc::longint(row));
  return specifier;
}

}  // namespace aevents
