#pragma once

#include <vector>

// What one explicit transaction set, recorded at its commit.
struct CATransactionRecord {
  double animationDuration = 0.25;
  bool disableActions = false;
  bool operator==(const CATransactionRecord&) const = default;
};

// Layer transactions. Layers here have no implicit animations, so values set
// inside a transaction are final at once; the transactions themselves are
// recorded for tests. Settings made outside begin/commit are ignored.
class CATransaction {
 public:
  static void begin();
  // Records the innermost open transaction; a commit without a begin does nothing.
  static void commit();

  static double animationDuration();
  static void setAnimationDuration(double duration);
  static bool disableActions();
  static void setDisableActions(bool disable);

  static const std::vector<CATransactionRecord>& committedTransactions();
  static void reset();
};
