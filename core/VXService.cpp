#include "core/VXService.h"
