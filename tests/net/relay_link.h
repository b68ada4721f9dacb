// What the test relay's link does to each datagram: a fixed delay each way, some lost, some held
// back past the ones that follow, and a cut during which nothing passes either way. Every choice
// comes from the seed, in the order the datagrams arrive, so that a run can be repeated; no sockets
// and no clock here (the relay hands in the time), so that the tests can hand in times of their own.
#pragma once

#include <cstdint>
#include <random>

namespace relay {
struct LinkSetting {
    int64_t delayMs = 100;    // each way
    double loss = 0.05;       // the share of datagrams lost, each way
    double reorder = 0.02;    // the share held back a little longer, behind those that follow
    int64_t reorderMs = 30;   // held back by up to this much more than the delay
    int64_t cutAtMs = -1;     // the cut begins this long after the relay started (-1: none yet)
    int64_t cutForMs = 10000; // and lasts this long
    uint32_t seed = 1;
};

// The fate of one datagram: lost, or due at a moment (ms since the relay started).
struct Fate {
    bool lost = false;
    bool cut = false;  // lost because the link was cut
    bool held = false; // held back behind those that follow
    int64_t dueMs = 0;
};

class Link {
  public:
    explicit Link(const LinkSetting& setting) : setting_(setting), random_(setting.seed) {}

    bool cutAt(int64_t nowMs) const {
        return setting_.cutAtMs >= 0 && nowMs >= setting_.cutAtMs &&
               nowMs < setting_.cutAtMs + setting_.cutForMs;
    }

    // The cut begins at nowMs, for its length, in place of any set before: when the test says so
    // rather than at a moment fixed in advance. What is on the way and due in the cut is lost.
    void cutFrom(int64_t nowMs) { setting_.cutAtMs = nowMs; }

    // A datagram that arrived at nowMs, either way. The random draws are made for every datagram,
    // cut or not, so that a cut moved in time does not change the fate of the datagrams around it.
    Fate arrive(int64_t nowMs) {
        const double lose = unit(), hold = unit(), extra = unit();
        Fate fate;
        fate.dueMs = nowMs + setting_.delayMs;
        if (cutAt(nowMs)) {
            fate.lost = fate.cut = true;
        } else if (lose < setting_.loss) {
            fate.lost = true;
        } else if (hold < setting_.reorder) {
            fate.held = true;
            fate.dueMs += 1 + static_cast<int64_t>(extra * static_cast<double>(setting_.reorderMs));
        }
        return fate;
    }

    // A datagram due while the link is cut is lost as well: the cut takes what is on the way.
    bool passes(const Fate& fate) const { return !fate.lost && !cutAt(fate.dueMs); }

    const LinkSetting& setting() const { return setting_; }

  private:
    // From 0 up to 1, the same on every machine for the same seed.
    double unit() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }

    LinkSetting setting_;
    std::mt19937_64 random_;
};
} // namespace relay
