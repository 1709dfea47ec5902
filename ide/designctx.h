#pragma once
// The editor-context property of the design windows: the attribute the
// window, remote form and report class editors show on each object in
// place of its name while their option is on (the field number for
// windows and remote forms, the ident for reports, until the property
// inspector names another one for the class type).

#include <cstdint>

#include <string>

struct fmtref;

using fmtty = short;

namespace designctx {

// The attribute of a class type (0 for types without design windows).
short property(fmtty type);
// Names another attribute for a window, remote form or report class
// (0: the default again); other types are left alone.
void setproperty(fmtty type, short attribute);
// The property inspector's command to show a property on the objects: an
// attribute above 0 other than the type's current one becomes the type's,
// and the type's open design windows show it. False when nothing changed.
bool use(fmtty type, short attribute);
// The property inspector's context command kUseAsContext: the property of
// its current line, when it shows fields selected in a window, remote form
// or report class editor. False when nothing changed.
inline constexpr int32_t kUseAsContext = 1213;
bool useinspected();
// The text of an attribute of object record number of class cls, as the
// design windows show it: as the class's object items answer it; empty
// when they do not know it.
std::string attributetext(const fmtref& cls, short number, short attribute);

}  // namespace designctx
