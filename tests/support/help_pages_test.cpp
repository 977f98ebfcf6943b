/*
 * Checks the help pages as files on disk: regular expressions pull the anchors and the href and
 * src values out of the HTML, and each local reference must lead to an existing file in the help
 * folder and, if it has a fragment, to an anchor there. The targets found on the way are collected
 * to show that no page is left without a link to it.
 */
#include "support/ui/web_links.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// Link targets are compared with this folder as canonical paths, so it must itself contain no
// symbolic links or dot segments.
const QString kHelpFolder = QStringLiteral(TEST_SOURCE_DIR "/help");

QString Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList Pages() {
  QStringList pages;
  for (const QString& name : QDir(kHelpFolder).entryList({"*.html"}, QDir::Files))
    pages << kHelpFolder + u'/' + name;
  return pages;
}

// Every id="..." and name="..." a page defines.
QSet<QString> Anchors(const QString& page) {
  // The leading white space keeps attributes such as data-id out; only values in double quotes are
  // found.
  static const QRegularExpression anchor(R"re(\s(?:id|name)\s*=\s*"([^"]*)")re");
  QSet<QString> anchors;
  for (const auto& match : anchor.globalMatch(Read(page))) anchors.insert(match.captured(1));
  return anchors;
}

struct Reference {
  QString page;
  QString value;
};

std::vector<Reference> References(const QString& page) {
  static const QRegularExpression attribute(R"re(\s(?:href|src)\s*=\s*"([^"]*)")re");
  std::vector<Reference> references;
  for (const auto& match : attribute.globalMatch(Read(page))) references.push_back({page, match.captured(1)});
  return references;
}

TEST(HelpPagesTest, OverviewIsWhereTheProgramOpensIt) {
  ASSERT_TRUE(HelpOverviewPath().endsWith(QStringLiteral("/help/overview.html")));
  EXPECT_TRUE(QFileInfo::exists(kHelpFolder + QStringLiteral("/overview.html")));
  EXPECT_TRUE(QFileInfo::exists(kHelpFolder + QStringLiteral("/install.html")));
}

TEST(HelpPagesTest, EveryLinkAndPictureResolves) {
  const QStringList pages = Pages();
  // Without this an empty or misplaced folder would pass, as the loops would have nothing to
  // check.
  ASSERT_GE(pages.size(), 2);
  QSet<QString> linkedPages;
  for (const QString& page : pages) {
    SCOPED_TRACE(page.toStdString());
    const QString text = Read(page);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<title>")));
    for (const Reference& reference : References(page)) {
      SCOPED_TRACE(reference.value.toStdString());
      const QUrl url(reference.value);
      EXPECT_TRUE(url.isValid());
      if (!url.scheme().isEmpty()) continue;  // outside addresses are not the help's to check
      // A reference such as #top has an empty path and means the page itself. For a file that does
      // not exist, canonicalFilePath gives an empty text.
      const QString target =
          url.path().isEmpty() ? page : QFileInfo(QFileInfo(page).dir(), url.path()).canonicalFilePath();
      if (target.isEmpty()) {
        ADD_FAILURE() << "missing file";
        continue;
      }
      EXPECT_TRUE(target.startsWith(kHelpFolder + u'/')) << "outside the help folder";
      linkedPages.insert(target);
      if (url.hasFragment()) {
        EXPECT_TRUE(Anchors(target).contains(url.fragment())) << "no anchor";
      }
    }
  }
  // Every page can be reached from another one.
  for (const QString& page : pages) {
    EXPECT_TRUE(linkedPages.contains(page)) << page.toStdString();
  }
}

}  // namespace
