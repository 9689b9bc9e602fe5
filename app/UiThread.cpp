// UiThread.cpp — posting to the toolkit's queue and waiting with a way out.
#include "app/UiThread.h"

#include <chrono>
#include <future>
#include <memory>

#include "vornui/native/MessageLoop.h"

bool UiThreadGate::Run(std::function<void()> task) {
    if (closed_) return false;
    if (VornUI::native::IsUiThread()) {
        task();
        return true;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    VornUI::native::PostTask([this, task = std::move(task), done] {
        // Close runs on this thread too, so a task that starts here finishes before any Close.
        if (!closed_) task();
        done->set_value();
    });
    // Wake now and then to notice a closed gate; the task itself is not cancelled.
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (closed_) return false;
    }
    return true;
}

void UiThreadGate::Post(std::function<void()> task) {
    if (closed_) return;
    VornUI::native::PostTask([this, task = std::move(task)] {
        if (!closed_) task();
    });
}

void UiThreadGate::Close() {
    closed_ = true;
}
