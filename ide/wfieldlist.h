#pragma once
// The window field list: the development environment's list of the fields
// and background objects of the window class one class editor (kinds 400
// and 401) designs, each under its name, kept in step as the editor's
// fields are named, made and deleted. One list is open at a time; it
// shows one editor or none.

#include <cstdint>

#include "core/text/strxxx.h"
#include "fields/wfldlistview.h"
#include "ide/fieldlist.h"

class tqfld;
class tqfWflTree;
class tqwfld;

class tqfWindowFieldList : public tqfFieldList, public windowfieldlistview {
 public:
  static constexpr int32_t kKind = 402;
  static constexpr CFGgroup kGroup = static_cast<CFGgroup>(21);

  // Opens the list on editor (null: showing none); it is the open list
  // until it is deleted.
  explicit tqfWindowFieldList(tqwfld* editor);
  ~tqfWindowFieldList() override;
  // The open list (null: none), set and cleared by the list itself on the
  // main thread, where the design windows run.
  static tqfWindowFieldList* smWindowFieldList;

  // Shows editor in the open list; a list that does not exist is made
  // only when asked to come forward. The list, null when there is none.
  static tqfWindowFieldList* open(tqwfld* editor, bool bringToFront);
  // When the open list shows editor it shows none from now on.
  static void close(tqwfld* editor);
  // Shows editor's fields (null: none): a line for every field of its
  // design, containers' fields under their containers. The editor shown
  // already is read again (its design may have been made anew), its open
  // lines kept open.
  void load(tqwfld* editor) { tqfFieldList::load(editor, editor != nullptr && editor == mEditor); }
  tqfWflTree* wtree() const;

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
  // A class was renamed: the list that shows it takes the new name.
  static void classRenamed(const fmtref& cls);

  // A click on field line n (from 0): its field is selected alone in the
  // editor's design (with shift, added to or taken from the selection);
  // a click past the lines is a click on the class's line and selects
  // none. The root line is marked exactly when nothing is selected.
  void clickline(size_t n, bool shift);
  bool rootmarked() const;
  // Whether field line n is marked selected.
  bool marked(size_t n) const;

  // The field whose line shows name (case ignored); null when none.
  tqfld* find(const strxxx& name) const;
  // How many fields have lines.
  size_t count() const;
  // The field of field line n (from 0, in tree order); null past the last.
  tqfld* fieldof(size_t n) const;
  // The text of a field's line: its name in the window class, else its
  // ident in the class in decimal.
  static void getNodeText(tqwfld* editor, tqfld* field, str255& text);

  void className(str255& out) const override;
  short classType() const override;

 protected:
  bool shows(const tqwfld* editor) const override;
  bool editorWindow(int32_t gnum) const override;
  bool openMethods(tqfld* field) override;
};
