#pragma once
// The eleven callback tables the program hands to every plug-in call:
// static arrays of the program's functions in the slot order of
// sdk/extcomp.h, filled once when the components manager is made. The
// plug-in host fills what it serves itself; layers above it (the fields,
// the print engine, the pictures of the application shell) fill the slots
// of their own functions when the program is loaded, through setslot. A
// slot nobody fills stays null, and a plug-in treats it as not there.

#include <cstdint>

#include "sdk/extcomp.h"

enum class cbgroup : uint8_t { hwnd, gdi, fval, qlist, bmp, eco, crb, pri, qfile, dam, jpi };

// The table of a group (the same table for every call record).
EXTcallbacks cbtable(cbgroup group);
// The number of slots of a group.
int cbslots(cbgroup group);

// Fills all eleven tables unless they are filled: a second call changes no
// slot and adds trace line 9504.
void initCallbacks();
// The tables count as not filled again; their slots keep their entries.
void deleteCallbacks();
bool callbacksInited();

// A layer above the plug-in host puts its function into a slot, before or
// after the tables are filled (its entry stays). F is the slot's type of
// sdk/extcomp.h, so that a function of another signature does not compile.
void setslotaddress(cbgroup group, int slot, void* fn);
template <class F>
inline void setslot(cbgroup group, int slot, F fn) {
  setslotaddress(group, slot, reinterpret_cast<void*>(fn));
}
