/*
 * Hands web addresses, link targets and local paths to the desktop's opener and falls back when it
 * refuses. The first two then start the command registered for the http scheme or for text/html as
 * a detached process. Failure surfaces differently in each opener: a message asking the user to
 * type the address, a number for the caller, or a message naming the path.
 */
#include "support/ui/web_links.h"

#include "platform/desktop/desktop_handler.h"
#include "platform/desktop/desktop_launch.h"
#include "platform/desktop/desktop_open.h"
#include "platform/desktop/detached_start.h"
#include "platform/paths.h"
#include "support/ui/browser_command.h"
#include "ui/message_box.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

// Results in the shell's manner: above 32 is success.
constexpr int kOpened = 42;
// Above 32, so a caller that tests for success treats an empty target as opened.
constexpr int kEmptyTarget = 36;
constexpr int kStarted = 33;
constexpr int kNotStarted = 2;
constexpr int kNoAssociation = 31;

void AskToTypeAddress(const QString& address) {
  ui::ShowMessage(nullptr, QStringLiteral("Gridscribe Pro"),
                  QStringLiteral("The url can't be opened, Please type \"%1\" in the browser "
                                 "address bar and press Enter key to continue.")
                      .arg(address),
                  platform::MessageButtons::Ok, platform::MessageIcon::Question);
}

}  // namespace

QString HelpOverviewPath() {
  return AddTrailingBackslash(DataFolder()) + QStringLiteral("help/overview.html");
}

void OpenUrl(const QString& address) {
  if (platform::OpenWithDesktop(address)) return;
  const QStringList launch =
      BrowserLaunch(platform::DefaultHandlerExec(QStringLiteral("x-scheme-handler/http")), address);
  if (launch.isEmpty()) {
    AskToTypeAddress(address);
    return;
  }
  platform::StartDetached(launch);
}

int OpenLinkTarget(const QString& target, bool newWindow) {
  Q_UNUSED(newWindow);
  if (target.isEmpty()) return kEmptyTarget;
  if (platform::OpenWithDesktop(target)) return kOpened;
  const QString command = platform::DefaultHandlerExec(QStringLiteral("text/html"));
  // 31 tells the caller that no handler is registered, while 2 means that one was found but did
  // not start.
  if (command.isEmpty()) return kNoAssociation;
  const QStringList launch = LinkTargetLaunch(command, target);
  return platform::StartDetached(launch) ? kStarted : kNotStarted;
}

void OpenLocalPath(QWidget* owner, const QString& path) {
  // The owner may have gone by the time the opener gives up.
  const auto tell = [owner = QPointer<QWidget>(owner), path] {
    // QPointer gives null once the owner is destroyed, and the message then opens without a
    // parent.
    ui::ShowMessage(
        owner.data(), QStringLiteral("Gridscribe Pro"),
        QStringLiteral("Nothing on this desktop could open:\n%1\nPlease open it by hand.").arg(path),
        platform::MessageButtons::Ok, platform::MessageIcon::Information);
  };
  if (!platform::OpenLocalWithDesktop(path, tell)) tell();
}
