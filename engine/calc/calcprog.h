#pragma once
// The program of a compiled calculation: the order in which the evaluation
// machine reads operands and applies operators, worked out once from the
// compiled calculation, so that evaluating it again needs no operator
// stack.
//
// A compiled calculation whose operands are all fields, variables and
// literals and whose operators are the arithmetic, comparison, and/or,
// negation and parentheses has a program:
//   depth:uchar step[]
// depth is the most values the program holds at once; a step is a byte and
// a host-order int32: 'o' and the offset (from the start of the compiled
// calculation) of an operand element to read, 'b' and a binary operator
// code, 'n' (0) negation. The compiled calculation itself is not changed:
// the program is kept beside it, by the line that runs it or in a small
// memo of the thread keyed by the calculation's bytes.

#include <cstdint>
#include <vector>

#include "core/iface/locptype.h"
#include "data/vartables.h"
#include "platform/types.h"

class fldfnxn;
class fldval;
class tqtrans;

// What a method line that runs many times keeps for its compiled main
// parameter: the program (made on first use), and the places of the
// variables it reads, by operand in program order, and of the variable its
// result is assigned to. The places check their own validity
// (data/vartables.h), so one set serves any run of the line.
struct calcplaces {
  static constexpr int kOperands = 8;
  std::vector<uchar> program;  // empty: none (or not made yet)
  uchar programmade = 0;
  vtplace operand[kOperands];
  vtplace target;
  // Asked once for the places of one evaluation and its store (forgotten
  // at its start and whenever a read may have run code).
  vtplacecheck check;
};

// Builds the program of a compiled calculation of length bytes into out;
// false (out empty) when the calculation has an element or operator a
// program does not take, or is not well formed.
bool buildcalcprog(const uchar* compiled, int32_t length, std::vector<uchar>& out);

// Evaluates a compiled calculation as the evaluation machine does (result
// and error as calcrec gives them): by its program when it has one and the
// thread's evaluation stack has room for it, else by a calcrec. places
// (optional) keeps the program and the places of the variables read.
void evalcompiled(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length, fldval*& result,
                  int16_t& error, calcplaces* places);
// Evaluates a compiled calculation kept with places and assigns its result
// to target (as evalcalc with target and places does), when it can be done
// wholly in the number stage: every operand a literal number or a variable
// read through its place where it lies, and the target a variable reached
// through its place. True when done (no error is possible then); false,
// with nothing evaluated or stored, for anything else, which the caller
// evaluates the ordinary way.
bool evalplacednumber(tqtrans* trans, const locptype& loc, fldfnxn& target, const uchar* text, int32_t length,
                      uchar flag, calcplaces& places);
