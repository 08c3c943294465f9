#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

using TouchLog = std::vector<std::string>;

inline std::string describePoint(const CGPoint& point) {
  return "(" + std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y)) + ")";
}

// A view (or window) writing each touch it gets to a shared log as
// "name phase (x,y)" in its own coordinates, then passing it on as the
// platform does unless told to keep it.
template <class Base>
class TouchRecording : public Base {
 public:
  std::string name;
  std::shared_ptr<TouchLog> log;
  bool passesOn = true;
  std::vector<std::shared_ptr<UITouch>> touches;
  std::vector<std::shared_ptr<UIEvent>> events;
  std::vector<double> times;  // the touch's timestamp at each call

  void touchesBegan(const UITouchSet& t, const std::shared_ptr<UIEvent>& e) override {
    if (record("began", t, e)) Base::touchesBegan(t, e);
  }
  void touchesMoved(const UITouchSet& t, const std::shared_ptr<UIEvent>& e) override {
    if (record("moved", t, e)) Base::touchesMoved(t, e);
  }
  void touchesEnded(const UITouchSet& t, const std::shared_ptr<UIEvent>& e) override {
    if (record("ended", t, e)) Base::touchesEnded(t, e);
  }
  void touchesCancelled(const UITouchSet& t, const std::shared_ptr<UIEvent>& e) override {
    if (record("cancelled", t, e)) Base::touchesCancelled(t, e);
  }

 private:
  bool record(const std::string& phase, const UITouchSet& t, const std::shared_ptr<UIEvent>& e) {
    const auto& touch = *t.begin();
    auto me = std::static_pointer_cast<UIView>(this->shared_from_this());
    log->push_back(name + " " + phase + " " + describePoint(touch->locationInView(me)));
    touches.push_back(touch);
    events.push_back(e);
    times.push_back(touch->timestamp());
    return passesOn;
  }
};
