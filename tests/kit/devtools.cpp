#include "kit/devtools.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <regex>
#include <stdexcept>

namespace kit {

namespace {

using Clock = std::chrono::steady_clock;

int connect_local(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("DevTools: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("DevTools: nothing listens on port " + std::to_string(port));
    }
    return fd;
}

void write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) throw std::runtime_error("DevTools: the browser closed the connection");
        done += static_cast<std::size_t>(n);
    }
}

// Waits until `fd` can be read, up to `deadline`.
void await_readable(int fd, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
        throw std::runtime_error("DevTools: the browser did not answer in time");
}

// An HTTP request's whole answer, on a connection of its own. Chromium keeps the connection
// open after its answer: the answer ends where its Content-Length says.
std::string http_get(int port, const std::string& path, Clock::duration timeout) {
    const int fd = connect_local(port);
    std::string answer;
    try {
        write_all(fd, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const Clock::time_point deadline = Clock::now() + timeout;
        const std::regex length("Content-Length: *([0-9]+)", std::regex::icase);
        for (char buffer[4096];;) {
            const std::size_t head_end = answer.find("\r\n\r\n");
            std::smatch found;
            if (head_end != std::string::npos && std::regex_search(answer, found, length) &&
                answer.size() >= head_end + 4 + std::stoul(found[1]))
                break;
            await_readable(fd, deadline);
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return answer;
}

}  // namespace

DevTools::DevTools(int port) {
    // The page's own address among the browser's targets.
    const std::string list = http_get(port, "/json/list", timeout_);
    const std::regex page_target(R"re("type": "page",[^}]*"webSocketDebuggerUrl": "ws://[^/"]+(/[^"]+)")re");
    std::smatch found;
    if (!std::regex_search(list, found, page_target)) throw std::runtime_error("DevTools: the browser shows no page");
    socket_ = connect_local(port);
    // Any key will do: the answer is not checked against it.
    write_all(socket_, "GET " + found[1].str() +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dG9ydmFuZS10ZXN0LWtpdA==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    std::string head;
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        char c = 0;
        read_exactly(&c, 1);
        head += c;
    }
    if (head.find(" 101 ") == std::string::npos)
        throw std::runtime_error("DevTools: the page refused the WebSocket: " + head.substr(0, head.find('\r')));
}

DevTools::~DevTools() {
    if (socket_ >= 0) close(socket_);
}

std::string DevTools::call(const std::string& method, const std::string& params) {
    const int id = next_id_++;
    send_text(R"({"id":)" + std::to_string(id) + R"(,"method":")" + method + R"(","params":)" + params + "}");
    const std::string reply_to = R"({"id":)" + std::to_string(id) + ",";
    for (;;) {
        std::string message;
        try {
            message = read_message();
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(std::string(e.what()) + " to " + method);
        }
        if (message.rfind(reply_to, 0) != 0) continue;  // an event, or an older reply
        const std::size_t result = message.find(R"("result":)");
        if (result == std::string::npos) throw std::runtime_error("DevTools: " + method + " failed: " + message);
        return message.substr(result + 9, message.size() - result - 10);
    }
}

std::string DevTools::evaluate(const std::string& expression) {
    std::string quoted = "\"";
    for (const char c : expression) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c == '\n' ? ' ' : c;
    }
    quoted += '"';
    const std::string result = call("Runtime.evaluate",
                                    R"({"expression":)" + quoted + R"(,"returnByValue":true,"awaitPromise":true})");
    const std::size_t value = result.find(R"("value":)");
    if (value == std::string::npos) throw std::runtime_error("DevTools: " + expression + " gave " + result);
    // {"result":{"type":...,"value":V}}: V up to the two closing braces.
    return result.substr(value + 8, result.size() - value - 10);
}

void DevTools::send_text(const std::string& text) {
    // One final text frame, masked as a client's must be (with a zero mask: the bytes as they are).
    std::string frame(1, static_cast<char>(0x81));
    if (text.size() < 126) {
        frame += static_cast<char>(0x80 | text.size());
    } else {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>((text.size() >> 8) & 0xFF);
        frame += static_cast<char>(text.size() & 0xFF);
    }
    frame.append(4, '\0');
    write_all(socket_, frame + text);
}

std::string DevTools::read_message() {
    std::string message;
    for (bool final = false; !final;) {
        unsigned char head[2];
        read_exactly(reinterpret_cast<char*>(head), 2);
        final = (head[0] & 0x80) != 0;
        std::uint64_t size = head[1] & 0x7F;
        const int extended = size == 126 ? 2 : size == 127 ? 8 : 0;
        if (extended != 0) {
            unsigned char bytes[8];
            read_exactly(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(extended));
            size = 0;
            for (int i = 0; i < extended; ++i) size = size << 8 | bytes[i];
        }
        const std::size_t at = message.size();
        message.resize(at + size);
        read_exactly(message.data() + at, size);
        if ((head[0] & 0x0F) == 0x8) throw std::runtime_error("DevTools: the browser closed the page's connection");
    }
    return message;
}

void DevTools::read_exactly(char* into, std::size_t size) {
    const Clock::time_point deadline = Clock::now() + timeout_;
    for (std::size_t done = 0; done < size;) {
        await_readable(socket_, deadline);
        const ssize_t n = read(socket_, into + done, size - done);
        if (n <= 0) throw std::runtime_error("DevTools: the browser closed the connection");
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace kit
