/*
 * Prints the bytes of a text as hexadecimal codes.
 */
#include "rules/parser/core/QVSLCharacterCodes.h"

#include <ostream>

void QVSLWriteCharacterCodes(std::ostream& ioStream, const std::string& inText)
{
    const std::ios_base::fmtflags flags = ioStream.flags();
    ioStream << std::hex;
    // Going through unsigned char avoids sign extension: byte e9 prints as e9, not ffffffe9.
    for (const char character : inText)
        ioStream << static_cast<int>(static_cast<unsigned char>(character)) << " ";
    ioStream.flags(flags);
}
