#pragma once
// The General tab's widgets: they render GeneralSettings and hand it the user's changes.

#include <QWidget>

class GeneralSettings;
class QCheckBox;
class QLabel;
class QPushButton;

class GeneralSettingsTab : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSettingsTab(GeneralSettings& settings, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    GeneralSettings& settings_;
    QCheckBox* opensAtLogin_;
    QCheckBox* showsDockIcon_ = nullptr;
    QCheckBox* checksForUpdates_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QLabel* footer_;
};
