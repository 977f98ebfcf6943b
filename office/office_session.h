#pragma once
// The UNO side of the office layer; included only by the layer's own sources and tools.
#include "office/office_application.h"
#include "platform/watched_process.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <chrono>
#include <functional>
#include <type_traits>

namespace office {

// One started office and the connection to it. Every remote call goes through Run, which
// bounds it in time and turns whatever goes wrong into OfficeError.
class OfficeSession {
 public:
  // Starts the office on the private profile of the slot and connects to it; throws
  // OfficeError("start", ...).
  OfficeSession(const OfficeLimits& limits, int slot, const std::function<void()>& whileStarting);
  ~OfficeSession();  // Quit()
  OfficeSession(const OfficeSession&) = delete;
  OfficeSession& operator=(const OfficeSession&) = delete;

  // Makes the local side of the remote API (once per process).
  static void PrepareRuntime();

  const OfficeLimits& Limits() const { return limits_; }
  css::uno::Reference<css::frame::XDesktop2> Desktop() const { return desktop_; }
  css::uno::Reference<css::uno::XComponentContext> Context() const { return remoteContext_; }
  bool IsRunning() const { return !quit_ && process_.IsRunning(); }
  long ProcessGroupId() const { return groupId_; }

  // Runs call() within limit. Throws OfficeError: the office's exception, "timeout" when the
  // limit passed (the office is ended then), "terminated" when the office is gone.
  // One call at a time: the layer is used from one thread.
  template <class Call>
  auto Run(std::chrono::milliseconds limit, Call&& call) -> decltype(call()) {
    EnsureRunning();
    process_.Arm(limit);
    try {
      if constexpr (std::is_void_v<decltype(call())>) {
        call();
        AfterCall(limit);
      } else {
        auto result = call();
        AfterCall(limit);
        return result;
      }
    } catch (...) {
      Fail(limit);
    }
  }

  void Quit();
  // During the next calls, the growth of the file at path counts as progress: the call's
  // limit then runs from the last growth. An empty path ends that.
  void WatchProgress(const QString& path) { process_.WatchProgress(path.toStdString(), limits_.print); }
  // A call in progress ends (as "stopped", with the office ended) as soon as *stop is set.
  void SetStopFlag(const std::atomic<bool>* stop) { process_.SetStopFlag(stop); }

 private:
  void Connect(const std::function<void()>& whileStarting);
  void ConfigureProfile();
  void ShutOutsideReads();
  void EnsureRunning() const;
  void AfterCall(std::chrono::milliseconds limit);
  [[noreturn]] void Fail(std::chrono::milliseconds limit);
  bool RanOutOfMemory(const QString& message) const;
  [[noreturn]] void ThrowTimeout(std::chrono::milliseconds limit);

  OfficeLimits limits_;
  int slot_ = 0;
  platform::WatchedProcess process_;
  long groupId_ = 0;
  bool quit_ = false;
  css::uno::Reference<css::uno::XComponentContext> remoteContext_;
  css::uno::Reference<css::frame::XDesktop2> desktop_;
};

}  // namespace office
