#include "core/VXArray.h"

#include "platform/foundation/NSJSONSerialization.h"

namespace VXArray {

std::string stringValue(const nlohmann::json& array) { return NSJSONSerialization::prettyPrintedData(array); }

}  // namespace VXArray
