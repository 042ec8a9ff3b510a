/*
 * Connects the kit to the page Chromium shows, over its DevTools protocol. The constructor reads
 * the port's target list and opens one WebSocket on the page's debugger path; `call`,
 * `call_at_once` and `evaluate` all send through that socket. `evaluate` wraps Runtime.evaluate
 * and returns the result's value as JSON text.
 */
#include "kit/devtools.h"

#include <regex>
#include <stdexcept>

#include "kit/json.h"
#include "kit/websocket.h"

namespace kit {

namespace {

constexpr const char* protocol = "DevTools";

}  // namespace

DevTools::DevTools(int port) {
    // The page's own address among the browser's targets.
    const std::string list = http_get(protocol, port, "/json/list");
    const std::regex page_target(R"re("type": "page",[^}]*"webSocketDebuggerUrl": "ws://[^/"]+(/[^"]+)")re");
    std::smatch found;
    if (!std::regex_search(list, found, page_target)) throw std::runtime_error("DevTools: the browser shows no page");
    socket_ = std::make_unique<WebSocket>(protocol, port, found[1].str());
}

DevTools::~DevTools() = default;

std::string DevTools::call(const std::string& method, const std::string& params) {
    return socket_->command(method, params);
}

std::vector<std::string> DevTools::call_at_once(const std::vector<WebSocket::Command>& commands) {
    return socket_->commands(commands);
}

std::string DevTools::evaluate(const std::string& expression) {
    const std::string result = call("Runtime.evaluate", R"({"expression":)" + json_quoted(expression) +
                                                            R"(,"returnByValue":true,"awaitPromise":true})");
    // {"result":{"type":...,"value":V}}
    const std::optional<std::string> value = json_member(json_member(result, "result").value_or(""), "value");
    // A reply with no result.value throws with the whole reply, rather than returning an empty
    // value.
    if (!value) throw std::runtime_error("DevTools: " + expression + " gave " + result);
    return *value;
}

}  // namespace kit
