#pragma once
// The catalogue's grouped entries: the built-in functions, predefined
// constants and events collected from their numbered texts into named
// groups, built once and shared by the catalogue and the function list of
// sys(204). A file of its own: the group building is the catalogue's, the
// function list only one of its readers.
//
// After the program's own texts come the old-style externals' functions,
// the functions, constants and events of the external component
// libraries installed, then the constants of the web client's component
// libraries.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"

// A member code of a component's element: its line plus this.
inline constexpr uint16_t kFNMcomponentMember = 0xC000;
// A member code of an old-style external's function: the offset of its
// entry in the external functions' entries plus this.
inline constexpr uint16_t kFNMexternalMember = 0x8000;

// The kind of a collection.
enum FNMtype : int16_t { kFNMfunctions = 0, kFNMconstants = 1, kFNMevents = 2 };

class EXTCompItem;

struct FNMgroup {
  str80 name;
  // The component library whose elements the group holds (null: the
  // program's own texts).
  EXTCompItem* component = nullptr;
  // A library of the web client: its members are constants by number.
  bool web = false;
  int16_t count = 0;     // members added so far
  int16_t capacity = 0;  // members found by the counting pass
  // Resource numbers, in the order found; from kFNMcomponentMember on a
  // line of the component's element table (of a web client's library, the
  // number of its constant).
  std::vector<uint16_t> members;
};

// One line of a group's item list: its text and its line value.
struct FNMitem {
  str255 text;
  int32_t value = 0;
};

class FNMgroupedResources {
 public:
  // Collects the texts first to last (for constants also 16009 to 16028;
  // the events' range is passed over by the constants) into groups sorted
  // by name. An entry that belongs to no group stops with the fatal
  // internal error 21041.
  FNMgroupedResources(int32_t first, int32_t last, FNMtype kind);

  FNMtype kind() const { return mKind; }
  const std::vector<FNMgroup>& groups() const { return mGroups; }
  // The entries of the groupNumber-th group (from 1, in sorted order) as
  // the catalogue's item list shows them: sorted ignoring case, without
  // repeated names; a function reads as its name in lower case and "(".
  // A number past the last group stops with 21041. Client only, a list
  // of functions holds only the built-in functions the web client runs.
  void loadItemList(std::vector<FNMitem>& list, int32_t groupNumber, bool clientOnly = false) const;
  // The resource of an item's line value: its text and description.
  int32_t resourceof(int32_t value) const;
  // The text of an old-style external function's entry ("group~name",
  // "~name" or "name"); client only, false unless the web client may run
  // it.
  static bool getExternalFunctionText(uint16_t code, std::string& text, bool clientOnly);
  // The description of an old-style external function named as its entry
  // names it, with "(" (for example "DATEADD("): the first of the texts
  // 30501 to 30599 (up to an empty one) that begins with the name; false,
  // and empty, when none does.
  static bool getExternalFunctionDesc(const std::string& name, std::string& text);

  // The three collections of the program, each made on first use, and
  // forgetting them (the components changed): each is made again when it
  // is next asked for.
  static const FNMgroupedResources& functions();
  // (The constants are made with each one's group name recorded as its
  // user information in the constants' definition.)
  static const FNMgroupedResources& constants();
  static const FNMgroupedResources& events();
  static void freeMemory();

 private:
  FNMgroup* findGroup(const strxxx& name);
  FNMgroup* addGroup(const strxxx& name);
  void addMember(FNMgroup& group, uint16_t code, bool counting);
  void addExternalFunctions(bool counting);
  void addExtCompRes(bool counting);
  void addComponentLines(EXTCompItem* item, const std::string& defaultname, int32_t first, int32_t last,
                         bool counting);
  void addWebCompRes(bool counting);
  // Records each constant's group name (but the group of text 16008's) as
  // its user information in the constants' definition.
  void setGroupsInConstantsRdef() const;
  void addResources(bool counting);
  void addRange(int32_t first, int32_t last, bool counting);
  void sortGroupList();

  FNMtype mKind;
  int32_t mFirst, mLast;
  std::vector<FNMgroup> mGroups;
  FNMgroup* mCurrent = nullptr;  // the group of the entry before, while building
};
