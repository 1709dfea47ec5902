#pragma once
// The form cache on the client's disk: the last reply the server sent for
// each form opened, so that the server may mark its bulky parts unchanged
// and the client takes them from here. A folder "formcache" with the index
// "index.fci" (a list: id, date written, size) and an entry "<line>.fca"
// per cached reply; the oldest entry goes once the whole passes the limit.

#include <cstdint>
#include <memory>
#include <string>

class lsttype;
class tTWEXinst;

class tTWEXcacheFile {
 public:
  // A cache object for one operation of an instance (the region is held
  // for its life); with an id, its entry is found and one other entry may
  // be evicted.
  explicit tTWEXcacheFile(tTWEXinst& inst, const std::string& id = std::string());
  ~tTWEXcacheFile();
  tTWEXcacheFile(const tTWEXcacheFile&) = delete;
  tTWEXcacheFile& operator=(const tTWEXcacheFile&) = delete;

  // The id of a connect list: the values of its lines 5, 4 and 2 joined by ".".
  static std::string makeCacheID(lsttype* connectList);
  // Adds the code-2 row of the id's cached reply (its column 4) to a message.
  void addCacheInformation(const std::string& id, lsttype* message);
  // The entry's list (null when there is none or it cannot be read).
  lsttype* getList();
  // Makes row line of list complete from the entry's last row of the code:
  // its column copied, column 1 set to the code. False when the entry has
  // no such row.
  bool copyColumn(lsttype* list, int32_t line, int32_t code, short column);
  // Stores a list as the entry of the object's id.
  void cacheList(lsttype* list);
  void deleteCache();
  bool hasEntry() const { return mLine != 0; }

  static constexpr int32_t kLimit = 1024000;
  // The fixed id of the core data's entry.
  static constexpr const char* kCoreDataId = "_coredata";
  // The folder's name and the files in it.
  static std::string folder(const tTWEXinst& inst);

 private:
  void find();
  bool writeIndex();
  std::string entryPath(int32_t line) const;
  std::string mFolder;
  std::string mId;
  std::unique_ptr<lsttype> mIndex;
  std::unique_ptr<lsttype> mEntry;
  int32_t mLine = 0;
  bool mLoaded = false;
};
