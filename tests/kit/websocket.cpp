#include "kit/websocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <stdexcept>

#include "kit/json.h"

namespace kit {

namespace {

using Clock = WebSocket::Clock;

int connect_local(const std::string& protocol, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(protocol + ": no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The descriptor is closed before throwing, as no caller receives it.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error(protocol + ": nothing listens on port " + std::to_string(port));
    }
    return fd;
}

void write_all(const std::string& protocol, int fd, const std::string& bytes) {
    // Loops over short writes; a write of zero or an error counts as a closed connection.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) throw std::runtime_error(protocol + ": the browser closed the connection");
        done += static_cast<std::size_t>(n);
    }
}

// Waits until `fd` can be read, up to `deadline`.
void await_readable(const std::string& protocol, int fd, Clock::time_point deadline) {
    // A deadline less than a millisecond away rounds to 0 and counts as passed; poll returning 0
    // (timed out) or -1 also throws.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
        throw std::runtime_error(protocol + ": the browser did not answer in time");
}

}  // namespace

// Returns the whole answer, head included.
std::string http_get(const std::string& protocol, int port, const std::string& path) {
    // Chromium keeps the connection open after its answer: the answer ends where its
    // Content-Length says.
    const int fd = connect_local(protocol, port);
    std::string answer;
    try {
        write_all(protocol, fd, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // One deadline for the whole answer, not one per read.
        const Clock::time_point deadline = Clock::now() + WebSocket::timeout;
        const std::regex length("Content-Length: *([0-9]+)", std::regex::icase);
        for (char buffer[4096];;) {
            const std::size_t head_end = answer.find("\r\n\r\n");
            std::smatch found;
            // With the head ending at 100 and Content-Length 50, the answer is complete at 154
            // bytes; without a Content-Length, reading goes on until the connection closes or the
            // deadline throws.
            if (head_end != std::string::npos && std::regex_search(answer, found, length) &&
                answer.size() >= head_end + 4 + std::stoul(found[1]))
                break;
            await_readable(protocol, fd, deadline);
            const ssize_t n = read(fd, buffer, sizeof buffer);
            // A closed connection ends the answer with whatever has arrived.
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

WebSocket::WebSocket(std::string protocol, int port, const std::string& path)
    : protocol_(std::move(protocol)), socket_(connect_local(protocol_, port)) {
    // Any key will do: the answer is not checked against it. Firefox refuses a WebSocket whose
    // Host lacks the port, and one from a web page's origin (none is given).
    write_all(protocol_, socket_,
              "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: dG9ydmFuZS10ZXN0LWtpdA==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    std::string head;
    // Reads one byte at a time so that no byte after the head, such as the start of a first frame,
    // is taken from the socket.
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        char c = 0;
        read_exactly(&c, 1);
        head += c;
    }
    // 101 is Switching Protocols. The socket is closed here because a constructor that throws
    // never runs the destructor.
    if (head.find(" 101 ") == std::string::npos) {
        close(socket_);
        throw std::runtime_error(protocol_ + ": the browser refused the WebSocket: " + head.substr(0, head.find('\r')));
    }
}

WebSocket::~WebSocket() { close(socket_); }

std::string WebSocket::command(const std::string& method, const std::string& params) {
    return commands({{method, params}}).front();
}

std::vector<std::string> WebSocket::commands(const std::vector<Command>& commands) {
    // Ids run from first to first + n - 1: with next_id_ at 7 and three commands, a reply with id
    // 8 lands at index 1.
    const int first = next_id_;
    for (const Command& c : commands)
        send_text(R"({"id":)" + std::to_string(next_id_++) + R"(,"method":)" + json_quoted(c.method) + R"(,"params":)" +
                  c.params + "}");
    std::vector<std::optional<std::string>> results(commands.size());
    for (std::size_t left = commands.size(); left > 0;) {
        std::string message;
        try {
            message = read_message();
        } catch (const std::runtime_error& e) {
            // Names the first command still without a reply.
            const auto unanswered = std::find(results.begin(), results.end(), std::nullopt) - results.begin();
            throw std::runtime_error(std::string(e.what()) + " to " + commands[unanswered].method);
        }
        const std::optional<std::string> id = json_member(message, "id");
        // A message without an id becomes -1 and is skipped.
        const long index = id ? std::strtol(id->c_str(), nullptr, 10) - first : -1;
        if (index < 0 || index >= static_cast<long>(commands.size()) || results[index])
            continue;  // an event, or an older command's reply
        results[index] = json_member(message, "result");
        // A reply without "result" is an error reply and throws.
        if (!results[index])
            throw std::runtime_error(protocol_ + ": " + commands[index].method + " failed: " + message);
        --left;
    }
    std::vector<std::string> out;
    // Every entry is set here, since the loop ends only when left reaches 0.
    for (std::optional<std::string>& r : results) out.push_back(std::move(*r));
    return out;
}

void WebSocket::send_text(const std::string& text) {
    // One final text frame, masked as a client's must be. Firefox closes the connection on a
    // mask of zeros, which would leave the bytes as they are.
    std::string frame(1, static_cast<char>(0x81));
    if (text.size() < 126) {
        frame += static_cast<char>(0x80 | text.size());
    } else if (text.size() < 0x10000) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>((text.size() >> 8) & 0xFF);
        frame += static_cast<char>(text.size() & 0xFF);
    } else {
        throw std::runtime_error(protocol_ + ": a command of " + std::to_string(text.size()) + " bytes is too long");
    }
    // A fixed mask that is not all zeros.
    static constexpr char mask[4] = {'k', 'i', 't', '!'};
    frame.append(mask, sizeof mask);
    // Each byte i is XORed with mask[i % 4].
    for (std::size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ mask[i % sizeof mask]);
    write_all(protocol_, socket_, frame);
}

std::string WebSocket::read_message() {
    std::string message;
    // Appends the payloads of continuation frames until one carries FIN.
    for (bool final = false; !final;) {
        unsigned char head[2];
        read_exactly(reinterpret_cast<char*>(head), 2);
        final = (head[0] & 0x80) != 0;
        std::uint64_t size = head[1] & 0x7F;
        // Length 126 means 2 more bytes and 127 means 8, big-endian: 126 followed by 0x01 0x2C
        // gives 300.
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
        // A close frame: a status code, then the reason.
        if ((head[0] & 0x0F) == 0x8)
            throw std::runtime_error(protocol_ + ": the browser closed the connection (" +
                                     message.substr(std::min<std::size_t>(at + 2, message.size())) + ")");
    }
    return message;
}

void WebSocket::read_exactly(char* into, std::size_t size) {
    // A fresh deadline for each call, so each byte of the handshake head gets the full timeout.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (std::size_t done = 0; done < size;) {
        await_readable(protocol_, socket_, deadline);
        const ssize_t n = read(socket_, into + done, size - done);
        if (n <= 0) throw std::runtime_error(protocol_ + ": the browser closed the connection");
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace kit
