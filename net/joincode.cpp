// Join codes and this machine's addresses.
#include "net/joincode.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>

namespace net {
namespace {
// No characters a person could read as one another.
constexpr char codeAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
constexpr std::size_t codeAlphabetSize = sizeof codeAlphabet - 1;

bool alphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A byte from the system's random source; std::random_device when getrandom is not there.
uint8_t randomByte() {
    uint8_t byte = 0;
    if (getrandom(&byte, 1, 0) == 1) return byte;
    static std::random_device device;
    return static_cast<uint8_t>(device());
}
} // namespace

bool validCode(const std::string& code) {
    return !code.empty() && code.size() <= maxCodeLength &&
           std::all_of(code.begin(), code.end(), alphanumeric);
}

std::string normalCode(const std::string& code) {
    std::string normal = code;
    for (char& c : normal)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return normal;
}

std::string madeUpCode() {
    // Bytes past the last whole multiple of the alphabet are drawn again, so that every character is
    // as likely as any other.
    constexpr unsigned fair = 256 - 256 % codeAlphabetSize;
    std::string code;
    while (code.size() < madeUpCodeLength) {
        const uint8_t byte = randomByte();
        if (byte < fair) code.push_back(codeAlphabet[byte % codeAlphabetSize]);
    }
    return code;
}

std::vector<std::string> localAddresses() {
    std::vector<std::string> addresses, loopback;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* at = list; at; at = at->ifa_next) {
        if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET || !(at->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN];
        const auto* address = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
        if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) continue;
        auto& into = (at->ifa_flags & IFF_LOOPBACK) ? loopback : addresses;
        if (std::find(into.begin(), into.end(), text) == into.end()) into.push_back(text);
    }
    freeifaddrs(list);
    addresses.insert(addresses.end(), loopback.begin(), loopback.end());
    return addresses;
}
} // namespace net
