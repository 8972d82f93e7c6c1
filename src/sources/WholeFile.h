#pragma once
// Reads a whole file into memory with the system's own error, so that refused access stays recognisable.

#include <QByteArray>
#include <QString>

namespace WholeFile {
// The file's bytes; throws ReadError (noAccess when the system refused access, else unreadable).
QByteArray read(const QString& path);
}
