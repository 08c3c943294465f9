/*
 * Tests VXSettingRecode's settings table and the DataBaseIO calls beneath it, which work on
 * BOOKINFO.db in the Documents directory given by VXFileManager and keep WorldInfo_2.db.bk as the
 * backup. Helpers read and write raw files, count this process's open descriptors on the database,
 * measure peak memory, and run work on a thread with a time limit that can free blocked FIFO
 * opens. Cases cover first start and round trips, then damaged, unopenable or hostile databases
 * planted with raw sqlite3. They also cover backup and restore, and FIFOs or symlinks placed at
 * the database path or beside it.
 */
#include "core/VXSettingRecode.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "core/VXFileManager.h"
#include "platform/foundation/NSData.h"
#include "tests/support/PlatformTest.h"

namespace {

// A missing or unreadable file reads as an empty string, so comparisons against expected bytes
// still run.
std::string readFile(const std::string& path) { return NSData::dataWithContentsOfFile(path).value_or(""); }

void writeFile(const std::string& path, const std::string& bytes) {
  // The temporary stream truncates the file, writes the bytes and closes when the statement ends.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// How many of this process's open files are the database or its journal.
int openDatabaseFiles() {
  // weakly_canonical resolves symlinks in the parts that exist, so the path can match the resolved
  // targets read from /proc.
  std::string database = std::filesystem::weakly_canonical(VXFileManager::getFilePath("BOOKINFO.db"));
  int count = 0;
  // On Linux each entry in /proc/self/fd is a symlink to the file that descriptor holds open.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(entry.path(), error);
    // A prefix match counts the database and any file whose name extends it, such as -journal,
    // -wal or -shm.
    if (!error && target.rfind(database, 0) == 0) ++count;
  }
  return count;
}

// Runs `work` on its own thread and waits a bounded time for it. A thread
// stuck opening one of `fifos` is let go by opening it for writing, so a call
// that blocks fails the test instead of hanging it.
bool endsWithoutBlocking(std::function<void()> work, const std::vector<std::string>& fifos) {
  // launch::async runs the work on a new thread, and the future's destructor waits for that
  // thread, so a stuck thread has to be freed rather than left behind.
  auto done = std::async(std::launch::async, std::move(work));
  if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return true;
  // For up to 600 rounds of 100 ms, each FIFO is opened for writing; a nonblocking write open
  // fails unless a reader is present, so it only acts when a reader is stuck in open, letting that
  // open return. The result is false because the work did block.
  for (int attempt = 0; attempt < 600; ++attempt) {
    for (const auto& fifo : fifos) {
      int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
    if (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) return false;
  }
  // Aborting ends the run at once, since returning would let the future's destructor wait forever.
  std::abort();  // still blocked: waiting on would hang the run
}

// The most memory this process has held so far.
long peakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes and never falls, so the difference between two readings is
  // how much the peak grew.
  return usage.ru_maxrss;
}

class VXSettingRecodeTest : public PlatformTest {
 protected:
  ::testing::AssertionResult logged(const std::string& text) const {
    // Searches every captured log entry, and a failure message prints them all.
    for (const auto& entry : logEntries()) {
      if (entry.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no entry holds \"" << text << "\" in "
                                         << ::testing::PrintToString(logEntries());
  }

  std::string databasePath() const { return VXFileManager::getFilePath("BOOKINFO.db"); }
  std::string backupPath() const { return VXFileManager::getFilePath("WorldInfo_2.db.bk"); }

  std::int64_t settingRows() {
    auto rows = DataBaseIO::executeQuery("select count(*) as n from ZEMO_PUSH_SETTING");
    // count(*) yields one row whenever the table exists; -1 marks a failed query, such as a
    // missing table, and stays distinct from 0 rows.
    return rows.size() == 1 ? std::get<std::int64_t>(rows[0]["n"]) : -1;
  }
};

TEST_F(VXSettingRecodeTest, TheFirstStartCreatesTheFileAndTheTableAndLaterStartsKeepTheSettings) {
  EXPECT_FALSE(std::filesystem::exists(databasePath()));
  // hasInstall must create the file even though it reports false, and the file must lie in a
  // directory named Documents.
  EXPECT_FALSE(VXSettingRecode::hasInstall());
  EXPECT_TRUE(std::filesystem::exists(databasePath()));
  EXPECT_EQ(std::filesystem::path(databasePath()).parent_path().filename(), "Documents");

  VXSettingRecode::initDB();
  EXPECT_TRUE(VXSettingRecode::hasInstall());
  EXPECT_EQ(settingRows(), 0);
  auto schema = DataBaseIO::executeQuery("select sql from sqlite_master where name = 'ZEMO_PUSH_SETTING'");
  ASSERT_EQ(schema.size(), 1u);
  // The stored schema text must equal the create statement exactly, so initDB uses
  // kCreateTableStatement as it stands.
  EXPECT_EQ(std::get<std::string>(schema[0]["sql"]), VXSettingRecode::kCreateTableStatement);

  VXSettingRecode::set("push", "on");
  // A second initDB must keep the rows already stored.
  VXSettingRecode::initDB();
  EXPECT_EQ(VXSettingRecode::getSet("push"), "on");
}

struct SettingCase {
  const char* name;
  std::string setting;
  std::string value;
};

class Settings : public VXSettingRecodeTest, public ::testing::WithParamInterface<SettingCase> {};

// Each case writes once into a fresh table and must read back the same bytes with exactly one row.
TEST_P(Settings, RoundTripUnchanged) {
  VXSettingRecode::initDB();
  VXSettingRecode::set(GetParam().setting, GetParam().value);
  EXPECT_EQ(VXSettingRecode::getSet(GetParam().setting), GetParam().value);
  EXPECT_EQ(settingRows(), 1);
}

// The cases cover quotes, injection text, "(null)", an empty name and value, a 1000-byte value, an
// embedded zero byte kept by the three-argument string constructor, and "007", which must not be
// turned into a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settings,
    ::testing::Values(SettingCase{"Plain", "push", "on"}, SettingCase{"Quotes", "it's", "say 'hi' and ''"},
                      SettingCase{"DoubleQuotes", "\"a\"", "\"b\""},
                      SettingCase{"Injection", "x'; drop table ZEMO_PUSH_SETTING; --", "y') --"},
                      SettingCase{"NullText", "(null)", "(null)"}, SettingCase{"Chinese", "推送", "开启"},
                      SettingCase{"Empty", "", ""}, SettingCase{"LongerThan255", "long", std::string(1000, 'v')},
                      SettingCase{"ZeroByte", "zero", std::string("a\0b", 3)},
                      SettingCase{"LooksLikeANumber", "count", "007"}),
    [](const ::testing::TestParamInfo<SettingCase>& setting) { return std::string(setting.param.name); });

TEST_F(VXSettingRecodeTest, ASecondWriteReplacesTheValueInTheSameRow) {
  VXSettingRecode::initDB();
  VXSettingRecode::set("push", "on");
  VXSettingRecode::set("sound", "off");
  VXSettingRecode::set("push", "off");
  EXPECT_EQ(VXSettingRecode::getSet("push"), "off");
  EXPECT_EQ(VXSettingRecode::getSet("sound"), "off");
  // Two distinct names give two rows, so setting a name again replaces its value rather than
  // adding a row.
  EXPECT_EQ(settingRows(), 2);
}

TEST_F(VXSettingRecodeTest, ANameNeverSetReadsAsNothing) {
  VXSettingRecode::initDB();
  VXSettingRecode::set("push", "on");
  // Lookups are exact: a change of case, a trailing space and an injected condition all miss.
  EXPECT_EQ(VXSettingRecode::getSet("Push"), std::nullopt);
  EXPECT_EQ(VXSettingRecode::getSet("push "), std::nullopt);
  EXPECT_EQ(VXSettingRecode::getSet("' or '1'='1"), std::nullopt);
}

TEST_F(VXSettingRecodeTest, WithoutTheTableNothingIsStoredAndNothingIsRead) {
  // No initDB has run, so set stores nothing and getSet finds nothing; hasInstall still reports
  // false, so set does not create the table.
  VXSettingRecode::set("push", "on");
  EXPECT_EQ(VXSettingRecode::getSet("push"), std::nullopt);
  EXPECT_FALSE(VXSettingRecode::hasInstall());
}

TEST_F(VXSettingRecodeTest, ADamagedDatabaseFileIsLoggedLeftAloneAndReadsAsEmpty) {
  std::filesystem::create_directories(std::filesystem::path(databasePath()).parent_path());
  // 4096 copies of one byte form a file that SQLite rejects as not a database.
  std::string garbage(4096, '\x5a');
  writeFile(databasePath(), garbage);
  EXPECT_FALSE(VXSettingRecode::hasInstall());
  EXPECT_NO_THROW(VXSettingRecode::initDB());
  EXPECT_NO_THROW(VXSettingRecode::set("push", "on"));
  EXPECT_EQ(VXSettingRecode::getSet("push"), std::nullopt);
  // Even a raw update fails on this file.
  EXPECT_FALSE(DataBaseIO::executeUpdate("create table t (a)"));
  // The damaged file must be left byte for byte unchanged.
  EXPECT_EQ(readFile(databasePath()), garbage);
  bool logged = false;
  for (const auto& entry : logEntries()) logged |= entry.find("file is not a database") != std::string::npos;
  EXPECT_TRUE(logged);
  // No descriptor on the database stays open after these failures.
  EXPECT_EQ(openDatabaseFiles(), 0);
}

TEST_F(VXSettingRecodeTest, AnUnopenableDatabaseReadsAsEmpty) {
  // A directory at the database path cannot be opened as a database file.
  std::filesystem::create_directories(databasePath());
  EXPECT_FALSE(VXSettingRecode::hasInstall());
  VXSettingRecode::initDB();
  VXSettingRecode::set("push", "on");
  EXPECT_EQ(VXSettingRecode::getSet("push"), std::nullopt);
  // Some failure must be logged; its text is not checked.
  EXPECT_FALSE(logEntries().empty());
}

TEST_F(VXSettingRecodeTest, EveryCallClosesTheFile) {
  EXPECT_EQ(openDatabaseFiles(), 0);
  VXSettingRecode::initDB();
  EXPECT_EQ(openDatabaseFiles(), 0);
  VXSettingRecode::set("push", "on");
  EXPECT_EQ(openDatabaseFiles(), 0);
  VXSettingRecode::getSet("push");
  EXPECT_EQ(openDatabaseFiles(), 0);
  // A cross join, an invalid select and an insert into a missing table must each leave the file
  // closed, whether they succeed or fail.
  DataBaseIO::executeQuery("select * from ZEMO_PUSH_SETTING, ZEMO_PUSH_SETTING");
  DataBaseIO::executeQuery("select nonsense");
  EXPECT_FALSE(DataBaseIO::executeUpdate("insert into nowhere values (1)"));
  EXPECT_EQ(openDatabaseFiles(), 0);
}

TEST_F(VXSettingRecodeTest, RowsComeBackInOrderKeyedByColumnAndTypedByStorageClass) {
  ASSERT_TRUE(DataBaseIO::executeUpdate("create table t (k, v)"));
  // One statement binds all four kinds of parameter: integers, a real and a blob.
  ASSERT_TRUE(DataBaseIO::executeUpdate("insert into t values (?, ?), (?, ?)",
                                        {std::int64_t{2}, 2.5, std::int64_t{1}, std::vector<std::uint8_t>{0, 255}}));
  ASSERT_TRUE(DataBaseIO::executeUpdate("insert into t values (3, null), (4, 'text')"));
  // The alias "value" becomes the row key, so each row maps column names as the select names them.
  auto rows = DataBaseIO::executeQuery("select k, v as value from t where k > ? order by k", {std::int64_t{0}});
  ASSERT_EQ(rows.size(), 4u);
  // Each value keeps its SQLite storage class: integer, real, a blob as a byte vector, null as
  // nullptr and text as a string.
  EXPECT_EQ(rows[0], (DataBaseIO::Row{{"k", std::int64_t{1}}, {"value", std::vector<std::uint8_t>{0, 255}}}));
  EXPECT_EQ(rows[1], (DataBaseIO::Row{{"k", std::int64_t{2}}, {"value", 2.5}}));
  EXPECT_EQ(rows[2], (DataBaseIO::Row{{"k", std::int64_t{3}}, {"value", nullptr}}));
  EXPECT_EQ(rows[3], (DataBaseIO::Row{{"k", std::int64_t{4}}, {"value", std::string("text")}}));
  // A query matching no rows gives an empty result.
  EXPECT_TRUE(DataBaseIO::executeQuery("select * from t where k > 10").empty());
}

TEST_F(VXSettingRecodeTest, BackUpCopiesTheDatabaseOrRestoresItFromTheBackup) {
  VXSettingRecode::initDB();
  VXSettingRecode::set("push", "on");
  // The old backup content must be overwritten by the copy.
  writeFile(backupPath(), "old backup");
  DataBaseIO::backUp();
  EXPECT_EQ(readFile(backupPath()), readFile(databasePath()));

  std::filesystem::remove(databasePath());
  // With the database gone, backUp copies the backup back, and the setting can be read again.
  DataBaseIO::backUp();
  EXPECT_EQ(VXSettingRecode::getSet("push"), "on");

  std::filesystem::remove(databasePath());
  std::filesystem::remove(backupPath());
  // With neither file present, backUp creates neither.
  DataBaseIO::backUp();
  EXPECT_FALSE(std::filesystem::exists(databasePath()));
  EXPECT_FALSE(std::filesystem::exists(backupPath()));
}

TEST_F(VXSettingRecodeTest, ADatabaseThatCannotBeReadNeverReplacesTheBackup) {
  // A directory at the database path cannot be read, so the good backup must stay as it is.
  std::filesystem::create_directories(databasePath());
  writeFile(backupPath(), "good backup");
  DataBaseIO::backUp();
  EXPECT_EQ(readFile(backupPath()), "good backup");
  EXPECT_TRUE(std::filesystem::is_directory(databasePath()));
}

TEST_F(VXSettingRecodeTest, ARecursiveViewInPlaceOfTheTableIsNoTableAndEveryStatementOnItEnds) {
  // Reading this view in full would never end; the checks below must still finish.
  ASSERT_TRUE(
      DataBaseIO::executeUpdate("create view ZEMO_PUSH_SETTING (setting_name, value) as "
                                "with recursive n(i) as (select 1 union all select i + 1 from n) select i, i from n"));
  // A view with the table's name does not count as the table, before or after initDB.
  EXPECT_FALSE(VXSettingRecode::hasInstall());
  VXSettingRecode::initDB();
  EXPECT_FALSE(VXSettingRecode::hasInstall());
  VXSettingRecode::set("push", "on");
  EXPECT_EQ(VXSettingRecode::getSet("push"), std::nullopt);
  EXPECT_TRUE(DataBaseIO::executeQuery("select count(*) from ZEMO_PUSH_SETTING").empty());
  // The store refuses statements on the view and logs "not authorized".
  EXPECT_TRUE(logged("not authorized"));
  // A statement of its own that runs for ages is interrupted.
  ASSERT_TRUE(DataBaseIO::executeUpdate("create table t (i)"));
  std::string rows = "insert into t values (0)";
  for (int i = 1; i < 1000; ++i) rows += ", (" + std::to_string(i) + ")";
  ASSERT_TRUE(DataBaseIO::executeUpdate(rows));
  // Three copies of 1000 rows cross-joined give 10^9 combinations; the count is interrupted and
  // returns no rows.
  EXPECT_TRUE(DataBaseIO::executeQuery("select count(*) from t a, t b, t c").empty());
  EXPECT_TRUE(logged("interrupted"));
  // An interrupted statement still leaves the file closed.
  EXPECT_EQ(openDatabaseFiles(), 0);
}

// Runs statements on the database as any other program could, without the
// store's checks and limits.
void plant(const std::vector<std::string>& statements) {
  std::string path = VXFileManager::getFilePath("BOOKINFO.db");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
  for (const auto& statement : statements) {
    // Each statement must succeed, and a failure prints SQLite's message.
    EXPECT_EQ(sqlite3_exec(handle, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << statement << ": " << sqlite3_errmsg(handle);
  }
  sqlite3_close(handle);
}

struct PlantedSchemaCase {
  const char* name;
  std::vector<std::string> statements;  // run on an empty database
  const char* logged;                   // why the settings cannot be used
};

// gtest prints the case by its name instead of the struct's bytes.
void PrintTo(const PlantedSchemaCase& planted, std::ostream* out) { *out << planted.name; }

class PlantedSchemas : public VXSettingRecodeTest, public ::testing::WithParamInterface<PlantedSchemaCase> {};

// Each plant would allocate about 1 GB on reading or writing a setting.
TEST_P(PlantedSchemas, CostNoMemoryAndStoreOrReadNothing) {
  plant(GetParam().statements);
  long peakBefore = peakMemoryKiB();
  VXSettingRecode::initDB();
  VXSettingRecode::set("push", "on");
  EXPECT_EQ(VXSettingRecode::getSet("push"), std::nullopt);
  // The peak may grow by less than 100 * 1024 KiB, far below the roughly 1 GB each planted
  // statement would allocate.
  EXPECT_LT(peakMemoryKiB() - peakBefore, 100 * 1024);
  // Each case names the expected log text: "not authorized" for views and triggers, "too big" for
  // a check or a generated column.
  EXPECT_TRUE(logged(GetParam().logged));
  EXPECT_EQ(openDatabaseFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedSchemas,
    ::testing::Values(PlantedSchemaCase{"ViewInPlaceOfTheTable",
                                        {"create view ZEMO_PUSH_SETTING (setting_name, value) as "
                                         "select 'push', randomblob(999999999)"},
                                        "not authorized"},
                      PlantedSchemaCase{"TriggerOnTheTable",
                                        {VXSettingRecode::kCreateTableStatement,
                                         "create trigger planted before insert on ZEMO_PUSH_SETTING "
                                         "begin select randomblob(999999999); end"},
                                        "not authorized"},
                      PlantedSchemaCase{"TriggerWritingElsewhere",
                                        {VXSettingRecode::kCreateTableStatement, "create table sink (b)",
                                         "create trigger planted after insert on ZEMO_PUSH_SETTING "
                                         "begin insert into sink values (zeroblob(999999999)); end"},
                                        "not authorized"},
                      PlantedSchemaCase{"CheckOnTheTable",
                                        {"create table ZEMO_PUSH_SETTING (setting_name text primary key, "
                                         "value check (length(randomblob(999999999)) > 0))"},
                                        "too big"},
                      PlantedSchemaCase{"GeneratedColumn",
                                        {"create table ZEMO_PUSH_SETTING (setting_name text primary key, v, "
                                         "value as (zeroblob(999999999)))",
                                         "insert into ZEMO_PUSH_SETTING (setting_name, v) values ('push', 1)"},
                                        "too big"},
                      PlantedSchemaCase{"ViewReadingAWithClause",
                                        {"create view ZEMO_PUSH_SETTING (setting_name, value) as "
                                         "with big(b) as (select randomblob(999999999)) select 'push', b from big"},
                                        "not authorized"}),
    [](const ::testing::TestParamInfo<PlantedSchemaCase>& planted) { return std::string(planted.param.name); });

TEST_F(VXSettingRecodeTest, ADocumentsDirectoryReachedThroughASymlinkHoldsTheSettings) {
  std::string documents = std::filesystem::path(databasePath()).parent_path();
  // The Documents directory is replaced by a symlink to a directory elsewhere in the home.
  std::filesystem::create_directories(home() + "/elsewhere");
  std::filesystem::remove_all(documents);
  std::filesystem::create_directory_symlink(home() + "/elsewhere", documents);
  VXSettingRecode::initDB();
  VXSettingRecode::set("push", "on");
  EXPECT_EQ(VXSettingRecode::getSet("push"), "on");
  // The database file is created at the symlink's target.
  EXPECT_TRUE(std::filesystem::is_regular_file(home() + "/elsewhere/BOOKINFO.db"));
}

TEST_F(VXSettingRecodeTest, TheTableIsFoundByNameWhateverItsCase) {
  // A table created raw with a lowercase name still counts as installed and holds settings.
  ASSERT_TRUE(DataBaseIO::executeUpdate("create table zemo_push_setting (setting_name text primary key, value)"));
  EXPECT_TRUE(VXSettingRecode::hasInstall());
  VXSettingRecode::initDB();
  VXSettingRecode::set("push", "on");
  EXPECT_EQ(VXSettingRecode::getSet("push"), "on");
}

TEST_F(VXSettingRecodeTest, AFIFOInPlaceOfTheDatabaseIsRefusedWithoutBlocking) {
  std::filesystem::create_directories(std::filesystem::path(databasePath()).parent_path());
  // Opening a FIFO for reading blocks until a writer appears; this test runs on the main thread,
  // so any blocking open would hang it.
  ASSERT_EQ(mkfifo(databasePath().c_str(), 0600), 0);
  writeFile(backupPath(), "good backup");
  EXPECT_FALSE(VXSettingRecode::hasInstall());
  VXSettingRecode::initDB();
  EXPECT_EQ(VXSettingRecode::getSet("push"), std::nullopt);
  DataBaseIO::backUp();
  EXPECT_EQ(readFile(backupPath()), "good backup");
  // The backup keeps its content and the FIFO stays in place.
  EXPECT_TRUE(std::filesystem::is_fifo(databasePath()));
}

struct DamageCase {
  const char* name;
  std::function<std::string(const std::string&)> damaged;
};

class DamagedDatabases : public VXSettingRecodeTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDatabases, LeaveTheBackupByteForByteAsItWas) {
  VXSettingRecode::initDB();
  // 100 values of 200 bytes make the file larger than four 4096-byte pages, checked below, so the
  // damage that keeps the first page still changes later pages.
  for (int i = 0; i < 100; ++i) VXSettingRecode::set("setting " + std::to_string(i), std::string(200, 'v'));
  DataBaseIO::backUp();
  std::string goodBackup = readFile(backupPath());
  ASSERT_EQ(goodBackup, readFile(databasePath()));
  ASSERT_GT(goodBackup.size(), 4u * 4096);

  // The damaged bytes replace the database, and backUp must then keep the good backup and log why.
  writeFile(databasePath(), GetParam().damaged(goodBackup));
  DataBaseIO::backUp();
  EXPECT_EQ(readFile(backupPath()), goodBackup);
  bool logged = false;
  for (const auto& entry : logEntries()) logged |= entry.find("the backup stays as it was") != std::string::npos;
  EXPECT_TRUE(logged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDatabases,
    ::testing::Values(DamageCase{"Empty", [](const std::string&) { return std::string(); }},
                      DamageCase{"GarbageOverTheWholeFile",
                                 [](const std::string& bytes) { return std::string(bytes.size(), '\x5a'); }},
                      DamageCase{"GarbageAfterTheFirstPage",
                                 [](const std::string& bytes) {
                                   // Keeps the first page, replaces the rest with one repeated
                                   // byte and keeps the size.
                                   return bytes.substr(0, 4096) + std::string(bytes.size() - 4096, '\x5a');
                                 }},
                      DamageCase{"GarbageOverTheHeader",
                                 [](const std::string& bytes) { return std::string(100, '\x5a') + bytes.substr(100); }},
                      DamageCase{"CutAfterTheFirstPage",
                                 [](const std::string& bytes) { return bytes.substr(0, 4096); }}),
    [](const ::testing::TestParamInfo<DamageCase>& damage) { return std::string(damage.param.name); });

// What is planted at the database's name or beside it, pointing outside the home.
enum class Plant { FIFO, DanglingSymlink, SymlinkToEmptyFile };

struct PlantCase {
  const char* name;
  const char* suffix;  // after the database's name; "" for the database itself
  Plant plant;
  bool writeAheadLog;  // the database is in WAL mode, so SQLite opens -wal and -shm
};

void PrintTo(const PlantCase& plant, std::ostream* out) { *out << plant.name; }

class PlantedFiles : public VXSettingRecodeTest, public ::testing::WithParamInterface<PlantCase> {
 protected:
  void SetUp() override {
    VXSettingRecodeTest::SetUp();
    char pattern[] = "/tmp/vexlo-outside-XXXXXX";
    // mkdtemp fills in the XXXXXX in place and creates a fresh directory under /tmp, outside the
    // home.
    outside_ = mkdtemp(pattern);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps cleanup from throwing.
    std::filesystem::remove_all(outside_, ignored);
    VXSettingRecodeTest::TearDown();
  }

  std::string planted() const { return databasePath() + GetParam().suffix; }
  std::string target() const { return outside_ + "/target"; }

  void plant(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(databasePath()).parent_path());
    switch (GetParam().plant) {
      case Plant::FIFO:
        // An ASSERT failure here returns only from plant, not from the test.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
      case Plant::SymlinkToEmptyFile:
        writeFile(target(), "");
        // The empty target file is made first, then the link is created as in the dangling case.
        [[fallthrough]];
      case Plant::DanglingSymlink:
        std::filesystem::create_symlink(target(), path);
        break;
    }
  }

  bool isAsPlanted(const std::string& path) const {
    auto status = std::filesystem::symlink_status(path);
    // symlink_status does not follow links, so a planted symlink is seen as itself.
    return GetParam().plant == Plant::FIFO ? std::filesystem::is_fifo(status) : std::filesystem::is_symlink(status);
  }

  // The target outside the home is as planted: missing, or still empty.
  bool targetUntouched() const {
    // In the dangling cases the target must still not exist; the empty file must still be empty.
    if (GetParam().plant != Plant::SymlinkToEmptyFile) return !std::filesystem::exists(target());
    return std::filesystem::file_size(target()) == 0;
  }

  // A blocked open may be waiting on the planted path or on the name it was moved aside to, so
  // both are released.
  std::vector<std::string> fifos() const { return {planted(), planted() + ".aside-1"}; }

 private:
  std::string outside_;
};

// Two names for one fixture give each kind of placement its own instantiation and case list.
class PlantedBesideTheDatabase : public PlantedFiles {};
class PlantedAtTheDatabasesName : public PlantedFiles {};

TEST_P(PlantedBesideTheDatabase, AreMovedAsideAndTheSettingsWorkOn) {
  VXSettingRecode::initDB();
  VXSettingRecode::set("push", "on");
  if (GetParam().writeAheadLog) {
    ASSERT_EQ(DataBaseIO::executeQuery("pragma journal_mode = wal").front().begin()->second,
              DataBaseIO::Value(std::string("wal")));
  }
  // The path must be free before planting; symlink_status makes even a dangling link count as
  // present.
  ASSERT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(planted())));
  plant(planted());

  std::optional<std::string> push, sound;
  // The first calls after planting run under the time limit, since a FIFO could block them.
  ASSERT_TRUE(endsWithoutBlocking(
      [&] {
        VXSettingRecode::set("sound", "off");
        push = VXSettingRecode::getSet("push");
        sound = VXSettingRecode::getSet("sound");
      },
      fifos()));
  EXPECT_EQ(push, "on");
  EXPECT_EQ(sound, "off");
  // The plant must be renamed to ".aside-1" and still be of the kind planted.
  EXPECT_TRUE(isAsPlanted(planted() + ".aside-1"));
  EXPECT_TRUE(targetUntouched());
  bool logged = false;
  for (const auto& entry : logEntries())
    logged |= entry.find("moved aside to " + planted() + ".aside-1") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_P(PlantedAtTheDatabasesName, AreRefusedAndLeftAsTheyAre) {
  plant(planted());
  writeFile(backupPath(), "good backup");

  std::optional<std::string> push;
  // installed starts true, so the check below also fails if the work never reaches hasInstall.
  bool installed = true;
  ASSERT_TRUE(endsWithoutBlocking(
      [&] {
        // Each call must give up without opening through the planted path or changing it.
        VXSettingRecode::initDB();
        VXSettingRecode::set("push", "on");
        push = VXSettingRecode::getSet("push");
        installed = VXSettingRecode::hasInstall();
        DataBaseIO::backUp();
      },
      fifos()));
  EXPECT_EQ(push, std::nullopt);
  EXPECT_FALSE(installed);
  EXPECT_TRUE(isAsPlanted(planted()));
  EXPECT_TRUE(targetUntouched());
  EXPECT_EQ(readFile(backupPath()), "good backup");
  EXPECT_EQ(openDatabaseFiles(), 0);
}

std::string plantName(const ::testing::TestParamInfo<PlantCase>& plant) { return plant.param.name; }

// The journal cases keep rollback mode; the WAL and shared-memory cases set writeAheadLog so that
// the test switches the database to WAL before planting.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedBesideTheDatabase,
    ::testing::Values(PlantCase{"JournalFIFO", "-journal", Plant::FIFO, false},
                      PlantCase{"JournalDanglingSymlink", "-journal", Plant::DanglingSymlink, false},
                      PlantCase{"JournalSymlinkToAFile", "-journal", Plant::SymlinkToEmptyFile, false},
                      PlantCase{"WALFIFO", "-wal", Plant::FIFO, true},
                      PlantCase{"WALDanglingSymlink", "-wal", Plant::DanglingSymlink, true},
                      PlantCase{"SharedMemoryFIFO", "-shm", Plant::FIFO, true},
                      PlantCase{"SharedMemoryDanglingSymlink", "-shm", Plant::DanglingSymlink, true}),
    plantName);

// At the database's own name, each of the three plant kinds is tested without WAL.
INSTANTIATE_TEST_SUITE_P(Cases, PlantedAtTheDatabasesName,
                         ::testing::Values(PlantCase{"FIFO", "", Plant::FIFO, false},
                                           PlantCase{"DanglingSymlink", "", Plant::DanglingSymlink, false},
                                           PlantCase{"SymlinkToAnEmptyFile", "", Plant::SymlinkToEmptyFile, false}),
                         plantName);

}  // namespace
