#pragma once
// The external component objects of a window class's records at design
// time: the component a record names (its library and control), the
// values of its properties the record keeps for it, read and assigned by
// name, and the values a new component object starts with.
//
// A component record keeps its design-time values in a row in column 49:
// its column 101 holds the table of property ids (a 32-bit big-endian
// count, then that many 32-bit big-endian ids, 0 marking a free entry),
// and column 101 + i the value of the i-th id.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class EXTCompItem;
class EXTCompElement;
class appfmt;
class crbtype;
class fldval;
class tqfld;
class tqiAppfmtobj;
class tqitemref;
class tqappfile;
struct fmtref;
struct locptype;

namespace wrcomp {

inline constexpr short kColPropertyIds = 101;

// The component of a record of type 14 or 75: its library, loaded (once:
// a library already loaded is not counted again), its
// control's id and element, with the element's name index built. False
// (nothing bound) when the library or control is not installed, or the
// library does not load.
struct binding {
  EXTCompItem* item = nullptr;
  int32_t id = 0;
  EXTCompElement* element = nullptr;
};
bool loadExtAttrib(crbtype& record, binding& out);
// The same, the binding kept by the class object item asking while the
// record names the same library and control and the component manager
// still has them: bound again when either changes.
bool loadExtAttrib(crbtype& record, binding& out, tqiAppfmtobj* keeper);
// The same without loading the library (its declarations are read).
bool findcomponent(crbtype& record, binding& out);
bool findcomponent(const std::string& library, const std::string& control, binding& out);
// Whether the names of a library and a control (values, as a call gives
// them) name an installed component of the kind asked: one of a library
// of background components, or (background false) of any other.
bool namesinstalled(const fldval& library, const fldval& control, bool background);

// The stored value of component property id of a record: read (an empty
// value or none reads as the number 0; false when the record keeps no
// value for it) or stored (the record, taken for change, keeps it in a
// free or its own entry).
bool getstored(crbtype& record, int32_t id, fldval& value);
// The ids of the properties the record keeps values for (0: a free entry).
std::vector<int32_t> storedids(crbtype& record);
// The events the record's object sends its methods (standard ones negative).
std::vector<int32_t> storedevents(crbtype& record);
void setstored(crbtype& record, int32_t id, const fldval& value);
// A value as text in the platform's character set, as components take
// names.
std::string platformtext(fldval value);
// The record keeps no stored values (its component is named anew).
void clearstored(crbtype& record);

// A design-time request on property name ("$" and a "::" before it are
// taken off) of component record n of fmt: read (0), assign (9, given),
// can-assign (10) or describe (2). False when the record names no
// installed component or the component has no such property. An
// assignment marks the class altered.
bool designattrib(appfmt& fmt, short n, const std::string& name, short op, const fldval* given, fldval& result,
                  tqiAppfmtobj* keeper = nullptr);
// The same for the property of an attribute number: minus the line of the
// property in the component's list (-10000 - line too).
bool designattrib(appfmt& fmt, short n, int32_t attnum, short op, const fldval* given, fldval& result,
                  tqiAppfmtobj* keeper = nullptr);
// The same on a record a caller keeps as its own (a running report's
// copy of its object), by name (when given) or attribute number: fonts
// name entries of lib's font table (its report table when report is set);
// an assigned value is stored in the record.
bool recordattrib(crbtype& record, tqappfile* lib, bool report, const std::string* name, int32_t attnum, short op,
                  const fldval* given, fldval& result);
// Whether the component a record names is installed and has no property
// of that name: the name, not the component, is at fault.
bool unknownname(crbtype& record, const std::string& name);

// A design-time message to the component of a record about none of its
// own properties (one of the class's attributes): read (with the value
// the class gives), assigned (the value given) or asked whether it may be
// assigned. The component's answer; back, when given, takes what it gives
// back in its place (false when it gives nothing).
intptr_t consent(const binding& b, crbtype& record, uint32_t message, const fldval* value, fldval* back,
                 bool* gave = nullptr);

// The events a component record enables (956), kept in column 2 of its
// component data row as a list of event ids, a built-in event as minus
// its constant's value. Read (0) as the names, comma-separated (raw: the
// one-column list of ids), or assigned (9) from such names (those naming
// no event are left out), a list, or empty for none. False when the
// record names no installed component.
bool designevents(appfmt& fmt, short n, short op, const fldval* given, bool raw, fldval& result,
                  tqiAppfmtobj* keeper = nullptr);
std::vector<int32_t> eventsfromtext(const binding& b, const std::string& text);
std::string eventstext(const binding& b, const std::vector<int32_t>& ids);

// The values a new component object starts with: for a record that names
// a library and a control and keeps no component data yet, the component
// is made and each of its properties' values is kept in the record. False
// when there was nothing to do or the component is not installed. The
// class object's item asking (if any) is the current item for component
// attributes meanwhile and keeps the binding made.
bool gInitExtField(appfmt& fmt, short n, const locptype& loc, tqitemref* item = nullptr);

// Record n of fmt, just made, names a component (its library and
// control) and starts with the values of its properties (gInitExtField).
// False when the record is not there.
bool namecomponent(appfmt& fmt, short n, const std::string& library, const std::string& control,
                   const locptype& loc);

// A component field made from a record at loc takes the values the record
// keeps for its component's properties.
void loadField(tqfld* field, crbtype& record, const locptype& loc);
// The other way: each property the field's component may assign, read
// from the component, becomes the value record keeps for it.
void saveField(tqfld* field, crbtype& record, const locptype& loc);

}  // namespace wrcomp
