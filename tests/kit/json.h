#pragma once

#include <optional>
#include <string>

namespace kit {

// Just enough JSON for the browsers' remote-control protocols, whose messages the kit writes as
// text and reads by taking out the members it needs.

// `text` as a JSON string, quotes included.
std::string json_quoted(const std::string& text);
// The text of the JSON string `quoted` (quotes included), as UTF-8; nullopt if it is not one.
std::optional<std::string> json_unquoted(const std::string& quoted);
// The JSON text of the member `key` of the JSON object `object`, not of an object inside it;
// nullopt if it has none or is not an object.
std::optional<std::string> json_member(const std::string& object, const std::string& key);

}  // namespace kit
