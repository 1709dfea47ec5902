#pragma once
// The external components manager: one item (EXTCompItem) per component
// library the program knows, found at start-up in the two component folders
// (resources 333 and 334 inside the program's folder), each loaded from its
// bundle, described by messages and let go again. The one manager is
// gEXTCompManager, made by the start-up sequence.
//
// Built so far: loading and calling a bundle, its start-up description (the
// library name, version, constant prefix and the picture format it
// converts), the chain of items and finding an item by library name. Not
// yet: the description cache, the element tables (components, properties,
// events, methods), bundles of several libraries and the libraries the
// preferences mark to load at start-up; so no item is ever usable (flag
// 0x2), and every bundle is loaded and described at each start.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"
#include "plugins/compcall.h"

class qbundle;

// Item flags.
inline constexpr uint16_t kCompLoaded = 0x0001;      // bundle loaded, entry procedure known
inline constexpr uint16_t kCompUsable = 0x0002;      // full description built
inline constexpr uint16_t kCompStartup = 0x0004;     // loaded and described at every start; converts pictures
inline constexpr uint16_t kCompKeepLoaded = 0x0008;  // an ordinary unload only lowers the load count
inline constexpr uint16_t kCompHidden = 0x0010;      // not shown in the component tree, store or groups
inline constexpr uint16_t kCompBundleOfLibs = 0x4000;

// The key of the localised text that names a bundle's entry procedure.
inline constexpr const char* kEntryNameKey = "COMP_RES_31000";

class EXTCompItem {
 public:
  // Describes the library of the bundle file in the component folder of
  // the pass (secondfolder) and chains the item when err is 0; err 1: the
  // bundle could not be loaded; another code: the library rejected itself
  // (the caller deletes an item with a non-zero code).
  EXTCompItem(const std::string& filename, int16_t& err, uchar secondfolder);
  ~EXTCompItem();
  EXTCompItem(const EXTCompItem&) = delete;
  EXTCompItem& operator=(const EXTCompItem&) = delete;

  // Loads the bundle when it is not loaded and counts the load; false when
  // it cannot be loaded (traced as the bundle's fault says).
  bool load();
  // Sends a message to the entry procedure (loading the bundle first when
  // needed); the procedure's answer, 0 when it cannot be loaded.
  long call(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam, EXTCompInfo* info);
  // Gives back one load; at none (or forced) the library is sent 0xa0000
  // and its bundle released. A kept-loaded library goes only when forced.
  void unload(uchar force);

  // The bundle's path: its folder (the component folder of its pass) and,
  // unless folderonly, the file name; with nameonly just the file name.
  void getPathFile(std::string& out, uchar nameonly, uchar folderonly) const;
  // The version's halves (either may be null); the whole version.
  uint32_t getVersion(int16_t* major, int16_t* minor) const;

  const std::string& filename() const { return mFileName; }
  const std::string& libname() const { return mLibName; }
  const std::string& prefix() const { return mPrefix; }
  const std::string& pictformat() const { return mPictFormat; }
  const std::string& entryname() const { return mEntryName; }
  intptr_t libhandle() const { return mLibHandle; }
  int32_t loadcount() const { return mLoadCount; }
  uint16_t flags() const { return mFlags; }
  EXTCompItem* next() const { return mNext; }

 private:
  friend class EXTCompManager;
  int16_t getCompInfo();
  int16_t buildInfoList();
  bool getXCompInfo();
  // Sends a library-level description message on a call record of its
  // own; the text of the first record when it has one.
  long describe(uint32_t message, std::string* firsttext);

  std::string mFileName;    // the bundle's file name as the file system gives it (UTF-8, up to 80 bytes)
  // Texts the library gives, in the platform set.
  std::string mLibName;     // the name the library gives itself; the key of finds
  std::string mPrefix;      // constant prefix (up to 15 characters)
  std::string mPictFormat;  // the picture format the library converts, empty for none
  std::string mEntryName;   // the entry procedure's name, once found
  EXTentryproc mEntry = nullptr;
  std::unique_ptr<qbundle> mBundle;  // while loaded
  EXTCompItem* mNext = nullptr;
  intptr_t mLibHandle = 0;  // the handle the library gave while describing itself
  intptr_t mInstance = 0;   // the library's instance value between calls
  int32_t mLoadCount = 0;   // loads not yet matched by unloads
  uint32_t mVersion = 0x10000;
  uint16_t mFlags = 0;
  uchar mSecondFolder = 0;
};

class EXTCompManager {
 public:
  EXTCompManager();
  // Deletes every item, which unloads their libraries.
  ~EXTCompManager();
  EXTCompManager(const EXTCompManager&) = delete;
  EXTCompManager& operator=(const EXTCompManager&) = delete;

  // Scans both component folders, in their order, each in name order, and
  // keeps every library that loads and describes itself.
  void loadAll();
  // The first item whose library name (bylibname) equals name exactly,
  // trying a comparison that ignores case as well with anycase; objectsonly
  // skips libraries without object lists. Finding by component names needs
  // the element tables, which are not kept yet: without bylibname nothing
  // is found.
  EXTCompItem* find(const std::string& name, uchar bylibname, uchar objectsonly, uchar anycase) const;
  EXTCompItem* first() const { return mFirst; }
  // Deletes every item.
  void freeAll();
  // Adds a line to the trace log (either text may be null).
  static void addTraceStr(const char* first, const char* second);
  // The next bundle file name of a pass's component folder (333 for pass 0,
  // 334 for pass 1); false at the end, and then the pass starts again.
  bool nextCompLib(std::string& name, int16_t pass);
  // The component folder of a pass (resource 333 for pass 0, 334 for pass
  // 1) as a platform path; false when its name is not a plain name below
  // the program's folder.
  static bool componentFolder(int16_t pass, std::string& path);

 private:
  friend class EXTCompItem;
  void addComponent(EXTCompItem* item);
  EXTCompItem* mFirst = nullptr;
  struct folderscan;
  std::unique_ptr<folderscan> mScan;  // the open enumeration, null when none
};

// The one manager, made by the start-up sequence (null before).
extern EXTCompManager* gEXTCompManager;
