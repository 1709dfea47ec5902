#pragma once
// A found item: one place inside one class for find and replace. The same
// record is the cursor of a run (the walks keep their position in it), the
// record of a hit (the log stores a copy of it with each hit line) and, for
// the editors, the place to show.
//
// Where the walk stands:
//   element   the file field, schema column or search line, or the variable
//             (0 before the first); -1 not started
//   owner     0 the class's own methods, 1 to n the fields of the main field
//             list, 8193 onwards those of the second; -1 not started, -2 done
//   method    in the methods: the method's index in its owner; in the
//             variables: the group (121, 125, 126)
//   position  in a method: the line 1 to 240; -1 or -3 at its name;
//             kAtDescription at its description, kAtDescription + n at its
//             local variable or parameter n; in an element: the part code
//             (file field and schema column: 1 name, 2 class, 3 description,
//             4 user information; search line: 1 field name, 2 calculation)

#include <cstdint>
#include <vector>

#include "library/fmtref.h"
#include "platform/types.h"

class tqappfile;
class tqitemref;

// A line of the library list of the library and class pane: the library,
// selected or not, with its class lines, each selected or not.
struct FARclassline {
  int32_t cls = 0;
  bool selected = false;
};
struct FARlibline {
  tqappfile* library = nullptr;
  bool selected = false;
  std::vector<FARclassline> classes;
};

struct seqpt;

class FARfoundItem {
 public:
  // Done flags.
  static constexpr uchar kDoneClassProps = 0x01;
  static constexpr uchar kDoneElements = 0x02;
  static constexpr uchar kDoneFieldProps = 0x04;
  static constexpr uchar kDoneVariables = 0x08;
  static constexpr uchar kDoneMethods = 0x10;
  static constexpr uchar kDoneVarName = 0x20;
  static constexpr uchar kDoneVarClass = 0x40;
  static constexpr uchar kVarIsParameter = 0x80;
  // Second done flags: the initial value of the variable, or the
  // description of the method.
  static constexpr uchar kDoneSecond = 0x01;
  // Second done flags: the properties of the background objects.
  static constexpr uchar kDoneBackground = 0x02;
  static constexpr int32_t kAtDescription = INT32_MIN;

  FARfoundItem() { zero(); }
  // The object item is duplicated, never shared.
  FARfoundItem(const FARfoundItem& other);
  FARfoundItem& operator=(const FARfoundItem& other);
  ~FARfoundItem();

  // Empties the class and starts every part afresh (the parameter flag
  // stays); releases the object item.
  void zero();
  // zero, then the class and its library.
  void setSearchClass(const fmtref& cls);
  // Steps to the next class to search: after the class line, the next class
  // of the library at libraryLine (lines count from 1) that is selected (or
  // any, with allClasses), else the first such class of the next selected
  // library that is open; libraryLine and the class line follow it. With no
  // class left the item is reset, which ends the walk.
  void incSearchClass(const std::vector<FARlibline>& libraries, int32_t& libraryLine, bool allClasses);
  // The first class of the walk: class line 0, then incSearchClass.
  void setSearchClass(const std::vector<FARlibline>& libraries, int32_t& libraryLine, bool allClasses);
  // Opens the editor that shows the place: the method editor for a hit in
  // the variables and methods, the property inspector for the properties
  // of a class of the kinds without an editor of their own and for a
  // column's or file field's user information, else the class's editor.
  // Nothing for no class or a library that is no longer open.
  void openForEdit() const;
  // The method point a hit in a method opens at: the library, the class,
  // the method's owner and index and, for a line position (1 to 240) of a
  // method the class can read, that line's entry in the method's line
  // table (its byte offset), else offset 0. False when no method was
  // reached (the point is the class alone).
  bool methodpoint(seqpt& point) const;
  // The attribute a property hit names: the number at the property index of
  // the property table; 0 for none.
  short propertyanum() const {
    return proptable != nullptr && propindex >= 1 && propindex <= proptable[0] ? proptable[propindex] : 0;
  }
  // True when no class is named.
  bool operator!() const { return !fmtref::isvalid(classref) || classref.cls == 0; }

  tqappfile* library = nullptr;
  fmtref classref;
  int32_t element = -1;
  int32_t elementident = 0;
  int32_t owner = -1;
  int32_t method = -1;
  int32_t position = -1;
  uchar inmethods = 0;
  uchar replaced = 0;
  // The attribute whose value is searched: its index (from 1) in the
  // object's attribute table (its count first), which is the program's and
  // not owned; -1 and null for none.
  int16_t propindex = -1;
  const int16_t* proptable = nullptr;
  int16_t restartline = 0;
  int32_t classline = 0;
  // The notation item of the object whose properties are searched; owned.
  tqitemref* objitem = nullptr;
  // Only in a stored copy: the item type of the object item.
  int32_t objitemtype = 0;
  uchar done = 0;
  uchar done2 = 0;
};
