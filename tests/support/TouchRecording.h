#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/uikit/views/UIEvent.h"
#include "platform/uikit/views/UITouch.h"
#include "platform/uikit/views/UIView.h"

using TouchLog = std::vector<std::string>;

inline std::string describePoint(const CGPoint& point) {
  return "(" + std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y)) + ")";
}

// Recorded touches hold their views, and the views hold the records: the
// fixtures using recording views call forgetRecordedTouches() in TearDown so
// that the views can go.
class TouchRecords {
 public:
  std::vector<std::shared_ptr<UITouch>> touches;
  std::vector<std::shared_ptr<UIEvent>> events;

  static std::set<TouchRecords*>& live() {
    static std::set<TouchRecords*> records;
    return records;
  }

 protected:
  TouchRecords() { live().insert(this); }
  ~TouchRecords() { live().erase(this); }
};

inline void forgetRecordedTouches() {
  // Gathered first and dropped after the walk: views may go with their touches.
  std::vector<std::shared_ptr<UITouch>> touches;
  std::vector<std::shared_ptr<UIEvent>> events;
  for (TouchRecords* records : TouchRecords::live()) {
    touches.insert(touches.end(), records->touches.begin(), records->touches.end());
    events.insert(events.end(), records->events.begin(), records->events.end());
    records->touches.clear();
    records->events.clear();
  }
}

// A view (or window) writing each touch it gets to a shared log as
// "name phase (x,y)" in its own coordinates, then passing it on as the
// platform does unless told to keep it.
template <class Base>
class TouchRecording : public Base, public TouchRecords {
 public:
  std::string name;
  std::shared_ptr<TouchLog> log;
  bool passesOn = true;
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

// A recording view of class View (a TouchRecording) named `name`, writing to `log`.
template <class View>
std::shared_ptr<View> makeRecording(const std::string& name, const CGRect& frame,
                                    const std::shared_ptr<TouchLog>& log) {
  auto view = make<View>(&View::initWithFrame, frame);
  view->name = name;
  view->log = log;
  return view;
}
