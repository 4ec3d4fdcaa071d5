#pragma once

// The two JScript-dialect pattern classes.
#include "web/regex_matcher.h"
#include "web/regex_search.h"
