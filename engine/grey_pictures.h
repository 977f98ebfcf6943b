#pragma once

class QString;

// The office prints a grey picture that has transparency as a colour one, three equal
// channels, which the engine then stores at three times the size (and the PDF shows colour
// where the workbook had grey). This turns such pictures of a print job back into grey ones
// before the job is distilled; the job is written again only when one was found. Returns how
// many pictures were turned; 0 as well when the job cannot be read or written, as it is then
// distilled as the office printed it.
int MakeGreyPicturesGrey(const QString& jobPath);
