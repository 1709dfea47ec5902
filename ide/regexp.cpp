// The regular expression matcher: the two-pass compiler (a sizing pass over
// a dummy node, then the emitting pass into the one block), the prefilters
// worked out from the program, and the recursive backtracking matcher with
// its bounded depth and number of steps.

#include "ide/regexp.h"

#include <cstdlib>
#include <cstring>

namespace {

// Flags a parsed piece passes upward.
constexpr int kHasWidth = 1;  // matches at least one byte
constexpr int kSimple = 2;    // matches exactly one byte
constexpr int kSpStart = 4;   // starts with a repetition

// The bytes that end a run of literal bytes.
constexpr const char kMeta[] = "^$.[()|?+*\\";

// The deepest the matcher recurses before it gives the match up: the depth
// grows with the iterations of a repeated group, so with the text's length.
constexpr int kMaxDepth = 4000;
// The most node visits one search makes before it gives the match up: a
// repeated group inside a repeated group backtracks through every way of
// splitting the text between them, which grows exponentially with the
// text's length, and the search would never end.
constexpr int32_t kMaxSteps = 10000000;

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

// The matcher's state for one call.
struct exec {
  const char* input = nullptr;  // the current text position
  const char* bol = nullptr;    // the start of the text
  regexp* prog = nullptr;       // where group starts and ends go
  int depth = 0;
  int32_t steps = 0;     // node visits of this search
  bool toodeep = false;  // the depth or step limit was hit: every try fails

  bool regtry(const char* at);
  bool regmatch(unsigned char* p);
  int regrepeat(unsigned char* p);
};

bool exec::regtry(const char* at) {
  input = at;
  for (int i = 0; i < kRegGroups; ++i) prog->groupStart[i] = prog->groupEnd[i] = nullptr;
  if (!regmatch(prog->program() + 1)) return false;
  prog->groupStart[0] = at;
  prog->groupEnd[0] = input;
  return true;
}

// How many times the one-byte node p matches from the current position; the
// position moves past them.
int exec::regrepeat(unsigned char* p) {
  const char* scan = input;
  const char* opnd = reinterpret_cast<const char*>(operand(p));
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
  const int count = static_cast<int>(scan - input);
  input = scan;
  return count;
}

bool exec::regmatch(unsigned char* p) {
  if (toodeep) return false;
  if (++depth > kMaxDepth || ++steps > kMaxSteps) {
    toodeep = true;
    return false;
  }
  struct leave {
    int& d;
    ~leave() { --d; }
  } guard{depth};
  for (unsigned char* scan = p; scan != nullptr;) {
    unsigned char* next = regnext(scan);
    const unsigned char op = scan[0];
    switch (op) {
      case kRegBol:
        if (input != bol) return false;
        break;
      case kRegEol:
        if (*input != '\0') return false;
        break;
      case kRegAny:
        if (*input == '\0') return false;
        ++input;
        break;
      case kRegExactly: {
        const char* lit = reinterpret_cast<const char*>(operand(scan));
        const size_t len = std::strlen(lit);
        if (*lit != *input || std::strncmp(lit, input, len) != 0) return false;
        input += len;
        break;
      }
      case kRegAnyOf:
        if (*input == '\0' || std::strchr(reinterpret_cast<const char*>(operand(scan)), *input) == nullptr)
          return false;
        ++input;
        break;
      case kRegAnyBut:
        if (*input == '\0' || std::strchr(reinterpret_cast<const char*>(operand(scan)), *input) != nullptr)
          return false;
        ++input;
        break;
      case kRegNothing:
      case kRegBack:
        break;
      case kRegBranch: {
        if (next == nullptr || next[0] != kRegBranch) {
          next = operand(scan);  // one choice: no need to recurse
          break;
        }
        do {
          const char* save = input;
          if (regmatch(operand(scan))) return true;
          if (toodeep) return false;
          input = save;
          scan = regnext(scan);
        } while (scan != nullptr && scan[0] == kRegBranch);
        return false;
      }
      case kRegStar:
      case kRegPlus: {
        const char nextch = next != nullptr && next[0] == kRegExactly ? static_cast<char>(*operand(next)) : '\0';
        const int least = op == kRegStar ? 0 : 1;
        const char* save = input;
        for (int n = regrepeat(operand(scan)); n >= least; --n) {
          input = save + n;
          if (nextch == '\0' || *input == nextch) {
            if (regmatch(next)) return true;
            if (toodeep) return false;
          }
        }
        return false;
      }
      case kRegEnd:
        return true;
      default:
        if (op > kRegOpen && op < kRegOpen + kRegGroups) {
          const char* save = input;
          if (!regmatch(next)) return false;
          if (prog->groupStart[op - kRegOpen] == nullptr) prog->groupStart[op - kRegOpen] = save;
          return true;
        }
        if (op > kRegClose && op < kRegClose + kRegGroups) {
          const char* save = input;
          if (!regmatch(next)) return false;
          if (prog->groupEnd[op - kRegClose] == nullptr) prog->groupEnd[op - kRegClose] = save;
          return true;
        }
        return false;  // not an opcode: a damaged program
    }
    scan = next;
  }
  return false;  // ran off the chain without reaching the end node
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
  e.bol = text;
  e.prog = prog;
  if (prog->anchored) return start == 0 && e.regtry(text) ? 1 : 0;
  if (prog->firstChar != 0) {
    for (const char* s = std::strchr(from, prog->firstChar); s != nullptr && !e.toodeep;
         s = std::strchr(s + 1, prog->firstChar)) {
      if (e.regtry(s)) return 1;
    }
    return 0;
  }
  const char* s = from;
  do {
    if (e.regtry(s)) return 1;
    if (e.toodeep) return 0;
  } while (*s++ != '\0');
  return 0;
}
