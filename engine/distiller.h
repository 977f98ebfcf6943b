#pragma once
#include "engine/engine_handle.h"
#include "engine/engine_notify.h"
#include "engine/pdf_parts.h"

#include <QString>

#include <array>
#include <cstdint>

class DistillerArgs;
struct OptionParams;

// Turning one print job (PostScript or a PDF print job) into one PDF with the engine,
// the way the options ask.

// Dots per inch, indexed by nSolution.
inline constexpr std::array<int32_t, 6> PageResolutions{72, 150, 300, 600, 1200, 1800};
// Dots per inch, indexed by the image resolution options.
inline constexpr std::array<int32_t, 6> ImageResolutions{150, 300, 600, 1200, 1800, 2400};

const char* BoolText(int32_t flag);  // "true" or "false"

// Fills args for one run: the fixed switches, security, options, "-sOutputFile=", the
// image switches, "-c" with the PostScript code, then "-f" and the input file. Settings
// given as code or switches must come before the input file, or the engine has already
// written the pages. engineSearchPath is the engine's own (empty: the driver package's
// lib and fonts folders). Security options that cannot be applied are told to notify.
void BuildDistillerArgs(const QString& psPath, const QString& pdfPath, const QString& engineSearchPath,
                        const OptionParams& options, DistillerArgs& args, const EngineNotify& notify = {},
                        PdfReader reader = PdfReader::Established);

// Converts psPath into pdfPath (full paths) with api's engine instance, and gives true
// only when the engine succeeded and the PDF it wrote is whole and on the disk (flushed and
// complete; otherwise api.OutputProblem() says what was wrong, "the disk is full" first). Any old PDF at
// pdfPath (not an empty file the caller made for the engine to write into) is removed before the run, a
// partial one after a failure. An empty print job (a failed print) is refused without running the engine; so
// is a missing instance. The argument list is built in every case (it may give a notice about the security
// options).
bool ConvertPsToPdf(const QString& psPath, EngineHandle& api, const QString& pdfPath,
                    const OptionParams& options, const EngineNotify& notify = {},
                    const EngineRunBounds& bounds = {}, PdfReader reader = PdfReader::Established);

// ConvertPsToPdf of every page in two steps, so that the engine starts while the office
// still prints: PrepareDistil builds the list and has the engine take it (false when there
// is no engine), FinishDistil distils the job once it is printed (bounds.onPage hears the
// pages when tellPages was given), with the newer PDF reader when asked (see PdfReader). A
// prepared run that is not finished ends with the EngineHandle.
bool PrepareDistil(const QString& psPath, EngineHandle& api, const QString& pdfPath,
                   const OptionParams& options, const EngineNotify& notify, bool tellPages);
bool FinishDistil(const QString& psPath, EngineHandle& api, const QString& pdfPath,
                  const EngineRunBounds& bounds, PdfReader reader = PdfReader::Established);
