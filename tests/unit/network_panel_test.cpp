// What the match shows of the connection with the other machine: the host's sheet while it waits
// for the other player, and the time a message takes there and back while the other machine plays.
#include "war_fixture.h"

#include "shell/screen.h"

namespace {
// The other machine as far as the panel needs it: a war being played, and how long a message took
// there and back (-1: not measured yet).
class MeasuredSession : public net::Session {
  public:
    bool isHost() const override { return true; }
    uint16_t port() const override { return 7780; }
    void service(int) override {}
    net::SessionState state() const override { return net::SessionState::Playing; }
    const std::string& reason() const override { return none_; }
    const std::string& code() const override { return none_; }
    int roundTripMs() const override { return roundTrip; }
    void offer(const net::WarOffer&) override {}
    bool takeOffer(net::WarOffer&) override { return false; }
    bool offered() const override { return false; }
    void applied(const Command&, bool, int, uint64_t) override {}
    bool nextCommand(const War&, Command&) override { return false; }
    int disagreedDay() const override { return 0; }
    void leave() override {}
    void finish() override {}
    uint64_t bytesSent() const override { return 0; }
    uint64_t bytesReceived() const override { return 0; }

    int roundTrip = -1;

  private:
    std::string none_;
};

class NetworkPanel : public WarTest {
  protected:
    // The parchment right of the action buttons, under the note that names the other machine.
    static constexpr int noteX = 530, noteY = 516, noteWidth = 100, noteHeight = 18;

    Picture frame() {
        composeMatchFrame(m);
        Picture copy(create_bitmap(screenWidth, screenHeight));
        blit(backBuffer, copy.get(), 0, 0, 0, 0, screenWidth, screenHeight);
        return copy;
    }
    static int differing(BITMAP* a, BITMAP* b, int x0, int y0, int width, int height) {
        int count = 0;
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                count += !(pixelAt(a, x, y) == pixelAt(b, x, y));
        return count;
    }
};

// While the other machine plays, the panel says how long a message takes there and back, under the
// note that names it; nothing before the connection has measured it, nor in this machine's turn.
TEST_F(NetworkPanel, ThePanelShowsTheRoundTripWhileTheOtherMachinePlays) {
    start({{{1, 5}, RedCastle}, {{18, 5}, BlueCastle}});
    m.seats.side[1] = Controller::Remote;
    auto owned = std::make_unique<MeasuredSession>();
    MeasuredSession& session = *owned;
    attachSession(m, std::move(owned));

    session.roundTrip = 42;
    const Picture ownTurn = frame();
    m.war.currentPlayer = 1;
    session.roundTrip = -1;
    const Picture unmeasured = frame();
    session.roundTrip = 42;
    const Picture measured = frame();

    // The words, drawn where the panel leaves them.
    Picture expected(create_bitmap(screenWidth, screenHeight));
    blit(unmeasured.get(), expected.get(), 0, 0, 0, 0, screenWidth, screenHeight);
    textout_ex(expected.get(), uiFont, "Ping 42 ms", noteX, noteY, colourBrown(), -1);
    EXPECT_GT(differing(unmeasured.get(), measured.get(), noteX, noteY, noteWidth, noteHeight), 20)
        << "no round trip drawn";
    EXPECT_EQ(differing(expected.get(), measured.get(), 0, 0, screenWidth, screenHeight), 0)
        << "the panel does not read \"Ping 42 ms\" under the note, or draws more";
    EXPECT_EQ(differing(ownTurn.get(), unmeasured.get(), noteX, noteY, noteWidth, noteHeight), 0)
        << "something drawn there in this machine's own turn";
}

// The host's sheet over the map, while it waits for the other player, tells what that player needs:
// this machine's addresses, the port and the join code. The sheet's top and its first line stay
// where they were.
TEST_F(NetworkPanel, TheHostsSheetShowsItsAddressesPortAndCode) {
    start({{{1, 5}, RedCastle}, {{18, 5}, BlueCastle}});
    m.seats.side[1] = Controller::Remote;
    std::string why;
    std::unique_ptr<net::Session> session = net::Session::host(0, why, {}, "K7QF2M");
    ASSERT_TRUE(session) << why;
    const std::string port = std::to_string(session->port());
    attachSession(m, std::move(session));
    const Picture waiting = frame();

    const std::vector<std::string> addresses = net::localAddresses();
    ASSERT_FALSE(addresses.empty());
    std::string where = "Address ";
    for (std::size_t i = 0; i < addresses.size() && i < 4; ++i)
        where += (i ? ", " : "") + addresses[i];
    where += "   Port " + port;
    const int parchment = makecol(248, 238, 210);
    struct Line {
        std::string text;
        int y, colour;
    } lines[] = {{"Waiting for the other player (Esc: leave)", 202, colourBrown()},
                 {where, 230, colourBrown()},
                 {"Join code K7QF2M", 250, colourGold()}};
    // Each line as the sheet should show it: its words alone on the parchment, centred.
    for (const Line& line : lines) {
        const int width = text_length(uiFont, line.text.c_str()) + 8, x0 = 400 - width / 2;
        Picture expected(create_bitmap(screenWidth, screenHeight));
        blit(waiting.get(), expected.get(), 0, 0, 0, 0, screenWidth, screenHeight);
        rectfill(expected.get(), x0, line.y - 2, x0 + width, line.y + 17, parchment);
        textout_centre_ex(expected.get(), uiFont, line.text.c_str(), 400, line.y, line.colour, -1);
        EXPECT_EQ(differing(expected.get(), waiting.get(), x0, line.y - 2, width + 1, 20), 0)
            << "the sheet does not read \"" << line.text << "\" at y " << line.y;
    }
    EXPECT_TRUE(pixelAt(waiting.get(), 400, 180) == (Rgb{99, 36, 16})) << "the sheet's top moved";
}
} // namespace
