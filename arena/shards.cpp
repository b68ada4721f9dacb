// The shard lines of an arena run: a strict reader and writer of flat JSON objects (texts and whole
// numbers from 0, nothing nested), the head and war lines on it, and the merge of a run's shards.
#include "arena/shards.h"

#include "arena/notes.h"
#include "rules/digest.h"
#include "rules/record.h"
#include "rules/replay.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <map>
#include <set>
#include <utility>

namespace arena {
namespace {
// The mark of a head line and the layout its lines follow; a change in what the lines hold that an
// older merge could not read takes the next layout number.
constexpr const char* headMark = "dravik-arena shard";
constexpr long layout = 2;
// The largest whole number read: the largest a double holds exactly, as JSON readers agree on.
constexpr uint64_t largestNumber = (uint64_t{1} << 53) - 1;

// A flat JSON object written field by field.
class LineWriter {
  public:
    LineWriter& text(const char* key, const std::string& value) {
        field(key);
        quoted(value);
        return *this;
    }
    LineWriter& number(const char* key, long long value) {
        field(key);
        line_ += std::to_string(value);
        return *this;
    }
    std::string line() const { return line_ + "}"; }

  private:
    void field(const std::string& key) {
        line_ += line_.size() > 1 ? "," : "";
        quoted(key);
        line_ += ':';
    }
    // Texts are written printable (so with no control character), which leaves only the quote and
    // the backslash to escape.
    void quoted(const std::string& value) {
        line_ += '"';
        for (char c : printableCopy(value)) {
            if (c == '"' || c == '\\') line_ += '\\';
            line_ += c;
        }
        line_ += '"';
    }
    std::string line_ = "{";
};

// A field's value: a text or a whole number.
struct Value {
    bool isText = false;
    std::string text;
    uint64_t number = 0;
};

// The fields of one flat JSON object, read strictly: an object of texts and whole numbers from 0
// only, spaces allowed between its parts, each key once. Decoders take each field they know; a
// field left over is one they do not know.
class LineFields {
  public:
    bool read(const std::string& line, std::string& why) {
        line_ = &line;
        at_ = 0;
        if (line.size() > longestShardLine)
            return fail(why, "longer than " + std::to_string(longestShardLine) + " bytes");
        skipSpaces();
        if (!take('{')) return fail(why, "not a JSON object");
        skipSpaces();
        if (!take('}')) {
            for (;;) {
                std::string key;
                Value value;
                skipSpaces();
                if (!quoted(key, why)) return false;
                skipSpaces();
                if (!take(':')) return fail(why, "no ':' after a key");
                skipSpaces();
                if (peek() == '"') {
                    value.isText = true;
                    if (!quoted(value.text, why)) return false;
                } else if (!number(value.number, why)) {
                    return false;
                }
                if (!fields_.emplace(key, std::move(value)).second)
                    return fail(why, "the field \"" + key + "\" twice");
                skipSpaces();
                if (take('}')) break;
                if (!take(',')) return fail(why, "no ',' or '}' after a value");
            }
        }
        skipSpaces();
        if (at_ != line.size()) return fail(why, "something after the object");
        return true;
    }
    bool text(const char* key, std::string& value, std::string& why) {
        const auto found = fields_.find(key);
        if (found == fields_.end()) return fail(why, std::string("no field \"") + key + "\"");
        if (!found->second.isText) return fail(why, std::string("\"") + key + "\" is not a text");
        value = found->second.text;
        fields_.erase(found);
        return true;
    }
    bool number(const char* key, long min, long max, long& value, std::string& why) {
        const auto found = fields_.find(key);
        if (found == fields_.end()) return fail(why, std::string("no field \"") + key + "\"");
        if (found->second.isText) return fail(why, std::string("\"") + key + "\" is not a number");
        const uint64_t read = found->second.number;
        if (read < static_cast<uint64_t>(min) || read > static_cast<uint64_t>(max))
            return fail(why, std::string("\"") + key + "\" is not from " + std::to_string(min) + " to " +
                                 std::to_string(max));
        value = static_cast<long>(read);
        fields_.erase(found);
        return true;
    }
    // True when every field was taken.
    bool allTaken(std::string& why) const {
        if (fields_.empty()) return true;
        return fail(why, "an unknown field \"" + fields_.begin()->first + "\"");
    }

  private:
    static bool fail(std::string& why, const std::string& what) {
        why = what;
        return false;
    }
    int peek() const { return at_ < line_->size() ? static_cast<unsigned char>((*line_)[at_]) : -1; }
    bool take(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++at_;
        return true;
    }
    void skipSpaces() {
        while (take(' ')) {
        }
    }
    // A text in quotes; of the escapes only \" and \\, as the writer makes them, and a printable text.
    bool quoted(std::string& text, std::string& why) {
        if (!take('"')) return fail(why, "a key or value that is neither a text nor a whole number");
        text.clear();
        for (;;) {
            const int c = peek();
            if (c < 0) return fail(why, "a text without its closing quote");
            ++at_;
            if (c == '"') break;
            if (c == '\\') {
                const int next = peek();
                if (next != '"' && next != '\\') return fail(why, "an escape other than \\\" or \\\\");
                ++at_;
                text += static_cast<char>(next);
            } else {
                text += static_cast<char>(c);
            }
        }
        if (!printableText(text)) return fail(why, "a text with a control character or a broken character");
        return true;
    }
    // A whole number from 0, in decimal digits without a sign, a leading zero, a fraction or an exponent.
    bool number(uint64_t& value, std::string& why) {
        const std::size_t start = at_;
        value = 0;
        while (peek() >= '0' && peek() <= '9') {
            value = value * 10 + static_cast<uint64_t>(peek() - '0');
            ++at_;
            if (value > largestNumber) return fail(why, "a number too large");
        }
        if (at_ == start) return fail(why, "a value that is neither a text nor a whole number from 0");
        if ((*line_)[start] == '0' && at_ - start > 1) return fail(why, "a number with a leading zero");
        const int next = peek();
        if (next == '.' || next == 'e' || next == 'E') return fail(why, "a number that is not whole");
        return true;
    }

    const std::string* line_ = nullptr;
    std::size_t at_ = 0;
    std::map<std::string, Value> fields_;
};

// The per-side counts of a war, each a field per side ("redRefused", "blueRefused", ...).
struct SideCount {
    const char* key;
    int (WarResult::*count)[2];
};
constexpr SideCount sideCounts[] = {
    {"Refused", &WarResult::refused}, {"Dropped", &WarResult::dropped}, {"CutShort", &WarResult::cutShort}};

std::string sideKey(int side, const char* key) {
    return std::string(sideName(side)) + key;
}

const char* const winners[] = {"none", "red", "blue"}; // by winner + 1

std::string hexOf(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Exactly 16 lower-case hexadecimal digits.
bool readHex(const std::string& text, uint64_t& value) {
    if (text.size() != 16) return false;
    value = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

// A line of a stream, without its end of line; End at the end. A line too long, the last one without
// its end of line (a file cut short) or a stream that cannot be read (a folder) is refused with why.
// The stream's own get, not its buffer's: a failed read leaves the stream bad instead of throwing.
enum class LineRead { Read, End, Refused };
LineRead readLine(std::istream& in, std::string& line, std::string& why) {
    line.clear();
    for (;;) {
        char c = 0;
        if (!in.get(c)) {
            if (in.bad()) {
                why = "cannot be read";
                return LineRead::Refused;
            }
            if (line.empty()) return LineRead::End;
            why = "the last line has no end: the file was cut short";
            return LineRead::Refused;
        }
        if (c == '\n') return LineRead::Read;
        if (line.size() == longestShardLine) {
            why = "longer than " + std::to_string(longestShardLine) + " bytes";
            return LineRead::Refused;
        }
        line += static_cast<char>(c);
    }
}
} // namespace

bool ShardHead::sameRun(const ShardHead& other) const {
    return shards == other.shards && seed == other.seed && dayLimit == other.dayLimit &&
           matches == other.matches && maps == other.maps && players[0] == other.players[0] &&
           players[1] == other.players[1] && mapsDigest == other.mapsDigest;
}

uint64_t mapsDigestOf(const std::vector<std::vector<uint8_t>>& maps) {
    uint64_t digest = fnvBasis;
    for (const std::vector<uint8_t>& map : maps) {
        // Each map's length first, so that no two lists of maps run together into the same bytes.
        uint8_t size[8];
        for (int i = 0; i < 8; ++i)
            size[i] = static_cast<uint8_t>(static_cast<uint64_t>(map.size()) >> (8 * i));
        digest = fnv1a(map.data(), map.size(), fnv1a(size, sizeof size, digest));
    }
    return digest;
}

long shardOfWar(long map, long match, long matches, long shards) {
    return static_cast<long>((static_cast<long long>(map) * matches + match) % shards);
}

std::string encodeHead(const ShardHead& head) {
    return LineWriter()
        .text("run", headMark)
        .number("layout", layout)
        .number("shard", head.shard)
        .number("shards", head.shards)
        .number("seed", head.seed)
        .number("dayLimit", head.dayLimit)
        .number("matches", head.matches)
        .number("maps", head.maps)
        .text("red", head.players[0])
        .text("blue", head.players[1])
        .text("mapsDigest", hexOf(head.mapsDigest))
        .line();
}

std::string encodeWar(const ShardWar& war) {
    LineWriter writer;
    writer.number("map", war.map)
        .text("name", war.name)
        .number("match", war.match + 1)
        .text("winner", winners[war.result.winner + 1])
        .text("leader", winners[war.result.leader + 1])
        .number("days", war.result.days)
        .text("digest", hexOf(war.digest))
        .number("ms", war.ms);
    for (int side = 0; side < 2; ++side)
        for (const SideCount& count : sideCounts)
            writer.number(sideKey(side, count.key).c_str(), (war.result.*count.count)[side]);
    return writer.line();
}

bool decodeHead(const std::string& line, ShardHead& head, std::string& why) {
    LineFields fields;
    std::string mark;
    long format = 0;
    if (!fields.read(line, why)) return false;
    if (!fields.text("run", mark, why) || mark != headMark) {
        why = "not the head line of an arena shard";
        return false;
    }
    if (!fields.number("layout", 0, largestCount, format, why)) return false;
    if (format != layout) {
        why = "lines of layout " + std::to_string(format) + ", not " + std::to_string(layout);
        return false;
    }
    ShardHead read;
    if (!fields.number("shards", 1, largestCount, read.shards, why) ||
        !fields.number("shard", 0, read.shards - 1, read.shard, why) ||
        !fields.number("seed", 0, largestCount, read.seed, why) ||
        !fields.number("dayLimit", 1, largestCount, read.dayLimit, why) ||
        !fields.number("matches", 1, largestCount, read.matches, why) ||
        !fields.number("maps", 1, mostMaps, read.maps, why))
        return false;
    for (int side = 0; side < 2; ++side) {
        std::string name;
        PlayerKind kind;
        if (!fields.text(sideName(side), name, why)) return false;
        if (!playerKindByName(name, kind) || name != playerKindName(kind)) {
            why = std::string("the ") + sideName(side) + " player is none the arena knows";
            return false;
        }
        read.players[side] = name;
    }
    std::string mapsDigest;
    if (!fields.text("mapsDigest", mapsDigest, why)) return false;
    if (!readHex(mapsDigest, read.mapsDigest)) {
        why = "\"mapsDigest\" is not 16 lower-case hexadecimal digits";
        return false;
    }
    if (!fields.allTaken(why)) return false;
    head = read;
    return true;
}

bool decodeWar(const std::string& line, const ShardHead& head, ShardWar& war, std::string& why) {
    LineFields fields;
    if (!fields.read(line, why)) return false;
    ShardWar read;
    std::string winner, leader, digest;
    long days = 0, match = 0;
    if (!fields.number("map", 0, head.maps - 1, read.map, why) || !fields.text("name", read.name, why) ||
        !fields.number("match", 1, head.matches, match, why) || !fields.text("winner", winner, why) ||
        !fields.text("leader", leader, why) || !fields.number("days", 1, head.dayLimit, days, why) ||
        !fields.text("digest", digest, why) || !fields.number("ms", 0, largestCount, read.ms, why))
        return false;
    read.match = match - 1;
    read.result.days = static_cast<int>(days);
    const auto named = std::find(std::begin(winners), std::end(winners), winner);
    if (named == std::end(winners)) {
        why = "\"winner\" is none of red, blue and none";
        return false;
    }
    read.result.winner = static_cast<int>(named - std::begin(winners)) - 1;
    // The side ahead at the end: the winner of a decided war, either side or none of an undecided one.
    const auto ahead = std::find(std::begin(winners), std::end(winners), leader);
    if (ahead == std::end(winners)) {
        why = "\"leader\" is none of red, blue and none";
        return false;
    }
    read.result.leader = static_cast<int>(ahead - std::begin(winners)) - 1;
    if (read.result.winner >= 0 && read.result.leader != read.result.winner) {
        why = "\"leader\" is not the winner of a decided war";
        return false;
    }
    if (!readHex(digest, read.digest)) {
        why = "\"digest\" is not 16 lower-case hexadecimal digits";
        return false;
    }
    if (read.name.empty()) {
        why = "the map has no name";
        return false;
    }
    for (int side = 0; side < 2; ++side)
        for (const SideCount& count : sideCounts) {
            long value = 0;
            if (!fields.number(sideKey(side, count.key).c_str(), 0, largestCount, value, why)) return false;
            (read.result.*count.count)[side] = static_cast<int>(value);
        }
    if (!fields.allTaken(why)) return false;
    if (shardOfWar(read.map, read.match, head.matches, head.shards) != head.shard) {
        why = "a war of shard " +
              std::to_string(shardOfWar(read.map, read.match, head.matches, head.shards)) +
              ", not of this one";
        return false;
    }
    war = read;
    return true;
}

bool ShardMerge::add(const std::string& file, std::istream& in, std::string& why) {
    const std::string name = printableCopy(file, 200);
    auto refuse = [&](long lineNumber, const std::string& what) {
        why = name + ": line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    ShardHead head;
    std::string line, lineWhy;
    LineRead read = readLine(in, line, lineWhy);
    if (read == LineRead::End) {
        why = name + ": empty, not an arena shard";
        return false;
    }
    if (read == LineRead::Refused || !decodeHead(line, head, lineWhy)) return refuse(1, lineWhy);
    if (files_.empty()) {
        first_ = head;
        first_.shard = 0;
        firstFile_ = name;
    } else if (!head.sameRun(first_)) {
        return refuse(1, "a shard of another run than " + firstFile_ +
                             "'s (its seed, day limit, matches, maps, players or shards differ)");
    }
    if (const auto twice = files_.find(head.shard); twice != files_.end()) {
        why = name + " and " + twice->second + " are both shard " + std::to_string(head.shard) + " of " +
              std::to_string(head.shards);
        return false;
    }
    std::vector<ShardWar> wars;
    std::set<std::pair<long, long>> seen;
    for (long lineNumber = 2;; ++lineNumber) {
        read = readLine(in, line, lineWhy);
        if (read == LineRead::End) break;
        ShardWar war;
        if (read == LineRead::Refused || !decodeWar(line, head, war, lineWhy))
            return refuse(lineNumber, lineWhy);
        if (!seen.insert({war.map, war.match}).second)
            return refuse(lineNumber, "map " + std::to_string(war.map) + " match " +
                                          std::to_string(war.match + 1) + " a second time");
        wars.push_back(std::move(war));
    }
    files_.emplace(head.shard, name);
    for (ShardWar& war : wars)
        wars_.push_back(std::move(war));
    return true;
}

bool ShardMerge::finish(MergedRun& run, std::string& why) {
    if (files_.empty()) {
        why = "no shard given";
        return false;
    }
    for (long k = 0; k < first_.shards; ++k)
        if (files_.find(k) == files_.end()) {
            why = "shard " + std::to_string(k) + " of " + std::to_string(first_.shards) + " is missing";
            return false;
        }
    // Every war of the run, in its order. Each shard's wars were its own, each once, so a count
    // short of the run's means a war missing, and the first gap names it.
    MergedRun merged;
    merged.head = first_;
    merged.wars = wars_;
    for (const ShardWar& war : merged.wars)
        merged.seconds += static_cast<double>(war.ms) / 1000.0;
    std::sort(merged.wars.begin(), merged.wars.end(), [](const ShardWar& a, const ShardWar& b) {
        return a.map != b.map ? a.map < b.map : a.match < b.match;
    });
    const long long total = static_cast<long long>(first_.maps) * first_.matches;
    if (static_cast<long long>(merged.wars.size()) != total) {
        long long at = 0;
        for (const ShardWar& war : merged.wars) {
            if (static_cast<long long>(war.map) * first_.matches + war.match != at) break;
            ++at;
        }
        const long map = static_cast<long>(at / first_.matches),
                   match = static_cast<long>(at % first_.matches);
        why = files_.at(shardOfWar(map, match, first_.matches, first_.shards)) + ": map " +
              std::to_string(map) + " match " + std::to_string(match + 1) + " is missing";
        return false;
    }
    for (std::size_t i = 1; i < merged.wars.size(); ++i) {
        const ShardWar &war = merged.wars[i], &before = merged.wars[i - 1];
        if (war.map == before.map && war.name != before.name) {
            why = "map " + std::to_string(war.map) + " is named " + war.name + " in one shard and " +
                  before.name + " in another";
            return false;
        }
    }
    run = std::move(merged);
    return true;
}

bool mergeShards(const std::vector<ShardFile>& files, MergedRun& run, std::string& why) {
    ShardMerge merge;
    for (const ShardFile& file : files)
        if (!merge.add(file.name, *file.in, why)) return false;
    return merge.finish(run, why);
}
} // namespace arena
