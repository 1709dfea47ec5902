#pragma once
// One client of one remote task: the connection's identity, the host's
// callbacks, the open forms and the tables the server sent, the message
// last sent and the result code of the last failure. The instance builds
// every message list and hands it to the host (twexinst.cpp) and takes the
// replies apart (twexreply.cpp). All of it runs on the host's thread
// inside one recursive process-wide critical region.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/types.h"
#include "sdk/extcomp.h"
#include "webclient/twexproto.h"

class lsttype;
class fldval;
class tTWEXform;
class tTWEXobj;
class tTWEXcacheFile;
class tTWEXinst;
class qbundle;
class tTWEXexec;
class tTWEXrecorder;
class tTWEXiconPages;
struct GDItextSpecStruct;
struct method_pt;

// The host's comm procedure: carries a message (up to 99 to the server,
// from 101 a host message) and answers nonzero when it took it. Texts to
// and from the host are zero-terminated strings of 32-bit characters.
using TWEXcommProc = int32_t (*)(tTWEXinst* inst, int32_t message, const uchar* body, int32_t length, void* userData,
                                 uchar flag, const char32_t* url, uchar serverFlag);
// The host's comm error procedure: shows a text (asks a question when ask
// is set, answering nonzero for yes).
using TWEXcommErrorProc = int32_t (*)(const char32_t* title, const char32_t* text, void* userData, uchar ask);

// Host strings from platform text and back (through UTF-8: twexUtf8).
std::u32string twexHostString(const std::string& platformText);
std::string twexUtf8(const char32_t* hostString);
std::string twexFromHost(const char32_t* hostString);
// A host string of a UTF-8 text (a file's path) that the receiver frees
// with std::free, as the update record's are; null when it is no UTF-8.
char32_t* twexNewHostString(const std::string& utf8);
// A framework text by its own number.
std::string twexText(int32_t number);

// The process-wide recursive region every instance works in.
std::recursive_mutex& twexRegion();
class criticalRegionClass {
 public:
  criticalRegionClass() : mLock(twexRegion()) {}
  // Entered for an instance: the drawing layer's icons come from that
  // instance's icon pages from now on, and character values travel as its
  // server takes them (UTF-8 for a Unicode server, else the native set);
  // a null or dead one changes nothing.
  explicit criticalRegionClass(tTWEXinst* inst);

 private:
  std::lock_guard<std::recursive_mutex> mLock;
};

// A subform a form class is asked for: the number of the form that holds
// it, its own field number (field 0: none) and the number of the form it
// showed until now (0: none), which the server closes unless it is kept.
struct tTWEXsubformPlace {
  int32_t form = 0, field = 0, shown = 0;
};

class tTWEXinst {
 public:
  explicit tTWEXinst(const std::string& pluginName);
  virtual ~tTWEXinst();
  tTWEXinst(const tTWEXinst&) = delete;
  tTWEXinst& operator=(const tTWEXinst&) = delete;
  // Whether the pointer is a live instance (a registry, never a read of
  // memory that may be freed).
  static bool isValid(const tTWEXinst* inst);
  // How many instances live.
  static size_t liveCount();
  // The instance whose icon pages the drawing layer's icons come from:
  // the one the framework last worked for in the critical region; null
  // when none (or it is gone).
  static tTWEXinst* bitmapCallbackInst();

  // Connects with the connect list (rows of name and value; null: keep the
  // last one): 0 when the message went to the host, else the result code.
  int32_t connect(TWEXcommProc comm, TWEXcommErrorProc commError, lsttype* connectList, void* userData);
  int32_t disconnect(uchar flag);
  // Hands a message list to the host: the result code (4 while a reply is
  // awaited, without sending).
  int32_t send(int32_t message, lsttype* list, uchar flag = 0);
  // A host message with bytes (answered before the host returns).
  int32_t sendHost(int32_t message, const void* bytes, int32_t length, uchar flag = 0);
  // Takes a reply apart (twexreply.cpp): the result code, also kept. A
  // negative length is an HTML error page of -length bytes.
  int32_t result(int32_t message, const uchar* bytes, int32_t length, const char32_t* url);
  // result's reading of the list and handing out of its rows (mResult set).
  void takeApart(int32_t message, int32_t awaited, const uchar* bytes, int32_t length);

  // A new message list with its header row (the current form's number
  // when withForm, the client version when withVersion); it holds the
  // region for the instance while it lives (a CriticalLsttype).
  std::unique_ptr<lsttype> createParamsList(bool withForm, bool withVersion);
  // Shows the error of the result code (nothing for 0) with a prefix.
  void showError(const std::string& prefix = std::string());
  void showMessage(const std::string& title, const std::string& text);

  // --- events from the forms (twexevents.cpp) ---
  // An event of an object (a click, a change of its data), by number or,
  // for a web component's event, by its name ("ev..."), with its
  // parameters (rows of name and value) when it has any, joins the queue;
  // then the first queued event runs, when it can (execQueuedEvent). True
  // when one ran on the client or went to the server.
  bool queueEvent(tTWEXobj* obj, int32_t eventCode);
  bool queueEvent(tTWEXform* form, int32_t object, int32_t eventCode, const std::string& name = std::string(),
                  std::shared_ptr<lsttype> params = nullptr);
  // The first queued event run, unless (when not forced) client methods
  // are running, or a reply is awaited, or its form is not ready yet.
  bool execQueuedEvent(bool force);
  // One event: offered to the client's handlers first (unless they were
  // asked already), else sent to the server with the altered instance
  // variables; while a reply is awaited it goes back to the queue's front.
  bool execEvent(tTWEXform* form, int32_t object, int32_t eventCode, const std::string& name,
                 std::shared_ptr<lsttype> params, bool clientTried);
  // A web component library failed to load: the text shown as the server's error.
  void componentError(const std::string& text);
  // Calls a method of the form (or of its object) on the server.
  bool sendMethod(tTWEXform* form, tTWEXobj* obj, const std::string& method, lsttype* params);
  // Asks the server for another form by class name; with a subform (the
  // number of its form and its own), for the class the subform shows.
  using subformPlace = tTWEXsubformPlace;
  bool openForm(const std::string& className, subformPlace subform = {});
  // A form asked for while a reply is awaited waits in a queue; once the
  // reply is taken apart, the first queued is asked for (a subform's class
  // before a form).
  void queueOpenForm(const std::string& className, subformPlace subform);
  void popOpenForm();
  // Asks for the classes of a form's subforms, one reply at a time.
  void openSubforms(const tTWEXform* form);
  // The queued events run in turn until the first has to wait.
  void runQueuedEvents();
  // After client methods ran: events held meanwhile go, the host redraws.
  void clientMethodsRan();
  // The executor bridge of the instance (null when none could be made).
  tTWEXexec* executor() const { return mExec.get(); }
  // Sends a call of a method the client lacks, tagged with the call stack
  // waiting for it; true when it went.
  bool sendMethodCall(tTWEXform* form, tTWEXobj* obj, int32_t stackId, lsttype* call);
  // Reports a client method's error to the server (its two rows).
  bool sendMethodError(tTWEXform* form, tTWEXobj* obj, lsttype* rows);
  // A client method's message box through the host: true for the
  // affirmative answer (flags: 2 and 4 ask a question).
  bool askUser(const std::string& title, const std::string& text, int32_t flags);
  // The instance that connected last (null when none lives), and the
  // comm error procedure told that a dialog is up or gone.
  static tTWEXinst* lastConnected();
  // The process-wide silent mode (off unless set): no redirects, no host
  // waits stopped, no Disconnect sent; the host is asked before each click
  // (host message 112) and Tab wraps round at either end of the form.
  static void setSilentMode(bool on);
  static bool silentMode();
  // In silent mode, whether the host lets a click through (it may set the
  // 32-bit 1 it is sent to 0); always outside it.
  bool clickAllowed();
  int32_t dialogUpdate(int32_t flag);
  // The recorder and playback (twexrecord.cpp), started from the marker
  // files of a folder.
  void startRecorder(const std::string& folder);
  tTWEXrecorder* recorder() const { return mRecorder.get(); }
  // The icon pages the server sent (twexicons.cpp).
  tTWEXiconPages& iconPages() const { return *mIcons; }
  // The value of a line of the connect list (empty when none).
  std::string connectValue(const std::string& name) const;
  const std::string& url() const { return mUrl; }
  int32_t lastSent() const { return mLastSent; }
  int32_t lastLength() const { return mLastLength; }
  int32_t lastReplyLength() const { return mLastReplyLength; }
  // Events a client method handled, and messages sent (tests read them).
  int64_t clientEvents() const { return mClientEvents; }
  int64_t sentMessages() const { return mSentMessages; }
  // Input to the current form (twexinput.cpp): a click at a point of it,
  // typed text (UTF-8) and the editing keys; true when taken.
  bool click(int32_t x, int32_t y);
  // Asks the server to move the focus to the object: the current field's
  // leave row (13) and the object's enter row (12) go in one Event with the
  // mouse message record; the server's code-14 row moves the focus, and a
  // refused leave keeps it. False when nothing was sent.
  bool newCurFieldEvent(tTWEXobj* obj, int32_t message);
  // The 36-byte mouse message record of a message to an object, by ident.
  static std::vector<uchar> messageRecord(const tTWEXobj& obj, int32_t message);
  static constexpr size_t kMessageRecordSize = 36;
  bool typeText(const std::string& utf8);
  static constexpr int32_t kKeyBackspace = 8, kKeyTab = 9, kKeyReturn = 13, kKeyEscape = 27, kKeyLeft = 28,
                           kKeyRight = 29, kKeyUp = 30, kKeyDown = 31, kKeyShiftTab = 0x109;
  bool key(int32_t which);
  // A key pressed with the command key held, or the delete key, handed to
  // the current field's component: a platform character or virtual key
  // (qkey::kVirtual) with the modifiers' flags (qkey's). A key the
  // component leaves may be an edit command (getClipboardCommandFromKey).
  bool commandKey(uint8_t character, uint16_t flags);
  // Return and Escape that no field took act on the form's OK-key and
  // cancel-key objects: one shown, enabled and active is clicked (a web
  // component, the OK-key one taking the focus first, gets Return); false
  // when the form names none that can be.
  bool formKey(int32_t which);
  // The next (or the previous) object after the current field, in the
  // order of its form's tree, that takes the focus from Tab: null past
  // the end. The first object of the current form's tree of a number, and
  // its last object.
  tTWEXobj* doTab(bool backwards) const;
  tTWEXobj* findObjByNumber(int32_t number) const;
  tTWEXobj* findLastObj() const;
  // A field shown and active that takes typing or is a component's.
  static bool takesTab(const tTWEXobj& o);
  // The mouse on the current form: a button let go, a move with the
  // button held, a double click; they reach the web component under the
  // mouse or the one that took it. True when one took it.
  // An object that can be dragged (its drag mode) starts a drag when the
  // button goes down on it; the drag ends with the button let go or with
  // the right button (which drops nothing).
  bool mouseUp(int32_t x, int32_t y);
  bool mouseDrag(int32_t x, int32_t y);
  // The mouse resting over a point: over a web component whose window has
  // a cursor of its own, that cursor; elsewhere the arrow again.
  void hoverCursor(int32_t x, int32_t y);
  bool rightButton(int32_t x, int32_t y);
  bool doubleClick(int32_t x, int32_t y);

  // --- tool tips (twextip.cpp) ---
  // The mouse at a point of the current form at a time (ms): the cursor
  // it shows and the tool tip (TIPtoolTip); true when what shows changed.
  bool mouseMoved(int32_t x, int32_t y, int64_t nowMs);
  // The host's timer: the instance's pending tip opens when its time has
  // come; true when it opened.
  bool tipTick(int64_t nowMs);

  // --- component libraries (twexdownload.cpp) ---
  // The folder downloaded components are unpacked in (below the cache folder).
  std::string componentFolder() const;
  // A SHA-256 digest (hexadecimal) of a component archive the client trusts.
  void trustDigest(const std::string& sha256hex);
  // Asks the server for a library by its index in the download list,
  // with the size it unpacks to; the reply's library is stored as
  // writeDownloadedFile does.
  bool sendDownloadRequest(int32_t serverIndex, const std::string& name, uint32_t unpacked);
  // Before a form is built (twexdownload.cpp): the component libraries
  // its objects name that the server offers newer than installed are
  // fetched one by one, the user asked first, while the reply is held.
  // 0 when nothing is to be fetched (dispatch the reply), -1 when the
  // download started (the reply is kept), else the result code (9: the
  // user declined, the client disconnects).
  int32_t checkForAndStartDownload(int32_t message, std::unique_ptr<lsttype>& reply);
  // The installed version of a component library ("major.minor"; empty
  // when it is not installed or has none).
  std::string installedVersion(const std::string& name) const;
  // The kinds of library a form may need: a web component library, or one
  // of the client's own (the host plug-in, the window layer, this
  // framework, the executor, the comms bundle, the updater).
  enum eTWEXlibKind : int32_t {
    eTWEXlibComponent = 0,
    eTWEXlibHost = 1,
    eTWEXlibGui = 2,
    eTWEXlibMain = 3,
    eTWEXlibExec = 4,
    eTWEXlibNetsock = 5,
    eTWEXlibUpdate = 6,
  };
  // The path of a library of that name (in the component folder, with the
  // component extension); the updater's own for "update" while that is
  // missing.
  std::string libraryPath(const std::string& name, int32_t kind) const;
  // The side folder the client's own libraries are downloaded into,
  // beside the component folder, where the host's updater finds them.
  std::string updateFolder() const;
  // The version a library of a kind has installed (empty when unreadable);
  // the client's own are normalised as the component libraries' are.
  std::string readVersion(int32_t kind, const std::string& path);
  // Whether a download waits to hand the client's own libraries to the
  // host's updater.
  bool updateRequired() const { return mUpdateRequired; }
  // The files of the download handed to the host as its update record
  // (host message 109); the host takes the record over.
  void doClientUpdate();
  // The number before the first "." and after it; both 0 without a ".".
  static void versionToMajorMinor(const std::string& text, int32_t& major, int32_t& minor);
  // The progress of a download: the name of the library being fetched (at
  // most size - 1 characters and a 0; empty without a download), whether
  // it is the last, and the download's total size.
  void getDownloadInfo(char32_t* buffer, int32_t size, int32_t& last, int32_t& total) const;
  // The bundle the last download unpacked.
  const std::string& downloadedBundle() const { return mDownloaded; }
  // One downloaded library (the zlib data of a code-31 row and the size it
  // inflates to): its archive written, checked against the trusted
  // digests, unpacked inside the component folder and loaded. 0 with the
  // bundle's path, else the result code (shown).
  int32_t writeDownloadedFile(const std::string& name, const uchar* packed, int32_t length, uint32_t unpacked,
                              std::string& bundle);

  // --- field styles (twexstyle.cpp) ---
  // Applies the first applicable line of the style table of that name to
  // an object, its parts masked: 1 when a line was applied, else 0.
  int32_t applyFldStyle(tTWEXobj& obj, const std::string& name, uint32_t mask);
  // Applies the text parts (font, size, style, justification, text colour)
  // of the first applicable line of that name to a text description: 1
  // when a line was applied, else 0.
  int32_t applyTextStyle(const std::string& name, GDItextSpecStruct& spec) const;
  // A style's name by number and number by name; false when none.
  bool gGetStyleName(int32_t number, std::string& name) const;
  bool gGetStyleId(const std::string& name, int32_t& number) const;
  // The name of a font of the form's font table (lines from 1); empty when
  // the table has no such line or it names none.
  std::string fontName(int32_t index) const;
  static constexpr uint32_t kStyleBeforeComponent = 0x07FFFFFF, kStyleCustom = 0x08000000, kStyleAll = 0x0FFFFFFF;

  // --- the debugger link (twexdebuglink.cpp) ---
  // A report of the client debugger (rows 108 to 114) as a Debug message:
  // sent only in debug mode, or for 108 and 111; once it went, the
  // executor halts and every form is disabled until the answer.
  bool debug(const method_pt& point, int32_t code, fldval* value);
  // Applies the debugger rows of a reply (line 0: all of them, then the
  // forms are enabled and the executor continues); 0.
  int32_t execDebugParms(lsttype* list, int32_t line);
  bool debugMode() const { return mDebugMode; }
  void setDebugMode(bool on) { mDebugMode = on; }
  // Whether the forms are disabled while the server's debugger answers.
  bool formsDisabled() const { return mFormsDisabled; }
  // Shows or hides the first object of the current form named
  // "_progressbar_"; false when there is none.
  bool handleProgressField(bool show);
  // Every top-level form disables or enables its windows.
  void enableAllForms(bool enable);
  // A subform asked the server for the class switched to: the executor
  // halts until it comes (or the server answers an error), then goes on.
  void awaitClass();
  void classArrived();
  // The option bits of the server's header rows: kOptionFormErrors, the
  // library asks for calculation errors (the forms' attribute 1139), and
  // kOptionObjects, the object option.
  static constexpr uint32_t kOptionFormErrors = 0x2, kOptionObjects = 0x4;
  uint32_t optionBits() const { return mOptionBits; }

  // --- state ---
  int32_t resultCode() const { return mResult; }
  int32_t awaited() const { return mAwaited; }
  bool waiting() const { return mState == kStateWaiting; }
  int32_t connection() const { return mConn[0]; }
  const std::string& serverError() const { return mServerError; }
  tTWEXform* currentForm() const { return mForms; }
  tTWEXform* findForm(int32_t number) const;
  // Whether a form is open: looked for by pointer, never by reading a form
  // that may be gone.
  bool isOpen(const tTWEXform* form) const;
  std::vector<tTWEXform*> forms() const;
  tTWEXobj* curField() const { return mCurField; }
  // The host's window became active (it has the keyboard) or inactive: the
  // current field's component gains or loses the focus; activated with no
  // current field, the first field in tab order is asked for (as the
  // activation message 28681 asks). Active until told otherwise.
  static constexpr int32_t kMsgActivation = kMsgCompFocus;
  void activate(bool on);
  bool active() const { return mActive; }
  void setCurField(tTWEXobj* obj);
  // The object, when it is the current field and can no longer take the
  // focus (hidden, disabled, made inactive), stops being it.
  void dropCurField(const tTWEXobj* obj);
  // A form (and the forms its subforms show) goes: nothing the instance
  // holds points into it any more.
  void forgetForm(tTWEXform* form);
  // The current field is left: its component told so.
  void leaveCurField();
  bool unicodeServer() const { return mFlags & kFlagUnicode; }
  bool disconnected() const { return mFlags & kFlagDisconnected; }
  void setCacheFolder(const std::string& folder) { mCacheFolder = folder; }
  const std::string& cacheFolder() const { return mCacheFolder; }
  // The last reply's method result (row 23, column 5, line 1 column 1).
  const std::string& lastMethodResult() const { return mMethodResult; }
  // Called after a reply changed what the forms show.
  void (*onChanged)(tTWEXinst*, void*) = nullptr;
  void* changedData = nullptr;

  static constexpr int32_t kStateNew = 0, kStateIdle = 1, kStateWaiting = 2;
  static constexpr uint32_t kFlagFieldChange = 1u << 2, kFlagUnicode = 1u << 3, kFlagOutstanding = 1u << 11, kFlagDisconnected = 1u << 14,
                            kFlagConnectedOnce = 1u << 29, kFlagTakingApart = 1u << 31;

 private:
  // The data list of the first line of the style table of that name whose
  // data apply (held by data), its parts masked; null when none, or when
  // that first line has none of the parts.
  lsttype* styleData(const std::string& name, uint32_t mask, uint32_t& parts, int32_t& line, fldval& data) const;
  friend class tTWEXreply;
  friend class tTWEXrecorder;
  void mergeParams(lsttype* list);
  // An Event message for an object of a form with the altered variables,
  // and its event row (columns 2, 3 and 6 filled).
  std::unique_ptr<lsttype> eventList(tTWEXform* form, int32_t object, int32_t& row);
  // Destroys every top-level form, first to last.
  void deleteOpenFormInstances();
  void addForm(tTWEXform* form);
  void closeForm(tTWEXform* form);
  // Closes the forms a reply marked for closing (by number), once the
  // rest of the reply is in.
  void closeFormInstances(const std::vector<int32_t>& marked);
  void makeCurrent(tTWEXform* form);
  // The top form keeps the current field as it stops being the top form;
  // the form that becomes top gets its kept field back (none when it no
  // longer can take the focus).
  void saveCurField();
  void restoreCurField();

  std::string mPlugin;
  int32_t mConn[2] = {0, 0};
  TWEXcommProc mComm = nullptr;
  TWEXcommErrorProc mCommError = nullptr;
  void* mUser = nullptr;
  std::unique_ptr<lsttype> mConnectList;
  std::unique_ptr<lsttype> mSaved;
  std::unique_ptr<lsttype> mFonts, mStyles, mIconPages;
  std::string mServerError;
  std::string mUrl;
  std::string mPendingCacheId;
  std::string mCacheFolder;
  std::string mMethodResult;
  int32_t mResult = 0;
  int32_t mAwaited = 0;
  int32_t mState = kStateNew;
  uint32_t mFlags = 0;
  uchar mServerFlag = 0;
  uint32_t mOptionBits = 0;
  bool mClassAwaited = false;
  bool mActive = true;
  int32_t mLastSent = 0, mLastLength = 0, mLastReplyLength = 0;
  tTWEXform* mForms = nullptr;
  tTWEXform* mFormToHide = nullptr;
  tTWEXobj* mCurField = nullptr;
  static void putEventParams(lsttype* list, int32_t row, lsttype* params);
  struct queued {
    int32_t form = 0, object = 0, code = 0;
    std::string name;  // a named event (code 0)
    std::shared_ptr<lsttype> params;
    bool clientTried = false;  // the client's handlers were asked already
  };
  // The web component object the left button went down on.
  tTWEXobj* mPressed = nullptr;
  bool mHoverCursor = false;  // a component's own cursor shows
  // The button down on an object: its focus, its component's click or its
  // click event.
  bool press(tTWEXobj* obj, int32_t x, int32_t y);
  std::vector<queued> mQueue;
  std::vector<std::string> mOpenQueue;
  std::vector<std::pair<std::string, subformPlace>> mSubformQueue;
  std::set<std::string> mTrusted;
  std::string mDownloadName, mDownloaded;
  uint32_t mDownloadSize = 0;
  // The libraries still to fetch (name, server index, unpacked size) and
  // the reply held meanwhile with its message number.
  struct download {
    std::string name;
    int32_t index = 0;
    uint32_t size = 0;
    std::string destination;  // written there with ".cmpz" after it
    int32_t kind = eTWEXlibComponent;
    uint32_t downloadSize = 0;  // the packed size the server tells
  };
  std::vector<download> mDownloads;
  // The current library's line, and every destination of the download in
  // list order (the update record's files).
  download mFetching;
  std::vector<std::string> mDownloadPaths;
  bool mUpdateRequired = false;
  // The sum over the libraries of a download of their download sizes and
  // 100 each.
  uint32_t mDownloadTotal = 0;
  std::unique_ptr<lsttype> mHeld;
  int32_t mHeldMessage = 0;
  int32_t dispatchHeld();
  // The next line of the download list requested (it becomes the current
  // one); false when none is left or it could not be sent.
  bool requestNext();
  // The download list, the current line and the held reply let go.
  void endDownload();
  std::vector<std::unique_ptr<qbundle>> mLibraries;
  std::unique_ptr<tTWEXexec> mExec;
  std::unique_ptr<tTWEXrecorder> mRecorder;
  std::unique_ptr<tTWEXiconPages> mIcons;
  int64_t mClientEvents = 0, mSentMessages = 0;
  bool mDebugMode = false, mFormsDisabled = false;
  void addParamCoreData(lsttype* list);
};
