// ScriptCallLimits.cpp — the caps on arguments and on calls waiting per client.
#include "app/ScriptCallLimits.h"

#include <atomic>

#include "storage/ProfileApplications.h"

namespace script {

struct CallsInFlight::Counts {
    mutable std::mutex lock;  // guards waiting
    std::unordered_map<std::string, int> waiting;

    void Release(const std::string& sender) {
        std::lock_guard guard(lock);
        auto found = waiting.find(sender);
        if (found != waiting.end() && --found->second <= 0) waiting.erase(found);
    }
};

namespace {

/// A reply that frees its sender's place once answered, or when dropped unanswered.
class CountedReply final : public BusReply {
public:
    CountedReply(std::shared_ptr<BusReply> inner, std::shared_ptr<CallsInFlight::Counts> counts)
        : inner_(std::move(inner)), counts_(std::move(counts)) {}
    ~CountedReply() override { Release(); }

    void Return(std::vector<BusValue> values) override {
        inner_->Return(std::move(values));
        Release();
    }
    void Fail(const std::string& name, const std::string& message) override {
        inner_->Fail(name, message);
        Release();
    }
    const std::string& Sender() const override { return inner_->Sender(); }

private:
    void Release() {
        if (!released_.exchange(true)) counts_->Release(inner_->Sender());
    }

    std::shared_ptr<BusReply> inner_;
    std::shared_ptr<CallsInFlight::Counts> counts_;
    std::atomic<bool> released_{false};
};

/// Every text inside `value`, arrays and structures included, is at most `most` bytes.
bool TextsWithin(const BusArgument& value, size_t most) {
    if (value.Text().size() > most) return false;
    for (size_t i = 0; i < value.Count(); ++i)
        if (!TextsWithin(value.Item(i), most)) return false;
    return true;
}

/// Every text inside `value` is at most `most` characters (UTF-8 sequences counted once).
bool CharactersWithin(const BusArgument& value, size_t most) {
    size_t characters = 0;
    for (unsigned char byte : value.Text())
        if ((byte & 0xC0) != 0x80) ++characters;
    if (characters > most) return false;
    for (size_t i = 0; i < value.Count(); ++i)
        if (!CharactersWithin(value.Item(i), most)) return false;
    return true;
}

}  // namespace

std::string OversizedArgument(const std::string& method,
                              const std::vector<BusArgument>& arguments) {
    // Lists are counted before any text in them is read: a list over its cap is refused without
    // a walk through its items.
    if (method == "SetProfileApplications" && arguments.size() == 2 &&
        arguments[1].Count() > profile_apps::kMaxApplications)
        return "more than " + std::to_string(profile_apps::kMaxApplications) +
               " applications for one profile";
    if ((method == "PushFrame" || method == "SetKeyColours") && !arguments.empty() &&
        arguments[0].Count() > kMaxKeyEntries)
        return "more than " + std::to_string(kMaxKeyEntries) + " keys";
    for (const BusArgument& argument : arguments) {
        if (!TextsWithin(argument, kMaxTextBytes))
            return "a text longer than " + std::to_string(kMaxTextBytes) + " bytes";
    }
    const BusArgument* applicationIds = nullptr;
    if (method == "SetProfileApplications" && arguments.size() == 2) applicationIds = &arguments[1];
    if (method == "FocusChanged" && arguments.size() == 1) applicationIds = &arguments[0];
    if (applicationIds && !CharactersWithin(*applicationIds, profile_apps::kMaxIdLength))
        return "an application id longer than 255 characters";
    return {};
}

CallsInFlight::CallsInFlight() : counts_(std::make_shared<Counts>()) {}

std::shared_ptr<BusReply> CallsInFlight::Admit(std::shared_ptr<BusReply> reply) {
    {
        std::lock_guard guard(counts_->lock);
        int& waiting = counts_->waiting[reply->Sender()];
        if (waiting >= kMaxCallsInFlight) return nullptr;
        ++waiting;
    }
    return std::make_shared<CountedReply>(std::move(reply), counts_);
}

int CallsInFlight::Waiting(const std::string& sender) const {
    std::lock_guard guard(counts_->lock);
    auto found = counts_->waiting.find(sender);
    return found == counts_->waiting.end() ? 0 : found->second;
}

}  // namespace script
