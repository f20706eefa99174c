/*
 * Implements the out-of-line parts of the test fakes: table lookups for the resolver, stripping of
 * recorded log lines, and the ClientRig that builds a ChatClient on the fakes in its own temporary
 * folder. The rig replaces the client's log opener, so the RecordingLog owned by the client can
 * also be reached through `log`.
 */
#include "fake_windows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>

#include "protocol/commands/commands.h"

namespace fakes {

// A name missing from the table gives nullopt. A value that inet_pton cannot parse leaves the zero
// address.
std::optional<in_addr> FakeResolver::resolve(const std::string& host) const {
    const auto found = table.find(host);
    if (found == table.end()) {
        return std::nullopt;
    }
    in_addr address{};
    ::inet_pton(AF_INET, found->second.c_str(), &address);
    return address;
}

std::vector<std::string> RecordingLog::messages() const {
    const std::lock_guard guard(lock_);
    std::vector<std::string> messages;
    for (const std::string& line : lines_) {
        const size_t tab = line.find('\t');
        const size_t end = line.rfind("\r\n");
        // Takes the text between the first tab and the last CRLF, so "stamp\thello\r\n" gives
        // "hello".
        messages.push_back(line.substr(tab + 1, end - tab - 1));
    }
    return messages;
}

namespace {

std::filesystem::path freshFolder() {
    // The process id keeps parallel test processes apart, and the counter keeps rigs in one
    // process apart. remove_all clears anything left over from an earlier run with the same name.
    static std::atomic<int> counter = 0;
    auto folder =
        std::filesystem::temp_directory_path() /
        ("chat_client_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    return folder;
}

}  // namespace

ClientRig::ClientRig(ChatClientOptions options) : folder(freshFolder()) {
    config = std::make_unique<UserConfig>(folder, fonts);
    // The hook captures the rig, so the rig must outlive the client.
    options.openLog = [this] {
        auto recording = std::make_unique<RecordingLog>();
        log = recording.get();
        return recording;
    };
    client = std::make_unique<ChatClient>(*config, messages, adapters, resolver, options);
}

ClientRig::~ClientRig() {
    // The client is destroyed before the config it was built with, and both are gone before the
    // folder is removed.
    client.reset();
    config.reset();
    std::filesystem::remove_all(folder);
}

void ClientRig::attachWindows(std::shared_ptr<tekna::EventLoop> loop) {
    client->connect(ClientWindows{mainWindow, prompts, std::move(loop)}, identity, "", 1);
}

void ClientRig::logIn(uint32_t chatterId, uint32_t roles) {
    attachWindows();
    client->onWelcome();
    // An ASSERT failure here returns only from logIn, so the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(receive(buildPacket(cmd::LoginAccepted{chatterId, roles})));
}

}  // namespace fakes
