#pragma once
// The standard attribute tables of the objects components drive, one per
// kind of object, and the rule that picks an object's table: the
// inspector shows these where the component's own table is missing.

#include <cstdint>

#include "plugins/compfldinfo.h"

// Each table is a list of attribute numbers ended by 0.
extern const int16_t gDESOBJ_extReportPicture[];
extern const int16_t gDESOBJ_extpicture[];
extern const int16_t gDESOBJ_extcheckbox[];
// Radio buttons show what check boxes show.
inline constexpr const int16_t* gDESOBJ_extradiobutton = gDESOBJ_extcheckbox;
extern const int16_t gDESOBJ_exticonarray[];
extern const int16_t gDESOBJ_extdroplist[];
extern const int16_t gDESOBJ_extlist[];
extern const int16_t gDESOBJ_extbutton[];
extern const int16_t gDESOBJ_extComponent[];
extern const int16_t gDESOBJ_extRepComponent[];
extern const int16_t gDESOBJ_formComponent[];
extern const int16_t gDESOBJ_extBComponent[];
extern const int16_t gDESOBJ_extRepBComponent[];
extern const int16_t gDESOBJ_formBComponent[];

// The standard table of an object: a background component library's
// objects have the background tables; a built-in kind its kind's table;
// any other the plain component's (for reports and web libraries their
// own).
const int16_t* gGetExtStdPropTable(const EXTcompFldInfo& object);
// The same for an object (a field or background object) or a notation
// item, through its record (gGetFldInfo); one without a record has the
// plain component's table (a report's class object the report's).
const int16_t* gGetExtStdPropTable(void* object, unsigned char isBackground, tqitemref* item);
