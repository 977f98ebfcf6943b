#pragma once
#include <QString>

namespace platform {

// Reads a password from the first line of a file, or of standard input when path is "-";
// the line end is not part of it. Standard input must be a file or a pipe: a terminal is
// refused rather than waited on, and a pipe that says nothing for the time limit fails.
// Returns false with a reason that names the file (never the password).
bool ReadPasswordFile(const QString& path, QString& password, QString& reason);

}  // namespace platform
