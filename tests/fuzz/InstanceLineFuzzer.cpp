// Fuzz target: the request lines a second instance (or any process of the user) sends to the
// running one. The input is cut into lines as the listener cuts them; each line must be handled
// exactly when a reading of our own accepts it: "activate", "message <message> <wParam> <lParam>"
// with decimal numbers in range, or a registered verb with its arguments.
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "FuzzSupport.h"
#include "platform/SingleInstance.h"

namespace {

// One call of a handler: which, with its numbers or arguments.
struct Call {
    explicit Call(std::string what, uint64_t message = 0, uint64_t wParam = 0, int64_t lParam = 0,
                  std::string arguments = {})
        : what(std::move(what)),
          message(message),
          wParam(wParam),
          lParam(lParam),
          arguments(std::move(arguments)) {}
    std::string what;
    uint64_t message, wParam;
    int64_t lParam;
    std::string arguments;
    bool operator==(const Call&) const = default;
};

// Digits only, at most 20 of them (the listener reads no longer numbers, leading zeros or not).
bool Digits(const std::string& token) {
    if (token.empty() || token.size() > 20) return false;
    for (char c : token)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<uint64_t> Unsigned(const std::string& token, uint64_t max) {
    if (!Digits(token)) return std::nullopt;
    errno = 0;
    const unsigned long long value = std::strtoull(token.c_str(), nullptr, 10);
    if (errno == ERANGE || value > max) return std::nullopt;
    return value;
}

std::optional<int64_t> Signed(const std::string& token) {
    const bool negative = !token.empty() && token[0] == '-';
    if (!Digits(negative ? token.substr(1) : token)) return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(token.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return value;
}

// What the line should do, read our own way; nothing for a line to refuse.
std::optional<Call> Expected(const std::string& line) {
    if (line == "activate") return Call{"activate"};
    if (line.rfind("message ", 0) == 0) {
        std::vector<std::string> tokens;
        size_t start = 0;
        for (size_t space; (space = line.find(' ', start)) != std::string::npos; start = space + 1)
            tokens.push_back(line.substr(start, space - start));
        tokens.push_back(line.substr(start));
        if (tokens.size() == 4) {
            const auto message = Unsigned(tokens[1], UINT32_MAX);
            const auto wParam = Unsigned(tokens[2], UINT64_MAX);
            const auto lParam = Signed(tokens[3]);
            if (!message || !wParam || !lParam) return std::nullopt;
            return Call{"message", *message, *wParam, *lParam};
        }
    }
    // The longest registered verb that is the line or its first words.
    for (const std::string verb : {"virtual unplug", "virtual plug", "virtual"}) {
        if (line == verb) return Call{verb};
        if (line.rfind(verb + " ", 0) == 0)
            return Call{verb, 0, 0, 0, line.substr(verb.size() + 1)};
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The guard is never acquired: only its line handling runs, in this thread.
    static SingleInstance guard(L"Tessarin", ScratchFolder());
    static std::vector<Call> calls;
    static const bool ready = [] {
        guard.SetActivateHandler([] { calls.emplace_back("activate"); });
        guard.SetMessageHandler([](uint32_t message, uint64_t wParam, int64_t lParam) {
            calls.emplace_back("message", message, wParam, lParam);
            return true;
        });
        for (const std::string verb : {"virtual plug", "virtual unplug", "virtual"}) {
            guard.RegisterVerb(verb, [verb](const std::string& arguments) {
                calls.emplace_back(verb, 0, 0, 0, arguments);
            });
        }
        // Reserved and empty verbs are refused.
        FUZZ_CHECK(!guard.RegisterVerb("", [](const std::string&) {}));
        FUZZ_CHECK(!guard.RegisterVerb("activate", [](const std::string&) {}));
        FUZZ_CHECK(!guard.RegisterVerb("message", [](const std::string&) {}));
        return true;
    }();
    (void)ready;

    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();

        calls.clear();
        const bool handled = guard.HandleLine(line);
        const std::optional<Call> expected = Expected(line);
        FUZZ_CHECK(handled == expected.has_value(), "line \"" + line + "\"");
        FUZZ_CHECK(calls.size() == (handled ? 1u : 0u), "line \"" + line + "\"");
        if (handled) FUZZ_CHECK(calls.front() == *expected, "line \"" + line + "\"");
    }
    return 0;
}
