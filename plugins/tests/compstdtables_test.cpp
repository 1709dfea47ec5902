// The standard tables of component-driven objects: each built-in kind its
// own, a report's picture and plain components theirs, web libraries
// theirs; every table ends with 0.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/compstdtables.h"

namespace {

// Copies the entries up to the closing 0, which is left out, so {25, 441, 0} gives two numbers. A
// null table gives an empty vector. The 0 is the only stop, so a table without one would be read
// past its end.
std::vector<int16_t> numbers(const int16_t* table) {
  std::vector<int16_t> out;
  for (const int16_t* n = table; n != nullptr && *n != 0; ++n) out.push_back(*n);
  return out;
}

TEST(ComponentTables, EachObjectGetsTheTableOfItsKindAndPlace) {
  // Place changes the answer for some kinds only: kind 2 has a second table for reports, while
  // kind 3 expects the same one in both. With kind 0, web outranks report, as the last row sets
  // both and expects the web table.
  const struct {
    int32_t kind;
    bool report, web;
    // Compared by address below, so an equal copy of the table would not pass.
    const int16_t* table;
    const char* what;
  } rows[] = {
      {2, false, false, gDESOBJ_extpicture, "picture"},
      {2, true, false, gDESOBJ_extReportPicture, "picture in a report"},
      {3, false, false, gDESOBJ_extlist, "list"},
      {3, true, false, gDESOBJ_extlist, "list in a report"},
      {4, false, false, gDESOBJ_extbutton, "push button"},
      {5, false, false, gDESOBJ_extcheckbox, "check box"},
      {6, false, false, gDESOBJ_extradiobutton, "radio button"},
      {7, false, false, gDESOBJ_extdroplist, "drop list"},
      {8, false, false, gDESOBJ_exticonarray, "icon array"},
      {0, false, false, gDESOBJ_extComponent, "plain component"},
      {9, false, false, gDESOBJ_extComponent, "a kind past the built-in ones"},
      {0, true, false, gDESOBJ_extRepComponent, "plain component in a report"},
      {0, false, true, gDESOBJ_formComponent, "web component"},
      {0, true, true, gDESOBJ_formComponent, "web component in a report"},
  };
  for (const auto& r : rows) {
    // Made anew for each row, so nothing set for one row reaches the next.
    EXTcompFldInfo object;
    object.kind = r.kind;
    object.report = r.report;
    object.webLibrary = r.web;
    EXPECT_EQ(gGetExtStdPropTable(object), r.table) << r.what;
  }
}

TEST(ComponentTables, TheTablesHoldTheirNumbersInOrder) {
  // Vectors compare element by element, so reordering the numbers fails as surely as losing one.
  EXPECT_EQ(numbers(gDESOBJ_extRepComponent),
            (std::vector<int16_t>{1, 861, 862, 25, 1029, 402, 403, 404, 550, 551, 446, 554, 1022, 723, 722, 789, 915,
                                  1091}));
  EXPECT_EQ(numbers(gDESOBJ_extBComponent),
            (std::vector<int16_t>{25, 441, 401, 402, 403, 404, 446, 1015, 470, 861, 862, 1091, 330}));
  const struct {
    const int16_t* table;
    // Counted without the closing 0, so a number added or dropped shows here even when the last
    // one stays the same.
    size_t count;
    int16_t last;
  } sizes[] = {{gDESOBJ_extReportPicture, 25, 987}, {gDESOBJ_extpicture, 60, 1107}, {gDESOBJ_extcheckbox, 60, 1107},
               {gDESOBJ_exticonarray, 72, 1107},    {gDESOBJ_extdroplist, 61, 1107}, {gDESOBJ_extlist, 69, 1107},
               {gDESOBJ_extbutton, 63, 1107},       {gDESOBJ_extComponent, 44, 1107}, {gDESOBJ_formComponent, 20, 1091},
               {gDESOBJ_extRepBComponent, 11, 1091}, {gDESOBJ_formBComponent, 12, 1091}};
  for (const auto& s : sizes) {
    const std::vector<int16_t> n = numbers(s.table);
    EXPECT_EQ(n.size(), s.count) << n.front();
    EXPECT_EQ(n.back(), s.last);
  }
}

}  // namespace
