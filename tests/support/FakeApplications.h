#pragma once
// A recording stand-in for the system's applications, in place for the lifetime of the object: the
// browsers it was told about are installed, and every start is recorded instead of run.

#include "platform/Applications.h"

#include <QHash>
#include <QList>

#include <ostream>

class FakeApplications final : public Applications {
public:
    struct Start {
        QString program;
        QStringList arguments;
        bool operator==(const Start&) const = default;
        friend void PrintTo(const Start& start, std::ostream* out)
        {
            *out << start.program.toStdString() << " [";
            for (const QString& argument : start.arguments)
                *out << " \"" << argument.toStdString() << '"';
            *out << " ]";
        }
    };

    FakeApplications();
    ~FakeApplications() override;

    // Installs the application of that bundle identifier at /fake/<name> (with an optional icon).
    Application install(const QString& bundleID, const QString& name, QIcon icon = {});
    void uninstall(const QString& bundleID);
    // Chrome and Edge, as "/fake/chrome" and "/fake/edge".
    void installChromeAndEdge();

    std::optional<Application> find(const QString& bundleID) const override;
    QIcon icon(const Application& application) const override;
    bool startDetached(const QString& program, const QStringList& arguments) override;

    QList<Start> started;
    mutable int lookups = 0;
    mutable int iconLookups = 0;

private:
    QHash<QString, Application> installed_;
    QHash<QString, QIcon> icons_; // by program
    ScopedApplications scope_;
};
