#pragma once

// The two JScript-dialect pattern classes.
#include "text/regex_matcher.h"
#include "text/regex_search.h"
