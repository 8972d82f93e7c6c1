#include "platform/AccessRefusal.h"

QString AccessRefusal::message(const QString& path)
{
    return permissions(path);
}
