#pragma once

#include <memory>
#include <string>

namespace kit {

class WebSocket;

// WebDriver BiDi, as Firefox offers it on its remote debugging port on 127.0.0.1: a session on
// the browser's one page, for a finger on the screen and for asking the page itself. Throws
// std::runtime_error when the browser does not answer in time or answers with an error.
class WebDriverBidi {
public:
    // Starts a session with the browser listening on `port` (Firefox allows one at a time) and
    // finds its page.
    explicit WebDriverBidi(int port);
    ~WebDriverBidi();
    WebDriverBidi(const WebDriverBidi&) = delete;
    WebDriverBidi& operator=(const WebDriverBidi&) = delete;

    // Runs `method` with `params` (a JSON object) and returns the reply's "result" as JSON text.
    std::string call(const std::string& method, const std::string& params = "{}");
    // The page's browsing context, for the commands that act on it.
    const std::string& context() const { return context_; }
    // The value of the JavaScript `expression` in the page, as JSON text; a promise's once it settles.
    std::string evaluate(const std::string& expression);

private:
    std::unique_ptr<WebSocket> socket_;
    std::string context_;
};

}  // namespace kit
