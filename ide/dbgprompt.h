#pragma once
// The value windows' questions that take a typed answer (an offset, the
// characters that replace a selection, a line number): asked through the
// shell's prompt for input, the entry starting with what was typed last.

#include <cstdint>
#include <string>

#include "core/value/fldval.h"

// Asks with the text of message prompt. The entry starts with remembered's
// text; on OK the typed text is kept there (offered next time) and given
// in answer. False on Cancel, or when nobody can be asked. The entry
// takes any characters: the caller checks what was typed.
bool dbgPromptForValue(int32_t prompt, fldval& remembered, std::string& answer);
