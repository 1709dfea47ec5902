// The catalogue's grouped entries: two passes over the numbered texts (one
// counting the members of each group, one adding them), the groups sorted
// by name, and a group's entries as its item list shows them.

#include "ide/fnmgroups.h"

#include <algorithm>

#include "core/util/resources.h"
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
constexpr int32_t kFunctionsLast = 30499;
constexpr int32_t kConstantsBase = 31000;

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

void FNMgroupedResources::addMember(FNMgroup& group, int16_t code, bool counting) {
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
    addMember(*mCurrent, static_cast<int16_t>(n), counting);
  }
}

void FNMgroupedResources::addResources(bool counting) {
  mCurrent = nullptr;
  addRange(mFirst, mLast, counting);
  // Old-style externals would add their functions here; none is loaded.
  if (mKind == kFNMconstants) addRange(kMoreConstantsFirst, kMoreConstantsLast, counting);
  mCurrent = nullptr;
}

void FNMgroupedResources::sortGroupList() {
  std::stable_sort(mGroups.begin(), mGroups.end(),
                   [](const FNMgroup& a, const FNMgroup& b) { return a.name.compare(b.name) < 0; });
}

void FNMgroupedResources::loadItemList(std::vector<FNMitem>& list, int32_t groupNumber) const {
  list.clear();
  if (groupNumber < 1 || groupNumber > static_cast<int32_t>(mGroups.size())) gerror(kErrNoGroup);
  const FNMgroup& g = mGroups[static_cast<size_t>(groupNumber - 1)];
  for (const int16_t code : g.members) {
    FNMitem item;
    rstr(code, item.text);
    dropthrough(item.text, '~');
    cutbefore(item.text, ':');
    if (mKind == kFNMfunctions) {
      cutbefore(item.text, '(');
      item.text.convcase(0);
      item.text.concat('(', item.text.cset());
    }
    item.value = code - valuebase(mKind);
    // The list is sorted ignoring case and keeps no second line of a name.
    auto at = std::lower_bound(list.begin(), list.end(), item, [](const FNMitem& a, const FNMitem& b) {
      return a.text.compare(b.text, 1) < 0;
    });
    if (at != list.end() && at->text.compare(item.text, 1) == 0) continue;
    list.insert(at, item);
  }
}

const FNMgroupedResources& FNMgroupedResources::functions() {
  static const FNMgroupedResources collection(kFunctionsFirst, kFunctionsLast, kFNMfunctions);
  return collection;
}

int32_t FNMgroupedResources::resourceof(int32_t value) const { return value + valuebase(mKind); }
