// KeyboardCtrl.cpp — the keyboard view.
#include "widgets/KeyboardCtrl.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "widgets/CKeyboardTips.h"
#include "vornui/native/MessageLoop.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(KeyboardCtrl, kBothFactories, new KeyboardCtrl(parent, id, rect, visible))

namespace {
constexpr Color kSelectFrame = 0xFF00FFFF;
constexpr Color kLightFrame = 0x0000FFFF;  // alpha comes from the light frame
constexpr Color kDragFrame = 0xFF4CFF29;
constexpr Color kPlainKey = 0xFF007ACC;
constexpr int kKeyCorner = 6;
constexpr Color kWashAlpha = 96;
constexpr int kDragStep = 20;
constexpr int kMinFrame = 6;
// Live colour repaints asked from another thread are spaced so that they cost the UI thread
// about this share of one core; a fast machine shows every frame, a slow or busy one fewer.
constexpr double kLivePreviewShare = 0.0075;
// Never longer between two of them, so the preview always moves (milliseconds).
constexpr double kLongestPreviewGapMs = 250;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible),
      m_self(std::make_shared<KeyboardCtrl*>(this)),
      m_repaintPending(std::make_shared<std::atomic<bool>>(false)),
      m_colourRepaintPending(std::make_shared<std::atomic<bool>>(false)) {}

KeyboardCtrl::~KeyboardCtrl() {
    m_self.reset();
    m_tips.reset();
    ClearItem();
    if (m_picture) cairo_surface_destroy(m_picture);
    if (m_base) cairo_surface_destroy(m_base);
    for (auto& [size, mask] : m_keyMasks) cairo_surface_destroy(mask);
}

// --- set-up ---------------------------------------------------------------------------------

void KeyboardCtrl::InitControl(PaintManager* manager) {
    m_vbar->SetManager(manager);
    m_hbar->SetManager(manager);
    AddMTimer();
    SetControlRect(m_rect);
}

void KeyboardCtrl::SetControlRect(CRect rect) {
    MPanel::SetControlRect(rect);
    m_baseStale = true;
    if (m_picWidth > 0 && !m_rect.IsRectEmpty()) {
        m_offsetY = 0;
        m_offsetX = (m_rect.Width() - int(m_picWidth * m_scale + 0.5)) / 2;
    }
}

void KeyboardCtrl::SetScale(double scale) {
    if (!(scale > 0.0 && scale <= 1.0)) return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        m_scale = scale;
        m_baseStale = true;
        // Key masks are made per key size; the scaled sizes are new ones.
        for (auto& [size, mask] : m_keyMasks) cairo_surface_destroy(mask);
        m_keyMasks.clear();
    }
    if (!m_rect.IsRectEmpty()) SetControlRect(m_rect);
    RepaintKeys();
}

bool KeyboardCtrl::SetKeyboardImage(const WideString& path) {
    cairo_surface_t* image = MRender::LoadImageFromFile(Manager::SkinPath(path));
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (m_picture) cairo_surface_destroy(m_picture);
        m_picture = image;
        m_baseStale = true;
    }
    RepaintKeys();
    return image != nullptr;
}

void KeyboardCtrl::SetWidthAndHeight(int width, int height) {
    m_picWidth = width;
    m_picHeight = height;
    m_scale = 1.0;
    m_baseStale = true;
    if (!m_rect.IsRectEmpty()) SetControlRect(m_rect);
    RepaintKeys();
}

// --- key list -------------------------------------------------------------------------------

int KeyboardCtrl::AddKeyItem(const WideString& name, const WideString& desc, DWORD code, CRect rect,
                             const WideString& iconPath) {
    auto key = std::make_unique<KEY_INFO>();
    key->code = code;
    key->name = name;
    key->desc = desc;
    key->rect = rect;
    if (!iconPath.empty()) {
        key->icon = MRender::LoadImageFromFile(Manager::SkinPath(iconPath));
        if (key->icon) {
            key->icon_width = cairo_image_surface_get_width(key->icon);
            key->icon_height = cairo_image_surface_get_height(key->icon);
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    key->index = int(m_keys.size());
    m_keys.push_back(std::move(key));
    return m_keys.back()->index;
}

void KeyboardCtrl::ClearItem() {
    std::vector<std::unique_ptr<KEY_INFO>> keys;
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        keys.swap(m_keys);
        m_hover = m_select = -1;
        m_lightData.clear();
        m_lightColours.clear();
        m_lightFrames = m_lightFrame = 0;
    }
    for (auto& key : keys)
        if (key->icon) cairo_surface_destroy(key->icon);
}

std::vector<KEY_INFO*> KeyboardCtrl::GetKeyItems() {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    std::vector<KEY_INFO*> items;
    items.reserve(m_keys.size());
    for (auto& key : m_keys) items.push_back(key.get());
    return items;
}

std::vector<std::pair<DWORD, DWORD>> KeyboardCtrl::GetKeyColors() {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    std::vector<std::pair<DWORD, DWORD>> colours;
    colours.reserve(m_keys.size());
    for (auto& key : m_keys) colours.emplace_back(key->code, key->color);
    return colours;
}

int KeyboardCtrl::GetKeyCount() {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    return int(m_keys.size());
}

KEY_INFO* KeyboardCtrl::FindKey(DWORD code) {
    for (auto& key : m_keys)
        if (key->code == code) return key.get();
    return nullptr;
}

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
    m_mode = mode;
    UpdateRunTimer();
    RepaintKeys();
}

void KeyboardCtrl::SetSelectItem(int index) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    m_select = index;
}

void KeyboardCtrl::SetKeyCheck(DWORD code, int value) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) key->checked = value;
}

int KeyboardCtrl::GetKeyCheck(DWORD code) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    KEY_INFO* key = FindKey(code);
    return key ? key->checked : 0;
}

void KeyboardCtrl::ResetAllItemCheck(int value) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        for (auto& key : m_keys) key->checked = value;
        m_select = -1;
    }
    RepaintKeys();
}

int KeyboardCtrl::GetCheckItemCount() {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    return int(std::count_if(m_keys.begin(), m_keys.end(),
                             [](const auto& key) { return key->checked != 0; }));
}

void KeyboardCtrl::SetKeyColor(DWORD code, DWORD colour) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) key->color = colour;
}

DWORD KeyboardCtrl::GetKeyColor(DWORD code) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    KEY_INFO* key = FindKey(code);
    return key ? key->color : 0;
}

void KeyboardCtrl::ResetAllItemsColor(DWORD colour) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        for (auto& key : m_keys) key->color = colour;
    }
    RepaintKeys();
}

void KeyboardCtrl::SetAllSelectColor(DWORD colour) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        for (auto& key : m_keys)
            if (key->checked) key->color = colour;
        if (m_select >= 0 && m_select < int(m_keys.size()))
            m_keys[size_t(m_select)]->color = colour;
    }
    RepaintKeys();
}

void KeyboardCtrl::SetLightModeColor(int multicolour, DWORD colour) {
    ResetAllItemsColor(multicolour ? 0xFFFFFF : colour);
}

void KeyboardCtrl::SetCustomColor(DWORD colour) {
    m_customColor = colour;
}

void KeyboardCtrl::SetMusicBrightness(int value) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (value == m_musicBrightness) return;
        for (auto& key : m_keys) key->color = 0xFFFF00;
        m_musicBrightness = value;
    }
    RepaintKeys();
}

void KeyboardCtrl::SetLightSpeed(int speed) {
    static constexpr int kDivisors[] = {5, 4, 3, 2};
    m_divisor = speed >= 0 && speed < 4 ? kDivisors[speed] : 1;
}

void KeyboardCtrl::SetLightModeData(const BYTE* bytes, int length) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        int keys = int(m_keys.size());
        // Without keys there is nothing a frame could light (and nothing to divide by).
        if (!bytes || length <= 0 || keys == 0) {
            m_lightData.clear();
            m_lightFrames = 0;
        } else {
            m_lightData.assign(bytes, bytes + length);
            m_lightFrames = length / keys;
        }
        m_lightColours.clear();
        m_lightFrame = 0;
        m_tick = 0;
    }
    UpdateRunTimer();
    RepaintKeys();
}

void KeyboardCtrl::SetLightColourFrames(const DWORD* colours, int length) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        int keys = int(m_keys.size());
        m_lightData.clear();
        if (!colours || length <= 0 || keys == 0) {
            m_lightColours.clear();
            m_lightFrames = 0;
        } else {
            m_lightColours.assign(colours, colours + length);
            m_lightFrames = length / keys;
        }
        m_lightFrame = 0;
        m_tick = 0;
    }
    UpdateRunTimer();
    RepaintKeys();
}

int KeyboardCtrl::GetLightFrameCount() {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    return m_lightFrames;
}

int KeyboardCtrl::GetCurrentLightFrame() {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    return m_lightFrame;
}

void KeyboardCtrl::SetKeyDesc(DWORD code, const WideString& text) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) key->name = key->desc = text;
}

void KeyboardCtrl::SetTipKey(DWORD code, const WideString& title, const WideString& text) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) {
        key->tip_title = title;
        key->tip_text = text;
    }
}

void KeyboardCtrl::ResetTipKey() {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    for (auto& key : m_keys) {
        key->tip_title.clear();
        key->tip_text.clear();
    }
}

void KeyboardCtrl::RepaintKeys() {
    if (native::IsUiThread()) {
        RepaintKeysNow();
        return;
    }
    if (!native::IsInitialized() || m_repaintPending->exchange(true)) return;
    std::weak_ptr<KeyboardCtrl*> self = m_self;
    native::PostTask([self, pending = m_repaintPending] {
        pending->store(false);
        if (auto view = self.lock()) (*view)->RepaintKeysNow();
    });
}

void KeyboardCtrl::RepaintKeyColours() {
    // Painting (103) repaints as a whole: a dragged frame may lie over the keys.
    if (m_mode == ModePaint) {
        RepaintKeys();
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (m_mode != ModeColours) return;
        bool changed = false;
        for (size_t i = 0; i < m_keys.size() && !changed; ++i) changed = ColourChanged(i);
        // Live frames arrive many times a second, mostly with the same colours: those cost no
        // wake-up of the UI thread at all.
        if (!changed) return;
    }
    if (native::IsUiThread()) {
        RepaintKeyColoursNow();
        return;
    }
    // Too soon after a big repaint: the changes stay marked and go with a later call.
    if (NowMs() < m_nextColourRepaintMs) return;
    if (!native::IsInitialized() || m_colourRepaintPending->exchange(true)) return;
    std::weak_ptr<KeyboardCtrl*> self = m_self;
    native::PostTask([self, pending = m_colourRepaintPending] {
        pending->store(false);
        if (auto view = self.lock()) (*view)->RepaintKeyColoursNow();
    });
}

bool KeyboardCtrl::ColourChanged(size_t index) const {
    return index >= m_shownColours.size() || m_shownColours[index] != m_keys[index]->color;
}

void KeyboardCtrl::RepaintKeyColoursNow() {
    // A hidden view or window is not painted; its next paint shows the colours of that moment.
    HWND window = GetWindow();
    if (!IsVisible() || !IsParentVisible() || !window || !window->IsVisible() ||
        window->IsMinimized()) {
        // Live frames keep coming while hidden: look again only a few times a second.
        m_nextColourRepaintMs = NowMs() + int64_t(kLongestPreviewGapMs);
        return;
    }
    if (NeedsRender()) {
        RepaintKeysNow();
        return;
    }
    CRect dirty;
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (m_mode != ModeColours) return;
        const CRect paint = GetPaintRect();
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (!ColourChanged(i)) continue;
            CRect r = m_keys[i]->rect;
            r.OffsetRect(paint.left + m_offsetX, paint.top + m_offsetY);
            dirty = dirty.IsRectEmpty() ? r : CRect::Union(dirty, r);
        }
    }
    // The cached image stays: DrawControl draws the changed keys into it, and only their area
    // of the window is painted again.
    dirty = CRect::Intersection(dirty, GetPaintRect());
    if (dirty.IsRectEmpty()) return;
    UpdateControl(dirty, Look::Same);
    SpaceColourRepaints();
}

void KeyboardCtrl::SpaceColourRepaints() {
    // What the UI thread spent since the last of these repaints (mostly painting that one) is
    // what the next one will cost; the gap before it keeps that to the preview's share.
    const double cpu = ThreadCpuMs();
    if (m_previewCpuMs > 0) {
        const double spent = std::min(cpu - m_previewCpuMs, 0.1 * kLongestPreviewGapMs);
        m_previewCostMs = m_previewCostMs > 0 ? 0.8 * m_previewCostMs + 0.2 * spent : spent;
    }
    m_previewCpuMs = cpu;
    const double gap = std::min(m_previewCostMs / kLivePreviewShare, kLongestPreviewGapMs);
    m_nextColourRepaintMs = NowMs() + int64_t(gap);
}

void KeyboardCtrl::DrawControl(cairo_t* canvas, const CRect& clip) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (!NeedsRender() && m_mode == ModeColours && m_picture && m_base && m_image)
            PatchChangedKeys();
    }
    MPanel::DrawControl(canvas, clip);
}

void KeyboardCtrl::PatchChangedKeys() {
    // Keys whose colour changed, then every key whose rectangle meets one of them (their rings
    // may overlap): each is laid again over the picture layer.
    std::vector<CRect> changed;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (!ColourChanged(i)) continue;
        CRect r = m_keys[i]->rect;
        r.OffsetRect(m_offsetX, m_offsetY);
        changed.push_back(r);
    }
    if (changed.empty()) return;
    m_shownColours.resize(m_keys.size());
    cairo_t* cr = cairo_create(m_image);
    for (const CRect& r : changed) {
        cairo_save(cr);
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, m_base, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const KEY_INFO& key = *m_keys[i];
        CRect r = key.rect;
        r.OffsetRect(m_offsetX, m_offsetY);
        // Clipped to the restored areas it meets, so a neighbour is not drawn twice over itself.
        bool meets = false;
        cairo_save(cr);
        for (const CRect& c : changed) {
            if (!c.Intersects(r)) continue;
            const CRect part = CRect::Intersection(c, r);
            cairo_rectangle(cr, part.left, part.top, part.Width(), part.Height());
            meets = true;
        }
        if (meets) {
            cairo_clip(cr);
            DrawKeyFrame(cr, r, ArgbFromColorRef(key.color));
            m_shownColours[i] = key.color;
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(m_image);
}

void KeyboardCtrl::RepaintKeysNow() {
    m_keysOnly = true;
    UpdateControl(Look::Changed);
    m_keysOnly = false;
}

void KeyboardCtrl::SetUpdate(int valid, DWORD colour) {
    // Anything else marking the view stale may have changed what lies under it.
    if (!valid && !m_keysOnly) m_baseStale = true;
    MPanel::SetUpdate(valid, colour);
}

void KeyboardCtrl::UpdateRunTimer() {
    if (!native::IsUiThread()) {
        std::weak_ptr<KeyboardCtrl*> self = m_self;
        if (native::IsInitialized())
            native::PostTask([self] {
                if (auto view = self.lock()) (*view)->UpdateRunTimer();
            });
        return;
    }
    // One frame is a still picture: nothing to advance, so no timer wakes the window for it.
    int frames = GetLightFrameCount();
    SetRunTimer(m_mode == ModeLight && frames > 1 ? 1 : 0);
}

// --- geometry and hit tests -----------------------------------------------------------------

CRect KeyboardCtrl::ViewRect(const CRect& pictureRect) const {
    auto scaled = [this](int value) { return int(value * m_scale + (value < 0 ? -0.5 : 0.5)); };
    CRect r(scaled(pictureRect.left), scaled(pictureRect.top), scaled(pictureRect.right),
            scaled(pictureRect.bottom));
    r.OffsetRect(m_offsetX, m_offsetY);
    return r;
}

CRect KeyboardCtrl::KeyRect(const KEY_INFO& key) const {
    CRect r = ViewRect(key.rect);
    r.OffsetRect(m_rect.left, m_rect.top);
    return r;
}

int KeyboardCtrl::HitTest(CPoint point) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (KeyRect(*m_keys[i]).PtInRect(point)) return int(i);
    return -1;
}

CRect KeyboardCtrl::GetFrameRect() const {
    if (!m_dragging) return {};
    return CRect(std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y),
                 std::max(m_start.x, m_end.x), std::max(m_start.y, m_end.y));
}

void KeyboardCtrl::CalFrameSelect() {
    CRect frame(std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y),
                std::max(m_start.x, m_end.x), std::max(m_start.y, m_end.y));
    bool empty = frame.Width() < kMinFrame || frame.Height() < kMinFrame;
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    for (auto& key : m_keys) key->checked = !empty && KeyRect(*key).Intersects(frame) ? 1 : 0;
}

void KeyboardCtrl::ClearFrame() {
    m_dragging = false;
    m_hasFrame = false;
    m_start = m_end = CPoint();
}

// --- tips -----------------------------------------------------------------------------------

void KeyboardCtrl::ShowTip(int index) {
    if (!m_tipsEnabled || !GetWindow()) return;
    WideString title, first, second;
    CRect r;
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (index < 0 || index >= int(m_keys.size())) return;
        const KEY_INFO& key = *m_keys[size_t(index)];
        r = KeyRect(key);
        title = key.desc;
        if (!key.tip_title.empty() || !key.tip_text.empty()) {
            first = key.tip_title;
            second = key.tip_text;
        } else {
            first = L"Keyboard";
            second = key.desc;
        }
    }
    if (!m_tips) {
        m_tips = std::make_unique<CKeyboardTips>();
        m_tips->Create(GetWindow(), L"KeyboardTip Window",
                       WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       // A tooltip window stays off the taskbar by itself; SDL refuses it as a
                       // utility window too.
                       WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_VORN_TOOLTIP,
                       CRect(0, 0, CKeyboardTips::kWidth, CKeyboardTips::kHeight));
        m_tips->LoadBKImage(L"img_tip_bk.png");
    }
    if (!m_tips->GetSafeHwnd()) return;
    // Middle of the key's top edge, in screen coordinates.
    CRect paint = GetPaintRect();
    CPoint anchor((r.left + r.right) / 2 + paint.left - m_rect.left,
                  r.top + paint.top - m_rect.top);
    CRect screen = GetWindow()->ScreenRect();
    anchor.x += screen.left;
    anchor.y += screen.top;
    m_tips->SetAirBladderMsg(title, first, second, anchor);
    if (!m_tips->IsShown()) m_tips->ShowWindow(SW_SHOWNOACTIVATE);
}

void KeyboardCtrl::HideTip() {
    if (m_tips && m_tips->IsShown()) m_tips->ShowWindow(SW_HIDE);
}

// --- input ----------------------------------------------------------------------------------

int KeyboardCtrl::OnControlMouseMove(UINT flags, CPoint point) {
    if (!m_enabled) return 0;
    bool inside = m_rect.PtInRect(point);
    if (m_frameEnabled && (flags & (MK_LBUTTON | MK_RBUTTON))) {
        if (inside && m_hasFrame &&
            (std::abs(point.x - m_end.x) > kDragStep || std::abs(point.y - m_end.y) > kDragStep)) {
            m_end = point;
            m_dragging = true;
            CalFrameSelect();
            RepaintKeys();
        }
        return inside ? 1 : 0;
    }
    // Without a window manager X gives every newly shown window the focus, so the balloon takes
    // it from our window as it appears; the pointer has not left the key for that.
    if (!inside && m_tips && m_tips->IsShown() && native::GetFocusWindow() == m_tips->GetSafeHwnd())
        return 0;
    int old = m_hover;
    if (inside) {
        if (m_hover >= 0 && HitTest(point) == m_hover) {
            ShowTip(m_hover);
            return 1;
        }
        m_hover = -1;
        HideTip();
        m_hover = HitTest(point);
    } else {
        m_hover = -1;
        HideTip();
    }
    // Hover frames show in mode 101 only, but a repaint is cheap and keeps every mode honest.
    if (m_hover != old) RepaintKeys();
    return inside ? 1 : 0;
}

int KeyboardCtrl::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled) return 0;
    bool repaint = false;
    if (m_dragging) {
        m_dragging = false;
        repaint = true;
    }
    if (m_rect.PtInRect(point)) {
        m_start = m_end = point;
        m_hasFrame = true;
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (m_select != m_hover) repaint = true;
        m_select = m_hover.load();
    } else {
        ClearFrame();
    }
    if (repaint) RepaintKeys();
    return m_rect.PtInRect(point) ? 1 : 0;
}

int KeyboardCtrl::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    if (m_dragging) {
        ClearFrame();
        RepaintKeys();
    }
    m_hasFrame = false;
    if (!m_rect.PtInRect(point)) return 0;
    m_releasePoint = point;
    m_lastCode = 0;
    int selected = -1;
    DWORD code = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (m_select >= 0 && m_select < int(m_keys.size())) {
            KEY_INFO& key = *m_keys[size_t(m_select)];
            if (m_mode == ModePaint) key.color = key.color != 0 ? 0 : DWORD(m_customColor);
            selected = m_select;
            code = key.code;
        }
    }
    if (selected >= 0) {
        if (m_mode == ModePaint) RepaintKeys();
        m_lastCode = code;
    }
    SendMessageW(VN_CLICKED, UINT(selected), LPARAM(code));
    return 1;
}

int KeyboardCtrl::OnControlRButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_frameEnabled) return 0;
    if (m_rect.PtInRect(point)) {
        m_start = m_end = point;
        m_hasFrame = true;
        return 1;
    }
    ClearFrame();
    return 0;
}

int KeyboardCtrl::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    if (m_dragging) {
        ClearFrame();
        RepaintKeys();
        SendMessageW(VN_KEYRCLICK, 0, 0);
        return 1;
    }
    m_hasFrame = false;
    if (!m_rect.PtInRect(point)) return 0;
    m_releasePoint = point;
    int selected = -1;
    DWORD code = 0;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        changed = m_select != m_hover;
        m_select = m_hover.load();
        if (m_select >= 0 && m_select < int(m_keys.size())) {
            selected = m_select;
            code = m_keys[size_t(m_select)]->code;
        }
    }
    m_lastCode = code;
    if (changed) RepaintKeys();
    SendMessageW(VN_RCLICK, UINT(selected), LPARAM(code));
    return 1;
}

int KeyboardCtrl::OnControlTimer() {
    if (m_mode != ModeLight) return 0;
    bool advanced = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_keyLock);
        if (m_lightFrames <= 1) return 0;
        if (++m_tick >= m_divisor) {
            m_lightFrame = (m_lightFrame + 1) % m_lightFrames;
            m_tick = 0;
            advanced = true;
        }
    }
    if (advanced) RepaintKeys();
    return 1;
}

// --- drawing --------------------------------------------------------------------------------

void KeyboardCtrl::Render(cairo_t* cr, int) {
    std::lock_guard<std::recursive_mutex> lock(m_keyLock);
    int mode = m_mode;
    if (mode == ModeKeys) {
        TextStyle style = GetTextStyle();
        for (auto& key : m_keys) {
            CRect r = ViewRect(key->rect);
            CRect face = r;
            face.DeflateRect(1, 1);
            MRender::FillSolidRect(cr, face, kPlainKey);
            if (key->icon) {
                int x = r.left + (r.Width() - key->icon_width) / 2,
                    y = r.top + (r.Height() - key->icon_height) / 2;
                MRender::DrawImage(cr, key->icon,
                                   CRect(x, y, x + key->icon_width, y + key->icon_height),
                                   CRect(0, 0, key->icon_width, key->icon_height));
            }
            MRender::DrawTextW(cr, r, key->name, m_textColor, style,
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        return;
    }
    if (!m_picture) return;
    int w = std::max(1, m_rect.Width()), h = std::max(1, m_rect.Height());
    if (m_base && !MRender::IsScaledImageOf(m_base, w, h)) m_baseStale = true;
    if (m_baseStale || !m_base) {
        // The background already lies in the image: keep it with the picture over it.
        if (!MRender::IsScaledImageOf(m_base, w, h)) {
            if (m_base) cairo_surface_destroy(m_base);
            m_base = MRender::CreateScaledImage(w, h);
        }
        // Where this control's (0, 0) lies in the target, in the target's toolkit pixels.
        double dx = 0, dy = 0;
        cairo_user_to_device(cr, &dx, &dy);
        double scaleX = 1, scaleY = 1;
        cairo_surface_get_device_scale(cairo_get_target(cr), &scaleX, &scaleY);
        dx /= scaleX;
        dy /= scaleY;
        cairo_surface_t* target = cairo_get_target(cr);
        cairo_surface_flush(target);
        cairo_t* base = cairo_create(m_base);
        cairo_set_operator(base, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(base, target, -dx, -dy);
        cairo_paint(base);
        cairo_set_operator(base, CAIRO_OPERATOR_OVER);
        int pw = cairo_image_surface_get_width(m_picture),
            ph = cairo_image_surface_get_height(m_picture);
        MRender::DrawImage(base, m_picture, ViewRect(CRect(0, 0, pw, ph)), CRect(0, 0, pw, ph));
        cairo_destroy(base);
        cairo_surface_flush(m_base);
        m_baseStale = false;
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_base, 0, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    RenderKeys(cr);
}

cairo_surface_t* KeyboardCtrl::KeyMask(int width, int height) {
    auto found = m_keyMasks.find({width, height});
    if (found != m_keyMasks.end()) return found->second;
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(1, width), std::max(1, height));
    cairo_t* cr = cairo_create(mask);
    // A ring around the key and a light wash over it: the key reads as lit while its legend on
    // the picture stays readable. Drawn once per key size; each key then costs one masked fill.
    CRect all(0, 0, width, height);
    MRender::DrawRoundRectange(cr, all, kKeyCorner, kWashAlpha << 24, true);
    MRender::DrawRoundRectange(cr, all, kKeyCorner, 0xFF000000, false, 2.0);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    m_keyMasks[{width, height}] = mask;
    return mask;
}

void KeyboardCtrl::DrawKeyFrame(cairo_t* cr, const CRect& rect, Color argb) {
    MRender::SetSourceArgb(cr, argb);
    cairo_mask_surface(cr, KeyMask(rect.Width(), rect.Height()), rect.left, rect.top);
}

namespace {

/// A light of colour 0x00BBGGRR as drawn over the picture: its hue at full strength, its value as
/// opacity. 0 (off) is fully transparent.
Color LightArgb(DWORD colour) {
    const DWORD r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const DWORD value = std::max({r, g, b});
    if (value == 0) return 0;
    return (value << 24) | ((r * 255 / value) << 16) | ((g * 255 / value) << 8) | (b * 255 / value);
}

}  // namespace

void KeyboardCtrl::RenderKeys(cairo_t* cr) {
    int mode = m_mode;
    size_t count = m_keys.size();
    // What the cached image will show (when this is it); modes without colours show none, so
    // any colour counts as new.
    const bool intoImage = cairo_get_target(cr) == m_image;
    if (intoImage) m_shownColours.assign(count, 0xFFFFFFFFu);
    const BYTE* frame = nullptr;
    const DWORD* colours = nullptr;
    // Keys added after the frames were given would read past them: such a view shows no frame.
    if (m_lightFrames > 0 && size_t(m_lightFrame + 1) * count <= m_lightData.size())
        frame = m_lightData.data() + size_t(m_lightFrame) * count;
    if (m_lightFrames > 0 && size_t(m_lightFrame + 1) * count <= m_lightColours.size())
        colours = m_lightColours.data() + size_t(m_lightFrame) * count;
    for (size_t i = 0; i < count; ++i) {
        const KEY_INFO& key = *m_keys[i];
        const CRect r = ViewRect(key.rect);
        switch (mode) {
            case ModeSelect:
                if (key.checked || int(i) == m_hover || int(i) == m_select)
                    DrawKeyFrame(cr, r, kSelectFrame);
                break;
            case ModeLight: {
                if (colours) {
                    if (Color light = LightArgb(colours[i])) DrawKeyFrame(cr, r, light);
                    break;
                }
                BYTE alpha = frame ? frame[i] : 255;
                if (alpha) DrawKeyFrame(cr, r, (Color(alpha) << 24) | kLightFrame);
                break;
            }
            case ModePaint:
            case ModeColours:
                DrawKeyFrame(cr, r, ArgbFromColorRef(key.color));
                if (intoImage) m_shownColours[i] = key.color;
                break;
            default:
                break;
        }
    }
    // A frame dragged to select keys (101) or to paint them (103) shows while it is dragged.
    if ((mode == ModeSelect || mode == ModePaint) && m_dragging) {
        CRect f = GetFrameRect();
        f.OffsetRect(-m_rect.left, -m_rect.top);
        cairo_save(cr);
        static const double kDash[] = {6.0, 4.0};
        cairo_set_dash(cr, kDash, 2, 0);
        MRender::DrawRectangle(cr, f, kDragFrame, 2.0);
        cairo_restore(cr);
    }
}

}  // namespace VornUI
