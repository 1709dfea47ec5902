// The regular expression matcher: the two-pass compiler (a sizing pass over
// a dummy node, then the emitting pass into the one block), the prefilters
// worked out from the program, and the backtracking matcher with its own
// stack and its record of the states that failed.

#include "ide/regexp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace {

// Flags a parsed piece passes upward.
constexpr int kHasWidth = 1;  // matches at least one byte
constexpr int kSimple = 2;    // matches exactly one byte
constexpr int kSpStart = 4;   // starts with a repetition

// The bytes that end a run of literal bytes.
constexpr const char kMeta[] = "^$.[()|?+*\\";

// The most bits the record of the choice states met may take (8 MB);
// beyond them the states go into a set.
constexpr uint64_t kMostSeenBits = uint64_t{1} << 26;

bool ismult(char c) { return c == '*' || c == '+' || c == '?'; }

unsigned char* operand(unsigned char* p) { return p + 3; }

// The next node of p, or null at the end of its chain.
unsigned char* regnext(unsigned char* p) {
  const int offset = ((p[1] & 0x7F) << 8) | p[2];
  if (offset == 0) return nullptr;
  return p[0] == kRegBack ? p - offset : p + offset;
}

// The compiler's state for one call.
struct comp {
  const char* parse = nullptr;  // the pattern position being parsed
  int npar = 1;                 // the next group number
  unsigned char* code = nullptr;  // where the next byte goes, or dummy
  unsigned char dummy[3] = {0, 0, 0};
  int32_t size = 0;  // bytes counted by the sizing pass

  bool sizing() const { return code == dummy; }

  unsigned char* regnode(unsigned char op) {
    unsigned char* ret = code;
    if (sizing()) {
      size += 3;
      return ret;
    }
    *code++ = op;
    *code++ = 0;
    *code++ = 0;
    return ret;
  }
  void regc(unsigned char b) {
    if (sizing()) ++size;
    else *code++ = b;
  }
  // Inserts a node header in front of the operand already emitted at opnd.
  void reginsert(unsigned char op, unsigned char* opnd) {
    if (sizing()) {
      size += 3;
      return;
    }
    std::memmove(opnd + 3, opnd, static_cast<size_t>(code - opnd));
    code += 3;
    opnd[0] = op;
    opnd[1] = opnd[2] = 0;
  }
  // Links the last node of p's chain to val.
  void regtail(unsigned char* p, unsigned char* val) {
    if (sizing()) return;
    unsigned char* scan = p;
    for (unsigned char* next = regnext(scan); next != nullptr; next = regnext(scan)) scan = next;
    const long offset = scan[0] == kRegBack ? scan - val : val - scan;
    scan[1] = static_cast<unsigned char>((offset >> 8) & 0x7F);
    scan[2] = static_cast<unsigned char>(offset & 0xFF);
  }
  // regtail on the operand of a branch node; nothing for other nodes.
  void regoptail(unsigned char* p, unsigned char* val) {
    if (p == nullptr || sizing() || p[0] != kRegBranch) return;
    regtail(operand(p), val);
  }

  unsigned char* reg(bool paren, int& flags);
  unsigned char* regbranch(int& flags);
  unsigned char* regpiece(int& flags);
  unsigned char* regatom(int& flags);
  unsigned char* regset();
};

// An expression: alternatives, in a group when paren.
unsigned char* comp::reg(bool paren, int& flags) {
  flags = kHasWidth;
  unsigned char* ret = nullptr;
  int parno = 0;
  if (paren) {
    if (npar >= kRegGroups) return nullptr;
    parno = npar++;
    ret = regnode(static_cast<unsigned char>(kRegOpen + parno));
  }
  int brflags = 0;
  unsigned char* br = regbranch(brflags);
  if (br == nullptr) return nullptr;
  if (ret != nullptr) regtail(ret, br);
  else ret = br;
  if (!(brflags & kHasWidth)) flags &= ~kHasWidth;
  flags |= brflags & kSpStart;
  while (*parse == '|') {
    ++parse;
    br = regbranch(brflags);
    if (br == nullptr) return nullptr;
    regtail(ret, br);
    if (!(brflags & kHasWidth)) flags &= ~kHasWidth;
    flags |= brflags & kSpStart;
  }
  unsigned char* ender = regnode(static_cast<unsigned char>(paren ? kRegClose + parno : kRegEnd));
  regtail(ret, ender);
  if (!sizing()) {
    for (unsigned char* b = ret; b != nullptr; b = regnext(b)) regoptail(b, ender);
  }
  if (paren) {
    if (*parse != ')') return nullptr;
    ++parse;
  } else if (*parse != '\0') {
    return nullptr;  // a ")" without its "("
  }
  return ret;
}

// One alternative: a branch node over a chain of pieces.
unsigned char* comp::regbranch(int& flags) {
  flags = 0;
  unsigned char* ret = regnode(kRegBranch);
  unsigned char* chain = nullptr;
  while (*parse != '\0' && *parse != '|' && *parse != ')') {
    int pflags = 0;
    unsigned char* latest = regpiece(pflags);
    if (latest == nullptr) return nullptr;
    flags |= pflags & kHasWidth;
    if (chain == nullptr) flags |= pflags & kSpStart;
    else regtail(chain, latest);
    chain = latest;
  }
  if (chain == nullptr) regnode(kRegNothing);
  return ret;
}

// An atom with its repetition operator, if any.
unsigned char* comp::regpiece(int& flags) {
  int aflags = 0;
  unsigned char* ret = regatom(aflags);
  if (ret == nullptr) return nullptr;
  const char op = *parse;
  if (!ismult(op)) {
    flags = aflags;
    return ret;
  }
  if (!(aflags & kHasWidth) && op != '?') return nullptr;  // "*" or "+" of what may be empty
  flags = op == '*' ? kSpStart : op == '+' ? (kHasWidth | kSpStart) : 0;
  if (op == '*' && (aflags & kSimple)) {
    reginsert(kRegStar, ret);
  } else if (op == '*') {
    // x or (loop back), or nothing.
    reginsert(kRegBranch, ret);
    regoptail(ret, regnode(kRegBack));
    regoptail(ret, ret);
    regtail(ret, regnode(kRegBranch));
    regtail(ret, regnode(kRegNothing));
  } else if (op == '+' && (aflags & kSimple)) {
    reginsert(kRegPlus, ret);
  } else if (op == '+') {
    // x, then loop back or nothing.
    unsigned char* next = regnode(kRegBranch);
    regtail(ret, next);
    regtail(regnode(kRegBack), ret);
    regtail(next, regnode(kRegBranch));
    regtail(ret, regnode(kRegNothing));
  } else {
    // x or nothing.
    reginsert(kRegBranch, ret);
    regtail(ret, regnode(kRegBranch));
    unsigned char* next = regnode(kRegNothing);
    regtail(ret, next);
    regoptail(ret, next);
  }
  ++parse;
  if (ismult(*parse)) return nullptr;  // an operator right after another
  return ret;
}

// The operand of a set, after "[" (and "^"); the parse stands on "]" after.
unsigned char* comp::regset() {
  const auto* p = reinterpret_cast<const unsigned char*>(parse);
  unsigned char* ret = code;
  if (*p == ']' || *p == '-') regc(*p++);
  while (*p != '\0' && *p != ']') {
    if (*p != '-') {
      regc(*p++);
      continue;
    }
    ++p;
    if (*p == ']' || *p == '\0') {
      regc('-');
      continue;
    }
    // A range: its start byte is already in the set.
    const int from = p[-2] + 1, to = *p;
    if (from > to + 1) return nullptr;
    for (int c = from; c <= to; ++c) regc(static_cast<unsigned char>(c));
    ++p;
  }
  regc(0);
  if (*p != ']') return nullptr;
  parse = reinterpret_cast<const char*>(p + 1);
  return ret;
}

unsigned char* comp::regatom(int& flags) {
  flags = 0;
  const char c = *parse++;
  switch (c) {
    case '^':
      return regnode(kRegBol);
    case '$':
      return regnode(kRegEol);
    case '.':
      flags = kHasWidth | kSimple;
      return regnode(kRegAny);
    case '[': {
      unsigned char* ret = nullptr;
      if (*parse == '^') {
        ++parse;
        ret = regnode(kRegAnyBut);
      } else {
        ret = regnode(kRegAnyOf);
      }
      if (regset() == nullptr) return nullptr;
      flags = kHasWidth | kSimple;
      return ret;
    }
    case '(': {
      int gflags = 0;
      unsigned char* ret = reg(true, gflags);
      if (ret == nullptr) return nullptr;
      flags = gflags & (kHasWidth | kSpStart);
      return ret;
    }
    case '\0':
    case '|':
    case ')':
      return nullptr;  // cannot be reached from regbranch
    case '?':
    case '+':
    case '*':
      return nullptr;  // an operator with nothing before it
    case '\\': {
      if (*parse == '\0') return nullptr;
      unsigned char* ret = regnode(kRegExactly);
      regc(static_cast<unsigned char>(*parse++));
      regc(0);
      flags = kHasWidth | kSimple;
      return ret;
    }
    default: {
      --parse;
      size_t len = std::strcspn(parse, kMeta);
      // A repetition applies to the run's last byte only.
      if (len > 1 && ismult(parse[len])) --len;
      unsigned char* ret = regnode(kRegExactly);
      for (size_t i = 0; i < len; ++i) regc(static_cast<unsigned char>(*parse++));
      regc(0);
      flags = kHasWidth | (len == 1 ? kSimple : 0);
      return ret;
    }
  }
}

// The prefilters: the first byte, the anchor and the literal every match
// holds, for a program of one top-level alternative.
void prefilters(regexp* r, int flags) {
  r->firstChar = 0;
  r->anchored = 0;
  r->mustText = nullptr;
  r->mustLength = 0;
  unsigned char* scan = r->program() + 1;
  if (regnext(scan)[0] != kRegEnd) return;
  scan = operand(scan);
  if (scan[0] == kRegExactly) r->firstChar = static_cast<char>(*operand(scan));
  else if (scan[0] == kRegBol) r->anchored = 1;
  if (!(flags & kSpStart)) return;
  const char* longest = nullptr;
  size_t len = 0;
  for (; scan != nullptr; scan = regnext(scan)) {
    if (scan[0] != kRegExactly) continue;
    const char* lit = reinterpret_cast<const char*>(operand(scan));
    if (std::strlen(lit) >= len) {
      longest = lit;
      len = std::strlen(lit);
    }
  }
  r->mustText = longest;
  r->mustLength = static_cast<int32_t>(len);
}

// The matcher's state for one call. It walks the program as a machine
// whose state is a node and a text position: between choice points (an
// opcode-6 node with more than one alternative, and the one-byte
// repetitions 10 and 11) the walk is straight; at a choice point the ways
// not taken yet go onto a backtracking stack of its own (no recursion, so
// no text is too long for it). Whether the program can complete from a
// state depends on the state alone (there are no back references), so a
// choice state that is met again, by another path or from another start
// position, has failed before and is not tried again: every choice state
// is expanded once per search, and a search takes time in proportion to
// the text's length times the program's, whatever the pattern. The group
// boundaries passed go on a trail; on success the last pass of each group
// gives its start and end, as the groups are recorded while the successful
// path unwinds.
struct exec {
  const char* bol = nullptr;  // the start of the text
  regexp* prog = nullptr;     // where group starts and ends go
  size_t positions = 0;       // the text's length + 1

  // The choice nodes, numbered densely by their offset in the program,
  // and the states of them met so far: a bit per choice node and position,
  // or a set of states when the bits would take too much room.
  std::vector<int32_t> choiceOf;  // by node offset; -1 for other nodes
  int32_t choices = 0;
  std::vector<uint64_t> seenBits;
  // For each repetition node, the places after a run of its byte that it
  // has tried (from low to the run's end), which have all failed: a later
  // pass over the same run tries only the places below them, so that a
  // repetition inside a repeated group takes linear time over a run.
  struct tried {
    const char* low = nullptr;
    const char* end = nullptr;
  };
  std::vector<tried> triedOf;
  std::unordered_set<uint64_t> seenSet;
  bool dense = true;

  // A group boundary passed on the current path.
  struct mark {
    unsigned char op;
    const char* at;
  };
  std::vector<mark> trail;
  // A way not taken yet: for an opcode-6 chain the alternative to try next;
  // for a repetition the next count to try.
  struct way {
    unsigned char* node;
    const char* at;
    int32_t count;
    size_t trail;
  };
  std::vector<way> ways;

  void prepare(const char* text);
  // False when the choice state was met before; else records it.
  bool firstvisit(const unsigned char* node, const char* at);
  bool regtry(const char* at);
  bool run(unsigned char* scan, const char* at, const char*& end);
  bool resume(unsigned char*& scan, const char*& at);
};

// The program's nodes in emission order, each once: the operand chains of
// opcodes 6, 10 and 11 follow their headers directly.
void exec::prepare(const char* text) {
  bol = text;
  positions = std::strlen(text) + 1;
  const unsigned char* base = prog->program();
  size_t length = 1;
  for (const unsigned char* p = base + 1;; ) {
    const unsigned char op = p[0];
    size_t size = 3;
    if (op == kRegAnyOf || op == kRegAnyBut || op == kRegExactly)
      size += std::strlen(reinterpret_cast<const char*>(p + 3)) + 1;
    length = static_cast<size_t>(p - base) + size;
    if (op == kRegEnd || length >= static_cast<size_t>(kRegMaxProgram)) break;
    p += size;
  }
  choiceOf.assign(length, -1);
  for (const unsigned char* p = base + 1; static_cast<size_t>(p - base) < length;) {
    const unsigned char op = p[0];
    if (op == kRegBranch || op == kRegStar || op == kRegPlus) choiceOf[static_cast<size_t>(p - base)] = choices++;
    size_t size = 3;
    if (op == kRegAnyOf || op == kRegAnyBut || op == kRegExactly)
      size += std::strlen(reinterpret_cast<const char*>(p + 3)) + 1;
    p += size;
  }
  triedOf.assign(static_cast<size_t>(choices), tried{});
  const uint64_t bits = static_cast<uint64_t>(choices) * positions;
  dense = bits <= kMostSeenBits;
  if (dense) seenBits.assign(static_cast<size_t>((bits + 63) / 64), 0);
}

bool exec::firstvisit(const unsigned char* node, const char* at) {
  const size_t offset = static_cast<size_t>(node - prog->program());
  if (offset >= choiceOf.size() || choiceOf[offset] < 0) return true;
  const uint64_t state = static_cast<uint64_t>(choiceOf[offset]) * positions + static_cast<uint64_t>(at - bol);
  if (!dense) return seenSet.insert(state).second;
  uint64_t& word = seenBits[static_cast<size_t>(state / 64)];
  const uint64_t bit = uint64_t{1} << (state % 64);
  if (word & bit) return false;
  word |= bit;
  return true;
}

bool exec::regtry(const char* at) {
  for (int i = 0; i < kRegGroups; ++i) prog->groupStart[i] = prog->groupEnd[i] = nullptr;
  trail.clear();
  ways.clear();
  const char* end = nullptr;
  if (!run(prog->program() + 1, at, end)) return false;
  // The last pass of each group, as the successful path unwinds.
  for (size_t i = trail.size(); i-- > 0;) {
    const mark& m = trail[i];
    if (m.op > kRegOpen && m.op < kRegOpen + kRegGroups) {
      if (prog->groupStart[m.op - kRegOpen] == nullptr) prog->groupStart[m.op - kRegOpen] = m.at;
    } else if (prog->groupEnd[m.op - kRegClose] == nullptr) {
      prog->groupEnd[m.op - kRegClose] = m.at;
    }
  }
  prog->groupStart[0] = at;
  prog->groupEnd[0] = end;
  return true;
}

// How many times the one-byte node p matches from a position.
int32_t regrepeat(const unsigned char* p, const char* at) {
  const char* scan = at;
  const char* opnd = reinterpret_cast<const char*>(operand(const_cast<unsigned char*>(p)));
  switch (p[0]) {
    case kRegAny:
      scan += std::strlen(scan);
      break;
    case kRegExactly:
      while (*scan == *opnd) ++scan;
      break;
    case kRegAnyOf:
      while (*scan != '\0' && std::strchr(opnd, *scan) != nullptr) ++scan;
      break;
    case kRegAnyBut:
      while (*scan != '\0' && std::strchr(opnd, *scan) == nullptr) ++scan;
      break;
    default:
      break;
  }
  return static_cast<int32_t>(scan - at);
}

// Takes the latest way not taken yet: false when there is none left.
bool exec::resume(unsigned char*& scan, const char*& at) {
  while (!ways.empty()) {
    way& w = ways.back();
    trail.resize(w.trail);
    if (w.node[0] == kRegBranch) {
      unsigned char* alternative = w.node;
      at = w.at;
      unsigned char* after = regnext(alternative);
      if (after != nullptr && after[0] == kRegBranch)
        w.node = after;
      else
        ways.pop_back();
      scan = operand(alternative);
      return true;
    }
    // A repetition: the next count down that the literal after it allows.
    unsigned char* next = regnext(w.node);
    const char nextch = next != nullptr && next[0] == kRegExactly ? static_cast<char>(*operand(next)) : '\0';
    const int32_t least = w.node[0] == kRegStar ? 0 : 1;
    while (w.count >= least) {
      const char* p = w.at + w.count--;
      if (nextch != '\0' && *p != nextch) continue;
      if (w.count < least) ways.pop_back();
      at = p;
      scan = next;
      return true;
    }
    ways.pop_back();
  }
  return false;
}

bool exec::run(unsigned char* scan, const char* at, const char*& end) {
  for (;;) {
    bool failed = false;
    while (!failed) {
      if (scan == nullptr) {  // ran off the chain without reaching the end node
        failed = true;
        break;
      }
      unsigned char* next = regnext(scan);
      const unsigned char op = scan[0];
      switch (op) {
        case kRegBol:
          failed = at != bol;
          break;
        case kRegEol:
          failed = *at != '\0';
          break;
        case kRegAny:
          if (*at == '\0') failed = true;
          else ++at;
          break;
        case kRegExactly: {
          const char* lit = reinterpret_cast<const char*>(operand(scan));
          const size_t len = std::strlen(lit);
          if (*lit != *at || std::strncmp(lit, at, len) != 0) failed = true;
          else at += len;
          break;
        }
        case kRegAnyOf:
          if (*at == '\0' || std::strchr(reinterpret_cast<const char*>(operand(scan)), *at) == nullptr)
            failed = true;
          else
            ++at;
          break;
        case kRegAnyBut:
          if (*at == '\0' || std::strchr(reinterpret_cast<const char*>(operand(scan)), *at) != nullptr)
            failed = true;
          else
            ++at;
          break;
        case kRegNothing:
        case kRegBack:
          break;
        case kRegBranch:
          if (next == nullptr || next[0] != kRegBranch) {
            next = operand(scan);  // one choice
            break;
          }
          if (!firstvisit(scan, at)) {
            failed = true;
            break;
          }
          ways.push_back({next, at, 0, trail.size()});
          next = operand(scan);
          break;
        case kRegStar:
        case kRegPlus: {
          // Every count is a way: the greatest is tried first.
          if (!firstvisit(scan, at)) {
            failed = true;
            break;
          }
          const int32_t count = regrepeat(operand(scan), at);
          const char* low = at + (op == kRegStar ? 0 : 1);
          const char* runend = at + count;
          // The places after the run that an earlier pass of this node over
          // the same run tried have failed: only those below them are left.
          tried& t = triedOf[static_cast<size_t>(choiceOf[static_cast<size_t>(scan - prog->program())])];
          int32_t from = count;
          if (t.end == runend && t.low != nullptr) {
            if (t.low <= low) {
              failed = true;
              break;
            }
            from = static_cast<int32_t>(t.low - at) - 1;
            t.low = low;
          } else {
            t = {low, runend};
          }
          ways.push_back({scan, at, from, trail.size()});
          failed = true;  // the way is taken from the stack below
          break;
        }
        case kRegEnd:
          end = at;
          return true;
        default:
          if ((op > kRegOpen && op < kRegOpen + kRegGroups) || (op > kRegClose && op < kRegClose + kRegGroups)) {
            trail.push_back({op, at});
            break;
          }
          return false;  // not an opcode: a damaged program
      }
      if (!failed) scan = next;
    }
    if (!resume(scan, at)) return false;
  }
}

// The bytes a match can begin with, when the program tells them: a single
// alternative whose first node takes one byte of a set, of a literal or
// outside a set, or repeats such a node at least once. False when it does
// not tell (the match may begin anywhere, or with no byte at all).
bool startbytes(regexp* prog, bool (&can)[256]) {
  unsigned char* first = prog->program() + 1;
  unsigned char* after = first[0] == kRegBranch ? regnext(first) : nullptr;
  if (after == nullptr || after[0] != kRegEnd) return false;
  unsigned char* p = operand(first);
  if (p[0] == kRegPlus) p = operand(p);
  const char* set = reinterpret_cast<const char*>(operand(p));
  switch (p[0]) {
    case kRegExactly:
      std::fill(std::begin(can), std::end(can), false);
      can[static_cast<unsigned char>(set[0])] = true;
      return true;
    case kRegAnyOf:
      std::fill(std::begin(can), std::end(can), false);
      for (; *set != '\0'; ++set) can[static_cast<unsigned char>(*set)] = true;
      return true;
    case kRegAnyBut:
      std::fill(std::begin(can), std::end(can), true);
      for (; *set != '\0'; ++set) can[static_cast<unsigned char>(*set)] = false;
      can[0] = false;
      return true;
    default:
      return false;
  }
}

}  // namespace

regexp* regcomp(const char* pattern) {
  if (pattern == nullptr) return nullptr;
  // 1. Sizing pass.
  comp c;
  c.parse = pattern;
  c.code = c.dummy;
  c.size = 1;
  int flags = 0;
  if (c.reg(false, flags) == nullptr) return nullptr;
  // 2. The block.
  if (c.size > kRegMaxProgram) return nullptr;
  auto* r = static_cast<regexp*>(std::malloc(sizeof(regexp) + static_cast<size_t>(c.size)));
  if (r == nullptr) return nullptr;
  for (int i = 0; i < kRegGroups; ++i) r->groupStart[i] = r->groupEnd[i] = nullptr;
  // 3. Emitting pass.
  c.parse = pattern;
  c.npar = 1;
  c.code = r->program();
  *c.code++ = kRegMagic;
  if (c.reg(false, flags) == nullptr) {
    std::free(r);
    return nullptr;
  }
  // 4. Prefilters.
  prefilters(r, flags);
  return r;
}

int regexec(regexp* prog, const char* text) { return regexecfrom(prog, text, 0); }

int regexecfrom(regexp* prog, const char* text, int32_t start) {
  if (prog == nullptr || text == nullptr || prog->program()[0] != kRegMagic || start < 0) return 0;
  const char* from = text + start;
  if (prog->mustText != nullptr && std::strstr(from, prog->mustText) == nullptr) return 0;
  exec e;
  e.prog = prog;
  e.prepare(text);
  if (prog->anchored) return start == 0 && e.regtry(text) ? 1 : 0;
  if (prog->firstChar != 0) {
    for (const char* s = std::strchr(from, prog->firstChar); s != nullptr; s = std::strchr(s + 1, prog->firstChar))
      if (e.regtry(s)) return 1;
    return 0;
  }
  bool can[256];
  const bool filtered = startbytes(prog, can);
  const char* s = from;
  do {
    if (filtered && !can[static_cast<unsigned char>(*s)]) continue;
    if (e.regtry(s)) return 1;
  } while (*s++ != '\0');
  return 0;
}
