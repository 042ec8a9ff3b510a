#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/websocket.h"

namespace kit {

// Chromium's DevTools protocol on its debugging port on 127.0.0.1, for what XTest cannot do
// (a finger on the screen) and for asking the page itself. Throws std::runtime_error when the
// browser does not answer in time or answers with an error.
class DevTools {
public:
    // Connects to the page that the browser listening on `port` shows.
    explicit DevTools(int port);
    ~DevTools();
    DevTools(const DevTools&) = delete;
    DevTools& operator=(const DevTools&) = delete;

    // Runs `method` with `params` (a JSON object) and returns the reply's "result" object as
    // JSON text.
    std::string call(const std::string& method, const std::string& params = "{}");
    // Runs all of `commands`, sent at once (WebSocket::commands), and returns their results.
    std::vector<std::string> call_at_once(const std::vector<WebSocket::Command>& commands);
    // The value of the JavaScript `expression` in the page, as JSON text; a promise's once it settles.
    std::string evaluate(const std::string& expression);

private:
    std::unique_ptr<WebSocket> socket_;
};

}  // namespace kit
