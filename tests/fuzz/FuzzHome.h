#pragma once
// A home folder of its own for the fuzz targets whose readers take a file from where the browser keeps
// it: HOME and XDG_CONFIG_HOME point into a temporary folder for the whole run, removed at its end.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class FuzzHome {
public:
    FuzzHome();
    // Writes the bytes to the file at path, creating its folder when missing.
    static void write(const QString& path, const QByteArray& bytes);

private:
    QTemporaryDir dir_;
};
