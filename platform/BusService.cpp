// BusService.cpp — the object, its name and its calls over GDBus.
#include "platform/BusService.h"

#include <atomic>
#include <mutex>

#include "platform/BusVariant.h"
#include "platform/SessionBusConnection.h"

namespace {

/// One call's invocation; answered at most once, failed when dropped unanswered.
class InvocationReply final : public BusReply {
public:
    // The sender is copied into a string here, so Sender() stays valid after an answer has taken
    // the invocation.
    explicit InvocationReply(GDBusMethodInvocation* invocation)
        : invocation_(invocation), sender_(g_dbus_method_invocation_get_sender(invocation)) {}
    // This makes dropping the last shared_ptr to an unanswered reply fail the call. If Return or
    // Fail already ran, Take yields null and this does nothing, so each call gets exactly one
    // answer.
    ~InvocationReply() override {
        Fail("org.freedesktop.DBus.Error.Failed", "the program dropped the call unanswered");
    }

    // ToTuple builds a floating tuple, which is handed straight to GDBus as the reply body; an
    // empty vector answers with the empty tuple "()".
    void Return(std::vector<BusValue> values) override {
        if (GDBusMethodInvocation* invocation = Take())
            g_dbus_method_invocation_return_value(invocation, ToTuple(values));
    }
    void Fail(const std::string& name, const std::string& message) override {
        if (GDBusMethodInvocation* invocation = Take())
            g_dbus_method_invocation_return_dbus_error(invocation, name.c_str(), message.c_str());
    }
    const std::string& Sender() const override { return sender_; }

private:
    // Answering consumes the invocation: whoever takes it answers.
    GDBusMethodInvocation* Take() { return invocation_.exchange(nullptr); }

    // Atomic so that Return or Fail racing on different threads, or with the destructor, exchange
    // it once: only the first caller gets a non-null invocation.
    std::atomic<GDBusMethodInvocation*> invocation_;
    std::string sender_;
};

}  // namespace

// The first six fields are fixed by the constructor and Start. The rest is the live connection,
// which Start sets up and Release tears down.
struct BusService::State {
    std::string name;
    std::string path;
    std::string xml;
    Handler handler;
    Screen screen;
    std::string interface;

    std::mutex lock;  // guards running: Emit uses the connection only while it is set
    SessionBusConnection bus;
    GDBusNodeInfo* node = nullptr;
    bool running = false;

    // GDBus calls this on the bus thread with `self` set to the State passed to Register in Start.
    // Every call to the object's one interface enters here.
    static void OnMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer self) {
        auto* state = static_cast<State*>(self);
        // The reply exists before the screen runs. If the screen returns false without answering,
        // the reply is destroyed on return and the caller receives the generic failure.
        auto reply = std::make_shared<InvocationReply>(invocation);
        if (state->screen) {
            // A look at each argument costs nothing however large it is; converting one does.
            const BusArgument call(parameters);
            std::vector<BusArgument> arguments;
            for (size_t i = 0; i < call.Count(); ++i) arguments.push_back(call.Item(i));
            if (!state->screen(method, arguments, *reply)) return;
        }
        // The handler takes the only other owner of the reply, so it may answer later from any
        // thread; dropping it unanswered fails the call.
        state->handler(method, FromTuple(parameters), std::move(reply));
    }

    /// Closes the connection (which joins the bus thread). Not under `lock`: a handler on the
    /// bus thread may be emitting.
    void Release() {
        // Every failing step of Start calls this as well as Stop, so it must cope with a
        // half-built state: node may still be null.
        bus.Close();
        if (node) {
            g_dbus_node_info_unref(node);
            node = nullptr;
        }
    }
};

// Only stores the configuration; nothing touches the bus until Start.
BusService::BusService(std::string name, std::string path, std::string xml, Handler handler,
                       Screen screen)
    : state_(std::make_unique<State>()) {
    state_->name = std::move(name);
    state_->path = std::move(path);
    state_->xml = std::move(xml);
    state_->handler = std::move(handler);
    state_->screen = std::move(screen);
}

// Stop is safe after a failed or missing Start, because Release checks node and running is just
// cleared.
BusService::~BusService() {
    Stop();
}

bool BusService::IsRunning() const {
    std::lock_guard guard(state_->lock);
    return state_->running;
}

// Steps run in a fixed order: parse the XML, open the connection, register the object, serve, own
// the name, mark running. Each failure undoes the earlier steps through Release.
bool BusService::Start(std::string& error) {
    State& s = *state_;
    // A second Start while running keeps the existing registration and reports success.
    if (IsRunning()) return true;
    GError* failure = nullptr;
    s.node = g_dbus_node_info_new_for_xml(s.xml.c_str(), &failure);
    // A null node means the XML did not parse and `failure` holds GLib's reason. A node without
    // interfaces leaves `failure` null, so the fixed message is used.
    if (!s.node || !s.node->interfaces || !s.node->interfaces[0]) {
        error = failure ? failure->message : "the interface description declares no interface";
        g_clear_error(&failure);
        s.Release();
        return false;
    }
    // Only the first declared interface is registered, and its name is kept for Emit.
    s.interface = s.node->interfaces[0]->name;
    if (!s.bus.Open(error)) {
        s.Release();
        return false;
    }
    // Static so that it outlives the registration. Only method calls have a handler; the property
    // get and set entries are null.
    static const GDBusInterfaceVTable vtable = {&State::OnMethod, nullptr, nullptr, {}};
    if (!s.bus.Register(s.path.c_str(), s.node->interfaces[0], &vtable, &s)) {
        error = "cannot register the object " + s.path;
        s.Release();
        return false;
    }
    s.bus.Serve();
    // Owned only after the object is there, so that nobody finds the name without it.
    GVariant* answer = g_dbus_connection_call_sync(
        s.bus.Connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName",
        g_variant_new("(su)", s.name.c_str(), guint32(4) /* DBUS_NAME_FLAG_DO_NOT_QUEUE */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
    // A null answer means the call failed or the 5000 ms timeout passed.
    if (!answer) {
        error = failure ? failure->message : "the bus did not answer RequestName";
        g_clear_error(&failure);
        s.Release();
        return false;
    }
    guint32 result = 0;
    g_variant_get(answer, "(u)", &result);
    g_variant_unref(answer);
    // 1: we are the primary owner; 4: we already were.
    if (result != 1 && result != 4) {
        error = "another program owns the name " + s.name;
        s.Release();
        return false;
    }
    // Running is set last and under the lock, so Emit only ever sees it after every step
    // succeeded.
    std::lock_guard guard(s.lock);
    s.running = true;
    return true;
}

// Running is cleared under the lock first, so any Emit holding the lock finishes and later ones
// return early. Only then is the connection closed, outside the lock.
void BusService::Stop() {
    {
        std::lock_guard guard(state_->lock);
        state_->running = false;
    }
    state_->Release();
}

void BusService::Emit(const std::string& signal, const std::vector<BusValue>& values) {
    State& s = *state_;
    std::lock_guard guard(s.lock);
    // The lock is held across the emit, so Stop cannot close the connection between this check and
    // the send.
    if (!s.running || !s.bus.Connection()) return;
    g_dbus_connection_emit_signal(s.bus.Connection(), nullptr, s.path.c_str(), s.interface.c_str(),
                                  signal.c_str(), ToTuple(values), nullptr);
}
