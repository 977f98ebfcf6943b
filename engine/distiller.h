#pragma once
#include <QString>

#include <array>
#include <cstdint>

class CAPI;

// Turning one PostScript file into one PDF with the engine, the way g_optionParams asks.

// Dots per inch, indexed by nSolution.
inline constexpr std::array<int32_t, 6> PageResolutions{72, 150, 300, 600, 1200, 1800};
// Dots per inch, indexed by the image resolution options.
inline constexpr std::array<int32_t, 6> ImageResolutions{150, 300, 600, 1200, 1800, 2400};

const char* BoolText(int32_t flag);  // "true" or "false"

// Fills api's argument list for one run and points m_argc/m_argv at it: the fixed
// switches, security, options, "-sOutputFile=", the image switches, "-c" with the
// PostScript code, then "-f" and the input file. Settings given as code or switches
// must come before the input file, or the engine has already written the pages.
void BuildDistillerArgs(const QString& psPath, CAPI& api, const QString& pdfPath);

// Converts psPath into pdfPath (full paths) with api's engine instance, and gives
// true only when the engine succeeded and the PDF exists. Any old file at pdfPath
// is removed before the run, a partial one after a failure. An empty PostScript file
// (a failed print) is refused without running the engine; so is a missing instance.
// The argument list is built in every case (it may warn about the security options).
bool ConvertPsToPdf(const QString& psPath, CAPI& api, const QString& pdfPath);
