/*
 * Keeps the settings store, guarded by one mutex. It has an application domain loaded lazily from
 * a JSON file and a registration domain held only in memory. objectForKey loads the file on first
 * use and prefers the application domain; the typed getters then convert whatever JSON they find.
 * Each set works on a copy, checks that its pretty print fits the size limit, and rewrites the
 * whole file. A failed write leaves unsaved_ set for synchronize to retry.
 */
#include "platform/foundation/NSUserDefaults.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSJSONSerialization.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/ProcessState.h"

namespace {

// The bundle identifier when it is a safe file name, else a fixed one.
std::string domainName() {
  // Empty names, names over 200 bytes, names containing a slash (which would add a directory
  // level) and names starting with a dot all fall back to the fixed name.
  const nlohmann::json& info = NSBundle::mainBundle().infoDictionary();
  auto found = info.find("CFBundleIdentifier");
  if (found != info.end() && found->is_string()) {
    const auto& name = found->get_ref<const std::string&>();
    if (!name.empty() && name.size() <= 200 && name.find('/') == std::string::npos && name.front() != '.') return name;
  }
  return "vexlo";
}

// Takes a value's text as nlohmann's serializer writes it, counting bytes and
// stopping the print once there are more than the limit.
class SizeCounter : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  struct TooLarge {};

  explicit SizeCounter(std::size_t limit) : limit_(limit) {}
  void write_character(char) override { add(1); }
  void write_characters(const char*, std::size_t length) override { add(length); }

 private:
  // size_ counts every byte printed; with the 1 MiB limit, the byte that brings it to 1048577
  // throws and ends the print.
  void add(std::size_t length) {
    size_ += length;
    if (size_ > limit_) throw TooLarge{};
  }

  std::size_t limit_;
  std::size_t size_ = 0;
};

// Whether the file text of `values` (NSJSONSerialization::prettyPrintedData's,
// printed the same way) fits into the file size limit. A value whose text
// grows far past its own size (deep nesting is indented on every line) costs
// no more than the limit to refuse.
bool fitsInFile(const nlohmann::json& values) {
  // Replace error handling prints invalid UTF-8 with replacement characters instead of throwing a
  // type error, so only the size check can stop the dump.
  nlohmann::detail::serializer<nlohmann::json> printer(std::make_shared<SizeCounter>(NSUserDefaults::kMaximumFileSize),
                                                       ' ', nlohmann::json::error_handler_t::replace);
  try {
    printer.dump(values, /*pretty_print=*/true, /*ensure_ascii=*/false, /*indent_step=*/2);
  } catch (const SizeCounter::TooLarge&) {
    return false;
  }
  return true;
}

std::int64_t saturatingInteger(double value) {
  // NaN gives 0. The bounds are 2^63, where the cast would be undefined, so 1e19 gives INT64_MAX;
  // values inside the range truncate toward zero (-3.7 gives -3).
  if (std::isnan(value)) return 0;
  if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// Leading blanks, an optional sign and digits, saturating; 0 without digits.
std::int64_t leadingInteger(const std::string& text) {
  // Only spaces, tabs and newlines count as leading blanks: " -12abc" gives -12, and "abc" gives
  // 0.
  std::size_t at = text.find_first_not_of(" \t\n");
  if (at == std::string::npos) return 0;
  bool negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  std::int64_t value = 0;
  constexpr auto kLimit = std::numeric_limits<std::int64_t>::max();
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    int digit = text[at] - '0';
    // value * 10 + digit would pass INT64_MAX exactly when value > (max - digit) / 10, so the
    // check comes before the multiplication; "99999999999999999999" saturates instead of
    // overflowing.
    if (value > (kLimit - digit) / 10) return negative ? std::numeric_limits<std::int64_t>::min() : kLimit;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
  static NSUserDefaults defaults;
  // The static constant registers the Shared-stage hook once, on the first call. The hook empties
  // the object rather than destroying it, so references already handed out stay usable.
  [[maybe_unused]] static const bool kResets = ProcessState::addResetHook(ResetStage::Shared, [] { defaults.forget(); });
  return defaults;
}

std::string NSUserDefaults::filePath() {
  return NSString::stringByAppendingPathComponent(NSHomeDirectory(), "Library/Preferences/" + domainName() + ".json");
}

void NSUserDefaults::forget() {
  std::lock_guard lock(mutex_);
  // Dropping values_ makes the next read load the file again; pending unsaved changes are
  // discarded, not written.
  values_.reset();
  registered_ = nlohmann::json::object();
  unsaved_ = false;
}

void NSUserDefaults::loadIfNeeded() const {
  // values_ becomes an empty object before the read, so every failure below leaves an empty
  // domain, and the file is not read again until a reset.
  if (values_) return;
  values_ = nlohmann::json::object();
  std::string path = filePath();
  NSData::BoundedRead read = NSData::readFileWithLimit(path, kMaximumFileSize);
  if (read.outcome == NSData::ReadOutcome::Missing) return;
  if (read.outcome == NSData::ReadOutcome::Failed) {
    NSLog("NSUserDefaults: " + path + " cannot be read, starting empty: " + read.bytes);
    return;
  }
  auto parsed = NSJSONSerialization::JSONObjectWithData(read.bytes);
  if (!parsed || !parsed->is_object()) {
    NSLog("NSUserDefaults: " + path + " is not a JSON object, starting empty");
    return;
  }
  // Every change writes the whole domain, so one that could never be written
  // again would cost its full print on every change.
  if (!fitsInFile(*parsed)) {
    NSLog("NSUserDefaults: " + path + " would be too large when written back, starting empty");
    return;
  }
  values_ = std::move(*parsed);
}

void NSUserDefaults::registerDefaults(const nlohmann::json& dictionary) {
  if (!dictionary.is_object()) return;
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : dictionary.items()) registered_[key] = value;
}

std::optional<nlohmann::json> NSUserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  loadIfNeeded();
  if (auto found = values_->find(key); found != values_->end()) return *found;
  if (auto found = registered_.find(key); found != registered_.end()) return *found;
  return std::nullopt;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return value->dump();
  return std::nullopt;
}

std::int64_t NSUserDefaults::integerForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value) return 0;
  if (value->is_number_integer())
    return value->is_number_unsigned() ? saturatingInteger(value->get<double>()) : value->get<std::int64_t>();
  if (value->is_number_float()) return saturatingInteger(value->get<double>());
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_string()) return leadingInteger(value->get<std::string>());
  return 0;
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value) return 0;
  if (value->is_number()) return value->get<double>();
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  // Text goes through leadingInteger, so "2.5" gives 2.0, not 2.5.
  if (value->is_string()) return static_cast<double>(leadingInteger(value->get<std::string>()));
  return 0;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0;
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    // "YES" and "true" must match exactly; other text is true when its leading integer is
    // non-zero, so " 7x" is true and "yes" is false.
    return text == "YES" || text == "true" || leadingInteger(text) != 0;
  }
  return false;
}

void NSUserDefaults::setObject(const std::optional<nlohmann::json>& value, const std::string& key) {
  std::lock_guard lock(mutex_);
  loadIfNeeded();
  // A copy, so that a refused change leaves values_ as it was.
  nlohmann::json changed = *values_;
  if (value) {
    changed[key] = *value;
  } else {
    changed.erase(key);
  }
  if (!fitsInFile(changed)) {
    NSLog("NSUserDefaults: the value for \"" + key + "\" would make the settings too large; not set");
    return;
  }
  values_ = std::move(changed);
  // unsaved_ is set before writing, so a failed write leaves it true for synchronize to retry.
  unsaved_ = true;
  write();
}

void NSUserDefaults::setInteger(std::int64_t value, const std::string& key) { setObject(nlohmann::json(value), key); }

void NSUserDefaults::setBool(bool value, const std::string& key) { setObject(nlohmann::json(value), key); }

void NSUserDefaults::setDouble(double value, const std::string& key) {
  // JSON cannot hold NaN or infinity, so those are stored as 0.0.
  setObject(std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(0.0), key);
}

bool NSUserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  // With nothing pending, it returns true without touching the file.
  return !unsaved_ || write();
}

bool NSUserDefaults::write() {
  std::string path = filePath();
  std::error_code error;
  // The result of creating the folders is not checked; only the write's error decides the return
  // value.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  error = NSData::writeToFileAtomically(NSJSONSerialization::prettyPrintedData(*values_), path);
  if (error) {
    NSLog("NSUserDefaults: " + path + " cannot be written: " + error.message());
    return false;
  }
  unsaved_ = false;
  return true;
}
