#pragma once
// The parser of ZMSQL statements: one statement of text into its parse
// tree (sqltree.h) in the parse memory (parsemem.h). The accepted language
// is the engine's LALR(1) grammar; this parser reads it by recursive
// descent with one token of look-ahead (two after a name), building the
// same nodes. Lists and operator chains are built in loops, so a statement
// of any length costs no stack; nesting (parentheses, function calls) is
// bounded by kMaxNesting, past which the statement fails as a syntax error.
// One parse runs at a time (a process-wide lock), as the parse memory's
// current list is process-wide.

#include <cstdint>

#include "sql/engine/parsemem.h"

// Deepest nesting of parentheses and calls a statement may have.
inline constexpr int kMaxNesting = 1000;

inline constexpr int16_t kErrSqlSyntax = 8827;

// Parses text[0, length) into a tree: 0 with the root in tree and its
// memory list in memory (the caller frees it with disposeparsemem), or 1
// with tree null, memory null, 8827 as the thread's SQL error status and
// the offset of the token it stopped at in errorpos (when given).
short DoParse(const char* text, int32_t length, sqlptr* tree, sqlmemlist** memory, void* spare,
              int32_t* errorpos = nullptr);
