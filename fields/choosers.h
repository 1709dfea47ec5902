#pragma once
// The pickers the development environment gives the fields that ask for a
// value: the icon chooser (the pop-up text editor's icon tool, a default
// tree line's icon item) and the colour pop-up (a default tree line's
// colour item). Opened for a field, each answers that field with message
// 1025, its code and the value chosen as it closes (an icon of 0: none;
// a colour pop-up closed without a pick answers nothing).

#include <cstdint>

#include "fields/fldwndmsgs.h"

struct qpoint;
class tqfld;
class tqappfile;

namespace iconchooser {

inline constexpr int32_t kMsgChosen = fldwndmsgs::kMsgClassOwn;
inline constexpr intptr_t kCodeChosen = 101;

// Opens the chooser; gives its window's field (null: none could open).
// Set once by a static initialiser of the development environment
// (ide/selecticon.cpp) before main runs; read on the main thread.
using openfn = tqfld* (*)(tqfld* notify, tqappfile* library);
inline openfn gOpen = nullptr;
inline void set(openfn open) { gOpen = open; }
inline bool given() { return gOpen != nullptr; }
// The chooser opened for notify over library's icons; null when none is
// given or none opened.
inline tqfld* open(tqfld* notify, tqappfile* library) { return gOpen ? gOpen(notify, library) : nullptr; }

}  // namespace iconchooser

namespace colourchooser {

inline constexpr int32_t kMsgChosen = iconchooser::kMsgChosen;
inline constexpr intptr_t kCodeChosen = 100;

// Opens the pop-up on a colour at a point of the screen; gives its
// window's field (null: none could open). Set once by a static
// initialiser of the development environment (ide/proppopups.cpp) before
// main runs; read on the main thread.
using openfn = tqfld* (*)(tqfld* notify, tqappfile* library, int32_t colour, const qpoint& at);
inline openfn gOpen = nullptr;
inline void set(openfn open) { gOpen = open; }
inline tqfld* open(tqfld* notify, tqappfile* library, int32_t colour, const qpoint& at) {
  return gOpen ? gOpen(notify, library, colour, at) : nullptr;
}

}  // namespace colourchooser
