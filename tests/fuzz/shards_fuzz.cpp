// Fuzz target for the merge of an arena run's shards: any bytes, read as the only shard of a run,
// are merged or refused with why; a run merged reads back the same once its lines are written again.
#include "arena/shards.h"

#include <cstdlib>
#include <sstream>

namespace {
bool sameWars(const arena::MergedRun& a, const arena::MergedRun& b) {
    if (a.wars.size() != b.wars.size() || !a.head.sameRun(b.head)) return false;
    for (std::size_t i = 0; i < a.wars.size(); ++i) {
        const arena::ShardWar &x = a.wars[i], &y = b.wars[i];
        if (x.map != y.map || x.match != y.match || x.name != y.name || x.digest != y.digest ||
            x.ms != y.ms || x.result.winner != y.result.winner || x.result.days != y.result.days)
            return false;
        for (int side = 0; side < 2; ++side)
            if (x.result.refused[side] != y.result.refused[side] ||
                x.result.dropped[side] != y.result.dropped[side] ||
                x.result.cutShort[side] != y.result.cutShort[side])
                return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    arena::MergedRun run;
    std::string why;
    if (!arena::mergeShards({{"shard", &in}}, run, why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    std::string again = arena::encodeHead(run.head) + "\n";
    for (const arena::ShardWar& war : run.wars)
        again += arena::encodeWar(war) + "\n";
    std::istringstream reread(again);
    arena::MergedRun second;
    if (!arena::mergeShards({{"again", &reread}}, second, why) || !sameWars(run, second)) std::abort();
    return 0;
}
