#include "engine/distiller.h"

#include "app/paths.h"
#include "engine/engine_api.h"
#include "engine/image_args.h"
#include "engine/security_args.h"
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

void AddChoice(CAPI& api, const char* format, std::initializer_list<const char*> texts, int32_t index) {
  if (const char* text = Choice(texts, index)) api.AddArgW(QString::fromLatin1(format).arg(QLatin1String(text)));
}

QString SearchPathSwitch(const CAPI& api) {
  if (!api.m_strLibPath.isEmpty()) return QStringLiteral("-I") + api.m_strLibPath;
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

void AddOptionArgs(CAPI& api, const OptionParams& options) {
  AddChoice(api, "-dCompatibilityLevel=%1", {"1.2", "1.3", "1.4"}, options.nCompatiblity);
  if (options.nSolution >= 0 && static_cast<size_t>(options.nSolution) < PageResolutions.size())
    api.AddArgW(QStringLiteral("-r%1x%1").arg(PageResolutions[options.nSolution]));
  AddChoice(api, "-dProcessColorModel=/Device%1", {"RGB", "CMYK", "Gray"}, options.nColorModel);
  AddChoice(api, "-dAutoRotatePages=%1", {"/None", "/All", "/PageByPage"}, options.nAutoRotatePage);
  api.AddArgW(QStringLiteral("-dCompressPages=%1").arg(BoolText(options.bCompressText)));
  api.AddArgW(QStringLiteral("-dEmbedAllFonts=%1").arg(BoolText(options.bEmbedAllFont)));
  api.AddArgW(QStringLiteral("-dSubsetFonts=%1").arg(BoolText(options.bEmbedPercentFont)));
  api.AddArgW(QStringLiteral("-dMaxSubsetPct=%1").arg(SubsetPercent(options.nPercentFont)));
  api.AddArgW(QStringLiteral("-dConvertCMYKImagesToRGB=%1").arg(BoolText(options.bColorsCMYKToRGB)));
  for (const char* fixed : {"-dUCRandBGInfo=/Preserve", "-dUseFlateCompression=true",
                            "-dParseDSCCommentsForDocInfo=true", "-dParseDSCComments=true", "-dOPM=0",
                            "-dOffOptimizations=0", "-dLockDistillerParams=false", "-dGrayImageDepth=-1",
                            "-dDefaultRenderingIntent=/Default", "-dASCII85EncodePages=false"})
    api.AddArg(fixed);
  api.AddArg(options.bColorsPreserveTransfer ? "-dTransferFunctionInfo=/Preserve"
                                             : "-dTransferFunctionInfo=/Remove");
  api.AddArgW(QStringLiteral("-dPreserveHalftoneInfo=%1").arg(BoolText(options.bColorsPreserveHalftone)));
  api.AddArg("-dOptimize=true");
  api.AddArg("-dDetectBlends=true");
}

bool HasContent(const QString& psPath) {
  const QFileInfo info(psPath);
  return info.isFile() && info.size() > 0;
}

bool Distil(CAPI& api, const QString& pdfPath) {
  QFile::remove(pdfPath);
  const int code = api.RunEngine();
  const QFileInfo output(pdfPath);
  if ((code == 0 || code == gs_error_Quit) && output.isFile() && output.size() > 0) return true;
  QFile::remove(pdfPath);  // the engine leaves a page behind even after an error
  return false;
}

}  // namespace

const char* BoolText(int32_t flag) {
  return flag ? "true" : "false";
}

void BuildDistillerArgs(const QString& psPath, CAPI& api, const QString& pdfPath) {
  for (const char* fixed : {"-q", "-dNOPAUSE", "-dSAFER", "-dBATCH", "-sDEVICE=pdfwrite",
                            "-dPDFSETTINGS=/printer"})
    api.AddArg(fixed);  // the first "-q" stands where a program name would
  AddSecurityArgs(api);
  api.AddArgW(SearchPathSwitch(api));
  AddOptionArgs(api, g_optionParams);
  api.AddArg("-q");
  api.AddArgW(OutputFileSwitch(pdfPath));
  AddColorImageArgs(api);
  AddGrayImageArgs(api);
  AddMonoImageArgs(api);
  api.AddArg("-c");
  for (std::string& code : api.m_code)
    if (!code.empty()) api.m_args.push_back(std::move(code));
  api.m_code.clear();
  api.AddArg("-f");
  api.AddArgW(psPath);
  api.SetArgv();
}

bool ConvertPsToPdf(const QString& psPath, CAPI& api, const QString& pdfPath) {
  if (psPath.isEmpty() || pdfPath.isEmpty()) return false;
  BuildDistillerArgs(psPath, api, pdfPath);
  const bool converted = api.m_pInstance && HasContent(psPath) && Distil(api, pdfPath);
  api.ClearArgs();
  return converted;
}
