#pragma once

#include <new>
#include <utility>

// A process-wide object built in place on first use and never destroyed, so
// that worker threads, static tokens and exit-time code may still reach it
// while the process exits. Use it as a function-local static:
//   static NoDestructor<RunLoop> loop;
//   return *loop;
// A class with a private constructor befriends `NoDestructor<Class>`.
template <typename T>
class NoDestructor {
 public:
  template <typename... Args>
  explicit NoDestructor(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }

  NoDestructor(const NoDestructor&) = delete;
  NoDestructor& operator=(const NoDestructor&) = delete;
  ~NoDestructor() = default;  // the object inside is left alone on purpose

  T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* get() const { return std::launder(reinterpret_cast<const T*>(storage_)); }
  T& operator*() { return *get(); }
  const T& operator*() const { return *get(); }
  T* operator->() { return get(); }
  const T* operator->() const { return get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};
