/*
 * Holds only VXSwitchCell's class definition, based on UICollectionViewCell.
 */
#include "toolkit/pager/VXSwitchCell.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(VXSwitchCell, UICollectionViewCell);
