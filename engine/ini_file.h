#pragma once
#include <QString>

// Reads one value of an INI file ("[section]", "key=value" lines), the way the
// driver package's configuration file is written. Section and key names match
// without regard to case; blanks around names and values are dropped, and a value
// in matching quotes loses them; lines starting with ';' are comments. The first
// matching key wins. Gives defaultValue when the file, the section or the key is missing.
QString GetIniString(const QString& path, const QString& section, const QString& key,
                     const QString& defaultValue);
