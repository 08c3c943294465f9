#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/NSObject.h"

struct sqlite3;

// The settings database "BOOKINFO.db" in the Documents directory. Every call
// opens the file, runs one prepared statement and closes the file again, so
// nothing is held between calls. A statement that runs past a fixed number of
// virtual machine steps is interrupted, so no file can hold a call for long;
// values past maximumValueSize and SQLite's heap past maximumHeapSize fail, and
// a statement that would run a view or trigger found in the file is refused,
// so no file can make a call costly either.
// Failures are written to the system log and never raised.
class DataBaseIO : public NSObject {
 public:
  // A column's value by its storage class; nullptr for NULL.
  using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string, std::vector<std::uint8_t>>;
  // One result row, keyed by column name.
  using Row = std::map<std::string, Value>;
  // Values bound to the statement's parameters, in order.
  using Arguments = std::vector<Value>;

  // A database handle bound to a path; opened and closed explicitly, and
  // closed when it goes.
  class Database {
   public:
    explicit Database(std::string path) : path_(std::move(path)) {}
    Database(Database&& other) noexcept;
    Database& operator=(Database&&) = delete;
    ~Database() { close(); }

    // Opens for reading and writing, creating the file when it is missing.
    // Anything at the path that is not a regular file (a FIFO, a device, a
    // directory, a symlink even to a regular file) is refused, as reading it
    // could block or create the file elsewhere. Anything but a regular file
    // at the journal, WAL or shared-memory name beside it is first moved
    // aside to "<name>.aside-N" and logged; when it cannot be, the database
    // is not opened.
    bool open();
    // Opens an existing regular file for reading only, with the same checks.
    bool openReadOnly();
    void close();

    const std::string& path() const { return path_; }
    sqlite3* handle() const { return handle_; }

   private:
    bool openWith(int flags);

    std::string path_;
    sqlite3* handle_ = nullptr;
  };

  static constexpr const char* kDatabaseFileName = "BOOKINFO.db";
  static constexpr const char* kBackupFileName = "WorldInfo_2.db.bk";

  // A new, unopened handle on the database file.
  static Database getDB();

  // Runs one statement; false when it could not run.
  static bool executeUpdate(const std::string& sql, const Arguments& arguments = {});
  // Every row of one query; empty when it could not run.
  static std::vector<Row> executeQuery(const std::string& sql, const Arguments& arguments = {});

  // Copies the database to the backup file, or restores the database from the
  // backup when nothing is at the database's name and the backup is a regular
  // file (not a symlink). Only a database that is a regular file, not empty,
  // and passes SQLite's quick check replaces the backup.
  static void backUp();

  // Virtual machine steps one statement may take before it is interrupted:
  // far more than any statement on the settings needs.
  static constexpr int kMaximumSteps = 10'000'000;
  // The longest text or blob any statement may make or read, in bytes.
  static constexpr int kMaximumValueSize = 1 << 20;
  // SQLite's whole heap in this process, past which its allocations fail.
  static constexpr std::int64_t kMaximumHeapSize = 32 << 20;

  NS_DECLARE_CLASS(DataBaseIO)
};
