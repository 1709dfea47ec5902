#pragma once
// The spelling engine of the spell checker bundle: sessions with their
// options, lexicons (dictionaries read through Hunspell, word lists in text
// files, lexicons held in memory) and blocks of text checked word by word.
// Its calls take and give 8-bit text in the engine's character set
// (Latin-1); the bundle converts at its edges.

#include <cstdint>

// Results: 0 or more success (a check's result flags), negative errors.
inline constexpr int16_t kSSCENotFound = -1;     // FindLexWord: the word is not in the lexicon
inline constexpr int16_t kSSCEBadArgument = -2;  // a null text or an impossible size
inline constexpr int16_t kSSCEEndOfBlock = -3;   // NextBlockWord: no word behind the cursor
inline constexpr int16_t kSSCEFileOpen = -4;     // a lexicon file cannot be opened or read
inline constexpr int16_t kSSCEFileWrite = -5;    // a lexicon file cannot be written
inline constexpr int16_t kSSCEReadOnly = -6;     // a dictionary lexicon cannot be changed
inline constexpr int16_t kSSCEBufferSmall = -7;  // the text does not fit the block's capacity
inline constexpr int16_t kSSCEBadId = -16;       // no session, lexicon or block of that id

// Result flags of a check.
inline constexpr int32_t kSSCEMisspelled = 0x1;     // not found in any lexicon
inline constexpr int32_t kSSCEAutoChange = 0x2;     // other word: change it without asking
inline constexpr int32_t kSSCECondChange = 0x4;     // other word: offer it as the change
inline constexpr int32_t kSSCEDoubledWord = 0x8;    // the same word twice in a row
inline constexpr int32_t kSSCEUncapped = 0x10;      // a sentence begins in lower case
inline constexpr int32_t kSSCEEndOfBlockFlag = 0x40;  // nothing behind the cursor needs attention

// Option numbers (SetOption); a non-zero value sets a flag option.
inline constexpr int32_t kSSCEReportUncapped = 0x1;     // flag a block's first word in lower case
inline constexpr int32_t kSSCEIgnoreCapped = 0x2;       // words of a capital and small letters
inline constexpr int32_t kSSCEIgnoreAllCaps = 0x4;      // words in capitals alone
inline constexpr int32_t kSSCEIgnoreMixedDigits = 0x8;  // words of letters and digits
inline constexpr int32_t kSSCEReportDoubled = 0x10;     // flag a word that repeats the one before
inline constexpr int32_t kSSCESplitHyphens = 0x20;      // check each part of a hyphenated word
inline constexpr int32_t kSSCESplitContractions = 0x40; // check the part before an apostrophe
inline constexpr int32_t kSSCEIgnoreAddresses = 0x80;   // words of an e-mail or web address
inline constexpr int32_t kSSCESuggestLists = 0x100;     // suggestions from the word lists
inline constexpr int32_t kSSCEFoldLexCase = 0x200;      // word-list lookups ignore case
inline constexpr int32_t kSSCESuggestMain = 0x400;      // suggestions from the dictionaries
inline constexpr int32_t kSSCEIgnoreSingle = 0x800;     // words of one letter
inline constexpr int32_t kSSCEIgnoreMarkup = 0x1000;    // text between < and >
inline constexpr int32_t kSSCESuggestSplits = 0x2000;   // suggest a run-together word as two
inline constexpr int32_t kSSCEOtherVariant = 0x4000;    // American and British spellings both correct
inline constexpr int32_t kSSCEAutoCorrect = 0x8000;     // 'a' entries change at once (else are offered)
inline constexpr int32_t kSSCEReportUnknown = 0x10000;  // flag words no lexicon holds
inline constexpr int32_t kSSCEIgnoreMixedCase = 0x20000;  // words with capitals after small letters
inline constexpr int32_t kSSCEIgnoreNumbers = 0x40000;  // words of digits alone
inline constexpr int32_t kSSCELanguage = static_cast<int32_t>(0x80000002);  // the session's language

// Language codes: two letters, the first in the high byte.
inline constexpr int32_t kSSCEAmerican = 24941;  // 'am'
inline constexpr int32_t kSSCEBritish = 25202;   // 'br'
inline constexpr int32_t kSSCEAnyLanguage = 30840;  // 'xx'

// Lexicon formats (GetLexInfo).
inline constexpr int16_t kSSCEDictionaryFormat = 0;  // read through Hunspell, never changed
inline constexpr int16_t kSSCETextFormat = 1;        // a word list: a text file or memory

int16_t SSCE_OpenSession();
int16_t SSCE_CloseSession(int16_t session);
int32_t SSCE_SetOption(int16_t session, int32_t option, int32_t value);
int32_t SSCE_GetOption(int16_t session, int32_t option);

// Lexicons. A path names a word list file, or a Hunspell dictionary by its
// .dic file or by the path without extension. CreateLex with no path makes
// a memory lexicon.
int16_t SSCE_OpenLex(int16_t session, const char* path, int32_t flags);
int16_t SSCE_CreateLex(int16_t session, const char* path, int32_t language);
int16_t SSCE_CloseLex(int16_t session, int16_t lex);
int16_t SSCE_GetLexInfo(int16_t session, int16_t lex, int32_t* size, int16_t* format, int32_t* language,
                        int32_t* entries);
// The lexicon image: each entry as word, tab, action letter, other word,
// NUL; one more NUL after the last.
int16_t SSCE_GetLex(int16_t session, int16_t lex, char* buffer, int32_t size);
int16_t SSCE_ClearLex(int16_t session, int16_t lex);
int16_t SSCE_ClearLexLang(int16_t session, int16_t lex, int32_t language);
// save 1 writes a word list's file once the entry is in.
int16_t SSCE_AddToLex(int16_t session, int16_t lex, const char* word, char action, const char* other, int32_t save);
// The entry's action letter, or kSSCENotFound; other receives its other word.
int16_t SSCE_FindLexWord(int16_t session, int16_t lex, const char* word, char* other, int32_t size);

int32_t SSCE_CheckWord(int16_t session, const char* word, char* other, int32_t size);
// Up to count suggestions, best first, NUL-terminated one after another in
// buffer, with their scores (100 the best); depth widens the search.
int16_t SSCE_Suggest(int16_t session, const char* word, int32_t depth, char* buffer, int32_t size, int16_t* scores,
                     int16_t count);

// Blocks edit the caller's buffer in place, up to its capacity.
int16_t SSCE_OpenBlock(int16_t session, char* text, int32_t length, int32_t capacity, int32_t copy);
int16_t SSCE_CloseBlock(int16_t session, int16_t block);
int32_t SSCE_CheckBlock(int16_t session, int16_t block, char* word, int32_t wordSize, char* other, int32_t otherSize);
int16_t SSCE_GetBlockInfo(int16_t session, int16_t block, int32_t* length, int32_t* capacity, int32_t* cursor,
                          int32_t* words);
int16_t SSCE_GetBlockWord(int16_t session, int16_t block, char* word, int32_t size);
int16_t SSCE_ReplaceBlockWord(int16_t session, int16_t block, const char* word);
int16_t SSCE_DelBlockWord(int16_t session, int16_t block, char* deleted, int32_t size);
int16_t SSCE_NextBlockWord(int16_t session, int16_t block);
