// The file check, through the DOS open and close calls.
#include "video/files.h"

#include "platform/dos.h"

bool FileExists(std::string_view name) {
    // The program's default file mode opens for reading and writing: a read-only file fails.
    const pc::DosResult open = pc::DosOpen(name, pc::OpenMode::ReadWrite);
    if (open.error)
        return false;
    return pc::DosClose(static_cast<uint16_t>(open.value)).error == 0;
}
