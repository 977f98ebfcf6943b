/*
 * Turns a distiller run into a PDF/A-2b run when the options ask for it. AddPdfaArgs adds the
 * fixed switches, looks for an sRGB profile, writes a small PostScript definition beside the job
 * that embeds this profile as the output intent, and passes that definition as an input file. The
 * profile search goes through the engine's own search path first, then the system's shared
 * folders, and the first readable file wins.
 */
#include "engine/pdfa_args.h"

#include "engine/distiller_args.h"
#include "settings/option_params.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The engine keeps its profiles in "iccprofiles" beside its "lib" and "Resource" folders.
QStringList ProfileFolders(const QString& engineSearchPath) {
  QStringList folders;
  // An entry may lie one or two levels below the engine's folder: "/x/lib" reaches
  // "/x/iccprofiles" by the first form, "/x/Resource/Init" by the second.
  for (const QString& entry : engineSearchPath.split(u':', Qt::SkipEmptyParts))
    folders << entry + QStringLiteral("/../iccprofiles") << entry + QStringLiteral("/../../iccprofiles");
  for (const QString& share :
       {QStringLiteral("/usr/share/ghostscript"), QStringLiteral("/usr/local/share/ghostscript")}) {
    const QDir versions(share);
    // The highest version first: "10.00.0" before "9.56.1".
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    // By name alone "9.56.1" would beat "10.00.0", so the major number decides; the stable sort
    // keeps the reversed name order within one major number.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.section(u'.', 0, 0).toInt() > b.section(u'.', 0, 0).toInt();
    });
    for (const QString& name : names) folders << versions.filePath(name) + QStringLiteral("/iccprofiles");
  }
  return folders;
}

// A PostScript string literal: backslashes and parentheses escaped.
QString PostScriptString(const QString& text) {
  QString escaped = text;
  // Backslashes go first, or those added before the parentheses would be doubled.
  escaped.replace(u'\\', QStringLiteral("\\\\"))
      .replace(u'(', QStringLiteral("\\("))
      .replace(u')', QStringLiteral("\\)"));
  return u'(' + escaped + u')';
}

// The engine's sample definition, with the profile named by its absolute path.
QByteArray Definition(const QString& profile) {
  return QStringLiteral(
             "/ICCProfile %1 def\n"
             "[/_objdef {icc_PDFA} /type /stream /OBJ pdfmark\n"
             "[{icc_PDFA} << /N 3 >> /PUT pdfmark\n"
             "[{icc_PDFA} ICCProfile (r) file /PUT pdfmark\n"
             "[/_objdef {OutputIntent_PDFA} /type /dict /OBJ pdfmark\n"
             "[{OutputIntent_PDFA} << /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {icc_PDFA}\n"
             "  /OutputConditionIdentifier (sRGB) /Info (sRGB IEC61966-2.1) >> /PUT pdfmark\n"
             "[{Catalog} << /OutputIntents [ {OutputIntent_PDFA} ] >> /PUT pdfmark\n")
      .arg(PostScriptString(profile))
      .toUtf8();
}

// QSaveFile replaces the target only on commit, so a failed write leaves no half-written
// definition.
bool WriteDefinition(const QString& path, const QString& profile) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray text = Definition(profile);
  return file.write(text) == text.size() && file.commit();
}

}  // namespace

QString FindSrgbProfile(const QString& engineSearchPath) {
  for (const QString& folder : ProfileFolders(engineSearchPath)) {
    const QFileInfo profile(folder + QStringLiteral("/srgb.icc"));
    // The canonical path has no ".." or links left, so the folder permitted in AddPdfaArgs is the
    // one the definition names.
    if (profile.isFile() && profile.isReadable()) return profile.canonicalFilePath();
  }
  return {};
}

QString DefinitionFile(const QString& jobPath) {
  const QFileInfo job(jobPath);
  // "/tmp/a.b.ps" gives "/tmp/a.b.pdfa.ps".
  return job.path() + u'/' + job.completeBaseName() + QStringLiteral(".pdfa.ps");
}

void AddPdfaArgs(DistillerArgs& args, const OptionParams& options, const QString& jobPath,
                 const QString& engineSearchPath) {
  if (!options.pdfA) return;
  // Later switches win over the colour model and font options given before.
  for (const char* fixed : {"-dPDFA=2", "-dPDFACompatibilityPolicy=1", "-sColorConversionStrategy=RGB",
                            "-dProcessColorModel=/DeviceRGB", "-dEmbedAllFonts=true", "-dOmitXMP=false"})
    args.AddArg(fixed);
  const QString profile = FindSrgbProfile(engineSearchPath);
  const QString definition = DefinitionFile(jobPath);
  // Without a definition the switches above stay, but no output intent is set; IsPdfA looks for
  // one in the PDF.
  if (profile.isEmpty() || !WriteDefinition(definition, profile)) return;
  // The engine handles arguments in order, so this permission must precede the definition, which
  // opens the profile.
  args.AddArgW(QStringLiteral("--permit-file-read=") + QFileInfo(profile).path() + u'/');
  args.AddArgW(definition);
}
