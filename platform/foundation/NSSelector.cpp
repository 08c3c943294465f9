/*
 * Raises an invalid-argument exception naming the target's class and the selector, as "-[Class
 * selector]".
 */
#include "platform/foundation/NSSelector.h"

#include "platform/foundation/NSException.h"

void NSSelector::throwUnrecognizedSelector(const std::string& selector, const NSObject& target) {
  throw NSException(NSInvalidArgumentException,
                    "-[" + target.className() + " " + selector + "]: unrecognized selector sent to instance");
}
