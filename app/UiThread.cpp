// UiThread.cpp — posting to the toolkit's queue, and waiting for it with a way out.
#include "app/UiThread.h"

#include <condition_variable>
#include <mutex>

#include "vornui/native/MessageLoop.h"

struct UiThreadGate::State {
    std::mutex lock;                  // guards closed and the outcome of every waiting Run
    std::condition_variable changed;  // a waited-for task finished, or the gate closed
    bool closed = false;

    bool Closed() {
        std::lock_guard guard(lock);
        return closed;
    }
};

namespace {

/// How one Run ended, shared between the waiting caller and its task. Guarded by the gate's lock.
struct Outcome {
    bool finished = false;
    bool ran = false;
};

}  // namespace

UiThreadGate::UiThreadGate() : state_(std::make_shared<State>()) {}

UiThreadGate::~UiThreadGate() {
    Close();
}

bool UiThreadGate::Run(std::function<void()> task) {
    if (IsClosed()) return false;
    if (VornUI::native::IsUiThread()) {
        task();
        return true;
    }
    auto outcome = std::make_shared<Outcome>();
    VornUI::native::PostTask([state = state_, task = std::move(task), outcome] {
        // Close runs on this thread too, so a task that starts here finishes before any Close.
        const bool run = !state->Closed();
        if (run) task();
        std::lock_guard guard(state->lock);
        outcome->finished = true;
        outcome->ran = run;
        state->changed.notify_all();
    });
    std::unique_lock guard(state_->lock);
    state_->changed.wait(guard, [&] { return outcome->finished || state_->closed; });
    return outcome->ran;
}

void UiThreadGate::Post(std::function<void()> task) {
    if (IsClosed()) return;
    VornUI::native::PostTask([state = state_, task = std::move(task)] {
        if (!state->Closed()) task();
    });
}

void UiThreadGate::Close() {
    std::lock_guard guard(state_->lock);
    state_->closed = true;
    state_->changed.notify_all();
}

bool UiThreadGate::IsClosed() const {
    return state_->Closed();
}
