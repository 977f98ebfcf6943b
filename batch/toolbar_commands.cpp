/*
 * Holds the toolbar layout and the numbered strings as two static tables, each built on the first
 * call to its function. MakeAction looks a command up in both by id, so an entry missing from one
 * costs only that part: kCmdOpenPdf has a tooltip but no picture.
 */
#include "batch/toolbar_commands.h"

#include <QHash>

namespace {

// The picture name becomes a resource path: "log" gives ":/toolbar/log.svg", so each name needs an
// SVG of that name in the resources.
ToolbarSlot Button(int id, const char* text, const char* image) {
  return {id, QString::fromLatin1(text), QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(image))};
}

}  // namespace

const std::vector<ToolbarSlot>& ToolbarSlots() {
  static const std::vector<ToolbarSlot> toolbar = {
      Button(kCmdAddFiles, "+ Files", "add_files"),
      Button(kCmdAddFolder, "+ Folder", "add_folder"),
      Button(kCmdConvert, "Convert", "convert"),
      ToolbarSlot{},
      Button(kCmdOptions, "Options", "options"),
      Button(kCmdLogFolder, "Log", "log"),
      ToolbarSlot{},
      Button(kCmdHelp, "Help", "help"),
      Button(kCmdAboutBox, "About", "about"),
      ToolbarSlot{},
      Button(kCmdExit, "Exit", "exit"),
  };
  return toolbar;
}

QString ResourceString(int id) {
  static const QHash<int, QString> strings = {
      {101, QStringLiteral("About Gridscribe Pro...")},
      {102, QStringLiteral("Copyright (C) Tarnwick Software. All rights reserved.")},
      {103, QStringLiteral("Files:           ")},
      {104, QStringLiteral("0 files converted successfully.             ")},
      {kCmdAddFiles, QStringLiteral("Add files to the convert list")},
      {kCmdConvert, QStringLiteral("Convert the files now")},
      {kCmdOptions, QStringLiteral("Settings for converting")},
      {kCmdHelp, QStringLiteral("Get help")},
      {kCmdAboutBox, QStringLiteral("Who make this program")},
      {kCmdExit, QStringLiteral("Exits application")},
      {kCmdAddFolder, QStringLiteral("Add the whole files in the folder to the convert list")},
      {kCmdLogFolder, QStringLiteral("Open the log folder")},
      {kCmdOpenPdf, QStringLiteral("Open the converted PDF")},
      {kCmdOpenFolder, QStringLiteral("Open the folder of the converted PDF")},
  };
  // An unknown id, such as kCmdRemoveFile, yields an empty QString and adds no entry to the table.
  return strings.value(id);
}
