#pragma once
// The Window menu (menu 113): the titles windows are listed under, filling
// the menu with the open windows, and carrying out its lines (command
// numbers 8500 to 8520) by bringing the listed window to the front.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

class qmenu;
class strxxx;
class tqwnd;

// The title a window is listed under: a class editor's own title, an open
// window instance's name. Windows of other kinds have no title of their own
// yet and stay untitled; an untitled window is not listed.
void getwndtitle(tqwnd* window, strxxx& title);
// Fills the Window menu (countonly: nothing is added). True when no window
// is listed.
bool rebuildwndmenu(qmenu& menu, uchar countonly);
// Follows a change of the windows: the Window menu, when open, is filled
// again.
void rebuildWindowMenus();
// Carries out Window menu line number (shift is not used): 0 when the
// listed window came to the front; 1 after the alert sound when no window
// is listed there. The more-windows line (8509, not from the dialog) opens
// the more-windows dialog (app/morewnd.h): 0.
int16_t doWndmenu(int32_t number, uchar shift, uchar fromdialog);
// The titles of the windows the menu lists, in its order (past its nine).
std::vector<std::string> listedwindowtitles();
