#pragma once
// The catalog (window number 60): the IDE tool window from which a
// developer picks the names used in calculations and methods. Eight tabs
// (variables and file classes, schemas, queries, hash variables,
// constants, events, functions, string tables) each show a group list on
// the left and the chosen group's items on the right; a double click or
// Return on an item puts its name into the entry field being worked in in
// the window behind the catalog, at its selection. One catalog exists.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "library/fmtref.h"

class tqfEdit;

class tqfCatalog : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 60;
  static constexpr int32_t kTabs = 8;
  enum : int32_t { kTabStrip = 1, kGroups = 2, kItems = 3, kStatus = 4 };
  // The tabs.
  enum : int32_t {
    kTabVariables = 1,
    kTabSchemas = 2,
    kTabQueries = 3,
    kTabHashVariables = 4,
    kTabConstants = 5,
    kTabEvents = 6,
    kTabFunctions = 7,
    kTabStringTables = 8
  };

  // A group line: its text and what it stands for (a class, or a group of
  // the grouped texts by its number from 1).
  struct group {
    std::string text;
    fmtref cls{nullptr, 0};
    int32_t number = 0;
  };

  tqfCatalog();
  ~tqfCatalog() override;
  // The open catalog, or null.
  static tqfCatalog* find();

  // Shows a tab (1 to 8): its groups, the first one chosen.
  void settab(int32_t tab);
  int32_t tab() const { return mTab; }
  // Chooses a group line (from 1): the item list shows its items.
  void setgroup(int32_t line);
  const std::vector<group>& groups() const { return mGroups; }
  const std::vector<std::string>& items() const { return mItems; }
  // The text a chosen item puts into a method or calculation (a function
  // with its "(", a field with its file class's name).
  std::string nametext(int32_t item) const;
  // Puts item's name into the entry field being worked in behind the
  // catalog; false when there is none.
  bool sendname(int32_t item);
  // The entry field a name goes to (null: none).
  static tqfEdit* target();

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override;
  void runmenu(int32_t item) override { settab(item); }
  void windowDeleted() override;

 private:
  void makefields();
  void loadgroups();
  int32_t mTab = kTabFunctions;
  std::vector<group> mGroups;
  std::vector<std::string> mItems;
  std::vector<std::string> mDescriptions;
  int32_t mGroup = 0;
};

// Opens the catalog or brings it to the front. 0.
int16_t doCatalog();
