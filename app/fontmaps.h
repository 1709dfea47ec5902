#pragma once
// The character maps of fonts, read at start-up: the folder of ".zmp" files
// named by resource 17304 in the program's folder, each a stored list whose
// column 2 of line i gives the Unicode value of byte i - 1.

// Installs the list reader with the font layer and reads the folder.
void loadFontMaps();
