#pragma once
// What a word-processor field gets when it borrows a check session of the
// spell checker (window message 10116, wParam 1, lParam this record): the
// callback to call with the session, and the callback's codes.

#include <cstdint>

// Answers a 32-bit result; first and second as each code says.
using EXTspellCallback = int32_t (*)(void* session, int32_t code, void* first, void* second);

struct EXTspellAttach {
  EXTspellCallback callback = nullptr;
  void* session = nullptr;
};

inline constexpr uint32_t kMsgSpellAttach = 10116;  // wParam 1 attach, 0 detach (lParam 0)
inline constexpr int32_t kSpellCheckWord = 10217;   // first: the word (in and out); second: two offsets or null
inline constexpr int32_t kSpellSuggest = 10218;     // first: the word; second: the list to fill
inline constexpr int32_t kSpellAutoChange = 10219;  // first: a byte, 1 when changes are made without asking
inline constexpr int32_t kSpellStartSentence = 10220;  // first: the text; second: its length
inline constexpr int32_t kSpellCheckSentence = 10221;  // first, second: the word's start and end offsets
inline constexpr int32_t kSpellEndSentence = 10222;
inline constexpr int32_t kSpellBlockText = 10223;   // first: receives a memory handle of the sentence
