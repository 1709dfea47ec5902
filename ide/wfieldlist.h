#pragma once
// The window field list: the development environment's list of the fields
// and background objects of the window class one class editor (kinds 400
// and 401) designs, each under its name, kept in step as the editor's
// fields are named, made and deleted. One list is open at a time; it
// shows one editor or none.

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "fields/wfldlistview.h"

class tqfld;
class tqwfld;

class tqfWindowFieldList : public windowfieldlistview {
 public:
  static constexpr int32_t kKind = 402;

  // Opens the list on editor (null: showing none); it is the open list
  // until it is deleted.
  explicit tqfWindowFieldList(tqwfld* editor);
  ~tqfWindowFieldList() override;
  static tqfWindowFieldList* smWindowFieldList;

  // When the open list shows editor it shows none from now on.
  static void close(tqwfld* editor);
  // Shows editor's fields (null: none): a line for every field of its
  // design, containers' fields included.
  void load(tqwfld* editor);
  tqwfld* editor() const { return mEditor; }

  // The fields' changes, heard only for the editor the list shows: a
  // field named gets its line (a line of its own when it had none); a
  // field that goes loses it.
  void setUdName(tqwfld* editor, tqfld* field) override;
  void insUdName(tqwfld* editor, tqfld* field) override;
  void delUdName(tqwfld* editor, tqfld* field) override;
  // What editor or one of its fields shows changed: the lines are read
  // from the design again when the list shows editor.
  void setMVdata(tqwfld* editor, tqfld* field) override;

  // A field of editor's design took another number and stands at its new
  // place in the design: its line, with the lines of the fields it holds,
  // moves to that place in the open list when the list shows editor. The
  // method editors of a window class (editors 400 and 401) hear that the
  // class's objects changed, whether a list is open or not.
  static void moveUdName(tqwfld* editor, tqfld* field);

  // A click on line n (from 0): its field is selected alone in the
  // editor's design (with shift, added to or taken from the selection);
  // a click past the lines selects none. The root line is marked exactly
  // when nothing is selected.
  void clickline(size_t n, bool shift);
  bool rootmarked() const;
  // Whether line n's field is selected in the design.
  bool marked(size_t n) const;

  // The field whose line shows name (case ignored); null when none.
  tqfld* find(const strxxx& name) const;
  // How many fields have lines.
  size_t count() const { return mLines.size(); }
  // The field of line n (from 0); null past the last.
  tqfld* fieldof(size_t n) const { return n < mLines.size() ? mLines[n].field : nullptr; }
  // The text of a field's line: its name in the window class, else its
  // ident in the class in decimal.
  static void getNodeText(tqwfld* editor, tqfld* field, str255& text);

 private:
  struct line {
    tqfld* field;
    int32_t unique;
  };
  bool shows(const tqwfld* editor) const;
  bool live(const line& l) const;
  std::vector<line>::iterator lineof(const tqfld* field);
  void moved(tqfld* field);

  tqwfld* mEditor = nullptr;
  std::vector<line> mLines;
};
