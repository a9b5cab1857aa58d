/*
 * Draws one engine random value and compares it with one half.
 */
#include "services/core/ov_bool_extensions.h"

#include "platform/scene/random.h"

bool OvBoolExtensions::CoinFlip() { return engine::random::Value() > 0.5f; }
