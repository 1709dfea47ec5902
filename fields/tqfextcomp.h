#pragma once
// The component field (field kind 1052): a field of a window class whose
// look, input and properties a component of a plug-in library supplies.
// The field keeps its binding to the library and component (none when the
// library is not loaded or does not know the component; the names it was
// made with stay), a window of its own through which the field and
// the component exchange their messages, and the component's instance,
// which comes into being with the field (the construct message) and goes
// with its window (destruct). Window messages the framework sends the
// field go to the component, and what the component does not handle
// comes back to the field's own handling (the window layer's default for
// the layer's own messages); the control codes the component
// sends its field (message 1025) are answered here; focus and field events
// reach the component as its events; the component's properties and
// methods answer through the notation of the field.
//
// The field's window is a window of the window layer, kept out of its
// window's tree: it is the root of a tree of its own on a top-level
// window of the field's size (the host) that is never shown. A paint
// message the framework sends the field paints it into the host's back
// buffer, and the field copies that picture into its own area of its
// window; input reaches the component through the field's messages, never
// through the host.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "fields/tqfld.h"
#include "platform/hwnd.h"
#include "plugins/compfldinfo.h"

class EXTCompItem;
class OSwindow;
class crbtype;
class lsttype;
class tqappfile;

// The report class editor as the component fields of its objects see it
// (the editor fills it at start-up): the library of the report class
// edited above field (null: no editor above it), and the report object's
// record of field handed to use (for writing: the class is marked changed
// afterwards); false without an editor or record; and the values of
// field's component stored into record as the class keeps them.
struct reportobjectview {
  tqappfile* (*library)(tqfld* field) = nullptr;
  bool (*record)(tqfld* field, bool forWrite, const std::function<void(crbtype&)>& use) = nullptr;
  void (*storevalues)(tqfld* field, crbtype& record) = nullptr;
};
void setreportobjectview(const reportobjectview& view);
// The report object's record of field through the editor above it.
bool repmodfmt(tqfld* field, bool forWrite, const std::function<void(crbtype&)>& use);

class tqfBaseExtcomp : public tqfld {
 public:
  static constexpr int32_t kKind = 1052;
  // The field type of a component field in a window class's records, and
  // the columns naming its library and component.
  static constexpr int32_t kFieldType = 14;
  static constexpr short kColLibrary = 45;
  static constexpr short kColComponent = 46;
  static constexpr uint8_t kEnterableMode0 = 1, kEnterableMode1 = 2, kEnterableBoth = 3;
  // Where a field lives, fixed when it is made: a window, a window class
  // editor or a tab pane (0); the report class editor, as a report
  // object shown in design (1); a report being printed, with no window of
  // its own among the window's (2).
  static constexpr uint8_t kReportNone = 0, kReportDesign = 1, kReportPrint = 2;

  // The field of an object record (the library and component named in
  // columns 45 and 46) at the location of its window's instance, in
  // report mode reportMode.
  static tqfld* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                        uint8_t reportMode = kReportNone);
  // A field of the component of library and component name; without such
  // a loaded library or component the field keeps only the names.
  tqfBaseExtcomp(FLDcreateStruct* create, const locptype& loc, const std::string& library,
                 const std::string& component, uint8_t reportMode = kReportNone);
  uint8_t reportmode() const { return mReportMode; }
  // In a report (report modes 1 and 2).
  bool inreport() const { return mReportMode != kReportNone; }
  // The report mode of any component field (0 for another field).
  static uint8_t reportmodeof(const tqfld* field);

  // In a report the data name is column 9 of the report object's record
  // in the editor above the field (none while a report prints); else the
  // field's own.
  bool udGetFnXn(fldfnxn& out) override;
  static bool reportFnXn(tqfld* field, fldfnxn& out);
  // In a report the library of the report class the editor above the
  // field edits (none while a report prints); else as every field's.
  tqappfile* getApp(tqappfile* def = nullptr) const override;
  static tqappfile* reportlibrary(tqfld* field);
  // A field of a report saves its component's values into its report
  // object's record at once (field styles' requests 6 and 7 around the
  // save); false without an editor above it.
  static bool saveReportObject(tqfld* field);
  // A report object's record keeps its back colour in column 14 and its
  // fore colour in 15, the other way round from a window's field: field
  // takes its look from the object's record, its colours the report way.
  static void applyReportRecord(tqfld* field, crbtype* record, tqappfile* lib, const locptype& at);
  ~tqfBaseExtcomp() override;

  // The library while it exists and the field is bound to it, else null.
  EXTCompItem* component() const;
  int32_t compid() const { return mCompId; }
  // The component's kind byte (the field it builds on in the low six bits);
  // 1 for a field without a component.
  uint8_t compkind() const;
  const std::string& libraryname() const { return mLibName; }
  const std::string& componentname() const { return mCompName; }
  HWNDstruct* window() const { return mWindow; }
  // The device context the field's window is painted into (null without
  // one).
  HDCstruct* paintdc() const;
  const locptype& location() const { return mLoc; }
  bool constructed() const { return mConstructed != 0; }
  // The field's component record, its binding as it stands now (no
  // library when it is not loaded).
  EXTcompFldInfo* fldinfo();

  // The live component field a window belongs to, else null.
  static tqfBaseExtcomp* ofwindow(HWNDstruct* window);
  // The field whose component is being called (the innermost call still
  // running), null outside such a call: what the component asks of the
  // host meanwhile is for that field.
  static tqfBaseExtcomp* callingfield();
  // While it lives, field (null: none) is the calling field.
  class callingscope {
   public:
    explicit callingscope(tqfBaseExtcomp* field);
    ~callingscope();
    callingscope(const callingscope&) = delete;
    callingscope& operator=(const callingscope&) = delete;
  };
  // The field the report class editor shows object number of class cls
  // with, null when none is open.
  static tqfBaseExtcomp* designfield(const classref& cls, int32_t number);
  // The record of a library is about to go while fields of it live: each
  // field's component hears it goes (while the library is still loaded),
  // and the field holds the library no more.
  static void libraryGoing(EXTCompItem* item);

  // The framework's messages to the field: through its window to the
  // component.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // Painted in its window: the component's picture, made in the host,
  // copied into the field's area.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The field's own handling of a message the component passed on.
  intptr_t defaultproc(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // A component field's own look before its record gives more: the
  // standard font of slot 2 (a field's is 18), the system's colours; in a
  // report every field's.
  void setDefaults() override;
  // Pattern 0 is the solid fill of the fore colour: in a report, where the
  // defaults are every field's (a white fill over a black back), the field
  // is erased white as the paper it stands on.
  void getEraseDetails(uint32_t& back, uint32_t& fore, uint16_t& pattern) override;
  static constexpr int kDefaultFontSlot = 2;
  static constexpr uint32_t kDefaultFore = 0x80000005, kDefaultBack = 0x80000033, kDefaultText = 0x80000008;

  // Read-only as the class says, else in a window instance by its
  // enter-data mode: off, editable when the enterable flag of mode 0 is
  // set; entering data, when that of mode 1 is; a prompted find, when the
  // data name is an indexed field. Shown as the class says.
  void udVisChanged() override;

  // The component hears the focus event, says whether the field shows
  // its focus border (getting it), and hears of the change once the
  // field has made it; not in a report.
  void setFocus() override;
  void killFocus() override;
  // The focus border flag of field from the component's answer.
  static void focusBorder(tqfld& field, intptr_t answer);
  // The component hears the field event first; entering the field (event
  // 3) shows the data item's value again; after an edit (event 4) the
  // component's data goes into the field's data item, where it differs,
  // unless the field is read-only.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // Outside design mode the data item's value, as the component's primary
  // data, becomes the field's data (the component told of it only when
  // it changed, with redraw).
  void udSetData(uchar redraw) override;
  // The data changed: the component hears it (primeDataChange, then the
  // data-changed event; not in a report), then the field redraws.
  void dataChanged(uchar changed) override;

  // The field's data is the component's primary data, of this type: the
  // framework's data messages (1046 to 1049) become the component's
  // (0x1b0000 set, 0x1c0000 get, 0x1d0000 compare, 0x1e0000 length); an
  // answer of 0 leaves the data to the field base.
  static constexpr ffttype kPrimaryType = 28;
  intptr_t primeDataSetCmp(int32_t message, intptr_t wParam, intptr_t lParam);
  intptr_t primeDataGet(intptr_t wParam, intptr_t lParam);
  intptr_t primeDataLen(intptr_t lParam);
  // The same for every kind of component field: call sends the component
  // a message with lParam and parameter 1 (taken; null: none) and, when
  // given, receives parameter 0 of its answer and whether it had one; the
  // data is of primary data type type (a character value's set is 2).
  using primecall = std::function<intptr_t(uint32_t message, intptr_t lParam, fldval* parameter, fldval* result,
                                           bool* hadResult)>;
  static intptr_t primeDataSetCmp(const primecall& call, ffttype type, int32_t message, intptr_t wParam,
                                  intptr_t lParam);
  static intptr_t primeDataGet(const primecall& call, ffttype type, intptr_t wParam, intptr_t lParam);
  static intptr_t primeDataLen(const primecall& call, intptr_t lParam);
  // Messages 1046 to 1049 to the primary data: true when message is one,
  // with the answer in result.
  static bool primeDataMessage(intptr_t& result, const primecall& call, ffttype type, int32_t message,
                               intptr_t wParam, intptr_t lParam);
  // The fixed primary data type of a built-on kind (kind byte 2 to 8): a
  // picture's 27, a button's 21, a list's 29.
  static ffttype primetypeofkind(uint8_t kind);
  // Tells the component its data changed (0x1f0000).
  intptr_t primeDataChange();
  // The framework's messages every component field answers itself:
  // outside design mode, with the component constructed, the data
  // messages go to the primary data. True when answered, with result.
  bool stdWndProc(intptr_t& result, int32_t message, intptr_t wParam, intptr_t lParam);
  // The mouse (messages 0, 161 and 512 to 518), the keys (256 and 257)
  // and design code 10 (1037): the input a component field's own
  // handling takes and offers its component.
  static bool isinputmessage(unsigned message, uintptr_t wParam);
  // Input the field's key or mouse handling offers its component: call
  // runs with record r saying what it is (kind, key, the handling's last
  // argument, the window it came to), and r as it was afterwards; valid
  // clear when the call closed the field.
  static intptr_t offerinput(tqfld& field, EXTcompFldInfo& r, uint8_t kind, HWNDstruct* window, qkey* key,
                             uchar mayRunMethods, const std::function<intptr_t()>& call, bool& valid);
  // A message the component passed on while input was offered: a key
  // goes to ownkey (answer 0 when taken), the mouse to ownmouse (answer 1
  // when taken). False for any other message.
  static bool passedinput(const EXTcompFldInfo& r, uint32_t message, intptr_t lParam,
                          const std::function<bool(HWNDstruct*, qkey*, uchar)>& ownkey,
                          const std::function<bool(HWNDstruct*, qkey*, qpoint*, uchar)>& ownmouse, intptr_t& answer);
  // A key to the field's own window, or the mouse, is offered the
  // component first (lParam the key record's address, or the point as
  // the window message packs it): a key it answers 0 to, or a mouse
  // message it answers not 0 to, is taken; else the field's own handling.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // Sends the component message with wParam (lParam 0): its answer, 0
  // without a component.
  intptr_t fieldAction(uint32_t message, uintptr_t wParam);
  // While a report prints, the component draws the field's object into
  // dc: the paint record (the context, no erase, r in the context's
  // pixels) with message 0x230000, wParam flags, the object's value as
  // parameter 1. The component's answer (0: it drew nothing).
  intptr_t printobject(HDCstruct* dc, const qrect& r, const fldval& value, uintptr_t flags);
  // The messages a report's run sends a component object's component:
  // whether it is drawn off screen first (bit 0 of the answer), whether
  // it adds its own print objects (not 0: it does; lParam the run's job
  // and print object), and the call that has it add them (the same
  // lParam).
  static constexpr uint32_t kCompPrintOffscreen = 0x240000, kCompPrintAddsOwn = 0x340000,
                            kCompPrintOwn = 0x320000;
  // Has the component add its own print objects (kCompPrintOwn with
  // lParam record); its answer.
  intptr_t printown(intptr_t record) { return callcomponent(kCompPrintOwn, 0, record); }
  // The library and control an object record names (columns 45 and 46),
  // found in the component manager, the control's id in id; null when
  // either is not there.
  static EXTCompItem* findcomponent(crbtype* record, int32_t& id);
  // The field event being sent, as the component's event, sent to it.
  void extSendC(int32_t code);

  // The component's properties by their numbers (negative), the field's
  // own attributes (443 its data name, 456 and 457 its enterable flags,
  // 861 and 862 its library and component names, 956 the events enabled
  // for it), then the field framework's.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // Writes the library and component names, the component row's kind
  // and event list and the enterable flags, then the framework's columns;
  // in a report, where the object's place and look are its design
  // field's, the names, the row and the component's values.
  void udSaveField(crbtype* record) override;
  static void saveCtrlName(crbtype* record, const tqfBaseExtcomp& field);
  // The events enabled for the field: takes the list (one 32-bit column, a
  // standard event as its negated constant value, a component event as
  // its id); a list of no lines is freed and the field keeps none.
  void setFormEventSupport(lsttype* list);
  // A text of event names (comma separated: event constants, or names of
  // the component's events) as a list of their codes into result, or an
  // empty character value when no name is an event.
  static void convertEventStringToList(const tqfBaseExtcomp& field, const fldval& text, fldval& result);
  // An event list of codes (one 32-bit column) into result; an empty
  // character value for no codes.
  static void eventList(const std::vector<int32_t>& codes, fldval& result);
  // The component's colour palette (a colour table handle the field
  // owns), null for none.
  const void* extpalette() const override { return mPalette; }
  // Bit 0: editable in enter-data mode 0; bit 1: in mode 1.
  uint8_t enterable() const { return mEnterable; }

  bool udHasComponentAttributes() const override;
  bool udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params,
                         fldval& result) override;

  // The control codes every field with a component answers the same way
  // (answered false for the others): field is the field, kind its
  // component's kind byte, setup whether the component is constructed.
  static intptr_t WMControl(tqfld& field, uint8_t kind, bool setup, uintptr_t code, intptr_t lParam,
                               bool& answered);
  // A property or method of component id of item for the field of window
  // through notation; false when the component has no such element.
  static bool componentattrib(EXTCompItem* item, int32_t id, HWNDstruct* window, tqitemref* ref, const fldval& name,
                              short a, short b, valpasstype& params, fldval& result);

  // Events the field sends its component (message 0x180000).
  static constexpr uintptr_t kCompGotFocus = 152;
  static constexpr uintptr_t kCompLostFocus = 153;
  static constexpr uintptr_t kCompAfter = 116;
  static constexpr uintptr_t kCompBefore = 117;
  static constexpr uintptr_t kCompPress = 300;
  static constexpr uintptr_t kCompDataChanged = 156;
  // The old-style completion codes a component hears as events of their
  // own: 8 and 10 (145, 120), and for an event that carries a window's
  // event 8 and 12 (135, 138).
  static constexpr uintptr_t kCompOldCode8 = 145, kCompOldCode10 = 120, kCompWindowCode8 = 135,
                             kCompWindowCode12 = 138;
  // The component event a field event of field is too: the after, before
  // and press events their own; another event on its way (the one being
  // sent, when its code is code) by the old-style completion code it
  // carries. 0 for a field event the component is not told of.
  static uintptr_t componentevent(int32_t code, tqfld* field = nullptr);

 private:
  class procadapter : public WNDprocClass {
   public:
    explicit procadapter(tqfBaseExtcomp* field) : mField(field) {}
    uint32_t WndProc(HWNDstruct* window, unsigned message, unsigned long wParam, unsigned long lParam,
                     unsigned long extra) override;

   private:
    tqfBaseExtcomp* mField;
  };

  // The enterable flags and the enabled events of the record.
  void readComponentRow(crbtype& record);
  // The primary data's call for this field.
  static primecall primecallof(tqfBaseExtcomp& field);
  // The component's data into the data item after an edit.
  void storeprimary();
  // A message that came to the field's window.
  intptr_t fromwindow(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // The control codes the field answers itself (message 1025 from its
  // component); answered false for the others.
  intptr_t WMControl(uintptr_t code, intptr_t lParam, bool& answered);
  // Sends the component a message for this field (0 without one), with
  // parameter 1 when given (the call takes it); result, when given,
  // receives the call's result (parameter 0) and answers whether it had
  // one.
  intptr_t callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam, fldval* parameter = nullptr,
                         fldval* result = nullptr, bool* hadResult = nullptr);
  // The component loaded and told the field is made (the construct
  // message), once the field has its window.
  void initExtObj();
  void destruct();
  // The field's window and its top-level host at the field's size.
  void placewindow();
  // Paints the field's window into its host's back buffer: the
  // component's answer to the paint message.
  intptr_t paintwindow();
  // The name of the component's property numbered attribute (minus its
  // line of the component list); false when it has none.
  bool propertyname(short attribute, fldval& name) const;

  locptype mLoc;
  std::string mLibName;
  std::string mCompName;
  EXTCompItem* mItem = nullptr;
  int32_t mCompId = 0;
  uint8_t mCompKind = 0;
  EXTcompFldInfo mFldInfo;
  uint8_t mConstructed = 0;
  uint8_t mLoaded = 0;
  uint8_t mEnterable = kEnterableBoth;
  uint8_t mReportMode = kReportNone;
  fldval mFormEvents;  // a list, or null for none
  const void* mPalette = nullptr;
  // Takes palette (null: releases the one held, which is freed).
  void setpalette(const void* palette);
  procadapter mProc{this};
  OSwindow* mHost = nullptr;
  HWNDstruct* mWindow = nullptr;
  // While the field paints its window into the host.
  bool mPaintingHost = false;
};

// A component draws into dc within r: call runs with the address of the
// plug-ins' paint record (the context, no erase, r) while the context's
// clip is cut to r; its answer.
intptr_t EXTpaintWithin(HDCstruct* dc, const qrect& r, const std::function<intptr_t(intptr_t record)>& call);

// Whether a field has a property the inspector edits: one of its kind's
// design table (the development environment gives the tables by kind at
// start-up), else, for a field a component drives, one of its
// component's attribute numbers. The view answers, for a field kind from
// 1008 to 1086, that kind's attribute numbers ending in 0 (no count
// slot), and null for a kind with no table.
using designtableview = const short* (*)(int32_t fieldKind);
void setdesigntableview(designtableview view);
bool gAdvPropertyHasProperty(tqfld* field, short attnum);
