#include "kit/json.h"

#include <cstdint>
#include <cstdio>

namespace kit {

namespace {

constexpr const char* space = " \t\r\n";

// Where the JSON value that starts at `at` ends (one past its last character).
std::size_t value_end(const std::string& json, std::size_t at) {
    // For example, with `{"a":1}` and `at` on the `1`, nothing matches until the `}` at index 6,
    // where depth is 0, so 6 is returned: the end of the number.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = at; i < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            // Skips the escaped character, so `\"` does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
                if (depth == 0) return i + 1;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return i;  // the end of the object or array the value is in
            if (--depth == 0) return i + 1;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    // A value that never closes runs to the end of the text.
    return json.size();
}

void append_utf8(std::string& out, std::uint32_t code) {
    // For example, 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string json_quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

std::optional<std::string> json_unquoted(const std::string& quoted) {
    // The loop below stops before the final quote.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash must be followed by a character other than the closing quote; `"\"` fails
        // here.
        if (++i + 1 >= quoted.size()) return std::nullopt;
        switch (quoted[i]) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case '/': text += '/'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': {
                const auto hex = [&](std::size_t at) -> std::optional<std::uint32_t> {
                    // Four digits must still leave at least the closing quote after them.
                    if (at + 4 >= quoted.size()) return std::nullopt;
                    std::uint32_t code = 0;
                    for (std::size_t k = at; k < at + 4; ++k) {
                        const char h = quoted[k];
                        const int digit = h >= '0' && h <= '9'   ? h - '0'
                                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                                 : -1;
                        if (digit < 0) return std::nullopt;
                        code = code << 4 | static_cast<std::uint32_t>(digit);
                    }
                    return code;
                };
                std::optional<std::uint32_t> code = hex(i + 1);
                if (!code) return std::nullopt;
                // Moves onto the last hex digit; the loop's ++i steps past it.
                i += 4;
                // A character beyond the first 65536 comes as two halves (a surrogate pair).
                if (*code >= 0xD800 && *code < 0xDC00 && i + 2 < quoted.size() && quoted[i + 1] == '\\' &&
                    quoted[i + 2] == 'u') {
                    const std::optional<std::uint32_t> low = hex(i + 3);
                    if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
                    code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    i += 6;
                }
                append_utf8(text, *code);
                break;
            }
            // Any other escape letter makes the text no JSON string.
            default: return std::nullopt;
        }
    }
    return text;
}

std::optional<std::string> json_member(const std::string& object, const std::string& key) {
    // The key in the object must be escaped exactly as json_quoted writes it to match.
    const std::string wanted = json_quoted(key);
    std::size_t at = object.find_first_not_of(space);
    if (at == std::string::npos || object[at] != '{') return std::nullopt;
    ++at;
    for (;;) {
        at = object.find_first_not_of(space, at);
        if (at == std::string::npos || object[at] != '"') return std::nullopt;
        const std::size_t key_end = value_end(object, at);
        const bool found = object.compare(at, key_end - at, wanted) == 0;
        at = object.find_first_not_of(space, key_end);
        if (at == std::string::npos || object[at] != ':') return std::nullopt;
        const std::size_t value = object.find_first_not_of(space, at + 1);
        if (value == std::string::npos) return std::nullopt;
        const std::size_t end = value_end(object, value);
        // A value that starts at `,` or `}` is missing.
        if (end == value) return std::nullopt;
        if (found) {
            // The end of a number or literal is the following `,` or `}`, so trailing spaces are
            // trimmed off.
            const std::size_t last = object.find_last_not_of(space, end - 1);
            return object.substr(value, last + 1 - value);
        }
        at = object.find_first_not_of(space, end);
        // Only a comma goes on to the next member; reaching `}` means the key is not a top-level
        // member.
        if (at == std::string::npos || object[at] != ',') return std::nullopt;
        ++at;
    }
}

}  // namespace kit
