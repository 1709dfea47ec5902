#pragma once
// The report fields of user windows: the report design field (field type
// 28), which hosts the report class editor so that users lay out a report
// class inside a window, keeping the editor's display settings in its class
// record row; and the screen report field (type 29), an area in which the
// print engine shows reports, with the methods that act on the job shown.
// The editor and the print engine sit above the fields: each field reaches
// its own through a view the layer above installs at start-up.

#include <cstdint>

#include "fields/tqfld.h"

class crbtype;

// The display settings of a hosted report class editor.
struct FLDrepSettings {
  uchar paper = 0;
  uchar rulers = 0;
  uchar narrow = 0;
  uchar firstConnections = 0;
  uchar secondConnections = 0;
  int32_t connectionsWidth = 152;
};

// The report class editor hosted by a report design field. Until the
// development environment installs its own, no editor can be made: make
// answers null, and the field keeps its settings alone.
class fldrepeditorview {
 public:
  virtual ~fldrepeditorview() = default;
  // An editor in the field's window (a handle), showing the report class
  // named name (empty, or no such class: a temporary empty report class).
  virtual void* make(tqfld* field, const locptype& loc);
  virtual void destroy(void* editor);
  virtual void showclass(void* editor, const locptype& loc, const strxxx& name);
  virtual void apply(void* editor, const FLDrepSettings& settings);
  // The width of the editor's client window (0: none).
  virtual int32_t clientwidth(void* editor);
  // The sort fields dialog (202), page setup (203).
  virtual void command(void* editor, short attribute);
  // The edit state and edit commands (1038, 1039), the standard messages
  // the editor hears (36 a class's page setup changed, 43, 48), and the
  // design notices after which it redraws its selection knobs (1037 with
  // 1, 2 or 37), passed on.
  virtual intptr_t message(void* editor, int32_t message, intptr_t wParam, intptr_t lParam);
  // The editor takes the mouse and keys (off while designed or selected).
  virtual void setactive(void* editor, bool on);
  // The objects attributes go to while the field routes them: the
  // selected section alone (section set), else the selected objects of
  // the paper in order; their count.
  virtual int32_t selection(void* editor, bool& section);
  // Object n (from 0) of the selection answers an attribute (operation,
  // parameters and result as the notation's); false when it does not
  // have the property or is inherited from a superclass.
  virtual bool selectedattrib(void* editor, int32_t n, tqitemref* item, short attribute, short operation,
                              valpasstype& params, fldval& result);
  // Whether object n of the selection is locked (kLocked) or grouped
  // (kGrouped); the lock and group commands for the whole selection.
  static constexpr int32_t kLocked = 1, kGrouped = 2;
  virtual bool selectedis(void* editor, int32_t n, int32_t what);
  virtual void selectioncommand(void* editor, int32_t what);
};
fldrepeditorview* setfldrepeditorview(fldrepeditorview* view);
fldrepeditorview& fldrepeditors();

class tqfURepMod : public tqfld {
 public:
  static constexpr int32_t kKind = 1079;
  static constexpr int32_t kType = 28;
  static constexpr short kColType = 2;
  static constexpr short kColInfo = 3;
  // The inner row's columns, and its flag bits.
  static constexpr short kInfoCalc = 1, kInfoWidth = 2, kInfoFlags = 3;
  static constexpr uint32_t kFlagPresent = 1u << 0, kFlagPaper = 1u << 2, kFlagRulers = 1u << 3,
                            kFlagNarrow = 1u << 4, kFlagFirst = 1u << 5, kFlagSecond = 1u << 6;
  static constexpr uint32_t kSettingFlags = kFlagPresent | kFlagPaper | kFlagRulers | kFlagNarrow | kFlagFirst |
                                            kFlagSecond;
  // The creation tool when none is chosen.
  static constexpr int32_t kNoTool = -1;

  explicit tqfURepMod(FLDcreateStruct* create);
  ~tqfURepMod() override;
  static tqfURepMod* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);
  bool setup(FLDcreateStruct* create) override;

  // The calculation naming the report class, evaluated at loc.
  void setClass(const fldval& calc, const locptype& loc);
  const fldval& classcalc() const { return classCalc; }
  // Shows the class the calculation names (or a temporary one) in the
  // editor.
  void loadClass();
  const FLDrepSettings& settings() const { return mSettings; }
  // New settings, which the editor shows at once.
  void setsettings(const FLDrepSettings& settings) {
    mSettings = settings;
    applySettings();
  }
  int32_t creationtool() const { return mTool; }
  void toolused() { mTool = kNoTool; }
  bool applytoselected() const { return applyToSelected != 0; }
  void* editor() const { return mEditor; }

  // 1038 and 1039 go to the editor.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The design notices: 9 shows (lParam not 0) or hides the number strip,
  // 24 redraws it. The strip paints the field's design look.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Designed, unless inherited: the small window at the field's top left
  // in which its number shows while the design shows numbers.
  HWNDstruct* designstrip() const { return designStrip; }
  void udSetData(uchar redraw) override;
  // While attributes go to the selected objects (569), every other
  // attribute is answered by them: the selected section alone, else each
  // selected object in turn. An object without the property, or one
  // inherited, makes the answer null; objects that answer differently
  // make it empty. 722 (grouped) and 723 (locked) run the group and lock
  // commands once for the whole selection.
  bool selectedattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  // 1146 for the selection: a list with a column per parameter and a line
  // per selected object (the section alone), each cell the object's value
  // of the property the parameter names as a notation item.
  bool applySelectedMakePropList(tqitemref* item, short operation, valpasstype& params, int32_t count,
                                 bool section, fldval& result);
  // 201 creation tool, 202 sort fields, 203 page setup, 204 paper, 205
  // rulers, 206 narrow sections, 207/208 the connection flags, 209 the
  // connections column width, 509 drop flags (none), 539 the report class,
  // 569 attributes for the selected objects.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  void applySettings();
  void makedesignstrip();
  // The editor takes the mouse and keys: the field enabled, neither
  // designed nor selected.
  bool editoractive() const;
  // The choices of the report class (29: the names of the report classes
  // of the field's library) and whether it is a calculation (30: no).
  bool classchoices(short operation, fldval& result) const;
  fldval classCalc;
  locptype classLocation;
  FLDrepSettings mSettings;
  int32_t mTool = kNoTool;
  uchar applyToSelected = 0;
  void* mEditor = nullptr;
  HWNDstruct* designStrip = nullptr;
  // The flag bits of the row that mean nothing here, kept as read.
  uint32_t mOtherFlags = 0;
};

// The print engine's side of a screen report field, installed at start-up;
// until then no job can be attached, so the methods are never answered
// here.
class fldscreenreportview {
 public:
  virtual ~fldscreenreportview() = default;
  // The output's own procedure for the job (close 32821, zoom 32822, print
  // the page shown 32819, print 32817): 0 when done, 7 when the output
  // does not do it.
  virtual uint32_t output(void* job, void* screen, uint32_t message, uintptr_t parameter);
  // Sends the job to a destination (the user choosing it first when
  // asked): true when it went.
  virtual bool redirect(void* job, uchar choose);
  // The destination window of the thread's next report, and its device.
  virtual HWNDstruct* destinationwindow();
  virtual void cleardestinationwindow();
  virtual void setdestinationdevice(int32_t device);
};
fldscreenreportview* setfldscreenreportview(fldscreenreportview* view);
fldscreenreportview& fldscreenreports();

class tqfUScreenRep : public tqfld {
 public:
  static constexpr int32_t kKind = 1080;
  static constexpr int32_t kType = 29;
  static constexpr short kColType = 2;
  static constexpr short kColFlags = 3;
  static constexpr uint32_t kFlagAsScreen = 0x1, kFlagPageFrames = 0x2;
  // The print engine's messages: a report window field attached, detached.
  static constexpr int32_t kMsgAttach = 1053, kMsgDetach = 1054;
  // The output devices a report sent here uses.
  static constexpr int32_t kDeviceScreen = 2, kDevicePreview = 3;

  explicit tqfUScreenRep(FLDcreateStruct* create);
  static tqfUScreenRep* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);
  // Designed, the field shows in the standard field font.
  void recordApplied() override {
    if (state(2) & kState2Design) takestandardfont(kStandardFieldFont);
  }

  bool asscreen() const { return asScreen != 0; }
  bool pageframes() const { return pageFrames != 0; }
  void* job() const { return mJob; }
  // The attach (message 1053, lParam a FLDreportAttach): a job attached
  // already has its output closed first.
  struct FLDreportAttach {
    void* job = nullptr;
    void* screen = nullptr;
  };
  void attach(void* job, void* screen);
  void detach();
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // A window going clears a pending destination that names it.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  void udVisChanged() override;
  // 204 screen report or preview; methods 317 zoom, 318 send to a
  // destination, 583 print the page shown, 627 close, 789 print.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  void* mJob = nullptr;
  void* mScreen = nullptr;
  uchar asScreen = 0;
  uchar pageFrames = 0;
  uint32_t mOtherFlags = 0;
};
