#include "engine/security_args.h"

#include "engine/distiller_args.h"
#include "settings/option_params.h"

bool SecurityUsable(const OptionParams& o, const EngineNotify& notify) {
  if (!o.useSecurity || !o.ownerPassword.isEmpty()) return true;
  Notify(notify, {QStringLiteral("Gridscribe Pro"),
                  QStringLiteral("The owner password can not be empty, pleaset set it in the option dialog."),
                  platform::MessageButtons::Ok, platform::MessageIcon::Information});
  return false;
}

void AddSecurityArgs(DistillerArgs& args, const OptionParams& o, const EngineNotify& notify) {
  if (!o.useSecurity || !SecurityUsable(o, notify)) return;
  if (o.encryptionLevel == 2) return;  // AES-256: the PDF is encrypted afterwards (pdf_finishing.h)
  if (!o.userPassword.isEmpty()) args.AddArgW(QStringLiteral("-sUserPassword=") + o.userPassword);
  args.AddArgW(QStringLiteral("-sOwnerPassword=") + o.ownerPassword);
  args.AddArgW(QStringLiteral("-dPermissions=%1").arg(ComputePermissions(o)));
  args.AddArg(o.compatibility == 2 ? "-dEncryptionR=3" : "-dEncryptionR=2");
  args.AddArg(o.encryptionLevel == 0 ? "-dKeyLength=40" : "-dKeyLength=128");
}

// Bits 1 and 2 are always clear, 7 and 8 and 13 to 32 always set. Each box means what its
// label says: "Disallow modify comments" clears bit 6 (annotations), "Allow change to the
// assembly" sets bit 11. "Allow print in low resolution" clears bit 12 (high quality).
int32_t ComputePermissions(const OptionParams& o) {
  int32_t permissions = 192;
  if (!o.disallowPrint) permissions += 4;
  if (!o.disallowModifyDocument) permissions += 8;
  if (!o.disallowCopy) permissions += 16;
  if (!o.disallowModifyComments) permissions += 32;
  permissions -= 256;
  if (o.encryptionLevel == 1) {
    int32_t allowed = 0;
    if (o.allowFillForms == 1) allowed += 1;
    if (o.allowScreenReaders == 1) allowed += 2;
    if (o.allowAssembly == 1) allowed += 4;
    if (o.allowLowResolutionPrint == 0) allowed += 8;
    permissions -= (15 - allowed) * 256;
  }
  return permissions;
}
