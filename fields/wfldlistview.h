#pragma once
// What the fields tell the development environment's field list of a
// window class editor: a field of the design named (or made), placed, or
// gone, and what a design shows changed. The list lives with the development environment and listens here
// once it is open; until then nothing listens.

class tqfld;
class tqwfld;

class windowfieldlistview {
 public:
  virtual ~windowfieldlistview() = default;
  // A field of editor's design got its name, or was made with it.
  virtual void setUdName(tqwfld* editor, tqfld* field);
  // A field took its place in editor's design.
  virtual void insUdName(tqwfld* editor, tqfld* field);
  // A field of editor's design goes.
  virtual void delUdName(tqwfld* editor, tqfld* field);
  // What field (null: editor itself) shows changed: its bars, menus or
  // toolbar class.
  virtual void setMVdata(tqwfld* editor, tqfld* field);
};

// Installs the listener (null: none again); answers the one before.
windowfieldlistview* setwindowfieldlistview(windowfieldlistview* view);
windowfieldlistview& windowfieldlist();
