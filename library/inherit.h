#pragma once
// Class inheritance: the walk up a class's superclass chain, the class
// records of the classes met on it, and what inheritance asks of the units
// that know header attributes and report layouts (the class notation item,
// the class editors, the report class view). A file of its own because
// every inheritance operation of the class record (library/appfmt.h, the
// members defined in inherit.cpp) and the member lists share the walk.
//
// Chains: every walk visits at most kMaxInheritLevels superclasses above
// the class it starts from, and stops at a class that is already in the
// chain (a class naming itself or one of its subclasses as superclass), so
// that a damaged library gives a short chain, never a loop or the same
// fields merged again and again.

#include <cstdint>
#include <memory>
#include <vector>

#include "library/fmtref.h"
#include "platform/types.h"

class appfmt;
class crbtype;
class fldval;

using fmtty = short;

// Superclass levels that a walk of a chain visits.
inline constexpr short kMaxInheritLevels = 10;
// The operation of an attribute request that reads and switches whether a
// header attribute is inherited.
inline constexpr short kOpInherited = 31;
// Section attributes of report classes: 213 to 229 are section types 1 to
// 17, 237 to 243 section types 18 to 24.
inline constexpr short kFirstSectionAttrib = 213;
inline constexpr short kLastSectionAttrib = 229;
inline constexpr short kFirstLateSectionAttrib = 237;
inline constexpr short kLastLateSectionAttrib = 243;
// Switching this attribute's inheritance also drops kAttribReplacedBy1095.
inline constexpr short kAttribReplaces212 = 1095;
inline constexpr short kAttribReplacedBy1095 = 212;

// Results of getDesignSfldno (texts in resources/core/inherit.txt).
inline constexpr int16_t kErrSfldNotUnique = 25160;  // the inherited field's name is not unique
inline constexpr int16_t kErrSfldNoName = 25161;     // the inherited field has no name

// Set while loadInherited copies values, so that the property inspector
// skips its per-attribute updates. One flag for every thread, set and
// cleared without a lock: only the stack that holds the execution turn
// loads inherited values.
extern uchar inLoadInherited;

// The superclass of a class: as the class directory of a library kept in a
// file resolves it, else as the library's own table of superclasses holds
// it. The empty reference when there is none or it cannot be found.
fmtref superof(const fmtref& cls);

// The class and its superclasses, nearest first: at most 1 + levels
// classes, ending before a class that is already in the chain. Empty for
// an empty reference.
std::vector<fmtref> classchain(const fmtref& cls, short levels);

// The section type of a report section attribute (0 for other attributes).
short sectiontypeof(short attribute);

// The class record of a class of a library kept in a file, as the object of
// its class type, its class row held (loaded) while the holder lives.
class classholder {
 public:
  explicit classholder(const fmtref& ref);
  ~classholder();
  classholder(const classholder&) = delete;
  classholder& operator=(const classholder&) = delete;
  // Null when the class cannot be had (no library store, no such class).
  appfmt* get() const { return mFmt.get(); }
  appfmt* operator->() const { return mFmt.get(); }

 private:
  fmtref mRef;
  std::shared_ptr<crbtype> mRow;
  std::unique_ptr<appfmt> mFmt;
};

// What inheritance asks of the units above the class records. The built-in
// answers say that there is nothing there: no notation item answers, no
// editor is open, no report view copies a section (a failure).
class inheritservice {
 public:
  virtual ~inheritservice() = default;
  // The value of a header attribute of a superclass, read through a class
  // notation item made with the type of the inheriting class; false when
  // not answered.
  virtual bool itemget(appfmt& superclass, fmtty type, short attribute, fldval& value);
  // Assigns a header attribute to a class through its notation item; false
  // when not taken.
  virtual bool itemassign(appfmt& cls, short attribute, fldval& value);
  // True when a window class editor is open on the class, so that a single
  // attribute's value goes through it and it shows the value at once.
  virtual bool editoropen(const fmtref& cls);
  // Gives a value to the open editor's field attribute handler; false when
  // it does not take it.
  virtual bool editorassign(const fmtref& cls, short attribute, fldval& value);
  // The inherited state of an attribute was switched through the notation:
  // fromInspector, the first open class editor of the class is told
  // (standard message 45); otherwise the property inspector updates the
  // attribute's line.
  virtual void informswitched(const fmtref& cls, short attribute, bool on, bool fromInspector);
  // Copies section type t of a report superclass in front of the first
  // section of type t or higher of the report class (when it has none of
  // type t yet): records with their vertical distance to the section start,
  // field references re-resolved in the class, method owner and inheritance
  // words ((depth + 1) << 16) + the number in the superclass, idents kept
  // or moved by the same amount. True when copied or nothing was to be
  // copied; false when a record could not be inserted.
  virtual bool copysection(appfmt& report, const fmtref& superclass, short sectiontype, uchar keepIdents,
                           int32_t depth);
};

// The report class view's copy of an inherited section, which the built-in
// copysection of inheritservice hands the work to; none installed: a
// failure.
class sectioncopier {
 public:
  virtual ~sectioncopier() = default;
  virtual bool copysection(appfmt& report, const fmtref& superclass, short sectiontype, uchar keepIdents,
                           int32_t depth) = 0;
};
// Installs the copier (null: none); gives the previous one.
sectioncopier* setsectioncopier(sectioncopier* copier);

// Installs the answers (null: the built-in ones); gives the previous ones.
inheritservice* setinheritservice(inheritservice* service);
inheritservice& inheritance();
