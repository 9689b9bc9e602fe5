// BusArgument.h — a read-only look at one argument of a method call as it came off the bus,
// before it is copied into a BusValue: its kind, how many items it holds, its text. A service
// screens a call through it, so that an oversized argument is refused without converting it.
// Any thread; a look and the items taken from it live no longer than the call that handed it out.
#pragma once

#include <cstddef>
#include <string_view>

typedef struct _GVariant GVariant;

class BusArgument {
public:
    /// Takes a reference of its own to `variant` (the wire conversion in platform/ makes these).
    explicit BusArgument(GVariant* variant);
    ~BusArgument();
    BusArgument(const BusArgument& other);
    BusArgument& operator=(const BusArgument& other);

    /// The first letter of its D-Bus type signature: 's', 'a', '(', '{', 'v', 'i' …
    char Kind() const;
    /// Elements of an array, fields of a structure or entry, 1 for a variant; 0 otherwise.
    size_t Count() const;
    /// The item `index` (< Count()).
    BusArgument Item(size_t index) const;
    /// The text of a string, object path or signature; empty for other kinds.
    std::string_view Text() const;

private:
    GVariant* variant_;
};
