/*
 * Sets up the comment node, passing "Comment" to its sequence base.
 */
#include "rules/QVSLCommentLineParser.h"

QVSLCommentLineParser::QVSLCommentLineParser() : QVSLSequenceParser("Comment") {}

QVSLCommentLineParser::~QVSLCommentLineParser() = default;
