#include "batch/list_params.h"

QString StatusText(int32_t status) {
  switch (status) {
    case FS_READY:
      return QStringLiteral("Ready");
    case FS_COMPLETED:
      return QStringLiteral("Completed");
    case FS_FAILED:
      return QStringLiteral("Failed");
  }
  return {};
}
