// TrayIcon.cpp — the tray item, its menu rows and the drawn icon.
#include "app/TrayIcon.h"

#include "app/Language.h"
#include "app/TextNumbers.h"
#include "platform/StatusNotifierItem.h"

namespace {

constexpr std::size_t kTooltipLimit = 127;

std::vector<StatusNotifierItem::MenuRow> MenuRows() {
    return {{TrayIcon::kCommandCloseChoice, LoadText(text::kTrayCloseChoice)},
            {TrayIcon::kCommandExit, LoadText(text::kTrayExit)}};
}

}  // namespace

ProgramIcon ProgramIcon::Draw() {
    ProgramIcon icon;
    constexpr int n = kSize;
    icon.argb.assign(n * n, 0xFF10A8FD);
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) icon.argb[y * n + x] = colour;
    };
    fill(3, 8, 29, 25, 0xFF1A1A1A);  // keyboard body
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column) {
            const int x = 5 + column * 5, y = 10 + row * 4;
            fill(x, y, x + 3, y + 2, 0xFFE0E0E0);
        }
    fill(9, 22, 23, 24, 0xFFE0E0E0);  // space bar
    return icon;
}

TrayIcon::TrayIcon(UiThreadGate& gate, std::function<void()> activate, std::function<void(int)> command)
    : gate_(gate), activate_(std::move(activate)), command_(std::move(command)) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Add(const WideString& tooltip) {
    if (item_ && item_->IsAdded()) return true;
    StatusNotifierItem::Icon icon;
    icon.width = icon.height = ProgramIcon::kSize;
    icon.argb = ProgramIcon::Draw().argb;
    StatusNotifierItem::Callbacks callbacks;
    callbacks.activate = [this] { gate_.Post(activate_); };
    callbacks.command = [this](int command) { gate_.Post([this, command] { command_(command); }); };
    item_ = std::make_unique<StatusNotifierItem>(tooltip, tooltip.substr(0, kTooltipLimit), std::move(icon), MenuRows(),
                                                 std::move(callbacks));
    if (item_->Add()) return true;
    item_.reset();
    return false;
}

void TrayIcon::Remove() {
    if (item_) item_->Remove();
    item_.reset();
}

bool TrayIcon::IsAdded() const { return item_ && item_->IsAdded(); }

void TrayIcon::ApplyTexts() {
    if (item_) item_->SetMenu(MenuRows());
}
