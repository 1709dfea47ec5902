#pragma once
// The class record of an object class: its header row keeps whether the
// instances run on a copy of the class of their own, and the name and data
// of the editor that designs the class.

#include "library/fmtref.h"
#include "library/heldfmt.h"

class crbtype;
class linktabtype;
class fldval;
class strxxx;
class tqitemref;
class valpasstype;

class objectfmt : public heldfmt {
 public:
  // The loaded class row of an object class of a library kept in a file;
  // error 1 when there is no such class or it is not an object class. The
  // first time the class is opened its header is marked initialised and
  // the class saved.
  objectfmt(const fmtref& cls, short* error);

  bool getSelfcontained();
  void setSelfcontained(uchar on);
  void getEditor(strxxx& name);
  void setEditor(const strxxx& name);
  // A copy of the editor data (empty character when there is none); the
  // record keeps its own copy of what it is given.
  void getEditorData(fldval& value);
  void setEditorData(const fldval& value);

  // The class attributes of object classes: 921 self-contained, 1012 the
  // editor's name, 1013 its data (get, assign, can assign).
  bool headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params,
                  fldval& result) override;
  // The class's methods follow a link table (renumbered or collected
  // variables and file classes), as those of a code class do.
  short applylinktab(linktabtype& table, uchar flag) override;

 private:
  crbtype* head();
  void initfmt();
};
