#pragma once
// The toolbar class editor's design group: a toolbar class shown with the
// tools it inherits from its superclasses (a combined view, made again
// after every change), the tool selected by its unique ident (0: the
// class itself), selection stepped by the arrow keys, and tools inserted,
// deleted, moved and copied from another editor. Every change is made in
// the class the tool belongs to and kept by its library; inherited tools
// cannot be changed here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/fmtref.h"
#include "menus/toolgroupinst.h"

class appfmt;
class crbtype;

class tooleditor {
 public:
  // A private class cannot be edited.
  static constexpr int16_t kErrPrivateClass = 1551;
  // A tool that holds a field is made this wide.
  static constexpr int32_t kNewFieldWidth = kToolBoxDefault;

  // An editor of a toolbar class: 0 and the editor in out, 1551 for a
  // private class, 1 for no toolbar class.
  static int16_t open(const fmtref& cls, std::unique_ptr<tooleditor>& out);
  ~tooleditor();

  // A tool as the design group shows it: its unique ident (its ident
  // with its inheritance level in bits 24 to 30), its place (from 1), name,
  // type and whether a superclass defines it.
  struct tool {
    int32_t unique = 0;
    std::string name;
    int32_t type = 0;
    bool inherited = false;
    int32_t width = 0;  // of a tool that holds a field (0: the default)
    int32_t icon = 0;
    int32_t platforms = -1;  // the platforms it shows its text on
  };
  const std::vector<tool>& tools() const { return mTools; }
  const fmtref& cls() const { return mClass; }

  // The selection: nothing happens for the ident already selected; an
  // ident no tool has selects the class.
  int32_t selected() const { return mSelected; }
  // The selected tool (null: none, the class is selected).
  const tool* selectedtool() const {
    for (const tool& t : mTools)
      if (t.unique == mSelected && t.unique != 0) return &t;
    return nullptr;
  }
  void select(int32_t unique);
  // The arrow keys: the tool before (the last with none selected) and the
  // one after (the first).
  void selectprevious();
  void selectnext();

  // Inserts a tool of a type at a place (past the inherited tools there;
  // at the end when none follows), enabled and named by default, 70 wide
  // when it holds a field: its unique ident, 0 when the class takes no
  // more tools.
  int32_t inserttool(int32_t position, int32_t type);
  // Deletes a tool of the class with its methods; an inherited one (or
  // none) is not deleted: false.
  bool deletetool(int32_t unique);
  // Moves a tool of the class to a place, with its ident and methods;
  // false for an inherited tool or none.
  bool movetool(int32_t unique, int32_t position);
  // A copy of the selected tool of another editor, with its methods, at a
  // place: the copy's unique ident, selected; 0 when that editor selects
  // no tool of its own class.
  int32_t copytool(tooleditor& from, int32_t position);

  // Widens or narrows a tool of the class that holds a field: its width,
  // kept within kToolBoxLeast to kToolBoxMost, goes into the class. False
  // for an inherited tool, one that holds no field, or none.
  bool setwidth(int32_t unique, int32_t width);

  // The combined view and the tools made again from the class.
  void rebuild();

  // The attributes the property inspector lists for the selection, in
  // their order: the class's with no tool selected, else those of the
  // selected tool's type (empty for a type that has none).
  std::vector<short> properties() const;
  static const std::vector<short>& properties(int32_t tooltype);
  static const std::vector<short>& classproperties();

  // Where the selected tool is defined: the class (this one or a
  // superclass) and its number there; false with none selected.
  bool definedin(fmtref& cls, short& number) const;

 private:
  explicit tooleditor(const fmtref& cls);
  // The place of a new or moved tool in the class: the class's number of
  // the first tool at or after position that is its own, 0 for the end.
  short classplace(int32_t position);
  // The class's own number of a tool, 0 for an inherited one or none.
  short ownnumber(int32_t unique);
  int32_t uniqueof(short place) const;

  fmtref mClass;
  std::unique_ptr<crbtype> mCombined;
  std::vector<tool> mTools;
  // Per place of the combined view: the class's own number, 0 inherited.
  std::vector<short> mOwn;
  int32_t mSelected = 0;
};
