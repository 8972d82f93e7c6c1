/*
 * Keeps one process-wide override pointer and a change counter: ScopedApplications swaps the
 * pointer, and current() falls back to system() while it is null.
 */
#include "platform/Applications.h"

namespace {

Applications*& installed()
{
    static Applications* applications = nullptr;
    return applications;
}

int& installations()
{
    static int count = 0;
    return count;
}

} // namespace

Applications& Applications::current()
{
    Applications* applications = installed();
    return applications ? *applications : system();
}

int Applications::generation()
{
    return installations();
}

ScopedApplications::ScopedApplications(Applications& applications) : m_previous(installed())
{
    installed() = &applications;
    ++installations();
}

ScopedApplications::~ScopedApplications()
{
    // Nested scopes must end in reverse order, or an older pointer would replace one still in use.
    installed() = m_previous;
    // Counts up again rather than back: 0 before the first scope, 1 inside, 2 after, so icons
    // cached inside are dropped too.
    ++installations();
}
