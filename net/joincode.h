// The join code a host asks of the machine that joins it, and the addresses a host tells a person so
// that the other player knows where to join.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace net {
// A code a person may type or pass as --code=: letters and digits, 1 to this many.
constexpr std::size_t maxCodeLength = 16;
// The length of a code the host makes up.
constexpr std::size_t madeUpCodeLength = 6;

// Whether the text is a join code a person may type (letters and digits, 1 to maxCodeLength).
bool validCode(const std::string& code);
// Its normal form: upper case. Codes are compared in it.
std::string normalCode(const std::string& code);
// A new code of madeUpCodeLength characters drawn by the system's random source, from letters and
// digits that cannot be taken for one another (no 0 or O, no 1, I or L).
std::string madeUpCode();

// This machine's own IPv4 addresses, dotted, loopback last.
std::vector<std::string> localAddresses();
} // namespace net
