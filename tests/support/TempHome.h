#pragma once
// Points the program at a fresh temporary home folder for the lifetime of the object:
// HOME and XDG_CONFIG_HOME are set to it and restored afterwards.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    // Creates the folders of relativePath below the home folder and returns its absolute path.
    QString mkpath(const QString& relativePath) const;

private:
    QTemporaryDir dir_;
    std::optional<QByteArray> oldHome_;
    std::optional<QByteArray> oldConfig_;
};
