// An arena run spread over processes or machines: each shard plays its share of the run's wars and
// writes one line per war, a flat JSON object, after a head line that names the run; the merge reads
// the shards' lines back, refuses what does not make one whole run, and hands the wars over in the
// run's order. Shard files come from other machines: every line is read strictly and checked.
#pragma once

#include "ai/headless.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace arena {
// The longest line of a shard file, its end of line not counted.
constexpr std::size_t longestShardLine = 4096;
// The most maps a run may name.
constexpr long mostMaps = 100000;

// The run a shard belongs to: its settings, and which shard of how many it is (from 0).
struct ShardHead {
    long shard = 0, shards = 1;
    long seed = 1, dayLimit = 150, matches = 10, maps = 1;
    std::string players[2];  // player kind names, "computer", "greedy", ...
    uint64_t mapsDigest = 0; // of the maps the run plays, in its order (mapsDigestOf)

    // Whether the two are shards of the same run (their shard numbers aside).
    bool sameRun(const ShardHead& other) const;
};

// One war of a run: its map (by number from 0 in the run's order, and its name in the table), its
// match (from 0), how it ended, its final digest and how long it took to play.
struct ShardWar {
    long map = 0, match = 0;
    std::string name;
    WarResult result;
    uint64_t digest = 0;
    long ms = 0;
};

// One number for the maps of a run, each as the game reads it, in the run's order: shards that played
// other maps, or the same maps in another order, do not agree on it.
uint64_t mapsDigestOf(const std::vector<std::vector<uint8_t>>& maps);

// Which shard of `shards` plays a run's war: the wars are numbered from 0 over every map's matches in
// the run's order (map 0's matches first), and war i goes to shard i mod shards, so that no shard
// has more than one war more than another.
long shardOfWar(long map, long match, long matches, long shards);

// A line (without its end of line) of a shard file. The head must name a run the decoder takes,
// the war fit in it.
std::string encodeHead(const ShardHead& head);
std::string encodeWar(const ShardWar& war);
// False, with why, when the line is not a head (or a war of the run, of the head's shard).
bool decodeHead(const std::string& line, ShardHead& head, std::string& why);
bool decodeWar(const std::string& line, const ShardHead& head, ShardWar& war, std::string& why);

// A shard file: its name for the messages and its lines.
struct ShardFile {
    std::string name;
    std::istream* in = nullptr;
};

// The whole run out of its shards: the head (of shard 0), every war in the run's order and the time
// the wars took, summed over the shards.
struct MergedRun {
    ShardHead head;
    std::vector<ShardWar> wars;
    double seconds = 0;
};

// The merge of a run's shards, one file after another, so that no more than one need be open.
class ShardMerge {
  public:
    // False, with why (naming the file and line), unless the file is a whole shard (its head, then
    // each war of its share at most once and nothing else) of the run the first file began, and none
    // of the shards before it.
    bool add(const std::string& file, std::istream& in, std::string& why);
    // False, with why, unless every shard of the run was added, each with every war of its share;
    // else the whole run.
    bool finish(MergedRun& run, std::string& why);

  private:
    ShardHead first_;
    std::string firstFile_;
    std::map<long, std::string> files_; // by shard
    std::vector<ShardWar> wars_;
};

// The files merged in one go: false, with why, unless they are every shard of one run once, each
// with every war of its share once and nothing else.
bool mergeShards(const std::vector<ShardFile>& files, MergedRun& run, std::string& why);
} // namespace arena
