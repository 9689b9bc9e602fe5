// BusServiceTest.cpp — the bus object and the client against each other on a private bus: values
// of every kind survive the trip, wrong argument types and unknown methods are refused before the
// handler, answers may come later from another thread, errors keep their name and message, a
// dropped call fails instead of hanging, signals arrive, a second owner of the name is refused, and
// a screen sees each call as it came and may refuse it before the handler.
#include <gtest/gtest.h>

#include <thread>

#include "platform/BusClient.h"
#include "platform/BusService.h"
#include "tests/support/PrivateSessionBus.h"

namespace {

// The name the service owns, the object path, and the interface its methods are called on.
constexpr const char* kName = "org.example.BusTest";
constexpr const char* kPath = "/org/example/BusTest";
constexpr const char* kInterface = "org.example.BusTest";
// The description the service publishes: Echo returns a dictionary, Table returns rows of
// (integer, string, boolean, string list), Refuse and Drop return nothing, and Changed is the one
// signal.
constexpr const char* kXml = R"XML(<node><interface name="org.example.BusTest">
  <method name="Echo"><arg type="a{sv}" direction="in"/><arg type="a{sv}" direction="out"/></method>
  <method name="Table"><arg type="i" direction="in"/><arg type="a(isbas)" direction="out"/></method>
  <method name="Later"><arg type="s" direction="in"/><arg type="s" direction="out"/></method>
  <method name="Refuse"><arg type="s" direction="in"/></method>
  <method name="Drop"/>
  <signal name="Changed"><arg type="i"/><arg type="s"/></signal>
</interface></node>)XML";

// The fixture starts a private bus, a service that uses Handle and Screen, and a client; it is
// skipped where no bus daemon can run.
class BusServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.Ready()) GTEST_SKIP() << "no dbus-daemon";
        // The handler gets its reply as a shared pointer, so it can answer after it returns; the
        // screen gets a raw view of the arguments and may fail the reply before the handler is
        // called.
        service_ = std::make_unique<BusService>(
            kName, kPath, kXml,
            [this](const std::string& method, std::vector<BusValue> arguments,
                   std::shared_ptr<BusReply> reply) { Handle(method, arguments, reply); },
            [this](const std::string& method, const std::vector<BusArgument>& arguments,
                   BusReply& reply) { return Screen(method, arguments, reply); });
        std::string error;
        // The service owns its name before the client connects, so every test can call it at once.
        ASSERT_TRUE(service_->Start(error)) << error;
        ASSERT_TRUE(client_.Connect(error)) << error;
    }
    void TearDown() override {
        // The thread that Later starts must be joined: a std::thread destroyed while still
        // joinable ends the program.
        if (answering_.joinable()) answering_.join();
    }

    void Handle(const std::string& method, const std::vector<BusValue>& arguments,
                std::shared_ptr<BusReply> reply) {
        // Counts every call that reaches the handler, so tests can show that refused calls never
        // got here.
        ++calls_;
        if (method == "Echo") {
            reply->Return({arguments[0]});
        } else if (method == "Table") {
            std::vector<BusValue> rows;
            // One row per integer asked for; for 3, row 2 is (2, "row 2", true, ["a","b"]). The
            // array's element signature is given explicitly, so even zero rows have a type.
            for (int i = 0; i < arguments[0].Integer(); ++i)
                rows.push_back(BusValue::Struct(
                    {BusValue::Int(i), BusValue::String("row " + std::to_string(i)),
                     BusValue::Bool(i % 2 == 0), BusValue::Strings({"a", "b"})}));
            reply->Return({BusValue::Array("(isbas)", std::move(rows))});
        } else if (method == "Later") {
            // Answered from another thread after the handler returned.
            answering_ = std::thread([reply, text = arguments[0].Text()] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                reply->Return({BusValue::String(text + "!")});
            });
        } else if (method == "Refuse") {
            // The client must receive this error name and message exactly as given.
            reply->Fail("org.example.Error.Refused", "refused: " + arguments[0].Text());
        }
        // "Drop" lets the reply go unanswered.
    }

    // Echo with a dictionary of more than 100 entries is refused; what the screen saw of each
    // Echo is kept: kind and count of the argument, the first entry's key.
    bool Screen(const std::string& method, const std::vector<BusArgument>& arguments,
                BusReply& reply) {
        // Only Echo is screened; every other method passes.
        if (method != "Echo") return true;
        const BusArgument& dictionary = arguments.at(0);
        // Kind character and entry count, then the key of the first entry (entry 0, item 0): a
        // dictionary of one entry keyed "first" gives "a1 first".
        std::string seen = std::string(1, dictionary.Kind()) + std::to_string(dictionary.Count());
        if (dictionary.Count() > 0) seen += " " + std::string(dictionary.Item(0).Item(0).Text());
        screened_.push_back(seen);
        // Up to 100 entries pass; above that the reply fails with TooLarge, and returning false
        // keeps the call from the handler.
        if (dictionary.Count() <= 100) return true;
        reply.Fail("org.example.Error.TooLarge", "too many entries");
        return false;
    }

    // Every call goes to the fixture's service with the same timeout argument.
    BusClient::Result Call(const std::string& method, std::vector<BusValue> arguments = {}) {
        return client_.Call(kName, kPath, kInterface, method, arguments, 3000);
    }

    PrivateSessionBus bus_;
    std::unique_ptr<BusService> service_;
    BusClient client_;
    std::atomic<int> calls_{0};
    std::vector<std::string> screened_;  // the bus thread writes while the test waits in Call
    std::thread answering_;
};

TEST_F(BusServiceTest, ValuesSurviveTheTrip) {
    // One entry of each kind: signed, unsigned, non-ASCII string, boolean, double and string list.
    const BusValue sent = BusValue::Dict({{"int", BusValue::Int(-7)},
                                          {"uint", BusValue::UInt(0xFFFFFF)},
                                          {"text", BusValue::String("Профиль 1")},
                                          {"flag", BusValue::Bool(true)},
                                          {"real", BusValue::Double(0.5)},
                                          {"list", BusValue::Strings({"x", "y"})}});
    const BusClient::Result result = Call("Echo", {sent});
    ASSERT_TRUE(result.ok) << result.errorMessage;
    const BusValue& back = result.values.at(0);
    EXPECT_EQ(back.Signature(), "a{sv}");
    EXPECT_EQ(back.Find("int")->Integer(), -7);
    EXPECT_EQ(back.Find("uint")->Integer(), 0xFFFFFF);
    EXPECT_EQ(back.Find("text")->Text(), "Профиль 1");
    EXPECT_TRUE(back.Find("flag")->Truth());
    EXPECT_DOUBLE_EQ(back.Find("real")->Real(), 0.5);
    EXPECT_EQ(back.Find("list")->Items().at(1).Text(), "y");
    // A key that is absent gives a null pointer, not an empty value.
    EXPECT_EQ(back.Find("missing"), nullptr);

    // Three rows, 0 to 2; row 2 is even, so its boolean is true.
    const BusClient::Result table = Call("Table", {BusValue::Int(3)});
    ASSERT_TRUE(table.ok);
    ASSERT_EQ(table.values.at(0).Items().size(), 3u);
    const BusValue& row = table.values[0].Items()[2];
    EXPECT_EQ(row.Items()[0].Integer(), 2);
    EXPECT_EQ(row.Items()[1].Text(), "row 2");
    EXPECT_TRUE(row.Items()[2].Truth());
}

TEST_F(BusServiceTest, WrongCallsAreRefusedBeforeTheHandler) {
    // Every row: method, arguments, the error the bus layer gives.
    const std::tuple<std::string, std::vector<BusValue>, std::string> kCases[] = {
        {"Table", {BusValue::String("3")}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Table", {}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Table", {BusValue::Int(1), BusValue::Int(2)}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"NoSuchMethod", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const auto& [method, arguments, error] : kCases) {
        const BusClient::Result result = Call(method, arguments);
        EXPECT_FALSE(result.ok) << method;
        EXPECT_EQ(result.errorName, error) << method;
    }
    // No handler call was made for any of the rows above.
    EXPECT_EQ(calls_, 0);
}

TEST_F(BusServiceTest, AScreenSeesTheCallAsItCameAndMayRefuseItBeforeTheHandler) {
    // A one-entry dictionary passes the screen and reaches the handler.
    ASSERT_TRUE(Call("Echo", {BusValue::Dict({{"first", BusValue::Int(1)}})}).ok);
    EXPECT_EQ(calls_, 1);

    std::vector<std::pair<std::string, BusValue>> many;
    // 5000 entries is well over the screen's limit of 100.
    for (int i = 0; i < 5000; ++i) many.emplace_back("k" + std::to_string(i), BusValue::Int(i));
    const BusClient::Result refused = Call("Echo", {BusValue::Dict(std::move(many))});
    EXPECT_EQ(refused.errorName, "org.example.Error.TooLarge");
    EXPECT_EQ(calls_, 1) << "the handler never saw the refused call";
    // The vector is read only after Call has returned, when the bus thread has finished writing
    // it.
    EXPECT_EQ(screened_, (std::vector<std::string>{"a1 first", "a5000 k0"}));
    EXPECT_TRUE(Call("Table", {BusValue::Int(1)}).ok) << "other methods pass the screen";
}

TEST_F(BusServiceTest, AnswersErrorsAndDroppedCalls) {
    // The answer comes from the Later thread after its 20 ms sleep; Call waits for it.
    const BusClient::Result later = Call("Later", {BusValue::String("done")});
    ASSERT_TRUE(later.ok) << later.errorMessage;
    EXPECT_EQ(later.values.at(0).Text(), "done!");

    const BusClient::Result refused = Call("Refuse", {BusValue::String("why")});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorName, "org.example.Error.Refused");
    EXPECT_EQ(refused.errorMessage, "refused: why");

    // Handle leaves this reply unanswered; the client still gets a Failed error back.
    const BusClient::Result dropped = Call("Drop");
    EXPECT_FALSE(dropped.ok);
    EXPECT_EQ(dropped.errorName, "org.freedesktop.DBus.Error.Failed");
}

TEST_F(BusServiceTest, SignalsReachSubscribers) {
    client_.Subscribe(kName, kPath, kInterface);
    // A round trip makes sure the subscription is in place before the signals go out.
    ASSERT_TRUE(Call("Echo", {BusValue::Dict({})}).ok);
    // The signals are sent from another thread while this one waits for them.
    std::thread emitter([this] {
        service_->Emit("Changed", {BusValue::Int(1), BusValue::String("one")});
        service_->Emit("Changed", {BusValue::Int(2), BusValue::String("two")});
    });
    std::vector<std::string> seen;
    // The callback returns true to keep waiting; after the second signal it returns false, which
    // ends the wait.
    const bool arrived = client_.WaitForSignals(
        [&](const std::string& name, const std::vector<BusValue>& values) {
            seen.push_back(name + " " + std::to_string(values.at(0).Integer()) + " " +
                           values.at(1).Text());
            return seen.size() < 2;
        },
        3000);
    // Joined before the checks, so the emitter has finished even if a check fails.
    emitter.join();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(seen, (std::vector<std::string>{"Changed 1 one", "Changed 2 two"}));
}

TEST_F(BusServiceTest, TheNameHasOneOwnerAndIsFreedOnStop) {
    EXPECT_TRUE(client_.NameHasOwner(kName));
    // A second service for the same name, built without a screen.
    BusService second(kName, kPath, kXml, [](auto&&...) {});
    std::string error;
    EXPECT_FALSE(second.Start(error));
    // The refusal names the bus name that is already owned.
    EXPECT_NE(error.find(kName), std::string::npos) << error;

    // Stop releases the name, so the second service can now take it.
    service_->Stop();
    EXPECT_FALSE(client_.NameHasOwner(kName));
    EXPECT_TRUE(second.Start(error)) << error;
}

TEST(BusServiceWithoutBus, StartFailsWithAReason) {
    // Both variables are saved, then the bus address is removed and the runtime folder is pointed
    // at a path that does not exist, so neither service nor client can find a session bus.
    const char* old = getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = old ? old : "";
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", "/nonexistent-tessarin-test", 1);
    BusService service(kName, kPath, kXml, [](auto&&...) {});
    std::string error;
    EXPECT_FALSE(service.Start(error));
    EXPECT_FALSE(error.empty());
    BusClient client;
    EXPECT_FALSE(client.Connect(error));
    // Each variable is restored only if it was set before; an unset runtime folder is unset again.
    if (old) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    if (runtime)
        setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
