/*
 * Shows the settings object's values in check boxes, a button and a footer line, and passes the
 * user's clicks straight back to it. The tab keeps no copy of the values: a toggle calls a setter,
 * and the settings' changed signal leads to render(), which reads them again. The Dock and update
 * rows are decided once, in the constructor; their pointers stay null when the rows are left out.
 */
#include "ui/settings/GeneralSettingsTab.h"

#include "ui/settings/GeneralSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

GeneralSettingsTab::GeneralSettingsTab(GeneralSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), opensAtLogin_(new QCheckBox(tr("Open at login"), this)),
      footer_(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    opensAtLogin_->setObjectName(QStringLiteral("opensAtLogin"));
    layout->addWidget(opensAtLogin_);
    connect(opensAtLogin_, &QCheckBox::toggled, &settings_, &GeneralSettings::setOpensAtLogin);
    if (settings_.showsDockIconRow()) {
        showsDockIcon_ = new QCheckBox(tr("Show Dock icon"), this);
        showsDockIcon_->setObjectName(QStringLiteral("showsDockIcon"));
        layout->addWidget(showsDockIcon_);
        connect(showsDockIcon_, &QCheckBox::toggled, &settings_, &GeneralSettings::setShowsDockIcon);
    }
    if (settings_.showsUpdateRows()) {
        checksForUpdates_ = new QCheckBox(tr("Check for updates automatically"), this);
        checksForUpdates_->setObjectName(QStringLiteral("checksForUpdates"));
        layout->addWidget(checksForUpdates_);
        connect(checksForUpdates_, &QCheckBox::toggled, &settings_, &GeneralSettings::setChecksForUpdates);
        checkNow_ = new QPushButton(tr("Check for Updates…"), this);
        checkNow_->setObjectName(QStringLiteral("checkForUpdates"));
        layout->addWidget(checkNow_, 0, Qt::AlignLeft);
        connect(checkNow_, &QPushButton::clicked, &settings_, &GeneralSettings::checkForUpdates);
    }
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setWordWrap(true);
    // A message that contains angle brackets must not be read as markup.
    footer_->setTextFormat(Qt::PlainText);
    layout->addWidget(footer_);
    layout->addStretch();
    // Connected once the widgets exist, since render() uses them; the direct call below fills in
    // the first state without waiting for a signal.
    connect(&settings_, &GeneralSettings::changed, this, &GeneralSettingsTab::render);
    render();
}

void GeneralSettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at each show event, so coming back to this tab calls it again.
    settings_.shown();
}

void GeneralSettingsTab::render()
{
    // Showing the state is no change of the user's: the handlers must not run for it.
    const QSignalBlocker login(opensAtLogin_);
    opensAtLogin_->setChecked(settings_.opensAtLogin());
    if (showsDockIcon_) {
        const QSignalBlocker dock(showsDockIcon_);
        showsDockIcon_->setChecked(settings_.showsDockIcon());
    }
    if (checksForUpdates_) {
        const QSignalBlocker updates(checksForUpdates_);
        checksForUpdates_->setChecked(settings_.checksForUpdates());
    }
    const std::optional<GeneralSettings::Footer> footer = settings_.footer();
    // Without a footer the label is only hidden: its old text and colour stay until the next
    // footer replaces both.
    footer_->setVisible(footer.has_value());
    if (!footer)
        return;
    footer_->setText(footer->text);
    QPalette palette = footer_->palette();
    const QColor colour = footer->style == GeneralSettings::Footer::Style::error
                              ? QColor(Qt::red)
                              : palette.color(QPalette::PlaceholderText);
    // Only WindowText is replaced, so PlaceholderText still gives the muted colour after an error
    // was shown in red.
    palette.setColor(QPalette::WindowText, colour);
    footer_->setPalette(palette);
}
