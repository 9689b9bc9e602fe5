// AtspiCall.h — one method call of an AT-SPI client, carried from the bus thread that received it
// to the UI thread that answers it. The answer may be given from any thread (GDBus sends it);
// a call dropped without one is answered with an error, so no client waits for ever. Internal
// to vornui/native/access/.
#pragma once

#include <gio/gio.h>

#include <string>

namespace VornUI::native::access {

class AtspiCall {
public:
    AtspiCall(GDBusMethodInvocation* invocation, const char* path, const char* interface,
              const char* method, GVariant* parameters);
    ~AtspiCall();
    AtspiCall(const AtspiCall&) = delete;
    AtspiCall& operator=(const AtspiCall&) = delete;

    const std::string& Path() const { return m_path; }
    const std::string& Interface() const { return m_interface; }
    const std::string& Method() const { return m_method; }
    GVariant* Parameters() const { return m_parameters; }
    bool Is(const char* interface, const char* method) const {
        return m_interface == interface && m_method == method;
    }

    /// Answers with `value` (a tuple of the method's out values; floating references are taken).
    void Return(GVariant* value);
    /// Answers a Properties.Get with `value`.
    void ReturnProperty(GVariant* value) { Return(g_variant_new("(v)", value)); }
    void ReturnBool(bool value) { Return(g_variant_new("(b)", value)); }
    void ReturnInt(int value) { Return(g_variant_new("(i)", value)); }
    void ReturnString(const std::string& value) { Return(g_variant_new("(s)", value.c_str())); }
    /// Answers with the D-Bus error `name` and `message`.
    void Fail(const char* name, const std::string& message);
    bool Answered() const { return m_invocation == nullptr; }

private:
    GDBusMethodInvocation* m_invocation;  // null once answered
    std::string m_path;
    std::string m_interface;
    std::string m_method;
    GVariant* m_parameters;
};

}  // namespace VornUI::native::access
