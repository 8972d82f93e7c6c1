#pragma once
// The Browser Profiles tab: the profile list, 360 pixels high, to drag (or move with Alt+Up and
// Alt+Down) into order and switch on or off, and the note under it.

#include <QWidget>

class BrowserProfileList;
class Library;
class QListView;

class BrowserProfileSettings : public QWidget {
    Q_OBJECT

public:
    explicit BrowserProfileSettings(Library& library, QWidget* parent = nullptr);

    QListView* list() const { return list_; }

protected:
    // Alt+Up and Alt+Down on the list move the current profile.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BrowserProfileList* model_;
    QListView* list_;
};
