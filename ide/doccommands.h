#pragma once
// The documentation's command section: an index page, a page per group of
// the method editor's grouped command list, and a page per command with
// its summary table, its syntax with the parameters marked up, the tables
// of its options and its description.

#include <string>
#include <string_view>

class DGfile;
class tqcommlist;

// Writes the section into the commands folder; false when it stopped early.
bool sBuildCommandPages(const std::string& commandsFolder);
bool sBuildCommandPages(const std::string& commandsFolder, const tqcommlist& all, const tqcommlist& client);
// A parameter prompt rewritten into marked-up syntax text: placeholders in
// italics joined by "-", braced or bracketed parts kept whole and red, the
// alternatives separator red. prompt is the prompt's resource number.
std::string sProcessCommandParameter(int32_t prompt, std::string_view text, bool external);
// The platforms of a command's documentation flags, and whether the
// command's Unicode cell applies.
std::string sBuildPlatformsString(std::string_view flags, bool& unicodePlatform);
void sRemoveAmpersands(std::string& text);
// The example section of a command page (commandName: the documented
// command's name as the command list gives it) or of a function page
// (commandName null): the method named name of the code class "ccmd_" or
// "cfunc_" + the group's letters and digits of the documentation library,
// line by line. Nothing when there is no such class or method.
void sOutputExample(DGfile& f, const std::string& group, const std::string& name, const std::string* commandName,
                    long depth);
