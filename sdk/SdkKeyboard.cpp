// SdkKeyboard.cpp — the controller's description and what each request does to the lights.
#include "sdk/SdkKeyboard.h"

#include <algorithm>
#include <cstdlib>

#include "app/Language.h"
#include "base/TextConvert.h"
#include "lighting/LightModes.h"
#include "lighting/LightSettings.h"
#include "platform/Folders.h"
#include "sdk/SdkProtocol.h"
#include "storage/DeviceDatabase.h"

namespace sdk {

namespace {

using namespace light;

/// How often per-key colours that wait for a busy keyboard are tried again.
constexpr std::chrono::milliseconds kColoursRetry{50};
constexpr int kEnglish = 1033;

const LayoutLightMode* FindMode(const LayoutInfo& layout, int mode) {
    for (const LayoutLightMode& known : layout.light_modes)
        if (known.mode == mode) return &known;
    return nullptr;
}

// The layout's mode name is read as a number for a text entry in the program folder. When it
// parses to zero or less (atoi gives 0 for text that is not a number), or the lookup comes back
// empty, the name falls back to "Mode " plus the mode number, for example "Mode 7".
std::string EnglishModeName(const LayoutLightMode& mode) {
    const int number = std::atoi(ToUtf8(mode.name).c_str());
    const WideString text =
        number > 0 ? LoadTextFrom(GetProgramFolder(), kEnglish, number) : WideString();
    return text.empty() ? "Mode " + std::to_string(mode.mode) : ToUtf8(text);
}

// A mode of one colour offers a colour, RGB or palette control but not per-key colours. LF_CUSTOM
// wins over the others, so a per-key mode never counts here even when it also carries colour
// flags.
bool HasColour(int features) {
    return !(features & LF_CUSTOM) && (features & (LF_COLOR | LF_RGB | LF_PALETTE));
}

/// Modes with a multicolour choice (the check box or the palette's multicolour button).
bool HasMulticolour(int features) {
    // Unlike HasColour, LF_RGB alone gives no multicolour choice, so such a mode never reports or
    // accepts random colour.
    return !(features & LF_CUSTOM) && (features & (LF_COLOR | LF_PALETTE));
}

/// The directions a mode's buttons offer: left and right, else up and down.
bool DirectionAllowed(int features, uint32_t direction) {
    // Left and right are checked first, so a mode carrying both direction flags accepts only left
    // and right, the same single pair LightMode reports for it.
    if (features & LF_DIRECTION_LR)
        return direction == kDirectionLeft || direction == kDirectionRight;
    if (features & LF_DIRECTION_UD) return direction == kDirectionUp || direction == kDirectionDown;
    // A mode without direction buttons accepts no direction, so ApplyMode leaves its stored
    // direction alone whatever the client sends.
    return false;
}

}  // namespace

// An empty namer is replaced by EnglishModeName, so names_ can always be called in LightMode.
SdkKeyboard::SdkKeyboard(SdkHost& host, SdkOutbox& outbox, std::string program, ModeNamer names)
    : host_(host),
      outbox_(outbox),
      program_(std::move(program)),
      names_(names ? std::move(names) : ModeNamer(&EnglishModeName)) {}

// --- the description ----------------------------------------------------------------------------

uint32_t SdkKeyboard::ControllerCount() {
    // Both a connection and a loaded layout with keys are needed. Handle uses this to decide
    // whether device 0 exists, so with no keys every controller request goes unanswered or is
    // dropped.
    return host_.Keyboard().connected && !host_.Layout().keys.empty() ? 1 : 0;
}

// Describe always puts this mode first, at index 0. That is why ApplyMode treats index 0 as
// entering Direct and maps every other index to the layout's mode one below it.
ModeData SdkKeyboard::DirectMode() const {
    ModeData mode;
    mode.name = "Direct";
    mode.flags = kHasPerLedColour;
    mode.colourMode = kColourPerLed;
    return mode;
}

ModeData SdkKeyboard::LightMode(const LayoutLightMode& info, const LightData& row) const {
    const LayoutInfo& layout = host_.Layout();
    const int features = info.attribute;
    ModeData mode;
    mode.name = names_(info);
    mode.value = info.mode;
    // Every change is stored at once: nothing waits for a "save".
    mode.flags = kAutomaticSave;
    // max(1, …) keeps the range non-empty when the layout gives no maximum: a speed_max of 0
    // reports the range 1..1.
    if (features & LF_SPEED) {
        mode.flags |= kHasSpeed;
        mode.speedMin = 1;
        mode.speedMax = uint32_t(std::max(1, layout.speed_max));
        mode.speed = uint32_t(ClampLevel(row.speed, layout.speed_max));
    }
    if (features & LF_BRIGHTNESS) {
        mode.flags |= kHasBrightness;
        mode.brightnessMin = 1;
        mode.brightnessMax = uint32_t(std::max(1, layout.brightness_max));
        mode.brightness = uint32_t(ClampLevel(row.brightness, layout.brightness_max));
    }
    if (features & LF_DIRECTION_LR)
        mode.flags |= kHasDirectionLR;
    else if (features & LF_DIRECTION_UD)
        mode.flags |= kHasDirectionUD;
    // Both kinds of direction report the stored direction as ShownDirection maps it, so a client
    // sees the value the light page's buttons would show.
    if (features & (LF_DIRECTION_LR | LF_DIRECTION_UD))
        mode.direction = uint32_t(ShownDirection(features, row.direction));
    // A per-key mode takes per-LED colours. A one-colour mode reports exactly one colour, the
    // stored colour masked to 24 bits, so 0xFF123456 is reported as 0x123456.
    if (features & LF_CUSTOM) {
        mode.flags |= kHasPerLedColour;
        mode.colourMode = kColourPerLed;
    } else if (HasColour(features)) {
        mode.flags |= kHasModeSpecificColour;
        mode.coloursMin = mode.coloursMax = 1;
        mode.colours = {uint32_t(row.color_value) & 0xFFFFFF};
        mode.colourMode = kColourModeSpecific;
        if (HasMulticolour(features)) {
            mode.flags |= kHasRandomColour;
            // Random is reported only while the stored row is set to multicolour; otherwise the
            // mode's single colour is the current one.
            if (row.colorful) mode.colourMode = kColourRandom;
        }
    }
    return mode;
}

// The zone holds every key. An LED's index is the key's position in layout.keys, the same order as
// Describe's LED list and colours_.
ZoneData SdkKeyboard::KeyZone() const {
    const LayoutInfo& layout = host_.Layout();
    ZoneData zone;
    zone.name = "Keyboard";
    zone.ledsMin = zone.ledsMax = zone.ledsCount = uint32_t(layout.keys.size());
    // Without a usable grid the zone is linear and carries no matrix.
    if (layout.row_count <= 0 || layout.col_count <= 0) {
        zone.type = kZoneLinear;
        return zone;
    }
    zone.type = kZoneMatrix;
    zone.matrixHeight = uint32_t(layout.row_count);
    zone.matrixWidth = uint32_t(layout.col_count);
    // Every cell starts as kNoLed. For example, 6 rows by 22 columns gives 132 cells, which are
    // then filled from each key's row and column.
    zone.matrix.assign(size_t(layout.row_count) * size_t(layout.col_count), kNoLed);
    for (size_t led = 0; led < layout.keys.size(); ++led) {
        const LayoutKey& key = layout.keys[led];
        // A key outside the grid is left out of the map but still counts as an LED of the zone.
        if (key.row < 0 || key.row >= layout.row_count || key.column < 0 ||
            key.column >= layout.col_count)
            continue;
        uint32_t& cell =
            zone.matrix[size_t(key.row) * size_t(layout.col_count) + size_t(key.column)];
        if (cell == kNoLed) cell = uint32_t(led);  // two keys in one cell: the first is shown
    }
    return zone;
}

// New keys start black (0). The vector is fitted before each use because the layout can change
// between requests.
void SdkKeyboard::FitColours() {
    colours_.resize(host_.Layout().keys.size(), 0);
}

ControllerData SdkKeyboard::Describe() {
    const LayoutInfo& layout = host_.Layout();
    const script::KeyboardStatus keyboard = host_.Keyboard();
    FitColours();
    ControllerData c;
    c.type = kDeviceTypeKeyboard;
    c.name = ToUtf8(keyboard.name);
    // The catalogue names a keyboard by its maker and model.
    const size_t space = c.name.find(' ');
    // A name "Maker K1" gives the vendor "Maker"; a name with no space gives an empty vendor.
    c.vendor = space == std::string::npos ? std::string() : c.name.substr(0, space);
    c.description = c.name + " keyboard through " + program_;
    c.version = ToUtf8(keyboard.firmware);
    // The serial is the keyboard's device type number written as text.
    c.serial = std::to_string(keyboard.deviceType);
    c.location = program_;
    c.flags = kControllerLocal;

    DeviceDatabase& database = DeviceDatabase::Instance();
    // The stored selected mode marks the active entry, unless clients drive the lights live; then
    // Direct at index 0 stays active.
    const int selected = database.GetActiveLightMode(kLightProfile);
    c.modes.push_back(DirectMode());
    c.activeMode = 0;
    // The LEDs show the clients' last colours, unless the selected mode is one of one colour.
    c.colours = colours_;
    for (const LayoutLightMode& info : layout.light_modes) {
        LightData row;
        // A mode with no stored row is described from default LightData values.
        if (!database.GetLight(kLightProfile, info.mode, row)) row = LightData();
        if (!direct_ && info.mode == selected) {
            // The active index counts positions in c.modes, so it is one above the layout index
            // because Direct sits at 0.
            c.activeMode = int32_t(c.modes.size());
            // The LEDs of a mode of one colour show that colour.
            if (HasColour(info.attribute))
                c.colours.assign(colours_.size(), uint32_t(row.color_value) & 0xFFFFFF);
        }
        c.modes.push_back(LightMode(info, row));
    }
    c.zones.push_back(KeyZone());
    for (const LayoutKey& key : layout.keys)
        c.leds.push_back({ToUtf8(key.name), uint32_t(key.key_index)});
    return c;
}

// --- requests -----------------------------------------------------------------------------------

void SdkKeyboard::Reply(uint32_t client, uint32_t id, const std::vector<uint8_t>& data) {
    outbox_.Send(client, MakePacket(0, id, data));
}

void SdkKeyboard::Handle(uint32_t client, const Request& request) {
    // Only device 0 exists, and only while a keyboard is connected. Every request aimed at the
    // controller checks this.
    const bool controller = request.device == 0 && ControllerCount() == 1;
    switch (request.kind) {
        case RequestKind::ControllerCount: {
            ByteWriter count;
            count.U32(ControllerCount());
            Reply(client, kRequestControllerCount, count.Data());
            return;
        }
        case RequestKind::ControllerData:
            // A controller that is not there gets no answer, as the protocol has none for it.
            if (controller)
                outbox_.Send(client, MakePacket(request.device, kRequestControllerData,
                                                DescribeController(Describe(), request.version)));
            return;
        case RequestKind::ProfileList:
        case RequestKind::PluginList: {
            // No profiles or plugins are kept here: an empty list (its size, no entries).
            ByteWriter empty;
            // 6 is the size of the block itself: this 4-byte size field plus the 2-byte count.
            empty.U32(6);
            empty.U16(0);
            Reply(client, request.id, empty.Data());
            return;
        }
        case RequestKind::UpdateLeds:
        case RequestKind::UpdateZoneLeds:
        case RequestKind::UpdateSingleLed:
            // Colours that reach no LED or name another zone are dropped without an answer.
            if (!controller || !TakeColours(request)) return;
            // In Direct, a client that sends colours becomes a driver too, so its leaving can end
            // Direct.
            if (direct_) drivers_.insert(client);
            ApplyColours(client);
            return;
        case RequestKind::SetCustomMode:
            if (controller) EnterDirect(client);
            return;
        case RequestKind::UpdateMode:
        case RequestKind::SaveMode:
            // Update and save do the same, since every change is stored at once (kAutomaticSave).
            if (controller) ApplyMode(client, request.modeIndex, request.mode);
            return;
        default:
            return;
    }
}

bool SdkKeyboard::TakeColours(const Request& request) {
    FitColours();
    const size_t leds = colours_.size();
    size_t first = 0;
    // The keyboard has a single zone, zone 0.
    if (request.kind == RequestKind::UpdateZoneLeds && request.zone != 0) return false;
    if (request.kind == RequestKind::UpdateSingleLed) {
        // The LED number is signed, so a negative one is rejected before it is converted.
        if (request.led < 0 || size_t(request.led) >= leds) return false;
        first = size_t(request.led);
    }
    // A list longer than the LEDs is cut; a shorter one changes the LEDs it reaches.
    const size_t count = std::min(request.colours.size(), leds - first);
    for (size_t i = 0; i < count; ++i) colours_[first + i] = request.colours[i] & 0xFFFFFF;
    // False when no LED changed, for example an empty list or a keyboard with no keys, so nothing
    // is applied.
    return count > 0;
}

void SdkKeyboard::ApplyColours(uint32_t client) {
    const LayoutInfo& layout = host_.Layout();
    if (direct_) {
        // A live source of the page (music, screen) keeps the keys; the colours stay stored but
        // are not sent.
        if (host_.PageLiveSource() != Tessarin::LiveSource::None) return;
        std::vector<Tessarin::ViewKey> frame;
        frame.reserve(colours_.size());
        for (size_t i = 0; i < colours_.size() && i < layout.keys.size(); ++i)
            frame.push_back({layout.keys[i].code, colours_[i]});
        host_.OfferLiveFrame(std::move(frame));
        return;
    }
    // The selected mode is the one stored in the database, not anything a client sent.
    const LayoutLightMode* selected =
        FindMode(layout, DeviceDatabase::Instance().GetActiveLightMode(kLightProfile));
    script::LightActions* light = host_.Light();
    if (!selected || !light) return;
    if (HasColour(selected->attribute)) {
        // A mode of one colour shows the first lit LED's colour, as clients that set every LED
        // to one colour mean it. Black has no place in a mode's colours: the keys go dark live.
        const auto lit = std::find_if(colours_.begin(), colours_.end(),
                                      [](uint32_t colour) { return colour != 0; });
        if (lit == colours_.end()) {
            EnterDirect(client);
            return;
        }
        LightData row;
        if (DeviceDatabase::Instance().GetLight(kLightProfile, selected->mode, row) &&
            (row.colorful || *lit != (uint32_t(row.color_value) & 0xFFFFFF))) {
            // applying_ marks the change as a client's, so a LightChanged that arrives during the
            // call does not end live driving.
            applying_ = true;
            light->SetColour(*lit);
            applying_ = false;
        }
        return;
    }
    // Other modes, such as effects, have no place for LED colours, which stay stored only.
    if (!(selected->attribute & LF_CUSTOM)) return;
    // Colours keep arriving in colours_ while the write waits, so the retry after kColoursRetry
    // sends only the newest set.
    if (!host_.DeviceIdle()) {
        // The keyboard is still taking earlier colours: these follow once it is done.
        coloursWaiting_ = true;
        outbox_.WakeAfter(kColoursRetry);
        return;
    }
    coloursWaiting_ = false;
    std::vector<std::pair<int, uint32_t>> keys;
    for (size_t i = 0; i < colours_.size() && i < layout.keys.size(); ++i)
        keys.emplace_back(layout.keys[i].code, colours_[i]);
    applying_ = true;
    light->SetKeyColours(keys);
    applying_ = false;
}

// Only tried outside Direct: EnterDirect clears the wait, and live frames never wait for the
// keyboard.
void SdkKeyboard::Wake() {
    if (coloursWaiting_ && !direct_) ApplyColours(0);
}

void SdkKeyboard::EnterDirect(uint32_t client) {
    // The light page's own live modes keep the keys, as they do against scripts' frames.
    if (host_.PageLiveSource() != Tessarin::LiveSource::None) return;
    // The client is added even when Direct is already on, so several clients can drive together.
    drivers_.insert(client);
    if (!direct_) {
        direct_ = true;
        // Switching to Direct drops any per-key write still waiting for the keyboard.
        coloursWaiting_ = false;
    }
    host_.ShowDriver(DriverName());
    FitColours();
    // The current colours go out at once as a live frame.
    ApplyColours(client);
}

void SdkKeyboard::LeaveDirect(bool sendMode) {
    if (!direct_) return;
    direct_ = false;
    drivers_.clear();
    host_.ShowDriver("");
    // Ending the frames may send the selected mode and change the light; applying_ keeps that from
    // counting as the user's change.
    applying_ = true;
    host_.EndLiveFrames(sendMode);
    applying_ = false;
}

std::string SdkKeyboard::DriverName() const {
    if (drivers_.empty()) return "";
    // The highest-numbered driver is named. For example, drivers 3 and 7 give client 7's name, or
    // "#7" when it gave none.
    const uint32_t last = *drivers_.rbegin();
    const std::string name = outbox_.ClientName(last);
    return name.empty() ? "#" + std::to_string(last) : name;
}

void SdkKeyboard::ApplyMode(uint32_t client, int32_t index, const ModeData& wanted) {
    const LayoutInfo& layout = host_.Layout();
    if (index == 0) {
        EnterDirect(client);
        return;
    }
    script::LightActions* light = host_.Light();
    // Indexes 1..n map to light_modes[index - 1]. An index out of range, or no light page, is
    // ignored.
    if (index < 0 || size_t(index) > layout.light_modes.size() || !light) return;
    const LayoutLightMode& info = layout.light_modes[size_t(index) - 1];
    // Direct ends without resending a mode, since ChooseMode picks one right after.
    LeaveDirect(false);
    applying_ = true;
    light->ChooseMode(info.mode);
    LightData row;
    const int features = info.attribute;
    if (DeviceDatabase::Instance().GetLight(kLightProfile, info.mode, row)) {
        // Only what the mode offers, and only what differs: a client sends every field back.
        if ((features & LF_BRIGHTNESS) && wanted.brightness > 0) {
            // The value is capped at 1000 before it is converted to int, so a large unsigned value
            // cannot turn negative. A zero is skipped and leaves the stored level alone.
            const int level =
                ClampLevel(int(std::min<uint32_t>(wanted.brightness, 1000)), layout.brightness_max);
            if (level != row.brightness) light->SetBrightness(level);
        }
        if ((features & LF_SPEED) && wanted.speed > 0) {
            const int level =
                ClampLevel(int(std::min<uint32_t>(wanted.speed, 1000)), layout.speed_max);
            if (level != row.speed) light->SetSpeed(level);
        }
        // A direction is taken only when the mode's buttons offer it and it differs from what the
        // page shows.
        if (DirectionAllowed(features, wanted.direction) &&
            int(wanted.direction) != ShownDirection(features, row.direction))
            light->SetDirection(int(wanted.direction));
        if (wanted.colourMode == kColourRandom && HasMulticolour(features)) {
            if (!row.colorful) light->SetMulticolour(true);
        } else if (wanted.colourMode == kColourModeSpecific && HasColour(features) &&
                   !wanted.colours.empty()) {
            // Only the first colour counts, since a one-colour mode holds one.
            const uint32_t colour = wanted.colours[0] & 0xFFFFFF;
            if (row.colorful || colour != (uint32_t(row.color_value) & 0xFFFFFF))
                light->SetColour(colour);
        }
    }
    applying_ = false;
}

// --- what happens around the requests -----------------------------------------------------------

void SdkKeyboard::ClientGone(uint32_t client) {
    // When the client was no driver, or other drivers remain, Direct goes on and the page shows
    // the last driver's name. Only the last driver's leaving ends it.
    if (!drivers_.erase(client) || !drivers_.empty()) {
        if (direct_ && !drivers_.empty()) host_.ShowDriver(DriverName());
        return;
    }
    // true resends the selected mode, since no client sends one next.
    LeaveDirect(true);
}

void SdkKeyboard::KeyboardChanged() {
    // Live driving ends here without applying_ and without sending a mode.
    if (direct_) {
        direct_ = false;
        drivers_.clear();
        host_.ShowDriver("");
        host_.EndLiveFrames(false);
    }
    coloursWaiting_ = false;
    FitColours();
    // Only clients of version 1 or newer are told, with device 0 and no data.
    outbox_.SendToAll(1, MakePacket(0, kDeviceListUpdated, {}));
}

void SdkKeyboard::LightChanged() {
    if (!applying_) LeaveDirect(false);
}

void SdkKeyboard::Stop() {
    // The selected mode is sent again, and a waiting per-key write is dropped.
    LeaveDirect(true);
    coloursWaiting_ = false;
}

}  // namespace sdk
