#pragma once
// The file object. Every byte the program reads from or writes to a file
// goes through it. Results are the program's 16-bit error codes (0 success).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "platform/zmdsfile.h"

inline constexpr int16_t kErrReadFailed = 1001;
inline constexpr int16_t kErrWriteFailed = 1002;
inline constexpr int16_t kErrFileNotFound = 1201;
inline constexpr int16_t kErrFileNotOpen = 1202;
inline constexpr int16_t kErrPermission = 1203;
inline constexpr int16_t kErrOpenForWriting = 1204;
inline constexpr int16_t kErrFileLocked = 1205;
inline constexpr int16_t kErrDiskFull = 1206;
inline constexpr int16_t kErrEndOfFile = 1207;
inline constexpr int16_t kErrEndOfFileWrite = 1208;
inline constexpr int16_t kErrDuplicateName = 1215;
inline constexpr int16_t kErrCannotDelete = 1216;
// A symbolic link whose target is not there.
inline constexpr int16_t kErrAliasTarget = 1222;
// Something is at the path, but no plain file: a folder, a pipe, a device,
// a socket.
inline constexpr int16_t kErrNotPlainFile = 1223;
inline constexpr int16_t kErrRemoteName = 1275;
// A name longer than the system keeps: the file system takes at most 255
// bytes a name, and a name of accented letters takes two for each. The
// refusal every name check gives a name too long (a class's, a field's).
inline constexpr int16_t kErrNameTooLong = 1546;

// A folder: a 32-bit folder number and a 16-bit volume number. The empty
// reference (both 0) is the default folder (the process's working folder).
// Folders are numbered by the file layer as they become known (getvref,
// getVrefFromPath); volume 1 holds them all. Three marker references stand
// for places rather than folders (folder 0): look for the file, the
// temporary folder, the preferences folder.
struct filevref_struct {
  int32_t folder = 0;
  int16_t volume = 0;
  bool operator==(const filevref_struct&) const = default;
};
inline constexpr int16_t kVolSearch = static_cast<int16_t>(0x8001);
inline constexpr int16_t kVolTemp = static_cast<int16_t>(0x8002);
inline constexpr int16_t kVolPref = static_cast<int16_t>(0x8003);

// Faults a test makes the writes and reads of every file suffer (see
// qfile::setfault).
struct qfilefault {
  // Write number failat, counted from the setting of the fault, fails (0:
  // none); with sticky that write and every later one fail, as if the
  // program had stopped there (a crash).
  int32_t failat = 0;
  uchar sticky = 0;
  // A write that would reach beyond this many bytes of its file writes up to
  // that size and fails (a full disk); negative: no limit.
  int64_t sizelimit = -1;
  // The code the failing writes answer.
  int16_t code = kErrDiskFull;
  // Read number readfailat, counted like the writes, fails with readcode
  // (0: none); with readsticky that read and every later one fail.
  int32_t readfailat = 0;
  uchar readsticky = 0;
  int16_t readcode = kErrReadFailed;
};

class qfile;

// One write of a batch (see qfile::writebatch): len bytes from data to
// byte pos of file.
struct qfilepiece {
  qfile* file = nullptr;
  const void* data = nullptr;
  int32_t pos = 0;
  int32_t len = 0;
};

class qfile {
 public:
  qfile() = default;
  // One object owns its descriptor: a copy would hold the same number, and
  // closing either would leave the other holding a number the system gives
  // to the next file opened. Another descriptor of the same open file is
  // had through share(). A move hands the file over (the source is closed
  // after it); a move onto an open file closes that file first.
  qfile(const qfile&) = delete;
  qfile& operator=(const qfile&) = delete;
  qfile(qfile&& other) noexcept;
  qfile& operator=(qfile&& other) noexcept;
  // Closes what is open: a local file's descriptor, or a remote segment's
  // use of its connection.
  virtual ~qfile();
  // The same open file (two closed objects are not the same).
  bool operator==(const qfile& other) const {
    if (mRemote || other.mRemote) return mRemote == other.mRemote && mSeg.segment == other.mSeg.segment;
    return mFd >= 0 && mFd == other.mFd;
  }

  // --- names and folders ---
  // A name is in the platform character set. A name that holds a "/" is a
  // path in the operating system's form (absolute, or relative to the
  // working folder); any other name is a bare name in the folder given.
  // A file on a remote data server ("zdb://" host ":" port ":" name, and
  // ":" segment for segments 2 to 15) is opened through the remote client;
  // create and deleet answer 1275 for such a name.
  static bool isremotename(std::string_view name);
  static bool containspath(std::string_view name);
  // Colon paths, the form methods may name files in: "volume:folder:file"
  // (full: a first colon after the first character), ":folder:file"
  // (relative; "::" steps up a folder, a colon at the end names a folder)
  // or a bare name; a "/" inside a name stands where the system's paths
  // have ":". A name is a colon path when it holds a colon and no "/" and
  // is not a remote name.
  static bool iscolonpath(std::string_view name);
  // A colon path as the system's path: a full path's volume is a mounted
  // volume of that name (the last name of its mount point, case ignored),
  // else a folder of that name in othervolumes (the folder under which
  // other volumes appear). 0, or -37 for a path that has no system form
  // (an empty name, or a zero byte).
  static int16_t convertHFSToPosix(std::string_view hfs, std::string& posix, std::string_view othervolumes);
  // The colon path of a system path: an absolute path below a mounted
  // volume (other than the root) starts with the volume's name, any other
  // absolute path is taken in othervolumes when it lies there; a relative
  // path starts with a colon. 0, or -37 as above.
  static int16_t convertPosixToHFS(std::string_view posix, std::string& hfs, std::string_view othervolumes);
  // The folder under which volumes that are not mounted appear (the
  // program sets it from its resource text at start-up; "/" until then),
  // used wherever a name given to this layer is a colon path.
  static void setOtherVolumes(std::string folder);
  static std::string otherVolumes();
  // A name of the program (a colon path or a system path, platform set) as
  // a system path, platform set: a colon path converted, any other name
  // unchanged. -37 for a colon path that has no system form.
  static int16_t systemname(std::string_view name, std::string& out);
  // A reference to an item that exists: its absolute system path (UTF-8).
  struct FSRef {
    std::string path;
  };
  // The reference of the item a path names (a colon path, or a system
  // path): 0; -43 when the item does not exist; -37 for a bad name.
  static int16_t getFsRefFromPath(FSRef& ref, std::string_view path);
  // The colon path of a reference: 0, or -37.
  static int16_t getPathFromFsRef(std::string& path, const FSRef& ref);
  // A name that works as a path is made a reference at once; else a bare
  // name is found by the search (it is opened and closed to learn its
  // path) or, with a folder, taken in that folder. 0, -43 or -37.
  static int16_t getFsRefFromPathOrName(FSRef& ref, std::string_view name);
  static int16_t getFsRefFromPathOrName_AndVref(FSRef& ref, std::string_view name, filevref_struct folder);
  // The operating system path (UTF-8) of a name in a folder; the search
  // and temporary markers and the empty reference stand for the working
  // folder, the preferences marker for the program's folder. False for a
  // folder number the layer does not know.
  static bool fullpath(std::string_view name, filevref_struct folder, std::string& out);
  // The reference of the folder of an operating system path (UTF-8).
  static filevref_struct getVrefFromPath(const std::string& folderpath);
  // --- serial ports (platform/serialports.cpp) ---
  // Starts listing the machine's serial ports: 0, or 1201 when they
  // cannot be listed.
  static int16_t findFirstPort();
  // The next port: 0 with its display name (the decimal number, " (", the
  // device's name and ")"), the number raised by one and the device's path
  // when asked; 1201 at the end, which also ends the listing.
  static int16_t findNextPort(std::string& name, int32_t& number, std::string* devicepath);
  static void endFindPort();
  // Whether a port is one of the two standard ports of other platforms'
  // port layers: never here (1201).
  static int16_t isStandardPort(int32_t& kind);

  // Opens a file by name in a folder: read-only, exclusive (no other
  // process may open it for writing meanwhile), or shared with the other
  // processes that open it shared. 1204 when another process holds it in a
  // mode that excludes this one. A read-only open takes no share. A folder,
  // a pipe, a device or a socket gives 1223; the last three are refused at
  // once and never opened.
  int16_t open(std::string_view name, filevref_struct folder, uchar readonly, uchar exclusive);
  // As open, for the full path of a local file that the caller has
  // resolved already (realpath's answer): the file keeps it as its path
  // without asking the system about each of its folders again.
  int16_t openresolved(const std::string& path, uchar readonly, uchar exclusive);
  // Opens a pipe or a character device for writing only, as a stream that
  // text is added to at its end (a piped standard output taking a
  // program's text): 1223 for anything else, or for a pipe nobody reads.
  // Writes ignore their position; flushing and lengths do nothing.
  int16_t openstream(const std::string& path);
  // Creates a new file by name in a folder and opens it for reading and
  // writing, exclusive or shared; 1215 when a file of that name exists
  // (that file is not touched). Type and creator go into the file's
  // Finder information (see sSetFInfo).
  int16_t create(std::string_view name, filevref_struct folder, uchar exclusive, int32_t type, int32_t creator);
  // Deletes a file by name in a folder: 0, 1201 when there is none, 1216
  // when it cannot be deleted.
  static int16_t deleet(std::string_view name, filevref_struct folder);
  // The open file's name (with full, its full operating system path), in
  // the platform set; empty when closed.
  void getname(std::string& out, uchar full) const;
  // The open file's full path as the operating system names it (UTF-8):
  // what a path beside the file is built from, since the platform-set name
  // loses the letters that set lacks. Empty when closed or remote.
  const std::string& ospath() const { return mRemote || mFd < 0 ? kNoPath : mPath; }
  // The folder of the open file; the empty reference when closed.
  filevref_struct getvref() const;
  // Whether path (an operating system path) names the file open here, under
  // whatever name it has now: false for a remote segment, a closed file, or
  // a path that names nothing.
  bool issamefile(const std::string& path) const;
  // Forgets the open file without closing it (a remote segment gives back
  // its use).
  void setnull() {
    unmap();
    mExclusive = false;
    mMapReads = false;
    mFd = -1;
    mReadonly = false;
    mWritablefd = false;
    mStream = false;
    mTemp = false;
    mPath.clear();
    doCloseZDSSegment();
  }

  // --- remote segments ---
  bool isremote() const { return mRemote != nullptr; }
  // The protocol version of the remote server's last reply (0: local).
  uint32_t remoteversion() const { return mRemote ? mRemote->serverversion() : 0; }
  // True for a remote segment whose connection has gone (a request that
  // failed dropped it): no lock can be had through it any more, so a
  // refused lock is that failure, not another user's lock.
  bool remotelost() const { return mRemote && !mRemote->connected(); }
  // Opens or creates segment n (1 to 15, else 1201) of the remote data
  // file that from is a segment of, on from's connection.
  int16_t doOpenZDSSegment(const qfile& from, uint32_t n);
  int16_t doCreateZDSSegment(const qfile& from, uint32_t n);
  // Deletes the remote segment on the server and gives its use back.
  int16_t doDeleteZDSSegment();
  // Makes this object another descriptor of the same open file as from
  // (closing what it had open): the two share their locks and the file
  // stays open until both are closed. A remote segment's other object holds
  // a use of its connection, which stays open while any segment holds one.
  // 1202 when from is not open.
  int16_t share(const qfile& from);
  bool isreadonly() const { return mReadonly; }
  // From now on, while this descriptor holds the file exclusive (no other
  // process may open it for writing, so none can shorten it), reads copy
  // from a read-only mapping of the file instead of asking the system each
  // time: a read of a few hundred bytes cost a call as long as the rest of
  // a find. The mapping covers the file's length when it was made and is
  // made again as the file grows; every shortening of a file by this
  // process is seen before the next mapped read. Writes go to the file as
  // before (the mapping shows them: it shares the system's cache).
  void mapreads();
  // Whether a read of this file is copied from its mapping (see mapreads):
  // a local file this process holds alone, its reads asked to be mapped.
  bool readsmapped() const { return mMapReads && mExclusive && mFd >= 0; }
  // Changes how an open file is shared with other processes (exclusive, or
  // shared with the others that open it shared) without closing it: 1204
  // when another open prevents it (the sharing stays as it was), 0 for a
  // read-only file (which takes no share).
  int16_t setshare(uchar exclusive);

  // --- byte-range locks between processes ---
  // Locks held by an open file (not by a process): they conflict with the
  // locks of every other open of the file, in this process too, and vanish
  // when the last descriptor of that open is closed. A file that could be
  // opened for reading only takes shared locks, which exclude only the
  // writers' locks.
  // Locks len bytes at pos without waiting: true when taken (or already
  // held by this open), false when another open holds one of them.
  bool setsem(int32_t pos) { return setsem(pos, 1); }
  bool setsem(int32_t pos, int32_t len);
  // Releases the bytes (locked or not).
  void clrsem(int32_t pos) { clrsem(pos, 1); }
  void clrsem(int32_t pos, int32_t len);
  // True when another open of the file holds a lock on one of the bytes.
  bool testsem(int32_t pos, int32_t len) const;
  // Waits a third of a second between two lock attempts; false when the
  // user asked to break off.
  static bool waitsem();
  // The wait of one that has queued for a lock (whose holder lets it go
  // ahead): a millisecond; false when the user asked to break off. The
  // tests' proc replaces it as it replaces waitsem.
  static bool waitsemtick();
  // Tests can make the wait answer at once (null: the real wait).
  using waitsemproc = bool (*)();
  static void setwaitsemproc(waitsemproc proc);
  // The wait for a record lock that another method stack of this process
  // may hold: as waitsem, but after each tick it offers the execution turn
  // (through the installed turn proc), so that the holder can run and let
  // the lock go; true at once when another stack had the turn. Only for
  // waits at a point where another stack may run engine code.
  static bool waitsemturn();
  // Gives the execution turn to another method stack that can run and
  // returns once the caller has it back; false when none could take it.
  // Installed by the engine (null: the wait keeps the turn); answers the
  // proc installed before.
  using waitturnproc = bool (*)();
  static waitturnproc setwaitturnproc(waitturnproc proc);
  // Asks the user whether an older file may be converted (message is the
  // question's resource number). No dialog exists yet: without an installed
  // answer the file is not converted (false). Installing answers the
  // previous answer.
  using canconvertproc = bool (*)(short message);
  static bool canconvert(short message);
  static canconvertproc setcanconvertproc(canconvertproc proc);
  // 0: byte-range locks work on this platform.
  static int16_t testlocking() { return 0; }

  // --- test seam: write and read faults ---
  // Every write of every file after this counts towards the fault; the
  // counter starts again at 0. clearfault stops all faults.
  static void setfault(const qfilefault& fault);
  static void clearfault();
  // The number of writes made since the last setfault or clearfault.
  static int32_t writecount();
  // The number of reads made since the last setfault or clearfault.
  static int32_t readcount();
  // The number of flushes of any file made by this process so far.
  static int32_t flushcount();

  // Opens a file by its path in the operating system's form (UTF-8); a folder
  // or a named pipe gives 1201.
  int16_t openpath(const std::string& path, unsigned char readonly);
  // Creates a new file at a path and opens it for reading and writing; a
  // file of that name that exists already gives 1215 and is not touched.
  // Files here carry no Finder type and creator: type and creator are not
  // kept. Every process may open the file (exclusive is not enforced).
  int16_t createpath(const std::string& path, uchar exclusive, int32_t type, int32_t creator);
  // Creates a new file with a unique name in the folder of path (for
  // writing a replacement of path beside it) and opens it for reading and
  // writing; its path in temppath. The new file takes the permissions of
  // the file at path when that exists.
  int16_t createbeside(const std::string& path, std::string& temppath);
  // The path a replacement of path is written beside and renamed to: the
  // file that path's symbolic links name in the end, so that the link keeps
  // naming the file (a rename over the link itself would turn the link into
  // a plain file and leave the file it named as it was). Path itself when it
  // is no link, or when it cannot be looked at (the write then fails as it
  // would have). A link that names nothing answers 1201; a chain of links
  // that never ends, a folder or a link to one answer what a rename over a
  // folder does. Nothing on disk is changed either way.
  static int16_t replacetarget(const std::string& path, std::string& target);
  int16_t close();
  bool isopen() const { return mFd >= 0 || mRemote; }
  // The import buffer of the file, which the import reader fills and cuts
  // into lines: made on first use (room for kImportBufferBytes, growing as
  // the reader needs); null when memory is short. close and setempty free
  // it.
  static constexpr size_t kImportBufferBytes = 100;
  std::vector<uchar>* getimhan();

  // Creates and opens a new file of a name of its own in the program's
  // folder (the name pattern, a number in place of its "$", then suffix
  // when given): a stale file of that name is deleted and its name used.
  // close deletes the file. 0, or 1 when no name could be had in 1,000
  // attempts.
  int16_t createtemp(const char* suffix);
  bool istemp() const { return mTemp; }
  // The pattern of the temporary files' names (a "$" for the number).
  static void settempnames(std::string_view pattern);
  // The current position (where the last read or write ended; 0 when
  // closed or a stream), and setting it: 1202 when closed.
  int32_t getposn() const;
  int16_t setposn(int32_t pos);
  // Cuts the file to nothing and puts the position at 0.
  int16_t setempty();
  // Whether a file of that name exists (a remote name: whether it opens).
  static bool exists(std::string_view name, filevref_struct folder = {});
  // Whether this open file is the file a name in a folder names (ignoring
  // case where the search marker finds a bare name by its own name); a
  // match through the search marker adds the file's folder to the recent
  // folders.
  bool issame(std::string_view name, filevref_struct folder);
  // Files here have no resource fork: 1275 for a remote name, else 1201,
  // and nothing is opened.
  int16_t openResources(std::string_view name, uchar readonly, uchar exclusive);
  // Flushes every file system to its disk.
  static void FlushAll();

  // Reads exactly len bytes at pos (a negative pos reads at the current
  // position: where this object's last successful read or write ended, 0
  // after opening; kept here, so that a read or write is one system call).
  int16_t read(void* buf, int32_t pos, int32_t len);
  // Reads up to len bytes at pos (got: how many; 0 at the end of the
  // file, which is no error). Local files only: a remote segment answers
  // as read does, whole or not at all.
  int16_t readsome(void* buf, int32_t pos, int32_t len, int32_t& got);
  // Reads count pieces of len bytes each, one after the other from pos
  // (not negative), each into its own buffer: what read answers for the
  // count * len bytes at pos, without copying them through a buffer
  // between.
  int16_t readpieces(void* const* bufs, int32_t count, int32_t len, int32_t pos);
  // Asks the processor to bring the len bytes at pos of a file read
  // through its mapping (see mapreads) towards its caches, so that a read
  // of them soon after does not wait for memory; nothing for a file not
  // mapped or bytes past what the mapping held when last asked. It never
  // faults and never reads the file.
  void prefetch(int64_t pos, int32_t len) const {
    if (!mMap || pos < 0 || pos + len > mMapLength) return;
    constexpr int32_t kLine = 64;
    for (int32_t at = 0; at < len; at += kLine) __builtin_prefetch(mMap + pos + at, 0, 0);
  }
  // Writes len bytes at pos (a negative pos writes at the current position).
  // Nothing is written, and 0 answered, for len 0 or less or a file opened
  // read-only.
  int16_t write(const void* data, int32_t pos, int32_t len);
  // Writes the pieces as that many writes in their order would, and
  // answers as the first that fails would (0 when none fails); written is
  // the number of leading pieces written whole. Each piece counts as one
  // write for the fault seam. Pieces of one file that follow each other on
  // the file go to it in one system call, whatever their order in the
  // batch, so pieces must not overlap: the file's bytes afterwards are the
  // same as those of the single writes, which is all a reader sees. So do
  // two runs of a file read through its mapping with a gap between them
  // that holds no page of the system's file cache whole: the gap goes in
  // the same call, as the mapping holds it.
  static int16_t writebatch(const qfilepiece* pieces, int32_t count, int32_t& written);
  // Makes the written bytes durable on the disk (with alsoVolume, the whole
  // file system as well).
  int16_t flush(uchar alsoVolume);
  int32_t getlength() const;
  // Sets the length of the file (cut or extended with zeros).
  int16_t setlength(int32_t len);

  // Gives a file a new path, replacing a file of that path in one step, and
  // makes the change of name durable.
  static int16_t renamepath(const std::string& from, const std::string& to);
  // Gives a file a new path that no file has yet: 1215 when a file of that
  // path exists (it is not replaced); the change of name is made durable.
  static int16_t renamenew(const std::string& from, const std::string& to);
  // Deletes a file: 1201 when there is none, 1216 when it cannot be deleted.
  static int16_t deleetpath(const std::string& path);
  // Makes the names made or removed in the folder of a path durable, so that
  // a file just created there survives a crash under its name; 0 or the
  // failure's code.
  static int16_t syncfolderof(const std::string& path);
  // Whether this process may make a new file in the folder of a path: 0, or
  // what a create there would answer (1203 for a folder it may not write,
  // 1201 for one that is not there). Nothing on disk is touched.
  static int16_t cancreatebeside(const std::string& path);

  // The program's folder (the folder of the executable unless set).
  static const std::string& programFolder();
  static void setProgramFolder(const std::string& folder);

  // Builds the path of a file below the program's folder from folder names
  // and a file name, all in the platform character set. False when a part is
  // not a plain name (empty, ".", "..", or holding a separator or a zero
  // byte), so that no name can lead out of its folder.
  static bool makeProgramPath(std::initializer_list<std::string_view> folders, std::string_view name,
                              std::string& out);

  // Builds the path of one of the program's own files from a path relative
  // to the program's folder in which "~" separates folder names (as the
  // resource texts name them). False when a part is not a plain name.
  static bool insertZemraFolder(std::string_view relative, std::string& out);

  // --- paths, folders and the search for a file ---
  // A path split at its last separator into the folder and the name; a
  // bare name gives two empty strings.
  static void getDirPathAndFileNameFromPath(std::string_view path, std::string& dir, std::string& file);
  // Makes a name absolute in place (platform set): a remote name and an
  // absolute path stay; a bare or relative name (a leading "./" dropped)
  // goes after the folder's path. Unchanged when the folder is not known.
  static void fullfnam(std::string& name, filevref_struct folder);
  // The path of a known folder (platform set, no separator at its end):
  // false for a folder number the layer does not know.
  static bool getDirectoryPathFromVref(filevref_struct folder, std::string& path);
  // The default folder where a bare name is looked for first: the working
  // folder when the layer starts (xfile_init), then the folder of each file
  // a search found.
  static filevref_struct defvref();
  static void xfile_init();
  // The recent folders (at most six, newest last): a folder put at the end
  // (taken out of its old place first); the walk over the places a bare
  // name is looked in: index 0 gives the default folder, then the recent
  // folders but the default one; false past the end (index back to 0).
  static void addvref(filevref_struct folder);
  static bool nextvref(int32_t& index, filevref_struct& folder);
  static int16_t vrefcount();
  static void clearvrefs();
  // Looks for a file. With a folder other than the search marker: found
  // when the name is a file there (or a path to one), the folder then the
  // file's own. With the search marker: in the default folder (a file found
  // there, or by its path, moves the default folder to its folder), then a
  // bare name in each recent folder, then at the top of each mounted
  // volume. The folder is the file's folder when found.
  static bool findFile(std::string_view name, filevref_struct& folder);
  // Opens a file found by findFile from the search marker: 1201 when it is
  // not found or does not open, but for 1223 (a folder).
  int16_t open(std::string_view name, uchar readonly, uchar exclusive);
  // The program's folder and the executable's folder, each ending with
  // its separator.
  static void getZemraFolder(std::string& path);
  static void getProcessFolder(std::string& path);
  // Makes a folder whose parent exists: true when made.
  static bool createDirectory(const std::string& path);

  // --- Finder information ---
  // Files here keep the type and creator of the program's own files in an
  // extended attribute of the file (the other fields of the record are
  // kept with them): what a file system without such attributes cannot
  // keep is refused with its error, never taken as kept.
  struct FInfo {
    uint32_t fdType = 0;
    uint32_t fdCreator = 0;
    uint16_t fdFlags = 0;
    int16_t fdLocationV = 0, fdLocationH = 0;
    int16_t fdFldr = 0;
  };
  // 0, 1201 for no such file; reading a file that never got any gives 0
  // with an empty record.
  static int16_t sGetFInfo(std::string_view name, filevref_struct folder, FInfo& info);
  static int16_t sSetFInfo(std::string_view name, filevref_struct folder, const FInfo& info);
  // True with the file's creator and type.
  static bool getCreatorAndFileType(std::string_view name, filevref_struct folder, uint32_t& creator, uint32_t& type);
  // Sets the open file's type and creator; nothing for a remote segment.
  int16_t setfinder(uint32_t type, uint32_t creator);
  // sGetFInfo, and the folder becomes the file's own (a name that is a
  // path names its folder).
  static int16_t sGetFInfoAndFix(std::string_view name, filevref_struct& folder, FInfo& info);
  // Marks a file as one of the program's documents: its type, and the
  // program's creator. Nothing for a remote name. The file systems here
  // keep no resource fork, so no message for a missing application is
  // stored with it. 0, or the error of reading or writing the record.
  static int16_t setforapple(std::string_view name, filevref_struct folder, uint32_t type, uint32_t creator);

  // Aliases are symbolic links. The file found for name (findFile from
  // folder: 1201 when none) when it is no link: 0, wasAlias 0. A link: a
  // target that is a folder gives 1223, one that cannot be read 1222;
  // otherwise name becomes the target's path and folder its folder.
  static int16_t resolveAlias(std::string& name, filevref_struct& folder, uchar& wasAlias);
  // The folder of a reference: a file's parent, a folder's own; the
  // temporary marker when neither can be had.
  static filevref_struct getVrefFromFsRef(const FSRef& ref, bool isFile);
  // The program's folder (the first argument is not used).
  static void convvref(filevref_struct unused, filevref_struct& folder);
  // The default folder a bare name is looked for first, set and read:
  // 0, or 1201 for a folder the layer does not know (nothing changes).
  static int16_t xSetVol(filevref_struct folder);
  static int16_t xGetVol(filevref_struct* folder);

  // The program's code for the error number of a failed system call, for
  // the reading and the writing operations.
  static int16_t mapreaderror(int err);
  static int16_t mapwriteerror(int err);

 private:
  void freeimhan();
  // The open of a local file at its full path (resolved: already realpath's
  // answer, kept as it is).
  int16_t openlocal(const std::string& path, uchar readonly, uchar exclusive, bool resolved);
  int16_t doOpenZDS(std::string_view name, uchar readonly, uchar exclusive);
  int16_t takeZDSSegment(qZMDSFile* client, uint32_t n, bool create, bool readonly, bool exclusive);
  void doCloseZDSSegment();
  // Takes over other's file and leaves other closed without closing it.
  void takefrom(qfile& other) noexcept;
  // A read of len bytes at pos copied from the mapping (see mapreads):
  // false when it cannot be, and the system is asked instead.
  bool mappedread(void* buf, int64_t pos, int32_t len) {
    void* const one[] = {buf};
    return mappedread(one, 1, len, pos);
  }
  // The same for count pieces of len bytes from pos, each into its buffer.
  bool mappedread(void* const* bufs, int32_t count, int32_t len, int64_t pos);
  void unmap();
  // Where the mapping holds the file's bytes from..to (from before to), for
  // a gap of a batch write (see writebatch): only a file read through its
  // mapping, bytes it held when last asked and no page of the system's
  // file cache wholly inside; nullptr otherwise.
  const char* gapbytes(int64_t from, int64_t to) const;

  int mFd = -1;
  std::vector<uchar> mImhan;  // the import buffer, while mHasImhan
  bool mHasImhan = false;
  bool mReadonly = false;
  bool mWritablefd = false;  // the descriptor may write (exclusive locks)
  bool mStream = false;      // a pipe or a device opened by openstream
  std::string mPath;         // full path while opened by name
  static inline const std::string kNoPath;
  int64_t mMark = 0;         // the current position (see read)
  bool mTemp = false;        // made by createtemp: close deletes it
  qZMDSFile* mRemote = nullptr;  // the client whose use a remote segment holds
  mutable qZMDSFileSegment mSeg;
  bool mRemoteExclusive = false;  // how the remote file was logged on
  bool mExclusive = false;        // the descriptor holds the file exclusive
  bool mMapReads = false;         // reads go through the mapping (mapreads)
  const char* mMap = nullptr;     // the mapping, of mMapSize bytes
  int64_t mMapSize = 0;
  int64_t mMapLength = 0;         // the bytes of it the file held when last asked
  uint32_t mMapShortened = 0;     // the count of shortenings it has seen
};
