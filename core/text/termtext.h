#pragma once
// A message as the terminal shows it: one rule for every place that writes
// a message box's text to the terminal, so that they all break its lines.

#include <string>

class strxxx;

// The text in UTF-8, "//" breaking the line as it does in a message box, and
// a carriage return breaking it too.
std::string terminaltext(const strxxx& text);
// The same for text of any length in native characters.
std::string terminaltext(const std::string& native);
