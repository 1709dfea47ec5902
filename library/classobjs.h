#pragma once
// The objects of a class as its class format keeps them (the lines of a
// search class, the columns of a schema class), for the class item's
// objects group and the class object items. The class formats live above
// this layer: each installs the answers of its class type here when the
// program is loaded. A type without answers has no objects to give.

#include <cstdint>
#include <vector>

#include "library/fmtref.h"
#include "platform/types.h"

class fldval;
class strxxx;
class tqitemref;
class valpasstype;

using fmtty = short;

class classobjects {
 public:
  virtual ~classobjects() = default;
  // The number of objects of the class; -1 when it cannot be opened as a
  // class of this type.
  virtual int32_t count(const fmtref& cls) = 0;
  // The ident of object n, unique and stable within the class while
  // objects come and go; 0 when there is no object n.
  virtual int32_t ident(const fmtref& cls, short n) = 0;
  // Whether an object item follows its object by ident when objects are
  // inserted or deleted before it (false: it keeps its number).
  virtual bool followsident() const { return true; }
  // The object a number asked for by number names (0: none); numbered is
  // set when the object is then written by its number, not its ident.
  virtual short findnumber(const fmtref& cls, int32_t n, bool& numbered) = 0;
  // The first object of the class's objects group and the one after object
  // n (0: none); by default every object in number order. A class format
  // whose group leaves out some objects (those inside another) says which.
  virtual short first(const fmtref& cls) { return count(cls) >= 1 ? 1 : 0; }
  virtual short next(const fmtref& cls, short n) {
    return n >= 1 && n + 1 <= count(cls) ? static_cast<short>(n + 1) : static_cast<short>(0);
  }
  // The records of the class's background objects group (null: the class
  // has none). Their numbers are lines of the background list from 1.
  virtual classobjects* background() { return nullptr; }
  // Whether object n holds objects of its own, which form its objects
  // group (and background objects group) instead of the class's.
  virtual bool holds(const fmtref& cls, short n) {
    (void)cls;
    (void)n;
    return false;
  }
  // The object holding object n (0: the class itself).
  virtual short containerof(const fmtref& cls, short n) {
    (void)cls;
    (void)n;
    return 0;
  }
  // The object holding each object (index n: object n; index 0 unused),
  // for a walk that asks about many: by default containerof of each.
  virtual std::vector<short> containersof(const fmtref& cls) {
    const int32_t n = count(cls);
    std::vector<short> in(static_cast<size_t>(n > 0 ? n + 1 : 1), 0);
    for (size_t k = 1; k < in.size(); ++k) in[k] = containerof(cls, static_cast<short>(k));
    return in;
  }
  // The number of the object with an ident (0: none).
  virtual short findident(const fmtref& cls, int32_t ident) = 0;
  // The number of the object a name names (0: none).
  virtual short findname(const fmtref& cls, const strxxx& name) = 0;
  // Deletes object n and saves the class; false when there is no object n
  // or the class cannot be saved.
  virtual bool remove(const fmtref& cls, short n) = 0;
  // Whether objects are added through the objects group, with the
  // description of adding and the least and greatest number of values.
  virtual bool addable(short& desc, short& least, short& greatest) const {
    desc = least = greatest = 0;
    return false;
  }
  // The description of the group's add methods inside object container
  // (0: the class's own group), or with remove of its remove; 0 leaves
  // the common one.
  virtual short groupdesc(const fmtref& cls, short container, bool remove) const {
    (void)cls;
    (void)container;
    (void)remove;
    return 0;
  }
  // Adds an object made from the values of a call to item (from parameter
  // first on) before object position (0: at the end) and saves the class:
  // the new object's number, 0 when the values are refused.
  virtual short add(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) {
    (void)item;
    (void)cls;
    (void)position;
    (void)first;
    (void)vp;
    return 0;
  }
  // Adds an object inside object container (its objects group), the
  // values of the call from parameter first on starting with what the
  // container asks for a place in it: as add; 0 by default.
  virtual short addinside(tqitemref* item, const fmtref& cls, short container, short position, short first,
                          valpasstype& vp) {
    (void)item;
    (void)cls;
    (void)container;
    (void)position;
    (void)first;
    (void)vp;
    return 0;
  }
  // Inserts count empty lines before line `line` (insert) or deletes count
  // lines from it, for a class format whose objects lie on lines, and
  // saves the class; false when it has no lines or the values are refused.
  virtual bool lines(const fmtref& cls, bool insert, int32_t line, int32_t count) {
    (void)cls;
    (void)insert;
    (void)line;
    (void)count;
    return false;
  }
  // The properties of object n that the class format answers (attribute a,
  // operation b, sub-operation c, asked of item); false when not answered.
  virtual bool objattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                         fldval& result) = 0;
  // Whether object n answers names that are no attribute of the class (the
  // properties of the component it stands for), and the answer to one
  // (request a, sub-request b); none by default.
  virtual bool hasnamed(const fmtref& cls, short n) {
    (void)cls;
    (void)n;
    return false;
  }
  virtual bool namedattrib(tqitemref* item, const fmtref& cls, short n, const fldval& name, short a, short b,
                           valpasstype& vp, fldval& result) {
    (void)item, (void)cls, (void)n, (void)name, (void)a, (void)b, (void)vp, (void)result;
    return false;
  }
};

// Installs the answers of a class type (null: none); gives the previous.
classobjects* setclassobjects(fmtty type, classobjects* objects);
// The answers of a class type, null when it has none.
classobjects* getclassobjects(fmtty type);
// What the fields' own layer answers about a field of a window class before
// the class format does (a complex grid's group of dividers): attribute a,
// operation b, sub-operation c asked of the object item; false when not
// answered. Installed when the program is loaded (null: none).
class tqiAppfmtobj;
using fieldobjattrib = bool (*)(tqiAppfmtobj* item, short a, short b, short c, valpasstype& vp, fldval& result);
void setfieldobjattrib(fieldobjattrib answer);
fieldobjattrib getfieldobjattrib();
// The name of record n of the class's field list as the objects of class
// formats that keep their objects there (menu lines, toolbar tools, window
// fields, report objects) answer it: only reading the name (attribute 1,
// operation 0) is answered.
bool fieldlistname(const fmtref& cls, short n, short a, short b, short c, fldval& result);
