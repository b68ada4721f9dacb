// The statistics screen that closes every match, the decision of a war nobody won outright, and
// its second page: charts of the war day by day.
#include "match/match.h"
#include "match/screens.h"

#include "shell/screen.h"
#include "shell/shell.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

void decideWinner(Match& m) {
    // Damage in money decides; a tie, also no damage at all, goes to blue.
    if (m.war.winner < 0) m.war.winner = m.war.damageCaused[0] > m.war.damageCaused[1] ? 0 : 1;
}

namespace {
// The keys between the two pages: right to the charts, left back to the figures; and the key that
// shows the war's record.
constexpr int chartsKey = KEY_RIGHT;
constexpr int figuresKey = KEY_LEFT;
constexpr int watchKey = KEY_R;
// A page shown again by its key stays this long before the next key counts.
constexpr int pageTicks = 9;

void drawFigures(BITMAP* page, const Match& m) {
    int red = colourRed(), blue = colourBlue(), gold = colourGold();
    if (m.war.winner != 0)
        textout_centre_ex(page, uiFont, "The blue player won this war!", 400, 80, blue, -1);
    else
        textout_centre_ex(page, uiFont, "The red player won this war!", 400, 80, red, -1);
    textout_centre_ex(page, uiFont, "Red Player", 400, 150, red, -1);
    textout_centre_ex(page, uiFont, "Blue Player", 640, 150, blue, -1);

    struct Row {
        const char* label;
        const char* format;
        const int* values;
    };
    const Row rows[] = {
        {"Money spent:", "%i$", m.war.moneySpent},
        {"Units built:", "%i", m.war.unitsBuilt},
        {"Units killed:", "%i", m.war.unitsKilled},
        {"Attacks:", "%i", m.war.attacks},
        {"Damage Caused (in $):", "%i$", m.war.damageCaused},
        {"Fields moved:", "%i", m.war.fieldsMoved},
    };
    int y = 180;
    for (const Row& row : rows) {
        textout_centre_ex(page, uiFont, row.label, 280, y, gold, -1);
        textprintf_centre_ex(page, uiFont, 400, y, gold, -1, row.format, row.values[0]);
        textprintf_centre_ex(page, uiFont, 640, y, gold, -1, row.format, row.values[1]);
        y += 30;
    }
    // Below the figures, where the page is empty: the way to the charts, and to the war's record.
    textout_centre_ex(page, uiFont, "Right arrow: charts of the war, day by day", 400, 420, colourBrown(),
                      -1);
    if (!m.record.map.empty())
        textout_centre_ex(page, uiFont, "R: watch this war again", 400, 440, colourBrown(), -1);
}

// A value for the chart's scale: the top of the chart is the first of 1, 2, 5 x 10^n at or above
// the largest value.
int chartTop(int largest) {
    int top = 1;
    for (;;) {
        for (int step : {1, 2, 5})
            if (top * step >= largest) return top * step;
        if (top > 100000000) return largest;
        top *= 10;
    }
}

std::string shortNumber(int value) {
    char text[32];
    if (value >= 10000 && value % 1000 == 0)
        std::snprintf(text, sizeof text, "%ik", value / 1000);
    else
        std::snprintf(text, sizeof text, "%i", value);
    return text;
}

// The pen of the charts' lines reaches this far on each side of the line. Where red runs over
// blue, red and blue take turns along it, each showing for half of this many pixels: a red dash
// is that long with the pen's reach at both its ends.
constexpr int chartPen = 1, chartDashes = 12;

// Calls plot for every pixel of the line from (x0, y0) to (x1, y1), both ends included, in order.
template <class Plot> void walkLine(int x0, int y0, int x1, int y1, Plot plot) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// One chart: a frame with a scale, day marks below and one line per player through its samples.
void drawChart(BITMAP* page, const WarHistory& history, const char* title, const char* unit,
               int (*value)(const DaySample&, int player), int top) {
    const int left = 150, right = 720, bottom = top + 110;
    const int brown = colourBrown(), gold = colourGold(), faint = makecol(214, 190, 140);
    const auto& days = history.days;
    int largest = 0;
    for (const DaySample& sample : days)
        for (int player = 0; player < 2; ++player)
            largest = std::max(largest, value(sample, player));
    const int scale = chartTop(std::max(largest, 1));

    textout_ex(page, uiFont, title, left - 120, top - 2, gold, -1);
    textout_ex(page, uiFont, unit, left - 120, top + 16, brown, -1);
    for (int line = 0; line <= 4; ++line) {
        int y = bottom - (bottom - top) * line / 4;
        hline(page, left, y, right, line == 0 ? brown : faint);
        if (line % 2 == 0)
            textout_right_ex(page, uiFont, shortNumber(scale * line / 4).c_str(), left - 6, y - 7, brown, -1);
    }
    vline(page, left, top, bottom, brown);

    if (days.empty()) return;
    const int first = days.front().day, last = days.back().day;
    auto xOf = [&](int day) {
        return last == first ? (left + right) / 2 : left + (right - left) * (day - first) / (last - first);
    };
    auto yOf = [&](int v) {
        return bottom - static_cast<int>(static_cast<long long>(bottom - top) * v / scale);
    };
    // Day marks: every day when there are few, otherwise about ten.
    const int span = last - first, every = std::max(1, (span + 9) / 10);
    for (int day = first; day <= last; day += every) {
        vline(page, xOf(day), bottom, bottom + 3, brown);
        textprintf_centre_ex(page, uiFont, xOf(day), bottom + 5, brown, -1, "%i", day);
    }
    // Both lines with the same square pen, so a steep stretch is as thick as a flat one. Blue goes
    // first; where red runs over it, red is drawn in dashes and blue shows between them, so both
    // stay visible wherever they run together, at any slope.
    std::vector<uint8_t> blueUnder(static_cast<std::size_t>(page->w) * page->h);
    auto onBlue = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < page->w && y < page->h &&
               blueUnder[static_cast<std::size_t>(y) * page->w + x] != 0;
    };
    for (int player = 1; player >= 0; --player) {
        const int colour = player == 0 ? colourRed() : colourBlue();
        int walked = 0; // pixels along the line so far, which places the dashes
        auto redShows = [&](int x, int y) {
            return !onBlue(x, y) || walked % chartDashes < chartDashes / 2 - 2 * chartPen;
        };
        auto pen = [&](int x, int y) {
            if (player == 0 && !redShows(x, y)) return;
            rectfill(page, x - chartPen, y - chartPen, x + chartPen, y + chartPen, colour);
            if (player == 1)
                for (int py = std::max(0, y - chartPen); py <= std::min(page->h - 1, y + chartPen); ++py)
                    for (int px = std::max(0, x - chartPen); px <= std::min(page->w - 1, x + chartPen); ++px)
                        blueUnder[static_cast<std::size_t>(py) * page->w + px] = 1;
        };
        for (std::size_t i = 0; i < days.size(); ++i) {
            int x = xOf(days[i].day), y = yOf(value(days[i], player));
            if (i > 0)
                walkLine(xOf(days[i - 1].day), yOf(value(days[i - 1], player)), x, y, [&](int px, int py) {
                    pen(px, py);
                    walked += 1;
                });
            // The day's dot, which a dash gap leaves out like the line.
            if (player == 1 || redShows(x, y)) circlefill(page, x, y, player == 0 ? 2 : 3, colour);
        }
    }
}

void drawCharts(BITMAP* page, const Match& m) {
    const int gold = colourGold(), brown = colourBrown();
    textout_centre_ex(page, uiFont, "The war day by day", 400, 40, gold, -1);
    textout_centre_ex(page, uiFont, "Red Player", 330, 64, colourRed(), -1);
    textout_centre_ex(page, uiFont, "Blue Player", 470, 64, colourBlue(), -1);
    const WarHistory& history = m.history;
    drawChart(
        page, history, "Army value", "in $", [](const DaySample& s, int p) { return s.armyValue[p]; }, 100);
    drawChart(
        page, history, "Money", "in hand, $", [](const DaySample& s, int p) { return s.money[p]; }, 255);
    drawChart(
        page, history, "Buildings", "held", [](const DaySample& s, int p) { return s.buildings[p]; }, 410);
    int y = 548;
    if (history.loaded) {
        textprintf_centre_ex(page, uiFont, 400, y, brown, -1,
                             "This war was loaded on day %i: the charts begin there.", history.firstDay);
        y += 18;
    }
    textout_centre_ex(page, uiFont, "Each day as it ended. Left arrow: back to the figures.", 400, y, brown,
                      -1);
}
} // namespace

void drawWarCharts(BITMAP* page, const Match& m) {
    blitScreen(background, page);
    drawCharts(page, m);
}

StatisticsScreen::StatisticsScreen(Match& m) : m_(m) {
    figures_.reset(createScreenBitmap());
    blitScreen(background, figures_.get());
    decideWinner(m_);
    drawFigures(figures_.get(), m_);
    // The figures first, as long as they always stayed.
    shown_ = figures_.get();
    shownTicks_ = 36;
}

StatisticsScreen::StatisticsScreen(std::unique_ptr<Match> owned, std::unique_ptr<UnitSpritesHold> unitPictures)
    : StatisticsScreen(*owned) {
    owned_ = std::move(owned);
    unitPictures_ = std::move(unitPictures);
}

StatisticsScreen::~StatisticsScreen() {
    if (owned_) finishMatch(*owned_);
}

void StatisticsScreen::step() {
    // The arrow keys turn the pages, and any other key leaves, as it did before there was a second page.
    const int key = showScreenForKey(shown_, shownTicks_, 0);
    const int scancode = key >> 8;
    if (scancode == chartsKey) {
        if (!charts_) {
            charts_.reset(createScreenBitmap());
            drawWarCharts(charts_.get(), m_);
        }
        shown_ = charts_.get();
        shownTicks_ = pageTicks;
    } else if (scancode == figuresKey) {
        shown_ = figures_.get();
        shownTicks_ = pageTicks;
    } else if (scancode == watchKey && !m_.record.map.empty()) {
        // The record from its start, then its own statistics; Esc comes straight back here.
        watchRecord(m_.record);
        shownTicks_ = pageTicks;
    } else {
        // The key that leaves stays in the keyboard buffer, where it stayed before.
        if (key != 0) simulate_keypress(key);
        finished_ = true;
    }
}

void StatisticsScreen::close() {
    if (owned_) pollMouse();
}

void showStatistics(Match& m) {
    StatisticsScreen statistics(m);
    runScreen(statistics);
}
