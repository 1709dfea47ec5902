#pragma once
// Member lists: flat lists of what a class offers along its superclass
// chain (variables of one kind, methods, local methods, fields, and the
// members of the external component a class derives from), each entry with
// the class it comes from and whether it is inherited. A file of its own
// because the method editor, the variables grid, the class printer and the
// notation all read these lists.
//
// The walks take their levels as a sequence, one entry per level, so that
// an instance can hand in its own levels (the classes of its superclass
// instances and the group of a field at each); made from a class, the
// sequence is the class and its superclasses (library/inherit.h).
//
// Columns of a list:
//   1 name (character, 256)
//   2 inherited (1: from a superclass level)
//   3 the library of the entry's class: its number in this list's table of
//     libraries (from 1; 0 for entries of external components)
//   4 the class number (0 for external entries)
//   5 variable kind (121, 125, 126, 127, 100), or field number or group
//   6 variable number, method number, or an external entry's number
//   7 bit 0 orphan field, bit 1 hidden field; high 16 bits the method's
//     web-service type
//   8 order key: two hexadecimal digits of the order flags byte and eight
//     of the 32-bit order number, upper case, most significant first
//   9 a variable's initial value as calculation text

#include <cstdint>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "platform/types.h"

class fldfnxn;
class instfmt;
class rdeftype;
class strxxx;
class superinst;
struct EXTobjectId;
class seqnrec1;

// Columns of a member list.
enum : short {
  kMVName = 1,
  kMVInherited = 2,
  kMVLibrary = 3,
  kMVClass = 4,
  kMVKind = 5,
  kMVNumber = 6,
  kMVFlags = 7,
  kMVOrder = 8,
  kMVInitVal = 9,
  kMVColumns = 9,
};
// Bits of column 7.
inline constexpr int32_t kMVOrphan = 1;
inline constexpr int32_t kMVHidden = 2;
// Order numbers of a class's own methods have this bit, so that they follow
// the inherited ones.
inline constexpr int32_t kMVOwnOrder = 0x10000000;
// The order flags of methods listed by name.
inline constexpr short kMVMethodFlags = 10;
// Variable kinds listed along the superclass chain.
inline constexpr int32_t kMVClassVars = 121;
inline constexpr int32_t kMVTaskVars = 125;
inline constexpr int32_t kMVInstVars = 126;
inline constexpr int32_t kMVLocalVars = 127;
inline constexpr int32_t kMVNoClassVars = 100;
// Names of the two row variables of table classes, left out of their
// instance variable lists.
inline constexpr int32_t kTextOldRowVariable = 14250;
inline constexpr int32_t kTextWorkRowVariable = 14251;
// The heading of a method's comments: "$" takes the owner's name.
inline constexpr int32_t kTextExtCommentsHeading = 25229;

// One level of a member walk: a class, and the method group that holds the
// field's methods there (0 the class methods; -1 the field is not at this
// level and contributes nothing).
struct memberlevel {
  fmtref cls;
  short group = 0;
};
using memberlevels = std::vector<memberlevel>;

// One entry of an external component's property or method index: its text
// ("name:description") and its flags (0x2000: not listed).
struct componententry {
  str255 text;
  int32_t flags = 0;
  short number = 0;  // its number in the component's entry list
};
inline constexpr int32_t kComponentEntryHidden = 0x2000;

// What member lists ask of the units above the library: the levels of an
// instance and the members of external components. The built-in answers
// say there are none; library/instwire.cpp installs the levels of real
// instances; a unit installed later that answers components passes the
// instance questions on to the service setmemberservice gave back.
class memberservice {
 public:
  virtual ~memberservice() = default;
  // The levels of an instance for a field (its first level's group from the
  // instance's own numbering, then each superclass instance); false when
  // the instance gives none, and the class's levels are used.
  virtual bool instancelevels(superinst* inst, short field, memberlevels& out);
  // The entries of the properties (properties set) or methods index of an
  // external component object class, named by a superclass name after the
  // notation separator, or of a component object; false when there is no
  // such component.
  virtual bool componententries(const strxxx& name, EXTobjectId* object, uchar properties,
                                std::vector<componententry>& out);
  // What the report class view says of field n of a report class: whether
  // it is a section record, and its section type. False: not a section.
  virtual bool reportsection(const fmtref& report, short n, short& sectiontype);
};

memberservice* setmemberservice(memberservice* service);
memberservice& members();

class instMVlist : public lsttype {
 public:
  // An empty list, sorted; err non-zero when it could not be made.
  instMVlist(uchar ignoreCase, short& err);
  // A copy of another list with both flags.
  instMVlist(instMVlist* source, short& err);
  // A copy on the heap (out of memory is fatal).
  static instMVlist* duplicateList(instMVlist* source);
  ~instMVlist() override;

  bool ignorecase() const { return mIgnoreCase != 0; }
  bool sorted() const { return mSorted != 0; }

  // --- adding and changing lines ---
  // The new entry's line, or 0 (an inherited entry whose name an entry of
  // a sorted list already has is refused: an own entry hides it).
  int32_t addLine(const strxxx& name, uchar inherited, const fmtref& cls, int32_t kind, short number, int32_t line,
                  int32_t flags);
  void putLine(int32_t line, const strxxx& name, uchar inherited, const fmtref& cls, int32_t kind, short number,
               int32_t flags);
  void putMethod(int32_t line, const strxxx& name, uchar inherited, const fmtref& cls, short group, short method);
  // A field entry, never sorted: at line 1 with atTop, else at the end.
  int32_t addField(const strxxx& name, const fmtref& cls, short field, uchar atTop);
  int32_t addMethod(const strxxx& name, const fmtref& cls, short group, short method, uchar unsorted,
                    uchar keepOrder, int32_t line);
  // A method entry with its order key: orderFlags 0 and up use the
  // method's stored order position (own methods with kMVOwnOrder added);
  // negative ones the line number with flags 0.
  int32_t addMethodLine(short orderFlags, instfmt& cls, const strxxx& name, uchar inherited, const fmtref& ref,
                        short group, short method, int32_t line, uchar keepOrder);
  // An entry for a variable reference (appended unsorted), or put in line.
  int32_t addLine(fldfnxn& ref);
  void putLine(int32_t line, uchar inherited, fldfnxn& ref);
  void setName(int32_t line, const strxxx& name);
  void setMethodOrder(int32_t line, int32_t order, short orderFlags);
  void setWebServiceMethodType(int32_t line, short type);
  // Column 9: the initial value of variable number of def as calculation
  // text at loc.
  void setInitVal(int32_t line, rdeftype* def, short number, const locptype& loc);
  // Sorts ascending on the order key (stable); the list is no longer
  // sorted by name.
  void reorderMethods();

  // --- reading lines (none: 0, empty, false) ---
  void getName(int32_t line, strxxx& name);
  bool getLine(int32_t line, fmtref& cls, int32_t& kind, short& number);
  bool getField(int32_t line, fmtref& cls, short& field);
  bool getMethod(int32_t line, fmtref& cls, short& group, short& method);
  int32_t getMethodOrder(int32_t line);
  short getWebServiceMethodType(int32_t line);
  void getInitVal(int32_t line, strxxx& text);
  bool isInherited(int32_t line);
  bool isOrphanField(int32_t line);
  bool isHiddenField(int32_t line);
  int32_t findName(const strxxx& name);
  // A reference to the entry's variable at the level of loc whose class is
  // the entry's; false when no level has it.
  bool getFnxn(int32_t line, locptype loc, fldfnxn& ref);
  // The comment lines that describe the external component method of entry
  // `line` (an entry without class) into out (emptied first): with
  // withHeading a line naming the component that cls's superclass names,
  // then the entry's description (its text after the first ":"), when the
  // component (of object, or by name) has it. False for another entry.
  bool getExtComments(const locptype& loc, seqnrec1& out, const fmtref& cls, int32_t line, uchar withHeading,
                      EXTobjectId* object);

  // --- building lists (each new, owned by the caller) ---
  static instMVlist* makeVariablesList(const locptype& loc, int32_t kind, uchar asParams, uchar withInit);
  static instMVlist* makeMethodsList(const locptype& loc, short field, uchar withPrivate, uchar inheritedOnly,
                                     EXTobjectId* object, uchar throughInstance, uchar reorder);
  // The same over given levels (the first level is the class itself).
  static instMVlist* makeMethodsList(const memberlevels& levels, uchar withPrivate, uchar inheritedOnly,
                                     EXTobjectId* object, uchar reorder);
  static instMVlist* makePropsList(const locptype& loc, short field, uchar, uchar, EXTobjectId* object);
  static instMVlist* makeLocalMethodsList(const locptype& loc, short field, uchar reorder);
  static instMVlist* makeFieldsList(const locptype& loc, uchar numberUnnamed, uchar withInheritance,
                                    uchar withOrphans);
  // The levels of a class for field (0: the class methods): the class with
  // group field, then each superclass with the group of the field's name
  // there, ending after a level where the field is a field of its own.
  static memberlevels classlevels(const fmtref& cls, short field);
  // Removes the orphan fields without methods from a class.
  static void deleteEmptyOrphans(fmtref& cls);

 private:
  // The number of a library in this list's table (added when new).
  int32_t libraryno(tqappfile* app);
  tqappfile* libraryof(int32_t no) const;
  int32_t getlong(int32_t line, short col);
  void gettext(int32_t line, short col, strxxx& text);
  void putlong(int32_t line, short col, int32_t value);
  bool inrange(int32_t line) const { return line >= 1 && line <= linecnt(); }
  // Fields of the class at levels[level] and its superclasses.
  void addFields(const std::vector<fmtref>& chain, size_t level, uchar numberUnnamed, uchar withInheritance,
                 int inheritedFirst, const fmtref* subReport);
  // The component members of a level's superclass, when it names one.
  void addExt(instfmt& view, const fmtref& cls, short group, uchar properties);
  void addExtEntries(instfmt& view, const strxxx& component, EXTobjectId* object, short group, uchar properties);
  // Appends the lines of another list (their libraries mapped to this one's).
  void append(instMVlist& other);

  uchar mIgnoreCase = 0;
  uchar mSorted = 1;
  std::vector<tqappfile*> mLibs;
};
