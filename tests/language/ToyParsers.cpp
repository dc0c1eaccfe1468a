#include "tests/language/ToyParsers.h"

#include "tests/language/toy_calc_tokens.h"

#include "tests/language/toy_calc_scanner.inc"
#include "tests/language/toy_calc_parser.inc"
#include "tests/language/toy_nest_scanner.inc"
#include "tests/language/toy_nest_parser.inc"
