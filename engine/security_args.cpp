#include "engine/security_args.h"

#include "engine/distiller_args.h"
#include "settings/option_params.h"

void AddSecurityArgs(DistillerArgs& args, const OptionParams& o, const EngineNotify& notify) {
  if (!o.bUseSecurity) return;
  if (o.strOwnerPassword.isEmpty()) {
    Notify(notify,
           {QStringLiteral("Gridscribe Pro"),
            QStringLiteral("The owner password can not be empty, pleaset set it in the option dialog."),
            platform::MessageButtons::Ok, platform::MessageIcon::Information});
    return;
  }
  if (o.nLevel == 2) return;  // AES-256: the PDF is encrypted afterwards (pdf_finishing.h)
  if (!o.strUserPassword.isEmpty()) args.AddArgW(QStringLiteral("-sUserPassword=") + o.strUserPassword);
  args.AddArgW(QStringLiteral("-sOwnerPassword=") + o.strOwnerPassword);
  args.AddArgW(QStringLiteral("-dPermissions=%1").arg(ComputePermissions(o)));
  args.AddArg(o.nCompatiblity == 2 ? "-dEncryptionR=3" : "-dEncryptionR=2");
  args.AddArg(o.nLevel == 0 ? "-dKeyLength=40" : "-dKeyLength=128");
}

// Bits 1 and 2 are always clear, 7 and 8 and 13 to 32 always set. Each box means what its
// label says: "Disallow modify comments" clears bit 6 (annotations), "Allow change to the
// assembly" sets bit 11. "Allow print in low resolution" clears bit 12 (high quality).
int32_t ComputePermissions(const OptionParams& o) {
  int32_t permissions = 192;
  if (!o.bDisallowPrint) permissions += 4;
  if (!o.bDisallowModifyDoc) permissions += 8;
  if (!o.bDisallowCopy) permissions += 16;
  if (!o.bDisallowModifyComment) permissions += 32;
  permissions -= 256;
  if (o.nLevel == 1) {
    int32_t allowed = 0;
    if (o.bAllowFillForm == 1) allowed += 1;
    if (o.bAllowScreen == 1) allowed += 2;
    if (o.bAllowAssembly == 1) allowed += 4;
    if (o.bAllowPrintLow == 0) allowed += 8;
    permissions -= (15 - allowed) * 256;
  }
  return permissions;
}
