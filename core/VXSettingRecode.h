#pragma once

#include <optional>
#include <string>

#include "core/DataBaseIO.h"

// Named settings kept as text in the table ZEMO_PUSH_SETTING of the settings
// database.
class VXSettingRecode : public DataBaseIO {
 public:
  // Creates the settings table unless it exists.
  static void initDB();
  // Whether the database's schema holds a table of the settings table's name
  // (a view of that name is no table).
  static bool hasInstall();
  // Stores `value` under `name`, replacing any earlier value, in one statement.
  static void set(const std::string& name, const std::string& value);
  // The value stored under `name`, or nothing.
  static std::optional<std::string> getSet(const std::string& name);

  static constexpr const char* kTableName = "ZEMO_PUSH_SETTING";
  static constexpr const char* kCreateTableStatement =
      R"(CREATE TABLE "ZEMO_PUSH_SETTING" ("setting_name" text NOT NULL, "value" Varchar(255,0) NOT NULL,PRIMARY KEY("setting_name")))";

  NS_DECLARE_CLASS(VXSettingRecode)
};
