#pragma once
// The one rule that turns a URL into a site name: the lowercased host without one leading "www.".

#include <QString>

#include <optional>

namespace Site {
std::optional<QString> name(const QString& url);
}
