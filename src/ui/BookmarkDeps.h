#pragma once
// TEMPORARY: column descriptions until the shared table pieces land.

#include "ui/ColumnSpec.h"
#include "ui/EditTarget.h"
#include "ui/LinkMenu.h"

#include <QString>
