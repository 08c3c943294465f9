#include "core/VXDictionary.h"

#include "platform/foundation/NSJSONSerialization.h"

namespace VXDictionary {

std::string stringValue(const nlohmann::json& dictionary) { return NSJSONSerialization::prettyPrintedData(dictionary); }

}  // namespace VXDictionary
