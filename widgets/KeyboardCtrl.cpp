// KeyboardCtrl.cpp — the keyboard view: its modes, input, tips and drawing over its parts.
#include "widgets/KeyboardCtrl.h"

#include <algorithm>

#include "vornui/ControlFactory.h"
#include "vornui/MRender.h"
#include "vornui/Manager.h"
#include "vornui/Notifications.h"
#include "vornui/PaintManager.h"
#include "vornui/native/MessageLoop.h"
#include "vornui/native/NativeWindow.h"
#include "widgets/CKeyboardTips.h"

namespace VornUI {

VORNUI_REGISTER_CONTROL(KeyboardCtrl, kBothFactories, new KeyboardCtrl(parent, id, rect, visible))

namespace {
// In the selection mode the selected key is ringed in cyan, a hovered key in a fainter cyan,
// and a key with a function of its own (checked) in amber: a user tells at a glance which key
// the page edits and which keys already do something else.
constexpr Color kSelectFrame = 0xFF00FFFF;
constexpr Color kHoverFrame = 0x9000FFFF;
constexpr Color kCheckedFrame = 0xFFFFA630;
constexpr Color kLightFrame = 0x0000FFFF;  // alpha comes from the light frame
constexpr Color kDragFrame = 0xFF4CFF29;
constexpr Color kPlainKey = 0xFF007ACC;
constexpr int kMinFrame = 6;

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
    m_live.SetOnFrameDue([this] { TakeLiveFrame(); });
}

KeyboardCtrl::~KeyboardCtrl() = default;

// --- picture and geometry -------------------------------------------------------------------

void KeyboardCtrl::InitControl(PaintManager* manager) {
    m_vbar->SetManager(manager);
    m_hbar->SetManager(manager);
    AddMTimer();
    SetControlRect(m_rect);
}

void KeyboardCtrl::SetControlRect(CRect rect) {
    MPanel::SetControlRect(rect);
    m_picture.Place(m_rect);
}

void KeyboardCtrl::SetScale(double scale) {
    if (!m_picture.SetScale(scale)) return;
    m_masks.Clear();  // masks are made per key size; the scaled sizes are new ones
    if (!m_rect.IsRectEmpty()) SetControlRect(m_rect);
    RepaintKeys();
}

bool KeyboardCtrl::SetKeyboardImage(const WideString& path) {
    const bool loaded = m_picture.Load(path);
    RepaintKeys();
    return loaded;
}

void KeyboardCtrl::SetWidthAndHeight(int width, int) {
    m_picture.SetWidth(width);
    if (!m_rect.IsRectEmpty()) SetControlRect(m_rect);
    RepaintKeys();
}

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
    m_mode = mode;
    UpdateRunTimer();
    RepaintKeys();
}

CRect KeyboardCtrl::KeyRect(const KeyInfo& key) const {
    CRect r = m_picture.ToView(key.rect);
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
    // Live colours need no timer either: the frames wake the view (TakeLiveFrame).
    const bool animates = m_mode == ModeLight && m_light.FrameCount() > 1;
    SetRunTimer(animates ? 1 : 0);
}

int KeyboardCtrl::OnControlTimer() {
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
    m_picture.ReleaseLayer();
}

void KeyboardCtrl::SetUpdate(int valid, DWORD colour) {
    // Anything else marking the view stale may have changed what lies under it.
    if (!valid && !m_keysOnly) m_picture.MarkStale();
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
    if (!IsOnScreen()) return;
    if (NeedsRender()) {
        RepaintKeys();
        return;
    }
    CRect dirty = m_patch.ChangedArea(m_keys, m_picture);
    if (dirty.IsRectEmpty()) return;
    const CRect paint = GetPaintRect();
    dirty.OffsetRect(paint.left, paint.top);
    // The cached image stays: DrawControl draws the changed keys into it, and only their area
    // of the window is painted again. Live frames mostly repeat the colours shown: those cost
    // nothing.
    dirty = CRect::Intersection(dirty, paint);
    if (dirty.IsRectEmpty()) return;
    UpdateControl(dirty, Look::Same);
}

bool KeyboardCtrl::IsOnScreen() {
    HWND window = GetWindow();
    return IsVisible() && IsParentVisible() && window && window->IsVisible() &&
           !window->IsMinimized();
}

void KeyboardCtrl::FollowLiveColours(std::shared_ptr<KeyColourFeed> feed) {
    if (m_live.Follow(std::move(feed)) && m_mode == ModeColours) m_live.Arm();
}

void KeyboardCtrl::TakeLiveFrame() {
    // A view nobody sees takes nothing and asks for nothing more, so a hidden window is never
    // woken for it: its next paint (DrawControl) asks again.
    if (m_mode != ModeColours || !IsOnScreen()) return;
    if (const std::vector<KeyColour>* frame = m_live.Take()) {
        m_keys.TakeColours(*frame);
        RepaintKeyColours();
    }
    m_live.Arm();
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
    // Middle of the key's top edge, in screen coordinates.
    const CRect paint = GetPaintRect();
    CPoint anchor((r.left + r.right) / 2 + paint.left - m_rect.left,
                  r.top + paint.top - m_rect.top);
    const CRect screen = GetWindow()->ScreenRect();
    anchor.x += screen.left;
    anchor.y += screen.top;
    m_tip.Show(GetWindow(), key, anchor);
}

void KeyboardCtrl::HideTip() {
    m_tip.Hide();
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
    if (!inside && m_tip.IsShown() && native::GetFocusWindow() == m_tip.Window()->GetSafeHwnd())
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
        RenderPlainKeys(cr);
        return;
    }
    if (!m_picture.HasImage()) return;
    m_picture.DrawLayer(cr, std::max(1, m_rect.Width()), std::max(1, m_rect.Height()));
    RenderKeys(cr);
}

void KeyboardCtrl::RenderPlainKeys(cairo_t* cr) {
    const TextStyle style = GetTextStyle();
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const KeyInfo& key = m_keys[i];
        const CRect r = m_picture.ToView(key.rect);
        CRect face = r;
        face.DeflateRect(1, 1);
        MRender::FillSolidRect(cr, face, kPlainKey);
        if (key.icon) {
            int x = r.left + (r.Width() - key.icon_width) / 2,
                y = r.top + (r.Height() - key.icon_height) / 2;
            MRender::DrawImage(cr, key.icon, CRect(x, y, x + key.icon_width, y + key.icon_height),
                               CRect(0, 0, key.icon_width, key.icon_height));
        }
        MRender::DrawTextW(cr, r, key.name, m_textColor, style,
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void KeyboardCtrl::RenderKeys(cairo_t* cr) {
    const size_t count = m_keys.size();
    // What the cached image will show (when this is it); modes without colours show none, so
    // any colour counts as new.
    const bool intoImage = cairo_get_target(cr) == m_image;
    if (intoImage) m_patch.Restart(count);
    const BYTE* frame = m_light.ByteFrame(count);
    const DWORD* colours = m_light.ColourFrame(count);
    for (size_t i = 0; i < count; ++i) {
        const KeyInfo& key = m_keys[i];
        const CRect r = m_picture.ToView(key.rect);
        switch (m_mode) {
            case ModeSelect:
                if (int(i) == m_select)
                    m_masks.Draw(cr, r, kSelectFrame);
                else if (key.checked)
                    m_masks.Draw(cr, r, kCheckedFrame);
                if (int(i) == m_hover && int(i) != m_select) m_masks.Draw(cr, r, kHoverFrame);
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
                if (intoImage) m_patch.Shown(i, key.color);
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
    // A view painted in mode 104 wants the next live frame (again, after it was hidden).
    if (m_mode == ModeColours) m_live.Arm();
    // Keys whose colour changed are brought up to date in the cached image (mode 104); the rest
    // of it is current.
    if (!NeedsRender() && m_mode == ModeColours && m_picture.HasImage() && m_picture.Layer() &&
        m_image)
        m_patch.Patch(m_image, m_keys, m_picture, m_masks);
    MPanel::DrawControl(canvas, clip);
}

}  // namespace VornUI
