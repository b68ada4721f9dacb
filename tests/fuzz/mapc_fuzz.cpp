// Fuzz target for mapc's reading of text maps: any text either compiles to a map with both sizes
// in 1..127 and one tile code 0..24 per letter, or is refused with a reason and no bytes; the check
// of the same text reports every finding at a place inside the text; and a compiled map decompiles
// to a text that compiles back to the same bytes.
#include "rules/mapcheck.h"
#include "rules/mapcompile.h"
#include "rules/mapdecompile.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const Finding& finding : checkTextMap(text))
        if (finding.line < 0 || finding.column < 0 || finding.message.empty()) std::abort();
    std::istringstream in(text);
    CompiledMap map = compileTextMap(in);
    if (!map.error.empty()) {
        if (!map.bytes.empty()) std::abort();
        return 0;
    }
    if (map.bytes.size() < 2 || map.bytes.size() - 2 > size) std::abort();
    if (map.bytes[0] < 1 || map.bytes[1] < 1) std::abort(); // signed chars: 1..127
    for (std::size_t at = 2; at < map.bytes.size(); ++at)
        if (map.bytes[at] < 0 || map.bytes[at] > 24) std::abort();
    DecompiledMap back = decompileZem(map.bytes);
    if (!back.error.empty()) std::abort();
    std::istringstream again(back.text);
    if (compileTextMap(again).bytes != map.bytes) std::abort();
    return 0;
}
