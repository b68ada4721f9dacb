// The war's digest, the same on every machine: the fields go in as little-endian bytes, never as
// the memory they lie in.
#include "rules/digest.h"

#include <bit>
#include <cstring>

namespace {
constexpr uint64_t fnvPrime = 1099511628211ull;

// Takes the fields' bytes eight at a time, as one little-endian word each: a war's cells are most
// of them, and a step of the hash per byte would cost more than all the rest of a record's check.
// Every field is a 32-bit word but the cells, which come last.
class Digest {
  public:
    void word(int32_t value) {
        pending_ |= static_cast<uint64_t>(static_cast<uint32_t>(value)) << (8 * filled_);
        filled_ += 4;
        count_ += 4;
        if (filled_ == 8) flush();
    }
    void bytes(const int8_t* data, std::size_t size) {
        const auto* at = reinterpret_cast<const uint8_t*>(data);
        const uint8_t* end = at + size;
        for (; at != end && filled_ != 0; ++at)
            byte(*at);
        for (; end - at >= 8; at += 8) {
            uint64_t word = 0;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(&word, at, 8); // the same word, in one load
            } else {
                for (int i = 0; i < 8; ++i)
                    word |= static_cast<uint64_t>(at[i]) << (8 * i);
            }
            mix(word);
            count_ += 8;
        }
        for (; at != end; ++at)
            byte(*at);
    }
    // The last word filled with zero bytes, then the count of bytes.
    uint64_t value() {
        if (filled_ != 0) flush();
        mix(count_);
        return hash_;
    }

  private:
    void byte(uint8_t value) {
        pending_ |= static_cast<uint64_t>(value) << (8 * filled_);
        filled_ += 1;
        count_ += 1;
        if (filled_ == 8) flush();
    }
    void flush() {
        mix(pending_);
        pending_ = 0;
        filled_ = 0;
    }
    void mix(uint64_t word) {
        hash_ = (hash_ ^ word) * fnvPrime;
        hash_ ^= hash_ >> 32;
    }

    uint64_t hash_ = fnvBasis, pending_ = 0, count_ = 0;
    int filled_ = 0;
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
    d.word(war.allowedUnits);
    d.word(war.dayLimit);
    const Board& board = *war.board;
    d.word(board.width());
    d.word(board.height());
    d.word(board.cellCount());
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
    for (const int* pair :
         {war.moneySpent, war.unitsBuilt, war.unitsKilled, war.damageCaused, war.fieldsMoved, war.attacks}) {
        d.word(pair[0]);
        d.word(pair[1]);
    }
    d.bytes(board.cellAt(0), static_cast<std::size_t>(board.cellCount()));
    return d.value();
}
