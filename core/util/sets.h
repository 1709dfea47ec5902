#pragma once
// Bit sets of small integers: a count of 32-bit words and the words. Member b
// lies in word b / 32 at bit b mod 32. Operations between two sets work on
// the words both have.

#include <cstdint>

#include "platform/types.h"

class strxxx;

class setxxx {
 public:
  setxxx(const setxxx&) = delete;

  // Sets the word count (at most the words the set has room for) and empties
  // the set.
  void zero(short words);
  setxxx& operator+=(short member);
  setxxx& operator-=(short member);
  bool operator&(short member) const;
  bool operator!() const;
  setxxx& operator+=(const setxxx& o);
  setxxx& operator-=(const setxxx& o);
  setxxx& operator*=(const setxxx& o);
  bool operator==(const setxxx& o) const;
  // Copies the common words of another set.
  setxxx& operator=(const setxxx& o);

  short words() const { return mWords; }
  uint32_t word(short i) const { return bits()[i]; }

 protected:
  explicit setxxx(short words) : mWords(words), mRoom(words) {}
  ~setxxx() = default;
  // Adds the bytes of a zero-terminated string, or the characters of a string.
  void addbytes(const void* zeroTerminated);
  void addchars(const strxxx& s);
  uint32_t* bits() { return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(this) + kBitsOffset); }
  const uint32_t* bits() const {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(this) + kBitsOffset);
  }
  static constexpr int kBitsOffset = 4;
  // Members from a list ended by -999 (a negative value -v adds the range
  // from the previous member + 1 up to v).
  void makelist(int first, const int* rest, int nrest);
  // Makes this set a copy of another of the same room: word count and words.
  void copyall(const setxxx& o);

 private:
  short mWords;
  short mRoom;  // the words of storage behind the header
};

template <int WORDS>
class setfixed : public setxxx {
 public:
  setfixed() : setxxx(WORDS) { clearbits(); }
  explicit setfixed(const void* zeroTerminated) : setfixed() { addbytes(zeroTerminated); }
  explicit setfixed(const strxxx& s) : setfixed() { addchars(s); }
  setfixed(const setfixed& o) : setxxx(WORDS) { copyall(o); }
  setfixed& operator=(const setfixed& o) {
    copyall(o);
    return *this;
  }
  setfixed& operator=(qniltype) {
    zero(WORDS);
    return *this;
  }
  using setxxx::operator+=;
  using setxxx::operator-=;

 private:
  void clearbits() {
    for (int i = 0; i < WORDS; ++i) mBits[i] = 0;
  }
  uint32_t mBits[WORDS];
};

class set255 : public setfixed<8> {
 public:
  using setfixed<8>::setfixed;
  using setfixed<8>::operator=;
  set255() = default;
  // Members from a list ended by -999: a value of 0 or more adds that member;
  // -v adds every member from the previous one + 1 up to v.
  template <typename... T>
  static set255 make(int first, T... rest) {
    set255 s;
    const int list[] = {static_cast<int>(rest)..., -999};
    s.makelist(first, list, static_cast<int>(sizeof...(T)) + 1);
    return s;
  }
};

class set511 : public setfixed<16> {
 public:
  using setfixed<16>::setfixed;
  using setfixed<16>::operator=;
  set511() = default;
};

// A set of 0 to 31; member numbers are taken modulo 32.
class set31 : public setfixed<1> {
 public:
  using setfixed<1>::setfixed;
  using setfixed<1>::operator=;
  set31() = default;
  template <typename... T>
  static set31 make(int first, T... rest) {
    set31 s;
    const int list[] = {static_cast<int>(rest)..., -999};
    s.makelist(first, list, static_cast<int>(sizeof...(T)) + 1);
    return s;
  }
};
