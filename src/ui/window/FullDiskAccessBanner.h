#pragma once
// The strip shown while the system refuses access to Safari's files: says so, tells what grants the
// access (opening the system's settings page where there is one) and reloads.

#include "ui/window/DetailStrip.h"

class Library;
class QLabel;
class SettingsPages;

class FullDiskAccessBanner : public DetailStrip {
    Q_OBJECT

public:
    FullDiskAccessBanner(Library& library, SettingsPages& pages, QWidget* parent = nullptr);

    // Takes the hint afresh for the folder of the file refused in the library's current snapshot.
    void showHint();

private:
    Library& library_;
    SettingsPages& pages_;
    QLabel* hint_ = nullptr;
};
