// The messages' bytes: every kind read back as written, and the bytes the decoder refuses, leaving
// the message it was to fill as it was; what a command from the other machine may be.
#include "support.h"

#include "rules/counts.h"

#include <functional>

namespace {
using net::Message;
using net::MessageKind;

// One message of each kind, its fields filled.
std::vector<Message> everyKind() {
    War war;
    net::WarOffer offer = nettest::newWar(war, "MicroZem");
    recordCommand(offer.record, Command::select(3, 4), war);
    playCommand(war, Command::endTurn());
    recordCommand(offer.record, Command::endTurn(), war);
    offer.note = {2, 0x00, 0x28, 0x6B, 0xEE, 5, 7, 0, 0, 0};

    // The refusal test takes its messages from this list by position (good[3] is the War, good[9]
    // the Code), so the order must stay as it is.
    std::vector<Message> messages(12);
    messages[0].kind = MessageKind::Hello;
    messages[0].protocol = 1;
    messages[0].text = "Dravik 1.0";
    // Welcome is Hello with only the kind changed, so both carry the same protocol number and
    // version text.
    messages[1] = messages[0];
    messages[1].kind = MessageKind::Welcome;
    messages[2].kind = MessageKind::Refusal;
    messages[2].text = "This war already has two players.";
    messages[3].kind = MessageKind::War;
    messages[3].epoch = 3;
    messages[3].offer = offer;
    messages[4].kind = MessageKind::Commands;
    messages[4].epoch = 3;
    messages[4].index = 300;
    messages[4].commands = {Command::select(0, 19), Command::step(0, -1), Command::attack(5, 6),
                            Command::buy(6),        Command::endTurn(),   Command::halt()};
    messages[5].kind = MessageKind::Digest;
    messages[5].epoch = 1;
    messages[5].endTurn = 41;
    // The last day allowed; latestDay + 1 is refused below.
    messages[5].day = latestDay;
    messages[5].digest = 0xFEDCBA9876543210ull;
    messages[6].kind = MessageKind::Leave;
    messages[7].kind = MessageKind::Finish;
    messages[8].kind = MessageKind::Note;
    messages[8].note = {4, 1, 6, 'g', 'r', 'e', 'e', 'd', 'y', 12, 0, 0x80, 0x94, 0xEB, 0xDC, 0x03};
    messages[9].kind = MessageKind::Code;
    // Sixteen characters, lower case included: the round trip compares the text whole, and one
    // more character makes the code too long.
    messages[9].text = "w4rZ0123456789AB";
    messages[10].kind = MessageKind::Watch;
    messages[10].text = "W4R";
    messages[11].kind = MessageKind::Watching;
    // Eight watchers pass while nine are refused below.
    messages[11].watchers = 8;
    return messages;
}

bool decodes(const std::vector<uint8_t>& bytes, Message& message) {
    return net::decodeMessage(bytes.data(), bytes.size(), message);
}

TEST(Messages, EveryKindReadsBackAsWrittenAndNotWithAByteMoreOrLess) {
    for (const Message& message : everyKind()) {
        const std::vector<uint8_t> bytes = net::encodeMessage(message);
        const int kind = static_cast<int>(message.kind);
        // The first byte of every encoding is the kind's number.
        EXPECT_EQ(bytes[0], kind);
        Message read;
        ASSERT_TRUE(decodes(bytes, read)) << "kind " << kind;
        EXPECT_EQ(read, message) << "kind " << kind;
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(decodes(longer, read)) << "kind " << kind << " with a byte left over";
        // A Leave is a single byte, as the "a leave with a byte" case shows; cutting it would
        // leave no bytes, which the refusal test covers as "nothing".
        if (bytes.size() > 1) {
            const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
            EXPECT_FALSE(decodes(shorter, read)) << "kind " << kind << " cut short";
        }
    }
}

TEST(Messages, TheDecoderRefusesWhatIsNotAMessageAndChangesNothing) {
    const std::vector<Message> good = everyKind();
    auto bytesOf = [&](int which, const std::function<void(Message&)>& change) {
        Message message = good[which];
        change(message);
        return net::encodeMessage(message);
    };
    // The War message is encoded unchanged and then damaged only in its last byte, so its refusal
    // can come only from the record's check.
    std::vector<uint8_t> endedWar = bytesOf(3, [](Message&) {});
    endedWar.back() ^= 1; // the record's checksum
    // One byte over the limit, with the War kind in front and zeros after, is refused for its
    // size.
    std::vector<uint8_t> tooLong(net::maxMessageSize + 1, 0);
    tooLong[0] = static_cast<uint8_t>(MessageKind::War);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"kind 0", {0}},
        {"kind 11", {11, 0, 0}},
        {"a code too long", bytesOf(9, [](Message& m) { m.text += "C"; })},
        {"a code with a space", bytesOf(9, [](Message& m) { m.text = "W4R 2"; })},
        {"a code with a NUL", bytesOf(9, [](Message& m) { m.text = std::string("W4R\0", 4); })},
        {"kind 13", {13, 0}},
        {"more watchers than a war takes", bytesOf(11, [](Message& m) { m.watchers = 9; })},
        {"kind 255", {255}},
        {"a leave with a byte", {7, 0}},
        {"no version text", bytesOf(0, [](Message& m) { m.text.clear(); })},
        {"a control character in a version", bytesOf(0, [](Message& m) { m.text = "Dravik\n1.0"; })},
        {"a version too long", bytesOf(1, [](Message& m) { m.text.assign(net::maxVersionText + 1, 'x'); })},
        {"an empty refusal", bytesOf(2, [](Message& m) { m.text.clear(); })},
        {"epoch 0", bytesOf(4, [](Message& m) { m.epoch = 0; })},
        {"no commands", bytesOf(4, [](Message& m) { m.commands.clear(); })},
        {"more commands than a message carries",
         bytesOf(4, [](Message& m) { m.commands.assign(net::maxCommandsPerMessage + 1, Command::park()); })},
        {"a command the game does not know", {5, 1, 0, 1, 0x0C}},
        {"a number of six bytes", {5, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0, 1, 3}},
        {"day 0", bytesOf(5, [](Message& m) { m.day = 0; })},
        {"a day past the last", bytesOf(5, [](Message& m) { m.day = latestDay + 1; })},
        {"EndTurn 0", bytesOf(5, [](Message& m) { m.endTurn = 0; })},
        {"a war for side 2", bytesOf(3, [](Message& m) { m.offer.remoteSide = 2; })},
        {"a war's note too long",
         bytesOf(3, [](Message& m) { m.offer.note.assign(net::maxNoteSize + 1, 0); })},
        {"a damaged record", endedWar},
        {"a war with no record", {4, 1, 1, 0}},
        {"a note too long", bytesOf(8, [](Message& m) { m.note.assign(net::maxNoteSize + 1, 0); })},
        {"longer than any message", tooLong},
    };
    for (const auto& c : cases) {
        // Every case fills a copy of the War message, so a decoder that wrote any field before
        // refusing, whatever kind it read, leaves it different from good[3].
        Message message = good[3];
        EXPECT_FALSE(decodes(c.bytes, message)) << c.name;
        EXPECT_EQ(message, good[3]) << c.name << ": the message was changed";
    }
}

// A record still going on and one that ended with Left on day 1 must both encode and decode.
TEST(Messages, AWarStillGoingOnTravelsAndSoDoesOneThatEnded) {
    Message message = everyKind()[3];
    ASSERT_EQ(message.offer.record.end, RecordEnd::GoingOn);
    Message read;
    ASSERT_TRUE(decodes(net::encodeMessage(message), read));
    message.offer.record.end = RecordEnd::Left;
    // The ended record is given its end day as well; after reading, only the end kind is compared.
    message.offer.record.endDay = 1;
    ASSERT_TRUE(decodes(net::encodeMessage(message), read));
    EXPECT_EQ(read.offer.record.end, RecordEnd::Left);
}

TEST(Messages, ACommandFromTheOtherMachineIsOneTheGamesPlayersGive) {
    War war;
    nettest::newWar(war, "MicroZem");
    // The board's size bounds select and attack: the last column is width - 1, and width itself
    // lies off the board.
    const int width = war.board->width(), height = war.board->height();
    // A step moves one square along one axis only: (1, 0) and (0, -1) fit, while a diagonal, two
    // squares, no move or a huge value do not. The gifts and leave are commands too, yet none of
    // them fits.
    const struct {
        Command command;
        bool fits;
    } cases[] = {
        {Command::select(0, 0), true},
        {Command::select(width - 1, height - 1), true},
        {Command::select(width, 0), false},
        {Command::select(0, -1), false},
        {Command::attack(-1, 3), false},
        {Command::attack(2, height), false},
        {Command::step(1, 0), true},
        {Command::step(0, -1), true},
        {Command::step(1, 1), false},
        {Command::step(2, 0), false},
        {Command::step(0, 0), false},
        {Command::step(0x7FFFFFFF, 0), false},
        {Command::buy(unitKindCount - 1), true},
        {Command::buy(unitKindCount), false},
        {Command::buy(-1), false},
        {Command::endTurn(), true},
        {Command::halt(), true},
        {Command::giftMoney(), false},
        {Command::giftUnit(0), false},
        {Command::leave(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::commandFits(war, c.command), c.fits) << commandText(c.command);
}

TEST(Messages, AVersionMismatchNamesBothVersions) {
    // Going by the expected sentence, the first argument is this machine's protocol and text, the
    // second the other machine's.
    EXPECT_EQ(net::versionsDiffer({1, "Dravik 1.0"}, {2, "Dravik 1.1"}),
              "The other machine runs Dravik 1.1 (protocol 2); this one runs Dravik 1.0 (protocol 1).");
}
} // namespace
