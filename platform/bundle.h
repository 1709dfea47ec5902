#pragma once
// Plug-in bundles on disk and their code, over dlopen. A bundle is a folder
// "<stem>.<anything>" (or "<stem>") that holds its shared module
// "<stem>.so", its localised texts "Localizable.strings" and its
// information dictionary "Info.strings"; a strings file holds "key = text"
// lines in UTF-8 ('#' starts a comment line). A file of its own: the plug-in
// host is the only user, and nothing above the platform sees dlopen.

#include <string>
#include <vector>

#include "platform/stringtable.h"

class qbundle {
 public:
  qbundle() = default;
  ~qbundle();
  qbundle(const qbundle&) = delete;
  qbundle& operator=(const qbundle&) = delete;

  // Takes the bundle folder at path (a platform path): false when there is
  // no such folder. Reads its two tables; a missing table is empty.
  bool create(const std::string& path);
  const std::string& path() const { return mPath; }
  // The path of the bundle's shared module.
  std::string executablepath() const;

  // Whether the shared module is already loaded in this process (by this
  // bundle or by another one made on the same folder).
  bool executableloaded() const;
  // Loads the shared module; false with the loader's text in lasterror().
  bool loadexecutable();
  // An export of the loaded module; null when it has none (or none is loaded).
  void* symbol(const char* name) const;
  // Lets go of the module (it leaves the process when nothing else holds it).
  void release();
  const std::string& lasterror() const { return mError; }

  // Whether address lies in the machine code of a module some bundle has
  // loaded (and not let go of): a procedure a plug-in hands the program is
  // taken only then. The program's own code, a plug-in's data and any other
  // address are not.
  static bool isbundlecode(const void* address);
  // Whether object is an object of a class with virtual procedures whose
  // first procedure is bundle code (isbundlecode): its first word, read
  // without following an unmapped address, points at a table in the
  // memory of that same module.
  static bool isbundleobject(const void* object);
  // The folder of a bundle whose module some bundle holds loaded and whose
  // identifier (its folder's name) is identifier; empty when none is.
  static std::string loadedfolder(const std::string& identifier);

  // A localised text by key; false when the table lacks the key.
  bool localizedstring(const std::string& key, std::string& text) const;
  // Every localised text with its key, in the order of the keys.
  const std::vector<stringtable::entry>& localizedstrings() const { return mStrings.entries(); }
  // A boolean of the information dictionary: true only for "true", "yes" or
  // "1"; false when the key is absent.
  bool infoboolean(const std::string& key) const;
  // A text of the information dictionary; false when the key is absent.
  bool infotext(const std::string& key, std::string& text) const;

 private:
  std::string mPath;
  stringtable mStrings;
  stringtable mInfo;
  void* mHandle = nullptr;
  std::string mError;
};
