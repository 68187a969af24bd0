/*
 * Names the sequence for comments; the parsing is inherited.
 */
#include "rules/parser/terminals/QVSLCommentLineParser.h"

QVSLCommentLineParser::QVSLCommentLineParser() : QVSLSequenceParser("Comment") {}

QVSLCommentLineParser::~QVSLCommentLineParser() = default;
