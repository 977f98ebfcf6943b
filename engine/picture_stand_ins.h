#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

struct OptionParams;

// A picture stood in for: the page (from 0) that keeps it, and its size in samples.
struct KeptPicture {
  int page = 0;
  long long width = 0;
  long long height = 0;
};

// The engine draws and compresses a picture anew on every page that shows it and finds the
// copies only afterwards: a logo on every page of a report is most of the engine's work for
// such a job. Before the job is distilled, every page but one that draws such a picture at
// the same size draws a tiny stand-in instead (one row of samples, of a width no picture of
// the job has); after, every use of the stand-in in the PDF is pointed to the picture the
// engine wrote for the one page that kept it. The engine treats every such use alike (its
// downsampling depends on the size a picture is drawn at, its other image options on the
// picture alone), so the PDF is the same as without, bar the work.
class PictureStandIns {
 public:
  // Only where the engine keeps a picture's transparency (PDF 1.4; before, it flattens a page
  // with transparency into one picture of its own) and the PDF can be rewritten afterwards
  // (neither protected nor PDF/A).
  static bool Allowed(const OptionParams& options);

  // Puts the stand-ins into the print job; false when it has no picture they would spare work
  // for (or cannot be read or written), the job then staying as it was.
  bool PutInto(const QString& jobPath);
  // Points the stand-ins of the distilled PDF to their pictures and writes it back; false,
  // with the reason, when they cannot all be told apart (the job must then be distilled as
  // printed).
  bool PutPicturesBack(const QString& pdfPath, const OptionParams& options, QString& reason) const;
  // Writes the job back as it was printed; false when it cannot be written.
  bool RestoreJob();
  bool InJob() const { return !m_printed.isEmpty(); }

  // The width of the stand-in for the nth picture.
  static int StandInWidth(int index);

 private:
  QString m_jobPath;
  QByteArray m_printed;
  std::vector<KeptPicture> m_kept;  // by the stand-in's number
  int m_jobPages = 0;
};
