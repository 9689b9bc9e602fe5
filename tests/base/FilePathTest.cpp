/*
 * ToFileSystemPath turns backslash paths into slash paths, collapsing doubled separators and
 * keeping non-ASCII names; JoinPath puts one separator between its parts, counts a leading
 * backslash as one, and adds none after an empty base.
 */
#include <gtest/gtest.h>

#include "base/FilePath.h"

TEST(FilePath, BackslashPathsBecomeSlashPaths) {
    EXPECT_EQ(ToFileSystemPath(WideString(L"icon\\tab_home.png")), "icon/tab_home.png");
    EXPECT_EQ(ToFileSystemPath(WideString(L"/opt/t/\\layouts\\QL-300.xml")),
              "/opt/t/layouts/QL-300.xml");
    EXPECT_EQ(ToFileSystemPath(WideString(L"skins\\theme1\\\\bk.png")), "skins/theme1/bk.png");
    EXPECT_EQ(ToFileSystemPath(WideString(L"профиль\\a")), "профиль/a");
    EXPECT_EQ(JoinPath(L"/a/", L"b"), L"/a/b");
    EXPECT_EQ(JoinPath(L"/a", L"\\b"), L"/a\\b");
    EXPECT_EQ(JoinPath(L"/a/", L"/b"), L"/a/b");
    EXPECT_EQ(JoinPath(L"", L"b"), L"b");
}
