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
#include "ide/repdesign.h"
#include "library/fmtref.h"

class qmenu;
class tqfRepMod;

class tqfReportFieldList {
 public:
  static constexpr int32_t kKind = 403;
  static tqfReportFieldList* smReportFieldList;
  // The list's context commands: field icons on or off, the methods of a
  // line's object (the class's on another line), save the settings, expand
  // all, the data view on or off, print.
  enum : int32_t { kCmdIcons = 998, kCmdMethods = 999, kCmdSaveSettings = 1000, kCmdExpandAll = 1001,
                   kCmdDataView = 1002, kCmdPrint = 1003 };

  // A line: its level (0 the class, 1 a section or the line of objects
  // outside the sections, 2 an object), its text, and for an object or a
  // section its ident and whether the superclass defines it.
  struct line {
    int32_t level = 0;
    std::string text;
    int32_t ident = 0;
    bool section = false;
    bool inherited = false;
    // Whether the line shows the lines below it (the class's line and
    // those of level 1 have lines below them).
    bool open = false;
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

  // A click on line n (from 0). The class's line selects nothing. A
  // section's line selects the section (with shift it only ends a section
  // selection). An object's line ends a section selection; without shift
  // or control the others are deselected first; the object is then
  // selected when its line was not marked, deselected when it was. Other
  // lines and lines past the end do nothing.
  void clickline(size_t n, bool shift, bool control);
  // Whether line n's object or section is selected in the design; the
  // class's line is marked exactly when nothing is.
  bool marked(size_t n) const;
  bool rootmarked() const;
  // Backspace in the list deletes the editor's selection (false when
  // nothing went).
  bool backspace();
  // Prints the lines under the list's title, each indented by its level;
  // 0 or the print error (shown).
  uint32_t print() const;

  // Runs a context command on line n (the line the menu was asked on);
  // false when it does not run.
  bool doLocMenu(int32_t command, size_t n);
  // The context menu for line n, which its commands then act on: methods
  // enabled for the class's line and the lines of objects that have
  // methods (not background objects); the icons line checked while icons
  // show; the modify line only in the data view, enabled there on a line
  // whose parent is the class's line and that has no methods. (The menu's
  // number: the Parts' 14800 holds the icon editor's line texts here.)
  static constexpr int32_t kContextMenu = 14760;
  void contextmenu(size_t n, qmenu& menu);
  // A command of that menu.
  bool contextcommand(int32_t command) { return doLocMenu(command, mContextLine); }
  // The options, read from the list's settings when it is made (missing
  // settings are on).
  bool icons() const { return mIcons; }
  bool dataview() const { return mDataView; }

  // Opens or closes line n of level 0 or 1. A section's line does not open
  // while the section is collapsed or hidden in the editor. True when the
  // line is then as asked.
  bool setopen(size_t n, bool on);
  // The class's line, then each line of level 1 that may open (command
  // 1001, expand all).
  void doExpandAll();
  // The list that shows editor closes the lines of the sections collapsed
  // there.
  static void sectionCollapsed(tqfRepMod* editor);
  // The title: the list's own, with the class's name when it shows one.
  void title(str255& out) const;

 private:
  explicit tqfReportFieldList(tqfRepMod* editor);
  void load(tqfRepMod* editor);
  void readlines(tqfRepMod* editor);
  // The designer's index of line n's object or section, -1 for none.
  int32_t objectof(size_t n) const;
  // Whether line n may open: not a section collapsed or hidden in the
  // editor.
  bool mayopen(size_t n) const;
  // The text of an object's line: its data name when it has one, unless
  // the class has its editor show the objects' names (header column 19,
  // bit 0x400), else its name; a section's line reads as its bar's name
  // box.
  std::string linetext(const tqfRepDesigner::object& o) const;
  tqfRepMod* mEditor = nullptr;
  std::vector<line> mLines;
  bool mIcons = true, mDataView = true;
  size_t mContextLine = 0;
  // Whether line n's object (the class on the class's line) has methods.
  bool hasmethods(size_t n) const;
};
