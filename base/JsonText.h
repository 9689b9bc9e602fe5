// JsonText.h — a text as a JSON string literal, for the few JSON files and outputs the program
// writes by hand (the virtual keyboard's state file, the command line's --json output).
#pragma once

#include <string>
#include <string_view>

namespace Tessarin {

/// `text` (UTF-8) quoted and escaped as a JSON string. Any thread.
std::string JsonString(std::string_view text);

}  // namespace Tessarin
