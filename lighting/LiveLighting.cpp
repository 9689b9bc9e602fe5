// LiveLighting.cpp — switching the sources, and the key colours of one live frame.
#include "lighting/LiveLighting.h"

#include <algorithm>

#include "lighting/MusicModule.h"
#include "platform/ScreenGrabber.h"

namespace {

/// The session does not change while the program runs: read once, by whoever asks first.
Tessarin::ScreenSource SessionScreenSource() {
    static const Tessarin::ScreenSource source =
        Tessarin::ChooseScreenSource(Tessarin::ReadSessionFacts());
    return source;
}

}  // namespace

LiveBackends LiveBackends::System() {
    LiveBackends backends;
    backends.audio = Tessarin::music_module::DeferredServerCapture();
    backends.screenSource = &SessionScreenSource;
    backends.screen = [](Tessarin::GrabberOptions options) {
        return Tessarin::MakeScreenGrabber(SessionScreenSource(), std::move(options));
    };
    return backends;
}

LiveLighting::LiveLighting() : LiveLighting(LiveBackends::System()) {}

LiveLighting::LiveLighting(LiveBackends backends)
    : visualizer_(std::move(backends.audio)),
      screen_(std::move(backends.screen)),
      chooseScreenSource_(std::move(backends.screenSource)) {}

Tessarin::ScreenSource LiveLighting::ScreenSourceInUse() const {
    std::call_once(screenSourceChosen_, [this] { screenSource_ = chooseScreenSource_(); });
    return screenSource_;
}

LiveLighting::~LiveLighting() {
    SetSource(Tessarin::LiveSource::None);
}

void LiveLighting::SetSource(Tessarin::LiveSource source) {
    source_ = source;
    // The one that stops goes first: two sources never run at once (the music capture ends on
    // the driving thread before it renders again).
    if (source != Tessarin::LiveSource::Music) visualizer_.SetActive(false);
    if (source != Tessarin::LiveSource::Screen) screen_.SetActive(false);
    if (source == Tessarin::LiveSource::Music) visualizer_.SetActive(true);
    if (source == Tessarin::LiveSource::Screen) screen_.SetActive(true);
}

void LiveLighting::SetMusicSettings(const MusicSettings& settings) {
    visualizer_.SetSettings(settings);
}

void LiveLighting::SetKeyGrid(const LayoutInfo& layout) {
    std::lock_guard guard(cellsLock_);
    cells_ = KeyCellsOf(layout);
    screen_.SetGrid(layout.row_count, layout.col_count);
}

void LiveLighting::Release() {
    visualizer_.Release();
}

bool LiveLighting::SampleKeyColours(std::vector<Tessarin::ViewKey>& keys) {
    keys.clear();
    const Tessarin::LiveSource source = source_;
    if (source != Tessarin::LiveSource::Music) visualizer_.Release();
    std::lock_guard guard(cellsLock_);
    if (cells_.empty()) return false;
    switch (source) {
        case Tessarin::LiveSource::Music: {
            const MusicPicture::Frame* frame = visualizer_.Drive();
            if (!frame) return false;
            for (const KeyCell& cell : cells_)
                keys.push_back({cell.key_code, frame->At(cell.x, cell.y)});
            return true;
        }
        case Tessarin::LiveSource::Screen: {
            const ScreenLight::Sample* sample = screen_.FinishedSample();
            if (!sample) return false;
            const ScreenGrid& grid = sample->grid;
            for (const KeyCell& cell : cells_) {
                // A key outside the grid the layout declares takes the nearest cell's colour.
                const int row = std::min(cell.row, grid.rows - 1);
                const int column = std::min(cell.column, grid.columns - 1);
                keys.push_back({cell.key_code, grid.At(row, column)});
            }
            return true;
        }
        case Tessarin::LiveSource::None:
            break;
    }
    return false;
}
