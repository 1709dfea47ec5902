#pragma once
// The select-user window of a library with passwords: the password is
// asked for (shown as '*', taken in upper case, at most 15 characters),
// and the user whose password it is becomes the library's current user;
// Cancel closes the library.

#include <cstdint>

#include "core/text/strxxx.h"

class qappn;
class tqappfile;

// Asks for the library's password and makes its user current (Cancel: the
// library closes, as openuser does for user -1). 1 when the library is
// not open, else 0. A password no user has sounds the alert and is asked
// for again. Without a display, off the main thread (and without the
// test's user) nobody is asked: as Cancel.
int16_t doSeluser(qappn& app, tqappfile* library);

// The user a password belongs to (0 the master to 8), -1 for none.
int16_t seluserlevel(tqappfile* library, const strxxx& password);

// Test seam: the user, asked for a password; false for Cancel. Null: the
// window asks.
using seluseranswer = bool (*)(str255& password);
void setseluseranswer(seluseranswer answer);
