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
#include "ide/fieldlist.h"
#include "library/fmtref.h"

class nodeItem;
class qmenu;
class tqfRepMod;
class tqfRflTree;

class tqfReportFieldList : public tqfFieldList {
 public:
  static constexpr int32_t kKind = 403;
  static constexpr CFGgroup kGroup = static_cast<CFGgroup>(42);
  // The open list (null: none), set and cleared by the list itself on the
  // main thread, where the report editors run.
  static tqfReportFieldList* smReportFieldList;

  // A line as the tree shows it: its level (0 the class, 1 a section or
  // the line of objects outside the sections, 2 an object), its text
  // without icons, and for an object or a section its ident and whether
  // the superclass defines it; whether it is open.
  struct line {
    int32_t level = 0;
    std::string text;
    int32_t ident = 0;
    bool section = false;
    bool inherited = false;
    bool open = false;
  };

  ~tqfReportFieldList() override;
  // Shows editor in the list; a list that does not exist is made only
  // when asked to come forward. The list, null when there is none.
  static tqfReportFieldList* open(tqfRepMod* editor, bool bringToFront);
  // The list that shows editor shows none from now on.
  static void close(tqfRepMod* editor);
  // The list that shows editor (any list, byClass) reads its lines again,
  // keeping the open sections open: once the method stack comes to it,
  // the change that asked for it done (at once when there is no stack).
  static void rebuild(tqfRepMod* editor, bool byClass = false);
  static void doRebuild(tqfRepMod* editor, bool byClass);
  // An object of cls with that ident was named anew (or given another
  // data name): its line, when the list shows cls, takes its text again.
  static void newName(const fmtref& cls, int32_t ident);
  // The editor's section selection changed, or a section collapsed.
  static void sectionSelectionChanged(tqfRepMod* editor);
  static void sectionCollapsed(tqfRepMod* editor);
  static void classRenamed(const fmtref& cls);

  tqfRepMod* editor() const;
  tqfRflTree* rtree() const;
  // The tree's lines in tree order (closed ones included).
  const std::vector<line>& lines() const;

  // A click on line n (from 0), as on the tree's line of that node.
  void clickline(size_t n, bool shift, bool control);
  // Whether line n's object or section is marked selected; the class's
  // line is marked exactly when nothing is selected.
  bool marked(size_t n) const;
  bool rootmarked() const;
  // Backspace in the list deletes the editor's selection (false when
  // nothing went).
  bool backspace();

  // Runs a context command on line n; false when it does not run.
  bool doLocMenu(int32_t command, size_t n);
  bool doLocMenu(int32_t command) override;
  // The context menu for line n, which its commands then act on.
  void contextmenu(size_t n, qmenu& menu);
  bool contextcommand(int32_t command) { return doLocMenu(command); }
  bool icons() const;
  bool dataview() const;

  // Opens or closes line n; a section's line does not open while the
  // section is collapsed or hidden in the editor. True when the line is
  // then as asked.
  bool setopen(size_t n, bool on);
  void doExpandAll();

  void className(str255& out) const override;
  short classType() const override;

 protected:
  bool openMethods(tqfld* field) override;
  bool editorWindow(int32_t gnum) const override;

 private:
  explicit tqfReportFieldList(tqfRepMod* editor);
  nodeItem* nodeat(size_t n) const;
  mutable std::vector<line> mLines;
};
