/*
 * Defines the virtual destructor, through which the unique_ptr from create() destroys the concrete
 * policy.
 */
#include "platform/ActivationPolicy.h"

ActivationPolicy::~ActivationPolicy() = default;
