/*
 * Turns one draw into a yes or no; exactly 0.5 gives false.
 */
#include "services/core/ov_bool_extensions.h"

bool OvBoolExtensions::CoinFlip(engine::random::Stream& draws) { return draws.Value() > 0.5f; }
