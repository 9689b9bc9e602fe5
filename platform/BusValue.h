// BusValue.h — one value of a D-Bus message (number, text, array, structure, dictionary entry or
// variant) with its D-Bus type signature, so that code outside platform/ can read and build
// messages without GLib. The bus classes convert it to and from the wire form.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BusValue {
public:
    BusValue() = default;

    static BusValue Int(int32_t value);
    static BusValue UInt(uint32_t value);
    static BusValue Bool(bool value);
    static BusValue Double(double value);
    static BusValue String(std::string value);
    /// An array whose elements have the signature `element` ("s", "(is)", "{sv}" …).
    static BusValue Array(std::string element, std::vector<BusValue> items = {});
    static BusValue Struct(std::vector<BusValue> fields);
    /// One entry of a dictionary: an array of them is "a{KV}".
    static BusValue Entry(BusValue key, BusValue value);
    static BusValue Variant(BusValue inner);
    /// "a{sv}" from names and values (each value is wrapped in a variant).
    static BusValue Dict(std::vector<std::pair<std::string, BusValue>> entries);
    /// "as" from texts.
    static BusValue Strings(const std::vector<std::string>& texts);

    /// The value's D-Bus type signature: "i", "as", "a{sv}", "(isb)" …
    const std::string& Signature() const { return signature_; }
    char Kind() const { return signature_.empty() ? '\0' : signature_[0]; }

    /// The number of an integer or boolean value (0 for other kinds).
    int64_t Integer() const { return integer_; }
    double Real() const { return real_; }
    bool Truth() const { return integer_ != 0; }
    const std::string& Text() const { return text_; }
    /// Elements of an array, fields of a structure or entry, the inner value of a variant.
    const std::vector<BusValue>& Items() const { return items_; }
    /// The entry of a dictionary ("a{s…}") whose key is `key`, unwrapped when a variant; null
    /// when there is none.
    const BusValue* Find(const std::string& key) const;

    // For the wire conversion in platform/.
    static BusValue Make(std::string signature, int64_t integer, double real, std::string text,
                         std::vector<BusValue> items);

private:
    std::string signature_;
    int64_t integer_ = 0;
    double real_ = 0;
    std::string text_;
    std::vector<BusValue> items_;
};
