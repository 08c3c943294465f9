/*
 * Registers NSMutableParagraphStyle through the class registry, with NSParagraphStyle as its base.
 */
#include "platform/uikit/text/NSMutableParagraphStyle.h"

#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(NSMutableParagraphStyle, NSParagraphStyle);
