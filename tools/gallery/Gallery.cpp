// Gallery.cpp — one window showing every control of the toolkit with the shipped skin, for
// screenshots and for eyeballing a change.
//
//   gallery [--quit-after MS] [--save PNG] [--page keyboard|input]
//
// --save writes the painted window to a PNG once it is shown; --quit-after closes it after MS ms.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GallerySections.h"
#include "InputSections.h"
#include "KeyboardSections.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/controls/CArea.h"
#include "vornui/controls/MButton.h"
#include "vornui/controls/MPicture.h"
#include "vornui/controls/MText.h"
#include "vornui/native/MessageLoop.h"

namespace {

using namespace VornUI;

// Control ids of the two caption buttons; OnMessage compares click notifications against them.
constexpr unsigned kClose = 41;
constexpr unsigned kMinimise = 42;
// Set by main from --page before the dialog is created, and read by InitUI to choose the section
// list; with both false the general gallery is shown.
bool g_keyboardPage = false;  // --page keyboard
bool g_inputPage = false;     // --page input

// Fills the window with a caption bar and a grid of section cards, and turns button clicks and
// timer 1 into closing or minimising.
class GalleryDlg : public MDialog {
public:
    void InitUI(CRect client) override {
        auto* back = static_cast<MPicture*>(CreateControl(L"MPicture", 30, client));
        back->SetImage(L"main_bkg.png", 1);
        back->SetAlignment(0, 0);
        auto* caption = static_cast<MPicture*>(
            CreateControl(L"MPicture", 36, CRect(1, 1, client.right - 1, 50)));
        caption->SetImage(L"pic_caption.png", 1);
        caption->SetShowMode(ShowStretch, 0);
        auto* logo = static_cast<MPicture*>(CreateControl(L"MPicture", 37, CRect(16, 6, 196, 46)));
        logo->SetImage(L"logo\\logo.png", 1);
        auto* title = static_cast<MText*>(
            CreateControl(L"MText", 38, CRect(210, 10, 700, 42), L"VornUI control gallery"));
        title->SetTextColor(0xFF8A97A8);
        title->SetFontWidth(15);
        auto* close = static_cast<CImageButton*>(CreateControl(
            L"CImageButton", kClose, CRect(client.right - 50, 10, client.right - 20, 40)));
        close->SetImage(L"main_sysbtn_close.png", 4);
        close->SetTooltip(L"Close");
        auto* minimise = static_cast<CImageButton*>(CreateControl(
            L"CImageButton", kMinimise, CRect(client.right - 90, 10, client.right - 60, 40)));
        minimise->SetImage(L"main_sysbtn_min.png", 4);

        // Cards on a 4-column grid.
        const int columns = 4, margin = 16, top = 66;
        // Cells share the width left after five margins; for a 1280-wide client that is (1280 -
        // 80) / 4 = 300 pixels.
        const int cellW = (client.Width() - margin * (columns + 1)) / columns;
        const int cellH = (client.Height() - top - margin * 3) / 3;
        // Occupancy of the 3 × 4 grid; each section takes the first free block in row-major order,
        // so a later, smaller section can fill a gap an earlier one left.
        std::vector<std::vector<bool>> used(3, std::vector<bool>(columns, false));
        unsigned id = 1000;
        for (const gallery::Section& s : g_inputPage      ? gallery::InputSections()
                                         : g_keyboardPage ? gallery::KeyboardSections()
                                                          : gallery::GallerySections()) {
            int row = 0, col = 0;
            bool placed = false;
            // When a block is found, both loops still run their increment once more before their
            // tests see placed, leaving row and col one past the found cell.
            for (row = 0; row < 3 && !placed; ++row)
                for (col = 0; col + s.columns <= columns && !placed; ++col) {
                    // Columns are bounded by the loop test; rows are checked here, so a section
                    // taller than the rows left below this row is never placed here.
                    bool free = row + s.rows <= 3;
                    for (int r = row; free && r < row + s.rows; ++r)
                        for (int c = col; free && c < col + s.columns; ++c) free = !used[r][c];
                    if (free) {
                        placed = true;
                        for (int r = row; r < row + s.rows; ++r)
                            for (int c = col; c < col + s.columns; ++c) used[r][c] = true;
                    }
                }
            // A section with no free block anywhere is left off the page.
            if (!placed) continue;
            // Undo the extra increments from the search loops.
            --row;
            --col;
            // A card spans its cells plus the margins between them: at column 1, two columns wide
            // with 300-pixel cells, left = 16 + 316 = 332 and right = 332 + 600 + 16 = 948.
            CRect card(
                margin + col * (cellW + margin), top + row * (cellH + margin),
                margin + col * (cellW + margin) + s.columns * cellW + (s.columns - 1) * margin,
                top + row * (cellH + margin) + s.rows * cellH + (s.rows - 1) * margin);
            auto* area = static_cast<CArea*>(CreateControl(L"CArea", id, card));
            area->SetTransparent(25, 25, 0x2A1E14);
            auto* heading = static_cast<MText*>(CreateControl(
                L"MText", id + 1,
                CRect(card.left + 16, card.top + 10, card.right - 16, card.top + 34), s.title));
            heading->SetTextColor(0xFF10A8FD);
            heading->SetFontWidth(14);
            heading->SetFontStyle(1);
            // Each section gets a block of 100 ids from 1000: the card uses id, its heading id +
            // 1, and the section's own controls start at id + 2.
            s.build(*this, card, id + 2);
            id += 100;
        }
    }

    void OnTimer(UINT id) override {
        // Timer 1 is started only by the --quit-after task in main.
        if (id == 1) DoClose();
    }

    LONG OnMessage(UINT id, UINT code, UINT, LPARAM) override {
        if (code != VN_CLICKED) return 0;
        if (id == kClose) DoClose();
        if (id == kMinimise) OnMinimize();
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int quitAfter = -1;
    std::string save;
    // An unknown option, or one missing its value, prints the usage and exits with 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quit-after") && i + 1 < argc)
            quitAfter = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--save") && i + 1 < argc)
            save = argv[++i];
        else if (!std::strcmp(argv[i], "--page") && i + 1 < argc) {
            // Any other page name leaves both flags false; a later --page replaces an earlier one.
            g_keyboardPage = !std::strcmp(argv[++i], "keyboard");
            g_inputPage = !std::strcmp(argv[i], "input");
        } else {
            std::fprintf(stderr,
                         "usage: gallery [--quit-after MS] [--save PNG] [--page keyboard|input]\n");
            return 2;
        }
    }
    if (!native::Initialize()) return 1;
    GalleryDlg dialog;
    if (!dialog.Create(nullptr, L"VornUI gallery", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                       CRect(0, 0, 1280, 800)))
        return 1;
    dialog.CenterWindow();
    dialog.SetMTimer(10);
    dialog.SetIconFile(Manager::GetProgramFolder() + "icon/tessarin.png");
    if (!save.empty()) {
        // Runs from the message loop inside ShowModal; painting first puts the current controls on
        // the canvas before it is written out.
        native::PostTask([&] {
            dialog.m_pm.OnPaint();
            if (!MRender::SaveBitmapToFile(dialog.m_pm.GetCanvas(), save))
                std::fprintf(stderr, "gallery: cannot save %s\n", save.c_str());
        });
    }
    if (quitAfter >= 0) {
        // The timer is set from inside the loop, so the delay counts from the window being shown;
        // its id 1 is the one OnTimer closes on.
        native::PostTask([&, quitAfter] { dialog.SetTimer(1, unsigned(quitAfter)); });
    }
    // Blocks until the dialog closes, which also keeps dialog and save alive for the posted tasks.
    dialog.ShowModal(SW_SHOW);
    return 0;
}
