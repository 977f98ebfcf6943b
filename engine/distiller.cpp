#include "engine/distiller.h"

#include "engine/distiller_args.h"
#include "engine/engine_handle.h"
#include "engine/image_args.h"
#include "engine/pdf_parts.h"
#include "engine/pdfa_args.h"
#include "engine/security_args.h"
#include "platform/durable_file.h"
#include "platform/paths.h"
#include "settings/option_params.h"

#include <ghostscript/gserrors.h>

#include <QFile>
#include <QFileInfo>

#include <initializer_list>

namespace {

// The text for a numbered option; null for a value outside its list, which then
// adds no switch and leaves the engine's own default.
const char* Choice(std::initializer_list<const char*> texts, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= texts.size()) return nullptr;
  return texts.begin()[index];
}

void AddChoice(DistillerArgs& args, const char* format, std::initializer_list<const char*> texts,
               int32_t index) {
  if (const char* text = Choice(texts, index))
    args.AddArgW(QString::fromLatin1(format).arg(QLatin1String(text)));
}

QString SearchPathSwitch(const QString& engineSearchPath) {
  if (!engineSearchPath.isEmpty()) return QStringLiteral("-I") + engineSearchPath;
  const QString system = GetSystemFolder();
  return QStringLiteral("-I%1/lib/:%1/fonts/").arg(system);
}

// The engine reads '%' in an output name as a page number format: "%%" is a plain '%'.
QString OutputFileSwitch(const QString& pdfPath) {
  QString escaped = pdfPath;
  escaped.replace(u'%', QStringLiteral("%%"));
  return QStringLiteral("-sOutputFile=") + escaped;
}

int32_t SubsetPercent(int32_t percent) {
  return (percent > 100 || percent < 0) ? 100 : percent;
}

void AddOptionArgs(DistillerArgs& args, const OptionParams& options) {
  AddChoice(args, "-dCompatibilityLevel=%1", {"1.2", "1.3", "1.4"}, options.compatibility);
  if (options.resolution >= 0 && static_cast<size_t>(options.resolution) < PageResolutions.size())
    args.AddArgW(QStringLiteral("-r%1x%1").arg(PageResolutions[options.resolution]));
  AddChoice(args, "-dProcessColorModel=/Device%1", {"RGB", "CMYK", "Gray"}, options.colorModel);
  // The model alone converts nothing: the engine leaves colours as they come unless told
  // how to convert them. RGB stays as it is (the office prints in RGB).
  AddChoice(args, "-sColorConversionStrategy=%1", {nullptr, "CMYK", "Gray"}, options.colorModel);
  AddChoice(args, "-dAutoRotatePages=%1", {"/None", "/All", "/PageByPage"}, options.autoRotatePages);
  args.AddArgW(QStringLiteral("-dCompressPages=%1").arg(BoolText(options.compressText)));
  args.AddArgW(QStringLiteral("-dEmbedAllFonts=%1").arg(BoolText(options.embedAllFonts)));
  args.AddArgW(QStringLiteral("-dSubsetFonts=%1").arg(BoolText(options.subsetFonts)));
  args.AddArgW(QStringLiteral("-dMaxSubsetPct=%1").arg(SubsetPercent(options.subsetPercent)));
  args.AddArgW(QStringLiteral("-dConvertCMYKImagesToRGB=%1").arg(BoolText(options.convertCmykImagesToRgb)));
  for (const char* fixed :
       {"-dUCRandBGInfo=/Preserve", "-dUseFlateCompression=true", "-dParseDSCCommentsForDocInfo=true",
        "-dParseDSCComments=true", "-dOPM=0", "-dOffOptimizations=0", "-dLockDistillerParams=false",
        "-dGrayImageDepth=-1", "-dDefaultRenderingIntent=/Default", "-dASCII85EncodePages=false"})
    args.AddArg(fixed);
  args.AddArg(options.preserveTransferFunctions ? "-dTransferFunctionInfo=/Preserve"
                                                : "-dTransferFunctionInfo=/Remove");
  args.AddArgW(QStringLiteral("-dPreserveHalftoneInfo=%1").arg(BoolText(options.preserveHalftone)));
  args.AddArg("-dOptimize=true");
  args.AddArg("-dDetectBlends=true");
}

bool HasContent(const QString& psPath) {
  const QFileInfo info(psPath);
  return info.isFile() && info.size() > 0;
}

// An old PDF is removed first; an empty file (one the caller made to write into, never
// through a link) stays, so the engine writes into that very file.
bool StartRun(EngineHandle& api, DistillerArgs& args, const QString& pdfPath) {
  if (QFileInfo(pdfPath).size() > 0 || QFileInfo(pdfPath).isSymLink()) QFile::remove(pdfPath);
  if (const QString written = api.EngineOutputPath(pdfPath); written != pdfPath) QFile::remove(written);
  return api.PrepareRun(args);
}

// A confined engine wrote into its own folder: the PDF goes where it was meant to go.
bool TakeEngineOutput(EngineHandle& api, const QString& written, const QString& pdfPath) {
  if (written == pdfPath) return true;
  QString error;
  const bool copied = QFileInfo(written).size() <= 0 || platform::CopyFileDurably(written, pdfPath, error);
  QFile::remove(written);
  if (!copied) api.SetOutputProblem(error);
  return copied;
}

// What is wrong with the PDF the engine says it wrote: the engine does not notice every
// failed write, so the file is flushed to the disk and read as a whole. A full disk is named
// as such, whatever else went wrong.
bool NoRoomLeft(const QString& pdfPath, const QString& scratchFolder) {
  for (const QString& folder : {QFileInfo(pdfPath).absolutePath(), scratchFolder})
    if (!folder.isEmpty() && platform::HasNoRoomLeft(folder)) return true;
  return false;
}

QString OutputProblem(const QString& pdfPath, const QString& scratchFolder) {
  QString problem;
  if (QFileInfo(pdfPath).size() <= 0) {
    problem = QStringLiteral("it wrote no PDF");
  } else if (platform::SyncFile(pdfPath, problem)) {
    if (IsCompletePdf(pdfPath, problem)) return {};
  }
  return NoRoomLeft(pdfPath, scratchFolder) ? QStringLiteral("the disk is full") : problem;
}

bool FinishRun(EngineHandle& api, const QString& pdfPath, const EngineRunBounds& bounds, PdfReader reader) {
  const QString written = api.EngineOutputPath(pdfPath);
  const int code = api.FinishRun(bounds, written, reader == PdfReader::Newer);
  if ((code == 0 || code == gs_error_Quit) && !TakeEngineOutput(api, written, pdfPath)) {
    QFile::remove(pdfPath);
    return false;
  }
  if (written != pdfPath) QFile::remove(written);
  if (code == 0 || code == gs_error_Quit) {
    const QString problem = OutputProblem(pdfPath, api.ScratchFolder());
    if (problem.isEmpty()) return true;
    api.SetOutputProblem(problem);
  } else if (!api.WasInterrupted() && NoRoomLeft(pdfPath, api.ScratchFolder())) {
    api.SetOutputProblem(QStringLiteral("the disk is full"));
  }
  QFile::remove(pdfPath);  // the engine leaves a page behind even after an error
  return false;
}

// The list for one run; false when there is nothing to run.
bool BuildRunArgs(const QString& psPath, EngineHandle& api, const QString& pdfPath,
                  const OptionParams& options, const EngineNotify& notify, bool tellPages, PdfReader reader,
                  DistillerArgs& args) {
  if (psPath.isEmpty() || pdfPath.isEmpty()) return false;
  BuildDistillerArgs(psPath, api.EngineOutputPath(pdfPath), api.LibPath(), options, args, notify, reader);
  if (tellPages) args.AddCodeBeforeInput(kPageMarkerCode);
  return api.IsBound();
}

}  // namespace

const char* BoolText(int32_t flag) {
  return flag ? "true" : "false";
}

void BuildDistillerArgs(const QString& psPath, const QString& pdfPath, const QString& engineSearchPath,
                        const OptionParams& options, DistillerArgs& args, const EngineNotify& notify,
                        PdfReader reader) {
  // The first "-q" stands where a program name would. An image drawn several times is stored
  // once (the engine's default, set here so that no settings preset turns it off; masked
  // copies it misses are joined when the PDF is finished). No XMP metadata packet: the
  // document information tells the title and the maker, as in the office's own export, and
  // the PDF is 1.3 KB smaller; PDF/A, which needs the packet, asks for it again.
  for (const char* fixed : {"-q", "-dNOPAUSE", "-dSAFER", "-dBATCH", "-sDEVICE=pdfwrite",
                            "-dPDFSETTINGS=/printer", "-dDetectDuplicateImages=true", "-dOmitXMP=true"})
    args.AddArg(fixed);
  AddSecurityArgs(args, options, notify);
  args.AddArgW(SearchPathSwitch(engineSearchPath));
  AddOptionArgs(args, options);
  args.AddArg(reader == PdfReader::Newer ? "-dNEWPDF=true" : "-dNEWPDF=false");
  args.AddArg("-q");
  args.AddArgW(OutputFileSwitch(pdfPath));
  AddColorImageArgs(args, options);
  AddGrayImageArgs(args, options);
  AddJpegPassThroughArgs(args, options);
  AddMonoImageArgs(args, options);
  AddPdfaArgs(args, options, psPath, engineSearchPath);
  args.AddArg("-c");
  args.AppendCode();
  args.AddArg("-f");
  args.AddArgW(psPath);
}

bool ConvertPsToPdf(const QString& psPath, EngineHandle& api, const QString& pdfPath,
                    const OptionParams& options, const EngineNotify& notify, const EngineRunBounds& bounds,
                    PdfReader reader) {
  DistillerArgs args;
  return BuildRunArgs(psPath, api, pdfPath, options, notify, bounds.onPage != nullptr, reader, args) &&
         HasContent(psPath) && StartRun(api, args, pdfPath) && FinishRun(api, pdfPath, bounds, reader);
}

bool PrepareDistil(const QString& psPath, EngineHandle& api, const QString& pdfPath,
                   const OptionParams& options, const EngineNotify& notify, bool tellPages) {
  DistillerArgs args;
  return BuildRunArgs(psPath, api, pdfPath, options, notify, tellPages, {}, args) &&
         StartRun(api, args, pdfPath);
}

bool FinishDistil(const QString& psPath, EngineHandle& api, const QString& pdfPath,
                  const EngineRunBounds& bounds, PdfReader reader) {
  if (!api.IsPrepared()) return false;
  if (HasContent(psPath)) return FinishRun(api, pdfPath, bounds, reader);
  api.CancelRun();
  return false;
}
