/*
 * Answers application lookups from two hashes that install() fills: installed_ by bundle
 * identifier, icons_ by program path. The lookup counters are mutable so that the const queries
 * can count themselves, misses included.
 */
#include "FakeApplications.h"

using namespace Qt::StringLiterals;

FakeApplications::FakeApplications() : scope_(*this) {}

FakeApplications::~FakeApplications() = default;

Application FakeApplications::install(const QString& bundleID, const QString& name, QIcon icon)
{
    Application application{u"/fake/"_s + name, {}, name};
    installed_.insert(bundleID, application);
    icons_.insert(application.program, std::move(icon));
    return application;
}

void FakeApplications::uninstall(const QString& bundleID)
{
    // The icon stays in icons_, so icon() still finds it for an Application obtained earlier.
    installed_.remove(bundleID);
}

void FakeApplications::installChromeAndEdge()
{
    install(u"com.google.Chrome"_s, u"chrome"_s);
    install(u"com.microsoft.edgemac"_s, u"edge"_s);
}

std::optional<Application> FakeApplications::find(const QString& bundleID) const
{
    ++lookups;
    const auto found = installed_.constFind(bundleID);
    return found == installed_.cend() ? std::nullopt : std::optional(*found);
}

QIcon FakeApplications::icon(const Application& application) const
{
    ++iconLookups;
    // A program that was never installed gets a null QIcon.
    return icons_.value(application.program);
}

bool FakeApplications::startDetached(const QString& program, const QStringList& arguments)
{
    started.append({program, arguments});
    return true;
}
