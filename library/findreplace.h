#pragma once
// What the library layer asks of the development environment's find and
// replace tool: the class item's find-and-replace method and the rename
// that replaces a class's old name in every method of its library. The
// tool is built above this layer and installs its answers here.
//
// Until it is installed nothing is there: the class item leaves the method
// unanswered and a replace over a library answers 8261, and available()
// says so before a caller changes anything.

#include <cstdint>

#include "library/fmtref.h"

class fldval;
class strxxx;
class tqitemref;
class tqappfile;
class valpasstype;

class findreplaceservice {
 public:
  virtual ~findreplaceservice() = default;
  // True when the tool is there to answer.
  virtual bool available();
  // The find-and-replace method of a class item (cls names the class, or
  // with class number 0 none, so the whole library); false: unanswered.
  virtual bool findAndReplace(const fmtref& cls, tqitemref* item, valpasstype& vp, fldval& result);
  // Replaces a text by another in all methods of a library; 0, or a code
  // above 1 that is an error.
  virtual int16_t doFindAndReplace(tqappfile* lib, const strxxx& findText, const strxxx& replaceText);
};

// Installs the tool (null: the built-in answers); gives the previous one.
findreplaceservice* setfindreplaceservice(findreplaceservice* service);
findreplaceservice& findreplace();
