// Fuzz target for mapc's reading of text maps: any text either compiles to a map with both sizes
// in 1..127 and one tile code 0..24 per letter, or is refused with a reason and no bytes.
#include "mapc/compile.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CompiledMap map = compileTextMap(in);
    if (!map.error.empty()) {
        if (!map.bytes.empty()) std::abort();
        return 0;
    }
    if (map.bytes.size() < 2 || map.bytes.size() - 2 > size) std::abort();
    if (map.bytes[0] < 1 || map.bytes[1] < 1) std::abort(); // signed chars: 1..127
    for (std::size_t at = 2; at < map.bytes.size(); ++at)
        if (map.bytes[at] < 0 || map.bytes[at] > 24) std::abort();
    return 0;
}
