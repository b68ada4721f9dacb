// The Network page: what each field admits, what hosting and joining need before the page lets them
// go, and what it tells the host about this machine; and the joining machine's wait for the host.
#include "app/network.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

namespace {
// The page reads its typing from the keyboard buffer, which the test fills.
class NetworkPageTest : public testing::Test {
  protected:
    void SetUp() override { resetShell(); }
    void TearDown() override { resetShell(); }

    // Types the text into the page as one tick's keys: '\t' is Tab, '\b' Backspace, '\n' Enter.
    static void type(NetworkPage& page, const std::string& text) {
        bool enter = false;
        for (char c : text) {
            if (c == '\t')
                simulate_keypress(KEY_TAB << 8);
            else if (c == '\b')
                simulate_keypress(KEY_BACKSPACE << 8 | 8);
            else if (c == '\n')
                enter = true;
            else
                simulate_keypress(static_cast<unsigned char>(c));
        }
        page.step();
        if (!enter) return;
        simulate_keypress(KEY_ENTER << 8 | 13);
        press(KEY_ENTER);
        page.step();
        press(KEY_ENTER, false);
        page.step();
    }

    BufferedKeys keys;
};

// Joining needs the host's address and its join code; a field that does not read well keeps the
// page open and says why. The typing starts in the address field; Tab goes on to the code, then to
// the port.
TEST_F(NetworkPageTest, JoiningNeedsTheAddressAndTheCode) {
    struct Case {
        std::string typed;
        const char* said; // nullptr: the page goes on to join
    } cases[] = {
        {"\n", "Type in the address of the host."},
        {"example.org\n", "Type in the host's join code."},
        {"example.org\tk7qf2m\t\b\b\b\b\n", "The port is a number from 1 to 65535."},
        {"example.org\tk7qf2m\n", nullptr},
    };
    for (const Case& c : cases) {
        NetworkPage page;
        type(page, c.typed);
        EXPECT_EQ(page.finished(), c.said == nullptr) << c.typed;
        EXPECT_EQ(page.said(), c.said ? c.said : "") << c.typed;
    }
}

// The code fields take letters and digits only, up to the longest code, in upper case as the host
// shows them. The host's starts with a code made up, which the host may change or empty (the war
// then gets one made up). Tab goes from the joining side's last field to the host's code.
TEST_F(NetworkPageTest, TheCodesAreLettersAndDigitsInUpperCase) {
    const std::string emptied(net::maxCodeLength, '\b');
    struct Case {
        std::string typed;
        NetworkPage::Choice choice;
        std::string code;
    } cases[] = {
        {"host\tk7-qf 2m!.\xc3\x84\x1b\n", NetworkPage::Choice::Join, "K7QF2M"},
        {"host\tabcdefghij0123456789\n", NetworkPage::Choice::Join, "ABCDEFGHIJ012345"},
        {"\t\t\t" + emptied + "fort\n", NetworkPage::Choice::Host, "FORT"},
        {"\t\t\t" + emptied + "\n", NetworkPage::Choice::Host, ""},
    };
    for (const Case& c : cases) {
        NetworkPage page;
        type(page, c.typed);
        ASSERT_TRUE(page.finished()) << c.typed << ": " << page.said();
        EXPECT_EQ(page.choice(), c.choice) << c.typed;
        EXPECT_EQ(page.code(), c.code) << c.typed;
    }
    NetworkPage page;
    type(page, "\t\t\t\n");
    ASSERT_TRUE(page.finished());
    EXPECT_TRUE(net::validCode(page.code())) << "made up: " << page.code();
}

// Watch, beside Join, takes the same address, code and port, and needs the host's code as joining does.
TEST_F(NetworkPageTest, WatchingTakesTheJoiningSidesFields) {
    for (const bool withCode : {true, false}) {
        NetworkPage page;
        type(page, withCode ? "example.org\tk7qf2m\t\b\b\b\b7781" : "example.org");
        mouse_x = 680;
        mouse_y = 440;
        for (const int button : {1, 0, 0})
            if (!page.finished()) {
                mouse_b = button;
                tickCount = 2; // the page reads the pointer once a tick
                page.step();
            }
        ASSERT_EQ(page.finished(), withCode) << page.said();
        if (!withCode) {
            EXPECT_EQ(page.said(), "Type in the host's join code.");
            continue;
        }
        EXPECT_EQ(page.choice(), NetworkPage::Choice::Watch);
        EXPECT_EQ(page.address(), "example.org");
        EXPECT_EQ(page.code(), "K7QF2M");
        EXPECT_EQ(page.port(), 7781);
    }
}

// A host's name is looked up while the waiting screen goes on drawing; one that cannot be found is
// told in a notice as a refusal is, once the screen has been up.
TEST_F(NetworkPageTest, AHostsNameIsLookedUpWhileTheWaitingScreenDraws) {
    BoxLog boxes;
    scriptBoxes(boxes);
    int passes = 0; // of the waiting screen, before the notice
    const auto start = std::chrono::steady_clock::now();
    seam::idle = [&] {
        if (boxes.messages.empty()) ++passes;
        tickCount = 1;
        // A lookup that never ends leaves the screen, and the test fails on the missing notice.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) press(KEY_ESC);
        usleep(1000);
    };
    joinWar("no-such-host.invalid", 7780, "K7QF");
    seam::idle = nullptr;
    ASSERT_EQ(boxes.messages.size(), 1u) << "no word that the name cannot be found";
    EXPECT_FALSE(boxes.messages[0].empty());
    EXPECT_GT(passes, 0) << "the notice came before the waiting screen was drawn: " << boxes.messages[0];
}

// The host's side lists this machine's addresses where the joining side takes the host's.
TEST_F(NetworkPageTest, TheHostsSideShowsThisMachinesAddresses) {
    NetworkPage page;
    ASSERT_FALSE(page.addresses().empty());
    EXPECT_EQ(page.addresses().back(), "127.0.0.1") << "the loopback address comes last";
    page.draw();
    int ink = 0;
    for (int y = 254; y < 270; ++y)
        for (int x = 176; x < 366; ++x)
            ink += pixelAt(screen, x, y) == Rgb{99, 36, 16};
    EXPECT_GT(ink, 20) << "no address drawn beside \"Address\"";
}
} // namespace
