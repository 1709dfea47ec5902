#pragma once
// The texts of the calculations a menu record keeps (a menu's title, a
// line's text): read back as the user wrote them and stored tokenised at
// the class, for the class lines and the menu instances alike.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class crbtype;
class fldval;
class strxxx;
struct fmtref;
struct locptype;

// The tokens of the calculation in column of rec (kept locked by lock);
// false when the column holds no calculation or an empty one.
bool calcofcolumn(crbtype* rec, short column, short& kind, uchar*& tokens, int32_t& n, hptrlock& lock);
// The text of the calculation in column of rec, untokenised at cls; an
// empty character value when it holds none.
void getcalctext(crbtype* rec, short column, const fmtref& cls, fldval& result);
// The text of v stored in column of rec as a calculation of text
// tokenised at cls; false (nothing stored) when it does not tokenise.
bool putcalctext(crbtype* rec, short column, const fmtref& cls, fldval& v);
// A text typed in the menu class editor stored in column of rec: blanks
// at its ends removed, tokenised at cls as a calculation (kind 0) where it
// reads as one and does not end in "[", else as a text (kind 16); false
// when neither tokenises. Lines stored either way read back alike.
inline constexpr short kKindCalculation = 0;
bool putdesigntext(crbtype* rec, short column, const fmtref& cls, const strxxx& typed);
// The calculation in column of rec evaluated at loc, as characters; empty
// when the column holds none or it fails.
void evalcalctext(crbtype* rec, short column, const locptype& loc, strxxx& text);
