// Name indexes and attribute numbers of component declarations, the
// attribute tables of components, the property descriptor, and the check
// of a name against every library.

#include "plugins/compindex.h"

#include <memory>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "platform/ostext.h"
#include "sdk/extcomp.h"
#include "plugins/compcells.h"
#include "plugins/compmanager.h"

namespace {

// The ids of two methods that getAttributeTable lists by plain negative line, without the method
// offset, and that gGetPropertyFlags describes in a branch of their own.
constexpr int32_t kMethodStdA = -1000;
constexpr int32_t kMethodStdB = -1001;
constexpr int32_t kFlagHidden = 0x2000;
constexpr int32_t kFlagExtra = 0x1000;
constexpr int32_t kFlagReplacesStd = 0x800000;
constexpr int32_t kMaxObjectLinesSearched = 20;
// The two outcomes of looking a name up among the built-in ones: not found, or found.
// EXTgetPropertyTable takes 0 to mean that the line has not been looked up yet.
constexpr int32_t kNameChecked = 0x1;
constexpr int32_t kNameBuiltin = 0x2;

std::string upper(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(ostext::upperMacRoman(static_cast<unsigned char>(c)));
  return out;
}

std::string textat(lsttype* table, int32_t line) {
  // Lines count from 1; one outside the table reads as empty text here and as 0 in intat, so
  // callers need no range check.
  return line >= 1 && line <= qlist(table).linecnt() ? extcells::text(table, line, kElemColText) : std::string();
}

int32_t intat(lsttype* table, int32_t line, short col) {
  return line >= 1 && line <= qlist(table).linecnt() ? extcells::integer(table, line, col) : 0;
}

// Every built-in attribute name, each followed by "$" and the whole begun
// by one, built once.
const std::string& builtinnames() {
  static const std::string all = [] {
    // Element 0 holds the count, which is why the counting comes first and the loop starts at 1.
    attnums::ensureCounted(attnums::attnumall0);
    std::string s = "$";
    for (int i = 1; i <= attnums::attnumall0[0]; ++i) {
      str255 name;
      tqitemref::getanumtext(attnums::attnumall0[i], name);
      name.convcset(kCsetPlatform);
      std::string n(name.view());
      const size_t colon = n.find(':');
      if (colon != std::string::npos) n.resize(colon);
      if (!n.empty() && n[0] == '$') n.erase(0, 1);
      // With a "$" on both sides of each name, a search for "$" + name + "$" matches whole names
      // only: "$wid$" is not found in "$name$width$".
      s += n + "$";
    }
    return s;
  }();
  return all;
}

}  // namespace

std::string EXTnameKey(const std::string& text) {
  // "$color:The colour" becomes "color". The first character is dropped whatever it is, so the
  // text must carry its leading sign; EXTstripName, in contrast, drops only a "$".
  std::string key = text.substr(0, text.find(':'));
  if (!key.empty()) key.erase(0, 1);
  return key;
}

std::string EXTstripName(const std::string& name) {
  std::string n = name;
  if (!n.empty() && n[0] == '$') n.erase(0, 1);
  // The colons are looked for after the "$" is gone, so "$::size", "::size" and "$size" all end as
  // "size".
  if (n.size() >= 2 && n[0] == ':' && n[1] == ':') n.erase(0, 2);
  return n;
}

// ---------------------------------------------------------------- EXTindex

void EXTindex::addindex(const std::string& name, int32_t line) { mKeys.emplace(upper(name), entry{line, name}); }

bool EXTindex::findindex(const std::string& name, int32_t& line, bool anycase) const {
  const auto range = mKeys.equal_range(upper(name));
  // 0 stands for no match yet, which works because addLines only adds lines from 1 up.
  int32_t caseless = 0;
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.name == name) {
      line = it->second.line;
      return true;
    }
    if (!caseless) caseless = it->second.line;
  }
  if (anycase && caseless) {
    line = caseless;
    return true;
  }
  return false;
}

bool EXTindex::nextindex(int32_t& position, int32_t& line) const {
  // position counts entries from 0 and moves on only on success, so a caller can start at 0 and
  // repeat until false. The walk begins at the first entry on each call.
  if (position < 0 || position >= count()) return false;
  auto it = mKeys.begin();
  std::advance(it, position);
  line = it->second.line;
  ++position;
  return true;
}

// ---------------------------------------------------------------- EXTobjectIndex

EXTobjectIndex::~EXTobjectIndex() {
  delete mProperties;
  delete mMethods;
  // An index over an item's shared list must leave the list alone; only the table made for one
  // object, or copied by dup, is its own.
  if (mOwns) delete mTable;
}

void EXTobjectIndex::addLines(int32_t first, int32_t last, bool methods) {
  // An empty range creates no index, so properties() and methods() can be null and users have to
  // test them. A further call with the same kind adds to the index already there.
  if (first <= 0 || last < first) return;
  EXTindex*& index = methods ? mMethods : mProperties;
  if (!index) index = new EXTindex();
  for (int32_t line = first; line <= last; ++line) index->addindex(EXTnameKey(textat(mTable, line)), line);
}

int16_t EXTobjectIndex::findAttnum(std::string name) const {
  name = EXTstripName(name);
  int32_t line = 0;
  if (mProperties && mProperties->findindex(name, line, false)) return static_cast<int16_t>(-line);
  return 0;
}

const std::vector<int16_t>& EXTobjectIndex::getAttnums(const int16_t* builtin) {
  // The result is a member that the next call refills, so a caller that needs it longer must copy
  // it.
  mAttnums.clear();
  for (const int16_t* p = builtin; p && *p; ++p) mAttnums.push_back(*p);
  const int32_t lines = qlist(mTable).linecnt();
  for (int32_t line = 1; line <= lines; ++line)
    mAttnums.push_back(static_cast<int16_t>(mFirstMethod && line >= mFirstMethod ? -(line + kAttnumMethodBase) : -line));
  mAttnums.push_back(0);
  return mAttnums;
}

bool EXTobjectIndex::getString(int32_t line, std::string& text, bool name, bool desc) const {
  text.clear();
  if (line < 1 || line > qlist(mTable).linecnt()) return false;
  const std::string full = textat(mTable, line);
  const size_t colon = full.find(':');
  // name goes before desc when both are set. For "$color:The colour" they give "$color" and "The
  // colour"; without a colon the name is the whole text and the description is empty.
  if (name)
    text = full.substr(0, colon);
  else if (desc)
    text = colon == std::string::npos ? std::string() : full.substr(colon + 1);
  else
    text = full;
  return true;
}

EXTobjectIndex* EXTobjectIndex::dup() const {
  lsttype* table = mTable;
  // An owned table is copied, since each index deletes its own; a shared one is used by both.
  if (mOwns) {
    short err = 0;
    table = new lsttype(mTable, err);
  }
  auto* copy = new EXTobjectIndex(table, mOwns);
  copy->mFirstMethod = mFirstMethod;
  const int32_t lines = qlist(table).linecnt();
  for (int32_t line = 1; line <= lines; ++line) {
    const bool method = mFirstMethod && line >= mFirstMethod;
    int32_t found = 0;
    const std::string key = EXTnameKey(textat(table, line));
    const EXTindex* from = method ? mMethods : mProperties;
    // Only lines whose name the source index knows are added, because a shared table can hold
    // lines that were never part of this index.
    if (from && from->findindex(key, found, false)) copy->addLines(line, line, method);
  }
  return copy;
}

// ---------------------------------------------------------------- item indexes

void EXTCompItem::buildRamIndex(EXTCompElement* element) {
  // With an element its properties and methods are indexed; with null the library's functions are,
  // as methods. Both work on mList without owning it, so the line numbers are those of the item's
  // list.
  if (element) {
    auto* index = new EXTobjectIndex(mList, false);
    index->addLines(element->first(kElemProperties), element->last(kElemProperties), false);
    index->addLines(element->first(kElemMethods), element->last(kElemMethods), true);
    index->setFirstMethodLine(element->first(kElemMethods));
    element->setindex(index);
    return;
  }
  delete mFunctionIndex;
  mFunctionIndex = nullptr;
  // A library without functions keeps a null function index, which isValidNotation allows for.
  if (mFuncFirst == 0) return;
  mFunctionIndex = new EXTobjectIndex(mList, false);
  mFunctionIndex->addLines(mFuncFirst, mFuncLast, true);
  mFunctionIndex->setFirstMethodLine(mFuncFirst);
}

EXTobjectIndex* EXTCompItem::buildObjIndex(int32_t objectId, int32_t objectLine, uchar rebuild, intptr_t lparam) {
  // 1.
  if (!rebuild) {
    // Unless the caller insists on a rebuild, the library is asked whether the object has changed;
    // any answer but 0 discards the kept index.
    EXTCompInfo info(this, nullptr, nullptr, objectId);
    rebuild = call(nullptr, kCompObjectChanged, static_cast<uintptr_t>(objectId), lparam, &info) != 0 ? 1 : 0;
  }
  // 2.
  for (auto it = mObjectIndexes.begin(); it != mObjectIndexes.end(); ++it) {
    // Indexes are kept by the object's line, not its id. The item keeps the pointer it returns,
    // and a later rebuild for the same line deletes it, so callers should not hold on to it.
    if (it->first != objectLine) continue;
    if (!rebuild) return it->second;
    delete it->second;
    mObjectIndexes.erase(it);
    break;
  }
  // 3. The object's properties, then its methods, in a table of its own.
  auto* index = new EXTobjectIndex(EXTCompManager::newList(), true);
  int32_t first = 0, last = 0;
  getComponentLst(index->table(), objectId, kElemProperties, first, last, lparam);
  index->addLines(first, last, false);
  getComponentLst(index->table(), objectId, kElemMethods, first, last, lparam);
  index->addLines(first, last, true);
  // first now holds the start of the methods, as the second getComponentLst call overwrote it.
  // Properties have to be listed before methods, because lines from this one on are taken as
  // methods.
  index->setFirstMethodLine(first);
  // 4.
  mObjectIndexes.emplace_back(objectLine, index);
  return index;
}

// ---------------------------------------------------------------- attribute tables

const std::vector<int16_t>& EXTCompElement::getAttributeTable(EXTCompItem* item, uint8_t notationKind,
                                                              const std::vector<int16_t>& standard) {
  // A cleared mAttBuilt drops the tables of all notation kinds at once. After that each kind is
  // built on first request and kept, so a different standard list passed later for the same kind
  // has no effect.
  if (!mAttBuilt) mAttTables.clear();
  mAttBuilt = true;
  if (auto kept = mAttTables.find(notationKind); kept != mAttTables.end()) return kept->second;
  std::vector<int16_t>& built = mAttTables[notationKind];
  lsttype* table = item->elements();
  // 2.
  int32_t lineA = 0, lineB = 0;
  // A first line of 0 means the component has no such lines and ends the loop at once, here and in
  // the loops below.
  for (int32_t line = first(kElemMethods); line && line <= last(kElemMethods); ++line) {
    const int32_t id = intat(table, line, kElemColId);
    if (id == kMethodStdA) lineA = line;
    if (id == kMethodStdB) lineB = line;
  }
  // 3.
  bool extra = false;
  std::vector<int16_t> removed;
  for (int32_t line = first(kElemProperties); line && line <= last(kElemProperties); ++line) {
    const int32_t v = intat(table, line, kElemColType), id = intat(table, line, kElemColId);
    if (v & kFlagExtra) extra = true;
    // A property with this flag and a negative id takes a built-in attribute out of the standard
    // list: id -57 removes 57. The property itself is left out further down.
    if ((v & kFlagReplacesStd) && id < 0) removed.push_back(static_cast<int16_t>(-id));
  }
  // 4.
  for (int16_t n : standard) {
    if (n == 0) break;
    bool gone = false;
    for (int16_t r : removed) gone = gone || r == n;
    if (!gone) built.push_back(n);
  }
  // Listed as plain negative lines, these two pass through EXTgetPropertyTable as non-methods, so
  // the id found for the line is used instead of -1. B comes before A.
  if (lineB) built.push_back(static_cast<int16_t>(-lineB));
  if (lineA) built.push_back(static_cast<int16_t>(-lineA));
  // However many properties carry kFlagExtra, they share this single entry; the loop below skips
  // them one by one.
  if (extra) built.push_back(kAttnumExtraProperty);
  for (int32_t line = first(kElemProperties); line && line <= last(kElemProperties); ++line) {
    const int32_t v = intat(table, line, kElemColType), id = intat(table, line, kElemColId);
    if (v & (kFlagHidden | kFlagExtra | kFlagReplacesStd)) continue;
    // A negative id names a built-in attribute, so -57 is listed as 57; a property with a positive
    // id is listed by its negated line.
    built.push_back(static_cast<int16_t>(id <= 0 ? -id : -line));
  }
  for (int32_t line = first(kElemMethods); line && line <= last(kElemMethods); ++line) {
    if (intat(table, line, kElemColType) & kFlagHidden) continue;
    built.push_back(static_cast<int16_t>(-(line + kAttnumMethodBase)));
  }
  built.push_back(0);
  return built;
}

// ---------------------------------------------------------------- the descriptor

const EXTpropDescriptor& gGetPropertyFlags(int32_t id, int32_t nameClass, int32_t v) {
  // One descriptor serves all calls: the reference returned is overwritten by the next call, so
  // copy it to compare two properties.
  static EXTpropDescriptor curProp;
  curProp = EXTpropDescriptor{};
  // 1.
  curProp.flags = nameClass == kNameBuiltin ? 0x400 : 0;
  // 2. A method.
  if (id == -1) {
    curProp.options &= static_cast<uint8_t>(~0x3);
    curProp.editor = 12;
    curProp.tab = 9;
    curProp.flags |= 0x10;
    return curProp;
  }
  // 3. The tab.
  const uint32_t top = static_cast<uint32_t>(v) >> 28;
  curProp.tab = top >= 1 && top <= 7 ? static_cast<uint8_t>(top - 1) : top == 8 ? 8 : top == 9 ? 13 : 7;
  curProp.options &= static_cast<uint8_t>(~0x2);
  // 4.
  if (id == kMethodStdA || id == kMethodStdB) {
    curProp.valueFunction = kValExtComponent;
    curProp.options |= 1;
    curProp.editor = 1;
    curProp.flags |= 2;
    return curProp;
  }
  // 5. The editor kind.
  const uint32_t kind = (static_cast<uint32_t>(v) & 0x0f000000u) >> 24;
  struct editorkind {
    uint32_t kind;
    uint8_t editor;
    int16_t function;
  };
  static constexpr editorkind kKinds[] = {{1, 6, kValColor},     {8, 6, kValColor256},   {2, 10, kValIconId},
                                          {3, 7, kValPattern},   {4, 9, kValFontStyle},  {5, 8, kValLineStyle},
                                          {9, 15, kValCursorId}, {7, 9, kValExtSet}};
  for (const editorkind& k : kKinds)
    if (k.kind == kind) {
      curProp.editor = k.editor;
      curProp.valueFunction = k.function;
      curProp.options |= 1;
      return curProp;
    }
  if (kind == 6) {
    curProp.editor = 1;
    curProp.valueFunction = kValMultilineBox;
    curProp.options |= 1;
    curProp.flags |= 6;
    return curProp;
  }
  if (kind != 0) return curProp;
  // 6. By the data type.
  switch (v & 0xff) {
    case 22: curProp.editor = 4; break;
    case 25: curProp.editor = 3; break;
    case 26: curProp.editor = 2; break;
    default: curProp.editor = 1; break;
  }
  const bool constlist = (v & 0x40000) || (v & 0x80000);
  if (constlist) {
    curProp.editor = 5;
    curProp.flags |= 2;
  }
  bool valuelist = (v & 0x200) != 0;
  if (v & kExtFontProperty) {
    curProp.editor = 11;
    curProp.flags |= 1;
    valuelist = true;
  }
  // Tested after the constant list and the font, so its editor replaces theirs. With v = 0x40100,
  // a checked name that is not built in and kExtFontProperty clear, flags become 2 and then 0x103,
  // and the editor is 5.
  if (v & 0x100) {
    curProp.editor = 5;
    curProp.flags |= constlist ? 0x101 : 1;
    curProp.valueFunction = kValExtComponent;
  }
  if (v & 0x800) curProp.flags |= 0x10;
  if (valuelist) {
    curProp.options |= 1;
    curProp.valueFunction = kValExtComponent;
  } else {
    // Clears the bit even where the 0x100 case has just set a value function; only a value list or
    // a font property keeps it.
    curProp.options &= static_cast<uint8_t>(~1);
  }
  if (v & 0x400) curProp.flags |= 2;
  if (v & 0x8000) curProp.flags |= 8;
  if (v & 0x10000) curProp.flags |= 4;
  if (v & 0x400000) curProp.flags |= 0x80;
  return curProp;
}

const EXTpropDescriptor& EXTgetPropertyTable(EXTCompItem* item, int16_t n) {
  // 1.
  int32_t line = -n;
  if (line > kAttnumMethodBase) line -= kAttnumMethodBase;
  const bool method = -n > kAttnumMethodBase;
  // 2.
  int32_t nameClass = item->getElementFlags(line, 0);
  if (nameClass == 0) {
    std::string name;
    item->getElementName(line, name, 1, 0);
    if (!name.empty() && name[0] == '$') name.erase(0, 1);
    const std::string& all = builtinnames();
    nameClass = all.find("$" + name + "$") != std::string::npos ? kNameBuiltin : kNameChecked;
    // Storing the outcome with the line spares later calls the search through all built-in names.
    item->setElementFlags(line, nameClass);
  }
  // 3, 4.
  const int32_t id = method ? -1 : item->getIdFromListLn(line);
  const int32_t v = method ? 0 : item->getDataType(line, 0, 0, nullptr, nullptr);
  const EXTpropDescriptor& d = gGetPropertyFlags(id, nameClass, v);
  if (n != 0 && !method && isquorvel() && (item->getElementFlags(line, 1) & 0x2)) {
    // The cast is allowed because the descriptor behind the reference is not itself const. The bit
    // lasts only until gGetPropertyFlags is called again.
    const_cast<EXTpropDescriptor&>(d).options |= 1;
  }
  return d;
}

// ---------------------------------------------------------------- checking a name

bool EXTCompManager::isValidNotation(const std::string& given) {
  // True as soon as one library declares the name, as property, method or function, in any case.
  // Missing indexes are built on the way and kept, so the first check costs more than later ones.
  const std::string name = EXTstripName(given);
  for (EXTCompItem* it = mFirst; it; it = it->next()) {
    if (!(it->flags() & (kCompUsable | kCompStartup))) continue;
    int32_t line = 0;
    if (it->flags() & kCompObjectLists) {
      int32_t first = 0, last = 0;
      // With 20 object lines the objects are searched; with 21 they are passed over, as each may
      // need a call into the library and a new index. The functions and components are searched
      // either way.
      if (it->getObjectLns(0, first, last) && last - first + 1 <= kMaxObjectLinesSearched) {
        for (int32_t objline = first; objline <= last; ++objline) {
          EXTobjectIndex* index = it->buildObjIndex(it->getIdFromListLn(objline), objline, 0, 0);
          if ((index->properties() && index->properties()->findindex(name, line, true)) ||
              (index->methods() && index->methods()->findindex(name, line, true)))
            return true;
        }
      }
      if (!it->functionIndex()) it->buildRamIndex(nullptr);
      if (EXTobjectIndex* f = it->functionIndex(); f && f->methods() && f->methods()->findindex(name, line, true))
        return true;
    }
    for (EXTCompElement* e = it->firstElement(); e; e = e->next()) {
      if (!e->index()) it->buildRamIndex(e);
      EXTobjectIndex* index = e->index();
      if ((index->properties() && index->properties()->findindex(name, line, true)) ||
          (index->methods() && index->methods()->findindex(name, line, true)))
        return true;
    }
  }
  return false;
}
