#pragma once
// The calls by which the development environment reaches the IDE browser,
// a tool written as a library and run as a tool task: the design drop
// test and drop, the property inspector's pop-ups of data names, events
// and list names, the events pop-up of the class editors and the pick of
// an item from the browser's window. Without the tool each call does
// nothing and answers nothing.

#include <cstdint>

class strxxx;
class tqitemref;

namespace ebrowser {

// The tool kinds called: the edition's browser ("$eb_" methods) and the
// browser tool ("$v4_getref").
inline constexpr short kKindEdition = 8, kKindBrowser = 9;

// Whether the browser lets the dragged source drop on the target object
// of a design (a non-zero number allows it; no answer refuses).
bool candropondesign(tqitemref* target, tqitemref* source);
// The drop itself: the browser makes its changes through notation. The
// point is the drop's, from the top of the usable screen.
void dropondesign(tqitemref* target, tqitemref* source, int32_t v, int32_t h);
// The browser method of the property inspector's pop-up for an attribute
// (443 the data name, 956 the events, 435 or a property named
// "$listname" the list name); null for any other property.
const char* proppopupmethod(short attribute, const strxxx& name);
// Asks the browser to show that pop-up for the inspected field's item,
// below the line (its bottom from the top of the usable screen), at the
// value column's left, with the row height. False when the property has
// no such pop-up or no browser is there to show it.
bool proppopup(short attribute, const strxxx& name, tqitemref* field, int32_t bottom, int32_t left, int32_t rowheight);
// The events pop-up of a class editor's current line or object.
void popupevents(tqitemref* item, int32_t bottom, int32_t left);
// The field list's Modify line: the browser changes the data of item (a
// field's, or the class's) that a line of the data view shows; nodata
// when the line shows no data row.
void modifyfield(tqitemref* item, bool nodata);
// The item the browser's window shows under a point (h, v) of its window
// instance (window, which the call takes): a new item the caller owns, or
// null when there is no browser or it answers none.
tqitemref* getref(tqitemref* under, int32_t h, int32_t v, tqitemref* window);
// Whether the tool of a kind is there to be called.
bool present(short kind);

}  // namespace ebrowser
