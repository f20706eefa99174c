/*
 * Tests ProcessorRegistry's dispatch, which reads the command from a packet's header, finds that
 * command's processor in the map given at construction, and returns the processor's verdict on
 * whether to keep the connection. An unknown command or a packet shorter than its header is logged
 * and counts as kept. A std::exception thrown by a processor is shown in an error box, logged and
 * counted as handled, while any other exception passes through. The fakes record what was logged,
 * what was shown and which commands reached a processor.
 */
#include "protocol/processor_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/packet_header.h"

namespace {

struct RecordingLog : tekna::Logger {
    std::vector<std::string> lines;
    void write(const std::string& line) override { lines.push_back(line); }
};

// confirm always answers false; these tests only check showMessage.
struct RecordingMessages : tekna::MessageBoxPort {
    struct Shown {
        std::string text;
        tekna::MessageCaption caption;
        tekna::MessageIcon icon;
    };
    std::vector<Shown> shown;
    void showMessage(std::string_view text, tekna::MessageCaption caption,
                     tekna::MessageIcon icon) override {
        shown.push_back({std::string(text), caption, icon});
    }
    bool confirm(std::string_view, tekna::MessageCaption, tekna::MessageIcon) override {
        return false;
    }
};

// What a processor sees of the connection; the chat client supplies its own.
struct FakeConnection {
    // Commands in the order they reached a processor.
    std::vector<uint16_t> handled;
};

using Registry = ProcessorRegistry<FakeConnection>;

enum class Behaviour { Keep, End, ThrowStandard, ThrowOther };

class FakeProcessor : public Registry::Processor {
  public:
    explicit FakeProcessor(Behaviour behaviour) : behaviour_(behaviour) {}
    // Records the command before acting, so even a throwing processor leaves its command behind.
    bool process(FakeConnection& connection, std::span<const uint8_t> packet) override {
        connection.handled.push_back(PacketHeader::read(packet.data()).command);
        switch (behaviour_) {
            case Behaviour::Keep:
                return true;
            case Behaviour::End:
                return false;
            case Behaviour::ThrowStandard:
                throw std::runtime_error("没有这个房间");
            case Behaviour::ThrowOther:
                throw 42;
        }
        return true;
    }

  private:
    Behaviour behaviour_;
};

class ProcessorRegistryTest : public ::testing::Test {
  protected:
    // registry_ is declared after log_ and messages_, so both exist by the time the registry is
    // built with them.
    ProcessorRegistryTest() : registry_(makeProcessors(), messages_) { registry_.setLog(&log_); }

    // One command for each behaviour; 0xFFFF is the largest command a uint16_t can hold.
    static Registry::ProcessorMap makeProcessors() {
        Registry::ProcessorMap processors;
        processors.emplace(1, std::make_unique<FakeProcessor>(Behaviour::Keep));
        processors.emplace(20, std::make_unique<FakeProcessor>(Behaviour::End));
        processors.emplace(9, std::make_unique<FakeProcessor>(Behaviour::ThrowStandard));
        processors.emplace(0xFFFF, std::make_unique<FakeProcessor>(Behaviour::ThrowOther));
        return processors;
    }

    bool dispatch(uint16_t command, size_t bodySize = 0) {
        const auto packet = makePacket(command, bodySize);
        return registry_.dispatch(connection_, packet);
    }

    RecordingLog log_;
    RecordingMessages messages_;
    FakeConnection connection_;
    Registry registry_;
};

TEST_F(ProcessorRegistryTest, ReturnsTheVerdictOfTheProcessorForItsCommand) {
    EXPECT_TRUE(dispatch(1, 8));
    EXPECT_FALSE(dispatch(20));
    EXPECT_EQ(connection_.handled, (std::vector<uint16_t>{1, 20}));
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(messages_.shown.empty());
}

// No processor is registered for 999.
TEST_F(ProcessorRegistryTest, UnknownCommandIsLoggedAndKeepsTheConnection) {
    EXPECT_TRUE(dispatch(999));
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find("\t未知数据包：#999\r\n"), std::string::npos);
    EXPECT_TRUE(connection_.handled.empty());

    EXPECT_TRUE(dispatch(1));  // the next packet is still handled
    EXPECT_EQ(connection_.handled, (std::vector<uint16_t>{1}));
}

// The exception's text becomes both the box text and the log line, and the packet counts as
// handled.
TEST_F(ProcessorRegistryTest, StandardExceptionIsShownLoggedAndCountsAsHandled) {
    EXPECT_TRUE(dispatch(9));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "没有这个房间");
    EXPECT_EQ(messages_.shown[0].caption, tekna::MessageCaption::Error);
    EXPECT_EQ(messages_.shown[0].icon, tekna::MessageIcon::Error);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find("\t没有这个房间\r\n"), std::string::npos);
}

// An int is not a std::exception, so no box is shown and it reaches the caller.
TEST_F(ProcessorRegistryTest, OtherExceptionsPassThrough) {
    EXPECT_THROW(dispatch(0xFFFF), int);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ProcessorRegistryTest, PacketShorterThanItsHeaderReachesNoProcessor) {
    // Six bytes, fewer than a header needs: one log line, no processor, and the connection is
    // kept.
    const std::vector<uint8_t> packet{24, 0, 0, 0, 1, 0};
    EXPECT_TRUE(registry_.dispatch(connection_, packet));
    EXPECT_TRUE(connection_.handled.empty());
    EXPECT_EQ(log_.lines.size(), 1u);
}

// With a null log, both the unknown-command path and the exception path still work, and the box is
// still shown.
TEST_F(ProcessorRegistryTest, WorksWithoutALog) {
    registry_.setLog(nullptr);
    EXPECT_TRUE(dispatch(999));
    EXPECT_TRUE(dispatch(9));
    EXPECT_EQ(messages_.shown.size(), 1u);
}

}  // namespace
