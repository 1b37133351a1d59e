// Text forms of typed values: booleans, integers, floats, date-times and
// binary data.
#pragma once

#include "quiddoc/values/BinaryText.h"
#include "quiddoc/values/BooleanText.h"
#include "quiddoc/values/DateTimeText.h"
#include "quiddoc/values/FloatText.h"
#include "quiddoc/values/IntegerText.h"
