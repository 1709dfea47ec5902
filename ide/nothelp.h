#pragma once
// The notation helper: the names that can follow what has been typed of a
// notation path (the attributes and methods of the item the text before
// the last separator names, from the root when there is none), and the
// completion of the word being typed in an entry field from them.

#include <string>
#include <vector>

#include "core/iface/locptype.h"

class tqfEdit;
struct HWNDstruct;

// The candidates for the text up to the caret: each a name beginning with
// the word being typed (ignoring case), sorted and each once. word gets the
// partial word the candidates would replace.
std::vector<std::string> notationcandidates(const std::string& text, const locptype& loc, std::string& word);
// Offers the candidates for an entry field's text up to its caret in a
// pop-up under the field; the one chosen replaces the partial word. False
// when there was nothing to offer or nothing was chosen.
bool completenotation(tqfEdit* edit, const locptype& loc);
