#pragma once
// What the development environment reads of a component's properties
// through an object's component record: a property's inspector entry,
// name, description and constants, the component's own inspector tab and
// its property picker.

#include <cstdint>
#include <vector>

#include "plugins/compfldinfo.h"
#include "plugins/compindex.h"

class qlist;
class str255;
struct HWNDstruct;

// The attribute numbers the inspector shows for an object, ended by 0:
// its component's (the standard table it keeps, then its own properties
// and methods as minus their lines), an object instance's own list's
// lines (a session's properties first), else the standard table.
std::vector<int16_t> gGetComponentPropTable(void* object, unsigned char isBackground, tqitemref* item);

// The inspector entry of a component property (attnum negative), null
// without a record or when the attribute is none of the component's.
const EXTpropDescriptor* gGetComponentProperty(void* object, unsigned char isBackground, short attnum,
                                               tqitemref* item);
// A property's or method's name: a property that is one of the entry's
// methods reads "$ name()" (a space after the first character); empty
// without a record, unchanged for attribute 0.
void gGetComponentPropName(void* object, unsigned char isBackground, short attnum, str255& name, tqitemref* item);
// Its description: the text after the colon; a method whose name has no
// "$" reads as its name, its parameters, a space and that text.
void gGetComponentPropDescription(void* object, unsigned char isBackground, short attnum, str255& text,
                                  tqitemref* item);
// The same for a record at hand (one without an entry reads its library's
// lines as they stand, an object instance's its own list's).
void gGetComponentPropName(const EXTcompFldInfo& record, short attnum, str255& name);
void gGetComponentPropDescription(const EXTcompFldInfo& record, short attnum, str255& text);
// The numbers of the first and last of a property's own constants (true),
// or the range of the program's constants it takes (false).
bool gGetConstantXN(void* object, unsigned char isBackground, short attnum, long& first, long& last,
                    tqitemref* item);
// Adds the property's own constants to a text list (the library's prefix
// and the name, the constant's number as the value; first and last 0), or
// leaves the range of the program's constants in first and last.
bool gAddExtCompEnumToList(void* object, unsigned char isBackground, short attnum, qlist* list, long& first,
                           long& last, tqitemref* item);
// The name of the component's own inspector tab, when it has one.
bool gGetComponentCustomTab(void* object, unsigned char isBackground, str255& name, tqitemref* item);

// What the layers above tell of a record's owner: the window its component
// lives in (null: none), and what becomes of an owner whose property the
// component edited (marked modified, a report's object saved).
struct compownerview {
  HWNDstruct* (*window)(const EXTcompFldInfo& record) = nullptr;
  void (*edited)(const EXTcompFldInfo& record) = nullptr;
};
void setcompownerview(const compownerview& view);

// The picker of a component property: the component edits the property
// itself (a method's ids -1000 and -1001 are called instead), and then its
// owner is told. False without a record with an entry.
bool gATTNUM_anumExtComponent(void* object, unsigned char isBackground, short attnum, tqitemref* item);
