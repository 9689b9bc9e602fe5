// UpgradeVersions.h — the rules the upgrade checks apply to version texts: comparing two dotted
// versions, which answers of a version service are taken, the firmware rule that reads the
// keyboard's hexadecimal release as decimal digits, and whether a version may become part of a
// file name. Any thread (pure functions).
#pragma once

#include "base/WideString.h"

/// Compares dotted versions part by part as decimal numbers (a part that is no number counts as
/// 0): 1 when `a` is older than `b`, −1 when newer, 0 when equal, and 2 when the two have a
/// different number of parts (so "1.0.3" against "1.1" counts as an upgrade).
int CompareVersions(const WideString& a, const WideString& b);

/// True when a version service's answer is taken: 1 to 10 characters. The text is then used as
/// it stands, without trimming.
bool IsAcceptedVersionText(const WideString& text);

/// True when the keyboard's firmware `release` (as the HID layer reports it, e.g. 0x0105) is
/// older than the service's `serviceVersion`: the release's hexadecimal digits are read as a
/// decimal number (0x0105 → 105) and compared with the service text read as a decimal number.
bool FirmwareIsOlder(int release, const WideString& serviceVersion);

/// True when `version` may be put into an archive or program name: not empty, no "/" or "\\",
/// no "..", no control characters. A version service's answer is never used unchecked for a
/// file name.
bool IsSafeVersionForFileName(const WideString& version);
