#pragma once
// The modal wait of the print layer's drawn dialogs: events go to the
// window layer until the dialog is closed, Return confirming and Escape
// cancelling; the window's close box cancels, and a quit cancels and stays
// queued for the program. On a real display it waits for the user;
// offscreen or without a display, once no event comes within
// kPriIdleWaitMs, a dialog still open is cancelled.

#include <cstdint>
#include <functional>

class OSwindow;

inline constexpr int32_t kPriIdleWaitMs = 50;

// os: the dialog's platform window (its id tells its close box); isOpen,
// confirm and cancel act on the dialog's state.
void PRIrunModal(const std::function<OSwindow*()>& os, const std::function<bool()>& isOpen,
                 const std::function<void()>& confirm, const std::function<void()>& cancel);
