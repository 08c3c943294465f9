#pragma once

#include <functional>
#include <string>

// The system log. Each call is one entry; the sink decides where entries go
// (stderr with time and pid unless replaced). Safe from any thread.
using NSLogSink = std::function<void(const std::string& entry)>;

void NSLog(const std::string& entry);

// Replaces the sink and returns the previous one; an empty sink restores stderr.
NSLogSink NSLogSetSink(NSLogSink sink);
