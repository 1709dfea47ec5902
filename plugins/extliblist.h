#pragma once
// The component libraries a library names: the list kept while the
// library is open, read from and written to its system table #EXTCOMPLIBS.
// Opening the library makes each library it names usable (fully described,
// its constants and event parameters numbered), so that its classes can use
// their components at once; a name no loaded library has is kept and
// ignored. The component library dialog keeps a list of its own, of
// pending changes, that loads nothing.
//
// The table: a 4-byte big-endian count, then each name as a length byte
// and its characters.

#include <cstdint>
#include <string>
#include <vector>

class tqappfile;

class EXTliblist {
 public:
  // The list of the names a library keeps (loadWhenAdded: adding a name
  // makes that library usable), or a list of pending changes.
  explicit EXTliblist(bool loadWhenAdded = true) : mLoadWhenAdded(loadWhenAdded) {}

  struct entry {
    std::string name;  // at most 80 characters
    int16_t kind = 0;  // the dialog's load kind of a pending change
  };
  const std::vector<entry>& names() const { return mNames; }
  void clear() { mNames.clear(); }
  // Appends the name (even when it is listed already).
  void addLib(const std::string& name, int16_t kind = 0);
  // Removes the first entry of exactly that name.
  void delLib(const std::string& name);
  const entry* findLib(const std::string& name) const;
  bool madeUsable() const { return mMadeUsable != 0; }

  // The packed table of the names.
  std::vector<uint8_t> packTable() const;
  // Adds every name of a packed table: false (nothing added) when it is
  // shorter than its count.
  bool unpackTable(const uint8_t* data, int32_t length);
  // Writes the table into the library's #EXTCOMPLIBS (made when missing):
  // 0 or the error (1212: a class of that name of another type).
  int16_t saveToApplication(tqappfile* lib) const;
  // Replaces the names by the library's table: true when one was read.
  bool loadFromApplication(tqappfile* lib);

  // Makes the loaded library of that library name usable (nothing when
  // there is none or it is usable).
  void loadLibrary(const std::string& name);

  // The list of an open library (null while it has none).
  static EXTliblist* of(tqappfile* lib);
  // The library opened: its list is read (empty for a library without a
  // table, which is left without one).
  static void loadExtLibTable(tqappfile* lib);
  static int16_t saveExtLibTable(tqappfile* lib);
  static void drop(tqappfile* lib);

 private:
  std::vector<entry> mNames;
  uint8_t mLoadWhenAdded;
  uint8_t mMadeUsable = 0;
};
