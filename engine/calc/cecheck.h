#pragma once
// Checks for calculations that the web client runs itself: every built-in
// function, hash variable, kind of field or variable and notation attribute
// a calculation uses must be one the client's executor has.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class strxxx;
struct locptype;

// Resource texts of the refusals ("$" stands for what was refused).
inline constexpr int32_t kResCeReference = 25176;
inline constexpr int32_t kResCeFunction = 25177;
inline constexpr int32_t kResCeExternal = 25178;
inline constexpr int32_t kResCeAttribute = 25179;

// The whitelists.
bool isFunctionCEvalid(short number);
bool isHashCEvalid(short number);
bool isAnumCEvalid(short number);

// Checks a tokenised text of any kind; an empty text passes. False with the
// error text of the first thing refused.
bool isCEvalid(const locptype& loc, short kind, const uchar* text, int32_t length, strxxx& errortext);
bool isCEvalid(const locptype& loc, short kind, handle& text, strxxx& errortext);
