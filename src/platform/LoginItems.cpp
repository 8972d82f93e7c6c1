/*
 * Defines the virtual destructor through which an implementation is deleted by base pointer.
 */
#include "platform/LoginItems.h"

LoginItems::~LoginItems() = default;
