// The kit's reading and writing of the browsers' JSON messages: a member is found only at the
// top level of its object, past strings and objects that hold the same text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/json.h"

namespace {

using kit::json_member;
using kit::json_quoted;
using kit::json_unquoted;

TEST(JsonMember, IsFoundAtTheTopLevelOnly) {
    struct Case {
        const char* object;
        const char* key;
        std::optional<std::string> member;
    };
    const Case cases[] = {
        {R"({"id":7,"result":{}})", "id", "7"},
        {R"({"id":7,"result":{}})", "result", "{}"},
        // BiDi puts "type" first; a reply's "id" may come anywhere.
        {R"({"type":"success","id":12,"result":{"id":3}})", "id", "12"},
        // An event carries ids only inside its params: it is no reply.
        {R"({"method":"Page.loaded","params":{"id":4,"frame":{"id":4}}})", "id", std::nullopt},
        {R"({"a":"x\",\"id\":5","id":6})", "id", "6"},
        {R"({"a":[{"id":1},"}"],"id" : "two" })", "id", R"("two")"},
        {R"( { "result" : { "result" : {"type":"string","value":"0 0 1"} } } )", "result",
         R"({ "result" : {"type":"string","value":"0 0 1"} })"},
        {R"({"value":null})", "value", "null"},
        {R"({})", "id", std::nullopt},
        {R"([{"id":1}])", "id", std::nullopt},
        {R"({"id":})", "id", std::nullopt},
        {"", "id", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(json_member(c.object, c.key), c.member) << "member " << c.key << " of " << c.object;
}

TEST(JsonString, GoesThereAndBack) {
    const std::string texts[] = {"", "plain", "a \"quoted\" back\\slash", "line\nbreak\ttab", "caf\xc3\xa9"};
    for (const std::string& text : texts) EXPECT_EQ(json_unquoted(json_quoted(text)), text) << json_quoted(text);
    EXPECT_EQ(json_quoted("a\"b\n"), R"("a\"b\u000a")");
}

TEST(JsonString, ReadsEveryEscape) {
    struct Case {
        const char* quoted;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {R"("[\"torvane\",\"x\"]")", R"(["torvane","x"])"},
        {R"("\/\b\f\r\t")", "/\b\f\r\t"},
        {R"("\u00e9\u20ac")", "\xc3\xa9\xe2\x82\xac"},
        {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},  // a pair of halves: one character
        {R"("\x")", std::nullopt},
        {R"("\u12")", std::nullopt},
        {R"("open)", std::nullopt},
        {"42", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(json_unquoted(c.quoted), c.text) << c.quoted;
}

}  // namespace
