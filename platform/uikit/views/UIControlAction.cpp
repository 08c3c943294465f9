/*
 * Throws an invalid-argument NSException naming the target's class and the selector it does not
 * answer.
 */
#include "platform/uikit/views/UIControlAction.h"

#include "platform/foundation/NSException.h"

void UIControlAction::throwUnrecognizedSelector(const std::string& selector, const NSObject& target) {
  throw NSException(NSInvalidArgumentException,
                    "-[" + target.className() + " " + selector + "]: unrecognized selector sent to instance");
}
