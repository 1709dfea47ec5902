#pragma once
// The report field list: the development environment's list of what the
// report class editor in front designs, as a tree of lines: the class,
// under it each section of the report in line order with the objects that
// stand in it, and last the objects above the first section. One list
// exists at a time; it follows one editor or none, and hears of the
// editor's rebuilds and of objects renamed.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "library/fmtref.h"

class tqfRepMod;

class tqfReportFieldList {
 public:
  static constexpr int32_t kKind = 403;
  static tqfReportFieldList* smReportFieldList;

  // A line: its level (0 the class, 1 a section or the line of objects
  // outside the sections, 2 an object), its text, and for an object or a
  // section its ident and whether the superclass defines it.
  struct line {
    int32_t level = 0;
    std::string text;
    int32_t ident = 0;
    bool section = false;
    bool inherited = false;
  };

  ~tqfReportFieldList();
  // Shows editor in the list; a list that does not exist is made only
  // when asked to come forward. The list, null when there is none.
  static tqfReportFieldList* open(tqfRepMod* editor, bool bringToFront);
  // The list that shows editor shows none from now on.
  static void close(tqfRepMod* editor);
  // The list that shows editor reads its lines again.
  static void rebuild(tqfRepMod* editor);
  // An object of cls with that ident was named anew (or given another
  // data name): its line, when the list shows cls, takes its text again.
  static void newName(const fmtref& cls, int32_t ident);

  tqfRepMod* editor() const { return mEditor; }
  const std::vector<line>& lines() const { return mLines; }
  // The title: the list's own, with the class's name when it shows one.
  void title(str255& out) const;

 private:
  explicit tqfReportFieldList(tqfRepMod* editor);
  void load(tqfRepMod* editor);
  tqfRepMod* mEditor = nullptr;
  std::vector<line> mLines;
};
