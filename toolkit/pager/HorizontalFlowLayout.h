#pragma once

#include <memory>

#include "platform/uikit/scrolling/UICollectionViewFlowLayout.h"

// A flow layout that lines its items up in one horizontal row with no gaps
// between them: the layout of the pager and of the type strip.
std::shared_ptr<UICollectionViewFlowLayout> makeHorizontalFlowLayout();
