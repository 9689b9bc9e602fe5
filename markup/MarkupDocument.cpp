// MarkupDocument.cpp — placeholder bodies while the parser is written; every operation fails.
#include "markup/MarkupDocument.h"

struct MarkupDocument::Impl {
    std::vector<ResultEntry> log;
    int documentFlags = 0;
};

WideString MarkupDocument::ResultEntry::Get(std::wstring_view name) const {
    for (const auto& [key, value] : attributes)
        if (key == name) return value;
    return WideString();
}

MarkupDocument::MarkupDocument() : impl_(std::make_unique<Impl>()) {}
MarkupDocument::~MarkupDocument() = default;
MarkupDocument::MarkupDocument(const MarkupDocument& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
MarkupDocument& MarkupDocument::operator=(const MarkupDocument& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}
MarkupDocument::MarkupDocument(MarkupDocument&&) noexcept = default;
MarkupDocument& MarkupDocument::operator=(MarkupDocument&&) noexcept = default;

bool MarkupDocument::SetText(const WideString&) { return false; }
WideString MarkupDocument::GetText() const { return WideString(); }
bool MarkupDocument::LoadFile(const WideString&, int) { return false; }
bool MarkupDocument::SaveFile(const WideString&, int) { return false; }
bool MarkupDocument::ParseText() { return false; }
bool MarkupDocument::IsWellFormed() const { return false; }
void MarkupDocument::SetDocumentFlags(int flags) { impl_->documentFlags = flags; }
int MarkupDocument::GetDocumentFlags() const { return impl_->documentFlags; }
bool MarkupDocument::FindElement(std::wstring_view) { return false; }
bool MarkupDocument::FindChildElement(std::wstring_view) { return false; }
bool MarkupDocument::EnterElement() { return false; }
bool MarkupDocument::LeaveElement() { return false; }
void MarkupDocument::ResetPosition() {}
WideString MarkupDocument::GetTagName() const { return WideString(); }
WideString MarkupDocument::GetChildTagName() const { return WideString(); }
WideString MarkupDocument::GetAttribute(std::wstring_view) const { return WideString(); }
WideString MarkupDocument::GetAttributeName(int) const { return WideString(); }
bool MarkupDocument::SetAttribute(std::wstring_view, const WideString&) { return false; }
bool MarkupDocument::SetAttribute(std::wstring_view, int) { return false; }
bool MarkupDocument::AddElement(std::wstring_view, const WideString&, int) { return false; }
WideString MarkupDocument::GetElementText() const { return WideString(); }
bool MarkupDocument::SetElementText(const WideString&, int) { return false; }
const std::vector<MarkupDocument::ResultEntry>& MarkupDocument::GetResultLog() const { return impl_->log; }
WideString MarkupDocument::GetResult() const { return WideString(); }
bool MarkupDocument::HasResult(std::wstring_view) const { return false; }
