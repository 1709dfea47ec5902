// The catalogue's grouped entries: two passes over the numbered texts (one
// counting the members of each group, one adding them), the groups sorted
// by name, and a group's entries as its item list shows them.

#include "ide/fnmgroups.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "engine/calc/cecheck.h"
#include "engine/notation/linktab.h"
#include "platform/bundle.h"
#include "plugins/oldext.h"
#include "plugins/compmanager.h"
#include "platform/errors.h"

namespace {

constexpr int16_t kErrNoGroup = 21041;
constexpr int16_t kErrTooManyMembers = 21042;
// Texts that the constants add after their own range.
constexpr int32_t kMoreConstantsFirst = 16009;
constexpr int32_t kMoreConstantsLast = 16028;
// The events' texts, inside the constants' range but not constants.
constexpr int32_t kEventsFirst = 31900;
constexpr int32_t kEventsLast = 32049;
constexpr int32_t kFunctionsFirst = 30000;
// The descriptions of the old-style externals' functions.
constexpr int32_t kExternalDescFirst = 30501, kExternalDescLast = 30599;
constexpr int32_t kFunctionsLast = 30499;
constexpr int32_t kConstantsBase = 31000;
constexpr int32_t kConstantsFirst = 31001, kConstantsLast = 32767;
// A standard event of a component (a negative id) is named by its text.
constexpr int32_t kStandardEventText = 31900;
// The element lines a member code of a component can name.
constexpr uint16_t kComponentLineMask = 0x3FFF;
// What a web client's library's group names start with.
constexpr int32_t kResWebClientPrefix = 21046;
constexpr char kWebClientSuffix[] = ".webclient";
// The constants group whose name no constant records as its own.
constexpr int32_t kResUngroupedConstants = 16008;
// The group of the functions of an external that names none.
constexpr int32_t kResExternalsGroup = 21030;
// The part of the external functions' entries that is read.
constexpr size_t kExternalEntriesRead = 0x7FFF;
// The only external functions the web client runs.
constexpr int32_t kClientExternalA = 200271002, kClientExternalB = 200271004;

// What a resource number less is an item's line value.
int32_t valuebase(FNMtype kind) { return kind == kFNMfunctions ? kFunctionsFirst : kConstantsBase; }

// Cuts s before the first ch (nothing when it has none).
void cutbefore(strxxx& s, uchar ch) {
  const short at = s.pos(ch, s.cset());
  if (at > 0) s.setlen(at - 1);
}

// Removes everything up to and including the first ch.
void dropthrough(strxxx& s, uchar ch) {
  const short at = s.pos(ch, s.cset());
  if (at > 0) s.deleet(1, at);
}

}  // namespace

FNMgroupedResources::FNMgroupedResources(int32_t first, int32_t last, FNMtype kind)
    : mKind(kind), mFirst(first), mLast(last) {
  addResources(true);
  for (FNMgroup& g : mGroups) g.members.reserve(static_cast<size_t>(g.capacity));
  addResources(false);
  sortGroupList();
}

FNMgroup* FNMgroupedResources::findGroup(const strxxx& name) {
  for (FNMgroup& g : mGroups)
    if (g.name.compare(name) == 0) return &g;
  return nullptr;
}

FNMgroup* FNMgroupedResources::addGroup(const strxxx& name) {
  mGroups.emplace_back();
  mGroups.back().name = name;
  return &mGroups.back();
}

void FNMgroupedResources::addMember(FNMgroup& group, uint16_t code, bool counting) {
  if (counting) {
    group.capacity++;
    return;
  }
  if (group.count >= group.capacity) gerror(kErrTooManyMembers);
  group.members.push_back(code);
  group.count++;
}

void FNMgroupedResources::addRange(int32_t first, int32_t last, bool counting) {
  for (int32_t n = first; n <= last; n++) {
    if (mKind == kFNMconstants && n >= kEventsFirst && n <= kEventsLast) continue;
    str255 text;
    rstr(n, text);
    if (text.empty()) continue;
    const short tilde = text.pos('~', text.cset());
    if (tilde > 0) {
      str80 name;
      name.set(text.chars(), static_cast<short>(tilde - 1), text.cset());
      cutbefore(name, '!');
      if (name.empty() && mKind != kFNMevents) continue;
      // The pointers into the groups move when a group is added, so the
      // current group is found again by name.
      FNMgroup* g = findGroup(name);
      if (!g) g = addGroup(name);
      mCurrent = g;
    } else if (!mCurrent) {
      gerror(kErrNoGroup);
    }
    addMember(*mCurrent, static_cast<uint16_t>(n), counting);
  }
}

void FNMgroupedResources::addResources(bool counting) {
  mCurrent = nullptr;
  addRange(mFirst, mLast, counting);
  if (mKind == kFNMfunctions) addExternalFunctions(counting);
  if (mKind == kFNMconstants) addRange(kMoreConstantsFirst, kMoreConstantsLast, counting);
  addExtCompRes(counting);
  addWebCompRes(counting);
  mCurrent = nullptr;
}

namespace {

// The old-style externals' functions, an entry each: a length byte and
// the text, "~" and the name for the first function of an external (the
// externals name no group of their own), the name alone for the others.
// Made again from the externals installed when a functions collection is
// built.
std::string gFNMexternalFunctions;

void makeExternalFunctions() {
  gFNMexternalFunctions.clear();
  for (const auto& external : oldext::items()) {
    bool first = true;
    for (const ExtCommand& c : external->commands) {
      if (!c.function) continue;
      std::string text = (first ? "~" : "") + c.name;
      first = false;
      if (text.size() > 255) text.resize(255);
      gFNMexternalFunctions += static_cast<char>(text.size());
      gFNMexternalFunctions += text;
    }
  }
}

}  // namespace

void FNMgroupedResources::addExternalFunctions(bool counting) {
  if (counting) makeExternalFunctions();
  const std::string& entries = gFNMexternalFunctions;
  const size_t end = std::min(entries.size(), kExternalEntriesRead);
  for (size_t at = 0; at < end; at += 1 + static_cast<uint8_t>(entries[at])) {
    const std::string text = entries.substr(at + 1, static_cast<uint8_t>(entries[at]));
    const size_t tilde = text.find('~');
    if (tilde == 0) {
      str255 name;
      rstr(kResExternalsGroup, name, kCsetPlatform);
      const str80 groupname(name);
      mCurrent = findGroup(groupname);
      if (mCurrent == nullptr) mCurrent = addGroup(groupname);
    } else if (tilde != std::string::npos) {
      const str80 groupname(text.substr(0, tilde).c_str(), kCsetPlatform);
      mCurrent = findGroup(groupname);
      if (mCurrent == nullptr) mCurrent = addGroup(groupname);
    } else if (mCurrent == nullptr) {
      gerror(kErrNoGroup);
    }
    addMember(*mCurrent, static_cast<uint16_t>(kFNMexternalMember + at), counting);
  }
  mCurrent = nullptr;
}

bool FNMgroupedResources::getExternalFunctionText(uint16_t code, std::string& text, bool clientOnly) {
  text.clear();
  const size_t at = code & ~kFNMexternalMember & 0xFFFF;
  if (code < kFNMexternalMember || code >= kFNMcomponentMember || at >= gFNMexternalFunctions.size()) return false;
  text = gFNMexternalFunctions.substr(at + 1, static_cast<uint8_t>(gFNMexternalFunctions[at]));
  if (!clientOnly) return true;
  const size_t tilde = text.find('~');
  const int32_t id = oldext::commandid(tilde == std::string::npos ? text : text.substr(tilde + 1), true);
  return id == kClientExternalA || id == kClientExternalB;
}

bool FNMgroupedResources::getExternalFunctionDesc(const std::string& name, std::string& text) {
  text.clear();
  if (name.empty()) return false;
  for (int32_t n = kExternalDescFirst; n <= kExternalDescLast; ++n) {
    str255 t;
    rstr(n, t, kCsetPlatform);
    if (t.empty()) break;
    if (t.view().substr(0, name.size()) == name) {
      text.assign(t.view());
      return true;
    }
  }
  return false;
}

namespace {

// The text of an element line: its name, a standard event's text for an
// event of a negative id.
std::string elementtext(EXTCompItem* item, int32_t line, FNMtype kind) {
  if (kind == kFNMevents) {
    const int32_t id = item->getIdFromListLn(line);
    if (id < 0) {
      str255 t;
      rstr(kStandardEventText - id, t, kCsetPlatform);
      return std::string(t.view());
    }
  }
  std::string text;
  item->getElementName(line, text, 0, 0);
  return text;
}

}  // namespace

void FNMgroupedResources::addComponentLines(EXTCompItem* item, const std::string& defaultname, int32_t first,
                                            int32_t last, bool counting) {
  mCurrent = nullptr;
  for (int32_t line = first; line > 0 && line <= last && line <= kComponentLineMask; ++line) {
    const std::string text = elementtext(item, line, mKind);
    const size_t tilde = text.find('~');
    std::string group;
    if (tilde != std::string::npos) {
      // "part~entry": the part names a group of the library's (alone when
      // it starts with "-").
      std::string part = text.substr(0, tilde);
      if (const size_t bang = part.find('!'); bang != std::string::npos) part.resize(bang);
      group = !part.empty() && part[0] == '-' ? part.substr(1) : defaultname + "-" + part;
    } else if (mCurrent == nullptr) {
      group = defaultname;
    }
    if (!group.empty()) {
      const str80 name(group.c_str(), kCsetPlatform);
      FNMgroup* g = findGroup(name);
      if (g == nullptr) g = addGroup(name);
      g->component = item;
      mCurrent = g;
    }
    addMember(*mCurrent, static_cast<uint16_t>(kFNMcomponentMember + line), counting);
  }
}

void FNMgroupedResources::addExtCompRes(bool counting) {
  if (gEXTCompManager == nullptr) return;
  for (EXTCompItem* item = gEXTCompManager->first(); item != nullptr; item = item->next()) {
    if (item->flags() & kCompHidden) continue;
    int32_t first = 0, last = 0;
    if (mKind == kFNMfunctions) item->getObjectLns(1, first, last);
    if (mKind == kFNMconstants) item->getConstantLns(first, last);
    if (mKind != kFNMevents) {
      addComponentLines(item, item->libname(), first, last, counting);
      continue;
    }
    // Each control's events make a group of the control's name; one that
    // another library has already is told apart by this library's name.
    for (EXTCompElement* e = item->firstElement(); e != nullptr; e = e->next()) {
      if (e->name().empty() || e->first(kElemEvents) <= 0) continue;
      std::string name = e->name();
      const FNMgroup* other = findGroup(str80(name.c_str(), kCsetPlatform));
      if (other != nullptr && other->component != item) name += "-" + item->libname();
      addComponentLines(item, name, e->first(kElemEvents), e->last(kElemEvents), counting);
    }
  }
}

namespace {

// The program's predefined constants, with the component libraries'.
rdeftype* constantsdef() {
  rdeftype* def = nullptr;
  return dmcGetffmt(locptype(), notlinktab::kConstants, def) ? def : nullptr;
}

// The constant a text of a web library's bundle declares
// ("[part~]name:number:..."), when the program took it as the library's:
// one of that name whose description is the rest of the text. 0: none.
short webconstant(rdeftype* def, std::string_view text) {
  const size_t tilde = text.find('~');
  const std::string_view t = tilde == std::string_view::npos ? text : text.substr(tilde + 1);
  const size_t colon = t.find(':');
  if (colon == std::string_view::npos || colon == 0) return 0;
  short n = 0;
  if (!def->findname(str255(std::string(t.substr(0, colon)).c_str(), kCsetPlatform), n, 0) || n <= 0) return 0;
  str255 desc;
  def->getdesc(n, desc);
  if (n > kComponentLineMask || desc.view() != t.substr(colon + 1)) return 0;
  return n;
}

// The bundles of the web client's component folder, sorted by path.
std::vector<std::string> webbundles() {
  std::vector<std::string> out;
  std::string folder;
  if (!EXTCompManager::webComponentFolder(folder)) return out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == kWebClientSuffix) out.push_back(it->path().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

void FNMgroupedResources::addWebCompRes(bool counting) {
  // The web client's libraries give the program their constants alone,
  // each library named by its bundle.
  if (mKind != kFNMconstants || gEXTCompManager == nullptr) return;
  rdeftype* def = constantsdef();
  if (def == nullptr) return;
  str255 prefix;
  rstr(kResWebClientPrefix, prefix, kCsetPlatform);
  for (const std::string& path : webbundles()) {
    qbundle bundle;
    if (!bundle.create(path)) continue;
    FNMgroup* group = nullptr;
    for (const auto& [key, text] : bundle.localizedstrings()) {
      const short n = webconstant(def, text);
      if (n == 0) continue;
      if (group == nullptr) {
        const std::string name = std::string(prefix.view()) + std::filesystem::path(path).stem().string();
        const str80 groupname(name.c_str(), kCsetPlatform);
        group = findGroup(groupname);
        if (group == nullptr) group = addGroup(groupname);
        group->web = true;
      }
      addMember(*group, static_cast<uint16_t>(kFNMcomponentMember + n), counting);
    }
  }
}

void FNMgroupedResources::sortGroupList() {
  std::stable_sort(mGroups.begin(), mGroups.end(),
                   [](const FNMgroup& a, const FNMgroup& b) { return a.name.compare(b.name) < 0; });
}

void FNMgroupedResources::loadItemList(std::vector<FNMitem>& list, int32_t groupNumber, bool clientOnly) const {
  list.clear();
  if (groupNumber < 1 || groupNumber > static_cast<int32_t>(mGroups.size())) gerror(kErrNoGroup);
  const FNMgroup& g = mGroups[static_cast<size_t>(groupNumber - 1)];
  rdeftype* constants = g.web ? constantsdef() : nullptr;
  for (const uint16_t code : g.members) {
    FNMitem item;
    const bool component = code >= kFNMcomponentMember;
    const bool external = !component && code >= kFNMexternalMember;
    std::string externaltext;
    if (external) {
      if (!getExternalFunctionText(code, externaltext, clientOnly)) continue;
    } else if (clientOnly && mKind == kFNMfunctions &&
               (component || !isFunctionCEvalid(static_cast<short>(code - valuebase(mKind))))) {
      // The web client has none of the components' functions.
      continue;
    }
    if (external) {
      item.text = str255(externaltext.c_str(), kCsetPlatform);
    } else if (g.web) {
      if (constants == nullptr) continue;
      constants->getname(static_cast<short>(code & kComponentLineMask), item.text);
    } else if (component) {
      if (!EXTCompItem::alive(g.component)) continue;
      item.text = str255(elementtext(g.component, code & kComponentLineMask, mKind).c_str(), kCsetPlatform);
    } else {
      rstr(code, item.text);
    }
    dropthrough(item.text, '~');
    cutbefore(item.text, ':');
    if (mKind == kFNMfunctions) {
      if (component || external) {
        if (item.text.len() > 0 && item.text.chars()[0] == '=') item.text.deleet(1, 1);
      } else {
        cutbefore(item.text, '(');
        item.text.convcase(0);
      }
      item.text.concat('(', item.text.cset());
    }
    // A component's or external's entry keeps its code, a negative line
    // value.
    item.value = component || external ? static_cast<int16_t>(code) : code - valuebase(mKind);
    // The list is sorted ignoring case and keeps no second line of a name.
    auto at = std::lower_bound(list.begin(), list.end(), item, [](const FNMitem& a, const FNMitem& b) {
      return a.text.compare(b.text, 1) < 0;
    });
    if (at != list.end() && at->text.compare(item.text, 1) == 0) continue;
    list.insert(at, item);
  }
}

namespace {

// The program's three collections, made when first asked for.
std::unique_ptr<FNMgroupedResources> sCollections[3];

const FNMgroupedResources& collection(FNMtype kind, int32_t first, int32_t last) {
  std::unique_ptr<FNMgroupedResources>& held = sCollections[kind];
  if (!held) held = std::make_unique<FNMgroupedResources>(first, last, kind);
  return *held;
}

}  // namespace

const FNMgroupedResources& FNMgroupedResources::functions() {
  return collection(kFNMfunctions, kFunctionsFirst, kFunctionsLast);
}
const FNMgroupedResources& FNMgroupedResources::constants() {
  const bool made = sCollections[kFNMconstants] != nullptr;
  const FNMgroupedResources& c = collection(kFNMconstants, kConstantsFirst, kConstantsLast);
  if (!made) c.setGroupsInConstantsRdef();
  return c;
}

void FNMgroupedResources::setGroupsInConstantsRdef() const {
  rdeftype* def = constantsdef();
  if (def == nullptr) return;
  str255 skipped;
  rstr(kResUngroupedConstants, skipped, kCsetPlatform);
  std::vector<FNMitem> items;
  for (size_t g = 0; g < mGroups.size(); ++g) {
    str80 name(mGroups[g].name);
    name.convcset(kCsetPlatform);
    if (!skipped.empty() && std::string(name.view()) == std::string(skipped.view())) continue;
    loadItemList(items, static_cast<int32_t>(g + 1));
    fldval group;
    group.setchar(mGroups[g].name, 0);
    for (const FNMitem& item : items) {
      short n = 0;
      if (def->findname(item.text, n, 1) && n > 0) def->setuserinfo(n, group);
    }
  }
}
const FNMgroupedResources& FNMgroupedResources::events() { return collection(kFNMevents, kEventsFirst, kEventsLast); }

void FNMgroupedResources::freeMemory() {
  for (std::unique_ptr<FNMgroupedResources>& held : sCollections) held.reset();
}

int32_t FNMgroupedResources::resourceof(int32_t value) const {
  // A component's entry has no text of the program's.
  return value < 0 ? 0 : value + valuebase(mKind);
}
