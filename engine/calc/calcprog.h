#pragma once
// The program of a compiled calculation: the order in which the evaluation
// machine reads operands and applies operators, worked out once when the
// calculation is compiled, so that evaluating it needs no operator stack.
//
// A compiled calculation whose operands are all fields, variables and
// literals and whose operators are the arithmetic, comparison, and/or,
// negation and parentheses gets a program at its head:
//   "P" n:int32 depth:uchar step[]   n counts the depth byte and the steps
// followed by the compiled calculation as it was. A step is a byte and a
// host-order int32: 'o' and the offset (from the start of the text) of an
// operand element to read, 'b' and a binary operator code, 'n' (0) negation.
// depth is the most values the program holds at once. The tag byte never
// starts a compiled calculation without a program (an operator code equal
// to it is written escaped), and the program holds no address either.

#include <cstdint>

#include "core/iface/locptype.h"
#include "core/util/handle.h"
#include "data/vartables.h"
#include "platform/types.h"

class fldval;
class tqtrans;

inline constexpr uchar kCalcProgTag = 'P';

// Cached places of the variables one compiled calculation reads, by operand
// (in program order), and of the variable its result is assigned to. Kept
// by a method line that runs many times; the places check their own
// validity (data/vartables.h), so one set may serve any run of the line.
struct calcplaces {
  static constexpr int kOperands = 8;
  vtplace operand[kOperands];
  vtplace target;
};

// Builds the program of a compiled calculation of length bytes: true with
// a new handle holding the program followed by the calculation (used length
// = bytes); false when the calculation has an element or operator a program
// does not take, or is not well formed (it is then left as it is).
bool buildcalcprog(const uchar* compiled, int32_t length, handle& out);

// The compiled calculation after the program at the head of text (all of
// it when there is none).
void skipcalcprog(const uchar*& text, int32_t& length);

// Evaluates a compiled text as the evaluation machine does (result and
// error as calcrec gives them): by its program when it has one and the
// thread's evaluation stack has room for it, else by a calcrec over the
// calculation after the program. places (optional) keeps the places of the
// variables read.
void evalcompiled(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length, fldval*& result,
                  int16_t& error, calcplaces* places);
