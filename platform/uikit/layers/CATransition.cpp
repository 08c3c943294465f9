#include "platform/uikit/layers/CATransition.h"

std::shared_ptr<CATransition> CATransition::animation() {
  auto transition = alloc<CATransition>();
  transition->init();
  return transition;
}
