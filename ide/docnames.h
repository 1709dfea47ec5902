#pragma once
// The names the documentation gives members of groups that have no name of
// their own (fields, background objects, components, external objects),
// and the icon of the field type an item page documents.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"

struct HPIXMAPstruct;
class fldval;
struct locptype;
class tqitemref;

enum : int32_t {
  kDGresComponentWord = 16726,  // removed from a component's text
  kDGresStyleMember = 16727,
  kDGresStyleAttrMember = 16729,
  kDGresTaskMember = 16738,
  kDGresRootGroupPath = 16772,
  kDGresRootGroupMember = 16773,
  kDGresLibraryMember = 16849,
  kDGresComponentMember = 16850,
  kDGresExtObjectMember = 16851,
  kDGresDeviceMember = 16872,
  kDGresUnnamedObject = 25020,
};

// The name a page or row shows for a member of a group whose notation path
// is path; numbered is set when the name stands for a number.
void sGetNameForGroupMember(locptype& location, tqitemref* item, const str255& path, str255& name,
                            unsigned char& numbered);
// A background object's name: its kind's constant, or for a component
// background object the component's name.
void sGetNameForBobj(locptype& location, tqitemref* item, str255& name);
// A component's text without the word "component" and the blanks round it.
void gGetNameForExtBobj(fldval& value, strxxx& name);
// The icon of a field type, or for a component field or object the control
// picture of its component (with that picture's place in iconInfo); the
// outputs are left as they are when there is none.
void sGetIconOrBitmapForObject(short fieldType, tqitemref* item, long& iconId, HPIXMAPstruct*& picture,
                               unsigned long& iconInfo);
