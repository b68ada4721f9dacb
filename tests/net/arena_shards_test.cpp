// The lines of an arena run spread over shards: a head and a war read back as written; a line that
// is not one (bad JSON, a field missing, unknown, twice or out of its range) is refused with why;
// and the merge takes every shard of one run once, each whole, and nothing else.
#include "arena/shards.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>

namespace {
// Every head of the test run differs only in shard. The ranges a war line is checked against come
// from here: dayLimit 30 refuses days 0 and 31, matches 3 lets the written match run from 1 to 3,
// and maps 2 allows map 0 and 1.
arena::ShardHead headOf(long shard) {
    arena::ShardHead head;
    head.shard = shard;
    head.shards = 4;
    head.seed = 7;
    head.dayLimit = 30;
    head.matches = 3;
    head.maps = 2;
    head.players[0] = "computer";
    head.players[1] = "greedy";
    head.mapsDigest = 0xfedcba9876543210ull;
    return head;
}

arena::ShardWar warOf(long map, long match) {
    arena::ShardWar war;
    war.map = map;
    war.match = match;
    war.name = map == 0 ? "MicroZem" : "Delta";
    // Matches 0, 1 and 2 give winner -1, 0 and 1: one undecided war and one won by each side on
    // every map.
    war.result.winner = static_cast<int>(match % 3) - 1;
    war.result.leader = war.result.winner >= 0 ? war.result.winner : 1; // undecided, blue ahead
    war.result.days = static_cast<int>(10 + match);
    war.result.refused[1] = 3;
    // A ten-digit count checks that values this large survive the round trip.
    war.result.dropped[0] = 1000000000;
    war.result.cutShort[1] = 2;
    // Adding map * 10 + match gives each of the six wars its own digest, which lets the merge test
    // check that every war landed in its own place.
    war.digest = 0x0123456789abcdefull + static_cast<uint64_t>(map * 10 + match);
    war.ms = 1500;
    return war;
}

// The field's raw value in a line put another way, or the field taken out when value is null.
std::string with(const std::string& line, const std::string& key, const char* value) {
    // The quotes around the key keep "match" from matching inside "matches"; the value must be a
    // quoted text without a quote inside or plain digits, and the first such field in the line is
    // the one changed.
    const std::regex field("\"" + key + "\":(\"[^\"]*\"|[0-9]+),?");
    std::smatch found;
    EXPECT_TRUE(std::regex_search(line, found, field)) << key;
    std::string changed = line;
    // A comma after the field means it was not the last one in the object.
    const bool comma = found.str().back() == ',';
    changed.replace(static_cast<std::size_t>(found.position()), static_cast<std::size_t>(found.length()),
                    value ? "\"" + key + "\":" + value + (comma ? "," : "") : "");
    // For example "{"a":1,"ms":1500}" with ms removed first becomes "{"a":1,}", and dropping the
    // character at size - 2 turns it into "{"a":1}".
    if (!value && !comma) changed.replace(changed.size() - 2, 1, ""); // the comma before the last field
    return changed;
}

TEST(ArenaShards, HeadAndWarReadBackAsWritten) {
    const arena::ShardHead head = headOf(2);
    arena::ShardHead readHead;
    std::string why;
    ASSERT_TRUE(arena::decodeHead(arena::encodeHead(head), readHead, why)) << why;
    // Beyond sameRun, shard and mapsDigest are compared on their own, so their round trip is
    // checked whatever sameRun looks at.
    EXPECT_TRUE(readHead.sameRun(head));
    EXPECT_EQ(readHead.shard, 2);
    EXPECT_EQ(readHead.mapsDigest, head.mapsDigest);
    // The maps' digest sees their order and where one ends.
    const std::vector<uint8_t> a{1, 2}, b{3};
    // The last two pairs hold the same bytes in the same order, so they can differ only if the
    // digest takes in each map's length or where it ends.
    EXPECT_NE(arena::mapsDigestOf({a, b}), arena::mapsDigestOf({b, a}));
    EXPECT_NE(arena::mapsDigestOf({a, b}), arena::mapsDigestOf({{1, 2, 3}}));
    EXPECT_NE(arena::mapsDigestOf({a, b}), arena::mapsDigestOf({{1}, {2, 3}}));
    // Wars 3 and 4 of the run, read by the heads of their shards.
    for (const arena::ShardWar& war : {warOf(1, 0), warOf(1, 1)}) {
        arena::ShardWar read;
        // Counting the wars map by map, map 1 match 0 is war 3 and falls in shard 3, while map 1
        // match 1 is war 4 and wraps to shard 0; the ternary picks the matching head, since
        // decodeWar refuses a war of another shard.
        ASSERT_TRUE(arena::decodeWar(arena::encodeWar(war), headOf(war.match == 0 ? 3 : 0), read, why))
            << why;
        EXPECT_EQ(read.map, war.map);
        EXPECT_EQ(read.match, war.match);
        EXPECT_EQ(read.name, war.name);
        EXPECT_EQ(read.result.winner, war.result.winner);
        EXPECT_EQ(read.result.leader, war.result.leader);
        EXPECT_EQ(read.result.days, war.result.days);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(read.result.refused[side], war.result.refused[side]);
            EXPECT_EQ(read.result.dropped[side], war.result.dropped[side]);
            EXPECT_EQ(read.result.cutShort[side], war.result.cutShort[side]);
        }
        EXPECT_EQ(read.digest, war.digest);
        EXPECT_EQ(read.ms, war.ms);
    }
    // The quote and the backslash of a name survive.
    arena::ShardWar quoted = warOf(0, 0), named;
    // A quote and a backslash are the characters a JSON text must escape; the backslash at the end
    // also checks that the quote closing the name is found after an escaped backslash.
    quoted.name = "Micro\"Zem\\";
    ASSERT_TRUE(arena::decodeWar(arena::encodeWar(quoted), headOf(0), named, why)) << why;
    EXPECT_EQ(named.name, quoted.name);
    // Six wars over four shards: two, two, one and one, each war once.
    int count[4] = {0, 0, 0, 0};
    // Wars 0 to 5 go round the four shards, so shards 0 and 1 each get a second war (4 and 5) and
    // shards 2 and 3 one each.
    for (long map = 0; map < 2; ++map)
        for (long match = 0; match < 3; ++match)
            ++count[arena::shardOfWar(map, match, 3, 4)];
    EXPECT_EQ(std::vector<int>(count, count + 4), (std::vector<int>{2, 2, 1, 1}));
}

TEST(ArenaShards, ALineThatIsNotOneIsRefusedWithWhy) {
    // Map 0 match 1 is written as match 2, since a line counts matches from 1 while ShardWar
    // counts from 0.
    const std::string war = arena::encodeWar(warOf(0, 1)); // shard 1's
    const std::string head = arena::encodeHead(headOf(1));
    struct Case {
        std::string line;
        bool isHead;
        const char* why;
    };
    // Setting match to 3 names map 0's third war, which sits in shard 2 and is refused by shard
    // 1's head. The leader cases show that once a war is decided, leader must be its winner. Each
    // why is only a part that the decoder's message must contain, so the rest of the wording may
    // change.
    const Case cases[] = {
        {"", false, "not a JSON object"},
        {"[1,2]", false, "not a JSON object"},
        {war.substr(0, war.size() - 1), false, "no ',' or '}'"},
        {war + "x", false, "something after"},
        {with(war, "ms", "{}"), false, "neither a text nor a whole number"},
        {with(war, "ms", "[1]"), false, "neither a text nor a whole number"},
        {with(war, "ms", "true"), false, "neither a text nor a whole number"},
        {with(war, "ms", "-1"), false, "neither a text nor a whole number"},
        {with(war, "ms", "1.5"), false, "not whole"},
        {with(war, "ms", "1e3"), false, "not whole"},
        {with(war, "ms", "012"), false, "leading zero"},
        {with(war, "ms", "99999999999999999999"), false, "too large"},
        {with(war, "days", "\"12\""), false, "\"days\" is not a number"},
        {with(war, "winner", "1"), false, "\"winner\" is not a text"},
        {"{\"ms\":1," + war.substr(1), false, "\"ms\" twice"},
        {war.substr(0, war.size() - 1) + ",\"ahead\":3}", false, "unknown field \"ahead\""},
        {with(war, "leader", "\"green\""), false, "\"leader\" is none of"},
        {with(war, "leader", "\"blue\""), false, "\"leader\" is not the winner of a decided war"},
        {with(war, "leader", nullptr), false, "no field \"leader\""},
        {with(war, "ms", nullptr), false, "no field \"ms\""},
        {with(war, "blueCutShort", nullptr), false, "no field \"blueCutShort\""},
        {with(war, "name", "\"a\\nb\""), false, "an escape other than"},
        {with(war, "name", "\"a\tb\""), false, "control character"},
        {with(war, "name", "\"\xff\""), false, "control character or a broken character"},
        {war.substr(0, war.size() - 1) + ",\"x\":\"no end", false, "without its closing quote"},
        {with(war, "name", "\"\""), false, "no name"},
        {with(war, "winner", "\"green\""), false, "\"winner\" is none of"},
        {with(war, "digest", "\"0123456789ABCDEF\""), false, "\"digest\" is not"},
        {with(war, "digest", "\"0123456789abcde\""), false, "\"digest\" is not"},
        {with(war, "days", "0"), false, "\"days\" is not from 1 to 30"},
        {with(war, "days", "31"), false, "\"days\" is not from 1 to 30"},
        {with(war, "match", "0"), false, "\"match\" is not from 1 to 3"},
        {with(war, "match", "4"), false, "\"match\" is not from 1 to 3"},
        {with(war, "map", "2"), false, "\"map\" is not from 0 to 1"},
        {with(war, "redRefused", "1000000001"), false, "\"redRefused\" is not from 0"},
        {with(war, "match", "3"), false, "a war of shard 2, not of this one"},
        {war.substr(0, war.size() - 1) + std::string(5000, ' ') + "}", false, "longer than 4096"},
        {with(head, "run", "\"something else\""), true, "not the head line"},
        {war, true, "not the head line"},
        {with(head, "layout", "1"), true, "layout 1, not 2"},
        {with(head, "shard", "4"), true, "\"shard\" is not from 0 to 3"},
        {with(head, "shards", "0"), true, "\"shards\" is not from 1"},
        {with(head, "maps", "0"), true, "\"maps\" is not from 1"},
        {with(head, "matches", "0"), true, "\"matches\" is not from 1"},
        {with(head, "blue", "\"bogus\""), true, "the blue player is none"},
        {with(head, "red", "\"normal\""), true, "the red player is none"},
        {with(head, "mapsDigest", "\"fedcba987654321\""), true, "\"mapsDigest\" is not 16"},
        {with(head, "mapsDigest", nullptr), true, "no field \"mapsDigest\""},
        {head.substr(0, head.size() - 1) + ",\"digests\":1}", true, "unknown field \"digests\""},
    };
    for (const Case& c : cases) {
        std::string why;
        // readHead starts at shard 0 while the head lines carry shard 1 or more, so a refused head
        // that still wrote its shard is caught by the last check.
        arena::ShardHead readHead = headOf(0);
        arena::ShardWar readWar;
        const bool read = c.isHead ? arena::decodeHead(c.line, readHead, why)
                                   : arena::decodeWar(c.line, headOf(1), readWar, why);
        EXPECT_FALSE(read) << c.line;
        // An empty why fails here as surely as a different reason.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.line << "\n  why: " << why;
        EXPECT_EQ(readHead.shard, 0) << "a refused head changed the one given: " << c.line;
    }
}

// The four shards' files of a run of two maps and three matches, each war in its shard.
std::vector<std::string> shardTexts() {
    // Each file holds its head line and then its wars in map-then-match order, every line ending
    // in a newline; the merge cases below edit these texts.
    std::vector<std::string> texts;
    for (long k = 0; k < 4; ++k)
        texts.push_back(arena::encodeHead(headOf(k)) + "\n");
    for (long map = 0; map < 2; ++map)
        for (long match = 0; match < 3; ++match)
            texts[static_cast<std::size_t>(arena::shardOfWar(map, match, 3, 4))] +=
                arena::encodeWar(warOf(map, match)) + "\n";
    return texts;
}

// The files are named s0.jsonl, s1.jsonl and so on by their position in texts, not by the shard
// they hold, so the names in a why follow the list as given.
bool merge(const std::vector<std::string>& texts, arena::MergedRun& run, std::string& why) {
    // The streams are all built before files takes pointers into them; adding streams one at a
    // time could move them and leave those pointers dangling.
    std::vector<std::istringstream> streams(texts.begin(), texts.end());
    std::vector<arena::ShardFile> files;
    for (std::size_t i = 0; i < streams.size(); ++i)
        files.push_back({"s" + std::to_string(i) + ".jsonl", &streams[i]});
    return arena::mergeShards(files, run, why);
}

TEST(ArenaShards, MergeHandsOverEveryWarInTheRunsOrder) {
    std::vector<std::string> texts = shardTexts();
    // Now s0.jsonl holds shard 3 and s3.jsonl shard 0, so the merge has to place wars by the
    // heads' shard numbers.
    std::swap(texts[0], texts[3]); // the files' order is not the shards'
    arena::MergedRun run;
    std::string why;
    ASSERT_TRUE(merge(texts, run, why)) << why;
    ASSERT_EQ(run.wars.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // Six wars in the run's order are map-major: i / 3 and i % 3 make war 4 map 1, match 1.
        EXPECT_EQ(run.wars[i].map, static_cast<long>(i / 3));
        EXPECT_EQ(run.wars[i].match, static_cast<long>(i % 3));
        // The digests differ war by war, so this shows that the war at each place is the one
        // written for it, not only its map and match.
        EXPECT_EQ(run.wars[i].digest, warOf(run.wars[i].map, run.wars[i].match).digest);
    }
    EXPECT_TRUE(run.head.sameRun(headOf(0)));
    // Six wars of 1500 ms each add up to 9.0 seconds, summed over all the shards.
    EXPECT_DOUBLE_EQ(run.seconds, 9.0);
}

TEST(ArenaShards, MergeRefusesWhatIsNotOneWholeRun) {
    const std::vector<std::string> good = shardTexts();
    auto changed = [&](std::size_t file, const std::function<void(std::string&)>& change) {
        std::vector<std::string> texts = good;
        change(texts[file]);
        return texts;
    };
    // A head line of shard 2 with one run-wide field altered; it replaces the first line of
    // s2.jsonl.
    auto otherRun = [](const std::function<void(arena::ShardHead&)>& change) {
        arena::ShardHead head = headOf(2);
        change(head);
        return arena::encodeHead(head);
    };
    // Shard 1's file ends with this line, so cutting its size off the end drops exactly this war;
    // it is written as match 3 because lines count matches from 1.
    const std::string war12 = arena::encodeWar(warOf(1, 2)) + "\n"; // shard 1's second war
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        const char* why;
    };
    const Case cases[] = {
        {"a shard missing", {good[0], good[1], good[3]}, "shard 2 of 4 is missing"},
        {"a shard twice",
         {good[0], good[1], good[1], good[2], good[3]},
         "s2.jsonl and s1.jsonl are both shard 1 of 4"},
        {"another seed's shard",
         changed(2,
                 [&](std::string& t) { t.replace(0, t.find('\n'), otherRun([](auto& h) { h.seed = 8; })); }),
         "s2.jsonl: line 1: a shard of another run than s0.jsonl's"},
        {"a shard of other maps",
         changed(2,
                 [&](std::string& t) {
                     // Flipping the lowest bit changes only the maps' digest, so the head is
                     // refused for that field alone while the seed and every other field agree.
                     t.replace(0, t.find('\n'), otherRun([](auto& h) { h.mapsDigest ^= 1; }));
                 }),
         "s2.jsonl: line 1: a shard of another run"},
        {"a war missing", changed(1, [&](std::string& t) { t.resize(t.size() - war12.size()); }),
         "s1.jsonl: map 1 match 3 is missing"},
        {"a war twice", changed(1, [&](std::string& t) { t += war12; }),
         "s1.jsonl: line 4: map 1 match 3 a second time"},
        {"another shard's war", changed(0, [&](std::string& t) { t += war12; }),
         "s0.jsonl: line 4: a war of shard 1"},
        {"cut short", changed(3, [](std::string& t) { t.pop_back(); }),
         "s3.jsonl: line 2: the last line has no end"},
        {"empty", changed(3, [](std::string& t) { t.clear(); }), "s3.jsonl: empty"},
        {"a blank line", changed(3, [](std::string& t) { t += "\n"; }),
         "s3.jsonl: line 3: not a JSON object"},
        {"two shards in one file", changed(2, [&](std::string& t) { t += good[3]; }),
         "s2.jsonl: line 3: no field \"map\""},
        {"no head", changed(2, [](std::string& t) { t.erase(0, t.find('\n') + 1); }),
         "s2.jsonl: line 1: not the head"},
        {"a map named otherwise",
         changed(3,
                 [](std::string& t) {
                     // The only war in s3.jsonl is map 1 match 0, so this finds that war's name;
                     // the other shards still carry map 1 under its first name, and the merge
                     // refuses the difference.
                     const std::size_t at = t.find("Delta");
                     t.replace(at, 5, "Delta2");
                 }),
         "map 1 is named"},
        {"no file", {}, "no shard given"},
    };
    for (const Case& c : cases) {
        arena::MergedRun run;
        std::string why;
        // Every case must both fail and give a why that contains the expected part; the partly
        // filled run is not looked at.
        EXPECT_FALSE(merge(c.texts, run, why)) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << "\n  why: " << why;
    }
}
} // namespace
