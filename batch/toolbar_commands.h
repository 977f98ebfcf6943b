#pragma once
#include <QString>

#include <vector>

// The main window's commands, its toolbar and its string table.
enum Command : int {
  kCmdAbout = 16,  // the window menu's About item
  kCmdAddFiles = 105,
  kCmdConvert = 106,
  kCmdOptions = 107,
  kCmdHelp = 108,
  kCmdAboutBox = 109,
  kCmdExit = 112,
  kCmdAddFolder = 113,
  kCmdLogFolder = 115,
  kCmdAddFile = 32795,
  kCmdRemoveFile = 32796,
  kCmdOpenPdf = 32797,
  kCmdOpenFolder = 32798,
};

// One toolbar slot; a separator has id 0, no text and no picture.
struct ToolbarSlot {
  int id = 0;
  QString text;
  QString image;  // resource path of the picture
};

// The toolbar's 11 slots, in order.
const std::vector<ToolbarSlot>& ToolbarSlots();

// The string with that number ("" when there is none): 101 the About item's label, 102 the
// maker's notice, 103 and 104 the status panes' first texts, a command's id its tooltip.
QString ResourceString(int id);
