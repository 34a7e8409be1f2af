// The SQLite helper: bound values round trip unchanged, guards leave nothing half-written,
// and failures say what went wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/SQLite/Transaction.h"
#include "tests/Support/TestHome.h"

namespace SQLite {
namespace {

// Gives each test a fresh file database holding one table T with an integer, a real, a text and a
// blob column, then drives the Database, Statement, CachedStatement and Transaction wrappers
// through it. Values go in as bound arguments and come back through the column readers once Step
// has answered Row. Tests that need a second view of the same file open another Database on the
// fixture's path. A statement left open makes Close answer false, so tests that check for a good
// close finalize their statements first.
class SQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = TestSupport::MakeTempFolder("sqlite") + "/test.db";
    ASSERT_TRUE(db.Open(path, OpenMode::ReadWriteCreate)) << db.ErrorMessage();
    ASSERT_TRUE(db.Execute("CREATE TABLE T(i INTEGER, r REAL, t TEXT, b BLOB);"));
  }
  // The statement is local, so it is gone on return and cannot hold up a later Close. EXPECT is
  // used since the ASSERT macros return without a value and fit only void functions.
  int64_t Count() {
    Statement count = db.Prepare("SELECT COUNT(*) FROM T;");
    EXPECT_EQ(count.Step(), StepResult::Row);
    return count.ColumnInt64(0);
  }
  std::string path;
  Database db;
};

// A close refused for a statement still open reports it, and the connection goes with the
// statement instead of being lost (the sanitizer build checks nothing leaks).
TEST_F(SQLiteTest, ClosingWithAStatementStillOpenReportsItAndFreesTheConnectionLater) {
  ASSERT_TRUE(db.Execute("INSERT INTO T (i) VALUES (1);"));
  Statement open = db.Prepare("SELECT i FROM T;");
  ASSERT_EQ(open.Step(), StepResult::Row);
  // The stepped statement still stands on its row, so Close answers false, yet the object no
  // longer counts as open.
  EXPECT_FALSE(db.Close());
  EXPECT_FALSE(db.IsOpen());
  open.Finalize();
  // The same Database object must be usable again after the refused close, and the row written
  // before it must still be there.
  ASSERT_TRUE(db.Open(path, OpenMode::ReadWrite)) << db.ErrorMessage();
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(db.Close());
}

TEST_F(SQLiteTest, BoundTextIsStoredAsItStands) {
  // The text with a zero byte needs its explicit length of 8; built from the bare literal it would
  // stop at the zero and hold only 3 characters.
  const std::string texts[] = {"Trip's end", "100% 'quoted' ''", "'); DROP TABLE T; --", "%s %d %@",
                               std::string("nul\0byte", 8), "\xC3\xA9t\xC3\xA9", ""};
  for (const std::string& text : texts) {
    ASSERT_TRUE(db.Execute("INSERT INTO T (t) VALUES (?);", text)) << db.ErrorMessage();
    // The text is bound on the way back too, so the comparison in SQL and the one in C++ both have
    // to agree with what was stored.
    Statement read = db.Prepare("SELECT t FROM T WHERE t = ?;");
    ASSERT_TRUE(read.Bind(1, text));
    ASSERT_EQ(read.Step(), StepResult::Row) << "exact match for " << text;
    EXPECT_EQ(read.ColumnText(0), text);
  }
  // One row for each of the seven texts. Had the text with DROP TABLE run as SQL, there would be
  // no table left to count.
  EXPECT_EQ(Count(), 7) << "no value changed the statement";
}

TEST_F(SQLiteTest, NumbersAndBlobsRoundTrip) {
  const std::vector<uint8_t> bytes = {0, 1, 0xFF, 0x27};
  // The largest 64-bit integer shows that integers do not pass through a double, which would round
  // it. The blob holds a zero byte and a quote character, which must neither end nor break the
  // value.
  ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (?, ?, ?, ?);", std::numeric_limits<int64_t>::max(), 1.5,
                         nullptr, std::span<const uint8_t>(bytes)));
  // 0.1 has no exact binary form, but the same double must come back, so the check below compares
  // for equality and not within a tolerance.
  ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (?, ?, ?, ?);", -1, 0.1, "x", std::span<const uint8_t>()));
  Statement read = db.Prepare("SELECT i, r, t, b FROM T ORDER BY rowid;");
  ASSERT_EQ(read.Step(), StepResult::Row);
  EXPECT_EQ(read.ColumnInt64(0), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(read.ColumnDouble(1), 1.5);
  EXPECT_TRUE(read.IsNull(2));
  // A NULL read as text gives an empty string, so only IsNull can tell the two apart.
  EXPECT_EQ(read.ColumnText(2), "");
  EXPECT_EQ(read.ColumnBlob(3), bytes);
  ASSERT_EQ(read.Step(), StepResult::Row);
  EXPECT_EQ(read.ColumnInt(0), -1);
  EXPECT_EQ(read.ColumnDouble(1), 0.1);
  EXPECT_FALSE(read.IsNull(3)) << "an empty span is an empty blob, not NULL";
  EXPECT_EQ(read.ColumnBytes(3), 0);
  EXPECT_EQ(read.Step(), StepResult::Done);
}

// A statement whose first parameter is bound apart (a row id or NULL) takes the rest from 2 on.
TEST_F(SQLiteTest, ValuesCanBeBoundFromAnyParameter) {
  Statement insert = db.Prepare("INSERT INTO T VALUES (?, ?, ?, ?);");
  ASSERT_TRUE(insert.Bind(1, nullptr));
  // Three values from parameter 2 on fill 2, 3 and 4, and leave the NULL bound to parameter 1
  // alone.
  ASSERT_TRUE(insert.BindFrom(2, 2.5, "two", std::span<const uint8_t>()));
  ASSERT_TRUE(insert.Run());
  EXPECT_FALSE(insert.BindFrom(4, 1, 2)) << "parameter 5 does not exist";
  // quote() turns a NULL into the text NULL, so the check can tell it from an empty string.
  Statement read = db.Prepare("SELECT quote(i), r, t FROM T;");
  ASSERT_EQ(read.Step(), StepResult::Row);
  EXPECT_EQ(read.ColumnText(0) + " " + read.ColumnText(2), "NULL two");
  EXPECT_EQ(read.ColumnDouble(1), 2.5);
  read.Finalize();
  insert.Finalize();
  EXPECT_TRUE(db.Close());
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(SQLiteTest, TransactionsRollBackUnlessCommitted) {
  {
    // The transaction leaves its block without a Commit, and its end rolls the insert back: no row
    // stays and no transaction is open.
    Transaction transaction = Transaction::Begin(db);
    ASSERT_TRUE(transaction.IsActive());
    ASSERT_TRUE(db.Execute("INSERT INTO T (i) VALUES (1);"));
  }
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(db.InTransaction());

  Transaction outer = Transaction::Begin(db);
  ASSERT_TRUE(db.Execute("INSERT INTO T (i) VALUES (1);"));
  {
    // This savepoint is not committed, so row 2 is undone while row 1 of the outer transaction
    // stays.
    Transaction inner = Transaction::Savepoint(db, "one_asset");
    ASSERT_TRUE(inner.IsActive());
    ASSERT_TRUE(db.Execute("INSERT INTO T (i) VALUES (2);"));
  }
  EXPECT_TRUE(db.InTransaction()) << "a savepoint's rollback keeps the outer transaction open";
  {
    // The name can be used again after the rollback. Committing the savepoint keeps row 3, but it
    // still depends on the outer commit.
    Transaction inner = Transaction::Savepoint(db, "one_asset");
    ASSERT_TRUE(db.Execute("INSERT INTO T (i) VALUES (3);"));
    EXPECT_TRUE(inner.Commit());
  }
  ASSERT_TRUE(outer.Commit());
  Statement read = db.Prepare("SELECT group_concat(i) FROM T;");
  ASSERT_EQ(read.Step(), StepResult::Row);
  EXPECT_EQ(read.ColumnText(0), "1,3");

  // A name that is not a plain identifier gives an inactive savepoint, and the two committed rows
  // are still in T.
  EXPECT_FALSE(Transaction::Savepoint(db, "bad name; DROP TABLE T").IsActive());
  EXPECT_EQ(Count(), 2);
}

TEST_F(SQLiteTest, FailedCommitIsRolledBack) {
  // A deferred foreign key is checked at COMMIT, which then fails.
  ASSERT_TRUE(db.Execute("PRAGMA foreign_keys = ON;"
                         "CREATE TABLE P(id INTEGER PRIMARY KEY);"
                         "CREATE TABLE C(p INTEGER REFERENCES P(id) DEFERRABLE INITIALLY DEFERRED);"));
  Transaction transaction = Transaction::Begin(db);
  // P is empty, so 7 refers to no parent. The insert itself passes, since the key is deferred, and
  // the failure shows up only in Commit.
  ASSERT_TRUE(db.Execute("INSERT INTO C VALUES (7);"));
  EXPECT_FALSE(transaction.Commit());
  EXPECT_NE(transaction.ErrorMessage().find("FOREIGN KEY"), std::string::npos) << transaction.ErrorMessage();
  EXPECT_FALSE(db.InTransaction()) << "nothing stays pending after a failed commit";
  // The insert that had succeeded must be gone as well, not just the transaction closed.
  Statement count = db.Prepare("SELECT COUNT(*) FROM C;");
  ASSERT_EQ(count.Step(), StepResult::Row);
  EXPECT_EQ(count.ColumnInt(0), 0);
}

TEST_F(SQLiteTest, FailuresCarryTheirMessage) {
  // A text that does not compile still gives a Statement, one that is not valid and carries the
  // message. Stepping or binding it reports failure.
  Statement broken = db.Prepare("SELEKT * FROM T;");
  EXPECT_FALSE(broken.IsValid());
  EXPECT_NE(broken.ErrorMessage().find("syntax error"), std::string::npos) << broken.ErrorMessage();
  EXPECT_EQ(broken.Step(), StepResult::Error);
  EXPECT_FALSE(broken.Bind(1, 5));

  ASSERT_TRUE(db.Execute("CREATE TABLE U(url TEXT UNIQUE);"));
  ASSERT_TRUE(db.Execute("INSERT INTO U VALUES (?);", "a"));
  Statement again = db.Prepare("INSERT INTO U VALUES (?);");
  // Binding the duplicate succeeds; uniqueness is checked when the row is written, so the error
  // comes from Step.
  ASSERT_TRUE(again.Bind(1, "a"));
  EXPECT_EQ(again.Step(), StepResult::Error);
  EXPECT_NE(again.ErrorMessage().find("UNIQUE"), std::string::npos) << again.ErrorMessage();

  Database missing;
  // Read-only mode does not create the file, so opening a path with nothing there fails. Preparing
  // on the unopened connection then gives an invalid statement.
  EXPECT_FALSE(missing.Open(path + ".missing", OpenMode::ReadOnly));
  EXPECT_FALSE(missing.ErrorMessage().empty());
  EXPECT_FALSE(missing.Prepare("SELECT 1;").IsValid());
}

TEST_F(SQLiteTest, ReadOnlyConnectionsCannotWrite) {
  Database reader;
  // The fixture's connection stays open on the same file meanwhile; the reader opens without
  // trouble and fails only once it tries to write.
  ASSERT_TRUE(reader.Open(path, OpenMode::ReadOnly)) << reader.ErrorMessage();
  EXPECT_FALSE(reader.Execute("INSERT INTO T (i) VALUES (1);"));
  EXPECT_NE(reader.ErrorMessage().find("readonly"), std::string::npos) << reader.ErrorMessage();
}

TEST_F(SQLiteTest, GarbageFileIsReportedAsCorrupt) {
  std::string garbage = TestSupport::MakeTempFolder("garbage") + "/not.db";
  // The stream is a temporary, closed at the end of this statement, so all 4096 bytes are in the
  // file before it is opened.
  std::ofstream(garbage, std::ios::binary) << std::string(4096, 'x');
  Database damaged;
  ASSERT_TRUE(damaged.Open(garbage, OpenMode::ReadWrite)) << "SQLite reads the header lazily";
  EXPECT_FALSE(damaged.Execute("SELECT name FROM sqlite_master;"));
  EXPECT_TRUE(damaged.IsCorruptionError()) << damaged.ErrorMessage();
}

// A cached statement is prepared once and rewound after each use (holding no lock on the file); a
// nested use of the same text gets its own statement; a text that does not compile is not kept;
// closing finalizes the cache, so that the connection closes.
TEST_F(SQLiteTest, CachedStatementsAreReusedRewoundAndFinalizedAtClose) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(db.Execute("INSERT INTO T (i) VALUES (?);", i));
  // The count after three uses is the baseline, so the check does not depend on what SetUp may
  // have cached.
  const size_t kept = db.CachedStatementCount();
  ASSERT_TRUE(db.Execute("INSERT INTO T (i) VALUES (?);", 3));
  EXPECT_EQ(db.CachedStatementCount(), kept);
  {
    CachedStatement outer = db.Cached("SELECT i FROM T ORDER BY i;");
    ASSERT_EQ(outer->Step(), StepResult::Row);
    // The outer use still stands on its first row, so this one must start at 0 on its own, and the
    // outer one must then move on to 1.
    CachedStatement inner = db.Cached("SELECT i FROM T ORDER BY i;");
    ASSERT_EQ(inner->Step(), StepResult::Row);
    EXPECT_EQ(inner->ColumnInt(0), 0);
    ASSERT_EQ(outer->Step(), StepResult::Row);
    EXPECT_EQ(outer->ColumnInt(0), 1);  // the inner use did not rewind it
  }
  {
    CachedStatement again = db.Cached("SELECT i FROM T ORDER BY i;");
    ASSERT_EQ(again->Step(), StepResult::Row);
    EXPECT_EQ(again->ColumnInt(0), 0);  // rewound when the last use ended
  }
  // Another connection can write: no cached statement holds the file.
  Database other;
  ASSERT_TRUE(other.Open(path, OpenMode::ReadWrite));
  EXPECT_TRUE(other.Execute("INSERT INTO T (i) VALUES (?);", 9)) << other.ErrorMessage();
  EXPECT_FALSE(db.Execute("INSERT INTO Missing VALUES (?);", 1));
  ASSERT_TRUE(db.Execute("CREATE TABLE Missing (x INTEGER);"));
  // This is the same text that failed above. It works once the table exists, which shows that the
  // failed compilation was not kept.
  EXPECT_TRUE(db.Execute("INSERT INTO Missing VALUES (?);", 1)) << db.ErrorMessage();
  EXPECT_TRUE(db.Close());
  EXPECT_EQ(db.CachedStatementCount(), 0u);
}

}  // namespace
}  // namespace SQLite
