// PortalScreenCastTest.cpp — the conversation with the desktop portal, against a portal of the
// test's own on a private bus: what the program asks for (one monitor, no cursor, a permission
// that lasts, the one kept from last time), what it takes back (the stream's node, the PipeWire
// remote, the new permission), how a portal older than version 4 is asked, which answers end the
// conversation and how, that only the portal's own answer counts, and that the desktop ending
// the session ends the cast.
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/PortalScreenCast.h"
#include "tests/support/PrivateSessionBus.h"

namespace {

using Tessarin::PortalScreenCast;
using Phase = PortalScreenCast::Phase;

// The fake portal claims this well-known name and serves at this path, so the code under test
// reaches it as it would the desktop's.
constexpr const char* kName = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
// The node number the fake reports in Start's streams. The first test expects cast.Node() to hand
// it back.
constexpr uint32_t kNode = 42;

// interfaces[0] is ScreenCast and is registered once at kPath. interfaces[1] is Session and is
// registered at each session path CreateSession makes, so Close comes back to Handle.
constexpr const char* kXml = R"XML(<node>
<interface name="org.freedesktop.portal.ScreenCast">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="SelectSources"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
    <arg type="o" direction="out"/></method>
  <method name="Start"><arg type="o" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="OpenPipeWireRemote"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
    <arg type="h" direction="out"/></method>
  <property name="AvailableSourceTypes" type="u" access="read"/>
  <property name="AvailableCursorModes" type="u" access="read"/>
  <property name="version" type="u" access="read"/>
</interface>
<interface name="org.freedesktop.portal.Session"><method name="Close"/></interface>
</node>)XML";

/// How the portal behaves.
struct Script {
    // At version 4 and above the fake answers Start with a restore_token. Below 4 the tests expect
    // neither persist_mode nor restore_token to be asked for.
    uint32_t version = 4;
    // Setting this to 2 alone leaves only windows, which the cast must reject because it asks for
    // a monitor.
    uint32_t sourceTypes = 1 | 2;  // monitors and windows
    uint32_t startResponse = 0;    // 0 shared, 1 cancelled, 2 other
    bool startGivesStream = true;
    // Start's Response then carries a single string instead of the (ua{sv}) pair.
    bool startAnswersInUnknownForm = false;
    bool impostorCancelsFirst = false;  // another bus client answers Start before the portal
};

// Gives "" when the dictionary is null, the key is missing or its value is not a string. "&s"
// borrows the string, and it is copied into the std::string before returning.
std::string Text(GVariant* dict, const char* key) {
    const gchar* value = nullptr;
    return dict && g_variant_lookup(dict, key, "&s", &value) ? value : "";
}

/// The portal, on a thread and connection of its own, with what it was asked.
class FakePortal {
public:
    // Blocks until the portal thread reports whether it connected, registered and owns the name.
    // The promise lives on this stack, which works because started.get() waits for set_value, and
    // Run does not touch the promise after that.
    explicit FakePortal(Script script) : script_(script) {
        std::promise<bool> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, &ready] { Run(ready); });
        ok_ = started.get();
    }
    // loop_ is only set when setup succeeded. Otherwise Run has already returned after set_value,
    // and the join does not wait on a loop.
    ~FakePortal() {
        if (loop_) g_main_loop_quit(loop_);
        thread_.join();
        if (selectOptions_) g_variant_unref(selectOptions_);
    }

    bool Ready() const { return ok_; }
    /// SelectSources' options (once asked).
    GVariant* SelectOptions() const { return selectOptions_; }
    // closes_ is atomic because the portal thread counts Close calls while the test thread polls
    // it.
    int Closes() const { return closes_; }

    /// The desktop ends the session (the screen locked, the user stopped sharing).
    void CloseSession() {
        // The signal is sent from the portal thread through RunThere, since bus_ belongs to that
        // thread's context. It goes out on the session path CreateSession recorded.
        RunThere([this] {
            g_dbus_connection_emit_signal(bus_, nullptr, session_.c_str(),
                                          "org.freedesktop.portal.Session", "Closed",
                                          g_variant_new("(a{sv})", nullptr), nullptr);
        });
    }

private:
    // Pushing a fresh context as thread default makes both connections dispatch their calls and
    // signals to this thread's loop. bus_ is the portal and impostor_ a separate client with its
    // own unique name.
    void Run(std::promise<bool>& ready) {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        bus_ = Connect();
        impostor_ = Connect();
        node_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
        bool ok = bus_ && impostor_ && node_;
        if (ok) {
            // The vtable is static so it outlives the registration made with it.
            static const GDBusInterfaceVTable vtable = {&OnCall, &OnProperty, nullptr, {}};
            ok = g_dbus_connection_register_object(bus_, kPath, node_->interfaces[0], &vtable, this,
                                                   nullptr, nullptr) > 0;
            // Flag 4 is D-Bus's do-not-queue, so the call fails fast instead of waiting in line
            // for the name. Any answer other than primary owner counts as failure.
            GVariant* owned = g_dbus_connection_call_sync(
                bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", kName, 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            uint32_t answer = 0;
            if (owned) {
                g_variant_get(owned, "(u)", &answer);
                g_variant_unref(owned);
            }
            ok = ok && answer == 1;  // the primary owner
        }
        // The loop exists only after full success, so loop_ being non-null also tells the
        // destructor and the next lines that the loop ran.
        if (ok) loop_ = g_main_loop_new(context_, FALSE);
        ready.set_value(ok);
        if (loop_) g_main_loop_run(loop_);
        // Teardown happens on this thread after the loop quits, since the connections and node
        // belong to this context.
        for (GDBusConnection* c : {bus_, impostor_})
            if (c) {
                g_dbus_connection_close_sync(c, nullptr, nullptr);
                g_object_unref(c);
            }
        if (node_) g_dbus_node_info_unref(node_);
        if (loop_) g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    // Connects to the bus in DBUS_SESSION_BUS_ADDRESS. The message-bus flag registers with the
    // bus, so each connection gets a unique name, which lets the impostor be told apart.
    static GDBusConnection* Connect() {
        return g_dbus_connection_new_for_address_sync(
            getenv("DBUS_SESSION_BUS_ADDRESS"),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }

    template <typename Work>
    void RunThere(Work work) {
        std::promise<void> done;
        auto finished = done.get_future();
        auto job = [&] {
            work();
            done.set_value();
        };
        g_main_context_invoke(
            context_,
            [](gpointer data) -> gboolean {
                (*static_cast<decltype(job)*>(data))();
                return G_SOURCE_REMOVE;
            },
            &job);
        finished.get();
    }

    // Answers version and AvailableSourceTypes from the script. Any other property, here
    // AvailableCursorModes, gets 1|2.
    static GVariant* OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* name, GError**, gpointer data) {
        auto* self = static_cast<FakePortal*>(data);
        const std::string property = name;
        if (property == "version") return g_variant_new_uint32(self->script_.version);
        if (property == "AvailableSourceTypes")
            return g_variant_new_uint32(self->script_.sourceTypes);
        return g_variant_new_uint32(1 | 2);  // the cursor: hidden or embedded
    }

    /// Where a caller's request lives: its unique name without the colon, dots as underscores.
    static std::string HandlePath(const char* kind, const char* caller, GVariant* options,
                                  const char* tokenKey) {
        // Drops the leading ':' and turns dots into underscores. For example, caller ":1.42" with
        // token "t" gives "/org/freedesktop/portal/desktop/request/1_42/t", the path the client
        // derives for itself.
        std::string sender = caller + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        return std::string(kPath) + "/" + kind + "/" + sender + "/" + Text(options, tokenKey);
    }

    // By default the portal's own connection broadcasts the signal. The impostor passes its
    // connection and the caller's name instead, so the same signal arrives from a different
    // sender.
    void Respond(const std::string& request, GVariant* answer, GDBusConnection* from = nullptr,
                 const char* to = nullptr) {
        g_dbus_connection_emit_signal(from ? from : bus_, to, request.c_str(),
                                      "org.freedesktop.portal.Request", "Response", answer,
                                      nullptr);
    }

    // GDBus callbacks are plain functions. data carries this, and the call is forwarded to the
    // member.
    static void OnCall(GDBusConnection*, const gchar* caller, const gchar*, const gchar* interface,
                       const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                       gpointer data) {
        auto* self = static_cast<FakePortal*>(data);
        self->Handle(caller, interface, method, parameters, invocation);
    }

    void Handle(const gchar* caller, const std::string& interface, const std::string& method,
                GVariant* parameters, GDBusMethodInvocation* invocation) {
        // The Session interface only has Close, so every call here is a close and is counted.
        if (interface == "org.freedesktop.portal.Session") {
            ++closes_;
            g_dbus_method_invocation_return_value(invocation, nullptr);
            return;
        }
        // Each ScreenCast method takes its options dictionary as the last argument.
        // get_child_value returns a new reference, released on every exit below.
        GVariant* options =
            g_variant_get_child_value(parameters, g_variant_n_children(parameters) - 1);
        // OpenPipeWireRemote answers at once with an index into an fd list rather than through a
        // Request. The list keeps its own duplicate, so the local descriptor is closed.
        if (method == "OpenPipeWireRemote") {
            GUnixFDList* descriptors = g_unix_fd_list_new();
            const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
            const int index = g_unix_fd_list_append(descriptors, fd, nullptr);
            close(fd);
            g_dbus_method_invocation_return_value_with_unix_fd_list(
                invocation, g_variant_new("(h)", index), descriptors);
            g_object_unref(descriptors);
            g_variant_unref(options);
            return;
        }
        // Request-style methods return the request path first and then emit Response on it. The
        // client must match that path from its own handle_token.
        const std::string request = HandlePath("request", caller, options, "handle_token");
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        uint32_t response = 0;
        if (method == "CreateSession") {
            // The session path comes from session_handle_token, and is remembered for
            // CloseSession.
            session_ = HandlePath("session", caller, options, "session_handle_token");
            g_dbus_connection_register_object(bus_, session_.c_str(), node_->interfaces[1],
                                              &sessionVtable_, this, nullptr, nullptr);
            g_variant_builder_add(&results, "{sv}", "session_handle",
                                  g_variant_new_string(session_.c_str()));
        } else if (method == "SelectSources") {
            // A reference is kept so the test can inspect what was asked after the conversation
            // ends. The destructor drops it.
            selectOptions_ = g_variant_ref(options);
        } else if (method == "Start") {
            // The impostor unicasts a "cancelled" on the same request path first. The flush and
            // the 50 ms pause make it arrive before the portal's real answer.
            if (script_.impostorCancelsFirst) {
                Respond(request, g_variant_new("(u@a{sv})", 1u, g_variant_new("a{sv}", nullptr)),
                        impostor_, caller);
                g_dbus_connection_flush_sync(impostor_, nullptr, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // The builder was started but never ended, so it is cleared before the early return.
            if (script_.startAnswersInUnknownForm) {
                Respond(request, g_variant_new("(s)", "shared"));
                g_variant_builder_clear(&results);
                g_variant_unref(options);
                return;
            }
            response = script_.startResponse;
            // One stream whose node is kNode, in the a(ua{sv}) shape the streams entry takes.
            if (script_.startGivesStream) {
                GVariantBuilder streams;
                g_variant_builder_init(&streams, G_VARIANT_TYPE("a(ua{sv})"));
                g_variant_builder_add(&streams, "(u@a{sv})", kNode,
                                      g_variant_new("a{sv}", nullptr));
                g_variant_builder_add(&results, "{sv}", "streams", g_variant_builder_end(&streams));
            }
            if (script_.version >= 4)
                g_variant_builder_add(&results, "{sv}", "restore_token",
                                      g_variant_new_string("permission-2"));
        }
        // Passing the builder's address lets g_variant_new end it into the a{sv} part of the
        // answer.
        Respond(request, g_variant_new("(ua{sv})", response, &results));
        g_variant_unref(options);
    }

    Script script_;
    std::thread thread_;
    bool ok_ = false;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* bus_ = nullptr;
    GDBusConnection* impostor_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    std::string session_;
    GVariant* selectOptions_ = nullptr;
    std::atomic<int> closes_{0};
    // Sessions get no property getter, because the Session interface declares none.
    const GDBusInterfaceVTable sessionVtable_ = {&OnCall, nullptr, nullptr, {}};
};

/// Polls the conversation until it is no longer asking (or 5 s passed).
Phase Settle(PortalScreenCast& cast) {
    // Polls at least once and keeps polling while the phase is Asking, for up to 5 s. A
    // conversation that never settles comes back as Asking and fails the caller's check.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    cast.Poll();
    while (cast.CurrentPhase() == Phase::Asking && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cast.Poll();
    }
    return cast.CurrentPhase();
}

// A missing key gives 9999, so an option that was never asked for fails the equality checks
// instead of passing as 0.
uint32_t Number(GVariant* dict, const char* key) {
    uint32_t value = 0;
    return dict && g_variant_lookup(dict, key, "u", &value) ? value : 9999;
}

class PortalScreenCastTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.Ready()) GTEST_SKIP() << "no dbus-daemon";
    }
    PrivateSessionBus bus_;
};

TEST_F(PortalScreenCastTest, AsksForOneMonitorWithoutCursorKeptAndHandsOverTheStream) {
    FakePortal portal(Script{});
    ASSERT_TRUE(portal.Ready());
    {
        PortalScreenCast cast("permission-1");
        ASSERT_EQ(Settle(cast), Phase::Started) << cast.Reason();

        GVariant* asked = portal.SelectOptions();
        ASSERT_NE(asked, nullptr);
        // Values that follow the comments beside them: type 1 is a monitor, cursor mode 1 hides
        // the cursor, persist mode 2 lasts until revoked.
        EXPECT_EQ(Number(asked, "types"), 1u);         // a monitor
        EXPECT_EQ(Number(asked, "cursor_mode"), 1u);   // hidden
        EXPECT_EQ(Number(asked, "persist_mode"), 2u);  // until revoked
        EXPECT_EQ(Text(asked, "restore_token"), "permission-1");
        gboolean multiple = TRUE;
        EXPECT_TRUE(g_variant_lookup(asked, "multiple", "b", &multiple) && !multiple);

        EXPECT_EQ(cast.Node(), kNode);
        EXPECT_TRUE(cast.CanRestore());
        EXPECT_EQ(cast.RestoreToken(), "permission-2");
        const int remote = cast.TakeRemote();
        EXPECT_GE(remote, 0);
        // The remote descriptor passes to the caller once, and later calls give -1.
        EXPECT_EQ(cast.TakeRemote(), -1);  // handed over once
        if (remote >= 0) close(remote);
    }
    // Closing ours closes the portal's session.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Close reaches the portal asynchronously after the cast's destructor, so the count is polled
    // for up to 3 s.
    while (portal.Closes() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(portal.Closes(), 1);
}

TEST_F(PortalScreenCastTest, AnOlderPortalIsAskedForNoLastingPermission) {
    Script script;
    script.version = 3;
    FakePortal portal(script);
    ASSERT_TRUE(portal.Ready());
    PortalScreenCast cast("permission-1");
    ASSERT_EQ(Settle(cast), Phase::Started) << cast.Reason();
    GVariant* asked = portal.SelectOptions();
    ASSERT_NE(asked, nullptr);
    // Version 3 knows neither option: naming them would be refused.
    EXPECT_FALSE(g_variant_lookup_value(asked, "persist_mode", nullptr));
    EXPECT_FALSE(g_variant_lookup_value(asked, "restore_token", nullptr));
    EXPECT_FALSE(cast.CanRestore());
    EXPECT_EQ(cast.RestoreToken(), "");
    EXPECT_EQ(cast.Version(), 3u);
}

TEST_F(PortalScreenCastTest, AnswersThatEndTheConversationWithoutAStream) {
    struct Case {
        const char* what;
        Script script;
        Phase phase;
        const char* reason;
    };
    // Designated initializers change one script field per case and leave the rest at their
    // defaults, so each case differs from success in one way.
    const Case cases[] = {
        {"the user cancels", {.startResponse = 1}, Phase::Refused, "cancelled"},
        {"the desktop fails", {.startResponse = 2}, Phase::Failed, "could not share"},
        {"no stream was started", {.startGivesStream = false}, Phase::Failed, "no stream"},
        {"an answer in an unknown form",
         {.startAnswersInUnknownForm = true},
         Phase::Failed,
         "unknown form"},
        {"only windows can be cast", {.sourceTypes = 2}, Phase::Failed, "cannot cast a monitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePortal portal(c.script);
        ASSERT_TRUE(portal.Ready());
        // An empty token means no earlier permission is offered to restore.
        PortalScreenCast cast("");
        EXPECT_EQ(Settle(cast), c.phase);
        EXPECT_NE(cast.Reason().find(c.reason), std::string::npos) << cast.Reason();
        // No case gives out a remote, because none of them reaches Started.
        EXPECT_EQ(cast.TakeRemote(), -1);
    }
}

TEST_F(PortalScreenCastTest, OnlyThePortalsOwnAnswerCounts) {
    // Another client of the bus sends a "cancelled" to our request first: ignored.
    FakePortal portal(Script{.impostorCancelsFirst = true});
    ASSERT_TRUE(portal.Ready());
    PortalScreenCast cast("");
    EXPECT_EQ(Settle(cast), Phase::Started) << cast.Reason();
}

TEST_F(PortalScreenCastTest, TheDesktopEndingTheSessionEndsTheCast) {
    FakePortal portal(Script{});
    ASSERT_TRUE(portal.Ready());
    PortalScreenCast cast("");
    ASSERT_EQ(Settle(cast), Phase::Started);
    const int remote = cast.TakeRemote();
    if (remote >= 0) close(remote);
    // Closed comes from the portal thread while the cast is Started. Polling for up to 3 s lets
    // the cast notice, and it must end as Failed with a reason saying the session ended.
    portal.CloseSession();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (cast.CurrentPhase() == Phase::Started && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cast.Poll();
    }
    EXPECT_EQ(cast.CurrentPhase(), Phase::Failed);
    EXPECT_NE(cast.Reason().find("ended"), std::string::npos) << cast.Reason();
}

}  // namespace
