#pragma once
// The preferences items of the application menu: the tasks that offer
// preferences (their class has a $prefs method), listed newest first as
// they are made, and the preferences command (number 4000) that runs the
// preferences method of the task its item chose.

#include <cstdint>
#include <vector>

class appinst;
class qmenu;
class tqcGnum;

// Adds a task to the list (a task listed already stays where it is) and
// takes one away.
void addPrefsMenuItem(appinst* task);
void removePrefsMenuItem(appinst* task);
// The tasks listed, oldest first.
std::vector<appinst*> prefsTasks();

// The submenu the preferences items make (parameter 2 of command 4000;
// any other value stands for the application menu's own item, and
// parameter 3 is the item of the submenu, from 1). In the development
// environment the application menu's item and the submenu's first item
// open the environment's options, and submenu item n chooses task n - 1;
// at runtime the application menu's item chooses the first task and
// submenu item n task n. Tasks count oldest first; the chosen task runs
// its preferences method. An item beyond the list does nothing.
inline constexpr int32_t kPrefsSubmenu = 118;
int16_t execPrefsMenuItem(const tqcGnum& cmd);
// The application menu's preferences line (command 4000, its text string
// 118) and its submenu (menu 118): in the development environment the line
// is always enabled and has a submenu once a task is listed, whose first
// item is the environment's options (string 1); at runtime the line is
// enabled once a task is listed and has a submenu once two are. An item per
// task, oldest first, named by the task's attribute 1020, else by its
// library's name; each runs command 4000 for its place in the submenu.
// Rebuilt as the application menu is, and as tasks are listed or leave.
void rebuildPrefsMenu(qmenu& appmenu);
// The development environment's options: the property inspector shows the
// program's preferences (the root's preferences item) and comes to the
// front. Answers 0.
int16_t doOptions();
