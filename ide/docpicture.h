#pragma once
// The picture at the head of a documentation page: the icon of what the
// page documents (a library, a class or instance by its class kind, a
// field by its type, a data file or slot), drawn on white and written as
// a PNG file beside the page.

#include <string>

class tqitemref;

// The icon id the page of the item shows, 0 for none; large is set for
// the large (32 pixel) icons of libraries, classes, instances and data,
// cleared for the small ones of fields.
long sPageIconId(tqitemref* item, bool& large);
// Draws the page's icon into the picture file of the page at htmFile (its
// ".htm" replaced by ".png"): the picture's file name, or empty when the
// item has no icon or it could not be drawn or written (the page then has
// no picture).
std::string sWritePagePicture(tqitemref* item, const std::string& htmFile);
