/*
 * Walks the superclass chain from this class and answers whether `other` is on it.
 */
#include "platform/foundation/NSClass.h"

bool NSClass::isSubclassOfClass(Class other) const {
  for (Class cls = this; cls; cls = cls->superclass()) {
    if (cls == other) return true;
  }
  return false;
}
