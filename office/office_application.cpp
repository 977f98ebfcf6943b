/*
 * Passes the public calls on to one OfficeSession, shared with the loaders that Workbooks hands
 * out, so quitting here ends the office for them as well.
 */
#include "office/office_application.h"

#include "office/office_session.h"

namespace office {

void OfficeApplication::PrepareRuntime() {
  OfficeSession::PrepareRuntime();
}

std::unique_ptr<OfficeApplication> OfficeApplication::Create(const OfficeLimits& limits, int slot,
                                                             const std::function<void()>& whileStarting) {
  // The constructor is private, so make_unique cannot call it; if the session throws while
  // connecting, no application comes into being.
  return std::unique_ptr<OfficeApplication>(
      new OfficeApplication(std::make_shared<OfficeSession>(limits, slot, whileStarting)));
}

OfficeApplication::OfficeApplication(std::shared_ptr<OfficeSession> session) : session_(std::move(session)) {}

// Workbooks may outlive the application; the office must not.
OfficeApplication::~OfficeApplication() {
  // The session also quits in its own destructor, but that waits until the last loader lets go of
  // it.
  Quit();
}

std::unique_ptr<OfficeWorkbooks> OfficeApplication::Workbooks() {
  if (!session_->IsRunning())
    throw OfficeError(QStringLiteral("terminated"), QStringLiteral("The office is not running"));
  return std::unique_ptr<OfficeWorkbooks>(new OfficeWorkbooks(session_));
}

void OfficeApplication::Quit() {
  session_->Quit();
}

bool OfficeApplication::IsRunning() const {
  return session_->IsRunning();
}

void OfficeApplication::SetStopFlag(const std::atomic<bool>* stop) {
  session_->SetStopFlag(stop);
}

long OfficeApplication::ProcessGroupId() const {
  return session_->ProcessGroupId();
}

}  // namespace office
