// The Java objects library's class cache: the classes listed by the Java
// helper (the platform's core packages, then the archives of the class
// path folder), numbered from 4096 with the class path's first, kept in the
// file jcache1.dat of the program's java folder as the flat form of a row
// holding the class list; a file that cannot be read back whole is built
// again from Java, never trusted.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

#include "components/beanhall/beanhall.h"
#include "components/beanhall/jcalls.h"
#include "sdk/extcrb.h"

namespace beanhall {

namespace {

// Turns class listings into one vector of rows and answers lookups by identifier and by Java name
// from it. createCache fills the rows from the cache file or, failing that, from the Java helper,
// and either way number() sorts them and hands out identifiers. addClass appends to rows already
// numbered. A row's group text carries everything else: its prefix gives the sort rank, and
// javaNameOf takes package and archive back out of it. Changes set mDirty, which saveCache
// consults; once resetClassCache has run, saveCache writes nothing.
constexpr const char* kSystem = "Beanhall\\System\\";
constexpr const char* kClassPath = "Beanhall\\ClassPath\\";
constexpr const char* kWebServices = "Beanhall\\WebServices\\";
constexpr const char* kJarList = "jarlist";
constexpr int32_t kHidden = 0x2000;
// Written for position k as 9001 + k; loadCache never reads the identifier column back, so
// position in the sorted list is what counts.
constexpr int32_t kFirstJar = 9001;
// The folders of the program's java folder (texts of the library's own):
// the class path's and the web services' (their clients' beneath it).
constexpr int32_t kResJavaFolder = 6000, kResWebServices = 6001, kResClients = 6002, kResClassPath = 6003;
// Identifier, name, flags and group, in that order; loadCache refuses a list of any other width.
constexpr int kColumns = 4;

// compare clamps to the length of s, so a text shorter than the prefix gives false and no range
// error.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The order of the groups: the class path's classes, then the platform's,
// then the web services'.
int rank(const classrow& r) {
  if (startsWith(r.group, kClassPath)) return 0;
  if (startsWith(r.group, kSystem)) return 1;
  if (startsWith(r.group, kWebServices)) return 2;
  // Rank 3 marks a foreign group: rowsOf drops such a row, and loadCache gives up the whole file
  // for it.
  return 3;
}

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::string resText(int32_t res) {
  str255 t;
  RESloadString(gInstLib, res, t);
  return std::string(reinterpret_cast<const char*>(t.chars()), t.len());
}

std::string cacheManager::javaFolder() {
  str255 folder;
  FILEgetZemraFolder(nullptr, folder);
  std::string f(reinterpret_cast<const char*>(folder.chars()), folder.len());
  while (!f.empty() && f.back() == '/') f.pop_back();
  return f + "/" + resText(kResJavaFolder);
}

std::vector<classrow> cacheManager::rowsOf(EXTfldval& listing) {
  std::vector<classrow> out;
  EXTqlist* list = listing.getList(0);
  if (!list) return out;
  for (int32_t r = 1; r <= list->rowCnt(); ++r) {
    EXTfldval cell;
    list->getColVal(r, 1, cell);
    str255 text;
    cell.getChar(text);
    const std::string t(reinterpret_cast<const char*>(text.chars()), text.len());
    const size_t at = t.find("::");
    if (at == std::string::npos) continue;
    classrow row;
    row.group = t.substr(0, at);
    row.name = t.substr(at + 2);
    if (row.group.find("WebServices\\Axis\\") != std::string::npos) row.flags = kHidden;
    if (rank(row) < 3) out.push_back(row);
  }
  delete list;
  return out;
}

// Sorted by group and name within each part, numbered from 4096.
void cacheManager::number() {
  // The sort is stable, so rows with equal group and name keep the order of the listing.
  std::stable_sort(mRows.begin(), mRows.end(), [](const classrow& a, const classrow& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.group != b.group ? a.group < b.group : a.name < b.name;
  });
  // Identifiers follow position alone: three class path rows and two platform rows get 4096 to
  // 4098 and 4099 to 4100. A class added to an earlier group therefore shifts the later ones at
  // the next numbering.
  int32_t id = kFirstClass;
  for (classrow& r : mRows) r.id = id++;
  mEmpty = mRows.empty();
}

// Without a session, a helper object or a listing it returns false and leaves the rows as they
// were. An empty listing also gives false and keeps mEmpty set, so the next createCache tries
// again.
bool cacheManager::buildFromJava() {
  const intptr_t s = session();
  if (!s) return false;
  jhelper lister(s, "JavaCore.listclass");
  if (!lister.object()) return false;
  arglist args;
  const std::string services = javaFolder() + "/" + resText(kResWebServices);
  args.add(javaFolder() + "/" + resText(kResClassPath), kTypeString);
  args.add(services, kTypeString);
  args.add(services + "/" + resText(kResClients), kTypeString);
  EXTfldval listing;
  if (!lister.call("listAllClasses", args, listing)) return false;
  mRows = rowsOf(listing);
  number();
  buildJarList();
  mDirty = true;
  return !mRows.empty();
}

// The archives of the web services' folder, as the helper lists them.
void cacheManager::buildJarList() {
  // Cleared before the session is tested, so a failure leaves an empty list, not an outdated one.
  mJars.clear();
  const intptr_t s = session();
  if (!s) return;
  jhelper lister(s, "JavaCore.listclass");
  arglist args;
  args.add(javaFolder() + "/" + resText(kResWebServices), kTypeString);
  EXTfldval listing;
  if (!lister.object() || !lister.call("listWSJars", args, listing)) return;
  std::unique_ptr<EXTqlist> list(listing.getList(0));
  for (int32_t r = 1; list && r <= list->rowCnt(); ++r) {
    EXTfldval cell;
    list->getColVal(r, 1, cell);
    str255 t;
    cell.getChar(t);
    if (t.len() > 0) mJars.emplace_back(reinterpret_cast<const char*>(t.chars()), t.len());
  }
}

// A web service's archive joins the list once; the list stays sorted.
void cacheManager::addJar(const std::string& name) {
  // A known name returns early and leaves mDirty alone, so it causes no new write.
  if (std::find(mJars.begin(), mJars.end(), name) != mJars.end()) return;
  mJars.push_back(name);
  // Sorting can shift numbers: with a.jar and c.jar at 9001 and 9002, adding b.jar moves c.jar to
  // 9003.
  std::sort(mJars.begin(), mJars.end());
  mDirty = true;
}

// Rows and archives are gathered in locals and moved into the members only when the whole list is
// accepted, so a failed load changes nothing and createCache can go on to Java.
bool cacheManager::loadCache() {
  std::ifstream in(cacheFile(), std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) return false;
  EXTcrb row;
  if (!row.unflatten(bytes.data(), static_cast<int32_t>(bytes.size()))) return false;
  fldval* cell = row.getDataRef(1, 0);
  if (!cell) return false;
  EXTfldval value(cell);
  EXTqlist* list = value.getList(0);
  if (!list) return false;
  std::vector<classrow> rows;
  std::vector<std::string> jars;
  // A wrong shape skips the loop, which leaves rows empty and ends in the false return below.
  const bool shaped = list->colCnt() == kColumns && list->rowCnt() > 0;
  for (int32_t r = 1; shaped && r <= list->rowCnt(); ++r) {
    EXTfldval name, group;
    list->getColVal(r, 2, name);
    list->getColVal(r, 4, group);
    str255 n, g;
    name.getChar(n);
    group.getChar(g);
    classrow c;
    c.name.assign(reinterpret_cast<const char*>(n.chars()), n.len());
    c.group.assign(reinterpret_cast<const char*>(g.chars()), g.len());
    EXTfldval flags;
    list->getColVal(r, 3, flags);
    // The rebuilt mark is dropped on loading, so rebuild() can answer 1 once more for each class.
    c.flags = flags.getLong() & ~kRebuilt;
    // Must come before the rank test: "jarlist" has rank 3 and would otherwise discard the file.
    if (c.group == kJarList && !c.name.empty()) {
      jars.push_back(c.name);
      continue;
    }
    if (c.name.empty() || rank(c) > 2) {
      rows.clear();
      break;
    }
    rows.push_back(c);
  }
  delete list;
  // Also refuses a file that holds archive rows but no class.
  if (rows.empty()) return false;
  mRows = std::move(rows);
  std::sort(jars.begin(), jars.end());
  mJars = std::move(jars);
  number();
  return true;
}

bool cacheManager::createCache() {
  if (!mEmpty) return true;
  if (loadCache()) return true;
  // No file, or one that does not read back whole: the classes are listed
  // again and the file written anew at the last unload.
  return buildFromJava();
}

// Written beside the file and renamed over it, so that a failed write
// leaves no half file.
bool cacheManager::saveCache() {
  // After a reset the removed file must stay away, and an empty list would be refused by loadCache
  // anyway.
  if (mReset || mRows.empty()) return false;
  // Unchanged rows are written only when the file is missing; false here means nothing was
  // written, not that writing failed.
  if (!mDirty && access(cacheFile().c_str(), F_OK) == 0) return false;
  EXTqlist list(kListStandard);
  list.addCol(kTypeInteger, 0, 0, nullptr);
  list.addCol(kTypeCharacter, 0, kLongText, nullptr);
  list.addCol(kTypeInteger, 0, 0, nullptr);
  list.addCol(kTypeCharacter, 0, kLongText, nullptr);
  // A copy, so that the archive rows appended for the file never show up as classes in byId or
  // findIdByName.
  std::vector<classrow> rows = mRows;
  for (size_t k = 0; k < mJars.size(); ++k)
    rows.push_back({kFirstJar + static_cast<int32_t>(k), mJars[k], kHidden, kJarList});
  for (const classrow& r : rows) {
    const int32_t line = list.insertRow(0, nullptr, 0);
    EXTfldval id, name, flags, group;
    id.setLong(r.id);
    name.setChar(str255(static_cast<int32_t>(std::min<size_t>(r.name.size(), 255)), r.name.c_str()));
    flags.setLong(r.flags);
    group.setChar(str255(static_cast<int32_t>(std::min<size_t>(r.group.size(), 255)), r.group.c_str()));
    list.putColVal(line, 1, id);
    list.putColVal(line, 2, name);
    list.putColVal(line, 3, flags);
    list.putColVal(line, 4, group);
  }
  EXTfldval value;
  value.setList(&list, 0);
  EXTcrb row;
  row.setData(1, value.getFldVal());
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, row.getFlatSize())));
  if (bytes.empty() || row.flatten(bytes.data(), static_cast<int32_t>(bytes.size())) <= 0) return false;
  // In the same folder, since a rename cannot cross file systems.
  const std::string temp = cacheFile() + ".part";
  {
    // The block closes the stream before the rename. A failed open needs no test of its own: it
    // leaves the stream in a failed state, which the flush check sees.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), cacheFile().c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  // Cleared only after the rename, so a failed save is tried again by the next call.
  mDirty = false;
  return true;
}

// Removes the file but keeps the rows in memory usable; nothing here clears mReset again.
void cacheManager::resetClassCache() {
  if (mReset) return;
  std::remove(cacheFile().c_str());
  mReset = true;
}

// The path must lie inside the folder (the class path folder unless one is
// given): a prefix, so that no other place's code is taken in.
int32_t cacheManager::addClass(int32_t kind, const std::string& path, const std::string& given) {
  const std::string services = javaFolder() + "/" + resText(kResWebServices);
  std::string folder = !given.empty() ? given
                       : kind == kKindWebServices ? services
                       : kind == kKindClients     ? services + "/" + resText(kResClients)
                                                  : javaFolder() + "/" + resText(kResClassPath);
  // With no slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
  const std::string archive = path.substr(path.find_last_of('/') + 1);
  if (kind == kKindWebServices && given.empty() && archive.find('.') != std::string::npos) addJar(archive);
  // The closing slash makes the prefix end at a folder boundary: "/z/lib" alone would also match
  // "/z/lib2/a.jar".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (!startsWith(lower(path), lower(folder)) || path.find("/../") != std::string::npos) return kErrOutsideFolder;
  const intptr_t s = session();
  if (!s) return kErrNoClassesFound;
  jhelper lister(s, "JavaCore.listclass");
  // Built in the layout javaNameOf takes apart: prefix, the clients' folder for a client, then the
  // archive's name.
  const std::string group = kind == kKindWebServices ? std::string(kWebServices) + archive
                            : kind == kKindClients   ? std::string(kWebServices) + resText(kResClients) + "\\" + archive
                                                     : std::string(kClassPath) + archive;
  arglist args;
  args.add(path, kTypeString);
  args.add(group, kTypeString);
  EXTfldval listing;
  if (!lister.object() || !lister.call("listUserClasses", args, listing)) return kErrNoClassesFound;
  std::vector<classrow> found = rowsOf(listing);
  if (found.empty()) return kErrNoClassesFound;
  int32_t next = mRows.empty() ? kFirstClass : mRows.back().id + 1;
  // New identifiers start above the highest in use, and number() is not called: autoManager keys
  // its methods and class handles by identifier, so renumbering would tie them to other classes.
  for (const classrow& r : mRows) next = std::max(next, r.id + 1);
  bool added = false;
  for (classrow& r : found) {
    // mRows grows inside the loop, so a class listed twice in one archive is also added once.
    const bool known = std::any_of(mRows.begin(), mRows.end(), [&](const classrow& c) { return c.key() == r.key(); });
    if (known) continue;
    r.id = next++;
    mRows.push_back(r);
    added = true;
  }
  if (added) {
    mDirty = true;
    mEmpty = false;
    str255 library;
    RESloadString(gInstLib, 1000, library);
    ECOreloadLibData(library);
  }
  // Success too when every class found was known already; then nothing is marked dirty or
  // reloaded.
  return 1;
}

// The pointer leads into mRows, so it holds only until rows are added or replaced. An unknown
// identifier gives null.
const classrow* cacheManager::byId(int32_t id) const {
  for (const classrow& r : mRows)
    if (r.id == id) return &r;
  return nullptr;
}

// "class a.b.C" or "a.b.C": the class whose package and name are those,
// in any group; 0 when none is known.
int32_t cacheManager::findIdByName(const std::string& text) const {
  std::string name = text;
  if (const size_t blank = name.find(' '); blank != std::string::npos) name = name.substr(blank + 1);
  const size_t dot = name.rfind('.');
  const std::string simple = dot == std::string::npos ? name : name.substr(dot + 1);
  std::string package = dot == std::string::npos ? "" : name.substr(0, dot);
  std::replace(package.begin(), package.end(), '.', '\\');
  // The first match wins, and after number() the class path's classes stand before the platform's.
  for (const classrow& r : mRows) {
    if (r.name != simple) continue;
    const size_t n = package.size();
    if (package.empty() || (r.group.size() >= n && r.group.compare(r.group.size() - n, n, package) == 0 &&
                            (r.group.size() == n || r.group[r.group.size() - n - 1] == '\\')))
      return r.id;
  }
  return 0;
}

// Answers 1 the first time for a class and 0 afterwards or for an unknown identifier.
int32_t cacheManager::rebuild(int32_t id) {
  for (classrow& r : mRows)
    if (r.id == id) {
      if (r.flags & kRebuilt) return 0;
      r.flags |= kRebuilt;
      return 1;
    }
  return 0;
}

bool cacheManager::javaNameOf(const classrow& row, std::string& name, std::string& archive) {
  std::string rest;
  archive.clear();
  if (startsWith(row.group, kSystem)) {
    rest = row.group.substr(std::string(kSystem).size());
  } else if (startsWith(row.group, kClassPath)) {
    rest = row.group.substr(std::string(kClassPath).size());
    const size_t part = rest.find('\\');
    const std::string first = rest.substr(0, part);
    // A first part not ending in ".jar" belongs to the package, and archive stays empty.
    if (first.size() > 4 && first.compare(first.size() - 4, 4, ".jar") == 0) {
      archive = javaFolder() + "/" + resText(kResClassPath) + "/" + first;
      rest = part == std::string::npos ? "" : rest.substr(part + 1);
    }
  } else if (startsWith(row.group, kWebServices)) {
    // The archive's name, beneath the clients' folder for a client's.
    rest = row.group.substr(std::string(kWebServices).size());
    std::string folder = javaFolder() + "/" + resText(kResWebServices);
    const std::string clients = resText(kResClients) + "\\";
    // The clients' folder is taken off first, or it would be read as the archive's name.
    if (startsWith(rest, clients)) {
      rest = rest.substr(clients.size());
      folder += "/" + resText(kResClients);
    }
    const size_t part = rest.find('\\');
    archive = folder + "/" + rest.substr(0, part);
    rest = part == std::string::npos ? "" : rest.substr(part + 1);
  } else {
    return false;
  }
  // Done after the archive is cut off, so only package separators are left to turn into dots; an
  // empty rest means the class has no package.
  std::replace(rest.begin(), rest.end(), '\\', '.');
  name = rest.empty() ? row.name : rest + "." + row.name;
  return true;
}

}  // namespace beanhall
