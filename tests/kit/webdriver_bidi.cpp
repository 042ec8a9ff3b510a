#include "kit/webdriver_bidi.h"

#include <regex>
#include <stdexcept>

#include "kit/json.h"
#include "kit/websocket.h"

namespace kit {

namespace {

constexpr const char* protocol = "WebDriver BiDi";

}  // namespace

WebDriverBidi::WebDriverBidi(int port) : socket_(std::make_unique<WebSocket>(protocol, port, "/session")) {
    call("session.new", R"({"capabilities":{}})");
    // The top-level contexts alone: the first is the page's.
    const std::string tree = call("browsingContext.getTree", R"({"maxDepth":0})");
    const std::regex first_context(R"re("context":"([^"]+)")re");
    std::smatch found;
    if (!std::regex_search(tree, found, first_context))
        throw std::runtime_error(std::string(protocol) + ": the browser shows no page: " + tree);
    context_ = found[1];
}

WebDriverBidi::~WebDriverBidi() = default;

std::string WebDriverBidi::call(const std::string& method, const std::string& params) {
    return socket_->command(method, params);
}

std::string WebDriverBidi::evaluate(const std::string& expression) {
    // BiDi gives the value in a form of its own: the page turns it into JSON text itself.
    const std::string as_json = "(async () => JSON.stringify(await (" + expression + ")))()";
    const std::string result = call("script.evaluate", R"({"expression":)" + json_quoted(as_json) +
                                                           R"(,"target":{"context":)" + json_quoted(context_) +
                                                           R"(},"awaitPromise":true})");
    // {"type":"success","result":{"type":"string","value":"JSON text"}}, or an exception.
    const std::optional<std::string> value =
        json_unquoted(json_member(json_member(result, "result").value_or(""), "value").value_or(""));
    if (json_member(result, "type") != R"("success")" || !value)
        throw std::runtime_error(std::string(protocol) + ": " + expression + " gave " + result);
    return *value;
}

}  // namespace kit
