// KeyboardCtrl.cpp — the keyboard view: its modes, input, tips and drawing over its parts.
#include "widgets/KeyboardCtrl.h"

#include <algorithm>
#include <chrono>

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/ThreadCheck.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"
#include "widgets/CKeyboardTips.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(KeyboardCtrl, kBothFactories, new KeyboardCtrl(parent, id, rect, visible))

namespace {
constexpr Color kSelectFrame = 0xFF00FFFF;
constexpr Color kLightFrame = 0x0000FFFF;  // alpha comes from the light frame
constexpr Color kDragFrame = 0xFF4CFF29;
constexpr Color kPlainKey = 0xFF007ACC;
constexpr int kMinFrame = 6;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// A light of colour 0x00BBGGRR as drawn over the picture: its hue at full strength, its value as
/// opacity. 0 (off) is fully transparent.
Color LightArgb(DWORD colour) {
    const DWORD r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const DWORD value = std::max({r, g, b});
    if (value == 0) return 0;
    return (value << 24) | ((r * 255 / value) << 16) | ((g * 255 / value) << 8) | (b * 255 / value);
}

}  // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {
    m_tabStop = 1;
}

KeyboardCtrl::~KeyboardCtrl() {
    m_tips.reset();
    if (m_picture) cairo_surface_destroy(m_picture);
    if (m_base) cairo_surface_destroy(m_base);
}

// --- picture and geometry -------------------------------------------------------------------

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
    m_scale = scale;
    m_baseStale = true;
    m_masks.Clear();  // masks are made per key size; the scaled sizes are new ones
    if (!m_rect.IsRectEmpty()) SetControlRect(m_rect);
    RepaintKeys();
}

bool KeyboardCtrl::SetKeyboardImage(const WideString& path) {
    cairo_surface_t* image = MRender::LoadImageFromFile(Manager::SkinPath(path));
    if (m_picture) cairo_surface_destroy(m_picture);
    m_picture = image;
    m_baseStale = true;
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

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
    m_mode = mode;
    UpdateRunTimer();
    RepaintKeys();
}

CRect KeyboardCtrl::ViewRect(const CRect& pictureRect) const {
    auto scaled = [this](int value) { return int(value * m_scale + (value < 0 ? -0.5 : 0.5)); };
    CRect r(scaled(pictureRect.left), scaled(pictureRect.top), scaled(pictureRect.right),
            scaled(pictureRect.bottom));
    r.OffsetRect(m_offsetX, m_offsetY);
    return r;
}

CRect KeyboardCtrl::KeyRect(const KeyInfo& key) const {
    CRect r = ViewRect(key.rect);
    r.OffsetRect(m_rect.left, m_rect.top);
    return r;
}

int KeyboardCtrl::HitTest(CPoint point) {
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (KeyRect(m_keys[i]).PtInRect(point)) return int(i);
    return -1;
}

// --- keys -----------------------------------------------------------------------------------

int KeyboardCtrl::AddKeyItem(const WideString& name, const WideString& desc, DWORD code, CRect rect,
                             const WideString& iconPath) {
    return m_keys.Add(name, desc, code, rect, iconPath);
}

void KeyboardCtrl::ClearItem() {
    m_keys.Clear();
    m_hover = m_select = -1;
    m_light.Clear();
    UpdateRunTimer();
}

void KeyboardCtrl::SetKeyCheck(DWORD code, int value) {
    if (KeyInfo* key = m_keys.Find(code)) key->checked = value;
}

int KeyboardCtrl::GetKeyCheck(DWORD code) {
    KeyInfo* key = m_keys.Find(code);
    return key ? key->checked : 0;
}

void KeyboardCtrl::ResetAllItemCheck(int value) {
    m_keys.CheckAll(value);
    m_select = -1;
    RepaintKeys();
}

void KeyboardCtrl::SetKeyColor(DWORD code, DWORD colour) {
    if (KeyInfo* key = m_keys.Find(code)) key->color = colour;
}

DWORD KeyboardCtrl::GetKeyColor(DWORD code) {
    KeyInfo* key = m_keys.Find(code);
    return key ? key->color : 0;
}

void KeyboardCtrl::ResetAllItemsColor(DWORD colour) {
    m_keys.ColourAll(colour);
    RepaintKeys();
}

void KeyboardCtrl::SetAllSelectColor(DWORD colour) {
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].checked || int(i) == m_select) m_keys[i].color = colour;
    RepaintKeys();
}

void KeyboardCtrl::SetLightModeColor(int multicolour, DWORD colour) {
    ResetAllItemsColor(multicolour ? 0xFFFFFF : colour);
}

void KeyboardCtrl::SetMusicBrightness(int value) {
    if (value == m_musicBrightness) return;
    m_keys.ColourAll(0xFFFF00);
    m_musicBrightness = value;
    RepaintKeys();
}

void KeyboardCtrl::SetKeyDesc(DWORD code, const WideString& text) {
    if (KeyInfo* key = m_keys.Find(code)) key->name = key->desc = text;
}

void KeyboardCtrl::SetTipKey(DWORD code, const WideString& title, const WideString& text) {
    if (KeyInfo* key = m_keys.Find(code)) {
        key->tip_title = title;
        key->tip_text = text;
    }
}

// --- light preview --------------------------------------------------------------------------

void KeyboardCtrl::SetLightModeData(const BYTE* bytes, int length) {
    m_light.SetByteFrames(bytes, length, m_keys.size());
    UpdateRunTimer();
    RepaintKeys();
}

void KeyboardCtrl::SetLightColourFrames(const DWORD* colours, int length) {
    m_light.SetColourFrames(colours, length, m_keys.size());
    UpdateRunTimer();
    RepaintKeys();
}

void KeyboardCtrl::UpdateRunTimer() {
    // One frame is a still picture: nothing to advance, so no timer wakes the window for it.
    const bool animates = m_mode == ModeLight && m_light.FrameCount() > 1;
    const bool live = m_mode == ModeColours && m_feed;
    SetRunTimer(animates || live ? 1 : 0);
}

int KeyboardCtrl::OnControlTimer() {
    if (m_mode == ModeColours && m_feed) {
        PullLiveColours();
        return 1;
    }
    if (m_mode != ModeLight || m_light.FrameCount() <= 1) return 0;
    if (m_light.Tick()) RepaintKeys();
    return 1;
}

// --- repaints and live colours --------------------------------------------------------------

void KeyboardCtrl::RepaintKeys() {
    m_keysOnly = true;
    UpdateControl(Look::Changed);
    m_keysOnly = false;
}

void KeyboardCtrl::ReleaseImages() {
    MPanel::ReleaseImages();
    if (m_base) cairo_surface_destroy(m_base);
    m_base = nullptr;
    m_baseStale = true;
}

void KeyboardCtrl::SetUpdate(int valid, DWORD colour) {
    // Anything else marking the view stale may have changed what lies under it.
    if (!valid && !m_keysOnly) m_baseStale = true;
    MPanel::SetUpdate(valid, colour);
}

void KeyboardCtrl::RepaintKeyColours() {
    // Painting (103) repaints as a whole: a dragged frame may lie over the keys.
    if (m_mode == ModePaint) {
        RepaintKeys();
        return;
    }
    if (m_mode != ModeColours) return;
    // A hidden view or window is not painted; its next paint shows the colours of that moment.
    HWND window = GetWindow();
    if (!IsVisible() || !IsParentVisible() || !window || !window->IsVisible() ||
        window->IsMinimized())
        return;
    if (NeedsRender()) {
        RepaintKeys();
        return;
    }
    CRect dirty;
    const CRect paint = GetPaintRect();
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (!ColourChanged(i)) continue;
        CRect r = ViewRect(m_keys[i].rect);
        r.OffsetRect(paint.left, paint.top);
        dirty = dirty.IsRectEmpty() ? r : CRect::Union(dirty, r);
    }
    // The cached image stays: DrawControl draws the changed keys into it, and only their area
    // of the window is painted again. Live frames mostly repeat the colours shown: those cost
    // nothing.
    dirty = CRect::Intersection(dirty, paint);
    if (dirty.IsRectEmpty()) return;
    UpdateControl(dirty, Look::Same);
}

bool KeyboardCtrl::ColourChanged(size_t index) const {
    return index >= m_shownColours.size() || m_shownColours[index] != m_keys[index].color;
}

void KeyboardCtrl::FollowLiveColours(std::shared_ptr<KeyColourFeed> feed) {
    AssertUiThread();
    if (feed == m_feed) return;
    m_feed = std::move(feed);
    m_feedFrame = 0;
    m_lastPullMs = 0;
    UpdateRunTimer();
}

void KeyboardCtrl::PullLiveColours() {
    const int64_t now = NowMs();
    if (m_lastPullMs != 0 && now - m_lastPullMs < m_liveIntervalMs) return;
    std::uint64_t number = 0;
    const std::vector<KeyColour>& frame = m_feed->Newest(number);
    if (number == m_feedFrame) return;
    m_feedFrame = number;
    m_lastPullMs = now;
    m_keys.TakeColours(frame);
    RepaintKeyColours();
}

// --- selection frame and tips ---------------------------------------------------------------

void KeyboardCtrl::CheckKeysUnderFrame() {
    const CRect frame = m_band.Span();
    const bool tooSmall = frame.Width() < kMinFrame || frame.Height() < kMinFrame;
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_keys[i].checked = !tooSmall && KeyRect(m_keys[i]).Intersects(frame) ? 1 : 0;
}

void KeyboardCtrl::ShowTip(int index) {
    if (!m_tipsEnabled || !GetWindow()) return;
    if (index < 0 || index >= int(m_keys.size())) return;
    const KeyInfo& key = m_keys[size_t(index)];
    const CRect r = KeyRect(key);
    const bool ownTip = !key.tip_title.empty() || !key.tip_text.empty();
    const WideString& first = ownTip ? key.tip_title : WideString(L"Keyboard");
    const WideString& second = ownTip ? key.tip_text : key.desc;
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
    const CRect paint = GetPaintRect();
    CPoint anchor((r.left + r.right) / 2 + paint.left - m_rect.left,
                  r.top + paint.top - m_rect.top);
    const CRect screen = GetWindow()->ScreenRect();
    anchor.x += screen.left;
    anchor.y += screen.top;
    m_tips->SetAirBladderMsg(key.desc, first, second, anchor);
    if (!m_tips->IsShown()) m_tips->ShowWindow(SW_SHOWNOACTIVATE);
}

void KeyboardCtrl::HideTip() {
    if (m_tips && m_tips->IsShown()) m_tips->ShowWindow(SW_HIDE);
}

// --- input ----------------------------------------------------------------------------------

int KeyboardCtrl::OnControlMouseMove(UINT flags, CPoint point) {
    if (!m_enabled) return 0;
    const bool inside = m_rect.PtInRect(point);
    if (m_frameEnabled && (flags & (MK_LBUTTON | MK_RBUTTON))) {
        if (inside && m_band.Follow(point)) {
            CheckKeysUnderFrame();
            RepaintKeys();
        }
        return inside ? 1 : 0;
    }
    // Without a window manager X gives every newly shown window the focus, so the balloon takes
    // it from our window as it appears; the pointer has not left the key for that.
    if (!inside && m_tips && m_tips->IsShown() && native::GetFocusWindow() == m_tips->GetSafeHwnd())
        return 0;
    const int old = m_hover;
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
    bool repaint = m_band.IsDragging();
    if (!m_rect.PtInRect(point)) {
        m_band.Clear();
        if (repaint) RepaintKeys();
        return 0;
    }
    m_band.Anchor(point);
    if (m_select != m_hover) repaint = true;
    m_select = m_hover;
    if (repaint) RepaintKeys();
    return 1;
}

int KeyboardCtrl::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    if (m_band.IsDragging()) {
        m_band.Clear();
        RepaintKeys();
    }
    m_band.Release();
    if (!m_rect.PtInRect(point)) return 0;
    m_releasePoint = point;
    ClickKey(m_select);
    return 1;
}

void KeyboardCtrl::ClickKey(int index) {
    m_lastCode = 0;
    int selected = -1;
    DWORD code = 0;
    if (index >= 0 && index < int(m_keys.size())) {
        KeyInfo& key = m_keys[size_t(index)];
        if (m_mode == ModePaint) key.color = key.color != 0 ? 0 : m_customColor;
        selected = index;
        code = key.code;
    }
    if (selected >= 0) {
        if (m_mode == ModePaint) RepaintKeys();
        m_lastCode = code;
    }
    SendMessageW(VN_CLICKED, UINT(selected), LPARAM(code));
}

int KeyboardCtrl::OnControlRButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_frameEnabled) return 0;
    if (m_rect.PtInRect(point)) {
        m_band.Anchor(point);
        return 1;
    }
    m_band.Clear();
    return 0;
}

int KeyboardCtrl::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) return 0;
    if (m_band.IsDragging()) {
        m_band.Clear();
        RepaintKeys();
        SendMessageW(VN_KEYRCLICK, 0, 0);
        return 1;
    }
    m_band.Release();
    if (!m_rect.PtInRect(point)) return 0;
    m_releasePoint = point;
    RightClickKey(m_hover);
    return 1;
}

void KeyboardCtrl::RightClickKey(int index) {
    int selected = -1;
    DWORD code = 0;
    const bool changed = m_select != index;
    m_select = index;
    if (m_select >= 0 && m_select < int(m_keys.size())) {
        selected = m_select;
        code = m_keys[size_t(m_select)].code;
    }
    m_lastCode = code;
    if (changed) RepaintKeys();
    SendMessageW(VN_RCLICK, UINT(selected), LPARAM(code));
}

// --- drawing --------------------------------------------------------------------------------

void KeyboardCtrl::Render(cairo_t* cr, int) {
    if (m_mode == ModeKeys) {
        const TextStyle style = GetTextStyle();
        for (size_t i = 0; i < m_keys.size(); ++i) {
            const KeyInfo& key = m_keys[i];
            const CRect r = ViewRect(key.rect);
            CRect face = r;
            face.DeflateRect(1, 1);
            MRender::FillSolidRect(cr, face, kPlainKey);
            if (key.icon) {
                int x = r.left + (r.Width() - key.icon_width) / 2,
                    y = r.top + (r.Height() - key.icon_height) / 2;
                MRender::DrawImage(cr, key.icon,
                                   CRect(x, y, x + key.icon_width, y + key.icon_height),
                                   CRect(0, 0, key.icon_width, key.icon_height));
            }
            MRender::DrawTextW(cr, r, key.name, m_textColor, style,
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        return;
    }
    if (!m_picture) return;
    const int w = std::max(1, m_rect.Width()), h = std::max(1, m_rect.Height());
    if (m_base && !MRender::IsScaledImageOf(m_base, w, h)) m_baseStale = true;
    if (m_baseStale || !m_base) RenderPictureLayer(cr, w, h);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_base, 0, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    RenderKeys(cr);
}

void KeyboardCtrl::RenderPictureLayer(cairo_t* cr, int width, int height) {
    // The background already lies in the image: keep it with the picture over it.
    if (!MRender::IsScaledImageOf(m_base, width, height)) {
        if (m_base) cairo_surface_destroy(m_base);
        m_base = MRender::CreateScaledImage(width, height);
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
    const int pw = cairo_image_surface_get_width(m_picture),
              ph = cairo_image_surface_get_height(m_picture);
    MRender::DrawImage(base, m_picture, ViewRect(CRect(0, 0, pw, ph)), CRect(0, 0, pw, ph));
    cairo_destroy(base);
    cairo_surface_flush(m_base);
    m_baseStale = false;
}

void KeyboardCtrl::RenderKeys(cairo_t* cr) {
    const size_t count = m_keys.size();
    // What the cached image will show (when this is it); modes without colours show none, so
    // any colour counts as new.
    const bool intoImage = cairo_get_target(cr) == m_image;
    if (intoImage) m_shownColours.assign(count, 0xFFFFFFFFu);
    const BYTE* frame = m_light.ByteFrame(count);
    const DWORD* colours = m_light.ColourFrame(count);
    for (size_t i = 0; i < count; ++i) {
        const KeyInfo& key = m_keys[i];
        const CRect r = ViewRect(key.rect);
        switch (m_mode) {
            case ModeSelect:
                if (key.checked || int(i) == m_hover || int(i) == m_select)
                    m_masks.Draw(cr, r, kSelectFrame);
                break;
            case ModeLight: {
                if (colours) {
                    if (Color light = LightArgb(colours[i])) m_masks.Draw(cr, r, light);
                    break;
                }
                const BYTE alpha = frame ? frame[i] : 255;
                if (alpha) m_masks.Draw(cr, r, (Color(alpha) << 24) | kLightFrame);
                break;
            }
            case ModePaint:
            case ModeColours:
                m_masks.Draw(cr, r, ArgbFromColorRef(key.color));
                if (intoImage) m_shownColours[i] = key.color;
                break;
            default:
                break;
        }
    }
    // A frame dragged to select keys (101) or to paint them (103) shows while it is dragged.
    if ((m_mode == ModeSelect || m_mode == ModePaint) && m_band.IsDragging()) {
        CRect f = m_band.Frame();
        f.OffsetRect(-m_rect.left, -m_rect.top);
        cairo_save(cr);
        static const double kDash[] = {6.0, 4.0};
        cairo_set_dash(cr, kDash, 2, 0);
        MRender::DrawRectangle(cr, f, kDragFrame, 2.0);
        cairo_restore(cr);
    }
}

void KeyboardCtrl::DrawControl(cairo_t* canvas, const CRect& clip) {
    if (!NeedsRender() && m_mode == ModeColours && m_picture && m_base && m_image)
        PatchChangedKeys();
    MPanel::DrawControl(canvas, clip);
}

void KeyboardCtrl::PatchChangedKeys() {
    // Keys whose colour changed, then every key whose rectangle meets one of them (their rings
    // may overlap): each is laid again over the picture layer.
    std::vector<CRect> changed;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (ColourChanged(i)) changed.push_back(ViewRect(m_keys[i].rect));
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
        const KeyInfo& key = m_keys[i];
        const CRect r = ViewRect(key.rect);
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
            m_masks.Draw(cr, r, ArgbFromColorRef(key.color));
            m_shownColours[i] = key.color;
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(m_image);
}

}  // namespace VornUI
