#pragma once
// The program's own routines on zero-terminated byte strings and raw byte
// buffers. Each has the argument order and meaning of the C library routine
// whose name follows the prefix, with these differences: null pointers are
// tolerated (a null text reads as the empty text unless a routine says
// otherwise), comparisons give exactly -1, 0 or +1 and take bytes as
// unsigned values, and all lengths are signed 32-bit (a negative count is 0).
// They work on bytes and know nothing of character sets.

#include <cstdint>

extern "C" {

// Length; 0 for a null pointer.
int32_t ZMstrlen(const char* s);
// Copies src with its terminator (a null src copies the empty text); gives dst.
char* ZMstrcpy(char* dst, const char* src);
// Writes exactly n bytes: the first min(n, length of src) bytes of src, then
// zero bytes. A null src counts as empty.
char* ZMstrncpy(char* dst, const char* src, int32_t n);
// Appends src with its terminator; nothing when either pointer is null.
char* ZMstrcat(char* dst, const char* src);
// Appends at most n bytes of src and a terminator; nothing when either
// pointer is null.
char* ZMstrncat(char* dst, const char* src, int32_t n);
int32_t ZMstrcmp(const char* a, const char* b);
// Over at most n bytes; a text that ends first is the smaller.
int32_t ZMstrncmp(const char* a, const char* b, int32_t n);
// True when both texts are equal; a null pointer is the empty text.
bool ZMstrequal(const char* a, const char* b);
// First occurrence of byte c; null for a null text or for byte 0.
char* ZMstrchr(const char* s, int c);
// Last occurrence of byte c; null for a null or empty text or for byte 0.
char* ZMstrrchr(const char* s, int c);
// First occurrence of pattern; a null or empty pattern gives s itself.
char* ZMstrstr(const char* s, const char* pattern);
// First byte of s that is in set; null when none or when set is null.
char* ZMstrpbrk(const char* s, const char* set);
// Length of the leading run of bytes in set; 0 for a null set.
int32_t ZMstrspn(const char* s, const char* set);
// Length of the leading run of bytes not in set; the whole length for a null set.
int32_t ZMstrcspn(const char* s, const char* set);
// Tokenizer. A non-null text starts a new scan, a null text goes on from the
// saved position (null when there is none). Leading delimiters are skipped;
// the token ends at the next delimiter, which is overwritten by a zero byte.
// Null when only delimiters remain or the delimiter set is null. The saved
// position belongs to the calling thread.
char* ZMstrtok(char* s, const char* delimiters);
// Parses a signed integer: blanks and tabs skipped, one sign, then digits
// 0-9, A-Z, a-z (10 to 35) below the base. Base 0 chooses 16 after "0x" or
// "0X", 8 after a leading "0", else 10; a base outside 2 to 36 gives 0. The
// value wraps in 32 bits. end (when not null) receives the first byte not
// used; when no digit was read, that is s itself.
int32_t ZMstrtoul(const char* s, char** end, int32_t base);
// Writes value as decimal text with a terminator (at most 12 bytes); gives out.
char* ZMlongToString(char* out, int32_t value);
// Copies n bytes; the areas may overlap either way. Gives dst.
void* ZMmemmove(void* dst, const void* src, int32_t n);
// A null buffer is below any other and equal to another null buffer.
int32_t ZMmemcmp(const void* a, const void* b, int32_t n);
// First of n bytes equal to c, or null.
void* ZMmemchr(const void* data, int c, int32_t n);
// Sets n bytes to c; gives buf.
void* ZMmemset(void* buf, int c, int32_t n);

}  // extern "C"
