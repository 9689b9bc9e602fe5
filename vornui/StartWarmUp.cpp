// StartWarmUp.cpp — the start's warm-up thread and the pictures it holds until the first paint.
#include "vornui/StartWarmUp.h"

#include <cairo.h>

#include <string>
#include <thread>

#include "vornui/DecodedImages.h"
#include "vornui/Fonts.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/PangoLibrary.h"

namespace VornUI {
namespace {

struct WarmUp {
    std::thread thread;
    std::vector<cairo_surface_t*> pictures;  // written by the thread until it is joined
};

WarmUp*& Running() {
    static WarmUp* running = nullptr;  // UI thread
    return running;
}

}  // namespace

void StartWarmUp::Begin(const std::vector<WideString>& skinFiles) {
    if (Running()) return;
    std::vector<std::string> paths;
    for (const WideString& file : skinFiles) paths.push_back(Manager::SkinPath(file));
    auto* warmUp = new WarmUp;
    warmUp->thread = std::thread([warmUp, paths = std::move(paths)] {
        Fonts::PrepareShippedFonts();
        Pango();  // loaded and bound here rather than by the first text the UI thread lays out
        for (const std::string& path : paths)
            if (cairo_surface_t* picture = MRender::LoadImageFromFile(path))
                warmUp->pictures.push_back(picture);
    });
    Running() = warmUp;
}

void StartWarmUp::End() {
    WarmUp* warmUp = Running();
    if (!warmUp) return;
    Running() = nullptr;
    warmUp->thread.join();
    for (cairo_surface_t* picture : warmUp->pictures) DecodedImages::Release(picture);
    delete warmUp;
}

}  // namespace VornUI
