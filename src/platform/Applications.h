#pragma once
// The one place that knows how this system finds a browser, its icon, and how it starts one. Callers
// name an application by its bundle identifier ("com.google.Chrome"); each system maps that to what it
// has. Tests put a recording stand-in in place with ScopedApplications, so no browser ever starts.

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

// An installed application as this system starts it.
struct Application {
    QString program;       // absolute path of the executable
    QStringList arguments; // fixed arguments that always come first (from a desktop entry's command)
    QString iconName;      // an icon-theme name or an absolute image path; may be empty

    bool operator==(const Application&) const = default;
};

class Applications {
public:
    virtual ~Applications() = default;

    // The application known by this bundle identifier, or nothing when none is installed. Asked anew
    // on every call, so that a browser installed or removed meanwhile is seen.
    virtual std::optional<Application> find(const QString& bundleID) const = 0;
    // The application's own icon; a null icon when the system has none for it.
    virtual QIcon icon(const Application& application) const = 0;
    // Starts a program with an argument vector (never through a shell), detached and not waited
    // for. False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;

    // Opens the URL texts with the application of bundleID, handing it `switches` first; no URL text
    // can reach the application as a switch of its own (a text that begins with "-" is no URL and is
    // left out). Does nothing when the application is missing; a failure to start is ignored.
    void open(const QString& bundleID, const QStringList& switches, const QStringList& urls);
    // Shows a page internal to a browser (its history, its bookmark manager) in that browser, handing
    // it `switches` first.
    void showPage(const QString& bundleID, const QStringList& switches, const QString& page);

    // The stand-in installed last, else this system's own.
    static Applications& current();
    static Applications& system();
    // Changes whenever other applications are put in place, so that what was learnt from the previous
    // ones (an icon, say) can be dropped.
    static int generation();
};

// Puts other applications in place for its lifetime (GUI thread only), then restores the previous ones.
class ScopedApplications {
public:
    explicit ScopedApplications(Applications& applications);
    ~ScopedApplications();
    ScopedApplications(const ScopedApplications&) = delete;
    ScopedApplications& operator=(const ScopedApplications&) = delete;

private:
    Applications* m_previous;
};
