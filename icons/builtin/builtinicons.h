#pragma once
// The program's built-in icons: every icon id that the program's own
// windows, toolbars and lists draw, with the picture the build draws for
// it (a shape, its colour and a mark). The build's icon maker
// (icons/builtin/makeicons.cpp) writes them into the program's icon file,
// twenty to a page, at 16, 32 and 48 pixels; its test checks that every id
// the windows name is here.

#include <cstdint>

namespace builtinicons {

enum class shape : uint8_t { tile, page, folder, window, circle, diamond, list, arrow, box };

struct icon {
  int32_t id;
  shape form;
  uint32_t colour;   // 0xRRGGBB
  const char* mark;  // drawn on it (UTF-8), may be empty
};

constexpr uint32_t kBlue = 0x3A6FC4, kGreen = 0x3F9A4F, kOrange = 0xD9822B, kPurple = 0x7D56C2, kRed = 0xC8413B,
                   kTeal = 0x2E9AA3, kYellow = 0xD4AF2A, kGrey = 0x6E7680, kBrown = 0x9A6A3C, kPink = 0xC2508E;

// Ids and pictures, grouped by the windows that name them.
inline constexpr icon kIcons[] = {
    // Check box and radio button looks (normal, checked) and their default
    // icons.
    {200, shape::box, kGrey, ""}, {201, shape::box, kBlue, "\u2713"}, {202, shape::circle, kGrey, ""},
    {203, shape::circle, kBlue, "\u2022"},
    // Background objects of the field type table.
    {300, shape::box, kGrey, "\u2500"}, {301, shape::box, kGrey, "\u25AD"}, {302, shape::box, kGrey, "\u25A1"},
    {303, shape::circle, kGrey, ""}, {304, shape::box, kGrey, "Aa"}, {305, shape::box, kGrey, "\u25A7"},
    {306, shape::box, kGrey, "\u25CB"},
    // The standard, view, desktop and tools groups of the toolbars.
    {1101, shape::page, kBlue, "S"}, {1102, shape::page, kOrange, "\u21BA"}, {1104, shape::folder, kGreen, "+"},
    {1105, shape::folder, kYellow, "\u2191"}, {1106, shape::tile, kGrey, "P"}, {1108, shape::tile, kRed, "\u2702"},
    {1109, shape::page, kTeal, "C"}, {1110, shape::page, kPurple, "V"}, {1116, shape::window, kBlue, "B"},
    {1117, shape::window, kGreen, "S"}, {1118, shape::window, kPurple, "N"}, {1119, shape::window, kTeal, "T"},
    {1120, shape::list, kOrange, "P"}, {1121, shape::list, kBlue, "C"}, {1122, shape::list, kRed, "i"},
    {1131, shape::circle, kBlue, "D"}, {1132, shape::circle, kGreen, "R"}, {1133, shape::circle, kPurple, "C"},
    {1146, shape::tile, kPink, "I"}, {1147, shape::tile, kTeal, "D"}, {1148, shape::tile, kGrey, "T"},
    // The data grid's way back; the component store's window.
    {1600, shape::arrow, kBlue, ""}, {1609, shape::diamond, kOrange, "\u2713"},
    // Check box and radio button defaults.
    {1642, shape::box, kBlue, "\u2713"}, {1643, shape::circle, kBlue, "\u2022"},
    // The data file browser: separated columns, reorganisation marks, the
    // current mark, system and user slots, data files and slot kinds.
    {1652, shape::list, kGrey, "|"}, {1656, shape::diamond, kRed, "!"}, {1657, shape::diamond, kOrange, "!"},
    {1658, shape::diamond, kYellow, "D"}, {1659, shape::arrow, kGreen, ""}, {1660, shape::list, kGrey, "S"},
    {1661, shape::list, kBlue, "U"}, {1662, shape::page, kBrown, "DF"}, {1664, shape::list, kTeal, "K"},
    // Methods by web-service type.
    {1692, shape::circle, kTeal, "W"}, {1731, shape::circle, kPurple, "W"},
    // Classes by type (1700 to 1719), as the class lists show them.
    {1700, shape::page, kTeal, "Sc"}, {1701, shape::page, kTeal, "Tb"}, {1702, shape::page, kBrown, "F"},
    {1703, shape::page, kOrange, "M"}, {1704, shape::window, kBlue, "W"}, {1705, shape::page, kOrange, "T"},
    {1706, shape::page, kGreen, "Ts"}, {1707, shape::page, kPurple, "R"}, {1708, shape::page, kYellow, "Se"},
    {1709, shape::page, kGrey, "C"}, {1710, shape::page, kGrey, "#"}, {1711, shape::page, kGrey, ""},
    {1712, shape::page, kRed, "O"}, {1713, shape::page, kGrey, ""}, {1714, shape::page, kGrey, ""},
    {1715, shape::page, kGrey, ""}, {1716, shape::page, kTeal, "Q"}, {1717, shape::page, kGrey, ""},
    {1718, shape::page, kGreen, "RT"}, {1719, shape::window, kPink, "RF"},
    // Find and replace's log: summary, replaced, failure.
    {1756, shape::list, kBlue, "\u03A3"}, {1757, shape::list, kGreen, "\u2713"}, {1758, shape::list, kRed, "\u2717"},
    // The working dialog's two default icons.
    {1763, shape::tile, kBlue, "\u2026"}, {1764, shape::tile, kGreen, "\u2026"},
    // Field types: the field type table's ids (fields/fieldicons.cpp) and
    // the component store's (1800 + type; background objects from 64).
    // The ids of types neither names show the plain field.
    {1800, shape::box, kBlue, "ab"}, {1801, shape::box, kBlue, "\u2713"}, {1802, shape::box, kBlue, "ml"},
    {1803, shape::box, kBlue, "ab"}, {1804, shape::box, kTeal, "\u25AD"}, {1805, shape::box, kOrange, "\u2630"},
    {1806, shape::box, kBlue, "\u2713"}, {1807, shape::box, kBlue, "\u2022"}, {1808, shape::box, kOrange, "\u2630"},
    {1809, shape::box, kGreen, "\u25A6"}, {1810, shape::box, kPurple, "\u25A6"},
    {1811, shape::box, kTeal, "\u21D5"}, {1812, shape::box, kOrange, "\u2261"}, {1813, shape::box, kTeal, "\u25A4"},
    {1814, shape::box, kTeal, "\u25BE"}, {1815, shape::box, kTeal, "cb"}, {1816, shape::box, kBlue, "\u00B6"},
    {1817, shape::box, kTeal, "\u21D5"}, {1818, shape::box, kBrown, "\u25A7"}, {1819, shape::box, kGrey, ""},
    {1820, shape::box, kGrey, ""}, {1821, shape::box, kPurple, "\u25A3"}, {1822, shape::box, kGreen, "ok"},
    {1823, shape::box, kTeal, "\u25AD"}, {1824, shape::box, kGrey, "\u25A2"}, {1825, shape::box, kGrey, ""},
    {1826, shape::box, kPurple, "\u25A6"}, {1827, shape::box, kGrey, ""}, {1828, shape::box, kGrey, ""},
    {1829, shape::box, kGrey, ""}, {1830, shape::box, kOrange, "\u2637"}, {1831, shape::box, kGrey, ""},
    {1832, shape::box, kPink, "\u25A0"}, {1833, shape::box, kOrange, "\u2293"}, {1834, shape::box, kBlue, "##"},
    {1835, shape::box, kGreen, "\u2611"}, {1836, shape::box, kGrey, "\u25A2"}, {1837, shape::box, kBlue, "\u2630"},
    {1838, shape::box, kPurple, "\u25A4"}, {1839, shape::box, kPurple, "\u25A6"},
    {1840, shape::box, kRed, "\u25B6"}, {1841, shape::box, kPink, "\u2605"}, {1842, shape::box, kGrey, ""},
    {1843, shape::box, kGrey, ""}, {1844, shape::box, kGrey, ""}, {1845, shape::box, kGrey, ""},
    {1846, shape::box, kGrey, ""}, {1847, shape::box, kOrange, "\u2637"}, {1848, shape::box, kGrey, ""},
    {1849, shape::box, kPurple, "\u25A0"}, {1850, shape::box, kGrey, ""}, {1851, shape::box, kGrey, ""},
    {1852, shape::box, kGrey, ""}, {1853, shape::box, kGrey, ""}, {1854, shape::box, kGrey, ""},
    {1855, shape::box, kGrey, ""}, {1856, shape::box, kGrey, ""}, {1857, shape::box, kGrey, ""},
    {1858, shape::box, kGrey, ""}, {1859, shape::box, kGrey, ""}, {1860, shape::box, kPink, "\u25A0"},
    {1861, shape::box, kGrey, ""}, {1862, shape::box, kGrey, ""}, {1863, shape::box, kGrey, ""},
    {1864, shape::box, kGrey, "T"}, {1865, shape::box, kGrey, ""}, {1866, shape::box, kGrey, ""},
    {1867, shape::box, kGrey, ""}, {1868, shape::box, kGrey, "\u25EF"}, {1869, shape::box, kGrey, "\u25A2"},
    {1870, shape::box, kGrey, "\u2572"}, {1871, shape::box, kGrey, "\u25A1"}, {1872, shape::box, kBrown, "\u25A7"},
    {1873, shape::box, kGrey, "\u25A3"}, {1874, shape::box, kGrey, "Aa"}, {1875, shape::box, kGrey, ""},
    {1876, shape::box, kGrey, ""}, {1877, shape::box, kGrey, ""}, {1878, shape::box, kGrey, ""},
    {1879, shape::box, kGrey, ""}, {1880, shape::box, kRed, "\u25C9"},
    // The print destinations by device: printer, page view, screen, disk,
    // memory, clipboard, port, text file, none.
    {1941, shape::tile, kBlue, "P"}, {1942, shape::window, kTeal, "\u25A1"}, {1943, shape::window, kGreen, "\u2630"},
    {1944, shape::page, kBrown, "D"}, {1945, shape::diamond, kPurple, "M"}, {1946, shape::page, kOrange, "C"},
    {1947, shape::arrow, kGrey, ""}, {1948, shape::page, kGrey, "T"}, {1949, shape::circle, kGrey, "\u2205"},
    // The method list's orphans; protected classes.
    {2106, shape::diamond, kGrey, "?"}, {2196, shape::diamond, kRed, "\u26BF"},
    // The debugger's tools: step, go, stop.
    {2401, shape::arrow, kBlue, ""}, {2402, shape::arrow, kGreen, ""}, {2404, shape::box, kRed, "\u25A0"},
    // The working dialog's spinning pair (kept last: the pages before
    // keep their icons where they were).
    {1765, shape::circle, kBlue, "\u25D0"}, {1766, shape::circle, kBlue, "\u25D1"},
};

}  // namespace builtinicons
