// Moving the saved fields between a match and a decoded file, and loading a file's bytes into a match.
#include "match/savedmatch.h"

#include "rules/savedwar.h"

namespace {
SavedViews viewsOf(const Match& m) {
    return {m.scrollX, m.scrollY, m.otherScrollX, m.otherScrollY};
}
} // namespace

SavedGame captureMatch(const Match& m) {
    return captureWar(m.war, viewsOf(m));
}

void restoreMatch(Match& m, const SavedGame& game) {
    SavedViews views;
    restoreWar(m.war, views, game);
    m.scrollX = views.scrollX;
    m.scrollY = views.scrollY;
    m.otherScrollX = views.otherScrollX;
    m.otherScrollY = views.otherScrollY;
    // The loaded match starts at rest: a fight, a walk or a purchase of the old position would go on
    // with units and places of the other one.
    m.state = MatchState::Browse;
    m.attackAsked.reset();
    m.pendingDamage = 0;
    m.strikeStep = 0;
    m.struckKind = -1;
    m.recheckAttack = 1;
    m.recheckCapture = 1;
}

bool loadSavedBytes(Match& m, const uint8_t* data, std::size_t size) {
    SavedGame game;
    if (!decodeSavedGame(data, size, game) || !savedGameFits(game, *m.war.board)) return false;
    restoreMatch(m, game);
    return true;
}
