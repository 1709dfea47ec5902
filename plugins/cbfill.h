#pragma once
// The plug-in host's own parts of the callback tables, one filler per group
// (each in the file of its entries), called by initCallbacks in the order
// windows, drawing, values, lists, pictures, component environment, rows,
// printing, files, DAM call-backs, Java bridge.

#include <string>

#include "plugins/cbtables.h"

class strxxx;

using slotarray = void**;

void initHWNDcallbacks(slotarray t);
// The window table's further calls on windows (cbwinops.cpp).
void initHWNDmorecallbacks(slotarray t);
// Its calls that take procedures and platform objects (cbwinprocs.cpp).
void initHWNDproccallbacks(slotarray t);
void initGDIcallbacks(slotarray t);
// The drawing table's fonts, text, regions and bitmaps (cbtext.cpp).
void initGDItextcallbacks(slotarray t);
// Its pens, brushes, screen contexts, buttons, screens, cursors and
// picture conversions (cbshapes.cpp).
void initGDIshapecallbacks(slotarray t);
// Its temporary drawing context (cbpictures.cpp).
void initGDItempcallbacks(slotarray t);
// Whether a cursor is one the program made for a plug-in; one that is
// stays made, as a window may now show it (cbshapes.cpp).
struct GDIcursor;
bool EXTcursorShown(GDIcursor* cursor);
// A region a plug-in made, as the drawing layer's (empty for null or one
// the program did not fill).
struct EXTregion;
class qrgn;
qrgn EXTregionToLayer(const EXTregion* r);
// A region of the layer in a plug-in's region: its bounds as a rectangle
// (a region of several pieces is taken whole within them), none when empty.
void EXTregionFromLayer(EXTregion* out, const qrgn& rgn);
void initFVALcallbacks(slotarray t);
void initQLISTcallbacks(slotarray t);
// The picture table over the drawing layer's picture drawer; the picture
// manager of the application shell puts its own entries in their place.
void initBMPcallbacks(slotarray t);
void initECOcallbacks(slotarray t);
void initCRBcallbacks(slotarray t);
void initPRIcallbacks(slotarray t);
void initFILEcallbacks(slotarray t);
void initDAMcallbacks(slotarray t);
void initJPIcallbacks(slotarray t);

// Puts fn into slot n of table t through its slot type F.
template <class F>
inline void fill(slotarray t, int n, F fn) {
  t[n] = reinterpret_cast<void*>(fn);
}

// A path of a plug-in (the program's colon path, or a POSIX path) as a
// platform path (UTF-8).
std::string EXTposixpath(const strxxx& path);
// A string of a plug-in as a platform text (UTF-8), unchanged otherwise.
std::string EXTutf8text(const strxxx& text);
// A platform text (UTF-8) as a string of the plug-in boundary (set 2).
void EXTplatformtext(const std::string& utf8, strxxx& out);
