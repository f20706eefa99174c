// chat-server --config <file> [--address 127.0.0.1] [--port 7088]
// The development chat server: serves the chat client's protocol on one address and port until
// SIGINT or SIGTERM. Exit codes: 0 after a clean stop, 1 when the address cannot be used, 2 for a
// bad command line or configuration.
#include <asio.hpp>
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

#include "chat_service.h"
#include "server_config.h"
#include "tcp_server.h"

namespace {

// Prints the problem and the usage to stderr and returns 2, the exit code for a bad command line.
int usage(const std::string& problem) {
    std::cerr << problem
              << "\nusage: chat-server --config <file> [--address 127.0.0.1] "
                 "[--port 7088]\n";
    return 2;
}

std::string signalName(int signal) {
#ifdef _WIN32
    return signal == SIGINT ? "SIGINT" : "SIGTERM";  // Windows has no signal texts
#else
    // strsignal gives the platform's text for the signal number.
    return strsignal(signal);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::string configPath;
    chatserver::TcpServer::Options options;
    // Every option takes exactly one value, so an option given as the last argument, such as a
    // bare --port, is refused. A repeated option overwrites its earlier value.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--config") {
            configPath = value;
        } else if (option == "--address") {
            options.address = value;
        } else if (option == "--port") {
            unsigned port = 0;
            // from_chars must consume the whole value: "70a" stops at 'a' and is refused, while
            // "0" and "70000" parse but fall outside 1 to 65535.
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port == 0 ||
                port > 65535) {
                return usage("--port: expected a number from 1 to 65535");
            }
            options.port = static_cast<uint16_t>(port);
        } else {
            return usage("unknown option " + option);
        }
    }
    if (configPath.empty())
        return usage("--config is required");

    chatserver::ServerConfig config;
    try {
        // The configuration is loaded before any socket is opened, so a bad file exits with 2 and
        // nothing is ever bound.
        config = chatserver::loadServerConfig(configPath);
    } catch (const chatserver::ConfigError& e) {
        std::cerr << configPath << ": " << e.what() << "\n";
        return 2;
    }

    // io.run below is called from this one thread, which matches the concurrency hint of 1.
    asio::io_context io(1);
    chatserver::ChatService service(std::move(config), configPath, chatserver::logToStderr);
    std::unique_ptr<chatserver::TcpServer> server;
    try {
        // A system_error while the server starts listening maps to exit code 1, after the address
        // and port are logged.
        server =
            std::make_unique<chatserver::TcpServer>(io, service, options, chatserver::logToStderr);
    } catch (const std::system_error& e) {
        chatserver::logToStderr("cannot listen on " + options.address + ":" +
                                std::to_string(options.port) + ": " + e.what());
        return 1;
    }
    asio::signal_set signals(io, SIGINT, SIGTERM);
    // An error means the wait was cancelled, and nothing is done. On SIGINT or SIGTERM the server
    // stops, and io.stop makes io.run return, so main reaches exit code 0.
    signals.async_wait([&](asio::error_code error, int signal) {
        if (error)
            return;
        chatserver::logToStderr(std::string("stopping on ") + signalName(signal));
        server->stop();
        io.stop();
    });
    io.run();
    chatserver::logToStderr("stopped");
    return 0;
}
