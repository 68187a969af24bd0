#pragma once

#include <iosfwd>
#include <string>

// Writes the code of each character in hexadecimal, each followed by a blank, for the printout
// of white space and line ends. The stream's number format is restored afterwards, so numbers
// printed later on the same stream stay decimal.
void QVSLWriteCharacterCodes(std::ostream& ioStream, const std::string& inText);
