#pragma once
// The web client's tool tip: one tip at a time in the whole process, its
// state kept by the tooltip class itself, asked of the object under the
// mouse, opened after the delay and drawn over the object's form.

#include <cstdint>
#include <string>

class tTWEXinst;
class tTWEXobj;
class tTWEXform;
struct _cairo;

class TIPtoolTip {
 public:
  enum : int16_t { kStateNone = 0, kStateOpen = 1 };
  static constexpr int64_t kTipDelayMs = 500, kTipQuickReopenMs = 500;
  // The closing time of a tip long gone.
  static constexpr int64_t kNeverClosed = -1000000;
  // What the tip shows and where (form coordinates), and the mouse.
  struct tipInfo {
    tTWEXobj* field = nullptr;  // the object the tip is of
    int32_t x = 0, y = 0;       // the last mouse point in the form
    int64_t lastMs = 0;         // ms of the last mouse move
    int32_t left = 0, top = 0, width = 0, height = 0;
    // What the object (or its component) gave: the text, the anchor point
    // and the area the tip stays open in, the placement.
    std::string text;
    int32_t pointX = 0, pointY = 0;
    int32_t area[4] = {0, 0, 0, 0};  // left, top, width, height
    int16_t placement = 0;
  };
  // The statics below: the client host's thread only, in the instances' region.
  static int16_t smState;
  static tipInfo smInfo;
  // The client instance of the tip's field: its host's timer opens it.
  static tTWEXinst* smFieldApp;
  // ms the pending tip's wait began (-1: no tip pending), ms the last tip
  // closed.
  static int64_t smTimerSince, smClosedTics;
  // left, top, width, height: no tip there until the mouse leaves.
  static int32_t smDisabledTipRectangle[4];

  static bool open() { return smState == kStateOpen; }
  // The mouse at a point of the instance's current form over obj (null:
  // none) at a time: true when what shows changed.
  static bool mouseMove(tTWEXinst* inst, tTWEXobj* obj, int32_t x, int32_t y, int64_t nowMs);
  // The pending tip's time: true when it opened.
  static bool timer(int64_t nowMs);
  // Asks the object for its tip at the mouse point: its container's
  // component first (the tool tip query for a child), its own component
  // next, else its own tip text; true when one is to show.
  static bool getTip(tTWEXobj* obj);
  static void openTip();
  // keepOff keeps tips off over the tip's object until the mouse leaves.
  static void closeTip(bool keepOff, int64_t nowMs);
  static void startTimer(int64_t nowMs) { smTimerSince = nowMs; }
  static void stopTimer() { smTimerSince = -1; }
  // An instance or a form that ends takes its tip with it.
  static void forget(const tTWEXinst* inst);
  static void forget(const tTWEXform* form);
  static void paintTip(const tTWEXform& form, _cairo* cr);

 private:
  // Whether the object's component lets tips show while a window holds
  // the mouse capture (the framework's own objects do not).
  static bool tipsWhileCaptured(tTWEXobj* obj);
};
