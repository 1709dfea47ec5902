#pragma once
// The icon chooser the development environment gives the fields that ask
// for an icon (the pop-up text editor's icon tool, the default tree lines'
// icon item): opened for a library beside the field that asked, it answers
// that field with message 1025, code 101 and the icon chosen (0 for none)
// as it closes.

#include <cstdint>

class tqfld;
class tqappfile;

namespace iconchooser {

inline constexpr int32_t kMsgChosen = 1025;
inline constexpr intptr_t kCodeChosen = 101;

// Opens the chooser; gives its window's field (null: none could open).
using openfn = tqfld* (*)(tqfld* notify, tqappfile* library);
inline openfn gOpen = nullptr;
inline void set(openfn open) { gOpen = open; }
inline bool given() { return gOpen != nullptr; }
// The chooser opened for notify over library's icons; null when none is
// given or none opened.
inline tqfld* open(tqfld* notify, tqappfile* library) { return gOpen ? gOpen(notify, library) : nullptr; }

}  // namespace iconchooser
