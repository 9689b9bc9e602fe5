// SQLiteStatement.cpp — the prepared-statement wrapper over the public SQLite functions.
#include "storage/SQLiteStatement.h"

#include "base/TextConvert.h"
#include "storage/SqliteLibrary.h"

SQLiteStatement::~SQLiteStatement() {
    if (handle_ != nullptr) Sqlite().finalize(handle_);
}

int SQLiteStatement::Finalize() {
    if (handle_ == nullptr) return SQLITE_OK;
    const int result = Sqlite().finalize(handle_);
    // sqlite3_finalize always frees the statement; its result repeats the last step's error.
    handle_ = nullptr;
    return result;
}

int SQLiteStatement::Reset() {
    if (handle_ == nullptr) return SQLITE_MISUSE;
    // Clearing the bindings first means a parameter the next row leaves unbound reads as NULL
    // instead of keeping the previous row's value; the reset result can repeat the last step's
    // error.
    Sqlite().clear_bindings(handle_);
    return Sqlite().reset(handle_);
}

int SQLiteStatement::BindInt(int index, int value) {
    if (handle_ == nullptr) return SQLITE_MISUSE;
    return Sqlite().bind_int(handle_, index, value);
}

int SQLiteStatement::BindText(int index, const char* text, int length) {
    if (handle_ == nullptr) return SQLITE_MISUSE;
    // A null pointer is bound as an empty text, so the column gets '' rather than SQL NULL.
    if (text == nullptr) {
        text = "";
        length = 0;
    }
    return Sqlite().bind_text(handle_, index, text, length, SQLITE_TRANSIENT);
}

int SQLiteStatement::BindText(int index, std::string_view text) {
    // The length is passed explicitly, so the view need not end in a zero byte.
    return BindText(index, text.data(), static_cast<int>(text.size()));
}

int SQLiteStatement::BindWide(int index, const WideString& text) {
    // The local UTF-8 text may go away at return because the bind copies it.
    const std::string utf8 = ToUtf8(text);
    return BindText(index, utf8);
}

int SQLiteStatement::Step() {
    if (handle_ == nullptr) return SQLITE_MISUSE;
    return Sqlite().step(handle_);
}

int SQLiteStatement::GetInt(int column) const {
    if (handle_ == nullptr) return 0;
    return Sqlite().column_int(handle_, column);
}

const char* SQLiteStatement::GetText(int column) const {
    if (handle_ == nullptr) return nullptr;
    // The pointer stays valid only until the next Step, Reset or Finalize, or a read of this
    // column as another type.
    return reinterpret_cast<const char*>(Sqlite().column_text(handle_, column));
}

WideString SQLiteStatement::GetWide(int column) const {
    if (handle_ == nullptr) return {};
    // The text is read before its byte count so that the count matches the UTF-8 form; using the
    // count rather than a terminating zero keeps embedded zero characters.
    const auto* text = Sqlite().column_text(handle_, column);
    if (text == nullptr) return {};
    const int bytes = Sqlite().column_bytes(handle_, column);
    return FromUtf8(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)));
}
