// TrayIcon.cpp — the tray item, its menu rows and the drawn icon.
#include "app/TrayIcon.h"

#include <algorithm>

#include "app/Language.h"
#include "app/TextNumbers.h"
#include "base/TextConvert.h"
#include "platform/Folders.h"
#include "platform/StatusNotifierItem.h"
#include "vornui/MRender.h"

namespace {

// Add passes the full tooltip and also this cut copy to the item, and SetTooltip sends only the
// cut form, so an item never receives a tip longer than 127 characters as its short text.
constexpr std::size_t kTooltipLimit = 127;

// The rows are built fresh on each call, so their texts come from LoadText at that moment;
// ApplyTexts relies on this to show a changed language. The close-choice row comes first, then
// exit.
std::vector<StatusNotifierItem::MenuRow> MenuRows() {
    return {{TrayIcon::kCommandCloseChoice, LoadText(text::kTrayCloseChoice)},
            {TrayIcon::kCommandExit, LoadText(text::kTrayExit)}};
}

}  // namespace

ProgramIcon ProgramIcon::Draw() {
    ProgramIcon icon;
    constexpr int n = kSize;
    // Every pixel starts as the opaque accent colour; the fills below overwrite the keyboard
    // parts.
    icon.argb.assign(n * n, 0xFF10A8FD);
    // Fills the half-open rectangle from x0 to x1-1 and y0 to y1-1, with no bounds check, so every
    // call must stay within 0..kSize.
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) icon.argb[y * n + x] = colour;
    };
    fill(3, 8, 29, 25, 0xFF1A1A1A);  // keyboard body
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column) {
            // Five columns of 3-pixel keys start at x 5, 10, 15, 20 and 25, so the last ends at
            // 28, inside the body that ends at 29. Rows start at y 10, 14 and 18, each 2 pixels
            // high, ending above the space bar at 22.
            const int x = 5 + column * 5, y = 10 + row * 4;
            fill(x, y, x + 3, y + 2, 0xFFE0E0E0);
        }
    fill(9, 22, 23, 24, 0xFFE0E0E0);  // space bar
    return icon;
}

ProgramIcon ProgramIcon::Load() {
    cairo_surface_t* image =
        VornUI::MRender::LoadImageFromFile(ToUtf8(GetProgramFolder()) + "icon/tessarin.png");
    if (!image) return Draw();
    ProgramIcon icon;
    // Flushes pending drawing so the raw pixel data read below is complete.
    cairo_surface_flush(image);
    icon.width = cairo_image_surface_get_width(image);
    icon.height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // A surface of another format, with no data, or with no pixels is released before falling back
    // to the drawn icon.
    if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32 || !data || icon.width <= 0 ||
        icon.height <= 0) {
        cairo_surface_destroy(image);
        return Draw();
    }
    icon.argb.resize(std::size_t(icon.width) * std::size_t(icon.height));
    for (int y = 0; y < icon.height; ++y) {
        // The stride is in bytes and may exceed width × 4, so each row is found by byte offset,
        // not by pixel count.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < icon.width; ++x) {
            // cairo keeps premultiplied alpha; the tray wants straight alpha.
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            auto channel = [a](std::uint32_t v) {
                // For example, a = 128 and v = 64 gives 64 × 255 / 128 = 127. The clamp keeps
                // rounding within 255. A fully transparent pixel (a = 0) gets all channels 0.
                return a ? std::min<std::uint32_t>(255, v * 255 / a) : 0;
            };
            icon.argb[std::size_t(y) * std::size_t(icon.width) + std::size_t(x)] =
                (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) |
                channel(p & 0xFF);
        }
    }
    cairo_surface_destroy(image);
    return icon;
}

TrayIcon::TrayIcon(UiThreadGate& gate, std::function<void()> activate,
                   std::function<void(int)> command)
    : gate_(gate), activate_(std::move(activate)), command_(std::move(command)) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Add(const WideString& tooltip) {
    // An item that is already shown is kept as it is; the tooltip given here is then ignored, and
    // true is returned.
    if (item_ && item_->IsAdded()) return true;
    const ProgramIcon program = ProgramIcon::Load();
    StatusNotifierItem::Icon icon;
    icon.width = program.width;
    icon.height = program.height;
    icon.argb = program.argb;
    StatusNotifierItem::Callbacks callbacks;
    // These callbacks run on the bus thread and capture this. Posting through the gate moves the
    // work to the UI thread and drops it once the gate is closed. The gate must outlive the tray
    // icon.
    callbacks.activate = [this] { gate_.Post(activate_); };
    callbacks.command = [this](int command) { gate_.Post([this, command] { command_(command); }); };
    item_ = std::make_unique<StatusNotifierItem>(tooltip, tooltip.substr(0, kTooltipLimit),
                                                 std::move(icon), MenuRows(), std::move(callbacks));
    if (item_->Add()) return true;
    // On failure the item is dropped, so IsAdded reports false and a later Add builds a new one.
    item_.reset();
    return false;
}

void TrayIcon::Remove() {
    if (item_) item_->Remove();
    item_.reset();
}

bool TrayIcon::IsAdded() const {
    return item_ && item_->IsAdded();
}

void TrayIcon::ApplyTexts() {
    // With no item, nothing happens; texts and tooltips set before Add are not kept.
    if (item_) item_->SetMenu(MenuRows());
}

void TrayIcon::SetTooltip(const WideString& tooltip) {
    if (item_) item_->SetTooltip(tooltip.substr(0, kTooltipLimit));
}
