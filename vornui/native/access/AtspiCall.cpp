// AtspiCall.cpp — holding and answering a call.
#include "vornui/native/access/AtspiCall.h"

namespace VornUI::native::access {

AtspiCall::AtspiCall(GDBusMethodInvocation* invocation, const char* path, const char* interface,
                     const char* method, GVariant* parameters)
    : m_invocation(invocation),
      m_path(path),
      m_interface(interface),
      m_method(method),
      m_parameters(g_variant_ref(parameters)) {}

// A call still unanswered at destruction gets a Failed error, so the caller does not wait for a
// reply that never comes.
AtspiCall::~AtspiCall() {
    if (m_invocation)
        Fail("org.freedesktop.DBus.Error.Failed", "the program could not answer " + m_method);
    g_variant_unref(m_parameters);
}

void AtspiCall::Return(GVariant* value) {
    if (!m_invocation) {
        // Without an invocation, a floating value is sunk and then released, so it does not leak.
        g_variant_unref(g_variant_ref_sink(value));
        return;
    }
    // Takes the invocation's reference.
    g_dbus_method_invocation_return_value(m_invocation, value);
    // With the invocation cleared, any later Return, Fail or destructor does nothing.
    m_invocation = nullptr;
}

void AtspiCall::Fail(const char* name, const std::string& message) {
    if (!m_invocation) return;
    g_dbus_method_invocation_return_dbus_error(m_invocation, name, message.c_str());
    // Same rule as in Return: a call is answered at most once.
    m_invocation = nullptr;
}

}  // namespace VornUI::native::access
