#pragma once
// Texts of the web server at the boundary: catalogue texts and program
// strings as UTF-8 for what goes on the wire, peer text (UTF-8) as the
// platform's set for names the program looks up, and the escapes each
// reply format needs. One place, so that every reply escapes the same way.

#include <cstdint>
#include <string>
#include <string_view>

class strxxx;

namespace webtext {

// A program string as UTF-8.
std::string utf8(const strxxx& s);
// The catalogue text of a number as UTF-8, with its first "$" replaced by
// insert (UTF-8) when one is given.
std::string res(int32_t number);
std::string res(int32_t number, std::string_view insert);
// Peer text (UTF-8; bytes that are not UTF-8 are taken as the platform's
// set) as the platform's set.
std::string platform(std::string_view utf8text);
// A platform string of up to 255 characters from UTF-8 text.
void toplatform(std::string_view utf8text, strxxx& out);

// Escapes for HTML text and attribute values (& < > " ') and for XML text
// (& < > " ').
std::string html(std::string_view text);
std::string xml(std::string_view text);

// A millisecond count of the monotonic clock.
int64_t nowms();

}  // namespace webtext
