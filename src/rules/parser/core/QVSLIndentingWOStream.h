#pragma once

#include "rules/parser/core/QVSLIndentingWOStreamBuf.h"

#include <memory>
#include <ostream>

// An output stream wrapped around another that writes four blanks at the start of every line
// that is not empty. The parse-tree printout nests one per level, so each level of the tree is
// indented four blanks further than its parent.
class QVSLIndentingWOStream : public std::ostream
{
public:
    explicit QVSLIndentingWOStream(std::ostream& ioTarget);

    // A new indenting stream around ioTarget, on the heap: a printout nests one stream per
    // level of the tree, and a stream object is too large to stack up on deep trees.
    static std::unique_ptr<QVSLIndentingWOStream> Wrap(std::ostream& ioTarget);

private:
    QVSLIndentingWOStreamBuf mBuffer;
};
