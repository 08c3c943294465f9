#include "core/VXSettingRecode.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXSettingRecode, DataBaseIO);

void VXSettingRecode::initDB() {
  if (!hasInstall()) executeUpdate(createTableStatement);
}

bool VXSettingRecode::hasInstall() {
  // The count query has a row exactly when the table exists.
  return !executeQuery("select count(*) from 'ZEMO_PUSH_SETTING'").empty();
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
