// An open window held by an item that may outlive it.

#include "windows/heldwindow.h"

#include "windows/wndopen.h"

heldwindow::heldwindow(tqfWndopen* window)
    : mWindow(tqfld::isValid(window) ? window : nullptr), mUnique(mWindow ? mWindow->uniqueid() : 0) {}

tqfWndopen* heldwindow::live() const {
  return tqfld::isValid(mWindow) && mWindow->uniqueid() == mUnique ? mWindow : nullptr;
}
