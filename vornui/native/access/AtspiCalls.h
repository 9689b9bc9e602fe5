// AtspiCalls.h — the answers of the served interfaces, one function per interface: methods in
// Answer…, properties in …Property. Each is given the object the call is addressed to (the
// program's root is one too) and answers on the UI thread. What changes the program (actions,
// selecting, values, text) is answered first and done right after, on a later turn of the UI
// loop, so that a dialog it opens never keeps the client waiting. Internal to
// vornui/native/access/.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "vornui/access/Accessible.h"

namespace VornUI::native::access {

class AtspiCall;
class AtspiObjects;
using VornUI::access::Accessible;

/// The interfaces `object` has (the root: Accessible and Application).
std::vector<const char*> InterfacesOf(AtspiObjects& objects, Accessible& object);

void AnswerAccessible(AtspiObjects& objects, Accessible& object, AtspiCall& call);
void AnswerApplication(AtspiObjects& objects, Accessible& object, AtspiCall& call);
void AnswerComponent(AtspiObjects& objects, Accessible& object, AtspiCall& call);
void AnswerAction(AtspiObjects& objects, Accessible& object, AtspiCall& call);
void AnswerSelection(AtspiObjects& objects, Accessible& object, AtspiCall& call);
void AnswerText(AtspiObjects& objects, Accessible& object, AtspiCall& call);
void AnswerEditableText(AtspiObjects& objects, Accessible& object, AtspiCall& call);

/// The value of property `name` of `interface`, null when the object has no such property.
GVariant* PropertyValue(AtspiObjects& objects, Accessible& object, const std::string& interface,
                        const std::string& name);
/// The names of the properties of `interface`.
std::vector<const char*> PropertyNames(const std::string& interface);
/// Sets a writable property; false when it is not one.
bool SetProperty(AtspiObjects& objects, Accessible& object, const std::string& interface,
                 const std::string& name, GVariant* value);

/// Runs `work` with `object` on a later turn of the UI loop, if it still exists then.
void Later(AtspiObjects& objects, Accessible& object, std::function<void(Accessible&)> work);

}  // namespace VornUI::native::access
