/*
 * Names the comment sequence "Comment"; the matching is inherited.
 */
#include "rules/parser/QVSLCommentLineParser.h"

QVSLCommentLineParser::QVSLCommentLineParser() : QVSLSequenceParser("Comment") {}

QVSLCommentLineParser::~QVSLCommentLineParser() = default;
