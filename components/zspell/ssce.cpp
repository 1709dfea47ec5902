// The spelling engine: sessions, lexicons and blocks. Dictionaries are
// Hunspell's (.aff and .dic), asked whether a word is spelt right and for
// suggestions; word lists (files of "word TAB action other" lines, or held
// in memory) carry the actions the bundle gives words: ignore, change,
// offer a change, exclude. Only the bundle's main thread calls it.

#include "components/zspell/ssce.h"

#include <hunspell/hunspell.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The defaults make a bare word in a list, with no tab behind it, an entry that tells the checker
// to ignore the word.
struct lexentry {
  char action = 'i';
  std::string other;
};

// One struct serves both kinds of lexicon: a non-null dict marks a dictionary, whose words map
// stays empty, and a null dict marks a word list. Code that walks the lexicons tells them apart by
// dict alone.
struct lexicon {
  std::string path;  // the word list's file; empty for memory and dictionaries
  int16_t format = kSSCETextFormat;
  int32_t language = kSSCEAnyLanguage;
  std::map<std::string, lexentry> words;
  Hunhandle* dict = nullptr;
  bool utf8 = false;  // the dictionary speaks UTF-8

  // The lexicon owns its Hunspell handle. Lexicons are held by unique_ptr and handed on by move,
  // so the handle is destroyed once; a copy of this struct would destroy it twice.
  ~lexicon() {
    if (dict) Hunspell_destroy(dict);
  }
};

// A view of text the caller owns: nothing here allocates or frees it, so the buffer must outlive
// the block. Length, capacity and cursor count bytes, and the end is known by length, not by a
// NUL.
struct block {
  char* text = nullptr;
  int32_t length = 0;
  int32_t capacity = 0;
  int32_t cursor = 0;
};

struct session {
  // Flags are kept as 0 or 1, the language as its code.
  std::map<int32_t, int32_t> options;
  std::vector<std::unique_ptr<lexicon>> lexicons;  // by id; null once closed
  std::vector<std::unique_ptr<block>> blocks;      // by id; null once closed
};

// A session's id is its index here. Closing leaves a null slot rather than erasing it, so the ids
// of the other sessions stay good; the next session opened takes the first null slot.
std::vector<std::unique_ptr<session>> gSessions;

// The flag options a new session starts with: the defaults the bundle's
// options row has too.
constexpr std::pair<int32_t, int32_t> kDefaultOptions[] = {
    {kSSCEReportUncapped, 0},  {kSSCEIgnoreCapped, 0},      {kSSCEIgnoreAllCaps, 1},   {kSSCEIgnoreMixedDigits, 1},
    {kSSCEReportDoubled, 1},   {kSSCESplitHyphens, 0},      {kSSCESplitContractions, 0}, {kSSCEIgnoreAddresses, 1},
    {kSSCESuggestLists, 1},    {kSSCEFoldLexCase, 0},       {kSSCESuggestMain, 1},     {kSSCEIgnoreSingle, 0},
    {kSSCEIgnoreMarkup, 0},    {kSSCESuggestSplits, 1},     {kSSCEOtherVariant, 1},    {kSSCEAutoCorrect, 1},
    {kSSCEReportUnknown, 1},   {kSSCEIgnoreMixedCase, 1},   {kSSCEIgnoreNumbers, 1},   {kSSCELanguage, 0},
};

// How many words one source of suggestions gives for each 25 of depth.
constexpr int kSuggestPerDepth = 6;
constexpr int kDepthStep = 25;
// A suggestion's score: the best less this much per edit.
constexpr int kBestScore = 100;
constexpr int kScorePerEdit = 10;

// Gives null for a negative id, one past the end or a closed session. Every public call that takes
// an id goes through this check before it touches a session.
session* sessionof(int16_t id) {
  if (id < 0 || static_cast<size_t>(id) >= gSessions.size()) return nullptr;
  return gSessions[static_cast<size_t>(id)].get();
}

// Takes a null session too, so callers can pass the result of sessionof straight in and test once
// for either bad id.
lexicon* lexiconof(session* s, int16_t id) {
  if (!s || id < 0 || static_cast<size_t>(id) >= s->lexicons.size()) return nullptr;
  return s->lexicons[static_cast<size_t>(id)].get();
}

block* blockof(session* s, int16_t id) {
  if (!s || id < 0 || static_cast<size_t>(id) >= s->blocks.size()) return nullptr;
  return s->blocks[static_cast<size_t>(id)].get();
}

// An option that was never set counts as off.
bool option(const session& s, int32_t number) {
  const auto at = s.options.find(number);
  return at != s.options.end() && at->second != 0;
}

// ---------------------------------------------------------------- characters (Latin-1)

uint8_t u8(char c) { return static_cast<uint8_t>(c); }
// 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but is no letter.
bool isupper1(char c) { return (c >= 'A' && c <= 'Z') || (u8(c) >= 0xC0 && u8(c) <= 0xDE && u8(c) != 0xD7); }
// Starts at 0xDF, the sharp s, and leaves out 0xF7, the division sign. The sharp s and 0xFF count
// as small letters although Latin-1 has no capital for them.
bool islower1(char c) { return (c >= 'a' && c <= 'z') || (u8(c) >= 0xDF && u8(c) != 0xF7); }
bool isletter1(char c) { return isupper1(c) || islower1(c); }
bool isdigit1(char c) { return c >= '0' && c <= '9'; }
bool iswordchar(char c) { return isletter1(c) || isdigit1(c); }
// Line ends count as blanks here, so an address run in nextword stops at the end of its line.
bool isblank1(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char lower1(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  if (u8(c) >= 0xC0 && u8(c) <= 0xDE && u8(c) != 0xD7) return static_cast<char>(u8(c) + 32);
  return c;
}
// Starts at 0xE0 and stops at 0xFE, so 0xDF and 0xFF come back unchanged: 32 less would turn them
// into other characters.
char upper1(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (u8(c) >= 0xE0 && u8(c) <= 0xFE && u8(c) != 0xF7) return static_cast<char>(u8(c) - 32);
  return c;
}
std::string folded(std::string_view w) {
  std::string out(w);
  for (char& c : out) c = lower1(c);
  return out;
}

// Each byte from 0x80 up becomes two: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
std::string toutf8(std::string_view latin1) {
  std::string out;
  for (char c : latin1) {
    const uint8_t b = u8(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// False when the text holds a character outside Latin-1.
bool fromutf8(const char* utf8, std::string& latin1) {
  // After a false return this may hold the part converted so far, so callers use it only on true.
  latin1.clear();
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(utf8); *p;) {
    if (*p < 0x80) {
      latin1 += static_cast<char>(*p++);
    } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
      // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9, which fits. 0xC5 0x93 gives 0x153, above 0xFF, so
      // the whole text is refused.
      const unsigned cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      if (cp > 0xFF) return false;
      latin1 += static_cast<char>(cp);
      p += 2;
    } else {
      return false;
    }
  }
  return true;
}

// Cuts the text to fit and always ends it with a NUL: "hello" into 5 bytes gives "hell". A null
// buffer or a size of 0 or less means that the caller does not want the text, and nothing is
// written.
void copyout(std::string_view text, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// ---------------------------------------------------------------- lexicon files

std::string dictionarybase(const std::string& path) {
  // The length test keeps a path that is nothing but ".dic" from becoming an empty base.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dic") == 0) return path.substr(0, path.size() - 4);
  return path;
}

bool exists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// The whole path is searched, folders included, and en_US is tried first. A dictionary with
// neither name gets the any-language code, which usesdictionary lets through for every session
// language.
int32_t languagefromname(const std::string& path) {
  if (path.find("en_US") != std::string::npos) return kSSCEAmerican;
  if (path.find("en_GB") != std::string::npos) return kSSCEBritish;
  return kSSCEAnyLanguage;
}

bool readwordlist(const std::string& path, lexicon& lex) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string line;
  // Takes one finished line: drops the CR of a CRLF ending, skips empty lines and splits at the
  // first tab. "teh TAB athe" gives the word "teh", action 'a' and other word "the".
  const auto take = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return;
    const size_t tab = line.find('\t');
    lexentry e;
    // A line that ends at its tab has no action letter, so it keeps the default 'i'.
    if (tab != std::string::npos && tab + 1 < line.size()) {
      e.action = line[tab + 1];
      e.other = line.substr(tab + 2);
    }
    // Without a tab, substr(0, npos) takes the whole line as the word. When a word occurs twice,
    // the later line wins.
    lex.words[line.substr(0, tab)] = e;
  };
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c == '\n') {
      take();
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // The last line may lack a line feed; when it has one, line is empty here and take does nothing.
  take();
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Written beside and renamed into place, so that a failure keeps the old file.
bool writewordlist(const lexicon& lex) {
  // A lexicon held in memory has no file, so saving it succeeds without doing anything. Callers
  // need not tell the two apart.
  if (lex.path.empty()) return true;
  const std::string temp = lex.path + ".new";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const auto& [word, e] : lex.words) {
    ok = ok && std::fprintf(f, "%s\t%c%s\n", word.c_str(), e.action, e.other.c_str()) > 0;
  }
  // fclose comes first in the test so that the file is closed even after a failed write. Its own
  // result counts too, since buffered text may reach the disk only now.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), lex.path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Fills the first closed slot before growing the list, so ids are reused. The id also sets the
// order of lookup: a word list placed in a low slot is asked before those with higher ids.
int16_t addlexicon(session& s, std::unique_ptr<lexicon> lex) {
  for (size_t i = 0; i < s.lexicons.size(); ++i) {
    if (!s.lexicons[i]) {
      s.lexicons[i] = std::move(lex);
      return static_cast<int16_t>(i);
    }
  }
  s.lexicons.push_back(std::move(lex));
  return static_cast<int16_t>(s.lexicons.size() - 1);
}

// ---------------------------------------------------------------- checking words

bool usesdictionary(const session& s, const lexicon& lex) {
  const int32_t lang = s.options.count(kSSCELanguage) ? s.options.at(kSSCELanguage) : 0;
  if (!lex.dict) return false;
  // With no session language every dictionary is used. Otherwise the languages must match, or the
  // dictionary must be open to any language.
  if (lang == 0 || lex.language == kSSCEAnyLanguage || lex.language == lang) return true;
  const auto english = [](int32_t l) { return l == kSSCEAmerican || l == kSSCEBritish; };
  // With a British session and this option on, an American dictionary is used as well, and the
  // other way round. Other languages get no such pairing.
  return option(s, kSSCEOtherVariant) && english(lang) && english(lex.language);
}

bool dictspells(const lexicon& lex, std::string_view word) {
  // Words arrive in Latin-1, so a UTF-8 dictionary needs them converted first; other dictionaries
  // get the bytes as they are.
  const std::string w = lex.utf8 ? toutf8(word) : std::string(word);
  return Hunspell_spell(lex.dict, w.c_str()) != 0;
}

// Whether a dictionary in use spells the word: 1 yes, 0 no, -1 none in use.
int spelledbydictionary(const session& s, std::string_view word) {
  // The -1 lets checkword tell "no dictionary to ask" from "asked and not found", and try the
  // parts of a word only in the second case.
  int used = -1;
  for (const auto& lex : s.lexicons) {
    if (!lex || !usesdictionary(s, *lex)) continue;
    used = 0;
    if (dictspells(*lex, word)) return 1;
  }
  return used;
}

// Tries the exact spelling first, through the map. Only with case folding on does it walk all
// entries, and then the first match in byte order wins, so "Polish" is met before "polish". The
// pointer is good until the entry is removed.
const lexentry* findentry(const session& s, const lexicon& lex, std::string_view word) {
  const auto at = lex.words.find(std::string(word));
  if (at != lex.words.end()) return &at->second;
  if (!option(s, kSSCEFoldLexCase)) return nullptr;
  const std::string f = folded(word);
  for (const auto& [w, e] : lex.words)
    if (folded(w) == f) return &e;
  return nullptr;
}

struct wordcase {
  bool digits = false;
  bool letters = false;
  bool allcaps = false;
  bool capped = false;
  bool mixed = false;
};

// Non-letters count for neither case. "USA" is allcaps, "Hello" is capped, and "McDonald" is mixed
// because a capital follows a small letter. A lone "A" is neither allcaps nor capped, since both
// need two letters. That minimum also keeps w.front() from being reached on an empty word.
wordcase caseof(std::string_view w) {
  wordcase c;
  int letters = 0, uppers = 0;
  bool lowerseen = false;
  for (char ch : w) {
    if (isdigit1(ch)) c.digits = true;
    if (!isletter1(ch)) continue;
    ++letters;
    if (isupper1(ch)) {
      ++uppers;
      if (lowerseen) c.mixed = true;
    } else {
      lowerseen = true;
    }
  }
  c.letters = letters > 0;
  c.allcaps = letters >= 2 && uppers == letters;
  c.capped = letters >= 2 && uppers == 1 && isupper1(w.front());
  return c;
}

bool ignored(const session& s, std::string_view w) {
  const wordcase c = caseof(w);
  // Any one test is enough. "2nd" has digits and letters, so it falls under mixed digits; "1984"
  // has digits alone and falls under numbers.
  return (option(s, kSSCEIgnoreSingle) && w.size() == 1) || (option(s, kSSCEIgnoreMixedDigits) && c.digits && c.letters) ||
         (option(s, kSSCEIgnoreNumbers) && c.digits && !c.letters) ||
         (option(s, kSSCEIgnoreAllCaps) && c.allcaps) || (option(s, kSSCEIgnoreCapped) && c.capped) ||
         (option(s, kSSCEIgnoreMixedCase) && c.mixed);
}

// A word's parts split at a character, each spelt by a dictionary.
bool partsspelled(const session& s, std::string_view w, char at, bool firstonly) {
  const size_t cut = w.find(at);
  if (cut == std::string_view::npos) return false;
  // For contractions only the part before the apostrophe counts: "dog's" passes when "dog" is
  // spelt right, whatever follows.
  if (firstonly) return spelledbydictionary(s, w.substr(0, cut)) == 1;
  for (size_t from = 0;;) {
    const size_t to = w.find(at, from);
    const std::string_view part = w.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
    // Empty parts, as between two hyphens in a row, are passed over. "well-known" passes only if
    // both "well" and "known" are found.
    if (!part.empty() && spelledbydictionary(s, part) != 1) return false;
    if (to == std::string_view::npos) return true;
    from = to + 1;
  }
}

// The order decides: first the words the options ignore, then the word lists by id, then the
// dictionaries. The first list that holds the word settles the result, so an 'e' entry can reject
// a word that a dictionary accepts, and an 'i' entry can accept one that it lacks.
int32_t checkword(const session& s, std::string_view w, std::string& other) {
  other.clear();
  if (w.empty() || ignored(s, w)) return 0;
  for (const auto& lex : s.lexicons) {
    if (!lex || lex->dict) continue;
    const lexentry* e = findentry(s, *lex, w);
    if (!e) continue;
    switch (e->action) {
      case 'i': return 0;
      case 'e': return kSSCEMisspelled;
      case 'a':
      case 'A':
        other = e->other;
        // With auto-correct off, the same entry is only offered as a change.
        return option(s, kSSCEAutoCorrect) ? kSSCEAutoChange : kSSCECondChange;
      // Any action letter other than i, e, a and A lands here and is offered as a change.
      default:
        other = e->other;
        return kSSCECondChange;
    }
  }
  // With no dictionary in use this is -1. The word then counts as not found, and is reported as
  // misspelled when unknown words are reported.
  const int spelt = spelledbydictionary(s, w);
  const bool found = spelt == 1 || (spelt == 0 && ((option(s, kSSCESplitHyphens) && partsspelled(s, w, '-', false)) ||
                                                    (option(s, kSSCESplitContractions) && partsspelled(s, w, '\'', true))));
  if (found) return 0;
  return option(s, kSSCEReportUnknown) ? kSSCEMisspelled : 0;
}

// ---------------------------------------------------------------- words of a block

struct span {
  int32_t start = 0;
  int32_t end = 0;
};

// The next word at or after from: letters and digits, with apostrophes and
// hyphens between them; addresses and markup passed over when asked.
bool nextword(const session& s, const block& b, int32_t from, span& out) {
  // from should lie on a word boundary, such as 0 or the end of the word before: starting inside a
  // word gives just its tail.
  const char* t = b.text;
  int32_t i = from;
  while (i < b.length) {
    if (option(s, kSSCEIgnoreMarkup) && t[i] == '<') {
      while (i < b.length && t[i] != '>') ++i;
      // Steps over the '>'. When markup is never closed, i ends past the length, which stops the
      // outer loop.
      ++i;
      continue;
    }
    if (!iswordchar(t[i])) {
      ++i;
      continue;
    }
    int32_t j = i;
    // An apostrophe or hyphen joins only when a word character follows directly. "don't" is one
    // word, "dogs'" gives "dogs", and "rock--solid" gives two words.
    while (j < b.length &&
           (iswordchar(t[j]) || ((t[j] == '\'' || t[j] == '-') && j + 1 < b.length && iswordchar(t[j + 1]) && j > i)))
      ++j;
    if (option(s, kSSCEIgnoreAddresses)) {
      // An address holds characters that end a word, so the test widens the word to the blanks on
      // both sides and looks at the whole run. Widening to the left matters when the scan starts
      // in the middle of an address.
      int32_t a = i, z = j;
      while (a > 0 && !isblank1(t[a - 1])) --a;
      while (z < b.length && !isblank1(t[z])) ++z;
      const std::string_view run(t + a, static_cast<size_t>(z - a));
      if (run.find('@') != std::string_view::npos || run.find("://") != std::string_view::npos ||
          run.substr(0, 4) == "www.") {
        // Skips the whole run; going on from j would find the address's next piece and test it
        // again.
        i = z;
        continue;
      }
    }
    out = {i, j};
    return true;
  }
  return false;
}

// The view points into the block's own text, so it must be copied out before splice moves that
// text.
std::string_view wordat(const block& b, span w) { return {b.text + w.start, static_cast<size_t>(w.end - w.start)}; }

// The word at or after the cursor, with the one before it (if any) and
// whether it is the block's first word.
bool currentword(const session& s, const block& b, span& word, span* before, bool* first) {
  // Scans from the block's start each time, not from the cursor, so that word boundaries are the
  // same wherever the cursor stands and the word before is known.
  span prev{}, w{};
  bool hasprev = false;
  for (int32_t at = 0; nextword(s, b, at, w); at = w.end) {
    // A cursor inside a word still gives that word. With "one two", cursor 3 is the end of "one",
    // so the word is "two"; cursor 2 gives "one".
    if (w.end > b.cursor) {
      word = w;
      if (before) *before = hasprev ? prev : span{};
      if (first) *first = !hasprev;
      return true;
    }
    prev = w;
    hasprev = true;
  }
  return false;
}

// Takes the first closed slot, so a closed block's id can come back for a new block.
int16_t newblock(session& s, std::unique_ptr<block> b) {
  for (size_t i = 0; i < s.blocks.size(); ++i) {
    if (!s.blocks[i]) {
      s.blocks[i] = std::move(b);
      return static_cast<int16_t>(i);
    }
  }
  s.blocks.push_back(std::move(b));
  return static_cast<int16_t>(s.blocks.size() - 1);
}

// Replaces [from, to) of the block's text by repl; false when it would not fit.
bool splice(block& b, int32_t from, int32_t to, std::string_view repl) {
  // Replacing 3 bytes by 5 gives a grow of 2: a block of length 10 and capacity 11 refuses it and
  // stays untouched. A shorter replacement makes grow negative.
  const int32_t grow = static_cast<int32_t>(repl.size()) - (to - from);
  if (b.length + grow > b.capacity) return false;
  // The tail moves before the replacement is written, or a longer one would overwrite it. The
  // ranges can overlap, hence memmove. No NUL is written after the new end.
  std::memmove(b.text + to + grow, b.text + to, static_cast<size_t>(b.length - to));
  std::memcpy(b.text + from, repl.data(), repl.size());
  b.length += grow;
  return true;
}

// Counts the edits (insert, delete, change a letter) that turn a into b, ignoring case, so "Paris"
// and "paris" are 0 apart. One row of the table is kept and rewritten for each letter of a.
int levenshtein(std::string_view a, std::string_view b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diag = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int up = row[j];
      // Here row[j] still holds the value from the row above, row[j - 1] is already new, and diag
      // is the old row[j - 1]; up saves the old value for the next step.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (lower1(a[i - 1]) == lower1(b[j - 1]) ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

// ---------------------------------------------------------------- sessions

int16_t SSCE_OpenSession() {
  auto s = std::make_unique<session>();
  for (const auto& [number, value] : kDefaultOptions) s->options[number] = value;
  for (size_t i = 0; i < gSessions.size(); ++i) {
    if (!gSessions[i]) {
      gSessions[i] = std::move(s);
      return static_cast<int16_t>(i);
    }
  }
  gSessions.push_back(std::move(s));
  return static_cast<int16_t>(gSessions.size() - 1);
}

int16_t SSCE_CloseSession(int16_t id) {
  if (!sessionof(id)) return kSSCEBadId;
  // Frees the session's lexicons, their dictionaries and its blocks. Word lists are not written
  // here: entries added without save are lost. The callers' text buffers stay theirs.
  gSessions[static_cast<size_t>(id)].reset();
  return 0;
}

int32_t SSCE_SetOption(int16_t id, int32_t number, int32_t value) {
  session* s = sessionof(id);
  if (!s) return kSSCEBadId;
  // Creates the option at 0 when it is new, so the old value returned for it is 0.
  int32_t& slot = s->options[number];
  const int32_t was = slot;
  // Flags are reduced to 0 or 1, while the language keeps its value because usesdictionary
  // compares it with language codes.
  slot = number == kSSCELanguage ? value : (value != 0);
  return was;
}

int32_t SSCE_GetOption(int16_t id, int32_t number) {
  session* s = sessionof(id);
  if (!s) return kSSCEBadId;
  const auto at = s->options.find(number);
  return at == s->options.end() ? 0 : at->second;
}

// ---------------------------------------------------------------- lexicons

int16_t SSCE_OpenLex(int16_t id, const char* path, int32_t) {
  session* s = sessionof(id);
  if (!s) return kSSCEBadId;
  if (!path || !*path) return kSSCEBadArgument;
  auto lex = std::make_unique<lexicon>();
  const std::string base = dictionarybase(path);
  // Both files must exist for the path to count as a dictionary; otherwise the path itself is read
  // as a word list.
  if (exists(base + ".aff") && exists(base + ".dic")) {
    lex->dict = Hunspell_create((base + ".aff").c_str(), (base + ".dic").c_str());
    if (!lex->dict) return kSSCEFileOpen;
    const char* encoding = Hunspell_get_dic_encoding(lex->dict);
    // A null or different encoding name means that words go to Hunspell as raw Latin-1 bytes.
    lex->utf8 = encoding && std::strcmp(encoding, "UTF-8") == 0;
    lex->format = kSSCEDictionaryFormat;
    lex->language = languagefromname(base);
  } else {
    lex->path = path;
    if (!readwordlist(lex->path, *lex)) return kSSCEFileOpen;
  }
  return addlexicon(*s, std::move(lex));
}

int16_t SSCE_CreateLex(int16_t id, const char* path, int32_t language) {
  session* s = sessionof(id);
  if (!s) return kSSCEBadId;
  auto lex = std::make_unique<lexicon>();
  lex->language = language;
  if (path && *path) {
    lex->path = path;
    // Writes the empty list at once, so a path that cannot be written fails here and not at the
    // first save. A file already at that path is replaced by an empty one.
    if (!writewordlist(*lex)) return kSSCEFileWrite;
  }
  return addlexicon(*s, std::move(lex));
}

int16_t SSCE_CloseLex(int16_t id, int16_t lex) {
  session* s = sessionof(id);
  // lexiconof gives null for a null session, so s can be used below without a test of its own.
  if (!lexiconof(s, lex)) return kSSCEBadId;
  s->lexicons[static_cast<size_t>(lex)].reset();
  return 0;
}

int16_t SSCE_GetLexInfo(int16_t id, int16_t lexid, int32_t* size, int16_t* format, int32_t* language,
                        int32_t* entries) {
  lexicon* lex = lexiconof(sessionof(id), lexid);
  if (!lex) return kSSCEBadId;
  // A dictionary is not listed: its image is empty.
  int32_t bytes = 0;
  if (!lex->dict && !lex->words.empty()) {
    bytes = 1;
    // The 3 stands for the tab, the action letter and the NUL of each entry; the 1 above is the
    // closing NUL. "teh" changed to "the" counts 3 + 3 + 3 = 9, so a list of that entry alone
    // needs 10 bytes.
    for (const auto& [word, e] : lex->words) bytes += static_cast<int32_t>(word.size() + e.other.size() + 3);
  }
  if (size) *size = bytes;
  if (format) *format = lex->format;
  if (language) *language = lex->language;
  if (entries) *entries = static_cast<int32_t>(lex->words.size());
  return 0;
}

int16_t SSCE_GetLex(int16_t id, int16_t lexid, char* buffer, int32_t size) {
  lexicon* lex = lexiconof(sessionof(id), lexid);
  if (!lex) return kSSCEBadId;
  if (!buffer) return kSSCEBadArgument;
  std::string image;
  for (const auto& [word, e] : lex->words) {
    image += word;
    image += '\t';
    image += e.action;
    image += e.other;
    image += '\0';
  }
  image += '\0';
  // Nothing is copied unless the whole image fits, so the caller never gets half a list.
  if (static_cast<int32_t>(image.size()) > size) return kSSCEBufferSmall;
  std::memcpy(buffer, image.data(), image.size());
  return 0;
}

int16_t SSCE_ClearLex(int16_t id, int16_t lexid) {
  lexicon* lex = lexiconof(sessionof(id), lexid);
  if (!lex) return kSSCEBadId;
  if (lex->dict) return kSSCEReadOnly;
  lex->words.clear();
  // The list in memory is already empty when a failed write is reported.
  return writewordlist(*lex) ? 0 : kSSCEFileWrite;
}

int16_t SSCE_ClearLexLang(int16_t id, int16_t lexid, int32_t language) {
  const int16_t r = SSCE_ClearLex(id, lexid);
  // The lookup cannot give null here, since the clear has just succeeded on the same ids. For a
  // word list the language is only reported by GetLexInfo; checkword does not look at it.
  if (r == 0) lexiconof(sessionof(id), lexid)->language = language;
  return r;
}

int16_t SSCE_AddToLex(int16_t id, int16_t lexid, const char* word, char action, const char* other, int32_t save) {
  lexicon* lex = lexiconof(sessionof(id), lexid);
  if (!lex) return kSSCEBadId;
  if (lex->dict) return kSSCEReadOnly;
  if (!word || !*word) return kSSCEBadArgument;
  // Replaces an entry of the same spelling. The entry is in use from here on, even when the save
  // below fails.
  lex->words[word] = {action, other ? other : ""};
  return save && !writewordlist(*lex) ? kSSCEFileWrite : 0;
}

int16_t SSCE_FindLexWord(int16_t id, int16_t lexid, const char* word, char* other, int32_t size) {
  session* s = sessionof(id);
  lexicon* lex = lexiconof(s, lexid);
  if (!lex) return kSSCEBadId;
  if (!word) return kSSCEBadArgument;
  // A dictionary has no action letters, so a word it spells is reported as 'i'. The session's
  // language is not considered, and other is left as it was.
  if (lex->dict) return dictspells(*lex, word) ? 'i' : kSSCENotFound;
  const lexentry* e = findentry(*s, *lex, word);
  if (!e) return kSSCENotFound;
  copyout(e->other, other, size);
  return static_cast<int16_t>(u8(e->action));
}

// ---------------------------------------------------------------- checking

int32_t SSCE_CheckWord(int16_t id, const char* word, char* other, int32_t size) {
  session* s = sessionof(id);
  if (!s) return kSSCEBadId;
  if (!word) return kSSCEBadArgument;
  std::string changed;
  // The text is taken as one word and not split at blanks; finding words in running text is the
  // work of the blocks.
  const int32_t r = checkword(*s, word, changed);
  copyout(changed, other, size);
  return r;
}

int16_t SSCE_Suggest(int16_t id, const char* word, int32_t depth, char* buffer, int32_t size, int16_t* scores,
                     int16_t count) {
  session* s = sessionof(id);
  if (!s) return kSSCEBadId;
  if (!word || !buffer || size <= 0) return kSSCEBadArgument;
  const std::string_view w(word);
  // Depths up to 49 give 6 words per source, 50 gives 12 and 75 gives 18; zero or a negative depth
  // still gives 6.
  const size_t perSource = static_cast<size_t>(std::max(1, depth / kDepthStep) * kSuggestPerDepth);
  std::vector<std::pair<int, std::string>> found;
  // Drops empty candidates and the word itself. One that several sources give is kept once, with
  // its best score.
  const auto add = [&](const std::string& candidate, int score) {
    if (candidate.empty() || candidate == w) return;
    for (auto& [sc, c] : found)
      if (c == candidate) {
        sc = std::max(sc, score);
        return;
      }
    found.emplace_back(score, candidate);
  };
  // Two edits give 100 - 20 = 80, and ten or more give 0.
  const auto scored = [&](const std::string& c) { return std::max(0, kBestScore - kScorePerEdit * levenshtein(w, c)); };
  for (const auto& lex : s->lexicons) {
    if (!lex) continue;
    if (lex->dict) {
      if (!option(*s, kSSCESuggestMain) || !usesdictionary(*s, *lex)) continue;
      char** list = nullptr;
      const std::string asked = lex->utf8 ? toutf8(w) : std::string(w);
      const int n = Hunspell_suggest(lex->dict, &list, asked.c_str());
      std::string latin1;
      for (int i = 0; i < n && static_cast<size_t>(i) < perSource; ++i) {
        if (!lex->utf8) latin1 = list[i];
        // A suggestion that Latin-1 cannot hold is left out, though it still counts towards the
        // limit.
        if (lex->utf8 ? fromutf8(list[i], latin1) : true) add(latin1, scored(latin1));
      }
      // Hunspell allocated the list, so Hunspell must free it, with the full count n and not just
      // the number used.
      Hunspell_free_list(lex->dict, &list, n);
    } else if (option(*s, kSSCESuggestLists)) {
      // The entry's own other word gets the full score however far it is from the word, since the
      // list names it outright.
      if (const lexentry* e = findentry(*s, *lex, w); e && !e->other.empty()) add(e->other, kBestScore);
      size_t near = 0;
      for (const auto& [entry, e] : lex->words) {
        // Only 'i' entries are good spellings to offer; the others mark words to be changed or
        // excluded.
        if (near >= perSource || e.action != 'i') continue;
        if (levenshtein(w, entry) <= 2) {
          add(entry, scored(entry));
          ++near;
        }
      }
    }
  }
  if (option(*s, kSSCESuggestSplits))
    for (size_t cut = 1; cut < w.size(); ++cut)
      if (spelledbydictionary(*s, w.substr(0, cut)) == 1 && spelledbydictionary(*s, w.substr(cut)) == 1)
        add(std::string(w.substr(0, cut)) + " " + std::string(w.substr(cut)), scored(std::string(w)) - kScorePerEdit);
  // A stable sort keeps equal scores in the order found: lexicons by id, then splits. A split
  // scores 100 - 10 = 90, level with a word one edit away.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  int16_t written = 0;
  int32_t at = 0;
  for (const auto& [score, c] : found) {
    // Uses >= to keep a byte for the closing NUL. With size 8, "the" takes 4 bytes and "tea" would
    // take the other 4, so the list stops after "the".
    if (written >= count || at + static_cast<int32_t>(c.size()) + 1 >= size) break;
    std::memcpy(buffer + at, c.c_str(), c.size() + 1);
    at += static_cast<int32_t>(c.size()) + 1;
    if (scores) scores[written] = static_cast<int16_t>(score);
    ++written;
  }
  buffer[at] = 0;
  return written;
}

// ---------------------------------------------------------------- blocks

int16_t SSCE_OpenBlock(int16_t id, char* text, int32_t length, int32_t capacity, int32_t) {
  session* s = sessionof(id);
  if (!s) return kSSCEBadId;
  // An empty text is allowed, but the buffer must not be null, and capacity may not be below
  // length.
  if (!text || length < 0 || capacity < length) return kSSCEBadArgument;
  auto b = std::make_unique<block>();
  b->text = text;
  b->length = length;
  b->capacity = capacity;
  return newblock(*s, std::move(b));
}

int16_t SSCE_CloseBlock(int16_t id, int16_t blk) {
  session* s = sessionof(id);
  if (!blockof(s, blk)) return kSSCEBadId;
  s->blocks[static_cast<size_t>(blk)].reset();
  return 0;
}

int32_t SSCE_CheckBlock(int16_t id, int16_t blk, char* word, int32_t wordSize, char* other, int32_t otherSize) {
  session* s = sessionof(id);
  block* b = blockof(s, blk);
  if (!b) return kSSCEBadId;
  span w{}, before{};
  bool first = false;
  std::string changed;
  // Passes over good words by moving the cursor to their ends, and stops at the first word that
  // needs attention.
  while (currentword(*s, *b, w, &before, &first)) {
    const std::string_view text = wordat(*b, w);
    int32_t r = checkword(*s, text, changed);
    // Reported only when the word is otherwise fine. Case is ignored, so "The the" counts, and so
    // do equal words with punctuation between them. An empty before means that this is the block's
    // first word.
    if (r == 0 && option(*s, kSSCEReportDoubled) && before.end > before.start &&
        folded(wordat(*b, before)) == folded(text)) {
      r = kSSCEDoubledWord;
      changed.clear();
    }
    if (r == 0 && first && option(*s, kSSCEReportUncapped) && islower1(text.front())) {
      r = kSSCEUncapped;
      changed = std::string(text);
      changed[0] = upper1(changed[0]);
    }
    if (r != 0) {
      // The cursor stays on the reported word, so the block calls that replace, delete or skip it
      // act on that word. Calling CheckBlock again without one of them reports it again.
      b->cursor = w.start;
      copyout(text, word, wordSize);
      copyout(changed, other, otherSize);
      return r;
    }
    b->cursor = w.end;
  }
  // Both texts are emptied at the end, so the caller does not see the last reported word again.
  b->cursor = b->length;
  copyout("", word, wordSize);
  copyout("", other, otherSize);
  return kSSCEEndOfBlockFlag;
}

int16_t SSCE_GetBlockInfo(int16_t id, int16_t blk, int32_t* length, int32_t* capacity, int32_t* cursor,
                          int32_t* words) {
  session* s = sessionof(id);
  block* b = blockof(s, blk);
  if (!b) return kSSCEBadId;
  if (length) *length = b->length;
  if (capacity) *capacity = b->capacity;
  if (cursor) *cursor = b->cursor;
  if (words) {
    int32_t n = 0;
    span w{};
    // Counts the words of the whole block, not just those behind the cursor, under the session's
    // present options for markup and addresses.
    for (int32_t at = 0; nextword(*s, *b, at, w); at = w.end) ++n;
    *words = n;
  }
  return 0;
}

int16_t SSCE_GetBlockWord(int16_t id, int16_t blk, char* word, int32_t size) {
  session* s = sessionof(id);
  block* b = blockof(s, blk);
  if (!b) return kSSCEBadId;
  span w{};
  if (!currentword(*s, *b, w, nullptr, nullptr)) return kSSCEEndOfBlock;
  copyout(wordat(*b, w), word, size);
  return 0;
}

int16_t SSCE_ReplaceBlockWord(int16_t id, int16_t blk, const char* replacement) {
  session* s = sessionof(id);
  block* b = blockof(s, blk);
  if (!b) return kSSCEBadId;
  if (!replacement) return kSSCEBadArgument;
  span w{};
  if (!currentword(*s, *b, w, nullptr, nullptr)) return kSSCEEndOfBlock;
  if (!splice(*b, w.start, w.end, replacement)) return kSSCEBufferSmall;
  // The cursor goes to the start of the replacement, so the next CheckBlock checks the new text
  // too.
  b->cursor = w.start;
  return 0;
}

// The word goes with the blanks behind it, or, when none follow, with the
// blanks before it.
int16_t SSCE_DelBlockWord(int16_t id, int16_t blk, char* deleted, int32_t size) {
  session* s = sessionof(id);
  block* b = blockof(s, blk);
  if (!b) return kSSCEBadId;
  span w{};
  if (!currentword(*s, *b, w, nullptr, nullptr)) return kSSCEEndOfBlock;
  // Copied before splice, which moves the text under the view.
  copyout(wordat(*b, w), deleted, size);
  int32_t from = w.start, to = w.end;
  while (to < b->length && (b->text[to] == ' ' || b->text[to] == '\t')) ++to;
  // In "one two three", deleting "two" takes the blank behind it and leaves "one three"; deleting
  // "two" from "one two" takes the blank before it and leaves "one". Line ends are never taken.
  if (to == w.end)
    while (from > 0 && (b->text[from - 1] == ' ' || b->text[from - 1] == '\t')) --from;
  // The result needs no test: the text only shrinks, so it fits.
  splice(*b, from, to, "");
  b->cursor = from;
  return 0;
}

int16_t SSCE_NextBlockWord(int16_t id, int16_t blk) {
  session* s = sessionof(id);
  block* b = blockof(s, blk);
  if (!b) return kSSCEBadId;
  span w{};
  // Moves past the current word first, since the search below would otherwise find that same word
  // again.
  if (currentword(*s, *b, w, nullptr, nullptr)) b->cursor = w.end;
  span next{};
  if (!nextword(*s, *b, b->cursor, next)) {
    // At the end the cursor rests on the length, so GetBlockWord and CheckBlock then report the
    // end as well.
    b->cursor = b->length;
    return kSSCEEndOfBlock;
  }
  b->cursor = next.start;
  return 0;
}
