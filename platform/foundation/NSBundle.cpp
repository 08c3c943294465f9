/*
 * Finds resources under a directory taken from VEXLO_BUNDLE or the build's default, and loads
 * strings tables and Info.json on first use. Both caches are filled under tablesMutex_ and cleared
 * when the path is set, which a Shared-stage process reset does by restoring the default. Files go
 * through NSData's size-limited read; failures other than a missing strings table are logged, and
 * all give empty results.
 */
#include "platform/foundation/NSBundle.h"

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/StringsTableParser.h"

namespace {

std::string defaultResourcePath() {
  const char* bundle = std::getenv("VEXLO_BUNDLE");
  // An unset or empty variable falls back to the compiled-in directory.
  return bundle && *bundle ? bundle : VEXLO_RESOURCES_DIR;
}

}  // namespace

NSBundle& NSBundle::mainBundle() {
  static NSBundle bundle;
  // The function-local static registers the hook once, on the first call; on reset it restores the
  // default path and drops the caches.
  [[maybe_unused]] static const bool kResets =
      ProcessState::addResetHook(ResetStage::Shared, [] { bundle.setResourcePathForTesting(""); });
  return bundle;
}

NSBundle::NSBundle() : resourcePath_(defaultResourcePath()) {}

void NSBundle::setResourcePathForTesting(const std::string& path) {
  resourcePath_ = path.empty() ? defaultResourcePath() : path;
  // Clearing the caches makes the next lookup read the files under the new path.
  std::lock_guard lock(tablesMutex_);
  stringsTables_.clear();
  infoDictionary_.reset();
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type) const {
  std::string file = type.empty() ? name : name + "." + type;
  std::string path = NSString::stringByAppendingPathComponent(resourcePath_, file);
  std::error_code error;
  // The error_code overload reports a bad path as nothing instead of throwing.
  if (name.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path;
}

std::string NSBundle::localizedStringForKey(const std::string& key, const std::optional<std::string>& value,
                                            const std::optional<std::string>& table) const {
  std::lock_guard lock(tablesMutex_);
  // The lock is needed because stringsTable may insert. The returned reference stays valid because
  // std::map never moves its elements.
  const StringsTable& entries = stringsTable(table && !table->empty() ? *table : "Localizable");
  if (auto found = entries.find(key); found != entries.end()) return found->second;
  // An empty value counts as absent, so the key itself is returned.
  return value && !value->empty() ? *value : key;
}

const NSBundle::StringsTable& NSBundle::stringsTable(const std::string& name) const {
  auto found = stringsTables_.find(name);
  // A failed load is cached too, as an empty table, so a broken file is read and logged once per
  // path.
  if (found == stringsTables_.end()) found = stringsTables_.emplace(name, loadStringsTable(name)).first;
  return found->second;
}

NSBundle::StringsTable NSBundle::loadStringsTable(const std::string& name) const {
  std::string file = name + ".strings";
  // Only a single path component is accepted as a name, so a table is always read directly inside
  // the resource directory.
  if (name.find('/') != std::string::npos || name == "." || name == "..") {
    NSLog("NSBundle: no strings table can be named \"" + name + "\"");
    return {};
  }
  NSData::BoundedRead read =
      NSData::readFileWithLimit(NSString::stringByAppendingPathComponent(resourcePath_, file), kMaximumStringsTableSize);
  if (read.outcome == NSData::ReadOutcome::Missing) return {};
  if (read.outcome == NSData::ReadOutcome::Failed) {
    // On Failed, bytes holds the reason, not file contents.
    NSLog("NSBundle: strings table " + file + " cannot be read: " + read.bytes);
    return {};
  }
  StringsTableParser::Result parsed = StringsTableParser::parse(read.bytes);
  if (parsed.error) NSLog("NSBundle: strings table " + file + " is malformed, " + *parsed.error);
  // On error these entries are empty, which the strings-table fuzzer requires of the parser.
  return std::move(parsed.entries);
}

const nlohmann::json& NSBundle::infoDictionary() const {
  std::lock_guard lock(tablesMutex_);
  if (!infoDictionary_) infoDictionary_ = loadInfoDictionary();
  return *infoDictionary_;
}

nlohmann::json NSBundle::loadInfoDictionary() const {
  std::string path = NSString::stringByAppendingPathComponent(resourcePath_, "Info.json");
  NSData::BoundedRead read = NSData::readFileWithLimit(path, kMaximumInfoFileSize);
  // Any outcome but Read, a missing file included, is logged; bytes then carries the reason.
  if (read.outcome != NSData::ReadOutcome::Read) {
    NSLog("NSBundle: Info.json cannot be read: " + read.bytes);
    return nlohmann::json::object();
  }
  auto parsed = NSJSONSerialization::JSONObjectWithData(read.bytes);
  // A top-level array or scalar is rejected, so callers always get an object.
  if (!parsed || !parsed->is_object()) {
    NSLog("NSBundle: Info.json is not a JSON object");
    return nlohmann::json::object();
  }
  return std::move(*parsed);
}
