/*
 * Defines the virtual destructor, through which the unique_ptr from create() destroys the system's
 * own stream.
 */
#include "platform/FileEvents.h"

FileEvents::~FileEvents() = default;
