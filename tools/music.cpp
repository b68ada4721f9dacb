// The score notation of assets/music/ and a standard MIDI file writer.
//
// A score is plain text:
//   title NAME              the song's name (a meta event of the file)
//   tempo N                 quarter notes per minute
//   phrase NAME ... end     a named run of notes, used with @NAME
//   track NAME program=P channel=C volume=V pan=N reverb=R
//                           starts a track; the lines after it are its notes
// Notes: c4 d#4 eb5 (octave 4 holds middle C), r for a rest, chords joined with '+' (c4+e4+g4).
// A duration follows a colon: :1 :2 :4 :8 :16, a dot lengthens by half (:4.), :3 is a
// quarter-note triplet and :6 an eighth-note triplet. Without a colon the last duration holds.
// vN sets the loudness (1..127). '|' marks bars and is only there for the reader.
// @NAME plays a phrase; @NAME+2 transposes it two semitones up, @NAME*3 plays it three times.
// On the drum channel (10, written channel=9) the names kick, snare, hat, openhat, tamb, ride,
// crash, tomlo, tomhi and clap stand for their General MIDI keys; nNN is any key.
#include "music.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

struct Parser {
    std::string path;
    int lineNo = 0;
    std::map<std::string, std::vector<std::string>> phrases;
    bool ok = true;

    void fail(const std::string& why) {
        if (ok) std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), lineNo, why.c_str());
        ok = false;
    }
};

struct Cursor {
    long time = 0;
    long duration = ticksPerQuarter;
    int velocity = 90;
};

const std::map<std::string, int> drumKeys = {
    {"kick", 36},  {"snare", 38}, {"hat", 42},   {"openhat", 46}, {"tamb", 54},  {"ride", 51},
    {"crash", 49}, {"tomlo", 45}, {"tomhi", 50}, {"clap", 39},    {"stick", 37}, {"bongo", 60},
};

int noteKey(const std::string& s, Parser& p) {
    auto drum = drumKeys.find(s);
    if (drum != drumKeys.end()) return drum->second;
    if (s.size() >= 2 && s[0] == 'n' && std::isdigit(static_cast<unsigned char>(s[1])))
        return std::stoi(s.substr(1));
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (s.empty() || s[0] < 'a' || s[0] > 'g') {
        p.fail("not a note: " + s);
        return -1;
    }
    int key = base[s[0] - 'a'];
    size_t i = 1;
    while (i < s.size() && (s[i] == '#' || s[i] == 'b'))
        key += s[i++] == '#' ? 1 : -1;
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) {
        p.fail("note without octave: " + s);
        return -1;
    }
    int octave = std::stoi(s.substr(i));
    return key + (octave + 1) * 12;
}

long durationOf(const std::string& d, Parser& p) {
    std::string digits = d;
    bool dotted = !digits.empty() && digits.back() == '.';
    if (dotted) digits.pop_back();
    long t = 0;
    if (digits == "1")
        t = ticksPerQuarter * 4;
    else if (digits == "2")
        t = ticksPerQuarter * 2;
    else if (digits == "4")
        t = ticksPerQuarter;
    else if (digits == "8")
        t = ticksPerQuarter / 2;
    else if (digits == "16")
        t = ticksPerQuarter / 4;
    else if (digits == "3")
        t = ticksPerQuarter * 2 / 3;
    else if (digits == "6")
        t = ticksPerQuarter / 3;
    else
        p.fail("unknown duration: " + d);
    return dotted ? t * 3 / 2 : t;
}

void play(const std::vector<std::string>& tokens, Parser& p, Cursor& cur, ScoreTrack& track, int transpose,
          int depth) {
    if (depth > 16) {
        p.fail("phrases nest too deep");
        return;
    }
    for (const std::string& tok : tokens) {
        if (!p.ok) return;
        if (tok == "|") continue;
        if (tok[0] == '@') {
            std::string name = tok.substr(1);
            int shift = 0, times = 1;
            size_t star = name.find('*');
            if (star != std::string::npos) {
                times = std::stoi(name.substr(star + 1));
                name = name.substr(0, star);
            }
            size_t sign = name.find_first_of("+-");
            if (sign != std::string::npos) {
                shift = std::stoi(name.substr(sign));
                name = name.substr(0, sign);
            }
            auto it = p.phrases.find(name);
            if (it == p.phrases.end()) {
                p.fail("unknown phrase: " + name);
                return;
            }
            for (int i = 0; i < times; ++i)
                play(it->second, p, cur, track, transpose + shift, depth + 1);
            continue;
        }
        if (tok[0] == 'v' && tok.size() > 1 && std::isdigit(static_cast<unsigned char>(tok[1]))) {
            cur.velocity = std::clamp(std::stoi(tok.substr(1)), 1, 127);
            continue;
        }
        std::string notes = tok;
        size_t colon = tok.find(':');
        if (colon != std::string::npos) {
            notes = tok.substr(0, colon);
            cur.duration = durationOf(tok.substr(colon + 1), p);
        }
        if (notes != "r") {
            std::stringstream ss(notes);
            std::string one;
            while (std::getline(ss, one, '+')) {
                int key = noteKey(one, p);
                if (key < 0) return;
                bool drum = track.channel == 9;
                key += drum ? 0 : transpose;
                // Notes sound a little shorter than written so that repeated notes are heard apart.
                long len = drum ? std::min<long>(cur.duration, ticksPerQuarter / 2) : cur.duration * 92 / 100;
                track.notes.push_back({cur.time, std::max<long>(len, 10), track.channel,
                                       std::clamp(key, 0, 127), cur.velocity});
            }
        }
        cur.time += cur.duration;
    }
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string tok;
    while (ss >> tok)
        out.push_back(tok);
    return out;
}

void putVarLen(std::vector<unsigned char>& out, unsigned long v) {
    unsigned char bytes[5];
    int n = 0;
    bytes[n++] = v & 0x7f;
    while (v >>= 7)
        bytes[n++] = (v & 0x7f) | 0x80;
    while (n)
        out.push_back(bytes[--n]);
}

void put32(std::vector<unsigned char>& out, unsigned long v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back((v >> s) & 0xff);
}

void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back((v >> 8) & 0xff);
    out.push_back(v & 0xff);
}

void chunk(std::vector<unsigned char>& file, const std::vector<unsigned char>& track) {
    for (char ch : std::string("MTrk"))
        file.push_back(static_cast<unsigned char>(ch));
    put32(file, track.size());
    file.insert(file.end(), track.begin(), track.end());
}

} // namespace

bool parseScore(const std::string& path, Score& score) {
    std::ifstream in(path);
    Parser p;
    p.path = path;
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    std::string line, phraseName;
    std::vector<std::string> phraseBody;
    Cursor cur;
    ScoreTrack* track = nullptr;
    while (std::getline(in, line) && p.ok) {
        ++p.lineNo;
        size_t hash = line.find('#');
        // '#' is a sharp inside a note; only a '#' at the start of a word begins a comment.
        while (hash != std::string::npos && hash > 0 && line[hash - 1] != ' ' && line[hash - 1] != '\t')
            hash = line.find('#', hash + 1);
        if (hash != std::string::npos) line = line.substr(0, hash);
        auto words = split(line);
        if (words.empty()) continue;
        if (!phraseName.empty()) {
            if (words[0] == "end") {
                p.phrases[phraseName] = phraseBody;
                phraseName.clear();
                phraseBody.clear();
            } else {
                phraseBody.insert(phraseBody.end(), words.begin(), words.end());
            }
            continue;
        }
        if (words[0] == "title") {
            score.title = line.substr(line.find("title") + 6);
        } else if (words[0] == "tempo" && words.size() == 2) {
            score.tempo = std::stoi(words[1]);
        } else if (words[0] == "phrase" && words.size() == 2) {
            phraseName = words[1];
        } else if (words[0] == "track" && words.size() >= 2) {
            score.tracks.emplace_back();
            track = &score.tracks.back();
            track->name = words[1];
            for (size_t i = 2; i < words.size(); ++i) {
                size_t eq = words[i].find('=');
                if (eq == std::string::npos) {
                    p.fail("expected key=value: " + words[i]);
                    break;
                }
                std::string k = words[i].substr(0, eq);
                int v = std::stoi(words[i].substr(eq + 1));
                if (k == "program")
                    track->program = v;
                else if (k == "channel")
                    track->channel = v;
                else if (k == "volume")
                    track->volume = v;
                else if (k == "pan")
                    track->pan = v;
                else if (k == "reverb")
                    track->reverb = v;
                else
                    p.fail("unknown track setting: " + k);
            }
            cur = Cursor{};
        } else if (track) {
            play(words, p, cur, *track, 0, 0);
            track->end = cur.time;
            score.length = std::max(score.length, cur.time);
        } else {
            p.fail("notes before the first track");
        }
    }
    if (!phraseName.empty()) p.fail("phrase " + phraseName + " has no end");
    // Every part must last as long as the song: a part that is a beat short or long has lost a bar
    // somewhere and would drift against the others.
    for (const ScoreTrack& t : score.tracks)
        if (t.end != score.length) {
            std::fprintf(stderr, "%s: track %s ends at quarter %.2f, the song at %.2f\n", path.c_str(),
                         t.name.c_str(), t.end / double(ticksPerQuarter),
                         score.length / double(ticksPerQuarter));
            p.ok = false;
        }
    return p.ok;
}

double scoreSeconds(const Score& score) {
    return score.length / double(ticksPerQuarter) * 60.0 / score.tempo;
}

bool writeMidi(const std::string& path, const Score& score) {
    std::vector<unsigned char> file;
    for (char ch : std::string("MThd"))
        file.push_back(static_cast<unsigned char>(ch));
    put32(file, 6);
    put16(file, 1);
    put16(file, static_cast<unsigned>(score.tracks.size() + 1));
    put16(file, ticksPerQuarter);

    // Conductor track: name, tempo and time signature.
    std::vector<unsigned char> t;
    putVarLen(t, 0);
    t.insert(t.end(), {0xff, 0x03});
    putVarLen(t, score.title.size());
    t.insert(t.end(), score.title.begin(), score.title.end());
    unsigned long usPerQuarter = 60000000ul / score.tempo;
    putVarLen(t, 0);
    t.insert(t.end(),
             {0xff, 0x51, 0x03, static_cast<unsigned char>(usPerQuarter >> 16),
              static_cast<unsigned char>(usPerQuarter >> 8), static_cast<unsigned char>(usPerQuarter)});
    putVarLen(t, 0);
    t.insert(t.end(), {0xff, 0x58, 0x04, 4, 2, 24, 8});
    putVarLen(t, score.length);
    t.insert(t.end(), {0xff, 0x2f, 0x00});
    chunk(file, t);

    for (const ScoreTrack& tr : score.tracks) {
        std::vector<unsigned char> d;
        unsigned char ch = static_cast<unsigned char>(tr.channel & 0x0f);
        putVarLen(d, 0);
        d.insert(d.end(), {0xff, 0x03});
        putVarLen(d, tr.name.size());
        d.insert(d.end(), tr.name.begin(), tr.name.end());
        for (auto [cc, value] : {std::pair{7, tr.volume}, {10, tr.pan}, {91, tr.reverb}}) {
            putVarLen(d, 0);
            d.insert(d.end(), {static_cast<unsigned char>(0xb0 | ch), static_cast<unsigned char>(cc),
                               static_cast<unsigned char>(std::clamp(value, 0, 127))});
        }
        if (tr.channel != 9) {
            putVarLen(d, 0);
            d.insert(d.end(),
                     {static_cast<unsigned char>(0xc0 | ch), static_cast<unsigned char>(tr.program & 0x7f)});
        }
        // Note-offs before note-ons at the same moment, so a repeated key is released first.
        struct Ev {
            long time;
            int on;
            int key;
            int velocity;
        };
        std::vector<Ev> evs;
        for (const NoteEvent& n : tr.notes) {
            evs.push_back({n.start, 1, n.key, n.velocity});
            evs.push_back({n.start + n.length, 0, n.key, 0});
        }
        std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) {
            return a.time != b.time ? a.time < b.time : a.on < b.on;
        });
        long now = 0;
        for (const Ev& e : evs) {
            putVarLen(d, e.time - now);
            now = e.time;
            d.push_back(static_cast<unsigned char>((e.on ? 0x90 : 0x80) | ch));
            d.push_back(static_cast<unsigned char>(e.key));
            d.push_back(static_cast<unsigned char>(e.on ? e.velocity : 64));
        }
        putVarLen(d, std::max(0L, score.length - now));
        d.insert(d.end(), {0xff, 0x2f, 0x00});
        chunk(file, d);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}
