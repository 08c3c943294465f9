#include "core/DataBaseIO.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "core/VXFileManager.h"
#include "platform/foundation/NSClassRegistry.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

NS_DEFINE_CLASS(DataBaseIO, NSObject);

namespace {

void logError(sqlite3* handle, const std::string& what) {
  NSLog("DataBaseIO: " + what + ": " + (handle ? sqlite3_errmsg(handle) : "no database"));
}

// What lies at a path itself, as far as opening it as a database goes: a
// symlink is never followed, so it counts as other.
enum class FileKind { Missing, Regular, Other };

FileKind kindOf(const std::string& path) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (!std::filesystem::exists(status)) return FileKind::Missing;
  return std::filesystem::is_regular_file(status) ? FileKind::Regular : FileKind::Other;
}

// The files SQLite opens beside a database on its own: a FIFO there would
// block its open() for good, and a symlink would make it write elsewhere.
constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};
constexpr int kMaximumAsideNames = 100;

// Renames the path to "<path>.aside-N" for the first N not taken.
bool moveAside(const std::string& path) {
  for (int n = 1; n <= kMaximumAsideNames; ++n) {
    std::string aside = path + ".aside-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      NSLog("DataBaseIO: " + path + " is not a regular file; moved aside to " + aside);
      return true;
    }
    if (errno != EEXIST) break;
  }
  NSLog("DataBaseIO: " + path + " is not a regular file and cannot be moved aside");
  return false;
}

// The path with its directory's symlinks resolved: SQLITE_OPEN_NOFOLLOW
// refuses a symlink anywhere in the name, and only the database's own name is
// to be refused.
std::string withResolvedDirectory(const std::string& path) {
  std::error_code error;
  std::filesystem::path file(path);
  std::filesystem::path directory = std::filesystem::canonical(file.parent_path(), error);
  return error ? path : (directory / file.filename()).string();
}

// Whether every side file of the database is missing or a regular file,
// after moving anything else aside.
bool clearSideFiles(const std::string& path) {
  for (const char* suffix : kSideFileSuffixes) {
    std::string side = path + suffix;
    if (kindOf(side) == FileKind::Other && !moveAside(side)) return false;
  }
  return true;
}

// Settings have no views or triggers of their own, so any found were planted:
// whatever one would do is refused when a statement is prepared, before it
// runs. `source` names the innermost view or trigger behind an access.
int refuseViewsAndTriggers(void*, int, const char*, const char*, const char*, const char* source) {
  return source ? SQLITE_DENY : SQLITE_OK;
}

// Limits every connection to the settings database gets; the heap limit is
// SQLite's own and process-wide, set once.
void limit(sqlite3* handle) {
  static const bool kHeapLimited = [] {
    sqlite3_hard_heap_limit64(DataBaseIO::kMaximumHeapSize);
    return true;
  }();
  (void)kHeapLimited;
  sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, DataBaseIO::kMaximumValueSize);
  sqlite3_set_authorizer(handle, refuseViewsAndTriggers, nullptr);
}

// One prepared statement, finalised when it goes. While it lives, its
// connection interrupts any statement past DataBaseIO::kMaximumSteps steps.
class Statement {
 public:
  Statement(sqlite3* handle, const std::string& sql) : handle_(handle) {
    sqlite3_progress_handler(handle_, kStepsPerCheck, &Statement::onProgress, this);
    if (sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
      logError(handle, "cannot prepare \"" + sql + "\"");
      finalize();
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() {
    finalize();
    sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
  }

  bool isReady() const { return statement_ != nullptr; }

  bool bind(const DataBaseIO::Arguments& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (bindAt(static_cast<int>(i) + 1, arguments[i]) != SQLITE_OK) return false;
    }
    return true;
  }

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(statement_); }

  DataBaseIO::Row row() const {
    DataBaseIO::Row row;
    for (int column = 0; column < sqlite3_column_count(statement_); ++column)
      row[sqlite3_column_name(statement_, column)] = valueAt(column);
    return row;
  }

 private:
  static constexpr int kStepsPerCheck = 1000;

  // A non-zero return interrupts the running statement.
  static int onProgress(void* context) {
    auto* statement = static_cast<Statement*>(context);
    return ++statement->progressChecks_ > DataBaseIO::kMaximumSteps / kStepsPerCheck ? 1 : 0;
  }

  int bindAt(int index, const DataBaseIO::Value& value) {
    if (auto* text = std::get_if<std::string>(&value))
      return sqlite3_bind_text64(statement_, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (auto* integer = std::get_if<std::int64_t>(&value)) return sqlite3_bind_int64(statement_, index, *integer);
    if (auto* real = std::get_if<double>(&value)) return sqlite3_bind_double(statement_, index, *real);
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value))
      return sqlite3_bind_blob64(statement_, index, bytes->data(), bytes->size(), SQLITE_TRANSIENT);
    return sqlite3_bind_null(statement_, index);
  }

  DataBaseIO::Value valueAt(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
      case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement_, column));
      case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, column);
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
      }
      case SQLITE_BLOB: {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
        return std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(statement_, column));
      }
      default:
        return nullptr;
    }
  }

  void finalize() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }

  sqlite3* handle_;
  sqlite3_stmt* statement_ = nullptr;
  int progressChecks_ = 0;
};

// Prepares and binds; nothing when the statement cannot run.
std::unique_ptr<Statement> prepare(const DataBaseIO::Database& database, const std::string& sql,
                                   const DataBaseIO::Arguments& arguments) {
  if (!database.handle()) return nullptr;
  auto statement = std::make_unique<Statement>(database.handle(), sql);
  if (!statement->isReady()) return nullptr;
  if (!statement->bind(arguments)) {
    logError(database.handle(), "cannot bind the arguments of \"" + sql + "\"");
    return nullptr;
  }
  return statement;
}

// Every row of one query on an open database; the rows read before a failure.
std::vector<DataBaseIO::Row> rowsOf(const DataBaseIO::Database& database, const std::string& sql,
                                    const DataBaseIO::Arguments& arguments) {
  std::vector<DataBaseIO::Row> rows;
  try {
    if (auto statement = prepare(database, sql, arguments)) {
      int result;
      while ((result = statement->step()) == SQLITE_ROW) rows.push_back(statement->row());
      if (result != SQLITE_DONE) logError(database.handle(), "cannot read the rows of \"" + sql + "\"");
    }
  } catch (const NSException&) {
    // The rows read so far stand.
  }
  return rows;
}

// Not empty, and SQLite's quick check finds nothing wrong: garbage written
// over the file, or a truncated one, fails.
bool isSoundDatabase(const std::string& path) {
  std::error_code error;
  if (kindOf(path) != FileKind::Regular || std::filesystem::file_size(path, error) == 0 || error) return false;
  DataBaseIO::Database database(path);
  if (!database.openReadOnly()) return false;
  std::vector<DataBaseIO::Row> report = rowsOf(database, "pragma quick_check", {});
  return report.size() == 1 && report.front().size() == 1 &&
         report.front().begin()->second == DataBaseIO::Value(std::string("ok"));
}

}  // namespace

DataBaseIO::Database::Database(Database&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, nullptr)) {}

bool DataBaseIO::Database::open() {
  if (kindOf(path_) == FileKind::Other) {
    NSLog("DataBaseIO: cannot open " + path_ + ": not a regular file");
    return false;
  }
  return openWith(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool DataBaseIO::Database::openReadOnly() {
  if (kindOf(path_) != FileKind::Regular) {
    NSLog("DataBaseIO: cannot open " + path_ + ": not a regular file");
    return false;
  }
  return openWith(SQLITE_OPEN_READONLY);
}

bool DataBaseIO::Database::openWith(int flags) {
  close();
  if (!clearSideFiles(path_)) {
    NSLog("DataBaseIO: cannot open " + path_ + ": its side files are in the way");
    return false;
  }
  // The check above is on the name SQLite is given; NOFOLLOW keeps a symlink
  // put there since from being followed.
  std::string resolved = withResolvedDirectory(path_);
  if (sqlite3_open_v2(resolved.c_str(), &handle_, flags | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK) {
    limit(handle_);
    return true;
  }
  logError(handle_, "cannot open " + path_);
  close();
  return false;
}

void DataBaseIO::Database::close() {
  // Every statement is finalised by the time its call returns, so the file
  // really closes here.
  sqlite3_close(handle_);
  handle_ = nullptr;
}

DataBaseIO::Database DataBaseIO::getDB() { return Database(VXFileManager::getFilePath(kDatabaseFileName)); }

bool DataBaseIO::executeUpdate(const std::string& sql, const Arguments& arguments) {
  Database database = getDB();
  database.open();
  bool ran = false;
  try {
    if (auto statement = prepare(database, sql, arguments)) {
      int result = statement->step();
      ran = result == SQLITE_DONE || result == SQLITE_ROW;
      if (!ran) logError(database.handle(), "cannot run \"" + sql + "\"");
    }
  } catch (const NSException&) {
    ran = false;
  }
  database.close();
  return ran;
}

std::vector<DataBaseIO::Row> DataBaseIO::executeQuery(const std::string& sql, const Arguments& arguments) {
  Database database = getDB();
  database.open();
  std::vector<Row> rows = rowsOf(database, sql, arguments);
  database.close();
  return rows;
}

void DataBaseIO::backUp() {
  std::string database = VXFileManager::getFilePath(kDatabaseFileName);
  std::string backup = VXFileManager::getFilePath(kBackupFileName);
  // A name taken by something else than a file (a symlink, even a dangling
  // one) is checked like a damaged file, so it is neither copied nor replaced.
  if (kindOf(database) != FileKind::Missing) {
    if (isSoundDatabase(database)) {
      VXFileManager::copyFileFromFilePath(database, backup);
    } else {
      NSLog("DataBaseIO: " + database + " is empty or damaged; the backup stays as it was");
    }
  } else if (kindOf(backup) == FileKind::Regular) {
    VXFileManager::copyFileFromFilePath(backup, database);
  }
}
