#pragma once
// An exact quantity of goods: four decimals on the fixed point money uses (a signed 64-bit
// count of ten-thousandths, every conversion rounded half to even, an overflow an empty
// result, never wrapped). One scale for quantities and amounts keeps a quantity times a
// price to a single rounding, and lets a quantity be stored as an integer of 0.0001.

#include "core/Currency.h"

namespace core {

using Quantity = Currency;

} // namespace core
