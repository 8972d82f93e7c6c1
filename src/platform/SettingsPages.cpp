/*
 * Defines the virtual destructor through which an implementation is deleted by base pointer.
 */
#include "platform/SettingsPages.h"

SettingsPages::~SettingsPages() = default;
