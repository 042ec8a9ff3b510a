#pragma once

#include <chrono>
#include <string>

namespace kit {

// Chromium's DevTools protocol on its debugging port on 127.0.0.1, for what XTest cannot do
// (a finger on the screen) and for asking the page itself: enough of a WebSocket client to
// send one page commands and read their results. Throws std::runtime_error when the browser
// does not answer in time or answers with an error.
class DevTools {
public:
    // Connects to the page that the browser listening on `port` shows.
    explicit DevTools(int port);
    ~DevTools();
    DevTools(const DevTools&) = delete;
    DevTools& operator=(const DevTools&) = delete;

    // Runs `method` with `params` (a JSON object) and returns the reply's "result" object as
    // JSON text. Events that come meanwhile are passed over.
    std::string call(const std::string& method, const std::string& params = "{}");
    // The value of the JavaScript `expression` in the page, as JSON text; a promise's once it settles.
    std::string evaluate(const std::string& expression);

private:
    void send_text(const std::string& text);
    std::string read_message();
    void read_exactly(char* into, std::size_t size);

    int socket_ = -1;
    int next_id_ = 1;
    // A page takes input only in its turn: at load 14 on two cores a reply was seen to take over 10 s.
    std::chrono::steady_clock::duration timeout_ = std::chrono::seconds(30);
};

}  // namespace kit
