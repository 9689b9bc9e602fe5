// ProfileExchange.cpp — writing and reading profile files.
#include "storage/ProfileExchange.h"

#include <map>

#include "base/NumberText.h"
#include "markup/MarkupDocument.h"
#include "storage/DeviceDatabase.h"
#include "storage/ExchangeDocument.h"
#include "storage/ExchangeFileName.h"
#include "storage/KeyFunctionTypes.h"
#include "storage/MacroValidation.h"
#include "storage/UniqueName.h"

namespace {

KeyMacroData ReadKeyItem(const MarkupDocument& document) {
    KeyMacroData key;
    key.fn_layer = ParseDecimal(document.GetAttribute(L"fn_layer"));
    key.key_code = ParseDecimal(document.GetAttribute(L"key_code"));
    key.layout_value = ParseDecimal(document.GetAttribute(L"layout_value"));
    key.layout_desc = document.GetAttribute(L"layout_desc");
    key.macro_type = ParseDecimal(document.GetAttribute(L"macro_type"));
    key.macro_value = ParseDecimal(document.GetAttribute(L"macro_value"));
    key.macro_value2 = ParseDecimal(document.GetAttribute(L"macro_value2"));
    key.macro_value3 = ParseDecimal(document.GetAttribute(L"macro_value3"));
    key.macro_desc = document.GetAttribute(L"macro_desc");
    return key;
}

}  // namespace

// The children of `profile` are read in document order. A `macroitems` belongs to the
// `macroinfo` right before it; one without such a header is ignored.
bool ReadProfileFile(const WideString& path, ProfileFileContent& file) {
    file = {};
    MarkupDocument document;
    if (!LoadExchangeFile(document, path, L"profile")) return false;
    bool itemsExpected = false;
    while (document.FindElement()) {
        const WideString tag = document.GetTagName();
        if (tag == L"keyitems") {
            if (!document.EnterElement()) continue;
            while (document.FindElement(L"item")) {
                file.keys.push_back(ReadKeyItem(document));
                if (IsComputerActionType(file.keys.back().macro_type))
                    file.keyParams[file.keys.size() - 1] = document.GetAttribute(L"param");
            }
            document.LeaveElement();
            itemsExpected = false;
        } else if (tag == L"macroinfo") {
            ProfileFileMacro macro;
            macro.oldId = ParseDecimal(document.GetAttribute(L"macro_id"));
            macro.header.name = document.GetAttribute(L"name");
            macro.header.play_times = ParseDecimal(document.GetAttribute(L"times"));
            macro.header.delay_type = ParseDecimal(document.GetAttribute(L"type"));
            macro.header.delay_time = ParseDecimal(document.GetAttribute(L"delaytime"));
            file.macros.push_back(std::move(macro));
            itemsExpected = true;
        } else if (tag == L"macroitems") {
            if (itemsExpected) file.macros.back().records = ReadMacroItems(document);
            itemsExpected = false;
        } else {
            itemsExpected = false;
        }
    }
    return true;
}

bool ExportProfile(DeviceDatabase& database, int profile, const WideString& shownName,
                   const WideString& path) {
    std::vector<KeyMacroData> keys;
    database.LoadKeyMacros(profile, 0, keys);

    MarkupDocument document;
    document.SetText(kExchangeDeclaration);
    document.AddElement(L"profile");
    document.EnterElement();
    document.AddElement(L"profileinfo");
    document.SetAttribute(L"name", shownName);
    document.AddElement(L"keyitems");
    document.EnterElement();
    std::vector<int> macroIds;
    for (const KeyMacroData& key : keys) {
        document.AddElement(L"item");
        document.SetAttribute(L"fn_layer", key.fn_layer);
        document.SetAttribute(L"key_code", key.key_code);
        document.SetAttribute(L"layout_value", key.layout_value);
        document.SetAttribute(L"layout_desc", key.layout_desc);
        document.SetAttribute(L"macro_type", key.macro_type);
        document.SetAttribute(L"macro_value", key.macro_value);
        document.SetAttribute(L"macro_value2", key.macro_value2);
        document.SetAttribute(L"macro_value3", key.macro_value3);
        document.SetAttribute(L"macro_desc", key.macro_desc);
        if (key.macro_type == DeviceDatabase::kMacroKeyType) macroIds.push_back(key.macro_value);
        if (IsComputerActionType(key.macro_type)) {
            // The extra data lives in its own table under an id that means nothing elsewhere: the
            // file carries its text so that an import can make the row anew.
            WideString desc, param;
            int type = 0;
            database.GetKeyOtherData(key.macro_value, desc, param, type);
            document.SetAttribute(L"param", param);
        }
    }
    document.LeaveElement();

    // One header and record list per key that plays a macro, in key order. A key whose macro is
    // gone writes none: an empty header would become a nameless macro wherever it is imported.
    for (int macroId : macroIds) {
        MacroData header;
        if (!database.GetMacro(macroId, header)) continue;
        std::vector<MacroRecord> records;
        database.LoadMacroRecords(macroId, records);
        WriteMacroInfo(document, header, true, records);
    }
    document.LeaveElement();
    return document.SaveFile(path);
}

ProfileImportResult ImportProfile(DeviceDatabase& database, int profile, const WideString& path,
                                  const KeyCodeFilter& keyOnLayout) {
    ProfileFileContent content;
    if (profile <= 0 || !ReadProfileFile(path, content)) return {};
    return ImportProfileContent(database, profile, content, NameFromExchangeFile(path),
                                keyOnLayout);
}

namespace {

/// The profile a switch-profile row of a file means here: the one of that name, else the one with
/// that id; 0 when neither exists.
int TargetProfile(const std::vector<ProfileData>& profiles, const WideString& name, int id) {
    for (const ProfileData& profile : profiles) {
        if (!name.empty() && profile.name == name) return profile.profile;
    }
    for (const ProfileData& profile : profiles) {
        if (id > 0 && profile.profile == id) return profile.profile;
    }
    return 0;
}

/// Whether an address from a file may be opened by a key: web pages and mail only, so a shared
/// profile cannot open local files ("file://") or hand a text to another program's handler. An
/// address without a scheme is opened as "https://" and passes ("mailto:" too). Addresses the user
/// types on this machine are not judged here.
bool IsImportableAddress(const WideString& address) {
    const size_t first = address.find_first_not_of(L" \t");
    if (first == WideString::npos) return false;
    WideString lower;
    for (size_t i = first; i < address.size(); ++i) {
        const wchar_t c = address[i];
        if (c < 0x20 || c == 0x7F) return false;  // no line breaks or controls in an address
        lower += (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
    }
    size_t end = 0;
    while (end < lower.size() &&
           ((lower[end] >= L'a' && lower[end] <= L'z') ||
            (end > 0 && ((lower[end] >= L'0' && lower[end] <= L'9') || lower[end] == L'+' ||
                         lower[end] == L'-' || lower[end] == L'.'))))
        ++end;
    const WideString scheme = lower.substr(0, end);
    if (lower.compare(end, 3, L"://") == 0) return scheme == L"http" || scheme == L"https";
    // The schemes a key takes without slashes (as the key page's runner reads addresses): only
    // mail passes. Anything else gets "https://" in front when the key opens it.
    if (lower.rfind(L"tel:", 0) == 0 || lower.rfind(L"magnet:", 0) == 0) return false;
    return true;
}

/// The extra data a computer-action row of a file needs here, or false when the file lacks what
/// the action needs (a program's path, a text or an address, a profile that exists).
bool ExtraDataFor(const KeyMacroData& key, const WideString& param,
                  const std::vector<ProfileData>& profiles, KeyOtherData& other) {
    other = {};
    other.type = key.macro_type;
    other.macro_desc = key.macro_desc;
    switch (key.macro_type) {
        case kKeyStartProgram:
            // A relative path would start whatever lies there when the key is pressed.
            other.param = param;
            return !param.empty() && param[0] == L'/';
        case kKeyOpenWebPage:
            return !key.macro_desc.empty() && IsImportableAddress(key.macro_desc);
        case kKeyPasteText:
            return !key.macro_desc.empty();
        case kKeySwitchProfile: {
            const int target = TargetProfile(profiles, key.macro_desc, ParseDecimal(param));
            other.param = std::to_wstring(target);
            return target > 0;
        }
        default:
            return false;
    }
}

}  // namespace

ProfileImportResult ImportProfileContent(DeviceDatabase& database, int profile,
                                         const ProfileFileContent& file, const WideString& fileName,
                                         const KeyCodeFilter& keyOnLayout) {
    ProfileImportResult result;
    if (profile <= 0) return result;
    // Keys are never written for a profile that is not (or no longer) in the file.
    WideString storedName;
    if (!database.GetProfileName(profile, storedName)) return result;
    const WideString name = fileName.empty() ? storedName : ShortenedName(fileName);

    std::vector<int> created;
    int skipped = 0;
    int skippedRecords = 0;
    std::vector<WideString> longNames;
    result.imported = database.RunInTransaction([&] {
        std::vector<MacroData> existing;
        database.LoadMacros(existing);
        std::vector<WideString> takenNames;
        for (const MacroData& have : existing) takenNames.push_back(have.name);
        std::map<int, int> newIds;
        std::map<int, WideString> newNames;
        created.clear();
        skipped = 0;
        skippedRecords = 0;
        longNames.clear();
        if (name != fileName && !fileName.empty()) longNames.push_back(fileName);
        for (const ProfileFileMacro& macro : file.macros) {
            bool present = false;
            for (const MacroData& have : existing) {
                if (have.macro_id == macro.oldId && have.name == macro.header.name) present = true;
            }
            if (present) continue;
            // The same check as a macro file's: a profile file is no back door around it.
            MacroData header = macro.header;
            std::vector<MacroRecord> records = macro.records;
            const macro::MacroCheck check = macro::CheckImportedMacro(header, records, takenNames);
            skippedRecords += check.skippedRecords;
            if (!check.longName.empty()) longNames.push_back(check.longName);
            const int id = database.InsertMacroWithRecords(header, records);
            if (id <= 0) return false;
            takenNames.push_back(header.name);
            newIds[macro.oldId] = id;
            newNames[macro.oldId] = header.name;
            created.push_back(id);
        }
        std::vector<ProfileData> profiles;
        database.LoadProfiles(profiles);

        std::vector<KeyMacroData> keys;
        for (size_t index = 0; index < file.keys.size(); ++index) {
            KeyMacroData key = file.keys[index];
            key.profile = profile;
            // A row without a key or without values only says "default": nothing to store.
            if (key.key_code == 0 || (key.macro_value == 0 && key.macro_value2 == 0)) continue;
            if (!IsPlausibleKeyRow(key) || (keyOnLayout && !keyOnLayout(key.key_code))) {
                ++skipped;
                continue;
            }
            if (key.macro_type == kKeyMacro) {
                const auto mapped = newIds.find(key.macro_value);
                if (mapped != newIds.end()) {
                    key.macro_value = mapped->second;
                    // The key shows the name the macro got here.
                    key.macro_desc = newNames[mapped->first];
                } else {
                    // A key may only play a macro this database has.
                    bool known = false;
                    for (const MacroData& have : existing)
                        known |= have.macro_id == key.macro_value;
                    if (!known) {
                        ++skipped;
                        continue;
                    }
                }
            } else if (IsComputerActionType(key.macro_type)) {
                const auto param = file.keyParams.find(index);
                KeyOtherData other;
                if (!ExtraDataFor(key, param == file.keyParams.end() ? WideString() : param->second,
                                  profiles, other)) {
                    ++skipped;
                    continue;
                }
                const int id = database.AddKeyOtherData(other);
                if (id <= 0) return false;
                // Programs, addresses and texts from a file wait for the user's yes.
                if (key.macro_type != kKeySwitchProfile && !database.MarkActionUnconfirmed(id))
                    return false;
                key.macro_value = id;
            }
            keys.push_back(key);
        }
        return database.ReplaceProfileKeys(profile, keys) && database.SetActiveProfile(profile) &&
               database.RenameProfile(profile, name);
    });
    if (result.imported) {
        result.name = name;
        result.newMacroIds = created;
        result.skippedKeys = skipped;
        result.skippedRecords = skippedRecords;
        result.longNames = longNames;
    }
    return result;
}
