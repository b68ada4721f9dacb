// The war's digest, the same on every machine: the fields go in as little-endian bytes, never as
// the memory they lie in.
#include "rules/digest.h"

namespace {
constexpr uint64_t fnvPrime = 1099511628211ull;

class Digest {
  public:
    void word(int32_t value) {
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            byte(static_cast<uint8_t>(bits >> shift));
    }
    void byte(uint8_t value) { hash_ = (hash_ ^ value) * fnvPrime; }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = fnvBasis;
};
} // namespace

uint64_t fnv1a(const uint8_t* data, std::size_t size, uint64_t hash) {
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * fnvPrime;
    return hash;
}

uint64_t warDigest(const War& war) {
    Digest d;
    d.word(war.income);
    d.byte(war.allowedUnits);
    d.word(war.dayLimit);
    const Board& board = *war.board;
    d.word(board.width());
    d.word(board.height());
    d.word(board.cellCount());
    for (int index = 0; index < board.cellCount(); ++index)
        d.byte(static_cast<uint8_t>(*board.cellAt(index)));
    for (const auto& row : war.units)
        for (const Unit& u : row)
            for (int32_t field : {u.alive, u.life, u.movePoints, u.acted, u.x, u.y, u.kind, u.owner})
                d.word(field);
    d.word(war.currentPlayer);
    d.word(war.day);
    d.word(static_cast<int32_t>(war.warEnd));
    d.word(war.winner);
    d.word(war.money[0]);
    d.word(war.money[1]);
    for (int32_t field : {war.cursorX, war.cursorY, war.selPlayer, war.selSlot, war.nextUnitIndex})
        d.word(field);
    for (int kind = 0; kind < unitKindCount; ++kind) {
        d.word(war.unitCost[kind]);
        d.word(war.repairPrice[kind]);
    }
    for (const int* pair : {war.moneySpent, war.unitsBuilt, war.unitsKilled, war.damageCaused, war.fieldsMoved,
                            war.attacks}) {
        d.word(pair[0]);
        d.word(pair[1]);
    }
    return d.value();
}
