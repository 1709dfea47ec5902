#pragma once
// The find and replace tool's regular expression matcher: a small
// backtracking engine over bytes. regcomp turns a pattern into a node
// program held in one heap block together with the match results; regexec
// finds the leftmost match in a text and records where the match and each
// of its groups begin and end. It knows nothing of character sets, letter
// case or lines: a search that ignores case upper-cases pattern and text
// before it calls in.
//
// Pattern syntax: "." any byte, "^" start and "$" end of the text (wherever
// they stand), [set] and [^set] (a "]" or "-" first in the set and a "-"
// last are members, x-y a range, nothing else is special inside), groups
// "(...)" numbered 1 to 9 by their opening parenthesis, "a|b" tried left to
// right, "*", "+" and "?" after a piece, a backslash quoting the byte after
// it; every other byte matches itself.
//
// The program: the magic byte 0x9C, then nodes of a 1-byte opcode, a 2-byte
// link to the next node (15 bits, high byte first, 0 for none; backwards for
// kRegBack, else forwards) and the operand: a NUL-terminated byte string for
// kRegAnyOf, kRegAnyBut and kRegExactly; for kRegBranch, kRegStar and
// kRegPlus the node chain right after the header.

#include <cstdint>

// Opcodes of the node program.
enum : unsigned char {
  kRegEnd = 0,       // the match succeeds
  kRegBol = 1,       // only at the start of the text
  kRegEol = 2,       // only at the end of the text (its NUL)
  kRegAny = 3,       // any one byte
  kRegAnyOf = 4,     // one byte of the set
  kRegAnyBut = 5,    // one byte not in the set
  kRegBranch = 6,    // try the operand, else the next branch of the chain
  kRegBack = 7,      // empty; its link points backwards and closes a loop
  kRegExactly = 8,   // the literal string
  kRegNothing = 9,   // empty
  kRegStar = 10,     // the one-byte operand 0 or more times, greedy
  kRegPlus = 11,     // the same, 1 or more times
  kRegOpen = 20,     // 21 to 29: start of group 1 to 9
  kRegClose = 30,    // 31 to 39: end of group 1 to 9
};

constexpr unsigned char kRegMagic = 0x9C;
// Groups 1 to 9; entry 0 of the result arrays is the whole match.
constexpr int kRegGroups = 10;
// The largest program, magic byte included.
constexpr int32_t kRegMaxProgram = 32766;

// A compiled expression: one block from std::malloc, owned by the caller,
// who frees it with std::free. The program follows the fixed fields.
struct regexp {
  // Start (index 0: of the whole match) and end (just after it) of each
  // group in the text of the last successful regexec; null for a group that
  // took no part in the match.
  const char* groupStart[kRegGroups];
  const char* groupEnd[kRegGroups];
  // Not 0: every match begins with this byte.
  char firstChar;
  // 1: the pattern can match only at the start of the text.
  char anchored;
  // A literal every match contains (it points into the program), or null;
  // mustLength is its length.
  const char* mustText;
  int32_t mustLength;

  unsigned char* program() { return reinterpret_cast<unsigned char*>(this + 1); }
  const unsigned char* program() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};

// Compiles a NUL-terminated pattern; null for a null pattern, a syntax
// error, more than 9 groups, a program above kRegMaxProgram bytes, or no
// memory.
regexp* regcomp(const char* pattern);
// 1 when the NUL-terminated text holds a match (the leftmost; the result
// arrays are filled), else 0; 0 also for a null argument and a block
// without the magic byte. A search takes time in proportion to the text's
// length times the program's, whatever the pattern, and no text is too
// long for it.
int regexec(regexp* prog, const char* text);
// regexec with the tries starting at byte start of the text (at most its
// length), while "^" still stands for the text's first byte: a search that
// goes on after an earlier match in the same text.
int regexecfrom(regexp* prog, const char* text, int32_t start);
