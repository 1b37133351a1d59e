// Text forms of typed values: booleans, integers, floats, date-times and
// binary data.
#pragma once

#include "quiddoc/BinaryText.h"
#include "quiddoc/BooleanText.h"
#include "quiddoc/DateTimeText.h"
#include "quiddoc/FloatText.h"
#include "quiddoc/IntegerText.h"
