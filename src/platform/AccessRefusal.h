#pragma once
// How this system words a refused access to a browser's file. On macOS it is the system's privacy
// protection that refuses (until the user grants Full Disk Access); elsewhere it is the file's own
// permissions, and naming macOS there would send the user looking in the wrong place.

#include <QString>

namespace AccessRefusal {
// The text of this system, a whole sentence naming the path.
QString message(const QString& path);
// The summary's line when Safari's files are refused, with what lets the program read them; folder is
// the one that holds the refused file.
QString safariBlocked(const QString& folder);

// The wordings the systems choose from.
QString privacyProtection(const QString& path);
QString permissions(const QString& path);
QString grantFullDiskAccess();
QString makeReadable(const QString& folder);
} // namespace AccessRefusal
