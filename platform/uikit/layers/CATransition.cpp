/*
 * Defines CATransition's class entry under CAAnimation and its factory, built through init.
 */
#include "platform/uikit/layers/CATransition.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(CATransition, CAAnimation);

std::shared_ptr<CATransition> CATransition::animation() { return make<CATransition>(&CATransition::init); }
