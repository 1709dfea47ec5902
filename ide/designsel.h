#pragma once
// What a window class's design keeps beside its fields: which fields are
// selected (a group selected as one), the knob windows placed around the
// selection with the inspector's rows of its place refreshed, the
// renumbering of a field with its name, and the rulers' marks (the mouse
// position, the outline of a field being dragged), which the class
// editor's rulers draw.

#include <cstdint>

#include "platform/screen.h"

class FLDdragDrop;
struct fmtref;
class HDCstruct;
class tqfld;
class tqwfld;

namespace designsel {

// Selects (on) or deselects field in top's design, and every field of
// its group with it; the rest of the selection stays. False when the
// field was so already. The fields' looks follow: the fields of a
// selection of more than one show their own corner squares, and a field a
// superclass defines shows as locked. The inspector shows the selection
// afresh.
bool selectField(tqwfld* top, tqfld* field, bool on);
// The fields selected in top's design, a group counting once; of those
// the ones locked (by the developer or a superclass) and the inherited
// ones the same way; and every field selected, a group's members each.
int32_t countSelected(tqwfld* top);
int32_t countSelectedLocked(tqwfld* top);
int32_t countSelectedInherited(tqwfld* top);
int32_t countSelectedExact(tqwfld* top);
// The walks that visit each field or group once mark what they visited.
// Every field keeps a stack of 16 marks, the current one in bit 0:
// saveMarkers opens a fresh level, all clear, on root and every field
// below it (its marks shifted one place up), restoreMarkers closes it
// (shifted back, the enclosing level's marks as they were), so that such
// walks nest up to 16 deep.
void saveMarkers(tqfld* root);
void restoreMarkers(tqfld* root);
bool isMarked(const tqfld* field);
void setMarked(tqfld* field);
// Whether the selection can be grouped: something is selected that is not
// one and the same group already. doGroup puts the selection in a new
// group of the class (its last group id, header column 31, counted on),
// or, when it is exactly one group, takes it out of every group; false
// when nothing is selected or the class cannot be read.
bool canGroup(tqwfld* top);
bool doGroup(tqwfld* top, const fmtref& cls);
// Locks (on) or unlocks every selected field of top's design: a locked
// field is neither moved, sized nor deleted in design. A field a
// superclass defines stays locked. The knobs show the lock.
void lockSelected(tqwfld* top, bool on);
// Design code 21: the top field hears that a message sent to the
// selection (its code in the first parameter) has reached every field.
constexpr unsigned long kDesignSentSelected = 21;
// Sends design code code, with a and b, to every field selected below
// root in top's design, each once and a field's own selected fields
// before it; the insides of a subwindow only with intoSubwindows. With
// outer the top field then hears code 21 naming code, and its answer is
// the result; else the last field's answer (0 when none was sent).
uint32_t sendSelected(tqwfld* top, tqfld* root, unsigned long code, unsigned long a, unsigned long b, bool outer,
                      bool intoSubwindows);
// The first field selected in top's design (a field before the fields it
// holds); null when none is.
tqfld* findOneSelected(tqwfld* top);
// Whether every selected field of top's design that has a window has it
// in the same parent window (so too when nothing is selected).
bool sameParentSelected(tqwfld* top);
// The one selected field of top's design becomes the first selected
// (none when nothing is), and the selection knobs are placed around the
// selected fields (on the ends of a line selected alone), or hidden when
// nothing is selected. With updateInspector the inspector shows the
// selection afresh (every change of the selection through selectField
// asks so); else only its rows of the selection's place are refreshed.
void resetDesignKnobs(tqwfld* top, bool updateInspector);
// The inspector shows top's selection, owned by top: the fields selected
// (each member of a group) as a batch that replaces what it showed, one
// field in place of what it showed, or with none selected the class
// itself; its window is then drawn at once. Nothing for a running window
// instance, or while the inspector is closed.
void setPropertyInspector(tqwfld* top);
// The one selected field of top's design as last reset; null when none or
// when it has gone.
tqfld* oneSelected(const tqwfld* top);

// Gives field the user field number number, kept within its side: the
// fields from 1, or the background objects from 16385 (one past the
// number just above every field's), up to the highest of that side in
// top's window (so 0 gives the first place). The fields numbered between
// make room, keeping their names, while a field's name goes with it; in
// design the class's editor is told (design code 67). The field then
// stands among its siblings, and its window among their windows, in the
// order of their numbers, the selection's knobs above them; the field
// list and the class's method editors hear of it, and in design the fields
// renumbered are repainted. The inspector shows the number afresh. False,
// nothing changed, for a field without a number (or one between the two
// sides), one a superclass defines, or in a design window one that is
// locked.
bool setUdNumber(tqwfld* top, tqfld* field, int16_t number);
// Numbers the selected fields of top's design first, first + 1, ... in
// reading order: by their tops, then lefts (byRows), else by their lefts,
// then tops; background objects leave the selection. Each takes its
// number through setUdNumber, from the last upwards when none of them has
// a number above the last it takes, else from the first, so that the
// fields between keep their order. False, nothing changed, for a first
// below 1, a selected field that is locked, or numbers past the window's
// highest.
bool setUdNumberSelected(tqwfld* top, int16_t first, bool byRows);

}  // namespace designsel

class tqfRuler;

// The two rulers of a design window, along the top and the left of its
// frame, which mark the mouse position and a drag's outline.
class designrulerpair {
 public:
  ~designrulerpair() { show(nullptr, false); }
  // Shows the rulers on window's frame (a window that has its window), or
  // takes them away; one that cannot be made takes the other with it.
  void show(tqwfld* window, bool on);
  bool shown() const { return mVert != nullptr && mHorz != nullptr; }
  tqfRuler* vert() const { return mVert; }
  tqfRuler* horz() const { return mHorz; }
  // Marks rect on both rulers for window (a point is the mouse position);
  // an outline given again takes it away, as outlines are drawn inverting.
  void mark(tqwfld* window, qrect& rect, uchar isPoint, HDCstruct* dc);
  // The standard messages every field hears reach the rulers too.
  void hear(int32_t message, intptr_t wParam, intptr_t lParam);

 private:
  tqfRuler* mVert = nullptr;
  tqfRuler* mHorz = nullptr;
  bool mOutlineDrawn = false;
};

namespace designrulers {

// The marks on one design window's rulers: the outline of a drag, and the
// mouse position (left -1: none).
struct marks {
  qrect outline{0, 0, -1, -1};
  qpoint mouse{-1, -1};
};

// Shows rect on top's rulers: a point is the mouse position (left -1
// takes it away), else the outline of a drag (shown again, it goes, as
// the marks are drawn inverting).
void updateRulerPositions(tqwfld* top, const qrect& rect, bool isPoint);
// The design window whose rulers show the mouse position forgets it.
void clearRulerMousePosition();
// The mouse is at point (screen coordinates) over top's design.
void mouseAt(tqwfld* top, const qpoint& point);
// A drag's outline is marked on its target's rulers, or unmarked.
void showRulerPositions(FLDdragDrop* drag);
void hideRulerPositions(FLDdragDrop* drag);
// The marks of top's rulers (none shown for a window without marks), or
// of the design window of that unique number.
marks of(const tqwfld* top);
marks of(int32_t unique);
// A design window that goes: its marks go with it.
void forget(const tqwfld* top);
// The design window whose rulers show the mouse position, or null.
tqwfld* current();

}  // namespace designrulers
