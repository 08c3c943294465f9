/*
 * Tests request defaults and header handling. A new request is a GET with no headers and a
 * 60-second timeout. Header names match without regard to case, the last value set wins, and
 * setting nullopt removes the field. copy() of a mutable request yields a plain NSURLRequest that
 * keeps the values it had when copied.
 */
#include "platform/foundation/NSURLRequest.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSMutableURLRequest.h"

namespace {

TEST(URLRequest, StartsAsAGetWithoutHeadersAndASixtySecondTimeout) {
  auto url = NSURL::URLWithString("http://h/p");
  auto request = NSURLRequest::requestWithURL(url);
  EXPECT_EQ(request->URL(), url);
  EXPECT_EQ(request->HTTPMethod(), "GET");
  EXPECT_TRUE(request->allHTTPHeaderFields().empty());
  EXPECT_EQ(request->timeoutInterval(), 60);
  // A null URL still yields a request, and its URL() is null.
  EXPECT_FALSE(NSURLRequest::requestWithURL(nullptr)->URL());
}

TEST(URLRequest, HeaderFieldsIgnoreTheCaseOfTheirNames) {
  auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString("http://h/p"));
  request->setValue("first", "User-Agent");
  // The same name in another case replaces the first value instead of adding a field, so only two
  // fields remain.
  request->setValue("second", "user-agent");
  request->setValue("x", "X-Other");
  EXPECT_EQ(request->allHTTPHeaderFields().size(), 2u);
  EXPECT_EQ(request->valueForHTTPHeaderField("USER-AGENT"), "second");
  request->setValue(std::nullopt, "x-other");
  EXPECT_EQ(request->valueForHTTPHeaderField("X-Other"), std::nullopt);
  EXPECT_EQ(request->allHTTPHeaderFields().size(), 1u);
}

TEST(URLRequest, ACopyKeepsTheValuesItWasMadeWith) {
  auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString("http://h/p"));
  request->setHTTPMethod("POST");
  request->setTimeoutInterval(5);
  request->setValue("agent", "User-Agent");
  auto copy = request->copy();
  request->setValue("changed", "User-Agent");
  request->setURL(NSURL::URLWithString("http://h/q"));

  // isMemberOfClass checks the exact class, so the copy must be a plain NSURLRequest and not the
  // mutable subclass.
  EXPECT_TRUE(copy->isMemberOfClass(NSURLRequest::staticClass()));
  EXPECT_EQ(copy->URL()->absoluteString(), "http://h/p");
  EXPECT_EQ(copy->HTTPMethod(), "POST");
  EXPECT_EQ(copy->timeoutInterval(), 5);
  EXPECT_EQ(copy->valueForHTTPHeaderField("User-Agent"), "agent");
}

}  // namespace
