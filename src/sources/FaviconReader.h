#pragma once
// Reads the browsers' cached site icons into a map from site name to icon.

#include "sources/Favicon.h"
#include "sources/Source.h"

#include <QHash>
#include <QString>

namespace FaviconReader {
// Safari's favicon cache; throws ReadError.
QHash<QString, Favicon> safari();
// The favicon database of a Chrome or Edge profile; throws ReadError.
QHash<QString, Favicon> chromium(const Source& source);
}
