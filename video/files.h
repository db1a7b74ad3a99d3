// The file check the demo makes before it opens a file that may be missing.
#pragma once

#include <string_view>

// True when the file `name` in the current directory can be opened for reading and writing
// (the program's default file mode, so a read-only file counts as missing) and closed again.
bool FileExists(std::string_view name);
