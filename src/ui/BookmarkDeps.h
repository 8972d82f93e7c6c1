#pragma once
// TEMPORARY: column descriptions until the shared table pieces land.

#include "ui/EditTarget.h"
#include "ui/LinkMenu.h"

#include <QString>

struct ColumnSpec {
    QString id;
    QString header;
    int minimum = 0;
    int ideal = 0;
    bool hideable = true;
};
