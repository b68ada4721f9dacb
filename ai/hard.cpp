// The Hard computer: whole turns of the computer with several sets of weights, each played out on a
// copy of the war and answered by the enemy's turn as the Normal computer plays it; the turn whose
// outcome is worth the most is the one played.
#include "ai/players.h"

#include <algorithm>
#include <ctime>
#include <set>

namespace {
double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The sets of weights every turn weighs: Normal's, a careful one and a bold one.
ComputerStyle carefulStyle() {
    ComputerStyle style;
    style.answerPercent = 150;
    style.strikeDangerPercent = 100;
    style.walkDangerPercent = 100;
    return style;
}
ComputerStyle boldStyle() {
    ComputerStyle style;
    style.answerPercent = 60;
    style.strikeDangerPercent = 0;
    style.walkDangerPercent = 20;
    return style;
}
// Normal's weights on an assault of the enemy castle, with engines against its guard.
ComputerStyle assaultStyle() {
    ComputerStyle style;
    style.assault = true;
    style.siege = true;
    return style;
}
} // namespace

HardPlayer::HardPlayer(uint32_t seed, double budgetSeconds, int plans)
    : budget_(budgetSeconds), plans_(std::max(1, plans)), fallback_(seed), enemyModel_(seed + 1), random_(seed) {
    enemyModel_.shareDistances(copyDistances_);
}

Command HardPlayer::next(const War& war) {
    if (turnNumber(war) != turn_) {
        turn_ = turnNumber(war);
        fallingBack_ = false;
        planTurn(war);
    }
    if (!fallingBack_) {
        if (queue_.empty()) return Command::endTurn();
        const Command command = queue_.front();
        queue_.pop_front();
        if (checkCommand(war, command)) return command;
        // The war came out otherwise than on the copy: the rest of the turn is Normal's.
        ++dropped_;
        queue_.clear();
        fallingBack_ = true;
        fallback_.forgetTurn();
    }
    return fallback_.next(war);
}

void HardPlayer::planTurn(const War& war) {
    const double started = processorSeconds();
    // The assault is weighed only once the force near the enemy castle outweighs its guard: before
    // that, a turn of it looks as good as the others and wastes the army's gathering.
    std::vector<ComputerStyle> fixed = {ComputerStyle{}, carefulStyle(), boldStyle()};
    if (massedAgainstCastle(war, war.currentPlayer)) fixed.push_back(assaultStyle());
    // Whatever the weights, a castle an enemy foot soldier could walk onto next turn gets a guard.
    for (ComputerStyle& style : fixed)
        style.guardsCastle = true;
    std::vector<Command> best, commands;
    long bestWorth = 0;
    weighed_ = 0;
    auto consider = [&](const ComputerStyle& style) {
        commands.clear();
        const long value = weigh(war, style, weighed_, commands);
        if (weighed_ == 0 || value > bestWorth) {
            bestWorth = value;
            best = commands;
            chosen_ = style;
        }
        ++weighed_;
    };
    for (const ComputerStyle& style : fixed) {
        if (weighed_ > 0 && (weighed_ >= plans_ || processorSeconds() - started > budget_)) break;
        consider(style);
    }
    // Then the best weights so far, a little changed, while the budget lasts.
    while (weighed_ < plans_ && processorSeconds() - started <= budget_)
        consider(mutated(chosen_));
    queue_.assign(best.begin(), best.end());
}

long HardPlayer::weigh(const War& war, const ComputerStyle& style, int candidate, std::vector<Command>& commands) {
    while (static_cast<int>(candidates_.size()) <= candidate) {
        candidates_.push_back(std::make_unique<ComputerPlayer>(random_()));
        candidates_.back()->shareDistances(copyDistances_);
    }
    ComputerPlayer& player = *candidates_[candidate];
    player.setStyle(style);
    player.forgetTurn();
    copyWar(war, copy_);
    const int me = war.currentPlayer;
    playTurn(copy_, player, [&](const Command& command) { commands.push_back(command); });
    if (copy_.warEnd == WarEnd::GoingOn) {
        enemyModel_.forgetTurn();
        playTurn(copy_, enemyModel_);
    }
    return worth(copy_, me);
}

long HardPlayer::distanceFieldsWalked() const {
    std::set<const DistanceFields*> caches = {copyDistances_.get(), &enemyModel_.distances()};
    for (const auto& candidate : candidates_)
        caches.insert(&candidate->distances());
    long walked = 0;
    for (const DistanceFields* cache : caches)
        walked += cache->walked();
    return walked;
}

long HardPlayer::worth(const War& war, int me) const {
    constexpr long decided = 1L << 40;
    if (war.warEnd == WarEnd::Over && war.winner >= 0) return war.winner == me ? decided : -decided;
    const Board& board = *war.board;
    const int width = board.width();
    long value = static_cast<long>(armyValue(war, me)) - armyValue(war, me ^ 1);
    value += static_cast<long>(war.money[me]) - war.money[me ^ 1];
    // A building is worth ten days of its income to whoever holds it.
    for (int tile = 0; tile < width * board.height(); ++tile) {
        const int code = board.tileAt(tile % width, tile / width);
        if (ownedBy(code, me)) value += 10L * war.income;
        if (ownedBy(code, me ^ 1)) value -= 10L * war.income;
    }
    // A foot soldier standing on a castle when its side's turn comes takes it.
    for (int p = 0; p < 2; ++p)
        for (const Unit& unit : war.units[p])
            if (unit.alive == 1 && unit.unitClass() == UnitClass::Foot &&
                board.tileAt(unit.x, unit.y) == BlueCastle - p)
                value += p == me ? decided / 4 : -decided / 2;
    return value;
}

ComputerStyle HardPlayer::mutated(const ComputerStyle& style) {
    ComputerStyle changed = style;
    auto nudge = [&](int& percent, int most) {
        const int step = static_cast<int>(random_() % 61) - 30;
        percent = std::clamp(percent + step, 0, most);
    };
    nudge(changed.answerPercent, 200);
    nudge(changed.strikeDangerPercent, 150);
    nudge(changed.walkDangerPercent, 150);
    return changed;
}
