#pragma once
// The method editor's own menus on the debugger's tool strip: the method
// menu (1906, its lines by the class's type) and the options menu (1907,
// with its print submenu), filled and their lines enabled and checked from
// the editor's state when one is about to be shown; and a chosen line run
// (the editor's commands below 3001, the debugger's from there).

#include <cstdint>

#include "library/appfmt.h"

class qmenu;
class tqfDebug;
class tqfMethodEditor;

// Menu numbers.
inline constexpr int32_t kEditorMenu = 1906, kEditorOptionsMenu = 1907;
// The method menu's resources: a window class, a remote form, any other.
inline constexpr int32_t kResEditorMenuWindow = 19220, kResEditorMenuForm = 19210, kResEditorMenu = 19200;
// The options menu's resource and its print submenu.
inline constexpr int32_t kResEditorOptions = 20180, kResEditorPrint = 20195;
// The texts of lines 2213 and 2214 (each and the next): on the method list
// (new and delete method), elsewhere (insert and delete a line).
inline constexpr int32_t kResItemTextsMethods = 4265, kResItemTextsLines = 4252;
// The lines the editor adds: read only (4251, line 3006), the class's
// design (4250, line 2404), and in the development version the class's
// file lines (4270: save, revert, print, 2253-2255).
inline constexpr int32_t kResDesignLine = 4250, kResReadOnlyLine = 4251, kResClassLines = 4270;
inline constexpr int32_t kCmdShowDesign = 2404;

// The method menu's resource for a class type.
int32_t dbgeditormenures(fmtty type);
// Adds the editor's own lines to a method menu built for a class type.
void customiseEditMenu(qmenu& menu, fmtty type);
// The check marks and enabled states of the editor's options lines.
void methupdatemenu(qmenu& menu, tqfMethodEditor& editor);
// Menu number (1906 or 1907) opened again from its resources and filled
// for the editor (null: every line of the editor disabled).
void dbgfilleditormenu(qmenu& menu, int32_t number, tqfMethodEditor* editor);
// A chosen line of one of the two menus run for the pane's editor.
void dbgruneditorline(int32_t id, tqfDebug* pane);
