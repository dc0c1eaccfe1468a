/*
 * Compiles the generated toy scanners and exposes one's start conditions as functions callable
 * from elsewhere.
 */
#include "tests/language/ToyScanners.h"

#include "tests/language/toy_scanner_scanner.inc"

namespace toy_conditions {
int initial() { return INITIAL; }
int comment() { return COMMENT; }
int tag() { return TAG; }
int loose() { return LOOSE; }
}  // namespace toy_conditions

#include "tests/language/many_rules_scanner.inc"
