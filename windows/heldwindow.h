#pragma once
// An open window held by an item that may outlive it: the window answers
// only while it lives as it was when held.

#include <cstdint>

class tqfWndopen;

class heldwindow {
 public:
  explicit heldwindow(tqfWndopen* window = nullptr);
  // The window while it lives as it was when held, else null.
  tqfWndopen* live() const;
  bool operator==(const heldwindow&) const = default;

 private:
  tqfWndopen* mWindow;
  int32_t mUnique;
};
