// The connection, statement and transaction wrappers: results without a connection, NULL texts,
// re-preparing, and transactions that commit only when ended.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StorageTestSupport.h"
#include "storage/SQLiteAutoTransaction.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteStatement.h"

namespace {

// Each test opens a new file with create and full-mutex flags and makes table t. Its AUTOINCREMENT
// id makes the first inserted row id 1.
class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Open(folder.Path() + "/w.db", "",
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX));
        ASSERT_EQ(
            db.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER, s TEXT)"),
            SQLITE_OK);
    }
    // Return codes are not checked here; it is only used after SetUp has opened the file.
    int Count() {
        SQLiteStatement statement;
        db.Prepare(statement, "SELECT count(*) FROM t");
        statement.Step();
        return statement.GetInt(0);
    }
    TempFolder folder;
    SQLiteDB db;
};

// Without a connection, every call returns SQLITE_MISUSE, reads give 0 or nullptr, and
// LastInsertRowId gives -1. Close still succeeds, and opening an empty path fails.
TEST(SQLiteWrapper, EverythingIsMisuseWithoutAConnection) {
    SQLiteDB db;
    SQLiteStatement statement;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.Execute("SELECT 1"), SQLITE_MISUSE);
    EXPECT_EQ(db.Prepare(statement, "SELECT 1"), SQLITE_MISUSE);
    EXPECT_EQ(statement.BindInt(1, 5), SQLITE_MISUSE);
    EXPECT_EQ(statement.BindText(1, "x", 1), SQLITE_MISUSE);
    EXPECT_EQ(statement.Step(), SQLITE_MISUSE);
    EXPECT_EQ(statement.GetInt(0), 0);
    EXPECT_EQ(statement.GetText(0), nullptr);
    EXPECT_EQ(db.LastInsertRowId(), -1);
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.Open("", "", SQLITE_OPEN_READWRITE));
}

TEST(SQLiteWrapper, OpeningAMissingFileWithoutCreateFails) {
    TempFolder folder;
    SQLiteDB db;
    EXPECT_FALSE(
        db.Open(folder.Path() + "/missing.db", "", SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX));
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(WrapperTest, EmptySqlIsMisuse) {
    SQLiteStatement statement;
    EXPECT_EQ(db.Execute(""), SQLITE_MISUSE);
    EXPECT_EQ(db.Prepare(statement, ""), SQLITE_MISUSE);
}

TEST_F(WrapperTest, NullTextReadsAsEmptyAndTextsSurviveTheirBuffers) {
    SQLiteStatement statement;
    ASSERT_EQ(db.Prepare(statement, "INSERT INTO t(v, s) VALUES (?, ?)"), SQLITE_OK);
    statement.BindInt(1, 7);
    {
        // The string is destroyed before Step, yet the row read back below holds its text.
        std::string temporary = "gone before the step";
        statement.BindText(2, temporary);
    }
    EXPECT_EQ(statement.Step(), SQLITE_DONE);
    EXPECT_EQ(db.LastInsertRowId(), 1);
    ASSERT_EQ(db.Execute("INSERT INTO t(v, s) VALUES (8, NULL)"), SQLITE_OK);

    // One statement object prepared twice: the first is finalized, the second works.
    ASSERT_EQ(db.Prepare(statement, "SELECT v, s FROM t ORDER BY id"), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.GetWide(1), L"gone before the step");
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.GetInt(0), 8);
    // A NULL column reads as nullptr through GetText and as an empty string through GetWide.
    EXPECT_EQ(statement.GetText(1), nullptr);
    EXPECT_EQ(statement.GetWide(1), L"");
    EXPECT_EQ(statement.Step(), SQLITE_DONE);
}

TEST_F(WrapperTest, TransactionCommitsOnlyWhenEnded) {
    {
        // The transaction's destructor undoes the insert unless End was called.
        SQLiteAutoTransaction transaction(&db);
        EXPECT_TRUE(transaction.IsStarted());
        db.Execute("INSERT INTO t(v) VALUES (1)");
        // Leaving the scope without End() is an interrupted write: it must not stay.
    }
    EXPECT_EQ(Count(), 0);
    {
        SQLiteAutoTransaction transaction(&db);
        db.Execute("INSERT INTO t(v) VALUES (1)");
        EXPECT_TRUE(transaction.End());
        // After End, the transaction no longer counts as active, so its destructor has nothing to
        // undo.
        EXPECT_FALSE(transaction.IsActive());
    }
    EXPECT_EQ(Count(), 1);
}

// The inner rollback drops only the value 2, while the outer commit keeps 1 and 3, giving "1,3".
TEST_F(WrapperTest, NestedTransactionUndoesOnlyItsOwnPart) {
    SQLiteAutoTransaction outer(&db);
    db.Execute("INSERT INTO t(v) VALUES (1)");
    {
        SQLiteAutoTransaction inner(&db);
        EXPECT_TRUE(inner.IsStarted());
        db.Execute("INSERT INTO t(v) VALUES (2)");
        EXPECT_TRUE(inner.Rollback());
    }
    {
        SQLiteAutoTransaction inner(&db);
        db.Execute("INSERT INTO t(v) VALUES (3)");
        EXPECT_TRUE(inner.End());
    }
    EXPECT_TRUE(outer.End());
    SQLiteStatement statement;
    db.Prepare(statement, "SELECT group_concat(v) FROM t");
    statement.Step();
    EXPECT_STREQ(statement.GetText(0), "1,3");
}

TEST(SQLiteWrapper, TransactionWithoutAnOpenConnection) {
    SQLiteAutoTransaction none(nullptr);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.Begin());
    EXPECT_FALSE(none.End());

    SQLiteDB closed;
    SQLiteAutoTransaction transaction(&closed);
    // With a closed connection, IsActive is true while IsStarted is false, and neither Begin nor
    // End can succeed.
    EXPECT_TRUE(transaction.IsActive());  // marked, as the caller expects, but nothing began
    EXPECT_FALSE(transaction.IsStarted());
    EXPECT_FALSE(transaction.Begin());
    EXPECT_FALSE(transaction.End());
}

}  // namespace
