// LibxmlJudge.h — libxml2 as the outside judge of the markup code: its documents owned, its texts
// as wide strings, and an element's attributes (namespace declarations included) listed the way
// the markup document lists its own. Shared by the oracle test and the editing fuzz target.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>

#include "base/TextConvert.h"
#include "markup/MarkupDocument.h"

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

inline WideString Wide(const xmlChar* text) {
    return text ? FromUtf8(reinterpret_cast<const char*>(text)) : WideString();
}

/// The text, which libxml2 handed over to be freed.
inline WideString Owned(xmlChar* text) {
    WideString out = Wide(text);
    xmlFree(text);
    return out;
}

inline WideString QualifiedName(const xmlChar* name, const xmlNs* ns) {
    return ns && ns->prefix ? Wide(ns->prefix) + L":" + Wide(name) : Wide(name);
}

using AttributeMap = std::map<WideString, WideString>;

/// libxml2's attributes of `element` by qualified name, its namespace declarations among them.
inline AttributeMap AttributesOf(xmlDoc* xml, const xmlNode* element) {
    AttributeMap attributes;
    for (const xmlNs* ns = element->nsDef; ns; ns = ns->next)
        attributes[ns->prefix ? L"xmlns:" + Wide(ns->prefix) : L"xmlns"] = Wide(ns->href);
    for (const xmlAttr* a = element->properties; a; a = a->next)
        attributes[QualifiedName(a->name, a->ns)] =
            Owned(xmlNodeListGetString(xml, a->children, 1));
    return attributes;
}

/// The attributes of the main element of `doc` by name.
inline AttributeMap AttributesOf(MarkupDocument& doc) {
    AttributeMap attributes;
    for (int k = 0; !doc.GetAttributeName(k).empty(); ++k)
        attributes[doc.GetAttributeName(k)] = doc.GetAttribute(doc.GetAttributeName(k));
    return attributes;
}
