// TextNumbers.h — the numbers of the language texts the program shows (section "KB.DIALOG" of
// language/<id>.lan). Every page takes its texts from here; every number listed in
// kUsedTextNumbers must exist, non-empty, in each shipped language file (a test checks it).
#pragma once

#include <array>

namespace text {

// Main window.
inline constexpr int kMinimiseTip = 2;
inline constexpr int kWebsiteTip = 5;
inline constexpr int kTrayCloseChoice = 10;
inline constexpr int kTrayExit = 11;
inline constexpr int kHomeTitle = 50;
inline constexpr int kKeysTitle = 51;
inline constexpr int kMacrosTitle = 52;
inline constexpr int kLightTitle = 53;
inline constexpr int kSettingsTitle = 56;
inline constexpr int kKeyboardConnected = 60;
inline constexpr int kNoKeyboard = 61;

// Message boxes and the close-choice dialog.
inline constexpr int kOk = 20;
inline constexpr int kCloseChoiceConfirm = 22;
inline constexpr int kConfirm = 23;
inline constexpr int kCancel = 25;
inline constexpr int kCloseChoiceTitle = 170;
inline constexpr int kHideToTray = 171;
inline constexpr int kExitProgram = 172;

// Default name words, paste, refused names.
inline constexpr int kProfileWord = 65;
inline constexpr int kMacroWord = 331;
inline constexpr int kPaste = 32;
inline constexpr int kRenameRefusedCaption = 33;
inline constexpr int kNameRefused = 330;
inline constexpr int kMacroNameForbidden = 621;

// Profiles.
inline constexpr int kDeleteProfileMessage = 290;
inline constexpr int kDeleteProfileCaption = 291;
inline constexpr int kTooManyProfiles = 295;

// Settings page.
inline constexpr int kLanguageCaption = 150;
inline constexpr int kStartWithSystem = 151;
inline constexpr int kResetKeys = 152;
inline constexpr int kRestoreDefaults = 153;
inline constexpr int kSoftwareUpgrade = 156;
inline constexpr int kFirmwareUpgrade = 157;
inline constexpr int kResetKeysMessage = 165;
inline constexpr int kResetKeysCaption = 166;
inline constexpr int kRestoreDefaultsMessage = 167;
inline constexpr int kRestoreDefaultsCaption = 168;
inline constexpr int kNoNewerSoftware = 175;
inline constexpr int kDownloading = 950;          // "Downloading the update:" before the percentage
inline constexpr int kDownloadFailed = 951;       // a download the user asked for failed
inline constexpr int kUpdateNotSigned = 952;      // an archive without the publisher's signature
inline constexpr int kInstallerNotStarted = 953;  // a genuine archive whose program did not start

// Per-application profiles: the profile list's menu entry and its dialog.
inline constexpr int kUseForApplication = 1000;  // "Use for application…"
inline constexpr int kApplicationsTitle = 1001;  // "Use “%s” for these applications"
inline constexpr int kOpenWindows = 1002;
inline constexpr int kUsedFor = 1003;
inline constexpr int kAddApplication = 1004;
inline constexpr int kRemoveApplication = 1005;
inline constexpr int kOtherApplication = 1006;
inline constexpr int kApplicationsHint = 1007;

// The OpenRGB SDK server: the light page's notice and the settings page's switch and status.
inline constexpr int kSdkDriving = 1420;       // "The lights follow the OpenRGB client “%s”"
inline constexpr int kSdkServer = 1421;        // the settings page's check box
inline constexpr int kSdkOffHint = 1422;       // what switching it on does
inline constexpr int kSdkListening = 1423;     // "Listening on %s"
inline constexpr int kSdkNoClient = 1424;      // "no client connected"
inline constexpr int kSdkClients = 1425;       // "Clients: %s"
inline constexpr int kSdkNotListening = 1426;  // "Cannot listen on %s: %s"

// The settings page's close choice: the entry for "ask at the next close".
inline constexpr int kAskWhenClosing = 1440;

// Trust: updates that ask first and say why a check failed, imported actions that wait for the
// user's confirmation, actions that could not run.
inline constexpr int kTrustFirst = 1100;
inline constexpr int kOfferSoftware = 1100;  // "Version %s … (you have %s) … install it now?"
inline constexpr int kOfferFirmware = 1101;  // "Firmware %s … (it has %s) … start the updater?"
inline constexpr int kCheckNoNetwork = 1102;    // the check failed: no network, server unreachable
inline constexpr int kCheckServerError = 1103;  // the check failed: the server answered an error
inline constexpr int kManifestRefused = 1104;   // the manifest is not the publisher's or not valid
inline constexpr int kArchiveMismatch = 1105;   // the archive differs from the signed manifest
inline constexpr int kFirmwareIsNewest = 1106;
inline constexpr int kExportIsLink = 1107;  // the chosen file is a symbolic link: not replaced
inline constexpr int kUpdatesFromPackages =
    1108;  // a packaged install updates through its packages
inline constexpr int kConfirmActionsTitle = 1109;  // title of the imported actions' confirmation
inline constexpr int kConfirmActionsText = 1110;   // "Allow these keys to … ?" above the list
inline constexpr int kActionProgram = 1111;        // "%s: start the program %s"
inline constexpr int kActionAddress = 1112;        // "%s: open the address %s"
inline constexpr int kActionPaste = 1113;          // "%s: paste the text %s"
inline constexpr int kActionWaits = 1114;    // a pressed key's imported action waits for its yes
inline constexpr int kProgramFailed = 1115;  // "The key's program could not be started: %s"
inline constexpr int kAddressFailed = 1116;  // "The key's web page could not be opened: %s"
inline constexpr int kActionUnconfirmedTip = 1117;  // key tip: imported, waits for confirmation
inline constexpr int kRelativeProgramPath = 1118;   // a program path must be absolute
inline constexpr int kTrustLast = 1118;
// What a new user meets: long writes, name limits, record actions, the close choice.
inline constexpr int kWritingKeys = 1170;             // "Writing keys %d of %d"
inline constexpr int kNameLimit = 1171;               // "A name has at most %d characters"
inline constexpr int kImportedNamesShortened = 1172;  // "%d": the limit, "%s": the names
inline constexpr int kRecordKeyDown = 1173;
inline constexpr int kRecordKeyUp = 1174;
inline constexpr int kCloseQuitsWithoutTray = 1175;

// 1260 … 1289: the catalogue's keyboards — which one is configured, switching between them.
inline constexpr int kKeyboardNotConnected = 1260;    // "%s": the keyboard clicked in the list
inline constexpr int kKeyboardSwitched = 1261;        // "%s" unplugged, "%s" configured now
inline constexpr int kKeyboardConnectedNamed = 1262;  // "%s": the keyboard being configured

// Key functions: menu entries, tooltip titles, the custom-key dialog.
inline constexpr int kRestoreDefaultKey = 201;
inline constexpr int kDisableKey = 202;
inline constexpr int kFunctionLabel = 204;
inline constexpr int kKeyCombination = 205;
inline constexpr int kMacro = 206;
inline constexpr int kMouseFunction = 207;
inline constexpr int kMultimediaFunction = 208;
inline constexpr int kShortcut = 209;
inline constexpr int kStartProgram = 210;
inline constexpr int kOpenWebPage = 211;
inline constexpr int kPasteText = 212;
inline constexpr int kMacroHasNoKeys = 293;
inline constexpr int kTooManyMacroKeys = 363;
inline constexpr int kTooManyMacroKeysCaption = 364;
inline constexpr int kFnKeyFixed = 365;
inline constexpr int kFnKeyFixedCaption = 366;
inline constexpr int kTooManyFunctionKeys = 367;
inline constexpr int kTooManyFunctionKeysCaption = 368;
inline constexpr int kMouseFunctionFirst = 220;       // 220 … 229: mouse function names
inline constexpr int kMultimediaFunctionFirst = 230;  // 230 … 236: multimedia values 1 … 7
inline constexpr int kShortcutFirst = 701;            // 701 … 715: shortcut values 1 … 15
// 250 … 267: descriptions of the media and web keys, device codes 232 … 249, for the function
// row of the key function list (text kMediaKeyFirst + code − 232).
inline constexpr int kMediaKeyFirst = 250;

// Key page: the profile column, the function list heading, profile files, the kinds of functions
// beyond the classic set and the custom-key dialog's fields for them.
inline constexpr int kNoProfileSelected = 542;
inline constexpr int kNoProfileSelectedCaption = 543;
inline constexpr int kProfilesHeading = 800;
inline constexpr int kNewProfile = 801;
inline constexpr int kDeleteProfile = 802;
inline constexpr int kRenameProfile = 803;
inline constexpr int kImportProfile = 804;
inline constexpr int kExportProfile = 805;
inline constexpr int kSwitchProfile = 806;
inline constexpr int kKeyFunctionsHeading = 807;
inline constexpr int kKeyPageHint = 808;
inline constexpr int kImportSkipped = 809;  // "%d" assignments left out
inline constexpr int kImportCaption = 810;
inline constexpr int kImportFailed = 811;
inline constexpr int kExportFailed = 812;
inline constexpr int kExportCaption = 813;
inline constexpr int kCaptureLabel = 814;
inline constexpr int kCapturePrompt = 815;
inline constexpr int kCaptureMissing = 816;
inline constexpr int kCaptureUnusable = 817;
inline constexpr int kProgramLabel = 818;
inline constexpr int kProgramPrompt = 819;
inline constexpr int kProgramMissing = 820;
inline constexpr int kAddressLabel = 821;
inline constexpr int kAddressPrompt = 822;
inline constexpr int kAddressMissing = 823;
inline constexpr int kPasteLabel = 824;
inline constexpr int kPasteMissing = 825;
inline constexpr int kTargetProfileLabel = 826;
inline constexpr int kBrowse = 827;
inline constexpr int kProgramFilter = 828;
inline constexpr int kDesktopEntryFilter = 829;
inline constexpr int kChooseProgramTitle = 830;
inline constexpr int kMacroToPlayLabel = 831;
inline constexpr int kNoMacrosYet = 832;
inline constexpr int kShortcutToSendLabel = 833;
// The file dialog's own words.
inline constexpr int kFileOpenTitle = 840;
inline constexpr int kFileSaveTitle = 841;
inline constexpr int kFileOpenButton = 842;
inline constexpr int kFileSaveButton = 843;
inline constexpr int kFileUpButton = 844;
inline constexpr int kFileNameLabel = 845;
inline constexpr int kFileReplaceQuestion = 846;
inline constexpr int kFileNotFound = 847;
inline constexpr int kFolderUnreadable = 848;

// Macros.
inline constexpr int kRecordLimitReached = 369;
inline constexpr int kRecordLimitCaption = 370;
inline constexpr int kNoMacroSelected = 540;
inline constexpr int kNoMacroSelectedCaption = 541;
inline constexpr int kMacroNew = 300;  // 300 … 317: macro page buttons and labels
inline constexpr int kMacroDelete = 301;
inline constexpr int kMacroDuplicate = 302;
inline constexpr int kMacroImport = 303;
inline constexpr int kMacroExport = 304;
inline constexpr int kMacroRename = 305;
inline constexpr int kStartRecording = 306;
inline constexpr int kStopRecording = 307;
inline constexpr int kPlayCount = 308;
inline constexpr int kRecordDelays = 309;
inline constexpr int kNoDelays = 310;
inline constexpr int kFixedDelay = 311;
inline constexpr int kRecordUp = 312;
inline constexpr int kRecordDown = 313;
inline constexpr int kRecordDelete = 314;
inline constexpr int kSaveRecords = 315;
inline constexpr int kRecordKey = 316;
inline constexpr int kRecordDelay = 317;
// 850 … 869: the macro page's texts beyond the classic set.
inline constexpr int kRecordAction = 850;
inline constexpr int kPlaybackCaption = 851;
inline constexpr int kInsertCaption = 852;
inline constexpr int kInsertMouse = 853;
inline constexpr int kInsertButton = 854;
inline constexpr int kKeyCapturePrompt = 855;
inline constexpr int kRecordingState = 856;  // "%d" of "%d" events
inline constexpr int kCaptureKeyFirst = 857;
inline constexpr int kNoEventBeforePause = 858;
inline constexpr int kKeyboardHeldElsewhere = 859;
inline constexpr int kRecordingSessionLeft = 860;
inline constexpr int kRecordingUnresponsive = 861;
inline constexpr int kMacroFileUnreadable = 862;
inline constexpr int kMacroRecordsSkipped = 863;  // "%d" records left out
inline constexpr int kMacroFileNotWritten = 864;
inline constexpr int kMacroImportCaption = 865;
inline constexpr int kMacroExportCaption = 866;
inline constexpr int kDeleteMacroQuestion = 867;  // "%s": the macro's name
inline constexpr int kRecordingHint = 868;
inline constexpr int kRecordsCaption = 869;

// Light page.
inline constexpr int kLightModeCaption = 80;
inline constexpr int kBrightness = 81;
inline constexpr int kSpeed = 82;
inline constexpr int kDirection = 83;
inline constexpr int kColour = 84;
inline constexpr int kMulticolour = 85;
inline constexpr int kColourSet = 86;  // "%s 1" … "%s 3" of the colour-set list
inline constexpr int kApply = 87;
inline constexpr int kRed = 88;
inline constexpr int kGreen = 89;
inline constexpr int kBlue = 90;
inline constexpr int kLeft = 92;
inline constexpr int kRight = 93;
inline constexpr int kUp = 94;
inline constexpr int kDown = 95;
inline constexpr int kMusicLayerName = 101;
inline constexpr int kForegroundEffect = 102;
inline constexpr int kAmplitude = 103;
inline constexpr int kBackgroundEffect = 104;
inline constexpr int kBackgroundBrightness = 105;
inline constexpr int kEffectNone = 117;
inline constexpr int kLightModeNameFirst = 380;  // 380 … 396: names of the layouts' light modes
inline constexpr int kPaintingColour = 900;
inline constexpr int kPaintHint = 901;
inline constexpr int kMusicHint = 902;
inline constexpr int kScreenHint = 903;

// Screen sync: how the screen is read and the focus followed, and the capture's state.
inline constexpr int kScreenFromPortal = 1230;
inline constexpr int kScreenFromX11 = 1231;
inline constexpr int kScreenNoDisplay = 1232;
inline constexpr int kFocusFromX11 = 1233;
inline constexpr int kFocusFromToplevels = 1234;
inline constexpr int kFocusFromDesktop = 1235;
inline constexpr int kScreenAsking = 1236;  // the desktop asks the user, or the stream starts
inline constexpr int kScreenPaused = 1237;  // the user did not share the screen
inline constexpr int kAskAgain = 1238;
inline constexpr int kScreenRetrying = 1239;  // the stream ended; a new one is on its way

// 1300 … 1324: what assistive technologies hear (key descriptions, action words, colour words).
inline constexpr int kAccessActsAs = 1300;       // "%s — acts as %s": key, the function's name
inline constexpr int kAccessPlaysMacro = 1301;   // "%s — plays macro ‘%s’"
inline constexpr int kAccessOwnFunction = 1302;  // "%s — its own function"
inline constexpr int kAccessKeyIs = 1303;        // "%s — %s": key, what it does or its colour
inline constexpr int kActionWordFirst = 1304;    // click, toggle, select, open menu, paint
inline constexpr int kColourWordFirst = 1309;    // red … grey, unlit (light::ColourWord's order)
inline constexpr int kAccessKeyboardView = 1320;
inline constexpr int kAccessPageTabs = 1321;
inline constexpr int kAccessGradient = 1322;  // "%s to %s gradient": its two ends' colour words
inline constexpr int kPauseStopsRecording = 1323;
inline constexpr int kAccessColourWheel = 1324;
inline constexpr int kAccessLast = 1324;

/// Every text number the program looks up.
inline constexpr auto kUsedTextNumbers = [] {
    constexpr int fixed[] = {
        2,   5,   10,  11,  20,  22,  23,  25,  32,  33,  50,  51,  52,  53,  56,  60,  61,
        65,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  92,  93,  94,  95,  101,
        102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 117, 118, 150,
        151, 152, 153, 156, 157, 165, 166, 167, 168, 170, 171, 172, 175, 201, 202, 204, 205,
        206, 207, 208, 209, 210, 211, 212, 290, 291, 293, 295, 330, 331, 363, 364, 365, 366,
        367, 368, 369, 370, 540, 541, 542, 543, 621, 900, 901, 902, 903,
    };
    constexpr int fixedCount = sizeof fixed / sizeof fixed[0];
    std::array<int, fixedCount + 10 + 7 + 15 + 18 + 18 + 17 + 31 + 9 + 20 + 4 + 8 +
                        (kTrustLast - kTrustFirst + 1) + (kSdkNotListening - kSdkDriving + 1) +
                        (kScreenRetrying - kScreenFromPortal + 1) + 3 +
                        (kCloseQuitsWithoutTray - kWritingKeys + 1) +
                        (kAccessLast - kAccessActsAs + 1)>
        all{};
    int n = 0;
    for (int number : fixed) all[n++] = number;
    for (int i = 0; i < 10; ++i) all[n++] = kMouseFunctionFirst + i;
    for (int i = 0; i < 7; ++i) all[n++] = kMultimediaFunctionFirst + i;
    for (int i = 0; i < 15; ++i) all[n++] = kShortcutFirst + i;
    for (int i = 0; i < 18; ++i) all[n++] = kMacroNew + i;
    for (int i = 0; i < 18; ++i) all[n++] = kMediaKeyFirst + i;
    for (int i = 0; i < 17; ++i) all[n++] = kLightModeNameFirst + i;
    for (int i = kProfilesHeading; i <= kChooseProgramTitle; ++i) all[n++] = i;
    for (int i = kFileOpenTitle; i <= kFolderUnreadable; ++i) all[n++] = i;
    for (int i = kRecordAction; i <= kRecordsCaption; ++i) all[n++] = i;
    for (int i = kDownloading; i <= kInstallerNotStarted; ++i) all[n++] = i;
    for (int i = kUseForApplication; i <= kApplicationsHint; ++i) all[n++] = i;
    for (int i = kSdkDriving; i <= kSdkNotListening; ++i) all[n++] = i;

    for (int i = kTrustFirst; i <= kTrustLast; ++i) all[n++] = i;
    for (int i = kScreenFromPortal; i <= kScreenRetrying; ++i) all[n++] = i;
    for (int i = kKeyboardNotConnected; i <= kKeyboardConnectedNamed; ++i) all[n++] = i;
    for (int i = kWritingKeys; i <= kCloseQuitsWithoutTray; ++i) all[n++] = i;
    for (int i = kAccessActsAs; i <= kAccessLast; ++i) all[n++] = i;
    return all;
}();

}  // namespace text
