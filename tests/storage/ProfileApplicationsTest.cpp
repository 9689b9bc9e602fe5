// The applications of profiles in the `app` column: the stored text read and written as ids, an
// application bound to one profile at most, refused ids changing nothing, lookups by window ids.
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "storage/ProfileApplications.h"

namespace {

using profile_apps::Clean;
using profile_apps::Format;
using profile_apps::Parse;

TEST(ProfileApplicationsText, StoredTextReadsAsIds) {
    // Every row: stored text, the ids read from it.
    const std::pair<WideString, std::vector<WideString>> kCases[] = {
        {L"", {}},
        {L"firefox", {L"firefox"}},
        {L"steam_app_570; Game.exe ;;", {L"steam_app_570", L"Game.exe"}},
        {L"Firefox;firefox;FIREFOX", {L"Firefox"}},  // one application, whatever its case
        {L" ; ", {}},
    };
    for (const auto& [stored, ids] : kCases) EXPECT_EQ(Parse(stored), ids) << stored.size();
    EXPECT_EQ(Format({L"a", L"b c"}), L"a;b c");
    EXPECT_EQ(Parse(Format({L"a", L"b c"})), (std::vector<WideString>{L"a", L"b c"}));
}

TEST(ProfileApplicationsText, IdsThatCannotBeStoredAreRefused) {
    EXPECT_EQ(Clean(L"  org.kde.dolphin "), L"org.kde.dolphin");
    for (const WideString& bad :
         {WideString(), WideString(L"   "), WideString(L"a;b"), WideString(L"tab\there"),
          WideString(L"line\nbreak"), WideString(256, L'x')}) {
        EXPECT_EQ(Clean(bad), L"") << bad.size();
    }
    EXPECT_EQ(Clean(WideString(255, L'x')).size(), 255u);
}

class ProfileApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(database_.OpenForDevice(folder_.WidePath(), L"apps"));
        for (const wchar_t* name : {L"One", L"Two", L"Three"}) {
            ProfileData profile;
            profile.name = name;
            ids_.push_back(database_.AddProfile(profile));
        }
    }
    WideString StoredApp(int profile) {
        std::vector<ProfileData> rows;
        database_.LoadProfiles(rows);
        for (const ProfileData& row : rows)
            if (row.profile == profile) return row.app;
        return L"<none>";
    }

    TempFolder folder_;
    DeviceDatabase database_;
    ProfileApplications apps_{database_};
    std::vector<int> ids_;
};

TEST_F(ProfileApplicationsTest, AnApplicationBelongsToOneProfile) {
    ASSERT_TRUE(apps_.Set(ids_[0], {L"firefox", L"Game.exe"}));
    EXPECT_EQ(StoredApp(ids_[0]), L"firefox;Game.exe");
    // Binding it elsewhere takes it from the first profile, whatever its letter case.
    ASSERT_TRUE(apps_.Bind(ids_[1], L"game.EXE"));
    EXPECT_EQ(apps_.Of(ids_[0]), (std::vector<WideString>{L"firefox"}));
    EXPECT_EQ(apps_.Of(ids_[1]), (std::vector<WideString>{L"game.EXE"}));
    EXPECT_EQ(apps_.ProfileFor({L"Game.exe"}), ids_[1]);
    // A window's ids are tried in order: its class first, then its instance name.
    EXPECT_EQ(apps_.ProfileFor({L"Navigator", L"Firefox"}), ids_[0]);
    EXPECT_EQ(apps_.ProfileFor({L"xterm", L"XTerm"}), 0);

    EXPECT_TRUE(apps_.Unbind(L"FIREFOX"));
    EXPECT_EQ(StoredApp(ids_[0]), L"");
    EXPECT_FALSE(apps_.Unbind(L"firefox"));
    EXPECT_TRUE(apps_.Set(ids_[1], {}));
    EXPECT_EQ(apps_.ProfileFor({L"game.exe"}), 0);
}

TEST_F(ProfileApplicationsTest, RefusedChangesLeaveEveryProfileAsItWas) {
    ASSERT_TRUE(apps_.Set(ids_[0], {L"firefox"}));
    ASSERT_TRUE(apps_.Set(ids_[2], {L"steam"}));
    const std::string before = DumpTables(database_);
    WideString bad;
    EXPECT_FALSE(apps_.Set(ids_[1], {L"steam", L"a;b"}, &bad));
    EXPECT_EQ(bad, L"a;b");
    EXPECT_FALSE(apps_.Set(9999, {L"firefox"}));  // no such profile: firefox stays where it was
    EXPECT_FALSE(apps_.Bind(ids_[1], L""));
    // No profile is used for more than 64 applications.
    std::vector<WideString> many;
    for (int i = 0; i < 65; ++i) many.push_back(L"app" + std::to_wstring(i));
    EXPECT_FALSE(apps_.Set(ids_[1], many));
    many.pop_back();
    EXPECT_EQ(DumpTables(database_), before);
    EXPECT_TRUE(apps_.Set(ids_[1], many));
    EXPECT_FALSE(apps_.Bind(ids_[1], L"one more"));
}

// An install that stored 20,000 ids before the cap: every list is read through a set, so focus
// changes and changes of the lists stay quick (benchmark: bench/app/scripting_bench.sh), and the
// answers are those of the small lists.
TEST_F(ProfileApplicationsTest, HugeStoredListsAreStillReadRight) {
    WideString stored;
    for (int i = 0; i < 20000; ++i) stored += L"App" + std::to_wstring(i) + L";";
    stored += L"app7";  // a repeat, in other letters
    ASSERT_TRUE(database_.SetProfileApplications(ids_[2], stored));
    EXPECT_EQ(apps_.Of(ids_[2]).size(), 20000u);
    EXPECT_EQ(apps_.ProfileFor({L"nothing", L"APP19999"}), ids_[2]);
    EXPECT_EQ(apps_.ProfileFor({L"app20000"}), 0);
    ASSERT_TRUE(apps_.Set(ids_[0], {L"app5"}));
    EXPECT_EQ(apps_.ProfileFor({L"App5"}), ids_[0]);
    EXPECT_EQ(apps_.Of(ids_[2]).size(), 19999u);
}

}  // namespace
