// HeadlessDialog.h — the fixture of toolkit tests: a dialog on SDL's dummy video driver that
// records every notification its controls send, synthetic mouse and key input through the native
// layer, and the pixels of the painted window. Also a temporary program folder where a test
// draws the skin images it needs.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/DummyVideo.h"
#include "tests/support/TempFolder.h"
#include "vornui/MDialog.h"
#include "vornui/Manager.h"
#include "vornui/VirtualKeys.h"
#include "vornui/native/InputInjection.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI::testing {

struct Notification {
    UINT id;
    UINT code;
    UINT wParam;
    LPARAM lParam;
    bool operator==(const Notification&) const = default;
};

/// A dialog whose controls are made by `build` and whose notifications are kept in `notes`.
class RecordingDialog : public MDialog {
public:
    std::function<void(RecordingDialog&, CRect)> build;
    std::vector<Notification> notes;

    void InitUI(CRect client) override {
        if (build) build(*this, client);
    }
    LONG OnMessage(UINT id, UINT code, UINT wParam, LPARAM lParam) override {
        notes.push_back({id, code, wParam, lParam});
        return 0;
    }
    /// The codes control `id` sent, in order.
    std::vector<UINT> Codes(UINT id) const {
        std::vector<UINT> codes;
        for (const Notification& n : notes)
            if (n.id == id) codes.push_back(n.code);
        return codes;
    }
};

/// Makes a control of a test's own class (one no skin names, so CreateControl cannot make it) and
/// puts it into the dialog's control list, which owns it from then on.
template <class Control, class... Args>
Control* AddControl(RecordingDialog& d, Args&&... args) {
    auto* control = new Control(&d, std::forward<Args>(args)...);
    control->SetManager(&d.m_pm);
    d.m_pm.GetControls().push_back(control);
    return control;
}

class HeadlessDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartDummyVideo()); }

    void SetUp() override {
        folder_ = temp_.path();
        std::filesystem::create_directories(folder_ / "skins" / "theme1");
        Manager::SetProgramFolder(folder_.string());
    }

    void TearDown() override {
        dialog.reset();
        native::ProcessPending();
    }

    /// Creates, shows and paints a dialog built by `build`.
    RecordingDialog& Open(std::function<void(RecordingDialog&, CRect)> build,
                          CRect rect = CRect(0, 0, 400, 300), HWND owner = nullptr) {
        dialog = std::make_unique<RecordingDialog>();
        dialog->build = std::move(build);
        dialog->Create(owner, L"test", WS_POPUP, 0, rect);
        EXPECT_NE(dialog->GetSafeHwnd(), nullptr);
        dialog->ShowWindow(SW_SHOW);
        Pump();
        return *dialog;
    }

    /// The window that input goes to and messages are pumped for: the dialog Open made, unless a
    /// fixture has a main window of its own.
    virtual MDialog* InputWindow() const { return dialog.get(); }
    HWND Hwnd() const { return InputWindow()->GetSafeHwnd(); }
    /// Delivers everything queued and paints now.
    void Pump() {
        native::ProcessPending([this](MSG& msg) {
            MDialog* window = InputWindow();
            return window && window->PreTranslateMessage(&msg) != 0;
        });
    }
    void Move(int x, int y) {
        native::InjectMouseMove(Hwnd(), x, y);
        Pump();
    }
    void Press(int x, int y, native::MouseButton button = native::MouseButton::Left) {
        native::InjectMouseButton(Hwnd(), button, true, x, y);
        Pump();
    }
    void Release(int x, int y, native::MouseButton button = native::MouseButton::Left) {
        native::InjectMouseButton(Hwnd(), button, false, x, y);
        Pump();
    }
    void Click(int x, int y, native::MouseButton button = native::MouseButton::Left) {
        Move(x, y);
        Press(x, y, button);
        Release(x, y, button);
    }
    void Click(CPoint at, bool right = false) {
        Click(at.x, at.y, right ? native::MouseButton::Right : native::MouseButton::Left);
    }
    void Key(UINT vk, unsigned modifiers = 0) {
        native::InjectKey(Hwnd(), vk, true, modifiers);
        native::InjectKey(Hwnd(), vk, false, modifiers);
        Pump();
    }
    void Wheel(int notches) {
        native::InjectMouseWheel(Hwnd(), notches);
        Pump();
    }
    /// The painted colour at a client point, 0xFFRRGGBB.
    Color Pixel(int x, int y) {
        Pump();
        return Hwnd()->ReadPixel(x, y);
    }

    /// Writes a PNG of `width`×`height` into the skin folder, painted by `paint`.
    void WriteSkin(const std::string& name, int width, int height,
                   const std::function<void(cairo_t*)>& paint) {
        std::filesystem::path path = folder_ / "skins" / "theme1" / name;
        std::filesystem::create_directories(path.parent_path());
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }

    /// A skin of `frames` side-by-side frames, frame i filled with colours[i] (ARGB).
    void WriteFrames(const std::string& name, int frameWidth, int height,
                     const std::vector<Color>& colours) {
        WriteSkin(name, frameWidth * int(colours.size()), height, [&](cairo_t* cr) {
            for (size_t i = 0; i < colours.size(); ++i) {
                Color c = colours[i];
                cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                      (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
                cairo_rectangle(cr, double(i) * frameWidth, 0, frameWidth, height);
                cairo_fill(cr);
            }
        });
    }

    std::unique_ptr<RecordingDialog> dialog;
    TempFolder temp_;  // removed after TearDown
    std::filesystem::path folder_;
};

/// Red, green and blue of a pixel each within `tolerance` of the expected colour.
inline ::testing::AssertionResult NearColor(Color actual, Color expected, int tolerance = 2) {
    for (int shift : {16, 8, 0}) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace VornUI::testing
