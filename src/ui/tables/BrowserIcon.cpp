/*
 * Opener's icon for the source's kind wins; only without one does the kind choose a symbol.
 */
#include "ui/tables/BrowserIcon.h"

#include "sources/Opener.h"
#include "ui/Symbols.h"

using namespace Qt::StringLiterals;

QIcon BrowserIcon::icon() const
{
    if (std::optional<QIcon> application = Opener::icon(source.kind))
        return *application;
    return Symbols::icon(source.kind == Source::Kind::safari ? u"safari"_s : u"globe"_s);
}
