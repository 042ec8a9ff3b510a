#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace kit {

// A browser's remote-control port on 127.0.0.1, as Chromium's DevTools protocol and WebDriver
// BiDi both use it: commands and their replies as JSON messages over a WebSocket, each command
// {"id":N,"method":M,"params":P} answered by a message with the same "id", holding the command's
// "result" or, in both, no "result" but an "error"; events come between.
// Throws std::runtime_error, naming `protocol`, when the browser does not answer in time, closes
// the connection, or answers with an error.
class WebSocket {
public:
    using Clock = std::chrono::steady_clock;
    // A page takes input only in its turn: at load 14 on two cores a reply was seen to take over 10 s.
    static constexpr Clock::duration timeout = std::chrono::seconds(30);

    // Opens the WebSocket at `path` on `port`.
    WebSocket(std::string protocol, int port, const std::string& path);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    struct Command {
        std::string method;
        std::string params;  // a JSON object
    };
    // Sends `method` with `params` and returns the reply's "result" as JSON text. Events that
    // come meanwhile are passed over.
    std::string command(const std::string& method, const std::string& params);
    // Sends all of `commands` before reading any reply, so that the browser takes them as quickly
    // as it can rather than each after the last one's reply; returns their results in order.
    std::vector<std::string> commands(const std::vector<Command>& commands);
    const std::string& protocol() const { return protocol_; }

private:
    void send_text(const std::string& text);
    std::string read_message();
    void read_exactly(char* into, std::size_t size);

    std::string protocol_;
    int socket_ = -1;
    int next_id_ = 1;
};

// An HTTP request's whole answer from `port`, on a connection of its own.
std::string http_get(const std::string& protocol, int port, const std::string& path);

}  // namespace kit
