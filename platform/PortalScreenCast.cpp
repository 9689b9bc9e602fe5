// PortalScreenCast.cpp — each portal method answers at once with a request object; the real answer
// comes later as that request's Response signal (0 done, 1 cancelled by the user, 2 failed). We
// name each request ourselves (handle_token) and listen on its path before calling, so that no
// answer can come before we listen. The session's Closed signal ends the cast.
#include "platform/PortalScreenCast.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "base/SessionBus.h"

namespace Tessarin {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";
// This is the monitor bit of the source-type bitmask, tested against AvailableSourceTypes and sent
// as "types".
constexpr uint32_t kMonitor = 1;       // source type
constexpr uint32_t kCursorHidden = 1;  // cursor mode
constexpr uint32_t kPersistUntilRevoked = 2;
// This timeout bounds each method call's direct reply; the user's answer comes later by signal and
// has no timeout here.
constexpr int kCallTimeoutMs = 10000;

/// Request and session tokens unique in this process.
std::string NextToken(const char* kind) {
    // One counter serves both kinds, so a session token and the following request token never
    // share a number; the first request token is "tessarin_request1".
    static std::atomic<int> counter{0};
    return std::string("tessarin_") + kind + std::to_string(++counter);
}

/// Says once per run that the portal cannot keep the permission.
void SayOldPortalOnce(uint32_t version) {
    // exchange returns the old value, so only the first caller prints, even when several threads
    // call at once.
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    std::fprintf(stderr,
                 "screen lighting: the desktop portal's ScreenCast is version %u; keeping the "
                 "permission needs version 4, so the desktop asks at every start\n",
                 version);
}

}  // namespace

// This holds all the D-Bus state. Each callback receives `this`, so the object stays at one heap
// address, and each step's answer starts the next step.
struct PortalScreenCast::Conversation {
    GMainContext* context = nullptr;
    GDBusConnection* bus = nullptr;
    GCancellable* cancellable = nullptr;
    std::string sender;  // our unique name as request paths spell it
    std::string restoreToken;
    uint32_t version = 0;
    uint32_t cursorModes = 0;

    // The phase stays Asking until the remote arrives (Started), the user cancels (Refused) or
    // something fails (Failed).
    Phase phase = Phase::Asking;
    std::string reason;
    std::string session;
    guint responseSubscription = 0;
    guint closedSubscription = 0;
    // A value of -1 means no remote yet, or that TakeRemote has handed it over.
    int remote = -1;
    uint32_t node = 0;
    std::string newToken;

    /// Runs `work` with our context as the thread's default, so that replies and signals are
    /// delivered to it (and only it).
    template <typename Work>
    void InContext(Work work) {
        // Calls made inside `work` remember this context, so their replies and signal callbacks
        // run only when this context is iterated, by Poll or by the destructor.
        g_main_context_push_thread_default(context);
        work();
        g_main_context_pop_thread_default(context);
    }

    // Failed and Refused are final and keep the first reason. Started is not, so a Closed signal
    // after the start still turns it into Failed.
    void Fail(const std::string& why) {
        if (phase == Phase::Failed || phase == Phase::Refused) return;
        phase = Phase::Failed;
        reason = why;
    }

    bool Connect() {
        if (!SessionBusAvailable()) {
            Fail("no session bus");
            return false;
        }
        GError* error = nullptr;
        // If the address cannot be found, `bus` stays null and the error falls through to the
        // check below.
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (address) {
            // This makes a new connection of our own, so closing it in the destructor leaves every
            // other connection in the process alone.
            bus = g_dbus_connection_new_for_address_sync(
                address,
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
            g_free(address);
        }
        if (!bus) {
            Fail(std::string("no session bus: ") + (error ? error->message : "?"));
            g_clear_error(&error);
            return false;
        }
        // Without this, GIO would end the whole process when this connection closes.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        // ":1.42" appears in request paths as "1_42".
        sender = g_dbus_connection_get_unique_name(bus) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        return true;
    }

    // --- step 1: what the portal offers ----------------------------------------------------

    void AskVersion() {
        // One GetAll call fetches the version, the cursor modes and the source types together.
        g_dbus_connection_call(bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties",
                               "GetAll", g_variant_new("(s)", kScreenCast),
                               G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                               cancellable, &OnVersion, this);
    }

    static void OnVersion(GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // A cancelled call means the destructor is running, so the callback returns without
        // touching the conversation.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            g_error_free(error);
            return;
        }
        auto* self = static_cast<Conversation*>(data);
        if (!reply) {
            self->Fail(std::string("no desktop portal offers screen casts (") +
                       (error ? error->message : "?") + ")");
            g_clear_error(&error);
            return;
        }
        GVariant* properties = g_variant_get_child_value(reply, 0);
        // g_variant_lookup leaves its target unchanged when the key is missing, so a portal
        // without "version" stays at 0 and fails below.
        g_variant_lookup(properties, "version", "u", &self->version);
        g_variant_lookup(properties, "AvailableCursorModes", "u", &self->cursorModes);
        uint32_t sources = 0;
        g_variant_lookup(properties, "AvailableSourceTypes", "u", &sources);
        g_variant_unref(properties);
        g_variant_unref(reply);
        if (self->version == 0 || !(sources & kMonitor)) {
            self->Fail("the desktop portal cannot cast a monitor");
            return;
        }
        // Older portals still cast; they only skip the persistence options in SelectSources.
        if (self->version < 4) SayOldPortalOnce(self->version);
        self->CreateSession();
    }

    // --- requests and their answers -----------------------------------------------------------

    using Answer = void (Conversation::*)(uint32_t response, GVariant* results);
    // Only one request is outstanding at a time, and this answer belongs to it.
    Answer pendingAnswer = nullptr;

    /// Calls `method` with the arguments `pack` makes around the finished `options` (to which
    /// the request's token is added) and routes its Response to `answer`.
    void Request(const char* method, GVariantBuilder* options,
                 GVariant* (*pack)(Conversation&, GVariant*), Answer answer) {
        const std::string token = NextToken("request");
        g_variant_builder_add(options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        // For sender "1_42" and token "tessarin_request3", the path is
        // "/org/freedesktop/portal/desktop/request/1_42/tessarin_request3".
        const std::string path = std::string(kPortalPath) + "/request/" + sender + "/" + token;
        // The old subscription is dropped first, so a late Response to an earlier request cannot
        // reach the new answer.
        Unsubscribe(responseSubscription);
        pendingAnswer = answer;
        responseSubscription = g_dbus_connection_signal_subscribe(
            bus, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &OnResponse, this, nullptr);
        // Ending the builder finishes `options`, which cannot be used afterwards; `pack` wraps the
        // resulting dictionary in the method's argument tuple.
        GVariant* arguments = pack(*this, g_variant_builder_end(options));
        g_dbus_connection_call(bus, kPortal, kPortalPath, kScreenCast, method, arguments,
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                               cancellable, &OnRequestMade, this);
    }

    // The reply only repeats the request path computed in Request, so only errors matter here.
    static void OnRequestMade(GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
            g_variant_unref(reply);
            return;
        }
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            static_cast<Conversation*>(data)->Fail(std::string("the desktop portal refused: ") +
                                                   (error ? error->message : "?"));
        g_clear_error(&error);
    }

    static void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer data) {
        auto* self = static_cast<Conversation*>(data);
        // The defaults mean failure. Parameters of any other type leave `results` null, which is
        // reported as an unknown form.
        uint32_t response = 2;
        GVariant* results = nullptr;
        // A signal's arguments are whatever its sender put there: read only the documented form.
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
            g_variant_get(parameters, "(u@a{sv})", &response, &results);
        // Both are cleared before the answer runs, because the answer usually calls Request, which
        // sets new ones.
        self->Unsubscribe(self->responseSubscription);
        const Answer answer = self->pendingAnswer;
        self->pendingAnswer = nullptr;
        if (!results) {
            self->Fail("the desktop portal answered in an unknown form");
        } else if (response == 1) {
            self->phase = Phase::Refused;
            self->reason = "the screen was not shared (cancelled)";
        } else if (response != 0) {
            self->Fail("the desktop portal could not share the screen");
        } else if (answer) {
            (self->*answer)(response, results);
        }
        if (results) g_variant_unref(results);
    }

    void Unsubscribe(guint& subscription) {
        if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        subscription = 0;
    }

    // --- step 2: a session ---------------------------------------------------------------------

    void CreateSession() {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        const std::string token = NextToken("session");
        // session_handle_token names the session path the same way handle_token names the request
        // path.
        g_variant_builder_add(&options, "{sv}", "session_handle_token",
                              g_variant_new_string(token.c_str()));
        Request(
            "CreateSession", &options,
            [](Conversation&, GVariant* dict) { return g_variant_new("(@a{sv})", dict); },
            &Conversation::OnSession);
    }

    void OnSession(uint32_t, GVariant* results) {
        const gchar* handle = nullptr;
        // Older portals give the handle as a string, newer ones as an object path.
        if (!g_variant_lookup(results, "session_handle", "&s", &handle))
            g_variant_lookup(results, "session_handle", "&o", &handle);
        // The handle is checked as an object path before it becomes a signal path and a call
        // target.
        if (!handle || !g_variant_is_object_path(handle)) {
            Fail("the desktop portal made no session");
            return;
        }
        session = handle;
        // Subscribing at once means the desktop ending the session during any later step is
        // noticed.
        closedSubscription = g_dbus_connection_signal_subscribe(
            bus, kPortal, "org.freedesktop.portal.Session", "Closed", session.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &OnClosed, this, nullptr);
        SelectSources();
    }

    static void OnClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant*, gpointer data) {
        auto* self = static_cast<Conversation*>(data);
        // With the session cleared, the destructor does not call Close on it.
        self->session.clear();  // nothing left to close
        self->Fail("the desktop ended the screen cast");
    }

    // --- step 3: one monitor, no cursor, remembered ------------------------------------------

    void SelectSources() {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(kMonitor));
        g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
        // The hidden cursor is asked for only when the portal offers it; otherwise the portal's
        // default applies.
        if (cursorModes & kCursorHidden)
            g_variant_builder_add(&options, "{sv}", "cursor_mode",
                                  g_variant_new_uint32(kCursorHidden));
        // Persistence exists only from version 4. A stored restore token lets the portal reuse an
        // earlier permission without asking.
        if (version >= 4) {
            g_variant_builder_add(&options, "{sv}", "persist_mode",
                                  g_variant_new_uint32(kPersistUntilRevoked));
            if (!restoreToken.empty())
                g_variant_builder_add(&options, "{sv}", "restore_token",
                                      g_variant_new_string(restoreToken.c_str()));
        }
        Request(
            "SelectSources", &options,
            [](Conversation& c, GVariant* dict) {
                return g_variant_new("(o@a{sv})", c.session.c_str(), dict);
            },
            &Conversation::OnSourcesSelected);
    }

    // The results of SelectSources are not used; success alone moves on to Start.
    void OnSourcesSelected(uint32_t, GVariant*) { Start(); }

    // --- step 4: start (the desktop may ask the user now) --------------------------------------

    void Start() {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        Request(
            "Start", &options,
            [](Conversation& c, GVariant* dict) {
                // The empty string is the parent-window argument, so no window is named.
                return g_variant_new("(os@a{sv})", c.session.c_str(), "", dict);
            },
            &Conversation::OnStarted);
    }

    void OnStarted(uint32_t, GVariant* results) {
        GVariant* streams = g_variant_lookup_value(results, "streams", G_VARIANT_TYPE("a(ua{sv})"));
        if (!streams || g_variant_n_children(streams) == 0) {
            if (streams) g_variant_unref(streams);
            Fail("the desktop portal started no stream");
            return;
        }
        // Only the first stream's node id is read; its property dictionary is skipped with
        // nullptr.
        g_variant_get_child(streams, 0, "(u@a{sv})", &node, nullptr);
        g_variant_unref(streams);
        const gchar* token = nullptr;
        // "&s" borrows the string from `results`, which OnResponse unrefs after this returns, so
        // it is copied into newToken at once.
        if (g_variant_lookup(results, "restore_token", "&s", &token)) newToken = token;
        OpenRemote();
    }

    // --- step 5: the PipeWire remote -----------------------------------------------------------

    void OpenRemote() {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        // This call bypasses Request because OpenPipeWireRemote answers directly with an index
        // into the descriptor list, without a Response signal.
        g_dbus_connection_call_with_unix_fd_list(
            bus, kPortal, kPortalPath, kScreenCast, "OpenPipeWireRemote",
            g_variant_new("(oa{sv})", session.c_str(), &options), G_VARIANT_TYPE("(h)"),
            G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, cancellable, &OnRemote, this);
    }

    static void OnRemote(GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GUnixFDList* descriptors = nullptr;
        GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(
            G_DBUS_CONNECTION(source), &descriptors, result, &error);
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            g_error_free(error);
            return;
        }
        auto* self = static_cast<Conversation*>(data);
        int fd = -1;
        if (reply && descriptors) {
            gint32 index = -1;
            g_variant_get(reply, "(h)", &index);
            // g_unix_fd_list_get returns a duplicate the caller owns, so unreffing the list
            // afterwards leaves `fd` open.
            fd = g_unix_fd_list_get(descriptors, index, &error);
        }
        if (reply) g_variant_unref(reply);
        if (descriptors) g_object_unref(descriptors);
        if (fd < 0) {
            self->Fail(std::string("the desktop portal gave no PipeWire remote (") +
                       (error ? error->message : "?") + ")");
            g_clear_error(&error);
            return;
        }
        // A phase other than Asking means the cast failed or was refused while this call was out,
        // typically after a Closed signal.
        if (self->phase != Phase::Asking) {
            close(fd);  // the session ended meanwhile
            return;
        }
        self->remote = fd;
        self->phase = Phase::Started;
    }

    ~Conversation() {
        // Cancelling first makes every pending reply callback see CANCELLED, which the loop below
        // then runs.
        if (cancellable) g_cancellable_cancel(cancellable);
        if (bus) {
            InContext([this] {
                Unsubscribe(responseSubscription);
                Unsubscribe(closedSubscription);
                if (!session.empty()) {
                    // Ends the cast now; the portal would also end it with our connection.
                    g_dbus_connection_call(bus, kPortal, session.c_str(),
                                           "org.freedesktop.portal.Session", "Close", nullptr,
                                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
                                           nullptr, nullptr);
                }
                g_dbus_connection_flush_sync(bus, nullptr, nullptr);
                g_dbus_connection_close_sync(bus, nullptr, nullptr);
                // Let the cancelled calls finish, so no callback outlives us.
                while (g_main_context_iteration(context, FALSE)) {
                }
            });
            g_object_unref(bus);
        }
        // A remote still here was never taken by TakeRemote, so it is closed here.
        if (remote >= 0) close(remote);
        if (cancellable) g_object_unref(cancellable);
        if (context) g_main_context_unref(context);
    }
};

// Construction starts the conversation at once by connecting and sending GetAll; every answer then
// waits for Poll.
PortalScreenCast::PortalScreenCast(std::string restoreToken)
    : conversation_(std::make_unique<Conversation>()) {
    Conversation& c = *conversation_;
    c.restoreToken = std::move(restoreToken);
    c.context = g_main_context_new();
    c.cancellable = g_cancellable_new();
    c.InContext([&c] {
        if (c.Connect()) c.AskVersion();
    });
}

PortalScreenCast::~PortalScreenCast() = default;

// Poll dispatches everything pending without blocking; a whole chain of steps can advance within
// one call.
void PortalScreenCast::Poll() {
    Conversation& c = *conversation_;
    c.InContext([&c] {
        while (g_main_context_iteration(c.context, FALSE)) {
        }
    });
}

PortalScreenCast::Phase PortalScreenCast::CurrentPhase() const {
    return conversation_->phase;
}

std::string PortalScreenCast::Reason() const {
    return conversation_->reason;
}

// Ownership passes to the caller; a second call returns -1, and the destructor does not close a
// descriptor that was taken.
int PortalScreenCast::TakeRemote() {
    const int fd = conversation_->remote;
    conversation_->remote = -1;
    return fd;
}

uint32_t PortalScreenCast::Node() const {
    return conversation_->node;
}

// This stays empty unless Start's results carried a restore token.
std::string PortalScreenCast::RestoreToken() const {
    return conversation_->newToken;
}

// The version is 0 until the GetAll reply arrives, so this is false before then.
bool PortalScreenCast::CanRestore() const {
    return conversation_->version >= 4;
}

uint32_t PortalScreenCast::Version() const {
    return conversation_->version;
}

}  // namespace Tessarin
