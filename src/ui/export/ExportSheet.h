#pragma once
// The export sheet: a window-modal dialog over the main window that renders an ExportPanel. It stays
// open when the save dialog is cancelled or the write fails, and follows the library while open.

#include "ui/export/ExportPanel.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;

class ExportSheet : public QDialog {
    Q_OBJECT

public:
    ExportSheet(Library& library, Defaults& defaults, std::optional<QString> sourceID, QWidget* parent);

    const ExportPanel& panel() const { return panel_; }

private:
    void showChoices();
    void exportChosen();

    Library& library_;
    ExportPanel panel_;
    QComboBox* from_ = nullptr;
    QButtonGroup* formats_ = nullptr;
};
