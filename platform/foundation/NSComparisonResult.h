#pragma once

// The order of two values, as the platform's compare methods answer it.
enum class NSComparisonResult { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };
