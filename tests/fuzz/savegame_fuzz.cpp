// Fuzz target for the saved-game loader: any bytes either load whole or leave the match as it was.
#include "match/savefile.h"

#include <cstdlib>
#include <cstring>

namespace {
Match& baseMatch() {
    static Match* m = [] {
        auto* match = new Match();
        match->board = std::make_unique<Board>();
        match->board->allocateTiles(30, 20);
        match->board->attachTileset(nullptr, 40, 40);
        match->board->attachTarget(nullptr);
        for (int i = 0; i < 600; ++i)
            *match->board->cellAt(i) = static_cast<int8_t>(i % 25);
        match->units[0][3].spawn(2, 2, Knight, 0);
        match->units[1][0].spawn(20, 10, Catapult, 1);
        return match;
    }();
    return *m;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Match& m = baseMatch();
    static const SavedGame baseline = captureMatch(m);
    restoreMatch(m, baseline);
    m.recheckAttack = m.recheckCapture = 0;

    if (!loadSavedBytes(m, data, size)) {
        // Refused: nothing of the match may have changed.
        if (!(captureMatch(m) == baseline) || m.recheckAttack || m.recheckCapture) std::abort();
        return 0;
    }
    // Loaded: saving again gives the file back, but for the words a reader never uses.
    std::vector<uint8_t> again = encodeSavedGame(captureMatch(m));
    if (size < again.size()) std::abort();
    for (std::size_t at = 0; at < again.size(); ++at) {
        bool unused = at < 4 || (at >= 12 && at < 24) || (at >= 36 && at < 52);
        if (!unused && again[at] != data[at]) std::abort();
    }
    if (!m.recheckAttack || !m.recheckCapture) std::abort();
    return 0;
}
