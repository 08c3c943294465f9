#pragma once

// Where the refresh header and the load-more footer stand: pulled far enough
// that a release triggers, at rest, or loading until the owner ends it.
enum class PullRefreshState { Pulling = 0, Normal = 1, Loading = 2 };
