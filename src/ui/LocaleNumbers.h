#pragma once
// Counts as the windows show them: the user's locale, always with digit grouping (also where the
// locale would leave it out, as the C locale does).

#include <QString>

namespace LocaleNumbers {
QString format(qint64 value);
}
