/*
 * Works on its own QLocale copy, so the application's default locale keeps its options.
 */
#include "ui/LocaleNumbers.h"

#include <QLocale>

QString LocaleNumbers::format(qint64 value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value);
}
