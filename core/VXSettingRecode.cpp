#include "core/VXSettingRecode.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXSettingRecode, DataBaseIO);

void VXSettingRecode::initDB() {
  if (!hasInstall()) executeUpdate(kCreateTableStatement);
}

bool VXSettingRecode::hasInstall() {
  // Looked up by name and type, so a view or anything else of that name, whose
  // reading could take any time, counts as no table. Names match as SQLite
  // matches them, without regard to ASCII case.
  return !executeQuery("select 1 from sqlite_master where type = 'table' and name = ? collate nocase",
                       {std::string(kTableName)})
              .empty();
}

void VXSettingRecode::set(const std::string& name, const std::string& value) {
  executeUpdate("insert or replace into ZEMO_PUSH_SETTING (setting_name, value) values (?, ?)", {name, value});
}

std::optional<std::string> VXSettingRecode::getSet(const std::string& name) {
  auto rows = executeQuery("select value from ZEMO_PUSH_SETTING where setting_name = ?", {name});
  if (rows.size() != 1) return std::nullopt;
  auto* text = std::get_if<std::string>(&rows.front()["value"]);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}
