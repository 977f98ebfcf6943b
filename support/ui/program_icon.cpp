#include "support/ui/program_icon.h"

// The resources live in a static library; naming their initialiser keeps the linker
// from dropping them.
static void InitProgramResources() {
  Q_INIT_RESOURCE(resources);
}

QIcon ProgramIcon() {
  static const bool initialised = (InitProgramResources(), true);
  Q_UNUSED(initialised);
  return QIcon(QStringLiteral(":/gridscribe.svg"));
}
