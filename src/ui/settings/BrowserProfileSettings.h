#pragma once
// The Browser Profiles tab: the profile list, 360 pixels high, to drag into order and switch on or
// off, and the note under it.

#include <QWidget>

class BrowserProfileList;
class Library;
class QListView;

class BrowserProfileSettings : public QWidget {
    Q_OBJECT

public:
    explicit BrowserProfileSettings(Library& library, QWidget* parent = nullptr);

    QListView* list() const { return list_; }

private:
    BrowserProfileList* model_;
    QListView* list_;
};
