#pragma once
// The users and passwords window of a library: the master's password and
// those of users 1 to 8, one entry a user, typed in upper case (at most 15
// characters) and shown as stars. Only the master user may open it. A
// stored password is kept only as its hash, so a user who has one shows a
// placeholder that stands for it: left alone it stays, cleared it goes,
// typed over it is replaced. OK writes the changed passwords into the
// library; Cancel and the close box change nothing. One window a library;
// it closes with its library.

#include <array>
#include <cstdint>

#include "fields/tqwfld.h"
#include "ide/expfields.h"

class tqappfile;

class tqfModuser : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 31;
  static constexpr int32_t kUsers = 9;
  // The most characters of a password.
  static constexpr int32_t kMostChars = 15;
  enum : int32_t { kOK = 90, kCancel = 91, kFirstEntry = 10 };

  // Brings the library's window forward, or opens one when its current
  // user is the master: false (with message 301 unless quiet) otherwise.
  static bool open(tqappfile* library, uchar quiet);
  // The library's open window (null: none).
  static tqfModuser* of(const tqappfile* library);

  ~tqfModuser() override;
  tqappfile* library() const { return mLibrary; }
  // User n's entry (0 the master).
  tqfExpentry* entry(int32_t n) const { return mEntries[static_cast<size_t>(n)]; }
  // Writes the passwords that changed into the library.
  void accept();
  bool needsApp(const tqappfile* lib) const override { return lib == mLibrary; }
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  explicit tqfModuser(tqappfile* library);
  tqappfile* mLibrary;
  std::array<tqfExpentry*, kUsers> mEntries{};
};
