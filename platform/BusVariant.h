// BusVariant.h — conversion between BusValue and GLib's GVariant, for the bus classes of
// platform/. Internal to platform/ (it includes GLib).
#pragma once

#include <glib.h>

#include <vector>

#include "platform/BusValue.h"

/// A floating GVariant of the value (the caller sinks or passes it on).
GVariant* ToVariant(const BusValue& value);
/// The tuple "(…)" of `values`, floating.
GVariant* ToTuple(const std::vector<BusValue>& values);
/// The value of `variant` with its type; basic types outside BusValue's kinds become their text.
BusValue FromVariant(GVariant* variant);
/// The children of a tuple.
std::vector<BusValue> FromTuple(GVariant* tuple);
