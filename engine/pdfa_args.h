#pragma once
#include <QString>

class DistillerArgs;
struct OptionParams;

// PDF/A-2b from the engine's own PDF/A mode: its switches, read access to the folder of the
// sRGB profile that ships with the engine, and a definition file that names that profile by
// its absolute path (the engine quietly makes no PDF/A from a relative one). The definition
// file is written beside the print job, as DefinitionFile(jobPath) names it; the engine runs
// it before the job. Nothing is added without bPdfA. When the profile or the file is missing
// the engine makes no PDF/A, which IsPdfA (pdf_finishing.h) then tells.
void AddPdfaArgs(DistillerArgs& args, const OptionParams& options, const QString& jobPath,
                 const QString& engineSearchPath);

// The engine's sRGB profile, as an absolute path without links; "" when none is found.
QString FindSrgbProfile(const QString& engineSearchPath);

// The definition file of the job at jobPath: "temp0001.ps" gives "temp0001.pdfa.ps".
QString DefinitionFile(const QString& jobPath);
