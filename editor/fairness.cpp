// The fairness meter: the arena's wars between two computer players on the edited map, off the
// editor's frame.
#include "editor/fairness.h"

#include "ai/headless.h"

#include <algorithm>
#include <memory>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
// Thrown out of a war between two turns when the measure is stopped.
struct Stopped {};
} // namespace

int FairnessMeter::dayLimitFor(int width, int height) {
    const int side = std::max(width, height);
    return side <= 64 ? dayLimit : dayLimit + (side - 64) * 100 / 63;
}

FairnessMeter::~FairnessMeter() {
    stop();
}

void FairnessMeter::stop() {
    stopAsked_ = true;
    if (worker_.joinable()) worker_.join();
    stopAsked_ = false;
    running_ = false;
}

void FairnessMeter::start(const std::vector<char>& mapBytes, unsigned revision, int wars, int limit) {
    stop();
    warsDone_ = 0;
    day_ = 0;
    wars_ = wars;
    limit_ = limit;
    started_ = std::chrono::steady_clock::now();
    running_ = true;
    worker_ = std::thread(&FairnessMeter::play, this, mapBytes, revision, wars, limit);
}

double FairnessMeter::progress() const {
    const double war = static_cast<double>(day_) / limit_;
    return std::min(1.0, (warsDone_ + std::min(war, 1.0)) / wars_);
}

double FairnessMeter::secondsLeft() const {
    const double done = progress();
    if (!running_ || done <= 0) return -1;
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    return spent * (1 - done) / done;
}

FairnessFigures FairnessMeter::figures() const {
    std::lock_guard<std::mutex> hold(figuresLock_);
    return figures_;
}

void FairnessMeter::play(std::vector<char> bytes, unsigned revision, int wars, int limit) {
#ifdef __linux__
    // The wars give way to the editor's frames: this thread alone runs at the lowest priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
    FairnessFigures figures;
    figures.revision = revision;
    figures.planned = wars;
    long days = 0;
    try {
        for (int match = 0; match < wars; ++match) {
            auto board = std::make_unique<Board>();
            if (!board->loadMapBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) break;
            const ArenaWar setting = arenaWar(1, match);
            auto red = makePlayer(PlayerKind::Computer, setting.seeds[0]);
            auto blue = makePlayer(PlayerKind::Computer, setting.seeds[1]);
            day_ = 0;
            const WarResult result = playWar(std::move(board), *red, *blue, setting.income, limit, [&](const War& war) {
                day_ = war.day;
                if (stopAsked_) throw Stopped{};
            });
            ++figures.wars;
            days += result.days;
            if (result.winner == 0)
                ++figures.redWins;
            else if (result.winner == 1)
                ++figures.blueWins;
            else
                ++figures.undecided;
            if (result.leader == 0)
                ++figures.redLeads;
            else if (result.leader == 1)
                ++figures.blueLeads;
            figures.averageDay = static_cast<double>(days) / figures.wars;
            // Each war's figures are shown as soon as it ends.
            {
                std::lock_guard<std::mutex> hold(figuresLock_);
                figures_ = figures;
            }
            day_ = 0;
            ++warsDone_;
        }
    } catch (const Stopped&) {
        // a stopped measure leaves the figures of the wars it played to their end
    }
    running_ = false;
}
