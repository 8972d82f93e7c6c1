/*
 * Defines the virtual destructors that let implementations be deleted by base pointer.
 */
#include "platform/UpdateFramework.h"

UpdateUserDriverDelegate::~UpdateUserDriverDelegate() = default;
UpdaterController::~UpdaterController() = default;
UpdateFramework::~UpdateFramework() = default;
