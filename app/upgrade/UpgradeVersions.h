// UpgradeVersions.h — the rules the upgrade checks apply to version texts: comparing two dotted
// versions, which versions a manifest may carry, whether an offered version is an upgrade over
// what is installed and over the highest version ever installed, the firmware rule that reads
// the keyboard's hexadecimal release as decimal digits, and whether a version may become part of
// a file name. Any thread (pure functions).
#pragma once

#include "base/WideString.h"

/// Compares dotted versions part by part as decimal numbers; a missing part reads as 0 and a part
/// that is no number counts as 0. 1 when `a` is older than `b`, −1 when newer, 0 when equal
/// ("1" equals "1.0.0", "1.0.3" is older than "1.1").
int CompareVersions(const WideString& a, const WideString& b);

/// True when `offered` may replace `installed`: strictly newer than it, and not older than
/// `highestInstalled`, the highest version this user ever ran (empty: none remembered).
bool IsUpgrade(const WideString& offered, const WideString& installed,
               const WideString& highestInstalled);

/// The higher of two versions (`a` when they are equal or `b` is empty).
WideString HigherVersion(const WideString& a, const WideString& b);

/// True when `text` is a version a manifest may carry: 1 to 10 characters, decimal parts of one
/// to nine digits separated by single dots ("1.0.4", "106").
bool IsPlainVersion(const WideString& text);

/// The keyboard's firmware `release` (as the HID layer reports it, e.g. 0x0105) as a version:
/// its hexadecimal digits read as a decimal number ("105"). Empty for a negative release.
WideString FirmwareReleaseVersion(int release);

/// True when `version` may be put into an archive or program name: not empty, no "/" or "\\",
/// no "..", no control characters. A server's answer is never used unchecked for a file name.
bool IsSafeVersionForFileName(const WideString& version);
